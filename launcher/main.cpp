// The program "wattrel": the standalone estimator. It reads its own layout
// option, hands the rest of the command line to the front end and runs the
// main window the front end creates. The host layouts run the front end made
// for the host design tool instead, in the stand-in host program
// "wattrel_host" beside this one (host_main.cpp): the two front ends carry
// the same shared code, and a process loads one of them only.

#include "front_end_terms.h"
#include "launcher_support.h"
#include "zanm_cmdline_standalone.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern "C" QMainWindow* power_zanm_create_main_window_exported();
extern "C" QMainWindow* power_zanm_create_main_window_new_exported();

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
                            "  --family <name>             Serenta or Talvex 10: the family of a design file\n"
                            "                              that names none, and the family that a design of\n"
                            "                              another family is converted into\n"
                            "  -v, --version               the program's version\n"
                            "  -h, --help                  this text\n"
                            "\n"
                            "Batch run (no window, no display needed; the exit code is 0 when both files\n"
                            "were written and no page holds an error):\n"
                            "  --zan_test_command import --zan_input <design or export>\n"
                            "      --zan_output <outputs.csv> --zan_save <copy.wtr>\n"
                            "\n"
                            "Exit codes: 0 success, 1 the input could not be read or estimated, or there\n"
                            "is no display for the window, 2 a bad command line, 3 the estimate was\n"
                            "written but has errors on its pages (listed in the outputs as <page>_Errors),\n"
                            "among them what the import lost or replaced: a file cut short, values outside\n"
                            "their fields' ranges.\n";

// The layouts, in the form of the command line's messages.
const char* const s_layouts = "\"tabbed\", \"navigation\", \"host\" or \"host-navigation\"";

struct LAUNCHER_ARGUMENTS
{
    // The program's name, then the arguments that the front end's parser
    // reads, and a null.
    std::vector<char*> m_arguments;
    // The program's name, then Qt's own options, and a null.
    std::vector<char*> m_qt_arguments;
    std::string m_layout = "tabbed";
    bool m_layout_missing = false;
    bool m_test_command = false;
    bool m_help = false;
    std::string m_command;
    std::string m_input;
};

// Takes "--layout <name>", "--layout=<name>" and the help option out of the
// arguments, and Qt's own options apart: the front end's parser knows
// nothing of them.
LAUNCHER_ARGUMENTS split_arguments(int argc, char** argv)
{
    LAUNCHER_ARGUMENTS result;
    result.m_qt_arguments.push_back(argv[0]);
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
        if (i > 0 && take_qt_option(argc, argv, i, result.m_qt_arguments))
            continue;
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
    result.m_qt_arguments.push_back(nullptr);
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

// Hands a host layout to the stand-in host program beside this one, which
// takes the layout, Qt's options and the arguments that the front end
// reads; returns only when that program cannot be started.
int run_host_program(const LAUNCHER_ARGUMENTS& arguments)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
    {
        std::cerr << "wattrel: cannot find the folder of this program: " << error.message() << "\n";
        return s_exit_bad_input;
    }
    const std::filesystem::path program = self.parent_path() / WTR_HOST_PROGRAM;
    std::string layout = "--layout=" + arguments.m_layout;
    std::vector<char*> host_arguments{const_cast<char*>(program.c_str()), layout.data()};
    // Past the program's names, with the null that ends the list.
    host_arguments.insert(host_arguments.end(), arguments.m_qt_arguments.begin() + 1,
                          arguments.m_qt_arguments.end() - 1);
    host_arguments.insert(host_arguments.end(), arguments.m_arguments.begin() + 1, arguments.m_arguments.end());
    execv(program.c_str(), host_arguments.data());
    std::cerr << "wattrel: cannot start " << program.string() << ": " << std::strerror(errno) << "\n";
    return s_exit_bad_input;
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
        std::cerr << "wattrel: --layout needs a value: " << s_layouts << ".\n";
        return s_exit_bad_command_line;
    }
    const bool navigation = arguments.m_layout == "navigation" || arguments.m_layout == "host-navigation";
    const bool host = arguments.m_layout == "host" || arguments.m_layout == "host-navigation";
    if (!navigation && !host && arguments.m_layout != "tabbed")
    {
        std::cerr << "wattrel: --layout takes " << s_layouts << ", not \"" << arguments.m_layout << "\".\n";
        return s_exit_bad_command_line;
    }
    prepare_run(arguments.m_test_command, arguments.m_input);
    name_application();

    // The command line is checked before any GUI platform is loaded, so that
    // it behaves alike with a display and without. Every layout takes the
    // same options (the host's option table is the front end's): the front
    // end's parser checks them for all, so that a bad option or value ends
    // every layout alike.
    QStringList command_line;
    for (auto argument = arguments.m_arguments.begin(); *argument != nullptr; ++argument)
        command_line << QString::fromLocal8Bit(*argument);
    if (!ZANM_CMDLINE_STANDALONE::instance().process(command_line))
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
    if (const std::optional<std::string> no_display =
            choose_platform(arguments.m_test_command, arguments.m_qt_arguments))
    {
        std::cerr << *no_display << "\n";
        return s_exit_bad_input;
    }
    if (host)
        return run_host_program(arguments);

    int application_argc = static_cast<int>(arguments.m_qt_arguments.size()) - 1;
    const std::unique_ptr<QApplication> application =
        make_application(application_argc, arguments.m_qt_arguments.data());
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
