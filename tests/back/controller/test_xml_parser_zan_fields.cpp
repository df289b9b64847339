/*
 * Checks how the FIELDS section of an architecture file becomes field descriptions with values,
 * defaults and rules. Each test writes XML into a temporary architecture file, loads it, installs
 * a new architecture for one family and lets the parser fill it. Results are then looked up by
 * category and name in the installed architecture, so a field must be read before it is queried.
 * Tests of bad input go through the same steps and compare the failure message, in some cases with
 * the place of the offending element. The installed architecture is shared state and is taken away
 * after each test.
 */
#include "xml_parser_zan.h"

#include "field_type_description.h"
#include "field_value.h"
#include "import_rule.h"
#include "model.h"
#include "moravel_device_data.h"
#include "zan_architecture.h"

#include "architecture_file.h"
#include "reader_failure.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Reading, installing and looking up must use the same family, or the lookups would miss the
// architecture that read has filled.
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::KAZRIN;

// Reads a FIELDS section of a file written by the test into a new
// architecture, installed for the family as during a load (rules look the
// fields of their sources up there).
class FieldsReader : public ::testing::Test
{
protected:
    // The installed architecture outlives the fixture object. Installing null after each test
    // keeps its fields from being visible to the next one.
    void TearDown() override { ZAN_ARCHITECTURE::install(s_family, nullptr); }

    // The order matters: the file must be written before it is loaded, and the new architecture
    // must be in place before parse_fields runs. Each call starts with an empty architecture, so a
    // test can read the same field name again without meeting it as a duplicate.
    void read(const std::string& fields)
    {
        ARCHITECTURE_TEXT text;
        text.fields = fields;
        m_folder.write(s_family, text.text());
        m_parser.load(s_family);
        ZAN_ARCHITECTURE::install(s_family, std::make_unique<ZAN_ARCHITECTURE>(s_family));
        m_parser.parse_fields(s_family, *ZAN_ARCHITECTURE::get_architecture(s_family));
    }
    // Reads the field elements as the fields of category "c".
    void read_fields(const std::string& fields)
    {
        // The line breaks around the fields put them on lines of their own, apart from the
        // category's tags.
        read("<FIELDS><CATEGORY NAME=\"c\">\n" + fields + "\n</CATEGORY></FIELDS>");
    }
    // The failure of reading the fields, with the location of the marker
    // when one is given.
    void expect_fields_failure(const std::string& fields, const std::string& message, const std::string& marker = "")
    {
        // The callback repeats the full read for the text it is given. A message alone is enough
        // for a case; the marker stays empty where no location is to be checked.
        expect_reader_failures(m_folder, [this](const std::string& input) { read_fields(input); },
                               {{fields, message, marker}});
    }

    static const FIELD_TYPE_DESCRIPTION& field(const std::string& name)
    {
        // The category is fixed to the one read_fields writes, so a test that calls read with its
        // own XML must name its category "c" to use this. The field must exist, since the result
        // is dereferenced at once.
        return *ZAN_ARCHITECTURE::get_architecture(s_family)->get_field_type_description(FIELD_TYPE_ID("c", name));
    }
    static std::string reset_default(const std::string& name)
    {
        // This is the value a field takes on reset, after its rules have been applied. It may
        // differ from the default marked on the field itself.
        return field(name).get_reset_default_value()->value_to_string();
    }
    // The verdict on a typed text in a design without entries.
    static FIELD_VALIDATION_RESULT validate(const std::string& name, const std::string& text)
    {
        // The model is empty, so the verdict rests on the field's own description and not on other
        // entries.
        MODEL model;
        return field(name).validate_text(&model, 0, text, nullptr, nullptr, false);
    }

    // One folder and one parser serve all reads of a test. A test that reads several times writes
    // and loads the architecture file anew each time.
    ARCHITECTURE_FOLDER m_folder;
    XML_PARSER_ZAN m_parser;
};

TEST_F(FieldsReader, FieldWithDisplayTextsValuesAndDefault)
{
    read("<FIELDS>\n"
         "<EMPTY NAME=\"nothing\"/>\n"
         "<CATEGORY NAME=\"c\">\n"
         "<F NAME=\"f\" DATA_TYPE=\"Int\" PURPOSE=\"INPUT_OUTPUT\">\n"
         "  <USER_NAME>Temp\xC3\xA9rature</USER_NAME><USER_TIP>In \xC2\xB0"
         "C</USER_TIP>\n"
         "  <FIELD_VALUE NAME=\"1\" USER_NAME=\"one\"/>\n"
         "  <FIELD_VALUE NAME=\"2\" USER_NAME=\"two\" DEFAULT=\"1\"/>\n"
         "</F>\n"
         "</CATEGORY>\n"
         "</FIELDS>");

    // The EMPTY element beside the category adds no field, so F is the only description.
    EXPECT_EQ(ZAN_ARCHITECTURE::get_architecture(s_family)->get_field_type_descriptions().size(), 1u);
    const FIELD_TYPE_DESCRIPTION& description = field("f");
    EXPECT_EQ(description.get_data_type(), FIELD_DATA_TYPE::INT);
    EXPECT_EQ(description.get_purpose(), FIELD_PURPOSE_INPUT_OUTPUT);
    EXPECT_EQ(description.get_display_name(), "Temp\xC3\xA9rature");
    EXPECT_EQ(description.get_user_tip(), "In \xC2\xB0"
                                          "C");
    // Listing values is enough to make the field a dropdown; it has no rule.
    EXPECT_TRUE(description.is_dropdown());
    // The same default shows in two forms: the user sees "two", while the stored value is "2".
    EXPECT_EQ(description.get_default_value()->get_user_string(), "two");
    // The reset default is stored once every field is read.
    EXPECT_EQ(reset_default("f"), "2");
    // A text chosen by the user is turned back into its value through the USER_NAME of the listed
    // values, here from "one" to "1".
    EXPECT_EQ(description.convert_user_string(nullptr, "one", 0), "1");
}

TEST_F(FieldsReader, DefaultMarks)
{
    struct CASE
    {
        const char* text;
        bool marks;
    };
    // Only the value string_to_bool gives counts, not whether it read the whole text.
    const CASE cases[] = {{"FIRST", true}, {"1", true},  {"TRUE", true}, {"true ", true},  {"first", false},
                          {" 1", false},   {"0", false}, {"", false},    {"false", false}, {"yes", false}};
    // The mark sits on the second value, so a reset default of "b" can only come from the mark and
    // not from list order. Where the text does not count as a mark, the field has no default at
    // all: the first value does not step in, and the read fails.
    for (const CASE& c : cases)
    {
        const std::string fields = "<F NAME=\"f\" DATA_TYPE=\"string\" PURPOSE=\"input\">\n"
                                   "<FIELD_VALUE NAME=\"a\"/><FIELD_VALUE NAME=\"b\" DEFAULT=\"" +
                                   std::string(c.text) + "\"/></F>";
        if (c.marks)
        {
            read_fields(fields);
            EXPECT_EQ(reset_default("f"), "b") << c.text;
        }
        else
        {
            // The message has two spaces after "node" because the field has no USER_NAME, and the
            // empty name is inserted as it is.
            expect_fields_failure(fields,
                                  "FIELD node  has neither default value nor dropdown rules defined. Therefore, it is "
                                  "impossible to determine default value for the field.",
                                  "<F ");
        }
    }
}

TEST_F(FieldsReader, DefaultRuleChecks)
{
    // A marked value and a dependent-dropdown rule exclude each other, in either order.
    expect_fields_failure(
        "<F NAME=\"f\" DATA_TYPE=\"string\" PURPOSE=\"input\"><USER_NAME>Mode</USER_NAME>\n"
        "<DEPENDENT_DROPDOWN_RULE/><FIELD_VALUE NAME=\"a\" DEFAULT=\"1\"/></F>",
        "FIELD node Mode contains dependent dropdown rules and a default statement in one of field values outside of "
        "dependent dropdown rules. When dependent dropdown rules are used, outside default value is not applicable, so "
        "it is not allowed to make this clear to developers. If you need default value for \"all other cases\", create "
        "one last dependent dropdown rule without source fields. ",
        "<F ");
    // A validation rule is no way to a default; a marked value inside a rule
    // is not the field's.
    expect_fields_failure("<F NAME=\"f\" DATA_TYPE=\"int\" PURPOSE=\"input\"><USER_NAME>Count</USER_NAME>\n"
                          "<VALIDATION_RULE><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/></VALIDATION_RULE></F>",
                          "FIELD node Count has neither default value nor dropdown rules defined. Therefore, it is "
                          "impossible to determine default value for the field.",
                          "<F ");
    // A dependent-dropdown rule is enough for the checks of the field.
    read_fields("<F NAME=\"f\" DATA_TYPE=\"string\" PURPOSE=\"input\">"
                "<DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"x\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE></F>");
    // The rule names no source and so applies without a condition. Its marked value becomes the
    // reset default although the field has no marked value of its own.
    EXPECT_EQ(reset_default("f"), "x");
}

// The empty rule gets the field past the check for a default or a dropdown rule. That nothing can
// be chosen shows only when the reset default is worked out, and this later error must still say
// which field it belongs to.
TEST_F(FieldsReader, ResetDefaultFailureIsReportedForItsField)
{
    // A dependent-dropdown rule that offers nothing leaves the field without a reset default.
    try
    {
        read_fields("<F NAME=\"n\" DATA_TYPE=\"string\" PURPOSE=\"input\"><USER_NAME>Name</USER_NAME>"
                    "<DEPENDENT_DROPDOWN_RULE/></F>");
        FAIL() << "no exception";
    }
    catch (const ZAN_EXCEPTION& outer)
    {
        // The outer message uses category and NAME, which identify the field, while the inner one
        // uses its USER_NAME.
        EXPECT_EQ(outer.get_message(), "Error parsing field 'c:n'");
        try
        {
            // This throws the nested exception into the inner catch. If there were none it would
            // simply return, and the next line would fail the test.
            std::rethrow_if_nested(outer);
            FAIL() << "nothing nested";
        }
        catch (const ZAN_EXCEPTION& inner)
        {
            // Only the beginning of the message is compared, by a backward search that starts at
            // position 0.
            EXPECT_EQ(inner.get_message().rfind("Field Name doesn't have a default value defined", 0), 0u)
                << inner.get_message();
        }
    }
}

TEST_F(FieldsReader, FieldFailures)
{
    // The line break puts the children on a later line than the F tag, so a location that named
    // the field instead of the child would be noticed.
    const std::string head = "<F NAME=\"f\" DATA_TYPE=\"int\" PURPOSE=\"input\">\n";
    const std::string value = "<FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/>";
    expect_fields_failure(head + "<FIELD_VALUE TYPE=\"DEV_DB_TREE\"/></F>", "Unsupported node type DEV_DB_TREE",
                          "<FIELD_VALUE");
    expect_fields_failure(head + "<FIELD_VALUE/></F>", "Attribute NAME not found in node FIELD_VALUE", "<FIELD_VALUE");
    // The expected text comes from making the value class fail in the same way directly. The test
    // thus requires that the reader passes the conversion error on, without fixing its wording
    // here.
    expect_fields_failure(head + "<FIELD_VALUE NAME=\"x\"/></F>", failure_message([] {
                              FIELD_VALUE::create_from_type_name("int")->set_value_from_string("x", true);
                          }));
    expect_fields_failure(head + value + "<OTHER/></F>", "Unsupported node type: OTHER found", "<OTHER");
    // A field takes its default once. The second mark meets a default that is already set, and the
    // expected text is the condition that then fails.
    expect_fields_failure(head + value + "<FIELD_VALUE NAME=\"2\" DEFAULT=\"1\"/></F>", "(m_default_value == nullptr)");
    // The two fields have the same category and name, which together form the ID "c:f", so the
    // second cannot be added.
    expect_fields_failure(head + value + "</F>\n" + head + value + "</F>",
                          "Field type description for field type \"c:f\" already exists");
    // A bad purpose is reported before a bad data type.
    expect_fields_failure("<F NAME=\"f\" DATA_TYPE=\"integer\" PURPOSE=\"in\"/>", "Unsupported field purpose: in!");
    // With a valid purpose the reader gets as far as the data type, and the message is again taken
    // from the function that rejects it.
    expect_fields_failure("<F NAME=\"f\" DATA_TYPE=\"integer\" PURPOSE=\"input\"/>",
                          failure_message([] { FIELD_VALUE::get_data_type_from_string("integer"); }));
    // This goes through read and not read_fields, because the FIELDS element itself has to be
    // absent.
    expect_failure([&] { read("<NO_FIELDS/>"); }, "fields_node");
}

TEST_F(FieldsReader, RuleFailures)
{
    const std::string head = "<F NAME=\"f\" DATA_TYPE=\"int\" PURPOSE=\"input\">\n";
    // The tag is left open on purpose: each case adds its own ">" or further text, so one source
    // can carry different children.
    const std::string source =
        "<SRC_FIELD PAGE_NAME=\"P\" GUI_GROUP_NAME=\"G\" CATEGORY=\"c\" NAME=\"s\" DATA_TYPE=\"int\"";
    // This text continues a FIELD_VALUE tag that the case has begun, and supplies the type, one
    // branch and the closing tag.
    const std::string node_path = "TYPE=\"DEV_DB_NODE\"><DEV_DB_BRANCH NAME=\"A\"/></FIELD_VALUE>";
    // Each case gives the children of one field, the expected message and the marker of the
    // element to be located. Some expected texts are the conditions of checks that fail. The range
    // case, with a minimum of 5 and a maximum of 3, shows that bounds are compared while the rule
    // is read.
    const std::vector<READER_FAILURE> cases = {
        {"<DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/><FIELD_VALUE NAME=\"2\" DEFAULT=\"1\"/>"
         "</DEPENDENT_DROPDOWN_RULE>",
         "Dependent Dropdown rule can not have more than one default value", "<DEPENDENT"},
        {"<DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"1\"/></DEPENDENT_DROPDOWN_RULE>",
         "Dependent Dropdown with FIELD_VALUE inside must contain a default value", "<DEPENDENT"},
        {"<VALIDATION_RULE><FIELD_VALUE NAME=\"1\" DEFAULT=\"1\"/><FIELD_VALUE NAME=\"2\" DEFAULT=\"FIRST\"/>"
         "</VALIDATION_RULE>",
         "Validation rule can not have more than one default value", "<VALIDATION"},
        {"<VALIDATION_RULE>\n<FIELD_VALUE_MAX NAME=\"1\"/></VALIDATION_RULE>", "Unsupported node type: FIELD_VALUE_MAX",
         "<FIELD_VALUE_MAX"},
        // The element is read as a value before its name is looked at.
        {"<VALIDATION_RULE>\n<FIELD_VALUE_MAX/></VALIDATION_RULE>", "Attribute NAME not found in node FIELD_VALUE_MAX",
         "<FIELD_VALUE_MAX"},
        {"<VALIDATION_RULE><FIELD_VALUE_MIN_INCLUSIVE NAME=\"5\"/><FIELD_VALUE_MAX_INCLUSIVE NAME=\"3\"/>"
         "</VALIDATION_RULE>",
         "MIN value has to be <= than MAX value. MIN = 5, MAX = 3", ""},
        {"<DEPENDENT_DROPDOWN_RULE><SRC_FIELD TYPE=\"DEV_DB_LIST\" DATA_TYPE=\"int\"/></DEPENDENT_DROPDOWN_RULE>",
         "src_type == key_dev_db_node", ""},
        {"<DEPENDENT_DROPDOWN_RULE>" + source + "><FIELD_VALUE NAME=\"NODE\" " + node_path +
             "</SRC_FIELD></DEPENDENT_DROPDOWN_RULE>",
         "mdev_field_type == key_src_field", ""},
        {"<DEPENDENT_DROPDOWN_RULE><SRC_FIELD TYPE=\"DEV_DB_NODE\" DATA_TYPE=\"int\"><FIELD_VALUE NAME=\"SRC_FIELD\" "
         "TYPE=\"DEV_DB_LIST\"><DEV_DB_BRANCH NAME=\"A\"/></FIELD_VALUE></SRC_FIELD></DEPENDENT_DROPDOWN_RULE>",
         "branch_path->mdev_path_is_list() == false", ""},
        // Other children of a source are read like values, then skipped.
        {"<DEPENDENT_DROPDOWN_RULE>" + source + ">\n<OTHER/></SRC_FIELD></DEPENDENT_DROPDOWN_RULE>",
         "Attribute NAME not found in node OTHER", "<OTHER"},
        {"<DEPENDENT_DROPDOWN_RULE><SRC_FIELD PAGE_NAME=\"P\" DATA_TYPE=\"int\"/></DEPENDENT_DROPDOWN_RULE>",
         "Attribute GUI_GROUP_NAME not found in node SRC_FIELD", "<SRC_FIELD"},
        {"<VALIDATION_RULE/><DEPENDENT_DROPDOWN_RULE/>", "m_validation_rules.empty()", ""},
    };
    // The wrapper turns each rule into a complete int field before it is read, so a case needs to
    // hold nothing but what goes wrong.
    expect_reader_failures(
        m_folder, [&](const std::string& rule) { read_fields(head + rule + "</F>"); }, cases);
}

TEST_F(FieldsReader, ValidationRuleBounds)
{
    // The inclusive minimum is the default, not the field's own.
    read_fields("<F NAME=\"range\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"2\" DEFAULT=\"1\"/>\n"
                "<VALIDATION_RULE><FIELD_VALUE_MIN_INCLUSIVE NAME=\"1\" DEFAULT=\"1\"/>"
                "<FIELD_VALUE_MAX_EXCLUSIVE NAME=\"10\"/></VALIDATION_RULE></F>\n"
                // An exclusive bound is never the default; an inclusive one may be.
                "<F NAME=\"exclusive\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"3\" DEFAULT=\"1\"/>\n"
                "<VALIDATION_RULE><FIELD_VALUE_MAX_EXCLUSIVE NAME=\"5\" DEFAULT=\"1\"/></VALIDATION_RULE></F>\n"
                "<F NAME=\"inclusive\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"3\" DEFAULT=\"1\"/>\n"
                "<VALIDATION_RULE><FIELD_VALUE_MAX_INCLUSIVE NAME=\"5\" DEFAULT=\"1\"/></VALIDATION_RULE></F>");

    // The field marks 2 as its default, but the marked inclusive minimum of the rule takes
    // precedence and gives 1.
    EXPECT_EQ(reset_default("range"), "1");
    // The accepted range runs from 1 up to but not including 10. 0 lies below it, 1 is the
    // included bound, 9 is the last integer inside and 10 is the excluded bound.
    EXPECT_EQ(validate("range", "0"), VALUE_INVALID);
    EXPECT_EQ(validate("range", "1"), VALUE_VALID);
    EXPECT_EQ(validate("range", "9"), VALUE_VALID);
    EXPECT_EQ(validate("range", "10"), VALUE_INVALID);
    // The mark on the exclusive maximum is ignored, as 5 is not an allowed value of this field.
    // The field keeps its own default of 3.
    EXPECT_EQ(reset_default("exclusive"), "3");
    EXPECT_EQ(validate("exclusive", "5"), VALUE_INVALID);
    // With an inclusive maximum the bound is itself a valid value, so its mark counts and 5
    // replaces the field's own default of 3.
    EXPECT_EQ(reset_default("inclusive"), "5");
}

TEST_F(FieldsReader, DependentDropdownRulesFollowTheirSources)
{
    // The three rules are tried in order. The first asks for "b" in the source, the second for
    // "a", and the third has no source and would fit in any case. The unknown elements inside and
    // after the second rule's source are there to be skipped.
    read_fields("<F NAME=\"src\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"a\" DEFAULT=\"1\"/>"
                "<FIELD_VALUE NAME=\"b\"/></F>\n"
                "<F NAME=\"dep\" DATA_TYPE=\"string\" PURPOSE=\"input\">\n"
                "<DEPENDENT_DROPDOWN_RULE><SRC_FIELD PAGE_NAME=\"P\" GUI_GROUP_NAME=\"G\" CATEGORY=\"c\" NAME=\"src\""
                " DATA_TYPE=\"string\"><FIELD_VALUE NAME=\"b\"/></SRC_FIELD>"
                "<FIELD_VALUE NAME=\"never\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE>\n"
                "<DEPENDENT_DROPDOWN_RULE><SRC_FIELD PAGE_NAME=\"P\" GUI_GROUP_NAME=\"G\" CATEGORY=\"c\" NAME=\"src\""
                " DATA_TYPE=\"string\"><FIELD_VALUE NAME=\"a\"/><UNKNOWN NAME=\"skipped\"/></SRC_FIELD>"
                "<FIELD_VALUE NAME=\"x\"/><FIELD_VALUE NAME=\"y\" DEFAULT=\"1\" USER_NAME=\"Why\"/><OTHER/>"
                "</DEPENDENT_DROPDOWN_RULE>\n"
                "<DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"z\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE>\n"
                "</F>");

    // On reset the source holds "a", so the second rule applies.
    const FIELD_VALUE* default_value = nullptr;
    FIELD_TYPE_DESCRIPTION::VALUE_LIST values;
    // The call hands back both the default and the list of offered values. They come from the same
    // rule, so x and y appear while "never" and "z" do not.
    field("dep").get_reset_values(default_value, &values);
    // This stops the test when the count is wrong, because the lines below index the list.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0]->value_to_string(), "x");
    EXPECT_EQ(default_value->value_to_string(), "y");
    EXPECT_EQ(reset_default("dep"), "y");
    // The default keeps the display text given inside the rule, so the user sees "Why" for the
    // stored "y".
    EXPECT_EQ(field("dep").get_reset_default_value()->get_user_string(), "Why");
}

TEST_F(FieldsReader, SourceRangesOfDependentDropdownRules)
{
    // The source holds 7 on reset; a dependent field's first rule applies
    // only when 7 lies within its source's range.
    struct CASE
    {
        const char* name;
        const char* bounds;
        const char* reset_default;
    };
    // Tested with 7, the first and third cases include their bound and match, while the second and
    // fourth exclude it and do not. In the last case the later bound moves the maximum from 1 to
    // 7, but the inclusive mark of the earlier one stays, so 7 is still inside.
    const CASE cases[] = {
        {"min_inclusive", "<FIELD_VALUE_MIN_INCLUSIVE NAME=\"7\"/><FIELD_VALUE_MAX_EXCLUSIVE NAME=\"8\"/>", "inside"},
        {"min_exclusive", "<FIELD_VALUE_MIN_EXCLUSIVE NAME=\"7\"/>", "outside"},
        {"max_inclusive", "<FIELD_VALUE_MAX_INCLUSIVE NAME=\"7\"/>", "inside"},
        {"max_exclusive", "<FIELD_VALUE_MIN_INCLUSIVE NAME=\"0\"/><FIELD_VALUE_MAX_EXCLUSIVE NAME=\"7\"/>", "outside"},
        // An inclusive mark stays set when a later bound of its side is exclusive.
        {"kept_inclusive", "<FIELD_VALUE_MAX_INCLUSIVE NAME=\"1\"/><FIELD_VALUE_MAX_EXCLUSIVE NAME=\"7\"/>", "inside"},
    };
    // The single value of the source is also its default, so it holds 7 on reset whatever the
    // dependent fields say.
    std::string fields =
        "<F NAME=\"src\" DATA_TYPE=\"int\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"7\" DEFAULT=\"1\"/></F>\n";
    // Each case becomes a field named after it. Its first rule offers "inside" when the source
    // lies in the range; its second has no source and offers "outside" for everything else. The
    // reset default therefore tells which way the range test went.
    for (const CASE& c : cases)
        fields += "<F NAME=\"" + std::string(c.name) +
                  "\" DATA_TYPE=\"string\" PURPOSE=\"input\"><DEPENDENT_DROPDOWN_RULE><SRC_FIELD PAGE_NAME=\"P\" "
                  "GUI_GROUP_NAME=\"G\" CATEGORY=\"c\" NAME=\"src\" DATA_TYPE=\"int\">" +
                  c.bounds +
                  "</SRC_FIELD><FIELD_VALUE NAME=\"inside\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE>"
                  "<DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"outside\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE>"
                  "</F>\n";
    // All fields are read in one go, so the source and its dependents stand in the same
    // architecture when the reset defaults are worked out.
    read_fields(fields);

    for (const CASE& c : cases)
        EXPECT_EQ(reset_default(c.name), c.reset_default) << c.name;
}

TEST_F(FieldsReader, DeviceDataValuesAndFieldImportRules)
{
    m_folder.write_data("wtr/devices.wtrdb", "<ROOT><RAILS>"
                                             "<RAIL VALUE=\"VCC\" DATA_TYPE=\"string\"/>"
                                             "<RAIL VALUE=\"VCCIO\" DATA_TYPE=\"string\"/></RAILS></ROOT>");
    m_folder.write_data("wtr/dovriant.wtrdb", "<ROOT/>");
    // The device data must be loaded before the fields are read, because the field takes its
    // values from there and not from the architecture file.
    MORAVEL_DEVICE_DATA::load(s_family);

    // The branches ROOT and RAILS lead to the element whose children make the list. The mark FIRST
    // stands on the single FIELD_VALUE that stands for the whole list, and it selects the first
    // entry.
    read_fields("<F NAME=\"rail\" DATA_TYPE=\"string\" PURPOSE=\"input\">\n"
                "<FIELD_VALUE TYPE=\"DEV_DB_LIST\" DEFAULT=\"FIRST\"><DEV_DB_BRANCH NAME=\"ROOT\"/>"
                "<DEV_DB_BRANCH NAME=\"RAILS\"/></FIELD_VALUE>\n"
                "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"rail\" VERSION=\"1\"><BLOCK NAME=\"Z\"/><BLOCK NAME=\"A\"/>"
                "</ZAN_IMPORT_RULE>\n"
                "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"rail\" VERSION=\"1\" BLOCK=\"B\"/>\n"
                "</F>");

    // One FIELD_VALUE element is enough for a dropdown here, since it brings in the whole list of
    // rails.
    EXPECT_TRUE(field("rail").is_dropdown());
    // VCC comes before VCCIO in the device data, so it is the entry that FIRST selects.
    EXPECT_EQ(reset_default("rail"), "VCC");
    // The import rules of a field are read with the field, their blocks sorted.
    EXPECT_EQ(field("rail").get_zan_import_rule("1")->get_block_type_list(), (std::vector<std::string>{"A", "Z"}));
    // Both kinds of import rule use version "1" on this field. Each is found through its own
    // lookup, so neither takes the other's place.
    EXPECT_NE(field("rail").get_zano_import_rule("1"), nullptr);
}

} // namespace
