#include "worksheet.h"

#include "gui_group_description.h"
#include "import_data.h"
#include "ini_settings.h"
#include "model.h"
#include "range.h"

#include "front_end_cells.h"
#include "model_world.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// An import rule of one field for the versions given: FIELD rules read the
// key from each block, in "<BLOCK NAME>" children.
std::string field_rule(const std::string& element,
                       const std::string& key,
                       const std::vector<std::string>& blocks,
                       const std::vector<std::string>& versions)
{
    std::string rule = "<" + element + " TYPE=\"FIELD\" NAME=\"" + key + "\">";
    for (const std::string& block : blocks)
        rule += "<BLOCK NAME=\"" + block + "\"/>";
    for (const std::string& version : versions)
        rule += "<VERSION VALUE=\"" + version + "\"/>";
    return rule + "</" + element + ">";
}

// Own-file rules of a field for the lenient version 2.1 and the strict 2.13.
std::string own_rule(const std::string& key, const std::vector<std::string>& blocks)
{
    return field_rule("ZAN_IMPORT_RULE", key, blocks, {"2.1", "2.13"});
}

// Main: a single-row group "main" (a voltage read from the header, a label
// without rule and an output). Logic: a row group "rows" of ten default rows
// (a dropdown mode, a count of 1 to 99 that an own file also reads from a
// block "more", a note without rule, an output, a backend tag without rule
// and a backend field exported anyway) and a row group "spare" of two rows. Report: a
// supply group "rails" of two rails. Keys of the own files are the range
// names, as the export writes them.
ARCHITECTURE_TEXT import_architecture()
{
    ARCHITECTURE_TEXT text;
    text.translation_rules = "<TRANSLATION_RULES>"
                             "<C CONFIGURATION=\"main\"><OUTPUT_FIELD CATEGORY=\"main\" NAME=\"total\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"main\" NAME=\"voltage\"/></OUTPUT_FIELD></C>"
                             "<C CONFIGURATION=\"logic\"><OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"logic\" NAME=\"count\"/></OUTPUT_FIELD></C>"
                             "<C CONFIGURATION=\"rail\"><OUTPUT_FIELD CATEGORY=\"report\" NAME=\"current\">"
                             "<T TYPE=\"CONSTANT\" DATA_TYPE=\"double\" VALUE=\"0.25\"/></OUTPUT_FIELD></C>"
                             "</TRANSLATION_RULES>";
    text.fields =
        "<FIELDS>\n"
        "<CATEGORY NAME=\"main\">"
        "<F NAME=\"voltage\" DATA_TYPE=\"double\" PURPOSE=\"input\"><USER_NAME>Voltage</USER_NAME>"
        "<FIELD_VALUE NAME=\"0.9\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"label\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"none\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"total\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"logic\">"
        "<F NAME=\"mode\" DATA_TYPE=\"string\" PURPOSE=\"input\"><USER_NAME>Mode</USER_NAME>"
        "<FIELD_VALUE NAME=\"fast\" DEFAULT=\"1\"/><FIELD_VALUE NAME=\"slow\"/></F>"
        "<F NAME=\"count\" DATA_TYPE=\"int\" PURPOSE=\"input\"><USER_NAME>Count</USER_NAME>"
        "<FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/>"
        "<VALIDATION_RULE><FIELD_VALUE_MIN_INCLUSIVE NAME=\"1\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE_MAX_EXCLUSIVE NAME=\"100\"/></VALIDATION_RULE></F>"
        "<F NAME=\"note\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"-\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"power\" DATA_TYPE=\"int\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"tag\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"t\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"kept\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"k\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"extra\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"e\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"report\">"
        "<F NAME=\"load\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"2\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"current\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "</FIELDS>";
    text.import_rules = "<IMPORT_RULES>\n"
                        "<CATEGORY NAME=\"main\"><F NAME=\"voltage\" DATA_TYPE=\"double\">" +
                        own_rule("MAIN_VOLTAGE", {"main"}) + "</F></CATEGORY>\n" +
                        "<CATEGORY NAME=\"logic\">"
                        "<F NAME=\"mode\" DATA_TYPE=\"string\">" +
                        own_rule("LOGIC_MODE", {"rows"}) + field_rule("ZANO_IMPORT_RULE", "Mode", {"LOGIC"}, {"1.6"}) +
                        "</F><F NAME=\"count\" DATA_TYPE=\"int\">" + own_rule("LOGIC_COUNT", {"rows", "more"}) +
                        field_rule("ZANO_IMPORT_RULE", "Count", {"LOGIC"}, {"1.6"}) +
                        "</F><F NAME=\"kept\" DATA_TYPE=\"string\">" + own_rule("LOGIC_KEPT", {"rows"}) +
                        "</F><F NAME=\"extra\" DATA_TYPE=\"string\">" + own_rule("LOGIC_EXTRA", {"spare"}) +
                        "</F></CATEGORY>\n"
                        "<CATEGORY NAME=\"report\"><F NAME=\"load\" DATA_TYPE=\"double\">" +
                        own_rule("REPORT_LOAD", {"rails"}) + "</F></CATEGORY>\n</IMPORT_RULES>";
    text.configurations =
        "<CONFIGURATIONS>\n"
        "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"voltage\"/><FIELD CATEGORY=\"main\" NAME=\"total\"/>"
        "<MASTER_GROUP NAME=\"main\" PAGE=\"Main\"/></C>\n"
        "<C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"mode\"/><FIELD CATEGORY=\"logic\" NAME=\"count\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"power\"/><MASTER_GROUP NAME=\"rows\" PAGE=\"Logic\"/></C>\n"
        "<C NAME=\"rail\"><FIELD CATEGORY=\"report\" NAME=\"load\"/><FIELD CATEGORY=\"report\" NAME=\"current\"/>"
        "<MASTER_GROUP NAME=\"rails\" PAGE=\"Report\"/></C>\n"
        "</CONFIGURATIONS>";
    text.gui =
        "<GUI>\n"
        "<PAGE NAME=\"Main\"><GROUP NAME=\"main\">"
        "<FIELD CATEGORY=\"main\" NAME=\"voltage\" RANGE_NAME=\"MAIN_VOLTAGE\"/>"
        "<FIELD CATEGORY=\"main\" NAME=\"label\" RANGE_NAME=\"MAIN_LABEL\" AFFECTS_CONFIGURATION=\"0\"/>"
        "<FIELD CATEGORY=\"main\" NAME=\"total\" RANGE_NAME=\"MAIN_TOTAL\"/></GROUP></PAGE>\n"
        "<PAGE NAME=\"Logic\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"10\">"
        "<FIELD CATEGORY=\"logic\" NAME=\"mode\" RANGE_NAME=\"LOGIC_MODE\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"LOGIC_COUNT\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"note\" RANGE_NAME=\"LOGIC_NOTE\" AFFECTS_CONFIGURATION=\"0\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"tag\" RANGE_NAME=\"LOGIC_TAG\" BACKEND=\"1\" AFFECTS_CONFIGURATION=\"0\"/>"
        "<FIELD CATEGORY=\"logic\" NAME=\"kept\" RANGE_NAME=\"LOGIC_KEPT\" BACKEND=\"1\" "
        "BACKEND_EXPORT=\"1\" AFFECTS_CONFIGURATION=\"0\"/></GROUP>"
        "<GROUP NAME=\"spare\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"2\">"
        "<FIELD CATEGORY=\"logic\" NAME=\"extra\" RANGE_NAME=\"LOGIC_EXTRA\"/></GROUP></PAGE>\n"
        "<PAGE NAME=\"Report\"><GROUP NAME=\"rails\" EXPAND_TYPE=\"supply\">"
        "<FIELD CATEGORY=\"report\" NAME=\"load\" RANGE_NAME=\"REPORT_LOAD\"/>"
        "<FIELD CATEGORY=\"report\" NAME=\"current\" RANGE_NAME=\"REPORT_CURRENT\"/>"
        "<SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"900\" USER_NAME=\"0.9 V\"/></SUPPLY>"
        "<SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\"1800\"/></SUPPLY>"
        "</GROUP></PAGE>\n"
        "<PAGE NAME=\"Hidden\"/>\n"
        "</GUI>";
    return text;
}

typedef std::vector<std::pair<std::string, std::string>> LINE;

// An own file of the version with lines of key and value pairs per block.
std::unique_ptr<IMPORT_DATA> own_file(const std::string& version,
                                      const std::vector<std::pair<std::string, std::vector<LINE>>>& blocks)
{
    auto data = std::make_unique<IMPORT_DATA>();
    data->add_header_data(IMPORT_DATA::s_zan_version_string, version);
    for (const auto& block : blocks)
    {
        for (const LINE& line : block.second)
        {
            auto line_data = std::make_unique<ETL_HASH<std::string>>(line.begin(), line.end());
            data->add_block_data_line(block.first, line_data.release());
        }
    }
    return data;
}

// Sets the settings file of the current folder to the text and reads it; the
// settings are read again without file when the object goes.
class SCOPED_SETTINGS
{
public:
    explicit SCOPED_SETTINGS(const std::string& text)
    {
        m_folder.write("zan.ini", text);
        INI_SETTINGS::get().parse_ini(m_folder.path().string());
    }
    ~SCOPED_SETTINGS()
    {
        const TEMP_DIR no_settings;
        INI_SETTINGS::get().parse_ini(no_settings.path().string());
    }
    SCOPED_SETTINGS(const SCOPED_SETTINGS&) = delete;
    SCOPED_SETTINGS& operator=(const SCOPED_SETTINGS&) = delete;

private:
    TEMP_DIR m_folder;
};

class WorksheetImportExport : public ::testing::Test
{
protected:
    WorksheetImportExport() { m_world.initialize(import_architecture()); }

    WORKSHEET* page(const std::string& name) { return m_world.model().get_worksheet(name); }
    RANGE* range(const std::string& page_name, const std::string& range_name)
    {
        return page(page_name)->get_range(range_name);
    }
    std::vector<std::string> column(const std::string& page_name, const std::string& range_name)
    {
        std::vector<std::string> texts;
        const RANGE* cells = range(page_name, range_name);
        for (unsigned row = 0; row < cells->get_height(); ++row)
            texts.push_back(cells->get(row, 0));
        return texts;
    }
    // Imports the file into every page, as an open does after its reset.
    void import_all(IMPORT_DATA& data)
    {
        for (WORKSHEET* worksheet : m_world.model().get_worksheets())
            worksheet->import_data(data, data.get_import_version(), data.get_import_format(), {});
    }
    // The text of the import warnings that the next update reports; empty
    // when it reports none.
    std::string update_and_take_import_report()
    {
        m_world.take_messages();
        m_world.model().update();
        std::string report;
        for (const QStringList& message : messages_named(m_world.take_messages(), "display_custom_message"))
            report += message.value(1).toStdString();
        return report;
    }
    std::vector<std::string> take_warnings(const std::string& page_name)
    {
        std::vector<std::string> warnings;
        page(page_name)->take_import_warnings(warnings);
        return warnings;
    }

    MODEL_WORLD m_world;
};

TEST_F(WorksheetImportExport, SupportedVersionsAreExactTexts)
{
    for (const char* version : {"1", "1.1", "1.2", "2.0", "2.1"})
        EXPECT_TRUE(page("Logic")->is_supported_version(version)) << version;
    for (const char* version : {"", "2", "2.10", "2.13", "1.0", " 2.1", "2.1 "})
        EXPECT_FALSE(page("Logic")->is_supported_version(version)) << version;
}

// The count reads three lines of "rows" and two of "more", the mode three:
// a supported older own file takes both, the current version takes both too
// but names the field that gave fewer rows on the page's errors (rather than
// refusing the file).
TEST_F(WorksheetImportExport, OlderOwnFileIsReadLenientlyWhereTheCurrentOneNamesUnequalCounts)
{
    const std::vector<std::pair<std::string, std::vector<LINE>>> blocks = {
        {"rows",
         {{{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", "5"}},
          {{"LOGIC_MODE", "fast"}},
          {{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", "7"}}}},
        {"more", {{{"LOGIC_COUNT", "8"}}, {{"LOGIC_COUNT", "9"}}}}};

    const std::unique_ptr<IMPORT_DATA> older = own_file("2.1", blocks);
    page("Logic")->import_data(*older, "2.1", IMPORT_DATA::ZAN_FORMAT, {"from the hook"});
    // Lenient: the line without count is skipped, without message.
    EXPECT_EQ(column("Logic", "LOGIC_COUNT"),
              (std::vector<std::string>{"8", "9", "5", "7", "1", "1", "1", "1", "1", "1"}));
    EXPECT_EQ(column("Logic", "LOGIC_MODE")[2], "slow");
    EXPECT_EQ(take_warnings("Logic"), std::vector<std::string>{"from the hook"});

    page("Logic")->reset_ranges();
    const std::unique_ptr<IMPORT_DATA> current = own_file("2.13", blocks);
    page("Logic")->import_data(*current, "2.13", IMPORT_DATA::ZAN_FORMAT, {});
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[4], "7");
    EXPECT_THAT(take_warnings("Logic"),
                ::testing::Contains(::testing::HasSubstr("Logic page: the import file's lines give 5 rows for this "
                                                         "table, but fewer for these fields (the rows they give): "
                                                         "\"Mode\" (3)")));

    // Strict, with equal counts: the missing count is an empty value with
    // its message.
    page("Logic")->reset_ranges();
    const std::unique_ptr<IMPORT_DATA> rows_only = own_file("2.13", {blocks[0]});
    page("Logic")->import_data(*rows_only, "2.13", IMPORT_DATA::ZAN_FORMAT, {});
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[1], WORKSHEET::s_set_to_default_marker);
    EXPECT_TRUE(range("Logic", "LOGIC_COUNT")->waits_for_field_value(1, 0));
    const std::vector<std::string> warnings = take_warnings("Logic");
    EXPECT_THAT(warnings, ::testing::Contains("Row 2: Field(s) \"LOGIC_COUNT\" could not be found for block type "
                                              "\"rows\". Field \"Count\" will be set to default value. Please "
                                              "review this field to ensure that this is appropriate for your "
                                              "application."));
    // The exported backend field has a rule too, and no line holds its key.
    EXPECT_EQ(warnings.size(), 4u);
}

// A group of ten rows keeps five rows beyond the imported ones once the
// values reach its end; fewer values leave it as it is.
TEST_F(WorksheetImportExport, RowGroupGrowsToKeepFiveSpareRows)
{
    const struct
    {
        unsigned values;
        unsigned rows;
    } cases[] = {{9, 10}, {10, 15}, {12, 17}};
    for (const auto& c : cases)
    {
        page("Logic")->reset_ranges();
        std::vector<LINE> lines;
        for (unsigned line = 0; line < c.values; ++line)
            lines.push_back({{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", std::to_string(line + 2)}});
        const std::unique_ptr<IMPORT_DATA> data = own_file("2.13", {{"rows", lines}});
        page("Logic")->import_data(*data, "2.13", IMPORT_DATA::ZAN_FORMAT, {});

        const GUI_GROUP_DESCRIPTION* rows = page("Logic")->get_group_description("rows");
        EXPECT_EQ(rows->get_row_count(), static_cast<int32_t>(c.rows)) << c.values;
        for (const char* name : {"LOGIC_MODE", "LOGIC_COUNT", "LOGIC_NOTE", "LOGIC_POWER"})
            EXPECT_EQ(range("Logic", name)->get_height(), c.rows) << name;
        const std::vector<std::string> counts = column("Logic", "LOGIC_COUNT");
        EXPECT_EQ(counts[c.values - 1], std::to_string(c.values + 1));
        // Rows beyond the values keep their reset values.
        for (unsigned row = c.values; row < c.rows; ++row)
        {
            EXPECT_EQ(counts[row], "1") << row;
            EXPECT_EQ(column("Logic", "LOGIC_MODE")[row], "fast") << row;
        }
    }
}

// A group that does not expand is never grown: a second value has no row,
// is not read, and is named as an import finding.
TEST_F(WorksheetImportExport, ValuesBeyondTheRowsOfAGroupThatDoesNotExpandAreNamed)
{
    const std::unique_ptr<IMPORT_DATA> data =
        own_file("2.13", {{"main", {{{"MAIN_VOLTAGE", "1.1"}}, {{"MAIN_VOLTAGE", "1.2"}}}}});
    page("Main")->import_data(*data, "2.13", IMPORT_DATA::ZAN_FORMAT, {});
    EXPECT_EQ(range("Main", "MAIN_VOLTAGE")->get_height(), 1u);
    EXPECT_EQ(range("Main", "MAIN_VOLTAGE")->get(0, 0), "1.1");
    std::vector<std::string> warnings;
    page("Main")->take_import_warnings(warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Main page: the file holds more lines for the table", 0), 0u) << warnings[0];
}

// Values are stored in the form the field prints them; an empty one marks its
// cell, which the next update gives the field's value without a warning; a value the field refuses is replaced with its
// row's warning.
TEST_F(WorksheetImportExport, ImportedValuesAreNormalisedMarkedOrReplacedWithAWarning)
{
    const std::unique_ptr<IMPORT_DATA> data =
        own_file("2.13", {{"main", {{{"MAIN_VOLTAGE", "1.50"}}}},
                          {"rows",
                           {{{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", "+7"}, {"LOGIC_KEPT", "k"}},
                            {{"LOGIC_MODE", ""}, {"LOGIC_COUNT", "<5>"}, {"LOGIC_KEPT", "k"}},
                            {{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", ""}, {"LOGIC_KEPT", "k"}}}},
                          {"rails", {{{"REPORT_LOAD", "2"}}, {{"REPORT_LOAD", "2"}}}}});
    import_all(*data);

    EXPECT_EQ(range("Main", "MAIN_VOLTAGE")->get(0, 0), "1.5");
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[0], "7");
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[1], "<5>");
    // An empty value stores the marker, waiting for the field's value.
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[2], WORKSHEET::s_set_to_default_marker);
    EXPECT_EQ(column("Logic", "LOGIC_MODE")[1], WORKSHEET::s_set_to_default_marker);
    for (unsigned row = 0; row < 3; ++row)
    {
        EXPECT_TRUE(range("Logic", "LOGIC_COUNT")->is_changed(row, 0)) << row;
        EXPECT_EQ(range("Logic", "LOGIC_COUNT")->waits_for_field_value(row, 0), row == 2) << row;
    }

    const std::string report = update_and_take_import_report();
    EXPECT_EQ(report, "Import Warnings on Logic worksheet.\n" + std::string(48, '-') +
                          "\n\n1. Row 2: Input field \"Count\" had an invalid import value of \"&lt;5&gt;\". The "
                          "field was defaulted to a value of \"1\" instead.\n\n");
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[1], "1");
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[2], "1");
    EXPECT_EQ(column("Logic", "LOGIC_MODE")[1], "fast");
    EXPECT_EQ(column("Logic", "LOGIC_POWER")[0], "7");
    EXPECT_EQ(range("Main", "MAIN_TOTAL")->get(0, 0), "1.5");
}

// A cell for which the opened file gives no value shows the marker, then,
// after the update, its field's value: the front end is sent both, in that
// order, and ends with the texts the model holds.
TEST_F(WorksheetImportExport, TheFrontEndSeesTheMarkerThenTheFieldsValueOfCellsWithoutImportedValue)
{
    FRONT_END_CELLS front_end;
    m_world.model().update();
    front_end.take(m_world.take_messages());
    // An edit that the open replaces.
    range("Logic", "LOGIC_COUNT")->set("4", 2, 0, false);
    m_world.model().update();
    front_end.take(m_world.take_messages());

    const TEMP_DIR folder;
    const std::string file = (folder.path() / "design.wtr").string();
    own_file("2.13", {{"rows",
                       {{{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", "5"}},
                        {{"LOGIC_MODE", ""}, {"LOGIC_COUNT", "7"}},
                        {{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", ""}}}}})
        ->export_zan(file);
    m_world.model().import_file(file);
    const std::vector<QStringList> imported = m_world.take_messages();
    m_world.model().update();
    const std::vector<QStringList> updated = m_world.take_messages();
    std::vector<QStringList> sent_after_open;
    for (const auto& [messages, when] : {std::pair(&imported, "before"), std::pair(&updated, "after")})
    {
        for (const QStringList& message : *messages)
        {
            const bool cell =
                message.value(0) == "set_cell" && ((message.value(1) == "LOGIC_MODE" && message.value(2) == "1") ||
                                                   (message.value(1) == "LOGIC_COUNT" && message.value(2) == "2"));
            if (cell)
                sent_after_open.push_back(QStringList{message.value(1), message.value(4), when});
        }
        front_end.take(*messages);
    }
    front_end.expect_model_shown(m_world.model());

    EXPECT_EQ(column("Logic", "LOGIC_MODE")[1], "fast");
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[2], "1");
    // The reset's texts, the markers of the import, then the field's values.
    const QString marker = WORKSHEET::s_set_to_default_marker;
    EXPECT_EQ(sent_after_open, (std::vector<QStringList>{{"LOGIC_MODE", "fast", "before"},
                                                         {"LOGIC_COUNT", "1", "before"},
                                                         {"LOGIC_MODE", marker, "before"},
                                                         {"LOGIC_COUNT", marker, "before"},
                                                         {"LOGIC_MODE", "fast", "after"},
                                                         {"LOGIC_COUNT", "1", "after"}}));
}

// The note has no rule: it keeps its reset values, and its changed flags
// are lowered over the imported rows (the rows grown beyond keep theirs).
TEST_F(WorksheetImportExport, FieldsWithoutRuleKeepResetValuesAndLoseTheirChangedFlags)
{
    std::vector<LINE> lines(12, LINE{{"LOGIC_MODE", "slow"}, {"LOGIC_COUNT", "3"}});
    const std::unique_ptr<IMPORT_DATA> data = own_file("2.13", {{"rows", lines}});
    page("Logic")->import_data(*data, "2.13", IMPORT_DATA::ZAN_FORMAT, {});

    const RANGE* note = range("Logic", "LOGIC_NOTE");
    ASSERT_EQ(note->get_height(), 17u);
    for (unsigned row = 0; row < 17; ++row)
    {
        EXPECT_EQ(note->get(row, 0), "-") << row;
        EXPECT_EQ(note->is_changed(row, 0), row >= 12) << row;
    }
    // The group "spare" has a rule but no lines: nothing changes there.
    EXPECT_EQ(column("Logic", "LOGIC_EXTRA"), (std::vector<std::string>{"e", "e"}));
    EXPECT_FALSE(range("Logic", "LOGIC_EXTRA")->is_changed(0, 0));
}

// Rows 2, 5 and 7 hold entries: rows 0 to 7 are written; the group of one
// row and the supply group always, every row of them (so that a file of the
// save's version without them lost them), the spare group with only default
// rows not at all.
TEST_F(WorksheetImportExport, ExportWritesRowsUpToTheLastNonDefaultOne)
{
    range("Logic", "LOGIC_COUNT")->set("4", 2, 0, false);
    range("Logic", "LOGIC_MODE")->set("slow", 5, 0, false);
    range("Logic", "LOGIC_NOTE")->set("a, \"b\"", 7, 0, false);
    IMPORT_DATA data;
    for (WORKSHEET* worksheet : m_world.model().get_worksheets())
        worksheet->export_data(data);

    const auto* rows = data.get_data_for_block("rows");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->size(), 8u);
    // Backend fields only with their export property, never outputs.
    for (const ETL_HASH<std::string>* line : *rows)
    {
        std::set<std::string> keys;
        for (const auto& pair : *line)
            keys.insert(pair.first);
        EXPECT_EQ(keys, (std::set<std::string>{"LOGIC_MODE", "LOGIC_COUNT", "LOGIC_NOTE", "LOGIC_KEPT"}));
    }
    EXPECT_EQ(rows->at(2)->at("LOGIC_COUNT"), "4");
    EXPECT_EQ(rows->at(5)->at("LOGIC_MODE"), "slow");
    EXPECT_EQ(rows->at(7)->at("LOGIC_NOTE"), "a, \"b\"");
    EXPECT_EQ(rows->at(0)->at("LOGIC_KEPT"), "k");

    const auto* main = data.get_data_for_block("main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->size(), 1u);
    EXPECT_EQ(*main->front(), (ETL_HASH<std::string>{{"MAIN_VOLTAGE", "0.9"}, {"MAIN_LABEL", "none"}}));
    EXPECT_FALSE(data.block_exists("spare"));
    ASSERT_NE(data.get_data_for_block("rails"), nullptr);
    EXPECT_EQ(data.get_data_for_block("rails")->size(), 2u);

    // One rail off its default: every rail is written, with its value.
    range("Report", "REPORT_LOAD")->set("3", 1, 0, false);
    IMPORT_DATA rails;
    page("Report")->export_data(rails);
    ASSERT_NE(rails.get_data_for_block("rails"), nullptr);
    EXPECT_EQ(rails.get_data_for_block("rails")->size(), 2u);
    EXPECT_EQ(rails.get_data_for_block("rails")->at(1)->at("REPORT_LOAD"), "3");
}

// What a page exports, written and read again, imports into the same cells.
TEST_F(WorksheetImportExport, ExportedDesignImportsIntoTheSameCells)
{
    range("Logic", "LOGIC_COUNT")->set("4", 2, 0, false);
    range("Logic", "LOGIC_MODE")->set("slow", 1, 0, false);
    range("Main", "MAIN_VOLTAGE")->set("1.2", 0, 0, false);
    range("Report", "REPORT_LOAD")->set("3", 1, 0, false);
    m_world.model().update();
    const std::vector<std::string> counts = column("Logic", "LOGIC_COUNT");
    const std::vector<std::string> modes = column("Logic", "LOGIC_MODE");

    IMPORT_DATA written;
    written.add_header_data(IMPORT_DATA::s_zan_version_string, "2.13");
    for (WORKSHEET* worksheet : m_world.model().get_worksheets())
        worksheet->export_data(written);
    const TEMP_DIR folder;
    const std::string file = (folder.path() / "design.wtr").string();
    written.export_zan(file);

    for (WORKSHEET* worksheet : m_world.model().get_worksheets())
        worksheet->reset_ranges();
    EXPECT_EQ(column("Logic", "LOGIC_COUNT")[2], "1");
    IMPORT_DATA read(file);
    import_all(read);
    EXPECT_EQ(update_and_take_import_report(), "");
    EXPECT_EQ(column("Logic", "LOGIC_COUNT"), counts);
    EXPECT_EQ(column("Logic", "LOGIC_MODE"), modes);
    EXPECT_EQ(range("Main", "MAIN_VOLTAGE")->get(0, 0), "1.2");
    EXPECT_EQ(column("Report", "REPORT_LOAD"), (std::vector<std::string>{"2", "3"}));
}

// Output lines carry the escape tokens; switches add the purpose, inputs,
// unchanged rows and the rails' display names, or leave out backend fields.
TEST_F(WorksheetImportExport, DumpWritesOutputLinesWithItsSwitches)
{
    range("Logic", "LOGIC_COUNT")->set("4", 1, 0, false);
    m_world.model().update();
    range("Main", "MAIN_TOTAL")->set("a,b\n\"c\"", 0, 0, false);

    const auto dump = [this](const std::string& page_name) {
        std::ostringstream output;
        page(page_name)->dump(output);
        return output.str();
    };
    EXPECT_EQ(dump("Main"), "0,MAIN_TOTAL,a" + IMPORT_DATA::s_comma_replacement + "b" +
                                IMPORT_DATA::s_newline_replacement + IMPORT_DATA::s_double_quote_replacement + "c" +
                                IMPORT_DATA::s_double_quote_replacement + "\n");
    // Only the non-default row 1 of the row groups.
    EXPECT_EQ(dump("Logic"), "1,LOGIC_POWER,4\n");
    EXPECT_EQ(dump("Report"), "vcc_900,REPORT_CURRENT,0.25\nvccio_1800,REPORT_CURRENT,0.25\n");

    {
        const SCOPED_SETTINGS settings("dump_field_purpose=on\ndump_external_rail_name=ON\n");
        EXPECT_EQ(dump("Report"), "VCC_0.9 V,REPORT_CURRENT,0.25,output\nVCCIO_1800,REPORT_CURRENT,0.25,output\n");
    }
    {
        const SCOPED_SETTINGS settings("export_input_fields_on_dump=ON\ndont_dump_backend_fields=ON\n");
        EXPECT_EQ(dump("Logic"), "1,LOGIC_MODE,fast\n1,LOGIC_COUNT,4\n1,LOGIC_NOTE,-\n1,LOGIC_POWER,4\n");
    }
    {
        const SCOPED_SETTINGS settings("dump_unchanged_fields=ON\nexport_input_fields_on_dump=ON\n");
        const std::string logic = dump("Logic");
        EXPECT_NE(logic.find("0,LOGIC_POWER,1\n"), std::string::npos) << logic;
        EXPECT_NE(logic.find("9,LOGIC_TAG,t\n"), std::string::npos) << logic;
        EXPECT_NE(logic.find("1,LOGIC_EXTRA,e\n"), std::string::npos) << logic;
    }
}

} // namespace
