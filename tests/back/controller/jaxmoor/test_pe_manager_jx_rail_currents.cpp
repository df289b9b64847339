// The currents that the Jaxmoor manager's element groups draw from one rail
// at one voltage, split into leakage, other static and dynamic current.

#include "fixed_law_pe.h"
#include "jx_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "moravel_device_data.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
typedef std::array<double, 4> CURRENTS; // leakage, other static, dynamic, total

// Family "Fam", device "D1", transceiver grade "X1", package "P1" with three
// package nets:
// - VCCEHT feeds "hssi_0" under its own name and "xcvr_hps" under
//   "vcceht_hps", which is not a net of the rail;
// - VCCEHT_PLL feeds "pll_0" under "vcceht_pll", a net of the rail VCCEHT;
// - VCCL feeds "core" under "vccl".
const char* const s_device_data =
    "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>"
    "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><PACKAGES>"
    "<PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\"><PKG_NETS>"
    "<PKG_NET VALUE=\"VCCEHT\" DATA_TYPE=\"string\"><DEST_UIDS>"
    "<DEST_UID VALUE=\"hssi_0\" DATA_TYPE=\"string\"><PKG_NET VALUE=\"vcceht\" DATA_TYPE=\"string\"/></DEST_UID>"
    "<DEST_UID VALUE=\"xcvr_hps\" DATA_TYPE=\"string\"><PKG_NET VALUE=\"vcceht_hps\" DATA_TYPE=\"string\"/></DEST_UID>"
    "</DEST_UIDS></PKG_NET>"
    "<PKG_NET VALUE=\"VCCEHT_PLL\" DATA_TYPE=\"string\"><DEST_UIDS>"
    "<DEST_UID VALUE=\"pll_0\" DATA_TYPE=\"string\"><PKG_NET VALUE=\"vcceht_pll\" DATA_TYPE=\"string\"/></DEST_UID>"
    "</DEST_UIDS></PKG_NET>"
    "<PKG_NET VALUE=\"VCCL\" DATA_TYPE=\"string\"><DEST_UIDS>"
    "<DEST_UID VALUE=\"core\" DATA_TYPE=\"string\"><PKG_NET VALUE=\"vccl\" DATA_TYPE=\"string\"/></DEST_UID>"
    "</DEST_UIDS></PKG_NET>"
    "</PKG_NETS></PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>"
    "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";

// The Jaxmoor test manager with groups of fixed-law elements.
class RAIL_MANAGER : public JX_TEST_MANAGER
{
public:
    // A group of an annotated fixed-law element of that name with two ports
    // (a leakage element when asked) on the supplies.
    void add(const std::string& config_type,
             const std::string& name,
             uint32_t instances,
             const std::vector<std::pair<std::string, int>>& supplies,
             bool leakage = false)
    {
        // The power category is a label that the laws do not read.
        std::unique_ptr<FIXED_PE> element = FIXED_PE::make(static_cast<int>(next_instance_number()), supplies);
        element->set_name(name);
        if (leakage)
            element->set_power_category(PE_POWER_CATEGORY_LEAKAGE);
        m_power_elements[config_type][0].push_back(PE_GROUP(std::move(element), instances, ""));
    }

    CURRENTS currents(const CONFIG_TYPE_SET& config_types, const std::string& rail, int voltage_mv)
    {
        CURRENTS result = {7.0, 7.0, 7.0, 7.0};
        get_rail_currents(config_types, rail, voltage_mv, &result[0], &result[1], &result[2], &result[3]);
        return result;
    }
};

void expect_currents(const CURRENTS& actual, const CURRENTS& expected)
{
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "output " << i + 1;
}

// The fixture's device data as the process-wide tree, and a manager on its
// package.
class PeManagerJxRailCurrents : public ::testing::Test
{
protected:
    PeManagerJxRailCurrents() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        m_work.write("devices.wtrdb", s_device_data);
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        m_manager.select("Fam", "D1", "X1", "P1");
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    RAIL_MANAGER m_manager;
};

// Without a part selected any read of device data would fail: a voltage
// below 1 mV and a design without elements answer four zeros before that.
TEST(PeManagerJxRailCurrentsWithoutData, NoVoltageOrNoElementsGiveZerosWithoutDeviceData)
{
    RAIL_MANAGER manager;
    expect_currents(manager.currents({}, "vccl", 850), {0, 0, 0, 0});
    manager.add("logic", "core", 4, {{"vccl", 0}});
    for (const int voltage : {0, -850})
        expect_currents(manager.currents({}, "vccl", voltage), {0, 0, 0, 0});
    // With a voltage the maps are needed, and the missing part is reported.
    expect_failure([&] { manager.currents({}, "vccl", 850); },
                   "No configuration found for configuration type \"main_thermal_calculations\"");
}

TEST_F(PeManagerJxRailCurrents, EachElementDrawsOnTheNetsThatFeedIt)
{
    const double volts = 1.12;
    // A destination of the rail through VCCEHT_PLL: on that net and on the
    // rail, static and the dynamic current of both ports on each.
    m_manager.add("xcvr", "pll_0", 2, {{"vcceht_pll", 1120}, {"vcceht", 1120}});
    expect_currents(m_manager.currents({}, "vcceht", 1120),
                    {0, 2 * 2 / volts, 2 * 2 * 0.5 / volts, 2 * 2 * 1.5 / volts});

    // Reached by the rail only under a block-side net of its own: nothing.
    m_manager.add("xcvr", "xcvr_hps", 5, {{"vcceht", 1120}});
    // The rail at another voltage: nothing.
    m_manager.add("xcvr", "late", 5, {{"vcceht", 900}});
    // Neither a destination nor in the block-net map: on the rail alone.
    m_manager.add("logic", "logic", 1, {{"vcceht", 1120}, {"vcceht_pll", 1120}});
    // A leakage element fed by the rail itself counts the rail once, its
    // static current as leakage.
    m_manager.add("leakage", "hssi_0", 3, {{"vcceht", 1120}}, true);
    const CURRENTS all = {3 / volts, 5 / volts, (2 + 0.5 + 1.5) / volts, (3 + 5 + 4) / volts};
    expect_currents(m_manager.currents({}, "vcceht", 1120), all);

    // The filter keeps the listed configuration types only; an unknown one
    // adds nothing.
    expect_currents(m_manager.currents({"logic", "absent"}, "vcceht", 1120), {0, 1 / volts, 0.5 / volts, 1.5 / volts});
    expect_currents(m_manager.currents({"xcvr", "logic", "leakage"}, "vcceht", 1120), all);
    // No element has the rail at this voltage.
    expect_currents(m_manager.currents({}, "vcceht", 1000), {0, 0, 0, 0});
}

TEST_F(PeManagerJxRailCurrents, RoutingCurrentOnlyOnTheCoreRail)
{
    const double volts = 0.85;
    // "core" is a destination of VCCL under its own name: static, two ports
    // and the routing current on "vccl".
    m_manager.add("logic", "core", 4, {{"vccl", 850}, {"vcceht", 850}});
    expect_currents(m_manager.currents({}, "vccl", 850), {0, 4 / volts, 4 * (0.5 + 0.5) / volts, 4 * 2 / volts});
    // The same element on another rail at the same voltage has no routing.
    expect_currents(m_manager.currents({}, "vcceht", 850), {0, 4 / volts, 4 * 0.5 / volts, 4 * 1.5 / volts});
}

TEST_F(PeManagerJxRailCurrents, ZeroInstancesDrawNothing)
{
    m_manager.add("logic", "logic", 0, {{"vccl", 850}});
    expect_currents(m_manager.currents({}, "vccl", 850), {0, 0, 0, 0});
}

TEST_F(PeManagerJxRailCurrents, ARailThatIsNoSupplyNameFailsInTheNetMatch)
{
    m_manager.add("logic", "logic", 1, {{"vccl", 850}});
    expect_failure([&] { m_manager.currents({}, "core", 850); }, "specified_net.substr(0, 3) == \"vcc\"");
}

} // namespace
