/*
 * Turns the lines of one block of an import file into a list of texts, by the kind of rule that
 * the constructor or set_direct_mapping_source has fixed. execute branches on that kind. Reading a
 * key is the shared base: a direct mapping first runs import_field_values into a list of its own
 * and then translates that list, so the header fallback and the handling of missing keys are the
 * same for both kinds. Results are appended to the caller's vectors, which may already hold
 * entries.
 */
#include "block_import_rule.h"

#include "field_value.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <cstddef>
#include <utility>

namespace
{
// The block name by which a rule reads the file's header.
const std::string s_header_block_type = "HEADER";
} // namespace

// The other constructors delegate here, so m_function and m_pass_through are set whatever the
// kind. While the kind stays INVALID, execute throws.
BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE()
    : m_mapping_type(BLOCK_IMPORT_RULE_TYPE_INVALID), m_function(nullptr), m_pass_through(false)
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

// Defined here because the header only declares FIELD_VALUE, and deleting the constant needs the
// complete type.
BLOCK_IMPORT_RULE::~BLOCK_IMPORT_RULE() = default;

// A second call replaces the import key but keeps the mappings added so far.
void BLOCK_IMPORT_RULE::set_direct_mapping_source(const std::string& import_key)
{
    ZAN_ASSERT(((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID) ||
                (m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)));
    m_mapping_type = BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING;
    m_import_key = import_key;
}

// Leaves the kind as it is, so an empty rule still needs set_direct_mapping_source before it can
// be executed.
void BLOCK_IMPORT_RULE::set_pass_through()
{
    ZAN_ASSERT(((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID) ||
                (m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)));
    m_pass_through = true;
}

void BLOCK_IMPORT_RULE::add_direct_mapping(const std::string& import_value, const std::string& field_value)
{
    // Stricter than set_pass_through: the source must have been set first.
    ZAN_ASSERT((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING));
    ZAN_ASSERT_MSG(m_direct_mappings.find(import_value) == m_direct_mappings.end(),
                   "Mapping for field value \"" + import_value + "\" already exists");
    m_direct_mappings.emplace(import_value, field_value);
}

void BLOCK_IMPORT_RULE::execute(const std::string& block_type,
                                IMPORT_DATA* data,
                                IMPORT_DATA::IMPORT_FORMAT format,
                                const FIELD_TYPE_DESCRIPTION* target,
                                const FIELD_TYPE_ID* target_id,
                                bool push_empty,
                                bool report_missing,
                                std::vector<std::string>* messages,
                                std::vector<std::string>& values)
{
    ZAN_ASSERT(data != nullptr);
    switch (m_mapping_type)
    {
    case BLOCK_IMPORT_RULE_TYPE_FIELD:
        import_field_values(block_type, *data, format, target, push_empty, report_missing, messages, values);
        break;
    case BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING:
        import_mapped_values(block_type, *data, format, target, push_empty, report_missing, messages, values);
        break;
    case BLOCK_IMPORT_RULE_TYPE_FUNCTION:
        ZAN_ASSERT(m_function != nullptr);
        // push_empty and report_missing are not handed on, so they have no effect on a function
        // rule.
        m_function(data, format, target, target_id, get_named_translation_parameters(), &block_type,
                   get_translation_parameters(), messages, values);
        break;
    case BLOCK_IMPORT_RULE_TYPE_CONSTANT:
    {
        ZAN_ASSERT(m_constant_value != nullptr);
        // The constant is repeated once per counted line: a count of 3 appends three equal texts,
        // a count of 0 none.
        const unsigned int lines = data->get_num_lines_for_block(block_type);
        values.insert(values.end(), lines, m_constant_value->get_user_string_or_value());
        break;
    }
    default:
        throw ZAN_EXCEPTION("Unknown ZANO rule type", __FILE__, __LINE__);
    }
}

void BLOCK_IMPORT_RULE::import_field_values(const std::string& block_type,
                                            IMPORT_DATA& data,
                                            IMPORT_DATA::IMPORT_FORMAT format,
                                            const FIELD_TYPE_DESCRIPTION* target,
                                            bool push_empty,
                                            bool report_missing,
                                            std::vector<std::string>* messages,
                                            std::vector<std::string>& values) const
{
    // A real block named HEADER wins; the header data is used only when there is no such block.
    // Any other missing block ends here without a message, even with report_missing.
    if (!data.block_exists(block_type))
    {
        // The header stands in for a block of that name.
        if (block_type == s_header_block_type)
            values.push_back(data.get_header_data(m_import_key));
        return;
    }
    const std::vector<const ETL_HASH<std::string>*>* block_data = data.get_data_for_block(block_type);
    ZAN_ASSERT(block_data != nullptr);
    std::size_t line_number = 0;
    for (const ETL_HASH<std::string>* line : *block_data)
    {
        // Counted before the key is looked up, so messages number the lines from 1 and lines
        // without the key count too.
        ++line_number;
        ZAN_ASSERT(line != nullptr);
        const auto iter = line->find(m_import_key);
        // A key that is present with an empty text counts as found: it gives an empty value and no
        // message.
        if (iter != line->end())
        {
            values.push_back(iter->second);
            continue;
        }
        if (report_missing && messages != nullptr)
            messages->push_back(make_row_missing_keys_message(line_number, target, block_type, m_import_key, format));
        // Keeps values in step with the lines. If the second of three lines lacks the key, the
        // result is "a", "", "c" with push_empty and "a", "c" without it.
        if (push_empty)
            values.emplace_back();
    }
}

void BLOCK_IMPORT_RULE::import_mapped_values(const std::string& block_type,
                                             IMPORT_DATA& data,
                                             IMPORT_DATA::IMPORT_FORMAT format,
                                             const FIELD_TYPE_DESCRIPTION* target,
                                             bool push_empty,
                                             bool report_missing,
                                             std::vector<std::string>* messages,
                                             std::vector<std::string>& values) const
{
    // A separate list, because values may hold earlier entries that must not be mapped.
    std::vector<std::string> imported;
    import_field_values(block_type, data, format, target, push_empty, report_missing, messages, imported);
    for (const std::string& text : imported)
    {
        // An empty text may stand for a missing key that import_field_values has already reported,
        // so it passes without a lookup and without a second message.
        if (text.empty())
        {
            values.emplace_back();
            continue;
        }
        // With the one mapping "Y" to "Yes", the texts "Y", "", "Q" become "Yes", "", "Q" with
        // pass-through, and "Yes", "", "" plus a message about "Q" without it.
        const auto mapping = m_direct_mappings.find(text);
        if (mapping != m_direct_mappings.end())
        {
            values.push_back(mapping->second);
        }
        else if (m_pass_through)
        {
            values.push_back(text);
        }
        else
        {
            // An unmapped text still takes its place in the result, whatever push_empty says and
            // even when no messages are collected.
            values.emplace_back();
            if (messages != nullptr)
                messages->push_back(
                    make_row_unexpected_values_message(values.size(), target, block_type, m_import_key, text, format));
        }
    }
}
