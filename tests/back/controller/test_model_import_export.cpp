#include "controller.h"
#include "field_type_description.h"
#include "front_end_terms.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "import_data.h"
#include "message.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"

#include "architecture_file.h"
#include "controller_model_test.h"
#include "failing_allocations.h"
#include "front_end_cells.h"
#include "model_world.h"
#include "read_file.h"
#include "scoped_cfg_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Two field types of the page-less architecture below that import: main:a
// from own design files of version 2.13 (and declares 2.5 without any block:
// no import there) and from host-tool exports of version 1.0; main:b from
// own design files of version 2.14.
ARCHITECTURE_TEXT importing_architecture()
{
    ARCHITECTURE_TEXT text;
    text.fields = "<FIELDS><CATEGORY NAME=\"main\">"
                  "<F NAME=\"a\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"x\" DEFAULT=\"1\"/></F>"
                  "<F NAME=\"b\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"y\" DEFAULT=\"1\"/></F>"
                  "</CATEGORY></FIELDS>";
    text.import_rules = "<IMPORT_RULES><CATEGORY NAME=\"main\">"
                        "<F NAME=\"a\" DATA_TYPE=\"string\">"
                        "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"a\" BLOCK=\"main\" VERSION=\"2.13\"/>"
                        "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"a\" BLOCK=\"\" VERSION=\"2.5\"/>"
                        "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"a\" BLOCK=\"design\" VERSION=\"1.0\"/></F>"
                        "<F NAME=\"b\" DATA_TYPE=\"string\">"
                        "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"b\" BLOCK=\"main\" VERSION=\"2.14\"/></F>"
                        "</CATEGORY></IMPORT_RULES>";
    return text;
}

// The message text of a display message's one level, without its source
// location.
std::string display_text(const QStringList& message)
{
    const std::string text = message.value(1).toStdString();
    const size_t end = text.find("] ");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// The first line of a file.
std::string first_line(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

class ModelImportExport : public CONTROLLER_MODEL_TEST
{
protected:
    // Pushes a button of the front end with a file name and pulls.
    std::vector<QStringList> press(const QString& action, const std::string& file_name)
    {
        push({"button_push", action, QString::fromStdString(file_name)});
        return pull();
    }

    // Opens a file of the text and returns the text of the one failure.
    std::string open_failure(const std::string& file_text)
    {
        const std::vector<QStringList> messages = press("import", m_work.write("design.wtr", file_text));
        if (messages.size() != 1 || messages[0].value(0) != "display_message")
        {
            ADD_FAILURE() << "expected one display_message, got " << messages.size()
                          << " messages: " << (messages.empty() ? std::string() : messages[0].join("|").toStdString());
            return std::string();
        }
        return display_text(messages[0]);
    }
};

const std::string s_cross_family_steps =
    ", and cross-family import is not supported between these two families. If you want to model this design for "
    "Talvex 10, use the following steps:\n\n";

TEST_F(ModelImportExport, FilesOfAnotherFamilyOrVersionAreRefused)
{
    start(importing_architecture());

    // Host-tool exports of another family in a version that no field
    // imports: a supported family is saved as a design of ours, an
    // unsupported one exported as CSV.
    EXPECT_EQ(
        open_failure("ZANTHEM_FILE_FORMAT_VERSION,1.3\nFAMILY,Serenta\n"),
        "The file you are trying to open was exported from Moravel Power Analyzer for \"Serenta\", but the Wattrel "
        "is currently modeling Talvex 10" +
            s_cross_family_steps +
            "1. Import the MPA export file into a new WTR design for \"Serenta\";\n2. Save the design as a WTR "
            "file; and\n3. Import the WTR file from step 2 into a new Wattrel design for Talvex 10.\n\nImport "
            "canceled.\n");
    EXPECT_EQ(
        open_failure("ZANTHEM_FILE_FORMAT_VERSION,1.3\nFAMILY,Pellin 10\n"),
        "The file you are trying to open was exported from Moravel Power Analyzer for \"Pellin 10\", but the "
        "Wattrel is currently modeling Talvex 10" +
            s_cross_family_steps +
            "1. Import the MPA export file into a new ZAN design for \"Pellin 10\";\n2. Export the design as a CSV "
            "file; and\n3. Import the CSV file from step 2 into a new Wattrel design for Talvex 10.\n\nImport "
            "canceled.\n");
    // An export of this family of a version that no field imports: the
    // version is quoted as the file holds it, the host tool's own version
    // named where the file gives it.
    EXPECT_EQ(open_failure("ZANTHEM_FILE_FORMAT_VERSION,1.1\nFAMILY,Talvex 10\nMORAVEL_II_VERSION,17.1\n"),
              "The file you are trying to open was exported from Moravel Power Analyzer \"17.1\" for Talvex 10 in the "
              "export version \"1.1\" (ZANTHEM_FILE_FORMAT_VERSION), which is not supported by this version of the "
              "Wattrel. Please try a newer version of WTR. Import canceled.");
    EXPECT_EQ(open_failure("ZANTHEM_FILE_FORMAT_VERSION,abc\x01\nFAMILY,Talvex 10\n"),
              "The file you are trying to open was exported from Moravel Power Analyzer for Talvex 10 in the export "
              "version \"abc\\x01\" (ZANTHEM_FILE_FORMAT_VERSION), which is not supported by this version of the "
              "Wattrel. Please try a newer version of WTR. Import canceled.");

    // A design of the other supported family names the family its file gives.
    EXPECT_EQ(open_failure("ZAN_IMPORT_VERSION,4.2\nBLOCK,family_definition,Family,Serenta\n"),
              "The Talvex 10 Wattrel does not currently support opening files created by the \"Serenta\" WTR. Import "
              "canceled.");
    // Versions that no field imports, among them one declared only without a
    // block.
    for (const std::string version : {"2.5", "3.0", "1.0"})
    {
        EXPECT_EQ(
            open_failure("ZAN_IMPORT_VERSION," + version + "\n"),
            "The file you are trying to open is a version \"" + version +
                "\" file that is not supported by this version of the Wattrel. Please try a newer version of WTR. "
                "Import canceled.");
    }

    // No file reads as another format.
    IMPORT_DATA data;
    expect_failure(
        [&] { model().check_import_compatibility(data, "2.13", static_cast<IMPORT_DATA::IMPORT_FORMAT>(3)); },
        "The file you are trying to open is not recognized by the Wattrel as a valid file of any version. Please make "
        "sure that you are trying to open the correct file and that it is not corrupted. Import canceled.");
}

TEST_F(ModelImportExport, EveryVersionThatAnyFieldImportsIsAccepted)
{
    start(importing_architecture());
    // The versions of both field types count, whichever the table lists
    // first.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"ZAN_IMPORT_VERSION,2.13\n", "2"},
        {"ZAN_IMPORT_VERSION,2.14\n", "2"},
        {"ZANTHEM_FILE_FORMAT_VERSION,1.0\nFAMILY,Talvex 10\n", "1"},
    };
    for (const auto& file : files)
    {
        const std::string name = m_work.write("accepted.wtr", file.first);
        EXPECT_EQ(press("import", name), (std::vector<QStringList>{{"data_imported", QString::fromStdString(name),
                                                                    QString::fromStdString(file.second)}}))
            << file.first;
    }
}

TEST_F(ModelImportExport, SaveWritesTheFamilysVersionFirst)
{
    const std::vector<std::pair<std::string, std::string>> versions = {
        {"jaxmoor", "1.6"}, {"ondrel10gx", "3.2"}, {"kazrin", "2.13"}, {"wavenholt", "4.2"}};
    for (const auto& version : versions)
        EXPECT_EQ(MODEL::get_save_version(version.first), version.second);
    for (const std::string name : {"", "Kazrin", "talvex 10"})
        expect_failure([&] { MODEL::get_save_version(name); }, "The current family does not support saving!");

    start(importing_architecture());
    const std::string saved = (m_work.path() / "saved.wtr").string();
    EXPECT_EQ(press("export_zan", saved), (std::vector<QStringList>{{"data_exported", QString::fromStdString(saved)}}));
    EXPECT_EQ(first_line(saved), "ZAN_IMPORT_VERSION,2.13");
    // The output dump only when the settings ask for it.
    EXPECT_FALSE(std::filesystem::exists(m_work.path() / "output_dump.out"));

    // A file that cannot be written is reported, without "data_exported".
    const std::vector<QStringList> failed = press("export_zan", (m_work.path() / "missing" / "saved.wtr").string());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].value(0), "display_message");
}

TEST_F(ModelImportExport, SaveWritesTheOutputDumpWhenSwitchedOn)
{
    m_work.write("zan.ini", "dump_output_fields_on_export=on\n");
    start(importing_architecture());
    const std::string saved = (m_work.path() / "saved.wtr").string();
    EXPECT_EQ(press("export_zan", saved), (std::vector<QStringList>{{"data_exported", QString::fromStdString(saved)}}));
    EXPECT_TRUE(std::filesystem::exists(m_work.path() / "output_dump.out"));
}

TEST_F(ModelImportExport, ExportOfOutputFields)
{
    start(importing_architecture());
    const std::filesystem::path summary = m_work.path() / "power_hierarchy.csv";
    const std::string exported = (m_work.path() / "outputs.txt").string();
    m_work.write("outputs.txt", "old contents\n");
    EXPECT_TRUE(press("export_output_fields", exported).empty());
    EXPECT_EQ(std::filesystem::file_size(exported), 0u);
    EXPECT_FALSE(std::filesystem::exists(summary));

    // The power summary when the host's category level is set.
    {
        const SCOPED_CFG_VALUE level("pan_category_level", "2");
        EXPECT_TRUE(press("export_output_fields", exported).empty());
        EXPECT_TRUE(std::filesystem::exists(summary));
    }

    // A file that cannot be opened is reported, naming it.
    const std::string unwritable = (m_work.path() / "missing" / "outputs.txt").string();
    const std::vector<QStringList> failed = press("export_output_fields", unwritable);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].value(0), "display_message");
    EXPECT_EQ(display_text(failed[0]), "Cannot open the file \"" + unwritable + "\" to export the output fields.");
}

// An own-file import rule of version 2.13 reading the key from the blocks.
std::string own_rule(const std::string& key, const std::vector<std::string>& blocks)
{
    std::string rule = "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + key + "\">";
    for (const std::string& block : blocks)
        rule += "<BLOCK NAME=\"" + block + "\"/>";
    return rule + "<VERSION VALUE=\"2.13\"/></ZAN_IMPORT_RULE>";
}

// A group of every kind, each input read back from own files under its range
// name in the block of its group. Main: a single-row group (a dropdown a of
// x or y, its output copy, a free text). Logic: a row group of three rows (a
// count of 1 to 99, which files may also give in a block "more", its output
// copy, a note). Loop: a row_related group of two rows (a weight). Report: a
// supply group of two rails (a load). Global: a row_global group of two rows
// (a share of 0 to 9).
ARCHITECTURE_TEXT design_architecture()
{
    ARCHITECTURE_TEXT text;
    text.translation_rules = "<TRANSLATION_RULES>"
                             "<C CONFIGURATION=\"main\"><OUTPUT_FIELD CATEGORY=\"main\" NAME=\"a_copy\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"main\" NAME=\"a\"/></OUTPUT_FIELD></C>"
                             "<C CONFIGURATION=\"logic\"><OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"logic\" NAME=\"count\"/></OUTPUT_FIELD></C>"
                             "</TRANSLATION_RULES>";
    text.fields =
        "<FIELDS><CATEGORY NAME=\"main\">"
        "<F NAME=\"a\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"x\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE NAME=\"y\"/></F>"
        "<F NAME=\"a_copy\" DATA_TYPE=\"string\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"name\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"top\" DEFAULT=\"1\"/></F>"
        "</CATEGORY><CATEGORY NAME=\"logic\">"
        "<F NAME=\"count\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/>"
        "<VALIDATION_RULE><FIELD_VALUE_MIN_INCLUSIVE NAME=\"1\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE_MAX_EXCLUSIVE NAME=\"100\"/></VALIDATION_RULE></F>"
        "<F NAME=\"power\" DATA_TYPE=\"int\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"note\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"-\" DEFAULT=\"1\"/></F>"
        "</CATEGORY><CATEGORY NAME=\"loop\">"
        "<F NAME=\"weight\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></F>"
        "</CATEGORY><CATEGORY NAME=\"report\">"
        "<F NAME=\"load\" DATA_TYPE=\"double\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"2\" DEFAULT=\"1\"/></F>"
        "</CATEGORY><CATEGORY NAME=\"global\">"
        "<F NAME=\"share\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/>"
        "<VALIDATION_RULE><FIELD_VALUE_MIN_INCLUSIVE NAME=\"0\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE_MAX_EXCLUSIVE NAME=\"10\"/></VALIDATION_RULE></F>"
        "</CATEGORY></FIELDS>";
    text.import_rules = "<IMPORT_RULES><CATEGORY NAME=\"main\">"
                        "<F NAME=\"a\" DATA_TYPE=\"string\">" +
                        own_rule("MAIN_A", {"chain"}) + "</F><F NAME=\"name\" DATA_TYPE=\"string\">" +
                        own_rule("MAIN_NAME", {"chain"}) +
                        "</F></CATEGORY><CATEGORY NAME=\"logic\"><F NAME=\"count\" DATA_TYPE=\"int\">" +
                        own_rule("LOGIC_COUNT", {"rows", "more"}) + "</F><F NAME=\"note\" DATA_TYPE=\"string\">" +
                        own_rule("LOGIC_NOTE", {"rows"}) +
                        "<ZAN_IMPORT_RULE TYPE=\"FUNCTION\" "
                        "NAME=\"ZAN_IMPORT_FUNCTIONS_JX::report_import_regulator_group_version_1\" BLOCK=\"rows\" "
                        "VERSION=\"2.12\"/></F></CATEGORY><CATEGORY NAME=\"loop\">" +
                        "<F NAME=\"weight\" DATA_TYPE=\"double\">" + own_rule("LOOP_WEIGHT", {"related"}) +
                        "</F></CATEGORY><CATEGORY NAME=\"report\"><F NAME=\"load\" DATA_TYPE=\"double\">" +
                        own_rule("REPORT_LOAD", {"rails"}) + "</F></CATEGORY><CATEGORY NAME=\"global\">" +
                        "<F NAME=\"share\" DATA_TYPE=\"int\">" + own_rule("GLOBAL_SHARE", {"shares"}) +
                        "</F></CATEGORY></IMPORT_RULES>";
    text.configurations = "<CONFIGURATIONS>"
                          "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"a\"/>"
                          "<FIELD CATEGORY=\"main\" NAME=\"a_copy\"/><MASTER_GROUP NAME=\"chain\" PAGE=\"Main\"/></C>"
                          "<C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"count\"/>"
                          "<FIELD CATEGORY=\"logic\" NAME=\"power\"/><MASTER_GROUP NAME=\"rows\" PAGE=\"Logic\"/></C>"
                          "<C NAME=\"related\"><FIELD CATEGORY=\"loop\" NAME=\"weight\"/>"
                          "<MASTER_GROUP NAME=\"related\" PAGE=\"Loop\"/></C>"
                          "<C NAME=\"rail\"><FIELD CATEGORY=\"report\" NAME=\"load\"/>"
                          "<MASTER_GROUP NAME=\"rails\" PAGE=\"Report\"/></C>"
                          "</CONFIGURATIONS>";
    text.gui = "<GUI>"
               "<PAGE NAME=\"Main\"><GROUP NAME=\"chain\">"
               "<FIELD CATEGORY=\"main\" NAME=\"a\" RANGE_NAME=\"MAIN_A\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"a_copy\" RANGE_NAME=\"MAIN_A_COPY\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"name\" RANGE_NAME=\"MAIN_NAME\" AFFECTS_CONFIGURATION=\"0\"/>"
               "</GROUP></PAGE>"
               "<PAGE NAME=\"Logic\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"3\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"LOGIC_COUNT\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"note\" RANGE_NAME=\"LOGIC_NOTE\" AFFECTS_CONFIGURATION=\"0\"/>"
               "</GROUP></PAGE>"
               "<PAGE NAME=\"Loop\"><GROUP NAME=\"related\" EXPAND_TYPE=\"row_related\" DEFAULT_ROWS=\"2\">"
               "<FIELD CATEGORY=\"loop\" NAME=\"weight\" RANGE_NAME=\"LOOP_WEIGHT\"/></GROUP></PAGE>"
               "<PAGE NAME=\"Report\"><GROUP NAME=\"rails\" EXPAND_TYPE=\"supply\">"
               "<FIELD CATEGORY=\"report\" NAME=\"load\" RANGE_NAME=\"REPORT_LOAD\"/>"
               "<SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"900\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\"1800\"/></SUPPLY>"
               "</GROUP></PAGE>"
               "<PAGE NAME=\"Global\"><GROUP NAME=\"shares\" EXPAND_TYPE=\"row_global\" DEFAULT_ROWS=\"2\">"
               "<FIELD CATEGORY=\"global\" NAME=\"share\" RANGE_NAME=\"GLOBAL_SHARE\"/></GROUP></PAGE>"
               "<PAGE NAME=\"Hidden\"/>"
               "</GUI>";
    return text;
}

// The text of every cell of every group, by page, range and row; the input
// cells only, or all that a front end shows of a design, outputs included.
std::map<std::string, std::vector<std::string>> cells_of(MODEL& model, bool inputs_only)
{
    std::map<std::string, std::vector<std::string>> cells;
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(model.get_family());
    for (const WORKSHEET* worksheet : model.get_worksheets())
    {
        for (const auto& group : worksheet->get_gui_group_descriptions())
        {
            for (const FIELD_TYPE_ID& field : group.second->get_fields())
            {
                if (inputs_only &&
                    architecture.get_field_type_description(field)->get_purpose() != FIELD_PURPOSE_INPUT)
                    continue;
                const std::string& range_name = group.second->get_range_name(field);
                const RANGE* range = worksheet->get_range(range_name);
                std::vector<std::string>& column = cells[worksheet->get_name() + "/" + range_name];
                for (unsigned row = 0; row < range->get_height(); ++row)
                    column.push_back(range->get(row, 0));
            }
        }
    }
    return cells;
}

std::map<std::string, std::vector<std::string>> input_cells(MODEL& model)
{
    return cells_of(model, true);
}

// The entries of a design in every kind of group.
const std::vector<std::tuple<std::string, unsigned, std::string>> s_entries = {
    {"MAIN_A", 0, "y"},        {"MAIN_NAME", 0, "cpu, \"fast\""}, {"LOGIC_COUNT", 1, "7"},  {"LOGIC_NOTE", 1, "spare"},
    {"LOOP_WEIGHT", 0, "0.5"}, {"REPORT_LOAD", 1, "3.5"},         {"GLOBAL_SHARE", 1, "4"},
};

TEST_F(ModelImportExport, ADesignSavedAndOpenedAgainKeepsEveryEntry)
{
    start(design_architecture());
    for (const auto& entry : s_entries)
        edit(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry));
    pull();
    const std::map<std::string, std::vector<std::string>> entered = input_cells(model());
    // Every entry took.
    for (const auto& entry : s_entries)
    {
        const std::string& range = std::get<0>(entry);
        const std::string page = range.substr(0, 1) + HELPERS::to_lower(range.substr(1, range.find('_') - 1));
        ASSERT_EQ(entered.at(page + "/" + range).at(std::get<1>(entry)), std::get<2>(entry)) << range;
    }
    ASSERT_EQ(cell("Main", "MAIN_A_COPY"), "y");

    const std::string saved = (m_work.path() / "design.wtr").string();
    EXPECT_EQ(press("export_zan", saved), (std::vector<QStringList>{{"data_exported", QString::fromStdString(saved)}}));
    EXPECT_EQ(first_line(saved), "ZAN_IMPORT_VERSION,2.13");

    push({"button_push", "reset"});
    pull();
    ASSERT_EQ(cell("Main", "MAIN_A"), "x");
    ASSERT_NE(input_cells(model()), entered);

    const std::vector<QStringList> opened = press("import", saved);
    EXPECT_EQ(messages_named(opened, "display_message").size(), 0u);
    EXPECT_EQ(messages_named(opened, "display_custom_message").size(), 0u);
    EXPECT_EQ(input_cells(model()), entered);
    EXPECT_EQ(cell("Main", "MAIN_A_COPY"), "y");
    EXPECT_EQ(cell("Logic", "LOGIC_POWER", 1), "7");
}

TEST_F(ModelImportExport, AnOpenReportsItsWarningsAfterTheUpdate)
{
    start(design_architecture());
    const std::string file = m_work.write("warnings.wtr", "ZAN_IMPORT_VERSION,2.13\n"
                                                          "BLOCK,rows,LOGIC_COUNT,500,LOGIC_NOTE,a\n"
                                                          "BLOCK,rows,LOGIC_COUNT,200,LOGIC_NOTE,b\n"
                                                          "BLOCK,rows,LOGIC_COUNT,5,LOGIC_NOTE,c\n"
                                                          "BLOCK,rows,LOGIC_COUNT,0,LOGIC_NOTE,d\n"
                                                          "BLOCK,shares,GLOBAL_SHARE,12\n"
                                                          "BLOCK,chain,MAIN_A,z,MAIN_NAME,n\n");
    push({"button_push", "import", QString::fromStdString(file)});

    // The open is brought up to date before its messages go: the design at
    // its defaults, the reset's messages, the pages' import, the update, one
    // report, its pages in byte order, then "data_imported".
    EXPECT_FALSE(model().is_dirty());
    const std::vector<QStringList> updated = pull();
    ASSERT_GE(updated.size(), 2u);
    EXPECT_EQ(updated.back(), (QStringList{"data_imported", QString::fromStdString(file), "2"}));
    EXPECT_EQ(messages_named(updated, "data_imported").size(), 1u);
    EXPECT_EQ(messages_named(updated, "display_custom_message").size(), 1u);
    const QStringList& shown = updated[updated.size() - 2];
    EXPECT_EQ(shown.value(0), "display_custom_message");
    EXPECT_EQ(shown.value(2), "WTR Import Warnings");
    const std::string report = shown.value(1).toStdString();
    const size_t global = report.find("Import Warnings on Global worksheet.\n" + std::string(48, '-') + "\n\n1. ");
    const size_t logic = report.find("Import Warnings on Logic worksheet.\n");
    const size_t main = report.find("Import Warnings on Main worksheet.\n");
    EXPECT_EQ(global, 0u) << report;
    EXPECT_LT(global, logic) << report;
    EXPECT_LT(logic, main) << report;
    // Three counts out of range on Logic, numbered from 1.
    EXPECT_NE(report.find("3. ", logic), std::string::npos) << report;
    EXPECT_EQ(report.substr(logic, main - logic).find("4. "), std::string::npos) << report;
    // Reported once.
    edit("MAIN_NAME", 0, "other");
    EXPECT_TRUE(messages_named(pull(), "display_custom_message").empty());
}

TEST_F(ModelImportExport, AFailedOpenKeepsTheOpenDesign)
{
    start(design_architecture());
    for (const auto& entry : s_entries)
        edit(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry));
    pull();
    const std::map<std::string, std::vector<std::string>> entered = input_cells(model());

    // The file passes the checks, but the rule of its version for the note
    // fails (it lacks its parameters): the import of the Logic page fails.
    const std::string file = m_work.write("broken.wtr", "ZAN_IMPORT_VERSION,2.12\n"
                                                        "BLOCK,chain,MAIN_A,x,MAIN_NAME,other\n"
                                                        "BLOCK,rows,LOGIC_COUNT,9,LOGIC_NOTE,n\n"
                                                        "BLOCK,more,LOGIC_COUNT,8\n"
                                                        "BLOCK,shares,GLOBAL_SHARE,9\n");
    const std::vector<QStringList> messages = press("import", file);
    const std::vector<QStringList> failures = messages_named(messages, "display_message");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(display_text(failures[0]), "ERROR: Function expects at least 3 parameters.");
    EXPECT_TRUE(messages_named(messages, "data_imported").empty());
    EXPECT_TRUE(messages_named(messages, "display_custom_message").empty());

    EXPECT_EQ(input_cells(model()), entered);
    EXPECT_EQ(cell("Main", "MAIN_A_COPY"), "y");
    EXPECT_EQ(cell("Logic", "LOGIC_POWER", 1), "7");
}

TEST_F(ModelImportExport, ExportOfOutputFieldsWritesEveryPage)
{
    start(design_architecture());
    edit("MAIN_A", 0, "y");
    pull();
    const std::string exported = (m_work.path() / "outputs.txt").string();
    EXPECT_TRUE(press("export_output_fields", exported).empty());
    std::ifstream in(exported);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("0,MAIN_A_COPY,y\n"), std::string::npos) << text;
}

TEST_F(ModelImportExport, ResetBringsEveryPageBackToItsDefaults)
{
    start(design_architecture());
    edit("MAIN_A", 0, "y");
    edit("LOGIC_COUNT", 1, "7");
    pull();
    ASSERT_EQ(cell("Main", "MAIN_A_COPY"), "y");
    ASSERT_EQ(cell("Logic", "LOGIC_POWER", 1), "7");

    push({"button_push", "reset"});
    EXPECT_TRUE(model().is_dirty());
    pull();
    EXPECT_EQ(cell("Main", "MAIN_A"), "x");
    EXPECT_EQ(cell("Main", "MAIN_A_COPY"), "x");
    EXPECT_EQ(cell("Logic", "LOGIC_COUNT", 1), "1");
    EXPECT_EQ(cell("Logic", "LOGIC_POWER", 1), "1");
}

TEST_F(ModelImportExport, LockingTheOutputsLocksEveryOutputCell)
{
    start(design_architecture());
    push({"lock_output_ranges"});
    std::set<QStringList> locks;
    for (const QStringList& message : pull())
    {
        EXPECT_EQ(message.value(0), "lock_range");
        locks.insert(message);
    }
    EXPECT_EQ(locks, (std::set<QStringList>{{"lock_range", "MAIN_A_COPY", "true", "0", "0", "3"},
                                            {"lock_range", "LOGIC_POWER", "true", "0", "0", "3"},
                                            {"lock_range", "LOGIC_POWER", "true", "1", "0", "3"},
                                            {"lock_range", "LOGIC_POWER", "true", "2", "0", "3"}}));
    EXPECT_FALSE(model().is_dirty());
}

// The lines of a design file of the design architecture: its version line,
// the Main page's line, then `rows` lines of the Logic table and `more` lines
// of its second block.
std::string logic_rows_file(std::size_t rows, std::size_t more)
{
    std::string text = "ZAN_IMPORT_VERSION,2.13\nBLOCK,chain,MAIN_A,y,MAIN_NAME,big\n";
    for (std::size_t row = 0; row < rows; ++row)
        text += "BLOCK,rows,LOGIC_COUNT,2,LOGIC_NOTE,n" + std::to_string(row) + "\n";
    for (std::size_t row = 0; row < more; ++row)
        text += "BLOCK,more,LOGIC_COUNT,3\n";
    return text;
}

// One limit of rows a table may hold, whichever way the rows come: a
// design file's block (each line a row), rows that several blocks give
// together, and the window's resize. Each refusal names the page, the limit
// and, for a file, the line one too many; the design open before stays. A
// design at the limit opens and saves, and its copy opens again.
TEST_F(ModelImportExport, OneRowLimitHoldsForEveryWayRowsComeIn)
{
    start(design_architecture());
    for (const auto& entry : s_entries)
        edit(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry));
    pull();
    const std::map<std::string, std::vector<std::string>> entered = input_cells(model());
    const std::size_t limit = IMPORT_DATA::s_max_page_rows;

    const struct
    {
        std::size_t rows;
        std::size_t more;
        std::string where;
    } cases[] = {
        // The reader refuses the block; the 20,001st row is line 20,003.
        {limit + 1, 0,
         "block \"rows\" (the rows of the Logic page) has more than 20000 lines (line 20003 is one "
         "too many)"},
        // Each block is within the limit, their rows together are not: the
        // rule reads "more" first, then "rows", whose last line (10,003) is
        // the 20,001st row.
        {limit / 2 + 1, limit / 2,
         "it gives the Logic page 20001 rows, more than the 20000 a page can hold (line 10003, in the block \"rows\", "
         "is one too many)"},
    };
    for (const auto& c : cases)
    {
        const std::vector<QStringList> failures = messages_named(
            press("import", m_work.write("big.wtr", logic_rows_file(c.rows, c.more))), "display_message");
        ASSERT_EQ(failures.size(), 1u) << c.where;
        const std::string failure = display_text(failures[0]);
        EXPECT_NE(failure.find(c.where), std::string::npos) << failure;
        EXPECT_EQ(input_cells(model()), entered);
    }

    // At the limit: the table takes every row and no spare one.
    const std::string at_limit = m_work.write("limit.wtr", logic_rows_file(limit, 0));
    EXPECT_EQ(messages_named(press("import", at_limit), "data_imported").size(), 1u);
    EXPECT_EQ(model().get_worksheet("Logic")->get_group_description("rows")->get_row_count(), int32_t(limit));
    EXPECT_EQ(cell("Logic", "LOGIC_NOTE", limit - 1), "n" + std::to_string(limit - 1));
    const std::string copy = (m_work.path() / "copy.wtr").string();
    EXPECT_EQ(messages_named(press("export_zan", copy), "data_exported").size(), 1u);
    EXPECT_EQ(messages_named(press("import", copy), "data_imported").size(), 1u);
    EXPECT_EQ(cell("Logic", "LOGIC_NOTE", limit - 1), "n" + std::to_string(limit - 1));

    // The window cannot add a row past it.
    push({"resize", "LOGIC_COUNT", "1", QString::number(limit + 1)});
    const std::vector<QStringList> refused = messages_named(pull(), "display_message");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(display_text(refused[0]), "The Logic page holds at most 20000 rows in a table: its table \"rows\" of "
                                        "20000 rows cannot grow to 20001.");
    EXPECT_EQ(model().get_worksheet("Logic")->get_group_description("rows")->get_row_count(), int32_t(limit));
}

// A table of fixed rows (a group of one row, a supply table) takes as many
// lines as it has rows; a line too many is named with its place, and the
// rest of the file opens.
TEST_F(ModelImportExport, ALineTooManyInATableOfFixedRowsIsNamed)
{
    start(design_architecture());
    const std::string file = m_work.write("extra.wtr", "ZAN_IMPORT_VERSION,2.13\n"
                                                       "BLOCK,chain,MAIN_A,y,MAIN_NAME,first\n"
                                                       "BLOCK,chain,MAIN_A,x,MAIN_NAME,second\n"
                                                       "BLOCK,rails,REPORT_LOAD,1\n"
                                                       "BLOCK,rails,REPORT_LOAD,2\n"
                                                       "BLOCK,rails,REPORT_LOAD,3\n"
                                                       "BLOCK,rows,LOGIC_COUNT,5,LOGIC_NOTE,kept\n");
    const std::vector<QStringList> messages = press("import", file);
    ASSERT_EQ(messages_named(messages, "data_imported").size(), 1u);
    EXPECT_TRUE(messages_named(messages, "display_message").empty());
    EXPECT_EQ(cell("Main", "MAIN_NAME"), "first");
    EXPECT_EQ(cell("Report", "REPORT_LOAD", 1), "2");
    EXPECT_EQ(cell("Logic", "LOGIC_NOTE"), "kept");
    const std::vector<QStringList> reports = messages_named(messages, "display_custom_message");
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = reports[0].value(1).toStdString();
    EXPECT_NE(report.find("Main page: the file holds more lines for the table \"chain\" than its 1 row: line 3 "
                          "(block \"chain\") and the lines of that block after it were not read."),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Report page: the file holds more lines for the table \"rails\" than its 2 rows: line 6 "
                          "(block \"rails\")"),
              std::string::npos)
        << report;
}

// A message that the memory runs out on while it is converted for the
// front end.
class OUT_OF_MEMORY_MESSAGE : public MESSAGE
{
public:
    OUT_OF_MEMORY_MESSAGE() : MESSAGE(MESSAGE_KIND_SET_CELL) {}
    QVariant to_qvariant() const override { throw std::bad_alloc(); }
};

// All that a front end shows of a design: every cell, inputs and outputs.
std::map<std::string, std::vector<std::string>> shown_cells(MODEL& model)
{
    return cells_of(model, false);
}

// A design open, with the cells that a front end shows of it.
class ModelOpensBeside : public ModelImportExport
{
protected:
    // Starts the model, enters a design in every kind of group and saves it:
    // the design open before every open of the tests.
    void SetUp() override
    {
        m_front_end.take(start(design_architecture()));
        for (const auto& entry : s_entries)
            edit(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry));
        m_front_end.take(pull());
        m_before = (m_work.path() / "before.wtr").string();
        press("export_zan", m_before);
        m_saved = read_file(m_before);
        m_cells = shown_cells(model());
    }

    // Pushes the message and pulls every answer, the controller's work
    // counted (FAILING_ALLOCATIONS); the answers go to the front end.
    std::vector<QStringList> counted_exchange(const QStringList& message)
    {
        const QVariant request(message);
        {
            const FAILING_ALLOCATIONS::COUNTED counted;
            CONTROLLER::push_message(m_id, request);
        }
        std::vector<QStringList> answers;
        for (;;)
        {
            QVariant answer;
            {
                const FAILING_ALLOCATIONS::COUNTED counted;
                answer = CONTROLLER::pull_message(m_id);
            }
            if (!answer.isValid())
                break;
            answers.push_back(message_texts(answer));
        }
        m_front_end.take(answers);
        return answers;
    }

    // The design open before is there as it was: every cell, the front end
    // showing it, and its save byte for byte.
    void expect_design_before(const std::string& at)
    {
        EXPECT_EQ(shown_cells(model()), m_cells) << at;
        m_front_end.expect_model_shown(model());
        const std::string again = (m_work.path() / "again.wtr").string();
        EXPECT_EQ(press("export_zan", again).size(), 1u) << at;
        EXPECT_EQ(read_file(again), m_saved) << at;
    }

    FRONT_END_CELLS m_front_end;
    std::string m_before;
    std::string m_saved;
    std::map<std::string, std::vector<std::string>> m_cells;
};

// An open that succeeds ends once the front end has pulled every one of its
// messages, "data_imported" last. Outside an open, a message lost to memory
// running out while it is made is named, and the front end is shown the
// whole design again.
TEST_F(ModelOpensBeside, AMessageLostOutsideAnOpenIsToldAndTheDesignShownWholeAgain)
{
    const std::string file = m_work.write("other.wtr", logic_rows_file(3, 0));
    push({"button_push", "import", QString::fromStdString(file)});
    EXPECT_TRUE(model().is_open_pending());
    std::vector<QStringList> messages = pull();
    m_front_end.take(messages);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), (QStringList{"data_imported", QString::fromStdString(file), "2"}));
    EXPECT_FALSE(model().is_open_pending());
    EXPECT_EQ(cell("Main", "MAIN_NAME"), "big");
    m_front_end.expect_model_shown(model());

    model().push_message(std::make_unique<OUT_OF_MEMORY_MESSAGE>());
    edit("MAIN_NAME", 0, "after");
    messages = pull();
    m_front_end.take(messages);
    ASSERT_EQ(messages_named(messages, "display_message").size(), 1u);
    EXPECT_EQ(messages_named(messages, "display_message")[0].value(1).toStdString(), MEMORY_TERMS::s_not_enough_memory);
    EXPECT_EQ(cell("Main", "MAIN_NAME"), "after");
    m_front_end.expect_model_shown(model());
}

// A front end that could not show what it pulled says so: during an open,
// the open fails and the design open before comes back whole; otherwise the
// design is sent whole again. Either way with one message.
TEST_F(ModelOpensBeside, AFrontEndThatLostMessagesIsShownTheDesignWholeAgain)
{
    const std::string file = m_work.write("other.wtr", logic_rows_file(3, 0));
    push({"button_push", "import", QString::fromStdString(file)});
    // The front end shows a few of the open's messages, then loses one.
    for (int shown = 0; shown < 5; ++shown)
        m_front_end.take(message_texts(CONTROLLER::pull_message(m_id)));
    CONTROLLER::pull_message(m_id);
    push({"button_push", "messages_lost"});
    std::vector<QStringList> messages = pull();
    m_front_end.take(messages);
    std::vector<QStringList> failures = messages_named(messages, "display_message");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(display_text(failures[0]), MODEL::too_large_text(file));
    EXPECT_TRUE(messages_named(messages, "data_imported").empty());
    expect_design_before("open");

    edit("MAIN_NAME", 0, "lost");
    CONTROLLER::pull_message(m_id);
    push({"button_push", "messages_lost"});
    messages = pull();
    m_front_end.take(messages);
    failures = messages_named(messages, "display_message");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(display_text(failures[0]).find("not enough memory"), std::string::npos) << display_text(failures[0]);
    m_front_end.expect_model_shown(model());
}

// Memory running out anywhere in an open: each allocation of the open of a
// small design fails in turn, while the request is pushed, the file read and
// imported, the design estimated in the model beside the open one and shown
// whole, and while its messages are made and pulled. After each, the front
// end was told once, naming the file, that it does not fit in memory, no
// "data_imported" came, and the design open before is there as it was.
TEST_F(ModelOpensBeside, MemoryRunningOutAnywhereInAnOpenLeavesTheDesignOpenBefore)
{
    const std::string file = m_work.write("other.wtr", logic_rows_file(3, 0));
    const QStringList open = {"button_push", "import", QString::fromStdString(file)};
    const QStringList reopen = {"button_push", "import", QString::fromStdString(m_before)};
    // The allocations of an open that succeeds.
    FAILING_ALLOCATIONS::plan(0, 0);
    counted_exchange(open);
    const std::size_t allocations = FAILING_ALLOCATIONS::counted();
    const std::map<std::string, std::vector<std::string>> opened = shown_cells(model());
    ASSERT_GT(allocations, 100u);
    ASSERT_EQ(cell("Main", "MAIN_NAME"), "big");
    // The design before, opened from its save, is the same.
    m_front_end.take(press("import", m_before));
    ASSERT_EQ(shown_cells(model()), m_cells);

    // Every allocation up to a few thousand, then a dense sweep.
    const std::size_t step = std::max<std::size_t>(1, allocations / 3000);
    std::size_t failed_opens = 0;
    for (std::size_t at = 0; at < allocations; at += step)
    {
        const std::string where = "allocation " + std::to_string(at) + " of " + std::to_string(allocations);
        FAILING_ALLOCATIONS::plan(at);
        const std::vector<QStringList> messages = counted_exchange(open);
        FAILING_ALLOCATIONS::clear();
        if (!messages_named(messages, "data_imported").empty())
        {
            // The open took fewer allocations this time, or a step that
            // could do without what it failed to allocate (a cache) did:
            // it opened whole, as without the failure.
            EXPECT_TRUE(messages_named(messages, "display_message").empty()) << where;
            EXPECT_EQ(shown_cells(model()), opened) << where;
            m_front_end.expect_model_shown(model());
            m_front_end.take(press("import", m_before));
            continue;
        }
        EXPECT_TRUE(FAILING_ALLOCATIONS::failed()) << where;
        ++failed_opens;
        const std::vector<QStringList> failures = messages_named(messages, "display_message");
        ASSERT_EQ(failures.size(), 1u) << where;
        EXPECT_TRUE(failures[0].value(2) == "true") << where;
        // The file is named once the request is read: mostly as too large,
        // or as an open for which the estimator could not be set up, with
        // the data that did not fit in memory.
        const std::string text = display_text(failures[0]);
        EXPECT_TRUE(text == MODEL::too_large_text(file) || text == MEMORY_TERMS::s_not_enough_memory ||
                    (text.rfind("File " + file + " could not be opened", 0) == 0 &&
                     text.find("does not fit in memory") != std::string::npos))
            << where << ": " << text;
        EXPECT_TRUE(messages_named(messages, "data_imported").empty()) << where;
        EXPECT_FALSE(model().is_open_pending()) << where;
        expect_design_before(where);
        if (HasFailure())
            return;
    }
    RecordProperty("allocations", static_cast<int>(allocations));
    RecordProperty("step", static_cast<int>(step));
    RecordProperty("failed_opens", static_cast<int>(failed_opens));
    EXPECT_GT(failed_opens, allocations / step / 2);
}

// Memory running out anywhere in an edit: each allocation of the edit's push
// and of the pulls that bring the design up to date and take its messages
// fails in turn. The front end is told once that memory ran out, and is then
// shown the design whole, as the model holds it.
TEST_F(ModelOpensBeside, MemoryRunningOutAnywhereInAnEditLeavesTheFrontEndShowingTheModel)
{
    FAILING_ALLOCATIONS::plan(0, 0);
    counted_exchange({"set_cell", "LOGIC_COUNT", "0", "0", "9"});
    const std::size_t allocations = FAILING_ALLOCATIONS::counted();
    ASSERT_GT(allocations, 10u);
    const std::size_t step = std::max<std::size_t>(1, allocations / 2000);
    for (std::size_t at = 0; at < allocations; at += step)
    {
        const std::string where = "allocation " + std::to_string(at) + " of " + std::to_string(allocations);
        FAILING_ALLOCATIONS::plan(at);
        const std::vector<QStringList> messages =
            counted_exchange({"set_cell", "LOGIC_COUNT", "0", "0", std::to_string(at % 90 + 1).c_str()});
        FAILING_ALLOCATIONS::clear();
        if (!FAILING_ALLOCATIONS::failed())
            continue;
        const std::vector<QStringList> failures = messages_named(messages, "display_message");
        ASSERT_EQ(failures.size(), 1u) << where;
        const std::string text = failures[0].value(1).toStdString();
        EXPECT_TRUE(text.find("not enough memory") != std::string::npos ||
                    text.find("does not fit in memory") != std::string::npos)
            << where << ": " << text;
        // Whatever the model holds now, the front end shows it.
        m_front_end.take(pull());
        m_front_end.expect_model_shown(model());
        if (HasFailure())
            return;
    }
}

} // namespace
