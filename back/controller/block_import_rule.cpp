#include "block_import_rule.h"

#include "field_value.h"
#include "zan_exception.h"

#include <utility>

BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE()
    : m_mapping_type(BLOCK_IMPORT_RULE_TYPE_INVALID), m_function(nullptr), m_pass_through(false), m_reference_count(1)
{
}

BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE(const std::string& import_key) : BLOCK_IMPORT_RULE()
{
    m_mapping_type = BLOCK_IMPORT_RULE_TYPE_FIELD;
    m_import_key = import_key;
}

BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE(IMPORT_FUNCTION function) : BLOCK_IMPORT_RULE()
{
    m_mapping_type = BLOCK_IMPORT_RULE_TYPE_FUNCTION;
    m_function = function;
}

BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE(std::unique_ptr<FIELD_VALUE> constant_value) : BLOCK_IMPORT_RULE()
{
    m_mapping_type = BLOCK_IMPORT_RULE_TYPE_CONSTANT;
    m_constant_value = std::move(constant_value);
}

BLOCK_IMPORT_RULE::~BLOCK_IMPORT_RULE() = default;

void BLOCK_IMPORT_RULE::set_direct_mapping_source(const std::string& import_key)
{
    ZAN_ASSERT(((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID) ||
                (m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)));
    m_mapping_type = BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING;
    m_import_key = import_key;
}

void BLOCK_IMPORT_RULE::set_pass_through()
{
    ZAN_ASSERT(((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID) ||
                (m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)));
    m_pass_through = true;
}

void BLOCK_IMPORT_RULE::add_direct_mapping(const std::string& import_value, const std::string& field_value)
{
    ZAN_ASSERT((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING));
    ZAN_ASSERT_MSG(m_direct_mappings.find(import_value) == m_direct_mappings.end(),
                   "Mapping for field value \"" + import_value + "\" already exists");
    m_direct_mappings.emplace(import_value, field_value);
}

void BLOCK_IMPORT_RULE::release()
{
    --m_reference_count;
    ZAN_ASSERT(m_reference_count >= 0);
}

void BLOCK_IMPORT_RULE::release_and_delete(BLOCK_IMPORT_RULE* rule)
{
    rule->release();
    if (rule->m_reference_count == 0)
        delete rule;
}
