/*
 * Pins the numbers and texts of the detailed and the hierarchical power categories. Each category
 * has a debug name, which the lookups accept, and a separate text for users. The loops count from
 * 0 to the last enumerator, so they rely on enums without gaps. Texts and numbers outside the
 * enums must end in the invalid category or its name.
 */
#include "pwx_pe/pe_categories.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

TEST(PeCategories, DetailedCategoriesHaveTheirFixedNumbers)
{
    // The numbers are written out instead of using the enumerators, so that reordering the enum
    // fails here.
    const struct
    {
        int value;
        const char* name;
    } cases[] = {{0, "dsp"},    {1, "ram"},      {6, "io_buffer"}, {7, "io"},
                 {11, "clock"}, {12, "leakage"}, {13, "hbm"},      {14, "other_stacked_memory"},
                 {16, "hps"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(pe_get_pe_detailed_power_category_enum_by_string(c.name), c.value) << c.name;
        EXPECT_STREQ(pe_get_debug_string(static_cast<PE_DETAILED_POWER_CATEGORY_ENUM>(c.value)), c.name);
    }
}

TEST(PeCategories, EveryCategoryHasItsNamesAndIsFoundInAnyCase)
{
    std::set<std::string> user_strings;
    // The bound is an enumerator, so a category added behind it is not covered until the bound is
    // moved.
    for (int value = 0; value <= PE_DETAILED_POWER_CATEGORY_HPS; ++value)
    {
        const auto category = static_cast<PE_DETAILED_POWER_CATEGORY_ENUM>(value);
        std::string name = pe_get_debug_string(category);
        EXPECT_TRUE(pe_exists_pe_detailed_power_category_enum_by_string(name.c_str())) << value;
        // The cast to unsigned char is needed because toupper has no defined result for a negative
        // char.
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(pe_get_pe_detailed_power_category_enum_by_string(name.c_str()), category) << name;
        // insert reports false for a text already in the set, so two categories sharing one user
        // text fail.
        EXPECT_TRUE(user_strings.insert(pe_get_user_string(category)).second) << value;
    }
    std::set<std::string> hier_user_strings;
    for (int value = 0; value <= PE_HIER_CATEGORY_HBM; ++value)
    {
        const auto category = static_cast<PE_HIER_CATEGORY_ENUM>(value);
        EXPECT_EQ(pe_get_pe_hier_category_enum_by_string(pe_get_debug_string(category)), category) << value;
        EXPECT_TRUE(hier_user_strings.insert(pe_get_user_string(category)).second) << value;
    }
    EXPECT_STREQ(pe_get_user_string(PE_DETAILED_POWER_CATEGORY_IO_BUFFER), "I/O Buffer");
    EXPECT_STREQ(pe_get_user_string(PE_HIER_CATEGORY_CLOCK), "Clock Network");
}

TEST(PeCategories, OtherTextsAndValuesAreInvalid)
{
    // The whole text has to match: "rams" and "ram " do not find "ram", and "0" is not taken as
    // the number of a category.
    for (const char* text : {"", "rams", "ram ", "invalid", "-1", "0"})
    {
        EXPECT_FALSE(pe_exists_pe_detailed_power_category_enum_by_string(text)) << text;
        EXPECT_EQ(pe_get_pe_detailed_power_category_enum_by_string(text), PE_DETAILED_POWER_CATEGORY_INVALID) << text;
        EXPECT_EQ(pe_get_pe_hier_category_enum_by_string(text), PE_HIER_CATEGORY_INVALID) << text;
    }
    EXPECT_FALSE(pe_exists_pe_detailed_power_category_enum_by_string(nullptr));
    EXPECT_EQ(pe_get_pe_hier_category_enum_by_string(nullptr), PE_HIER_CATEGORY_INVALID);
    // 17 is the first value above the last detailed category, 16.
    for (int value : {-1, 17, 1000})
    {
        EXPECT_STREQ(pe_get_debug_string(static_cast<PE_DETAILED_POWER_CATEGORY_ENUM>(value)), "invalid");
        EXPECT_STREQ(pe_get_user_string(static_cast<PE_HIER_CATEGORY_ENUM>(value)), "Invalid");
    }
}
