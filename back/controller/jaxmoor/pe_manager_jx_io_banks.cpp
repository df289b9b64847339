// The allocation of I/O pins to banks: the pins the I/O buffer elements ask
// for by voltage, the banks of each package net with their pin counts, and
// the nets given to the voltages, largest first.

#include "jaxmoor/pe_manager_jx.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The bank supply whose pins the global pin check allocates.
const std::string s_io_supply = "vccn";
// "io_buffer_in", "io_buffer_out", "io_buffer_bidir".
const PE_TYPE_FILTER s_io_buffer_types = {5849, 5850, 5851};
// Device-data tags read only here.
const std::string s_tag_pins = "PINS";
const std::string s_tag_io_bank_name = "IO_BANK_NAME";
// The bank type whose pins general-purpose I/O may use.
const std::string s_io_bank_type = "IO";
} // namespace

// Only the messages matter to the Jaxmoor allocation: it always asks for the
// I/O supply "vccn" over every I/O buffer element.
bool PE_MANAGER_JX::pins_fit_in_banks(std::vector<std::string>& messages,
                                      const std::string&,
                                      const std::string&,
                                      const PE_TYPE_FILTER&,
                                      const CONFIG_TYPE_SET&,
                                      const std::string&,
                                      const std::string&)
{
    // The voltages are worked out and dropped. The default of 0 mV only feeds those voltages, so
    // it can't change the messages or the answer.
    BANK_SUPPLY_VOLTAGES bank_voltages;
    allocate_pins_to_banks(bank_voltages, messages, s_io_supply, 0);
    return messages.empty();
}

// Pin-to-bank allocation.

void PE_MANAGER_JX::count_pins_per_voltage(PINS_PER_VOLTAGE& pins, const std::string& supply_name)
{
    // Requests are gathered for all supplies at once and then narrowed to one, so the walk over
    // the elements knows nothing of the supply asked for.
    PIN_REQUESTS_BY_SUPPLY requests;
    collect_pin_requests(requests);
    add_pin_requests(pins, requests, supply_name);
}

// Adds to whatever pins already holds and leaves it untouched when no element asks for the supply.
// Groups at the same voltage are merged here: entries of 12 and 8 instances at 1800 mV become 20
// pins at 1800 mV.
void PE_MANAGER_JX::add_pin_requests(PINS_PER_VOLTAGE& pins,
                                     const PIN_REQUESTS_BY_SUPPLY& requests,
                                     const std::string& supply_name)
{
    const auto supply = requests.find(PE_BASE::utn_get_micro_tnode_enum_from_string(supply_name));
    if (supply == requests.end())
        return;
    // In the groups' order: the map's own order breaks ties in the
    // allocation.
    for (const auto& [voltage_mv, instances] : supply->second)
        pins[voltage_mv] += instances;
}

// Records one entry per element group and powered supply, counting one pin per instance. A buffer
// with two supplies therefore appears under both, and a supply at 0 mV asks for nothing.
void PE_MANAGER_JX::collect_pin_requests(PIN_REQUESTS_BY_SUPPLY& requests)
{
    for (auto& config_type : m_power_elements)
    {
        for (auto& id_groups : config_type.second)
        {
            for (const PE_GROUP& group : id_groups.second)
            {
                const auto& pe = group.pe;
                ZAN_ASSERT(pe != nullptr);
                if (s_io_buffer_types.count(pe->get_type()) == 0 || group.instances == 0)
                    continue;
                for (const auto& [supply, voltage_mv] : pe->get_power_supplies())
                {
                    if (voltage_mv != 0)
                        requests[supply].emplace_back(voltage_mv, group.instances);
                }
            }
        }
    }
}

// Turns the device's bank-to-net map round into net-to-banks. Bank names are lowercased here but
// taken as written in get_io_bank_pin_counts, so the two match only where the device data spells
// the bank name in lower case.
void PE_MANAGER_JX::get_banks_per_package_net(BANKS_PER_PACKAGE_NET& banks, const std::string& supply_name)
{
    PKG_NET_BLOCK_NETS block_nets;
    get_pkg_nets_device_node(block_nets, supply_name);
    for (const auto& destination : block_nets)
        banks[destination.second].push_back(HELPERS::to_lower(destination.first));
}

void PE_MANAGER_JX::get_io_bank_pin_counts(PINS_PER_BANK& pins)
{
    std::vector<std::string> banks_path;
    append_device_path_to_package(banks_path);
    banks_path.push_back(MORAVEL_DEVICE_DATA::s_tag_io_banks);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> banks;
    get_device_data_values(root.get(), banks_path, banks, nullptr);
    ZAN_ASSERT(banks.size() > 0);

    // The tag is in the path twice, once as the field and once to reach the value under it. A
    // missing value comes back as null, which each caller asserts against.
    const auto bank_value = [&](const std::string& bank, const std::string& tag) {
        std::vector<std::string> path = banks_path;
        path.insert(path.end(), {bank, tag, tag});
        return MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    };
    for (const FIELD_VALUE* bank : banks)
    {
        const std::string key = bank->value_to_string();
        const FIELD_VALUE* bank_type_value = bank_value(key, MORAVEL_DEVICE_DATA::s_tag_bank_type);
        ZAN_ASSERT(bank_type_value != nullptr);
        if (bank_type_value->value_to_string() != s_io_bank_type)
            continue;
        const FIELD_VALUE* pins_value = bank_value(key, s_tag_pins);
        ZAN_ASSERT(pins_value != nullptr);
        const FIELD_VALUE* bank_name_value = bank_value(key, s_tag_io_bank_name);
        ZAN_ASSERT(bank_name_value != nullptr);
        // The allocation adds pin counts up; a negative one would make it
        // hand out pins that do not exist.
        const int bank_pins = pins_value->get_value_int();
        ZAN_ASSERT(bank_pins >= 0);
        // Keyed by the bank's name field, not by the key it is listed under. If two entries share
        // a name, the later count replaces the earlier one.
        pins[bank_name_value->value_to_string()] = bank_pins;
    }
}

// Greedy allocation in which a net carries one voltage only. With 50 pins wanted at 1800 mV, 30 at
// 1200 mV and two nets of 40, the first pass gives a net to 1800 mV and leaves 10 wanted. The
// second gives the other net to 1200 mV, whose 10 spare pins can't serve 1800 mV. The message then
// reports 10 pins at 1800 mV.
void PE_MANAGER_JX::allocate_pins_to_banks(BANK_SUPPLY_VOLTAGES& bank_voltages,
                                           std::vector<std::string>& messages,
                                           const std::string& supply_name,
                                           int default_voltage_mv)
{
    const std::string supply = HELPERS::to_lower(supply_name);
    PINS_PER_VOLTAGE voltage_to_num_pins;
    count_pins_per_voltage(voltage_to_num_pins, supply);
    BANKS_PER_PACKAGE_NET banks_per_net;
    get_banks_per_package_net(banks_per_net, supply);
    PINS_PER_BANK pins_per_bank;
    get_io_bank_pin_counts(pins_per_bank);

    // Pins of every net, from the banks that have a pin count.
    std::unordered_map<std::string, uint64_t> net_pins;
    uint64_t total_pins_available = 0;
    for (const auto& net : banks_per_net)
    {
        // A bank without a pin count adds nothing, but its net stays in the map and still gets a
        // voltage below.
        uint64_t pins = 0;
        for (const std::string& bank : net.second)
        {
            const auto bank_pins = pins_per_bank.find(bank);
            if (bank_pins != pins_per_bank.end())
                pins += static_cast<uint64_t>(bank_pins->second);
        }
        net_pins[net.first] = pins;
        total_pins_available += pins;
    }

    uint64_t total_pins_requested = 0;
    int highest_voltage = default_voltage_mv;
    bool any_voltage = false;
    for (const auto& request : voltage_to_num_pins)
    {
        total_pins_requested += request.second;
        // The first request replaces the default even when it is lower, so the default counts only
        // if no pins are requested. A default of 1800 with a single request at 1200 gives 1200.
        highest_voltage = any_voltage ? std::max(highest_voltage, request.first) : request.first;
        any_voltage = true;
    }

    const auto set_net_voltage = [&](const std::string& net, int voltage_mv) {
        for (const std::string& bank : banks_per_net.at(net))
            bank_voltages[bank][supply] = voltage_mv;
    };
    // Every net starts at the highest voltage. The loop below overwrites only the nets it hands
    // out, so the ones left over keep this value.
    for (const auto& net : banks_per_net)
        set_net_voltage(net.first, highest_voltage);

    // Each pass removes one net, so the loop ends after at most as many passes as there are nets.
    while (total_pins_available != 0 && total_pins_requested != 0)
    {
        // The largest demand and the largest net; the first of equals wins.
        auto demand = voltage_to_num_pins.end();
        for (auto request = voltage_to_num_pins.begin(); request != voltage_to_num_pins.end(); ++request)
        {
            if (request->second > 0 && (demand == voltage_to_num_pins.end() || request->second > demand->second))
                demand = request;
        }
        auto supply_net = net_pins.end();
        for (auto net = net_pins.begin(); net != net_pins.end(); ++net)
        {
            if (supply_net == net_pins.end() || net->second > supply_net->second)
                supply_net = net;
        }
        ZAN_ASSERT(demand != voltage_to_num_pins.end());
        ZAN_ASSERT(supply_net != net_pins.end());

        // Copied out first, because the two erase calls below invalidate the iterators.
        const int voltage_mv = demand->first;
        const uint64_t requested = demand->second;
        const uint64_t available = supply_net->second;
        set_net_voltage(supply_net->first, voltage_mv);
        voltage_to_num_pins.erase(demand);
        net_pins.erase(supply_net);
        // The unmet rest goes back under the same voltage and competes again by size, so a smaller
        // demand may be served before it.
        if (available < requested)
            voltage_to_num_pins[voltage_mv] = static_cast<unsigned>(requested - available);
        total_pins_requested -= std::min(available, requested);
        // The whole net is used up, including the pins its voltage didn't need.
        total_pins_available -= available;
    }

    // Messages the caller passed in are dropped, even when the allocation succeeds.
    messages.clear();
    if (total_pins_requested == 0)
        return;
    // Demand that is left means the loop stopped for lack of pins. Voltages served in full were
    // erased, so each remaining entry has a positive count.
    ZAN_ASSERT(voltage_to_num_pins.size() > 0);
    ZAN_ASSERT(total_pins_available == 0);
    std::string message = "Could not allocate the following pins to any bank:\n";
    for (const auto& request : voltage_to_num_pins)
    {
        const unsigned left_over_pins = request.second;
        ZAN_ASSERT(left_over_pins > 0);
        message += " - " + std::to_string(left_over_pins) + " pins" + " at " + std::to_string(request.first) + " mV\n";
    }
    messages.push_back(message);
}
