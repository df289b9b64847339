/*
 * Builds the power elements of each configuration from the architecture's mapping rules and
 * answers power and count queries by walking the stored groups. create_power_elements evaluates
 * the instance counts, create_power_elements_for_type makes the elements and appends them to
 * m_power_elements, set_power_element_properties fills each one from its rules, and
 * link_power_elements connects them once they all exist. A group holds one element and the number
 * of identical instances it stands for, so the queries weigh each per-element figure by that
 * number. Operations that have no meaning for this kind of element throw.
 */
#include "pe_manager_pe.h"

#include "configuration_mapping_rules.h"
#include "field_value_double.h"
#include "field_value_int.h"
#include "field_value_long64.h"
#include "field_value_string.h"
#include "ini_settings.h"
#include "pe_instance_key.h"
#include "pe_mapping_rules.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "pwx_pe/pe_categories.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ios>
#include <unordered_map>
#include <unordered_set>

namespace
{
// The engine value of a supply or port name.
UTN_MICRO_TNODES_ENUM engine_value(const std::string& name)
{
    // The engine keys supplies, rails and ports by this value, so the names used by rules and
    // callers are converted before any lookup on an element.
    return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
}

// The element's type as the LINK rules name it: the type of its parent (its
// own type when it has none) and its type.
PE_TYPE_ID linked_type(const PE& pe)
{
    // An element without a parent yields a pair of two equal types, the same form by which
    // create_power_elements recognises a top-level type, so the result can be compared with rule
    // keys directly.
    const PE_BASE* parent = pe.get_parent();
    return PE_TYPE_ID(parent != nullptr ? parent->get_type() : pe.get_type(), pe.get_type());
}

typedef PE_MANAGER_PE::PE_GROUP PE_GROUP;

// The group's element; a group without one is refused.
PE& element_of(const PE_GROUP& group)
{
    const std::shared_ptr<PE>& pe = group.pe;
    ZAN_ASSERT(pe != nullptr);
    return *pe;
}

// The sum over the groups of one configuration of the element's term times
// the group's instance count.
template <typename TERM>
double sum_over_groups(PE_MANAGER_PE& manager, const std::string& config_type, unsigned config_id, TERM term)
{
    // The term is per instance: a group of 4 instances whose term is 0.5 W adds 2.0 W. The sum
    // stays 0.0 when no group is visited.
    double sum = 0.0;
    for_each_pe_group(manager, config_type, config_id,
                      [&](PE_GROUP& group) { sum += term(element_of(group)) * group.instances; });
    return sum;
}

// Visits every group of the configuration types that `selected` accepts, in
// store order.
template <typename SELECTED, typename VISITOR>
void for_each_group_of_types(const PE_MANAGER_PE::PE_GROUPS_BY_TYPE& store, SELECTED selected, VISITOR visitor)
{
    // Walks the store itself, so one pass can span several configuration types; a type is tested
    // once, before its ids are visited. The visitor must not add or remove groups, as that would
    // invalidate the running iteration.
    for (const auto& [config_type, type_groups] : store)
    {
        if (!selected(config_type))
            continue;
        for (const auto& id_groups : type_groups)
        {
            for (const PE_GROUP& group : id_groups.second)
                visitor(group);
        }
    }
}

typedef std::unordered_set<PE_DETAILED_POWER_CATEGORY_ENUM> DETAILED_CATEGORIES;

// The detailed power category of a name; a name the engine does not know is
// refused.
PE_DETAILED_POWER_CATEGORY_ENUM detailed_category(const std::string& name)
{
    // The check comes before the conversion, so the lookup below is reached only with a name that
    // the engine has.
    ZAN_ASSERT_MSG(pe_exists_pe_detailed_power_category_enum_by_string(name.c_str()),
                   "Unknown detailed power category " + name);
    return pe_get_pe_detailed_power_category_enum_by_string(name.c_str());
}

// The categories that the parameter values name, each checked in order
// before any is used.
DETAILED_CATEGORIES detailed_categories(RULE_PARAMETER_LIST::const_iterator first,
                                        RULE_PARAMETER_LIST::const_iterator last)
{
    // A set, so a category named twice does not count its elements twice. An empty range gives an
    // empty set, with which the power queries match no element and return 0.0.
    DETAILED_CATEGORIES categories;
    for (; first != last; ++first)
    {
        const FIELD_VALUE* parameter = *first;
        ZAN_ASSERT(parameter != nullptr);
        categories.insert(detailed_category(parameter->get_value_string()));
    }
    return categories;
}

// The voltage (mV) at which the element has the supply; an element without
// it is refused.
int supply_voltage_of(const PE& pe, UTN_MICRO_TNODES_ENUM supply, const std::string& supply_name)
{
    const PE_RAIL_VOLTAGES& supplies = pe.get_power_supplies();
    // Only a missing supply is refused; one that is present at 0 mV is a valid answer and returns
    // 0.
    const auto found = supplies.find(supply);
    ZAN_ASSERT_MSG(found != supplies.end(), "PE type" +
                                                PE_BASE::utn_get_micro_tnode_enum_string(pe.get_top_level_type()) +
                                                ":" + PE_BASE::utn_get_micro_tnode_enum_string(pe.get_type()) +
                                                " does not have supply named " + supply_name);
    return found->second;
}

// The attribute that names an element's I/O bank type.
const std::string s_bank_type_attribute = "bank_type";
// The file of the element dump and the filter that lets every element pass.
const char* const s_pe_dump_file = "pe_details.dump";
const char* const s_pe_dump_filter_all = "all";
} // namespace

// Instantiates the base template's members for PE in this translation unit; their definitions must
// be visible through the headers above.
template class PE_MANAGER<PE, PE_IMPL_DATA_NONE>;

PE_MANAGER_PE::PE_MANAGER_PE(ZAN_FAMILY family) : PE_MANAGER<PE, PE_IMPL_DATA_NONE>(family)
{
}

PE_MANAGER_PE::~PE_MANAGER_PE() = default;

void PE_MANAGER_PE::annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    // The engine is asked once per group and not once per instance; the instance count comes in
    // later, when the queries sum the powers.
    for_each_pe_group(*this, config_type, config_id, [&](PE_GROUP& group) {
        const std::shared_ptr<PE>& pe = group.pe;
        ZAN_ASSERT(pe != nullptr);
        // The order of the test matters for cost only: with PE_SCOPE_ALL the scope of the group is
        // not looked up.
        if (scope == PE_SCOPE_ALL || get_pe_scope(config_type, group) == scope)
            pe->annotate_power();
    });
}

void PE_MANAGER_PE::create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    // New groups are appended to those the configuration already has and nothing is cleared here,
    // so a rebuild has to drop the old groups first, for instance with remove_power_elements.
    ZAN_CONFIGURATION& config = find_configuration(config_type, config_id, "");
    const ZAN_ARCHITECTURE& architecture = get_architecture();
    const CONFIGURATION_MAPPING_RULES& rules = *architecture.get_configuration_mapping_rules(config_type);
    // Lives for this call only: a type finds its parent only if the parent's type was made in the
    // same call, which is why both must fall within the requested scope.
    TOP_LEVEL_PES top_level_pes;
    // The top-level types of no element (a row's count of 0): the elements
    // of the types below them would hang below nothing, and are not made
    // either (the row draws nothing).
    std::unordered_set<PE_TYPE_ID> empty_top_levels;
    // Top-level types first, so that the types below them find their
    // parents.
    for (const bool top_level_pass : {true, false})
    {
        // Both passes walk all mappings, and each mapping is handled in exactly one of them: equal
        // types in the first, differing types in the second. In a single pass a lower type could
        // come up before its top-level type and fail the parent check.
        for (const auto& [pe_type_id, mapping] : rules.get_pe_mappings())
        {
            if ((pe_type_id.top_level_type == pe_type_id.type) != top_level_pass)
                continue;
            // Tested before the count is computed, so the count rules of other scopes are not run
            // at all.
            if (scope != PE_SCOPE_ALL && mapping.scope != scope)
                continue;
            const RESOURCE_COUNT* resource_count = mapping.instance_count.get();
            ZAN_ASSERT(resource_count);
            // Rules of configuration scope get no manager and have only the configuration to work
            // from; rules of wider scopes may query this manager. The same pointer goes on to the
            // per-parent limit and to the property rules of the type.
            PE_MANAGER_INTERFACE* rule_manager = mapping.scope == PE_SCOPE_CONFIGURATION ? nullptr : this;
            // Evaluated even for a type whose top-level type turned out empty; the result is then
            // discarded below.
            const unsigned count = resource_count->get_count(&config, architecture.get_pe_type_description(pe_type_id),
                                                             &pe_type_id, rule_manager);
            if (count == 0 && top_level_pass)
                empty_top_levels.insert(pe_type_id);
            const PE_TYPE_ID top_level(pe_type_id.top_level_type, pe_type_id.top_level_type);
            // Example: if the type pair (A, A) has a count of 0 it is in empty_top_levels, so (A,
            // B) with a count of 8 is skipped here and does not run into the missing-parent check
            // of create_power_elements_for_type.
            if (count != 0 && (top_level_pass || empty_top_levels.count(top_level) == 0))
            {
                create_power_elements_for_type(pe_type_id, count, config, config_type, config_id, top_level_pes,
                                               rule_manager);
            }
        }
    }
    // The list grew a group at a time: it keeps what it holds and no more,
    // as a large design has many configurations.
    if (PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type))
    {
        // Looked up without inserting, since a configuration for which nothing was made may have
        // no entry. Shrinking may move the groups, but the parent pointers refer to the elements,
        // which stay where they are.
        const auto id_groups = type_groups->find(config_id);
        if (id_groups != type_groups->end())
            id_groups->second.shrink_to_fit();
    }
    // Linking has to wait until all groups of the call exist, because an element may link to one
    // that was made after it.
    link_power_elements(config_type, config_id, scope);
}

// Makes either one element that carries the whole count or one element per instance. With a count
// of 6, a type that is not individual gives one group of 6 instances, and an individual type gives
// six groups of 1. The count must not be 0, because a type that is not individual would still get
// an element; the caller filters that out.
void PE_MANAGER_PE::create_power_elements_for_type(const PE_TYPE_ID& pe_type_id,
                                                   unsigned count,
                                                   ZAN_CONFIGURATION& config,
                                                   const std::string& config_type,
                                                   unsigned config_id,
                                                   TOP_LEVEL_PES& top_level_pes,
                                                   PE_MANAGER_INTERFACE* rule_manager)
{
    const PE_TYPE_DESCRIPTION& description = *get_architecture().get_pe_type_description(pe_type_id);
    // Two or more instance names force separate elements even when the description does not ask
    // for them, because an element can carry only one name.
    const bool individual = description.create_individual || description.instance_names.size() >= 2;
    // 0 stands for no limit: the parent index then never advances and every element hangs below
    // the first parent.
    const unsigned max_per_parent =
        description.has_max_per_parent_count
            ? description.max_per_parent_count.get_count(&config, &description, &pe_type_id, rule_manager)
            : 0;
    const UTN_MICRO_TNODES_ENUM top_level_type = pe_type_id.top_level_type;
    const UTN_MICRO_TNODES_ENUM type = pe_type_id.type;
    const bool top_level = top_level_type == type;

    // The parents: the elements of the top-level type made earlier in this
    // call. A type that is not individual hangs below the first of them.
    std::vector<PE*> parents;
    if (!top_level)
    {
        // Both branches need at least one parent and differ in the message and in what they keep:
        // individual elements may spread over all parents, in the order in which these were made.
        const PE_TYPE_ID parent_type(top_level_type, top_level_type);
        const auto found = top_level_pes.find(parent_type);
        const bool parent_found = found != top_level_pes.end() && !found->second.empty();
        if (individual)
        {
            ZAN_ASSERT_MSG(parent_found, "Top-level PEs \"" + parent_type.to_string() + "\" not found!");
            parents = found->second;
        }
        else
        {
            ZAN_ASSERT_MSG(parent_found, "Top-level PE type \"" + parent_type.to_string() + "\" for PE type \"" +
                                             pe_type_id.to_string() + "\" not found! " +
                                             "If you got this error when dealign with global or leakage scope PEs, " +
                                             "did you maybe forget to specify that the top-level PE should also " +
                                             "have global/leakage scope?");
            parents.push_back(found->second.front());
        }
    }
    size_t parent_index = 0;

    // These voltages do not depend on the single element, so they are collected once and set on
    // each element before its own supply rules run.
    std::unordered_map<std::string, int> supplies;
    description.collect_single_valued_supplies(supplies);

    const unsigned element_count = individual ? count : 1;
    for (unsigned i = 0; i < element_count; ++i)
    {
        // Called for lower types as well, in spite of its name. Only a top-level type has an empty
        // parent list here, as the checks above guarantee a parent for the others.
        std::unique_ptr<PE> element =
            create_top_level_pe(pe_type_id, type, parents.empty() ? nullptr : parents[parent_index]);
        ZAN_ASSERT(element != nullptr);
        PE& pe = *element;
        pe.set_type(type);
        for (const auto& [supply_name, voltage_mv] : supplies)
            pe.add_power_supply(engine_value(supply_name), voltage_mv);

        std::string instance_name;
        // For the path "a|b|c" the element is named "c". Without a "|" rfind returns npos, and
        // adding 1 wraps to 0, so the whole text is kept; a path that ends in "|" leaves an empty
        // name and is refused.
        if (description.get_instance_name(instance_name, i))
        {
            // The part after the last "|" (the whole name without one).
            const std::string name = instance_name.substr(instance_name.rfind('|') + 1);
            ZAN_ASSERT_MSG(!name.empty(), "Invalid pe instance path: " + instance_name);
            pe.set_name(name);
        }

        // Indexing creates the entries of the type and the id when their first element is stored.
        PE_GROUPS& groups = m_power_elements[config_type][config_id];
        // Ownership of the element passes to the group. The reference pe stays valid, since only
        // the pointer moves and the element itself does not.
        groups.emplace_back(std::move(element), individual ? 1 : count, instance_name);
        // Runs on the stored group because the rules read its instance path. The reference from
        // back() must not be kept, as the next emplace_back may move the groups.
        set_power_element_properties(pe_type_id, groups.back(), config_type, config, static_cast<int>(i), rule_manager);

        if (top_level)
        {
            // Elements recorded here become the parents in the second pass. A type that is not
            // individual may appear only once, as its single element already stands for all its
            // instances.
            std::vector<PE*>& made = top_level_pes[pe_type_id];
            ZAN_ASSERT_MSG(individual || made.empty(),
                           "Top-level PE \"" + pe_type_id.to_string() + "\" already exists!");
            made.push_back(&pe);
        }
        else if (individual && i + 1 < element_count && max_per_parent != 0 && (i + 1) % max_per_parent == 0)
        {
            // Example: 10 elements with a limit of 4 go to three parents as 4, 4 and 2. With 8
            // elements the test against element_count stops the index from advancing after the
            // last one, so two parents are enough.
            ++parent_index;
            ZAN_ASSERT_MSG(parent_index < parents.size(),
                           "Not enough top-level PEs to create sufficient number of instances for \"" +
                               pe_type_id.to_string() + "\". " +
                               "This typically occurs when max_per_parent is exceeded for a power element with "
                               "multiple possible names, which means that multiple instances of it can be created, "
                               "but not enough parent elements are created. This can happen if, for example, only "
                               "one parent element is created because parent has only one allowed name.");
        }
        // Comes last, so that the hook receives an element that already has its name, its supplies
        // and the results of its rules.
        configure_new_pe(pe, config);
    }
}

// Compares every source group with every group of the same configuration for each linking rule, so
// links do not cross configurations. The scope restricts the sources only; a destination may be of
// any scope, provided that its group already exists.
void PE_MANAGER_PE::link_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    const CONFIGURATION_MAPPING_RULES& rules = *get_architecture().get_configuration_mapping_rules(config_type);
    // Indexing leaves an empty entry when no element was made. That matters to get_routing_power,
    // which refuses a missing entry but accepts an empty one.
    PE_GROUPS& groups = m_power_elements[config_type][config_id];
    for (PE_GROUP& source : groups)
    {
        const std::shared_ptr<PE>& pe = source.pe;
        ZAN_ASSERT(pe != nullptr);
        const PE_TYPE_ID source_type = linked_type(*pe);
        if (scope != PE_SCOPE_ALL && rules.get_scope(source_type) != scope)
            continue;
        // The key includes the instance path, so a rule can be meant for one named instance out of
        // several elements of the same type.
        const PE_INSTANCE_KEY source_key(source_type, source.instance_path);
        if (!rules.has_pe_linking_rules(source_key))
            continue;
        const auto last = rules.pe_linking_rules_end(source_key);
        for (auto destination = rules.pe_linking_rules_begin(source_key); destination != last; ++destination)
        {
            // The search does not stop at the first match: every group with the destination's
            // types and instance path is linked.
            for (PE_GROUP& candidate : groups)
            {
                ZAN_ASSERT(candidate.pe != nullptr);
                const PE_TYPE_ID candidate_type = linked_type(*candidate.pe);
                if (candidate_type.top_level_type == destination->pe.top_level_type &&
                    candidate_type.type == destination->pe.type && candidate.instance_path == destination->instance)
                    pe->add_linked_power_element(candidate.pe.get(), false);
            }
        }
    }
}

void PE_MANAGER_PE::dump_power_element_details()
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    // Returns before the file is touched, so a dump from an earlier run is left as it is.
    if (!settings.ini_is_on(INI_SETTINGS::s_dump_power_element_details))
        return;
    std::string filter = settings.get_setting(INI_SETTINGS::s_dump_power_element_filter);
    if (filter.empty())
        filter = s_pe_dump_filter_all;
    const bool exclude_zero_power = settings.ini_is_on(INI_SETTINGS::s_pe_dump_exclude_zero_power);
    const std::string config_filter = settings.get_setting(INI_SETTINGS::s_dump_power_element_config_filter);

    // Has to come before the path is put together, which reads m_working_directory.
    const bool directory_known = fill_working_directory();
    ZAN_ASSERT_MSG(directory_known, "getcwd failed. Likely reason is that was run from a path that is too long.");
    // Each dump replaces the previous one. If the file cannot be opened the dump is given up
    // without an error, as it is only a developer aid.
    std::ofstream out(m_working_directory / s_pe_dump_file, std::ios::out | std::ios::trunc);
    if (!out)
        return;
    // The configuration filter is one exact type name; without a setting every type is dumped.
    const auto selected = [&](const std::string& config_type) {
        return config_filter.empty() || config_type == config_filter;
    };
    for_each_group_of_types(m_power_elements, selected, [&](const PE_GROUP& group) {
        const PE& pe = element_of(group);
        // The engine writes nothing for an element that its filters skip;
        // such an element gets no count either.
        const std::streampos before = out.tellp();
        pe.dump_power_element_details(out, filter, exclude_zero_power);
        if (out.tellp() != before)
            out << "PE_COUNT = " << group.instances << std::endl << std::endl << std::endl;
    });
}

double PE_MANAGER_PE::get_dynamic_power_by_hier_categories(const std::string&,
                                                           unsigned,
                                                           const std::unordered_set<std::string>&)
{
    // Refused whatever the arguments, which is why they are unnamed; callers must not expect a
    // value of 0 here.
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_dynamic_power(const std::string& config_type, unsigned config_id)
{
    return sum_over_groups(*this, config_type, config_id, [](const PE& pe) {
        // Adds the dynamic power of each supply above 0 mV. With supplies at 800 mV and 0 mV only
        // the first contributes; sum_over_groups then multiplies by the instances.
        double power = 0.0;
        for (const auto& [supply, voltage_mv] : pe.get_power_supplies())
        {
            if (voltage_mv > 0)
                power += pe.get_dynamic_power(supply, true);
        }
        return power;
    });
}

DOUBLE_TRIPLE PE_MANAGER_PE::get_per_rail_currents_for_categories(const std::unordered_set<std::string>&,
                                                                  const std::string&,
                                                                  int)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

unsigned PE_MANAGER_PE::get_pe_count_with_attribute(const std::string& config_type,
                                                    const PE_TYPE_FILTER& pe_type_filter,
                                                    const std::string& attribute_name,
                                                    const std::string& attribute_value)
{
    unsigned count = 0;
    // The filter picks the element types and the attribute then decides by exact comparison.
    // Instances are added and not groups, so a matching group of 12 counts as 12.
    for_each_pe_group(*this, config_type, pe_type_filter, [&](PE_GROUP& group) {
        if (group.pe->get_attribute_value(attribute_name) == attribute_value)
            count += group.instances;
    });
    return count;
}

void PE_MANAGER_PE::get_pe_count_per_supply(const std::string& config_type,
                                            const PE_TYPE_FILTER& pe_type_filter,
                                            const std::string& supply_name,
                                            PE_COUNTS_PER_VOLTAGE& counts)
{
    // Converted once ahead of the walk; the name itself is still needed for the message when an
    // element lacks the supply.
    const UTN_MICRO_TNODES_ENUM supply = engine_value(supply_name);
    for_each_pe_group(*this, config_type, pe_type_filter, [&](PE_GROUP& group) {
        // Adds to what the caller's map already holds: groups of 3 and 5 instances at 1200 mV
        // raise the entry for 1200 by 8.
        counts[supply_voltage_of(*group.pe, supply, supply_name)] += static_cast<int>(group.instances);
    });
}

void PE_MANAGER_PE::get_supply_toggle_rates(const std::string& config_type,
                                            UTN_MICRO_TNODES_ENUM pe_type,
                                            const std::string& supply_name,
                                            TOGGLE_RATE_COUNTS_PER_VOLTAGE& rates)
{
    const UTN_MICRO_TNODES_ENUM supply = engine_value(supply_name);
    for_each_pe_group(*this, config_type, PE_TYPE_FILTER{pe_type}, [&](PE_GROUP& group) {
        const PE& pe = *group.pe;
        const std::vector<UTN_MICRO_TNODES_ENUM>& port_names = pe.get_bcm_port_names();
        // An element counts under a single toggle rate, which is only defined when it has exactly
        // one port.
        ZAN_ASSERT(port_names.size() == 1);
        const double toggle_rate = pe.get_toggle_rate(port_names.front());
        // The inner key is a floating-point value that matches only when exactly equal. This works
        // because equal integer rule results convert to equal rates in
        // set_power_element_properties.
        rates[supply_voltage_of(pe, supply, supply_name)][toggle_rate] += group.instances;
    });
}

void PE_MANAGER_PE::get_io_offchip_power(const CONFIG_TYPE_SET& config_types,
                                         const PE_TYPE_FILTER& pe_type_filter,
                                         const std::string& rail_name,
                                         double* leakage_static_power,
                                         double* other_static_power,
                                         double* dynamic_power,
                                         double* total_power,
                                         int powered_only)
{
    set_outputs_to_zero(leakage_static_power, other_static_power, dynamic_power, total_power);
    const UTN_MICRO_TNODES_ENUM rail = engine_value(rail_name);
    // The routing power belongs to the core rail alone.
    const bool core_rail = rail_name == get_core_rail_name();
    // Summed in locals and copied to the outputs after the walk, so no partial sums reach the
    // caller if an element is refused midway.
    double leakage_static = 0.0;
    double other_static = 0.0;
    double dynamic = 0.0;
    double total = 0.0;
    const auto selected = [&](const std::string& config_type) {
        return config_types.empty() || config_types.count(config_type) != 0;
    };
    for_each_group_of_types(m_power_elements, selected, [&](const PE_GROUP& group) {
        const PE& pe = element_of(group);
        if (!pe_type_filter.empty() && pe_type_filter.count(pe.get_type()) == 0)
            return;
        if (powered_only != 0)
        {
            // Only an element that has the rail switched off is left out.
            const PE_RAIL_VOLTAGES& supplies = pe.get_power_supplies();
            // An element that does not have the rail at all is kept and contributes whatever the
            // engine reports for it.
            const auto supply = supplies.find(rail);
            if (supply != supplies.end() && supply->second == 0)
                return;
        }
        const double instances = group.instances;
        // Static power goes to exactly one of the two static sums, and always to the total.
        // Example on the core rail with 2 instances, no leakage element: static 0.1 W, ports 0.2 W
        // and 0.3 W and routing 0.05 W give 0.2 W other static, 1.1 W dynamic and 1.3 W in total.
        const double static_power = pe.get_static_power(rail, true) * instances;
        (is_top_level_leakage_pe(pe) ? leakage_static : other_static) += static_power;
        total += static_power;
        for (const UTN_MICRO_TNODES_ENUM port : pe.get_bcm_port_names())
        {
            const double port_power = pe.get_dynamic_power(rail, port, true) * instances;
            dynamic += port_power;
            total += port_power;
        }
        if (core_rail)
        {
            const double routing_power = pe.get_routing_power(true) * instances;
            dynamic += routing_power;
            total += routing_power;
        }
    });
    // A null output is skipped, so its value is simply not reported.
    for (const auto& [output, value] : {std::pair<double*, double>{leakage_static_power, leakage_static},
                                        {other_static_power, other_static},
                                        {dynamic_power, dynamic},
                                        {total_power, total}})
    {
        if (output != nullptr)
            *output = value;
    }
}

double PE_MANAGER_PE::get_routing_power(const std::string& config_type, unsigned config_id)
{
    const std::string message = "Could not find any power elements for configuration type \"" + config_type + "\"";
    const PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type);
    // The type and the id are checked separately so that the message names what is missing. A
    // configuration that is stored but has no groups passes both checks and gives 0.0.
    ZAN_ASSERT_MSG(type_groups != nullptr, message);
    ZAN_ASSERT_MSG(type_groups->count(config_id) != 0,
                   message + " and config ID \"" + std::to_string(config_id) + "\"");
    return sum_over_groups(*this, config_type, config_id, [](const PE& pe) { return pe.get_routing_power(true); });
}

double PE_MANAGER_PE::get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator first_category,
                                                RULE_PARAMETER_LIST::const_iterator last_category)
{
    // The empty list of types makes the called query take every configuration type.
    return get_total_power_by_config_and_detailed_category(first_category, last_category, {});
}

double PE_MANAGER_PE::get_total_power_by_config_and_detailed_category(
    RULE_PARAMETER_LIST::const_iterator first_category,
    RULE_PARAMETER_LIST::const_iterator last_category,
    const std::vector<std::string>& config_types)
{
    // Resolved before the walk, so an unknown category is refused even when no element is stored.
    const DETAILED_CATEGORIES categories = detailed_categories(first_category, last_category);
    const auto selected = [&](const std::string& config_type) {
        return config_types.empty() ||
               std::find(config_types.begin(), config_types.end(), config_type) != config_types.end();
    };
    double power = 0.0;
    for_each_group_of_types(m_power_elements, selected, [&](const PE_GROUP& group) {
        const PE& pe = element_of(group);
        // The category is tested first, so the total power is calculated only for elements that
        // count.
        if (categories.count(pe.get_detailed_power_category()) != 0)
            power += pe.calculate_total_power() * group.instances;
    });
    return power;
}

double PE_MANAGER_PE::get_dynamic_power_by_hier_category(std::unordered_set<std::string>,
                                                         std::unordered_set<std::string>)
{
    throw ZAN_EXCEPTION("This method is meaningful only for PE2 objects!", __FILE__, __LINE__);
}

double PE_MANAGER_PE::get_power_by_detailed_categories(const std::string& config_type,
                                                       unsigned config_id,
                                                       RULE_PARAMETER_LIST::const_iterator first_category,
                                                       RULE_PARAMETER_LIST::const_iterator last_category)
{
    const DETAILED_CATEGORIES categories = detailed_categories(first_category, last_category);
    // The same category test as in the total over types, but confined to one configuration; an
    // element of another category adds 0.0.
    return sum_over_groups(*this, config_type, config_id, [&](const PE& pe) {
        return categories.count(pe.get_detailed_power_category()) != 0 ? pe.calculate_total_power() : 0.0;
    });
}

double PE_MANAGER_PE::get_power_by_detailed_category(const std::string& config_type,
                                                     unsigned config_id,
                                                     const std::string& category)
{
    // A single category needs no set; the result equals that of get_power_by_detailed_categories
    // for a range with this one name.
    const PE_DETAILED_POWER_CATEGORY_ENUM wanted = detailed_category(category);
    return sum_over_groups(*this, config_type, config_id, [&](const PE& pe) {
        return pe.get_detailed_power_category() == wanted ? pe.calculate_total_power() : 0.0;
    });
}

unsigned PE_MANAGER_PE::get_pe_count_by_name(const std::string& config_type,
                                             const std::string& pe_name,
                                             const PE_TYPE_FILTER& pe_type_filter)
{
    // "all" is reserved and bypasses the attribute, so elements whose bank type is literally "all"
    // cannot be counted separately. The comparison is case-sensitive.
    if (pe_name == "all")
        return get_pe_count(config_type, pe_type_filter);
    return get_pe_count_with_attribute(config_type, pe_type_filter, s_bank_type_attribute, pe_name);
}

double PE_MANAGER_PE::get_config_power_filtered(const std::string& config_type,
                                                unsigned config_id,
                                                const RAIL_MAP& rail_map)
{
    // The same rail map goes to the calculation of each element; the instance count is applied
    // outside it.
    return sum_over_groups(*this, config_type, config_id,
                           [&](const PE& pe) { return pe.calculate_total_power(rail_map); });
}

double PE_MANAGER_PE::get_config_dynamic_power_filtered(const std::string&, unsigned, const RAIL_MAP&)
{
    throw ZAN_EXCEPTION("Unsupported function", __FILE__, __LINE__);
}

void PE_MANAGER_PE::count_pes_per_global_heat_source(const PE_GROUPS_BY_ID& type_groups,
                                                     const PE_TYPE_FILTER& pe_type_filter,
                                                     PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts)
{
    for (const auto& id_groups : type_groups)
    {
        for (const PE_GROUP& group : id_groups.second)
        {
            const std::shared_ptr<PE>& pe = group.pe;
            ZAN_ASSERT(pe != nullptr);
            // An empty filter accepts every element type here. A heat source not yet in the map
            // starts at 0, and existing counts are added to, so a caller can accumulate over
            // several calls.
            if (pe_type_filter.empty() || pe_type_filter.count(pe->get_type()) != 0)
                counts[pe->get_global_heat_source()] += group.instances;
        }
    }
}

// Runs the rules of one element in a fixed order: bank id, heat sources, attributes, supplies,
// toggle rates, static probabilities. A translation that the rules do not define leaves that
// property as it was.
void PE_MANAGER_PE::set_power_element_properties(const PE_TYPE_ID& pe_type_id,
                                                 PE_GROUP& group,
                                                 const std::string& config_type,
                                                 ZAN_CONFIGURATION& config,
                                                 int pe_index,
                                                 PE_MANAGER_INTERFACE* rule_manager)
{
    const std::shared_ptr<PE>& pe = group.pe;
    ZAN_ASSERT(pe != nullptr);
    // The entry is expected to exist: the types that create_power_elements passes down come from
    // the mappings of these same rules.
    const PE_MAPPING_RULES& rules =
        get_architecture().get_configuration_mapping_rules(config_type)->get_existing(pe_type_id);
    // The element rules see the element's type, instance path and index,
    // the configuration id 0 and no configuration type.
    const unsigned config_id = 0;
    // Null arguments mark what does not apply to the rule at hand. The caller picks the type of
    // result and reads the value back in that type.
    const auto run = [&](TRANSLATION_RULE& rule, const std::string* attribute_name, const std::string* supply_name,
                         const std::string* port_name, FIELD_VALUE& result) {
        rule.execute(&config, rule_manager, nullptr, &config_id, nullptr, &pe_type_id, &group.instance_path, pe_index,
                     attribute_name, supply_name, nullptr, port_name, result);
    };

    if (rules.bank_id_translation != nullptr)
    {
        FIELD_VALUE_INT bank_id;
        run(*rules.bank_id_translation, nullptr, nullptr, nullptr, bank_id);
        pe->set_bank_id(bank_id.get_value_int());
    }
    if (rules.local_heat_source_translation != nullptr)
    {
        FIELD_VALUE_STRING heat_source;
        run(*rules.local_heat_source_translation, nullptr, nullptr, nullptr, heat_source);
        pe->set_local_heat_source(PE_LOCAL_HEAT_SOURCE(heat_source.get_value_string()));
    }
    if (rules.global_heat_source_translation != nullptr)
    {
        FIELD_VALUE_STRING heat_source;
        run(*rules.global_heat_source_translation, nullptr, nullptr, nullptr, heat_source);
        pe->set_global_heat_source(PE_GLOBAL_HEAT_SOURCE(heat_source.get_value_string()));
    }
    // The rule receives the name of the attribute it computes, so the same rule text can tell the
    // attributes apart.
    for (const auto& [attribute_name, rule] : rules.attribute_translations)
    {
        FIELD_VALUE_STRING value;
        run(*rule, &attribute_name, nullptr, nullptr, value);
        pe->add_attribute(attribute_name, value.get_value_string(), false);
    }
    // Applied after the single-valued supplies that create_power_elements_for_type has already set
    // on the element.
    for (const auto& [supply_name, rule] : rules.supply_translations)
    {
        FIELD_VALUE_INT voltage_mv;
        run(*rule, nullptr, &supply_name, nullptr, voltage_mv);
        pe->add_power_supply(engine_value(supply_name), voltage_mv.get_value_int());
    }
    // Remembers the ports registered by the toggle-rate loop, so that a port with both kinds of
    // rule is listed once. A second entry would break the one-port check of
    // get_supply_toggle_rates and count the port's power twice in get_io_offchip_power.
    std::unordered_set<UTN_MICRO_TNODES_ENUM> toggled_ports;
    for (const auto& [port_name, rule] : rules.toggle_rate_translations)
    {
        const UTN_MICRO_TNODES_ENUM port = engine_value(port_name);
        pe->add_bcm_port_name(port);
        toggled_ports.insert(port);
        FIELD_VALUE_LONG64 toggle_rate;
        run(*rule, nullptr, nullptr, &port_name, toggle_rate);
        // The rate is narrowed to float, which holds whole numbers exactly only up to 16777216;
        // 16777217 is stored as 16777216.
        pe->set_toggle_rate(port, static_cast<float>(toggle_rate.get_value_long64()));
        pe->set_port_mapping_found(port, true);
    }
    for (const auto& [port_name, rule] : rules.static_probability_translations)
    {
        const UTN_MICRO_TNODES_ENUM port = engine_value(port_name);
        // A port that has only a static probability rule is registered here, as the loop above did
        // not see it.
        if (toggled_ports.count(port) == 0)
            pe->add_bcm_port_name(port);
        FIELD_VALUE_DOUBLE probability;
        run(*rule, nullptr, nullptr, &port_name, probability);
        pe->set_static_probability(port, static_cast<float>(probability.get_value_double()));
        pe->set_port_mapping_found(port, true);
    }
}
