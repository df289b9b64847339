#include "moravel_device_data_node.h"

#include "field_value.h"
#include "helpers.h"
#include "mdev_data_filter.h"
#include "moravel_device_data.h"
#include "zan_exception.h"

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

void MORAVEL_DEVICE_DATA_NODE::set_value(std::unique_ptr<FIELD_VALUE> value)
{
    m_value = std::move(value);
}

void MORAVEL_DEVICE_DATA_NODE::add_child(std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> child)
{
    m_children.push_back(std::move(child));
}

void MORAVEL_DEVICE_DATA_NODE::index_child(const std::string& key, KEY_KIND kind, MORAVEL_DEVICE_DATA_NODE* child) const
{
    MORAVEL_DEVICE_DATA_NODE*& first = m_child_index[HELPERS::to_upper(key)][kind];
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
    for (; m_indexed_children < m_children.size(); ++m_indexed_children)
    {
        MORAVEL_DEVICE_DATA_NODE* child = m_children[m_indexed_children].get();
        index_child(child->m_tag, BY_TAG, child);
        if (child->m_value != nullptr)
        {
            index_child(child->m_value->value_to_string(), BY_VALUE, child);
            const std::string& user_string = child->m_value->get_user_string();
            if (!user_string.empty())
                index_child(user_string, BY_USER_STRING, child);
        }
    }
    const auto found = m_child_index.find(HELPERS::to_upper(key));
    if (found == m_child_index.end())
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
    // The links of a merged node would otherwise be lost with it.
    m_links.insert(m_links.end(), other->m_links.begin(), other->m_links.end());
    return true;
}

bool MORAVEL_DEVICE_DATA_NODE::resolve_links(const MORAVEL_DEVICE_DATA_NODE* root)
{
    // Depth first in document order, as a recursion would go, but each node
    // once: a node shared through links is reached on many paths (their number
    // can grow exponentially with the depth), and the tree can be deep.
    bool resolved = false;
    std::unordered_set<const MORAVEL_DEVICE_DATA_NODE*> visited;
    std::vector<MORAVEL_DEVICE_DATA_NODE*> pending{this};
    while (!pending.empty())
    {
        MORAVEL_DEVICE_DATA_NODE* node = pending.back();
        pending.pop_back();
        if (!visited.insert(node).second)
            continue;
        resolved = node->resolve_own_links(root) || resolved;
        for (auto child = node->m_children.rbegin(); child != node->m_children.rend(); ++child)
        {
            if (visited.count(child->get()) == 0)
                pending.push_back(child->get());
        }
    }
    return resolved;
}

bool MORAVEL_DEVICE_DATA_NODE::resolve_own_links(const MORAVEL_DEVICE_DATA_NODE* root)
{
    const bool resolved = !m_links.empty();
    for (const std::string& path_text : m_links)
    {
        const MORAVEL_DEVICE_DATA_NODE* target = MORAVEL_DEVICE_DATA::find_node(
            root, MORAVEL_DEVICE_DATA::split_path(path_text), MORAVEL_DEVICE_DATA::FIND_THROW);
        // Adopting the children of a node that this node is, or lies below,
        // would make the tree cyclic.
        ZAN_ASSERT_MSG(!is_reachable_from(target), "LINK '" + path_text + "' of data node '" + m_tag + "' on line " +
                                                       std::to_string(m_line) +
                                                       " leads back to the node itself or to one of its ancestors");
        for (const auto& child : target->m_children)
            add_child(child);
    }
    m_links.clear();
    return resolved;
}

bool MORAVEL_DEVICE_DATA_NODE::is_reachable_from(const MORAVEL_DEVICE_DATA_NODE* node) const
{
    std::unordered_set<const MORAVEL_DEVICE_DATA_NODE*> visited;
    std::vector<const MORAVEL_DEVICE_DATA_NODE*> pending{node};
    while (!pending.empty())
    {
        const MORAVEL_DEVICE_DATA_NODE* current = pending.back();
        pending.pop_back();
        if (current == this)
            return true;
        if (!visited.insert(current).second)
            continue;
        for (const auto& child : current->m_children)
            pending.push_back(child.get());
    }
    return false;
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
