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
        // Any family text is taken; the main window checks it.
        {{"--family", "no such family", "x.wtr"}, report(true, {{8, "no such family"}}, false, "\"x.wtr\""), ""},
        {{"--family", "T\xc3\xa4lvex 10"}, report(true, {{8, "T\xc3\xa4lvex 10"}}, false, ""), ""},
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
          "t",
          "--zan_trace_script",
          "--zan_values_config",
          "v",
          "--family",
          "f",
          "design.wtr"},
         report(true, {{0, "import"}, {1, "i"}, {2, "o"}, {3, "s"}, {4, "v"}, {5, "p"}, {6, "c"}, {7, "t"}, {8, "f"}},
                true, "\"design.wtr\""),
         ""},
        // A value outside the list: false at once; what came before it is
        // kept, nothing after it is applied, no positional argument stored.
        {{"--zan_test_command", "Timer"}, report(false, {}, false, ""), "Invalid value after '--zan_test_command'\n"},
        {{"--zan_test_command", "view"}, report(false, {}, false, ""), "Invalid value after '--zan_test_command'\n"},
        {{"--zan_test_command", ""}, report(false, {}, false, ""), "Invalid value after '--zan_test_command'\n"},
        {{"--zan_input", "in", "--zan_test_command", "run", "--zan_output", "out", "--zan_trace_script", "d.wtr"},
         report(false, {{1, "in"}}, false, ""),
         "Invalid value after '--zan_test_command'\n"},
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

TEST(ZanmCmdlineStandalone, QtEndsTheProcessOnWhatItCannotParse)
{
    const struct
    {
        QStringList arguments;
        int exit_code;
        std::string out;
        std::string error;
    } cases[] = {
        // There is no help option.
        {{"--help"}, 1, "", "zanm_cmdline_probe: Unknown option 'help'.\n"},
        {{"-h"}, 1, "", "zanm_cmdline_probe: Unknown option 'h'.\n"},
        {{"--zan_unknown", "x"}, 1, "", "zanm_cmdline_probe: Unknown option 'zan_unknown'.\n"},
        {{"--zan_input"}, 1, "", "zanm_cmdline_probe: Missing value after '--zan_input'.\n"},
        {{"--zan_trace_script=on"}, 1, "", "zanm_cmdline_probe: Unexpected value after '--zan_trace_script'.\n"},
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
