/*
 * Holds a new range's name and size until to_qvariant lays them out as a list whose elements are
 * told apart by position alone, the tag first.
 */
#include "create_backend_range_message.h"

#include <QString>
#include <QVariantList>

CREATE_BACKEND_RANGE_MESSAGE::CREATE_BACKEND_RANGE_MESSAGE(const std::string& range_name,
                                                           uint32_t rows,
                                                           uint32_t columns)
    : MESSAGE(MESSAGE_KIND_CREATE_BACKEND_RANGE), m_range_name(range_name), m_rows(rows), m_columns(columns)
{
}

CREATE_BACKEND_RANGE_MESSAGE::~CREATE_BACKEND_RANGE_MESSAGE() = default;

QVariant CREATE_BACKEND_RANGE_MESSAGE::to_qvariant() const
{
    // fromStdString reads the name as UTF-8, so m_range_name must hold that encoding.
    return QVariantList{QStringLiteral("create_backend_range"), QString::fromStdString(m_range_name),
                        QVariant(m_rows), QVariant(m_columns)};
}
