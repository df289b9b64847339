#pragma once

#include "pwx_pe_jx/pe_jx_io_buffer.h"

// An I/O buffer of the Talvex 10 family: the Jaxmoor buffer (power category
// io, detailed power category io_buffer unless its element data names one,
// the buffer-model flag kept and read back) on the same laws.
class PE_KZ_IO_BUFFER : public PE_JX_IO_BUFFER
{
public:
    using PE_JX_IO_BUFFER::PE_JX_IO_BUFFER;
};
