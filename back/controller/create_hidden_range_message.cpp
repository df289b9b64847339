#include "create_hidden_range_message.h"

#include <QString>
#include <QVariantList>

#include <utility>

CREATE_HIDDEN_RANGE_MESSAGE::CREATE_HIDDEN_RANGE_MESSAGE(const std::string& hidden_range_name,
                                                         const std::string& owner_range_name,
                                                         uint32_t row,
                                                         uint32_t column,
                                                         bool is_new)
    : CREATE_HIDDEN_RANGE_MESSAGE(std::make_shared<const std::string>(hidden_range_name),
                                  std::make_shared<const std::string>(owner_range_name),
                                  row,
                                  column,
                                  is_new)
{
}

CREATE_HIDDEN_RANGE_MESSAGE::CREATE_HIDDEN_RANGE_MESSAGE(std::shared_ptr<const std::string> hidden_range_name,
                                                         std::shared_ptr<const std::string> owner_range_name,
                                                         uint32_t row,
                                                         uint32_t column,
                                                         bool is_new)
    : MESSAGE(MESSAGE_KIND_CREATE_HIDDEN_RANGE),
      m_hidden_range_name(std::move(hidden_range_name)),
      m_owner_range_name(std::move(owner_range_name)),
      m_row(row),
      m_column(column),
      m_is_new(is_new)
{
}

CREATE_HIDDEN_RANGE_MESSAGE::~CREATE_HIDDEN_RANGE_MESSAGE() = default;

QVariant CREATE_HIDDEN_RANGE_MESSAGE::to_qvariant() const
{
    return QVariantList{m_is_new ? QStringLiteral("create_hidden_range") : QStringLiteral("link_hidden_range"),
                        QString::fromStdString(*m_hidden_range_name), QString::fromStdString(*m_owner_range_name),
                        QVariant(m_row), QVariant(m_column)};
}
