/*
 * Checks the validation of whole architectures by seeding defects into a text that passes. A seed
 * edits the sections from valid_architecture with replace, validation_failure writes them to the
 * file and initialises a MODEL from it, and the message of the exception is compared with the
 * exact report framed by report_of. Seeds find their place by literal text, so the wording, order
 * and line breaks of the valid sections matter to the tests. Device data is loaded before each
 * test, because validation looks up supply tolerances in it.
 */
#include "zan_architecture.h"

#include "model.h"
#include "moravel_device_data.h"

#include "architecture_file.h"
#include "current_dir.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr ZAN_FAMILY s_family = ZAN_FAMILY::KAZRIN;

// Device data that knows the tolerances of the rails VCC and VCCIO.
const std::string s_devices = "<ROOT><ZAN_DATA><FAMILIES><KAZRIN><PCG><VOLTAGE_TOLERANCE><VCC/><VCCIO/>"
                              "</VOLTAGE_TOLERANCE></PCG></KAZRIN></FAMILIES></ZAN_DATA></ROOT>";

// A device-data path element reading a field.
std::string path_of(const std::string& branch, const std::string& category, const std::string& name)
{
    // Tests call this again with the same arguments to find a path inside a section and swap its
    // field. The branch name keeps the matches apart: a search for "SPEED" includes the opening
    // quote and therefore doesn't hit "TEMPERATURE_SPEED".
    return "<DEV_DB_PATH><DEV_DB_BRANCH NAME=\"" + branch + "\" FIELD_CATEGORY=\"" + category + "\" FIELD_NAME=\"" +
           name + "\"/></DEV_DB_PATH>";
}

// A FUNCTION translation (to 0) whose only device-data path reads the field.
std::string function_reading(const std::string& branch, const std::string& category, const std::string& name)
{
    // The path is the part that matters, since the checks compare its field with the fields of the
    // configuration. The constant parameter merely completes the function call.
    return "<T TYPE=\"FUNCTION\" NAME=\"TRANSLATION_FUNCTIONS::set_value\">" + path_of(branch, category, name) +
           "<TRANSLATION_PARAMETER DATA_TYPE=\"double\" VALUE=\"0\"/></T>";
}

// A DIRECT_MAPPING translation of logic:mode to the text.
std::string mapping_to(const std::string& translated)
{
    // Everything but the translated text is fixed, so a test can place the same mapping under
    // different rules and vary whether the text suits the destination.
    return "<T TYPE=\"DIRECT_MAPPING\" CATEGORY=\"logic\" NAME=\"mode\" DATA_TYPE=\"string\">"
           "<M FIELD_VALUE=\"fast\" TRANSLATED_VALUE=\"" +
           translated + "\"/></T>";
}

// A field source of logic:mode on its row group.
const std::string s_mode_source = "<SRC_FIELD PAGE_NAME=\"Logic\" GUI_GROUP_NAME=\"logic_rows\" CATEGORY=\"logic\" "
                                  "NAME=\"mode\" DATA_TYPE=\"string\"><FIELD_VALUE NAME=\"fast\"/></SRC_FIELD>";

// A small architecture that passes every check: the family field on Main;
// a row group of one configuration type on Logic, whose power element type
// inherits from an abstract type of a second configuration type; a supply
// group on Report.
ARCHITECTURE_TEXT valid_architecture()
{
    ARCHITECTURE_TEXT text;
    // The type lab_alm has two instance names and therefore needs MAX_PER_PARENT_COUNT, which the
    // test of that name removes. The type mlab is abstract, so its rules are checked through the
    // types that inherit them and not on their own.
    text.power_elements = "<POWER_ELEMENTS><TOP_LEVEL_TYPE TOP_LEVEL_TYPE=\"lab\">"
                          "<PE TYPE=\"lab_alm\"><INSTANCE NAME=\"a\"/><INSTANCE NAME=\"b\"/>"
                          "<MAX_PER_PARENT_COUNT TYPE=\"CONSTANT\" VALUE=\"2\"/></PE>"
                          "<PE TYPE=\"mlab\" ABSTRACT=\"true\"/>"
                          "</TOP_LEVEL_TYPE></POWER_ELEMENTS>";
    // The abstract type's rule reads a field that only the inheriting
    // configuration type holds; it is checked there only.
    text.translation_rules = "<TRANSLATION_RULES>\n"
                             "<C CONFIGURATION=\"logic\">\n"
                             "<PE TYPE=\"lab_alm\" TOP_LEVEL_TYPE=\"lab\">"
                             "<INHERITS TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\" CONFIGURATION=\"base\"/>"
                             // No instances: the rows create no element, whose
                             // parent the fixture does not declare.
                             "<COUNT TYPE=\"CONSTANT\" VALUE=\"0\"/>"
                             "<ATTRIBUTE NAME=\"mode\">" +
                             mapping_to("FAST") +
                             "</ATTRIBUTE>"
                             "</PE>\n"
                             "<OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">" +
                             function_reading("SPEED", "logic", "speed") +
                             "</OUTPUT_FIELD>\n"
                             "</C>\n"
                             "<C CONFIGURATION=\"base\">\n"
                             "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\">"
                             "<TEMPERATURE>" +
                             function_reading("TEMPERATURE_SPEED", "logic", "speed") +
                             "</TEMPERATURE>"
                             "</PE>\n"
                             "</C>\n"
                             "</TRANSLATION_RULES>";
    // The output field logic:power has to come before report:current, because seeds that search
    // for an output field's value change the first match. The first dropdown rule of logic:speed
    // holds the one source field of the whole section, so removing it leaves none to check.
    text.fields =
        "<FIELDS>\n"
        "<CATEGORY NAME=\"main\">"
        "<F NAME=\"family\" DATA_TYPE=\"string\" PURPOSE=\"input\"><USER_NAME>Family</USER_NAME>"
        "<FIELD_VALUE NAME=\"Talvex 10\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"logic\">"
        "<F NAME=\"mode\" DATA_TYPE=\"string\" PURPOSE=\"input\"><FIELD_VALUE NAME=\"fast\" DEFAULT=\"1\"/>"
        "<FIELD_VALUE NAME=\"slow\"/></F>"
        "<F NAME=\"speed\" DATA_TYPE=\"string\" PURPOSE=\"input\">"
        "<DEPENDENT_DROPDOWN_RULE>" +
        s_mode_source +
        "<FIELD_VALUE NAME=\"high\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE>"
        "<DEPENDENT_DROPDOWN_RULE><FIELD_VALUE NAME=\"low\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE></F>"
        "<F NAME=\"power\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>"
        "</CATEGORY>\n"
        "<CATEGORY NAME=\"report\">"
        "<F NAME=\"current\" DATA_TYPE=\"double\" PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/>"
        "</F>"
        "</CATEGORY>\n"
        "</FIELDS>";
    // Each input field has a ZANO rule for version 1 and a ZAN rule for version 2, with the same
    // block LAB for the two fields of the row group. The checks compare these sets between fields,
    // so a change to one field has to be made in all of them.
    text.import_rules =
        "<IMPORT_RULES>\n"
        "<CATEGORY NAME=\"main\"><F NAME=\"family\" DATA_TYPE=\"string\">"
        "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"family\" BLOCK=\"HEADER\" VERSION=\"1\"/>"
        "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"family\" BLOCK=\"HEADER\" VERSION=\"2\"/></F></CATEGORY>\n"
        "<CATEGORY NAME=\"logic\">"
        "<F NAME=\"mode\" DATA_TYPE=\"string\">"
        "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"mode\" BLOCK=\"LAB\" VERSION=\"1\"/>"
        "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"mode\" BLOCK=\"LAB\" VERSION=\"2\"/></F>"
        "<F NAME=\"speed\" DATA_TYPE=\"string\">"
        "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"speed\" BLOCK=\"LAB\" VERSION=\"1\"/>"
        "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"speed\" BLOCK=\"LAB\" VERSION=\"2\"/></F>"
        "</CATEGORY>\n"
        "</IMPORT_RULES>";
    // Configuration base lacks logic:speed although the rule of its type mlab reads it. This
    // passes because the rule is executed in configuration logic, which has the field. The output
    // field report:current belongs to no configuration at all, which is allowed.
    text.configurations = "<CONFIGURATIONS>\n"
                          "<C NAME=\"logic\"><FIELD CATEGORY=\"logic\" NAME=\"mode\"/>"
                          "<FIELD CATEGORY=\"logic\" NAME=\"speed\"/><FIELD CATEGORY=\"logic\" NAME=\"power\"/>"
                          "<MASTER_GROUP NAME=\"logic_rows\" PAGE=\"Logic\"/></C>\n"
                          "<C NAME=\"base\"><FIELD CATEGORY=\"logic\" NAME=\"mode\"/></C>\n"
                          "</CONFIGURATIONS>";
    // Every range name is used once, and every field has a group. logic_rows is the row group and
    // holds two input fields, the smallest number that gives the block check something to compare.
    // The line breaks between the pages are part of a text that an import test searches for.
    text.gui = "<GUI>\n"
               "<PAGE NAME=\"Main\"><GROUP NAME=\"family_definition\">"
               "<FIELD CATEGORY=\"main\" NAME=\"family\" RANGE_NAME=\"MAIN_FAMILY\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Logic\"><GROUP NAME=\"logic_rows\" EXPAND_TYPE=\"row\" DEFAULT_ROWS=\"1\">"
               "<FIELD CATEGORY=\"logic\" NAME=\"mode\" RANGE_NAME=\"LOGIC_MODE\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"speed\" RANGE_NAME=\"LOGIC_SPEED\"/>"
               "<FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"LOGIC_POWER\"/></GROUP></PAGE>\n"
               "<PAGE NAME=\"Report\"><GROUP NAME=\"rails\" EXPAND_TYPE=\"supply\">"
               "<FIELD CATEGORY=\"report\" NAME=\"current\" RANGE_NAME=\"REPORT_CURRENT\"/>"
               "<SUPPLY NAME=\"vcc\" USER_NAME=\"VCC\"><V NAME=\"900\"/></SUPPLY>"
               "<SUPPLY NAME=\"vccio\" USER_NAME=\"VCCIO\"><V NAME=\"1800\"/><V NAME=\"1200\"/></SUPPLY>"
               "</GROUP></PAGE>\n"
               "<PAGE NAME=\"Hidden\"/>\n"
               "</GUI>";
    return text;
}

// Replaces the first occurrence of a text in a section; the text must be
// there.
void replace(std::string& section, const std::string& from, const std::string& to)
{
    // Without this check a seed whose text had gone out of date would change nothing, and the test
    // would then complain about a missing report instead of the true cause.
    const size_t at = section.find(from);
    // A failed assertion leaves this helper but not the seed that called it. The failure is
    // recorded with the text searched for, and the seed carries on with the section unchanged.
    ASSERT_NE(at, std::string::npos) << from;
    section.replace(at, from.size(), to);
}

// The report of validation with these entries; the frame itself is written
// out in ReportFrameCountsEntriesAndSeparatesThem.
std::string report_of(const std::vector<std::string>& entries)
{
    // The frame line has 49 dashes. The frame test writes the same line out in full, so this
    // helper is compared with an independent copy.
    const std::string rule = std::string(49, '-');
    // The count comes from the entries, and the wording stays "errors" for a single one. Two
    // entries give four lines of dashes: two round the heading and one after each entry.
    std::string report =
        rule + "\nArchitecture file validation found " + std::to_string(entries.size()) + " errors:\n" + rule + "\n";
    for (const std::string& entry : entries)
        report += entry + "\n" + rule + "\n";
    return report;
}

// One defect seeded into the valid architecture and the entries of the
// report it gives (none: validation passes).
struct DEFECT
{
    // Printed when the comparison fails, since all defects of a test run through the same loop.
    const char* what;
    // A plain function pointer, so the lambdas in the tables can't capture. They can still use
    // constants and functions of the namespace, such as s_mode_source and path_of.
    void (*seed)(ARCHITECTURE_TEXT& text);
    // The order counts, because the entries are joined into one text and compared as a whole.
    std::vector<std::string> entries;
};

// Loads architectures written by the test, builds a model's worksheets and
// GUI groups from the same file, and validates.
class ArchitectureValidation : public ::testing::Test
{
protected:
    // Loads the device data anew for each test, so a test may replace it, as SupplyTolerances
    // does, without affecting the next one.
    void SetUp() override { load_devices(s_devices); }
    void TearDown() override { ZAN_ARCHITECTURE::install(s_family, nullptr); }

    void load_devices(const std::string& devices)
    {
        // Both files are in place before the load. The second holds an empty root, so the
        // tolerances that the tests see come from the text passed in.
        m_folder.write_data("wtr/devices.wtrdb", devices);
        m_folder.write_data("wtr/dovriant.wtrdb", "<ROOT/>");
        MORAVEL_DEVICE_DATA::load(s_family);
    }

    // The message of validation's failure, in which a model's
    // initialisation ends; empty when it passes.
    std::string validation_failure(const ARCHITECTURE_TEXT& text)
    {
        // Overwrites the family's file on each call, so a test can validate several architectures
        // one after the other. Each run also gets a new MODEL, which keeps worksheets and groups
        // of an earlier run out of it.
        m_folder.write(s_family, text.text());
        MODEL model;
        try
        {
            model.initialize(s_family, true);
        }
        catch (const ZAN_EXCEPTION& e)
        {
            // A ZAN_EXCEPTION thrown while the file is still being read ends here as well. A seed
            // that makes the file unreadable therefore shows up as an unexpected message, not as a
            // pass. Exceptions of other types go through to the test framework.
            return e.get_message();
        }
        return std::string();
    }

    void expect_defects(const std::vector<DEFECT>& defects)
    {
        for (const DEFECT& defect : defects)
        {
            // Each defect starts from a fresh valid text, so seeds don't add up and the order of
            // the table doesn't matter.
            ARCHITECTURE_TEXT text = valid_architecture();
            defect.seed(text);
            // The case without entries needs its own branch: report_of would frame an empty list
            // as a report of 0 errors, whereas passing validation gives no message at all.
            EXPECT_EQ(validation_failure(text), defect.entries.empty() ? "" : report_of(defect.entries)) << defect.what;
        }
    }

    ARCHITECTURE_FOLDER m_folder;
    // The current folder, without settings file, while the model is built.
    TEMP_DIR m_work;
    // Declared after m_work because it is initialised from its path, and members are set up in the
    // order of declaration. They are destroyed in reverse, so this one ends while the folder
    // object still exists.
    CURRENT_DIR m_inside{m_work.path()};
};

TEST_F(ArchitectureValidation, ValidArchitecturePassesSilently)
{
    // The other tests build on this result. If the unchanged text already gave an entry, their
    // reports would contain it too.
    EXPECT_EQ(validation_failure(valid_architecture()), "");
}

TEST_F(ArchitectureValidation, ReportFrameCountsEntriesAndSeparatesThem)
{
    ARCHITECTURE_TEXT text = valid_architecture();
    replace(text.fields, "<USER_NAME>Family</USER_NAME>", "<USER_NAME>Family name</USER_NAME>");
    // The expected text is written out here in full and not built with report_of, which would
    // otherwise be tested against itself.
    EXPECT_EQ(validation_failure(text),
              "-------------------------------------------------\n"
              "Architecture file validation found 1 errors:\n"
              "-------------------------------------------------\n"
              "Found no field with 'Family' as the username within the 'family_definition' GUI group on the 'Main' "
              "worksheet.\n"
              "-------------------------------------------------\n");

    text = valid_architecture();
    // The abstract type now inherits from the type that inherits from it. One seeded line gives
    // two entries, because the chain is followed from each of its two types, and the chain
    // starting at base is listed before the one starting at logic.
    replace(text.translation_rules, "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\">",
            "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\"><INHERITS TYPE=\"lab_alm\" TOP_LEVEL_TYPE=\"lab\" "
            "CONFIGURATION=\"logic\"/>");
    EXPECT_EQ(
        validation_failure(text),
        "-------------------------------------------------\n"
        "Architecture file validation found 2 errors:\n"
        "-------------------------------------------------\n"
        "Found cycle in inheritance chain consisting of: base:lab:mlab -> logic:lab:lab_alm -> base:lab:mlab\n"
        "-------------------------------------------------\n"
        "Found cycle in inheritance chain consisting of: logic:lab:lab_alm -> base:lab:mlab -> logic:lab:lab_alm\n"
        "-------------------------------------------------\n");
}

TEST_F(ArchitectureValidation, OnlyTheFirstFailingPassIsReported)
{
    // A range name used twice (GUI groups) and a missing output translation
    // rule (checked later).
    ARCHITECTURE_TEXT text = valid_architecture();
    // After this the name LOGIC_MODE stands for both logic:mode and logic:power, a defect among
    // the GUI groups.
    replace(text.gui, "RANGE_NAME=\"LOGIC_POWER\"", "RANGE_NAME=\"LOGIC_MODE\"");
    // Moves the output rule to another field, so logic:power has none. OutputTranslationRules
    // shows that this defect is reported when it stands alone. Here its entry has to be missing,
    // since the earlier pass has already failed.
    replace(text.translation_rules, "<OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">",
            "<OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"other\">");
    EXPECT_EQ(validation_failure(text),
              report_of({"Field \"logic:power\" in GUI group \"logic_rows\" has range name \"LOGIC_MODE\" associated "
                         "with it, which is already associated with another field, which is not permitted. Each range "
                         "name can be associated with only one field."}));
}

TEST_F(ArchitectureValidation, GuiGroups)
{
    // Each seed has to break a single rule, otherwise the exact comparison would show a further
    // entry. That is why added fields get a range name of their own. The last case takes away the
    // sections' content altogether, and validation treats finding nothing to check as an error.
    expect_defects({
        {"group name on two worksheets",
         [](ARCHITECTURE_TEXT& text) {
             // The added group has the name of the row group on Logic. The entry names Report as
             // the place of the second use and Logic as that of the first.
             replace(text.gui, "<PAGE NAME=\"Report\">", "<PAGE NAME=\"Report\"><GROUP NAME=\"logic_rows\"/>");
         },
         {"GUI Group \"logic_rows\" in worksheet \"Report\" has the same name as another GUI Group in worksheet "
          "\"Logic\" which is not permitted. GUI Group names must be unique."}},
        {"empty group name",
         [](ARCHITECTURE_TEXT& text) {
             replace(text.gui, "<PAGE NAME=\"Report\">", "<PAGE NAME=\"Report\"><GROUP NAME=\"\"/>");
         },
         {"GUI Group \"\" in worksheet \"Report\" has an empty GUI Group name, which is not permitted."}},
        {"empty range name",
         [](ARCHITECTURE_TEXT& text) { replace(text.gui, "RANGE_NAME=\"REPORT_CURRENT\"", "RANGE_NAME=\"\""); },
         {"Field \"report:current\" in GUI group \"rails\" has an empty range name, which is not permitted."}},
        {"input field in two groups",
         [](ARCHITECTURE_TEXT& text) {
             // Places the input field logic:mode on Main as well. The entry names
             // family_definition as the extra group, although Main comes first in the file, so the
             // group on Logic has been visited before it.
             replace(text.gui, "RANGE_NAME=\"MAIN_FAMILY\"/>",
                     "RANGE_NAME=\"MAIN_FAMILY\"/><FIELD CATEGORY=\"logic\" NAME=\"mode\" RANGE_NAME=\"MAIN_MODE\"/>");
         },
         {"INPUT or INPUT_OUTPUT field \"logic:mode\" is associated with a GUI group \"family_definition\", but this "
          "field is already associated with another GUI group, which is not permitted. Each INPUT or INPUT_OUTPUT "
          "field can be associated with only one GUI group, otherwise it would be unclear which of the GUI groups "
          "would be used to populate its input value."}},
        {"output field in two groups is fine",
         [](ARCHITECTURE_TEXT& text) {
             // The same change with an output field has to pass: a calculated value can be shown
             // in two places, while an input has to be read from one.
             replace(
                 text.gui, "RANGE_NAME=\"MAIN_FAMILY\"/>",
                 "RANGE_NAME=\"MAIN_FAMILY\"/><FIELD CATEGORY=\"logic\" NAME=\"power\" RANGE_NAME=\"MAIN_POWER\"/>");
         },
         {}},
        {"field without group",
         [](ARCHITECTURE_TEXT& text) {
             // The new field exists among the fields but is not mentioned in the GUI section, so
             // it gets neither group nor range.
             replace(text.fields, "<CATEGORY NAME=\"report\">",
                     "<CATEGORY NAME=\"report\"><F NAME=\"spare\" DATA_TYPE=\"int\" PURPOSE=\"output\">"
                     "<FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></F>");
         },
         {"Field \"report:spare\" has no GUI group, which is not permitted. Did you mistakenly copy field from another "
          "page and forget to update category? If the field was just created as a placeholder for now, you can either "
          "comment it out, or temporarily disable this check."}},
        {"no fields at all",
         [](ARCHITECTURE_TEXT& text) { text = ARCHITECTURE_TEXT(); },
         {"Found 0 fields in the architecture file with associated ranges. This most likely means that there is an "
          "issue with the architecture validation code."}},
    });
}

TEST_F(ArchitectureValidation, OutputFieldConfigurations)
{
    expect_defects({
        {"output field in two configurations",
         [](ARCHITECTURE_TEXT& text) {
             // Now logic and base both hold logic:power. The entry lists them as base, logic,
             // which is not their order in the file.
             replace(text.configurations, "<C NAME=\"base\">",
                     "<C NAME=\"base\"><FIELD CATEGORY=\"logic\" NAME=\"power\"/>");
         },
         {"OUTPUT or INPUT_OUTPUT field \"logic:power\" is associated with multiple configurations (base, logic), "
          "which is not permitted. Each OUTPUT or INPUT_OUTPUT field can be associated with only one configuration, "
          "otherwise it would be unclear which configuration would be used to populate its output value."}},
        {"no output field in any configuration",
         [](ARCHITECTURE_TEXT& text) {
             // Takes the output field out of its one configuration. As report:current is in none
             // either, the count of output fields with a configuration drops to 0, which is an
             // error in itself.
             replace(text.configurations, "<FIELD CATEGORY=\"logic\" NAME=\"power\"/>", "");
         },
         {"Found 0 OUTPUT or INPUT_OUTPUT fields in the architecture file with associated configurations. This most "
          "likely means that there is an issue with the architecture validation code."}},
    });
}

TEST_F(ArchitectureValidation, RuleSourceFields)
{
    expect_defects({
        {"output field with dependent dropdown rules",
         [](ARCHITECTURE_TEXT& text) {
             // Only the first match changes, which is logic:power. Its rule has the input field
             // logic:mode as source, so the entry is about the field that owns the rule and not
             // about the source.
             replace(text.fields, "PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/>",
                     "PURPOSE=\"output\"><DEPENDENT_DROPDOWN_RULE>" + s_mode_source +
                         "<FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/></DEPENDENT_DROPDOWN_RULE>");
         },
         {"Field \"logic:power\" is an OUTPUT field, but has dependent dropdown or validation rules defined. Such "
          "rules make sense only for INPUT and INPUT_OUTPUT fields, because their purpose is to limit and validate "
          "user input."}},
        {"output field as a source",
         [](ARCHITECTURE_TEXT& text) {
             // The reverse of the case above: the rule stays on the input field logic:speed, but
             // its source becomes the output field logic:power. One rule with a source remains, so
             // the check for 0 such fields stays quiet.
             replace(text.fields, s_mode_source,
                     "<SRC_FIELD PAGE_NAME=\"Logic\" GUI_GROUP_NAME=\"logic_rows\" CATEGORY=\"logic\" NAME=\"power\" "
                     "DATA_TYPE=\"double\"><FIELD_VALUE NAME=\"0\"/></SRC_FIELD>");
         },
         {"Field \"logic:speed\" has the OUTPUT (or INPUT_OUTPUT) field \"logic:power\" specified as a source field in "
          "one or more validation or dependent dropdown rules. This is not allowed because dependent dropdown and "
          "validation rules are evaluated before translation functions for OUTPUT and INPUT_OUTPUT fields are "
          "executed, so such dependencies cannot achieve desired effect."}},
        {"no rule with a source field",
         [](ARCHITECTURE_TEXT& text) { replace(text.fields, s_mode_source, ""); },
         {"Found 0 fields in the architecture file with validation or dropdown rules that use source fields. This most "
          "likely means that there is an issue with the architecture validation code."}},
    });
}

TEST_F(ArchitectureValidation, PeInheritance)
{
    expect_defects({
        // Each chain reports the cycle from its own start.
        {"cycle",
         [](ARCHITECTURE_TEXT& text) {
             // Closes the ring: lab_alm in logic inherits from mlab in base, which now inherits
             // from lab_alm in logic.
             replace(text.translation_rules, "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\">",
                     "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\">"
                     "<INHERITS TYPE=\"lab_alm\" TOP_LEVEL_TYPE=\"lab\" CONFIGURATION=\"logic\"/>");
         },
         {"Found cycle in inheritance chain consisting of: base:lab:mlab -> logic:lab:lab_alm -> base:lab:mlab",
          "Found cycle in inheritance chain consisting of: logic:lab:lab_alm -> base:lab:mlab -> logic:lab:lab_alm"}},
        {"parent configuration without mapping rules",
         [](ARCHITECTURE_TEXT& text) {
             // The closing "/>" in the search text makes it hit the INHERITS element of lab_alm.
             // The opening tag of configuration base ends without the slash and doesn't match.
             replace(text.translation_rules, "CONFIGURATION=\"base\"/>", "CONFIGURATION=\"nowhere\"/>");
         },
         {"Configuration \"nowhere\" specified in the inheritance chain consisting of: \"logic:lab:lab_alm -> "
          "nowhere:lab:mlab\" has no mapping rules. Inheriting from such a configuration is pointless."}},
        {"parent type without rules in its configuration",
         [](ARCHITECTURE_TEXT& text) {
             // The parent is now lab_alm in base. That configuration has mapping rules, but only
             // for mlab, so the entry is about the type and not about the configuration.
             replace(text.translation_rules, "<INHERITS TYPE=\"mlab\"", "<INHERITS TYPE=\"lab_alm\"");
         },
         {"PE type \"lab:lab_alm\" in the inheritance chain consisting of: \"logic:lab:lab_alm -> base:lab:lab_alm\" "
          "has no rules defined in configuration base. Inheriting from such a PE is pointless."}},
        // base:lab:mlab inherits through c1 .. c99: the chain from base has
        // 100 links, the longest allowed, the one from logic 101.
        {"chain longer than allowed",
         [](ARCHITECTURE_TEXT& text) {
             // Builds the element that points to the configuration with the given number. Type and
             // top-level type stay the same all along the chain, and just the configuration
             // changes.
             const auto inherits = [](int configuration) {
                 return "<INHERITS TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\" CONFIGURATION=\"c" +
                        std::to_string(configuration) + "\"/>";
             };
             replace(text.translation_rules, "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\">",
                     "<PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\">" + inherits(1));
             std::string chain;
             // A link is counted here per element of the chain, not per step between two. The loop
             // writes c1 to c99, c98 points to c99, and c99 has an empty body, which ends the
             // chain. Starting at base this makes 1 + 99 = 100 elements, which passes, and logic
             // in front of it makes 101.
             for (int configuration = 1; configuration < 100; ++configuration)
                 chain += "<C CONFIGURATION=\"c" + std::to_string(configuration) +
                          "\"><PE TYPE=\"mlab\" TOP_LEVEL_TYPE=\"lab\">" +
                          (configuration < 99 ? inherits(configuration + 1) : std::string()) + "</PE></C>\n";
             // The configurations go in just before the closing tag, as siblings of logic and
             // base. They need no entry in the configurations section to be followed as parents.
             replace(text.translation_rules, "</TRANSLATION_RULES>", chain + "</TRANSLATION_RULES>");
         },
         {"The inheritance chain starting at logic:lab:lab_alm has more than 100 links"}},
    });
}

TEST_F(ArchitectureValidation, OutputTranslationRules)
{
    // Both cases below end in this text, although one lacks a rule for the field and the other
    // lacks mapping rules for the whole configuration.
    const std::string missing = "OUTPUT (or INPUT_OUTPUT) field \"logic:power\" is missing an output translation "
                                "rule. Every OUTPUT (or INPUT_OUTPUT) field must have output translation rule defined.";
    expect_defects({
        {"no output rule",
         [](ARCHITECTURE_TEXT& text) {
             // The rule itself stays in place but belongs to logic:other, so the lookup for
             // logic:power finds nothing in a configuration that otherwise has mapping rules.
             replace(text.translation_rules, "<OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"power\">",
                     "<OUTPUT_FIELD CATEGORY=\"logic\" NAME=\"other\">");
         },
         {missing}},
        {"configuration without mapping rules",
         [](ARCHITECTURE_TEXT& text) {
             // The field has to leave logic first. Otherwise it would be in two configurations,
             // which is a defect with an entry of its own.
             replace(text.configurations, "<FIELD CATEGORY=\"logic\" NAME=\"power\"/>", "");
             // The new configuration extra holds the output field, but the translation rules have
             // no element for it.
             replace(text.configurations, "</CONFIGURATIONS>",
                     "<C NAME=\"extra\"><FIELD CATEGORY=\"logic\" NAME=\"power\"/></C></CONFIGURATIONS>");
         },
         {missing}},
    });
}

TEST_F(ArchitectureValidation, DevDbPaths)
{
    expect_defects({
        {"inherited rule reading a field outside the configuration",
         [](ARCHITECTURE_TEXT& text) {
             // The rule is defined in base, and the message says so, but it is executed for
             // lab_alm in logic. The field main:family is missing there, hence "logic" in front of
             // the bracket.
             replace(text.translation_rules, path_of("TEMPERATURE_SPEED", "logic", "speed"),
                     path_of("TEMPERATURE_SPEED", "main", "family"));
         },
         {"Temperature rule for PE type \"lab:mlab\" in configuration \"base\" specifies the following fields in "
          "DEV_DB_PATH, which are not part of the configuration: \"logic\" (main:family). DEV_DB_PATHs can only refer "
          "to fields within the configuration where the rule will be executed, because translation rules only have "
          "access to one configuration. Through PE rule inheritance, configuration where the rule is executed may not "
          "be the same as the configuration where the rule is defined. The easiest way to work around this is to add "
          "the required field(s) to the configuration where the rule is executed (if possible)."}},
        {"the nearer temperature rule shadows the parent's",
         [](ARCHITECTURE_TEXT& text) {
             replace(text.translation_rules, path_of("TEMPERATURE_SPEED", "logic", "speed"),
                     path_of("TEMPERATURE_SPEED", "main", "family"));
             // Gives lab_alm a temperature rule of its own that reads logic:mode, a field its
             // configuration has. The parent's rule, spoilt in the step before, is then not used
             // for this type, so it isn't checked and validation passes.
             replace(text.translation_rules, "<COUNT",
                     "<TEMPERATURE>" + function_reading("T", "logic", "mode") + "</TEMPERATURE><COUNT");
         },
         {}},
        {"attributes are checked by name at the nearest link",
         [](ARCHITECTURE_TEXT& text) {
             // Both attributes are added to the parent mlab and read a field outside logic. The
             // rule for mode is hidden by the one that lab_alm has itself, whereas size has no
             // nearer rule. The result is one entry, for size.
             replace(text.translation_rules, "<TEMPERATURE>",
                     "<ATTRIBUTE NAME=\"mode\">" + function_reading("M", "main", "family") +
                         "</ATTRIBUTE><ATTRIBUTE NAME=\"size\">" + function_reading("S", "main", "family") +
                         "</ATTRIBUTE><TEMPERATURE>");
         },
         {"Attribute rule for \"size\" for PE type \"lab:mlab\" in configuration \"base\" specifies the following "
          "fields in DEV_DB_PATH, which are not part of the configuration: \"logic\" (main:family). DEV_DB_PATHs can "
          "only refer to fields within the configuration where the rule will be executed, because translation rules "
          "only have access to one configuration. Through PE rule inheritance, configuration where the rule is "
          "executed may not be the same as the configuration where the rule is defined. The easiest way to work around "
          "this is to add the required field(s) to the configuration where the rule is executed (if possible)."}},
        {"variable rule",
         [](ARCHITECTURE_TEXT& text) {
             // Same defect under a signal: the entry is built from the signal name clk and the
             // variable type rate, so both have to appear in it.
             replace(text.translation_rules, "<TEMPERATURE>",
                     "<SIGNAL NAME=\"clk\"><VARIABLE TYPE=\"rate\">" + function_reading("R", "main", "family") +
                         "</VARIABLE></SIGNAL><TEMPERATURE>");
         },
         {"Variable clk rule for \"rate\" for PE type \"lab:mlab\" in configuration \"base\" specifies the following "
          "fields in DEV_DB_PATH, which are not part of the configuration: \"logic\" (main:family). DEV_DB_PATHs can "
          "only refer to fields within the configuration where the rule will be executed, because translation rules "
          "only have access to one configuration. Through PE rule inheritance, configuration where the rule is "
          "executed may not be the same as the configuration where the rule is defined. The easiest way to work around "
          "this is to add the required field(s) to the configuration where the rule is executed (if possible)."}},
        {"output rule",
         [](ARCHITECTURE_TEXT& text) {
             // Puts two paths in place of one, each reading a field that logic doesn't have. Both
             // end up in a single entry, in one list. Unlike the entries for element types, it
             // names no further configuration in front of the bracket.
             replace(text.translation_rules, path_of("SPEED", "logic", "speed"),
                     path_of("SPEED", "main", "family") + path_of("MODE", "report", "current"));
         },
         {"Output translation rule for field \"logic:power\" in configuration \"logic\" specifies the following fields "
          "in DEV_DB_PATH, which are not part of the configuration: (main:family, report:current). DEV_DB_PATHs can "
          "only refer to fields within the configuration where the rule will be executed, because translation rules "
          "only have access to one configuration. Through PE rule inheritance, configuration where the rule is "
          "executed may not be the same as the configuration where the rule is defined. The easiest way to work around "
          "this is to add the required field(s) to the configuration where the rule is executed (if possible)."}},
        {"only abstract types",
         [](ARCHITECTURE_TEXT& text) {
             // Makes the one concrete type abstract, so there is no type left whose rules would be
             // checked. The value 1 marks a type as abstract just as "true" does for mlab.
             replace(text.power_elements, "<PE TYPE=\"lab_alm\"", "<PE ABSTRACT=\"1\" TYPE=\"lab_alm\"");
         },
         {"Found 0 power element translation rules. This most likely means that there is an issue with the "
          "architecture validation code."}},
    });
}

TEST_F(ArchitectureValidation, ImportRules)
{
    expect_defects({
        {"output field with import rules",
         [](ARCHITECTURE_TEXT& text) {
             // The first match is logic:power. It gets a rule of one format, so a single entry
             // appears, and that entry names ZANO.
             replace(text.fields, "PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/>",
                     "PURPOSE=\"output\"><FIELD_VALUE NAME=\"0\" DEFAULT=\"1\"/>"
                     "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"power\" BLOCK=\"LAB\" VERSION=\"1\"/>");
         },
         {"Field \"logic:power\" is an output field, but has ZANO import rules defined.\nThis is not permitted, "
          "because any values that are imported into such fields would be immediately overwritten by values "
          "calculated by output translation rules. \nSince it doesn't make sense to have import rules for output "
          "fields, it usually indicates a mistake."}},
        {"input field without rules of a format",
         [](ARCHITECTURE_TEXT& text) {
             // Leaves main:family with its ZANO rule alone. The missing set is printed as <NONE>
             // and compared with version 2 of logic:mode, which serves as reference although the
             // category main comes first in the file.
             replace(text.import_rules,
                     "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"family\" BLOCK=\"HEADER\" VERSION=\"2\"/>", "");
         },
         {"Field \"main:family\" has a set of ZAN import rules for versions \"<NONE>\", which is different from the "
          "set of versions for field \"logic:mode\": \"2\".\nAll fields with ZAN rules should have rules defined for "
          "the same set of versions.\nIf you intentionally do not require an import rule for some field/version "
          "combination, please define a CONSTANT rule that returns an empty string to instruct the import framework to "
          "leave the default value."}},
        // The larger set becomes the reference, so the last field passes.
        {"more versions than the reference",
         [](ARCHITECTURE_TEXT& text) {
             // Adds version 3 to two of the three input fields. mode has {1}, speed has {1, 3} and
             // is reported, then family has {1, 3} and agrees with the set of speed. This gives
             // one entry, not two.
             for (const std::string& field : {std::string("speed"), std::string("family")})
             {
                 // The new rule is put in front of the field's ZAN rule, whose opening text is
                 // written back after it. The search can't hit a ZANO rule by mistake, because the
                 // letter O follows there where this text has an underscore.
                 replace(text.import_rules, "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + field + "\"",
                         "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + field +
                             "\" BLOCK=\"LAB\" VERSION=\"3\"/><ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + field + "\"");
             }
         },
         {"Field \"logic:speed\" has a set of ZANO import rules for versions \"1, 3\", which is different from the set "
          "of versions for field \"logic:mode\": \"1\".\nAll fields with ZANO rules should have rules defined for the "
          "same set of versions.\nIf you intentionally do not require an import rule for some field/version "
          "combination, please define a CONSTANT rule that returns an empty string to instruct the import framework to "
          "leave the default value."}},
        {"different blocks within a row group",
         [](ARCHITECTURE_TEXT& text) {
             // Uses nested BLOCK elements in place of the attribute, the form that holds more than
             // one block. They are written MLAB first, but the entry lists them as LAB, MLAB.
             replace(text.import_rules, "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"speed\" BLOCK=\"LAB\" VERSION=\"1\"/>",
                     "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"speed\" VERSION=\"1\"><BLOCK NAME=\"MLAB\"/>"
                     "<BLOCK NAME=\"LAB\"/></ZANO_IMPORT_RULE>");
         },
         {"Field \"logic:speed\" has a set of blocks specified for ZANO import rules for version 1: \"LAB, MLAB\", "
          "which is different from the set of blocks for field \"logic:mode\": \"LAB\".\nAll fields within the same "
          "GUI group should have ZANO rules for the same set of blocks, for a given import version.\nIf you "
          "intentionally do not require an import rule for some field/version/block combination, please define a "
          "CONSTANT rule that returns an empty string, which instructs the import framework to leave the default "
          "value."}},
        {"no row group with two input fields",
         [](ARCHITECTURE_TEXT& text) {
             // Leaves logic:mode as the sole input field of the row group, so there is no second
             // field whose blocks could be compared. That holds for both formats, hence the two
             // entries.
             replace(text.gui, "<FIELD CATEGORY=\"logic\" NAME=\"speed\" RANGE_NAME=\"LOGIC_SPEED\"/>", "");
             // Puts logic:speed into a group without row expansion on the same page, because a
             // field without any group would be reported for that instead. The search text spans
             // the line break between the two pages in valid_architecture.
             replace(text.gui, "</GROUP></PAGE>\n<PAGE NAME=\"Report\">",
                     "</GROUP><GROUP NAME=\"logic_settings\"><FIELD CATEGORY=\"logic\" NAME=\"speed\" "
                     "RANGE_NAME=\"LOGIC_SPEED\"/></GROUP></PAGE>\n<PAGE NAME=\"Report\">");
         },
         {"Found 0 fields in row-expandable GUI groups with ZANO import rules in the architecture file. This most "
          "likely means that there is an issue with the architecture validation code, or you haven't defined any "
          "import rules yet.\nIf it's the latter, you can temporarily disable this check until you add some import "
          "rules.",
          "Found 0 fields in row-expandable GUI groups with ZAN import rules in the architecture file. This most "
          "likely means that there is an issue with the architecture validation code, or you haven't defined any "
          "import rules yet.\nIf it's the latter, you can temporarily disable this check until you add some import "
          "rules."}},
        {"no rules of a format at all",
         [](ARCHITECTURE_TEXT& text) {
             // Turns each ZANO rule into a ZAN rule with its version 1 kept. All three fields then
             // have ZAN rules for versions 1 and 2, which agree, so the entries concern ZANO
             // alone: one for the fields in general and one for the row groups.
             for (const std::string& field : {std::string("family"), std::string("mode"), std::string("speed")})
                 replace(text.import_rules, "<ZANO_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + field + "\"",
                         "<ZAN_IMPORT_RULE TYPE=\"FIELD\" NAME=\"" + field + "\"");
         },
         {"Found 0 fields with ZANO import rules in the architecture file. This most likely means that there is an "
          "issue with the architecture validation code, or you haven't defined any import rules yet.\nIf it's the "
          "latter, you can temporarily disable this check until you add some import rules.",
          "Found 0 fields in row-expandable GUI groups with ZANO import rules in the architecture file. This most "
          "likely means that there is an issue with the architecture validation code, or you haven't defined any "
          "import rules yet.\nIf it's the latter, you can temporarily disable this check until you add some import "
          "rules."}},
    });
}

TEST_F(ArchitectureValidation, MaxPerParentCount)
{
    ARCHITECTURE_TEXT text = valid_architecture();
    // The type keeps its instance names a and b. Having more than one name is what makes the
    // property necessary, so removing it is the whole defect.
    replace(text.power_elements, "<MAX_PER_PARENT_COUNT TYPE=\"CONSTANT\" VALUE=\"2\"/>", "");
    EXPECT_EQ(validation_failure(text),
              report_of({"PE type \"lab:lab_alm\" has multiple PE names defined, but it does not have "
                         "MAX_PER_PARENT_COUNT property set. This property is required so that during PE creation it "
                         "can be checked that no more than maximum allowed number of elements is created per parent "
                         "PE, which helps ensure that links between PEs are as expected. If you don't care about links "
                         "(and thus don't care about number of PEs per parent created), you may not need multiple "
                         "instance names. In an unlikely scenario that you really need multiple instance names but "
                         "still don't care about links and max per parent count, you can set MAX_PER_PARENT_COUNT to a "
                         "constant value of 0 to indicate that any number of PEs per parent is acceptable"}));
}

TEST_F(ArchitectureValidation, DirectMappingTypes)
{
    expect_defects({
        // Within a type the rules are checked in a fixed order.
        {"destinations of the wrong kind",
         [](ARCHITECTURE_TEXT& text) {
             // Adds seven mappings to lab_alm, of which six are reported. The one for
             // LOCAL_HEAT_SOURCE may have any text. Numbers with a suffix such as 900mV and 2A
             // don't count as integers, nor does 1.5 as a LONG64. The entries start with BANK_ID
             // and end with TEMPERATURE, which is not the order in which the rules stand in the
             // text.
             replace(text.translation_rules, "<COUNT",
                     "<TEMPERATURE>" + mapping_to("hot") +
                         "</TEMPERATURE><SIGNAL NAME=\"clk\"><VARIABLE TYPE=\"rate\">" + mapping_to("fast") +
                         "</VARIABLE></SIGNAL><PORT NAME=\"p\"><STATIC_PROBABILITY>" + mapping_to("half") +
                         "</STATIC_PROBABILITY><TOGGLE_RATE>" + mapping_to("1.5") +
                         "</TOGGLE_RATE></PORT><SUPPLY NAME=\"vccl\">" + mapping_to("900mV") +
                         "</SUPPLY><LOCAL_HEAT_SOURCE>" + mapping_to("any") + "</LOCAL_HEAT_SOURCE><BANK_ID>" +
                         mapping_to("2A") + "</BANK_ID><COUNT");
         },
         {"Direct mapping translation rule for BANK_ID has non-integer type data specified for destination.",
          "Direct mapping translation rule for SUPPLY has non-integer type data specified for destination.",
          "Direct mapping translation rule for TOGGLE_RATE has non-LONG64 type data specified for destination.",
          "Direct mapping translation rule for STATIC_PROBABILITY has non-double type data specified for destination.",
          "Direct mapping translation rule for variable \"clk:rate\" has non-DOUBLE type data specified for "
          "destination.",
          "Direct mapping translation rule for TEMPERATURE has non-double type data specified for destination."}},
        {"no rules of these kinds",
         [](ARCHITECTURE_TEXT& text) {
             // Both this attribute rule and the temperature rule below have to go. What then
             // remains for the two types is a count and the inheritance, and neither is counted as
             // a translation rule, so the total is 0.
             replace(text.translation_rules, "<ATTRIBUTE NAME=\"mode\">" + mapping_to("FAST") + "</ATTRIBUTE>", "");
             replace(text.translation_rules,
                     "<TEMPERATURE>" + function_reading("TEMPERATURE_SPEED", "logic", "speed") + "</TEMPERATURE>", "");
         },
         {"Found 0 power element translation rules. This most likely means that there is an issue with the "
          "architecture validation code."}},
    });
}

TEST_F(ArchitectureValidation, FamilyField)
{
    // The check needs the page, the group on it and the user name on a field in that group.
    // Missing any one of them gives this same text. The third way, a different user name, is
    // covered by the frame test.
    const std::string missing = "Found no field with 'Family' as the username within the 'family_definition' GUI group "
                                "on the 'Main' worksheet.";
    // The quotes are part of the search texts, so a name is replaced as a whole. The first match
    // of "Main" in the GUI section is the name of the page.
    expect_defects({
        {"no Main worksheet", [](ARCHITECTURE_TEXT& text) { replace(text.gui, "\"Main\"", "\"Start\""); }, {missing}},
        {"no family_definition group",
         [](ARCHITECTURE_TEXT& text) { replace(text.gui, "\"family_definition\"", "\"family\""); },
         {missing}},
    });
}

TEST_F(ArchitectureValidation, SupplyTolerances)
{
    // Names are compared upper-cased, each listed once, in ascending order.
    ARCHITECTURE_TEXT text = valid_architecture();
    // Adds three rails that the device data doesn't know, in the order vccaux, Abc, VccAux. The
    // first and third are the same name once upper-cased, so the entry has two names, ABC and
    // VCCAUX. The added text ends with the part searched for, which keeps vcc in place.
    replace(text.gui, "<SUPPLY NAME=\"vcc\"",
            "<SUPPLY NAME=\"vccaux\" USER_NAME=\"A\"><V NAME=\"1800\"/></SUPPLY>"
            "<SUPPLY NAME=\"Abc\" USER_NAME=\"B\"><V NAME=\"1800\"/></SUPPLY>"
            "<SUPPLY NAME=\"VccAux\" USER_NAME=\"C\"><V NAME=\"1800\"/></SUPPLY><SUPPLY NAME=\"vcc\"");
    EXPECT_EQ(validation_failure(text),
              report_of({"Missing tolerance information for the following supply rails: ABC, VCCAUX"}));

    // Without tolerance data validation fails without a report.
    load_devices("<ROOT><ZAN_DATA><FAMILIES><KAZRIN/></FAMILIES></ZAN_DATA></ROOT>");
    // The architecture is the unchanged valid one, so the failure comes from the device data
    // alone. The message is that of the failed lookup, which stops at the missing node PCG, and it
    // has no frame and no count because no report gets written.
    EXPECT_EQ(validation_failure(valid_architecture()),
              "Cannot find data node 'PCG' while searching for ROOT|ZAN_DATA|FAMILIES|kazrin|PCG|VOLTAGE_TOLERANCE");
}

} // namespace
