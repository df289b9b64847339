#pragma once

#include <optional>
#include <string>

// Host configuration values. A value named NAME is read from the environment
// variable WTR_CFG_NAME (the name as written): a switch is on for "ON" and off
// for "OFF" in any case, an integer is a decimal number. A value that is not
// set, or that cannot be read, gives the caller's default.

// The boolean type of the host's base libraries: zero is false.
using VESSIK_BOOL = int;
constexpr VESSIK_BOOL VESSIK_FALSE = 0;
constexpr VESSIK_BOOL VESSIK_TRUE = 1;

// Configuration variables known by number. Each reads the switch of its name
// (variable 22 reads WTR_CFG_ALTERNATE_CELL_STYLE); all are off by default.
enum CFG_INI_VAR_ENUM
{
    ALTERNATE_CELL_STYLE = 22,
};

// The switch of that name, or the default when it is not set or not readable.
VESSIK_BOOL cfg_is_on(const char* name, VESSIK_BOOL default_value);

// The switch of a numbered variable; off when not set, not readable or unknown.
VESSIK_BOOL cfg_is_on(CFG_INI_VAR_ENUM variable);

// The integer of that name, or the default when it is not set or not a
// decimal number within the range of int.
int cfg_get_int_value(const char* name, int default_value);

// For tests: sets the text of a value for this process, ahead of the
// environment; std::nullopt removes the override again.
void cfg_set_test_value(const std::string& name, const std::optional<std::string>& text);
