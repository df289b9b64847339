// What a field type description gives on reset, without a model: its
// offered values and default, the reset default a cell takes and whether a
// reset cell is locked. Reset defaults of fields may read each other's, so
// their evaluation is guarded against cycles.

#include "field_type_description.h"

#include "evaluation_cycle_guard.h"
#include "field_validation_rule.h"
#include "field_value.h"
#include "helpers.h"
#include "mdev_data_branch_path.h"
#include "zan_exception.h"

#include <algorithm>
#include <utility>

void FIELD_TYPE_DESCRIPTION::store_reset_default_value()
{
    ZAN_ASSERT(m_reset_default_value == nullptr);
    // Nothing is stored yet, so this call computes the default. The clone is needed because the
    // result is borrowed, and setting a user string on it would change the value for its owner as
    // well.
    std::unique_ptr<FIELD_VALUE> reset_default = get_reset_default_value()->clone();
    if (reset_default->get_user_string().empty())
        reset_default->set_user_string(get_user_string_for_value(*reset_default));
    m_reset_default_value = std::move(reset_default);
}

// Reset counterpart of get_dropdown_values. A null dropdown_values means that only the default is
// wanted, which can spare reading the paths.
void FIELD_TYPE_DESCRIPTION::get_reset_values(const FIELD_VALUE*& default_value, VALUE_LIST* dropdown_values) const
{
    ZAN_ASSERT((dropdown_values == nullptr) || (dropdown_values->empty()));
    default_value = nullptr;

    if (!m_dependent_dropdown_rules.empty())
    {
        // The rules need a list to write to even when the caller wants none.
        VALUE_LIST scratch_values;
        VALUE_LIST& values = dropdown_values != nullptr ? *dropdown_values : scratch_values;
        for (const auto& rule : m_dependent_dropdown_rules)
        {
            if (rule->get_reset_values(default_value, values, nullptr, nullptr, 0))
                return;
        }
        // No rule applied, and the field's own default is not filled in here:
        // compute_reset_default_value falls back to it for an empty list, while
        // is_disabled_on_reset treats a null default as a locked, empty cell.
        return;
    }

    if (!m_allowed_values_mdev_paths.empty())
    {
        if (!m_use_first_mdev_value_as_default)
        {
            ZAN_ASSERT((m_default_value != nullptr));
            default_value = m_default_value;
        }
        // The device data is read only if the caller wants the list or the default has to come
        // from it.
        if (dropdown_values != nullptr || m_use_first_mdev_value_as_default)
        {
            VALUE_LIST scratch_values;
            VALUE_LIST& values = dropdown_values != nullptr ? *dropdown_values : scratch_values;
            read_mdev_paths(m_allowed_values_mdev_paths, nullptr, /*get_reset_path=*/true, 0, values);
            if (m_use_first_mdev_value_as_default)
                default_value = values.empty() ? nullptr : values.front();
        }
    }
    // Comes after the default was taken from the front, so a fixed value is not mistaken for the
    // first device value.
    if (dropdown_values != nullptr)
        merge_allowed_values(*dropdown_values);
    // Reached with all three conditions true only when the first path value was to be the default
    // and the paths read nothing. That is reported as missing data, apart from the assertion below
    // for a field that lacks a default.
    if (default_value == nullptr && m_default_value == nullptr && !m_allowed_values_mdev_paths.empty())
        refuse_missing_device_data();
    if (default_value == nullptr)
    {
        ZAN_ASSERT((m_default_value != nullptr));
        default_value = m_default_value;
    }
}

void FIELD_TYPE_DESCRIPTION::refuse_missing_device_data() const
{
    // The path of the reset defaults, as far as it can be told without a
    // model; a section that needs one reads as its name.
    std::string where;
    for (const auto& path : m_allowed_values_mdev_paths)
    {
        std::vector<std::string> elements;
        // The location is only an addition to the message. A path that cannot be resolved without
        // a model must not replace the real error with its own, so it is skipped.
        try
        {
            path->get_path_vector(nullptr, elements, /*get_reset_path=*/true, 0, nullptr, nullptr);
        }
        catch (const ZAN_EXCEPTION&)
        {
            // Drops elements gathered before the exception, so that half a path is not reported.
            elements.clear();
        }
        if (!elements.empty())
        {
            where = " (at " + HELPERS::join_strings(elements, "|") + ")";
            break;
        }
    }
    throw ZAN_EXCEPTION("The device data (devices.wtrdb and dovriant.wtrdb) holds none of the choices of the field \"" +
                            m_display_name + "\"" + where +
                            ": the data files lack the data of this family, so that no design of it can be made.",
                        __FILE__, __LINE__);
}

const FIELD_VALUE* FIELD_TYPE_DESCRIPTION::get_reset_default_value() const
{
    // Once store_reset_default_value has run, this returns before the guard, so a stored default
    // needs no further evaluation.
    if (m_reset_default_value != nullptr)
        return m_reset_default_value.get();
    // Lives until the method returns and so covers the whole computation, including defaults of
    // other fields that the rules or paths ask for.
    const EVALUATION_CYCLE_GUARD guard(EVALUATION_CYCLE_GUARD::RESET_DEFAULT, *this, nullptr, 0);
    const FIELD_VALUE* reset_default = compute_reset_default_value();
    ZAN_ASSERT_MSG(reset_default != nullptr,
                   "Field " + m_display_name +
                       " doesn't have a default value defined and it could not be calculated."
                       "One tricky case when this ASSERT can occur is when a field doesn't have"
                       " any allowed values on reset. In such a case, default value still has to be defined."
                       " (If no meaningful default can be determined, and the cell in the GUI should be empty"
                       " at reset, default could be set to a value whose user string is a single space."
                       " Note that completely empty user string cannot be used for this purpose."
                       " because empty user string means that user string is not defined");
    return reset_default;
}

// Dropdown-like fields take their own default if it is offered, else the first offered value: with
// default 3 and offered values 1 and 2 the result is 1. Fields with validation rules take the
// first proposal that all rules accept. The result may be null, which get_reset_default_value
// refuses.
const FIELD_VALUE* FIELD_TYPE_DESCRIPTION::compute_reset_default_value() const
{
    if (m_validation_rules.empty())
    {
        const FIELD_VALUE* reset_default = nullptr;
        VALUE_LIST reset_values;
        get_reset_values(reset_default, &reset_values);
        if (m_default_value == nullptr)
            return reset_default;
        if (reset_values.empty())
            return m_default_value;
        // The default stands only when it is offered under its own user string.
        const auto offered = std::find_if(reset_values.begin(), reset_values.end(),
                                          [this](const FIELD_VALUE* value) { return *m_default_value == *value; });
        // An equal value under another user string does not count, and the first offered value is
        // taken instead.
        if (offered != reset_values.end() && (*offered)->get_user_string() == m_default_value->get_user_string())
            return m_default_value;
        return reset_values.front();
    }

    VALUE_LIST candidates;
    for (const auto& rule : m_validation_rules)
    {
        const FIELD_VALUE* rule_default = nullptr;
        VALUE_LIST rule_values;
        if (!rule->get_reset_values(rule_default, rule_values, nullptr, nullptr, 0))
            continue;
        // A rule proposes its default or, lacking one, its only value. With two or more values and
        // no default it proposes nothing.
        if (rule_default != nullptr)
            candidates.push_back(rule_default);
        else if (rule_values.size() == 1)
            candidates.push_back(rule_values.front());
    }
    for (const FIELD_VALUE* candidate : candidates)
    {
        // A proposal must pass every rule, not just the one it came from. If the first rule
        // proposes 4 and the second refuses it but proposes 8, then 8 is taken once both accept
        // it.
        const bool accepted = std::all_of(m_validation_rules.begin(), m_validation_rules.end(),
                                          [this, candidate](const std::unique_ptr<FIELD_VALIDATION_RULE>& rule) {
                                              return rule->accepts_on_reset(*this, *candidate);
                                          });
        if (accepted)
            return candidate;
    }
    return m_default_value;
}

bool FIELD_TYPE_DESCRIPTION::is_disabled_on_reset(const FIELD_VALUE** value) const
{
    if (m_validation_rules.empty())
    {
        const FIELD_VALUE* reset_default = nullptr;
        VALUE_LIST reset_values;
        get_reset_values(reset_default, &reset_values);
        // Without a default there is nothing to put into the cell, so it is locked empty.
        if (reset_default == nullptr)
        {
            if (value != nullptr)
                *value = nullptr;
            return true;
        }
        // A dropdown with one choice leaves nothing to choose. Other fields with a single value
        // stay open, since that value may be just their default.
        if (is_dropdown() && reset_values.size() == 1)
        {
            if (value != nullptr)
                *value = reset_default;
            return true;
        }
        return false;
    }

    for (const auto& rule : m_validation_rules)
    {
        const FIELD_VALUE* rule_default = nullptr;
        VALUE_LIST rule_values;
        bool allows_no_value = false;
        bool allows_one_value = false;
        rule->get_reset_values(rule_default, rule_values, &allows_no_value, &allows_one_value, 0);
        // The first rule that permits no value or a single one locks the cell; later rules are not
        // asked.
        if (allows_no_value || allows_one_value)
        {
            if (value != nullptr)
            {
                // The rule's default goes before its only value; if it has neither, the cell is
                // locked empty.
                if (rule_default != nullptr)
                    *value = rule_default;
                else
                    *value = rule_values.size() == 1 ? rule_values.front() : nullptr;
            }
            return true;
        }
    }
    // Returning false leaves *value untouched, so a caller may read it only after true.
    return false;
}
