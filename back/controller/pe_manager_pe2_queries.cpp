// The questions the rules ask of the second-generation elements: counts of
// elements by type, attribute and supply, the dynamic and total powers of
// configurations and categories, and the detailed-category questions these
// elements do not answer.

#include "pe_manager_pe2.h"

#include "helpers.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_categories.h"

#include <limits>

namespace
{
// Shared by the four queries below that throw whatever they are given, so that a caller gets an
// exception and not a zero that would pass for a real power.
const char* const s_no_detailed_category = "Detailed category is meaningless for PE2 objects!";
} // namespace

// Adds up the stored counts in m_pe_counts without walking the groups. An unknown configuration
// type, an empty filter or types without a count give 0; counts of 4 and 6 for two types in the
// filter give 10.
unsigned PE_MANAGER_PE2::get_pe_count(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter)
{
    unsigned count = 0;
    const auto type_counts = m_pe_counts.find(config_type);
    if (type_counts == m_pe_counts.end())
        return count;
    for (const UTN_MICRO_TNODES_ENUM pe_type : pe_type_filter)
    {
        // A lookup by find leaves the counts as they are, where operator[] would insert an entry
        // for a type that was merely asked about.
        const auto found = type_counts->second.find(pe_type);
        if (found != type_counts->second.end())
            count += found->second;
    }
    return count;
}

// Ignores its inputs and writes zero to the four outputs, so a caller that adds these powers to
// others has defined values to add.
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
// Visits the power of each rail of the group in the order of its rail-power
// map: through the rail view while it is current (a walk over a vector
// instead of the map's chain).
template <typename VISITOR>
void for_each_rail_power(const PE_MANAGER_PE2::PE_GROUP& group, VISITOR visit)
{
    // Both branches must visit the same rails in the same order, since the callers round as they
    // add and another order could change the last digits. The return keeps the rails from being
    // visited a second time through the map.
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
    // The products are single precision but the sum is double. With 3 instances and rails of 0.5
    // and 0.25 it is 1.5 + 0.75 = 2.25.
    double sum = 0.0;
    const float count = static_cast<float>(group.instances);
    for_each_rail_power(group, [&](const RAIL_POWER& rail_power) { sum += count * rail_power.dynamic_power; });
    return sum;
}

// Adds instances × (static + dynamic power) of each rail to the sum, each
// product in single precision, in the rails' order.
void add_group_total_power(const PE_MANAGER_PE2::PE_GROUP& group, double& sum)
{
    // The caller's sum is carried on from group to group, so each product is rounded into the
    // running sum in the order of the walk. Returning a subtotal per group could end in different
    // last digits.
    const float count = static_cast<float>(group.instances);
    for_each_rail_power(group, [&](const RAIL_POWER& rail_power) {
        sum += (rail_power.static_power + rail_power.dynamic_power) * count;
    });
}

typedef std::unordered_set<PE_HIER_CATEGORY_ENUM> CATEGORY_SET;

// Resolves the names once, before a walk, so that the groups are compared by enum. Names that give
// the same category collapse into one entry, and no names give an empty set, which the callers
// treat as no filter.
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
            // One match is enough: a group that has two of the named categories is still counted
            // once, with its full dynamic power.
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

// Gives one entry per group over all configuration types, or null while the elements are not
// settled or when some group cannot be represented; the caller must then walk the groups itself.
// The pointer is to a member that a later call may rebuild, so it must not be relied on once the
// elements change.
const std::vector<PE_MANAGER_PE2::GROUP_SUMS>* PE_MANAGER_PE2::settled_group_sums()
{
    if (!elements_settled())
        return nullptr;
    // The outcome is kept per generation, an unusable one too, so a failed build is not tried
    // again until settled_generation() gives another value.
    if (m_group_sums_generation != settled_generation())
    {
        m_group_sums_generation = settled_generation();
        m_group_sums.clear();
        m_group_sums_usable = true;
        for_each_pe_group(*this, [this](PE_GROUP& group) {
            // The visitor has no way to end the walk, so after a failure the remaining groups are
            // passed over here.
            if (!m_group_sums_usable)
                return;
            GROUP_SUMS sums{};
            for (const PE_HIER_CATEGORY_ENUM category : group.data.hier_categories)
            {
                // Each category takes one bit of a 32-bit mask, category 3 giving 8. A value
                // outside 0 to 31 has no bit, and shifting by it would be undefined, so one such
                // group makes the whole list unusable.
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
            // These two are summed in float and multiplied by the count once at the end, while
            // category_dynamic_power is built from a product per rail. The two ways agree on paper
            // but can differ in the last digits, so one must not be derived from the other.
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
        // Entries pushed before the failure are dropped, so no partial list stays behind.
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

// The rail map is ignored: the result is the whole dynamic power of the configuration.
double PE_MANAGER_PE2::get_config_dynamic_power_filtered(const std::string& config_type,
                                                         unsigned config_id,
                                                         const RAIL_MAP&)
{
    return get_dynamic_power(config_type, config_id);
}

// Sums static plus dynamic power over the configuration's groups, again whatever the rail map
// holds.
double PE_MANAGER_PE2::get_config_power_filtered(const std::string& config_type, unsigned config_id, const RAIL_MAP&)
{
    double sum = 0.0;
    for_each_pe_group(*this, config_type, config_id, [&sum](PE_GROUP& group) { add_group_total_power(group, sum); });
    return sum;
}

// Fills powers by configuration id in one pass over the type's groups. From an empty vector, ids 1
// and 3 give four entries, with 0 and 2 left as NaN, which tells a missing configuration from one
// of zero power. Entries already present for ids without groups keep their values, and an unknown
// type changes nothing.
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
        // The cast comes before the + 1 so that the largest id does not wrap to 0 where size_t is
        // wider than the id.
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
    // The stored sums carry no configuration type, so they can serve only a query over all types.
    // A null here leads to the walk below.
    const std::vector<GROUP_SUMS>* sums = config_types.empty() ? settled_group_sums() : nullptr;
    if (sums != nullptr)
    {
        // Every group when no category is named.
        uint32_t mask = 0;
        for (const PE_HIER_CATEGORY_ENUM category : categories)
            mask |= uint32_t{1} << category;
        for (const GROUP_SUMS& group : *sums)
        {
            // A group with categories 1 and 4 has the bits 2 + 16 = 18; against a mask of 16 it
            // matches and is added once.
            if (mask == 0 || (group.categories & mask) != 0)
                sum += group.category_dynamic_power;
        }
        return sum;
    }
    const auto visitor = [&](PE_GROUP& group) { sum += category_dynamic_power(group, categories); };
    if (config_types.empty())
        for_each_pe_group(*this, visitor);
    // With no types named this loop does nothing, so the two walks exclude each other. With
    // several, one sum runs on from type to type.
    for (const std::string& config_type : config_types)
        for_each_pe_group(*this, config_type, visitor);
    return sum;
}

// Matches a child that comes directly after its parent in a group's category list: for the list 2,
// 5, 7 the pairs (2, 5) and (5, 7) match but (2, 7) does not. The return after a match keeps a
// repeated pair from counting the group twice.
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

// Counts instances, not groups: if a group of 10 has the value and a group of 5 does not, the
// result is 10. Both names are resolved to enums once, before the walk.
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

// Adds to counts without clearing it, so a caller can gather several supplies or types in one map
// and must start with an empty one for a single answer. Groups of 4 and 6 instances with the
// supply at 900 mV add 10 under 900.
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
