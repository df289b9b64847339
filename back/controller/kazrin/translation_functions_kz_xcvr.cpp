/*
 * Derives transceiver power-mode texts, clock toggle rates and channel utilization from
 * configuration rows. A typical rule asserts its parameter count, reads the row fields that the
 * parameters name, sorts the values into a class (supply voltage, rate range, mode) and stores the
 * text or number for that class. Small helpers hold the classes that several rules share and throw
 * for a value outside them. The master clock bank rule works instead on a bank table built from
 * many rows and kept by the PE manager, and the channel count reads whole columns. Parameters are
 * numbered from 1 in the helpers, but direct indexing starts at 0.
 */
#include "kazrin/resource_count_functions_kz.h"
#include "kazrin/translation_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"
#include "kazrin/xcvr_bank_table_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "jaxmoor/translation_functions_jx.h"
#include "jaxmoor/xcvr_constants_jx.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace TRANSLATION_FUNCTIONS_KZ;

namespace
{
// Shared by by_voltage and the serializer rule, so that both report a wrong voltage in the same
// words.
const std::string s_unsupported_voltage = "Unsupported VCCR_GXB, VCCT_GXB voltage";
const std::string s_unsupported_compensation = "Unsupported High-Speed Compensation value.";
// Row values are compared with these two texts exactly, upper case included.
const std::string s_enable = "ENABLE";
const std::string s_disable = "DISABLE";

// The two supply classes of the transceiver voltages, in millivolts.
constexpr int s_low_voltage_mv = 1030;
constexpr int s_high_voltage_mv = 1120;

// Transceiver channels of a full die.
constexpr unsigned s_channels_per_die = 24;
// Banks at or above this data rate (Mbps) switch their clock nets off.
constexpr double s_clock_net_rate_limit = 17400.0;

// The noreturn attribute lets the helpers below end in a call of fail without a return value. File
// and line in the exception are those of this function and not of the caller, so the message alone
// must tell what went wrong.
[[noreturn]] void fail(const std::string& message)
{
    throw ZAN_EXCEPTION(message, __FILE__, __LINE__);
}

// The text of the parameter of that number, counted from 1.
const std::string& text(const RULE_PARAMETER_LIST& parameters, std::size_t number)
{
    // The number must be at least 1 and within the count the rule has asserted; it is not checked
    // here. The reference points into the parameter and stays usable while the list does.
    return parameters[number - 1]->get_value_string();
}

// The row field named by the parameters of the two numbers (category, name).
const FIELD_VALUE& row_field(const ZAN_CONFIGURATION* configuration,
                             const RULE_PARAMETER_LIST& parameters,
                             std::size_t category,
                             std::size_t name)
{
    // Counts from 1 like text, so parameters 1 and 2 of a rule are written here as 1, 2. The
    // direct uses of parameters[...] in the rules are one lower for the same parameter.
    return get_rule_field_value(configuration, *parameters[category - 1], *parameters[name - 1]);
}

// Turns a supply voltage in volts into whole millivolts, so that the classes can be tested with
// integer equality and not with a comparison of doubles. For example 1.03 V becomes 1030, the low
// class.
int voltage_class(const FIELD_VALUE& volts)
{
    return HELPERS::millivolts_from_volts(volts.get_value_double());
}

// The text of the high voltage class, the low one, or a failure.
const std::string& by_voltage(int millivolts, const std::string& at_high, const std::string& at_low)
{
    // The match is exact: 1030 and 1120 are accepted and a value between them, such as 1050, fails
    // and is not moved to the nearer class. The text for the high class comes first in the
    // argument list, and swapped arguments would compile without a warning.
    if (millivolts == s_low_voltage_mv)
        return at_low;
    if (millivolts == s_high_voltage_mv)
        return at_high;
    fail(s_unsupported_voltage);
}

// The text for the compensation setting "ENABLE" or "DISABLE", or a failure.
const std::string& by_compensation(const std::string& compensation,
                                   const std::string& enabled,
                                   const std::string& disabled)
{
    // Any text but the two known ones fails, an empty one too, so a new compensation setting has
    // to be added here before rows may use it.
    if (compensation == s_enable)
        return enabled;
    if (compensation == s_disable)
        return disabled;
    fail(s_unsupported_compensation);
}

// The CDR suffix of the half data rate.
std::string cdr_rate_suffix(double rate)
{
    // NaN compares false with every bound below and would otherwise come out as the suffix "16".
    if (std::isnan(rate))
        fail("Unsupported CDR data rate");
    // The bounds are on half the data rate, so in terms of the rate itself they lie at 14000,
    // 4900, 2450 and 1225 Mbps. They are tested from the highest down, and a value on a bound
    // belongs to the faster range. For example 10312.5 Mbps has a half rate of 5156.25 and gives
    // "2"; exactly 2450 Mbps has 1225 and gives "4".
    const double half = rate / 2.0;
    if (half >= 7000.0)
        return "1";
    if (half >= 2450.0)
        return "2";
    if (half >= 1225.0)
        return "4";
    if (half >= 612.5)
        return "8";
    // Takes all lower rates, 0 and negative ones included.
    return "16";
}

// Whether the ratio reaches the bound within the relative tolerance of the
// double comparison of field values, scaled to the larger of the two.
bool reaches(double ratio, double bound)
{
    // A quotient of two doubles can fall just short of a whole number, so a plain comparison could
    // pick the next lower division. The exponent of the larger value scales the tolerance. For a
    // bound of 8 frexp gives 4, as 8 is 0.5 times 2 to the 4th, and the tolerance is 1.6e-12: a
    // ratio of 8 less 1e-13 reaches the bound, while 7.99999 does not.
    int exponent = 0;
    // The bound takes part in the maximum, so the tolerance does not shrink to nothing for a ratio
    // near 0. The absolute value gives a negative ratio its proper scale.
    std::frexp(std::max(std::fabs(ratio), bound), &exponent);
    return ratio - bound >= -std::ldexp(1e-13, exponent);
}

// The index of the L-counter division 1, 2, 4 or 8 for the ratio.
std::size_t fpll_divider_index(double ratio)
{
    // These come from a division by an output frequency of 0: a positive VCO frequency gives
    // infinity and 0 over 0 gives NaN. They are settled before reaches, because frexp leaves the
    // exponent unspecified for both.
    if (std::isnan(ratio) || ratio == std::numeric_limits<double>::infinity())
        return 3;
    // Tested from the largest division down, so the first bound that is reached is the right one.
    // A ratio of 5 passes 8, reaches 4 and gives index 2.
    if (reaches(ratio, 8.0))
        return 3;
    if (reaches(ratio, 4.0))
        return 2;
    if (reaches(ratio, 2.0))
        return 1;
    // Ratios below 2 all end here, those below 1 too, so the index is never out of the range 0 to
    // 3.
    return 0;
}

// The toggle rate of a parallel clock: the data rate in bit/s, doubled, over
// the width; 0 for no width.
double parallel_clock_toggle_rate(double datarate_mbps, unsigned width)
{
    // An integer width of 0 would become 0.0 in the division below and give infinity or NaN, which
    // is no use as a clock rate.
    if (width == 0)
        return 0.0;
    // The factor of 2 counts both edges of a clock period. For example 10000 Mbps over a width of
    // 40 is a clock of 250 MHz and gives a toggle rate of 500000000.
    return HELPERS::multiply_by_million(datarate_mbps) * 2.0 / width;
}

// The AC power-mode texts of one clock attribute of a CGB master bank: the
// text at or above the rate limit (empty where the rate is not tested), at
// the low and at the high voltage class.
struct CLOCK_NET_MODES
{
    // The table below fills these members by position, so their order is part of its meaning. It
    // runs off, low, high, whereas by_voltage takes the high text before the low one.
    const char* off;
    const char* low;
    const char* high;
};

// The map is built at the first call and lives to the end of the program, so the pointers and
// references that callers take from it stay valid. It is never changed after that.
const std::map<std::string, CLOCK_NET_MODES>& clock_net_modes()
{
    // The keys are the attribute names for which clock_net_mode has an answer. The first entry has
    // an empty off text, which exempts that attribute from the rate limit.
    static const std::map<std::string, CLOCK_NET_MODES> s_modes = {
        {"powermode_ac_cgb_master", {"", "CGB_MASTER_AC_LS_1P0", "CGB_MASTER_AC_LS_1P1"}},
        {"powermode_ac_clknet_hs_x1_lc_t", {"AC_OFF_X1_LCT", "CLK_NET_X1_LCT_AC_1P0", "CLK_NET_X1_LCT_AC_1P1"}},
        {"powermode_ac_clknet_hs_x1_lc_b", {"AC_OFF_X1_LCB", "CLK_NET_X1_LCB_AC_1P0", "CLK_NET_X1_LCB_AC_1P1"}},
        {"powermode_ac_clknet_hs_x1_cdr_t", {"AC_OFF_X1_CDRT", "CLK_NET_X1_CDRT_AC_1P0", "CLK_NET_X1_CDRT_AC_1P1"}},
        {"powermode_ac_clknet_hs_x1_cdr_b", {"AC_OFF_X1_CDRB", "CLK_NET_X1_CDRB_AC_1P0", "CLK_NET_X1_CDRB_AC_1P1"}},
        {"powermode_ac_clknet_hs_t_x6", {"AC_OFF_X6_CGBT", "CLK_NET_X6_CGBT_AC_1P0", "CLK_NET_X6_CGBT_AC_1P1"}},
        {"powermode_ac_clknet_hs_b_x6", {"AC_OFF_X6_CGBB", "CLK_NET_X6_CGBB_AC_1P0", "CLK_NET_X6_CGBB_AC_1P1"}},
    };
    return s_modes;
}

// Gives the power-mode text of one attribute for a bank. An attribute outside the table is an
// error and not a default, so a new clock net needs an entry in the table.
std::string clock_net_mode(const std::string& attribute, const XCVR_BANK_TABLE_KZ::BANK& bank, int millivolts)
{
    const auto found = clock_net_modes().find(attribute);
    if (found == clock_net_modes().end())
        fail("Unknown attribute");
    const CLOCK_NET_MODES& modes = found->second;
    // A bank at exactly 17400 Mbps is already off. This test comes before the voltage, so a bank
    // that is switched off gets its text even if its voltage is in neither class.
    if (*modes.off != '\0' && bank.max_datarate >= s_clock_net_rate_limit)
        return modes.off;
    // The high text goes first here, against the member order of the struct.
    return by_voltage(millivolts, modes.high, modes.low);
}
} // namespace

// Builds a CDR attribute text from a prefix and a rate suffix. Parameter 1 is the category, 2 the
// rate field and 3 the mode field, 4 chooses the simple two-way suffix, 5 is a mode that gets the
// fixed text of 6, and 7 is the prefix. From 8 on come pairs of a mode and the suffix it forces.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pm_vl2_cdr_attributes(RULE_PARAMETER_LIST& translation_parameters,
                                                             MDEV_DATA_PATH_LIST&,
                                                             NAMED_RULE_PARAMETERS&,
                                                             ZAN_CONFIGURATION* configuration,
                                                             PE_MANAGER_INTERFACE*,
                                                             const std::string*,
                                                             const unsigned*,
                                                             const REQUIRED_CONFIGURATIONS*,
                                                             const PE_TYPE_ID*,
                                                             const std::string*,
                                                             int,
                                                             const std::string* attribute_name,
                                                             const std::string*,
                                                             const unsigned*,
                                                             const std::string*,
                                                             FIELD_VALUE& result)
{
    ZAN_ASSERT_MSG(translation_parameters.size() >= 7, count_message(COUNT_FORM::D, 7));
    // The attribute name must be given, though the text does not depend on it.
    ZAN_ASSERT(attribute_name != nullptr);
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    const double rate = row_field(configuration, parameters, 1, 2).get_value_double();
    // Parameter 3 may be empty, which means that the rule has no mode field; the mode is then
    // empty and no lookup is made. The result is held by value because one of the two branches has
    // no stored string to refer to.
    const std::string mode =
        text(parameters, 3).empty() ? std::string() : row_field(configuration, parameters, 1, 3).get_value_string();
    // Comes first, so this mode overrides the rate and the pairs. A rule without a mode field
    // matches here when parameter 5 is empty as well.
    if (mode == text(parameters, 5))
    {
        result.set_value_string(text(parameters, 6));
        return;
    }
    std::string suffix;
    // With parameter 4 set the rate alone decides: up to and including 4900 Mbps the suffix is
    // "2", above it "1". The pairs are neither checked nor read in this case.
    if (parameters[3]->get_value_bool())
        suffix = rate <= 4900.0 ? "2" : "1";
    else
    {
        // Pairs of a mode text and its suffix after the prefix.
        ZAN_ASSERT_MSG(parameters.size() > 7 && (parameters.size() - 7) % 2 == 0, "(params_iter != params_end)");
        // Index 7 is parameter 8, the first mode text. The assertion above asks for at least one
        // whole pair, so sizes of 9, 11 and so on pass and index + 1 stays inside the list.
        for (std::size_t index = 7; index < parameters.size() && suffix.empty(); index += 2)
        {
            // The first pair with the mode wins, since the loop ends once a suffix is set.
            // value_to_string is used so that the suffix may be given as a number as well as a
            // text. A matching pair whose suffix is empty does not end the search.
            if (parameters[index]->get_value_string() == mode)
                suffix = parameters[index + 1]->value_to_string();
        }
        // No pair named the mode, so the data rate decides. This is also where a NaN rate is
        // turned down.
        if (suffix.empty())
            suffix = cdr_rate_suffix(rate);
    }
    // For example a prefix "P_" with a rate of 10312.5 Mbps and no matching pair gives "P_2".
    result.set_value_string(text(parameters, 7) + suffix);
}

// Chooses the clock generation block's text in three steps: a special mode, then a rate limit,
// then the supply voltage. Parameters 1 and 2 name the rate, 4 and 5 the voltage and 1 and 9 the
// mode. Parameter 3 is the rate limit, and 6, 7, 8 and 11 are texts to store.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pm_vl2_cgb_powermode_ac_cgb(RULE_PARAMETER_LIST& translation_parameters,
                                                                   MDEV_DATA_PATH_LIST&,
                                                                   NAMED_RULE_PARAMETERS&,
                                                                   ZAN_CONFIGURATION* configuration,
                                                                   PE_MANAGER_INTERFACE*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const REQUIRED_CONFIGURATIONS*,
                                                                   const PE_TYPE_ID*,
                                                                   const std::string*,
                                                                   int,
                                                                   const std::string*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const std::string*,
                                                                   FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 11, count_message(COUNT_FORM::A, 11));
    const double rate = row_field(configuration, parameters, 1, 2).get_value_double();
    // The conversion does not judge the voltage. A value outside the two classes fails only if the
    // last branch below is reached.
    const int millivolts = voltage_class(row_field(configuration, parameters, 4, 5));
    const std::string& mode = row_field(configuration, parameters, 1, 9).get_value_string();
    // The mode of parameter 10 wins over the rate, and a rate at or above the limit wins over the
    // voltage, so the order of the branches is part of the rule.
    if (mode == text(parameters, 10))
        result.set_value_string(text(parameters, 11));
    else if (rate >= parameters[2]->get_value_double())
        result.set_value_string(text(parameters, 6));
    else
        result.set_value_string(by_voltage(millivolts, text(parameters, 7), text(parameters, 8)));
}

// Chooses the text for the fPLL's L counter from its division and the supply voltage. Parameters 1
// to 6 name the voltage, output frequency and VCO frequency fields in pairs of category and name.
// Then follow two groups of four texts for the divisions 1, 2, 4 and 8: 7 to 10 for the low class
// and 11 to 14 for the high class.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pm_vl2_cmu_fpll_core_powermode_ac_fpll_lcnt(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE*,
    const std::string*,
    const unsigned*,
    const REQUIRED_CONFIGURATIONS*,
    const PE_TYPE_ID*,
    const std::string*,
    int,
    const std::string*,
    const std::string*,
    const unsigned*,
    const std::string*,
    FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 14, count_message(COUNT_FORM::A, 14));
    const int millivolts = voltage_class(row_field(configuration, parameters, 1, 2));
    const double output_frequency = row_field(configuration, parameters, 3, 4).get_value_double();
    const double vco_frequency = row_field(configuration, parameters, 5, 6).get_value_double();
    // Half the ratio of VCO to output frequency is the division. A VCO at 10000 with an output at
    // 1250 gives 8, halved 4, and so index 2. Both frequencies must be in the same unit, as that
    // unit cancels out.
    const std::size_t divider = fpll_divider_index(vco_frequency / output_frequency * 0.5);
    // The index is at most 3, so the numbers end at 14 and 10, inside the asserted count. Index 2
    // picks text 13 at the high class and text 9 at the low one.
    result.set_value_string(by_voltage(millivolts, text(parameters, 11 + divider), text(parameters, 7 + divider)));
}

// Chooses one of eight texts, parameters 12 to 19, by the bypass field, the DFE mode, the fixed
// tap setting and the data rate. Parameters 3 and 4 are the two rate limits and 11 is the bypass
// value. The fields are all read first, so each must be present even when the bypass alone
// decides.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pm_vl2_dfe_powermode_ac_dfe(RULE_PARAMETER_LIST& translation_parameters,
                                                                   MDEV_DATA_PATH_LIST&,
                                                                   NAMED_RULE_PARAMETERS&,
                                                                   ZAN_CONFIGURATION* configuration,
                                                                   PE_MANAGER_INTERFACE*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const REQUIRED_CONFIGURATIONS*,
                                                                   const PE_TYPE_ID*,
                                                                   const std::string*,
                                                                   int,
                                                                   const std::string*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const std::string*,
                                                                   FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 19, count_message(COUNT_FORM::A, 19));
    const double rate = row_field(configuration, parameters, 1, 2).get_value_double();
    const std::string& dfe_mode = row_field(configuration, parameters, 5, 6).get_value_string();
    const std::string& fixed_tap = row_field(configuration, parameters, 7, 8).get_value_string();
    const std::string& bypass = row_field(configuration, parameters, 9, 10).get_value_string();
    // Holds a parameter number counted from 1, as text expects. The start value of 0 is not a
    // valid number, and it never gets to text, because each branch below sets another one or
    // throws.
    std::size_t chosen = 0;
    // Bypass is tested first and hides the DFE mode, so even a mode unknown to the branches below
    // is accepted here.
    if (bypass == text(parameters, 11))
        chosen = 12;
    else if (dfe_mode == "disabled")
        chosen = fixed_tap == "RADP_DFE_FXTAP_DISABLE" ? 13 : 19;
    else if (dfe_mode == "fxtap1")
        chosen = 14;
    else if (dfe_mode == "cdrmode")
        chosen = 18;
    else if (dfe_mode == "floattap15")
    {
        // Both limits are inclusive and need parameter 3 below parameter 4 for the middle range to
        // exist. With limits of 10000 and 15000, a rate of 10000 gives text 15, 12500 gives 16 and
        // 15001 gives 17.
        if (rate <= parameters[2]->get_value_double())
            chosen = 15;
        else if (rate <= parameters[3]->get_value_double())
            chosen = 16;
        else
            chosen = 17;
    }
    else
        fail("Unsupported DFE + voltage + data rate setting");
    // Within the asserted count of 19, since the numbers set above run from 12 to 19.
    result.set_value_string(text(parameters, chosen));
}

// Derives the LC PLL's text from the output frequency alone. The choice of tank and divider is
// left to get_atx_pll_lc_tank_and_divider; this rule just rebuilds the two names that it returns
// into one.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pm_vl2_pll_lc_16g_powermode_ac_lc(RULE_PARAMETER_LIST& translation_parameters,
                                                                         MDEV_DATA_PATH_LIST&,
                                                                         NAMED_RULE_PARAMETERS&,
                                                                         ZAN_CONFIGURATION* configuration,
                                                                         PE_MANAGER_INTERFACE*,
                                                                         const std::string*,
                                                                         const unsigned*,
                                                                         const REQUIRED_CONFIGURATIONS*,
                                                                         const PE_TYPE_ID*,
                                                                         const std::string*,
                                                                         int,
                                                                         const std::string*,
                                                                         const std::string*,
                                                                         const unsigned*,
                                                                         const std::string*,
                                                                         FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 2, count_message(COUNT_FORM::B, 2));
    const double output_frequency = row_field(configuration, parameters, 1, 2).get_value_double();
    std::string divider;
    std::string tank;
    // Fills both strings, the divider before the tank. Swapping them would compile but be caught
    // by the prefix assertions below.
    get_atx_pll_lc_tank_and_divider(output_frequency, divider, tank);
    // "LCTANK<n>" and "LCNT_DIV<m>" give "LC<n>_AC_DIV<m>".
    const std::string tank_prefix = "LCTANK";
    // Stops before "DIV", which is kept as part of the result. For example "LCTANK2" and
    // "LCNT_DIV4" give "LC2_AC_DIV4".
    const std::string divider_prefix = "LCNT_";
    // The prefixes are checked because the substr calls below cut by length alone: a name of
    // another form would give a wrong text, or throw if it were shorter than the prefix.
    ZAN_ASSERT(tank.compare(0, tank_prefix.size(), tank_prefix) == 0);
    ZAN_ASSERT(divider.compare(0, divider_prefix.size(), divider_prefix) == 0);
    result.set_value_string("LC" + tank.substr(tank_prefix.size()) + "_AC_" + divider.substr(divider_prefix.size()));
}

// Chooses one of four CTLE texts by protocol and data rate. The texts are fixed in the code,
// unlike in the other power-mode rules, so the four parameters hold nothing but the category and
// name of the two fields.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pm_vl2_rx_powermode_ac_ctle(RULE_PARAMETER_LIST& translation_parameters,
                                                                   MDEV_DATA_PATH_LIST&,
                                                                   NAMED_RULE_PARAMETERS&,
                                                                   ZAN_CONFIGURATION* configuration,
                                                                   PE_MANAGER_INTERFACE*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const REQUIRED_CONFIGURATIONS*,
                                                                   const PE_TYPE_ID*,
                                                                   const std::string*,
                                                                   int,
                                                                   const std::string*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const std::string*,
                                                                   FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 4, count_message(COUNT_FORM::A, 4));
    const double rate = row_field(configuration, parameters, 1, 2).get_value_double();
    const std::string& protocol = row_field(configuration, parameters, 3, 4).get_value_string();
    // The start value is the result for rates above 19200 Mbps, for which no branch below applies.
    std::string mode = "CTLE_PWR_AC4";
    // The two PCIe Gen3 protocols get the second mode at any rate, so they must be tested before
    // the rate ranges. The ranges include their upper bound: 6500 Mbps still gives the first mode
    // and 10312.5 Mbps the second.
    if (protocol == XCVR_CONSTANTS_JX::s_xcvr_protocol_pcie3_hip ||
        protocol == XCVR_CONSTANTS_JX::s_xcvr_protocol_pcie3_no_hip)
        mode = "CTLE_PWR_AC2";
    else if (rate <= 6500.0)
        mode = "CTLE_PWR_AC1";
    else if (rate <= 12500.0)
        mode = "CTLE_PWR_AC2";
    else if (rate <= 19200.0)
        mode = "CTLE_PWR_AC3";
    result.set_value_string(mode);
}

// Chooses the serializer's text by bypass, supply voltage and compensation. Parameters 1 to 6 name
// the three fields in pairs, 7 is the bypass value and 8 its text. The last four are the texts for
// compensation enabled (9 high, 10 low) and disabled (11 high, 12 low).
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pm_vl2_ser_powermode_ac_ser(RULE_PARAMETER_LIST& translation_parameters,
                                                                   MDEV_DATA_PATH_LIST&,
                                                                   NAMED_RULE_PARAMETERS&,
                                                                   ZAN_CONFIGURATION* configuration,
                                                                   PE_MANAGER_INTERFACE*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const REQUIRED_CONFIGURATIONS*,
                                                                   const PE_TYPE_ID*,
                                                                   const std::string*,
                                                                   int,
                                                                   const std::string*,
                                                                   const std::string*,
                                                                   const unsigned*,
                                                                   const std::string*,
                                                                   FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 12, count_message(COUNT_FORM::A, 12));
    const int millivolts = voltage_class(row_field(configuration, parameters, 1, 2));
    const std::string& compensation = row_field(configuration, parameters, 3, 4).get_value_string();
    const std::string& bypass = row_field(configuration, parameters, 5, 6).get_value_string();
    // Returns before voltage and compensation are judged, so a bypassed serializer may have values
    // there that would fail below. The fields themselves have been read and must exist.
    if (bypass == text(parameters, 7))
    {
        result.set_value_string(text(parameters, 8));
        return;
    }
    // Needed because high below is a plain yes or no, and any other voltage would pass for the low
    // class. It also makes a wrong voltage the reported fault when the compensation is wrong too.
    if (millivolts != s_low_voltage_mv && millivolts != s_high_voltage_mv)
        fail(s_unsupported_voltage);
    const bool high = millivolts == s_high_voltage_mv;
    // For example 1120 mV with "DISABLE" takes text 11, and 1030 mV with "ENABLE" takes text 10.
    result.set_value_string(
        by_compensation(compensation, text(parameters, high ? 9 : 10), text(parameters, high ? 11 : 12)));
}

// The plain voltage rule: parameters 1 and 2 name the voltage field, 3 is the text for 1120 mV and
// 4 the one for 1030 mV. Other voltages fail in by_voltage.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_vccert_powermode_ac(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST&,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const REQUIRED_CONFIGURATIONS*,
                                                           const PE_TYPE_ID*,
                                                           const std::string*,
                                                           int,
                                                           const std::string*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const std::string*,
                                                           FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 4, count_message(COUNT_FORM::A, 4));
    const int millivolts = voltage_class(row_field(configuration, parameters, 1, 2));
    result.set_value_string(by_voltage(millivolts, text(parameters, 3), text(parameters, 4)));
}

// Chooses the post-tap text. Parameter 1 is the category of both fields, 2 names the enabling
// field and 3 the compensation field; 4 and 5 are the texts for compensation on and off, and 6 is
// the text when the setting is not enabled.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_determine_post_tap_setting(RULE_PARAMETER_LIST& translation_parameters,
                                                                  MDEV_DATA_PATH_LIST&,
                                                                  NAMED_RULE_PARAMETERS&,
                                                                  ZAN_CONFIGURATION* configuration,
                                                                  PE_MANAGER_INTERFACE*,
                                                                  const std::string*,
                                                                  const unsigned*,
                                                                  const REQUIRED_CONFIGURATIONS*,
                                                                  const PE_TYPE_ID*,
                                                                  const std::string*,
                                                                  int,
                                                                  const std::string*,
                                                                  const std::string*,
                                                                  const unsigned*,
                                                                  const std::string*,
                                                                  FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 6, count_message(COUNT_FORM::A, 6));
    const bool enabled = row_field(configuration, parameters, 1, 2).get_value_bool();
    // The field is read in either case, but its value is tested only when the setting is enabled.
    // A disabled row may therefore hold a compensation text that is neither "ENABLE" nor
    // "DISABLE".
    const std::string& compensation = row_field(configuration, parameters, 1, 3).get_value_string();
    result.set_value_string(enabled ? by_compensation(compensation, text(parameters, 4), text(parameters, 5))
                                    : text(parameters, 6));
}

// Gives the PCS clock's toggle rate from the data rate (parameters 1 and 2) and the width
// (parameters 5 and 6). Each field comes with its own category, so the fields may lie in different
// ones.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_pcs_clock_toggle_rate_from_datarate_mbps(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE*,
    const std::string*,
    const unsigned*,
    const REQUIRED_CONFIGURATIONS*,
    const PE_TYPE_ID*,
    const std::string*,
    int,
    const std::string*,
    const std::string*,
    const unsigned*,
    const std::string*,
    FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 6, count_message(COUNT_FORM::A, 6));
    const double rate = row_field(configuration, parameters, 1, 2).get_value_double();
    // The protocol text must be there, though the clock does not depend on it.
    row_field(configuration, parameters, 3, 4).get_value_string();
    const unsigned width = row_field(configuration, parameters, 5, 6).get_value_unsigned_int();
    // The helper gives 0 for a width of 0, so an unused channel adds no toggling and does not
    // fail.
    store_number(result, parallel_clock_toggle_rate(rate, width));
}

// Works as the PCS rule does, without a protocol field, and doubles the outcome. The rates are
// therefore tied: for the same data rate and width this one is twice the PCS rate.
void TRANSLATION_FUNCTIONS_KZ::kz_xcvr_aibio_clock_toggle_rate_from_datarate_mbps(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE*,
    const std::string*,
    const unsigned*,
    const REQUIRED_CONFIGURATIONS*,
    const PE_TYPE_ID*,
    const std::string*,
    int,
    const std::string*,
    const std::string*,
    const unsigned*,
    const std::string*,
    FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 4, count_message(COUNT_FORM::A, 4));
    const double rate = row_field(configuration, parameters, 1, 2).get_value_double();
    const unsigned width = row_field(configuration, parameters, 3, 4).get_value_unsigned_int();
    const double toggle_rate = parallel_clock_toggle_rate(rate, width);
    // In all this is four times the data rate over the width: 10000 Mbps over 40 gives 500000000
    // from the helper and 1000000000 here. The doubling is done on the unrounded double, before
    // the number is stored.
    store_number(result, toggle_rate + toggle_rate);
}

// In spite of the name the result is not the bare quotient but twice that, in Hz, from the same
// helper as the PCS rule. Both fields lie in the category of parameter 1, which is why three
// parameters are enough.
void TRANSLATION_FUNCTIONS_KZ::xcvr_datarate_div_datawidth(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST&,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const REQUIRED_CONFIGURATIONS*,
                                                           const PE_TYPE_ID*,
                                                           const std::string*,
                                                           int,
                                                           const std::string*,
                                                           const std::string*,
                                                           const unsigned*,
                                                           const std::string*,
                                                           FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 3, count_message(COUNT_FORM::A, 3));
    const double rate = row_field(configuration, parameters, 1, 2).get_value_double();
    const unsigned width = row_field(configuration, parameters, 1, 3).get_value_unsigned_int();
    store_number(result, parallel_clock_toggle_rate(rate, width));
}

// Answers one property of the CGB master bank that belongs to the element's number. Parameters 1
// to 7 and 9 describe the rows from which the bank table is made, 8 is the property asked for, and
// what follows the first nine is read as row filters. The row being translated is not used, so the
// answer depends on the table, the element number and the names passed in.
void TRANSLATION_FUNCTIONS_KZ::get_cgb_master_hs_clk_properties(RULE_PARAMETER_LIST& translation_parameters,
                                                                MDEV_DATA_PATH_LIST&,
                                                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                ZAN_CONFIGURATION*,
                                                                PE_MANAGER_INTERFACE* pe_manager,
                                                                const std::string*,
                                                                const unsigned*,
                                                                const REQUIRED_CONFIGURATIONS*,
                                                                const PE_TYPE_ID*,
                                                                const std::string*,
                                                                int pe_index,
                                                                const std::string* attribute_name,
                                                                const std::string* supply_name,
                                                                const unsigned*,
                                                                const std::string*,
                                                                FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() >= 12, count_message(COUNT_FORM::D, 12));
    // Checked before the dereference that fetches the table.
    ZAN_ASSERT_MSG(pe_manager != nullptr, "pe_manager");
    XCVR_BANK_TABLE_KZ::ROWS rows;
    rows.config_type = text(parameters, 1);
    rows.category = text(parameters, 2);
    rows.channel_count_field = text(parameters, 3);
    rows.die_id_field = text(parameters, 4);
    rows.starting_channel_field = text(parameters, 5);
    rows.voltage_field = text(parameters, 6);
    rows.datarate_field = text(parameters, 7);
    const std::string& property = text(parameters, 8);
    rows.op_mode_field = text(parameters, 9);
    rows.die_by_user_string = true;
    // Completes rows, so it has to come before the table is asked for with them. The 9 is the
    // number of parameters already used above.
    XCVR_BANK_TABLE_KZ::read_row_filters(parameters, 9, rows);
    // Declared in this scope, ahead of the reference, so that it lives as long as table and the
    // pointers into it that are taken below.
    XCVR_BANK_TABLE_KZ unkept;
    // The pointers die and bank below point into this table, so it must not change before the
    // property has been stored.
    const XCVR_BANK_TABLE_KZ& table = XCVR_BANK_TABLE_KZ::kept(*pe_manager, rows, unkept);

    // The bank of the element's number, counting dies in key order and banks
    // ascending within a die.
    const std::string* die = nullptr;
    unsigned bank_index = 0;
    const XCVR_BANK_TABLE_KZ::BANK* bank = nullptr;
    // Counts banks across all dies and not within one. If the first die has banks 0 and 2 and the
    // second has bank 1, element 0 is bank 0 of the first die, element 1 is its bank 2, and
    // element 2 is bank 1 of the second.
    int number = 0;
    for (const auto& die_banks : table.dies())
    {
        for (const auto& entry : die_banks.second)
        {
            // The count goes up for each bank, matching or not, so one bank at most can match. The
            // loops run on to the end without effect after that.
            if (number++ == pe_index)
            {
                // The three are set together, so a bank that is not null means that the die and
                // the index are valid too.
                die = &die_banks.first;
                bank_index = entry.first;
                bank = &entry.second;
            }
        }
    }
    // Fails for an element number that is negative or not below the number of banks in the table.
    // All uses of die and bank below rely on this.
    const bool value_set = bank != nullptr;
    ZAN_ASSERT(value_set);
    // Only the tile and the instance path name the bank itself; a row that
    // runs past the last channel of its die makes a bank beyond the die's
    // tiles, and the die, voltage, rate and modes of that bank still hold.
    const auto check_bank_index = [bank_index] {
        // The channels of a die divided by the channels of a bank. With six channels to a bank
        // that makes 4, so the indices 0 to 3 pass.
        const unsigned banks_per_die = s_channels_per_die / RESOURCE_COUNT_FUNCTIONS_KZ::constant_six();
        const bool bank_is_valid = bank_index < banks_per_die;
        ZAN_ASSERT(bank_is_valid);
    };
    // Converted for all properties but judged only in clock_net_mode; the voltage property returns
    // the number whatever its class.
    const int millivolts = HELPERS::millivolts_from_volts(bank->voltage);

    // The property texts are compared exactly. Two of them have a second condition: "voltage"
    // needs a VCCER rail and "attribute" needs an attribute name. If that condition does not hold,
    // the request runs through to the end and fails as an unknown property.
    if (property == "global_hs")
        result.set_value_string(*die);
    else if (property == "local_hs")
    {
        check_bank_index();
        // The tile is named by the index within the die and not by the element number, so banks
        // with the same index on different dies ask for the same tile.
        result.set_value_string(pe_manager->get_xcvy_tile_name(static_cast<int>(bank_index)));
    }
    else if (property == "relative_instance_path")
    {
        check_bank_index();
        // The prefix and suffix are looked up in this branch alone, so rules that ask for another
        // property need not supply them.
        const std::string prefix = named_parameter(named_translation_parameters, "local_hs_prefix").get_value_string();
        const std::string suffix = named_parameter(named_translation_parameters, "local_hs_suffix").get_value_string();
        // For example bank 2 with the prefix "a" and the suffix "b" gives "a2b".
        result.set_value_string(prefix + std::to_string(bank_index) + suffix);
    }
    else if (property == "voltage" && pe_manager->is_vccer_rail(supply_name))
        result.set_value_int(millivolts);
    else if (property == "tr_from_datarate")
        store_number(result, HELPERS::multiply_by_million(bank->max_datarate));
    else if (property == "attribute" && attribute_name != nullptr)
        result.set_value_string(clock_net_mode(*attribute_name, *bank, millivolts));
    else
        fail("Unknown property");
}

// Counts the distinct channels that the rows of one configuration type use, and reads how many the
// device has. It adds to used but overwrites available, so a caller must set used to 0 first
// unless it wants a running total.
void TRANSLATION_FUNCTIONS_KZ::count_xcvr_channels_used_and_available(const MDEV_DATA_PATH_LIST& paths,
                                                                      const std::string& config_type,
                                                                      const std::string& category,
                                                                      const std::string& channel_count_field,
                                                                      const std::string& die_id_field,
                                                                      const std::string& starting_channel_field,
                                                                      const ZAN_CONFIGURATION* configuration,
                                                                      PE_MANAGER_INTERFACE* pe_manager,
                                                                      unsigned& used,
                                                                      unsigned& available)
{
    ZAN_ASSERT(pe_manager != nullptr);
    // Just one data path is accepted, as the number of available channels must be a single value.
    ZAN_ASSERT_MSG(paths.size() == 1, count_message(COUNT_FORM::H, 1));
    const int available_channels = get_single_mdev_value(paths, configuration)->get_value_int();
    // Keeps the later conversion to unsigned correct, and lets callers divide by the number.
    ZAN_ASSERT(available_channels > 0);

    // The three vectors are parallel columns: the same index in each belongs to the same row. They
    // are fetched with the same category and configuration type for that reason.
    std::vector<FIELD_VALUE*> channel_counts;
    std::vector<FIELD_VALUE*> xcvr_die_id;
    std::vector<FIELD_VALUE*> starting_channel;
    pe_manager->get_field_values(FIELD_TYPE_ID(category, channel_count_field), config_type, channel_counts);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, die_id_field), config_type, xcvr_die_id);
    pe_manager->get_field_values(FIELD_TYPE_ID(category, starting_channel_field), config_type, starting_channel);
    const std::size_t num_rows = channel_counts.size();
    // Rows are matched by index below, so a column of another length would pair values of
    // different rows or be read past its end.
    ZAN_ASSERT(xcvr_die_id.size() == num_rows);
    ZAN_ASSERT(starting_channel.size() == num_rows);

    // The channel ranges [first, end) of each die; their union is counted,
    // so a channel that two rows share counts once.
    std::map<std::string, std::vector<std::pair<int64_t, int64_t>>> ranges;
    // Without any rows the loop does nothing and the count stays 0, which is a valid outcome.
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        const int count = channel_counts[row]->get_value_int();
        const int first = starting_channel[row]->get_value_int();
        // Rows are grouped by the text of their die, since channel numbers start anew on each die
        // and channel 3 of two dies is two channels. A row with no channels may leave an empty
        // list here, which adds nothing to the count.
        std::vector<std::pair<int64_t, int64_t>>& die = ranges[xcvr_die_id[row]->get_value_string()];
        if (count > 0)
            die.emplace_back(first, int64_t{first} + count);
    }
    // Counted in 64 bits, as the ranges are, and narrowed once at the end.
    uint64_t distinct = 0;
    for (auto& die : ranges)
    {
        std::vector<std::pair<int64_t, int64_t>>& die_ranges = die.second;
        // Pairs sort by their first channel, then by their end. The single pass below needs this
        // order, because it keeps no more than the end of what is covered so far.
        std::sort(die_ranges.begin(), die_ranges.end());
        // Lower than any first channel, so the first range of a die is counted in full. It is set
        // anew for each die, as ranges on different dies do not overlap.
        int64_t covered_to = std::numeric_limits<int64_t>::min();
        for (const auto& range : die_ranges)
        {
            // Skips the part that earlier ranges have covered. For [0, 6) and [4, 10) the second
            // range starts at 6 and adds 4, which makes 10 channels and not 12.
            const int64_t from = std::max(range.first, covered_to);
            // A range that lies wholly inside earlier ones has its end at or before from and adds
            // nothing; without the test the negative difference would wrap to a huge unsigned
            // number.
            if (range.second > from)
                distinct += static_cast<uint64_t>(range.second - from);
            // The maximum is needed for nested ranges: after [0, 10) a range [2, 4) must not pull
            // the end back to 4, or a later [5, 8) would be counted again.
            covered_to = std::max(covered_to, range.second);
        }
    }
    used += static_cast<unsigned>(distinct);
    available = static_cast<unsigned>(available_channels);
}

// Gives the share of the device's transceiver channels that are in use. The five parameters are
// the configuration type, the category and the names of the count, die and starting channel
// fields; the channel total comes from the data path.
void TRANSLATION_FUNCTIONS_KZ::xcvr_utilization_kz(RULE_PARAMETER_LIST& translation_parameters,
                                                   MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                   NAMED_RULE_PARAMETERS&,
                                                   ZAN_CONFIGURATION* configuration,
                                                   PE_MANAGER_INTERFACE* pe_manager,
                                                   const std::string*,
                                                   const unsigned*,
                                                   const REQUIRED_CONFIGURATIONS*,
                                                   const PE_TYPE_ID*,
                                                   const std::string*,
                                                   int,
                                                   const std::string*,
                                                   const std::string*,
                                                   const unsigned*,
                                                   const std::string*,
                                                   FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 5, count_message(COUNT_FORM::I, 5));
    // Must start at 0, because the count is added to it.
    unsigned used = 0;
    unsigned available = 0;
    count_xcvr_channels_used_and_available(mdev_data_paths, text(parameters, 1), text(parameters, 2),
                                           text(parameters, 3), text(parameters, 4), text(parameters, 5), configuration,
                                           pe_manager, used, available);
    // A fraction and not a percentage: 12 of 24 channels give 0.5. It is not limited to 1, so rows
    // that claim more channels than the device has show up as a value above 1. The divisor cannot
    // be 0, as the count function asserts that it is positive.
    result.set_value_double(static_cast<double>(used) / static_cast<double>(available));
}

// Stores a fixed value unless the selector field has one of two values, in which case another rule
// decides. Parameters 1 and 2 name the selector, 3 and 4 are the two values, 5 is the fixed result
// and 6 the name of the other rule, whose own parameters follow.
void TRANSLATION_FUNCTIONS_KZ::xcvr_determine_tx_rx_duplex(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                           NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* pe_manager,
                                                           const std::string* config_type,
                                                           const unsigned* config_id,
                                                           const REQUIRED_CONFIGURATIONS* required_configurations,
                                                           const PE_TYPE_ID* pe_type,
                                                           const std::string* instance_path,
                                                           int pe_index,
                                                           const std::string* attribute_name,
                                                           const std::string* supply_name,
                                                           const unsigned* supply_voltage_mv,
                                                           const std::string* port_name,
                                                           FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() >= 6, count_message(COUNT_FORM::D, 6));
    const FIELD_VALUE& selector = row_field(configuration, parameters, 1, 2);
    // Here the fixed value is for the case of no match, the reverse of a rule that returns early
    // on a match. The indices 2 and 3 are parameters 3 and 4.
    if (!(selector == *parameters[2]) && !(selector == *parameters[3]))
    {
        result.copy_from(*parameters[4]);
        return;
    }
    // The two sixes differ in meaning: the first is the number of the rule name counted from 1,
    // the second is how many parameters this rule has used. Both change if a parameter is added
    // before the name. Result is not touched here before the call.
    delegate_to_rule(text(parameters, 6), parameters, 6, mdev_data_paths, named_translation_parameters, configuration,
                     pe_manager, config_type, config_id, required_configurations, pe_type, instance_path, pe_index,
                     attribute_name, supply_name, supply_voltage_mv, port_name, result);
}
