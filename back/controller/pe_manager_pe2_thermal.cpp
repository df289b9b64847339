// The thermal side of the second-generation elements: heat sources and the
// package's sector table, the boxes of dies and elements, the coverage of the
// thermal model's heat sources, the solver's power function kept as a sum of
// group shares, and the solved temperatures given back to the elements.

#include "pe_manager_pe2.h"

#include "field_value.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_manager_pe2_internal.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>
#include <utility>

namespace
{
// Carries data both ways between the element groups and the thermal solver. Heat sources and boxes
// are set on a group first; a fill then finds the solver positions the group covers and adds its
// dynamic and leakage power there, weighted by coverage. After a solve the same coverages weight
// the solved temperatures back into one value per element. Sector entries, coverages and power
// shares are cached in the manager. Groups keep pointers into the coverage cache, so clearing it
// must go with raising m_coverage_generation.
std::ostream& operator<<(std::ostream& out, const WTR_BOX& box)
{
    return out << "(" << box.left << "," << box.bottom << "," << box.right << "," << box.top << "," << box.orientation
               << ")";
}

// The string value of a sector's child; a child without value fails.
std::string sector_text(const MORAVEL_DEVICE_DATA_NODE* sector, const std::string& name, bool instance)
{
    const FIELD_VALUE* value = MORAVEL_DEVICE_DATA::get_value(sector, {name}, MORAVEL_DEVICE_DATA::FIND_THROW);
    if (instance)
    {
        const FIELD_VALUE* fv_instance = value;
        ZAN_ASSERT(fv_instance != nullptr);
        return fv_instance->get_value_string();
    }
    const FIELD_VALUE* fv_die = value;
    ZAN_ASSERT(fv_die != nullptr);
    return fv_die->get_value_string();
}

// The power function kept as a sum of group shares is built from scratch at
// every such fill.
constexpr unsigned s_fills_between_rebuilds = 64;
// The coverages the manager keeps at most from one fill to the next.
constexpr size_t s_coverage_cache_room = 4096;
} // namespace

// Adds to whatever counts already holds, since nothing is cleared here. A group weighs in with its
// instances, so one group of 100 adds 100, and an empty filter admits all types.
void PE_MANAGER_PE2::count_pes_per_global_heat_source(const PE_GROUPS_BY_ID& type_groups,
                                                      const PE_TYPE_FILTER& pe_type_filter,
                                                      PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts)
{
    for (const auto& id_groups : type_groups)
    {
        for (const PE_GROUP& group : id_groups.second)
        {
            const PE2* pe = group.pe.get();
            ZAN_ASSERT(pe != nullptr);
            if (pe_type_filter.empty() || pe_type_filter.count(pe->get_type()) != 0)
                counts[group.data.global_hs] += group.instances;
        }
    }
}

// The result points into the device data tree. The cache therefore owns a share of that tree as
// well, which keeps the pointer valid when the current root is replaced, and a changed root or
// package is noticed on the next call.
const MORAVEL_DEVICE_DATA_NODE* PE_MANAGER_PE2::get_sectors_node()
{
    SECTOR_CACHE& cache = m_sector_cache;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree = MORAVEL_DEVICE_DATA::get_root();
    // The cached path is that of get_main_package_path, whose elements 3, 5,
    // 7 and 9 are the main fields compared here.
    const PDEV_ZANM_MANAGER::PATH& path = cache.package_path;
    // The size test comes first because a fresh cache holds an empty path, which must not be
    // indexed.
    const bool same_package = path.size() == 10 && path[3] == get_main_field_family() &&
                              path[5] == get_main_field_device() && path[7] == get_main_field_xcvr_grade() &&
                              path[9] == get_main_field_package();
    if (cache.sectors_node == nullptr || cache.tree != tree || !same_package)
    {
        // The reset also drops the sectors cached by name, which were read from the former tree or
        // package. If the lookup below throws, the cache stays empty and the next call tries
        // again.
        cache = SECTOR_CACHE();
        PDEV_ZANM_MANAGER::PATH sectors_path = get_main_package_path();
        sectors_path.push_back("SECTORS");
        // Kept only once found: a package without sectors fails every time.
        const MORAVEL_DEVICE_DATA_NODE* sectors =
            MORAVEL_DEVICE_DATA::find_node(tree.get(), sectors_path, MORAVEL_DEVICE_DATA::FIND_THROW);
        // The stored path must have the ten elements compared at the top. With SECTORS left on the
        // end the comparison would fail and the cache would be rebuilt on each call.
        sectors_path.pop_back();
        cache.tree = std::move(tree);
        cache.package_path = std::move(sectors_path);
        cache.sectors_node = sectors;
    }
    return cache.sectors_node;
}

// A name that the table lacks is a normal result, returned with found not set, and callers then go
// on without a sector. A sector that exists but has no INSTANCE or DIE value throws instead.
SECTOR_INFO PE_MANAGER_PE2::get_sector_info(const MORAVEL_DEVICE_DATA_NODE* sectors, const std::string& name)
{
    SECTOR_INFO info;
    const MORAVEL_DEVICE_DATA_NODE* sector =
        find_device_data_node_by_text(sectors, name, MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
    if (sector == nullptr)
        return info;
    info.instance = sector_text(sector, "INSTANCE", true);
    info.die = sector_text(sector, "DIE", false);
    info.box = MORAVEL_DEVICE_DATA::get_box(sector, "BOX");
    info.found = true;
    return info;
}

// Names that are not sectors are cached too, so they are searched for once per package. The
// returned reference points into the cache and ends with the next reset in get_sectors_node.
const SECTOR_INFO& PE_MANAGER_PE2::get_sector(const std::string& name)
{
    // Has to run before the search by name, because it empties the cache when the tree or package
    // has changed.
    const MORAVEL_DEVICE_DATA_NODE* sectors_node = get_sectors_node();
    ZAN_ASSERT(sectors_node != nullptr);
    const auto cached = m_sector_cache.sectors.find(name);
    if (cached != m_sector_cache.sectors.end())
        return cached->second;
    SECTOR_INFO sector = get_sector_info(sectors_node, name);
    return m_sector_cache.sectors.emplace(name, std::move(sector)).first->second;
}

PE_GLOBAL_HEAT_SOURCE PE_MANAGER_PE2::make_global_heat_source(const std::string& name)
{
    static const PE_GLOBAL_HEAT_SOURCE s_core(pe2_internal::s_core_heat_source);
    if (name.empty() || name == pe2_internal::s_core_heat_source)
        return s_core;
    return PE_GLOBAL_HEAT_SOURCE(name);
}

// Turns a sector name into the sector's INSTANCE value and passes a name that is no sector through
// unchanged. The core heat source returns before the sector table is touched, so mapping it works
// even for a package without sectors, where get_sector throws.
PE_GLOBAL_HEAT_SOURCE PE_MANAGER_PE2::map_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& global)
{
    const PE_GLOBAL_HEAT_SOURCE core = make_global_heat_source(std::string());
    if (global.empty() || global == core)
        return core;
    const SECTOR_INFO& sector = get_sector(global.str());
    return sector.found ? PE_GLOBAL_HEAT_SOURCE(sector.instance) : global;
}

PE_HS_ID PE_MANAGER_PE2::map_heat_source_id(const PE_HS_ID& id)
{
    PE_HS_ID mapped = id;
    mapped.global_hs = map_global_heat_source(id.global_hs);
    return mapped;
}

void PE_MANAGER_PE2::set_global_heat_source(PE_GROUP& group, const std::string& name)
{
    group.data.global_hs = map_global_heat_source(PE_GLOBAL_HEAT_SOURCE(name));
    trace() << "set_global: " << group.instance_path << " : " << name << "=" << group.data.global_hs.str() << "\n";
    // The box is looked up by the name given, not by the mapped one: sector A with INSTANCE B
    // gives the group heat source B but the box of A. A name that is no sector leaves the die box
    // as it was.
    const SECTOR_INFO& sector = get_sector(name);
    if (sector.found)
    {
        group.data.die_bounding_box = sector.box;
        trace() << " : die_bbox=" << sector.box << "\n";
    }
}

void PE_MANAGER_PE2::set_local_heat_source(PE_GROUP& group, const std::string& name)
{
    // held_coverage accepts a group without valid boxes only when its instance path is empty, so
    // path and box are cleared together. The orientation is carried over the reset and stays part
    // of the coverage key.
    if (name.empty())
    {
        group.instance_path.clear();
        const char orientation = group.data.pe_bounding_box.orientation;
        group.data.pe_bounding_box = WTR_BOX();
        group.data.pe_bounding_box.orientation = orientation;
        return;
    }
    group.instance_path = name;
    const PE2* pe = group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    const MORAVEL_DEVICE_DATA_NODE* dice_node = MORAVEL_DEVICE_DATA::find_node(
        MORAVEL_DEVICE_DATA::get_root().get(), {"ROOT", "ZAN_DATA", "DICE"}, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(dice_node != nullptr);
    // Boxes are listed by die type, top-level type, type and then name, so the group's die type
    // and element must be set before this call. The box found is relative to the die;
    // get_absolute_pe_box places it in the package later.
    const MORAVEL_DEVICE_DATA_NODE* pe_box = MORAVEL_DEVICE_DATA::find_node(
        dice_node,
        {utn_get_debug_string(group.data.die_type), "POWER_ELEMENTS", utn_get_debug_string(pe->get_top_level_type()),
         utn_get_debug_string(pe->get_type()), "BOXES"},
        MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(pe_box != nullptr);
    group.data.pe_bounding_box = MORAVEL_DEVICE_DATA::get_box(pe_box, name.c_str());
    trace() << "set_local: " << name << " : pe_bbox:rel=" << group.data.pe_bounding_box << "\n";
}

// Scales the four edges by 1e-6, so that a left edge of 2500 becomes 0.0025. The orientation is
// not a length and is copied as it is.
THERMAL_CALC_ICM::BOX PE_MANAGER_PE2::to_metres(const WTR_BOX& box)
{
    constexpr double s_metres_per_micrometre = 1e-6;
    THERMAL_CALC_ICM::BOX metres;
    metres.left = box.left * s_metres_per_micrometre;
    metres.bottom = box.bottom * s_metres_per_micrometre;
    metres.right = box.right * s_metres_per_micrometre;
    metres.top = box.top * s_metres_per_micrometre;
    metres.orientation = box.orientation;
    return metres;
}

// When neither box is turned, only the shift by the die's corner remains: a die with left 1000 and
// bottom 2000 takes the element box (10,20,30,40) to (1010,2020,1030,2040).
WTR_BOX PE_MANAGER_PE2::get_absolute_pe_box(const WTR_BOX& pe_box, const WTR_BOX& die_box)
{
    // The die's corner in the element's frame, then the element moved there
    // and turned back into the package's frame.
    WTR_BOX die = die_box;
    die.apply_orientation(WTR_BOX::inverse_orientation(die_box.orientation));
    die.apply_orientation(pe_box.orientation);
    WTR_BOX abs_pe_box = pe_box;
    abs_pe_box.left += die.left;
    abs_pe_box.right += die.left;
    abs_pe_box.bottom += die.bottom;
    abs_pe_box.top += die.bottom;
    abs_pe_box.apply_orientation(WTR_BOX::inverse_orientation(pe_box.orientation));
    abs_pe_box.apply_orientation(die_box.orientation);
    // Set outright at the end, so that the result carries the die's orientation and not the
    // element's, which abs_pe_box was copied with.
    abs_pe_box.orientation = die_box.orientation;
    return abs_pe_box;
}

// Hands out a copy, which stays good after the coverage cache is cleared.
void PE_MANAGER_PE2::get_heat_source_coverage(const PE_GROUP& pe_group, THERMAL_CALC_ICM::COVERAGE& coverage)
{
    coverage = heat_source_coverage(pe_group);
}

// Looks in the group's memo first, then in the cache by heat source and boxes, and asks the
// thermal model only when both fail. Groups with equal keys get the same object, so other methods
// can compare coverages by address. The memo points at the cache entry itself, which relies on
// entries staying in place while others are added.
const std::shared_ptr<const THERMAL_CALC_ICM::COVERAGE>& PE_MANAGER_PE2::held_coverage(const PE_GROUP& pe_group)
{
    const PE_GLOBAL_HEAT_SOURCE& global = pe_group.data.global_hs;
    const WTR_BOX& die_box = pe_group.data.die_bounding_box;
    const WTR_BOX& pe_box = pe_group.data.pe_bounding_box;
    const bool placed = die_box.is_valid() && pe_box.is_valid();
    const THERMAL_CALC_ICM& icm = m_thermal_calc.get_icm();
    // The key describes the heat source and the geometry but not the model, so coverages of
    // another model have to go before the first lookup.
    if (m_coverage_cache_model != icm.get_id())
    {
        m_coverage_cache.clear();
        ++m_coverage_generation;
        m_coverage_cache_model = icm.get_id();
    }
    const COVERAGE_KEY key(global, die_box.left, die_box.bottom, die_box.right, die_box.top, die_box.orientation,
                           pe_box.left, pe_box.bottom, pe_box.right, pe_box.top, pe_box.orientation);
    PE2_COVERAGE_MEMO& memo = pe_group.data.coverage_memo;
    typedef std::shared_ptr<const THERMAL_CALC_ICM::COVERAGE> HELD;
    // The generation is compared before the pointer is followed, because a memo from an earlier
    // generation points at an erased entry. The key comparison catches a group whose boxes or heat
    // source have changed since.
    if (memo.coverage != nullptr && memo.generation == m_coverage_generation && memo.key == key)
        return *static_cast<const HELD*>(memo.coverage);
    // Checked when the group's coverage is found, not on each reading of the
    // memo, which the group's key guards.
    if (!placed)
        ZAN_ASSERT(pe_group.instance_path.empty());
    // The return type is spelled out to return a reference. A deduced type would return a copy of
    // the pointer, and the method would then hand out a reference to a temporary.
    const auto remember = [&memo, &key, this](const HELD& found) -> decltype(found) {
        memo.key = key;
        memo.coverage = &found;
        memo.generation = m_coverage_generation;
        return found;
    };
    const auto cached = m_coverage_cache.find(key);
    if (cached != m_coverage_cache.end())
        return remember(cached->second);
    THERMAL_CALC_ICM::COVERAGE coverage;
    trace() << "coverage: " << pe_group.instance_path;
    if (placed)
    {
        const WTR_BOX abs_pe_box = get_absolute_pe_box(pe_box, die_box);
        trace() << " : die=" << die_box << ", pe:abs=" << abs_pe_box;
        // An element box reaching outside its die stops here, before the model is asked about it.
        ZAN_ASSERT(pe_group.data.die_bounding_box.contains(abs_pe_box));
        const THERMAL_CALC_ICM::BOX die_metres = PE_MANAGER_PE2::to_metres(die_box);
        const THERMAL_CALC_ICM::BOX pe_metres = PE_MANAGER_PE2::to_metres(abs_pe_box);
        trace() << " | die:TC=(" << die_metres.left << "," << die_metres.bottom << "," << die_metres.right << ","
                << die_metres.top << "), pe:TC=(" << pe_metres.left << "," << pe_metres.bottom << "," << pe_metres.right
                << "," << pe_metres.top << ")\n";
        icm.get_hs_coverage(global, pe_metres, die_metres, coverage);
    }
    else
    {
        trace() << " : uniform\n";
        icm.get_uniform_hs_coverage(global, coverage);
    }
    return remember(
        m_coverage_cache.emplace(key, std::make_shared<const THERMAL_CALC_ICM::COVERAGE>(std::move(coverage)))
            .first->second);
}

// Brings the solver's function up to date by changing only the shares of groups that differ from
// the last fill. A share moves through three steps: found by element, taken back if outdated,
// added again with the current values. Shares that no group claimed are taken back at the end.
void PE_MANAGER_PE2::fill_thermal_calc_power_function(const RAIL_MAP&, bool apply_margin)
{
    trace() << "PE_MANAGER_PE2::fill_thermal_calc_power_function()\n";
    THERMAL_CALC_POWER_FUNCTION& power_function = m_thermal_calc.get_power_function();
    // The limit is tested only here, before the walk takes references into the cache, so a single
    // fill may grow past it. Shares own their coverages jointly with the cache and can still be
    // taken back after the clear.
    if (m_coverage_cache.size() > s_coverage_cache_room)
    {
        m_coverage_cache.clear();
        ++m_coverage_generation;
    }
    // A fill that fails leaves shares and function apart: the next builds
    // the function from scratch, as does every s_fills_between_rebuilds-th.
    const bool from_scratch = !m_power_function_summed || ++m_fills_since_rebuild >= s_fills_between_rebuilds;
    m_power_function_summed = false;
    if (from_scratch)
    {
        power_function.clear();
        forget_power_function_shares();
        m_fills_since_rebuild = 0;
    }
    power_function.set_apply_margin(apply_margin);
    const uint64_t fill = ++m_power_function_fill;
    bool shared_element = false;
    // The listed shares that this fill found.
    size_t found_shares = 0;
    for_each_pe_group(*this, [&](PE_GROUP& group) {
        ZAN_ASSERT(group.pe != nullptr);
        const THERMAL_CALC_ICM::COVERAGE& hs_coverages = heat_source_coverage(group);
        if (shared_element)
        {
            add_group_power(group, hs_coverages, m_evaluation_mode, power_function);
            return;
        }
        POWER_FUNCTION_SHARE& share = find_power_function_share(group);
        // A share already stamped with this fill's number has been visited in this walk, so a
        // second group holds the same element.
        if (share.fill == fill)
        {
            // Two groups of one element: the function is not kept as a sum
            // of shares by element; it is built from scratch now and next.
            shared_element = true;
            add_group_power(group, hs_coverages, m_evaluation_mode, power_function);
            return;
        }
        ++found_shares;
        // The share is found by the element's raw address alone, so its own element reference is
        // asked as well whether it is still the same one.
        const bool same_element = pe2_internal::refers_to(share.element, group.pe);
        // Fill 0 marks a share with nothing in the function yet. The heat source needs no test of
        // its own, because it is part of the coverage key and the same coverage object implies the
        // same heat source.
        if (share.fill != 0 && same_element && share.instances == group.instances &&
            share.coverage.get() == &hs_coverages && share.coverage_generation == m_coverage_generation)
        {
            share.fill = fill;
            return;
        }
        // Must come before the fields are overwritten, since they are the only record of what was
        // added last time.
        if (share.fill != 0)
            take_back_share(share, power_function);
        share.element = group.pe;
        // Holds joint ownership, because taking the share back later needs this coverage even if
        // the cache has dropped it.
        share.coverage = held_coverage(group);
        share.coverage_generation = m_coverage_generation;
        add_group_power(group, hs_coverages, m_evaluation_mode, power_function, &share);
        share.fill = fill;
    });
    if (shared_element)
    {
        // Built again from scratch, every group in order.
        power_function.clear();
        forget_power_function_shares();
        for_each_pe_group(*this, [&](PE_GROUP& group) {
            add_group_power(group, heat_source_coverage(group), m_evaluation_mode, power_function);
        });
    }
    else
    {
        // The groups gone since the last fill, when some are.
        if (found_shares != m_power_function_shares.size())
        {
            // Moves the stale shares to the end and keeps both parts in the order of listing, so
            // the take-backs follow that order.
            const auto gone =
                std::stable_partition(m_power_function_share_order.begin(), m_power_function_share_order.end(),
                                      [fill](const POWER_FUNCTION_SHARE* share) { return share->fill == fill; });
            for (auto share = gone; share != m_power_function_share_order.end(); ++share)
            {
                // The share is taken back while the map still keeps it alive. Clearing listed
                // tells a group that still holds the share not to use it again, and the raw
                // pointers left in the order vector are erased right after the loop.
                take_back_share(**share, power_function);
                (*share)->listed = false;
                m_power_function_shares.erase((*share)->key);
            }
            m_power_function_share_order.erase(gone, m_power_function_share_order.end());
        }
        m_power_function_summed = true;
    }
    // The MOS input is the static power of the currents of the last update.
    m_pdev_manager.get_mos_rail_powers(get_device_znum(), get_power_model(), is_engineering_sample(), m_rail_currents,
                                       power_function.get_mos());
}

// Records the element's leakage model in the share and then adds from that record, so a later
// take-back works from the same numbers. Without a share the record is a local one and is dropped,
// which suits a function built without shares. The coverage is not recorded here; the caller sets
// it.
void PE_MANAGER_PE2::add_group_power(const PE_GROUP& group,
                                     const THERMAL_CALC_ICM::COVERAGE& hs_coverages,
                                     UTN_MICRO_TNODES_ENUM evaluation_mode,
                                     THERMAL_CALC_POWER_FUNCTION& power_function,
                                     POWER_FUNCTION_SHARE* share)
{
    ZAN_ASSERT(group.pe != nullptr);
    const PE2_LEAKAGE_MODEL leakage = group.pe->get_leakage_model(evaluation_mode);
    ZAN_ASSERT(!hs_coverages.empty());
    POWER_FUNCTION_SHARE added;
    POWER_FUNCTION_SHARE& kept = share != nullptr ? *share : added;
    kept.instances = group.instances;
    kept.global_hs = group.data.global_hs;
    kept.dynamic_power = leakage.dynamic_power;
    // A share is reused from fill to fill, so the terms of its last model must go first.
    kept.terms.clear();
    kept.terms.reserve(leakage.terms.size());
    for (const PE_LEAKAGE_TERM& term : leakage.terms)
        kept.terms.push_back({group.pe->get_package_ball(term.rail), term.a, term.b, term.c});
    kept.terms.shrink_to_fit();
    apply_share(kept, hs_coverages, /*adding=*/true, power_function);
}

// Adding and removing run through the same products, so a removal cancels what was added up to
// rounding. Any change to one branch has to be made in the other.
void PE_MANAGER_PE2::apply_share(const POWER_FUNCTION_SHARE& share,
                                 const THERMAL_CALC_ICM::COVERAGE& hs_coverages,
                                 bool adding,
                                 THERMAL_CALC_POWER_FUNCTION& power_function)
{
    for (const auto& coverage : hs_coverages)
    {
        const PE_HS_ID id(share.global_hs, PE_LOCAL_HEAT_SOURCE(), coverage.first.x, coverage.first.y);
        // Ten instances with a coverage of 0.25 weigh 2.5, so a dynamic power of 0.02 per instance
        // puts 0.05 at this position. In the leakage terms a and c scale with the weight, while b
        // is passed on as it is.
        const double weight = static_cast<double>(share.instances) * coverage.second;
        if (share.dynamic_power > 0)
        {
            const double watts = share.dynamic_power * weight;
            if (adding)
                power_function.add_dynamic_power(id, watts);
            else
                power_function.remove_dynamic_power(id, watts);
        }
        for (const POWER_FUNCTION_TERM& term : share.terms)
        {
            if (adding)
                power_function.add_leakage_function(id, term.ball, weight * term.a, term.b, weight * term.c);
            else
                power_function.remove_leakage_function(id, term.ball, weight * term.a, term.b, weight * term.c);
        }
    }
}

// Uses the coverage, instances and terms stored in the share, not the group's present ones, which
// may have changed. The share must have been added with a coverage before.
void PE_MANAGER_PE2::take_back_share(const POWER_FUNCTION_SHARE& share, THERMAL_CALC_POWER_FUNCTION& power_function)
{
    apply_share(share, *share.coverage, /*adding=*/false, power_function);
}

PE_MANAGER_PE2::POWER_FUNCTION_SHARE& PE_MANAGER_PE2::find_power_function_share(PE_GROUP& group)
{
    // The group's pointer saves the map lookup. It co-owns the share, so listed can be read even
    // after the manager has dropped it, and the key test catches a group that was given another
    // element.
    auto* kept = static_cast<POWER_FUNCTION_SHARE*>(group.data.power_share.get());
    if (kept != nullptr && kept->listed && kept->key == group.pe.get())
        return *kept;
    std::shared_ptr<POWER_FUNCTION_SHARE>& listed = m_power_function_shares[group.pe.get()];
    if (listed == nullptr)
    {
        listed = std::make_shared<POWER_FUNCTION_SHARE>();
        listed->key = group.pe.get();
        listed->listed = true;
        m_power_function_share_order.push_back(listed.get());
    }
    group.data.power_share = listed;
    return *listed;
}

// Marks the shares before letting go of them, because groups may keep them alive. It does not
// touch the power function, so callers clear that too; otherwise the forgotten amounts could no
// longer be taken back.
void PE_MANAGER_PE2::forget_power_function_shares()
{
    for (const auto& share : m_power_function_shares)
        share.second->listed = false;
    m_power_function_shares.clear();
    m_power_function_share_order.clear();
}

void PE_MANAGER_PE2::apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures)
{
    // Groups of one coverage (most groups share one) share its temperature.
    std::unordered_map<const THERMAL_CALC_ICM::COVERAGE*, double> coverage_temperatures;
    // Keying by address is sound because one coverage object belongs to one key, heat source
    // included. The addresses stay valid as long as the coverage cache is not cleared during the
    // walk.
    set_group_temperatures([&](PE_GROUP& group) {
        const THERMAL_CALC_ICM::COVERAGE& hs_coverages = heat_source_coverage(group);
        const auto known = coverage_temperatures.find(&hs_coverages);
        return known != coverage_temperatures.end()
                   ? known->second
                   : coverage_temperatures
                         .emplace(&hs_coverages,
                                  get_coverage_temperature(group.data.global_hs, hs_coverages, temperatures))
                         .first->second;
    });
}

void PE_MANAGER_PE2::apply_entered_temperature()
{
    // A description without thermal inputs enters no temperature: the
    // elements keep the one they were built at.
    if (!has_main_configuration())
        return;
    const double temperature = get_main_input_temperature();
    set_group_temperatures([temperature](PE_GROUP&) { return temperature; });
}

// Each element gets its temperature before its group's static power is annotated, so the
// annotation sees the new value. The two helper containers are passed along through the whole walk
// and dropped at its end.
void PE_MANAGER_PE2::set_group_temperatures(const std::function<double(PE_GROUP&)>& temperature_of)
{
    PE2_STATIC_POWER_LIST static_powers;
    PE_LEAKAGE_GROWTHS growths;
    for_each_pe_group(*this, [&](PE_GROUP& group) {
        ZAN_ASSERT(group.pe != nullptr);
        group.pe->set_temperature(temperature_of(group));
        annotate_group_static_power(group, static_powers, growths);
    });
}

// Sums the temperatures weighted by coverage: 0.25 at 80 degrees and 0.75 at 60 give 20 + 45 = 65.
// Nothing is divided by the total weight, so the result is a mean only if the coverages add up to
// 1.
double PE_MANAGER_PE2::get_coverage_temperature(const PE_GLOBAL_HEAT_SOURCE& global_hs,
                                                const THERMAL_CALC_ICM::COVERAGE& hs_coverages,
                                                const HEAT_SOURCE_VALUES& temperatures)
{
    ZAN_ASSERT(!hs_coverages.empty());
    double temperature = 0.0;
    for (const auto& coverage : hs_coverages)
    {
        const PE_HS_ID id(global_hs, PE_LOCAL_HEAT_SOURCE(), coverage.first.x, coverage.first.y);
        const auto found = temperatures.find(id);
        // Skipping a missing position would count it as 0 degrees and pull the sum down unnoticed,
        // so it throws.
        if (found == temperatures.end())
            throw ZAN_EXCEPTION("Cannot find temperature for heat source: " + id.to_string(), __FILE__, __LINE__);
        temperature += coverage.second * found->second;
    }
    return temperature;
}

std::string PE_MANAGER_PE2::get_icm_id()
{
    return m_thermal_catalogue.get_icm_id_for_znum(get_device_znum());
}
