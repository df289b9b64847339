/*
 * Checks how thermal models and the catalogue are read from text files, and how a heat source's
 * box is shared out over the cells of its die. The tests write their files through
 * THERMAL_TEST_DATA, load them by id and compare values or the exact wording of failures. File
 * faults are expected to name the path and mostly the line, so the line counts in the tables
 * depend on the texts beside them. The coverage tests need a loaded model, because the cell counts
 * come from the model's die while the boxes come from the caller.
 */
#include "pwx_thermal_calc/thermal_calc_icm.h"

#include "thermal_test_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
PE_GLOBAL_HEAT_SOURCE global(const char* name)
{
    return PE_GLOBAL_HEAT_SOURCE(name);
}

// The text of the std::exception an action throws.
template <typename ACTION>
std::string failure_of(ACTION action)
{
    try
    {
        action();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    // Matches none of the expected messages, so an action that wrongly succeeds fails the
    // comparison. An exception not derived from std::exception passes through to the test
    // framework.
    return "(no failure)";
}

// Adds up entries of the same cell, so comparisons depend neither on the order of the coverage
// entries nor on whether a cell appears once or in several pieces.
std::map<std::pair<int, int>, double> as_map(const THERMAL_CALC_ICM::COVERAGE& coverage)
{
    std::map<std::pair<int, int>, double> cells;
    for (const auto& [xy, fraction] : coverage)
        cells[{xy.x, xy.y}] += fraction;
    return cells;
}

double sum_of(const THERMAL_CALC_ICM::COVERAGE& coverage)
{
    double sum = 0.0;
    for (const auto& entry : coverage)
        sum += entry.second;
    return sum;
}

// Sides are in metres, so 1e-3 is 1 mm. The orientation matters for a die box; the default 'N'
// leaves the die's own axes along those of the package.
THERMAL_CALC_ICM::BOX box(double left, double bottom, double right, double top, char orientation = 'N')
{
    return THERMAL_CALC_ICM::BOX{left, bottom, right, top, orientation};
}
} // namespace

TEST(ThermalCalcIcm, ReadsDiceWithTheirOwnValuesOverTheDefaults)
{
    THERMAL_TEST_DATA data;
    data.write_model("m1", s_test_model);
    const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load("m1");
    EXPECT_TRUE(model.is_loaded());
    EXPECT_EQ(model.get_id(), "m1");

    const THERMAL_CALC_ICM::DIE& core = model.get_die(global("u0"));
    EXPECT_DOUBLE_EQ(core.psi_jc, 0.125);
    EXPECT_DOUBLE_EQ(core.spreading, 0.25);
    EXPECT_DOUBLE_EQ(core.tsd_resistance, 0.0625);
    EXPECT_DOUBLE_EQ(core.margin, 0.25); // from the defaults
    EXPECT_EQ(core.grid_x, 1);
    EXPECT_EQ(core.grid_y, 1);

    const THERMAL_CALC_ICM::DIE& side = model.get_die(global("u1"));
    EXPECT_DOUBLE_EQ(side.psi_jc, 0.5);
    EXPECT_DOUBLE_EQ(side.tsd_resistance, 0.1);
    EXPECT_EQ(side.grid_x, 2);
    EXPECT_EQ(side.grid_y, 2);

    // A die the model does not name: the defaults on one cell, and not one
    // of the model's dice.
    EXPECT_TRUE(model.has_die(global("u0")));
    EXPECT_TRUE(model.has_die(global("u1")));
    EXPECT_FALSE(model.has_die(global("u7")));
    // Die names are case-sensitive: "U1" is not the model's "u1".
    EXPECT_FALSE(model.has_die(global("U1")));
    const THERMAL_CALC_ICM::DIE& other = model.get_die(global("u7"));
    EXPECT_DOUBLE_EQ(other.psi_jc, 0.2);
    EXPECT_DOUBLE_EQ(other.spreading, 0.5);
    // A product of 1 could only come from 1 x 1 here, as cell counts start at 1.
    EXPECT_EQ(other.grid_x * other.grid_y, 1);
}

TEST(ThermalCalcIcm, RefusesFaultyModelsNamingFileAndLine)
{
    const std::string defaults =
        "defaults\n  psi_jc = 0.2\n  spreading = 0.5\n  tsd_resistance = 0.1\n  margin = 0.1\n";
    struct CASE
    {
        const char* name;
        std::string text;
        std::string fault;
    };
    // The fault is the text expected right after the file's path. A bad entry is reported on its
    // own line, a repeated one on the second occurrence with the first named in the message. A
    // default that is lacking is reported on the line of the "defaults" section, and a section
    // that is lacking altogether has no line to name.
    const std::vector<CASE> cases = {
        {"negative resistance", defaults + "dice\n  u0\n    psi_jc = -0.1\n",
         ", line 8: \"psi_jc\" is a thermal resistance and must not be negative"},
        {"negative default", "defaults\n  psi_jc = 0.2\n  spreading = -1\n",
         ", line 3: \"spreading\" is a thermal resistance and must not be negative"},
        {"empty grid", defaults + "dice\n  u1\n    grid_x = 0\n",
         ", line 8: \"grid_x\" must be a whole number of cells from 1 to 256"},
        {"grid not whole", defaults + "dice\n  u1\n    grid_y = 1.5\n",
         ", line 8: \"grid_y\" must be a whole number of cells from 1 to 256"},
        {"grid too fine", defaults + "dice\n  u1\n    grid_y = 257\n",
         ", line 8: \"grid_y\" must be a whole number of cells from 1 to 256"},
        {"grid in the defaults", defaults + "  grid_x = 2\n",
         ", line 6: the defaults hold no grid: a die the model does not name has 1 x 1 cells"},
        {"margin above 1", defaults + "dice\n  u0\n    margin = 1.5\n", ", line 8: \"margin\" must lie from 0 to 1"},
        {"unknown parameter", defaults + "dice\n  u0\n    psi_ja = 1\n",
         ", line 8: unknown parameter \"psi_ja\" (psi_jc, spreading, tsd_resistance, margin, grid_x, grid_y)"},
        {"text value", defaults + "dice\n  u0\n    psi_jc = \"low\"\n", ", line 8: \"psi_jc\" must be a number"},
        {"value without a number", defaults + "dice\n  u0\n    psi_jc\n",
         ", line 8: \"psi_jc\" needs a value (\"psi_jc = ...\")"},
        {"repeated die", defaults + "dice\n  u0\n  u0\n", ", line 8: \"u0\" repeats its sibling on line 7"},
        {"repeated key", defaults + "dice\n  u0\n    psi_jc = 1\n    psi_jc = 2\n",
         ", line 9: \"psi_jc\" repeats its sibling on line 8"},
        {"die with a value", defaults + "dice\n  u0 = 1\n", ", line 7: \"u0\" is a section and holds no value"},
        {"unknown section", defaults + "cooling\n  fan = 1\n",
         ", line 6: unknown section \"cooling\" (defaults, dice)"},
        {"defaults incomplete", "defaults\n  psi_jc = 0.2\n", ", line 1: the defaults lack \"spreading\""},
        {"no defaults", "dice\n  u0\n    psi_jc = 1\n", ": the section \"defaults\" is missing"},
        {"syntax", defaults + "dice\n   u0\n", ", line 7: bad indentation"},
    };
    THERMAL_TEST_DATA data;
    for (const CASE& c : cases)
    {
        // The cases share one model id, so the load has to read the file again each time. The
        // returned path is the beginning of the expected message.
        const std::string path = data.write_model("bad", c.text);
        const std::string text = failure_of([] { THERMAL_CALC_ICM::load("bad"); });
        // A search from position 0 backwards finds the text only at the very start, so this is a
        // prefix test: the message may go on after the expected part, as a syntax message might.
        EXPECT_EQ(text.rfind(path + c.fault, 0), 0U) << c.name << ": " << text;
    }
}

TEST(ThermalCalcIcm, LoadRefusesIdsThatAreNoModel)
{
    THERMAL_TEST_DATA data;
    data.write_model("m1", s_test_model);
    // Only part of the message is compared, because it goes on with the place that was searched.
    EXPECT_NE(failure_of([] { THERMAL_CALC_ICM::load("m2"); }).find("no thermal model \"m2\" in "), std::string::npos);
    // The file m1 exists in the folder, yet the id is refused for its form. The message differs
    // from that of a well-formed id without a file, which shows that the form is judged first.
    EXPECT_EQ(failure_of([] { THERMAL_CALC_ICM::load("../m1"); }),
              "the thermal model id \"../m1\" is not a plain file name (letters, digits, \"_\", \"-\", \".\")");
    EXPECT_EQ(failure_of([] { THERMAL_CALC_ICM::load(""); }),
              "the thermal model id \"\" is not a plain file name (letters, digits, \"_\", \"-\", \".\")");
}

TEST(ThermalCalcIcm, CatalogueNamesTheModelOfAPart)
{
    THERMAL_TEST_DATA data;
    // A folder without a catalogue is a normal state that gives empty answers, unlike loading a
    // model that does not exist, which throws.
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_znum("P1"), "") << "no catalogue: no thermal model";
    EXPECT_TRUE(THERMAL_CALC_ICM::get_catalogue_model_ids().empty());

    // Part numbers may hold characters such as "/" that a model id may not, since a part number is
    // only looked up while a model id becomes a file name.
    data.write_catalogue("models\n  m1 = \"first\"\n  m2 = \"second\"\nparts\n  P1 = \"m2\"\n  P-2/X = \"m1\"\n");
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_znum("P1"), "m2");
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_znum("P-2/X"), "m1");
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_znum("p1"), "") << "part numbers are exact";
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_znum(""), "");
    // The ids are compared as a vector, so their order counts as well.
    EXPECT_EQ(THERMAL_CALC_ICM::get_catalogue_model_ids(), (std::vector<std::string>{"m1", "m2"}));
}

TEST(ThermalCalcIcm, CatalogueObjectReadsItsFolderOnceAndAnotherFolderAfresh)
{
    const std::string first = "models\n  m1 = \"first\"\nparts\n  P1 = \"m1\"\n";
    const std::string second = "models\n  m2 = \"second\"\nparts\n  P1 = \"m2\"\n";
    // Declared outside the blocks so that the one object outlives the first two folders and has to
    // notice each change of folder by itself.
    THERMAL_CALC_CATALOGUE catalogue;
    {
        THERMAL_TEST_DATA data;
        data.write_catalogue(first);
        EXPECT_EQ(catalogue.get_icm_id_for_znum("P1"), "m1");
        // Rewrites the file in the same folder. The object goes on answering m1 from what it read
        // first, while the static function sees m2.
        data.write_catalogue(second);
        EXPECT_EQ(catalogue.get_icm_id_for_znum("P1"), "m1") << "kept for the folder";
        EXPECT_EQ(catalogue.get_catalogue_model_ids(), (std::vector<std::string>{"m1"}));
        EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_znum("P1"), "m2") << "the class's own question reads afresh";
    }
    {
        // Another folder: a faulty catalogue fails at every question and
        // keeps nothing, so that the mended file is read.
        THERMAL_TEST_DATA other;
        const std::string path = other.write_catalogue("models\n  m1 = 3\n");
        // Asked twice on purpose: had the first failure left an empty catalogue behind, the second
        // question would return "" instead of throwing.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(failure_of([&] { catalogue.get_icm_id_for_znum("P1"); }),
                      path + ", line 2: a model's value is its description, a text in double quotes");
        other.write_catalogue(second);
        EXPECT_EQ(catalogue.get_icm_id_for_znum("P1"), "m2");
    }
    // The third folder has no catalogue. The m2 kept from the folder before must not be given as
    // an answer here.
    THERMAL_TEST_DATA without;
    EXPECT_EQ(catalogue.get_icm_id_for_znum("P1"), "") << "a folder without a catalogue";
}

TEST(ThermalCalcIcm, RefusesFaultyCataloguesNamingFileAndLine)
{
    struct CASE
    {
        const char* name;
        const char* text;
        const char* fault;
    };
    // A part is checked against the "models" section of the same file, so the first case is
    // well-formed text and fails only by its meaning. Unlike the model faults, these messages are
    // compared in full, from the path to the last character.
    const CASE cases[] = {
        {"part of an unlisted model", "models\n  m1 = \"one\"\nparts\n  P1 = \"m9\"\n",
         ", line 4: the part \"P1\" names the model \"m9\", which the section \"models\" does not list"},
        {"repeated part", "models\n  m1 = \"one\"\nparts\n  P1 = \"m1\"\n  P1 = \"m1\"\n",
         ", line 5: \"P1\" repeats its sibling on line 4"},
        {"model id not plain", "models\n  ../m1 = \"one\"\n",
         ", line 2: the model id \"../m1\" must be a plain file name (letters, digits, \"_\", \"-\", \".\")"},
        {"model without description", "models\n  m1 = 3\n",
         ", line 2: a model's value is its description, a text in double quotes"},
        {"part with a number", "models\n  m1 = \"one\"\nparts\n  P1 = 1\n",
         ", line 4: a part's value is its model id, a text in double quotes"},
        {"unknown section", "devices\n", ", line 1: unknown section \"devices\" (models, parts, kz_parts)"},
    };
    THERMAL_TEST_DATA data;
    for (const CASE& c : cases)
    {
        const std::string path = data.write_catalogue(c.text);
        // The static function reads the catalogue at each call, so it sees the text just written
        // for this case. P1 need not occur in that text: the whole file is checked before the part
        // is looked up.
        EXPECT_EQ(failure_of([] { THERMAL_CALC_ICM::get_icm_id_for_znum("P1"); }), path + c.fault) << c.name;
    }
}

TEST(ThermalCalcIcm, CoverageSplitsTheElementByAreaOverTheCells)
{
    THERMAL_TEST_DATA data;
    data.write_model("m1", s_test_model);
    const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load("m1");
    // The die u1 (2 x 2 cells of 1 mm) at (1 mm, 2 mm) in the package.
    const THERMAL_CALC_ICM::BOX die = box(1e-3, 2e-3, 3e-3, 4e-3);
    struct CASE
    {
        const char* name;
        THERMAL_CALC_ICM::BOX element;
        // Expected share per cell, keyed by column and row counted from the die's lower left
        // corner. Cells that are not touched must be absent rather than present with 0.
        std::map<std::pair<int, int>, double> cells;
    };
    // Shares are taken of the area on the die, so they add up to 1 even when the element sticks
    // out. The element from 1.75 to 2.75 mm has 0.25 mm left of the border at 2 mm and 0.75 mm
    // right of it. The one from 2.5 to 3.5 mm loses half its width at the die edge, and the
    // remaining half counts as 1.0. Without area the centre decides: the line from 2.2 to 3.8 mm
    // has its centre on the border at 3 mm and falls to the upper row, and a point on the far
    // corner is held to the last cell.
    const std::vector<CASE> cases = {
        {"inside one cell", box(1.1e-3, 2.1e-3, 1.5e-3, 2.9e-3), {{{0, 0}, 1.0}}},
        {"upper right cell", box(2.5e-3, 3.5e-3, 2.9e-3, 3.9e-3), {{{1, 1}, 1.0}}},
        {"across two cells", box(1.5e-3, 2.2e-3, 2.5e-3, 2.4e-3), {{{0, 0}, 0.5}, {{1, 0}, 0.5}}},
        {"a quarter and three quarters", box(1.75e-3, 3.2e-3, 2.75e-3, 3.4e-3), {{{0, 1}, 0.25}, {{1, 1}, 0.75}}},
        {"the whole die", die, {{{0, 0}, 0.25}, {{1, 0}, 0.25}, {{0, 1}, 0.25}, {{1, 1}, 0.25}}},
        {"over the edge: only its part on the die", box(2.5e-3, 2.5e-3, 3.5e-3, 2.7e-3), {{{1, 0}, 1.0}}},
        {"a point", box(2.5e-3, 3.5e-3, 2.5e-3, 3.5e-3), {{{1, 1}, 1.0}}},
        {"a line of zero area: the cell of its centre", box(1.2e-3, 2.2e-3, 1.2e-3, 3.8e-3), {{{0, 1}, 1.0}}},
        {"a point on the die's far corner", box(3e-3, 4e-3, 3e-3, 4e-3), {{{1, 1}, 1.0}}},
    };
    for (const CASE& c : cases)
    {
        THERMAL_CALC_ICM::COVERAGE coverage;
        model.get_hs_coverage(global("u1"), c.element, die, coverage);
        const auto cells = as_map(coverage);
        // Equal counts together with the lookups below mean exactly the same cells. It is an
        // assertion because at() would throw on an expected cell that is absent.
        ASSERT_EQ(cells.size(), c.cells.size()) << c.name;
        for (const auto& [xy, fraction] : c.cells)
            EXPECT_NEAR(cells.at(xy), fraction, 1e-12) << c.name << " cell " << xy.first << "," << xy.second;
        EXPECT_NEAR(sum_of(coverage), 1.0, 1e-12) << c.name;
    }
}

TEST(ThermalCalcIcm, CoverageCountsCellsInTheDiesOwnFrame)
{
    THERMAL_TEST_DATA data;
    // Unequal cell counts are needed here: on a square grid a mix-up of the two axes could go
    // unnoticed.
    data.write_model("m1", "defaults\n  psi_jc = 0.2\n  spreading = 0.5\n  tsd_resistance = 0.1\n  margin = 0.1\n"
                           "dice\n  u1\n    grid_x = 4\n    grid_y = 1\n");
    const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load("m1");
    // A die of 4 x 1 mm in its own frame, turned a quarter clockwise ('E'):
    // in the package it stands 1 mm wide and 4 mm high, and its own x runs
    // downwards. An element at the package's top lies in the die's first
    // cell.
    const THERMAL_CALC_ICM::BOX die = box(0.0, 0.0, 1e-3, 4e-3, 'E');
    THERMAL_CALC_ICM::COVERAGE coverage;
    // For 'E' the die's own x is the distance from the package box's top edge: y from 3.2 to 3.8
    // mm becomes 0.8 down to 0.2 mm, inside the first 1 mm cell.
    model.get_hs_coverage(global("u1"), box(0.2e-3, 3.2e-3, 0.8e-3, 3.8e-3), die, coverage);
    EXPECT_EQ(as_map(coverage), (std::map<std::pair<int, int>, double>{{{0, 0}, 1.0}}));
    // Here the distance from the top is 3.2 to 3.8 mm, which is cell 3. The same coverage object
    // is passed again, so the comparison also shows that a call replaces the old entries instead
    // of adding to them.
    model.get_hs_coverage(global("u1"), box(0.2e-3, 0.2e-3, 0.8e-3, 0.8e-3), die, coverage);
    EXPECT_EQ(as_map(coverage), (std::map<std::pair<int, int>, double>{{{3, 0}, 1.0}}));
    // The same box unturned: the die's x runs across the package's 1 mm,
    // so a 1 mm square at the bottom covers all four cells.
    model.get_hs_coverage(global("u1"), box(0.0, 0.0, 1e-3, 1e-3), box(0.0, 0.0, 1e-3, 4e-3, 'N'), coverage);
    // Unturned, each cell is 0.25 mm wide and 4 mm high, so the square takes an equal strip from
    // each of the four.
    EXPECT_EQ(coverage.size(), 4U);
    EXPECT_NEAR(sum_of(coverage), 1.0, 1e-12);
}

TEST(ThermalCalcIcm, CoverageRefusesBoxesThatMissTheDie)
{
    THERMAL_TEST_DATA data;
    data.write_model("m1", s_test_model);
    const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load("m1");
    const THERMAL_CALC_ICM::BOX die = box(0.0, 0.0, 2e-3, 2e-3);
    THERMAL_CALC_ICM::COVERAGE coverage;
    const std::string outside = "an element box lies outside the die box of \"u1\"";
    EXPECT_EQ(failure_of([&] { model.get_hs_coverage(global("u1"), box(3e-3, 0.0, 4e-3, 1e-3), die, coverage); }),
              outside);
    // Sharing only an edge gives an element with area no part on the die, so it is refused. This
    // differs from a point lying on the die's corner, which is accepted and given to the last
    // cell.
    EXPECT_EQ(failure_of([&] { model.get_hs_coverage(global("u1"), box(2e-3, 0.0, 3e-3, 1e-3), die, coverage); }),
              outside)
        << "touching the edge from outside";
    // An element without area is refused too when its point is off the die, instead of being moved
    // to the nearest cell.
    EXPECT_EQ(failure_of([&] { model.get_hs_coverage(global("u1"), box(5e-3, 5e-3, 5e-3, 5e-3), die, coverage); }),
              outside);
    const std::string invalid = "the coverage of \"u1\" needs finite boxes with left <= right and bottom <= top";
    // Left is 1 mm and right is 0, so the box is turned inside out. A reversed box and one with
    // NaN get the same message.
    EXPECT_EQ(failure_of([&] { model.get_hs_coverage(global("u1"), box(1e-3, 0.0, 0.0, 1e-3), die, coverage); }),
              invalid);
    EXPECT_EQ(failure_of([&] { model.get_hs_coverage(global("u1"), box(0.0, 0.0, NAN, 1e-3), die, coverage); }),
              invalid);
    // The orientation that is judged is the die box's, not the element's.
    EXPECT_EQ(failure_of([&] {
                  model.get_hs_coverage(global("u1"), box(0.0, 0.0, 1e-3, 1e-3), box(0.0, 0.0, 2e-3, 2e-3, 'Q'),
                                        coverage);
              }),
              "unknown die orientation 'Q' (one of N, E, S, W, +, -, X, Y)");
}

TEST(ThermalCalcIcm, UniformCoverageGivesEveryCellItsShare)
{
    THERMAL_TEST_DATA data;
    data.write_model("m1", s_test_model);
    const THERMAL_CALC_ICM model = THERMAL_CALC_ICM::load("m1");
    THERMAL_CALC_ICM::COVERAGE coverage;
    // The die u1 has 2 x 2 cells, so each gets 1 / 4, without any box being given.
    model.get_uniform_hs_coverage(global("u1"), coverage);
    EXPECT_EQ(as_map(coverage),
              (std::map<std::pair<int, int>, double>{{{0, 0}, 0.25}, {{0, 1}, 0.25}, {{1, 0}, 0.25}, {{1, 1}, 0.25}}));
    // A die the model does not name has a single cell, which takes the whole share. The four
    // entries of the call before are gone.
    model.get_uniform_hs_coverage(global("u9"), coverage);
    EXPECT_EQ(as_map(coverage), (std::map<std::pair<int, int>, double>{{{0, 0}, 1.0}}));
}
