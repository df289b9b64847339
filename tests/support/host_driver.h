#pragma once

#include "comp_mexe/mexe_cmdline.h"

#include <QStringList>

// Drives the front end inside the host design tool as the host does.

// Parses the arguments with the option table as the host's framework does:
// it hands the table to the command-line object, then for each "--name"
// finds the record of that long name and calls its setter with the record's
// number and the value text (the next argument; null for a switch). False at
// an argument that is not an option of the table or a value option without
// its value; the options before it are set.
bool host_parse_options(MEXE_CMDLINE& cmdline, const MEXE_OPTION_DEFINITION* table, const QStringList& arguments);
