#pragma once

#include <cstddef>
#include <cstdint>

// One option of a command-line option table as the host design tool's
// command-line framework reads it. The framework and the libraries that hand
// it their tables share this record bit for bit, so its 64-bit layout is fixed:
// 104 bytes a record, the offsets pinned below. A table is an array of records
// ended by a record that is all zero (no short name, no long name).

// A setter stores what the parser found: it receives the record's number and
// the value (8-bit text; null for a switch) and answers whether it took it.
using MEXE_OPTION_SETTER = bool (*)(int number, const char* value);

// Kinds of option. 0 and 1 are switches without a value; 3 and 4 take one.
enum MEXE_OPTION_KIND : int32_t
{
    MEXE_OPTION_SWITCH = 0,
    MEXE_OPTION_VALUE = 3,
};

struct MEXE_OPTION_DEFINITION
{
    char short_name;                   // one character; 0 for none
    char padding_1[7];                 // 0
    const char* long_name;             // null for none
    const void* reserved_1;            // 0
    const void* reserved_2;            // 0
    const char* value_descriptor;      // "value", or the allowed values separated by '|'; null for a switch
    int32_t kind;                      // MEXE_OPTION_KIND
    int32_t number;                    // handed to the setter as its first argument
    uint8_t hidden;                    // 1: not listed in the help text
    char padding_2[7];                 // 0
    MEXE_OPTION_SETTER setter;         //
    const char* help_key;              // the option's entry in the help file
    const char* help_file;             //
    const void* reserved_3[3];         // 0
};

static_assert(sizeof(void*) == 8, "the option record has the 64-bit layout");
static_assert(sizeof(MEXE_OPTION_DEFINITION) == 104, "an option record is 104 bytes");
static_assert(offsetof(MEXE_OPTION_DEFINITION, short_name) == 0, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, padding_1) == 1, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, long_name) == 8, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, reserved_1) == 16, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, reserved_2) == 24, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, value_descriptor) == 32, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, kind) == 40, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, number) == 44, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, hidden) == 48, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, padding_2) == 49, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, setter) == 56, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, help_key) == 64, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, help_file) == 72, "option record layout");
static_assert(offsetof(MEXE_OPTION_DEFINITION, reserved_3) == 80, "option record layout");

// Whether the record ends its table: no short name and no long name.
bool mexe_is_end_of_table(const MEXE_OPTION_DEFINITION& record);
