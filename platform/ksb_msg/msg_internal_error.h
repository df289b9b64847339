#pragma once

// Report of a failed internal check. The report is written to the standard
// error stream and returns; what happens next is the caller's decision (the
// back end throws, the front end stops the program).
class MSG_INTERNAL_ERROR
{
public:
    static void report(const char* condition, const char* component, const char* file, int line);
};
