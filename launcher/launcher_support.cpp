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
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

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

// Qt's messages, written as Qt writes them, less the one the offscreen
// platform gives for every window it cannot size to its hints: that is no
// word of this program, and nothing a user can act on.
void message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    std::cerr << qFormatLogMessage(type, context, message).toLocal8Bit().constData() << std::endl;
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
    prepare_for_memory_exhausted(input);
    if (test_command && qEnvironmentVariableIsEmpty("WTR_DEBUG_LEVEL"))
        qputenv("WTR_DEBUG_LEVEL", "0");
    qInstallMessageHandler(message_handler);
}
