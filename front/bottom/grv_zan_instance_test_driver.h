#pragma once

#include "zanm_cmdline.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class GRV_NAMED_RANGE_BASE;
class GRV_ZAN_INSTANCE;

// Runs the test command named on the command line against a model instance,
// once a main window has bound every GUI group: "import" converts one design,
// "runscript" runs a script file of one command per line. Every change goes
// through the instance's requests, exactly as a user's edits would; report
// lines go to standard output (see grv_report_line.h). By default the window
// is closed afterwards and the process ends five seconds later, with exit
// code 1 when the run failed and 0 otherwise.
//
// A script line is "command, argument, ...": the command word is looked up
// in lower case, the arguments are trimmed, there is no quoting and no
// comment syntax. A failing command writes an "E" line and ends the script.
// Besides edits, files and buttons, scripts run sweeps over the dropdown
// values of the device selection and the I/O and memory-interface pages,
// evaluate test profiles over folders of designs, time imports and commands,
// and dump what the front end shows.
class GRV_ZAN_INSTANCE_TEST_DRIVER
{
public:
    // What runs before or after each command of a script: the line number,
    // the command word as written and the arguments.
    using SCRIPT_HOOK = std::function<void(int line, const QString& command, const QStringList& arguments)>;
    // Whether a combination walk skips a value of a range.
    using WALK_FILTER = std::function<bool(const QString& range_name, const QString& value)>;
    // What a combination walk does with each full combination, the values in
    // range order.
    using WALK_ACTION = std::function<void(const QStringList& values)>;

    // The delay between the end of a run and the end of the process.
    static constexpr int SHUTDOWN_DELAY_MS = 5000;
    // The exit code of a run that worked but whose estimate has errors on
    // its pages (a design that uses more than its part holds, a regulator
    // loaded beyond its rating); 1 stays the code of a run that failed.
    static constexpr int EXIT_PAGE_ERRORS = 3;

    explicit GRV_ZAN_INSTANCE_TEST_DRIVER(GRV_ZAN_INSTANCE& instance);

    // The whole run: batch mode on, the command, then the shutdown unless
    // the host switch "zanm_close_after_test" is off. Without a command
    // batch mode is restored and nothing else happens.
    void run();
    // Runs the command named on the command line; true when one ran.
    // Exceptions of the command leave it.
    bool dispatch();
    // Runs a script file; false only when it cannot be opened.
    bool runscript(const QString& file_name, const SCRIPT_HOOK& pre_call, const SCRIPT_HOOK& post_call);

    // The allowed values of a dropdown cell; throws std::invalid_argument
    // when no range has that name.
    QStringList get_range_dropdown_values(const QString& range_name, int row, int col) const;
    QStringList get_range_dropdown_values(const char* range_name, int row, int col) const;
    // The decimal integer of an argument; throws std::invalid_argument.
    static int int_argument(const QStringList& arguments, int index);
    // Writes the first argument to cell (0, 0) of a single-cell range.
    bool set_single_value(const QString& range_name, const QStringList& arguments);
    // Presses a model button ("cmdReset", "recalculate").
    void click_button(const QString& button_name);

    // Ends the process with the code: through the event loop when one runs,
    // else at once.
    static void shut_down(int exit_code);
    // Walks every combination of the ranges' dropdown values, depth first:
    // each range's list is read after the ranges before it were set, since
    // it may depend on them; a value the filter skips is not set, an empty
    // list ends its branch. The model keeps the last values set.
    void iterate_combinations(const QStringList& range_names, const WALK_ACTION& action, const WALK_FILTER& filter);
    // Adds the lines of a filter file (trimmed; empty lines and lines
    // starting with "#" left out) to the set. False when the file does not
    // exist or is empty; throws std::runtime_error when it cannot be read.
    static bool read_filter_file(QSet<QString>& set, const QString& file_name);
    // Exports the output fields to "ADP__<values joined by __>__.zan_dump"
    // in the current folder; characters that would make the name a path or
    // an invalid file name are dropped.
    void write_combination_dump(const QStringList& values);
    // Cell (0, 0) of a range as a number (0 when it is none); throws
    // std::invalid_argument for an unknown range or one without cells.
    double range_value(const QString& range_name) const;
    // The analog power of the I/O sweep in exponent notation.
    QString analog_power_text() const;
    // The number of errors the pages' error ranges list ("Errors (N)" on
    // the first line of each).
    int page_error_count() const;

private:
    using TEST_COMMAND = bool (GRV_ZAN_INSTANCE_TEST_DRIVER::*)(const ZANM_CMDLINE& cmdline);
    using RUNSCRIPT_COMMAND = bool (GRV_ZAN_INSTANCE_TEST_DRIVER::*)(const QStringList& arguments);
    static const QMap<QString, TEST_COMMAND> s_test_commands;
    static const QMap<QString, RUNSCRIPT_COMMAND> s_runscript_commands;

    // dispatch, also telling whether the command that ran succeeded.
    bool dispatch(bool& succeeded);
    // Throws the argument-count error when fewer than `wanted` are given.
    static void require_arguments(const QStringList& arguments, int wanted);
    // Throws the error of a command this front end does not support.
    [[noreturn]] static void unsupported_test_command(const char* command);
    [[noreturn]] static void unsupported_script_command(const char* command);

    // The range of a reading of cell (0, 0); throws std::invalid_argument
    // for an unknown range or one without cells.
    const GRV_NAMED_RANGE_BASE& readable_range(const QString& range_name) const;
    // The walk below the values already chosen.
    void walk(const QStringList& range_names,
              QStringList& chosen,
              const WALK_ACTION& action,
              const WALK_FILTER& filter);
    // Writes a value to cell (0, 0) of a range.
    void set_value(const QString& range_name, const QString& value);
    bool range_exists(const QString& range_name) const;
    // The walk of the "iter_" commands over the ranges, with the filter
    // files of the prefix (suffixes and wildcards in range order).
    void iterate_with_filter_files(const QString& prefix,
                                   const QStringList& range_names,
                                   const QStringList& file_suffixes,
                                   const QStringList& wildcards);
    // The designs ("*.zan", "*.csv") of a folder, in the file system's order.
    static QStringList design_files(const QString& folder);

    // The test commands.
    bool test_import(const ZANM_CMDLINE& cmdline);
    bool test_runscript(const ZANM_CMDLINE& cmdline);
    bool test_runprofiles(const ZANM_CMDLINE& cmdline);
    bool test_timer(const ZANM_CMDLINE& cmdline);
    bool test_profile_timer(const ZANM_CMDLINE& cmdline);
    bool test_input_timer(const ZANM_CMDLINE& cmdline);

    // The script commands.
    bool runscript_set_cell(const QStringList& arguments);
    bool runscript_reset(const QStringList& arguments);
    bool runscript_import(const QStringList& arguments);
    bool runscript_export_output_fields(const QStringList& arguments);
    bool runscript_export_zan(const QStringList& arguments);
    bool runscript_export_view(const QStringList& arguments);
    bool runscript_click_on_me(const QStringList& arguments);
    bool runscript_save(const QStringList& arguments);
    bool runscript_family(const QStringList& arguments);
    bool runscript_device(const QStringList& arguments);
    bool runscript_package(const QStringList& arguments);
    bool runscript_tempgrade(const QStringList& arguments);
    bool runscript_powerchar(const QStringList& arguments);
    bool runscript_xcvrgrade(const QStringList& arguments);
    bool runscript_testio(const QStringList& arguments);
    bool runscript_testip(const QStringList& arguments);
    bool runscript_testdsp(const QStringList& arguments);
    bool runscript_testcombinations(const QStringList& arguments);
    bool runscript_testprofiles(const QStringList& arguments);
    bool runscript_test_view_controller_consistency(const QStringList& arguments);
    bool runscript_test_device_defaults(const QStringList& arguments);
    bool runscript_dump_display_names(const QStringList& arguments);
    bool runscript_click_button(const QStringList& arguments);
    bool runscript_test_goto_cmd_button(const QStringList& arguments);
    bool runscript_get_rows(const QStringList& arguments);
    bool runscript_iter_device_package_powerchar(const QStringList& arguments);
    bool runscript_iter_device_package_powerchar_devicegrade(const QStringList& arguments);
    bool runscript_timer(const QStringList& arguments);
    bool runscript_profile_timer(const QStringList& arguments);
    bool runscript_input_timer(const QStringList& arguments);
    bool runscript_input_single_timer(const QStringList& arguments);

    GRV_ZAN_INSTANCE& m_instance;
};
