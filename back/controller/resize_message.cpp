/*
 * Builds the list form of a range's new shape; the member conversion goes through the static one,
 * so a message object and a directly made list have the same element order.
 */
#include "resize_message.h"

#include <QVariantList>

#include <utility>

RESIZE_MESSAGE::RESIZE_MESSAGE(QString range_name, uint32_t width, uint32_t height)
    : MESSAGE(MESSAGE_KIND_RESIZE), m_range_name(std::move(range_name)), m_width(width), m_height(height)
{
}

RESIZE_MESSAGE::~RESIZE_MESSAGE() = default;

QVariant RESIZE_MESSAGE::to_qvariant() const
{
    return to_list(m_range_name, m_width, m_height);
}

QVariant RESIZE_MESSAGE::to_list(const QString& range_name, uint32_t width, uint32_t height)
{
    return QVariantList{QStringLiteral("resize"), range_name, QVariant(width), QVariant(height)};
}
