/*
 * Holds a text and its title until to_qvariant puts them in a list; the tag differs from
 * DISPLAY_MESSAGE's although the kind is the same.
 */
#include "custom_display_message.h"

#include <QString>
#include <QVariantList>

CUSTOM_DISPLAY_MESSAGE::CUSTOM_DISPLAY_MESSAGE(const std::string& text, const std::string& title)
    : MESSAGE(MESSAGE_KIND_DISPLAY), m_text(text), m_title(title)
{
}

CUSTOM_DISPLAY_MESSAGE::~CUSTOM_DISPLAY_MESSAGE() = default;

QVariant CUSTOM_DISPLAY_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("display_custom_message"), QString::fromStdString(m_text),
                        QString::fromStdString(m_title)};
}
