// A host program of the standalone command line for the tests: parses its
// arguments as the real host does, before any application object exists
// (no GUI platform is loaded), and writes what the holder then holds to
// standard output, one line each:
//   result: true|false
//   <option id>: <value>, or "(null)" when the option was not given
//   trace: true|false
//   positional: the arguments, each in double quotes, separated by blanks
// The version option ends the run before that.

#include "zanm_cmdline_standalone.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
    // The arguments are read in the user's locale, as the application object
    // would set it.
    std::setlocale(LC_ALL, "");
    QCoreApplication::setApplicationName(QStringLiteral("zanm_cmdline_probe"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ZANM_CMDLINE_STANDALONE& cmdline = ZANM_CMDLINE_STANDALONE::instance();
    const bool result = cmdline.process(arguments);

    QString out = QStringLiteral("result: %1\n").arg(result ? "true" : "false");
    for (int id = ZANM_CMDLINE::ZAN_TEST_COMMAND; id <= ZANM_CMDLINE::FAMILY_ID; ++id)
    {
        const QString value = cmdline.get_option(static_cast<ZANM_CMDLINE::OPTION_ID>(id));
        out += QStringLiteral("%1: %2\n").arg(id).arg(value.isNull() ? QStringLiteral("(null)") : value);
    }
    out += QStringLiteral("trace: %1\n").arg(cmdline.get_trace_script() ? "true" : "false");
    QStringList quoted;
    for (const QString& argument : cmdline.get_positional_arguments())
        quoted.append('"' + argument + '"');
    out += QStringLiteral("positional: %1\n").arg(quoted.join(' '));
    std::fputs(out.toUtf8().constData(), stdout);
    return 0;
}
