/*
 * Writes an architecture file with one section chosen by the test, loads it and checks what the
 * parser puts into a ZAN_ARCHITECTURE. The fixture fixes the order: write the file, load it, make
 * an empty architecture, then parse the section into it. Tests of good input then look up type
 * descriptions or mapping rules by their keys and compare the fields. Tests of bad input run the
 * same read functions and compare the failure message, in many cases together with the piece of
 * the section it belongs to. Parser and folder are kept between reads within a test, while the
 * architecture is replaced.
 */
#include "xml_parser_zan.h"

#include "configuration_mapping_rules.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_architecture.h"

#include "architecture_file.h"
#include "reader_failure.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A key of top level type and type, without a die. The same type on a die has a key of three parts
// and counts as a different type.
const PE_TYPE_ID s_io_block("io", "BLOCK");

// Reads the POWER_ELEMENTS and TRANSLATION_RULES sections of a file written
// by the test into a fresh architecture.
class PowerElementsReader : public ::testing::Test
{
protected:
    // Each read fills a new architecture; what an earlier read gave is gone.
    void read_power_elements(const std::string& section)
    {
        // Just this one section is set by the test; the rest of the file is whatever
        // ARCHITECTURE_TEXT holds when newly made.
        ARCHITECTURE_TEXT text;
        text.power_elements = section;
        // Has to come before the parse call, because load() creates the architecture that is
        // dereferenced there.
        load(text);
        m_parser.parse_power_elements(*m_architecture);
    }
    void read_translation_rules(const std::string& section)
    {
        ARCHITECTURE_TEXT text;
        text.translation_rules = section;
        load(text);
        m_parser.parse_translation_rules(*m_architecture);
    }
    // The rules of one configuration whose body is given.
    const CONFIGURATION_MAPPING_RULES& read_configuration(const std::string& body)
    {
        // The body stands between line breaks inside a configuration element, so tests pass just
        // the PE, DIE or OUTPUT_FIELD elements. The lookup below uses the same name "cfg".
        read_translation_rules("<TRANSLATION_RULES>\n<C CONFIGURATION=\"cfg\">\n" + body +
                               "\n</C>\n</TRANSLATION_RULES>");
        // The reference points into m_architecture. The next read in the same test replaces that
        // object, so the rules must not be used after it.
        return *m_architecture->get_configuration_mapping_rules("cfg");
    }

    ARCHITECTURE_FOLDER m_folder;
    // One parser serves all reads of a test and is loaded anew for each, which lets a table of
    // failure cases go on after a read has failed.
    XML_PARSER_ZAN m_parser;
    // Null until the first read has loaded its file.
    std::unique_ptr<ZAN_ARCHITECTURE> m_architecture;

private:
    // The architecture is replaced last. If writing or loading fails, the one from the read before
    // is still in place.
    void load(const ARCHITECTURE_TEXT& text)
    {
        m_folder.write(ZAN_FAMILY::KAZRIN, text.text());
        m_parser.load(ZAN_FAMILY::KAZRIN);
        m_architecture = std::make_unique<ZAN_ARCHITECTURE>(ZAN_FAMILY::KAZRIN);
    }
};

// Collects all values stored under one attribute name, as the container can hold several entries
// with an equal key. An unknown attribute gives an empty list.
std::vector<std::string> attribute_values(const PE_TYPE_DESCRIPTION& description, const std::string& attribute)
{
    std::vector<std::string> values;
    const auto range = description.allowed_attribute_values.equal_range(attribute);
    for (auto it = range.first; it != range.second; ++it)
        values.push_back(it->second);
    return values;
}

TEST_F(PowerElementsReader, FlatFormReadsEveryChildAsATopLevelGroup)
{
    // The group key is taken from the TOP_LEVEL_TYPE attribute and not from the tag: the element
    // LAB gives the key "lab". The two ATTRIBUTE elements named "mode" check that values from
    // separate elements are gathered under one name.
    read_power_elements("<POWER_ELEMENTS>\n"
                        "<TOP_LEVEL_TYPE TOP_LEVEL_TYPE=\"io\">\n"
                        "  <PE TYPE=\"BLOCK\" CREATE_INDIVIDUAL=\"TRUE\">\n"
                        "    <INSTANCE NAME=\"a\"/><INSTANCE NAME=\"b\"/><INSTANCE NAME=\"a\"/>\n"
                        "    <MAX_PER_PARENT_COUNT TYPE=\"CONSTANT\" VALUE=\"2\"/>\n"
                        "    <ATTRIBUTE NAME=\"mask\" TYPE=\"LUTMASK\"><V NAME=\"0101\"/></ATTRIBUTE>\n"
                        "    <ATTRIBUTE NAME=\"mode\"><V NAME=\"x\"/></ATTRIBUTE>\n"
                        "    <ATTRIBUTE NAME=\"mode\" TYPE=\"REGULAR\"><V NAME=\"y\"/></ATTRIBUTE>\n"
                        "  </PE>\n"
                        "</TOP_LEVEL_TYPE>\n"
                        "<!-- any name after the first -->\n"
                        "<LAB TOP_LEVEL_TYPE=\"lab\"><PE TYPE=\"lab_alm\" ABSTRACT=\"1\"/>"
                        "<PE TYPE=\"mlab\"><MAX_PER_PARENT_COUNT TYPE=\"OTHER\"/></PE></LAB>\n"
                        "</POWER_ELEMENTS>");

    const PE_TYPE_DESCRIPTION& block = *m_architecture->get_pe_type_description(s_io_block);
    // Instance names are kept in file order and repeated ones are not merged, so "a" is there
    // twice.
    EXPECT_EQ(block.instance_names, (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_TRUE(block.has_max_per_parent_count);
    EXPECT_EQ(block.max_per_parent_count.get_constant_count(), 2u);
    EXPECT_TRUE(block.create_individual);
    EXPECT_FALSE(block.abstract);
    EXPECT_EQ(block.attribute_types.at("mask"), PE_ATTRIBUTE_TYPE::LUTMASK);
    // The first "mode" element has no TYPE and the second says REGULAR. Both lead to the same
    // type, so REGULAR is also what a missing TYPE stands for.
    EXPECT_EQ(block.attribute_types.at("mode"), PE_ATTRIBUTE_TYPE::REGULAR);
    EXPECT_EQ(attribute_values(block, "mask"), std::vector<std::string>{"0101"});
    // x comes from the first "mode" element and y from the second; the later element adds to the
    // earlier one and does not replace it.
    EXPECT_EQ(attribute_values(block, "mode"), (std::vector<std::string>{"x", "y"}));

    const PE_TYPE_DESCRIPTION& alm = *m_architecture->get_pe_type_description(PE_TYPE_ID("lab", "lab_alm"));
    // Flags are accepted as "1" here and as "TRUE" for CREATE_INDIVIDUAL above. A flag that is not
    // given is false.
    EXPECT_TRUE(alm.abstract);
    EXPECT_FALSE(alm.create_individual);
    // A count of another type is ignored.
    EXPECT_FALSE(m_architecture->get_pe_type_description(PE_TYPE_ID("lab", "mlab"))->has_max_per_parent_count);
    // One BLOCK from the first group, lab_alm and mlab from the second; the comment between the
    // groups adds nothing.
    EXPECT_EQ(m_architecture->get_pe_type_descriptions().size(), 3u);
}

TEST_F(PowerElementsReader, DieFormKeysTypesByTheirDie)
{
    read_power_elements("<POWER_ELEMENTS>\n"
                        "<DIE NAME=\"power_db\"><T TOP_LEVEL_TYPE=\"io\"><PE TYPE=\"BLOCK\"/></T></DIE>\n"
                        "<DIE NAME=\"\"><T TOP_LEVEL_TYPE=\"io\"><PE TYPE=\"BLOCK\"/></T></DIE>\n"
                        "</POWER_ELEMENTS>");

    // The die name becomes the first part of the key, in front of the top level type.
    EXPECT_NE(m_architecture->find_pe_type_description(PE_TYPE_ID("power_db", "io", "BLOCK")), nullptr);
    // An empty die name gives the key without die.
    EXPECT_NE(m_architecture->find_pe_type_description(s_io_block), nullptr);
    // Both elements describe io and BLOCK, but their keys differ by the die, so the second is not
    // refused as a duplicate.
    EXPECT_EQ(m_architecture->get_pe_type_descriptions().size(), 2u);
}

TEST_F(PowerElementsReader, PowerElementFailures)
{
    // Gives the whole message of a failing read, for the cases where the text is compared in full.
    const auto failure = [this](const std::string& section) {
        return failure_message([&] { read_power_elements(section); });
    };
    // For failures that belong to a place in the section. The marker is a piece of the section
    // text, such as "<SECOND", at which the element in question begins.
    const auto expect_failure_at = [&](const std::string& section, const std::string& text, const std::string& marker) {
        expect_reader_failures(m_folder, [this](const std::string& input) { read_power_elements(input); },
                               {{section, text, marker}});
    };

    // A section with another root tag is refused before any of its content is read.
    EXPECT_EQ(failure("<NOT_POWER_ELEMENTS/>"), "power_elements_node");
    // An XML comment does not count as a child, so a section holding nothing else is treated as
    // empty, and an empty section is an error.
    EXPECT_EQ(failure("<POWER_ELEMENTS><!-- none --></POWER_ELEMENTS>"), "next_node != nullptr");
    // The first group is accepted without any PE. SECOND is a legal tag in that place, and what
    // fails is its missing TOP_LEVEL_TYPE attribute.
    expect_failure_at("<POWER_ELEMENTS><TOP_LEVEL_TYPE TOP_LEVEL_TYPE=\"io\"/><SECOND/></POWER_ELEMENTS>",
                      "Attribute TOP_LEVEL_TYPE not found in node SECOND", "<SECOND");

    // Opens a group and ends with a line break, so that the PE under test stands on a line of its
    // own below its parent. The tail closes what is opened here.
    const std::string head = "<POWER_ELEMENTS><TOP_LEVEL_TYPE TOP_LEVEL_TYPE=\"io\">\n";
    const std::string tail = "\n</TOP_LEVEL_TYPE></POWER_ELEMENTS>";
    expect_failure_at(head + "<PE TYPE=\"BLOCK\" CREATE_INDIVIDUAL=\"yes\"/>" + tail,
                      "Invalid value for CREATE_INDIVIDUAL: \"yes\" ", "<PE");
    // An empty flag is an error, while a flag that is left out is simply false.
    expect_failure_at(head + "<PE TYPE=\"BLOCK\" ABSTRACT=\"\"/>" + tail, "Invalid value for ABSTRACT: \"\" ", "<PE");
    // The type name has to be one the program already knows; a file cannot introduce a new one.
    EXPECT_EQ(failure(head + "<PE TYPE=\"NO_SUCH_TYPE\"/>" + tail), "UTN enum does not exist for NO_SUCH_TYPE");
    // FUNCTION is refused outright, whereas the unknown type OTHER in the flat form test is passed
    // over without a failure.
    expect_failure_at(head + "<PE TYPE=\"BLOCK\">\n<MAX_PER_PARENT_COUNT TYPE=\"FUNCTION\"/></PE>" + tail,
                      "MAX_PER_PARENT_COUNT for type function is not yet supported", "<MAX");
    // The whole text has to be a number. "3x" is not cut down to 3.
    EXPECT_EQ(failure(head + "<PE TYPE=\"BLOCK\"><MAX_PER_PARENT_COUNT TYPE=\"CONSTANT\" VALUE=\"3x\"/></PE>" + tail),
              "Error converting value \"3x\" to unsigned int");
    // Attribute types are compared with their case: "lutmask" fails where "LUTMASK" is accepted.
    expect_failure_at(head + "<PE TYPE=\"BLOCK\">\n<ATTRIBUTE NAME=\"a\" TYPE=\"lutmask\"/></PE>" + tail,
                      "Invalid attribute type \"lutmask\": ", "<ATTRIBUTE");
    expect_failure_at(head + "<PE TYPE=\"BLOCK\">\n<PORT/></PE>" + tail, "PORT nodes not supported yet", "<PORT");
    expect_failure_at(head + "<PE TYPE=\"BLOCK\">\n<SIGNAL/></PE>" + tail, "Unsupported PE node type: SIGNAL found",
                      "<SIGNAL");
    // The key made of top level type and type may occur once; the second BLOCK under io is refused
    // and not merged with the first.
    EXPECT_EQ(failure(head + "<PE TYPE=\"BLOCK\"/><PE TYPE=\"BLOCK\"/>" + tail),
              "PE type description for pe \"io:BLOCK\" already exists");
}

TEST_F(PowerElementsReader, MappingRulesOfEveryKind)
{
    // One PE carries each kind of rule once, two more have no rules and differ in SCOPE, and a DIE
    // element repeats BLOCK with a link of its own. The values are all different, so a rule stored
    // in the wrong place would show.
    const CONFIGURATION_MAPPING_RULES& rules = read_configuration(
        "<PE TYPE=\"BLOCK\" TOP_LEVEL_TYPE=\"io\" SCOPE=\"GLOBAL\">\n"
        "  <INHERITS TYPE=\"BLOCK\" TOP_LEVEL_TYPE=\"io\" CONFIGURATION=\"parent\" DIE=\"power_db\"/>\n"
        "  <COUNT TYPE=\"FUNCTION\" NAME=\"RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev\">\n"
        "    <TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"7\"/>\n"
        "    <DEV_DB_PATH><DEV_DB_BRANCH NAME=\"FAMILIES\" VALUE=\"kazrin\"/></DEV_DB_PATH>\n"
        "  </COUNT>\n"
        "  <SUPPLY NAME=\"vccl\"><T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"voltage\"/></SUPPLY>\n"
        "  <PORT NAME=\"p\"><TOGGLE_RATE><T TYPE=\"CONSTANT\" DATA_TYPE=\"long64\" VALUE=\"12\"/></TOGGLE_RATE>"
        "<STATIC_PROBABILITY><T TYPE=\"CONSTANT\" DATA_TYPE=\"double\" VALUE=\"0.5\"/></STATIC_PROBABILITY></PORT>\n"
        "  <SIGNAL NAME=\"s\"><VARIABLE TYPE=\"v1\"><T TYPE=\"CONSTANT\" DATA_TYPE=\"double\" VALUE=\"1\"/></VARIABLE>"
        "<VARIABLE TYPE=\"v2\"><T TYPE=\"CONSTANT\" DATA_TYPE=\"double\" VALUE=\"2\"/></VARIABLE></SIGNAL>\n"
        "  <LINK SRC_INSTANCE=\"a\" DEST_TOP_LEVEL_TYPE=\"lab\" DEST_TYPE=\"lab_alm\" DEST_INSTANCE=\"b\"/>\n"
        "  <ATTRIBUTE NAME=\"mode\"><T TYPE=\"DIRECT_MAPPING\" CATEGORY=\"c\" NAME=\"m\" DATA_TYPE=\"int\">"
        "<M FIELD_VALUE=\"3\" TRANSLATED_VALUE=\"three\"/></T></ATTRIBUTE>\n"
        "  <BANK_ID><T TYPE=\"CONSTANT\" DATA_TYPE=\"int\" VALUE=\"4\"/></BANK_ID>\n"
        "  <LOCAL_HEAT_SOURCE><T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"l\"/></LOCAL_HEAT_SOURCE>\n"
        "  <GLOBAL_HEAT_SOURCE><T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"g\"/></GLOBAL_HEAT_SOURCE>\n"
        "  <TEMPERATURE><T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"t\"/></TEMPERATURE>\n"
        "  <DEVICE_REVISION><T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"r\"/></DEVICE_REVISION>\n"
        "</PE>\n"
        "<PE TYPE=\"lab_alm\" TOP_LEVEL_TYPE=\"lab\"/>\n"
        "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\" SCOPE=\"LEAKAGE\"/>\n"
        "<DIE NAME=\"power_db\"><PE TYPE=\"BLOCK\" TOP_LEVEL_TYPE=\"io\">"
        "<LINK SRC_INSTANCE=\"a\" DEST_TOP_LEVEL_TYPE=\"io\" DEST_TYPE=\"BLOCK\" DEST_INSTANCE=\"c\"/></PE></DIE>");

    EXPECT_EQ(rules.get_scope(s_io_block), PE_SCOPE_GLOBAL);
    // A PE element without rules still has its entry.
    EXPECT_TRUE(rules.has_pe_mappings(PE_TYPE_ID("lab", "lab_alm")));
    // This PE has no SCOPE attribute, which gives the configuration scope.
    EXPECT_EQ(rules.get_scope(PE_TYPE_ID("lab", "lab_alm")), PE_SCOPE_CONFIGURATION);
    EXPECT_EQ(rules.get_scope(PE_TYPE_ID("lab", "mlab")), PE_SCOPE_LEAKAGE);

    const PE_MAPPING_RULES& block = rules.get_pe_mappings().at(s_io_block);
    EXPECT_EQ(block.inherits.config, "parent");
    // The DIE attribute of INHERITS goes into the key of the parent, although the PE that inherits
    // has no die itself.
    EXPECT_EQ(block.inherits.pe, PE_TYPE_ID("power_db", "io", "BLOCK"));

    const RESOURCE_COUNT& count = *block.instance_count;
    // The name in the file is turned into a function pointer. The test looks up the same name in
    // the function map and compares the two pointers.
    EXPECT_EQ(count.get_function(), get_resource_count_function("RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev"));
    // Ends the test if the list is empty, so that the index 0 in the next line is valid.
    ASSERT_EQ(count.get_translation_parameters().size(), 1u);
    EXPECT_EQ(count.get_translation_parameters()[0]->get_value_int(), 7);
    EXPECT_EQ(count.get_mdev_data_paths().size(), 1u);

    EXPECT_EQ(block.supply_translations.at("vccl")->get_source_field_id(), FIELD_TYPE_ID("c", "voltage"));
    // A port has two separate maps, one for the toggle rate and one for the static probability,
    // both keyed by the port name "p".
    EXPECT_EQ(block.toggle_rate_translations.at("p")->get_constant_value()->get_value_long64(), 12);
    EXPECT_EQ(block.static_probability_translations.at("p")->get_constant_value()->get_value_double(), 0.5);
    // Variables are grouped by signal: "s" has one entry for v1 and one for v2.
    EXPECT_EQ(block.variable_translations.at("s").size(), 2u);
    // The source value stays text in the map, so the key is "3" and not the number 3, even though
    // DATA_TYPE is int.
    EXPECT_EQ(block.attribute_translations.at("mode")->get_direct_mappings().at("3"), "three");
    EXPECT_EQ(block.bank_id_translation->get_constant_value()->get_value_int(), 4);
    EXPECT_EQ(block.local_heat_source_translation->get_source_field_id(), FIELD_TYPE_ID("c", "l"));
    EXPECT_EQ(block.global_heat_source_translation->get_source_field_id(), FIELD_TYPE_ID("c", "g"));
    EXPECT_EQ(block.temperature_translation->get_source_field_id(), FIELD_TYPE_ID("c", "t"));
    EXPECT_EQ(block.device_revision_translation->get_source_field_id(), FIELD_TYPE_ID("c", "r"));
    // Links are stored by source instance, and each source has a list of destinations. Here "a"
    // leads to the instance "b" of lab_alm.
    EXPECT_EQ(block.pe_linking_rules.at("a"),
              std::vector<PE_INSTANCE_KEY>{PE_INSTANCE_KEY(PE_TYPE_ID("lab", "lab_alm"), "b")});

    // Under DIE the source key has the die, the destination never has one.
    const PE_MAPPING_RULES& on_die = rules.get_pe_mappings().at(PE_TYPE_ID("power_db", "io", "BLOCK"));
    EXPECT_EQ(on_die.pe_linking_rules.at("a"), std::vector<PE_INSTANCE_KEY>{PE_INSTANCE_KEY(s_io_block, "c")});
}

TEST_F(PowerElementsReader, TranslationModes)
{
    const CONFIGURATION_MAPPING_RULES& rules = read_configuration(
        // A comment before the translation element does not count.
        "<OUTPUT_FIELD CATEGORY=\"c\" NAME=\"field\"><!-- x --><T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"in\">"
        "<X/></T></OUTPUT_FIELD>\n"
        "<OUTPUT_FIELD CATEGORY=\"c\" NAME=\"constant\"><T TYPE=\"CONSTANT\" DATA_TYPE=\"Percent\" VALUE=\"50%\"/>"
        "</OUTPUT_FIELD>\n"
        "<OUTPUT_FIELD CATEGORY=\"c\" NAME=\"function\"><T TYPE=\"FUNCTION\" NAME=\"TRANSLATION_FUNCTIONS::set_value\">"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"string\" VALUE=\"first\"/>"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"5\" NAME=\"named\"/>"
        "<TRANSLATION_PARAMETER DATA_TYPE=\"bool\" VALUE=\"true\"/>"
        "<DEV_DB_PATH><DEV_DB_BRANCH NAME=\"A\"/></DEV_DB_PATH><DEV_DB_PATH/></T></OUTPUT_FIELD>\n"
        // Source texts are checked against DATA_TYPE, translated texts are not.
        "<OUTPUT_FIELD CATEGORY=\"c\" NAME=\"mapping\">"
        "<T TYPE=\"DIRECT_MAPPING\" CATEGORY=\"c\" NAME=\"in\" DATA_TYPE=\"int\">"
        "<M FIELD_VALUE=\"3\" TRANSLATED_VALUE=\"anything\"/><M FIELD_VALUE=\" 4\" TRANSLATED_VALUE=\"\"/></T>"
        "</OUTPUT_FIELD>\n"
        "<OUTPUT_FIELD CATEGORY=\"c\" NAME=\"no_mapping\">"
        "<T TYPE=\"DIRECT_MAPPING\" CATEGORY=\"c\" NAME=\"in\" DATA_TYPE=\"string\"/></OUTPUT_FIELD>");
    // Shortens the lookups below. All output fields of this test share the category "c", so the
    // name is enough to find a rule.
    const auto rule = [&rules](const std::string& name) -> const TRANSLATION_RULE& {
        return *rules.get_output_field_mapping(FIELD_TYPE_ID("c", name));
    };

    EXPECT_EQ(rule("field").get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_FIELD);
    // The element X inside the field translation is passed over without a failure; in a FUNCTION
    // translation an unknown child is an error.
    EXPECT_EQ(rule("field").get_source_field_id(), FIELD_TYPE_ID("c", "in"));

    EXPECT_EQ(rule("constant").get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_CONSTANT);
    EXPECT_EQ(rule("constant").get_constant_value()->get_type(), FIELD_DATA_TYPE::PERCENT);
    // The percent sign is part of the accepted input and comes back when the value is turned into
    // text.
    EXPECT_EQ(rule("constant").get_constant_value()->value_to_string(), "50%");

    const TRANSLATION_RULE& function = rule("function");
    EXPECT_EQ(function.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_FUNCTION);
    EXPECT_EQ(function.get_function(), get_translation_function("TRANSLATION_FUNCTIONS::set_value"));
    // Three parameters are given, but the one with a NAME goes into a map of its own. The list
    // keeps the other two in file order, so the bool, third in the file, has index 1.
    ASSERT_EQ(function.get_translation_parameters().size(), 2u);
    EXPECT_EQ(function.get_translation_parameters()[0]->get_value_string(), "first");
    EXPECT_TRUE(function.get_translation_parameters()[1]->get_value_bool());
    EXPECT_EQ(function.get_named_translation_parameters().at("named")->get_value_int(), 5);
    // The second DEV_DB_PATH has no branches and still counts as a path.
    EXPECT_EQ(function.get_mdev_data_paths().size(), 2u);

    EXPECT_EQ(rule("mapping").get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_DIRECT_MAPPING);
    EXPECT_EQ(rule("mapping").get_source_field_id(), FIELD_TYPE_ID("c", "in"));
    // " 4" passes the check against int in spite of its leading blank, and the empty translated
    // text is kept as well, so both entries are there.
    EXPECT_EQ(rule("mapping").get_direct_mappings().size(), 2u);
    // A direct mapping without M elements is accepted and has an empty map.
    EXPECT_TRUE(rule("no_mapping").get_direct_mappings().empty());
}

TEST_F(PowerElementsReader, ResourceCounts)
{
    const CONFIGURATION_MAPPING_RULES& rules = read_configuration(
        "<PE TYPE=\"BLOCK\" TOP_LEVEL_TYPE=\"io\"><COUNT TYPE=\"CONSTANT\" VALUE=\" 3\"><X/></COUNT></PE>"
        "<PE TYPE=\"lab_alm\" TOP_LEVEL_TYPE=\"lab\">"
        "<COUNT TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"n\"/></PE>");
    const RESOURCE_COUNT& constant = *rules.get_instance_count_rule(s_io_block);
    // The blank before the 3 does not disturb the conversion, and the child X is ignored because
    // the count is a constant.
    EXPECT_EQ(constant.get_constant_count(), 3u);
    // A constant count leaves the function unset, which is seen as a null pointer.
    EXPECT_EQ(constant.get_function(), nullptr);
    const RESOURCE_COUNT& field = *rules.get_instance_count_rule(PE_TYPE_ID("lab", "lab_alm"));
    EXPECT_EQ(field.get_count_field_id(), FIELD_TYPE_ID("c", "n"));
    // A count read from a field leaves the constant at 0, so a 0 here does not mean that the count
    // itself is zero.
    EXPECT_EQ(field.get_constant_count(), 0u);
}

TEST_F(PowerElementsReader, TranslationRuleFailures)
{
    // Both openings end with a line break, which puts the child under test on the line below. Each
    // case has to close the element itself.
    const std::string pe = "<PE TYPE=\"BLOCK\" TOP_LEVEL_TYPE=\"io\">\n";
    const std::string out = "<OUTPUT_FIELD CATEGORY=\"c\" NAME=\"o\">\n";
    // The cases with a marker belong to a place in the body; those with an empty marker are
    // checked by their message alone. An empty die name is an error here, although POWER_ELEMENTS
    // accepts it as no die. The rule of exactly one translation node is tried from both sides,
    // with none under BANK_ID and two under OUTPUT_FIELD. Scope, translation and count types are
    // compared with their case, so "global" and "field" are refused.
    const std::vector<READER_FAILURE> cases = {
        {"<OTHER/>", "Unexpected node name OTHER in parse_translation_rules", ""},
        {"<DIE NAME=\"power_db\"><LINK/></DIE>", "node_name == key_pe", ""},
        {"<DIE NAME=\"\"><PE TYPE=\"BLOCK\" TOP_LEVEL_TYPE=\"io\"/></DIE>", "UTN enum does not exist for ", ""},
        {"<PE TYPE=\"BLOCK\" TOP_LEVEL_TYPE=\"io\" SCOPE=\"global\"/>", "Unknown scope \"global\" ", "SCOPE="},
        {pe + "<PORT NAME=\"p\">\n<OTHER/></PORT></PE>", "Unsupported node name found under PORT node", "<OTHER"},
        {pe + "<SIGNAL NAME=\"s\">\n<OTHER/></SIGNAL></PE>", "Unsupported node name found under SIGNAL node", "<OTHER"},
        {pe + "<OTHER/></PE>", "Unsupported node type: OTHER found", "<OTHER"},
        {pe + "<BANK_ID/></PE>", "There should be exactly one translation node under BANK_ID", "<BANK_ID"},
        {out + "<T TYPE=\"FIELD\" CATEGORY=\"c\" NAME=\"a\"/><T/></OUTPUT_FIELD>",
         "There should be exactly one translation node under OUTPUT_FIELD", "<OUTPUT_FIELD"},
        {out + "<T TYPE=\"field\"/></OUTPUT_FIELD>", "Unsupported TRANSLATION node type: field", "<T "},
        {out + "<T TYPE=\"FUNCTION\" NAME=\"TRANSLATION_FUNCTIONS::set_value\">\n<PARAM/></T></OUTPUT_FIELD>",
         "Unsuppported node type PARAM under TRANSLATION node", "<PARAM"},
        {out + "<T TYPE=\"FUNCTION\" NAME=\"TEST_TRANSLATION::missing\"/></OUTPUT_FIELD>",
         "Translation rule function TEST_TRANSLATION::missing not found in function map.", ""},
        {out + "<T TYPE=\"FUNCTION\" NAME=\"TRANSLATION_FUNCTIONS::set_value\">"
               "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"1\" NAME=\"n\"/>"
               "<TRANSLATION_PARAMETER DATA_TYPE=\"int\" VALUE=\"2\" NAME=\"n\"/></T></OUTPUT_FIELD>",
         "m_named_translation_parameters.find(param_name) == m_named_translation_parameters.end()", ""},
        {out + "<T TYPE=\"DIRECT_MAPPING\" CATEGORY=\"c\" NAME=\"i\" DATA_TYPE=\"int\">"
               "<M FIELD_VALUE=\"three\" TRANSLATED_VALUE=\"3\"/></T></OUTPUT_FIELD>",
         "Source value \"three\" of direct mapping rule does not match source field data type:int", ""},
        {out + "<T TYPE=\"DIRECT_MAPPING\" CATEGORY=\"c\" NAME=\"i\" DATA_TYPE=\"string\">"
               "<M FIELD_VALUE=\"a\" TRANSLATED_VALUE=\"1\"/><M FIELD_VALUE=\"a\" TRANSLATED_VALUE=\"2\"/></T>"
               "</OUTPUT_FIELD>",
         "Mapping for field value \"a\" already exists", ""},
        {pe + "<COUNT TYPE=\"field\"/></PE>", "Unsupported COUNT node type: field", "<COUNT"},
        {pe + "<COUNT TYPE=\"FUNCTION\" NAME=\"RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev\">\n<X/></COUNT></PE>",
         "Unsuppported node type X under TRANSLATION node", "<X"},
        {pe + "<COUNT TYPE=\"CONSTANT\" VALUE=\"1\"/><COUNT TYPE=\"CONSTANT\" VALUE=\"2\"/></PE>",
         "RESOURCE_COUNT translation for PE type \"io:BLOCK\" already exists", ""},
    };
    // Each body is wrapped into the configuration "cfg" before it is read. The returned rules are
    // dropped, as the read is expected to fail before there are any.
    expect_reader_failures(
        m_folder, [this](const std::string& body) { read_configuration(body); }, cases);

    // Goes past read_configuration, because the root element of the section is itself what is
    // tested.
    EXPECT_EQ(failure_message([&] { read_translation_rules("<NO_RULES/>"); }), "TRANSLATION_RULES_NODE");
    // A section without any configuration is valid and gives no rules, in contrast to
    // POWER_ELEMENTS, which needs at least one child element.
    read_translation_rules("<TRANSLATION_RULES/>");
    EXPECT_TRUE(m_architecture->get_mapping_rules().empty());
}

TEST_F(PowerElementsReader, SecondConfigurationOfOneTypeIsRefused)
{
    expect_failure(
        [&] {
            // The two elements have different tags, C and D, but the same CONFIGURATION. The name
            // in the attribute is what has to be unique.
            read_translation_rules("<TRANSLATION_RULES><C CONFIGURATION=\"x\"/><D CONFIGURATION=\"x\"/>"
                                   "</TRANSLATION_RULES>");
        },
        "Mapping rule with the name \"x\" already exists");
}

} // namespace
