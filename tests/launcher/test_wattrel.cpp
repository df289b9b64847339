// The program "wattrel" run as a user runs it: the documented batch command
// offscreen, and the launcher's own command-line checks.

#include "bundled_entry_cases.h"
#include "gzip.h"
#include "output_fields_file.h"
#include "read_file.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "wattrel_run.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
const QString s_serenta_sample = QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/serenta_sample.wtr");

// A common data folder "data" in the folder: the bundled data, but the data
// file of that name (in "wtr") of the text given.
std::filesystem::path data_folder_with(const TEMP_DIR& folder, const std::string& file, const std::string& text)
{
    const std::filesystem::path data = folder.path() / "data";
    std::filesystem::create_directories(data / "wtr");
    for (const auto& entry : std::filesystem::directory_iterator(WTR_SOURCE_DATA_DIR))
        if (entry.path().filename() != "wtr")
            std::filesystem::create_directory_symlink(entry.path(), data / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(WTR_SOURCE_DATA_DIR "/wtr"))
        if (entry.path().filename() != file)
            std::filesystem::create_symlink(entry.path(), data / "wtr" / entry.path().filename());
    folder.write("data/wtr/" + file, text);
    return data;
}

// The text with its first occurrence of `from` replaced by `to`.
std::string changed(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
} // namespace

TEST(Wattrel, TheBatchCommandWritesTheOutputsAndTheCopy)
{
    const TEMP_DIR folder;
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path copy = folder.path() / "copy.wtr";
    // The layout option is the launcher's own: it must not reach the front
    // end's parser, which would refuse it.
    QStringList arguments = {QStringLiteral("--layout"), QStringLiteral("tabbed")};
    arguments << batch_command(s_serenta_sample, QString::fromStdString(outputs.string()),
                               QString::fromStdString(copy.string()));

    const RUN_RESULT result = run_wattrel(folder, arguments);

    ASSERT_TRUE(result.m_finished);
    EXPECT_EQ(result.m_exit_code, 0) << result.m_stderr.toStdString();
    EXPECT_TRUE(std::filesystem::file_size(outputs) > 0);
    EXPECT_TRUE(std::filesystem::file_size(copy) > 0);

    // The run script reads the totals from the output file: one line per
    // cell, "row,range,value".
    std::map<std::string, double> figures;
    std::ifstream lines(outputs);
    for (std::string line; std::getline(lines, line);)
    {
        const QStringList cells = QString::fromStdString(line).split(QLatin1Char(','));
        bool is_number = false;
        const double value = cells.value(2).toDouble(&is_number);
        if (cells.size() == 3 && is_number)
            figures[cells[1].toStdString()] = value;
    }
    EXPECT_GT(figures["Main_TotalPower"], 10.0);
    EXPECT_LT(figures["Main_TotalPower"], 25.0);
    EXPECT_GT(figures["Main_JunctionTemp"], 50.0);
    EXPECT_LT(figures["Main_JunctionTemp"], 75.0);
    // The window's start-up leaves Qt nothing to warn about.
    EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("connectSlotsByName"))) << result.m_stderr.toStdString();
}

TEST(Wattrel, TheBatchCommandRunsInTheNavigationLayoutToo)
{
    const TEMP_DIR folder;
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path copy = folder.path() / "copy.wtr";
    for (const QStringList& layout : {QStringList{QStringLiteral("--layout"), QStringLiteral("navigation")},
                                      QStringList{QStringLiteral("--layout=navigation")}})
    {
        std::filesystem::remove(outputs);
        std::filesystem::remove(copy);
        const RUN_RESULT result =
            run_wattrel(folder, layout + batch_command(s_serenta_sample, QString::fromStdString(outputs.string()),
                                                       QString::fromStdString(copy.string())));

        ASSERT_TRUE(result.m_finished);
        EXPECT_EQ(result.m_exit_code, 0) << result.m_stderr.toStdString();
        EXPECT_TRUE(std::filesystem::exists(outputs) && std::filesystem::file_size(outputs) > 0);
        EXPECT_TRUE(std::filesystem::exists(copy) && std::filesystem::file_size(copy) > 0);
        EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("connectSlotsByName"))) << result.m_stderr.toStdString();
    }
}

// The host layouts run the stand-in host program, which loads the front end
// made for the host design tool and runs it in the host's frame (the
// windows' own checks are in test_front_mi): the batch command runs there
// too, with the family named as the host names it, and the window it deletes
// is not deleted again.
TEST(Wattrel, TheHostLayoutRunsTheHostWindowThroughTheStandInHost)
{
    const TEMP_DIR folder;
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const RUN_RESULT result =
        run_wattrel(folder, QStringList{QStringLiteral("--layout"), QStringLiteral("host"), QStringLiteral("--family"),
                                        QStringLiteral("Serenta")} +
                                batch_command(s_serenta_sample, QString::fromStdString(outputs.string())));

    ASSERT_TRUE(result.m_finished);
    EXPECT_EQ(result.m_exit_code, 0) << result.m_stderr.toStdString();
    EXPECT_TRUE(std::filesystem::exists(outputs) && std::filesystem::file_size(outputs) > 0);
}

TEST(Wattrel, TheSavedCopyRunsThroughTheBatchCommandAgain)
{
    const TEMP_DIR folder;
    const QString copy = QString::fromStdString((folder.path() / "copy.wtr").string());
    const QString outputs = QString::fromStdString((folder.path() / "outputs.csv").string());
    const QString copy_again = QString::fromStdString((folder.path() / "copy_again.wtr").string());
    ASSERT_EQ(run_wattrel(folder, batch_command(s_serenta_sample, outputs, copy)).m_exit_code, 0);

    const RUN_RESULT again = run_wattrel(folder, batch_command(copy, outputs, copy_again));

    EXPECT_EQ(again.m_exit_code, 0) << again.m_stderr.toStdString();
    EXPECT_TRUE(std::filesystem::exists(copy_again.toStdString()));
}

// The README's batch command on the Serenta export of the host tool: the
// estimate has a total of a few watts that its rails and its logic carry,
// current on the core rail, the regulators of the file's power tree with
// their maximum currents, and a junction temperature above the ambient.
TEST(Wattrel, TheBatchCommandOnTheSerentaExportGivesAPlausibleEstimate)
{
    const TEMP_DIR folder;
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const RUN_RESULT result =
        run_wattrel(folder, batch_command(QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/serenta_export_wv.mwtr"),
                                          QString::fromStdString(outputs.string()),
                                          QString::fromStdString((folder.path() / "copy.wtr").string())));
    ASSERT_TRUE(result.m_finished);
    ASSERT_EQ(result.m_exit_code, 0) << result.m_stderr.toStdString();

    const auto values = read_output_fields(outputs);
    const auto figure = [&](const char* row, const char* range) {
        const auto found = values.find({row, range});
        return found == values.end() || found->second.empty() ? -1.0 : std::stod(found->second);
    };
    const double total = figure("0", "Main_TotalPower");
    EXPECT_GT(total, 2.0);
    EXPECT_LT(total, 60.0);
    EXPECT_GT(figure("0", "Main_StaticPower"), 0.5);
    EXPECT_GT(figure("0", "LogicTotalPower"), 1.0);
    // The rails' power adds up to the total.
    double rails = 0.0;
    for (const char* rail : {"VCC_850", "VCCIO_1200", "VCCPT_1800"})
    {
        EXPECT_GT(figure(rail, "ReportRailCurrent"), 0.0) << rail;
        rails += figure(rail, "ReportRailPower");
    }
    EXPECT_NEAR(rails, total, 0.01 * total);
    EXPECT_GT(figure("VCC_850", "ReportRailCurrent"), 2.0);
    // The three regulators of the power tree.
    for (const char* row : {"0", "1", "2"})
        EXPECT_GT(figure(row, "DovriantMaxCurrent"), 0.0) << row;
    // The file enters 85 °C at an ambient of 25 °C.
    EXPECT_GT(figure("0", "Main_JunctionTemp"), 25.0);
    EXPECT_LT(figure("0", "Main_JunctionTemp"), 125.0);
}

// The README's run command with "--family Serenta": the older Talvex 10
// design runs through the batch command as a Serenta design, its saved copy
// is a Serenta design, and the notice of its computed junction temperature
// reaches standard error; the values Serenta lacks are replaced and listed
// on the pages' error lists, so the run ends with 3.
TEST(Wattrel, AnOlderTalvex10DesignRunsAsASerentaDesignWithTheFamilyOption)
{
    const TEMP_DIR folder;
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path copy = folder.path() / "copy.wtr";
    const RUN_RESULT result =
        run_wattrel(folder, QStringList{QStringLiteral("--family"), QStringLiteral("Serenta")} << batch_command(
                                QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/talvex10_for_serenta.wtr"),
                                QString::fromStdString(outputs.string()), QString::fromStdString(copy.string())));
    ASSERT_TRUE(result.m_finished);
    ASSERT_EQ(result.m_exit_code, 3) << result.m_stderr.toStdString();
    EXPECT_TRUE(result.m_stderr.contains(QStringLiteral("Auto-computing junction temperature for Serenta devices")))
        << result.m_stderr.toStdString();
    const auto values = read_output_fields(outputs);
    const auto total = values.find({"0", "Main_TotalPower"});
    ASSERT_NE(total, values.end());
    EXPECT_GT(std::stod(total->second), 2.0);
    EXPECT_NE(read_file(copy).find("Family,Serenta"), std::string::npos);
}

// The sample with a case-to-air resistance of 20 °C/W runs away: the batch
// output names the thermal error of the Thermal page and leaves the junction
// temperatures empty, never 0.
TEST(Wattrel, TheBatchOutputOfARunawayShowsTheThermalErrorAndNoJunction)
{
    const TEMP_DIR folder;
    std::string design = read_file(s_serenta_sample.toStdString());
    const std::string input_psi_ca = "ThermalPsiCAInput,2,";
    const std::size_t at = design.find(input_psi_ca);
    ASSERT_NE(at, std::string::npos);
    design.replace(at, input_psi_ca.size(), "ThermalPsiCAInput,20,");
    const QString input = QString::fromStdString(folder.write("runaway.wtr", design));
    const std::filesystem::path outputs = folder.path() / "outputs.csv";

    const RUN_RESULT result =
        run_wattrel(folder, batch_command(input, QString::fromStdString(outputs.string()),
                                          QString::fromStdString((folder.path() / "c.wtr").string())));

    ASSERT_TRUE(result.m_finished);
    // The outputs are written; the error on a page gives code 3.
    EXPECT_EQ(result.m_exit_code, 3) << result.m_stderr.toStdString();
    const auto values = read_output_fields(outputs);
    ASSERT_EQ(values.count({"0", "Thermal_Errors"}), 1u);
    EXPECT_NE(values.at({"0", "Thermal_Errors"})
                  .find("ERROR: Could not find a valid solution for the specified thermal model input parameters."),
              std::string::npos)
        << values.at({"0", "Thermal_Errors"});
    for (const char* row : {"0", "1", "2"})
        EXPECT_EQ(values.at({row, "ThermalJunctionTemp"}), "") << row;
    EXPECT_EQ(values.at({"0", "Main_JunctionTemp"}), "");
}

TEST(Wattrel, AMissingInputFailsTheRunAndIsNamed)
{
    const TEMP_DIR folder;
    const QString missing = QString::fromStdString((folder.path() / "no_such_design.wtr").string());

    const RUN_RESULT result =
        run_wattrel(folder, batch_command(missing, QString::fromStdString((folder.path() / "o.csv").string()),
                                          QString::fromStdString((folder.path() / "c.wtr").string())));

    ASSERT_TRUE(result.m_finished);
    EXPECT_EQ(result.m_exit_code, 1);
    EXPECT_TRUE(result.m_stderr.contains(QStringLiteral("no_such_design.wtr"))) << result.m_stderr.toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.wtr"));
}

// A batch run writes nothing into the program's data folder, as the window
// saves nothing there: a copy or outputs named there, over a bundled sample
// or beside it, end the run with code 1 and the reason on standard error,
// before anything is written, the other file included.
TEST(Wattrel, ABatchRunWritesNothingIntoTheDataFolder)
{
    const TEMP_DIR folder;
    // The bundled data, with a samples folder of the test's own.
    const std::filesystem::path data = folder.path() / "data";
    std::filesystem::create_directories(data / "samples");
    for (const auto& entry : std::filesystem::directory_iterator(WTR_SOURCE_DATA_DIR))
        if (entry.path().filename() != "samples")
            std::filesystem::create_directory_symlink(entry.path(), data / entry.path().filename());
    const std::filesystem::path sample = data / "samples" / "serenta_sample.wtr";
    std::filesystem::copy_file(s_serenta_sample.toStdString(), sample);
    const std::string sample_bytes = read_file(sample.string());
    const SCOPED_ENV common("WTR_COMMON_DIR", data.string());
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path copy = folder.path() / "copy.wtr";

    const struct
    {
        std::filesystem::path m_outputs;
        std::filesystem::path m_copy;
        std::filesystem::path m_refused;
        const char* m_reason;
    } cases[] = {
        {outputs, sample, sample, " was not saved: its folder "},
        {outputs, data / "copy.wtr", data / "copy.wtr", " was not saved: its folder "},
        {outputs, data / "samples" / ".." / "samples" / "new.wtr", data / "samples" / ".." / "samples" / "new.wtr",
         " was not saved: its folder "},
        {data / "outputs.csv", copy, data / "outputs.csv", " was not written: its folder "},
        {sample, copy, sample, " was not written: its folder "},
        {data / "samples" / "outputs.csv", std::filesystem::path(), data / "samples" / "outputs.csv",
         " was not written: its folder "},
    };
    for (const auto& c : cases)
    {
        const RUN_RESULT result = run_wattrel(
            folder, batch_command(s_serenta_sample, QString::fromStdString(c.m_outputs.string()),
                                  c.m_copy.empty() ? QString() : QString::fromStdString(c.m_copy.string())));
        const std::string shown = c.m_outputs.string() + " " + c.m_copy.string();
        ASSERT_TRUE(result.m_finished) << shown;
        EXPECT_EQ(result.m_exit_code, 1) << shown;
        EXPECT_TRUE(result.m_stderr.contains(QString::fromStdString(c.m_refused.string()) + c.m_reason))
            << result.m_stderr.toStdString();
        EXPECT_TRUE(result.m_stderr.contains("holds the program's own data")) << result.m_stderr.toStdString();
        EXPECT_FALSE(std::filesystem::exists(outputs)) << shown;
        EXPECT_FALSE(std::filesystem::exists(copy)) << shown;
        EXPECT_EQ(read_file(sample.string()), sample_bytes) << shown;
    }
    EXPECT_FALSE(std::filesystem::exists(data / "copy.wtr"));
    EXPECT_FALSE(std::filesystem::exists(data / "outputs.csv"));
    EXPECT_FALSE(std::filesystem::exists(data / "samples" / "new.wtr"));
    EXPECT_FALSE(std::filesystem::exists(data / "samples" / "outputs.csv"));
}

// The command line as the README and --help document it, on a machine
// without a display (the command line is read before any GUI platform is
// loaded, and a batch run takes the offscreen platform itself): every
// option in each layout, good and bad, with its exit code and the stream
// that carries its text. A bad option or value ends with code 2 and one
// line on standard error that names the option, the value given and the
// values the option takes, nothing on standard output; a good run leaves
// standard error empty.
TEST(Wattrel, TheCommandLineDoesWhatItsHelpSaysWithoutADisplay)
{
    enum STREAM
    {
        OUT,
        ERR
    };
    struct CASE
    {
        QStringList m_arguments;
        int m_exit_code;
        STREAM m_stream;      // the one that carries the text; the other stays empty
        std::string m_text;   // on standard error, the whole line
        bool m_batch = false; // the batch command on the Serenta sample follows
    };
    const auto unknown = [](const std::string& option) {
        return "wattrel: unknown option \"" + option + "\". Run \"wattrel --help\" for the options.\n";
    };
    const std::string families = "\"Serenta\" or \"Talvex 10\"";
    const std::string layouts = "\"tabbed\", \"navigation\", \"host\" or \"host-navigation\"";
    const std::string commands =
        "\"import\", \"runscript\", \"runprofiles\", \"timer\", \"profile_timer\" or \"input_timer\"";
    const CASE cases[] = {
        {{QStringLiteral("--help")}, 0, OUT, "--zan_test_command import"},
        {{QStringLiteral("-h")}, 0, OUT, "Exit codes"},
        // The help says both things --family does.
        {{QStringLiteral("--help")}, 0, OUT, "another family is converted into"},
        {{QStringLiteral("--version")}, 0, OUT, "Wattrel " WTR_VERSION "\n"},
        {{QStringLiteral("-v")}, 0, OUT, "Wattrel " WTR_VERSION "\n"},
        {{QStringLiteral("--layout"), QStringLiteral("host"), QStringLiteral("--version")}, 0, OUT, WTR_VERSION},
        {{QStringLiteral("--layout=navigation"), QStringLiteral("-v")}, 0, OUT, WTR_VERSION},
        {{QStringLiteral("--bogus")}, 2, ERR, unknown("--bogus")},
        {{QStringLiteral("-x")}, 2, ERR, unknown("-x")},
        {{QStringLiteral("--layout")}, 2, ERR, "wattrel: --layout needs a value: " + layouts + ".\n"},
        {{QStringLiteral("--layout"), QStringLiteral("ribbon")},
         2,
         ERR,
         "wattrel: --layout takes " + layouts + ", not \"ribbon\".\n"},
        {{QStringLiteral("--layout=ribbon")}, 2, ERR, "wattrel: --layout takes " + layouts + ", not \"ribbon\".\n"},
        {{QStringLiteral("--family")}, 2, ERR, "wattrel: --family needs a value: " + families + ".\n"},
        {{QStringLiteral("--family"), QStringLiteral("Nope")},
         2,
         ERR,
         "wattrel: --family takes " + families + ", not \"Nope\".\n"},
        {{QStringLiteral("--family="), s_serenta_sample},
         2,
         ERR,
         "wattrel: --family takes " + families + ", not \"\".\n"},
        {{QStringLiteral("--zan_test_family"), QStringLiteral("Nope")},
         2,
         ERR,
         "wattrel: --zan_test_family takes " + families + ", not \"Nope\".\n"},
        {{QStringLiteral("--zan_test_command"), QStringLiteral("view")},
         2,
         ERR,
         "wattrel: --zan_test_command takes " + commands + ", not \"view\".\n"},
        {{QStringLiteral("--zan_test_command")},
         2,
         ERR,
         "wattrel: --zan_test_command needs a value: " + commands + ".\n"},
        {{QStringLiteral("--zan_input")}, 2, ERR, "wattrel: --zan_input needs a value.\n"},
        {{QStringLiteral("--zan_output")}, 2, ERR, "wattrel: --zan_output needs a value.\n"},
        {{QStringLiteral("--zan_save")}, 2, ERR, "wattrel: --zan_save needs a value.\n"},
        {{QStringLiteral("--zan_trace_script=yes")},
         2,
         ERR,
         "wattrel: --zan_trace_script takes no value, not \"yes\".\n"},
        // A bad option ends a batch run before it reads its input.
        {{QStringLiteral("--zan_bogus")}, 2, ERR, unknown("--zan_bogus"), true},
        // The host layouts take the same options and refuse the same.
        {{QStringLiteral("--layout"), QStringLiteral("host"), QStringLiteral("--bogus")}, 2, ERR, unknown("--bogus")},
        {{QStringLiteral("--layout"), QStringLiteral("host"), QStringLiteral("--ribbon")}, 2, ERR, unknown("--ribbon")},
        {{QStringLiteral("--layout"), QStringLiteral("navigation"), QStringLiteral("--bogus")},
         2,
         ERR,
         unknown("--bogus")},
        {{QStringLiteral("--layout"), QStringLiteral("host-navigation"), QStringLiteral("--family")},
         2,
         ERR,
         "wattrel: --family needs a value: " + families + ".\n"},
        {{QStringLiteral("--layout"), QStringLiteral("host"), QStringLiteral("--family"), QStringLiteral("Nope")},
         2,
         ERR,
         "wattrel: --family takes " + families + ", not \"Nope\".\n"},
        {{QStringLiteral("--layout"), QStringLiteral("host"), QStringLiteral("--zan_test_command"),
          QStringLiteral("view")},
         2,
         ERR,
         "wattrel: --zan_test_command takes " + commands + ", not \"view\".\n"},
        // A batch run in every layout takes the family from the file, or
        // from --family in any spelling of the name; the run prints its
        // closing line and nothing on standard error.
        {{}, 0, OUT, "Shutting down", true},
        {{QStringLiteral("--layout"), QStringLiteral("navigation")}, 0, OUT, "Shutting down", true},
        {{QStringLiteral("--layout"), QStringLiteral("host")}, 0, OUT, "Shutting down", true},
        {{QStringLiteral("--layout=host-navigation")}, 0, OUT, "Shutting down", true},
        {{QStringLiteral("--family"), QStringLiteral("serenta")}, 0, OUT, "Shutting down", true},
        {{QStringLiteral("--layout"), QStringLiteral("host"), QStringLiteral("--family=Serenta")},
         0,
         OUT,
         "Shutting down",
         true},
        // Qt's own options go to Qt, in every layout.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"), QStringLiteral("Fusion")},
         0,
         OUT,
         "Shutting down",
         true},
        {{QStringLiteral("--layout=host"), QStringLiteral("-platform"), QStringLiteral("offscreen")},
         0,
         OUT,
         "Shutting down",
         true},
    };
    for (const CASE& c : cases)
    {
        const TEMP_DIR folder;
        QStringList arguments = c.m_arguments;
        if (c.m_batch)
            arguments += batch_command(s_serenta_sample, QString::fromStdString((folder.path() / "o.csv").string()));
        const RUN_RESULT result = run_wattrel(environment_without_display(folder), arguments);
        const std::string shown = arguments.join(' ').toStdString();
        ASSERT_TRUE(result.m_finished) << shown;
        EXPECT_EQ(result.m_exit_code, c.m_exit_code) << shown << "\n" << result.m_stderr.toStdString();
        if (c.m_stream == ERR)
        {
            EXPECT_EQ(result.m_stderr.toStdString(), c.m_text) << shown;
            EXPECT_TRUE(result.m_stdout.isEmpty()) << shown << "\n" << result.m_stdout.toStdString();
            continue;
        }
        EXPECT_TRUE(result.m_stdout.contains(QString::fromStdString(c.m_text)))
            << shown << "\nstdout: " << result.m_stdout.toStdString() << "\nstderr: " << result.m_stderr.toStdString();
        EXPECT_TRUE(result.m_stderr.isEmpty()) << shown << "\n" << result.m_stderr.toStdString();
    }
}

// The README's batch command on a machine without a display, in the
// tabbed and the host layout: the run takes the offscreen platform itself,
// needs no runtime folder, writes the estimate of the Serenta sample (its
// total power as the README gives it) and nothing on standard error.
TEST(Wattrel, TheBatchRunNeedsNoDisplay)
{
    for (const QStringList& layout : {QStringList(), QStringList{QStringLiteral("--layout"), QStringLiteral("host")}})
    {
        const TEMP_DIR folder;
        const std::filesystem::path outputs = folder.path() / "outputs.csv";
        const std::filesystem::path copy = folder.path() / "copy.wtr";
        const RUN_RESULT result =
            run_wattrel(environment_without_display(folder),
                        layout + batch_command(s_serenta_sample, QString::fromStdString(outputs.string()),
                                               QString::fromStdString(copy.string())));
        const std::string shown = layout.join(' ').toStdString();
        ASSERT_TRUE(result.m_finished) << shown;
        EXPECT_EQ(result.m_exit_code, 0) << shown << "\n" << result.m_stderr.toStdString();
        EXPECT_TRUE(result.m_stderr.isEmpty()) << shown << "\n" << result.m_stderr.toStdString();
        EXPECT_TRUE(result.m_stdout.contains(QStringLiteral("i | import | ") + s_serenta_sample))
            << result.m_stdout.toStdString();
        const auto values = read_output_fields(outputs);
        const auto total = values.find({"0", "Main_TotalPower"});
        ASSERT_NE(total, values.end()) << shown;
        EXPECT_EQ(total->second, "21.8599") << shown;
        EXPECT_TRUE(std::filesystem::exists(copy)) << shown;
    }
}

// A window start without a display ends with code 1 and one line that says
// so, names DISPLAY and how to run a batch instead, in every layout and on
// the platforms that need a display; never with Qt's abort and its text. A
// display that is set but cannot be reached, and a platform the user chose
// that cannot start, end the same way with their own line. A batch run
// keeps the platform the user chose, and ends the same way when it cannot
// start.
TEST(Wattrel, AStartThatCannotShowItsWindowEndsWithOneLine)
{
    const std::string no_display =
        "wattrel: there is no display to show the window on: DISPLAY is not set (nor WAYLAND_DISPLAY). Set DISPLAY, "
        "or convert the design in a batch run, which needs no display: wattrel --zan_test_command import "
        "--zan_input <design> --zan_output <outputs.csv>.\n";
    // A display nothing serves.
    int unserved = 4242;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unserved)))
        ++unserved;
    const QString unreachable = QStringLiteral(":%1").arg(unserved);
    struct CASE
    {
        QStringList m_arguments;
        std::map<QString, QString> m_environment; // added to the one without a display
        std::string m_line;
        bool m_batch = false;
    };
    const CASE cases[] = {
        {{}, {}, no_display},
        {{s_serenta_sample}, {}, no_display},
        {{QStringLiteral("--layout"), QStringLiteral("navigation"), s_serenta_sample}, {}, no_display},
        {{QStringLiteral("--layout"), QStringLiteral("host"), s_serenta_sample}, {}, no_display},
        {{QStringLiteral("--layout=host-navigation")}, {}, no_display},
        {{s_serenta_sample}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}}, no_display},
        {{s_serenta_sample}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;xcb")}}, no_display},
        {{s_serenta_sample},
         {{QStringLiteral("DISPLAY"), unreachable}},
         "wattrel: the window cannot be shown: the display \"" + unreachable.toStdString() +
             "\" (DISPLAY) could not be opened. Check DISPLAY, or convert the design in a batch run, which needs no "
             "display: wattrel --zan_test_command import --zan_input <design> --zan_output <outputs.csv>.\n"},
        {{QStringLiteral("--layout"), QStringLiteral("host")},
         {{QStringLiteral("DISPLAY"), unreachable}},
         "wattrel: the window cannot be shown: the display \"" + unreachable.toStdString() +
             "\" (DISPLAY) could not be opened. Check DISPLAY, or convert the design in a batch run, which needs no "
             "display: wattrel --zan_test_command import --zan_input <design> --zan_output <outputs.csv>.\n"},
        {{QStringLiteral("-platform"), QStringLiteral("nosuchplatform"), s_serenta_sample},
         {},
         "wattrel: the window cannot be shown: the platform \"nosuchplatform\" that -platform names could not be "
         "started. Choose another, or convert the design in a batch run, which needs no display: wattrel "
         "--zan_test_command import --zan_input <design> --zan_output <outputs.csv>.\n"},
        {{},
         {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
         "wattrel: the batch run cannot start: the platform \"xcb\" that QT_QPA_PLATFORM names could not be started. "
         "A batch run needs no display: leave QT_QPA_PLATFORM out.\n",
         true},
    };
    for (const CASE& c : cases)
    {
        const TEMP_DIR folder;
        QProcessEnvironment environment = environment_without_display(folder);
        for (const auto& [name, value] : c.m_environment)
            environment.insert(name, value);
        QStringList arguments = c.m_arguments;
        if (c.m_batch)
            arguments += batch_command(s_serenta_sample, QString::fromStdString((folder.path() / "o.csv").string()));
        const RUN_RESULT result = run_wattrel(environment, arguments);
        const std::string shown = arguments.join(' ').toStdString();
        ASSERT_TRUE(result.m_finished) << shown;
        EXPECT_EQ(result.m_exit_code, 1) << shown << "\n" << result.m_stderr.toStdString();
        EXPECT_EQ(result.m_stderr.toStdString(), c.m_line) << shown;
        EXPECT_TRUE(result.m_stdout.isEmpty()) << shown << "\n" << result.m_stdout.toStdString();
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "o.csv")) << shown;
    }
}

// Each bad input of the batch run is named for what it is, before any window
// is made, and fails the run with code 1 and no copy written.
TEST(Wattrel, BadBatchInputsAreNamedForWhatTheyAre)
{
    struct CASE
    {
        const char* m_name;
        std::string m_content; // written only when m_write
        bool m_write;
        const char* m_message;
    };
    const CASE cases[] = {
        {"missing.wtr", "", false, "does not exist"},
        {"empty.wtr", "", true, "is empty"},
        {"binary.wtr",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         true, "is neither a design file"},
        {"notes.wtr", "just some notes\nof a user\n", true, "is neither a design file"},
        {"damaged.mwtr.gz", std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10) + "garbage that is no deflate stream", true,
         "is a damaged gzip file"},
    };
    for (const CASE& c : cases)
    {
        const TEMP_DIR folder;
        const std::filesystem::path input = folder.path() / c.m_name;
        if (c.m_write)
            folder.write(c.m_name, c.m_content);

        const RUN_RESULT result =
            run_wattrel(folder, batch_command(QString::fromStdString(input.string()),
                                              QString::fromStdString((folder.path() / "o.csv").string()),
                                              QString::fromStdString((folder.path() / "c.wtr").string())));

        ASSERT_TRUE(result.m_finished) << c.m_name;
        EXPECT_EQ(result.m_exit_code, 1) << c.m_name;
        EXPECT_TRUE(result.m_stderr.contains(QString::fromUtf8(c.m_name))) << result.m_stderr.toStdString();
        EXPECT_TRUE(result.m_stderr.contains(QString::fromUtf8(c.m_message))) << result.m_stderr.toStdString();
        EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("No family given"))) << result.m_stderr.toStdString();
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.wtr")) << c.m_name;
    }
}

// Device data that is refused fails the batch run with its own reason only:
// the empty model is not asked to import the design.
TEST(Wattrel, RefusedDeviceDataFailsTheRunWithItsOwnReasonOnly)
{
    const TEMP_DIR folder;
    // The bundled data, but device data nested too deep.
    std::string opening;
    std::string closing;
    for (int level = 0; level < 1001; ++level)
    {
        opening += "<D>";
        closing += "</D>";
    }
    const std::filesystem::path data =
        data_folder_with(folder, "devices.wtrdb", "<ROOT>" + opening + closing + "</ROOT>");
    const SCOPED_ENV common("WTR_COMMON_DIR", data.string());

    const RUN_RESULT result =
        run_wattrel(folder, batch_command(s_serenta_sample, QString::fromStdString((folder.path() / "o.csv").string()),
                                          QString::fromStdString((folder.path() / "c.wtr").string())));

    ASSERT_TRUE(result.m_finished);
    EXPECT_EQ(result.m_exit_code, 1);
    EXPECT_TRUE(result.m_stderr.contains(QStringLiteral("deeper than 1000 levels"))) << result.m_stderr.toStdString();
    EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("m_pe_manager"))) << result.m_stderr.toStdString();
    EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("not initialized"))) << result.m_stderr.toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.wtr"));
}

// Data files that are valid but lack the family's data (a device file of
// another family, a power-module file without its catalogue) fail the run
// with a message that names the field and the data, not an internal check.
TEST(Wattrel, DataFilesWithoutTheFamilysDataAreNamed)
{
    const struct
    {
        const char* file;
        const char* text;
        const char* field;
    } cases[] = {
        {"devices.wtrdb",
         "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES/></FAMILY></FAMILIES>"
         "</ZAN_DATA></ROOT>",
         "\"Family\""},
        {"dovriant.wtrdb", "<ROOT><ZAN_DATA><DOVRIANT/></ZAN_DATA></ROOT>", "\"Regulator Part\""},
    };
    for (const auto& c : cases)
    {
        const TEMP_DIR folder;
        const std::filesystem::path data = data_folder_with(folder, c.file, c.text);
        const SCOPED_ENV common("WTR_COMMON_DIR", data.string());

        const RUN_RESULT result = run_wattrel(
            folder, batch_command(s_serenta_sample, QString::fromStdString((folder.path() / "o.csv").string()),
                                  QString::fromStdString((folder.path() / "c.wtr").string())));
        ASSERT_TRUE(result.m_finished) << c.file;
        EXPECT_EQ(result.m_exit_code, 1) << c.file;
        EXPECT_TRUE(result.m_stderr.contains(QString::fromUtf8(c.field) + QStringLiteral(" (at ROOT|ZAN_DATA|")))
            << result.m_stderr.toStdString();
        EXPECT_TRUE(result.m_stderr.contains(QStringLiteral("the data files lack the data of this family")))
            << result.m_stderr.toStdString();
        EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("m_default_value"))) << result.m_stderr.toStdString();
    }
}

// A design file that names no family, or one the program does not
// estimate, fails the batch run with one line on standard error that names
// the file and the family; the real family of a copy with another family is
// not guessed. A file damaged before its family line is named damaged, with
// the reader's reason, and a design of our own cut short before it is named
// cut short, rather than either being sent to name a family.
TEST(Wattrel, DesignsWithoutAKnownFamilyFailWithTheirFamilyNamed)
{
    struct CASE
    {
        const char* m_name;
        const char* m_content;
        const char* m_message;
    };
    const CASE cases[] = {
        {"nameless.wtr", "ZAN_IMPORT_VERSION,3\nBLOCK,logic_row_group,LOGICUSERINPUT_MODULE,top\n", "names no family"},
        {"foreign.wtr", "ZAN_IMPORT_VERSION,3\nBLOCK,family_definition,Family,Vorlax 9,Device,V9X001\n",
         "names the family \"Vorlax 9\", which this program does not estimate"},
        {"binary.wtr", "ZAN_IMPORT_VERSION,4.2\n\x7f\x45\x4c\x46\x02\x01,\x01\x03\n\x01\x9c\x8a\n", "is damaged"},
        // A save writes the begin line first and the family block before
        // its end line: a file that has the one and ends before the other
        // was cut short.
        {"cut.wtr", "ZAN_IMPORT_VERSION,2.13\nBLOCK,design_begin\nBLOCK,dsp_row_group,DSPBlocks,48\n",
         "was cut short at line 3, before its family block"},
        // With its end line, a file that lacks only the family block was
        // not cut: it names no family.
        {"whole.wtr",
         "ZAN_IMPORT_VERSION,2.13\nBLOCK,design_begin\nBLOCK,dsp_row_group,DSPBlocks,48\nBLOCK,design_end\n",
         "names no family"},
    };
    for (const CASE& c : cases)
    {
        const TEMP_DIR folder;
        const std::string input = folder.write(c.m_name, c.m_content);
        const RUN_RESULT result =
            run_wattrel(folder, batch_command(QString::fromStdString(input),
                                              QString::fromStdString((folder.path() / "o.csv").string()),
                                              QString::fromStdString((folder.path() / "c.wtr").string())));
        ASSERT_TRUE(result.m_finished) << c.m_name;
        EXPECT_EQ(result.m_exit_code, 1) << c.m_name;
        const QStringList errors = result.m_stderr.split(QLatin1Char('\n')).filter(QRegularExpression("^E \\| "));
        ASSERT_EQ(errors.size(), 1) << result.m_stderr.toStdString();
        EXPECT_FALSE(errors.first().contains(QStringLiteral("--family")) && std::string(c.m_message) == "is damaged")
            << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.m_name))) << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(QString::fromUtf8(c.m_message))) << errors.first().toStdString();
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.wtr")) << c.m_name;
        EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("cut short")) &&
                     std::string(c.m_message).find("cut short") == std::string::npos)
            << result.m_stderr.toStdString();
    }
}

// A batch run that fails writes no success line ("i | import | ...") on
// standard output, whichever step fails: a file the import refuses (an
// export version that is not a number, quoted in the refusal), a copy that
// cannot be saved.
TEST(Wattrel, AFailedBatchRunWritesNoSuccessLine)
{
    const TEMP_DIR folder;
    std::string text = read_file(WTR_SOURCE_DATA_DIR "/samples/serenta_export_wv.mwtr");
    text.replace(0, text.find('\n'), "ZANTHEM_FILE_FORMAT_VERSION,abc");
    const struct
    {
        const char* what;
        QString input;
        QString copy;
        const char* error;
    } cases[] = {
        {"a version that is not a number", QString::fromStdString(folder.write("version.mwtr", text)),
         QString::fromStdString((folder.path() / "c.wtr").string()), "in the export version \"abc\""},
        {"a copy into a folder that is not there", s_serenta_sample,
         QString::fromStdString((folder.path() / "none" / "c.wtr").string()), "c.wtr"},
    };
    for (const auto& c : cases)
    {
        const RUN_RESULT result = run_wattrel(
            folder, batch_command(c.input, QString::fromStdString((folder.path() / "o.csv").string()), c.copy));
        ASSERT_TRUE(result.m_finished) << c.what;
        EXPECT_EQ(result.m_exit_code, 1) << c.what;
        EXPECT_TRUE(result.m_stderr.contains(QString::fromUtf8(c.error))) << c.what << "\n"
                                                                          << result.m_stderr.toStdString();
        EXPECT_FALSE(result.m_stdout.contains(QStringLiteral("i | import"))) << c.what << "\n"
                                                                             << result.m_stdout.toStdString();
    }
}

// An export whose text is far larger than the import reads, with the family
// on its second line, is refused for its size, the reader's own reason; it
// is not sent to name a family.
TEST(Wattrel, AnExportTooLargeToImportIsRefusedForItsSize)
{
    const TEMP_DIR folder;
    const std::string input =
        folder.write("bomb.mwtr.gz",
                     gzip_with_filler("ZANTHEM_FILE_FORMAT_VERSION,1\nFAMILY,Serenta\n", 'x', std::size_t(300) << 20));
    const RUN_RESULT result = run_wattrel(
        folder, batch_command(QString::fromStdString(input), QString::fromStdString((folder.path() / "o.csv").string()),
                              QString::fromStdString((folder.path() / "c.wtr").string())));
    ASSERT_TRUE(result.m_finished);
    EXPECT_EQ(result.m_exit_code, 1);
    EXPECT_TRUE(result.m_stderr.contains(QStringLiteral("its text exceeds 268435456 bytes")))
        << result.m_stderr.toStdString();
    EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("names no family"))) << result.m_stderr.toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "c.wtr"));
}

TEST(Wattrel, HelpListsTheOptionsAndEndsWithCodeZero)
{
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")})
    {
        QProcess process;
        process.start(QStringLiteral(WTR_LAUNCHER), {option});
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0);
        const QString text = QString::fromLocal8Bit(process.readAllStandardOutput());
        for (const char* expected : {"--layout", "--family", "--version", "--zan_test_command import", "Exit codes"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
}

namespace
{
const QString s_talvex10_sample = QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/talvex10_sample.wtr");

// The Talvex 10 sample with each text replaced in turn, at its first place.
std::string talvex10_sample_with(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::string design = read_file(s_talvex10_sample.toStdString());
    for (const auto& change : changes)
    {
        const std::size_t at = design.find(change.first);
        EXPECT_NE(at, std::string::npos) << change.first;
        if (at != std::string::npos)
            design.replace(at, change.first.size(), change.second);
    }
    return design;
}

// Runs the design through the batch command and then its saved copy: both
// runs end with code 3 (errors found) and give the same outputs, which are
// returned (none when the first run did not finish).
std::map<std::pair<std::string, std::string>, std::string> outputs_of_a_design_with_errors(const TEMP_DIR& folder,
                                                                                           const std::string& name,
                                                                                           const std::string& design)
{
    const QString input = QString::fromStdString(folder.write(name, design));
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path copy = folder.path() / "copy.wtr";
    const std::filesystem::path outputs_again = folder.path() / "outputs_again.csv";

    const RUN_RESULT result = run_wattrel(
        folder, batch_command(input, QString::fromStdString(outputs.string()), QString::fromStdString(copy.string())));
    const RUN_RESULT again = run_wattrel(
        folder, batch_command(QString::fromStdString(copy.string()), QString::fromStdString(outputs_again.string())));
    if (!result.m_finished)
    {
        ADD_FAILURE() << "the batch run did not finish";
        return {};
    }
    EXPECT_EQ(result.m_exit_code, 3) << result.m_stderr.toStdString();
    EXPECT_EQ(again.m_exit_code, 3) << again.m_stderr.toStdString();
    const auto values = read_output_fields(outputs);
    EXPECT_EQ(read_output_fields(outputs_again), values);
    return values;
}

// Each page's errors output holds its text.
void expect_page_errors(const std::map<std::pair<std::string, std::string>, std::string>& values,
                        const std::vector<std::pair<const char*, const char*>>& expected_texts)
{
    for (const auto& [range, text] : expected_texts)
    {
        const auto found = values.find({"0", range});
        ASSERT_NE(found, values.end()) << range;
        EXPECT_NE(found->second.find(text), std::string::npos) << text << "\n" << found->second;
    }
}
} // namespace

// Entries outside their fields' ranges, below, above and as text, are not
// taken: each gives one import warning naming the page, the row and the
// field, the outputs' error list of its page names the page, the row, the
// field, the value read and the value used, so the run ends with 3, and the
// saved copy holds the fields' defaults.
TEST(Wattrel, TheBatchOutputOfADesignWithEntriesOutOfRangeWarnsAndKeepsTheDefaults)
{
    const TEMP_DIR folder;
    const std::string design =
        talvex10_sample_with({{"LOGICUSERINPUT_TOGGLE_RATE,10%", "LOGICUSERINPUT_TOGGLE_RATE,-50%"},
                              {"DSPToggle,37%", "DSPToggle,abc"},
                              {"ClockFrequency,350", "ClockFrequency,99999"}});
    const QString input = QString::fromStdString(folder.write("entries.wtr", design));
    const std::filesystem::path outputs = folder.path() / "outputs.csv";
    const std::filesystem::path copy = folder.path() / "copy.wtr";

    const RUN_RESULT result = run_wattrel(
        folder, batch_command(input, QString::fromStdString(outputs.string()), QString::fromStdString(copy.string())));

    ASSERT_TRUE(result.m_finished);
    EXPECT_EQ(result.m_exit_code, 3) << result.m_stderr.toStdString();
    // The outputs hold the texts escaped as design files do.
    expect_page_errors(read_output_fields(outputs),
                       {{"Logic_Errors", "Logic page<_VESSIK_COMMA_> row 2<_VESSIK_COMMA_> <_VESSIK_DQUOTE_>Toggle "
                                         "%<_VESSIK_DQUOTE_>: the file holds <_VESSIK_DQUOTE_>-50%<_VESSIK_DQUOTE_><_"
                                         "VESSIK_COMMA_> which is not a valid value; <_VESSIK_DQUOTE_>12.5%<_VESSIK_"
                                         "DQUOTE_> is used."},
                        {"DSP_Errors", "the file holds <_VESSIK_DQUOTE_>abc<_VESSIK_DQUOTE_>"},
                        {"Clock_Errors", "the file holds <_VESSIK_DQUOTE_>99999<_VESSIK_DQUOTE_>"}});
    const std::string errors = result.m_stderr.toStdString();
    for (const char* expected :
         {"Import Warnings on Logic worksheet.",
          "Row 2: Input field \"Toggle %\" had an invalid import value of \"-50%\". The field was defaulted to a "
          "value of \"12.5%\" instead.",
          "Import Warnings on DSP worksheet.",
          "Row 2: Input field \"Toggle %\" had an invalid import value of \"abc\". The field was defaulted to a value "
          "of \"12.5%\" instead.",
          "Import Warnings on Clock worksheet.",
          "Row 1: Input field \"Clock Freq (MHz)\" had an invalid import value of \"99999\". The field was defaulted "
          "to a value of \"100\" instead."})
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
    // No entry reached the engine: nothing else went to standard error.
    EXPECT_EQ(errors.find("cannot take the value"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("needs a toggle rate"), std::string::npos) << errors;
    const std::string saved = read_file(copy.string());
    EXPECT_NE(saved.find("LOGICUSERINPUT_TOGGLE_RATE,12.5%"), std::string::npos);
    EXPECT_EQ(saved.find("-50%"), std::string::npos);
    EXPECT_EQ(saved.find("abc"), std::string::npos);
}

// Every input field of both families, in a design holding an entry below
// its range, above it or a text (the three kinds in turn down the fields):
// the batch run reports each as the window's import does, on the field's
// page with its row and name, and no entry reaches the engine.
TEST(Wattrel, EveryFieldEntryOutOfRangeGivesItsImportWarningInTheBatchRun)
{
    using namespace bundled_entries;
    for (const FAMILY* family : {&s_talvex10, &s_serenta})
    {
        SCOPED_TRACE(family->m_name);
        const TEMP_DIR folder;
        std::string design = read_file(std::string(WTR_SOURCE_DATA_DIR "/samples/") + family->m_sample);
        std::vector<std::pair<const ENTRY_CASE*, std::string>> entries;
        for (const ENTRY_CASE& entry : s_cases)
        {
            if (entry.m_family != family)
                continue;
            const std::size_t kind = entries.size() % 3;
            entries.emplace_back(&entry, kind == 0 ? entry.m_below : kind == 1 ? entry.m_above : s_text_entry);
            design = with_entry(design, entry, entries.back().second);
        }
        const QString input = QString::fromStdString(folder.write("entries.wtr", design));
        const std::filesystem::path outputs = folder.path() / "outputs.csv";

        const RUN_RESULT result = run_wattrel(folder, batch_command(input, QString::fromStdString(outputs.string())));

        ASSERT_TRUE(result.m_finished);
        // The warnings leave the code at 0; the defaults the fields fall back
        // to may together make a design a page finds errors in (a regulator
        // group left without its rails, a thermal solve that fails), and then
        // the code says so.
        std::string page_errors;
        for (const auto& [key, value] : read_output_fields(outputs))
            if (key.second.size() > 7 && key.second.compare(key.second.size() - 7, 7, "_Errors") == 0 &&
                value != "Errors (0)")
                page_errors += key.second + ": " + value + "\n";
        EXPECT_EQ(result.m_exit_code, page_errors.empty() ? 0 : 3) << page_errors;
        const std::string errors = result.m_stderr.toStdString();
        for (const auto& [entry, text] : entries)
        {
            // A page the window lacks is named once as not read.
            if (!shown_by_window(*entry))
            {
                EXPECT_NE(errors.find(std::string(entry->m_page) + " rows, which the window of this family does not "
                                                                   "show: they are not read."),
                          std::string::npos)
                    << errors;
                continue;
            }
            EXPECT_TRUE(warns_of(errors, *entry, text)) << entry->m_range << " = " << text << "\n" << errors;
        }
        EXPECT_EQ(errors.find("cannot take the value"), std::string::npos) << errors;
    }
}

// A design that uses more of the part than it holds, resource by resource,
// is estimated, lists each error on its page and ends with code 3; its saved
// copy opens with the same errors and the same figures.
TEST(Wattrel, TheBatchRunOfADesignBeyondThePartsCapacityEndsWithCodeThree)
{
    const TEMP_DIR folder;
    const std::string design =
        talvex10_sample_with({{"LOGICUSERINPUT_NUM_HALF_ALM,42000", "LOGICUSERINPUT_NUM_HALF_ALM,99999999"},
                              {"RAMBlocks,320", "RAMBlocks,2601"},
                              {"DSPBlocks,64", "DSPBlocks,1000000"},
                              {"PLLUSERINPUT_NUM_BLOCKS,2", "PLLUSERINPUT_NUM_BLOCKS,16"},
                              {"XCVRChannels,4,", "XCVRChannels,24,"},
                              {"XCVRChannels,4,", "XCVRChannels,24,"},
                              {"IOUSERINPUT_BIDIR_PINS,16,", "IOUSERINPUT_BIDIR_PINS,29,"}});
    const auto values = outputs_of_a_design_with_errors(folder, "big.wtr", design);
    ASSERT_FALSE(values.empty());
    expect_page_errors(values, {{"Logic_Errors", "ERROR: Total number of ALMs is 50009280"},
                                {"RAM_Errors", "ERROR: Total number of RAM blocks is 2601"},
                                {"DSP_Errors", "ERROR: Total number of DSP blocks is "},
                                {"PLL_Errors", "ERROR: Total number of PLLs is 17"},
                                {"XCVR_Errors", "ERROR: Total number of transceiver channels is 60"},
                                {"IO_Errors", "Error: Too many pins allocated for bank type 1P8V"}});
}

// A regulator that carries more than its part's rating and one whose rails
// lie outside its part's output range: both errors are listed on the
// regulator page, the run ends with code 3, and the saved copy opens with the
// same errors and figures.
TEST(Wattrel, TheBatchRunOfADesignBeyondItsRegulatorsEndsWithCodeThree)
{
    const TEMP_DIR folder;
    const std::string design =
        talvex10_sample_with({{"DovriantPart,WR-SW25", "DovriantPart,WR-SW12"},
                              {"DovriantRegulatorType,Linear regulator,DovriantPart,WR-LD01",
                               "DovriantRegulatorType,Switching regulator,DovriantPart,WR-SW40"}});
    const auto values = outputs_of_a_design_with_errors(folder, "regulators.wtr", design);
    ASSERT_FALSE(values.empty());
    ASSERT_EQ(values.count({"0", "Dovriant_Errors"}), 1u);
    const std::string& errors = values.at({"0", "Dovriant_Errors"});
    // The outputs file writes the texts' commas escaped: the parts between
    // them are looked for.
    for (const char* expected :
         {"ERROR: Regulator group 1 supplies 16.58 A",
          "which exceeds the maximum allowed value of 12 A of its part WR-SW12.",
          "ERROR: Regulator group 2 puts out 1.8 V", "outside the output range of its part WR-SW40 (0.6 V to 1.3 V)."})
        EXPECT_NE(errors.find(expected), std::string::npos) << expected << "\n" << errors;
}

// A design file whose 1.8 V regulator takes its input from the 0.85 V one
// is read: the regulator page lists the parent as an error, the run ends
// with code 3, and the saved copy opens with the same error.
TEST(Wattrel, TheBatchRunOfADesignWithAnInvalidParentRegulatorEndsWithCodeThree)
{
    const TEMP_DIR folder;
    const std::string design = talvex10_sample_with(
        {{"DovriantInputVoltage,3.3,DovriantVoltageMode,From assigned rails,DovriantParentGroup,0",
          "DovriantInputVoltage,3.3,DovriantVoltageMode,From assigned rails,DovriantParentGroup,1"}});
    const auto values = outputs_of_a_design_with_errors(folder, "parent.wtr", design);
    ASSERT_FALSE(values.empty());
    ASSERT_EQ(values.count({"0", "Dovriant_Errors"}), 1u);
    const std::string& errors = values.at({"0", "Dovriant_Errors"});
    EXPECT_NE(errors.find("ERROR: Child regulator 2 cannot have a voltage higher than its parent"), std::string::npos)
        << errors;
}

// The full design on a part with one memory stack of 16 banks, given five
// more rows on the stack (one channel twice): 17 banks in use is an error on
// the HBM page, the run ends with code 3 and the saved copy gives the same.
TEST(Wattrel, TheBatchRunOfADesignBeyondThePartsMemoryStackEndsWithCodeThree)
{
    const TEMP_DIR folder;
    std::string design = read_file(WTR_SOURCE_DATA_DIR "/samples/talvex10_full.wtr");
    const std::string last_row = "HBMPattern0,Write,HBMChannel,3";
    const std::size_t at = design.find(last_row);
    ASSERT_NE(at, std::string::npos);
    std::string rows;
    for (const char* channel : {"4", "5", "6", "7", "7"})
        rows += std::string("BLOCK,hbm_row_group,HBMPattern1,Read/Write,HBMPattern0,Read/Write,HBMChannel,") + channel +
                ",HBMBandwidth,70%,HBMChannels,1,HBMCode,J,HBMLocation,Bottom,HBMModule,top|hbm_ctrl|ch" + channel +
                "\n";
    design.insert(design.find('\n', at) + 1, rows);
    const auto values = outputs_of_a_design_with_errors(folder, "stack.wtr", design);
    ASSERT_EQ(values.count({"0", "HBM_Errors"}), 1u);
    EXPECT_NE(values.at({"0", "HBM_Errors"}).find("ERROR: Total number of HBM memory banks is 17"), std::string::npos)
        << values.at({"0", "HBM_Errors"});
}

// The Serenta sample on the part with two memory stacks, with more logic,
// memory ALMs, RAM and DSP blocks, PLLs and transceiver channels than the
// part holds: each error is listed on its page, the run ends with code 3 and
// the saved copy gives the same. (Memory-stack rows, which the Serenta window
// has no page for, are not read: ConvertedDesignFile tests name them.)
TEST(Wattrel, TheBatchRunOfASerentaDesignBeyondThePartsCapacityEndsWithCodeThree)
{
    const TEMP_DIR folder;
    std::string design = read_file(s_serenta_sample.toStdString());
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"Device,S5M050,", "Device,S5M050H,"},
             {"SP42A (42 mm<_VESSIK_COMMA_> 1517 balls)", "SP47H (47 mm<_VESSIK_COMMA_> 2112 balls)"},
             {"LOGICUSERINPUT_NUM_HALF_ALM,120000,", "LOGICUSERINPUT_NUM_HALF_ALM,1000000000,"},
             {"LUTRAMUSERINPUT_NUM_HALF_ALM,640,", "LUTRAMUSERINPUT_NUM_HALF_ALM,20000000,"},
             {"RAMBlocks,640,", "RAMBlocks,2000,"},
             {"DSPBlocks,384,", "DSPBlocks,20000,"},
             {"PLLUSERINPUT_NUM_BLOCKS,1,", "PLLUSERINPUT_NUM_BLOCKS,23,"},
             {"XCVRChannels,8,", "XCVRChannels,24,"},
             {"XCVRChannels,8,XCVRDataRate,16000,XCVRProtocol,PCI Express,XCVRDieId,0,XCVRStartingChannel,8,",
              "XCVRChannels,16,XCVRDataRate,16000,XCVRProtocol,PCI Express,XCVRDieId,1,XCVRStartingChannel,0,"}})
    {
        const std::size_t at = design.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        design.replace(at, from.size(), to);
    }
    const auto values = outputs_of_a_design_with_errors(folder, "stacks.wtr", design);
    expect_page_errors(values, {{"Logic_Errors", "ERROR: Total number of logic blocks is 100015000"},
                                {"Logic_Errors", "ERROR: Total number of memory ALMs is 10000000"},
                                {"RAM_Errors", "ERROR: Total number of memory ALMs is 10000000"},
                                {"RAM_Errors", "ERROR: Total number of RAM blocks is 2256"},
                                {"DSP_Errors", "ERROR: Total number of DSP blocks is 20256"},
                                {"PLL_Errors", "ERROR: Total number of PLLs is 25"},
                                {"XCVR_Errors", "Total number of XCVR channels utilized is 40"},
                                {"XCVR_Errors", "Channel locations will exceed 15"}});
}

// Damaged exports and conversions through the batch command: an export cut
// inside a line, and exports holding a text or a negative count where a
// number belongs, end with code 3, the pages' errors in the outputs name the
// damage, and neither standard error nor the outputs hold the text of a
// failed check; the current Talvex 10 designs run as Serenta designs and are
// estimated, with a regulator group for every rail.
TEST(Wattrel, DamagedExportsAndConvertedDesignsEndWithTheirFindingsNamed)
{
    const TEMP_DIR folder;
    const std::string serenta_export = read_file(WTR_SOURCE_DATA_DIR "/samples/serenta_export_wv.mwtr");
    const std::string talvex10_export = read_file(WTR_SOURCE_DATA_DIR "/samples/talvex10_export_kz.mwtr");
    std::size_t cut = 0;
    for (int line = 0; line < 27; ++line)
        cut = serenta_export.find('\n', cut) + 1;
    const struct
    {
        std::string name;
        std::string text;
        QString sample;
        const char* errors;
        const char* named;
    } runs[] = {
        {"cut.mwtr", serenta_export.substr(0, cut + 20), QString(), "Main_Errors",
         "The import file ends inside a line (line 28"},
        // A value the import cannot take is named with its line, costing
        // the row made of it.
        {"negative.mwtr", changed(serenta_export, "COUNT,20000,", "COUNT,-20000,"), QString(), "Logic_Errors",
         "Logic page: line 17 of the import file (a line of CW_LA_LAB) holds COUNT -20000; where a count"},
        {"fast.mwtr", changed(serenta_export, "LEOUT#clk_freq,300000000,", "LEOUT#clk_freq,fast,"), QString(),
         "Logic_Errors",
         "line 17 of the import file (a line of CW_LA_LAB) holds LEOUT#clk_freq fast; where a frequency"},
        {"many.mwtr", changed(talvex10_export, "COUNT,500,", "COUNT,many,"), QString(), "Logic_Errors",
         "holds COUNT many; where a count"},
        {"", "", QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/talvex10_sample.wtr"), "Report_Errors", "Errors (0)"},
        {"", "", QStringLiteral(WTR_SOURCE_DATA_DIR "/samples/talvex10_full.wtr"), "Report_Errors", "Errors (0)"},
    };
    for (const auto& run : runs)
    {
        const QString input =
            run.sample.isEmpty() ? QString::fromStdString(folder.write(run.name, run.text)) : run.sample;
        const std::string where = input.toStdString();
        const std::filesystem::path outputs = folder.path() / "outputs.csv";
        QStringList arguments = batch_command(input, QString::fromStdString(outputs.string()));
        if (!run.sample.isEmpty())
            arguments = QStringList{QStringLiteral("--family"), QStringLiteral("Serenta")} << arguments;
        const RUN_RESULT result = run_wattrel(folder, arguments);
        ASSERT_TRUE(result.m_finished) << where;
        EXPECT_EQ(result.m_exit_code, 3) << where << "\n" << result.m_stderr.toStdString();
        // The outputs' escapes, turned into what a reader sees.
        std::string text = read_file(outputs);
        for (const auto& [token, plain] : std::vector<std::pair<std::string, std::string>>{
                 {"<_VESSIK_COMMA_>", ";"}, {"<_VESSIK_DQUOTE_>", ""}, {"<_VESSIK_NEWLINE_>", " "}})
        {
            for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
                text.replace(at, token.size(), plain);
        }
        const std::size_t errors = text.find(std::string(",") + run.errors + ",");
        ASSERT_NE(errors, std::string::npos) << where;
        EXPECT_NE(text.substr(errors, text.find('\n', errors) - errors).find(run.named), std::string::npos)
            << where << "\n"
            << text.substr(errors, text.find('\n', errors) - errors);
        const std::string everything = text + result.m_stderr.toStdString();
        for (const char* internal : {".cpp:", ".h:", "!=", "ontact"})
            EXPECT_EQ(everything.find(internal), std::string::npos) << where << ": " << internal;
        const auto values = read_output_fields(outputs);
        const auto total = values.find({"0", "Main_TotalPower"});
        ASSERT_NE(total, values.end()) << where;
        EXPECT_GT(std::stod(total->second), 1.0) << where;
    }
}

// A design that holds only its family block (the header, the begin line, the
// family block and the end line of a bundled design) opens as a new design
// of its part: the first run names the lines a save writes that it lacks,
// and its saved copy opens with no error and no warning on any page. A new
// design has a regulator group for every rail it draws current from and a
// thermal solution at the default settings.
TEST(Wattrel, ADesignOfOnlyItsFamilyBlockSavesAsADesignWithoutFindings)
{
    const std::vector<std::string> samples = {"talvex10_sample.wtr", "talvex10_full.wtr", "serenta_sample.wtr"};
    std::vector<TEMP_DIR> folders(samples.size());
    const auto run_all = [&](const char* input, const char* outputs, const char* copy) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const TEMP_DIR& folder : folders)
        {
            processes.push_back(std::make_unique<QProcess>());
            start_wattrel(
                *processes.back(), folder,
                batch_command(QString::fromStdString((folder.path() / input).string()),
                              QString::fromStdString((folder.path() / outputs).string()),
                              copy == nullptr ? QString() : QString::fromStdString((folder.path() / copy).string())));
        }
        std::vector<RUN_RESULT> results;
        for (const auto& process : processes)
            results.push_back(finish_wattrel(*process));
        return results;
    };
    for (size_t i = 0; i < samples.size(); ++i)
    {
        std::istringstream lines(read_file(std::string(WTR_SOURCE_DATA_DIR "/samples/") + samples[i]));
        std::string kept;
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("BLOCK,", 0) != 0 || line.rfind("BLOCK,design_", 0) == 0 ||
                line.rfind("BLOCK,family_definition,", 0) == 0)
                kept += line + "\n";
        }
        ASSERT_NE(kept.find("BLOCK,family_definition,"), std::string::npos) << samples[i];
        folders[i].write("family.wtr", kept);
    }
    const std::vector<RUN_RESULT> first = run_all("family.wtr", "first.csv", "copy.wtr");
    const std::vector<RUN_RESULT> again = run_all("copy.wtr", "outputs.csv", nullptr);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        SCOPED_TRACE(samples[i]);
        ASSERT_TRUE(first[i].m_finished);
        ASSERT_TRUE(again[i].m_finished);
        EXPECT_EQ(again[i].m_exit_code, 0) << again[i].m_stderr.toStdString();
        const auto values = read_output_fields(folders[i].path() / "outputs.csv");
        ASSERT_FALSE(values.empty());
        for (const auto& [key, text] : values)
        {
            const std::string& range = key.second;
            if (range.size() > 7 && range.compare(range.size() - 7, 7, "_Errors") == 0)
            {
                EXPECT_EQ(text, "Errors (0)") << range;
            }
            if (range.size() > 9 && range.compare(range.size() - 9, 9, "_Warnings") == 0)
            {
                EXPECT_EQ(text, "Warnings (0)") << range;
            }
        }
        const auto total = values.find({"0", "Main_TotalPower"});
        ASSERT_NE(total, values.end());
        EXPECT_GT(std::stod(total->second), 0.0);
    }
}

// Bytes of a damaged file (an escape sequence that clears a terminal, a
// bell, a NUL byte, bytes that are no UTF-8, a run of 600 bytes) in a version
// line, a header value, an I/O standard or a line of a design reach neither
// standard error nor the outputs as they are: each message quotes them
// escaped and cut, and a NUL byte cuts no message short. A design whose
// lines after its header are no lines of a design is named damaged, with
// those lines, and is not sent to name its family.
TEST(Wattrel, DamagedBytesOfAFileReachNeitherStandardErrorNorTheOutputs)
{
    const TEMP_DIR folder;
    const std::string damage = std::string("\x1b[2J\x07\0\xff\xc3(", 9) + std::string(600, 'Z') + "end";
    const QString quoted = QStringLiteral("\\x1B[2J\\x07\\x00\\xFF\\xC3(ZZZ");
    const std::string serenta = read_file(WTR_SOURCE_DATA_DIR "/samples/serenta_sample.wtr");
    const std::string talvex10 = read_file(WTR_SOURCE_DATA_DIR "/samples/talvex10_sample.wtr");
    const std::string talvex10_export = read_file(WTR_SOURCE_DATA_DIR "/samples/talvex10_export_kz.mwtr");
    const struct
    {
        const char* name;
        std::string text;
        int exit_code;
        // What standard error or the outputs say, before the quote.
        const char* told;
    } runs[] = {
        {"version.wtr", changed(serenta, "ZAN_IMPORT_VERSION,4.2", "ZAN_IMPORT_VERSION,4." + damage), 1,
         "is a version \"4."},
        {"family.wtr", changed(serenta, "Family,Serenta", "Family,Serenta" + damage), 1, "names the family \"Serenta"},
        {"device.mwtr", changed(talvex10_export, "DEVICE,T10M016", "DEVICE,T10M016" + damage), 3, "DEVICE \"T10M016"},
        {"standard.mwtr", changed(talvex10_export, "I/O pad#io_standard,1.8 V", "I/O pad#io_standard,1.8 V" + damage),
         3, "\"1.8 V"},
        {"standard.wtr", changed(talvex10, "IOUSERINPUT_IO_STANDARD,1.8 V", "IOUSERINPUT_IO_STANDARD,1.8 V" + damage),
         3, "the file holds \"1.8 V"},
        {"line.wtr", changed(serenta, "BLOCK,hidden_part_grades", "180000" + damage + "\nBLOCK,hidden_part_grades"), 3,
         "its line 5 \"180000"},
        // Lines after the begin line a save writes first and before the
        // family block: the damage is named, not the cut.
        {"garbage.wtr", "ZAN_IMPORT_VERSION,4.2\nBLOCK,design_begin\nnotes\n" + damage + "\n", 1,
         "is damaged: 2 of its lines are neither its version line nor lines of a block: line 3 \"notes\" and line "
         "4 \""},
    };
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto& run : runs)
    {
        const std::string input = folder.write(run.name, run.text);
        const std::filesystem::path outputs = folder.path() / (std::string(run.name) + ".csv");
        processes.push_back(std::make_unique<QProcess>());
        start_wattrel(*processes.back(), folder,
                      batch_command(QString::fromStdString(input), QString::fromStdString(outputs.string())));
    }
    for (std::size_t at = 0; at < processes.size(); ++at)
    {
        const auto& run = runs[at];
        SCOPED_TRACE(run.name);
        const RUN_RESULT result = finish_wattrel(*processes[at]);
        ASSERT_TRUE(result.m_finished);
        EXPECT_EQ(result.m_exit_code, run.exit_code) << result.m_stderr.toStdString();
        const std::filesystem::path outputs = folder.path() / (std::string(run.name) + ".csv");
        const QString written = std::filesystem::exists(outputs)
                                    ? QString::fromUtf8(QByteArray::fromStdString(read_file(outputs)))
                                    : QString();
        const QString told = result.m_stderr + written;
        for (const QChar character : told)
        {
            EXPECT_FALSE(
                (character < QChar(0x20) && character != QLatin1Char('\n') && character != QLatin1Char('\t')) ||
                character == QChar(0x7F) || character == QChar::ReplacementCharacter)
                << "U+" << std::hex << character.unicode();
        }
        EXPECT_FALSE(told.contains(QString(250, QLatin1Char('Z'))));
        // The outputs write a double quote as its token.
        QString readable = told;
        readable.replace(QStringLiteral("<_VESSIK_DQUOTE_>"), QStringLiteral("\""));
        const int quote = readable.indexOf(QString::fromUtf8(run.told) + quoted);
        EXPECT_GE(quote, 0) << readable.toStdString();
        EXPECT_GE(readable.indexOf(QStringLiteral("Z\"..."), quote), 0) << readable.toStdString();
        EXPECT_FALSE(result.m_stderr.contains(QStringLiteral("--family")) && run.exit_code == 1 &&
                     std::string(run.name) != "family.wtr")
            << result.m_stderr.toStdString();
        // The refusal of the version goes on past the NUL byte to its end.
        if (std::string(run.name) == "version.wtr")
        {
            EXPECT_TRUE(result.m_stderr.contains(QStringLiteral("Import canceled."))) << result.m_stderr.toStdString();
        }
    }
}
