#include "mdev_data_filter.h"

#include "field_value.h"
#include "zan_exception.h"

MDEV_DATA_FILTER::MDEV_DATA_FILTER() : m_include(true) {}

MDEV_DATA_FILTER::~MDEV_DATA_FILTER() = default;

void MDEV_DATA_FILTER::add_value(FIELD_VALUE* value)
{
    ZAN_ASSERT(value != nullptr);
    m_values.emplace_back(value);
}

bool MDEV_DATA_FILTER::matches(const FIELD_VALUE& value) const
{
    for (const auto& listed : m_values)
    {
        if (*listed == value)
            return m_include;
    }
    return !m_include;
}
