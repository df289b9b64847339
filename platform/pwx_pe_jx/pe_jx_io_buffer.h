#pragma once

#include "pwx_pe/pe.h"

// An I/O buffer (input, output or bidirectional), built on the database of
// the I/O buffer model. Power category io, detailed power category
// io_buffer unless its element data names one; a null power-database root
// gives an element that draws nothing. The flag tells that the element
// stands for a buffer of the buffer model (its creator passes true); it is
// kept and read back, and changes no power.
class PE_JX_IO_BUFFER : public PE
{
public:
    PE_JX_IO_BUFFER(int instance_number,
                    UTN_MICRO_TNODES_ENUM node_type,
                    const UTN_DAG_NODE* pdb_root,
                    PE* parent,
                    bool buffer_model);

    bool is_buffer_model() const { return m_buffer_model; }

private:
    bool m_buffer_model;
};
