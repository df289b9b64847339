#include "pe_manager_pe2.h"

#include "field_type_id.h"
#include "field_value.h"
#include "moravel_device_data.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_model_nodes.h"

#include <boost/iostreams/device/null.hpp>
#include <boost/iostreams/stream.hpp>

template class PE_MANAGER<PE2, PE2_DATA>;

namespace
{
const char* const s_no_detailed_category = "Detailed category is meaningless for PE2 objects!";
const char* const s_core_heat_source = "u0";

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
} // namespace

PE_MANAGER_PE2::PE_MANAGER_PE2(ZAN_FAMILY family)
    : PE_MANAGER<PE2, PE2_DATA>(family),
      m_utnodes(new PE_MICRO_TNODES(get_debug_family_name())),
      m_dynamic_model_cache(),
      m_evaluation_mode(PE_EVALUATION_MODE_MAXIMUM),
      m_pdev_manager(get_debug_family_name())
{
    ZAN_ASSERT(m_utnodes != nullptr);
}

PE_MANAGER_PE2::~PE_MANAGER_PE2() = default;

std::ostream& PE_MANAGER_PE2::trace()
{
    static boost::iostreams::stream<boost::iostreams::null_sink> s_trace{boost::iostreams::null_sink()};
    return s_trace;
}

std::string PE_MANAGER_PE2::get_core_heat_source_name()
{
    return s_core_heat_source;
}

std::string PE_MANAGER_PE2::get_device_znum()
{
    ZAN_CONFIGURATION* main = get_main_configuration();
    ZAN_ASSERT(main != nullptr);
    const FIELD_VALUE* value = main->get_field_value(FIELD_TYPE_ID("main", "device_znum"));
    ZAN_ASSERT(value != nullptr);
    return value->get_value_string();
}

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_main_package_path()
{
    return {"ROOT",        "ZAN_DATA",
            "FAMILIES",    get_main_field_family(),
            "DEVICES",     get_main_field_device(),
            "XCVR_GRADES", get_main_field_xcvr_grade(),
            "PACKAGES",    get_main_field_package()};
}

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

const MORAVEL_DEVICE_DATA_NODE* PE_MANAGER_PE2::get_sectors_node()
{
    PDEV_ZANM_MANAGER::PATH path = get_main_package_path();
    path.push_back("SECTORS");
    return MORAVEL_DEVICE_DATA::find_node(MORAVEL_DEVICE_DATA::get_root().get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
}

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

SECTOR_INFO PE_MANAGER_PE2::get_sector(const std::string& name)
{
    const MORAVEL_DEVICE_DATA_NODE* sectors_node = get_sectors_node();
    ZAN_ASSERT(sectors_node != nullptr);
    return get_sector_info(sectors_node, name);
}

PE_GLOBAL_HEAT_SOURCE PE_MANAGER_PE2::make_global_heat_source(const std::string& name)
{
    static const PE_GLOBAL_HEAT_SOURCE s_core(s_core_heat_source);
    if (name.empty() || name == s_core_heat_source)
        return s_core;
    return PE_GLOBAL_HEAT_SOURCE(name);
}

PE_GLOBAL_HEAT_SOURCE PE_MANAGER_PE2::map_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& global)
{
    const PE_GLOBAL_HEAT_SOURCE core = make_global_heat_source(std::string());
    if (global.empty() || global == core)
        return core;
    const SECTOR_INFO sector = get_sector(global.str());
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
    const SECTOR_INFO sector = get_sector(name);
    if (sector.found)
    {
        group.data.die_bounding_box = sector.box;
        trace() << " : die_bbox=" << sector.box << "\n";
    }
}

void PE_MANAGER_PE2::set_local_heat_source(PE_GROUP& group, const std::string& name)
{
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
    const MORAVEL_DEVICE_DATA_NODE* pe_box = MORAVEL_DEVICE_DATA::find_node(
        dice_node,
        {utn_get_debug_string(group.data.die_type), "POWER_ELEMENTS", utn_get_debug_string(pe->get_top_level_type()),
         utn_get_debug_string(pe->get_type()), "BOXES"},
        MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(pe_box != nullptr);
    group.data.pe_bounding_box = MORAVEL_DEVICE_DATA::get_box(pe_box, name.c_str());
    trace() << "set_local: " << name << " : pe_bbox:rel=" << group.data.pe_bounding_box << "\n";
}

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
    abs_pe_box.orientation = die_box.orientation;
    return abs_pe_box;
}

void PE_MANAGER_PE2::get_heat_source_coverage(const PE_GROUP& pe_group, THERMAL_CALC_ICM::COVERAGE& coverage)
{
    trace() << "coverage: " << pe_group.instance_path;
    const PE_GLOBAL_HEAT_SOURCE& global = pe_group.data.global_hs;
    const WTR_BOX& die_box = pe_group.data.die_bounding_box;
    const WTR_BOX& pe_box = pe_group.data.pe_bounding_box;
    if (die_box.is_valid() && pe_box.is_valid())
    {
        const WTR_BOX abs_pe_box = get_absolute_pe_box(pe_box, die_box);
        trace() << " : die=" << die_box << ", pe:abs=" << abs_pe_box;
        ZAN_ASSERT(pe_group.data.die_bounding_box.contains(abs_pe_box));
        const THERMAL_CALC_ICM::BOX die_metres = PE_MANAGER_PE2::to_metres(die_box);
        const THERMAL_CALC_ICM::BOX pe_metres = PE_MANAGER_PE2::to_metres(abs_pe_box);
        trace() << " | die:TC=(" << die_metres.left << "," << die_metres.bottom << "," << die_metres.right << ","
                << die_metres.top << "), pe:TC=(" << pe_metres.left << "," << pe_metres.bottom << "," << pe_metres.right
                << "," << pe_metres.top << ")\n";
        m_thermal_calc.get_icm().get_hs_coverage(global, pe_metres, die_metres, coverage);
        return;
    }
    trace() << " : uniform\n";
    ZAN_ASSERT(pe_group.instance_path.empty());
    m_thermal_calc.get_icm().get_uniform_hs_coverage(global, coverage);
}

bool PE_MANAGER_PE2::pins_fit_in_banks(std::vector<std::string>& messages,
                                       const std::string&,
                                       const std::string&,
                                       const PE_TYPE_FILTER&,
                                       const CONFIG_TYPE_SET&,
                                       const std::string&,
                                       const std::string&)
{
    messages.clear();
    return true;
}

void PE_MANAGER_PE2::get_per_rail_currents_after_vid(const CONFIG_TYPE_SET&,
                                                     const std::string&,
                                                     int,
                                                     double* leakage_current,
                                                     double* standby_current,
                                                     double* dynamic_current,
                                                     double* total_current)
{
    set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
}

void PE_MANAGER_PE2::get_per_rail_currents(const CONFIG_TYPE_SET&,
                                           const std::string&,
                                           int,
                                           double* leakage_current,
                                           double* standby_current,
                                           double* dynamic_current,
                                           double* total_current)
{
    set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
}

void PE_MANAGER_PE2::get_io_offchip_power(const CONFIG_TYPE_SET&,
                                          const PE_TYPE_FILTER&,
                                          const std::string&,
                                          double* leakage_static_power,
                                          double* other_static_power,
                                          double* dynamic_power,
                                          double* total_power,
                                          int)
{
    set_outputs_to_zero(leakage_static_power, other_static_power, dynamic_power, total_power);
}

double PE_MANAGER_PE2::get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator,
                                                 RULE_PARAMETER_LIST::const_iterator)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}

double PE_MANAGER_PE2::get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator,
                                                                       RULE_PARAMETER_LIST::const_iterator,
                                                                       const std::vector<std::string>&)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}

double PE_MANAGER_PE2::get_power_by_detailed_categories(const std::string&,
                                                        unsigned,
                                                        RULE_PARAMETER_LIST::const_iterator,
                                                        RULE_PARAMETER_LIST::const_iterator)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}

double PE_MANAGER_PE2::get_power_by_detailed_category(const std::string&, unsigned, const std::string&)
{
    throw ZAN_EXCEPTION(s_no_detailed_category, __FILE__, __LINE__);
}
