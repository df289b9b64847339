// The transceiver dies of the Kazrin manager: which dies the selected part
// has, the voltages their rails may take, the dies that the design's elements
// use, and which unused dies the user's treatment powers, at which voltages.

#include "kazrin/pe_manager_kz.h"

#include "kazrin/pe_manager_kz_order.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

// Works out which transceiver dies of the selected part are powered and at which rail voltages,
// both for dies the design uses and for unused ones. get_xcvr_die_global_heat_sources drives the
// path: it reads the dies and their types, derives the allowed voltages, collects what the
// design's elements draw, and then adds unused dies until each type reaches its required count.
// get_powered_xcvr_dies wraps it for callers that need only the voltages. While the leakage build
// cache is active, die lists and powered dies are reused from it, and collected uses are kept per
// configuration type. Powered dies are keyed by lower-case name, whereas the device data's own
// spelling keys the type map.
const std::string PE_MANAGER_KZ::s_rail_vccer = "vccer";

namespace
{
namespace kz_xcvr_dies
{
const FIELD_TYPE_ID s_field_unused_treatment("xcvr", "unused_hssi_banks_treatement");

// Engine rails that tie an element to a die's supplies: "vccer" and "vccet"
// of a second-generation die, "vccert" of a third-generation one.
constexpr UTN_MICRO_TNODES_ENUM s_engine_rail_vccer = 3044;
constexpr UTN_MICRO_TNODES_ENUM s_engine_rail_vccet = 3045;
constexpr UTN_MICRO_TNODES_ENUM s_engine_rail_vccert = 8457;
// "BLOCK": the level of a die type's power-database node that counts its
// power-mode elements.
constexpr UTN_MICRO_TNODES_ENUM s_node_block = 3639;

// How many elements of the node types one die holds; the node types of all
// rows are the transceiver types whose instances are tallied.
struct DIE_CAPACITY
{
    // Each type is matched against an element's own type, so a type belongs in one row only: the
    // search stops at the first row that lists it.
    std::vector<UTN_MICRO_TNODES_ENUM> node_types;
    int die_type;
    unsigned elements_per_die;
};
// Adding a node type here also makes its elements count towards the dies needed under power-down.
// With 24 elements per die, 25 instances need two dies; with 1 per die, each instance needs its
// own.
const std::vector<DIE_CAPACITY> s_die_capacities = {
    {{3937, 7605}, PE_MANAGER_KZ::s_xcvr_die_vl2, 24},
    {{5136, 6979, 7616}, PE_MANAGER_KZ::s_xcvr_die_vl2, 8},
    {{4010, 7611}, PE_MANAGER_KZ::s_xcvr_die_vl2, 8},
    {{3928, 6972, 7618}, PE_MANAGER_KZ::s_xcvr_die_vl2, 24},
    {{3959, 6971, 7622}, PE_MANAGER_KZ::s_xcvr_die_vl2, 24},
    {{3982}, PE_MANAGER_KZ::s_xcvr_die_vl2, 1},
    {{8332}, PE_MANAGER_KZ::s_xcvr_die_vl3, 24},
};

// A null result means that the type is not tallied at all. The pointer refers to the constant
// table, so callers may hold it without owning it.
const DIE_CAPACITY* find_capacity(UTN_MICRO_TNODES_ENUM node_type)
{
    for (const DIE_CAPACITY& row : s_die_capacities)
        if (std::find(row.node_types.begin(), row.node_types.end(), node_type) != row.node_types.end())
            return &row;
    return nullptr;
}

// The voltage of the supply when it is listed above 0 mV, else 0.
int voltage_above_zero(const PE_RAIL_VOLTAGES& supplies, UTN_MICRO_TNODES_ENUM rail)
{
    const auto supply = supplies.find(rail);
    // Missing and non-positive supplies both become 0, which lets the caller try one rail after
    // another and treat 0 as "not supplied here".
    return supply != supplies.end() && supply->second > 0 ? supply->second : 0;
}

// The voltages of a die type's rail; none when either is missing.
const std::set<int>& rail_voltages(const PE_MANAGER_KZ::XCVR_RAIL_VOLTAGE_SETS& voltages,
                                   int die_type,
                                   const std::string& rail)
{
    // Static because the function returns a reference: the empty set must outlive the call. A
    // found set is returned from the caller's map and lives only as long as that map does.
    static const std::set<int> s_none;
    const auto type_rails = voltages.find(die_type);
    if (type_rails == voltages.end())
        return s_none;
    const auto rail_set = type_rails->second.find(rail);
    return rail_set == type_rails->second.end() ? s_none : rail_set->second;
}

// The one voltage of a set; any other size fails with the condition text.
int only_voltage(const std::set<int>& voltages, const char* condition)
{
    // Checked before the dereference below, which would be undefined on an empty set.
    ZAN_ASSERT_MSG(voltages.size() == 1, condition);
    return *voltages.begin();
}

// How many of the type the map holds (0 when it has no entry).
unsigned count_of(const PE_MANAGER_KZ::XCVR_DIE_COUNTS& counts, int die_type)
{
    // Looked up with find, so asking about an absent type adds no entry to the map.
    const auto entry = counts.find(die_type);
    return entry == counts.end() ? 0 : entry->second;
}
} // namespace kz_xcvr_dies
} // namespace

// Adds to dies and heat_sources rather than replacing them, and leaves names empty. Dies already
// present in dies count as powered and are not given a new voltage by the loop over unused dies.
// The order of the steps matters: the uses must be collected before powered dies are counted, and
// the instance tally must be complete before the required counts are derived.
void PE_MANAGER_KZ::get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES& dies,
                                                     std::vector<std::string>& names,
                                                     GLOBAL_HEAT_SOURCE_SET& heat_sources)
{
    using namespace kz_xcvr_dies;
    names.clear();

    XCVR_DIE_NAMES xcvr_die_names;
    XCVR_DIE_TYPES xcvr_die_to_type;
    get_xcvr_dies(xcvr_die_names, xcvr_die_to_type);
    const XCVR_DIE_COUNTS dies_per_type = count_xcvr_dies_per_type(xcvr_die_to_type);
    const XCVR_RAIL_VOLTAGE_SETS allowed = get_xcvr_die_rail_voltages(dies_per_type);

    XCVR_INSTANCE_TALLY instance_tally;
    XCVR_RAIL_VOLTAGE_SETS used;
    collect_used_xcvr_dies(xcvr_die_names, allowed, dies, heat_sources, instance_tally, used);

    // Starts from the dies now in use; the loop below raises the count as it adds unused ones.
    XCVR_DIE_COUNTS powered = count_powered_xcvr_dies_per_type(dies, xcvr_die_to_type, dies_per_type);
    bool power_down = false;
    bool min_supplies = false;
    get_unused_xcvr_die_treatment(power_down, min_supplies);
    const XCVR_DIE_COUNTS required = get_required_xcvr_dies_per_type(instance_tally, power_down, dies_per_type);

    // Unused dies in device-data order, so that the dies a design powers do
    // not depend on hashing.
    for (const std::string& xcvr_die_name : xcvr_die_names)
    {
        // The lower-case name is the key in dies, but the type map needs the name as the device
        // data spells it.
        const std::string xcvr_die = HELPERS::to_lower(xcvr_die_name);
        const int die_type = get_xcvr_die_type(xcvr_die_to_type.at(xcvr_die_name));
        // Skips dies already powered and types whose requirement is met. With three
        // second-generation dies, one of them in use and two required, the first unused die is
        // added and the other is skipped.
        if (dies.count(xcvr_die) != 0 || count_of(powered, die_type) >= count_of(required, die_type))
            continue;

        // Types without an entry here get no rails and so no entry in dies, yet still reach the
        // count below.
        const auto type_rails = allowed.find(die_type);
        if (type_rails != allowed.end())
        {
            for (const auto& [rail, allowed_voltages] : type_rails->second)
            {
                // Safe to dereference only because get_xcvr_die_rail_voltages stores no empty set.
                const int lowest = *allowed_voltages.begin();
                const std::set<int>& in_use = rail_voltages(used, die_type, rail);
                int voltage = lowest;
                // Say a second-generation rail allows 1000 and 1100 mV and the design uses both:
                // power-down picks 1100, minimum supplies picks 1000. If the design uses only
                // 1100, both pick 1100, while the minimum-leakage option still takes the lowest
                // allowed value, 1000. With nothing in use, each option takes the lowest allowed
                // value.
                if (!in_use.empty())
                {
                    if (power_down && die_type == s_xcvr_die_vl2)
                        voltage = *in_use.rbegin();
                    else if (!power_down && min_supplies)
                        voltage = *in_use.begin();
                }
                dies[xcvr_die][rail] = voltage;
            }
        }
        // Counted also for the die types without rails, which stay unpowered.
        ++powered[die_type];

        // The heat source and the equal-voltage check below concern second-generation dies only.
        if (die_type != s_xcvr_die_vl2)
            continue;
        if (power_down)
        {
            // The die joins under its lower-case name, not the name its
            // elements would report.
            const PE_GLOBAL_HEAT_SOURCE ghs(xcvr_die);
            ZAN_ASSERT(ghs != PE_GLOBAL_HEAT_SOURCE_INVALID);
            heat_sources.insert(ghs);
        }
        // Both rails were written above, so the subscripts add nothing. Used voltages are recorded
        // in pairs and agree by construction; when no die of the type is in use, the check
        // requires the lowest allowed "vccer" and "vccet" voltages to be equal.
        ZAN_ASSERT_MSG(dies[xcvr_die][s_rail_vccer] == dies[xcvr_die][s_rail_vccet],
                       "powered_xcvr_dies[xcvr_die][s_vccer_rail] == powered_xcvr_dies[xcvr_die][s_vccet_rail]");
    }
}

// Same result as get_xcvr_die_global_heat_sources without the heat sources, which are discarded
// here. The names list comes back empty on either path.
void PE_MANAGER_KZ::get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names)
{
    LEAKAGE_BUILD_CACHE& cache = m_leakage_build_cache;
    // Must be decided before the calculation fills dies. Entries passed in by the caller influence
    // which unused dies are added, so a result built on them must neither be stored nor be
    // replaced by the stored one.
    const bool cacheable = cache.active && dies.empty();
    if (cacheable && cache.has_powered_xcvr_dies)
    {
        dies = cache.powered_xcvr_dies;
        names.clear();
        return;
    }
    GLOBAL_HEAT_SOURCE_SET heat_sources;
    get_xcvr_die_global_heat_sources(dies, names, heat_sources);
    // Reached only when the calculation has not thrown, so a partial result is not stored.
    if (cacheable)
    {
        cache.powered_xcvr_dies = dies;
        cache.has_powered_xcvr_dies = true;
    }
}

// Appends to both containers: the list keeps device-data order without duplicates, and the map
// gives each name its type code. A part without any transceiver die fails the assertion, as does a
// die without a type.
void PE_MANAGER_KZ::get_xcvr_dies(XCVR_DIE_NAMES& xcvr_die_names, XCVR_DIE_TYPES& xcvr_die_to_type)
{
    LEAKAGE_BUILD_CACHE& cache = m_leakage_build_cache;
    // The cache holds the lists of one complete read, so it is used only if both outputs start
    // empty; otherwise the caller's own entries would be lost or stored along with it.
    const bool cacheable = cache.active && xcvr_die_names.empty() && xcvr_die_to_type.empty();
    if (cacheable && cache.has_xcvr_dies)
    {
        xcvr_die_names = cache.xcvr_die_names;
        xcvr_die_to_type = cache.xcvr_die_to_type;
        return;
    }
    std::vector<std::string> path;
    append_device_path_to_device(path);
    path.push_back(s_node_xcvr_dies);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> xcvr_dies_fv;
    get_device_data_values(root.get(), path, xcvr_dies_fv, nullptr);
    ZAN_ASSERT(!xcvr_dies_fv.empty());

    for (const FIELD_VALUE* die : xcvr_dies_fv)
    {
        const std::string name = die->get_user_string_or_value();
        // A repeated name keeps its first position in the list, while its type is written again
        // below. The list and the map thus hold the same names when both start empty.
        if (std::find(xcvr_die_names.begin(), xcvr_die_names.end(), name) == xcvr_die_names.end())
            xcvr_die_names.push_back(name);
        // A fresh copy per die, since the name and the type node are appended to it and path must
        // remain the parent of all dies.
        std::vector<std::string> type_path = path;
        type_path.push_back(name);
        type_path.push_back(s_node_xcvr_type);
        const FIELD_VALUE* xcvr_type_value =
            MORAVEL_DEVICE_DATA::get_value(root.get(), type_path, MORAVEL_DEVICE_DATA::FIND_NULL);
        ZAN_ASSERT(xcvr_type_value);
        xcvr_die_to_type[name] = xcvr_type_value->get_value_string();
    }
    if (cacheable)
    {
        cache.xcvr_die_names = xcvr_die_names;
        cache.xcvr_die_to_type = xcvr_die_to_type;
        cache.has_xcvr_dies = true;
    }
}

// Maps a type code from the device data to the die type used as key in the count and voltage maps.
// The sets are tried in order and the first match wins; an unknown code throws, so a new code must
// be added to one of them first.
int PE_MANAGER_KZ::get_xcvr_die_type(const std::string& type_code)
{
    if (s_vl2_xcvr_types.count(type_code) != 0)
        return s_xcvr_die_vl2;
    if (s_vl3_xcvr_types.count(type_code) != 0)
        return s_xcvr_die_vl3;
    if (s_pm_a_xcvr_types.count(type_code) != 0)
        return s_xcvr_die_pm_a;
    if (s_pm_b_xcvr_types.count(type_code) != 0)
        return s_xcvr_die_pm_b;
    throw ZAN_EXCEPTION("Unsupported transceiver type", __FILE__, __LINE__);
}

// A type that the part lacks gets no entry. get_xcvr_die_rail_voltages relies on this, because it
// tests for presence of the key and not for a count above zero.
PE_MANAGER_KZ::XCVR_DIE_COUNTS PE_MANAGER_KZ::count_xcvr_dies_per_type(const XCVR_DIE_TYPES& xcvr_die_to_type)
{
    XCVR_DIE_COUNTS counts;
    for (const auto& die : xcvr_die_to_type)
        ++counts[get_xcvr_die_type(die.second)];
    return counts;
}

// Turns the base manager's list into a sorted set without duplicates: 1100, 1000, 1100 becomes
// 1000, 1100. Callers depend on the order, taking the first element as the lowest and the last as
// the highest voltage, and their size checks count distinct voltages.
std::set<int> PE_MANAGER_KZ::get_rail_voltages(const std::string& rail_name)
{
    const std::vector<int> listed = PE_MANAGER_JX::get_rail_voltages(rail_name);
    return std::set<int>(listed.begin(), listed.end());
}

// Gives a single voltage for a rail: the default of its continuous range if it is a VID rail, else
// the one voltage listed. A rail that is not VID and lists several distinct voltages fails the
// assertion.
int PE_MANAGER_KZ::get_rail_voltage(UTN_MICRO_TNODES_ENUM pm_rail)
{
    ZAN_ASSERT(pm_rail != UTN_MICRO_TNODES_INVALID);
    const std::string rail_name = utn_get_debug_string(pm_rail);
    // The rail's nodes beside its voltage list.
    std::vector<std::string> path;
    append_device_path_to_temperature_grade(rail_name, path);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    // Only the last path element is exchanged, here and again for the default voltage, so both
    // lookups stay under the same rail and temperature grade.
    path.back() = MORAVEL_DEVICE_DATA::s_tag_is_vid_rail;
    const FIELD_VALUE* is_vid_rail_fv =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(is_vid_rail_fv != nullptr);

    // Marks "not found yet"; a device-data value of -1 would therefore fail the final check as
    // well.
    int voltage = -1;
    if (is_vid_rail_fv->get_value_bool())
    {
        path.back() = MORAVEL_DEVICE_DATA::s_tag_continuous_voltage_default;
        const FIELD_VALUE* voltage_fv =
            MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
        ZAN_ASSERT(voltage_fv != nullptr);
        voltage = voltage_fv->get_value_int();
    }
    else
    {
        const std::set<int> voltages = get_rail_voltages(rail_name);
        ZAN_ASSERT(voltages.size() == 1);
        voltage = *voltages.begin();
    }
    ZAN_ASSERT(voltage != -1);
    return voltage;
}

// Builds the permitted voltages per die type and rail for the generations present in
// dies_per_type; other die types get no entry. The size checks here establish what later steps
// take for granted: no set is empty, and "vcceht", "vccert" and "vccert_pll" each hold exactly one
// voltage per die type.
PE_MANAGER_KZ::XCVR_RAIL_VOLTAGE_SETS PE_MANAGER_KZ::get_xcvr_die_rail_voltages(const XCVR_DIE_COUNTS& dies_per_type)
{
    const bool has_vl2 = dies_per_type.count(s_xcvr_die_vl2) != 0;
    const bool has_vl3 = dies_per_type.count(s_xcvr_die_vl3) != 0;
    XCVR_RAIL_VOLTAGE_SETS allowed;
    if (has_vl2)
    {
        // May hold several voltages, unlike the third-generation rails below: the design's
        // elements or the treatment of unused dies decide which one applies.
        std::set<int> vccer_voltages = get_rail_voltages(s_rail_vccer);
        ZAN_ASSERT(vccer_voltages.size() > 0);
        std::set<int> vccet_voltages = get_rail_voltages(s_rail_vccet);
        ZAN_ASSERT(vccet_voltages.size() > 0);
        allowed[s_xcvr_die_vl2][s_rail_vccer] = std::move(vccer_voltages);
        allowed[s_xcvr_die_vl2][s_rail_vccet] = std::move(vccet_voltages);
    }
    if (has_vl3)
    {
        std::set<int> vccert_voltages = get_rail_voltages(s_rail_vccert);
        ZAN_ASSERT(vccert_voltages.size() == 1);
        std::set<int> vccert_pll_rail_voltages = get_rail_voltages(s_rail_vccert_pll);
        ZAN_ASSERT(vccert_pll_rail_voltages.size() == 1);
        allowed[s_xcvr_die_vl3][s_rail_vccert] = std::move(vccert_voltages);
        allowed[s_xcvr_die_vl3][s_rail_vccert_pll] = std::move(vccert_pll_rail_voltages);
    }

    // One "vcceht" rail feeds both generations: the second takes the higher
    // voltage, the third the lower one.
    const std::set<int> vcceht_voltages = get_rail_voltages(s_rail_vcceht);
    // The set must hold exactly two distinct voltages so that each generation gets its own. From
    // 1000 and 1100 mV, the second generation gets 1100 and the third 1000.
    if (has_vl2 && has_vl3)
    {
        ZAN_ASSERT(vcceht_voltages.size() == 2);
        allowed[s_xcvr_die_vl2][s_rail_vcceht] = {*vcceht_voltages.rbegin()};
        allowed[s_xcvr_die_vl3][s_rail_vcceht] = {*vcceht_voltages.begin()};
    }
    else if (has_vl2)
    {
        ZAN_ASSERT(vcceht_voltages.size() == 1);
        allowed[s_xcvr_die_vl2][s_rail_vcceht] = vcceht_voltages;
    }
    else if (has_vl3)
    {
        // Without second-generation dies the list may still hold two voltages; the lower one is
        // taken, the same as on a part with both generations.
        ZAN_ASSERT_MSG(!vcceht_voltages.empty(), "vcceht_voltages.size() == 1");
        ZAN_ASSERT_MSG(vcceht_voltages.size() <= 2, "vcceht_voltages.size() == 2");
        allowed[s_xcvr_die_vl3][s_rail_vcceht] = {*vcceht_voltages.begin()};
    }
    return allowed;
}

// Scans the power elements for those placed on a transceiver die and adds their rails, voltages,
// heat sources and instance counts to the outputs. Nothing is cleared first, so a caller who wants
// only the design's use must pass empty containers. The allowed voltages must come from
// get_xcvr_die_rail_voltages, because the rails an element does not state are filled in from them.
void PE_MANAGER_KZ::collect_used_xcvr_dies(const XCVR_DIE_NAMES& xcvr_die_names,
                                           const XCVR_RAIL_VOLTAGE_SETS& allowed_voltages,
                                           XCVR_DIE_RAIL_VOLTAGES& powered_xcvr_dies,
                                           GLOBAL_HEAT_SOURCE_SET& heat_sources,
                                           XCVR_INSTANCE_TALLY& instance_tally,
                                           XCVR_RAIL_VOLTAGE_SETS& used_voltages)
{
    using namespace kz_xcvr_dies;
    // Stays 0 when the part has no such die; the value also becomes part of the key for the kept
    // uses.
    int vcceht_vl2 = 0;
    if (allowed_voltages.count(s_xcvr_die_vl2) != 0)
        vcceht_vl2 = only_voltage(rail_voltages(allowed_voltages, s_xcvr_die_vl2, s_rail_vcceht),
                                  "vcceht_voltages_vl2.size() == 1");
    const bool has_vl3 = allowed_voltages.count(s_xcvr_die_vl3) != 0;
    int vcceht_vl3 = 0;
    int vccert_pll_vl3 = 0;
    if (has_vl3)
    {
        vcceht_vl3 = only_voltage(rail_voltages(allowed_voltages, s_xcvr_die_vl3, s_rail_vcceht),
                                  "vcceht_voltages_vl3.size() == 1");
        vccert_pll_vl3 = only_voltage(rail_voltages(allowed_voltages, s_xcvr_die_vl3, s_rail_vccert_pll),
                                      "vccert_pll_voltages_vl3.size() == 1");
    }

    // The kept uses hold for the same dies at the same voltages.
    const std::vector<int> die_voltages = {vcceht_vl2, has_vl3 ? 1 : 0, vcceht_vl3, vccert_pll_vl3};
    if (xcvr_die_names != m_kept_xcvr_die_names || die_voltages != m_kept_xcvr_die_voltages)
    {
        m_kept_xcvr_die_uses.clear();
        m_kept_xcvr_die_names = xcvr_die_names;
        m_kept_xcvr_die_voltages = die_voltages;
    }

    // Names are interned: each heat source is looked up among the dies once.
    // Neighbouring groups mostly share their heat source: the last answer is
    // kept at hand.
    std::unordered_map<PE_GLOBAL_HEAT_SOURCE, bool> die_of_heat_source;
    // The invalid value cannot match by accident, since an element with an invalid heat source is
    // turned away before the comparison.
    PE_GLOBAL_HEAT_SOURCE last_hs = PE_GLOBAL_HEAT_SOURCE_INVALID;
    bool last_on_die = false;
    const auto on_xcvr_die = [&](const PE_GROUP& group) {
        const PE_GLOBAL_HEAT_SOURCE& hs = group.pe->get_global_heat_source();
        if (hs == PE_GLOBAL_HEAT_SOURCE_INVALID)
            return false;
        if (hs == last_hs)
            return last_on_die;
        // One lookup both finds a known answer and reserves the place for a new one; the list of
        // die names is searched only in the second case.
        const auto [known, added] = die_of_heat_source.try_emplace(hs, false);
        if (added)
            known->second = std::find(xcvr_die_names.begin(), xcvr_die_names.end(), hs.str()) != xcvr_die_names.end();
        last_hs = hs;
        last_on_die = known->second;
        return last_on_die;
    };
    // What the groups of one type add, ids ascending, groups in order: when
    // groups on one die draw different voltages, the last one visited wins
    // the same way every time.
    const auto collect_type = [&](const PE_GROUPS_BY_ID& groups_by_id, XCVR_DIE_USE& use) {
        // Only the configurations with an element on a transceiver die are
        // ordered.
        std::map<uint32_t, const PE_GROUPS*> ordered;
        // The pointers refer into groups_by_id and are used only within this call. A configuration
        // qualifies through a single matching group, which is why each group is tested again in
        // the loop below.
        for (const auto& [config_id, groups] : groups_by_id)
            if (std::any_of(groups.begin(), groups.end(), on_xcvr_die))
                ordered[config_id] = &groups;
        for (const auto& id_groups : ordered)
            for (const PE_GROUP& group : *id_groups.second)
            {
                if (!on_xcvr_die(group))
                    continue;
                const PE& element = *group.pe;
                const PE_GLOBAL_HEAT_SOURCE& hs = element.get_global_heat_source();

                const PE_RAIL_VOLTAGES& supplies = element.get_power_supplies();
                bool vl2_user = true;
                // The order decides the generation: "vccer" first, then "vccet", and "vccert" only
                // if both gave 0 and the part has third-generation dies. An element with 1100 mV
                // on "vccer" and a voltage on "vccert" thus counts as second generation.
                int voltage = voltage_above_zero(supplies, s_engine_rail_vccer);
                if (voltage == 0)
                    voltage = voltage_above_zero(supplies, s_engine_rail_vccet);
                if (voltage == 0 && has_vl3)
                {
                    voltage = voltage_above_zero(supplies, s_engine_rail_vccert);
                    vl2_user = false;
                }
                // An element without voltage on any of these rails neither powers its die nor adds
                // to the tally.
                if (voltage == 0)
                    continue;

                count_xcvr_pe_instances(element, group.instances, use.instances);
                // Lower-case keys let several elements on one die share an entry and match the
                // names tested in get_xcvr_die_global_heat_sources.
                std::map<std::string, int>& die = use.dies[HELPERS::to_lower(hs.str())];
                if (vl2_user)
                {
                    // The one voltage found goes to both rails, even if only one of them supplied
                    // it. This keeps the two sets of used voltages identical, on which the
                    // equality check for unused dies depends.
                    die[s_rail_vccer] = voltage;
                    die[s_rail_vccet] = voltage;
                    die[s_rail_vcceht] = vcceht_vl2;
                    // Recorded for second-generation dies only, under the name the element itself
                    // reports.
                    use.heat_sources.insert(hs);
                    std::map<std::string, std::set<int>>& used = use.used_voltages[s_xcvr_die_vl2];
                    used[s_rail_vccer].insert(voltage);
                    used[s_rail_vccet].insert(voltage);
                    used[s_rail_vcceht].insert(vcceht_vl2);
                }
                else
                {
                    die[s_rail_vccert] = voltage;
                    die[s_rail_vccert_pll] = vccert_pll_vl3;
                    die[s_rail_vcceht] = vcceht_vl3;
                    std::map<std::string, std::set<int>>& used = use.used_voltages[s_xcvr_die_vl3];
                    used[s_rail_vccert].insert(voltage);
                    used[s_rail_vccert_pll].insert(vccert_pll_vl3);
                    used[s_rail_vcceht].insert(vcceht_vl3);
                }
            }
    };

    // Configuration types by name. A type's voltages overwrite those of the
    // types before it die by die and rail by rail, as its groups would one
    // after another; the rest only adds up.
    // The leakage tree is built anew with each recalculation: its type is not
    // kept.
    const std::string& leakage_type = get_thermal_calculations_config_type();
    kz_order::for_each_type_in_order(
        m_power_elements, [&](const std::string& config_type, const PE_GROUPS_BY_ID& groups_by_id) {
            XCVR_DIE_USE fresh;
            XCVR_DIE_USE* use = &fresh;
            if (config_type != leakage_type)
            {
                // The elements are scanned only when the type has no entry yet; after that the
                // kept use is merged as it is. The entry is created first so that it can be filled
                // in place.
                const auto [kept, added] = m_kept_xcvr_die_uses.try_emplace(config_type);
                use = &kept->second;
                if (added)
                {
                    // A use that failed to be collected is not kept.
                    auto drop = qScopeGuard([this, kept = kept] { m_kept_xcvr_die_uses.erase(kept); });
                    collect_type(groups_by_id, *use);
                    drop.dismiss();
                }
            }
            else
            {
                collect_type(groups_by_id, fresh);
            }
            // Merged into the outputs for kept and fresh uses alike, so reuse gives the same
            // totals as a new scan. Assigning rail by rail leaves alone the rails that this type
            // does not mention.
            for (const auto& [die, rails] : use->dies)
            {
                std::map<std::string, int>& powered = powered_xcvr_dies[die];
                for (const auto& [rail, voltage] : rails)
                    powered[rail] = voltage;
            }
            heat_sources.insert(use->heat_sources.begin(), use->heat_sources.end());
            for (const auto& [node_type, instances] : use->instances)
                instance_tally[node_type] += instances;
            // Sets are united, not overwritten: a voltage that a later type replaces on a die
            // still counts as used when the unused dies get theirs.
            for (const auto& [die_type, rails] : use->used_voltages)
                for (const auto& [rail, voltages] : rails)
                    used_voltages[die_type][rail].insert(voltages.begin(), voltages.end());
        });
}

// Ignores types without a capacity row. That is what allows get_required_xcvr_dies_per_type to
// insist on finding a row for each tallied type.
void PE_MANAGER_KZ::count_xcvr_pe_instances(const PE& element, unsigned instances, XCVR_INSTANCE_TALLY& instance_tally)
{
    if (kz_xcvr_dies::find_capacity(element.get_type()) != nullptr)
        instance_tally[element.get_type()] += instances;
}

// Translates the option into two flags that are never both true; both false stands for the
// minimum-leakage option. An unknown option throws with both flags already cleared.
void PE_MANAGER_KZ::get_unused_xcvr_die_treatment(bool& power_down, bool& min_supplies)
{
    power_down = false;
    min_supplies = false;
    const std::string option =
        get_main_configuration()->get_field_value(kz_xcvr_dies::s_field_unused_treatment)->get_value_string();
    if (option == s_unused_xcvr_power_down)
        power_down = true;
    else if (option == s_unused_xcvr_power_up_min_supplies)
        min_supplies = true;
    else if (option != s_unused_xcvr_power_up_min_leakage)
        throw ZAN_EXCEPTION("Unsupported option selected for Treatement of Unused Transceiver Dies", __FILE__,
                            __LINE__);
}

PE_MANAGER_KZ::XCVR_DIE_COUNTS PE_MANAGER_KZ::count_powered_xcvr_dies_per_type(
    const XCVR_DIE_RAIL_VOLTAGES& powered_xcvr_dies,
    const XCVR_DIE_TYPES& xcvr_die_to_type,
    const XCVR_DIE_COUNTS& dies_per_type)
{
    XCVR_DIE_COUNTS powered;
    // Gives each type of the part an entry, so a type with no powered die reads as 0.
    for (const auto& die_type : dies_per_type)
        powered[die_type.first] = 0;
    for (const auto& die : powered_xcvr_dies)
    {
        // Undoes the lower-casing of the die keys. This works only if the device data spells its
        // die names in upper case; any other spelling fails the assertion below.
        const auto die_type_iter = xcvr_die_to_type.find(HELPERS::to_upper(die.first));
        ZAN_ASSERT(die_type_iter != xcvr_die_to_type.end());
        ++powered[get_xcvr_die_type(die_type_iter->second)];
    }
    return powered;
}

// Tells how many dies of each type must be powered in total, used ones included. Without
// power-down that is every die of the part.
PE_MANAGER_KZ::XCVR_DIE_COUNTS PE_MANAGER_KZ::get_required_xcvr_dies_per_type(const XCVR_INSTANCE_TALLY& instance_tally,
                                                                              bool power_down,
                                                                              const XCVR_DIE_COUNTS& dies_per_type)
{
    if (!power_down)
        return dies_per_type;

    // Under power-down, second-generation dies start from none, so only the design's elements call
    // for them, whereas all third-generation dies are required from the outset.
    unsigned required_vl2 = 0;
    unsigned required_vl3 = kz_xcvr_dies::count_of(dies_per_type, s_xcvr_die_vl3);
    for (const auto& [node_type, instances] : instance_tally)
    {
        const kz_xcvr_dies::DIE_CAPACITY* capacity = kz_xcvr_dies::find_capacity(node_type);
        ZAN_ASSERT_MSG(capacity != nullptr, "Unexpected case");
        // Rounded up, since a partly filled die still needs power. The largest need wins rather
        // than the sum: 30 instances at 24 per die need 2 dies and 8 instances at 8 per die need
        // 1, so 2 are required.
        const unsigned dies = HELPERS::div_round_up_unsigned(instances, capacity->elements_per_die);
        unsigned& required = capacity->die_type == s_xcvr_die_vl2 ? required_vl2 : required_vl3;
        required = std::max(required, dies);
    }
    // Other die types are left out and read as 0 through count_of, so under power-down none of
    // their unused dies is counted as powered.
    return {{s_xcvr_die_vl2, required_vl2}, {s_xcvr_die_vl3, required_vl3}};
}

// Reads, for each power mode below the "BLOCK" node, its count and its power-up and power-down
// settings. The map should not already hold these modes: a setting left from an earlier call would
// trip the checks against duplicates.
void PE_MANAGER_KZ::get_xcvr_pm_info(const UTN_DAG_NODE* xcvr_utn_root, XCVR_PM_INFO_MAP& xcvr_pm_info)
{
    ZAN_ASSERT(xcvr_utn_root != nullptr);
    const UTN_DAG_NODE* block_root = xcvr_utn_root->move_to_node(1, kz_xcvr_dies::s_node_block);
    ZAN_ASSERT((block_root != nullptr) && !block_root->is_leaf());
    const UTN_DAG_CHILDREN* pms = block_root->get_children();
    ZAN_ASSERT((pms != nullptr) && !pms->empty());

    for (auto pm = mtl_hash_begin(*pms); pm != pms->end(); ++pm)
    {
        const UTN_MICRO_TNODES_ENUM pm_enum = pm->first;
        ZAN_ASSERT(pm_enum != UTN_MICRO_TNODES_INVALID);
        ZAN_ASSERT(block_root->data_exists(1, pm_enum));
        XCVR_PM_INFO& info = xcvr_pm_info[pm_enum];
        // The tree stores the count as a floating-point value; the cast drops any fraction, so 2.9
        // becomes 2.
        info.count_per_tile = static_cast<int>(block_root->get_data(pm_enum).to_float());
        ZAN_ASSERT_MSG(info.count_per_tile >= 0, "xcvr_pm_info[pm_enum].count_per_tile >= 0");

        // The settings hang under the mode's own node at the root, not under "BLOCK", which
        // supplies only the count.
        const UTN_DAG_NODE* pm_root = xcvr_utn_root->move_to_node(1, pm_enum);
        ZAN_ASSERT((pm_root != nullptr) && !pm_root->is_leaf());
        const UTN_DAG_CHILDREN* powermode_dc_setting = pm_root->get_children();
        ZAN_ASSERT((powermode_dc_setting != nullptr) && !powermode_dc_setting->empty());
        for (auto setting = mtl_hash_begin(*powermode_dc_setting); setting != powermode_dc_setting->end(); ++setting)
        {
            const UTN_MICRO_TNODES_ENUM setting_enum = setting->first;
            ZAN_ASSERT(setting_enum != UTN_MICRO_TNODES_INVALID);
            const std::string name = utn_get_debug_string(setting_enum);
            // Told apart by the beginning of the name, letter case included.
            if (name.compare(0, 9, "POWERDOWN") == 0)
            {
                ZAN_ASSERT_MSG(info.powerdown_setting == UTN_MICRO_TNODES_INVALID,
                               "xcvr_pm_info[pm_enum].powerdown_setting == UTN_MICRO_TNODES_INVALID");
                info.powerdown_setting = setting_enum;
            }
            else if (name.compare(0, 7, "POWERUP") == 0)
            {
                ZAN_ASSERT_MSG(info.powerup_setting == UTN_MICRO_TNODES_INVALID,
                               "xcvr_pm_info[pm_enum].powerup_setting == UTN_MICRO_TNODES_INVALID");
                info.powerup_setting = setting_enum;
            }
        }
        ZAN_ASSERT_MSG(info.powerup_setting != UTN_MICRO_TNODES_INVALID,
                       "xcvr_pm_info[pm_enum].powerup_setting != UTN_MICRO_TNODES_INVALID");
        // A mode that cannot be powered down uses its power-up setting for both states, so after
        // this call both fields are valid. The check above must come first, or an invalid setting
        // could be copied.
        if (info.powerdown_setting == UTN_MICRO_TNODES_INVALID)
            info.powerdown_setting = info.powerup_setting;
    }
}
