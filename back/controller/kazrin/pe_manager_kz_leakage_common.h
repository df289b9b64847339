#pragma once

// Small pieces shared by the Talvex 10 leakage builders (heat-source
// elements and the leakage tree).

#include "pwx_pe/pe.h"
#include "pwx_pe/pe_base.h"

#include <string>

namespace kz_leakage_common
{
// Heat sources of the elements that no die owns.
inline const PE_GLOBAL_HEAT_SOURCE s_core_heat_source("u0");

inline UTN_MICRO_TNODES_ENUM node_type(const std::string& name)
{
    return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
}

inline void set_core_heat_sources(PE& element)
{
    element.set_global_heat_source(s_core_heat_source);
    element.set_local_heat_source(PE_LOCAL_HEAT_SOURCE(""));
}
} // namespace kz_leakage_common
