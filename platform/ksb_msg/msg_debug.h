#pragma once

#include <cstdarg>
#include <optional>

// Debug output of the base library. A line is written to the standard error
// stream when its level is at most the debug level, which the environment
// variable WTR_DEBUG_LEVEL sets (a whole number; unset or invalid: no output).
// Levels run from 0 (most important) to 4 (most detailed).

// The debug level: the one set for the process, else the one read from the
// environment on first use; -1 when quiet.
int msg_get_debug_level();

// For tests: sets the debug level for this process, ahead of the environment
// (-1: quiet); std::nullopt goes back to the environment's level.
void msg_set_test_debug_level(const std::optional<int>& level);

// Writes one line "<component>: <text>" when level <= the debug level.
// Returns true when the line was written.
bool msg_local_vdebug(const char* component, int level, const char* format, va_list args);

// Writes one line without checking the level (the caller has tested it).
bool msg_local_vdebug_no_checking(const char* component, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// A report of the message library. The stand-in writes no reports; debug
// writers are built without one.
class MSG_REPORT;

class MSG_D
{
public:
    // A debug writer for a report. Built with a null report it writes nothing
    // and answers which debug lines a component writes.
    explicit MSG_D(MSG_REPORT* report) : m_report(report) {}

    // Whether the component writes debug lines at this level: the level is
    // from 0 to 4 and at most the debug level. Every component follows the
    // same debug level.
    bool is_debug_enabled(const char* component, int level) const;

    MSG_REPORT* report() const { return m_report; }

    // Whether the component writes debug lines at any level from 0 to 4.
    static bool debug_messages_enabled(const char* component);

private:
    MSG_REPORT* m_report;
};

// True once the message library is ready; debug lines may always be written.
bool msg_initialized();
