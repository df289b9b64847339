/*
 * Compares the display names and two traits of the device families with a table that mixes named
 * families, raw enum numbers and values without a name.
 */
#include "rvb_dev/dev_family_manager.h"

#include <gtest/gtest.h>

#include <string>

TEST(DevFamilyManager, NamesAndTraitsOfTheCatalogue)
{
    const DEV_FAMILY_MANAGER manager;
    const struct
    {
        DEV_FAMILY_ENUM family;
        const char* name;
        bool v2_export;
    } cases[] = {
        {DEV_FAMILY_PELLIN10, "Pellin 10", false},   {DEV_FAMILY_ONDREL10GX, "Ondrel 10 GX", false},
        {DEV_FAMILY_TALVEX10, "Talvex 10", true},    {DEV_FAMILY_SERENTA, "Serenta", true},
        {DEV_FAMILY_CORRIN, "Corrin", true},         {static_cast<DEV_FAMILY_ENUM>(72), "Corrin Prototype", true},
        {DEV_FAMILY_NONE, nullptr, false},           {static_cast<DEV_FAMILY_ENUM>(99), nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.family));
        const char* name = manager.get_user_string_name(c.family);
        // A family without a name must give a null pointer rather than an empty string.
        if (c.name == nullptr)
            EXPECT_EQ(name, nullptr);
        else
            EXPECT_STREQ(name, c.name);
        // Trait 236 differs by family and must match the table's last column, while trait 235 must
        // be false for each row.
        EXPECT_EQ(manager.test_trait_of(c.family, static_cast<DEV_FAMILY_TRAIT_ENUM>(236)), c.v2_export);
        EXPECT_FALSE(manager.test_trait_of(c.family, static_cast<DEV_FAMILY_TRAIT_ENUM>(235)));
    }
}
