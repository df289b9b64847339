// The Wavenholt DSP, RAM and clock rules: the DSP output routing toggle rate,
// DSP attributes from the device data, the M20K width mode, port static
// probability and clock toggle rate, toggle rates from clock enables and the
// HPS application attribute.
#include "wavenholt/dsp_ram_modes_wv.h"
#include "wavenholt/translation_functions_wv.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "kazrin/translation_functions_kz.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "pe_type_id.h"
#include "physical_ram_width.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "ksb_mem/mem_strings.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace
{
using boost::algorithm::contains;

const std::string s_dsp = "dsp";
const std::string s_ram = "ram";

// Shorthand for a field of the "dsp" category. It returns a reference, which lets callers bind
// texts without copying them.
const FIELD_VALUE& dsp_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(s_dsp, name));
}

// The index is not checked here. Each rule that gets here, directly or through field_of, first
// asserts the exact size of its parameter list, and a new caller has to do the same.
const std::string& text_parameter(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    return parameters[index]->get_value_string();
}

// A missing key throws inside the lookup, so the dereference is reached only for an entry that was
// found.
const FIELD_VALUE& named(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    return *HELPERS::find_or_throw(named_parameters, key);
}

// The field of the row whose category and name are the texts of the two
// parameters.
const FIELD_VALUE& field_of(const ZAN_CONFIGURATION* configuration,
                            const RULE_PARAMETER_LIST& parameters,
                            std::size_t category_index,
                            std::size_t name_index)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(text_parameter(parameters, category_index),
                                                             text_parameter(parameters, name_index)));
}

// The output width in bits of the DSP mode: the first test that the mode
// passes decides.
double dsp_output_width(const std::string& mode)
{
    // The tests look for a part of the name, so suffixes do not matter: "TWO_18X19__CHAIN" gives
    // 72 just as "TWO_18X19" does. A new mode whose name contains one of these texts has to be
    // tested before it.
    if (contains(mode, "TWO_18X19"))
        return 72;
    if (contains(mode, "TWO_12X12"))
        return 48;
    if (contains(mode, "SUM_OF_2_18X19") || contains(mode, "ONE_18X19_PLUS_36"))
        return 37;
    // The only mode whose width depends on the double accumulator: "SUM_OF_4_9X9__DOUBLE_ACC"
    // gives 64 and plain "SUM_OF_4_9X9" gives 20. For the others the suffix changes nothing.
    if (contains(mode, "SUM_OF_4_9X9"))
        return contains(mode, "DOUBLE_ACC") ? 64 : 20;
    if (contains(mode, "ONE_27X27"))
        return 54;
    if (contains(mode, "FLOAT") || contains(mode, "FP16"))
        return 32;
    // An unknown mode fails instead of returning 0, since a width of 0 would turn into a
    // believable toggle rate of 0.
    throw ZAN_EXCEPTION("Cannot determine DSP output width", __FILE__, __LINE__);
}

// The engine's name of a node type, in small letters.
std::string lower_case_type_name(UTN_MICRO_TNODES_ENUM value)
{
    // The lowering works in place, so it is done on a local copy. The result serves as a key in
    // the device data path, where the type names are looked up in small letters.
    std::string name = utn_get_debug_string(value);
    stl_tolower(name);
    return name;
}
} // namespace

// A mode is a base name followed by optional parts, each introduced by a double underscore.
// "SUM_OF_2_18X19__CHAIN__SYSTOLIC_REG" splits into base "SUM_OF_2_18X19", "CHAIN_OUTPUT",
// "DOUBLE_ACC_DISABLED" and "SYSTOLIC_REG_ENABLED".
WV_DSP_MODE wv_split_dsp_mode(const std::string& mode)
{
    WV_DSP_MODE parts;
    // Without a double underscore, find returns npos and substr then yields the whole mode. Single
    // underscores belong to the base name.
    parts.base_mode = mode.substr(0, mode.find("__"));
    // The parts are searched for in the whole mode, so their order is free. A part that is absent
    // still gets a text, because get_dsp_attribute_value_based_on_user_settings uses each of these
    // texts as a level of its path.
    parts.chain = contains(mode, "__CHAIN") ? "CHAIN_OUTPUT" : "REGULAR_CHAIN_OUTPUT";
    parts.double_accumulator = contains(mode, "__DOUBLE_ACC") ? "DOUBLE_ACC_ENABLED" : "DOUBLE_ACC_DISABLED";
    parts.systolic = contains(mode, "__SYSTOLIC_REG") ? "SYSTOLIC_REG_ENABLED" : "SYSTOLIC_REG_DISABLED";
    return parts;
}

// Multiplies the output width by the toggles per second and the clock enable. For a TWO_12X12 mode
// at 100 MHz with toggle rate 0.125 and clock enable 0.5 this is 48 * 12,500,000 * 0.5 =
// 300,000,000. Both rates enter as plain factors, so they have to be fractions and not
// percentages.
void TRANSLATION_FUNCTIONS_WV::dsp_routing_tr_wv(RULE_PARAMETER_LIST&,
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
    const double frequency_mhz = dsp_field(configuration, "clock_freq").get_value_double();
    const double toggle_rate = dsp_field(configuration, "toggle_rate").get_value_double();
    const double clock_enable = dsp_field(configuration, "clock_enable").get_value_double();
    const std::string& mode = dsp_field(configuration, "mode").get_value_string();
    // An unknown mode throws here, before the result is touched.
    const double width = dsp_output_width(mode);
    // The factor 1000000 turns MHz into Hz. There is no factor of two as in the clock rules below,
    // since the toggle rate already states how often the outputs change per cycle.
    result.set_value_double(width * (frequency_mhz * 1000000.0 * toggle_rate) * clock_enable);
}

// Finds an attribute's value in the device data. The element type and the DSP settings of the row
// are turned into a path of keys, the values stored under that path are collected, and the one
// labelled with the attribute's name becomes the result. A change to a key or to the order of the
// path makes the lookup miss.
void TRANSLATION_FUNCTIONS_WV::get_dsp_attribute_value_based_on_user_settings(
    RULE_PARAMETER_LIST& translation_parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    ZAN_CONFIGURATION* configuration,
    PE_MANAGER_INTERFACE*,
    const std::string*,
    const unsigned*,
    const REQUIRED_CONFIGURATIONS*,
    const PE_TYPE_ID* pe_type,
    const std::string*,
    int,
    const std::string* attribute_name,
    const std::string*,
    const unsigned*,
    const std::string*,
    FIELD_VALUE& result)
{
    constexpr std::size_t EXPECTED_PARAMETERS = 5;
    // Parameter 0 is the category; 1 to 4 name the fields of that category that hold the mode, the
    // coefficient input, the preadder and the last selection. The field_of calls below rely on
    // these positions.
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));
    // Many rules ignore this argument and the attribute name, but this one dereferences both.
    ZAN_ASSERT(pe_type != nullptr);
    ZAN_ASSERT(attribute_name != nullptr);

    // Three levels of the element type are needed, as the same type can occur on different dice
    // and under different top-level elements.
    const std::string die_name = lower_case_type_name(pe_type->die_type);
    const std::string top_level_name = lower_case_type_name(pe_type->top_level_type);
    const std::string type_name = lower_case_type_name(pe_type->type);

    const std::string& mode = field_of(configuration, translation_parameters, 0, 1).get_value_string();
    const std::string& coefficient_input = field_of(configuration, translation_parameters, 0, 2).get_value_string();
    const std::string& preadder = field_of(configuration, translation_parameters, 0, 3).get_value_string();
    // This one is converted to text instead of read as text, because it is used as a path key
    // whatever kind of value the field holds.
    const std::string selection = field_of(configuration, translation_parameters, 0, 4).value_to_string();

    // The mode text itself never appears in the path; only its separate parts do.
    const WV_DSP_MODE parts = wv_split_dsp_mode(mode);
    // The order is the nesting of the device data, from the die down to the individual settings.
    // The two YES tests are exact: another spelling or an empty field selects the DISABLED branch
    // without an error. The selection goes in as it stands, and the last key is fixed.
    const std::vector<std::string> path = {"ROOT",
                                           "ZAN_DATA",
                                           "DICE",
                                           die_name,
                                           "POWER_ELEMENTS",
                                           top_level_name,
                                           type_name,
                                           "ATTRIBUTE_CONFIGURATIONS",
                                           parts.base_mode,
                                           coefficient_input == "YES" ? "COEF_INPUT_ENABLED" : "COEF_INPUT_DISABLED",
                                           parts.double_accumulator,
                                           parts.chain,
                                           preadder == "YES" ? "PREADDER_ENABLED" : "PREADDER_DISABLED",
                                           parts.systolic,
                                           selection,
                                           "1"};

    // Filled by the call below with plain pointers that this method does not free; the chosen text
    // is copied out before the method returns.
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(MORAVEL_DEVICE_DATA::get_root().get(), path, values, nullptr);
    // A stored value carries the attribute name as its user string and the setting as its value,
    // so the comparison uses the first and the result the second. The first match wins.
    const auto match = std::find_if(values.begin(), values.end(), [&](const FIELD_VALUE* value) {
        return value->get_user_string_or_value() == *attribute_name;
    });
    // The end iterator must not be dereferenced, so no match becomes an empty text. That way an
    // unknown attribute and an attribute with an empty value fail in the same check below.
    const std::string text = match == values.end() ? std::string() : (*match)->value_to_string();
    ZAN_ASSERT_MSG(text.length() > 0, "result.length() > 0");
    result.set_value_string(text);
}

// Reduces the row's mode to its base name, for example "ONE_27X27__CHAIN" to "ONE_27X27". It uses
// the same split as the attribute lookup, so both agree on where the base name ends.
void TRANSLATION_FUNCTIONS_WV::post_process_mode_attr(RULE_PARAMETER_LIST& translation_parameters,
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
    constexpr std::size_t EXPECTED_PARAMETERS = 2;
    // Parameter 0 is the category and parameter 1 the name of the mode field.
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));
    const std::string& mode = field_of(configuration, translation_parameters, 0, 1).get_value_string();
    result.set_value_string(wv_split_dsp_mode(mode).base_mode);
}

// Passes each argument on in the same order and adds nothing, so a change to the Kazrin rule
// changes the Wavenholt result as well.
void TRANSLATION_FUNCTIONS_WV::wv_m20k_get_physical_width(RULE_PARAMETER_LIST& translation_parameters,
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
    // The width modes are those of the Kazrin M20K blocks.
    TRANSLATION_FUNCTIONS_KZ::kz_m20k_get_physical_width(
        translation_parameters, mdev_data_paths, named_translation_parameters, configuration, pe_manager, config_type,
        config_id, required_configurations, pe_type, instance_path, pe_index, attribute_name, supply_name,
        supply_voltage_mv, port_name, result);
}

// Picks one of two probability fields by comparing a selector field with a given text, then, if
// asked, spreads the value over the blocks stacked in depth. With a value of 0.6, a depth of 1500
// and a physical depth of 512, the ratio is 3 and the result 0.2.
void TRANSLATION_FUNCTIONS_WV::wv_m20k_port_sp(RULE_PARAMETER_LIST& translation_parameters,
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
    constexpr std::size_t EXPECTED_PARAMETERS = 6;
    // The positions are: category, selector field, selector text, field to read on a match, field
    // to read otherwise, and the flag that turns on the division.
    ZAN_ASSERT((translation_parameters.size() == EXPECTED_PARAMETERS));
    const std::string& category = text_parameter(translation_parameters, 0);
    // The names "width" and "depth" are fixed, and both are read even when the flag is off, so the
    // category must have these fields in either case.
    const unsigned width =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, "width")).get_value_unsigned_int();
    const unsigned depth =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, "depth")).get_value_unsigned_int();
    // The depth of a block depends on how wide it is configured, so the physical width is worked
    // out first and fed into the depth.
    const unsigned physical_depth = m20k_physical_depth(physical_ram_width(width), depth);

    // Both sides are compared as texts, unlike in m20k_clock_with_enable_tr, where the kinds of
    // the values have to agree too.
    const bool selected = field_of(configuration, translation_parameters, 0, 1).value_to_string() ==
                          text_parameter(translation_parameters, 2);
    // Only the chosen field is read; the other one may be missing from the row without harm.
    double value = field_of(configuration, translation_parameters, 0, selected ? 3 : 4).get_value_double();
    if (translation_parameters[5]->get_value_bool())
    {
        // Checked only inside this branch, since the physical depth is used for nothing but the
        // division.
        ZAN_ASSERT(physical_depth != 0);
        // The cast has to come before the division: in whole numbers 1500 / 512 would already be
        // cut to 2, and rounding up could no longer give 3.
        const double depth_ratio = std::ceil(static_cast<double>(depth) / physical_depth);
        // The ratio is 0 exactly when the depth is 0, so a memory without words fails here instead
        // of producing an infinite value.
        ZAN_ASSERT(depth_ratio != 0);
        value /= depth_ratio;
    }
    result.set_value_double(value);
}

// Gives the toggles per second of a clock after its enable, choosing between two pairs of
// frequency and enable by a selector field. At 200 MHz with an enable of 0.5 the result is 200 *
// 2,000,000 * 0.5 = 200,000,000.
void TRANSLATION_FUNCTIONS_WV::m20k_clock_with_enable_tr(RULE_PARAMETER_LIST& translation_parameters,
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
    constexpr std::size_t EXPECTED_PARAMETERS = 7;
    // The order is: category, selector field, selector value, then frequency and enable fields for
    // a match, then the same two for the other case. Exchanging the pairs would raise no error
    // here but would read the wrong clock.
    ZAN_ASSERT(translation_parameters.size() == EXPECTED_PARAMETERS);
    // Every parameter but the selector value is a text, all read first.
    const std::string& category = text_parameter(translation_parameters, 0);
    const std::string& selector_field = text_parameter(translation_parameters, 1);
    // Kept as a field value and not as text, so that the comparison below can take its kind into
    // account.
    const FIELD_VALUE& selector_value = *translation_parameters[2];
    const std::string& frequency_if_selected = text_parameter(translation_parameters, 3);
    const std::string& enable_if_selected = text_parameter(translation_parameters, 4);
    const std::string& frequency_otherwise = text_parameter(translation_parameters, 5);
    const std::string& enable_otherwise = text_parameter(translation_parameters, 6);

    // Values of different kinds never match: a text "1" is not an int 1.
    const bool selected =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, selector_field)) == selector_value;
    // One flag chooses both the frequency and the enable, which keeps the pair together; the
    // fields of the other pair are not read.
    const double frequency_mhz =
        get_rule_field_value(configuration,
                             FIELD_TYPE_ID(category, selected ? frequency_if_selected : frequency_otherwise))
            .get_value_double();
    const double enable =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, selected ? enable_if_selected : enable_otherwise))
            .get_value_double();
    // Two toggles per clock cycle.
    result.set_value_double(frequency_mhz * 2000000.0 * enable);
}

// Splits a clock into a share gated by the local enable and a rest that ignores it, with the
// global enable gating both. For 100 MHz, local enable 0.5, local fraction 0.4 and global enable
// 0.5, the first factor is 0.4 * 0.5 + 0.6 = 0.8, the second 100,000,000, and the result
// 80,000,000.
void TRANSLATION_FUNCTIONS_WV::get_tr_from_global_local_enables(RULE_PARAMETER_LIST& translation_parameters,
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
    // Everything is passed by name, so a positional parameter is refused.
    ZAN_ASSERT(translation_parameters.empty());
    // The category and the next three parameters are texts that say where to look in the row. The
    // local fraction further down differs: it is the number itself and belongs to the rule, not to
    // the row.
    const std::string& category = named(named_translation_parameters, "category").get_value_string();
    const std::string& frequency_field = named(named_translation_parameters, "clk_freq_mhz").get_value_string();
    const std::string& local_field = named(named_translation_parameters, "local_en").get_value_string();
    const std::string& global_field = named(named_translation_parameters, "global_en").get_value_string();
    const double frequency_mhz =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, frequency_field)).get_value_double();
    const double local_enable =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, local_field)).get_value_double();
    const double global_enable =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, global_field)).get_value_double();
    // The share of the clock that the local enable gates.
    const double local_fraction = named(named_translation_parameters, "local_fraction").get_value_double();
    // With a local fraction of 0 the local enable has no effect; with 1 it gates the whole clock.
    // The fraction is not range checked, and a value above 1 would make the ungated share
    // negative. The factor 2.0 stands for the two edges of a clock cycle.
    result.set_value_double((local_fraction * local_enable + (1.0 - local_fraction)) *
                            (frequency_mhz * 2.0 * 1000000.0 * global_enable));
}

// Turns the application chosen in the row into the attribute text. There are three outcomes, tried
// in order: the off text, the name unchanged, or the name with the number of cores. For instance,
// an unlisted application "APP" with 2 in the cores field becomes "APP_2CPUS".
void TRANSLATION_FUNCTIONS_WV::hps_application(RULE_PARAMETER_LIST& translation_parameters,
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
    const std::string& category = named(named_translation_parameters, "category").get_value_string();
    const std::string& app_field = named(named_translation_parameters, "app_field").get_value_string();
    // The row and the attribute may spell the off state differently, so the text to recognise and
    // the text to return are separate parameters.
    const std::string& off_field_value = named(named_translation_parameters, "off_field_value").get_value_string();
    const std::string& off_attribute_value =
        named(named_translation_parameters, "off_attribute_value").get_value_string();
    const std::string& application =
        get_rule_field_value(configuration, FIELD_TYPE_ID(category, app_field)).get_value_string();

    // Tested first, so the off value is translated even if it also appears in the list, and the
    // number of cores is not needed for it.
    if (application == off_field_value)
    {
        result.set_value_string(off_attribute_value);
        return;
    }
    // Applications listed in the parameters keep their name; the others are
    // told apart by the number of processor cores.
    const bool listed =
        std::any_of(translation_parameters.begin(), translation_parameters.end(),
                    [&](const FIELD_VALUE* parameter) { return parameter->get_value_string() == application; });
    // The list may have any length. If it is empty, nothing counts as listed and each application
    // other than the off value gets the cores suffix. The comparison is exact, including letter
    // case.
    if (listed)
    {
        result.set_value_string(application);
        return;
    }
    // Looked up only at this point, so a rule whose applications are all listed or off works
    // without this parameter.
    const std::string& cpus_field = named(named_translation_parameters, "cpus_field").get_value_string();
    const std::string cpus = get_rule_field_value(configuration, FIELD_TYPE_ID(category, cpus_field)).value_to_string();
    // The suffix has to match the spelling used for the attribute values, with the number directly
    // before "CPUS" and no second underscore.
    result.set_value_string(application + "_" + cpus + "CPUS");
}
