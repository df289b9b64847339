#include "global_validation_rule.h"

GLOBAL_VALIDATION_RULE::GLOBAL_VALIDATION_RULE(GLOBAL_VALIDATION_FUNCTION function) : m_function(function)
{
}

GLOBAL_VALIDATION_RULE::~GLOBAL_VALIDATION_RULE() = default;
