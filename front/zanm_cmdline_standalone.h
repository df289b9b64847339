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

    // Parses the application's command line into this holder. The version
    // option prints the version and ends the process. An unknown option, a
    // missing value, a value the table does not allow and a family the
    // program does not estimate are reported on the standard error stream
    // and give false; options after a bad value are not applied and the
    // positional arguments are not stored.
    bool process(QApplication& app);

private:
    ZANM_CMDLINE_STANDALONE() = default;
    ~ZANM_CMDLINE_STANDALONE() = default;
    ZANM_CMDLINE_STANDALONE(const ZANM_CMDLINE_STANDALONE&) = delete;
    ZANM_CMDLINE_STANDALONE& operator=(const ZANM_CMDLINE_STANDALONE&) = delete;
};
