// The mouse wheel and the tool tips of the windows made for the host design
// tool, as the stand-in host opens them as its main window on the bundled
// sample of each family, shown and active: the wheel over any editor of any
// page or dock, or of a table's cell, that has no focus leaves its value and
// the design alone and scrolls what lies under the pointer where that can
// scroll; every tool tip wraps at a readable width.

#include "editor_wheel.h"
#include "host_driver.h"
#include "host_state.h"
#include "qt_printers.h"
#include "sample_folder.h"
#include "tool_tip_width.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QtTest>

#include <gtest/gtest.h>

#include <string>

namespace
{
// A layout of the host window and the sample it opens.
struct HOST_CASE
{
    HOST_LAYOUT layout;
    const char* sample;
    // The case's name in the test's name.
    const char* name;
};

class GrvMainWindowHostPointer : public testing::TestWithParam<HOST_CASE>
{
};

TEST_P(GrvMainWindowHostPointer, EditorsTakeTheWheelOnlyWithTheFocusAndToolTipsWrap)
{
    const HOST_CASE& host_case = GetParam();
    const SCOPED_MUI_CMDLINE cmdline;
    const SCOPED_HOST_REGISTRY registry;
    const SAMPLE_FOLDER copy(host_case.sample);

    HOST_WINDOW host(true, host_case.layout);
    ASSERT_TRUE(host.start({}, {copy.design}));
    ASSERT_NE(host.frame(), nullptr);
    MUI_FRAME_WND& window = *host.frame();
    ASSERT_TRUE(window.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_FALSE(window.isWindowModified());

    EXPECT_EQ(editor_wheel::turn_over_all(window, {"PowerChar", "Device", "ThermalCalcMode"}), QStringList());
    EXPECT_FALSE(window.isWindowModified());

    EXPECT_EQ(tool_tips::too_wide(window), QStringList());
    window.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         GrvMainWindowHostPointer,
                         testing::Values(HOST_CASE{HOST_LAYOUT::TABBED, "talvex10_sample.wtr", "host_talvex10"},
                                         HOST_CASE{HOST_LAYOUT::NAVIGATION, "serenta_sample.wtr",
                                                   "host_navigation_serenta"}),
                         [](const testing::TestParamInfo<HOST_CASE>& param) { return std::string(param.param.name); });

} // namespace
