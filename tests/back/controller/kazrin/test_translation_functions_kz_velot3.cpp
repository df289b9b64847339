/*
 * Runs transceiver translation rules by name on a small row of fields and compares what they store
 * with expected texts and numbers. A call is built from a rule name and its parameters, and the
 * helpers turn a VL3_ROW into a configuration, pass it with the element index through a context,
 * and read the result. Results that a rule writes into start from a known value, so a refused call
 * can be shown to have left them alone. The clock tests derive frequencies in Hz from a rate in
 * Mbps, with rounding, zero widths and overflow. The data-path test picks a text by threshold, and
 * the dispatch tests cover rules that give a constant or hand over to another rule named in their
 * parameters.
 */
#include "kazrin/translation_functions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "zan_configuration.h"

#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Put before a rule's short name to form the full name under which a call finds it; the dispatch
// tests also pass such full names as parameters.
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";

// The category here must be the same text as the "xcvr" that the calls pass as a parameter, since
// the rules find the row's fields by category and name.
FIELD_TYPE_ID xcvr(const std::string& name)
{
    return FIELD_TYPE_ID("xcvr", name);
}

// A third-generation transceiver row: data rate (Mbps), width, channel
// number, modulation and protocol mode.
struct VL3_ROW
{
    // The defaults matter to tests that set only some members: "basic" satisfies the encoder
    // rule's second test, and it is not the "half" that halves the PLD clock.
    double rate = 0.0;
    unsigned width = 0;
    int channel = 0;
    std::string modulation = "nrz";
    std::string mode = "basic";

    // Builds a fresh configuration on each call and gives it to the caller, who must keep it alive
    // while a context points to it.
    std::unique_ptr<ZAN_CONFIGURATION> configuration() const
    {
        auto configuration = std::make_unique<ZAN_CONFIGURATION>();
        ZAN_CONFIGURATION& row = *configuration;
        add_field(row, xcvr("rate"), FIELD_DATA_TYPE::DOUBLE, "0");
        // The rate is set as a double after the field is added, so it does not pass through the
        // fixed six decimals of std::to_string. The field must exist before it can be looked up
        // here.
        row.get_field_value(xcvr("rate"))->set_value_double(rate);
        add_field(row, xcvr("width"), FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(width));
        add_field(row, xcvr("channel"), FIELD_DATA_TYPE::INT, std::to_string(channel));
        add_field(row, xcvr("modulation"), FIELD_DATA_TYPE::STRING, modulation);
        add_field(row, xcvr("mode"), FIELD_DATA_TYPE::STRING, mode);
        return configuration;
    }
};

// Runs the call on the row for the element into a result of the kind that
// starts as "7" ("before" for a text); gives the result's text.
std::string run_on(TRANSLATION_CALL& call,
                   const VL3_ROW& row,
                   FIELD_DATA_TYPE type,
                   int pe_index = 0,
                   PE_MANAGER_INTERFACE* pe_manager = nullptr)
{
    // The context holds only a raw pointer, so this owner has to live until the run is over.
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = row.configuration();
    // The starting value makes a rule that stores nothing visible: the returned text would be "7"
    // or "before" instead of the expected one.
    std::unique_ptr<FIELD_VALUE> result = make_value(type, type == FIELD_DATA_TYPE::STRING ? "before" : "7");
    TRANSLATION_CONTEXT context;
    context.configuration = configuration.get();
    context.pe_index = pe_index;
    context.pe_manager = pe_manager;
    call.run(context, *result);
    return result->value_to_string();
}

// The number that the call stores into a DOUBLE result.
double number_on(TRANSLATION_CALL& call, const VL3_ROW& row, int pe_index = 0)
{
    // Uses the form of run that creates and returns the value, and reads it as a double, so
    // fractions such as 805664062.5 are compared without going through text.
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = row.configuration();
    TRANSLATION_CONTEXT context;
    context.configuration = configuration.get();
    context.pe_index = pe_index;
    return call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double();
}

// Expects the failure and a LONG64 result still at 7.
void expect_refused(TRANSLATION_CALL& call, const VL3_ROW& row, const std::string& message, int pe_index = 0)
{
    // Checks two things: that the run fails with this message, and that the failure comes before
    // anything is written to the result.
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = row.configuration();
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::LONG64, "7");
    TRANSLATION_CONTEXT context;
    context.configuration = configuration.get();
    context.pe_index = pe_index;
    expect_failure([&] { call.run(context, *result); }, message);
    EXPECT_EQ(result->get_value_long64(), 7);
}

// The encoder rule, its two tests comparing modulation with "pam4" and mode
// with "basic".
std::unique_ptr<TRANSLATION_CALL> encoder_call(
    const std::string& name = s_kz + "vt3xcvr_powermode_ac_serdes_txrx_enc_par_freq_hz")
{
    // The order is fixed: category, rate field, width field, then two pairs of a field and the
    // constant it is compared with. The rule takes exactly these seven parameters.
    return std::make_unique<TRANSLATION_CALL>(
        name, std::vector<std::string>{"xcvr", "rate", "width", "modulation", "pam4", "mode", "basic"});
}

// The unit-interval rule with modes M1 to M5 and the alternative rate
// 26562.5 Mbps.
std::unique_ptr<TRANSLATION_CALL> ui_call()
{
    // The five texts after the modulation field are positional, so "m1" stands for M1 only because
    // it comes first. The alternative rate is added afterwards because it is a DOUBLE, and it
    // makes the tenth and last parameter.
    auto call = std::make_unique<TRANSLATION_CALL>(
        s_kz + "vt3xcvr_powermode_ac_serdes_txrx_ui_freq_hz",
        std::vector<std::string>{"xcvr", "rate", "channel", "modulation", "m1", "m2", "m3", "m4", "m5"});
    call->add(FIELD_DATA_TYPE::DOUBLE, "26562.5");
    return call;
}

// Serves both the PLD and the AIB rule, which take the same five parameters; the last is the mode
// text that halves the clock.
std::unique_ptr<TRANSLATION_CALL> pld_call(const std::string& rule)
{
    return std::make_unique<TRANSLATION_CALL>(s_kz + rule,
                                              std::vector<std::string>{"xcvr", "rate", "width", "mode", "half"});
}
} // namespace

TEST(KazrinVelot3Clocks, EncoderFrequencyIsTheRateOverTheWidthDoubledWhenBothTestsHold)
{
    struct CASE
    {
        double rate;
        unsigned width;
        std::string modulation;
        std::string mode;
        FIELD_DATA_TYPE type;
        std::string expected;
    };
    // The frequency is rate * 1e6 / width: 10312.5 Mbps over 32 is 322265625 Hz, and twice that
    // when modulation is "pam4" and mode is "basic". A zero width gives 0 instead of a division.
    // Doubling comes before rounding: 805664062.5 becomes 805664063, while doubling the rounded
    // 402832031 would give 805664062.
    const std::vector<CASE> cases = {
        {10312.5, 32, "nrz", "basic", FIELD_DATA_TYPE::LONG64, "322265625"},
        {10312.5, 32, "pam4", "basic", FIELD_DATA_TYPE::LONG64, "644531250"},
        {10312.5, 32, "pam4", "pcie", FIELD_DATA_TYPE::LONG64, "322265625"},
        {10312.5, 0, "pam4", "basic", FIELD_DATA_TYPE::LONG64, "0"},
        // 402 832 031.25 Hz: rounded into a LONG64, kept in a DOUBLE.
        {25781.25, 64, "nrz", "basic", FIELD_DATA_TYPE::LONG64, "402832031"},
        {25781.25, 64, "pam4", "basic", FIELD_DATA_TYPE::LONG64, "805664063"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " / " + std::to_string(c.width) + " " + c.modulation + " " + c.mode);
        VL3_ROW row;
        row.rate = c.rate;
        row.width = c.width;
        row.modulation = c.modulation;
        row.mode = c.mode;
        EXPECT_EQ(run_on(*encoder_call(), row, c.type), c.expected);
        // The Serenta name reaches the same rule.
        EXPECT_EQ(run_on(*encoder_call("TRANSLATION_FUNCTIONS_WV::vt3xcvr_powermode_ac_serdes_txrx_enc_par_freq_hz"),
                         row, c.type),
                  c.expected);
    }

    // The mode is left at its default "basic", so with "pam4" both tests hold and the value is
    // doubled. Changing the mode to "pcie" then drops the doubling. Both values are exact in a
    // double, since the width is a power of two.
    VL3_ROW exact;
    exact.rate = 25781.25;
    exact.width = 64;
    exact.modulation = "pam4";
    EXPECT_DOUBLE_EQ(number_on(*encoder_call(), exact), 805664062.5);
    exact.mode = "pcie";
    EXPECT_DOUBLE_EQ(number_on(*encoder_call(), exact), 402832031.25);

    // A test constant of another kind never matches the field.
    VL3_ROW row;
    row.rate = 10312.5;
    row.width = 32;
    row.modulation = "1";
    row.mode = "basic";
    // The field holds the text "1" and the constant is the INT 1. They would look equal as text,
    // but the result stays at the undoubled 322265625 although the mode test holds.
    TRANSLATION_CALL other_kind(s_kz + "vt3xcvr_powermode_ac_serdes_txrx_enc_par_freq_hz",
                                {"xcvr", "rate", "width", "modulation"});
    // The INT has to land in fifth place, right after the modulation field, so the last two
    // parameters are appended behind it.
    other_kind.add(FIELD_DATA_TYPE::INT, "1").add("mode").add("basic");
    EXPECT_EQ(run_on(other_kind, row, FIELD_DATA_TYPE::LONG64), "322265625");

    // One parameter too few and one too many are both refused, so the count must be exactly seven.
    TRANSLATION_CALL six(s_kz + "vt3xcvr_powermode_ac_serdes_txrx_enc_par_freq_hz",
                         {"xcvr", "rate", "width", "modulation", "pam4", "mode"});
    expect_refused(six, row, "ERROR: Function expects 7 parameters.");
    const std::unique_ptr<TRANSLATION_CALL> eight = encoder_call();
    eight->add("extra");
    expect_refused(*eight, row, "ERROR: Function expects 7 parameters.");
}

TEST(KazrinVelot3Clocks, UnitIntervalFrequencyByModulationModeAndPosition)
{
    struct CASE
    {
        std::string modulation;
        int channel;
        int pe_index;
        std::string expected;
    };
    // M1 gives the rate in Hz, 28125 Mbps being 28125000000, while M4 and M5 give twice that
    // whatever the position. M2 and M3 depend on channel plus element: channel 2 with element 5 is
    // 7, which is odd, so M2 gives 0. M3 on an odd sum gives twice the alternative rate, 2 *
    // 26562500000 = 53125000000. A negative odd sum such as -3 counts as odd for M3 but not for
    // M2.
    const std::vector<CASE> cases = {
        {"m1", 1, 0, "28125000000"},
        {"m4", 0, 0, "56250000000"},
        {"m5", 3, 1, "56250000000"},
        // M2: odd positive sums of element and channel carry nothing.
        {"m2", 1, 0, "0"},
        {"m2", 1, 1, "28125000000"},
        {"m2", 0, 0, "28125000000"},
        {"m2", -3, 0, "28125000000"},
        {"m2", 2, 5, "0"},
        // M3: odd sums take the alternative rate, not halved.
        {"m3", 1, 0, "53125000000"},
        {"m3", 1, 1, "28125000000"},
        {"m3", -3, 0, "53125000000"},
        {"m3", 0, 0, "28125000000"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.modulation + " channel " + std::to_string(c.channel) + " element " + std::to_string(c.pe_index));
        VL3_ROW row;
        row.rate = 28125.0;
        row.channel = c.channel;
        row.modulation = c.modulation;
        // A new call is built for each case, so no case depends on what an earlier run did.
        EXPECT_EQ(run_on(*ui_call(), row, FIELD_DATA_TYPE::LONG64, c.pe_index), c.expected);
    }

    // The first of the five constants that the mode equals decides.
    VL3_ROW row;
    row.rate = 28125.0;
    row.modulation = "same";
    // "same" stands in the places of M1 and M4. M1 would give the plain rate and M4 its double, so
    // 28125000000 shows that the earlier place wins.
    TRANSLATION_CALL first_wins(s_kz + "vt3xcvr_powermode_ac_serdes_txrx_ui_freq_hz",
                                {"xcvr", "rate", "channel", "modulation", "same", "m2", "m3", "same", "m5"});
    first_wins.add(FIELD_DATA_TYPE::DOUBLE, "1");
    EXPECT_EQ(run_on(first_wins, row, FIELD_DATA_TYPE::LONG64), "28125000000");

    row.modulation = "none";
    expect_refused(*ui_call(), row, "Invalid modulation mode");
    // Leaves out the alternative rate. The row's modulation is still "none", which fails by
    // itself, so the message about the count also shows that the count is checked first.
    TRANSLATION_CALL nine(s_kz + "vt3xcvr_powermode_ac_serdes_txrx_ui_freq_hz",
                          {"xcvr", "rate", "channel", "modulation", "m1", "m2", "m3", "m4", "m5"});
    expect_refused(nine, row, "ERROR: Function expects 10 parameters.");
}

TEST(KazrinVelot3Clocks, PldClockAndItsDoubleOnTheAibSide)
{
    struct CASE
    {
        double rate;
        unsigned width;
        std::string mode;
        FIELD_DATA_TYPE type;
        std::string pld;
        std::string aib;
    };
    // 10000 Mbps over 40 is 250000000 Hz, or 125000000 in "half" mode, and the AIB clock is twice
    // the PLD clock. The AIB rule doubles what the PLD rule would store in a result of that type,
    // so a LONG64 result is doubled after rounding and a DOUBLE one keeps its fraction.
    const std::vector<CASE> cases = {
        {10000.0, 40, "half", FIELD_DATA_TYPE::LONG64, "125000000", "250000000"},
        {10000.0, 40, "full", FIELD_DATA_TYPE::LONG64, "250000000", "500000000"},
        // Only the exact text halves.
        {10000.0, 40, "Half", FIELD_DATA_TYPE::LONG64, "250000000", "500000000"},
        {10000.0, 0, "half", FIELD_DATA_TYPE::LONG64, "0", "0"},
        // 2.5 Hz: the PLD clock rounds to 3, the AIB clock doubles that to 6
        // (the doubled rate would have rounded to 5).
        {5.0, 2000000, "full", FIELD_DATA_TYPE::LONG64, "3", "6"},
        {5.0, 2000000, "full", FIELD_DATA_TYPE::DOUBLE, "2.5", "5"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " / " + std::to_string(c.width) + " " + c.mode);
        VL3_ROW row;
        row.rate = c.rate;
        row.width = c.width;
        row.mode = c.mode;
        EXPECT_EQ(run_on(*pld_call("get_pld_clk_toggle_rate_vl3"), row, c.type), c.pld);
        EXPECT_EQ(run_on(*pld_call("get_aibio_clk_toggle_rate_vl3"), row, c.type), c.aib);
    }

    // The mode stays "basic", so nothing is halved in the checks below.
    VL3_ROW row;
    row.rate = 10000.0;
    row.width = 40;
    for (const char* rule : {"get_pld_clk_toggle_rate_vl3", "get_aibio_clk_toggle_rate_vl3"})
    {
        SCOPED_TRACE(rule);
        // Lacks the text that selects halving, so both rules must refuse the call by its count.
        TRANSLATION_CALL four(s_kz + rule, {"xcvr", "rate", "width", "mode"});
        expect_refused(four, row, "ERROR: Function expects 5 parameters.");
        // A text result takes no number, and keeps its text.
        EXPECT_FALSE(failure_message([&] { run_on(*pld_call(rule), row, FIELD_DATA_TYPE::STRING); }).empty());
    }

    // A LONG64 rate whose double lies beyond the largest value fails and
    // leaves the result as it was.
    row.rate = 5e12;
    // With width 1 the PLD clock is 5e12 * 1e6 = 5e18 Hz, which still fits a LONG64 whose largest
    // value is about 9.22e18. Only the doubling to 1e19 goes beyond it, so it is the AIB rule that
    // has to fail.
    row.width = 1;
    expect_refused(*pld_call("get_aibio_clk_toggle_rate_vl3"), row,
                   "The AIB IO clock toggle rate 5000000000000000000 cannot be doubled within the largest supported "
                   "value.");
}

namespace
{
// The AIB data-path rule with the named parameters (a key in left_out is
// not given), the general threshold 800 and the special one 900 Mbps per
// lane, and the (mode, width) pairs.
std::unique_ptr<TRANSLATION_CALL> datapath_call(const std::vector<PARAMETER_TEXT>& pairs,
                                                const std::string& left_out = "")
{
    // The pairs go in as positional parameters and the remaining settings by name, so the number
    // of pairs can vary without shifting the settings.
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "get_powermode_aibvl3_datapath_rxtx");
    call->add(pairs);
    const std::vector<std::pair<std::string, PARAMETER_TEXT>> named = {
        {"field_category", p_string("xcvr")},
        {"datarate_field", p_string("rate")},
        {"interface_width_field", p_string("width")},
        {"modulation_mode_field", p_string("modulation")},
        {"high_speed_attribute_value", p_string("AIB_HS")},
        {"low_speed_attribute_value", p_string("AIB_LS")},
        {"general_threshold", p_double("800")},
        {"special_threshold", p_double("900")},
    };
    for (const auto& [key, value] : named)
    {
        // Skipping a single key leaves the rest of the call valid, so a failure can only come from
        // the missing name.
        if (key != left_out)
            call->named(key, value.text, value.type);
    }
    return call;
}
} // namespace

TEST(KazrinVelot3Clocks, AibDataPathModeByTheThresholdOfTheModeAndWidth)
{
    // A flat list read two at a time: (pam4, 64) and (nrz, 32) take the special threshold. Both
    // the mode and the width of a pair must match the row; (nrz, 64) and (pam4, 32) take the
    // general one.
    const std::vector<PARAMETER_TEXT> pairs = {p_string("pam4"), p_unsigned("64"), p_string("nrz"), p_unsigned("32")};
    struct CASE
    {
        double rate;
        unsigned width;
        std::string modulation;
        std::string expected;
    };
    // The rate over the width is compared with the threshold by a strict "greater than". 28800 /
    // 32 is exactly 900, so the listed pair (nrz, 32) is low speed, while (pam4, 32) is compared
    // with 800 and is high speed. A zero width gives low speed.
    const std::vector<CASE> cases = {
        // 53125 / 64 = 830.08: above the general threshold, below the
        // special one of (pam4, 64).
        {53125.0, 64, "nrz", "AIB_HS"},
        {53125.0, 64, "pam4", "AIB_LS"},
        {28800.0, 32, "nrz", "AIB_LS"},
        {28800.0, 32, "pam4", "AIB_HS"},
        // A lane rate equal to its threshold is low speed.
        {51200.0, 64, "nrz", "AIB_LS"},
        {57600.0, 64, "pam4", "AIB_LS"},
        {57600.1, 64, "pam4", "AIB_HS"},
        {53125.0, 0, "nrz", "AIB_LS"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rate) + " / " + std::to_string(c.width) + " " + c.modulation);
        VL3_ROW row;
        row.rate = c.rate;
        row.width = c.width;
        row.modulation = c.modulation;
        EXPECT_EQ(run_on(*datapath_call(pairs), row, FIELD_DATA_TYPE::STRING), c.expected);
        // Without pairs every row takes the general threshold.
        const bool above_general = c.width != 0 && c.rate / c.width > 800.0;
        // The zero-width test in above_general is needed: 53125 / 0 in floating point is infinity,
        // which would exceed 800 and wrongly expect "AIB_HS".
        EXPECT_EQ(run_on(*datapath_call({}), row, FIELD_DATA_TYPE::STRING), above_general ? "AIB_HS" : "AIB_LS");
    }

    VL3_ROW row;
    row.rate = 53125.0;
    row.width = 64;
    row.modulation = "pam4";
    // Does the work of expect_refused for a STRING result, the kind this rule fills. It captures
    // the row by reference, so it uses the values set just above.
    const auto refused = [&](TRANSLATION_CALL& call, const std::string& message) {
        const std::unique_ptr<ZAN_CONFIGURATION> configuration = row.configuration();
        std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
        TRANSLATION_CONTEXT context;
        context.configuration = configuration.get();
        expect_failure([&] { call.run(context, *result); }, message);
        EXPECT_EQ(result->get_value_string(), "before");
    };
    // The row matches the first pair, (pam4, 64), yet the call is refused. An early match does not
    // excuse an incomplete pair at the end of the list.
    refused(*datapath_call({p_string("pam4"), p_unsigned("64"), p_string("nrz")}), "params_iter != params_end");
    // Also when the odd last parameter is of another kind than a mode.
    refused(*datapath_call({p_string("pam4"), p_unsigned("64"), p_unsigned("32")}), "params_iter != params_end");
    // The pairs are complete here, so the absent name is the only reason to fail, and the text
    // must still be "before" afterwards.
    for (const char* key :
         {"field_category", "modulation_mode_field", "low_speed_attribute_value", "special_threshold"})
    {
        SCOPED_TRACE(key);
        refused(*datapath_call(pairs, key), "iter != container.end()");
    }
}

namespace
{
// A row of that channel number and modulation mode.
VL3_ROW tile_row(int channel, const std::string& modulation)
{
    // Rate and width keep their zero defaults, since the dispatch calls name only the modulation
    // and channel fields.
    VL3_ROW row;
    row.channel = channel;
    row.modulation = modulation;
    return row;
}
} // namespace

TEST(KazrinVelot3Dispatch, BtiElementsTakeTheConstantOrTheNamedRule)
{
    // The named rule is the channel heat-source rule on the row's channel
    // field, so its text shows the parameters and the element it was given.
    const auto bti = [](const std::vector<std::string>& rest) {
        // These four come first: category, field, the constant to match and the text to give on a
        // match. The rest is the name of the rule to call otherwise, followed by that rule's own
        // parameters.
        std::vector<std::string> texts = {"xcvr", "modulation", "pam4", "BTI_OFF"};
        texts.insert(texts.end(), rest.begin(), rest.end());
        return std::make_unique<TRANSLATION_CALL>(s_kz + "vt3xcvr_annotate_bti_pes", texts);
    };
    const auto call = bti({s_kz + "get_local_heat_source_for_velot", "xcvr", "channel"});
    // The same row position gives the constant when the modulation matches. Otherwise the named
    // rule adds the element to the channel, 3 + 2, and gives "HSSI_CH5", which shows that the
    // element index is passed on.
    EXPECT_EQ(run_on(*call, tile_row(3, "pam4"), FIELD_DATA_TYPE::STRING, 2), "BTI_OFF");
    EXPECT_EQ(run_on(*call, tile_row(3, "nrz"), FIELD_DATA_TYPE::STRING, 2), "HSSI_CH5");
    // The called rule's own checks and failures stand.
    const auto short_rest = bti({s_kz + "get_local_heat_source_for_velot", "xcvr"});
    // The count in this message is that of the called rule: it gets only the parameters after its
    // name, here one instead of two.
    EXPECT_EQ(failure_message([&] { run_on(*short_rest, tile_row(3, "nrz"), FIELD_DATA_TYPE::STRING); }),
              "ERROR: Function expects 2 parameters.");
    // The same faulty parameters do no harm when the modulation matches, because the constant is
    // given without calling the named rule.
    EXPECT_EQ(run_on(*short_rest, tile_row(3, "pam4"), FIELD_DATA_TYPE::STRING), "BTI_OFF");

    // The modulation would match, so the failure shows that the count is checked before the
    // constant is given. A rule name is required even for rows that never need it.
    TRANSLATION_CALL four(s_kz + "vt3xcvr_annotate_bti_pes", {"xcvr", "modulation", "pam4", "BTI_OFF"});
    EXPECT_EQ(failure_message([&] { run_on(four, tile_row(3, "pam4"), FIELD_DATA_TYPE::STRING); }),
              "ERROR: Function expects at least 5 parameters");
    // A row that does not match is used on purpose, since the name has to be looked up only when
    // the rule is called.
    const auto unknown = bti({"TRANSLATION_FUNCTIONS_KZ::no_such_rule"});
    EXPECT_EQ(failure_message([&] { run_on(*unknown, tile_row(3, "nrz"), FIELD_DATA_TYPE::STRING); }),
              "Translation rule function TRANSLATION_FUNCTIONS_KZ::no_such_rule not found in function map.");
}

TEST(KazrinVelot3Dispatch, SlaveElementsAreTheOddPositivePositions)
{
    // The first five parameters belong to this rule: category, modulation field, its constant,
    // channel field and the text for a slave. The sixth names the rule to call otherwise, and the
    // last two are that rule's parameters.
    TRANSLATION_CALL call(s_kz + "vt3xcvr_annotate_master_slave_pes",
                          {"xcvr", "modulation", "pam4", "channel", "SLAVE", s_kz + "get_local_heat_source_for_velot",
                           "xcvr", "channel"});
    struct CASE
    {
        int channel;
        int pe_index;
        std::string modulation;
        std::string expected;
    };
    // "SLAVE" needs both a matching modulation and an odd positive sum of channel and element.
    // Channel 2 with element 1 is 3 and a slave, while 1 with 1 is 2 and goes to the named rule,
    // giving "HSSI_CH2". With "nrz" even the odd sum 4 + 3 goes there and gives "HSSI_CH7".
    const std::vector<CASE> cases = {
        {1, 0, "pam4", "SLAVE"},
        {1, 1, "pam4", "HSSI_CH2"},
        {2, 1, "pam4", "SLAVE"},
        {0, 0, "pam4", "HSSI_CH0"},
        {1, 0, "nrz", "HSSI_CH1"},
        {4, 3, "nrz", "HSSI_CH7"},
        // A negative odd sum is no slave; the called rule then refuses the
        // negative channel.
        {-1, 0, "pam4", "starting_channel >= 0"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.channel) + " + " + std::to_string(c.pe_index) + " " + c.modulation);
        const VL3_ROW row = tile_row(c.channel, c.modulation);
        // For a negative channel the expected text is the failure message of the called rule, not
        // a stored result.
        if (c.channel < 0)
            EXPECT_EQ(failure_message([&] { run_on(call, row, FIELD_DATA_TYPE::STRING, c.pe_index); }), c.expected);
        else
            EXPECT_EQ(run_on(call, row, FIELD_DATA_TYPE::STRING, c.pe_index), c.expected);
    }

    // Position 1 with "pam4" would be a slave, yet the call is refused, so here too the count is
    // checked before the row is looked at.
    TRANSLATION_CALL five(s_kz + "vt3xcvr_annotate_master_slave_pes",
                          {"xcvr", "modulation", "pam4", "channel", "SLAVE"});
    EXPECT_EQ(failure_message([&] { run_on(five, tile_row(1, "pam4"), FIELD_DATA_TYPE::STRING); }),
              "ERROR: Function expects at least 6 parameters");
    // The unknown name goes unnoticed at position 1, which is a slave and calls nothing. It fails
    // at position 2, where the rule has to be found. A wrong name in the parameters therefore
    // shows only on rows that reach it.
    TRANSLATION_CALL unknown(s_kz + "vt3xcvr_annotate_master_slave_pes",
                             {"xcvr", "modulation", "pam4", "channel", "SLAVE", "no_such_rule"});
    EXPECT_EQ(run_on(unknown, tile_row(1, "pam4"), FIELD_DATA_TYPE::STRING), "SLAVE");
    EXPECT_EQ(failure_message([&] { run_on(unknown, tile_row(2, "pam4"), FIELD_DATA_TYPE::STRING); }),
              "Translation rule function no_such_rule not found in function map.");
}
