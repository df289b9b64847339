// The rail currents of the second-generation elements: the tables of
// currents by external rail and configuration type or category, and the
// currents of a rail read from them by its package balls.

#include "pe_manager_pe2.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_categories.h"

#include <chrono>
#include <utility>

// Reads a table that calculate_per_rail_currents fills as a plain copy of the other one, so for
// the same arguments it answers as get_per_rail_currents does.
void PE_MANAGER_PE2::get_per_rail_currents_after_vid(const CONFIG_TYPE_SET& config_types,
                                                     const std::string& rail_name,
                                                     int voltage_mv,
                                                     double* leakage_current,
                                                     double* standby_current,
                                                     double* dynamic_current,
                                                     double* total_current)
{
    get_rail_currents_from_table(m_rail_currents_after_vid, config_types, rail_name, voltage_mv, leakage_current,
                                 standby_current, dynamic_current, total_current);
}

// Reads what the last calculate_per_rail_currents left, so that must have run since the elements
// last changed. An empty set of types means all of them.
void PE_MANAGER_PE2::get_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                                           const std::string& rail_name,
                                           int voltage_mv,
                                           double* leakage_current,
                                           double* standby_current,
                                           double* dynamic_current,
                                           double* total_current)
{
    get_rail_currents_from_table(m_rail_currents, config_types, rail_name, voltage_mv, leakage_current, standby_current,
                                 dynamic_current, total_current);
}

// Here the inner keys are category names as pe_get_debug_string spells them, so the keys passed in
// must match that spelling. The locals are needed because the reader writes through its pointers;
// the total is dropped, as the returned triple has no place for it.
DOUBLE_TRIPLE PE_MANAGER_PE2::get_per_rail_currents_for_categories(const std::unordered_set<std::string>& keys,
                                                                   const std::string& rail_name,
                                                                   int voltage_mv)
{
    double static_current = 0.0;
    double second_current = 0.0;
    double dynamic_current = 0.0;
    double total_current = 0.0;
    return get_rail_currents_from_table(m_rail_currents_per_category, keys, rail_name, voltage_mv, &static_current,
                                        &second_current, &dynamic_current, &total_current);
}

namespace
{
// One sum of a current table: an external rail (by slot) and an inner key,
// with the currents added in the order the groups were walked.
struct RAIL_CURRENT_SUM
{
    // An index into slot_rails, not the number of the external rail itself.
    unsigned slot;
    // Points at a string held elsewhere, either the walk's configuration type or an entry of
    // category_names, which must live until the tables are filled.
    const std::string* inner_key;
    DOUBLE_TRIPLE currents;
};

// Marks both an external rail without a slot and a slot without a sum; it is the largest unsigned
// value, so it stays clear of real indices.
const unsigned s_no_sum = ~0U;
// The categories whose sums are found by position; others by a map.
const int s_listed_categories = 64;
} // namespace

void PE_MANAGER_PE2::calculate_per_rail_currents()
{
    const auto start = std::chrono::steady_clock::now();
    // The tables are filled with emplace, which keeps an entry that is already there, so old
    // currents would survive without these clears.
    m_rail_currents.clear();
    m_rail_currents_after_vid.clear();
    m_rail_currents_per_category.clear();
    // The currents are summed over numbers, each sum in the order of the
    // walk, and the tables are filled at the end in the order each key was
    // first met, so that they are what adding into them group by group
    // gives. The external rails met get slots in the order met.
    std::vector<unsigned> external_slots(m_external_rails.size(), s_no_sum);
    // The inverse of external_slots: if rails 7 and 2 are met in that order, external_slots[7] is
    // 0, external_slots[2] is 1 and slot_rails is {7, 2}.
    std::vector<unsigned> slot_rails;
    std::vector<RAIL_CURRENT_SUM> type_sums;
    std::vector<RAIL_CURRENT_SUM> category_sums;
    // By slot: the walk's count of types of its last type sum and that sum;
    // by slot and category: the category sum.
    std::vector<std::pair<uint32_t, unsigned>> last_type_sums;
    // A flat table with 64 entries per slot: category 5 of slot 2 is at 2 × 64 + 5 = 133.
    std::vector<unsigned> listed_category_sums;
    // The key holds the slot in its upper 32 bits and the category in its lower 32, so that no two
    // pairs share a key.
    std::unordered_map<uint64_t, unsigned> other_category_sums;
    // Makes each name once and owns it. An unordered_map keeps its elements in place when it
    // grows, so the sums can hold pointers to the names.
    std::unordered_map<int32_t, std::string> category_names;
    // A change of type is seen by the address of its string, not by its text. The walk must
    // therefore pass the same string object for all groups of a type and visit them in one run: a
    // type met again later would start a second sum, which emplace would drop.
    const std::string* walked_type = nullptr;
    uint32_t type_count = 0;
    const auto fill_tables = [&] {
        for (const RAIL_CURRENT_SUM& sum : type_sums)
            m_rail_currents[m_external_rails[slot_rails[sum.slot]]].emplace(*sum.inner_key, sum.currents);
        for (const RAIL_CURRENT_SUM& sum : category_sums)
            m_rail_currents_per_category[m_external_rails[slot_rails[sum.slot]]].emplace(*sum.inner_key, sum.currents);
        m_rail_currents_after_vid = m_rail_currents;
    };
    const auto add_rail = [&](const std::string& config_type, const PE_GROUP& group, UTN_MICRO_TNODES_ENUM rail,
                              const RAIL_POWER& rail_power, int voltage, unsigned external) {
        // This test must come first. A rail at zero voltage may arrive without an external rail,
        // which is no error, and its current could not be computed, as it would mean dividing by
        // zero; it has only to carry no power.
        if (voltage == 0)
        {
            ZAN_ASSERT(rail_power.static_power == 0);
            ZAN_ASSERT(rail_power.dynamic_power == 0);
            return;
        }
        if (external == PE2_RAIL_VIEW::s_no_external)
        {
            // The tables are filled before the throw, so they hold the sums of the rails walked up
            // to this point.
            fill_tables();
            throw ZAN_EXCEPTION(std::string("No mapping to external rail found for rail ") + utn_get_debug_string(rail),
                                __FILE__, __LINE__);
        }
        // The number can lie past the size taken at the start if m_external_rails has grown during
        // the walk. Slots already given are kept, and the reference below is taken only after the
        // resize, which may move the elements.
        if (external >= external_slots.size())
            external_slots.resize(m_external_rails.size(), s_no_sum);
        unsigned& slot = external_slots[external];
        if (slot == s_no_sum)
        {
            slot = static_cast<unsigned>(slot_rails.size());
            slot_rails.push_back(external);
            // A new slot extends this vector and the category table together, so any valid slot
            // can index both. The count 0 matches no walked type, since type_count is already 1 at
            // the first group.
            last_type_sums.emplace_back(0, s_no_sum);
            listed_category_sums.resize(listed_category_sums.size() + s_listed_categories, s_no_sum);
        }
        const DOUBLE_TRIPLE currents = rail_currents(voltage, rail_power, group.instances);
        std::pair<uint32_t, unsigned>& last_type = last_type_sums[slot];
        // The sum can be continued only if this slot was last used by the type now being walked;
        // otherwise a new one is started.
        if (last_type.first == type_count && last_type.second != s_no_sum)
            type_sums[last_type.second].currents += currents;
        else
        {
            last_type = {type_count, static_cast<unsigned>(type_sums.size())};
            type_sums.push_back({slot, &config_type, currents});
        }
        // The currents go in full to each category of the group, so a query for two categories
        // that share a group counts it under both.
        for (const PE_HIER_CATEGORY_ENUM category : group.data.hier_categories)
        {
            // Refers to the stored index, not to the currents, so writing it below records the new
            // sum for the next group. try_emplace returns the existing index or puts in s_no_sum
            // for a pair not met before.
            unsigned& sum = category >= 0 && category < s_listed_categories
                                ? listed_category_sums[size_t{slot} * s_listed_categories + category]
                                : other_category_sums
                                      .try_emplace((uint64_t{slot} << 32) | static_cast<uint32_t>(category), s_no_sum)
                                      .first->second;
            if (sum != s_no_sum)
            {
                category_sums[sum].currents += currents;
                continue;
            }
            const auto name = category_names.try_emplace(category);
            if (name.second)
                name.first->second = pe_get_debug_string(category);
            sum = static_cast<unsigned>(category_sums.size());
            category_sums.push_back({slot, &name.first->second, currents});
        }
    };
    for_each_pe_group_with_type(*this, [&](const std::string& config_type, PE_GROUP& group) {
        ZAN_ASSERT(group.pe != nullptr);
        if (walked_type != &config_type)
        {
            walked_type = &config_type;
            ++type_count;
        }
        // The view already holds voltage and external rail for each entry; without it both are
        // looked up below.
        if (rail_view_current(group))
        {
            for (const PE2_RAIL_VIEW::RAIL& entry : group.data.rail_view.rails)
                add_rail(config_type, group, entry.rail, entry.power, entry.voltage_mv, entry.external);
            return;
        }
        for (const auto& [rail, rail_power] : group.data.rail_powers)
        {
            const int voltage = group.pe->get_rail_voltage(rail);
            const auto info = group.data.map_to_pkg_ball.find(rail);
            // A rail at zero voltage skips the lookup, and one with voltage but no package ball
            // gets the same mark, which makes add_rail throw.
            const unsigned external = voltage == 0 || info == group.data.map_to_pkg_ball.end()
                                          ? PE2_RAIL_VIEW::s_no_external
                                          : external_rail_number(voltage, info->second);
            add_rail(config_type, group, rail, rail_power, voltage, external);
        }
    });
    fill_tables();
    // Adds to the time of earlier runs; a run that throws is not counted.
    m_phase_times.rail_currents += seconds_since(start);
}

// Current is power over voltage: 4 instances at 500 mV with 0.25 dynamic and 0.125 static power
// give x = 1.0 / 0.5 = 2 and z = 0.5 / 0.5 = 1. Only the division is in double. The voltage must
// not be zero, which add_rail sees to by returning early.
DOUBLE_TRIPLE PE_MANAGER_PE2::rail_currents(int voltage_mv, const RAIL_POWER& rail_power, uint32_t instances)
{
    const double voltage_in_v = HELPERS::volts_from_millivolts(voltage_mv);
    ZAN_ASSERT(voltage_in_v != 0);
    const float count = static_cast<float>(instances);
    // The products stay in single precision, as the engine's powers are.
    const float dynamic_power = count * rail_power.dynamic_power;
    const float static_power = count * rail_power.static_power;
    DOUBLE_TRIPLE currents;
    currents.x = static_cast<double>(dynamic_power) / voltage_in_v;
    currents.z = static_cast<double>(static_power) / voltage_in_v;
    return currents;
}

// Builds a path below the main package, through the rail's name to its enum list. The order of the
// pushes is the nesting of the device data.
std::vector<const FIELD_VALUE*> PE_MANAGER_PE2::get_package_balls_of_rail(const std::string& rail_name)
{
    PDEV_ZANM_MANAGER::PATH path_to_utn_enums = get_main_package_path();
    ZAN_ASSERT(path_to_utn_enums.size() > 0);
    path_to_utn_enums.push_back("PKG_BALL_USER_STRING_TO_UTN_ENUM_MAP");
    path_to_utn_enums.push_back(rail_name);
    path_to_utn_enums.push_back("UTN_ENUMS");
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(MORAVEL_DEVICE_DATA::get_root().get(), path_to_utn_enums, values, nullptr);
    return values;
}

// Turns the rail's name into package balls, then leaves the summing to sum_rail_currents. The
// outputs are cleared first, so they are defined even if a lookup throws. All four pointers are
// written through and must not be null.
DOUBLE_TRIPLE PE_MANAGER_PE2::get_rail_currents_from_table(const RAIL_CURRENT_TABLE& table,
                                                           const std::unordered_set<std::string>& keys,
                                                           const std::string& rail_name,
                                                           int voltage_mv,
                                                           double* static_current,
                                                           double* second_current,
                                                           double* dynamic_current,
                                                           double* total_current)
{
    set_outputs_to_zero(static_current, second_current, dynamic_current, total_current);
    std::vector<UTN_MICRO_TNODES_ENUM> package_balls;
    for (const FIELD_VALUE* value : get_package_balls_of_rail(rail_name))
    {
        const UTN_MICRO_TNODES_ENUM package_ball_enum =
            utn_get_utn_micro_tnodes_enum_by_string(value->get_value_string().c_str());
        ZAN_ASSERT(package_ball_enum != UTN_MICRO_TNODES_INVALID);
        package_balls.push_back(package_ball_enum);
    }
    return sum_rail_currents(table, keys, rail_name, voltage_mv, package_balls, static_current, second_current,
                             dynamic_current, total_current);
}

DOUBLE_TRIPLE PE_MANAGER_PE2::sum_rail_currents(const RAIL_CURRENT_TABLE& table,
                                                const std::unordered_set<std::string>& keys,
                                                const std::string& rail_name,
                                                int voltage_mv,
                                                const std::vector<UTN_MICRO_TNODES_ENUM>& package_balls,
                                                double* static_current,
                                                double* second_current,
                                                double* dynamic_current,
                                                double* total_current)
{
    // The outputs are themselves the running sums, so they must start from zero here.
    set_outputs_to_zero(static_current, second_current, dynamic_current, total_current);
    const auto add = [&](const DOUBLE_TRIPLE& currents) {
        *static_current += currents.z;
        *dynamic_current += currents.x;
        *second_current += currents.y;
        *total_current += currents.x + currents.y + currents.z;
    };
    for (const UTN_MICRO_TNODES_ENUM package_ball : package_balls)
    {
        // The voltage is part of the key, as text, so currents are found only under the very
        // millivolt value they were summed for. A ball without an entry adds nothing, and if none
        // has one the result is zero.
        const auto found = table.find(EXTERNAL_RAIL_KEY{std::to_string(voltage_mv), rail_name, package_ball});
        if (found == table.end())
            continue;
        if (keys.empty())
        {
            for (const auto& entry : found->second)
                add(entry.second);
            continue;
        }
        // A key without a sum on this rail is passed over, so types or categories that draw
        // nothing here need no special care.
        for (const std::string& key : keys)
        {
            const auto inner = found->second.find(key);
            if (inner != found->second.end())
                add(inner->second);
        }
    }
    // The order differs from that of the parameters: x is dynamic, y the second current and z
    // static. The total goes out through its pointer alone.
    DOUBLE_TRIPLE result;
    result.x = *dynamic_current;
    result.y = *second_current;
    result.z = *static_current;
    return result;
}
