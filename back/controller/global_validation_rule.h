#pragma once

#include "function_maps_auto.h"
#include "rule_parameters.h"

// One design-wide check of the architecture's GLOBAL_RULES: a registered
// global-validation function with the rule's parameters and device-data
// paths. The architecture owns its rules in file order.
class GLOBAL_VALIDATION_RULE : public RULE_PARAMETERS
{
public:
    explicit GLOBAL_VALIDATION_RULE(GLOBAL_VALIDATION_FUNCTION function);
    // Deletes the parameters and the paths.
    ~GLOBAL_VALIDATION_RULE();

    GLOBAL_VALIDATION_FUNCTION get_function() const { return m_function; }
    // The function's findings on the design, with the rule's parameters and
    // paths; its failures pass through.
    std::vector<GLOBAL_VALIDATION_MESSAGE> execute(MODEL* model, PE_MANAGER_INTERFACE* pe_manager);

private:
    GLOBAL_VALIDATION_FUNCTION m_function;
};
