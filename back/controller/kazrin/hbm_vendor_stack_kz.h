#pragma once

#include <string>

namespace TRANSLATION_FUNCTIONS_KZ
{
// The name of the memory stack that the device's HBM code stands for, in the
// mixed case of the engine's attribute values ("A"/"B" Samsung_4HI,
// "C" Samsung_8HI, "J"/"K" SKH_4HI, "L" SKH_8HI); the whole code is compared
// case-sensitively and any other code gives the empty text.
std::string hbm_vendor_stack_from_code(const std::string& code);
} // namespace TRANSLATION_FUNCTIONS_KZ
