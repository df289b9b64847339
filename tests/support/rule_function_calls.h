#pragma once

#include "make_field_value.h"

#include "block_import_rule.h"
#include "etl_hash.h"
#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "import_data.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "rule_parameters.h"
#include "translation_rule.h"
#include "zan_configuration.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PE_MANAGER_INTERFACE;

// The parameter text that separates groups of rule parameters.
inline const std::string s_parameter_delimiter = "###DELIMITER###";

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

// Appends the parameters to a rule of any kind, in order.
inline void add_parameters(RULE_PARAMETERS& rule, const std::vector<PARAMETER_TEXT>& parameters)
{
    for (const PARAMETER_TEXT& parameter : parameters)
        rule.add_parameter(make_value(parameter.type, parameter.text));
}

// Adds a field of the kind, read from the text, with a user string when given.
inline void add_field(ZAN_CONFIGURATION& configuration,
                      const FIELD_TYPE_ID& field,
                      FIELD_DATA_TYPE type,
                      const std::string& text,
                      const std::string& user_string = "")
{
    configuration.add_field(field, make_value(type, text, user_string));
}

// The field main:device, which names the device in the device-data paths.
inline const FIELD_TYPE_ID& device_field()
{
    static const FIELD_TYPE_ID s_device("main", "device");
    return s_device;
}

// A device-data path to a value of the configuration's device:
// FAMILIES|Talvex 10|DEVICES|<device field>|<leaf>.
inline std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> make_device_path(const std::string& leaf)
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    path->add_section_by_value("FAMILIES", "Talvex 10");
    path->add_section_by_field("DEVICES", device_field());
    path->add_section_by_value(leaf, "");
    return path;
}

// The context of one translation; what a test leaves null is not given.
struct TRANSLATION_CONTEXT
{
    ZAN_CONFIGURATION* configuration = nullptr;
    PE_MANAGER_INTERFACE* pe_manager = nullptr;
    const std::string* config_type = nullptr;
    const unsigned* config_id = nullptr;
    int pe_index = -1;
    const std::string* supply_name = nullptr;
    const unsigned* supply_voltage_mv = nullptr;
    const REQUIRED_CONFIGURATIONS* required_configurations = nullptr;
    const std::string* attribute_name = nullptr;
    const std::string* port_name = nullptr;
    const PE_TYPE_ID* pe_type = nullptr;
};

// A FUNCTION translation rule of a registered translation function, built up
// parameter by parameter and run the way a power-element manager runs it.
class TRANSLATION_CALL
{
public:
    // The function registered under the name; string parameters from texts.
    explicit TRANSLATION_CALL(const std::string& function_name, const std::vector<std::string>& texts = {})
        : m_rule(get_translation_function(function_name))
    {
        for (const std::string& text : texts)
            add(FIELD_DATA_TYPE::STRING, text);
    }

    // Appends a positional parameter of the kind, read from the text.
    TRANSLATION_CALL& add(FIELD_DATA_TYPE type, const std::string& text)
    {
        m_rule.add_parameter(make_value(type, text));
        return *this;
    }
    TRANSLATION_CALL& add(const std::string& text) { return add(FIELD_DATA_TYPE::STRING, text); }
    // Appends the typed parameters, in order.
    TRANSLATION_CALL& add(const std::vector<PARAMETER_TEXT>& parameters)
    {
        add_parameters(m_rule, parameters);
        return *this;
    }
    // Adds a named parameter of the kind, read from the text.
    TRANSLATION_CALL& named(const std::string& name,
                            const std::string& text,
                            FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING)
    {
        m_rule.add_named_parameter(name, make_value(type, text));
        return *this;
    }
    TRANSLATION_CALL& path(std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> mdev_data_path)
    {
        m_rule.add_mdev_data_path(std::move(mdev_data_path));
        return *this;
    }

    void run(const TRANSLATION_CONTEXT& context, FIELD_VALUE& result)
    {
        m_rule.execute(context.configuration, context.pe_manager, context.config_type, context.config_id,
                       context.required_configurations, context.pe_type, nullptr, context.pe_index,
                       context.attribute_name, context.supply_name, context.supply_voltage_mv, context.port_name,
                       result);
    }
    // The result of a fresh value of the kind.
    std::unique_ptr<FIELD_VALUE> run(const TRANSLATION_CONTEXT& context, FIELD_DATA_TYPE result_type)
    {
        std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(result_type);
        run(context, *result);
        return result;
    }

private:
    TRANSLATION_RULE m_rule;
};

// One line of an import block: key to value.
typedef ETL_HASH<std::string> IMPORT_LINE_TEXT;

// Appends the lines to the block of the import data, in order.
inline void add_block_lines(IMPORT_DATA& data, const std::string& block, const std::vector<IMPORT_LINE_TEXT>& lines)
{
    for (const IMPORT_LINE_TEXT& line : lines)
        data.add_block_data_line(block, new IMPORT_LINE_TEXT(line));
}

// What an import function appended.
struct IMPORT_RESULT
{
    std::vector<std::string> values;
    std::vector<std::string> messages;
};

// A FUNCTION block-import rule of a registered import function, built up
// parameter by parameter and called for one block the way the rule calls it,
// for a target field of the display name "Target".
class IMPORT_CALL
{
public:
    explicit IMPORT_CALL(const std::string& function_name, const std::vector<std::string>& texts = {})
        : m_rule(new BLOCK_IMPORT_RULE(get_import_function(function_name)))
    {
        m_target.set_display_name("Target");
        for (const std::string& text : texts)
            add(FIELD_DATA_TYPE::STRING, text);
    }

    // Appends a positional parameter of the kind, read from the text.
    IMPORT_CALL& add(FIELD_DATA_TYPE type, const std::string& text)
    {
        m_rule->add_parameter(make_value(type, text));
        return *this;
    }
    IMPORT_CALL& add(const std::string& text) { return add(FIELD_DATA_TYPE::STRING, text); }
    IMPORT_CALL& add(const std::vector<PARAMETER_TEXT>& parameters)
    {
        add_parameters(*m_rule, parameters);
        return *this;
    }
    // Adds a named parameter of the kind, read from the text.
    IMPORT_CALL& named(const std::string& name, const std::string& text, FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING)
    {
        m_rule->add_named_parameter(name, make_value(type, text));
        return *this;
    }

    const FIELD_TYPE_DESCRIPTION& target() const { return m_target; }

    // Runs the function on the block; the values start as given.
    IMPORT_RESULT run(IMPORT_DATA& data,
                      const std::string& block_type,
                      IMPORT_DATA::IMPORT_FORMAT format = IMPORT_DATA::ZAN_FORMAT,
                      std::vector<std::string> values_before = {})
    {
        IMPORT_RESULT result;
        result.values = std::move(values_before);
        m_rule->get_function()(&data, format, &m_target, nullptr, m_rule->get_named_translation_parameters(),
                               &block_type, m_rule->get_translation_parameters(), &result.messages, result.values);
        return result;
    }

private:
    FIELD_TYPE_DESCRIPTION m_target;
    BLOCK_IMPORT_RULE::REFERENCE m_rule;
};
