/*
 * Checks how data files and XML streams become a document tree and how the tree is read back.
 * Loads go through load, which finds the file by family, load_file, which takes a path, or
 * load_stream, which takes text from memory. A successful load leaves a root that the helpers turn
 * into compact texts for comparison; in the tests of failed loads that look at the root, it is
 * null. The file tests share a fixture that redirects the current directory and an environment
 * variable to temporary folders. Expected limits are computed from the constants of
 * TAGGED_DOM_PARSER, so the large documents follow those values when they change.
 */
#include "xml_parser.h"

#include "current_dir.h"
#include "dom_outline.h"
#include "gzip.h"
#include "ksb_mtl/mtl_zifstream.h"
#include "scoped_env.h"
#include "tagged_dom_parser.h"
#include "temp_dir.h"
#include "xml_parser_mddb.h"
#include "xml_parser_zan.h"
#include "zan_failure.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string s_device_text = "<ROOT>\n"
                                  "  <RAILS>\n"
                                  "    <RAIL VALUE=\"VCC\" DATA_TYPE=\"string\"/>\n"
                                  "  </RAILS>\n"
                                  "</ROOT>\n";
const std::string s_device_outline = "ROOT(RAILS(RAIL=VCC))";

// A working folder and a common data folder, both empty, for one test.
class XmlLoading : public ::testing::Test
{
protected:
    // Members are built in the order of their declaration, so both folders exist before their
    // paths are used here. Destruction runs the other way round: the current directory and the
    // environment variable are dealt with while the folders are still there.
    XmlLoading() : m_working_dir(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_common.path().string()) {}

    // Only the folder is made canonical, because the file itself may not exist, as in the test of
    // a missing file. Resolving links in the folder's path makes the expected text match the name
    // the parser reports.
    std::string working_file(const std::string& name) const { return (fs::canonical(m_work.path()) / name).string(); }
    std::string common_file(const std::string& name) const
    {
        // The "wtr" part is appended after canonical() for the same reason: a test may ask for the
        // name before anything has been written below the common folder.
        return (fs::canonical(m_common.path()) / "wtr" / name).string();
    }

    TEMP_DIR m_work;
    TEMP_DIR m_common;
    CURRENT_DIR m_working_dir;
    SCOPED_ENV m_common_dir;
};

const xercesc::DOMElement* first_child(const xercesc::DOMElement* element)
{
    return element->getFirstElementChild();
}

// The common copy is loaded first, while it is the only one, which shows that the fallback works.
// Then both copies exist and the working one must be chosen.
TEST_F(XmlLoading, WorkingFolderCopyWinsOverTheCommonDataFolder)
{
    m_common.write("wtr/devices.wtrdb", "<ROOT VALUE=\"common\" DATA_TYPE=\"string\"/>");
    {
        XML_PARSER_MDDB parser;
        parser.load(ZAN_FAMILY::KAZRIN);
        EXPECT_EQ(parser.get_file_name(), common_file("devices.wtrdb"));
        EXPECT_EQ(dom_outline(parser, parser.get_root()), "ROOT=common");
    }
    m_work.write("devices.wtrdb", "<ROOT VALUE=\"working\" DATA_TYPE=\"string\"/>");
    XML_PARSER_MDDB parser;
    parser.load(ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(parser.get_file_name(), working_file("devices.wtrdb"));
    EXPECT_EQ(dom_outline(parser, parser.get_root()), "ROOT=working");
}

// With no copy in either folder the message names the path in the working folder, not the one in
// the common folder.
TEST_F(XmlLoading, MissingFileIsReportedWithItsAbsolutePath)
{
    XML_PARSER_MDDB parser;
    expect_failure([&] { parser.load(ZAN_FAMILY::KAZRIN); }, "Unable to locate file: " + working_file("devices.wtrdb"));
    EXPECT_EQ(parser.get_root(), nullptr);
}

TEST_F(XmlLoading, GzipCopyLoadsLikeThePlainFile)
{
    m_work.write("devices.wtrdb", gzip(s_device_text));
    XML_PARSER_MDDB parser;
    parser.load(ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(dom_outline(parser, parser.get_root()), s_device_outline);
    const xercesc::DOMElement* rail = first_child(first_child(parser.get_root()));
    EXPECT_EQ(parser.get_location_text(rail), " in " + working_file("devices.wtrdb") + ":3");
}

TEST_F(XmlLoading, GzipCutShortPastItsFirstChunkIsReportedAsUnreadable)
{
    std::string text = "<ROOT>\n";
    // Writing the current length into each VALUE makes every line different. The loop stops once
    // the text fills at least three chunks, so the reader needs several chunks to get through it.
    while (text.size() < 3 * MTL_ZIFSTREAM::s_chunk_size)
        text += "<RAIL VALUE=\"VCC" + std::to_string(text.size()) + "\" DATA_TYPE=\"string\"/>\n";
    text += "</ROOT>\n";
    std::string packed = gzip(text);
    // Keeping three quarters of the packed bytes drops the end of the compressed data together
    // with the gzip trailer. The beginning still unpacks, so the error comes up only after some
    // XML has been read, and the elements parsed by then must not remain as a document.
    packed.resize(packed.size() * 3 / 4);
    m_work.write("devices.wtrdb", packed);
    XML_PARSER_MDDB parser;
    expect_failure([&] { parser.load(ZAN_FAMILY::KAZRIN); }, "Unable to read file: " + working_file("devices.wtrdb"));
    EXPECT_EQ(parser.get_root(), nullptr);
}

TEST_F(XmlLoading, ArchitectureFileIsReadFromTheCommonDataFolderOnly)
{
    // This copy lies in the working folder, where a device file would be found. The architecture
    // load must pass over it and name the common path as missing.
    m_work.write("arch_kazrin.wtrdb", "<ARCHITECTURE/>");
    XML_PARSER_ZAN parser;
    expect_failure([&] { parser.load(ZAN_FAMILY::KAZRIN); },
                   "Unable to locate file: " + common_file("arch_kazrin.wtrdb"));

    // The parser that has just failed is used again, so a failed load must not stop a later one
    // from succeeding.
    m_common.write("wtr/arch_kazrin.wtrdb", "<ARCHITECTURE/>");
    parser.load(ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(parser.get_file_name(), common_file("arch_kazrin.wtrdb"));

    // The family is rejected by its number, and the message shows the enumerator's numeric value.
    expect_failure([&] { parser.load(ZAN_FAMILY::INVALID); }, "Invalid family: 5");
}

// A key is a pair of a pointer and a length. An unsupported family gives a null pointer with
// length 0, so a caller can test either half.
TEST(XmlParser, FamilyKeysOnlyForTheSupportedFamilies)
{
    const auto wavenholt = XML_PARSER_ZAN::get_family_key(ZAN_FAMILY::WAVENHOLT);
    const auto kazrin = XML_PARSER_ZAN::get_family_key(ZAN_FAMILY::KAZRIN);
    EXPECT_NE(wavenholt.first, nullptr);
    EXPECT_EQ(wavenholt.second, 32);
    // The bytes are copied by range, so the two keys are compared by content over all 32 bytes.
    // Comparing the pointers would say nothing about two separate arrays, and a zero byte would
    // end a comparison as C strings.
    EXPECT_EQ(std::string(wavenholt.first, wavenholt.first + 32), std::string(kazrin.first, kazrin.first + 32));
    for (const ZAN_FAMILY family : {ZAN_FAMILY::ONDREL10GX, ZAN_FAMILY::JAXMOOR, ZAN_FAMILY::INVALID})
    {
        const auto none = XML_PARSER_ZAN::get_family_key(family);
        EXPECT_EQ(none.first, nullptr);
        EXPECT_EQ(none.second, 0);
    }
}

TEST(XmlParser, LibraryComplaintsFailTheLoad)
{
    // A document read from a stream has no file name, so the message calls it DEVICE.
    const std::string s_doctype_refused = "The XML document DEVICE has a document type declaration (<!DOCTYPE>), "
                                          "which data files and override data must not have";
    struct CASE
    {
        const char* label;
        std::string text;
        // An empty message means that the wording is left open: the load must fail with some text,
        // but the exact text is not compared.
        std::string message;
    };
    // In the entity expansion case each level repeats the one before ten times: a is 10
    // characters, b 100, c 1000, d 10,000 and e 100,000. The refusal has to come before any of
    // this is built.
    const CASE cases[] = {
        {"unclosed element", "<ROOT>", ""},
        {"empty stream", "", ""},
        // A document type declaration is refused before anything it declares
        // is read: no notation, no external entity, no entity expansion.
        {"notation", "<!DOCTYPE ROOT [<!NOTATION n SYSTEM \"a\"><!NOTATION n SYSTEM \"b\">]><ROOT/>",
         s_doctype_refused},
        {"external entity", "<!DOCTYPE ROOT [<!ENTITY secret SYSTEM \"secret.txt\">]><ROOT>&secret;</ROOT>",
         s_doctype_refused},
        {"entity expansion",
         "<!DOCTYPE ROOT [<!ENTITY a \"xxxxxxxxxx\">"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
         "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
         "<ROOT>&e;</ROOT>",
         s_doctype_refused},
        {"external DTD", "<!DOCTYPE ROOT SYSTEM \"/nonexistent/device.dtd\"><ROOT><RAILS/></ROOT>", s_doctype_refused},
        // A big internal entity used many times in one attribute.
        {"entity in an attribute",
         "<!DOCTYPE ROOT [<!ENTITY big \"" + std::string(50000, 'x') + "\">]><ROOT A=\"" +
             [] {
                 // Expanded, 9000 references to a 50,000-character entity would make one attribute
                 // value of 450 million characters.
                 std::string refs;
                 for (int i = 0; i < 9000; ++i)
                     refs += "&big;";
                 return refs;
             }() +
             "\"/>",
         s_doctype_refused},
    };
    // The external entity names secret.txt by a relative path. With the file present and its
    // folder as current directory, the name leads to a real file, so the refusal cannot be
    // mistaken for a failure to find it.
    const TEMP_DIR folder;
    folder.write("secret.txt", "SECRET");
    const CURRENT_DIR inside(folder.path());
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        XML_PARSER_MDDB parser;
        std::istringstream stream(c.text);
        const std::string message = failure_message([&] { parser.load_stream(stream); });
        EXPECT_FALSE(message.empty());
        if (!c.message.empty())
        {
            EXPECT_EQ(message, c.message);
        }
        EXPECT_EQ(parser.get_root(), nullptr);
    }
}

TEST(XmlParser, StreamInAFailedStateGivesNoDocument)
{
    XML_PARSER_MDDB parser;
    std::istringstream stream("<ROOT/>");
    // The buffer still holds a well-formed document, but a stream with failbit set delivers
    // nothing. The load must report that instead of returning an empty result.
    stream.setstate(std::ios::failbit);
    EXPECT_FALSE(failure_message([&] { parser.load_stream(stream); }).empty());
    EXPECT_EQ(parser.get_root(), nullptr);
}

TEST_F(XmlLoading, LocationTextsNameTheFileOfTheLastFileParse)
{
    XML_PARSER_MDDB parser;
    std::istringstream first(s_device_text);
    // No file has been parsed yet, so the name before the colon is empty and only the line number
    // is left.
    parser.load_stream(first);
    const xercesc::DOMElement* rails = first_child(parser.get_root());
    EXPECT_EQ(parser.get_location_text(rails), " in :2");
    EXPECT_EQ(parser.get_location_text(first_child(rails)), " in :3");

    m_work.write("devices.wtrdb", "<ROOT/>");
    parser.load(ZAN_FAMILY::KAZRIN);
    std::istringstream again(s_device_text);
    parser.load_stream(again);
    EXPECT_EQ(parser.get_location_text(first_child(parser.get_root())), " in " + working_file("devices.wtrdb") + ":2");
}

TEST(XmlParser, AttributeFunctions)
{
    XML_PARSER_MDDB parser;
    std::istringstream stream("<ROOT>\n<RAIL VALUE=\"VCC\">text</RAIL>\n</ROOT>");
    parser.load_stream(stream);
    const xercesc::DOMElement* rail = first_child(parser.get_root());

    // There are two ways to read an attribute: get_attribute_text treats a missing one as an error
    // and gives the location, while find_attribute returns false and lets the caller go on.
    EXPECT_EQ(parser.get_attribute_text(rail, "VALUE"), "VCC");
    expect_failure([&] { parser.get_attribute_text(rail, "DATA_TYPE"); },
                   "Attribute DATA_TYPE not found in node RAIL in :2");

    // The starting text shows that a failed find_attribute leaves its output alone, so a caller
    // may put a default there first.
    std::string value = "unchanged";
    EXPECT_FALSE(parser.find_attribute(rail, "DATA_TYPE", value));
    EXPECT_FALSE(parser.find_attribute(rail->getFirstChild(), "VALUE", value)); // a text node
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(parser.find_attribute(rail, "VALUE", value));
    EXPECT_EQ(value, "VCC");
    EXPECT_EQ(XML_PARSER::get_node_name(rail), "RAIL");
    EXPECT_EQ(xml_to_string(nullptr), "");
}

// The library's conversions, with a failed one as the empty text.
static std::basic_string<XMLCh> library_wide(const std::string& text)
{
    XMLCh* wide = xercesc::XMLString::transcode(text.c_str());
    std::basic_string<XMLCh> result(wide != nullptr ? wide : u"");
    // The array from transcode belongs to the caller and has to go back through the library's own
    // release. The text is copied into the result before that.
    xercesc::XMLString::release(&wide);
    return result;
}

static std::string library_narrow(const XMLCh* text)
{
    char* narrow = xercesc::XMLString::transcode(text);
    std::string result(narrow != nullptr ? narrow : "");
    xercesc::XMLString::release(&narrow);
    return result;
}

// The library's transcode works in the local code page, so the right bytes for the non-ASCII texts
// can depend on the environment. The expected values are therefore taken from the library in the
// same run and not written out.
TEST(XmlParser, TextConversionsAgreeWithTheLibrarysOwn)
{
    const XML_PARSER_MDDB parser; // initialises the XML library
    // Plain ASCII, empty, and texts that leave ASCII at their start, middle
    // and end, in both directions.
    const std::string texts[] = {"",
                                 "NAME",
                                 "a b\t<&>~",
                                 "\xC3\xA9t",
                                 "ab\xE2\x82\xAC"
                                 "cd",
                                 "xyz\xC3\xA9"};
    for (const std::string& text : texts)
    {
        EXPECT_EQ(string_to_xml(text), library_wide(text)) << text;
        const std::basic_string<XMLCh> wide = library_wide(text);
        EXPECT_EQ(xml_to_string(wide.c_str()), library_narrow(wide.c_str())) << text;
    }
    const XMLCh beyond_ascii[] = {u'a', 0x00E9, u'b', 0};
    EXPECT_EQ(xml_to_string(beyond_ascii), library_narrow(beyond_ascii));
}

// Every node below an element: tags with their children in brackets, texts
// in quotes, comments as "#", processing instructions as "?", and the value of attribute A after "=".
static std::string node_shapes(const xercesc::DOMNode* node)
{
    // Texts, comments and processing instructions are finished here. What gets past the switch
    // must be an element, because the DOM gives a null attribute map for other kinds of node and
    // the code below uses the map directly.
    switch (node->getNodeType())
    {
    case xercesc::DOMNode::TEXT_NODE:
    case xercesc::DOMNode::CDATA_SECTION_NODE:
        return "'" + xml_to_string(node->getNodeValue()) + "'";
    case xercesc::DOMNode::COMMENT_NODE:
        return "#";
    case xercesc::DOMNode::PROCESSING_INSTRUCTION_NODE:
        return "?";
    default:
        break;
    }
    std::string text = XML_PARSER::get_node_name(node);
    // The "=" depends on the attribute being present, not on its value, so an empty A shows as
    // "R=" and a missing one as "R".
    const xercesc::DOMNode* attribute = node->getAttributes()->getNamedItem(u"A");
    if (attribute != nullptr)
        text += "=" + xml_to_string(xml_attribute_value(attribute));
    if (node->getFirstChild() == nullptr)
        return text;
    text += "(";
    // The recursion follows the nesting of the document, and siblings are separated by one space.
    // For example, a text "a ", an element B and a text " c" below R give R('a ' B ' c').
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        text += (child == node->getFirstChild() ? "" : " ") + node_shapes(child);
    return text + ")";
}

TEST(XmlParser, WhitespaceThatLaysOutElementsMakesNoTextNode)
{
    // Each pair holds a document and its expected shape. Whitespace disappears where it only
    // separates elements, but stays when it is the whole content of an element. A "\r\n" arrives
    // as "\n" because XML normalises line ends.
    const std::pair<const char*, const char*> cases[] = {
        {"<R>\n  <A/>\n  <B>\n    <C/>\n  </B>\n</R>\n", "R(A B(C))"},
        // Whitespace that is all of an element's text, or part of a text.
        {"<R>\n  <A> </A>\n  <B>\r\n</B>\n</R>", "R(A(' ') B('\n'))"},
        {"<R><A>  x </A></R>", "R(A('  x '))"},
        {"<R><A> &amp; &lt;</A></R>", "R(A(' & <'))"},
        {"<R><A> <![CDATA[x]]> </A></R>", "R(A(' ' 'x' ' '))"},
        // Mixed content keeps its words; the whitespace beside a comment or a
        // processing instruction stays as the library reads it.
        {"<R>a <B/> c</R>", "R('a ' B ' c')"},
        {"<R> <!--c--> <A/></R>", "R(' ' # ' ' A)"},
        {"<R>\n<?p d?>\n<A/></R>", "R('\n' ? '\n' A)"},
        // Attribute values are read whole.
        {"<R A=\"\"><B A=\" x &amp; y \"/></R>", "R=(B= x & y )"},
    };
    for (const auto& [text, shapes] : cases)
    {
        SCOPED_TRACE(text);
        XML_PARSER_MDDB parser;
        std::istringstream stream(text);
        parser.load_stream(stream);
        EXPECT_EQ(node_shapes(parser.get_root()), shapes);
        // The second half compares child_elements with a walk along the library's own element
        // links. Both must give the same elements in the same order, also where texts, comments or
        // processing instructions stand between them.
        std::vector<std::string> children;
        for (const xercesc::DOMElement* child : XML_PARSER::child_elements(parser.get_root()))
            children.push_back(XML_PARSER::get_node_name(child));
        std::vector<std::string> expected;
        for (const xercesc::DOMElement* child = parser.get_root()->getFirstElementChild(); child != nullptr;
             child = child->getNextElementSibling())
            expected.push_back(XML_PARSER::get_node_name(child));
        EXPECT_EQ(children, expected);
    }
}

// A leading space is accepted but a trailing one is not: the whole rest of the text has to be the
// number. "-1" is refused and does not wrap round to a large unsigned value.
TEST(XmlParser, TextToUnsigned)
{
    EXPECT_EQ(xml_text_to_unsigned("42"), 42u);
    EXPECT_EQ(xml_text_to_unsigned(" 42"), 42u);
    for (const std::string text : {"42 ", "", "4x", "-1"})
        expect_failure([&] { xml_text_to_unsigned(text); }, "Error converting value \"" + text + "\" to unsigned int");
}

TEST(XmlParser, LineNumbersOfALargeDocument)
{
    // One element per line after the root's line.
    const int elements = 100000;
    std::string text = "<ROOT>\n";
    for (int i = 0; i < elements; ++i)
        text += "<E VALUE=\"" + std::to_string(i) + "\"/>\n";
    text += "</ROOT>\n";
    XML_PARSER_MDDB parser;
    std::istringstream stream(text);
    parser.load_stream(stream);
    const xercesc::DOMElement* last = parser.get_root()->getLastElementChild();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(parser.get_location_text(last), " in :" + std::to_string(elements + 1));
    EXPECT_EQ(parser.get_location_text(last->getPreviousElementSibling()), " in :" + std::to_string(elements));
    EXPECT_EQ(parser.get_location_text(parser.get_root()), " in :1");
}

TEST(XmlParser, ElementsOfEmptyAndFullFormsCountTheirDepthAlike)
{
    // Many empty siblings do not add up to depth; nesting does.
    std::string siblings = "<ROOT>";
    // 2000 siblings are twice the depth limit of 1000. If either the empty or the full form failed
    // to give its level back, the 1000 elements of that form would reach the limit.
    for (int i = 0; i < 2000; ++i)
        siblings += i % 2 == 0 ? "<E/>" : "<E></E>";
    siblings += "</ROOT>";
    XML_PARSER_MDDB parser;
    std::istringstream wide(siblings);
    parser.load_stream(wide);
    EXPECT_EQ(parser.get_root()->getChildElementCount(), 2000u);

    std::string deep;
    for (unsigned int i = 0; i < TAGGED_DOM_PARSER::s_max_depth; ++i)
        deep += "<E>";
    // LAST lies below s_max_depth open elements and so is the first one over the limit, at level
    // 1001. It has the empty form, which must be counted like an opened element.
    deep += "<LAST/>";
    for (unsigned int i = 0; i < TAGGED_DOM_PARSER::s_max_depth; ++i)
        deep += "</E>";
    std::istringstream too_deep(deep);
    expect_failure([&] { parser.load_stream(too_deep); },
                   "The XML document DEVICE nests elements deeper than 1000 levels");

    // The parser is ready for the next document.
    std::istringstream again(siblings);
    // The refused document stopped with many elements still open. Its depth must not carry over,
    // or these siblings would start near the limit.
    parser.load_stream(again);
    EXPECT_EQ(parser.get_root()->getChildElementCount(), 2000u);
}

TEST(XmlParser, NodesMayTakeAFewTimesTheTextBeyondTheFreeMemory)
{
    // The root, and `count` times the content.
    const auto document = [](uint64_t count, const std::string& content) {
        std::string text = "<ROOT>";
        // The 7 is the length of "</ROOT>", so the reserved size is exactly that of the finished
        // text.
        text.reserve(text.size() + count * content.size() + 7);
        for (uint64_t i = 0; i < count; ++i)
            text += content;
        return text + "</ROOT>";
    };
    // These are the numbers of nodes of each kind that fit into the free memory, rounded down. The
    // documents below are sized around them.
    const uint64_t free_elements = TAGGED_DOM_PARSER::s_free_node_memory / TAGGED_DOM_PARSER::s_element_memory;
    const uint64_t free_other_nodes = TAGGED_DOM_PARSER::s_free_node_memory / TAGGED_DOM_PARSER::s_other_node_memory;
    // Layout after an element enough for its text to pay for its memory.
    const std::string paying_layout(TAGGED_DOM_PARSER::s_element_memory / TAGGED_DOM_PARSER::s_text_memory_factor,
                                    '\n');
    // The children member is the expected number of child elements, and it is not looked at when
    // refused is set. Texts are not counted, so the case of references expects 0.
    const struct
    {
        const char* what;
        std::string text;
        uint64_t children;
        bool refused;
    } cases[] = {
        // With the root, the free memory exactly.
        {"short elements up to the free memory", document(free_elements - 1, "<E/>"), free_elements - 1, false},
        {"as many elements laid out over enough text", document(free_elements + 1000, "<E/>" + paying_layout),
         free_elements + 1000, false},
        {"attributes weigh on their element", document(free_elements * 3 / 4, "<E A=\"\"/>"), 0, true},
        {"comments are nodes too", document(free_other_nodes, "<!---->"), 0, true},
        // References that continue a text make no node of their own.
        {"one long text of references", document(free_other_nodes, "&amp;"), 0, false},
    };
    for (const auto& test : cases)
    {
        // A parser counts the nodes of every document it keeps.
        XML_PARSER_MDDB parser;
        std::istringstream stream(test.text);
        if (test.refused)
        {
            const std::string message = failure_message([&] { parser.load_stream(stream); });
            // Searching backwards from position 0 can only match at the start, so this tests the
            // beginning of the message. The figures after it differ from case to case.
            EXPECT_EQ(message.rfind("The XML document DEVICE has too many nodes for its size: ", 0), 0u)
                << test.what << ": " << message;
            continue;
        }
        EXPECT_NO_THROW(parser.load_stream(stream)) << test.what;
        EXPECT_EQ(parser.get_root()->getChildElementCount(), test.children) << test.what;
    }

    // One more short element is refused, naming the file and saying what was
    // read: the root counts "<ROOT/>", each child "<E/>".
    const TEMP_DIR dir;
    // With the root this makes free_elements + 1 elements, one more than the largest document of
    // short elements accepted above.
    const std::string path = dir.write("short_elements.wtrdb", gzip(document(free_elements, "<E/>")));
    XML_PARSER_MDDB parser;
    const std::string message = failure_message([&] { parser.load_file(path); });
    // The expected figures follow from the element count. If free_elements were 3, the message
    // would speak of 7 + 4 * 3 = 19 characters and 4 elements.
    EXPECT_EQ(message,
              "The XML document " + parser.get_file_name() + " has too many nodes for its size: the " +
                  std::to_string(7 + 4 * free_elements) + " characters of XML read so far make " +
                  std::to_string(free_elements + 1) + " elements, attributes and texts, which would take more than " +
                  std::to_string(TAGGED_DOM_PARSER::s_text_memory_factor) + " times as much memory as the text");
    // The expected message is built from get_file_name itself, so an empty or wrong name would
    // match on both sides. This line ties the name to the file.
    EXPECT_NE(parser.get_file_name().find("short_elements.wtrdb"), std::string::npos);
}

TEST(XmlParser, DeeplyNestedArchitectureFileIsRefusedNamingTheFile)
{
    // Nested SUBGROUPs, which the GUI group reader follows recursively.
    std::string text = "<ARCHITECTURE><PAGES><PAGE NAME=\"p\"><GUI_GROUPS><GUI_GROUP NAME=\"g\">";
    // The 5000 levels lie inside five outer elements, far beyond the limit of 1000, so the load
    // has to end before any reader sees the groups.
    for (int i = 0; i < 5000; ++i)
        text += "<SUBGROUP NAME=\"s\">";
    for (int i = 0; i < 5000; ++i)
        text += "</SUBGROUP>";
    text += "</GUI_GROUP></GUI_GROUPS></PAGE></PAGES></ARCHITECTURE>";
    const TEMP_DIR dir;
    const std::string path = dir.write("arch_deep.wtrdb", gzip(text));
    XML_PARSER_ZAN parser;
    const auto key = XML_PARSER_ZAN::get_family_key(ZAN_FAMILY::KAZRIN);
    // The limit must also hold on the path that takes a family key and its length, not only for
    // device files and streams.
    const std::string message = failure_message([&] { parser.load_file(path, key.first, key.second); });
    EXPECT_EQ(message, "The XML document " + parser.get_file_name() + " nests elements deeper than 1000 levels");
    EXPECT_NE(parser.get_file_name().find("arch_deep.wtrdb"), std::string::npos);
}

} // namespace
