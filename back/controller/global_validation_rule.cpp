/*
 * Runs a registered check by handing its function the rule's stored parameters together with the
 * design, and gives checks helpers for reading named parameters and comparing field values. The
 * rule keeps only the function; parameters and paths come from its base class at each call.
 */
#include "global_validation_rule.h"

#include "field_value.h"
#include "helpers.h"
#include "zan_exception.h"

GLOBAL_VALIDATION_RULE::GLOBAL_VALIDATION_RULE(GLOBAL_VALIDATION_FUNCTION function) : m_function(function)
{
}

GLOBAL_VALIDATION_RULE::~GLOBAL_VALIDATION_RULE() = default;

std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_RULE::execute(MODEL* model, PE_MANAGER_INTERFACE* pe_manager)
{
    // The argument order is fixed by the signature the registered functions share. The model and
    // manager are passed on untested, so each function checks what it uses.
    return m_function(get_translation_parameters(), get_mdev_data_paths(), get_named_translation_parameters(), model,
                      pe_manager);
}

bool apply_compare_operator(const FIELD_VALUE& lhs, const std::string& op, const FIELD_VALUE& rhs)
{
    if (op == "le")
        return lhs <= rhs;
    if (op == "ge")
        return lhs >= rhs;
    if (op == "ne")
        return lhs != rhs;
    if (op == "lt")
        return lhs < rhs;
    if (op == "gt")
        return lhs > rhs;
    if (op == "eq")
        return lhs == rhs;
    // Reached by any other spelling, including upper case such as "EQ".
    throw ZAN_EXCEPTION("Invalid global validation operator: '" + op + "'", __FILE__, __LINE__);
}

const std::string& get_named_string_parameter(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& name)
{
    return HELPERS::find_or_throw(named_parameters, name)->get_value_string();
}

unsigned get_named_unsigned_parameter(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& name)
{
    return HELPERS::find_or_throw(named_parameters, name)->get_value_unsigned_int();
}
