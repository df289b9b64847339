/*
 * Builds up the description of a field type and answers queries on it for one row: what its
 * dropdown offers, which internal text a user string stands for and which import rules fill it.
 * The add calls keep validation rules apart from dropdown sources, so the queries can tell the two
 * kinds of field by which lists are filled. At the centre is get_dropdown_values, where
 * dependent-dropdown rules decide alone if there are some, and otherwise path values come first
 * and fixed values are merged behind them. The resulting lists hold borrowed pointers whose
 * targets are compared by value, while ownership of a default is checked by address.
 */
#include "field_type_description.h"

#include "evaluation_cycle_guard.h"
#include "field_validation_rule.h"
#include "field_value.h"
#include "h/json_writer_sys.h"
#include "helpers.h"
#include "import_rule.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace
{
// The purpose names in the order of the FIELD_PURPOSE numbers, from 1.
constexpr std::array<const char*, 5> s_purpose_names = {"input", "output", "input_output", "error", "warning"};

// Compares the values behind the pointers, so a device-data value and a fixed value held in
// different objects can count as the same choice. Entries must not be null.
bool contains_value(const FIELD_TYPE_DESCRIPTION::VALUE_LIST& values, const FIELD_VALUE& value)
{
    return std::any_of(values.begin(), values.end(), [&value](const FIELD_VALUE* listed) { return value == *listed; });
}
} // namespace

// Zero is a member of neither enum and marks both settings as not yet made; get_purpose_name
// refuses a purpose that is still 0.
FIELD_TYPE_DESCRIPTION::FIELD_TYPE_DESCRIPTION()
    : m_data_type(static_cast<FIELD_DATA_TYPE>(0)),
      m_purpose(static_cast<FIELD_PURPOSE>(0)),
      m_use_first_mdev_value_as_default(false),
      m_default_value(nullptr)
{
}

// Defined here because the header only forward-declares FIELD_VALUE and FIELD_VALIDATION_RULE, and
// the unique_ptr members need the complete types to delete them.
FIELD_TYPE_DESCRIPTION::~FIELD_TYPE_DESCRIPTION() = default;

void FIELD_TYPE_DESCRIPTION::add_allowed_value(std::unique_ptr<FIELD_VALUE> value)
{
    ZAN_ASSERT(value != nullptr);
    // Next to validation rules one fixed value is accepted, to serve as the default. With a rule
    // present the first value passes because the list is still empty; a second one fails.
    ZAN_ASSERT((m_validation_rules.empty() || m_allowed_values.empty()));
    m_allowed_values.push_back(std::move(value));
}

void FIELD_TYPE_DESCRIPTION::add_allowed_values_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    ZAN_ASSERT(path != nullptr);
    ZAN_ASSERT(m_validation_rules.empty());
    m_allowed_values_mdev_paths.push_back(std::move(path));
}

// The order of these calls matters: get_dropdown_values tries the rules in the order they were
// added and stops at the first that applies.
void FIELD_TYPE_DESCRIPTION::add_dependent_dropdown_rule(std::unique_ptr<FIELD_VALIDATION_RULE> rule)
{
    ZAN_ASSERT(rule != nullptr);
    ZAN_ASSERT(m_validation_rules.empty());
    m_dependent_dropdown_rules.push_back(std::move(rule));
}

void FIELD_TYPE_DESCRIPTION::add_validation_rule(std::unique_ptr<FIELD_VALIDATION_RULE> rule)
{
    ZAN_ASSERT(rule != nullptr);
    // Mirrors the checks of the other add methods, so the forbidden mix is caught whichever part
    // is added first.
    ZAN_ASSERT(
        (m_dependent_dropdown_rules.empty() && m_allowed_values_mdev_paths.empty() && (m_allowed_values.size() <= 1)));
    m_validation_rules.push_back(std::move(rule));
}

void FIELD_TYPE_DESCRIPTION::set_default_value(FIELD_VALUE* value)
{
    // A second call is refused even with the same value.
    ZAN_ASSERT((m_default_value == nullptr));
    // The default is one of the allowed values, owned (and deleted) as such.
    ZAN_ASSERT(value != nullptr && is_allowed_value(*value));
    m_default_value = value;
}

// Looks for the very object by address. A merely equal value would not be owned by
// m_allowed_values, and m_default_value could then outlive it.
bool FIELD_TYPE_DESCRIPTION::is_allowed_value(const FIELD_VALUE& value) const
{
    return std::any_of(m_allowed_values.begin(), m_allowed_values.end(),
                       [&value](const std::unique_ptr<FIELD_VALUE>& allowed) { return allowed.get() == &value; });
}

void FIELD_TYPE_DESCRIPTION::add_zano_import_rule(const std::string& version,
                                                  const std::string& block_type,
                                                  BLOCK_IMPORT_RULE* rule)
{
    m_zano_import_rules.add(version, block_type, rule);
}

void FIELD_TYPE_DESCRIPTION::add_zan_import_rule(const std::string& version,
                                                 const std::string& block_type,
                                                 BLOCK_IMPORT_RULE* rule)
{
    m_zan_import_rules.add(version, block_type, rule);
}

void FIELD_TYPE_DESCRIPTION::sort_import_rule_blocks()
{
    m_zano_import_rules.sort_block_types();
    m_zan_import_rules.sort_block_types();
}

void FIELD_TYPE_DESCRIPTION::assign_rule_user_strings()
{
    for (const auto& rule : m_dependent_dropdown_rules)
        rule->assign_user_strings(*this);
    for (const auto& rule : m_validation_rules)
        rule->assign_user_strings(*this);
}

std::string FIELD_TYPE_DESCRIPTION::get_purpose_name(FIELD_PURPOSE purpose)
{
    const int32_t number = static_cast<int32_t>(purpose);
    // Must come before the lookup: an unset purpose of 0 would otherwise give index -1.
    // FIELD_PURPOSE_ERROR, number 4, reads index 3, "error".
    ZAN_ASSERT_MSG(number >= 1 && number <= static_cast<int32_t>(s_purpose_names.size()),
                   "Invalid field purpose value: " + std::to_string(number) + "!");
    return s_purpose_names[static_cast<size_t>(number - 1)];
}

// Inverse of get_purpose_name: "Error" is lowered to "error", found at index 3 and returned as 3 +
// 1 = 4. Both methods rely on the name array keeping the order of the enum.
FIELD_PURPOSE FIELD_TYPE_DESCRIPTION::parse_purpose(const std::string& text)
{
    const std::string lowered = HELPERS::to_lower(text);
    const auto found = std::find(s_purpose_names.begin(), s_purpose_names.end(), lowered);
    ZAN_ASSERT_MSG(found != s_purpose_names.end(), "Unsupported field purpose: " + lowered + "!");
    return static_cast<FIELD_PURPOSE>(found - s_purpose_names.begin() + 1);
}

// A single fixed value does not make a dropdown, since a field with typed input may hold one just
// as its default.
bool FIELD_TYPE_DESCRIPTION::is_dropdown() const
{
    return !m_allowed_values_mdev_paths.empty() || m_allowed_values.size() >= 2 || !m_dependent_dropdown_rules.empty();
}

// Fixed values depend on no other field, so only the rules and paths are asked.
void FIELD_TYPE_DESCRIPTION::collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const
{
    for (const auto& rule : m_dependent_dropdown_rules)
        rule->collect_field_dependencies(fields);
    for (const auto& rule : m_validation_rules)
        rule->collect_field_dependencies(fields);
    for (const auto& path : m_allowed_values_mdev_paths)
        path->collect_field_dependencies(fields);
}

IMPORT_RULE* FIELD_TYPE_DESCRIPTION::get_zano_import_rule(const std::string& version) const
{
    return m_zano_import_rules.find(version);
}

IMPORT_RULE* FIELD_TYPE_DESCRIPTION::get_zan_import_rule(const std::string& version) const
{
    return m_zan_import_rules.find(version);
}

void FIELD_TYPE_DESCRIPTION::get_zano_import_block_types(const std::string& version,
                                                         std::unordered_set<std::string>& block_types) const
{
    m_zano_import_rules.get_block_types(version, block_types);
}

void FIELD_TYPE_DESCRIPTION::get_zan_import_block_types(const std::string& version,
                                                        std::unordered_set<std::string>& block_types) const
{
    m_zan_import_rules.get_block_types(version, block_types);
}

void FIELD_TYPE_DESCRIPTION::get_zano_import_versions(std::unordered_set<std::string>& versions) const
{
    m_zano_import_rules.get_versions(versions);
}

void FIELD_TYPE_DESCRIPTION::get_zan_import_versions(std::unordered_set<std::string>& versions) const
{
    m_zan_import_rules.get_versions(versions);
}

const IMPORT_RULE_TABLE& FIELD_TYPE_DESCRIPTION::get_import_rules(IMPORT_DATA::IMPORT_FORMAT format) const
{
    // Without this check an unexpected format would silently be answered from the zan table, the
    // second branch of the conditional below.
    ZAN_ASSERT(format == IMPORT_DATA::ZANO_FORMAT || format == IMPORT_DATA::ZAN_FORMAT);
    return format == IMPORT_DATA::ZANO_FORMAT ? m_zano_import_rules : m_zan_import_rules;
}

void FIELD_TYPE_DESCRIPTION::read_mdev_paths(const MDEV_DATA_BRANCH_PATH::PATH_LIST& paths,
                                             MODEL* zan_model,
                                             bool get_reset_path,
                                             int row,
                                             VALUE_LIST& values)
{
    for (const auto& path : paths)
        path->read_values(zan_model, get_reset_path, row, values);
    // With a single path the pairwise comparison is skipped and the list stays as read_values left
    // it.
    if (paths.size() > 1)
        remove_duplicate_values(values);
}

// The first of several equal entries survives, so A, B, A, C becomes A, B, C and the front entry,
// which may serve as the default, never changes. Dropped pointers are not deleted, as the list
// owns nothing. The cost grows with the square of the length.
void FIELD_TYPE_DESCRIPTION::remove_duplicate_values(VALUE_LIST& values)
{
    VALUE_LIST kept;
    kept.reserve(values.size());
    for (const FIELD_VALUE* value : values)
    {
        if (!contains_value(kept, *value))
            kept.push_back(value);
    }
    values.swap(kept);
}

void FIELD_TYPE_DESCRIPTION::merge_allowed_values(VALUE_LIST& values) const
{
    // Has to be noted before the fixed values are appended, since afterwards the list no longer
    // tells whether it held path values. Those stand first, so of two equal values the path's
    // object is kept.
    const bool had_values = !values.empty();
    for (const auto& value : m_allowed_values)
        values.push_back(value.get());
    if (had_values)
        remove_duplicate_values(values);
}

void FIELD_TYPE_DESCRIPTION::get_dropdown_values(MODEL* zan_model,
                                                 int row,
                                                 const FIELD_VALUE* current_value,
                                                 const FIELD_VALUE*& default_value,
                                                 std::string* message,
                                                 VALUE_LIST& dropdown_values,
                                                 bool* is_valid) const
{
    // Leftover entries would be offered as choices and could be taken for the first path value,
    // hence for the default.
    ZAN_ASSERT(dropdown_values.empty());
    // The outputs get defined values before the branches, so the early returns below need not set
    // them.
    default_value = nullptr;
    if (is_valid != nullptr)
        *is_valid = false;

    if (!m_dependent_dropdown_rules.empty())
    {
        // The first rule that applies alone decides.
        for (const auto& rule : m_dependent_dropdown_rules)
        {
            bool applies = false;
            bool allows_no_value = false;
            bool allows_one_value = false;
            const bool verdict = rule->evaluate(*this, zan_model, row, current_value, &dropdown_values, &default_value,
                                                applies, allows_no_value, allows_one_value, message);
            if (is_valid != nullptr)
                *is_valid = verdict;
            // Later rules are not asked, even if this one offers nothing or finds the current
            // value invalid.
            if (applies)
                return;
        }
        // No rule applied. The verdict stored for the last rule is overwritten, and neither the
        // fixed values nor the field's own default step in as a fallback.
        if (is_valid != nullptr)
            *is_valid = false;
        return;
    }

    // A verdict needs a value to compare with. The dereferences of current_value below rely on
    // this check; the rules above are handed a null as it is.
    ZAN_ASSERT(is_valid == nullptr || current_value != nullptr);
    if (!m_allowed_values_mdev_paths.empty())
    {
        read_mdev_paths(m_allowed_values_mdev_paths, zan_model, /*get_reset_path=*/false, row, dropdown_values);
        // Covers the path values only; the fixed values get their turn at the end of the method.
        if (is_valid != nullptr)
            *is_valid = contains_value(dropdown_values, *current_value);
        // Taken before the merge, so a fixed value cannot become the default by this way when the
        // paths read nothing.
        if (m_use_first_mdev_value_as_default && !dropdown_values.empty())
            default_value = dropdown_values.front();
    }
    merge_allowed_values(dropdown_values);
    // Otherwise the field's own default; a field that has nothing to offer
    // names no default either.
    const bool offers_nothing = m_allowed_values.empty() && m_allowed_values_mdev_paths.empty();
    if (default_value == nullptr && !offers_nothing)
    {
        // Also reached when the paths should have given the default but read nothing; the field
        // then needs a default of its own.
        ZAN_ASSERT((m_default_value != nullptr));
        default_value = m_default_value;
    }
    // Runs when the paths did not hold the value or there are no paths. One match among the fixed
    // values is enough.
    if (is_valid != nullptr && !*is_valid)
    {
        *is_valid = std::any_of(
            m_allowed_values.begin(), m_allowed_values.end(),
            [current_value](const std::unique_ptr<FIELD_VALUE>& allowed) { return *current_value == *allowed; });
    }
}

// Tries the fixed values first, then what the row offers, and finally hands the text back. With
// fixed values 1 "Low" and 2 "High", "High" gives "2" without a look at the model, while "Other"
// comes back unchanged.
std::string FIELD_TYPE_DESCRIPTION::convert_user_string(MODEL* zan_model, const std::string& user_string, int row) const
{
    VALUE_LIST matches;
    for (const auto& allowed : m_allowed_values)
    {
        if (allowed->get_user_string_or_value() == user_string)
            matches.push_back(allowed.get());
    }
    // A unique match is returned without asking whether the row offers it; checking that is not
    // part of the conversion.
    if (matches.size() == 1)
        return matches.front()->value_to_string();

    // A field with no match, no paths and no dependent rules skips the evaluation, as the row
    // could offer nothing beyond the fixed values already searched.
    if (matches.size() >= 2 || !m_allowed_values_mdev_paths.empty() || !m_dependent_dropdown_rules.empty())
    {
        const FIELD_VALUE* default_value = nullptr;
        VALUE_LIST offered;
        {
            // The offered values depend on the model and the row only, not on
            // the group whose cell is converted: needing them again while
            // computing them (rules or paths of fields that read each other)
            // would recurse without end.
            const EVALUATION_CYCLE_GUARD guard(EVALUATION_CYCLE_GUARD::OFFERED_VALUES, *this, zan_model, row);
            // Only the list is wanted: the null current value is allowed because no verdict is
            // asked for.
            get_dropdown_values(zan_model, row, nullptr, default_value, nullptr, offered, nullptr);
        }
        if (matches.size() >= 2)
        {
            // Several fixed values share the user string: the one offered
            // for this row is meant.
            const FIELD_VALUE* answer = nullptr;
            for (const FIELD_VALUE* match : matches)
            {
                if (!contains_value(offered, *match))
                    continue;
                // Two offered values with the same user string cannot be told apart, and picking
                // one would make the result depend on list order.
                ZAN_ASSERT_MSG(answer == nullptr,
                               "The user string \"" + user_string + "\" matches multiple valid internal values." +
                                   " This is likely an error in this field's DEPENDENT_DROPDOWN_RULEs");
                answer = match;
            }
            // If the row offers none of the matches, the conversion is refused too; the text is
            // not passed through in this case.
            const bool found_match = answer != nullptr;
            ZAN_ASSERT(found_match);
            return answer->value_to_string();
        }
        // No fixed value matched, so the text can only name a value from a path or a rule. Here
        // the first match in dropdown order wins, with no check for a second.
        for (const FIELD_VALUE* value : offered)
        {
            if (value->get_user_string_or_value() == user_string)
                return value->value_to_string();
        }
    }
    return user_string;
}

// Works without model or row, so it can also name a value that the dropdown does not offer at the
// moment.
std::string FIELD_TYPE_DESCRIPTION::get_user_string_for_value(const FIELD_VALUE& value) const
{
    for (const auto& allowed : m_allowed_values)
    {
        if (*allowed == value)
            return allowed->get_user_string_or_value();
    }
    // The answer of the paths is final, even if empty.
    if (!m_allowed_values_mdev_paths.empty())
        return MDEV_DATA_BRANCH_PATH::find_value_text(value, m_allowed_values_mdev_paths);
    // The first rule that yields a text wins; an empty text means that the next one is asked.
    for (const auto& rule : m_dependent_dropdown_rules)
    {
        std::string text;
        rule->get_user_string_for_value(value, text);
        if (!text.empty())
            return text;
    }
    return std::string();
}

std::string FIELD_TYPE_DESCRIPTION::get_entered_user_string(const std::string& text) const
{
    // Parsing first makes the comparison one of typed values instead of spellings. A text that
    // does not parse comes back as entered.
    const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(get_data_type());
    if (!value->set_value_from_string(text, /*throw_on_error=*/false))
        return text;
    for (const auto& allowed : m_allowed_values)
    {
        // An equal value without a user string does not end the search, as a later equal one may
        // have one.
        if (*allowed == *value && !allowed->get_user_string().empty())
            return allowed->get_user_string();
    }
    return text;
}

void FIELD_TYPE_DESCRIPTION::to_json(JSON_WRITER& writer) const
{
    writer.write_key("display_name");
    writer.write_string(m_display_name.c_str());
    writer.write_key("is_dropdown");
    writer.write_bool(is_dropdown());
    writer.write_key("purpose");
    // Fails for a purpose that was never set, at a point where the keys above are already written.
    writer.write_string(get_purpose_name(m_purpose).c_str());
    writer.write_key("user_tip");
    writer.write_string(m_user_tip.c_str());
    writer.write_key("data_type");
    writer.write_string(FIELD_VALUE::get_data_type_name(m_data_type));
}
