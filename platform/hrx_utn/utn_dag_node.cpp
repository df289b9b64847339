/*
 * Answers lookups in a device-model tree one level at a time. get_child is the basic step:
 * get_data reads a value through it, and follow_path repeats it to reach deeper nodes. What is
 * missing comes back as null or as a shared empty constant, so the functions that return
 * references have something to refer to.
 */
#include "hrx_utn/utn_dag_node.h"

#include <stdexcept>
#include <string>

namespace
{
const UTN_VARIANT s_no_value;
const std::string s_no_path;
} // namespace

const std::string& UTN_DAG_NODE::get_source_path() const
{
    return m_source_path != nullptr ? *m_source_path : s_no_path;
}

std::runtime_error UTN_DAG_NODE::error(const std::string& fault) const
{
    if (m_source_path == nullptr)
        return std::runtime_error(fault);
    if (m_source_line == 0)
        return std::runtime_error(*m_source_path + ": " + fault);
    return std::runtime_error(*m_source_path + ", line " + std::to_string(m_source_line) + ": " + fault);
}

const UTN_DAG_NODE* UTN_DAG_NODE::get_child(UTN_MICRO_TNODES_ENUM type) const
{
    if (m_children == nullptr)
        return nullptr;
    const auto found = m_children->find(type);
    return found == m_children->end() ? nullptr : found->second;
}

const UTN_VARIANT& UTN_DAG_NODE::get_data(UTN_MICRO_TNODES_ENUM type) const
{
    const UTN_DAG_NODE* child = get_child(type);
    return child != nullptr ? child->m_value : s_no_value;
}

bool UTN_DAG_NODE::add_child(const UTN_DAG_NODE* child)
{
    // The table is made with the first child, which is what turns a leaf into an inner node.
    if (m_children == nullptr)
        m_children = std::make_unique<UTN_DAG_CHILDREN>();
    return m_children->insert(child->get_type(), child).second;
}

const UTN_DAG_NODE* UTN_DAG_NODE::follow_path(int levels, const UTN_MICRO_TNODES_ENUM* path, std::size_t count) const
{
    // The sign is tested first, since a negative count cast to size_t would become huge. With 2
    // levels and three types, 2 != 3 throws before any step is taken.
    if (levels < 0 || static_cast<std::size_t>(levels) != count)
        throw std::invalid_argument("UTN_DAG_NODE::move_to_node: " + std::to_string(levels) + " levels asked, " +
                                    std::to_string(count) + " node types given");
    const UTN_DAG_NODE* node = this;
    for (std::size_t i = 0; i < count && node != nullptr; ++i)
        node = node->get_child(path[i]);
    return node;
}
