#pragma once

// Fatal checks of the front end. They stay active in release builds: a failed
// check stops the program through Qt's fatal message handler (qFatal), whose
// message is the text of the failed condition or the composed text; the
// source file, line and function travel in the message context. The front end
// never goes on after a check fails or a back-end message cannot be applied.

// Stops the program with this text as the fatal message.
[[noreturn]] void grv_fatal(const char* file, int line, const char* function, const char* text);

// Stops the program with a printf-style composed fatal message.
[[noreturn]] void grv_fatal_printf(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Reports a failed check of a widget-library result through the message
// library's internal-error report under the front end's component, then stops
// the program with the condition's text.
[[noreturn]] void grv_report_internal_error(const char* file, int line, const char* function, const char* condition);

// Always-on assertion: stops the program with the condition's text.
#define GRV_ASSERT(condition)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            grv_fatal(__FILE__, __LINE__, __func__, #condition);                                                       \
    } while (false)

// Always-on check of a widget-library result: reports it, then stops.
#define GRV_ASSERT_REPORTED(condition)                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            grv_report_internal_error(__FILE__, __LINE__, __func__, #condition);                                       \
    } while (false)

// Stops the program with a composed message, for instance
// GRV_FATAL("Received invalid message from ZAN model").
#define GRV_FATAL(...) grv_fatal_printf(__FILE__, __LINE__, __func__, __VA_ARGS__)
