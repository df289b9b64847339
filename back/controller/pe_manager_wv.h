#pragma once

#include "pe_manager_pe2.h"

// The power-element manager of the Wavenholt family (Serenta devices): the
// second-generation manager with family 1 and nothing of its own.
class PE_MANAGER_WV : public PE_MANAGER_PE2
{
public:
    PE_MANAGER_WV();
    ~PE_MANAGER_WV() override;
};
