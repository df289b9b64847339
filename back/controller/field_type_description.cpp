#include "field_type_description.h"

#include "block_import_rule.h"
#include "field_validation_rule.h"
#include "field_value.h"
#include "h/json_writer_sys.h"
#include "helpers.h"
#include "import_rule.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
// The purpose names in the order of the FIELD_PURPOSE numbers, from 1.
constexpr std::array<const char*, 5> s_purpose_names = {"input", "output", "input_output", "error", "warning"};

// A computation of one description in progress: the values it offers for a
// row of a model or, without a model, its reset default.
struct PENDING_EVALUATION
{
    const FIELD_TYPE_DESCRIPTION* description;
    const MODEL* zan_model;
    int row;

    bool operator==(const PENDING_EVALUATION& other) const
    {
        return description == other.description && zan_model == other.zan_model && row == other.row;
    }
};
typedef std::vector<PENDING_EVALUATION> EVALUATION_CHAIN;

// The reset defaults being computed, outermost first.
EVALUATION_CHAIN s_reset_default_chain;
// The offered values being computed to convert user strings, outermost first.
EVALUATION_CHAIN s_offered_values_chain;

// Enters a computation into its chain while it runs. A computation depends on
// nothing that changes while it runs, so meeting it again inside itself means
// it would repeat itself without end: that is reported with the display names
// of the fields in the cycle instead.
class CYCLE_GUARD
{
public:
    CYCLE_GUARD(EVALUATION_CHAIN& chain, const PENDING_EVALUATION& evaluation, const char* cycle_message)
        : m_chain(chain)
    {
        const auto first = std::find(m_chain.begin(), m_chain.end(), evaluation);
        if (first != m_chain.end())
        {
            std::string cycle;
            for (auto iter = first; iter != m_chain.end(); ++iter)
                cycle += "\"" + iter->description->get_display_name() + "\" -> ";
            throw ZAN_EXCEPTION(cycle_message + cycle + "\"" + evaluation.description->get_display_name() + "\"",
                                __FILE__, __LINE__);
        }
        m_chain.push_back(evaluation);
    }
    ~CYCLE_GUARD() { m_chain.pop_back(); }
    CYCLE_GUARD(const CYCLE_GUARD&) = delete;
    CYCLE_GUARD& operator=(const CYCLE_GUARD&) = delete;

private:
    EVALUATION_CHAIN& m_chain;
};

bool contains_value(const FIELD_TYPE_DESCRIPTION::VALUE_LIST& values, const FIELD_VALUE& value)
{
    return std::any_of(values.begin(), values.end(),
                       [&value](const FIELD_VALUE* listed) { return value == *listed; });
}
} // namespace

FIELD_TYPE_DESCRIPTION::FIELD_TYPE_DESCRIPTION()
    : m_data_type(static_cast<FIELD_DATA_TYPE>(0)),
      m_purpose(static_cast<FIELD_PURPOSE>(0)),
      m_use_first_mdev_value_as_default(false),
      m_default_value(nullptr)
{
}

FIELD_TYPE_DESCRIPTION::~FIELD_TYPE_DESCRIPTION() = default;

void FIELD_TYPE_DESCRIPTION::add_allowed_value(std::unique_ptr<FIELD_VALUE> value)
{
    ZAN_ASSERT(value != nullptr);
    ZAN_ASSERT((m_validation_rules.empty() || m_allowed_values.empty()));
    m_allowed_values.push_back(std::move(value));
}

void FIELD_TYPE_DESCRIPTION::add_allowed_values_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    ZAN_ASSERT(path != nullptr);
    ZAN_ASSERT(m_validation_rules.empty());
    m_allowed_values_mdev_paths.push_back(std::move(path));
}

void FIELD_TYPE_DESCRIPTION::add_dependent_dropdown_rule(std::unique_ptr<FIELD_VALIDATION_RULE> rule)
{
    ZAN_ASSERT(rule != nullptr);
    ZAN_ASSERT(m_validation_rules.empty());
    m_dependent_dropdown_rules.push_back(std::move(rule));
}

void FIELD_TYPE_DESCRIPTION::add_validation_rule(std::unique_ptr<FIELD_VALIDATION_RULE> rule)
{
    ZAN_ASSERT(rule != nullptr);
    ZAN_ASSERT((m_dependent_dropdown_rules.empty() && m_allowed_values_mdev_paths.empty() &&
                (m_allowed_values.size() <= 1)));
    m_validation_rules.push_back(std::move(rule));
}

void FIELD_TYPE_DESCRIPTION::set_default_value(FIELD_VALUE* value)
{
    ZAN_ASSERT((m_default_value == nullptr));
    // The default is one of the allowed values, owned (and deleted) as such.
    ZAN_ASSERT(value != nullptr && is_allowed_value(*value));
    m_default_value = value;
}

bool FIELD_TYPE_DESCRIPTION::is_allowed_value(const FIELD_VALUE& value) const
{
    return std::any_of(m_allowed_values.begin(), m_allowed_values.end(),
                       [&value](const std::unique_ptr<FIELD_VALUE>& allowed) { return allowed.get() == &value; });
}

void FIELD_TYPE_DESCRIPTION::add_zano_import_rule(const std::string& version, const std::string& block_type,
                                                  BLOCK_IMPORT_RULE* rule)
{
    add_import_rule(m_zano_import_rules, version, block_type, rule);
}

void FIELD_TYPE_DESCRIPTION::add_zan_import_rule(const std::string& version, const std::string& block_type,
                                                 BLOCK_IMPORT_RULE* rule)
{
    add_import_rule(m_zan_import_rules, version, block_type, rule);
}

void FIELD_TYPE_DESCRIPTION::add_import_rule(IMPORT_RULE_MAP& rules, const std::string& version,
                                             const std::string& block_type, BLOCK_IMPORT_RULE* rule)
{
    std::unique_ptr<IMPORT_RULE>& import_rule = rules[version];
    const bool created = import_rule == nullptr;
    if (created)
        import_rule = std::make_unique<IMPORT_RULE>();
    try
    {
        import_rule->add_block_import_rule(block_type, rule);
    }
    catch (...)
    {
        if (created)
            rules.erase(version);
        throw;
    }
}

void FIELD_TYPE_DESCRIPTION::sort_import_rule_blocks()
{
    for (IMPORT_RULE_MAP* rules : {&m_zano_import_rules, &m_zan_import_rules})
    {
        for (auto& entry : *rules)
            entry.second->sort_block_types();
    }
}

void FIELD_TYPE_DESCRIPTION::store_reset_default_value()
{
    ZAN_ASSERT(m_reset_default_value == nullptr);
    std::unique_ptr<FIELD_VALUE> reset_default = get_reset_default_value()->clone();
    if (reset_default->get_user_string().empty())
        reset_default->set_user_string(get_user_string_for_value(*reset_default));
    m_reset_default_value = std::move(reset_default);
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
    ZAN_ASSERT_MSG(number >= 1 && number <= static_cast<int32_t>(s_purpose_names.size()),
                   "Invalid field purpose value: " + std::to_string(number) + "!");
    return s_purpose_names[static_cast<size_t>(number - 1)];
}

FIELD_PURPOSE FIELD_TYPE_DESCRIPTION::parse_purpose(const std::string& text)
{
    const std::string lowered = HELPERS::to_lower(text);
    const auto found = std::find(s_purpose_names.begin(), s_purpose_names.end(), lowered);
    ZAN_ASSERT_MSG(found != s_purpose_names.end(), "Unsupported field purpose: " + lowered + "!");
    return static_cast<FIELD_PURPOSE>(found - s_purpose_names.begin() + 1);
}

bool FIELD_TYPE_DESCRIPTION::is_dropdown() const
{
    return !m_allowed_values_mdev_paths.empty() || m_allowed_values.size() >= 2 ||
           !m_dependent_dropdown_rules.empty();
}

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
    return find_import_rule(m_zano_import_rules, version);
}

IMPORT_RULE* FIELD_TYPE_DESCRIPTION::get_zan_import_rule(const std::string& version) const
{
    return find_import_rule(m_zan_import_rules, version);
}

IMPORT_RULE* FIELD_TYPE_DESCRIPTION::find_import_rule(const IMPORT_RULE_MAP& rules, const std::string& version)
{
    const auto iter = rules.find(version);
    if (iter == rules.end())
        return nullptr;
    // A rule only for the empty block type stands for "no import rule".
    const std::vector<std::string>& block_types = iter->second->get_block_type_list();
    if (block_types.size() == 1 && block_types.front().empty())
        return nullptr;
    return iter->second.get();
}

void FIELD_TYPE_DESCRIPTION::get_zano_import_block_types(const std::string& version,
                                                         std::unordered_set<std::string>& block_types) const
{
    get_import_block_types(m_zano_import_rules, version, block_types);
}

void FIELD_TYPE_DESCRIPTION::get_zan_import_block_types(const std::string& version,
                                                        std::unordered_set<std::string>& block_types) const
{
    get_import_block_types(m_zan_import_rules, version, block_types);
}

void FIELD_TYPE_DESCRIPTION::get_import_block_types(const IMPORT_RULE_MAP& rules, const std::string& version,
                                                    std::unordered_set<std::string>& block_types)
{
    block_types.clear();
    const auto iter = rules.find(version);
    if (iter == rules.end())
        return;
    const IMPORT_RULE* rule = iter->second.get();
    ZAN_ASSERT(rule != nullptr);
    rule->get_block_types(block_types);
}

void FIELD_TYPE_DESCRIPTION::get_zano_import_versions(std::unordered_set<std::string>& versions) const
{
    get_import_versions(m_zano_import_rules, versions);
}

void FIELD_TYPE_DESCRIPTION::get_zan_import_versions(std::unordered_set<std::string>& versions) const
{
    get_import_versions(m_zan_import_rules, versions);
}

void FIELD_TYPE_DESCRIPTION::get_import_versions(const IMPORT_RULE_MAP& rules,
                                                 std::unordered_set<std::string>& versions)
{
    versions.clear();
    for (const auto& entry : rules)
        versions.insert(entry.first);
}

void FIELD_TYPE_DESCRIPTION::read_mdev_paths(const MDEV_DATA_BRANCH_PATH::PATH_LIST& paths,
                                             MODEL* zan_model,
                                             bool get_reset_path,
                                             int row,
                                             VALUE_LIST& values)
{
    for (const auto& path : paths)
        path->read_values(zan_model, get_reset_path, row, values);
    if (paths.size() > 1)
        remove_duplicate_values(values);
}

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
    ZAN_ASSERT(dropdown_values.empty());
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
            const bool verdict = rule->evaluate(*this, zan_model, row, current_value, &dropdown_values,
                                                &default_value, applies, allows_no_value, allows_one_value, message);
            if (is_valid != nullptr)
                *is_valid = verdict;
            if (applies)
                return;
        }
        if (is_valid != nullptr)
            *is_valid = false;
        return;
    }

    ZAN_ASSERT(is_valid == nullptr || current_value != nullptr);
    if (!m_allowed_values_mdev_paths.empty())
    {
        read_mdev_paths(m_allowed_values_mdev_paths, zan_model, false, row, dropdown_values);
        if (is_valid != nullptr)
            *is_valid = contains_value(dropdown_values, *current_value);
        if (m_use_first_mdev_value_as_default && !dropdown_values.empty())
            default_value = dropdown_values.front();
    }
    merge_allowed_values(dropdown_values);
    // Otherwise the field's own default; a field that has nothing to offer
    // names no default either.
    const bool offers_nothing = m_allowed_values.empty() && m_allowed_values_mdev_paths.empty();
    if (default_value == nullptr && !offers_nothing)
    {
        ZAN_ASSERT((m_default_value != nullptr));
        default_value = m_default_value;
    }
    if (is_valid != nullptr && !*is_valid)
    {
        *is_valid = std::any_of(m_allowed_values.begin(), m_allowed_values.end(),
                                [current_value](const std::unique_ptr<FIELD_VALUE>& allowed) {
                                    return *current_value == *allowed;
                                });
    }
}

void FIELD_TYPE_DESCRIPTION::get_reset_values(const FIELD_VALUE*& default_value, VALUE_LIST* dropdown_values) const
{
    ZAN_ASSERT((dropdown_values == nullptr) || (dropdown_values->empty()));
    default_value = nullptr;

    if (!m_dependent_dropdown_rules.empty())
    {
        VALUE_LIST scratch_values;
        VALUE_LIST& values = dropdown_values != nullptr ? *dropdown_values : scratch_values;
        for (const auto& rule : m_dependent_dropdown_rules)
        {
            if (rule->get_reset_values(default_value, values, nullptr, nullptr, 0))
                return;
        }
        return;
    }

    if (!m_allowed_values_mdev_paths.empty())
    {
        if (!m_use_first_mdev_value_as_default)
        {
            ZAN_ASSERT((m_default_value != nullptr));
            default_value = m_default_value;
        }
        if (dropdown_values != nullptr || m_use_first_mdev_value_as_default)
        {
            VALUE_LIST scratch_values;
            VALUE_LIST& values = dropdown_values != nullptr ? *dropdown_values : scratch_values;
            read_mdev_paths(m_allowed_values_mdev_paths, nullptr, true, 0, values);
            if (m_use_first_mdev_value_as_default)
                default_value = values.empty() ? nullptr : values.front();
        }
    }
    if (dropdown_values != nullptr)
        merge_allowed_values(*dropdown_values);
    if (default_value == nullptr)
    {
        ZAN_ASSERT((m_default_value != nullptr));
        default_value = m_default_value;
    }
}

const FIELD_VALUE* FIELD_TYPE_DESCRIPTION::get_reset_default_value() const
{
    if (m_reset_default_value != nullptr)
        return m_reset_default_value.get();
    const CYCLE_GUARD guard(s_reset_default_chain, PENDING_EVALUATION{this, nullptr, 0},
                            "The reset default values of fields depend on each other in a cycle: ");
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
        if (rule_default != nullptr)
            candidates.push_back(rule_default);
        else if (rule_values.size() == 1)
            candidates.push_back(rule_values.front());
    }
    for (const FIELD_VALUE* candidate : candidates)
    {
        const bool accepted = std::all_of(
            m_validation_rules.begin(), m_validation_rules.end(),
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
        if (reset_default == nullptr)
        {
            if (value != nullptr)
                *value = nullptr;
            return true;
        }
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
        if (allows_no_value || allows_one_value)
        {
            if (value != nullptr)
            {
                if (rule_default != nullptr)
                    *value = rule_default;
                else
                    *value = rule_values.size() == 1 ? rule_values.front() : nullptr;
            }
            return true;
        }
    }
    return false;
}

std::string FIELD_TYPE_DESCRIPTION::convert_user_string(MODEL* zan_model, const std::string& user_string,
                                                        int row) const
{
    VALUE_LIST matches;
    for (const auto& allowed : m_allowed_values)
    {
        if (allowed->get_user_string_or_value() == user_string)
            matches.push_back(allowed.get());
    }
    if (matches.size() == 1)
        return matches.front()->value_to_string();

    if (matches.size() >= 2 || !m_allowed_values_mdev_paths.empty() || !m_dependent_dropdown_rules.empty())
    {
        const FIELD_VALUE* default_value = nullptr;
        VALUE_LIST offered;
        {
            // The offered values depend on the model and the row only, not on
            // the group whose cell is converted: needing them again while
            // computing them (rules or paths of fields that read each other)
            // would recurse without end.
            const CYCLE_GUARD guard(s_offered_values_chain, PENDING_EVALUATION{this, zan_model, row},
                                    "The dropdown values of fields depend on each other in a cycle: ");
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
                ZAN_ASSERT_MSG(answer == nullptr,
                               "The user string \"" + user_string + "\" matches multiple valid internal values." +
                                   " This is likely an error in this field's DEPENDENT_DROPDOWN_RULEs");
                answer = match;
            }
            const bool found_match = answer != nullptr;
            ZAN_ASSERT(found_match);
            return answer->value_to_string();
        }
        for (const FIELD_VALUE* value : offered)
        {
            if (value->get_user_string_or_value() == user_string)
                return value->value_to_string();
        }
    }
    return user_string;
}

std::string FIELD_TYPE_DESCRIPTION::get_user_string_for_value(const FIELD_VALUE& value) const
{
    for (const auto& allowed : m_allowed_values)
    {
        if (*allowed == value)
            return allowed->get_user_string_or_value();
    }
    if (!m_allowed_values_mdev_paths.empty())
        return MDEV_DATA_BRANCH_PATH::find_value_text(value, m_allowed_values_mdev_paths);
    for (const auto& rule : m_dependent_dropdown_rules)
    {
        std::string text;
        rule->get_user_string_for_value(value, text);
        if (!text.empty())
            return text;
    }
    return std::string();
}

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
    const bool parsed = value->set_value_from_string(convert_user_string(zan_model, user_text, row), false);
    if (parsed)
        value->replace_user_string(user_text);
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
    if (value->set_value_from_string(text, false))
        return validate_value(zan_model, row, value.get(), default_value, messages, check_all);

    if (messages != nullptr)
        messages->push_back(invalid_format_message(text));
    if (default_value == nullptr)
        return VALUE_INVALID;
    // Find the default and whether the field is disabled; the text itself
    // stays invalid.
    const FIELD_VALIDATION_RESULT state = validate_value(zan_model, row, value.get(), default_value, nullptr, true);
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
        if (applies && !accepted && (allows_no_value || allows_one_value))
            result = VALUE_INVALID_FIELD_DISABLED;
        if (applies && accepted && allows_one_value && result != VALUE_INVALID_FIELD_DISABLED)
            result = VALUE_VALID_FIELD_DISABLED;
        if (default_value != nullptr && rule_default != nullptr && (!accepted || check_all))
            candidates.push_back(rule_default);
        if (!accepted)
        {
            all_valid = false;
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

    if (default_value != nullptr && (!all_valid || check_all))
    {
        if (m_default_value != nullptr)
            candidates.push_back(m_default_value);
        ZAN_ASSERT_MSG(!candidates.empty(), "Default value is not defined for field \"" + m_display_name +
                                                "\" and none of the validation rules returned a valid default "
                                                "value. Please review default values for this field type.");
        for (const FIELD_VALUE* candidate : candidates)
        {
            const FIELD_VALIDATION_RESULT verdict = validate_value(zan_model, row, candidate, nullptr, nullptr, false);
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

void FIELD_TYPE_DESCRIPTION::to_json(JSON_WRITER& writer) const
{
    writer.write_key("display_name");
    writer.write_string(m_display_name.c_str());
    writer.write_key("is_dropdown");
    writer.write_bool(is_dropdown());
    writer.write_key("purpose");
    writer.write_string(get_purpose_name(m_purpose).c_str());
    writer.write_key("user_tip");
    writer.write_string(m_user_tip.c_str());
    writer.write_key("data_type");
    writer.write_string(FIELD_VALUE::get_data_type_name(m_data_type));
}
