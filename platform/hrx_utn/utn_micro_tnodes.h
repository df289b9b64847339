#pragma once

#include <cstdint>

// Node types of the engine's device-model tree ("micro nodes"). A node type is
// a signed 32-bit number with a name; names are looked up ignoring case and
// given back as written in the table.
typedef int32_t UTN_MICRO_TNODES_ENUM;

constexpr UTN_MICRO_TNODES_ENUM UTN_MICRO_TNODES_INVALID = -1;

// The node type of a tree's root ("tree_root"), which stands above the
// top-level lines of a tree file.
constexpr UTN_MICRO_TNODES_ENUM UTN_MICRO_TNODES_TREE_ROOT = 29000;

// The value of a name, or UTN_MICRO_TNODES_INVALID when the name is unknown.
UTN_MICRO_TNODES_ENUM utn_get_utn_micro_tnodes_enum_by_string(const char* name);

// Whether the name is a node type of the table.
bool utn_exists_utn_micro_tnodes_enum_by_string(const char* name);

// The name of a value; the name of UTN_MICRO_TNODES_INVALID for a value that
// the table does not hold.
const char* utn_get_debug_string(UTN_MICRO_TNODES_ENUM value);
