/*
 * Raises one uniform failure that points at the caller's source location, not here.
 */
#include "not_implemented_yet.h"

#include "zan_exception.h"

void throw_not_implemented_yet(const char* full_name, const char* source_path, uint64_t line)
{
    throw ZAN_EXCEPTION(std::string(full_name) + " is not implemented yet", source_path, line);
}
