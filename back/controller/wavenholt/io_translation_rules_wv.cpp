/*
 * Computes the values fed to the I/O power elements from the fields of one row. Most rules follow
 * one path: fetch the conversion factor, pick a base frequency by the row's application, and store
 * factor times base. The data-bus rule also divides by the row's tiles or lanes, taken from the
 * resource-count functions, so both sides must keep the same formulas. The buffer rule hands its
 * work to a general toggle-rate rule. Each rule delivers its answer only through the result
 * argument and keeps nothing between calls.
 */
#include "wavenholt/io_translation_rules_wv.h"

#include "field_value.h"
#include "field_value_string.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "jaxmoor/translation_functions_jx.h"
#include "resource_count_functions.h"
#include "wavenholt/io_constants_wv.h"
#include "wavenholt/io_resource_counts_wv.h"
#include "wavenholt/io_row_fields_wv.h"
#include "wavenholt/translation_functions_wv.h"
#include "zan_exception.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

// The translation rules that turn a Wavenholt I/O row into the inputs of its
// I/O power elements: toggle rates of the buffers, the data bus and the PHY
// clocks, the pin count of the row and the register-pair attribute.

namespace
{
const std::string s_undefined_toggle_rate_factor = "Undefined toggle-rate conversion factor";
// Only the PHY clock rule for both EMIF and SERDES rows reports this text; the other rules that
// need a factor use the one above.
const std::string s_undefined_factor = "Undefined conversion factor";

double io_double(const ZAN_CONFIGURATION* row, const std::string& field_name)
{
    return wv_io_field(row, field_name).get_value_double();
}

// The conversion factor: the rule's first parameter.
const FIELD_VALUE& conversion_factor(const RULE_PARAMETER_LIST& translation_parameters, const std::string& missing)
{
    // Calling front() on an empty list is undefined, so the missing parameter has to be caught
    // first. The caller supplies the message.
    if (translation_parameters.empty())
        throw ZAN_EXCEPTION(missing, __FILE__, __LINE__);
    return *translation_parameters.front();
}

// A frequency (MHz) truncated to a whole unsigned 32-bit number; a negative
// frequency (or none) counts as 0 and one beyond the range as its largest
// value, so that the conversion never wraps.
uint32_t whole_mhz(double frequency)
{
    // Written as a negated comparison so that NaN is caught too: NaN > 0.0 is false, and so would
    // be NaN <= 0.0.
    if (!(frequency > 0.0))
        return 0;
    // Has to come before the cast, since converting a double beyond the range of the integer type
    // is undefined in C++.
    if (frequency >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    // Drops the fraction and does not round: 1066.67 becomes 1066.
    return static_cast<uint32_t>(frequency);
}

// The PHY clock of an EMIF row: its pin frequency times its DDR factor.
double emif_phy_clock(const ZAN_CONFIGURATION* row)
{
    // The rate must match one of the three texts exactly, and anything else throws. A pin
    // frequency of 1200 at "Quarter" gives 300. The result keeps its fraction, as whole_mhz is not
    // applied here.
    const std::string& ddr_rate = wv_io_text(row, IO_CONSTANTS_WV::s_ddr_rate);
    double ddr_factor = 0.0;
    if (ddr_rate == "Full")
        ddr_factor = 1.0;
    else if (ddr_rate == "Half")
        ddr_factor = 0.5;
    else if (ddr_rate == "Quarter")
        ddr_factor = 0.25;
    else
        throw ZAN_EXCEPTION("Unkonwn DDR_rate conversion factor", __FILE__, __LINE__);
    return io_double(row, IO_CONSTANTS_WV::s_pin_freq) * ddr_factor;
}

// Stores factor x base by the factor's kind: a double for a DOUBLE factor, a
// 64-bit integer (the base truncated, times the factor) for a LONG64 factor.
// A negative base counts as 0.
void store_by_factor(const FIELD_VALUE& factor, double base, FIELD_VALUE& result)
{
    // With 0.0 as the first argument a NaN base also becomes 0.0, because std::max returns its
    // first argument when the comparison is false.
    const double clamped = std::max(0.0, base);
    // The kind of the factor alone picks the setter; the kind of the result is not looked at.
    switch (factor.get_type())
    {
    case FIELD_DATA_TYPE::DOUBLE:
        result.set_value_double(factor.get_value_double() * clamped);
        return;
    case FIELD_DATA_TYPE::LONG64:
        // The base loses its fraction before the multiplication, so the kind of the factor changes
        // the number: a base of 156.25 with a factor of 2 gives 312 here and 312.5 for a DOUBLE
        // factor.
        result.set_value_long64(static_cast<int64_t>(clamped) * factor.get_value_long64());
        return;
    default:
        throw ZAN_EXCEPTION("Unkonwn conversion factor type", __FILE__, __LINE__);
    }
}
} // namespace

double wv_io_divide_by_jfactor(uint32_t rate, uint32_t jfactor)
{
    // A zero factor has to fail here, as a floating-point division would return infinity or NaN
    // and let it travel on.
    ZAN_ASSERT(jfactor != 0);
    // The cast makes this a floating-point division: 1250 / 8 gives 156.25, not 156.
    return static_cast<double>(rate) / jfactor;
}

void TRANSLATION_FUNCTIONS_WV::wv_io_buffer_toggle_rate(RULE_PARAMETER_LIST&,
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
    // The application only decides which field holds the frequency; the toggle rate comes from the
    // same field for every row.
    const std::string& application = wv_io_text(configuration, IO_CONSTANTS_WV::s_application);
    FIELD_VALUE_STRING category(IO_CONSTANTS_WV::s_io_category);
    FIELD_VALUE_STRING frequency(application == IO_CONSTANTS_WV::s_application_serdes ? IO_CONSTANTS_WV::s_serdes_rate
                                                                                      : IO_CONSTANTS_WV::s_pin_freq);
    FIELD_VALUE_STRING toggle_rate(IO_CONSTANTS_WV::s_pin_tr);
    // This list takes the place of the rule's own parameters, which are ignored. Its order is
    // category, frequency field, toggle-rate field. The entries point to local objects, so they
    // are valid only until this function returns.
    RULE_PARAMETER_LIST parameters = {&category, &frequency, &toggle_rate};
    const TRANSLATION_FUNCTION toggle_rate_rule =
        get_translation_function("TRANSLATION_FUNCTIONS::toggle_rate_from_field_and_clock_freq");
    // Everything but the parameter list is passed on as received, and the called rule writes the
    // result itself.
    toggle_rate_rule(parameters, mdev_data_paths, named_translation_parameters, configuration, pe_manager, config_type,
                     config_id, required_configurations, pe_type, instance_path, pe_index, attribute_name, supply_name,
                     supply_voltage_mv, port_name, result);
}

void TRANSLATION_FUNCTIONS_WV::wv_io_emif_and_serdes_block__data_bus_toggle_rate(
    RULE_PARAMETER_LIST& translation_parameters,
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
    // Fetched before the row is looked at, so a rule without a factor fails for every row and not
    // just for some.
    const FIELD_VALUE& factor = conversion_factor(translation_parameters, s_undefined_toggle_rate_factor);
    const std::string& application = wv_io_text(configuration, IO_CONSTANTS_WV::s_application);
    double rate = 0.0;
    double count = 0.0;
    // SERDES rows are measured by channels and their data rate, memory rows by pins and pin
    // frequency.
    if (application == IO_CONSTANTS_WV::s_application_serdes)
    {
        rate = io_double(configuration, IO_CONSTANTS_WV::s_serdes_rate);
        count = wv_io_field(configuration, IO_CONSTANTS_WV::s_serdes_channels).get_value_unsigned_int();
    }
    else if (wv_io_is_memory_interface(application))
    {
        rate = io_double(configuration, IO_CONSTANTS_WV::s_pin_freq);
        count = wv_io_field(configuration, IO_CONSTANTS_WV::s_pin_count).get_value_int();
    }

    const auto count_type = named_translation_parameters.find("count_type");
    // There is no default, because dividing by tiles or by lanes gives different rates for the
    // same row.
    if (count_type == named_translation_parameters.end())
        throw ZAN_EXCEPTION("'count_type' not specified!", __FILE__, __LINE__);
    const std::string& count_type_text = count_type->second->get_value_string();
    unsigned divisor = 0;
    // These are the plain counts, before the spread over element types. They look up
    // "serdes_support" in the same named parameters, so that setting affects the divisor.
    if (count_type_text == "tile")
        divisor = wv_io48_tile_count(named_translation_parameters, configuration);
    else if (count_type_text == "lane")
        divisor = wv_io_lane_count(named_translation_parameters, configuration);
    else
        throw ZAN_EXCEPTION("Unknown count_type! Only 'tile' or 'lane' supported.", __FILE__, __LINE__);
    // Rows without tiles or lanes fail here, for example "gpio" rows, or SERDES rows when support
    // is off. The rule is therefore meant for rows that do create such elements.
    ZAN_ASSERT(divisor != 0);

    // The traffic of the whole row is shared evenly by its elements, and a negative rate counts as
    // 0. 24 channels at 1000 fill 2 tiles, so each tile gets 24 * 1000 / 2 = 12000.
    const double value = (rate < 0.0 ? 0.0 : count * rate) / divisor;
    // The factor is read as a double whatever its kind, unlike in the PHY clock rules, which go
    // through store_by_factor.
    result.set_value_double(factor.get_value_double() * value);
}

void TRANSLATION_FUNCTIONS_WV::wv_io_emif_and_serdes_block__phyclk_phs_toggle_rate(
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
    const FIELD_VALUE& factor = conversion_factor(translation_parameters, s_undefined_toggle_rate_factor);
    const std::string& application = wv_io_text(configuration, IO_CONSTANTS_WV::s_application);
    // Stays 0 for other applications, so such a row stores a zero instead of failing.
    double base = 0.0;
    // The frequency is cut to whole MHz before the scaling, not after it, so 800.9 is scaled as
    // 800.
    if (application == IO_CONSTANTS_WV::s_application_serdes)
        base = scale_vco_frequency(whole_mhz(io_double(configuration, IO_CONSTANTS_WV::s_serdes_rate)));
    else if (wv_io_is_memory_interface(application))
        base = scale_vco_frequency(whole_mhz(io_double(configuration, IO_CONSTANTS_WV::s_pin_freq)));
    store_by_factor(factor, base, result);
}

void TRANSLATION_FUNCTIONS_WV::wv_io_emif_and_serdes_block__phyclk_toggle_rate(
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
    const FIELD_VALUE& factor = conversion_factor(translation_parameters, s_undefined_factor);
    const std::string& application = wv_io_text(configuration, IO_CONSTANTS_WV::s_application);
    // Rows that are neither SERDES nor memory interfaces keep this 0 and do not fail.
    double base = 0.0;
    if (application == IO_CONSTANTS_WV::s_application_serdes)
    {
        // Only the SERDES rate is cut to whole MHz before the division: 1250.8 with a factor of 8
        // gives 1250 / 8 = 156.25. A zero in that field fails inside the call.
        base = wv_io_divide_by_jfactor(whole_mhz(io_double(configuration, IO_CONSTANTS_WV::s_serdes_rate)),
                                       wv_io_field(configuration, IO_CONSTANTS_WV::s_jfactor).get_value_unsigned_int());
    }
    else if (wv_io_is_memory_interface(application))
    {
        // The DDR factor plays the part here that the division has for SERDES rows, and the pin
        // frequency keeps its fraction.
        base = emif_phy_clock(configuration);
    }
    store_by_factor(factor, base, result);
}

void TRANSLATION_FUNCTIONS_WV::wv_io_emif_only_block__phyclk_toggle_rate(RULE_PARAMETER_LIST& translation_parameters,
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
    const FIELD_VALUE& factor = conversion_factor(translation_parameters, s_undefined_toggle_rate_factor);
    const std::string& application = wv_io_text(configuration, IO_CONSTANTS_WV::s_application);
    // SERDES rows give 0 here, unlike in the combined rule above. The DDR rate is read only for
    // memory rows, so an unknown rate text on another row does not throw.
    const double base = wv_io_is_memory_interface(application) ? emif_phy_clock(configuration) : 0.0;
    store_by_factor(factor, base, result);
}

void TRANSLATION_FUNCTIONS_WV::wv_io_calculate_number_of_pins(RULE_PARAMETER_LIST&,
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
    int pins = wv_io_field(configuration, IO_CONSTANTS_WV::s_pin_count).get_value_int();
    const std::string& application = wv_io_text(configuration, IO_CONSTANTS_WV::s_application);
    // Read for every row and not only for SERDES ones, so the field has to exist on all rows that
    // reach this rule.
    const std::string& imported = wv_io_text(configuration, IO_CONSTANTS_WV::s_imported_from_zano);
    // Only a SERDES row marked exactly "no" takes its channels as the pin count. An imported
    // SERDES row keeps the count in its pin field, as do all other applications.
    if (application == IO_CONSTANTS_WV::s_application_serdes && imported == "no")
    {
        pins = static_cast<int>(
            HELPERS::field_value_to_nonnegative_int(wv_io_field(configuration, IO_CONSTANTS_WV::s_serdes_channels)));
    }
    result.set_value_int(pins);
}

void TRANSLATION_FUNCTIONS_WV::wv_wvio12pnr_ioereg_top_pnr_x2_attr_reva(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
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
    const std::string& application = wv_io_text(configuration, IO_CONSTANTS_WV::s_application);
    // Read before the application is tested, so the parameter is looked up for every row.
    const std::string& gpio_setting = get_named_string_parameter(named_translation_parameters, "gpio_setting");
    if (application == IO_CONSTANTS_WV::s_application_gpio)
    {
        result.set_value_string(gpio_setting);
        return;
    }
    // Looked up only after the GPIO case has returned, so a GPIO row does not touch these two
    // parameters.
    const std::string& default_setting = get_named_string_parameter(named_translation_parameters, "default");
    const std::string& unused_setting = get_named_string_parameter(named_translation_parameters, "unused");
    if (application == IO_CONSTANTS_WV::s_application_serdes)
    {
        // Uses the channels themselves, not whole lanes. Where elements are created as
        // wv_io_ioereg_pnr_x2_count_reva counts them, those past the last channel are the ones
        // that end up with the unused setting.
        const unsigned elements_in_use = count_per_logical_element(
            wv_io_field(configuration, IO_CONSTANTS_WV::s_serdes_channels).get_value_unsigned_int(),
            named_translation_parameters);
        // Indexes start at 0, so with 5 elements in use index 4 gets the default and index 5 the
        // unused setting. A negative index turns into a very large number in the cast and reads as
        // unused.
        result.set_value_string(static_cast<unsigned>(pe_index) >= elements_in_use ? unused_setting : default_setting);
        return;
    }
    // All remaining applications, memory interfaces among them, get the default whatever the
    // element's index.
    result.set_value_string(default_setting);
}
