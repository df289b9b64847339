#include "dropdown_list_name.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The back end reads names as bytes and the front end as UTF-16: the same
// rule for both, and the names made are the names read.
TEST(DropdownListName, OneRuleReadsTheNamesThatAreMade)
{
    const struct
    {
        const char* name;
        bool is_list;
        const char* range;
        uint32_t row;
    } cases[] = {
        {"Dropdown_List_LOGIC_MODE_3", true, "LOGIC_MODE", 3},
        {"Dropdown_List_A_0", true, "A", 0},
        {"Dropdown_List_A_4294967295", true, "A", 4294967295U},
        {"Dropdown_List___3", true, "_", 3},
        // The row: decimal digits, no sign, no leading zero, within 32 bits.
        {"Dropdown_List_A_4294967296", false, "", 0},
        {"Dropdown_List_A_01", false, "", 0},
        {"Dropdown_List_A_+1", false, "", 0},
        {"Dropdown_List_A_1x", false, "", 0},
        {"Dropdown_List_A_", false, "", 0},
        // A range name of at least one character.
        {"Dropdown_List__3", false, "", 0},
        {"Dropdown_List__", false, "", 0},
        {"Dropdown_List_3", false, "", 0},
        {"dropdown_List_A_3", false, "", 0},
        {"Dropdown_ListA_3", false, "", 0},
        {"A_3", false, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.name;
        const QString units = QString::fromLatin1(c.name);
        size_t byte_range = 0;
        uint32_t byte_row = 0;
        size_t unit_range = 0;
        uint32_t unit_row = 0;
        EXPECT_EQ(DROPDOWN_LIST_NAME::split(bytes.data(), bytes.size(), byte_range, byte_row), c.is_list);
        EXPECT_EQ(DROPDOWN_LIST_NAME::split(units.utf16(), static_cast<size_t>(units.size()), unit_range, unit_row),
                  c.is_list);
        if (!c.is_list)
            continue;
        EXPECT_EQ(bytes.substr(DROPDOWN_LIST_NAME::s_prefix.size(), byte_range), c.range);
        EXPECT_EQ(byte_row, c.row);
        EXPECT_EQ(unit_range, byte_range);
        EXPECT_EQ(unit_row, c.row);
        EXPECT_EQ(DROPDOWN_LIST_NAME::make(QString::fromLatin1(c.range), c.row), units);
    }
}
