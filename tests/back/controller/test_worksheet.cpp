#include "worksheet.h"

#include "gui_group_description.h"
#include "model.h"
#include "range.h"
#include "xml_parser_zan.h"
#include "zan_architecture.h"
#include "zan_configuration_description.h"

#include "field_type_world.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>

namespace
{
const FIELD_TYPE_ID s_rate("clk", "rate");
const FIELD_TYPE_ID s_total("clk", "total");

// The page "Clocks": a row group "clocks" of three rows holding the rate and
// its output, and a group "main" that does not expand; the rate feeds the
// configuration type "clock".
class Worksheet : public ::testing::Test
{
protected:
    Worksheet()
    {
        m_world.add_field(s_rate, FIELD_DATA_TYPE::DOUBLE, "Rate");
        m_world.add_field(s_total, FIELD_DATA_TYPE::DOUBLE, "Total", FIELD_PURPOSE_OUTPUT);
        ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family);
        auto clock = std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>();
        clock->add_field(s_rate);
        architecture->add_configuration_description("clock", std::move(clock));
        architecture->build_field_configurations();

        m_world.add_group("Clocks", "clocks", {s_rate, s_total}, 3, "row");
        m_world.add_group("Clocks", "main", {FIELD_TYPE_ID("main", "rate")});
        for (unsigned row = 0; row < 3; ++row)
            m_world.set_cell("Clocks", s_rate, "rate" + std::to_string(row), row);
        m_world.set_cell("Clocks", FIELD_TYPE_ID("main", "rate"), "main");
    }

    WORKSHEET* clocks() { return m_world.model()->get_worksheet("Clocks"); }

    FIELD_TYPE_WORLD m_world;
};
} // namespace

TEST_F(Worksheet, GroupsComeFromTheReaderWithTheConfigurationTypesOfTheirFields)
{
    ASSERT_EQ(clocks()->get_gui_group_descriptions().size(), 2u);
    EXPECT_EQ(clocks()->get_group_description("clocks")->get_dependencies(), std::unordered_set<std::string>{"clock"});
    EXPECT_TRUE(clocks()->get_group_description("main")->get_dependencies().empty());
    EXPECT_EQ(clocks()->get_group_of_range("clk_rate"), "clocks");
    EXPECT_EQ(clocks()->get_group_of_range("main_rate"), "main");
    EXPECT_EQ(clocks()->get_group_of_range("other"), "");
}

TEST_F(Worksheet, ConstructionNeedsAModelWithItsManager)
{
    const XML_PARSER_ZAN reader;
    expect_failure([&] { WORKSHEET worksheet(nullptr, "Page", reader); }, "m_model != nullptr");
    MODEL uninitialized;
    expect_failure([&] { WORKSHEET worksheet(&uninitialized, "Page", reader); }, "m_pe_manager != nullptr");
}

TEST_F(Worksheet, GroupValuesReadTheRowOfExpandingGroupsOnly)
{
    EXPECT_EQ(clocks()->get_group_value("clocks", s_rate, 2), "rate2");
    EXPECT_EQ(clocks()->get_group_value("main", FIELD_TYPE_ID("main", "rate"), 2), "main");

    expect_failure([&] { clocks()->get_group_value("clocks", s_rate, 3); }, "ERROR in Clocks with range clk_rate");
    expect_failure([&] { clocks()->get_group_value("none", s_rate, 0); },
                   "Could not find group description for group ID \"none\"");
    expect_failure([&] { clocks()->get_range("none"); },
                   "Access attempted on unknown range: none on WORKSHEET Clocks");
}

TEST_F(Worksheet, FieldTypeOfARange)
{
    EXPECT_EQ(clocks()->get_field_type_of_range("clk_total")->get_display_name(), "Total");
    EXPECT_EQ(clocks()->get_field_type_of_range("clk_rate")->get_purpose(), FIELD_PURPOSE_INPUT);
    clocks()->add_range("loose", false, 1, 1, true);
    expect_failure([&] { clocks()->get_field_type_of_range("loose"); }, "group_name != \"\"");
}

TEST_F(Worksheet, PreviousValuesOnlyForRangesOfThePage)
{
    clocks()->record_previous_value("clk_rate", "1");
    clocks()->record_previous_value("clk_rate", "2");
    expect_failure([&] { clocks()->record_previous_value("none", "1"); }, "has_range(range)");
}

TEST_F(Worksheet, OnlyTheIoIpPageRegeneratesRows)
{
    expect_failure([&] { clocks()->update_ips(); }, "update_ips method not implemented for worksheet type Clocks");
}

TEST_F(Worksheet, ModelAndRangeLookups)
{
    MODEL& model = *m_world.model();
    EXPECT_TRUE(model.has_worksheet("Clocks"));
    EXPECT_FALSE(model.has_worksheet("clocks"));
    expect_failure([&] { model.get_worksheet("clocks"); }, "Access attempted on unknown worksheet clocks!");

    m_world.add_group("Power", "power", {FIELD_TYPE_ID("power", "total")});
    ASSERT_EQ(model.get_worksheets().size(), 2u);
    WORKSHEET* power = model.get_worksheet("Power");
    expect_failure([&] { power->add_range("clk_rate", false, 1, 1, true); },
                   "clk_rate cannot be added! It already exists in Clocks");
    expect_failure([&] { power->add_range("empty", false, 0, 2, true); },
                   "Attempted to create range empty with invalid dimensions!");
    expect_failure([] { RANGE range("orphan", false, nullptr, 1, 1); }, "Invalid containing WORKSHEET!");
}
