/*
 * Derives bank voltages and a utilisation ratio from the I/O rows the manager holds and from the
 * device data. For an element's VCCN, the pins of its bank group are turned into a number of banks
 * per voltage, and the element's index then picks the bank range it falls in. That split is kept
 * in the manager's update-pass cache, because each element of a group needs the same one. The 3VIO
 * voltage and the utilisation are worked out on their own, without the split. Columns of the rows
 * are matched by index, so their lengths are checked first. The process-wide flags only limit
 * notices and never change a result.
 */
#include "wavenholt/io_bank_voltages_wv.h"

#include "debug_message.h"
#include "field_value.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "moravel_device_data.h"
#include "pe_manager_interface.h"
#include "resource_count_functions.h"
#include "rule_function_support.h"
#include "wavenholt/io_constants_wv.h"
#include "wavenholt/io_row_fields_wv.h"
#include "wavenholt/translation_functions_wv.h"
#include "zan_exception.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The translation rules that read the I/O rows of a bank together with the
// device data: the VCCN voltage of an I/O element of a bank group, the
// VCCN3V voltage of a 3VIO bank and the I/O utilisation of bank types.

namespace
{
// Both values are in millivolts and serve as the keys of the bank counts, so a voltage from the
// device data must equal one of them to find its banks.
constexpr int s_vccn_true_differential_mv = 1500;
// Also the result for a 3VIO bank that has no pins in use.
constexpr int s_vccn_default_mv = 1200;

// Whether each one-time notice of the bank split has been written in this
// process.
bool s_bank_split_notice_printed = false;
// This notice and the next name a bank group, but the flags are not kept per group: only the first
// group that meets the condition is reported.
bool s_true_differential_banks_notice_printed = false;
bool s_remaining_banks_notice_printed = false;

// Compares whole strings exactly, so a standard has to be spelt as in the constant lists.
bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The int at the device-data path, or null when the path leads nowhere.
const FIELD_VALUE* device_value(const std::vector<std::string>& path)
{
    // Both callers assert the result, so that an absent entry is not taken for a voltage or a pin
    // count of 0.
    return MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
}

// The path followed by the pieces.
std::vector<std::string> appended(std::vector<std::string> path, const std::vector<std::string>& pieces)
{
    // The path is taken by value, so the caller's base path stays as it was and can be extended
    // again for the next lookup.
    path.insert(path.end(), pieces.begin(), pieces.end());
    return path;
}
} // namespace

// Sums the pins of the group's rows, rounds the true-differential need up to whole banks and
// leaves the rest at the default voltage. The two counts add up to the group's bank count on
// either branch.
void wv_io_count_banks_per_vccn(MDEV_DATA_PATH_LIST& mdev_data_paths,
                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                ZAN_CONFIGURATION* configuration,
                                PE_MANAGER_INTERFACE* pe_manager,
                                WV_BANKS_PER_VCCN& banks_per_vccn)
{
    ZAN_ASSERT(pe_manager != nullptr);
    // Both entries are reset first, because the branch where true-differential pins take every
    // bank writes only the 1500 mV entry and relies on the other being 0.
    banks_per_vccn[s_vccn_true_differential_mv] = 0;
    banks_per_vccn[s_vccn_default_mv] = 0;
    const std::string& bank = get_named_string_parameter(named_translation_parameters, "bank");
    const unsigned pins_per_bank = get_named_unsigned_parameter(named_translation_parameters, "pins_per_bank");
    // It is the divisor of both roundings below.
    ZAN_ASSERT(pins_per_bank > 0);
    RULE_PARAMETER_LIST no_parameters;
    // The count function also takes positional parameters; this rule has none, so an empty list is
    // passed.
    const unsigned banks = RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev(
        no_parameters, mdev_data_paths, named_translation_parameters, configuration, nullptr, nullptr, pe_manager);

    const std::vector<FIELD_VALUE*> bank_list = wv_io_field_values(*pe_manager, IO_CONSTANTS_WV::s_bank);
    const std::vector<FIELD_VALUE*> pin_count_list = wv_io_field_values(*pe_manager, IO_CONSTANTS_WV::s_pin_count);
    const std::vector<FIELD_VALUE*> serdes_channels_list =
        wv_io_field_values(*pe_manager, IO_CONSTANTS_WV::s_serdes_channels);
    const std::vector<FIELD_VALUE*> io_std_list = wv_io_field_values(*pe_manager, IO_CONSTANTS_WV::s_io_std);
    // The pin-count column sets the length against which the other columns are checked.
    const size_t num_rows = pin_count_list.size();
    wv_io_check_row_count(bank_list, num_rows, "bank_list");
    wv_io_check_row_count(io_std_list, num_rows, "io_std_list");
    wv_io_check_row_count(serdes_channels_list, num_rows, "serdes_channels_list");

    // Pins of the group's rows: all, differential, true-differential.
    uint64_t total = 0;
    // These sums nest: a true-differential pin is also in `differential`, and a differential pin
    // is also in `total`. The subtraction further down depends on this to stay at or above 0.
    uint64_t differential = 0;
    uint64_t true_differential = 0;
    for (size_t row = 0; row < num_rows; ++row)
    {
        if (bank_list[row]->get_value_string() != bank)
            continue;
        const unsigned channels = serdes_channels_list[row]->get_value_unsigned_int();
        // A nonzero SERDES channel count replaces the pin count instead of adding to it: 4
        // channels with a pin count of 16 count as 4. The pin count is read only when there are no
        // channels.
        const unsigned pins = channels != 0 ? channels : wv_io_nonnegative_pin_count(*pin_count_list[row]);
        if (pins == 0)
            continue;
        total += pins;
        const std::string& standard = io_std_list[row]->get_value_string();
        // The true-differential list is consulted only inside this branch, so a standard has to be
        // in both lists to count as true-differential. That keeps the sums nested.
        if (contains(IO_CONSTANTS_WV::s_differential_io_standards, standard))
        {
            differential += pins;
            if (contains(IO_CONSTANTS_WV::s_true_differential_io_standards, standard))
                true_differential += pins;
        }
    }

    // Two pins per true-differential pin.
    const uint64_t true_differential_banks = (2 * true_differential + pins_per_bank - 1) / pins_per_bank;
    // With 48 pins to a bank and 30 true-differential pins, (60 + 47) / 48 rounds up to 2 banks. A
    // group of 4 then gets 2 banks at 1500 mV and 2 at 1200 mV.
    if (true_differential_banks < banks)
    {
        banks_per_vccn[s_vccn_true_differential_mv] = static_cast<int>(true_differential_banks);
        banks_per_vccn[s_vccn_default_mv] = static_cast<int>(banks - true_differential_banks);
    }
    else
    {
        // The need is capped at what the group has: if 5 banks are needed and 3 exist, 3 are
        // recorded. An exact fit comes here too.
        banks_per_vccn[s_vccn_true_differential_mv] = static_cast<int>(banks);
    }

    if (!s_bank_split_notice_printed)
    {
        s_bank_split_notice_printed = true;
        print_debug_message(2,
                            "Notice: the banks of an I/O bank group are split between VCCN %d mV (banks of "
                            "true-differential pins) and %d mV (all other banks).",
                            s_vccn_true_differential_mv, s_vccn_default_mv);
    }
    // An exact fit is reported as well, since it also leaves no bank at the default voltage.
    if (true_differential_banks >= banks && !s_true_differential_banks_notice_printed)
    {
        s_true_differential_banks_notice_printed = true;
        print_debug_message(2,
                            "Notice: the true-differential pins of bank group %s need %llu banks, and the group has "
                            "%u: every bank runs at %d mV.",
                            bank.c_str(), static_cast<unsigned long long>(true_differential_banks), banks,
                            s_vccn_true_differential_mv);
    }
    // Every differential pin counts as two pins; the true-differential ones
    // are placed already.
    const uint64_t other_pins = total + differential - 2 * true_differential;
    // With 100 pins in all, 40 of them differential and 30 of those true-differential,
    // `other_pins` is 100 + 40 - 60 = 80: 60 single-ended pins and 10 differential ones counted
    // twice. At 48 pins to a bank that rounds up to 2 banks.
    const uint64_t other_banks = (other_pins + pins_per_bank - 1) / pins_per_bank;
    // The comparison guards the unsigned subtraction, which would wrap to a huge number when the
    // true-differential need exceeds the group.
    const uint64_t remaining_banks = true_differential_banks < banks ? banks - true_differential_banks : 0;
    // This only informs: the split was fixed above, and the other pins do not alter it.
    if (other_banks >= remaining_banks && !s_remaining_banks_notice_printed)
    {
        s_remaining_banks_notice_printed = true;
        print_debug_message(2,
                            "Notice: the other pins of bank group %s need %llu banks, all %llu banks left after the "
                            "true-differential pins.",
                            bank.c_str(), static_cast<unsigned long long>(other_banks),
                            static_cast<unsigned long long>(remaining_banks));
    }
}

namespace
{
// How the banks of a bank group split between the two voltages of its
// elements.
struct VCCN_SPLIT
{
    // Keyed by the two fixed voltages, whereas the two fields below come from the device data. The
    // caller joins them by value.
    WV_BANKS_PER_VCCN banks_per_vccn;
    // Kept in the order of the device data, which need not be sorted; the caller takes the higher
    // one first.
    int first_mv = 0;
    int second_mv = 0;
};

// Uses the rule's two device-data paths for different things: the first leads to the bank count,
// the second to the pair of voltages.
VCCN_SPLIT read_vccn_split(MDEV_DATA_PATH_LIST& mdev_data_paths,
                           NAMED_RULE_PARAMETERS& named_translation_parameters,
                           ZAN_CONFIGURATION* configuration,
                           PE_MANAGER_INTERFACE& pe_manager)
{
    VCCN_SPLIT split;
    // The counting function works with a single path, so the first is put in a list of its own.
    MDEV_DATA_PATH_LIST bank_count_path = {mdev_data_paths[0]};
    wv_io_count_banks_per_vccn(bank_count_path, named_translation_parameters, configuration, &pe_manager,
                               split.banks_per_vccn);
    std::vector<const FIELD_VALUE*> voltages_list;
    std::string user_string;
    // `user_string` is there only because the call needs an argument to write to; it is not read
    // afterwards.
    MORAVEL_DEVICE_DATA::get_values(MORAVEL_DEVICE_DATA::get_root().get(),
                                    get_mdev_path(mdev_data_paths, configuration, 1), voltages_list, user_string,
                                    nullptr);
    // The fields below take exactly two values, so a longer or shorter list cannot be used.
    ZAN_ASSERT(voltages_list.size() == 2);
    split.first_mv = voltages_list[0]->get_value_int();
    split.second_mv = voltages_list[1]->get_value_int();
    return split;
}

// The split of the rule's bank group: every element of the group asks for
// it, and within the manager's update pass neither the rows nor the
// configuration change, so that it is read once per rule and configuration
// of the pass (outside a pass, read afresh into `unkept`).
const VCCN_SPLIT& vccn_split(MDEV_DATA_PATH_LIST& mdev_data_paths,
                             NAMED_RULE_PARAMETERS& named_translation_parameters,
                             ZAN_CONFIGURATION* configuration,
                             PE_MANAGER_INTERFACE& pe_manager,
                             VCCN_SPLIT& unkept)
{
    // The key holds addresses, not contents. A split is found again only for the same
    // configuration and the same parameter objects, which must stay in place and unchanged while
    // the cache is in use.
    typedef std::tuple<const void*, const void*, const void*> KEY;
    typedef std::map<KEY, VCCN_SPLIT> SPLITS;
    UPDATE_PASS_CACHE* cache = pe_manager.get_update_pass_cache();
    // Without a cache the result goes into the caller's object, so the returned reference is valid
    // only as long as that object lives.
    if (cache == nullptr)
    {
        unkept = read_vccn_split(mdev_data_paths, named_translation_parameters, configuration, pe_manager);
        return unkept;
    }
    // The cache is shared by name, so this text must belong to this function's map alone. Under
    // another type, the cast below would throw `std::bad_any_cast`.
    std::any& kept = (*cache)["wv_get_vccn_voltage_for_io_configuration"];
    if (!kept.has_value())
        kept = std::make_shared<SPLITS>();
    SPLITS& splits = *std::any_cast<std::shared_ptr<SPLITS>&>(kept);
    const KEY key(configuration, &mdev_data_paths, &named_translation_parameters);
    const auto found = splits.find(key);
    if (found != splits.end())
        return found->second;
    // Read before anything is inserted, so an exception here leaves no half-filled entry for the
    // next element to find.
    VCCN_SPLIT split = read_vccn_split(mdev_data_paths, named_translation_parameters, configuration, pe_manager);
    // References to `std::map` elements stay valid when others are added, so the result can be
    // returned by reference while further rules fill the map.
    return splits.emplace(key, std::move(split)).first->second;
}
} // namespace

// Treats the group's elements as numbered bank after bank, with the higher-voltage banks first,
// and returns the voltage of the range that holds this element.
void TRANSLATION_FUNCTIONS_WV::get_vccn_voltage_for_io_configuration_wv(
    RULE_PARAMETER_LIST&,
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
    ZAN_ASSERT(pe_manager != nullptr);
    constexpr size_t EXPECTED_MDEV_PATHS = 2;
    ZAN_ASSERT((mdev_data_paths.size() == EXPECTED_MDEV_PATHS));
    // Declared in this scope because `split` may refer to it for the rest of the function.
    VCCN_SPLIT unkept;
    const VCCN_SPLIT& split =
        vccn_split(mdev_data_paths, named_translation_parameters, configuration, *pe_manager, unkept);
    const WV_BANKS_PER_VCCN& banks_per_vccn = split.banks_per_vccn;
    const int first = split.first_mv;
    const int second = split.second_mv;

    const unsigned offset = get_named_unsigned_parameter(named_translation_parameters, "offset");
    const unsigned pes_per_bank = get_named_unsigned_parameter(named_translation_parameters, "pes_per_bank");
    // The offset shifts the element's index to its position within the numbering that the bank
    // ranges use.
    const uint32_t target = static_cast<uint32_t>(pe_index) + offset;

    // The elements of the first banks run at the higher voltage.
    uint64_t banks_so_far = 0;
    for (const int voltage : {std::max(first, second), std::min(first, second)})
    {
        // A voltage without an entry adds no banks, so its range is empty and the search moves on.
        const auto banks = banks_per_vccn.find(voltage);
        banks_so_far += banks == banks_per_vccn.end() ? 0 : static_cast<unsigned>(banks->second);
        // The sum is cumulative, so each range starts where the last ended. With 2 banks at each
        // voltage and 48 elements per bank, position 95 gets 1500 mV, 96 to 191 get 1200 mV, and
        // 192 lies past the end. The product is formed in 64 bits.
        if (target < banks_so_far * pes_per_bank)
        {
            result.set_value_int(voltage);
            return;
        }
    }
    // Reached when the position is at or beyond the elements of all counted banks, for instance
    // when a device voltage matches neither key.
    throw ZAN_EXCEPTION("All PEs should have a valid voltage. We should never reach here.", __FILE__, __LINE__);
}

// Lets the standard with the most pins in the bank decide: its name becomes part of the
// device-data path at which the voltage is read.
void TRANSLATION_FUNCTIONS_WV::set_vccn3v_voltage_for_3vio_bank(RULE_PARAMETER_LIST&,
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
    ZAN_ASSERT(pe_manager != nullptr);
    const std::string& bank = get_named_string_parameter(named_translation_parameters, "bank");
    // The pieces that follow the standard's name in the path, given by the rule as one
    // comma-separated text.
    const std::vector<std::string> path_append =
        split_at_commas(get_named_string_parameter(named_translation_parameters, "path_append"));

    const std::vector<FIELD_VALUE*> bank_list = wv_io_field_values(*pe_manager, IO_CONSTANTS_WV::s_bank);
    const std::vector<FIELD_VALUE*> pin_count_list = wv_io_field_values(*pe_manager, IO_CONSTANTS_WV::s_pin_count);
    const std::vector<FIELD_VALUE*> io_std_list = wv_io_field_values(*pe_manager, IO_CONSTANTS_WV::s_io_std);
    const size_t num_rows = pin_count_list.size();
    wv_io_check_row_count(bank_list, num_rows, "bank_list");
    wv_io_check_row_count(io_std_list, num_rows, "io_std_list");

    // The pins of each standard of the bank, in the order the standards first
    // appear among the rows.
    std::vector<std::pair<std::string, uint64_t>> pins_per_standard;
    for (size_t row = 0; row < num_rows; ++row)
    {
        if (bank_list[row]->get_value_string() != bank)
            continue;
        const std::string& standard = io_std_list[row]->get_value_string();
        // A linear search over a vector keeps the order of first appearance, which settles ties
        // below; a sorted map would lose it.
        auto entry = std::find_if(pins_per_standard.begin(), pins_per_standard.end(),
                                  [&standard](const auto& pins) { return pins.first == standard; });
        // `insert` may move the elements, so `entry` has to be taken from its return value.
        if (entry == pins_per_standard.end())
            entry = pins_per_standard.insert(pins_per_standard.end(), {standard, 0});
        entry->second += wv_io_nonnegative_pin_count(*pin_count_list[row]);
    }

    // The standard with the most pins; of several, the first.
    const std::string* chosen = nullptr;
    uint64_t most_pins = 0;
    for (const auto& pins : pins_per_standard)
    {
        // The strict comparison lets the earlier standard win a tie: with 4, 6 and 6 pins, the
        // second is chosen. While the maximum is still 0, the next standard is taken whatever its
        // count.
        if (most_pins == 0 || most_pins < pins.second)
        {
            // Points into the vector, which must not change from here until the path is built.
            chosen = &pins.first;
            most_pins = pins.second;
        }
    }
    // Covers both a bank without rows and one whose rows all have 0 pins. No device data is read
    // then, even if `chosen` is set.
    if (most_pins == 0)
    {
        result.set_value_int(s_vccn_default_mv);
        return;
    }

    // The full path is the rule's base path, then the chosen standard, then the extra pieces.
    std::vector<std::string> path = get_mdev_path(mdev_data_paths, configuration, 0);
    path.push_back(*chosen);
    const FIELD_VALUE* voltage_from_mdev = device_value(appended(path, path_append));
    ZAN_ASSERT(voltage_from_mdev);
    result.set_value_int(voltage_from_mdev->get_value_int());
}

// Divides the pins used by the chosen element types by the pins of the listed bank types. The
// result is a fraction, not a percentage, and is not capped at 1.
void TRANSLATION_FUNCTIONS_WV::io_resource_utilization_wv(RULE_PARAMETER_LIST&,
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
    ZAN_ASSERT(pe_manager != nullptr);
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, "Exactly one DEV_DB_PATH must be given to call resource_utilization()");
    const std::vector<std::string> base_path = get_mdev_path(mdev_data_paths, configuration, 0);

    int total = 0;
    for (const std::string& bank_type :
         split_at_commas(get_named_string_parameter(named_translation_parameters, "bank_types")))
    {
        // Each bank type is looked up directly below the same base path, and one that is absent
        // fails the assertion instead of lowering the total.
        const FIELD_VALUE* value_from_mdev = device_value(appended(base_path, {bank_type}));
        ZAN_ASSERT(value_from_mdev);
        total += value_from_mdev->get_value_int();
    }

    const std::string& config_type = get_named_string_parameter(named_translation_parameters, "config");
    PE_TYPE_FILTER pe_types;
    for (const std::string& name : split_at_commas(get_named_string_parameter(named_translation_parameters, "pes")))
        pe_types.insert(HELPERS::utn_enum_by_name(name));
    // Both counts use the same configuration and type filter, so the single-ended elements are a
    // subset of all and the unsigned subtraction below cannot wrap.
    const unsigned all = pe_manager->get_pe_count(config_type, pe_types);
    const unsigned single_ended =
        pe_manager->get_pe_count_with_attribute(config_type, pe_types, "a_iob_diff_io_standard", "IOSTD_DIFF_OFF");
    // An element of a differential standard uses two pins.
    const unsigned used = single_ended + 2 * (all - single_ended);
    // With 10 elements, 6 of them single-ended, 6 + 2 * 4 = 14 pins are used; of 56 available that
    // gives 0.25. A total of 0 yields 0.0 instead of a division by zero.
    result.set_value_double(total == 0 ? 0.0 : static_cast<double>(used) / total);
}
