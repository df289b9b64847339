// The creation of second-generation elements from a configuration's mapping
// rules: the groups of each mapped type, the translations of their
// attributes, heat sources, temperatures, variables and rail voltages, their
// rails from the device data, and the store of groups with its instance
// counts.

#include "pe_manager_pe2.h"

#include "configuration_mapping_rules.h"
#include "debug_message.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_double.h"
#include "field_value_int.h"
#include "field_value_string.h"
#include "helpers.h"
#include "pe_manager_pe2_internal.h"
#include "pe_mapping_rules.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_model_nodes.h"

#include <algorithm>
#include <set>
#include <type_traits>
#include <utility>

#include <boost/container_hash/hash.hpp>

namespace
{
// Hint text that create_mapped_power_elements hands to get_field_texts together with the
// temperature grade field.
const char* const s_temp_grade_hint =
    "This often happens when a configuration that contains PEs doesn't have this field, but the field is needed to "
    "populate generic information (e.g. voltages, whether die for a PE exists in a package, etc). Most likely "
    "solution is to add this field to the configuration, which also ensures that WTR knows to update PEs when this "
    "field changes.";

// Engine values of the rails that the molecules' supplies and the transceiver
// rail voltages treat on their own.
constexpr UTN_MICRO_TNODES_ENUM s_rail_vccedm_in = 9374;
// set_xcvr_rail_voltages puts the three VCCEHT rails at s_xcvr_fixed_rail_mv, whatever voltage the
// channel row gives.
constexpr UTN_MICRO_TNODES_ENUM s_rail_vcceht = 3031;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vcceht_pll = 3043;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vcceht_pvt = 6003;
// VCCER and VCCET both take the voltage of the first powered channel row in
// set_xcvr_rail_voltages.
constexpr UTN_MICRO_TNODES_ENUM s_rail_vccer = 3044;
constexpr UTN_MICRO_TNODES_ENUM s_rail_vccet = 3045;
// The voltage of the fixed transceiver rails.
constexpr int s_xcvr_fixed_rail_mv = 1800;

// Whether the notice on the skipped VCCEDM_IN rail has been printed in this
// process.
bool s_vccedm_in_notice_printed = false;

// Handed to print_notice_once by create_pe2. At file scope it is shared by all managers of the
// process, not kept per manager.
bool s_create_pe2_notice_printed = false;

// The supplies table below a molecule node.
const UTN_DAG_CHILDREN& molecule_supplies(const UTN_DAG_NODE& molecule_node)
{
    // The molecule must have a supplies node with a child table. The returned reference points
    // into the device tree and is no copy, so it must not outlive that tree.
    const UTN_DAG_NODE* supply_node = molecule_node.get_child(PE_NODE_SUPPLIES);
    ZAN_ASSERT(supply_node != nullptr);
    const UTN_DAG_CHILDREN* supplies = supply_node->get_children();
    ZAN_ASSERT(supplies != nullptr);
    return *supplies;
}
} // namespace

// Walks the chain front to back and lets the first entry with a rule win, separately for each
// attribute, heat source, temperature and variable; later entries only fill gaps. If the first
// entry has a rule for attribute a and the second has rules for a and b, a comes from the first
// and b from the second. The order of the chain is therefore the precedence. Rail voltages have
// their own walk, because the rails must be set from the device data between the two.
void PE_MANAGER_PE2::apply_pe_translations(const PE_TYPE_ID& pe_type,
                                           PE_GROUP& group,
                                           const std::string& config_type,
                                           ZAN_CONFIGURATION& configuration,
                                           int pe_index,
                                           const PE_MAPPING_CHAIN& chain,
                                           bool use_rule_manager,
                                           bool temperature_rule_must_exist)
{
    // The rules get a manager only if the caller allows it: create_pe_group does so for scopes
    // below PE_SCOPE_CONFIGURATION, create_molecule_pe_group in every case.
    PE_MANAGER_INTERFACE* rule_manager = use_rule_manager ? this : nullptr;
    PE2* pe = group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    // A reference, so a change to the group's path while the rules run is seen by the rules
    // evaluated after it.
    const std::string& instance_path = group.instance_path;
    trace() << "populate : " << instance_path << "\n";

    // Keyed by the resolved enum value and not by the rule's text, so two names that resolve to
    // the same value count as one.
    std::unordered_set<UTN_MICRO_TNODES_ENUM> done_attributes;
    std::set<std::pair<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM>> done_variables;
    bool global_hs_done = false;
    bool local_hs_done = false;
    bool temperature_done = false;
    for (const auto& [chain_config_type, chain_pe_type] : chain)
    {
        // Each chain entry brings its own element type along with its configuration type, so the
        // rules are looked up under that type and not under pe_type.
        const PE_MAPPING_RULES& mapping =
            get_architecture().get_configuration_mapping_rules(chain_config_type)->get_existing(chain_pe_type);

        for (const auto& [attribute_name, rule] : mapping.attribute_translations)
        {
            // Marked as done before the rule runs. A rule of a later entry for the same attribute
            // is not evaluated at all, so it cannot fail or have effects either.
            if (!done_attributes.insert(HELPERS::utn_enum_by_name(attribute_name)).second)
                continue;
            const std::string value = evaluate_translation_text(*rule, configuration, attribute_name, rule_manager,
                                                                pe_type, instance_path, pe_index);
            trace() << "  attribute " << attribute_name << " = " << value << "\n";
            // The type of the chain entry that holds the rule decides how the value is read, while
            // the rule itself was evaluated for the element's own type.
            set_pe_attribute(*pe, chain_pe_type, attribute_name, value);
        }
        // A rule counts as done even if it gives an empty text, so later entries are not asked.
        // create_pe_group puts in the core heat source if the group's global one is still empty
        // afterwards.
        if (!global_hs_done && mapping.global_heat_source_translation != nullptr)
        {
            FIELD_VALUE_STRING name;
            pe2_internal::execute_for_element(*mapping.global_heat_source_translation, configuration, rule_manager,
                                              pe_type, &instance_path, pe_index, nullptr, nullptr, nullptr, name);
            trace() << "[translation rule] global heat source " << name.get_value_string() << "\n";
            set_global_heat_source(group, name.get_value_string());
            global_hs_done = true;
        }
        // Tracked apart from the global heat source, so the two may come from different chain
        // entries.
        if (!local_hs_done && mapping.local_heat_source_translation != nullptr)
        {
            FIELD_VALUE_STRING name;
            pe2_internal::execute_for_element(*mapping.local_heat_source_translation, configuration, rule_manager,
                                              pe_type, &instance_path, pe_index, nullptr, nullptr, nullptr, name);
            set_local_heat_source(group, name.get_value_string());
            local_hs_done = true;
        }
        // Replaces a temperature set earlier, such as the junction temperature that
        // create_molecule_pe_group sets before it applies the translations.
        if (!temperature_done && mapping.temperature_translation != nullptr)
        {
            FIELD_VALUE_DOUBLE temperature;
            pe2_internal::execute_for_element(*mapping.temperature_translation, configuration, rule_manager, pe_type,
                                              &instance_path, pe_index, nullptr, nullptr, nullptr, temperature);
            pe->set_temperature(temperature.get_value_double());
            temperature_done = true;
        }
        // A variable is identified by signal and variable type together, so the same variable type
        // on two signals makes two independent entries, and each may come from a different chain
        // entry.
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
    // An error only if the caller insists on a rule. create_pe_group and create_molecule_pe_group
    // both pass false and keep the temperature that the element has.
    if (!temperature_done && temperature_rule_must_exist)
    {
        throw ZAN_EXCEPTION("Did not find temperature translation rule for PE type \"" +
                                std::string(utn_get_debug_string(pe_type.top_level_type)) + ":" +
                                utn_get_debug_string(pe_type.type) + "\" in configuration \"" + config_type +
                                "\", nor in any of its ancestors.",
                            __FILE__, __LINE__);
    }
}

// Evaluates one rule as a double and narrows the result to the float that set_variable is given.
// The signal name goes into the last of the three name arguments of execute_for_element;
// attributes use the first and rails the second, and the unused ones stay null.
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
    pe2_internal::execute_for_element(rule, configuration, rule_manager, pe_type, &instance_path, pe_index, nullptr,
                                      nullptr, &signal_name, value);
    trace() << "  variable " << signal_name << "." << utn_get_debug_string(variable_type) << " = "
            << value.get_value_double() << "\n";
    element.set_variable(signal, variable_type, static_cast<float>(value.get_value_double()));
}

// The same first-entry-wins walk as in apply_pe_translations, for rail voltages alone. It must run
// after set_power_element_rails, which passes the device data's voltage of each rail to the
// element: run earlier, the translated voltages would be replaced by those. Rails without a rule
// in the chain keep what they have.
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
            // An earlier chain entry has already set this rail, and its voltage stands.
            if (!done_rails.insert(rail).second)
                continue;
            // The voltage is a whole number of millivolts, as in the other calls that set rail
            // voltages.
            pe->set_rail_voltage(rail, evaluate_translation_int(*rule, rail_name, configuration, rule_manager, pe_type,
                                                                group.instance_path, pe_index));
        }
    }
}

// The type description says how the text is to be read: code 0 takes the value as the name of an
// enum, code 1 as a string of binary digits. Both the mapping rules and the device data's
// unconfigured attributes come through here, so they share one interpretation. Another code throws
// before the element is touched.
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
        // A value of "101", for example, is set as the number 5.
        element.set_numeric_attribute(HELPERS::utn_enum_by_name(name), HELPERS::binary_string_to_unsigned(value));
        break;
    default:
        throw ZAN_EXCEPTION("Unexpected attribute type!", __FILE__, __LINE__);
    }
}

// Used for the rail voltage rules. The rail's name goes into the second name argument of
// execute_for_element, and the integer field value makes the rule deliver a whole number.
int PE_MANAGER_PE2::evaluate_translation_int(TRANSLATION_RULE& rule,
                                             const std::string& name,
                                             ZAN_CONFIGURATION& configuration,
                                             PE_MANAGER_INTERFACE* rule_manager,
                                             const PE_TYPE_ID& pe_type,
                                             const std::string& instance_path,
                                             int pe_index)
{
    FIELD_VALUE_INT value;
    pe2_internal::execute_for_element(rule, configuration, rule_manager, pe_type, &instance_path, pe_index, nullptr,
                                      &name, nullptr, value);
    return value.get_value_int();
}

// Used for the attribute rules, with the attribute's name in the first name argument of
// execute_for_element. The text is returned as the rule gives it; set_pe_attribute turns it into
// an enum or a number.
std::string PE_MANAGER_PE2::evaluate_translation_text(TRANSLATION_RULE& rule,
                                                      ZAN_CONFIGURATION& configuration,
                                                      const std::string& attribute_name,
                                                      PE_MANAGER_INTERFACE* rule_manager,
                                                      const PE_TYPE_ID& pe_type,
                                                      const std::string& instance_path,
                                                      int pe_index)
{
    FIELD_VALUE_STRING value;
    pe2_internal::execute_for_element(rule, configuration, rule_manager, pe_type, &instance_path, pe_index,
                                      &attribute_name, nullptr, nullptr, value);
    return value.get_value_string();
}

// The last check in create_pe_group before the group goes to the store; it asks only that there is
// an element.
void PE_MANAGER_PE2::check_new_pe(const PE2* pe)
{
    ZAN_ASSERT(pe != nullptr);
}

// Mixes the hash of the element type with that of the heat source and path text. Both halves take
// part because one type sits at many places and one place can hold many types.
size_t PE_MANAGER_PE2::EXISTING_INSTANCE_HASH::operator()(const EXISTING_INSTANCE_KEY& key) const
{
    size_t seed = std::hash<PE_TYPE_ID>()(key.first);
    boost::hash_combine(seed, key.second);
    return seed;
}

// Makes the groups of one configuration row. A mapped type gets groups only if its die is in the
// package, it is not abstract, its scope fits and its count rule gives more than 0. Groups are
// added to those the row already has, so a second call for the same row and scope would store and
// count them again; the caller has to remove the old ones first.
void PE_MANAGER_PE2::create_mapped_power_elements(const std::string& config_type,
                                                  unsigned config_id,
                                                  const PE_SCOPE& scope)
{
    // A configuration type without mapping rules names no type either.
    const ZAN_ARCHITECTURE::MAPPING_RULES_MAP& all_rules = get_architecture().get_mapping_rules();
    const auto found_rules = all_rules.find(config_type);
    // Leaving here, before the configuration is read, means that a type without mappings needs no
    // temperature grade field.
    if (found_rules == all_rules.end() || found_rules->second->get_pe_mappings().empty())
        return;
    const CONFIGURATION_MAPPING_RULES& rules = *found_rules->second;
    ZAN_CONFIGURATION& configuration = *get_configuration_checked(config_type, config_id);
    const PDEV_ZANM_MANAGER::PATH package_path = get_configuration_package_path(configuration, config_type);
    const std::vector<std::string> field_values =
        configuration.get_field_texts({s_field_temp_grade}, config_type, s_temp_grade_hint);
    // One field was asked for, so there is exactly one text.
    ZAN_ASSERT(field_values.size() == 1);
    const std::string& temperature_grade = field_values.front();

    for (const auto& [pe_type, mapping] : rules.get_pe_mappings())
    {
        // Checked ahead of the count rule: a mapping for a die that the selected package lacks is
        // passed over quietly, even if it has no count rule.
        if (!m_pdev_manager.die_type_in_package(pe_type.die_type, package_path))
            continue;
        const PE_TYPE_DESCRIPTION* description = get_architecture().get_pe_type_description(pe_type);
        // An abstract type gets no elements of its own and needs no count rule here.
        if (description->abstract)
            continue;
        const PE_SCOPE type_scope = rules.get_scope(pe_type);
        // Apart from PE_SCOPE_ALL the scope must match exactly; a narrower or wider one does not
        // count.
        if (scope != PE_SCOPE_ALL && type_scope != scope)
            continue;
        const RESOURCE_COUNT* count_rule = find_count_rule(mapping);
        // A missing rule is an error, unlike a rule that gives 0: the second says that there are
        // no elements, the first leaves their number unknown.
        if (count_rule == nullptr)
        {
            throw ZAN_EXCEPTION("No RESOURCE_COUNT rule found for PE type \"" +
                                    std::string(utn_get_debug_string(pe_type.top_level_type)) + ":" +
                                    utn_get_debug_string(pe_type.type) + "\" in configuration " + config_type +
                                    "\". This means that there is no way to determine how many PEs of this type to "
                                    "create.",
                                __FILE__, __LINE__);
        }
        // Relies on the order of the PE_SCOPE values. The same flag goes on to create_pe_group, so
        // the count rule and the translations of a type agree on whether they may use the manager.
        const bool use_rule_manager = type_scope < PE_SCOPE_CONFIGURATION;
        const unsigned count =
            count_rule->get_count(&configuration, description, &pe_type, use_rule_manager ? this : nullptr);
        // With a count of 0 no device models are fetched, so a type that is not in use does not
        // trip the asserts on its model nodes.
        if (count != 0)
        {
            create_pe_group(pe_type, count, configuration, config_type, config_id, temperature_grade, package_path,
                            use_rule_manager);
        }
    }
    // The list of a row's groups is kept as long as the row: without the
    // room it grew by, which would cost a large design as much again.
    if (PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type))
    {
        // The row has no entry if no mapped type gave it a group. Looking it up with find avoids
        // adding an empty one.
        const auto groups = type_groups->find(config_id);
        if (groups != type_groups->end())
            groups->second.shrink_to_fit();
    }
}

// Tells callers whether a walk over the type's groups can meet the scope at all. The answer leans
// towards true: a needless true costs one walk, a wrong false would hide elements. It is false
// only if the type has mappings and none of them has the asked scope.
bool PE_MANAGER_PE2::may_have_elements_in_scope(const std::string& config_type, PE_SCOPE scope)
{
    // Leakage on the thermal calculations type passes without a look at the mappings.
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

// Makes either one group for all instances or one group per instance. With a count of 8, an
// individual type gets 8 groups of 1 instance, whose rules run with indices 0 to 7; any other type
// gets 1 group of 8 instances, whose rules run once with index 0. The steps for each group depend
// on each other: translations, default heat source, rails, rail voltages, category, store.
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
    // Two or more instance names force single groups even without the flag; with one name or none
    // the flag decides.
    const bool individual = description.create_individual || description.instance_names.size() >= 2;
    const unsigned group_count = individual ? count : 1;
    const uint32_t instances_per_group = individual ? 1 : count;

    // The chain, the revision and the model nodes are the same for all groups of the type, so they
    // are worked out once before the loop.
    const PE_MAPPING_CHAIN chain = get_pe_mapping_chain(config_type, pe_type);
    const std::string revision = get_device_revision(pe_type, config_type, configuration, chain, use_rule_manager);

    // The topcell and supply map models must exist and contain the molecule. The dynamic model is
    // optional, and a null node for it goes on to create_pe2.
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
        // Comes before the rails, since a rule may set the global heat source, which
        // set_power_element_rails takes as the die instance.
        apply_pe_translations(pe_type, new_pe_group, config_type, configuration, pe_index, chain, use_rule_manager,
                              false);
        // No rule placed the group, so it goes to the core. The assert makes sure that the rail
        // lookup below and the key in the store have a heat source to work with.
        if (new_pe_group.data.global_hs.empty())
        {
            trace() << "[default] ";
            set_global_heat_source(new_pe_group, get_core_heat_source_name());
            ZAN_ASSERT(!new_pe_group.data.global_hs.empty());
        }
        set_power_element_rails(new_pe_group, *molecule_utn, *molecule_utn_supply_map, pe_type.die_type,
                                new_pe_group.data.global_hs.str(), temperature_grade, package_path);
        // Has to follow the rails: the translated voltages are meant to win over those of the
        // device data.
        apply_rail_voltage_translations(pe_type, new_pe_group, configuration, pe_index, chain, use_rule_manager);
        new_pe_group.data.hier_categories.push_back(
            m_pdev_manager.get_molecule_category(*new_pe_group.pe, pe_type.die_type, revision).hier_category);
        check_new_pe(new_pe_group.pe.get());
        // The group is moved into the store and must not be used afterwards in this pass.
        store_group(config_type, config_id, std::move(new_pe_group));
    }
}

// Makes an element and wraps it in a group with an empty instance path. The model behind the
// element is cached and shared: for 8 individual elements of one type it is read once, and the 8
// elements refer to the same constant object. The group has no heat source yet, and the callers
// set it.
PE_MANAGER_PE2::PE_GROUP PE_MANAGER_PE2::create_pe2(UTN_MICRO_TNODES_ENUM molecule_type,
                                                    UTN_MICRO_TNODES_ENUM topcell_type,
                                                    UTN_MICRO_TNODES_ENUM die_type,
                                                    const UTN_DAG_NODE* molecule_node,
                                                    const UTN_DAG_NODE* dynamic_node,
                                                    uint32_t instances)
{
    pe2_internal::print_notice_once(s_create_pe2_notice_printed,
                                    "second-generation elements are created without their engine options.");
    // The key holds the addresses of the model nodes, so another tree, such as that of another
    // revision, leads to a model of its own. The variable is a reference into the cache, and
    // assigning to it below fills the entry.
    std::shared_ptr<const PE2_MODEL>& model =
        m_element_models[std::make_tuple(molecule_type, topcell_type, molecule_node, dynamic_node)];
    if (model == nullptr)
        model = PE2_MODEL::read(molecule_type, topcell_type, molecule_node, dynamic_node);
    std::shared_ptr<PE2> pe = PE2::create(model);
    ZAN_ASSERT(pe != nullptr);
    PE_GROUP group(nullptr, instances, std::string());
    group.pe = std::move(pe);
    // The die is kept with the group, from where existing_instance_key and the rail ball data of
    // the group can be tied to it.
    group.data.die_type = die_type;
    return group;
}

// The key is the type with its die, and the text of the global heat source, a slash and the
// instance path. A group on heat source "hs" with path "box1" gives "hs/box1", one without a path
// "hs/". create_molecule_groups builds the same text for its lookups, so the two forms must change
// together.
PE_MANAGER_PE2::EXISTING_INSTANCE_KEY PE_MANAGER_PE2::existing_instance_key(const PE_GROUP& group)
{
    const PE2* pe = group.pe.get();
    ZAN_ASSERT(pe != nullptr);
    // A path names a single place, so a group that has one must stand for one instance.
    ZAN_ASSERT(group.instance_path.empty() || group.instances == 1);
    PE_TYPE_ID pe_type(pe->get_top_level_type(), pe->get_type());
    // The element knows only its topcell and molecule type. Without the die, equal molecules on
    // different dice would share a count.
    pe_type.die_type = group.data.die_type;
    return {pe_type, group.data.global_hs.str() + "/" + group.instance_path};
}

// A group moves, never copies, when its list grows: a copy would not be
// part of the counts that its source leaves.
static_assert(std::is_nothrow_move_constructible<PE_MANAGER_PE2::PE_GROUP>::value, "groups must move");

// Puts the group at the end of its row and adds its instances to two counts, one by type and place
// and one by configuration and molecule type. The group keeps pointers to both, so that
// forget_group can take the instances back without building the key again. The heat source and
// path must be final by now, as they are part of that key.
void PE_MANAGER_PE2::store_group(const std::string& config_type, unsigned config_id, PE_GROUP&& group)
{
    // Makes get_validation_report visit this row the next time, even within a round.
    m_unvalidated_ids[config_type].insert(config_id);
    PE2_STORE_COUNTS counts;
    // The entry is created at 0 if it is new. Groups hold on to its address, so the map must keep
    // its entries in place while it grows.
    counts.existing = &m_existing_instances[existing_instance_key(group)];
    counts.of_type = &m_pe_counts[config_type][group.pe->get_type()];
    PE_GROUPS& groups = m_power_elements[config_type][config_id];
    // The key and the type had to be read above, because the move takes the element out of the
    // passed group.
    groups.push_back(std::move(group));
    PE_GROUP& stored = groups.back();
    *counts.existing += stored.instances;
    *counts.of_type += stored.instances;
    // Attached last, when the instances have been added, so a group carries pointers only to
    // counts that include it.
    stored.data.store_counts = std::move(counts);
}

// Takes a group's instances out of the counts that store_group added them to: with 8 counted and a
// group of 3 forgotten, 5 remain. The number of instances must still be the one that was stored,
// or the counts drift. Removing the group from its row is left to the caller.
void PE_MANAGER_PE2::forget_group(const std::string&, PE_GROUP& group)
{
    // The counts of the map entries stay, at 0 when no group is left: the
    // groups point at them.
    PE2_STORE_COUNTS& counts = group.data.store_counts;
    // Null for a group that was not stored or has been forgotten already.
    if (counts.existing != nullptr)
        *counts.existing -= group.instances;
    if (counts.of_type != nullptr)
        *counts.of_type -= group.instances;
    // With the pointers cleared, a second call for the same group subtracts nothing.
    counts = PE2_STORE_COUNTS();
}

// Looks up each supply of the molecule in the device data and splits the result: voltage, ratio
// and rail ties go to the element, the ball and its display text to the group. It gives the rails
// their starting voltages, so the transceiver voltages and the rail translations have to come
// later.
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
        // This rail gets neither a voltage in the element nor a ball entry in the group.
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
        // Only the ball and the user string are filled in here; the voltage is to be read from the
        // element.
        PDEV_RAIL_INFO& ball = group.data.map_to_pkg_ball[rail];
        ball.package_ball = info.package_ball;
        ball.user_string = info.user_string;
        trace() << "  rail " << utn_get_debug_string(rail) << " = " << info.voltage_mv << " mV, " << info.user_string
                << "\n";
    }
}

// Lets the first row with channels and a positive voltage decide for the element. With rows of 0
// channels at 1.1 V and 4 channels at 1.03 V, the second is used: VCCER and VCCET get 1030 mV and
// the VCCEHT rails 1800 mV. Without such a row the rails stay as they are. The rails must have
// been set before, since their voltages are read back here.
void PE_MANAGER_PE2::set_xcvr_rail_voltages(PE2& element, const UTN_DAG_NODE& molecule_node, ZAN_CONFIGURATION&)
{
    std::vector<FIELD_VALUE*> channel_counts;
    std::vector<FIELD_VALUE*> xcvr_vccert_voltages;
    get_field_values(FIELD_TYPE_ID("xcvr", "channel_count"), "xcvr_channels", channel_counts);
    get_field_values(FIELD_TYPE_ID("xcvr", "vccer_vccet"), "xcvr_channels", xcvr_vccert_voltages);
    const size_t num_rows = channel_counts.size();
    // The two columns are fetched separately and paired by row number, which works only if they
    // are equally long.
    ZAN_ASSERT(xcvr_vccert_voltages.size() == num_rows);
    for (size_t row = 0; row < num_rows; ++row)
    {
        const int channels = channel_counts[row]->get_value_int();
        const double volts = xcvr_vccert_voltages[row]->get_value_double();
        // Written as a negated comparison so that a voltage that is not a number is passed over
        // too.
        if (channels <= 0 || !(volts > 0.0))
            continue;
        // Rounded, not truncated: an entry such as 1.005 V is just below
        // 1005 mV in binary and would otherwise lose a millivolt.
        const int channel_mv = HELPERS::millivolts_from_volts(volts);
        if (channel_mv == 0)
            return;
        const UTN_DAG_CHILDREN& supplies = molecule_supplies(molecule_node);
        for (auto entry = mtl_hash_begin(supplies); entry != supplies.end(); ++entry)
        {
            const UTN_MICRO_TNODES_ENUM rail = entry->first;
            // Starts from the present voltage, so the rails that neither branch names keep theirs.
            int voltage_mv = element.get_rail_voltage(rail);
            if (rail == s_rail_vcceht || rail == s_rail_vcceht_pll || rail == s_rail_vcceht_pvt)
                voltage_mv = s_xcvr_fixed_rail_mv;
            else if (rail == s_rail_vccer || rail == s_rail_vccet)
                voltage_mv = channel_mv;
            element.set_rail_voltage(rail, voltage_mv);
        }
        // Later rows are not looked at, even if they have another voltage.
        return;
    }
}
