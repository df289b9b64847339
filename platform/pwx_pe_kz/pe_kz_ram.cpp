/*
 * Builds a PE and sets its power categories in the constructor body, once the base exists.
 */
#include "pwx_pe_kz/pe_kz_ram.h"

#include "pwx_pe_jx/pe_jx_categories.h"

PE_KZ_RAM::PE_KZ_RAM(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent)
    : PE(instance_number, node_type, pdb_root, parent)
{
    pe_jx_set_categories(*this, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_RAM);
}
