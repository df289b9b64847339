// The mouse wheel and the tool tips of the windows made for the host design
// tool, as the stand-in host opens them as its main window on the bundled
// sample of each family, shown and active: the wheel over any editor of any
// page or dock, or of a table's cell, that has no focus leaves its value and
// the design alone and scrolls what lies under the pointer where that can
// scroll; every tool tip wraps at a readable width.

#include "current_dir.h"
#include "editor_wheel.h"
#include "host_driver.h"
#include "host_state.h"
#include "qt_printers.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "tool_tip_width.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QtTest>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace
{

// A layout of the host window and the sample it opens.
struct HOST_CASE
{
    HOST_LAYOUT layout;
    const char* sample;
};
} // namespace

class GrvMainWindowHostPointer : public testing::TestWithParam<HOST_CASE>
{
};

TEST_P(GrvMainWindowHostPointer, EditorsTakeTheWheelOnlyWithTheFocusAndToolTipsWrap)
{
    const HOST_CASE& host_case = GetParam();
    const SCOPED_MUI_CMDLINE cmdline;
    const SCOPED_HOST_REGISTRY registry;
    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    const std::filesystem::path design = folder.path() / host_case.sample;
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + host_case.sample, design);
    folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    const SCOPED_INI_SETTINGS ini;
    const CURRENT_DIR inside(folder.path());

    HOST_WINDOW host(true, host_case.layout);
    ASSERT_TRUE(host.start({}, {QString::fromStdString(design.string())}));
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
                         testing::Values(HOST_CASE{HOST_LAYOUT::TABBED, "talvex10_sample.wtr"},
                                         HOST_CASE{HOST_LAYOUT::NAVIGATION, "serenta_sample.wtr"}),
                         [](const testing::TestParamInfo<HOST_CASE>& param) {
                             std::string name =
                                 (param.param.layout == HOST_LAYOUT::TABBED ? "host_" : "host_navigation_") +
                                 std::string(param.param.sample);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
