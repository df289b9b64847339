/*
 * Tests how the manager finds a family's table below WTR_COMMON_DIR and answers from it. The
 * fixture writes one small table into a temporary directory and points the variable there, so a
 * manager built inside a test reads that file. Lookups then go by numeric node ids and by names in
 * any case, and fall back to neutral defaults where nothing is listed. The bump rail tests use a
 * second kind of input, a supply map tree read from a file of its own.
 */
#include "pwx_pdev/pdev_manager.h"

#include "hrx_utn/utn_micro_tnodes_dag.h"
#include "pwx_pe/pe2.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// These ids must stand for the same node types as the names in s_table. If 20010 were no longer
// KZ4, the lookups below would miss and return defaults.
const UTN_MICRO_TNODES_ENUM s_die = 20010; // KZ4
const UTN_MICRO_TNODES_ENUM s_block = 3639;
const UTN_MICRO_TNODES_ENUM s_fabric = 29150;
const UTN_MICRO_TNODES_ENUM s_logic = 29160;
const UTN_MICRO_TNODES_ENUM s_vcc = 21000;
const UTN_MICRO_TNODES_ENUM s_vccn = 21001;
const UTN_MICRO_TNODES_ENUM s_vccpd = 21008;

// Indentation carries the nesting: under model_ids come die, block and revision, so KZ4, BLOCK and
// "a" lead to "KZ4P". Each section holds a single path, which makes every other key a miss.
const char* const s_table = "model_ids\n"
                            "  KZ4\n"
                            "    BLOCK\n"
                            "      a = \"KZ4P\"\n"
                            "topcell_models\n"
                            "  a\n"
                            "    KZ4\n"
                            "      wv_fabric\n"
                            "        topcell = \"fab\"\n"
                            "molecule_categories\n"
                            "  KZ4\n"
                            "    a\n"
                            "      wv_logic_block = \"logic\"\n"
                            "category_tree\n"
                            "  core\n"
                            "    logic\n"
                            "tt_to_max_ratios\n"
                            "  typical\n"
                            "    KZ4\n"
                            "      vcc\n"
                            "        2 = 1.5\n"
                            "mos\n"
                            "  savings_multiplier = 0.8\n"
                            "  available_parts\n"
                            "    WV100\n"
                            "  sigmas\n"
                            "    vcc = 0.1\n";

// The manager with its switches settable, as the subclass of the back end
// sets them.
class SWITCHED_PDEV_MANAGER : public PDEV_MANAGER
{
public:
    using PDEV_MANAGER::PDEV_MANAGER;
    void disable_mos() { m_pdev_disable_mos = true; }
    void disable_scaling() { m_pdev_disable_tt_to_max_scaling = true; }
};

// Carries the logic block type as its first argument, the one that molecule_categories lists for
// KZ4 and revision "a". The manager takes the type from the element, so the test passes no id for
// it.
class MOLECULE : public PE2
{
public:
    MOLECULE() : PE2(s_logic, s_fabric) {}
};

class PdevManager : public ::testing::Test
{
protected:
    // Runs after both members are built. The variable is set by then, but it is not needed until a
    // test constructs a manager.
    PdevManager() { m_common.write("wtr/engine/pdev/fam.pdb", s_table); }

    // Must stay declared before m_env, whose initializer reads its path. Members are destroyed in
    // reverse, so the variable is restored before the directory goes.
    TEMP_DIR m_common;
    SCOPED_ENV m_env{"WTR_COMMON_DIR", m_common.path().string()};
};

// A supply-map model of one molecule.
std::unique_ptr<UTN_MICRO_TNODES_DAG> read_tree(const TEMP_DIR& dir, const std::string& text)
{
    // The caller must hold the returned tree for as long as it uses nodes of it, since they belong
    // to the tree.
    return UTN_MICRO_TNODES_DAG::read(dir.write("supply_map.pdb", text));
}

TEST_F(PdevManager, ReadsTheFamilyTableInAnyCase)
{
    // The name is folded to lower case, so "FAM" finds fam.pdb even on a file system that tells
    // case apart.
    const PDEV_MANAGER manager("FAM");
    EXPECT_EQ(manager.get_family(), "fam");
    EXPECT_NE(manager.get_table_path().find("pdev"), std::string::npos);
    EXPECT_EQ(manager.get_model_id_for_die(s_die, s_block, "A"), "KZ4P");
    EXPECT_EQ(manager.retrieve_model_name_for_topcell("a", s_die, s_fabric).topcell_model, "fab");
    const PDEV_PE_CATEGORY category = manager.get_molecule_category(MOLECULE(), s_die, "a");
    EXPECT_TRUE(category.listed);
    EXPECT_EQ(category.hier_category, PE_HIER_CATEGORY_LOGIC);
    EXPECT_EQ(manager.get_top_level_categories(), std::vector<PE_HIER_CATEGORY_ENUM>{PE_HIER_CATEGORY_CORE});
    EXPECT_EQ(manager.get_child_categories(PE_HIER_CATEGORY_CORE),
              std::vector<PE_HIER_CATEGORY_ENUM>{PE_HIER_CATEGORY_LOGIC});
}

TEST_F(PdevManager, FamilyWithoutTableAnswersDefaults)
{
    // No other.pdb exists, which is no fault: the path stays empty and every query below gets its
    // default.
    const PDEV_MANAGER manager("other");
    EXPECT_EQ(manager.get_table_path(), "");
    EXPECT_EQ(manager.get_model_id_for_die(s_die, s_block, "a"), "");
    // 1.0 is the neutral ratio, as multiplying by it changes nothing.
    EXPECT_FLOAT_EQ(manager.get_tt_to_max_ratio("WV100", s_die, s_vcc, "typical", "2"), 1.0F);
    EXPECT_FALSE(manager.mos_is_available("WV100", false));
}

TEST_F(PdevManager, FamilyNameMustBeAPlainFileName)
{
    // A name with a path in it would lead out of the table directory, and an empty one names no
    // file. Both are refused, unlike a plain name without a table.
    EXPECT_THROW(PDEV_MANAGER("../fam"), std::runtime_error);
    EXPECT_THROW(PDEV_MANAGER(""), std::runtime_error);
}

TEST_F(PdevManager, MalformedTableStopsConstruction)
{
    // "rails" is no known section. A table that exists but cannot be read must throw, so that it
    // is not mistaken for a family without one.
    m_common.write("wtr/engine/pdev/bad.pdb", "rails\n");
    EXPECT_THROW(PDEV_MANAGER("bad"), std::runtime_error);
}

TEST_F(PdevManager, RatioFromTheTableUnlessScalingIsDisabled)
{
    SWITCHED_PDEV_MANAGER manager("fam");
    EXPECT_FLOAT_EQ(manager.get_tt_to_max_ratio("WV100", s_die, s_vcc, "Typical", "2"), 1.5F);
    // Rail and die are listed but the last key "3" is not, so the ratio falls back to 1.0 and not
    // to the neighbouring 1.5.
    EXPECT_FLOAT_EQ(manager.get_tt_to_max_ratio("WV100", s_die, s_vcc, "typical", "3"), 1.0F);
    // Takes effect on a manager already built: the same query that gave 1.5 now gives 1.0.
    manager.disable_scaling();
    EXPECT_FLOAT_EQ(manager.get_tt_to_max_ratio("WV100", s_die, s_vcc, "typical", "2"), 1.0F);
}

TEST_F(PdevManager, MosNeverForEngineeringSamplesNorWhenDisabled)
{
    SWITCHED_PDEV_MANAGER manager("fam");
    EXPECT_TRUE(manager.mos_is_available("wv100", false));
    // The part is listed, as the line above shows, so the true flag alone turns the answer.
    EXPECT_FALSE(manager.mos_is_available("WV100", true));
    EXPECT_FALSE(manager.mos_is_available("WV200", false));
    manager.disable_mos();
    EXPECT_FALSE(manager.mos_is_available("WV100", false));
}

TEST_F(PdevManager, PopulatesTheCalculatorWithTheBallsOfThePowers)
{
    const PDEV_MANAGER manager("fam");
    THERMAL_CALC_MOS calculator;
    // Three outcomes follow: vcc has a power and a listed sigma of 0.1, vccn has a power but no
    // entry and gets the default 0.2, and vccpd has no power and stays at 0.
    manager.populate_mos_calculator({{s_vcc, 2.0}, {s_vccn, 1.0}}, calculator, "typical", "WV100");
    // Table values pass through float, so the expected number is 0.1F widened to double. A plain
    // 0.1 would differ by more than the few units in the last place allowed here.
    EXPECT_DOUBLE_EQ(calculator.get_rail_sigma_factor(s_vcc), 0.1F);
    EXPECT_DOUBLE_EQ(calculator.get_rail_sigma_factor(s_vccn), 0.2);
    EXPECT_DOUBLE_EQ(calculator.get_rail_sigma_factor(s_vccpd), 0.0);
    EXPECT_DOUBLE_EQ(calculator.get_savings_multiplier(), 0.8F);
}

TEST_F(PdevManager, DieBumpRailFromTheSupplyMap)
{
    const PDEV_MANAGER manager("fam");
    const auto tree = read_tree(m_common, "wv_logic_block\n"
                                          "  supplies\n"
                                          "    vcc = \"vcc_core\"\n"
                                          "      first_bump_rail = 1\n"
                                          "    vccn = \"vccn_bank\"\n"
                                          "      first_bump_rail = 0\n"
                                          "      shared_bump_rail = 1\n"
                                          "    vccpd\n");
    const UTN_DAG_NODE& molecule = *tree->get_root()->get_child(s_logic);

    struct CASE
    {
        UTN_MICRO_TNODES_ENUM rail;
        const char* bump;
        bool first;
        bool shared;
    };
    const CASE cases[] = {
        {s_vcc, "vcc_core", true, false},
        {s_vccn, "vccn_bank", false, true},
        {s_vccpd, "vccpd", false, false},  // listed without a name
        {21009, "vccpd_3v", false, false}, // not listed
    };
    for (const CASE& c : cases)
    {
        // Both flags start as true, so a false result shows that the call wrote the flag and did
        // not leave it alone.
        bool first = true;
        bool shared = true;
        EXPECT_EQ(manager.get_die_bump_rail(c.rail, molecule, {}, first, shared, true), c.bump);
        EXPECT_EQ(first, c.first) << c.bump;
        EXPECT_EQ(shared, c.shared) << c.bump;
    }
}

TEST_F(PdevManager, DieBumpRailDirectlyBelowANodeWithoutSupplies)
{
    const PDEV_MANAGER manager("fam");
    // The rail stands right below the molecule here, without a "supplies" level, and must be found
    // all the same.
    const auto tree = read_tree(m_common, "wv_logic_block\n  vcc = \"vcc_core\"\n    shared_bump_rail = 1\n");
    // Each flag starts opposite to its expected value, so both checks fail if the call leaves
    // either untouched.
    bool first = true;
    bool shared = false;
    EXPECT_EQ(manager.get_die_bump_rail(s_vcc, *tree->get_root()->get_child(s_logic), {}, first, shared, true),
              "vcc_core");
    EXPECT_FALSE(first);
    EXPECT_TRUE(shared);
}

} // namespace
