#pragma once

#include "field_type_id.h"
#include "mdev_data_branch_path.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class FIELD_TYPE_DESCRIPTION;
class FIELD_VALUE;
class MODEL;

// The values that one field of a dependent-dropdown or validation rule may
// have: a range whose bounds are fixed values or device-data nodes, and
// allowed values, fixed or read from device-data paths. A device-data source
// also names the node whose value is the source's current value; a target
// may name its default (a bound, or the first device-data value).
//
// Operations that take a model read the fields that paths depend on from it,
// for the given row; in reset mode they need none and read those fields'
// reset defaults.
class VALUE_CRITERIA
{
public:
    VALUE_CRITERIA();
    ~VALUE_CRITERIA();
    VALUE_CRITERIA(const VALUE_CRITERIA&) = delete;
    VALUE_CRITERIA& operator=(const VALUE_CRITERIA&) = delete;

    // Building; values and paths pass to the criteria.
    void add_allowed_value(std::unique_ptr<FIELD_VALUE> field_value);
    void add_allowed_values_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);
    // Replace one side of the range: a fixed value or a path, never both.
    void set_min(std::unique_ptr<FIELD_VALUE> min_value,
                 std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_value_mdev_path,
                 bool use_min_as_default);
    void set_max(std::unique_ptr<FIELD_VALUE> max_value,
                 std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_value_mdev_path,
                 bool use_max_as_default);
    void set_min_inclusive(bool inclusive) { m_min_inclusive = inclusive; }
    void set_max_inclusive(bool inclusive) { m_max_inclusive = inclusive; }
    void set_use_first_mdev_value_as_default(bool use_first);
    // Allowed once per source.
    void set_src_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);

    // No bound on either side, no allowed value and no allowed-value path.
    bool is_empty() const;
    bool has_bound() const;
    bool is_min_inclusive() const { return m_min_inclusive; }
    bool is_max_inclusive() const { return m_max_inclusive; }

    // Appends the values of the allowed-value paths (without repeats when
    // there are several paths), then the fixed allowed values, again without
    // repeats.
    void get_allowed_values(MODEL* zan_model,
                            bool get_reset_values,
                            int row,
                            std::vector<const FIELD_VALUE*>& values) const;
    // A bound: the fixed value, the value at the path, or null.
    const FIELD_VALUE* get_min_value(MODEL* zan_model, bool get_reset_criteria, int row) const;
    const FIELD_VALUE* get_max_value(MODEL* zan_model, bool get_reset_criteria, int row) const;
    // The bound or first allowed value marked as default, or null.
    const FIELD_VALUE* get_default_value(MODEL* zan_model, bool get_reset_values, int row) const;
    // The current value of a device-data source. With a description, each
    // field section of the source path not yet described adds
    // "name is value" to it.
    const FIELD_VALUE& read_source_value(MODEL* zan_model,
                                         bool get_reset_values,
                                         int row,
                                         std::string* description,
                                         std::unordered_set<std::string>* described_names) const;

    // Gives the fixed values the user strings the field shows.
    void assign_user_strings(const FIELD_TYPE_DESCRIPTION& description);
    // The fields on which the bound, allowed-value and source paths depend.
    void collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const;

    const MDEV_DATA_BRANCH_PATH::PATH_LIST& get_allowed_values_mdev_paths() const
    {
        return m_allowed_values_mdev_paths;
    }

private:
    const FIELD_VALUE* get_bound(const std::unique_ptr<FIELD_VALUE>& bound_value,
                                 const std::unique_ptr<MDEV_DATA_BRANCH_PATH>& bound_path,
                                 MODEL* zan_model,
                                 bool get_reset_criteria,
                                 int row) const;
    void check_default_flags() const;

    std::unique_ptr<FIELD_VALUE> m_min_value;
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> m_min_value_mdev_path;
    bool m_min_inclusive;
    bool m_use_min_as_default;
    std::unique_ptr<FIELD_VALUE> m_max_value;
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> m_max_value_mdev_path;
    bool m_max_inclusive;
    bool m_use_max_as_default;
    std::vector<std::unique_ptr<FIELD_VALUE>> m_allowed_values;
    MDEV_DATA_BRANCH_PATH::PATH_LIST m_allowed_values_mdev_paths;
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> m_src_mdev_path;
    bool m_use_first_mdev_value_as_default;
};
