#include "grv_zan_instance_test_driver.h"

#include "grv_named_range_base.h"
#include "grv_report_line.h"
#include "grv_zan_instance.h"

#include "not_implemented_yet.h"

#include "ksb_cfg_ini/cfg_ini.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <iostream>
#include <stdexcept>

// A script command whose body is not written yet: it checks its argument
// count, then fails with "<name> is not implemented yet".
#define TEST_DRIVER_NOT_IMPLEMENTED_YET(NAME, WANTED)                                          \
    bool GRV_ZAN_INSTANCE_TEST_DRIVER::NAME(const QStringList& arguments)                      \
    {                                                                                          \
        require_arguments(arguments, WANTED);                                                  \
        throw_not_implemented_yet("GRV_ZAN_INSTANCE_TEST_DRIVER::" #NAME, __FILE__, __LINE__); \
    }

const QMap<QString, GRV_ZAN_INSTANCE_TEST_DRIVER::TEST_COMMAND> GRV_ZAN_INSTANCE_TEST_DRIVER::s_test_commands = {
    {QStringLiteral("import"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_import},
    {QStringLiteral("runscript"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_runscript},
    {QStringLiteral("runprofiles"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_runprofiles},
    {QStringLiteral("timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_timer},
    {QStringLiteral("profile_timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_profile_timer},
    {QStringLiteral("input_timer"), &GRV_ZAN_INSTANCE_TEST_DRIVER::test_input_timer},
};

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

void GRV_ZAN_INSTANCE_TEST_DRIVER::run()
{
    const bool close_after_test = cfg_is_on("zanm_close_after_test", VESSIK_TRUE) != 0;
    const bool previous = m_instance.set_batch_mode(true);
    const int back_end_errors = m_instance.get_error_count();
    const int error_lines = grv_report_error_count();

    bool succeeded = false;
    bool ran = false;
    try
    {
        ran = dispatch(succeeded);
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
    QCoreApplication::processEvents();

    if (!ran)
    {
        m_instance.set_batch_mode(previous);
        return;
    }
    if (!close_after_test)
        return;

    m_instance.close_main_window();
    const QString suppress_file = m_instance.get_ini_setting(QStringLiteral("suppress_message_boxes"));
    if (!suppress_file.isEmpty() && !QFileInfo::exists(suppress_file))
    {
        QFile file(suppress_file);
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.close();
    }
    const bool failed =
        !succeeded || grv_report_error_count() != error_lines || m_instance.get_error_count() != back_end_errors;
    const int exit_code = failed ? 1 : 0;
    QTimer::singleShot(SHUTDOWN_DELAY_MS, Qt::PreciseTimer, QCoreApplication::instance(),
                       [exit_code] { shut_down(exit_code); });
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

bool GRV_ZAN_INSTANCE_TEST_DRIVER::dispatch()
{
    bool succeeded = false;
    return dispatch(succeeded);
}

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
        ++line_number;
        if (line.isEmpty())
            continue;
        QStringList arguments = line.split(QLatin1Char(','));
        // Not trimmed again: a blank before the first comma stays part of
        // the word.
        const QString command = arguments.takeFirst();
        if (command.isEmpty())
            continue;
        for (QString& argument : arguments)
            argument = argument.trimmed();

        if (pre_call)
            pre_call(line_number, command, arguments);
        const auto handler = s_runscript_commands.constFind(command.toLower());
        if (handler == s_runscript_commands.constEnd())
        {
            grv_write_report_line(QStringLiteral("w | runscript | line %1 | unknown command: '%2'")
                                      .arg(QString::number(line_number), command));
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
        if (post_call)
            post_call(line_number, command, arguments);
    }
    return true;
}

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
    const QString text = arguments.value(index);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("Failed to convert %1 to integer").arg(text).toStdString());
    return value;
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::set_single_value(const QString& range_name, const QStringList& arguments)
{
    require_arguments(arguments, 1);
    if (arguments.contains(QStringLiteral("MAX_OF_DROPDOWN")))
        throw std::invalid_argument("Qt ZAN runscript doesn't support 'MAX_OF_DROPDOWN'");
    return m_instance.push_set_cell(range_name, 0, 0, arguments.first());
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::click_button(const QString& button_name)
{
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
    if (arguments.size() < wanted)
        throw std::invalid_argument(QStringLiteral("Invalid number of arguments: wanted %1, got %2")
                                        .arg(wanted)
                                        .arg(arguments.size())
                                        .toStdString());
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::unsupported_test_command(const char* command)
{
    throw std::invalid_argument(std::string("Qt ZAN doesn't know how to '") + command + "'");
}

void GRV_ZAN_INSTANCE_TEST_DRIVER::unsupported_script_command(const char* command)
{
    throw std::invalid_argument(std::string("Qt ZAN runscript doesn't know how to '") + command + "'");
}

// The test commands.

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_import(const ZANM_CMDLINE& cmdline)
{
    const QString input = cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT);
    const QString output = cmdline.get_option(ZANM_CMDLINE::ZAN_OUTPUT);
    const QString save = cmdline.get_option(ZANM_CMDLINE::ZAN_SAVE);
    grv_write_report_line(QStringLiteral("i | import | %1 --> %2 | %3").arg(input, output, save));
    if (!input.isEmpty() && !m_instance.import_file(input))
        return false;
    if (!output.isEmpty() && !m_instance.export_output_fields(output))
        return false;
    return save.isEmpty() || m_instance.export_zan(save);
}

bool GRV_ZAN_INSTANCE_TEST_DRIVER::test_runscript(const ZANM_CMDLINE& cmdline)
{
    const QString file = cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT);
    if (file.isEmpty())
        return false;
    grv_write_report_line(QStringLiteral("i | runscript | %1").arg(file));
    SCRIPT_HOOK trace;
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
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_testio, 1)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_testip, 1)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_testcombinations, 1)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_testprofiles, 2)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_test_view_controller_consistency, 1)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_test_device_defaults, 0)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_dump_display_names, 1)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_get_rows, 2)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_iter_device_package_powerchar, 1)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_iter_device_package_powerchar_devicegrade, 1)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_profile_timer, 2)
TEST_DRIVER_NOT_IMPLEMENTED_YET(runscript_input_single_timer, 1)
