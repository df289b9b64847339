#include "moravel_device_data_node.h"

#include "field_value.h"
#include "helpers.h"
#include "mdev_data_filter.h"
#include "moravel_device_data.h"
#include "zan_exception.h"

#include <algorithm>
#include <unordered_set>

namespace
{
bool values_equal(const FIELD_VALUE* a, const FIELD_VALUE* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return *a == *b;
}
} // namespace

MORAVEL_DEVICE_DATA_NODE::MORAVEL_DEVICE_DATA_NODE() : m_line(0)
{
}

MORAVEL_DEVICE_DATA_NODE::~MORAVEL_DEVICE_DATA_NODE() = default;

void MORAVEL_DEVICE_DATA_NODE::set_value(std::shared_ptr<const FIELD_VALUE> value)
{
    m_value = std::move(value);
}

void MORAVEL_DEVICE_DATA_NODE::add_child(std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> child)
{
    m_children.push_back(std::move(child));
}

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> MORAVEL_DEVICE_DATA_NODE::remove_child(const MORAVEL_DEVICE_DATA_NODE* child)
{
    const auto found =
        std::find_if(m_children.begin(), m_children.end(),
                     [child](const std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>& mine) { return mine.get() == child; });
    if (found == m_children.end())
        return nullptr;
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> removed = std::move(*found);
    m_children.erase(found);
    // The index names the first child of each key: made again when needed.
    m_child_index.reset();
    return removed;
}

MORAVEL_DEVICE_DATA_NODE::CHILDREN MORAVEL_DEVICE_DATA_NODE::take_children()
{
    m_child_index.reset();
    CHILDREN children;
    children.swap(m_children);
    return children;
}

void MORAVEL_DEVICE_DATA_NODE::index_child(const std::string& key, KEY_KIND kind, MORAVEL_DEVICE_DATA_NODE* child) const
{
    MORAVEL_DEVICE_DATA_NODE*& first = m_child_index->first_by_key[HELPERS::to_upper(key)][kind];
    if (first == nullptr)
        first = child;
}

void MORAVEL_DEVICE_DATA_NODE::add_link(const std::string& path_text)
{
    m_links.push_back(path_text);
}

const MORAVEL_DEVICE_DATA_NODE* MORAVEL_DEVICE_DATA_NODE::get_child(const std::string& key) const
{
    return find_child(key);
}

MORAVEL_DEVICE_DATA_NODE* MORAVEL_DEVICE_DATA_NODE::find_child(const std::string& key) const
{
    if (m_child_index == nullptr)
        m_child_index = std::make_unique<CHILD_INDEX>();
    for (std::size_t& indexed = m_child_index->indexed_children; indexed < m_children.size(); ++indexed)
    {
        MORAVEL_DEVICE_DATA_NODE* child = m_children[indexed].get();
        index_child(child->m_tag, BY_TAG, child);
        if (child->m_value != nullptr)
        {
            index_child(child->m_value->value_to_string(), BY_VALUE, child);
            const std::string& user_string = child->m_value->get_user_string();
            if (!user_string.empty())
                index_child(user_string, BY_USER_STRING, child);
        }
    }
    const auto found = m_child_index->first_by_key.find(HELPERS::to_upper(key));
    if (found == m_child_index->first_by_key.end())
        return nullptr;
    for (MORAVEL_DEVICE_DATA_NODE* child : found->second)
    {
        if (child != nullptr)
            return child;
    }
    return nullptr;
}

bool MORAVEL_DEVICE_DATA_NODE::merge(const std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>& other)
{
    if (other == nullptr)
        return true;
    if (m_tag != other->m_tag || !values_equal(m_value.get(), other->m_value.get()))
        return false;

    for (const auto& child : other->m_children)
    {
        MORAVEL_DEVICE_DATA_NODE* mine =
            child->m_value != nullptr ? find_child(child->m_value->value_to_string()) : nullptr;
        if (mine == nullptr || !mine->merge(child))
            add_child(child);
    }
    // The links of a merged node would otherwise be lost with it; a target
    // that both files name is adopted once.
    m_links.insert(m_links.end(), other->m_links.begin(), other->m_links.end());
    return true;
}

bool MORAVEL_DEVICE_DATA_NODE::resolve_links(const MORAVEL_DEVICE_DATA_NODE* root)
{
    // Depth first in document order, as a recursion would go, but each node
    // once: a node shared through links is reached on many paths (their number
    // can grow exponentially with the depth), and the tree can be deep.
    LINK_RESOLUTION resolution;
    try
    {
        std::vector<MORAVEL_DEVICE_DATA_NODE*> pending{this};
        while (!pending.empty())
        {
            MORAVEL_DEVICE_DATA_NODE* node = pending.back();
            pending.pop_back();
            if (!resolution.visited.emplace(node, resolution.visited.size()).second)
                continue;
            node->resolve_own_links(root, resolution);
            for (auto child = node->m_children.rbegin(); child != node->m_children.rend(); ++child)
            {
                if (resolution.visited.count(child->get()) == 0)
                    pending.push_back(child->get());
            }
        }
        check_linked_tree(resolution);
    }
    catch (const std::exception&)
    {
        // A refused tree may hold a cycle, which would keep its nodes alive.
        release_cycles(resolution);
        throw;
    }
    return !resolution.linking_nodes.empty();
}

void MORAVEL_DEVICE_DATA_NODE::resolve_own_links(const MORAVEL_DEVICE_DATA_NODE* root, LINK_RESOLUTION& resolution)
{
    if (m_links.empty())
        return;
    resolution.linking_nodes.emplace(this, m_links.front());
    // A target named twice (a node merged from two files keeps the links of
    // both) is adopted once.
    std::unordered_set<const MORAVEL_DEVICE_DATA_NODE*> targets;
    for (const std::string& path_text : m_links)
    {
        const MORAVEL_DEVICE_DATA_NODE* target = MORAVEL_DEVICE_DATA::find_node(
            root, MORAVEL_DEVICE_DATA::split_path(path_text), MORAVEL_DEVICE_DATA::FIND_THROW);
        // Adopting its own children would leave the node as it is, but the
        // link is plainly wrong; a link to an ancestor is found once all
        // links are resolved, as a cycle.
        if (target == this)
            throw_link_leads_back(path_text);
        if (!targets.insert(target).second)
            continue;
        // The children are counted before they are adopted, so that links
        // that share a large target are refused before their copies exhaust
        // the memory.
        resolution.adopted += target->m_children.size();
        ZAN_ASSERT_MSG(resolution.adopted <= MORAVEL_DEVICE_DATA::s_max_linked_children,
                       "The LINKs of the device data adopt more than " +
                           std::to_string(MORAVEL_DEVICE_DATA::s_max_linked_children) + " children");
        m_children.insert(m_children.end(), target->m_children.begin(), target->m_children.end());
    }
    m_links.clear();
}

void MORAVEL_DEVICE_DATA_NODE::throw_link_leads_back(const std::string& path_text) const
{
    throw ZAN_EXCEPTION("LINK '" + path_text + "' of data node '" + m_tag + "' on line " + std::to_string(m_line) +
                            " leads back to the node itself or to one of its ancestors",
                        __FILE__, __LINE__);
}

void MORAVEL_DEVICE_DATA_NODE::check_linked_tree(const LINK_RESOLUTION& resolution)
{
    // One walk over every node and child reference. A child that is still on
    // the walk's path closes a cycle, which only adopted children can have
    // made; the cycle names the first linking node on it. A node's size and
    // height as the readers walk it (a node reached on two paths counts
    // twice) are known when the walk leaves it; the first node over a limit
    // fails, once the walk has found no cycle.
    struct MEASURE
    {
        bool reached;
        bool done;
        unsigned int height;
        uint64_t size;
    };
    struct STEP
    {
        const MORAVEL_DEVICE_DATA_NODE* node;
        std::size_t next_child;
        MEASURE below;
    };
    const auto add = [](MEASURE& sum, const MEASURE& child) {
        sum.size = std::min(sum.size + child.size, MORAVEL_DEVICE_DATA::s_max_tree_nodes + 1);
        sum.height = std::max(sum.height, child.height);
    };
    std::string limit_failure;
    // The walk reaches only nodes that the resolution reached: each has its
    // measure at its number, in one block.
    std::vector<MEASURE> measures(resolution.visited.size(), MEASURE{false, false, 0, 0});
    const auto measure_of = [&measures, &resolution](const MORAVEL_DEVICE_DATA_NODE* node) -> MEASURE& {
        const auto found = resolution.visited.find(node);
        ZAN_ASSERT(found != resolution.visited.end());
        return measures[found->second];
    };
    std::vector<STEP> path{{this, 0, {false, false, 0, 0}}};
    measure_of(this).reached = true;
    while (!path.empty())
    {
        STEP& step = path.back();
        if (step.next_child == step.node->m_children.size())
        {
            const MEASURE measure{true, true, step.below.height + 1, step.below.size + 1};
            if (limit_failure.empty() && measure.size > MORAVEL_DEVICE_DATA::s_max_tree_nodes)
                limit_failure = "The device data has more than " +
                                std::to_string(MORAVEL_DEVICE_DATA::s_max_tree_nodes) +
                                " nodes once its LINKs are resolved";
            if (limit_failure.empty() && measure.height > MORAVEL_DEVICE_DATA::s_max_tree_depth)
                limit_failure = "The device data nests deeper than " +
                                std::to_string(MORAVEL_DEVICE_DATA::s_max_tree_depth) +
                                " levels once its LINKs are resolved";
            measure_of(step.node) = measure;
            path.pop_back();
            if (!path.empty())
                add(path.back().below, measure);
            continue;
        }
        const MORAVEL_DEVICE_DATA_NODE* child = step.node->m_children[step.next_child++].get();
        MEASURE& reached = measure_of(child);
        if (!reached.reached)
        {
            reached.reached = true;
            path.push_back(STEP{child, 0, {false, false, 0, 0}});
            continue;
        }
        if (reached.done)
        {
            add(step.below, reached);
            continue;
        }
        auto on_cycle =
            std::find_if(path.begin(), path.end(), [child](const STEP& on_path) { return on_path.node == child; });
        for (; on_cycle != path.end(); ++on_cycle)
        {
            const auto linking = resolution.linking_nodes.find(on_cycle->node);
            if (linking != resolution.linking_nodes.end())
                linking->first->throw_link_leads_back(linking->second);
        }
        throw ZAN_EXCEPTION("A data node without LINKs is its own descendant", __FILE__, __LINE__);
    }
    ZAN_ASSERT_MSG(limit_failure.empty(), limit_failure);
}

void MORAVEL_DEVICE_DATA_NODE::release_cycles(const LINK_RESOLUTION& resolution)
{
    // Every node reached keeps its children until all are held here, then
    // lets them go, so that the nodes of a cycle are released with the tree.
    std::vector<std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>> held;
    for (const auto& reached : resolution.visited)
        held.insert(held.end(), reached.first->m_children.begin(), reached.first->m_children.end());
    for (const auto& reached : resolution.visited)
    {
        auto* owned = const_cast<MORAVEL_DEVICE_DATA_NODE*>(reached.first);
        owned->m_children.clear();
        owned->m_child_index.reset();
    }
}

bool MORAVEL_DEVICE_DATA_NODE::passes_filters(const std::vector<MDEV_DATA_FILTER*>& filters) const
{
    for (const MDEV_DATA_FILTER* filter : filters)
    {
        const std::vector<std::string>& elements = filter->get_cached_path();
        const FIELD_VALUE* tested =
            elements.empty()
                ? m_value.get()
                : MORAVEL_DEVICE_DATA::find_node(this, elements, MORAVEL_DEVICE_DATA::FIND_THROW)->get_value();
        ZAN_ASSERT(tested != nullptr);
        if (!filter->matches(*tested))
            return false;
    }
    return true;
}
