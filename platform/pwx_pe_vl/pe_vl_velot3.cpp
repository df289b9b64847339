/*
 * Builds a PE that holds a tile name; the name plays no part in the category call, which runs
 * after the base and member are initialised.
 */
#include "pwx_pe_vl/pe_vl_velot3.h"

#include "pwx_pe_jx/pe_jx_categories.h"

PE_VL_VELOT3::PE_VL_VELOT3(int instance_number,
                           UTN_MICRO_TNODES_ENUM node_type,
                           const UTN_DAG_NODE* pdb_root,
                           PE* parent,
                           const std::string& tile_name)
    : PE(instance_number, node_type, pdb_root, parent), m_tile_name(tile_name)
{
    pe_jx_set_categories(*this, PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_TRANSCEIVER);
}
