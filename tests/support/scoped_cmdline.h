/*
 * Gives a test its own options on the shared test command line, which is reset before they are set
 * and again at the end.
 */
#pragma once

#include "test_cmdline.h"

#include <initializer_list>
#include <utility>

// Sets command-line options for the lifetime of the object.
class SCOPED_CMDLINE
{
public:
    SCOPED_CMDLINE(std::initializer_list<std::pair<ZANM_CMDLINE::OPTION_ID, const char*>> options, bool trace = false)
    {
        reset_test_cmdline();
        for (const auto& option : options)
            test_cmdline().set_option(option.first, option.second);
        test_cmdline().set_trace_script(trace);
    }
    // Nothing was saved, so options set before construction do not come back; an inner object also
    // ends an outer one's options.
    ~SCOPED_CMDLINE() { reset_test_cmdline(); }
    SCOPED_CMDLINE(const SCOPED_CMDLINE&) = delete;
    SCOPED_CMDLINE& operator=(const SCOPED_CMDLINE&) = delete;
};
