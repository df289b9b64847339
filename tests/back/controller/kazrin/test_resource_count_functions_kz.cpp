/*
 * Runs the registered count functions by name against small hand-built configuration rows and
 * compares each count, or the text of the failure, with an expected string. A test builds a row
 * with make_row or a wrapper around it, make_rule turns a name, typed parameters and an optional
 * device-data path into a RESOURCE_COUNT, and outcome runs the two together. Because counts and
 * failures share one string form, a single table can hold both. Tests whose rules read device data
 * first create a FIELD_TYPE_WORLD from s_devices, and the row's device text picks the device in
 * it.
 */
#include "kazrin/resource_count_functions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "helpers.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "pe_type_id.h"
#include "resource_count.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Registry names are this prefix plus the short function name. The range failures built by
// out_of_range start with the same prefix, so both depend on it.
const std::string s_kz = "RESOURCE_COUNT_FUNCTIONS_KZ::";

// Three devices: K1 with the DSP variant "B" and both I/O flags false, K2
// with "C" and both flags true, K3 with neither node.
const std::string s_devices = "<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
                              " <DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">\n"
                              "  <DSP_VARIANT VALUE=\"B\" DATA_TYPE=\"string\"/>\n"
                              "  <IO_PAD_DOUBLING VALUE=\"false\" DATA_TYPE=\"bool\"/>\n"
                              "  <IO_TILE_24_PINS VALUE=\"false\" DATA_TYPE=\"bool\"/>\n"
                              " </DEVICE>\n"
                              " <DEVICE VALUE=\"K2\" DATA_TYPE=\"string\">\n"
                              "  <DSP_VARIANT VALUE=\"C\" DATA_TYPE=\"string\"/>\n"
                              "  <IO_PAD_DOUBLING VALUE=\"true\" DATA_TYPE=\"bool\"/>\n"
                              "  <IO_TILE_24_PINS VALUE=\"true\" DATA_TYPE=\"bool\"/>\n"
                              " </DEVICE>\n"
                              " <DEVICE VALUE=\"K3\" DATA_TYPE=\"string\"/>\n"
                              "</DEVICES></FAMILY></FAMILIES></ROOT>";

// A row's fields as (category, name) to typed text.
typedef std::map<std::pair<std::string, std::string>, PARAMETER_TEXT> ROW_FIELDS;

// Fields keep the data type they were given, which matters because some functions fail on a field
// of the wrong type. The device is added to the row even in tests that load no device data; there
// it is simply unused.
std::unique_ptr<ZAN_CONFIGURATION> make_row(const ROW_FIELDS& fields, const std::string& device = "K1")
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    for (const auto& field : fields)
        add_field(*configuration, FIELD_TYPE_ID(field.first.first, field.first.second), field.second.type,
                  field.second.text);
    add_field(*configuration, device_field(), FIELD_DATA_TYPE::STRING, device);
    return configuration;
}

// A count rule of the registered Kazrin function with the parameters and, when
// given, a device-data path to the leaf of the row's device.
std::unique_ptr<RESOURCE_COUNT> make_rule(const std::string& name,
                                          const std::vector<PARAMETER_TEXT>& parameters = {},
                                          const std::string& device_leaf = "")
{
    // The lookup needs the full registry name, so callers pass the name without the prefix. An
    // unregistered name throws here, before any rule exists.
    auto rule = std::make_unique<RESOURCE_COUNT>(get_resource_count_function(s_kz + name));
    add_parameters(*rule, parameters);
    // An empty leaf means no path at all, which is how the tests reach the failures for a missing
    // path. A null path cannot be expressed this way and has to be added to a rule by hand.
    if (!device_leaf.empty())
        rule->add_mdev_data_path(make_device_path(device_leaf));
    return rule;
}

// The count, or the failure's text after "!".
std::string outcome(RESOURCE_COUNT& rule, ZAN_CONFIGURATION& row, const PE_TYPE_ID* pe_type = nullptr)
{
    // Only ZAN_EXCEPTION becomes text. An exception of another type leaves the helper and fails
    // the test, so it cannot be mistaken for an expected result.
    try
    {
        // The node type is passed on as given, null by default; only the I/O tile and controller
        // tests supply one. The other two pointers are null in each run.
        return std::to_string(rule.get_count(&row, nullptr, pe_type, nullptr));
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return "!" + e.get_message();
    }
}

// The rule is built while the argument is evaluated, outside the try block of the other overload.
// A misspelt function name therefore throws out of this helper instead of coming back as "!" text.
// The temporary rule lives until the call has returned.
std::string outcome(const std::string& name,
                    ZAN_CONFIGURATION& row,
                    const std::vector<PARAMETER_TEXT>& parameters = {},
                    const std::string& device_leaf = "",
                    const PE_TYPE_ID* pe_type = nullptr)
{
    return outcome(*make_rule(name, parameters, device_leaf), row, pe_type);
}

// The count is text because the values reported here lie outside 32 bits on either side, such as
// "-5" or "8589934590". The failure names the true count, not a wrapped one.
std::string out_of_range(const std::string& rule, const std::string& count)
{
    return "!" + s_kz + rule + ": the count " + count + " is outside the supported range (0 to 4294967295).";
}

// Numbers come as text so that a table can give 0 or 4294967295 exactly as the field should hold
// it. Width, depth and num_blocks are unsigned fields.
ROW_FIELDS ram_row(const std::string& type, const std::string& width, const std::string& depth, const std::string& num)
{
    return {{{"ram", "type"}, p_string(type)},
            {{"ram", "width"}, p_unsigned(width)},
            {{"ram", "depth"}, p_unsigned(depth)},
            {{"ram", "num_blocks"}, p_unsigned(num)}};
}

ROW_FIELDS dsp_row(const std::string& mode, const std::string& instances)
{
    return {{{"dsp", "mode"}, p_string(mode)}, {{"dsp", "num_instances"}, p_unsigned(instances)}};
}
} // namespace

// Checks the block count of a memory: the depth divided by the block depth of its width class,
// rounded up, then multiplied by the number of memories. The rule that yields its parameter when
// blocks exist runs on the same rows, so the two must agree on which rows give 0 and which fail.
TEST(ResourceCountFunctionsKz, M20kBlocksByWidthClassAndDepth)
{
    struct CASE
    {
        std::string type, width, depth, memories;
        std::string blocks;  // kz_m20k_count
        // The parameter 3 replaces the count when there is at least one block, whether that is 1
        // or 209716. A failing count is not turned into 0: the failure comes through, still worded
        // with the name kz_m20k_count.
        std::string created; // kz_create_pe_if_mmdigi_m20k_exists with 3
    };
    const std::string illegal = "!Width has illegal value.";
    // Width 32 falls in the class 40 wide and 512 deep, so depth 1024 takes 1024 / 512 = 2 blocks,
    // and three memories take 6. At width 1 a block is 20480 deep: depth 4294967295 gives
    // 209715.2, rounded up to 209716. With 4294967295 memories, one block each still fits in 32
    // bits, while two each make 8589934590 and fail.
    const std::vector<CASE> cases = {
        {"M20K", "32", "1024", "1", "2", "3"}, // 40 wide, 512 deep
        {"M20K", "16", "2048", "1", "2", "3"}, // 20 wide, 1024 deep
        {"M20K", "8", "256", "1", "1", "3"},   // shallower than a block
        {"M20K", "1", "20481", "1", "2", "3"}, // one bit past a block
        {"M20K", "32", "1024", "3", "6", "3"}, // times the memories
        {"M20K", "16", "2048", "3", "6", "3"}, //
        {"M20K", "8", "256", "3", "3", "3"},   //
        {"M20K", "1", "20481", "3", "6", "3"}, //
        {"M20K", "2", "10240", "1", "1", "3"}, // 2 wide fills a block exactly
        {"M20K", "3", "4097", "1", "2", "3"},  // 5 wide, 4096 deep
        {"M20K", "40", "512", "1", "1", "3"},  //
        {"M20K", "40", "1024", "0", "0", "0"}, // no memories
        {"M20K", "0", "512", "1", illegal, illegal},
        {"M20K", "41", "512", "1", illegal, illegal},
        {"M20K", "20", "0", "1", "!physical_depth != 0", "!physical_depth != 0"},
        {"MLAB", "0", "0", "4", "0", "0"}, // other kinds never fail
        {"eSRAM", "41", "0", "4", "0", "0"},
        {"m20k", "8", "256", "1", "0", "0"}, // kinds compare exactly
        {"M20K", "1", "4294967295", "1", "209716", "3"},
        {"M20K", "1", "20480", "4294967295", "4294967295", "3"},
        {"M20K", "1", "20481", "4294967295", out_of_range("kz_m20k_count", "8589934590"),
         out_of_range("kz_m20k_count", "8589934590")},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.type + " " + c.width + " x " + c.depth + " x " + c.memories);
        // One row serves both rules, so a difference between the two results comes from the rules
        // and not from the input.
        const auto row = make_row(ram_row(c.type, c.width, c.depth, c.memories));
        EXPECT_EQ(outcome("kz_m20k_count", *row), c.blocks);
        EXPECT_EQ(outcome("kz_create_pe_if_mmdigi_m20k_exists", *row, {p_unsigned("3")}), c.created);
    }

    // The parameter is checked and read before the row.
    const auto bad = make_row(ram_row("M20K", "41", "1", "1"));
    // Width 41 would fail by itself, so getting the parameter message proves that the parameter
    // count is checked first.
    EXPECT_EQ(outcome("kz_create_pe_if_mmdigi_m20k_exists", *bad), "!ERROR: Function expects 1 parameters.");
    // The parameter has the right value but the wrong type. The expected text is taken from the
    // same conversion at run time, so rewording that conversion does not break this test.
    EXPECT_EQ(outcome("kz_create_pe_if_mmdigi_m20k_exists", *bad, {p_int("3")}),
              "!" + failure_message([] { make_value(FIELD_DATA_TYPE::INT, "3")->get_value_unsigned_int(); }));
}

// Checks two rules that look only at the kind and the number of memories. The MLAB rule returns
// the number itself, so 6 gives 6, while the eSRAM rule returns 1 for a nonzero number, so 6 gives
// 1.
TEST(ResourceCountFunctionsKz, MlabAndEsramRows)
{
    struct CASE
    {
        std::string type, memories, mlab, esram;
    };
    // Kinds match by exact text: a change of case or the trailing space in "MLAB " gives 0 from
    // both rules, not a failure.
    const std::vector<CASE> cases = {
        {"MLAB", "6", "6", "0"},  {"eSRAM", "6", "0", "1"}, {"eSRAM", "0", "0", "0"},
        {"MLAB", "0", "0", "0"},  {"mlab", "6", "0", "0"},  {"ESRAM", "6", "0", "0"},
        {"esram", "6", "0", "0"}, {"M20K", "6", "0", "0"},  {"MLAB ", "6", "0", "0"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.type + " x " + c.memories);
        // Width and depth mean nothing to these kinds.
        const auto row = make_row(ram_row(c.type, "0", "0", c.memories));
        EXPECT_EQ(outcome("kz_la_mlab_count", *row), c.mlab);
        EXPECT_EQ(outcome("sipss_esram_count", *row), c.esram);
    }
    // Both fields are read whatever the kind.
    const auto no_count = make_row({{{"ram", "type"}, p_string("M20K")}});
    // Only the field name is looked for, since the rest of the wording belongs to the field
    // lookup. Had the rule returned "0", the search would find nothing and the check would fail.
    EXPECT_NE(outcome("kz_la_mlab_count", *no_count).find("num_blocks"), std::string::npos);
    EXPECT_NE(outcome("sipss_esram_count", *no_count).find("num_blocks"), std::string::npos);
}

// Checks the count as multiplier times instances, given only when the device's DSP variant passes
// the list. The list is A and B, so K1 with "B" is on it and K2 with "C" is not.
TEST(ResourceCountFunctionsKz, DspElementsByDeviceListAndMode)
{
    // Declared ahead of the rows and rules, so the device data is in place for the path lookups
    // and outlives the objects made after it.
    const FIELD_TYPE_WORLD world(s_devices);
    const std::vector<PARAMETER_TEXT> list = {p_string("A"), p_string("B")};
    // The order is part of the contract: multiplier, then the INCLUDE or EXCLUDE word, then the
    // variants. The multiplier is a signed field, which is what lets a later check pass -1.
    const auto parameters = [&](const std::string& multiplier, const std::string& exclusive) {
        std::vector<PARAMETER_TEXT> all = {p_int(multiplier), p_string(exclusive)};
        all.insert(all.end(), list.begin(), list.end());
        return all;
    };
    struct CASE
    {
        // Despite its name, exclusive holds a word and not a flag: INCLUDE counts listed variants
        // and EXCLUDE counts the others. Any other text, even "include", must fail and not fall
        // back to one of the two.
        std::string device, exclusive, mode, instances, count;
    };
    // For modes containing TWO_18X19 or TWO_12X12 the instances are halved and rounded up before
    // the multiplication. Five instances with multiplier 2 give 3 * 2 = 6; halving the product 10
    // would give 5. A mode without such a pair gives 5 * 2 = 10.
    const std::vector<CASE> cases = {
        {"K1", "INCLUDE", "TWO_18X19", "5", "6"},              // listed, halved and rounded up
        {"K1", "INCLUDE", "ONE_27X27", "5", "10"},             //
        {"K1", "INCLUDE", "TWO_12X12", "4", "4"},              //
        {"K1", "INCLUDE", "M18X19_TWO_12X12_CHAIN", "3", "4"}, // anywhere in the mode
        {"K1", "INCLUDE", "SUM_OF_2_18X19", "5", "10"},        // only resembles a pair
        {"K1", "INCLUDE", "two_18x19", "5", "10"},             // case counts
        {"K1", "INCLUDE", "ONE_27X27", "0", "0"},              //
        {"K2", "INCLUDE", "ONE_27X27", "5", "0"},              // not listed
        {"K1", "EXCLUDE", "ONE_27X27", "5", "0"},              // listed
        {"K2", "EXCLUDE", "ONE_27X27", "5", "10"},             //
        {"K2", "EXCLUDE", "TWO_18X19", "5", "6"},              //
        {"K1", "include", "ONE_27X27", "5", "!((exclusive == \"EXCLUDE\") || (exclusive == \"INCLUDE\"))"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.device + " " + c.exclusive + " " + c.mode + " x " + c.instances);
        const auto row = make_row(dsp_row(c.mode, c.instances), c.device);
        EXPECT_EQ(outcome("kz_dsp_pe_count", *row, parameters("2", c.exclusive), "DSP_VARIANT"), c.count);
    }

    // The row is on K1 by default, whose variant "B" is listed, so the failures below do not come
    // from the device filter.
    const auto row = make_row(dsp_row("ONE_27X27", "5"));
    // The first equal text ends the search; a one-text list works alike.
    EXPECT_EQ(outcome("kz_dsp_pe_count", *row, {p_int("3"), p_string("INCLUDE"), p_string("B")}, "DSP_VARIANT"), "15");
    // Counts and paths are checked first, in that order.
    EXPECT_EQ(outcome("kz_dsp_pe_count", *row, {p_int("2"), p_string("INCLUDE")}),
              "!ERROR: Function expects at least 3 parameters");
    // The parameters are valid here, so the missing path is the only thing left to complain about.
    EXPECT_EQ(outcome("kz_dsp_pe_count", *row, parameters("2", "INCLUDE")),
              "!ERROR: Function expects exactly 1 DEV_DB_PATH path");
    // Built by hand because make_rule cannot add a null path. The rule then has one path, which
    // satisfies the path count, and the null check has to catch it.
    RESOURCE_COUNT empty_path(get_resource_count_function(s_kz + "kz_dsp_pe_count"));
    add_parameters(empty_path, parameters("2", "INCLUDE"));
    empty_path.add_mdev_data_path(nullptr);
    EXPECT_EQ(outcome(empty_path, *row), "!mdev_db_path != nullptr");
    // A device without the node fails in the device-data lookup.
    EXPECT_EQ(outcome("kz_dsp_pe_count", *row, parameters("2", "INCLUDE"), "NOWHERE")[0], '!');
    EXPECT_EQ(outcome("kz_dsp_pe_count", *make_row(dsp_row("ONE_27X27", "5"), "K3"), parameters("2", "INCLUDE"),
                      "DSP_VARIANT")[0],
              '!');
    // A negative multiplier or a product past 32 bits fails instead of
    // wrapping.
    EXPECT_EQ(outcome("kz_dsp_pe_count", *row, parameters("-1", "INCLUDE"), "DSP_VARIANT"),
              out_of_range("kz_dsp_pe_count", "-5"));
    // 4294967295 * 2 = 8589934590 must appear in full in the message, so the product has to be
    // formed in more than 32 bits before the range check.
    const auto many = make_row(dsp_row("ONE_27X27", "4294967295"));
    EXPECT_EQ(outcome("kz_dsp_pe_count", *many, parameters("2", "INCLUDE"), "DSP_VARIANT"),
              out_of_range("kz_dsp_pe_count", "8589934590"));
    // Half of 4294967295, rounded up, is 2147483648. Rounding up by adding 1 first in 32 bits
    // would wrap to 0, so this row guards the halving step as well as the product.
    const auto many_pairs = make_row(dsp_row("TWO_18X19", "4294967295"));
    EXPECT_EQ(outcome("kz_dsp_pe_count", *many_pairs, parameters("1", "INCLUDE"), "DSP_VARIANT"), "2147483648");
}

// Checks three rules that choose a value instead of computing one: a fixed value when DSP
// instances exist, a choice between two values by the count of another rule, and a value given
// when an activity field is above 0.
TEST(ResourceCountFunctionsKz, DspConditionalSelectorAndActivitySwitch)
{
    const auto used = make_row(dsp_row("ONE_27X27", "1"));
    const auto unused = make_row(dsp_row("ONE_27X27", "0"));
    // The parameter itself is the result; the instances only decide between it and 0.
    EXPECT_EQ(outcome("kz_dsp_pe_count_conditional", *used, {p_int("4")}), "4");
    EXPECT_EQ(outcome("kz_dsp_pe_count_conditional", *unused, {p_int("4")}), "0");
    // The parameter is signed, so -4 is read without complaint and is caught only when the result
    // is checked against the count range.
    EXPECT_EQ(outcome("kz_dsp_pe_count_conditional", *used, {p_int("-4")}),
              out_of_range("kz_dsp_pe_count_conditional", "-4"));
    EXPECT_EQ(outcome("kz_dsp_pe_count_conditional", *used), "!ERROR: Function expects 1 parameters");
    EXPECT_EQ(outcome("kz_dsp_pe_count_conditional", *used, {p_int("4"), p_int("4")}),
              "!ERROR: Function expects 1 parameters");

    // The selector runs another rule with the parameters from the fourth on.
    const std::string m20k = s_kz + "kz_m20k_count";
    // The inner rule gives 1024 / 512 = 2 blocks for this row and 0 for the MLAB row. The selector
    // turns a nonzero count into its third parameter and zero into its second, so the 2 itself is
    // not returned.
    const auto m20k_row = make_row(ram_row("M20K", "32", "1024", "1"));
    const auto mlab_row = make_row(ram_row("MLAB", "32", "1024", "1"));
    EXPECT_EQ(
        outcome("select_count_by_another_function", *m20k_row, {p_string(m20k), p_unsigned("0"), p_unsigned("1")}),
        "1");
    EXPECT_EQ(
        outcome("select_count_by_another_function", *mlab_row, {p_string(m20k), p_unsigned("0"), p_unsigned("1")}),
        "0");
    // The 4 is passed on to the inner rule. With one instance that rule gives 4, which is not 0,
    // so the result is 9; with none it gives 0 and the result is 7.
    const std::vector<PARAMETER_TEXT> conditional = {p_string(s_kz + "kz_dsp_pe_count_conditional"), p_unsigned("7"),
                                                     p_unsigned("9"), p_int("4")};
    EXPECT_EQ(outcome("select_count_by_another_function", *used, conditional), "9");
    EXPECT_EQ(outcome("select_count_by_another_function", *unused, conditional), "7");
    // The other rule's failures pass unchanged.
    EXPECT_EQ(outcome("select_count_by_another_function", *make_row(ram_row("M20K", "41", "1", "1")),
                      {p_string(m20k), p_unsigned("0"), p_unsigned("1")}),
              "!Width has illegal value.");
    // Only full registry names are found.
    EXPECT_EQ(outcome("select_count_by_another_function", *m20k_row,
                      {p_string("kz_m20k_count"), p_unsigned("0"), p_unsigned("1")}),
              "!" + failure_message([] { get_resource_count_function("kz_m20k_count"); }));
    // The inner function name is valid, so the failure is due to the missing third parameter
    // alone.
    EXPECT_EQ(outcome("select_count_by_another_function", *m20k_row, {p_string(m20k), p_unsigned("0")}),
              "!ERROR: Function requires at least 3 parameters");

    // The UMT activity switch compares the int field with 0.
    const std::vector<PARAMETER_TEXT> umt = {p_unsigned("3"), p_string("umt"), p_string("active")};
    // Only values above 0 count as active. The rows with -1 and -2147483648 show that the test is
    // greater than 0 and not merely different from 0.
    for (const auto& activity : std::vector<std::pair<std::string, std::string>>{
             {"-1", "0"}, {"0", "0"}, {"1", "3"}, {"5", "3"}, {"-2147483648", "0"}})
    {
        SCOPED_TRACE(activity.first);
        const auto row = make_row({{{"umt", "active"}, p_int(activity.first)}});
        EXPECT_EQ(outcome("set_to_val_if_umt_die_active", *row, umt), activity.second);
    }
    // The value 1 would count as active, but the field is unsigned and the rule reads a signed
    // one, so it fails on the type instead of converting.
    const auto umt_row = make_row({{{"umt", "active"}, p_unsigned("1")}});
    EXPECT_EQ(outcome("set_to_val_if_umt_die_active", *umt_row, umt),
              "!" + failure_message([] { make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "1")->get_value_int(); }));
    // The same row would fail on its type once read, so this message shows that the parameter
    // count is checked before the row.
    EXPECT_EQ(outcome("set_to_val_if_umt_die_active", *umt_row, {p_unsigned("3"), p_string("umt")}),
              "!ERROR: Function expects exactly 3 parameters");
}

namespace
{
// An I/O row: a gpio row of 10 inputs, 10 outputs and 5 bidirectional pins
// in a 1P8V bank, hand-entered, with the given fields replaced.
std::unique_ptr<ZAN_CONFIGURATION> io_row(const std::map<std::string, PARAMETER_TEXT>& changes,
                                          const std::string& device = "K1")
{
    // These defaults decide each case that does not mention a field. The 10 + 10 + 5 = 25 pins are
    // odd and more than 24, so both halving and 24-pin tiles have something to round up.
    std::map<std::string, PARAMETER_TEXT> fields = {
        {"application", p_string("gpio")}, {"emif_protocol", p_string("none")},    {"bank", p_string("1P8V")},
        {"reg_pin", p_string("no")},       {"inputs", p_unsigned("10")},           {"outputs", p_unsigned("10")},
        {"bidirs", p_unsigned("5")},       {"serdes_channels", p_unsigned("0")},   {"serdes_mode", p_string("tx_dyn")},
        {"dq_pins", p_unsigned("0")},      {"dqs_pins", p_unsigned("0")},          {"emif_lanes", p_unsigned("0")},
        {"num_devices", p_int("1")},       {"imported_from_zano", p_string("no")},
    };
    // Using at() means that only fields already in the list can be replaced. A misspelt name
    // throws instead of adding a field that no rule would read.
    for (const auto& change : changes)
        fields.at(change.first) = change.second;
    ROW_FIELDS row;
    for (const auto& field : fields)
        row.emplace(std::make_pair("io_category", field.first), field.second);
    return make_row(row, device);
}

// Returns a reference to a static object, so its address, which the tests pass as the node type,
// stays valid across calls.
const PE_TYPE_ID& io_subsystem_type()
{
    static const PE_TYPE_ID s_type(6301, 6301);
    return s_type;
}
} // namespace

// Runs three rules on the same rows to keep them consistent. For the memory interface and SERDES
// rows that succeed, tiles and controllers are both the lanes divided by 4 and rounded up, so 13
// lanes give 4 of each. General-purpose rows have no lanes or controllers, and their tiles come
// from pins instead.
TEST(ResourceCountFunctionsKz, LanesTilesAndControllersByApplicationAndProtocol)
{
    const FIELD_TYPE_WORLD world(s_devices);
    const std::string unknown_application = "!Unknown IO subsystem application";
    const std::string unsupported = "!EMIF protocol not supported.";
    const std::string qdr_width = "!Unknown data per device width";
    struct CASE
    {
        // Only the fields that differ from the defaults of io_row.
        std::map<std::string, PARAMETER_TEXT> row;
        // An unknown application is a failure for lanes and controllers but plain 0 for tiles, so
        // the three expectations need separate columns.
        std::string lanes, tiles, controllers;
    };
    const auto emif = [](const std::string& protocol) {
        return std::map<std::string, PARAMETER_TEXT>{
            {"application", p_string("emif")}, {"emif_protocol", p_string(protocol)}, {"emif_lanes", p_unsigned("1")}};
    };
    // Takes the row by value and returns the changed copy. Unlike io_row it may add a field, but
    // the name must still be one that io_row knows.
    const auto with = [](std::map<std::string, PARAMETER_TEXT> row, const std::map<std::string, PARAMETER_TEXT>& more) {
        for (const auto& field : more)
            row[field.first] = field.second;
        return row;
    };
    // DDR rows fit dqs_pins * emif_lanes + 4, so 2 * 4 + 4 = 12. QDR II divides dq_pins by
    // num_devices: 9, 18 or 36 pins take 2, 4 or 8 lanes per device, so 18 pins on 2 devices with
    // emif_lanes 4 give 2 * 2 * 4 + 3 = 19. A width of 54 / 2 = 27 fails, and 0 devices fail
    // before the division. For QDR 4, 35 pins give only the fixed 4 lanes, while 36 or 40 add 8
    // per emif_lanes.
    const std::vector<CASE> cases = {
        {with(emif("ddr4"), {{"dqs_pins", p_unsigned("9")}}), "13", "4", "4"},
        {with(emif("ddr3"), {{"dqs_pins", p_unsigned("9")}}), "13", "4", "4"},
        {with(emif("ddr3l"), {{"dqs_pins", p_unsigned("9")}}), "13", "4", "4"},
        {with(emif("lpddr3"), {{"dqs_pins", p_unsigned("4")}}), "8", "2", "2"},
        {with(emif("ddr4"), {{"dqs_pins", p_unsigned("2")}, {"emif_lanes", p_unsigned("4")}}), "12", "3", "3"},
        {with(emif("ddr4"), {{"application", p_string("soft_emif")}, {"dqs_pins", p_unsigned("9")}}), "13", "4", "4"},
        {with(emif("none"), {{"emif_lanes", p_unsigned("5")}}), "5", "2", "2"},
        {with(emif("none"), {{"emif_lanes", p_unsigned("0")}}), "0", "0", "0"},
        // QDR II at each width per device, per device count.
        {with(emif("qdr2_sram"), {{"dq_pins", p_unsigned("18")}, {"num_devices", p_int("2")}}), "7", "2", "2"},
        {with(emif("qdr2_sram"), {{"dq_pins", p_unsigned("36")}, {"num_devices", p_int("2")}}), "11", "3", "3"},
        {with(emif("qdr2_xsram"), {{"dq_pins", p_unsigned("36")}, {"num_devices", p_int("1")}}), "11", "3", "3"},
        {with(emif("qdr2_xsram"),
              {{"dq_pins", p_unsigned("18")}, {"emif_lanes", p_unsigned("4")}, {"num_devices", p_int("2")}}),
         "19", "5", "5"},
        {with(emif("qdr2_sram"), {{"dq_pins", p_unsigned("54")}, {"num_devices", p_int("2")}}), qdr_width, qdr_width,
         qdr_width},
        {with(emif("qdr2_sram"), {{"dq_pins", p_unsigned("36")}, {"num_devices", p_int("-2")}}), qdr_width, qdr_width,
         qdr_width},
        {with(emif("qdr2_sram"), {{"dq_pins", p_unsigned("36")}, {"num_devices", p_int("0")}}), "!num_devices != 0",
         "!num_devices != 0", "!num_devices != 0"},
        {with(emif("qdr4"), {{"dq_pins", p_unsigned("40")}}), "12", "3", "3"},
        {with(emif("qdr4"), {{"dq_pins", p_unsigned("36")}, {"emif_lanes", p_unsigned("2")}}), "20", "5", "5"},
        {with(emif("qdr4"), {{"dq_pins", p_unsigned("35")}}), "4", "1", "1"},
        // RLDRAM 3 ignores the lane field.
        {with(emif("rldram3"), {{"dq_pins", p_unsigned("36")}, {"emif_lanes", p_unsigned("3")}}), "11", "3", "3"},
        {with(emif("rldram3"), {{"dq_pins", p_unsigned("17")}}), "3", "1", "1"},
        {emif("DDR4"), unsupported, unsupported, unsupported},
        {emif(""), unsupported, unsupported, unsupported},
        {{{"application", p_string("serdes")}, {"serdes_channels", p_unsigned("7")}}, "2", "1", "1"},
        {{{"application", p_string("serdes")}, {"serdes_channels", p_int("25")}}, "5", "2", "2"},
        {{{"application", p_string("serdes")}, {"serdes_channels", p_unsigned("0")}}, "0", "0", "0"},
        {{{"application", p_string("gpio")}}, "0", "1", "0"},
        {{{"application", p_string("emif_io")}, {"emif_protocol", p_string("bogus")}}, "0", "1", "0"},
        {{{"application", p_string("lvds")}}, unknown_application, "0", unknown_application},
        {{{"application", p_string("GPIO")}}, unknown_application, "0", unknown_application},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i));
        const auto row = io_row(cases[i].row);
        EXPECT_EQ(outcome("kz_io_lane_lvds_wrapper_count", *row), cases[i].lanes);
        // The path and node type are passed for each row, although only the general-purpose ones
        // depend on them, so that one loop can run the whole table.
        EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *row, {}, "IO_TILE_24_PINS", &io_subsystem_type()),
                  cases[i].tiles);
        EXPECT_EQ(outcome("kz_iohmc_count", *row, {}, "IO_TILE_24_PINS", &io_subsystem_type()), cases[i].controllers);
    }

    // A negative channel count fails as the shared conversion words it.
    const auto negative = io_row({{"application", p_string("serdes")}, {"serdes_channels", p_int("-1")}});
    // The expected text comes from the shared conversion itself, so the test follows its wording.
    const std::string negative_text =
        "!" + failure_message([] { HELPERS::field_value_to_nonnegative_int(*make_value(FIELD_DATA_TYPE::INT, "-1")); });
    EXPECT_EQ(outcome("kz_io_lane_lvds_wrapper_count", *negative), negative_text);
    // No path and no node type are given, yet the conversion failure is what surfaces: SERDES
    // tiles are derived from the channels, without the device flag.
    EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *negative), negative_text);
}

// Checks the tiles of general-purpose rows, which are the pins divided by the tile size and
// rounded up. The device flag picks 24 or 48 pins per tile, and the node type decides whether
// tiles are counted at all.
TEST(ResourceCountFunctionsKz, GeneralPurposeTilesByNodeTypeAndDeviceFlag)
{
    const FIELD_TYPE_WORLD world(s_devices);
    const PE_TYPE_ID dsp_type(6464, 6464);
    // Shares its first number with io_subsystem_type and differs in the second. It must still give
    // 0, so comparing the first number alone would not be enough.
    const PE_TYPE_ID buffer_type(6301, 5851);
    for (const std::string application : {"gpio", "emif_io"})
    {
        SCOPED_TRACE(application);
        const auto flag_false = io_row({{"application", p_string(application)}}, "K1");
        const auto flag_true = io_row({{"application", p_string(application)}}, "K2");
        // 25 pins in tiles of 48 or, with the flag, of 24 pins.
        EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *flag_false, {}, "IO_TILE_24_PINS", &io_subsystem_type()),
                  "1");
        EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *flag_true, {}, "IO_TILE_24_PINS", &io_subsystem_type()), "2");
        EXPECT_EQ(outcome("kz_iohmc_count", *flag_true, {}, "IO_TILE_24_PINS", &io_subsystem_type()), "0");
        EXPECT_EQ(outcome("kz_io_lane_lvds_wrapper_count", *flag_true), "0");
        // Other node types have no tiles, and need no path.
        EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *flag_true, {}, "", &dsp_type), "0");
        EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *flag_true, {}, "", &buffer_type), "0");
        // With the matching node type the path becomes necessary, so leaving it out now fails,
        // while the two calls above return 0 without one.
        EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *flag_true, {}, "", &io_subsystem_type()),
                  "!ERROR: Function expects 1 parameters.");
        // The path leads to a node that exists but holds a string, where the rule needs a bool.
        EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *flag_true, {}, "DSP_VARIANT", &io_subsystem_type())[0], '!');
    }
    const auto no_pins =
        io_row({{"inputs", p_unsigned("0")}, {"outputs", p_unsigned("0")}, {"bidirs", p_unsigned("0")}});
    EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *no_pins, {}, "IO_TILE_24_PINS", &io_subsystem_type()), "0");
    // Exactly 48 pins must fill one tile; rounding up by always adding a tile would give 2. The
    // row without pins guards the other end, where the result must be 0.
    const auto exact =
        io_row({{"inputs", p_unsigned("48")}, {"outputs", p_unsigned("0")}, {"bidirs", p_unsigned("0")}});
    EXPECT_EQ(outcome("kz_io_count_io_48_lvds_tile", *exact, {}, "IO_TILE_24_PINS", &io_subsystem_type()), "1");
}

// Checks the pads of one direction. The direction parameter names the pin field to count, SERDES
// rows use their channels instead, and the device flag doubles the result.
TEST(ResourceCountFunctionsKz, PadsByApplicationDirectionBankAndDeviceFlag)
{
    const FIELD_TYPE_WORLD world(s_devices);
    struct CASE
    {
        std::map<std::string, PARAMETER_TEXT> row;
        // The same row run on K1, where the doubling flag is false, and on K2, where it is true.
        std::string direction, plain, doubled;
    };
    const std::map<std::string, PARAMETER_TEXT> gpio;
    const std::map<std::string, PARAMETER_TEXT> three_volt = {{"bank", p_string("3VIO_3C")}};
    const auto serdes = [](const std::string& mode, const std::string& imported) {
        return std::map<std::string, PARAMETER_TEXT>{{"application", p_string("serdes")},
                                                     {"serdes_mode", p_string(mode)},
                                                     {"serdes_channels", p_unsigned("4")},
                                                     {"imported_from_zano", p_string(imported)}};
    };
    // SERDES channels count as outputs for tx_dyn and as inputs for the three rx modes; the
    // opposite direction gives 0. They count only when imported_from_zano is exactly "no", so "No"
    // also gives 0. In the last row 4294967295 pads still fit, and only the doubling to 8589934590
    // fails.
    const std::vector<CASE> cases = {
        {gpio, "inputs", "10", "20"},
        {gpio, "outputs", "10", "20"},
        {gpio, "bidirs", "5", "10"},
        {three_volt, "inputs", "10", "20"},
        {three_volt, "bidirs", "0", "0"},
        {{{"bank", p_string("3vio_3c")}}, "bidirs", "5", "10"},
        {{{"application", p_string("emif_io")}}, "bidirs", "5", "10"},
        {{{"application", p_string("emif")}}, "outputs", "10", "20"},
        {{{"application", p_string("soft_emif")}}, "inputs", "10", "20"},
        {serdes("tx_dyn", "no"), "outputs", "4", "8"},
        {serdes("tx_dyn", "no"), "inputs", "0", "0"},
        {serdes("tx_dyn", "no"), "bidirs", "0", "0"},
        {serdes("rx_dyn_ndpa", "no"), "inputs", "4", "8"},
        {serdes("rx_dyn_fifo", "no"), "inputs", "4", "8"},
        {serdes("rx_dyn_cdr", "no"), "inputs", "4", "8"},
        {serdes("rx_dyn_cdr", "no"), "outputs", "0", "0"},
        {serdes("TX_DYN", "no"), "outputs", "0", "0"},
        // Imported SERDES rows have their pins on rows of their own.
        {serdes("tx_dyn", "yes"), "outputs", "0", "0"},
        {serdes("rx_dyn_cdr", "yes"), "inputs", "0", "0"},
        {serdes("tx_dyn", "No"), "outputs", "0", "0"},
        {{{"application", p_string("lvds")}}, "inputs", "0", "0"},
        {{{"inputs", p_unsigned("4294967295")}}, "inputs", "4294967295", out_of_range("kz_io_pad_count", "8589934590")},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i) + " " + cases[i].direction);
        const std::vector<PARAMETER_TEXT> direction = {p_string(cases[i].direction)};
        EXPECT_EQ(outcome("kz_io_pad_count", *io_row(cases[i].row, "K1"), direction, "IO_PAD_DOUBLING"),
                  cases[i].plain);
        EXPECT_EQ(outcome("kz_io_pad_count", *io_row(cases[i].row, "K2"), direction, "IO_PAD_DOUBLING"),
                  cases[i].doubled);
    }

    // Bidirectional pins of a 3VIO_3C bank never reach the device data.
    const auto three_volt_row = io_row(three_volt);
    // The leaf does not exist, so a lookup would fail. Getting 0 proves that the bank is checked
    // first, and the inputs of the same row, which do fail, show that the path is really broken.
    EXPECT_EQ(outcome("kz_io_pad_count", *three_volt_row, {p_string("bidirs")}, "NOWHERE"), "0");
    EXPECT_EQ(outcome("kz_io_pad_count", *three_volt_row, {p_string("inputs")}, "NOWHERE")[0], '!');
    // A missing path and a missing parameter give the same message, so this check and the next one
    // cover the two conditions separately.
    EXPECT_EQ(outcome("kz_io_pad_count", *three_volt_row, {p_string("inputs")}),
              "!ERROR: Function expects 1 parameters.");
    EXPECT_EQ(outcome("kz_io_pad_count", *three_volt_row, {}, "IO_PAD_DOUBLING"),
              "!ERROR: Function expects 1 parameters.");
    // K3 is a known device without the doubling node. The missing flag is a failure and is not
    // taken as false.
    EXPECT_EQ(outcome("kz_io_pad_count", *io_row({}, "K3"), {p_string("inputs")}, "IO_PAD_DOUBLING")[0], '!');
}

// Checks two register counts. Pairs are the pins halved and rounded up, structures are the pins
// themselves, and both need reg_pin to be exactly "yes". Without it, structures still count two
// per SERDES channel, while pairs stay 0.
TEST(ResourceCountFunctionsKz, RegisterPairsAndStructures)
{
    struct CASE
    {
        std::map<std::string, PARAMETER_TEXT> row;
        std::string pairs, structures;
    };
    // The 25 default pins give 13 pairs and 25 structures. A SERDES row with reg_pin "yes" also
    // gives 25 and not 7 * 2 = 14, so registered pins take precedence over channels. The sum
    // 4294967295 + 1 = 4294967296 must not wrap: its half, 2147483648, is a valid pair count,
    // while the structures are one past the range. Doubling 2147483648 channels reaches the same
    // limit.
    const std::vector<CASE> cases = {
        {{{"reg_pin", p_string("yes")}}, "13", "25"},
        {{{"reg_pin", p_string("yes")},
          {"inputs", p_unsigned("3")},
          {"outputs", p_unsigned("2")},
          {"bidirs", p_unsigned("0")}},
         "3",
         "5"},
        {{{"reg_pin", p_string("Yes")}}, "0", "0"},
        {{{"reg_pin", p_string("no")}}, "0", "0"},
        {{{"reg_pin", p_string("no")}, {"application", p_string("serdes")}, {"serdes_channels", p_unsigned("7")}},
         "0",
         "14"},
        {{{"reg_pin", p_string("yes")}, {"application", p_string("serdes")}, {"serdes_channels", p_unsigned("7")}},
         "13",
         "25"},
        // The application does not matter to register pairs.
        {{{"reg_pin", p_string("yes")}, {"application", p_string("lvds")}}, "13", "25"},
        {{{"reg_pin", p_string("yes")},
          {"inputs", p_unsigned("4294967295")},
          {"outputs", p_unsigned("1")},
          {"bidirs", p_unsigned("0")}},
         "2147483648",
         out_of_range("kz_ioereg_struct_count", "4294967296")},
        {{{"reg_pin", p_string("no")},
          {"application", p_string("serdes")},
          {"serdes_channels", p_unsigned("2147483648")}},
         "0",
         out_of_range("kz_ioereg_struct_count", "4294967296")},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(i));
        const auto row = io_row(cases[i].row);
        // Neither rule is given parameters, a path or a node type, so the results depend on the
        // row alone.
        EXPECT_EQ(outcome("kz_io_ioereg_pnr_x2_count", *row), cases[i].pairs);
        EXPECT_EQ(outcome("kz_ioereg_struct_count", *row), cases[i].structures);
    }
}
