/*
 * Exercises, on hand-made boxes, how a box is turned, tested for containment and placed on a die,
 * and how a manager turns such boxes into thermal coverage and names the core heat source. The
 * helpers build boxes and groups and compare edges in the order left, bottom, right, top, so
 * expected values can be written as plain brace lists. The tests share no state: a test that needs
 * a manager or a coverage makes its own. Coordinates are whole micrometres until to_metres scales
 * them by one millionth.
 */
#include "pe_manager_factory.h"
#include "pe_manager_pe2.h"
#include "pe_manager_wv.h"
#include "wtr_box.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// Aggregate, so a brace list fills it in declaration order; reordering the fields would silently
// change the meaning of the brace lists below.
struct EDGES
{
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t top;
};

WTR_BOX box_of(const EDGES& e, char orientation = 'N')
{
    WTR_BOX box;
    box.left = e.left;
    box.bottom = e.bottom;
    box.right = e.right;
    box.top = e.top;
    box.orientation = orientation;
    return box;
}

void expect_edges(const WTR_BOX& box, const EDGES& e)
{
    EXPECT_EQ(box.left, e.left);
    EXPECT_EQ(box.bottom, e.bottom);
    EXPECT_EQ(box.right, e.right);
    EXPECT_EQ(box.top, e.top);
}

// Expects four values in edge order, since they are read by fixed index without a size check. The
// comparison allows a few units in the last place because the metres come from a scaling.
void expect_metres(const THERMAL_CALC_ICM::BOX& box, const std::vector<double>& edges)
{
    EXPECT_DOUBLE_EQ(box.left, edges[0]);
    EXPECT_DOUBLE_EQ(box.bottom, edges[1]);
    EXPECT_DOUBLE_EQ(box.right, edges[2]);
    EXPECT_DOUBLE_EQ(box.top, edges[3]);
}

typedef PE_MANAGER_PE2::PE_GROUP PE_GROUP;

// The element pointer is null, so such a group suits calls that need its boxes and path alone. It
// sits on u1, away from the core.
PE_GROUP group_with_boxes(const WTR_BOX& pe_box, const WTR_BOX& die_box, const std::string& path)
{
    PE_GROUP group(nullptr, 1, path);
    group.data.pe_bounding_box = pe_box;
    group.data.die_bounding_box = die_box;
    group.data.global_hs = PE_MANAGER_PE2::make_global_heat_source("u1");
    return group;
}

double sum_of(const THERMAL_CALC_ICM::COVERAGE& coverage)
{
    // The start value 0.0 makes the running sum a double; an integer 0 would truncate the
    // fractions at each step.
    return std::accumulate(coverage.begin(), coverage.end(), 0.0,
                           [](double sum, const auto& cell) { return sum + cell.second; });
}
} // namespace

// Each code moves the box (L, B, R, T) = (1, 2, 3, 5) as its row says, keeps
// the orientation field, gives a valid box, and its inverse restores it.
// The anti-transpose '-' maps (x, y) to (-y, -x), so its left edge is -top
// and its right edge -bottom; taking the corners in the order (-B, -L, -T,
// -R) would give a box with left > right.
TEST(WtrBox, EachOrientationTurnsTheBoxAndItsInverseRestoresIt)
{
    const EDGES start{1, 2, 3, 5};
    const std::vector<std::pair<char, EDGES>> table = {
        {'N', {1, 2, 3, 5}}, {'E', {2, -3, 5, -1}},   {'S', {-3, -5, -1, -2}}, {'W', {-5, 1, -2, 3}},
        {'+', {2, 1, 5, 3}}, {'-', {-5, -3, -2, -1}}, {'X', {1, -5, 3, -2}},   {'Y', {-3, 2, -1, 5}},
    };
    for (const auto& [code, expected] : table)
    {
        SCOPED_TRACE(std::string(1, code));
        // The field starts as 'S' rather than the default 'N', so a turn that reset it to 'N'
        // would be noticed.
        WTR_BOX box = box_of(start, 'S');
        box.apply_orientation(code);
        expect_edges(box, expected);
        EXPECT_TRUE(box.is_valid());
        EXPECT_EQ(box.orientation, 'S');
        box.apply_orientation(WTR_BOX::inverse_orientation(code));
        expect_edges(box, start);
    }
    // The quarter turns undo each other. The remaining codes are their own inverses, for instance
    // 'X' negates y, and doing so twice gives y back.
    EXPECT_EQ(WTR_BOX::inverse_orientation('E'), 'W');
    EXPECT_EQ(WTR_BOX::inverse_orientation('W'), 'E');
}

TEST(WtrBox, AnUnknownOrientationFailsWithItsCharacterValue)
{
    WTR_BOX box = box_of({1, 2, 3, 5});
    // 81 is the ASCII value of 'Q'. The next check shows that the refused call left the edges as
    // they were.
    EXPECT_EQ(failure_message([&] { box.apply_orientation('Q'); }), "Can't apply invalid orientation 81");
    expect_edges(box, {1, 2, 3, 5});
}

TEST(WtrBox, ContainmentIncludesTheEdges)
{
    const WTR_BOX die = box_of({1000, 2000, 5000, 9000});
    EXPECT_TRUE(die.contains(die));
    EXPECT_TRUE(die.contains(box_of({4000, 8000, 5000, 9000})));
    // From here each box oversteps a different edge of the die by one micrometre: right, left,
    // bottom, then top.
    EXPECT_FALSE(die.contains(box_of({4000, 8000, 5001, 9000})));
    EXPECT_FALSE(die.contains(box_of({999, 2000, 1500, 3000})));
    EXPECT_FALSE(die.contains(box_of({1000, 1999, 1500, 3000})));
    EXPECT_FALSE(die.contains(box_of({1000, 2000, 1500, 9001})));
    // A default box counts as invalid, which is why WTR_BOX() stands for "no box" in the tests
    // below.
    EXPECT_FALSE(WTR_BOX().is_valid());
}

// The element box relative to a die facing north, then east.
TEST(PeManagerPe2, AbsoluteElementBoxFollowsTheDieOrientation)
{
    const WTR_BOX element = box_of({10, 20, 110, 220});
    const WTR_BOX north = PE_MANAGER_PE2::get_absolute_pe_box(element, box_of({1000, 2000, 5000, 9000}, 'N'));
    expect_edges(north, {1010, 2020, 1110, 2220});
    EXPECT_EQ(north.orientation, 'N');
    expect_metres(PE_MANAGER_PE2::to_metres(north), {0.00101, 0.00202, 0.00111, 0.00222});

    const WTR_BOX east_die = box_of({1000, 2000, 5000, 9000}, 'E');
    const WTR_BOX east = PE_MANAGER_PE2::get_absolute_pe_box(element, east_die);
    // East maps (x, y) to (y, -x), turning the element into (20, -110, 220, -10). Its corner is
    // then measured from the die's left and top edges: 1000 + 20 = 1020, 9000 - 110 = 8890, 1000 +
    // 220 = 1220 and 9000 - 10 = 8990.
    expect_edges(east, {1020, 8890, 1220, 8990});
    EXPECT_EQ(east.orientation, 'E');
    EXPECT_TRUE(east_die.contains(east));
    expect_metres(PE_MANAGER_PE2::to_metres(east), {0.00102, 0.00889, 0.00122, 0.00899});
    EXPECT_EQ(PE_MANAGER_PE2::to_metres(east).orientation, 'E');
}

TEST(PeManagerPe2, CoverageOfBoxesAndUniformCoverage)
{
    PE_MANAGER_WV manager;
    const WTR_BOX die = box_of({1000, 2000, 5000, 9000});
    THERMAL_CALC_ICM::COVERAGE coverage;

    // Ends on the die's right edge: covered; one micrometre beyond: refused.
    manager.get_heat_source_coverage(group_with_boxes(box_of({3000, 0, 4000, 100}), die, "b"), coverage);
    EXPECT_DOUBLE_EQ(sum_of(coverage), 1.0);
    coverage.clear();
    EXPECT_EQ(failure_message([&] {
                  manager.get_heat_source_coverage(group_with_boxes(box_of({3000, 0, 4001, 100}), die, "b"), coverage);
              }),
              "pe_group.data.die_bounding_box.contains(abs_pe_box)");

    // Without boxes: uniform, unless the group is a named local heat source.
    coverage.clear();
    manager.get_heat_source_coverage(group_with_boxes(WTR_BOX(), die, ""), coverage);
    // The coverage was cleared just before the call, so these cells can come from this call alone.
    EXPECT_FALSE(coverage.empty());
    EXPECT_DOUBLE_EQ(sum_of(coverage), 1.0);
    // Left 5 lies beyond right 4, so this box is invalid and counts as absent; with the path "b"
    // the uniform fallback is refused.
    EXPECT_EQ(failure_message([&] {
                  manager.get_heat_source_coverage(group_with_boxes(box_of({5, 0, 4, 100}), die, "b"), coverage);
              }),
              "pe_group.instance_path.empty()");
    // A valid element box is not enough by itself: without a die box the same refusal follows.
    EXPECT_EQ(failure_message([&] {
                  manager.get_heat_source_coverage(group_with_boxes(box_of({0, 0, 4, 100}), WTR_BOX(), "b"), coverage);
              }),
              "pe_group.instance_path.empty()");
}

TEST(PeManagerPe2, CoreHeatSourceHandles)
{
    const PE_GLOBAL_HEAT_SOURCE core = PE_MANAGER_PE2::make_global_heat_source("u0");
    EXPECT_EQ(core.str(), "u0");
    // An empty name yields the core handle, so both spellings compare equal.
    EXPECT_EQ(PE_MANAGER_PE2::make_global_heat_source(""), core);
    EXPECT_EQ(PE_MANAGER_PE2::make_global_heat_source("u1").str(), "u1");

    PE_MANAGER_WV manager;
    EXPECT_EQ(manager.get_core_heat_source_name(), "u0");
    // The core needs no sector table.
    EXPECT_EQ(manager.map_global_heat_source(PE_GLOBAL_HEAT_SOURCE()), core);
    EXPECT_EQ(manager.map_global_heat_source(core), core);
    const PE_HS_ID id(PE_GLOBAL_HEAT_SOURCE(), PE_LOCAL_HEAT_SOURCE("b"), 1, 2);
    // Only the empty global part is replaced by the core; the local name and the two numbers pass
    // through unchanged.
    EXPECT_EQ(manager.map_heat_source_id(id), PE_HS_ID(core, PE_LOCAL_HEAT_SOURCE("b"), 1, 2));
}

TEST(PeManagerPe2, TheFactoryMakesTheWavenholtManagerOnTheSecondGeneration)
{
    const std::unique_ptr<PE_MANAGER_INTERFACE> manager = create_pe_manager(ZAN_FAMILY::WAVENHOLT);
    EXPECT_EQ(manager->get_family(), ZAN_FAMILY::WAVENHOLT);
    // create_pe_manager returns the interface type, so the casts are what prove the concrete class
    // and its second-generation base.
    EXPECT_NE(dynamic_cast<PE_MANAGER_PE2*>(manager.get()), nullptr);
    EXPECT_NE(dynamic_cast<PE_MANAGER_WV*>(manager.get()), nullptr);
}
