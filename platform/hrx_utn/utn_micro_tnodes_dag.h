#pragma once

#include "hrx_utn/utn_dag_node.h"
#include "ksb_mtl/mtl_zifstream.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

// One device-model tree: it owns its nodes. Its first member is the root,
// null for an empty tree. The root stands above the top-level lines of the
// file it was read from and has the node type "tree_root".
//
// A tree never changes once read, so its nodes may be shared by any number
// of readers.
class UTN_MICRO_TNODES_DAG
{
public:
    // An empty tree: no root.
    UTN_MICRO_TNODES_DAG() = default;
    UTN_MICRO_TNODES_DAG(const UTN_MICRO_TNODES_DAG&) = delete;
    UTN_MICRO_TNODES_DAG& operator=(const UTN_MICRO_TNODES_DAG&) = delete;

    // Reads a tree file (UTN_TREE_FILE syntax) whose names are node-type
    // names of the table, each unique among its siblings (names ignore case,
    // as the table does). A file without node lines gives an empty tree. Any
    // fault throws std::runtime_error naming the file, the line and the fault.
    static std::unique_ptr<UTN_MICRO_TNODES_DAG> read(const std::string& path,
                                                      std::size_t max_text_size = MTL_ZIFSTREAM::s_max_text_size);

    const UTN_DAG_NODE* get_root() const { return m_root; }
    std::size_t get_node_count() const { return m_nodes.size(); }
    // The file the tree was read from; empty for a tree built in code. Its
    // nodes name it, with their lines, in their errors.
    const std::string& get_path() const { return m_path; }

    // Building: the root (made on the first call), and a new node of that
    // type under a parent of this tree; null when the parent already has a
    // child of that type.
    UTN_DAG_NODE* make_root();
    UTN_DAG_NODE* add_node(UTN_DAG_NODE* parent, UTN_MICRO_TNODES_ENUM type);

private:
    UTN_DAG_NODE* m_root = nullptr;
    // Node storage: a deque keeps every node at its address as it grows.
    std::deque<UTN_DAG_NODE> m_nodes;
    std::string m_path;
};
