#include "lock_range_message.h"

#include <QString>
#include <QVariantList>

#include <utility>

LOCK_RANGE_MESSAGE::LOCK_RANGE_MESSAGE(const std::string& range_name,
                                       bool lock,
                                       uint32_t row,
                                       uint32_t column,
                                       int32_t mode)
    : LOCK_RANGE_MESSAGE(std::make_shared<const std::string>(range_name), lock, row, column, mode)
{
}

LOCK_RANGE_MESSAGE::LOCK_RANGE_MESSAGE(std::shared_ptr<const std::string> range_name,
                                       bool lock,
                                       uint32_t row,
                                       uint32_t column,
                                       int32_t mode)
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
    return QVariantList{QStringLiteral("lock_range"),
                        QString::fromStdString(*m_range_name),
                        QVariant(m_lock),
                        QVariant(m_row),
                        QVariant(m_column),
                        QVariant(m_mode)};
}
