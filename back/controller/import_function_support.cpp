/*
 * Supplies the steps an import function is built from: it finds the lines of a block, looks up
 * keys in a line, reads parameters and records results. A lookup gives null for an absent key, and
 * IMPORT_OUTPUT turns that null into an empty value plus a message, so the value list still grows
 * by one. The two filter types read their parameters once, at construction, and then judge line by
 * line. IMPORT_OUTPUT refers to the caller's lists and block type, so these must outlive it.
 */
#include "import_function_support.h"

#include "field_value.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "zan_exception.h"

const IMPORT_LINES* find_import_block(IMPORT_DATA* import_data, const std::string* block_type)
{
    ZAN_ASSERT(import_data != nullptr);
    ZAN_ASSERT(block_type != nullptr);
    return import_data->get_data_for_block(*block_type);
}

// The pointer aims into the line itself and holds only as long as that entry does. A key with an
// empty value gives a pointer to an empty text, not null.
const std::string* find_line_value(const IMPORT_LINE& line, const std::string& key)
{
    const auto iter = line.find(key);
    return iter == line.end() ? nullptr : &iter->second;
}

const std::string& parameter_text(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    ZAN_ASSERT(index < parameters.size());
    return parameters[index]->get_value_string();
}

const std::string& named_text(const NAMED_RULE_PARAMETERS& parameters, const std::string& name)
{
    return HELPERS::find_or_throw(parameters, name)->get_value_string();
}

double optional_named_double(const NAMED_RULE_PARAMETERS& parameters, const std::string& name, double default_value)
{
    const auto iter = parameters.find(name);
    return iter == parameters.end() ? default_value : iter->second->get_value_double();
}

bool optional_named_bool(const NAMED_RULE_PARAMETERS& parameters, const std::string& name, bool default_value)
{
    const auto iter = parameters.find(name);
    return iter == parameters.end() ? default_value : iter->second->get_value_bool();
}

IMPORT_OUTPUT::IMPORT_OUTPUT(IMPORT_DATA::IMPORT_FORMAT format,
                             const FIELD_TYPE_DESCRIPTION* target,
                             const std::string* block_type,
                             std::vector<std::string>* messages,
                             std::vector<std::string>& values)
    : m_format(format), m_target(target), m_block_type(*block_type), m_messages(messages), m_values(values)
{
    ZAN_ASSERT(messages != nullptr);
}

unsigned IMPORT_OUTPUT::next_row() const
{
    return static_cast<unsigned>(m_values.size() + 1);
}

std::string IMPORT_OUTPUT::missing_key_message(unsigned row, const std::string& key) const
{
    return make_row_missing_keys_message(row, m_target, m_block_type, key, m_format);
}

std::string IMPORT_OUTPUT::unexpected_value_message(unsigned row,
                                                    const std::string& key,
                                                    const std::string& value) const
{
    return make_row_unexpected_values_message(row, m_target, m_block_type, key, value, m_format);
}

// The message is built before the append because next_row counts the values already there: with 4
// values it names row 5, and after the append it would name row 6.
void IMPORT_OUTPUT::append_missing_key(const std::string& key) const
{
    const std::string message = missing_key_message(next_row(), key);
    append(std::string());
    add_message(message);
}

void IMPORT_OUTPUT::append_unexpected_value(const std::string& key, const std::string& value) const
{
    const std::string message = unexpected_value_message(next_row(), key, value);
    append(std::string());
    add_message(message);
}

// A caller that gets null has its row filled already and must append nothing more for the line, or
// the line would take two rows.
const std::string* IMPORT_OUTPUT::value_or_missing(const IMPORT_LINE& line, const std::string& key) const
{
    const std::string* value = find_line_value(line, key);
    if (value == nullptr)
        append_missing_key(key);
    return value;
}

NAMED_LINE_FILTER::NAMED_LINE_FILTER(const NAMED_RULE_PARAMETERS& parameters)
    : m_use_filter(optional_named_bool(parameters, "use_filter", false)), m_compare_equal(false)
{
    // Leaving here keeps the names and settings empty; drops does not look at them then, since its
    // test stops at m_use_filter.
    if (!m_use_filter)
        return;
    m_names = named_text(parameters, "filter_var_name");
    m_settings = named_text(parameters, "filter_var_setting");
    m_compare_equal = HELPERS::find_or_throw(parameters, std::string("filter_cmp_equal"))->get_value_bool();
}

bool NAMED_LINE_FILTER::drops(const IMPORT_LINE& line, const std::string& block_type) const
{
    return m_use_filter && is_line_filtered(m_names, m_settings, m_compare_equal, block_type, line);
}

DETERMINER_SET::DETERMINER_SET(const RULE_PARAMETER_LIST& parameters) : m_active(!parameters.empty())
{
    if (!m_active)
        return;
    ZAN_ASSERT_MSG(parameters.size() >= 2,
                   "ERROR: Function expects either 0, or " + std::to_string(2) + " or more parameters.");
    read_field_and_value_set(parameters, m_key, m_values);
    // The local name is part of the failure text, which quotes the asserted expression; asserting
    // on m_key directly would change that text.
    const std::string& determiner_field_name = m_key;
    ZAN_ASSERT(!determiner_field_name.empty());
}

// Without a determiner the test stops at m_active, so the line is not examined and no value or
// message can arise from it.
bool DETERMINER_SET::keeps(const IMPORT_LINE& line, const IMPORT_OUTPUT& output) const
{
    return !m_active || line_value_in_set(m_key, m_values, line, output.format(), output.target(), output.block_type(),
                                          output.messages(), output.values());
}
