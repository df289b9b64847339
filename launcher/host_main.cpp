// The program "wattrel_host": the stand-in of the host design tool, which
// "wattrel --layout host" and "--layout host-navigation" start in their
// place. It loads the front end made for the host design tool as the host
// does, creates its window as the host's main window, parses the arguments
// with the front end's option table and hands the design files to the
// window. It loads no other front end: the standalone front end carries
// the same shared code.
//
// Usage: wattrel_host --layout=host|host-navigation [options] [design file]

#include "launcher_support.h"
#include "sys_mui/mui_host.h"

#include <QApplication>

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const int s_exit_bad_command_line = 2;
const int s_exit_bad_input = 1;

// Whether the arguments ask for a batch run.
bool is_test_command(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--zan_test_command") == 0 || std::strncmp(argv[i], "--zan_test_command=", 19) == 0)
            return true;
    return false;
}

// Runs the front end made for the host design tool as the stand-in host
// does: its library loaded, its window created as the host's main window,
// the arguments parsed with its option table and the design files handed
// to the window.
int run_host_window(const std::vector<std::string>& arguments, bool navigation, bool test_command)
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
    MUI_HOST_WINDOW host(*tool, true);
    if (host.frame() == nullptr)
    {
        std::cerr << "wattrel: the tool library made no window\n";
        return s_exit_bad_input;
    }
    if (!host.start(nullptr, arguments))
    {
        std::cerr << "wattrel: the host layouts take a design file and the options --family and --zan_*, each with "
                     "its value. Run \"wattrel --help\" for the options.\n";
        return s_exit_bad_command_line;
    }
    // A batch run hides its window, may delete it, and ends the event loop
    // with its exit code; otherwise a window that is not shown could make
    // no estimate.
    if (!test_command && (host.frame() == nullptr || !host.frame()->isVisible()))
        return s_exit_bad_input;
    return QApplication::exec();
}
} // namespace

int main(int argc, char** argv)
{
    const char* const layout = argc > 1 && std::strncmp(argv[1], "--layout=", 9) == 0 ? argv[1] + 9 : "";
    const bool navigation = std::strcmp(layout, "host-navigation") == 0;
    if (!navigation && std::strcmp(layout, "host") != 0)
    {
        std::cerr << "Usage: wattrel_host --layout=host|host-navigation [options] [design file]\n"
                     "(started by wattrel --layout host or --layout host-navigation)\n";
        return s_exit_bad_command_line;
    }
    const bool test_command = is_test_command(argc, argv);
    prepare_run(test_command);

    // Past the program's name and the layout: Qt's own options go to the
    // application object, the rest to the host's parser. The host's
    // framework reads an option's value from the argument after it: the form
    // "--name=value", which the other layouts read too, goes in two.
    std::vector<char*> qt_arguments{argv[0]};
    std::vector<std::string> arguments;
    for (int i = 2; i < argc; ++i)
    {
        if (take_qt_option(argc, argv, i, qt_arguments))
            continue;
        const std::string text = argv[i];
        const std::string::size_type equals = text.find('=');
        if (text.rfind("--", 0) == 0 && equals != std::string::npos)
        {
            arguments.push_back(text.substr(0, equals));
            arguments.push_back(text.substr(equals + 1));
        }
        else
            arguments.push_back(text);
    }
    qt_arguments.push_back(nullptr);
    if (const std::optional<std::string> no_display = choose_platform(test_command, qt_arguments))
    {
        std::cerr << *no_display << "\n";
        return s_exit_bad_input;
    }
    int application_argc = static_cast<int>(qt_arguments.size()) - 1;
    const std::unique_ptr<QApplication> application = make_application(application_argc, qt_arguments.data());
    name_application();
    return run_host_window(arguments, navigation, test_command);
}
