/*
 * Carries the link between a cell and its hidden range, and builds the list form in one static
 * function that works with or without a message object.
 */
#include "create_hidden_range_message.h"

#include <QVariantList>

#include <utility>

// The names are taken by value and moved into the members, so a caller that passes temporaries
// pays for no copy.
CREATE_HIDDEN_RANGE_MESSAGE::CREATE_HIDDEN_RANGE_MESSAGE(QString hidden_range_name,
                                                         QString owner_range_name,
                                                         uint32_t row,
                                                         uint32_t column)
    : MESSAGE(MESSAGE_KIND_CREATE_HIDDEN_RANGE),
      m_hidden_range_name(std::move(hidden_range_name)),
      m_owner_range_name(std::move(owner_range_name)),
      m_row(row),
      m_column(column)
{
}

CREATE_HIDDEN_RANGE_MESSAGE::~CREATE_HIDDEN_RANGE_MESSAGE() = default;

QVariant CREATE_HIDDEN_RANGE_MESSAGE::to_qvariant() const
{
    // Delegating to to_list keeps one element order for both ways of making the list.
    return to_list(m_hidden_range_name, m_owner_range_name, m_row, m_column);
}

QVariant CREATE_HIDDEN_RANGE_MESSAGE::to_list(const QString& hidden_range_name,
                                              const QString& owner_range_name,
                                              uint32_t row,
                                              uint32_t column)
{
    return QVariantList{QStringLiteral("create_hidden_range"), hidden_range_name, owner_range_name, QVariant(row),
                        QVariant(column)};
}
