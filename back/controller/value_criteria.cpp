/*
 * Holds the limits of one field and resolves them to values when asked. Each bound is either a
 * fixed value owned here or a device-data path, and get_bound settles which one applies for both
 * sides; allowed values can come from both sources at once. Paths are resolved anew on each call,
 * from the model and row or, in reset mode, without a model. The three default flags are shared by
 * the setters and get_default_value, and every setter that changes one checks them together.
 */
#include "value_criteria.h"

#include "field_type_description.h"
#include "field_value.h"
#include "zan_exception.h"

#include <utility>

// With every pointer null and every flag false, new criteria are empty and have no default; bounds
// count as exclusive until the inclusive setters say otherwise.
VALUE_CRITERIA::VALUE_CRITERIA()
    : m_min_inclusive(false),
      m_use_min_as_default(false),
      m_max_inclusive(false),
      m_use_max_as_default(false),
      m_use_first_mdev_value_as_default(false)
{
}

VALUE_CRITERIA::~VALUE_CRITERIA() = default;

void VALUE_CRITERIA::add_allowed_value(std::unique_ptr<FIELD_VALUE> field_value)
{
    ZAN_ASSERT(field_value != nullptr);
    m_allowed_values.push_back(std::move(field_value));
}

void VALUE_CRITERIA::add_allowed_values_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    ZAN_ASSERT(path != nullptr);
    m_allowed_values_mdev_paths.push_back(std::move(path));
}

void VALUE_CRITERIA::set_min(std::unique_ptr<FIELD_VALUE> min_value,
                             std::unique_ptr<MDEV_DATA_BRANCH_PATH> min_value_mdev_path,
                             bool use_min_as_default)
{
    // Both may be null, which removes the lower bound. The earlier value, path and default flag
    // are replaced in any case.
    ZAN_ASSERT(((min_value == nullptr) || (min_value_mdev_path == nullptr)));
    m_min_value = std::move(min_value);
    m_min_value_mdev_path = std::move(min_value_mdev_path);
    m_use_min_as_default = use_min_as_default;
    // The check sees all three flags, so a default has to be taken off one side before it is put
    // on another: to move it from min to max, call set_min with false first, then set_max with
    // true.
    check_default_flags();
}

void VALUE_CRITERIA::set_max(std::unique_ptr<FIELD_VALUE> max_value,
                             std::unique_ptr<MDEV_DATA_BRANCH_PATH> max_value_mdev_path,
                             bool use_max_as_default)
{
    ZAN_ASSERT(((max_value == nullptr) || (max_value_mdev_path == nullptr)));
    m_max_value = std::move(max_value);
    m_max_value_mdev_path = std::move(max_value_mdev_path);
    m_use_max_as_default = use_max_as_default;
    check_default_flags();
}

void VALUE_CRITERIA::set_use_first_mdev_value_as_default(bool use_first)
{
    m_use_first_mdev_value_as_default = use_first;
    check_default_flags();
}

void VALUE_CRITERIA::set_src_mdev_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    ZAN_ASSERT(m_src_mdev_path == nullptr);
    m_src_mdev_path = std::move(path);
}

bool VALUE_CRITERIA::is_empty() const
{
    // The source path does not count: criteria that have only a source path are empty.
    return !has_bound() && m_allowed_values.empty() && m_allowed_values_mdev_paths.empty();
}

bool VALUE_CRITERIA::has_bound() const
{
    return m_min_value != nullptr || m_min_value_mdev_path != nullptr || m_max_value != nullptr ||
           m_max_value_mdev_path != nullptr;
}

void VALUE_CRITERIA::get_allowed_values(MODEL* zan_model,
                                        bool get_reset_values,
                                        int row,
                                        std::vector<const FIELD_VALUE*>& values) const
{
    ZAN_ASSERT(get_reset_values || (zan_model != nullptr));
    // Device-data values go in before the fixed ones, so that front() in get_default_value finds a
    // device-data value first. Paths giving 1 and 2 with fixed values 2 and 3 leave 1, 2 and 3.
    // The fixed entries are borrowed pointers that last as long as these criteria.
    FIELD_TYPE_DESCRIPTION::read_mdev_paths(m_allowed_values_mdev_paths, zan_model, get_reset_values, row, values);
    if (m_allowed_values.empty())
        return;
    for (const auto& value : m_allowed_values)
        values.push_back(value.get());
    FIELD_TYPE_DESCRIPTION::remove_duplicate_values(values);
}

const FIELD_VALUE* VALUE_CRITERIA::get_min_value(MODEL* zan_model, bool get_reset_criteria, int row) const
{
    return get_bound(m_min_value, m_min_value_mdev_path, zan_model, get_reset_criteria, row);
}

const FIELD_VALUE* VALUE_CRITERIA::get_max_value(MODEL* zan_model, bool get_reset_criteria, int row) const
{
    return get_bound(m_max_value, m_max_value_mdev_path, zan_model, get_reset_criteria, row);
}

const FIELD_VALUE* VALUE_CRITERIA::get_bound(const std::unique_ptr<FIELD_VALUE>& bound_value,
                                             const std::unique_ptr<MDEV_DATA_BRANCH_PATH>& bound_path,
                                             MODEL* zan_model,
                                             bool get_reset_criteria,
                                             int row) const
{
    ZAN_ASSERT(get_reset_criteria || (zan_model != nullptr));
    if (bound_value != nullptr)
        return bound_value.get();
    // Null tells the caller that this side of the range is open.
    if (bound_path == nullptr)
        return nullptr;
    std::vector<std::string> elements;
    bound_path->get_path_vector(zan_model, elements, get_reset_criteria, row, nullptr, nullptr);
    // elements is gone after the return, so get_node_value must refer to a value kept outside it.
    return &MDEV_DATA_BRANCH_PATH::get_node_value(elements);
}

const FIELD_VALUE* VALUE_CRITERIA::get_default_value(MODEL* zan_model, bool get_reset_values, int row) const
{
    // A flagged side without a bound gives null; the later flags are not tried.
    if (m_use_min_as_default)
        return get_min_value(zan_model, get_reset_values, row);
    if (m_use_max_as_default)
        return get_max_value(zan_model, get_reset_values, row);
    // Without this path test, fixed allowed values alone would supply a default.
    if (m_use_first_mdev_value_as_default && !m_allowed_values_mdev_paths.empty())
    {
        std::vector<const FIELD_VALUE*> values;
        get_allowed_values(zan_model, get_reset_values, row, values);
        return values.empty() ? nullptr : values.front();
    }
    return nullptr;
}

const FIELD_VALUE& VALUE_CRITERIA::read_source_value(MODEL* zan_model,
                                                     bool get_reset_values,
                                                     int row,
                                                     std::string* description,
                                                     std::unordered_set<std::string>* described_names) const
{
    ZAN_ASSERT(get_reset_values || (zan_model != nullptr));
    ZAN_ASSERT(m_src_mdev_path != nullptr);
    std::vector<std::string> elements;
    m_src_mdev_path->get_path_vector(zan_model, elements, get_reset_values, row, description, described_names);
    return MDEV_DATA_BRANCH_PATH::get_node_value(elements);
}

void VALUE_CRITERIA::assign_user_strings(const FIELD_TYPE_DESCRIPTION& description)
{
    // Only values owned here get a user string; those behind paths are left as they are.
    for (const auto& value : m_allowed_values)
        value->set_user_string(description.get_user_string_for_value(*value));
    for (FIELD_VALUE* bound : {m_min_value.get(), m_max_value.get()})
    {
        if (bound != nullptr)
            bound->set_user_string(description.get_user_string_for_value(*bound));
    }
}

void VALUE_CRITERIA::collect_field_dependencies(GROUP_FIELD_KEY_SET& fields) const
{
    for (const MDEV_DATA_BRANCH_PATH* path :
         {m_min_value_mdev_path.get(), m_max_value_mdev_path.get(), m_src_mdev_path.get()})
    {
        if (path != nullptr)
            path->collect_field_dependencies(fields);
    }
    // No null test is needed here, since add_allowed_values_mdev_path refuses null; the three
    // single paths above are optional.
    for (const auto& path : m_allowed_values_mdev_paths)
        path->collect_field_dependencies(fields);
}

void VALUE_CRITERIA::check_default_flags() const
{
    // Each line asks that one pair of flags be off, so the whole holds when at most one flag is
    // set. With only min set, the second line passes; with min and max set, all three fail.
    ZAN_ASSERT((!m_use_min_as_default && !m_use_max_as_default) ||
               (!m_use_first_mdev_value_as_default && !m_use_max_as_default) ||
               (!m_use_first_mdev_value_as_default && !m_use_min_as_default));
}
