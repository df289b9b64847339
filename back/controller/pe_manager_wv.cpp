/*
 * Sets up the second-generation manager for its family and checks imported values against one
 * export layout; imports of another format or version pass unchecked.
 */
#include "pe_manager_wv.h"

#include "import_data.h"
#include "wavenholt/export_layout_wv.h"

PE_MANAGER_WV::PE_MANAGER_WV() : PE_MANAGER_PE2(ZAN_FAMILY::WAVENHOLT)
{
}

PE_MANAGER_WV::~PE_MANAGER_WV() = default;

void PE_MANAGER_WV::prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE&)
{
    // The one export layout that the Serenta rules read.
    if (data.get_import_format() == IMPORT_DATA::ZANO_FORMAT && data.get_import_version() == "10")
        EXPORT_VALUE_CHECK::check(data, export_layout_wv());
}
