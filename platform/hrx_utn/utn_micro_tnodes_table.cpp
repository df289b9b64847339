#include "hrx_utn/utn_micro_tnodes_table.h"

namespace
{
const UTN_MICRO_TNODES_ENTRY s_table[] = {
    {"INVALID", UTN_MICRO_TNODES_INVALID},
    {"BLOCK", 3639},
    {"vccer", 3044},
    {"vccet", 3045},
    {"vccert", 8457},
    {"VCCEDM_IN", 9374},
    {"VCCH_AIB00", 8856},
    {"vccl", 3036},
};
} // namespace

const UTN_MICRO_TNODES_ENTRY* utn_micro_tnodes_table(std::size_t* size)
{
    *size = sizeof(s_table) / sizeof(s_table[0]);
    return s_table;
}
