#pragma once

// Rows of configuration types written directly into a Kazrin manager, and
// the registered Kazrin global-validation checks run over them.

#include "field_data_type.h"
#include "field_type_id.h"
#include "function_maps_auto.h"
#include "global_validation_message.h"
#include "global_validation_rule.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "recording_pe_manager.h"
#include "rule_function_calls.h"

#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// One field of a row: its name (category "c" unless given), kind and text.
struct CELL
{
    std::string name;
    FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING;
    std::string text;
    std::string user_string = "";
    std::string category = "c";
};

inline CELL s_cell(const std::string& name, const std::string& text)
{
    return {name, FIELD_DATA_TYPE::STRING, text};
}
inline CELL i_cell(const std::string& name, int value)
{
    return {name, FIELD_DATA_TYPE::INT, std::to_string(value)};
}
inline CELL u_cell(const std::string& name, unsigned value)
{
    return {name, FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(value)};
}
// A double cell holds the exact value, not its printed text.
inline CELL d_cell(const std::string& name, double value)
{
    std::ostringstream text;
    text << std::setprecision(17) << value;
    return {name, FIELD_DATA_TYPE::DOUBLE, text.str()};
}

class CHECK_ROWS_MANAGER : public RECORDING_PE_MANAGER
{
public:
    // Appends a row of the type with the cells.
    void row(const std::string& config_type, const std::vector<CELL>& cells)
    {
        ZAN_CONFIGURATION& configuration = add_row(config_type);
        for (const CELL& cell : cells)
        {
            const FIELD_TYPE_ID field(cell.category, cell.name);
            add_field(configuration, field, cell.type, "0", cell.user_string);
            if (cell.type == FIELD_DATA_TYPE::DOUBLE)
                configuration.get_field_value(field)->set_value_double(std::stod(cell.text));
            else
                configuration.get_field_value(field)->set_value_from_string(cell.text, true);
            configuration.get_field_value(field)->set_user_string(cell.user_string);
        }
    }
    // Makes the type known without any row.
    void no_rows(const std::string& config_type) { m_configurations[config_type]; }

    // The rows of the field whose name is short_field lack their last value,
    // as a list of another length would.
    std::string short_field;

    void get_field_values(const FIELD_TYPE_ID& field,
                          const std::string& config_type,
                          std::vector<FIELD_VALUE*>& values) override
    {
        RECORDING_PE_MANAGER::get_field_values(field, config_type, values);
        if (field.name == short_field && !values.empty())
            values.pop_back();
    }
};

// Text parameters, in order.
inline std::vector<PARAMETER_TEXT> strings(const std::vector<std::string>& texts)
{
    std::vector<PARAMETER_TEXT> parameters;
    for (const std::string& text : texts)
        parameters.push_back(p_string(text));
    return parameters;
}

// A registered Kazrin check with its parameters.
struct CHECK_CALL
{
    using NAMED = std::vector<std::pair<std::string, PARAMETER_TEXT>>;
    // Each makes one device-data path of the call.
    using PATHS = std::vector<std::function<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>()>>;

    CHECK_CALL(std::string check_name,
               std::vector<PARAMETER_TEXT> check_parameters = {},
               NAMED check_named = {},
               PATHS check_paths = {})
        : name(std::move(check_name)),
          parameters(std::move(check_parameters)),
          named(std::move(check_named)),
          paths(std::move(check_paths))
    {
    }

    std::string name;
    std::vector<PARAMETER_TEXT> parameters;
    NAMED named;
    PATHS paths;
};

// The findings as "<page>|<type>|<message>", or the failure's text after "!".
inline std::vector<std::string> run_check(const CHECK_CALL& call, PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_RULE rule(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_KZ::" + call.name));
    add_parameters(rule, call.parameters);
    for (const auto& named : call.named)
        rule.add_named_parameter(named.first, make_value(named.second.type, named.second.text));
    for (const auto& path : call.paths)
        rule.add_mdev_data_path(path());
    try
    {
        std::vector<std::string> lines;
        for (const GLOBAL_VALIDATION_MESSAGE& finding : rule.execute(nullptr, pe_manager))
            lines.push_back(finding.page + "|" + std::to_string(finding.type) + "|" + finding.message);
        return lines;
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return {"!" + e.get_message()};
    }
}
