/*
 * Turns transceiver settings of a configuration row into clock rates, a power-mode text or a fixed
 * value for an element. The parameters name the row fields that a rule reads; the computing rules
 * check their input first and write result last, so a failed check or lookup leaves result as it
 * was. The two annotate rules either copy a fixed parameter or pass the whole call on to a rule
 * named in their own parameters. The AIB IO rate is built on the PLD rate by calling that rule, so
 * a change to the PLD formula changes both. Nothing is kept between calls.
 */
#include "kazrin/translation_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace TRANSLATION_FUNCTIONS_KZ;

// The rules of the third-generation transceiver die: SERDES clock
// frequencies, the die's PLD and AIB clock rates, the AIB data-path power
// mode and the two rules that give fixed values to some of the die's
// elements and hand the others to another rule.
namespace
{
// The row field named by the category and name parameters of those indices.
const FIELD_VALUE& row_field(const ZAN_CONFIGURATION* configuration,
                             const RULE_PARAMETER_LIST& parameters,
                             std::size_t category,
                             std::size_t name)
{
    // The indices count from 0 and are not checked here, so a rule has to assert its parameter
    // count before the first lookup.
    return get_rule_field_value(configuration, *parameters[category], *parameters[name]);
}

// The row field whose name is the parameter of that index, in the category
// of parameter 0.
const FIELD_VALUE& category_field(const ZAN_CONFIGURATION* configuration,
                                  const RULE_PARAMETER_LIST& parameters,
                                  std::size_t name)
{
    // Lets a rule whose fields share one category pass that category once, as parameter 0, and
    // name each field by a single index.
    return row_field(configuration, parameters, 0, name);
}

// The data rate in Mbps divided by the width, or 0 for a width of 0.
double per_width(double rate_mbps, unsigned width)
{
    // The test for 0 keeps an unset width from giving an infinite or NaN rate. For example 10000
    // Mbps over a width of 40 gives 250, still in millions per second, so callers that need Hz
    // multiply by a million themselves.
    return width == 0 ? 0.0 : rate_mbps / static_cast<double>(width);
}

// The PLD-side clock of the die in Hz: the data rate over the width, halved
// in the mode of parameter 4.
double pld_clock_hz(const ZAN_CONFIGURATION* configuration, const RULE_PARAMETER_LIST& parameters)
{
    // The count must match exactly, and the check has to come before the lookups because they
    // index the list without a check of their own.
    ZAN_ASSERT_MSG(parameters.size() == 5, count_message(COUNT_FORM::A, 5));
    const double rate_mbps = category_field(configuration, parameters, 1).get_value_double();
    const unsigned width = category_field(configuration, parameters, 2).get_value_unsigned_int();
    const std::string& mode = category_field(configuration, parameters, 3).get_value_string();
    // The mode is compared as text with parameter 4 itself, which holds a value, while parameters
    // 1 to 3 hold field names.
    const bool halved = mode == parameters[4]->get_value_string();
    // All three fields have been read by now, so a missing rate or mode field still fails when the
    // width is 0.
    if (width == 0)
        return 0.0;
    // For example 10000 Mbps over a width of 40 gives 250, stored as 250000000 Hz, or 125000000 Hz
    // in the halved mode.
    const double per_lane = per_width(rate_mbps, width);
    // The halving is done before the scaling to Hz, on the unrounded double.
    return HELPERS::multiply_by_million(halved ? per_lane / 2.0 : per_lane);
}

// An element position whose sum of element and channel number is odd.
bool is_odd(int64_t position)
{
    // The test is against 0 and not 1 because the remainder of a negative odd number is -1 in C++.
    // So -3 counts as odd here, and callers that want positive positions alone must test that
    // themselves.
    return position % 2 != 0;
}
} // namespace

// Chooses between a fixed value and another rule by one row field. Parameters 0 and 1 name the
// field, 2 is the value it is compared with, 3 is the result on a match, and 4 is the name of the
// rule that decides otherwise. Parameters from 5 on are not read here and are there for that other
// rule.
void TRANSLATION_FUNCTIONS_KZ::vt3xcvr_annotate_bti_pes(RULE_PARAMETER_LIST& translation_parameters,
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
    // A minimum and not an exact count, since the rule named by parameter 4 may need a varying
    // number of parameters after it.
    ZAN_ASSERT_MSG(parameters.size() >= 5, count_message(COUNT_FORM::D, 5));
    if (row_field(configuration, parameters, 0, 1) == *parameters[2])
    {
        // The whole value is copied, not its text, so parameter 3 may be of another type than
        // string.
        result.copy_from(*parameters[3]);
        return;
    }
    // The 5 is the number of parameters this rule uses itself, and it must change together with
    // the assertion above if one is added. All other arguments are handed on as they came, so the
    // other rule sees the same element, attribute and supply.
    delegate_to_rule(parameters[4]->get_value_string(), parameters, 5, mdev_data_paths, named_translation_parameters,
                     configuration, pe_manager, config_type, config_id, required_configurations, pe_type, instance_path,
                     pe_index, attribute_name, supply_name, supply_voltage_mv, port_name, result);
}

// Gives the slave elements a fixed value and leaves the rest to another rule. Parameters 0 and 1
// name the mode field and 2 the mode in which channels are paired; 3 names the channel field in
// the same category, 4 is the value for a slave and 5 the name of the other rule, whose own
// parameters start at 6.
void TRANSLATION_FUNCTIONS_KZ::vt3xcvr_annotate_master_slave_pes(RULE_PARAMETER_LIST& translation_parameters,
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
    // The channel is read before the mode is tested, so the row must hold a usable channel number
    // even in a mode without pairs.
    const int channel = category_field(configuration, parameters, 3).get_value_int();
    // In 64 bits, so that no element and channel number can overflow the sum.
    const int64_t position = static_cast<int64_t>(pe_index) + channel;
    // Of each pair of channels the odd one is the slave of the even one.
    if (row_field(configuration, parameters, 0, 1) == *parameters[2] && position > 0 && is_odd(position))
    {
        result.copy_from(*parameters[4]);
        return;
    }
    // Reached for masters and for all elements in other modes. As in the rule above, the 6 is the
    // count of parameters used here and must stay in step with the assertion.
    delegate_to_rule(parameters[5]->get_value_string(), parameters, 6, mdev_data_paths, named_translation_parameters,
                     configuration, pe_manager, config_type, config_id, required_configurations, pe_type, instance_path,
                     pe_index, attribute_name, supply_name, supply_voltage_mv, port_name, result);
}

// Computes the parallel clock of the SERDES from the data rate (field of parameter 1) and the
// width (field of parameter 2). The result is doubled when two further fields, named by parameters
// 3 and 5, equal the values in parameters 4 and 6.
void TRANSLATION_FUNCTIONS_KZ::vt3xcvr_powermode_ac_serdes_txrx_enc_par_freq_hz(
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
    ZAN_ASSERT_MSG(parameters.size() == 7, count_message(COUNT_FORM::A, 7));
    const double rate_mbps = category_field(configuration, parameters, 1).get_value_double();
    const unsigned width = category_field(configuration, parameters, 2).get_value_unsigned_int();
    // Both conditions must hold for the doubling. The second field is looked up only after the
    // first has matched, so a row without it fails in that case alone.
    const bool doubled = category_field(configuration, parameters, 3) == *parameters[4] &&
                         category_field(configuration, parameters, 5) == *parameters[6];
    // A width of 0 gives 0 Hz through per_width, and doubling leaves it at 0.
    const double frequency_hz = HELPERS::multiply_by_million(per_width(rate_mbps, width));
    // For example 10000 Mbps over a width of 20 gives 500 MHz, stored as 500000000, or as
    // 1000000000 when doubled.
    store_number(result, doubled ? 2.0 * frequency_hz : frequency_hz);
}

// Computes the unit interval clock from the data rate, the modulation mode and the element's
// position. Parameters 1 to 3 name the rate, channel and modulation fields in the category of
// parameter 0, 4 to 8 are the five modes that are known, and 9 is a rate in Mbps for odd positions
// in the mode of parameter 6.
void TRANSLATION_FUNCTIONS_KZ::vt3xcvr_powermode_ac_serdes_txrx_ui_freq_hz(RULE_PARAMETER_LIST& translation_parameters,
                                                                           MDEV_DATA_PATH_LIST&,
                                                                           NAMED_RULE_PARAMETERS&,
                                                                           ZAN_CONFIGURATION* configuration,
                                                                           PE_MANAGER_INTERFACE*,
                                                                           const std::string*,
                                                                           const unsigned*,
                                                                           const REQUIRED_CONFIGURATIONS*,
                                                                           const PE_TYPE_ID*,
                                                                           const std::string*,
                                                                           int pe_index,
                                                                           const std::string*,
                                                                           const std::string*,
                                                                           const unsigned*,
                                                                           const std::string*,
                                                                           FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 10, count_message(COUNT_FORM::A, 10));
    const double rate_mbps = category_field(configuration, parameters, 1).get_value_double();
    const int channel = category_field(configuration, parameters, 2).get_value_int();
    const FIELD_VALUE& modulation = category_field(configuration, parameters, 3);
    // The sum is made in 64 bits so that a large element number and channel cannot overflow an
    // int.
    const int64_t position = static_cast<int64_t>(pe_index) + channel;

    // The rate of one unit interval in Mbps, by the first of the five
    // modulation modes that the row's mode equals.
    double ui_rate_mbps = 0.0;
    // The order of the tests matters if two of the mode parameters are equal, since the first
    // match wins. In the mode of parameter 5 odd positive positions get 0, as the other element of
    // the pair carries the rate. In the mode of parameter 6 odd positions, negative ones included,
    // take the rate of parameter 9.
    if (modulation == *parameters[4])
        ui_rate_mbps = rate_mbps / 2.0;
    else if (modulation == *parameters[5])
        ui_rate_mbps = position > 0 && is_odd(position) ? 0.0 : rate_mbps / 2.0;
    else if (modulation == *parameters[6])
        ui_rate_mbps = is_odd(position) ? parameters[9]->get_value_double() : rate_mbps / 2.0;
    else if (modulation == *parameters[7] || modulation == *parameters[8])
        ui_rate_mbps = rate_mbps;
    else
        throw ZAN_EXCEPTION("Invalid modulation mode", __FILE__, __LINE__);
    // The factor of 2 applies to every mode, so it cancels the halving above. At 20000 Mbps a
    // halved mode gives 20000000000 and a full-rate mode 40000000000. The rate of parameter 9 is
    // doubled too, so it has to be given as a rate per unit interval.
    store_number(result, HELPERS::multiply_by_million(2.0 * ui_rate_mbps));
}

// A thin wrapper: pld_clock_hz checks the count and does the arithmetic, and here the number is
// just stored. The AIB IO rule calls this rule and not the helper, because it needs the value in
// the form in which it is stored.
void TRANSLATION_FUNCTIONS_KZ::get_pld_clk_toggle_rate_vl3(RULE_PARAMETER_LIST& translation_parameters,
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
    store_number(result, pld_clock_hz(configuration, translation_parameters));
}

// Takes the same five parameters as the PLD rule, whose assertion checks them.
void TRANSLATION_FUNCTIONS_KZ::get_aibio_clk_toggle_rate_vl3(RULE_PARAMETER_LIST& translation_parameters,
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
    // The PLD-side rate as that rule stores it (a LONG64 already rounded),
    // doubled; worked on a copy so that a failure leaves the result alone.
    const std::unique_ptr<FIELD_VALUE> rate = result.clone();
    // All arguments are passed through, with the copy in place of result, so an exception thrown
    // in the call goes out before result is touched.
    get_pld_clk_toggle_rate_vl3(translation_parameters, mdev_data_paths, named_translation_parameters, configuration,
                                pe_manager, config_type, config_id, required_configurations, pe_type, instance_path,
                                pe_index, attribute_name, supply_name, supply_voltage_mv, port_name, *rate);
    // The doubling follows the type that was stored. Working from the rounded integer keeps the
    // result at exactly twice the PLD rate: a rate of 100.4 stored as 100 gives 200, where
    // doubling first and rounding afterwards would give 201.
    if (rate->get_type() == FIELD_DATA_TYPE::LONG64)
    {
        // The condition of the assertion also does the multiplication and fills doubled, so the
        // two cannot be separated. The built-in returns true on overflow; the largest rate that
        // passes is 4611686018427387903.
        int64_t doubled = 0;
        ZAN_ASSERT_MSG(!__builtin_mul_overflow(rate->get_value_long64(), int64_t{2}, &doubled),
                       "The AIB IO clock toggle rate " + std::to_string(rate->get_value_long64()) +
                           " cannot be doubled within the largest supported value.");
        rate->set_value_long64(doubled);
    }
    else
        rate->set_value_double(2.0 * rate->get_value_double());
    // The one write to result, reached after both the rate and its doubling have succeeded.
    result.copy_from(*rate);
}

// Chooses the high-speed or low-speed text by comparing the data rate per unit of interface width
// with a threshold. Fields, texts and thresholds come as named parameters; the positional list
// holds (mode, width) pairs for which the special threshold replaces the general one.
void TRANSLATION_FUNCTIONS_KZ::get_powermode_aibvl3_datapath_rxtx(RULE_PARAMETER_LIST& translation_parameters,
                                                                  MDEV_DATA_PATH_LIST&,
                                                                  NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    // All eight named parameters are fetched up front, so a missing one is found whichever
    // threshold the row ends up using.
    const NAMED_RULE_PARAMETERS& named = named_translation_parameters;
    const std::string& category = named_parameter(named, "field_category").get_value_string();
    const std::string& datarate_field = named_parameter(named, "datarate_field").get_value_string();
    const std::string& width_field = named_parameter(named, "interface_width_field").get_value_string();
    const std::string& mode_field = named_parameter(named, "modulation_mode_field").get_value_string();
    const FIELD_VALUE& high_speed = named_parameter(named, "high_speed_attribute_value");
    const FIELD_VALUE& low_speed = named_parameter(named, "low_speed_attribute_value");
    const FIELD_VALUE& general_threshold = named_parameter(named, "general_threshold");
    const FIELD_VALUE& special_threshold = named_parameter(named, "special_threshold");

    const double rate = get_rule_field_value(configuration, FIELD_TYPE_ID(category, datarate_field)).get_value_double();
    const unsigned width =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, width_field)).get_value_unsigned_int();
    const std::string& mode =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, mode_field)).get_value_string();
    // Both thresholds are in Mbps per unit of width, the unit of lane_rate below, and not in Hz.
    const double general = general_threshold.get_value_double();
    const double special = special_threshold.get_value_double();

    // The (mode, width) pairs that take the special threshold.
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    // The list may be empty, and then the general threshold holds for all rows.
    std::vector<std::pair<std::string, unsigned>> special_pairs;
    // The iterator moves twice per pass, once past the mode and once past the width, so the loop
    // header has no step. A list of odd length stops at the assertion before the missing width is
    // read. The pairs are all read before any is compared, so a bad entry fails even when an
    // earlier pair matches the row.
    for (auto params_iter = parameters.begin(), params_end = parameters.end(); params_iter != params_end;)
    {
        const FIELD_VALUE& pair_mode = **params_iter;
        ++params_iter;
        ZAN_ASSERT(params_iter != params_end);
        special_pairs.emplace_back(pair_mode.get_value_string(), (*params_iter)->get_value_unsigned_int());
        ++params_iter;
    }

    double threshold = general;
    for (const auto& [pair_mode, pair_width] : special_pairs)
    {
        // Mode and width must both be equal, the mode as exact text. The search may stop at the
        // first match because all pairs lead to the same special threshold, so duplicates do no
        // harm.
        if (pair_mode == mode && pair_width == width)
        {
            threshold = special;
            break;
        }
    }
    // With a rate of 25000 and a width of 40 the lane rate is 625: a threshold of 600 gives the
    // high-speed text and one of 625 the low-speed text, as the comparison is strict. A width of 0
    // gives a lane rate of 0, which is low speed for any threshold that is not negative.
    const double lane_rate = per_width(rate, width);
    result.set_value_string(lane_rate > threshold ? high_speed.get_value_string() : low_speed.get_value_string());
}
