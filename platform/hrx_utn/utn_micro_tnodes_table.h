#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <cstddef>

// One entry of the compiled-in node-type table.
struct UTN_MICRO_TNODES_ENTRY
{
    const char* name;
    UTN_MICRO_TNODES_ENUM value;
};

// The whole table: every name once, every value once.
const UTN_MICRO_TNODES_ENTRY* utn_micro_tnodes_table(std::size_t* size);
