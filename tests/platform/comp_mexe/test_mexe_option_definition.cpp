/*
 * Checks that a record ends an option table only while its short name and long name are both
 * unset.
 */
#include "comp_mexe/mexe_option_definition.h"

#include <gtest/gtest.h>

TEST(MexeOptionDefinition, AllZeroRecordEndsTheTable)
{
    MEXE_OPTION_DEFINITION record{};
    EXPECT_TRUE(mexe_is_end_of_table(record));
    record.short_name = 'x';
    EXPECT_FALSE(mexe_is_end_of_table(record));
    record.short_name = 0;
    record.long_name = "family";
    EXPECT_FALSE(mexe_is_end_of_table(record));
}
