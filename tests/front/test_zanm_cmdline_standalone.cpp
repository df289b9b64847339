#include "zanm_cmdline_standalone.h"

#include "option_table_check.h"
#include "qt_printers.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct RUN
{
    int exit_code;
    std::string out;
    std::string error;
};

// Runs the probe host program with these arguments, in a UTF-8 locale,
// without a display or a GUI platform of the environment: the command line
// is read before any platform is loaded, and its standard error holds only
// what the command line wrote.
RUN run_probe(const QStringList& arguments)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        environment.remove(name);
    probe.setProcessEnvironment(environment);
    probe.start(WTR_CMDLINE_PROBE, arguments);
    EXPECT_TRUE(probe.waitForFinished(60000)) << arguments.join(' ').toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    return RUN{probe.exitCode(), probe.readAllStandardOutput().toStdString(),
               probe.readAllStandardError().toStdString()};
}

// The probe's report of a parse: the option values by id ("" for none given).
std::string report(bool result,
                   const std::vector<std::pair<int, std::string>>& values,
                   bool trace,
                   const std::string& positional)
{
    std::string text = std::string("result: ") + (result ? "true" : "false") + "\n";
    for (int id = 0; id <= 8; ++id)
    {
        std::string value = "(null)";
        for (const auto& given : values)
            if (given.first == id)
                value = given.second;
        text += std::to_string(id) + ": " + value + "\n";
    }
    return text + "trace: " + (trace ? "true" : "false") + "\npositional: " + positional + "\n";
}

// The reason for a test command the option does not take.
std::string refused_command(const std::string& value)
{
    return "zanm_cmdline_probe: --zan_test_command takes \"import\", \"runscript\", \"runprofiles\", \"timer\", "
           "\"profile_timer\" or \"input_timer\", not \"" +
           value + "\".\n";
}
} // namespace

TEST(ZanmCmdlineStandalone, OptionTableRecordByRecord)
{
    expect_front_end_option_table(ZANM_CMDLINE_STANDALONE::get_options(), ZANM_CMDLINE_STANDALONE::instance());
}

TEST(ZanmCmdlineStandalone, ProcessStoresWhatTheCommandLineSays)
{
    const struct
    {
        QStringList arguments;
        std::string out;
        std::string error;
    } cases[] = {
        {{}, report(true, {}, false, ""), ""},
        {{"design.wtr"}, report(true, {}, false, "\"design.wtr\""), ""},
        {{"a.wtr", "b.wtr"}, report(true, {}, false, "\"a.wtr\" \"b.wtr\""), ""},
        {{"--zan_test_command", "timer"}, report(true, {{0, "timer"}}, false, ""), ""},
        {{"--zan_test_command=input_timer"}, report(true, {{0, "input_timer"}}, false, ""), ""},
        // A family the program estimates, by its name or code name in any
        // case, is taken as written; any other text is refused.
        {{"--family", "serenta", "x.wtr"}, report(true, {{8, "serenta"}}, false, "\"x.wtr\""), ""},
        {{"--family", "KAZRIN"}, report(true, {{8, "KAZRIN"}}, false, ""), ""},
        {{"--zan_test_family", "Talvex 10"}, report(true, {{7, "Talvex 10"}}, false, ""), ""},
        {{"--family", "no such family", "x.wtr"},
         report(false, {{8, "no such family"}}, false, ""),
         "zanm_cmdline_probe: --family takes \"Serenta\" or \"Talvex 10\", not \"no such family\".\n"},
        {{"--family", "T\xc3\xa4lvex 10"},
         report(false, {{8, "T\xc3\xa4lvex 10"}}, false, ""),
         "zanm_cmdline_probe: --family takes \"Serenta\" or \"Talvex 10\", not \"T\xc3\xa4lvex 10\".\n"},
        // Pellin 10 is a family the program knows but does not estimate.
        {{"--zan_test_family", "Pellin 10"},
         report(false, {{7, "Pellin 10"}}, false, ""),
         "zanm_cmdline_probe: --zan_test_family takes \"Serenta\" or \"Talvex 10\", not \"Pellin 10\".\n"},
        {{"--zan_trace_script"}, report(true, {}, true, ""), ""},
        // A repeated option keeps the value given last.
        {{"--zan_input", "first", "--zan_input", "second"}, report(true, {{1, "second"}}, false, ""), ""},
        {{"--zan_input", ""}, report(true, {{1, ""}}, false, ""), ""},
        {{"--zan_config_path",
          "c",
          "--zan_input",
          "i",
          "--zan_output",
          "o",
          "--zan_profiles",
          "p",
          "--zan_save",
          "s",
          "--zan_test_command",
          "import",
          "--zan_test_family",
          "Talvex 10",
          "--zan_trace_script",
          "--zan_values_config",
          "v",
          "--family",
          "Serenta",
          "design.wtr"},
         report(true,
                {{0, "import"},
                 {1, "i"},
                 {2, "o"},
                 {3, "s"},
                 {4, "v"},
                 {5, "p"},
                 {6, "c"},
                 {7, "Talvex 10"},
                 {8, "Serenta"}},
                true, "\"design.wtr\""),
         ""},
        // A value outside the list: false at once; what came before it is
        // kept, nothing after it is applied, no positional argument stored.
        {{"--zan_test_command", "Timer"}, report(false, {}, false, ""), refused_command("Timer")},
        {{"--zan_test_command", "view"}, report(false, {}, false, ""), refused_command("view")},
        {{"--zan_test_command", ""}, report(false, {}, false, ""), refused_command("")},
        {{"--zan_input", "in", "--zan_test_command", "run", "--zan_output", "out", "--zan_trace_script", "d.wtr"},
         report(false, {{1, "in"}}, false, ""),
         refused_command("run")},
    };
    for (const auto& c : cases)
    {
        const RUN run = run_probe(c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.error, c.error);
    }
}

// What the parser cannot read gives false with the reason, named by the
// program, for the caller to end with its own exit code: the option as
// written, the value given and the values the option takes. The version
// option prints the version and ends the process with code 0.
TEST(ZanmCmdlineStandalone, WhatTheParserCannotReadGivesFalseWithTheReason)
{
    const std::string refused = report(false, {}, false, "");
    const auto unknown = [](const std::string& option) {
        return "zanm_cmdline_probe: unknown option \"" + option +
               "\". Run \"zanm_cmdline_probe --help\" for the options.\n";
    };
    const struct
    {
        QStringList arguments;
        int exit_code;
        std::string out;
        std::string error;
    } cases[] = {
        // There is no help option.
        {{"--help"}, 0, refused, unknown("--help")},
        {{"-h"}, 0, refused, unknown("-h")},
        {{"--zan_unknown", "x"}, 0, refused, unknown("--zan_unknown")},
        {{"--zan_unknown=x"}, 0, refused, unknown("--zan_unknown")},
        // A word after one dash is named whole, not by its first letter.
        {{"-bogus"}, 0, refused, unknown("-bogus")},
        {{"design.wtr", "-x"}, 0, refused, unknown("-x")},
        // The first fault in the order of the arguments is named.
        {{"--bogus", "--zan_input"}, 0, refused, unknown("--bogus")},
        {{"--zan_input"}, 0, refused, "zanm_cmdline_probe: --zan_input needs a value.\n"},
        {{"--family"}, 0, refused, "zanm_cmdline_probe: --family needs a value: \"Serenta\" or \"Talvex 10\".\n"},
        {{"--zan_test_command"},
         0,
         refused,
         "zanm_cmdline_probe: --zan_test_command needs a value: \"import\", \"runscript\", \"runprofiles\", "
         "\"timer\", \"profile_timer\" or \"input_timer\".\n"},
        {{"--zan_trace_script=on"}, 0, refused, "zanm_cmdline_probe: --zan_trace_script takes no value, not \"on\".\n"},
        {{"--version=2"}, 0, refused, "zanm_cmdline_probe: --version takes no value, not \"2\".\n"},
        // After "--" every argument is a file.
        {{"--", "--bogus"}, 0, report(true, {}, false, "\"--bogus\""), ""},
        {{"--version"}, 0, "zanm_cmdline_probe 9.8.7\n", ""},
    };
    for (const auto& c : cases)
    {
        const RUN run = run_probe(c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.error, c.error);
    }
}
