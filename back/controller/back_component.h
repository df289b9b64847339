#pragma once

// The component name under which the back end writes debug output and reports.
constexpr const char* s_back_component_name = "ZANM_BACK_CONTROLLER";
