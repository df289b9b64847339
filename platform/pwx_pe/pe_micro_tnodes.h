#pragma once

#include "hrx_utn/utn_micro_tnodes_dag.h"

#include <memory>
#include <string>
#include <unordered_map>

// The device models of one family: the trees of its dies and topcells, read
// from the engine data folder (utn_get_engine_data_folder) at
// "models/<family>/<node type>_<model id>.pdb", or
// "models/<family>/<node type>_<model id>_<variant>.pdb" for a variant such
// as "dynamic" or "supply_map" (".pdb.gz" is read as well). The family
// folder is the family's name in lower case.
//
// Each tree is read once per object and kept while the object lives; a
// model without a file is an empty tree (null root), kept the same way.
class PE_MICRO_TNODES
{
public:
    // The family's debug name, in any case; it must be a plain file name
    // (utn_is_plain_file_name), else std::runtime_error.
    explicit PE_MICRO_TNODES(const std::string& family);
    PE_MICRO_TNODES(const PE_MICRO_TNODES&) = delete;
    PE_MICRO_TNODES& operator=(const PE_MICRO_TNODES&) = delete;

    // The tree of a model of a node type (its debug name), with the variant
    // or the empty text. Names that are not plain file names throw
    // std::runtime_error, and so does a malformed file (naming the file and
    // the line). The flag is accepted as callers pass it and changes nothing.
    const UTN_MICRO_TNODES_DAG& fetch_micro_tnodes_dag(const std::string& node_type,
                                                       const std::string& model_id,
                                                       const std::string& variant,
                                                       bool flag);

    // The family folder's name.
    const std::string& get_family() const { return m_family; }

private:
    std::string m_family;
    std::unordered_map<std::string, std::unique_ptr<UTN_MICRO_TNODES_DAG>> m_trees;
};
