#pragma once

#include "function_maps_auto.h"
#include "rule_parameters.h"

#include <string>

class FIELD_VALUE;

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

// Compares two field values with one of the operators "eq", "ne", "lt",
// "le", "gt" and "ge" (matched exactly) through the values' own operators:
// equality is false between kinds, ordering refuses different kinds. Any
// other operator text is refused with "Invalid global validation operator:
// '<op>'".
bool apply_compare_operator(const FIELD_VALUE& lhs, const std::string& op, const FIELD_VALUE& rhs);

// The text and the unsigned value of a required named parameter of a check;
// a missing name fails with "iter != container.end()".
const std::string& get_named_string_parameter(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& name);
unsigned get_named_unsigned_parameter(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& name);
