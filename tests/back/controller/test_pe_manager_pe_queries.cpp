/*
 * Checks the power sums, instance counts, toggle rate tables and text dump that a PE manager forms
 * over its configurations. A test first calls add_type, which maps an element type into one of two
 * configuration types and stores its setup in the manager. add_configuration then creates the
 * elements, and the manager's overrides read the stored setup back, so types have to be added
 * before the configuration that uses them. Expected powers come either from closed formulas or
 * from elements with constant powers, whose sum reveals which supplies and groups a query took.
 * Queries that must fail are recognised by the text of their message.
 */
#include "pe_manager_pe.h"

#include "configuration_mapping_rules.h"
#include "ini_settings.h"
#include "pe_manager_detail.h"
#include "zan_architecture.h"

#include "field_type_world.h"
#include "fixture_pe_manager.h"
#include "make_field_value.h"
#include "read_file.h"
#include "scoped_ini_settings.h"
#include "zan_failure.h"

#include "pwx_pe/pe_categories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
const std::string s_logic = "logic";
const std::string s_pins = "pins";
const std::string s_dump_file = "pe_details.dump";

// Rails and ports share this one enum, so the same helper serves supplies, port names and the
// index into a rail map.
UTN_MICRO_TNODES_ENUM node(const std::string& name)
{
    return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
}

// The engine's laws for the fixture's power database, for one instance at
// 25 °C: leakage on vccl, the port le_comb on vccl, routing on vccl.
double leakage_w(int voltage_mv)
{
    // Both leakage parts scale with the cube of the voltage relative to 900 mV: one instance draws
    // 2.5e-6 W at 900 mV and about 3.43e-6 W at 1000 mV.
    const double ratio = voltage_mv / 900.0;
    return (2e-6 + 5e-7) * ratio * ratio * ratio;
}
double port_w(int voltage_mv, double toggle_rate)
{
    // The rail is converted to volts before it is squared. At 900 mV and a rate of 1e8 one port
    // draws 0.5 * 1e-12 * 0.81 * 1e8 = 4.05e-5 W.
    const double volts = voltage_mv / 1000.0;
    return 0.5 * 1e-12 * volts * volts * toggle_rate;
}
// Takes the mean rate over the ports of an instance, not their sum: ports at 1e8 and 3e8 count as
// 2e8. At 900 mV and 1e8 the result is 8.1e-5 W.
double routing_w(int voltage_mv, double mean_toggle_rate)
{
    const double volts = voltage_mv / 1000.0;
    return 0.5 * 2e-12 * volts * volts * mean_toggle_rate;
}

// Compares powers that the engine forms from its data (kept in single
// precision) with the laws in double precision.
#define EXPECT_POWER(actual, expected) EXPECT_NEAR((actual), (expected), 1e-7 * std::fabs(expected))

// An element whose power ignores its voltages and its data: 0.25 W of
// leakage on every supply, 0.5 W on every (supply, port), 2 W of routing,
// so that the tests see which supplies and elements a query takes.
class UNGATED_PE : public FIXTURE_PE
{
public:
    using FIXTURE_PE::FIXTURE_PE;

protected:
    // The three constants are exact in binary, and so are their sums and small multiples. That is
    // why tests built purely on these elements can compare with EXPECT_EQ instead of a tolerance.
    double compute_static_power(UTN_MICRO_TNODES_ENUM, int) const override { return 0.25; }
    double compute_dynamic_power(UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM, int) const override { return 0.5; }
    double compute_routing_power(int) const override { return 2.0; }
};

// How the elements of a type are set up once they are created.
struct ELEMENT_SETUP
{
    // Rail name and voltage in mV.
    std::vector<std::pair<std::string, int>> supplies;
    // Port name and toggle rate.
    std::vector<std::pair<std::string, float>> ports;
    // Attribute name and value, which the count queries match against.
    std::vector<std::pair<std::string, std::string>> attributes;
    PE_DETAILED_POWER_CATEGORY_ENUM category = PE_DETAILED_POWER_CATEGORY_OTHER;
    // Chooses UNGATED_PE over the fixture's own element when the element is created.
    bool ungated = false;
};

// The fixture family manager whose elements get their inputs per element
// type, with a core rail chosen by the test.
class QUERY_PE_MANAGER : public FIXTURE_PE_MANAGER
{
public:
    // Keyed by the pair of top-level type and type, without the configuration type. Mapping one
    // element type into both configuration types would make them share one setup, and the later
    // add_type would win.
    std::unordered_map<PE_TYPE_ID, ELEMENT_SETUP> setups;
    // May be changed between queries on existing elements, as the rail split test does for each of
    // its cases.
    std::string core_rail_name = "vccl";
    // The elements that the rail split asked about, in order.
    std::vector<const PE*> leakage_questions;

    std::unique_ptr<PE> create_top_level_pe(const PE_TYPE_ID& pe_type_id,
                                            UTN_MICRO_TNODES_ENUM type,
                                            PE* parent) override
    {
        // The lookup inserts a default setup for a type that has none, so such a type gets the
        // fixture's element with no supplies, ports or attributes.
        if (!setups[pe_type_id].ungated)
            return FIXTURE_PE_MANAGER::create_top_level_pe(pe_type_id, type, parent);
        return std::make_unique<UNGATED_PE>(0, pe_type_id.top_level_type, nullptr, parent);
    }
    void configure_new_pe(PE& element, ZAN_CONFIGURATION& config) override
    {
        // The fixture configures the element first, and the setup of the test is then put on top
        // of it.
        FIXTURE_PE_MANAGER::configure_new_pe(element, config);
        // The key is rebuilt from the element itself, so it has to equal the PE_TYPE_ID given to
        // add_type. Otherwise the lookup yields an empty setup and the element stays without
        // supplies and ports.
        const ELEMENT_SETUP& setup = setups[PE_TYPE_ID(element.get_top_level_type(), element.get_type())];
        for (const auto& [rail, voltage_mv] : setup.supplies)
            element.add_power_supply(node(rail), voltage_mv);
        for (const auto& [port, toggle_rate] : setup.ports)
        {
            element.add_bcm_port_name(node(port));
            element.set_toggle_rate(node(port), toggle_rate);
        }
        for (const auto& [name, value] : setup.attributes)
            element.add_attribute(name, value, false);
        element.set_detailed_power_category(setup.category);
    }
    // Records the question before passing it on. The length of the list shows how many elements
    // the rail split really took, since an element skipped earlier is not asked about.
    bool is_top_level_leakage_pe(const PE& element) override
    {
        leakage_questions.push_back(&element);
        return FIXTURE_PE_MANAGER::is_top_level_leakage_pe(element);
    }
    std::string get_core_rail_name() override { return core_rail_name; }

    // Adds a group of one instance whose element pointer is null. A query that visits the group
    // fails with "pe != nullptr", so the tests can tell whether a query got as far as the groups.
    void add_group_without_element(const std::string& config_type, unsigned config_id)
    {
        m_power_elements[config_type][config_id].emplace_back(nullptr, 1, "");
    }
    // The engine's text for every element of one configuration, in order.
    std::vector<std::string> element_texts(const std::string& config_type, unsigned config_id)
    {
        std::vector<std::string> texts;
        for_each_pe_group(*this, config_type, config_id, [&](PE_GROUP& group) {
            std::ostringstream text;
            group.pe->dump_power_element_details(text, "all", false);
            texts.push_back(text.str());
        });
        return texts;
    }
};

// Rule parameter values of texts, and the list the queries walk.
class TEXT_PARAMETERS
{
public:
    explicit TEXT_PARAMETERS(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
        {
            // The list stores raw pointers to values on the heap, so they stay valid when m_values
            // grows and moves its unique_ptrs.
            m_values.push_back(make_value(FIELD_DATA_TYPE::STRING, text));
            m_list.push_back(m_values.back().get());
        }
    }
    RULE_PARAMETER_LIST::const_iterator begin() const { return m_list.cbegin(); }
    RULE_PARAMETER_LIST::const_iterator end() const { return m_list.cend(); }

private:
    // Owns the values that m_list points to. An object of this class has to outlive the iterators
    // taken from it, which is why the tests keep it in a named variable.
    std::vector<std::unique_ptr<FIELD_VALUE>> m_values;
    RULE_PARAMETER_LIST m_list;
};

class PeManagerPeQueries : public ::testing::Test
{
protected:
    PeManagerPeQueries()
        : m_logic_rules(add_mapped_configuration_type(architecture(), s_logic)),
          m_pins_rules(add_mapped_configuration_type(architecture(), s_pins))
    {
    }

    // Dereferenced without a check, so the family's architecture has to be registered by the time
    // of the call.
    static ZAN_ARCHITECTURE& architecture() { return *ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family); }

    // Maps an element type of one configuration instance per `count`
    // instances into the configuration type, set up as given.
    void add_type(const std::string& config_type, const PE_TYPE_ID& pe_type, uint32_t count, ELEMENT_SETUP setup)
    {
        // The type is described to the architecture, then mapped, then given its setup. Nothing is
        // created yet; the elements appear when add_configuration runs.
        describe_pe_type(architecture(), pe_type);
        // Any configuration type other than s_logic lands in the rules for s_pins, so a third one
        // would need its own rules here.
        map_pe_type(config_type == s_logic ? m_logic_rules : m_pins_rules, pe_type, PE_SCOPE_CONFIGURATION, count);
        m_manager.setups[pe_type] = std::move(setup);
    }
    // A new configuration of the type with its elements, annotated.
    unsigned add_configuration(const std::string& config_type)
    {
        // IDs count from 0 separately for each configuration type. The second s_pins configuration
        // is therefore number 1 even when an s_logic one was added before it.
        return m_manager.add_configuration(config_type, false);
    }

    // Declared first, so the world exists before the constructor's initialisers call
    // architecture() and is destroyed after the rules' references and the manager are gone.
    FIELD_TYPE_WORLD m_world;
    CONFIGURATION_MAPPING_RULES& m_logic_rules;
    CONFIGURATION_MAPPING_RULES& m_pins_rules;
    QUERY_PE_MANAGER m_manager;
};

// Top-level type and type are the same in these IDs, so they name top-level elements. An element
// below another one has two different names, such as "io" and "io_buffer_in".
const PE_TYPE_ID s_lab("lab", "lab");
const PE_TYPE_ID s_mlab("mlab", "mlab");
const PE_TYPE_ID s_dsp("dsp", "dsp");
const PE_TYPE_ID s_ram("ram", "ram");
const PE_TYPE_ID s_io("io", "io");
const PE_TYPE_ID s_io_general("io_general", "io_general");
const PE_TYPE_ID s_pll("pll", "pll");
const PE_TYPE_ID s_hps("hps", "hps");

// Dynamic power here means port power without routing. Counting the supplies at 0 V of the mlab
// type would add 4 instances × 2 supplies × 0.5 W = 4 W, and routing of the dsp type another 4 W.
TEST_F(PeManagerPeQueries, DynamicPowerTakesOnlySuppliesAbove0V)
{
    add_type(s_logic, s_lab, 3, {{{"vccl", 900}}, {{"le_comb", 1e8F}}, {}});
    // Its engine would report 0.5 W per port on both supplies, but both are
    // off.
    ELEMENT_SETUP off{{{"vccl", 0}, {"vcc", 0}}, {{"le_comb", 1.0F}}, {}};
    off.ungated = true;
    add_type(s_logic, s_mlab, 4, off);
    // Only vcc counts: 2 ports × 0.5 W × 2 instances.
    ELEMENT_SETUP half_on{{{"vccl", 0}, {"vcc", 800}}, {{"le_comb", 1.0F}, {"le_ff_q", 1.0F}}, {}};
    half_on.ungated = true;
    add_type(s_logic, s_dsp, 2, half_on);
    const unsigned config_id = add_configuration(s_logic);

    // The sum is 1.215e-4 W from the lab type plus 2 W from the dsp type. The tolerance is about
    // 2e-7 W, so a missing lab share would still be noticed.
    EXPECT_POWER(m_manager.get_dynamic_power(s_logic, config_id), 3 * port_w(900, 1e8) + 2.0);
    // An unknown ID or type gives zero power here, whereas get_routing_power fails for both.
    EXPECT_EQ(m_manager.get_dynamic_power(s_logic, config_id + 1), 0.0);
    EXPECT_EQ(m_manager.get_dynamic_power("never", 0), 0.0);
}

TEST_F(PeManagerPeQueries, ConfigurationPowerEvaluatesTheElementsAtTheRailMap)
{
    add_type(s_logic, s_lab, 4, {{{"vccl", 900}}, {{"le_comb", 1e8F}}, {}});
    const unsigned config_id = add_configuration(s_logic);
    // Leakage, port and routing power of one instance, about 1.24e-4 W at 900 mV and 1.53e-4 W at
    // 1000 mV.
    const auto per_instance = [](int voltage_mv) {
        return leakage_w(voltage_mv) + port_w(voltage_mv, 1e8) + routing_w(voltage_mv, 1e8);
    };

    // No voltage is entered yet, and such a map overrides nothing: the elements stay at their own
    // 900 mV and the result equals that of get_config_power.
    RAIL_MAP rail_map(60);
    EXPECT_POWER(m_manager.get_config_power_filtered(s_logic, config_id, rail_map), 4 * per_instance(900));
    EXPECT_POWER(m_manager.get_config_power(s_logic, config_id), 4 * per_instance(900));
    // The elements have no vcc supply, so a voltage for that rail leaves the sum as it was.
    rail_map[node("vcc")] = 500;
    EXPECT_POWER(m_manager.get_config_power_filtered(s_logic, config_id, rail_map), 4 * per_instance(900));
    // Now the map replaces the 900 mV of the elements, for leakage, ports and routing alike.
    rail_map[node("vccl")] = 1000;
    EXPECT_POWER(m_manager.get_config_power_filtered(s_logic, config_id, rail_map), 4 * per_instance(1000));
    // The type has a single configuration, so its total equals the power of that configuration.
    EXPECT_POWER(m_manager.get_config_type_power_filtered(s_logic, rail_map), 4 * per_instance(1000));
    EXPECT_EQ(m_manager.get_config_power_filtered(s_logic, config_id + 1, rail_map), 0.0);
}

TEST_F(PeManagerPeQueries, RoutingPowerNeedsTheConfigurationsGroupEntry)
{
    add_type(s_logic, s_lab, 4, {{{"vccl", 900}}, {{"le_comb", 1e8F}, {"le_ff_q", 3e8F}}, {}});
    const unsigned config_id = add_configuration(s_logic);
    // The two ports have a mean rate of 2e8, so one instance draws 1.62e-4 W and four draw 6.48e-4
    // W.
    EXPECT_POWER(m_manager.get_routing_power(s_logic, config_id), 4 * routing_w(900, 2e8));

    // Removes the elements but keeps the entry of the configuration. An empty entry gives 0 W,
    // while an ID that has no entry, such as 7 below, fails.
    m_manager.remove_power_elements(s_logic, config_id);
    EXPECT_EQ(m_manager.get_routing_power(s_logic, config_id), 0.0);

    expect_failure([&] { m_manager.get_routing_power(s_logic, 7); },
                   "Could not find any power elements for configuration type \"logic\" and config ID \"7\"");
    // This removes the entries of the configurations as well, so the ID that gave 0 W above now
    // fails. The message still names the ID, unlike the one for a type that was never added.
    m_manager.remove_configurations(s_logic);
    expect_failure([&] { m_manager.get_routing_power(s_logic, config_id); },
                   "Could not find any power elements for configuration type \"logic\" and config ID \"0\"");
    expect_failure([&] { m_manager.get_routing_power("never", 0); },
                   "Could not find any power elements for configuration type \"never\"");
}

TEST_F(PeManagerPeQueries, TheRailSplitSeparatesLeakageOtherStaticDynamicAndTotal)
{
    add_type(s_logic, s_lab, 2, {{{"vccl", 900}}, {{"le_comb", 1e8F}}, {}});
    // Without ports there is no toggle rate to average, so this element adds static power but
    // neither port nor routing power.
    add_type(s_logic, s_mlab, 1, {{{"vccl", 900}}, {}, {}});
    add_type(s_pins, s_io, 3, {{{"vccl", 800}}, {{"le_comb", 2e8F}}, {}});
    // Makes mlab the type whose static power is reported as leakage; that of the other types goes
    // to the other static output.
    m_manager.leakage_top_level_type = s_mlab.type;
    add_configuration(s_logic);
    add_configuration(s_pins);

    const double lab_static = 2 * leakage_w(900);
    const double lab_ports = 2 * port_w(900, 1e8);
    const double lab_routing = 2 * routing_w(900, 1e8);
    const double io_static = 3 * leakage_w(800);
    const double io_ports = 3 * port_w(800, 2e8);
    const double io_routing = 3 * routing_w(800, 2e8);
    const double mlab_static = leakage_w(900);

    const struct
    {
        const char* what;
        // An empty set takes all configuration types, and a name without configurations adds
        // nothing.
        CONFIG_TYPE_SET config_types;
        // An empty filter takes all element types here. The count queries treat it the other way
        // round and count nothing.
        PE_TYPE_FILTER filter;
        std::string rail;
        // Routing power is added when the queried rail equals this one, whether or not an element
        // has a supply on it. With both set to vcc, static and port power are zero, yet the
        // routing of all elements is reported, at the voltage of their own vccl supply.
        std::string core_rail;
        double leakage_static;
        double other_static;
        double dynamic;
    } cases[] = {
        {"everything on the core rail",
         {},
         {},
         "vccl",
         "vccl",
         mlab_static,
         lab_static + io_static,
         lab_ports + lab_routing + io_ports + io_routing},
        {"one configuration type", {s_pins}, {}, "vccl", "vccl", 0.0, io_static, io_ports + io_routing},
        {"an element type filter",
         {s_logic, s_pins},
         {s_lab.type, s_mlab.type},
         "vccl",
         "vccl",
         mlab_static,
         lab_static,
         lab_ports + lab_routing},
        {"a rail no element has", {}, {}, "vcc", "vccl", 0.0, 0.0, 0.0},
        {"routing only on the core rail",
         {},
         {},
         "vccl",
         "vcc",
         mlab_static,
         lab_static + io_static,
         lab_ports + io_ports},
        {"routing on whatever the core rail is", {}, {}, "vcc", "vcc", 0.0, 0.0, lab_routing + io_routing},
        {"an unknown configuration type", {"never"}, {}, "vccl", "vccl", 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_manager.core_rail_name = c.core_rail;
        // No power can be negative, so an output that the query failed to write would show up as
        // -1.
        double leakage_static = -1.0;
        double other_static = -1.0;
        double dynamic = -1.0;
        double total = -1.0;
        m_manager.get_io_offchip_power(c.config_types, c.filter, c.rail, &leakage_static, &other_static, &dynamic,
                                       &total, 0);
        // The tolerance scales with the expected value, so an expected 0.0 demands exactly zero.
        EXPECT_POWER(leakage_static, c.leakage_static);
        EXPECT_POWER(other_static, c.other_static);
        EXPECT_POWER(dynamic, c.dynamic);
        EXPECT_POWER(total, c.leakage_static + c.other_static + c.dynamic);
    }
}

TEST_F(PeManagerPeQueries, PoweredOnlySkipsElementsWhoseRailIsOffButKeepsThoseWithoutIt)
{
    // Off: its engine would still report 0.25 W static, 0.5 W per port and
    // 2 W of routing.
    ELEMENT_SETUP off{{{"vccl", 0}}, {{"le_comb", 1.0F}}, {}};
    off.ungated = true;
    add_type(s_logic, s_dsp, 1, off);
    // Without the rail: no static or port power on it, but 2 W of routing
    // per instance.
    ELEMENT_SETUP other_rail{{{"vcc", 800}}, {{"le_comb", 1.0F}}, {}};
    other_rail.ungated = true;
    add_type(s_logic, s_ram, 2, other_rail);
    add_configuration(s_logic);

    const struct
    {
        // Any value other than 0 switches the skipping on, negative ones included, which the case
        // with -3 covers.
        int powered_only;
        double other_static;
        // With 0 the off element gives 0.5 W of port power and 2 W of routing, and the two
        // instances on vcc give 4 W of routing, 6.5 W in all. Skipping the off element leaves the
        // 4 W.
        double dynamic;
        size_t elements_taken;
    } cases[] = {{0, 0.25, 0.5 + 2.0 + 4.0, 2}, {1, 0.0, 4.0, 1}, {-3, 0.0, 4.0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.powered_only);
        m_manager.leakage_questions.clear();
        double leakage_static = -1.0;
        double other_static = -1.0;
        double dynamic = -1.0;
        double total = -1.0;
        m_manager.get_io_offchip_power({}, {}, "vccl", &leakage_static, &other_static, &dynamic, &total,
                                       c.powered_only);
        EXPECT_EQ(leakage_static, 0.0);
        EXPECT_EQ(other_static, c.other_static);
        EXPECT_EQ(dynamic, c.dynamic);
        EXPECT_EQ(total, c.other_static + c.dynamic);
        // Shows that a skipped element is left out before the leakage question, not merely summed
        // as zero.
        EXPECT_EQ(m_manager.leakage_questions.size(), c.elements_taken);
    }

    // Outputs that are not asked for are left alone.
    double total = -1.0;
    // A null pointer marks an output that is not wanted. The total is still formed from all its
    // parts, here 0 W static and 4 W of routing.
    m_manager.get_io_offchip_power({}, {}, "vccl", nullptr, nullptr, nullptr, &total, 1);
    EXPECT_EQ(total, 4.0);
}

TEST_F(PeManagerPeQueries, DetailedCategoriesSelectTheElementsSummed)
{
    // Every instance draws 0.25 + 0.5 + 2 = 2.75 W.
    const auto ungated = [](PE_DETAILED_POWER_CATEGORY_ENUM category) {
        // One supply and one port form a single (supply, port) pair, so the port power is counted
        // once per instance.
        ELEMENT_SETUP setup{{{"vccl", 900}}, {{"le_comb", 1.0F}}, {}};
        setup.category = category;
        setup.ungated = true;
        return setup;
    };
    add_type(s_logic, s_dsp, 2, ungated(PE_DETAILED_POWER_CATEGORY_DSP));
    add_type(s_logic, s_lab, 4, ungated(PE_DETAILED_POWER_CATEGORY_LOGIC));
    add_type(s_pins, s_io, 1, ungated(PE_DETAILED_POWER_CATEGORY_IO));
    add_type(s_pins, s_pll, 3, ungated(PE_DETAILED_POWER_CATEGORY_DSP));
    const unsigned logic_id = add_configuration(s_logic);
    add_configuration(s_pins);
    // A second configuration of the same type doubles the instances of s_pins: 2 of io and 6 of
    // pll in total.
    add_configuration(s_pins);

    const struct
    {
        // Names match regardless of case, and a category listed twice is summed once: "logic"
        // given twice still yields 2.75 * 4 = 11 W.
        std::vector<std::string> categories;
        // An empty list takes all configuration types. A name without configurations is passed
        // over and does not fail.
        std::vector<std::string> config_types;
        double power;
    } cases[] = {
        {{"dsp"}, {}, 2.75 * (2 + 3 + 3)},
        {{"DSP", "io"}, {}, 2.75 * (2 + 3 + 3 + 1 + 1)},
        {{"dsp", "io"}, {s_pins}, 2.75 * (3 + 3 + 1 + 1)},
        {{"logic"}, {s_pins, "never"}, 0.0},
        {{"logic", "logic"}, {s_logic}, 2.75 * 4},
        {{}, {}, 0.0},
        {{"dsp"}, {"never"}, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.categories) + testing::PrintToString(c.config_types));
        const TEXT_PARAMETERS categories(c.categories);
        EXPECT_EQ(m_manager.get_total_power_by_config_and_detailed_category(categories.begin(), categories.end(),
                                                                            c.config_types),
                  c.power);
    }

    const TEXT_PARAMETERS dsp_io({"dsp", "io"});
    // Covers all configurations: 2 dsp and 6 pll instances in the DSP category plus 2 io instances
    // make 10.
    EXPECT_EQ(m_manager.get_total_power_by_filter(dsp_io.begin(), dsp_io.end()), 2.75 * 10);
    EXPECT_EQ(m_manager.get_power_by_detailed_categories(s_logic, logic_id, dsp_io.begin(), dsp_io.end()), 2.75 * 2);
    // A single s_pins configuration holds 3 pll and 1 io instances, half of what the type has in
    // total.
    EXPECT_EQ(m_manager.get_power_by_detailed_categories(s_pins, 1, dsp_io.begin(), dsp_io.end()), 2.75 * 4);
    EXPECT_EQ(m_manager.get_power_by_detailed_category(s_logic, logic_id, "Logic"), 2.75 * 4);
    EXPECT_EQ(m_manager.get_power_by_detailed_category(s_logic, logic_id, "io"), 0.0);
    EXPECT_EQ(m_manager.get_power_by_detailed_category(s_logic, logic_id + 1, "dsp"), 0.0);
    // Sums over both s_pins configurations, with one io instance in each.
    EXPECT_EQ(m_manager.get_power_by_detailed_category_all(s_pins, "io"), 2.75 * 2);
}

TEST_F(PeManagerPeQueries, AnUnknownDetailedCategoryFailsBeforeAnySum)
{
    add_type(s_logic, s_lab, 1, {{{"vccl", 900}}, {}, {}});
    const unsigned config_id = add_configuration(s_logic);
    // A sum that reached this group would fail with "pe != nullptr".
    m_manager.add_group_without_element(s_logic, config_id);

    // A valid name comes first on purpose. If names were checked one at a time while summing, the
    // "dsp" sum would reach the null element before "bogus" was seen. The message names the first
    // unknown entry, not "worse".
    const TEXT_PARAMETERS categories({"dsp", "bogus", "worse"});
    const std::string message = "Unknown detailed power category bogus";
    expect_failure(
        [&] { m_manager.get_total_power_by_config_and_detailed_category(categories.begin(), categories.end(), {}); },
        message);
    expect_failure([&] { m_manager.get_total_power_by_filter(categories.begin(), categories.end()); }, message);
    expect_failure(
        [&] { m_manager.get_power_by_detailed_categories(s_logic, config_id, categories.begin(), categories.end()); },
        message);
    expect_failure([&] { m_manager.get_power_by_detailed_category(s_logic, config_id, "bogus"); }, message);
    expect_failure([&] { m_manager.get_power_by_detailed_category(s_logic, config_id, ""); },
                   "Unknown detailed power category ");

    // Known categories reach the group.
    const TEXT_PARAMETERS known({"dsp"});
    expect_failure([&] { m_manager.get_total_power_by_filter(known.begin(), known.end()); }, "pe != nullptr");
    expect_failure([&] { m_manager.get_power_by_detailed_category(s_logic, config_id, "dsp"); }, "pe != nullptr");
    // The remaining power queries take no category, so nothing stops them before they reach the
    // null element.
    expect_failure([&] { m_manager.get_dynamic_power(s_logic, config_id); }, "pe != nullptr");
    expect_failure([&] { m_manager.get_routing_power(s_logic, config_id); }, "pe != nullptr");
    expect_failure([&] { m_manager.get_config_power(s_logic, config_id); }, "pe != nullptr");
    double total = 0.0;
    expect_failure([&] { m_manager.get_io_offchip_power({}, {}, "vccl", nullptr, nullptr, nullptr, &total, 0); },
                   "pe != nullptr");
}

TEST_F(PeManagerPeQueries, CountsByAttributeAndByBankType)
{
    add_type(s_pins, s_io, 3, {{{"vccn", 1800}}, {}, {{"bank_type", "HVIO"}, {"side", "top"}}});
    add_type(s_pins, s_io_general, 2, {{{"vccn", 1200}}, {}, {{"bank_type", "3V"}, {"side", "top"}}});
    add_type(s_pins, s_pll, 4, {{{"vccn", 1800}}, {}, {}});
    add_configuration(s_pins);
    add_configuration(s_pins);
    // Two configurations double the mapped counts: 3, 2 and 4 instances per configuration become
    // 6, 4 and 8, so this filter covers 18.
    const PE_TYPE_FILTER all{s_io.type, s_io_general.type, s_pll.type};

    const struct
    {
        // "all" counts every instance the filter lets through. Other names are compared with the
        // bank_type attribute, and case matters: "HVIO" finds 6 instances and "hvio" none.
        std::string name;
        PE_TYPE_FILTER filter;
        unsigned count;
    } cases[] = {
        {"all", all, 18}, {"all", {s_io.type}, 6}, {"HVIO", all, 6}, {"3V", all, 4}, {"3V", {s_io.type}, 0},
        {"", all, 8},     {"hvio", all, 0},        {"all", {}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name + " " + std::to_string(c.filter.size()));
        EXPECT_EQ(m_manager.get_pe_count_by_name(s_pins, c.name, c.filter), c.count);
    }
    // "all" has to agree with the plain count under the same filter.
    EXPECT_EQ(m_manager.get_pe_count_by_name(s_pins, "all", all), m_manager.get_pe_count(s_pins, all));
    EXPECT_EQ(m_manager.get_pe_count_all(s_pins, all), 18U);
    EXPECT_EQ(m_manager.get_pe_count_by_name("never", "all", all), 0U);

    // The 6 io and 4 io_general instances carry the attribute. The pll instances lack it and are
    // passed over without a failure.
    EXPECT_EQ(m_manager.get_pe_count_with_attribute(s_pins, all, "side", "top"), 10U);
    EXPECT_EQ(m_manager.get_pe_count_with_attribute(s_pins, {s_io_general.type}, "side", "top"), 4U);
    EXPECT_EQ(m_manager.get_pe_count_with_attribute(s_pins, all, "side", "TOP"), 0U);
    EXPECT_EQ(m_manager.get_pe_count_with_attribute(s_pins, {}, "side", "top"), 0U);
}

TEST_F(PeManagerPeQueries, SupplyCountsAddInstancesPerVoltage)
{
    add_type(s_pins, s_io, 3, {{{"vccn", 1800}}, {}, {}});
    add_type(s_pins, s_io_general, 2, {{{"vccn", 1200}, {"vccpd", 2500}}, {}, {}});
    // A supply at 0 V is still a supply: its instances are counted under the key 0.
    add_type(s_pins, s_pll, 4, {{{"vccn", 0}}, {}, {}});
    add_type(s_logic, s_hps, 1, {{{"vccl", 900}}, {}, {}});
    add_configuration(s_pins);
    add_configuration(s_pins);
    add_configuration(s_logic);

    // Added to what the counts hold; never cleared.
    PE_COUNTS_PER_VOLTAGE counts{{1800, 100}};
    m_manager.get_pe_count_per_supply(s_pins, {s_io.type, s_io_general.type, s_pll.type}, "vccn", counts);
    // The 1800 mV entry grows from 100 by 3 × 2 instances to 106. The other voltages get new
    // entries of 2 × 2 and 4 × 2.
    EXPECT_EQ(counts, (PE_COUNTS_PER_VOLTAGE{{1800, 106}, {1200, 4}, {0, 8}}));
    m_manager.get_pe_count_per_supply(s_pins, {s_io_general.type}, "vccpd", counts);
    EXPECT_EQ(counts, (PE_COUNTS_PER_VOLTAGE{{1800, 106}, {1200, 4}, {0, 8}, {2500, 4}}));
    // An empty filter and an unknown configuration type both leave the counts as they are, without
    // a failure.
    m_manager.get_pe_count_per_supply(s_pins, {}, "vccpd", counts);
    m_manager.get_pe_count_per_supply("never", {s_io.type}, "vccn", counts);
    EXPECT_EQ(counts.size(), 4U);

    // An element type that passes the filter must have the supply, otherwise the query fails
    // instead of counting nothing. The message gives the top-level type and the type.
    expect_failure([&] { m_manager.get_pe_count_per_supply(s_logic, {s_hps.type}, "vccn", counts); },
                   "PE typehps:hps does not have supply named vccn");
    expect_failure([&] { m_manager.get_pe_count_per_supply(s_logic, {s_hps.type}, "no_such_rail", counts); },
                   "PE typehps:hps does not have supply named no_such_rail");
    // The failed queries have added no entry.
    EXPECT_EQ(counts.size(), 4U);
}

TEST_F(PeManagerPeQueries, ToggleRateTablesAddInstancesPerVoltageAndRate)
{
    // The same element type below two top-level types, with different
    // instance counts.
    const PE_TYPE_ID io_buffer("io", "io_buffer_in");
    const PE_TYPE_ID general_buffer("io_general", "io_buffer_in");
    // The top-level elements have no ports of their own. They do not disturb the tables because
    // the queries below ask for the buffer types.
    add_type(s_pins, s_io, 1, {});
    add_type(s_pins, s_io_general, 1, {});
    add_type(s_pins, io_buffer, 2, {{{"vccn", 900}}, {{"le_comb", 0.125F}}, {}});
    add_type(s_pins, general_buffer, 3, {{{"vccn", 900}, {"vccpd", 2500}}, {{"le_comb", 0.125F}}, {}});
    const PE_TYPE_ID other_buffer("pll", "io_buffer_out");
    add_type(s_pins, s_pll, 1, {});
    add_type(s_pins, other_buffer, 5, {{{"vccn", 1200}}, {{"le_ff_q", 0.1F}}, {}});
    add_configuration(s_pins);

    TOGGLE_RATE_COUNTS_PER_VOLTAGE rates{{900, {{0.125, 1}}}};
    m_manager.get_supply_toggle_rates(s_pins, io_buffer.type, "vccn", rates);
    // The query takes the type name without its top-level type, so both buffers match: 1 already
    // in the table + 2 + 3 = 6. The rate 0.125 is exact in float and double, so the counts fall on
    // one key.
    EXPECT_EQ(rates, (TOGGLE_RATE_COUNTS_PER_VOLTAGE{{900, {{0.125, 6}}}}));
    // The rate is the engine's float, widened.
    m_manager.get_supply_toggle_rates(s_pins, other_buffer.type, "vccn", rates);
    // 0.1 is not exact in binary, so the float widened to double is a different key from the
    // double literal 0.1.
    EXPECT_EQ(rates, (TOGGLE_RATE_COUNTS_PER_VOLTAGE{{900, {{0.125, 6}}}, {1200, {{static_cast<double>(0.1F), 5}}}}));
    m_manager.get_supply_toggle_rates("never", io_buffer.type, "vccn", rates);
    EXPECT_EQ(rates.size(), 2U);

    // The buffer below io_general has vccpd, but the one below io matches the same type name and
    // lacks it, which is enough to fail.
    expect_failure([&] { m_manager.get_supply_toggle_rates(s_pins, io_buffer.type, "vccpd", rates); },
                   "PE typeio:io_buffer_in does not have supply named vccpd");
}

TEST_F(PeManagerPeQueries, ToggleRateTablesNeedElementsWithOnePort)
{
    // Two ports here and none on the pll type below: the query accepts neither, because it needs a
    // single rate per element.
    add_type(s_logic, s_lab, 1, {{}, {{"le_comb", 1.0F}, {"le_ff_q", 2.0F}}, {}});
    add_type(s_pins, s_pll, 1, {{{"vccn", 900}}, {}, {}});
    add_configuration(s_logic);
    add_configuration(s_pins);

    TOGGLE_RATE_COUNTS_PER_VOLTAGE rates;
    // The port check comes before the supply lookup.
    expect_failure([&] { m_manager.get_supply_toggle_rates(s_logic, s_lab.type, "vccn", rates); },
                   "port_names.size() == 1");
    expect_failure([&] { m_manager.get_supply_toggle_rates(s_pins, s_pll.type, "vccn", rates); },
                   "port_names.size() == 1");
    EXPECT_TRUE(rates.empty());
}

class PeManagerPeDump : public PeManagerPeQueries
{
protected:
    // Creates one configuration of each type, both with ID 0, which element_text relies on. The
    // mlab element without supplies is there for the filter on zero power.
    PeManagerPeDump()
    {
        // 12 instances with power, one element without any supply (no
        // power), and one in the other configuration type.
        add_type(s_logic, s_lab, 12, {{{"vccl", 900}}, {{"le_comb", 1e8F}}, {}});
        add_type(s_logic, s_mlab, 1, {});
        add_type(s_pins, s_io, 3, {{{"vccl", 800}}, {}, {}});
        add_configuration(s_logic);
        add_configuration(s_pins);
    }

    // The engine's text of the element of the type in the first
    // configuration of the configuration type.
    std::string element_text(const std::string& config_type, const PE_TYPE_ID& pe_type)
    {
        // Stays empty if no group of the type is found. Otherwise the engine writes the text, so
        // the dump tests check the choice and order of groups, not the wording.
        std::string text;
        for_each_pe_group(m_manager, config_type, 0, [&](PE_MANAGER_PE::PE_GROUP& group) {
            if (group.pe->get_type() == pe_type.type)
            {
                std::ostringstream out;
                group.pe->dump_power_element_details(out, "all", false);
                text = out.str();
            }
        });
        return text;
    }
    // The text of a group in the dump.
    std::string block(const std::string& config_type, const PE_TYPE_ID& pe_type, unsigned instances)
    {
        // Each group ends with its instance count and two blank lines.
        return element_text(config_type, pe_type) + "PE_COUNT = " + std::to_string(instances) + "\n\n\n";
    }
    // Writes to the global settings object, which the manager under test reads too. The scoped
    // settings keep such changes from reaching other tests.
    void set(const std::string& key, const std::string& value) { INI_SETTINGS::get().add_setting(key, value); }

    SCOPED_INI_SETTINGS m_settings;
};

TEST_F(PeManagerPeDump, NothingIsWrittenUnlessSwitchedOn)
{
    // None of these switches the dump on, not even "1" or "yes". The other tests use "on", "On"
    // and "ON", so the case of the word does not matter.
    for (const char* value : {"", "off", "1", "yes"})
    {
        SCOPED_TRACE(value);
        const SCOPED_INI_SETTINGS settings;
        set(INI_SETTINGS::s_dump_power_element_details, value);
        m_manager.dump_power_element_details();
        EXPECT_FALSE(std::filesystem::exists(s_dump_file));
    }
    m_manager.dump_power_element_details();
    EXPECT_FALSE(std::filesystem::exists(s_dump_file));
}

TEST_F(PeManagerPeDump, EveryGroupIsFollowedByItsCount)
{
    set(INI_SETTINGS::s_dump_power_element_details, "On");
    m_manager.dump_power_element_details();
    // Types in store order: each type's blocks together.
    const std::string logic = block(s_logic, s_lab, 12);
    const std::string mlab = block(s_logic, s_mlab, 1);
    const std::string pins = block(s_pins, s_io, 3);
    const std::string text = read_file(s_dump_file);
    // The order of the configuration types and of the element types within one is left open. The
    // two s_logic blocks must be adjacent, though, so the two orders with the s_pins block between
    // them are rejected.
    EXPECT_TRUE(text == logic + mlab + pins || text == mlab + logic + pins || text == pins + logic + mlab ||
                text == pins + mlab + logic)
        << text;
    // Checks the count line literally, independent of the helper that builds the expected blocks.
    EXPECT_NE(text.find("PE_COUNT = 12\n\n\n"), std::string::npos);
}

TEST_F(PeManagerPeDump, TheFiltersChooseTheGroups)
{
    set(INI_SETTINGS::s_dump_power_element_details, "ON");
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> settings;
        // Holds at most one block, as the comparison looks at the first entry alone. Cases that
        // could select several groups would need a check that is free of order.
        std::vector<std::string> expected;
    } cases[] = {
        {"the configuration filter",
         {{INI_SETTINGS::s_dump_power_element_config_filter, s_pins}},
         {block(s_pins, s_io, 3)}},
        {"the element filter", {{INI_SETTINGS::s_dump_power_element_filter, "mlab"}}, {block(s_logic, s_mlab, 1)}},
        {"an element filter the configuration filter leaves nothing of",
         {{INI_SETTINGS::s_dump_power_element_filter, "mlab"},
          {INI_SETTINGS::s_dump_power_element_config_filter, s_pins}},
         {}},
        {"zero power excluded",
         {{INI_SETTINGS::s_pe_dump_exclude_zero_power, "on"},
          {INI_SETTINGS::s_dump_power_element_config_filter, s_logic}},
         {block(s_logic, s_lab, 12)}},
        {"a configuration type without groups", {{INI_SETTINGS::s_dump_power_element_config_filter, "never"}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops the filters at the end of each case while the switch set before the loop stays on.
        // Otherwise the s_pins filter of the first case would hide the mlab block expected in the
        // second.
        const SCOPED_INI_SETTINGS settings;
        for (const auto& [key, value] : c.settings)
            set(key, value);
        m_manager.dump_power_element_details();
        // The file has to exist even when no group is selected. Each case also finds the file of
        // the previous one replaced, not extended.
        ASSERT_TRUE(std::filesystem::exists(s_dump_file));
        EXPECT_EQ(read_file(s_dump_file), c.expected.empty() ? std::string() : c.expected.front());
    }
}

TEST_F(PeManagerPeDump, LaterDumpsGoToTheDirectoryOfTheFirst)
{
    set(INI_SETTINGS::s_dump_power_element_details, "on");
    set(INI_SETTINGS::s_dump_power_element_config_filter, s_pins);
    m_manager.dump_power_element_details();
    // Taken before the move below, so it is the directory the first dump was written to.
    const std::filesystem::path first = std::filesystem::current_path();

    const TEMP_DIR elsewhere;
    // Declared after the temporary directory, so this guard is destroyed before the directory it
    // moved into.
    const CURRENT_DIR moved(elsewhere.path());
    // Leaves the second dump with nothing to write under the s_pins filter. The file of the first
    // dump can then be empty only if it was written again.
    m_manager.remove_configurations(s_pins);
    m_manager.dump_power_element_details();
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / s_dump_file));
    // Replaced by the second dump.
    EXPECT_EQ(read_file(first / s_dump_file), "");
}

TEST_F(PeManagerPeDump, AFileThatCannotBeOpenedIsSkippedQuietly)
{
    set(INI_SETTINGS::s_dump_power_element_details, "on");
    // A directory with the name of the dump file makes opening the file fail. The dump must return
    // without a failure and leave the directory in place.
    std::filesystem::create_directory(s_dump_file);
    m_manager.dump_power_element_details();
    EXPECT_TRUE(std::filesystem::is_directory(s_dump_file));
}

TEST_F(PeManagerPeDump, AnUnreadableWorkingDirectoryFails)
{
    const TEMP_DIR gone;
    const std::filesystem::path removed = gone.path() / "removed";
    std::filesystem::create_directory(removed);
    const CURRENT_DIR moved(removed);
    // The process now stands in a directory that no longer exists, which makes getcwd fail on
    // POSIX systems.
    std::filesystem::remove(removed);
    // A fresh manager has not read its directory yet; switched off, it
    // does not need it.
    QUERY_PE_MANAGER manager;
    manager.dump_power_element_details();
    set(INI_SETTINGS::s_dump_power_element_details, "on");
    // This manager has no configurations, so the failure comes from finding the directory and not
    // from any element.
    expect_failure([&] { manager.dump_power_element_details(); },
                   "getcwd failed. Likely reason is that was run from a path that is too long.");
}

} // namespace
