/*
 * Implements the rule functions that turn configuration rows, rule parameters, device data and
 * power totals into single field values. The member functions share one long fixed signature,
 * leave the arguments they don't need unnamed, and hand their answer back through the `result`
 * argument. A typical rule checks the length of its parameter list, reads row fields through small
 * helpers in the anonymous namespaces, does its arithmetic and stores a number or a text. Other
 * rules ask the power-element manager for power or element counts, and some resolve device-data
 * paths against the row. Three plain functions at the top scale a VCO frequency, look up ATX PLL
 * settings and multiply out a pin count. The code keeps no changing state between calls, so the
 * order of checks and reads matters only inside each function.
 */
#include "jaxmoor/translation_functions_jx.h"

#include "jaxmoor/io_constants_jx.h"
#include "jaxmoor/xcvr_constants_jx.h"
#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/io_clock_toggle_rates_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "pe_manager_interface.h"
#include "per_channel_power.h"
#include "physical_ram_width.h"
#include "rule_function_support.h"
#include "translation_rule.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Shared helpers
// ---------------------------------------------------------------------------

namespace
{
using TRANSLATION_FUNCTIONS_KZ::COUNT_FORM;
using TRANSLATION_FUNCTIONS_KZ::count_message;

// The lowest frequency of the VCO's operating range, MHz.
constexpr double s_vco_minimum_mhz = 600.0;

// One output band of an ATX PLL: [lower, upper) MHz, and the settings that
// give it.
struct ATX_PLL_BAND
{
    double lower_mhz;
    // Exclusive, so a frequency on the border of two bands belongs to the upper one: 8800 MHz is
    // LCTANK1 undivided, not LCTANK0. The single exception is the band that ends at
    // s_atx_pll_highest_mhz, whose upper edge the lookup also accepts.
    double upper_mhz;
    // Both settings point at string literals, which live for the whole program, so the table owns
    // nothing and needs no cleanup. The lookup assigns them into the caller's std::string objects.
    const char* tank;
    const char* divider;
};

// Searched in this order; the first band that holds the frequency wins.
const std::array<ATX_PLL_BAND, 15> s_atx_pll_bands = {{
    {7200.0, 8800.0, "LCTANK0", "LCNT_DIV1"},
    {3600.0, 4400.0, "LCTANK0", "LCNT_DIV2"},
    {1800.0, 2200.0, "LCTANK0", "LCNT_DIV4"},
    {900.0, 1100.0, "LCTANK0", "LCNT_DIV8"},
    {450.0, 550.0, "LCTANK0", "LCNT_DIV16"},
    {8800.0, 11400.0, "LCTANK1", "LCNT_DIV1"},
    {4400.0, 5700.0, "LCTANK1", "LCNT_DIV2"},
    {2200.0, 2850.0, "LCTANK1", "LCNT_DIV4"},
    {1100.0, 1425.0, "LCTANK1", "LCNT_DIV8"},
    {550.0, 712.5, "LCTANK1", "LCNT_DIV16"},
    {11400.0, 14400.0, "LCTANK2", "LCNT_DIV1"},
    {5700.0, 7200.0, "LCTANK2", "LCNT_DIV2"},
    {2850.0, 3600.0, "LCTANK2", "LCNT_DIV4"},
    {1425.0, 1800.0, "LCTANK2", "LCNT_DIV8"},
    {712.5, 900.0, "LCTANK2", "LCNT_DIV16"},
}};
// The highest frequency of the top tank undivided, which belongs to it.
constexpr double s_atx_pll_highest_mhz = 14400.0;

// The configuration type of the I/O rows and the filter kind of the power
// totals.
const std::string s_io_row_configuration = "io_row_configuration";
// The I/O total compares its first parameter with this text, and the transceiver average passes it
// to read_per_channel_power_parameters, so both rules go by one spelling of the filter keyword.
const std::string s_detailed_power_category = "detailed_power_category";

// The unsigned value of the row's I/O field of that name.
unsigned io_field_unsigned(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    // The category is fixed here, so callers name only the field. get_io_lane_count reads both of
    // its factors this way.
    return get_rule_field_value(configuration, FIELD_TYPE_ID(IO_CONSTANTS_JX::s_io_category, name))
        .get_value_unsigned_int();
}
} // namespace

// Doubles a frequency below the VCO minimum as often as needed to reach 600 MHz, computing the
// number of doublings directly instead of looping. For 200 MHz, 600 / 200 is 3, whose base-2
// logarithm is about 1.58; rounded up that is 2 doublings, giving 800 MHz. Since the smallest
// sufficient number is taken, a scaled result stays below twice the minimum.
double scale_vco_frequency(uint32_t frequency_mhz)
{
    const double frequency = frequency_mhz;
    // Zero has to leave before the division below, because no number of doublings lifts it to the
    // minimum. Frequencies already at or above 600 MHz come back unchanged, so nothing is ever
    // scaled down.
    if (frequency_mhz == 0 || frequency >= s_vco_minimum_mhz)
        return frequency;
    // Dividing by log(2) turns the natural logarithm into a base-2 one. Rounding up, not to
    // nearest, is what guarantees the minimum: for 500 MHz the exponent is about 0.26, and
    // rounding to nearest would leave the frequency at 500 instead of 1000.
    const double exponent = std::ceil(std::log(s_vco_minimum_mhz / frequency) / std::log(2.0));
    return frequency * std::pow(2.0, exponent);
}

// Both outputs are std::string references and the divider comes first, so swapped arguments would
// still compile. They are written only when a band matches; if the function throws, the caller's
// strings keep their old content.
void get_atx_pll_lc_tank_and_divider(double output_frequency_mhz, std::string& divider, std::string& tank)
{
    // Sorted by frequency, the bands join without gap or overlap from 450 to 14400 MHz, so at most
    // one can match and the order of the table doesn't change the answer. An edit to one edge must
    // move the neighbouring band's edge too, or a gap or a double match appears. Example: 5000 MHz
    // fails the five LCTANK0 bands and the 8800 band, then falls in 4400 to 5700, giving LCTANK1
    // with LCNT_DIV2.
    for (const ATX_PLL_BAND& band : s_atx_pll_bands)
    {
        // The extra clause closes the very top of the range. Without it, exactly 14400 MHz would
        // fail the strict upper comparison of the last band in frequency order and be refused. The
        // clause tests the band's own upper edge first, so no lower band can pick up that
        // frequency.
        const bool in_band = output_frequency_mhz >= band.lower_mhz &&
                             (output_frequency_mhz < band.upper_mhz || (band.upper_mhz == s_atx_pll_highest_mhz &&
                                                                        output_frequency_mhz == s_atx_pll_highest_mhz));
        if (in_band)
        {
            divider = band.divider;
            tank = band.tank;
            return;
        }
    }
    // Reached for frequencies below 450 MHz or above 14400 MHz, and also for a value that is not a
    // number, since its comparisons are all false.
    throw ZAN_EXCEPTION("Unsupported output frequency (" +
                            ZANO_IMPORT_FUNCTIONS_JX::format_fixed(output_frequency_mhz) + ") for ATX PLL",
                        __FILE__, __LINE__);
}

// Returns a pin count: the pins per lane, taken from the I/O field that field_name selects, times
// the row's emif_lanes. With 12 pins per lane and 4 lanes the answer is 48. A zero in either field
// gives 0 and is accepted.
int get_io_lane_count(RULE_PARAMETER_LIST&,
                      MDEV_DATA_PATH_LIST&,
                      ZAN_CONFIGURATION* configuration,
                      const PE_TYPE_DESCRIPTION*,
                      const PE_TYPE_ID*,
                      std::string field_name)
{
    // Widened to 64 bits before the multiplication. With two 32-bit factors the product would wrap
    // silently, and the range check below would then test the wrapped number instead of the real
    // one.
    const uint64_t pins_per_lane = io_field_unsigned(configuration, field_name);
    const uint64_t lanes = io_field_unsigned(configuration, "emif_lanes");
    // Both factors are below 2^32, so the 64-bit product is exact.
    const uint64_t pins = pins_per_lane * lanes;
    // This must come before the cast, because the return type is a plain int. With a 32-bit int,
    // 65536 pins per lane over 32768 lanes makes 2147483648, one more than the limit, and is
    // refused. The message carries both factors so that the offending row can be found.
    ZAN_ASSERT_MSG(pins <= static_cast<uint64_t>(std::numeric_limits<int>::max()),
                   "The pin count of the row, " + std::to_string(pins_per_lane) + " pins per lane over " +
                       std::to_string(lanes) + " lanes, is larger than the largest supported count (" +
                       std::to_string(std::numeric_limits<int>::max()) + ").");
    return static_cast<int>(pins);
}

// ---------------------------------------------------------------------------
// PLL and VCO rules
// ---------------------------------------------------------------------------

void TRANSLATION_FUNCTIONS_JX::calculate_jx_ip_pll_clk_freq_default(RULE_PARAMETER_LIST&,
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
    // This text picks the factor applied to the memory clock. The comparison is exact and
    // case-sensitive, so only the lower-case spellings "full", "half" and "quarter" are
    // recognised.
    const std::string ddr_rate =
        get_rule_field_value(configuration, FIELD_TYPE_ID("ip_category", "ddr_rate")).get_value_string();
    const double memory_clock_mhz =
        get_rule_field_value(configuration, FIELD_TYPE_ID("ip_category", "mem_clk_freq")).get_value_double();
    // Truncated toward zero; of a frequency outside the 64-bit range (or not
    // a number) nothing sensible is left, so it fails rather than converting
    // undefinedly. The low 32 bits of the whole number are the frequency.
    const uint32_t whole_mhz = static_cast<uint32_t>(HELPERS::round_to_int64(std::trunc(memory_clock_mhz)));
    // Starting from zero makes the outcome defined for other texts too: a rate that matches none
    // of the three leaves the factor at 0 and the stored frequency is 0.
    double factor = 0.0;
    if (ddr_rate == "full")
        factor = 1.0;
    else if (ddr_rate == "half")
        factor = 0.5;
    else if (ddr_rate == "quarter")
        factor = 0.25;
    // The fraction is dropped before scaling, not after. A memory clock of 1066.7 with "half"
    // becomes 1066 first and then 533; scaling first would give 533.35. The scaled value itself
    // may still have a fraction, as 1067 at "half" gives 533.5.
    result.set_value_double(whole_mhz * factor);
}

// Takes the category and the name of a frequency field as its two parameters, so one function can
// serve different fields. The MHz value is brought to Hz and doubled, because a clock toggles
// twice in a cycle: 5000 MHz gives 10,000,000,000 toggles per second, which no longer fits in 32
// bits.
void TRANSLATION_FUNCTIONS_JX::jx_vco_toggle_rate_from_vco_freq(RULE_PARAMETER_LIST& translation_parameters,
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
    // Both elements are dereferenced just below, so the length has to be settled first. An extra
    // parameter is refused as well, not ignored.
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, count_message(COUNT_FORM::B, 2));
    const double vco_mhz =
        get_rule_field_value(configuration, *translation_parameters[0], *translation_parameters[1]).get_value_double();
    set_double_or_rounded_long64(result, HELPERS::multiply_by_million(vco_mhz) * 2.0);
}

// ---------------------------------------------------------------------------
// Power totals from the power-element manager
// ---------------------------------------------------------------------------

void TRANSLATION_FUNCTIONS_KZ::main_get_total_vid_power_savings(RULE_PARAMETER_LIST&,
                                                                MDEV_DATA_PATH_LIST&,
                                                                NAMED_RULE_PARAMETERS&,
                                                                ZAN_CONFIGURATION*,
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
    // This rule is a member of TRANSLATION_FUNCTIONS_KZ, unlike the _JX members around it. It
    // needs neither a row nor parameters, only the manager, which is dereferenced straight after
    // this check.
    ZAN_ASSERT(pe_manager != nullptr);
    // The savings are reported as a negative contribution to the total.
    result.set_value_double(pe_manager->get_vid_power_savings() * -1.0);
}

// Has two forms, chosen by the parameter count. With no parameters it stores the power of all I/O
// rows; with two, the first names the kind of filter and the second the category to keep. Both
// forms ask for the same configuration type, so the filtered figure is taken from the same rows as
// the full one.
void TRANSLATION_FUNCTIONS_JX::jx_calculate_total_power_of_all_io_rows(RULE_PARAMETER_LIST& translation_parameters,
                                                                       MDEV_DATA_PATH_LIST&,
                                                                       NAMED_RULE_PARAMETERS&,
                                                                       ZAN_CONFIGURATION*,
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
    ZAN_ASSERT(pe_manager != nullptr);
    // An empty list is a valid request here, meaning no filter, and must be handled before the
    // size check below, which would reject it.
    if (translation_parameters.empty())
    {
        result.set_value_double(pe_manager->get_config_type_power(s_io_row_configuration));
        return;
    }
    // From here on exactly a kind and a category are needed. One parameter alone, or three and
    // more, is an error in the rule and is stopped before either element is read.
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "Length of PE filtering parameters should be 2");
    // Only the detailed power category filters; another filter kind selects
    // nothing.
    double power = 0.0;
    // The power starts at zero, so a first parameter with another text stores 0.0 without raising
    // an error. The second parameter is then not read at all.
    if (translation_parameters[0]->get_value_string() == s_detailed_power_category)
        power = pe_manager->get_power_by_detailed_category_all(s_io_row_configuration,
                                                               translation_parameters[1]->get_value_string());
    result.set_value_double(power);
}

// Stores the power of one configuration without its routing share. The share removed is the same
// figure that jx_total_routing_power_for_cfg stores, so the two rules split the configuration's
// total between them and a change to one must be matched in the other. A total of 1.5 with 0.4 of
// routing gives 1.1 here.
void TRANSLATION_FUNCTIONS_JX::jx_total_block_power_for_cfg(RULE_PARAMETER_LIST&,
                                                            MDEV_DATA_PATH_LIST&,
                                                            NAMED_RULE_PARAMETERS&,
                                                            ZAN_CONFIGURATION*,
                                                            PE_MANAGER_INTERFACE* pe_manager,
                                                            const std::string* config_type,
                                                            const unsigned* config_id,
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
    // The helper combines the manager, type and id into one object, and both lookups below take
    // all three from it. That way the total and the routing part are sure to be those of the same
    // configuration.
    const RULE_CONFIGURATION cfg = require_rule_configuration(pe_manager, config_type, config_id);
    const double total = cfg.pe_manager.get_config_power(cfg.type, cfg.id);
    result.set_value_double(total - cfg.pe_manager.get_routing_power(cfg.type, cfg.id));
}

// The routing half of the split made by jx_total_block_power_for_cfg, read directly from the
// manager for the configuration identified by type and id.
void TRANSLATION_FUNCTIONS_JX::jx_total_routing_power_for_cfg(RULE_PARAMETER_LIST&,
                                                              MDEV_DATA_PATH_LIST&,
                                                              NAMED_RULE_PARAMETERS&,
                                                              ZAN_CONFIGURATION*,
                                                              PE_MANAGER_INTERFACE* pe_manager,
                                                              const std::string* config_type,
                                                              const unsigned* config_id,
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
    const RULE_CONFIGURATION cfg = require_rule_configuration(pe_manager, config_type, config_id);
    result.set_value_double(cfg.pe_manager.get_routing_power(cfg.type, cfg.id));
}

// Divides the summed power of a list of configuration types by the number of channels. The types
// to add up, the optional category filter and the place where channels are counted all come from
// the parameter list. For example, two types with 1.2 and 0.6 over 6 channels give 0.3 for each
// channel.
void TRANSLATION_FUNCTIONS_JX::jx_xcvr_avg_per_channel_power(RULE_PARAMETER_LIST& translation_parameters,
                                                             MDEV_DATA_PATH_LIST&,
                                                             NAMED_RULE_PARAMETERS&,
                                                             ZAN_CONFIGURATION*,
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
    ZAN_ASSERT(pe_manager != nullptr);
    // Only a lower limit, because the list can carry a varying number of entries. It has to hold
    // before the list goes to the parser on the next line.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5, count_message(COUNT_FORM::E, 5));

    // The filter keyword is passed in, and the parsed result says in its filtered flag whether a
    // category applies. Parsing the whole list at once keeps knowledge of its layout out of the
    // code below.
    const PER_CHANNEL_POWER_PARAMETERS read =
        read_per_channel_power_parameters(translation_parameters, s_detailed_power_category);
    double power = 0.0;
    // The same filter choice applies to each type, so filtered and unfiltered power are never
    // mixed in one sum. If the list of types is empty, the loop adds nothing and the power stays
    // 0.
    for (const std::string& config_type : read.config_types)
    {
        power += read.filtered ? pe_manager->get_power_by_detailed_category_all(config_type, read.filter_category)
                               : pe_manager->get_config_type_power(config_type);
    }
    // The channels are counted over read.channel_config_type, which is separate from the types
    // whose power was added up. The divisor therefore doesn't depend on how many types are in the
    // list.
    const uint64_t channels = sum_channel_counts(*pe_manager, read.channel_config_type, read.channel_field);
    // With no channels there is nothing to average over; storing 0.0 avoids a division by zero
    // that would put infinity or a not-a-number value in the result.
    result.set_value_double(channels == 0 ? 0.0 : power / static_cast<double>(channels));
}
// ---------------------------------------------------------------------------
// Row reads, clock toggle rates, enables, DSP mode and threshold choice
// ---------------------------------------------------------------------------

namespace
{
// These are the category halves of the field ids; the field name is given at each call. Several
// rules share each constant, so changing a text redirects all of them at once.
const std::string s_clock_category = "clock_category";
const std::string s_logic_category = "logic_category";
const std::string s_ram_category = "ram";

// The single place where a category and a name are joined into a field id for the text and number
// readers below. It passes on the reference it obtains, without copying the value, so a caller
// should treat the result as a view into the row's data.
const FIELD_VALUE& row_field(const ZAN_CONFIGURATION* configuration,
                             const std::string& category,
                             const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(category, name));
}

double row_double(const ZAN_CONFIGURATION* configuration, const std::string& category, const std::string& name)
{
    return row_field(configuration, category, name).get_value_double();
}

// Returns a reference, as row_field does. Callers that need to change the text, such as the DSP
// mode rule, work on their own copy and leave the row untouched.
const std::string& row_text(const ZAN_CONFIGURATION* configuration,
                            const std::string& category,
                            const std::string& name)
{
    return row_field(configuration, category, name).get_value_string();
}

// The row field named by the two text parameters from that index on.
const FIELD_VALUE& parameter_field(const ZAN_CONFIGURATION* configuration,
                                   const RULE_PARAMETER_LIST& parameters,
                                   std::size_t first)
{
    // There is no bounds check here: both parameters[first] and parameters[first + 1] must exist.
    // The rules that call this assert the size of their list beforehand, and a new caller has to
    // do the same. In lists with several fields the pairs sit side by side, hence the indices 0, 2
    // and 4 at the call sites.
    return get_rule_field_value(configuration, *parameters[first], *parameters[first + 1]);
}

// Stores the text of the default parameter, then the text of the first
// (a, b, c) triple after it whose threshold is at most the value. The
// threshold is the unsigned row field (a, b) when a is a text, else b itself,
// an unsigned parameter. A trailing incomplete triple is not read.
void set_text_by_thresholds(const RULE_PARAMETER_LIST& parameters,
                            const ZAN_CONFIGURATION* configuration,
                            std::size_t default_index,
                            unsigned value,
                            FIELD_VALUE& result)
{
    // Storing the default first means the loop only has to overwrite it on a match; if no
    // threshold is reached, or there are no triples, this text stands.
    result.set_value_string(parameters[default_index]->get_value_string());
    // The bound is written as an addition because the size is unsigned, and subtracting from a
    // short list would wrap to a huge number. With default_index 2 and six parameters, i is 3 and
    // 5 < 6 lets one triple through; the next i, 6, ends the loop.
    for (std::size_t i = default_index + 1; i + 2 < parameters.size(); i += 3)
    {
        const std::string& category = parameters[i]->get_value_string();
        const unsigned threshold =
            category.empty()
                ? parameters[i + 1]->get_value_unsigned_int()
                : row_field(configuration, category, parameters[i + 1]->get_value_string()).get_value_unsigned_int();
        // The first match wins, not the closest one, so the order of the triples is part of the
        // rule. With thresholds 100, 50 and 10 a value of 70 skips 100 and takes the text of 50.
        // Listed the other way round, the same value would stop at 10. Equality counts as reached,
        // so 50 also takes the text of 50.
        if (threshold <= value)
        {
            result.set_value_string(parameters[i + 2]->get_value_string());
            return;
        }
    }
}

// The DSP mode attribute of a mode text: the text before the first "__", with
// the paired 12 x 12 mode named as the 18 x 19 mode it runs on.
std::string dsp_mode_attribute(const std::string& mode)
{
    // If the mode has no double underscore, find returns npos and substr then keeps the whole
    // text. Single underscores don't cut, so "TWO_12X12__A" becomes "TWO_12X12" and not "TWO".
    std::string base = mode.substr(0, mode.find("__"));
    // Compared after the cut, so that each variant of the mode with a "__" suffix is renamed as
    // well. Before the cut, only the bare name would match.
    if (base == "TWO_12X12")
        base = "TWO_18X19";
    return base;
}
} // namespace

// Works on a fixed field, the clock row's clock_frequency, and so needs no parameters. The value
// is scaled by a million and doubled for the two edges of a cycle: 100 becomes 200,000,000. The
// result is always stored as a 64-bit integer.
void TRANSLATION_FUNCTIONS_JX::jx_clock_toggle_rate_from_clock_freq(RULE_PARAMETER_LIST&,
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
    const double frequency = row_double(configuration, s_clock_category, "clock_frequency");
    // Rounding to the nearest whole number comes last, after the doubling. Rounding earlier would
    // double the rounding error too and make odd results impossible.
    result.set_value_long64(HELPERS::round_to_int64(HELPERS::multiply_by_million(frequency) * 2.0));
}

// The variant of jx_clock_toggle_rate_from_clock_freq for a field chosen by the rule: the two
// parameters are its category and name.
void TRANSLATION_FUNCTIONS_JX::jx_clock_toggle_rate_from_field(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT(translation_parameters.size() == 2);
    const double frequency = parameter_field(configuration, translation_parameters, 0).get_value_double();
    // One factor covers both steps, the scaling by a million and the two toggles per cycle, so a
    // field value of 2.5 gives 5,000,000. No further doubling may be added.
    result.set_value_long64(HELPERS::round_to_int64(frequency * 2000000.0));
}

// Unlike the clock rules, this one doesn't double the frequency: the rate is the scaled clock
// times the share of cycles in which the signal toggles.
void TRANSLATION_FUNCTIONS_JX::jx_toggle_rate_from_clock_freq_and_toggle_rate(RULE_PARAMETER_LIST&,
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
    const double frequency = row_double(configuration, s_logic_category, "clock_frequency");
    // Used directly as a factor, without a division by 100, so the field has to hold a fraction
    // despite its name. With 0.125 and a clock of 200 the rate is 25,000,000; a value of 12.5
    // would make it a hundred times larger.
    const double toggle_fraction = row_double(configuration, s_logic_category, "toggle_percentage");
    result.set_value_long64(HELPERS::round_to_int64(toggle_fraction * HELPERS::multiply_by_million(frequency)));
}

// Only changes the type, from a number to its text. The value isn't multiplied or divided by 100
// on the way, so the text shows the number as the row holds it. The digits are decided by
// HELPERS::double_to_string.
void TRANSLATION_FUNCTIONS_JX::jx_double_from_percent_to_string_clock_global_enable(RULE_PARAMETER_LIST&,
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
    result.set_value_string(HELPERS::double_to_string(row_double(configuration, s_clock_category, "global_enable")));
}

// The counterpart of the global enable rule for the local_enable field. Both go through the same
// conversion, so equal numbers give equal texts in the two results.
void TRANSLATION_FUNCTIONS_JX::jx_double_from_percent_to_string_clock_local_enable(RULE_PARAMETER_LIST&,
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
    result.set_value_string(HELPERS::double_to_string(row_double(configuration, s_clock_category, "local_enable")));
}

// Reduces the row's DSP mode text to the attribute name through dsp_mode_attribute. Several row
// modes can end in one attribute: "TWO_12X12" and "TWO_18X19" both store "TWO_18X19".
void TRANSLATION_FUNCTIONS_JX::jx_ds_dsp_dsp_mode_attr(RULE_PARAMETER_LIST&,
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
    result.set_value_string(dsp_mode_attribute(row_text(configuration, "dsp", "mode")));
}

// Picks a text by comparing a row value with a series of limits. Parameters 0 and 1 name the field
// that decides, parameter 2 is the default text, and the triples follow from index 3. Nine
// parameters therefore mean two triples.
void TRANSLATION_FUNCTIONS_JX::jx_set_based_on_thresholds_on_field_value(RULE_PARAMETER_LIST& translation_parameters,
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
    // The decision field, the default and whole triples; nothing beyond the
    // list is ever read.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 3, count_message(COUNT_FORM::E, 3));
    // The head of the list takes three entries and each triple three more, so a valid length is a
    // multiple of three. This test alone would let an empty list pass, which is why the minimum
    // length is asserted separately. Together they leave no incomplete triple for the loop to
    // skip.
    ZAN_ASSERT((translation_parameters.size() % 3) == 0);
    const unsigned value = parameter_field(configuration, translation_parameters, 0).get_value_unsigned_int();
    // The index 2 marks the default text, and the helper starts its triples right after it. If the
    // head of the list ever changes length, this index and both size checks must change together.
    set_text_by_thresholds(translation_parameters, configuration, 2, value, result);
}

// ---------------------------------------------------------------------------
// Logic, MLAB and RAM utilisation and the RAM routing toggle rate
// ---------------------------------------------------------------------------

namespace
{
// Engine node types of the counted elements.
constexpr UTN_MICRO_TNODES_ENUM s_lab_register_node = 3990;
constexpr UTN_MICRO_TNODES_ENUM s_lab_alm_node = 3991;
constexpr UTN_MICRO_TNODES_ENUM s_mlab_node = 3992;

// These two texts select the rows that get_pe_count searches. Logic elements and MLABs are counted
// in different row types, so a rule that combines them makes two separate counts.
const std::string s_logic_row_configuration = "logic_row_configuration";
const std::string s_ram_row_configuration = "ram_row_configuration";

// The number of MLAB elements of the RAM rows.
unsigned count_mlab_instances(PE_MANAGER_INTERFACE* pe_manager)
{
    return pe_manager->get_pe_count(s_ram_row_configuration, {s_mlab_node});
}

// The node type decides what is counted within the logic rows: ALMs for the LAB rules, registers
// for the flip-flop rules.
unsigned count_logic_instances(PE_MANAGER_INTERFACE* pe_manager, UTN_MICRO_TNODES_ENUM node)
{
    return pe_manager->get_pe_count(s_logic_row_configuration, {node});
}

// The resource count of the device at the rule's first device-data path.
unsigned utilisation_resource_count(const MDEV_DATA_PATH_LIST& mdev_data_paths, const ZAN_CONFIGURATION* configuration)
{
    // Index 0 means that further device-data paths in the list have no influence. A zero count is
    // passed on as it is; the utilisation rules below each assert a non-zero count before they
    // divide.
    return static_cast<unsigned>(get_resource_count_from_mdev_path(mdev_data_paths, configuration, 0));
}

// The ALMs of the logic rows count two resources each; formed in single
// precision and cut back to a whole number.
unsigned lab_resources(unsigned alms)
{
    // A float holds whole numbers exactly only up to 16,777,216. Beyond that the count may be
    // rounded: 16,777,217 ALMs become 33,554,432 resources here, where integer arithmetic would
    // give 33,554,434. Switching to integers would therefore change results for very large counts.
    return static_cast<unsigned>(2.0f * static_cast<float>(alms));
}

// A share of the resources, divided in single precision as the device's
// utilisation figures are.
double single_precision_share(unsigned used, unsigned available)
{
    // The conversion to double happens after the division, so it restores no digits: 1 of 3 gives
    // about 0.33333334, not the double value of one third. The caller must make sure that
    // available is not zero. The share isn't capped, so more elements than resources give a value
    // above 1.
    return static_cast<double>(static_cast<float>(used) / static_cast<float>(available));
}

// The physical depth of one block of that physical width.
constexpr unsigned s_ram_block_bits = 20480;
// Blocks of at most this many bits, no wider than 20, count twice in
// single-port and ROM modes.
constexpr unsigned s_small_ram_block_bits = 10240;
// Inclusive, like the bit limit above: a block of physical width 20 can still count twice, a wider
// one can't, however few bits it uses.
constexpr unsigned s_small_ram_block_widest = 20;

// One port's share of the routing toggle rate: its clock in Hz, the clock
// enable spread over the derated blocks, the read enable, the output toggle
// rate and the physical width, multiplied left to right.
double ram_port_routing_rate(double fmax_mhz,
                             double clock_enable,
                             double derating,
                             double read_enable,
                             double output_toggle,
                             unsigned physical_width)
{
    // Floating-point products depend on grouping in their last digits, so the parentheses and the
    // order are part of the result. The derating must not be zero, which the caller asserts.
    // Example: 100 MHz, clock enable 0.5, derating 2, read enable 1, output toggle 0.5 and width
    // 20 give 100,000,000 × 0.25 × 1 × 0.5 × 20 = 250,000,000.
    return fmax_mhz * 1000000.0 * (clock_enable / derating) * read_enable * output_toggle * physical_width;
}
} // namespace

// Stores the share of the device's resources taken by the ALMs of the logic rows, each weighing
// two. With 1000 ALMs and 8000 resources that is 2000 / 8000 = 0.25. The remaining utilisation
// rules follow the same steps and differ in what they count and how they weigh it.
void TRANSLATION_FUNCTIONS_JX::jx_lab_utilization(RULE_PARAMETER_LIST&,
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
    const unsigned total_resource_count = utilisation_resource_count(mdev_data_paths, configuration);
    ZAN_ASSERT(pe_manager != nullptr);
    const unsigned alms = count_logic_instances(pe_manager, s_lab_alm_node);
    // A missing or empty device count must stop the rule here. A floating-point division by zero
    // wouldn't fail by itself but would store infinity, or not-a-number for zero ALMs.
    ZAN_ASSERT(total_resource_count != 0);
    result.set_value_double(single_precision_share(lab_resources(alms), total_resource_count));
}

// Adds the numerators of jx_lab_utilization and jx_mlab_utilization and divides once. 1000 ALMs
// and 50 MLABs over 12000 resources give (2000 + 1000) / 12000 = 0.25. Adding two finished shares
// instead could differ in the last digits, because each share is rounded to single precision.
void TRANSLATION_FUNCTIONS_JX::jx_lab_plus_mlab_utilization(RULE_PARAMETER_LIST&,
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
    const unsigned total_resource_count = utilisation_resource_count(mdev_data_paths, configuration);
    ZAN_ASSERT(pe_manager != nullptr);
    const unsigned alms = count_logic_instances(pe_manager, s_lab_alm_node);
    const unsigned mlabs = count_mlab_instances(pe_manager);
    ZAN_ASSERT(total_resource_count != 0);
    // The weight of 20 for an MLAB has to stay equal to the one in jx_mlab_utilization, or the
    // combined share would no longer agree with its parts.
    result.set_value_double(single_precision_share(lab_resources(alms) + 20 * mlabs, total_resource_count));
}

// Only the MLABs of the RAM rows count here, each weighing 20 resources: 50 of them over 4000
// resources give 1000 / 4000 = 0.25. Logic rows have no influence on this share.
void TRANSLATION_FUNCTIONS_JX::jx_mlab_utilization(RULE_PARAMETER_LIST&,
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
    const unsigned resource_count = utilisation_resource_count(mdev_data_paths, configuration);
    ZAN_ASSERT(pe_manager != nullptr);
    const unsigned mlabs = count_mlab_instances(pe_manager);
    ZAN_ASSERT(resource_count != 0);
    result.set_value_double(single_precision_share(20 * mlabs, resource_count));
}

// Registers weigh one resource each, so the count goes straight into the division, without the
// doubling that lab_resources applies to ALMs. 3000 registers over 12000 resources give 0.25.
void TRANSLATION_FUNCTIONS_JX::jx_logic_ff_utilization(RULE_PARAMETER_LIST&,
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
    const unsigned total_resource_count = utilisation_resource_count(mdev_data_paths, configuration);
    ZAN_ASSERT(pe_manager != nullptr);
    const unsigned registers = count_logic_instances(pe_manager, s_lab_register_node);
    ZAN_ASSERT(total_resource_count != 0);
    result.set_value_double(single_precision_share(registers, total_resource_count));
}

// Extends jx_logic_ff_utilization by the MLABs of the RAM rows. Here an MLAB weighs 40, twice its
// weight in the ALM-based shares, so the two kinds of share can't be added up or exchanged.
void TRANSLATION_FUNCTIONS_JX::jx_logic_plus_ram_ffs_utilization(RULE_PARAMETER_LIST&,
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
    const unsigned total_resource_count = utilisation_resource_count(mdev_data_paths, configuration);
    ZAN_ASSERT(pe_manager != nullptr);
    const unsigned registers = count_logic_instances(pe_manager, s_lab_register_node);
    const unsigned mlabs = count_mlab_instances(pe_manager);
    ZAN_ASSERT(total_resource_count != 0);
    // With 3000 registers and 50 MLABs the numerator is 3000 + 2000 = 5000, which over 20000
    // resources gives 0.25. The weight of 40 must match the one in jx_ff_mlab_utilization.
    result.set_value_double(single_precision_share(registers + 40 * mlabs, total_resource_count));
}

// The MLAB part of jx_logic_plus_ram_ffs_utilization alone. The same 50 MLABs count as 2000
// resources here and as 1000 in jx_mlab_utilization, because of the weight of 40 against 20.
void TRANSLATION_FUNCTIONS_JX::jx_ff_mlab_utilization(RULE_PARAMETER_LIST&,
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
    const unsigned resource_count = utilisation_resource_count(mdev_data_paths, configuration);
    ZAN_ASSERT(pe_manager != nullptr);
    const unsigned mlabs = count_mlab_instances(pe_manager);
    ZAN_ASSERT(resource_count != 0);
    result.set_value_double(single_precision_share(40 * mlabs, resource_count));
}

// Estimates how often the routing of a RAM row toggles. The logical depth is first split over
// physical blocks, then each port that the mode uses adds its share, and small blocks finally
// count twice. A mode text that matches none of the known ones adds no port and stores a rate of
// 0.
void TRANSLATION_FUNCTIONS_JX::jx_m20k_routing_tr(RULE_PARAMETER_LIST&,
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
    const double output_toggle = row_double(configuration, s_ram_category, "output_tr");
    const unsigned width = row_field(configuration, s_ram_category, "width").get_value_unsigned_int();
    // All later steps use the physical width, not the one requested in the row: it decides the
    // depth of a block, the small-block test and the number of toggling bits.
    const unsigned physical_width = physical_ram_width(width);
    const unsigned depth = row_field(configuration, s_ram_category, "depth").get_value_unsigned_int();
    // A block can't be deeper than its bits allow at this width. At physical width 20 that is
    // 20480 / 20 = 1024 words, so a depth of 3000 is cut to 1024, while a depth of 512 stays 512.
    const unsigned physical_depth = std::min(depth, s_ram_block_bits / physical_width);
    const double port_a_fmax = row_double(configuration, s_ram_category, "port_a_fmax");
    const double port_a_clken = row_double(configuration, s_ram_category, "port_a_clken");
    const double port_a_rden = row_double(configuration, s_ram_category, "port_a_rden");
    const double port_b_fmax = row_double(configuration, s_ram_category, "port_b_fmax");
    const double port_b_clken = row_double(configuration, s_ram_category, "port_b_clken");
    const double port_b_rden = row_double(configuration, s_ram_category, "port_b_rden");
    const std::string& mode = row_text(configuration, s_ram_category, "mode");

    // Only these two modes can have the doubling for small blocks. Dual-port modes are left out
    // even if their block is small enough.
    const bool single_port_or_rom = mode == "rom" || mode == "sp";
    // The product can't overflow, since the physical depth was limited to 20480 divided by this
    // width. Width 10 with depth 512 makes 5120 bits and qualifies; width 20 with depth 1024 makes
    // 20480 and does not. At width 20 the largest depth that still qualifies is 512.
    const bool small_block = physical_width * physical_depth <= s_small_ram_block_bits &&
                             physical_width <= s_small_ram_block_widest && single_port_or_rom;
    // A row of depth 0 ends up here, because the minimum above then gives 0. It has to be caught
    // before the division.
    ZAN_ASSERT(physical_depth != 0);
    // The number of blocks stacked to reach the logical depth. Both sides are converted first,
    // since an integer division would drop the remainder before the rounding up: 3000 / 1024 is
    // about 2.93 and needs 3 blocks, not 2. A depth that fits one block gives exactly 1.
    const double derating_factor = std::ceil(static_cast<double>(depth) / static_cast<double>(physical_depth));
    ZAN_ASSERT(derating_factor != 0);

    // The port contributions are added to this sum, so the mode tests below aren't exclusive. In
    // "tdp" mode both conditions hold and the two ports add up.
    double rate = 0.0;
    if (mode == "sp" || mode == "tdp")
        rate += ram_port_routing_rate(port_a_fmax, port_a_clken, derating_factor, port_a_rden, output_toggle,
                                      physical_width);
    // The simple dual-port modes and ROM take their rate from port B only. The port A fields have
    // been read by then but don't enter the sum in these modes.
    if (mode == "sdp" || mode == "sdp_ecc" || mode == "rom" || mode == "tdp")
        rate += ram_port_routing_rate(port_b_fmax, port_b_clken, derating_factor, port_b_rden, output_toggle,
                                      physical_width);
    // Applied to the finished sum. Since only "rom" and "sp" can qualify, and each of them uses a
    // single port, the doubling never affects two ports at once.
    if (small_block)
        rate *= 2.0;
    set_double_or_rounded_long64(result, rate);
}

// ---------------------------------------------------------------------------
// I/O buffer, pin and PHY clock rules
// ---------------------------------------------------------------------------

namespace
{
const std::string& io_application(const ZAN_CONFIGURATION* configuration)
{
    return row_text(configuration, IO_CONSTANTS_JX::s_io_category, "application");
}

double io_double(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return row_double(configuration, IO_CONSTANTS_JX::s_io_category, name);
}

// Whether the application drives the I/O buffer: general-purpose, memory
// interface and SERDES rows.
bool drives_io_buffer(const std::string& application)
{
    // The rows accepted here are the only ones with a non-zero output-enable or toggle rate. Both
    // I/O buffer rules ask this function, so an application added to the list becomes active in
    // the two rules together.
    return application == IO_CONSTANTS_JX::s_gpio || application == IO_CONSTANTS_JX::s_emif_io ||
           application == IO_CONSTANTS_JX::s_serdes || application == IO_CONSTANTS_JX::s_emif ||
           application == IO_CONSTANTS_JX::s_soft_emif;
}

// A non-negative number cut toward zero to a whole number; not-finite values
// and values outside 64 bits fail instead of converting undefined.
int64_t truncated(double value)
{
    // Because trunc has already removed the fraction, the rounding in round_to_int64 changes
    // nothing and only the checked conversion remains. 2.9 becomes 2, where rounding alone would
    // make it 3.
    return HELPERS::round_to_int64(std::trunc(value));
}

// Stores "true" or "false" for the boolean device-data value.
void store_flag(const FIELD_VALUE& device_value, FIELD_VALUE& result)
{
    // The device value is first copied into a temporary of type BOOL, so that get_value_bool is
    // called on a value of that type. The unique_ptr frees the temporary on return, and the
    // caller's device value isn't changed. The texts are lower case, and no third outcome is
    // stored.
    const std::unique_ptr<FIELD_VALUE> flag = FIELD_VALUE::create(FIELD_DATA_TYPE::BOOL);
    flag->copy_from(device_value);
    result.set_value_string(flag->get_value_bool() ? "true" : "false");
}
} // namespace

void TRANSLATION_FUNCTIONS_JX::jx_io_buffer_oe_rate(RULE_PARAMETER_LIST&,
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
    // The output-enable field is read only if the application drives the buffer. For other rows
    // its content doesn't matter and the rate is 0.0.
    const double rate =
        drives_io_buffer(io_application(configuration)) ? io_double(configuration, IO_CONSTANTS_JX::s_pin_oe) : 0.0;
    result.set_value_double(rate);
}

// Computes the toggles per second of an I/O buffer from pin frequency, data rate and toggle
// factor. A frequency of 100 with "DDR" gives a clock rate of 200,000,000, and a toggle factor of
// 0.25 then makes 50,000,000.
void TRANSLATION_FUNCTIONS_JX::jx_io_buffer_toggle_rate(RULE_PARAMETER_LIST&,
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
    // Rows without a driven buffer are answered before any pin field is read, and with an integer
    // zero, so the stored type is the same on both paths.
    if (!drives_io_buffer(io_application(configuration)))
    {
        result.set_value_long64(0);
        return;
    }
    // The fraction of a hertz is cut off at this point, before the doubling for DDR and before the
    // toggle factor. Moving the cut to the end would change results in the last digits.
    int64_t clock_rate = truncated(HELPERS::multiply_by_million(io_double(configuration, IO_CONSTANTS_JX::s_pin_freq)));
    // Only the exact text "DDR" doubles the rate, for data on both clock edges. Other data rates
    // keep the single rate.
    if (row_text(configuration, IO_CONSTANTS_JX::s_io_category, IO_CONSTANTS_JX::s_pin_dr) == "DDR")
        clock_rate *= 2;
    const double toggle = io_double(configuration, IO_CONSTANTS_JX::s_pin_tr);
    // The product with the toggle factor may have a fraction again, so it is cut a second time,
    // toward zero and not to the nearest number.
    result.set_value_long64(truncated(static_cast<double>(clock_rate) * toggle));
}

// Stores the pin's frequency field unchanged, except for SERDES rows, where the SERDES rate field
// takes its place. No scaling is applied in either case, so the result has the unit of the field
// it came from.
void TRANSLATION_FUNCTIONS_JX::jx_io_calculate_pin_freq(RULE_PARAMETER_LIST&,
                                                        MDEV_DATA_PATH_LIST&,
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
    ZAN_ASSERT(pe_manager != nullptr);
    // The general pin frequency is looked up first for all rows. For a SERDES row that value is
    // simply replaced by the next step.
    double frequency = io_double(configuration, IO_CONSTANTS_JX::s_pin_freq);
    if (io_application(configuration) == IO_CONSTANTS_JX::s_serdes)
        frequency = io_double(configuration, IO_CONSTANTS_JX::s_serdes_rate);
    result.set_value_double(frequency);
}

void TRANSLATION_FUNCTIONS_JX::jx_io_emif_and_serdes_block__phyclk_phs_toggle_rate(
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
    // The calculation lives in a shared function, and the enumerator tells it which clock is
    // meant. Apart from that enumerator the call is identical to the one in
    // jx_io_emif_and_serdes_block__phyclk_toggle_rate, so changes to the other arguments belong in
    // both. The parameter list is passed on without a check here.
    TRANSLATION_FUNCTIONS_KZ::store_io_phy_clock_toggle_rate(
        TRANSLATION_FUNCTIONS_KZ::IO_PHY_CLOCK::EMIF_AND_SERDES_PHASE, false, translation_parameters, configuration,
        result);
}

void TRANSLATION_FUNCTIONS_JX::jx_io_emif_and_serdes_block__phyclk_toggle_rate(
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
    // The same call as for the phase clock, with the enumerator for the clock itself. The shared
    // function receives `result` and stores the rate directly.
    TRANSLATION_FUNCTIONS_KZ::store_io_phy_clock_toggle_rate(TRANSLATION_FUNCTIONS_KZ::IO_PHY_CLOCK::EMIF_AND_SERDES,
                                                             false, translation_parameters, configuration, result);
}

void TRANSLATION_FUNCTIONS_JX::jx_io_is_differential(RULE_PARAMETER_LIST&,
                                                     MDEV_DATA_PATH_LIST& mdev_data_paths,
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
    // Only the first path is used; a rule without one is refused.
    ZAN_ASSERT_MSG(!mdev_data_paths.empty(), count_message(COUNT_FORM::H, 1));
    // The lookup's return value is a temporary that lives until the end of this whole statement,
    // so it stays valid while store_flag reads it. Splitting the line and keeping only the
    // dereferenced reference could leave it dangling.
    store_flag(*get_mdev_value_from_path(mdev_data_paths, configuration, 0), result);
}

// Resolves its device value through get_single_mdev_value, not through index 0 as
// jx_io_is_differential does, so any demand on the number of paths is left to that helper. The
// stored text comes from the same store_flag and has the same two spellings.
void TRANSLATION_FUNCTIONS_JX::jx_io_is_dual_pin(RULE_PARAMETER_LIST&,
                                                 MDEV_DATA_PATH_LIST& mdev_data_paths,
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
    store_flag(*get_single_mdev_value(mdev_data_paths, configuration), result);
}

// ---------------------------------------------------------------------------
// Transceiver rules
// ---------------------------------------------------------------------------

namespace
{
// The receiver and transmitter protocol-mode attributes of a protocol.
const std::unordered_map<std::string, std::pair<std::string, std::string>>& protocol_mode_attributes()
{
    using C = XCVR_CONSTANTS_JX;
    // Built on the first call and kept for the rest of the program, so the protocol constants are
    // read at that time and not during static initialisation. The mapping can't be reversed: the
    // PCIe protocols with and without HIP share their attributes, and SATA shares those of the
    // basic protocol. The basic and basic_rm entries differ only in the receiver half.
    static const std::unordered_map<std::string, std::pair<std::string, std::string>> s_attributes = {
        {C::s_xcvr_protocol_basic, {"BASIC_8GPCS_RM_DISABLE_RX", "BASIC_8GPCS_TX"}},
        {C::s_xcvr_protocol_basic_10g, {"BASIC_10GPCS_RX", "BASIC_10GPCS_TX"}},
        {C::s_xcvr_protocol_basic_pcs_direct, {"PCS_DIRECT_RX", "PCS_DIRECT_TX"}},
        {C::s_xcvr_protocol_basic_rm, {"BASIC_8GPCS_RM_ENABLE_RX", "BASIC_8GPCS_TX"}},
        {C::s_xcvr_protocol_cpri, {"CPRI_8B10B_RX", "CPRI_8B10B_TX"}},
        {C::s_xcvr_protocol_gige, {"GIGE_RX", "GIGE_TX"}},
        {C::s_xcvr_protocol_interlaken, {"INTERLAKEN_RX", "INTERLAKEN_TX"}},
        {C::s_xcvr_protocol_pcie1_hip, {"PCIE_G1_CAPABLE_RX", "PCIE_G1_CAPABLE_TX"}},
        {C::s_xcvr_protocol_pcie1_no_hip, {"PCIE_G1_CAPABLE_RX", "PCIE_G1_CAPABLE_TX"}},
        {C::s_xcvr_protocol_pcie2_hip, {"PCIE_G2_CAPABLE_RX", "PCIE_G2_CAPABLE_TX"}},
        {C::s_xcvr_protocol_pcie2_no_hip, {"PCIE_G2_CAPABLE_RX", "PCIE_G2_CAPABLE_TX"}},
        {C::s_xcvr_protocol_pcie3_hip, {"PCIE_G3_CAPABLE_RX", "PCIE_G3_CAPABLE_TX"}},
        {C::s_xcvr_protocol_pcie3_no_hip, {"PCIE_G3_CAPABLE_RX", "PCIE_G3_CAPABLE_TX"}},
        {C::s_xcvr_protocol_sfis, {"SFIS_RX", "SFIS_TX"}},
        {C::s_xcvr_protocol_teng_baser, {"TENG_BASER_RX", "TENG_BASER_TX"}},
        {C::s_xcvr_protocol_teng_baser_1588, {"TENG_1588_BASER_RX", "TENG_1588_BASER_TX"}},
        {C::s_xcvr_protocol_teng_baser_fec, {"TENG_BASEKR_KRFEC_RX", "TENG_BASEKR_KRFEC_TX"}},
        {C::s_xcvr_protocol_sata, {"BASIC_8GPCS_RM_DISABLE_RX", "BASIC_8GPCS_TX"}},
    };
    return s_attributes;
}

// These are the two attribute names the protocol rule accepts. They decide whether the receiver or
// the transmitter half of a pair is stored.
const std::string s_prot_mode_rx = "prot_mode_rx";
const std::string s_prot_mode_tx = "prot_mode_tx";
} // namespace

// Interpolates the output voltage linearly from the VOD setting and stores it in whole millivolts.
// Parameters 0 and 1 name the setting field, 2 and 3 the voltage field, and 4 is the highest
// setting. With setting 16 of 31 and 1.0 V the result is 15 × 1.0 / 30 = 0.5 V, stored as 500.
void TRANSLATION_FUNCTIONS_JX::jx_xcvr_calculate_vod_voltage(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 5, count_message(COUNT_FORM::B, 5));
    const unsigned maximum_allowed_vod_setting = translation_parameters[4]->get_value_unsigned_int();
    const unsigned vod_setting = parameter_field(configuration, translation_parameters, 0).get_value_unsigned_int();
    ZAN_ASSERT((maximum_allowed_vod_setting != 0));
    const double voltage = parameter_field(configuration, translation_parameters, 2).get_value_double();
    double vod_voltage = 0.0;
    // Setting 0 keeps the voltage at 0. It must not reach the formula, because the setting is
    // unsigned and 0 - 1 would wrap to a huge number. Settings 0 and 1 therefore give the same
    // result.
    if (vod_setting != 0)
    {
        // With a maximum of 1 the scale would have no steps and the divisor would be zero. The
        // check sits inside the branch because setting 0 needs no division and is valid even then.
        ZAN_ASSERT((maximum_allowed_vod_setting - 1) != 0);
        // Setting 1 is the lowest level (0 V), the maximum setting the full voltage.
        vod_voltage =
            static_cast<double>(vod_setting - 1) * voltage / static_cast<double>(maximum_allowed_vod_setting - 1);
    }
    const int vod_voltage_in_mv = HELPERS::millivolts_from_volts(vod_voltage);
    // A negative supply voltage in the row would give a negative level. The check has to precede
    // the cast, which would otherwise turn it into a very large unsigned number.
    ZAN_ASSERT(vod_voltage_in_mv >= 0);
    result.set_value_unsigned_int(static_cast<unsigned>(vod_voltage_in_mv));
}

// Serves two attributes with one function: attribute_name tells which one the rule is filling. A
// channel that works in one direction only has its other direction reported as disabled; otherwise
// the protocol table supplies the text. A duplex channel with the CPRI protocol gets
// "CPRI_8B10B_TX" for prot_mode_tx.
void TRANSLATION_FUNCTIONS_JX::jx_xcvr_hd_pcs_channel_prot_mode_rx_tx(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 4, count_message(COUNT_FORM::A, 4));
    ZAN_ASSERT(attribute_name != nullptr);
    const std::string& operation_mode = parameter_field(configuration, translation_parameters, 0).get_value_string();
    // Only receive, transmit and duplex are accepted. The branches below treat whatever isn't a
    // disabled direction as active, so an unknown mode would otherwise pass as an active channel.
    ZAN_ASSERT((operation_mode == XCVR_CONSTANTS_JX::s_xcvr_rx_mode) ||
               (operation_mode == XCVR_CONSTANTS_JX::s_xcvr_tx_mode) ||
               (operation_mode == XCVR_CONSTANTS_JX::s_xcvr_duplex_mode));
    const std::string& protocol_mode = parameter_field(configuration, translation_parameters, 2).get_value_string();

    // On the disabled branches only one of the two strings is filled. That is sufficient, because
    // those branches test the attribute name as well, and the final selection reads just the
    // string for that name.
    std::string receiver;
    std::string transmitter;
    // A disabled direction is settled without consulting the table, so in that case the protocol
    // text has no effect on the answer and isn't required to be a known one.
    if (operation_mode == XCVR_CONSTANTS_JX::s_xcvr_rx_mode && *attribute_name == s_prot_mode_tx)
        transmitter = "DISABLED_PROT_MODE_TX";
    else if (operation_mode == XCVR_CONSTANTS_JX::s_xcvr_tx_mode && *attribute_name == s_prot_mode_rx)
        receiver = "DISABLED_PROT_MODE_RX";
    else
    {
        // The lookup happens only for an active direction. A protocol that isn't in the table
        // stops the rule here, before the iterator is dereferenced.
        const auto found = protocol_mode_attributes().find(protocol_mode);
        ZAN_ASSERT_MSG(found != protocol_mode_attributes().end(), "Unsupported PCS/HIP Mode.");
        receiver = found->second.first;
        transmitter = found->second.second;
    }

    // The name is compared again because the table branch fills both halves. An attribute other
    // than the two known ones also passes through the table branch and is refused only at the end,
    // so an unknown protocol is reported first.
    if (*attribute_name == s_prot_mode_rx)
        result.set_value_string(receiver);
    else if (*attribute_name == s_prot_mode_tx)
        result.set_value_string(transmitter);
    else
        throw ZAN_EXCEPTION("Unsupported attribute " + *attribute_name, __FILE__, __LINE__);
}

// Derives the toggle rate of the parallel clock from the serial data rate. The six parameters are
// three pairs of category and name: data rate, a field that only has to be present, and the PMA
// data width. For 10000 Mbps and a width of 40 the rate is 10,000,000,000 × 2 / 40 = 500,000,000.
void TRANSLATION_FUNCTIONS_JX::jx_xcvr_pcs_clock_toggle_rate_from_datarate_mbps(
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 6, count_message(COUNT_FORM::A, 6));
    const double data_rate_mbps = parameter_field(configuration, translation_parameters, 0).get_value_double();
    // Read only to require the field; its text does not enter the rate.
    parameter_field(configuration, translation_parameters, 2).get_value_string();
    const unsigned pma_data_width = parameter_field(configuration, translation_parameters, 4).get_value_unsigned_int();
    double rate = HELPERS::multiply_by_million(data_rate_mbps);
    // Guards the division below, since a width of 0 in the row would make the rate infinite.
    ZAN_ASSERT(pma_data_width != 0);
    // Dividing by the width gives the number of parallel words per second, and the factor 2
    // accounts for the two toggles of a clock cycle. In the example above that is a 250 MHz clock.
    rate = rate * 2.0 / static_cast<double>(pma_data_width);
    set_double_or_rounded_long64(result, rate);
}

// Chooses between two prepared values by a membership test. Parameters 0 and 1 name the row field,
// 2 is the answer for a match, 3 the answer otherwise, and the values to compare with start at
// index 4.
void TRANSLATION_FUNCTIONS_JX::jx_xcvr_pm_deser_bitslip_bypass(RULE_PARAMETER_LIST& translation_parameters,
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
    // Five is the smallest useful length, as it leaves one value to compare with. It also keeps
    // the start of the search range within the list and makes both answers available.
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5, count_message(COUNT_FORM::E, 5));
    const FIELD_VALUE& value = parameter_field(configuration, translation_parameters, 0);
    // The search stops at the first equal value, and repeated candidates do no harm. The
    // comparison is that of FIELD_VALUE itself, so the candidates don't have to be texts or
    // numbers of one fixed type in this code.
    const bool matched = std::any_of(translation_parameters.begin() + 4, translation_parameters.end(),
                                     [&](const FIELD_VALUE* candidate) { return value == *candidate; });
    // The chosen answer is copied into the result, so the rule's own parameter stays unchanged and
    // can serve the next row.
    result.copy_from(*translation_parameters[matched ? 2 : 3]);
}

// Converts the PLL frequency in MHz into bits per second. The factor 2 stands for two bits in each
// clock cycle, so 5000 MHz gives 10,000,000,000. The arithmetic equals that of
// jx_vco_toggle_rate_from_vco_freq, but the result is a data rate and not a count of toggles.
void TRANSLATION_FUNCTIONS_JX::jx_xcvr_tx_pll_freq_in_mhz_to_datarate_in_bps(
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, count_message(COUNT_FORM::B, 2));
    const double frequency_mhz = parameter_field(configuration, translation_parameters, 0).get_value_double();
    set_double_or_rounded_long64(result, HELPERS::multiply_by_million(frequency_mhz) * 2.0);
}

// Converts a voltage field, named by category and name, into whole millivolts: 1.5 V becomes 1500.
void TRANSLATION_FUNCTIONS_JX::jx_xcvr_voltage_vccer_vccet_convert_vccer_vccet_field(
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
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, count_message(COUNT_FORM::B, 2));
    const double voltage = parameter_field(configuration, translation_parameters, 0).get_value_double();
    // Stored as a signed integer, so no check of the sign is needed before storing, in contrast to
    // jx_xcvr_calculate_vod_voltage with its unsigned result. Both use the same conversion helper
    // and so turn equal voltages into equal numbers.
    result.set_value_int(HELPERS::millivolts_from_volts(voltage));
}
