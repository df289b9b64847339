#pragma once

#include "etl_hash.h"
#include "import_data.h"
#include "rule_parameters.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

class FIELD_TYPE_DESCRIPTION;

// Small pieces that the import functions share: the block and its lines, the
// values of a line's keys, the reading of their parameters, and the place
// where a line's value and its row message go.

typedef ETL_HASH<std::string> IMPORT_LINE;
typedef std::vector<const IMPORT_LINE*> IMPORT_LINES;

// The lines of the block, or null when the file lacks it. A missing file or
// block type fails.
const IMPORT_LINES* find_import_block(IMPORT_DATA* import_data, const std::string* block_type);

// The line's value of the key, or null when the line does not hold the key.
const std::string* find_line_value(const IMPORT_LINE& line, const std::string& key);

// The text of the positional parameter (string parameters only).
const std::string& parameter_text(const RULE_PARAMETER_LIST& parameters, std::size_t index);
// The text of a required named parameter; a missing one fails with
// "iter != container.end()".
const std::string& named_text(const NAMED_RULE_PARAMETERS& parameters, const std::string& name);
// An optional named double or bool parameter, or the default.
double optional_named_double(const NAMED_RULE_PARAMETERS& parameters, const std::string& name, double default_value);
bool optional_named_bool(const NAMED_RULE_PARAMETERS& parameters, const std::string& name, bool default_value);

// Where the values and messages of one import function call go, and what
// their messages name.
class IMPORT_OUTPUT
{
public:
    // The messages must be given.
    IMPORT_OUTPUT(IMPORT_DATA::IMPORT_FORMAT format,
                  const FIELD_TYPE_DESCRIPTION* target,
                  const std::string* block_type,
                  std::vector<std::string>* messages,
                  std::vector<std::string>& values);

    IMPORT_DATA::IMPORT_FORMAT format() const { return m_format; }
    const FIELD_TYPE_DESCRIPTION* target() const { return m_target; }
    const std::string& block_type() const { return m_block_type; }
    std::vector<std::string>* messages() const { return m_messages; }
    std::vector<std::string>& values() const { return m_values; }

    // The row the next value takes: the number of values so far plus one.
    unsigned next_row() const;

    void append(const std::string& text) const { m_values.push_back(text); }
    void add_message(const std::string& text) const { m_messages->push_back(text); }
    // The missing-key and unexpected-value messages of a row.
    std::string missing_key_message(unsigned row, const std::string& key) const;
    std::string unexpected_value_message(unsigned row, const std::string& key, const std::string& value) const;
    // The empty text, with the message of the key for the row it takes.
    void append_missing_key(const std::string& key) const;
    void append_unexpected_value(const std::string& key, const std::string& value) const;

    // The line's value of the key; for a line without the key, the empty text
    // and its missing-key message are appended and null is returned.
    const std::string* value_or_missing(const IMPORT_LINE& line, const std::string& key) const;

private:
    IMPORT_DATA::IMPORT_FORMAT m_format;
    const FIELD_TYPE_DESCRIPTION* m_target;
    const std::string& m_block_type;
    std::vector<std::string>* m_messages;
    std::vector<std::string>& m_values;
};

// The named line filter: "use_filter" (optional, off by default) and, when it
// is on, the required "filter_var_name", "filter_var_setting" and
// "filter_cmp_equal" (see is_line_filtered).
class NAMED_LINE_FILTER
{
public:
    explicit NAMED_LINE_FILTER(const NAMED_RULE_PARAMETERS& parameters);
    // Whether the line is dropped.
    bool drops(const IMPORT_LINE& line, const std::string& block_type) const;

private:
    bool m_use_filter;
    std::string m_names;
    std::string m_settings;
    bool m_compare_equal;
};

// The determiner set of the positional parameters: none (every line stays) or
// a determiner key followed by the texts of the set. A single parameter fails
// with "ERROR: Function expects either 0, or 2 or more parameters.", an empty
// key with "!determiner_field_name.empty()".
class DETERMINER_SET
{
public:
    explicit DETERMINER_SET(const RULE_PARAMETER_LIST& parameters);
    // Whether the line stays; a line without the determiner key has then
    // appended the empty text and its message (see line_value_in_set).
    bool keeps(const IMPORT_LINE& line, const IMPORT_OUTPUT& output) const;

private:
    bool m_active;
    std::string m_key;
    std::unordered_set<std::string> m_values;
};
