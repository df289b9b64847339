/*
 * Runs three TRANSLATION_FUNCTIONS_WV rules by name and compares what they return: the per-rail
 * report, the off-chip power sum and the average power per channel. For the report, a fixture
 * holds a device tree, a rail row and power-module rows; call() builds the rule, and run() hands
 * it a context made from that state and turns the outcome into text. The rules get their currents
 * and powers from a table manager, so a test has to fill its tables before running a rule. The
 * manager also logs queries in calls, which lets tests check what was asked and that early
 * failures asked nothing.
 */
#include "wavenholt/translation_functions_wv.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "ini_settings.h"
#include "zan_configuration.h"

#include "configuration_table.h"
#include "device_data_tree.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "scoped_ini_settings.h"
#include "table_pe_manager.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_wv = "TRANSLATION_FUNCTIONS_WV::";
const std::string s_report = s_wv + "report_per_rail_currents_for_categories";
// Used twice: as the value of the dovriant_config parameter and as the key under which run() files
// the power-module rows. The two must agree or the rule cannot find the rows.
const std::string s_regulators = "regulators";

// As a path step this field stands where a fixed text could, so one rule follows the device named
// in the current rail row: W1, W2 or W3 after set_rail().
const FIELD_TYPE_ID s_device("main", "device");

// Builds one GROUP node whose value is the group number, with the rail names below it under RAILS.
// The number is what a power-module row's pcg_id is matched against.
DEVICE_DATA_NODE rails_group(int group, const std::vector<std::string>& rails)
{
    std::vector<DEVICE_DATA_NODE> rail_nodes;
    for (const std::string& rail : rails)
        rail_nodes.push_back(dd_string("RAIL", rail));
    return dd_int("GROUP", group, {dd_node("RAILS", rail_nodes)});
}

// Three devices: W1 lists three regulator groups at the first path (and one
// at the second, which is never looked at), W2 only at the second path, W3 at
// neither.
std::vector<DEVICE_DATA_NODE> group_devices()
{
    // VCCP is in groups 1 and 3, so a lookup has to choose between them, and vccpt is the one name
    // in small letters.
    const std::vector<DEVICE_DATA_NODE> three_groups = {
        rails_group(1, {"VCCL", "VCCP"}), rails_group(2, {"VCCIO", "vccpt"}), rails_group(3, {"VCCP", "VCCH"})};
    // VCCH is in group 3 here but in group 1 under SPARE_GROUPS, so its result shows which of the
    // two paths was used.
    const DEVICE_DATA_NODE w1 = dd_string(
        "DEVICE", "W1",
        {dd_node("REGULATOR_GROUPS", three_groups), dd_node("SPARE_GROUPS", {rails_group(1, {"VCCL", "VCCH"})})});
    const DEVICE_DATA_NODE w2 =
        dd_string("DEVICE", "W2", {dd_node("SPARE_GROUPS", {rails_group(1, {"VCCL"}), rails_group(2, {"VCCH"})})});
    const DEVICE_DATA_NODE w3 = dd_string("DEVICE", "W3");
    return {dd_node("ZAN_DATA", {dd_family_devices("Serenta", {w1, w2, w3})})};
}

// Leads from the root through the family and the row's device to the GROUP nodes below the given
// node. The names must match the tree of group_devices().
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> groups_path(const std::string& node)
{
    return make_rule_path({{"ROOT", "ZAN_DATA"}, {"FAMILIES", "Serenta"}, {"DEVICES", s_device}, {node, "GROUP"}});
}

// The ten named parameters of the regulator-group report.
std::map<std::string, std::string> group_parameters()
{
    // Some values are field names and must match the rows: rail and regulator those of set_rail(),
    // dvr, pcg_id, reg_id and intermediate those of add_module(). Custom, N/A and Yes are texts
    // the rule looks for inside such fields.
    return {{"report_category", "rail"},
            {"pcg_config_field", "regulator"},
            {"pcg_custom", "Custom"},
            {"pcg_na", "N/A"},
            {"dovriant_config", s_regulators},
            {"dovriant_category", "dvr"},
            {"pcg_id_field", "pcg_id"},
            {"regulator_group_field", "reg_id"},
            {"intermediate_supply_field", "intermediate"},
            {"intermediate_supply_yes", "Yes"}};
}
} // namespace

// A rail row of a Serenta design, the power-module rows, and a manager that
// answers the current queries from its table.
class WavenholtRailReports : public ::testing::Test
{
protected:
    // GoogleTest constructs the fixture anew for each test, so tables, rail row and modules never
    // carry over from one test to the next.
    WavenholtRailReports() : m_device_data(group_devices()) {}

    // Replaces the former row and frees it. run() reads m_rail at each call, so a rule built
    // earlier sees the new row.
    void set_rail(const std::string& device, const std::string& regulator)
    {
        m_rail = configuration_from_table(
            {string_field("main", "device", device), string_field("rail", "regulator", regulator)});
    }

    // Rows reach the rule in the order they are added. The default "No" is simply a text other
    // than the intermediate_supply_yes value, which makes the row an ordinary module.
    void add_module(int group, const std::string& regulator, const std::string& intermediate = "No")
    {
        m_modules.push_back(
            configuration_from_table({int_field("dvr", "pcg_id", group), string_field("dvr", "reg_id", regulator),
                                      string_field("dvr", "intermediate", intermediate)}));
    }

    // The rule with the unnamed parameters, the named ones given and the
    // device-data paths.
    std::unique_ptr<TRANSLATION_CALL> call(const std::vector<std::string>& parameters,
                                           const std::map<std::string, std::string>& named = {},
                                           const std::vector<std::string>& paths = {})
    {
        auto rule = std::make_unique<TRANSLATION_CALL>(s_report, parameters);
        for (const auto& entry : named)
            rule->named(entry.first, entry.second);
        // The order of the paths matters: the second is consulted when the first yields no group.
        for (const std::string& path : paths)
            rule->path(groups_path(path));
        return rule;
    }
    // Spells the report type in mixed case, while other tests pass REGULATOR_GROUPS; both select
    // the same report, so the keyword's case does not count.
    std::unique_ptr<TRANSLATION_CALL> group_call(const std::vector<std::string>& paths = {"REGULATOR_GROUPS",
                                                                                          "SPARE_GROUPS"})
    {
        return call({"Regulator_Groups"}, group_parameters(), paths);
    }

    // The outcome for the supply at 800 mV on a result of the kind that
    // starts as before; a failure as "!" and its text.
    std::string run(TRANSLATION_CALL& rule,
                    const std::string& supply,
                    FIELD_DATA_TYPE type = FIELD_DATA_TYPE::INT,
                    const std::string& before = "5",
                    bool with_modules = true)
    {
        REQUIRED_CONFIGURATIONS required;
        if (with_modules)
        {
            // The entry is created even when m_modules is empty, so passing false for with_modules
            // is the way to leave the key out altogether. The pointers are borrowed; m_modules
            // keeps the rows alive.
            std::vector<ZAN_CONFIGURATION*>& modules = required[s_regulators];
            for (const auto& module : m_modules)
                modules.push_back(module.get());
        }
        // Must equal the voltage in the rail_currents keys, 800 throughout these tests, or the
        // query would ask for a voltage the table lacks.
        const unsigned voltage_mv = 800;
        TRANSLATION_CONTEXT context;
        context.configuration = m_rail.get();
        context.pe_manager = &m_manager;
        context.supply_name = &supply;
        context.supply_voltage_mv = &voltage_mv;
        context.required_configurations = &required;
        // Starting from a known value shows whether the rule wrote the result or left it alone.
        std::unique_ptr<FIELD_VALUE> result = make_value(type, before);
        try
        {
            rule.run(context, *result);
            return result->value_to_string();
        }
        catch (const ZAN_EXCEPTION& e)
        {
            // A rule that fails must not have touched the result. The raw text is compared, so
            // before has to be written the way value_to_string() prints it: "9", not "9.0".
            EXPECT_EQ(result->value_to_string(), before);
            return "!" + e.get_message();
        }
    }

    // Every rail of the devices draws current.
    void power_every_rail()
    {
        // Both spellings of VCCL and VCCPT are entered, so either spelling of the supply finds a
        // current. VCCQ is absent and serves as the rail without current.
        for (const char* rail : {"VCCL", "vccl", "VCCP", "VCCIO", "vccpt", "VCCPT", "VCCH", "VCCX"})
            m_manager.rail_currents[std::make_tuple("core", rail, 800)] = {1.0, 0.0, 0.5};
    }

    LOADED_DEVICE_DATA m_device_data;
    TABLE_PE_MANAGER m_manager;
    // Starts as a row without fields, which is enough for the power-type reports: their test never
    // calls set_rail().
    std::unique_ptr<ZAN_CONFIGURATION> m_rail = configuration_from_table({});
    // Owns the module rows; run() passes plain pointers to them.
    std::vector<std::unique_ptr<ZAN_CONFIGURATION>> m_modules;
};

TEST_F(WavenholtRailReports, CurrentsByPowerType)
{
    // The first number of each triple is the dynamic current and the third the leakage; a total
    // adds all three. For io that is 0.5 + 0 + 0.25 = 0.75, for core 2 + 1 + 4 = 7, and for both
    // 7.75.
    m_manager.rail_currents[std::make_tuple("io", "VCCIO", 800)] = {0.5, 0.0, 0.25};
    m_manager.rail_currents[std::make_tuple("core", "VCCIO", 800)] = {2.0, 1.0, 4.0};
    // The first parameter is the power type, accepted in any of the spellings below; the ones
    // after it are categories whose currents are added up.
    const struct
    {
        std::vector<std::string> parameters;
        double expected;
    } cases[] = {
        {{"TOTAL", "io"}, 0.75},
        {{"dynamic", "io"}, 0.5},
        {{"Leakage", "io"}, 0.25},
        {{"total", "io", "core"}, 7.75},
        // No category: all of them.
        {{"LEAKAGE"}, 4.25},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.parameters.front());
        // The expected number goes through make_value() too, so both sides are printed by the same
        // formatter and trailing zeros from std::to_string do not matter.
        EXPECT_EQ(run(*call(entry.parameters), "VCCIO", FIELD_DATA_TYPE::DOUBLE, "9"),
                  make_value(FIELD_DATA_TYPE::DOUBLE, std::to_string(entry.expected))->value_to_string());
    }
    // Nothing stands before the bar: without categories the manager gets an empty list and is left
    // to take it as all of them.
    EXPECT_EQ(m_manager.calls.back(), "per_rail_currents_for_categories(|VCCIO,800)");

    // An unknown type fails after the query.
    m_manager.calls.clear();
    EXPECT_EQ(run(*call({"STANDBY", "io"}), "VCCIO", FIELD_DATA_TYPE::DOUBLE, "9"), "!Unexpected power type");
    EXPECT_EQ(m_manager.calls, std::vector<std::string>{"per_rail_currents_for_categories(io|VCCIO,800)"});
}

TEST_F(WavenholtRailReports, ChecksBeforeTheQuery)
{
    // Nine and eleven entries sit on either side of the required ten, so both a missing and a
    // surplus parameter must be refused.
    std::map<std::string, std::string> nine = group_parameters();
    nine.erase("pcg_na");
    std::map<std::string, std::string> eleven = group_parameters();
    eleven["extra"] = "x";
    // The leading "!" of each expected text comes from run(); what follows is the failed condition
    // itself. So "!(a >= b)" means that a >= b did not hold, and a text starting with "!!" belongs
    // to a condition that begins with a negation.
    const struct
    {
        std::unique_ptr<TRANSLATION_CALL> rule;
        std::string supply;
        std::string expected;
    } cases[] = {
        {call({}), "VCCL", "!(translation_parameters.size() >= MIN_EXPECTED_PARAMETERS)"},
        {call({"TOTAL"}), "", "!(supply_name != nullptr) && !supply_name->empty()"},
        {call({"REGULATOR_GROUPS"}, nine, {"REGULATOR_GROUPS", "SPARE_GROUPS"}), "VCCL",
         "!(named_translation_parameters.size() == EXPECTED_NAMED_PARAMETERS)"},
        {call({"REGULATOR_GROUPS"}, eleven, {"REGULATOR_GROUPS", "SPARE_GROUPS"}), "VCCL",
         "!(named_translation_parameters.size() == EXPECTED_NAMED_PARAMETERS)"},
        {group_call({"REGULATOR_GROUPS"}), "VCCL", "!(mdev_data_paths.size() == EXPECTED_MDEV_DB_PATHS)"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.expected);
        EXPECT_EQ(run(*entry.rule, entry.supply), entry.expected);
    }
    // Ten named parameters with one missing among them.
    std::map<std::string, std::string> renamed = nine;
    // Brings the count back to ten, so the size check passes and the absence of pcg_na comes out
    // in the lookup by name.
    renamed["pcg_not_applicable"] = "N/A";
    EXPECT_EQ(run(*call({"REGULATOR_GROUPS"}, renamed, {"REGULATOR_GROUPS", "SPARE_GROUPS"}), "VCCL"),
              "!iter != container.end()");
    // None of the failures above got as far as asking the manager for currents.
    EXPECT_TRUE(m_manager.calls.empty());

    std::unique_ptr<TRANSLATION_CALL> rule = call({"TOTAL"});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::DOUBLE, "4");
    // run() always supplies a manager and a voltage, so these two checks need contexts made by
    // hand. expect_failure() takes the condition without the "!" that run() puts in front.
    expect_failure([&] { rule->run(TRANSLATION_CONTEXT(), *result); }, "pe_manager != nullptr");
    const std::string supply = "VCCL";
    TRANSLATION_CONTEXT without_voltage;
    without_voltage.pe_manager = &m_manager;
    without_voltage.supply_name = &supply;
    expect_failure([&] { rule->run(without_voltage, *result); }, "supply_voltage_mv != nullptr");
}

TEST_F(WavenholtRailReports, RegulatorGroupOfTheRailsSupply)
{
    // Without currents every supply would give -1 and the groups would never be looked up.
    power_every_rail();
    set_rail("W1", "Shared");
    // The rows are added in the order 1, 3, 2, so a module has to be found by its pcg_id and not
    // by its position. For VCCL the way is group 1, the row with pcg_id 1, reg_id "11", result 11.
    add_module(1, "11");
    add_module(3, "33");
    add_module(2, "22", "Yes");
    const std::unique_ptr<TRANSLATION_CALL> rule = group_call();
    const struct
    {
        std::string supply;
        std::string expected;
    } cases[] = {
        {"VCCL", "11"},
        // Compared in capitals; a rail written in small letters in the
        // device data never matches.
        {"vccl", "11"},
        {"VCCPT", "0"},
        {"vccpt", "0"},
        // A rail of two groups takes the later group's value.
        {"VCCP", "33"},
        {"VCCH", "33"},
        // Group 2 has no power module of its own (the intermediate supply
        // takes none): its rails report no regulator, not group 1's.
        {"VCCIO", "0"},
        // A rail of no group.
        {"VCCX", "0"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.supply);
        // The result starts as 5, so an expected 0 was really written by the rule.
        EXPECT_EQ(run(*rule, entry.supply), entry.expected);
    }
}

TEST_F(WavenholtRailReports, RegulatorGroupChoices)
{
    power_every_rail();
    // One text starts with a number and the other has none, for the conversion checks further
    // down.
    add_module(1, "7 volts");
    add_module(2, "abc");
    const std::unique_ptr<TRANSLATION_CALL> rule = group_call();

    // A rail without current is -1 before anything of the row is read.
    set_rail("W1", "Shared");
    EXPECT_EQ(run(*rule, "VCCQ"), "-1");
    std::map<std::string, std::string> without_category = group_parameters();
    // Emptied instead of erased, so there are still ten parameters. VCCQ then gives -1 while VCCL
    // fails on the empty category, which shows that the current is checked first.
    without_category["report_category"] = "";
    EXPECT_EQ(run(*call({"REGULATOR_GROUPS"}, without_category, {"REGULATOR_GROUPS", "SPARE_GROUPS"}), "VCCQ"), "-1");
    EXPECT_EQ(run(*call({"REGULATOR_GROUPS"}, without_category, {"REGULATOR_GROUPS", "SPARE_GROUPS"}), "VCCL"),
              "!!report_category.empty()");

    // Not applicable, custom.
    set_rail("W1", "N/A");
    EXPECT_EQ(run(*rule, "VCCL"), "-1");
    set_rail("W1", "Custom");
    // For Custom a result of -1 becomes 0, whereas another number, here 4, is kept: a custom rail
    // does not stay marked as not applicable.
    EXPECT_EQ(run(*rule, "VCCL", FIELD_DATA_TYPE::INT, "-1"), "0");
    EXPECT_EQ(run(*rule, "VCCL", FIELD_DATA_TYPE::INT, "4"), "4");

    // The leading number of the regulator's text, 0 without one.
    set_rail("W1", "Shared");
    // VCCL is in group 1, whose "7 volts" gives 7; VCCIO is in group 2, whose "abc" gives 0.
    EXPECT_EQ(run(*rule, "VCCL"), "7");
    EXPECT_EQ(run(*rule, "VCCIO"), "0");

    // The second path when the first yields no group; neither fails.
    set_rail("W2", "Shared");
    // Under SPARE_GROUPS of W2, VCCL is in group 1 and VCCH in group 2, hence 7 and 0 from the
    // same two modules.
    EXPECT_EQ(run(*rule, "VCCL"), "7");
    EXPECT_EQ(run(*rule, "VCCH"), "0");
    set_rail("W3", "Shared");
    EXPECT_EQ(run(*rule, "VCCL"), "!groups.size() != 0");

    // The power-module rows must be among the required configurations.
    set_rail("W1", "Shared");
    EXPECT_EQ(run(*rule, "VCCL", FIELD_DATA_TYPE::INT, "5", false),
              "!dovriant_config_vector_iter != required_config_hash->end()");
}

TEST(WavenholtOffchipPower, SumOfSuppliesLessTheReturnSupply)
{
    TABLE_PE_MANAGER manager;
    // The fourth number is the one that enters the sum; the key is category, type and supply.
    manager.offchip_powers[std::make_tuple("io", "wv_io_lane", "VCCIO")] = {0, 0, 0, 2.0};
    manager.offchip_powers[std::make_tuple("io", "wv_io_lane", "VCCPT")] = {0, 0, 0, 0.5};
    manager.offchip_powers[std::make_tuple("emif", "wv_io_lane", "VCCIO")] = {0, 0, 0, 1.0};
    manager.offchip_powers[std::make_tuple("io", "wv_io_lane", "VCCN")] = {0, 0, 0, 1.75};
    manager.offchip_powers[std::make_tuple("io", "wv_io_lane", "VCCBIG")] = {0, 0, 0, 9.0};
    const auto power = [&](const std::vector<std::string>& parameters) {
        TRANSLATION_CALL call(s_wv + "calculate_io_offchip_power_for_config_types_wv", parameters);
        TRANSLATION_CONTEXT context;
        context.pe_manager = &manager;
        return call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double();
    };
    // Added are 2.0 and 1.0 for VCCIO (io and emif) and 0.5 for VCCPT; the return supply VCCN
    // takes off 1.75, which leaves 1.75.
    EXPECT_DOUBLE_EQ(power({"io,emif", "wv_io_lane", "VCCIO,VCCPT", "VCCN"}), 1.75);
    // The categories arrive sorted, emif before io, whatever their order in the parameter. There
    // is one query per supply, ending in 1 for the summed supplies and 0 for the return supply.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"io_offchip_power(emif,io|wv_io_lane|VCCIO,1)",
                                                       "io_offchip_power(emif,io|wv_io_lane|VCCPT,1)",
                                                       "io_offchip_power(emif,io|wv_io_lane|VCCN,0)"}));
    // A negative sum is 0 unless negative off-chip power is shown.
    EXPECT_DOUBLE_EQ(power({"io", "wv_io_lane", "VCCIO", "VCCBIG"}), 0.0);
    {
        // The setting lasts as long as this block: the same call gives 2 - 9 = -7 inside and 0
        // again after it.
        SCOPED_INI_SETTINGS settings;
        INI_SETTINGS::get().add_setting(INI_SETTINGS::s_show_negative_offchip_power, "on");
        EXPECT_DOUBLE_EQ(power({"io", "wv_io_lane", "VCCIO", "VCCBIG"}), -7.0);
    }
    EXPECT_DOUBLE_EQ(power({"io", "wv_io_lane", "VCCIO", "VCCBIG"}), 0.0);

    expect_failure(
        [&] {
            power({"io", "wv_io_lane", "VCCIO"});
        },
        "(translation_parameters.size() == EXPECTED_PARAMETERS)");
    expect_failure([&] { power({"io", "no_such_type", "VCCIO", "VCCN"}); }, "UTN enum does not exist for no_such_type");
    // Built outside the power lambda, which always sets a manager.
    TRANSLATION_CALL call(s_wv + "calculate_io_offchip_power_for_config_types_wv", {"io", "wv_io_lane", "A", "B"});
    expect_failure([&] { call.run(TRANSLATION_CONTEXT(), FIELD_DATA_TYPE::DOUBLE); }, "pe_manager != nullptr");
}

TEST(WavenholtChannelPower, AveragePowerPerChannel)
{
    TABLE_PE_MANAGER manager;
    // With both hssi and pma, type xcvr draws 3 + 1 = 4; type other adds 100 to hssi alone.
    manager.dynamic_powers[std::make_pair("hssi", "xcvr")] = 3.0;
    manager.dynamic_powers[std::make_pair("pma", "xcvr")] = 1.0;
    manager.dynamic_powers[std::make_pair("hssi", "other")] = 100.0;
    // These rows sum to 4 channels; a row with 0 is accepted. The ycvr rows sum to 8 and mix
    // unsigned and int fields, which both count.
    manager.add_rows("xcvr", {{int_field("xcvr", "channels", 4)}, {int_field("xcvr", "channels", 0)}});
    manager.add_rows("ycvr", {{unsigned_field("xcvr", "channels", 4)}, {int_field("xcvr", "channels", 4)}});
    // With no channels at all the average is 0 instead of a division by zero.
    manager.no_rows("empty");
    manager.add_rows("bad", {{double_field("xcvr", "channels", "4")}});
    manager.add_rows("negative", {{int_field("xcvr", "channels", -1)}});
    // The parameters are a list of types closed by a separator entry, then configuration, category
    // and field of the channel count, then optionally the word "category" and the category to
    // filter by. A list without its separator swallows the rest and runs off the end.
    const auto outcome = [&](const std::vector<std::string>& parameters) -> std::string {
        TRANSLATION_CALL call(s_wv + "xcvr_avg_per_channel_power", parameters);
        TRANSLATION_CONTEXT context;
        context.pe_manager = &manager;
        try
        {
            return std::to_string(call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double());
        }
        catch (const ZAN_EXCEPTION& e)
        {
            return "!" + e.get_message();
        }
    };
    // Unfiltered, 4 over 4 channels is 1 and over 8 is 0.5. With hssi alone it is 3 / 4 = 0.75,
    // and with type other included (3 + 100) / 4 = 25.75.
    const struct
    {
        std::vector<std::string> parameters;
        std::string expected;
    } cases[] = {
        {{"xcvr", "", "xcvr", "xcvr", "channels"}, "1.000000"},
        {{"xcvr", "", "ycvr", "xcvr", "channels"}, "0.500000"},
        {{"xcvr", "", "xcvr", "xcvr", "channels", "category", "hssi"}, "0.750000"},
        {{"xcvr", "", "xcvr", "xcvr", "channels", "category", "hssi", "ignored"}, "0.750000"},
        {{"xcvr", "other", "", "xcvr", "xcvr", "channels", "category", "hssi"}, "25.750000"},
        {{"xcvr", "", "empty", "xcvr", "channels"}, "0.000000"},
        {{"xcvr", "", "bad", "xcvr", "channels"}, "!Field xcvr:channels has unexpected data type."},
        {{"xcvr", "", "negative", "xcvr", "channels"}, "!channel_count_int >= 0"},
        {{"xcvr", "", "xcvr", "xcvr", "channels", "Category", "hssi"}, "!Unsupported filter type: Category"},
        {{"xcvr", "", "xcvr", "xcvr", "channels", "category"}, "!params_iter != params_end"},
        {{"", "xcvr", "xcvr", "xcvr", "channels"}, "!!config_types.empty()"},
        {{"xcvr", "ycvr", "xcvr", "xcvr", "channels"}, "!params_iter != params_end"},
        {{"xcvr", "", "xcvr", "xcvr"}, "!(translation_parameters.size() >= MIN_EXPECTED_PARAMETERS)"},
        {{"xcvr", "ycvr", "", "xcvr", "xcvr"}, "!params_iter != params_end"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.parameters.size());
        EXPECT_EQ(outcome(entry.parameters), entry.expected);
    }
}
