/*
 * Tests whether a debug level is written and writes debug lines, both under the front end's
 * component name.
 */
#include "grv_debug.h"

#include "ksb_mem/mem_initializer.h"

#include <cstdarg>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

bool zanm_front_debug_enabled(int level)
{
    // The order matters: short-circuiting keeps the later queries from reaching the message
    // library before it is initialised.
    return msg_initialized() && MSG_D::debug_messages_enabled(s_front_component_name) &&
           MSG_D(nullptr).is_debug_enabled(s_front_component_name, level);
}

bool zanm_front_debug_printf(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = msg_local_vdebug(s_front_component_name, level, format, args);
    va_end(args);
    return written;
}
