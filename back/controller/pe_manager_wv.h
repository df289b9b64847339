#pragma once

#include "pe_manager_pe2.h"

// The power-element manager of the Wavenholt family (Serenta devices): the
// second-generation manager with family 1; of its own it checks the values
// of an export of the host tool before the pages import it.
class PE_MANAGER_WV : public PE_MANAGER_PE2
{
public:
    PE_MANAGER_WV();
    ~PE_MANAGER_WV() override;

    void prepare_import_data(IMPORT_DATA& data, IMPORT_WARNINGS_BY_PAGE& warnings) override;
};
