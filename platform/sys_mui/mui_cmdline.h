#pragma once

#include "comp_mexe/mexe_cmdline.h"

// The command-line object of a tool inside the host's frame windows. The
// host finds the tool's option table, parses its command line with it and
// hands the table to this object.
class MUI_CMDLINE : public MEXE_CMDLINE
{
public:
    ~MUI_CMDLINE() override;

protected:
    MUI_CMDLINE() = default;
};
