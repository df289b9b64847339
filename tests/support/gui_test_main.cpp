// The main of every GUI test program: one QApplication for the whole run.

#include "selected_tests.h"

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Qt's platform plugins keep their screen objects, and the D-Bus library that
// the X11 plugin loads its connection data, and fontconfig its configuration,
// until the process ends; those are no leaks of ours. They show in a test
// whose process ends through exit() without tearing the application down.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:libqxcb.so\n"
           "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A death test runs its statement in a new run of this program, which
    // builds its own QApplication; forking a process that holds one is unsafe.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // CTest chooses the platform (offscreen by default). Started by hand
    // without a display, the tests run offscreen as well instead of failing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#if defined(WTR_GUI_TEST_FONT_DIR)
    // Text of the same size on every machine: Qt's font folder is DejaVu's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", WTR_GUI_TEST_FONT_DIR);
#endif
    QApplication application(argc, argv);
    return run_selected_tests();
}
