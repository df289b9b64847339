#pragma once

#include "kazrin/global_validation_check_kz.h"

#include <string>
#include <vector>

// A Kazrin check driven by named parameters: its findings go to the page
// that the named parameter page_key gives, its rows are the configurations
// of "configuration" and its fields lie in "category"; the other named
// parameters name fields or give texts.
class GLOBAL_VALIDATION_NAMED_CHECK_KZ : public GLOBAL_VALIDATION_CHECK_KZ
{
public:
    GLOBAL_VALIDATION_NAMED_CHECK_KZ(const NAMED_RULE_PARAMETERS& named_parameters,
                                     PE_MANAGER_INTERFACE* pe_manager,
                                     const std::string& page_key)
        : GLOBAL_VALIDATION_CHECK_KZ(pe_manager, named_text(named_parameters, page_key)),
          m_named_parameters(named_parameters),
          m_config_type(named_text(named_parameters, "configuration")),
          m_category(named_text(named_parameters, "category"))
    {
    }

    // The text of a named parameter of the check.
    const std::string& text(const std::string& name) const { return named_text(m_named_parameters, name); }

    // The rows of the field whose name the named parameter gives.
    std::vector<FIELD_VALUE*> field_rows(const std::string& name) const
    {
        return rows(m_config_type, m_category, text(name));
    }

private:
    const NAMED_RULE_PARAMETERS& m_named_parameters;
    std::string m_config_type;
    std::string m_category;
};
