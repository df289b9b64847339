#pragma once

#include <cstdint>

// Operations that exist under their full name but whose bodies are not
// written yet: calling one fails with "<full_name> is not implemented yet".

// Throws ZAN_EXCEPTION "<full_name> is not implemented yet" from the given
// source location.
[[noreturn]] void throw_not_implemented_yet(const char* full_name, const char* source_path, uint64_t line);
