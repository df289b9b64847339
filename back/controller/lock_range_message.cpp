/*
 * Packs the lock state of one cell into a variant list; an instance keeps the five values until
 * to_qvariant passes them to the static to_list, so a stored message and a direct call give the
 * same list.
 */
#include "lock_range_message.h"

#include <QVariantList>

#include <utility>

LOCK_RANGE_MESSAGE::LOCK_RANGE_MESSAGE(QString range_name, bool lock, uint32_t row, uint32_t column, int32_t mode)
    : MESSAGE(MESSAGE_KIND_LOCK_RANGE),
      m_range_name(std::move(range_name)),
      m_row(row),
      m_column(column),
      m_lock(lock),
      m_mode(mode)
{
}

LOCK_RANGE_MESSAGE::~LOCK_RANGE_MESSAGE() = default;

QVariant LOCK_RANGE_MESSAGE::to_qvariant() const
{
    return to_list(m_range_name, m_lock, m_row, m_column, m_mode);
}

QVariant LOCK_RANGE_MESSAGE::to_list(const QString& range_name, bool lock, uint32_t row, uint32_t column, int32_t mode)
{
    return QVariantList{
        QStringLiteral("lock_range"), range_name, QVariant(lock), QVariant(row), QVariant(column), QVariant(mode)};
}
