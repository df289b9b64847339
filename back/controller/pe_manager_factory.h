#pragma once

#include "zan_family.h"

#include <memory>

class PE_MANAGER_INTERFACE;

// The power-element manager of a family: PE_MANAGER_WV for Wavenholt,
// PE_MANAGER_KZ for Kazrin, each after its initialize hook. The caller owns
// it. Any other family is refused ("PE_MANAGER was not created. ...").
std::unique_ptr<PE_MANAGER_INTERFACE> create_pe_manager(ZAN_FAMILY family);
