#include "zanm_cmdline_standalone.h"

#include "option_table_check.h"
#include "qt_printers.h"
#include "temp_dir.h"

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

// Runs the probe host program with these arguments, in a UTF-8 locale, on
// Qt's minimal platform (it shows nothing) and with a runtime folder of its
// own, so that its standard error holds only what the command line wrote.
RUN run_probe(const QStringList& arguments)
{
    const TEMP_DIR runtime_dir;
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    environment.insert("QT_QPA_PLATFORM", "minimal");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_dir.path().string()));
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
         "zanm_cmdline_probe: Unknown family \"no such family\" after '--family': the families are \"Serenta\" and "
         "\"Talvex 10\"\n"},
        {{"--family", "T\xc3\xa4lvex 10"},
         report(false, {{8, "T\xc3\xa4lvex 10"}}, false, ""),
         "zanm_cmdline_probe: Unknown family \"T\xc3\xa4lvex 10\" after '--family': the families are \"Serenta\" and "
         "\"Talvex 10\"\n"},
        // Pellin 10 is a family the program knows but does not estimate.
        {{"--zan_test_family", "Pellin 10"},
         report(false, {{7, "Pellin 10"}}, false, ""),
         "zanm_cmdline_probe: Unknown family \"Pellin 10\" after '--zan_test_family': the families are \"Serenta\" "
         "and \"Talvex 10\"\n"},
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
        {{"--zan_test_command", "Timer"},
         report(false, {}, false, ""),
         "zanm_cmdline_probe: Invalid value after '--zan_test_command'\n"},
        {{"--zan_test_command", "view"},
         report(false, {}, false, ""),
         "zanm_cmdline_probe: Invalid value after '--zan_test_command'\n"},
        {{"--zan_test_command", ""},
         report(false, {}, false, ""),
         "zanm_cmdline_probe: Invalid value after '--zan_test_command'\n"},
        {{"--zan_input", "in", "--zan_test_command", "run", "--zan_output", "out", "--zan_trace_script", "d.wtr"},
         report(false, {{1, "in"}}, false, ""),
         "zanm_cmdline_probe: Invalid value after '--zan_test_command'\n"},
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

// What the parser cannot read gives false with Qt's reason, named by the
// program, for the caller to end with its own exit code; the version option
// prints the version and ends the process with code 0.
TEST(ZanmCmdlineStandalone, WhatTheParserCannotReadGivesFalseWithTheReason)
{
    const std::string refused = report(false, {}, false, "");
    const struct
    {
        QStringList arguments;
        int exit_code;
        std::string out;
        std::string error;
    } cases[] = {
        // There is no help option.
        {{"--help"}, 0, refused, "zanm_cmdline_probe: Unknown option 'help'.\n"},
        {{"-h"}, 0, refused, "zanm_cmdline_probe: Unknown option 'h'.\n"},
        {{"--zan_unknown", "x"}, 0, refused, "zanm_cmdline_probe: Unknown option 'zan_unknown'.\n"},
        {{"--zan_input"}, 0, refused, "zanm_cmdline_probe: Missing value after '--zan_input'.\n"},
        {{"--family"}, 0, refused, "zanm_cmdline_probe: Missing value after '--family'.\n"},
        {{"--zan_trace_script=on"}, 0, refused, "zanm_cmdline_probe: Unexpected value after '--zan_trace_script'.\n"},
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
