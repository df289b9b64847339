/*
 * Both accessors hand out the same static object.
 */
#include "test_cmdline.h"

namespace
{
ZANM_CMDLINE s_cmdline;
} // namespace

ZANM_CMDLINE* zanm_get_cmdline()
{
    return &s_cmdline;
}

ZANM_CMDLINE& test_cmdline()
{
    return s_cmdline;
}

void reset_test_cmdline()
{
    // Assigning in place keeps pointers to s_cmdline valid.
    s_cmdline = ZANM_CMDLINE();
}
