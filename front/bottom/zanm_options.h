#pragma once

#include "comp_mexe/mexe_option_definition.h"

// The front end's option table: ten records and the all-zero record that
// ends it. Both front ends use it, the standalone one to parse its own
// command line, the one inside the host design tool to hand it to the host's
// framework. Each setter stores into the holder of zanm_get_cmdline() and
// ignores the record's number.
const MEXE_OPTION_DEFINITION* zanm_option_table();
