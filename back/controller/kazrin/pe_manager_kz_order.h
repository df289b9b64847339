#pragma once

// The fixed order in which the Talvex 10 manager walks its element store:
// configuration types by name, ids ascending, groups in their order, so that
// sums and "last one wins" choices do not depend on the order of hash maps.

#include <algorithm>
#include <type_traits>
#include <vector>

namespace kz_order
{
// Calls visit(config_type, groups_by_id) for every configuration type of
// the manager, by name, so that sums do not depend on the order of the hash
// maps.
template <typename GROUPS_BY_TYPE, typename VISIT>
void for_each_type_in_order(GROUPS_BY_TYPE& groups_by_type, VISIT visit)
{
    std::vector<typename GROUPS_BY_TYPE::value_type*> types;
    for (auto& type : groups_by_type)
        types.push_back(&type);
    std::sort(types.begin(), types.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (auto* type : types)
        visit(type->first, type->second);
}

// Calls visit(group) for every group of one type's ids: ids ascending,
// groups in their order.
template <typename GROUPS_BY_ID, typename VISIT>
void for_each_group_of_type_in_order(GROUPS_BY_ID& groups_by_id, VISIT visit)
{
    // The ids' entries themselves are sorted, so that no id is looked up
    // again.
    typedef std::remove_reference_t<decltype(*groups_by_id.begin())> ID_GROUPS;
    std::vector<ID_GROUPS*> ids;
    for (auto& id_groups : groups_by_id)
        ids.push_back(&id_groups);
    std::sort(ids.begin(), ids.end(), [](const ID_GROUPS* a, const ID_GROUPS* b) { return a->first < b->first; });
    for (ID_GROUPS* id_groups : ids)
        for (auto& group : id_groups->second)
            visit(group);
}
} // namespace kz_order
