#pragma once

// The component name under which the front end writes debug output, reports
// internal errors and registers its source files with the memory library.
constexpr const char* s_front_component_name = "ZANM_FRONT";
