#include "pe_type_description.h"

#include <gtest/gtest.h>

#include <string>

TEST(PeTypeDescription, StartsEmptyWithoutMaximum)
{
    PE_TYPE_DESCRIPTION description;
    EXPECT_TRUE(description.instance_names.empty());
    EXPECT_TRUE(description.attribute_types.empty());
    EXPECT_TRUE(description.allowed_attribute_values.empty());
    EXPECT_FALSE(description.has_max_per_parent_count);
    EXPECT_FALSE(description.create_individual);
    EXPECT_FALSE(description.abstract);
    EXPECT_EQ(description.max_per_parent_count.get_constant_count(), 0u);
    EXPECT_EQ(description.max_per_parent_count.get_function(), nullptr);

    description.set_max_per_parent_count(0);
    EXPECT_TRUE(description.has_max_per_parent_count);
    description.set_max_per_parent_count(4);
    EXPECT_EQ(description.max_per_parent_count.get_constant_count(), 4u);
}

TEST(PeTypeDescription, InstanceNamesRepeat)
{
    PE_TYPE_DESCRIPTION description;
    std::string name = "unchanged";
    EXPECT_FALSE(description.get_instance_name(name, 0));
    EXPECT_EQ(name, "unchanged");

    description.instance_names = {"a", "b", "c"};
    EXPECT_TRUE(description.get_instance_name(name, 4));
    EXPECT_EQ(name, "b");
    EXPECT_TRUE(description.get_instance_name(name, 2));
    EXPECT_EQ(name, "c");
}
