#pragma once

#include "mdev_data_branch_path.h"
#include "zan_family.h"

#include <memory>
#include <string>
#include <vector>

class FIELD_VALUE;
class MODEL;

// A filter of a list read in the device data. A child of the list passes when
// the value found below it along the filter's relative path is one of the
// listed values (an INCLUDE filter) or is none of them (an EXCLUDE filter).
//
// The relative path is resolved once per list read (update_cached_path); the
// tree takes the resolved elements from get_cached_path for every child it
// tests.
class MDEV_DATA_FILTER
{
public:
    // An INCLUDE filter with an empty relative path of the family.
    explicit MDEV_DATA_FILTER(ZAN_FAMILY family);
    MDEV_DATA_FILTER(const MDEV_DATA_FILTER&) = delete;
    MDEV_DATA_FILTER& operator=(const MDEV_DATA_FILTER&) = delete;
    // Deletes the values, then the relative path.
    ~MDEV_DATA_FILTER();

    // Takes ownership of a listed value; null fails with "value != nullptr".
    void add_value(std::unique_ptr<FIELD_VALUE> value);
    // True for INCLUDE (the default), false for EXCLUDE.
    void set_include(bool include) { m_include = include; }
    bool is_include() const { return m_include; }

    // The first listed value equal to the tested one gives the include flag;
    // when none is equal, the opposite. Values of different kinds never match.
    bool matches(const FIELD_VALUE& value) const;

    // The path from a child of the list down to the node whose value is
    // tested; filled at run time or taken over from a parsed path.
    MDEV_DATA_BRANCH_PATH& get_relative_path() { return m_relative_path; }
    const MDEV_DATA_BRANCH_PATH& get_relative_path() const { return m_relative_path; }
    // Takes over everything the parsed path holds and discards the path.
    void set_relative_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path);

    // Resolve and forget the relative path's elements around one list read.
    void update_cached_path(MODEL* zan_model, bool get_reset_path, int row);
    void clear_cached_path();
    // The relative path's elements as resolved for the current read.
    const std::vector<std::string>& get_cached_path() const { return m_relative_path.get_cached_path(); }

private:
    MDEV_DATA_BRANCH_PATH m_relative_path;
    std::vector<std::unique_ptr<FIELD_VALUE>> m_values;
    bool m_include;
};
