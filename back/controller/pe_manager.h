#pragma once

#include "pe_manager_base.h"
#include "pe_manager_detail.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The per-group data of an element generation that keeps none.
struct PE_IMPL_DATA_NONE
{
};

// The power elements of a design, for one element generation: the engine
// element class PE_TYPE (derived from PE_BASE) and the data PE_DATA that the
// generation keeps with each group.
//
// The managers never keep one engine element per physical instance:
// identical instances are one element with an instance count, a PE_GROUP.
// The groups of a configuration are kept in creation order, under its
// configuration type and id. Every power and count query is a sum over
// groups in which an element's value is multiplied by its group's instance
// count.
//
// This template holds what both generations share: the group store, the
// removals, the count that only sums instances and the sums over a type's
// ids. The generation's own manager supplies what depends on its elements.
// Unknown configuration types and ids are not errors here: they visit
// nothing, remove nothing and sum to 0.
template <typename PE_TYPE, typename PE_DATA>
class PE_MANAGER : public PE_MANAGER_BASE
{
public:
    // One engine element standing for `instances` identical instances. The
    // group shares the element with its copies; the element is deleted when
    // the last of them goes. A group without element is invalid.
    struct PE_GROUP
    {
        std::shared_ptr<PE_TYPE> pe;
        uint32_t instances;
        // Before the path, so that the data that the walks over every group
        // read starts in the group's first cache line.
        PE_DATA data;
        // The element's full instance name, a "|"-separated path; empty
        // when its type has no instance names.
        std::string instance_path;

        // Takes ownership of a new element (should the sharing record not
        // be allocated, the element is deleted and the failure passes on).
        PE_GROUP(std::unique_ptr<PE_TYPE> element, uint32_t instance_count, const std::string& path)
            : pe(std::move(element)), instances(instance_count), data(), instance_path(path)
        {
        }
    };
    typedef std::vector<PE_GROUP> PE_GROUPS;
    // By configuration id.
    typedef std::unordered_map<uint32_t, PE_GROUPS> PE_GROUPS_BY_ID;
    // By configuration type.
    typedef std::unordered_map<std::string, PE_GROUPS_BY_ID> PE_GROUPS_BY_TYPE;

    explicit PE_MANAGER(ZAN_FAMILY family) : PE_MANAGER_BASE(family) {}

    // Deletes the type's configurations and all their groups; the type stays
    // known with neither.
    void remove_configurations(const std::string& config_type) override
    {
        delete_configurations(config_type);
        PE_GROUPS_BY_ID& type_groups = m_power_elements[config_type];
        for (auto& id_groups : type_groups)
            forget_groups(config_type, id_groups.second);
        type_groups.clear();
    }
    // Empties the configuration's group list; the id stays in the store.
    void remove_power_elements(const std::string& config_type, unsigned config_id) override
    {
        PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type);
        if (type_groups == nullptr)
            return;
        const auto id_groups = type_groups->find(config_id);
        if (id_groups == type_groups->end())
            return;
        forget_groups(config_type, id_groups->second);
        id_groups->second.clear();
    }
    // Empties the group list of every id of the type; the ids stay.
    void remove_power_elements_all(const std::string& config_type) override
    {
        PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type);
        if (type_groups == nullptr)
            return;
        for (auto& id_groups : *type_groups)
        {
            forget_groups(config_type, id_groups.second);
            id_groups.second.clear();
        }
    }
    unsigned get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter) override
    {
        unsigned count = 0;
        if (!this->elements_settled() || pe_type_filter.empty())
        {
            for_each_pe_group(*this, config_type, pe_type_filter,
                              [&count](PE_GROUP& group) { count += group.instances; });
            return count;
        }
        // While the elements are settled each type's instances are counted
        // by element type once, and each count is the sum of its filter's.
        if (m_settled_pe_counts_generation != this->settled_generation())
        {
            m_settled_pe_counts.clear();
            m_settled_pe_counts_generation = this->settled_generation();
        }
        auto counts = m_settled_pe_counts.find(config_type);
        if (counts == m_settled_pe_counts.end())
        {
            counts = m_settled_pe_counts.try_emplace(config_type).first;
            for_each_pe_group(*this, config_type, [&counts](PE_GROUP& group) {
                ZAN_ASSERT(group.pe != nullptr);
                counts->second[group.pe->get_type()] += group.instances;
            });
        }
        for (const auto pe_type : pe_type_filter)
        {
            const auto found = counts->second.find(pe_type);
            if (found != counts->second.end())
                count += found->second;
        }
        return count;
    }
    // Counts with the generation's worker when the type has groups; leaves
    // the counts alone otherwise.
    void get_pe_count_per_global_heat_source(const std::string& config_type,
                                             const PE_TYPE_FILTER& pe_type_filter,
                                             PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts) override
    {
        const PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type);
        if (type_groups != nullptr)
            count_pes_per_global_heat_source(*type_groups, pe_type_filter, counts);
    }
    double get_power_by_detailed_category_all(const std::string& config_type, const std::string& category) override
    {
        return sum_over_ids(config_type, [&](unsigned config_id) {
            return get_power_by_detailed_category(config_type, config_id, category);
        });
    }

    // With PE_SCOPE_ALL, remove_power_elements_all; otherwise removes the
    // groups of that scope from every id of the type and keeps the others
    // in their order.
    void remove_power_elements_in_scope(const std::string& config_type, const PE_SCOPE& scope) override
    {
        if (scope == PE_SCOPE_ALL)
        {
            remove_power_elements_all(config_type);
            return;
        }
        PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type);
        if (type_groups == nullptr)
            return;
        std::vector<char> removed;
        for (auto& id_groups : *type_groups)
        {
            PE_GROUPS& groups = id_groups.second;
            // Every scope is found before the list changes, so that a group
            // without element, which fails the scope lookup, leaves the list
            // as it was.
            removed.assign(groups.size(), 0);
            bool any_removed = false;
            for (size_t at = 0; at < groups.size(); ++at)
            {
                removed[at] = get_pe_scope(config_type, groups[at]) == scope ? 1 : 0;
                any_removed = any_removed || removed[at] != 0;
            }
            if (!any_removed)
                continue;
            // The kept groups move up in place: the list keeps its memory
            // for the groups made again next, instead of freeing a large
            // block and growing a new one on every rebuild.
            size_t kept = 0;
            for (size_t at = 0; at < groups.size(); ++at)
            {
                if (removed[at] != 0)
                {
                    forget_group(config_type, groups[at]);
                    continue;
                }
                if (kept != at)
                    groups[kept] = std::move(groups[at]);
                ++kept;
            }
            groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(kept), groups.end());
        }
    }
    // Sums over the ids of the type in the store; 0 when it has none.
    double get_config_type_dynamic_power_filtered(const std::string& config_type, const RAIL_MAP& rail_map) override
    {
        return sum_over_ids(config_type, [&](unsigned config_id) {
            return get_config_dynamic_power_filtered(config_type, config_id, rail_map);
        });
    }
    double get_config_type_power_filtered(const std::string& config_type, const RAIL_MAP& rail_map) override
    {
        return sum_over_ids(config_type,
                            [&](unsigned config_id) { return settled_config_power(config_type, config_id, rail_map); });
    }

    // Operations that the template adds, in their fixed order.

    // Dynamic power of one configuration evaluated with the rail map.
    virtual double get_config_dynamic_power_filtered(const std::string& config_type,
                                                     unsigned config_id,
                                                     const RAIL_MAP& rail_map) = 0;
    // Adds the instances of every group of the type's entry whose element
    // passes the filter (every element for an empty filter) to the count of
    // the element's global heat source.
    virtual void count_pes_per_global_heat_source(const PE_GROUPS_BY_ID& type_groups,
                                                  const PE_TYPE_FILTER& pe_type_filter,
                                                  PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts) = 0;

    // The groups of every configuration, for reading.
    const PE_GROUPS_BY_TYPE& get_power_elements() const { return m_power_elements; }

protected:
    // Called with each group that the store is about to let go (its list
    // emptied, its scope removed, its type's configurations deleted), so that
    // a generation can keep figures that sum over every group as sums that
    // change with the groups.
    virtual void forget_group(const std::string& config_type, PE_GROUP& group)
    {
        static_cast<void>(config_type);
        static_cast<void>(group);
    }
    void forget_groups(const std::string& config_type, PE_GROUPS& groups)
    {
        for (PE_GROUP& group : groups)
            forget_group(config_type, group);
    }

    // The scope of the group's element type in the configuration type's
    // mapping rules (get_element_scope).
    PE_SCOPE get_pe_scope(const std::string& config_type, const PE_GROUP& group) const
    {
        return get_element_scope(get_architecture(), config_type, group.pe.get(),
                                 PE_DATA_DIE_TYPE<PE_DATA>::of(group.data));
    }
    // The groups of the type, or null when the store has no entry for it.
    PE_GROUPS_BY_ID* find_type_groups(const std::string& config_type)
    {
        const auto found = m_power_elements.find(config_type);
        return found == m_power_elements.end() ? nullptr : &found->second;
    }

    // Declared first, so that the VID rails go before the groups, and the
    // groups (with their shares of the elements) before the base.
    PE_GROUPS_BY_TYPE m_power_elements;
    // The rails whose voltage the VID calculation sets; filled only by the
    // family managers that compute VID savings.
    std::vector<UTN_MICRO_TNODES_ENUM> m_vid_rails;

private:
    // See get_pe_count: by type and element type, the instances counted
    // while the settled elements of the generation lived (0: none).
    std::unordered_map<std::string, std::unordered_map<PE_TYPE_FILTER::key_type, unsigned>> m_settled_pe_counts;
    uint64_t m_settled_pe_counts_generation = 0;

    template <typename T, typename D, typename V>
    friend void for_each_pe_group(PE_MANAGER<T, D>& manager,
                                  const std::string& config_type,
                                  unsigned config_id,
                                  V visitor);
    template <typename T, typename D, typename V>
    friend void for_each_pe_group(PE_MANAGER<T, D>& manager,
                                  const std::string& config_type,
                                  const PE_TYPE_FILTER& pe_type_filter,
                                  V visitor);

    template <typename T, typename D, typename V>
    friend void for_each_pe_group(PE_MANAGER<T, D>& manager, const std::string& config_type, V visitor);
    template <typename T, typename D, typename V>
    friend void for_each_pe_group_with_type(PE_MANAGER<T, D>& manager, V visitor);

    // The sum of the term over the ids of the type in the store.
    template <typename TERM>
    double sum_over_ids(const std::string& config_type, TERM term)
    {
        double sum = 0.0;
        const PE_GROUPS_BY_ID* type_groups = find_type_groups(config_type);
        if (type_groups == nullptr)
            return sum;
        for (const auto& id_groups : *type_groups)
            sum += term(id_groups.first);
        return sum;
    }
};
