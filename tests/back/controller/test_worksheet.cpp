#include "worksheet.h"

#include "gui_group_description.h"
#include "model.h"
#include "range.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
const FIELD_TYPE_ID s_rate("clk", "rate");

// A model with the page "Clocks": a row group "clocks" and a group "main"
// that does not expand, each with one field of three rows.
class Worksheet : public ::testing::Test
{
protected:
    Worksheet()
    {
        m_model.add_worksheet(std::make_unique<WORKSHEET>(&m_model, "Clocks"));
        WORKSHEET* clocks = m_model.get_worksheet("Clocks");
        auto rows = std::make_unique<GUI_GROUP_DESCRIPTION>();
        rows->set_expand_type("row");
        rows->add_field(s_rate, "clk_rate", false, 1, false, false, "");
        clocks->add_group_description("clocks", std::move(rows));
        auto single = std::make_unique<GUI_GROUP_DESCRIPTION>();
        single->add_field(s_rate, "main_rate", false, 1, false, false, "");
        clocks->add_group_description("main", std::move(single));
        for (const char* name : {"clk_rate", "main_rate"})
        {
            RANGE* range = clocks->add_range(name, false, 3, 1, true);
            for (unsigned row = 0; row < 3; ++row)
                range->set(std::string(name) + std::to_string(row), row, 0);
        }
    }

    MODEL m_model;
};
} // namespace

TEST_F(Worksheet, GroupValuesReadTheRowOfExpandingGroupsOnly)
{
    const WORKSHEET* clocks = m_model.get_worksheet("Clocks");
    EXPECT_EQ(clocks->get_group_value("clocks", s_rate, 2), "clk_rate2");
    EXPECT_EQ(clocks->get_group_value("main", s_rate, 2), "main_rate0");
    EXPECT_EQ(clocks->get_group_of_range("clk_rate"), "clocks");
    EXPECT_EQ(clocks->get_group_of_range("other"), "");

    expect_failure([&] { clocks->get_group_value("clocks", s_rate, 3); }, "ERROR in Clocks with range clk_rate");
    expect_failure([&] { clocks->get_group_value("none", s_rate, 0); },
                   "Could not find group description for group ID \"none\"");
    expect_failure([&] { clocks->get_range("none"); }, "Access attempted on unknown range: none on WORKSHEET Clocks");
}

TEST_F(Worksheet, ModelAndRangeLookups)
{
    EXPECT_TRUE(m_model.has_worksheet("Clocks"));
    EXPECT_FALSE(m_model.has_worksheet("clocks"));
    expect_failure([&] { m_model.get_worksheet("clocks"); }, "Access attempted on unknown worksheet clocks!");

    m_model.add_worksheet(std::make_unique<WORKSHEET>(&m_model, "Power"));
    ASSERT_EQ(m_model.get_worksheets().size(), 2u);
    WORKSHEET* power = m_model.get_worksheet("Power");
    expect_failure([&] { power->add_range("clk_rate", false, 1, 1, true); },
                   "clk_rate cannot be added! It already exists in Clocks");
    expect_failure([&] { power->add_range("empty", false, 0, 2, true); },
                   "Attempted to create range empty with invalid dimensions!");
    expect_failure([] { RANGE range("orphan", false, nullptr, 1, 1); }, "Invalid containing WORKSHEET!");
    expect_failure([] { WORKSHEET worksheet(nullptr, "Page"); }, "m_model != nullptr");
}
