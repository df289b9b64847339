/*
 * Checks the translation rules for DSP, RAM, clock and HPS fields by running them by name on small
 * hand-made rows. Most tests build a call with its parameters, build a row of typed fields, and
 * hand both to a helper that gives back the number, or the text or failure message. The DSP
 * attribute test also loads a device data tree first, because its rule turns the row's settings
 * into a path through that tree. The mode splitter is called directly, and its setting texts are
 * the same ones that the tree uses as path elements.
 */
#include "wavenholt/dsp_ram_modes_wv.h"
#include "wavenholt/translation_functions_wv.h"

#include "field_data_type.h"
#include "field_value.h"
#include "pe_type_id.h"
#include "zan_configuration.h"

#include "configuration_table.h"
#include "device_data_tree.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_wv = "TRANSLATION_FUNCTIONS_WV::";

// The result of the call for the row, on a result of the kind that starts as
// "before" reads; a failure is given as "!" and its text, and then the
// result must still read "before".
std::string outcome(TRANSLATION_CALL& call,
                    ZAN_CONFIGURATION& row,
                    FIELD_DATA_TYPE type = FIELD_DATA_TYPE::DOUBLE,
                    const std::string& before = "-1",
                    TRANSLATION_CONTEXT context = TRANSLATION_CONTEXT())
{
    // The context came in by value, so pointing it at the row leaves the caller's context as it
    // was. A temporary row such as *dsp_row("") lives until the end of the calling expression,
    // which is long enough for the run.
    context.configuration = &row;
    std::unique_ptr<FIELD_VALUE> result = make_value(type, before);
    try
    {
        call.run(context, *result);
        return result->value_to_string();
    }
    catch (const ZAN_EXCEPTION& e)
    {
        // The old text goes through a fresh value of the same kind, because a kind may print its
        // value differently from the text it was made from. This check catches a rule that writes
        // its result before it fails.
        EXPECT_EQ(result->value_to_string(), make_value(type, before)->value_to_string());
        // The "!" is a marker and no negation: "!iter != container.end()" stands for the failed
        // condition "iter != container.end()". Exceptions of other kinds are not turned into text
        // and leave the helper.
        return "!" + e.get_message();
    }
}

// Runs the call through the form that creates the result itself. A rule's failure is not caught
// here, so cases that are expected to fail go through outcome() instead.
double number(TRANSLATION_CALL& call, ZAN_CONFIGURATION& row)
{
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    return call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double();
}

// The defaults multiply to 100e6 x 0.125 x 1 = 12.5 million, so a test of the output width needs
// to give only the mode.
std::unique_ptr<ZAN_CONFIGURATION> dsp_row(const std::string& mode,
                                           const std::string& clock_mhz = "100",
                                           const std::string& toggle_rate = "0.125",
                                           const std::string& clock_enable = "1")
{
    return configuration_from_table(
        {double_field("dsp", "clock_freq", clock_mhz), double_field("dsp", "toggle_rate", toggle_rate),
         double_field("dsp", "clock_enable", clock_enable), string_field("dsp", "mode", mode)});
}
} // namespace

TEST(WavenholtDspRules, RoutingToggleRateByOutputWidth)
{
    TRANSLATION_CALL call(s_wv + "dsp_routing_tr_wv");
    const struct
    {
        std::string mode;
        // Output bits expected for the mode. Options can change them: SUM_OF_4_9X9 has 20 bits,
        // but 64 with __DOUBLE_ACC, while ONE_27X27 has 54 bits with or without its options here.
        double width;
    } cases[] = {
        {"TWO_18X19__CHAIN", 72},
        {"TWO_12X12", 48},
        {"SUM_OF_2_18X19__SYSTOLIC_REG", 37},
        {"ONE_18X19_PLUS_36", 37},
        {"SUM_OF_4_9X9__DOUBLE_ACC", 64},
        {"SUM_OF_4_9X9", 20},
        {"ONE_27X27__CHAIN__DOUBLE_ACC", 54},
        {"FLOAT_MULTADD", 32},
        {"VECTOR_FP16", 32},
        // The first test that passes decides.
        {"TWO_18X19_FLOAT", 72},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.mode);
        // 100 MHz at a toggle rate of 0.125: 12.5 million toggles per bit.
        EXPECT_DOUBLE_EQ(number(call, *dsp_row(entry.mode)), entry.width * 12500000.0);
    }
    // The first case again with its product written out, 72 x 12500000, so that the scale is
    // pinned without the loop's formula.
    EXPECT_DOUBLE_EQ(number(call, *dsp_row("TWO_18X19__CHAIN")), 900000000.0);
    // The clock enable scales the rate.
    EXPECT_DOUBLE_EQ(number(call, *dsp_row("ONE_27X27", "200", "0.5", "0.25")), 54 * 200e6 * 0.5 * 0.25);

    // Modes are matched with their case, and there is no default width: small letters and an empty
    // mode fail alike.
    EXPECT_EQ(outcome(call, *dsp_row("two_18x19")), "!Cannot determine DSP output width");
    EXPECT_EQ(outcome(call, *dsp_row("")), "!Cannot determine DSP output width");
    // A result of another kind is refused by its setter.
    EXPECT_EQ(outcome(call, *dsp_row("TWO_12X12"), FIELD_DATA_TYPE::STRING, "x").substr(0, 1), "!");
}

// The rule keeps the text before the first "__". A mode that starts with "__" therefore gives an
// empty text and no failure, and a single "_" at the end is not a separator and stays.
TEST(WavenholtDspRules, ModeTextWithoutItsOptions)
{
    TRANSLATION_CALL call(s_wv + "post_process_mode_attr", {"dsp", "mode"});
    const struct
    {
        std::string mode;
        std::string expected;
    } cases[] = {
        {"ONE_27X27__SYSTOLIC_REG", "ONE_27X27"},
        {"ONE_27X27", "ONE_27X27"},
        {"TWO_18X19__CHAIN__DOUBLE_ACC", "TWO_18X19"},
        {"__CHAIN", ""},
        {"ONE_27X27_", "ONE_27X27_"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.mode);
        EXPECT_EQ(outcome(call, *dsp_row(entry.mode), FIELD_DATA_TYPE::STRING, "x"), entry.expected);
    }

    TRANSLATION_CALL one_parameter(s_wv + "post_process_mode_attr", {"dsp"});
    EXPECT_EQ(outcome(one_parameter, *dsp_row("ONE_27X27"), FIELD_DATA_TYPE::STRING, "x"),
              "!(translation_parameters.size() == EXPECTED_PARAMETERS)");
    // clock_freq exists in the row but is a double field, so the failure comes from reading it as
    // a string and not from a missing field.
    TRANSLATION_CALL numeric_field(s_wv + "post_process_mode_attr", {"dsp", "clock_freq"});
    EXPECT_EQ(outcome(numeric_field, *dsp_row("ONE_27X27"), FIELD_DATA_TYPE::STRING, "x"),
              "!Cannot return string from a type that is not FIELD_VALUE_STRING!");
}

TEST(WavenholtDspRules, ModeSplitIntoItsSettings)
{
    const struct
    {
        std::string mode;
        // Every setting has a text for "off" as well as for "on", so a mode without options still
        // fills all four parts.
        WV_DSP_MODE expected;
    } cases[] = {
        {"ONE_27X27", {"ONE_27X27", "DOUBLE_ACC_DISABLED", "REGULAR_CHAIN_OUTPUT", "SYSTOLIC_REG_DISABLED"}},
        {"SUM_OF_4_9X9__DOUBLE_ACC__CHAIN__SYSTOLIC_REG",
         {"SUM_OF_4_9X9", "DOUBLE_ACC_ENABLED", "CHAIN_OUTPUT", "SYSTOLIC_REG_ENABLED"}},
        {"TWO_18X19__SYSTOLIC_REG",
         {"TWO_18X19", "DOUBLE_ACC_DISABLED", "REGULAR_CHAIN_OUTPUT", "SYSTOLIC_REG_ENABLED"}},
        // Options are found anywhere and only in capitals.
        {"X__chain__DOUBLE_ACCX", {"X", "DOUBLE_ACC_ENABLED", "REGULAR_CHAIN_OUTPUT", "SYSTOLIC_REG_DISABLED"}},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.mode);
        // In the second case the options stand in the order DOUBLE_ACC, CHAIN, SYSTOLIC_REG, and
        // in the attribute test CHAIN comes first; each option is searched for on its own, so
        // their order does not matter.
        const WV_DSP_MODE parts = wv_split_dsp_mode(entry.mode);
        EXPECT_EQ(parts.base_mode, entry.expected.base_mode);
        EXPECT_EQ(parts.double_accumulator, entry.expected.double_accumulator);
        EXPECT_EQ(parts.chain, entry.expected.chain);
        EXPECT_EQ(parts.systolic, entry.expected.systolic);
    }
}

namespace
{
// One configuration of the DSP attribute table: the node of the last path
// element "1" with the attribute values below it.
DEVICE_DATA_NODE attribute_branch(const std::vector<std::string>& settings, std::vector<DEVICE_DATA_NODE> attributes)
{
    // The branch grows from its innermost node outwards, so the attributes are attached here,
    // before any setting is wrapped around them.
    DEVICE_DATA_NODE node = dd_string("CONFIGURATION", "1", std::move(attributes));
    // Walking backwards makes the first setting the outermost node: {"A", "B"} becomes A, below it
    // B, below that "1". The order of the list is thus the order of the path from the top.
    for (auto setting = settings.rbegin(); setting != settings.rend(); ++setting)
        node = dd_string("SETTING", *setting, {node});
    return node;
}

// The attribute table of one element type on one die: a configuration for
// ONE_27X27 with coefficients, double accumulation, chain output, no
// pre-adder, systolic registers and the selection "4"; another for
// TWO_18X19 with everything off and the selection "MODE_A".
std::vector<DEVICE_DATA_NODE> dsp_attribute_tree()
{
    // The path order is base mode, coefficients, double accumulation, chain, pre-adder, systolic
    // registers, selection. The last text given to an ATTRIBUTE node is its user string;
    // "dsp_chain" occurs twice to show which one wins, and "dsp_empty" has a value of no length.
    const DEVICE_DATA_NODE with_options = attribute_branch(
        {"ONE_27X27", "COEF_INPUT_ENABLED", "DOUBLE_ACC_ENABLED", "CHAIN_OUTPUT", "PREADDER_DISABLED",
         "SYSTOLIC_REG_ENABLED", "4"},
        {dd_string("ATTRIBUTE", "MODE_27", {}, "dsp_mode"), dd_string("ATTRIBUTE", "", {}, "dsp_empty"),
         dd_string("ATTRIBUTE", "FIRST_CHAIN", {}, "dsp_chain"), dd_string("ATTRIBUTE", "SECOND", {}, "dsp_chain"),
         dd_string("dsp_plain", "PLAIN_VALUE")});
    const DEVICE_DATA_NODE plain =
        attribute_branch({"TWO_18X19", "COEF_INPUT_DISABLED", "DOUBLE_ACC_DISABLED", "REGULAR_CHAIN_OUTPUT",
                          "PREADDER_DISABLED", "SYSTOLIC_REG_DISABLED", "MODE_A"},
                         {dd_string("ATTRIBUTE", "MODE_18", {}, "dsp_mode")});
    const DEVICE_DATA_NODE type =
        dd_string("TYPE", "wv_dsp_block", {dd_node("ATTRIBUTE_CONFIGURATIONS", {with_options, plain})});
    const DEVICE_DATA_NODE die =
        dd_string("DIE", "WV5", {dd_node("POWER_ELEMENTS", {dd_string("TOP_LEVEL_TYPE", "wv_fabric", {type})})});
    // From the top the path runs through the die, its top-level type and the type before it
    // reaches the configurations, so a change to any of these names hides the whole table from the
    // rule.
    return {dd_node("ZAN_DATA", {dd_node("DICE", {die})})};
}

// The selection comes in as a ready field because its kind varies: an int field 4 has to match the
// element "4", and a string field the element "MODE_A".
std::unique_ptr<ZAN_CONFIGURATION> attribute_row(const std::string& mode,
                                                 const std::string& coefficients,
                                                 const std::string& preadder,
                                                 const FIELD_ENTRY& selection)
{
    return configuration_from_table({string_field("dsp", "mode", mode), string_field("dsp", "coef", coefficients),
                                     string_field("dsp", "preadder", preadder), selection});
}
} // namespace

TEST(WavenholtDspRules, AttributeFromTheDeviceDataOfTheRowsSettings)
{
    // The tree is not handed to the calls below, so it has to be loaded before the first of them
    // runs.
    const LOADED_DEVICE_DATA device_data(dsp_attribute_tree());
    TRANSLATION_CALL call(s_wv + "get_dsp_attribute_value_based_on_user_settings",
                          {"dsp", "mode", "coef", "preadder", "selection"});
    // The names of the element type's die, top-level type and type are
    // looked up in small letters.
    const PE_TYPE_ID pe_type("WV5", "wv_fabric", "wv_dsp_block");
    // The context holds only the address of the name. A literal passed here becomes a temporary
    // string that lives until the attribute() call has returned, so the pointer is good during the
    // run.
    const auto attribute = [&](ZAN_CONFIGURATION& row, const std::string& name) {
        TRANSLATION_CONTEXT context;
        context.pe_type = &pe_type;
        context.attribute_name = &name;
        return outcome(call, row, FIELD_DATA_TYPE::STRING, "before", context);
    };

    // Leads to ONE_27X27, COEF_INPUT_ENABLED, DOUBLE_ACC_ENABLED, CHAIN_OUTPUT, PREADDER_DISABLED,
    // SYSTOLIC_REG_ENABLED, 4, which is the first branch of the tree.
    const std::unique_ptr<ZAN_CONFIGURATION> row =
        attribute_row("ONE_27X27__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "YES", "NO", int_field("dsp", "selection", 4));
    EXPECT_EQ(attribute(*row, "dsp_mode"), "MODE_27");
    // The first value of the user string wins; a value without user string
    // is found by its own text.
    EXPECT_EQ(attribute(*row, "dsp_chain"), "FIRST_CHAIN");
    EXPECT_EQ(attribute(*row, "PLAIN_VALUE"), "PLAIN_VALUE");
    // A missing or empty attribute, and a path that leads nowhere, fail alike.
    EXPECT_EQ(attribute(*row, "dsp_empty"), "!result.length() > 0");
    EXPECT_EQ(attribute(*row, "dsp_other"), "!result.length() > 0");
    // User strings are compared with their case, so capitals do not find "dsp_mode".
    EXPECT_EQ(attribute(*row, "DSP_MODE"), "!result.length() > 0");

    // A mode without options, "YES" exactly for both flags.
    const std::unique_ptr<ZAN_CONFIGURATION> plain =
        attribute_row("TWO_18X19", "Yes", "yes", string_field("dsp", "selection", "MODE_A"));
    // "Yes" and "yes" both count as off, so the path goes through COEF_INPUT_DISABLED and
    // PREADDER_DISABLED, as the second branch requires.
    EXPECT_EQ(attribute(*plain, "dsp_mode"), "MODE_18");
    // With "YES" the path asks for COEF_INPUT_ENABLED below TWO_18X19, and the tree has only the
    // disabled element there.
    const std::unique_ptr<ZAN_CONFIGURATION> with_coefficients =
        attribute_row("TWO_18X19", "YES", "NO", string_field("dsp", "selection", "MODE_A"));
    EXPECT_EQ(attribute(*with_coefficients, "dsp_mode"), "!result.length() > 0");
    const std::unique_ptr<ZAN_CONFIGURATION> with_preadder =
        attribute_row("ONE_27X27__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "YES", "YES", int_field("dsp", "selection", 4));
    EXPECT_EQ(attribute(*with_preadder, "dsp_mode"), "!result.length() > 0");

    // Every element of the path counts: a row that differs from the first
    // one in a single setting finds nothing.
    const struct
    {
        std::string mode;
        std::string coefficients;
        std::string preadder;
        int selection;
    } one_off[] = {
        {"ONE_27X27__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "YES", "NO", 4},
        {"TWO_18X19__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "YES", "NO", 4},
        {"ONE_27X27__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "NO", "NO", 4},
        {"ONE_27X27__CHAIN__SYSTOLIC_REG", "YES", "NO", 4},
        {"ONE_27X27__DOUBLE_ACC__SYSTOLIC_REG", "YES", "NO", 4},
        {"ONE_27X27__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "YES", "YES", 4},
        {"ONE_27X27__CHAIN__DOUBLE_ACC", "YES", "NO", 4},
        {"ONE_27X27__CHAIN__DOUBLE_ACC__SYSTOLIC_REG", "YES", "NO", 5},
    };
    for (const auto& entry : one_off)
    {
        SCOPED_TRACE(entry.mode + " " + entry.coefficients + " " + entry.preadder);
        // The first entry is the unchanged control and is recognised by its address, so it must
        // stay first in the table.
        const bool same = &entry == &one_off[0];
        EXPECT_EQ(attribute(*attribute_row(entry.mode, entry.coefficients, entry.preadder,
                                           int_field("dsp", "selection", entry.selection)),
                            "dsp_mode"),
                  same ? "MODE_27" : "!result.length() > 0");
    }

    // Another die, top-level type or type has its own table.
    const std::string name = "dsp_mode";
    // Each of these differs from pe_type in one part. The list lives as long as the loop, so the
    // address of its element stays valid for the run.
    for (const PE_TYPE_ID& other :
         {PE_TYPE_ID("WV5E", "wv_fabric", "wv_dsp_block"), PE_TYPE_ID("WV5", "wv_periphery", "wv_dsp_block"),
          PE_TYPE_ID("WV5", "wv_fabric", "wv_ram_block")})
    {
        TRANSLATION_CONTEXT other_context;
        other_context.pe_type = &other;
        other_context.attribute_name = &name;
        EXPECT_EQ(outcome(call, *row, FIELD_DATA_TYPE::STRING, "before", other_context), "!result.length() > 0");
    }
    TRANSLATION_CONTEXT context;
    context.attribute_name = &name;

    // The selection field's name is left out. Row, type and attribute name are those that give
    // "MODE_27" with five parameters, so only the count can be at fault.
    TRANSLATION_CALL four(s_wv + "get_dsp_attribute_value_based_on_user_settings", {"dsp", "mode", "coef", "preadder"});
    context.pe_type = &pe_type;
    EXPECT_EQ(outcome(four, *row, FIELD_DATA_TYPE::STRING, "before", context),
              "!(translation_parameters.size() == EXPECTED_PARAMETERS)");
}

namespace
{
// The mode is fixed to "tdp", which makes the port rule below choose sp_a; a test that needs sp_b
// builds its own row.
std::unique_ptr<ZAN_CONFIGURATION> m20k_row(unsigned width, unsigned depth)
{
    return configuration_from_table({unsigned_field("ram", "width", width), unsigned_field("ram", "depth", depth),
                                     string_field("ram", "mode", "tdp"), double_field("ram", "sp_a", "0.6"),
                                     double_field("ram", "sp_b", "0.3")});
}
} // namespace

TEST(WavenholtRamRules, PhysicalWidthMode)
{
    // The call has no parameters, so the rule itself knows the field names ram:width and
    // ram:depth, and m20k_row must keep them.
    TRANSLATION_CALL call(s_wv + "wv_m20k_get_physical_width");
    const struct
    {
        // The cases stand on both sides of each limit: 10 and 11, 20 and 21, 40 and 41. A width
        // belongs to the smallest mode that holds it, and 0 belongs to none.
        unsigned width;
        std::string expected;
    } cases[] = {
        {1, "X10_MODE"},
        {5, "X10_MODE"},
        {10, "X10_MODE"},
        {11, "X20_MODE"},
        {20, "X20_MODE"},
        {21, "X40_MODE"},
        {40, "X40_MODE"},
        {0, "!Width has illegal value."},
        {41, "!Width has illegal value."},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.width);
        EXPECT_EQ(outcome(call, *m20k_row(entry.width, 512), FIELD_DATA_TYPE::STRING, "x"), entry.expected);
    }
}

TEST(WavenholtRamRules, PortStaticProbabilityByDepthRatio)
{
    // The parameters are the category, the selector field, the text to compare, the field for a
    // match and the field otherwise. The flag follows separately because it has to be a BOOL and
    // not a text.
    const auto call_with = [](bool divide) {
        auto call = std::make_unique<TRANSLATION_CALL>(s_wv + "wv_m20k_port_sp",
                                                       std::vector<std::string>{"ram", "mode", "tdp", "sp_a", "sp_b"});
        call->add(FIELD_DATA_TYPE::BOOL, divide ? "true" : "false");
        return call;
    };
    const std::unique_ptr<TRANSLATION_CALL> dividing = call_with(true);
    const std::unique_ptr<TRANSLATION_CALL> plain = call_with(false);

    // Width 32 takes the class 40, 512 words deep: 1024 words take two.
    EXPECT_DOUBLE_EQ(number(*dividing, *m20k_row(32, 1024)), 0.3);
    EXPECT_DOUBLE_EQ(number(*plain, *m20k_row(32, 1024)), 0.6);
    // The number of blocks is rounded up: 12289 words at 4096 each are three full blocks and one
    // word, so four, and 0.6 / 4 = 0.15.
    EXPECT_DOUBLE_EQ(number(*dividing, *m20k_row(3, 4096 * 3 + 1)), 0.15);
    // 100 words still take one whole block of 512, so the probability is not raised by a ratio
    // below 1.
    EXPECT_DOUBLE_EQ(number(*dividing, *m20k_row(40, 100)), 0.6);

    // The selector's text chooses the field.
    const std::unique_ptr<ZAN_CONFIGURATION> single_port = configuration_from_table(
        {unsigned_field("ram", "width", 32), unsigned_field("ram", "depth", 1024), string_field("ram", "mode", "sp"),
         double_field("ram", "sp_a", "0.6"), double_field("ram", "sp_b", "0.3")});
    // "sp" is not "tdp", so the last field is taken: 0.3, halved to 0.15 for the two blocks of 512
    // words.
    EXPECT_DOUBLE_EQ(number(*dividing, *single_port), 0.15);
    EXPECT_DOUBLE_EQ(number(*plain, *single_port), 0.3);

    // The width must be a valid class whether or not the rule divides.
    EXPECT_EQ(outcome(*plain, *m20k_row(0, 1024)), "!logical_width > 0 && logical_width <= 40");
    EXPECT_EQ(outcome(*plain, *m20k_row(41, 1024)), "!logical_width > 0 && logical_width <= 40");
    // A depth of 0 fails only where the rule divides; without the division the same row gives its
    // 0.6 unchanged.
    EXPECT_EQ(outcome(*dividing, *m20k_row(32, 0)), "!physical_depth != 0");
    EXPECT_DOUBLE_EQ(number(*plain, *m20k_row(32, 0)), 0.6);

    TRANSLATION_CALL five(s_wv + "wv_m20k_port_sp", {"ram", "mode", "tdp", "sp_a", "sp_b"});
    EXPECT_EQ(outcome(five, *m20k_row(32, 1024)), "!(translation_parameters.size() == EXPECTED_PARAMETERS)");
}

TEST(WavenholtClockRules, ClockToggleRateWithEnableByTypedSelector)
{
    const auto row_with = [](const FIELD_ENTRY& selector) {
        return configuration_from_table({selector, double_field("ram", "fa", "100"), double_field("ram", "ea", "0.5"),
                                         double_field("ram", "fb", "300"), double_field("ram", "eb", "0.25")});
    };
    const auto call_with = [](const PARAMETER_TEXT& selector_value) {
        auto call = std::make_unique<TRANSLATION_CALL>(s_wv + "m20k_clock_with_enable_tr");
        call->add({p_string("ram"), p_string("sel"), selector_value, p_string("fa"), p_string("ea"), p_string("fb"),
                   p_string("eb")});
        return call;
    };
    // Two toggles per cycle: f x 2e6 x enable.
    const double first = 100 * 2e6 * 0.5;
    // The pairs give 100 million and 150 million, so taking the wrong pair, or mixing the two,
    // shows in the result.
    const double second = 300 * 2e6 * 0.25;
    const struct
    {
        FIELD_ENTRY field;
        PARAMETER_TEXT parameter;
        // The first pair is used only if kind and value both agree. An int field 1 against the
        // string "1" or the unsigned 1 is no failure; it counts as unequal and gives the second
        // pair.
        double expected;
    } cases[] = {
        {int_field("ram", "sel", 1), p_int("1"), first},
        {int_field("ram", "sel", 1), p_string("1"), second},
        {int_field("ram", "sel", 1), p_unsigned("1"), second},
        {int_field("ram", "sel", 2), p_int("1"), second},
        {string_field("ram", "sel", "tdp"), p_string("tdp"), first},
        {string_field("ram", "sel", "tdp"), p_string("TDP"), second},
        {double_field("ram", "sel", "0.1"), p_double("0.1"), first},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.field.text + " against " + entry.parameter.text);
        EXPECT_DOUBLE_EQ(number(*call_with(entry.parameter), *row_with(entry.field)), entry.expected);
    }

    // This rule's message has no brackets around the condition, unlike the count checks of the
    // other rules here, and it is compared in full.
    TRANSLATION_CALL six(s_wv + "m20k_clock_with_enable_tr", {"ram", "sel", "1", "fa", "ea", "fb"});
    EXPECT_EQ(outcome(six, *row_with(int_field("ram", "sel", 1))),
              "!translation_parameters.size() == EXPECTED_PARAMETERS");
    // The field names are texts, read before the row.
    TRANSLATION_CALL numeric_name(s_wv + "m20k_clock_with_enable_tr");
    numeric_name.add(
        {p_string("ram"), p_string("sel"), p_int("1"), p_string("fa"), p_string("ea"), p_string("fb"), p_int("7")});
    // The row is empty on purpose: had the rule read a field first, the message would name a
    // missing field instead of the wrong kind of parameter.
    EXPECT_EQ(outcome(numeric_name, *configuration_from_table({})),
              "!Cannot return string from a type that is not FIELD_VALUE_STRING!");
}

TEST(WavenholtClockRules, ToggleRateFromGlobalAndLocalEnables)
{
    const std::unique_ptr<ZAN_CONFIGURATION> row = configuration_from_table(
        {double_field("clk", "f", "250"), double_field("clk", "local", "0.4"), double_field("clk", "global", "0.8")});
    const auto call_with = [](const std::string& fraction) {
        auto call = std::make_unique<TRANSLATION_CALL>(s_wv + "get_tr_from_global_local_enables");
        call->named("category", "clk")
            .named("clk_freq_mhz", "f")
            .named("local_en", "local")
            .named("global_en", "global");
        // The fraction needs the kind DOUBLE, while the other named parameters are field names and
        // stay texts.
        call->named("local_fraction", fraction, FIELD_DATA_TYPE::DOUBLE);
        return call;
    };
    // The rate at fraction 0 is 2 x 250e6 x 0.8 = 400 million. The local enable weighs only on its
    // share: at 0.5 the factor is 0.5 + 0.5 x 0.4 = 0.7, which gives 280 million.
    const double global_rate = 2 * 250e6 * 0.8;
    EXPECT_DOUBLE_EQ(number(*call_with("0"), *row), global_rate);
    EXPECT_DOUBLE_EQ(number(*call_with("1"), *row), global_rate * 0.4);
    EXPECT_DOUBLE_EQ(number(*call_with("0.5"), *row), global_rate * 0.7);

    // This rule takes named parameters only, so even an empty unnamed text is refused.
    const std::unique_ptr<TRANSLATION_CALL> with_parameter = call_with("0");
    with_parameter->add("");
    EXPECT_EQ(outcome(*with_parameter, *row), "!translation_parameters.empty()");
    TRANSLATION_CALL without_fraction(s_wv + "get_tr_from_global_local_enables");
    without_fraction.named("category", "clk")
        .named("clk_freq_mhz", "f")
        .named("local_en", "local")
        .named("global_en", "global");
    // The fraction has no default; leaving it out fails in the lookup of the named parameters.
    EXPECT_EQ(outcome(without_fraction, *row), "!iter != container.end()");
    // At fraction 0 the local enable has no effect on the rate, yet its field is still read and
    // must exist. The global field is missing too, so the message also shows that the local one is
    // read first.
    EXPECT_EQ(outcome(*call_with("0"), *configuration_from_table({double_field("clk", "f", "250")})),
              "!Field \"clk:local\" does not exist in specified configuration");
}

TEST(WavenholtHpsRules, ApplicationAttribute)
{
    // Leaving out the cpus field proves that a case does not read it, since reading a missing
    // field fails.
    const auto row_with = [](const std::string& application, bool with_cpus = true) {
        FIELD_TABLE fields = {string_field("hps", "app", application)};
        if (with_cpus)
            fields.push_back(int_field("hps", "cpus", 2));
        return configuration_from_table(fields);
    };
    // The unnamed parameters list the applications that are passed on unchanged. Others get the
    // CPU count appended, as in "DHRYSTONE" with 2 giving "DHRYSTONE_2CPUS".
    TRANSLATION_CALL call(s_wv + "hps_application", {"IDLE", "BENCH"});
    call.named("category", "hps")
        .named("app_field", "app")
        .named("off_field_value", "Off")
        .named("off_attribute_value", "HPS_OFF")
        .named("cpus_field", "cpus");
    EXPECT_EQ(outcome(call, *row_with("Off", false), FIELD_DATA_TYPE::STRING, "x"), "HPS_OFF");
    EXPECT_EQ(outcome(call, *row_with("BENCH", false), FIELD_DATA_TYPE::STRING, "x"), "BENCH");
    EXPECT_EQ(outcome(call, *row_with("DHRYSTONE"), FIELD_DATA_TYPE::STRING, "x"), "DHRYSTONE_2CPUS");
    // Both the off value and the list are compared with their case, so "off" and "bench" are
    // treated as unlisted applications.
    EXPECT_EQ(outcome(call, *row_with("off"), FIELD_DATA_TYPE::STRING, "x"), "off_2CPUS");
    EXPECT_EQ(outcome(call, *row_with("bench"), FIELD_DATA_TYPE::STRING, "x"), "bench_2CPUS");
    EXPECT_EQ(outcome(call, *row_with("DHRYSTONE", false), FIELD_DATA_TYPE::STRING, "x"),
              "!Field \"hps:cpus\" does not exist in specified configuration");

    // The CPU field's name is needed only when the application is not listed.
    TRANSLATION_CALL without_cpus(s_wv + "hps_application");
    without_cpus.named("category", "hps")
        .named("app_field", "app")
        .named("off_field_value", "Off")
        .named("off_attribute_value", "HPS_OFF");
    EXPECT_EQ(outcome(without_cpus, *row_with("Off"), FIELD_DATA_TYPE::STRING, "x"), "HPS_OFF");
    // Without a list "BENCH" is an unlisted application too. The row does have the cpus field, so
    // the failure comes from the missing cpus_field parameter.
    EXPECT_EQ(outcome(without_cpus, *row_with("BENCH"), FIELD_DATA_TYPE::STRING, "x"), "!iter != container.end()");
}
