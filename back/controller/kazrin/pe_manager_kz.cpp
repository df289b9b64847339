/*
 * Creates the power elements of a Kazrin design, converts their powers into currents per external
 * supply rail, and answers counting and leakage questions about them. New elements take their
 * class, categories and heat sources from a table searched in order, and leakage elements are
 * filed in m_power_elements, which the later passes walk. calculate_per_rail_currents visits those
 * elements, translates internal rails through maps read from the device data for the selected
 * part, and fills one table before and one after the voltage savings. The current queries read
 * these two tables, so they show the state of the last completed calculation. Counts, pins and
 * bank voltages are remembered while m_leakage_build_cache is active.
 */
#include "kazrin/pe_manager_kz.h"

#include "kazrin/pe_manager_kz_order.h"

#include "field_value.h"
#include "helpers.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_kz/pe_kz_clock.h"
#include "pwx_pe_kz/pe_kz_dsp.h"
#include "pwx_pe_kz/pe_kz_dspprime.h"
#include "pwx_pe_kz/pe_kz_hps.h"
#include "pwx_pe_kz/pe_kz_io_buffer.h"
#include "pwx_pe_kz/pe_kz_ioss.h"
#include "pwx_pe_kz/pe_kz_lab.h"
#include "pwx_pe_kz/pe_kz_leakage.h"
#include "pwx_pe_kz/pe_kz_mlab.h"
#include "pwx_pe_kz/pe_kz_pm_leakage.h"
#include "pwx_pe_kz/pe_kz_ram.h"
#include "pwx_pe_kz/pe_kz_sipss.h"
#include "pwx_pe_kz/pe_kz_velot.h"
#include "pwx_pe_vl/pe_vl_drx.h"
#include "pwx_pe_vl/pe_vl_umt.h"
#include "pwx_pe_vl/pe_vl_velot3.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

const std::unordered_set<std::string> PE_MANAGER_KZ::s_vl2_xcvr_types = {"k4271a", "k4271b", "k4272a", "k4272b"};
const std::unordered_set<std::string> PE_MANAGER_KZ::s_vl3_xcvr_types = {"k4288a"};
const std::unordered_set<std::string> PE_MANAGER_KZ::s_pm_a_xcvr_types = {"k4293a"};
const std::unordered_set<std::string> PE_MANAGER_KZ::s_pm_b_xcvr_types = {"k6604a"};

const std::vector<int> PE_MANAGER_KZ::VID_VOLTAGE_STEPS_MV = {850, 880, 900, 940};

// The outer key is the element type, the inner one the leakage node type. get_pdl_leakage_count
// reads the outer key with at(), so each element type its switch accepts needs a row here. For 100
// instances of type 5998 and node 8676 the slope is 42.12, which gives 4212 before offset and
// rounding.
const PE_MANAGER_KZ::PDL_TABLE PE_MANAGER_KZ::PDL_LEAKAGE_MULTIPLIERS = {
    {3990, {{8675, 0.5252}, {8676, 0.5577}, {8677, 0.7768}}},
    {3991, {{8675, 0.2266}, {8676, 0.2006}, {8677, 0.3466}}},
    {5997, {{8675, 25.437}, {8676, 46.63}, {8677, 26.858}}},
    {5998, {{8675, 23.431}, {8676, 42.12}, {8677, 26.682}}},
};
// Must hold the same outer and inner keys as the multipliers: once a slope has been found, the
// offset is read with at() at both levels, and a key missing here would throw.
const PE_MANAGER_KZ::PDL_TABLE PE_MANAGER_KZ::PDL_LEAKAGE_OFFSETS = {
    {3990, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {3991, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {5997, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {5998, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
};

const std::string PE_MANAGER_KZ::s_rail_vcceht = "vcceht";
const std::string PE_MANAGER_KZ::s_rail_vccert_pll = "vccert_pll";
const std::string PE_MANAGER_KZ::s_rail_vccert = "vccert";
const std::string PE_MANAGER_KZ::s_rail_vccet = "vccet";
const std::string PE_MANAGER_KZ::s_rail_vcc_hssi = "vcc_hssi";
const std::string PE_MANAGER_KZ::s_node_hbm_code = "HBM_CODE";
const std::string PE_MANAGER_KZ::s_node_device_mapping = "DEVICE_MAPPING";
const std::string PE_MANAGER_KZ::s_node_xcvr_dies = "XCVR_DIES";
const std::string PE_MANAGER_KZ::s_node_xcvr_type = "XCVR_TYPE";
const std::string PE_MANAGER_KZ::s_node_support_hbm = "SUPPORT_HBM";
const std::string PE_MANAGER_KZ::s_unused_xcvr_power_down = "POWER_DOWN";
const std::string PE_MANAGER_KZ::s_unused_xcvr_power_up_min_leakage = "POWER_UP_MIN_LEAKAGE";
const std::string PE_MANAGER_KZ::s_unused_xcvr_power_up_min_supplies = "POWER_UP_MIN_SUPPLIES";
const std::string PE_MANAGER_KZ::s_default_icm_id = "KZ5_22_22";

namespace
{
namespace kz_elements
{
// One signature for all makers, so that a table row can hold a plain function pointer even though
// the element classes take different constructor arguments.
typedef std::unique_ptr<PE> (*MAKER)(int, UTN_MICRO_TNODES_ENUM, const UTN_DAG_NODE*, PE*);

template <typename ELEMENT>
std::unique_ptr<PE> make(int instance, UTN_MICRO_TNODES_ENUM type, const UTN_DAG_NODE* root, PE* parent)
{
    return std::make_unique<ELEMENT>(instance, type, root, parent);
}

// Has its own maker because this class takes a fifth constructor argument, which the common maker
// signature cannot carry.
std::unique_ptr<PE> make_io_buffer(int instance, UTN_MICRO_TNODES_ENUM type, const UTN_DAG_NODE* root, PE* parent)
{
    return std::make_unique<PE_KZ_IO_BUFFER>(instance, type, root, parent, true);
}

// For classes whose constructor takes an additional text; elements made through the table get an
// empty one.
template <typename ELEMENT>
std::unique_ptr<PE> make_named(int instance, UTN_MICRO_TNODES_ENUM type, const UTN_DAG_NODE* root, PE* parent)
{
    return std::make_unique<ELEMENT>(instance, type, root, parent, std::string());
}

// One class of top-level element: the top-level types it takes (a range),
// the sub-types it needs (none: any), the class, its categories (an invalid
// detailed category keeps the class's own) and its heat sources, when it
// sets them.
struct ELEMENT_ROW
{
    // Both ends belong to the range, so a row for a single type gives the same value twice.
    UTN_MICRO_TNODES_ENUM first;
    UTN_MICRO_TNODES_ENUM last;
    std::vector<UTN_MICRO_TNODES_ENUM> sub_types;
    // Makes create_top_level_pe replace the element data it has already looked up by the shared
    // I/O buffer model.
    bool uses_buffer_model;
    MAKER make;
    PE_POWER_CATEGORY_ENUM power_category;
    PE_DETAILED_POWER_CATEGORY_ENUM detailed_category;
    // When false, the two heat-source fields below are not applied and the element keeps the heat
    // sources it was constructed with.
    bool sets_heat_sources;
    PE_GLOBAL_HEAT_SOURCE global_heat_source;
    PE_LOCAL_HEAT_SOURCE local_heat_source;

    // The sub-type counts only for rows that list some. Type 5270 matches the clock row 5261 to
    // 5282 with any sub-type, while type 6301 matches the I/O buffer row only with 5849, 5850 or
    // 5851.
    bool matches(UTN_MICRO_TNODES_ENUM type, UTN_MICRO_TNODES_ENUM sub_type) const
    {
        return type >= first && type <= last &&
               (sub_types.empty() || std::find(sub_types.begin(), sub_types.end(), sub_type) != sub_types.end());
    }
};

const std::string s_io_buffer_model = "io_buffer_model";

// The stacked-memory elements: power category 5 with the stack's heat
// sources.
constexpr PE_POWER_CATEGORY_ENUM s_stacked_memory_category = static_cast<PE_POWER_CATEGORY_ENUM>(5);
// The direct RF tiles: power category 6.
constexpr PE_POWER_CATEGORY_ENUM s_direct_rf_category = static_cast<PE_POWER_CATEGORY_ENUM>(6);

// Row for an element on the core die: its global heat source becomes "u0" and its local one is set
// to the default value, replacing whatever the class chose itself.
ELEMENT_ROW core_row(UTN_MICRO_TNODES_ENUM first,
                     UTN_MICRO_TNODES_ENUM last,
                     std::vector<UTN_MICRO_TNODES_ENUM> sub_types,
                     MAKER maker,
                     PE_POWER_CATEGORY_ENUM category,
                     PE_DETAILED_POWER_CATEGORY_ENUM detailed)
{
    return {first,
            last,
            std::move(sub_types),
            false,
            maker,
            category,
            detailed,
            true,
            PE_GLOBAL_HEAT_SOURCE("u0"),
            PE_LOCAL_HEAT_SOURCE()};
}

// Row for a single type with any sub-type. It leaves detailed category and heat sources alone, so
// the element class or its later user has to provide them.
ELEMENT_ROW transceiver_row(UTN_MICRO_TNODES_ENUM type, MAKER maker, PE_POWER_CATEGORY_ENUM category)
{
    return {type,
            type,
            {},
            false,
            maker,
            category,
            PE_DETAILED_POWER_CATEGORY_INVALID,
            false,
            PE_GLOBAL_HEAT_SOURCE(),
            PE_LOCAL_HEAT_SOURCE()};
}

// Row for one part of a memory stack. It matches just the given pair of type and sub-type; other
// parts of the same stack fall through to the catch-all row that element_rows adds after these.
ELEMENT_ROW stack_row(UTN_MICRO_TNODES_ENUM type,
                      UTN_MICRO_TNODES_ENUM sub_type,
                      const char* global_heat_source,
                      const char* local_heat_source)
{
    return {type,
            type,
            {sub_type},
            false,
            make<PE_KZ_SIPSS>,
            s_stacked_memory_category,
            PE_DETAILED_POWER_CATEGORY_HBM,
            true,
            PE_GLOBAL_HEAT_SOURCE(global_heat_source),
            PE_LOCAL_HEAT_SOURCE(local_heat_source)};
}

// The classes in the order they are tried: the I/O buffer sub-types before
// the other I/O elements, the stack parts before the rest of the stack.
// Built on first use, after the shared heat-source names exist.
const std::vector<ELEMENT_ROW>& element_rows()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // the returned reference stays valid until the program ends.
    static const std::vector<ELEMENT_ROW> s_rows = [] {
        std::vector<ELEMENT_ROW> rows;
        rows.push_back(core_row(6301, 6301, {5849, 5850, 5851}, make_io_buffer, PE_POWER_CATEGORY_IO,
                                PE_DETAILED_POWER_CATEGORY_IO_BUFFER));
        // Changes the row pushed just before, so no other row may be inserted between the two
        // statements.
        rows.back().uses_buffer_model = true;
        // Takes each 6301 element whose sub-type the buffer row did not accept. Placed first, it
        // would match the buffers too and they would lose their class and model.
        rows.push_back(core_row(6301, 6301, {}, make<PE_KZ_IOSS>, PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO));
        rows.push_back(
            core_row(4000, 4000, {}, make<PE_KZ_LAB>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_INVALID));
        rows.push_back(
            core_row(3992, 3992, {}, make<PE_KZ_MLAB>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_INVALID));
        rows.push_back(
            core_row(5998, 5998, {}, make<PE_KZ_RAM>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_RAM));
        rows.push_back(
            core_row(6464, 6464, {}, make<PE_KZ_DSP>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP));
        rows.push_back(
            core_row(15779, 15779, {}, make<PE_KZ_DSPPRIME>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP));
        // Four top-level types share one class, with a row each because their numbers do not form
        // a range.
        for (UTN_MICRO_TNODES_ENUM velot : {3984, 6945, 8740, 6924})
            rows.push_back(transceiver_row(velot, make<PE_KZ_VELOT>, PE_POWER_CATEGORY_TRANSCEIVER));
        rows.push_back(transceiver_row(8292, make_named<PE_VL_VELOT3>, PE_POWER_CATEGORY_TRANSCEIVER));
        rows.push_back(transceiver_row(8809, make<PE_VL_UMT>, PE_POWER_CATEGORY_TRANSCEIVER));
        rows.push_back(transceiver_row(15723, make_named<PE_VL_DRX>, s_direct_rf_category));
        rows.push_back(
            core_row(5808, 5808, {}, make<PE_KZ_HPS>, PE_POWER_CATEGORY_PROCESSOR, PE_DETAILED_POWER_CATEGORY_HPS));
        for (const auto& stack : {std::make_pair(8537, "HBM_TOP0"), std::make_pair(8533, "HBM_BOT0")})
        {
            rows.push_back(stack_row(stack.first, 8574, stack.second, "HBM_E2"));
            rows.push_back(stack_row(stack.first, 8575, stack.second, "HBM_PHY"));
            rows.push_back(stack_row(stack.first, 8577, stack.second, "HBM_DRAM_TSV"));
            rows.push_back(stack_row(stack.first, 8576, stack.second, "HBM_DRAM_BANK"));
            // Catch-all for the remaining sub-types of this stack. It has to follow the four
            // specific rows, since the first match wins, and it files the element under the core
            // category at "u0" instead of the stack's own heat source.
            rows.push_back(core_row(stack.first, stack.first, {}, make<PE_KZ_SIPSS>, PE_POWER_CATEGORY_CORE,
                                    PE_DETAILED_POWER_CATEGORY_OTHER_STACKED_MEMORY));
        }
        rows.push_back(
            core_row(5261, 5282, {}, make<PE_KZ_CLOCK>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_CLOCK));
        // The PLL rows' elements: no family class, a plain element on the
        // core die, so that a design with PLL rows is estimated at all.
        rows.push_back(core_row(4023, 4024, {}, make<PE>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_INVALID));
        // Blocks that only the architecture description names, each of a
        // top-level type of its own: plain elements drawing by their own
        // element data (whose detailed category they keep). Core blocks sit
        // on the core die; the DRX die clocks and the UMT reference clocks
        // take the heat sources their rules give.
        const auto named = [](const char* name) { return utn_get_utn_micro_tnodes_enum_by_string(name); };
        for (const char* core_block : {"esram", "dsp_row_clock"})
            rows.push_back(core_row(named(core_block), named(core_block), {}, make<PE>, PE_POWER_CATEGORY_CORE,
                                    PE_DETAILED_POWER_CATEGORY_INVALID));
        // Goes through transceiver_row so that no heat source is forced on the element; core_row
        // would place it on the core die.
        rows.push_back(transceiver_row(named("drx_die_clock"), make<PE>, s_direct_rf_category));
        rows.push_back(transceiver_row(named("umt_refclk"), make<PE>, PE_POWER_CATEGORY_TRANSCEIVER));
        return rows;
    }();
    return s_rows;
}
} // namespace kz_elements
} // namespace

// The zero power and the voltage of -1 stand for "not calculated yet".
// get_total_power_before_vid_savings depends on that zero to recognise that no earlier total was
// stored.
PE_MANAGER_KZ::PE_MANAGER_KZ()
    : PE_MANAGER_JX(ZAN_FAMILY::KAZRIN),
      m_vid_calculator(this, &PE_MANAGER_KZ::vid_power_callback),
      m_vid_power_savings(0.0),
      m_total_power_before_vid(0.0),
      m_vid_voltage(-1)
{
    m_thermal_calc.initialize_icm(s_default_icm_id);
}

// The members go in reverse order of declaration: the VID calculator, the
// current tables, the rail maps; then the Jaxmoor part.
PE_MANAGER_KZ::~PE_MANAGER_KZ() = default;

// Returns the total stored before the savings, or the present total when none was stored. With
// 13.1 stored and a present total of 12.5 it gives 13.1; with 0.0 stored it gives 12.5.
double PE_MANAGER_KZ::get_total_power_before_vid_savings()
{
    return m_total_power_before_vid > 0.0 ? m_total_power_before_vid : get_total_power();
}

// The qualified call goes straight to the base manager, so any version of this method in
// PE_MANAGER_JX is not run for this family.
void PE_MANAGER_KZ::calculate_power_and_temperature(const RAIL_MAP& rail_map, bool with_bounds)
{
    PE_MANAGER_BASE::calculate_power_and_temperature(rail_map, with_bounds);
}

// Builds the element for a block of kind type below the given top-level type and hands its
// ownership to the caller. The element data come from the block kind, then from the top-level
// type, and for I/O buffers from the shared model; the class comes from the first matching table
// row.
std::unique_ptr<PE> PE_MANAGER_KZ::create_top_level_pe(const PE_TYPE_ID& pe_type_id,
                                                       UTN_MICRO_TNODES_ENUM type,
                                                       PE* parent)
{
    const int instance = static_cast<int>(next_instance_number());
    const UTN_MICRO_TNODES_ENUM top_level_type = pe_type_id.top_level_type;
    const std::string family = get_debug_family_name();
    // Fetched for every node type, also one that is refused below. A block
    // kind with element data of its own (a lane, hard IP or auxiliary block
    // of a transceiver tile) draws by it; any other by its top-level type's.
    const UTN_DAG_NODE* root =
        type == top_level_type ? nullptr : get_power_dag(utn_get_debug_string(type), family.c_str());
    if (root == nullptr)
        root = get_power_dag(utn_get_debug_string(top_level_type), family.c_str());

    const auto& rows = kz_elements::element_rows();
    // The first match wins, so the order of the table decides. Type 8537 with sub-type 8575 finds
    // the "HBM_PHY" row; with a sub-type that no stack row lists it reaches the catch-all row
    // behind them.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const kz_elements::ELEMENT_ROW& candidate) {
        return candidate.matches(top_level_type, type);
    });
    if (row == rows.end())
        throw ZAN_EXCEPTION("Unhandled top-level PE type!", __FILE__, __LINE__);
    // Overrides the data found above whatever the block kind supplied, so the buffer sub-types
    // share one model.
    if (row->uses_buffer_model)
        root = get_power_dag(kz_elements::s_io_buffer_model.c_str(), family.c_str());

    // The element is constructed with the top-level type. The block kind has influenced the choice
    // of row and element data but is not passed on to the constructor.
    std::unique_ptr<PE> element = row->make(instance, top_level_type, root, parent);
    element->set_power_category(row->power_category);
    // The invalid value marks rows that leave the detailed category to the class; setting it here
    // would wipe out the class's own choice.
    if (row->detailed_category != PE_DETAILED_POWER_CATEGORY_INVALID)
        element->set_detailed_power_category(row->detailed_category);
    if (row->sets_heat_sources)
    {
        element->set_global_heat_source(row->global_heat_source);
        element->set_local_heat_source(row->local_heat_source);
    }
    return element;
}

// Creates a leakage element, files it under the configuration type and ID, and returns a plain
// pointer to it. The group in m_power_elements owns the element, so the pointer is good only while
// that group exists. A null parent is accepted and leaves the element unlinked.
PE_JX_LEAKAGE* PE_MANAGER_KZ::create_leakage_pe(const std::string& config_type,
                                                int config_id,
                                                const ZAN_CONFIGURATION& configuration,
                                                std::string name,
                                                std::string type_name,
                                                PE* parent,
                                                bool link,
                                                bool power_mode)
{
    static const std::string s_top_level_type = PE_JX_LEAKAGE::s_top_level_type;
    static const UTN_MICRO_TNODES_ENUM s_top_level_enum =
        PE_BASE::utn_get_micro_tnode_enum_from_string(s_top_level_type);
    // The shared power-database cache keeps the tree for the process.
    const UTN_DAG_NODE* utn_root = get_power_dag(s_top_level_type.c_str(), get_debug_family_name().c_str());
    // The element classes get this tree as their root, so a missing tree stops here, before
    // anything has been created or filed.
    ZAN_ASSERT(utn_root != nullptr);
    // Read before the element exists, so that a configuration without the
    // field leaves no element linked below the parent.
    const double temperature = configuration.get_field_value(s_field_input_temperature)->get_value_double();

    const int instance = static_cast<int>(next_instance_number());
    std::unique_ptr<PE_JX_LEAKAGE> element;
    // Both classes derive from PE_JX_LEAKAGE, so the settings below are the same for either;
    // power_mode decides only which calculation the element brings along.
    if (power_mode)
        element = std::make_unique<PE_KZ_PM_LEAKAGE>(instance, s_top_level_enum, utn_root, parent);
    else
        element = std::make_unique<PE_KZ_LEAKAGE>(instance, s_top_level_enum, utn_root, parent);
    // Taken before the element moves into its group further down; after that move the unique_ptr
    // is empty and this pointer is the way to reach the element.
    PE_JX_LEAKAGE* new_pe = element.get();
    new_pe->set_power_category(PE_POWER_CATEGORY_LEAKAGE);
    new_pe->set_detailed_power_category(PE_DETAILED_POWER_CATEGORY_LEAKAGE);
    new_pe->set_name(name);
    new_pe->set_type(PE_BASE::utn_get_micro_tnode_enum_from_string(type_name));
    new_pe->set_count(1);
    new_pe->set_temperature(temperature);
    // Results kept for this type were computed without the new element. They must be dropped
    // before it is added, or a later pass would reuse sums that leave its leakage out.
    forget_kept_type(config_type);
    // Missing entries for the type or the ID are created here. An ID that already has groups keeps
    // them, and the new element is appended as a further group with one instance.
    PE_GROUPS& groups = m_power_elements[config_type][static_cast<uint32_t>(config_id)];
    groups.push_back(PE_GROUP(std::move(element), 1, ""));
    if (parent != nullptr)
        parent->add_linked_power_element(new_pe, link);
    return new_pe;
}

// The field has to exist in the main category of the configuration, because its value is used
// without a test for null.
std::string PE_MANAGER_KZ::get_main_field_text(const ZAN_CONFIGURATION& configuration, const std::string& field_name)
{
    return configuration.get_field_value(FIELD_TYPE_ID(s_main_category, field_name))->value_to_string();
}

// Maps a block to the heat source of the tile region it sits in. For the blocks that share an EHIP
// the index is divided by six without remainder: 0 to 5 give "HSSI_EHIP0" and 13 gives
// "HSSI_EHIP2". Names are compared case-sensitively, and one that no list holds throws.
PE_LOCAL_HEAT_SOURCE PE_MANAGER_KZ::get_velot3_block_local_heat_source(const std::string& block_name, int index)
{
    static const std::unordered_set<std::string> s_ehip_blocks = {
        "vt3aibadapt",          "aibvl3_avmm1", "aibvl3_avmm2", "aibvl3_rxdatapath_rx",
        "aibvl3_txdatapath_tx", "ehip_core",    "ehiplane"};
    static const std::unordered_set<std::string> s_tile_blocks = {"vt3xcvr_refclk", "vt3xcvrctrl", "vl3iopads"};
    // Six instances of these blocks share one EHIP.
    if (s_ehip_blocks.count(block_name) != 0)
        return PE_LOCAL_HEAT_SOURCE("HSSI_EHIP" + std::to_string(index / 6));
    if (block_name == "rsfec_top")
        return PE_LOCAL_HEAT_SOURCE("HSSI_RSFEC" + std::to_string(index));
    if (block_name == "vt3xcvr")
        return PE_LOCAL_HEAT_SOURCE("HSSI_CH" + std::to_string(index));
    // These blocks serve the tile as a whole, so the index is ignored and each instance lands on
    // the same heat source.
    if (s_tile_blocks.count(block_name) != 0)
        return PE_LOCAL_HEAT_SOURCE("HSSI_H");
    throw ZAN_EXCEPTION("Unknown block_type: " + block_name, __FILE__, __LINE__);
}

// Some block types have a heat source per instance and use the index, such as type 9514, where
// index 3 gives "umxap_ch3"; the others share a fixed one whatever the index. A type added to the
// tile needs a case here, since an unlisted one throws.
PE_LOCAL_HEAT_SOURCE PE_MANAGER_KZ::get_pm_block_local_heat_source(UTN_MICRO_TNODES_ENUM block_type, int index)
{
    switch (block_type)
    {
    // These four types get a default-constructed local heat source, which differs from the default
    // branch: they are known and accepted.
    case 9512:
    case 9513:
    case 15860:
    case 15863:
        return PE_LOCAL_HEAT_SOURCE();
    case 9514:
        return PE_LOCAL_HEAT_SOURCE("umxap_ch" + std::to_string(index));
    case 9515:
        return PE_LOCAL_HEAT_SOURCE("umxaibcmn_top");
    case 9516:
        return PE_LOCAL_HEAT_SOURCE("umxdfx");
    case 9517:
        // Four block types share this one heat source, so their powers are meant to meet under the
        // same name.
        return PE_LOCAL_HEAT_SOURCE("umxiopads");
    case 9518:
    case 9519:
    case 9520:
    case 9521:
        return PE_LOCAL_HEAT_SOURCE("umxpcie_top");
    case 9522:
        return PE_LOCAL_HEAT_SOURCE("umxphy_top_pcs");
    case 9523:
        return PE_LOCAL_HEAT_SOURCE("umxphy_top_pma_top_" + std::to_string(index));
    case 9524:
        return PE_LOCAL_HEAT_SOURCE("umxtilectrl");
    case 9525:
        return PE_LOCAL_HEAT_SOURCE("umxkrl_top");
    case 15859:
        return PE_LOCAL_HEAT_SOURCE("AIB_adapt");
    case 15861:
    case 15864:
    case 15865:
        return PE_LOCAL_HEAT_SOURCE("Tamsk");
    case 15862:
        // Numbered from 1.
        return PE_LOCAL_HEAT_SOURCE("Brisel_" + std::to_string(index + 1));
    case 15866:
        return PE_LOCAL_HEAT_SOURCE("OTP");
    default:
        throw ZAN_EXCEPTION("false", __FILE__, __LINE__);
    }
}

int PE_MANAGER_KZ::get_mktg_speed_grade()
{
    std::vector<std::string> path;
    append_device_path_to_speed_grade(get_main_field_family(), get_main_field_device(), path);
    // The local variable holds the tree while the value pointer found in it is still being read.
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    // The lookup reports a missing value as null, and the assertion below turns that into a
    // failure, so no substitute grade is ever returned.
    const FIELD_VALUE* mktg_speed_grade_fv =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(mktg_speed_grade_fv != nullptr);
    return mktg_speed_grade_fv->get_value_int();
}

void PE_MANAGER_KZ::append_device_path_to_speed_grade(const std::string& family,
                                                      const std::string& device,
                                                      std::vector<std::string>& path)
{
    static const std::string s_tag_mktg_speed_grade = "MKTG_SPEED_GRADE";
    append_device_path_to_temperature_grade(family, device, path);
    // The tag is pushed twice because the path ends at a node of that name below another node of
    // the same name; dropping one push would stop the lookup a level too early.
    path.push_back(s_tag_mktg_speed_grade);
    path.push_back(s_tag_mktg_speed_grade);
}

// Translates the short forms and passes any other text through unchanged. The comparison is exact,
// so "MAX" becomes "MAXIMUM" while "max" comes back as "max".
std::string PE_MANAGER_KZ::get_power_characteristic()
{
    std::string power_char = get_main_field_text(*get_main_configuration(), "power_char");
    if (power_char == "NOM")
        return "TYPICAL";
    if (power_char == "MAX")
        return "MAXIMUM";
    return power_char;
}

// Fails whatever the arguments are, as do the two methods that follow. Callers get an exception
// instead of a zero that could pass for a real power or current.
double PE_MANAGER_KZ::get_dynamic_power_by_hier_categories(const std::string&,
                                                           unsigned,
                                                           const std::unordered_set<std::string>&)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

DOUBLE_TRIPLE PE_MANAGER_KZ::get_per_rail_currents_for_categories(const std::unordered_set<std::string>&,
                                                                  const std::string&,
                                                                  int)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

double PE_MANAGER_KZ::get_dynamic_power_by_hier_category(std::unordered_set<std::string>,
                                                         std::unordered_set<std::string>)
{
    throw ZAN_EXCEPTION("This method is meaningful only for PE2 objects!", __FILE__, __LINE__);
}

// Answers no to both questions for any design. The results are written without a test, so both
// pointers must be valid.
void PE_MANAGER_KZ::check_fpll_only_banks(bool* banks_span_both_sides, bool* has_fpll_only_banks)
{
    *banks_span_both_sides = false;
    *has_fpll_only_banks = false;
}

// calculate_rail_current compares rail names with this text to decide which rail carries the
// routing power. It must therefore match the rail's debug name exactly, in lower case.
std::string PE_MANAGER_KZ::get_core_rail_name()
{
    return "vccl";
}

// Rail currents, external rails and leakage.

namespace
{
namespace kz_rails
{
const std::string s_temperature_grades = "TEMPERATURE_GRADES";
const std::string s_rails = "RAILS";
const std::string s_voltages = "VOLTAGES";
const std::string s_parent_rail = "PARENT_RAIL";
const std::string s_continuous_voltage_default = "CONTINUOUS_VOLTAGE_DEFAULT";
const std::string s_unknown_pdl_type = "Unknow PE type for pattern-dependent leakage";
// Compile-time constants, because get_pdl_leakage_count uses them as case labels. The same four
// numbers are the outer keys of the two PDL tables.
constexpr UTN_MICRO_TNODES_ENUM s_lab_register_type = 3990;
constexpr UTN_MICRO_TNODES_ENUM s_lab_alm_type = 3991;
constexpr UTN_MICRO_TNODES_ENUM s_mlab_block_type = 5997;
constexpr UTN_MICRO_TNODES_ENUM s_ram_block_type = 5998;

} // namespace kz_rails
} // namespace

// Refills both current tables from the power elements. Each supply adds its current under its
// external rail, its voltage and its configuration type; the second table differs from the first
// only for VID rails. Types whose sums were kept from an earlier pass are copied without visiting
// their elements. If anything throws, both tables stay empty.
void PE_MANAGER_KZ::calculate_per_rail_currents()
{
    m_per_rail_currents.clear();
    m_per_rail_currents_after_vid.clear();

    // The rail maps are read before the first supply is filed: a design with
    // no supply has nothing to map, and a model whose architecture has no
    // main configuration (no part selected) updates without one.
    bool mapping_loaded = false;
    // Built aside, so that a failure leaves both tables empty rather than
    // half filled.
    PER_RAIL_CURRENTS plain_table;
    PER_RAIL_CURRENTS after_vid_table;
    // What a (rail, voltage) pair of the configuration type being visited
    // needs, found at its first group: the rail's name, whether it is a VID
    // rail and the two table entries its currents add to, and the pair's own
    // sum of the plain currents.
    struct RAIL_SLOT
    {
        std::string rail_name;
        bool is_vid_rail = false;
        // These point into the local tables while further entries are still being added, so the
        // table type must keep existing entries in place when it grows.
        DOUBLE_TRIPLE* plain = nullptr;
        DOUBLE_TRIPLE* after_vid = nullptr;
        DOUBLE_TRIPLE sum;
    };
    // The table entry of a (rail, voltage) pair of the type: its external
    // rail and voltage.
    const auto key_of = [&](const std::string& rail_name, int voltage_mv) {
        if (!mapping_loaded)
        {
            load_external_rail_mapping();
            mapping_loaded = true;
        }
        // The voltage is stored as decimal text and the last member is a fixed value.
        // sum_per_rail_currents builds its search key the same way, so the two places must change
        // together.
        return EXTERNAL_RAIL_KEY{std::to_string(voltage_mv), get_external_rail_name(rail_name, voltage_mv),
                                 UTN_MICRO_TNODES_INVALID};
    };
    // Without VID rails a type's currents stay as they are while its
    // elements do, and each table takes the type's plain sums.
    const bool keeps_types = m_vid_rails.empty();
    const std::string& leakage_type = get_thermal_calculations_config_type();
    // A type has few (rail, voltage) pairs: looked up in a short list.
    std::vector<std::pair<std::pair<UTN_MICRO_TNODES_ENUM, int>, RAIL_SLOT>> slots;
    kz_order::for_each_type_in_order(m_power_elements, [&](const std::string& config_type,
                                                           const PE_GROUPS_BY_ID& groups_by_id) {
        // With VID rails present the lookup is skipped and the end iterator used, so the test
        // below fails and the type is summed from its elements.
        const auto kept = keeps_types ? m_kept_rail_currents.find(config_type) : m_kept_rail_currents.end();
        if (kept != m_kept_rail_currents.end())
        {
            // The kept sums are the table entries when no two pairs of the
            // type share one; otherwise the type is summed again below.
            std::vector<std::pair<EXTERNAL_RAIL_KEY, const DOUBLE_TRIPLE*>> entries;
            // Kept sums are stored by internal rail and voltage, not by external key. The keys are
            // worked out again on each pass, because the external rail depends on the part that is
            // selected now.
            for (const auto& [rail_voltage, sum] : kept->second)
                entries.emplace_back(key_of(utn_get_debug_string(rail_voltage.first), rail_voltage.second), &sum);
            bool distinct = true;
            // Compares each key with the ones before it. If two internal rails at 900 mV lead to
            // the same external rail, their keys are equal, and the assignments below would let
            // the second sum replace the first instead of adding to it.
            for (size_t i = 0; i < entries.size() && distinct; ++i)
                for (size_t j = 0; j < i && distinct; ++j)
                    distinct = !(entries[i].first == entries[j].first);
            if (distinct)
            {
                // Both tables get the same sum: this branch is reached only without VID rails,
                // where the savings change nothing.
                for (const auto& [key, sum] : entries)
                {
                    plain_table[key][config_type] = *sum;
                    after_vid_table[key][config_type] = *sum;
                }
                return;
            }
            // The iterator is invalid from here on. A fresh entry is stored at the end of the
            // visit if the type still qualifies.
            m_kept_rail_currents.erase(kept);
        }

        // The slots hold pointers to the entries of the previous configuration type; reusing them
        // would add this type's currents to the wrong entry.
        slots.clear();
        // The thermal calculation's own type is not kept, nor is a type in which a leakage element
        // turns up below. get_leakage_power_filtered relies on this when it skips types with kept
        // sums.
        bool keep = keeps_types && config_type != leakage_type;
        kz_order::for_each_group_of_type_in_order(groups_by_id, [&](const PE_GROUP& group) {
            ZAN_ASSERT(group.pe != nullptr);
            // A leakage element follows the junction temperature.
            if (group.pe->get_power_category() == PE_POWER_CATEGORY_LEAKAGE)
                keep = false;
            // The supplies in rail order, so that equal keys add up in a
            // fixed order.
            for (const auto& [rail, voltage_mv] : group.pe->get_power_supplies_by_rail())
            {
                // An unpowered supply carries no current. It is left out before the rail lookup,
                // which may know no such voltage, and before the division, whose check rejects
                // zero volts.
                if (voltage_mv == 0)
                    continue;
                const std::pair<UTN_MICRO_TNODES_ENUM, int> rail_voltage(rail, voltage_mv);
                auto found = std::find_if(slots.begin(), slots.end(),
                                          [&rail_voltage](const auto& entry) { return entry.first == rail_voltage; });
                if (found == slots.end())
                {
                    RAIL_SLOT slot;
                    slot.rail_name = utn_get_debug_string(rail);
                    // Fails when the part has no external rail for this pair. The local tables are
                    // then discarded and the members stay empty.
                    const EXTERNAL_RAIL_KEY key = key_of(slot.rail_name, voltage_mv);
                    slot.is_vid_rail = std::find(m_vid_rails.begin(), m_vid_rails.end(), rail) != m_vid_rails.end();
                    slot.plain = &plain_table[key][config_type];
                    // After the savings a VID rail runs at the calculated
                    // voltage: its currents are filed under that voltage, so
                    // that a rail row's current at its voltage is the power
                    // it carries.
                    EXTERNAL_RAIL_KEY after_vid_key = key;
                    // Only the voltage of the key changes; the external rail stays the one found
                    // for the original voltage. A VID rail supplied at 900 mV with a calculated
                    // 850 mV is filed under "900" in the plain table and under "850" in this one.
                    if (slot.is_vid_rail)
                        after_vid_key.voltage_mv =
                            std::to_string(m_vid_calculator.get_max_calculated_vid_voltage_in_mv());
                    slot.after_vid = &after_vid_table[after_vid_key][config_type];
                    slots.emplace_back(rail_voltage, std::move(slot));
                    // Adding to the vector may move its contents and invalidate the old iterator,
                    // so it is set again to the new last entry.
                    found = std::prev(slots.end());
                }
                RAIL_SLOT& slot = found->second;

                DOUBLE_TRIPLE plain;
                calculate_rail_current(group, group.instances, rail, slot.rail_name, voltage_mv, plain,
                                       slot.is_vid_rail, false);
                *slot.plain += plain;
                slot.sum += plain;

                DOUBLE_TRIPLE after_vid = plain;
                if (slot.is_vid_rail)
                {
                    // Starts again from zero, because calculate_rail_current assigns just two of
                    // the three components and would leave the third as it was.
                    after_vid = DOUBLE_TRIPLE();
                    calculate_rail_current(group, group.instances, rail, slot.rail_name,
                                           m_vid_calculator.get_max_calculated_vid_voltage_in_mv(), after_vid, true,
                                           true);
                }
                *slot.after_vid += after_vid;
            }
        });
        // The tables are already filled at this point; returning here means only that nothing is
        // remembered for the next pass.
        if (!keep)
            return;
        std::vector<std::pair<std::pair<UTN_MICRO_TNODES_ENUM, int>, DOUBLE_TRIPLE>>& sums =
            m_kept_rail_currents[config_type];
        sums.clear();
        for (const auto& [rail_voltage, slot] : slots)
            sums.emplace_back(rail_voltage, slot.sum);
    });
    // Reached only after each type was visited without an exception, so readers see either two
    // complete tables or two empty ones.
    m_per_rail_currents.swap(plain_table);
    m_per_rail_currents_after_vid.swap(after_vid_table);
}

// Computes the currents of n instances of one element on one rail: x is dynamic, z the static
// current of a leakage element, y that of any other element. Ten instances with 0.09 W dynamic
// power each at 900 mV give x = 10 x 0.09 / 0.9 = 1.0 A. The component that does not apply is left
// untouched, so the caller passes zeroed currents.
void PE_MANAGER_KZ::calculate_rail_current(const PE_GROUP& group,
                                           unsigned n,
                                           UTN_MICRO_TNODES_ENUM rail,
                                           const std::string& rail_name,
                                           int voltage_mv,
                                           DOUBLE_TRIPLE& currents,
                                           bool is_vid_rail,
                                           bool at_given_voltage)
{
    ZAN_ASSERT(group.pe != nullptr);
    const PE& pe = *group.pe;
    const bool core_rail = rail_name == get_core_rail_name();
    double static_power = 0.0;
    double dynamic_power = 0.0;
    // The two branches differ in where the powers come from: here they are requested for the given
    // voltage, which is allowed for VID rails only, while the other branch takes the element's
    // powers without naming a voltage.
    if (at_given_voltage)
    {
        ZAN_ASSERT(is_vid_rail);
        static_power = pe.get_static_power(rail, voltage_mv);
        dynamic_power = pe.get_dynamic_power(rail, voltage_mv);
        // Routing power belongs to no particular rail in the element's data calls, so it is added
        // on the core rail alone; adding it on other rails as well would count it more than once.
        if (core_rail)
            dynamic_power += pe.get_routing_power(voltage_mv);
    }
    else
    {
        static_power = pe.get_static_power(rail, true);
        dynamic_power = pe.get_dynamic_power(rail, true);
        if (core_rail)
            dynamic_power += pe.get_routing_power(true);
    }

    const double voltage_v = HELPERS::volts_from_millivolts(voltage_mv);
    ZAN_ASSERT_MSG(voltage_v > 0.0, "static_current_voltage_v > 0.0");
    double static_current_voltage_v = voltage_v;
    double dynamic_current_voltage_v = voltage_v;
    // Before the savings a VID rail has no single voltage: leakage power is divided by the lowest
    // VID voltage and dynamic power by the highest. With limits of 850 and 940 mV, 0.85 W of
    // leakage and 0.94 W of dynamic power each give 1.0 A.
    if (is_vid_rail && !at_given_voltage)
    {
        static_current_voltage_v = HELPERS::volts_from_millivolts(m_vid_calculator.get_min_vid_voltage_in_mv());
        dynamic_current_voltage_v = HELPERS::volts_from_millivolts(m_vid_calculator.get_max_vid_voltage_in_mv());
    }
    ZAN_ASSERT(static_current_voltage_v > 0.0);
    ZAN_ASSERT(dynamic_current_voltage_v > 0.0);

    currents.x = n * dynamic_power / dynamic_current_voltage_v;
    // Leakage uses the static voltage chosen above, whereas the standby current of other elements
    // is divided by the voltage passed in, also on a VID rail.
    if (pe.get_power_category() == PE_POWER_CATEGORY_LEAKAGE)
        currents.z = n * static_power / static_current_voltage_v;
    else
        currents.y = n * static_power / voltage_v;
}

// Adds up the currents of the chosen configuration types on one external rail at one voltage. If
// the table has no such entry, the four outputs keep the values the caller gave them, so they
// should be initialised before the call. The rail name must be the external one in lower case, as
// the loader stores it.
void PE_MANAGER_KZ::sum_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                                          const std::string& rail_name,
                                          int voltage_mv,
                                          double* leakage_current,
                                          double* standby_current,
                                          double* dynamic_current,
                                          double* total_current,
                                          const PER_RAIL_CURRENTS& table)
{
    ZAN_ASSERT(leakage_current != nullptr && standby_current != nullptr && dynamic_current != nullptr &&
               total_current != nullptr);
    const auto entry = table.find(EXTERNAL_RAIL_KEY{std::to_string(voltage_mv), rail_name, UTN_MICRO_TNODES_INVALID});
    if (entry == table.end())
        return;
    *leakage_current = 0.0;
    *standby_current = 0.0;
    *dynamic_current = 0.0;
    *total_current = 0.0;
    // The entry's own order (by type name), whatever the order of the set.
    for (const auto& [config_type, currents] : entry->second)
    {
        // An empty set means no filter, so each type of the entry is counted.
        if (!config_types.empty() && config_types.count(config_type) == 0)
            continue;
        *leakage_current += currents.z;
        *standby_current += currents.y;
        *dynamic_current += currents.x;
        *total_current += currents.x + currents.y + currents.z;
    }
}

// For a VID rail the voltage to ask for is the calculated one, because its currents are filed
// under that voltage here; asking with the original supply voltage finds them only if the two are
// equal.
void PE_MANAGER_KZ::get_per_rail_currents_after_vid(const CONFIG_TYPE_SET& config_types,
                                                    const std::string& rail_name,
                                                    int voltage_mv,
                                                    double* leakage_current,
                                                    double* standby_current,
                                                    double* dynamic_current,
                                                    double* total_current)
{
    sum_per_rail_currents(config_types, rail_name, voltage_mv, leakage_current, standby_current, dynamic_current,
                          total_current, m_per_rail_currents_after_vid);
}

// Here a VID rail is found under the supply voltage the elements state, not under the calculated
// one.
void PE_MANAGER_KZ::get_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                                          const std::string& rail_name,
                                          int voltage_mv,
                                          double* leakage_current,
                                          double* standby_current,
                                          double* dynamic_current,
                                          double* total_current)
{
    sum_per_rail_currents(config_types, rail_name, voltage_mv, leakage_current, standby_current, dynamic_current,
                          total_current, m_per_rail_currents);
}

// Translates an internal rail at a voltage to its external rail. A range of the part is tried
// first, then the exact voltage among the fixed ones. The maps must have been loaded for the
// selected part, and a rail found in neither of them fails.
std::string PE_MANAGER_KZ::get_external_rail_name(const std::string& rail_name, int voltage_mv)
{
    const std::string part_key = get_part_key();
    const auto continuous_part = m_continuous_rail_mapping.find(part_key);
    if (continuous_part != m_continuous_rail_mapping.end())
    {
        const auto range = continuous_part->second.find(rail_name);
        if (range != continuous_part->second.end())
        {
            const int min_voltage = std::get<0>(range->second);
            const int max_voltage = std::get<1>(range->second);
            const int voltage = voltage_mv;
            // Both limits are allowed. A voltage outside the range fails here and is not looked up
            // among the fixed voltages.
            ZAN_ASSERT(min_voltage <= voltage && max_voltage >= voltage);
            return std::get<2>(range->second);
        }
    }
    const auto discrete_rail_mapping_iter = m_discrete_rail_mapping.find(part_key);
    ZAN_ASSERT(discrete_rail_mapping_iter != m_discrete_rail_mapping.end());
    const auto external =
        discrete_rail_mapping_iter->second.find(std::make_pair(std::to_string(voltage_mv), rail_name));
    ZAN_ASSERT_MSG(external != discrete_rail_mapping_iter->second.end(),
                   "Can't find external rail mapping for rail: " + rail_name +
                       ", voltage: " + std::to_string(voltage_mv) +
                       ". Please ensure sure the parent-child mapping is specified in part info");
    return external->second;
}

// Reads the rails of the selected part from the device data and stores them by part key, so that
// going back to an earlier part finds its maps ready. Each internal rail leads to its parent rail,
// or to itself when it names none, at fixed voltages or over a voltage range.
void PE_MANAGER_KZ::load_external_rail_mapping()
{
    const std::string part_key = get_part_key();
    if (m_discrete_rail_mapping.count(part_key) != 0)
        return;

    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(kz_rails::s_temperature_grades);
    path.push_back(get_main_field_string("temp_grade"));
    // Kept until the end of the method, because the grade node and the values collected below are
    // plain pointers into this tree.
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const MORAVEL_DEVICE_DATA_NODE* grade =
        MORAVEL_DEVICE_DATA::find_node(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);

    // Both maps of the part are built here and stored only when the whole
    // part was read: a read that fails half-way must not mark the part as
    // loaded, or every later request would fail on a missing rail.
    DISCRETE_RAIL_MAP discrete;
    CONTINUOUS_RAIL_MAP continuous;
    std::vector<const FIELD_VALUE*> rails;
    get_device_data_values(grade, {kz_rails::s_rails}, rails, nullptr);
    for (const FIELD_VALUE* rail_value : rails)
    {
        if (rail_value == nullptr)
            continue;
        const std::string rail = rail_value->value_to_string();
        std::string external_rail_name = rail;
        // The parent is optional. A rail "VCCL" without one maps to "vccl" itself, and with a
        // parent "VCC" it would map to "vcc". If the node exists it must hold exactly one value
        // that is not empty.
        if (MORAVEL_DEVICE_DATA::find_node(grade, {kz_rails::s_rails, rail, kz_rails::s_parent_rail},
                                           MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING) != nullptr)
        {
            std::vector<const FIELD_VALUE*> parent_rail_value_list;
            get_device_data_values(grade, {kz_rails::s_rails, rail, kz_rails::s_parent_rail}, parent_rail_value_list,
                                   nullptr);
            ZAN_ASSERT(parent_rail_value_list.size() == 1);
            external_rail_name = parent_rail_value_list.front() == nullptr
                                     ? std::string()
                                     : parent_rail_value_list.front()->value_to_string();
            ZAN_ASSERT(!external_rail_name.empty());
        }
        // The maps are searched with lower-case names. The original spelling in rail is still
        // needed for the paths below, so it is not overwritten.
        const std::string rail_name = HELPERS::to_lower(rail);
        external_rail_name = HELPERS::to_lower(external_rail_name);

        const std::vector<std::string> voltages_path = {kz_rails::s_rails, rail, kz_rails::s_voltages};
        // Called for its exception alone: a rail without a voltages node stops the load here.
        MORAVEL_DEVICE_DATA::find_node(grade, voltages_path, MORAVEL_DEVICE_DATA::FIND_THROW);
        std::vector<const FIELD_VALUE*> voltages_list;
        get_device_data_values(grade, voltages_path, voltages_list, nullptr);
        for (const FIELD_VALUE* voltage : voltages_list)
            ZAN_ASSERT(voltage != nullptr);

        // The presence of this node makes the rail continuous; its value is not read.
        if (MORAVEL_DEVICE_DATA::find_node(grade, {kz_rails::s_rails, rail, kz_rails::s_continuous_voltage_default},
                                           MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING) != nullptr)
        {
            // A continuous rail lists the two ends of its range, in either order: 940 and 850 are
            // stored as 850 to 940.
            ZAN_ASSERT(voltages_list.size() == 2);
            const int first = voltages_list[0]->get_value_int();
            const int second = voltages_list[1]->get_value_int();
            continuous[rail_name] =
                std::make_tuple(std::min(first, second), std::max(first, second), external_rail_name);
        }
        else
        {
            // The voltage text is taken as written in the device data and later compared with
            // std::to_string of the millivolts, so it has to be a plain number such as "900".
            for (const FIELD_VALUE* voltage : voltages_list)
                discrete[std::make_pair(voltage->value_to_string(), rail_name)] = external_rail_name;
        }
    }

    // A part without fixed-voltage rails stays unmarked and is read again on
    // the next request, with the same result.
    if (!continuous.empty())
        m_continuous_rail_mapping[part_key] = std::move(continuous);
    // Stored last because the check at the top looks at this map; once the part appears here, its
    // continuous ranges are already in place.
    if (!discrete.empty())
        m_discrete_rail_mapping[part_key] = std::move(discrete);
}

// Joins the four selections that tell parts apart for the rail maps, so changing one of them leads
// to another entry. Loader and lookup both use this key and must agree on it.
std::string PE_MANAGER_KZ::get_part_key()
{
    return get_main_field_string("temp_grade") + "_" + get_main_field_string("package") + "_" +
           get_main_field_string("xcvr_grade") + "_" + get_main_field_string("device");
}

// Needs a main configuration to exist. That is why the current calculation puts off loading the
// rail maps until it meets the first powered supply.
std::string PE_MANAGER_KZ::get_main_field_string(const std::string& field_name)
{
    return get_main_field_text(*get_main_configuration(), field_name);
}

double PE_MANAGER_KZ::get_calculated_leakage_power()
{
    return kept_leakage_power([this] {
        const RAIL_MAP no_overrides(s_rail_map_room);
        return get_leakage_power_filtered(no_overrides);
    });
}

// Adds the power of the leakage elements and then takes off the statistical savings of the
// top-level one. With elements summing to 5.0 W and savings of 0.4 W the result is 4.6 W.
double PE_MANAGER_KZ::get_leakage_power_filtered(const RAIL_MAP& rail_map)
{
    double leakage = 0.0;
    // Each element once: the group's instance count is not applied. A type
    // with something kept of its elements has no leakage element.
    kz_order::for_each_type_in_order(
        m_power_elements, [&](const std::string& config_type, const PE_GROUPS_BY_ID& groups_by_id) {
            if (m_kept_dynamic_powers.count(config_type) != 0 || m_kept_rail_currents.count(config_type) != 0)
                return;
            kz_order::for_each_group_of_type_in_order(groups_by_id, [&](const PE_GROUP& group) {
                ZAN_ASSERT(group.pe != nullptr);
                if (group.pe->get_power_category() == PE_POWER_CATEGORY_LEAKAGE)
                    leakage += group.pe->calculate_total_power(rail_map);
            });
        });
    if (m_top_level_leakage_pe != nullptr)
    {
        // The savings calculation belongs to PE_KZ_LEAKAGE, so a top-level element of an unrelated
        // class fails instead of going without the deduction.
        const auto* top_level = dynamic_cast<const PE_KZ_LEAKAGE*>(m_top_level_leakage_pe);
        ZAN_ASSERT(top_level != nullptr);
        leakage -= top_level->calculate_statistical_max_of_sum_savings();
    }
    return leakage;
}

// Counts the instances of the given element types outside one configuration type. During a leakage
// build the answers are remembered per configuration type and filter; outside it each call counts
// afresh, as the elements may have changed.
int PE_MANAGER_KZ::get_pe_count_excluding_config_type(const std::string& config_type,
                                                      const PE_TYPE_FILTER& pe_type_filter)
{
    LEAKAGE_BUILD_CACHE& cache = m_leakage_build_cache;
    // Copying the filter into an ordered set lets two filters with the same types share one entry,
    // whatever order they list them in.
    const auto key =
        std::make_pair(config_type, std::set<UTN_MICRO_TNODES_ENUM>(pe_type_filter.begin(), pe_type_filter.end()));
    if (cache.active)
    {
        const auto cached = cache.pe_counts.find(key);
        if (cached != cache.pe_counts.end())
            return cached->second;
    }
    unsigned count = 0;
    // For the leakage tree's own type a single walk tallies instances per element type, and each
    // filter then just adds its entries. With 40 instances of type 3990 and 6 of type 5998, a
    // filter of both gives 46. Elements added to other configuration types after the walk are not
    // seen by this tally.
    if (cache.active && config_type == get_thermal_calculations_config_type())
    {
        // The tree's own elements are left out: they may be read once for
        // every count of the build.
        if (!cache.has_instances_by_type)
        {
            for (const auto& [type_name, groups_by_id] : m_power_elements)
            {
                if (type_name == config_type)
                    continue;
                for (const auto& id_groups : groups_by_id)
                {
                    for (const PE_GROUP& group : id_groups.second)
                    {
                        ZAN_ASSERT(group.pe != nullptr);
                        cache.instances_by_type[group.pe->get_type()] += group.instances;
                    }
                }
            }
            // A separate flag, because a design without other elements leaves the tally empty and
            // would otherwise be walked again for each count.
            cache.has_instances_by_type = true;
        }
        for (const UTN_MICRO_TNODES_ENUM type : pe_type_filter)
        {
            // A type missing from the tally has no instances and adds nothing.
            const auto instances = cache.instances_by_type.find(type);
            if (instances != cache.instances_by_type.end())
                count += instances->second;
        }
    }
    else
    {
        for (const auto& type : m_power_elements)
        {
            if (type.first != config_type)
                count += get_pe_count(type.first, pe_type_filter);
        }
    }
    if (cache.active)
        cache.pe_counts[key] = static_cast<int>(count);
    return static_cast<int>(count);
}

// Outside a leakage build the inherited count is used. During one, the pin requests of the design
// are collected once and then added for each supply asked about, which saves walking the design
// per supply.
void PE_MANAGER_KZ::count_pins_per_voltage(PINS_PER_VOLTAGE& pins, const std::string& supply_name)
{
    LEAKAGE_BUILD_CACHE& cache = m_leakage_build_cache;
    if (!cache.active)
    {
        PE_MANAGER_JX::count_pins_per_voltage(pins, supply_name);
        return;
    }
    if (!cache.has_pin_requests)
    {
        collect_pin_requests(cache.pin_requests);
        cache.has_pin_requests = true;
    }
    add_pin_requests(pins, cache.pin_requests, supply_name);
}

// Returns the bank voltages that the pin allocation gives for one rail and voltage, remembering
// them during a leakage build. The messages of the allocation are dropped here, so callers learn
// nothing of them.
PE_MANAGER_KZ::BANK_SUPPLY_VOLTAGES PE_MANAGER_KZ::get_allocated_bank_voltages(const std::string& rail, int voltage_mv)
{
    LEAKAGE_BUILD_CACHE& cache = m_leakage_build_cache;
    const auto key = std::make_pair(rail, voltage_mv);
    if (cache.active)
    {
        const auto cached = cache.bank_voltages.find(key);
        if (cached != cache.bank_voltages.end())
            return cached->second;
    }
    BANK_SUPPLY_VOLTAGES bank_voltages;
    std::vector<std::string> messages;
    allocate_pins_to_banks(bank_voltages, messages, rail, voltage_mv);
    if (cache.active)
        cache.bank_voltages[key] = bank_voltages;
    return bank_voltages;
}

// True when the rail is one of the listed HPS rails, in any letter case, and the named main field
// exists with the value 0. "VCCL_HPS" gives true for 0 and false for 1; a missing field or another
// rail such as "vccl" gives false.
bool PE_MANAGER_KZ::hps_rail_shares_vccl(const std::string& rail_name,
                                         const std::string& field_name,
                                         const ZAN_CONFIGURATION* configuration)
{
    static const std::unordered_set<std::string> s_hps_rails = {"vccl_hps", "vccplldig_hps", "vccplldig1_hps",
                                                                "vccplldig2_hps"};
    const ZAN_CONFIGURATION* config = configuration;
    ZAN_ASSERT(config);
    if (s_hps_rails.count(HELPERS::to_lower(rail_name)) == 0)
        return false;
    const FIELD_TYPE_ID field(s_main_category, field_name);
    return config->field_exists(field) && config->get_field_value(field)->get_value_int() == 0;
}

// Turns an element count into the number of leakage nodes of the requested type: a source count
// chosen by element type, times the slope, plus the offset, rounded by round_pdl_leakage_count.
// Returns 0 when the setting turns pattern-dependent leakage off.
int PE_MANAGER_KZ::get_pdl_leakage_count(int pdl_node_type, const PDL_PE_COUNT& count)
{
    LEAKAGE_BUILD_CACHE& cache = m_leakage_build_cache;
    bool disabled = false;
    // The cached setting has three states: negative for not read yet, 0 for enabled and 1 for
    // disabled. This way the settings are read once per build.
    if (cache.active && cache.pdl_leakage_disabled >= 0)
    {
        disabled = cache.pdl_leakage_disabled == 1;
    }
    else
    {
        disabled = INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_disable_pdl_leakage);
        if (cache.active)
            cache.pdl_leakage_disabled = disabled ? 1 : 0;
    }
    if (disabled)
        return 0;

    // Wide arithmetic: a large count times its factor must not overflow.
    int64_t source = 0;
    switch (count.pe_type)
    {
    case kz_rails::s_lab_register_type:
        source = int64_t{count.utilization_factor} * count.instances;
        break;
    case kz_rails::s_lab_alm_type:
        // ALMs count twice per unit of utilization. With a factor of 20 and 1000 instances the
        // source is 40000, against 20000 for registers, and node 8676 with slope 0.2006 then gives
        // 8024 before rounding.
        source = int64_t{count.utilization_factor} * count.instances * 2;
        break;
    case kz_rails::s_mlab_block_type:
    case kz_rails::s_ram_block_type:
        // Memory blocks count per instance; the utilization factor is not applied to them.
        source = count.instances;
        break;
    default:
        throw ZAN_EXCEPTION(kz_rails::s_unknown_pdl_type, __FILE__, __LINE__);
    }
    // at() finds a row for each type the switch let through. A node type without a slope is
    // refused with the same message as an unknown element type.
    const auto& slopes = PDL_LEAKAGE_MULTIPLIERS.at(count.pe_type);
    const auto slope = slopes.find(pdl_node_type);
    if (slope == slopes.end())
        throw ZAN_EXCEPTION(kz_rails::s_unknown_pdl_type, __FILE__, __LINE__);
    return round_pdl_leakage_count(source, slope->second, PDL_LEAKAGE_OFFSETS.at(count.pe_type).at(pdl_node_type));
}
