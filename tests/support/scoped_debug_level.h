#pragma once

#include "ksb_msg/msg_debug.h"

// Sets the debug level of the message library for the lifetime of the object
// (-1: quiet) and goes back to the environment's level afterwards.
class SCOPED_DEBUG_LEVEL
{
public:
    explicit SCOPED_DEBUG_LEVEL(int level) { msg_set_test_debug_level(level); }
    ~SCOPED_DEBUG_LEVEL() { msg_set_test_debug_level(std::nullopt); }
    SCOPED_DEBUG_LEVEL(const SCOPED_DEBUG_LEVEL&) = delete;
    SCOPED_DEBUG_LEVEL& operator=(const SCOPED_DEBUG_LEVEL&) = delete;
};
