/*
 * Gives both framework base classes their virtual destructors out of line.
 */
#include "comp_mexe/mexe_cmdline.h"

MEXE_FRAMEWORK::~MEXE_FRAMEWORK() = default;

MEXE_CMDLINE::~MEXE_CMDLINE() = default;
