/*
 * Builds a tree from the parsed lines of a tree file. After making the root, read resolves each
 * entry's name to a node type, hangs a new node under its parent and records value and line. The
 * nodes point back at the tree's path text, so their errors can name the file.
 */
#include "hrx_utn/utn_micro_tnodes_dag.h"

#include "hrx_utn/utn_tree_file.h"

#include <vector>

std::unique_ptr<UTN_MICRO_TNODES_DAG> UTN_MICRO_TNODES_DAG::read(const std::string& path, std::size_t max_text_size)
{
    const UTN_TREE_FILE file(path, max_text_size);
    const std::vector<UTN_TREE_FILE::ENTRY>& entries = file.get_entries();

    auto tree = std::make_unique<UTN_MICRO_TNODES_DAG>();
    // Held by the tree itself, which is on the heap, so the address the nodes keep survives
    // handing over the unique_ptr.
    tree->m_path = path;
    if (entries.empty())
        return tree;

    // The node of each entry.
    std::vector<UTN_DAG_NODE*> nodes;
    nodes.reserve(entries.size());
    UTN_DAG_NODE* root = tree->make_root();
    root->set_source(&tree->m_path, 0);
    for (const UTN_TREE_FILE::ENTRY& entry : entries)
    {
        const UTN_MICRO_TNODES_ENUM type = utn_get_utn_micro_tnodes_enum_by_string(entry.name.c_str());
        if (type == UTN_MICRO_TNODES_INVALID)
            throw file.error(entry.line, "unknown node type \"" + entry.name + "\"");
        // nodes runs parallel to entries, so this index works only because a parent's entry comes
        // before its children; a negative one means a top-level line.
        UTN_DAG_NODE* parent = entry.parent < 0 ? root : nodes[entry.parent];
        UTN_DAG_NODE* node = tree->add_node(parent, type);
        if (node == nullptr)
            throw file.error(entry.line, "\"" + entry.name + "\" repeats the node type of its sibling on line " +
                                             std::to_string(parent->get_child(type)->get_source_line()));
        node->set_stored_value(entry.value);
        node->set_source(&tree->m_path, entry.line);
        nodes.push_back(node);
    }
    return tree;
}

UTN_DAG_NODE* UTN_MICRO_TNODES_DAG::make_root()
{
    if (m_root == nullptr)
        m_root = &m_nodes.emplace_back(UTN_MICRO_TNODES_TREE_ROOT);
    return m_root;
}

UTN_DAG_NODE* UTN_MICRO_TNODES_DAG::add_node(UTN_DAG_NODE* parent, UTN_MICRO_TNODES_ENUM type)
{
    // Tested before the node is stored, so a repeated type leaves no stray node in m_nodes.
    if (parent->get_child(type) != nullptr)
        return nullptr;
    UTN_DAG_NODE* node = &m_nodes.emplace_back(type);
    parent->add_child(node);
    return node;
}
