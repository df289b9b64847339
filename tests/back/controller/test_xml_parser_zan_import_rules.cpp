/*
 * Checks how XML_PARSER_ZAN reads the IMPORT_RULES section and attaches the rules to the input
 * fields of an architecture. A lookup goes from a field, through the format (ZAN or ZANO) and a
 * version, to an IMPORT_RULE, and from there by block name to a BLOCK_IMPORT_RULE. One such block
 * rule may serve several pairs of version and block and counts its references. read() repeats the
 * whole path for each text: write the file, load it, parse the fields, then parse the rules that
 * refer to them.
 */
#include "xml_parser_zan.h"

#include "block_import_rule.h"
#include "field_type_description.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "import_rule.h"
#include "zan_architecture.h"

#include "architecture_file.h"
#include "reader_failure.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Three fields: an input string, an input-output int and an output int.
const std::string s_fields = "<FIELDS><CATEGORY NAME=\"c\">\n"
                             "<F NAME=\"in\" DATA_TYPE=\"string\" PURPOSE=\"input\">"
                             "<FIELD_VALUE NAME=\"a\" DEFAULT=\"1\"/></F>\n"
                             "<F NAME=\"io\" DATA_TYPE=\"int\" PURPOSE=\"Input_Output\">"
                             "<FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>\n"
                             "<F NAME=\"out\" DATA_TYPE=\"int\" PURPOSE=\"output\">"
                             "<FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>\n"
                             "</CATEGORY></FIELDS>";

// Reads the FIELDS above and an IMPORT_RULES section of the test into a new
// architecture.
class ImportRulesReader : public ::testing::Test
{
protected:
    // Results of an earlier call become invalid here, because the architecture that owns them is
    // replaced.
    void read(const std::string& import_rules)
    {
        ARCHITECTURE_TEXT text;
        // The field definitions are the same for every test; only the rules vary.
        text.fields = s_fields;
        text.import_rules = import_rules;
        m_folder.write(ZAN_FAMILY::KAZRIN, text.text());
        m_parser.load(ZAN_FAMILY::KAZRIN);
        m_architecture = std::make_unique<ZAN_ARCHITECTURE>(ZAN_FAMILY::KAZRIN);
        // Fields have to be parsed first: a rule entry looks up its field in the architecture and
        // fails with "not found" if the field is not there yet.
        m_parser.parse_fields(ZAN_FAMILY::KAZRIN, *m_architecture);
        m_parser.parse_import_rules(*m_architecture);
    }
    // The rules of field c:in, written inside its IMPORT_RULES entry.
    void read_rules_of_in(const std::string& rules)
    {
        // The data type must repeat the one given for c:in in s_fields, since a mismatch between
        // the two sections is refused before any rule is tested.
        read("<IMPORT_RULES><CATEGORY NAME=\"c\"><F NAME=\"in\" DATA_TYPE=\"string\">\n" + rules +
             "\n</F></CATEGORY></IMPORT_RULES>");
    }

    // Looks up a field of category c, the only category in s_fields. The reference is good until
    // the next read.
    const FIELD_TYPE_DESCRIPTION& field(const std::string& name) const
    {
        return *m_architecture->get_field_type_description(FIELD_TYPE_ID("c", name));
    }

    ARCHITECTURE_FOLDER m_folder;
    XML_PARSER_ZAN m_parser;
    std::unique_ptr<ZAN_ARCHITECTURE> m_architecture;
};

TEST_F(ImportRulesReader, OneRuleServesEveryVersionAndBlockItNames)
{
    // Version and block can each be given as an attribute or as child elements, and a rule is
    // registered for every pairing of the two. The three rules cover one version with two blocks
    // (2 pairs), two versions with one block (2 pairs) and two of each (4 pairs).
    read_rules_of_in("<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"key\" VERSION=\"1.6\"><BLOCK NAME=\"Z\"/>"
                     "<BLOCK NAME=\"A\"/></ZANO_IMPORT_RULE>\n"
                     "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"key2\" BLOCK=\"HEADER\"><VERSION VALUE=\"2.13\"/>"
                     "<VERSION VALUE=\"2.14\"/></ZAN_IMPORT_RULE>\n"
                     "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"key3\"><VERSION VALUE=\"1.7\"/><VERSION VALUE=\"1.8\"/>"
                     "<BLOCK NAME=\"B\"/><BLOCK NAME=\"C\"/></ZANO_IMPORT_RULE>");

    const IMPORT_RULE& shared = *field("in").get_zano_import_rule("1.6");
    // Block types run in ascending order.
    EXPECT_EQ(shared.get_block_type_list(), (std::vector<std::string>{"A", "Z"}));
    // Pointers are compared on purpose: blocks A and Z must lead to the very same object, not to
    // equal copies. Its reference count of 2 stands for those two registrations.
    const BLOCK_IMPORT_RULE* rule = shared.find_block_import_rule("A");
    EXPECT_EQ(shared.find_block_import_rule("Z"), rule);
    EXPECT_EQ(rule->get_reference_count(), 2);
    EXPECT_EQ(rule->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FIELD);
    EXPECT_EQ(rule->get_import_key(), "key");

    // Each format keeps its own rules.
    EXPECT_EQ(field("in").get_zan_import_rule("1.6"), nullptr);
    // The same sharing, here across versions instead of blocks.
    const BLOCK_IMPORT_RULE* header = field("in").get_zan_import_rule("2.13")->find_block_import_rule("HEADER");
    EXPECT_EQ(field("in").get_zan_import_rule("2.14")->find_block_import_rule("HEADER"), header);
    EXPECT_EQ(header->get_reference_count(), 2);

    // One of the four pairs of 1.7 and 1.8 with B and C; the count covers them all, whichever pair
    // is used to find the rule.
    const BLOCK_IMPORT_RULE* four = field("in").get_zano_import_rule("1.8")->find_block_import_rule("C");
    EXPECT_EQ(four->get_import_key(), "key3");
    EXPECT_EQ(four->get_reference_count(), 4);
}

TEST_F(ImportRulesReader, EachLoadOfTheParserReadsItsOwnDocument)
{
    // Both rounds use one parser and the same version and block, and differ only in the key. A
    // document kept from the first load would give "first" again in the second round.
    for (const std::string key : {"first", "second"})
    {
        read_rules_of_in("<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + key +
                         "\" VERSION=\"1.6\"><BLOCK NAME=\"A\"/></ZANO_IMPORT_RULE>");
        EXPECT_EQ(field("in").get_zano_import_rule("1.6")->find_block_import_rule("A")->get_import_key(), key);
    }
}

TEST_F(ImportRulesReader, RuleKinds)
{
    // Field c:in gets one function rule and two direct mappings, told apart by block under version
    // 1, while c:io gets a constant.
    read("<IMPORT_RULES><CATEGORY NAME=\"c\">\n"
         "<F NAME=\"in\" DATA_TYPE=\"string\">\n"
         "<ZANO_IMPORT_RULE TYPE=\"FUNCTION\" NAME=\"IMPORT_FUNCTIONS::set_value\" BLOCK=\"F\" VERSION=\"1\">"
         "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"p0\"/>"
         "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"2\" NAME=\"named\"/>"
         "<TRANSLATION_PARAMETER DATA_TYPE=\"double\" VALUE=\"0.5\"/></ZANO_IMPORT_RULE>\n"
         "<ZANO_IMPORT_RULE TYPE=\"DIRECT_MAPPING\" NAME=\"key\" BLOCK=\"D\" VERSION=\"1\" "
         "MAP_NOT_FOUND=\"PASS_THROUGH\">"
         "<MAP IMPORT_VALUE=\"x\" ZAN_VALUE=\"a\"/><MAP IMPORT_VALUE=\"y\" ZAN_VALUE=\"b\"/></ZANO_IMPORT_RULE>\n"
         "<ZANO_IMPORT_RULE TYPE=\"DIRECT_MAPPING\" NAME=\"key\" BLOCK=\"E\" VERSION=\"1\">"
         "<MAP IMPORT_VALUE=\"x\" ZAN_VALUE=\"a\"/></ZANO_IMPORT_RULE>\n"
         "</F>\n"
         // Type names are read in any case; the constant's type is the rule's own.
         "<F NAME=\"io\" DATA_TYPE=\"INT\"><ZAN_IMPORT_RULE TYPE=\"CONSTANT\" VALUE=\"\" DATA_TYPE=\"string\""
         " BLOCK=\"C\" VERSION=\"2\"/></F>\n"
         "</CATEGORY></IMPORT_RULES>");

    const IMPORT_RULE& rules = *field("in").get_zano_import_rule("1");
    // The file gives the blocks as F, D, E; the list comes back sorted.
    EXPECT_EQ(rules.get_block_type_list(), (std::vector<std::string>{"D", "E", "F"}));

    const BLOCK_IMPORT_RULE& function = *rules.find_block_import_rule("F");
    EXPECT_EQ(function.get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FUNCTION);
    EXPECT_EQ(function.get_function(), get_import_function("IMPORT_FUNCTIONS::set_value"));
    // The named parameter is stored apart, so 0.5 has index 1 although it is third in the file.
    ASSERT_EQ(function.get_translation_parameters().size(), 2u);
    EXPECT_EQ(function.get_translation_parameters()[0]->get_value_string(), "p0");
    EXPECT_EQ(function.get_translation_parameters()[1]->get_value_double(), 0.5);
    EXPECT_EQ(function.get_named_translation_parameters().at("named")->get_value_int(), 2);
    // One version and one block make a single registration.
    EXPECT_EQ(function.get_reference_count(), 1);

    const BLOCK_IMPORT_RULE& mapping = *rules.find_block_import_rule("D");
    EXPECT_EQ(mapping.get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING);
    EXPECT_EQ(mapping.get_import_key(), "key");
    // Passing values through is off unless MAP_NOT_FOUND asks for it: block D has the attribute,
    // block E does not.
    EXPECT_TRUE(mapping.get_pass_through());
    EXPECT_EQ(mapping.get_direct_mappings().size(), 2u);
    EXPECT_FALSE(rules.find_block_import_rule("E")->get_pass_through());

    const BLOCK_IMPORT_RULE& constant = *field("io").get_zan_import_rule("2")->find_block_import_rule("C");
    EXPECT_EQ(constant.get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_CONSTANT);
    // The field is an int while the rule says string, and the rule's type is the one the constant
    // takes.
    EXPECT_EQ(constant.get_constant_value()->get_type(), FIELD_DATA_TYPE::STRING);
}

TEST_F(ImportRulesReader, SectionFailures)
{
    // Holds just a text and its message, as no locations are checked for these cases.
    struct CASE
    {
        std::string section;
        std::string message;
    };
    // The entries of IMPORT_RULES are checked against s_fields: the field must exist, have the
    // same data type and take input. So c:io as string fails because it is declared int, and c:out
    // fails although its type matches. The last case uses a type name that is not known at all.
    const CASE cases[] = {
        {"<NO_IMPORT_RULES/>", "import_rules_node"},
        {"<IMPORT_RULES><CATEGORY NAME=\"c\"><F NAME=\"nope\" DATA_TYPE=\"int\"/></CATEGORY></IMPORT_RULES>",
         "Field type description for field type \"c:nope\" not found."},
        {"<IMPORT_RULES><CATEGORY NAME=\"c\"><F NAME=\"io\" DATA_TYPE=\"string\"/></CATEGORY></IMPORT_RULES>",
         "Field c:io has different data types specified in FIELDS and IMPORT_RULES sections !"},
        {"<IMPORT_RULES><CATEGORY NAME=\"c\"><F NAME=\"out\" DATA_TYPE=\"int\"/></CATEGORY></IMPORT_RULES>",
         "Field c:outis not an INPUT or an INPUT_OUTPUT field! It cannot have import rules defined."},
        {"<IMPORT_RULES><CATEGORY NAME=\"c\"><F NAME=\"io\" DATA_TYPE=\"integer\"/></CATEGORY></IMPORT_RULES>",
         failure_message([] { FIELD_VALUE::get_data_type_from_string("integer"); })},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the section text printed with it
    // shows which case failed.
    for (const CASE& c : cases)
        EXPECT_EQ(failure_message([&] { read(c.section); }), c.message) << c.section;
}

TEST_F(ImportRulesReader, RuleFailures)
{
    // The tag is left open so that a case can end it with "/>" or add children. It already sets
    // version and block, so a BLOCK or VERSION child conflicts with it.
    const std::string rule = "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"k\" VERSION=\"1\" BLOCK=\"B\"";
    // TYPE and MAP_NOT_FOUND are matched by exact case, so "field" and "pass_through" are refused.
    // An unknown function or a wrong MAP_NOT_FOUND is reported even though those rules also lack a
    // version and a block, so these attributes are checked before the missing parts are. In the
    // last case the first ZAN rule and the ZANO rule both take version 1 and block B; only the
    // repeated ZAN rule fails.
    const std::vector<READER_FAILURE> cases = {
        {"<ZAN_RULE/>", "Unsupported node type: ZAN_RULE found", "<ZAN_RULE"},
        {"<ZAN_IMPORT_RULE TYPE=\"field\"/>", "Unsupported IMPORT type fieldfor IMPORT node ", "<ZAN_IMPORT_RULE"},
        {"<ZAN_IMPORT_RULE TYPE=\"FUNCTION\" NAME=\"TEST_IMPORT::none\"/>",
         "Import function TEST_IMPORT::none not found in function map.", ""},
        {"<ZAN_IMPORT_RULE TYPE=\"DIRECT_MAPPING\" NAME=\"k\" MAP_NOT_FOUND=\"pass_through\"/>",
         "Unexpected value pass_through for attribute MAP_NOT_FOUND! Expected value is PASS_THROUGH.", ""},
        {rule + ">\n<BLOCK NAME=\"C\"/></ZAN_IMPORT_RULE>",
         "If a block was defined on the parent node, there should be no child nodes defining blocks", "<BLOCK"},
        {rule + ">\n<VERSION VALUE=\"2\"/></ZAN_IMPORT_RULE>",
         "If a version was defined on the parent node, there should be no child nodes defining version", "<VERSION"},
        {rule + ">\n<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"1\"/></ZAN_IMPORT_RULE>",
         "Translation parameters are only supported on FUNCTION import types", "<TRANSLATION_PARAMETER"},
        // Import rules carry no device-data paths.
        {rule + ">\n<DEV_DB_PATH/></ZAN_IMPORT_RULE>", "Unsupported node type DEV_DB_PATH under IMPORT node",
         "<DEV_DB_PATH"},
        {rule + "><MAP IMPORT_VALUE=\"a\" ZAN_VALUE=\"b\"/></ZAN_IMPORT_RULE>",
         "(m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)", ""},
        {"<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"k\" BLOCK=\"B\"/>",
         "At least one version must be specified for every import rule", "<ZAN_IMPORT_RULE"},
        {"<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"k\"><VERSION VALUE=\"1\"/></ZAN_IMPORT_RULE>",
         "At least one block type must be specified for every import rule", "<ZAN_IMPORT_RULE"},
        {"<ZAN_IMPORT_RULE TYPE=\"DIRECT_MAPPING\" NAME=\"k\" VERSION=\"1\" BLOCK=\"B\"/>",
         "At least one mapping must be specified if the import type is direct mapping", "<ZAN_IMPORT_RULE"},
        {"<ZAN_IMPORT_RULE TYPE=\"DIRECT_MAPPING\" NAME=\"k\" VERSION=\"1\" BLOCK=\"B\">"
         "<MAP IMPORT_VALUE=\"a\" ZAN_VALUE=\"1\"/><MAP IMPORT_VALUE=\"a\" ZAN_VALUE=\"2\"/></ZAN_IMPORT_RULE>",
         "Mapping for field value \"a\" already exists", ""},
        {"<ZAN_IMPORT_RULE TYPE=\"CONSTANT\" VALUE=\"x\" DATA_TYPE=\"int\" VERSION=\"1\" BLOCK=\"B\"/>",
         failure_message([] { FIELD_VALUE::create_from_type_name("int")->set_value_from_string("x", true); }), ""},
        {"<ZAN_IMPORT_RULE TYPE=\"CONSTANT\" VALUE=\"1\" VERSION=\"1\" BLOCK=\"B\"/>",
         "Attribute DATA_TYPE not found in node ZAN_IMPORT_RULE", "<ZAN_IMPORT_RULE"},
        {"<ZAN_IMPORT_RULE TYPE=\"FUNCTION\" NAME=\"IMPORT_FUNCTIONS::set_value\" VERSION=\"1\" BLOCK=\"B\">"
         "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"1\" NAME=\"n\"/>"
         "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"2\" NAME=\"n\"/></ZAN_IMPORT_RULE>",
         "m_named_translation_parameters.find(param_name) == m_named_translation_parameters.end()", ""},
        // A rule of the other format for the same version and block is independent.
        {rule + "/>\n<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"k\" VERSION=\"1\" BLOCK=\"B\"/>\n" + rule + "/>",
         "ERROR (Block: B): More than one rule cannot be defined for the same block, on the same field and for the "
         "same version..",
         ""},
    };
    // The lambda calls the protected reader through this, so the reader need not be public as it
    // would for a member pointer.
    expect_reader_failures(
        m_folder, [this](const std::string& rules) { read_rules_of_in(rules); }, cases);
}

TEST_F(ImportRulesReader, RegistrationFailingPartWayKeepsTheCountBalanced)
{
    // The failure must be caught here so that the test can go on to inspect the architecture,
    // which read() stored in the fixture before parsing began.
    expect_failure(
        [&] {
            // The first rule takes version 2 with block B. The second registers under version 1
            // with block B, which raises its count to 1, and then finds version 2 with block B
            // already taken. That refused attempt must not be counted.
            read_rules_of_in("<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"first\" VERSION=\"2\" BLOCK=\"B\"/>\n"
                             "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"second\" BLOCK=\"B\"><VERSION VALUE=\"1\"/>"
                             "<VERSION VALUE=\"2\"/></ZAN_IMPORT_RULE>");
        },
        "ERROR (Block: B): More than one rule cannot be defined for the same block, on the same field and for the same "
        "version..");

    // The second rule stays registered under its first pair only; the
    // architecture then frees it once (the sanitizer sees any slip).
    const BLOCK_IMPORT_RULE* second = field("in").get_zan_import_rule("1")->find_block_import_rule("B");
    EXPECT_EQ(second->get_import_key(), "second");
    // A count of 2 would include a registration that does not exist, and the rule would not be
    // freed when its single real one goes. A count of 0 would not cover the registration still
    // pointing to it.
    EXPECT_EQ(second->get_reference_count(), 1);
    // The refused registration leaves the earlier rule in place under its pair.
    EXPECT_EQ(field("in").get_zan_import_rule("2")->find_block_import_rule("B")->get_import_key(), "first");
}

} // namespace
