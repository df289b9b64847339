/*
 * Defines the virtual destructor of the command-line object out of line.
 */
#include "sys_mui/mui_cmdline.h"

MUI_CMDLINE::~MUI_CMDLINE() = default;
