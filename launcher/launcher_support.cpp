#include "launcher_support.h"

#include <QApplication>
#include <QLatin1String>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <utility>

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
#endif

namespace
{
// The line that says memory ran out, made while there is memory for it.
char s_memory_text[4096];
std::size_t s_memory_text_size = 0;

[[noreturn]] void report_out_of_memory()
{
    // Nothing is left to be done: a short write changes nothing.
    static_cast<void>(::write(STDERR_FILENO, s_memory_text, s_memory_text_size));
    ::_exit(1);
}

// An exception that nothing caught: memory exhausted inside a library that
// cannot pass it on (the GUI library's own code) is told as such.
void on_terminate()
{
    if (const std::exception_ptr failure = std::current_exception())
    {
        try
        {
            std::rethrow_exception(failure);
        }
        catch (const std::bad_alloc&)
        {
            report_out_of_memory();
        }
        // Any other failure ends the program as it would have.
        catch (...)
        {
        }
    }
    std::abort();
}

#if !defined(__SANITIZE_ADDRESS__)
// The address checker reports crashes itself, and maps more than any limit a
// run under it could have: a crash under it is not turned into the line.

// The size of a memory page, read while the program may still ask for it.
long s_page_size = 4096;
// Room for the handler of a crash, which may come from a stack that is full.
char s_crash_stack[64 * 1024];

// Whether the program has used the address space that a limit set for it
// (as prlimit --as sets one) up to within a margin, the larger of 32 MiB
// and a quarter of the limit: a crash then comes from an allocation that
// failed where the GUI library does not check (a painting on an image it
// could not make). Only calls that may be made in a signal handler.
bool address_space_exhausted()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    const int file = ::open("/proc/self/statm", O_RDONLY);
    if (file < 0)
        return false;
    char text[128];
    const ssize_t got = ::read(file, text, sizeof(text) - 1);
    ::close(file);
    if (got <= 0)
        return false;
    // The first number: the pages the program has mapped.
    unsigned long long pages = 0;
    for (ssize_t at = 0; at < got && text[at] >= '0' && text[at] <= '9'; ++at)
        pages = pages * 10 + static_cast<unsigned long long>(text[at] - '0');
    const unsigned long long used = pages * static_cast<unsigned long long>(s_page_size);
    const unsigned long long margin = std::max<unsigned long long>(32ULL << 20, limit.rlim_cur / 4);
    return used + margin >= limit.rlim_cur;
}

void on_crash(int signal_number)
{
    if (address_space_exhausted())
        report_out_of_memory();
    // Not memory: the crash goes on as it came (the handler was reset).
    ::raise(signal_number);
}
#endif

// Sets up the two handlers and the line they write.
void prepare_for_memory_exhausted(const std::string& input)
{
    const std::string text =
        input.empty() ? std::string("wattrel: there was not enough memory to go on; the "
                                    "program ends.\n")
                      : "wattrel: there was not enough memory to go on: " + input + " could not be estimated.\n";
    s_memory_text_size = std::min(text.size(), sizeof(s_memory_text));
    std::memcpy(s_memory_text, text.data(), s_memory_text_size);
    std::set_terminate(on_terminate);
#if !defined(__SANITIZE_ADDRESS__)
    s_page_size = ::sysconf(_SC_PAGESIZE);
    stack_t stack{};
    stack.ss_sp = s_crash_stack;
    stack.ss_size = sizeof(s_crash_stack);
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = on_crash;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, nullptr);
    ::sigaction(SIGBUS, &action, nullptr);
#endif
}

// Qt 5's own options, as its application object takes them out of the
// command line, each with one dash or two: those that take the next
// argument as their value, the switches, and those that take their value
// after "=".
const char* const s_qt_value_options[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",      "display", "geometry", "qwindowgeometry",
    "title",    "qwindowtitle",       "icon",          "qwindowicon", "name",    "visual",   "session",
    "style",    "stylesheet"};
const char* const s_qt_switches[] = {"reverse", "nograb", "dograb", "widgetcount", "testability"};
const char* const s_qt_assigned_options[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The name of an option given with one dash or two; null for an argument
// that is no option.
const char* option_name(const char* argument)
{
    if (argument == nullptr || argument[0] != '-' || argument[1] == '\0')
        return nullptr;
    return argument[1] == '-' ? argument + 2 : argument + 1;
}

// The value of Qt's option of that name among Qt's options (the program's
// name first), the last one given as Qt takes it; null when not given.
const char* qt_option_value(const std::vector<char*>& qt_arguments, const char* name)
{
    const char* value = nullptr;
    for (std::size_t at = 1; at + 1 < qt_arguments.size() && qt_arguments[at + 1] != nullptr; ++at)
    {
        const char* const option = option_name(qt_arguments[at]);
        if (option != nullptr && std::strcmp(option, name) == 0)
            value = qt_arguments[++at];
    }
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// Whether the platform shows windows on a display server, and so needs its
// display.
bool is_display_platform(const std::string& name)
{
    return name == "xcb" || name.rfind("wayland", 0) == 0;
}

// How a window start without a display goes on instead.
const char* const s_batch_advice =
    "convert the design in a batch run, which needs no display: wattrel --zan_test_command import "
    "--zan_input <design> --zan_output <outputs.csv>.";

// The line that a platform failing to start ends the program with, and
// whether the application object is starting one: Qt's messages are then
// held back.
std::string s_platform_failure_text;
bool s_platform_starting = false;
std::vector<std::string> s_start_messages;

// Qt's messages, written as Qt writes them, less two notices that are no
// word of this program and nothing a user needs to act on: the one the
// offscreen platform gives for every window it cannot size to its hints,
// and the one that Qt takes its own private runtime folder where the
// environment names none (a login without a desktop session, as on a
// server, has none; Qt still checks that folder's owner and access and
// warns when they are wrong). While the
// application object starts the platform, they are held back: a platform
// that cannot start ends the process with a fatal message, which gives way
// to the program's one line, and the messages of the attempt go with it.
void message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ")))
        return;
    const std::string text = qFormatLogMessage(type, context, message).toLocal8Bit().toStdString();
    if (!s_platform_starting)
    {
        std::cerr << text << std::endl;
        return;
    }
    if (type != QtFatalMsg)
    {
        s_start_messages.push_back(text);
        return;
    }
    std::cerr << s_platform_failure_text << std::endl;
    ::_exit(1);
}
} // namespace

void name_application()
{
    QApplication::setOrganizationName(QStringLiteral("Wattrel"));
    QApplication::setApplicationName(QStringLiteral("Wattrel"));
    QApplication::setApplicationVersion(QStringLiteral(WTR_VERSION));
}

void prepare_run(bool test_command, const std::string& input)
{
    // The command line is read before the application object exists, in the
    // user's locale, which that object would set.
    std::setlocale(LC_ALL, "");
    prepare_for_memory_exhausted(input);
    if (test_command && qEnvironmentVariableIsEmpty("WTR_DEBUG_LEVEL"))
        qputenv("WTR_DEBUG_LEVEL", "0");
    qInstallMessageHandler(message_handler);
}

bool take_qt_option(int argc, char** argv, int& at, std::vector<char*>& qt_arguments)
{
    const char* const name = option_name(argv[at]);
    if (name == nullptr)
        return false;
    int length = 0;
    for (const char* const option : s_qt_switches)
        if (std::strcmp(name, option) == 0)
            length = 1;
    for (const char* const option : s_qt_assigned_options)
        if (std::strncmp(name, option, std::strlen(option)) == 0)
            length = 1;
    // Qt leaves an option without its value where it is.
    for (const char* const option : s_qt_value_options)
        if (std::strcmp(name, option) == 0 && at + 1 < argc)
            length = 2;
    if (length == 0)
        return false;
    qt_arguments.insert(qt_arguments.end(), argv + at, argv + at + length);
    at += length - 1;
    return true;
}

std::optional<std::string> choose_platform(bool test_command, const std::vector<char*>& qt_arguments)
{
    const char* const platform_option = qt_option_value(qt_arguments, "platform");
    const std::string chosen = platform_option != nullptr ? platform_option : qgetenv("QT_QPA_PLATFORM").toStdString();
    const std::string source = platform_option != nullptr ? "-platform" : "QT_QPA_PLATFORM";
    const std::string named = "the platform \"" + chosen + "\" that " + source + " names could not be started";
    if (test_command)
    {
        if (chosen.empty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        s_platform_failure_text =
            chosen.empty() ? std::string("wattrel: the batch run cannot start: Qt's offscreen platform could not be "
                                         "started.")
                           : "wattrel: the batch run cannot start: " + named +
                                 ". A batch run needs no display: leave " + source + " out.";
        return std::nullopt;
    }
    // A list of platforms ("wayland;xcb") is tried in turn; each name may
    // carry arguments after ":". None chosen: Qt's default, xcb or wayland.
    bool display_only = true;
    std::istringstream names(chosen);
    for (std::string name; std::getline(names, name, ';');)
        display_only = display_only && is_display_platform(name.substr(0, name.find(':')));
    if (!display_only)
    {
        s_platform_failure_text =
            "wattrel: the window cannot be shown: " + named + ". Choose another, or " + s_batch_advice;
        return std::nullopt;
    }
    // The displays given, as Qt takes them: the option before DISPLAY.
    std::string displays;
    const char* const display_option = qt_option_value(qt_arguments, "display");
    const std::pair<const char*, const char*> given[] = {
        {"-display", display_option},
        {"DISPLAY", display_option != nullptr ? nullptr : std::getenv("DISPLAY")},
        {"WAYLAND_DISPLAY", std::getenv("WAYLAND_DISPLAY")}};
    for (const auto& [name, value] : given)
        if (value != nullptr && value[0] != '\0')
            displays += (displays.empty() ? "\"" : " or \"") + std::string(value) + "\" (" + name + ")";
    if (displays.empty())
        return "wattrel: there is no display to show the window on: DISPLAY is not set (nor WAYLAND_DISPLAY). Set "
               "DISPLAY, or " +
               std::string(s_batch_advice);
    s_platform_failure_text = "wattrel: the window cannot be shown: the display " + displays +
                              " could not be opened. Check DISPLAY, or " + s_batch_advice;
    return std::nullopt;
}

std::unique_ptr<QApplication> make_application(int& argc, char** argv)
{
    s_platform_starting = true;
    auto application = std::make_unique<QApplication>(argc, argv);
    s_platform_starting = false;
    for (const std::string& text : s_start_messages)
        std::cerr << text << std::endl;
    s_start_messages.clear();
    return application;
}
