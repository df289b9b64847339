/*
 * Checks the node-type tree and the variant values that its nodes hold. A fixture builds one small
 * tree in code through the tree object, and the tests then read it back through const node
 * pointers: one step to a child, several steps along a path, values of children, and a walk over a
 * child table. A lookup that finds nothing gives a null node or an empty value, while a wrong step
 * count or a read as the wrong kind throws. The tests that need no tree use no fixture.
 */
#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes_dag.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

namespace
{
// These serve as keys here. What matters is that siblings in the tree below differ, because a
// second sibling of the same type is refused and add_node gives null for it.
const UTN_MICRO_TNODES_ENUM s_power_db = 3761;
const UTN_MICRO_TNODES_ENUM s_la_lab = 20300;
const UTN_MICRO_TNODES_ENUM s_le_comb = 20310;
const UTN_MICRO_TNODES_ENUM s_le_ff_q = 20311;
const UTN_MICRO_TNODES_ENUM s_clock = 20301;
const UTN_MICRO_TNODES_ENUM s_block = 3639;

// root
//   power_db
//     la_lab
//       le_comb = 3
//       le_ff_q = 0.25
//       clock            (no value)
//   BLOCK = "k4293a"
class UtnDagNode : public ::testing::Test
{
protected:
    // Builds top down, since add_node needs the parent's pointer. It runs before each test of the
    // fixture, so no test sees the changes of another.
    void SetUp() override
    {
        UTN_DAG_NODE* root = m_tree.make_root();
        UTN_DAG_NODE* power_db = m_tree.add_node(root, s_power_db);
        UTN_DAG_NODE* la_lab = m_tree.add_node(power_db, s_la_lab);
        // add_node returns the new node, so its value is set in the same statement. This relies on
        // the type being new under its parent.
        m_tree.add_node(la_lab, s_le_comb)->set_stored_value(UTN_VARIANT(int32_t(3)));
        m_tree.add_node(la_lab, s_le_ff_q)->set_stored_value(UTN_VARIANT(0.25F));
        // Left without a value on purpose: the tests need a child that exists but holds nothing,
        // to compare with a child that does not exist.
        m_tree.add_node(la_lab, s_clock);
        m_tree.add_node(root, s_block)->set_stored_value(UTN_VARIANT(std::string("k4293a")));
    }

    const UTN_DAG_NODE* root() const { return m_tree.get_root(); }
    // The first argument is the number of steps that follow and must match them. A path that
    // misses gives null, so tests check the result before they use it.
    const UTN_DAG_NODE* la_lab() const { return root()->move_to_node(2, s_power_db, s_la_lab); }

    UTN_MICRO_TNODES_DAG m_tree;
};

// Conversion to float depends on the kind: nothing reads as 0, an int is converted, and a text
// throws even when its characters spell a number.
TEST(UtnVariant, ReadsAsFloatByKind)
{
    EXPECT_EQ(UTN_VARIANT().get_kind(), UTN_VARIANT::KIND::NONE);
    EXPECT_EQ(UTN_VARIANT().to_float(), 0.0F);
    EXPECT_EQ(UTN_VARIANT(1.5F).get_kind(), UTN_VARIANT::KIND::FLOAT);
    EXPECT_EQ(UTN_VARIANT(1.5F).to_float(), 1.5F);
    EXPECT_EQ(UTN_VARIANT(int32_t(-7)).get_kind(), UTN_VARIANT::KIND::INT);
    EXPECT_EQ(UTN_VARIANT(int32_t(-7)).to_float(), -7.0F);
    EXPECT_EQ(UTN_VARIANT(int32_t(-7)).get_int(), -7);
    EXPECT_EQ(UTN_VARIANT(std::string("u0")).get_text(), "u0");

    try
    {
        UTN_VARIANT(std::string("0.5")).to_float();
        // FAIL leaves the test at once, so a read that does not throw is reported here and the
        // catch block is skipped.
        FAIL() << "a text read as a float";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "The tree value \"0.5\" is a text and cannot be read as a number");
    }
    // Conversion goes one way only: an int reads as a float, but a float does not read as an int,
    // even a whole one such as 2.0.
    EXPECT_THROW(UTN_VARIANT(2.0F).get_int(), std::runtime_error);
    // An empty variant is not an empty text. It gives 0 as a float but throws when asked for text.
    EXPECT_THROW(UTN_VARIANT().get_text(), std::runtime_error);
}

TEST_F(UtnDagNode, ChildrenAndPaths)
{
    // ASSERT rather than EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(root()->get_type(), UTN_MICRO_TNODES_TREE_ROOT);
    EXPECT_STREQ(utn_get_debug_string(root()->get_type()), "tree_root");

    const UTN_DAG_NODE* power_db = root()->get_child(s_power_db);
    ASSERT_NE(power_db, nullptr);
    EXPECT_EQ(power_db->get_type(), s_power_db);
    EXPECT_EQ(root()->move_to_node(1, s_power_db), power_db);
    EXPECT_EQ(root()->get_child(s_la_lab), nullptr); // a grandchild is no child
    EXPECT_EQ(root()->get_child(UTN_MICRO_TNODES_INVALID), nullptr);

    ASSERT_NE(la_lab(), nullptr);
    EXPECT_EQ(la_lab(), power_db->get_child(s_la_lab));
    EXPECT_EQ(root()->move_to_node(3, s_power_db, s_la_lab, s_le_comb), la_lab()->get_child(s_le_comb));
    // le_comb hangs below la_lab, not directly below power_db, so the second step finds nothing.
    // Paths do not skip levels.
    EXPECT_EQ(root()->move_to_node(2, s_power_db, s_le_comb), nullptr);
    EXPECT_EQ(root()->move_to_node(2, s_block, s_power_db), nullptr); // through a leaf
    // A count that disagrees with the types passed is a caller's mistake and throws, unlike a path
    // that merely finds nothing: here 2 steps are announced and one type given, then 0 and one.
    EXPECT_THROW(root()->move_to_node(2, s_power_db), std::invalid_argument);
    EXPECT_THROW(root()->move_to_node(0, s_power_db), std::invalid_argument);
}

TEST_F(UtnDagNode, DataOfChildrenAndStoredValues)
{
    // A present value of each kind, a child without value, an absent child.
    EXPECT_EQ(la_lab()->get_data(s_le_comb).get_kind(), UTN_VARIANT::KIND::INT);
    EXPECT_EQ(la_lab()->get_data(s_le_comb).to_float(), 3.0F);
    EXPECT_EQ(la_lab()->get_data(s_le_ff_q).to_float(), 0.25F);
    EXPECT_EQ(root()->get_data(s_block).get_text(), "k4293a");
    // A child without a value and a missing child both read as none, and as 0 when converted. Code
    // that must tell them apart has to ask get_child.
    EXPECT_TRUE(la_lab()->get_data(s_clock).is_none());
    EXPECT_EQ(la_lab()->get_data(s_clock).to_float(), 0.0F);
    EXPECT_TRUE(la_lab()->get_data(s_block).is_none());
    EXPECT_EQ(la_lab()->get_data(s_block).to_float(), 0.0F);

    EXPECT_TRUE(la_lab()->data_exists(1, s_le_comb));
    // data_exists asks for a value and not just for a node: clock is a child of la_lab, yet the
    // answer is false.
    EXPECT_FALSE(la_lab()->data_exists(1, s_clock));
    EXPECT_FALSE(la_lab()->data_exists(1, s_block));
    EXPECT_TRUE(root()->data_exists(3, s_power_db, s_la_lab, s_le_ff_q));

    const UTN_DAG_NODE* le_ff_q = la_lab()->get_child(s_le_ff_q);
    EXPECT_TRUE(le_ff_q->is_leaf());
    // A leaf has no child table at all rather than an empty one, so callers must test the pointer
    // before they walk it.
    EXPECT_EQ(le_ff_q->get_children(), nullptr);
    EXPECT_TRUE(le_ff_q->has_stored_value());
    EXPECT_EQ(le_ff_q->get_stored_value().to_float(), 0.25F);
    EXPECT_FALSE(la_lab()->is_leaf());
    EXPECT_FALSE(la_lab()->has_stored_value());
    EXPECT_EQ(la_lab()->get_stored_value().to_float(), 0.0F);
}

TEST_F(UtnDagNode, ChildTableWalksEveryChildOnceInSlotOrder)
{
    const UTN_DAG_CHILDREN* children = la_lab()->get_children();
    ASSERT_NE(children, nullptr);
    std::map<UTN_MICRO_TNODES_ENUM, int> visits;
    // Slot 0 may hold the first child, so the strict comparison below cannot apply to the first
    // round; the flag skips it.
    uint32_t previous_slot = 0;
    bool first = true;
    // The start comes from a free function and the end from the table itself.
    for (auto it = mtl_hash_begin(*children); it != children->end(); ++it)
    {
        EXPECT_TRUE(first || it.get_slot() > previous_slot);
        first = false;
        previous_slot = it.get_slot();
        ASSERT_NE(it->second, nullptr);
        EXPECT_EQ(it->second->get_type(), it->first);
        ++visits[it->first];
    }
    // Comparing counts rather than a set finds a child visited twice as well as one left out.
    const std::map<UTN_MICRO_TNODES_ENUM, int> expected = {{s_le_comb, 1}, {s_le_ff_q, 1}, {s_clock, 1}};
    EXPECT_EQ(visits, expected);

    // A table without entries ends at once.
    const UTN_DAG_CHILDREN empty;
    EXPECT_TRUE(mtl_hash_begin(empty) == empty.end());
}

TEST_F(UtnDagNode, ASiblingOfTheSameTypeIsRefused)
{
    // A second make_root gives back the existing root, which is how the test gets a non-const
    // pointer to the fixture's root.
    UTN_DAG_NODE* root = m_tree.make_root();
    EXPECT_EQ(m_tree.make_root(), root);
    // Taken before the refused add, to show that the refusal leaves no stray node behind.
    const std::size_t count = m_tree.get_node_count();
    EXPECT_EQ(m_tree.add_node(root, s_power_db), nullptr);
    EXPECT_EQ(m_tree.get_node_count(), count);
}

TEST(UtnMicroTnodesDag, EmptyTreeHasNoRoot)
{
    const UTN_MICRO_TNODES_DAG tree;
    EXPECT_EQ(tree.get_root(), nullptr);
    EXPECT_EQ(tree.get_node_count(), 0U);
}

} // namespace
