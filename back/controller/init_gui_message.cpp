/*
 * Carries a JSON text unparsed and hands it over as a two-item list, tag first, converted from
 * UTF-8.
 */
#include "init_gui_message.h"

#include <QString>
#include <QVariantList>

INIT_GUI_MESSAGE::INIT_GUI_MESSAGE(const std::string& json) : MESSAGE(MESSAGE_KIND_INIT_GUI), m_json(json)
{
}

INIT_GUI_MESSAGE::~INIT_GUI_MESSAGE() = default;

QVariant INIT_GUI_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("init_gui"), QString::fromStdString(m_json)};
}
