/*
 * Holds a text and its error flag until to_qvariant lists them behind the tag, the flag as a
 * boolean.
 */
#include "display_message.h"

#include <QString>
#include <QVariantList>

DISPLAY_MESSAGE::DISPLAY_MESSAGE(const std::string& text, bool is_error)
    : MESSAGE(MESSAGE_KIND_DISPLAY), m_text(text), m_is_error(is_error)
{
}

DISPLAY_MESSAGE::~DISPLAY_MESSAGE() = default;

QVariant DISPLAY_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("display_message"), QString::fromStdString(m_text), QVariant(m_is_error)};
}
