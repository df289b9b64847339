// The Kazrin rules of the UMT and DRX dies and the ADC tiles (toggle rates,
// sampling frequency, MAIB channel values, ADC utilisation), and the name of
// the compact thermal model.
#include "kazrin/translation_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "import_function_support.h"
#include "kazrin/translation_rule_conventions_kz.h"
#include "moravel_device_data.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "translation_rule.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using namespace TRANSLATION_FUNCTIONS_KZ;

// Reads the parameter as a 64-bit integer, the type in which the UMT rule stores its toggle rate.
int64_t named_long64(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    return named_parameter(named_parameters, key).get_value_long64();
}

// The field's value in every row of the configuration type, in id order.
std::vector<FIELD_VALUE*> field_column(PE_MANAGER_INTERFACE& pe_manager,
                                       const std::string& config_type,
                                       const std::string& category,
                                       const std::string& name)
{
    // The vector holds pointers, not copies; the rules here read through them and delete none.
    // Columns fetched for the same configuration type are matched up by index, so callers compare
    // their sizes before indexing.
    std::vector<FIELD_VALUE*> values;
    pe_manager.get_field_values(FIELD_TYPE_ID(category, name), config_type, values);
    return values;
}

// Compares the text with the values the rule gives for the three keys, not with the keys
// themselves. The array reference fixes the length at three, so a list of another size does not
// compile.
bool is_one_of(const std::string& text, const NAMED_RULE_PARAMETERS& named_parameters, const char* const (&keys)[3])
{
    return std::any_of(std::begin(keys), std::end(keys),
                       [&](const char* key) { return text == named_text(named_parameters, key); });
}
} // namespace

// Stores a toggle rate picked by the protocol text and, for the gen4 protocols alone, by the PLD
// frequency too. The protocol texts and the rates both come from the named parameters, so this
// code fixes just their keys and the three accepted gen4 frequencies.
void TRANSLATION_FUNCTIONS_KZ::umt_annotate_with_pld_clk_freq(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.empty(), count_message(COUNT_FORM::C, 0));
    const NAMED_RULE_PARAMETERS& named = named_translation_parameters;
    // Every named parameter is required, whichever branch is taken.
    static const char* const s_required[] = {"category",
                                             "protocol",
                                             "pld_freq",
                                             "g3_x16",
                                             "g3_x8x8",
                                             "g3_x4x4x4x4",
                                             "g4_x16",
                                             "g4_x8x8",
                                             "g4_x4x4x4x4",
                                             "krl_high",
                                             "krl_mid",
                                             "krl_low",
                                             "disabled",
                                             "gen3_toggle_rate",
                                             "gen4_350_toggle_rate",
                                             "gen4_400_toggle_rate",
                                             "gen4_500_toggle_rate",
                                             "krl_high_toggle_rate",
                                             "krl_mid_toggle_rate",
                                             "krl_low_toggle_rate"};
    // The returned value is dropped because the lookup is made for its check. A rule that lacks a
    // key then fails for whatever protocol is chosen, rather than when a user first picks the
    // protocol that needs it.
    for (const char* key : s_required)
        named_parameter(named, key);

    const std::string& category = named_text(named, "category");
    // Two steps: the named parameter gives the name of a field, and the configuration gives that
    // field's value. The PLD frequency below is read the same way, and for gen3 and krl protocols
    // as well, although they do not use it.
    const std::string& protocol =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, named_text(named, "protocol"))).get_value_string();
    const unsigned pld_frequency_mhz =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, named_text(named, "pld_freq")))
            .get_value_unsigned_int();

    // These are parameter keys, which is_one_of turns into protocol texts. The three link
    // arrangements of a generation share one set of rates.
    static const char* const s_gen3[] = {"g3_x16", "g3_x8x8", "g3_x4x4x4x4"};
    static const char* const s_gen4[] = {"g4_x16", "g4_x8x8", "g4_x4x4x4x4"};
    // Stays 0 when the protocol matches none of the texts compared below, so an unlisted protocol
    // gives no toggling instead of an error. An unlisted gen4 frequency, in contrast, throws.
    int64_t toggle_rate = 0;
    if (is_one_of(protocol, named, s_gen3))
        toggle_rate = named_long64(named, "gen3_toggle_rate");
    else if (is_one_of(protocol, named, s_gen4))
    {
        // The frequency must match exactly, with no rounding to the nearest rate. A gen4 protocol
        // at 400 takes gen4_400_toggle_rate, while 450 ends in the exception. A further frequency
        // needs a branch here and a key in s_required.
        if (pld_frequency_mhz == 350)
            toggle_rate = named_long64(named, "gen4_350_toggle_rate");
        else if (pld_frequency_mhz == 400)
            toggle_rate = named_long64(named, "gen4_400_toggle_rate");
        else if (pld_frequency_mhz == 500)
            toggle_rate = named_long64(named, "gen4_500_toggle_rate");
        else
            throw ZAN_EXCEPTION("Unsupported PLD frequency of " + std::to_string(pld_frequency_mhz), __FILE__,
                                __LINE__);
    }
    else if (protocol == named_text(named, "krl_high"))
        toggle_rate = named_long64(named, "krl_high_toggle_rate");
    else if (protocol == named_text(named, "krl_mid"))
        toggle_rate = named_long64(named, "krl_mid_toggle_rate");
    else if (protocol == named_text(named, "krl_low"))
        toggle_rate = named_long64(named, "krl_low_toggle_rate");
    result.set_value_long64(toggle_rate);
}

// Stores the sampling frequency of the die that the element pe_index belongs to. The index gives a
// die number, the device data turns that into a die id, and the first ADC row with that id and a
// port supplies the rate. A die without such a row gets 0.
void TRANSLATION_FUNCTIONS_KZ::set_to_drx_die_sampling_frequency(RULE_PARAMETER_LIST& translation_parameters,
                                                                 MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                                 NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                 ZAN_CONFIGURATION* configuration,
                                                                 PE_MANAGER_INTERFACE* pe_manager,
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
    ZAN_ASSERT_MSG(translation_parameters.empty(), count_message(COUNT_FORM::G, 0));
    // The one path is handed to get_mdev_value_for_xcvr_die, which reads the die's id with it.
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, count_message(COUNT_FORM::J, 1));
    ZAN_ASSERT(pe_manager != nullptr);
    const NAMED_RULE_PARAMETERS& named = named_translation_parameters;
    const std::string& adc_config_type = named_text(named, "configuration");
    const std::string& category = named_text(named, "category");
    const std::string& die_id_name = named_text(named, "adc_die_id");
    const std::string& sample_rate_name = named_text(named, "sample_rate");
    const std::string& port_id_name = named_text(named, "port_id");
    const unsigned num_pes_per_die = named_parameter(named, "num_pes_per_die").get_value_unsigned_int();
    const std::string& xcvr_type = named_text(named, "xcvr_type");
    const std::string& drx_znum = named_text(named, "drx_znum");
    // Guards the division that finds the die. The check on pe_index that follows matters for the
    // cast there, as a negative index would become a huge die number.
    ZAN_ASSERT(num_pes_per_die > 0);
    ZAN_ASSERT(pe_index >= 0);

    // The three columns come from the same configuration type and category, so entry n of each
    // belongs to the same ADC row.
    const std::vector<FIELD_VALUE*> die_ids = field_column(*pe_manager, adc_config_type, category, die_id_name);
    const std::vector<FIELD_VALUE*> sample_rates =
        field_column(*pe_manager, adc_config_type, category, sample_rate_name);
    const std::vector<FIELD_VALUE*> port_ids = field_column(*pe_manager, adc_config_type, category, port_id_name);
    const std::size_t num_rows = die_ids.size();
    // The loop indexes all three vectors with the row count of the die ids; a shorter column would
    // be read past its end.
    ZAN_ASSERT(sample_rates.size() == num_rows);
    ZAN_ASSERT(port_ids.size() == num_rows);

    // Integer division groups consecutive elements by die. With 4 elements per die, indices 0 to 3
    // give die 0 and index 5 gives die 1.
    const unsigned die = static_cast<unsigned>(pe_index) / num_pes_per_die;
    // The ADC rows name their die by a text id, so the die number has to be translated through the
    // device data before it can be compared with them.
    const std::string die_id =
        get_mdev_value_for_xcvr_die(configuration, pe_manager, mdev_data_paths, xcvr_type, drx_znum, die);

    // Kept when no row matches, so a die without a configured ADC port is stored as not sampling.
    double frequency = 0.0;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        // A row with a negative port id is passed over even if its die matches; port 0 counts as a
        // port. The ids are compared as whole texts.
        if (port_ids[row]->get_value_int() >= 0 && die_ids[row]->get_value_string() == die_id)
        {
            // The die samples at twice the row's rate in GSPS, in Hz.
            frequency = sample_rates[row]->get_value_double() * 2e9;
            // The first matching row decides for the whole die, and later rows of the same die are
            // not looked at, even if their rate differs. A rate of 4.0 in that row gives 8e9.
            break;
        }
    }
    store_number(result, frequency);
}

// Chooses between two values given by the rule, going by the element's position alone; neither the
// configuration nor the device data is consulted.
void TRANSLATION_FUNCTIONS_KZ::set_value_for_drx_maib(RULE_PARAMETER_LIST& translation_parameters,
                                                      MDEV_DATA_PATH_LIST&,
                                                      NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                      ZAN_CONFIGURATION*,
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
    // Of every six MAIB elements the first carries the control channel.
    constexpr int s_elements_per_control_channel = 6;
    ZAN_ASSERT_MSG(translation_parameters.empty(), count_message(COUNT_FORM::C, 0));
    // Both values are looked up before the choice, so a rule missing either one fails for every
    // element and not just for those that would use it.
    const FIELD_VALUE& data_channel = named_parameter(named_translation_parameters, "data_channel");
    const FIELD_VALUE& control_channel = named_parameter(named_translation_parameters, "control_channel");
    // Indices 0, 6 and 12 take the control channel value; 1 to 5 and 7 to 11 take the data channel
    // value.
    result.copy_from(pe_index % s_elements_per_control_channel == 0 ? control_channel : data_channel);
}

// Stores the share of the device's ADC ports that are awake: the rows not in deep sleep, divided
// by the tiles found in the device data times the ports per tile. The result is a fraction, not a
// percentage, and it is not capped at 1.
void TRANSLATION_FUNCTIONS_KZ::adc_utilization(RULE_PARAMETER_LIST& translation_parameters,
                                               MDEV_DATA_PATH_LIST& mdev_data_paths,
                                               NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    ZAN_ASSERT_MSG(translation_parameters.empty(), count_message(COUNT_FORM::C, 0));
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, count_message(COUNT_FORM::H, 1));
    ZAN_ASSERT(pe_manager != nullptr);
    const NAMED_RULE_PARAMETERS& named = named_translation_parameters;
    const std::string& adc_resource_name = named_text(named, "adc_resource_name");
    const std::string& config_name = named_text(named, "config_name");
    const std::string& category = named_text(named, "category");
    const std::string& sleep_level_down = named_text(named, "sleep_level_down");
    const std::string& sleep_level_up = named_text(named, "sleep_level_up");
    const std::string& deep_sleep_value = named_text(named, "deep_sleep_value");
    const unsigned ports_per_tile = named_parameter(named, "ports_per_tile").get_value_unsigned_int();

    // The down and up levels are read as two columns of the same rows; the size check below keeps
    // the shared index valid for both.
    const std::vector<FIELD_VALUE*> sleep_level_down_vals =
        field_column(*pe_manager, config_name, category, sleep_level_down);
    const std::vector<FIELD_VALUE*> sleep_level_up_vals =
        field_column(*pe_manager, config_name, category, sleep_level_up);
    const std::size_t num_rows = sleep_level_down_vals.size();
    ZAN_ASSERT(sleep_level_up_vals.size() == num_rows);

    std::vector<std::string> resource_texts;
    MORAVEL_DEVICE_DATA::collect_value_texts(MORAVEL_DEVICE_DATA::get_root().get(),
                                             get_mdev_path(mdev_data_paths, configuration, 0), resource_texts);
    // The number of tiles is the number of texts at the device-data path that equal the resource
    // name exactly. A device that lists the name four times has four tiles, and one that does not
    // list it has none.
    const auto tiles =
        static_cast<uint32_t>(std::count(resource_texts.begin(), resource_texts.end(), adc_resource_name));

    std::size_t active = 0;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        // A row is idle just when both its levels are the deep sleep value. One direction at
        // another level is enough to count the row, and it counts once even if both are awake.
        if (sleep_level_down_vals[row]->get_value_string() != deep_sleep_value ||
            sleep_level_up_vals[row]->get_value_string() != deep_sleep_value)
            ++active;
    }

    // A device without ADC tiles reports 0 instead of dividing by zero, whatever the rows say.
    double utilization = 0.0;
    if (tiles > 0)
    {
        // Checked inside the branch, so a zero port count is accepted for a device with no tiles
        // but fails where it would be a divisor.
        ZAN_ASSERT(ports_per_tile > 0);
        const uint32_t ports = tiles * ports_per_tile;
        // Both counts are converted first because integer division would drop the fraction. With 4
        // tiles of 4 ports and 6 active rows this is 6 / 16 = 0.375.
        utilization = static_cast<double>(active) / static_cast<double>(ports);
    }
    result.set_value_double(utilization);
}

// Builds the model name from three configuration fields, or stores an empty name when a fourth
// field has an excluded value. The nine parameters are positional: a field and the value to
// exclude (#1 to #3), then three pairs that each name a field (#4 to #9).
void TRANSLATION_FUNCTIONS_KZ::get_compact_thermal_model_name(RULE_PARAMETER_LIST& translation_parameters,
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
    // The grade's character that the model name takes, counted from 0.
    constexpr std::size_t XCVR_GRADE_POSITION = 1;
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT_MSG(parameters.size() == 9, count_message(COUNT_FORM::B, 9));
    ZAN_ASSERT(pe_manager);

    // Tested before the other fields are read, so in the excluded case their values and the length
    // of the grade do not matter.
    if (get_rule_field_value(configuration, *parameters[0], *parameters[1]) == *parameters[2])
    {
        result.set_value_string("");
        return;
    }
    const std::string first_part =
        get_rule_field_value(configuration, *parameters[3], *parameters[4]).get_user_string_or_value();
    const std::string xcvr_grade =
        get_rule_field_value(configuration, *parameters[5], *parameters[6]).get_user_string_or_value();
    const std::string last_part =
        get_rule_field_value(configuration, *parameters[7], *parameters[8]).get_user_string_or_value();
    // The grade needs at least two characters, as the second one is indexed below; a shorter text
    // fails here instead of being read past its end.
    ZAN_ASSERT(xcvr_grade.length() > XCVR_GRADE_POSITION);
    // Just one character of the grade goes into the name. Parts "A" and "B" with grade "12" give
    // "A_2_B". The chain starts with a std::string, so the character is appended as text and not
    // added as a number.
    result.set_value_string(first_part + "_" + xcvr_grade[XCVR_GRADE_POSITION] + "_" + last_part);
}
