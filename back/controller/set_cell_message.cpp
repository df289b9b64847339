#include "set_cell_message.h"

#include <QString>
#include <QVariantList>

#include <utility>

SET_CELL_MESSAGE::SET_CELL_MESSAGE(const std::string& range_name,
                                   uint32_t row,
                                   uint32_t column,
                                   const std::string& text)
    : SET_CELL_MESSAGE(std::make_shared<const std::string>(range_name), row, column, text)
{
}

SET_CELL_MESSAGE::SET_CELL_MESSAGE(std::shared_ptr<const std::string> range_name,
                                   uint32_t row,
                                   uint32_t column,
                                   const std::string& text)
    : MESSAGE(MESSAGE_KIND_SET_CELL), m_range_name(std::move(range_name)), m_row(row), m_column(column), m_text(text)
{
}

SET_CELL_MESSAGE::~SET_CELL_MESSAGE() = default;

QVariant SET_CELL_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("set_cell"), QString::fromStdString(*m_range_name), QVariant(m_row),
                        QVariant(m_column), QString::fromStdString(m_text)};
}
