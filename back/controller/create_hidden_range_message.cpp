#include "create_hidden_range_message.h"

#include <QString>
#include <QVariantList>

CREATE_HIDDEN_RANGE_MESSAGE::CREATE_HIDDEN_RANGE_MESSAGE(const std::string& hidden_range_name,
                                                         const std::string& owner_range_name,
                                                         uint32_t row,
                                                         uint32_t column)
    : MESSAGE(MESSAGE_KIND_CREATE_HIDDEN_RANGE), m_hidden_range_name(hidden_range_name),
      m_owner_range_name(owner_range_name), m_row(row), m_column(column)
{
}

CREATE_HIDDEN_RANGE_MESSAGE::~CREATE_HIDDEN_RANGE_MESSAGE() = default;

QVariant CREATE_HIDDEN_RANGE_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("create_hidden_range"), QString::fromStdString(m_hidden_range_name),
                        QString::fromStdString(m_owner_range_name), QVariant(m_row), QVariant(m_column)};
}
