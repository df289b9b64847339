#pragma once

#include "field_data_type.h"
#include "field_value.h"

#include <memory>
#include <string>

// A value of the kind read from the text, with a user string when given.
inline std::unique_ptr<FIELD_VALUE> make_value(FIELD_DATA_TYPE type,
                                               const std::string& text,
                                               const std::string& user_string = "")
{
    std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(type);
    value->set_value_from_string(text, true);
    value->set_user_string(user_string);
    return value;
}
