/*
 * Builds small architecture documents in memory and checks how their path and filter elements are
 * read. Each test parses an XML text into a PATH_DOCUMENT, picks one child of the root by tag and
 * gives that element to a parse function of the same parser. The results are judged by what they
 * do: the elements a path yields, the fields it depends on and the values a filter lets through.
 * The last test reads broken elements and compares failure messages, so there the line breaks in
 * the XML text are part of the expected result.
 */
#include "xml_parser_zan.h"

#include "field_type_world.h"
#include "mdev_data_branch_path.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "mdev_data_filter.h"
#include "zan_configuration.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOMElement.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// An architecture document held for the readers; element() gives the first
// element of the root with that tag.
class PATH_DOCUMENT
{
public:
    // The text needs ARCHITECTURE as its root tag, the name that is handed to parse_stream here.
    explicit PATH_DOCUMENT(const std::string& text)
    {
        std::istringstream stream(text);
        m_parser.parse_stream(stream, "ARCHITECTURE", "NAME", nullptr, 0);
    }

    // Looks at direct children of the root and steps over the text nodes that the line breaks
    // make. A nested element, such as a FILTER inside LIST_PATH, is not found by its own tag.
    const xercesc::DOMElement* element(const std::string& tag) const
    {
        for (const xercesc::DOMElement* child = m_parser.get_root()->getFirstElementChild(); child != nullptr;
             child = child->getNextElementSibling())
        {
            if (XML_PARSER::get_node_name(child) == tag)
                return child;
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with a
        // null element.
        ADD_FAILURE() << "no element " << tag;
        return nullptr;
    }

    const XML_PARSER_ZAN& parser() const { return m_parser; }

private:
    // The elements handed out are nodes of this parser's tree, so the PATH_DOCUMENT has to stay
    // alive while they are in use.
    XML_PARSER_ZAN m_parser;
};

// The two keys differ in more than case: this one is built from page and group ("Main", "device"),
// the next from category and name ("main", "device"). A field dependency is the pair of both.
const FIELD_TYPE_ID s_main_group("Main", "device");
const FIELD_TYPE_ID s_device("main", "device");

// Lists the elements of a path without giving it any configuration. A branch that reads a field
// therefore shows the default value of that field, K2 in the first test.
std::vector<std::string> reset_elements(const MDEV_DATA_BRANCH_PATH& path)
{
    std::vector<std::string> elements;
    path.get_path_vector(nullptr, elements, true, 0, nullptr, nullptr);
    return elements;
}
} // namespace

TEST(XmlParserZanPaths, FamilyAndConfigurationPathsReadTheirGrammars)
{
    FIELD_TYPE_WORLD world;
    FIELD_TYPE_DESCRIPTION& device = world.add_field(s_device, FIELD_DATA_TYPE::STRING, "Device");
    // K2 becomes an allowed value and the default in one step. It differs from the K1 put into the
    // configuration below, so the expected lists show which source a path used.
    device.set_default_value(add_allowed(device, FIELD_DATA_TYPE::STRING, "K2"));

    const PATH_DOCUMENT document(
        "<ARCHITECTURE>\n"
        "<FAMILY_PATH>\n"
        " <DEV_DB_BRANCH NAME=\"ROOT\"/>\n"
        " <DEV_DB_BRANCH NAME=\"EMPTY\" VALUE=\"\"/>\n"
        " <DEV_DB_BRANCH NAME=\"FIXED\" VALUE=\"x\"/>\n"
        " <DEV_DB_BRANCH NAME=\"DEVICES\" PAGE_NAME=\"Main\" GUI_GROUP_NAME=\"device\" FIELD_CATEGORY=\"main\""
        " FIELD_NAME=\"device\"/>\n"
        " <DEV_DB_BRANCH NAME=\"UNREAD\" FIELD_CATEGORY=\"main\" FIELD_NAME=\"device\"/>\n"
        "</FAMILY_PATH>\n"
        "<CFG_PATH>\n"
        " <DEV_DB_BRANCH NAME=\"ROOT\"/>\n"
        " <DEV_DB_BRANCH NAME=\"FIXED\" VALUE=\"x\"/>\n"
        " <DEV_DB_BRANCH NAME=\"DEVICES\" FIELD_CATEGORY=\"main\" FIELD_NAME=\"device\"/>\n"
        "</CFG_PATH>\n"
        "</ARCHITECTURE>\n");

    // A family path names its field by page, group and field; an empty VALUE
    // and a field named without page add no value element.
    const auto family_path =
        document.parser().parse_dev_db_path(ZAN_FAMILY::KAZRIN, document.element("FAMILY_PATH"), false);
    EXPECT_FALSE(family_path->mdev_path_is_list());
    // EMPTY and UNREAD give their name alone, FIXED gives its name and then "x", and DEVICES gives
    // its name and then the default K2. Five branches thus make seven elements.
    EXPECT_EQ(reset_elements(*family_path),
              (std::vector<std::string>{"ROOT", "EMPTY", "FIXED", "x", "DEVICES", "K2", "UNREAD"}));
    GROUP_FIELD_KEY_SET fields;
    family_path->collect_field_dependencies(fields);
    // UNREAD names the same field but has no page, so DEVICES alone accounts for this one entry.
    EXPECT_EQ(fields, (GROUP_FIELD_KEY_SET{{s_main_group, s_device}}));

    // A configuration-based path names a field of the configuration.
    const auto cfg_path = document.parser().parse_cfg_based_dev_db_path(document.element("CFG_PATH"));
    ZAN_CONFIGURATION configuration;
    configuration.add_field(s_device, make_value(FIELD_DATA_TYPE::STRING, "K1"));
    std::vector<std::string> elements;
    cfg_path->get_path(configuration, elements);
    // ROOT has neither value nor field and here adds an empty string after its name, unlike in the
    // family path, where it adds the name alone. K1 shows that the value comes from the
    // configuration and not from the default K2.
    EXPECT_EQ(elements, (std::vector<std::string>{"ROOT", "", "FIXED", "x", "DEVICES", "K1"}));
}

TEST(XmlParserZanPaths, FilterReadsTypeValuesAndTheLastRelativePath)
{
    FIELD_TYPE_WORLD world;
    const PATH_DOCUMENT document("<ARCHITECTURE>\n"
                                 "<LIST_PATH>\n"
                                 " <DEV_DB_BRANCH NAME=\"RAILS\"/>\n"
                                 " <FILTER TYPE=\"EXCLUDE\" DATA_TYPE=\"double\">\n"
                                 "  <DEV_DB_PATH><DEV_DB_BRANCH NAME=\"FIRST\"/></DEV_DB_PATH>\n"
                                 "  <VALUE NAME=\"0.9\"/>\n"
                                 "  <DEV_DB_PATH><DEV_DB_BRANCH NAME=\"VOLTAGE\"/></DEV_DB_PATH>\n"
                                 " </FILTER>\n"
                                 "</LIST_PATH>\n"
                                 "</ARCHITECTURE>\n");
    const auto path = document.parser().parse_dev_db_path(ZAN_FAMILY::KAZRIN, document.element("LIST_PATH"), true);
    EXPECT_EQ(reset_elements(*path), std::vector<std::string>{"RAILS"});
    // The two ASSERT checks end the test before front() could be called on a missing or empty
    // list.
    ASSERT_NE(path->get_sub_branches(), nullptr);
    ASSERT_EQ(path->get_sub_branches()->size(), 1u);
    const MDEV_DATA_FILTER& filter = *path->get_sub_branches()->front();
    EXPECT_FALSE(filter.is_include());
    // The filter holds two DEV_DB_PATH elements, FIRST and VOLTAGE. The later one replaces the
    // earlier, even with a VALUE between them.
    EXPECT_EQ(reset_elements(filter.get_relative_path()), std::vector<std::string>{"VOLTAGE"});
    // With EXCLUDE a listed value gives false and any other gives true: 0.9 is listed and is
    // refused, 1.8 is not listed and passes.
    EXPECT_FALSE(filter.matches(*make_value(FIELD_DATA_TYPE::DOUBLE, "0.9")));
    EXPECT_TRUE(filter.matches(*make_value(FIELD_DATA_TYPE::DOUBLE, "1.8")));
}

TEST(XmlParserZanPaths, FailuresNameTheElementAndItsLine)
{
    const PATH_DOCUMENT document(
        "<ARCHITECTURE>\n"
        "<FILTER_NOT_ALLOWED><FILTER TYPE=\"INCLUDE\" DATA_TYPE=\"string\"/></FILTER_NOT_ALLOWED>\n"
        "<UNKNOWN_CHILD><DEV_DB_BRANCH NAME=\"A\"/><BRANCH NAME=\"B\"/></UNKNOWN_CHILD>\n"
        "<NO_GROUP><DEV_DB_BRANCH NAME=\"A\" PAGE_NAME=\"Main\" FIELD_CATEGORY=\"c\" FIELD_NAME=\"n\"/></NO_GROUP>\n"
        "<LOWER_CASE_TYPE><FILTER TYPE=\"include\" DATA_TYPE=\"string\"/></LOWER_CASE_TYPE>\n"
        "<NO_RELATIVE_PATH><FILTER TYPE=\"INCLUDE\" DATA_TYPE=\"string\"><VALUE NAME=\"a\"/></FILTER>"
        "</NO_RELATIVE_PATH>\n"
        "<FILTER_CHILD><FILTER TYPE=\"INCLUDE\" DATA_TYPE=\"string\"><NAME/></FILTER></FILTER_CHILD>\n"
        "<BAD_FILTER_VALUE><FILTER TYPE=\"INCLUDE\" DATA_TYPE=\"int\"><VALUE NAME=\"a\"/></FILTER></BAD_FILTER_VALUE>\n"
        "<NESTED_FILTER><FILTER TYPE=\"INCLUDE\" DATA_TYPE=\"int\">\n"
        "<DEV_DB_PATH><FILTER TYPE=\"INCLUDE\" DATA_TYPE=\"int\"/></DEV_DB_PATH></FILTER></NESTED_FILTER>\n"
        "<CFG_EMPTY_VALUE><DEV_DB_BRANCH NAME=\"A\" VALUE=\"x\"/><DEV_DB_BRANCH NAME=\"B\" VALUE=\"\"/>"
        "</CFG_EMPTY_VALUE>\n"
        "<CFG_CHILD><FILTER TYPE=\"INCLUDE\" DATA_TYPE=\"int\"/></CFG_CHILD>\n"
        "<CFG_FIELD><DEV_DB_BRANCH NAME=\"A\" FIELD_CATEGORY=\"c\"/></CFG_FIELD>\n"
        "</ARCHITECTURE>\n");
    const XML_PARSER_ZAN& parser = document.parser();
    // Returns a call to be made later, when the case runs. The tag and the flag are captured by
    // value because they are parameters of this lambda and are gone once it returns, while parser
    // and document live as long as the test.
    auto family_path = [&](const char* tag, bool allow_filters) {
        return [&parser, &document, tag, allow_filters] {
            parser.parse_dev_db_path(ZAN_FAMILY::KAZRIN, document.element(tag), allow_filters);
        };
    };
    auto cfg_path = [&](const char* tag) {
        return [&parser, &document, tag] { parser.parse_cfg_based_dev_db_path(document.element(tag)); };
    };

    struct CASE
    {
        std::function<void()> read;
        std::string message;
    };
    const std::vector<CASE> cases = {
        {family_path("FILTER_NOT_ALLOWED", false), "Unsupported node type FILTER found under DEV_DB_PATH node in :2"},
        {family_path("UNKNOWN_CHILD", true), "Unsupported node type BRANCH found under DEV_DB_PATH node in :3"},
        {family_path("NO_GROUP", true), "Attribute GUI_GROUP_NAME not found in node DEV_DB_BRANCH in :4"},
        {family_path("LOWER_CASE_TYPE", true), "Unsupported filter type include in :5"},
        {family_path("NO_RELATIVE_PATH", true), "Failed to get the relative path for the FILTER node in :6"},
        {family_path("FILTER_CHILD", true), "Unsupported node type NAME found under FILTER node in :7"},
        {family_path("BAD_FILTER_VALUE", true), "Error converting value \"a\" to INT"},
        {family_path("NESTED_FILTER", true), "Unsupported node type FILTER found under DEV_DB_PATH node in :10"},
        {cfg_path("CFG_EMPTY_VALUE"), "VALUE in DEV_DB_BRANCH node is an empty string, which is not allowed in :11"},
        {cfg_path("CFG_CHILD"), "Unsupported node type FILTER found under cfg based DEV_DB_PATH in :12"},
        {cfg_path("CFG_FIELD"), "Attribute FIELD_NAME not found in node DEV_DB_BRANCH in :13"},
        {[&] { parser.parse_dev_db_path(ZAN_FAMILY::INVALID, document.element("NO_GROUP"), true); },
         "family != ZAN_FAMILY::INVALID"},
        {[&] { parser.parse_filter(ZAN_FAMILY::INVALID, document.element("NO_GROUP")); },
         "family != ZAN_FAMILY::INVALID"},
    };
    for (const CASE& c : cases)
    {
        // Adds the expected message to the output of a failing case, since all the cases share the
        // same check.
        SCOPED_TRACE(c.message);
        expect_failure(c.read, c.message);
    }
}
