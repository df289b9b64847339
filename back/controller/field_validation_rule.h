#pragma once

#include "field_type_id.h"
#include "mdev_data_branch_path.h"
#include "value_criteria.h"
#include "zan_family.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class FIELD_TYPE_DESCRIPTION;
class FIELD_VALUE;
class MODEL;

// Ties the values a field may take to the current values of other fields and
// of the device data. As a dependent-dropdown rule it says, while its
// conditions hold, which values a dropdown offers and which is the default;
// as a validation rule it says which typed values are valid, and it can
// disable the field by allowing no value or exactly one.
//
// A rule has sources and a target. A field source is a condition on the value
// of another field in the same row, a device-data source one on a value read
// from the device data; the rule applies when every source's value meets its
// criteria (a rule without sources always applies). The target is what the
// owning field's own value must meet.
//
// The field type description that holds the rule owns it. Evaluation changes
// nothing of the rule but the cached elements of its paths' filters, so one
// rule is never evaluated by two callers at once.
class FIELD_VALIDATION_RULE
{
public:
    // Device-data sources by index, visited in index (file) order.
    typedef std::map<uint64_t, VALUE_CRITERIA> DEV_DB_SOURCE_MAP;
    // Field sources in the order their fields were first named, so that the
    // conditions read in file order; a rule has only a few.
    typedef std::vector<std::pair<GROUP_FIELD_KEY, std::unique_ptr<VALUE_CRITERIA>>> FIELD_SOURCE_LIST;

    // An empty rule; the family's architecture describes the source fields.
    explicit FIELD_VALIDATION_RULE(ZAN_FAMILY family);
    ~FIELD_VALIDATION_RULE();
    FIELD_VALIDATION_RULE(const FIELD_VALIDATION_RULE&) = delete;
    FIELD_VALIDATION_RULE& operator=(const FIELD_VALIDATION_RULE&) = delete;

    // Building, by the architecture reader. Values and paths pass to the
    // rule; set_default_value copies its value.
    void add_allowed_value(std::unique_ptr<FIELD_VALUE> field_value);
    void add_allowed_values_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);
    void set_default_value(const FIELD_VALUE& value);
    void set_use_first_mdev_value_as_default(bool use_first);
    // The target's range. Two fixed bounds with the minimum above the
    // maximum are refused before anything changes.
    void set_value_range(std::unique_ptr<FIELD_VALUE> min_value,
                         std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_value_mdev_path,
                         bool min_inclusive,
                         std::unique_ptr<FIELD_VALUE> max_value,
                         std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_value_mdev_path,
                         bool max_inclusive,
                         bool use_min_as_default,
                         bool use_max_as_default);
    // The index of the next device-data source.
    uint64_t get_dev_db_source_count() const { return m_dev_db_sources.size(); }
    void set_dev_db_source_path(uint64_t index, std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);
    void add_dev_db_source_value(uint64_t index, std::unique_ptr<FIELD_VALUE> value);
    void add_dev_db_source_value_path(uint64_t index, std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);
    // Field sources: the first id holds the page name and the GUI group name.
    void add_field_source_value(const FIELD_TYPE_ID& page_and_group,
                                const FIELD_TYPE_ID& field,
                                std::unique_ptr<FIELD_VALUE> value);
    void add_field_source_value_path(const FIELD_TYPE_ID& page_and_group,
                                     const FIELD_TYPE_ID& field,
                                     std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);
    void set_source_value_range(const FIELD_TYPE_ID& page_and_group,
                                const FIELD_TYPE_ID& field,
                                std::unique_ptr<FIELD_VALUE> min_value,
                                std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_value_mdev_path,
                                bool min_inclusive,
                                std::unique_ptr<FIELD_VALUE> max_value,
                                std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_value_mdev_path,
                                bool max_inclusive);

    // Evaluates the rule against a model for one row of the owner's group
    // and judges the value (when given). A rule that does not apply accepts.
    // An applying rule appends its allowed values to allowed_values (when
    // given), names its default, tells whether it allows no value or exactly
    // one, and explains a rejection in the message (when requested).
    bool evaluate(const FIELD_TYPE_DESCRIPTION& owner,
                  MODEL* zan_model,
                  int row,
                  const FIELD_VALUE* value,
                  std::vector<const FIELD_VALUE*>* allowed_values,
                  const FIELD_VALUE** default_value,
                  bool& applies,
                  bool& allows_no_value,
                  bool& allows_one_value,
                  std::string* message) const;
    // Whether the rule applies on reset; if so, its allowed values (appended
    // to an empty list), its default and its two flags.
    bool get_reset_values(const FIELD_VALUE*& default_value,
                          std::vector<const FIELD_VALUE*>& reset_values,
                          bool* allows_no_value,
                          bool* allows_one_value,
                          int row) const;
    // Whether the value passes the rule on reset; a rule that does not apply
    // passes it.
    bool accepts_on_reset(const FIELD_TYPE_DESCRIPTION& owner, const FIELD_VALUE& value) const;

    // The user string that the target's allowed-value paths give for the
    // value; the text is left alone when there are no such paths.
    void get_user_string_for_value(const FIELD_VALUE& value, std::string& text) const;
    // Gives the values the rule holds the user strings their fields show.
    void assign_user_strings(const FIELD_TYPE_DESCRIPTION& owner);
    // The source fields and every field a path of the rule depends on.
    void collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const;

    // Range and allowed-value checks of one criteria block, for the model's
    // row or, on reset, with the reset defaults. The texts describe the range
    // and the listed values for messages.
    bool check_range(MODEL* zan_model,
                     bool on_reset,
                     int row,
                     const FIELD_TYPE_DESCRIPTION* description,
                     const FIELD_VALUE& value,
                     const VALUE_CRITERIA& criteria,
                     std::string* text,
                     bool& has_range) const;
    bool check_allowed_values(MODEL* zan_model,
                              bool on_reset,
                              int row,
                              const FIELD_TYPE_DESCRIPTION* description,
                              const FIELD_VALUE& value,
                              const VALUE_CRITERIA& criteria,
                              std::string* text,
                              bool has_range) const;

private:
    // A value meets a criteria block when it lies in the range or, failing
    // that, is one of the allowed values.
    bool meets_criteria(MODEL* zan_model,
                        bool on_reset,
                        int row,
                        const FIELD_TYPE_DESCRIPTION* description,
                        const FIELD_VALUE& value,
                        const VALUE_CRITERIA& criteria,
                        std::string* text) const;
    // Whether the rule applies on reset: the reset default of every field
    // source and the reset value of every device-data source meet their
    // criteria.
    bool applies_on_reset(int row) const;
    // Adds to the condition text the fields that the target's paths read
    // and that no field source already states.
    void describe_conditions(MODEL* zan_model, int row, std::string& condition_text) const;
    const FIELD_TYPE_DESCRIPTION* get_field_description(const FIELD_TYPE_ID& field) const;
    VALUE_CRITERIA& get_field_source(const FIELD_TYPE_ID& page_and_group, const FIELD_TYPE_ID& field);

    ZAN_FAMILY m_family;
    DEV_DB_SOURCE_MAP m_dev_db_sources;
    FIELD_SOURCE_LIST m_field_sources;
    VALUE_CRITERIA m_target;
    std::unique_ptr<FIELD_VALUE> m_default_value;
};
