#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <string>

// Base of the power engine's elements. Only the node-type naming services are
// offered so far.
class PE_BASE
{
public:
    virtual ~PE_BASE() = default;

    // The name of a node-type value (the same text as utn_get_debug_string).
    static std::string utn_get_micro_tnode_enum_string(UTN_MICRO_TNODES_ENUM value);
    // The value of a node-type name, UTN_MICRO_TNODES_INVALID when unknown.
    static UTN_MICRO_TNODES_ENUM utn_get_micro_tnode_enum_from_string(const std::string& name);
};
