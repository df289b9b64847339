#pragma once

#include "grv_export.h"
#include "zanm_cmdline.h"

#include "comp_mexe/mexe_option_definition.h"
#include "sys_mui/mui_cmdline.h"

// The command line of the front end inside the host design tool. The host
// parses its own command line with the table of zanm_get_options() and calls
// the setter of each option it finds; the setters store into this object's
// holder, which the shared code reads through zanm_get_cmdline(). The
// positional design file does not come from the table: the host window puts
// it into the holder when the host has finished its command line.
class ZANM_CMDLINE_MUI : public MUI_CMDLINE, public ZANM_CMDLINE
{
public:
    // The one object of the process, created on first use.
    static ZANM_CMDLINE_MUI& instance();

    ~ZANM_CMDLINE_MUI() override;

    // The host's record of the table it parses with; nothing here reads it.
    void set_options_definition(const MEXE_OPTION_DEFINITION** definition) override;
    // Null until the host set it.
    const MEXE_OPTION_DEFINITION** get_options_definition() const override;

private:
    ZANM_CMDLINE_MUI() = default;
    ZANM_CMDLINE_MUI(const ZANM_CMDLINE_MUI&) = delete;
    ZANM_CMDLINE_MUI& operator=(const ZANM_CMDLINE_MUI&) = delete;

    const MEXE_OPTION_DEFINITION** m_options_definition = nullptr;
};

// The option table the host parses its command line with: ten records and
// the all-zero record that ends it.
extern "C" GRV_EXPORT const MEXE_OPTION_DEFINITION* zanm_get_options();
