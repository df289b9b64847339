/*
 * Tests the Kazrin translation rules in three layers: the registry of names, the shared
 * conventions for messages, parameters and stored numbers, and the rules for rail currents and
 * power themselves. The rules are run by registry name against a recording manager, which answers
 * from tables keyed by the text of the query and keeps a list of the queries made. A test can thus
 * check the number a rule stores, the exact question it asked, and that a refused call asked
 * nothing. Results often start with a recognisable value, so that a rule that left its result
 * alone can be told from one that wrote to it.
 */
#include "kazrin/translation_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "ini_settings.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace TRANSLATION_FUNCTIONS_KZ;

namespace
{
// One row per rule. A rule added to the registry needs a row here and a higher total in the
// registry test, plus a higher alias total if the other architecture shares it.
struct REGISTERED_NAME
{
    const char* name;
    bool also_wavenholt;
};

// The Kazrin translation rules by registry name, and whether the Wavenholt
// architecture names the same function too.
const REGISTERED_NAME s_kazrin_names[] = {
    {"adc_utilization", false},
    {"annotate_fec", false},
    {"calculate_io_offchip_power_for_config_types_kz", false},
    {"calculate_per_rail_currents_after_vid_for_config_types", true},
    {"dsp_block_attribute_from_mode", false},
    {"dsp_routing_tr", false},
    {"ehip_map_values_based_on_fec", true},
    {"get_aibio_clk_toggle_rate_vl3", false},
    {"get_cgb_master_hs_clk_properties", false},
    {"get_compact_thermal_model_name", false},
    {"get_global_heat_source_for_ehip_core", false},
    {"get_global_heat_source_for_global_xcvr_pe", false},
    {"get_global_heat_source_for_hssi_vl_aux", false},
    {"get_global_heat_source_for_ptp_aib", false},
    {"get_global_heat_source_for_velot", true},
    {"get_hbmc_channel_attributes", true},
    {"get_kz_hip_specific_data", false},
    {"get_local_heat_source_for_ehip_core", false},
    {"get_local_heat_source_for_ptp_aib", false},
    {"get_local_heat_source_for_velot", false},
    {"get_local_heat_source_for_velot3_aib", false},
    {"get_pld_clk_toggle_rate_vl3", false},
    {"get_power_for_global_heat_source", false},
    {"get_powermode_aibvl3_datapath_rxtx", false},
    {"get_thermal_parameter_at_level", false},
    {"get_thermal_parameter_double", false},
    {"get_vccn_voltage_for_io_configuration_kz", false},
    {"io_resource_utilization_kz", false},
    {"kz_dsp_set_dsp_fpaddireg_ctrl", false},
    {"kz_dsp_set_dsp_fppreg_ctrl", false},
    {"kz_dsp_set_dsp_oreg_ctrl", false},
    {"kz_dsp_set_dsp_preg_ctrl", false},
    {"kz_dsp_set_inreg_ctrl", false},
    {"kz_dsp_toggle_rate_for_ports", false},
    {"kz_get_io_cell_name", false},
    {"kz_get_serdes_mode", false},
    {"kz_io_calculate_number_of_input_pins", false},
    {"kz_io_calculate_number_of_output_pins", false},
    {"kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate", false},
    {"kz_io_emif_and_serdes_block__phyclk_toggle_rate", false},
    {"kz_io_emif_only_block__phyclk_toggle_rate", false},
    {"kz_m20k_byte_enable_sp", false},
    {"kz_m20k_clkben_sp", false},
    {"kz_m20k_clock_tr", false},
    {"kz_m20k_clockb_tr", false},
    {"kz_m20k_get_physical_width", false},
    {"kz_m20k_port_sp", false},
    {"kz_m20k_routing_tr", false},
    {"kz_serdes__fclk_toggle_rate", false},
    {"kz_xcvr_aibio_clock_toggle_rate_from_datarate_mbps", false},
    {"kz_xcvr_determine_post_tap_setting", false},
    {"kz_xcvr_pcs_clock_toggle_rate_from_datarate_mbps", false},
    {"kz_xcvr_pm_vl2_cdr_attributes", false},
    {"kz_xcvr_pm_vl2_cgb_powermode_ac_cgb", false},
    {"kz_xcvr_pm_vl2_cmu_fpll_core_powermode_ac_fpll_lcnt", false},
    {"kz_xcvr_pm_vl2_dfe_powermode_ac_dfe", false},
    {"kz_xcvr_pm_vl2_pll_lc_16g_powermode_ac_lc", false},
    {"kz_xcvr_pm_vl2_rx_powermode_ac_ctle", false},
    {"kz_xcvr_pm_vl2_ser_powermode_ac_ser", false},
    {"kz_xcvr_vccert_powermode_ac", false},
    {"main_get_total_power_after_vid_savings", true},
    {"main_get_total_power_before_vid_savings", true},
    {"main_get_statistical_leakage_savings", true},
    {"main_get_total_vid_power_savings", true},
    {"main_vid_savings_taken", false},
    {"main_vccl_voltage_in_use", false},
    {"report_per_rail_currents_for_config_types", true},
    {"set_ehip_powermode_ac_mac", false},
    {"set_ehip_powermode_ac_misc", false},
    {"set_ehip_powermode_ac_pcs", false},
    {"set_ehip_powermode_ac_pld", false},
    {"set_ehip_toggle_rate", false},
    {"set_ptp_aib_toggle_rate", false},
    {"set_ptp_maib_toggle_rate", false},
    {"set_to_drx_die_sampling_frequency", false},
    {"set_value_for_drx_maib", false},
    {"sipss_set_esramsp_attribute", false},
    {"sipss_set_hbm_vendor_attribute", true},
    {"sipss_set_idle_nonezero_attribute", true},
    {"sipss_set_number_of_pattern_attributes", true},
    {"umt_annotate_with_pld_clk_freq", false},
    {"vt3xcvr_annotate_bti_pes", false},
    {"vt3xcvr_annotate_master_slave_pes", false},
    {"vt3xcvr_powermode_ac_serdes_txrx_enc_par_freq_hz", true},
    {"vt3xcvr_powermode_ac_serdes_txrx_ui_freq_hz", false},
    {"xcvr_datarate_div_datawidth", true},
    {"xcvr_determine_tx_rx_duplex", true},
    {"xcvr_utilization_kz", false},
};

const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";
const std::string s_wv = "TRANSLATION_FUNCTIONS_WV::";

// Creates a value of the given type that already holds a parsed text. The rules take plain
// pointers to such values, so the caller has to keep the returned owner alive for as long as the
// rule runs.
std::unique_ptr<FIELD_VALUE> value_of(FIELD_DATA_TYPE type, const std::string& text)
{
    std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
    value->set_value_from_string(text, true);
    return value;
}
} // namespace

// Checks the table and the registry against each other. The lookups show that every listed name is
// registered, and the count by prefix shows that nothing is registered beyond the list.
TEST(KazrinTranslationRegistry, NamesAndWavenholtAliases)
{
    std::size_t kazrin = 0;
    std::size_t aliases = 0;
    for (const REGISTERED_NAME& entry : s_kazrin_names)
    {
        SCOPED_TRACE(entry.name);
        const TRANSLATION_FUNCTION function = get_translation_function(s_kz + entry.name);
        // Stops the test at the first missing name, since a null function would make the alias
        // comparison below meaningless.
        ASSERT_NE(function, nullptr);
        ++kazrin;
        if (entry.also_wavenholt)
        {
            EXPECT_EQ(get_translation_function(s_wv + entry.name), function);
            ++aliases;
        }
        else
        {
            // The map is asked directly because absence is the expected answer here. A rule that
            // newly gains the other prefix fails at this point until its row is set to true.
            EXPECT_EQ(translation_functions.count(s_wv + entry.name), 0u);
        }
    }
    std::size_t registered_kazrin = 0;
    for (const auto& entry : translation_functions)
        registered_kazrin += entry.first.rfind(s_kz, 0) == 0 ? 1 : 0;
    // The table total and the registry total are compared with the same number. If only one of
    // them moves, either the table or the registry has an entry that the other lacks.
    EXPECT_EQ(kazrin, 88u);
    EXPECT_EQ(registered_kazrin, 88u);
    EXPECT_EQ(aliases, 15u);
}

TEST(KazrinTranslationConventions, CountMessages)
{
    const std::vector<std::pair<COUNT_FORM, std::string>> cases = {
        {COUNT_FORM::A, "ERROR: Function expects 9 parameters."},
        {COUNT_FORM::B, "ERROR: Function expects 9 parameters"},
        {COUNT_FORM::C, "ERROR: Function expects 9 unnamed parameters."},
        {COUNT_FORM::D, "ERROR: Function expects at least 9 parameters"},
        {COUNT_FORM::E, "ERROR: Function expects 9 or more parameters."},
        {COUNT_FORM::F, "ERROR: Function expects exactly 9 parameters."},
        {COUNT_FORM::G, "ERROR: Function expects exactly 9 un-named parameters"},
        {COUNT_FORM::H, "Function expects 9 device data path parameters."},
        {COUNT_FORM::I, "Function expects 9 translation parameters."},
        {COUNT_FORM::J, "ERROR: Function expects exactly 9 DEV_DB_PATH"},
        {COUNT_FORM::K, "ERROR: Function expects 9."},
        {COUNT_FORM::L, "ERROR: Function expects at least 9 parameters."},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(count_message(entry.first, 9), entry.second);
    EXPECT_EQ(count_message(COUNT_FORM::A, 12), "ERROR: Function expects 12 parameters.");
}

TEST(KazrinTranslationConventions, NamedParametersAndNumbersByResultKind)
{
    std::unique_ptr<FIELD_VALUE> width = value_of(FIELD_DATA_TYPE::INT, "32");
    NAMED_RULE_PARAMETERS named = {{"width", width.get()}};
    // Comparing addresses shows that the lookup returns the caller's own object and not a copy.
    EXPECT_EQ(&named_parameter(named, "width"), width.get());
    // Names are matched with case, so "Width" does not find "width", and a missing name is a
    // failure and not a default.
    expect_failure([&] { named_parameter(named, "Width"); }, "iter != container.end()");

    std::unique_ptr<FIELD_VALUE> long64 = FIELD_VALUE::create(FIELD_DATA_TYPE::LONG64);
    // A whole-number result is rounded to the nearest value with halves going up: 2.5 gives 3 and
    // 2.49 gives 2. Cutting off the fraction would give 2 both times, and rounding halves to even
    // would also turn 2.5 into 2.
    store_number(*long64, 2.5);
    EXPECT_EQ(long64->get_value_long64(), 3);
    store_number(*long64, 2.49);
    EXPECT_EQ(long64->get_value_long64(), 2);
    std::unique_ptr<FIELD_VALUE> real = FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);
    // A double keeps its fraction, so rounding depends on the type of the result and not on the
    // number.
    store_number(*real, 2.5);
    EXPECT_DOUBLE_EQ(real->get_value_double(), 2.5);
    std::unique_ptr<FIELD_VALUE> text = value_of(FIELD_DATA_TYPE::STRING, "before");
    // A text result cannot take a number. The call fails before it touches the value, which
    // therefore still reads "before".
    EXPECT_NE(failure_message([&] { store_number(*text, 2.5); }), "");
    EXPECT_EQ(text->get_value_string(), "before");
}

// One rule may hand its work to another by name. The index says where the called rule's parameters
// begin, and the supply, the voltage and the manager go along unchanged.
TEST(KazrinTranslationConventions, DelegationPassesTheRestAndTheContext)
{
    RECORDING_PE_MANAGER manager;
    // The four figures are leakage, standby, dynamic and total, in that order. They are all
    // different, so the stored number shows which one was picked.
    manager.rail_answers["per_rail_currents_after_vid(io|VCCL,800)"] = {1.0, 2.0, 3.0, 6.0};
    std::unique_ptr<FIELD_VALUE> skipped = value_of(FIELD_DATA_TYPE::STRING, "skipped");
    std::unique_ptr<FIELD_VALUE> mode = value_of(FIELD_DATA_TYPE::STRING, "dynamic");
    std::unique_ptr<FIELD_VALUE> type = value_of(FIELD_DATA_TYPE::STRING, "io");
    RULE_PARAMETER_LIST parameters = {skipped.get(), mode.get(), type.get()};
    MDEV_DATA_PATH_LIST paths;
    NAMED_RULE_PARAMETERS named;
    const std::string supply = "VCCL";
    const unsigned voltage = 800;
    std::unique_ptr<FIELD_VALUE> result = value_of(FIELD_DATA_TYPE::DOUBLE, "9");
    const auto delegate = [&](const std::string& name, std::size_t first) {
        delegate_to_rule(name, parameters, first, paths, named, nullptr, &manager, nullptr, nullptr, nullptr, nullptr,
                         nullptr, -1, nullptr, &supply, &voltage, nullptr, *result);
    };
    // Starting at index 1 drops "skipped" and leaves "dynamic" as the mode and "io" as the type
    // filter. The query text then contains "io", and the third figure, 3.0, is stored.
    delegate(s_kz + "calculate_per_rail_currents_after_vid_for_config_types", 1);
    EXPECT_DOUBLE_EQ(result->get_value_double(), 3.0);
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"per_rail_currents_after_vid(io|VCCL,800)"}));

    // A failing check of the called rule leaves the result as it was.
    result->set_value_double(9.0);
    // From index 0 the called rule takes "skipped" for the mode and refuses it. From index 3, the
    // length of the list, nothing is left to pass on and the rule misses its first parameter.
    expect_failure([&] { delegate(s_kz + "report_per_rail_currents_for_config_types", 0); }, "Unexpected power type");
    EXPECT_DOUBLE_EQ(result->get_value_double(), 9.0);
    expect_failure([&] { delegate(s_kz + "report_per_rail_currents_for_config_types", 3); },
                   "ERROR: Function expects 1 or more parameters.");
    EXPECT_DOUBLE_EQ(result->get_value_double(), 9.0);
    EXPECT_NE(failure_message([&] { delegate("TRANSLATION_FUNCTIONS_KZ::no_such_rule", 1); }), "");
}

namespace
{
// The group data covers the cases that the tests need: VCCP is listed under groups 1 and 3, vccpt
// is written in lower case, and the second device has no groups at all.
const char* const s_group_devices = R"(<ROOT><ZAN_DATA><FAMILIES><KAZRIN VALUE="Talvex 10" DATA_TYPE="string"><DEVICES>
<DEVICE VALUE="T10GROUPS" DATA_TYPE="string"><REGULATOR_GROUPS>
  <GROUP VALUE="1" DATA_TYPE="int"><RAILS><RAIL VALUE="VCCL" DATA_TYPE="string"/><RAIL VALUE="VCCP" DATA_TYPE="string"/></RAILS></GROUP>
  <GROUP VALUE="2" DATA_TYPE="int"><RAILS><RAIL VALUE="VCCIO" DATA_TYPE="string"/><RAIL VALUE="vccpt" DATA_TYPE="string"/></RAILS></GROUP>
  <GROUP VALUE="3" DATA_TYPE="int"><RAILS><RAIL VALUE="VCCP" DATA_TYPE="string"/><RAIL VALUE="VCCH" DATA_TYPE="string"/></RAILS></GROUP>
</REGULATOR_GROUPS></DEVICE>
<DEVICE VALUE="T10NOGROUPS" DATA_TYPE="string"/>
</DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>)";

const std::string s_regulators = "regulators";

// The regulator-group parameters of the after-VID rule; the report rule
// adds the exclusion field and its excluding value.
std::vector<std::string> group_parameters(bool report)
{
    // The order is fixed: mode, rail category, regulator field, its two special values, the name
    // of the regulator rows, their category, group field and identifier field. That makes 9
    // parameters for the after-VID rule and 11 for the report.
    std::vector<std::string> parameters = {"Regulator_Groups", "rail", "regulator", "Custom", "N/A",
                                           s_regulators,       "dvr",  "pcg_id",    "reg_id"};
    if (report)
    {
        parameters.push_back("intermediate");
        parameters.push_back("Yes");
    }
    return parameters;
}

std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> group_path()
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    path->add_section_by_value("ROOT", "ZAN_DATA");
    path->add_section_by_value("FAMILIES", "Talvex 10");
    // The device is taken from the row and not fixed in the path. Setting another device on the
    // rail row is therefore enough to lead the same path to other groups.
    path->add_section_by_field("DEVICES", device_field());
    path->add_section_by_value("REGULATOR_GROUPS", "GROUP");
    return path;
}
} // namespace

// A rail row of a design whose device lists three regulator groups, the
// regulator rows, and a manager that answers the rail queries.
class KazrinRailCurrents : public ::testing::Test
{
protected:
    KazrinRailCurrents()
    {
        add_field(m_rail, device_field(), FIELD_DATA_TYPE::STRING, "T10GROUPS");
        // "Shared" is neither of the two special values passed as parameters, so the rules go on
        // to look for a regulator group.
        add_field(m_rail, FIELD_TYPE_ID("rail", "regulator"), FIELD_DATA_TYPE::STRING, "Shared");
    }

    ZAN_CONFIGURATION& add_regulator(int group, const std::string& identifier, const std::string& intermediate = "No")
    {
        // Each row is allocated on its own, so the reference returned here stays valid when the
        // vector grows.
        m_rows.push_back(std::make_unique<ZAN_CONFIGURATION>());
        ZAN_CONFIGURATION& row = *m_rows.back();
        add_field(row, FIELD_TYPE_ID("dvr", "pcg_id"), FIELD_DATA_TYPE::INT, std::to_string(group));
        add_field(row, FIELD_TYPE_ID("dvr", "reg_id"), FIELD_DATA_TYPE::STRING, identifier);
        add_field(row, FIELD_TYPE_ID("dvr", "intermediate"), FIELD_DATA_TYPE::STRING, intermediate);
        return row;
    }

    // Runs the rule for the rail at the voltage on a result that starts with
    // the text; the rail's total current answers every query.
    std::unique_ptr<FIELD_VALUE> run(const std::string& rule,
                                     const std::vector<std::string>& parameters,
                                     const std::string& supply,
                                     unsigned voltage_mv = 800,
                                     const std::string& present = "5",
                                     FIELD_DATA_TYPE type = FIELD_DATA_TYPE::INT,
                                     bool with_path = true)
    {
        REQUIRED_CONFIGURATIONS required;
        if (m_with_rows)
            for (const auto& row : m_rows)
                required[s_regulators].push_back(row.get());
        // Creates the entry even if no row was added. A design with an empty list of regulators
        // and one without the entry are different cases, and the rules treat the missing entry
        // differently.
        if (m_with_rows)
            required[s_regulators];
        TRANSLATION_CALL call(s_kz + rule, parameters);
        if (with_path)
            call.path(group_path());
        TRANSLATION_CONTEXT context;
        context.configuration = &m_rail;
        context.pe_manager = &m_manager;
        // The context keeps pointers to the supply and the voltage, both of which live until the
        // rule has returned.
        context.supply_name = &supply;
        context.supply_voltage_mv = &voltage_mv;
        context.required_configurations = &required;
        std::unique_ptr<FIELD_VALUE> result = value_of(type, present);
        call.run(context, *result);
        return result;
    }

    // The starting value of 5 serves as a marker: it comes back only if the rule did not write to
    // its result.
    int group_of(const std::string& supply, bool report = false, const std::string& present = "5")
    {
        const std::string rule = report ? "report_per_rail_currents_for_config_types"
                                        : "calculate_per_rail_currents_after_vid_for_config_types";
        return run(rule, group_parameters(report), supply, 800, present)->get_value_int();
    }

    // Answers both kinds of query, with only the total set, since the group rules ask whether the
    // rail carries any current. Supplies tried in lower case are listed in both spellings, so a
    // result never hinges on which spelling is used for the query.
    void answer_every_rail(double total)
    {
        for (const char* rail : {"VCCL", "vccl", "VCCP", "VCCIO", "vccpt", "VCCPT", "VCCH", "VCCBAT"})
        {
            m_manager.rail_answers["per_rail_currents_after_vid(|" + std::string(rail) + ",800)"] = {0, 0, 0, total};
            m_manager.rail_answers["per_rail_currents(|" + std::string(rail) + ",800)"] = {0, 0, 0, total};
        }
    }

    // Declared first, so it is built before the rows and the manager and destroyed after them.
    FIELD_TYPE_WORLD m_world{s_group_devices};
    RECORDING_PE_MANAGER m_manager;
    ZAN_CONFIGURATION m_rail;
    std::vector<std::unique_ptr<ZAN_CONFIGURATION>> m_rows;
    bool m_with_rows = true;
};

// The two rules get different answers for the same supply, so a rule that asked for the wrong kind
// of current would store a wrong number. Modes are accepted in any letter case.
TEST_F(KazrinRailCurrents, FiguresByModeAndTypeFilter)
{
    // The parameters name "logic" before "io", yet the query has them the other way round: the
    // type filter is sorted before the manager is asked. Without types the part before the bar
    // stays blank.
    m_manager.rail_answers["per_rail_currents_after_vid(io,logic|VCCL,800)"] = {0.5, 0.25, 1.5, 2.25};
    m_manager.rail_answers["per_rail_currents(|VCCL,800)"] = {0.75, 0.5, 2.5, 3.75};
    const std::string after = "calculate_per_rail_currents_after_vid_for_config_types";
    const std::string report = "report_per_rail_currents_for_config_types";
    // The power mode multiplies the total by the voltage in volts: 2.25 at 800 mV gives 1.8, and
    // 3.75 gives 3.0.
    const struct
    {
        std::string rule;
        std::vector<std::string> parameters;
        double expected;
    } cases[] = {
        {after, {"leakage", "logic", "io"}, 0.5},
        {after, {"STANDBY", "logic", "io"}, 0.25},
        {after, {"Dynamic", "logic", "io"}, 1.5},
        {after, {"Total", "logic", "io"}, 2.25},
        {report, {"LEAKAGE"}, 0.75},
        {report, {"standby"}, 0.5},
        {report, {"DYNAMIC"}, 2.5},
        {report, {"total"}, 3.75},
        // The rail's power: the total current at the row's 0.8 V.
        {after, {"power", "logic", "io"}, 1.8},
        {report, {"POWER"}, 3.0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.parameters.front());
        EXPECT_DOUBLE_EQ(
            run(entry.rule, entry.parameters, "VCCL", 800, "9", FIELD_DATA_TYPE::DOUBLE)->get_value_double(),
            entry.expected);
    }

    // An unknown mode leaves the after-VID result alone; the report fails.
    EXPECT_DOUBLE_EQ(run(after, {"peak", "logic"}, "VCCL", 800, "9", FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 9.0);
    expect_failure([&] { run(report, {"peak"}, "VCCL", 800, "9", FIELD_DATA_TYPE::DOUBLE); }, "Unexpected power type");

    // At 0 mV the manager is not asked: 0 for the figures, -1 for the group.
    m_manager.calls.clear();
    EXPECT_DOUBLE_EQ(run(after, {"TOTAL"}, "VCCL", 0, "9", FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 0.0);
    EXPECT_EQ(run(after, group_parameters(false), "VCCL", 0)->get_value_int(), -1);
    EXPECT_EQ(run(report, group_parameters(true), "VCCL", 0)->get_value_int(), -1);
    EXPECT_TRUE(m_manager.calls.empty());
}

// A refused call must neither ask the manager nor change the result. Both are checked, as a rule
// that wrote first and checked later would leave a half-made value behind.
TEST_F(KazrinRailCurrents, ChecksComeFirstAndKeepTheResult)
{
    const std::string after = "calculate_per_rail_currents_after_vid_for_config_types";
    const std::string report = "report_per_rail_currents_for_config_types";
    // One parameter fewer than each rule needs in group mode, 8 against 9 and 10 against 11. The
    // first text still selects that mode, so the messages name the full lengths.
    std::vector<std::string> eight = group_parameters(false);
    eight.pop_back();
    std::vector<std::string> ten = group_parameters(true);
    ten.pop_back();
    expect_failure([&] { run(after, {}, "VCCL"); }, "ERROR: Function expects 1 or more parameters.");
    expect_failure([&] { run(after, eight, "VCCL"); }, "ERROR: Function expects 9 parameters.");
    expect_failure([&] { run(report, ten, "VCCL"); }, "ERROR: Function expects 11 parameters.");
    expect_failure([&] { run(after, group_parameters(false), "VCCL", 800, "5", FIELD_DATA_TYPE::INT, false); },
                   "Function expects 1 device data path parameters.");
    expect_failure([&] { run(after, {"TOTAL"}, ""); }, "(supply_name != nullptr) && !supply_name->empty()");
    // Covers all the refused calls above at once, since nothing clears the list between them.
    EXPECT_TRUE(m_manager.calls.empty());

    TRANSLATION_CALL call(s_kz + after, {"TOTAL"});
    std::unique_ptr<FIELD_VALUE> result = value_of(FIELD_DATA_TYPE::DOUBLE, "4");
    // The context is entirely empty, so supply and voltage are missing too. The manager is named
    // because it is checked first.
    expect_failure([&] { call.run(TRANSLATION_CONTEXT(), *result); }, "pe_manager != nullptr");
    const std::string supply = "VCCL";
    TRANSLATION_CONTEXT without_voltage;
    without_voltage.pe_manager = &m_manager;
    without_voltage.supply_name = &supply;
    // With the manager and the supply in place, the missing voltage is the next thing to be
    // refused. The result still holds its 4 after both failures.
    expect_failure([&] { call.run(without_voltage, *result); }, "supply_voltage_mv != nullptr");
    EXPECT_DOUBLE_EQ(result->get_value_double(), 4.0);
}

// The rule walks the device's groups in order, and whenever a group lists the rail it takes the
// identifier of the first regulator row for that group. The steps share one rail row, so a changed
// field is set back before the next step that depends on it.
TEST_F(KazrinRailCurrents, RegulatorGroupsAfterVid)
{
    answer_every_rail(1.5);
    add_regulator(1, "7");
    add_regulator(3, "12");
    // A second row for group 3. It is never the answer, because the first row of a group wins.
    add_regulator(3, "99");
    const struct
    {
        std::string supply;
        int expected;
    } cases[] = {
        {"VCCL", 7},   // group 1
        {"vccl", 7},   // the supply name is upper-cased
        {"VCCIO", 7},  // no row for group 2: the identifier of group 1 stays
        {"VCCP", 12},  // under groups 1 and 3: the later group wins, first row of group 3
        {"VCCH", 12},  // group 3
        {"VCCPT", 0},  // the data writes it in lower case: never matches
        {"VCCBAT", 0}, // in no group
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.supply);
        EXPECT_EQ(group_of(entry.supply), entry.expected);
    }

    // The regulator field's two special values.
    m_rail.set_field_text(FIELD_TYPE_ID("rail", "regulator"), "N/A");
    // "N/A" gives -1, the same answer as a rail without current, although this rail does carry
    // 1.5.
    EXPECT_EQ(group_of("VCCL"), -1);
    m_rail.set_field_text(FIELD_TYPE_ID("rail", "regulator"), "Custom");
    // With "Custom" the result's present value matters: 3 is kept, while -1 is replaced by 0. The
    // rows are not consulted, or the answer would be 7.
    EXPECT_EQ(group_of("VCCL", false, "-1"), 0);
    EXPECT_EQ(group_of("VCCL", false, "3"), 3);
    m_rail.set_field_text(FIELD_TYPE_ID("rail", "regulator"), "Shared");

    // No current on the rail.
    answer_every_rail(0.0);
    // A total of zero gives -1 even though the rail is in group 1 and that group has a row.
    EXPECT_EQ(group_of("VCCL"), -1);
    answer_every_rail(1.5);

    // An identifier that is not a whole number is no group.
    m_rows[0]->set_field_text(FIELD_TYPE_ID("dvr", "reg_id"), "7b");
    EXPECT_EQ(group_of("VCCL"), 0);

    // A device without groups, and a design without regulator rows.
    m_rail.set_field_text(device_field(), "T10NOGROUPS");
    // Without groups in the device data the rule still writes a result, namely 0, and does not
    // leave the 5 in place.
    EXPECT_EQ(group_of("VCCL"), 0);
    m_rail.set_field_text(device_field(), "T10GROUPS");
    m_with_rows = false;
    // Without the entry for the regulator rows the after-VID rule returns early and the 5 remains,
    // while the report rule treats the same situation as a failure.
    EXPECT_EQ(group_of("VCCL"), 5);
    expect_failure([&] { group_of("VCCL", true); },
                   "required_config_hash->find(dovriant_config_name) != required_config_hash->end()");
}

// Group 0 means that a regulator has no fixed group. The report first notes the groups in use,
// leaving out intermediate supplies, and then gives such a regulator the smallest number that is
// left: 1 and 3 are taken, so 20 serves group 2.
TEST_F(KazrinRailCurrents, RegulatorGroupsOfTheReportAssignFreeGroups)
{
    answer_every_rail(1.5);
    add_regulator(1, "7");
    add_regulator(3, "12");
    add_regulator(2, "30", "Yes"); // an intermediate supply serves no group
    add_regulator(0, "20");        // takes the smallest free group, 2
    EXPECT_EQ(group_of("VCCL", true), 7);
    EXPECT_EQ(group_of("VCCIO", true), 20);
    EXPECT_EQ(group_of("VCCH", true), 12);
    // The after-VID rule has no exclusion field, so for the same rows it takes the intermediate
    // regulator of group 2 and answers 30 instead of 20.
    EXPECT_EQ(group_of("VCCIO", false), 30);
}

// The third parameter is a comma-separated list of supplies to add, the fourth names the one to
// subtract. The last part of each query tells them apart, 1 for an added supply and 0 for the
// subtracted one.
TEST(KazrinOffchipPower, SumsAddedSuppliesLessTheSubtractedOne)
{
    RECORDING_PE_MANAGER manager;
    manager.answers["io_offchip_power(io|io_buffer_out|VCCIO,1)"] = 0.125;
    manager.answers["io_offchip_power(io|io_buffer_out|VCCPT,1)"] = 0.075;
    manager.answers["io_offchip_power(io|io_buffer_out|VCCIO_TERM,0)"] = 0.5;
    TRANSLATION_CONTEXT context;
    context.pe_manager = &manager;
    const std::string rule = s_kz + "calculate_io_offchip_power_for_config_types_kz";

    TRANSLATION_CALL call(rule, {"io", "io_buffer_out", "VCCIO,VCCPT", "VCCIO_TERM"});
    // A copy of the shared settings, put back at the end so that the setting switched on below
    // does not reach other tests.
    const INI_SETTINGS saved = INI_SETTINGS::get();
    // 0.125 + 0.075 - 0.5 is -0.3, and a negative sum is stored as 0 unless the setting allows it.
    EXPECT_DOUBLE_EQ(call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 0.0);
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"io_offchip_power(io|io_buffer_out|VCCIO,1)",
                                                       "io_offchip_power(io|io_buffer_out|VCCPT,1)",
                                                       "io_offchip_power(io|io_buffer_out|VCCIO_TERM,0)"}));

    manager.answers["io_offchip_power(io|io_buffer_out|VCCIO_TERM,0)"] = 0.05;
    // With only 0.05 to subtract the sum stays positive and is stored as it is, 0.2 - 0.05 = 0.15.
    EXPECT_DOUBLE_EQ(call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 0.15);
    // Sets the larger answer again, because the last check needs the sum of -0.3.
    manager.answers["io_offchip_power(io|io_buffer_out|VCCIO_TERM,0)"] = 0.5;

    // An empty list is one empty name, not an empty list.
    TRANSLATION_CALL every(rule, {"", "io", "", "VCCIO_TERM"});
    manager.calls.clear();
    every.run(context, FIELD_DATA_TYPE::DOUBLE);
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"io_offchip_power(|io|,1)", "io_offchip_power(|io|VCCIO_TERM,0)"}));

    // One parameter too few and one too many. Both are refused, so the count has to be exactly 4,
    // and the manager is not asked in either case.
    for (const std::vector<std::string>& parameters :
         {std::vector<std::string>{"io", "", "VCCIO"}, std::vector<std::string>{"io", "", "VCCIO", "VCCPT", "x"}})
    {
        manager.calls.clear();
        TRANSLATION_CALL wrong(rule, parameters);
        expect_failure([&] { wrong.run(context, FIELD_DATA_TYPE::DOUBLE); }, "ERROR: Function expects 4.");
        EXPECT_TRUE(manager.calls.empty());
    }
    expect_failure([&] { call.run(TRANSLATION_CONTEXT(), FIELD_DATA_TYPE::DOUBLE); }, "pe_manager != nullptr");

    INI_SETTINGS::get().add_setting(INI_SETTINGS::s_show_negative_offchip_power, "on");
    // The same call and answers that gave 0 at the start now give -0.3, so the setting alone
    // decides whether the sum is cut off at zero.
    EXPECT_DOUBLE_EQ(call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), -0.3);
    INI_SETTINGS::get() = saved;
}

// The second rule is the difference of two figures from the manager, 12.5 - 1.75 = 10.75, while
// the first passes its figure on as it is. Both values can be held exactly in binary, so no
// rounding blurs the comparison.
TEST(KazrinTotalPower, BeforeAndAfterVoltageScalingSavings)
{
    RECORDING_PE_MANAGER manager;
    manager.answers["total_power_before_vid_savings()"] = 12.5;
    manager.answers["vid_power_savings()"] = 1.75;
    TRANSLATION_CONTEXT context;
    context.pe_manager = &manager;
    TRANSLATION_CALL before(s_kz + "main_get_total_power_before_vid_savings");
    TRANSLATION_CALL after(s_kz + "main_get_total_power_after_vid_savings");
    EXPECT_DOUBLE_EQ(before.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 12.5);
    EXPECT_DOUBLE_EQ(after.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 10.75);
    expect_failure([&] { before.run(TRANSLATION_CONTEXT(), FIELD_DATA_TYPE::DOUBLE); }, "pe_manager");
    expect_failure([&] { after.run(TRANSLATION_CONTEXT(), FIELD_DATA_TYPE::DOUBLE); }, "pe_manager != nullptr");
}
