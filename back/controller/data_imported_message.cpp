/*
 * Keeps the imported file's name with its format number, which to_qvariant passes on as a plain
 * integer without checking its range.
 */
#include "data_imported_message.h"

#include <QString>
#include <QVariantList>

DATA_IMPORTED_MESSAGE::DATA_IMPORTED_MESSAGE(const std::string& file_name, int32_t import_format)
    : MESSAGE(MESSAGE_KIND_DATA_IMPORTED), m_file_name(file_name), m_import_format(import_format)
{
}

DATA_IMPORTED_MESSAGE::~DATA_IMPORTED_MESSAGE() = default;

QVariant DATA_IMPORTED_MESSAGE::to_qvariant() const
{
    return QVariantList{QStringLiteral("data_imported"), QString::fromStdString(m_file_name),
                        QVariant(m_import_format)};
}
