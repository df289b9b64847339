// The leakage and power of a Jaxmoor device: the high-speed logic tiles, the
// counts of pattern-dependent leakage, the leakage tree built for the
// thermal calculation with the power of every other element accumulated
// into it, and the recalculation.

#include "jaxmoor/pe_manager_jx.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "ini_settings.h"
#include "jaxmoor/pe_manager_jx_internal.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "power_dag_cache.h"
#include "pwx_pe_jx/pe_jx_leakage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace
{
// Engine element types of the logic, memory and I/O elements.
constexpr UTN_MICRO_TNODES_ENUM s_lab_register_type = 3990; // "lab_register"
constexpr UTN_MICRO_TNODES_ENUM s_lab_alm_type = 3991;      // "lab_alm"
constexpr UTN_MICRO_TNODES_ENUM s_mlab_type = 3992;         // "mlab"
constexpr UTN_MICRO_TNODES_ENUM s_dsp_type = 4086;          // "dsp"
constexpr UTN_MICRO_TNODES_ENUM s_ram_type = 4744;          // "ram"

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
// A tile holds up to 10 of the first type and 40 of the second at the same time, so the type that
// needs more tiles decides the count.
const PE_MANAGER_JX::TILE_CAPACITIES s_logic_tile_capacities = {{s_lab_alm_type, 10}, {s_lab_register_type, 40}};
const PE_MANAGER_JX::TILE_CAPACITIES s_mlab_tile_capacities = {{s_mlab_type, 1}};
// Combinational logic elements in one logic tile.
constexpr double s_le_comb_per_tile = 20.0;
// Device-data tags read only here.
const std::string s_tag_le_comb = "LE_COMB";

// Pattern-dependent leakage.
constexpr int s_logic_pdl_utilization_factor = 3;
const std::string s_utilization_factor = "utilization_factor";
const std::string s_unknown_pdl_type = "Unknow PE type for pattern-dependent leakage";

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
} // namespace

// High-speed logic tiles.

unsigned PE_MANAGER_JX::get_high_speed_tile_usage(const ZAN_CONFIGURATION& configuration)
{
    // The setting wins over the configuration and gives the number of tiles itself, not a
    // fraction.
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
        // With imported counts the logic count must be present, while a negative memory count
        // means there is none and only the logic tiles are returned.
        const int hs_tiles = configuration.get_field_value(s_field_imported_lab_hs_tiles)->get_value_int();
        ZAN_ASSERT(hs_tiles >= 0);
        const int mlab_hs_tiles = configuration.get_field_value(s_field_imported_mlab_hs_tiles)->get_value_int();
        if (mlab_hs_tiles < 0)
            return static_cast<unsigned>(hs_tiles);
        return static_cast<unsigned>(hs_tiles) + static_cast<unsigned>(mlab_hs_tiles);
    }
    ZAN_ASSERT(usage <= 1.0f);
    // The two parts are rounded up separately, so their sum can be one more than rounding the
    // total would give.
    return get_high_speed_tile_count(usage, s_logic_config_type, s_logic_tile_capacities) +
           get_high_speed_tile_count(usage, s_ram_config_type, s_mlab_tile_capacities);
}

// Finds how many tiles the elements of a configuration type fill and takes the given fraction of
// them. With 95 "lab_alm" and 500 "lab_register" elements the needs are 9.5 and 12.5 tiles. The
// larger one counts, and at a fraction of 0.25 the result is 3.125, rounded up to 4.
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
        // Divided as doubles, so a partly filled tile stays a fraction until the final rounding.
        tiles = std::max(tiles, static_cast<double>(count) / num_pes_per_tile_iter->second);
    }
    // The fraction comes from a float widened to double, and 0.1f is slightly more than 0.1.
    // Exactly 30 tiles at "high_performance" thus give just over 3 and round up to 4. Storing the
    // choices as doubles would change such results.
    return static_cast<unsigned>(std::ceil(tiles * hs_tile_percentage));
}

// Returns a fraction from 0 to 1, not a count: the high-speed tiles over all logic tiles of the
// device. A device with 100000 combinational elements has 5000 tiles, so 250 high-speed tiles give
// 0.05.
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
    // The count becomes a divisor on the next line, so zero must stop here.
    ZAN_ASSERT(resource_count > 0.0);
    // Capped at 1 because neither an imported count nor the setting is checked against the size of
    // the device.
    return std::min(1.0, tiles / (resource_count / s_le_comb_per_tile));
}

// Pattern-dependent leakage counts.

const PE_MANAGER_JX::PDL_LEAKAGE_TABLE PE_MANAGER_JX::s_pdl_leakage_coefficients = {
    {s_lab_alm_type, {{8675, 0.4153}, {8676, 0.4254}, {8677, 0.6663}}},
    {s_lab_register_type, {{8675, 0.4126}, {8676, 0.6363}, {8677, 0.5951}}},
    {s_dsp_type, {{8675, 19.417}, {8676, 41.86}, {8677, 20.285}}},
    {s_ram_type, {{8675, 29.696}, {8676, 67.79}, {8677, 35.005}}},
};

// Must have the same element and node types as the coefficients. get_pdl_leakage_count checks the
// node type only against the coefficient table and then reads this one with at(), which throws the
// library's own exception on a gap.
const PE_MANAGER_JX::PDL_LEAKAGE_TABLE PE_MANAGER_JX::s_pdl_leakage_offsets = {
    {s_lab_alm_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {s_lab_register_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {s_dsp_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
    {s_ram_type, {{8675, 0.0}, {8676, 0.0}, {8677, 0.0}}},
};

// Each pattern-dependent node type and its high-speed partner.
// create_pattern_dependent_leakage_pes throws for a type without a partner, so a new type needs an
// entry here too.
const std::unordered_map<int, int> PE_MANAGER_JX::s_high_speed_pdl_node_types = {
    {8675, 8774},
    {8676, 8775},
    {8677, 8776},
};

// Appends one record per element group of the wanted types, without merging groups, because each
// group can have its own utilization factor. The excluded type is the configuration that holds the
// leakage tree.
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
                // Logic elements carry their own factor as an attribute. The others get the fixed
                // one, which get_pdl_leakage_count doesn't apply to DSP and RAM records.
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
    // Switching the leakage off only zeroes the counts. The tree still gets its pattern-dependent
    // elements.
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
    // For these types the instances alone are the source: 10 DSP elements give 10 times 19.417 for
    // node type 8675, rounded to 194.
    case s_dsp_type:
    case s_ram_type:
        source = count.instances;
        break;
    default:
        throw ZAN_EXCEPTION(s_unknown_pdl_type, __FILE__, __LINE__);
    }

    // The switch has let through only the element types that have a row, so at() finds one. The
    // node type comes from the caller and is still unchecked, hence the find.
    const auto& coefficients = s_pdl_leakage_coefficients.at(count.pe_type);
    const auto coefficient = coefficients.find(pdl_node_type);
    if (coefficient == coefficients.end())
        throw ZAN_EXCEPTION(s_unknown_pdl_type, __FILE__, __LINE__);
    const double offset = s_pdl_leakage_offsets.at(count.pe_type).at(pdl_node_type);
    return round_pdl_leakage_count(source, coefficient->second, offset);
}

// Rounds to the nearest whole number, with halves going away from zero.
int PE_MANAGER_JX::round_pdl_leakage_count(int64_t source, double coefficient, double offset)
{
    const double pdl_count = std::round(static_cast<double>(source) * coefficient + offset);
    // Checked before the cast, because converting a double outside the range of int is undefined.
    // A NaN fails both comparisons and is stopped here as well.
    ZAN_ASSERT_MSG(pdl_count >= INT_MIN && pdl_count <= INT_MAX,
                   "Pattern-dependent leakage count out of range: " + HELPERS::double_to_string(pdl_count));
    return static_cast<int>(pdl_count);
}

// The design's leakage and dynamic power.

double PE_MANAGER_JX::get_calculated_leakage_power()
{
    // With a given junction temperature the stored leakage at the maximum temperature is reported
    // instead of the sum over the tree.
    if (junction_temperature_is_given())
        return m_leakage_power_at_max_tj;
    // Without a tree, as before the first calculation, the answer is zero and not an error.
    return m_top_level_leakage_pe == nullptr ? 0.0 : m_top_level_leakage_pe->get_total_leakage_power();
}

double PE_MANAGER_JX::get_vid_power_savings()
{
    return m_top_level_leakage_pe == nullptr ? 0.0 : m_top_level_leakage_pe->get_vid_power_savings();
}

double PE_MANAGER_JX::get_leakage_power_filtered(const RAIL_MAP&)
{
    throw ZAN_EXCEPTION(jx_internal::s_not_supported, __FILE__, __LINE__);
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
        // This total is also handed to the tree's top element by accumulate_non_leakage_power, so
        // the tree's own elements must stay out of it.
        if (config_type == s_thermal_calculations_config_type)
            continue;
        for (const auto& id_group : id_groups)
            power += settled_config_power(config_type, id_group.first, rail_map);
    }
    return power;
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
// The same four types as the rows of the coefficient table, and the two must change together. A
// type added only here makes get_pdl_leakage_count throw, and one added only to the table is never
// gathered.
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
    // The count is kept twice, as a number and as attribute text. Going through this helper keeps
    // the two equal.
    element.set_count(count);
    element.add_attribute(s_attribute_num_hs, std::to_string(count), true);
}
} // namespace jx_tree
} // namespace

// Fails both when the type is missing and when it has more or fewer than one configuration. The
// pointer returned is not the caller's to delete, as m_configurations keeps the ownership.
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

// Walks the rails of the selected device and hangs the elements for each one under the top-level
// leakage element. The region names of a rail decide what is added: the default region gives the
// supply, block and pattern-dependent elements, while the I/O and side regions give one element
// per bank or transceiver block.
void PE_MANAGER_JX::build_leakage_power_elements(const std::string& config_type,
                                                 int config_id,
                                                 ZAN_CONFIGURATION* main_config)
{
    using namespace jx_tree;
    std::vector<PDL_PE_COUNT> pdl_counts;
    // Gathered once before the walk, since the counts don't depend on the rail and every rail uses
    // the same list.
    get_pdl_pe_counts(config_type, s_pdl_source_types, pdl_counts);
    // Comes before the rails because find_leakage_device_root reads the binning and the base
    // device from the top element's attributes.
    set_top_level_leakage_attributes(config_type, config_id, main_config);

    const ZAN_CONFIGURATION& main = *main_config;
    const auto text = [&](const FIELD_TYPE_ID& field) { return main.get_field_value(field)->value_to_string(); };
    // From the families tag down, each tag is followed by the choice made in the main
    // configuration, so the rails found are those of this device, package and pair of grades.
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
        // Both spellings are needed: the text as stored finds the rail's own data, and the
        // lower-case name serves for fields, node types and bank supplies.
        const std::string rail_text = rail_value->value_to_string();
        const std::string rail = HELPERS::to_lower(rail_text);
        const std::vector<const FIELD_VALUE*> regions = rail_values(rail_text, MORAVEL_DEVICE_DATA::s_tag_regions);
        const std::vector<const FIELD_VALUE*> list_of_voltages =
            rail_values(rail_text, MORAVEL_DEVICE_DATA::s_tag_voltages);
        ZAN_ASSERT(list_of_voltages.size() > 0);
        // The first voltage listed is the default, so the order in the device data matters.
        const int default_voltage = list_of_voltages.front()->get_value_int();

        // Reset for each rail. add_package_net_supplies takes no region and covers every block of
        // the rail in one call, so a second side region would add the same elements again.
        bool side_done = false;
        for (const FIELD_VALUE* region_value : regions)
        {
            const std::string region = region_value->value_to_string();
            if (region == s_region_default)
            {
                const FIELD_TYPE_ID voltage_field(jx_internal::s_main, rail == s_core_supply_rail
                                                                           ? s_core_voltage_field
                                                                           : rail + s_voltage_field_suffix);
                // A configured voltage replaces the default unless it is negative, and zero is
                // accepted as a real choice. Rail "vcc" is read from "vccl_voltage", while a rail
                // "abc" would be read from "abc_voltage".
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
                // The voltage passed on is used only when no I/O buffer asks for pins on this
                // rail, as the allocation otherwise takes the highest voltage requested.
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

// Adds the element that stands for the rail itself. It carries the supply and its voltage but no
// count, unlike the block elements. A negative voltage can still arrive from the device data's
// default, hence the check.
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

// Goes from the root of the leakage data to the node of the binning revision and base device named
// by the top element. The binning is handed back separately because it sits below the block type,
// so each caller adds it as the last step of its own lookup. The top element must exist by now.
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

// Adds one element per block type that has leakage data for the rail. A block type without a node
// for this binning, or without data for this supply, is skipped silently, so the rails can have
// different sets of elements.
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
        // Checked before the element is created, so that a rail the block doesn't use leaves no
        // empty element in the tree.
        if (!block->data_exists(1, power_supply_enum))
            continue;

        PE_JX_LEAKAGE* element =
            create_leakage_pe(config_type, config_id, main_config, rail, block_type, m_top_level_leakage_pe, true);
        element->add_power_supply(power_supply_enum, voltage);
        unsigned count = 0;
        if (block_type == jx_tree::s_lab_type)
        {
            ZAN_ASSERT(main_config != nullptr);
            // For logic blocks the count is the number of high-speed tiles, not the number of
            // blocks in use. The other block types count their elements in the design.
            count = get_high_speed_tile_usage(*main_config);
        }
        else
        {
            for (const auto& type_groups : m_power_elements)
            {
                // The tree's DSP and RAM elements have the same types as the design's, so counting
                // the tree's own configuration would add leakage elements to the design's number.
                if (type_groups.first != config_type)
                    count += get_pe_count(type_groups.first, {block_type});
            }
        }
        jx_tree::set_count(*element, count);
    }
}

// Adds two elements for each pattern-dependent type that has data for the rail: one with the full
// count and its high-speed partner with a share of it. With a count of 10000 and a high-speed
// fraction of 0.05 the partner gets 500, and the first element keeps 10000, not 9500.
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
    // Neither value depends on the node type or the rail, so both are worked out once, ahead of
    // the loop.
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
            // The list comes from the caller, so a record of another type is refused here, even
            // when the leakage is switched off and get_pdl_leakage_count would return zero without
            // looking at the type.
            if (jx_tree::s_pdl_source_types.count(record.pe_type) == 0)
                throw ZAN_EXCEPTION(s_unknown_pdl_type, __FILE__, __LINE__);
            // Each group is rounded before it is added, so splitting a group in two can shift the
            // sum slightly.
            count += get_pdl_leakage_count(pdl_type, record);
        }
        // Guards the cast to unsigned below, where a larger sum would wrap without notice.
        ZAN_ASSERT_MSG(count >= 0 && count <= std::numeric_limits<unsigned>::max(),
                       "Pattern-dependent leakage count out of range: " + std::to_string(count));

        // Shared by the normal and the high-speed element, so that both get the same supply,
        // voltage and heat sources and differ only in type and count.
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
        // The fraction is at most 1, so the result can't exceed the count already checked and the
        // cast to unsigned holds.
        const unsigned high_speed_count =
            high_speed_tiles == 0 ? 0U
                                  : static_cast<unsigned>(std::round(static_cast<double>(count) * high_speed_fraction));
        add_element(high_speed_type->second, high_speed_count);
    }
}

// Adds one element per block that the rail reaches through the package nets, named after the block
// in lower case. For I/O rails the voltage comes from the pin allocation, for side rails from the
// powered transceiver dies. The voltage argument matters only in the I/O case.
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
    // Both maps lead from bank to supply to millivolts but differ in type, hence the generic inner
    // lookup. A bank or rail that isn't found gives 0 mV, so a block without power still gets its
    // element.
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
    // A rail with an I/O or side region must reach at least one block, or the device data
    // contradicts itself.
    ZAN_ASSERT(pkg_nets_per_block.size() > 0);
    // The node-type table is fixed, so the name is the same on every call.
    static const std::string s_hssi_aux_name = PE_BASE::utn_get_micro_tnode_enum_string(jx_tree::s_hssi_aux_type);
    const UTN_MICRO_TNODES_ENUM supply = jx_tree::node_type(rail);
    for (const auto& [destination, block_net] : pkg_nets_per_block)
    {
        const std::string bank = HELPERS::to_lower(destination);
        UTN_MICRO_TNODES_ENUM type = jx_tree::s_io_type;
        // Side blocks are told apart by name: one whose lower-case name contains the auxiliary
        // type's name gets that type, and the rest count as transceivers.
        if (!io)
            type = bank.find(s_hssi_aux_name) != std::string::npos ? jx_tree::s_hssi_aux_type : jx_tree::s_xcvr_type;
        PE_JX_LEAKAGE* element =
            create_leakage_pe(config_type, config_id, main_config, bank, type, m_top_level_leakage_pe, false);
        element->add_power_supply(supply, bank_voltage(bank));
        element->add_attribute(PE_JX_LEAKAGE::s_pkg_net, block_net, false);
    }
}

// Adds the power of every element outside the tree to the top element, per supply and voltage.
// Each element's power is that of one instance and is multiplied by the size of its group: 0.5 on
// a supply in a group of 100 adds 50. The tree must be built first, as the top element receives
// the sums.
void PE_MANAGER_JX::accumulate_non_leakage_power(const std::string& excluded_config_type)
{
    PE_JX_LEAKAGE* top_level_pe = m_top_level_leakage_pe;
    ZAN_ASSERT(top_level_pe != nullptr);
    const UTN_MICRO_TNODES_ENUM core_rail = jx_tree::node_type(jx_internal::s_core_rail);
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
                    // The sense supply is left out of the sums per supply.
                    if (supply == jx_tree::s_sense_supply_type)
                        continue;
                    double power = 0.0;
                    // Dynamic power is given per port, so the supply's share is the sum over the
                    // element's ports.
                    for (const UTN_MICRO_TNODES_ENUM port : pe->get_bcm_port_names())
                        power += pe->get_dynamic_power(supply, port, true);
                    power += pe->get_static_power(supply, true);
                    // Routing power is asked for without naming a supply. It is booked on the core
                    // rail alone, since adding it in every pass would count it once per supply.
                    if (supply == core_rail)
                        power += pe->get_routing_power(true);
                    top_level_pe->accumulate_non_leakage_power(supply, voltage, power * instances);
                }
            }
        }
    }
    // The total is taken from get_total_dynamic_power and not from the sums above, so a change to
    // one of the two calculations doesn't carry over to the other.
    top_level_pe->set_total_non_leakage_power(get_total_dynamic_power());
}

// Rebuilds the whole tree on each call, whatever the arguments. The order matters: the old
// elements go first so that they don't pile up, the tree must stand before power is added to it,
// and the thermal results need both the leakage elements and the accumulated power. The annotation
// comes last, when the results are in place.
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

// The set of types is ignored and everything is recalculated. The thermal inputs come first
// because they replace the bandgap elements, whose power the calculation then adds to the tree.
void PE_MANAGER_JX::recalculate(const CONFIG_TYPE_SET&)
{
    update_thermal_inputs();
    const RAIL_MAP rail_map(s_rail_map_room);
    calculate_power_and_temperature(rail_map, true);
}

void PE_MANAGER_JX::update_thermal_inputs()
{
    const std::string& config_type = jx_tree::s_xcvr_singleton_config_type;
    // Called only for its checks: it fails unless exactly one such configuration exists, the one
    // the bandgap elements below are attached to with id 0.
    single_configuration(config_type);
    // Done before the early return below, so a design that no longer powers anything here doesn't
    // keep the bandgap elements of the previous run.
    remove_power_elements_all(config_type);

    BANK_SUPPLY_VOLTAGES bank_voltages;
    std::vector<std::string> messages;
    bool two_bandgaps = false;
    bool banks_powered = false;
    // Only the two flags are used afterwards. The voltages and messages are dropped.
    apply_unused_hssi_bank_treatment(bank_voltages, messages, two_bandgaps, banks_powered);
    // The bandgaps are needed as soon as a bank is powered or the PLL check says so. That check is
    // skipped when a bank is already powered.
    if (!banks_powered && !get_pll_power_elements())
        return;
    // The number applies to each side, so two bandgaps mean two instances on the left and two on
    // the right.
    const int instances = two_bandgaps ? 2 : 1;
    create_bandgap_pes(config_type, 0, jx_tree::s_bandgap_left_type, instances);
    create_bandgap_pes(config_type, 0, jx_tree::s_bandgap_right_type, instances);
    annotate_power_all(config_type, PE_SCOPE_ALL);
}
