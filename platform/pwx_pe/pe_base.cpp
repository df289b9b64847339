#include "pwx_pe/pe_base.h"

std::string PE_BASE::utn_get_micro_tnode_enum_string(UTN_MICRO_TNODES_ENUM value)
{
    return utn_get_debug_string(value);
}

UTN_MICRO_TNODES_ENUM PE_BASE::utn_get_micro_tnode_enum_from_string(const std::string& name)
{
    return utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
}
