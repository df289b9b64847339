/*
 * Tests the counting rules for memory blocks and for elements per group of eight channels, fetched
 * by name from the function map. make_rule() builds a rule with its unnamed parameters, the tests
 * add named ones where needed, and outcome() runs it on a row and returns the count or the failure
 * as text. Because both share one string form, a table can mix valid sizes, limits and refused
 * input. The memory rules look at the kind of RAM first and count 0 for a foreign kind, so several
 * cases pair bad input with a foreign kind to pin down that order.
 */
#include "wavenholt/resource_count_functions_wv.h"

#include "field_data_type.h"
#include "function_maps_auto.h"
#include "resource_count.h"
#include "zan_configuration.h"

#include "configuration_table.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_wv = "RESOURCE_COUNT_FUNCTIONS_WV::";

// A count rule of the registered function with the unnamed parameters.
std::unique_ptr<RESOURCE_COUNT> make_rule(const std::string& name, const std::vector<PARAMETER_TEXT>& parameters = {})
{
    auto rule = std::make_unique<RESOURCE_COUNT>(get_resource_count_function(s_wv + name));
    // The order of the unnamed parameters matters to the rules that read them by position, so they
    // are added as listed, before a caller adds named ones.
    add_parameters(*rule, parameters);
    return rule;
}

// The count of the rule for the row, or the failure's text after "!".
std::string outcome(RESOURCE_COUNT& rule, ZAN_CONFIGURATION& row)
{
    try
    {
        // The three null arguments show that these rules work from the row alone; a rule that
        // needs more than that cannot be tested through this helper.
        return std::to_string(rule.get_count(&row, nullptr, nullptr, nullptr));
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return "!" + e.get_message();
    }
}

// A RAM row of the memory kind.
std::unique_ptr<ZAN_CONFIGURATION> ram_row(const std::string& type, unsigned width, unsigned depth, unsigned blocks)
{
    // Width, depth and block count are unsigned fields in the "ram" category. The M20K rule looks
    // up every one of them, so a row that leaves one out fails there.
    return configuration_from_table({string_field("ram", "type", type), unsigned_field("ram", "width", width),
                                     unsigned_field("ram", "depth", depth),
                                     unsigned_field("ram", "num_blocks", blocks)});
}
} // namespace

TEST(WavenholtMemoryCounts, M20kBlocksByWidthAndDepth)
{
    const struct
    {
        std::string type;
        unsigned width;
        unsigned depth;
        unsigned blocks;
        // The count is the depth divided by the words one block holds at the physical width,
        // rounded up, times the number of memories. For 40 x 100000 that is 100000 / 512, rounded
        // up to 196; for 20 x 1025 it is two blocks for each of five memories, 10. Sizes come in
        // pairs around a limit, such as 512 and 513, to catch rounding errors.
        std::string expected;
    } cases[] = {
        // Width 7 takes the physical width 10, 2048 words deep: 3000 words
        // need two blocks per memory.
        {"M20K", 7, 3000, 2, "4"},
        {"M20K", 40, 512, 1, "1"},
        {"M20K", 40, 513, 1, "2"},
        {"M20K", 1, 20480, 1, "1"},
        {"M20K", 1, 20481, 1, "2"},
        {"M20K", 2, 10240, 1, "1"},
        {"M20K", 2, 10241, 3, "6"},
        {"M20K", 3, 4096, 1, "1"},
        {"M20K", 5, 4097, 1, "2"},
        {"M20K", 20, 1025, 5, "10"},
        {"M20K", 21, 100, 7, "7"},
        {"M20K", 40, 100000, 1, "196"},
        {"M20K", 16, 1, 0, "0"},
        {"M20K", 0, 512, 1, "!Width has illegal value."},
        {"M20K", 41, 512, 1, "!Width has illegal value."},
        {"M20K", 10, 0, 1, "!physical_depth != 0"},
        // The memory kind is compared exactly; another kind counts 0 without
        // any check of width or depth.
        {"m20k", 0, 0, 1, "0"},
        {"MLAB", 41, 0, 1, "0"},
        // Beyond the 32-bit range the count is refused, not wrapped.
        {"M20K", 1, 4294967295u, 4294967295u,
         "!RESOURCE_COUNT_FUNCTIONS_WV::m20k_count: the count 900723361238220 is outside the supported range (0 "
         "to 4294967295)."},
    };
    // One rule object serves the whole table, so a count must not depend on the rows before it. In
    // the largest case 4294967295 / 20480 rounds up to 209716 blocks, and times 4294967295
    // memories that needs more than 32 bits, so the product must be formed in a wider type before
    // the range check.
    const std::unique_ptr<RESOURCE_COUNT> rule = make_rule("m20k_count");
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.type + " " + std::to_string(entry.width) + "x" + std::to_string(entry.depth));
        EXPECT_EQ(outcome(*rule, *ram_row(entry.type, entry.width, entry.depth, entry.blocks)), entry.expected);
    }

    // Every field is read whatever the kind.
    const std::unique_ptr<ZAN_CONFIGURATION> without_depth =
        configuration_from_table({string_field("ram", "type", "MLAB"), unsigned_field("ram", "width", 4),
                                  unsigned_field("ram", "num_blocks", 1)});
    // An MLAB row would count 0 here, but the missing depth fails first: the fields are fetched
    // before the kind is compared.
    EXPECT_EQ(outcome(*rule, *without_depth), "!Field \"ram:depth\" does not exist in specified configuration");
}

TEST(WavenholtMemoryCounts, MlabBlocksByAccountingMode)
{
    const struct
    {
        std::string mode;
        unsigned width;
        // Each count is a per-memory amount times the three memories. Half of 11 is rounded up to
        // 6 before multiplying, giving 18; rounding the total of 16.5 would give 17. Width 10
        // gives 30 under both WIDTH and CONST_MINUS_WIDTH, since 20 - 10 is 10 again, so width 20
        // with its 0 is the case that tells them apart.
        std::string expected;
    } cases[] = {
        {"WIDTH", 10, "30"},
        {"HALFWIDTH", 10, "15"},
        {"HALFWIDTH", 11, "18"},
        {"NORMAL", 10, "3"},
        {"CONST_MINUS_WIDTH", 10, "30"},
        {"CONST_MINUS_WIDTH", 20, "0"},
        // A width above CONST is refused rather than wrapped.
        {"CONST_MINUS_WIDTH", 21, "!MLAB width 21 is greater than CONST 20 of accounting mode CONST_MINUS_WIDTH."},
        {"width", 10, "!Unsupported accounting mode width"},
        {"", 10, "!Unsupported accounting mode "},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.mode);
        const std::unique_ptr<RESOURCE_COUNT> rule = make_rule("mlab_count", {p_string(entry.mode)});
        // CONST is present for the modes that do not use it as well, which shows that they ignore
        // it.
        rule->add_named_parameter("CONST", make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "20"));
        // The depth is 0 in these rows, which the M20K rule would refuse; the MLAB count does not
        // depend on it.
        EXPECT_EQ(outcome(*rule, *ram_row("MLAB", entry.width, 0, 3)), entry.expected);
    }

    // CONST is needed only by its mode.
    EXPECT_EQ(outcome(*make_rule("mlab_count", {p_string("NORMAL")}), *ram_row("MLAB", 10, 0, 3)), "3");
    // The mode that subtracts from CONST has no default for it and fails in the lookup.
    EXPECT_EQ(outcome(*make_rule("mlab_count", {p_string("CONST_MINUS_WIDTH")}), *ram_row("MLAB", 10, 0, 3)),
              "!iter != container.end()");
    // Without a mode an MLAB row fails; another kind counts 0 unchecked.
    EXPECT_EQ(outcome(*make_rule("mlab_count"), *ram_row("MLAB", 10, 0, 3)),
              "!params_iter != translation_parameters.end()");
    // The kind is compared before the mode is fetched, so a foreign row never notices that the
    // mode is missing. The lower-case "mlab" below is foreign too.
    EXPECT_EQ(outcome(*make_rule("mlab_count"), *ram_row("M20K", 10, 0, 3)), "0");
    EXPECT_EQ(outcome(*make_rule("mlab_count"), *ram_row("mlab", 10, 0, 3)), "0");
}

TEST(WavenholtMemoryCounts, ElementsPerUsedOctet)
{
    // "category" and "channel_count" together name the field to read, here "xcvr:channels", and
    // "count" is the number of elements for each used octet.
    const auto rule_with = [](const std::string& count) {
        std::unique_ptr<RESOURCE_COUNT> rule = make_rule("set_to_value_per_active_tvk_octet");
        rule->add_named_parameter("count", make_value(FIELD_DATA_TYPE::UNSIGNED_INT, count));
        rule->add_named_parameter("category", make_value(FIELD_DATA_TYPE::STRING, "xcvr"));
        rule->add_named_parameter("channel_count", make_value(FIELD_DATA_TYPE::STRING, "channels"));
        return rule;
    };
    const std::unique_ptr<RESOURCE_COUNT> rule = rule_with("3");
    // The range crosses every step of the count: nothing at -1 and 0, then new octets at 1, 9 and
    // 17.
    for (int channels = -1; channels <= 17; ++channels)
    {
        SCOPED_TRACE(channels);
        const std::unique_ptr<ZAN_CONFIGURATION> row =
            configuration_from_table({int_field("xcvr", "channels", channels)});
        // The expected octets are spelled out as ranges and not computed with a rounding formula,
        // so the test does not repeat the arithmetic it checks. With 9 channels there are two
        // octets, and 3 x 2 gives 6.
        const int octets = channels < 1 ? 0 : channels <= 8 ? 1 : channels <= 16 ? 2 : 3;
        EXPECT_EQ(outcome(*rule, *row), std::to_string(3 * octets));
    }

    // No unnamed parameter is taken; every named one is required; the field
    // is an int.
    const std::unique_ptr<ZAN_CONFIGURATION> row = configuration_from_table({int_field("xcvr", "channels", 4)});
    const std::unique_ptr<RESOURCE_COUNT> with_parameter = rule_with("3");
    // Even an empty text counts as a parameter: the rule checks how many there are, not what they
    // hold.
    with_parameter->add_parameter(make_value(FIELD_DATA_TYPE::STRING, ""));
    EXPECT_EQ(outcome(*with_parameter, *row), "!(translation_parameters.size() == EXPECTED_PARAMETERS)");
    std::unique_ptr<RESOURCE_COUNT> without_count = make_rule("set_to_value_per_active_tvk_octet");
    without_count->add_named_parameter("category", make_value(FIELD_DATA_TYPE::STRING, "xcvr"));
    without_count->add_named_parameter("channel_count", make_value(FIELD_DATA_TYPE::STRING, "channels"));
    // The category and the channel field are both given, so the failed lookup is the one for
    // "count".
    EXPECT_EQ(outcome(*without_count, *row), "!iter != container.end()");
    const std::unique_ptr<ZAN_CONFIGURATION> unsigned_row =
        configuration_from_table({unsigned_field("xcvr", "channels", 4)});
    // The value 4 would be valid, but the field is read strictly as an int and an unsigned one is
    // refused, not converted.
    EXPECT_EQ(outcome(*rule, *unsigned_row), "!Cannot return int from a type that is not FIELD_VALUE_INT!");
}
