/*
 * Translates the name of a global heat source into report wording through a fixed table; a name
 * the table lacks comes back unchanged.
 */
#include "pwx_pe/pe_heat_source_names.h"

#include <unordered_map>

std::string pe_get_global_heat_source_user_string(const PE_GLOBAL_HEAT_SOURCE& heat_source)
{
    static const std::unordered_map<std::string, std::string> s_user_strings = {
        {"u0", "Core die"},
        {"HBM_TOP0", "Memory stack (top)"},
        {"HBM_BOT0", "Memory stack (bottom)"},
    };
    const auto found = s_user_strings.find(heat_source.str());
    return found == s_user_strings.end() ? heat_source.str() : found->second;
}
