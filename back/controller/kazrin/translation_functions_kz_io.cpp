/*
 * Works out IO values for one configuration row: clock toggle rates, supply voltage, bank
 * utilization, cell and mode names, and pin counts. The row's fields are read through two small
 * helpers that fix the IO category, and the application field mostly decides which calculation
 * applies. The PHY clock functions only choose a clock and pass on to one shared routine, which
 * picks a frequency, scales it and stores it in the type of the rule's factor. The two pin-count
 * functions likewise share one helper and differ in direction. Voltage, utilization and cell name
 * also consult device data through the rule's paths. Only constants are shared between calls.
 */
#include "kazrin/io_clock_toggle_rates_kz.h"
#include "kazrin/io_constants_kz.h"
#include "kazrin/translation_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "jaxmoor/io_constants_jx.h"
#include "jaxmoor/translation_functions_jx.h"
#include "moravel_device_data.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "pwx_pe/pe_base.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <vector>

using namespace TRANSLATION_FUNCTIONS_KZ;

namespace
{
// Most of these constants are field names that io_field combines with the IO category. They must
// match the names used in the row's data exactly, because they are the lookup key.
const std::string s_bank = "bank";
const std::string s_application = "application";
const std::string s_serdes_mode = "serdes_mode";
const std::string s_serdes_channels = "serdes_channels";
const std::string s_inputs = "inputs";
const std::string s_outputs = "outputs";
const std::string s_imported_from_zano = "imported_from_zano";
const std::string s_ddr_rate = "ddr_rate";
// A value of the imported_from_zano field, not a field name. Only this exact text marks a row as
// hand-entered; io_pin_count treats any other text as imported.
const std::string s_not_imported = "no";
// A value of the serdes_mode field, and the only mode handled as a transmitter. Its receiving
// counterparts are listed in is_receiver_mode.
const std::string s_tx_dyn = "tx_dyn";

// The one place that fixes the category, so callers pass only the field's name. It returns a
// reference, and callers such as io_pin_count hold several of these at once while they read
// further fields.
const FIELD_VALUE& io_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(IO_CONSTANTS_JX::s_io_category, name));
}

// For fields that hold text. The string is not copied, so the reference is good only as long as
// the field value behind it.
const std::string& io_text(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return io_field(configuration, name).get_value_string();
}

// Hard and soft memory interfaces are treated alike wherever this is asked: in the pin counts and
// in the PHY clock rates.
bool is_memory_interface(const std::string& application)
{
    return application == IO_CONSTANTS_JX::s_emif || application == IO_CONSTANTS_JX::s_soft_emif;
}

// The match is exact and case-sensitive. A mode that is neither listed here nor tx_dyn counts as
// neither direction: io_pin_count then gives 0 for both sides, while kz_serdes__fclk_toggle_rate
// refuses it.
bool is_receiver_mode(const std::string& mode)
{
    return mode == "rx_dyn_ndpa" || mode == "rx_dyn_fifo" || mode == "rx_dyn_cdr";
}

// A frequency in MHz cut to a whole number for the VCO scaling and the J
// factor division; not-finite values and values outside 64 bits fail.
int64_t truncated_mhz(double frequency_mhz)
{
    // The cut comes before the conversion, because rounding alone would turn 1066.7 into 1067
    // where 1066 is wanted. Truncation goes toward zero, so -0.5 gives 0.
    return HELPERS::round_to_int64(std::trunc(frequency_mhz));
}

// The VCO frequency of a frequency cut to whole MHz. Negative frequencies
// give 0 (the clock frequency is at least 0 anyway); frequencies beyond the
// 32-bit range are at least 600 MHz and stay as they are.
double vco_frequency(double frequency_mhz)
{
    const int64_t whole = truncated_mhz(frequency_mhz);
    // The test is made on the cut value, so a frequency between 0 and 1, such as 0.9, gives 0 as
    // well.
    if (whole <= 0)
        return 0.0;
    // Guards the narrowing cast below: 4294967296 would wrap to 0 in 32 bits and lose the
    // frequency altogether. The largest 32-bit value itself still goes through the scaling.
    if (whole > std::numeric_limits<uint32_t>::max())
        return static_cast<double>(whole);
    return scale_vco_frequency(static_cast<uint32_t>(whole));
}

// Converts a pin frequency to the clock's share of it. A pin frequency of 1200 with Quarter gives
// 300. The three spellings are matched exactly, and other text fails instead of falling back to a
// default.
double ddr_rate_factor(const std::string& ddr_rate)
{
    if (ddr_rate == "Full")
        return 1.0;
    if (ddr_rate == "Half")
        return 0.5;
    ZAN_ASSERT_MSG(ddr_rate == "Quarter", "Unkonwn DDR_rate conversion factor");
    return 0.25;
}

// The row's pin count of the direction: memory-interface rows have no input
// pins, hand-entered SERDES rows have their channels on the side of their
// mode, every other row the count of its own field.
unsigned io_pin_count(const ZAN_CONFIGURATION* configuration, PE_MANAGER_INTERFACE* pe_manager, bool inputs)
{
    // The manager is only required to be present; the count itself comes from the row alone.
    ZAN_ASSERT(pe_manager != nullptr);
    // Read before any branch, even for rows whose result will be 0 or come from the channel field.
    const unsigned own_count = io_field(configuration, inputs ? s_inputs : s_outputs).get_value_unsigned_int();
    const std::string& application = io_text(configuration, s_application);
    const std::string& imported = io_text(configuration, s_imported_from_zano);
    // Only the input side is cut to 0. For outputs, a memory-interface row goes on to the next
    // test, is not SERDES, and so returns its own output count.
    if (inputs && is_memory_interface(application))
        return 0;
    // Imported SERDES rows leave here too: their input and output fields are used as they stand,
    // and the mode is not looked at.
    if (application != IO_CONSTANTS_JX::s_serdes || imported != s_not_imported)
        return own_count;
    const std::string& mode = io_text(configuration, s_serdes_mode);
    // A row in mode rx_dyn_cdr with 8 channels has 8 inputs and 0 outputs; in mode tx_dyn it is
    // the other way round. The two sides are therefore never both filled from the channel field.
    const bool on_this_side = inputs ? is_receiver_mode(mode) : mode == s_tx_dyn;
    if (!on_this_side)
        return 0;
    // The channel field is read only once the direction is known to match, and the helper's name
    // to the contrary of a plain read matters: the value is converted to a nonnegative count.
    return HELPERS::field_value_to_nonnegative_int(io_field(configuration, s_serdes_channels));
}
} // namespace

// Both operands become double before the division, so the fraction survives: 1250 divided by 8
// gives 156.25, where integer division would give 156.
double TRANSLATION_FUNCTIONS_KZ::kz_divide_by_jfactor(int64_t rate_mhz, unsigned jfactor)
{
    // A floating-point division by zero would not stop the program but yield infinity or NaN,
    // which would then travel on into the toggle rate.
    ZAN_ASSERT(jfactor != 0);
    return static_cast<double>(rate_mhz) / static_cast<double>(jfactor);
}

// Runs in three steps: choose a frequency from the application and the clock, raise a negative one
// to 0, and multiply by the rule's first parameter. Rows whose application matches neither branch
// keep a frequency of 0 and still get a result in the factor's type. Parameters after the first
// are ignored.
void TRANSLATION_FUNCTIONS_KZ::store_io_phy_clock_toggle_rate(IO_PHY_CLOCK clock,
                                                              bool read_serdes_mode,
                                                              const RULE_PARAMETER_LIST& parameters,
                                                              const ZAN_CONFIGURATION* configuration,
                                                              FIELD_VALUE& result)
{
    // The factor is read with front() further down, which is undefined on an empty list. The clock
    // affects only the wording of the message.
    ZAN_ASSERT_MSG(!parameters.empty(), clock == IO_PHY_CLOCK::EMIF_AND_SERDES
                                            ? "Undefined conversion factor"
                                            : "Undefined toggle-rate conversion factor");
    const std::string& application = io_text(configuration, s_application);
    double frequency = 0.0;
    // With EMIF_ONLY a SERDES row skips this branch, and since it is no memory interface either,
    // its rate stays 0.
    if (application == IO_CONSTANTS_JX::s_serdes && clock != IO_PHY_CLOCK::EMIF_ONLY)
    {
        // The text read here is not used: the mode has no influence on the frequency.
        if (read_serdes_mode)
            io_text(configuration, s_serdes_mode);
        const double rate = io_field(configuration, IO_CONSTANTS_JX::s_serdes_rate).get_value_double();
        // The phase clock follows the VCO frequency of the full rate and does not involve the J
        // factor. The other clocks divide the rate by J after cutting it to whole MHz: 1250.9 with
        // J 8 gives 1250 / 8 = 156.25.
        if (clock == IO_PHY_CLOCK::EMIF_AND_SERDES_PHASE)
            frequency = vco_frequency(rate);
        else
            frequency = kz_divide_by_jfactor(
                truncated_mhz(rate), io_field(configuration, IO_CONSTANTS_JX::s_jfactor).get_value_unsigned_int());
    }
    else if (is_memory_interface(application))
    {
        const double pin_frequency = io_field(configuration, IO_CONSTANTS_JX::s_pin_freq).get_value_double();
        // The phase clock again uses the VCO frequency and ignores the DDR rate. Otherwise the pin
        // frequency is multiplied uncut, unlike the SERDES rate: 1333.5 at Half gives 666.75.
        if (clock == IO_PHY_CLOCK::EMIF_AND_SERDES_PHASE)
            frequency = vco_frequency(pin_frequency);
        else
            frequency = pin_frequency * ddr_rate_factor(io_text(configuration, s_ddr_rate));
    }
    // The argument order matters: std::max returns its first argument unless the second compares
    // greater, so a NaN frequency also ends as 0.0.
    frequency = std::max(0.0, frequency);

    const FIELD_VALUE& factor = *parameters.front();
    // The type of the factor decides both the type of the result and the precision. With a
    // frequency of 156.25, a double factor of 2.0 stores 312.5, while an integer factor of 2
    // stores 312.
    if (factor.get_type() == FIELD_DATA_TYPE::DOUBLE)
    {
        result.set_value_double(frequency * factor.get_value_double());
        return;
    }
    // Only the two types are supported. Other numeric types are refused, not converted, so a rule
    // must give its factor as a double or a 64-bit integer.
    ZAN_ASSERT_MSG(factor.get_type() == FIELD_DATA_TYPE::LONG64, "Unkonwn conversion factor type");
    // The cut is made before the multiplication, so the fraction is lost first: 156.75 times 4
    // gives 624, not 627.
    const int64_t whole = truncated_mhz(frequency);
    int64_t rate = 0;
    // The condition does the multiplication itself and writes the product to rate, so it must be
    // evaluated in every build; if it were skipped, rate would stay 0. The builtin returns true on
    // overflow, hence the negation.
    ZAN_ASSERT_MSG(!__builtin_mul_overflow(whole, factor.get_value_long64(), &rate),
                   "The toggle rate " + std::to_string(whole) + " x " + std::to_string(factor.get_value_long64()) +
                       " does not fit in a 64-bit integer.");
    result.set_value_long64(rate);
}

// The rule's parameters and data paths form pairs: parameter i is a bank name and path i leads to
// the voltage for that bank. The first name that equals the row's bank decides, so a repeated name
// further on has no effect.
void TRANSLATION_FUNCTIONS_KZ::get_vccn_voltage_for_io_configuration_kz(RULE_PARAMETER_LIST& translation_parameters,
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
    // The index found among the parameters is used on the paths, so lists of different length
    // would pair banks with the wrong path or run past the end.
    ZAN_ASSERT_MSG(translation_parameters.size() == mdev_data_paths.size(),
                   "get_vccn_voltage_for_io_configuration requires the same number of DEV_DB_PATH and translation "
                   "parameters");
    // With both lists empty the bank field is not read at all, and the result is 0.
    if (!translation_parameters.empty())
    {
        const std::string& bank = io_text(configuration, s_bank);
        for (std::size_t i = 0; i < translation_parameters.size(); ++i)
        {
            // Case is ignored, so a bank entered as 3vio matches 3VIO. The classic locale keeps
            // the comparison independent of the process's global locale.
            if (boost::algorithm::iequals(translation_parameters[i]->get_value_string(), bank, std::locale::classic()))
            {
                // Only the matching path is looked up, so the paths of the other banks are not
                // resolved for this row.
                result.copy_from(*get_mdev_value_from_path(mdev_data_paths, configuration, static_cast<unsigned>(i)));
                return;
            }
        }
    }
    // An unlisted bank is not an error here: it gives the integer 0.
    result.set_value_int(0);
}

// Divides the elements in use by the capacity of the device, both summed over the listed bank
// types. Two bank types with capacities 48 and 96 and 36 elements in use give 36 / 144 = 0.25. The
// result is a fraction, not a percentage, and it is not limited to 1.
void TRANSLATION_FUNCTIONS_KZ::io_resource_utilization_kz(RULE_PARAMETER_LIST& translation_parameters,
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
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, "Exactly one DEV_DB_PATH must be given to call resource_utilization()");
    // Parameter 0 is the configuration type to count in, 1 the list of element types, and 2 the
    // list of bank types.
    ZAN_ASSERT_MSG(translation_parameters.size() == 3,
                   "three translation parameters must be given to call resource_utilization()");
    const std::string& config_type = translation_parameters[0]->get_value_string();
    const std::vector<std::string> type_names =
        TRANSLATION_FUNCTIONS_KZ::split_list(translation_parameters[1]->get_value_string());
    const std::vector<std::string> bank_types =
        TRANSLATION_FUNCTIONS_KZ::split_list(translation_parameters[2]->get_value_string());

    // The common start of the device path is resolved once; the loop adds the part that depends on
    // the bank type.
    const std::vector<std::string> device_path = get_mdev_path(mdev_data_paths, configuration, 0);
    int64_t available = 0;
    for (const std::string& bank_type : bank_types)
    {
        // The map turns the rule's bank name into the last step of the device path. An unknown
        // name fails, because leaving it out would make the capacity too small and the utilization
        // too high.
        const auto found = IO_CONSTANTS_KZ::s_bank_type_map.find(bank_type);
        ZAN_ASSERT_MSG(found != IO_CONSTANTS_KZ::s_bank_type_map.end(), "Unknown bank type.");
        // Each bank type starts from a fresh copy. Appending to device_path itself would pile up
        // the steps of earlier bank types.
        std::vector<std::string> path = device_path;
        path.push_back(found->second);
        const FIELD_VALUE* capacity = MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(), path,
                                                                     MORAVEL_DEVICE_DATA::FIND_THROW);
        ZAN_ASSERT(capacity != nullptr);
        // The sum is kept in 64 bits although each capacity is an int. A bank type listed twice
        // adds its capacity twice, and its use is counted twice below too.
        available += capacity->get_value_int();
    }

    // One filter is built from the type names and reused for each bank type, so the names are
    // converted only once.
    PE_TYPE_FILTER node_types;
    for (const std::string& name : type_names)
        node_types.insert(PE_BASE::utn_get_micro_tnode_enum_from_string(name));
    uint64_t used = 0;
    for (const std::string& bank_type : bank_types)
        used += pe_manager->get_pe_count_by_name(config_type, bank_type, node_types);

    // A device without capacity in these banks gives 0 even if elements are in use, which avoids
    // dividing by zero. Both sums are turned to double so that the fraction is kept.
    result.set_value_double(available == 0 ? 0.0 : static_cast<double>(used) / static_cast<double>(available));
}

// Picks the name of the IO cell from the row's bank and a flag in the device data. Bank 3VIO has a
// buffer cell of its own; all other known banks share the LVDS tile, whose name depends on the
// flag.
void TRANSLATION_FUNCTIONS_KZ::kz_get_io_cell_name(RULE_PARAMETER_LIST&,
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
    const std::string& bank = io_text(configuration, s_bank);
    // The flag is looked up before the bank is examined, so a path is required for 3VIO rows too,
    // although their name does not depend on it. Further paths are ignored.
    ZAN_ASSERT_MSG(!mdev_data_paths.empty(), count_message(COUNT_FORM::H, 1));
    // The flag at the first path tells the newer LVDS tile from the older one.
    std::unique_ptr<FIELD_VALUE> new_tile = FIELD_VALUE::create(FIELD_DATA_TYPE::BOOL);
    // Gives the value a defined state before the device's value is copied over it. The unique_ptr
    // frees it when the function ends or an exception leaves it.
    new_tile->set_value_bool(false);
    new_tile->copy_from(*get_mdev_value_from_path(mdev_data_paths, configuration, 0));

    std::string cell_name;
    // This comparison is case-sensitive, unlike the bank match in
    // get_vccn_voltage_for_io_configuration_kz.
    if (bank == "3VIO")
        cell_name = "io_3vio_buffer";
    else
    {
        // Only the presence of the bank in the map is tested; the mapped path step is not needed.
        // The test keeps a misspelled bank from being reported as an LVDS tile.
        ZAN_ASSERT_MSG(IO_CONSTANTS_KZ::s_bank_type_map.count(bank) != 0, "Unknown IO bank.");
        cell_name = new_tile->get_value_bool() ? "new_mod_io_48_lvds_tile" : "io_48_lvds_tile";
    }
    result.set_value_string(cell_name);
}

// Joins the SERDES mode and the J factor into one label: mode rx_dyn_cdr with J factor 8 gives
// RX_DYN_CDR_J8. Rows of other applications get the default-constructed string, and their mode and
// J factor are not read.
void TRANSLATION_FUNCTIONS_KZ::kz_get_serdes_mode(RULE_PARAMETER_LIST&,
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
    std::string mode;
    if (io_text(configuration, s_application) == IO_CONSTANTS_JX::s_serdes)
    {
        // The classic locale makes the upper-case form the same whatever global locale is set. The
        // mode is not checked against the known ones, so any text is passed through.
        mode = boost::algorithm::to_upper_copy(io_text(configuration, s_serdes_mode), std::locale::classic()) + "_J" +
               std::to_string(io_field(configuration, IO_CONSTANTS_JX::s_jfactor).get_value_unsigned_int());
    }
    result.set_value_string(mode);
}

// The last argument of io_pin_count selects the direction, and true means inputs. The output twin
// passes false; both must go through the same helper so that a SERDES row's channels are counted
// on one side only.
void TRANSLATION_FUNCTIONS_KZ::kz_io_calculate_number_of_input_pins(RULE_PARAMETER_LIST&,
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
    result.set_value_unsigned_int(io_pin_count(configuration, pe_manager, true));
}

// Memory-interface rows differ from the input twin here: they keep the count in their outputs
// field.
void TRANSLATION_FUNCTIONS_KZ::kz_io_calculate_number_of_output_pins(RULE_PARAMETER_LIST&,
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
    result.set_value_unsigned_int(io_pin_count(configuration, pe_manager, false));
}

// The phase clock: SERDES rows use the VCO frequency of their data rate, memory-interface rows
// that of their pin frequency. Neither the J factor nor the DDR rate is read on this path.
void TRANSLATION_FUNCTIONS_KZ::kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate(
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
    store_io_phy_clock_toggle_rate(IO_PHY_CLOCK::EMIF_AND_SERDES_PHASE, true, translation_parameters, configuration,
                                   result);
}

// The same two kinds of row as for the phase clock, but with divided frequencies: SERDES rates by
// the J factor, pin frequencies by the DDR rate.
void TRANSLATION_FUNCTIONS_KZ::kz_io_emif_and_serdes_block__phyclk_toggle_rate(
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
    store_io_phy_clock_toggle_rate(IO_PHY_CLOCK::EMIF_AND_SERDES, true, translation_parameters, configuration, result);
}

// Counts memory-interface rows only, so a SERDES row gets a rate of 0. The flag for reading the
// SERDES mode therefore has no effect with this clock.
void TRANSLATION_FUNCTIONS_KZ::kz_io_emif_only_block__phyclk_toggle_rate(RULE_PARAMETER_LIST& translation_parameters,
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
    store_io_phy_clock_toggle_rate(IO_PHY_CLOCK::EMIF_ONLY, true, translation_parameters, configuration, result);
}

// Gives a rate only to the one fast-clock port that the row's mode uses, and 0 to other ports and
// to rows that are not SERDES. The rule's parameters are not used, so no factor is applied, and
// the result is always a 64-bit integer.
void TRANSLATION_FUNCTIONS_KZ::kz_serdes__fclk_toggle_rate(RULE_PARAMETER_LIST&,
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
                                                           const std::string* port_name,
                                                           FIELD_VALUE& result)
{
    int64_t toggle_rate = 0;
    if (io_text(configuration, s_application) == IO_CONSTANTS_JX::s_serdes)
    {
        const std::string& mode = io_text(configuration, s_serdes_mode);
        const double rate = io_field(configuration, IO_CONSTANTS_JX::s_serdes_rate).get_value_double();
        // Transmitters take the fast clock on the second port, receivers on
        // the first.
        std::string target_port_name;
        if (mode == s_tx_dyn)
            target_port_name = "fclk_in[1]";
        else if (is_receiver_mode(mode))
            target_port_name = "fclk_in[0]";
        // An unknown mode fails here before the port is compared, so the error does not depend on
        // which port is being asked about.
        ZAN_ASSERT(!target_port_name.empty());
        // The pointer is tested before it is followed, so a call without a port name gives 0. The
        // rate is multiplied before the cut, which keeps fractions of a MHz: 800.25 gives
        // 1600500000, whereas cutting first would give 1600000000.
        if (port_name != nullptr && *port_name == target_port_name)
            toggle_rate = truncated_mhz(rate * 1000000.0 * 2.0);
    }
    result.set_value_long64(toggle_rate);
}
