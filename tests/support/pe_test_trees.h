#pragma once

#include "hrx_utn/utn_micro_tnodes_dag.h"
#include "temp_dir.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Element data for the power-element tests: trees read from text written to
// a file of a temporary folder, so that their nodes know file and line.
class PE_TEST_TREES
{
public:
    // The tree of the text, read from "<name>.pdb"; stays valid while this
    // object lives.
    const UTN_MICRO_TNODES_DAG& read(const std::string& name, const std::string& text)
    {
        m_trees.push_back(UTN_MICRO_TNODES_DAG::read(path_of(name, text)));
        return *m_trees.back();
    }
    // Writes the file and gives its path.
    std::string path_of(const std::string& name, const std::string& text) const
    {
        return m_dir.write(name + ".pdb", text);
    }

private:
    TEMP_DIR m_dir;
    std::vector<std::unique_ptr<UTN_MICRO_TNODES_DAG>> m_trees;
};

// The node type of a name of the table.
inline UTN_MICRO_TNODES_ENUM node_type(const char* name)
{
    const UTN_MICRO_TNODES_ENUM value = utn_get_utn_micro_tnodes_enum_by_string(name);
    if (value == UTN_MICRO_TNODES_INVALID)
        throw std::invalid_argument(std::string("no node type ") + name);
    return value;
}

// The text of the std::runtime_error an action throws.
inline std::string failure_of(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "(no failure)";
}
