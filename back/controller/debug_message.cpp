/*
 * Packs the variable arguments into a va_list, hands them to msg_local_vdebug and passes its
 * result back.
 */
#include "debug_message.h"

#include "back_component.h"

#include "ksb_msg/msg_debug.h"

#include <cstdarg>

bool print_debug_message(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = msg_local_vdebug(s_back_component_name, level, format, args);
    va_end(args);
    return written;
}
