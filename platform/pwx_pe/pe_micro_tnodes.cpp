/*
 * Locates, reads and caches the device model trees of one family. The first fetch of a model looks
 * for its file and stores the tree; later fetches return the stored one. Entries are never
 * removed, so a returned reference holds as long as this object.
 */
#include "pwx_pe/pe_micro_tnodes.h"

#include "hrx_utn/utn_engine_data.h"
#include "ksb_mem/mem_strings.h"
#include "ksb_msg/msg_debug.h"

#include <filesystem>
#include <stdexcept>

namespace
{
const char* const s_component = "pwx_pe";
} // namespace

PE_MICRO_TNODES::PE_MICRO_TNODES(const std::string& family) : m_family(family)
{
    stl_tolower(m_family);
    if (!utn_is_plain_file_name(m_family))
        throw std::runtime_error("\"" + family + "\" cannot name the device models of a family");
}

const UTN_MICRO_TNODES_DAG& PE_MICRO_TNODES::fetch_micro_tnodes_dag(const std::string& node_type,
                                                                    const std::string& model_id,
                                                                    const std::string& variant,
                                                                    bool)
{
    // The stem is both file name and cache key: "die", "a" and "dynamic" give "die_a_dynamic".
    const std::string stem = node_type + "_" + model_id + (variant.empty() ? "" : "_" + variant);
    const auto known = m_trees.find(stem);
    if (known != m_trees.end())
        return *known->second;

    const std::string folder = (std::filesystem::path(utn_get_engine_data_folder()) / "models" / m_family).string();
    const std::string path = utn_find_tree_file(folder, stem);
    std::unique_ptr<UTN_MICRO_TNODES_DAG> tree;
    if (path.empty())
    {
        // The empty tree is cached too, so a file added later goes unnoticed by this object.
        tree = std::make_unique<UTN_MICRO_TNODES_DAG>();
    }
    else
    {
        if (MSG_D(nullptr).is_debug_enabled(s_component, 1))
            msg_local_vdebug_no_checking(s_component, "reading device model %s", path.c_str());
        // If reading throws, nothing has been stored and the next fetch tries again.
        tree = UTN_MICRO_TNODES_DAG::read(path);
    }
    return *m_trees.emplace(stem, std::move(tree)).first->second;
}
