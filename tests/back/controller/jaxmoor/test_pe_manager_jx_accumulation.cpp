// What the Jaxmoor manager hands the top-level leakage element, its dynamic
// totals, and the configurations its recalculation needs.

#include "fixed_law_pe.h"
#include "jx_group_test_manager.h"

#include "zan_failure.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_main_type = "main_thermal_calculations";
const std::string s_xcvr_type = "xcvr_singleton_fields";

UTN_MICRO_TNODES_ENUM node(const std::string& name)
{
    return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
}

// Fills the manager's element and configuration maps directly, so a test can set up exact groups
// without device data or a selection.
class ACCUMULATION_MANAGER : public JX_GROUP_TEST_MANAGER
{
public:
    // A group of an annotated fixed element with two ports.
    void add_fixed_group(const std::string& config_type,
                         uint32_t instances,
                         const std::vector<std::pair<std::string, int>>& supplies)
    {
        // Index 0 is the one the tests pass to get_config_power. Each element takes a fresh
        // instance number, so groups added in any order stay distinct.
        m_power_elements[config_type][0].push_back(
            PE_GROUP(FIXED_PE::make(static_cast<int>(next_instance_number()), supplies), instances, ""));
    }

    // A top-level leakage element in the main configuration.
    PE_JX_LEAKAGE& add_top_level()
    {
        auto element = std::make_unique<PE_JX_LEAKAGE>(static_cast<int>(next_instance_number()),
                                                       node(PE_JX_LEAKAGE::s_top_level_type), nullptr, nullptr);
        // The reference is taken before the pointer is moved into the group. Moving a unique_ptr
        // does not move the element, so the reference and the registered pointer stay valid as
        // long as the manager keeps the group. Registration fails if a top-level element is
        // already set, so call this once per manager.
        PE_JX_LEAKAGE& top = *element;
        m_power_elements[s_main_type][0].push_back(PE_GROUP(std::move(element), 1, ""));
        set_top_level_leakage_pe(&top);
        return top;
    }

    // Indexing creates an empty list for a type not seen before, so tests can append to it
    // directly.
    CONFIGURATION_LIST& configurations(const std::string& config_type) { return m_configurations[config_type]; }
};

typedef std::map<PE_JX_LEAKAGE::SUPPLY_AT_VOLTAGE, double> NON_LEAKAGE;
} // namespace

TEST(PeManagerJxAccumulation, EverySupplyButTheSenseSupplyWithRoutingOnlyOnTheCoreRail)
{
    ACCUMULATION_MANAGER manager;
    PE_JX_LEAKAGE& top = manager.add_top_level();
    manager.add_fixed_group("logic", 3, {{"vccl", 850}, {"vccio", 1200}, {"sense_supply", 900}});
    // No instances: 0 W, but still an entry for its supply.
    manager.add_fixed_group("io", 0, {{"vccpt", 1800}});
    // In the main configuration: accumulated, as the excluded type differs,
    // but left out of the dynamic total.
    manager.add_fixed_group(s_main_type, 2, {{"vccp", 850}});

    manager.accumulate_non_leakage_power("io_nothing");
    // The keys pair a supply with its voltage. Three instances give 3 * 2.0 = 6.0 for "vccl" and 3
    // * 1.5 = 4.5 for "vccio". The extra 0.5 is the routing share, which "vccp" lacks although it
    // is also at 850. "sense_supply" has no entry at all, and the top-level element adds none of
    // its own.
    const NON_LEAKAGE expected = {{{node("vccl"), 850}, 3 * (0.5 + 1.0 + 0.5)},
                                  {{node("vccio"), 1200}, 3 * (0.5 + 1.0)},
                                  {{node("vccpt"), 1800}, 0.0},
                                  {{node("vccp"), 850}, 2 * (0.5 + 1.0)}};
    EXPECT_EQ(top.get_non_leakage_power(), expected);
    const double dynamic = manager.get_config_power("logic", 0) + manager.get_config_power("io", 0);
    // Makes sure that the equalities below do not merely compare zeros.
    EXPECT_GT(dynamic, 0.0);
    EXPECT_DOUBLE_EQ(manager.get_total_dynamic_power(), dynamic);
    // The total handed to the element is the dynamic total, not the sum of the map: the 3.0 of
    // "vccp" is in the map but not in here.
    EXPECT_DOUBLE_EQ(top.get_total_non_leakage_power(), dynamic);
}

TEST(PeManagerJxAccumulation, TheExcludedTypeIsLeftOutAndAnEmptyDesignSetsZero)
{
    ACCUMULATION_MANAGER manager;
    PE_JX_LEAKAGE& top = manager.add_top_level();
    manager.add_fixed_group(s_main_type, 2, {{"vccp", 850}});
    // Now the only group with power belongs to the excluded type, so the map stays empty and the
    // totals are zero.
    manager.accumulate_non_leakage_power(s_main_type);
    EXPECT_TRUE(top.get_non_leakage_power().empty());
    EXPECT_EQ(top.get_total_non_leakage_power(), 0.0);
    EXPECT_EQ(manager.get_total_dynamic_power(), 0.0);

    ACCUMULATION_MANAGER no_top_level;
    expect_failure([&] { no_top_level.accumulate_non_leakage_power(s_main_type); }, "top_level_pe != nullptr");
}

TEST(PeManagerJxAccumulation, DynamicPowerLeavesTheMainConfigurationOutUnderAnyFilter)
{
    ACCUMULATION_MANAGER manager;
    manager.add_fixed_group("logic", 3, {{"vccl", 850}, {"vccio", 1200}});
    manager.add_fixed_group("ram", 1, {{"vccl", 850}});
    manager.add_fixed_group(s_main_type, 5, {{"vccl", 850}});
    // Runs with no filter entry, with one and with two. The voltages 700 and 1500 differ from the
    // 850 and 1200 of the groups.
    for (const std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>>& entries :
         {std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>>{},
          {{node("vccl"), 700}},
          {{node("vccl"), 700}, {node("vccio"), 1500}}})
    {
        RAIL_MAP rail_map(PE_MANAGER_BASE::s_rail_map_room);
        for (const auto& entry : entries)
            rail_map.insert(entry.first, entry.second);
        // The expectation is the sum over the other two configurations under the same filter, so
        // including the five main instances would show as a difference.
        const double expected = manager.get_config_power_filtered("logic", 0, rail_map) +
                                manager.get_config_power_filtered("ram", 0, rail_map);
        EXPECT_DOUBLE_EQ(manager.get_dynamic_power_filtered(rail_map), expected) << entries.size();
    }
}

TEST(PeManagerJxAccumulation, CalculationAndBandgapRefreshNeedTheirSingleConfiguration)
{
    struct CASE
    {
        const char* label;
        std::function<void(ACCUMULATION_MANAGER&)> run;
        std::string config_type;
    };
    // Each operation is paired with the configuration type it asks for first. A recalculation on a
    // manager without configurations fails over the transceiver type, not the main one.
    const CASE cases[] = {
        {"calculation",
         [](ACCUMULATION_MANAGER& m) {
             m.calculate_power_and_temperature(RAIL_MAP(PE_MANAGER_BASE::s_rail_map_room), true);
         },
         s_main_type},
        {"bandgaps", [](ACCUMULATION_MANAGER& m) { m.update_thermal_inputs(); }, s_xcvr_type},
        {"recalculation", [](ACCUMULATION_MANAGER& m) { m.recalculate({}); }, s_xcvr_type},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        ACCUMULATION_MANAGER missing;
        expect_failure([&] { c.run(missing); },
                       "No configuration found for configuration type \"" + c.config_type + "\"");

        // Default-constructed configurations are enough, since the number is refused before their
        // fields matter.
        ACCUMULATION_MANAGER two;
        two.configurations(c.config_type).push_back(std::make_unique<ZAN_CONFIGURATION>());
        two.configurations(c.config_type).push_back(std::make_unique<ZAN_CONFIGURATION>());
        expect_failure([&] { c.run(two); },
                       "There should be only one configuration for type \"" + c.config_type + "\"");

        // A single null entry passes the count and is caught by the pointer check.
        ACCUMULATION_MANAGER null;
        null.configurations(c.config_type).push_back(nullptr);
        expect_failure([&] { c.run(null); }, "config != nullptr");
    }
}
