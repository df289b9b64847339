/*
 * Runs the test driver's script commands and walk functions against a scripted back end and checks
 * the files, messages and edits they produce. Tests of commands that walk choices use a world
 * whose dropdown lists are recomputed after each selection edit, so a walk that read a list too
 * early would give other combinations. A command's edit reaches the back end's responder, which
 * stores it, queues an echo and new lists, and the front end takes these in before the walk goes
 * on. Scripts with relative file names need the working directory moved to the world's temporary
 * directory first.
 */
#include "grv_zan_instance_test_driver.h"

#include "grv_named_range_column.h"
#include "grv_zan_instance.h"

#include "captured_stdout.h"
#include "current_dir.h"
#include "driver_world.h"
#include "qt_printers.h"
#include "read_file.h"

#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::MatchesRegex;

namespace
{
// The allowed values of a range, given the values chosen so far.
using OPTIONS = std::function<QStringList(const QString& range, const QMap<QString, QString>& chosen)>;

// A model whose back end serves dropdown lists that change with earlier
// choices. Every range is a one-cell column range; each range of the
// selection gets a hidden range as its dropdown list, which the back end
// rewrites after every edit of a selection range. Edits are echoed; the
// exports of output fields are recorded.
class DROPDOWN_WORLD : public DRIVER_WORLD
{
public:
    // Builds the ranges, then publishes the lists once with nothing chosen and pulls them, so that
    // a walk finds its first list filled. With device_options the Package list starts empty, as no
    // device is set. The responder is installed last and keeps a pointer to this object, so the
    // object must stay where it was built.
    DROPDOWN_WORLD(const QStringList& selection, OPTIONS options, const QStringList& other_ranges = {})
        : m_selection(selection), m_options(std::move(options))
    {
        for (const QString& range : selection + other_ranges)
            world.add_column(range);
        // The hidden range is tied to its selection range here without any values; publish_lists
        // sizes and fills it under the same "_values" name.
        for (const QString& range : selection)
            world.answer({{"create_hidden_range", range + "_values", range, 0, 0}});
        publish_lists(world.id());
        world.instance->pull_messages();
        world.back_end.set_responder([this](long id, const QVariant& message) { respond(id, message); });
    }

    // Called after the back end has stored an edit; it may queue answers.
    std::function<void(const QString& range, const QString& value)> on_edit;

    // The files the output fields were exported to, in order.
    std::vector<std::string> dumps;
    // The values the back end holds.
    QMap<QString, QString> chosen;
    // The values the front end holds.
    QString value(const QString& range) const
    {
        return world.instance->find_range(range, __func__, __LINE__)->get_value(0, 0);
    }

private:
    // Plays the back end for one message from the front end. The order matters: the edit is stored
    // first because both on_edit and the list options read chosen, and the echo is queued before
    // whatever they add. Edits of ranges outside the selection are echoed but leave the lists
    // alone.
    void respond(long id, const QVariant& message)
    {
        // value() gives an empty string for a missing entry, so short messages fall through the
        // comparisons. A set_cell message must have all five entries, with the new value at index
        // 4.
        const QStringList list = message.toStringList();
        if (list.value(0) == "set_cell")
        {
            chosen[list[1]] = list[4];
            world.back_end.queue(id, {"set_cell", list[1], 0, 0, list[4]});
            if (on_edit)
                on_edit(list[1], list[4]);
            if (m_selection.contains(list[1]))
                publish_lists(id);
        }
        else if (list.value(0) == "button_push" && list.value(1) == "import")
            world.back_end.queue(id, {"data_imported", list.value(2), 2});
        else if (list.value(0) == "button_push" && list.value(1) == "export_output_fields")
            dumps.push_back(list.value(2).toStdString());
    }

    // Rewrites the lists of the whole selection, not just those after the edited range. Earlier
    // choices are not cleared: after Device goes from D1 to D3, chosen still holds the old package
    // until a new one is set, and lists that depend on it follow the old one until then.
    void publish_lists(long id)
    {
        for (const QString& range : m_selection)
        {
            const QStringList values = m_options(range, chosen);
            // The resize comes first so that the cells exist when they are filled and entries of a
            // longer earlier list disappear. For D2 the Package list becomes zero rows and no
            // set_cell follows.
            world.back_end.queue(id, {"resize", range + "_values", values.size(), 1});
            for (int index = 0; index < values.size(); ++index)
                world.back_end.queue(id, {"set_cell", range + "_values", 0, index, values[index]});
        }
    }

    QStringList m_selection;
    OPTIONS m_options;
};

// Devices, packages that depend on the device (none for D2) and power
// characteristics that depend on the package.
QStringList device_options(const QString& range, const QMap<QString, QString>& chosen)
{
    if (range == "Device")
        return {"D1", "D2", "D3"};
    if (range == "Package")
    {
        const QString device = chosen.value("Device");
        return device == "D1" ? QStringList{"P1", "P2"} : device == "D3" ? QStringList{"P3"} : QStringList{};
    }
    // An unset package falls into the second case, so Max is offered after P1 has been chosen and
    // not before.
    if (range == "PowerChar")
        return chosen.value("Package") == "P1" ? QStringList{"Typ", "Max"} : QStringList{"Typ"};
    if (range == "TempGrade")
        return {"Ext", "Ind"};
    // Ranges without a rule, such as Family, get one fixed value and so add no branches to a walk.
    return {"only"};
}

const QStringList s_device_selection = {"Device", "Package", "PowerChar", "TempGrade"};

// Blank lines are dropped, so comparisons through this helper do not notice them; tests that care
// about the exact bytes use read_file instead.
std::vector<std::string> lines_of(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    const QString text = QString::fromStdString(read_file(file.string()));
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
    return lines;
}
} // namespace

TEST(GrvZanInstanceTestDriverSweeps, TheWalkReadsEachListAfterTheEarlierChoices)
{
    DROPDOWN_WORLD w(s_device_selection, device_options);
    std::vector<std::string> walked;
    std::vector<std::string> asked;
    // The second callback is asked about a value before it is set, and true skips that value
    // together with everything below it. The first callback receives the complete combinations.
    w.driver.iterate_combinations(
        {"Device", "Package", "PowerChar"},
        [&](const QStringList& values) { walked.push_back(values.join(" ").toStdString()); },
        [&](const QString& range, const QString& value) {
            asked.push_back((range + "=" + value).toStdString());
            return value == "Max";
        });
    // D2 has no package: its branch ends. Max is skipped.
    EXPECT_EQ(walked, (std::vector<std::string>{"D1 P1 Typ", "D1 P2 Typ", "D3 P3 Typ"}));
    // D2 is followed directly by D3 because its empty Package list leaves nothing to ask about.
    // PowerChar=Max appears once, under P1, since the other packages do not offer it.
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Device=D1", "Package=P1", "PowerChar=Typ", "PowerChar=Max", "Package=P2",
                                        "PowerChar=Typ", "Device=D2", "Device=D3", "Package=P3", "PowerChar=Typ"}));
    // Nothing is restored: the model keeps the last values set.
    EXPECT_EQ(w.value("Device"), "D3");
    EXPECT_EQ(w.value("Package"), "P3");
    EXPECT_EQ(w.value("PowerChar"), "Typ");
    // Ten values were asked about and Max was refused, which leaves nine edits.
    EXPECT_EQ(w.pushed().size(), 9u) << "every value walked is set once";

    // No ranges: one empty combination.
    int calls = 0;
    // A call with values would add 100, so a sum of 1 proves both that there was one call and that
    // its list was empty.
    w.driver.iterate_combinations({}, [&](const QStringList& values) { calls += values.isEmpty() ? 1 : 100; }, {});
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(w.driver.iterate_combinations({"Device", "Nowhere"}, [](const QStringList&) {}, {}),
                 std::invalid_argument);
}

TEST(GrvZanInstanceTestDriverSweeps, FilterFilesChooseTheDumpedCombinations)
{
    // A dump name is ADP followed by the chosen values, each part ending in two underscores. D2 is
    // missing as it has no package, and the order is that of the walk.
    const std::vector<std::string> all = {"ADP__D1__P1__Typ__.zan_dump", "ADP__D1__P1__Max__.zan_dump",
                                          "ADP__D1__P2__Typ__.zan_dump", "ADP__D3__P3__Typ__.zan_dump"};
    const struct
    {
        const char* name;
        // File names and their contents. A missing or empty inclusion file acts as a wildcard for
        // its own range, while the values read from the files are pooled for all ranges. With D1
        // and Typ in the device file and P1 in the power characteristic file, P2 still passes
        // through the package wildcard, but Max has no wildcard and is not in the pool.
        std::vector<std::pair<std::string, std::string>> files;
        // Once a value is excluded, the inclusion files no longer matter: with D1 excluded and D1
        // and P1 included, D3 P3 Typ is dumped although none of its values is listed.
        std::vector<std::string> dumps;
    } cases[] = {
        {"no filter files: every wildcard", {}, all},
        {"empty files count as missing", {{"f.device_include", ""}, {"f.package_exclude", ""}}, all},
        {"an exclusion wins over inclusion files",
         {{"f.device_exclude", "  D1  \n"}, {"f.device_include", "D1\n"}, {"f.package_include", "P1\n"}},
         {"ADP__D3__P3__Typ__.zan_dump"}},
        {"excluded values count for every range",
         {{"f.power_char_exclude", "# no\nP2\n\nMax\n"}},
         {"ADP__D1__P1__Typ__.zan_dump", "ADP__D3__P3__Typ__.zan_dump"}},
        {"an inclusion file of comments only adds nothing and no wildcard", {{"f.device_include", "# nothing\n"}}, {}},
        {"inclusion files of comments only: both sets empty, everything walked",
         {{"f.device_include", "#\n"}, {"f.package_include", "# x\n"}, {"f.power_char_include", "#\n"}},
         all},
        {"an included value counts for every range",
         {{"f.device_include", "D1\nTyp\n"}, {"f.power_char_include", "P1\n"}},
         {"ADP__D1__P1__Typ__.zan_dump", "ADP__D1__P2__Typ__.zan_dump"}},
        {"values compare exactly", {{"f.device_include", "d3\n"}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world per case starts with empty choices, an empty dump list and an empty
        // directory, so filter files of one case cannot act on the next.
        DROPDOWN_WORLD w(s_device_selection, device_options);
        for (const auto& file : c.files)
            w.dir.write(file.first, file.second);
        // The command is given this common prefix and adds the endings, such as .device_include,
        // itself.
        const std::string prefix = (w.dir.path() / "f").string();
        EXPECT_EQ(w.run_script("iter_device_package_powerchar, " + prefix), "");
        EXPECT_EQ(w.dumps, c.dumps);
    }
}

TEST(GrvZanInstanceTestDriverSweeps, TheGradeCommandAlsoWalksTheTemperatureGrade)
{
    DROPDOWN_WORLD w(s_device_selection, device_options);
    w.dir.write("f.device_include", "D3\n");
    w.dir.write("f.device_grade_exclude", "");
    w.dir.write("f.device_grade_include", "Ind\n");
    // The upper-case spelling checks that command names ignore case. D3 offers P3 with Typ alone
    // and two temperature grades; the inclusion file keeps Ind, and the empty exclusion file
    // counts as missing. The grade becomes a fourth part of the dump name.
    EXPECT_EQ(w.run_script("ITER_DEVICE_PACKAGE_POWERCHAR_DEVICEGRADE, " + (w.dir.path() / "f").string()), "");
    EXPECT_EQ(w.dumps, (std::vector<std::string>{"ADP__D3__P3__Typ__Ind__.zan_dump"}));
}

TEST(GrvZanInstanceTestDriverSweeps, FilterFilesThatCannotBeReadEndTheCommand)
{
    DROPDOWN_WORLD w(s_device_selection, device_options);
    // A directory with the filter file's name exists but cannot be read as a file. This sets it
    // apart from a missing file, which would be accepted silently.
    std::filesystem::create_directories(w.dir.path() / "f.package_exclude");
    const std::string output = w.run_script("iter_device_package_powerchar, " + (w.dir.path() / "f").string());
    EXPECT_THAT(output, HasSubstr("| Can't open '" + (w.dir.path() / "f.package_exclude").string() + "' for read: "));
    EXPECT_EQ(w.dumps, std::vector<std::string>{});

    QSet<QString> set;
    // A missing file and an empty one both return false and add nothing to the set, which is how
    // the commands come to treat the two alike.
    EXPECT_FALSE(GRV_ZAN_INSTANCE_TEST_DRIVER::read_filter_file(set, w.write("none", "") + "x"));
    EXPECT_FALSE(GRV_ZAN_INSTANCE_TEST_DRIVER::read_filter_file(set, w.write("empty", "")));
    // Values are trimmed at both ends but keep inner blanks, so " a b " becomes "a b". A # starts
    // a comment at the beginning of a line only, hence "c#" is a value.
    EXPECT_TRUE(GRV_ZAN_INSTANCE_TEST_DRIVER::read_filter_file(set, w.write("some", "# c\n a b \n\n#d\nc#\n")));
    EXPECT_EQ(set, (QSet<QString>{"a b", "c#"}));
}

TEST(GrvZanInstanceTestDriverSweeps, DumpNamesDropCharactersThatWouldMakeThemPaths)
{
    DROPDOWN_WORLD w({}, device_options);
    // Slashes, backslashes, colons, question marks, quotes, angle brackets and bars are dropped,
    // so "a/b\c:d" becomes "abcd". Blanks, dots and the asterisk stay.
    w.driver.write_combination_dump({"a/b\\c:d", "e?f\"g<h>i|j", "k l.*"});
    // Without its slashes the value is reduced to "....etc", one plain name that no longer climbs
    // out of the directory.
    w.driver.write_combination_dump({"../../etc"});
    EXPECT_EQ(w.dumps, (std::vector<std::string>{"ADP__abcd__efghij__k l.*__.zan_dump", "ADP__....etc__.zan_dump"}));
}

TEST(GrvZanInstanceTestDriverSweeps, TestcombinationsWritesEveryCombinationOfTheRangesThatExist)
{
    // Main_VCCLVoltage is not registered: six values per line.
    DROPDOWN_WORLD w({"Family", "Device", "TempGrade", "Package", "XCVRGrade", "PowerChar"},
                     [](const QString& range, const QMap<QString, QString>& chosen) {
                         if (range == "Device")
                             return QStringList{"D1", "D3"};
                         // Two grades for every device double each combination, which shows where
                         // this range stands in the nesting: inside the package and outside the
                         // power characteristic.
                         if (range == "XCVRGrade")
                             return QStringList{"1", "2"};
                         return device_options(range, chosen);
                     });
    CURRENT_DIR inside(w.dir.path());
    EXPECT_EQ(w.run_script("testcombinations, combinations.txt"), "");
    // The expected count follows from the lists. For D1, each temperature grade has P1 with 2 x 2
    // lines and P2 with 2 x 1, so 6, and 12 for both grades. D3 has one package with one power
    // characteristic, so 2 x 2 = 4, which makes 16 lines.
    EXPECT_EQ(lines_of(w.dir.path() / "combinations.txt"), (std::vector<std::string>{
                                                               "only D1 Ext P1 1 Typ",
                                                               "only D1 Ext P1 1 Max",
                                                               "only D1 Ext P1 2 Typ",
                                                               "only D1 Ext P1 2 Max",
                                                               "only D1 Ext P2 1 Typ",
                                                               "only D1 Ext P2 2 Typ",
                                                               "only D1 Ind P1 1 Typ",
                                                               "only D1 Ind P1 1 Max",
                                                               "only D1 Ind P1 2 Typ",
                                                               "only D1 Ind P1 2 Max",
                                                               "only D1 Ind P2 1 Typ",
                                                               "only D1 Ind P2 2 Typ",
                                                               "only D3 Ext P3 1 Typ",
                                                               "only D3 Ext P3 2 Typ",
                                                               "only D3 Ind P3 1 Typ",
                                                               "only D3 Ind P3 2 Typ",
                                                           }));

    // The directory "no" was never created, so opening the file for writing fails and the command
    // reports it.
    EXPECT_THAT(w.run_script("testcombinations, " + (w.dir.path() / "no" / "such.txt").string()),
                HasSubstr("such.txt' for write: "));
}

TEST(GrvZanInstanceTestDriverSweeps, TestioWritesOneLinePerDirectionTerminationAndSlewRate)
{
    const QStringList selection = {"IOUSERINPUT_BANK_TYPE", "IOUSERINPUT_IO_STANDARD", "IOUSERINPUT_INPUT_TERMINATION",
                                   "IOUSERINPUT_OUTPUT_TERMINATION", "IOUSERINPUT_SLEW_RATE"};
    // These ranges get no dropdown list. The command sets them directly or, for the analog power,
    // reads them.
    const QStringList others = {"IOUSERINPUT_TOGGLE_RATE", "IOUSERINPUT_OUTPUT_ENABLE", "IOUSERINPUT_PIN_DIR",
                                "IOUSERINPUT_PINS",        "IOUSERINPUT_CLOCK_FREQ",    "IOUSERINPUT_ANALOG_POWER"};
    DROPDOWN_WORLD w(
        selection,
        [](const QString& range, const QMap<QString, QString>& chosen) {
            if (range == "IOUSERINPUT_BANK_TYPE")
                return QStringList{"HVIO"};
            // The differential standard comes first in the list, so the expected file shows that
            // the walk passes over it and still goes on to LVCMOS.
            if (range == "IOUSERINPUT_IO_STANDARD")
                return QStringList{"Differential LVPECL", "LVCMOS"};
            if (range == "IOUSERINPUT_INPUT_TERMINATION")
                return QStringList{"N/A"};
            if (range == "IOUSERINPUT_OUTPUT_TERMINATION")
                return QStringList{"N/A", "50 Ohm"};
            // The slew rates depend on the output termination.
            return chosen.value("IOUSERINPUT_OUTPUT_TERMINATION") == "50 Ohm" ? QStringList{"Fast", "N/A"}
                                                                              : QStringList{"Slow"};
        },
        others);
    // The analog power follows the clock and the pin direction.
    w.on_edit = [&w](const QString& range, const QString&) {
        if (range != "IOUSERINPUT_CLOCK_FREQ")
            return;
        const bool out = w.chosen.value("IOUSERINPUT_PIN_DIR") == "OUTPUT";
        const bool clocked = w.chosen.value("IOUSERINPUT_CLOCK_FREQ") == "100";
        // With the clock at 100 an output reads 0.5 and an input 0.25; otherwise an output reads
        // 0.0125 and an input the text "x", which counts as zero. These are the AC and DC columns
        // of the expected file.
        w.world.back_end.queue(w.world.id(), {"set_cell", "IOUSERINPUT_ANALOG_POWER", 0, 0,
                                              clocked ? (out ? "0.5" : "0.25") : (out ? "0.0125" : "x")});
    };
    CURRENT_DIR inside(w.dir.path());
    EXPECT_EQ(w.run_script("testio, io.txt"), "");
    // Inputs get a line per input termination and no slew rate; outputs get one per output
    // termination and slew rate. N/A is written to the file although it is not set in the model,
    // so the first output line still sees no termination chosen and finds Slow in the slew rate
    // list.
    EXPECT_EQ(lines_of(w.dir.path() / "io.txt"), (std::vector<std::string>{
                                                     "{Configuration} {DC Power} {AC Power}",
                                                     "{HVIO_input_LVCMOS:N/A} {0.0000E+00} {2.5000E-01}",
                                                     "{HVIO_output_LVCMOS:N/A:Slow} {1.2500E-02} {5.0000E-01}",
                                                     "{HVIO_output_LVCMOS:50 Ohm:Fast} {1.2500E-02} {5.0000E-01}",
                                                     "{HVIO_output_LVCMOS:50 Ohm:N/A} {1.2500E-02} {5.0000E-01}",
                                                 }));
    EXPECT_EQ(w.chosen.value("IOUSERINPUT_TOGGLE_RATE"), "200%");
    EXPECT_EQ(w.chosen.value("IOUSERINPUT_OUTPUT_ENABLE"), "100%");
    EXPECT_EQ(w.chosen.value("IOUSERINPUT_PINS"), "100");
    for (const std::string& push : w.pushed())
    {
        EXPECT_THAT(push, testing::Not(HasSubstr("N/A"))) << "N/A entries are never set";
        EXPECT_THAT(push, testing::Not(HasSubstr("LVPECL")));
    }
}

TEST(GrvZanInstanceTestDriverSweeps, TestioUsesTheSeparatePinCountsWhenTheyExist)
{
    // The options ignore the range and return one value, so the walk has a single path and the
    // test can concentrate on which pin ranges are set.
    DROPDOWN_WORLD w({"IOUSERINPUT_BANK_TYPE", "IOUSERINPUT_IO_STANDARD", "IOUSERINPUT_INPUT_TERMINATION",
                      "IOUSERINPUT_OUTPUT_TERMINATION", "IOUSERINPUT_SLEW_RATE"},
                     [](const QString&, const QMap<QString, QString>&) { return QStringList{"v"}; },
                     {"IOUSERINPUT_TOGGLE_RATE", "IOUSERINPUT_OUTPUT_ENABLE", "IOUSERINPUT_BIDIR_PINS",
                      "IOUSERINPUT_INPUT_PINS", "IOUSERINPUT_OUTPUT_PINS", "IOUSERINPUT_CLOCK_FREQ"});
    CURRENT_DIR inside(w.dir.path());
    // No analog power range: the first reading ends the command, the header
    // stays in the file.
    EXPECT_THAT(w.run_script("testio, io.txt"),
                HasSubstr(":1 | Qt ZAN can't find named range 'IOUSERINPUT_ANALOG_POWER'\n"));
    EXPECT_EQ(lines_of(w.dir.path() / "io.txt"), std::vector<std::string>{"{Configuration} {DC Power} {AC Power}"});
    // The inputs come first, so their count is 100 and the other two are 0. The command stops at
    // its first power reading and does not get to the outputs.
    EXPECT_EQ(w.chosen.value("IOUSERINPUT_BIDIR_PINS"), "0");
    EXPECT_EQ(w.chosen.value("IOUSERINPUT_INPUT_PINS"), "100");
    EXPECT_EQ(w.chosen.value("IOUSERINPUT_OUTPUT_PINS"), "0");
    // With separate counts the direction follows from which of them is not zero, and no direction
    // range is edited.
    EXPECT_FALSE(w.chosen.contains("IOUSERINPUT_PIN_DIR"));
}

TEST(GrvZanInstanceTestDriverSweeps, ReadingsOfRangesWithoutCellsAreErrorsNotStops)
{
    DRIVER_WORLD w;
    w.world.add_column("Power", 1)->update_data(0, 0, "1.5e-3");
    w.world.add_column("Text", 1)->update_data(0, 0, "abc");
    // The range exists but has no rows, which separates a missing cell from a missing range in the
    // cases below.
    w.world.add_column("Empty", 0);
    w.world.add_column("IOUSERINPUT_ANALOG_POWER", 1)->update_data(0, 0, "-0.000123456");
    EXPECT_DOUBLE_EQ(w.driver.range_value("Power"), 1.5e-3);
    // Text that is no number reads as 0 and does not throw; the sweep of the I/O standards relies
    // on this for its "x" reading.
    EXPECT_DOUBLE_EQ(w.driver.range_value("Text"), 0);
    // The text has four decimals in the mantissa, so 1.23456 is rounded to 1.2346.
    EXPECT_EQ(w.driver.analog_power_text(), "-1.2346E-04");
    const struct
    {
        const char* range;
        const char* error;
    } cases[] = {
        {"Nowhere", "Qt ZAN can't find named range 'Nowhere'"},
        {"Empty", "Qt ZAN named range 'Empty' has no cell (0, 0)"},
    };
    for (const auto& c : cases)
    {
        try
        {
            w.driver.range_value(c.range);
            // Reached only when range_value returns normally, so a reading that fails to throw is
            // reported with the name of its range.
            ADD_FAILURE() << c.range;
        }
        catch (const std::invalid_argument& error)
        {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

// The dynamic power is the total minus the static power: 2.5 - 0.25 gives 2.25. The family name
// sets the number of digits and is compared exactly, so "Kazrin" gets the same result as no
// family. A whole result keeps its decimal point, as in "2." for 2.25 - 0.25.
TEST(GrvZanInstanceTestDriverSweeps, TestipPrintsTheDynamicPowerWithTheFamilysDigits)
{
    const struct
    {
        const char* family;
        const char* total;
        const char* power;
    } cases[] = {
        {nullptr, "0.123456789", "0.123457"},
        {"kazrin", "0.123456789", "0.12346"},
        {"jaxmoor", "0.123456789", "0.1234568"},
        {"ondrel10gx", "0.123456789", "0.123"},
        {"Kazrin", "0.123456789", "0.123457"},
        {"kazrin", "2.25", "2."},
        {"kazrin", "2.5", "2.25"},
        {"kazrin", "0.25", "0."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.family ? c.family : "none") + " " + c.total);
        // An option given empty reads as an option not given.
        SCOPED_CMDLINE cmdline({{ZANM_CMDLINE::ZAN_TEST_FAMILY, c.family != nullptr ? c.family : ""}});
        DROPDOWN_WORLD w({"IPUSERINPUT_IP_TYPE", "IPUSERINPUT_IO_VOLTAGE", "IPUSERINPUT_DQ_PINS",
                          "IPUSERINPUT_DQS_GROUPS", "IPUSERINPUT_NUM_MEM_DEVICES", "IPUSERINPUT_DDR_RATE",
                          "IPUSERINPUT_PHY_RATE"},
                         [](const QString& range, const QMap<QString, QString>&) {
                             if (range == "IPUSERINPUT_IP_TYPE")
                                 return QStringList{" ", "DDR4"};
                             // The blank voltage is there to be kept: a blank skips the
                             // combination for the IP type, but here it becomes part of the
                             // configuration name.
                             if (range == "IPUSERINPUT_IO_VOLTAGE")
                                 return QStringList{"1.2", " "};
                             // The prefix IPUSERINPUT_ has 12 characters, so the value is the next
                             // two letters: DQ for both the pins and the groups, NU, DD and PH for
                             // the rest.
                             return QStringList{range.mid(12, 2)};
                         },
                         {"Main_TotalPower", "Main_StaticPower"});
        w.world.answer(
            {{"set_cell", "Main_TotalPower", 0, 0, c.total}, {"set_cell", "Main_StaticPower", 0, 0, "0.25"}});
        // The long total is smaller than the static power of 0.25 set above. With zero instead,
        // the difference is the total itself and its digits show the rounding.
        if (std::string(c.total) == "0.123456789")
            w.world.answer({{"set_cell", "Main_StaticPower", 0, 0, "0"}});
        CURRENT_DIR inside(w.dir.path());
        EXPECT_EQ(w.run_script("testip, ip.txt"), "");
        const std::string power = c.power;
        EXPECT_EQ(
            lines_of(w.dir.path() / "ip.txt"),
            (std::vector<std::string>{"{Configuration} {Total Power}", "{DDR4_1.2_DQ_DQ_NU_DD_PH} {" + power + "}",
                                      "{DDR4_ _DQ_DQ_NU_DD_PH} {" + power + "}"}))
            << "only the blank IP type is skipped";
    }
}

TEST(GrvZanInstanceTestDriverSweeps, TestDeviceDefaultsSwitchesFromEveryOtherDevice)
{
    // A occurs twice to show that entries are compared by value and counted by position: with A as
    // the second device both A entries are left out as first device, yet the heading counts to 4.
    DROPDOWN_WORLD w({"Device"}, [](const QString&, const QMap<QString, QString>&) {
        return QStringList{"A", "B", "A", "C"};
    });
    EXPECT_EQ(w.run_script("test_device_defaults"), "Second device being set is 'A' (1 / 4)\n"
                                                    "  Setting first device to 'B'\n"
                                                    "  Setting first device to 'C'\n"
                                                    "Second device being set is 'B' (2 / 4)\n"
                                                    "  Setting first device to 'A'\n"
                                                    "  Setting first device to 'A'\n"
                                                    "  Setting first device to 'C'\n"
                                                    "Second device being set is 'A' (3 / 4)\n"
                                                    "  Setting first device to 'B'\n"
                                                    "  Setting first device to 'C'\n"
                                                    "Second device being set is 'C' (4 / 4)\n"
                                                    "  Setting first device to 'A'\n"
                                                    "  Setting first device to 'B'\n"
                                                    "  Setting first device to 'A'\n");
    const std::vector<std::string> pushed = w.pushed();
    // The pairs number 2 + 3 + 2 + 3 = 10, and each pair pushes three messages: a reset, the first
    // device and the second device.
    ASSERT_EQ(pushed.size(), 30u);
    EXPECT_EQ(
        std::vector<std::string>(pushed.begin(), pushed.begin() + 6),
        (std::vector<std::string>{button("reset"), set_cell("Device", 0, 0, "B"), set_cell("Device", 0, 0, "A"),
                                  button("reset"), set_cell("Device", 0, 0, "C"), set_cell("Device", 0, 0, "A")}));
}

TEST(GrvZanInstanceTestDriverSweeps, TestprofilesWritesOneLinePerDesign)
{
    DRIVER_WORLD w;
    w.world.add_column("Main_TotalPower", 1);
    w.world.add_column("Label", 1);
    // Each import brings the design's power.
    w.world.back_end.set_responder([&w](long id, const QVariant& message) {
        const QStringList list = message.toStringList();
        if (list.value(1) != "import")
            return;
        // baseName() cuts at the first dot, so b.x.csv gives "b", the same name the command writes
        // in its first column.
        const QString base = QFileInfo(list.value(2)).baseName();
        w.world.back_end.queue(id, {"set_cell", "Main_TotalPower", 0, 0, base == "a" ? "2.500" : "3"});
        w.world.back_end.queue(id, {"set_cell", "Label", 0, 0, base});
        w.world.back_end.queue(id, {"data_imported", list.value(2), 2});
    });
    w.dir.write("designs/a.zan", "");
    w.dir.write("designs/b.x.csv", "");
    w.dir.write("designs/notes.txt", "");
    // A directory with a design's ending must not count as a design. Together with notes.txt it is
    // left out, hence the total of 2 in the progress output.
    std::filesystem::create_directories(w.dir.path() / "designs" / "folder.zan");
    // The three lines cover a plain range, an expression and a header without one. Adding two
    // texts joins them, so Label + Label gives "aa" for design a.
    w.dir.write("p.txt", "Power, Main_TotalPower\nName, Label + Label\nNothing\n");
    std::filesystem::create_directories(w.dir.path() / "empty");
    CURRENT_DIR inside(w.dir.path());

    const std::string output = w.run_script("testprofiles, p.txt, designs");
    EXPECT_THAT(output, HasSubstr("Power = Main_TotalPower(, )\n"));
    EXPECT_THAT(output, HasSubstr("1 / 2 : designs/"));
    EXPECT_THAT(output, HasSubstr("2 / 2 : designs/"));
    std::vector<std::string> lines = lines_of(w.dir.path() / "out.csv");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Import File,Power,Name,Nothing");
    // The order in which the directory is read is not part of the test, so the design lines are
    // sorted behind the header. The progress checks above stop before the file name for the same
    // reason.
    std::sort(lines.begin() + 1, lines.end());
    // A comma follows each value, including the last, while the header has none at its end. The
    // empty Nothing column thus leaves two commas, and 2.500 is written as the number 2.5.
    EXPECT_EQ(lines[1], "a,2.5,aa,,");
    EXPECT_EQ(lines[2], "b,3,bb,,");

    w.run_script("testprofiles, p.txt, empty");
    // The file is replaced on each run: the two designs of the run before are gone and the header
    // remains, even with no design to import.
    EXPECT_EQ(read_file("out.csv"), "Import File,Power,Name,Nothing\n");

    // A profile that does not parse leaves the file as it was.
    w.dir.write("bad.txt", "H,\n");
    // A comma with no expression after it is an error, unlike the header without a comma in p.txt.
    EXPECT_THAT(w.run_script("testprofiles, bad.txt, designs"), HasSubstr("syntax error"));
    EXPECT_EQ(read_file("out.csv"), "Import File,Power,Name,Nothing\n");
}

TEST(GrvZanInstanceTestDriverSweeps, ProfileTimerTimesEachImportAndReset)
{
    DRIVER_WORLD w;
    w.dir.write("designs/a.zan", "");
    w.dir.write("designs/b.csv", "");
    CURRENT_DIR inside(w.dir.path());
    EXPECT_EQ(w.run_script("profile_timer, designs, times.csv"), "");
    const std::vector<std::string> lines = lines_of(w.dir.path() / "times.csv");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Import File,Import Time,Reset Time");
    // The times vary from run to run, so only their form is checked. The letter e and the minus
    // sign allow for very small times in exponent form.
    for (size_t index = 1; index < lines.size(); ++index)
        EXPECT_THAT(lines[index], MatchesRegex("[ab],[0-9.e-]+,[0-9.e-]+"));
    const std::vector<std::string> pushed = w.pushed();
    // Two designs give an import and a reset each, in turn, so the resets are at the odd
    // positions.
    ASSERT_EQ(pushed.size(), 4u);
    EXPECT_EQ(pushed[1], button("reset"));
    EXPECT_EQ(pushed[3], button("reset"));
}

TEST(GrvZanInstanceTestDriverSweeps, InputSingleTimerTimesEachCommandOfTheInnerScript)
{
    const struct
    {
        // The inner script's fourth command. It is carried out, but the error comes before its
        // line is written to the times, so the file ends with the third command.
        const char* last_line;
        const char* error;
    } cases[] = {
        {"reset", "Invalid number of arguments, 0!"},
        {"device, T1, a, b, c", "Invalid command device, did you mean set_cell?"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.last_line);
        DRIVER_WORLD w;
        // The results go to inner.csv, as the name is cut at its first dot. The save at the end
        // must never be pushed, which shows that the inner script stopped.
        w.write("inner.script.txt", std::string("import, d.zan, more\n"
                                                "set_cell, A, 2, 0, 7\n"
                                                "Device, T2\n") +
                                        c.last_line + "\nsave, never.zan\n");
        CURRENT_DIR inside(w.dir.path());
        const std::string output = w.run_script("input_single_timer, inner.script.txt\nreset\n");
        // The error carries the place in the outer script that started the timer, not a place in
        // the inner one.
        EXPECT_EQ(output, "E | runscript | " + (w.dir.path() / "s.txt").string() + ":1 | " + c.error + "\n");
        const std::vector<std::string> lines = lines_of(w.dir.path() / "inner.csv");
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "Action,Elapsed Time");
        // The extra argument of the import is kept in the label with its comma, so this row has
        // one field more than the header.
        EXPECT_THAT(lines[1], MatchesRegex("Import d\\.zan,more,[0-9]+\\.[0-9]{6}"));
        EXPECT_THAT(lines[2], MatchesRegex("Set A\\(2/0\\) to 7,[0-9]+\\.[0-9]{6}"));
        EXPECT_THAT(lines[3], MatchesRegex("Set Device to T2,[0-9]+\\.[0-9]{6}"));
        // The timed command ran; neither the inner nor the outer script went on.
        const std::vector<std::string> pushed = w.pushed();
        // Three commands and the failing one make four. A fifth message would come from the inner
        // save or the outer reset.
        ASSERT_EQ(pushed.size(), 4u);
        EXPECT_EQ(pushed[3], c.last_line[0] == 'r' ? button("reset") : set_cell("Device", 0, 0, "T1"));
    }
}

TEST(GrvZanInstanceTestDriverSweeps, InputSingleTimerReportsInnerErrorsWithTheInnerFile)
{
    DRIVER_WORLD w;
    w.write("inner.txt", "set_cell, A, x, 0, 1\nreset\n");
    CURRENT_DIR inside(w.dir.path());
    // Unlike the errors in the test above, a failed conversion is reported against the inner file
    // and ends that script alone. The inner reset is not run, so the single reset pushed is the
    // outer one.
    EXPECT_EQ(w.run_script("input_single_timer, inner.txt\nreset\n"),
              "E | runscript | inner.txt:1 | Failed to convert x to integer\n");
    EXPECT_EQ(read_file("inner.csv"), "Action,Elapsed Time\n");
    EXPECT_EQ(w.pushed(), std::vector<std::string>{button("reset")}) << "the outer script goes on";
}

TEST(GrvZanInstanceTestDriverSweeps, DumpDisplayNamesListsTheShownRangesInUtf8)
{
    DRIVER_WORLD w;
    GRV_NAMED_RANGE_COLUMN* shown = w.world.add_column("B_Temp");
    shown->set_worksheet_name("Thermal");
    shown->set_display_name("Temp");
    // The line break in the header becomes a blank in the full display name, and the header
    // stack's "Die" is added behind it.
    shown->set_header_text("Junction\ntemperature (\u00b0C)");
    shown->set_header_stack({{"Die", ""}});
    shown->set_attached_to_gui(true);
    GRV_NAMED_RANGE_COLUMN* hidden = w.world.add_column("A_Hidden");
    hidden->set_header_text("Hidden");
    // Attached to the GUI but without any header text, so it is left out of the listing just as
    // the hidden range is.
    GRV_NAMED_RANGE_COLUMN* nameless = w.world.add_column("C_Nameless");
    nameless->set_attached_to_gui(true);
    GRV_NAMED_RANGE_COLUMN* other = w.world.add_column("A_Power");
    other->set_worksheet_name("Main");
    other->set_header_text("Power");
    other->set_attached_to_gui(true);
    CURRENT_DIR inside(w.dir.path());
    EXPECT_EQ(w.run_script("dump_display_names, names.txt"), "");
    // A_Power was added last but is listed first, so the output does not follow the order of
    // creation. The degree sign is expected as two UTF-8 bytes, and the literal is split after
    // them because the following C would otherwise be read as another hex digit.
    EXPECT_EQ(read_file("names.txt"),
              "Main: Field - 'A_Power'; Field Username - ''; Full Display Name - 'Power'\n"
              "Thermal: Field - 'B_Temp'; Field Username - 'Temp'; Full Display Name - 'Junction temperature "
              "(\xc2\xb0"
              "C) Die'\n");
}

TEST(GrvZanInstanceTestDriverSweeps, GetRowsAppendsALinePerCall)
{
    DRIVER_WORLD w;
    w.world.add_column("Rows", 3);
    CURRENT_DIR inside(w.dir.path());
    // The text already in the file must survive, since the command appends and does not replace.
    w.dir.write("rows.txt", "before\n");
    EXPECT_EQ(w.run_script("get_rows, Rows, rows.txt\nget_rows, Rows, rows.txt"), "");
    EXPECT_EQ(read_file("rows.txt"), "before\nRows,3\nRows,3\n");
    EXPECT_EQ(w.run_script("get_rows, Nowhere, rows.txt"),
              "E | runscript | " + (w.dir.path() / "s.txt").string() + ":1 | Unknown named range 'Nowhere'\n");
    EXPECT_THAT(w.run_script("get_rows, Rows, no/rows.txt"), HasSubstr("| Can't open 'no/rows.txt' for append: "));
}

TEST(GrvZanInstanceTestDriverSweeps, TestViewControllerConsistencyWritesTheGroupDump)
{
    DRIVER_WORLD w;
    CURRENT_DIR inside(w.dir.path());
    // Old content shows that the dump replaces the file, even when there is nothing to write.
    w.dir.write("dump.txt", "old\n");
    EXPECT_EQ(w.run_script("test_view_controller_consistency, dump.txt"), "");
    EXPECT_EQ(read_file("dump.txt"), "") << "no groups: an empty dump";
}
