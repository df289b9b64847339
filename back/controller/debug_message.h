#pragma once

// printf-style debug output of the back end at a debug level of the message
// library (0 most important to 4 most detailed), under the back end's
// component name. Returns whether a line was written.
bool print_debug_message(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
