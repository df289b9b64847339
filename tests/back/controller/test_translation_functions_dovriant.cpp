#include "dovriant_regulators.h"
#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "power_module_catalogue.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_regulator = "regulator";
const std::string s_inactive = "Not used";

// The first nine parameters of every regulator function: rails of type
// "rail" (category "rail") name their group in "group"; the row's
// "rail:assignment" must be "by group"; "dvr:forced" from 1 or "dvr:mode"
// "User" make the row active on their own.
std::vector<PARAMETER_TEXT> activity_parameters()
{
    return {p_string("rail"),   p_string("rail"), p_string("assignment"), p_string("group"), p_string("by group"),
            p_string("forced"), p_string("dvr"),  p_string("mode"),       p_string("User")};
}

// The activity parameters followed by the texts.
std::vector<PARAMETER_TEXT> with_activity(const std::vector<PARAMETER_TEXT>& more)
{
    std::vector<PARAMETER_TEXT> parameters = activity_parameters();
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

// The part selection is off while "dvr:selection" is "off".
std::vector<PARAMETER_TEXT> with_part_selection(const std::vector<PARAMETER_TEXT>& more)
{
    std::vector<PARAMETER_TEXT> parameters = with_activity({p_string("dvr"), p_string("selection"), p_string("off")});
    parameters.insert(parameters.end(), more.begin(), more.end());
    return parameters;
}

std::vector<PARAMETER_TEXT> parent_parameters()
{
    return with_activity({p_string("parent"), p_string(s_regulator), p_string("vout"), p_string(s_inactive)});
}
std::vector<PARAMETER_TEXT> output_voltage_parameters()
{
    return with_activity({p_string("voltage"), p_string(s_inactive), p_double("0.5")});
}
std::vector<PARAMETER_TEXT> output_current_parameters()
{
    return with_activity({p_string("current"), p_string(s_regulator), p_string("margin"), p_string("parent"),
                          p_string("iin"), p_string("group_text"), p_string(s_inactive)});
}
std::vector<PARAMETER_TEXT> input_voltage_parameters()
{
    return with_activity({p_string(s_regulator), p_string("parent"), p_string("vout"), p_string(s_inactive)});
}
std::vector<PARAMETER_TEXT> input_current_parameters(const std::string& efficiency = "0.8")
{
    return with_activity({p_string("unused"), p_string("kind"), p_string("switcher"), p_string("iout"),
                          p_string("vout"), p_string("vin"), p_double(efficiency), p_string(s_inactive)});
}
std::vector<PARAMETER_TEXT> margin_parameters(bool computed)
{
    std::vector<PARAMETER_TEXT> parameters =
        with_activity({p_double("0.1"), p_string(s_inactive), p_string("No margin")});
    if (computed)
    {
        for (const char* text : {"margin_entry", "Computed", "margin", "current"})
            parameters.push_back(p_string(text));
    }
    return parameters;
}
std::vector<PARAMETER_TEXT> margin_entry_parameters()
{
    return with_activity({p_string("Computed"), p_string("User entry"), p_string(s_inactive), p_string("No margin"),
                          p_string("board"), p_string("margin_mode"), p_string("per rail"), p_string("supported")});
}
std::vector<PARAMETER_TEXT> choice_parameters(const std::string& default_choice)
{
    return with_activity({p_string(default_choice), p_string(s_inactive)});
}
std::vector<PARAMETER_TEXT> part_text_parameters(const std::string& node)
{
    return with_part_selection({p_string(s_inactive), p_string("PARTS"), p_string(node), p_string("part")});
}
std::vector<PARAMETER_TEXT> suggested_part_parameters()
{
    std::vector<PARAMETER_TEXT> parameters = with_part_selection({});
    for (const char* text : {"unused",
                             "name",
                             "voltage",
                             "vout",
                             "vin",
                             "iout",
                             "bus",
                             "pmbus",
                             "MODULES",
                             "PMBUS",
                             "BASIC",
                             "-",
                             "*",
                             "PARTS",
                             "PART",
                             "SOLUTION_SIZE",
                             "TOLERANCE_BELOW_30MV",
                             "VOUT_MAX",
                             "MIN_CURRENT",
                             "MAX_RATED_CURRENT",
                             "VOUT_MIN",
                             "VIN_MAX",
                             "VIN_MIN"})
        parameters.push_back(p_string(text));
    parameters.push_back(p_string(s_inactive));
    parameters.push_back(p_int("30"));
    return parameters;
}
std::vector<PARAMETER_TEXT> pcg_id_parameters()
{
    return {p_string(s_regulator), p_string("dvr"), p_string("intermediate"), p_string("pcg_id"),
            p_string("yes"),       p_string("dvr"), p_string("rail_config"),  p_string("Not applicable"),
            p_string("Custom")};
}

// The paths of the functions that read the catalogue, by function name.
std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> catalogue_paths(const std::string& function)
{
    std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> paths;
    if (function == "dovriant_update_pcg_id")
    {
        paths.push_back(
            make_catalogue_path({{"RAIL_CONFIGURATIONS", FIELD_TYPE_ID("dvr", "rail_config")}, {"GROUPS", "GROUP"}}));
        paths.push_back(make_catalogue_path({{"DEFAULT_GROUPS", "GROUP"}}));
    }
    else if (function == "dovriant_update_margin_entry")
        paths.push_back(make_catalogue_path({{"MARGIN_ENTRY", ""}}));
    else if (function == "dovriant_update_regulator_type")
        paths.push_back(make_catalogue_path({{"REGULATOR_TYPES", "REGULATOR_TYPE"}}));
    else if (function == "dovriant_update_pok")
        paths.push_back(make_catalogue_path({{"POK_SETTINGS", "POK"}}));
    else if (function == "dovriant_update_compatible_part" || function == "dovriant_update_note")
        paths.push_back(make_catalogue_path({{"COMPATIBLE", ""}}));
    else if (function == "dovriant_update_suggested_part")
    {
        paths.push_back(make_catalogue_path({}));
        paths.push_back(make_catalogue_path({{"RAIL_TOLERANCES", ""}}));
    }
    return paths;
}

// A rule of the registered function with the parameters and, unless told
// otherwise, the function's own catalogue paths.
std::unique_ptr<TRANSLATION_CALL> make_call(const std::string& function,
                                            const std::vector<PARAMETER_TEXT>& parameters,
                                            bool with_paths = true)
{
    auto call = std::make_unique<TRANSLATION_CALL>("TRANSLATION_FUNCTIONS::" + function);
    call->add(parameters);
    if (with_paths)
    {
        for (auto& path : catalogue_paths(function))
            call->path(std::move(path));
    }
    return call;
}

// What a cell shows: its user string over its value.
std::string shown(const FIELD_VALUE& value)
{
    return value.get_user_string_or_value();
}
} // namespace

// The power-module page of a design: supply rails assigned to regulator
// groups by number, and the regulator rows, with the catalogue loaded as the
// device data.
class RegulatorFunctions : public ::testing::Test
{
protected:
    // A rail of the group with its voltage (mV), current and margin.
    ZAN_CONFIGURATION& add_rail(const std::string& name,
                                int millivolts,
                                int group,
                                double current = 1.0,
                                double margin = 0.0)
    {
        m_rails.push_back(std::make_unique<ZAN_CONFIGURATION>());
        ZAN_CONFIGURATION& rail = *m_rails.back();
        add_field(rail, FIELD_TYPE_ID("rail", "name"), FIELD_DATA_TYPE::STRING, name);
        add_field(rail, FIELD_TYPE_ID("rail", "voltage"), FIELD_DATA_TYPE::INT, std::to_string(millivolts));
        add_field(rail, FIELD_TYPE_ID("rail", "group"), FIELD_DATA_TYPE::INT, std::to_string(group));
        add_field(rail, FIELD_TYPE_ID("rail", "current"), FIELD_DATA_TYPE::DOUBLE, std::to_string(current));
        add_field(rail, FIELD_TYPE_ID("rail", "margin"), FIELD_DATA_TYPE::DOUBLE, std::to_string(margin));
        return rail;
    }

    // A regulator row, active only through the rails of its group.
    ZAN_CONFIGURATION& add_regulator()
    {
        m_regulators.push_back(std::make_unique<ZAN_CONFIGURATION>());
        ZAN_CONFIGURATION& row = *m_regulators.back();
        add_field(row, FIELD_TYPE_ID("rail", "assignment"), FIELD_DATA_TYPE::STRING, "by group");
        add_field(row, FIELD_TYPE_ID("board", "margin_mode"), FIELD_DATA_TYPE::STRING, "per rail");
        const std::vector<std::pair<std::string, std::string>> strings = {{"mode", "Auto"},
                                                                          {"margin_entry", "Computed"},
                                                                          {"kind", "switcher"},
                                                                          {"group_text", ""},
                                                                          {"intermediate", "no"},
                                                                          {"rail_config", "Three groups"},
                                                                          {"selection", "on"},
                                                                          {"bus", "pmbus"},
                                                                          {"part", ""}};
        for (const auto& field : strings)
            add_field(row, FIELD_TYPE_ID("dvr", field.first), FIELD_DATA_TYPE::STRING, field.second);
        for (const char* name : {"forced", "parent", "pcg_id"})
            add_field(row, FIELD_TYPE_ID("dvr", name), FIELD_DATA_TYPE::INT, "0");
        for (const char* name : {"vout", "vin", "iout", "iin", "margin"})
            add_field(row, FIELD_TYPE_ID("dvr", name), FIELD_DATA_TYPE::DOUBLE, "0");
        return row;
    }

    static void set(ZAN_CONFIGURATION& row, const std::string& name, const std::string& text)
    {
        row.set_field_text(FIELD_TYPE_ID("dvr", name), text);
    }
    void set(unsigned row, const std::string& name, const std::string& text) { set(*m_regulators[row], name, text); }

    REQUIRED_CONFIGURATIONS required() const
    {
        REQUIRED_CONFIGURATIONS required;
        required["rail"];
        for (const auto& rail : m_rails)
            required["rail"].push_back(rail.get());
        required[s_regulator];
        for (const auto& row : m_regulators)
            required[s_regulator].push_back(row.get());
        return required;
    }

    // Runs the rule on the regulator row into the result.
    void run(TRANSLATION_CALL& call, unsigned row, FIELD_VALUE& result)
    {
        const REQUIRED_CONFIGURATIONS required_configurations = required();
        TRANSLATION_CONTEXT context;
        context.configuration = m_regulators[row].get();
        context.config_id = &row;
        context.required_configurations = &required_configurations;
        call.run(context, result);
    }

    // The result of the function on the row, starting from the present value.
    std::unique_ptr<FIELD_VALUE> run(const std::string& function,
                                     const std::vector<PARAMETER_TEXT>& parameters,
                                     unsigned row,
                                     FIELD_DATA_TYPE type,
                                     const std::string& present = "")
    {
        std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(type);
        if (!present.empty())
            result->set_value_from_string(present, true);
        run(*make_call(function, parameters), row, *result);
        return result;
    }

    double run_double(const std::string& function,
                      const std::vector<PARAMETER_TEXT>& parameters,
                      unsigned row,
                      const std::string& present = "")
    {
        return run(function, parameters, row, FIELD_DATA_TYPE::DOUBLE, present)->get_value_double();
    }

    // The group ids of every row after one call per row, each on the rows as
    // the earlier calls left them.
    std::vector<int> group_ids()
    {
        std::vector<int> ids;
        for (unsigned row = 0; row < m_regulators.size(); ++row)
            ids.push_back(
                run("dovriant_update_pcg_id", pcg_id_parameters(), row, FIELD_DATA_TYPE::INT, "0")->get_value_int());
        return ids;
    }

    FIELD_TYPE_WORLD m_world{"<ROOT/>", power_module_catalogue()};
    std::vector<std::unique_ptr<ZAN_CONFIGURATION>> m_rails;
    std::vector<std::unique_ptr<ZAN_CONFIGURATION>> m_regulators;
};

TEST_F(RegulatorFunctions, ParameterAndPathCountsAreCheckedFirst)
{
    struct CASE
    {
        std::string function;
        size_t parameters;
        std::string parameter_failure;
        std::string path_failure; // with the right parameters and no path; empty when paths are not read
    };
    const std::vector<CASE> cases = {
        {"dovriant_update_pcg_id", 9, "translation_parameters.size() == 9", "ERROR: Function expects 2 DEV_DB_PATHs."},
        {"dovriant_update_parent_group", 13, "translation_parameters.size() == 13", ""},
        {"dovriant_update_output_voltage", 12, "translation_parameters.size() == 12", ""},
        {"dovriant_update_output_current", 16, "translation_parameters.size() == 16", ""},
        {"dovriant_update_input_voltage", 13, "translation_parameters.size() == 13", ""},
        {"dovriant_update_input_current", 17, "translation_parameters.size() == 17", ""},
        {"dovriant_update_margin", 12, "parameters_size == 12 || parameters_size == 16", ""},
        {"dovriant_update_margin_entry", 17, "translation_parameters.size() == 17", "(mdev_data_paths.size() == 1)"},
        {"dovriant_update_regulator_type", 11, "translation_parameters.size() == 11", "mdev_data_paths.size() == 1"},
        {"dovriant_update_pok", 11, "translation_parameters.size() == 11", "mdev_data_paths.size() == 1"},
        {"dovriant_update_suggested_part", 37, "translation_parameters.size() == 37", "(mdev_data_paths.size() == 2)"},
        {"dovriant_update_compatible_part", 16, "translation_parameters.size() == 16", "mdev_data_paths.size() == 1"},
        {"dovriant_update_note", 16, "translation_parameters.size() == 16", "mdev_data_paths.size() == 1"},
    };
    // No row and no configurations: the counts fail before anything is read.
    TRANSLATION_CONTEXT nothing;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.function);
        for (const size_t count : {c.parameters - 1, c.parameters + 1})
        {
            if (c.function == "dovriant_update_margin" && count == 13)
                continue;
            const std::vector<PARAMETER_TEXT> parameters(count, p_string("x"));
            auto result = make_value(FIELD_DATA_TYPE::STRING, "kept");
            expect_failure([&] { make_call(c.function, parameters)->run(nothing, *result); }, c.parameter_failure);
            EXPECT_EQ(result->get_value_string(), "kept");
        }
        if (!c.path_failure.empty())
        {
            const std::vector<PARAMETER_TEXT> parameters(c.parameters, p_string("x"));
            auto result = make_value(FIELD_DATA_TYPE::STRING, "kept");
            expect_failure([&] { make_call(c.function, parameters, false)->run(nothing, *result); }, c.path_failure);
        }
    }
    // The margin takes 12 or 16, nothing between.
    expect_failure(
        [&] {
            make_call("dovriant_update_margin", std::vector<PARAMETER_TEXT>(14, p_string("x")))
                ->run(nothing, *make_value(FIELD_DATA_TYPE::DOUBLE, "0"));
        },
        "parameters_size == 12 || parameters_size == 16");
    // Every function needs the row's id.
    add_regulator();
    TRANSLATION_CONTEXT without_id;
    without_id.configuration = m_regulators[0].get();
    expect_failure(
        [&] {
            make_call("dovriant_update_output_voltage", output_voltage_parameters())
                ->run(without_id, *make_value(FIELD_DATA_TYPE::DOUBLE, "0"));
        },
        "config_id != nullptr");
}

TEST_F(RegulatorFunctions, GroupIdsKeepValidIdsAndFillTheRestFromTheSmallestFree)
{
    for (int i = 0; i < 4; ++i)
        add_regulator();
    // Present 2 and 5 with three groups: 2 stays, 5 takes 1, 0 takes 3 and
    // the fourth row finds every number taken.
    set(0, "pcg_id", "2");
    set(1, "pcg_id", "5");
    EXPECT_EQ(group_ids(), (std::vector<int>{2, 1, 3, 0}));

    // Two rows holding the same valid id both keep it.
    set(0, "pcg_id", "3");
    set(1, "pcg_id", "3");
    set(2, "pcg_id", "0");
    set(3, "pcg_id", "-1");
    EXPECT_EQ(group_ids(), (std::vector<int>{3, 3, 1, 2}));

    // An intermediate supply gets 0 and frees its id for the rows after it.
    set(0, "pcg_id", "1");
    set(0, "intermediate", "yes");
    set(1, "pcg_id", "2");
    set(2, "pcg_id", "9");
    set(3, "pcg_id", "3");
    EXPECT_EQ(group_ids(), (std::vector<int>{0, 2, 1, 3}));

    // The not-applicable and the custom rail configurations give no groups;
    // the choice of the row itself decides.
    set(0, "intermediate", "no");
    for (const std::string choice : {"Not applicable", "Custom"})
    {
        set(0, "rail_config", choice);
        EXPECT_EQ(run("dovriant_update_pcg_id", pcg_id_parameters(), 0, FIELD_DATA_TYPE::INT, "1")->get_value_int(), 0)
            << choice;
    }
    // A configuration without groups of its own counts the default groups:
    // two, so the row holding 3 takes the smallest free number.
    for (unsigned row = 0; row < 4; ++row)
        set(row, "rail_config", "No groups");
    set(0, "pcg_id", "3");
    set(1, "pcg_id", "2");
    set(2, "pcg_id", "0");
    set(3, "pcg_id", "0");
    EXPECT_EQ(group_ids(), (std::vector<int>{1, 2, 0, 0}));

    // The shared computation names a type the configurations lack.
    std::vector<int> ids;
    const REQUIRED_CONFIGURATIONS none;
    expect_failure(
        [&] {
            compute_regulator_group_ids("dvr", "intermediate", "yes", "pcg_id", "Three groups", "NA", "Custom", "pcgs",
                                        3, &none, ids);
        },
        "The configuration type \"pcgs\" is not among the required configurations");
    const REQUIRED_CONFIGURATIONS required_configurations = required();
    compute_regulator_group_ids("dvr", "intermediate", "yes", "pcg_id", "Three groups", "NA", "Custom", s_regulator, 0,
                                &required_configurations, ids);
    EXPECT_EQ(ids, (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(RegulatorFunctions, ParentGroupsWalkUpTheTree)
{
    // Groups 1 (1.8 V) <- 2 (0.9 V) <- 3 (0.9 V); group 4 inactive.
    for (int i = 0; i < 4; ++i)
        add_regulator();
    add_rail("vcc", 900, 2);
    add_rail("vccpt", 900, 3);
    add_rail("vccio", 1800, 1);
    set(0, "vout", "1.8");
    set(1, "vout", "0.9");
    set(2, "vout", "0.9");
    set(1, "parent", "1");
    set(2, "parent", "2");
    set(3, "parent", "-1");
    const auto parent = [&](unsigned row, const std::string& present) {
        return run("dovriant_update_parent_group", parent_parameters(), row, FIELD_DATA_TYPE::INT, present);
    };
    EXPECT_EQ(parent(2, "2")->get_value_int(), 2);
    EXPECT_EQ(parent(1, "1")->get_value_int(), 1);
    EXPECT_EQ(parent(0, "0")->get_value_int(), 0);
    EXPECT_EQ(parent(0, "-3")->get_value_int(), 0);
    // An inactive row shows the text over -1.
    const auto inactive = parent(3, "2");
    EXPECT_EQ(inactive->get_value_int(), -1);
    EXPECT_EQ(shown(*inactive), s_inactive);

    // A parent beyond the rows, or one that is inactive.
    expect_failure([&] { parent(2, "5"); }, "Regulator group 3 has an invalid parent group 5");
    expect_failure([&] { parent(2, "4"); }, "Regulator group 3 has an invalid parent group 4");
    // Further up the tree the child is the group on the way.
    set(1, "parent", "7");
    expect_failure([&] { parent(2, "2"); }, "Regulator group 2 has an invalid parent group 7");

    // A child above its parent's voltage; equal voltages pass.
    set(1, "parent", "1");
    set(2, "vout", "1.2");
    expect_failure([&] { parent(2, "2"); },
                   "Child regulator 3 cannot have a voltage higher than its parent, regulator 2");
    set(2, "vout", "0.9");

    // Groups 1 and 2 naming each other form a cycle; the list names every
    // group visited on the way, the one that led into the loop too.
    set(0, "vout", "0.9");
    set(0, "parent", "2");
    auto kept = make_value(FIELD_DATA_TYPE::INT, "1");
    expect_failure([&] { run(*make_call("dovriant_update_parent_group", parent_parameters()), 1, *kept); },
                   "Invalid entry: the following regulator groups form a cycle - 1 2");
    EXPECT_EQ(kept->get_value_int(), 1);
    expect_failure([&] { parent(2, "2"); }, "Invalid entry: the following regulator groups form a cycle - 1 2 3");

    bool visited[] = {false, true, false, true};
    EXPECT_EQ(format_visited_groups(visited, 4), "2 4");
    EXPECT_EQ(format_visited_groups(visited, 1), "");
}

TEST_F(RegulatorFunctions, VoltagesFollowTheRailsAndTheParent)
{
    // Group 1: rails at 0.9 V and 1.2 V; group 2 fed by group 1; group 3
    // forced active without rails; group 4 inactive.
    for (int i = 0; i < 4; ++i)
        add_regulator();
    add_rail("vcc", 900, 1);
    add_rail("vccpt", 1200, 1);
    add_rail("vccio", 1800, 2);
    add_rail("vccaux", 2500, 0);
    set(2, "forced", "1");

    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_voltage", output_voltage_parameters(), 0), 1.2);
    const auto no_rails =
        run("dovriant_update_output_voltage", output_voltage_parameters(), 2, FIELD_DATA_TYPE::DOUBLE);
    EXPECT_DOUBLE_EQ(no_rails->get_value_double(), 0.5);
    EXPECT_EQ(shown(*no_rails), s_inactive);
    const auto inactive =
        run("dovriant_update_output_voltage", output_voltage_parameters(), 3, FIELD_DATA_TYPE::DOUBLE, "3.3");
    EXPECT_DOUBLE_EQ(inactive->get_value_double(), 0.5);
    EXPECT_EQ(shown(*inactive), s_inactive);
    // In user mode the entry stands, a negative one as 0.
    set(3, "mode", "User");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_voltage", output_voltage_parameters(), 3, "3.3"), 3.3);
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_voltage", output_voltage_parameters(), 3, "-2"), 0.0);
    set(3, "mode", "Auto");

    // The input voltage follows the parent's output voltage, unless that
    // is below the row's own output voltage.
    set(0, "vout", "1.2");
    set(1, "vout", "1.0");
    set(1, "parent", "1");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_input_voltage", input_voltage_parameters(), 1, "12"), 1.2);
    set(1, "vout", "1.8");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_input_voltage", input_voltage_parameters(), 1, "12"), 0.0);
    // Without a parent the user's entry stands; a parent beyond the rows is
    // no parent.
    set(0, "vout", "0.9");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_input_voltage", input_voltage_parameters(), 0, "12"), 12.0);
    set(0, "parent", "9");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_input_voltage", input_voltage_parameters(), 0, "12"), 12.0);
    const auto input_inactive =
        run("dovriant_update_input_voltage", input_voltage_parameters(), 3, FIELD_DATA_TYPE::DOUBLE, "12");
    EXPECT_DOUBLE_EQ(input_inactive->get_value_double(), -1.0);
    EXPECT_EQ(shown(*input_inactive), s_inactive);
}

TEST_F(RegulatorFunctions, CurrentsSumTheRailsWithTheMarginAndTheChildren)
{
    // Group 1 feeds groups 2 and 3; group 2 names its parent in its group
    // text; group 4 is inactive.
    for (int i = 0; i < 4; ++i)
        add_regulator();
    add_rail("vcc", 900, 1, 1.0);
    add_rail("vccpt", 900, 1, 3.0);
    add_rail("vccio", 1800, 2, 2.0);
    add_rail("vccaux", 1800, 3, 0.5);
    set(0, "margin", "0.5");
    set(1, "parent", "1");
    set(1, "iin", "0.75");
    set(1, "group_text", "2");
    set(2, "parent", "1");
    set(2, "iin", "0.25");
    set(2, "group_text", "3 (aux)");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_current", output_current_parameters(), 0), 4.0 * 1.5 + 1.0);

    // A child without a group text, or whose text is this group's own
    // number, does not count.
    set(2, "group_text", "");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_current", output_current_parameters(), 0), 6.75);
    set(2, "group_text", "1");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_current", output_current_parameters(), 0), 6.75);
    // Nor does this group's own parent; a text that starts with no number
    // names no group.
    set(0, "parent", "3");
    set(2, "group_text", "3");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_current", output_current_parameters(), 0), 6.75);
    set(2, "group_text", "aux 3");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_output_current", output_current_parameters(), 0), 7.0);
    const auto inactive =
        run("dovriant_update_output_current", output_current_parameters(), 3, FIELD_DATA_TYPE::DOUBLE);
    EXPECT_DOUBLE_EQ(inactive->get_value_double(), -1.0);
    EXPECT_EQ(shown(*inactive), s_inactive);

    // Input current: a switcher converts at its efficiency, another kind
    // passes its output current; a zero on any side gives 0.
    set(0, "vout", "1.0");
    set(0, "vin", "5.0");
    set(0, "iout", "2.0");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_input_current", input_current_parameters(), 0), 0.5);
    set(0, "kind", "linear");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_input_current", input_current_parameters(), 0), 2.0);
    set(0, "kind", "switcher");
    expect_failure(
        [&] { run("dovriant_update_input_current", input_current_parameters("0"), 0, FIELD_DATA_TYPE::DOUBLE); },
        "efficiency > 0");
    set(0, "vin", "0");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_input_current", input_current_parameters("0"), 0), 0.0);
    const auto input_inactive =
        run("dovriant_update_input_current", input_current_parameters(), 3, FIELD_DATA_TYPE::DOUBLE);
    EXPECT_DOUBLE_EQ(input_inactive->get_value_double(), -1.0);
    EXPECT_EQ(shown(*input_inactive), s_inactive);
}

TEST_F(RegulatorFunctions, MarginsFromTheUserOrFromTheRailTolerances)
{
    for (int i = 0; i < 3; ++i)
        add_regulator();
    add_rail("vcc", 900, 1, 1.0, 0.1);
    add_rail("vccpt", 900, 1, 3.0, 0.2);
    add_rail("vccio", 1800, 2, 0.0, 0.3);
    add_rail("vccaux", 1800, 2, 0.0, 0.1);
    set(2, "forced", "1");

    // The user's margin, replaced by the default when out of -1..1.
    const std::vector<std::pair<std::string, double>> entries = {
        {"1.5", 0.1}, {"-1.5", 0.1}, {"-1", -1.0}, {"1", 1.0}, {"0.25", 0.25}};
    for (const auto& entry : entries)
        EXPECT_DOUBLE_EQ(run_double("dovriant_update_margin", margin_parameters(false), 0, entry.first), entry.second)
            << entry.first;
    // The mode without margin and an inactive row show the text over -2.
    set(0, "mode", "No margin");
    auto none = run("dovriant_update_margin", margin_parameters(false), 0, FIELD_DATA_TYPE::DOUBLE, "0.25");
    EXPECT_DOUBLE_EQ(none->get_value_double(), -2.0);
    EXPECT_EQ(shown(*none), s_inactive);
    set(0, "mode", "Auto");

    // Computed: the rails' margins weighted by their currents.
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_margin", margin_parameters(true), 0, "0.5"), 0.175);
    set(0, "margin_entry", "User entry");
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_margin", margin_parameters(true), 0, "0.5"), 0.5);
    // No rails in the group: -2 with the text. Rails that draw nothing
    // weigh nothing: the entered margin stays, instead of a division by 0.
    set(1, "margin_entry", "Computed");
    none = run("dovriant_update_margin", margin_parameters(true), 2, FIELD_DATA_TYPE::DOUBLE, "0.5");
    EXPECT_DOUBLE_EQ(none->get_value_double(), -2.0);
    EXPECT_EQ(shown(*none), s_inactive);
    EXPECT_DOUBLE_EQ(run_double("dovriant_update_margin", margin_parameters(true), 1, "0.3"), 0.3);

    // The margin entry applies to an active row with margin whose board
    // mode and catalogue allow it; the inactive text becomes the default.
    const auto entry = [&](unsigned row, const std::string& present) {
        return run("dovriant_update_margin_entry", margin_entry_parameters(), row, FIELD_DATA_TYPE::STRING, present);
    };
    auto value = entry(0, s_inactive);
    EXPECT_EQ(value->get_value_string(), "Computed");
    EXPECT_EQ(value->get_validation_list_string(), (std::vector<std::string>{"Computed", "User entry"}));
    EXPECT_EQ(entry(0, "User entry")->get_value_string(), "User entry");
    // A present value outside the two choices could not be stored: the
    // first choice replaces it.
    EXPECT_EQ(entry(0, "")->get_value_string(), "Computed");
    EXPECT_EQ(entry(0, "Other")->get_value_string(), "Computed");
    ZAN_CONFIGURATION& first = *m_regulators[0];
    first.set_field_text(FIELD_TYPE_ID("board", "margin_mode"), "global");
    value = entry(0, "User entry");
    EXPECT_EQ(value->get_value_string(), s_inactive);
    EXPECT_EQ(value->get_validation_list_string(), (std::vector<std::string>{s_inactive}));
    first.set_field_text(FIELD_TYPE_ID("board", "margin_mode"), "per rail");
    set(0, "mode", "No margin");
    EXPECT_EQ(entry(0, "User entry")->get_value_string(), s_inactive);
    // The catalogue value is read even for an inactive row.
    auto call = make_call("dovriant_update_margin_entry", margin_entry_parameters(), false);
    call->path(make_catalogue_path({{"MARGIN_ENTRY", "MISSING"}}));
    auto kept = make_value(FIELD_DATA_TYPE::STRING, "kept");
    expect_failure([&] { run(*call, 2, *kept); }, "Cannot find data node 'MISSING' while searching for "
                                                  "ROOT|DOVRIANT|FAMILIES|Talvex 10|MARGIN_ENTRY|MISSING");
    EXPECT_EQ(kept->get_value_string(), "kept");
}

TEST_F(RegulatorFunctions, RegulatorTypeAndPowerGoodChoices)
{
    add_regulator();
    add_regulator();
    add_rail("vcc", 900, 1);
    // The catalogue's types are stored by their codes and shown by their
    // texts; a choice or default given by its text stands for its code.
    const std::vector<std::string> codes = {"switcher", "linear"};
    const std::vector<std::string> texts = {"Switcher", "Linear"};
    // The regulator type keeps any present choice but the inactive text.
    // One that the device data does not list is kept among the choices.
    auto type =
        run("dovriant_update_regulator_type", choice_parameters("Switcher"), 0, FIELD_DATA_TYPE::STRING, "buck-boost");
    EXPECT_EQ(type->get_value_string(), "buck-boost");
    EXPECT_EQ(type->get_validation_list_string(), (std::vector<std::string>{"switcher", "linear", "buck-boost"}));
    EXPECT_EQ(type->get_validation_user_strings(), (std::vector<std::string>{"Switcher", "Linear", "buck-boost"}));
    for (const std::string present : {"Linear", "linear"})
    {
        type =
            run("dovriant_update_regulator_type", choice_parameters("Switcher"), 0, FIELD_DATA_TYPE::STRING, present);
        EXPECT_EQ(type->get_value_string(), "linear") << present;
        EXPECT_EQ(shown(*type), "Linear") << present;
        EXPECT_EQ(type->get_validation_list_string(), codes) << present;
        EXPECT_EQ(type->get_validation_user_strings(), texts) << present;
    }
    type = run("dovriant_update_regulator_type", choice_parameters("Switcher"), 0, FIELD_DATA_TYPE::STRING, s_inactive);
    EXPECT_EQ(type->get_value_string(), "switcher");
    EXPECT_EQ(shown(*type), "Switcher");
    // A default that the device data does not list cannot be stored.
    expect_failure(
        [&] {
            run("dovriant_update_regulator_type", choice_parameters("buck"), 0, FIELD_DATA_TYPE::STRING, s_inactive);
        },
        "The current field value: buck is not in the validation list!");
    // The power-good setting keeps only a listed choice.
    auto pok = run("dovriant_update_pok", choice_parameters("Enabled"), 0, FIELD_DATA_TYPE::STRING, "Sometimes");
    EXPECT_EQ(pok->get_value_string(), "Enabled");
    EXPECT_EQ(pok->get_validation_list_string(), (std::vector<std::string>{"Enabled", "Disabled"}));
    EXPECT_EQ(run("dovriant_update_pok", choice_parameters("Enabled"), 0, FIELD_DATA_TYPE::STRING, "Disabled")
                  ->get_value_string(),
              "Disabled");
    // An inactive row has the inactive text as its only choice.
    for (const std::string function : {"dovriant_update_regulator_type", "dovriant_update_pok"})
    {
        const auto inactive = run(function, choice_parameters("x"), 1, FIELD_DATA_TYPE::STRING, "Disabled");
        EXPECT_EQ(inactive->get_value_string(), s_inactive) << function;
        EXPECT_EQ(inactive->get_validation_list_string(), (std::vector<std::string>{s_inactive})) << function;
    }
}

TEST_F(RegulatorFunctions, SuggestedPartFromTheCatalogue)
{
    // Group 1: 0.9 V from 5 V at 10 A, its rail at 1.8 V with 50 mV of
    // tolerance; group 2 inactive; group 3 forced active without rails.
    for (int i = 0; i < 3; ++i)
        add_regulator();
    add_rail("vccio", 1800, 1);
    set(2, "forced", "1");
    for (unsigned row : {0u, 2u})
    {
        set(row, "vout", "0.9");
        set(row, "vin", "5.0");
        set(row, "iout", "10");
    }
    const auto suggest = [&](unsigned row, const std::string& present) {
        return run("dovriant_update_suggested_part", suggested_part_parameters(), row, FIELD_DATA_TYPE::STRING,
                   present);
    };

    // DV-A10 (12) and DV-B20 (8, limit 5 - 0.25 x 10 = 2.5 V) qualify; the
    // smaller solution wins.
    auto part = suggest(0, "");
    EXPECT_EQ(part->get_value_string(), "DV-B20");
    EXPECT_EQ(part->get_validation_list_string(), (std::vector<std::string>{"DV-A10", "DV-B20"}));
    // The user's choice stands while it qualifies.
    EXPECT_EQ(suggest(0, "DV-A10")->get_value_string(), "DV-A10");
    EXPECT_EQ(suggest(0, "DV-C05")->get_value_string(), "DV-B20");
    // At 18 A the limit of DV-B20 falls to 0.5 V, below the output.
    set(0, "iout", "18");
    part = suggest(0, "DV-B20");
    EXPECT_EQ(part->get_value_string(), "DV-A10");
    EXPECT_EQ(part->get_validation_list_string(), (std::vector<std::string>{"DV-A10"}));
    // At 4 A only the two parts without a size qualify: the first by name.
    set(0, "iout", "4");
    part = suggest(0, "");
    EXPECT_EQ(part->get_value_string(), "DV-C05");
    EXPECT_EQ(part->get_validation_list_string(), (std::vector<std::string>{"DV-C05", "DV-D05"}));
    set(0, "iout", "10");

    // A rail of 30 mV or less of tolerance needs the low-tolerance parts:
    // VCC at 900 mV x 0.03 = 27 mV joins the group; so does a group without
    // rails.
    ZAN_CONFIGURATION& vcc = add_rail("vcc", 900, 1);
    EXPECT_EQ(suggest(0, "DV-B20")->get_value_string(), "DV-A10");
    vcc.set_field_text(FIELD_TYPE_ID("rail", "group"), "2");
    EXPECT_EQ(suggest(0, "")->get_value_string(), "DV-B20");
    EXPECT_EQ(suggest(2, "")->get_value_string(), "DV-A10");
    EXPECT_DOUBLE_EQ(min_voltage_tolerance_over_group(required()["rail"], FIELD_TYPE_ID("rail", "group"),
                                                      FIELD_TYPE_ID("rail", "voltage"), FIELD_TYPE_ID("rail", "name"),
                                                      2,
                                                      {"ROOT", "DOVRIANT", "FAMILIES", "Talvex 10", "RAIL_TOLERANCES"}),
                     27.0);
    vcc.set_field_text(FIELD_TYPE_ID("rail", "group"), "0");
    // Nothing qualifies at 40 A: an empty choice, listed alone.
    set(0, "iout", "40");
    part = suggest(0, "DV-A10");
    EXPECT_EQ(part->get_value_string(), "");
    EXPECT_EQ(part->get_validation_list_string(), (std::vector<std::string>{""}));
    set(0, "iout", "10");

    // The other branch of the catalogue holds a part whose VOUT_MAX is
    // malformed; DV-N01 is rejected for its tolerance before it is read.
    set(2, "bus", "basic");
    expect_failure([&] { suggest(2, ""); }, "Invalid VOUT_MAX string VIN minus IOUT for dovriant part DV-M01!");

    // Inactive rows, by their group or by the part selection, show the text.
    for (unsigned row : {1u, 0u})
    {
        if (row == 0)
            set(0, "selection", "off");
        part = suggest(row, "DV-A10");
        EXPECT_EQ(part->get_value_string(), s_inactive) << row;
        EXPECT_EQ(part->get_validation_list_string(), (std::vector<std::string>{s_inactive})) << row;
    }
}

TEST_F(RegulatorFunctions, VoutMaxTextsAndDuplicatedPartNodes)
{
    add_regulator();
    set(0, "forced", "1");
    set(0, "vout", "0.9");
    set(0, "vin", "5.0");
    set(0, "iout", "1.0");
    struct CASE
    {
        std::string vout_max;
        std::string failure; // empty: accepted
    };
    const std::vector<CASE> cases = {
        {"VIN - 0.25 * IOUT", ""},
        {"VIN - 4.5 * IOUT", ""},
        // One blank is skipped on each side, no more.
        {"VIN -  4.5  * IOUT", "Error converting value \" 4.5 \" to DOUBLE"},
        {"VIN * 0.25 - IOUT", "Invalid VOUT_MAX string VIN * 0.25 - IOUT for dovriant part DV-X!"},
        {"VIN - 0.25 IOUT", "Invalid VOUT_MAX string VIN - 0.25 IOUT for dovriant part DV-X!"},
        {"VIN -  * IOUT", "Invalid VOUT_MAX string VIN -  * IOUT for dovriant part DV-X!"},
        {"VIN - 0.2x5 * IOUT", "Error converting value \"0.2x5\" to DOUBLE"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.vout_max);
        const FIELD_TYPE_WORLD world(
            "<ROOT/>", "<ROOT><DOVRIANT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><MODULES><PMBUS>"
                       "<PARTS><PART VALUE=\"DV-X\" DATA_TYPE=\"string\">"
                       "<TOLERANCE_BELOW_30MV VALUE=\"true\" DATA_TYPE=\"bool\"/>"
                       "<VOUT_MAX VALUE=\"" +
                           c.vout_max +
                           "\" DATA_TYPE=\"string\"/><MIN_CURRENT VALUE=\"0\" DATA_TYPE=\"double\"/>"
                           "<MAX_RATED_CURRENT VALUE=\"9\" DATA_TYPE=\"double\"/>"
                           "<VOUT_MIN VALUE=\"0.5\" DATA_TYPE=\"double\"/>"
                           "<VIN_MAX VALUE=\"9\" DATA_TYPE=\"double\"/><VIN_MIN VALUE=\"1\" DATA_TYPE=\"double\"/>"
                           "</PART></PARTS></PMBUS></MODULES></FAMILY></FAMILIES></DOVRIANT></ROOT>");
        if (c.failure.empty())
        {
            // 5 - 0.25 x 1 stays above 0.9 V; 5 - 4.5 x 1 falls below it.
            const auto part =
                run("dovriant_update_suggested_part", suggested_part_parameters(), 0, FIELD_DATA_TYPE::STRING);
            EXPECT_EQ(part->get_value_string(), c.vout_max == "VIN - 0.25 * IOUT" ? "DV-X" : "");
        }
        else
        {
            expect_failure(
                [&] { run("dovriant_update_suggested_part", suggested_part_parameters(), 0, FIELD_DATA_TYPE::STRING); },
                c.failure);
        }
    }

    // A part with two nodes of a kind is refused.
    const std::vector<std::pair<std::string, std::string>> duplicated = {
        {"SOLUTION_SIZE", "double"},     {"TOLERANCE_BELOW_30MV", "bool"},
        {"VOUT_MAX", "double"},          {"MIN_CURRENT", "double"},
        {"MAX_RATED_CURRENT", "double"}, {"VOUT_MIN", "double"},
        {"VIN_MAX", "double"},           {"VIN_MIN", "double"}};
    for (const auto& node : duplicated)
    {
        SCOPED_TRACE(node.first);
        std::string part = "<PART VALUE=\"DV-X\" DATA_TYPE=\"string\">";
        for (const auto& other : duplicated)
        {
            // A part that 0.9 V at 1 A from 5 V would accept.
            const std::string value =
                other.second == "bool"                                                                  ? "true"
                : other.first == "VOUT_MIN" || other.first == "MIN_CURRENT" || other.first == "VIN_MIN" ? "0.5"
                                                                                                        : "9";
            const std::string element =
                "<" + other.first + " VALUE=\"" + value + "\" DATA_TYPE=\"" + other.second + "\"/>";
            part += element;
            if (other.first == node.first)
                part += element;
        }
        part += "</PART>";
        const FIELD_TYPE_WORLD world("<ROOT/>", "<ROOT><DOVRIANT><FAMILIES><FAMILY VALUE=\"Talvex 10\" "
                                                "DATA_TYPE=\"string\"><MODULES><PMBUS><PARTS>" +
                                                    part +
                                                    "</PARTS></PMBUS></MODULES></FAMILY></FAMILIES></DOVRIANT></ROOT>");
        expect_failure(
            [&] { run("dovriant_update_suggested_part", suggested_part_parameters(), 0, FIELD_DATA_TYPE::STRING); },
            "Unexpected number of " + node.first + " nodes found!");
    }
}

TEST_F(RegulatorFunctions, CompatiblePartsAndNotes)
{
    add_regulator();
    add_regulator();
    add_rail("vcc", 900, 1);
    set(1, "part", "DV-A10");
    const auto text = [&](const std::string& function, const std::string& node, unsigned row) {
        return run(function, part_text_parameters(node), row, FIELD_DATA_TYPE::STRING, "old")->get_value_string();
    };
    set(0, "part", "DV-A10");
    EXPECT_EQ(text("dovriant_update_compatible_part", "COMPATIBLE_PART", 0), "DV-A10X");
    EXPECT_EQ(text("dovriant_update_note", "NOTE", 0), "Needs a heat sink above 15 A.");
    // Two matches, or none, give the empty text.
    set(0, "part", "DV-B20");
    EXPECT_EQ(text("dovriant_update_compatible_part", "COMPATIBLE_PART", 0), "");
    EXPECT_EQ(text("dovriant_update_note", "NOTE", 0), "Pin compatible with DV-B20X.");
    set(0, "part", "DV-C05");
    EXPECT_EQ(text("dovriant_update_compatible_part", "COMPATIBLE_PART", 0), "");
    // Inactive rows show the text, without a list of choices.
    const auto inactive = run("dovriant_update_note", part_text_parameters("NOTE"), 1, FIELD_DATA_TYPE::STRING);
    EXPECT_EQ(inactive->get_value_string(), s_inactive);
    EXPECT_TRUE(inactive->get_validation_list_string().empty());
    set(0, "selection", "off");
    EXPECT_EQ(text("dovriant_update_compatible_part", "COMPATIBLE_PART", 0), s_inactive);
}

TEST_F(RegulatorFunctions, MissingConfigurationTypesAndRowsAreNamed)
{
    add_regulator();
    add_regulator();
    set(0, "forced", "1");
    set(0, "parent", "2");
    // The rails' type missing makes an unforced row inactive, and a forced
    // one that needs the rails fails naming the type.
    REQUIRED_CONFIGURATIONS only_regulators = required();
    only_regulators.erase("rail");
    const auto run_with = [&](const std::string& function, const std::vector<PARAMETER_TEXT>& parameters, unsigned row,
                              const REQUIRED_CONFIGURATIONS* required_configurations) {
        TRANSLATION_CONTEXT context;
        context.configuration = m_regulators[row].get();
        context.config_id = &row;
        context.required_configurations = required_configurations;
        auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "0");
        make_call(function, parameters)->run(context, *result);
        return result->get_value_double();
    };
    EXPECT_DOUBLE_EQ(run_with("dovriant_update_output_current", output_current_parameters(), 1, &only_regulators),
                     -1.0);
    expect_failure(
        [&] { run_with("dovriant_update_output_current", output_current_parameters(), 0, &only_regulators); },
        "The configuration type \"rail\" is not among the required configurations");
    REQUIRED_CONFIGURATIONS only_rails = required();
    only_rails.erase(s_regulator);
    expect_failure([&] { run_with("dovriant_update_input_voltage", input_voltage_parameters(), 0, &only_rails); },
                   "The configuration type \"regulator\" is not among the required configurations");
    expect_failure([&] { run_with("dovriant_update_output_voltage", output_voltage_parameters(), 0, nullptr); },
                   "required_configurations != nullptr");

    // A row that is not one of the regulator rows.
    REQUIRED_CONFIGURATIONS first_only = required();
    first_only[s_regulator].pop_back();
    set(1, "forced", "1");
    set(1, "parent", "1");
    const auto run_on_second = [&](const std::string& function, const std::vector<PARAMETER_TEXT>& parameters) {
        TRANSLATION_CONTEXT context;
        unsigned row = 1;
        context.configuration = m_regulators[row].get();
        context.config_id = &row;
        context.required_configurations = &first_only;
        make_call(function, parameters)->run(context, *make_value(FIELD_DATA_TYPE::INT, "1"));
    };
    expect_failure([&] { run_on_second("dovriant_update_parent_group", parent_parameters()); },
                   "Regulator group 2 is not one of the 1 rows of configuration type \"regulator\"");
    expect_failure([&] { run_on_second("dovriant_update_pcg_id", pcg_id_parameters()); },
                   "*config_id < new_pcg_ids.size()");
}
