// The program "wattrel": the standalone estimator. It reads its own layout
// option, hands the rest of the command line to the front end and runs the
// main window the front end creates.

#include "zanm_cmdline_standalone.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

extern "C" QMainWindow* power_zanm_create_main_window_exported();
extern "C" QMainWindow* power_zanm_create_main_window_new_exported();

#if defined(__SANITIZE_ADDRESS__)
// Qt's platform plugins, the D-Bus library and fontconfig keep their data
// until the process ends; those are no leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:libqxcb.so\n"
           "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}
#endif

namespace
{
const int s_exit_bad_command_line = 2;

struct LAUNCHER_ARGUMENTS
{
    std::vector<char*> m_arguments;
    std::string m_layout = "tabbed";
    bool m_layout_missing = false;
    bool m_test_command = false;
};

// Takes "--layout <name>" and "--layout=<name>" out of the arguments; the
// front end's own parser knows nothing of them.
LAUNCHER_ARGUMENTS split_arguments(int argc, char** argv)
{
    LAUNCHER_ARGUMENTS result;
    for (int i = 0; i < argc; ++i)
    {
        const char* const argument = argv[i];
        if (i > 0 && std::strcmp(argument, "--layout") == 0)
        {
            if (i + 1 >= argc)
                result.m_layout_missing = true;
            else
                result.m_layout = argv[++i];
            continue;
        }
        if (i > 0 && std::strncmp(argument, "--layout=", 9) == 0)
        {
            result.m_layout = argument + 9;
            continue;
        }
        if (std::strcmp(argument, "--zan_test_command") == 0 || std::strncmp(argument, "--zan_test_command=", 19) == 0)
            result.m_test_command = true;
        result.m_arguments.push_back(argv[i]);
    }
    result.m_arguments.push_back(nullptr);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    LAUNCHER_ARGUMENTS arguments = split_arguments(argc, argv);
    if (arguments.m_layout_missing)
    {
        std::cerr << "wattrel: --layout needs a value: tabbed or navigation\n";
        return s_exit_bad_command_line;
    }
    const bool navigation = arguments.m_layout == "navigation";
    if (!navigation && arguments.m_layout != "tabbed")
    {
        std::cerr << "wattrel: unknown layout \"" << arguments.m_layout << "\": use tabbed or navigation\n";
        return s_exit_bad_command_line;
    }
    // A batch run reports its errors on standard error unless the user chose
    // a debug level of their own.
    if (arguments.m_test_command && qEnvironmentVariableIsEmpty("WTR_DEBUG_LEVEL"))
        qputenv("WTR_DEBUG_LEVEL", "0");

    int application_argc = static_cast<int>(arguments.m_arguments.size()) - 1;
    QApplication application(application_argc, arguments.m_arguments.data());
    QApplication::setOrganizationName(QStringLiteral("Wattrel"));
    QApplication::setApplicationName(QStringLiteral("Wattrel"));
    QApplication::setApplicationVersion(QStringLiteral(WTR_VERSION));

    if (!ZANM_CMDLINE_STANDALONE::instance().process(application))
        return s_exit_bad_command_line;

    // The window may delete itself: a batch run closes it at its end and
    // leaves a timer that ends the event loop with the run's exit code.
    const QPointer<QMainWindow> window =
        navigation ? power_zanm_create_main_window_new_exported() : power_zanm_create_main_window_exported();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window.isNull() && !window->isVisible())
    {
        // It closed itself during its start-up: no estimate could be made.
        delete window.data();
        return 1;
    }
    const int exit_code = QApplication::exec();
    delete window.data();
    return exit_code;
}
