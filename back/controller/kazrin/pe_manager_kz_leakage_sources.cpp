// Leakage elements of the Kazrin manager that hang below the top-level
// leakage element: the counted block types of the other configurations, the
// in-package memory stacks, the blocks that package nets reach, and the
// power-mode blocks of transceiver dies.

#include "kazrin/pe_manager_kz.h"
#include "kazrin/pe_manager_kz_leakage_common.h"

#include "kazrin/hbm_vendor_stack_kz.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_kz/pe_kz_pm_leakage.h"

#include <boost/algorithm/string/join.hpp>

#include <map>

// These methods hang leakage elements below m_top_level_leakage_pe, for one rail or one die type
// per call, so the top-level element must already exist with its base device, binning and speed
// grade attributes. Device data tells what the part contains, and the power tree tells which block
// types and supplies have leakage data. Each maker settles what applies, creates the element
// through create_leakage_pe, and then gives it its supply, heat sources and any count or
// attributes. Elements that no die owns share the core heat source, while the power-mode blocks
// are tied to their die.
const std::vector<UTN_MICRO_TNODES_ENUM> PE_MANAGER_KZ::s_heat_source_leakage_types = {5997, 5998};
// Rails outside this set make create_hbm_leakage_pes return at once, so it can be called for any
// rail.
const std::set<std::string> PE_MANAGER_KZ::s_hbm_rails = {"vccio_uib", "vccm_word"};

namespace
{
namespace kz_leakage_sources
{
using namespace kz_leakage_common;
const std::string s_attribute_num_hs = "num_hs";
// Element type of a block that a package net reaches.
constexpr UTN_MICRO_TNODES_ENUM s_pkg_net_block_type = 185;
// Node below the package in the device data; the die type in upper case follows it in the path.
const std::string s_package_resource_counts = "PACKAGE_RESOURCE_COUNTS";

// Base devices by the number of memory stacks in their package, and the
// stack subsystem prefixes of each.
const std::set<std::string> s_two_stack_base_devices = {"KZ4", "KZ4H", "KZ4P"};
const std::string s_one_stack_base_device = "KZ2";
// An element type name is one of these prefixes followed by the vendor in upper case.
const std::string s_top_stack_prefix = "SIPTOPSSKZ4H_";
const std::string s_bottom_stack_prefix = "SIPBOTSSKZ4H_";
const std::string s_single_stack_prefix = "SIPSSKZ2_";

} // namespace kz_leakage_sources
} // namespace

// Reads the selection back from the attributes of the top-level element, so
// set_top_level_leakage_attributes has to run first. Binning and speed grade are returned as node
// types and not as nodes, because the callers put their own element type between the device and
// those two levels.
PE_MANAGER_KZ::LEAKAGE_TREE_PLACE PE_MANAGER_KZ::get_leakage_tree_place()
{
    using namespace kz_leakage_sources;
    // The shared power-database cache keeps the tree for the process.
    const UTN_DAG_NODE* utn_root =
        get_power_dag(PE_JX_LEAKAGE::s_top_level_type.c_str(), get_debug_family_name().c_str());
    ZAN_ASSERT(utn_root != nullptr);
    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    const PE_JX_LEAKAGE& top = *m_top_level_leakage_pe;
    const UTN_DAG_NODE* device_root =
        PE::move_to_micro_tnode(utn_root, {node_type(top.get_attribute_value(PE_JX_LEAKAGE::s_base_device))});
    // Callers walk on from this node, so a base device that the power tree lacks must stop here.
    ZAN_ASSERT(device_root != nullptr);
    LEAKAGE_TREE_PLACE place;
    place.device_root = device_root;
    place.binning = node_type(top.get_attribute_value(PE_JX_LEAKAGE::s_binning));
    place.speed_grade = node_type(top.get_attribute_value(PE_JX_LEAKAGE::s_mktg_speed_grade));
    return place;
}

// For each heat-source type it walks from the device over type, binning and speed grade, and adds
// an element only where that node holds data for the rail. The element stands for all blocks of
// the type at once: with 12 blocks counted, it gets the count 12 and the attribute text "12".
void PE_MANAGER_KZ::create_heat_source_leakage_pes(const std::string& config_type,
                                                   int config_id,
                                                   const ZAN_CONFIGURATION& configuration,
                                                   const std::string& rail,
                                                   int voltage_mv)
{
    using namespace kz_leakage_sources;
    const UTN_MICRO_TNODES_ENUM power_supply_enum = node_type(rail);
    const auto [device_root, binning, speed_grade] = get_leakage_tree_place();

    for (const UTN_MICRO_TNODES_ENUM type : s_heat_source_leakage_types)
    {
        const UTN_DAG_NODE* node = PE::move_to_micro_tnode(device_root, {type, binning, speed_grade});
        // A device may lack a type altogether. The supply is checked only after this, so a rail
        // name without a node type matters only when there is a node to query.
        if (node == nullptr)
            continue;
        ZAN_ASSERT(power_supply_enum != UTN_MICRO_TNODES_INVALID);
        // The type exists, but it draws nothing from this rail, so it gets no element for it.
        if (!node->data_exists(1, power_supply_enum))
            continue;

        PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, configuration, rail,
                                                   utn_get_debug_string(type), m_top_level_leakage_pe, true, false);
        element->add_power_supply(power_supply_enum, voltage_mv);
        // The leakage configuration itself is left out of the count, as it holds the results and
        // not the design's blocks. A count of 0 still leaves an element with count 0.
        const int count = get_pe_count_excluding_config_type(config_type, {type});
        // Group instance counts are unsigned, so their sum is never below 0.
        element->set_count(static_cast<unsigned>(count));
        element->add_attribute(s_attribute_num_hs, std::to_string(static_cast<unsigned>(count)), true);
        set_core_heat_sources(*element);
    }
}

// Gives each memory stack in the package one element for the rail. The element type name is put
// together from the base device, which decides how many stacks there are and where, and from the
// vendor, which the family's code in the device data decides.
void PE_MANAGER_KZ::create_hbm_leakage_pes(const std::string& config_type,
                                           int config_id,
                                           const ZAN_CONFIGURATION& configuration,
                                           const std::string& rail,
                                           int voltage_mv)
{
    using namespace kz_leakage_sources;
    if (s_hbm_rails.count(rail) == 0)
        return;

    std::vector<std::string> path;
    append_device_path_to_family(path);
    path.push_back(s_node_hbm_code);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* hbm_code_fv = MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    if (hbm_code_fv == nullptr)
        throw ZAN_EXCEPTION("No data found at device path " + boost::algorithm::join(path, "|"), __FILE__, __LINE__);

    // Upper case, since the vendor becomes the tail of a subsystem type name.
    const std::string hbm_vendor =
        HELPERS::to_upper(TRANSLATION_FUNCTIONS_KZ::hbm_vendor_stack_from_code(hbm_code_fv->value_to_string()));
    // An empty vendor would leave a bare prefix as the type name.
    ZAN_ASSERT(!hbm_vendor.empty());

    const std::string base = HELPERS::to_upper(get_main_field_hidden_base_device());
    std::vector<std::string> subsystems;
    // All three two-stack devices use the KZ4H prefixes. With a vendor text "ABC", base device
    // KZ4P gives SIPTOPSSKZ4H_ABC and SIPBOTSSKZ4H_ABC, and KZ2 gives only SIPSSKZ2_ABC. Another
    // base device throws, so call this only for parts with memory stacks.
    if (s_two_stack_base_devices.count(base) != 0)
        subsystems = {s_top_stack_prefix + hbm_vendor, s_bottom_stack_prefix + hbm_vendor};
    else if (base == s_one_stack_base_device)
        subsystems = {s_single_stack_prefix + hbm_vendor};
    else
        throw ZAN_EXCEPTION("Device is not supported.", __FILE__, __LINE__);

    const UTN_MICRO_TNODES_ENUM supply = node_type(rail);
    for (const std::string& subsystem : subsystems)
    {
        PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, configuration, rail, subsystem,
                                                   m_top_level_leakage_pe, true, false);
        element->add_power_supply(supply, voltage_mv);
        set_core_heat_sources(*element);
    }
}

// Makes one element for each block that a package net of this rail reaches. The voltage comes from
// the bank allocation and not directly from the argument, which only goes into that allocation.
void PE_MANAGER_KZ::add_block_package_net_supplies(const std::string& config_type,
                                                   int config_id,
                                                   const ZAN_CONFIGURATION& configuration,
                                                   const std::string& rail,
                                                   int voltage_mv)
{
    using namespace kz_leakage_sources;
    const UTN_MICRO_TNODES_ENUM supply = node_type(rail);
    // Only the voltages matter here, not the messages.
    const BANK_SUPPLY_VOLTAGES bank_voltages = get_allocated_bank_voltages(rail, voltage_mv);

    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, rail);
    // The device data lists this rail for package nets, so at least one block has to be found.
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);
    // Blocks in name order, so that the elements come out the same each time.
    const std::map<std::string, std::string> blocks(pkg_nets_per_block.begin(), pkg_nets_per_block.end());
    const std::string block_type_name = utn_get_debug_string(s_pkg_net_block_type);
    for (const auto& [block_id, pkg_net] : blocks)
    {
        // The lower-case name is both the element name and the key into the bank voltages.
        const std::string name = HELPERS::to_lower(block_id);
        PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, configuration, name, block_type_name,
                                                   m_top_level_leakage_pe, false, false);
        // Stays 0 when the block has no allocation or has one only for other rails; the element is
        // created all the same.
        int voltage = 0;
        const auto block = bank_voltages.find(name);
        if (block != bank_voltages.end())
        {
            const auto allocated = block->second.find(rail);
            if (allocated != block->second.end())
                voltage = allocated->second;
        }
        element->add_power_supply(supply, voltage);
        element->add_attribute(PE_JX_LEAKAGE::s_pkg_net, pkg_net, false);
        set_core_heat_sources(*element);
    }
}

// Builds the power-mode elements of all dies of one type: one for each die, block type, block
// instance and rail. It takes no rail argument, because the rails come from the power tree itself,
// so it runs once per die type and not inside the rail loop.
void PE_MANAGER_KZ::create_xcvr_die_pm_leakage_pes(const std::string& die_type,
                                                   const std::string& config_type,
                                                   int config_id,
                                                   const ZAN_CONFIGURATION& configuration)
{
    using namespace kz_leakage_sources;
    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(s_package_resource_counts);
    path.push_back(HELPERS::to_upper(die_type));
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* xcvr_die_count_fv =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(xcvr_die_count_fv != nullptr);
    const int xcvr_die_count = xcvr_die_count_fv->get_value_int();
    ZAN_ASSERT(xcvr_die_count >= 0);
    // Must come before the tree lookups, which assert that the die type has a branch.
    if (xcvr_die_count == 0)
        return;

    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    const PE_JX_LEAKAGE& top = *m_top_level_leakage_pe;
    const UTN_MICRO_TNODES_ENUM binning =
        utn_get_utn_micro_tnodes_enum_by_string(top.get_attribute_value(PE_JX_LEAKAGE::s_binning).c_str());
    const UTN_MICRO_TNODES_ENUM speed_grade =
        utn_get_utn_micro_tnodes_enum_by_string(top.get_attribute_value(PE_JX_LEAKAGE::s_mktg_speed_grade).c_str());
    // The shared power-database cache keeps the tree for the process.
    const UTN_DAG_NODE* utn_root =
        get_power_dag(PE_JX_LEAKAGE::s_top_level_type.c_str(), get_debug_family_name().c_str());
    ZAN_ASSERT((utn_root != nullptr) && !utn_root->is_leaf());
    // The die type sits directly below the root, beside the devices, and not below the selected
    // device as in get_leakage_tree_place.
    const UTN_DAG_NODE* xcvr_utn_root = utn_root->move_to_node(1, node_type(die_type));
    ZAN_ASSERT((xcvr_utn_root != nullptr) && !xcvr_utn_root->is_leaf());

    // Gives for each block type its power-down setting and how many instances a tile has.
    XCVR_PM_INFO_MAP xcvr_pm_info;
    get_xcvr_pm_info(xcvr_utn_root, xcvr_pm_info);

    XCVR_DIE_NAMES xcvr_die_names;
    XCVR_DIE_TYPES xcvr_die_to_type;
    get_xcvr_dies(xcvr_die_names, xcvr_die_to_type);
    // Both containers must describe the same dies, because the type of each name is looked up
    // below.
    ZAN_ASSERT(xcvr_die_to_type.size() == xcvr_die_names.size());

    for (const std::string& die_name : xcvr_die_names)
    {
        const auto xcvr_die_type_iter = xcvr_die_to_type.find(die_name);
        ZAN_ASSERT(xcvr_die_type_iter != xcvr_die_to_type.end());
        // Dies of another type are left for the call that names their type.
        if (xcvr_die_type_iter->second != die_type)
            continue;
        const std::string name = HELPERS::to_lower(die_name);
        for (const auto& [block_type, info] : xcvr_pm_info)
        {
            const std::string block_type_name = utn_get_debug_string(block_type);
            const std::string powermode_dc = utn_get_debug_string(info.powerdown_setting);
            // Two matching dies with one block type of 4 instances and 3 rails give 2 * 4 * 3 = 24
            // elements.
            for (int i = 0; i < info.count_per_tile; ++i)
            {
                // Four levels down: block type, power-down setting, binning, speed grade. The
                // children of that node are the rails with data.
                const UTN_DAG_NODE* speed_grade_root =
                    xcvr_utn_root->move_to_node(4, block_type, info.powerdown_setting, binning, speed_grade);
                ZAN_ASSERT((speed_grade_root != nullptr) && !speed_grade_root->is_leaf());
                const UTN_DAG_CHILDREN* pm_rails = speed_grade_root->get_children();
                ZAN_ASSERT((pm_rails != nullptr) && !pm_rails->empty());
                // Rails in type order, so that the elements come out the same
                // each time.
                std::set<UTN_MICRO_TNODES_ENUM> rails;
                // The hash gives no dependable order; the set sorts the rails by their type
                // number.
                for (auto rail = mtl_hash_begin(*pm_rails); rail != pm_rails->end(); ++rail)
                    rails.insert(rail->first);
                for (const UTN_MICRO_TNODES_ENUM pm_rail_enum : rails)
                {
                    ZAN_ASSERT(pm_rail_enum != UTN_MICRO_TNODES_INVALID);
                    PE_JX_LEAKAGE* new_pe = create_leakage_pe(config_type, config_id, configuration, name,
                                                              block_type_name, m_top_level_leakage_pe, false, true);
                    ZAN_ASSERT(new_pe != nullptr);
                    // Each rail brings its own voltage, as the caller passes none.
                    new_pe->add_power_supply(pm_rail_enum, get_rail_voltage(pm_rail_enum));
                    // Holds the type of the die here, not the base device of the part.
                    new_pe->add_attribute(PE_JX_LEAKAGE::s_base_device, xcvr_die_type_iter->second, false);
                    new_pe->add_attribute(PE_KZ_PM_LEAKAGE::s_powermode_dc, powermode_dc, false);
                    // The instance number keeps the equal blocks of one die apart as heat sources.
                    new_pe->set_local_heat_source(get_pm_block_local_heat_source(block_type, i));
                    // Uses the die name as get_xcvr_dies spells it, while the element name is in
                    // lower case.
                    new_pe->set_global_heat_source(PE_GLOBAL_HEAT_SOURCE(die_name));
                }
            }
        }
    }
}

// Reads the family's flag from the device data at each call; build_leakage_power_elements
// therefore asks once, before its rail loop.
bool PE_MANAGER_KZ::supports_hbm()
{
    std::vector<std::string> path;
    append_device_path_to_family(path);
    path.push_back(s_node_support_hbm);
    path.push_back(s_node_support_hbm);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* supports_hbm_fv =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(supports_hbm_fv);
    return supports_hbm_fv->get_value_bool();
}

// Returns the code as the device data holds it, without the translation to a vendor that
// create_hbm_leakage_pes makes.
std::string PE_MANAGER_KZ::get_hbm_code()
{
    std::vector<std::string> path;
    append_device_path_to_family(path);
    path.push_back(s_node_hbm_code);
    path.push_back(s_node_hbm_code);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* hbm_code_fv = MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(hbm_code_fv);
    return hbm_code_fv->get_value_string();
}
