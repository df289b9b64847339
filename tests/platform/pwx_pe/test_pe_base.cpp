#include "pwx_pe/pe_base.h"

#include <gtest/gtest.h>

TEST(PeBase, NodeTypeNamesMatchTheEngineTable)
{
    for (UTN_MICRO_TNODES_ENUM value : {3036, 3639, 185, UTN_MICRO_TNODES_INVALID, 4})
    {
        const std::string name = PE_BASE::utn_get_micro_tnode_enum_string(value);
        EXPECT_EQ(name, utn_get_debug_string(value)) << value;
    }
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string("VCCL"), 3036);
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string(PE_BASE::utn_get_micro_tnode_enum_string(185)), 185);
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string("no_such_node"), UTN_MICRO_TNODES_INVALID);
}
