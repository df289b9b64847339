// The second-generation manager's power: annotation of the groups, the
// per-rail current tables, the thermal power function of a group, the
// temperatures brought back from the solver and the power and count
// queries; on groups of scripted elements.

#include "pe_manager_pe2.h"
#include "pe_manager_wv.h"
#include "zan_failure.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe2.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"
#include "pwx_thermal_calc/thermal_calc_power_function.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
typedef PE_MANAGER_PE2::PE_GROUP PE_GROUP;

// An unknown name is reported through a non-fatal expectation that prints the name. The function
// still returns, so the caller goes on with UTN_MICRO_TNODES_INVALID.
UTN_MICRO_TNODES_ENUM node(const char* name)
{
    const UTN_MICRO_TNODES_ENUM value = utn_get_utn_micro_tnodes_enum_by_string(name);
    EXPECT_NE(value, UTN_MICRO_TNODES_INVALID) << name;
    return value;
}

// These constants are filled during static initialisation, before main runs, so the name lookup
// has to work at that point already.
const UTN_MICRO_TNODES_ENUM s_vcc = node("vcc");
const UTN_MICRO_TNODES_ENUM s_vccio = node("vccio");
const UTN_MICRO_TNODES_ENUM s_vccpt = node("vccpt");
// Handed to add_group_power as its mode argument. The scripted element ignores the argument of its
// three power queries, so its answers do not depend on this value.
const UTN_MICRO_TNODES_ENUM s_mode = 7043;

// An element whose power queries answer what the test sets.
class SCRIPTED_PE2 : public PE2
{
public:
    // The same two types are used whatever configuration type the group is stored under, so a
    // filter on the element type matches scripted groups of different configuration types alike.
    SCRIPTED_PE2() : PE2(node("wv_logic_block"), node("wv_fabric")) {}

    // The three overrides drop their argument and answer from the members below, so a test can
    // change a member between two calls and the next annotation sees the new answer.
    PE2_STATIC_POWER_LIST get_static_power_list(UTN_MICRO_TNODES_ENUM) const override { return static_powers; }
    PE2_LEAKAGE_MODEL get_leakage_model(UTN_MICRO_TNODES_ENUM) const override { return leakage; }
    PE2_DYNAMIC_POWER_MAP get_dynamic_power_map(UTN_MICRO_TNODES_ENUM) const override
    {
        // Built anew on each call. An empty list gives an empty map, which annotation takes as "no
        // dynamic powers" and not as "zero on each rail"; a rail listed twice ends with its last
        // value.
        PE2_DYNAMIC_POWER_MAP map(7);
        for (const auto& entry : dynamic_powers)
            map[entry.first] = entry.second;
        return map;
    }

    PE2_STATIC_POWER_LIST static_powers;
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, float>> dynamic_powers;
    PE2_LEAKAGE_MODEL leakage;
};

// The Wavenholt manager with groups put in by hand.
class POWER_MANAGER : public PE_MANAGER_WV
{
public:
    // The returned reference points into the vector kept for this type and ID. A later add_group
    // with the same pair can make that vector grow and leave the reference dangling; fetch the
    // group again through group_at in that case.
    PE_GROUP& add_group(const std::string& config_type,
                        unsigned config_id,
                        uint32_t instances,
                        const std::vector<PE_HIER_CATEGORY_ENUM>& categories = {})
    {
        store_group(config_type, config_id, PE_GROUP(std::make_unique<SCRIPTED_PE2>(), instances, std::string()));
        // Relies on store_group appending: back() has to be the group stored on the line before.
        PE_GROUP& group = m_power_elements[config_type][config_id].back();
        // The order matters to the pair query: {core, logic} puts core at the top level and logic
        // directly beneath it.
        group.data.hier_categories = categories;
        return group;
    }
    // An unchecked downcast. It holds for a group whose element was made by add_group, and is
    // undefined behaviour for a group with a plain PE2 or without an element.
    static SCRIPTED_PE2& element(PE_GROUP& group) { return static_cast<SCRIPTED_PE2&>(*group.pe); }
    // Goes through at() on each level, so a missing type, ID or index is refused, where operator[]
    // on a map would quietly create an empty entry and change what the manager holds.
    PE_GROUP& group_at(const std::string& config_type, unsigned config_id, size_t index)
    {
        return m_power_elements.at(config_type).at(config_id).at(index);
    }
};

// A group whose rails carry the given (static, dynamic) powers per instance.
PE_GROUP& group_with_powers(POWER_MANAGER& manager,
                            const std::string& config_type,
                            unsigned config_id,
                            uint32_t instances,
                            const std::vector<std::pair<UTN_MICRO_TNODES_ENUM, RAIL_POWER>>& powers,
                            const std::vector<PE_HIER_CATEGORY_ENUM>& categories = {})
{
    // Writes the powers straight into the group and skips annotation, so the tests that use this
    // helper depend on the numbers given here and not on what the scripted element answers.
    PE_GROUP& group = manager.add_group(config_type, config_id, instances, categories);
    for (const auto& entry : powers)
    {
        group.data.rail_powers[entry.first] = entry.second;
        // The voltage is in millivolts: 900 is the 0.9 V by which the expected currents are
        // divided. A rail that has power but no voltage makes calculate_per_rail_currents fail.
        group.pe->set_rail_voltage(entry.first, 900);
        // A powered rail also needs its external rail, or the current calculation refuses it. Rail
        // and ball are the same here, so the table key for vcc becomes "900", the debug string of
        // vcc, and vcc itself.
        group.data.map_to_pkg_ball[entry.first].user_string = utn_get_debug_string(entry.first);
        group.data.map_to_pkg_ball[entry.first].package_ball = entry.first;
    }
    return group;
}

// Takes static power first and dynamic power second, the opposite of expect_triple, which takes
// the dynamic current first. Swapped arguments would still compile.
RAIL_POWER power(float static_power, float dynamic_power)
{
    RAIL_POWER result;
    result.static_power = static_power;
    result.dynamic_power = dynamic_power;
    return result;
}

// The triple holds the dynamic current in x and the static current in z; y is expected to be
// exactly zero. The currents are compared with a tolerance of a few units in the last place, since
// they come out of a division.
void expect_triple(const DOUBLE_TRIPLE& actual, double dynamic_current, double static_current)
{
    EXPECT_DOUBLE_EQ(actual.x, dynamic_current);
    EXPECT_EQ(actual.y, 0.0);
    EXPECT_DOUBLE_EQ(actual.z, static_current);
}

// Looks the entry up with find, so that asking for a missing key does not insert one. The
// reference points into the table, or to the sentinel, and should not be kept across a
// recalculation.
const DOUBLE_TRIPLE& inner_entry(const RAIL_CURRENT_TABLE& table,
                                 const EXTERNAL_RAIL_KEY& key,
                                 const std::string& inner_key)
{
    // Stands for "no such entry". Its y of -1 cannot pass the zero check in expect_triple, so a
    // missing key shows up as a failed expectation even where zero currents are expected.
    static const DOUBLE_TRIPLE s_missing{-1.0, -1.0, -1.0};
    const auto found = table.find(key);
    if (found == table.end())
        return s_missing;
    const auto inner = found->second.find(inner_key);
    return inner == found->second.end() ? s_missing : inner->second;
}
} // namespace

TEST(PeManagerPe2Power, AnnotationTakesTheStaticListAndTheDynamicMap)
{
    POWER_MANAGER manager;
    PE_GROUP& group = manager.add_group("logic", 0, 2);
    SCRIPTED_PE2& element = POWER_MANAGER::element(group);
    // A rail that only the dynamic map lists is ignored.
    element.static_powers = {{s_vcc, 0.1F}, {s_vccio, 0.2F}};
    element.dynamic_powers = {{s_vcc, 0.5F}, {s_vccio, 0.3F}, {s_vccpt, 9.0F}};
    // Annotates the groups of one type and ID; the calls further down use annotate_group_power,
    // which does the same work for a single group.
    manager.annotate_power("logic", 0, PE_SCOPE_ALL);
    ASSERT_EQ(group.data.rail_powers.size(), 2U);
    // Exact comparison is right because annotation copies the values. They also stay per instance:
    // the group has 2 instances, yet 0.1 is stored and not 0.2. The instance count enters when
    // currents and totals are calculated.
    EXPECT_EQ(group.data.rail_powers.at(s_vcc).static_power, 0.1F);
    EXPECT_EQ(group.data.rail_powers.at(s_vcc).dynamic_power, 0.5F);
    EXPECT_EQ(group.data.rail_powers.at(s_vccio).dynamic_power, 0.3F);

    // Without dynamic powers the earlier ones stay; a rail no longer listed
    // keeps its entry.
    element.static_powers = {{s_vcc, 0.25F}};
    // Clearing the list makes the dynamic map empty, which leaves the stored 0.5 of vcc alone.
    // Only the static power of the rail still listed is replaced, 0.1 by 0.25.
    element.dynamic_powers.clear();
    manager.annotate_group_power(group);
    EXPECT_EQ(group.data.rail_powers.at(s_vcc).static_power, 0.25F);
    EXPECT_EQ(group.data.rail_powers.at(s_vcc).dynamic_power, 0.5F);
    EXPECT_EQ(group.data.rail_powers.at(s_vccio).static_power, 0.2F);

    // A listed rail missing from a non-empty map fails.
    element.dynamic_powers = {{s_vccio, 1.0F}};
    // The map now has an entry for vccio but none for vcc, which the static list still names. A
    // partly filled map counts as faulty data, and the message names the rail that was not found.
    EXPECT_EQ(failure_message([&] { manager.annotate_group_power(group); }),
              std::string("No dynamic power found for rail ") + utn_get_debug_string(s_vcc));
}

TEST(PeManagerPe2Power, RailCurrentsPerTypeAndPerCategory)
{
    POWER_MANAGER manager;
    // 3 × 0.5 W and 3 × 0.1 W at 0.9 V, the products in single precision.
    group_with_powers(manager, "logic", 0, 3, {{s_vcc, power(0.1F, 0.5F)}},
                      {PE_HIER_CATEGORY_CORE, PE_HIER_CATEGORY_LOGIC});
    // Same type as the group above but without the logic category. Its 0.2 W therefore counts for
    // the type "logic" and for the category "core", but not for the category "logic".
    group_with_powers(manager, "logic", 1, 1, {{s_vcc, power(0.2F, 0.0F)}}, {PE_HIER_CATEGORY_CORE});
    group_with_powers(manager, "ram", 0, 2, {{s_vcc, power(0.0F, 0.9F)}}, {PE_HIER_CATEGORY_MEMORY});
    // A rail without voltage and without power adds nothing.
    PE_GROUP& unpowered = manager.add_group("ram", 0, 5);
    // All-zero power is what makes the missing voltage acceptable here; with any power on this
    // rail the calculation would fail.
    unpowered.data.rail_powers[s_vccpt] = RAIL_POWER();
    manager.calculate_per_rail_currents();

    // The key is made of the voltage in millivolts as text, the name of the external rail and the
    // package ball.
    const EXTERNAL_RAIL_KEY key{"900", utn_get_debug_string(s_vcc), s_vcc};
    const RAIL_CURRENT_TABLE& per_type = manager.get_rail_current_table();
    // A single key, because the groups share the vcc rail at 900 mV and the unpowered vccpt rail
    // leaves no entry behind, not even one of zero current.
    ASSERT_EQ(per_type.size(), 1U);
    // The expected value repeats the order of the calculation: multiply in float, widen, then
    // divide in double. 3.0F * 0.1F differs from the double 0.3 by far more than EXPECT_DOUBLE_EQ
    // tolerates, so a product taken in double would not match.
    const double logic_dynamic = static_cast<double>(3.0F * 0.5F) / 0.9;
    // Both configuration IDs of "logic" add up under one inner key: 0.3 W / 0.9 V + 0.2 W / 0.9 V,
    // about 0.556 A.
    const double logic_static = static_cast<double>(3.0F * 0.1F) / 0.9 + static_cast<double>(0.2F) / 0.9;
    expect_triple(inner_entry(per_type, key, "logic"), logic_dynamic, logic_static);
    expect_triple(inner_entry(per_type, key, "ram"), static_cast<double>(2.0F * 0.9F) / 0.9, 0.0);
    // 3 × 0.5 is exactly 1.5 in float, so here the plain double expression has to agree as well.
    EXPECT_DOUBLE_EQ(inner_entry(per_type, key, "logic").x, 1.5 / 0.9);

    const RAIL_CURRENT_TABLE& per_category = manager.get_rail_current_table_per_category();
    // A group with several categories counts in full under each of them. The 1.5 W of the first
    // group appear under "core" and again under "logic", so summing this table over its categories
    // gives more than the real current.
    expect_triple(inner_entry(per_category, key, "core"), logic_dynamic, logic_static);
    expect_triple(inner_entry(per_category, key, "logic"), logic_dynamic, static_cast<double>(3.0F * 0.1F) / 0.9);
    expect_triple(inner_entry(per_category, key, "memory"), static_cast<double>(2.0F * 0.9F) / 0.9, 0.0);

    // Recalculating starts from empty tables.
    manager.calculate_per_rail_currents();
    // If the tables were not emptied first, the second run would add to the first and each current
    // would come out doubled.
    expect_triple(inner_entry(manager.get_rail_current_table(), key, "logic"), logic_dynamic, logic_static);
}

// The rail currents and the static powers brought up to date read the
// groups' rails as the last annotation left them, also after the groups
// were moved (their vector grew) or copied, and after the element's list of
// static powers changed its rails.
TEST(PeManagerPe2Power, RailCurrentsFollowAnnotatedGroupsThatMoveOrChange)
{
    POWER_MANAGER manager;
    // The reference this returns is good until the next call for the same configuration type,
    // which may move the group; the test uses group_at later on for that reason.
    const auto annotated_group = [&manager](const std::string& config_type, uint32_t instances, float static_power,
                                            float dynamic_power) -> PE_GROUP& {
        // The helper supplies the voltage and the external rail with zero power; the annotation
        // below then replaces the zeros by the scripted values.
        PE_GROUP& group = group_with_powers(manager, config_type, 0, instances, {{s_vcc, RAIL_POWER()}});
        SCRIPTED_PE2& element = POWER_MANAGER::element(group);
        element.static_powers = {{s_vcc, static_power}};
        element.dynamic_powers = {{s_vcc, dynamic_power}};
        manager.annotate_group_power(group);
        return group;
    };
    const EXTERNAL_RAIL_KEY vcc{"900", utn_get_debug_string(s_vcc), s_vcc};
    const EXTERNAL_RAIL_KEY vccio{"900", utn_get_debug_string(s_vccio), s_vccio};
    // Same rounding as in the manager, with the product in float and the division in double:
    // current(2, 0.5) is 1 W / 0.9 V, about 1.11 A.
    const auto current = [](float instances, float watts) { return static_cast<double>(instances * watts) / 0.9; };

    // The one group with power. The 20 groups added after it carry 0 W, so the expected "logic"
    // current stays that of these 2 instances however often the vector is reallocated.
    annotated_group("logic", 2, 0.1F, 0.5F);
    // The first group is moved each time its vector grows.
    for (int added = 0; added < 20; ++added)
        annotated_group("logic", 1, 0.0F, 0.0F);
    manager.calculate_per_rail_currents();
    expect_triple(inner_entry(manager.get_rail_current_table(), vcc, "logic"), current(2.0F, 0.5F),
                  current(2.0F, 0.1F));

    // A copy in another type reads its own rails.
    PE_GROUP copy = manager.group_at("logic", 0, 0);
    // Changes the copy alone. If the copy still shared its rails with the source, "logic" would
    // show 0.3 W as well; it has to stay at 0.1 W.
    copy.data.rail_powers[s_vcc].static_power = 0.3F;
    PE_GROUP& copied = manager.add_group("ram", 0, 1);
    // Replaces the whole group, instance count included: "ram" was added with 1 instance but is
    // calculated with the 2 of the copied group.
    copied = copy;
    manager.calculate_per_rail_currents();
    expect_triple(inner_entry(manager.get_rail_current_table(), vcc, "logic"), current(2.0F, 0.5F),
                  current(2.0F, 0.1F));
    expect_triple(inner_entry(manager.get_rail_current_table(), vcc, "ram"), current(2.0F, 0.5F), current(2.0F, 0.3F));

    // New static powers of the same rails, then of rails in another order
    // with one more: the dynamic powers stay.
    PE_GROUP& first = manager.group_at("logic", 0, 0);
    SCRIPTED_PE2& element = POWER_MANAGER::element(first);
    struct CASE
    {
        PE2_STATIC_POWER_LIST static_powers;
        float vcc_static;
        // A negative value means that the table must hold no vccio entry at all.
        float vccio_static;
    };
    // Gives vccio its voltage and, with the two lines below, its external rail. Without them the
    // static power of the later cases would make the current calculation fail.
    element.set_rail(s_vccio, 900, false, false, 1.0F, s_vccio);
    first.data.map_to_pkg_ball[s_vccio].user_string = utn_get_debug_string(s_vccio);
    first.data.map_to_pkg_ball[s_vccio].package_ball = s_vccio;
    // The case without vccio comes first. annotate_group_power keeps the entry of a rail that is
    // no longer listed, so a case that expects no vccio belongs before those that list it. The
    // second case also puts vccio in front of vcc, which would expose powers assigned by position
    // instead of by rail.
    const std::vector<CASE> cases = {{{{s_vcc, 0.2F}}, 0.2F, -1.0F},
                                     {{{s_vccio, 0.05F}, {s_vcc, 0.4F}}, 0.4F, 0.05F},
                                     {{{s_vcc, 0.6F}, {s_vccio, 0.07F}}, 0.6F, 0.07F}};
    // An element of a derived class answers through its own static powers.
    PE2_STATIC_POWER_LIST list;
    PE_LEAKAGE_GROWTHS growths;
    for (const CASE& c : cases)
    {
        element.static_powers = c.static_powers;
        // Updates static powers alone. The dynamic power of vcc stays at the annotated 0.5 W in
        // each case, and vccio, which has no dynamic power, shows 0.
        manager.annotate_group_static_power(first, list, growths);
        manager.calculate_per_rail_currents();
        const RAIL_CURRENT_TABLE& table = manager.get_rail_current_table();
        expect_triple(inner_entry(table, vcc, "logic"), current(2.0F, 0.5F), current(2.0F, c.vcc_static));
        if (c.vccio_static < 0.0F)
            EXPECT_EQ(table.count(vccio), 0U);
        else
            expect_triple(inner_entry(table, vccio, "logic"), 0.0, current(2.0F, c.vccio_static));
    }
}

// The query sums the rail's balls at the voltage over the inner keys.
TEST(PeManagerPe2Power, RailCurrentQuerySumsTheBallsOverTheKeys)
{
    RAIL_CURRENT_TABLE table;
    table[{"900", "VCC", s_vcc}]["logic"] = DOUBLE_TRIPLE{1.0, 0.0, 0.25};
    table[{"900", "VCC", s_vcc}]["ram"] = DOUBLE_TRIPLE{2.0, 0.0, 0.5};
    // A second ball of the same external rail and voltage. For "logic" the query has to add both
    // balls: 1 + 4 = 5 dynamic and 0.25 + 1 = 1.25 static.
    table[{"900", "VCC", s_vccpt}]["logic"] = DOUBLE_TRIPLE{4.0, 0.0, 1.0};
    // Another voltage and another external rail are not read.
    table[{"800", "VCC", s_vcc}]["logic"] = DOUBLE_TRIPLE{100.0, 0.0, 100.0};
    table[{"900", "VCCIO", s_vcc}]["logic"] = DOUBLE_TRIPLE{100.0, 0.0, 100.0};
    // vccio has no entry in the table. A ball without current must add nothing, and must not make
    // the query fail.
    const std::vector<UTN_MICRO_TNODES_ENUM> balls = {s_vcc, s_vccpt, s_vccio};

    struct CASE
    {
        // An empty set means no restriction, so all inner keys are summed: 5 from "logic" and 2
        // from "ram" give 7. A key that the table lacks, such as "dsp", adds nothing.
        std::unordered_set<std::string> keys;
        double dynamic_current;
        double static_current;
    };
    const std::vector<CASE> cases = {
        {{}, 7.0, 1.75}, {{"logic"}, 5.0, 1.25}, {{"ram", "dsp"}, 2.0, 0.5}, {{"dsp"}, 0.0, 0.0}};
    for (const CASE& c : cases)
    {
        // Filled with a value that no case expects, so an output left unwritten is noticed, also
        // in the "dsp" case where the right answer is 0.
        double outputs[4] = {9.0, 9.0, 9.0, 9.0};
        const DOUBLE_TRIPLE result = PE_MANAGER_PE2::sum_rail_currents(table, c.keys, "VCC", 900, balls, &outputs[0],
                                                                       &outputs[1], &outputs[2], &outputs[3]);
        // The outputs come in another order than the triple: static, a zero, dynamic, then static
        // plus dynamic. Exact comparison works because the inputs are multiples of 0.25 and their
        // sums have no rounding error.
        EXPECT_EQ(outputs[0], c.static_current);
        EXPECT_EQ(outputs[1], 0.0);
        EXPECT_EQ(outputs[2], c.dynamic_current);
        EXPECT_EQ(outputs[3], c.static_current + c.dynamic_current);
        expect_triple(result, c.dynamic_current, c.static_current);
    }
}

TEST(PeManagerPe2Power, RailCurrentsRefuseFaultyDeviceData)
{
    {
        POWER_MANAGER manager;
        PE_GROUP& group = manager.add_group("logic", 0, 1);
        // The rail gets power but no voltage, so no current can be derived from it. The failure
        // message is the text of the violated condition, and dynamic and static power are checked
        // separately.
        group.data.rail_powers[s_vccpt] = power(0.0F, 0.1F);
        EXPECT_EQ(failure_message([&] { manager.calculate_per_rail_currents(); }), "rail_power.dynamic_power == 0");
        group.data.rail_powers[s_vccpt] = power(0.1F, 0.0F);
        EXPECT_EQ(failure_message([&] { manager.calculate_per_rail_currents(); }), "rail_power.static_power == 0");
    }
    {
        POWER_MANAGER manager;
        PE_GROUP& group = manager.add_group("logic", 0, 1);
        // Set up by hand instead of through group_with_powers, because that helper would also fill
        // in the external rail whose absence is tested here.
        group.data.rail_powers[s_vccio] = power(0.1F, 0.0F);
        group.pe->set_rail_voltage(s_vccio, 1200);
        EXPECT_EQ(failure_message([&] { manager.calculate_per_rail_currents(); }),
                  std::string("No mapping to external rail found for rail ") + utn_get_debug_string(s_vccio));
    }
}

TEST(PeManagerPe2Power, GroupPowerGoesToEachCoveredCellByItsShare)
{
    POWER_MANAGER manager;
    PE_GROUP& group = manager.add_group("logic", 0, 4);
    group.data.global_hs = PE_MANAGER_PE2::make_global_heat_source("u0");
    SCRIPTED_PE2& element = POWER_MANAGER::element(group);
    // The last argument makes vccpt the ball of vcc. The leakage terms come back under vccpt
    // below, which shows that the power function works with the external ball and not with the
    // rail named in the leakage model.
    element.set_rail(s_vcc, 900, false, false, 1.0F, s_vccpt);
    element.leakage.dynamic_power = 2.0F;
    element.leakage.terms = {{s_vcc, 0.01, 0.02, 0.003}};
    // Cell (0, 0) takes a quarter of the group and cell (1, 0) three quarters; together the shares
    // cover it completely.
    const THERMAL_CALC_ICM::COVERAGE coverage = {{{0, 0}, 0.25}, {{1, 0}, 0.75}};

    const THERMAL_CALC_ICM icm;
    THERMAL_CALC_POWER_FUNCTION function(icm);
    PE_MANAGER_PE2::add_group_power(group, coverage, s_mode, function);
    std::vector<THERMAL_CALC_POWER_FUNCTION::HEAT_SOURCE> sources = function.get_heat_sources();
    ASSERT_EQ(sources.size(), 2U);
    // The order of the sources is not assumed; each one is recognised by the x index of its cell.
    for (const auto& source : sources)
    {
        const bool first = source.id.x == 0;
        // The weight is instances times share: 4 × 0.25 = 1 and 4 × 0.75 = 3. The cells get 2 W
        // and 6 W, which add up to the 8 W of 4 instances at 2 W.
        const double weight = first ? 1.0 : 3.0;
        EXPECT_EQ(source.id, PE_HS_ID(group.data.global_hs, PE_LOCAL_HEAT_SOURCE(), first ? 0 : 1, 0));
        EXPECT_DOUBLE_EQ(source.dynamic_w, 2.0 * weight);
        ASSERT_EQ(source.leakage.size(), 1U);
        EXPECT_EQ(source.leakage[0].rail, s_vccpt);
        // The weight scales a and c but not b, which stays 0.02 in both cells.
        EXPECT_DOUBLE_EQ(source.leakage[0].a, 0.01 * weight);
        EXPECT_DOUBLE_EQ(source.leakage[0].b, 0.02);
        EXPECT_DOUBLE_EQ(source.leakage[0].c, 0.003 * weight);
    }

    // Without dynamic power only the leakage terms are added.
    element.leakage.dynamic_power = 0.0F;
    // Without this the 2 W and 6 W of the first call would still be in the function, and the zero
    // dynamic power expected below would not show.
    function.clear();
    PE_MANAGER_PE2::add_group_power(group, coverage, s_mode, function);
    sources = function.get_heat_sources();
    ASSERT_EQ(sources.size(), 2U);
    for (const auto& source : sources)
    {
        EXPECT_EQ(source.dynamic_w, 0.0);
        EXPECT_EQ(source.leakage.size(), 1U);
    }
    // An empty coverage would drop the power of the group without a trace, so it is refused.
    EXPECT_EQ(failure_message([&] { PE_MANAGER_PE2::add_group_power(group, {}, s_mode, function); }),
              "!hs_coverages.empty()");
}

TEST(PeManagerPe2Power, ElementTemperatureIsTheShareWeightedCellTemperature)
{
    const PE_GLOBAL_HEAT_SOURCE die = PE_MANAGER_PE2::make_global_heat_source("u1");
    const THERMAL_CALC_ICM::COVERAGE coverage = {{{0, 0}, 0.25}, {{1, 0}, 0.75}};
    HEAT_SOURCE_VALUES temperatures = {{PE_HS_ID(die, PE_LOCAL_HEAT_SOURCE(), 0, 0), 80.0},
                                       {PE_HS_ID(die, PE_LOCAL_HEAT_SOURCE(), 1, 0), 40.0}};
    // 0.25 × 80 + 0.75 × 40 = 20 + 30 = 50. Swapped shares would give 70 and a plain average 60.
    EXPECT_DOUBLE_EQ(PE_MANAGER_PE2::get_coverage_temperature(die, coverage, temperatures), 50.0);

    // A covered cell without a temperature is an error. The remaining cells are not used in its
    // place, and the message names the heat source that was not found.
    temperatures.erase(PE_HS_ID(die, PE_LOCAL_HEAT_SOURCE(), 1, 0));
    EXPECT_EQ(failure_message([&] { PE_MANAGER_PE2::get_coverage_temperature(die, coverage, temperatures); }),
              "Cannot find temperature for heat source: " + PE_HS_ID(die, PE_LOCAL_HEAT_SOURCE(), 1, 0).to_string());
}

TEST(PeManagerPe2Power, ConfigurationPowerAndDynamicPowerByCategory)
{
    POWER_MANAGER manager;
    // 3 instances of (0.1, 0.2) and (0.05, 0.0).
    group_with_powers(manager, "logic", 0, 3, {{s_vcc, power(0.1F, 0.2F)}, {s_vccio, power(0.05F, 0.0F)}},
                      {PE_HIER_CATEGORY_CORE, PE_HIER_CATEGORY_LOGIC});
    group_with_powers(manager, "logic", 1, 2, {{s_vcc, power(0.0F, 1.0F)}}, {PE_HIER_CATEGORY_MEMORY});
    group_with_powers(manager, "io", 0, 1, {{s_vccio, power(0.5F, 4.0F)}}, {PE_HIER_CATEGORY_IO});
    // Nothing is put into the map, and the totals below include both vcc and vccio, so an empty
    // map filters out no rail.
    const RAIL_MAP rail_map(7);

    const double logic_dynamic = static_cast<double>(3.0F * 0.2F);
    EXPECT_NEAR(manager.get_dynamic_power("logic", 0), 0.6, 1e-6);
    EXPECT_EQ(manager.get_dynamic_power("logic", 0), logic_dynamic);
    EXPECT_EQ(manager.get_config_dynamic_power_filtered("logic", 0, rail_map), logic_dynamic);
    // 3 × (0.1 + 0.2 + 0.05) = 1.05 W, static and dynamic power of both rails. For the whole type
    // the 2 × 1.0 W of ID 1 come on top, giving 3.05 W.
    EXPECT_NEAR(manager.get_config_power_filtered("logic", 0, rail_map), 1.05, 1e-6);
    EXPECT_NEAR(manager.get_config_type_power_filtered("logic", rail_map), 3.05, 1e-6);
    // An ID or a configuration type without groups has zero power; it is not an error.
    EXPECT_EQ(manager.get_dynamic_power("logic", 7), 0.0);
    EXPECT_EQ(manager.get_config_type_power_filtered("dsp", rail_map), 0.0);

    EXPECT_EQ(manager.get_dynamic_power_by_hier_categories("logic", 0, {}), logic_dynamic);
    EXPECT_EQ(manager.get_dynamic_power_by_hier_categories("logic", 0, {"logic"}), logic_dynamic);
    EXPECT_EQ(manager.get_dynamic_power_by_hier_categories("logic", 1, {"logic"}), 0.0);
    // An empty set does not restrict the sum: 0.6 from the logic groups, 2.0 from the memory group
    // and 4.0 from io give 6.6. The first set filters by category, the second by configuration
    // type.
    EXPECT_NEAR(manager.get_dynamic_power_by_hier_category({}, {}), 6.6, 1e-6);
    EXPECT_NEAR(manager.get_dynamic_power_by_hier_category({"core", "io"}, {}), 4.6, 1e-6);
    EXPECT_NEAR(manager.get_dynamic_power_by_hier_category({}, {"logic"}), 2.6, 1e-6);
    // With both sets given, a group has to pass both filters. The memory group alone does, with 2
    // × 1.0 W.
    EXPECT_NEAR(manager.get_dynamic_power_by_hier_category({"memory"}, {"logic", "io"}), 2.0, 1e-6);

    // Parent -1 stands for a top-level category.
    EXPECT_NEAR(manager.get_dynamic_power_of_category_pair(-1, PE_HIER_CATEGORY_CORE), 0.6, 1e-6);
    // The first group lists {core, logic}, so its 0.6 W belong to the pair core and logic. As
    // logic is not its first category, the pair of -1 and logic below finds nothing.
    EXPECT_NEAR(manager.get_dynamic_power_of_category_pair(PE_HIER_CATEGORY_CORE, PE_HIER_CATEGORY_LOGIC), 0.6, 1e-6);
    EXPECT_EQ(manager.get_dynamic_power_of_category_pair(-1, PE_HIER_CATEGORY_LOGIC), 0.0);

    // An unknown name fails before any group is looked at, even one whose
    // categories would fail the walk.
    group_with_powers(manager, "logic", 0, 1, {}, {PE_HIER_CATEGORY_INVALID});
    EXPECT_EQ(failure_message([&] { manager.get_dynamic_power_by_hier_categories("logic", 0, {"nonsense"}); }),
              "category_enum != PE_HIER_CATEGORY_INVALID");
    EXPECT_EQ(failure_message([&] { manager.get_dynamic_power_by_hier_category({"nonsense"}, {}); }),
              "category_enum != PE_HIER_CATEGORY_INVALID");
    // "io" is a valid name, so the walk starts and runs into the invalid category of the group
    // just added. That group is added last because it would break the sums above.
    EXPECT_EQ(failure_message([&] { manager.get_dynamic_power_by_hier_categories("logic", 0, {"io"}); }),
              "pe_category != PE_HIER_CATEGORY_INVALID");
}

TEST(PeManagerPe2Power, CountsByFilterAttributeAndSupply)
{
    POWER_MANAGER manager;
    PE_GROUP& first = manager.add_group("logic", 0, 3);
    first.pe->set_rail_voltage(s_vcc, 900);
    PE_GROUP& second = manager.add_group("logic", 1, 2);
    second.pe->set_rail_voltage(s_vcc, 800);
    second.pe->set_rail_voltage(s_vccio, 1200);
    const UTN_MICRO_TNODES_ENUM attribute = node("wv_ram_block");
    // Only the second group carries the attribute, with vccio as its value; the query for "vccio"
    // finds its 2 instances, the one for "vcc" none.
    POWER_MANAGER::element(second).set_attribute(attribute, s_vccio);
    const PE_TYPE_FILTER filter = {first.pe->get_type()};

    EXPECT_EQ(manager.get_pe_count("logic", filter), 5U);
    // An empty type filter matches no element, unlike the empty category sets of the power
    // queries, which let everything through.
    EXPECT_EQ(manager.get_pe_count("logic", PE_TYPE_FILTER()), 0U);
    EXPECT_EQ(manager.get_pe_count_all("logic", filter), 0U);
    EXPECT_EQ(manager.get_pe_count_with_attribute("logic", filter, "wv_ram_block", "vccio"), 2U);
    EXPECT_EQ(manager.get_pe_count_with_attribute("logic", filter, "wv_ram_block", "vcc"), 0U);

    // Starts with an entry to show that the query adds to the caller's map: 10 + 3 = 13 at 900 mV,
    // plus a new entry of 2 at 800 mV. The 1200 mV of vccio do not appear, since the query is
    // about vcc.
    PE_COUNTS_PER_VOLTAGE counts = {{900, 10}};
    manager.get_pe_count_per_supply("logic", filter, "vcc", counts);
    EXPECT_EQ(counts, (PE_COUNTS_PER_VOLTAGE{{900, 13}, {800, 2}}));

    // The count follows the groups as they are added and removed.
    manager.add_group("logic", 1, 4);
    EXPECT_EQ(manager.get_pe_count("logic", filter), 9U);
    // Removes both groups of ID 1, the 2 instances from the start and the 4 added above, so 9
    // falls to 3. The reference to the second group must not be used from here on.
    manager.remove_power_elements("logic", 1);
    EXPECT_EQ(manager.get_pe_count("logic", filter), 3U);
    manager.remove_power_elements_all("logic");
    EXPECT_EQ(manager.get_pe_count("logic", filter), 0U);
    manager.add_group("logic", 0, 6);
    EXPECT_EQ(manager.get_pe_count("logic", filter), 6U);
}

TEST(PeManagerPe2Power, FixedAndUnsupportedAnswers)
{
    POWER_MANAGER manager;
    const RAIL_MAP rail_map(7);
    for (const double answer :
         {manager.get_junction_temperature(), manager.get_max_ambient_temperature(), manager.get_routing_power("a", 0),
          manager.get_thermal_limit_theta(), manager.get_vid_power_savings(),
          manager.get_leakage_power_filtered(rail_map), manager.get_total_power_at_junction_temperature(),
          manager.get_total_dynamic_power(), manager.get_dynamic_power_filtered(rail_map)})
        EXPECT_EQ(answer, 0.0);
    // These answers are fixed: the manager holds no groups and no configurations at this point,
    // and the queries still return without failing.
    EXPECT_FALSE(manager.junction_temperature_is_given());
    EXPECT_FALSE(manager.thermal_solution_is_stable());
    EXPECT_FALSE(manager.thermal_limit_exceeded());
    EXPECT_EQ(manager.get_pe_count_by_name("logic", "all", PE_TYPE_FILTER()), 0U);
    EXPECT_EQ(manager.get_core_rail_name(), "");
    EXPECT_EQ(manager.get_part_key(), "");
    // The number goes into the name as it is, without a range check; the next line shows it for a
    // negative one.
    EXPECT_EQ(manager.get_xcvy_tile_name(3), "XHSSI_TILE_3");
    EXPECT_EQ(manager.get_xcvy_tile_name(-2), "XHSSI_TILE_-2");
    const std::string vccer = "vccer";
    const std::string upper = "VCCER";
    // The comparison is case-sensitive, and a null pointer means "not this rail" instead of being
    // an error.
    EXPECT_TRUE(manager.is_vccer_rail(&vccer));
    EXPECT_FALSE(manager.is_vccer_rail(&upper));
    EXPECT_FALSE(manager.is_vccer_rail(nullptr));

    // Non-zero starting values prove that the call writes all four outputs and does not merely
    // leave them alone.
    double outputs[4] = {1.0, 2.0, 3.0, 4.0};
    manager.get_io_offchip_power({}, PE_TYPE_FILTER(), "vcc", &outputs[0], &outputs[1], &outputs[2], &outputs[3], 1);
    EXPECT_EQ(std::vector<double>(outputs, outputs + 4), std::vector<double>(4, 0.0));

    const std::string text = "Detailed category is meaningless for PE2 objects!";
    // An empty parameter list is enough: the four queries refuse with the same message although
    // there is nothing to evaluate and no group "a" exists.
    const RULE_PARAMETER_LIST none;
    EXPECT_EQ(failure_message([&] { manager.get_total_power_by_filter(none.begin(), none.end()); }), text);
    EXPECT_EQ(
        failure_message([&] { manager.get_total_power_by_config_and_detailed_category(none.begin(), none.end(), {}); }),
        text);
    EXPECT_EQ(failure_message([&] { manager.get_power_by_detailed_categories("a", 0, none.begin(), none.end()); }),
              text);
    EXPECT_EQ(failure_message([&] { manager.get_power_by_detailed_category("a", 0, "b"); }), text);
}
