#include "pe_manager_pe2.h"

#include "configuration_mapping_rules.h"
#include "debug_message.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_double.h"
#include "field_value_int.h"
#include "field_value_string.h"
#include "helpers.h"
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_mapping_rules.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_categories.h"
#include "pwx_pe/pe_model_nodes.h"
#include "pwx_pe/pe_pe2_dump_printer.h"

#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/container_hash/hash.hpp>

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

// The topcell whose elements take their transceiver rail voltages from the
// transceiver channel rows.
constexpr UTN_MICRO_TNODES_ENUM s_topcell_xcvr = 8740;
// The base device whose groups skip the die-box and sector-table checks.
const char* const s_unchecked_base_device = "WV8REVA";
const char* const s_temp_grade_hint =
    "This often happens when a configuration that contains PEs doesn't have this field, but the field is needed to "
    "populate generic information (e.g. voltages, whether die for a PE exists in a package, etc). Most likely "
    "solution is to add this field to the configuration, which also ensures that WTR knows to update PEs when this "
    "field changes.";

// Whether the notice on the skipped VCCEDM_IN rail has been printed in this
// process.
bool s_vccedm_in_notice_printed = false;

// Prints a developer notice the first time it is asked for in this process.
void print_notice_once(bool& printed, const char* text)
{
    if (printed)
        return;
    printed = true;
    print_debug_message(2, "Notice: %s", text);
}
bool s_create_pe2_notice_printed = false;
bool s_xcvr_rails_notice_printed = false;
bool s_unconfigured_variables_notice_printed = false;
bool s_die_box_check_notice_printed = false;
bool s_sector_check_notice_printed = false;

// The text of a device-data node's value.
std::string node_text(const MORAVEL_DEVICE_DATA_NODE& node)
{
    const FIELD_VALUE* value = node.get_value();
    ZAN_ASSERT(value != nullptr);
    return value->value_to_string();
}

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
    // Nothing reads the trace: the stream is marked failed once, so that
    // writing to it skips the formatting of every number as well.
    static boost::iostreams::stream<boost::iostreams::null_sink> s_trace{boost::iostreams::null_sink()};
    static const bool s_failed = [] {
        s_trace.setstate(std::ios::badbit);
        return true;
    }();
    static_cast<void>(s_failed);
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

size_t PE_MANAGER_PE2::EXISTING_INSTANCE_HASH::operator()(const EXISTING_INSTANCE_KEY& key) const
{
    size_t seed = std::hash<PE_TYPE_ID>()(key.first);
    boost::hash_combine(seed, key.second);
    return seed;
}

void PE_MANAGER_PE2::create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    const UPDATE_PASS pass(*this);
    if (scope == PE_SCOPE_LEAKAGE && config_type == s_thermal_calculations_config_type)
    {
        create_device_hierarchy(config_type, config_id);
        return;
    }
    // A configuration type without mapping rules names no type either.
    const ZAN_ARCHITECTURE::MAPPING_RULES_MAP& all_rules = get_architecture().get_mapping_rules();
    const auto found_rules = all_rules.find(config_type);
    if (found_rules == all_rules.end() || found_rules->second->get_pe_mappings().empty())
        return;
    const CONFIGURATION_MAPPING_RULES& rules = *found_rules->second;
    ZAN_CONFIGURATION& configuration = *get_configuration_checked(config_type, config_id);
    const PDEV_ZANM_MANAGER::PATH package_path = get_configuration_package_path(configuration, config_type);
    const std::vector<std::string> field_values =
        configuration.get_field_texts({s_field_temp_grade}, config_type, s_temp_grade_hint);
    ZAN_ASSERT(field_values.size() == 1);
    const std::string& temperature_grade = field_values.front();

    for (const auto& [pe_type, mapping] : rules.get_pe_mappings())
    {
        if (!m_pdev_manager.die_type_in_package(pe_type.die_type, package_path))
            continue;
        const PE_TYPE_DESCRIPTION* description = get_architecture().get_pe_type_description(pe_type);
        if (description->abstract)
            continue;
        const PE_SCOPE type_scope = rules.get_scope(pe_type);
        if (scope != PE_SCOPE_ALL && type_scope != scope)
            continue;
        const RESOURCE_COUNT* count_rule = find_count_rule(mapping);
        if (count_rule == nullptr)
        {
            throw ZAN_EXCEPTION("No RESOURCE_COUNT rule found for PE type \"" +
                                    std::string(utn_get_debug_string(pe_type.top_level_type)) + ":" +
                                    utn_get_debug_string(pe_type.type) + "\" in configuration " + config_type +
                                    "\". This means that there is no way to determine how many PEs of this type to "
                                    "create.",
                                __FILE__, __LINE__);
        }
        const bool use_rule_manager = type_scope < PE_SCOPE_CONFIGURATION;
        const unsigned count =
            count_rule->get_count(&configuration, description, &pe_type, use_rule_manager ? this : nullptr);
        if (count != 0)
        {
            create_pe_group(pe_type, count, configuration, config_type, config_id, temperature_grade, package_path,
                            use_rule_manager);
        }
    }
}

bool PE_MANAGER_PE2::may_have_elements_in_scope(const std::string& config_type, PE_SCOPE scope)
{
    if (scope == PE_SCOPE_ALL || (scope == PE_SCOPE_LEAKAGE && config_type == s_thermal_calculations_config_type))
        return true;
    // Groups are made only from the type's mappings and keep their type's
    // scope; a type without mappings has no groups to pass, so the walks
    // stay as they are for it.
    const ZAN_ARCHITECTURE::MAPPING_RULES_MAP& all_rules = get_architecture().get_mapping_rules();
    const auto found_rules = all_rules.find(config_type);
    if (found_rules == all_rules.end() || found_rules->second->get_pe_mappings().empty())
        return true;
    const CONFIGURATION_MAPPING_RULES& rules = *found_rules->second;
    const auto& mappings = rules.get_pe_mappings();
    return std::any_of(mappings.begin(), mappings.end(),
                       [&](const auto& entry) { return rules.get_scope(entry.first) == scope; });
}

void PE_MANAGER_PE2::create_pe_group(const PE_TYPE_ID& pe_type,
                                     unsigned count,
                                     ZAN_CONFIGURATION& configuration,
                                     const std::string& config_type,
                                     unsigned config_id,
                                     const std::string& temperature_grade,
                                     const PDEV_ZANM_MANAGER::PATH& package_path,
                                     bool use_rule_manager)
{
    const PE_TYPE_DESCRIPTION& description = *get_architecture().get_pe_type_description(pe_type);
    const bool individual = description.create_individual || description.instance_names.size() >= 2;
    const unsigned group_count = individual ? count : 1;
    const uint32_t instances_per_group = individual ? 1 : count;

    const PE_MAPPING_CHAIN chain = get_pe_mapping_chain(config_type, pe_type);
    const std::string revision = get_device_revision(pe_type, config_type, configuration, chain, use_rule_manager);

    const UTN_DAG_NODE* topcell_root = fetch_topcell_root(pe_type, revision, TOPCELL_MODEL_TOPCELL);
    ZAN_ASSERT(topcell_root != nullptr);
    const UTN_DAG_NODE* molecule_utn = topcell_root->get_child(pe_type.type);
    ZAN_ASSERT(molecule_utn != nullptr);
    const UTN_DAG_NODE* topcell_root_supply_map = fetch_topcell_root(pe_type, revision, TOPCELL_MODEL_SUPPLY_MAP);
    ZAN_ASSERT(topcell_root_supply_map != nullptr);
    const UTN_DAG_NODE* molecule_utn_supply_map = topcell_root_supply_map->get_child(pe_type.type);
    ZAN_ASSERT(molecule_utn_supply_map != nullptr);
    const UTN_DAG_NODE* topcell_root_dynamic = fetch_topcell_root(pe_type, revision, TOPCELL_MODEL_DYNAMIC);
    const UTN_DAG_NODE* molecule_utn_dynamic =
        topcell_root_dynamic == nullptr ? nullptr : topcell_root_dynamic->get_child(pe_type.type);

    for (unsigned i = 0; i < group_count; ++i)
    {
        const int pe_index = static_cast<int>(i);
        PE_GROUP new_pe_group = create_pe2(pe_type.type, pe_type.top_level_type, pe_type.die_type, molecule_utn,
                                           molecule_utn_dynamic, instances_per_group);
        ZAN_ASSERT(new_pe_group.pe != nullptr);
        apply_pe_translations(pe_type, new_pe_group, config_type, configuration, pe_index, chain, use_rule_manager,
                              false);
        if (new_pe_group.data.global_hs.empty())
        {
            trace() << "[default] ";
            set_global_heat_source(new_pe_group, get_core_heat_source_name());
            ZAN_ASSERT(!new_pe_group.data.global_hs.empty());
        }
        set_power_element_rails(new_pe_group, *molecule_utn, *molecule_utn_supply_map, pe_type.die_type,
                                new_pe_group.data.global_hs.str(), temperature_grade, package_path);
        apply_rail_voltage_translations(pe_type, new_pe_group, configuration, pe_index, chain, use_rule_manager);
        new_pe_group.data.hier_categories.push_back(
            m_pdev_manager.get_molecule_category(*new_pe_group.pe, pe_type.die_type, revision).hier_category);
        check_new_pe(new_pe_group.pe.get());
        store_group(config_type, config_id, std::move(new_pe_group));
    }
}

PE_MANAGER_PE2::PE_GROUP PE_MANAGER_PE2::create_pe2(UTN_MICRO_TNODES_ENUM molecule_type,
                                                    UTN_MICRO_TNODES_ENUM topcell_type,
                                                    UTN_MICRO_TNODES_ENUM die_type,
                                                    const UTN_DAG_NODE* molecule_node,
                                                    const UTN_DAG_NODE* dynamic_node,
                                                    uint32_t instances)
{
    print_notice_once(s_create_pe2_notice_printed,
                      "second-generation elements are created without their engine options.");
    std::shared_ptr<PE2> pe = PE2::create(molecule_type, topcell_type, molecule_node, dynamic_node, false);
    ZAN_ASSERT(pe != nullptr);
    PE_GROUP group(nullptr, instances, std::string());
    group.pe = std::move(pe);
    group.data.die_type = die_type;
    return group;
}

PE_MANAGER_PE2::EXISTING_INSTANCE_KEY PE_MANAGER_PE2::existing_instance_key(const PE_GROUP& group)
{
    const PE2* pe = group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    ZAN_ASSERT(group.instance_path.empty() || group.instances == 1);
    PE_TYPE_ID pe_type(pe->get_top_level_type(), pe->get_type());
    pe_type.die_type = group.data.die_type;
    return {pe_type, group.data.global_hs.str() + "/" + group.instance_path};
}

// A group moves, never copies, when its list grows: a copy would not be
// part of the counts that its source leaves.
static_assert(std::is_nothrow_move_constructible<PE_MANAGER_PE2::PE_GROUP>::value, "groups must move");

void PE_MANAGER_PE2::store_group(const std::string& config_type, unsigned config_id, PE_GROUP&& group)
{
    m_unvalidated_ids[config_type].insert(config_id);
    PE2_STORE_COUNTS counts;
    counts.existing = &m_existing_instances[existing_instance_key(group)];
    counts.of_type = &m_pe_counts[config_type][group.pe->get_type()];
    PE_GROUPS& groups = m_power_elements[config_type][config_id];
    groups.push_back(std::move(group));
    PE_GROUP& stored = groups.back();
    *counts.existing += static_cast<int>(stored.instances);
    *counts.of_type += stored.instances;
    stored.data.store_counts = std::move(counts);
}

void PE_MANAGER_PE2::forget_group(const std::string&, PE_GROUP& group)
{
    // The counts of the map entries stay, at 0 when no group is left: the
    // groups point at them.
    PE2_STORE_COUNTS& counts = group.data.store_counts;
    if (counts.existing != nullptr)
        *counts.existing -= static_cast<int>(group.instances);
    if (counts.of_type != nullptr)
        *counts.of_type -= group.instances;
    counts = PE2_STORE_COUNTS();
}

unsigned PE_MANAGER_PE2::get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter)
{
    unsigned count = 0;
    const auto type_counts = m_pe_counts.find(config_type);
    if (type_counts == m_pe_counts.end())
        return count;
    for (const UTN_MICRO_TNODES_ENUM pe_type : pe_type_filter)
    {
        const auto found = type_counts->second.find(pe_type);
        if (found != type_counts->second.end())
            count += found->second;
    }
    return count;
}

int PE_MANAGER_PE2::count_existing_instances(const EXISTING_INSTANCES& existing,
                                             const PE_TYPE_ID& pe_type,
                                             const std::string& prefix,
                                             const std::string& name)
{
    const auto found = existing.find({pe_type, prefix + name});
    return found == existing.end() ? 0 : found->second;
}

// Everything a device-hierarchy walk reads at each molecule: the main
// configuration and its settings, the instances that exist already, the
// position, and the topcell's models, fetched once per topcell.
struct PE_MANAGER_PE2::HIERARCHY_WALK
{
    std::string config_type;
    unsigned config_id = 0;
    const CONFIGURATION_MAPPING_RULES* rules = nullptr;
    ZAN_CONFIGURATION* configuration = nullptr;
    double junction_temperature = 0.0;
    std::string revision;
    std::string temperature_grade;
    PDEV_ZANM_MANAGER::PATH package_path;
    EXISTING_INSTANCES existing;

    UTN_MICRO_TNODES_ENUM die = UTN_MICRO_TNODES_INVALID;
    const UTN_DAG_NODE* block_root = nullptr;
    std::string instance;
    PE_TYPE_ID pe_type;
    const MORAVEL_DEVICE_DATA_NODE* details = nullptr;

    const UTN_DAG_NODE* topcell_root = nullptr;
    const UTN_DAG_NODE* topcell_root_supply_map = nullptr;
    const UTN_DAG_NODE* topcell_root_dynamic = nullptr;

    void forget_topcell_models()
    {
        topcell_root = nullptr;
        topcell_root_supply_map = nullptr;
        topcell_root_dynamic = nullptr;
    }
};

void PE_MANAGER_PE2::create_device_hierarchy(const std::string& config_type, unsigned config_id)
{
    HIERARCHY_WALK walk;
    walk.config_type = config_type;
    walk.config_id = config_id;
    walk.rules = get_architecture().get_configuration_mapping_rules(config_type);
    walk.configuration = get_configuration_checked(config_type, config_id);
    walk.junction_temperature = get_main_input_temperature();
    walk.revision = get_main_device_revision();
    walk.temperature_grade = get_main_field_temp_grade();
    walk.package_path = get_main_package_path();
    walk.existing = m_existing_instances;

    const MORAVEL_DEVICE_DATA_NODE* root = MORAVEL_DEVICE_DATA::get_root().get();
    const MORAVEL_DEVICE_DATA_NODE* device_dd = MORAVEL_DEVICE_DATA::find_node(
        root, {"ROOT", "ZAN_DATA", "FAMILIES", get_main_field_family(), "DEVICES", get_main_field_device()},
        MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(device_dd != nullptr);
    const MORAVEL_DEVICE_DATA_NODE* pkg_dd =
        MORAVEL_DEVICE_DATA::find_node(root, walk.package_path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(pkg_dd != nullptr);
    const bool skip_missing_dice = INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_pe2_manager_ignore_missing_dice);

    for (const FIELD_VALUE* die_value : m_pdev_manager.get_die_types_in_package(pkg_dd))
    {
        const std::string die_text = die_value->value_to_string();
        walk.die = HELPERS::utn_enum_by_name(die_text);
        const std::string& model_id = m_pdev_manager.get_model_id_for_die(walk.die, s_node_block, walk.revision);
        walk.block_root = get_die_block_root(walk.die, model_id);
        for (const std::string& instance_name : m_pdev_manager.get_die_instances(die_text, pkg_dd))
        {
            walk.instance = boost::algorithm::to_lower_copy(instance_name);
            trace() << "die " << die_text << " instance " << walk.instance << "\n";
            const MORAVEL_DEVICE_DATA_NODE* die_node = MORAVEL_DEVICE_DATA::find_node(
                device_dd, {die_text, "POWER_ELEMENTS"},
                skip_missing_dice ? MORAVEL_DEVICE_DATA::FIND_NULL : MORAVEL_DEVICE_DATA::FIND_THROW);
            if (die_node == nullptr)
            {
                trace() << "skipping missing die\n";
                continue;
            }
            for (const auto& topcell_node : die_node->get_children())
            {
                const UTN_MICRO_TNODES_ENUM topcell = HELPERS::utn_enum_by_name(node_text(*topcell_node));
                walk.forget_topcell_models();
                for (const auto& molecule_value : topcell_node->get_children())
                {
                    const std::string molecule_text = node_text(*molecule_value);
                    walk.pe_type = PE_TYPE_ID(topcell, HELPERS::utn_enum_by_name(molecule_text));
                    walk.pe_type.die_type = walk.die;
                    const MORAVEL_DEVICE_DATA_NODE* pm_details_node = topcell_node->get_child(molecule_text);
                    ZAN_ASSERT(pm_details_node != nullptr);
                    walk.details = pm_details_node;
                    trace() << "  " << walk.pe_type.to_string_with_die() << "\n";
                    create_molecule_groups(walk, *pm_details_node);
                }
            }
        }
    }
    get_validation_report();
}

void PE_MANAGER_PE2::create_molecule_groups(HIERARCHY_WALK& walk, const MORAVEL_DEVICE_DATA_NODE& details)
{
    if (walk.rules->has_pe_mappings(walk.pe_type))
    {
        const RESOURCE_COUNT* count_rule = find_count_rule(walk.rules->get_existing(walk.pe_type));
        if (count_rule != nullptr)
        {
            const unsigned count = count_rule->get_count(
                walk.configuration, get_architecture().get_pe_type_description(walk.pe_type), &walk.pe_type, this);
            create_molecule_pe_group(
                walk,
                static_cast<int>(std::min<unsigned>(count, static_cast<unsigned>(std::numeric_limits<int>::max()))),
                std::string());
            return;
        }
    }

    const FIELD_VALUE* value =
        MORAVEL_DEVICE_DATA::get_value(&details, {"COUNT"}, MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
    ZAN_ASSERT(value != nullptr);
    const int total_pe_count = value->get_value_int();
    ZAN_ASSERT(total_pe_count >= 0);
    std::vector<std::string> boxes;
    if (const MORAVEL_DEVICE_DATA_NODE* boxes_node = details.get_child("BOXES"))
    {
        for (const auto& box : boxes_node->get_children())
            boxes.push_back(node_text(*box));
    }
    ZAN_ASSERT_MSG(boxes.size() <= static_cast<size_t>(total_pe_count), "boxes.size() <= total_pe_count");
    const std::string prefix = map_global_heat_source(PE_GLOBAL_HEAT_SOURCE(walk.instance)).str() + "/";

    std::set<std::string> deferred_named_pe_set;
    for (const std::string& box : boxes)
    {
        if (count_existing_instances(walk.existing, walk.pe_type, prefix, box) != 0)
        {
            trace() << "    " << box << " (already exists)\n";
            continue;
        }
        const auto result = deferred_named_pe_set.insert(box);
        ZAN_ASSERT(result.second);
    }
    // Signed throughout: more existing unnamed instances than deferred names
    // leave no named group to make rather than a wrapped-around count.
    const int deferred_named_pes = static_cast<int>(deferred_named_pe_set.size());
    ZAN_ASSERT(deferred_named_pes >= 0);
    const int existing_named_pes = static_cast<int>(boxes.size()) - deferred_named_pes;
    const int existing_unnamed_pes = count_existing_instances(walk.existing, walk.pe_type, prefix, std::string());

    create_molecule_pe_group(walk, total_pe_count - existing_unnamed_pes - existing_named_pes - deferred_named_pes,
                             std::string());

    const int named_to_create = std::max(0, deferred_named_pes - existing_unnamed_pes);
    auto it = deferred_named_pe_set.begin();
    for (int i = 0; i < named_to_create; ++i, ++it)
    {
        ZAN_ASSERT(it != deferred_named_pe_set.end());
        create_molecule_pe_group(walk, 1, *it);
    }
}

void PE_MANAGER_PE2::create_molecule_pe_group(HIERARCHY_WALK& walk, int count, const std::string& name)
{
    const PE_TYPE_ID& pe_type = walk.pe_type;
    if (count <= 0)
    {
        trace() << "    all instances in use\n";
        return;
    }
    if (walk.block_root->get_data(pe_type.type).to_float() == 0.0F)
    {
        trace() << "    no power model for this molecule\n";
        return;
    }

    if (walk.topcell_root == nullptr)
        walk.topcell_root = fetch_topcell_root(pe_type, walk.revision, TOPCELL_MODEL_TOPCELL);
    const UTN_DAG_NODE* topcell_root = walk.topcell_root;
    ZAN_ASSERT(topcell_root != nullptr);
    const UTN_DAG_NODE* molecule_utn = topcell_root->get_child(pe_type.type);
    ZAN_ASSERT(molecule_utn != nullptr);
    if (walk.topcell_root_supply_map == nullptr)
        walk.topcell_root_supply_map = fetch_topcell_root(pe_type, walk.revision, TOPCELL_MODEL_SUPPLY_MAP);
    const UTN_DAG_NODE* topcell_root_supply_map = walk.topcell_root_supply_map;
    ZAN_ASSERT(topcell_root_supply_map != nullptr);
    const UTN_DAG_NODE* molecule_utn_supply_map = topcell_root_supply_map->get_child(pe_type.type);
    ZAN_ASSERT(molecule_utn_supply_map != nullptr);
    // The dynamic model exists for the topcell as soon as one of its
    // molecules has one; it is fetched for the first molecule that needs it.
    const UTN_DAG_NODE* molecule_utn_dynamic = nullptr;
    if (molecule_has_dynamic_model(pe_type, walk.revision))
    {
        if (walk.topcell_root_dynamic == nullptr)
            walk.topcell_root_dynamic = fetch_topcell_root(pe_type, walk.revision, TOPCELL_MODEL_DYNAMIC);
        ZAN_ASSERT(walk.topcell_root_dynamic != nullptr);
        molecule_utn_dynamic = walk.topcell_root_dynamic->get_child(pe_type.type);
        ZAN_ASSERT(molecule_utn_dynamic != nullptr);
    }

    PE_GROUP pe_group = create_pe2(pe_type.type, pe_type.top_level_type, walk.die, molecule_utn, molecule_utn_dynamic,
                                   static_cast<uint32_t>(count));
    set_power_element_rails(pe_group, *molecule_utn, *molecule_utn_supply_map, walk.die, walk.instance,
                            walk.temperature_grade, walk.package_path);
    set_global_heat_source(pe_group, walk.instance);
    if (!name.empty())
        set_local_heat_source(pe_group, name);
    PE2* pe = pe_group.pe.get();
    ZAN_ASSERT(pe != nullptr);

    if (pe_type.top_level_type == s_topcell_xcvr)
    {
        print_notice_once(s_xcvr_rails_notice_printed,
                          "transceiver rail voltages come from the first powered transceiver channel row.");
        set_xcvr_rail_voltages(*pe, *molecule_utn, *walk.configuration);
    }

    const MORAVEL_DEVICE_DATA_NODE* unconfigured =
        MORAVEL_DEVICE_DATA::find_node(walk.details, {"UNCONFIGURED_ATTRIBUTES"}, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(unconfigured != nullptr);
    for (const auto& attribute : unconfigured->get_children())
    {
        const std::string attribute_name = node_text(*attribute);
        const FIELD_VALUE* value = MORAVEL_DEVICE_DATA::get_value(attribute.get(), {"SETTING"},
                                                                  MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
        ZAN_ASSERT(value != nullptr);
        if (value->get_type() != FIELD_DATA_TYPE::STRING)
        {
            trace() << "    " << attribute_name << " [ignoring non-string attribute]\n";
            continue;
        }
        set_pe_attribute(*pe, pe_type, boost::algorithm::to_lower_copy(attribute_name), value->get_value_string());
    }

    print_notice_once(s_unconfigured_variables_notice_printed,
                      "variables without a translation take their setting from the device data.");
    for (const PE2_VARIABLE& variable : pe->get_variables())
    {
        const std::string setting_name =
            std::string(utn_get_debug_string(variable.second)) + "__" + utn_get_debug_string(variable.first);
        const FIELD_VALUE* setting =
            MORAVEL_DEVICE_DATA::get_value(unconfigured, {setting_name, "SETTING"}, MORAVEL_DEVICE_DATA::FIND_NULL);
        const double var_value = setting == nullptr ? 0.0 : setting->get_value_double();
        ZAN_ASSERT(var_value <= std::numeric_limits<float>::max());
        ZAN_ASSERT(var_value >= std::numeric_limits<float>::lowest());
        pe->set_variable(variable.second, variable.first, static_cast<float>(var_value));
    }
    pe->set_temperature(walk.junction_temperature);

    if (walk.rules->has_pe_mappings(pe_type))
    {
        const PE_MAPPING_CHAIN chain = get_pe_mapping_chain(walk.config_type, pe_type);
        apply_pe_translations(pe_type, pe_group, walk.config_type, *walk.configuration, 0, chain, true, false);
        apply_rail_voltage_translations(pe_type, pe_group, *walk.configuration, 0, chain, true);
    }

    pe_group.data.hier_categories.push_back(
        m_pdev_manager.get_molecule_category(*pe, walk.die, walk.revision).hier_category);
    trace() << "    group of " << pe_group.instances << (name.empty() ? std::string() : " " + name) << "\n";
    store_group(walk.config_type, walk.config_id, std::move(pe_group));
}

void PE_MANAGER_PE2::get_die_bank_ids(DIE_BANK_IDS& result)
{
    const MORAVEL_DEVICE_DATA_NODE* root = MORAVEL_DEVICE_DATA::get_root().get();
    const PDEV_ZANM_MANAGER::PATH package_path = get_main_package_path();
    const MORAVEL_DEVICE_DATA_NODE* pkg_dd =
        MORAVEL_DEVICE_DATA::find_node(root, package_path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(pkg_dd != nullptr);
    for (const FIELD_VALUE* die_value : m_pdev_manager.get_die_types_in_package(pkg_dd))
    {
        const MORAVEL_DEVICE_DATA_NODE* die_instances = MORAVEL_DEVICE_DATA::find_node(
            pkg_dd, {"PKG_BALL_TO_DIE_BUMPS", die_value->value_to_string(), "DIE_INSTANCES"},
            MORAVEL_DEVICE_DATA::FIND_NULL);
        const size_t instance_count = die_instances == nullptr ? 0 : die_instances->get_children().size();
        ZAN_ASSERT_MSG(instance_count > 0, "list_of_die_instances.size() > 0");
        for (const auto& instance : die_instances->get_children())
        {
            const MORAVEL_DEVICE_DATA_NODE* bumps =
                MORAVEL_DEVICE_DATA::find_node(instance.get(), {"DIE_BUMPS"}, MORAVEL_DEVICE_DATA::FIND_NULL);
            if (bumps == nullptr)
                continue;
            for (const auto& bump : bumps->get_children())
            {
                const FIELD_VALUE* bank_id =
                    MORAVEL_DEVICE_DATA::get_value(bump.get(), {"BANK_ID"}, MORAVEL_DEVICE_DATA::FIND_NULL);
                if (bank_id != nullptr)
                    result[node_text(*bump)].push_back(std::to_string(bank_id->get_value_int()));
            }
        }
    }
}

void PE_MANAGER_PE2::validate_pe_group(const PE_GROUP& group, PE_VALIDATION& validation)
{
    ++validation.groups;
    validation.instances += group.instances;
    const PE2* pe = group.pe.get();
    const std::string& hs = group.data.global_hs.str();
    std::vector<std::string> findings;
    if (pe == nullptr)
        findings.push_back(" : has null PE");
    if (!group.instance_path.empty())
    {
        if (!group.data.pe_bounding_box.is_valid())
            findings.push_back(" : has non-empty instance path but invalid PE box");
        if (group.instances != 1)
        {
            findings.push_back(" : has non-empty instance path but num_instances=" + std::to_string(group.instances) +
                               " (must be 1)");
        }
    }
    else if (group.data.pe_bounding_box.is_valid())
    {
        findings.push_back(" : has empty instance path but valid PE box ");
    }
    const bool unchecked_base_device = validation.base_device == s_unchecked_base_device;
    if (unchecked_base_device)
        print_notice_once(s_die_box_check_notice_printed, "the die-box check is skipped for this base device.");
    else if (hs != s_core_heat_source && !group.data.die_bounding_box.is_valid())
        findings.push_back(" : is off the core die but has an invalid die box");
    if (hs == s_core_heat_source && group.data.die_bounding_box.is_valid())
        findings.push_back(" : is on the core die but has a valid die box ");
    if (unchecked_base_device)
    {
        print_notice_once(s_sector_check_notice_printed, "the sector-table check is skipped for this base device.");
    }
    else if (hs != s_core_heat_source)
    {
        const auto known = validation.sector_findings.try_emplace(hs);
        std::string& sector_finding = known.first->second;
        if (known.second)
        {
            const MORAVEL_DEVICE_DATA_NODE* sectors_node = get_sectors_node();
            ZAN_ASSERT(sectors_node != nullptr);
            const MORAVEL_DEVICE_DATA_NODE* sector =
                find_device_data_node_by_text(sectors_node, hs, MORAVEL_DEVICE_DATA::FIND_NULL);
            if (sector == nullptr)
                sector_finding = " : global heat source '" + std::string("'") + " not found in sector table";
            else if (node_text(*sector) != hs)
                sector_finding = " : global heat source '" + std::string("'") + " is not set to internal name";
        }
        if (!sector_finding.empty())
            findings.push_back(sector_finding);
    }
    if (findings.empty())
        return;

    const std::string type_text =
        pe == nullptr ? std::string("<no element>") : PE_TYPE_ID(pe->get_top_level_type(), pe->get_type()).to_string();
    for (const std::string& finding : findings)
    {
        trace() << finding << "\n";
        validation.findings.push_back(type_text + " at " + hs + "/" + group.instance_path + finding);
    }
}

void PE_MANAGER_PE2::get_validation_report()
{
    PE_VALIDATION validation;
    validation.base_device = get_main_field_hidden_base_device();
    // A group that passed in this round passes again; a new base device,
    // tree or main package starts a new round.
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree = MORAVEL_DEVICE_DATA::get_root();
    PDEV_ZANM_MANAGER::PATH package_path = get_main_package_path();
    VALIDATION_ROUND& round = m_validation_round;
    const bool new_round = round.number == 0 || round.base_device != validation.base_device || round.tree != tree ||
                           round.package_path != package_path;
    if (new_round)
    {
        ++round.number;
        round.base_device = validation.base_device;
        round.tree = std::move(tree);
        round.package_path = std::move(package_path);
    }
    const auto check = [&](PE_GROUP& group) {
        if (group.data.validated_round == round.number && group.pe != nullptr)
        {
            ++validation.groups;
            validation.instances += group.instances;
            return;
        }
        const size_t findings = validation.findings.size();
        validate_pe_group(group, validation);
        if (validation.findings.size() == findings)
            group.data.validated_round = round.number;
    };
    // Within a round only the groups stored since the last report that
    // passed can be unchecked, so only their configurations are visited.
    if (!new_round)
    {
        for (const auto& [config_type, ids] : m_unvalidated_ids)
            for (const uint32_t config_id : ids)
                for_each_pe_group(*this, config_type, config_id, check);
    }
    // A new round checks every group; so does a report with findings, so that
    // they are listed in the store's order whichever groups are new.
    if (new_round || !validation.findings.empty())
    {
        validation.groups = 0;
        validation.instances = 0;
        validation.findings.clear();
        for_each_pe_group(*this, check);
    }
    const bool validation_passed = validation.findings.empty();
    if (validation_passed)
        m_unvalidated_ids.clear();
    if (!validation_passed)
    {
        std::ostringstream findings;
        for (size_t i = 0; i < validation.findings.size(); ++i)
            findings << (i == 0 ? "" : "\n") << validation.findings[i];
        try
        {
            throw ZAN_EXCEPTION(findings.str(), __FILE__, __LINE__);
        }
        catch (const ZAN_EXCEPTION&)
        {
            std::throw_with_nested(ZAN_EXCEPTION("validation_passed", __FILE__, __LINE__));
        }
    }
    trace() << "Validation PASSED: " << validation.groups << " PE_GROUPs covering " << validation.instances << " PEs\n";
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
    SECTOR_CACHE& cache = m_sector_cache;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree = MORAVEL_DEVICE_DATA::get_root();
    // The cached path is that of get_main_package_path, whose elements 3, 5,
    // 7 and 9 are the main fields compared here.
    const PDEV_ZANM_MANAGER::PATH& path = cache.package_path;
    const bool same_package = path.size() == 10 && path[3] == get_main_field_family() &&
                              path[5] == get_main_field_device() && path[7] == get_main_field_xcvr_grade() &&
                              path[9] == get_main_field_package();
    if (cache.sectors_node == nullptr || cache.tree != tree || !same_package)
    {
        cache = SECTOR_CACHE();
        PDEV_ZANM_MANAGER::PATH sectors_path = get_main_package_path();
        sectors_path.push_back("SECTORS");
        // Kept only once found: a package without sectors fails every time.
        const MORAVEL_DEVICE_DATA_NODE* sectors =
            MORAVEL_DEVICE_DATA::find_node(tree.get(), sectors_path, MORAVEL_DEVICE_DATA::FIND_THROW);
        sectors_path.pop_back();
        cache.tree = std::move(tree);
        cache.package_path = std::move(sectors_path);
        cache.sectors_node = sectors;
    }
    return cache.sectors_node;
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

const SECTOR_INFO& PE_MANAGER_PE2::get_sector(const std::string& name)
{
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
    const SECTOR_INFO& sector = get_sector(name);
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
    coverage = heat_source_coverage(pe_group);
}

const THERMAL_CALC_ICM::COVERAGE& PE_MANAGER_PE2::heat_source_coverage(const PE_GROUP& pe_group)
{
    const PE_GLOBAL_HEAT_SOURCE& global = pe_group.data.global_hs;
    const WTR_BOX& die_box = pe_group.data.die_bounding_box;
    const WTR_BOX& pe_box = pe_group.data.pe_bounding_box;
    const bool placed = die_box.is_valid() && pe_box.is_valid();
    const THERMAL_CALC_ICM& icm = m_thermal_calc.get_icm();
    if (m_coverage_cache_model != icm.get_id())
    {
        m_coverage_cache.clear();
        ++m_coverage_generation;
        m_coverage_cache_model = icm.get_id();
    }
    const COVERAGE_KEY key(global, die_box.left, die_box.bottom, die_box.right, die_box.top, die_box.orientation,
                           pe_box.left, pe_box.bottom, pe_box.right, pe_box.top, pe_box.orientation);
    PE2_COVERAGE_MEMO& memo = pe_group.data.coverage_memo;
    if (memo.coverage != nullptr && memo.generation == m_coverage_generation && memo.key == key)
        return *static_cast<const THERMAL_CALC_ICM::COVERAGE*>(memo.coverage);
    // Checked when the group's coverage is found, not on each reading of the
    // memo, which the group's key guards.
    if (!placed)
        ZAN_ASSERT(pe_group.instance_path.empty());
    const auto remember = [&memo, &key, this](const THERMAL_CALC_ICM::COVERAGE& found) -> decltype(found) {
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
    return remember(m_coverage_cache.emplace(key, std::move(coverage)).first->second);
}

void PE_MANAGER_PE2::count_pins_per_voltage(PINS_PER_VOLTAGE& result,
                                            const std::string& rail_name,
                                            const PE_TYPE_FILTER& pe_type_filter,
                                            const CONFIG_TYPE_SET& config_types,
                                            const std::string& attribute_name,
                                            const std::string& attribute_value)
{
    const UTN_MICRO_TNODES_ENUM rail = HELPERS::utn_enum_by_name(rail_name);
    const UTN_MICRO_TNODES_ENUM attribute = HELPERS::utn_enum_by_name(attribute_name);
    const UTN_MICRO_TNODES_ENUM value = HELPERS::utn_enum_by_name(attribute_value);
    for (const auto& type_groups : m_power_elements)
    {
        if (config_types.count(type_groups.first) == 0)
            continue;
        for_each_pe_group(*this, type_groups.first, pe_type_filter, [&](const PE_GROUP& group) {
            const int voltage = group.pe->get_rail_voltage(rail);
            // A group of no instances asks for nothing; an entry of 0 pins
            // would fail the leftover report.
            if (voltage == 0 || group.instances == 0)
                return;
            int pins = static_cast<int>(group.instances);
            // Pins of any other standard are used in pairs.
            if (group.pe->get_attribute_value(attribute) != value)
                pins *= 2;
            result[voltage] += pins;
        });
    }
}

void PE_MANAGER_PE2::get_io_bank_pins(PINS_PER_BANK& result)
{
    const PDEV_ZANM_MANAGER::PATH banks_path = get_io_banks_path();
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> banks;
    get_device_data_values(root.get(), banks_path, banks, nullptr);
    ZAN_ASSERT(banks.size() > 0);
    const auto bank_value = [&](const std::string& bank, const std::string& tag) {
        PDEV_ZANM_MANAGER::PATH path = banks_path;
        path.insert(path.end(), {"IO_BANKS", bank, tag, tag});
        return MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    };
    for (const FIELD_VALUE* bank : banks)
    {
        const std::string name = bank->value_to_string();
        const FIELD_VALUE* bank_type_value = bank_value(name, "BANK_TYPE");
        ZAN_ASSERT(bank_type_value != nullptr);
        if (bank_type_value->value_to_string() != "IO")
            continue;
        const FIELD_VALUE* pins_value = bank_value(name, "PINS");
        ZAN_ASSERT(pins_value != nullptr);
        result[std::to_string(bank->get_value_int())] = pins_value->get_value_int();
    }
}

void PE_MANAGER_PE2::allocate_pins_to_banks(std::vector<std::string>& messages,
                                            const std::string&,
                                            const std::string& rail_name,
                                            const PE_TYPE_FILTER& pe_type_filter,
                                            const CONFIG_TYPE_SET& config_types,
                                            const std::string& attribute_name,
                                            const std::string& attribute_value)
{
    PINS_PER_VOLTAGE requested;
    count_pins_per_voltage(requested, rail_name, pe_type_filter, config_types, attribute_name, attribute_value);
    DIE_BANK_IDS bank_ids;
    get_die_bank_ids(bank_ids);
    PINS_PER_BANK io_pins;
    get_io_bank_pins(io_pins);

    PINS_PER_RAIL rail_pins;
    for (const auto& rail_banks : bank_ids)
    {
        int& pins = rail_pins[rail_banks.first];
        for (const std::string& bank_id : rail_banks.second)
        {
            const auto bank = io_pins.find(bank_id);
            if (bank != io_pins.end())
                pins += bank->second;
        }
    }
    allocate_pins(std::move(requested), std::move(rail_pins), messages);
}

namespace
{
// The entry with the largest count; the first in the table's order among
// equal ones.
template <typename TABLE>
typename TABLE::iterator largest_entry(TABLE& table)
{
    auto largest = table.begin();
    for (auto entry = table.begin(); entry != table.end(); ++entry)
        if (entry->second > largest->second)
            largest = entry;
    return largest;
}
} // namespace

void PE_MANAGER_PE2::allocate_pins(PINS_PER_VOLTAGE requested,
                                   PINS_PER_RAIL rail_pins,
                                   std::vector<std::string>& messages)
{
    int64_t total_requested = 0;
    for (const auto& entry : requested)
        total_requested += entry.second;
    int64_t total_pins_available = 0;
    for (const auto& entry : rail_pins)
        total_pins_available += entry.second;

    while (total_requested != 0 && total_pins_available != 0)
    {
        const auto voltage = largest_entry(requested);
        const auto rail = largest_entry(rail_pins);
        const int wanted = voltage->second;
        const int available = rail->second;
        const int voltage_mv = voltage->first;
        requested.erase(voltage);
        rail_pins.erase(rail);
        // A rail serves one voltage: its spare pins are lost.
        if (available < wanted)
            requested[voltage_mv] = wanted - available;
        total_requested -= std::min(available, wanted);
        total_pins_available -= available;
    }

    messages.clear();
    if (total_requested == 0)
        return;
    ZAN_ASSERT_MSG(requested.size() > 0, "voltage_to_num_pins.size() > 0");
    ZAN_ASSERT(total_pins_available == 0);
    std::string text = "Could not allocate the following pins to any bank:\n";
    for (const auto& entry : requested)
    {
        const int left_over_pins = entry.second;
        ZAN_ASSERT(left_over_pins > 0);
        text += " - " + std::to_string(left_over_pins) + " pins" + " at " + std::to_string(entry.first) + " mV\n";
    }
    messages.push_back(text);
}

bool PE_MANAGER_PE2::pins_fit_in_banks(std::vector<std::string>& messages,
                                       const std::string& supply_name,
                                       const std::string& rail_name,
                                       const PE_TYPE_FILTER& pe_type_filter,
                                       const CONFIG_TYPE_SET& config_types,
                                       const std::string& attribute_name,
                                       const std::string& attribute_value)
{
    allocate_pins_to_banks(messages, supply_name, rail_name, pe_type_filter, config_types, attribute_name,
                           attribute_value);
    return messages.empty();
}

void PE_MANAGER_PE2::get_per_rail_currents_after_vid(const CONFIG_TYPE_SET& config_types,
                                                     const std::string& rail_name,
                                                     int voltage_mv,
                                                     double* leakage_current,
                                                     double* standby_current,
                                                     double* dynamic_current,
                                                     double* total_current)
{
    get_rail_currents_from_table(m_rail_currents_after_vid, config_types, rail_name, voltage_mv, leakage_current,
                                 standby_current, dynamic_current, total_current);
}

void PE_MANAGER_PE2::get_per_rail_currents(const CONFIG_TYPE_SET& config_types,
                                           const std::string& rail_name,
                                           int voltage_mv,
                                           double* leakage_current,
                                           double* standby_current,
                                           double* dynamic_current,
                                           double* total_current)
{
    get_rail_currents_from_table(m_rail_currents, config_types, rail_name, voltage_mv, leakage_current, standby_current,
                                 dynamic_current, total_current);
}

DOUBLE_TRIPLE PE_MANAGER_PE2::get_per_rail_currents_for_categories(const std::unordered_set<std::string>& keys,
                                                                   const std::string& rail_name,
                                                                   int voltage_mv)
{
    double static_current = 0.0;
    double second_current = 0.0;
    double dynamic_current = 0.0;
    double total_current = 0.0;
    return get_rail_currents_from_table(m_rail_currents_per_category, keys, rail_name, voltage_mv, &static_current,
                                        &second_current, &dynamic_current, &total_current);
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

namespace
{
const char* const s_mos_notice = "Verify MOS calculations when VID implemented.";

// The four-line developer notice, once per flag.
void print_mos_notice_once(bool& printed)
{
    if (printed)
        return;
    printed = true;
    print_debug_message(2, "Notice: MOS savings are taken off the second-generation totals.");
    print_debug_message(2, "%s", s_mos_notice);
    print_debug_message(2, "The savings come from the rail currents of the last update.");
    print_debug_message(2, "This notice is printed once.");
}

bool s_leakage_notice_printed = false;
// The power function kept as a sum of group shares is built from scratch at
// every such fill.
constexpr unsigned s_fills_between_rebuilds = 64;
// The coverages the manager keeps at most from one fill to the next.
constexpr size_t s_coverage_cache_room = 4096;
bool s_total_notice_printed = false;

// Whether a weak reference is to the group's living element: the element
// holds its control block, so a reference that shares it is that element and
// not expired.
template <typename ELEMENT>
bool refers_to(const std::weak_ptr<ELEMENT>& reference, const std::shared_ptr<PE2>& element)
{
    return !reference.owner_before(element) && !element.owner_before(reference);
}
} // namespace

void PE_MANAGER_PE2::annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    const UPDATE_PASS pass(*this);
    for_each_pe_group(*this, config_type, config_id, [&](PE_GROUP& group) {
        ZAN_ASSERT(group.pe != nullptr);
        if (scope != PE_SCOPE_ALL && get_pe_scope(config_type, group) != scope)
            return;
        annotate_group_power(group, group.pe.get());
    });
}

void PE_MANAGER_PE2::annotate_group_power(PE_GROUP& group, PE2* element)
{
    PE2* pe = element != nullptr ? element : group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    // Forgotten first, so that an annotation that fails halfway is redone
    // in full.
    group.data.annotated_element.reset();
    group.data.rail_view.clear();
    const PE2_STATIC_POWER_LIST static_powers = pe->get_static_power_list(m_evaluation_mode);
    const PE2_DYNAMIC_POWER_MAP dynamic_powers = pe->get_dynamic_power_map(m_evaluation_mode);
    for (const auto& rail_static : static_powers)
    {
        RAIL_POWER& rail_power = group.data.rail_powers[rail_static.first];
        rail_power.static_power = rail_static.second;
        if (dynamic_powers.empty())
            continue;
        const auto dynamic = dynamic_powers.find(rail_static.first);
        if (dynamic == dynamic_powers.end())
            throw ZAN_EXCEPTION(std::string("No dynamic power found for rail ") +
                                    utn_get_debug_string(rail_static.first),
                                __FILE__, __LINE__);
        rail_power.dynamic_power = dynamic->second;
    }
    if (pe == group.pe.get())
    {
        group.data.annotated_element = group.pe;
        take_rail_view(group, static_powers);
    }
}

void PE_MANAGER_PE2::annotate_group_static_power(PE_GROUP& group,
                                                 PE2_STATIC_POWER_LIST& list,
                                                 PE_LEAKAGE_GROWTHS& growths)
{
    ZAN_ASSERT(group.pe != nullptr);
    if (!refers_to(group.data.annotated_element, group.pe))
    {
        annotate_group_power(group, group.pe.get());
        return;
    }
    const PE2& element = *group.pe;
    if (typeid(element) == typeid(PE2))
        element.fill_static_power_list(m_evaluation_mode, list, growths);
    else
        list = element.get_static_power_list(m_evaluation_mode);
    const PE2_STATIC_POWER_LIST& static_powers = list;
    // Through the view while it lists the same rails in the same order.
    PE2_RAIL_VIEW& view = group.data.rail_view;
    if (view.source == &group.data.rail_powers && view.static_targets.size() == static_powers.size())
    {
        const auto target_rail = [](const auto& target, const auto& rail_static) {
            return target.first == rail_static.first;
        };
        if (std::equal(view.static_targets.begin(), view.static_targets.end(), static_powers.begin(), target_rail))
        {
            for (size_t at = 0; at < static_powers.size(); ++at)
            {
                PE2_RAIL_VIEW::RAIL& rail = view.rails[view.static_targets[at].second];
                rail.power.static_power = static_powers[at].second;
                rail.entry->static_power = static_powers[at].second;
            }
            return;
        }
    }
    for (const auto& rail_static : static_powers)
        group.data.rail_powers[rail_static.first].static_power = rail_static.second;
    take_rail_view(group, static_powers);
}

void PE_MANAGER_PE2::take_rail_view(PE_GROUP& group, const PE2_STATIC_POWER_LIST& static_powers)
{
    ZAN_ASSERT(group.pe != nullptr);
    PE2_RAIL_VIEW& view = group.data.rail_view;
    view.clear();
    view.rails.reserve(group.data.rail_powers.size());
    for (auto& [rail, rail_power] : group.data.rail_powers)
    {
        PE2_RAIL_VIEW::RAIL entry;
        entry.rail = rail;
        entry.power = rail_power;
        entry.entry = &rail_power;
        entry.voltage_mv = group.pe->get_rail_voltage(rail);
        const auto info = group.data.map_to_pkg_ball.find(rail);
        if (entry.voltage_mv != 0 && info != group.data.map_to_pkg_ball.end())
            entry.external = external_rail_number(entry.voltage_mv, info->second);
        view.rails.push_back(entry);
    }
    view.static_targets.reserve(static_powers.size());
    for (const auto& rail_static : static_powers)
    {
        const auto target =
            std::find_if(view.rails.begin(), view.rails.end(),
                         [&rail_static](const PE2_RAIL_VIEW::RAIL& rail) { return rail.rail == rail_static.first; });
        ZAN_ASSERT(target != view.rails.end());
        view.static_targets.emplace_back(rail_static.first, static_cast<size_t>(target - view.rails.begin()));
    }
    view.source = &group.data.rail_powers;
}

bool PE_MANAGER_PE2::rail_view_current(const PE_GROUP& group)
{
    // Rails are never taken out of the map, so one put in since the view was
    // taken shows in its size.
    const PE2_RAIL_VIEW& view = group.data.rail_view;
    return view.source == &group.data.rail_powers && view.rails.size() == group.data.rail_powers.size() &&
           group.pe != nullptr && refers_to(group.data.annotated_element, group.pe);
}

unsigned PE_MANAGER_PE2::external_rail_number(int voltage_mv, const PDEV_RAIL_INFO& rail_info)
{
    const auto found =
        m_external_rail_numbers.try_emplace(std::make_tuple(voltage_mv, rail_info.package_ball, rail_info.user_string),
                                            static_cast<unsigned>(m_external_rails.size()));
    if (found.second)
        m_external_rails.push_back(
            EXTERNAL_RAIL_KEY{std::to_string(voltage_mv), rail_info.user_string, rail_info.package_ball});
    return found.first->second;
}

namespace
{
// One sum of a current table: an external rail (by slot) and an inner key,
// with the currents added in the order the groups were walked.
struct RAIL_CURRENT_SUM
{
    unsigned slot;
    const std::string* inner_key;
    DOUBLE_TRIPLE currents;
};

const unsigned s_no_sum = ~0U;
// The categories whose sums are found by position; others by a map.
const int s_listed_categories = 64;
} // namespace

void PE_MANAGER_PE2::calculate_per_rail_currents()
{
    const auto start = std::chrono::steady_clock::now();
    m_rail_currents.clear();
    m_rail_currents_after_vid.clear();
    m_rail_currents_per_category.clear();
    // The currents are summed over numbers, each sum in the order of the
    // walk, and the tables are filled at the end in the order each key was
    // first met, so that they are what adding into them group by group
    // gives. The external rails met get slots in the order met.
    std::vector<unsigned> external_slots(m_external_rails.size(), s_no_sum);
    std::vector<unsigned> slot_rails;
    std::vector<RAIL_CURRENT_SUM> type_sums;
    std::vector<RAIL_CURRENT_SUM> category_sums;
    // By slot: the walk's count of types of its last type sum and that sum;
    // by slot and category: the category sum.
    std::vector<std::pair<uint32_t, unsigned>> last_type_sums;
    std::vector<unsigned> listed_category_sums;
    std::unordered_map<uint64_t, unsigned> other_category_sums;
    std::unordered_map<int32_t, std::string> category_names;
    const std::string* walked_type = nullptr;
    uint32_t type_count = 0;
    const auto fill_tables = [&] {
        for (const RAIL_CURRENT_SUM& sum : type_sums)
            m_rail_currents[m_external_rails[slot_rails[sum.slot]]].emplace(*sum.inner_key, sum.currents);
        for (const RAIL_CURRENT_SUM& sum : category_sums)
            m_rail_currents_per_category[m_external_rails[slot_rails[sum.slot]]].emplace(*sum.inner_key, sum.currents);
        m_rail_currents_after_vid = m_rail_currents;
    };
    const auto add_rail = [&](const std::string& config_type, const PE_GROUP& group, UTN_MICRO_TNODES_ENUM rail,
                              const RAIL_POWER& rail_power, int voltage, unsigned external) {
        if (voltage == 0)
        {
            ZAN_ASSERT(rail_power.static_power == 0);
            ZAN_ASSERT(rail_power.dynamic_power == 0);
            return;
        }
        if (external == PE2_RAIL_VIEW::s_no_external)
        {
            fill_tables();
            throw ZAN_EXCEPTION(std::string("No mapping to external rail found for rail ") + utn_get_debug_string(rail),
                                __FILE__, __LINE__);
        }
        if (external >= external_slots.size())
            external_slots.resize(m_external_rails.size(), s_no_sum);
        unsigned& slot = external_slots[external];
        if (slot == s_no_sum)
        {
            slot = static_cast<unsigned>(slot_rails.size());
            slot_rails.push_back(external);
            last_type_sums.emplace_back(0, s_no_sum);
            listed_category_sums.resize(listed_category_sums.size() + s_listed_categories, s_no_sum);
        }
        const DOUBLE_TRIPLE currents = rail_currents(voltage, rail_power, group.instances);
        std::pair<uint32_t, unsigned>& last_type = last_type_sums[slot];
        if (last_type.first == type_count && last_type.second != s_no_sum)
            type_sums[last_type.second].currents += currents;
        else
        {
            last_type = {type_count, static_cast<unsigned>(type_sums.size())};
            type_sums.push_back({slot, &config_type, currents});
        }
        for (const PE_HIER_CATEGORY_ENUM category : group.data.hier_categories)
        {
            unsigned& sum = category >= 0 && category < s_listed_categories
                                ? listed_category_sums[size_t{slot} * s_listed_categories + category]
                                : other_category_sums
                                      .try_emplace((uint64_t{slot} << 32) | static_cast<uint32_t>(category), s_no_sum)
                                      .first->second;
            if (sum != s_no_sum)
            {
                category_sums[sum].currents += currents;
                continue;
            }
            const auto name = category_names.try_emplace(category);
            if (name.second)
                name.first->second = pe_get_debug_string(category);
            sum = static_cast<unsigned>(category_sums.size());
            category_sums.push_back({slot, &name.first->second, currents});
        }
    };
    for_each_pe_group_with_type(*this, [&](const std::string& config_type, PE_GROUP& group) {
        ZAN_ASSERT(group.pe != nullptr);
        if (walked_type != &config_type)
        {
            walked_type = &config_type;
            ++type_count;
        }
        if (rail_view_current(group))
        {
            for (const PE2_RAIL_VIEW::RAIL& entry : group.data.rail_view.rails)
                add_rail(config_type, group, entry.rail, entry.power, entry.voltage_mv, entry.external);
            return;
        }
        for (const auto& [rail, rail_power] : group.data.rail_powers)
        {
            const int voltage = group.pe->get_rail_voltage(rail);
            const auto info = group.data.map_to_pkg_ball.find(rail);
            const unsigned external = voltage == 0 || info == group.data.map_to_pkg_ball.end()
                                          ? PE2_RAIL_VIEW::s_no_external
                                          : external_rail_number(voltage, info->second);
            add_rail(config_type, group, rail, rail_power, voltage, external);
        }
    });
    fill_tables();
    m_phase_times.rail_currents += seconds_since(start);
}

DOUBLE_TRIPLE PE_MANAGER_PE2::rail_currents(int voltage_mv, const RAIL_POWER& rail_power, uint32_t instances)
{
    const double voltage_in_v = voltage_mv / 1000.0;
    ZAN_ASSERT(voltage_in_v != 0);
    const float count = static_cast<float>(instances);
    // The products stay in single precision, as the engine's powers are.
    const float dynamic_power = count * rail_power.dynamic_power;
    const float static_power = count * rail_power.static_power;
    DOUBLE_TRIPLE currents;
    currents.x = static_cast<double>(dynamic_power) / voltage_in_v;
    currents.z = static_cast<double>(static_power) / voltage_in_v;
    return currents;
}

void PE_MANAGER_PE2::fill_thermal_calc_power_function(const RAIL_MAP&, bool apply_margin)
{
    trace() << "PE_MANAGER_PE2::fill_thermal_calc_power_function()\n";
    THERMAL_CALC_POWER_FUNCTION& power_function = m_thermal_calc.get_power_function();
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
        if (share.fill == fill)
        {
            // Two groups of one element: the function is not kept as a sum
            // of shares by element; it is built from scratch now and next.
            shared_element = true;
            add_group_power(group, hs_coverages, m_evaluation_mode, power_function);
            return;
        }
        ++found_shares;
        const bool same_element = refers_to(share.element, group.pe);
        if (share.fill != 0 && same_element && share.instances == group.instances && share.coverage == &hs_coverages &&
            share.coverage_generation == m_coverage_generation)
        {
            share.fill = fill;
            return;
        }
        if (share.fill != 0)
            take_back_share(share, power_function);
        share.additions.clear();
        share.element = group.pe;
        share.instances = group.instances;
        share.coverage = &hs_coverages;
        share.coverage_generation = m_coverage_generation;
        add_group_power(group, hs_coverages, m_evaluation_mode, power_function, &share.additions);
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
            const auto gone =
                std::stable_partition(m_power_function_share_order.begin(), m_power_function_share_order.end(),
                                      [fill](const POWER_FUNCTION_SHARE* share) { return share->fill == fill; });
            for (auto share = gone; share != m_power_function_share_order.end(); ++share)
            {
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

void PE_MANAGER_PE2::add_group_power(const PE_GROUP& group,
                                     const THERMAL_CALC_ICM::COVERAGE& hs_coverages,
                                     UTN_MICRO_TNODES_ENUM evaluation_mode,
                                     THERMAL_CALC_POWER_FUNCTION& power_function,
                                     std::vector<POWER_FUNCTION_ADDITION>* added)
{
    ZAN_ASSERT(group.pe != nullptr);
    const PE2_LEAKAGE_MODEL leakage = group.pe->get_leakage_model(evaluation_mode);
    ZAN_ASSERT(!hs_coverages.empty());
    for (const auto& coverage : hs_coverages)
    {
        const PE_HS_ID id(group.data.global_hs, PE_LOCAL_HEAT_SOURCE(), coverage.first.x, coverage.first.y);
        const double weight = static_cast<double>(group.instances) * coverage.second;
        if (leakage.dynamic_power > 0)
        {
            const double watts = leakage.dynamic_power * weight;
            power_function.add_dynamic_power(id, watts);
            if (added != nullptr)
                added->push_back({id, true, UTN_MICRO_TNODES_INVALID, watts, 0.0, 0.0});
        }
        for (const PE_LEAKAGE_TERM& term : leakage.terms)
        {
            const UTN_MICRO_TNODES_ENUM ball = group.pe->get_package_ball(term.rail);
            power_function.add_leakage_function(id, ball, weight * term.a, term.b, weight * term.c);
            if (added != nullptr)
                added->push_back({id, false, ball, weight * term.a, term.b, weight * term.c});
        }
    }
}

PE_MANAGER_PE2::POWER_FUNCTION_SHARE& PE_MANAGER_PE2::find_power_function_share(PE_GROUP& group)
{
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

void PE_MANAGER_PE2::forget_power_function_shares()
{
    for (const auto& share : m_power_function_shares)
        share.second->listed = false;
    m_power_function_shares.clear();
    m_power_function_share_order.clear();
}

void PE_MANAGER_PE2::take_back_share(const POWER_FUNCTION_SHARE& share, THERMAL_CALC_POWER_FUNCTION& power_function)
{
    for (const POWER_FUNCTION_ADDITION& addition : share.additions)
    {
        if (addition.dynamic)
            power_function.remove_dynamic_power(addition.id, addition.a);
        else
            power_function.remove_leakage_function(addition.id, addition.ball, addition.a, addition.b, addition.c);
    }
}

void PE_MANAGER_PE2::apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures)
{
    // Groups of one coverage (most groups share one) share its temperature.
    std::unordered_map<const THERMAL_CALC_ICM::COVERAGE*, double> coverage_temperatures;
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

void PE_MANAGER_PE2::apply_unsolved_temperature(double temperature)
{
    set_group_temperatures([temperature](PE_GROUP&) { return temperature; });
}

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
        if (found == temperatures.end())
            throw ZAN_EXCEPTION("Cannot find temperature for heat source: " + id.to_string(), __FILE__, __LINE__);
        temperature += coverage.second * found->second;
    }
    return temperature;
}

std::pair<float, float> PE_MANAGER_PE2::get_group_instance_power(const PE_GROUP& group)
{
    float static_power = 0.0F;
    float dynamic_power = 0.0F;
    for (const auto& entry : group.data.rail_powers)
    {
        trace() << "    " << utn_get_debug_string(entry.first) << " : static=" << entry.second.static_power << " W"
                << ", dynamic=" << entry.second.dynamic_power << " W\n";
        static_power += entry.second.static_power;
        dynamic_power += entry.second.dynamic_power;
    }
    return {static_power, dynamic_power};
}

std::pair<float, float> PE_MANAGER_PE2::get_group_power(const PE_GROUP& group)
{
    trace() << "  \n";
    const std::pair<float, float> instance_power = get_group_instance_power(group);
    const float count = static_cast<float>(group.instances);
    const std::pair<float, float> power{instance_power.first * count, instance_power.second * count};
    trace() << "  * instances: " << group.instances << "\n";
    trace() << "    dynamic : " << power.second << " W\n";
    trace() << "    static  : " << power.first << " W\n";
    return power;
}

double PE_MANAGER_PE2::get_calculated_leakage_power()
{
    return kept_leakage_power([this] { return sum_calculated_leakage_power(); });
}

double PE_MANAGER_PE2::sum_calculated_leakage_power()
{
    trace() << "### PE_MANAGER_PE2::get_calculated_leakage_power()\n";
    double total_static_power = 0.0;
    if (const std::vector<GROUP_SUMS>* sums = settled_group_sums())
    {
        for (const GROUP_SUMS& group : *sums)
            total_static_power += group.static_power;
    }
    else
        for_each_pe_group(*this, [&](PE_GROUP& group) { total_static_power += get_group_power(group).first; });
    print_mos_notice_once(s_leakage_notice_printed);
    total_static_power -= get_statistical_leakage_savings();
    ZAN_ASSERT(total_static_power >= 0.0);
    trace() << "TOTAL: " << total_static_power << " W\n";
    return total_static_power;
}

double PE_MANAGER_PE2::get_statistical_leakage_savings()
{
    return m_pdev_manager.get_mos_power_savings(get_device_znum(), get_power_model(), is_engineering_sample(),
                                                m_rail_currents);
}

double PE_MANAGER_PE2::get_total_power_before_vid_savings()
{
    trace() << "### PE_MANAGER_PE2::get_total_power_before_vid_savings()\n";
    double total_power = 0.0;
    if (const std::vector<GROUP_SUMS>* sums = settled_group_sums())
    {
        for (const GROUP_SUMS& group : *sums)
            total_power += group.power;
    }
    else
    {
        for_each_pe_group(*this, [&](PE_GROUP& group) {
            ZAN_ASSERT(group.pe != nullptr);
            const std::pair<float, float> power = get_group_power(group);
            total_power += power.first + power.second;
        });
    }
    print_mos_notice_once(s_total_notice_printed);
    total_power -= get_statistical_leakage_savings();
    ZAN_ASSERT(total_power >= 0.0);
    trace() << "TOTAL: " << total_power << " W\n";
    return total_power;
}

namespace
{
// Visits the power of each rail of the group in the order of its rail-power
// map: through the rail view while it is current (a walk over a vector
// instead of the map's chain).
template <typename VISITOR>
void for_each_rail_power(const PE_MANAGER_PE2::PE_GROUP& group, VISITOR visit)
{
    if (PE_MANAGER_PE2::rail_view_current(group))
    {
        for (const PE2_RAIL_VIEW::RAIL& entry : group.data.rail_view.rails)
            visit(entry.power);
        return;
    }
    for (const auto& entry : group.data.rail_powers)
        visit(entry.second);
}

// instances × the dynamic power of each rail, each product in single
// precision.
double group_dynamic_power(const PE_MANAGER_PE2::PE_GROUP& group)
{
    double sum = 0.0;
    const float count = static_cast<float>(group.instances);
    for_each_rail_power(group, [&](const RAIL_POWER& rail_power) { sum += count * rail_power.dynamic_power; });
    return sum;
}

// Adds instances × (static + dynamic power) of each rail to the sum, each
// product in single precision, in the rails' order.
void add_group_total_power(const PE_MANAGER_PE2::PE_GROUP& group, double& sum)
{
    const float count = static_cast<float>(group.instances);
    for_each_rail_power(group, [&](const RAIL_POWER& rail_power) {
        sum += (rail_power.static_power + rail_power.dynamic_power) * count;
    });
}

typedef std::unordered_set<PE_HIER_CATEGORY_ENUM> CATEGORY_SET;

CATEGORY_SET to_categories(const std::unordered_set<std::string>& names)
{
    CATEGORY_SET categories;
    for (const std::string& name : names)
    {
        const PE_HIER_CATEGORY_ENUM category_enum = pe_get_pe_hier_category_enum_by_string(name.c_str());
        ZAN_ASSERT(category_enum != PE_HIER_CATEGORY_INVALID);
        categories.insert(category_enum);
    }
    return categories;
}

// The dynamic power of a group with one of the categories (every group for
// an empty set).
template <typename GROUP>
double category_dynamic_power(const GROUP& group, const CATEGORY_SET& categories)
{
    if (!categories.empty())
    {
        bool found = false;
        for (const PE_HIER_CATEGORY_ENUM pe_category : group.data.hier_categories)
        {
            if (categories.count(pe_category) != 0)
            {
                found = true;
                break;
            }
            ZAN_ASSERT(pe_category != PE_HIER_CATEGORY_INVALID);
        }
        if (!found)
            return 0.0;
    }
    return group_dynamic_power(group);
}
} // namespace

const std::vector<PE_MANAGER_PE2::GROUP_SUMS>* PE_MANAGER_PE2::settled_group_sums()
{
    if (!elements_settled())
        return nullptr;
    if (m_group_sums_generation != settled_generation())
    {
        m_group_sums_generation = settled_generation();
        m_group_sums.clear();
        m_group_sums_usable = true;
        for_each_pe_group(*this, [this](PE_GROUP& group) {
            if (!m_group_sums_usable)
                return;
            GROUP_SUMS sums{};
            for (const PE_HIER_CATEGORY_ENUM category : group.data.hier_categories)
            {
                if (category < 0 || category >= 32)
                {
                    m_group_sums_usable = false;
                    return;
                }
                sums.categories |= uint32_t{1} << category;
            }
            if (group.pe == nullptr)
            {
                m_group_sums_usable = false;
                return;
            }
            // get_group_power and group_dynamic_power in one pass over the
            // rails, each sum taken as they take it.
            float static_power = 0.0F;
            float dynamic_power = 0.0F;
            const float count = static_cast<float>(group.instances);
            for_each_rail_power(group, [&](const RAIL_POWER& rail_power) {
                static_power += rail_power.static_power;
                dynamic_power += rail_power.dynamic_power;
                sums.category_dynamic_power += count * rail_power.dynamic_power;
            });
            sums.static_power = static_power * count;
            sums.power = sums.static_power + dynamic_power * count;
            m_group_sums.push_back(sums);
        });
        if (!m_group_sums_usable)
            m_group_sums.clear();
    }
    return m_group_sums_usable ? &m_group_sums : nullptr;
}

double PE_MANAGER_PE2::get_dynamic_power(const std::string& config_type, unsigned config_id)
{
    double sum = 0.0;
    for_each_pe_group(*this, config_type, config_id, [&sum](PE_GROUP& group) { sum += group_dynamic_power(group); });
    return sum;
}

double PE_MANAGER_PE2::get_config_dynamic_power_filtered(const std::string& config_type,
                                                         unsigned config_id,
                                                         const RAIL_MAP&)
{
    return get_dynamic_power(config_type, config_id);
}

double PE_MANAGER_PE2::get_config_power_filtered(const std::string& config_type, unsigned config_id, const RAIL_MAP&)
{
    double sum = 0.0;
    for_each_pe_group(*this, config_type, config_id, [&sum](PE_GROUP& group) { add_group_total_power(group, sum); });
    return sum;
}

void PE_MANAGER_PE2::sum_config_powers(const std::string& config_type, std::vector<double>& powers)
{
    const PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type);
    if (type_groups == nullptr)
        return;
    for (const auto& [config_id, groups] : *type_groups)
    {
        // Each id's sum as get_config_power_filtered takes it.
        double sum = 0.0;
        for (const PE_GROUP& group : groups)
            add_group_total_power(group, sum);
        if (config_id >= powers.size())
            powers.resize(static_cast<size_t>(config_id) + 1, std::numeric_limits<double>::quiet_NaN());
        powers[config_id] = sum;
    }
}

double PE_MANAGER_PE2::get_dynamic_power_by_hier_categories(const std::string& config_type,
                                                            unsigned config_id,
                                                            const std::unordered_set<std::string>& category_names)
{
    const CATEGORY_SET categories = to_categories(category_names);
    double sum = 0.0;
    for_each_pe_group(*this, config_type, config_id,
                      [&](PE_GROUP& group) { sum += category_dynamic_power(group, categories); });
    return sum;
}

double PE_MANAGER_PE2::get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                                          std::unordered_set<std::string> config_types)
{
    const CATEGORY_SET categories = to_categories(category_names);
    double sum = 0.0;
    const std::vector<GROUP_SUMS>* sums = config_types.empty() ? settled_group_sums() : nullptr;
    if (sums != nullptr)
    {
        // Every group when no category is named.
        uint32_t mask = 0;
        for (const PE_HIER_CATEGORY_ENUM category : categories)
            mask |= uint32_t{1} << category;
        for (const GROUP_SUMS& group : *sums)
        {
            if (mask == 0 || (group.categories & mask) != 0)
                sum += group.category_dynamic_power;
        }
        return sum;
    }
    const auto visitor = [&](PE_GROUP& group) { sum += category_dynamic_power(group, categories); };
    if (config_types.empty())
        for_each_pe_group(*this, visitor);
    for (const std::string& config_type : config_types)
        for_each_pe_group(*this, config_type, visitor);
    return sum;
}

double PE_MANAGER_PE2::get_dynamic_power_of_category_pair(int parent, int child)
{
    double sum = 0.0;
    for_each_pe_group(*this, [&](PE_GROUP& group) {
        int previous = -1;
        for (const PE_HIER_CATEGORY_ENUM pe_category : group.data.hier_categories)
        {
            ZAN_ASSERT(pe_category != PE_HIER_CATEGORY_INVALID);
            if (pe_category == child && previous == parent)
            {
                sum += group_dynamic_power(group);
                return;
            }
            previous = pe_category;
        }
    });
    return sum;
}

void PE_MANAGER_PE2::print_power_summary_line(PE_HIER_CATEGORY_ENUM category,
                                              double watts,
                                              int indent,
                                              std::ostream& out)
{
    char value[64];
    std::snprintf(value, sizeof(value), watts < 0.001 ? "%.2E" : "%f", watts);
    out << std::string(static_cast<size_t>(std::max(indent, 0)), ' ') << pe_get_user_string(category) << "," << value
        << "\n";
}

namespace
{
// The categories in byte order of their user strings.
std::vector<PE_HIER_CATEGORY_ENUM> sorted_by_user_string(std::vector<PE_HIER_CATEGORY_ENUM> categories)
{
    std::stable_sort(categories.begin(), categories.end(), [](PE_HIER_CATEGORY_ENUM a, PE_HIER_CATEGORY_ENUM b) {
        return std::strcmp(pe_get_user_string(a), pe_get_user_string(b)) < 0;
    });
    return categories;
}

struct USER_STRING_ORDER
{
    bool operator()(PE_HIER_CATEGORY_ENUM a, PE_HIER_CATEGORY_ENUM b) const
    {
        return std::strcmp(pe_get_user_string(a), pe_get_user_string(b)) < 0;
    }
};

typedef std::map<PE_HIER_CATEGORY_ENUM, double, USER_STRING_ORDER> CATEGORY_POWERS;

// Prints the category and, below it, its children (see write_power_summary);
// in mode 0 the leaves' powers are gathered instead.
void print_category(const PE_MANAGER_PE2::CATEGORY_TREE& tree,
                    int mode,
                    int parent,
                    PE_HIER_CATEGORY_ENUM category,
                    int indent,
                    int level,
                    CATEGORY_POWERS& leaf_powers,
                    std::ostream& out)
{
    // Only a positive mode limits the depth; -1 walks the whole tree.
    if (mode > 0 && mode < level)
        return;
    const double dynamic_power = tree.dynamic_power(parent, category);
    if (dynamic_power == 0.0)
        return;
    ZAN_ASSERT_MSG(dynamic_power > 0.0, "dynamic_power > POWER_ELEMENT_POWER(0.0)");
    const std::vector<PE_HIER_CATEGORY_ENUM> children = tree.children(category);
    if (mode != 0)
    {
        if ((mode == -1 && !children.empty()) || (mode != -1 && level <= mode))
        {
            ZAN_ASSERT(level < INT_MAX);
            PE_MANAGER_PE2::print_power_summary_line(category, dynamic_power, indent, out);
            indent += 4;
        }
    }
    if (!children.empty())
    {
        for (const PE_HIER_CATEGORY_ENUM child : sorted_by_user_string(children))
            print_category(tree, mode, category, child, indent, level + 1, leaf_powers, out);
    }
    else if (mode == 0)
    {
        leaf_powers[category] += dynamic_power;
    }
}
} // namespace

void PE_MANAGER_PE2::write_power_summary(int mode, const CATEGORY_TREE& tree, std::ostream& out)
{
    out << "Category,Dynamic Power(W)\n";
    CATEGORY_POWERS leaf_powers;
    for (const PE_HIER_CATEGORY_ENUM category : sorted_by_user_string(tree.top_level))
        print_category(tree, mode, -1, category, 0, 1, leaf_powers, out);
    // A design without dynamic power has no leaf to list: the header alone
    // says so.
    for (const auto& entry : leaf_powers)
        print_power_summary_line(entry.first, entry.second, 0, out);
}

void PE_MANAGER_PE2::export_power_summary(int mode, std::ostream& out)
{
    CATEGORY_TREE tree;
    tree.top_level = m_pdev_manager.get_top_level_categories();
    tree.children = [this](PE_HIER_CATEGORY_ENUM category) { return m_pdev_manager.get_child_categories(category); };
    tree.dynamic_power = [this](int parent, int child) { return get_dynamic_power_of_category_pair(parent, child); };
    write_power_summary(mode, tree, out);
}

void PE_MANAGER_PE2::dump(std::ostream& out)
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    if (!settings.ini_is_on(INI_SETTINGS::s_dump_mos_savings) || !settings.ini_is_on("get_developer_rights"))
        return;
    out << "0,MOS_SAVINGS," << get_statistical_leakage_savings() << "\n";
}

namespace
{
// The pieces of a comma-separated filter, trailing blanks removed and
// lower-cased.
std::vector<std::string> filter_names(const std::string& key)
{
    std::string text = INI_SETTINGS::get().get_setting(key);
    boost::algorithm::trim_right(text);
    std::vector<std::string> names;
    if (!text.empty())
        HELPERS::split_lowercase(text, ',', &names);
    return names;
}

std::unordered_set<UTN_MICRO_TNODES_ENUM> filter_types(const std::string& key)
{
    std::unordered_set<UTN_MICRO_TNODES_ENUM> types;
    for (const std::string& name : filter_names(key))
        types.insert(HELPERS::utn_enum_by_name(name));
    return types;
}

// A file name without any folder part: the dump may only write into the
// working directory.
bool is_bare_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           !std::filesystem::path(name).is_absolute();
}
} // namespace

void PE_MANAGER_PE2::dump_power_element_details()
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    const std::string file_name = settings.get_setting(INI_SETTINGS::s_putil_pe2_dump_after_file);
    if (file_name.empty() || !settings.ini_is_on("get_developer_rights"))
        return;
    if (!is_bare_file_name(file_name))
    {
        print_debug_message(1, "The element dump was not written: \"%s\" is not a plain file name.", file_name.c_str());
        return;
    }
    const std::unordered_set<UTN_MICRO_TNODES_ENUM> topcells = filter_types(INI_SETTINGS::s_putil_topcell_filter);
    const std::unordered_set<UTN_MICRO_TNODES_ENUM> molecules =
        filter_types(INI_SETTINGS::s_putil_power_molecule_filter);
    const std::vector<std::string> config_filter = filter_names(INI_SETTINGS::s_putil_config_filter);

    std::vector<PE_PE2_DUMP_PRINTER::PE2_DUMP_CONTAINER> containers;
    const auto collect = [&](const PE_GROUP& group) {
        const std::shared_ptr<PE2>& pe = group.pe;
        ZAN_ASSERT(pe != nullptr);
        if (!topcells.empty() && topcells.count(pe->get_top_level_type()) == 0)
            return;
        if (!molecules.empty() && molecules.count(pe->get_type()) == 0)
            return;
        PE_PE2_DUMP_PRINTER::PE2_DUMP_CONTAINER container;
        container.molecule_type = pe->get_type();
        container.topcell_type = pe->get_top_level_type();
        container.die_type = group.data.die_type;
        container.pe = pe;
        for (const auto& rail_power : group.data.rail_powers)
        {
            container.static_power[rail_power.first] = rail_power.second.static_power;
            container.dynamic_power[rail_power.first] = rail_power.second.dynamic_power;
        }
        container.static_power_set = true;
        container.dynamic_power_set = true;
        container.instance_path = group.instance_path;
        container.instances = group.instances;
        containers.push_back(std::move(container));
    };
    if (config_filter.empty())
        for_each_pe_group(*this, collect);
    else
        for (const std::string& config_type : config_filter)
            for_each_pe_group(*this, config_type, collect);

    const bool directory_known = fill_working_directory();
    ZAN_ASSERT_MSG(directory_known,
                   "getcwd failed. Likely reason is that this tool was run from a path that is too long.");
    const std::string path = (m_working_directory / file_name).string();
    const PE_PE2_DUMP_PRINTER printer(path, !settings.ini_is_on(INI_SETTINGS::s_putil_pe2_dump_disable_aggregation));
    std::ostringstream text;
    printer.print(text, containers);
    const std::string bytes = text.str();
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
    {
        throw ZAN_EXCEPTION("The element dump cannot be written to \"" + path + "\"", __FILE__, __LINE__);
    }
}

unsigned PE_MANAGER_PE2::get_pe_count_with_attribute(const std::string& config_type,
                                                     const PE_TYPE_FILTER& pe_type_filter,
                                                     const std::string& attribute,
                                                     const std::string& value)
{
    const UTN_MICRO_TNODES_ENUM attribute_enum = HELPERS::utn_enum_by_name(attribute);
    const UTN_MICRO_TNODES_ENUM value_enum = HELPERS::utn_enum_by_name(value);
    unsigned count = 0;
    for_each_pe_group(*this, config_type, pe_type_filter, [&](PE_GROUP& group) {
        ZAN_ASSERT(group.pe != nullptr);
        if (group.pe->get_attribute_value(attribute_enum) == value_enum)
            count += group.instances;
    });
    return count;
}

void PE_MANAGER_PE2::get_pe_count_per_supply(const std::string& config_type,
                                             const PE_TYPE_FILTER& pe_type_filter,
                                             const std::string& supply_name,
                                             PE_COUNTS_PER_VOLTAGE& counts)
{
    const UTN_MICRO_TNODES_ENUM supply = HELPERS::utn_enum_by_name(supply_name);
    for_each_pe_group(*this, config_type, pe_type_filter, [&](PE_GROUP& group) {
        ZAN_ASSERT(group.pe != nullptr);
        for (const auto& rail : group.pe->voltage_rails())
            if (rail.first == supply)
                counts[rail.second.voltage_mv] += static_cast<int>(group.instances);
    });
}

std::vector<const FIELD_VALUE*> PE_MANAGER_PE2::get_package_balls_of_rail(const std::string& rail_name)
{
    PDEV_ZANM_MANAGER::PATH path_to_utn_enums = get_main_package_path();
    ZAN_ASSERT(path_to_utn_enums.size() > 0);
    path_to_utn_enums.push_back("PKG_BALL_USER_STRING_TO_UTN_ENUM_MAP");
    path_to_utn_enums.push_back(rail_name);
    path_to_utn_enums.push_back("UTN_ENUMS");
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(MORAVEL_DEVICE_DATA::get_root().get(), path_to_utn_enums, values, nullptr);
    return values;
}

DOUBLE_TRIPLE PE_MANAGER_PE2::get_rail_currents_from_table(const RAIL_CURRENT_TABLE& table,
                                                           const std::unordered_set<std::string>& keys,
                                                           const std::string& rail_name,
                                                           int voltage_mv,
                                                           double* static_current,
                                                           double* second_current,
                                                           double* dynamic_current,
                                                           double* total_current)
{
    set_outputs_to_zero(static_current, second_current, dynamic_current, total_current);
    std::vector<UTN_MICRO_TNODES_ENUM> package_balls;
    for (const FIELD_VALUE* value : get_package_balls_of_rail(rail_name))
    {
        const UTN_MICRO_TNODES_ENUM package_ball_enum =
            utn_get_utn_micro_tnodes_enum_by_string(value->get_value_string().c_str());
        ZAN_ASSERT(package_ball_enum != UTN_MICRO_TNODES_INVALID);
        package_balls.push_back(package_ball_enum);
    }
    return sum_rail_currents(table, keys, rail_name, voltage_mv, package_balls, static_current, second_current,
                             dynamic_current, total_current);
}

DOUBLE_TRIPLE PE_MANAGER_PE2::sum_rail_currents(const RAIL_CURRENT_TABLE& table,
                                                const std::unordered_set<std::string>& keys,
                                                const std::string& rail_name,
                                                int voltage_mv,
                                                const std::vector<UTN_MICRO_TNODES_ENUM>& package_balls,
                                                double* static_current,
                                                double* second_current,
                                                double* dynamic_current,
                                                double* total_current)
{
    set_outputs_to_zero(static_current, second_current, dynamic_current, total_current);
    const auto add = [&](const DOUBLE_TRIPLE& currents) {
        *static_current += currents.z;
        *dynamic_current += currents.x;
        *second_current += currents.y;
        *total_current += currents.x + currents.y + currents.z;
    };
    for (const UTN_MICRO_TNODES_ENUM package_ball : package_balls)
    {
        const auto found = table.find(EXTERNAL_RAIL_KEY{std::to_string(voltage_mv), rail_name, package_ball});
        if (found == table.end())
            continue;
        if (keys.empty())
        {
            for (const auto& entry : found->second)
                add(entry.second);
            continue;
        }
        for (const std::string& key : keys)
        {
            const auto inner = found->second.find(key);
            if (inner != found->second.end())
                add(inner->second);
        }
    }
    DOUBLE_TRIPLE result;
    result.x = *dynamic_current;
    result.y = *second_current;
    result.z = *static_current;
    return result;
}

std::string PE_MANAGER_PE2::get_icm_id()
{
    return m_thermal_catalogue.get_icm_id_for_znum(get_device_znum());
}
