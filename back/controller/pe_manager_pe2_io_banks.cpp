// The allocation of I/O pins to banks: the pins each I/O voltage asks for,
// the pins of the package's I/O banks by die rail, and the banks given to
// the voltages, largest first.

#include "pe_manager_pe2.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_manager_pe2_internal.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>
#include <utility>

// Decides whether the I/O pins requested at each voltage can be placed on the die rails of the
// package. pins_fit_in_banks runs allocate_pins_to_banks, which collects three tables: requested
// pins by voltage, bank ids by die rail, and pins by bank id. The last two are joined on the bank
// id to give pins by rail, and allocate_pins then matches voltages with rails. The outcome comes
// back through the message list, where an empty list means that every pin was placed.
void PE_MANAGER_PE2::get_die_bank_ids(DIE_BANK_IDS& result)
{
    const MORAVEL_DEVICE_DATA_NODE* root = MORAVEL_DEVICE_DATA::get_root().get();
    const PDEV_ZANM_MANAGER::PATH package_path = get_main_package_path();
    const MORAVEL_DEVICE_DATA_NODE* pkg_dd =
        MORAVEL_DEVICE_DATA::find_node(root, package_path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(pkg_dd != nullptr);
    for (const FIELD_VALUE* die_value : m_pdev_manager.get_die_types_in_package(pkg_dd))
    {
        const MORAVEL_DEVICE_DATA_NODE* die_instances = MORAVEL_DEVICE_DATA::find_node(
            pkg_dd, {"PKG_BALL_TO_DIE_BUMPS", die_value->value_to_string(), "DIE_INSTANCES"},
            MORAVEL_DEVICE_DATA::FIND_NULL);
        // A missing node counts as 0 instances, so that it fails the same assertion as an empty
        // one before the loop below dereferences the pointer.
        const size_t instance_count = die_instances == nullptr ? 0 : die_instances->get_children().size();
        ZAN_ASSERT_MSG(instance_count > 0, "list_of_die_instances.size() > 0");
        for (const auto& instance : die_instances->get_children())
        {
            const MORAVEL_DEVICE_DATA_NODE* bumps =
                MORAVEL_DEVICE_DATA::find_node(instance.get(), {"DIE_BUMPS"}, MORAVEL_DEVICE_DATA::FIND_NULL);
            if (bumps == nullptr)
                continue;
            for (const auto& bump : bumps->get_children())
            {
                const FIELD_VALUE* bank_id =
                    MORAVEL_DEVICE_DATA::get_value(bump.get(), {"BANK_ID"}, MORAVEL_DEVICE_DATA::FIND_NULL);
                // The id is kept as the decimal text of its integer, the form get_io_bank_pins
                // uses for its keys; any other spelling would make the lookup in
                // allocate_pins_to_banks miss. Ids are appended without a check for duplicates,
                // and bumps with the same text share one list across instances.
                if (bank_id != nullptr)
                    result[pe2_internal::node_text(*bump)].push_back(std::to_string(bank_id->get_value_int()));
            }
        }
    }
}

// Groups at the same voltage add up in one entry: 12 instances at 1800 mV add 12 pins if the
// attribute has the given value and 24 if not. The result is not cleared here, so the caller
// passes an empty table.
void PE_MANAGER_PE2::count_pins_per_voltage(PINS_PER_VOLTAGE& result,
                                            const std::string& rail_name,
                                            const PE_TYPE_FILTER& pe_type_filter,
                                            const CONFIG_TYPE_SET& config_types,
                                            const std::string& attribute_name,
                                            const std::string& attribute_value)
{
    const UTN_MICRO_TNODES_ENUM rail = HELPERS::utn_enum_by_name(rail_name);
    const UTN_MICRO_TNODES_ENUM attribute = HELPERS::utn_enum_by_name(attribute_name);
    const UTN_MICRO_TNODES_ENUM value = HELPERS::utn_enum_by_name(attribute_value);
    for (const auto& type_groups : m_power_elements)
    {
        if (config_types.count(type_groups.first) == 0)
            continue;
        for_each_pe_group(*this, type_groups.first, pe_type_filter, [&](const PE_GROUP& group) {
            const int voltage = group.pe->get_rail_voltage(rail);
            // A group of no instances asks for nothing; an entry of 0 pins
            // would fail the leftover report.
            if (voltage == 0 || group.instances == 0)
                return;
            int pins = static_cast<int>(group.instances);
            // Pins of any other standard are used in pairs.
            if (group.pe->get_attribute_value(attribute) != value)
                pins *= 2;
            result[voltage] += pins;
        });
    }
}

void PE_MANAGER_PE2::get_io_bank_pins(PINS_PER_BANK& result)
{
    const PDEV_ZANM_MANAGER::PATH banks_path = get_io_banks_path();
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> banks;
    get_device_data_values(root.get(), banks_path, banks, nullptr);
    ZAN_ASSERT(banks.size() > 0);
    const auto bank_value = [&](const std::string& bank, const std::string& tag) {
        PDEV_ZANM_MANAGER::PATH path = banks_path;
        path.insert(path.end(), {"IO_BANKS", bank, tag, tag});
        return MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    };
    for (const FIELD_VALUE* bank : banks)
    {
        const std::string name = bank->value_to_string();
        const FIELD_VALUE* bank_type_value = bank_value(name, "BANK_TYPE");
        ZAN_ASSERT(bank_type_value != nullptr);
        // Banks of another type get no entry, so their ids find nothing in allocate_pins_to_banks
        // and add no pins.
        if (bank_type_value->value_to_string() != "IO")
            continue;
        const FIELD_VALUE* pins_value = bank_value(name, "PINS");
        ZAN_ASSERT(pins_value != nullptr);
        result[std::to_string(bank->get_value_int())] = pins_value->get_value_int();
    }
}

void PE_MANAGER_PE2::allocate_pins_to_banks(std::vector<std::string>& messages,
                                            const std::string&,
                                            const std::string& rail_name,
                                            const PE_TYPE_FILTER& pe_type_filter,
                                            const CONFIG_TYPE_SET& config_types,
                                            const std::string& attribute_name,
                                            const std::string& attribute_value)
{
    PINS_PER_VOLTAGE requested;
    count_pins_per_voltage(requested, rail_name, pe_type_filter, config_types, attribute_name, attribute_value);
    DIE_BANK_IDS bank_ids;
    get_die_bank_ids(bank_ids);
    PINS_PER_BANK io_pins;
    get_io_bank_pins(io_pins);

    PINS_PER_RAIL rail_pins;
    for (const auto& rail_banks : bank_ids)
    {
        // The entry is created even if no id below matches, so a rail can stand in the table with
        // 0 pins. allocate_pins copes with that because it stops on the total, not on an empty
        // table.
        int& pins = rail_pins[rail_banks.first];
        for (const std::string& bank_id : rail_banks.second)
        {
            const auto bank = io_pins.find(bank_id);
            if (bank != io_pins.end())
                pins += bank->second;
        }
    }
    allocate_pins(std::move(requested), std::move(rail_pins), messages);
}

namespace
{
// The entry with the largest count; the first in the table's order among
// equal ones.
template <typename TABLE>
typename TABLE::iterator largest_entry(TABLE& table)
{
    // An empty table gives end(), which must not be dereferenced or erased; allocate_pins calls
    // this only while both totals are non-zero, so neither table is empty.
    auto largest = table.begin();
    for (auto entry = table.begin(); entry != table.end(); ++entry)
        if (entry->second > largest->second)
            largest = entry;
    return largest;
}
} // namespace

// Pairs the largest open request with the largest unused rail until one side runs out. With 50
// pins at 1200 mV and 30 at 1800 mV on rails of 40, 25 and 20 pins, the 50 take the 40 and leave
// 10, the 30 take the 25 and leave 5, and the 10 take the 20. The result is 5 pins left over at
// 1800 mV, although 85 pins were available for 80.
void PE_MANAGER_PE2::allocate_pins(PINS_PER_VOLTAGE requested,
                                   PINS_PER_RAIL rail_pins,
                                   std::vector<std::string>& messages)
{
    int64_t total_requested = 0;
    for (const auto& entry : requested)
        total_requested += entry.second;
    int64_t total_pins_available = 0;
    for (const auto& entry : rail_pins)
        total_pins_available += entry.second;

    while (total_requested != 0 && total_pins_available != 0)
    {
        const auto voltage = largest_entry(requested);
        const auto rail = largest_entry(rail_pins);
        // The figures are copied out first because erasing an entry invalidates its iterator.
        const int wanted = voltage->second;
        const int available = rail->second;
        const int voltage_mv = voltage->first;
        requested.erase(voltage);
        rail_pins.erase(rail);
        // A rail serves one voltage: its spare pins are lost.
        if (available < wanted)
            requested[voltage_mv] = wanted - available;
        // One total falls by the pins placed, the other by the whole rail, so each stays equal to
        // the sum of its table after the erasures and the remainder put back above.
        total_requested -= std::min(available, wanted);
        total_pins_available -= available;
    }

    messages.clear();
    if (total_requested == 0)
        return;
    ZAN_ASSERT_MSG(requested.size() > 0, "voltage_to_num_pins.size() > 0");
    ZAN_ASSERT(total_pins_available == 0);
    std::string text = "Could not allocate the following pins to any bank:\n";
    for (const auto& entry : requested)
    {
        const int left_over_pins = entry.second;
        ZAN_ASSERT(left_over_pins > 0);
        text += " - " + std::to_string(left_over_pins) + " pins" + " at " + std::to_string(entry.first) + " mV\n";
    }
    messages.push_back(text);
}

// Runs the whole allocation to get its answer; on false, the messages hold one text listing the
// leftover pins of each voltage.
bool PE_MANAGER_PE2::pins_fit_in_banks(std::vector<std::string>& messages,
                                       const std::string& supply_name,
                                       const std::string& rail_name,
                                       const PE_TYPE_FILTER& pe_type_filter,
                                       const CONFIG_TYPE_SET& config_types,
                                       const std::string& attribute_name,
                                       const std::string& attribute_value)
{
    allocate_pins_to_banks(messages, supply_name, rail_name, pe_type_filter, config_types, attribute_name,
                           attribute_value);
    return messages.empty();
}
