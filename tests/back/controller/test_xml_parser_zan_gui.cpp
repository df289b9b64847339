/*
 * Checks how XML_PARSER_ZAN turns the GLOBAL_RULES, CONFIGURATIONS and GUI sections of an
 * architecture file into objects. Each test hands section text to a read method of the fixture;
 * load() writes it into a file, has the parser load that file and renews the results, and then the
 * matching parse call runs. Rules, configurations and pages end up in m_architecture, while the
 * groups of one page go to m_groups and m_range_groups. Failure tests run the same read methods on
 * bad text and compare the message, plus the location if a marker is given.
 */
#include "xml_parser_zan.h"

#include "field_value.h"
#include "function_maps_auto.h"
#include "global_validation_rule.h"
#include "gui_group_description.h"
#include "zan_architecture.h"
#include "zan_configuration_description.h"

#include "architecture_file.h"
#include "reader_failure.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Reads the GLOBAL_RULES, CONFIGURATIONS and GUI sections of a file written
// by the test; every read starts from a new architecture and new group maps.
class GuiReader : public ::testing::Test
{
public:
    // The readers are public because tests form pointers such as &GuiReader::read_global_rules. A
    // TEST_F body belongs to a derived class, and C++ does not let it name a protected member of
    // the base in that form.
    void read_global_rules(const std::string& section)
    {
        // Capturing by reference is enough here, since load() calls the lambda before it returns.
        load([&](ARCHITECTURE_TEXT& text) { text.global_rules = section; });
        m_parser.parse_global_rules(*m_architecture);
    }
    void read_configurations(const std::string& section)
    {
        load([&](ARCHITECTURE_TEXT& text) { text.configurations = section; });
        m_parser.parse_configurations(*m_architecture);
    }
    void read_pages(const std::string& section)
    {
        load([&](ARCHITECTURE_TEXT& text) { text.gui = section; });
        m_parser.parse_pages(*m_architecture);
    }
    // The groups of page "P" of a GUI section holding that page's body.
    void read_groups(const std::string& page_body)
    {
        // The line breaks put the body on lines of its own, starting at the third line of the
        // section.
        load([&](ARCHITECTURE_TEXT& text) {
            text.gui = "<GUI>\n<PAGE NAME=\"P\">\n" + page_body + "\n</PAGE>\n</GUI>";
        });
        // Unlike the other parse calls, this one takes no architecture: the page name selects what
        // is read, and the two maps receive the result.
        m_parser.parse_gui_groups("P", m_groups, m_range_groups);
    }

protected:
    // The failure of a read, with the location of the marker when one is given.
    template <typename READ>
    void expect_read_failure(READ read,
                             const std::string& text,
                             const std::string& message,
                             const std::string& marker = "")
    {
        expect_read_failures(read, {{text, message, marker}});
    }
    template <typename READ>
    void expect_read_failures(READ read, const std::vector<READER_FAILURE>& cases)
    {
        // The lambda turns the member pointer into a plain call taking the input text. Every case
        // therefore passes through load() and cannot see groups or pages left by the case before
        // it.
        expect_reader_failures(
            m_folder, [this, read](const std::string& input) { (this->*read)(input); }, cases);
    }

    // at() makes a test fail on a missing group name by throwing, where operator[] would insert an
    // empty entry and could not be used in a const method.
    const GUI_GROUP_DESCRIPTION& group(const std::string& name) const { return *m_groups.at(name); }

    // Members are destroyed in reverse order, so the folder outlives the parser and the
    // architecture.
    ARCHITECTURE_FOLDER m_folder;
    XML_PARSER_ZAN m_parser;
    std::unique_ptr<ZAN_ARCHITECTURE> m_architecture;
    XML_PARSER_ZAN::GUI_GROUP_MAP m_groups;
    // Maps the RANGE_NAME of a field to the name of the group that holds the field.
    XML_PARSER_ZAN::RANGE_GROUP_MAP m_range_groups;

    // Shared first half of every read. The parse call is left to the caller, so a test can also
    // use load() directly when the ready-made wrappers do not fit.
    template <typename EDIT>
    void load(EDIT edit)
    {
        ARCHITECTURE_TEXT text;
        // The edit assigns the section under test; the others keep what a new ARCHITECTURE_TEXT
        // holds.
        edit(text);
        // The file has to be written before the parser loads it, and the same family must be given
        // to the folder, the parser and the architecture.
        m_folder.write(ZAN_FAMILY::KAZRIN, text.text());
        m_parser.load(ZAN_FAMILY::KAZRIN);
        // Replacing the architecture keeps names from an earlier read in the same test from
        // counting as duplicates. It also ends the life of references taken from the old one, so
        // finish with those before reading again.
        m_architecture = std::make_unique<ZAN_ARCHITECTURE>(ZAN_FAMILY::KAZRIN);
        // A group stays in the map even when its read fails. Without clearing, the next failure
        // case that uses the name "g" would report a repeated group name instead of its own error.
        m_groups.clear();
        m_range_groups.clear();
    }
};

// Lists one level of a subgroup in entry order: a field as its bare name, a nested subgroup as its
// display name in brackets. A subgroup holding field x and subgroup Inner gives "x", "[Inner]". It
// does not descend, so tests call it again for each level.
std::vector<std::string> names_of(const std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP>& subgroup)
{
    std::vector<std::string> names;
    for (const auto& entry : subgroup->get_entries())
    {
        // get_if gives null when the entry is not a field; std::get in the other branch then
        // throws unless the entry is a subgroup.
        if (const FIELD_TYPE_ID* field = std::get_if<FIELD_TYPE_ID>(&entry))
            names.push_back(field->name);
        else
            names.push_back(
                "[" + std::get<std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP>>(entry)->get_display_name() + "]");
    }
    return names;
}

// Both rules name the same function, which shows that rules form a list and are not keyed by
// function.
TEST_F(GuiReader, GlobalRulesKeepFileOrderAndTheirParameters)
{
    read_global_rules("<GLOBAL_RULES>\n"
                      "<RULE NAME=\"GLOBAL_VALIDATION_FUNCTIONS::compare\">\n"
                      "  <TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"p0\"/>\n"
                      "  <DEV_DB_PATH><DEV_DB_BRANCH NAME=\"A\" VALUE=\"a\"/></DEV_DB_PATH>\n"
                      "  <TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"3\" NAME=\"limit\"/>\n"
                      "  <TRANSLATION_PARAMETER DATA_TYPE=\"double\" VALUE=\"1.5\"/>\n"
                      "</RULE>\n"
                      "<!-- comments are skipped -->\n"
                      "<RULE NAME=\"GLOBAL_VALIDATION_FUNCTIONS::compare\"/>\n"
                      "</GLOBAL_RULES>");

    const auto& rules = m_architecture->get_global_rules();
    // ASSERT rather than EXPECT, because the lines below index into the list and must not run if
    // it is shorter.
    ASSERT_EQ(rules.size(), 2u);
    const GLOBAL_VALIDATION_RULE& first = *rules[0];
    EXPECT_EQ(first.get_function(), get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS::compare"));
    // Named and unnamed parameters are stored apart, and only the unnamed ones are numbered.
    // "limit" stands second in the file but goes to the named map, so 1.5 has index 1, not 2. The
    // DEV_DB_PATH between them takes no index either.
    ASSERT_EQ(first.get_translation_parameters().size(), 2u);
    EXPECT_EQ(first.get_translation_parameters()[0]->get_value_string(), "p0");
    EXPECT_EQ(first.get_translation_parameters()[1]->get_value_double(), 1.5);
    EXPECT_EQ(first.get_named_translation_parameters().at("limit")->get_value_int(), 3);
    EXPECT_EQ(first.get_mdev_data_paths().size(), 1u);
    EXPECT_TRUE(rules[1]->get_translation_parameters().empty());
}

TEST_F(GuiReader, GlobalRuleFailures)
{
    const auto read = &GuiReader::read_global_rules;
    expect_read_failure(read, "<OTHER/>", "global_rules_node");
    // An unknown element gives the same wording directly under GLOBAL_RULES as inside a RULE; the
    // marker tells the two places apart.
    expect_read_failure(read, "<GLOBAL_RULES>\n<CHECK/></GLOBAL_RULES>",
                        "Unsupported node type CHECK found under rule node", "<CHECK");
    expect_read_failure(read,
                        "<GLOBAL_RULES><RULE NAME=\"GLOBAL_VALIDATION_FUNCTIONS::compare\">\n"
                        "<PARAM/></RULE></GLOBAL_RULES>",
                        "Unsupported node type PARAM found under rule node", "<PARAM");
    expect_read_failure(read, "<GLOBAL_RULES><RULE NAME=\"TEST_CHECK::none\"/></GLOBAL_RULES>",
                        "Global validation rule function TEST_CHECK::none not found in function map.");
    // The expected message is the text of the condition that the second parameter named "n"
    // breaks.
    expect_read_failure(read,
                        "<GLOBAL_RULES><RULE NAME=\"GLOBAL_VALIDATION_FUNCTIONS::compare\">"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"1\" NAME=\"n\"/>"
                        "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"2\" NAME=\"n\"/></RULE></GLOBAL_RULES>",
                        "m_named_translation_parameters.find(param_name) == m_named_translation_parameters.end()");
    // The expected text is obtained by making the same conversion fail directly, so the test
    // follows the wording used by FIELD_VALUE.
    expect_read_failure(
        read,
        "<GLOBAL_RULES><RULE NAME=\"GLOBAL_VALIDATION_FUNCTIONS::compare\">"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"x\"/></RULE></GLOBAL_RULES>",
        failure_message([] { FIELD_VALUE::create_from_type_name("int")->set_value_from_string("x", true); }));
}

TEST_F(GuiReader, Configurations)
{
    // The element name of a configuration is not checked: CONFIG, OTHER and, further down, C each
    // create one, identified by NAME. Only the children are restricted.
    read_configurations(
        "<CONFIGURATIONS>\n"
        "<CONFIG NAME=\"logic\">\n"
        "  <FIELD CATEGORY=\"c\" NAME=\"a\"/><FIELD CATEGORY=\"c\" NAME=\"b\"/><FIELD CATEGORY=\"c\" NAME=\"a\"/>\n"
        "  <MASTER_GROUP NAME=\"group\" PAGE=\"page\"/>\n"
        "  <REQUIRED_CONFIGURATION NAME=\"main\"/><REQUIRED_CONFIGURATION NAME=\"main\"/>\n"
        "</CONFIG>\n"
        "<OTHER NAME=\"main\"/>\n"
        "</CONFIGURATIONS>");

    // This reference points into m_architecture, so all checks on it have to come before the
    // failure reads below, which replace that object.
    const ZAN_CONFIGURATION_DESCRIPTION& logic = *m_architecture->get_configuration_description("logic");
    // Field c:a is listed twice but counted once, giving 2 from three FIELD elements.
    EXPECT_EQ(logic.get_fields().size(), 2u);
    EXPECT_TRUE(logic.has_field(FIELD_TYPE_ID("c", "b")));
    EXPECT_EQ(logic.get_master_gui_group().page_name, "page");
    EXPECT_EQ(logic.get_master_gui_group().group_name, "group");
    // Required configurations, unlike fields, keep their repeats.
    EXPECT_EQ(logic.get_required_configurations(), (std::vector<std::string>{"main", "main"}));
    EXPECT_TRUE(m_architecture->get_configuration_description("main")->get_fields().empty());

    const auto read = &GuiReader::read_configurations;
    expect_read_failure(read, "<NONE/>", "configurations_node");
    expect_read_failure(read, "<CONFIGURATIONS><C NAME=\"x\">\n<GROUP/></C></CONFIGURATIONS>",
                        "Unsupported node type: GROUP found ", "<GROUP");
    // The first MASTER_GROUP fills both names, so the check that they are still empty fails on the
    // second one.
    expect_read_failure(read,
                        "<CONFIGURATIONS><C NAME=\"x\"><MASTER_GROUP NAME=\"g\" PAGE=\"p\"/>"
                        "<MASTER_GROUP NAME=\"g\" PAGE=\"p\"/></C></CONFIGURATIONS>",
                        "((m_master_gui_group.group_name == \"\") && (m_master_gui_group.page_name == \"\"))");
    expect_read_failure(read, "<CONFIGURATIONS><C NAME=\"x\"/><C NAME=\"x\"/></CONFIGURATIONS>",
                        "Configuration description with the name: x already exists!");
}

TEST_F(GuiReader, PagesAreReadWithoutTheirGroups)
{
    // The unsupported element inside a page is found only with its groups.
    read_pages("<GUI><PAGE NAME=\"Main\" USER_NAME=\"Main page\"><NOT_A_GROUP/></PAGE>"
               "<PAGE NAME=\"Logic\"/><PAGE NAME=\"Other\" USER_NAME=\"Main page\"/></GUI>");
    const auto& pages = m_architecture->get_pages();
    // Pages are told apart by NAME alone: "Main" and "Other" share a USER_NAME and both are kept.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages.at("Main")->get_value_string(), "Main");
    EXPECT_EQ(pages.at("Main")->get_user_string(), "Main page");
    // A missing USER_NAME reads as an empty string, not as a failure.
    EXPECT_EQ(pages.at("Logic")->get_user_string(), "");

    expect_read_failure(&GuiReader::read_pages, "<NO_GUI/>", "gui_node");
    expect_read_failure(&GuiReader::read_pages, "<GUI><PAGE NAME=\"Main\"/><PAGE NAME=\"Main\"/></GUI>",
                        "Page name \"Main\" already exists");
}

TEST_F(GuiReader, GroupsOfOnePage)
{
    // The text mixes the three kinds of group with differing attribute spellings: "TRUE", "1" and
    // "0" for flags, "ROW" and "supply" for the expand type, and numbers with a leading blank.
    read_groups(
        "<PLACEMENT/>\n"
        "<GROUP NAME=\"plain\">\n"
        "  <FIELD CATEGORY=\"c\" NAME=\"a\" RANGE_NAME=\"r_a\"/>\n"
        "  <FIELD CATEGORY=\"c\" NAME=\"b\" RANGE_NAME=\"r_shared\" BACKEND=\"TRUE\" BACKEND_EXPORT=\"false\""
        " AFFECTS_CONFIGURATION=\"0\" WIDTH=\" 9\" USER_NAME=\"B\"/>\n"
        "</GROUP>\n"
        "<GROUP NAME=\"rows\" EXPAND_TYPE=\"ROW\" DEFAULT_ROWS=\" 4\">\n"
        "  <SUBGROUP USER_NAME=\"Outer\"><USER_TIP>tip</USER_TIP>\n"
        "    <FIELD CATEGORY=\"c\" NAME=\"x\" RANGE_NAME=\"r_shared\"/>\n"
        "    <SUBGROUP USER_NAME=\"Inner\"><USER_TIP/><FIELD CATEGORY=\"c\" NAME=\"y\" RANGE_NAME=\"r_y\"/>"
        "</SUBGROUP>\n"
        "  </SUBGROUP>\n"
        "  <FIELD CATEGORY=\"c\" NAME=\"z\" RANGE_NAME=\"r_z\" BACKEND=\"1\" BACKEND_EXPORT=\"true\"/>\n"
        "</GROUP>\n"
        "<GROUP NAME=\"supplies\" EXPAND_TYPE=\"supply\">\n"
        "  <SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"0.9\" USER_NAME=\"0.9V\"/><V NAME=\"900mV\"/></SUPPLY>\n"
        "  <SUBGROUP USER_NAME=\"More\"><SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\" -12\"/></SUPPLY>"
        "<SUPPLY NAME=\"none\" USER_NAME=\"None\"/></SUBGROUP>\n"
        "</GROUP>");

    // PLACEMENT is accepted on a page but creates no group, hence 3.
    ASSERT_EQ(m_groups.size(), 3u);
    const GUI_GROUP_DESCRIPTION& plain = group("plain");
    EXPECT_TRUE(plain.is_not_expandable());
    // Field a sets only its RANGE_NAME, so the checks that follow pin the default of each other
    // property.
    const FIELD_PROPERTIES& a = plain.get_field_properties(FIELD_TYPE_ID("c", "a"), "test");
    EXPECT_EQ(a.range_name, "r_a");
    EXPECT_TRUE(a.affects_configuration);
    EXPECT_EQ(a.width, 1);
    EXPECT_FALSE(a.backend);
    EXPECT_FALSE(a.backend_export);
    EXPECT_EQ(a.user_name, "");
    const FIELD_PROPERTIES& b = plain.get_field_properties(FIELD_TYPE_ID("c", "b"), "test");
    // Field b overrides the defaults. "0" reads as false and "TRUE" as true, and the width " 9" is
    // accepted with its leading blank, though "9 " with a trailing one is refused in
    // GroupFailures.
    EXPECT_FALSE(b.affects_configuration);
    EXPECT_EQ(b.width, 9);
    EXPECT_TRUE(b.backend);
    EXPECT_FALSE(b.backend_export);
    EXPECT_EQ(b.user_name, "B");

    const GUI_GROUP_DESCRIPTION& rows = group("rows");
    EXPECT_TRUE(rows.is_row_expandable());
    EXPECT_EQ(rows.get_default_rows(), 4u);
    EXPECT_TRUE(rows.get_field_properties(FIELD_TYPE_ID("c", "z"), "test").backend_export);
    const auto root = rows.get_root_subgroup();
    // Only the direct entries of the root appear, in file order; x and y belong to deeper levels.
    EXPECT_EQ(names_of(root), (std::vector<std::string>{"[Outer]", "z"}));
    // The index and the variant type rely on the order checked just above; std::get would throw if
    // the entry were a field.
    const auto outer = std::get<std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP>>(root->get_entries()[0]);
    EXPECT_EQ(outer->get_user_tip(), "tip");
    EXPECT_EQ(names_of(outer), (std::vector<std::string>{"x", "[Inner]"}));
    const auto inner = std::get<std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP>>(outer->get_entries()[1]);
    EXPECT_EQ(inner->get_user_tip(), "");
    EXPECT_EQ(names_of(inner), std::vector<std::string>{"y"});

    // Supply rows read their NAME like atoi.
    const GUI_GROUP_DESCRIPTION& supplies = group("supplies");
    // Supplies are walked as one flat run of rows, one for each V, including those inside a
    // subgroup. The number stops at the first character that does not fit: "0.9" gives 0, "900mV"
    // gives 900 and " -12" gives -12. Supply "none" has no V and so adds no row.
    std::vector<std::string> rows_read;
    for (auto it = supplies.supplies_begin(); it != supplies.supplies_end(); ++it)
        rows_read.push_back(it->name + "," + std::to_string(it->value) + "," + it->display_name + "," +
                            it->voltage_text);
    EXPECT_EQ(rows_read, (std::vector<std::string>{"vcc,0,VCC,0.9V", "vcc,900,VCC,", "vccio,-12,VCCIO,"}));

    // A range used again by a later group belongs to the later group.
    EXPECT_EQ(m_range_groups, (XML_PARSER_ZAN::RANGE_GROUP_MAP{
                                  {"r_a", "plain"}, {"r_shared", "rows"}, {"r_y", "rows"}, {"r_z", "rows"}}));
}

TEST_F(GuiReader, OnlyTheNamedPageIsRead)
{
    // Page "Other" would fail twice if it were read, on BROKEN and on its group "g" clashing with
    // that of "P". Two pages are named "P" and the groups of both are collected, giving g and h.
    // load() is called directly because read_groups() wraps its text in a single page.
    load([](ARCHITECTURE_TEXT& text) {
        text.gui = "<GUI><PAGE NAME=\"Other\"><BROKEN/><GROUP NAME=\"g\"/></PAGE>"
                   "<PAGE NAME=\"P\"><GROUP NAME=\"g\"/></PAGE><PAGE NAME=\"P\"><GROUP NAME=\"h\"/></PAGE></GUI>";
    });
    m_parser.parse_gui_groups("P", m_groups, m_range_groups);
    EXPECT_EQ(m_groups.size(), 2u);
    EXPECT_EQ(m_groups.count("h"), 1u);
}

TEST_F(GuiReader, SubgroupTextsAreUtf8)
{
    // The tip is split into two literals because a hex escape takes in all hex digits that follow.
    // Joined, \xB0 and C would form one escape too large for a char. No split is needed after
    // \xA9, as r is not a hex digit.
    read_groups("<GROUP NAME=\"g\"><SUBGROUP USER_NAME=\"Temp\xC3\xA9rature\"><USER_TIP>\xC2\xB0"
                "C</USER_TIP><FIELD CATEGORY=\"c\" NAME=\"t\" RANGE_NAME=\"r\"/></SUBGROUP></GROUP>");
    const auto subgroup =
        std::get<std::shared_ptr<GUI_GROUP_DESCRIPTION::SUBGROUP>>(group("g").get_root_subgroup()->get_entries()[0]);
    EXPECT_EQ(subgroup->get_display_name(), "Temp\xC3\xA9rature");
    EXPECT_EQ(subgroup->get_user_tip(), "\xC2\xB0"
                                        "C");
}

TEST_F(GuiReader, GroupFailures)
{
    // The element is left open on purpose: each case adds its own attributes and the closing "/>".
    const std::string field = "<FIELD CATEGORY=\"c\" NAME=\"f\" RANGE_NAME=\"r\" ";
    const std::string width_message = "The column width of field f in category c must be between 1 and 9 (inclusive).";
    // Each case is a page body, a message and a marker, the last left empty where no location is
    // checked. SUPPLY is refused both in a plain group and in a row_related one. "Row" passes as
    // an expand type in mixed case, so the error there is the missing DEFAULT_ROWS. BACKEND_EXPORT
    // fails on a field that is not a backend field even when its value is "false". Widths 0 and 10
    // lie just outside the range 1 to 9.
    const std::vector<READER_FAILURE> cases = {
        {"<GROUP NAME=\"g\"/>\n<GROUP NAME=\"g\" EXPAND_TYPE=\"supply\"/>",
         "Group name 'g' appears multiple times in the GUI group description ", "EXPAND_TYPE"},
        {"<TABLE/>", "Unsupported node type: TABLE found ", "<TABLE"},
        {"<GROUP NAME=\"g\">\n<SUPPLY NAME=\"v\" USER_NAME=\"V\"/></GROUP>", "Unsupported node type: SUPPLY found",
         "<SUPPLY"},
        {"<GROUP NAME=\"g\" EXPAND_TYPE=\"row_related\" DEFAULT_ROWS=\"2\">\n<SUPPLY NAME=\"v\" USER_NAME=\"V\"/>"
         "</GROUP>",
         "Unsupported node type: SUPPLY found", "<SUPPLY"},
        {"<GROUP NAME=\"g\" EXPAND_TYPE=\"Row\"/>", "Attribute DEFAULT_ROWS not found in node GROUP", "<GROUP"},
        {"<GROUP NAME=\"g\" EXPAND_TYPE=\"row_global\" DEFAULT_ROWS=\"-1\"/>",
         "Error converting -1 to unsigned int. Default number of rows has to be an unsigned int.", "<GROUP"},
        {"<GROUP NAME=\"g\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"3 \"/>",
         "Error converting 3  to unsigned int. Default number of rows has to be an unsigned int.", "<GROUP"},
        {"<GROUP NAME=\"g\" EXPAND_TYPE=\"column\"/>", "Unsupported GUI group expand type: column!", ""},
        {"<GROUP NAME=\"g\">" + field + "WIDTH=\"0\"/></GROUP>", width_message, ""},
        {"<GROUP NAME=\"g\">" + field + "WIDTH=\"10\"/></GROUP>", width_message, ""},
        {"<GROUP NAME=\"g\">" + field + "WIDTH=\"9 \"/></GROUP>", "Error converting value \"9 \" to unsigned int", ""},
        {"<GROUP NAME=\"g\">" + field + "BACKEND_EXPORT=\"false\"/></GROUP>",
         "Field f is not a backend field but has BACKEND_EXPORT attribute.\nPlease either make it a backend field or "
         "remove the attribute.",
         ""},
        {"<GROUP NAME=\"g\">" + field + "BACKEND=\"yes\"/></GROUP>",
         failure_message([] { FIELD_VALUE::create_from_type_name("bool")->set_value_from_string("yes", true); }), ""},
        {"<GROUP NAME=\"g\">" + field + "/>" + field + "/></GROUP>", "Field type \"c:f\" already exists", ""},
        {"<GROUP NAME=\"g\"><FIELD CATEGORY=\"c\" NAME=\"f\"/></GROUP>", "Attribute RANGE_NAME not found in node FIELD",
         "<FIELD CATEGORY"},
        {"<GROUP NAME=\"g\"><SUBGROUP/></GROUP>", "Attribute USER_NAME not found in node SUBGROUP", "<SUBGROUP"},
        // Only a subgroup has a tip.
        {"<GROUP NAME=\"g\">\n<USER_TIP/></GROUP>", "Unsupported node type: USER_TIP found", "<USER_TIP"},
    };
    expect_read_failures(&GuiReader::read_groups, cases);
}

TEST_F(GuiReader, FailureInsideNestedSubgroupsClosesThem)
{
    // Reading opens g, then a, then b before WRONG stops it. The check below works after the
    // failure because load() clears the maps before a read, not after one. The root must list just
    // "[a]", since b hangs under a.
    expect_read_failure(&GuiReader::read_groups,
                        "<GROUP NAME=\"g\"><SUBGROUP USER_NAME=\"a\"><SUBGROUP USER_NAME=\"b\">\n<WRONG/>"
                        "</SUBGROUP></SUBGROUP></GROUP>",
                        "Unsupported node type: WRONG found", "<WRONG");
    // The group stays in the map, back at its root level.
    EXPECT_EQ(names_of(group("g").get_root_subgroup()), std::vector<std::string>{"[a]"});
}

} // namespace
