/*
 * Recognises the record that closes an option table; either name alone keeps a record in it.
 */
#include "comp_mexe/mexe_option_definition.h"

bool mexe_is_end_of_table(const MEXE_OPTION_DEFINITION& record)
{
    return record.short_name == 0 && record.long_name == nullptr;
}
