#pragma once

// Small pieces shared by the files of the Jaxmoor element manager
// (jaxmoor/pe_manager_jx*.cpp).

#include <string>

namespace jx_internal
{
inline const std::string s_not_supported = "This function call is not supported for this family.";
inline const std::string s_core_rail = "vccl";
// The field group of the main configuration.
inline const std::string s_main = "main";

inline bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace jx_internal
