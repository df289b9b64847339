// The leakage elements of the Kazrin manager's transceiver dies: whole-die
// and analog-block elements of the second-generation dies, and the block
// elements of the third-generation dies.

#include "kazrin/pe_manager_kz.h"

#include "helpers.h"
#include "power_dag_cache.h"
#include "zan_exception.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <algorithm>
#include <utility>

namespace
{
namespace kz_xcvr_leakage
{
// Rails on which a second-generation die leaks as a whole.
const std::unordered_set<std::string> s_digital_rails = {"vccn3v_io", "vcceht",   "vccl",
                                                         "vccpd",     "vccpd_3v", "vcc_hssi"};
// Rails of the analog blocks of a second-generation die.
const std::unordered_set<std::string> s_analog_rails = {"vcceht", "vccer", "vccet"};

const std::string s_velot2_base_device = "KZ_VELOT2";
const std::string s_velot3_base_device = "KZ_VELOT3";
const std::string s_block = "BLOCK";
const std::string s_die_element_type = "DEVICE";
// Joins a die name and its type code into the die's block id.
const std::string s_block_id_separator = "__";
const std::string s_digital_local_heat_source = "HSSI_DIGITAL";

// An analog block of a second-generation die: its engine type, instances
// per die, the rails that feed it and the local heat source of its
// instances (numbered from 0 when the block has one per tile).
struct ANALOG_BLOCK
{
    UTN_MICRO_TNODES_ENUM type;
    int instances;
    std::vector<std::string> rails;
    std::string local_heat_source;
    bool numbered;
};
const std::vector<ANALOG_BLOCK> s_analog_blocks = {
    {5999, 1, {"vccer", "vccet"}, "HSSI_ANALOG", false},
    {6002, 4, {"vccer", "vccet"}, "XHSSI_TILE_", true},
    {3059, 1, {"vcceht"}, "HSSI_ANALOG", false},
};

// A block of a third-generation die: its name (also its engine type name),
// instances per die and the rails that feed it.
struct VELOT3_BLOCK
{
    std::string name;
    int instances;
    std::vector<std::string> rails;
};
const std::vector<VELOT3_BLOCK> s_velot3_blocks = {
    {"aibvl3_avmm1", 24, {"vccl", "vcc"}},
    {"aibvl3_avmm2", 24, {"vccl", "vcc"}},
    {"aibvl3_rxdatapath_rx", 24, {"vccl", "vcc"}},
    {"aibvl3_txdatapath_tx", 24, {"vccl", "vcc"}},
    {"vt3aibadapt", 24, {"vcc_hssi"}},
    {"vt3xcvr", 24, {"vcceht", "vccert_pll", "vccert", "vcc_hssi"}},
    {"vt3xcvrctrl", 1, {"vccl_hssi", "vccpd", "vcc_hssi"}},
    {"vl3iopads", 1, {"vccert", "vccn2p5v_io", "vcc_hssi"}},
    {"ehip_core", 4, {"vcc_hssi"}},
    {"ehiplane", 24, {"vcc_hssi"}},
    {"rsfec_top", 6, {"vcc_hssi"}},
};

bool feeds(const std::vector<std::string>& rails, const std::string& rail)
{
    return std::find(rails.begin(), rails.end(), rail) != rails.end();
}

// The dies of the selected device in device-data order with their type
// codes; the name list and the type map must agree.
std::vector<std::pair<std::string, std::string>> dies_with_types(PE_MANAGER_KZ& manager)
{
    PE_MANAGER_KZ::XCVR_DIE_NAMES xcvr_die_names;
    PE_MANAGER_KZ::XCVR_DIE_TYPES xcvr_die_to_type;
    manager.get_xcvr_dies(xcvr_die_names, xcvr_die_to_type);
    ZAN_ASSERT(xcvr_die_to_type.size() == xcvr_die_names.size());
    std::vector<std::pair<std::string, std::string>> dies;
    for (const std::string& xcvr_die_name : xcvr_die_names)
    {
        const auto xcvr_die_type_iter = xcvr_die_to_type.find(xcvr_die_name);
        ZAN_ASSERT(xcvr_die_type_iter != xcvr_die_to_type.end());
        dies.emplace_back(xcvr_die_name, xcvr_die_type_iter->second);
    }
    return dies;
}

// The voltage of the rail on the powered die (lower-case name), 0 when the
// die is off or has no such rail.
int powered_die_voltage(const XCVR_DIE_RAIL_VOLTAGES& powered_xcvr_dies,
                        const std::string& xcvr_die,
                        const std::string& rail)
{
    const auto die = powered_xcvr_dies.find(xcvr_die);
    if (die == powered_xcvr_dies.end())
        return 0;
    const auto supply = die->second.find(rail);
    return supply == die->second.end() ? 0 : supply->second;
}
} // namespace kz_xcvr_leakage
} // namespace

void PE_MANAGER_KZ::create_xcvr_die_digital_leakage_pes(const std::string& config_type,
                                                        int config_id,
                                                        const ZAN_CONFIGURATION& configuration,
                                                        const std::string& rail,
                                                        int voltage_mv)
{
    using namespace kz_xcvr_leakage;
    if (s_digital_rails.count(rail) == 0)
        return;

    const BANK_SUPPLY_VOLTAGES allocated_voltages = get_allocated_bank_voltages(rail, voltage_mv);
    const UTN_MICRO_TNODES_ENUM supply = PE_BASE::utn_get_micro_tnode_enum_from_string(rail);
    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, rail);
    static const PE_LOCAL_HEAT_SOURCE s_local_heat_source(s_digital_local_heat_source);

    for (const auto& [xcvr_die_name, xcvr_die_type] : dies_with_types(*this))
    {
        if (s_vl2_xcvr_types.count(xcvr_die_type) == 0)
            continue;
        const std::string block_id =
            HELPERS::to_lower(xcvr_die_name) + s_block_id_separator + HELPERS::to_lower(xcvr_die_type);
        PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, configuration, block_id, s_die_element_type,
                                                   m_top_level_leakage_pe, true, false);

        // The rail's voltage unless the pin allocation gives the block one.
        int voltage = voltage_mv;
        const auto block = allocated_voltages.find(block_id);
        if (block != allocated_voltages.end())
        {
            const auto allocated = block->second.find(rail);
            if (allocated != block->second.end())
                voltage = allocated->second;
        }
        element->add_power_supply(supply, voltage);
        element->add_attribute(PE_JX_LEAKAGE::s_base_device, s_velot2_base_device, false);
        element->set_global_heat_source(PE_GLOBAL_HEAT_SOURCE(xcvr_die_name));
        element->set_local_heat_source(s_local_heat_source);
        const auto pkg_net = pkg_nets_per_block.find(block_id);
        if (pkg_net != pkg_nets_per_block.end())
            element->add_attribute(PE_JX_LEAKAGE::s_pkg_net, pkg_net->second, false);
    }
}

void PE_MANAGER_KZ::create_xcvr_die_analog_leakage_pes(const std::string& config_type,
                                                       int config_id,
                                                       const ZAN_CONFIGURATION& configuration,
                                                       const std::string& rail)
{
    using namespace kz_xcvr_leakage;
    if (s_analog_rails.count(rail) == 0)
        return;

    const UTN_MICRO_TNODES_ENUM supply = PE_BASE::utn_get_micro_tnode_enum_from_string(rail);
    XCVR_DIE_RAIL_VOLTAGES powered_xcvr_dies;
    std::vector<std::string> unused_names;
    get_powered_xcvr_dies(powered_xcvr_dies, unused_names);

    for (const auto& [xcvr_die_name, xcvr_die_type] : dies_with_types(*this))
    {
        if (s_vl2_xcvr_types.count(xcvr_die_type) == 0)
            continue;
        PKG_NET_BLOCK_NETS pkg_nets_per_block;
        get_pkg_nets_device_node(pkg_nets_per_block, rail);
        ZAN_ASSERT(pkg_nets_per_block.size() > 0);
        const std::string name = HELPERS::to_lower(xcvr_die_name);
        const int voltage = powered_die_voltage(powered_xcvr_dies, name, rail);
        const auto pkg_net = pkg_nets_per_block.find(name);
        const PE_GLOBAL_HEAT_SOURCE global_heat_source(xcvr_die_name);

        for (const ANALOG_BLOCK& block : s_analog_blocks)
        {
            if (!feeds(block.rails, rail))
                continue;
            const std::string type_name = PE_BASE::utn_get_micro_tnode_enum_string(block.type);
            for (int i = 0; i < block.instances; ++i)
            {
                PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, configuration, name, type_name,
                                                           m_top_level_leakage_pe, false, false);
                element->add_power_supply(supply, voltage);
                element->add_attribute(PE_JX_LEAKAGE::s_base_device, s_velot2_base_device, false);
                if (pkg_net != pkg_nets_per_block.end())
                    element->add_attribute(PE_JX_LEAKAGE::s_pkg_net, pkg_net->second, false);
                element->set_global_heat_source(global_heat_source);
                element->set_local_heat_source(PE_LOCAL_HEAT_SOURCE(
                    block.numbered ? block.local_heat_source + std::to_string(i) : block.local_heat_source));
            }
        }
    }
}

void PE_MANAGER_KZ::create_velot3_tile_leakage_pes(const std::string& config_type,
                                                   int config_id,
                                                   const ZAN_CONFIGURATION& configuration,
                                                   const std::string& rail,
                                                   int voltage_mv,
                                                   bool in_powerup_rails)
{
    using namespace kz_xcvr_leakage;
    const UTN_MICRO_TNODES_ENUM supply = PE_BASE::utn_get_micro_tnode_enum_from_string(rail);
    XCVR_DIE_RAIL_VOLTAGES powered_xcvr_dies;
    std::vector<std::string> unused_names;
    get_powered_xcvr_dies(powered_xcvr_dies, unused_names);

    // Fetched from the shared cache on every call: the cache owns the tree,
    // and a tree kept here would outlive a cleared cache.
    const std::string family = get_debug_family_name();
    const UTN_DAG_NODE* utn_root = get_power_dag(PE_JX_LEAKAGE::s_top_level_type.c_str(), family.c_str());
    ZAN_ASSERT(utn_root != nullptr);
    static const UTN_MICRO_TNODES_ENUM s_velot3 = PE_BASE::utn_get_micro_tnode_enum_from_string(s_velot3_base_device);
    static const UTN_MICRO_TNODES_ENUM s_block_enum = PE_BASE::utn_get_micro_tnode_enum_from_string(s_block);
    const UTN_DAG_NODE* block_root = PE::move_to_micro_tnode(utn_root, {s_velot3, s_block_enum});
    ZAN_ASSERT(block_root != nullptr);
    ZAN_ASSERT(!block_root->is_leaf());

    // The binning names the blocks' data; without a top-level element there
    // is none to read.
    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    const UTN_MICRO_TNODES_ENUM binning = PE_BASE::utn_get_micro_tnode_enum_from_string(
        m_top_level_leakage_pe->get_attribute_value(PE_JX_LEAKAGE::s_binning));

    for (const auto& [xcvr_die_name, xcvr_die_type] : dies_with_types(*this))
    {
        if (s_vl3_xcvr_types.count(xcvr_die_type) == 0)
            continue;
        const std::string name = HELPERS::to_lower(xcvr_die_name);
        const PE_GLOBAL_HEAT_SOURCE global_heat_source(xcvr_die_name);
        const int voltage = in_powerup_rails ? powered_die_voltage(powered_xcvr_dies, name, rail) : voltage_mv;
        for (const VELOT3_BLOCK& block : s_velot3_blocks)
        {
            // Every block must have data under the binning, also one that
            // the rail does not feed.
            const UTN_DAG_NODE* vt3_block_root = PE::move_to_micro_tnode(
                utn_root, {s_velot3, PE_BASE::utn_get_micro_tnode_enum_from_string(block.name), binning});
            ZAN_ASSERT(vt3_block_root != nullptr);
            if (!feeds(block.rails, rail))
                continue;
            for (int i = 0; i < block.instances; ++i)
            {
                PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, configuration, name, block.name,
                                                           m_top_level_leakage_pe, false, false);
                element->add_attribute(PE_JX_LEAKAGE::s_base_device, s_velot3_base_device, false);
                element->add_power_supply(supply, voltage);
                element->set_global_heat_source(global_heat_source);
                element->set_local_heat_source(get_velot3_block_local_heat_source(block.name, i));
            }
        }
    }
}
