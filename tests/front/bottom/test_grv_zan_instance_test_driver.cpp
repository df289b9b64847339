/*
 * Checks the script runner and the command-line test commands by capturing what they print and
 * comparing the requests that reach a scripted back end. Script text or a command word goes into
 * the driver, which turns it into cell edits and button pushes on the instance; each test then
 * reads both the output and the list of pushes. The command-line tests put their options in place
 * before they call the driver, since it takes its command and file names from there. The last
 * tests let the driver shut the process down, so they run in child processes and judge the exit
 * code and the standard error text.
 */
#include "grv_zan_instance_test_driver.h"

#include "grv_model_group_factory.h"
#include "grv_zan_instance.h"

#include "captured_stdout.h"
#include "driver_world.h"
#include "instance_world.h"
#include "qt_printers.h"
#include "scoped_cfg_value.h"
#include "scoped_cmdline.h"
#include "scoped_debug_level.h"
#include "temp_dir.h"
#include "test_cmdline.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using testing::HasSubstr;

// Covers line numbering, trimming, the order of the hooks and the stop at a failure in one script,
// so that the printed text, the hook calls and the pushes can be compared line by line.
TEST(GrvZanInstanceTestDriver, ScriptLinesRunInOrderUntilTheFirstFailure)
{
    DRIVER_WORLD w;
    const QString file = w.write("s.txt", "\n"
                                          "   Set_Cell, A , 1, 0 ,  7  \n"
                                          "set_cell , A, 0, 0, 1\n"
                                          "# comment, x\n"
                                          ", nothing\n"
                                          "reset\n"
                                          "device,T10M016,ignored\n"
                                          "click_button, recalculate\n"
                                          "set_cell, A, x, y, 1\n"
                                          "reset\n");
    std::vector<std::string> hooks;
    // Builds a hook that notes its kind, the line number, the command as written and the
    // arguments. The "|" between arguments would make a leftover blank or an extra argument
    // visible in the comparison.
    const auto hook = [&hooks](const char* kind) {
        return [&hooks, kind](int line, const QString& command, const QStringList& arguments) {
            hooks.push_back(std::string(kind) + std::to_string(line) + " " + command.toStdString() + "(" +
                            arguments.join("|").toStdString() + ")");
        };
    };
    bool result = false;
    EXPECT_EQ(captured_stdout([&] { result = w.driver.runscript(file, hook("pre "), hook("post ")); }),
              "w | runscript | line 3 | unknown command: 'set_cell '\n"
              "w | runscript | line 4 | unknown command: '# comment'\n"
              "E | runscript | " +
                  file.toStdString() + ":9 | Failed to convert y to integer\n");
    EXPECT_TRUE(result) << "an error in a command still runs the script";
    EXPECT_EQ(hooks, (std::vector<std::string>{
                         "pre 2 Set_Cell(A|1|0|7)",
                         "post 2 Set_Cell(A|1|0|7)",
                         "pre 3 set_cell (A|0|0|1)",
                         "pre 4 # comment(x)",
                         "pre 6 reset()",
                         "post 6 reset()",
                         "pre 7 device(T10M016|ignored)",
                         "post 7 device(T10M016|ignored)",
                         "pre 8 click_button(recalculate)",
                         "post 8 click_button(recalculate)",
                         "pre 9 set_cell(A|x|y|1)",
                     }));
    EXPECT_EQ(w.pushed(), (std::vector<std::string>{set_cell("A", 1, 0, "7"), button("reset"),
                                                    set_cell("Device", 0, 0, "T10M016"), button("recalculate")}));
}

// Pins the mapping from script words to requests. Command words match in any case, "save" and
// "export_zan" make the same request, and the button name "cmdReset" pushes "reset".
TEST(GrvZanInstanceTestDriver, EachScriptCommandMakesItsRequest)
{
    const struct
    {
        const char* line;
        // Values stay text on their way to the back end: "007" keeps its zeros and "text with
        // blanks " loses just the outer blank. Row -1 is passed on as it is, not refused.
        std::vector<std::string> pushed;
    } cases[] = {
        {"set_cell, Range, 2, 1, 007", {set_cell("Range", 2, 1, "007")}},
        {"SET_CELL, Range, -1, 3, text with blanks ", {set_cell("Range", -1, 3, "text with blanks")}},
        {"reset, ignored", {button("reset")}},
        {"import, d.wtr", {button("import", "d.wtr")}},
        {"export_output_fields, o.csv", {button("export_output_fields", "o.csv")}},
        {"export_zan, s.wtr", {button("export_zan", "s.wtr")}},
        {"save, s.wtr", {button("export_zan", "s.wtr")}},
        {"family, Talvex", {set_cell("Family", 0, 0, "Talvex")}},
        {"Device, T10M016", {set_cell("Device", 0, 0, "T10M016")}},
        {"package, FBG484", {set_cell("Package", 0, 0, "FBG484")}},
        {"tempgrade, Industrial", {set_cell("TempGrade", 0, 0, "Industrial")}},
        {"powerchar, Typical", {set_cell("PowerChar", 0, 0, "Typical")}},
        {"xcvrgrade, 2", {set_cell("XCVRGrade", 0, 0, "2")}},
        {"click_button, cmdReset", {button("reset")}},
        {"click_button, recalculate", {button("recalculate")}},
    };
    // A new world for each row keeps the pushes of one command out of the next row's comparison.
    // The empty output shows that no warning or error line was written.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        DRIVER_WORLD w;
        EXPECT_EQ(w.run_script(c.line), "");
        EXPECT_EQ(w.pushed(), c.pushed);
    }
}

// A command that fails must do so before it sends anything, so that a bad line leaves the model as
// it was.
TEST(GrvZanInstanceTestDriver, FailingCommandsWriteOneErrorLineAndPushNothing)
{
    const struct
    {
        const char* line;
        // The text after the file and line number. An empty argument still counts as one:
        // "set_cell, A, 1, , 1" passes the check for four arguments and then fails to convert,
        // which leaves two blanks in the message. Button names, unlike command words, are matched
        // by case, so "Recalculate" is unknown.
        const char* error;
    } cases[] = {
        {"device", "Invalid number of arguments: wanted 1, got 0"},
        {"device, MAX_OF_DROPDOWN", "Qt ZAN runscript doesn't support 'MAX_OF_DROPDOWN'"},
        {"set_cell, A, 1, 2", "Invalid number of arguments: wanted 4, got 3"},
        {"set_cell, A, r, c, 1", "Failed to convert c to integer"},
        {"set_cell, A, r, 0, 1", "Failed to convert r to integer"},
        {"set_cell, A, 1, , 1", "Failed to convert  to integer"},
        {"import", "Invalid number of arguments: wanted 1, got 0"},
        {"save", "Invalid number of arguments: wanted 1, got 0"},
        {"click_button", "Invalid number of arguments: wanted 1, got 0"},
        {"click_button, cmdOther", "Qt ZAN can't click unknown button 'cmdOther'"},
        {"click_button, Recalculate", "Qt ZAN can't click unknown button 'Recalculate'"},
        {"export_view, v.txt", "Qt ZAN runscript doesn't know how to 'export_view'"},
        {"click_on_me", "Qt ZAN runscript doesn't know how to 'click_on_me'"},
        {"testdsp", "Qt ZAN runscript doesn't know how to 'testdsp'"},
        {"test_goto_cmd_button", "Qt ZAN runscript doesn't know how to 'test_goto_cmd_button'"},
        {"timer", "Qt ZAN runscript doesn't know how to 'timer'"},
        {"input_timer", "Qt ZAN runscript doesn't know how to 'input_timer'"},
        {"get_rows, Range", "Invalid number of arguments: wanted 2, got 1"},
        {"testprofiles, p.txt", "Invalid number of arguments: wanted 2, got 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        DRIVER_WORLD w;
        bool result = false;
        // The added "reset" would push a request if the script went on after the failing first
        // line; the empty list of pushes below rules that out.
        const std::string output = w.run_script(std::string(c.line) + "\nreset\n", &result);
        EXPECT_EQ(output, "E | runscript | " + (w.dir.path() / "s.txt").string() + ":1 | " + c.error + "\n");
        // The result says that the script was opened and run, not that its commands worked.
        // Failures show in the "E" line instead.
        EXPECT_TRUE(result);
        EXPECT_EQ(w.pushed(), std::vector<std::string>{});
    }
}

TEST(GrvZanInstanceTestDriver, AScriptThatCannotBeOpenedRunsNothing)
{
    DRIVER_WORLD w;
    bool called = false;
    const auto hook = [&called](int, const QString&, const QStringList&) { called = true; };
    // Starts as true so that the check for false below proves that runscript set it.
    bool result = true;
    EXPECT_EQ(captured_stdout([&] {
                  result = w.driver.runscript(QString::fromStdString((w.dir.path() / "none.txt").string()), hook, hook);
              }),
              "");
    // An unopened file is told through the result alone: no output line and no hook call comes
    // with it.
    EXPECT_FALSE(result);
    EXPECT_FALSE(called);
}

TEST(GrvZanInstanceTestDriver, HelpersCheckTheirArguments)
{
    DRIVER_WORLD w;
    EXPECT_EQ(GRV_ZAN_INSTANCE_TEST_DRIVER::int_argument({"a", "-12", "x"}, 1), -12);
    // Numbers are read as plain decimal, so a hexadecimal form is refused. An index past the end
    // of the list, as on the next line, raises the same exception type instead of reading outside
    // the list.
    EXPECT_THROW(GRV_ZAN_INSTANCE_TEST_DRIVER::int_argument({"a", "0x10"}, 1), std::invalid_argument);
    EXPECT_THROW(GRV_ZAN_INSTANCE_TEST_DRIVER::int_argument({"a"}, 1), std::invalid_argument);

    w.world.add_column("Menu", 2);
    // Ties a three-entry list to row 1, column 0 of "Menu". The range is created and sized in a
    // first answer, before the second one fills its cells. The order of the numbers differs:
    // "resize" gives 3 first, while the index that runs from 0 to 2 comes second in "set_cell".
    w.world.answer({{"create_hidden_range", "Menu_values", "Menu", 1, 0}, {"resize", "Menu_values", 3, 1}});
    w.world.answer({{"set_cell", "Menu_values", 0, 0, "a"},
                    {"set_cell", "Menu_values", 0, 1, "b"},
                    {"set_cell", "Menu_values", 0, 2, "c"}});
    EXPECT_EQ(w.driver.get_range_dropdown_values("Menu", 1, 0), (QStringList{"a", "b", "c"}));
    // A cell without a dropdown in a known range gives an empty list; an unknown range name, tried
    // next, is an error.
    EXPECT_EQ(w.driver.get_range_dropdown_values(QString("Menu"), 0, 0), QStringList{});
    // Caught by hand because the message is compared as well as the type. The ADD_FAILURE line is
    // reached when nothing was thrown.
    try
    {
        w.driver.get_range_dropdown_values("Nowhere", 0, 0);
        ADD_FAILURE() << "no error";
    }
    catch (const std::invalid_argument& error)
    {
        EXPECT_STREQ(error.what(), "Qt ZAN can't find named dropdown range 'Nowhere'");
    }
}

// The test commands, with the window left open ("zanm_close_after_test"
// off) so that the process goes on.
TEST(GrvZanInstanceTestDriver, TestCommandsReportTheirRun)
{
    const SCOPED_CFG_VALUE keep_open("zanm_close_after_test", "OFF");
    // Command words are matched by case here, unlike in scripts: "Import" counts as no command and
    // leaves batch mode off. A recognised word turns batch mode on even when it then fails, as
    // "timer" and a runscript without an input do.
    const struct
    {
        const char* what;
        std::vector<std::pair<ZANM_CMDLINE::OPTION_ID, const char*>> options;
        // With tracing on, a line is printed for each script command before it runs, so
        // "nothing(a, b)" comes ahead of its own unknown-command warning. The blank second line of
        // that script prints nothing but still moves the next command to number 3.
        bool trace;
        const char* script; // written to the input file when given
        const char* output; // "%s" stands for the script file
        std::vector<std::string> pushed;
        bool batch_mode_after; // batch mode stays on after a command
    } cases[] = {
        {"no command", {}, false, nullptr, "", {}, false},
        {"an unknown word", {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "Import"}}, false, nullptr, "", {}, false},
        {"import with only an input",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "import"}, {ZANM_CMDLINE::ZAN_INPUT, "d.wtr"}},
         false,
         nullptr,
         "i | import | d.wtr -->  | \n",
         {button("import", "d.wtr")},
         true},
        {"import, export and save",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "import"},
          {ZANM_CMDLINE::ZAN_INPUT, "d.wtr"},
          {ZANM_CMDLINE::ZAN_OUTPUT, "o.csv"},
          {ZANM_CMDLINE::ZAN_SAVE, "s.wtr"}},
         false,
         nullptr,
         "i | import | d.wtr --> o.csv | s.wtr\n",
         {button("import", "d.wtr"), button("export_output_fields", "o.csv"), button("export_zan", "s.wtr")},
         true},
        {"runscript without an input", {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}}, false, nullptr, "", {}, true},
        {"runscript",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}},
         false,
         "reset\n",
         "i | runscript | %s\ni | runscript | %s finished: success\n",
         {button("reset")},
         true},
        {"runscript with trace lines",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}},
         true,
         "Reset\n\nnothing, a,b\nset_cell,A,0,0,1\n",
         "i | runscript | %s\n"
         "i | runscript | %s:1 | Reset()\n"
         "i | runscript | %s:3 | nothing(a, b)\n"
         "w | runscript | line 3 | unknown command: 'nothing'\n"
         "i | runscript | %s:4 | set_cell(A, 0, 0, 1)\n"
         "i | runscript | %s finished: success\n",
         {button("reset"), set_cell("A", 0, 0, "1")},
         true},
        {"runscript of a missing file",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}, {ZANM_CMDLINE::ZAN_INPUT, "/nonexistent/s.txt"}},
         false,
         nullptr,
         "i | runscript | /nonexistent/s.txt\ni | runscript | /nonexistent/s.txt finished: failure\n",
         {},
         true},
        {"runprofiles",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runprofiles"}},
         false,
         nullptr,
         "E | runprofiles | Qt ZAN doesn't know how to 'runprofiles'\n",
         {},
         true},
        {"timer",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "timer"}},
         false,
         nullptr,
         "E | timer | Qt ZAN doesn't know how to 'timer'\n",
         {},
         true},
        {"profile_timer",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "profile_timer"}},
         false,
         nullptr,
         "E | profile_timer | Qt ZAN doesn't know how to 'profile_timer'\n",
         {},
         true},
        {"input_timer",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "input_timer"}},
         false,
         nullptr,
         "E | input_timer | Qt ZAN doesn't know how to 'input_timer'\n",
         {},
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DRIVER_WORLD w;
        // Begins each row with no options, so that an input or output name from the row before
        // cannot leak in. The row's own options are added after this.
        const SCOPED_CMDLINE cmdline({}, c.trace);
        for (const auto& option : c.options)
            test_cmdline().set_option(option.first, option.second);
        QString script;
        // The path lies in this row's temporary folder and is not known when the table is built,
        // so the input option is set here and "%s" stands for it in the expected output.
        if (c.script != nullptr)
        {
            script = w.write("s.txt", c.script);
            test_cmdline().set_option(ZANM_CMDLINE::ZAN_INPUT, script.toUtf8().constData());
        }
        QWidget window;
        window.show();
        // Level -1 silences the debug lines, which is where messages go in batch mode.
        const SCOPED_DEBUG_LEVEL quiet(-1);
        EXPECT_EQ(captured_stdout([&] { w.driver.run(); }), QString(c.output).replace("%s", script).toStdString());
        EXPECT_EQ(w.pushed(), c.pushed);
        EXPECT_EQ(w.world.instance->is_batch_mode(), c.batch_mode_after);
        EXPECT_TRUE(window.isVisible()) << "the window stays open";
    }
}

// Separates the three outcomes that run() hides: true for a command that ran, false for a word
// that is no command, and an exception for a command that is known but not supported. run() turns
// that exception into an "E" line.
TEST(GrvZanInstanceTestDriver, DispatchTellsWhetherACommandRan)
{
    DRIVER_WORLD w;
    {
        // Without an input the import still counts as run and prints its line with empty names,
        // but it pushes nothing, as the last check of the test confirms. The block ends this
        // command line before the next one is set up.
        const SCOPED_CMDLINE cmdline({{ZANM_CMDLINE::ZAN_TEST_COMMAND, "import"}});
        EXPECT_EQ(captured_stdout([&] { EXPECT_TRUE(w.driver.dispatch()); }), "i | import |  -->  | \n");
    }
    {
        const SCOPED_CMDLINE cmdline({{ZANM_CMDLINE::ZAN_TEST_COMMAND, "RUNSCRIPT"}});
        EXPECT_FALSE(w.driver.dispatch());
    }
    const SCOPED_CMDLINE cmdline({{ZANM_CMDLINE::ZAN_TEST_COMMAND, "timer"}});
    EXPECT_THROW(w.driver.dispatch(), std::invalid_argument);
    EXPECT_EQ(w.pushed(), std::vector<std::string>{});
}

// The shutdown ends the process, so each case runs in a process of its own.
// The driver's standard output is sent to the standard error stream, which
// the death test matches; a timer just before the shutdown delay shows that
// the process lives that long.
namespace
{
// Decides who ends the process. With EXEC the event loop returns a code, which is then passed to
// std::exit; with BY_HAND there is no loop to leave, so the process has to end from within an
// event.
enum class EVENTS
{
    EXEC,   // the application's event loop, as the launcher runs it
    BY_HAND // events processed without an event loop
};

// Runs the driver over a window that is shown, as a main window would, then
// processes events until the process ends. The process's own temporary
// folder goes just before the end, as its destructor will not run.
void run_until_shutdown(const std::function<void(SCRIPTED_BACK_END&)>& prepare,
                        const std::string& suppress_file,
                        EVENTS events,
                        const std::filesystem::path& folder)
{
    std::cout.rdbuf(std::cerr.rdbuf());
    SCRIPTED_BACK_END back_end;
    answer_file_requests(back_end);
    // Runs before the instance is created, so that the settings and answers it puts in the back
    // end are there for the initialisation.
    prepare(back_end);
    // Allocated with new and not deleted here, because the shutdown deletes the window once an
    // event loop runs. The root goes with it as its child, so neither may be owned by this
    // function as well.
    auto* window = new QWidget;
    auto* root = new QWidget(window);
    // Becomes null when the window is destroyed, which lets the timer below tell a deleted window
    // from one that is merely hidden.
    const QPointer<QWidget> watched(window);
    window->show();
    std::unique_ptr<GRV_ZAN_INSTANCE> instance =
        GRV_ZAN_INSTANCE::create_instance(root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
    const SCOPED_DEBUG_LEVEL quiet(-1);
    // The driver is a temporary and is gone at the end of this statement, while the process ends
    // later. The delayed shutdown therefore cannot lean on the driver object.
    GRV_ZAN_INSTANCE_TEST_DRIVER(*instance).run();
    // Printed before any further event is processed, so it shows that the window is hidden by the
    // time run() returns and not after the delay.
    std::cerr << "window " << (window->isVisible() ? "shown" : "hidden") << "\n";
    if (!suppress_file.empty())
        std::cerr << "suppress file " << (std::filesystem::exists(suppress_file) ? "exists" : "missing") << "\n";
    // The delay is counted from here, a little after the driver has started its own, and the 200
    // ms margin has to cover that gap. A precise timer is asked for because Qt's default one may
    // be off by some percent of its interval. The folder is captured by value, and the error_code
    // overload keeps a failed removal from throwing inside the event handler.
    QTimer::singleShot(GRV_ZAN_INSTANCE_TEST_DRIVER::SHUTDOWN_DELAY_MS - 200, Qt::PreciseTimer, [&watched, folder] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::cerr << "window " << (watched.isNull() ? "deleted" : "kept") << ", still running\n";
    });
    if (events == EVENTS::EXEC)
    {
        const int code = QCoreApplication::exec();
        std::cerr << "exec returned " << code << "\n";
        std::exit(code);
    }
    // Sleeps until an event arrives instead of spinning. The loop has no way out, so a shutdown
    // that never came would show as a test that hangs.
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
} // namespace

TEST(GrvZanInstanceTestDriverDeathTest, ASuccessfulRunEndsWithCodeZero)
{
    const TEMP_DIR dir;
    const std::string suppress = (dir.path() / "suppress.txt").string();
    const SCOPED_CMDLINE cmdline({{ZANM_CMDLINE::ZAN_TEST_COMMAND, "import"},
                                  {ZANM_CMDLINE::ZAN_INPUT, "d.wtr"},
                                  {ZANM_CMDLINE::ZAN_SAVE, "s.wtr"}});
    // The expected text is a regular expression, hence the escaped bars and brackets. Its order
    // matters: the window is hidden at once, it is deleted before the delay is over, and the
    // shutdown line follows the "still running" line.
    EXPECT_EXIT(run_until_shutdown(
                    [&](SCRIPTED_BACK_END& back_end) {
                        back_end.set_ini_setting("suppress_message_boxes", QString::fromStdString(suppress));
                    },
                    suppress, EVENTS::EXEC, dir.path()),
                testing::ExitedWithCode(0),
                "i \\| import \\| d.wtr -->  \\| s.wtr\n"
                "window hidden\n"
                "suppress file exists\n"
                "window deleted, still running\n"
                "\\[ Shutting down WTR \\]\n"
                "exec returned 0\n");
}

TEST(GrvZanInstanceTestDriverDeathTest, AFailedRunEndsWithCodeOne)
{
    const TEMP_DIR dir;
    // These strings stay alive for the whole test because the table below keeps pointers into them
    // through c_str().
    const std::string script = dir.write("s.txt", "reset\nclick_button, nothing\nreset\n");
    const std::string edit = dir.write("edit.txt", "set_cell, A, 0, 0, 1\n");
    const std::string failing_script =
        "E \\| runscript \\| .*s.txt:2 \\| Qt ZAN can't click unknown button 'nothing'\n";
    // The exit code is stricter than the printed result. A script can report "finished: success"
    // and still end with code 1, either because a command wrote an "E" line or because the back
    // end sent an error message. A runscript without an input prints nothing at all and ends with
    // 1 too.
    const struct
    {
        const char* what;
        std::vector<std::pair<ZANM_CMDLINE::OPTION_ID, const char*>> options;
        std::vector<QVariantList> answers; // to every cell edit
        EVENTS events;
        std::string output;
    } cases[] = {
        {"a failing script command",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}, {ZANM_CMDLINE::ZAN_INPUT, script.c_str()}},
         {},
         EVENTS::BY_HAND,
         "i \\| runscript \\| .*s.txt\n" + failing_script + "i \\| runscript \\| .*s.txt finished: success\n"},
        {"an error message of the back end",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}, {ZANM_CMDLINE::ZAN_INPUT, edit.c_str()}},
         {{"display_message", "Value rejected", true}},
         EVENTS::EXEC,
         "i \\| runscript \\| .*edit.txt\ni \\| runscript \\| .*edit.txt finished: success\n"},
        {"a command that returns false", {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "runscript"}}, {}, EVENTS::BY_HAND, ""},
        {"a command that throws",
         {{ZANM_CMDLINE::ZAN_TEST_COMMAND, "input_timer"}},
         {},
         EVENTS::EXEC,
         "E \\| input_timer \\| Qt ZAN doesn't know how to 'input_timer'\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SCOPED_CMDLINE cmdline({});
        for (const auto& option : c.options)
            test_cmdline().set_option(option.first, option.second);
        EXPECT_EXIT(run_until_shutdown(
                        [&](SCRIPTED_BACK_END& back_end) {
                            if (c.answers.empty())
                                return;
                            // Answers cell edits and stays silent on other requests. For edit.txt,
                            // its single set_cell brings back "Value rejected" flagged as an
                            // error, which is the sole cause of code 1 in that case.
                            back_end.set_responder([&back_end, &c](long id, const QVariant& message) {
                                if (message.toList().value(0) != "set_cell")
                                    return;
                                for (const QVariantList& answer : c.answers)
                                    back_end.queue(id, answer);
                            });
                        },
                        "", c.events, dir.path()),
                    testing::ExitedWithCode(1),
                    c.output + "window hidden\n" +
                        (c.events == EVENTS::EXEC
                             ? "window deleted, still running\n\\[ Shutting down WTR \\]\nexec returned 1\n"
                             // Deferred deletions wait for an event loop.
                             : "window kept, still running\n\\[ Shutting down WTR \\]\n"));
    }
}
