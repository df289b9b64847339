#include "translation_rule.h"

#include "field_value.h"
#include "zan_exception.h"

#include <algorithm>
#include <utility>

TRANSLATION_RULE::TRANSLATION_RULE() : m_mapping_type(TRANSLATION_TYPE_INVALID), m_function(nullptr)
{
}

TRANSLATION_RULE::TRANSLATION_RULE(const FIELD_TYPE_ID& source_field_id)
    : m_mapping_type(TRANSLATION_TYPE_FIELD), m_source_field_id(source_field_id), m_function(nullptr)
{
}

TRANSLATION_RULE::TRANSLATION_RULE(TRANSLATION_FUNCTION function)
    : m_mapping_type(TRANSLATION_TYPE_FUNCTION), m_function(function)
{
}

TRANSLATION_RULE::TRANSLATION_RULE(std::unique_ptr<FIELD_VALUE> constant_value)
    : m_mapping_type(TRANSLATION_TYPE_CONSTANT), m_constant_value(std::move(constant_value)), m_function(nullptr)
{
}

TRANSLATION_RULE::~TRANSLATION_RULE() = default;

void TRANSLATION_RULE::set_direct_mapping_source(const FIELD_TYPE_ID& source_field_id)
{
    ZAN_ASSERT(((m_mapping_type == TRANSLATION_TYPE_INVALID) || (m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING)));
    m_mapping_type = TRANSLATION_TYPE_DIRECT_MAPPING;
    m_source_field_id = source_field_id;
}

void TRANSLATION_RULE::add_direct_mapping(const std::string& source_value, const std::string& translated_value)
{
    ZAN_ASSERT((m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING));
    ZAN_ASSERT_MSG(m_direct_mappings.find(source_value) == m_direct_mappings.end(),
                   "Mapping for field value \"" + source_value + "\" already exists");
    m_direct_mappings.emplace(source_value, translated_value);
}

bool TRANSLATION_RULE::direct_mappings_match_type(FIELD_VALUE& scratch_value) const
{
    if (m_mapping_type != TRANSLATION_TYPE_DIRECT_MAPPING)
        return true;
    return std::all_of(m_direct_mappings.begin(), m_direct_mappings.end(),
                       [&scratch_value](const std::pair<const std::string, std::string>& mapping) {
                           return scratch_value.parse_value(mapping.second, false);
                       });
}
