// The power of the second-generation elements: the annotation of each
// group's rail powers with the view kept over them, the group, leakage and
// total powers with the savings taken off, and the power summary by
// category.

#include "pe_manager_pe2.h"

#include "debug_message.h"
#include "pe_manager_pe2_internal.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_categories.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <typeinfo>
#include <utility>

namespace
{
// Keeps per-rail static and dynamic power for each element group and derives the leakage, the
// total and a category report from the device's figures. annotate_power fills a group's rail map
// and takes a flat view of it; annotate_group_static_power later renews the static figures alone,
// through that view while it still matches. The leakage and total sums scale the rail figures by
// the instance count and then subtract the same savings, which depend on the current rail
// currents. The category summary is separate: it walks a tree of dynamic powers and does not read
// the groups here.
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

// Leakage and total have a flag each, so the notice can appear twice in a process, once for either
// figure.
bool s_leakage_notice_printed = false;
bool s_total_notice_printed = false;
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

// A null element stands for the group's own. Another element's powers are written to the same rail
// map, but the group is then left marked as not annotated, so the next annotate_group_static_power
// redoes it in full from its own element.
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
        // With no dynamic powers at all, the rail keeps the dynamic figure it had. A map that has
        // entries but lacks this rail is an error instead.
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

// Relies on a completed annotation of the same element, since the dynamic figures are left as they
// are. Without one it falls back to annotate_group_power and returns with the list and growths
// untouched.
void PE_MANAGER_PE2::annotate_group_static_power(PE_GROUP& group,
                                                 PE2_STATIC_POWER_LIST& list,
                                                 PE_LEAKAGE_GROWTHS& growths)
{
    ZAN_ASSERT(group.pe != nullptr);
    if (!pe2_internal::refers_to(group.data.annotated_element, group.pe))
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
    // The source must be this group's own map, because the view holds pointers into it and would
    // otherwise write into another map. The sizes are compared first because std::equal is given
    // no end for the second range.
    if (view.source == &group.data.rail_powers && view.static_targets.size() == static_powers.size())
    {
        const auto target_rail = [](const auto& target, const auto& rail_static) {
            return target.first == rail_static.first;
        };
        if (std::equal(view.static_targets.begin(), view.static_targets.end(), static_powers.begin(), target_rail))
        {
            for (size_t at = 0; at < static_powers.size(); ++at)
            {
                // static_targets turns a list position into a view position: if the view holds
                // rails A, B, C and the list gives C, A, the positions are 2 and 0. The copy in
                // the view and the map entry are both written, or readers of the two would
                // disagree.
                PE2_RAIL_VIEW::RAIL& rail = view.rails[view.static_targets[at].second];
                rail.power.static_power = static_powers[at].second;
                rail.entry->static_power = static_powers[at].second;
            }
            return;
        }
    }
    // Assigning by key may add rails to the map, so the view has to be taken again afterwards.
    for (const auto& rail_static : static_powers)
        group.data.rail_powers[rail_static.first].static_power = rail_static.second;
    take_rail_view(group, static_powers);
}

// Each rail in the list must already be in the rail map, so the callers write the powers before
// they call this. Rails without a voltage or package ball information get no external rail number.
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
    // The null check is needed because an empty weak reference and an empty element pointer
    // compare as the same owner, which would make a group without an element look current.
    return view.source == &group.data.rail_powers && view.rails.size() == group.data.rail_powers.size() &&
           group.pe != nullptr && pe2_internal::refers_to(group.data.annotated_element, group.pe);
}

// The number is the key's index in m_external_rails, so the map and the vector must grow together.
// Three new keys on empty tables get 0, 1 and 2; asking for the second again returns 1 and adds
// nothing.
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

// Returns static power first and dynamic second, for all instances: 0.25 W static and 0.5 W
// dynamic per instance give 1 W and 2 W for 4 instances.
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
    // A null pointer means there are no settled sums to use, and the groups are then walked and
    // their rails traced one by one.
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

// Both the leakage and the total subtract this figure, so the rail currents must be up to date
// before either is asked for. With 3 W static, 5 W dynamic and 0.5 W savings, the leakage is 2.5 W
// and the total 7.5 W.
double PE_MANAGER_PE2::get_statistical_leakage_savings()
{
    return m_pdev_manager.get_mos_power_savings(get_device_znum(), get_power_model(), is_engineering_sample(),
                                                m_rail_currents);
}

// The statistical leakage savings are already off the returned figure. GROUP_SUMS::power has to
// equal the static plus dynamic sum of the walk below, or the total would depend on the path
// taken.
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

void PE_MANAGER_PE2::print_power_summary_line(PE_HIER_CATEGORY_ENUM category,
                                              double watts,
                                              int indent,
                                              std::ostream& out)
{
    char value[64];
    // Small values switch to exponent form because six decimals would lose their digits: 0.0005
    // prints as 5.00E-04, while 0.25 prints as 0.250000.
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

// As a map order this makes categories with equal user strings one key, so their powers end up in
// a single summary line.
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
    // Power belongs to the parent and child pair, so a category can have a different figure under
    // another parent. Zero drops the whole subtree, even in mode 0.
    const double dynamic_power = tree.dynamic_power(parent, category);
    if (dynamic_power == 0.0)
        return;
    ZAN_ASSERT_MSG(dynamic_power > 0.0, "dynamic_power > POWER_ELEMENT_POWER(0.0)");
    const std::vector<PE_HIER_CATEGORY_ENUM> children = tree.children(category);
    if (mode != 0)
    {
        // Mode -1 prints only categories that have children. Mode 2 prints levels 1 and 2, at
        // indents 0 and 4, and level 3 has already returned above. The indent grows only when a
        // line is printed.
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
        // Added rather than assigned, because the same leaf can be reached under several parents.
        leaf_powers[category] += dynamic_power;
    }
}
} // namespace

// Top-level categories start at level 1 with parent -1. The gathered leaves are filled in mode 0
// alone, so in other modes the last loop prints nothing.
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
    // The callables capture this manager and are used only until write_power_summary returns, so
    // the tree must not be kept beyond the manager's life.
    tree.children = [this](PE_HIER_CATEGORY_ENUM category) { return m_pdev_manager.get_child_categories(category); };
    tree.dynamic_power = [this](int parent, int child) { return get_dynamic_power_of_category_pair(parent, child); };
    write_power_summary(mode, tree, out);
}
