/*
 * Runs the test command named on the command line against one instance, and ends the program with
 * an exit code that sums up the outcome. run() hands over to dispatch(), which finds the handler
 * in a table; the runscript handler reads a text file and sends its lines through a second table
 * to the runscript_ methods. These all work on the same instance, so a script line starts from
 * whatever the lines before it left there. Errors travel as exceptions: runscript() turns one from
 * a script command into an error line and stops the script, while run() does the same for a test
 * command. The sweeps share walk(), which sets dropdown cells one range after another and calls an
 * action for each complete selection.
 */
#include "grv_zan_instance_test_driver.h"

#include "grv_design_file_names.h"
#include "grv_named_range_base.h"
#include "grv_report_line.h"
#include "grv_test_profile.h"
#include "grv_zan_instance.h"

#include "front_end_terms.h"

#include "ksb_cfg_ini/cfg_ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <iostream>
#include <new>
#include <stdexcept>

// A word missing from this table makes dispatch() answer false, and run() then leaves the windows
// open as if no test had been asked for. A word that is listed but has no implementation throws
// instead, so that it ends in an error line and a failed run.
const QMap<QString, GRV_ZAN_INSTANCE_TEST_DRIVER::TEST_COMMAND> GRV_ZAN_INSTANCE_TEST_DRIVER::s_test_commands = {
    {QStringLiteral("import"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_import},
    {QStringLiteral("runscript"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_runscript},
    {QStringLiteral("runprofiles"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_runprofiles},
    {QStringLiteral("timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_timer},
    {QStringLiteral("profile_timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_profile_timer},
    {QStringLiteral("input_timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_input_timer},
};

// The keys have to be in lower case, because runscript() lowers the script's word before it looks
// here. A key with a capital letter could not be reached.
const QMap<QString, GRV_ZAN_INSTANCE_TEST_DRIVER::RUNSCRIPT_COMMAND>
    GRV_ZAN_INSTANCE_TEST_DRIVER::s_runscript_commands = {
        {QStringLiteral("set_cell"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_set_cell},
        {QStringLiteral("reset"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_reset},
        {QStringLiteral("import"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_import},
        {QStringLiteral("export_output_fields"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_export_output_fields},
        {QStringLiteral("export_zan"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_export_zan},
        {QStringLiteral("export_view"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_export_view},
        {QStringLiteral("click_on_me"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_click_on_me},
        {QStringLiteral("save"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_save},
        {QStringLiteral("family"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_family},
        {QStringLiteral("device"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_device},
        {QStringLiteral("package"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_package},
        {QStringLiteral("tempgrade"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_tempgrade},
        {QStringLiteral("powerchar"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_powerchar},
        {QStringLiteral("xcvrgrade"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_xcvrgrade},
        {QStringLiteral("testio"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testio},
        {QStringLiteral("testip"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testip},
        {QStringLiteral("testdsp"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testdsp},
        {QStringLiteral("testcombinations"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testcombinations},
        {QStringLiteral("testprofiles"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testprofiles},
        {QStringLiteral("test_view_controller_consistency"),
         &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_test_view_controller_consistency},
        {QStringLiteral("test_device_defaults"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_test_device_defaults},
        {QStringLiteral("dump_display_names"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_dump_display_names},
        {QStringLiteral("click_button"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_click_button},
        {QStringLiteral("test_goto_cmd_button"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_test_goto_cmd_button},
        {QStringLiteral("get_rows"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_get_rows},
        {QStringLiteral("iter_device_package_powerchar"),
         &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_iter_device_package_powerchar},
        {QStringLiteral("iter_device_package_powerchar_devicegrade"),
         &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_iter_device_package_powerchar_devicegrade},
        {QStringLiteral("timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_timer},
        {QStringLiteral("profile_timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_profile_timer},
        {QStringLiteral("input_timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_input_timer},
        {QStringLiteral("input_single_timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_input_single_timer},
};

GRV_ZAN_INSTANCE_TEST_DRIVER::GRV_ZAN_INSTANCE_TEST_DRIVER(GRV_ZAN_INSTANCE& instance) : m_instance(instance)
{
}

// There are three ways out. With no command run, batch mode is put back and the program carries
// on. With a command run but closing switched off, the instance stays as the test left it, still
// in batch mode. Otherwise the main window is closed and a delayed shutdown with the exit code is
// queued.
void GRV_ZAN_INSTANCE_TEST_DRIVER::run()
{
    const bool close_after_test = cfg_is_on("zanm_close_after_test", VESSIK_TRUE) != 0;
    const bool previous = m_instance.set_batch_mode(true);
    // Taken before the command starts, so that the comparison at the end sees error lines written
    // during the run, those of the catch blocks below included, and not earlier ones.
    const int error_lines = grv_report_error_count();

    bool succeeded = false;
    bool ran = false;
    try
    {
        // When a handler throws, neither ran nor succeeded is assigned here. That is why both
        // catch blocks set ran themselves, while succeeded keeps its false and makes the run fail.
        // The bad_alloc block has to stand first, since std::bad_alloc derives from std::exception
        // and the second block would take it.
        ran = dispatch(succeeded);
    }
    catch (const std::bad_alloc&)
    {
        // A request that could not even be made: the run failed, and says
        // why in words rather than with the exception's name.
        ran = true;
        grv_write_report_line(QStringLiteral("E | %1 | %2")
                                  .arg(zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND),
                                       QString::fromLatin1(MEMORY_TERMS::s_not_enough_memory)));
    }
    catch (const std::exception& error)
    {
        // Only a test command can throw here: it ran, and failed.
        ran = true;
        grv_write_report_line(
            QStringLiteral("E | %1 | %2")
                .arg(zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND), QString::fromUtf8(error.what())));
    }

    if (close_after_test && ran)
        for (QWindow* window : QGuiApplication::topLevelWindows())
            window->setVisible(false);
    // Lets the hiding of the windows and other waiting events take effect before the code below
    // goes on to close the main window or returns.
    QCoreApplication::processEvents();

    if (!ran)
    {
        // Batch mode goes back to its former value on this path alone; after a command has run it
        // stays on.
        m_instance.set_batch_mode(previous);
        return;
    }
    if (!close_after_test)
        return;

    // Read while the window and its ranges are still there.
    const int page_errors = page_error_count();
    m_instance.close_main_window();
    const QString suppress_file = m_instance.get_ini_setting(QStringLiteral("suppress_message_boxes"));
    // An existing file is left alone, because opening it with WriteOnly would empty it. A missing
    // one is created with no content. An empty setting skips the step.
    if (!suppress_file.isEmpty() && !QFileInfo::exists(suppress_file))
    {
        QFile file(suppress_file);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.close();
    }
    // Back-end errors count from the instance's start-up on: a model that
    // came up with errors makes the run fail too.
    const bool failed = !succeeded || grv_report_error_count() != error_lines || m_instance.get_error_count() != 0;
    // Failure outranks page errors. A run that succeeded with no new error lines but shows "Errors
    // (2)" on a page ends with EXIT_PAGE_ERRORS; the same page after a failed command gives 1;
    // with neither the code is 0.
    const int exit_code = failed ? 1 : (page_errors != 0 ? EXIT_PAGE_ERRORS : 0);
    // The shutdown waits for the event loop, so run() has returned by the time it happens. The
    // lambda therefore takes exit_code by value and uses nothing of the driver, which may be gone
    // by then.
    QTimer::singleShot(SHUTDOWN_DELAY_MS, Qt::PreciseTimer, QCoreApplication::instance(),
                       [exit_code] { shut_down(exit_code); });
}

// Adds up the counts that the error ranges display in their first cell. Two such ranges showing
// "Errors (3)" and "Errors (1)" give 4. A cell whose text does not start in this form adds
// nothing.
int GRV_ZAN_INSTANCE_TEST_DRIVER::page_error_count() const
{
    static const QRegularExpression s_count(QStringLiteral("^Errors \\((\\d+)\\)"));
    int errors = 0;
    for (const GRV_NAMED_RANGE_BASE* range : m_instance.get_named_ranges())
    {
        // The row check comes before the read of cell (0, 0), since a range without rows has no
        // such cell to read.
        if (range->get_purpose() != GRV_NAMED_RANGE_BASE::GUI_PURPOSE::ERROR || range->get_num_rows() < 1)
            continue;
        const QRegularExpressionMatch match = s_count.match(range->get_value(0, 0));
        if (match.hasMatch())
            errors += match.captured(1).toInt();
    }
    return errors;
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::shut_down(int exit_code)
{
    std::cout << "[ Shutting down WTR ]" << std::endl;
    // The launcher returns the code from exec(); without an event loop
    // (events processed by hand) the process ends here.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exit_code);
    else
        std::exit(exit_code);
}

// For callers that want to know whether a command was run and not how it went; the outcome is
// dropped.
bool GRV_ZAN_INSTANCE_TEST_DRIVER::dispatch()
{
    bool succeeded = false;
    return dispatch(succeeded);
}

// The return value says whether a handler was found and called, and succeeded says how it went.
// Without a handler succeeded is left as the caller set it. An exception from the handler passes
// through, again without touching succeeded.
bool GRV_ZAN_INSTANCE_TEST_DRIVER::dispatch(bool& succeeded)
{
    const ZANM_CMDLINE& cmdline = *zanm_get_cmdline();
    const QString command = cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND);
    const auto handler = s_test_commands.constFind(command);
    if (command.isEmpty() || handler == s_test_commands.constEnd())
        return false;
    succeeded = (this->*handler.value())(cmdline);
    return true;
}

// Returns false only when the file cannot be opened. An unknown command is reported and skipped,
// and a command that throws ends the script, yet both still give true; the reported lines carry
// the news. The bool that a command returns is not looked at, so a script goes on after a command
// that answered false.
bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript(const QString& file_name,
                                             const SCRIPT_HOOK& pre_call,
                                             const SCRIPT_HOOK& post_call)
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    int line_number = 0;
    while (!stream.atEnd())
    {
        const QString line = stream.readLine().trimmed();
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // an editor.
        ++line_number;
        if (line.isEmpty())
            continue;
        // There is no quoting: a comma inside a value splits it. "set_cell,Rate,0,0,1,5" yields
        // five arguments, and set_cell then uses "1" as the value and ignores the "5".
        QStringList arguments = line.split(QLatin1Char(','));
        // Not trimmed again: a blank before the first comma stays part of
        // the word.
        const QString command = arguments.takeFirst();
        // A line that begins with a comma has an empty command word and is passed over in silence,
        // unlike an unknown word, which is reported.
        if (command.isEmpty())
            continue;
        for (QString& argument : arguments)
            argument = argument.trimmed();

        // Called before the lookup, so it also sees unknown commands, and it gets the word as
        // written in the script, not in lower case.
        if (pre_call)
            pre_call(line_number, command, arguments);
        const auto handler = s_runscript_commands.constFind(command.toLower());
        if (handler == s_runscript_commands.constEnd())
        {
            grv_write_report_line(QStringLiteral("w | runscript | line %1 | unknown command: '%2'")
                                      .arg(QString::number(line_number), command));
            // Skips post_call as well: that hook sees only commands that were found and came back
            // without an exception.
            continue;
        }
        try
        {
            (this->*handler.value())(arguments);
        }
        catch (const std::exception& error)
        {
            grv_write_report_line(QStringLiteral("E | runscript | %1:%2 | %3")
                                      .arg(file_name, QString::number(line_number), QString::fromUtf8(error.what())));
            return true;
        }
        // Both hooks are called outside the try block, so an exception thrown by a hook leaves
        // runscript() and goes to its caller. The timing hook of runscript_input_single_timer()
        // uses this to stop.
        if (post_call)
            post_call(line_number, command, arguments);
    }
    return true;
}

// Gives the choices as they stand at the moment of the call. They can change when another cell is
// set, so the sweeps ask again after each change of an outer range. An unknown range throws, since
// an empty list would look like a range with nothing to choose.
QStringList GRV_ZAN_INSTANCE_TEST_DRIVER::get_range_dropdown_values(const QString& range_name, int row, int col) const
{
    const GRV_NAMED_RANGE_BASE* range = m_instance.find_range(range_name, __func__, __LINE__);
    if (range == nullptr)
        throw std::invalid_argument(
            QStringLiteral("Qt ZAN can't find named dropdown range '%1'").arg(range_name).toStdString());
    return range->get_dropdown_values(row, col).toStringList();
}

QStringList GRV_ZAN_INSTANCE_TEST_DRIVER::get_range_dropdown_values(const char* range_name, int row, int col) const
{
    return get_range_dropdown_values(QString::fromUtf8(range_name), row, col);
}

int GRV_ZAN_INSTANCE_TEST_DRIVER::int_argument(const QStringList& arguments, int index)
{
    // value() gives an empty string for an index past the end, which then fails to convert, so a
    // missing argument throws just as a malformed one does.
    const QString text = arguments.value(index);
    bool ok = false;
    // With the base fixed at 10, "010" is read as 10 and "0x10" is refused.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("Failed to convert %1 to integer").arg(text).toStdString());
    return value;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::set_single_value(const QString& range_name, const QStringList& arguments)
{
    // Shared by the commands that name their range themselves: "device,X" sets cell (0, 0) of the
    // range Device to X. Arguments after the first are not used.
    require_arguments(arguments, 1);
    // The whole list is searched, so the word is refused in any position and not taken for a
    // literal cell value.
    if (arguments.contains(QStringLiteral("MAX_OF_DROPDOWN")))
        throw std::invalid_argument("Qt ZAN runscript doesn't support 'MAX_OF_DROPDOWN'");
    return m_instance.push_set_cell(range_name, 0, 0, arguments.first());
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::click_button(const QString& button_name)
{
    // Maps the names used in scripts to methods of the instance. The names must match in case,
    // unlike the command words, and the bool that the method returns is dropped.
    static const QMap<QString, bool (GRV_ZAN_INSTANCE::*)()> buttons = {
        {QStringLiteral("cmdReset"), &GRV_ZAN_INSTANCE::reset},
        {QStringLiteral("recalculate"), &GRV_ZAN_INSTANCE::recalculate},
    };
    const auto button = buttons.constFind(button_name);
    if (button == buttons.constEnd())
        throw std::invalid_argument(
            QStringLiteral("Qt ZAN can't click unknown button '%1'").arg(button_name).toStdString());
    (m_instance.*button.value())();
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::require_arguments(const QStringList& arguments, int wanted)
{
    // Checks for a minimum, and more arguments than wanted are accepted. An empty argument counts:
    // "family," gives a list with one empty string and passes a check for 1, while "family" gives
    // an empty list and throws.
    if (arguments.size() < wanted)
        throw std::invalid_argument(QStringLiteral("Invalid number of arguments: wanted %1, got %2")
                                        .arg(wanted)
                                        .arg(arguments.size())
                                        .toStdString());
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::unsupported_test_command(const char* command)
{
    // This function does not return, which is why its callers, though declared bool, have no
    // return statement after the call. The exception ends up in run(), which writes the message
    // and counts the run as failed.
    throw std::invalid_argument(std::string("Qt ZAN doesn't know how to '") + command + "'");
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::unsupported_script_command(const char* command)
{
    // The counterpart for script commands: the exception is caught in runscript(), reported with
    // the script's file name and line number, and stops the script there.
    throw std::invalid_argument(std::string("Qt ZAN runscript doesn't know how to '") + command + "'");
}

// The test commands.

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_import(const ZANM_CMDLINE& cmdline)
{
    const QString input = cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT);
    const QString output = cmdline.get_option(ZANM_CMDLINE::ZAN_OUTPUT);
    const QString save = cmdline.get_option(ZANM_CMDLINE::ZAN_SAVE);
    // Kept to compare with at the end, since a step can answer true and still have written an
    // error line.
    const int error_lines = grv_report_error_count();
    // Nothing is written into the program's data folder, as the window saves
    // nothing there: the run ends before it writes anything, the outputs
    // included.
    const struct
    {
        // A reference to one of the strings above, which outlive this array; nothing is copied.
        const QString& file;
        const char* done;
        const char* instead;
    } written[] = {{output, "written", "Write the outputs"}, {save, "saved", "Save the copy"}};
    for (const auto& target : written)
    {
        // Both targets are checked before the import starts, so a forbidden copy also keeps the
        // output file from being written.
        if (!grv_is_inside_folder(target.file, grv_data_folder()))
            continue;
        grv_write_failure_line(
            QStringLiteral("E | import | %1 was not %2: its folder %3 holds the program's own data, among them the "
                           "bundled samples, which stay as they are. %4 in another folder.")
                .arg(target.file, QLatin1String(target.done), QFileInfo(target.file).absolutePath(),
                     QLatin1String(target.instead)));
        return false;
    }
    // A model that came up with errors (its device data refused, say) is
    // empty, and its failure is reported already: the run fails with it.
    if (m_instance.get_error_count() != 0)
        return false;
    // The three steps are optional and run in this order, as both exports write what the import
    // has just loaded. An empty option skips its step. With no input file the exports work on the
    // model as it is.
    if (!input.isEmpty() && !m_instance.import_file(input))
        return false;
    if (!output.isEmpty() && !m_instance.export_output_fields(output))
        return false;
    if (!save.isEmpty() && !m_instance.export_zan(save))
        return false;
    // The line says that the conversion went through: a run that failed on
    // the way (an error reported, though a step answered) does not write it.
    if (grv_report_error_count() != error_lines || m_instance.get_error_count() != 0)
        return false;
    // The file names go in through a single arg() call, which replaces the markers in one pass, so
    // a name that itself contains "%2" is written unchanged. Without a save option the last column
    // stays empty.
    grv_write_report_line(QStringLiteral("i | import | %1 --> %2 | %3").arg(input, output, save));
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_runscript(const ZANM_CMDLINE& cmdline)
{
    const QString file = cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT);
    if (file.isEmpty())
        return false;
    grv_write_report_line(QStringLiteral("i | runscript | %1").arg(file));
    // Stays empty unless tracing is asked for, and runscript() skips an empty hook.
    SCRIPT_HOOK trace;
    // The lambda refers to the local file name, which is fine because the hook is used only during
    // the runscript() call below. A line "family,X" is traced as "family(X)" ahead of its
    // execution.
    if (cmdline.get_trace_script())
        trace = [&file](int line, const QString& command, const QStringList& arguments) {
            grv_write_report_line(QStringLiteral("i | runscript | %1:%2 | %3(%4)")
                                      .arg(file, QString::number(line), command, arguments.join(QStringLiteral(", "))));
        };
    const bool result = runscript(file, trace, SCRIPT_HOOK());
    grv_write_report_line(QStringLiteral("i | runscript | %1 finished: %2")
                              .arg(file, result ? QStringLiteral("success") : QStringLiteral("failure")));
    return result;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_runprofiles(const ZANM_CMDLINE&)
{
    unsupported_test_command("runprofiles");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_timer(const ZANM_CMDLINE&)
{
    unsupported_test_command("timer");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_profile_timer(const ZANM_CMDLINE&)
{
    unsupported_test_command("profile_timer");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_input_timer(const ZANM_CMDLINE&)
{
    unsupported_test_command("input_timer");
}

// The script commands that act on one cell, one file or one button.

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_set_cell(const QStringList& arguments)
{
    // The order in a script line is range, row, column, value: "set_cell,Rate,2,3,10" sets row 2,
    // column 3 of Rate to "10". The value is passed on as text.
    require_arguments(arguments, 4);
    const int col = int_argument(arguments, 2);
    const int row = int_argument(arguments, 1);
    return m_instance.push_set_cell(arguments[0], row, col, arguments[3]);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_reset(const QStringList&)
{
    return m_instance.reset();
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_import(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    return m_instance.import_file(arguments[0]);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_export_output_fields(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    return m_instance.export_output_fields(arguments[0]);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_export_zan(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    return m_instance.export_zan(arguments[0]);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_export_view(const QStringList&)
{
    unsupported_script_command("export_view");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_click_on_me(const QStringList&)
{
    unsupported_script_command("click_on_me");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_save(const QStringList& arguments)
{
    return runscript_export_zan(arguments);
}

// The device selection's single-cell ranges.

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_family(const QStringList& arguments)
{
    // This and the five commands after it differ only in the range they set. Setting one may
    // change what the others offer, so their order in a script matters.
    return set_single_value(QStringLiteral("Family"), arguments);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_device(const QStringList& arguments)
{
    return set_single_value(QStringLiteral("Device"), arguments);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_package(const QStringList& arguments)
{
    return set_single_value(QStringLiteral("Package"), arguments);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_tempgrade(const QStringList& arguments)
{
    return set_single_value(QStringLiteral("TempGrade"), arguments);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_powerchar(const QStringList& arguments)
{
    return set_single_value(QStringLiteral("PowerChar"), arguments);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_xcvrgrade(const QStringList& arguments)
{
    return set_single_value(QStringLiteral("XCVRGrade"), arguments);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testdsp(const QStringList&)
{
    unsupported_script_command("testdsp");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_click_button(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    click_button(arguments[0]);
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_test_goto_cmd_button(const QStringList&)
{
    unsupported_script_command("test_goto_cmd_button");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_timer(const QStringList&)
{
    unsupported_script_command("timer");
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_input_timer(const QStringList&)
{
    unsupported_script_command("input_timer");
}

// The sweeps, dumps and timings.

namespace
{
// A file opened for writing (truncated) with a stream on it; lines already
// written stay in the file when a command ends with an exception.
struct OUTPUT_FILE
{
    explicit OUTPUT_FILE(const QString& name) : file(name)
    {
        // Opened before the stream is attached, so the stream has a ready device from its first
        // write.
        grv_open_file(file, QIODevice::WriteOnly | QIODevice::Text, "write");
        stream.setDevice(&file);
    }
    // Must stay declared before the stream. Members are destroyed in reverse order, so the stream
    // goes first and can still flush its buffered text into the file.
    QFile file;
    QTextStream stream;
};

const QString s_non_monotonic_warning = QStringLiteral(
    "Warning: Timer is not Monotonic. This may cause incorrect time measurement if the wall clock is adjusted.");

// The text without its trailing "0" characters; a decimal point stays.
QString without_trailing_zeros(QString text)
{
    // The text must contain a decimal point, as both callers see to with their formats. The point
    // is what stops the loop: "100.000" becomes "100.", while a plain "100" would shrink to "1".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

// A number of a report with three decimals at most, without trailing zeros
// or a trailing point: 2.500 gives "2.5", 3.000 gives "3".
QString short_decimal(double value)
{
    // Rounds to three decimals first, so a small value can vanish: 0.0004 becomes "0.000", then
    // "0.", then "0".
    QString text = without_trailing_zeros(QString::asprintf("%.3f", value));
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}
} // namespace

// Starts the walk with nothing chosen. The cells are not put back afterwards, so the instance is
// left with the last selection that was set.
void GRV_ZAN_INSTANCE_TEST_DRIVER::iterate_combinations(const QStringList& range_names,
                                                        const WALK_ACTION& action,
                                                        const WALK_FILTER& filter)
{
    QStringList chosen;
    walk(range_names, chosen, action, filter);
}

// A depth-first walk in which the number of values chosen so far tells which range comes next. If
// the first range offers A and B, and the second offers P and Q under A but only R under B, the
// action sees A P, A Q and B R. An empty list of ranges calls the action once with no values; a
// range with no choices ends its branch without a call.
void GRV_ZAN_INSTANCE_TEST_DRIVER::walk(const QStringList& range_names,
                                        QStringList& chosen,
                                        const WALK_ACTION& action,
                                        const WALK_FILTER& filter)
{
    if (chosen.size() == range_names.size())
    {
        action(chosen);
        return;
    }
    const QString& range_name = range_names[chosen.size()];
    // Read after the outer ranges have been set, since their values can decide what this one
    // offers. The list is a copy, so the loop is not disturbed when set_value() changes the
    // dropdown.
    const QStringList values = get_range_dropdown_values(range_name, 0, 0);
    for (const QString& value : values)
    {
        // A filter that answers true means skip. The value is then not even set, and everything
        // below it is left out.
        if (filter && filter(range_name, value))
            continue;
        set_value(range_name, value);
        chosen.append(value);
        walk(range_names, chosen, action, filter);
        // Takes the value off again so that chosen is back at this level's depth for the next one;
        // the size of the list is what the recursion goes by.
        chosen.removeLast();
    }
}

// Adds to the set without clearing it, so several files can be gathered into one. False means that
// the file is missing or has no bytes. A file holding only blank lines and # lines gives true and
// adds nothing, which the caller treats differently.
bool GRV_ZAN_INSTANCE_TEST_DRIVER::read_filter_file(QSet<QString>& set, const QString& file_name)
{
    if (!QFileInfo::exists(file_name))
        return false;
    QFile file(file_name);
    grv_open_file(file, QIODevice::ReadOnly | QIODevice::Text, "read");
    if (file.size() == 0)
        return false;
    QTextStream stream(&file);
    while (!stream.atEnd())
    {
        const QString line = stream.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            set.insert(line);
    }
    return true;
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::write_combination_dump(const QStringList& values)
{
    static const QRegularExpression forbidden(QStringLiteral(R"([\\/:?"<>|])"));
    // The characters are removed after joining, so the double underscores between the values
    // remain. The values "D/1", "P:2" and "Std" give the name "ADP__D1__P2__Std__.zan_dump".
    const QString name = values.join(QStringLiteral("__")).remove(forbidden);
    m_instance.export_output_fields(QStringLiteral("ADP__%1__.zan_dump").arg(name));
}

// For ranges whose cell (0, 0) is about to be read. The reference points to the range held by the
// instance, so it should be used at once and not stored.
const GRV_NAMED_RANGE_BASE& GRV_ZAN_INSTANCE_TEST_DRIVER::readable_range(const QString& range_name) const
{
    const GRV_NAMED_RANGE_BASE* range = m_instance.find_range(range_name, __func__, __LINE__);
    if (range == nullptr)
        throw std::invalid_argument(QStringLiteral("Qt ZAN can't find named range '%1'").arg(range_name).toStdString());
    // Reading a cell that does not exist would stop the program; a user's
    // script naming such a range gets an error line instead.
    if (range->get_primary_size() == 0)
        throw std::invalid_argument(
            QStringLiteral("Qt ZAN named range '%1' has no cell (0, 0)").arg(range_name).toStdString());
    return *range;
}

double GRV_ZAN_INSTANCE_TEST_DRIVER::range_value(const QString& range_name) const
{
    // Text that is not a number reads as 0, so a cell showing "N/A" cannot be told from a true
    // zero here.
    return readable_range(range_name).get_value(0, 0).toDouble();
}

QString GRV_ZAN_INSTANCE_TEST_DRIVER::analog_power_text() const
{
    // Fixed to four decimals and an exponent, so that results can be compared as text: 0.0123
    // gives "1.2300E-02".
    return QString::asprintf("%#.4E", range_value(QStringLiteral("IOUSERINPUT_ANALOG_POWER")));
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::set_value(const QString& range_name, const QString& value)
{
    // The answer is dropped: a sweep does not stop when a value is refused, and goes on with
    // whatever the cell then holds.
    m_instance.push_set_cell(range_name, 0, 0, value);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::range_exists(const QString& range_name) const
{
    return m_instance.find_range(range_name, __func__, __LINE__) != nullptr;
}

QStringList GRV_ZAN_INSTANCE_TEST_DRIVER::design_files(const QString& folder)
{
    QStringList paths;
    const QDir dir(folder);
    // Takes files directly in the folder, not those in subfolders. Unsorted leaves the order to
    // the file system, so the rows of a report may come in another order on another machine. A
    // folder that does not exist gives an empty list.
    for (const QString& name :
         dir.entryList({QStringLiteral("*.zan"), QStringLiteral("*.csv")}, QDir::Files, QDir::Unsorted))
        paths.append(QFileInfo(dir, name).filePath());
    return paths;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testcombinations(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    QStringList ranges;
    // The order sets the nesting: the first range that exists changes slowest and the last one
    // fastest. Ranges that the loaded model lacks are left out here, because the walk would throw
    // on them.
    for (const char* candidate :
         {"Family", "Device", "TempGrade", "Package", "XCVRGrade", "Main_VCCLVoltage", "PowerChar"})
        if (range_exists(QString::fromUtf8(candidate)))
            ranges.append(QString::fromUtf8(candidate));
    OUTPUT_FILE output(arguments[0]);
    iterate_combinations(
        ranges, [&output](const QStringList& values) { output.stream << values.join(QLatin1Char(' ')) << '\n'; },
        WALK_FILTER());
    return true;
}

// Goes through each ordered pair of different devices, so that a change from any device to any
// other is tried: three devices make 3 * 2 = 6 pairs. Nothing is compared here; the lines written
// show which change was under way when an error was reported.
bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_test_device_defaults(const QStringList&)
{
    const QString device_range = QStringLiteral("Device");
    const QStringList devices = get_range_dropdown_values(device_range, 0, 0);
    for (int position = 0; position < devices.size(); ++position)
    {
        const QString& second = devices[position];
        grv_write_report_line(QStringLiteral("Second device being set is '%1' (%2 / %3)")
                                  .arg(second, QString::number(position + 1), QString::number(devices.size())));
        for (const QString& first : devices)
        {
            if (first == second)
                continue;
            // Each pair starts from a reset, so that settings left by the pair before do not mix
            // with the change being tried.
            m_instance.reset();
            grv_write_report_line(QStringLiteral("  Setting first device to '%1'").arg(first));
            set_value(device_range, first);
            set_value(device_range, second);
        }
    }
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testio(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    const QString bank_type = QStringLiteral("IOUSERINPUT_BANK_TYPE");
    const QString io_standard = QStringLiteral("IOUSERINPUT_IO_STANDARD");
    const QString input_pins = QStringLiteral("IOUSERINPUT_INPUT_PINS");
    const QString output_pins = QStringLiteral("IOUSERINPUT_OUTPUT_PINS");
    const QString pin_dir = QStringLiteral("IOUSERINPUT_PIN_DIR");
    const QString pins = QStringLiteral("IOUSERINPUT_PINS");
    const QString input_termination = QStringLiteral("IOUSERINPUT_INPUT_TERMINATION");
    const QString output_termination = QStringLiteral("IOUSERINPUT_OUTPUT_TERMINATION");
    const QString slew_rate = QStringLiteral("IOUSERINPUT_SLEW_RATE");
    const QString clock_freq = QStringLiteral("IOUSERINPUT_CLOCK_FREQ");
    const QString not_applicable = QStringLiteral("N/A");

    // These cells hold for the whole sweep and are set once, before the first reading.
    set_value(QStringLiteral("IOUSERINPUT_TOGGLE_RATE"), QStringLiteral("200%"));
    set_value(QStringLiteral("IOUSERINPUT_OUTPUT_ENABLE"), QStringLiteral("100%"));
    if (range_exists(QStringLiteral("IOUSERINPUT_BIDIR_PINS")))
        set_value(QStringLiteral("IOUSERINPUT_BIDIR_PINS"), QStringLiteral("0"));

    OUTPUT_FILE output(arguments[0]);
    output.stream << "{Configuration} {DC Power} {AC Power}\n";
    // The analog power without and with a clock.
    const auto read_powers = [&](QString& dc, QString& ac) {
        // Sets the clock itself before both readings, so a row does not depend on the clock of 100
        // that the row before it left behind.
        set_value(clock_freq, QStringLiteral("0"));
        dc = analog_power_text();
        set_value(clock_freq, QStringLiteral("100"));
        ac = analog_power_text();
    };
    for (const QString& bank : get_range_dropdown_values(bank_type, 0, 0))
    {
        set_value(bank_type, bank);
        // The lists are read anew at each level, after the outer cell has been set, because the
        // choices can depend on it.
        for (const QString& standard : get_range_dropdown_values(io_standard, 0, 0))
        {
            if (standard == QLatin1String("Differential LVPECL"))
                continue;
            set_value(io_standard, standard);

            // Models come with one of two layouts: separate counts of input and output pins, or
            // one count with a direction. Either way the first part measures 100 input pins, and
            // the second part 100 output pins.
            if (range_exists(input_pins))
            {
                set_value(input_pins, QStringLiteral("100"));
                set_value(output_pins, QStringLiteral("0"));
            }
            else
            {
                set_value(pin_dir, QStringLiteral("INPUT"));
                set_value(pins, QStringLiteral("100"));
            }
            for (const QString& termination : get_range_dropdown_values(input_termination, 0, 0))
            {
                // "N/A" is not written to the cell, but the row is still measured, so a standard
                // without a termination choice keeps its place in the report.
                if (termination != not_applicable)
                    set_value(input_termination, termination);
                QString dc;
                QString ac;
                read_powers(dc, ac);
                output.stream << QStringLiteral("{%1_input_%2:%3} {%4} {%5}").arg(bank, standard, termination, dc, ac)
                              << '\n';
            }

            if (range_exists(output_pins))
            {
                // The input count left by the first part goes back to 0, otherwise its power would
                // be included in the output readings.
                set_value(input_pins, QStringLiteral("0"));
                set_value(output_pins, QStringLiteral("100"));
            }
            else
            {
                set_value(pin_dir, QStringLiteral("OUTPUT"));
                set_value(pins, QStringLiteral("100"));
            }
            for (const QString& termination : get_range_dropdown_values(output_termination, 0, 0))
            {
                if (termination != not_applicable)
                    set_value(output_termination, termination);
                // Outputs are swept over slew rates as well, so two terminations with three rates
                // each give six rows.
                for (const QString& rate : get_range_dropdown_values(slew_rate, 0, 0))
                {
                    if (rate != not_applicable)
                        set_value(slew_rate, rate);
                    QString dc;
                    QString ac;
                    read_powers(dc, ac);
                    output.stream << QStringLiteral("{%1_output_%2:%3:%4} {%5} {%6}")
                                         .arg(bank, standard, termination, rate, dc, ac)
                                  << '\n';
                }
            }
        }
    }
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testip(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    static const QMap<QString, int> precision = {
        {QStringLiteral("ondrel10gx"), 3},
        {QStringLiteral("kazrin"), 5},
        {QStringLiteral("jaxmoor"), 7},
    };
    const QString ip_type = QStringLiteral("IPUSERINPUT_IP_TYPE");
    const QStringList ranges = {ip_type,
                                QStringLiteral("IPUSERINPUT_IO_VOLTAGE"),
                                QStringLiteral("IPUSERINPUT_DQ_PINS"),
                                QStringLiteral("IPUSERINPUT_DQS_GROUPS"),
                                QStringLiteral("IPUSERINPUT_NUM_MEM_DEVICES"),
                                QStringLiteral("IPUSERINPUT_DDR_RATE"),
                                QStringLiteral("IPUSERINPUT_PHY_RATE")};

    OUTPUT_FILE output(arguments[0]);
    output.stream << "{Configuration} {Total Power}\n";
    // The number of decimals depends on the family given on the command line, matched exactly, and
    // is 6 for a family not in the table.
    const int digits = precision.value(zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_FAMILY), 6);
    iterate_combinations(
        ranges,
        [&](const QStringList& values) {
            // The power beyond the static part. With a total of 3.75, a static power of 1.5 and
            // three decimals, 2.250 is written as "2.25".
            const double power =
                range_value(QStringLiteral("Main_TotalPower")) - range_value(QStringLiteral("Main_StaticPower"));
            // "2." for 2: the point stays.
            const QString text = without_trailing_zeros(QString::asprintf("%#.*f", digits, power));
            output.stream << QStringLiteral("{%1} {%2}").arg(values.join(QLatin1Char('_')), text) << '\n';
        },
        [&ip_type](const QString& range_name, const QString& value) {
            // A single blank in the first range is its unset choice and is skipped together with
            // all combinations below it. The other ranges are not filtered.
            return range_name == ip_type && value == QLatin1String(" ");
        });
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_testprofiles(const QStringList& arguments)
{
    require_arguments(arguments, 2);
    // Read before the output file is opened: a profile that does not parse
    // leaves the file as it was.
    const GRV_TEST_PROFILE profile(arguments[0]);
    OUTPUT_FILE output(QStringLiteral("out.csv"));
    output.stream << "Import File," << profile.get_headings().join(QLatin1Char(',')) << '\n';
    const QStringList designs = design_files(arguments[1]);
    for (int position = 0; position < designs.size(); ++position)
    {
        const QString& design = designs[position];
        grv_write_report_line(
            QStringLiteral("%1 / %2 : %3").arg(QString::number(position + 1), QString::number(designs.size()), design));
        // The result is not checked, so a design that fails to import still gets a row, taken from
        // whatever state the instance is in.
        m_instance.import_file(design);
        const GRV_TEST_PROFILE::GRV_TEST_REPORT report = profile.analyze(m_instance);
        // baseName() ends at the first dot, so both "a.zan" and "a.v2.zan" appear as "a".
        output.stream << QFileInfo(design).baseName() << ',';
        for (const QString& heading : report.headings)
        {
            // A heading without a value gives an empty field, so the later columns stay in line.
            // Doubles are shortened; other types are written as their own text.
            const QVariant value = report.values.value(heading);
            output.stream << (value.userType() == QMetaType::Double ? short_decimal(value.toDouble())
                                                                    : value.toString())
                          << ',';
        }
        output.stream << '\n';
    }
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_profile_timer(const QStringList& arguments)
{
    // The folder comes first here and the output file second, while testprofiles takes its folder
    // as the second argument.
    require_arguments(arguments, 2);
    OUTPUT_FILE output(arguments[1]);
    output.stream << "Import File,Import Time,Reset Time\n";
    const QStringList designs = design_files(arguments[0]);
    if (!QElapsedTimer::isMonotonic())
        output.stream << s_non_monotonic_warning << '\n';
    for (const QString& design : designs)
    {
        QElapsedTimer timer;
        timer.start();
        m_instance.import_file(design);
        // restart() returns the time so far and starts again in one step, so the reset is timed
        // from the moment the import reading ends.
        const qint64 import_ms = timer.restart();
        m_instance.reset();
        const qint64 reset_ms = timer.elapsed();
        output.stream << QStringLiteral("%1,%2,%3")
                             .arg(QFileInfo(design).baseName())
                             .arg(static_cast<double>(import_ms) / 1000)
                             .arg(static_cast<double>(reset_ms) / 1000)
                      << '\n';
    }
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_input_single_timer(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    const QString& script = arguments[0];
    // Named after the script without its folder: "dir/steps.txt" gives "steps.csv" under a
    // relative path. The output can thus land away from the script.
    OUTPUT_FILE output(QFileInfo(script).baseName() + QStringLiteral(".csv"));
    // Fixed notation with six decimals keeps the column uniform: 1234 ms is written as 1.234000.
    output.stream.setRealNumberNotation(QTextStream::FixedNotation);
    output.stream.setRealNumberPrecision(6);
    output.stream << "Action,Elapsed Time\n";
    if (!QElapsedTimer::isMonotonic())
        output.stream << s_non_monotonic_warning << '\n';

    QElapsedTimer timer;
    const SCRIPT_HOOK start = [&timer](int, const QString&, const QStringList&) { timer.restart(); };
    // Runs after each finished command and writes one row. "family,X" gives "Set family to X," and
    // "set_cell,Rate,2,3,10" gives "Set Rate(2/3) to 10,", followed by the seconds. Any other
    // shape, such as a command without arguments, throws; the timed script then stops, and the
    // script that called this command reports the error on its own line.
    const SCRIPT_HOOK stop = [&timer, &output](int, const QString& command, const QStringList& command_arguments) {
        // The clock is read before the text is put together, so that formatting does not count
        // towards the command's time.
        const double seconds = static_cast<double>(timer.elapsed()) / 1000;
        QString action;
        // Has to come before the checks on the number of arguments, since an import with one
        // argument would otherwise be written as a "Set" row.
        if (command == QLatin1String("import"))
            action = QStringLiteral("Import %1,").arg(command_arguments.join(QLatin1Char(',')));
        else if (command_arguments.size() == 1)
            action = QStringLiteral("Set %1 to %2,").arg(command, command_arguments[0]);
        else if (command_arguments.size() == 4 && command == QLatin1String("set_cell"))
            action = QStringLiteral("Set %1%2 to %3,")
                         .arg(command_arguments[0],
                              QStringLiteral("(%1/%2)").arg(command_arguments[1], command_arguments[2]),
                              command_arguments[3]);
        else if (command_arguments.size() == 4)
            throw std::runtime_error(
                QStringLiteral("Invalid command %1, did you mean set_cell?").arg(command).toStdString());
        else
            throw std::runtime_error(
                QStringLiteral("Invalid number of arguments, %1!").arg(command_arguments.size()).toStdString());
        output.stream << action << seconds << '\n';
    };
    // Runs a script from within a script: the inner one counts its own lines and works on the same
    // instance, so what it sets is still there when the outer script goes on.
    return runscript(script, start, stop);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_dump_display_names(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    OUTPUT_FILE output(arguments[0]);
    // Set before the first write, so the whole file is in one encoding and does not depend on the
    // locale.
    output.stream.setCodec("UTF-8");
    for (const GRV_NAMED_RANGE_BASE* range : m_instance.get_named_ranges())
    {
        QString full = range->get_full_display_name();
        // Ranges that are not shown, or that have no full name, are left out of the dump.
        if (!range->is_attached_to_gui() || full.isEmpty())
            continue;
        // A display name may span several lines; blanks in their place keep the dump at one line
        // per range.
        full.replace(QLatin1Char('\n'), QLatin1Char(' '));
        output.stream << range->get_worksheet_name() << ": Field - '" << range->get_name() << "'"
                      << "; Field Username - '" << range->get_display_name() << "'"
                      << "; Full Display Name - '" << full << "'" << '\n';
    }
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_test_view_controller_consistency(const QStringList& arguments)
{
    require_arguments(arguments, 1);
    OUTPUT_FILE output(arguments[0]);
    using PURPOSE = GRV_NAMED_RANGE_BASE::GUI_PURPOSE;
    m_instance.dump_ranges(output.stream,
                           {PURPOSE::INPUT, PURPOSE::OUTPUT, PURPOSE::INPUT_OUTPUT, PURPOSE::ERROR, PURPOSE::WARNING});
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_get_rows(const QStringList& arguments)
{
    require_arguments(arguments, 2);
    // Looked up before the file is opened, so an unknown name does not create or touch the file. A
    // range with no rows is fine here and is written with 0, as no cell is read.
    const GRV_NAMED_RANGE_BASE* range = m_instance.find_range(arguments[0], __func__, __LINE__);
    if (range == nullptr)
        throw std::invalid_argument(QStringLiteral("Unknown named range '%1'").arg(arguments[0]).toStdString());
    QFile file(arguments[1]);
    // Appends, so that several get_rows lines of a script can collect their counts in one file; a
    // file left from an earlier run grows further.
    grv_open_file(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, "append");
    QTextStream stream(&file);
    stream << QStringLiteral("%1,%2").arg(range->get_name(), QString::number(range->get_num_rows())) << '\n';
    return true;
}

// Sweeps the ranges under the control of small text files whose names are built from the prefix,
// and dumps the output fields for each selection. The three lists belong together by position and
// must have the same length and order.
void GRV_ZAN_INSTANCE_TEST_DRIVER::iterate_with_filter_files(const QString& prefix,
                                                             const QStringList& range_names,
                                                             const QStringList& file_suffixes,
                                                             const QStringList& wildcards)
{
    QSet<QString> exclusion;
    for (const QString& suffix : file_suffixes)
        read_filter_file(exclusion, prefix + QStringLiteral(".%1_exclude").arg(suffix));
    QSet<QString> inclusion;
    // Include files are read only if the exclude files named nothing. A missing or empty include
    // file stands for its wildcard: with just "run.device_include" listing D1, the set is D1,
    // all_package and all_power_char, so D1 is swept with all its packages and power
    // characteristics.
    if (exclusion.isEmpty())
        for (int index = 0; index < file_suffixes.size(); ++index)
            if (!read_filter_file(inclusion, prefix + QStringLiteral(".%1_include").arg(file_suffixes[index])))
                inclusion.insert(wildcards[index]);
    // One set for all ranges: a value listed for one range counts for all.
    const bool inclusion_mode = exclusion.isEmpty() && !inclusion.isEmpty();
    const WALK_FILTER filter = [&](const QString& range_name, const QString& value) {
        // Also reached when both sets are empty, for example when the include files hold nothing
        // but # lines. Nothing is then excluded, and the sweep covers everything.
        if (!inclusion_mode)
            return exclusion.contains(value);
        // The position of the range selects its wildcard, which may also be written as a line in
        // one of the files. If it is in the set, every value of that range passes.
        if (inclusion.contains(wildcards[range_names.indexOf(range_name)]))
            return false;
        return !inclusion.contains(value);
    };
    iterate_combinations(
        range_names, [this](const QStringList& values) { write_combination_dump(values); }, filter);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_iter_device_package_powerchar(const QStringList& arguments)
{
    // The argument is the prefix of the filter files, so "run" leads to names such as
    // "run.device_exclude" and "run.power_char_include".
    require_arguments(arguments, 1);
    iterate_with_filter_files(
        arguments[0], {QStringLiteral("Device"), QStringLiteral("Package"), QStringLiteral("PowerChar")},
        {QStringLiteral("device"), QStringLiteral("package"), QStringLiteral("power_char")},
        {QStringLiteral("all_device"), QStringLiteral("all_package"), QStringLiteral("all_power_char")});
    return true;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::runscript_iter_device_package_powerchar_devicegrade(const QStringList& arguments)
{
    // The same sweep with TempGrade as a fourth, innermost range. Its files and wildcard go by
    // device_grade, not by the name of the range.
    require_arguments(arguments, 1);
    iterate_with_filter_files(
        arguments[0],
        {QStringLiteral("Device"), QStringLiteral("Package"), QStringLiteral("PowerChar"), QStringLiteral("TempGrade")},
        {QStringLiteral("device"), QStringLiteral("package"), QStringLiteral("power_char"),
         QStringLiteral("device_grade")},
        {QStringLiteral("all_device"), QStringLiteral("all_package"), QStringLiteral("all_power_char"),
         QStringLiteral("all_device_grade")});
    return true;
}
