#include "launcher_support.h"

#include <QApplication>
#include <QLatin1String>
#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <iostream>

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

void prepare_run(bool test_command)
{
    if (test_command && qEnvironmentVariableIsEmpty("WTR_DEBUG_LEVEL"))
        qputenv("WTR_DEBUG_LEVEL", "0");
    qInstallMessageHandler(message_handler);
}
