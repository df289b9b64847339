#pragma once

#include "make_field_value.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "zan_configuration.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Configurations built from tables of fields, for the tests of rule functions
// that read rows: each entry names a field by category and name, gives its
// kind and its value as the text the field would parse.

// One field of a configuration.
struct FIELD_ENTRY
{
    std::string category;
    std::string name;
    FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING;
    std::string text;
    std::string user_string = "";
};
typedef std::vector<FIELD_ENTRY> FIELD_TABLE;

inline FIELD_ENTRY string_field(const std::string& category, const std::string& name, const std::string& text)
{
    return {category, name, FIELD_DATA_TYPE::STRING, text};
}
inline FIELD_ENTRY int_field(const std::string& category, const std::string& name, int value)
{
    return {category, name, FIELD_DATA_TYPE::INT, std::to_string(value)};
}
inline FIELD_ENTRY unsigned_field(const std::string& category, const std::string& name, unsigned value)
{
    return {category, name, FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(value)};
}
// The text as written ("266.7"), read the way a cell's text is.
inline FIELD_ENTRY double_field(const std::string& category, const std::string& name, const std::string& text)
{
    return {category, name, FIELD_DATA_TYPE::DOUBLE, text};
}
inline FIELD_ENTRY bool_field(const std::string& category, const std::string& name, bool value)
{
    return {category, name, FIELD_DATA_TYPE::BOOL, value ? "true" : "false"};
}

// Adds every field of the table to the configuration, in table order; a field
// named twice is refused by the configuration.
inline void add_fields(ZAN_CONFIGURATION& configuration, const FIELD_TABLE& fields)
{
    for (const FIELD_ENTRY& field : fields)
    {
        configuration.add_field(FIELD_TYPE_ID(field.category, field.name),
                                make_value(field.type, field.text, field.user_string));
    }
}

inline std::unique_ptr<ZAN_CONFIGURATION> configuration_from_table(const FIELD_TABLE& fields)
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    add_fields(*configuration, fields);
    return configuration;
}

// The same fields in several rows: the columns once, then one line of value
// texts per row, in column order. A line of another length than the columns
// is a mistake of the test and throws std::invalid_argument.
struct FIELD_COLUMN
{
    std::string category;
    std::string name;
    FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING;
};

inline std::vector<FIELD_TABLE> field_table_rows(const std::vector<FIELD_COLUMN>& columns,
                                        const std::vector<std::vector<std::string>>& lines)
{
    std::vector<FIELD_TABLE> rows;
    for (const std::vector<std::string>& line : lines)
    {
        if (line.size() != columns.size())
            throw std::invalid_argument("a row of " + std::to_string(line.size()) + " values for " +
                                        std::to_string(columns.size()) + " columns");
        FIELD_TABLE row;
        for (size_t i = 0; i < columns.size(); ++i)
            row.push_back({columns[i].category, columns[i].name, columns[i].type, line[i]});
        rows.push_back(row);
    }
    return rows;
}
