#include "pe_manager_pe2.h"

#include "configuration_mapping_rules.h"
#include "debug_message.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_double.h"
#include "field_value_int.h"
#include "field_value_string.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "pe_mapping_rules.h"
#include "pe_type_description.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_model_nodes.h"

#include <cmath>
#include <set>
#include <utility>

#include <boost/iostreams/device/null.hpp>
#include <boost/iostreams/stream.hpp>

template class PE_MANAGER<PE2, PE2_DATA>;

namespace
{
const char* const s_no_detailed_category = "Detailed category is meaningless for PE2 objects!";
const char* const s_core_heat_source = "u0";

// Engine values of the rails and nodes that the translations and the rails
// treat on their own.
constexpr UTN_MICRO_TNODES_ENUM s_node_block = 3639;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vccedm_in = 9374;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vcceht = 3031;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vcceht_pll = 3043;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vcceht_pvt = 6003;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vccer = 3044;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vccet = 3045;
// The voltage of the fixed transceiver rails.
constexpr int s_xcvr_fixed_rail_mv = 1800;

// Whether the notice on the skipped VCCEDM_IN rail has been printed in this
// process.
bool s_vccedm_in_notice_printed = false;

// The rule evaluated into the result with the element's context: the
// configuration, the rule manager, the type, the instance path and the
// index, and the names given (every other input empty).
void execute_for_element(TRANSLATION_RULE& rule,
                         ZAN_CONFIGURATION& configuration,
                         PE_MANAGER_INTERFACE* rule_manager,
                         const PE_TYPE_ID& pe_type,
                         const std::string* instance_path,
                         int pe_index,
                         const std::string* attribute_name,
                         const std::string* supply_name,
                         const std::string* port_name,
                         FIELD_VALUE& result)
{
    rule.execute(&configuration, rule_manager, nullptr, nullptr, nullptr, &pe_type, instance_path, pe_index,
                 attribute_name, supply_name, nullptr, port_name, result);
}

// The supplies table below a molecule node.
const UTN_DAG_CHILDREN& molecule_supplies(const UTN_DAG_NODE& molecule_node)
{
    const UTN_DAG_NODE* supply_node = molecule_node.get_child(PE_NODE_SUPPLIES);
    ZAN_ASSERT(supply_node != nullptr);
    const UTN_DAG_CHILDREN* supplies = supply_node->get_children();
    ZAN_ASSERT(supplies != nullptr);
    return *supplies;
}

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

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_configuration_package_path(const ZAN_CONFIGURATION& configuration,
                                                                       const std::string& config_type)
{
    const std::vector<std::string> field_values =
        configuration.get_field_texts({FIELD_TYPE_ID("main", "family"), FIELD_TYPE_ID("main", "device"),
                                       FIELD_TYPE_ID("main", "xcvr_grade"), FIELD_TYPE_ID("main", "package")},
                                      config_type, s_missing_field_hint);
    ZAN_ASSERT(field_values.size() == 4);
    return {"ROOT",          "ZAN_DATA",    "FAMILIES",      field_values[0], "DEVICES",
            field_values[1], "XCVR_GRADES", field_values[2], "PACKAGES",      field_values[3]};
}

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_dice_path()
{
    return {"ROOT", "ZAN_DATA", "DICE"};
}

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_io_banks_path()
{
    PDEV_ZANM_MANAGER::PATH path = get_main_package_path();
    path.push_back("IO_BANKS");
    return path;
}

std::string PE_MANAGER_PE2::get_main_device_revision()
{
    const FIELD_VALUE* revision =
        MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(),
                                       {"ROOT", "ZAN_DATA", "FAMILIES", get_main_field_family(), "DEVICES",
                                        get_main_field_device(), "DEVICE_REVISION"},
                                       MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(revision != nullptr);
    return revision->get_value_string();
}

ZAN_CONFIGURATION* PE_MANAGER_PE2::get_configuration_checked(const std::string& config_type, unsigned config_id)
{
    // Read through the list itself: an empty entry must fail its own check
    // rather than be bound to a reference.
    const auto found = m_configurations.find(config_type);
    ZAN_ASSERT_MSG(found != m_configurations.end(),
                   "No configuration found for configuration type \"" + config_type + "\"");
    const CONFIGURATION_LIST& configurations = found->second;
    ZAN_ASSERT_MSG(config_id < configurations.size(), "Element with configuration ID \"" + std::to_string(config_id) +
                                                          "\" doesn't exist for configuration type \"" + config_type +
                                                          "\"");
    ZAN_CONFIGURATION* config_ptr = configurations[config_id].get();
    ZAN_ASSERT(config_ptr != nullptr);
    return config_ptr;
}

PE_MANAGER_PE2::PE_MAPPING_CHAIN PE_MANAGER_PE2::get_pe_mapping_chain(const std::string& config_type,
                                                                      const PE_TYPE_ID& pe_type) const
{
    PE_MAPPING_CHAIN chain{{config_type, pe_type}};
    const PE_MAPPING_RULES* mapping =
        &get_architecture().get_configuration_mapping_rules(config_type)->get_existing(pe_type);
    while (!mapping->inherits.config.empty())
    {
        const PE_MAPPING_RULES::INHERITS& parent = mapping->inherits;
        ZAN_ASSERT((parent.pe.type != UTN_MICRO_TNODES_INVALID) &&
                   (parent.pe.top_level_type != UTN_MICRO_TNODES_INVALID));
        chain.emplace_back(parent.config, parent.pe);
        mapping = &get_architecture().get_configuration_mapping_rules(parent.config)->get_existing(parent.pe);
    }
    return chain;
}

RESOURCE_COUNT* PE_MANAGER_PE2::find_count_rule(const PE_MAPPING_RULES& mapping) const
{
    const PE_MAPPING_RULES* m = &mapping;
    while (m->instance_count == nullptr)
    {
        const PE_MAPPING_RULES::INHERITS& parent = m->inherits;
        if (parent.config.empty() || parent.pe.type == UTN_MICRO_TNODES_INVALID ||
            parent.pe.top_level_type == UTN_MICRO_TNODES_INVALID)
            return nullptr;
        m = &get_architecture().get_configuration_mapping_rules(parent.config)->get_existing(parent.pe);
    }
    return m->instance_count.get();
}

std::string PE_MANAGER_PE2::get_device_revision(const PE_TYPE_ID& pe_type,
                                                const std::string& config_type,
                                                ZAN_CONFIGURATION& configuration,
                                                const PE_MAPPING_CHAIN& chain,
                                                bool use_rule_manager)
{
    PE_MANAGER_INTERFACE* rule_manager = use_rule_manager ? this : nullptr;
    const std::string instance_path;
    for (const auto& [chain_config_type, chain_pe_type] : chain)
    {
        TRANSLATION_RULE* rule = get_architecture()
                                     .get_configuration_mapping_rules(chain_config_type)
                                     ->get_device_revision_translation(chain_pe_type);
        if (rule == nullptr)
            continue;
        FIELD_VALUE_STRING revision;
        execute_for_element(*rule, configuration, rule_manager, pe_type, &instance_path, 0, nullptr, nullptr, nullptr,
                            revision);
        return revision.get_value_string();
    }
    throw ZAN_EXCEPTION("Did not find device revision translation rule for PE type \"" +
                            std::string(utn_get_debug_string(pe_type.die_type)) + ":" +
                            utn_get_debug_string(pe_type.top_level_type) + ":" + utn_get_debug_string(pe_type.type) +
                            "\" in configuration \"" + config_type + "\", nor in any of its ancestors.",
                        __FILE__, __LINE__);
}

const UTN_DAG_NODE* PE_MANAGER_PE2::fetch_topcell_root(const PE_TYPE_ID& pe_type, const std::string& revision, int kind)
{
    ZAN_ASSERT_MSG(kind == TOPCELL_MODEL_DYNAMIC || kind == TOPCELL_MODEL_TOPCELL || kind == TOPCELL_MODEL_SUPPLY_MAP,
                   "Unknown topcell model kind " + std::to_string(kind));
    if (kind == TOPCELL_MODEL_DYNAMIC && !molecule_has_dynamic_model(pe_type, revision))
        return nullptr;
    const PDEV_TOPCELL_MODELS models =
        m_pdev_manager.retrieve_model_name_for_topcell(revision, pe_type.die_type, pe_type.top_level_type);
    std::string model = models.topcell_model;
    std::string variant;
    if (kind == TOPCELL_MODEL_DYNAMIC)
    {
        model = models.dynamic_model;
        variant = "dynamic";
    }
    else if (kind == TOPCELL_MODEL_SUPPLY_MAP)
    {
        model = models.supply_model;
        variant = "supply_map";
    }
    const UTN_DAG_NODE* topcell_root =
        m_utnodes->fetch_micro_tnodes_dag(utn_get_debug_string(pe_type.top_level_type), model, variant, true)
            .get_root();
    ZAN_ASSERT(topcell_root != nullptr);
    return topcell_root;
}

bool PE_MANAGER_PE2::molecule_has_dynamic_model(const PE_TYPE_ID& pe_type, const std::string& revision)
{
    const std::string& model_id = m_pdev_manager.get_model_id_for_die(pe_type.die_type, s_node_block, revision);
    const UTN_MICRO_TNODES_ENUM block = HELPERS::utn_enum_by_name(model_id);
    MOLECULES_BY_BLOCK& blocks = m_dynamic_model_cache[pe_type.die_type];
    const auto cached = blocks.find(block);
    if (cached != blocks.end())
        return cached->second.count(pe_type.type) != 0;

    const UTN_DAG_NODE* root = get_die_block_root(pe_type.die_type, model_id);
    const UTN_DAG_CHILDREN* molecules = root->get_children();
    ZAN_ASSERT(molecules != nullptr);
    // The set is kept only once the whole table has been read, so that a
    // faulty entry fails every question rather than leaving half an answer.
    MOLECULE_SET with_dynamic_model;
    for (auto entry = mtl_hash_begin(*molecules); entry != molecules->end(); ++entry)
    {
        const UTN_DAG_NODE* molecule_node = entry->second;
        ZAN_ASSERT(molecule_node != nullptr);
        if (root->get_data(entry->first).to_float() > 1.0F)
            with_dynamic_model.insert(molecule_node->get_type());
    }
    return blocks.emplace(block, std::move(with_dynamic_model)).first->second.count(pe_type.type) != 0;
}

const UTN_DAG_NODE* PE_MANAGER_PE2::get_die_block_root(UTN_MICRO_TNODES_ENUM die_type, const std::string& model_id)
{
    const UTN_DAG_NODE* die_root =
        m_utnodes->fetch_micro_tnodes_dag(utn_get_debug_string(die_type), model_id, std::string(), true).get_root();
    ZAN_ASSERT(die_root != nullptr);
    const UTN_DAG_NODE* block_root = die_root->move_to_node(1, s_node_block);
    ZAN_ASSERT(block_root != nullptr);
    return block_root;
}

void PE_MANAGER_PE2::apply_pe_translations(const PE_TYPE_ID& pe_type,
                                           PE_GROUP& group,
                                           const std::string& config_type,
                                           ZAN_CONFIGURATION& configuration,
                                           int pe_index,
                                           const PE_MAPPING_CHAIN& chain,
                                           bool use_rule_manager,
                                           bool temperature_rule_must_exist)
{
    PE_MANAGER_INTERFACE* rule_manager = use_rule_manager ? this : nullptr;
    PE2* pe = group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    const std::string& instance_path = group.instance_path;
    trace() << "populate : " << instance_path << "\n";

    std::unordered_set<UTN_MICRO_TNODES_ENUM> done_attributes;
    std::set<std::pair<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM>> done_variables;
    bool global_hs_done = false;
    bool local_hs_done = false;
    bool temperature_done = false;
    for (const auto& [chain_config_type, chain_pe_type] : chain)
    {
        const PE_MAPPING_RULES& mapping =
            get_architecture().get_configuration_mapping_rules(chain_config_type)->get_existing(chain_pe_type);

        for (const auto& [attribute_name, rule] : mapping.attribute_translations)
        {
            if (!done_attributes.insert(HELPERS::utn_enum_by_name(attribute_name)).second)
                continue;
            const std::string value = evaluate_translation_text(*rule, configuration, attribute_name, rule_manager,
                                                                pe_type, instance_path, pe_index);
            trace() << "  attribute " << attribute_name << " = " << value << "\n";
            set_pe_attribute(*pe, chain_pe_type, attribute_name, value);
        }
        if (!global_hs_done && mapping.global_heat_source_translation != nullptr)
        {
            FIELD_VALUE_STRING name;
            execute_for_element(*mapping.global_heat_source_translation, configuration, rule_manager, pe_type,
                                &instance_path, pe_index, nullptr, nullptr, nullptr, name);
            trace() << "[translation rule] global heat source " << name.get_value_string() << "\n";
            set_global_heat_source(group, name.get_value_string());
            global_hs_done = true;
        }
        if (!local_hs_done && mapping.local_heat_source_translation != nullptr)
        {
            FIELD_VALUE_STRING name;
            execute_for_element(*mapping.local_heat_source_translation, configuration, rule_manager, pe_type,
                                &instance_path, pe_index, nullptr, nullptr, nullptr, name);
            set_local_heat_source(group, name.get_value_string());
            local_hs_done = true;
        }
        if (!temperature_done && mapping.temperature_translation != nullptr)
        {
            FIELD_VALUE_DOUBLE temperature;
            execute_for_element(*mapping.temperature_translation, configuration, rule_manager, pe_type, &instance_path,
                                pe_index, nullptr, nullptr, nullptr, temperature);
            pe->set_temperature(temperature.get_value_double());
            temperature_done = true;
        }
        for (const auto& [signal_name, variables] : mapping.variable_translations)
        {
            const UTN_MICRO_TNODES_ENUM signal = HELPERS::utn_enum_by_name(signal_name);
            for (const auto& [variable_name, rule] : variables)
            {
                const UTN_MICRO_TNODES_ENUM variable_type = HELPERS::utn_enum_by_name(variable_name);
                if (!done_variables.emplace(signal, variable_type).second)
                    continue;
                ZAN_ASSERT(rule != nullptr);
                apply_variable_translation(*rule, *pe, signal, variable_type, signal_name, configuration, rule_manager,
                                           pe_type, instance_path, pe_index);
            }
        }
    }
    if (!temperature_done && temperature_rule_must_exist)
    {
        throw ZAN_EXCEPTION("Did not find temperature translation rule for PE type \"" +
                                std::string(utn_get_debug_string(pe_type.top_level_type)) + ":" +
                                utn_get_debug_string(pe_type.type) + "\" in configuration \"" + config_type +
                                "\", nor in any of its ancestors.",
                            __FILE__, __LINE__);
    }
}

void PE_MANAGER_PE2::apply_variable_translation(TRANSLATION_RULE& rule,
                                                PE2& element,
                                                UTN_MICRO_TNODES_ENUM signal,
                                                UTN_MICRO_TNODES_ENUM variable_type,
                                                const std::string& signal_name,
                                                ZAN_CONFIGURATION& configuration,
                                                PE_MANAGER_INTERFACE* rule_manager,
                                                const PE_TYPE_ID& pe_type,
                                                const std::string& instance_path,
                                                int pe_index)
{
    FIELD_VALUE_DOUBLE value;
    execute_for_element(rule, configuration, rule_manager, pe_type, &instance_path, pe_index, nullptr, nullptr,
                        &signal_name, value);
    trace() << "  variable " << signal_name << "." << utn_get_debug_string(variable_type) << " = "
            << value.get_value_double() << "\n";
    element.set_variable(signal, variable_type, static_cast<float>(value.get_value_double()));
}

void PE_MANAGER_PE2::apply_rail_voltage_translations(const PE_TYPE_ID& pe_type,
                                                     PE_GROUP& group,
                                                     ZAN_CONFIGURATION& configuration,
                                                     int pe_index,
                                                     const PE_MAPPING_CHAIN& chain,
                                                     bool use_rule_manager)
{
    PE_MANAGER_INTERFACE* rule_manager = use_rule_manager ? this : nullptr;
    PE2* pe = group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    std::unordered_set<UTN_MICRO_TNODES_ENUM> done_rails;
    for (const auto& [chain_config_type, chain_pe_type] : chain)
    {
        const PE_MAPPING_RULES& mapping =
            get_architecture().get_configuration_mapping_rules(chain_config_type)->get_existing(chain_pe_type);
        for (const auto& [rail_name, rule] : mapping.supply_translations)
        {
            const UTN_MICRO_TNODES_ENUM rail = HELPERS::utn_enum_by_name(rail_name);
            if (!done_rails.insert(rail).second)
                continue;
            pe->set_rail_voltage(rail, evaluate_translation_int(*rule, rail_name, configuration, rule_manager, pe_type,
                                                                group.instance_path, pe_index));
        }
    }
}

void PE_MANAGER_PE2::set_pe_attribute(PE2& element,
                                      const PE_TYPE_ID& pe_type,
                                      const std::string& name,
                                      const std::string& value)
{
    const PE_TYPE_DESCRIPTION* description = get_architecture().find_pe_type_description(pe_type);
    switch (lookup_int_or_zero(description, name))
    {
    case 0:
        element.set_attribute(HELPERS::utn_enum_by_name(name), HELPERS::utn_enum_by_name(value));
        break;
    case 1:
        element.set_numeric_attribute(HELPERS::utn_enum_by_name(name), HELPERS::binary_string_to_unsigned(value));
        break;
    default:
        throw ZAN_EXCEPTION("Unexpected attribute type!", __FILE__, __LINE__);
    }
}

int PE_MANAGER_PE2::evaluate_translation_int(TRANSLATION_RULE& rule,
                                             const std::string& name,
                                             ZAN_CONFIGURATION& configuration,
                                             PE_MANAGER_INTERFACE* rule_manager,
                                             const PE_TYPE_ID& pe_type,
                                             const std::string& instance_path,
                                             int pe_index)
{
    FIELD_VALUE_INT value;
    execute_for_element(rule, configuration, rule_manager, pe_type, &instance_path, pe_index, nullptr, &name, nullptr,
                        value);
    return value.get_value_int();
}

std::string PE_MANAGER_PE2::evaluate_translation_text(TRANSLATION_RULE& rule,
                                                      ZAN_CONFIGURATION& configuration,
                                                      const std::string& attribute_name,
                                                      PE_MANAGER_INTERFACE* rule_manager,
                                                      const PE_TYPE_ID& pe_type,
                                                      const std::string& instance_path,
                                                      int pe_index)
{
    FIELD_VALUE_STRING value;
    execute_for_element(rule, configuration, rule_manager, pe_type, &instance_path, pe_index, &attribute_name, nullptr,
                        nullptr, value);
    return value.get_value_string();
}

void PE_MANAGER_PE2::check_new_pe(const PE2* pe)
{
    ZAN_ASSERT(pe != nullptr);
}

void PE_MANAGER_PE2::set_power_element_rails(PE_GROUP& group,
                                             const UTN_DAG_NODE& molecule_node,
                                             const UTN_DAG_NODE& supply_map_node,
                                             UTN_MICRO_TNODES_ENUM die_type,
                                             const std::string& die_instance,
                                             const std::string& temperature_grade,
                                             const PDEV_ZANM_MANAGER::PATH& package_path)
{
    PE2* pe = group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    const UTN_DAG_CHILDREN& supplies = molecule_supplies(molecule_node);
    const std::string device_znum = get_device_znum();
    for (auto entry = mtl_hash_begin(supplies); entry != supplies.end(); ++entry)
    {
        const UTN_MICRO_TNODES_ENUM rail = entry->first;
        if (rail == s_rail_vccedm_in)
        {
            if (!s_vccedm_in_notice_printed)
            {
                s_vccedm_in_notice_printed = true;
                print_debug_message(2, "Notice: the rail %s of the molecules' supplies is skipped.",
                                    utn_get_debug_string(rail));
                print_debug_message(2, "Remove hack for VCCEDM_IN rail in PE_MANAGER_PE2");
                print_debug_message(2, "once the device data describes that rail.");
                print_debug_message(2, "This notice is printed once.");
            }
            continue;
        }
        const PDEV_RAIL_INFO info = m_pdev_manager.get_rail_info(rail, supply_map_node, die_type, die_instance,
                                                                 device_znum, package_path, temperature_grade, {});
        pe->set_rail(rail, info.voltage_mv, info.fixed_voltage, info.first_bump_rail, info.tt_to_max_ratio,
                     info.package_ball);
        PDEV_RAIL_INFO& ball = group.data.map_to_pkg_ball[rail];
        ball.package_ball = info.package_ball;
        ball.user_string = info.user_string;
        trace() << "  rail " << utn_get_debug_string(rail) << " = " << info.voltage_mv << " mV, " << info.user_string
                << "\n";
    }
}

void PE_MANAGER_PE2::set_xcvr_rail_voltages(PE2& element, const UTN_DAG_NODE& molecule_node, ZAN_CONFIGURATION&)
{
    std::vector<FIELD_VALUE*> channel_counts;
    std::vector<FIELD_VALUE*> xcvr_vccert_voltages;
    get_field_values(FIELD_TYPE_ID("xcvr", "channel_count"), "xcvr_channels", channel_counts);
    get_field_values(FIELD_TYPE_ID("xcvr", "vccer_vccet"), "xcvr_channels", xcvr_vccert_voltages);
    const size_t num_rows = channel_counts.size();
    ZAN_ASSERT(xcvr_vccert_voltages.size() == num_rows);
    for (size_t row = 0; row < num_rows; ++row)
    {
        const int channels = channel_counts[row]->get_value_int();
        const double volts = xcvr_vccert_voltages[row]->get_value_double();
        if (channels <= 0 || !(volts > 0.0))
            continue;
        // Rounded, not truncated: an entry such as 1.005 V is just below
        // 1005 mV in binary and would otherwise lose a millivolt.
        const int channel_mv = HELPERS::round_to_int(volts * 1000.0);
        if (channel_mv == 0)
            return;
        const UTN_DAG_CHILDREN& supplies = molecule_supplies(molecule_node);
        for (auto entry = mtl_hash_begin(supplies); entry != supplies.end(); ++entry)
        {
            const UTN_MICRO_TNODES_ENUM rail = entry->first;
            int voltage_mv = element.get_rail_voltage(rail);
            if (rail == s_rail_vcceht || rail == s_rail_vcceht_pll || rail == s_rail_vcceht_pvt)
                voltage_mv = s_xcvr_fixed_rail_mv;
            else if (rail == s_rail_vccer || rail == s_rail_vccet)
                voltage_mv = channel_mv;
            element.set_rail_voltage(rail, voltage_mv);
        }
        return;
    }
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
