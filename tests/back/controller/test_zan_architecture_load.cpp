/*
 * Writes small architecture files into a folder of its own and reads them back through
 * ZAN_ARCHITECTURE::load. The path is the same in most tests: small_architecture supplies the
 * sections, write stores them as the family's file, load reads and installs them, and current
 * fetches the installed object. The tests pin down what the table holds after a failure: a load
 * that fails while reading leaves the earlier entry, or none if there was none, whereas a failing
 * callback leaves the new architecture in place. The callback gets the parser while the document
 * is still open, so it can read further parts of it.
 */
#include "zan_architecture.h"

#include "configuration_mapping_rules.h"
#include "field_type_description.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "ini_settings.h"
#include "xml_parser_zan.h"

#include "architecture_file.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace
{
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::KAZRIN;

// A complete small architecture: one configuration type with an input and an
// output field, one page with one group.
ARCHITECTURE_TEXT small_architecture(const std::string& page)
{
    // No power elements are set here, so the one element type that the first test counts comes
    // from what ARCHITECTURE_TEXT holds by itself.
    ARCHITECTURE_TEXT text;
    text.translation_rules = "<TRANSLATION_RULES><C CONFIGURATION=\"logic\"><OUTPUT_FIELD CATEGORY=\"c\" NAME=\"out\">"
                             "<T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"in\"/></OUTPUT_FIELD></C></TRANSLATION_RULES>";
    text.fields = "<FIELDS><CATEGORY NAME=\"c\">"
                  "<F NAME=\"in\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"a\" DEFAULT=\"1\"/></F>"
                  "<F NAME=\"out\" DATA_TYPE=\"int\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
                  "</CATEGORY></FIELDS>";
    // The page name goes into both the configuration's master group and the GUI section, which
    // have to agree. Tests pass different names to tell two loads apart. Field c:in is listed by
    // both configurations, so a lookup by field gives logic and other.
    text.configurations = "<CONFIGURATIONS><C NAME=\"logic\"><FIELD CATEGORY=\"c\" NAME=\"in\"/>"
                          "<MASTER_GROUP NAME=\"g\" PAGE=\"" +
                          page +
                          "\"/></C>"
                          "<C NAME=\"other\"><FIELD CATEGORY=\"c\" NAME=\"in\"/></C></CONFIGURATIONS>";
    text.gui = "<GUI><PAGE NAME=\"" + page +
               "\"><GROUP NAME=\"g\"><FIELD CATEGORY=\"c\" NAME=\"in\" RANGE_NAME=\"r_in\"/>"
               "</GROUP></PAGE></GUI>";
    return text;
}

// Loads architecture files written by the test; the family's entry is left
// empty afterwards.
class ArchitectureLoad : public ::testing::Test
{
protected:
    void TearDown() override { ZAN_ARCHITECTURE::install(s_family, nullptr); }

    void write(const ARCHITECTURE_TEXT& text) { m_folder.write(s_family, text.text()); }
    // Throws when the family has no architecture, which the test of a failing first load relies
    // on.
    static ZAN_ARCHITECTURE* current() { return ZAN_ARCHITECTURE::get_architecture(s_family); }
    // Returns the first key of the page map, so it needs an architecture with at least one page.
    // That it is the sole page has to be checked by the size of the map.
    static std::string only_page() { return current()->get_pages().begin()->first; }

    ARCHITECTURE_FOLDER m_folder;
};

TEST_F(ArchitectureLoad, ReadsEverySectionThenRunsTheCallback)
{
    write(small_architecture("Main"));
    // Both maps are declared outside the callback, because it fills them during load and they are
    // checked after load has returned.
    XML_PARSER_ZAN::GUI_GROUP_MAP groups;
    XML_PARSER_ZAN::RANGE_GROUP_MAP range_groups;
    ZAN_ARCHITECTURE::load(s_family, [&](XML_PARSER_ZAN& parser) {
        // The architecture is complete and the document still loaded.
        EXPECT_EQ(current()->get_pages().size(), 1u);
        parser.parse_gui_groups("Main", groups, range_groups);
    });

    ZAN_ARCHITECTURE* architecture = current();
    EXPECT_EQ(architecture->get_pe_type_descriptions().size(), 1u);
    EXPECT_TRUE(
        architecture->get_configuration_mapping_rules("logic")->has_output_field_mapping(FIELD_TYPE_ID("c", "out")));
    // The field's value "a" carries DEFAULT="1" in the file, and the reset default has to be that
    // one.
    EXPECT_EQ(architecture->get_field_type_description(FIELD_TYPE_ID("c", "in"))
                  ->get_reset_default_value()
                  ->value_to_string(),
              "a");
    std::unordered_set<std::string> configurations;
    architecture->get_configurations_of_field(FIELD_TYPE_ID("c", "in"), configurations);
    EXPECT_EQ(configurations, (std::unordered_set<std::string>{"logic", "other"}));
    EXPECT_EQ(groups.count("g"), 1u);
    EXPECT_EQ(range_groups.at("r_in"), "g");

    // No callback is fine.
    ZAN_ARCHITECTURE::load(s_family, nullptr);
}

TEST_F(ArchitectureLoad, InvalidFamilyComesBeforeAnyFile)
{
    // No file has been written: the family is refused before one is looked for.
    expect_failure([] { ZAN_ARCHITECTURE::load(ZAN_FAMILY::INVALID, nullptr); }, "Invalid family: 5");
    // A number outside the valid families is refused like INVALID itself. The message prints the
    // numeric value, 4 here and 5 for INVALID.
    expect_failure([] { ZAN_ARCHITECTURE::load(static_cast<ZAN_FAMILY>(4), nullptr); }, "Invalid family: 4");

    XML_PARSER_ZAN parser;
    // Calling create directly goes round load's own check, so the refusal comes from the
    // constructor and carries the text of its condition instead of the number.
    expect_failure([&] { ZAN_ARCHITECTURE::create(ZAN_FAMILY::INVALID, parser); }, "m_family != ZAN_FAMILY::INVALID");
}

TEST_F(ArchitectureLoad, SecondLoadReplacesTheFirst)
{
    write(small_architecture("First"));
    ZAN_ARCHITECTURE::load(s_family, nullptr);
    EXPECT_EQ(only_page(), "First");

    write(small_architecture("Second"));
    ZAN_ARCHITECTURE::load(s_family, nullptr);
    // One page, not two: the second load puts a new architecture in place of the first and doesn't
    // add to it.
    EXPECT_EQ(current()->get_pages().size(), 1u);
    EXPECT_EQ(only_page(), "Second");
}

TEST_F(ArchitectureLoad, FailingLoadKeepsThePreviousArchitecture)
{
    write(small_architecture("Kept"));
    ZAN_ARCHITECTURE::load(s_family, nullptr);
    // The address is kept so that the checks below can tell the same object from an equal one
    // built anew.
    ZAN_ARCHITECTURE* const kept = current();

    // A file that does not parse.
    m_folder.write(s_family, "<ARCHITECTURE>");
    // Only the fact of a failure is checked, not its wording.
    EXPECT_NE(failure_message([] { ZAN_ARCHITECTURE::load(s_family, nullptr); }), "");
    EXPECT_EQ(current(), kept);

    // A section that fails after others were read: the half-read
    // architecture goes, the previous one comes back unchanged.
    ARCHITECTURE_TEXT broken = small_architecture("Broken");
    // Two pages with one name make the second addition fail, by which time the first page is
    // already in the new architecture. The name "Broken" would show up in only_page if that object
    // had stayed.
    broken.gui = "<GUI><PAGE NAME=\"Broken\"/><PAGE NAME=\"Broken\"/></GUI>";
    write(broken);
    expect_failure([] { ZAN_ARCHITECTURE::load(s_family, nullptr); }, "Page name \"Broken\" already exists");
    EXPECT_EQ(current(), kept);
    EXPECT_EQ(only_page(), "Kept");
    EXPECT_NE(current()->get_field_type_description(FIELD_TYPE_ID("c", "in")), nullptr);
}

TEST_F(ArchitectureLoad, FailingFirstLoadLeavesNoArchitecture)
{
    ARCHITECTURE_TEXT broken = small_architecture("Main");
    // The section leaves out the values of field c:in and the whole of field c:out. The test asks
    // for some failure, without fixing the message, and then for an empty entry.
    broken.fields = "<FIELDS><CATEGORY NAME=\"c\"><F NAME=\"in\" DATA_TYPE=\"string\" PURPOSE=\"input\"/></CATEGORY>"
                    "</FIELDS>";
    write(broken);
    EXPECT_NE(failure_message([] { ZAN_ARCHITECTURE::load(s_family, nullptr); }), "");
    expect_failure([] { current(); }, "s_architectures[family] != nullptr");
}

TEST_F(ArchitectureLoad, CallbackFailureLeavesTheNewArchitecture)
{
    write(small_architecture("New"));
    expect_failure(
        [] {
            // The callback first reads groups from the new page, which shows that it works on the
            // new document, and then throws. The exception reaches the caller of load unchanged,
            // but by then the architecture is installed and stays.
            ZAN_ARCHITECTURE::load(s_family, [](XML_PARSER_ZAN& parser) {
                XML_PARSER_ZAN::GUI_GROUP_MAP groups;
                XML_PARSER_ZAN::RANGE_GROUP_MAP range_groups;
                parser.parse_gui_groups("New", groups, range_groups);
                throw ZAN_EXCEPTION("worksheet failed", __FILE__, __LINE__);
            });
        },
        "worksheet failed");
    EXPECT_EQ(only_page(), "New");
}

TEST_F(ArchitectureLoad, OverrideRecordsOfTheSettingsApply)
{
    ARCHITECTURE_TEXT text = small_architecture("Main");
    text.gui = "<GUI><PAGE NAME=\"Main\"/><PAGE NAME=\"Extra\"/></GUI>";
    write(text);

    // The settings get their record back out whatever happens.
    struct KEEP_SETTINGS
    {
        // Copies the settings before the test changes them. The destructor writes the copy back,
        // also when load throws, so the extra record can't affect later tests in the same process.
        const INI_SETTINGS saved = INI_SETTINGS::get();
        ~KEEP_SETTINGS() { INI_SETTINGS::get() = saved; }
    } keep_settings;
    // The record removes the page Extra below GUI. The file has two pages, so finding one page
    // called Main shows that the record took effect before the pages were read.
    INI_SETTINGS::get().add_setting(INI_SETTINGS::s_override_xml_data, "ARCHITECTURE$$DELETE$$ARCHITECTURE|GUI|Extra");

    ZAN_ARCHITECTURE::load(s_family, nullptr);
    EXPECT_EQ(only_page(), "Main");
    EXPECT_EQ(current()->get_pages().size(), 1u);
}

} // namespace
