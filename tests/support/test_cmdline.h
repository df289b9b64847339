#pragma once

#include "zanm_cmdline.h"

// In the front end's tests zanm_get_cmdline() answers this holder, which
// starts empty; a test that sets options or positional arguments clears it
// again with reset_test_cmdline().
ZANM_CMDLINE& test_cmdline();
void reset_test_cmdline();
