// The program "wattrel": the standalone estimator. It reads its own layout
// option, hands the rest of the command line to the front end and runs the
// main window the front end creates. The host layouts run the front end made
// for the host design tool instead, in the stand-in host's frame window.

#include "front_end_terms.h"
#include "sys_mui/mui_host.h"
#include "zanm_cmdline_standalone.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLatin1String>
#include <QMainWindow>
#include <QMessageLogContext>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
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

// The count of those suppressed leaks is no message of the program: a batch
// run's standard error holds the program's own messages only.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// The host layouts load the host-integrated front end beside the standalone
// one that the program links; both carry the shared front-end code, whose
// globals the dynamic linker binds to one definition. The address checker
// would count each such global twice.
extern "C" const char* __asan_default_options()
{
    return "detect_odr_violation=0";
}
#endif

namespace
{
const int s_exit_bad_command_line = 2;
const int s_exit_bad_input = 1;

const char* const s_usage = "Usage: wattrel [options] [design file]\n"
                            "Opens a design file (.wtr) or an export of the host tool (.mwtr, .mwtr.gz) in\n"
                            "the estimator's window, or converts one in a batch run.\n"
                            "\n"
                            "Options:\n"
                            "  --layout tabbed|navigation  the tabbed window (default) or the navigation window\n"
                            "  --layout host|host-navigation\n"
                            "                              the window made for the host design tool, in the\n"
                            "                              stand-in host's frame (see the README)\n"
                            "  --family <name>             the family when the design file names none:\n"
                            "                              Serenta or Talvex 10\n"
                            "  -v, --version               the program's version\n"
                            "  -h, --help                  this text\n"
                            "\n"
                            "Batch run (no window; the exit code is 0 when both files were written and no\n"
                            "page holds an error):\n"
                            "  --zan_test_command import --zan_input <design or export>\n"
                            "      --zan_output <outputs.csv> --zan_save <copy.wtr>\n"
                            "\n"
                            "Exit codes: 0 success, 1 the input could not be read or estimated,\n"
                            "2 a bad command line, 3 the estimate was written but has errors on its\n"
                            "pages (listed in the outputs as <page>_Errors), among them what the import\n"
                            "lost or replaced: a file cut short, values outside their fields' ranges.\n";

struct LAUNCHER_ARGUMENTS
{
    std::vector<char*> m_arguments;
    std::string m_layout = "tabbed";
    bool m_layout_missing = false;
    bool m_test_command = false;
    bool m_help = false;
    std::string m_command;
    std::string m_input;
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
        if (i > 0 && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0))
        {
            result.m_help = true;
            continue;
        }
        if (std::strcmp(argument, "--zan_test_command") == 0 && i + 1 < argc)
            result.m_command = argv[i + 1];
        else if (std::strncmp(argument, "--zan_test_command=", 19) == 0)
            result.m_command = argument + 19;
        if (std::strcmp(argument, "--zan_input") == 0 && i + 1 < argc)
            result.m_input = argv[i + 1];
        else if (std::strncmp(argument, "--zan_input=", 12) == 0)
            result.m_input = argument + 12;
        if (std::strcmp(argument, "--zan_test_command") == 0 || std::strncmp(argument, "--zan_test_command=", 19) == 0)
            result.m_test_command = true;
        result.m_arguments.push_back(argv[i]);
    }
    result.m_arguments.push_back(nullptr);
    return result;
}
// What is wrong with the input of a batch run, before any window is made:
// the front end would otherwise only find that it names no family.
std::optional<std::string> input_problem(const std::string& input)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(input, error);
    if (!fs::exists(status))
        return "the input file \"" + input + "\" does not exist";
    if (!fs::is_regular_file(status))
        return "the input \"" + input + "\" is not a file";
    if (fs::file_size(input, error) == 0 && !error)
        return "the input file \"" + input + "\" is empty";
    // The header of a design file starts with its version line, that of
    // an export of the host tool with its format version.
    const DESIGN_FILE_HEADER header = read_design_file_header(input);
    // A file that cannot be read to its version line is named here; a design
    // or export damaged inside its header is named by the front end, which
    // reads it the same way.
    if (header.format == 0 && !header.problem.empty())
        return "the input file \"" + input + "\" cannot be read: " + header.problem;
    if (header.format != 0)
        return std::nullopt;
    return "the input file \"" + input + "\" is neither a design file (.wtr) nor an export of the host tool (.mwtr)";
}

// Runs the front end made for the host design tool as the stand-in host
// does: its library loaded, its window created as the host's main window,
// the arguments parsed with its option table and the design files handed
// to the window.
int run_host_window(const std::vector<char*>& arguments, bool navigation, bool test_command)
{
    const MUI_TOOL_NAMES names = navigation
                                     ? MUI_TOOL_NAMES{"power_zanm_create_main_window_new_exported",
                                                      "power_zanm_cmdline_processing_complete_new", "zanm_get_options"}
                                     : MUI_TOOL_NAMES{"power_zanm_create_main_window_exported",
                                                      "power_zanm_cmdline_processing_complete", "zanm_get_options"};
    std::string error;
    const std::optional<MUI_TOOL_ENTRY_POINTS> tool = mui_load_tool(WTR_HOST_TOOL_LIBRARY, names, error);
    if (!tool)
    {
        std::cerr << "wattrel: " << error << "\n";
        return s_exit_bad_input;
    }
    // Past the program's name; the list ends with a null. The host's
    // framework reads an option's value from the argument after it: the
    // form "--name=value", which the other layouts read too, goes in two.
    std::vector<std::string> host_arguments;
    for (auto argument = arguments.begin() + 1; argument != arguments.end() - 1; ++argument)
    {
        const std::string text = *argument;
        const std::string::size_type equals = text.find('=');
        if (text.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            host_arguments.push_back(text.substr(0, equals));
            host_arguments.push_back(text.substr(equals + 1));
        }
        else
        {
            host_arguments.push_back(text);
        }
    }
    MUI_HOST_WINDOW host(*tool, true);
    if (!host.start(nullptr, host_arguments))
    {
        std::cerr << "wattrel: the host layouts take a design file and the options --family, --zan_*\n";
        return s_exit_bad_command_line;
    }
    // A batch run hides the window and ends the event loop with its exit
    // code; otherwise a window that is not shown could make no estimate.
    if (!host.frame().isVisible() && !test_command)
        return s_exit_bad_input;
    return QApplication::exec();
}

// Qt's messages, written as Qt writes them, less the one the offscreen
// platform gives for every window it cannot size to its hints: that is no
// word of this program, and nothing a user can act on.
void message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    std::cerr << qFormatLogMessage(type, context, message).toLocal8Bit().constData() << std::endl;
}

// Releases the window as it releases itself, by a deferred deletion, which
// Qt carries out once however often it is asked; a window that is gone
// already is left alone.
void release_window(const QPointer<QMainWindow>& window)
{
    if (!window.isNull())
        window->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

int main(int argc, char** argv)
{
    LAUNCHER_ARGUMENTS arguments = split_arguments(argc, argv);
    if (arguments.m_help)
    {
        std::cout << s_usage;
        return 0;
    }
    if (arguments.m_layout_missing)
    {
        std::cerr << "wattrel: --layout needs a value: tabbed, navigation, host or host-navigation\n";
        return s_exit_bad_command_line;
    }
    const bool navigation = arguments.m_layout == "navigation" || arguments.m_layout == "host-navigation";
    const bool host = arguments.m_layout == "host" || arguments.m_layout == "host-navigation";
    if (!navigation && !host && arguments.m_layout != "tabbed")
    {
        std::cerr << "wattrel: unknown layout \"" << arguments.m_layout
                  << "\": use tabbed, navigation, host or host-navigation\n";
        return s_exit_bad_command_line;
    }
    // A batch run reports its errors on standard error unless the user chose
    // a debug level of their own.
    if (arguments.m_test_command && qEnvironmentVariableIsEmpty("WTR_DEBUG_LEVEL"))
        qputenv("WTR_DEBUG_LEVEL", "0");
    qInstallMessageHandler(message_handler);

    int application_argc = static_cast<int>(arguments.m_arguments.size()) - 1;
    QApplication application(application_argc, arguments.m_arguments.data());
    QApplication::setOrganizationName(QStringLiteral("Wattrel"));
    QApplication::setApplicationName(QStringLiteral("Wattrel"));
    QApplication::setApplicationVersion(QStringLiteral(WTR_VERSION));
    // Every layout takes the same options (the host's option table is the
    // front end's): the front end's parser checks them for all, so that a
    // bad option or value ends every layout alike.
    if (!ZANM_CMDLINE_STANDALONE::instance().process(application))
        return s_exit_bad_command_line;
    // Only the import reads a design or export; the other commands read scripts.
    if (arguments.m_command == "import" && !arguments.m_input.empty())
    {
        if (const std::optional<std::string> problem = input_problem(arguments.m_input))
        {
            std::cerr << "wattrel: " << *problem << "\n";
            return s_exit_bad_input;
        }
    }
    if (host)
        return run_host_window(arguments.m_arguments, navigation, arguments.m_test_command);

    // The window may delete itself: a batch run closes it at its end and
    // leaves a timer that ends the event loop with the run's exit code.
    const QPointer<QMainWindow> window =
        navigation ? power_zanm_create_main_window_new_exported() : power_zanm_create_main_window_exported();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window.isNull() && !window->isVisible())
    {
        // It closed itself during its start-up: no estimate could be made.
        release_window(window);
        return 1;
    }
    const int exit_code = QApplication::exec();
    release_window(window);
    return exit_code;
}
