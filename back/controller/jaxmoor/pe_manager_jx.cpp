#include "jaxmoor/pe_manager_jx.h"

#include "jaxmoor/zano_functions_jx.h"

#include "field_value.h"
#include "helpers.h"
#include "ini_settings.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "power_dag_cache.h"

#include "pwx_pe_jx/pe_jx_clock.h"
#include "pwx_pe_jx/pe_jx_dsp.h"
#include "pwx_pe_jx/pe_jx_hps.h"
#include "pwx_pe_jx/pe_jx_hssi.h"
#include "pwx_pe_jx/pe_jx_io.h"
#include "pwx_pe_jx/pe_jx_io_buffer.h"
#include "pwx_pe_jx/pe_jx_lab.h"
#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_jx/pe_jx_mlab.h"
#include "pwx_pe_jx/pe_jx_ram.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <unordered_set>

namespace
{
const std::string s_not_supported = "This function call is not supported for this family.";
const std::string s_vid_not_supported = "VID_CALC not supported for current family\n";
const std::string s_core_rail = "vccl";
// The bank supply whose pins the global pin check allocates.
const std::string s_io_supply = "vccn";

// Engine element types of the logic, memory and I/O elements.
constexpr UTN_MICRO_TNODES_ENUM s_lab_register_type = 3990; // "lab_register"
constexpr UTN_MICRO_TNODES_ENUM s_lab_alm_type = 3991;      // "lab_alm"
constexpr UTN_MICRO_TNODES_ENUM s_mlab_type = 3992;         // "mlab"
constexpr UTN_MICRO_TNODES_ENUM s_dsp_type = 4086;          // "dsp"
constexpr UTN_MICRO_TNODES_ENUM s_ram_type = 4744;          // "ram"
// "io_buffer_in", "io_buffer_out", "io_buffer_bidir".
const PE_TYPE_FILTER s_io_buffer_types = {5849, 5850, 5851};

// High-speed logic tiles: the usage choice, the imported counts, and how
// many elements of each type fill a tile, per configuration type.
const FIELD_TYPE_ID s_field_high_speed_tile_usage("logic_category", "high_speed_tile_usage");
const FIELD_TYPE_ID s_field_imported_lab_hs_tiles("logic_category", "imported_lab_hs_tiles");
const FIELD_TYPE_ID s_field_imported_mlab_hs_tiles("logic_category", "imported_mlab_hs_tiles");
// The fraction of logic tiles at high speed; negative when the tile counts
// were imported. Single precision, as the choices were always stored.
const std::unordered_map<std::string, float> s_high_speed_tile_usages = {
    {"typical", 0.0f},          {"typical_after_import", 0.0f},
    {"high_performance", 0.1f}, {"high_performance_after_import", 0.1f},
    {"atypical", 0.25f},        {"atypical_after_import", 0.25f},
    {"imported", -1.0f},
};
const std::string s_logic_config_type = "logic_row_configuration";
const std::string s_ram_config_type = "ram_row_configuration";
const PE_MANAGER_JX::TILE_CAPACITIES s_logic_tile_capacities = {{s_lab_alm_type, 10}, {s_lab_register_type, 40}};
const PE_MANAGER_JX::TILE_CAPACITIES s_mlab_tile_capacities = {{s_mlab_type, 1}};
// Combinational logic elements in one logic tile.
constexpr double s_le_comb_per_tile = 20.0;
// Device-data tags read only here.
const std::string s_tag_le_comb = "LE_COMB";
const std::string s_tag_pins = "PINS";
const std::string s_tag_io_bank_name = "IO_BANK_NAME";
// The bank type whose pins general-purpose I/O may use.
const std::string s_io_bank_type = "IO";

// Pattern-dependent leakage.
constexpr int s_logic_pdl_utilization_factor = 3;
const std::string s_utilization_factor = "utilization_factor";
const std::string s_unknown_pdl_type = "Unknow PE type for pattern-dependent leakage";
// The characters that may follow a specified net in a block-side net that
// it feeds.
const std::string s_suffix_starts = "_0123456789lr";
// The longest suffix (in characters, underscores included) of such a net.
const std::string::size_type s_max_suffix_length = 4;

std::string without_underscores(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    return text;
}

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether text continues prefix with a character of the suffix set (the
// prefix itself is not compared).
bool continues_with_suffix_start(const std::string& text, const std::string& prefix)
{
    return text.size() > prefix.size() && s_suffix_starts.find(text[prefix.size()]) != std::string::npos;
}

// The values of the children of a node (its own value when it has none), as
// texts in device-data order.
std::vector<std::string> child_value_texts(const MORAVEL_DEVICE_DATA_NODE* node, const std::string& tag)
{
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(node, {tag}, values, nullptr);
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const FIELD_VALUE* value : values)
        texts.push_back(value->value_to_string());
    return texts;
}

// A branch path of one level whose value is the text of a field.
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> field_branch(const std::string& level, const FIELD_TYPE_ID& field)
{
    auto branch = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    branch->add_section_by_field(level, field);
    return branch;
}

// The unsigned 32-bit number at the start of text (leading blanks skipped,
// conversion stops at the first non-digit); no number or a number too large
// fails with the conversion's own texts.
unsigned leading_unsigned(const std::string& text)
{
    unsigned long value = 0;
    try
    {
        value = std::stoul(text);
    }
    catch (const std::invalid_argument&)
    {
        throw ZAN_EXCEPTION("invalid stoul argument", __FILE__, __LINE__);
    }
    catch (const std::out_of_range&)
    {
        throw ZAN_EXCEPTION("stoul argument out of range", __FILE__, __LINE__);
    }
    // A minus sign wraps to a huge value, which lands here as well.
    if (value > std::numeric_limits<uint32_t>::max())
        throw ZAN_EXCEPTION("stoul argument out of range", __FILE__, __LINE__);
    return static_cast<unsigned>(value);
}

// The block-side net of a destination below its DEST_UIDS node.
const FIELD_VALUE* block_side_net(const MORAVEL_DEVICE_DATA_NODE* dest_uids, const std::string& destination)
{
    return MORAVEL_DEVICE_DATA::get_value(dest_uids, {destination, MORAVEL_DEVICE_DATA::s_tag_pkg_net},
                                          MORAVEL_DEVICE_DATA::FIND_THROW);
}
} // namespace

// The element factory, the leakage and bandgap elements and the thermal
// inputs of the top-level leakage element.
namespace
{
namespace jx_elements
{
typedef std::function<std::unique_ptr<PE>(int, UTN_MICRO_TNODES_ENUM, const UTN_DAG_NODE*, PE*)> MAKER;

template <typename ELEMENT>
MAKER maker()
{
    return [](int instance, UTN_MICRO_TNODES_ENUM type, const UTN_DAG_NODE* root, PE* parent) {
        return std::make_unique<ELEMENT>(instance, type, root, parent);
    };
}

// One row of the factory: the first node types it takes (a range), the
// second node types it needs (none: any), the class and its categories (an
// invalid detailed category leaves the class's own).
struct FACTORY_ROW
{
    UTN_MICRO_TNODES_ENUM first;
    UTN_MICRO_TNODES_ENUM last;
    std::vector<UTN_MICRO_TNODES_ENUM> second_types;
    bool uses_buffer_model;
    MAKER make;
    PE_POWER_CATEGORY_ENUM power_category;
    PE_DETAILED_POWER_CATEGORY_ENUM detailed_category;

    bool matches(UTN_MICRO_TNODES_ENUM type, UTN_MICRO_TNODES_ENUM second) const
    {
        return type >= first && type <= last &&
               (second_types.empty() ||
                std::find(second_types.begin(), second_types.end(), second) != second_types.end());
    }
};

const std::string s_io_buffer_model = "io_buffer_model";

// Earlier rows win: the I/O buffer sub-types come before the other I/O
// elements.
const FACTORY_ROW s_factory[] = {
    {185,
     185,
     {5849, 5850, 5851},
     true,
     [](int instance, UTN_MICRO_TNODES_ENUM type, const UTN_DAG_NODE* root, PE* parent) -> std::unique_ptr<PE> {
         return std::make_unique<PE_JX_IO_BUFFER>(instance, type, root, parent, true);
     },
     PE_POWER_CATEGORY_IO,
     PE_DETAILED_POWER_CATEGORY_IO_BUFFER},
    {185, 185, {}, false, maker<PE_JX_IO>(), PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO},
    {3905, 3905, {}, false, maker<PE_JX_HSSI>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_INVALID},
    {3982, 3982, {}, false, maker<PE_JX_HSSI>(), PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_INVALID},
    {3992, 3992, {}, false, maker<PE_JX_MLAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_INVALID},
    {4000, 4000, {}, false, maker<PE_JX_LAB>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_INVALID},
    {4086, 4086, {}, false, maker<PE_JX_DSP>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP},
    {4744, 4744, {}, false, maker<PE_JX_RAM>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_RAM},
    {5261, 5282, {}, false, maker<PE_JX_CLOCK>(), PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_CLOCK},
    {5808, 5808, {}, false, maker<PE_JX_HPS>(), PE_POWER_CATEGORY_PROCESSOR, PE_DETAILED_POWER_CATEGORY_HPS},
};

const UTN_MICRO_TNODES_ENUM s_pll_type = 4023;
const UTN_MICRO_TNODES_ENUM s_bandgap_child_type = 5933;
const UTN_MICRO_TNODES_ENUM s_binning_plan_new = 8778;
const UTN_MICRO_TNODES_ENUM s_binning_plan_legacy = 8779;
const std::string s_bandgap_child_name = "xbandgap_top";
const std::string s_attribute_base_device = "base_device";
const std::string s_pll_config_type = "pll_row_configuration";
const std::string s_bandgap_rail = "vcceht";

// Main-configuration fields read for the thermal inputs and the binning.
const std::string s_main = "main";
const FIELD_TYPE_ID s_field_power_char(s_main, "power_char");
const FIELD_TYPE_ID s_field_board_temperature(s_main, "board_temperature");
const FIELD_TYPE_ID s_field_cooling_solution(s_main, "cooling_solution");
const FIELD_TYPE_ID s_field_board_model(s_main, "board_model");
const FIELD_TYPE_ID s_field_theta_ja(s_main, "theta_ja");
const FIELD_TYPE_ID s_field_theta_jb(s_main, "theta_jb");
const FIELD_TYPE_ID s_field_vid_supported(s_main, "vid_supported");
const FIELD_TYPE_ID s_field_vid_setting(s_main, "vid_setting");
const std::string s_yes = "YES";
const std::string s_custom = "CUSTOM";
const std::string s_none = "NONE";
const std::string s_na = "NA";
const std::string s_vid_on = "on";

// Device-data levels of the thermal model and of the binning.
const std::string s_tag_power_model = "POWER_MODEL";
const std::string s_tag_max_junction_temp = "MAX_JUNCTION_TEMP";
const std::string s_tag_mktg_speed_grade = "MKTG_SPEED_GRADE";
const std::string s_tag_thermal_model = "THERMAL_MODEL";
const std::string s_tag_thermal_data = "THERMAL_DATA";
const std::string s_tag_jc_thermal_resistance = "JC_THERMAL_RESISTANCE";
const std::string s_tag_thermal_resistance_types = "THERMAL_RESISTANCE_TYPES";
const std::string s_tag_theta_cs = "THETA_CS";
const std::string s_tag_theta_sa = "THETA_SA";
const std::string s_tag_use_theta_jb = "USE_THETA_JB";
const std::string s_tag_board_thermal_types = "BOARD_THERMAL_TYPES";
const std::string s_tag_theta_jb = "THETA_JB";

// The step below the maximum junction temperature at which the thermal
// limit compares the total power, a single-precision 0.01 as the engine
// takes it.
const double s_limit_step = static_cast<double>(0.01F);

// The value at the end of the path below the start; a missing level fails.
const FIELD_VALUE& device_value(std::vector<std::string> path, std::initializer_list<std::string> more)
{
    path.insert(path.end(), more);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    return *MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
}

// A thermal resistance of the device data: its text read as a number (0
// when it does not start with one).
double resistance(const std::vector<std::string>& path, std::initializer_list<std::string> more)
{
    return std::atof(device_value(path, more).value_to_string().c_str());
}
} // namespace jx_elements
} // namespace

PE_MANAGER_JX::PE_MANAGER_JX(ZAN_FAMILY family)
    : PE_MANAGER_PE(family),
      m_input_temperature(0.0),
      m_max_junction_temperature(0.0),
      m_ambient_temperature(0.0),
      m_board_temperature(0.0),
      m_theta_jc(0.0),
      m_theta_cs(0.0),
      m_theta_sa(0.0),
      m_theta_jb(0.0),
      m_use_theta_jb(false),
      m_auto_compute_tj(false),
      m_top_level_leakage_pe(nullptr),
      m_total_power_at_max_tj(0.0),
      m_leakage_power_at_max_tj(0.0),
      m_thermal_limit_exceeded(false),
      m_thermal_limit_theta(0.0),
      m_max_ambient_temperature(0.0),
      m_next_instance_number(0)
{
}

PE_MANAGER_JX::~PE_MANAGER_JX() = default;

void PE_MANAGER_JX::update_device_data()
{
    const std::string part_key = get_part_key();
    if (m_pkg_nets_cache.count(part_key) != 0)
        return;
    // The part's entry is made with its first net, so a part without nets
    // (or whose lookup fails) is looked up again at the next update.
    const MORAVEL_DEVICE_DATA_NODE* pkg_nets = find_pkg_nets_node();
    for (const std::string& pkg_net : child_value_texts(pkg_nets, MORAVEL_DEVICE_DATA::s_tag_pkg_nets))
    {
        const std::string name = HELPERS::to_lower(pkg_net);
        PKG_NET_DESTINATIONS destinations;
        get_pkg_net_destinations(destinations, name);
        m_pkg_nets_cache[part_key][name] = std::move(destinations);
    }
}

void PE_MANAGER_JX::calculate_per_rail_currents()
{
}

void PE_MANAGER_JX::reset_top_level_leakage_pe()
{
    m_top_level_leakage_pe = nullptr;
}

void PE_MANAGER_JX::dump(std::ostream&)
{
}

double PE_MANAGER_JX::get_junction_temperature()
{
    if (junction_temperature_is_given())
        return m_max_junction_temperature;
    return m_top_level_leakage_pe == nullptr ? 0.0 : m_top_level_leakage_pe->get_junction_temperature();
}

double PE_MANAGER_JX::get_calculated_leakage_power()
{
    if (junction_temperature_is_given())
        return m_leakage_power_at_max_tj;
    return m_top_level_leakage_pe == nullptr ? 0.0 : m_top_level_leakage_pe->get_total_leakage_power();
}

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
    BANK_SUPPLY_VOLTAGES bank_voltages;
    allocate_pins_to_banks(bank_voltages, messages, s_io_supply, 0);
    return messages.empty();
}

bool PE_MANAGER_JX::junction_temperature_is_given()
{
    return m_auto_compute_tj && m_top_level_leakage_pe != nullptr &&
           m_top_level_leakage_pe->is_junction_temperature_limited();
}

bool PE_MANAGER_JX::thermal_solution_is_stable()
{
    if (!m_auto_compute_tj || m_top_level_leakage_pe == nullptr)
        return true;
    return m_top_level_leakage_pe->is_thermal_solution_stable();
}

void PE_MANAGER_JX::get_rail_currents(const CONFIG_TYPE_SET& config_types,
                                      const std::string& rail_name,
                                      int voltage_mv,
                                      double* leakage_current,
                                      double* standby_current,
                                      double* dynamic_current,
                                      double* total_current)
{
    set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
    if (voltage_mv < 1)
        return;

    const double volts = voltage_mv / 1000.0;
    const std::string core_rail = get_core_rail_name();
    // The package-net maps of the rail, read once per call when the first
    // group is reached, so a design without elements reads no device data.
    bool maps_built = false;
    PKG_NET_DESTINATIONS destinations;
    PKG_NET_BLOCK_NETS block_nets;
    const std::vector<std::string> rail_only = {rail_name};
    for (const auto& [config_type, id_groups] : m_power_elements)
    {
        if (!config_types.empty() && config_types.count(config_type) == 0)
            continue;
        for (const auto& id_group : id_groups)
        {
            for (const PE_GROUP& group : id_group.second)
            {
                if (!maps_built)
                {
                    get_pkg_net_destinations(destinations, rail_name);
                    get_pkg_nets_device_node(block_nets, rail_name);
                    maps_built = true;
                }
                ZAN_ASSERT(group.pe != nullptr);
                const PE& element = *group.pe;
                const double instances = static_cast<double>(static_cast<unsigned>(group.instances));

                // The nets the element draws on: those that feed it as a
                // destination of the rail and the rail itself; none when the
                // rail reaches it under another block-side net; else the rail.
                std::vector<std::string> nets;
                const auto fed = destinations.find(element.get_name());
                if (fed != destinations.end())
                {
                    nets = fed->second;
                    if (std::find(nets.begin(), nets.end(), rail_name) == nets.end())
                        nets.push_back(rail_name);
                }
                else if (block_nets.count(element.get_name()) == 0)
                {
                    nets = rail_only;
                }

                for (const std::string& net : nets)
                {
                    const UTN_MICRO_TNODES_ENUM supply = PE_BASE::utn_get_micro_tnode_enum_from_string(net);
                    const auto voltage = element.get_power_supplies().find(supply);
                    if (voltage == element.get_power_supplies().end() || voltage->second != voltage_mv)
                        continue;
                    const double static_current = element.get_static_power(supply, true) / volts * instances;
                    if (element.get_power_category() == PE_POWER_CATEGORY_LEAKAGE)
                        *leakage_current += static_current;
                    else
                        *standby_current += static_current;
                    *total_current += static_current;
                    for (const UTN_MICRO_TNODES_ENUM port : element.get_bcm_port_names())
                    {
                        const double current = element.get_dynamic_power(supply, port, true) / volts * instances;
                        *dynamic_current += current;
                        *total_current += current;
                    }
                    if (net == core_rail)
                    {
                        const double current = element.get_routing_power(true) / volts * instances;
                        *dynamic_current += current;
                        *total_current += current;
                    }
                }
            }
        }
    }
}

void PE_MANAGER_JX::get_per_rail_currents_after_vid(const CONFIG_TYPE_SET&,
                                                    const std::string&,
                                                    int,
                                                    double*,
                                                    double*,
                                                    double*,
                                                    double*)
{
    throw ZAN_EXCEPTION(s_not_supported, __FILE__, __LINE__);
}

void PE_MANAGER_JX::get_per_rail_currents(const CONFIG_TYPE_SET&,
                                          const std::string&,
                                          int,
                                          double*,
                                          double*,
                                          double*,
                                          double*)
{
    throw ZAN_EXCEPTION(s_not_supported, __FILE__, __LINE__);
}

double PE_MANAGER_JX::get_max_ambient_temperature()
{
    return m_max_ambient_temperature;
}

bool PE_MANAGER_JX::thermal_limit_exceeded()
{
    return m_thermal_limit_exceeded;
}

double PE_MANAGER_JX::get_thermal_limit_theta()
{
    return m_thermal_limit_theta;
}

double PE_MANAGER_JX::get_vid_power_savings()
{
    return m_top_level_leakage_pe == nullptr ? 0.0 : m_top_level_leakage_pe->get_vid_power_savings();
}

const std::map<std::string, std::vector<std::string>> PE_MANAGER_JX::s_unsupported_import_blocks = {
    {"RAM", {"M10K block"}},
    {"DSP", {"DSP block"}}};

void PE_MANAGER_JX::prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE& warnings)
{
    ZANO_IMPORT_FUNCTIONS_JX::report_unsupported_import_blocks(&data, s_unsupported_import_blocks, warnings);
    // The import rules read these caches while the rows are imported, so
    // they are rebuilt from every file, whatever was reported.
    ZANO_IMPORT_FUNCTIONS_JX::build_import_caches(&data);
    ZANO_IMPORT_FUNCTIONS_JX::prepare_clock_walks(data);
}

void PE_MANAGER_JX::get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names)
{
    BANK_SUPPLY_VOLTAGES bank_voltages;
    bool two_bandgaps = false;
    bool banks_powered = false;
    // What the treatment worked out is kept, also when it fails part way.
    const auto keep = [&]() {
        for (const auto& bank : bank_voltages)
            for (const auto& supply : bank.second)
                dies[bank.first][supply.first] = supply.second;
    };
    try
    {
        apply_unused_hssi_bank_treatment(bank_voltages, names, two_bandgaps, banks_powered);
    }
    catch (...)
    {
        keep();
        throw;
    }
    keep();
}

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
    ZAN_ASSERT(!(banks_span_both_sides && has_fpll_only_banks));
}

unsigned PE_MANAGER_JX::get_high_speed_tile_usage(const ZAN_CONFIGURATION& configuration)
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    if (settings.has_setting(INI_SETTINGS::s_ppt_high_speed_lab_tiles))
        return leading_unsigned(settings.get_setting(INI_SETTINGS::s_ppt_high_speed_lab_tiles));

    const std::string usage_text = configuration.get_field_value(s_field_high_speed_tile_usage)->value_to_string();
    const auto usage_iter = s_high_speed_tile_usages.find(usage_text);
    const auto usage_end = s_high_speed_tile_usages.end();
    ZAN_ASSERT(usage_iter != usage_end);
    const float usage = usage_iter->second;
    if (usage < 0.0f)
    {
        const int hs_tiles = configuration.get_field_value(s_field_imported_lab_hs_tiles)->get_value_int();
        ZAN_ASSERT(hs_tiles >= 0);
        const int mlab_hs_tiles = configuration.get_field_value(s_field_imported_mlab_hs_tiles)->get_value_int();
        if (mlab_hs_tiles < 0)
            return static_cast<unsigned>(hs_tiles);
        return static_cast<unsigned>(hs_tiles) + static_cast<unsigned>(mlab_hs_tiles);
    }
    ZAN_ASSERT(usage <= 1.0f);
    return get_high_speed_tile_count(usage, s_logic_config_type, s_logic_tile_capacities) +
           get_high_speed_tile_count(usage, s_ram_config_type, s_mlab_tile_capacities);
}

void PE_MANAGER_JX::get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                                     std::vector<std::string>& names,
                                                     GLOBAL_HEAT_SOURCE_SET&)
{
    names.clear();
}

void PE_MANAGER_JX::export_power_summary(int, std::ostream&)
{
    // The Jaxmoor manager has no power summary: nothing is written.
}

double PE_MANAGER_JX::get_leakage_power_filtered(const RAIL_MAP&)
{
    throw ZAN_EXCEPTION(s_not_supported, __FILE__, __LINE__);
}

double PE_MANAGER_JX::get_total_power_at_junction_temperature()
{
    return m_total_power_at_max_tj;
}

std::string PE_MANAGER_JX::get_core_rail_name()
{
    return s_core_rail;
}

double PE_MANAGER_JX::get_total_dynamic_power()
{
    const RAIL_MAP rail_map(s_rail_map_room);
    return get_dynamic_power_filtered(rail_map);
}

double PE_MANAGER_JX::get_dynamic_power_filtered(const RAIL_MAP& rail_map)
{
    // The main configuration holds the leakage tree, whatever the filter.
    double power = 0.0;
    for (const auto& [config_type, id_groups] : m_power_elements)
    {
        if (config_type == s_thermal_calculations_config_type)
            continue;
        for (const auto& id_group : id_groups)
            power += settled_config_power(config_type, id_group.first, rail_map);
    }
    return power;
}

std::string PE_MANAGER_JX::get_part_key()
{
    return get_main_field_package() + "_" + get_main_field_xcvr_grade() + "_" + get_main_field_device() + "_" +
           get_main_field_family();
}

void PE_MANAGER_JX::setup_vid_rails()
{
    throw ZAN_EXCEPTION(s_vid_not_supported, __FILE__, __LINE__);
}

void PE_MANAGER_JX::setup_vid_calculator()
{
    throw ZAN_EXCEPTION(s_vid_not_supported, __FILE__, __LINE__);
}

std::unique_ptr<PE> PE_MANAGER_JX::create_top_level_pe(const PE_TYPE_ID& pe_type_id,
                                                       UTN_MICRO_TNODES_ENUM type,
                                                       PE* parent)
{
    const int instance = static_cast<int>(next_instance_number());
    const UTN_MICRO_TNODES_ENUM top_level_type = pe_type_id.top_level_type;
    const std::string family = get_debug_family_name();
    // Fetched for every node type, also one that is refused below.
    const UTN_DAG_NODE* root = get_power_dag(utn_get_debug_string(top_level_type), family.c_str());

    const auto* row = std::find_if(
        std::begin(jx_elements::s_factory), std::end(jx_elements::s_factory),
        [&](const jx_elements::FACTORY_ROW& candidate) { return candidate.matches(top_level_type, type); });
    if (row == std::end(jx_elements::s_factory))
        throw ZAN_EXCEPTION("Unhandled top-level PE type!", __FILE__, __LINE__);
    if (row->uses_buffer_model)
        root = get_power_dag(jx_elements::s_io_buffer_model.c_str(), family.c_str());

    std::unique_ptr<PE> element;
    try
    {
        element = row->make(instance, top_level_type, root, parent);
    }
    catch (const std::bad_alloc&)
    {
        throw ZAN_EXCEPTION("Out of memory", __FILE__, __LINE__);
    }
    element->set_power_category(row->power_category);
    if (row->detailed_category != PE_DETAILED_POWER_CATEGORY_INVALID)
        element->set_detailed_power_category(row->detailed_category);
    return element;
}

void PE_MANAGER_JX::configure_new_pe(PE&, ZAN_CONFIGURATION&)
{
}

bool PE_MANAGER_JX::is_top_level_leakage_pe(const PE& element)
{
    // The node-type table is fixed, so the name converts to the same value
    // on every call; the power visitors ask once per element.
    static const UTN_MICRO_TNODES_ENUM s_top_level_type =
        PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type);
    return element.get_type() == s_top_level_type;
}

double PE_MANAGER_JX::get_leakage_power_at_junction_temperature()
{
    return m_leakage_power_at_max_tj;
}

unsigned PE_MANAGER_JX::next_instance_number()
{
    return m_next_instance_number++;
}

void PE_MANAGER_JX::set_top_level_leakage_pe(PE_JX_LEAKAGE* element)
{
    ZAN_ASSERT(m_top_level_leakage_pe == nullptr);
    m_top_level_leakage_pe = element;
}

// Device-data paths of the selected part.

void PE_MANAGER_JX::append_device_path_to_family(std::vector<std::string>& path)
{
    static const auto s_branch = [] {
        auto branch = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
        branch->add_section_by_value(MORAVEL_DEVICE_DATA::s_tag_root, MORAVEL_DEVICE_DATA::s_tag_zan_data);
        branch->add_section_by_field(MORAVEL_DEVICE_DATA::s_tag_families, s_field_family);
        branch->add_section_by_field(MORAVEL_DEVICE_DATA::s_tag_devices, s_field_device);
        return branch;
    }();
    s_branch->get_path(*get_main_configuration(), path);
}

void PE_MANAGER_JX::append_device_path_to_device(std::vector<std::string>& path)
{
    static const auto s_branch = field_branch(MORAVEL_DEVICE_DATA::s_tag_xcvr_grades, s_field_xcvr_grade);
    append_device_path_to_family(path);
    s_branch->get_path(*get_main_configuration(), path);
}

void PE_MANAGER_JX::append_device_path_to_package(std::vector<std::string>& path)
{
    static const auto s_branch = field_branch(MORAVEL_DEVICE_DATA::s_tag_packages, s_field_package);
    append_device_path_to_device(path);
    s_branch->get_path(*get_main_configuration(), path);
}

void PE_MANAGER_JX::append_device_path_to_temperature_grade(std::string rail_name, std::vector<std::string>& path)
{
    append_device_path_to_package(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_temperature_grades);
    path.push_back(get_main_field_temp_grade());
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_rails);
    path.push_back(HELPERS::to_upper(std::move(rail_name)));
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_voltages);
}

// Package nets, part key and device facts.

const std::string& PE_MANAGER_JX::get_base_device()
{
    std::vector<std::string> path;
    append_device_path_to_family(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_base_device);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    return MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_value_string();
}

const MORAVEL_DEVICE_DATA_NODE* PE_MANAGER_JX::find_pkg_nets_node()
{
    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_pkg_nets);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    return MORAVEL_DEVICE_DATA::find_node(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
}

void PE_MANAGER_JX::get_pkg_nets_device_node(PKG_NET_BLOCK_NETS& block_nets, const std::string& pkg_net_name)
{
    const MORAVEL_DEVICE_DATA_NODE* pkg_nets = find_pkg_nets_node();
    for (const std::string& pkg_net : child_value_texts(pkg_nets, MORAVEL_DEVICE_DATA::s_tag_pkg_nets))
    {
        const std::string name = HELPERS::to_lower(pkg_net);
        if (name != pkg_net_name)
            continue;
        const MORAVEL_DEVICE_DATA_NODE* dest_uids = MORAVEL_DEVICE_DATA::find_node(
            pkg_nets, {name, MORAVEL_DEVICE_DATA::s_tag_dest_uids}, MORAVEL_DEVICE_DATA::FIND_THROW);
        for (const std::string& destination : child_value_texts(dest_uids, MORAVEL_DEVICE_DATA::s_tag_dest_uids))
            block_nets[destination] = block_side_net(dest_uids, destination)->value_to_string();
    }
}

void PE_MANAGER_JX::get_pkg_net_destinations(PKG_NET_DESTINATIONS& destinations, const std::string& specified_net)
{
    const auto part = m_pkg_nets_cache.find(get_part_key());
    if (part != m_pkg_nets_cache.end())
    {
        const auto cached = part->second.find(specified_net);
        if (cached != part->second.end())
        {
            destinations = cached->second;
            return;
        }
    }

    const MORAVEL_DEVICE_DATA_NODE* pkg_nets = find_pkg_nets_node();
    for (const std::string& pkg_net : child_value_texts(pkg_nets, MORAVEL_DEVICE_DATA::s_tag_pkg_nets))
    {
        const std::string name = HELPERS::to_lower(pkg_net);
        const MORAVEL_DEVICE_DATA_NODE* dest_uids = MORAVEL_DEVICE_DATA::find_node(
            pkg_nets, {name, MORAVEL_DEVICE_DATA::s_tag_dest_uids}, MORAVEL_DEVICE_DATA::FIND_THROW);
        for (const std::string& destination : child_value_texts(dest_uids, MORAVEL_DEVICE_DATA::s_tag_dest_uids))
        {
            const std::string block_net = HELPERS::to_lower(block_side_net(dest_uids, destination)->value_to_string());
            if (pkg_net_matches(block_net, specified_net))
                destinations[destination].push_back(name);
        }
    }
}

bool PE_MANAGER_JX::pkg_net_matches(const std::string& pkg_net, const std::string& specified_net)
{
    if (pkg_net == specified_net)
        return true;
    ZAN_ASSERT(pkg_net.substr(0, 3) == "vcc");
    ZAN_ASSERT(specified_net.substr(0, 3) == "vcc");
    if (pkg_net.size() == 3 || specified_net.size() == 3)
        return false;

    const std::string bare_pkg_net = without_underscores(pkg_net);
    const std::string bare_specified_net = without_underscores(specified_net);
    if (bare_pkg_net == bare_specified_net)
        return true;
    if (!starts_with(pkg_net, specified_net) && !starts_with(bare_pkg_net, bare_specified_net))
        return false;

    // The suffix length counts the underscores.
    const std::string::size_type difference = pkg_net.size() > specified_net.size()
                                                  ? pkg_net.size() - specified_net.size()
                                                  : specified_net.size() - pkg_net.size();
    if (difference > s_max_suffix_length)
        return false;
    if (continues_with_suffix_start(pkg_net, specified_net) && !ends_with(pkg_net, "_hps") &&
        !ends_with(pkg_net, "_sdm"))
        return true;
    return continues_with_suffix_start(bare_pkg_net, bare_specified_net);
}

bool PE_MANAGER_JX::ends_with(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

int PE_MANAGER_JX::get_package_hssi_channel_count()
{
    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_package_resource_counts);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_hssi_channel);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const int hssi_channels =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_value_int();
    ZAN_ASSERT(hssi_channels >= 0);
    return hssi_channels;
}

// Pin-to-bank allocation.

void PE_MANAGER_JX::count_pins_per_voltage(PINS_PER_VOLTAGE& pins, const std::string& supply_name)
{
    PIN_REQUESTS_BY_SUPPLY requests;
    collect_pin_requests(requests);
    add_pin_requests(pins, requests, supply_name);
}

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
        pins[bank_name_value->value_to_string()] = bank_pins;
    }
}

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
        highest_voltage = any_voltage ? std::max(highest_voltage, request.first) : request.first;
        any_voltage = true;
    }

    const auto set_net_voltage = [&](const std::string& net, int voltage_mv) {
        for (const std::string& bank : banks_per_net.at(net))
            bank_voltages[bank][supply] = voltage_mv;
    };
    for (const auto& net : banks_per_net)
        set_net_voltage(net.first, highest_voltage);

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

        const int voltage_mv = demand->first;
        const uint64_t requested = demand->second;
        const uint64_t available = supply_net->second;
        set_net_voltage(supply_net->first, voltage_mv);
        voltage_to_num_pins.erase(demand);
        net_pins.erase(supply_net);
        if (available < requested)
            voltage_to_num_pins[voltage_mv] = static_cast<unsigned>(requested - available);
        total_pins_requested -= std::min(available, requested);
        total_pins_available -= available;
    }

    messages.clear();
    if (total_pins_requested == 0)
        return;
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

// High-speed logic tiles.

unsigned PE_MANAGER_JX::get_high_speed_tile_count(double hs_tile_percentage,
                                                  const std::string& config_type,
                                                  const TILE_CAPACITIES& capacities)
{
    ZAN_ASSERT(hs_tile_percentage >= 0.0f);
    double tiles = 0.0;
    for (auto num_pes_per_tile_iter = capacities.begin(); num_pes_per_tile_iter != capacities.end();
         ++num_pes_per_tile_iter)
    {
        const unsigned count = get_pe_count(config_type, {num_pes_per_tile_iter->first});
        ZAN_ASSERT(num_pes_per_tile_iter->second != 0);
        tiles = std::max(tiles, static_cast<double>(count) / num_pes_per_tile_iter->second);
    }
    return static_cast<unsigned>(std::ceil(tiles * hs_tile_percentage));
}

double PE_MANAGER_JX::get_device_resource_count(const ZAN_CONFIGURATION& configuration)
{
    const unsigned tiles = get_high_speed_tile_usage(configuration);
    std::vector<std::string> path;
    append_device_path_to_family(path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_device_resource_counts);
    path.push_back(s_tag_le_comb);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const double resource_count =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_value_int();
    ZAN_ASSERT(resource_count > 0.0);
    return std::min(1.0, tiles / (resource_count / s_le_comb_per_tile));
}

// Pattern-dependent leakage counts.

const PE_MANAGER_JX::PDL_LEAKAGE_TABLE PE_MANAGER_JX::s_pdl_leakage_coefficients = {
    {s_lab_alm_type, {{8675, 0.4153}, {8676, 0.4254}, {8677, 0.6663}}},
    {s_lab_register_type, {{8675, 0.4126}, {8676, 0.6363}, {8677, 0.5951}}},
    {s_dsp_type, {{8675, 19.417}, {8676, 41.86}, {8677, 20.285}}},
    {s_ram_type, {{8675, 29.696}, {8676, 67.79}, {8677, 35.005}}},
};

const PE_MANAGER_JX::PDL_LEAKAGE_TABLE PE_MANAGER_JX::s_pdl_leakage_offsets = {
    {s_lab_alm_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {s_lab_register_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {s_dsp_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {s_ram_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
};

const std::unordered_map<int, int> PE_MANAGER_JX::s_high_speed_pdl_node_types = {
    {8675, 8774},
    {8676, 8775},
    {8677, 8776},
};

void PE_MANAGER_JX::get_pdl_pe_counts(const std::string& excluded_config_type,
                                      const PE_TYPE_FILTER& pe_types,
                                      std::vector<PDL_PE_COUNT>& counts)
{
    for (auto& config_type : m_power_elements)
    {
        if (config_type.first == excluded_config_type)
            continue;
        for (auto& id_groups : config_type.second)
        {
            for (const PE_GROUP& group : id_groups.second)
            {
                const auto& pe = group.pe;
                ZAN_ASSERT(pe != nullptr);
                const UTN_MICRO_TNODES_ENUM type = pe->get_type();
                if (pe_types.count(type) == 0)
                    continue;
                PDL_PE_COUNT count;
                count.pe_type = type;
                count.instances = static_cast<int>(group.instances);
                count.utilization_factor = type == s_lab_alm_type || type == s_lab_register_type
                                               ? HELPERS::leading_int(pe->get_attribute_value(s_utilization_factor))
                                               : s_logic_pdl_utilization_factor;
                counts.push_back(count);
            }
        }
    }
}

int PE_MANAGER_JX::get_pdl_leakage_count(int pdl_node_type, const PDL_PE_COUNT& count)
{
    if (INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_disable_pdl_leakage))
        return 0;

    // Wide arithmetic: a large count times its factor must not overflow.
    int64_t source = 0;
    switch (count.pe_type)
    {
    case s_lab_register_type:
        source = int64_t{count.instances} * count.utilization_factor;
        break;
    case s_lab_alm_type:
        source = int64_t{count.instances} * count.utilization_factor * 2;
        break;
    case s_dsp_type:
    case s_ram_type:
        source = count.instances;
        break;
    default:
        throw ZAN_EXCEPTION(s_unknown_pdl_type, __FILE__, __LINE__);
    }

    const auto& coefficients = s_pdl_leakage_coefficients.at(count.pe_type);
    const auto coefficient = coefficients.find(pdl_node_type);
    if (coefficient == coefficients.end())
        throw ZAN_EXCEPTION(s_unknown_pdl_type, __FILE__, __LINE__);
    const double offset = s_pdl_leakage_offsets.at(count.pe_type).at(pdl_node_type);
    return round_pdl_leakage_count(source, coefficient->second, offset);
}

int PE_MANAGER_JX::round_pdl_leakage_count(int64_t source, double coefficient, double offset)
{
    const double pdl_count = std::round(static_cast<double>(source) * coefficient + offset);
    ZAN_ASSERT_MSG(pdl_count >= INT_MIN && pdl_count <= INT_MAX,
                   "Pattern-dependent leakage count out of range: " + HELPERS::double_to_string(pdl_count));
    return static_cast<int>(pdl_count);
}

// Elements of the leakage tree, transceiver bandgaps and thermal results.

PE_JX_LEAKAGE* PE_MANAGER_JX::create_leakage_pe(const std::string& config_type,
                                                int config_id,
                                                ZAN_CONFIGURATION*,
                                                const std::string& name,
                                                UTN_MICRO_TNODES_ENUM type,
                                                PE* parent,
                                                bool link)
{
    // The shared power-database cache keeps the root for the process.
    const UTN_DAG_NODE* utn_root =
        get_power_dag(PE_JX_LEAKAGE::s_top_level_type.c_str(), get_debug_family_name().c_str());
    ZAN_ASSERT(utn_root != nullptr);

    const int instance = static_cast<int>(next_instance_number());
    auto element = std::make_unique<PE_JX_LEAKAGE>(
        instance, PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type), utn_root, parent);
    PE_JX_LEAKAGE* new_pe = element.get();
    ZAN_ASSERT(new_pe != nullptr);
    new_pe->set_power_category(PE_POWER_CATEGORY_LEAKAGE);
    new_pe->set_detailed_power_category(PE_DETAILED_POWER_CATEGORY_LEAKAGE);
    new_pe->set_name(name);
    new_pe->set_type(type);
    new_pe->set_count(1);
    if (parent != nullptr)
        parent->add_linked_power_element(new_pe, link);
    m_power_elements[config_type][static_cast<uint32_t>(config_id)].push_back(PE_GROUP(std::move(element), 1, ""));
    return new_pe;
}

void PE_MANAGER_JX::create_bandgap_pes(const std::string& config_type,
                                       int config_id,
                                       const UTN_MICRO_TNODES_ENUM& bandgap_type,
                                       int instances)
{
    const std::string family = get_debug_family_name();
    const UTN_DAG_NODE* utn_root =
        get_power_dag(PE_BASE::utn_get_micro_tnode_enum_string(bandgap_type).c_str(), family.c_str());
    ZAN_ASSERT(utn_root != nullptr);
    PE_GROUPS& groups = m_power_elements[config_type][static_cast<uint32_t>(config_id)];

    auto bandgap =
        std::make_unique<PE_JX_HSSI>(static_cast<int>(next_instance_number()), bandgap_type, utn_root, nullptr);
    PE_JX_HSSI* bandgap_pe = bandgap.get();
    ZAN_ASSERT(bandgap_pe != nullptr);
    bandgap_pe->set_type(jx_elements::s_bandgap_child_type);
    bandgap_pe->set_name(jx_elements::s_bandgap_child_name);
    groups.push_back(PE_GROUP(std::move(bandgap), 1, ""));

    auto parent =
        std::make_unique<PE_JX_HSSI>(static_cast<int>(next_instance_number()), bandgap_type, utn_root, nullptr);
    PE_JX_HSSI* parent_pe = parent.get();
    ZAN_ASSERT(parent_pe != nullptr);
    parent_pe->set_type(bandgap_type);

    std::vector<std::string> path;
    append_device_path_to_temperature_grade(jx_elements::s_bandgap_rail, path);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> vcceht_voltages;
    get_device_data_values(root.get(), path, vcceht_voltages, nullptr);
    ZAN_ASSERT(vcceht_voltages.size() == 1);
    parent_pe->add_power_supply(PE_BASE::utn_get_micro_tnode_enum_from_string(jx_elements::s_bandgap_rail),
                                vcceht_voltages.front()->get_value_int());

    // The family level is the architecture's name here, not main:family.
    const std::vector<std::string> base_device_path = {
        MORAVEL_DEVICE_DATA::s_tag_root,        MORAVEL_DEVICE_DATA::s_tag_zan_data,
        MORAVEL_DEVICE_DATA::s_tag_families,    family,
        MORAVEL_DEVICE_DATA::s_tag_devices,     get_main_field_device(),
        MORAVEL_DEVICE_DATA::s_tag_base_device, MORAVEL_DEVICE_DATA::s_tag_base_device};
    parent_pe->add_attribute(
        jx_elements::s_attribute_base_device,
        MORAVEL_DEVICE_DATA::get_value(root.get(), base_device_path, MORAVEL_DEVICE_DATA::FIND_THROW)
            ->value_to_string(),
        false);
    parent_pe->set_power_category(PE_POWER_CATEGORY_TRANSCEIVER);
    parent_pe->add_linked_power_element(bandgap_pe, false);
    groups.push_back(PE_GROUP(std::move(parent), static_cast<uint32_t>(instances), ""));
}

bool PE_MANAGER_JX::get_pll_power_elements()
{
    const auto type_groups = m_power_elements.find(jx_elements::s_pll_config_type);
    if (type_groups == m_power_elements.end())
        throw ZAN_EXCEPTION("No configuration found for configuration type \"" + jx_elements::s_pll_config_type + "\"",
                            __FILE__, __LINE__);
    for (const auto& [config_id, groups] : type_groups->second)
    {
        for (const PE_GROUP& group : groups)
        {
            if (group.pe != nullptr && group.pe->get_type() == jx_elements::s_pll_type)
                return true;
        }
    }
    return false;
}

void PE_MANAGER_JX::set_top_level_leakage_attributes(const std::string& config_type,
                                                     int config_id,
                                                     ZAN_CONFIGURATION* main_config)
{
    using namespace jx_elements;
    ZAN_ASSERT(main_config != nullptr);
    const ZAN_CONFIGURATION& main = *main_config;
    PE_JX_LEAKAGE* element = create_leakage_pe(
        config_type, config_id, main_config, PE_JX_LEAKAGE::s_top_level_name,
        PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type), nullptr, false);
    set_top_level_leakage_pe(element);

    std::vector<std::string> device_path;
    append_device_path_to_family(device_path);
    std::vector<std::string> package_path;
    append_device_path_to_package(package_path);
    std::vector<std::string> grade_path = package_path;
    grade_path.push_back(MORAVEL_DEVICE_DATA::s_tag_temperature_grades);
    grade_path.push_back(main.get_field_value(s_field_temp_grade)->value_to_string());
    const std::string power_model = device_value(grade_path, {s_tag_power_model, s_tag_power_model}).value_to_string();

    element->add_attribute(PE_JX_LEAKAGE::s_device, main.get_field_value(s_field_device)->value_to_string(), false);
    element->add_attribute(PE_JX_LEAKAGE::s_base_device, get_base_device(), false);
    element->add_attribute(PE_JX_LEAKAGE::s_binning_revision, utn_get_debug_string(s_binning_plan_legacy), false);
    element->add_attribute(PE_JX_LEAKAGE::s_binning, power_model, false);
    const std::string& power_char = main.get_field_value(s_field_power_char)->get_value_string();
    if (power_char == "NOM")
        element->add_attribute(PE_JX_LEAKAGE::s_power_characteristics, "TYPICAL", false);
    else if (power_char == "MAX")
        element->add_attribute(PE_JX_LEAKAGE::s_power_characteristics, "MAXIMUM", false);
    const bool new_binning_plan =
        device_value(device_path, {MORAVEL_DEVICE_DATA::s_tag_supports_new_binning_plan}).get_value_bool();
    element->add_attribute(PE_JX_LEAKAGE::s_binning_revision,
                           utn_get_debug_string(new_binning_plan ? s_binning_plan_new : s_binning_plan_legacy), false);
    element->set_contains_zano_info(true);

    const double input_temperature = main.get_field_value(s_field_input_temperature)->get_value_double();
    const bool auto_compute_tj = main.get_field_value(s_field_auto_compute_tj)->get_value_string() == s_yes;
    const double max_junction_temperature =
        device_value(grade_path, {s_tag_max_junction_temp, s_tag_max_junction_temp}).get_value_double();
    const double board_temperature = main.get_field_value(s_field_board_temperature)->get_value_double();
    const std::string cooling = HELPERS::to_upper(main.get_field_value(s_field_cooling_solution)->get_value_string());
    const std::string board = HELPERS::to_upper(main.get_field_value(s_field_board_model)->get_value_string());

    std::vector<std::string> thermal_path = package_path;
    thermal_path.push_back(s_tag_thermal_model);
    thermal_path.push_back(s_tag_thermal_data);
    double theta_jc = 0.0;
    double theta_cs = 0.0;
    double theta_sa = 0.0;
    bool board_path = false;
    if (cooling == s_custom)
    {
        theta_sa = main.get_field_value(s_field_theta_ja)->get_value_double();
        board_path = true;
    }
    else if (cooling != s_na)
    {
        theta_jc = resistance(thermal_path, {s_tag_jc_thermal_resistance, s_tag_jc_thermal_resistance});
        theta_cs = resistance(thermal_path, {s_tag_thermal_resistance_types, cooling, s_tag_theta_cs, s_tag_theta_cs});
        theta_sa = resistance(thermal_path, {s_tag_thermal_resistance_types, cooling, s_tag_theta_sa, s_tag_theta_sa});
        board_path = !device_value(thermal_path,
                                   {s_tag_thermal_resistance_types, cooling, s_tag_use_theta_jb, s_tag_use_theta_jb})
                          .get_value_bool();
    }
    double theta_jb = 0.0;
    if (board == s_custom)
        theta_jb = main.get_field_value(s_field_theta_jb)->get_value_double();
    else if (board != s_na)
        theta_jb = resistance(thermal_path, {s_tag_board_thermal_types, board, s_tag_theta_jb, s_tag_theta_jb});

    m_auto_compute_tj = auto_compute_tj;
    m_input_temperature = input_temperature;
    m_max_junction_temperature = max_junction_temperature;
    m_ambient_temperature = input_temperature;
    m_board_temperature = board_temperature;
    m_theta_jc = theta_jc;
    m_theta_cs = theta_cs;
    m_theta_sa = theta_sa;
    m_theta_jb = theta_jb;
    m_use_theta_jb = board == s_none ? false : board_path;
    element->set_thermal_values(m_auto_compute_tj, m_input_temperature, m_max_junction_temperature, false,
                                m_ambient_temperature, m_board_temperature, m_theta_jc, m_theta_cs, m_theta_sa,
                                m_theta_jb, m_use_theta_jb);

    if (main.get_field_value(s_field_vid_supported)->get_value_bool())
    {
        element->add_attribute(PE_JX_LEAKAGE::s_supports_vid, PE_JX_LEAKAGE::s_yes, false);
        element->add_attribute(PE_JX_LEAKAGE::s_vid_setting,
                               main.get_field_value(s_field_vid_setting)->get_value_string() == s_vid_on
                                   ? PE_JX_LEAKAGE::s_on
                                   : PE_JX_LEAKAGE::s_off,
                               false);
        element->add_attribute(
            PE_JX_LEAKAGE::s_mktg_speed_grade,
            std::to_string(device_value(grade_path, {s_tag_mktg_speed_grade, s_tag_mktg_speed_grade}).get_value_int()),
            false);
        element->add_attribute(PE_JX_LEAKAGE::s_power_model, power_model, false);
    }
}

void PE_MANAGER_JX::update_thermal_results(const std::string& config_type)
{
    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    m_top_level_leakage_pe->set_thermal_values(false, m_max_junction_temperature, m_max_junction_temperature, false,
                                               m_ambient_temperature, m_board_temperature, m_theta_jc, m_theta_cs,
                                               m_theta_sa, m_theta_jb, m_use_theta_jb);
    annotate_power_all(config_type, PE_SCOPE_ALL);
    m_leakage_power_at_max_tj = m_top_level_leakage_pe->get_total_leakage_power();
    m_total_power_at_max_tj = get_total_power();
    restore_thermal_values();
}

void PE_MANAGER_JX::update_thermal_limit_results(const std::string& config_type)
{
    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    const double max_tj = m_max_junction_temperature;
    if (!m_auto_compute_tj)
    {
        m_thermal_limit_exceeded = false;
        m_thermal_limit_theta = 0.0;
        m_max_ambient_temperature = max_tj;
        restore_thermal_values();
        return;
    }

    m_top_level_leakage_pe->set_thermal_values(false, max_tj - jx_elements::s_limit_step, max_tj, false,
                                               m_ambient_temperature, m_board_temperature, m_theta_jc, m_theta_cs,
                                               m_theta_sa, m_theta_jb, m_use_theta_jb);
    annotate_power_all(config_type, PE_SCOPE_ALL);
    const double power_at_max = m_total_power_at_max_tj;
    const double power_delta = power_at_max - get_total_power();
    ZAN_ASSERT_MSG(power_delta > 0.0, "power_delta > 0.0f");
    const double slope = jx_elements::s_limit_step / power_delta;
    ZAN_ASSERT_MSG(slope > 0.0, "slope > 0.0f");
    const double theta_ja = m_theta_jc + m_theta_cs + m_theta_sa;
    ZAN_ASSERT_MSG(theta_ja >= 0.0, "theta_ja >= 0.0f");

    double theta = theta_ja;
    bool exceeded = false;
    double limit_theta = 0.0;
    if (m_use_theta_jb)
    {
        const double theta_jb = m_theta_jb;
        ZAN_ASSERT_MSG(theta_jb >= 0.0, "theta_jb >= 0.0f");
        if (theta_jb + theta_ja == 0.0)
            theta = 0.0;
        else
        {
            theta = theta_jb * theta_ja / (theta_jb + theta_ja);
            if (slope < theta_jb)
            {
                limit_theta = theta_jb * slope / (theta_jb - slope);
                exceeded = theta_ja >= limit_theta;
            }
        }
    }
    else if (theta_ja != 0.0)
    {
        limit_theta = slope;
        exceeded = theta_ja >= slope;
    }
    m_thermal_limit_exceeded = exceeded;
    m_thermal_limit_theta = limit_theta;
    m_max_ambient_temperature = max_tj - power_at_max * theta;
    restore_thermal_values();
}

void PE_MANAGER_JX::restore_thermal_values()
{
    m_top_level_leakage_pe->set_thermal_values(m_auto_compute_tj, m_input_temperature, m_max_junction_temperature,
                                               false, m_ambient_temperature, m_board_temperature, m_theta_jc,
                                               m_theta_cs, m_theta_sa, m_theta_jb, m_use_theta_jb);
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
    supplies[s_supply_vccet] = vccer_voltage;
    supplies[s_supply_vcceht] = vcceht_voltage;
}
} // namespace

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
        half_available = (available_channels / 2) % s_channels_per_full_tile == 0 ? 0 : 2;
    }
    else
    {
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
    count_required_hssi_banks(full_available, half_available, full_banks, half_banks, extra_banks, full_total,
                              half_total, pcie_elements);

    // The banks to power per voltage, and how many.
    BANKS_PER_VOLTAGE banks_to_power = full_banks;
    unsigned powered = 0;
    unsigned excess = 0;
    bool one_side_only = false;
    std::string message;
    const bool pcie_fits_one_side =
        pcie_elements <= HELPERS::div_round_up_unsigned(static_cast<unsigned>(pcie_hips), 2);
    if (half_available == 0)
    {
        // Every half bank takes a full one.
        add_bank_counts(half_banks, banks_to_power);
        const unsigned required = full_total + half_total;
        powered = required;
        if (bank_count < required)
        {
            format_hssi_bank_shortage(required, 0, bank_count, 0, message);
            messages.push_back(message);
            excess = required - bank_count;
        }
        if (power_down && banks_span_both_sides && required <= bank_count / 2 && pcie_fits_one_side)
            one_side_only = true;
    }
    else
    {
        powered = full_total;
        if (full_total < bank_count && full_total == bank_count - 1 && half_total != 0)
        {
            format_hssi_bank_shortage(full_total, half_total, full_available, half_available, message);
            ZAN_ASSERT(!half_banks.empty());
            banks_to_power[half_banks.begin()->first] += 1;
            powered = full_total + 1;
        }
        else if (full_total < bank_count && bank_count < full_total + half_total)
        {
            format_hssi_bank_shortage(full_total, half_total, full_available, half_available, message);
            for (const auto& half : half_banks)
            {
                if (powered >= bank_count)
                    break;
                const unsigned taken = std::min(half.second, bank_count - powered);
                banks_to_power[half.first] += taken;
                powered += taken;
            }
        }
        else if (full_total < bank_count)
        {
            one_side_only =
                full_total + half_total <= bank_count / 2 && full_total + 1 <= bank_count / 2 && pcie_fits_one_side;
            add_bank_counts(half_banks, banks_to_power);
            powered = full_total + half_total;
        }
        else
        {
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
        const unsigned removed = std::min(entry.second, excess);
        entry.second -= removed;
        excess -= removed;
        powered -= removed;
    }

    int unused_voltage = 0;
    if (min_supplies && !banks_to_power.empty())
    {
        unused_voltage = banks_to_power.begin()->first;
    }
    else
    {
        int lowest_available_vccer_voltage = INT_MAX;
        for (const int voltage : get_rail_voltages(s_supply_vccer))
            lowest_available_vccer_voltage = std::min(lowest_available_vccer_voltage, voltage);
        ZAN_ASSERT(lowest_available_vccer_voltage < INT_MAX);
        unused_voltage = lowest_available_vccer_voltage;
    }
    const std::vector<int> vcceht_voltages = get_rail_voltages(s_supply_vcceht);
    ZAN_ASSERT(vcceht_voltages.size() == 1);
    const int vcceht_voltage = vcceht_voltages.front();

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
            side = first_bank->value_to_string().c_str()[0];
            const std::string tile = get_hssi_tile_name(*first_bank)->value_to_string();
            if (starts_with(tile, s_hssi_tile_0))
                other_tile = s_hssi_tile_1;
            else if (starts_with(tile, s_hssi_tile_1))
                other_tile = s_hssi_tile_0;
            else
                throw ZAN_EXCEPTION("Unexpected HSSI bank name", __FILE__, __LINE__);
        }
        if (!power_down)
            one_side_only = false;

        HSSI_BANKS ordered_banks;
        order_hssi_banks(hssi_banks, one_side_only, side, ordered_banks);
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
        for (size_t i = 0; i < unused_banks; ++i)
            set_bank(*banks_iter++, unused_voltage);
        for (const auto& entry : banks_to_power)
        {
            for (unsigned i = 0; i < entry.second; ++i)
            {
                ZAN_ASSERT(banks_iter != banks_iter_end);
                set_bank(*banks_iter++, entry.first);
            }
        }
        if (one_side_only)
            power_down_hssi_aux(other_tile, unused_voltage, vcceht_voltage, bank_voltages);
    }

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
        ZAN_ASSERT(hssi_tile_count % 2 == 0);
        ZAN_ASSERT(hssi_tile_count > 0);
        int64_t extra_needed = 0;
        for (const auto& entry : extra_banks)
            extra_needed += entry.second;
        // The room left on the powered tiles is negative when more banks are
        // powered than half the tiles: paired elements that still need banks
        // then need the fPLL-only banks as well.
        const int64_t room = hssi_tile_count / 2 - static_cast<int64_t>(powered);
        power_fpll_only_banks = extra_needed > 0 && extra_needed > room;
    }
    if (power_fpll_only_banks)
    {
        for (const FIELD_VALUE* bank : fpll_only_banks)
            set_hssi_voltages(bank_voltages, get_hssi_tile_name(*bank)->value_to_string(), unused_voltage,
                              vcceht_voltage);
    }

    propagate_net_voltages(s_supply_vccer, bank_voltages);
    propagate_net_voltages(s_supply_vccet, bank_voltages);
    propagate_net_voltages(s_supply_vcceht, bank_voltages);
    set_hssi_aux_voltages(bank_voltages);

    two_bandgaps = banks_span_both_sides && !one_side_only;
    banks_powered = powered != 0;
}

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
                if (type == s_pcie_type)
                    ++pcie_elements;
                const PE_RAIL_VOLTAGES& supplies = pe->get_power_supplies();
                const auto vccer = supplies.find(s_vccer_node_type);
                const auto vccet = supplies.find(s_vccet_node_type);
                int voltage = 0;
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
                elements_per_type[type][voltage] += group.instances;
                voltages.insert(voltage);
            }
        }
    }

    std::vector<BANKS_PER_VOLTAGE> block_types_per_voltage;
    std::vector<unsigned> bank_capacities;
    for (const auto& entry : s_bank_capacities)
    {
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
    add_bank_counts(extra_half_banks, extra_banks);
    subtract_bank_counts(extra_banks, full_banks);
    subtract_bank_counts(extra_banks, half_banks);

    if (full_banks_total + half_banks_total < full_banks_available + half_banks_available)
    {
        for (const int voltage : voltages)
        {
            const auto extra = extra_banks.find(voltage);
            if (extra == extra_banks.end())
                continue;
            extra->second -= place_in_spare_banks(extra->second, voltage, full_banks_total, half_banks_total,
                                                  full_banks_available, half_banks_available, full_banks, half_banks);
        }
    }
}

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
            const unsigned h = part != 0 && part <= capacity / 2 ? 1 : 0;
            banks -= h;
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
        if (counted != target.end())
            counted->second = counted->second > entry.second ? counted->second - entry.second : 0;
    }
}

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
        const unsigned taken = take_spare_banks(need, half_banks_available - half_banks_used, voltage, half_banks);
        half_banks_used += taken;
        placed += taken;
    }
    return placed;
}

unsigned PE_MANAGER_JX::take_spare_banks(unsigned need, unsigned room, int voltage, BANKS_PER_VOLTAGE& banks)
{
    const unsigned taken = std::min(need, room);
    banks[voltage] += taken;
    return taken;
}

void PE_MANAGER_JX::format_hssi_bank_shortage(unsigned full_required,
                                              unsigned half_required,
                                              unsigned full_available,
                                              unsigned half_available,
                                              std::string& message)
{
    const auto banks = [](unsigned full, unsigned half) {
        std::string text;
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

void PE_MANAGER_JX::power_down_hssi_aux(const std::string& tile_prefix,
                                        int vccer_voltage,
                                        int vcceht_voltage,
                                        BANK_SUPPLY_VOLTAGES& bank_voltages)
{
    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, s_supply_vccer);
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);

    std::set<std::string> aux_nets;
    for (const auto& destination : pkg_nets_per_block)
        if (starts_with(HELPERS::to_lower(destination.first), s_hssi_aux_prefix))
            aux_nets.insert(destination.second);
    for (const auto& destination : pkg_nets_per_block)
    {
        const std::string name = HELPERS::to_lower(destination.first);
        if (starts_with(name, tile_prefix) && aux_nets.count(destination.second) != 0)
        {
            bank_voltages[name][s_supply_vccer] = vccer_voltage;
            bank_voltages[name][s_supply_vcceht] = vcceht_voltage;
        }
    }
}

void PE_MANAGER_JX::propagate_net_voltages(std::string supply_name, BANK_SUPPLY_VOLTAGES& bank_voltages)
{
    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, supply_name);
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);

    const auto voltage_of = [&](const std::string& destination) -> const int* {
        const auto block = bank_voltages.find(destination);
        if (block == bank_voltages.end())
            return nullptr;
        const auto supply = block->second.find(supply_name);
        return supply == block->second.end() ? nullptr : &supply->second;
    };
    std::unordered_map<std::string, int> net_to_voltage_hash;
    for (const auto& destination : pkg_nets_per_block)
    {
        const int* voltage = voltage_of(HELPERS::to_lower(destination.first));
        if (voltage != nullptr)
            net_to_voltage_hash[HELPERS::to_lower(destination.second)] = *voltage;
    }
    for (const auto& destination : pkg_nets_per_block)
    {
        const std::string net_name = HELPERS::to_lower(destination.second);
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
        ZAN_ASSERT(previous_voltage == net_to_voltage_hash[net_name]);
    }
}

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
        if (!starts_with(block, s_hssi_aux_prefix) || bank_voltages.count(block) != 0)
            continue;
        const auto block_under_vcceht_iter = vcceht_nets_per_block.find(destination.first);
        ZAN_ASSERT(block_under_vcceht_iter != vcceht_nets_per_block.end());
        const std::vector<std::pair<std::string, std::string>> supplies = {
            {s_supply_vccer, HELPERS::to_lower(destination.second)},
            {s_supply_vcceht, HELPERS::to_lower(block_under_vcceht_iter->second)}};
        for (const auto& supply : supplies)
        {
            int voltage = 0;
            if (supply.second == s_core_net)
            {
                const ZAN_CONFIGURATION* main_config = get_main_configuration();
                ZAN_ASSERT(main_config != nullptr);
                voltage = main_config->get_field_value(s_field_vccl_voltage)->get_value_int();
            }
            else
            {
                const std::vector<int> supply_voltages = get_rail_voltages(supply.first);
                ZAN_ASSERT(supply_voltages.size() == 1);
                voltage = supply_voltages.front();
            }
            bank_voltages[block][supply.first] = voltage;
        }
    }
}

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

// The leakage tree, power accumulation and the recalculation.

namespace
{
namespace jx_tree
{
constexpr UTN_MICRO_TNODES_ENUM s_rail_supply_type = 3059;
constexpr UTN_MICRO_TNODES_ENUM s_lab_type = 4000;
constexpr UTN_MICRO_TNODES_ENUM s_io_type = 185;
constexpr UTN_MICRO_TNODES_ENUM s_xcvr_type = 3905;
constexpr UTN_MICRO_TNODES_ENUM s_hssi_aux_type = 5214;
constexpr UTN_MICRO_TNODES_ENUM s_sense_supply_type = 5737;
constexpr UTN_MICRO_TNODES_ENUM s_bandgap_left_type = 5212;
constexpr UTN_MICRO_TNODES_ENUM s_bandgap_right_type = 5213;
// Block types whose supply elements the tree has, in this order.
constexpr UTN_MICRO_TNODES_ENUM s_block_types[] = {s_lab_type, s_dsp_type, s_ram_type};
// Pattern-dependent leakage types, in this order, and the element types
// whose groups are their sources.
constexpr UTN_MICRO_TNODES_ENUM s_pdl_types[] = {8675, 8676, 8677};
const PE_TYPE_FILTER s_pdl_source_types = {s_dsp_type, s_ram_type, s_lab_alm_type, s_lab_register_type};

const std::string s_region_default = "DEFAULT";
const std::string s_region_io = "IO";
// Regions of one side or transceiver tile; only the first of a rail counts.
const std::unordered_set<std::string> s_side_regions = {"LEFT",     "RIGHT",    "HSSI_0",   "HSSI_1",   "HSSI_0_0",
                                                        "HSSI_1_0", "HSSI_0_1", "HSSI_1_1", "HSSI_0_2", "HSSI_1_2",
                                                        "HSSI_0_3", "HSSI_1_3", "HSSI_0_4", "HSSI_1_4", "HSSI_0_5",
                                                        "HSSI_1_5", "HSSI_0_6", "HSSI_1_6", "HSSI_0_7", "HSSI_1_7"};
// The core rail's voltage field is named after the core-logic rail.
const std::string s_core_supply_rail = "vcc";
const std::string s_core_voltage_field = "vccl_voltage";
const std::string s_voltage_field_suffix = "_voltage";

const std::string s_attribute_num_hs = "num_hs";
const PE_GLOBAL_HEAT_SOURCE s_pdl_global_heat_source("u0");
const std::string s_xcvr_singleton_config_type = "xcvr_singleton_fields";

UTN_MICRO_TNODES_ENUM node_type(const std::string& name)
{
    return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
}

// The count as the element's "num_hs" attribute takes it.
void set_count(PE_JX_LEAKAGE& element, unsigned count)
{
    element.set_count(count);
    element.add_attribute(s_attribute_num_hs, std::to_string(count), true);
}
} // namespace jx_tree
} // namespace

ZAN_CONFIGURATION* PE_MANAGER_JX::single_configuration(const std::string& config_type)
{
    const auto found = m_configurations.find(config_type);
    if (found == m_configurations.end())
        throw ZAN_EXCEPTION("No configuration found for configuration type \"" + config_type + "\"", __FILE__,
                            __LINE__);
    ZAN_ASSERT_MSG(found->second.size() == 1,
                   "There should be only one configuration for type \"" + config_type + "\"");
    ZAN_CONFIGURATION* config = found->second.front().get();
    ZAN_ASSERT(config != nullptr);
    return config;
}

void PE_MANAGER_JX::build_leakage_power_elements(const std::string& config_type,
                                                 int config_id,
                                                 ZAN_CONFIGURATION* main_config)
{
    using namespace jx_tree;
    std::vector<PDL_PE_COUNT> pdl_counts;
    get_pdl_pe_counts(config_type, s_pdl_source_types, pdl_counts);
    set_top_level_leakage_attributes(config_type, config_id, main_config);

    const ZAN_CONFIGURATION& main = *main_config;
    const auto text = [&](const FIELD_TYPE_ID& field) { return main.get_field_value(field)->value_to_string(); };
    const std::vector<std::string> rails_path = {MORAVEL_DEVICE_DATA::s_tag_root,
                                                 MORAVEL_DEVICE_DATA::s_tag_zan_data,
                                                 MORAVEL_DEVICE_DATA::s_tag_families,
                                                 text(s_field_family),
                                                 MORAVEL_DEVICE_DATA::s_tag_devices,
                                                 text(s_field_device),
                                                 MORAVEL_DEVICE_DATA::s_tag_xcvr_grades,
                                                 text(s_field_xcvr_grade),
                                                 MORAVEL_DEVICE_DATA::s_tag_packages,
                                                 text(s_field_package),
                                                 MORAVEL_DEVICE_DATA::s_tag_temperature_grades,
                                                 text(s_field_temp_grade),
                                                 MORAVEL_DEVICE_DATA::s_tag_rails};
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const auto rail_values = [&](const std::string& rail, const std::string& tag) {
        std::vector<std::string> path = rails_path;
        path.push_back(rail);
        path.push_back(tag);
        std::vector<const FIELD_VALUE*> values;
        get_device_data_values(root.get(), path, values, nullptr);
        return values;
    };
    std::vector<const FIELD_VALUE*> rails;
    get_device_data_values(root.get(), rails_path, rails, nullptr);

    for (const FIELD_VALUE* rail_value : rails)
    {
        const std::string rail_text = rail_value->value_to_string();
        const std::string rail = HELPERS::to_lower(rail_text);
        const std::vector<const FIELD_VALUE*> regions = rail_values(rail_text, MORAVEL_DEVICE_DATA::s_tag_regions);
        const std::vector<const FIELD_VALUE*> list_of_voltages =
            rail_values(rail_text, MORAVEL_DEVICE_DATA::s_tag_voltages);
        ZAN_ASSERT(list_of_voltages.size() > 0);
        const int default_voltage = list_of_voltages.front()->get_value_int();

        bool side_done = false;
        for (const FIELD_VALUE* region_value : regions)
        {
            const std::string region = region_value->value_to_string();
            if (region == s_region_default)
            {
                const FIELD_TYPE_ID voltage_field(jx_elements::s_main, rail == s_core_supply_rail
                                                                           ? s_core_voltage_field
                                                                           : rail + s_voltage_field_suffix);
                int voltage = default_voltage;
                if (main.field_exists(voltage_field))
                {
                    const int configured = main.get_field_value(voltage_field)->get_value_int();
                    if (configured >= 0)
                        voltage = configured;
                }
                add_power_supply_with_voltage(config_type, config_id, main_config, rail, voltage);
                create_supply_leakage_pes(config_type, config_id, main_config, rail, voltage);
                create_pattern_dependent_leakage_pes(config_type, config_id, main_config, pdl_counts, rail, voltage);
            }
            else if (region == s_region_io)
            {
                add_package_net_supplies(config_type, config_id, main_config, rail, true, default_voltage);
            }
            else if (s_side_regions.count(region) != 0 && !side_done)
            {
                side_done = true;
                add_package_net_supplies(config_type, config_id, main_config, rail, false, default_voltage);
            }
        }
    }
}

void PE_MANAGER_JX::add_power_supply_with_voltage(const std::string& config_type,
                                                  int config_id,
                                                  ZAN_CONFIGURATION* main_config,
                                                  const std::string& rail,
                                                  int voltage)
{
    ZAN_ASSERT(voltage >= 0);
    PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, main_config, rail, jx_tree::s_rail_supply_type,
                                               m_top_level_leakage_pe, false);
    element->add_power_supply(jx_tree::node_type(rail), voltage);
}

const UTN_DAG_NODE* PE_MANAGER_JX::find_leakage_device_root(UTN_MICRO_TNODES_ENUM& binning)
{
    using jx_tree::node_type;
    // The shared power-database cache keeps the root for the process.
    const UTN_DAG_NODE* utn_root =
        get_power_dag(PE_JX_LEAKAGE::s_top_level_type.c_str(), get_debug_family_name().c_str());
    ZAN_ASSERT(utn_root != nullptr);
    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    const PE_JX_LEAKAGE& top = *m_top_level_leakage_pe;
    const UTN_DAG_NODE* device_root =
        PE::move_to_micro_tnode(utn_root, {node_type(top.get_attribute_value(PE_JX_LEAKAGE::s_binning_revision)),
                                           node_type(top.get_attribute_value(PE_JX_LEAKAGE::s_base_device))});
    ZAN_ASSERT(device_root != nullptr);
    binning = node_type(top.get_attribute_value(PE_JX_LEAKAGE::s_binning));
    return device_root;
}

void PE_MANAGER_JX::create_supply_leakage_pes(const std::string& config_type,
                                              int config_id,
                                              ZAN_CONFIGURATION* main_config,
                                              const std::string& rail,
                                              int voltage)
{
    UTN_MICRO_TNODES_ENUM binning = UTN_MICRO_TNODES_INVALID;
    const UTN_DAG_NODE* device_root = find_leakage_device_root(binning);
    for (const UTN_MICRO_TNODES_ENUM block_type : jx_tree::s_block_types)
    {
        const UTN_DAG_NODE* block = PE::move_to_micro_tnode(device_root, {block_type, binning});
        if (block == nullptr)
            continue;
        const UTN_MICRO_TNODES_ENUM power_supply_enum = jx_tree::node_type(rail);
        ZAN_ASSERT(power_supply_enum != UTN_MICRO_TNODES_INVALID);
        if (!block->data_exists(1, power_supply_enum))
            continue;

        PE_JX_LEAKAGE* element =
            create_leakage_pe(config_type, config_id, main_config, rail, block_type, m_top_level_leakage_pe, true);
        element->add_power_supply(power_supply_enum, voltage);
        unsigned count = 0;
        if (block_type == jx_tree::s_lab_type)
        {
            ZAN_ASSERT(main_config != nullptr);
            count = get_high_speed_tile_usage(*main_config);
        }
        else
        {
            for (const auto& type_groups : m_power_elements)
            {
                if (type_groups.first != config_type)
                    count += get_pe_count(type_groups.first, {block_type});
            }
        }
        jx_tree::set_count(*element, count);
    }
}

void PE_MANAGER_JX::create_pattern_dependent_leakage_pes(const std::string& config_type,
                                                         int config_id,
                                                         ZAN_CONFIGURATION* main_config,
                                                         const std::vector<PDL_PE_COUNT>& counts,
                                                         const std::string& rail,
                                                         int voltage)
{
    UTN_MICRO_TNODES_ENUM binning = UTN_MICRO_TNODES_INVALID;
    const UTN_DAG_NODE* device_root = find_leakage_device_root(binning);
    ZAN_ASSERT(main_config != nullptr);
    const unsigned high_speed_tiles = get_high_speed_tile_usage(*main_config);
    const double high_speed_fraction = get_device_resource_count(*main_config);

    for (const UTN_MICRO_TNODES_ENUM pdl_type : jx_tree::s_pdl_types)
    {
        const UTN_DAG_NODE* node = PE::move_to_micro_tnode(device_root, {pdl_type, binning});
        if (node == nullptr)
            continue;
        const UTN_MICRO_TNODES_ENUM power_supply_enum = jx_tree::node_type(rail);
        ZAN_ASSERT(power_supply_enum != UTN_MICRO_TNODES_INVALID);
        if (!node->data_exists(1, power_supply_enum))
            continue;

        // Summed wide: many large counts must not wrap.
        int64_t count = 0;
        for (const PDL_PE_COUNT& record : counts)
        {
            if (jx_tree::s_pdl_source_types.count(record.pe_type) == 0)
                throw ZAN_EXCEPTION(s_unknown_pdl_type, __FILE__, __LINE__);
            count += get_pdl_leakage_count(pdl_type, record);
        }
        ZAN_ASSERT_MSG(count >= 0 && count <= std::numeric_limits<unsigned>::max(),
                       "Pattern-dependent leakage count out of range: " + std::to_string(count));

        const auto add_element = [&](UTN_MICRO_TNODES_ENUM type, unsigned element_count) {
            PE_JX_LEAKAGE* element =
                create_leakage_pe(config_type, config_id, main_config, rail, type, m_top_level_leakage_pe, true);
            element->add_power_supply(power_supply_enum, voltage);
            jx_tree::set_count(*element, element_count);
            element->set_global_heat_source(jx_tree::s_pdl_global_heat_source);
            element->set_local_heat_source(PE_LOCAL_HEAT_SOURCE());
        };
        add_element(pdl_type, static_cast<unsigned>(count));

        const auto high_speed_type = s_high_speed_pdl_node_types.find(pdl_type);
        if (high_speed_type == s_high_speed_pdl_node_types.end())
            throw ZAN_EXCEPTION(s_unknown_pdl_type, __FILE__, __LINE__);
        const unsigned high_speed_count =
            high_speed_tiles == 0 ? 0U
                                  : static_cast<unsigned>(std::round(static_cast<double>(count) * high_speed_fraction));
        add_element(high_speed_type->second, high_speed_count);
    }
}

void PE_MANAGER_JX::add_package_net_supplies(const std::string& config_type,
                                             int config_id,
                                             ZAN_CONFIGURATION* main_config,
                                             const std::string& rail,
                                             bool io,
                                             int voltage)
{
    // Only the voltages matter here, not the messages.
    BANK_SUPPLY_VOLTAGES bank_voltages;
    XCVR_DIE_RAIL_VOLTAGES xcvr_voltages;
    std::vector<std::string> messages;
    if (io)
        allocate_pins_to_banks(bank_voltages, messages, rail, voltage);
    else
        get_powered_xcvr_dies(xcvr_voltages, messages);
    const auto bank_voltage = [&](const std::string& bank) {
        const auto find = [&](const auto& voltages) -> int {
            const auto supplies = voltages.find(bank);
            if (supplies == voltages.end())
                return 0;
            const auto supply = supplies->second.find(rail);
            return supply == supplies->second.end() ? 0 : supply->second;
        };
        return io ? find(bank_voltages) : find(xcvr_voltages);
    };

    PKG_NET_BLOCK_NETS pkg_nets_per_block;
    get_pkg_nets_device_node(pkg_nets_per_block, rail);
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);
    // The node-type table is fixed, so the name is the same on every call.
    static const std::string s_hssi_aux_name = PE_BASE::utn_get_micro_tnode_enum_string(jx_tree::s_hssi_aux_type);
    const UTN_MICRO_TNODES_ENUM supply = jx_tree::node_type(rail);
    for (const auto& [destination, block_net] : pkg_nets_per_block)
    {
        const std::string bank = HELPERS::to_lower(destination);
        UTN_MICRO_TNODES_ENUM type = jx_tree::s_io_type;
        if (!io)
            type = bank.find(s_hssi_aux_name) != std::string::npos ? jx_tree::s_hssi_aux_type : jx_tree::s_xcvr_type;
        PE_JX_LEAKAGE* element =
            create_leakage_pe(config_type, config_id, main_config, bank, type, m_top_level_leakage_pe, false);
        element->add_power_supply(supply, bank_voltage(bank));
        element->add_attribute(PE_JX_LEAKAGE::s_pkg_net, block_net, false);
    }
}

void PE_MANAGER_JX::accumulate_non_leakage_power(const std::string& excluded_config_type)
{
    PE_JX_LEAKAGE* top_level_pe = m_top_level_leakage_pe;
    ZAN_ASSERT(top_level_pe != nullptr);
    const UTN_MICRO_TNODES_ENUM core_rail = jx_tree::node_type(s_core_rail);
    for (auto& [config_type, id_groups] : m_power_elements)
    {
        if (config_type == excluded_config_type)
            continue;
        for (auto& id_group : id_groups)
        {
            const PE_GROUPS groups = id_group.second;
            for (const PE_GROUP& group : groups)
            {
                const std::shared_ptr<PE>& pe = group.pe;
                ZAN_ASSERT(pe != nullptr);
                const double instances = static_cast<double>(static_cast<unsigned>(group.instances));
                for (const auto& [supply, voltage] : pe->get_power_supplies())
                {
                    if (supply == jx_tree::s_sense_supply_type)
                        continue;
                    double power = 0.0;
                    for (const UTN_MICRO_TNODES_ENUM port : pe->get_bcm_port_names())
                        power += pe->get_dynamic_power(supply, port, true);
                    power += pe->get_static_power(supply, true);
                    if (supply == core_rail)
                        power += pe->get_routing_power(true);
                    top_level_pe->accumulate_non_leakage_power(supply, voltage, power * instances);
                }
            }
        }
    }
    top_level_pe->set_total_non_leakage_power(get_total_dynamic_power());
}

void PE_MANAGER_JX::calculate_power_and_temperature(const RAIL_MAP&, bool)
{
    const std::string& config_type = s_thermal_calculations_config_type;
    ZAN_CONFIGURATION* config = single_configuration(config_type);
    remove_power_elements_all(config_type);
    reset_top_level_leakage_pe();
    build_leakage_power_elements(config_type, 0, config);
    accumulate_non_leakage_power(config_type);
    update_thermal_results(config_type);
    update_thermal_limit_results(config_type);
    annotate_power_all(config_type, PE_SCOPE_ALL);
}

void PE_MANAGER_JX::recalculate(const CONFIG_TYPE_SET&)
{
    update_thermal_inputs();
    const RAIL_MAP rail_map(s_rail_map_room);
    calculate_power_and_temperature(rail_map, true);
}

void PE_MANAGER_JX::update_thermal_inputs()
{
    const std::string& config_type = jx_tree::s_xcvr_singleton_config_type;
    single_configuration(config_type);
    remove_power_elements_all(config_type);

    BANK_SUPPLY_VOLTAGES bank_voltages;
    std::vector<std::string> messages;
    bool two_bandgaps = false;
    bool banks_powered = false;
    apply_unused_hssi_bank_treatment(bank_voltages, messages, two_bandgaps, banks_powered);
    if (!banks_powered && !get_pll_power_elements())
        return;
    const int instances = two_bandgaps ? 2 : 1;
    create_bandgap_pes(config_type, 0, jx_tree::s_bandgap_left_type, instances);
    create_bandgap_pes(config_type, 0, jx_tree::s_bandgap_right_type, instances);
    annotate_power_all(config_type, PE_SCOPE_ALL);
}
