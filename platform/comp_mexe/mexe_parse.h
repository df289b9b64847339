#pragma once

#include "comp_mexe/mexe_option_definition.h"

#include <string>
#include <vector>

// Parses arguments with an option table as the host's framework does: for
// each "--name" it finds the record of that long name and calls its setter
// with the record's number and the value text (the next argument; null for a
// switch). An argument that does not start with "--" is one of the host's
// own (a file to open): it goes to `others` when given. False at an argument
// that is not an option of the table, or not one of the host's, or a value
// option without its value; the options before it are set.
bool mexe_parse_options(const MEXE_OPTION_DEFINITION* table,
                        const std::vector<std::string>& arguments,
                        std::vector<std::string>* others = nullptr);
