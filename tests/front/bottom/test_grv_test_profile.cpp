/*
 * Checks a text profile whose lines pair a heading with a signed sum of range cells. The
 * constructor reads the whole file, echoes each parsed line to stdout and throws on a bad one;
 * analyze() then evaluates the terms against an instance and returns one value per heading.
 * Because construction prints, the tests build profiles inside a stdout capture. The evaluation
 * tests first fill ranges through the scripted back end, then compare the values and the
 * diagnostics printed on the way.
 */
#include "grv_test_profile.h"

#include "grv_named_range_row.h"

#include "captured_stdout.h"
#include "instance_world.h"
#include "qt_printers.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Sign, name and 0-based cell of each term.
std::string describe_terms(const QList<GRV_TEST_PROFILE::TERM>& terms)
{
    std::string text;
    // Each term ends in a space, the last one too, so the expected strings below carry a trailing
    // space as well.
    for (const GRV_TEST_PROFILE::TERM& term : terms)
        text += (term.sign > 0 ? "+" : "-") + term.name.toStdString() + "(" + std::to_string(term.row) + "," +
                std::to_string(term.col) + ") ";
    return text;
}
} // namespace

TEST(GrvTestProfile, HeadingLinesGiveTheirTermsAndAreEchoed)
{
    // Cells are written from 1 and stored from 0: A(2, 1) is stored as (1,0). A name without a
    // cell is stored as (-1,-1), and so is A(0, 0), but the echo keeps the two apart as "B(, )"
    // and "A(0, 0)". A "#" starts a comment only on a line with a comma; a line without one is a
    // heading as a whole. Spaces before the comma stay in the heading.
    const struct
    {
        const char* line;
        const char* heading;
        const char* terms; // sign, name and 0-based cell of each term
        const char* echo;
    } cases[] = {
        {"H,A(1,1)", "H", "+A(0,0) ", "H = A(1, 1)\n"},
        {"H , A ( 1 , 1 )", "H ", "+A(0,0) ", "H  = A(1, 1)\n"},
        {"  H, A(2, 1) + B - C(1, 1)  ", "H", "+A(1,0) +B(-1,-1) -C(0,0) ", "H = A(2, 1) + B(, ) - C(1, 1)\n"},
        {"Core dynamic, Main_TotalPower - Main_StaticPower # core only", "Core dynamic",
         "+Main_TotalPower(-1,-1) -Main_StaticPower(-1,-1) ",
         "Core dynamic = Main_TotalPower(, ) - Main_StaticPower(, )\n"},
        {"H, A(0, 0)", "H", "+A(-1,-1) ", "H = A(0, 0)\n"},
        {"H, _a1(12,3)-b+c", "H", "+_a1(11,2) -b(-1,-1) +c(-1,-1) ", "H = _a1(12, 3) - b(, ) + c(, )\n"},
        {"Only a heading", "Only a heading", "", "Only a heading\n"},
        {"Heading # with a comment", "Heading # with a comment", "", "Heading # with a comment\n"},
    };
    const TEMP_DIR dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        const QString file = QString::fromStdString(dir.write("p.txt", std::string(c.line) + "\n"));
        std::unique_ptr<GRV_TEST_PROFILE> profile;
        // The profile has to outlive the capture, so it is built into a pointer declared outside
        // the lambda.
        EXPECT_EQ(captured_stdout([&] { profile = std::make_unique<GRV_TEST_PROFILE>(file); }), c.echo);
        EXPECT_EQ(profile->get_headings(), QStringList{c.heading});
        EXPECT_EQ(describe_terms(profile->get_terms(c.heading)), c.terms);
    }
}

TEST(GrvTestProfile, BlankLinesAndCommentsAreSkippedInFileOrder)
{
    const TEMP_DIR dir;
    // The text also holds a line ending in CR LF, an indented heading and a last line without a
    // line break; none of these may leave traces in the headings.
    const QString file = QString::fromStdString(
        dir.write("p.txt", "\n# a comment, with a comma\n   # indented\nB, X\r\n\n  A\nC, Y + Z"));
    std::unique_ptr<GRV_TEST_PROFILE> profile;
    EXPECT_EQ(captured_stdout([&] { profile = std::make_unique<GRV_TEST_PROFILE>(file); }),
              "B = X(, )\nA\nC = Y(, ) + Z(, )\n");
    EXPECT_EQ(profile->get_headings(), (QStringList{"B", "A", "C"}));
}

TEST(GrvTestProfile, ParseErrorsNameFileLineAndConsumedCount)
{
    const struct
    {
        const char* text;
        const char* error; // after "<file>:"
    } cases[] = {
        {"H, A(3)", "1.4 syntax error: H, A(3)"},
        {"H, A(3, )", "1.4 syntax error: H, A(3, )"},
        {"H, A + B(2", "1.8 syntax error: H, A + B(2"},
        {"H,", "1.1 syntax error: H,"},
        {"H, 1A", "1.1 syntax error: H, 1A"},
        // The global match skips "xyz"; the count shows what was consumed.
        {"H, A xyz + B", "1.9 syntax error: H, A xyz + B"},
        {"H, A + B junk", "1.9 syntax error: H, A + B junk"},
        {"# comment\n\nH, A\nG, B\nH, C", "5.4 duplicate heading: H"},
    };
    const TEMP_DIR dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const QString file = QString::fromStdString(dir.write("p.txt", c.text));
        std::string error;
        // The exception is caught inside the lambda, so it does not pass through the capture. The
        // captured text is dropped: in the last case the valid lines before the duplicate are
        // echoed first.
        captured_stdout([&] {
            try
            {
                GRV_TEST_PROFILE profile(file);
            }
            catch (const std::invalid_argument& thrown)
            {
                error = thrown.what();
            }
        });
        // If nothing is thrown, error is still empty and the comparison fails.
        EXPECT_EQ(error, file.toStdString() + ":" + c.error);
    }
}

TEST(GrvTestProfile, AFileThatCannotBeOpenedThrows)
{
    const TEMP_DIR dir;
    const QString file = QString::fromStdString((dir.path() / "missing.txt").string());
    // std::runtime_error is no base of std::invalid_argument, so callers can tell an unreadable
    // file from a malformed one.
    try
    {
        GRV_TEST_PROFILE profile(file);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(error.what(), "Can't open '" + file.toStdString() + "' for read: No such file or directory");
    }
}

// Evaluations over ranges whose cells the scripted back end has set.
TEST(GrvTestProfile, AnalyzeSumsCellsAndRangesAndReportsWhatItCannotUse)
{
    INSTANCE_WORLD world;
    world.add_column("A", 3);
    world.add_column("B", 3);
    world.add_column("C", 1);
    world.add_column("P", 1);
    world.add_column("T", 1);
    world.add_column("N", 1);
    world.add_column("TS", 2);
    world.add_column("Empty", 0);
    // A range with one row and two columns, so that a column other than the first can be
    // addressed: R(1, 2) is the cell holding 1e3.
    auto* row = new GRV_NAMED_RANGE_ROW(world.instance.get(), "R", GRV_NAMED_RANGE_BASE::GUI_PURPOSE::OUTPUT, nullptr);
    row->resize(1, 2);
    world.instance->add_named_range(row);
    world.answer({
        {"set_cell", "A", 0, 0, "3"},
        {"set_cell", "A", 1, 0, "10"},
        {"set_cell", "A", 2, 0, "2"},
        {"set_cell", "B", 0, 0, "1"},
        {"set_cell", "B", 1, 0, "2%"},
        {"set_cell", "B", 2, 0, "x"},
        {"set_cell", "C", 0, 0, "4"},
        {"set_cell", "P", 0, 0, "50%"},
        {"set_cell", "T", 0, 0, "abc"},
        {"set_cell", "N", 0, 0, "5"},
        {"set_cell", "TS", 0, 0, "abc"},
        {"set_cell", "TS", 1, 0, "1"},
        {"set_cell", "R", 0, 0, "0.25"},
        {"set_cell", "R", 0, 1, "1e3"},
    });

    const TEMP_DIR dir;
    const QString file = QString::fromStdString(dir.write("p.txt", "H, A(2, 1) + B - C(1, 1)\n"
                                                                   "Whole, A\n"
                                                                   "First, A(1, 1)\n"
                                                                   "Zero, A(0, 0)\n"
                                                                   "Percent, P\n"
                                                                   "Percent cell, P(1, 1) + P\n"
                                                                   "Text minus, T - N\n"
                                                                   "Text plus, T + N\n"
                                                                   "Text sum, TS + TS(2, 1)\n"
                                                                   "Unknown, Nope\n"
                                                                   "Partly unknown, Nope + N\n"
                                                                   "Outside, A(4, 1) - C\n"
                                                                   "Outside column, A(1, 2)\n"
                                                                   "Row, R + R(1, 2)\n"
                                                                   "Row outside, R(2, 1)\n"
                                                                   "No cells, Empty\n"
                                                                   "No terms\n"));
    std::unique_ptr<GRV_TEST_PROFILE> profile;
    captured_stdout([&] { profile = std::make_unique<GRV_TEST_PROFILE>(file); });

    GRV_TEST_PROFILE::GRV_TEST_REPORT report;
    // The lines follow the order of the headings in the file. The warning counts rows from 0, so
    // row 2 of B is the third cell with the "x", whereas the errors repeat the cell as the profile
    // writes it, from 1. A failed subtraction is reported under the name of its right-hand range.
    EXPECT_EQ(captured_stdout([&] { report = profile->analyze(*world.instance); }),
              "W | B | 2 | 'x' is not numeric in summation range, assuming 0\n"
              "E | N | can't 'subtract' values 'abc' and '5'\n"
              "E | Nope | range not found\n"
              "E | Nope | range not found\n"
              "E | A | cell (4, 1) is outside the range\n"
              "E | A | cell (1, 2) is outside the range\n"
              "E | R | cell (2, 1) is outside the range\n");
    EXPECT_EQ(report.headings, profile->get_headings());

    // H is 10 + (1 + 0.02 + 0) - 4 = 7.02. A term that cannot be used is skipped: "Outside" loses
    // A(4, 1) and becomes 0 - 4, and a heading left without a usable term gives null. An existing
    // range without cells still sums to 0. A failed subtraction keeps the left value, while plus
    // joins texts. Row is 0.25 + 1000 for the whole range plus 1000 for its second cell, 2000.25.
    const struct
    {
        const char* heading;
        QVariant value; // a double, a text, or null
    } expected[] = {
        {"H", 7.02},
        {"Whole", 15.0},
        {"First", 3.0},
        {"Zero", 15.0},
        {"Percent", 0.5},
        {"Percent cell", 1.0},
        {"Text minus", QString("abc")},
        {"Text plus", QString("abc5")},
        {"Text sum", QString("abc1")},
        {"Unknown", QVariant()},
        {"Partly unknown", 5.0},
        {"Outside", -4.0},
        {"Outside column", QVariant()},
        {"Row", 2000.25},
        {"Row outside", QVariant()},
        {"No cells", 0.0},
        {"No terms", QVariant()},
    };
    ASSERT_EQ(report.values.size(), static_cast<int>(std::size(expected)));
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.heading);
        const QVariant value = report.values.value(e.heading);
        ASSERT_EQ(value.userType(), e.value.userType()) << describe_variant(value);
        if (e.value.userType() == QMetaType::Double)
            EXPECT_NEAR(value.toDouble(), e.value.toDouble(), 1e-9);
        else
            EXPECT_EQ(value, e.value);
    }
}

TEST(GrvTestProfile, ASumKeepsSixSignificantDigits)
{
    INSTANCE_WORLD world;
    world.add_column("S", 2);
    world.answer({{"set_cell", "S", 0, 0, "1234.5678"}, {"set_cell", "S", 1, 0, "0.0001"}});
    const TEMP_DIR dir;
    const QString file = QString::fromStdString(dir.write("p.txt", "Sum, S\nCell, S(1, 1)\n"));
    captured_stdout([&] {
        const GRV_TEST_PROFILE profile(file);
        const GRV_TEST_PROFILE::GRV_TEST_REPORT report = profile.analyze(*world.instance);
        // The exact total is 1234.5679, which six significant digits turn into 1234.57. The single
        // cell does not pass through that rounding and keeps all its digits, so both comparisons
        // are exact on purpose.
        EXPECT_EQ(report.values.value("Sum").toDouble(), 1234.57);
        EXPECT_EQ(report.values.value("Cell").toDouble(), 1234.5678);
    });
}
