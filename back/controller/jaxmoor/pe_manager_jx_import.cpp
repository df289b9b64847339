// The preparation of an import into a Jaxmoor design: the blocks the import
// does not take are reported, and the caches and clock walks that the import
// rules read are built.

#include "jaxmoor/pe_manager_jx.h"

#include "jaxmoor/zano_functions_jx.h"

#include <map>

const std::map<std::string, std::vector<std::string>> PE_MANAGER_JX::s_unsupported_import_blocks = {
    {"RAM", {"M10K block"}},
    {"DSP", {"DSP block"}}};

void PE_MANAGER_JX::prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE& warnings)
{
    ZANO_IMPORT_FUNCTIONS_JX::report_unsupported_import_blocks(&data, s_unsupported_import_blocks, warnings);
    ZANO_IMPORT_FUNCTIONS_JX::drop_unreadable_cache_lines(data);
    // The import rules read these caches while the rows are imported, so
    // they are rebuilt from every file, whatever was reported.
    ZANO_IMPORT_FUNCTIONS_JX::build_import_caches(&data);
    ZANO_IMPORT_FUNCTIONS_JX::prepare_clock_walks(data);
}
