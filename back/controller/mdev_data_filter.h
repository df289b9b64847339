#pragma once

#include <memory>
#include <string>
#include <vector>

class FIELD_VALUE;

// A filter of a list read in the device data. A child of the list passes when
// the value found below it along the filter's relative path is one of the
// listed values (an INCLUDE filter) or is none of them (an EXCLUDE filter).
//
// The relative path is resolved once per list read; the tree takes the
// resolved elements from get_cached_path for every child it tests.
class MDEV_DATA_FILTER
{
public:
    MDEV_DATA_FILTER();
    MDEV_DATA_FILTER(const MDEV_DATA_FILTER&) = delete;
    MDEV_DATA_FILTER& operator=(const MDEV_DATA_FILTER&) = delete;
    ~MDEV_DATA_FILTER();

    // Takes ownership of a listed value; null fails with "value != nullptr".
    void add_value(FIELD_VALUE* value);
    // True for INCLUDE (the default), false for EXCLUDE.
    void set_include(bool include) { m_include = include; }
    bool is_include() const { return m_include; }

    // The first listed value equal to the tested one gives the include flag;
    // when none is equal, the opposite. Values of different kinds never match.
    bool matches(const FIELD_VALUE& value) const;

    // The relative path's elements as resolved for the current read; empty
    // means the child's own value is tested.
    const std::vector<std::string>& get_cached_path() const { return m_cached_path; }
    void set_cached_path(std::vector<std::string> elements) { m_cached_path = std::move(elements); }
    void clear_cached_path() { m_cached_path.clear(); }

private:
    std::vector<std::string> m_cached_path;
    std::vector<std::unique_ptr<FIELD_VALUE>> m_values;
    bool m_include;
};
