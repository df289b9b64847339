// The mouse wheel and the tool tips of both standalone layouts, on the
// bundled sample of each family, in a shown and active window.
//
// The wheel turned over any editor of any page or dock that the user has not
// given the focus leaves its value alone, sends the model no edit, takes no
// focus, and scrolls the form, page or table under the pointer where that
// can scroll; the same holds for the editors of the tables' cells, opened
// while the window is not active. A combo box that has the focus still
// steps by the wheel. The editors are found by their classes, so that one
// added to a form is covered without being named here.
//
// Every tool tip the window can show wraps at a width a screen of 1280 px
// shows whole beside the pointer.

#include "grv_combo_box.h"
#include "grv_main_window_standalone.h"
#include "grv_main_window_standalone_new.h"
#include "grv_zan_instance.h"

#include "editor_wheel.h"
#include "qt_printers.h"
#include "sample_folder.h"
#include "scoped_cmdline.h"
#include "scoped_settings.h"
#include "tool_tip_width.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QStringList>
#include <QTabWidget>
#include <QtTest>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{
class POINTER_TABBED : public GRV_MAIN_WINDOW_STANDALONE
{
public:
    using GRV_MAIN_WINDOW_STANDALONE::m_zan;
};
class POINTER_NAVIGATION : public GRV_MAIN_WINDOW_STANDALONE_NEW
{
public:
    using GRV_MAIN_WINDOW_STANDALONE_NEW::m_zan;
};

void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A copy of the bundled sample named on the command line, with fresh
// settings.
struct SAMPLE_WORLD
{
    explicit SAMPLE_WORLD(const std::string& sample) : copy(sample)
    {
        test_cmdline().set_positional_arguments({copy.design});
    }
    ~SAMPLE_WORLD() { run_deferred_deletes(); }

    const SCOPED_SETTINGS settings;
    const SCOPED_CMDLINE cmdline{{}};
    const SAMPLE_FOLDER copy;
};

// The window of the layout on the sample, started as the program starts it,
// shown and active.
template <typename WINDOW>
void start(WINDOW& window)
{
    window.initialize_ui();
    ASSERT_TRUE(window.model_is_loaded());
    // The fields a family lacks go as the event loop runs.
    run_deferred_deletes();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_FALSE(window.isWindowModified());
}

template <typename WINDOW>
void check_pointer(const std::string& sample)
{
    const SAMPLE_WORLD world(sample);
    WINDOW window;
    start(window);
    if (testing::Test::HasFatalFailure())
        return;
    EXPECT_EQ(tool_tips::too_wide(window), QStringList());

    int edits = 0;
    QObject::connect(window.m_zan.get(), &GRV_ZAN_INSTANCE::user_changed_zan, [&edits] { ++edits; });

    // The combo boxes of the Main page's Device Selection form and of the
    // thermal dock are among the editors.
    EXPECT_EQ(editor_wheel::turn_over_all(window, {"PowerChar", "Device", "ThermalCalcMode", "Main_TjMode"}),
              QStringList());
    EXPECT_EQ(edits, 0);
    EXPECT_FALSE(window.isWindowModified());

    // Given the focus, a combo box steps by the wheel, and the model takes
    // its new value.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* const power = window.template findChild<GRV_COMBO_BOX*>(QStringLiteral("PowerChar"));
    ASSERT_NE(power, nullptr);
    window.template findChild<QTabWidget*>(QStringLiteral("m_tab_container"))->setCurrentIndex(0);
    for (QDockWidget* dock : window.template findChildren<QDockWidget*>())
        if (dock->isAncestorOf(power))
            dock->raise();
    QCoreApplication::processEvents();
    ASSERT_TRUE(power->isVisible());
    editor_wheel::bring_into_sight(*power);
    power->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(power->hasFocus());
    ASSERT_GE(power->count(), 2);
    const int before = power->currentIndex();
    const bool down = before + 1 < power->count();
    ASSERT_TRUE(editor_wheel::turn_wheel_over(*power, down ? editor_wheel::s_down : editor_wheel::s_up));
    EXPECT_EQ(power->currentIndex(), down ? before + 1 : before - 1);
    EXPECT_EQ(edits, 1);
    EXPECT_TRUE(window.isWindowModified());
    window.setWindowModified(false);
    window.close();
}

struct POINTER_CASE
{
    bool navigation;
    const char* sample;
};

std::string case_name(const testing::TestParamInfo<POINTER_CASE>& info)
{
    std::string name = std::string(info.param.navigation ? "navigation_" : "tabbed_") + info.param.sample;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class GrvMainWindowPointer : public testing::TestWithParam<POINTER_CASE>
{
};

TEST_P(GrvMainWindowPointer, EditorsTakeTheWheelOnlyWithTheFocusAndToolTipsWrap)
{
    if (GetParam().navigation)
        check_pointer<POINTER_NAVIGATION>(GetParam().sample);
    else
        check_pointer<POINTER_TABBED>(GetParam().sample);
}

INSTANTIATE_TEST_SUITE_P(BundledSamples,
                         GrvMainWindowPointer,
                         testing::Values(POINTER_CASE{false, "talvex10_sample.wtr"},
                                         POINTER_CASE{false, "serenta_sample.wtr"},
                                         POINTER_CASE{true, "talvex10_sample.wtr"},
                                         POINTER_CASE{true, "serenta_sample.wtr"}),
                         case_name);

} // namespace
