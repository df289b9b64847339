// The transceiver banks of a Jaxmoor device: the banks the design needs, the
// treatment of unused ones, and the supply voltages of every bank and
// auxiliary block that follow from it.

#include "jaxmoor/pe_manager_jx.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "jaxmoor/pe_manager_jx_internal.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pdev_zanm_manager.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

// Works out which transceiver banks are powered and which supply voltages the banks and auxiliary
// blocks get. The treatment method reads the user's option, collects the banks from the device
// data, counts the banks the elements in m_power_elements need per voltage, fits that need to the
// banks available and assigns voltages to banks in a chosen order. The results gather in one map
// from block to supply voltages, which is then spread along shared package nets. The auxiliary
// blocks come last, because that step skips blocks that already have an entry.
void PE_MANAGER_JX::get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names)
{
    BANK_SUPPLY_VOLTAGES bank_voltages;
    bool two_bandgaps = false;
    bool banks_powered = false;
    // What the treatment worked out is kept, also when it fails part way.
    const auto keep = [&]() {
        // Merges into dies rather than replacing it: a supply already present is overwritten, and
        // other entries stay.
        for (const auto& bank : bank_voltages)
            for (const auto& supply : bank.second)
                dies[bank.first][supply.first] = supply.second;
    };
    try
    {
        apply_unused_hssi_bank_treatment(bank_voltages, names, two_bandgaps, banks_powered);
    }
    catch (const std::exception&)
    {
        // The caller still gets the voltages assigned before the failure, and the exception
        // travels on unchanged.
        keep();
        throw;
    }
    keep();
}

// Reads the bank layout from the device data without looking at the design. Both pointers are
// required, and both results are written before the final check.
void PE_MANAGER_JX::check_fpll_only_banks(bool* span_both_sides_out, bool* fpll_only_out)
{
    ZAN_ASSERT(span_both_sides_out != nullptr);
    ZAN_ASSERT(fpll_only_out != nullptr);
    HSSI_BANKS hssi_banks;
    HSSI_BANKS fpll_only_banks;
    int available_channels = 0;
    int pcie_hips = 0;
    bool banks_span_both_sides = false;
    get_hssi_banks(hssi_banks, fpll_only_banks, available_channels, pcie_hips, banks_span_both_sides);
    const bool has_fpll_only_banks = !fpll_only_banks.empty();
    *span_both_sides_out = banks_span_both_sides;
    *fpll_only_out = has_fpll_only_banks;
    // The two cannot hold together: a bank is set aside as fPLL-only just when one side has a lone
    // bank, and in that case the span flag stays false.
    ZAN_ASSERT(!(banks_span_both_sides && has_fpll_only_banks));
}

void PE_MANAGER_JX::get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                                     std::vector<std::string>& names,
                                                     GLOBAL_HEAT_SOURCE_SET&)
{
    // No heat source is reported: the names are emptied and the other two arguments stay as they
    // were.
    names.clear();
}

// Transceiver banks and the treatment of unused ones.

namespace
{
const FIELD_TYPE_ID s_field_unused_hssi_banks("xcvr", "unused_hssi_banks_treatement");
const FIELD_TYPE_ID s_field_vccl_voltage("main", "vccl_voltage");

// The choices for unused banks: (powered down, at the lowest voltage the
// design uses rather than the lowest allowed one).
struct UNUSED_BANK_TREATMENT
{
    bool power_down;
    bool min_supplies;
};
// The configured text must equal one of these keys exactly; an option that is not found stops the
// treatment with an assertion.
const std::unordered_map<std::string, UNUSED_BANK_TREATMENT> s_unused_bank_treatments = {
    {"POWER_DOWN_MIN_LEAKAGE", {true, false}},
    {"POWER_DOWN_MIN_SUPPLIES", {true, true}},
    {"POWER_UP_MIN_LEAKAGE", {false, false}},
    {"POWER_UP_MIN_SUPPLIES", {false, true}},
};

const std::string s_hssi_bank_type = "HSSI";
const std::string s_supply_vccer = "vccer";
const std::string s_supply_vccet = "vccet";
const std::string s_supply_vcceht = "vcceht";
// Lower case, as are the tile prefixes, because block names are put in lower case before they are
// compared with it.
const std::string s_hssi_aux_prefix = "hssi_aux";
const std::string s_hssi_tile_0 = "hssi_0";
const std::string s_hssi_tile_1 = "hssi_1";
// A net of this name carries the core supply.
const std::string s_core_net = "vcc";

// Channels of a full bank; a half bank holds half of them.
constexpr int s_channels_per_full_tile = 6;
// Engine element types that occupy transceiver banks, the PCIe element, and
// the two bank supplies whose voltage places an element.
constexpr UTN_MICRO_TNODES_ENUM s_xcvr_lane_a_type = 3937;
constexpr UTN_MICRO_TNODES_ENUM s_xcvr_lane_b_type = 3928;
constexpr UTN_MICRO_TNODES_ENUM s_xcvr_lane_c_type = 3959;
constexpr UTN_MICRO_TNODES_ENUM s_xcvr_lane_wide_type = 5136;
constexpr UTN_MICRO_TNODES_ENUM s_xcvr_bank_extra_type = 4010;
constexpr UTN_MICRO_TNODES_ENUM s_pcie_type = 3982;
constexpr UTN_MICRO_TNODES_ENUM s_vccer_node_type = 3044;
constexpr UTN_MICRO_TNODES_ENUM s_vccet_node_type = 3045;
// Elements of each bank-filling type that one bank holds.
const std::vector<std::pair<UTN_MICRO_TNODES_ENUM, unsigned>> s_bank_capacities = {{s_xcvr_lane_a_type, 6},
                                                                                   {s_xcvr_lane_b_type, 6},
                                                                                   {s_xcvr_lane_c_type, 6},
                                                                                   {s_xcvr_lane_wide_type, 2}};
constexpr unsigned s_bank_extra_capacity = 2;

// The three supplies of a bank or block.
void set_hssi_voltages(PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES& bank_voltages,
                       const std::string& name,
                       int vccer_voltage,
                       int vcceht_voltage)
{
    std::map<std::string, int>& supplies = bank_voltages[name];
    supplies[s_supply_vccer] = vccer_voltage;
    // One bank voltage serves both vccer and vccet; the voltage passed in may itself come from
    // either supply of an element.
    supplies[s_supply_vccet] = vccer_voltage;
    supplies[s_supply_vcceht] = vcceht_voltage;
}
} // namespace

// Goes from need to voltages in steps: count the banks required, cut the need to what the device
// has, choose the voltage for unused banks, assign the banks, then spread the result over the
// nets. Shortages become messages, while inconsistent device data fails an assertion. The two
// flags are written at the very end, so they keep their old values when a step throws.
void PE_MANAGER_JX::apply_unused_hssi_bank_treatment(BANK_SUPPLY_VOLTAGES& bank_voltages,
                                                     std::vector<std::string>& messages,
                                                     bool& two_bandgaps,
                                                     bool& banks_powered)
{
    const ZAN_CONFIGURATION* main_config = get_main_configuration();
    ZAN_ASSERT(main_config != nullptr);
    const std::string option = main_config->get_field_value(s_field_unused_hssi_banks)->value_to_string();
    const auto treatment = s_unused_bank_treatments.find(option);
    ZAN_ASSERT_MSG(treatment != s_unused_bank_treatments.end(),
                   "Unsupported option selected for Treatement of Unused HSSI Banks");
    const bool power_down = treatment->second.power_down;
    const bool min_supplies = treatment->second.min_supplies;
    messages.clear();

    HSSI_BANKS hssi_banks;
    HSSI_BANKS fpll_only_banks;
    int available_channels = 0;
    int pcie_hips = 0;
    bool banks_span_both_sides = false;
    get_hssi_banks(hssi_banks, fpll_only_banks, available_channels, pcie_hips, banks_span_both_sides);

    unsigned half_available = 0;
    if (banks_span_both_sides)
    {
        ZAN_ASSERT((available_channels % 2) == 0);
        // With banks on both sides, a channel count per side that is not a multiple of six means
        // one half bank on each side. 48 channels give 24 per side and no half banks; 54 give 27,
        // which leaves a remainder of 3, so 2 half banks.
        half_available = (available_channels / 2) % s_channels_per_full_tile == 0 ? 0 : 2;
    }
    else
    {
        // On a single side half banks are not expected, so the channels must fill whole banks.
        ZAN_ASSERT((available_channels % s_channels_per_full_tile) == 0);
    }
    // Both sides hold at least two banks when a side has a half bank.
    ZAN_ASSERT(hssi_banks.size() >= half_available);
    const unsigned bank_count = static_cast<unsigned>(hssi_banks.size());
    const unsigned full_available = bank_count - half_available;

    BANKS_PER_VOLTAGE full_banks;
    BANKS_PER_VOLTAGE half_banks;
    BANKS_PER_VOLTAGE extra_banks;
    unsigned full_total = 0;
    unsigned half_total = 0;
    unsigned pcie_elements = 0;
    // Also places paired elements in spare banks, so the totals returned already include them.
    count_required_hssi_banks(full_available, half_available, full_banks, half_banks, extra_banks, full_total,
                              half_total, pcie_elements);

    // The banks to power per voltage, and how many.
    BANKS_PER_VOLTAGE banks_to_power = full_banks;
    unsigned powered = 0;
    unsigned excess = 0;
    bool one_side_only = false;
    std::string message;
    // A side is taken to hold half of the PCIe blocks, rounded up: of 3 blocks, 2. More PCIe
    // elements than that rule out using one side only.
    const bool pcie_fits_one_side =
        pcie_elements <= HELPERS::div_round_up_unsigned(static_cast<unsigned>(pcie_hips), 2);
    if (half_available == 0)
    {
        // Every half bank takes a full one.
        add_bank_counts(half_banks, banks_to_power);
        // With no half banks on the device a half need costs a full bank, so the two totals are
        // added.
        const unsigned required = full_total + half_total;
        powered = required;
        if (bank_count < required)
        {
            format_hssi_bank_shortage(required, 0, bank_count, 0, message);
            messages.push_back(message);
            // With 10 banks required and 8 available the excess is 2; powered stays at 10 until
            // the excess is taken off below.
            excess = required - bank_count;
        }
        // One side suffices when the need fits half of the banks and the PCIe elements fit there
        // too; only then can the other side be powered down.
        if (power_down && banks_span_both_sides && required <= bank_count / 2 && pcie_fits_one_side)
            one_side_only = true;
    }
    else
    {
        powered = full_total;
        // One bank is left after the full needs while half needs remain, so a single half need
        // gets it and the shortage is reported.
        if (full_total < bank_count && full_total == bank_count - 1 && half_total != 0)
        {
            format_hssi_bank_shortage(full_total, half_total, full_available, half_available, message);
            ZAN_ASSERT(!half_banks.empty());
            banks_to_power[half_banks.begin()->first] += 1;
            powered = full_total + 1;
        }
        else if (full_total < bank_count && bank_count < full_total + half_total)
        {
            // The full needs fit, but not all of the half needs do. With 10 banks, 7 full and 5
            // half needs, 3 half needs get the remaining banks, starting at the lowest voltage.
            format_hssi_bank_shortage(full_total, half_total, full_available, half_available, message);
            for (const auto& half : half_banks)
            {
                if (powered >= bank_count)
                    break;
                // The difference cannot wrap, since the loop has just checked that powered is
                // below the bank count.
                const unsigned taken = std::min(half.second, bank_count - powered);
                banks_to_power[half.first] += taken;
                powered += taken;
            }
        }
        else if (full_total < bank_count)
        {
            // A side has one half bank among its banks, so the full needs must leave one bank of
            // the side free. With 10 banks a side has 5, hence at most 4 full needs and 5 in
            // total.
            one_side_only =
                full_total + half_total <= bank_count / 2 && full_total + 1 <= bank_count / 2 && pcie_fits_one_side;
            add_bank_counts(half_banks, banks_to_power);
            powered = full_total + half_total;
        }
        else
        {
            // The full needs take all of the banks, so half needs are dropped altogether and the
            // full needs beyond the bank count become excess.
            format_hssi_bank_shortage(full_total, 0, full_available, half_available, message);
            excess = full_total - bank_count;
        }
        if (!message.empty())
            messages.push_back(message);
    }

    // Banks beyond those available come off the lowest voltages.
    for (auto& entry : banks_to_power)
    {
        if (excess == 0)
            break;
        // The map runs from low to high voltage. With 3 banks at 900, 4 at 1000 and an excess of
        // 2, one bank at 900 and all four at 1000 remain, and powered falls from 7 to 5.
        const unsigned removed = std::min(entry.second, excess);
        entry.second -= removed;
        excess -= removed;
        powered -= removed;
    }

    int unused_voltage = 0;
    if (min_supplies && !banks_to_power.empty())
    {
        // The first key is the lowest voltage among the design's transceiver elements.
        unused_voltage = banks_to_power.begin()->first;
    }
    else
    {
        // Reached for the least-leakage options and also when the design needs no bank, as there
        // is then no used voltage to borrow.
        int lowest_available_vccer_voltage = INT_MAX;
        for (const int voltage : get_rail_voltages(s_supply_vccer))
            lowest_available_vccer_voltage = std::min(lowest_available_vccer_voltage, voltage);
        // The starting value surviving the loop means that the device data lists no voltage for
        // the rail.
        ZAN_ASSERT(lowest_available_vccer_voltage < INT_MAX);
        unused_voltage = lowest_available_vccer_voltage;
    }
    const std::vector<int> vcceht_voltages = get_rail_voltages(s_supply_vcceht);
    // The same vcceht voltage is given to used and unused banks, which works only when the rail
    // offers exactly one.
    ZAN_ASSERT(vcceht_voltages.size() == 1);
    const int vcceht_voltage = vcceht_voltages.front();

    // With nothing to power, the banks get no entry of their own here; only tile blocks that share
    // a net with an auxiliary block receive voltages, on both sides.
    if (powered == 0 && power_down)
    {
        power_down_hssi_aux(s_hssi_tile_0, unused_voltage, vcceht_voltage, bank_voltages);
        power_down_hssi_aux(s_hssi_tile_1, unused_voltage, vcceht_voltage, bank_voltages);
    }
    else
    {
        char side = '\0';
        std::string other_tile;
        if (power_down && banks_span_both_sides && one_side_only)
        {
            const FIELD_VALUE* first_bank = hssi_banks.front();
            // The first character of a bank's name tells its side. The first bank's side is the
            // one kept, and the tile prefix of that bank determines the opposite side.
            side = first_bank->value_to_string().c_str()[0];
            const std::string tile = get_hssi_tile_name(*first_bank)->value_to_string();
            if (jx_internal::starts_with(tile, s_hssi_tile_0))
                other_tile = s_hssi_tile_1;
            else if (jx_internal::starts_with(tile, s_hssi_tile_1))
                other_tile = s_hssi_tile_0;
            else
                throw ZAN_EXCEPTION("Unexpected HSSI bank name", __FILE__, __LINE__);
        }
        // The half-bank case above sets this flag without looking at the power-down option. It
        // must be cleared before the banks are ordered, or the banks of one side would be left
        // out.
        if (!power_down)
            one_side_only = false;

        HSSI_BANKS ordered_banks;
        order_hssi_banks(hssi_banks, one_side_only, side, ordered_banks);
        // Both loops below advance this one iterator, so the used banks start where the unused
        // ones end.
        auto banks_iter = ordered_banks.begin();
        const auto banks_iter_end = ordered_banks.end();
        const auto set_bank = [&](const FIELD_VALUE* bank, int voltage) {
            set_hssi_voltages(bank_voltages, get_hssi_tile_name(*bank)->value_to_string(), voltage, vcceht_voltage);
        };
        // The banks first in the order stay unused; when the design needs
        // more banks than there are, all of them do and filling fails below.
        const size_t unused_banks = powered < ordered_banks.size()
                                        ? ordered_banks.size() - powered
                                        : (powered > ordered_banks.size() ? ordered_banks.size() : 0);
        // With 8 banks and 5 powered, the first 3 in the order get the unused voltage and the
        // other 5 get the design's voltages, lowest first.
        for (size_t i = 0; i < unused_banks; ++i)
            set_bank(*banks_iter++, unused_voltage);
        for (const auto& entry : banks_to_power)
        {
            for (unsigned i = 0; i < entry.second; ++i)
            {
                // Guards the iterator when the counts ask for more banks than the order holds.
                ZAN_ASSERT(banks_iter != banks_iter_end);
                set_bank(*banks_iter++, entry.first);
            }
        }
        // The banks of the other side were left out of the order, so its blocks on auxiliary nets
        // get their voltages here.
        if (one_side_only)
            power_down_hssi_aux(other_tile, unused_voltage, vcceht_voltage, bank_voltages);
    }

    // When unused banks stay powered the fPLL-only banks do as well; when they are powered down,
    // paired elements without a place can still require them.
    bool power_fpll_only_banks = !power_down;
    if (power_down && !extra_banks.empty())
    {
        std::vector<std::string> path;
        append_device_path_to_family(path);
        path.push_back(MORAVEL_DEVICE_DATA::s_tag_device_resource_counts);
        path.push_back(MORAVEL_DEVICE_DATA::s_tag_hssi_tile);
        const auto root = MORAVEL_DEVICE_DATA::get_root();
        const FIELD_VALUE* tile_count =
            MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
        ZAN_ASSERT_MSG(tile_count != nullptr, "No data found at device path " + HELPERS::join_strings(path, "|"));
        const int hssi_tile_count = tile_count->get_value_int();
        // Half of the tiles is taken as the room to compare with below, which needs an even count.
        ZAN_ASSERT(hssi_tile_count % 2 == 0);
        ZAN_ASSERT(hssi_tile_count > 0);
        int64_t extra_needed = 0;
        for (const auto& entry : extra_banks)
            extra_needed += entry.second;
        // The room left on the powered tiles is negative when more banks are
        // powered than half the tiles: paired elements that still need banks
        // then need the fPLL-only banks as well.
        const int64_t room = hssi_tile_count / 2 - static_cast<int64_t>(powered);
        // With 8 tiles and 3 powered banks the room is 4 - 3 = 1, so 2 unplaced banks need the
        // fPLL-only ones and 1 does not. The first test keeps a negative room from powering them
        // when nothing is left to place.
        power_fpll_only_banks = extra_needed > 0 && extra_needed > room;
    }
    if (power_fpll_only_banks)
    {
        // These banks get the unused voltage even when paired elements are the reason for powering
        // them.
        for (const FIELD_VALUE* bank : fpll_only_banks)
            set_hssi_voltages(bank_voltages, get_hssi_tile_name(*bank)->value_to_string(), unused_voltage,
                              vcceht_voltage);
    }

    // Spreading must come after the bank assignments, which are its source, and before the
    // auxiliary step, which would otherwise give fixed voltages to blocks whose net already has
    // one.
    propagate_net_voltages(s_supply_vccer, bank_voltages);
    propagate_net_voltages(s_supply_vccet, bank_voltages);
    propagate_net_voltages(s_supply_vcceht, bank_voltages);
    set_hssi_aux_voltages(bank_voltages);

    // Both sides count as active unless the other side was powered down.
    two_bandgaps = banks_span_both_sides && !one_side_only;
    banks_powered = powered != 0;
}

// Collects the HSSI banks of the package, sets a lone bank on one side apart as fPLL-only, and
// reads the channel and PCIe block counts. Banks are appended to the two lists, so the caller
// passes them empty.
void PE_MANAGER_JX::get_hssi_banks(HSSI_BANKS& hssi_banks,
                                   HSSI_BANKS& fpll_only_banks,
                                   int& available_channels,
                                   int& pcie_hips,
                                   bool& banks_span_both_sides)
{
    std::vector<std::string> package_path;
    append_device_path_to_package(package_path);
    std::vector<std::string> banks_path = package_path;
    banks_path.push_back(MORAVEL_DEVICE_DATA::s_tag_io_banks);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const MORAVEL_DEVICE_DATA_NODE* banks_node =
        MORAVEL_DEVICE_DATA::find_node(root.get(), banks_path, MORAVEL_DEVICE_DATA::FIND_NULL);
    std::vector<const FIELD_VALUE*> banks;
    // A package without bank data leaves the list empty, which the assertion after the loop then
    // reports.
    if (banks_node != nullptr)
        get_device_data_values(banks_node, {MORAVEL_DEVICE_DATA::s_tag_io_banks}, banks, nullptr);
    for (const FIELD_VALUE* bank : banks)
    {
        const FIELD_VALUE* bank_type_value =
            MORAVEL_DEVICE_DATA::get_value(banks_node, {bank->value_to_string(), MORAVEL_DEVICE_DATA::s_tag_bank_type},
                                           MORAVEL_DEVICE_DATA::FIND_NULL);
        ZAN_ASSERT(bank_type_value != nullptr);
        if (bank_type_value->value_to_string() == s_hssi_bank_type)
            hssi_banks.push_back(bank);
    }
    ZAN_ASSERT((hssi_banks.size() > 0));

    // Banks per side, the sides in device-data order.
    std::vector<std::pair<char, unsigned>> tile_counts_per_side;
    for (const FIELD_VALUE* bank : hssi_banks)
    {
        const char side = bank->value_to_string().c_str()[0];
        const auto counted =
            std::find_if(tile_counts_per_side.begin(), tile_counts_per_side.end(),
                         [side](const std::pair<char, unsigned>& entry) { return entry.first == side; });
        if (counted == tile_counts_per_side.end())
            tile_counts_per_side.emplace_back(side, 1);
        else
            ++counted->second;
    }
    ZAN_ASSERT((tile_counts_per_side.size() <= 2));
    banks_span_both_sides = false;
    if (tile_counts_per_side.size() == 2)
    {
        // A side with a single bank does not count as a usable side. With 4 banks on one side and
        // 1 on the other, the 1 moves to the fPLL-only list, 4 remain, and the span flag stays
        // false.
        const auto lone = std::find_if(tile_counts_per_side.begin(), tile_counts_per_side.end(),
                                       [](const std::pair<char, unsigned>& entry) { return entry.second < 2; });
        if (lone == tile_counts_per_side.end())
        {
            banks_span_both_sides = true;
        }
        else
        {
            const char side = lone->first;
            const auto bank = std::find_if(hssi_banks.begin(), hssi_banks.end(), [side](const FIELD_VALUE* value) {
                return value->value_to_string().c_str()[0] == side;
            });
            // The bank is copied to the other list before the erase, which invalidates the
            // iterator.
            fpll_only_banks.push_back(*bank);
            hssi_banks.erase(bank);
        }
    }

    available_channels = get_package_hssi_channel_count();

    std::vector<std::string> pcie_path = package_path;
    pcie_path.push_back(MORAVEL_DEVICE_DATA::s_tag_package_resource_counts);
    pcie_path.push_back(MORAVEL_DEVICE_DATA::s_tag_hssi_pcie_hip);
    const FIELD_VALUE* pcie_hips_fv =
        MORAVEL_DEVICE_DATA::get_value(root.get(), pcie_path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(pcie_hips_fv != nullptr);
    pcie_hips = pcie_hips_fv->get_value_int();
    ZAN_ASSERT(pcie_hips >= 0);
}

// Turns the design's elements into bank needs per voltage. Bank-filling types are counted
// together, paired elements afterwards, since these can use banks that are already required at
// their voltage. What is left in extra_banks on return is the need that found no place. All
// outputs are reset first.
void PE_MANAGER_JX::count_required_hssi_banks(unsigned full_banks_available,
                                              unsigned half_banks_available,
                                              BANKS_PER_VOLTAGE& full_banks,
                                              BANKS_PER_VOLTAGE& half_banks,
                                              BANKS_PER_VOLTAGE& extra_banks,
                                              unsigned& full_banks_total,
                                              unsigned& half_banks_total,
                                              unsigned& pcie_elements)
{
    full_banks.clear();
    half_banks.clear();
    extra_banks.clear();
    full_banks_total = 0;
    half_banks_total = 0;
    pcie_elements = 0;

    std::map<UTN_MICRO_TNODES_ENUM, BANKS_PER_VOLTAGE> elements_per_type;
    std::set<int> voltages;
    for (auto& config_type : m_power_elements)
    {
        for (auto& id_groups : config_type.second)
        {
            for (const PE_GROUP& group : id_groups.second)
            {
                const auto& pe = group.pe;
                ZAN_ASSERT(pe != nullptr);
                const UTN_MICRO_TNODES_ENUM type = pe->get_type();
                // Counted before the supply checks, once per group, so a PCIe element without a
                // bank voltage is included.
                if (type == s_pcie_type)
                    ++pcie_elements;
                const PE_RAIL_VOLTAGES& supplies = pe->get_power_supplies();
                const auto vccer = supplies.find(s_vccer_node_type);
                const auto vccet = supplies.find(s_vccet_node_type);
                int voltage = 0;
                // A positive vccer voltage places the element, with vccet as the fallback.
                // Elements with neither need no bank and are skipped.
                if (vccer != supplies.end() && vccer->second > 0)
                    voltage = vccer->second;
                else if (vccet != supplies.end() && vccet->second > 0)
                    voltage = vccet->second;
                else
                    continue;
                const bool fills_banks = type == s_xcvr_bank_extra_type ||
                                         std::any_of(s_bank_capacities.begin(), s_bank_capacities.end(),
                                                     [type](const std::pair<UTN_MICRO_TNODES_ENUM, unsigned>& entry) {
                                                         return entry.first == type;
                                                     });
                if (!fills_banks)
                    continue;
                // Instances add up over groups, so elements of one type and voltage share banks
                // even when they come from different configuration entries.
                elements_per_type[type][voltage] += group.instances;
                voltages.insert(voltage);
            }
        }
    }

    std::vector<BANKS_PER_VOLTAGE> block_types_per_voltage;
    std::vector<unsigned> bank_capacities;
    for (const auto& entry : s_bank_capacities)
    {
        // A type the design lacks yields an empty map here, which keeps the two lists equally long
        // and in the same order.
        block_types_per_voltage.push_back(elements_per_type[entry.first]);
        bank_capacities.push_back(entry.second);
    }
    count_banks_per_voltage(voltages, block_types_per_voltage, bank_capacities, full_banks, half_banks,
                            full_banks_total, half_banks_total);

    // Paired elements: whole banks of two each, less the banks already
    // required at their voltage.
    BANKS_PER_VOLTAGE extra_half_banks;
    unsigned extra_full_total = 0;
    unsigned extra_half_total = 0;
    count_banks_per_voltage(voltages, {elements_per_type[s_xcvr_bank_extra_type]}, {s_bank_extra_capacity}, extra_banks,
                            extra_half_banks, extra_full_total, extra_half_total);
    // A paired element left over takes a whole bank: 3 elements at two per bank come out as 1 full
    // and 1 half, together 2 banks.
    add_bank_counts(extra_half_banks, extra_banks);
    // Paired elements fit into banks already powered at their voltage: a need of 5 with 2 full and
    // 1 half bank there leaves 2. The subtraction must precede the placing below, which adds to
    // the same bank counts.
    subtract_bank_counts(extra_banks, full_banks);
    subtract_bank_counts(extra_banks, half_banks);

    if (full_banks_total + half_banks_total < full_banks_available + half_banks_available)
    {
        // Voltages are visited from low to high, so lower ones get the spare banks first.
        for (const int voltage : voltages)
        {
            const auto extra = extra_banks.find(voltage);
            if (extra == extra_banks.end())
                continue;
            // The placed banks leave the open need, while the call raises the totals and the
            // counts per voltage to match.
            extra->second -= place_in_spare_banks(extra->second, voltage, full_banks_total, half_banks_total,
                                                  full_banks_available, half_banks_available, full_banks, half_banks);
        }
    }
}

// For each voltage, takes the largest need among the element types instead of the sum, so
// different types can occupy the same bank side by side. The totals are added to and not reset, so
// the caller must start them at zero.
void PE_MANAGER_JX::count_banks_per_voltage(const std::set<int>& voltages,
                                            const std::vector<BANKS_PER_VOLTAGE>& block_types_per_voltage,
                                            const std::vector<unsigned>& bank_capacities,
                                            BANKS_PER_VOLTAGE& full_banks,
                                            BANKS_PER_VOLTAGE& half_banks,
                                            unsigned& full_banks_total,
                                            unsigned& half_banks_total)
{
    ZAN_ASSERT(block_types_per_voltage.size() == bank_capacities.size());
    for (const int voltage : voltages)
    {
        unsigned full = 0;
        unsigned half = 0;
        for (size_t i = 0; i < block_types_per_voltage.size(); ++i)
        {
            const auto count = block_types_per_voltage[i].find(voltage);
            if (count == block_types_per_voltage[i].end())
                continue;
            const unsigned elements = count->second;
            const unsigned capacity = bank_capacities[i];
            unsigned banks = HELPERS::div_round_up_unsigned(elements, capacity);
            const unsigned part = elements % capacity;
            // A remainder of at most half a bank needs only a half bank. With a capacity of 6, 14
            // elements leave 2 and give 2 full and 1 half; 16 leave 4 and give 3 full.
            const unsigned h = part != 0 && part <= capacity / 2 ? 1 : 0;
            banks -= h;
            // A type that needs more full banks decides the half bank too: 2 full and 1 half
            // against 3 full gives 3 full and no half, as the third bank has room for the half
            // need. On a tie one half bank is enough for both.
            if (banks > full)
            {
                full = banks;
                half = h;
            }
            else if (banks == full)
            {
                half = std::max(half, h);
            }
        }
        // An entry is written even when both counts are zero, so the maps hold a key for each
        // voltage passed in.
        full_banks[voltage] = full;
        half_banks[voltage] = half;
        full_banks_total += full;
        half_banks_total += half;
    }
}

void PE_MANAGER_JX::add_bank_counts(const BANKS_PER_VOLTAGE& source, BANKS_PER_VOLTAGE& target)
{
    for (const auto& entry : source)
        target[entry.first] += entry.second;
}

void PE_MANAGER_JX::subtract_bank_counts(BANKS_PER_VOLTAGE& target, const BANKS_PER_VOLTAGE& source)
{
    for (const auto& entry : source)
    {
        const auto counted = target.find(entry.first);
        // The counts are unsigned, so the result stops at zero instead of wrapping. Voltages that
        // the target lacks are not added.
        if (counted != target.end())
            counted->second = counted->second > entry.second ? counted->second - entry.second : 0;
    }
}

// Places as much of the need as fits, full banks first and then half banks, and returns the number
// placed, which can be less than asked. The used totals and the map entries grow by the same
// amount, so they stay in step.
unsigned PE_MANAGER_JX::place_in_spare_banks(unsigned need,
                                             int voltage,
                                             unsigned& full_banks_used,
                                             unsigned& half_banks_used,
                                             unsigned full_banks_available,
                                             unsigned half_banks_available,
                                             BANKS_PER_VOLTAGE& full_banks,
                                             BANKS_PER_VOLTAGE& half_banks)
{
    if (full_banks_available < full_banks_used || need == 0)
        return 0;
    unsigned placed = 0;
    if (full_banks_used < full_banks_available &&
        full_banks_used + half_banks_used < full_banks_available + half_banks_available)
    {
        unsigned spare = full_banks_available - full_banks_used;
        // Half banks used beyond those available already sit in full ones.
        if (half_banks_used > half_banks_available)
        {
            // With 3 half banks used and 2 available, 1 of them occupies a full bank, so 4 spare
            // full banks shrink to 3. A reduction as large as the spare count leaves none.
            const unsigned reduction = half_banks_used - half_banks_available;
            spare = reduction < spare ? spare - reduction : 0;
        }
        if (spare > 0)
        {
            const unsigned taken = take_spare_banks(need, spare, voltage, full_banks);
            full_banks_used += taken;
            need -= taken;
            placed += taken;
        }
    }
    if (need > 0 && half_banks_used < half_banks_available)
    {
        // Only the part that the full banks could not take is still in need at this point.
        const unsigned taken = take_spare_banks(need, half_banks_available - half_banks_used, voltage, half_banks);
        half_banks_used += taken;
        placed += taken;
    }
    return placed;
}

unsigned PE_MANAGER_JX::take_spare_banks(unsigned need, unsigned room, int voltage, BANKS_PER_VOLTAGE& banks)
{
    const unsigned taken = std::min(need, room);
    // Creates the voltage's entry when it is missing.
    banks[voltage] += taken;
    return taken;
}

// Builds the shortage text and replaces what the message held. Whether a shortage exists is the
// caller's decision; the numbers are printed as passed.
void PE_MANAGER_JX::format_hssi_bank_shortage(unsigned full_required,
                                              unsigned half_required,
                                              unsigned full_available,
                                              unsigned half_available,
                                              std::string& message)
{
    const auto banks = [](unsigned full, unsigned half) {
        std::string text;
        // A count of zero is left out together with its joining word: 8 and 0 read "8 6-channel
        // HSSI banks", while 8 and 2 name both kinds.
        if (full != 0)
            text += std::to_string(full) + " 6-channel HSSI banks";
        if (full != 0 && half != 0)
            text += " and ";
        if (half != 0)
            text += std::to_string(half) + " 3-channel HSSI banks";
        return text;
    };
    const std::string available = banks(full_available, half_available);
    message = "ERROR: Design requires " + banks(full_required, half_required) +
              ", but currently selected device has only " + available +
              " available. Leakage calculations will assume that " + available +
              " are powered. The number of required HSSI banks depends on active HSSI channels and PLLs in the PLL "
              "worksheet and their VCCR_GXB/VCCT_GXB voltages.";
}

// Translates a bank's name into the name of its tile, the key under which voltages are stored and
// package nets are looked up. A bank without one fails the assertion, so callers may use the
// result directly.
const FIELD_VALUE* PE_MANAGER_JX::get_hssi_tile_name(const FIELD_VALUE& bank)
{
    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_io_banks);
    path.push_back(bank.value_to_string());
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_hssi_tile_name);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* ret_val = MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(ret_val != nullptr);
    return ret_val;
}

// Sorts the banks by how many blocks their vccer net feeds, largest first. As the caller hands out
// the unused voltage from the front, the banks on the widest nets are left unused first. The side
// matters only when one_side_only is set.
void PE_MANAGER_JX::order_hssi_banks(const HSSI_BANKS& hssi_banks,
                                     bool one_side_only,
                                     char side,
                                     HSSI_BANKS& ordered_banks)
{
    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, s_supply_vccer);
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);

    // Net, its bank and the destinations it feeds, in the banks' order.
    struct NET_BANK
    {
        std::string net;
        const FIELD_VALUE* bank;
        unsigned destinations;
    };
    std::vector<NET_BANK> net_to_bank_name_map;
    size_t banks_considered = 0;
    for (const FIELD_VALUE* bank : hssi_banks)
    {
        if (one_side_only && bank->value_to_string().c_str()[0] != side)
            continue;
        ++banks_considered;
        const auto tile_iter = pkg_nets_per_block.find(get_hssi_tile_name(*bank)->value_to_string());
        ZAN_ASSERT(tile_iter != pkg_nets_per_block.end());
        const std::string& net = tile_iter->second;
        // Banks are recorded by net, so two banks on the same net would share one record. The size
        // check after the loop then fails, since the order relies on a net of its own for each
        // bank.
        const auto recorded = std::find_if(net_to_bank_name_map.begin(), net_to_bank_name_map.end(),
                                           [&net](const NET_BANK& entry) { return entry.net == net; });
        if (recorded == net_to_bank_name_map.end())
            net_to_bank_name_map.push_back({net, bank, 0});
        else
            recorded->bank = bank;
    }
    ZAN_ASSERT(net_to_bank_name_map.size() == banks_considered);

    for (const auto& destination : pkg_nets_per_block)
    {
        // The bank's own tile is among the blocks counted, so a net feeding nothing else has a
        // count of 1.
        for (NET_BANK& entry : net_to_bank_name_map)
            if (entry.net == destination.second)
                ++entry.destinations;
    }
    // A stable sort keeps the first of equal counts first.
    std::stable_sort(net_to_bank_name_map.begin(), net_to_bank_name_map.end(),
                     [](const NET_BANK& a, const NET_BANK& b) { return a.destinations > b.destinations; });
    for (const NET_BANK& entry : net_to_bank_name_map)
        ordered_banks.push_back(entry.bank);
}

// Gives voltages to the tile blocks of one side that share a vccer net with an auxiliary block.
// propagate_net_voltages later carries them to the auxiliary blocks on those nets.
void PE_MANAGER_JX::power_down_hssi_aux(const std::string& tile_prefix,
                                        int vccer_voltage,
                                        int vcceht_voltage,
                                        BANK_SUPPLY_VOLTAGES& bank_voltages)
{
    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, s_supply_vccer);
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);

    std::set<std::string> aux_nets;
    // The auxiliary nets must be complete before tiles are matched, because a tile may come before
    // the auxiliary block on its net.
    for (const auto& destination : pkg_nets_per_block)
        if (jx_internal::starts_with(HELPERS::to_lower(destination.first), s_hssi_aux_prefix))
            aux_nets.insert(destination.second);
    for (const auto& destination : pkg_nets_per_block)
    {
        const std::string name = HELPERS::to_lower(destination.first);
        if (jx_internal::starts_with(name, tile_prefix) && aux_nets.count(destination.second) != 0)
        {
            bank_voltages[name][s_supply_vccer] = vccer_voltage;
            bank_voltages[name][s_supply_vcceht] = vcceht_voltage;
        }
    }
}

// Makes the blocks on one package net agree on a supply's voltage. The first pass learns a net's
// voltage from blocks that have one, and the second hands it to those without. If a tile at 1030
// shares a net with an unset block, that block gets 1030 as well.
void PE_MANAGER_JX::propagate_net_voltages(std::string supply_name, BANK_SUPPLY_VOLTAGES& bank_voltages)
{
    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, supply_name);
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);

    const auto voltage_of = [&](const std::string& destination) -> const int* {
        // Uses find instead of the index operator, so that asking for a voltage does not create an
        // entry; the auxiliary step tells finished blocks by the presence of one.
        const auto block = bank_voltages.find(destination);
        if (block == bank_voltages.end())
            return nullptr;
        const auto supply = block->second.find(supply_name);
        return supply == block->second.end() ? nullptr : &supply->second;
    };
    std::unordered_map<std::string, int> net_to_voltage_hash;
    for (const auto& destination : pkg_nets_per_block)
    {
        // Names are looked up in lower case, so a block stored under another spelling would not be
        // found.
        const int* voltage = voltage_of(HELPERS::to_lower(destination.first));
        if (voltage != nullptr)
            net_to_voltage_hash[HELPERS::to_lower(destination.second)] = *voltage;
    }
    for (const auto& destination : pkg_nets_per_block)
    {
        const std::string net_name = HELPERS::to_lower(destination.second);
        // No block on this net has a voltage yet, so its blocks stay unset.
        if (net_to_voltage_hash.count(net_name) == 0)
            continue;
        const std::string block = HELPERS::to_lower(destination.first);
        const int* voltage = voltage_of(block);
        if (voltage == nullptr)
        {
            bank_voltages[block][supply_name] = net_to_voltage_hash[net_name];
            continue;
        }
        const int previous_voltage = *voltage;
        // Two blocks on one net cannot have different voltages, so a conflict from the earlier
        // assignments stops here.
        ZAN_ASSERT(previous_voltage == net_to_voltage_hash[net_name]);
    }
}

// Gives vccer and vcceht voltages to the auxiliary blocks that no powered net reached. It has to
// run after the nets are spread, since one existing entry is enough for a block to be skipped.
void PE_MANAGER_JX::set_hssi_aux_voltages(BANK_SUPPLY_VOLTAGES& bank_voltages)
{
    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, s_supply_vccer);
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);
    PKG_NET_BLOCK_NETS vcceht_nets_per_block;
    get_pkg_nets_device_node(vcceht_nets_per_block, s_supply_vcceht);
    ZAN_ASSERT(vcceht_nets_per_block.size() > 0);

    for (const auto& destination : pkg_nets_per_block)
    {
        const std::string block = HELPERS::to_lower(destination.first);
        if (!jx_internal::starts_with(block, s_hssi_aux_prefix) || bank_voltages.count(block) != 0)
            continue;
        // The block is looked up in the spelling of the device data, not in lower case, as both
        // maps come from there.
        const auto block_under_vcceht_iter = vcceht_nets_per_block.find(destination.first);
        ZAN_ASSERT(block_under_vcceht_iter != vcceht_nets_per_block.end());
        const std::vector<std::pair<std::string, std::string>> supplies = {
            {s_supply_vccer, HELPERS::to_lower(destination.second)},
            {s_supply_vcceht, HELPERS::to_lower(block_under_vcceht_iter->second)}};
        for (const auto& supply : supplies)
        {
            int voltage = 0;
            // A supply tied to the core net follows the core voltage set in the configuration;
            // otherwise the voltage comes from the rail's device data.
            if (supply.second == s_core_net)
            {
                const ZAN_CONFIGURATION* main_config = get_main_configuration();
                ZAN_ASSERT(main_config != nullptr);
                voltage = main_config->get_field_value(s_field_vccl_voltage)->get_value_int();
            }
            else
            {
                const std::vector<int> supply_voltages = get_rail_voltages(supply.first);
                // Nothing here could choose between several voltages, so the rail must offer
                // exactly one.
                ZAN_ASSERT(supply_voltages.size() == 1);
                voltage = supply_voltages.front();
            }
            bank_voltages[block][supply.first] = voltage;
        }
    }
}

// Lists the voltages that the device data holds for a rail at the device's temperature grade, in
// the order they are read. The list may be empty, so callers check its size or the result they
// derive from it.
std::vector<int> PE_MANAGER_JX::get_rail_voltages(const std::string& rail_name)
{
    std::vector<std::string> path;
    append_device_path_to_temperature_grade(rail_name, path);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(root.get(), path, values, nullptr);
    std::vector<int> voltages;
    voltages.reserve(values.size());
    for (const FIELD_VALUE* value : values)
        voltages.push_back(value->get_value_int());
    return voltages;
}
