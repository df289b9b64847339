/*
 * Checks how device model trees are found by name, kept and refused. The fixture points
 * WTR_COMMON_DIR at a temporary folder, and the tests write small models into the family's folder
 * below it. A fetch joins topcell, device and an optional variant into a file name and hands out a
 * reference to a tree that the object keeps. What an object has once looked up, even a missing
 * file, stays as it was, so the order of writing and fetching matters in these tests.
 */
#include "pwx_pe/pe_micro_tnodes.h"

#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{
// The type numbers of wv_logic_block and wv_ram_block, the nodes that the model texts below
// contain.
const UTN_MICRO_TNODES_ENUM s_logic = 29160;
const UTN_MICRO_TNODES_ENUM s_ram = 29161;

// A common data folder holding device models of the family "fam".
class PeMicroTnodes : public ::testing::Test
{
protected:
    // Returns the path of the written file, which the tests compare with the tree's path and with
    // an error message.
    std::string write_model(const std::string& file, const std::string& text)
    {
        return m_common.write("wtr/engine/models/fam/" + file, text);
    }

    // Must stay above m_env: members are initialised in this order and m_env takes its value from
    // this path. On destruction m_env goes first, while the folder still exists.
    TEMP_DIR m_common;
    SCOPED_ENV m_env{"WTR_COMMON_DIR", m_common.path().string()};
};

TEST_F(PeMicroTnodes, ModelsAreReadOncePerObject)
{
    const std::string path = write_model("wv_fabric_m1.pdb", "wv_logic_block\n");
    // The family name is turned to lower case, so "FAM" reads the folder "fam".
    PE_MICRO_TNODES models("FAM");
    EXPECT_EQ(models.get_family(), "fam");
    const UTN_MICRO_TNODES_DAG& tree = models.fetch_micro_tnodes_dag("wv_fabric", "m1", "", true);
    ASSERT_NE(tree.get_root(), nullptr);
    EXPECT_NE(tree.get_root()->get_child(s_logic), nullptr);
    EXPECT_EQ(tree.get_path(), path);

    // Changed on disk afterwards: the object keeps what it read.
    write_model("wv_fabric_m1.pdb", "wv_ram_block\n");
    const UTN_MICRO_TNODES_DAG& again = models.fetch_micro_tnodes_dag("wv_fabric", "m1", "", false);
    // The same address shows that the kept tree is returned and not an equal copy. The different
    // last argument makes no difference for a tree already read.
    EXPECT_EQ(&again, &tree);
    EXPECT_EQ(again.get_root()->get_child(s_ram), nullptr);

    // Another object reads the file anew.
    PE_MICRO_TNODES other("fam");
    EXPECT_NE(other.fetch_micro_tnodes_dag("wv_fabric", "m1", "", true).get_root()->get_child(s_ram), nullptr);
}

TEST_F(PeMicroTnodes, VariantsHaveFilesOfTheirOwn)
{
    write_model("wv_fabric_m1.pdb", "wv_logic_block\n");
    write_model("wv_fabric_m1_dynamic.pdb", "wv_ram_block\n");
    PE_MICRO_TNODES models("fam");
    const UTN_MICRO_TNODES_DAG& plain = models.fetch_micro_tnodes_dag("wv_fabric", "m1", "", true);
    // The variant becomes a suffix, giving wv_fabric_m1_dynamic.pdb, and must also be part of what
    // tells kept trees apart.
    const UTN_MICRO_TNODES_DAG& dynamic = models.fetch_micro_tnodes_dag("wv_fabric", "m1", "dynamic", true);
    EXPECT_NE(&plain, &dynamic);
    EXPECT_NE(dynamic.get_root()->get_child(s_ram), nullptr);
    EXPECT_EQ(dynamic.get_root()->get_child(s_logic), nullptr);
}

TEST_F(PeMicroTnodes, AMissingModelHasNoRootAndStaysMissing)
{
    PE_MICRO_TNODES models("fam");
    const UTN_MICRO_TNODES_DAG& missing = models.fetch_micro_tnodes_dag("wv_fabric", "m2", "supply_map", true);
    // A missing file is no error: the caller gets a tree without a root and has to check for that.
    EXPECT_EQ(missing.get_root(), nullptr);
    write_model("wv_fabric_m2_supply_map.pdb", "wv_logic_block\n");
    // The file exists by now, but this object remembers that it was missing.
    EXPECT_EQ(models.fetch_micro_tnodes_dag("wv_fabric", "m2", "supply_map", true).get_root(), nullptr);
    // Another family's folder is not looked at.
    PE_MICRO_TNODES others("gam");
    EXPECT_EQ(others.fetch_micro_tnodes_dag("wv_fabric", "m2", "supply_map", true).get_root(), nullptr);
}

TEST_F(PeMicroTnodes, NamesThatAreNoPlainFileNamesAreRefused)
{
    // The family is checked in the constructor already, before anything is fetched.
    for (const char* family : {"", "..", "a/b", "fam ily"})
        EXPECT_THROW(PE_MICRO_TNODES{family}, std::runtime_error) << family;
    m_common.write("wtr/engine/models/secret.pdb", "wv_logic_block\n");
    PE_MICRO_TNODES models("fam");
    // A missing file does not throw, so these exceptions come from the names themselves: topcell,
    // device and variant are each checked.
    EXPECT_THROW(models.fetch_micro_tnodes_dag("..", "secret", "", true), std::runtime_error);
    EXPECT_THROW(models.fetch_micro_tnodes_dag("wv_fabric", "../../x", "", true), std::runtime_error);
    EXPECT_THROW(models.fetch_micro_tnodes_dag("wv_fabric", "m1", "a/b", true), std::runtime_error);

    // A malformed model names its file and line.
    const std::string path = write_model("wv_fabric_bad.pdb", "wv_logic_block\n  no_such_node\n");
    try
    {
        models.fetch_micro_tnodes_dag("wv_fabric", "bad", "", true);
        // Reached only if the fetch did not throw.
        FAIL() << "a malformed model was read";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), path + ", line 2: unknown node type \"no_such_node\"");
    }
}

} // namespace
