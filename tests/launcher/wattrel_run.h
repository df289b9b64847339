#pragma once

// Runs the program "wattrel" as a user runs it, offscreen or without a
// display, and with its settings in a folder of the test's own.

#include "temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>

struct RUN_RESULT
{
    bool m_finished = false;
    int m_exit_code = -1;
    QString m_stderr;
    QString m_stdout;
};

// The environment of a run offscreen with its settings in the folder, never
// the user's, and the runtime folder a desktop session gives.
inline QProcessEnvironment wattrel_environment(const TEMP_DIR& folder)
{
    const std::filesystem::path runtime = folder.path() / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((folder.path() / "config").string()));
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder.path().string()));
    environment.remove(QStringLiteral("WTR_DEBUG_LEVEL"));
    return environment;
}

// The environment of a shell on a machine without a display: the settings
// in the folder, but no display, no GUI platform chosen and no runtime
// folder (a login without a desktop session has none).
inline QProcessEnvironment environment_without_display(const TEMP_DIR& folder)
{
    QProcessEnvironment environment = wattrel_environment(folder);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Starts the program in that environment; finish_wattrel waits for it.
inline void start_wattrel(QProcess& process, const QProcessEnvironment& environment, const QStringList& arguments)
{
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WTR_LAUNCHER), arguments);
}

// Starts the program offscreen with its settings in the folder, never the
// user's (wattrel_environment); finish_wattrel waits for it.
inline void start_wattrel(QProcess& process, const TEMP_DIR& folder, const QStringList& arguments)
{
    start_wattrel(process, wattrel_environment(folder), arguments);
}

// Waits for a started program; gives up after two minutes.
inline RUN_RESULT finish_wattrel(QProcess& process)
{
    RUN_RESULT result;
    result.m_finished = process.waitForFinished(120000);
    if (!result.m_finished)
    {
        process.kill();
        process.waitForFinished();
    }
    result.m_exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.m_stderr = QString::fromLocal8Bit(process.readAllStandardError());
    result.m_stdout = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

// Runs the program in that environment; gives up after two minutes.
inline RUN_RESULT run_wattrel(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess process;
    start_wattrel(process, environment, arguments);
    return finish_wattrel(process);
}

// Runs the program offscreen with its settings in the folder, never the
// user's; gives up after two minutes.
inline RUN_RESULT run_wattrel(const TEMP_DIR& folder, const QStringList& arguments)
{
    return run_wattrel(wattrel_environment(folder), arguments);
}

// The batch command: imports the input, writes the output fields and, given
// a name, saves a copy.
inline QStringList batch_command(const QString& input, const QString& outputs, const QString& copy = QString())
{
    QStringList arguments = {QStringLiteral("--zan_test_command"), QStringLiteral("import"),
                             QStringLiteral("--zan_input"),        input,
                             QStringLiteral("--zan_output"),       outputs};
    if (!copy.isEmpty())
        arguments << QStringLiteral("--zan_save") << copy;
    return arguments;
}
