/*
 * Runs the transceiver translation rules by name on hand-built rows and compares the value, or the
 * failure text, that comes back. Some tests hand a rule a single ROW through the context's
 * configuration; others fill a RECORDING_PE_MANAGER with rows from which the rules gather banks or
 * channels per die. Results are seeded with "before" or 7 ahead of a call, so a refused call can
 * be shown to leave them alone. The context refers to the row, manager and name strings by
 * address, so these have to outlive the run. Rule parameters are positional, and the helpers and
 * tests that build a call fix their order.
 */
#include "kazrin/resource_count_functions_kz.h"
#include "kazrin/translation_functions_kz.h"
#include "kazrin/xcvr_bank_table_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "translation_rule.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Joined in front of a function name wherever a rule is looked up, including rule names that are
// passed to another rule as a parameter.
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";
// Ordered comparisons with not-a-number are false, so a row holding it shows which branch a rule
// falls into when none of its rate tests succeeds.
const double s_nan = std::numeric_limits<double>::quiet_NaN();

FIELD_TYPE_ID xcvr(const std::string& name)
{
    return FIELD_TYPE_ID("xcvr", name);
}

// A transceiver row built field by field.
class ROW
{
public:
    // Like the other adders it returns the row itself, so that fields can be chained in one
    // statement.
    ROW& text(const std::string& name, const std::string& value, const std::string& user_string = "")
    {
        add_field(m_row, xcvr(name), FIELD_DATA_TYPE::STRING, value, user_string);
        return *this;
    }
    ROW& number(const std::string& name, double value)
    {
        // The field is created with a placeholder and then set as a double. Going through
        // std::to_string would keep six decimals and turn 7.9999999999999991 into 8.000000, which
        // would defeat the tests of values just below a bound.
        add_field(m_row, xcvr(name), FIELD_DATA_TYPE::DOUBLE, "0");
        m_row.get_field_value(xcvr(name))->set_value_double(value);
        return *this;
    }
    ROW& count(const std::string& name, int value)
    {
        add_field(m_row, xcvr(name), FIELD_DATA_TYPE::INT, std::to_string(value));
        return *this;
    }
    ROW& width(const std::string& name, unsigned value)
    {
        add_field(m_row, xcvr(name), FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(value));
        return *this;
    }
    ROW& flag(const std::string& name, bool value)
    {
        add_field(m_row, xcvr(name), FIELD_DATA_TYPE::BOOL, value ? "true" : "false");
        return *this;
    }
    // Hands out a reference to the member, so it is valid for as long as the ROW lives.
    ZAN_CONFIGURATION& configuration() { return m_row; }

private:
    ZAN_CONFIGURATION m_row;
};

// Runs the call on the row into a result of the kind that starts as "7"
// (a text result as "before").
std::unique_ptr<FIELD_VALUE> run_on(TRANSLATION_CALL& call,
                                    ROW& row,
                                    FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING,
                                    const std::string* attribute = nullptr)
{
    // The seed differs from the values the tests expect, so a rule that wrote nothing would show
    // up as "before" or 7.
    std::unique_ptr<FIELD_VALUE> result = make_value(type, type == FIELD_DATA_TYPE::STRING ? "before" : "7");
    TRANSLATION_CONTEXT context;
    context.configuration = &row.configuration();
    context.attribute_name = attribute;
    call.run(context, *result);
    return result;
}

std::string text_on(TRANSLATION_CALL& call, ROW& row, const std::string* attribute = nullptr)
{
    // The result object is a temporary here; its text is returned by value before the object is
    // destroyed.
    return run_on(call, row, FIELD_DATA_TYPE::STRING, attribute)->get_value_string();
}

// Expects the failure and the text result left as it was.
void expect_refused(TRANSLATION_CALL& call,
                    ROW& row,
                    const std::string& message,
                    const std::string* attribute = nullptr)
{
    // The result is built here and not through run_on, because a failing call would leave run_on
    // without returning it, and its text must still be read afterwards.
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    context.configuration = &row.configuration();
    context.attribute_name = attribute;
    expect_failure([&] { call.run(context, *result); }, message);
    EXPECT_EQ(result->get_value_string(), "before");
}

// The CDR rule refuses to run without an attribute name, so its tests pass this one unless the
// refusal itself is being tested.
const std::string s_attribute = "powermode_ac_cdr";

// The CDR rule over the rate field, the mode field (empty: none), the flag
// and the mode pairs.
std::unique_ptr<TRANSLATION_CALL> cdr_call(const std::string& mode_field,
                                           bool flag,
                                           const std::vector<PARAMETER_TEXT>& pairs = {})
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "kz_xcvr_pm_vl2_cdr_attributes");
    // Seven parameters come before the pairs: category, rate field, mode field, flag, the mode
    // text that means bypass, the result for bypass, and the prefix to which a divider is
    // appended. A suffix of 4 thus gives "CDR_DIV4".
    call->add({p_string("xcvr"), p_string("datarate"), p_string(mode_field), p_bool(flag ? "true" : "false"),
               p_string("bypass"), p_string("CDR_BYPASS"), p_string("CDR_DIV")});
    // Pairs follow as mode text, then suffix, for as many as are given. With none the call has
    // exactly the seven parameters the rule insists on.
    call->add(pairs);
    return call;
}

// The rate is not a number and the pair list is empty, and either would make an unflagged call
// fail in another mode. A result therefore shows that the bypass text is compared before both are
// looked at.
TEST(KazrinXcvrCdr, BypassComesFirstEvenWithoutARate)
{
    ROW row;
    row.number("datarate", s_nan).text("mode", "bypass");
    const std::unique_ptr<TRANSLATION_CALL> call_held = cdr_call("mode", false);
    TRANSLATION_CALL& call = *call_held;
    EXPECT_EQ(text_on(call, row, &s_attribute), "CDR_BYPASS");
}

TEST(KazrinXcvrCdr, PairsGiveTheFirstNonEmptySuffix)
{
    // For mode gen2 the first pair has an empty suffix and is skipped, the second gives 4, and the
    // third, with 2, no longer counts. Suffixes given as int or unsigned parameters are appended
    // like text.
    const std::unique_ptr<TRANSLATION_CALL> call_held =
        cdr_call("mode", false,
                 {p_string("gen2"), p_string(""), p_string("gen2"), p_int("4"), p_string("gen2"), p_string("2"),
                  p_string("gen1"), p_unsigned("16")});
    TRANSLATION_CALL& call = *call_held;
    const struct
    {
        std::string mode;
        double rate;
        std::string expected;
    } cases[] = {
        {"gen2", 100.0, "CDR_DIV4"},    // the empty suffix is passed over
        {"gen1", 14000.0, "CDR_DIV16"}, // a pair wins over the rate
        {"gen3", 14000.0, "CDR_DIV1"},  // no pair: the half-rate table
        {"GEN1", 4900.0, "CDR_DIV2"},   // texts compare with their case
    };
    for (const auto& c : cases)
    {
        ROW row;
        row.number("datarate", c.rate).text("mode", c.mode);
        EXPECT_EQ(text_on(call, row, &s_attribute), c.expected) << c.mode;
    }
}

// An unflagged call outside bypass needs at least one whole pair. A missing list, a mode without
// its suffix and a dangling last mode end in the same failure.
TEST(KazrinXcvrCdr, IncompletePairListsFail)
{
    ROW row;
    row.number("datarate", 5000.0).text("mode", "gen1");
    const std::unique_ptr<TRANSLATION_CALL> none_held = cdr_call("mode", false);
    TRANSLATION_CALL& none = *none_held;
    expect_refused(none, row, "(params_iter != params_end)", &s_attribute);
    const std::unique_ptr<TRANSLATION_CALL> half_held = cdr_call("mode", false, {p_string("gen1")});
    TRANSLATION_CALL& half = *half_held;
    expect_refused(half, row, "(params_iter != params_end)", &s_attribute);
    // The row's mode matches the complete gen1 pair, yet the call still fails on the lone gen2.
    // The list is therefore read beyond a match, and a malformed tail is not hidden by an earlier
    // hit.
    const std::unique_ptr<TRANSLATION_CALL> odd_held =
        cdr_call("mode", false, {p_string("gen1"), p_int("4"), p_string("gen2")});
    TRANSLATION_CALL& odd = *odd_held;
    expect_refused(odd, row, "(params_iter != params_end)", &s_attribute);

    // The flag needs no pairs; the bypass neither.
    const std::unique_ptr<TRANSLATION_CALL> flagged_held = cdr_call("mode", true);
    TRANSLATION_CALL& flagged = *flagged_held;
    // With the flag set, 5000 is above 4900 and gives divider 1. The half-rate table would have
    // given 2 for the same rate.
    EXPECT_EQ(text_on(flagged, row, &s_attribute), "CDR_DIV1");
    ROW bypassed;
    bypassed.number("datarate", 5000.0).text("mode", "bypass");
    EXPECT_EQ(text_on(none, bypassed, &s_attribute), "CDR_BYPASS");
}

// With the flag set the rule picks between two dividers only: rates up to and including 4900 give
// 2, the rest give 1. Not-a-number gives 1 because it does not pass the "at most 4900" test.
TEST(KazrinXcvrCdr, FlagSplitsTheFullRateAt4900)
{
    const std::unique_ptr<TRANSLATION_CALL> call_held = cdr_call("", true);
    TRANSLATION_CALL& call = *call_held;
    for (const auto& c : std::vector<std::pair<double, std::string>>{
             {4900.0, "CDR_DIV2"}, {4900.001, "CDR_DIV1"}, {10.0, "CDR_DIV2"}, {s_nan, "CDR_DIV1"}})
    {
        ROW row;
        row.number("datarate", c.first);
        EXPECT_EQ(text_on(call, row, &s_attribute), c.second) << c.first;
    }
}

// The lower bounds 14000, 4900, 2450 and 1225 belong to the faster band, so 4900.0 gives 2 while
// 4899.0 gives 4. Below 1225 the divider is 16, zero and negative rates included. The single gen1
// pair is there because an empty list would fail before the table is reached.
TEST(KazrinXcvrCdr, HalfRateTable)
{
    // No mode field: the row has none, and no pair matches the empty mode.
    const std::unique_ptr<TRANSLATION_CALL> call_held = cdr_call("", false, {p_string("gen1"), p_int("4")});
    TRANSLATION_CALL& call = *call_held;
    const std::vector<std::pair<double, std::string>> cases = {
        {14000.0, "1"}, {13999.9, "2"}, {4900.0, "2"},  {4899.0, "4"}, {2450.0, "4"},
        {2449.9, "8"},  {1225.0, "8"},  {1224.9, "16"}, {0.0, "16"},   {-5.0, "16"},
    };
    for (const auto& c : cases)
    {
        ROW row;
        row.number("datarate", c.first);
        EXPECT_EQ(text_on(call, row, &s_attribute), "CDR_DIV" + c.second) << c.first;
    }
    // Not-a-number is refused, although -5.0 is accepted with divider 16. The last band must
    // therefore be chosen by a comparison of its own and not as a catch-all.
    ROW no_rate;
    no_rate.number("datarate", s_nan);
    expect_refused(call, no_rate, "Unsupported CDR data rate", &s_attribute);
}

// The row is in bypass mode, which needs neither rate nor pairs, and still both calls are refused.
// The attribute name and the parameter count are thus checked ahead of the bypass shortcut.
TEST(KazrinXcvrCdr, CountAndAttributeName)
{
    ROW row;
    row.number("datarate", 5000.0).text("mode", "bypass");
    const std::unique_ptr<TRANSLATION_CALL> call_held = cdr_call("mode", false);
    TRANSLATION_CALL& call = *call_held;
    expect_refused(call, row, "attribute_name != nullptr");
    TRANSLATION_CALL short_call(s_kz + "kz_xcvr_pm_vl2_cdr_attributes", {"xcvr", "datarate", "mode"});
    expect_refused(short_call, row, "ERROR: Function expects at least 7 parameters", &s_attribute);
}

// A row of the voltage, rate, bypass mode and compensation the power-mode
// rules read.
std::unique_ptr<ROW> supply_row(double volts,
                                double rate = 1000.0,
                                const std::string& mode = "normal",
                                const std::string& comp = "ENABLE")
{
    // The defaults describe an ordinary row: a rate of 1000, a mode other than bypass and
    // compensation enabled. A test that cares about the voltage alone can give just that.
    auto row = std::make_unique<ROW>();
    row->number("vccer", volts).number("datarate", rate).text("mode", mode).text("comp", comp);
    return row;
}

struct POWER_MODE_CASE
{
    double volts;
    double rate;
    std::string mode;
    std::string comp;
    std::string expected; // a result, or the failure text after "!"
};

// Runs one rule over a table of rows, building a fresh row for each case. No attribute name is
// passed, so this suits rules that work without one.
void check_cases(TRANSLATION_CALL& call, const std::vector<POWER_MODE_CASE>& cases)
{
    for (const POWER_MODE_CASE& c : cases)
    {
        const std::unique_ptr<ROW> held = supply_row(c.volts, c.rate, c.mode, c.comp);
        ROW& row = *held;
        // Names the case in a failure report, since the loop would otherwise report the same
        // source position for each of them.
        SCOPED_TRACE(std::to_string(c.volts) + " V, " + std::to_string(c.rate) + " Mbps, " + c.mode + ", " + c.comp);
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test. substr(1) then drops the mark and leaves the failure text.
        if (c.expected.rfind("!", 0) == 0)
            expect_refused(call, row, c.expected.substr(1));
        else
            EXPECT_EQ(text_on(call, row), c.expected);
    }
}

// The leading "!" is the mark check_cases looks for. A caller that hands the text straight to
// expect_refused has to strip it first.
const std::string s_bad_voltage = "!Unsupported VCCR_GXB, VCCT_GXB voltage";
const std::string s_bad_compensation = "!Unsupported High-Speed Compensation value.";

// The order of tests is bypass, then the rate limit, then the voltage. That is why 0.9 V, which is
// not a supported voltage, is harmless in the first two cases, and why a bypassed row at 20000
// does not become CGB_FAST.
TEST(KazrinXcvrPowerModes, CgbByBypassRateAndVoltage)
{
    TRANSLATION_CALL call(s_kz + "kz_xcvr_pm_vl2_cgb_powermode_ac_cgb");
    call.add({p_string("xcvr"), p_string("datarate"), p_double("16000"), p_string("xcvr"), p_string("vccer"),
              p_string("CGB_FAST"), p_string("CGB_1P1"), p_string("CGB_1P0"), p_string("mode"), p_string("bypass"),
              p_string("CGB_BYPASS")});
    // The limit of 16000 is inclusive: 16000.0 is fast and 15999.9 goes on to the voltage.
    // Voltages match with a small tolerance, so 1.1204 counts as 1.12 while 1.125 is refused. A
    // rate that is not a number fails the limit test and is settled by voltage.
    check_cases(call, {
                          {0.9, 20000.0, "bypass", "", "CGB_BYPASS"},
                          {0.9, 16000.0, "normal", "", "CGB_FAST"},
                          {1.03, 15999.9, "normal", "", "CGB_1P0"},
                          {1.12, 1000.0, "normal", "", "CGB_1P1"},
                          {1.1204, 1000.0, "normal", "", "CGB_1P1"},
                          {1.125, 1000.0, "normal", "", s_bad_voltage},
                          {1.03, s_nan, "normal", "", "CGB_1P0"},
                      });
    TRANSLATION_CALL short_call(s_kz + "kz_xcvr_pm_vl2_cgb_powermode_ac_cgb", {"xcvr"});
    // The row is a temporary that lives to the end of this full expression, which covers the whole
    // call.
    expect_refused(short_call, *supply_row(1.03), "ERROR: Function expects 11 parameters.");
}

// After the bypass test the result depends on two things, compensation and voltage, which pick one
// of the four names in the order enabled 1.12, enabled 1.03, disabled 1.12, disabled 1.03.
TEST(KazrinXcvrPowerModes, SerializerByBypassVoltageAndCompensation)
{
    TRANSLATION_CALL call(s_kz + "kz_xcvr_pm_vl2_ser_powermode_ac_ser",
                          {"xcvr", "vccer", "xcvr", "comp", "xcvr", "mode", "bypass", "SER_BYPASS", "SER_EN_1P1",
                           "SER_EN_1P0", "SER_DIS_1P1", "SER_DIS_1P0"});
    // Bypass wins over both an unsupported voltage and an unknown compensation. When both are
    // wrong outside bypass, as with 1.1 and "unknown", the voltage is the one reported.
    // Compensation texts compare with their case, so "enable" is refused.
    check_cases(call, {
                          {0.9, 0.0, "bypass", "unknown", "SER_BYPASS"},
                          {1.12, 0.0, "normal", "ENABLE", "SER_EN_1P1"},
                          {1.03, 0.0, "normal", "ENABLE", "SER_EN_1P0"},
                          {1.12, 0.0, "normal", "DISABLE", "SER_DIS_1P1"},
                          {1.03, 0.0, "normal", "DISABLE", "SER_DIS_1P0"},
                          {1.03, 0.0, "normal", "enable", s_bad_compensation},
                          {1.1, 0.0, "normal", "ENABLE", s_bad_voltage},
                          {1.1, 0.0, "normal", "unknown", s_bad_voltage},
                      });
}

// This rule is given no mode field. The rows say "bypass" to show that the mode has no influence:
// a supported voltage still gives its own name and an unsupported one still fails.
TEST(KazrinXcvrPowerModes, VccertByVoltageOnly)
{
    TRANSLATION_CALL call(s_kz + "kz_xcvr_vccert_powermode_ac", {"xcvr", "vccer", "VCCERT_1P1", "VCCERT_1P0"});
    // 1.0296 is close enough to count as 1.03, while 1.04 is not. Zero, as an unset voltage might
    // read, is refused and gets no default.
    check_cases(call, {
                          {1.12, 0.0, "bypass", "", "VCCERT_1P1"},
                          {1.0296, 0.0, "bypass", "", "VCCERT_1P0"},
                          {1.04, 0.0, "bypass", "", s_bad_voltage},
                          {0.0, 0.0, "bypass", "", s_bad_voltage},
                      });
}

// The switch is decided first: when it is off the compensation text is not judged, so even
// "unknown" gives TAP_OFF. When it is on, the text must be ENABLE or DISABLE, and an empty one is
// refused.
TEST(KazrinXcvrPowerModes, PostTapBySwitchAndCompensation)
{
    TRANSLATION_CALL call(s_kz + "kz_xcvr_determine_post_tap_setting",
                          {"xcvr", "post_tap", "comp", "TAP_EN", "TAP_DIS", "TAP_OFF"});
    const struct
    {
        bool on;
        std::string comp;
        std::string expected;
    } cases[] = {
        {false, "unknown", "TAP_OFF"},
        {true, "ENABLE", "TAP_EN"},
        {true, "DISABLE", "TAP_DIS"},
        {true, "", s_bad_compensation},
    };
    for (const auto& c : cases)
    {
        ROW row;
        row.flag("post_tap", c.on).text("comp", c.comp);
        if (c.expected.rfind("!", 0) == 0)
            expect_refused(call, row, c.expected.substr(1));
        else
            EXPECT_EQ(text_on(call, row), c.expected) << c.comp;
    }
    // Although the value is ignored while the switch is off, the compensation field itself has to
    // exist in the row. Dropping it from a row fails even in the off case.
    ROW without_comp;
    without_comp.flag("post_tap", false);
    // Checks that some failure is raised, without fixing its wording.
    EXPECT_FALSE(failure_message([&] { text_on(call, without_comp); }).empty());
}

// Three fields, each after its category, are followed by eight result names: the first four for
// 1.03 V and the last four for 1.12 V, each group running from divider 1 to 8.
TRANSLATION_CALL fpll_call()
{
    return TRANSLATION_CALL(s_kz + "kz_xcvr_pm_vl2_cmu_fpll_core_powermode_ac_fpll_lcnt",
                            {"xcvr", "vccer", "xcvr", "fout", "xcvr", "fvco", "A_L1", "A_L2", "A_L4", "A_L8", "B_L1",
                             "B_L2", "B_L4", "B_L8"});
}

// Builds a new row and a new call each time, so no state carries over between the frequency cases.
std::string fpll(double volts, double output, double vco)
{
    ROW row;
    row.number("vccer", volts).number("fout", output).number("fvco", vco);
    TRANSLATION_CALL call = fpll_call();
    return text_on(call, row);
}

// The ratio is compared with the bounds 2, 4 and 8: below 2 gives L1, from 2 L2, from 4 L4 and
// from 8 L8. A VCO of 4 with an output of 1 has the ratio 2 and so gives L2.
TEST(KazrinXcvrPowerModes, FpllDividerFromTheFrequencyRatio)
{
    // Dividing infinity by infinity, like zero by zero, yields not-a-number under IEEE arithmetic.
    // Such a ratio is not below any bound and ends at L8.
    const double inf = std::numeric_limits<double>::infinity();
    // ratio = VCO / output / 2
    const struct
    {
        double output;
        double vco;
        const char* divider;
    } cases[] = {
        {1.0, 2.0 * 1.9999, "L1"}, {1.0, 2.0 * 3.9999999999999996, "L4"}, // a hair below 4 reaches it
        {1.0, 2.0 * 3.9999, "L2"}, {1.0, 2.0 * 7.9999999999999991, "L8"}, {1.0, 16.0, "L8"}, {1.0, 1000.0, "L8"},
        {0.0, 5.0, "L8"},  // infinite ratio
        {0.0, 0.0, "L8"},  // not a number
        {inf, inf, "L8"},  // not a number
        {1.0, -5.0, "L1"}, // below every bound
        {0.0, -5.0, "L1"}, // minus infinity reaches no bound
    };
    // Each ratio is tried at both supplies, which shows that the voltage picks the name group and
    // does not shift the divider.
    for (const auto& c : cases)
    {
        EXPECT_EQ(fpll(1.03, c.output, c.vco), std::string("A_") + c.divider) << c.output << " " << c.vco;
        EXPECT_EQ(fpll(1.12, c.output, c.vco), std::string("B_") + c.divider) << c.output << " " << c.vco;
    }
    // 1.1204 V is taken as 1.12, hence the B group, and 4.0 / 1.0 / 2 = 2 lands exactly on the
    // first bound.
    EXPECT_EQ(fpll(1.1204, 1.0, 4.0), "B_L2");
    ROW refused;
    refused.number("vccer", 1.125).number("fout", 1.0).number("fvco", 4.0);
    TRANSLATION_CALL call = fpll_call();
    expect_refused(call, refused, s_bad_voltage.substr(1));
}

// The mode is tested first, then the DFE text. The rate matters for floattap15 here, and the fxtap
// text separates the two "disabled" rows.
TEST(KazrinXcvrPowerModes, DfeRowByRow)
{
    TRANSLATION_CALL call(s_kz + "kz_xcvr_pm_vl2_dfe_powermode_ac_dfe");
    // The two numbers after the rate field are the limits that split the floattap15 rows into
    // three bands. They are parameters, so the bounds used below come from this call.
    call.add({p_string("xcvr"), p_string("datarate"), p_double("10000"), p_double("20000"), p_string("xcvr"),
              p_string("dfe"), p_string("xcvr"), p_string("fxtap"), p_string("xcvr"), p_string("mode"),
              p_string("bypass")});
    // The eight result names are positional. Each stands for one combination, so an expected "R16"
    // means the fifth name of this list.
    for (const char* const name : {"R12", "R13", "R14", "R15", "R16", "R17", "R18", "R19"})
        call.add(name);
    // Both limits are inclusive on the lower side: 10000.0 still gives R15 and 20000.0 still gives
    // R16, while a tenth more moves to the next name. The two "disabled" rows go to opposite ends
    // of the list, R13 and R19. A DFE text that differs in case, such as "Disabled", matches
    // nothing and is refused.
    const struct
    {
        std::string mode;
        std::string dfe;
        std::string fxtap;
        double rate;
        std::string expected;
    } cases[] = {
        {"bypass", "unknown", "", s_nan, "R12"},
        {"normal", "disabled", "RADP_DFE_FXTAP_DISABLE", 0.0, "R13"},
        {"normal", "disabled", "RADP_DFE_FXTAP_ENABLE", 0.0, "R19"},
        {"normal", "fxtap1", "", 0.0, "R14"},
        {"normal", "floattap15", "", 10000.0, "R15"},
        {"normal", "floattap15", "", 10000.1, "R16"},
        {"normal", "floattap15", "", 20000.0, "R16"},
        {"normal", "floattap15", "", 20000.1, "R17"},
        {"normal", "cdrmode", "", 0.0, "R18"},
        {"normal", "Disabled", "", 0.0, "!Unsupported DFE + voltage + data rate setting"},
    };
    for (const auto& c : cases)
    {
        ROW row;
        row.number("datarate", c.rate).text("dfe", c.dfe).text("fxtap", c.fxtap).text("mode", c.mode);
        if (c.expected.rfind("!", 0) == 0)
            expect_refused(call, row, c.expected.substr(1));
        else
            EXPECT_EQ(text_on(call, row), c.expected) << c.dfe << " " << c.rate;
    }
}

// The rule has to recover two numbers from one frequency: the tank whose band the undivided
// frequency falls in, and the divider. An output of 4000, for example, is 8000 / 2 and gives
// LC0_AC_DIV2.
TEST(KazrinXcvrPowerModes, LcTankAndDividerPairs)
{
    TRANSLATION_CALL call(s_kz + "kz_xcvr_pm_vl2_pll_lc_16g_powermode_ac_lc", {"xcvr", "fout"});
    // One output frequency inside each tank's band for each divider.
    const double tank_frequencies[] = {8000.0, 10000.0, 13000.0};
    const int dividers[] = {1, 2, 4, 8, 16};
    for (int tank = 0; tank < 3; ++tank)
    {
        for (const int divider : dividers)
        {
            ROW row;
            // The division is done in double, so fractions survive: 13000 / 16 = 812.5 is expected
            // to give LC2_AC_DIV16.
            row.number("fout", tank_frequencies[tank] / divider);
            EXPECT_EQ(text_on(call, row), "LC" + std::to_string(tank) + "_AC_DIV" + std::to_string(divider));
        }
    }
    ROW outside;
    outside.number("fout", 14400.5);
    // The frequency appears in the message with six decimals, so 14400.5 reads 14400.500000.
    expect_refused(call, outside, "Unsupported output frequency (14400.500000) for ATX PLL");
    TRANSLATION_CALL long_call(s_kz + "kz_xcvr_pm_vl2_pll_lc_16g_powermode_ac_lc", {"xcvr", "fout", "x"});
    // The same out-of-range row now reports the parameter count, so the count is checked before
    // the frequency.
    expect_refused(long_call, outside, "ERROR: Function expects 2 parameters");
}

// The two pcie3 texts give AC2 whatever the rate, even when it is not a number. Other protocols go
// by the rate, with the inclusive upper bounds 6500, 12500 and 19200.
TEST(KazrinXcvrPowerModes, CtleByProtocolAndRate)
{
    TRANSLATION_CALL call(s_kz + "kz_xcvr_pm_vl2_rx_powermode_ac_ctle", {"xcvr", "datarate", "xcvr", "protocol"});
    // A basic row whose rate is not a number passes none of the upper bounds and so ends at AC4.
    // "PCIE3_HIP" in capitals is not recognised as a pcie3 text and is treated by its rate of 100,
    // which gives AC1.
    const struct
    {
        std::string protocol;
        double rate;
        std::string expected;
    } cases[] = {
        {"pcie3_hip", 30000.0, "CTLE_PWR_AC2"},  {"pcie3_no_hip", 100.0, "CTLE_PWR_AC2"},
        {"pcie3_no_hip", s_nan, "CTLE_PWR_AC2"}, {"basic", 6500.0, "CTLE_PWR_AC1"},
        {"basic", 6500.1, "CTLE_PWR_AC2"},       {"basic", 12500.0, "CTLE_PWR_AC2"},
        {"basic", 12500.1, "CTLE_PWR_AC3"},      {"basic", 19200.0, "CTLE_PWR_AC3"},
        {"basic", 19200.1, "CTLE_PWR_AC4"},      {"basic", s_nan, "CTLE_PWR_AC4"},
        {"PCIE3_HIP", 100.0, "CTLE_PWR_AC1"},
    };
    for (const auto& c : cases)
    {
        ROW row;
        row.number("datarate", c.rate).text("protocol", c.protocol);
        EXPECT_EQ(text_on(call, row), c.expected) << c.protocol << " " << c.rate;
    }
}

struct CLOCK_RULE
{
    std::string name;
    // Also the source of the expected count: the tests append one extra entry to a copy and expect
    // the size of this list in the message.
    std::vector<std::string> parameters;
    double factor; // of rate x 1e6 x 2 / width
};

const std::vector<CLOCK_RULE>& clock_rules()
{
    // The first two rules repeat the category before each field, while the third names it once for
    // both of its fields. A call that mixes up the two layouts would have the wrong count.
    static const std::vector<CLOCK_RULE> s_rules = {
        {"kz_xcvr_pcs_clock_toggle_rate_from_datarate_mbps",
         {"xcvr", "datarate", "xcvr", "protocol", "xcvr", "width"},
         1.0},
        {"kz_xcvr_aibio_clock_toggle_rate_from_datarate_mbps", {"xcvr", "datarate", "xcvr", "width"}, 2.0},
        {"xcvr_datarate_div_datawidth", {"xcvr", "datarate", "width"}, 1.0},
    };
    return s_rules;
}

std::unique_ptr<ROW> clock_row(double rate, unsigned width)
{
    auto row = std::make_unique<ROW>();
    // One row shape serves the three rules. The protocol is there for the PCS rule, which fails if
    // the field is absent.
    row->number("datarate", rate).width("width", width).text("protocol", "basic");
    return row;
}

// 10312.5 x 1e6 x 2 / 40 = 515625000, and the AIB IO rule doubles that to 1031250000. The same
// call is run with a 64-bit and a double result, since the rule converts to the kind of result it
// is given.
TEST(KazrinXcvrClockRates, ToggleRateFromRateAndWidth)
{
    for (const CLOCK_RULE& rule : clock_rules())
    {
        SCOPED_TRACE(rule.name);
        TRANSLATION_CALL call(s_kz + rule.name, rule.parameters);
        const std::unique_ptr<ROW> held = clock_row(10312.5, 40);
        ROW& row = *held;
        EXPECT_EQ(run_on(call, row, FIELD_DATA_TYPE::LONG64)->get_value_long64(),
                  static_cast<int64_t>(515625000 * rule.factor));
        EXPECT_DOUBLE_EQ(run_on(call, row, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 515625000.0 * rule.factor);

        // A width of 0 gives 0 and no division. The result was seeded with 7, so the zero must
        // have been written by the rule.
        const std::unique_ptr<ROW> no_width_row = clock_row(10312.5, 0);
        ROW& no_width = *no_width_row;
        EXPECT_EQ(run_on(call, no_width, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 0);
        EXPECT_EQ(run_on(call, no_width, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 0.0);

        // Two thirds of a bit per second round up in a whole-number result.
        const std::unique_ptr<ROW> thirds_row = clock_row(1.0 / rule.factor, 3);
        // Dividing the rate by the rule's factor makes the expected value the same for the three
        // rules. With a factor of 2, 0.5 x 1e6 x 2 x 2 / 3 is again 666666.67, which becomes
        // 666667 as a whole number.
        ROW& thirds = *thirds_row;
        EXPECT_EQ(run_on(call, thirds, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 666667);
        EXPECT_DOUBLE_EQ(run_on(call, thirds, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 2e6 / 3);

        // A text result takes no number.
        EXPECT_FALSE(failure_message([&] { run_on(call, row); }).empty());
    }
}

// The counts are exact, so one parameter too many is refused. The second half looks at the
// protocol field, which the PCS rule reads in between the other two.
TEST(KazrinXcvrClockRates, CountsAndTheMiddleFieldOfThePcsRule)
{
    for (const CLOCK_RULE& rule : clock_rules())
    {
        std::vector<std::string> parameters = rule.parameters;
        parameters.push_back("extra");
        TRANSLATION_CALL call(s_kz + rule.name, parameters);
        const std::unique_ptr<ROW> row = clock_row(64.0, 32);
        expect_failure([&] { run_on(call, *row, FIELD_DATA_TYPE::DOUBLE); },
                       "ERROR: Function expects " + std::to_string(rule.parameters.size()) + " parameters.");
    }
    // Relies on the PCS rule being the first entry of clock_rules(); reordering that table would
    // change the rule tested here.
    TRANSLATION_CALL pcs(s_kz + clock_rules().front().name, clock_rules().front().parameters);
    ROW without_protocol;
    without_protocol.number("datarate", 64.0).width("width", 32);
    // Built by hand and not through run_on so that the seed of 7 can be checked after the failure.
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::DOUBLE, "7");
    TRANSLATION_CONTEXT context;
    context.configuration = &without_protocol.configuration();
    EXPECT_FALSE(failure_message([&] { pcs.run(context, *result); }).empty());
    EXPECT_EQ(result->get_value_double(), 7.0);
    // With the protocol present the same numbers succeed: 64 x 1e6 x 2 / 32 = 4e6.
    EXPECT_DOUBLE_EQ(run_on(pcs, *clock_row(64.0, 32), FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 4e6);
}

// The page name under which rows are added to the manager. The rules get the same text as their
// first parameter, which is how they find the rows.
const std::string s_rows = "xcvr_rows";

// A page row of the bank rules: die id (with its user string), first
// channel, channel count, voltage, rate, operation mode and Velot type.
void add_bank_row(RECORDING_PE_MANAGER& manager,
                  const std::string& die,
                  const std::string& die_user_string,
                  int start,
                  int channels,
                  double volts,
                  double rate,
                  const std::string& mode = "duplex",
                  const std::string& type = "VL2")
{
    ZAN_CONFIGURATION& row = manager.add_row(s_rows);
    add_field(row, xcvr("die_id"), FIELD_DATA_TYPE::STRING, die, die_user_string);
    add_field(row, xcvr("start"), FIELD_DATA_TYPE::INT, std::to_string(start));
    add_field(row, xcvr("ch_count"), FIELD_DATA_TYPE::INT, std::to_string(channels));
    // As in ROW::number, voltage and rate are set as doubles after a placeholder, so no digits are
    // lost in text.
    add_field(row, xcvr("vccer"), FIELD_DATA_TYPE::DOUBLE, "0");
    row.get_field_value(xcvr("vccer"))->set_value_double(volts);
    add_field(row, xcvr("datarate"), FIELD_DATA_TYPE::DOUBLE, "0");
    row.get_field_value(xcvr("datarate"))->set_value_double(rate);
    add_field(row, xcvr("op_mode"), FIELD_DATA_TYPE::STRING, mode);
    add_field(row, xcvr("velot_type"), FIELD_DATA_TYPE::STRING, type);
}

std::unique_ptr<TRANSLATION_CALL> cgb_call(const std::string& property)
{
    // The page, category, field names and property come first, then the mode field with its
    // accepted modes. An empty text ends that open-ended list, and the type field with its
    // accepted types runs to the end. Without the empty text the type field would be read as one
    // more mode.
    auto call = std::make_unique<TRANSLATION_CALL>(
        s_kz + "get_cgb_master_hs_clk_properties",
        std::vector<std::string>{s_rows, "xcvr", "ch_count", "die_id", "start", "vccer", "datarate", property,
                                 "op_mode", "duplex", "tx", "", "velot_type", "VL2", "VL2E"});
    // The prefix and suffix are passed by name and not by position. The bank number goes between
    // them, as in "hssi|bank3|cgb".
    call->named("local_hs_prefix", "hssi|bank").named("local_hs_suffix", "|cgb");
    return call;
}

// The banks (in the table's order): die "10" banks 0 and 1, die "2" banks 0,
// 3 and 4.
class KazrinCgbMaster : public ::testing::Test
{
protected:
    // A bank spans six channels, counted from 0, so a row touches the banks of its first to last
    // channel. Dies are ordered as text, which puts "10" before "2". The index a test passes
    // counts through the banks in that order: 0 and 1 are on die 10, and 2, 3 and 4 are banks 0, 3
    // and 4 of die 2.
    KazrinCgbMaster()
    {
        add_bank_row(m_manager, "2", "", 0, 4, 1.03, 10000.0);
        add_bank_row(m_manager, "die_ten", "10", 4, 4, 1.12, 12000.0, "tx");
        add_bank_row(m_manager, "2", "", 2, 2, 1.12, 8000.0);
        // Not selected: mode, type or channel count.
        add_bank_row(m_manager, "2", "", -6, 6, 0.5, 30000.0, "rx");
        add_bank_row(m_manager, "2", "", -6, 6, 0.5, 30000.0, "duplex", "VL3");
        // The mode and type of this row are accepted, so the zero channel count alone drops it. A
        // negative first channel fails a row that counts, so the skip has to come before that
        // check.
        add_bank_row(m_manager, "7", "", -6, 0, 0.5, 30000.0);
        // Channels 18 to 24 fill bank 3 and spill into bank 4 with channel 24. The type VL2E is
        // accepted as the second one in the list.
        add_bank_row(m_manager, "2", "", 18, 7, 1.1, 17400.0, "duplex", "VL2E");
    }

    // Runs the rule for the bank at pe_index. No configuration is set in the context, because the
    // rule reads its rows from the manager.
    std::unique_ptr<FIELD_VALUE> run(const std::string& property,
                                     int pe_index,
                                     FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING,
                                     const std::string* attribute = nullptr,
                                     const std::string* supply = nullptr)
    {
        const std::unique_ptr<TRANSLATION_CALL> call_held = cgb_call(property);
        TRANSLATION_CALL& call = *call_held;
        std::unique_ptr<FIELD_VALUE> result = make_value(type, type == FIELD_DATA_TYPE::STRING ? "before" : "7");
        TRANSLATION_CONTEXT context;
        context.pe_manager = &m_manager;
        context.pe_index = pe_index;
        context.attribute_name = attribute;
        context.supply_name = supply;
        call.run(context, *result);
        return result;
    }
    std::string text(const std::string& property, int pe_index, const std::string* attribute = nullptr)
    {
        return run(property, pe_index, FIELD_DATA_TYPE::STRING, attribute)->get_value_string();
    }
    // Passes the caller's string by address, which is sound because the reference stays bound
    // until the call has returned.
    std::string attribute(const std::string& name, int pe_index) { return text("attribute", pe_index, &name); }

    RECORDING_PE_MANAGER m_manager;
};

// The die comes out as "10" and not "die_ten", so a user string takes precedence over the field's
// text. Die 2, with an empty user string, is known by its text.
TEST_F(KazrinCgbMaster, HeatSourcesAndInstancePathOfEachBank)
{
    const char* const dies[] = {"10", "10", "2", "2"};
    const unsigned banks[] = {0, 1, 0, 3};
    // Stops at index 3: the fifth bank has no tile or path and is tested separately.
    for (int index = 0; index < 4; ++index)
    {
        EXPECT_EQ(text("global_hs", index), dies[index]) << index;
        EXPECT_EQ(text("local_hs", index), "XHSSI_TILE_" + std::to_string(banks[index])) << index;
        EXPECT_EQ(text("relative_instance_path", index), "hssi|bank" + std::to_string(banks[index]) + "|cgb");
    }
    // This call accepts duplex rows of type VL2 alone, so index 0 is now bank 0 of die 2. That
    // bank is valid, and the failure comes from looking up the suffix that was not named.
    TRANSLATION_CALL without_suffix(s_kz + "get_cgb_master_hs_clk_properties",
                                    {s_rows, "xcvr", "ch_count", "die_id", "start", "vccer", "datarate",
                                     "relative_instance_path", "op_mode", "duplex", "", "velot_type", "VL2"});
    without_suffix.named("local_hs_prefix", "p");
    TRANSLATION_CONTEXT context;
    context.pe_manager = &m_manager;
    context.pe_index = 0;
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    expect_failure([&] { without_suffix.run(context, *result); }, "iter != container.end()");
}

// The voltage is returned as an integer in millivolts, so 1.12 V becomes 1120. It is given for the
// supply name "vccer"; another name, or no name, ends in the same failure as an unknown property.
TEST_F(KazrinCgbMaster, VoltageOnlyForTheVccerSupply)
{
    const std::string vccer = "vccer";
    const std::string other = "vccr";
    // The later row on die 2 bank 0 set its voltage.
    EXPECT_EQ(run("voltage", 2, FIELD_DATA_TYPE::INT, nullptr, &vccer)->get_value_int(), 1120);
    EXPECT_EQ(run("voltage", 0, FIELD_DATA_TYPE::INT, nullptr, &vccer)->get_value_int(), 1120);
    EXPECT_EQ(run("voltage", 3, FIELD_DATA_TYPE::INT, nullptr, &vccer)->get_value_int(), 1100);
    expect_failure([&] { run("voltage", 2, FIELD_DATA_TYPE::INT, nullptr, &other); }, "Unknown property");
    expect_failure([&] { run("voltage", 2, FIELD_DATA_TYPE::INT); }, "Unknown property");
}

// Die 2 bank 0 is covered by rows at 10000 and 8000. The later, slower row does not lower the
// rate, and 10000 x 1e6 gives 10000000000. The value exceeds 32 bits, hence the 64-bit result.
// Unlike the clock rules above there is no factor of 2.
TEST_F(KazrinCgbMaster, ToggleRateIsTheHighestRateOfTheBank)
{
    EXPECT_EQ(run("tr_from_datarate", 2, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 10000000000);
    EXPECT_EQ(run("tr_from_datarate", 1, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 12000000000);
    EXPECT_DOUBLE_EQ(run("tr_from_datarate", 3, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 17400e6);
}

// For the clock network attributes a bank at 17400 is switched off, while one at 12000 gets the
// name for its voltage. Index 3 carries the first case and index 1 the second.
TEST_F(KazrinCgbMaster, AttributesByRateThenVoltage)
{
    EXPECT_EQ(attribute("powermode_ac_cgb_master", 2), "CGB_MASTER_AC_LS_1P1");
    EXPECT_EQ(attribute("powermode_ac_clknet_hs_x1_lc_t", 0), "CLK_NET_X1_LCT_AC_1P1");
    // Bank 3 of die 2 runs at the limit with an unsupported voltage: the rate
    // test comes first, except for the master CGB, which has none.
    const struct
    {
        const char* name;
        const char* off;
        const char* at_1p1;
    } attributes[] = {
        {"powermode_ac_clknet_hs_x1_lc_t", "AC_OFF_X1_LCT", "CLK_NET_X1_LCT_AC_1P1"},
        {"powermode_ac_clknet_hs_x1_lc_b", "AC_OFF_X1_LCB", "CLK_NET_X1_LCB_AC_1P1"},
        {"powermode_ac_clknet_hs_x1_cdr_t", "AC_OFF_X1_CDRT", "CLK_NET_X1_CDRT_AC_1P1"},
        {"powermode_ac_clknet_hs_x1_cdr_b", "AC_OFF_X1_CDRB", "CLK_NET_X1_CDRB_AC_1P1"},
        {"powermode_ac_clknet_hs_t_x6", "AC_OFF_X6_CGBT", "CLK_NET_X6_CGBT_AC_1P1"},
        {"powermode_ac_clknet_hs_b_x6", "AC_OFF_X6_CGBB", "CLK_NET_X6_CGBB_AC_1P1"},
    };
    for (const auto& a : attributes)
    {
        EXPECT_EQ(attribute(a.name, 3), a.off);
        EXPECT_EQ(attribute(a.name, 1), a.at_1p1);
    }
    // The master attribute goes straight to the voltage, so the 1.1 V of this bank is refused
    // where the clock network attributes above returned their off value.
    expect_failure([&] { attribute("powermode_ac_cgb_master", 3); }, "Unsupported VCCR_GXB, VCCT_GXB voltage");
    expect_failure([&] { attribute("powermode_ac_other", 0); }, "Unknown attribute");
    // Without an attribute name the property "attribute" itself counts as unknown, which is a
    // different message from the one for an unrecognised attribute. Property names compare with
    // their case, so "Global_hs" is not found.
    expect_failure([&] { text("attribute", 0); }, "Unknown property");
    expect_failure([&] { text("Global_hs", 0); }, "Unknown property");
}

TEST_F(KazrinCgbMaster, LowVoltageBank)
{
    // Uses a manager of its own because no bank of the fixture ends up at 1.03 V: the later row
    // raises die 2 bank 0 to 1.12. Channels 0 to 5 fill exactly one bank, so index 0 is the single
    // entry.
    RECORDING_PE_MANAGER manager;
    add_bank_row(manager, "1", "", 0, 6, 1.03, 9000.0);
    const std::unique_ptr<TRANSLATION_CALL> call_held = cgb_call("attribute");
    TRANSLATION_CALL& call = *call_held;
    const std::string name = "powermode_ac_clknet_hs_b_x6";
    TRANSLATION_CONTEXT context;
    context.pe_manager = &manager;
    context.pe_index = 0;
    context.attribute_name = &name;
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "");
    call.run(context, *result);
    EXPECT_EQ(result->get_value_string(), "CLK_NET_X6_CGBB_AC_1P0");
}

// An index past the last bank or below 0 finds no entry and fails for the property asked. An
// existing bank with a number too high for its die fails later, and for the tile and the path
// only.
TEST_F(KazrinCgbMaster, BanksBeyondTheDieOrTheTable)
{
    // Die 2 bank 4 (channels 24 on) exists but is no bank of a die: it has
    // no tile nor instance path, but its die, voltage and rate hold, so that
    // a row running past its die's last channel leaves the estimate standing.
    expect_failure([&] { text("local_hs", 4); }, "bank_is_valid");
    expect_failure([&] { text("relative_instance_path", 4); }, "bank_is_valid");
    EXPECT_EQ(text("global_hs", 4), "2");
    const std::string vccer = "vccer";
    EXPECT_EQ(run("voltage", 4, FIELD_DATA_TYPE::INT, nullptr, &vccer)->get_value_int(), 1100);
    EXPECT_EQ(run("tr_from_datarate", 4, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 17400000000);
    expect_failure([&] { text("global_hs", 5); }, "value_set");
    expect_failure([&] { text("global_hs", -1); }, "value_set");
    RECORDING_PE_MANAGER empty;
    // The receive-only row is filtered out, which leaves the table without banks. Even index 0
    // then finds nothing, and the result keeps its seed.
    add_bank_row(empty, "1", "", 0, 4, 1.03, 1000.0, "rx");
    const std::unique_ptr<TRANSLATION_CALL> call_held = cgb_call("global_hs");
    TRANSLATION_CALL& call = *call_held;
    TRANSLATION_CONTEXT context;
    context.pe_manager = &empty;
    context.pe_index = 0;
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    expect_failure([&] { call.run(context, *result); }, "value_set");
    EXPECT_EQ(result->get_value_string(), "before");
}

TEST_F(KazrinCgbMaster, ParametersManagerAndStartingChannel)
{
    TRANSLATION_CONTEXT context;
    context.pe_manager = &m_manager;
    context.pe_index = 0;
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    const std::vector<std::string> base = {s_rows,  "xcvr",     "ch_count",  "die_id", "start",
                                           "vccer", "datarate", "global_hs", "op_mode"};
    // Each tail is added to nine fixed parameters. Two more make 11, below the minimum of 12.
    // Three or four without an empty text pass the count, but the mode list swallows them to the
    // end and no type field is left. An empty text followed by the field alone lacks the types. An
    // empty text at the start is well formed but accepts no mode, so no bank is found.
    const struct
    {
        std::vector<std::string> tail;
        std::string message;
    } cases[] = {
        {{"duplex", "tx"}, "ERROR: Function expects at least 12 parameters"},
        {{"duplex", "tx", "velot_type"}, "params_iter != params_end"},
        {{"duplex", "tx", "velot_type", "VL2"}, "params_iter != params_end"},
        {{"duplex", "", "velot_type"}, "params_iter != params_end"},
        {{"", "velot_type", "VL2"}, "value_set"}, // no mode accepted
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> parameters = base;
        parameters.insert(parameters.end(), c.tail.begin(), c.tail.end());
        TRANSLATION_CALL call(s_kz + "get_cgb_master_hs_clk_properties", parameters);
        expect_failure([&] { call.run(context, *result); }, c.message);
    }
    const std::unique_ptr<TRANSLATION_CALL> call_held = cgb_call("global_hs");
    TRANSLATION_CALL& call = *call_held;
    // A default context has no manager, and that is reported before rows are looked for.
    expect_failure([&] { call.run(TRANSLATION_CONTEXT(), *result); }, "pe_manager");
    // The bad row is on die 3 while index 0 asks for die 10. The call still fails, so the rows are
    // checked while the whole table is built and not only for the bank requested.
    add_bank_row(m_manager, "3", "", -1, 2, 1.03, 1000.0);
    expect_failure([&] { call.run(context, *result); }, "cur_starting_channel_int >= 0");
    EXPECT_EQ(result->get_value_string(), "before");
}

// Exercises the bank table directly, without a rule. Overlapping rows must not count a bank twice,
// so the four rows, which touch five banks in total, leave three distinct ones when dies are keyed
// by text.
TEST(KazrinXcvrBankTable, CountsDistinctBanksPerDieInKeyOrder)
{
    RECORDING_PE_MANAGER manager;
    add_bank_row(manager, "9", "", 5, 2, 1.03, 1000.0);  // banks 0 and 1
    add_bank_row(manager, "10", "", 0, 6, 1.03, 1000.0); // bank 0
    add_bank_row(manager, "10", "", 4, 2, 1.03, 1000.0); // bank 0 again
    add_bank_row(manager, "9", "x", 6, 6, 1.03, 1000.0); // bank 1 again
    // The voltage and rate fields are deliberately left without names here, as the check on
    // max_datarate further down depends on it.
    XCVR_BANK_TABLE_KZ::ROWS rows;
    rows.config_type = s_rows;
    rows.category = "xcvr";
    rows.channel_count_field = "ch_count";
    rows.die_id_field = "die_id";
    rows.starting_channel_field = "start";
    rows.op_mode_field = "op_mode";
    // This rule object is used just to hold a parameter list in the form read_row_filters expects;
    // its function is not run.
    TRANSLATION_RULE parameters(get_translation_function(s_kz + "xcvr_utilization_kz"));
    add_parameters(parameters,
                   {p_string("x"), p_string("duplex"), p_string(""), p_string("velot_type"), p_string("VL2")});
    // Reading starts at index 1, so the leading "x" is ignored. The modes run up to the empty
    // text, then come the type field and its types, in the same layout as in cgb_call.
    XCVR_BANK_TABLE_KZ::read_row_filters(parameters.get_translation_parameters(), 1, rows);
    EXPECT_EQ(rows.op_modes, (std::set<std::string>{"duplex"}));
    EXPECT_EQ(rows.velot_type_field, "velot_type");
    EXPECT_EQ(rows.velot_types, (std::set<std::string>{"VL2"}));

    // By text the last row stays on die 9; by user string it is die "x".
    const XCVR_BANK_TABLE_KZ by_text = XCVR_BANK_TABLE_KZ::build(manager, rows);
    EXPECT_EQ(by_text.bank_count(), 3u);
    ASSERT_EQ(by_text.dies().size(), 2u);
    // Text order puts "10" ahead of "9", which numeric order would not.
    EXPECT_EQ(by_text.dies().begin()->first, "10");
    // With this set, the fourth row moves from die 9 to a die "x", where bank 1 counts anew: two
    // banks on 9, one on 10 and one on "x" make four. Rows with an empty user string keep their
    // text as the key.
    rows.die_by_user_string = true;
    const XCVR_BANK_TABLE_KZ by_user_string = XCVR_BANK_TABLE_KZ::build(manager, rows);
    EXPECT_EQ(by_user_string.bank_count(), 4u);
    EXPECT_EQ(by_user_string.dies().count("x"), 1u);
    // Voltage and rate stay 0 when their fields are not named.
    EXPECT_EQ(by_text.dies().begin()->second.begin()->second.max_datarate, 0.0);
    EXPECT_EQ(RESOURCE_COUNT_FUNCTIONS_KZ::constant_six(), 6u);
}

// Two devices: K1 with 40 transceiver channels, K0 with none.
const char* const s_channel_devices = R"(<ROOT><FAMILIES><FAMILY VALUE="Talvex 10" DATA_TYPE="string"><DEVICES>
<DEVICE VALUE="K1" DATA_TYPE="string"><HSSI_CHANNELS VALUE="40" DATA_TYPE="int"/></DEVICE>
<DEVICE VALUE="K0" DATA_TYPE="string"><HSSI_CHANNELS VALUE="0" DATA_TYPE="int"/></DEVICE>
</DEVICES></FAMILY></FAMILIES></ROOT>)";

class KazrinXcvrChannels : public ::testing::Test
{
protected:
    KazrinXcvrChannels()
    {
        add_bank_row(m_manager, "A", "", 0, 4, 1.03, 0.0);
        add_bank_row(m_manager, "A", "", 2, 4, 1.03, 0.0);  // 2 and 3 again
        add_bank_row(m_manager, "a", "", 0, 4, 1.03, 0.0);  // another die
        add_bank_row(m_manager, "B", "", 9, 0, 1.03, 0.0);  // no channels
        // Keyed by its user string this row would fall on die A, where channels 1 and 2 are
        // already counted, and the total would be 10 and not 12.
        add_bank_row(m_manager, "C", "A", 1, 2, 1.03, 0.0); // keyed by its text
        add_field(m_row, device_field(), FIELD_DATA_TYPE::STRING, "K1");
    }

    // Returns used over available channels. Without the path the rule has no way to reach the
    // device's channel count, which is what with_path = false is there to provoke.
    double utilization(const std::vector<std::string>& parameters, bool with_path = true)
    {
        TRANSLATION_CALL call(s_kz + "xcvr_utilization_kz", parameters);
        if (with_path)
            call.path(make_device_path("HSSI_CHANNELS"));
        TRANSLATION_CONTEXT context;
        context.configuration = &m_row;
        context.pe_manager = &m_manager;
        return call.run(context, FIELD_DATA_TYPE::DOUBLE)->get_value_double();
    }

    FIELD_TYPE_WORLD m_world{s_channel_devices};
    RECORDING_PE_MANAGER m_manager;
    ZAN_CONFIGURATION m_row;
    const std::vector<std::string> m_parameters = {s_rows, "xcvr", "ch_count", "die_id", "start"};
};

// Calls the counting function directly and then through the rule. The rule starts its count from
// zero: 12 used channels against 40 on device K1.
TEST_F(KazrinXcvrChannels, DistinctChannelsPerDieAgainstTheDevice)
{
    TRANSLATION_RULE paths(get_translation_function(s_kz + "xcvr_utilization_kz"));
    paths.add_mdev_data_path(make_device_path("HSSI_CHANNELS"));
    // The starting values tell the two outputs apart: the count is added to the 3 already there,
    // whereas 99 is overwritten by the device's 40.
    unsigned used = 3;
    unsigned available = 99;
    TRANSLATION_FUNCTIONS_KZ::count_xcvr_channels_used_and_available(paths.get_mdev_data_paths(), s_rows, "xcvr",
                                                                     "ch_count", "die_id", "start", &m_row, &m_manager,
                                                                     used, available);
    // A: 0-5 (6), a: 0-3 (4), B: none, C: 1-2 (2); added to the 3 given.
    EXPECT_EQ(used, 15u);
    EXPECT_EQ(available, 40u);
    EXPECT_DOUBLE_EQ(utilization(m_parameters), 12.0 / 40.0);
}

// The parameter count, the device path, the device's channels and the manager are each made wrong
// in turn.
TEST_F(KazrinXcvrChannels, Failures)
{
    expect_failure(
        [&] {
            utilization({s_rows, "xcvr", "ch_count", "die_id"});
        },
        "Function expects 5 translation parameters.");
    expect_failure([&] { utilization(m_parameters, false); }, "Function expects 1 device data path parameters.");
    // Device K0 has 0 channels. The rule fails here and does not divide by zero. The row keeps
    // this device for the rest of the test.
    m_row.get_field_value(device_field())->set_value_string("K0");
    expect_failure([&] { utilization(m_parameters); }, "available_channels > 0");
    TRANSLATION_CALL call(s_kz + "xcvr_utilization_kz", m_parameters);
    call.path(make_device_path("HSSI_CHANNELS"));
    TRANSLATION_CONTEXT context;
    context.configuration = &m_row;
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::DOUBLE, "7");
    // The row still names K0, yet the missing manager is what gets reported, so it is checked
    // before the channel count.
    expect_failure([&] { call.run(context, *result); }, "pe_manager != nullptr");
    EXPECT_EQ(result->get_value_double(), 7.0);
}

std::unique_ptr<TRANSLATION_CALL> duplex_call(const std::vector<PARAMETER_TEXT>& rule_parameters)
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "xcvr_determine_tx_rx_duplex");
    // Five parameters precede the named rule: category, field, the two values that select
    // computing, and the fixed value copied otherwise. The sixth is the rule's name, and what
    // follows is handed to that rule as its own parameters.
    call->add({p_string("xcvr"), p_string("direction"), p_string("tx"), p_string("duplex"), p_string("OFF")});
    call->add(rule_parameters);
    return call;
}

// The outer rule compares the direction with two values. On a match it runs the named rule in the
// same context; otherwise it copies the fixed value and leaves the named rule alone.
TEST(KazrinXcvrDuplex, ComputesForEitherValueElseCopiesTheFixedValue)
{
    const std::unique_ptr<TRANSLATION_CALL> held =
        duplex_call({p_string(s_kz + "kz_xcvr_pm_vl2_cdr_attributes"), p_string("xcvr"), p_string("datarate"),
                     p_string(""), p_bool("true"), p_string("x"), p_string("X"), p_string("CDR_DIV")});
    // The inner CDR call has no mode field and its flag set, so 5000, being above 4900, gives
    // divider 1.
    TRANSLATION_CALL& call = *held;
    for (const std::string direction : {"tx", "duplex"})
    {
        ROW row;
        row.text("direction", direction).number("datarate", 5000.0);
        // The attribute name reaches the named rule, which requires it.
        EXPECT_EQ(text_on(call, row, &s_attribute), "CDR_DIV1") << direction;
        expect_refused(call, row, "attribute_name != nullptr");
    }
    // This row has no rate field and no attribute name is passed. Either would make the CDR rule
    // fail, so the "OFF" shows that it was not run.
    ROW receiver;
    receiver.text("direction", "rx");
    EXPECT_EQ(text_on(call, receiver), "OFF");

    // Exactly six parameters: the named rule gets none.
    const std::unique_ptr<TRANSLATION_CALL> bare_held = duplex_call({p_string(s_kz + "xcvr_datarate_div_datawidth")});
    // The inner rule's own count message comes through unchanged.
    TRANSLATION_CALL& bare = *bare_held;
    ROW duplex;
    duplex.text("direction", "duplex");
    expect_refused(bare, duplex, "ERROR: Function expects 3 parameters.");
    // Five parameters leave out the rule name, which is one short of the minimum. The direction
    // here would select computing, so there is no fixed value to fall back on.
    const std::unique_ptr<TRANSLATION_CALL> short_call_held = duplex_call({});
    TRANSLATION_CALL& short_call = *short_call_held;
    expect_refused(short_call, duplex, "ERROR: Function expects at least 6 parameters");
}

// A selecting value has to match the field in kind as well as in content. Doubles are compared
// with a tolerance.
TEST(KazrinXcvrDuplex, ValuesOfAnotherKindNeverSelect)
{
    TRANSLATION_CALL call(s_kz + "xcvr_determine_tx_rx_duplex");
    // The two selecting values are the text "1" and the double 2, and the fixed value is the
    // integer -1, so the result tells which way the rule went.
    call.add({p_string("xcvr"), p_string("direction"), p_string("1"), p_double("2"), p_int("-1"),
              p_string(s_kz + "xcvr_datarate_div_datawidth"), p_string("xcvr"), p_string("datarate"),
              p_string("width")});
    ROW integer;
    // The integer 1 reads like the text "1" but is of another kind, so it does not select, and -1
    // is copied.
    integer.count("direction", 1).number("datarate", 64.0).width("width", 32);
    EXPECT_EQ(run_on(call, integer, FIELD_DATA_TYPE::INT)->get_value_int(), -1);
    ROW close;
    // A value off from 2 by a relative 1e-14 still counts as equal and selects computing: 64 x 1e6
    // x 2 / 32 = 4e6. An exact comparison would have given -1.
    close.number("direction", 2.0 * (1 + 1e-14)).number("datarate", 64.0).width("width", 32);
    EXPECT_DOUBLE_EQ(run_on(call, close, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 4e6);
}

} // namespace
