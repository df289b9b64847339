#pragma once

#include "hrx_utn/utn_micro_tnodes.h"
#include "hrx_utn/utn_variant.h"
#include "ksb_mtl/mtl_hash_lite.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

class UTN_DAG_NODE;

// The children of a node, keyed by node type. mtl_hash_begin walks them in
// slot order.
typedef MTL_HASH_LITE<UTN_MICRO_TNODES_ENUM, const UTN_DAG_NODE*> UTN_DAG_CHILDREN;

// A node of a device-model tree: its node type, an optional stored value and
// at most one child per node type. A leaf has no child table at all.
//
// Nodes are owned by their tree (UTN_MICRO_TNODES_DAG), which links them while
// it is read; a loaded tree is only read, through const nodes.
class UTN_DAG_NODE
{
public:
    explicit UTN_DAG_NODE(UTN_MICRO_TNODES_ENUM type) : m_type(type) {}
    UTN_DAG_NODE(const UTN_DAG_NODE&) = delete;
    UTN_DAG_NODE& operator=(const UTN_DAG_NODE&) = delete;

    UTN_MICRO_TNODES_ENUM get_type() const { return m_type; }

    bool has_stored_value() const { return !m_value.is_none(); }
    // The node's own value; no value (reading 0) when it has none.
    const UTN_VARIANT& get_stored_value() const { return m_value; }

    bool is_leaf() const { return m_children == nullptr; }
    // The child table; null for a leaf.
    const UTN_DAG_CHILDREN* get_children() const { return m_children.get(); }

    // The child of that node type, or null.
    const UTN_DAG_NODE* get_child(UTN_MICRO_TNODES_ENUM type) const;

    // The node reached by following the node types downwards, one level per
    // type, or null when a step is missing. The level count must equal the
    // number of types given (std::invalid_argument otherwise).
    template <typename... MORE>
    const UTN_DAG_NODE* move_to_node(int levels, UTN_MICRO_TNODES_ENUM first, MORE... more) const
    {
        static_assert((std::is_convertible_v<MORE, UTN_MICRO_TNODES_ENUM> && ...), "node types expected");
        const UTN_MICRO_TNODES_ENUM path[] = {first, static_cast<UTN_MICRO_TNODES_ENUM>(more)...};
        return follow_path(levels, path, 1 + sizeof...(MORE));
    }

    // Whether the node reached as by move_to_node exists and holds a value.
    template <typename... MORE>
    bool data_exists(int levels, UTN_MICRO_TNODES_ENUM first, MORE... more) const
    {
        const UTN_DAG_NODE* node = move_to_node(levels, first, more...);
        return node != nullptr && node->has_stored_value();
    }

    // The stored value of the child of that node type. An absent child, or a
    // child without value, gives no value, which reads as 0.
    const UTN_VARIANT& get_data(UTN_MICRO_TNODES_ENUM type) const;

    // Where the node was read: the tree file and its 1-based line; the empty
    // path and line 0 for a node built in code.
    const std::string& get_source_path() const;
    int get_source_line() const { return m_source_line; }
    // The error for a fault in the node's data, placed as the tree reader
    // places its own: "<path>, line <n>: <fault>" ("<path>: <fault>" for the
    // root, which stands for the whole file), or the fault alone for a node
    // built in code.
    std::runtime_error error(const std::string& fault) const;

    // Building, while the tree is read.
    void set_stored_value(UTN_VARIANT value) { m_value = std::move(value); }
    // The path is the tree's own copy, which outlives the node.
    void set_source(const std::string* path, int line)
    {
        m_source_path = path;
        m_source_line = line;
    }
    // Adds a child unless one of its node type exists; false then.
    bool add_child(const UTN_DAG_NODE* child);

private:
    const UTN_DAG_NODE* follow_path(int levels, const UTN_MICRO_TNODES_ENUM* path, std::size_t count) const;

    UTN_MICRO_TNODES_ENUM m_type;
    UTN_VARIANT m_value;
    std::unique_ptr<UTN_DAG_CHILDREN> m_children;
    const std::string* m_source_path = nullptr;
    int m_source_line = 0;
};
