/*
 * Decides whether a rule applies to a row and whether a value satisfies it. m_field_sources and
 * m_dev_db_sources hold the conditions, which must all be met, and m_target holds what the field
 * itself may take; meets_criteria tests each of them the same way, against a range or a list of
 * allowed values. evaluate works on a live model and its cell texts, while applies_on_reset,
 * get_reset_values and accepts_on_reset pass a null model and judge field sources by their reset
 * defaults. Both evaluate and accepts_on_reset let a value through when the conditions aren't met.
 */
#include "field_validation_rule.h"

#include "field_type_description.h"
#include "field_value.h"
#include "model.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <utility>

namespace
{
// Replaces a criteria block's range; two fixed bounds out of order are
// refused before anything changes.
void set_range(VALUE_CRITERIA& criteria,
               std::unique_ptr<FIELD_VALUE> min_value,
               std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_value_mdev_path,
               bool min_inclusive,
               std::unique_ptr<FIELD_VALUE> max_value,
               std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_value_mdev_path,
               bool max_inclusive,
               bool use_min_as_default,
               bool use_max_as_default)
{
    // A null bound, such as one given only by a device-data path, isn't compared here. The message
    // dereferences both bounds, which are non-null whenever the test fails. The check has to stay
    // ahead of the moves, which empty both pointers.
    ZAN_ASSERT_MSG(min_value == nullptr || max_value == nullptr || *min_value <= *max_value,
                   "MIN value has to be <= than MAX value. MIN = " + min_value->value_to_string() +
                       ", MAX = " + max_value->value_to_string());
    criteria.set_min(std::move(min_value), std::move(min_value_mdev_path), use_min_as_default);
    criteria.set_min_inclusive(min_inclusive);
    criteria.set_max(std::move(max_value), std::move(max_value_mdev_path), use_max_as_default);
    criteria.set_max_inclusive(max_inclusive);
}

// Appends a part of a condition or valid-values text, after ", and " when the
// text already holds one.
void append_part(std::string& text, const std::string& part)
{
    if (!text.empty())
        text += ", and ";
    text += part;
}
} // namespace

FIELD_VALIDATION_RULE::FIELD_VALIDATION_RULE(ZAN_FAMILY family) : m_family(family)
{
    // The family selects the architecture in which get_field_description looks up source fields,
    // so a rule can't work without one.
    ZAN_ASSERT(m_family != ZAN_FAMILY::INVALID);
}

FIELD_VALIDATION_RULE::~FIELD_VALIDATION_RULE() = default;

void FIELD_VALIDATION_RULE::add_allowed_value(std::unique_ptr<FIELD_VALUE> field_value)
{
    m_target.add_allowed_value(std::move(field_value));
}

void FIELD_VALIDATION_RULE::add_allowed_values_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    m_target.add_allowed_values_mdev_path(std::move(path));
}

void FIELD_VALIDATION_RULE::set_default_value(const FIELD_VALUE& value)
{
    // An existing default is overwritten in place, so pointers to it handed out earlier by
    // evaluate or get_reset_values stay valid and see the new value.
    if (m_default_value != nullptr)
        m_default_value->copy_from(value);
    else
        m_default_value = value.clone();
}

void FIELD_VALIDATION_RULE::set_use_first_mdev_value_as_default(bool use_first)
{
    m_target.set_use_first_mdev_value_as_default(use_first);
}

void FIELD_VALIDATION_RULE::set_value_range(std::unique_ptr<FIELD_VALUE> min_value,
                                            std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_value_mdev_path,
                                            bool min_inclusive,
                                            std::unique_ptr<FIELD_VALUE> max_value,
                                            std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_value_mdev_path,
                                            bool max_inclusive,
                                            bool use_min_as_default,
                                            bool use_max_as_default)
{
    set_range(m_target, std::move(min_value), std::move(min_value_mdev_path), min_inclusive, std::move(max_value),
              std::move(max_value_mdev_path), max_inclusive, use_min_as_default, use_max_as_default);
}

void FIELD_VALIDATION_RULE::set_dev_db_source_path(uint64_t index, std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    // The first use of an index creates its source, so the path and the values to match may be
    // added in either order.
    m_dev_db_sources[index].set_src_mdev_path(std::move(path));
}

void FIELD_VALIDATION_RULE::add_dev_db_source_value(uint64_t index, std::unique_ptr<FIELD_VALUE> value)
{
    m_dev_db_sources[index].add_allowed_value(std::move(value));
}

void FIELD_VALIDATION_RULE::add_dev_db_source_value_path(uint64_t index, std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    m_dev_db_sources[index].add_allowed_values_mdev_path(std::move(path));
}

void FIELD_VALIDATION_RULE::add_field_source_value(const FIELD_TYPE_ID& page_and_group,
                                                   const FIELD_TYPE_ID& field,
                                                   std::unique_ptr<FIELD_VALUE> value)
{
    get_field_source(page_and_group, field).add_allowed_value(std::move(value));
}

void FIELD_VALIDATION_RULE::add_field_source_value_path(const FIELD_TYPE_ID& page_and_group,
                                                        const FIELD_TYPE_ID& field,
                                                        std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    get_field_source(page_and_group, field).add_allowed_values_mdev_path(std::move(path));
}

void FIELD_VALIDATION_RULE::set_source_value_range(const FIELD_TYPE_ID& page_and_group,
                                                   const FIELD_TYPE_ID& field,
                                                   std::unique_ptr<FIELD_VALUE> min_value,
                                                   std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_value_mdev_path,
                                                   bool min_inclusive,
                                                   std::unique_ptr<FIELD_VALUE> max_value,
                                                   std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_value_mdev_path,
                                                   bool max_inclusive)
{
    // A source range only tests a condition and never supplies a default for the field, so both
    // default flags are off.
    set_range(get_field_source(page_and_group, field), std::move(min_value), std::move(min_value_mdev_path),
              min_inclusive, std::move(max_value), std::move(max_value_mdev_path), max_inclusive,
              /*use_min_as_default=*/false,
              /*use_max_as_default=*/false);
}

// Finds the criteria block for a field in its group, or creates it, so values, paths and a range
// added for the same field gather in one block. This matters for the logic: entries within a block
// are alternatives, while separate sources must all be met. Each block is allocated on its own, so
// the returned reference survives growth of m_field_sources.
VALUE_CRITERIA& FIELD_VALIDATION_RULE::get_field_source(const FIELD_TYPE_ID& page_and_group, const FIELD_TYPE_ID& field)
{
    const GROUP_FIELD_KEY key(page_and_group, field);
    const field_id_pair_equal equal;
    for (const auto& source : m_field_sources)
    {
        if (equal(source.first, key))
            return *source.second;
    }
    m_field_sources.emplace_back(key, std::make_unique<VALUE_CRITERIA>());
    return *m_field_sources.back().second;
}

const FIELD_TYPE_DESCRIPTION* FIELD_VALIDATION_RULE::get_field_description(const FIELD_TYPE_ID& field) const
{
    return ZAN_ARCHITECTURE::get_architecture(m_family)->get_field_type_description(field);
}

// A false result means either that there is no range or that the value lies outside it; has_range
// tells the two apart. It is set when at least one bound exists but not cleared here, so the
// caller has to start it at false.
bool FIELD_VALIDATION_RULE::check_range(MODEL* zan_model,
                                        bool on_reset,
                                        int row,
                                        const FIELD_TYPE_DESCRIPTION* description,
                                        const FIELD_VALUE& value,
                                        const VALUE_CRITERIA& criteria,
                                        std::string* text,
                                        bool& has_range) const
{
    const FIELD_VALUE* min_value = criteria.get_min_value(zan_model, on_reset, row);
    const FIELD_VALUE* max_value = criteria.get_max_value(zan_model, on_reset, row);
    if (min_value == nullptr && max_value == nullptr)
        return false;
    has_range = true;
    // The description is used only for the text. Device-data sources have none, so their callers
    // pass a null description together with a null text.
    if (text != nullptr)
    {
        const std::string& name = description->get_display_name();
        // The signs as character references: the window that shows the
        // text decodes them.
        const char* const above_min = criteria.is_min_inclusive() ? "&lt;=" : "&lt;";
        const char* const below_max = criteria.is_max_inclusive() ? "&lt;=" : "&lt;";
        // With an inclusive minimum of 1, an exclusive maximum of 8 and the display name Size, the
        // decoded text reads (1<=Size<8). With the minimum alone the name moves to the front:
        // (Size>=1).
        std::string range_text;
        if (min_value == nullptr)
            range_text = "(" + name + below_max + max_value->get_user_string_or_value() + ")";
        else if (max_value != nullptr)
            range_text = "(" + min_value->get_user_string_or_value() + above_min + name + below_max +
                         max_value->get_user_string_or_value() + ")";
        else
            range_text = "(" + name + (criteria.is_min_inclusive() ? "&gt;=" : "&gt;") +
                         min_value->get_user_string_or_value() + ")";
        // The range is written before the value is tested, so a condition that is met gets
        // described too. evaluate depends on this, since its message lists the conditions under
        // which the value was refused.
        append_part(*text, range_text);
    }
    // An inclusive bound lets an equal value pass and an exclusive one refuses it: for a minimum
    // of 1, the value 1 passes only if the bound is inclusive.
    if (min_value != nullptr && (criteria.is_min_inclusive() ? value < *min_value : value <= *min_value))
        return false;
    if (max_value != nullptr && (criteria.is_max_inclusive() ? value > *max_value : value >= *max_value))
        return false;
    return true;
}

bool FIELD_VALIDATION_RULE::check_allowed_values(MODEL* zan_model,
                                                 bool on_reset,
                                                 int row,
                                                 const FIELD_TYPE_DESCRIPTION* description,
                                                 const FIELD_VALUE& value,
                                                 const VALUE_CRITERIA& criteria,
                                                 std::string* text,
                                                 bool has_range) const
{
    std::vector<const FIELD_VALUE*> allowed_values;
    criteria.get_allowed_values(zan_model, on_reset, row, allowed_values);
    // An empty list accepts nothing, so a block with neither range nor values rejects whatever it
    // is given.
    if (allowed_values.empty())
        return false;

    std::string part;
    if (text != nullptr)
    {
        // After a range, the list is an alternative within the same condition, as in (1<=Size<=8)
        // or Size is one of {16,32}. Without a range, any text already there belongs to an earlier
        // condition, and both have to hold.
        if (!text->empty())
            part = has_range ? " or " : ", and ";
        part += description->get_display_name() + " is one of {";
    }
    bool listed = false;
    bool found = false;
    for (const FIELD_VALUE* allowed : allowed_values)
    {
        // A match doesn't end the loop, because the text still has to list the values that follow.
        if (value == *allowed)
            found = true;
        if (text == nullptr)
            continue;
        // After a range only the values outside it are worth naming.
        bool ignored = false;
        // The null text keeps this inner check from writing the range again. With a range of 1 to
        // 8 and the allowed values 4 and 16, only 16 is named.
        if (has_range && check_range(zan_model, on_reset, row, description, *allowed, criteria, nullptr, ignored))
            continue;
        if (listed)
            part += ",";
        part += allowed->get_user_string_or_value();
        listed = true;
    }
    // If the range covers all allowed values, the half-built part is dropped, so no dangling " or
    // " reaches the text.
    if (listed)
        *text += part + "}";
    return found;
}

bool FIELD_VALIDATION_RULE::meets_criteria(MODEL* zan_model,
                                           bool on_reset,
                                           int row,
                                           const FIELD_TYPE_DESCRIPTION* description,
                                           const FIELD_VALUE& value,
                                           const VALUE_CRITERIA& criteria,
                                           std::string* text) const
{
    bool has_range = false;
    // A value within the range returns before the allowed values are read, so the text for such a
    // match names the range alone.
    if (check_range(zan_model, on_reset, row, description, value, criteria, text, has_range))
        return true;
    return check_allowed_values(zan_model, on_reset, row, description, value, criteria, text, has_range);
}

// Works in three stages: field sources, device-data sources, then the target. True means either
// that the rule doesn't apply or that it accepts the value, so callers need applies to tell these
// apart. A null value asks only for the allowed values, the default and the two flags. The message
// stays empty unless the value is refused.
bool FIELD_VALIDATION_RULE::evaluate(const FIELD_TYPE_DESCRIPTION& owner,
                                     MODEL* zan_model,
                                     int row,
                                     const FIELD_VALUE* value,
                                     std::vector<const FIELD_VALUE*>* allowed_values,
                                     const FIELD_VALUE** default_value,
                                     bool& applies,
                                     bool& allows_no_value,
                                     bool& allows_one_value,
                                     std::string* message) const
{
    ZAN_ASSERT(zan_model != nullptr);
    // The outputs are set before any early return, so a rule that doesn't apply leaves a null
    // default, both flags false and an empty message.
    applies = true;
    allows_no_value = false;
    allows_one_value = false;
    if (default_value != nullptr)
        *default_value = nullptr;
    if (message != nullptr)
        message->clear();
    std::string condition_text;
    // This pointer doubles as a switch: when it is null, the checks below build no condition text.
    std::string* const condition = message != nullptr ? &condition_text : nullptr;

    for (const auto& source : m_field_sources)
    {
        const FIELD_TYPE_ID& page_and_group = source.first.first;
        const FIELD_TYPE_ID& field = source.first.second;
        const VALUE_CRITERIA& criteria = *source.second;
        // A source with neither a bound nor allowed values could never match and would silently
        // turn the rule off, so it is reported as a setup error.
        if (!criteria.has_bound())
        {
            std::vector<const FIELD_VALUE*> criteria_values;
            criteria.get_allowed_values(zan_model, /*get_reset_values=*/false, row, criteria_values);
            ZAN_ASSERT_MSG(!criteria_values.empty(), "Matching criteria has to be defined for source field \"" +
                                                         page_and_group.category + ":" + page_and_group.name + ":" +
                                                         field_id_to_string(field) + "\"");
        }
        const std::string& cell_text =
            zan_model->get_worksheet(page_and_group.category)->get_group_value(page_and_group.name, field, row);
        const FIELD_TYPE_DESCRIPTION* source_description = get_field_description(field);
        // The cell is parsed in the source field's own data type, so it is compared as a value and
        // not as text. Since throwing is on, a cell that can't be parsed ends the evaluation
        // instead of passing for an unmet condition.
        const std::unique_ptr<FIELD_VALUE> source_value = FIELD_VALUE::create(source_description->get_data_type());
        source_value->set_value_from_string(source_description->convert_user_string(zan_model, cell_text, row),
                                            /*throw_on_error=*/true);
        if (!meets_criteria(zan_model, /*on_reset=*/false, row, source_description, *source_value, criteria, condition))
        {
            applies = false;
            // One unmet source settles the matter. The condition text gathered so far is then
            // unused, because evaluate returns before it builds a message.
            break;
        }
    }

    // Device-data sources are all read, whether the rule still applies or not.
    std::string device_text;
    std::unordered_set<std::string> described_names;
    for (const auto& source : m_dev_db_sources)
    {
        const FIELD_VALUE& source_value = source.second.read_source_value(
            zan_model, /*get_reset_values=*/false, row, condition != nullptr ? &device_text : nullptr,
            condition != nullptr ? &described_names : nullptr);
        // No text is requested here, because there is no field description to name the value with;
        // read_source_value fills device_text instead.
        if (applies &&
            !meets_criteria(zan_model, /*on_reset=*/false, row, nullptr, source_value, source.second, nullptr))
            applies = false;
    }
    if (condition != nullptr && !device_text.empty())
        append_part(condition_text, device_text);

    if (!applies)
        return true;

    std::vector<const FIELD_VALUE*> scratch_values;
    std::vector<const FIELD_VALUE*>& values = allowed_values != nullptr ? *allowed_values : scratch_values;
    // An empty target without a default means that, while the conditions hold, the field takes no
    // value at all.
    if (m_target.is_empty() && m_default_value == nullptr)
    {
        allows_no_value = true;
    }
    else
    {
        m_target.get_allowed_values(zan_model, /*get_reset_values=*/false, row, values);
        // A single allowed value fixes the field only if there is no bound: {16} alone leaves no
        // choice, but {16} beside a range of 1 to 8 does.
        allows_one_value = values.size() == 1 && !m_target.has_bound();
    }
    // The rule's own default takes precedence over one derived from the target, and a rule that
    // allows no value offers none.
    if (default_value != nullptr && !allows_no_value)
    {
        *default_value = m_default_value != nullptr
                             ? m_default_value.get()
                             : m_target.get_default_value(zan_model, /*get_reset_values=*/false, row);
    }

    if (value == nullptr)
        return true;
    // Without a message the answer is already known. With one, the code goes on: the empty target
    // fails meets_criteria, and the message is built without a list of valid values.
    if (allows_no_value && message == nullptr)
        return false;
    std::string valid_values_text;
    if (meets_criteria(zan_model, /*on_reset=*/false, row, &owner, *value, m_target,
                       message != nullptr ? &valid_values_text : nullptr))
        return true;

    if (message != nullptr)
    {
        // Left until the value has been refused, since it reads further cells that only the
        // message needs.
        describe_conditions(zan_model, row, condition_text);
        *message = "Input field \"" + owner.get_display_name() + "\" has an invalid value of \"" +
                   value->get_user_string_or_value() + "\"";
        if (!condition_text.empty())
            *message += ".\n\nThe value is invalid under the following conditions:\n" + condition_text;
        if (!valid_values_text.empty())
            *message += ".\n\nValid values are: " + valid_values_text;
        else
            *message += ".";
    }
    return false;
}

void FIELD_VALIDATION_RULE::describe_conditions(MODEL* zan_model, int row, std::string& condition_text) const
{
    // The target's bounds and values may depend on other fields through device-data paths, so the
    // current values of those fields help to explain a refusal. Fields that belong to the field
    // sources are left out.
    GROUP_FIELD_KEY_SET target_fields;
    m_target.collect_field_dependencies(target_fields);
    GROUP_FIELD_KEY_SET stated_fields;
    for (const auto& source : m_field_sources)
    {
        stated_fields.insert(source.first);
        source.second->collect_field_dependencies(stated_fields);
    }
    // The set is unordered, so these parts of the message come in no fixed order.
    for (const GROUP_FIELD_KEY& key : target_fields)
    {
        if (stated_fields.find(key) != stated_fields.end())
            continue;
        const std::string& cell_text =
            zan_model->get_worksheet(key.first.category)->get_group_value(key.first.name, key.second, row);
        append_part(condition_text, get_field_description(key.second)->get_display_name() + " = " + cell_text);
    }
}

// Reset counterpart of the condition stages in evaluate. There is no model to read cells from, so
// each source field is represented by its reset default and device data is read with its reset
// values.
bool FIELD_VALIDATION_RULE::applies_on_reset(int row) const
{
    bool field_sources_apply = true;
    for (const auto& source : m_field_sources)
    {
        const FIELD_TYPE_DESCRIPTION* source_description = get_field_description(source.first.second);
        if (!meets_criteria(nullptr, /*on_reset=*/true, 0, source_description,
                            *source_description->get_reset_default_value(), *source.second, nullptr))
        {
            field_sources_apply = false;
            break;
        }
    }
    // Device-data sources are read up to the first that fails, even when a
    // field source failed.
    for (const auto& source : m_dev_db_sources)
    {
        const FIELD_VALUE& source_value =
            source.second.read_source_value(nullptr, /*get_reset_values=*/true, row, nullptr, nullptr);
        if (!meets_criteria(nullptr, /*on_reset=*/true, row, nullptr, source_value, source.second, nullptr))
            return false;
    }
    return field_sources_apply;
}

bool FIELD_VALIDATION_RULE::get_reset_values(const FIELD_VALUE*& default_value,
                                             std::vector<const FIELD_VALUE*>& reset_values,
                                             bool* allows_no_value,
                                             bool* allows_one_value,
                                             int row) const
{
    // allows_one_value is worked out from the size of this list, so values left from an earlier
    // call would spoil it.
    ZAN_ASSERT(reset_values.empty());
    default_value = nullptr;
    if (allows_no_value != nullptr)
        *allows_no_value = false;
    if (allows_one_value != nullptr)
        *allows_one_value = false;

    // False means that the rule has no say on reset; the default is then null, the flags passed in
    // are false and the list is still empty.
    if (!applies_on_reset(row))
        return false;

    m_target.get_allowed_values(nullptr, /*get_reset_values=*/true, row, reset_values);
    default_value = m_default_value != nullptr ? m_default_value.get()
                                               : m_target.get_default_value(nullptr, /*get_reset_values=*/true, row);
    if (allows_no_value != nullptr)
        *allows_no_value = m_target.is_empty() && m_default_value == nullptr;
    if (allows_one_value != nullptr)
    {
        // This test is wider than the one in evaluate, which never counts a range as one value.
        // Inclusive bounds of 4 and 4 fix the field if the list is empty or holds just 4; if it
        // holds 5, both 4 and 5 are possible and the flag is false. Other cases follow the rule
        // used in evaluate.
        const FIELD_VALUE* min_value = m_target.get_min_value(nullptr, /*get_reset_criteria=*/true, row);
        const FIELD_VALUE* max_value = m_target.get_max_value(nullptr, /*get_reset_criteria=*/true, row);
        // A range that holds a single value counts as one value on reset.
        if (reset_values.size() < 2 && min_value != nullptr && max_value != nullptr && m_target.is_min_inclusive() &&
            m_target.is_max_inclusive() && *min_value == *max_value)
            *allows_one_value = reset_values.empty() || *reset_values.front() == *min_value;
        else
            *allows_one_value = reset_values.size() == 1 && !m_target.has_bound();
    }
    return true;
}

bool FIELD_VALIDATION_RULE::accepts_on_reset(const FIELD_TYPE_DESCRIPTION& owner, const FIELD_VALUE& value) const
{
    // As in evaluate, a rule whose conditions aren't met raises no objection.
    if (!applies_on_reset(0))
        return true;
    // A rule that allows no value refuses whatever it is offered, its counterpart in evaluate
    // being allows_no_value.
    if (m_target.is_empty() && m_default_value == nullptr)
        return false;
    return meets_criteria(nullptr, /*on_reset=*/true, 0, &owner, value, m_target, nullptr);
}

void FIELD_VALIDATION_RULE::get_user_string_for_value(const FIELD_VALUE& value, std::string& text) const
{
    const MDEV_DATA_BRANCH_PATH::PATH_LIST& paths = m_target.get_allowed_values_mdev_paths();
    // Without device-data paths for the allowed values, text keeps what the caller put there.
    if (!paths.empty())
        text = MDEV_DATA_BRANCH_PATH::find_value_text(value, paths);
}

// Has to run after the values are added, since it reaches only those already stored. Each source's
// values get their texts from the source field's own description, the target and the default from
// the owner's. Device-data sources are left out, and evaluate asks for no text when it checks
// them.
void FIELD_VALIDATION_RULE::assign_user_strings(const FIELD_TYPE_DESCRIPTION& owner)
{
    for (auto& source : m_field_sources)
        source.second->assign_user_strings(*get_field_description(source.first.second));
    m_target.assign_user_strings(owner);
    if (m_default_value != nullptr)
        m_default_value->set_user_string(owner.get_user_string_for_value(*m_default_value));
}

// Adds to the set without clearing it, so one set can gather the dependencies of several rules,
// and duplicates collapse. A field source contributes itself as well as the fields its criteria
// depend on, whereas a device-data source contributes only what its criteria report.
void FIELD_VALIDATION_RULE::collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const
{
    for (const auto& source : m_field_sources)
    {
        fields.insert(source.first);
        source.second->collect_field_dependencies(fields);
    }
    for (const auto& source : m_dev_db_sources)
        source.second.collect_field_dependencies(fields);
    m_target.collect_field_dependencies(fields);
}
