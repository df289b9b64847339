/*
 * Checks the translation rules that compute clock rates, toggle rates, pin counts and power
 * totals, along with the PLL helper functions behind them. Most rules run through a
 * TRANSLATION_CALL, which is given a context of pointers; each test fills in just the pointers its
 * rule needs. Rules that ask for power get a RECORDING_PE_MANAGER, whose answers are stored under
 * the text of the query and which logs the queries it receives. The tests can thus check both the
 * computed value and which questions were asked in which order. Plain helpers and the pin count
 * are called directly.
 */
#include "jaxmoor/translation_functions_jx.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "zan_configuration.h"

#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_jx = "TRANSLATION_FUNCTIONS_JX::";

double run_double(TRANSLATION_CALL& call, const TRANSLATION_CONTEXT& context)
{
    // The rule is asked for a double result, so the value can be read back as a double whatever
    // the rule computes from.
    return call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double();
}

TRANSLATION_CONTEXT manager_context(RECORDING_PE_MANAGER& manager)
{
    TRANSLATION_CONTEXT context;
    // The context holds only the address, so the manager has to outlive it. The other pointers are
    // left as a new context has them.
    context.pe_manager = &manager;
    return context;
}
} // namespace

// ---------------------------------------------------------------------------
// VCO and ATX PLL helpers
// ---------------------------------------------------------------------------

TEST(JxVcoScaling, DoublesIntoTheVcoRange)
{
    // A frequency below 600 is doubled until it reaches 600: 37 goes 74, 148, 296, 592 and ends at
    // 1184. Values from 600 up are kept as they are. Zero would never get there by doubling, so it
    // has to come back as 0 and not loop for ever.
    const struct
    {
        uint32_t frequency;
        double scaled;
    } cases[] = {
        {250, 1000.0}, {37, 1184.0},  {300, 600.0}, {200, 800.0}, {450, 900.0}, {75, 600.0},
        {1, 1024.0},   {599, 1198.0}, {600, 600.0}, {601, 601.0}, {0, 0.0},     {4000000000u, 4000000000.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(scale_vco_frequency(c.frequency), c.scaled) << c.frequency;
}

TEST(JxAtxPll, BandsHoldTheirLowerEdge)
{
    // The frequency times its divider lies between 7200 and 14400, and that product picks the
    // tank: LCTANK0 below 8800, LCTANK1 below 11400, LCTANK2 from there on. For example 3000 x 4 =
    // 12000 gives LCTANK2, and 550 x 16 = 8800 is just enough for LCTANK1. The top edge of 14400
    // still belongs to the last band.
    const struct
    {
        double frequency;
        const char* tank;
        const char* divider;
    } cases[] = {
        {550.0, "LCTANK1", "LCNT_DIV16"},  {549.99, "LCTANK0", "LCNT_DIV16"}, {450.0, "LCTANK0", "LCNT_DIV16"},
        {11400.0, "LCTANK2", "LCNT_DIV1"}, {8800.0, "LCTANK1", "LCNT_DIV1"},  {8799.99, "LCTANK0", "LCNT_DIV1"},
        {14400.0, "LCTANK2", "LCNT_DIV1"}, {712.5, "LCTANK2", "LCNT_DIV16"},  {900.0, "LCTANK0", "LCNT_DIV8"},
        {1425.0, "LCTANK2", "LCNT_DIV8"},  {5000.0, "LCTANK1", "LCNT_DIV2"},  {3000.0, "LCTANK2", "LCNT_DIV4"},
    };
    for (const auto& c : cases)
    {
        std::string divider;
        std::string tank;
        // The divider comes before the tank. Both are strings, so swapping them would compile and
        // mix up the results.
        get_atx_pll_lc_tank_and_divider(c.frequency, divider, tank);
        EXPECT_EQ(tank, c.tank) << c.frequency;
        EXPECT_EQ(divider, c.divider) << c.frequency;
    }
}

TEST(JxAtxPll, FrequenciesOutsideEveryBandFailAndChangeNothing)
{
    // The lowest band starts at 450 and the highest ends at 14400, so values just past either edge
    // must fail. A NaN compares false with each edge and so fits no band.
    const struct
    {
        double frequency;
        const char* message;
    } cases[] = {
        {449.5, "Unsupported output frequency (449.500000) for ATX PLL"},
        {449.99, "Unsupported output frequency (449.990000) for ATX PLL"},
        {14400.01, "Unsupported output frequency (14400.010000) for ATX PLL"},
        {-1.0, "Unsupported output frequency (-1.000000) for ATX PLL"},
        {std::nan(""), "Unsupported output frequency (nan) for ATX PLL"},
    };
    for (const auto& c : cases)
    {
        // The old texts must still be there after the failure, which shows that the outputs are
        // written only once a band is found.
        std::string divider = "divider before";
        std::string tank = "tank before";
        expect_failure([&] { get_atx_pll_lc_tank_and_divider(c.frequency, divider, tank); }, c.message);
        EXPECT_EQ(divider, "divider before");
        EXPECT_EQ(tank, "tank before");
    }
}

// ---------------------------------------------------------------------------
// PLL and VCO rules
// ---------------------------------------------------------------------------

TEST(JxIpPllClock, TruncatesTheMemoryClockThenAppliesTheRate)
{
    // The fraction is dropped before the rate is applied: 533.7 at half rate gives 533 / 2 =
    // 266.5, not 266.85. A rate that is not spelled exactly as quarter, half or full gives 0 and
    // does not fail.
    const struct
    {
        const char* rate;
        const char* memory_clock;
        double expected;
    } cases[] = {
        {"quarter", "800.9", 200.0}, {"half", "533.7", 266.5}, {"full", "100.9", 100.0}, {"full", "0.4", 0.0},
        {"Full", "800", 0.0},        {"QUARTER", "800", 0.0},  {"", "800", 0.0},         {"eighth", "800", 0.0},
    };
    // One call object serves all the rows, as the row reaches the rule only through the context.
    TRANSLATION_CALL call(s_jx + "calculate_jx_ip_pll_clk_freq_default");
    for (const auto& c : cases)
    {
        ZAN_CONFIGURATION row;
        add_field(row, FIELD_TYPE_ID("ip_category", "ddr_rate"), FIELD_DATA_TYPE::STRING, c.rate);
        add_field(row, FIELD_TYPE_ID("ip_category", "mem_clk_freq"), FIELD_DATA_TYPE::DOUBLE, c.memory_clock);
        TRANSLATION_CONTEXT context;
        context.configuration = &row;
        EXPECT_DOUBLE_EQ(run_double(call, context), c.expected) << c.rate << " " << c.memory_clock;
    }

    // A memory clock with no whole number in the 64-bit range is refused
    // rather than converted undefinedly.
    ZAN_CONFIGURATION huge;
    add_field(huge, FIELD_TYPE_ID("ip_category", "ddr_rate"), FIELD_DATA_TYPE::STRING, "full");
    add_field(huge, FIELD_TYPE_ID("ip_category", "mem_clk_freq"), FIELD_DATA_TYPE::DOUBLE, "1e30");
    TRANSLATION_CONTEXT context;
    context.configuration = &huge;
    EXPECT_NE(failure_message([&] { run_double(call, context); }), "");
}

TEST(JxVcoToggleRate, StoresTwiceTheFrequencyInHertzByResultKind)
{
    // The fraction of this frequency is chosen to show up in the result: 1200.0000004 x 2 x
    // 1000000 = 2400000000.8. The second field has another kind and is used at the end of the
    // test.
    ZAN_CONFIGURATION row;
    add_field(row, FIELD_TYPE_ID("pll_category", "vco_freq"), FIELD_DATA_TYPE::DOUBLE, "1200.0000004");
    add_field(row, FIELD_TYPE_ID("pll_category", "vco_count"), FIELD_DATA_TYPE::UNSIGNED_INT, "1200");
    TRANSLATION_CONTEXT context;
    context.configuration = &row;

    TRANSLATION_CALL call(s_jx + "jx_vco_toggle_rate_from_vco_freq", {"pll_category", "vco_freq"});
    EXPECT_DOUBLE_EQ(run_double(call, context), 2400000000.8);
    // The integer result is rounded to the nearest, since cutting off the .8 would give
    // 2400000000.
    EXPECT_EQ(call.run(context, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 2400000001);
    // The failure comes from storing a double in an unsigned value, so the expected text is taken
    // from doing just that.
    expect_failure([&] { call.run(context, FIELD_DATA_TYPE::UNSIGNED_INT); },
                   failure_message([] { FIELD_VALUE::create(FIELD_DATA_TYPE::UNSIGNED_INT)->set_value_double(1.0); }));

    for (const std::vector<std::string>& parameters :
         {std::vector<std::string>{"pll_category"}, std::vector<std::string>{"pll_category", "vco_freq", "x"}})
    {
        // The parameters name a category and a field, so one name or three are refused.
        TRANSLATION_CALL wrong(s_jx + "jx_vco_toggle_rate_from_vco_freq", parameters);
        expect_failure([&] { wrong.run(context, FIELD_DATA_TYPE::DOUBLE); }, "ERROR: Function expects 2 parameters");
    }
    // A whole number in an unsigned field is not converted; the rule reads doubles only.
    TRANSLATION_CALL counted(s_jx + "jx_vco_toggle_rate_from_vco_freq", {"pll_category", "vco_count"});
    expect_failure([&] { counted.run(context, FIELD_DATA_TYPE::DOUBLE); },
                   "Cannot return double from a type that is not FIELD_VALUE_DOUBLE!");
}

// ---------------------------------------------------------------------------
// I/O lane count
// ---------------------------------------------------------------------------

TEST(JxIoLaneCount, PinsPerLaneTimesLanes)
{
    // The last case is 65535 x 32767 = 2147385345, which still fits an int, whose largest value is
    // 2147483647.
    const struct
    {
        const char* pins;
        const char* lanes;
        int expected;
    } cases[] = {{"9", "3", 27}, {"2", "4", 8}, {"2", "0", 0}, {"65535", "32767", 2147385345}};
    RULE_PARAMETER_LIST parameters;
    MDEV_DATA_PATH_LIST paths;
    for (const auto& c : cases)
    {
        ZAN_CONFIGURATION row;
        add_field(row, FIELD_TYPE_ID("io_category", "dqs_pins"), FIELD_DATA_TYPE::UNSIGNED_INT, c.pins);
        add_field(row, FIELD_TYPE_ID("io_category", "emif_lanes"), FIELD_DATA_TYPE::UNSIGNED_INT, c.lanes);
        // The last argument names the field with the pins per lane, while the lanes are read from
        // emif_lanes whichever name is passed.
        EXPECT_EQ(get_io_lane_count(parameters, paths, &row, nullptr, nullptr, "dqs_pins"), c.expected) << c.pins;
    }
}

TEST(JxIoLaneCount, FieldsOfAnotherKindAndOverflowFail)
{
    // One row serves all three failures: dq_pins has the wrong kind, dqs_pins is too large once
    // multiplied by the lanes, and the third name is not in the row.
    RULE_PARAMETER_LIST parameters;
    MDEV_DATA_PATH_LIST paths;
    ZAN_CONFIGURATION row;
    add_field(row, FIELD_TYPE_ID("io_category", "dq_pins"), FIELD_DATA_TYPE::INT, "9");
    add_field(row, FIELD_TYPE_ID("io_category", "dqs_pins"), FIELD_DATA_TYPE::UNSIGNED_INT, "65536");
    add_field(row, FIELD_TYPE_ID("io_category", "emif_lanes"), FIELD_DATA_TYPE::UNSIGNED_INT, "32768");
    expect_failure([&] { get_io_lane_count(parameters, paths, &row, nullptr, nullptr, "dq_pins"); },
                   "Cannot return unsigned int from a type that is not FIELD_VALUE_UNSIGNED_INT!");
    // 2^31 pins do not fit the int result; they are refused, not wrapped.
    expect_failure([&] { get_io_lane_count(parameters, paths, &row, nullptr, nullptr, "dqs_pins"); },
                   "The pin count of the row, 65536 pins per lane over 32768 lanes, is larger than the largest "
                   "supported count (2147483647).");
    EXPECT_NE(failure_message([&] { get_io_lane_count(parameters, paths, &row, nullptr, nullptr, "missing"); }), "");
}

// ---------------------------------------------------------------------------
// Power totals from the manager
// ---------------------------------------------------------------------------

TEST(JxPowerTotals, SavingsAreStoredNegatedUnderBothNames)
{
    // Both names lead to the same function, so running it under one of them covers the other.
    EXPECT_EQ(get_translation_function("TRANSLATION_FUNCTIONS_KZ::main_get_total_vid_power_savings"),
              get_translation_function("TRANSLATION_FUNCTIONS_WV::main_get_total_vid_power_savings"));
    RECORDING_PE_MANAGER manager;
    TRANSLATION_CALL call("TRANSLATION_FUNCTIONS_WV::main_get_total_vid_power_savings");
    // The key is the text of the query the rule is expected to make, with its arguments in the
    // brackets.
    manager.answers["vid_power_savings()"] = 0.75;
    EXPECT_DOUBLE_EQ(run_double(call, manager_context(manager)), -0.75);
    // No savings give the product of 0 and -1.
    manager.answers["vid_power_savings()"] = 0.0;
    // Negative zero compares equal to 0.0, so the sign bit has to be looked at as well to tell the
    // two apart.
    const double none = run_double(call, manager_context(manager));
    EXPECT_EQ(none, 0.0);
    EXPECT_TRUE(std::signbit(none));
    // An empty context has no manager, and the rule has to stop at its own check before it uses
    // the pointer.
    expect_failure([&] { run_double(call, TRANSLATION_CONTEXT()); }, "pe_manager != nullptr");
}

TEST(JxPowerTotals, AllIoRowsWithAndWithoutFilter)
{
    RECORDING_PE_MANAGER manager;
    // The two answers differ so that the result shows which query was made: 2.5 for the whole row
    // type, 0.5 for one detailed category.
    manager.answers["config_type_power(io_row_configuration)"] = 2.5;
    manager.answers["power_by_detailed_category_all(io_row_configuration,io_dynamic)"] = 0.5;
    const TRANSLATION_CONTEXT context = manager_context(manager);
    const std::string rule = s_jx + "jx_calculate_total_power_of_all_io_rows";

    TRANSLATION_CALL all(rule);
    EXPECT_DOUBLE_EQ(run_double(all, context), 2.5);
    TRANSLATION_CALL filtered(rule, {"detailed_power_category", "io_dynamic"});
    EXPECT_DOUBLE_EQ(run_double(filtered, context), 0.5);
    // Each run makes a single query. The filtered one does not ask for the total first.
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"config_type_power(io_row_configuration)",
                                        "power_by_detailed_category_all(io_row_configuration,io_dynamic)"}));

    // Another filter kind selects nothing and asks the manager nothing.
    manager.calls.clear();
    // The filter kind is compared with its letter case. An unknown kind gives 0 here, whereas the
    // average rule further down fails on it.
    TRANSLATION_CALL other(rule, {"Detailed_Power_Category", "io_dynamic"});
    EXPECT_DOUBLE_EQ(run_double(other, context), 0.0);
    EXPECT_TRUE(manager.calls.empty());

    // No parameters mean no filter, and two name its kind and its value. One or three fit neither
    // form.
    for (const std::vector<std::string>& parameters :
         {std::vector<std::string>{"detailed_power_category"},
          std::vector<std::string>{"detailed_power_category", "io_dynamic", "x"}})
    {
        TRANSLATION_CALL wrong(rule, parameters);
        expect_failure([&] { run_double(wrong, context); }, "Length of PE filtering parameters should be 2");
    }
    expect_failure([&] { run_double(all, TRANSLATION_CONTEXT()); }, "pe_manager != nullptr");
}

TEST(JxPowerTotals, BlockAndRoutingPowerOfOneConfiguration)
{
    RECORDING_PE_MANAGER manager;
    manager.answers["config_power(logic,2)"] = 1.0;
    manager.answers["routing_power(logic,2)"] = 0.25;
    const std::string config_type = "logic";
    const unsigned config_id = 2;
    // The context takes the addresses of these two, so they are variables that live to the end of
    // the test.
    TRANSLATION_CONTEXT context = manager_context(manager);
    context.config_type = &config_type;
    context.config_id = &config_id;

    TRANSLATION_CALL block(s_jx + "jx_total_block_power_for_cfg");
    TRANSLATION_CALL routing(s_jx + "jx_total_routing_power_for_cfg");
    // The block power is what remains of the configuration's power without its routing: 1.0 - 0.25
    // = 0.75.
    EXPECT_DOUBLE_EQ(run_double(block, context), 0.75);
    EXPECT_DOUBLE_EQ(run_double(routing, context), 0.25);

    // The pointers are checked in order: manager, type, id.
    for (TRANSLATION_CALL* call : {&block, &routing})
    {
        // The pointers are cleared from the last one checked to the first and stay cleared, so
        // each failure must name the earliest null pointer. With all three null it is the manager.
        TRANSLATION_CONTEXT missing = context;
        missing.config_id = nullptr;
        expect_failure([&] { run_double(*call, missing); }, "config_id != nullptr");
        missing.config_type = nullptr;
        expect_failure([&] { run_double(*call, missing); }, "config_type != nullptr");
        missing.pe_manager = nullptr;
        expect_failure([&] { run_double(*call, missing); }, "pe_manager != nullptr");
    }
}

namespace
{
// A manager whose "xcvr_channel" rows hold channel counts of the given kind.
void add_channel_rows(RECORDING_PE_MANAGER& manager, FIELD_DATA_TYPE type, const std::vector<std::string>& counts)
{
    // Each count gets a row of its own, so the rule has to add up over the rows.
    for (const std::string& count : counts)
        add_field(manager.add_row("xcvr_channel"), FIELD_TYPE_ID("xcvr_category", "channels"), type, count);
}

// The rule takes a list of types whose power is summed, an entry that ends this list, and then the
// row type, category and field that hold the channel counts. A filter kind and its value may
// follow.
const std::vector<std::string> s_average_parameters = {"xcvr_a",       "xcvr_b",        "",
                                                       "xcvr_channel", "xcvr_category", "channels"};
const std::string s_average_rule = "TRANSLATION_FUNCTIONS_JX::jx_xcvr_avg_per_channel_power";
} // namespace

TEST(JxAveragePerChannel, PowerOfTheTypesOverTheirChannels)
{
    RECORDING_PE_MANAGER manager;
    // Each type has one answer for its total and one for the filtered category, so the two runs
    // below cannot be confused.
    manager.answers["config_type_power(xcvr_a)"] = 0.5;
    manager.answers["config_type_power(xcvr_b)"] = 0.7;
    manager.answers["power_by_detailed_category_all(xcvr_a,xcvr_dynamic)"] = 0.2;
    manager.answers["power_by_detailed_category_all(xcvr_b,xcvr_dynamic)"] = 0.4;
    add_channel_rows(manager, FIELD_DATA_TYPE::UNSIGNED_INT, {"3", "5"});
    const TRANSLATION_CONTEXT context = manager_context(manager);

    TRANSLATION_CALL all(s_average_rule, s_average_parameters);
    // (0.5 + 0.7) / (3 + 5) = 0.15.
    EXPECT_DOUBLE_EQ(run_double(all, context), 0.15);
    // The types are asked in the order of the parameters, once each.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"config_type_power(xcvr_a)", "config_type_power(xcvr_b)"}));

    std::vector<std::string> parameters = s_average_parameters;
    // The filter pair goes behind the field name. It changes only the power, as the channels stay
    // 8: (0.2 + 0.4) / 8 = 0.075.
    parameters.insert(parameters.end(), {"detailed_power_category", "xcvr_dynamic"});
    TRANSLATION_CALL filtered(s_average_rule, parameters);
    EXPECT_DOUBLE_EQ(run_double(filtered, context), 0.075);
}

TEST(JxAveragePerChannel, SignedCountsAndNoChannels)
{
    RECORDING_PE_MANAGER manager;
    manager.answers["config_type_power(xcvr_a)"] = 0.3;
    manager.answers["config_type_power(xcvr_b)"] = 0.9;
    add_channel_rows(manager, FIELD_DATA_TYPE::INT, {"4", "2"});
    TRANSLATION_CALL call(s_average_rule, s_average_parameters);
    // Signed channel counts work as well as unsigned ones: (0.3 + 0.9) / (4 + 2) = 0.2.
    EXPECT_DOUBLE_EQ(run_double(call, manager_context(manager)), 0.2);

    RECORDING_PE_MANAGER idle;
    idle.answers["config_type_power(xcvr_a)"] = 0.3;
    // The rows exist but their channels sum to 0, which would be the divisor. The rule answers 0
    // in that case, although there is power to share out.
    add_channel_rows(idle, FIELD_DATA_TYPE::UNSIGNED_INT, {"0", "0"});
    EXPECT_DOUBLE_EQ(run_double(call, manager_context(idle)), 0.0);
}

TEST(JxAveragePerChannel, Failures)
{
    // In order: too few parameters; a list of types that ends before it has any; a list that is
    // never ended; an end that comes so late that the field name is cut off; a filter kind in the
    // wrong letter case; and a filter kind with no value after it.
    const struct
    {
        std::vector<std::string> parameters;
        const char* message;
    } cases[] = {
        {{"xcvr_a", "", "xcvr_channel", "xcvr_category"}, "ERROR: Function expects 5 or more parameters."},
        {{"", "xcvr_a", "xcvr_channel", "xcvr_category", "channels"}, "!config_types.empty()"},
        {{"xcvr_a", "xcvr_b", "xcvr_channel", "xcvr_category", "channels"}, "params_iter != params_end"},
        {{"xcvr_a", "xcvr_b", "", "xcvr_channel", "xcvr_category"}, "params_iter != params_end"},
        {{"xcvr_a", "", "xcvr_channel", "xcvr_category", "channels", "DETAILED_POWER_CATEGORY", "d"},
         "Unsupported filter type: DETAILED_POWER_CATEGORY"},
        {{"xcvr_a", "", "xcvr_channel", "xcvr_category", "channels", "detailed_power_category"},
         "params_iter != params_end"},
    };
    RECORDING_PE_MANAGER manager;
    // A row with one channel is a good divisor, so each failure comes from the parameters.
    add_channel_rows(manager, FIELD_DATA_TYPE::UNSIGNED_INT, {"1"});
    for (const auto& c : cases)
    {
        TRANSLATION_CALL call(s_average_rule, c.parameters);
        expect_failure([&] { run_double(call, manager_context(manager)); }, c.message);
    }
    TRANSLATION_CALL call(s_average_rule, s_average_parameters);
    // The parameters are good here, which leaves the null manager as the cause.
    expect_failure([&] { run_double(call, TRANSLATION_CONTEXT()); }, "pe_manager != nullptr");
}

TEST(JxAveragePerChannel, ChannelCountsOfAnotherKindOrNegative)
{
    TRANSLATION_CALL call(s_average_rule, s_average_parameters);
    RECORDING_PE_MANAGER doubles;
    // Only signed and unsigned counts are accepted. A double is refused even though 3 is a whole
    // number.
    add_channel_rows(doubles, FIELD_DATA_TYPE::DOUBLE, {"3"});
    expect_failure([&] { run_double(call, manager_context(doubles)); },
                   "Field xcvr_category:channels has unexpected data type.");

    RECORDING_PE_MANAGER negative;
    // The sum would be 2, so the check has to look at each row and not only at the total.
    add_channel_rows(negative, FIELD_DATA_TYPE::INT, {"3", "-1"});
    expect_failure([&] { run_double(call, manager_context(negative)); }, "channel_count_int >= 0");
}
