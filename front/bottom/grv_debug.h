#pragma once

#include "front_component.h"

#include "ksb_msg/msg_debug.h"

// Debug output of the front end: component "ZANM_FRONT" of the message
// library, levels 0 to 4 (0 batch-mode messages, 2 protocol and start-up
// events, 3 range creation and updates across a range's axis, 4 dropdown
// queries, lock modes and missing table items).

// Whether a debug line at the level is written: the message library is
// initialised, debug messages are on, and the component writes that level.
bool zanm_front_debug_enabled(int level);

// Writes a debug line at the level, the message library checking the level.
bool zanm_front_debug_printf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes a debug line at the level when zanm_front_debug_enabled(level); the
// arguments are not evaluated otherwise. The format is printf-style; pass a
// QString as qPrintable(text), in the local 8-bit encoding.
#define GRV_DEBUG(level, ...)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (zanm_front_debug_enabled(level))                                                                           \
            msg_local_vdebug_no_checking(s_front_component_name, __VA_ARGS__);                                         \
    } while (false)
