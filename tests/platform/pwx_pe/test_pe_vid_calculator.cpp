/*
 * Checks how the VID calculator turns a step table, the attributes of a part and a list of rails
 * into a power saving. The calculator sees the design only through a callback. RECORDER stands in
 * for that design, keeps each call and answers with a simple power law. A calculation asks first
 * for the power without overrides and then with the VID rails at the step, and the saving is the
 * first answer minus the second. The tests therefore compare the recorded calls with the getters
 * of the calculator. A calculation that fails or does not apply must leave no result behind.
 */
#include "pwx_pe/pe_vid_calculator.h"

#include "pe_test_trees.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
const UTN_MICRO_TNODES_ENUM s_vccl = node_type("vccl");
const UTN_MICRO_TNODES_ENUM s_vccp = node_type("vccp");

// The step table of two base devices.
const char* const s_steps = "vid_steps\n"
                            "  KZ4\n"
                            "    1 = 850\n"
                            "    2 = 880\n"
                            "  KZ4H\n"
                            "    2 = 940\n";

// One callback as the calculator made it.
struct CALL
{
    // Copied out of the map of the callback, so it can be read after the call has returned. Empty
    // for the baseline call.
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>> overrides;
    // The step of the part, which the baseline call receives too although it overrides no rail.
    int vid_voltage_mv;
};

// A design whose power falls with the square of the VID rails' voltage:
// 10 W at the nominal 900 mV of vccl, plus 2 W that no VID rail carries.
struct RECORDER
{
    std::vector<CALL> calls;
    // Makes the callback throw from the next call on. The call is still recorded, because the flag
    // is read after the entry is stored.
    bool fail = false;

    // Static, so that it fits a plain function pointer; the recorder itself travels as the
    // context. The answer goes out through power, which stays unwritten when the callback throws.
    static void callback(void* context, const PE_RAIL_VOLTAGES& overrides, double& power, int vid_voltage_mv)
    {
        auto* self = static_cast<RECORDER*>(context);
        CALL call{{}, vid_voltage_mv};
        for (const auto& [rail, mv] : overrides)
            call.overrides.emplace_back(rail, mv);
        self->calls.push_back(call);
        if (self->fail)
            throw std::runtime_error("design failed at the candidate");
        const auto vccl = overrides.find(s_vccl);
        // Only vccl moves the power. Without an override it stays at 900 mV, which gives the
        // baseline of 12 W; 880 mV gives about 11.56 W.
        const double v = vccl == overrides.end() ? 900.0 : vccl->second;
        power = 10.0 * (v / 900.0) * (v / 900.0) + 2.0;
    }
};

class PeVidCalculator : public ::testing::Test
{
protected:
    PeVidCalculator() : m_calculator(&m_recorder, &RECORDER::callback)
    {
        m_calculator.set_utn_root(m_trees.read("device_leakage", s_steps).get_root());
        m_calculator.add_attribute(PE_VID_CALCULATOR::s_base_device, "KZ4");
        m_calculator.add_attribute(PE_VID_CALCULATOR::s_mktg_speed_grade, "2");
        m_calculator.add_attribute(PE_VID_CALCULATOR::s_vid_enabled, PE_VID_CALCULATOR::s_on);
        m_calculator.set_vid_rails({s_vccl, s_vccp});
    }

    // The order of these members matters: the calculator holds the address of the recorder and was
    // given a root from the trees, so it is declared last and destroyed first.
    PE_TEST_TREES m_trees;
    RECORDER m_recorder;
    PE_VID_CALCULATOR m_calculator;
};

TEST_F(PeVidCalculator, BaselineFirstThenEveryVidRailAtTheStepOfThePart)
{
    m_calculator.calculate_vid_power_savings();

    ASSERT_EQ(m_recorder.calls.size(), 2U);
    EXPECT_TRUE(m_recorder.calls[0].overrides.empty());
    const auto& at_step = m_recorder.calls[1].overrides;
    ASSERT_EQ(at_step.size(), 2U);
    // vccp gets the same step as vccl, though the power law ignores it.
    for (const auto& [rail, mv] : at_step)
        EXPECT_EQ(mv, 880) << utn_get_debug_string(rail);
    for (const CALL& call : m_recorder.calls)
        EXPECT_EQ(call.vid_voltage_mv, 880);

    ASSERT_TRUE(m_calculator.has_result());
    EXPECT_EQ(m_calculator.get_max_calculated_vid_voltage_in_mv(), 880);
    const double at_880 = 10.0 * (880.0 / 900.0) * (880.0 / 900.0) + 2.0;
    EXPECT_DOUBLE_EQ(m_calculator.get_vid_power_savings(), 12.0 - at_880);
}

TEST_F(PeVidCalculator, TheStepComesFromTheTableByBaseDeviceAndSpeedGrade)
{
    struct CASE
    {
        const char* base_device;
        const char* speed_grade;
        int step_mv;
    };
    // KZ4H has no grade 1, so that case must take the default and not the 850 that KZ4 lists for
    // the same grade.
    const CASE cases[] = {
        {"KZ4", "1", 850},
        {"KZ4", "2", 880},
        {"KZ4H", "2", 940},
        {"KZ4H", "1", PE_VID_CALCULATOR::s_default_step_mv}, // grade not listed
        {"KZ4P", "2", PE_VID_CALCULATOR::s_default_step_mv}, // base device not listed
        {"", "", PE_VID_CALCULATOR::s_default_step_mv},
    };
    for (const CASE& c : cases)
    {
        // The fixture has already set both attributes; adding them again replaces the values.
        m_calculator.add_attribute(PE_VID_CALCULATOR::s_base_device, c.base_device);
        m_calculator.add_attribute(PE_VID_CALCULATOR::s_mktg_speed_grade, c.speed_grade);
        // Without this, calls[1] below would still be the one of the first case.
        m_recorder.calls.clear();
        m_calculator.calculate_vid_power_savings();
        ASSERT_EQ(m_recorder.calls.size(), 2U) << c.base_device << " " << c.speed_grade;
        EXPECT_EQ(m_calculator.get_max_calculated_vid_voltage_in_mv(), c.step_mv)
            << c.base_device << " " << c.speed_grade;
        for (const auto& [rail, mv] : m_recorder.calls[1].overrides)
            EXPECT_EQ(mv, c.step_mv);
    }
}

TEST_F(PeVidCalculator, NoResultAndNoCallWithVidOffOrWithoutRails)
{
    // A result has to exist first, so that its absence below shows that it was dropped.
    m_calculator.calculate_vid_power_savings();
    ASSERT_TRUE(m_calculator.has_result());

    // The setting must match exactly: upper-case "ON" counts as off.
    for (const std::string& setting : {PE_VID_CALCULATOR::s_off, std::string(), std::string("ON")})
    {
        m_calculator.add_attribute(PE_VID_CALCULATOR::s_vid_enabled, setting);
        m_recorder.calls.clear();
        m_calculator.calculate_vid_power_savings();
        EXPECT_TRUE(m_recorder.calls.empty()) << setting;
        EXPECT_FALSE(m_calculator.has_result()) << setting;
        EXPECT_EQ(m_calculator.get_vid_power_savings(), 0.0) << setting;
    }

    m_calculator.add_attribute(PE_VID_CALCULATOR::s_vid_enabled, PE_VID_CALCULATOR::s_on);
    m_calculator.set_vid_rails({});
    m_recorder.calls.clear();
    m_calculator.calculate_vid_power_savings();
    EXPECT_TRUE(m_recorder.calls.empty());
    EXPECT_FALSE(m_calculator.has_result());
}

TEST_F(PeVidCalculator, AnExceptionOfTheCallbackComesOutUnchangedAndLeavesNoResult)
{
    m_calculator.calculate_vid_power_savings();
    ASSERT_TRUE(m_calculator.has_result());

    m_recorder.fail = true;
    // The flag is set before the calculation, so the very first call, the baseline, already
    // throws.
    EXPECT_EQ(failure_of([&] { m_calculator.calculate_vid_power_savings(); }), "design failed at the candidate");
    EXPECT_FALSE(m_calculator.has_result());
    EXPECT_EQ(m_calculator.get_vid_power_savings(), 0.0);
}

// No calculation runs here: the limits are the ends of the list of steps, not the steps of the
// part in the fixture.
TEST_F(PeVidCalculator, TheRangeIsTheLowestAndHighestStepAboveZero)
{
    EXPECT_EQ(m_calculator.get_min_vid_voltage_in_mv(), 850);
    EXPECT_EQ(m_calculator.get_max_vid_voltage_in_mv(), 940);
    EXPECT_EQ(PE_VID_CALCULATOR::s_voltage_steps_mv, (std::vector<int>{850, 880, 900, 940}));
}

TEST_F(PeVidCalculator, AStepOutsideTheListIsRefusedNamingFileAndLine)
{
    PE_TEST_TREES trees;
    // 870 lies between the permitted 850 and 880 but is not one of them. It stands on the third
    // line of the text, which the message must name. The step is refused during the calculation,
    // before the callback is asked for a baseline.
    m_calculator.set_utn_root(trees.read("bad_steps", "vid_steps\n  KZ4\n    2 = 870\n").get_root());
    const std::string fault = failure_of([&] { m_calculator.calculate_vid_power_savings(); });
    EXPECT_NE(fault.find("bad_steps.pdb"), std::string::npos) << fault;
    EXPECT_NE(fault.find("line 3"), std::string::npos) << fault;
    EXPECT_TRUE(m_recorder.calls.empty());
}

TEST(PeVidCalculatorWithoutTable, EveryPartRunsAtTheDefaultStep)
{
    RECORDER recorder;
    PE_VID_CALCULATOR calculator(&recorder, &RECORDER::callback);
    EXPECT_FALSE(calculator.has_result());
    // The getter answers with the default even before a calculation.
    EXPECT_EQ(calculator.get_max_calculated_vid_voltage_in_mv(), PE_VID_CALCULATOR::s_default_step_mv);
    calculator.add_attribute(PE_VID_CALCULATOR::s_vid_enabled, PE_VID_CALCULATOR::s_on);
    calculator.set_vid_rails({s_vccl});
    calculator.calculate_vid_power_savings();
    ASSERT_TRUE(calculator.has_result());
    EXPECT_EQ(calculator.get_max_calculated_vid_voltage_in_mv(), 900);
    // The default step equals the nominal 900 mV, so both calls give 12 W. A saving of zero is
    // still a result, unlike the zero reported when there is none.
    EXPECT_DOUBLE_EQ(calculator.get_vid_power_savings(), 0.0);
    EXPECT_THROW(PE_VID_CALCULATOR(nullptr, nullptr), std::invalid_argument);
}

} // namespace
