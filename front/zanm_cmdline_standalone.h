#pragma once

#include "grv_export.h"
#include "zanm_cmdline.h"

#include "comp_mexe/mexe_option_definition.h"

class QApplication;

// The command line of the standalone front end. The host program calls
// process() once, before any main window exists; the main windows and the
// script driver read the result later. The options are those of one table of
// MEXE_OPTION_DEFINITION records, the same table, record for record, that the
// front end inside the host design tool hands to the host's framework.
class GRV_EXPORT ZANM_CMDLINE_STANDALONE : public ZANM_CMDLINE
{
public:
    // The one holder of the process, created on first use.
    static ZANM_CMDLINE_STANDALONE& instance();

    // The option table: ten records and the all-zero record that ends it.
    static const MEXE_OPTION_DEFINITION* get_options();

    // Parses a command line into this holder: the program's name, then its
    // arguments, without the options Qt's application object takes for
    // itself. It needs no application object, so that a host program can
    // check its command line before it loads a GUI platform. The version
    // option prints the application's name and version and ends the process
    // with code 0. An unknown option, a missing value, a value the option
    // does not take and a family the program does not estimate give false,
    // with one line on the standard error stream that names the option as
    // written, the value given and the values the option takes; options
    // after a bad value are not applied and the positional arguments are not
    // stored.
    bool process(const QStringList& arguments);
    // Parses the application's command line (what Qt left of it).
    bool process(QApplication& app);

private:
    ZANM_CMDLINE_STANDALONE() = default;
    ~ZANM_CMDLINE_STANDALONE() = default;
    ZANM_CMDLINE_STANDALONE(const ZANM_CMDLINE_STANDALONE&) = delete;
    ZANM_CMDLINE_STANDALONE& operator=(const ZANM_CMDLINE_STANDALONE&) = delete;
};
