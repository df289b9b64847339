#include "xml_parser.h"

#include "captured_debug_lines.h"
#include "dom_outline.h"
#include "field_value.h"
#include "ini_settings.h"
#include "moravel_device_data_node.h"
#include "repeated_text.h"
#include "tagged_dom_parser.h"
#include "temp_dir.h"
#include "xml_parser_mddb.h"
#include "zan_failure.h"

#include <xercesc/dom/DOMElement.hpp>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace
{
const std::string s_document = "<ROOT>\n"
                               "  <GROUP VALUE=\"G1\"><ITEM VALUE=\"A\"/><ITEM VALUE=\"B\"/></GROUP>\n"
                               "  <GROUP VALUE=\"G2\"><ITEM VALUE=\"C\"/></GROUP>\n"
                               "  <ABC/><X VALUE=\"ABC\"/><Y VALUE=\"ABC\"/>\n"
                               "</ROOT>\n";
const std::string s_unchanged = "ROOT(GROUP=G1(ITEM=A ITEM=B) GROUP=G2(ITEM=C) ABC X=ABC Y=ABC)";
const std::string s_invalid_format = "override_xml_data INI has an invalid format!";

// A loader whose override steps can be called one by one.
class OVERRIDE_TEST_PARSER : public XML_PARSER
{
public:
    using XML_PARSER::apply_overrides;

    void parse_text(const std::string& text, const std::string& document_name, const std::string& id_attribute)
    {
        std::istringstream stream(text);
        parse_stream(stream, document_name, id_attribute, nullptr, 0);
    }
};

// The outline of the document after the records of the values were applied
// to it as the device database.
std::string patched(const std::vector<std::string>& values)
{
    OVERRIDE_TEST_PARSER parser;
    parser.parse_override_records(values);
    parser.parse_text(s_document, "DEVICE", "VALUE");
    return dom_outline(parser, parser.get_root());
}
// The outline of a device-data tree as dom_outline has a document's: a node
// whose value is not its tag shows it after "=".
std::string tree_outline(const MORAVEL_DEVICE_DATA_NODE& node)
{
    std::string text = node.get_tag();
    const std::string value = node.get_value()->value_to_string();
    if (value != node.get_tag())
        text += "=" + value;
    if (node.get_children().empty())
        return text;
    text += "(";
    for (const auto& child : node.get_children())
        text += (child == node.get_children().front() ? "" : " ") + tree_outline(*child);
    return text + ")";
}

// The outline of the device-data tree of the document, read without a
// document with the records of the values applied, every VALUE typed as a
// text (as the tree needs).
std::string patched_tree(const std::vector<std::string>& values)
{
    const auto typed = [](const std::string& text) {
        return std::regex_replace(text, std::regex(R"x(VALUE="([^"]*)")x"), R"x(VALUE="$1" DATA_TYPE="string")x");
    };
    const TEMP_DIR dir;
    XML_PARSER_MDDB parser;
    std::vector<std::string> typed_values;
    for (const std::string& value : values)
        typed_values.push_back(typed(value));
    parser.parse_override_records(typed_values);
    return tree_outline(
        *parser.read_tree_by_value(dir.write("devices.wtrdb", typed(s_document)), "DEVICE", nullptr, 0));
}

// Elements D nested depth deep.
std::string nested_elements(int depth)
{
    return repeated_text("<D>", depth) + repeated_text("</D>", depth);
}
} // namespace

TEST(XmlOverrideRecords, OperationsAndPaths)
{
    struct CASE
    {
        std::vector<std::string> values;
        std::string outline;
    };
    const CASE cases[] = {
        {{}, s_unchanged},
        {{"DEVICE$$ADD$$ROOT|G1$$<ITEM VALUE=\"N\"><SUB/></ITEM>"},
         "ROOT(GROUP=G1(ITEM=A ITEM=B ITEM=N(SUB)) GROUP=G2(ITEM=C) ABC X=ABC Y=ABC)"},
        {{"DEVICE$$ADD$$ROOT$$<NEW/>"}, "ROOT(GROUP=G1(ITEM=A ITEM=B) GROUP=G2(ITEM=C) ABC X=ABC Y=ABC NEW)"},
        {{"DEVICE$$DELETE$$ROOT|G1|B"}, "ROOT(GROUP=G1(ITEM=A) GROUP=G2(ITEM=C) ABC X=ABC Y=ABC)"},
        // The new branch and the new node go to the end of the parent; the
        // new node keeps the old element children after its own.
        {{"DEVICE$$REPLACE_BRANCH$$ROOT|G1$$<GROUP VALUE=\"G9\"><ITEM VALUE=\"Z\"/></GROUP>"},
         "ROOT(GROUP=G2(ITEM=C) ABC X=ABC Y=ABC GROUP=G9(ITEM=Z))"},
        {{"DEVICE$$REPLACE_NODE$$ROOT|G1$$<SET VALUE=\"S\"><ITEM VALUE=\"Z\"/></SET>"},
         "ROOT(GROUP=G2(ITEM=C) ABC X=ABC Y=ABC SET=S(ITEM=Z ITEM=A ITEM=B))"},
        // Hops: an index counts the matching children; a bare hop matches a
        // tag or the identifying attribute, both counted together.
        {{"DEVICE$$DELETE$$ROOT|GROUP[1]|ITEM"}, "ROOT(GROUP=G1(ITEM=A ITEM=B) GROUP=G2 ABC X=ABC Y=ABC)"},
        {{"DEVICE$$DELETE$$ROOT|VALUE=ABC[1]"}, "ROOT(GROUP=G1(ITEM=A ITEM=B) GROUP=G2(ITEM=C) ABC X=ABC)"},
        {{"DEVICE$$DELETE$$ROOT|ABC[1]"}, "ROOT(GROUP=G1(ITEM=A ITEM=B) GROUP=G2(ITEM=C) ABC Y=ABC)"},
        {{"DEVICE$$DELETE$$ROOT|ABC"}, "ROOT(GROUP=G1(ITEM=A ITEM=B) GROUP=G2(ITEM=C) X=ABC Y=ABC)"},
        {{"DEVICE$$DELETE$$ROOT|VALUE=G1 B"}, "ROOT(GROUP=G2(ITEM=C) ABC X=ABC Y=ABC)"},
        {{"DEVICE$$DELETE$$ROOT|G2|"}, "ROOT(GROUP=G1(ITEM=A ITEM=B) ABC X=ABC Y=ABC)"},
        // Several records, in one value and in several.
        {{"DEVICE$$DELETE$$ROOT|G1&&DEVICE$$DELETE$$ROOT|ABC&&", "DEVICE$$DELETE$$ROOT|X"},
         "ROOT(GROUP=G2(ITEM=C) Y=ABC)"},
        // A failing record ends the application; the earlier ones stay.
        {{"DEVICE$$DELETE$$ROOT|G1&&DEVICE$$DELETE$$ROOT|NOPE&&DEVICE$$DELETE$$ROOT|G2"},
         "ROOT(GROUP=G2(ITEM=C) ABC X=ABC Y=ABC)"},
        {{"DEVICE$$MOVE$$ROOT|G1$$<A/>"}, s_unchanged},
        {{"DEVICE$$DELETE$$ROOT||G1"}, s_unchanged},
        {{"DEVICE$$DELETE$$OTHER|G1"}, s_unchanged},
        // Override data that does not parse leaves the target in place.
        {{"DEVICE$$REPLACE_BRANCH$$ROOT|G1$$<GROUP>"}, s_unchanged},
        {{"DEVICE$$REPLACE_NODE$$ROOT|G1$$<GROUP"}, s_unchanged},
        // The root element stays.
        {{"DEVICE$$DELETE$$ROOT"}, s_unchanged},
        {{"DEVICE$$REPLACE_NODE$$ROOT$$<R/>"}, s_unchanged},
        {{"DEVICE$$REPLACE_BRANCH$$ROOT$$<R/>"}, s_unchanged},
        // Records of other documents are not applied here.
        {{"DOVRIANT$$DELETE$$ROOT|G1&&ARCHITECTURE$$DELETE$$ROOT|G2&&ELSE$$DELETE$$ROOT|ABC"}, s_unchanged},
    };
    // The records apply alike to a document and to a tree read without one.
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.values.empty() ? std::string("no records") : c.values.front());
        EXPECT_EQ(patched(c.values), c.outline);
        EXPECT_EQ(patched_tree(c.values), c.outline);
    }
}

TEST(XmlOverrideRecords, ArchitectureRecordsNameElementsByName)
{
    OVERRIDE_TEST_PARSER parser;
    parser.parse_override_records({"ARCHITECTURE$$DELETE$$ARCH|f2&&DEVICE$$DELETE$$ARCH|f1"});
    parser.parse_text("<ARCH><FIELD NAME=\"f1\"/><FIELD NAME=\"f2\" VALUE=\"f1\"/></ARCH>", "ARCHITECTURE", "NAME");
    EXPECT_EQ(dom_outline(parser, parser.get_root(), "NAME"), "ARCH(FIELD=f1)");
}

TEST(XmlOverrideRecords, FailuresWhileApplying)
{
    struct CASE
    {
        std::string record;
        std::string message;
    };
    const CASE cases[] = {
        {"DEVICE$$DELETE$$ROOT|NOPE", "Path provided in INI is invalid!"},
        {"DEVICE$$MOVE$$ROOT|G1$$<A/>", "Invalid content of INI: override_xml_data"},
        {"DEVICE$$DELETE$$ROOT||G1", "Path hop '' is not valid."},
        // Every hop is read before the path is walked.
        {"DEVICE$$DELETE$$NOPE|%", "Path hop '%' is not valid."},
        {"DEVICE$$DELETE$$ROOT",
         "The root element ROOT of a document cannot be replaced or deleted by an INI override!"},
        // Override data is a plain element tree like the data files.
        {"DEVICE$$ADD$$ROOT$$<!DOCTYPE X [<!ENTITY e \"boom\">]><X>&e;</X>",
         "The XML document of override data has a document type declaration (<!DOCTYPE>), which data files and "
         "override data must not have"},
        {"DEVICE$$ADD$$ROOT$$" + nested_elements(1001), "The XML document of override data nests elements deeper "
                                                        "than 1000 levels"},
        // The limit holds where the fragment lands: below ROOT and GROUP, 999
        // levels reach 1,001.
        {"DEVICE$$ADD$$ROOT|G1$$" + nested_elements(999),
         "Override data added below GROUP nests elements deeper than 1000 levels"},
        // Fragments grafted below one another.
        {"DEVICE$$ADD$$ROOT$$" + nested_elements(600) + "&&DEVICE$$ADD$$ROOT" + repeated_text("|D", 600) + "$$" +
             nested_elements(600),
         "Override data added below D nests elements deeper than 1000 levels"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.record);
        OVERRIDE_TEST_PARSER parser;
        parser.parse_text(s_document, "DEVICE", "VALUE");
        parser.parse_override_records({c.record});
        expect_failure([&] { parser.apply_overrides("DEVICE", "VALUE"); }, c.message);
    }
}

// A refused record is logged once with its path and failure cut short; the
// records skipped after it are counted in one line, so that a settings file
// of many long records does not flood the log.
TEST(XmlOverrideRecords, ARefusalLogsOneRecordAndCountsTheSkippedOnes)
{
    const std::string long_path = "ROOT|" + repeated_text("NOPE|", 20000);
    std::string records;
    for (int record = 0; record < 100; ++record)
        records += (record == 0 ? "" : "&&") + std::string("DEVICE$$DELETE$$") + long_path + "%";
    OVERRIDE_TEST_PARSER parser;
    parser.parse_text(s_document, "DEVICE", "VALUE");
    parser.parse_override_records({records});
    const std::string log = captured_debug_lines(
        0, [&] { expect_failure([&] { parser.apply_overrides("DEVICE", "VALUE"); }, "Path hop '%' is not valid."); });
    EXPECT_LT(log.size(), 1000u) << log;
    EXPECT_NE(log.find("Override record 1 of DEVICE (DELETE at \"ROOT|NOPE|"), std::string::npos) << log;
    EXPECT_NE(log.find("... (100006 bytes)\") was not applied: Path hop '%' is not valid."), std::string::npos) << log;
    EXPECT_NE(log.find("Override records 2 to 100 of DEVICE were skipped after that failure"), std::string::npos)
        << log;
}

TEST(XmlOverrideRecords, FragmentsCountTheirNodesWithTheDocument)
{
    // Each fragment alone stays within the free memory, both do not.
    const uint64_t elements = TAGGED_DOM_PARSER::s_free_node_memory / TAGGED_DOM_PARSER::s_element_memory * 3 / 4;
    const std::string add = "DEVICE$$ADD$$ROOT$$<F>" + repeated_text("<E/>", static_cast<int>(elements)) + "</F>";
    OVERRIDE_TEST_PARSER one;
    one.parse_text(s_document, "DEVICE", "VALUE");
    one.parse_override_records({add});
    EXPECT_NO_THROW(one.apply_overrides("DEVICE", "VALUE"));

    OVERRIDE_TEST_PARSER two;
    two.parse_text(s_document, "DEVICE", "VALUE");
    two.parse_override_records({add + "&&" + add});
    const std::string message = failure_message([&] { two.apply_overrides("DEVICE", "VALUE"); });
    EXPECT_EQ(message.rfind("The XML document of override data has too many nodes for its size: ", 0), 0u) << message;
}

TEST(XmlOverrideRecords, RecordFormats)
{
    struct CASE
    {
        std::string value;
        bool valid;
    };
    const CASE cases[] = {
        {"DEVICE$$DELETE$$ROOT|ZAN_DATA", true},
        {"DEVICE$$DELETE$$ROOT|ZAN_DATA&&", true},
        {"DEVICE$$MOVE$$ROOT$$<A/>", true},
        {"", true},
        {"DEVICE$$DELETE$$ROOT|ZAN_DATA$$<A/>", false},
        {"DEVICE$$DELETE$$ROOT|ZAN_DATA$$$$extra", false},
        {"DEVICE$$DELETE", false},
        {"DEVICE$$ADD$$ROOT", false},
        {"DEVICE$$ADD$$ROOT$$<A/>$$extra", false},
        {"&&DEVICE$$DELETE$$ROOT|A", false},
        {"DEVICE$$DELETE$$ROOT|A&&&&DEVICE$$DELETE$$ROOT|B", false},
        // Override data cannot hold the separators: the record is cut there.
        {"DEVICE$$ADD$$ROOT$$<A B=\"&&\"/>", false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.value);
        XML_PARSER parser;
        if (c.valid)
            EXPECT_NO_THROW(parser.parse_override_records({c.value}));
        else
            expect_failure([&] { parser.parse_override_records({c.value}); }, s_invalid_format);
    }
}

TEST(XmlOverrideRecords, RecordsReadBeforeAFormatErrorAreKept)
{
    OVERRIDE_TEST_PARSER parser;
    expect_failure(
        [&] {
            parser.parse_override_records({"DEVICE$$DELETE$$ROOT|G1", "DEVICE$$DELETE$$ROOT|G2&&DEVICE$$ADD$$ROOT"});
        },
        s_invalid_format);
    parser.parse_text(s_document, "DEVICE", "VALUE");
    EXPECT_EQ(dom_outline(parser, parser.get_root()), "ROOT(ABC X=ABC Y=ABC)");
}

TEST(XmlOverrideRecords, RecordsComeFromTheSettings)
{
    INI_SETTINGS& settings = INI_SETTINGS::get();
    const INI_SETTINGS saved = settings;
    settings.add_setting(INI_SETTINGS::s_override_xml_data, "DEVICE$$DELETE$$ROOT|G1");

    OVERRIDE_TEST_PARSER parser;
    parser.set_overrides(settings);
    settings = saved;
    parser.parse_text(s_document, "DEVICE", "VALUE");
    EXPECT_EQ(dom_outline(parser, parser.get_root()), "ROOT(GROUP=G2(ITEM=C) ABC X=ABC Y=ABC)");
}

TEST(XmlOverrideRecords, InsertedElementsHaveNoLineMovedOnesKeepTheirs)
{
    OVERRIDE_TEST_PARSER parser;
    parser.parse_override_records({"DEVICE$$REPLACE_NODE$$ROOT|G1$$<SET VALUE=\"S\"/>"});
    parser.parse_text(s_document, "DEVICE", "VALUE");

    const xercesc::DOMElement* inserted = parser.get_root()->getLastElementChild();
    ASSERT_EQ(dom_outline(parser, inserted), "SET=S(ITEM=A ITEM=B)");
    EXPECT_EQ(parser.get_location_text(inserted), " in :0");
    EXPECT_EQ(parser.get_location_text(inserted->getFirstElementChild()), " in :2");
}

TEST(XmlOverrideRecords, ReleasedElementsLeaveNoLineBehind)
{
    // Released elements may be recycled by the document for elements that
    // records insert later; those must not show an old line.
    OVERRIDE_TEST_PARSER parser;
    parser.parse_override_records({"DEVICE$$DELETE$$ROOT|G1&&DEVICE$$DELETE$$ROOT|G2&&DEVICE$$ADD$$ROOT$$"
                                   "<NEW><ITEM/><ITEM/><ITEM/></NEW>&&DEVICE$$REPLACE_BRANCH$$ROOT|ABC$$<R><Q/></R>"});
    parser.parse_text(s_document, "DEVICE", "VALUE");
    ASSERT_EQ(dom_outline(parser, parser.get_root()), "ROOT(X=ABC Y=ABC NEW(ITEM ITEM ITEM) R(Q))");
    for (const xercesc::DOMElement* element = parser.get_root()->getFirstElementChild(); element != nullptr;
         element = element->getNextElementSibling())
    {
        const bool inserted = XML_PARSER::get_node_name(element) == "NEW" || XML_PARSER::get_node_name(element) == "R";
        EXPECT_EQ(parser.get_location_text(element) == " in :0", inserted);
        for (const xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
             child = child->getNextElementSibling())
            EXPECT_EQ(parser.get_location_text(child), " in :0");
    }
}
