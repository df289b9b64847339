#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FIELD_VALUE;
class MDEV_DATA_FILTER;

// A node of the process-wide device-data tree: the element's tag, its typed
// value (the VALUE attribute, or the tag as a string), its children in order
// and one index of them by tag, value text and user string. A child may be shared
// by several parents when a LINK made it visible under another node.
class MORAVEL_DEVICE_DATA_NODE
{
public:
    typedef std::vector<std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>> CHILDREN;

    MORAVEL_DEVICE_DATA_NODE();
    MORAVEL_DEVICE_DATA_NODE(const MORAVEL_DEVICE_DATA_NODE&) = delete;
    MORAVEL_DEVICE_DATA_NODE& operator=(const MORAVEL_DEVICE_DATA_NODE&) = delete;
    ~MORAVEL_DEVICE_DATA_NODE();

    const std::string& get_tag() const { return m_tag; }
    void set_tag(const std::string& tag) { m_tag = tag; }
    // The node's value; never null in a loaded tree. Nodes of equal values
    // may share one.
    const FIELD_VALUE* get_value() const { return m_value.get(); }
    void set_value(std::shared_ptr<const FIELD_VALUE> value);
    uint64_t get_line() const { return m_line; }
    void set_line(uint64_t line) { m_line = line; }
    const CHILDREN& get_children() const { return m_children; }
    const std::vector<std::string>& get_links() const { return m_links; }

    // Appends a child, found by its tag, value text and user string
    // (upper-cased). A child's tag and value must be set before it is added.
    void add_child(std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> child);
    // Takes a child out of the node: the child, or null when it is not one.
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> remove_child(const MORAVEL_DEVICE_DATA_NODE* child);
    // Takes every child out of the node, in order.
    CHILDREN take_children();
    // Records a LINK path text to be resolved after loading.
    void add_link(const std::string& path_text);
    // The first child whose tag, else value text, else user string equals the
    // key in any letter case; null when there is none.
    const MORAVEL_DEVICE_DATA_NODE* get_child(const std::string& key) const;

    // Merges another tree into this node: false when tags or values differ.
    // Each child of the other tree is merged into the child of this node that
    // its value text names, or appended when there is none or it differs.
    bool merge(const std::shared_ptr<MORAVEL_DEVICE_DATA_NODE>& other);
    // Adopts the children of every LINK target (found from root) in this
    // subtree; true when any link was resolved. A link that would make the
    // tree cyclic is refused, and so is a resolved tree over the size limits
    // of MORAVEL_DEVICE_DATA.
    bool resolve_links(const MORAVEL_DEVICE_DATA_NODE* root);
    // Whether the node passes every filter of a list read.
    bool passes_filters(const std::vector<MDEV_DATA_FILTER*>& filters) const;

private:
    // The kinds of key a child is found by, in the order they are tried.
    enum KEY_KIND
    {
        BY_TAG,
        BY_VALUE,
        BY_USER_STRING,
        KEY_KINDS,
    };
    // Per upper-cased key, the first child found by it, per kind of key, and
    // how many of the children it holds.
    struct CHILD_INDEX
    {
        std::unordered_map<std::string, std::array<MORAVEL_DEVICE_DATA_NODE*, KEY_KINDS>> first_by_key;
        std::size_t indexed_children = 0;
    };

    void index_child(const std::string& key, KEY_KIND kind, MORAVEL_DEVICE_DATA_NODE* child) const;
    MORAVEL_DEVICE_DATA_NODE* find_child(const std::string& key) const;
    // Adopts the children of this node's own LINK targets; true when it had any.
    // What the resolution of a tree's links has seen: each node reached (with
    // its number in the order reached), the nodes that had links (with the
    // first), and the children adopted.
    struct LINK_RESOLUTION
    {
        std::unordered_map<const MORAVEL_DEVICE_DATA_NODE*, std::size_t> visited;
        std::unordered_map<const MORAVEL_DEVICE_DATA_NODE*, std::string> linking_nodes;
        uint64_t adopted = 0;
    };
    void resolve_own_links(const MORAVEL_DEVICE_DATA_NODE* root, LINK_RESOLUTION& resolution);
    [[noreturn]] void throw_link_leads_back(const std::string& path_text) const;
    // Fails when a node of the resolved tree is its own descendant, naming
    // the LINK that made it so, or when the tree as the readers walk it has
    // more than MORAVEL_DEVICE_DATA::s_max_tree_nodes nodes or is deeper than
    // s_max_tree_depth levels.
    void check_linked_tree(const LINK_RESOLUTION& resolution);
    static void release_cycles(const LINK_RESOLUTION& resolution);

    std::string m_tag;
    std::shared_ptr<const FIELD_VALUE> m_value;
    CHILDREN m_children;
    // Made when a child is first looked for, and kept up with the children
    // added since then: most nodes are never looked in, and building every
    // node's index while the tree is read would cost more than the lookups.
    // Held apart, so that a node without one stays small.
    mutable std::unique_ptr<CHILD_INDEX> m_child_index;
    uint64_t m_line;
    std::vector<std::string> m_links;
};
