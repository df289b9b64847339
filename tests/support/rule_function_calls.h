#pragma once

#include "field_data_type.h"
#include "field_type_id.h"
#include "make_field_value.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "rule_parameters.h"
#include "translation_rule.h"

#include <memory>
#include <string>
#include <vector>

// A typed rule parameter written as its kind and its text, for tables of
// rule-function cases.
struct PARAMETER_TEXT
{
    FIELD_DATA_TYPE type;
    std::string text;
};

inline PARAMETER_TEXT p_string(const std::string& text)
{
    return {FIELD_DATA_TYPE::STRING, text};
}
inline PARAMETER_TEXT p_int(const std::string& text)
{
    return {FIELD_DATA_TYPE::INT, text};
}
inline PARAMETER_TEXT p_unsigned(const std::string& text)
{
    return {FIELD_DATA_TYPE::UNSIGNED_INT, text};
}
inline PARAMETER_TEXT p_double(const std::string& text)
{
    return {FIELD_DATA_TYPE::DOUBLE, text};
}
inline PARAMETER_TEXT p_bool(const std::string& text)
{
    return {FIELD_DATA_TYPE::BOOL, text};
}

// Appends the parameters to a rule, in order.
inline void add_parameters(RULE_PARAMETERS& rule, const std::vector<PARAMETER_TEXT>& parameters)
{
    for (const PARAMETER_TEXT& parameter : parameters)
        rule.add_parameter(make_value(parameter.type, parameter.text));
}

// The context of a translation-rule call that the rule functions read; the
// rest of the context stays null.
struct TRANSLATION_CONTEXT
{
    ZAN_CONFIGURATION* configuration = nullptr;
    PE_MANAGER_INTERFACE* pe_manager = nullptr;
    const std::string* config_type = nullptr;
    const unsigned* config_id = nullptr;
    const std::string* supply_name = nullptr;
};

// Executes the rule in the context.
inline void execute_rule(TRANSLATION_RULE& rule, const TRANSLATION_CONTEXT& context, FIELD_VALUE& result)
{
    rule.execute(context.configuration, context.pe_manager, context.config_type, context.config_id, nullptr, nullptr,
                 nullptr, -1, nullptr, context.supply_name, nullptr, nullptr, result);
}

// The device-data path FAMILIES|Talvex 10|DEVICES|<device>|leaf, the device
// being the value of the given field.
inline std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> make_device_path(const FIELD_TYPE_ID& device_field,
                                                                         const std::string& leaf)
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    path->add_section_by_value("FAMILIES", "Talvex 10");
    path->add_section_by_field("DEVICES", device_field);
    path->add_section_by_value(leaf, "");
    return path;
}
