/*
 * Tests values against an owned list and keeps the relative path that leads to them; matches uses
 * only the list and the flag, never the path.
 */
#include "mdev_data_filter.h"

#include "field_value.h"
#include "zan_exception.h"

#include <utility>

MDEV_DATA_FILTER::MDEV_DATA_FILTER(ZAN_FAMILY family) : m_relative_path(family), m_include(true)
{
}

MDEV_DATA_FILTER::~MDEV_DATA_FILTER() = default;

void MDEV_DATA_FILTER::add_value(std::unique_ptr<FIELD_VALUE> value)
{
    ZAN_ASSERT(value != nullptr);
    m_values.push_back(std::move(value));
}

bool MDEV_DATA_FILTER::matches(const FIELD_VALUE& value) const
{
    for (const auto& listed : m_values)
    {
        if (*listed == value)
            return m_include;
    }
    // With no listed values, INCLUDE passes nothing and EXCLUDE passes everything.
    return !m_include;
}

void MDEV_DATA_FILTER::set_relative_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH> path)
{
    ZAN_ASSERT(path != nullptr);
    // The contents change places, and path is destroyed on return.
    m_relative_path.swap(*path);
}

void MDEV_DATA_FILTER::update_cached_path(MODEL* zan_model, bool get_reset_path, int row)
{
    m_relative_path.update_cached_path(zan_model, get_reset_path, row);
}

void MDEV_DATA_FILTER::clear_cached_path()
{
    m_relative_path.clear_cached_path();
}
