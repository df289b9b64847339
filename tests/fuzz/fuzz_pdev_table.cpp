// The package and rail table reader: the input is a family's table as in
// data/wtr/engine/pdev/. A table read is asked each kind of question once.
#include "fuzz_files.h"
#include "pwx_pdev/pdev_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = FUZZ::write_file("pdev/fuzz_table.pdb", data, size);
    FUZZ::refused_by_engine_reader([&path] {
        const PDEV_TABLE table(path);
        const UTN_MICRO_TNODES_ENUM none = UTN_MICRO_TNODES_INVALID;
        (void)table.get_model_id(none, none, "a");
        (void)table.get_topcell_models("a", none, none);
        (void)table.get_molecule_category(none, "a", none);
        for (PE_HIER_CATEGORY_ENUM category : table.get_top_level_categories())
            (void)table.get_child_categories(category);
        (void)table.get_tt_to_max_ratio("a", none, none, "1");
        (void)table.is_mos_part("a");
        (void)table.get_sigma(none);
        (void)table.get_savings_multiplier();
    });
    return 0;
}
