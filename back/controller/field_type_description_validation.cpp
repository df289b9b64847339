// How a field type description judges an entry: a dropdown entry against the
// values it offers, a typed text or value against its validation rules.

#include "field_type_description.h"

#include "field_validation_rule.h"
#include "field_value.h"
#include "zan_exception.h"

#include <memory>

// Text is parsed into a FIELD_VALUE of the field's data type before anything is judged, and text
// that can't be parsed is reported with the message built here. check_value converts the user
// string and leaves the verdict to get_dropdown_values, stepping in only when parsing failed.
// validate_text parses its text as it stands and passes the value to validate_value, which runs
// the rules in their stored order. When a default is asked for, validate_value finds one by
// calling itself on each candidate in turn.
std::string FIELD_TYPE_DESCRIPTION::invalid_format_message(const std::string& text) const
{
    return "Input field \"" + m_display_name + "\" has an invalid value of \"" + text +
           "\".\nThe value has incorrect format, which could not be converted to a valid value for this input field.";
}

void FIELD_TYPE_DESCRIPTION::check_value(MODEL* zan_model,
                                         int row,
                                         const std::string& user_text,
                                         const FIELD_VALUE*& default_value,
                                         std::string* message,
                                         VALUE_LIST& dropdown_values,
                                         bool* is_valid) const
{
    const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(m_data_type);
    const bool parsed =
        value->set_value_from_string(convert_user_string(zan_model, user_text, row), /*throw_on_error=*/false);
    // The parser was given the converted text, so the text as the user entered it is put on the
    // value separately.
    if (parsed)
        value->replace_user_string(user_text);
    // Runs even after a failed parse, so that the caller still gets the default and the dropdown
    // list. It is given the same message and is_valid pointers, so the override for unparsed text
    // has to come after it.
    get_dropdown_values(zan_model, row, value.get(), default_value, message, dropdown_values, is_valid);
    if (!parsed)
    {
        if (is_valid != nullptr)
            *is_valid = false;
        if (message != nullptr)
            *message = invalid_format_message(user_text);
    }
}

FIELD_VALIDATION_RESULT FIELD_TYPE_DESCRIPTION::validate_text(MODEL* zan_model,
                                                              int row,
                                                              const std::string& text,
                                                              const FIELD_VALUE** default_value,
                                                              std::vector<std::string>* messages,
                                                              bool check_all) const
{
    const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(m_data_type);
    if (value->set_value_from_string(text, /*throw_on_error=*/false))
        return validate_value(zan_model, row, value.get(), default_value, messages, check_all);

    if (messages != nullptr)
        messages->push_back(invalid_format_message(text));
    // Without a request for a default the rules aren't run, so unparsed text gives plain
    // VALUE_INVALID and says nothing about a disabled field.
    if (default_value == nullptr)
        return VALUE_INVALID;
    // Find the default and whether the field is disabled; the text itself
    // stays invalid.
    const FIELD_VALIDATION_RESULT state =
        validate_value(zan_model, row, value.get(), default_value, nullptr, /*check_all=*/true);
    const bool disabled = state == VALUE_VALID_FIELD_DISABLED || state == VALUE_INVALID_FIELD_DISABLED;
    return disabled ? VALUE_INVALID_FIELD_DISABLED : VALUE_INVALID;
}

FIELD_VALIDATION_RESULT FIELD_TYPE_DESCRIPTION::validate_value(MODEL* zan_model,
                                                               int row,
                                                               const FIELD_VALUE* value,
                                                               const FIELD_VALUE** default_value,
                                                               std::vector<std::string>* messages,
                                                               bool check_all) const
{
    FIELD_VALIDATION_RESULT result = VALUE_INVALID;
    bool all_valid = true;
    if (default_value != nullptr)
        *default_value = nullptr;
    VALUE_LIST candidates;

    for (const auto& rule : m_validation_rules)
    {
        bool applies = false;
        bool allows_no_value = false;
        bool allows_one_value = false;
        const FIELD_VALUE* rule_default = nullptr;
        std::string message;
        const bool accepted =
            rule->evaluate(*this, zan_model, row, value, nullptr, default_value != nullptr ? &rule_default : nullptr,
                           applies, allows_no_value, allows_one_value, &message);
        // A rejection by a rule that leaves no choice outranks the other verdicts: the next test
        // keeps a later accepting rule from replacing it.
        if (applies && !accepted && (allows_no_value || allows_one_value))
            result = VALUE_INVALID_FIELD_DISABLED;
        if (applies && accepted && allows_one_value && result != VALUE_INVALID_FIELD_DISABLED)
            result = VALUE_VALID_FIELD_DISABLED;
        // Rule defaults are collected in rule order. Unless check_all is set, only rejecting rules
        // contribute one.
        if (default_value != nullptr && rule_default != nullptr && (!accepted || check_all))
            candidates.push_back(rule_default);
        if (!accepted)
        {
            all_valid = false;
            // A caller that wants messages gets those of all rejecting rules, so the loop runs on.
            // Otherwise the first rejection ends it, unless a default is wanted: then later rules
            // may still add candidates, until a rule that allows no value rejects.
            if (messages != nullptr)
            {
                if (!message.empty())
                    messages->push_back(message);
            }
            else if (default_value == nullptr || allows_no_value)
            {
                break;
            }
        }
    }

    // An accepted value with check_all off needs no replacement, so *default_value stays null.
    if (default_value != nullptr && (!all_valid || check_all))
    {
        // The description's own default goes last, so a rule's default is preferred when both
        // pass.
        if (m_default_value != nullptr)
            candidates.push_back(m_default_value);
        ZAN_ASSERT_MSG(!candidates.empty(), "Default value is not defined for field \"" + m_display_name +
                                                "\" and none of the validation rules returned a valid default "
                                                "value. Please review default values for this field type.");
        for (const FIELD_VALUE* candidate : candidates)
        {
            // The inner call asks for no default, so it can't recurse again. With range rules
            // only, candidates 5 and 3 and a maximum of 4, the 5 comes back VALUE_INVALID and 3
            // becomes the default. If no candidate passes, *default_value stays null.
            const FIELD_VALIDATION_RESULT verdict =
                validate_value(zan_model, row, candidate, nullptr, nullptr, /*check_all=*/false);
            if (verdict == VALUE_VALID || verdict == VALUE_VALID_FIELD_DISABLED)
            {
                *default_value = candidate;
                break;
            }
        }
    }

    if (all_valid)
        return result == VALUE_VALID_FIELD_DISABLED ? VALUE_VALID_FIELD_DISABLED : VALUE_VALID;
    return result;
}
