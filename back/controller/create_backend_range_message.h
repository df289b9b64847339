#pragma once

#include "message.h"

#include <string>

// A range of a backend field was created: "create_backend_range", range
// name, row count, column count.
class CREATE_BACKEND_RANGE_MESSAGE final : public MESSAGE
{
public:
    CREATE_BACKEND_RANGE_MESSAGE(const std::string& range_name, uint32_t rows, uint32_t columns);
    ~CREATE_BACKEND_RANGE_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::string m_range_name;
    uint32_t m_rows;
    uint32_t m_columns;
};
