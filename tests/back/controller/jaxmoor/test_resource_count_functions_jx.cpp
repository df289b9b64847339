/*
 * Runs the registered resource count rules one at a time on small hand-made rows. Each test lists
 * the fields of a row, and count builds the row, looks the rule up by name, adds its parameters
 * and returns the number it gives. The helpers not_unsigned and missing provoke a failure directly
 * in the field classes, so that the tests can expect its text without repeating it. Several tests
 * also pin the order in which a rule reads its fields, since that decides which incomplete rows
 * fail.
 */
#include "jaxmoor/resource_count_functions_jx.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "resource_count.h"
#include "zan_configuration.h"

#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One row field: category, name, kind and text.
struct ROW_FIELD
{
    std::string category;
    std::string name;
    FIELD_DATA_TYPE type;
    std::string text;
};

// Fields go in just as listed. The tests leave one out, or change its kind, to see how a rule
// fails.
std::unique_ptr<ZAN_CONFIGURATION> make_row(const std::vector<ROW_FIELD>& fields)
{
    auto row = std::make_unique<ZAN_CONFIGURATION>();
    for (const ROW_FIELD& field : fields)
        add_field(*row, FIELD_TYPE_ID(field.category, field.name), field.type, field.text);
    return row;
}

// The count the registered rule gives for the row.
unsigned count(const std::string& function_name,
               const std::vector<ROW_FIELD>& fields,
               const std::vector<PARAMETER_TEXT>& parameters = {})
{
    // The name is given without its prefix, which is the same for each rule here.
    RESOURCE_COUNT rule(get_resource_count_function("RESOURCE_COUNT_FUNCTIONS_JX::" + function_name));
    // The parameters belong to the rule object, so they are added before the count is asked for.
    add_parameters(rule, parameters);
    const std::unique_ptr<ZAN_CONFIGURATION> row = make_row(fields);
    // The rules tested here work from the row and their parameters alone, so the other three
    // arguments can be null.
    return rule.get_count(row.get(), nullptr, nullptr, nullptr);
}

const auto U = FIELD_DATA_TYPE::UNSIGNED_INT;
const auto I = FIELD_DATA_TYPE::INT;
const auto S = FIELD_DATA_TYPE::STRING;

std::string not_unsigned()
{
    // Reading a signed value as unsigned gives the text that a rule's own read of such a field
    // must give.
    return failure_message([] { make_value(I, "1")->get_value_unsigned_int(); });
}

std::string missing(const std::string& category, const std::string& name)
{
    // An empty configuration has no fields, so the lookup fails with the text for exactly this
    // category and name.
    return failure_message([&] { ZAN_CONFIGURATION().get_field_value(FIELD_TYPE_ID(category, name)); });
}

std::vector<ROW_FIELD> mlab_row(const std::string& type,
                                const std::string& width,
                                const std::string& depth,
                                const std::string& blocks)
{
    // All four fields are present whatever the type, because the rules read them before they look
    // at the type.
    return {{"ram", "type", S, type},
            {"ram", "width", U, width},
            {"ram", "depth", U, depth},
            {"ram", "num_blocks", U, blocks}};
}
} // namespace

TEST(JxResourceCounts, FieldCountsReadTheirField)
{
    EXPECT_EQ(count("jx_clock_fanout_count", {{"clock_category", "fanout_count", U, "1200"}}), 1200u);
    EXPECT_EQ(count("jx_ff_count", {{"logic_category", "ff_count", U, "77"}}), 77u);
    // The digits are the same as above and only the kind differs: a signed field is refused, not
    // converted.
    expect_failure([] { count("jx_ff_count", {{"logic_category", "ff_count", I, "77"}}); }, not_unsigned());
    expect_failure([] { count("jx_clock_fanout_count", {}); }, missing("clock_category", "fanout_count"));
}

TEST(JxResourceCounts, HalfAlmsAreHalvedAndRoundedUp)
{
    const struct
    {
        const char* half_alms;
        // Adding 1 before halving would wrap 4294967295 round to 0. The expected 2147483648 needs
        // a form such as n / 2 + n % 2.
        unsigned alms;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"3", 2}, {"5", 3}, {"6", 3}, {"4294967295", 2147483648u}};
    for (const auto& c : cases)
        EXPECT_EQ(count("jx_half_alm_count_divided_by_two", {{"logic_category", "half_alm_count", U, c.half_alms}}),
                  c.alms)
            << c.half_alms;
}

TEST(JxResourceCounts, PllBlocksCountOnlyForTheirExactType)
{
    // Letter case and a trailing blank both matter in the comparison, and each rule gives 0 for
    // the other rule's type.
    const struct
    {
        const char* function;
        const char* type;
        unsigned blocks;
    } cases[] = {
        {"jx_fpll_block_count", "fPLL", 3},     {"jx_fpll_block_count", "fpll", 0},
        {"jx_fpll_block_count", "fPLL ", 0},    {"jx_fpll_block_count", "IO PLL", 0},
        {"jx_io_pll_block_count", "IO PLL", 3}, {"jx_io_pll_block_count", "fPLL", 0},
        {"jx_io_pll_block_count", "io pll", 0},
    };
    for (const auto& c : cases)
    {
        // The row holds 3 blocks in each case, so a 0 can only come from the type.
        EXPECT_EQ(count(c.function, {{"pll_category", "pll_type", S, c.type}, {"pll_category", "block_count", U, "3"}}),
                  c.blocks)
            << c.function << " " << c.type;
        // Rows of another type never read the block count.
        if (c.blocks == 0)
        {
            // With no block count in the row, a read of it would fail, as the check after the loop
            // shows for the matching type.
            EXPECT_EQ(count(c.function, {{"pll_category", "pll_type", S, c.type}}), 0u) << c.type;
        }
    }
    expect_failure(
        [] {
            count("jx_io_pll_block_count", {{"pll_category", "pll_type", S, "IO PLL"}});
        },
        missing("pll_category", "block_count"));
}

// Unlike the PLL rules, this one reads its number first and looks at the application afterwards.
// It accepts both signed and unsigned channel fields.
TEST(JxResourceCounts, SerdesChannelsAreReadOnEveryRow)
{
    const std::string rule = "jx_io_serdes_count_equals_number_of_serdes_channels";
    EXPECT_EQ(count(rule, {{"io_category", "application", S, "serdes"}, {"io_category", "serdes_channels", U, "6"}}),
              6u);
    EXPECT_EQ(count(rule, {{"io_category", "application", S, "serdes"}, {"io_category", "serdes_channels", I, "4"}}),
              4u);
    // The channels are valid here, so the 0 comes from the application alone.
    EXPECT_EQ(count(rule, {{"io_category", "application", S, "gpio"}, {"io_category", "serdes_channels", I, "4"}}), 0u);
    // The channel field is read (and checked) before the application decides.
    EXPECT_NE(failure_message([&] {
                  count(rule, {{"io_category", "application", S, "gpio"}, {"io_category", "serdes_channels", I, "-2"}});
              }),
              "");
    // A row that would count 0 anyway still fails when it has no channel field.
    expect_failure(
        [&] {
            count(rule, {{"io_category", "application", S, "gpio"}});
        },
        missing("io_category", "serdes_channels"));
}

TEST(JxResourceCounts, MlabRegistersAndLookUpTables)
{
    // With r as log2 of the depth rounded up, the registers are blocks x (width + 2r) and the
    // look-up tables are blocks x min(width, 10). For the first case r = 6, so 3 x (10 + 12) = 66
    // registers and 3 x 10 = 30 tables. A type other than exactly "MLAB" gives 0 for both.
    const struct
    {
        const char* type;
        const char* width;
        const char* depth;
        const char* blocks;
        unsigned registers;
        unsigned luts;
    } cases[] = {
        {"MLAB", "10", "64", "3", 66, 30}, // r = 6
        {"MLAB", "20", "32", "2", 60, 20}, // r = 5
        {"MLAB", "20", "48", "1", 32, 10}, // log2 48 = 5.58 -> 6
        {"MLAB", "16", "16", "1", 24, 10}, // wider than 10 counts 10
        {"MLAB", "7", "1", "4", 28, 28},   // depth 1: no address bits
        {"MLAB", "7", "0", "4", 28, 28},   // depth 0 as depth 1
        {"M20K", "10", "64", "3", 0, 0},   {"mlab", "10", "64", "3", 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(count("jx_la_mlab_ff_count", mlab_row(c.type, c.width, c.depth, c.blocks)), c.registers)
            << c.type << " " << c.width << " " << c.depth;
        EXPECT_EQ(count("jx_la_mlab_lut_count", mlab_row(c.type, c.width, c.depth, c.blocks)), c.luts)
            << c.type << " " << c.width;
    }
    // Every field is read before the type decides.
    expect_failure(
        [] {
            count("jx_la_mlab_ff_count", {{"ram", "type", S, "M20K"}, {"ram", "width", U, "1"}});
        },
        missing("ram", "depth"));
    // The depth is absent here too, yet the failure names num_blocks: the look-up table rule does
    // not need the depth, while the register rule above stops at it.
    expect_failure(
        [] {
            count("jx_la_mlab_lut_count", {{"ram", "type", S, "M20K"}, {"ram", "width", U, "1"}});
        },
        missing("ram", "num_blocks"));
}

TEST(JxResourceCounts, TransceiverPresenceFromTheNamedChannelField)
{
    // The rule has no fixed field. Its two parameters name the category and the field that hold
    // the channels.
    const std::vector<PARAMETER_TEXT> parameters = {p_string("xcvr"), p_string("channels")};
    const struct
    {
        const char* channels;
        unsigned present;
    } cases[] = {{"0", 0}, {"-1", 0}, {"1", 1}, {"4", 1}};
    // The answer is a presence and not a number of channels, so 4 gives 1. A negative count is
    // taken as no channels and does not fail.
    for (const auto& c : cases)
        EXPECT_EQ(count("jx_xcvr_count_one_if_one_or_more_channels", {{"xcvr", "channels", I, c.channels}}, parameters),
                  c.present)
            << c.channels;
    // One parameter too few and one too many must both be refused. The row itself is good, so only
    // the parameters can be the cause.
    for (const std::vector<PARAMETER_TEXT>& wrong :
         {std::vector<PARAMETER_TEXT>{p_string("xcvr")}, {p_string("xcvr"), p_string("channels"), p_string("x")}})
        expect_failure(
            [&] {
                count("jx_xcvr_count_one_if_one_or_more_channels", {{"xcvr", "channels", I, "4"}}, wrong);
            },
            "ERROR: Function expects 2 parameters");
    // The rule wants a signed field, so the same 4 stored as unsigned fails.
    EXPECT_NE(failure_message([&] {
                  count("jx_xcvr_count_one_if_one_or_more_channels", {{"xcvr", "channels", U, "4"}}, parameters);
              }),
              "");
}
