#pragma once

#include "zan_family.h"

// The one door through which the model, the worksheets and the rule functions
// reach the power engines of one open design; one manager exists per model.
class PE_MANAGER_INTERFACE
{
public:
    PE_MANAGER_INTERFACE() = default;
    PE_MANAGER_INTERFACE(const PE_MANAGER_INTERFACE&) = delete;
    PE_MANAGER_INTERFACE& operator=(const PE_MANAGER_INTERFACE&) = delete;
    // The model deletes its manager through the interface.
    virtual ~PE_MANAGER_INTERFACE() = default;

    // The family of the design.
    virtual ZAN_FAMILY get_family() const = 0;
};
