#pragma once

#include "message.h"

#include <string>

// A file was imported: "data_imported", file name, import format (1 a
// host-tool export file, 2 an own design file).
class DATA_IMPORTED_MESSAGE final : public MESSAGE
{
public:
    DATA_IMPORTED_MESSAGE(const std::string& file_name, int32_t import_format);
    ~DATA_IMPORTED_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::string m_file_name;
    int32_t m_import_format;
};
