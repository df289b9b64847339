#pragma once

// I/O rows of the Wavenholt family for the tests of its I/O rules: row
// fields of category "io_category", named parameters, the Serenta devices'
// device-data paths, and the registered count rules run on a row.

#include "field_data_type.h"
#include "field_type_id.h"
#include "function_maps_auto.h"
#include "resource_count.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "configuration_table.h"
#include "device_data_tree.h"
#include "rule_function_calls.h"
#include "table_pe_manager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline const std::string s_io_rows = "io_row_configuration";

inline FIELD_ENTRY io_string(const std::string& name, const std::string& text)
{
    return string_field("io_category", name, text);
}
inline FIELD_ENTRY io_int(const std::string& name, int value)
{
    return int_field("io_category", name, value);
}
inline FIELD_ENTRY io_unsigned(const std::string& name, unsigned value)
{
    return unsigned_field("io_category", name, value);
}
inline FIELD_ENTRY io_double(const std::string& name, const std::string& text)
{
    return double_field("io_category", name, text);
}

// How often the part stands in the text (debug lines, for one-time notices).
inline size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Named parameters of a rule, each a name and a typed text.
typedef std::vector<std::pair<std::string, PARAMETER_TEXT>> NAMED_TEXTS;

// The logical-to-physical spread that leaves a count as it is: one element
// type, one logical resource per element.
inline NAMED_TEXTS one_element_type()
{
    return {{"logical_per_pe", p_unsigned("1")}, {"types", p_unsigned("1")}, {"index", p_unsigned("1")}};
}
inline NAMED_TEXTS operator+(NAMED_TEXTS first, const NAMED_TEXTS& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The Serenta device D1 of the rows' field main:device, with the nodes given.
inline DEVICE_DATA_NODE serenta_device(std::vector<DEVICE_DATA_NODE> nodes)
{
    return dd_family_devices("Serenta", {dd_string("DEVICE", "D1", std::move(nodes))});
}
inline FIELD_ENTRY serenta_device_field()
{
    return string_field("main", "device", "D1");
}
// FAMILIES|Serenta|DEVICES|<main:device>|<elements...>
inline std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> serenta_device_path(const std::vector<std::string>& elements)
{
    std::vector<RULE_PATH_SECTION> sections = {{"FAMILIES", "Serenta"}, {"DEVICES", FIELD_TYPE_ID("main", "device")}};
    for (const std::string& element : elements)
        sections.emplace_back(element);
    return make_rule_path(sections);
}

// The registered Wavenholt count rule run on the row: the count, or the
// failure's text after "!".
inline std::string count_of(const std::string& rule_name,
                            ZAN_CONFIGURATION& row,
                            const NAMED_TEXTS& named,
                            PE_MANAGER_INTERFACE* pe_manager = nullptr,
                            std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> paths = {})
{
    RESOURCE_COUNT rule(get_resource_count_function("RESOURCE_COUNT_FUNCTIONS_WV::" + rule_name));
    for (const auto& parameter : named)
        rule.add_named_parameter(parameter.first, make_value(parameter.second.type, parameter.second.text));
    for (auto& path : paths)
        rule.add_mdev_data_path(std::move(path));
    try
    {
        return std::to_string(rule.get_count(&row, nullptr, nullptr, pe_manager));
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return "!" + e.get_message();
    }
}
