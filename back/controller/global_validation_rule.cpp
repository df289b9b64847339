#include "global_validation_rule.h"

GLOBAL_VALIDATION_RULE::GLOBAL_VALIDATION_RULE(GLOBAL_VALIDATION_FUNCTION function) : m_function(function)
{
}

GLOBAL_VALIDATION_RULE::~GLOBAL_VALIDATION_RULE() = default;

std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_RULE::execute(MODEL* model, PE_MANAGER_INTERFACE* pe_manager)
{
    return m_function(get_translation_parameters(), get_mdev_data_paths(), get_named_translation_parameters(), model,
                      pe_manager);
}
