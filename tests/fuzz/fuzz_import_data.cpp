// Design and import files: read, write back, read again; the import caches
// of a Talvex 10 export are built from what was read; and the look at the
// header that the front ends take before a model exists, which refuses
// nothing (it says why a file cannot be read).
#include "front_end_terms.h"
#include "fuzz_support.h"
#include "import_data.h"
#include "kazrin/zano_functions_kz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string path = FUZZ::write_file("design.wtr", data, size);
    const std::string saved = (FUZZ::work_dir() / "saved.wtr").string();
    read_design_file_header(path);
    FUZZ::refused_cleanly([&] {
        const IMPORT_DATA read(path);
        // The queries of the worksheets and rules, on every block read.
        read.get_import_format();
        read.get_import_version();
        read.get_value_for_key("HEADER", "FAMILY", 0);
        read.export_zan(saved);
        const IMPORT_DATA again(saved);
        again.get_num_lines_for_block("HEADER");
    });
    FUZZ::refused_cleanly([&] {
        const IMPORT_DATA read(path);
        ZANO_IMPORT_FUNCTIONS_KZ::build_lutram_cache_kz(read);
        ZANO_IMPORT_FUNCTIONS_KZ::build_logic_clock_cache_kz(read);
    });
    return 0;
}
