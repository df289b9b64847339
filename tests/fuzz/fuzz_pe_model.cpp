// The element data readers of the power elements: the input is a tree file
// of element data, optionally followed by a line "%%" and a second tree file
// of dynamic data. The first tree's "pe_model" node loads a power element
// (PE); each of its top-level nodes loads a molecule element (PE2) with the
// node of the same type of the second tree as its dynamic data, as the
// topcell models of data/wtr/engine/models/ are read.
#include "fuzz_files.h"
#include "hrx_utn/utn_micro_tnodes_dag.h"
#include "pwx_pe/pe.h"
#include "pwx_pe/pe2.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n%%\n";
    const std::size_t split = input.find(separator);
    const std::string model_path = FUZZ::write_file("pe/model.pdb", input.substr(0, split));
    const std::string dynamic_path = FUZZ::write_file(
        "pe/dynamic.pdb", split == std::string::npos ? std::string() : input.substr(split + separator.size()));

    FUZZ::refused_by_engine_reader([&] {
        const std::unique_ptr<UTN_MICRO_TNODES_DAG> model = UTN_MICRO_TNODES_DAG::read(model_path);
        const std::unique_ptr<UTN_MICRO_TNODES_DAG> dynamic = UTN_MICRO_TNODES_DAG::read(dynamic_path);
        const UTN_DAG_NODE* root = model->get_root();
        if (root == nullptr)
            return;
        const PE element(1, UTN_MICRO_TNODES_INVALID, root, nullptr);
        (void)element.get_leakage_terms();
        if (const UTN_DAG_CHILDREN* children = root->get_children())
        {
            for (const auto& child : *children)
            {
                const UTN_DAG_NODE* dynamic_node =
                    dynamic->get_root() != nullptr ? dynamic->get_root()->get_child(child.first) : nullptr;
                (void)PE2::create(child.first, root->get_type(), child.second, dynamic_node, false);
            }
        }
    });
    return 0;
}
