/*
 * Ends the program on a failed check: the printf-style and the reporting variant both finish in
 * grv_fatal, which hands the text to Qt's fatal message handling.
 */
#include "grv_assert.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"
#include "ksb_msg/msg_internal_error.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdarg>
#include <cstdlib>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

void grv_fatal(const char* file, int line, const char* function, const char* text)
{
    // Passing the text as an argument of "%s" keeps a percent sign in a condition, as in n % 2 ==
    // 0, from being read as a format.
    QMessageLogger(file, line, function).fatal("%s", text);
    // qFatal does not return; the abort keeps this function's promise if a
    // message handler ever did.
    std::abort();
}

void grv_fatal_printf(const char* file, int line, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    grv_fatal(file, line, function, text.toLocal8Bit().constData());
}

void grv_report_internal_error(const char* file, int line, const char* function, const char* condition)
{
    // The report has to come first, since grv_fatal does not return.
    MSG_INTERNAL_ERROR::report(condition, s_front_component_name, file, line);
    grv_fatal(file, line, function, condition);
}
