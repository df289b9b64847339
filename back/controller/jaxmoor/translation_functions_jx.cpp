#include "jaxmoor/translation_functions_jx.h"

#include "jaxmoor/io_constants_jx.h"
#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "not_implemented_yet.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_clock_toggle_rate_from_clock_freq)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_clock_toggle_rate_from_field)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_double_from_percent_to_string_clock_global_enable)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_double_from_percent_to_string_clock_local_enable)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_ds_dsp_dsp_mode_attr)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_ff_mlab_utilization)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_io_buffer_oe_rate)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_io_buffer_toggle_rate)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_io_calculate_pin_freq)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_io_emif_and_serdes_block__phyclk_phs_toggle_rate)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_io_emif_and_serdes_block__phyclk_toggle_rate)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_io_is_differential)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_io_is_dual_pin)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_lab_plus_mlab_utilization)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_lab_utilization)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_logic_ff_utilization)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_logic_plus_ram_ffs_utilization)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_m20k_routing_tr)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_mlab_utilization)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_set_based_on_thresholds_on_field_value)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_toggle_rate_from_clock_freq_and_toggle_rate)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_xcvr_calculate_vod_voltage)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_xcvr_hd_pcs_channel_prot_mode_rx_tx)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_xcvr_pcs_clock_toggle_rate_from_datarate_mbps)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_xcvr_pm_deser_bitslip_bypass)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_xcvr_tx_pll_freq_in_mhz_to_datarate_in_bps)
NOT_IMPLEMENTED_YET_TRANSLATION(TRANSLATION_FUNCTIONS_JX, jx_xcvr_voltage_vccer_vccet_convert_vccer_vccet_field)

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
    double upper_mhz;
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
const std::string s_detailed_power_category = "detailed_power_category";

// The unsigned value of the row's I/O field of that name.
unsigned io_field_unsigned(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(IO_CONSTANTS_JX::s_io_category, name))
        .get_value_unsigned_int();
}
} // namespace

double scale_vco_frequency(uint32_t frequency_mhz)
{
    const double frequency = frequency_mhz;
    if (frequency_mhz == 0 || frequency >= s_vco_minimum_mhz)
        return frequency;
    const double exponent = std::ceil(std::log(s_vco_minimum_mhz / frequency) / std::log(2.0));
    return frequency * std::pow(2.0, exponent);
}

void get_atx_pll_lc_tank_and_divider(double output_frequency_mhz, std::string& divider, std::string& tank)
{
    for (const ATX_PLL_BAND& band : s_atx_pll_bands)
    {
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
    throw ZAN_EXCEPTION("Unsupported output frequency (" +
                            ZANO_IMPORT_FUNCTIONS_JX::format_fixed(output_frequency_mhz) + ") for ATX PLL",
                        __FILE__, __LINE__);
}

int get_io_lane_count(RULE_PARAMETER_LIST&,
                      MDEV_DATA_PATH_LIST&,
                      ZAN_CONFIGURATION* configuration,
                      const PE_TYPE_DESCRIPTION*,
                      const PE_TYPE_ID*,
                      std::string field_name)
{
    const uint64_t pins_per_lane = io_field_unsigned(configuration, field_name);
    const uint64_t lanes = io_field_unsigned(configuration, "emif_lanes");
    // Both factors are below 2^32, so the 64-bit product is exact.
    const uint64_t pins = pins_per_lane * lanes;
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
    const std::string ddr_rate =
        get_rule_field_value(configuration, FIELD_TYPE_ID("ip_category", "ddr_rate")).get_value_string();
    const double memory_clock_mhz =
        get_rule_field_value(configuration, FIELD_TYPE_ID("ip_category", "mem_clk_freq")).get_value_double();
    // Truncated toward zero; of a frequency outside the 64-bit range (or not
    // a number) nothing sensible is left, so it fails rather than converting
    // undefinedly. The low 32 bits of the whole number are the frequency.
    const uint32_t whole_mhz = static_cast<uint32_t>(HELPERS::round_to_int64(std::trunc(memory_clock_mhz)));
    double factor = 0.0;
    if (ddr_rate == "full")
        factor = 1.0;
    else if (ddr_rate == "half")
        factor = 0.5;
    else if (ddr_rate == "quarter")
        factor = 0.25;
    result.set_value_double(whole_mhz * factor);
}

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
    ZAN_ASSERT(pe_manager != nullptr);
    // The savings are reported as a negative contribution to the total.
    result.set_value_double(pe_manager->get_vid_power_savings() * -1.0);
}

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
    if (translation_parameters.empty())
    {
        result.set_value_double(pe_manager->get_config_type_power(s_io_row_configuration));
        return;
    }
    ZAN_ASSERT_MSG(translation_parameters.size() == 2, "Length of PE filtering parameters should be 2");
    // Only the detailed power category filters; another filter kind selects
    // nothing.
    double power = 0.0;
    if (translation_parameters[0]->get_value_string() == s_detailed_power_category)
        power = pe_manager->get_power_by_detailed_category_all(s_io_row_configuration,
                                                               translation_parameters[1]->get_value_string());
    result.set_value_double(power);
}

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
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT(config_type != nullptr);
    ZAN_ASSERT(config_id != nullptr);
    const double total = pe_manager->get_config_power(*config_type, *config_id);
    result.set_value_double(total - pe_manager->get_routing_power(*config_type, *config_id));
}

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
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT(config_type != nullptr);
    ZAN_ASSERT(config_id != nullptr);
    result.set_value_double(pe_manager->get_routing_power(*config_type, *config_id));
}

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
    ZAN_ASSERT_MSG(translation_parameters.size() >= 5, count_message(COUNT_FORM::E, 5));

    // The power types up to the empty separator, then the channel rows' type
    // and their channel-count field, then optionally a filter.
    auto params_iter = translation_parameters.cbegin();
    const auto params_end = translation_parameters.cend();
    std::vector<std::string> config_types;
    for (; params_iter != params_end; ++params_iter)
    {
        const std::string& text = (*params_iter)->get_value_string();
        if (text.empty())
            break;
        config_types.push_back(text);
    }
    ZAN_ASSERT(!config_types.empty());
    ZAN_ASSERT(params_iter != params_end);
    ++params_iter;
    std::array<std::string, 3> channel_texts;
    for (std::string& text : channel_texts)
    {
        ZAN_ASSERT(params_iter != params_end);
        text = (*params_iter++)->get_value_string();
    }
    const std::string& channel_config_type = channel_texts[0];
    const FIELD_TYPE_ID channel_field(channel_texts[1], channel_texts[2]);

    double power = 0.0;
    if (params_iter == params_end)
    {
        for (const std::string& config_type : config_types)
            power += pe_manager->get_config_type_power(config_type);
    }
    else
    {
        const std::string& filter_type = (*params_iter++)->get_value_string();
        ZAN_ASSERT_MSG(filter_type == s_detailed_power_category, "Unsupported filter type: " + filter_type);
        ZAN_ASSERT(params_iter != params_end);
        const std::string& category = (*params_iter)->get_value_string();
        for (const std::string& config_type : config_types)
            power += pe_manager->get_power_by_detailed_category_all(config_type, category);
    }

    std::vector<FIELD_VALUE*> channel_counts;
    pe_manager->get_field_values(channel_field, channel_config_type, channel_counts);
    // Summed in 64 bits: the counts of many rows cannot wrap around.
    uint64_t channels = 0;
    for (const FIELD_VALUE* count : channel_counts)
    {
        if (count->get_type() == FIELD_DATA_TYPE::UNSIGNED_INT)
        {
            channels += count->get_value_unsigned_int();
            continue;
        }
        ZAN_ASSERT_MSG(count->get_type() == FIELD_DATA_TYPE::INT,
                       "Field " + field_id_to_string(channel_field) + " has unexpected data type.");
        const int channel_count_int = count->get_value_int();
        ZAN_ASSERT(channel_count_int >= 0);
        channels += static_cast<uint64_t>(channel_count_int);
    }
    result.set_value_double(channels == 0 ? 0.0 : power / static_cast<double>(channels));
}
