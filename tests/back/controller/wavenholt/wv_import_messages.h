#pragma once

#include "field_type_description.h"
#include "import_data.h"
#include "import_rule_support.h"

#include <string>

// The row messages that the import rules give for the target field "Target"
// of an IMPORT_CALL, in the format of our own files, which names the keys,
// the block and the values.
inline const FIELD_TYPE_DESCRIPTION& wv_message_target()
{
    static FIELD_TYPE_DESCRIPTION s_target;
    s_target.set_display_name("Target");
    return s_target;
}

inline std::string row_error(unsigned row)
{
    return make_row_import_error_message(row, &wv_message_target());
}

inline std::string missing(unsigned row, const std::string& block, const std::string& key)
{
    return make_row_missing_keys_message(row, &wv_message_target(), block, key, IMPORT_DATA::ZAN_FORMAT);
}

inline std::string unexpected(unsigned row, const std::string& block, const std::string& key, const std::string& value)
{
    return make_row_unexpected_values_message(row, &wv_message_target(), block, key, value, IMPORT_DATA::ZAN_FORMAT);
}
