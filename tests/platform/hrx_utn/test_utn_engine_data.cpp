/*
 * Checks how a power-database key leads to a tree read from the engine data folder. The fixture
 * points WTR_COMMON_DIR at a temporary folder, so a test finds only the files it wrote itself; the
 * last test points the variable at the bundled data instead. For a valid key the reader looks for
 * a plain file and then a gzip one, and gives null when neither exists. A malformed file or a key
 * that is not a plain name throws, so callers can tell a missing database from a bad one.
 */
#include "hrx_utn/utn_engine_data.h"

#include "gzip.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{
const UTN_MICRO_TNODES_ENUM s_power_db = 3761;
const UTN_MICRO_TNODES_ENUM s_levels = 5733;
const UTN_MICRO_TNODES_ENUM s_vccl = 3036;
const UTN_MICRO_TNODES_ENUM s_value = 563;

// An unknown name gives the invalid type, so a path built with it misses and the null check after
// it reports the problem.
UTN_MICRO_TNODES_ENUM type_of(const std::string& name)
{
    return utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
}

// A common data folder with one power-database folder in it.
class UtnEngineData : public ::testing::Test
{
protected:
    // Returns the full path of the written file, which tests need to predict error messages.
    std::string write_tree(const std::string& file, const std::string& bytes)
    {
        return m_common.write("wtr/engine/pdb/" + file, bytes);
    }

    // Must stay above m_env: members are initialised in order of declaration, and m_env takes its
    // value from this folder. They are destroyed in reverse, so the folder outlasts the variable's
    // guard.
    TEMP_DIR m_common;
    SCOPED_ENV m_env{"WTR_COMMON_DIR", m_common.path().string()};
};

TEST_F(UtnEngineData, EngineFolderIsBelowTheCommonDataFolder)
{
    EXPECT_EQ(utn_get_engine_data_folder(), (m_common.path() / "wtr" / "engine").string());
}

TEST_F(UtnEngineData, UnknownKeyGivesNoTree)
{
    EXPECT_EQ(read_dag_from_pdb("ddb_kazrin_la_lab_pwr", "kazrin"), nullptr); // no pdb folder at all
    // Now the folder exists but holds only another key's file, a different way to find nothing
    // than the check before.
    write_tree("ddb_kazrin_other_pwr.pdb", "power_db\n");
    EXPECT_EQ(read_dag_from_pdb("ddb_kazrin_la_lab_pwr", "kazrin"), nullptr);
}

TEST_F(UtnEngineData, ReadsPlainOrGzipTreeOfTheKeyPlainFirst)
{
    // Only the packed file exists for this key, so the value 2 can come from nowhere else.
    write_tree("ddb_fam_gz_pwr.pdb.gz", gzip("power_db = 2\n"));
    const auto packed = read_dag_from_pdb("ddb_fam_gz_pwr", "fam");
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->get_root()->get_data(s_power_db).get_int(), 2);

    // The two files hold different values, so the result shows which one was read: 1 is the plain
    // file, 2 the packed one.
    write_tree("ddb_fam_both_pwr.pdb", "power_db = 1\n");
    write_tree("ddb_fam_both_pwr.pdb.gz", gzip("power_db = 2\n"));
    const auto both = read_dag_from_pdb("ddb_fam_both_pwr", "fam");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->get_root()->get_data(s_power_db).get_int(), 1);

    // A tree read twice gives two trees; sharing one is the cache's work.
    EXPECT_NE(read_dag_from_pdb("ddb_fam_both_pwr", "fam"), both);
}

TEST_F(UtnEngineData, MalformedTreeAndKeysThatAreNoFileNamesAreRefused)
{
    // The indentation of the second line is correct, so the unknown name is the only fault to
    // report.
    const std::string path = write_tree("ddb_fam_bad_pwr.pdb", "power_db\n  nowhere\n");
    try
    {
        read_dag_from_pdb("ddb_fam_bad_pwr", "fam");
        FAIL() << "a malformed tree was read";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), path + ", line 2: unknown node type \"nowhere\"");
    }

    // This file really exists where "../outside" would lead. A key check that let it through would
    // return a tree, and one that merely missed would return null; only a refusal throws.
    m_common.write("wtr/engine/outside.pdb", "power_db\n");
    for (const char* key : {"", "../outside", "pdb/../x", "a b", "/etc/passwd", "x\\y", "..", ".hidden"})
        EXPECT_THROW(read_dag_from_pdb(key, "fam"), std::runtime_error) << key;
    EXPECT_THROW(read_dag_from_pdb(nullptr, "fam"), std::runtime_error);
    // A key is a plain name even where a file name could be more: a file
    // that exists under such a name is not read.
    for (const char* key : {"ddb_fam_a-b_pwr", "ddb_fam_0.9V_pwr"})
    {
        m_common.write(std::string("wtr/engine/pdb/") + key + ".pdb", "power_db\n");
        try
        {
            read_dag_from_pdb(key, "fam");
            // ADD_FAILURE records the fault and goes on, so the second key is still tried; FAIL
            // would leave the test.
            ADD_FAILURE() << key << " was read";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), std::string("\"") + key +
                                                 "\" cannot name a power database: only letters, digits and "
                                                 "\"_\" are allowed");
        }
    }
    EXPECT_TRUE(utn_is_power_database_key("ddb_kazrin_io_buffer_model_pwr"));

    // The file-name check is wider than the key check: "-" and an inner "." pass here, but the
    // loop above shows that they are refused in a key.
    for (const char* name : {"ddb_kazrin_la_lab_pwr", "wavenholt", "wv_fabric_m-1.v2"})
        EXPECT_TRUE(utn_is_plain_file_name(name)) << name;
    for (const char* name : {"", ".", "..", ".x", "a/b", "a b", "\xC3\xA9"})
        EXPECT_FALSE(utn_is_plain_file_name(name)) << name;
}

// Walks the shipped data by item, core voltage and level, and checks the order and size of the
// values rather than exact numbers, so the data may be tuned without touching the test.
TEST(UtnEngineDataBundled, LogicPowerDatabaseHoldsAscendingLevelsAtEveryCoreVoltage)
{
    SCOPED_ENV env("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data");
    const auto tree = read_dag_from_pdb("ddb_kazrin_la_lab_pwr", "kazrin");
    ASSERT_NE(tree, nullptr);
    const UTN_DAG_NODE* la_lab = tree->get_root()->move_to_node(2, s_power_db, type_of("la_lab"));
    ASSERT_NE(la_lab, nullptr);

    for (const char* item : {"le_comb", "le_ff_q"})
    {
        // Each voltage has two type names, one in volts and one in millivolts, and the database
        // must hold the same energy under both.
        for (const auto& [volts, millivolts] : {std::pair{"0.8V", "800MV"}, {"0.85V", "850MV"}, {"0.9V", "900MV"}})
        {
            // Starts again for each voltage. Beginning at 0 also makes the energy of level 1
            // strictly positive.
            float previous = 0.0F;
            for (int level = 1; level <= 9; ++level)
            {
                // Levels are node types named by their digits, so level 3 is the type called "3".
                const UTN_DAG_NODE* vccl =
                    la_lab->move_to_node(4, type_of(item), s_levels, type_of(std::to_string(level)), s_vccl);
                ASSERT_NE(vccl, nullptr) << item << " level " << level;
                const UTN_DAG_NODE* data = vccl->move_to_node(2, type_of(volts), s_value);
                ASSERT_NE(data, nullptr) << item << " level " << level << " " << volts;
                ASSERT_TRUE(data->is_leaf());
                const float energy = data->get_stored_value().to_float();
                EXPECT_GT(energy, previous) << item << " level " << level << " " << volts;
                // An upper bound that catches a wrong unit: a figure entered in picojoules, such
                // as 0.5, would fail.
                EXPECT_LT(energy, 1e-9F) << "a routing energy per toggle in joules";
                EXPECT_EQ(vccl->move_to_node(2, type_of(millivolts), s_value)->get_stored_value().to_float(), energy);
                previous = energy;
            }
        }
    }
}

} // namespace
