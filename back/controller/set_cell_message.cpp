/*
 * Holds the new text of one cell and renders it as a five-entry list. Both the message and callers
 * without one go through the static to_list, so the layout is defined once.
 */
#include "set_cell_message.h"

#include <QVariantList>

#include <utility>

SET_CELL_MESSAGE::SET_CELL_MESSAGE(QString range_name, uint32_t row, uint32_t column, QString text)
    : MESSAGE(MESSAGE_KIND_SET_CELL),
      m_range_name(std::move(range_name)),
      m_row(row),
      m_column(column),
      m_text(std::move(text))
{
}

SET_CELL_MESSAGE::~SET_CELL_MESSAGE() = default;

QVariant SET_CELL_MESSAGE::to_qvariant() const
{
    return to_list(m_range_name, m_row, m_column, m_text);
}

QVariant SET_CELL_MESSAGE::to_list(const QString& range_name, uint32_t row, uint32_t column, const QString& text)
{
    return QVariantList{QStringLiteral("set_cell"), range_name, QVariant(row), QVariant(column), text};
}
