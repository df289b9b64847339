/*
 * Keeps the file name of a finished save and returns it, converted from UTF-8, behind a fixed tag.
 */
#include "data_exported_message.h"

#include <QString>
#include <QVariantList>

DATA_EXPORTED_MESSAGE::DATA_EXPORTED_MESSAGE(const std::string& file_name)
    : MESSAGE(MESSAGE_KIND_DATA_EXPORTED), m_file_name(file_name)
{
}

DATA_EXPORTED_MESSAGE::~DATA_EXPORTED_MESSAGE() = default;

QVariant DATA_EXPORTED_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("data_exported"), QString::fromStdString(m_file_name)};
}
