#pragma once

#include "grv_export.h"

#include <QMap>
#include <QString>
#include <QStringList>

// What the command line said: the option values by option id, the
// trace-script switch and the positional arguments. Each front end fills one
// holder (the standalone one by parsing the command line, the one inside the
// host design tool through the host's option table); the shared code reads it
// only through zanm_get_cmdline().
class GRV_EXPORT ZANM_CMDLINE
{
public:
    enum OPTION_ID : int
    {
        ZAN_TEST_COMMAND = 0,  // the script driver's command
        ZAN_INPUT = 1,         // the script driver's input or script file
        ZAN_OUTPUT = 2,        // the script driver's output
        ZAN_SAVE = 3,          // the script driver's design to save
        ZAN_VALUES_CONFIG = 4, // stored only
        ZAN_PROFILES = 5,      // stored only
        ZAN_CONFIG_PATH = 6,   // stored only
        ZAN_TEST_FAMILY = 7,   // the family of a test run; preferred over FAMILY_ID
        FAMILY_ID = 8          // the family to open
    };

    // The stored value; a null string when the option was not given.
    QString get_option(OPTION_ID id) const;
    // Stores the 8-bit text, read as UTF-8, replacing an earlier value.
    // Always true.
    bool set_option(OPTION_ID id, const char* value);

    bool get_trace_script() const;
    void set_trace_script(bool on);

    // The first positional argument is the design file to open at start-up.
    const QStringList& get_positional_arguments() const;
    void set_positional_arguments(const QStringList& arguments);

private:
    QMap<int, QString> m_options;
    bool m_trace_script = false;
    QStringList m_positional_arguments;
};

// The command line of this front end. Each front-end library defines it.
ZANM_CMDLINE* zanm_get_cmdline();
