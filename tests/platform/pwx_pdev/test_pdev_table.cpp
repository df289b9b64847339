/*
 * Tests the table parser and its lookups on short texts written to a temporary file. One group of
 * tests loads a complete table and compares hits, misses and order. Another gives it faulty texts
 * and checks the message of the exception thrown by the constructor. Parsing happens in that
 * constructor, so a table object that exists has passed its checks, and a query that finds nothing
 * answers a default instead of failing.
 */
#include "pwx_pdev/pdev_table.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{
// The comments give the names under which the table text lists these ids. A lookup by id hits when
// the parser resolves the name to the same number.
const UTN_MICRO_TNODES_ENUM s_die_a = 20010;    // KZ4
const UTN_MICRO_TNODES_ENUM s_die_b = 20013;    // KZ2
const UTN_MICRO_TNODES_ENUM s_block = 3639;     // BLOCK
const UTN_MICRO_TNODES_ENUM s_fabric = 29150;   // wv_fabric
const UTN_MICRO_TNODES_ENUM s_logic = 29160;    // wv_logic_block
const UTN_MICRO_TNODES_ENUM s_ram = 29161;      // wv_ram_block
const UTN_MICRO_TNODES_ENUM s_ball_vcc = 21000; // vcc
const UTN_MICRO_TNODES_ENUM s_ball_vccn = 21001;

// Keys differ in case between sections, as with Rev_A, rev_a and REV_A, so the lookups work only
// if both the stored key and the asked one are folded.
const char* const s_table = "# a small package table\n"
                            "model_ids\n"
                            "  kz4\n"
                            "    block\n"
                            "      Rev_A = \"KZ4P\"\n"
                            "topcell_models\n"
                            "  rev_a\n"
                            "    KZ4\n"
                            "      wv_fabric\n"
                            "        topcell = \"fab_a\"\n"
                            "        dynamic = \"fab_a\"\n"
                            "        supply_map = \"fab_a.sm\"\n"
                            "molecule_categories\n"
                            "  KZ4\n"
                            "    REV_A\n"
                            "      wv_logic_block = \"logic\"\n"
                            "      wv_ram_block = \"Memory\"\n"
                            "category_tree\n"
                            "  core\n"
                            "    logic\n"
                            "    memory\n"
                            "  periphery\n"
                            "    io\n"
                            "      pll\n"
                            "  other\n"
                            "tt_to_max_ratios\n"
                            "  Typical\n"
                            "    KZ4\n"
                            "      vcc\n"
                            "        1 = 1.4\n"
                            "        2 = 2\n"
                            "mos\n"
                            "  savings_multiplier = 0.5\n"
                            "  available_parts\n"
                            "    WV100-A\n"
                            "  sigmas\n"
                            "    vcc = 0.1\n";

class PdevTable : public ::testing::Test
{
protected:
    // Each call writes the same fam.pdb again, so a test that needs several tables must build each
    // one before it writes the next text. Returns the path, which the fault messages repeat.
    std::string write(const std::string& text) { return m_dir.write("fam.pdb", text); }

    TEMP_DIR m_dir;
};

TEST_F(PdevTable, AnswersWhatTheTableListsIgnoringCase)
{
    const std::string path = write(s_table);
    const PDEV_TABLE table(path);
    EXPECT_EQ(table.get_path(), path);

    EXPECT_EQ(table.get_model_id(s_die_a, s_block, "REV_A"), "KZ4P");
    // This misses at the revision and the next line at the die. A miss at either level gives an
    // empty string, not the nearest entry.
    EXPECT_EQ(table.get_model_id(s_die_a, s_block, "rev_b"), "");
    EXPECT_EQ(table.get_model_id(s_die_b, s_block, "rev_a"), "");

    const PDEV_TOPCELL_MODELS models = table.get_topcell_models("Rev_A", s_die_a, s_fabric);
    EXPECT_EQ(models.topcell_model, "fab_a");
    EXPECT_EQ(models.dynamic_model, "fab_a");
    EXPECT_EQ(models.supply_model, "fab_a.sm");
    const PDEV_TOPCELL_MODELS none = table.get_topcell_models("rev_a", s_die_b, s_fabric);
    // Joining the three names checks them at once, since the sum is empty only if each part is.
    EXPECT_EQ(none.topcell_model + none.dynamic_model + none.supply_model, "");

    EXPECT_EQ(table.get_molecule_category(s_die_a, "rev_a", s_logic).hier_category, PE_HIER_CATEGORY_LOGIC);
    // The listed flag is what tells a molecule placed under "other" by the table from one that the
    // table does not mention.
    EXPECT_TRUE(table.get_molecule_category(s_die_a, "rev_a", s_ram).listed);
    EXPECT_EQ(table.get_molecule_category(s_die_a, "rev_a", s_ram).hier_category, PE_HIER_CATEGORY_MEMORY);
    // Die KZ2 has no entry, so the category falls back to "other" with listed left false.
    const PDEV_PE_CATEGORY unlisted = table.get_molecule_category(s_die_b, "rev_a", s_logic);
    EXPECT_FALSE(unlisted.listed);
    EXPECT_EQ(unlisted.hier_category, PE_HIER_CATEGORY_OTHER);

    EXPECT_FLOAT_EQ(table.get_tt_to_max_ratio("TYPICAL", s_die_a, s_ball_vcc, "1"), 1.4F);
    // The table writes this value as 2 without a decimal point, and it must still be read as a
    // number for the ratio.
    EXPECT_FLOAT_EQ(table.get_tt_to_max_ratio("typical", s_die_a, s_ball_vcc, "2"), 2.0F);
    // Misses on the last key, and the next line on the rail. Both give the neutral 1.0.
    EXPECT_FLOAT_EQ(table.get_tt_to_max_ratio("typical", s_die_a, s_ball_vcc, "3"), 1.0F);
    EXPECT_FLOAT_EQ(table.get_tt_to_max_ratio("typical", s_die_a, s_ball_vccn, "1"), 1.0F);

    EXPECT_TRUE(table.is_mos_part("wv100-a"));
    // A part must match as a whole: "WV100" is a prefix of the listed "WV100-A" and does not
    // count.
    EXPECT_FALSE(table.is_mos_part("WV100"));
    // The value is stored as float, hence 0.1F widened to double and not 0.1.
    EXPECT_DOUBLE_EQ(table.get_sigma(s_ball_vcc), 0.1F);
    EXPECT_DOUBLE_EQ(table.get_sigma(s_ball_vccn), PDEV_TABLE::s_default_sigma);
    EXPECT_DOUBLE_EQ(table.get_savings_multiplier(), 0.5F);
}

TEST_F(PdevTable, CategoryTreeKeepsTableOrderAtEveryLevel)
{
    const PDEV_TABLE table(write(s_table));
    // The expected order is that of the lines in the text. "other" comes last because it is
    // written last.
    EXPECT_EQ(table.get_top_level_categories(),
              (std::vector<PE_HIER_CATEGORY_ENUM>{PE_HIER_CATEGORY_CORE, PE_HIER_CATEGORY_PERIPHERY,
                                                  PE_HIER_CATEGORY_OTHER}));
    EXPECT_EQ(table.get_child_categories(PE_HIER_CATEGORY_CORE),
              (std::vector<PE_HIER_CATEGORY_ENUM>{PE_HIER_CATEGORY_LOGIC, PE_HIER_CATEGORY_MEMORY}));
    // io is itself a child of periphery, so this shows that children are recorded below the second
    // level too.
    EXPECT_EQ(table.get_child_categories(PE_HIER_CATEGORY_IO),
              (std::vector<PE_HIER_CATEGORY_ENUM>{PE_HIER_CATEGORY_PLL}));
    // A leaf of the tree and, on the next line, a category missing from the tree give the same
    // empty list, so the answer cannot tell the two apart.
    EXPECT_TRUE(table.get_child_categories(PE_HIER_CATEGORY_OTHER).empty());
    EXPECT_TRUE(table.get_child_categories(PE_HIER_CATEGORY_DSP).empty());
}

TEST_F(PdevTable, EmptyTableAnswersDefaults)
{
    // The default constructor and a file holding just a comment must behave alike. Both
    // temporaries live until the loop ends.
    for (const PDEV_TABLE& table : {PDEV_TABLE(), PDEV_TABLE(write("# nothing listed\n"))})
    {
        EXPECT_EQ(table.get_model_id(s_die_a, s_block, "rev_a"), "");
        EXPECT_FALSE(table.get_molecule_category(s_die_a, "rev_a", s_logic).listed);
        EXPECT_TRUE(table.get_top_level_categories().empty());
        EXPECT_FLOAT_EQ(table.get_tt_to_max_ratio("typical", s_die_a, s_ball_vcc, "1"), 1.0F);
        EXPECT_FALSE(table.is_mos_part("WV100-A"));
        // 0.2 is the value behind s_default_sigma, written out here so that a change of the
        // constant shows up.
        EXPECT_DOUBLE_EQ(table.get_sigma(s_ball_vcc), 0.2);
        EXPECT_DOUBLE_EQ(table.get_savings_multiplier(), 1.0);
    }
}

TEST_F(PdevTable, NegativeRatioIsStoredForTheCallerToRefuse)
{
    // The parser puts no lower bound on ratios, while a negative sigma stops it. A caller must
    // therefore check the sign of a ratio before using it.
    const PDEV_TABLE table(write("tt_to_max_ratios\n  typical\n    KZ4\n      vcc\n        1 = -0.5\n"));
    EXPECT_FLOAT_EQ(table.get_tt_to_max_ratio("typical", s_die_a, s_ball_vcc, "1"), -0.5F);
}

TEST_F(PdevTable, FaultsNameTheFileTheLineAndTheFault)
{
    struct CASE
    {
        const char* text;
        int line;
        const char* fault;
    };
    const CASE cases[] = {
        {"rails\n", 1, "unknown section \"rails\""},
        {"mos\nmos\n", 2, "\"mos\" repeats its sibling on line 1"},
        {"model_ids = 1\n", 1, "\"model_ids\" takes no value here"},
        {"model_ids\n  no_such_die\n", 2, "\"no_such_die\" is not a node type (a die type expected)"},
        {"model_ids\n  KZ4\n    BLOCK\n      a = \"no_such_model\"\n", 4,
         "the model id \"no_such_model\" is not a node type"},
        {"model_ids\n  KZ4\n    BLOCK\n      a = 3\n", 4, "\"a\" needs a text in double quotes"},
        {"model_ids\n  KZ4\n    BLOCK\n      a = \"KZ4P\"\n      A = \"KZ2\"\n", 5,
         "\"A\" repeats its sibling on line 4"},
        {"topcell_models\n  a\n    KZ4\n      wv_fabric\n        topcell = \"../x\"\n", 5,
         "the model name \"../x\" is not a plain file name"},
        {"topcell_models\n  a\n    KZ4\n      wv_fabric\n        static = \"x\"\n", 5, "unknown model kind \"static\""},
        {"molecule_categories\n  KZ4\n    a\n      wv_logic_block = \"fabric\"\n", 4,
         "\"fabric\" is not a power category"},
        {"category_tree\n  core\n    logic\n  periphery\n    logic\n", 5,
         "the category \"logic\" stands in the tree on line 3 already"},
        {"category_tree\n  core = 1\n", 2, "\"core\" takes no value here"},
        {"tt_to_max_ratios\n  typical\n    KZ4\n      vcc\n        1 = \"high\"\n", 5, "\"1\" needs a number"},
        {"tt_to_max_ratios\n  typical\n    KZ4\n      vcc\n        1 = 1.2\n          2\n", 5,
         "\"1\" takes no lines below it"},
        {"mos\n  savings_multiplier = 1.5\n", 2, "the value of \"savings_multiplier\" must lie between"},
        {"mos\n  sigmas\n    vcc = -0.1\n", 3, "the value of \"vcc\" must lie between"},
        {"mos\n  sigmas\n    not_a_ball = 0.1\n", 3, "\"not_a_ball\" is not a node type (a package ball expected)"},
        {"mos\n  available_parts\n    WV1 = 1\n", 3, "\"WV1\" takes no value here"},
        {"mos\n  margin = 1\n", 2, "unknown MOS entry \"margin\""},
    };
    for (const CASE& c : cases)
    {
        const std::string path = write(c.text);
        try
        {
            PDEV_TABLE table(path);
            // Reached only if the constructor accepts the text. The failure is recorded and the
            // loop goes on, so one run reports every such case.
            ADD_FAILURE() << "no fault for: " << c.text;
        }
        catch (const std::runtime_error& e)
        {
            const std::string prefix = path + ", line " + std::to_string(c.line) + ": ";
            const std::string message = e.what();
            // Searching backwards from position 0 can match at the very start and nowhere else, so
            // the message must begin with the path and line.
            EXPECT_EQ(message.rfind(prefix, 0), 0U) << message;
            // A part of the message is enough here, which is why the range faults can stop at
            // "must lie between" without repeating the bounds.
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
    }
}

} // namespace
