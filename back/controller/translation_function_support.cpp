/*
 * Looks up a configuration's field by two texts, and writes a computed number in the form that the
 * result's own type calls for, so that type must be set before the call.
 */
#include "translation_function_support.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "zan_configuration.h"
#include "zan_exception.h"

FIELD_VALUE& get_field_named_by_parameters(ZAN_CONFIGURATION* configuration,
                                           const FIELD_VALUE& category,
                                           const FIELD_VALUE& name)
{
    ZAN_ASSERT(configuration != nullptr);
    return *configuration->get_field_value(FIELD_TYPE_ID(category.get_value_string(), name.get_value_string()));
}

void set_double_or_rounded_long64(FIELD_VALUE& result, double value)
{
    // A value of 2.5 is stored as 3 in a LONG64 result and as 2.5 otherwise.
    if (result.get_type() == FIELD_DATA_TYPE::LONG64)
        result.set_value_long64(HELPERS::round_to_int64(value));
    else
        result.set_value_double(value);
}
