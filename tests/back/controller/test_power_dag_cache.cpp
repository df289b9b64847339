/*
 * Checks the cache that reads power trees from files and hands out pointers to their root nodes. A
 * model and a family name form a key, the key names a file below the common data folder, and the
 * first successful read is kept under that key. Each test writes its own files into a temporary
 * folder, which an environment variable points to, and then compares roots, values and the cache's
 * size. Comparing pointers shows whether a tree was shared or read again. Found, missing and
 * malformed files are remembered differently, and clear() forgets both trees and misses.
 */
#include "power_dag_cache.h"

#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A common data folder whose power databases the tests write.
class PowerDagCache : public ::testing::Test
{
protected:
    // Puts the text where the cache looks for the key, so the key given here must match what
    // make_key() forms from model and family.
    void write_tree(const std::string& key, const std::string& text)
    {
        m_common.write("wtr/engine/pdb/" + key + ".pdb", text);
    }
    void remove_tree(const std::string& key)
    {
        std::filesystem::remove(m_common.path() / "wtr" / "engine" / "pdb" / (key + ".pdb"));
    }

    // Reads the number on the root node itself, by which the tests tell apart trees written with
    // different values.
    static int power_db_value(const UTN_DAG_NODE* root)
    {
        return root->get_data(utn_get_utn_micro_tnodes_enum_by_string("power_db")).get_int();
    }

    // The folder must be declared before the environment variable, whose initializer uses its
    // path; members are destroyed in reverse, so the folder outlives the setting.
    TEMP_DIR m_common;
    SCOPED_ENV m_env{"WTR_COMMON_DIR", m_common.path().string()};
};

TEST(PowerDagCacheKey, FamilyAndModelNameEnterUnchanged)
{
    // The arguments come as model then family, but the key puts the family first; swapping them
    // would still give a well-formed key for the wrong file.
    EXPECT_EQ(POWER_DAG_CACHE::make_key("io_buffer_model", "kazrin"), "ddb_kazrin_io_buffer_model_pwr");
    EXPECT_EQ(POWER_DAG_CACHE::make_key("la_lab", "wavenholt"), "ddb_wavenholt_la_lab_pwr");
}

TEST_F(PowerDagCache, SameKeyIsReadOnceAndKeepsItsRoot)
{
    POWER_DAG_CACHE cache;
    write_tree("ddb_fam_io_buffer_model_pwr", "power_db = 1\n");
    const UTN_DAG_NODE* root = cache.get_power_dag("io_buffer_model", "fam");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(power_db_value(root), 1);

    // Neither a removed nor a changed file is read again.
    remove_tree("ddb_fam_io_buffer_model_pwr");
    EXPECT_EQ(cache.get_power_dag("io_buffer_model", "fam"), root);
    write_tree("ddb_fam_io_buffer_model_pwr", "power_db = 2\n");
    EXPECT_EQ(cache.get_power_dag("io_buffer_model", "fam"), root);
    EXPECT_EQ(power_db_value(root), 1);
    EXPECT_EQ(cache.size(), 1u);

    // Cleared, the cache reads the file as it is now.
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    // The old root is not used after clear(); callers have to ask again for a pointer.
    const UTN_DAG_NODE* reread = cache.get_power_dag("io_buffer_model", "fam");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(power_db_value(reread), 2);
}

TEST_F(PowerDagCache, SameModelUnderTwoFamiliesGivesTwoTrees)
{
    POWER_DAG_CACHE cache;
    write_tree("ddb_one_la_lab_pwr", "power_db = 1\n");
    write_tree("ddb_two_la_lab_pwr", "power_db = 2\n");
    const UTN_DAG_NODE* one = cache.get_power_dag("la_lab", "one");
    const UTN_DAG_NODE* two = cache.get_power_dag("la_lab", "two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(power_db_value(one), 1);
    EXPECT_EQ(power_db_value(two), 2);
    EXPECT_TRUE(cache.contains("ddb_one_la_lab_pwr"));
    EXPECT_TRUE(cache.contains("ddb_two_la_lab_pwr"));
}

// A missing tree is looked for once until the cache is cleared; a malformed
// one leaves nothing behind, so a later call reads it again.
TEST_F(PowerDagCache, MissingOrMalformedTreeLeavesNoKey)
{
    POWER_DAG_CACHE cache;
    EXPECT_EQ(cache.get_power_dag("la_lab", "fam"), nullptr);
    // A remembered miss is not a key: contains() stays false although the next call returns null
    // without noticing the new file.
    EXPECT_FALSE(cache.contains("ddb_fam_la_lab_pwr"));
    write_tree("ddb_fam_la_lab_pwr", "power_db = 2\n");
    EXPECT_EQ(cache.get_power_dag("la_lab", "fam"), nullptr) << "the miss is remembered";
    cache.clear();

    write_tree("ddb_fam_la_lab_pwr", "power_db = 1\n  no_such_node_type\n");
    try
    {
        cache.get_power_dag("la_lab", "fam");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_NE(text.find("ddb_fam_la_lab_pwr.pdb, line 2"), std::string::npos) << text;
    }
    EXPECT_FALSE(cache.contains("ddb_fam_la_lab_pwr"));
    EXPECT_EQ(cache.size(), 0u);

    // No clear() comes before this call, which shows that a failed parse, unlike a missing file,
    // is not remembered.
    write_tree("ddb_fam_la_lab_pwr", "power_db = 3\n");
    const UTN_DAG_NODE* root = cache.get_power_dag("la_lab", "fam");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(power_db_value(root), 3);
}

TEST_F(PowerDagCache, NamesMustBeGiven)
{
    POWER_DAG_CACHE cache;
    // A null name is refused with the failed condition as its text, and the model is checked apart
    // from the family.
    expect_failure([&] { cache.get_power_dag(nullptr, "fam"); }, "model_name != nullptr");
    expect_failure([&] { cache.get_power_dag("la_lab", nullptr); }, "family_name != nullptr");
}

// Callers on several threads get the one tree of the key.
TEST_F(PowerDagCache, ConcurrentCallersShareOneTree)
{
    POWER_DAG_CACHE cache;
    write_tree("ddb_fam_la_lab_pwr", "power_db = 1\n");
    std::vector<const UTN_DAG_NODE*> roots(8, nullptr);
    std::vector<std::thread> threads;
    // The vector has its full size beforehand and each thread writes its own element, so the
    // results need no lock; the index is captured by value because the loop goes on changing it.
    for (size_t i = 0; i < roots.size(); ++i)
        threads.emplace_back([&cache, &roots, i] { roots[i] = cache.get_power_dag("la_lab", "fam"); });
    for (std::thread& thread : threads)
        thread.join();
    // The results are read after all threads have been joined, as reading them earlier would race
    // with the writes.
    ASSERT_NE(roots[0], nullptr);
    for (const UTN_DAG_NODE* root : roots)
        EXPECT_EQ(root, roots[0]);
    EXPECT_EQ(cache.size(), 1u);
}

// The process-wide cache behind get_power_dag, which lives until the library
// is unloaded (a family name of its own keeps the key apart from any other
// test of the process).
TEST_F(PowerDagCache, ProcessWideCacheServesGetPowerDag)
{
    write_tree("ddb_process_cache_test_la_lab_pwr", "power_db = 4\n");
    const UTN_DAG_NODE* root = get_power_dag("la_lab", "process_cache_test");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(power_db_value(root), 4);
    // The same pointer from both calls shows that the free function uses this shared cache and not
    // one of its own.
    EXPECT_EQ(power_dag_cache().get_power_dag("la_lab", "process_cache_test"), root);
    EXPECT_TRUE(power_dag_cache().contains("ddb_process_cache_test_la_lab_pwr"));
}

} // namespace
