#include "kazrin/global_validation_functions_kz.h"

#include "kazrin/global_validation_named_check_kz.h"
#include "kazrin/io_constants_kz.h"
#include "kazrin/resource_count_functions_kz.h"
#include "kazrin/translation_rule_conventions_kz.h"

#include "field_value.h"
#include "mdev_data_branch_path.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

// The checks of what the design asks of the device: eSRAM blocks against the
// device's count, each stacked-memory channel instantiated once and on a
// stack the device has, and the pins of each I/O bank type against the bank
// type's capacity.

namespace
{
using TRANSLATION_FUNCTIONS_KZ::COUNT_FORM;
using TRANSLATION_FUNCTIONS_KZ::count_message;

constexpr auto* text_at = &GLOBAL_VALIDATION_CHECK_KZ::text_at;

// The device-data path resolved within the first row of the type; a type
// without rows fails in the manager.
std::vector<std::string> device_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                     PE_MANAGER_INTERFACE& pe_manager,
                                     const std::string& config_type)
{
    return get_mdev_path(mdev_data_paths, pe_manager.get_configuration(config_type, 0), 0);
}

// The int value at the path from the device-data root; a missing node fails
// in the search, a node without a value with "No data found at device path".
int device_int(const std::vector<std::string>& path)
{
    return MDEV_DATA_BRANCH_PATH::get_node_value(path).get_value_int();
}

// The channel number at the start of the text: leading blanks, an optional
// sign and decimal digits; 0 when there are none.
long leading_channel_number(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}
} // namespace

std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_esram_limit(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 5, count_message(COUNT_FORM::A, 5));
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, count_message(COUNT_FORM::H, 1));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& config_type = text_at(parameters, 1);
    const int available = device_int(device_path(mdev_data_paths, check.pe_manager(), config_type));
    const std::vector<FIELD_VALUE*> block_types =
        check.rows(config_type, text_at(parameters, 2), text_at(parameters, 3));
    const std::vector<FIELD_VALUE*> block_counts =
        check.rows(config_type, text_at(parameters, 2), text_at(parameters, 4));
    ZAN_ASSERT(block_counts.size() == block_types.size());

    long long used = 0;
    for (std::size_t row = 0; row < block_types.size(); ++row)
        if (block_types[row]->value_to_string() == "eSRAM")
            used += block_counts[row]->get_value_unsigned_int();
    if (used > available)
        check.error("ERROR: There are " + std::to_string(used) + " eSRAM blocks used, but there are only " +
                    std::to_string(available) + " eSRAM blocks available in this device.");
    return check.findings();
}

std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_hbm_ch_placement(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(parameters.size() == 7, count_message(COUNT_FORM::A, 7));
    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, text_at(parameters, 0));
    const std::string& config_type = text_at(parameters, 1);
    const std::string& category = text_at(parameters, 2);
    const std::vector<FIELD_VALUE*> locations = check.rows(config_type, category, text_at(parameters, 3));
    const std::vector<FIELD_VALUE*> channels = check.rows(config_type, category, text_at(parameters, 4));
    const std::vector<FIELD_VALUE*> first_modes = check.rows(config_type, category, text_at(parameters, 5));
    const std::vector<FIELD_VALUE*> second_modes = check.rows(config_type, category, text_at(parameters, 6));
    ZAN_ASSERT(channels.size() == locations.size());
    ZAN_ASSERT(first_modes.size() == locations.size());
    ZAN_ASSERT(second_modes.size() == locations.size());

    const std::map<std::string, std::string> stack_of_location = {{"t_0", "TOP_0"}, {"b_0", "BOT_0"}};
    std::map<std::string, std::set<long>> channels_of_stack;
    for (std::size_t row = 0; row < locations.size(); ++row)
    {
        if (first_modes[row]->get_value_string() == "off" && second_modes[row]->get_value_string() == "off")
            continue;
        const auto stack = stack_of_location.find(locations[row]->value_to_string());
        if (stack == stack_of_location.end())
            continue;
        const long channel = leading_channel_number(channels[row]->value_to_string());
        if (!channels_of_stack[stack->second].insert(channel).second)
            check.error("ERROR: A physical channel is instantiated more than once on HBM " + stack->second + " : CH_" +
                        std::to_string(channel) + " in line " + check.row_number(row) + ".");
    }
    return check.findings();
}

std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_hbm_stacks_present(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check(named_parameters, pe_manager, "page");
    const std::vector<FIELD_VALUE*> locations = check.field_rows("location_field");
    const std::vector<FIELD_VALUE*> first_modes = check.field_rows("pattern_0_field");
    const std::vector<FIELD_VALUE*> second_modes = check.field_rows("pattern_1_field");
    ZAN_ASSERT(first_modes.size() == locations.size());
    ZAN_ASSERT(second_modes.size() == locations.size());
    if (locations.empty())
        return check.findings();

    // The part's memory code and name, as its one summary and the first row
    // read them.
    const std::vector<FIELD_VALUE*> codes =
        check.rows(check.text("code_configuration"), check.text("category"), check.text("code_field"));
    ZAN_ASSERT(codes.size() == 1);
    const std::string code = codes.front()->value_to_string();
    const std::string part =
        check.rows(check.text("configuration"), check.text("part_category"), check.text("part_field"))
            .front()
            ->get_user_string_or_value();
    // A part with any stack has the bottom one.
    const std::string stacks = RESOURCE_COUNT_FUNCTIONS_KZ::hbm_stack_present(code, "b_0")
                                   ? "it has the bottom stack only"
                                   : "it has no memory stacks";
    // A channel with both pseudo-channels "off" asks for nothing, nor does a
    // row on no stack (the counts leave both out); one that traffics or
    // idles on a stack places elements there, which draw nothing where the
    // part lacks the stack.
    for (std::size_t row = 0; row < locations.size(); ++row)
    {
        const std::string location = locations[row]->value_to_string();
        if ((first_modes[row]->get_value_string() == "off" && second_modes[row]->get_value_string() == "off") ||
            (location != "t_0" && location != "b_0") || RESOURCE_COUNT_FUNCTIONS_KZ::hbm_stack_present(code, location))
            continue;
        check.warning("Warning: Row " + check.row_number(row) + " uses memory stack " +
                      locations[row]->get_user_string_or_value() + ", which part " + part + " does not have (" +
                      stacks + "); the row draws 0 W.");
    }
    return check.findings();
}

std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::check_if_bank_types_are_full(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST& mdev_data_paths,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, count_message(COUNT_FORM::H, 1));
    GLOBAL_VALIDATION_NAMED_CHECK_KZ check(named_parameters, pe_manager, "page");
    const std::string& config_type = check.text("configuration");
    const std::vector<FIELD_VALUE*> bank_types = check.field_rows("bank_field");
    const std::vector<FIELD_VALUE*> input_pins = check.field_rows("input_field");
    const std::vector<FIELD_VALUE*> output_pins = check.field_rows("output_field");
    const std::vector<FIELD_VALUE*> bidir_pins = check.field_rows("bidir_field");
    const std::size_t num_rows = bank_types.size();
    ZAN_ASSERT(input_pins.size() == num_rows);
    ZAN_ASSERT(output_pins.size() == num_rows);
    ZAN_ASSERT(bidir_pins.size() == num_rows);

    // Pins are summed in 64 bits: three unsigned counts cannot wrap there.
    std::map<std::string, long long> pins_of_bank_type;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        const long long pins = static_cast<long long>(input_pins[row]->get_value_unsigned_int()) +
                               output_pins[row]->get_value_unsigned_int() + bidir_pins[row]->get_value_unsigned_int();
        if (pins != 0)
            pins_of_bank_type[bank_types[row]->value_to_string()] += pins;
    }
    const std::vector<std::string> path = device_path(mdev_data_paths, check.pe_manager(), config_type);
    for (const auto& bank_type : pins_of_bank_type)
    {
        const auto capacity_node = IO_CONSTANTS_KZ::s_bank_type_map.find(bank_type.first);
        ZAN_ASSERT_MSG(capacity_node != IO_CONSTANTS_KZ::s_bank_type_map.end(),
                       "Please add bank " + bank_type.first +
                           "to IO_CONSTANTS_KZ::s_bank_type_map in global_validation_functions_kz.");
        std::vector<std::string> capacity_path = path;
        capacity_path.push_back(capacity_node->second);
        const int capacity = device_int(capacity_path);
        if (capacity < bank_type.second)
            check.error("Error: Too many pins allocated for bank type " + bank_type.first + ", which only supports " +
                        std::to_string(capacity) + " pins.");
    }
    return check.findings();
}
