/*
 * Checks that both debug name functions agree with one table for the family values 0 to 3, and
 * that values outside them, such as 4 and -1, are answered without throwing.
 */
#include "zan_family.h"

#include "controller.h"

#include <gtest/gtest.h>

#include <string>

TEST(ZanFamily, DebugNamesAreTheLowerCaseCodeNames)
{
    const struct
    {
        int32_t family;
        const char* name;
    } cases[] = {{0, "ondrel10gx"}, {1, "wavenholt"}, {2, "kazrin"}, {3, "jaxmoor"}, {4, ""}, {5, ""}, {-1, ""}};
    for (const auto& c : cases)
    {
        const ZAN_FAMILY family = static_cast<ZAN_FAMILY>(c.family);
        EXPECT_EQ(get_zan_family_debug_name(family), c.name) << c.family;
        EXPECT_EQ(CONTROLLER::get_debug_family_name(family), c.name) << c.family;
    }
}
