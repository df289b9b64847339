// The leakage tree of a Kazrin device: the top-level leakage element, and for
// every rail of the selected part the elements of the regions it feeds, built
// by the element makers of the rails, dies, heat sources, memory stacks and
// package nets.

#include "kazrin/pe_manager_kz.h"
#include "kazrin/pe_manager_kz_leakage_common.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pdev_zanm_manager.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_set>

namespace
{
namespace kz_leakage_tree
{
using namespace kz_leakage_common;
// Rails that get no leakage elements at all.
const std::unordered_set<std::string> s_skipped_rails = {"vcca_uib", "vcca_esram", "vccpd_vl", "vdd33"};
// Rails whose first listed voltage serves as default.
const std::unordered_set<std::string> s_rails_with_default = {"vccn", "vccn3v_io", "vccbat_sdm"};
// Rails that feed third-generation transceiver-die blocks, and those of them
// that follow the die's power state.
const std::unordered_set<std::string> s_velot3_rails = {"vcceht", "vccert",      "vccert_pll", "vccl_hssi",
                                                        "vccl",   "vccn2p5v_io", "vccpd",      "vcc_hssi"};
// Each of these is also in s_velot3_rails, and this set is consulted only after that one matched.
// A rail in here may have several voltages and no configured one without stopping the build of its
// die blocks.
const std::unordered_set<std::string> s_powerup_rails = {"vcceht", "vccert", "vccert_pll"};
// Rails whose core region has no plain supply element.
const std::unordered_set<std::string> s_rails_without_supply = {
    "vcc_hssi",   "vccadc_vl",   "vccpd3v_vl",  "vccl_hssi", "vccpd_3v", "vccm_word",  "vccpd_vl",   "vcceht_umt",
    "vccert_umt", "vccfuse_umt", "vccn1p8v_io", "vccet",     "vcced",    "vcceht_pll", "vcceht_pvt", "vcc_hssi_umt",
    "avdd09",     "avdd12",      "avdd18",      "vdd",       "vdd_otp",  "dvdd"};

// Region names are compared as the device data spells them, in upper case, unlike rail names,
// which are lowered first.
const std::string s_region_default = "DEFAULT";
const std::string s_region_io = "IO";
// Any of the four leads to the same memory stack call, so one rail acts on the first of them only.
const std::unordered_set<std::string> s_memory_interface_regions = {"UIB_0_0", "UIB_0_1", "UIB_1_0", "UIB_1_1"};
const std::unordered_set<std::string> s_side_regions = {"LEFT", "RIGHT"};

// "HSSI_0", "HSSI_1" and "HSSI_<side>_<n>" for side 0 and 1, n 0 to 11.
std::unordered_set<std::string> make_xcvr_regions()
{
    // Two plain names and 2 * 12 numbered ones, from HSSI_0_0 to HSSI_1_11, make 26.
    std::unordered_set<std::string> regions = {"HSSI_0", "HSSI_1"};
    for (int side = 0; side < 2; ++side)
    {
        for (int n = 0; n < 12; ++n)
            regions.insert("HSSI_" + std::to_string(side) + "_" + std::to_string(n));
    }
    return regions;
}
// Filled once at program start and only read afterwards.
const std::unordered_set<std::string> s_xcvr_regions = make_xcvr_regions();

// The core rail takes the core-logic rail's voltage field.
const std::string s_core_rail = "vcc";
// So "vcc" is looked up as vccl_voltage and not as vcc_voltage.
const std::string s_core_voltage_field = "vccl_voltage";
// Appended to the lower-case rail name: "vccn" gives the field vccn_voltage.
const std::string s_voltage_field_suffix = "_voltage";

// Block types whose counts drive the pattern-dependent leakage.
const PE_TYPE_FILTER s_pdl_source_types = {5997, 5998, 3991, 3990};
// Pattern-dependent leakage types, in this order, with their companions.
constexpr std::array<std::pair<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM>, 3> s_pdl_types = {
    {{8675, 8680}, {8676, 8681}, {8677, 8682}}};
// Type of the plain supply element that add_power_supply_with_voltage creates.
constexpr UTN_MICRO_TNODES_ENUM s_rail_supply_type = 3059;
// Transceiver types of the power-mode dies, in building order.
const std::array<std::string, 2> s_pm_die_types = {"k4293a", "k6604a"};

const std::string s_attribute_num_hs = "num_hs";

std::string node_type_name(UTN_MICRO_TNODES_ENUM type)
{
    return PE_BASE::utn_get_micro_tnode_enum_string(type);
}

// The values below one rail of the rails path.
std::vector<const FIELD_VALUE*> rail_values(const MORAVEL_DEVICE_DATA_NODE* root,
                                            const std::vector<std::string>& rails_path,
                                            const std::string& rail,
                                            const std::string& node)
{
    // The rail has to be spelled as in the device data, so callers pass the name as read and not
    // the lower-case one. The path is copied because the same rails path serves every rail.
    std::vector<std::string> path = rails_path;
    path.push_back(rail);
    path.push_back(node);
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(root, path, values, nullptr);
    return values;
}
} // namespace kz_leakage_tree
} // namespace

// Builds the whole tree in a fixed order: the block counts, the top-level element, the elements of
// each rail, and last the power-mode dies. For each rail it first settles one voltage from the
// configuration or the device data, and then lets the rail's regions decide which makers run. A
// region name that no branch knows adds nothing. It removes no earlier elements;
// rebuild_leakage_power_elements does that before the call.
void PE_MANAGER_KZ::build_leakage_power_elements(const std::string& config_type,
                                                 int config_id,
                                                 ZAN_CONFIGURATION* main_config)
{
    using namespace kz_leakage_tree;
    // Checked before the pointer is turned into a reference.
    if (main_config == nullptr)
        throw ZAN_EXCEPTION("config", __FILE__, __LINE__);
    const ZAN_CONFIGURATION& configuration = *main_config;
    // Nothing the rails read over and over changes while the tree is built.
    struct CACHE_SCOPE
    {
        LEAKAGE_BUILD_CACHE& cache;
        explicit CACHE_SCOPE(LEAKAGE_BUILD_CACHE& build_cache) : cache(build_cache)
        {
            // Starts from an empty cache, so that nothing kept for another part or configuration
            // is reused.
            cache = LEAKAGE_BUILD_CACHE();
            cache.active = true;
        }
        // Runs on exceptions too. The cache keeps the address of block_counts, a local of this
        // build, so it must not stay active after the build.
        ~CACHE_SCOPE() { cache = LEAKAGE_BUILD_CACHE(); }
        // A copy would clear the cache when it is destroyed, in the middle of a build.
        CACHE_SCOPE(const CACHE_SCOPE&) = delete;
        CACHE_SCOPE& operator=(const CACHE_SCOPE&) = delete;
    } cache_scope(m_leakage_build_cache);

    // Stays in place for the whole build, because the cached totals are tied to the address of
    // this vector.
    std::vector<PDL_PE_COUNT> block_counts;
    get_pdl_pe_counts(config_type, s_pdl_source_types, block_counts);
    // Has to come before every maker, since they hang their elements below the top-level element
    // and read its attributes.
    set_top_level_leakage_attributes(config_type, config_id, main_config);

    std::vector<std::string> rails_path;
    append_device_path_to_rails(get_main_field_text(configuration, "family"),
                                get_main_field_text(configuration, "device"), rails_path);
    const bool has_hbm = supports_hbm();

    // Held through the whole loop, as the values of the rails and regions are read from this tree.
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> rails;
    get_device_data_values(root.get(), rails_path, rails, nullptr);
    for (const FIELD_VALUE* rail_value : rails)
    {
        // Two spellings are needed: the original one for paths in the device data, and the
        // lower-case one for the rail sets, the voltage fields and the node types.
        const std::string rail_name = rail_value->value_to_string();
        const std::string rail = HELPERS::to_lower(rail_name);
        if (s_skipped_rails.count(rail) != 0)
            continue;

        const auto regions = rail_values(root.get(), rails_path, rail_name, MORAVEL_DEVICE_DATA::s_tag_regions);
        const auto list_of_voltages =
            rail_values(root.get(), rails_path, rail_name, MORAVEL_DEVICE_DATA::s_tag_voltages);
        const auto continuous_default = rail_values(root.get(), rails_path, rail_name, "CONTINUOUS_VOLTAGE_DEFAULT");
        const auto parent_rail = rail_values(root.get(), rails_path, rail_name, "PARENT_RAIL");
        // The first voltage serves as fallback and the last one goes to the side regions, so the
        // list must not be empty.
        ZAN_ASSERT(list_of_voltages.size() > 0);

        // The first listed voltage is taken as fallback in any case; this flag tells whether it
        // may stand in when the rail has several.
        bool has_default = s_rails_with_default.count(rail) != 0;
        int default_voltage = list_of_voltages.front()->get_value_int();
        // A single continuous default replaces the first voltage: with 900 and 1000 listed and a
        // default of 950, the fallback is 950 and counts as a real default.
        if (continuous_default.size() == 1)
        {
            has_default = true;
            default_voltage = continuous_default.front()->get_value_int();
        }
        const bool multiple_voltages = list_of_voltages.size() > 1;
        const std::string parent =
            parent_rail.size() == 1 ? HELPERS::to_lower(parent_rail.front()->value_to_string()) : std::string();

        std::string voltage_field = rail + s_voltage_field_suffix;
        // The rail's usual field is passed on, and replaced only when the rail runs from the
        // core-logic supply.
        if (rail == s_core_rail || hps_rail_shares_vccl(rail, voltage_field, main_config))
            voltage_field = s_core_voltage_field;
        // The rail's own field first, then its parent's.
        std::vector<FIELD_TYPE_ID> voltage_fields = {FIELD_TYPE_ID(PE_MANAGER_BASE::s_main_category, voltage_field)};
        // A rail fed by a parent can take its voltage from the parent's field.
        if (!parent.empty())
            voltage_fields.emplace_back(PE_MANAGER_BASE::s_main_category, parent + s_voltage_field_suffix);
        // A value of -1 means that no field was found, so a configured 0 still counts as
        // configured.
        int voltage_in_cfg = -1;
        for (const FIELD_TYPE_ID& field : voltage_fields)
        {
            if (!configuration.field_exists(field))
                continue;
            const FIELD_VALUE* voltage_fv = configuration.get_field_value(field);
            // A rail and its parent must not disagree: 850 in the first field and 900 in the
            // second stop the build, while a first value of 0 gives way to the second.
            if (voltage_in_cfg > 0 && voltage_in_cfg != voltage_fv->get_value_int())
                throw ZAN_EXCEPTION("voltage_in_cfg == voltage_fv->get_value_int()", __FILE__, __LINE__);
            voltage_in_cfg = voltage_fv->get_value_int();
        }
        const int voltage = voltage_in_cfg >= 0 ? voltage_in_cfg : default_voltage;
        const bool using_default = voltage_in_cfg < 0;
        // True for a rail with 1000 and 1100 listed, no default and no configured field. It is not
        // an error by itself: only the branches that use the voltage throw, so a rail with nothing
        // but transceiver regions passes.
        const bool needs_voltage = multiple_voltages && !has_default && using_default;

        // Runs once per rail, before the regions and whatever they are.
        if (s_velot3_rails.count(rail) != 0)
        {
            const bool in_powerup_rails = s_powerup_rails.count(rail) != 0;
            // The power-up rails go on with the fallback voltage instead.
            if (needs_voltage && !in_powerup_rails)
                throw ZAN_EXCEPTION("!multiple_voltages || has_default || !using_default || in_powerup_rails", __FILE__,
                                    __LINE__);
            create_velot3_tile_leakage_pes(config_type, config_id, configuration, rail, voltage, in_powerup_rails);
        }

        // A rail may list many regions of one kind, but the makers called for them cover all dies
        // or stacks in one go. The flags keep HSSI_0_0, HSSI_0_1 and so on from building the same
        // elements again; they start anew for each rail.
        bool xcvr_done = false;
        bool memory_interface_done = false;
        bool side_done = false;
        for (const FIELD_VALUE* region_value : regions)
        {
            const std::string region = region_value->value_to_string();
            if (region == s_region_default)
            {
                if (needs_voltage)
                    throw ZAN_EXCEPTION("!multiple_voltages || has_default || !using_default", __FILE__, __LINE__);
                if (s_rails_without_supply.count(rail) == 0)
                    add_power_supply_with_voltage(config_type, config_id, main_config, rail, voltage);
                // The check is needed because the maker throws for a base device without known
                // stacks; it filters the rails itself.
                if (has_hbm)
                    create_hbm_leakage_pes(config_type, config_id, configuration, rail, voltage);
                create_heat_source_leakage_pes(config_type, config_id, configuration, rail, voltage);
                create_pattern_dependent_leakage_pes(config_type, config_id, main_config, block_counts, rail, voltage);
                create_xcvr_die_digital_leakage_pes(config_type, config_id, configuration, rail, voltage);
            }
            else if (region == s_region_io)
            {
                // Stricter than needs_voltage: a configured voltage does not help here, because
                // the fallback voltage is what gets passed on.
                if (multiple_voltages && !has_default)
                    throw ZAN_EXCEPTION("!multiple_voltages || has_default", __FILE__, __LINE__);
                add_block_package_net_supplies(config_type, config_id, configuration, rail, default_voltage);
            }
            else if (s_memory_interface_regions.count(region) != 0)
            {
                // Parts without memory stacks may still list these regions, which are then passed
                // over.
                if (!has_hbm || memory_interface_done)
                    continue;
                memory_interface_done = true;
                if (needs_voltage)
                    throw ZAN_EXCEPTION("!multiple_voltages || has_default || !using_default", __FILE__, __LINE__);
                create_hbm_leakage_pes(config_type, config_id, configuration, rail, voltage);
            }
            else if (s_xcvr_regions.count(region) != 0)
            {
                if (xcvr_done)
                    continue;
                xcvr_done = true;
                // No voltage is passed, so a rail without a settled voltage is accepted here.
                create_xcvr_die_analog_leakage_pes(config_type, config_id, configuration, rail);
            }
            else if (s_side_regions.count(region) != 0)
            {
                if (side_done)
                    continue;
                side_done = true;
                // Takes the last listed voltage and not the configured or fallback one: with 800
                // and 900 listed, the side regions get 900.
                create_xcvr_die_digital_leakage_pes(config_type, config_id, configuration, rail,
                                                    list_of_voltages.back()->get_value_int());
            }
        }
    }

    // These elements take their rails from the power tree, so they are built once after the loop
    // and not once per rail.
    for (const std::string& die_type : s_pm_die_types)
        create_xcvr_die_pm_leakage_pes(die_type, config_type, config_id, configuration);
}

// Creates the root of the tree and records on it everything that describes the selected part. The
// attributes are also input: get_leakage_tree_place and the power-mode maker read base device,
// binning and speed grade back from here, so a change to their text changes which nodes of the
// power tree are found.
void PE_MANAGER_KZ::set_top_level_leakage_attributes(const std::string& config_type,
                                                     int config_id,
                                                     ZAN_CONFIGURATION* main_config)
{
    using namespace kz_leakage_tree;
    if (main_config == nullptr)
        throw ZAN_EXCEPTION("config", __FILE__, __LINE__);
    // The null parent makes this the root; the other elements name it as their parent.
    PE_JX_LEAKAGE* top_level_pe =
        create_leakage_pe(config_type, config_id, *main_config, PE_JX_LEAKAGE::s_top_level_name,
                          PE_JX_LEAKAGE::s_top_level_type, nullptr, false, false);
    ZAN_ASSERT(top_level_pe != nullptr);
    // Stored at once, as the other makers reach the element only through m_top_level_leakage_pe.
    set_top_level_leakage_pe(top_level_pe);

    // The same text serves as binning and as power model.
    const std::string power_model = get_power_model();
    top_level_pe->add_attribute(PE_JX_LEAKAGE::s_device, get_main_field_device(), false);
    top_level_pe->add_attribute(PE_JX_LEAKAGE::s_base_device, get_main_field_hidden_base_device(), false);
    top_level_pe->add_attribute(PE_JX_LEAKAGE::s_power_characteristics, get_power_characteristic(), false);
    top_level_pe->set_tt_to_max_ratios(get_tt_to_max_ratios());
    top_level_pe->add_attribute(PE_JX_LEAKAGE::s_binning, power_model, false);
    // The element carries the design's own data (the engine's flag).
    top_level_pe->set_contains_zano_info(true);
    // Stored as text, so grade 2 becomes "2" and is turned into a node type when it is read back.
    top_level_pe->add_attribute(PE_JX_LEAKAGE::s_mktg_speed_grade, std::to_string(get_mktg_speed_grade()), false);
    top_level_pe->add_attribute(PE_JX_LEAKAGE::s_power_model, power_model, false);
    // Without VID both attributes are left off; they are not set to a negative value.
    if (is_vid_enabled(*main_config))
    {
        top_level_pe->add_attribute(PE_JX_LEAKAGE::s_supports_vid, PE_JX_LEAKAGE::s_yes, false);
        top_level_pe->add_attribute(PE_JX_LEAKAGE::s_vid_setting, PE_JX_LEAKAGE::s_on, false);
    }
    set_core_heat_sources(*top_level_pe);
    top_level_pe->set_vid_rails(m_vid_rails);
    top_level_pe->set_vid_voltage(m_vid_voltage);
}

// Collects the typical-to-maximum ratios of the part's speed grade, one child node per rail, with
// an optional OTHER entry kept apart from the named rails.
PE_JX_LEAKAGE::TT_TO_MAX_RATIOS PE_MANAGER_KZ::get_tt_to_max_ratios()
{
    static const std::string s_tag_ratios = "TT_TO_MAX_RATIOS";
    static const std::string s_tag_other = "OTHER";
    std::vector<std::string> path;
    append_device_path_to_family(get_main_field_family(), get_main_field_device(), path);
    path.push_back(s_tag_ratios);
    path.push_back(std::to_string(get_mktg_speed_grade()));
    PE_JX_LEAKAGE::TT_TO_MAX_RATIOS ratios;
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const MORAVEL_DEVICE_DATA_NODE* grade =
        MORAVEL_DEVICE_DATA::find_node(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    // Ratios are optional for a part: without a node for the grade, the default-built set is
    // returned.
    if (grade == nullptr)
        return ratios;
    for (const auto& child : grade->get_children())
    {
        const FIELD_VALUE* value = child->get_value();
        // A child without a value becomes 0.0 and so fails the check below instead of passing
        // unnoticed.
        const double ratio = value != nullptr ? value->get_value_double() : 0.0;
        // Written as a negation so that a NaN is refused as well, which "ratio < 1.0" would let
        // through.
        if (!(ratio >= 1.0))
            throw ZAN_EXCEPTION("The typical-to-maximum ratio " + child->get_tag() + " of " + get_main_field_device() +
                                    " must be a number of at least 1 (device data, line " +
                                    std::to_string(child->get_line()) + ")",
                                __FILE__, __LINE__);
        // The other tags become lower-case keys, like the rail names of the build: a tag VCC with
        // 1.25 is kept as "vcc".
        if (child->get_tag() == s_tag_other)
            ratios.other = ratio;
        else
            ratios.by_rail[HELPERS::to_lower(child->get_tag())] = ratio;
    }
    return ratios;
}

// Sums the rounded leakage counts of all blocks for one leakage type. Inside a build the sum is
// kept per type, so only the first rail that needs it pays for it; outside a build it is computed
// at each call.
int64_t PE_MANAGER_KZ::pattern_dependent_leakage_total(int pdl_node_type, const std::vector<PDL_PE_COUNT>& counts)
{
    // Within a build every rail asks for the same sums over the same counts.
    LEAKAGE_BUILD_CACHE& cache = m_leakage_build_cache;
    // The vector is recognized by its address and not by its content, so it must not be changed
    // during a build. Another vector drops the kept sums.
    if (cache.active && cache.pdl_counts != &counts)
    {
        cache.pdl_counts = &counts;
        cache.pdl_totals.clear();
    }
    if (cache.active)
    {
        const auto kept = cache.pdl_totals.find(pdl_node_type);
        if (kept != cache.pdl_totals.end())
            return kept->second;
    }
    // Many blocks share their type, utilization and instances: each distinct
    // count is rounded once and taken as often as it occurs. Summed wide:
    // many large counts must not wrap.
    std::map<std::tuple<int, int, int>, int64_t> occurrences;
    // The key needs all three values that get_pdl_leakage_count is given; a further input to it
    // would have to join the key.
    for (const PDL_PE_COUNT& entry : counts)
        ++occurrences[{entry.pe_type, entry.utilization_factor, entry.instances}];
    int64_t total = 0;
    for (const auto& [key, times] : occurrences)
    {
        // If 1000 blocks share one key and its rounded count is 3, a single call gives 1000 * 3 =
        // 3000. Rounding the sum instead of each block would give another result.
        PDL_PE_COUNT entry;
        std::tie(entry.pe_type, entry.utilization_factor, entry.instances) = key;
        // The number of occurrences is 64 bits wide, so the product is too.
        total += times * get_pdl_leakage_count(pdl_node_type, entry);
    }
    // Kept only during a build, since nothing would clear the sums afterwards.
    if (cache.active)
        cache.pdl_totals.emplace(pdl_node_type, total);
    return total;
}

// For each pattern-dependent type with data for the rail, adds an element with the summed count
// and, if that is not zero, its companion. The counts do not depend on the rail; the rail only
// decides which types apply and at what voltage.
void PE_MANAGER_KZ::create_pattern_dependent_leakage_pes(const std::string& config_type,
                                                         int config_id,
                                                         ZAN_CONFIGURATION* main_config,
                                                         const std::vector<PDL_PE_COUNT>& counts,
                                                         const std::string& rail,
                                                         int voltage_mv)
{
    using namespace kz_leakage_tree;
    if (main_config == nullptr)
        throw ZAN_EXCEPTION("config", __FILE__, __LINE__);
    const UTN_MICRO_TNODES_ENUM supply = node_type(rail);
    const auto [device_root, binning, speed_grade] = get_leakage_tree_place();

    for (const auto& [pdl_type, companion_type] : s_pdl_types)
    {
        const UTN_DAG_NODE* node = PE::move_to_micro_tnode(device_root, {pdl_type, binning, speed_grade});
        // The part has no data for this type, so its companion is left out too.
        if (node == nullptr)
            continue;
        const UTN_MICRO_TNODES_ENUM power_supply_enum = supply;
        ZAN_ASSERT(power_supply_enum != UTN_MICRO_TNODES_INVALID);
        if (!node->data_exists(1, power_supply_enum))
            continue;

        const int64_t total = pattern_dependent_leakage_total(pdl_type, counts);
        // The sum is 64 bits wide but an element takes an unsigned count. With 32 bits, 4294967296
        // would turn into 0 in the cast below, so a sum out of range stops the build.
        ZAN_ASSERT_MSG(total >= 0 && total <= std::numeric_limits<unsigned>::max(),
                       "Pattern-dependent leakage count out of range: " + std::to_string(total));
        const auto count = static_cast<unsigned>(total);

        // Both elements of a pair differ only in type and count, and the count is also written as
        // the attribute text.
        const auto add_element = [&](UTN_MICRO_TNODES_ENUM type, unsigned element_count) {
            PE_JX_LEAKAGE* element = create_leakage_pe(config_type, config_id, *main_config, rail, node_type_name(type),
                                                       m_top_level_leakage_pe, true, false);
            element->add_power_supply(supply, voltage_mv);
            element->set_count(element_count);
            element->add_attribute(s_attribute_num_hs, std::to_string(element_count), true);
            set_core_heat_sources(*element);
        };
        add_element(pdl_type, count);
        // The companion has the count 1 however large the sum is: 37 gives elements with 37 and 1,
        // while 0 gives a single element with 0 and no companion.
        if (count != 0)
            add_element(companion_type, 1);
    }
}

// Adds the plain element that carries the rail's supply in the core region. The caller keeps out
// the rails of s_rails_without_supply; nothing here checks for them.
void PE_MANAGER_KZ::add_power_supply_with_voltage(const std::string& config_type,
                                                  int config_id,
                                                  ZAN_CONFIGURATION* main_config,
                                                  const std::string& rail,
                                                  int voltage_mv)
{
    using namespace kz_leakage_tree;
    // A voltage of 0 is accepted; only a negative one is refused.
    ZAN_ASSERT_MSG(voltage_mv >= 0, "voltage >= 0");
    if (main_config == nullptr)
        throw ZAN_EXCEPTION("config", __FILE__, __LINE__);
    PE_JX_LEAKAGE* element =
        create_leakage_pe(config_type, config_id, *main_config, rail, node_type_name(s_rail_supply_type),
                          m_top_level_leakage_pe, false, false);
    element->add_power_supply(node_type(rail), voltage_mv);
    set_core_heat_sources(*element);
}

// Replaces the whole tree after a change of the design: old elements out, new ones built, then
// their power annotated. The steps depend on each other, so their order must stay.
void PE_MANAGER_KZ::rebuild_leakage_power_elements()
{
    const std::string& config_type = get_thermal_calculations_config_type();
    // A design without a device selection has no part, hence no tree.
    const auto main_configs = m_configurations.find(config_type);
    // The entry may be absent or present but empty; both mean that no device is selected. The main
    // configuration is asked for only when there is one.
    const bool has_part = main_configs != m_configurations.end() && !main_configs->second.empty();
    ZAN_CONFIGURATION* main_config = has_part ? get_main_configuration() : nullptr;
    // Done even without a part, so that a design that lost its device keeps no elements of the old
    // one.
    remove_power_elements_all(config_type);
    // The pointer refers to an element that was just removed, so it must be reset before anything
    // reads it.
    reset_top_level_leakage_pe();
    if (!has_part)
        return;
    build_leakage_power_elements(config_type, 0, main_config);
    // Needs the finished tree, so it comes last.
    annotate_power_all(config_type, PE_SCOPE_ALL);
}
