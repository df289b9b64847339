/*
 * Counts the elements and pins of a design and turns each broken limit into a message for the page
 * named in the parameters. Two of the checks read their settings by position, the 3VIO one by
 * name; each asks the manager for the design data and returns its findings, an empty list when
 * there are none. A null manager or too short a positional list fails an assertion instead of
 * becoming a finding. The checks do not depend on each other, and the only state kept between
 * calls is the flag that limits a debug notice to once per process.
 */
#include "wavenholt/global_validation_functions_wv.h"

#include "debug_message.h"
#include "field_value.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "moravel_device_data.h"
#include "pe_manager_interface.h"
#include "wavenholt/io_constants_wv.h"
#include "wavenholt/io_row_fields_wv.h"
#include "zan_exception.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The global validation checks of a Wavenholt I/O design: differential
// standards in use, the supply voltage and pins of the 3VIO bank, and the
// fit of the general-purpose pins in the device's banks.

namespace
{
// Severity given with each message: the differential check warns, the two fit checks report
// errors.
constexpr int s_warning = 0;
constexpr int s_error = 1;

// Whether the notice on a full 3VIO bank has been written in this process.
bool s_3vio_bank_full_notice_printed = false;

// Stops a check that got no manager before its first query, so the code after it can use a plain
// reference.
PE_MANAGER_INTERFACE& manager_of(PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT(pe_manager != nullptr);
    return *pe_manager;
}
} // namespace

// Compares two counts over the same configuration type and element types: all elements, and those
// whose attribute holds the single-ended value. A shortfall is taken as differential use. With 10
// elements of which 8 are single-ended the warning appears; with 10 of 10, or with no elements at
// all, it does not.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_WV::differential_pin_used_wv(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    // Four fixed texts, then at least one element type.
    constexpr size_t MIN_EXPECTED_PARAMETERS = 5;
    ZAN_ASSERT(parameters.size() >= MIN_EXPECTED_PARAMETERS);
    const std::string& page = parameters[0]->get_value_string();
    const std::string& config_type = parameters[1]->get_value_string();
    const std::string& attribute_name = parameters[2]->get_value_string();
    const std::string& single_ended_value = parameters[3]->get_value_string();
    PE_TYPE_FILTER pe_types;
    for (size_t i = 4; i < parameters.size(); ++i)
        pe_types.insert(HELPERS::utn_enum_by_name(parameters[i]->get_value_string()));

    PE_MANAGER_INTERFACE& manager = manager_of(pe_manager);
    const unsigned all = manager.get_pe_count(config_type, pe_types);
    const unsigned single_ended =
        manager.get_pe_count_with_attribute(config_type, pe_types, attribute_name, single_ended_value);
    if (single_ended >= all)
        return {};
    return {GLOBAL_VALIDATION_MESSAGE("Differential I/O standards are being used. Please check that each "
                                      "differential pin pair is entered as one pin.",
                                      page, s_warning)};
}

// Adds up the pins of the rows whose bank text equals the wanted bank, grouped by the voltage that
// the device data gives for each row's I/O standard. The two findings are independent, so one call
// can return both, the voltage one first.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_WV::gpio_3vio_pins_can_fit_wv(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    const std::string& page = get_named_string_parameter(named_parameters, "page");
    const std::string& bank = get_named_string_parameter(named_parameters, "bank");
    const unsigned max_pin = get_named_unsigned_parameter(named_parameters, "max_pin");

    // The device-data path of the voltages, resolved in the first I/O row.
    PE_MANAGER_INTERFACE& manager = manager_of(pe_manager);
    ZAN_ASSERT(!mdev_data_paths.empty());
    std::vector<std::string> base_path;
    // Row 0 alone resolves the path, which then serves as the common prefix for the rows below.
    mdev_data_paths.front()->get_path(*manager.get_configuration(IO_CONSTANTS_WV::s_io_row_configuration, 0),
                                      base_path);
    const std::vector<std::string> path_append =
        split_at_commas(get_named_string_parameter(named_parameters, "path_append"));

    const std::vector<FIELD_VALUE*> bank_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_bank);
    const std::vector<FIELD_VALUE*> pin_count_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_pin_count);
    const std::vector<FIELD_VALUE*> io_std_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_io_std);
    const size_t num_rows = pin_count_list.size();
    // The lists are read in parallel by row number, so their lengths are compared before any row
    // is indexed.
    wv_io_check_row_count(bank_list, num_rows, "bank_list");
    wv_io_check_row_count(io_std_list, num_rows, "io_std_list");

    // The bank's pins by VCCIO3V voltage (mV), and in all.
    std::map<int, uint64_t> pins_per_voltage;
    uint64_t total = 0;
    for (size_t row = 0; row < num_rows; ++row)
    {
        if (bank_list[row]->get_value_string() != bank)
            continue;
        // A fresh copy for each row, or one row's standard would stay in the next row's path. Base
        // {a, b}, standard LVPECL and suffix {c} give the path a, b, LVPECL, c.
        std::vector<std::string> path = base_path;
        path.push_back(io_std_list[row]->get_value_string());
        path.insert(path.end(), path_append.begin(), path_append.end());
        const FIELD_VALUE* voltage_from_mdev =
            MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
        // A standard without a voltage stops the check; skipping it would leave its pins out of
        // both results.
        ZAN_ASSERT(voltage_from_mdev);
        const unsigned pins = wv_io_nonnegative_pin_count(*pin_count_list[row]);
        pins_per_voltage[voltage_from_mdev->get_value_int()] += pins;
        total += pins;
    }

    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    // The keys are the distinct voltages, so standards of equal voltage count once: rows at 1200
    // and 1200 pass, rows at 1200 and 1800 do not.
    if (pins_per_voltage.size() >= 2)
    {
        findings.emplace_back(
            "Error: The 3VIO bank only supports 1 VCCIO3V voltage, but multiple IO standards of varying VCCIO3V "
            "voltages have been assigned to this bank. Please change the IO standards for pins assigned to the "
            "3VIO bank to ensure that VCCIO3V is only operating at 1 unique voltage.",
            page, s_error);
    }
    // A bank filled exactly still fits: with max_pin 20, 20 pins pass and 21 give the finding.
    if (total > max_pin)
    {
        findings.emplace_back("Error: The 3VIO bank only has " + std::to_string(max_pin) +
                                  " available pins! Please remove/change pins from the 3VIO bank.",
                              page, s_error);
        // The flag holds back only the debug text; the finding is returned on each call. It is not
        // kept per bank, so after one bank's notice no other bank prints one.
        if (!s_3vio_bank_full_notice_printed)
        {
            s_3vio_bank_full_notice_printed = true;
            print_debug_message(2, "Notice: the pins of 3VIO bank %s exceed its %u pins.", bank.c_str(), max_pin);
        }
    }
    return findings;
}

// Sorts the positional texts into filters, leaves the fit itself to the manager and wraps each
// text it reports as an error on the page. Positions 1 to 4 are handed on unchanged; the two lists
// of variable length start at position 5.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_WV::gpio_pins_can_fit_wv(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    // Five fixed texts, one configuration type, the empty separator and one element type: 5 + 1 +
    // 1 + 1 = 8.
    constexpr size_t MIN_EXPECTED_PARAMETERS = 8;
    ZAN_ASSERT(parameters.size() >= MIN_EXPECTED_PARAMETERS);
    const std::string& page = parameters[0]->get_value_string();

    // Configuration types up to the first empty text, element types after it.
    CONFIG_TYPE_SET configs;
    auto params_iter = parameters.begin() + 5;
    const auto params_end = parameters.end();
    for (; params_iter != params_end && !(*params_iter)->get_value_string().empty(); ++params_iter)
        configs.insert((*params_iter)->get_value_string());
    // Reaching the end means that the separator is missing; this must be ruled out before the
    // increment below, which would step past the end. The texts A, B, empty, X give the
    // configurations A and B and the element type X.
    ZAN_ASSERT(params_iter != params_end);
    PE_TYPE_FILTER pe_types;
    for (++params_iter; params_iter != params_end; ++params_iter)
        pe_types.insert(HELPERS::utn_enum_by_name((*params_iter)->get_value_string()));
    // The length check does not cover this: eight parameters with an empty text at position 5
    // would leave no configuration type.
    ZAN_ASSERT(!configs.empty());
    ZAN_ASSERT(!pe_types.empty());

    std::vector<std::string> messages;
    manager_of(pe_manager)
        .pins_fit_in_banks(messages, parameters[1]->get_value_string(), parameters[2]->get_value_string(), pe_types,
                           configs, parameters[3]->get_value_string(), parameters[4]->get_value_string());
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    for (const std::string& message : messages)
        findings.emplace_back(message, page, s_error);
    return findings;
}
