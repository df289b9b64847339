#include "resize_message.h"

#include <QString>
#include <QVariantList>

RESIZE_MESSAGE::RESIZE_MESSAGE(const std::string& range_name, uint32_t width, uint32_t height)
    : MESSAGE(MESSAGE_KIND_RESIZE), m_range_name(range_name), m_width(width), m_height(height)
{
}

RESIZE_MESSAGE::~RESIZE_MESSAGE() = default;

QVariant RESIZE_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("resize"), QString::fromStdString(m_range_name), QVariant(m_width),
                        QVariant(m_height)};
}
