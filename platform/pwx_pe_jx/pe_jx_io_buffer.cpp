/*
 * Sets the categories in the constructor body, after the PE constructor has run, so that a
 * detailed category already in place by then is kept.
 */
#include "pwx_pe_jx/pe_jx_io_buffer.h"

#include "pwx_pe_jx/pe_jx_categories.h"

PE_JX_IO_BUFFER::PE_JX_IO_BUFFER(int instance_number,
                                 UTN_MICRO_TNODES_ENUM node_type,
                                 const UTN_DAG_NODE* pdb_root,
                                 PE* parent,
                                 bool buffer_model)
    : PE(instance_number, node_type, pdb_root, parent), m_buffer_model(buffer_model)
{
    pe_jx_set_categories(*this, PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO_BUFFER);
}
