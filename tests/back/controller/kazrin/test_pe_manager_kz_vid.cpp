// Voltage identification of the Kazrin manager: the VID rails of the part,
// the calculator's description of the part and its savings, the callback's
// contract and cross-check, and the VID range of new elements.

#include "kazrin/pe_manager_kz.h"

#include "current_dir.h"
#include "default_thermal_model.h"
#include "make_field_value.h"
#include "pe_test_trees.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "moravel_device_data.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"

#include "pwx_pe/pe.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Joins the parts into a self-closing element. Nothing is escaped, so a value must hold no quote,
// ampersand or angle bracket, or the XML no longer parses.
std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

// A rail with its voltages; is_vid -1 leaves IS_VID_RAIL out, a default of 0
// CONTINUOUS_VOLTAGE_DEFAULT.
std::string rail(const std::string& name, const std::vector<int>& voltages, int is_vid, int default_mv = 0)
{
    std::string text = "<RAIL VALUE=\"" + name + "\" DATA_TYPE=\"string\"><VOLTAGES>";
    for (const int voltage : voltages)
        text += node("VOLTAGE", std::to_string(voltage), "int");
    text += "</VOLTAGES>";
    // The flag has three states, because a missing IS_VID_RAIL is a different case from false:
    // rail("VCCP", {850}, -1) gives the rail whose lookup fails in the NO_FLAG test, while 0 gives
    // a rail that is simply not a VID rail.
    if (is_vid >= 0)
        text += node("IS_VID_RAIL", is_vid == 1 ? "true" : "false", "bool");
    // Leaving the node out is what makes "NO_DEFAULT" fail in configure_new_pe; 0 can stand for
    // "no default" because no rail here has 0 mV as a voltage.
    if (default_mv != 0)
        text += node("CONTINUOUS_VOLTAGE_DEFAULT", std::to_string(default_mv), "int");
    return text + "</RAIL>";
}

std::string temperature_grade(const std::string& name, const std::string& rails)
{
    // The power model and speed grade are the same in each grade; the savings test finds them
    // again as the calculator's attributes "Final" and "2", so a change here must be made there
    // too.
    return "<TEMPERATURE_GRADE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + node("POWER_MODEL", "Final") +
           node("MKTG_SPEED_GRADE", "2", "int") + "<RAILS>" + rails + "</RAILS></TEMPERATURE_GRADE>";
}

// Family "Fam", device "D", transceiver grade "X1", package "P" with the
// temperature grades:
// - "VID": VCCP (no VID), VCCL (VID, 820/900, default 850), VCCERT (VID);
// - "NO_FLAG": VCCL a VID rail, VCCP without IS_VID_RAIL;
// - "UNKNOWN": a VID rail that is no engine rail;
// - "WIDE" (900 with 800/950), "HIGH" (900 with 920/950): VCCL only;
// - "NO_DEFAULT": VCCL with two voltages and no default; "THREE": three.
std::string device_data()
{
    // The grades are siblings in one package, so a single database serves all the tests and a test
    // changes its rails by selecting another temp_grade, with no reload.
    const std::string grades =
        temperature_grade("VID",
                          rail("VCCP", {850}, 0) + rail("VCCL", {820, 900}, 1, 850) + rail("VCCERT", {1030}, 1)) +
        temperature_grade("NO_FLAG", rail("VCCL", {820, 900}, 1, 850) + rail("VCCP", {850}, -1)) +
        temperature_grade("UNKNOWN", rail("VCCL", {820, 900}, 1, 850) + rail("VCCQQ", {850}, 1)) +
        temperature_grade("WIDE", rail("VCCL", {800, 950}, 1, 900)) +
        temperature_grade("HIGH", rail("VCCL", {920, 950}, 1, 900)) +
        temperature_grade("NO_DEFAULT", rail("VCCL", {820, 900}, 1)) +
        temperature_grade("THREE", rail("VCCL", {800, 850, 900}, 1, 850));
    // The names on this path, "Fam", "D", "X1" and "P", must stay equal to the fields that
    // select() writes, since the manager finds the temperature grade through them.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\">"
           "<PACKAGES><PACKAGE VALUE=\"P\" DATA_TYPE=\"string\"><TEMPERATURE_GRADES>" +
           grades +
           "</TEMPERATURE_GRADES></PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>"
           "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

// The Kazrin manager with a main configuration that a test writes, whose
// power calculation, top-level leakage element and thermal state are
// doubles: each calculation is recorded with the overrides it was given,
// the total power at a voltage is what the test sets, and the nominal
// solution is valid on request (the solver, never run, reports 0 W).
class KZ_VID_TEST_MANAGER : public PE_MANAGER_KZ
{
public:
    // Only the temperature grade, the two switches and the power characteristic vary; the other
    // fields are fixed to match device_data(). It may be called again on the same manager to
    // change the selection.
    void select(const std::string& temp_grade,
                bool vid_enabled,
                bool auto_compute_tj = false,
                const std::string& power_char = "NOM")
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        const std::pair<const char*, std::string> fields[] = {
            {"family", "Fam"},          {"device", "D"},
            {"xcvr_grade", "X1"},       {"package", "P"},
            {"temp_grade", temp_grade}, {"hidden_base_device", "KZ4"},
            {"power_char", power_char}, {"auto_compute_tj", auto_compute_tj ? "YES" : "NO"}};
        for (const auto& field : fields)
            config->add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::STRING, field.second));
        config->add_field(FIELD_TYPE_ID("main", "vid_enabled"),
                          make_value(FIELD_DATA_TYPE::BOOL, vid_enabled ? "true" : "false"));
        // The old configuration is dropped before the new one goes in, so the list holds exactly
        // one. Fetch main_config() anew after each select() rather than keep a reference across
        // it.
        CONFIGURATION_LIST& list = m_configurations[get_thermal_calculations_config_type()];
        list.clear();
        list.push_back(std::move(config));
    }
    ZAN_CONFIGURATION& main_config() { return *get_main_configuration(); }

    // Recorded calls: "compute" with the overrides ("{}" or "{rail:mV,...}"
    // in rail order) and the bounds flag, "reset_top", "attributes".
    std::vector<std::string> m_calls;
    // Total power (W) by the voltage of the first override, 0 for none.
    std::map<int, double> m_power_at;
    // Opens the callback's comparison with the solver. It starts false, so tests that set totals
    // such as 12.5 W are not held against the solver's 0 W.
    bool m_solution_valid = false;

    void calculate_power_and_temperature(const RAIL_MAP& rail_map, bool with_bounds) override
    {
        // The copy orders the entries by rail, so the recorded text does not depend on the
        // iteration order of RAIL_MAP and can be compared as a plain string.
        std::map<UTN_MICRO_TNODES_ENUM, int> sorted;
        for (const auto& entry : rail_map)
            sorted[entry.first] = entry.second;
        std::string text = "compute {";
        // The last character tells whether a comma is due: after "{" the first entry goes in bare,
        // later ones get a comma, as in "compute {vccl:900,vccert:900}".
        for (const auto& [rail, voltage] : sorted)
            text +=
                std::string(text.back() == '{' ? "" : ",") + utn_get_debug_string(rail) + ":" + std::to_string(voltage);
        m_calls.push_back(text + "}" + (with_bounds ? " bounds" : ""));
    }
    double get_total_power_filtered(const RAIL_MAP& rail_map) override
    {
        // Only the first override's voltage is looked up, which suits overrides that give all
        // rails one voltage. A voltage the test did not list makes at() throw, so an unexpected
        // calculation cannot pass unnoticed.
        return m_power_at.at(rail_map.empty() ? 0 : rail_map.begin()->second);
    }
    void reset_top_level_leakage_pe() override { m_calls.push_back("reset_top"); }
    void set_top_level_leakage_attributes(const std::string& config_type,
                                          int config_id,
                                          ZAN_CONFIGURATION* main_config) override
    {
        // The attributes must be set from the manager's own main configuration, not from a copy;
        // the recorded text could not show the difference.
        EXPECT_EQ(main_config, get_main_configuration());
        m_calls.push_back("attributes " + config_type + " " + std::to_string(config_id));
    }
    bool is_thermal_solution_valid(THERMAL_LEVEL level) override
    {
        // Levels other than the nominal one are reported invalid whatever the flag says, so the
        // cross-check can only depend on the nominal solution.
        return level == THERMAL_LEVEL::NOM && m_solution_valid;
    }
    // A fixed model keeps the part's record out of these tests: the device data here has no pin
    // count or device mapping from which to find one.
    std::string get_icm_id() override { return s_default_icm_id; }

    const PE_VID_CALCULATOR& calculator() const { return get_vid_calculator(); }
    double total_before() { return get_total_power_before_vid_savings(); }

    double callback(const PE_RAIL_VOLTAGES& overrides, int value)
    {
        // No expected result is -1, so a callback that returned without writing the power would
        // show up; when nothing is computed the tests expect 0.
        double power = -1.0;
        vid_power_callback(this, overrides, power, value);
        return power;
    }
};

PE_RAIL_VOLTAGES overrides_of(const std::vector<std::pair<const char*, int>>& entries)
{
    PE_RAIL_VOLTAGES overrides;
    // Assignment by rail means that a rail listed twice keeps its last voltage.
    for (const auto& [rail, voltage] : entries)
        overrides[node_type(rail)] = voltage;
    return overrides;
}

// Gives each test a directory of its own with the device data and thermal model written and
// loaded, then a manager on top. The order of the members does the work, as the set-up runs in
// their initializers.
class PeManagerKzVid : public ::testing::Test
{
protected:
    PeManagerKzVid() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string()) {}
    // The body runs before the members are destroyed, so the shared cache is emptied while the
    // manager and the directory still exist, and the next test starts without this one's graphs.
    ~PeManagerKzVid() override { power_dag_cache().clear(); }

    // Runs while the fixture is still being constructed, so it is static and gets the directory as
    // a parameter. The files must be written before load(), and the result is true only to give
    // m_written a value.
    static bool write_data(const TEMP_DIR& work)
    {
        work.write("devices.wtrdb", device_data());
        work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        copy_default_thermal_model(work);
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        power_dag_cache().clear();
        return true;
    }

    // Members are initialized in this order and destroyed in reverse: the directory must come
    // first because the next two use its path, and it goes last, after the manager.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // Initialized for its side effect: it stands after the directory and environment members and
    // before m_manager, so the data is loaded by the time the manager is constructed. Moving it
    // below m_manager would break that.
    bool m_written = write_data(m_work);
    KZ_VID_TEST_MANAGER m_manager;
};

// The named types let the expectations write lists in braces; such a list needs parentheses around
// it inside a macro, or its commas would split the arguments.
typedef std::vector<std::string> CALLS;
typedef std::vector<UTN_MICRO_TNODES_ENUM> RAILS;

TEST_F(PeManagerKzVid, WithVidOnTheCalculatorSearchesAndTheSavingsAreKept)
{
    m_manager.select("VID", true);
    // No step table in this power database: the calculator's default step.
    const int step = PE_VID_CALCULATOR::s_default_step_mv;
    // The baseline without overrides is 12.5 W and the total at the step is 11.75 W, so the
    // savings are 12.5 - 11.75 = 0.75 W. The map has no other key, so the search may ask for no
    // other voltage.
    m_manager.m_power_at = {{0, 12.5}, {step, 11.75}};
    m_manager.calculate_vid_power_savings();

    // The leakage element is reset and given its attributes before any power is computed, and the
    // baseline comes before the step. One step sets both VID rails to the same voltage; VCCP, not
    // a VID rail, gets no override.
    EXPECT_EQ(m_manager.m_calls, (CALLS{"reset_top", "attributes main_thermal_calculations 0", "reset_top",
                                        "compute {}", "compute {vccl:900,vccert:900}"}));
    EXPECT_EQ(m_manager.get_vid_rails(), (RAILS{node_type("vccl"), node_type("vccert")}));
    EXPECT_DOUBLE_EQ(m_manager.get_vid_power_savings(), 0.75);
    EXPECT_DOUBLE_EQ(m_manager.total_before(), 12.5);
    EXPECT_EQ(m_manager.get_vid_voltage(), step);

    const PE_VID_CALCULATOR& calculator = m_manager.calculator();
    EXPECT_EQ(calculator.get_vid_rails(), m_manager.get_vid_rails());
    // The speed grade and power model come from the "VID" grade, the base device from the
    // hidden_base_device field, and "TYPICAL" from the entered "NOM". Comparing vectors fixes the
    // order of the attributes as well.
    const std::vector<std::pair<std::string, std::string>> attributes = {
        {PE_VID_CALCULATOR::s_mktg_speed_grade, "2"},
        {PE_VID_CALCULATOR::s_base_device, "KZ4"},
        {PE_VID_CALCULATOR::s_power_model, "Final"},
        {PE_VID_CALCULATOR::s_power_characteristic, "TYPICAL"},
        {PE_VID_CALCULATOR::s_vid_enabled, PE_VID_CALCULATOR::s_on}};
    EXPECT_EQ(calculator.get_attributes(), attributes);

    // Switched off again: everything back to nothing, without a step.
    m_manager.m_calls.clear();
    m_manager.select("VID", false);
    m_manager.calculate_vid_power_savings();
    EXPECT_EQ(m_manager.get_vid_power_savings(), 0.0);
    EXPECT_TRUE(m_manager.get_vid_rails().empty());
    EXPECT_TRUE(m_manager.m_calls.empty());
}

TEST_F(PeManagerKzVid, WithVidOffNothingIsComputedAndElementsKeepTheirDefaults)
{
    m_manager.select("VID", false);
    m_manager.calculate_vid_power_savings();
    EXPECT_EQ(m_manager.get_vid_power_savings(), 0.0);
    EXPECT_TRUE(m_manager.get_vid_rails().empty());
    m_manager.setup_vid_rails();
    EXPECT_TRUE(m_manager.get_vid_rails().empty());
    // No savings step made a top-level element, nor asked for one.
    EXPECT_TRUE(m_manager.m_calls.empty());

    // No total is set in m_power_at, so a calculation here would throw. The value 880 is not kept
    // either: the VID voltage stays at -1.
    EXPECT_EQ(m_manager.callback(PE_RAIL_VOLTAGES(), 880), 0.0);
    EXPECT_EQ(m_manager.callback(overrides_of({{"vccl", 880}}), 880), 0.0);
    EXPECT_TRUE(m_manager.m_calls.empty());
    EXPECT_EQ(m_manager.get_vid_voltage(), -1);

    PE element(1, node_type("lab"), nullptr, nullptr);
    // Core is a category that is routed over the core rail when VID is on, so unchanged routing
    // here shows the effect of the switch and not of the category.
    element.set_power_category(PE_POWER_CATEGORY_CORE);
    const UTN_MICRO_TNODES_ENUM routing_rail = element.get_routing_rail();
    m_manager.configure_new_pe(element, m_manager.main_config());
    EXPECT_FALSE(element.get_vid_bin());
    EXPECT_EQ(element.get_vid_min_voltage(), 0);
    EXPECT_EQ(element.get_vid_max_voltage(), 0);
    EXPECT_EQ(element.get_default_routing_voltage(), 0);
    EXPECT_EQ(element.get_routing_rail(), routing_rail);
}

TEST_F(PeManagerKzVid, VidRailsFollowTheDeviceDataAndMustBeKnown)
{
    m_manager.select("VID", true);
    m_manager.setup_vid_rails();
    EXPECT_EQ(m_manager.get_vid_rails(), (RAILS{node_type("vccl"), node_type("vccert")}));

    // A rail without the flag is an error and not taken as "no VID", even though VCCL in the same
    // grade is properly marked.
    KZ_VID_TEST_MANAGER no_flag;
    no_flag.select("NO_FLAG", true);
    expect_failure([&] { no_flag.setup_vid_rails(); }, "is_vid != nullptr");

    KZ_VID_TEST_MANAGER unknown;
    unknown.select("UNKNOWN", true);
    expect_failure([&] { unknown.setup_vid_rails(); }, "VCCQQ: node does not exist in database");
    // The same failures end a savings calculation.
    expect_failure([&] { unknown.calculate_vid_power_savings(); }, "VCCQQ: node does not exist in database");
    EXPECT_EQ(unknown.get_vid_power_savings(), 0.0);
}

TEST_F(PeManagerKzVid, TheCallbackComputesAtVidStepsOnly)
{
    m_manager.select("VID", true);
    // 940 lies above the grade's highest VCCL voltage, 900, and is still computed, while 870 lies
    // inside the range and is not: what counts is being a step, not the rail's range.
    m_manager.m_power_at = {{0, 20.0}, {880, 18.5}, {940, 21.0}};
    // Before any baseline the total before savings is the total power.
    EXPECT_EQ(m_manager.total_before(), m_manager.get_total_power());

    struct CASE
    {
        std::vector<std::pair<const char*, int>> overrides;
        double power;
        const char* computed; // "" when nothing is computed
    };
    const CASE cases[] = {
        {{{"vccl", 870}}, 0.0, ""},
        {{{"vccl", 880}}, 18.5, "compute {vccl:880}"},
        {{{"vccl", 941}}, 0.0, ""},
        {{{"vccl", 940}}, 21.0, "compute {vccl:940}"},
    };
    // Incremented before each call, so the cases pass 8, 9, 10 and 11; a value left over from the
    // case before would not match.
    int value = 7;
    for (const CASE& c : cases)
    {
        m_manager.m_calls.clear();
        EXPECT_EQ(m_manager.callback(overrides_of(c.overrides), ++value), c.power) << c.overrides.front().second;
        EXPECT_EQ(m_manager.m_calls, c.computed[0] == '\0' ? CALLS{} : CALLS{c.computed});
        // The value is kept even when nothing is computed.
        EXPECT_EQ(m_manager.get_vid_voltage(), value);
    }
    // Only empty overrides give the total before savings.
    EXPECT_EQ(m_manager.total_before(), m_manager.get_total_power());
    // Empty overrides read the total under key 0, 20 W, and make it the baseline. The 18.5 W at
    // 880 mV that follows is returned but leaves the baseline at 20.
    EXPECT_EQ(m_manager.callback(PE_RAIL_VOLTAGES(), 0), 20.0);
    EXPECT_EQ(m_manager.total_before(), 20.0);
    EXPECT_EQ(m_manager.callback(overrides_of({{"vccl", 880}}), 0), 18.5);
    EXPECT_EQ(m_manager.total_before(), 20.0);

    double power = 3.0;
    expect_failure([&] { PE_MANAGER_KZ::vid_power_callback(nullptr, PE_RAIL_VOLTAGES(), power, 0); },
                   "pe_mgr != nullptr");
}

TEST_F(PeManagerKzVid, TheCallbackCrossChecksTheSolversTotal)
{
    // The solver never ran: it reports 0 W.
    struct CASE
    {
        double power;
        bool auto_compute_tj;
        bool solution_valid;
        const char* failure; // "" when it passes
    };
    // The limit is exclusive and applies to the absolute difference: against the solver's 0 W,
    // 0.0999 and -0.0999 pass, while exactly 0.1 fails. The message gives the manager's power
    // first, then the solver's.
    const CASE cases[] = {
        {0.05, true, true, ""},
        {0.0999, true, true, ""},
        {-0.0999, true, true, ""},
        {0.1, true, true, "pe_mgr power does not match thermal_calc power within 0.1: 0.1 0"},
        {-0.25, true, true, "pe_mgr power does not match thermal_calc power within 0.1: -0.25 0"},
        {12.5, true, true, "pe_mgr power does not match thermal_calc power within 0.1: 12.5 0"},
        // No check without a computed junction temperature or a valid
        // nominal solution.
        {12.5, false, true, ""},
        {12.5, true, false, ""},
    };
    for (const CASE& c : cases)
    {
        // A manager for each case, so that a baseline kept by a passing case cannot hide what a
        // failing one leaves behind.
        KZ_VID_TEST_MANAGER manager;
        manager.select("VID", true, c.auto_compute_tj);
        manager.m_solution_valid = c.solution_valid;
        manager.m_power_at = {{0, c.power}};
        if (c.failure[0] == '\0')
        {
            EXPECT_EQ(manager.callback(PE_RAIL_VOLTAGES(), 0), c.power);
            // The baseline is compared for positive totals only; for -0.0999 the test checks just
            // the returned power.
            if (c.power > 0.0)
            {
                EXPECT_EQ(manager.total_before(), c.power);
            }
        }
        else
        {
            expect_failure([&] { manager.callback(PE_RAIL_VOLTAGES(), 0); }, c.failure);
            // A failed check keeps no baseline.
            EXPECT_EQ(manager.total_before(), manager.get_total_power());
        }
    }
}

TEST_F(PeManagerKzVid, NewElementsSpanTheVidRangeAndCoreAndIoRouteOverTheCoreRail)
{
    struct CASE
    {
        const char* temp_grade;
        int lowest;
        int highest;
        int default_mv;
    };
    // The range covers the rail's two voltages and its default. "VID" has 820/900 with 850 inside,
    // giving 820 to 900; "HIGH" has 920/950 with 900 below both, so the range starts at the
    // default: 900 to 950.
    const CASE ranges[] = {{"VID", 820, 900, 850}, {"WIDE", 800, 950, 900}, {"HIGH", 900, 950, 900}};
    // The flag tells whether the category is routed over the core rail. The others get the VID
    // range too, but keep their own routing rail and a default routing voltage of 0.
    const std::pair<PE_POWER_CATEGORY_ENUM, bool> kinds[] = {{PE_POWER_CATEGORY_CORE, true},
                                                             {PE_POWER_CATEGORY_IO, true},
                                                             {PE_POWER_CATEGORY_TRANSCEIVER, false},
                                                             {PE_POWER_CATEGORY_PROCESSOR, false},
                                                             {PE_POWER_CATEGORY_LEAKAGE, false}};
    for (const CASE& c : ranges)
    {
        m_manager.select(c.temp_grade, true);
        for (const auto& [kind, routes] : kinds)
        {
            // A new element each time, so the range and routing seen come from this call alone. No
            // setup_vid_rails() goes before it: the range is read from the selected grade.
            PE element(1, node_type("lab"), nullptr, nullptr);
            element.set_power_category(kind);
            const UTN_MICRO_TNODES_ENUM routing_rail = element.get_routing_rail();
            m_manager.configure_new_pe(element, m_manager.main_config());
            EXPECT_TRUE(element.get_vid_bin());
            EXPECT_EQ(element.get_vid_min_voltage(), c.lowest) << c.temp_grade;
            EXPECT_EQ(element.get_vid_max_voltage(), c.highest) << c.temp_grade;
            EXPECT_EQ(element.get_default_routing_voltage(), routes ? c.default_mv : 0) << kind;
            EXPECT_EQ(element.get_routing_rail(), routes ? node_type("vccl") : routing_rail) << kind;
        }
    }

    PE element(1, node_type("lab"), nullptr, nullptr);
    m_manager.select("NO_DEFAULT", true);
    expect_failure([&] { m_manager.configure_new_pe(element, m_manager.main_config()); },
                   "default_vid_voltage_fv != nullptr");
    // "THREE" has a default, so it passes the check that stopped "NO_DEFAULT" and fails on the
    // count: the range needs exactly two voltages, and 800/850/900 are three.
    m_manager.select("THREE", true);
    expect_failure([&] { m_manager.configure_new_pe(element, m_manager.main_config()); },
                   "list_of_voltages.size() == 2");
    // Both failures come before the element is marked, so a refused element is not left half
    // configured as a VID one.
    EXPECT_FALSE(element.get_vid_bin());
}

TEST_F(PeManagerKzVid, ThePowerCharacteristicNamesOnlyTheTwoExactTexts)
{
    // The match is case-sensitive: "NOM" and "MAX" are translated, while "nom", "Max" and other
    // texts reach the calculator as entered.
    const std::pair<const char*, const char*> cases[] = {{"NOM", "TYPICAL"}, {"MAX", "MAXIMUM"},     {"nom", "nom"},
                                                         {"Max", "Max"},     {"TYPICAL", "TYPICAL"}, {"", ""}};
    for (const auto& [entered, given] : cases)
    {
        m_manager.select("VID", true, false, entered);
        m_manager.setup_vid_calculator();
        EXPECT_EQ(m_manager.calculator().get_attribute_value(PE_VID_CALCULATOR::s_power_characteristic), given)
            << entered;
    }
}

} // namespace
