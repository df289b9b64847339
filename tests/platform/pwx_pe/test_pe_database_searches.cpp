/*
 * Checks two static searches on a small database tree that is written as indented text. One
 * follows a path of node types to a number, the other finds the stored voltage of a rail that lies
 * closest to a wanted one. The first reports failure by returning false, the second by returning
 * 0. The fixture's tree collection keeps the parsed text alive while the tests use its nodes.
 */
#include "pwx_pe/pe.h"
#include "pwx_pe/pe2.h"

#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A level of a utilisation database: energies of the port on the rail "vcc"
// at three voltages, a text, a node without value, and a voltage of
// another rail.
const char* const s_level = "vcc\n"
                            "  800MV\n"
                            "    energy = 1.5\n"
                            "  900MV\n"
                            "    energy = 2\n"
                            "  1000MV\n"
                            "    energy = \"high\"\n"
                            "  energy\n"
                            "vccn\n"
                            "  1200MV\n"
                            "    energy = 7\n";

class PeDatabaseSearches : public ::testing::Test
{
protected:
    const UTN_DAG_NODE* level() { return m_trees.read("level", s_level).get_root(); }

    PE_TEST_TREES m_trees;
};

TEST_F(PeDatabaseSearches, DataIsANumberStoredAtTheEndOfThePath)
{
    const UTN_DAG_NODE* root = level();
    const UTN_MICRO_TNODES_ENUM vcc = node_type("vcc");
    const UTN_MICRO_TNODES_ENUM energy = node_type("energy");
    struct CASE
    {
        const char* label;
        const UTN_DAG_NODE* node;
        std::vector<UTN_MICRO_TNODES_ENUM> path;
        bool found;
        double data;
    };
    // The failing cases stop at different points: a value that is text, a node without a value, a
    // step with no such child, an invalid step and no start node at all.
    const CASE cases[] = {
        {"float", root, {vcc, node_type("800MV"), energy}, true, 1.5},
        {"int", root, {vcc, node_type("900MV"), energy}, true, 2.0},
        {"text", root, {vcc, node_type("1000MV"), energy}, false, -1.0},
        {"no value", root, {vcc, energy}, false, -1.0},
        {"missing step", root, {vcc, node_type("850MV"), energy}, false, -1.0},
        {"invalid step", root, {vcc, UTN_MICRO_TNODES_INVALID}, false, -1.0},
        {"null node", nullptr, {vcc}, false, -1.0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        // This value is not in the tree, so a failed search that wrote to its output would be
        // noticed.
        double data = -1.0;
        EXPECT_EQ(PE::get_data_from_dag(c.node, data, c.path), c.found);
        EXPECT_EQ(data, c.data);
    }
}

TEST_F(PeDatabaseSearches, ClosestVoltageOfTheRailTheLowerOnATie)
{
    const UTN_DAG_NODE* root = level();
    const UTN_MICRO_TNODES_ENUM vcc = node_type("vcc");
    struct CASE
    {
        int32_t wanted;
        int32_t closest;
    };
    // 850 is 50 away from both 800 and 900, so the lower one wins; 851 is 49 away from 900 and
    // takes that. There is no limit on the distance: 5000 still gives 1000, and -100 gives 800.
    const CASE cases[] = {
        {800, 800}, {820, 800}, {850, 800}, {851, 900}, {950, 900}, {960, 1000}, {5000, 1000}, {0, 800}, {-100, 800},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        // The rail also has a child "energy", which is no voltage and must not disturb the search.
        EXPECT_EQ(PE2::find_closest_voltage_for_rail(vcc, c.wanted, root), c.closest);
    }
    // Another rail has voltages of its own; a rail or node that is missing
    // has none.
    EXPECT_EQ(PE2::find_closest_voltage_for_rail(node_type("vccn"), 800, root), 1200);
    EXPECT_EQ(PE2::find_closest_voltage_for_rail(node_type("vccpd"), 800, root), 0);
    EXPECT_EQ(PE2::find_closest_voltage_for_rail(vcc, 800, nullptr), 0);
    // A rail that exists but has no voltages below it gives 0 as well.
    EXPECT_EQ(PE2::find_closest_voltage_for_rail(vcc, 800, m_trees.read("leaf", "vcc\n").get_root()), 0);
}
} // namespace
