// The device-model tree reader: the input is a tree file as the power
// databases of data/wtr/engine/pdb/ are (read_dag_from_pdb). The tree read is
// walked whole, so that every node and value it links is touched.
#include "fuzz_files.h"
#include "hrx_utn/utn_engine_data.h"
#include "hrx_utn/utn_micro_tnodes_dag.h"

namespace
{
std::size_t walk(const UTN_DAG_NODE* node)
{
    std::size_t count = 1;
    (void)node->get_stored_value().get_kind();
    if (const UTN_DAG_CHILDREN* children = node->get_children())
    {
        for (const auto& child : *children)
        {
            if (child.second->get_type() != child.first)
                abort();
            count += walk(child.second);
        }
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FUZZ::use_work_dir_as_common_dir();
    FUZZ::write_file("wtr/engine/pdb/fuzz_tree.pdb", data, size);
    FUZZ::refused_by_engine_reader([] {
        const std::unique_ptr<UTN_MICRO_TNODES_DAG> tree = read_dag_from_pdb("fuzz_tree", "fuzz");
        if (tree == nullptr)
            abort();
        if (tree->get_root() != nullptr && walk(tree->get_root()) != tree->get_node_count())
            abort();
    });
    return 0;
}
