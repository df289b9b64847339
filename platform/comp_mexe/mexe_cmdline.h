#pragma once

#include "comp_mexe/mexe_option_definition.h"

// The host design tool's executable framework: the base of the objects that
// take part in a run of the host program.
class MEXE_FRAMEWORK
{
public:
    virtual ~MEXE_FRAMEWORK();

protected:
    MEXE_FRAMEWORK() = default;
    MEXE_FRAMEWORK(const MEXE_FRAMEWORK&) = default;
    MEXE_FRAMEWORK& operator=(const MEXE_FRAMEWORK&) = default;
};

// The command line of a host program. The host parses its arguments with the
// option table of a library (see MEXE_OPTION_DEFINITION) and hands the table
// to the library's command-line object.
class MEXE_CMDLINE : public MEXE_FRAMEWORK
{
public:
    ~MEXE_CMDLINE() override;

    // The host hands the address of the table pointer it parses with.
    virtual void set_options_definition(const MEXE_OPTION_DEFINITION** definition) = 0;
    // The pointer last handed; null before the first call.
    virtual const MEXE_OPTION_DEFINITION** get_options_definition() const = 0;

protected:
    MEXE_CMDLINE() = default;
    MEXE_CMDLINE(const MEXE_CMDLINE&) = default;
    MEXE_CMDLINE& operator=(const MEXE_CMDLINE&) = default;
};
