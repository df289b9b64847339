/*
 * Checks how a PE manager answers questions about junction temperature and leakage, and how it
 * counts pattern-dependent leakage elements. The thermal tests store the design's settings in the
 * manager with set_thermal_state and hand it a solved element through add_top_level; the answers
 * then depend on both. The leakage tests call the manager directly, first for the rounded count of
 * one record and then for the records gathered from groups of power elements. Node types appear as
 * plain numbers here, and name lookups tie two of them to their names.
 */
#include "jx_group_test_manager.h"

#include "scoped_ini_settings.h"
#include "zan_failure.h"

#include "ini_settings.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{
const std::string s_unknown_pdl_type = "Unknow PE type for pattern-dependent leakage";

// A manager whose top-level leakage element was solved to a junction
// temperature, with the maximum at 100 °C.
class PeManagerJxThermalState : public ::testing::Test
{
protected:
    // The element leaks nothing (no power database) and sits at 25 °C
    // ambient behind 1 °C/W, so a computed junction settles at 25 °C plus
    // its non-leakage watts; a given one is the input temperature.
    PE_JX_LEAKAGE& add_top_level(bool auto_compute_tj, double junction_temperature)
    {
        PE_JX_LEAKAGE* element =
            m_manager.add_leakage_element(JX_GROUP_TEST_MANAGER::node_type(PE_JX_LEAKAGE::s_top_level_type));
        element->set_thermal_values(auto_compute_tj, junction_temperature, 100.0, false, 25.0, 25.0, 0.5, 0.25, 0.25,
                                    3.0, false);
        // At 1 °C/W the watts equal the rise over ambient. A target of 120 takes 95 W and passes
        // the maximum of 100, while a target of 90 takes 65 W and stays below it.
        element->set_total_non_leakage_power(junction_temperature - 25.0);
        // The solve works from the thermal values and the watts, so both have to be set before it.
        element->annotate_power();
        // Until this call the manager has no element to ask and gives its neutral answers.
        m_manager.set_top_level_leakage_pe(element);
        return *element;
    }

    JX_GROUP_TEST_MANAGER m_manager;
};

// The thermal state alone must not leak into the answers: 100.0 and 7.5 are stored, yet zeros come
// back. Both settings of the flag are tried because each takes its own way to an answer once an
// element is there.
TEST_F(PeManagerJxThermalState, BeforeTheLeakageTreeTheAnswersAreNeutral)
{
    for (bool auto_compute_tj : {false, true})
    {
        m_manager.set_thermal_state(auto_compute_tj, 100.0, 7.5);
        EXPECT_EQ(m_manager.get_junction_temperature(), 0.0);
        EXPECT_EQ(m_manager.get_calculated_leakage_power(), 0.0);
        EXPECT_EQ(m_manager.get_vid_power_savings(), 0.0);
        EXPECT_FALSE(m_manager.junction_temperature_is_given());
        EXPECT_TRUE(m_manager.thermal_solution_is_stable());
    }
}

// The element would settle at 25 + 95 = 120, above the maximum of 100. The manager then treats the
// temperature as given at the maximum, although the design asked for a computed one.
TEST_F(PeManagerJxThermalState, ALimitedComputedTemperatureGivesTheMaximumAndItsLeakage)
{
    m_manager.set_thermal_state(true, 100.0, 7.5);
    add_top_level(true, 120.0);
    EXPECT_TRUE(m_manager.junction_temperature_is_given());
    EXPECT_EQ(m_manager.get_junction_temperature(), 100.0);
    // The element itself leaks nothing, so 7.5 can only come from set_thermal_state.
    EXPECT_EQ(m_manager.get_calculated_leakage_power(), 7.5);
    EXPECT_TRUE(m_manager.thermal_solution_is_stable());
    EXPECT_EQ(m_manager.get_vid_power_savings(), 0.0);
}

// Here 25 + 65 = 90 stays under the maximum, so the stored 100.0 and 7.5 must both stay out of the
// answers.
TEST_F(PeManagerJxThermalState, AnUnlimitedTemperatureComesFromTheElement)
{
    m_manager.set_thermal_state(true, 100.0, 7.5);
    const PE_JX_LEAKAGE& element = add_top_level(true, 90.0);
    EXPECT_FALSE(m_manager.junction_temperature_is_given());
    EXPECT_EQ(m_manager.get_junction_temperature(), 90.0);
    EXPECT_EQ(m_manager.get_calculated_leakage_power(), element.get_total_leakage_power());
}

TEST_F(PeManagerJxThermalState, AGivenTemperatureIsNeverLimitedAndAlwaysStable)
{
    // The element was solved as computed and limited, but the design gives
    // the temperature now.
    m_manager.set_thermal_state(false, 100.0, 7.5);
    // The element is told to compute while the manager was told the opposite, so the test shows
    // which of the two flags decides.
    const PE_JX_LEAKAGE& element = add_top_level(true, 120.0);
    // Without a limited element the checks below would pass for the wrong reason, so the test
    // stops here if the setup did not reach the limit.
    ASSERT_TRUE(element.is_junction_temperature_limited());
    // This answer is about a computed temperature that was replaced by the maximum. It stays false
    // when the design itself gives the temperature.
    EXPECT_FALSE(m_manager.junction_temperature_is_given());
    // The element's own answer: a limited element reports the maximum.
    EXPECT_EQ(m_manager.get_junction_temperature(), 100.0);
    EXPECT_EQ(m_manager.get_calculated_leakage_power(), element.get_total_leakage_power());
    EXPECT_TRUE(m_manager.thermal_solution_is_stable());
}

// A count is instances times utilization factor times a coefficient for the pair of element and
// node type, rounded to the nearest whole number. Type 3991 is doubled on top of that, 3990 is
// not, and 4086 and 4744 leave the factor out.
TEST(PeManagerJxPdlLeakage, CountsFollowTheTableOfEachElementAndNodeType)
{
    struct PDL_CASE
    {
        int node_type;
        // The braces fill the record in the order element type, instances, utilization factor.
        PDL_PE_COUNT count;
        int expected;
    };
    const std::vector<PDL_CASE> cases = {
        // 100 x 4 x 2 = 800, x 0.6663 = 533.04.
        {8677, {3991, 100, 4}, 533},
        // 50 x 3 x 2 = 300, x 0.4153 = 124.59; x 0.4254 = 127.62.
        {8675, {3991, 50, 3}, 125},
        {8676, {3991, 50, 3}, 128},
        // 7 x 5 = 35: x 0.4126 = 14.441, x 0.6363 = 22.2705, x 0.5951 = 20.8285.
        {8675, {3990, 7, 5}, 14},
        {8676, {3990, 7, 5}, 22},
        {8677, {3990, 7, 5}, 21},
        // The utilization factor does not count for DSP and RAM blocks.
        {8675, {4086, 3, 99}, 58},  // 58.251
        {8676, {4086, 3, 3}, 126},  // 125.58
        {8677, {4086, 3, 3}, 61},   // 60.855
        {8675, {4744, 10, 0}, 297}, // 296.96
        {8676, {4744, 10, 3}, 678}, // 677.9
        {8677, {4744, 10, 3}, 350}, // 350.05
        {8676, {4744, 0, 3}, 0},
        {8677, {3990, 1000, 0}, 0},
    };
    JX_GROUP_TEST_MANAGER manager;
    for (const PDL_CASE& pdl_case : cases)
    {
        SCOPED_TRACE(std::to_string(pdl_case.count.pe_type) + " at " + std::to_string(pdl_case.node_type));
        EXPECT_EQ(manager.get_pdl_leakage_count(pdl_case.node_type, pdl_case.count), pdl_case.expected);
    }
}

// Both halves of the key are checked: 185 is no known element type, and 8774 is a high-speed
// companion that has no coefficients of its own. About 67.79 per instance times 2000000000 is far
// beyond the largest int.
TEST(PeManagerJxPdlLeakage, UnknownTypesFailUnlessTheSwitchIsOn)
{
    JX_GROUP_TEST_MANAGER manager;
    expect_failure([&] { manager.get_pdl_leakage_count(8675, {185, 10, 3}); }, s_unknown_pdl_type);
    expect_failure([&] { manager.get_pdl_leakage_count(8774, {4744, 10, 3}); }, s_unknown_pdl_type);
    // Too many to count.
    EXPECT_FALSE(failure_message([&] { manager.get_pdl_leakage_count(8676, {4744, 2000000000, 3}); }).empty());

    SCOPED_INI_SETTINGS ini;
    // The switch is turned on only after the failures were seen. From here each count is 0, even
    // for the known pair that otherwise gives 678, and unknown types no longer fail.
    ini.switch_on(INI_SETTINGS::s_disable_pdl_leakage);
    EXPECT_EQ(manager.get_pdl_leakage_count(8676, {4744, 10, 3}), 0);
    EXPECT_EQ(manager.get_pdl_leakage_count(8675, {185, 10, 3}), 0);
    EXPECT_EQ(manager.get_pdl_leakage_count(1, {4744, 10, 3}), 0);
}

TEST(PeManagerJxPdlLeakage, EachPdlNodeTypeHasAHighSpeedCompanion)
{
    EXPECT_EQ(PE_MANAGER_JX::s_high_speed_pdl_node_types,
              (std::unordered_map<int, int>{{8675, 8774}, {8676, 8775}, {8677, 8776}}));
    for (const auto& [element_type, coefficients] : PE_MANAGER_JX::s_pdl_leakage_coefficients)
    {
        for (const auto& [node_type, coefficient] : coefficients)
        {
            // A node type added to the coefficients without a high-speed companion is caught here.
            EXPECT_EQ(PE_MANAGER_JX::s_high_speed_pdl_node_types.count(node_type), 1U);
            // at() throws if a pair has a coefficient but no offset, so the offsets must cover
            // each pair. With offsets of zero the counts stay plain products.
            EXPECT_EQ(PE_MANAGER_JX::s_pdl_leakage_offsets.at(element_type).at(node_type), 0.0);
        }
    }
    EXPECT_EQ(JX_GROUP_TEST_MANAGER::node_type("pdl_leakage_0"), 8675);
    EXPECT_EQ(JX_GROUP_TEST_MANAGER::node_type("pdl_leakage_0_hs"), 8774);
}

typedef std::tuple<int, int, int> PDL_KEY; // (type, instances, utilization factor)

// The records as sorted tuples: groups of different ids come in the hash
// map's order.
std::vector<PDL_KEY> sorted_keys(std::vector<PDL_PE_COUNT>::const_iterator begin,
                                 std::vector<PDL_PE_COUNT>::const_iterator end)
{
    std::vector<PDL_KEY> keys;
    for (auto count = begin; count != end; ++count)
        keys.emplace_back(count->pe_type, count->instances, count->utilization_factor);
    // Tuples compare by type, then instances, then factor, so {3991, 5, 0} comes before {3991, 20,
    // 12}.
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(PeManagerJxPdlLeakage, GroupsOfTheRequestedTypesAreCountedOutsideTheExcludedType)
{
    JX_GROUP_TEST_MANAGER manager;
    // The factor is read from the leading digits, so "12abc" gives 12. The next two groups give 0,
    // one because "x7" starts with no digit and one because it has no factor.
    manager.add_group("logic_row_configuration", "lab_alm", 20, {}, {{"utilization_factor", "12abc"}});
    manager.add_group("logic_row_configuration", "lab_register", 30, {}, {{"utilization_factor", "x7"}}, 1);
    manager.add_group("logic_row_configuration", "lab_alm", 5, {}, {}, 2);
    // This type is not among those requested below, so its 40 instances appear in neither result.
    manager.add_group("ram_row_configuration", "mlab", 40);
    manager.add_group("dsp_row_configuration", "dsp", 4, {}, {{"utilization_factor", "9"}});
    manager.add_group("thermal", "ram", 8);
    const PE_TYPE_FILTER types = {4086, 4744, 3991, 3990};

    // The record put in beforehand must survive, because the call appends to the vector and does
    // not clear it.
    std::vector<PDL_PE_COUNT> counts = {{1, 2, 3}};
    manager.get_pdl_pe_counts("thermal", types, counts);
    ASSERT_EQ(counts.size(), 5U);
    EXPECT_EQ(sorted_keys(counts.begin(), counts.begin() + 1), (std::vector<PDL_KEY>{{1, 2, 3}}));
    // The ram group sits in the excluded rows and is left out. The dsp group reports a factor of 3
    // in spite of its own "9", and the two lab_alm groups stay separate records.
    EXPECT_EQ(sorted_keys(counts.begin() + 1, counts.end()),
              (std::vector<PDL_KEY>{{3990, 30, 0}, {3991, 5, 0}, {3991, 20, 12}, {4086, 4, 3}}));

    // The excluded type counts when another is excluded.
    counts.clear();
    // With the logic rows excluded the ram group comes in, also with a factor of 3 although it was
    // given none.
    manager.get_pdl_pe_counts("logic_row_configuration", types, counts);
    EXPECT_EQ(sorted_keys(counts.begin(), counts.end()), (std::vector<PDL_KEY>{{4086, 4, 3}, {4744, 8, 3}}));

    counts.clear();
    // An empty filter requests no types; it does not stand for all of them.
    manager.get_pdl_pe_counts("thermal", {}, counts);
    EXPECT_TRUE(counts.empty());
}

} // namespace
