#include "import_data.h"
#include "model.h"

#include "architecture_file.h"
#include "controller_model_test.h"
#include "model_world.h"
#include "scoped_cfg_value.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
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
} // namespace

TEST_F(ModelImportExport, FilesOfAnotherFamilyOrVersionAreRefused)
{
    start(importing_architecture());

    // Host-tool exports of another family in a version that no field
    // imports: a supported family is saved as a design of ours, an
    // unsupported one exported as CSV.
    EXPECT_EQ(open_failure("ZANTHEM_FILE_FORMAT_VERSION,1.3\nFAMILY,Serenta\n"),
              "The file you are trying to open was exported from Moravel Power Analyzer for Serenta, but the Wattrel "
              "is currently modeling Talvex 10" +
                  s_cross_family_steps +
                  "1. Import the MPA export file into a new WTR design for Serenta;\n2. Save the design as a WTR "
                  "file; and\n3. Import the WTR file from step 2 into a new Wattrel design for Talvex 10.\n\nImport "
                  "canceled.\n");
    EXPECT_EQ(open_failure("ZANTHEM_FILE_FORMAT_VERSION,1.3\nFAMILY,Pellin 10\n"),
              "The file you are trying to open was exported from Moravel Power Analyzer for Pellin 10, but the "
              "Wattrel is currently modeling Talvex 10" +
                  s_cross_family_steps +
                  "1. Import the MPA export file into a new ZAN design for Pellin 10;\n2. Export the design as a CSV "
                  "file; and\n3. Import the CSV file from step 2 into a new Wattrel design for Talvex 10.\n\nImport "
                  "canceled.\n");
    // An export of this family of a version that no field imports.
    EXPECT_EQ(open_failure("ZANTHEM_FILE_FORMAT_VERSION,1.1\nFAMILY,Talvex 10\nMORAVEL_II_VERSION,17.1\n"),
              "The file you are trying to open was exported from Moravel Power Analyzer 17.1 for Talvex 10 and is not "
              "supported by this version of the Wattrel. Please try a newer version of WTR. Import canceled.");

    // A design of the other supported family names the family its file gives.
    EXPECT_EQ(open_failure("ZAN_IMPORT_VERSION,4.2\nBLOCK,family_definition,Family,Serenta\n"),
              "The Talvex 10 Wattrel does not currently support opening files created by the Serenta WTR. Import "
              "canceled.");
    // Versions that no field imports, among them one declared only without a
    // block.
    for (const std::string version : {"2.5", "3.0", "1.0"})
    {
        EXPECT_EQ(open_failure("ZAN_IMPORT_VERSION," + version + "\n"),
                  "The file you are trying to open is a version " + version +
                      " file that is not supported by this version of the Wattrel. Please try a newer version of WTR. "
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

namespace
{
// Page Main: a single-row group with the input a (x or y) and its output
// copy; page Logic: a row group of three rows with an input count and its
// output copy.
ARCHITECTURE_TEXT page_architecture()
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
        "</CATEGORY><CATEGORY NAME=\"logic\">"
        "<F NAME=\"count\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></F>"
        "<F NAME=\"power\" DATA_TYPE=\"int\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "</CATEGORY></FIELDS>";
    text.configurations = "<CONFIGURATIONS>"
                          "<C NAME=\"main\"><FIELD CATEGORY=\"main\" NAME=\"a\"/>"
                          "<FIELD CATEGORY=\"main\" NAME=\"a_copy\"/><MASTER_GROUP NAME=\"chain\" PAGE=\"Main\"/></C>"
                          "<C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"count\"/>"
                          "<FIELD CATEGORY=\"logic\" NAME=\"power\"/><MASTER_GROUP NAME=\"rows\" PAGE=\"Logic\"/></C>"
                          "</CONFIGURATIONS>";
    text.gui = "<GUI>"
               "<PAGE NAME=\"Main\"><GROUP NAME=\"chain\">"
               "<FIELD CATEGORY=\"main\" NAME=\"a\" RANGE_NAME=\"MAIN_A\"/>"
               "<FIELD CATEGORY=\"main\" NAME=\"a_copy\" RANGE_NAME=\"MAIN_A_COPY\"/></GROUP></PAGE>"
               "<PAGE NAME=\"Logic\"><GROUP NAME=\"rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"3\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"count\" RANGE_NAME=\"LOGIC_COUNT\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/></GROUP></PAGE>"
               "<PAGE NAME=\"Hidden\"/>"
               "</GUI>";
    return text;
}
} // namespace

TEST_F(ModelImportExport, ResetBringsEveryPageBackToItsDefaults)
{
    start(page_architecture());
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
    start(page_architecture());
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
