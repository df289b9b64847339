#pragma once

#include "pwx_pe/pe_shared_string.h"

#include <string>

// The name under which reports show a global heat source: "Core die" for
// the core die "u0", "Memory stack (top)" and "Memory stack (bottom)" for
// "HBM_TOP0" and "HBM_BOT0"; any other die (a transceiver die, named by the
// device data) by its own name; the empty text for no heat source.
std::string pe_get_global_heat_source_user_string(const PE_GLOBAL_HEAT_SOURCE& heat_source);
