/*
 * Prints one line per failed check, shortening the source path to its file name; null texts are
 * printed as empty ones.
 */
#include "ksb_msg/msg_internal_error.h"

#include "ksb_fio/fio_path.h"

#include <cstdio>

void MSG_INTERNAL_ERROR::report(const char* condition, const char* component, const char* file, int line)
{
    const std::string file_name = FIO_PATH(file != nullptr ? file : "").filename();
    std::fprintf(stderr, "%s: internal error: %s [%s:%d]\n", component != nullptr ? component : "",
                 condition != nullptr ? condition : "", file_name.c_str(), line);
}
