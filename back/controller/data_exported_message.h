#pragma once

#include "message.h"

#include <string>

// A design was saved: "data_exported", file name.
class DATA_EXPORTED_MESSAGE final : public MESSAGE
{
public:
    explicit DATA_EXPORTED_MESSAGE(const std::string& file_name);
    ~DATA_EXPORTED_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::string m_file_name;
};
