#pragma once

#include <string>

// Absolute path of the installation's common data folder, the folder that
// holds the "wtr" data folder. In order: the environment variable
// WTR_COMMON_DIR when set and not empty; the data folder of the installation
// this library was loaded from, when it exists (found from the library's own
// folder, so any installation prefix works); the data folder of the source
// tree (a build that is not installed).
std::string gen_get_common_misc_fullpath();

// The full path of the running program's file; empty when the system does not
// name it.
std::string gen_get_module_filename();
