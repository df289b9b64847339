#pragma once

#include "message.h"

#include <string>

// A cell got a new hidden range of dropdown choices: "create_hidden_range",
// hidden range name, name of the range that owns the cell, row, column.
class CREATE_HIDDEN_RANGE_MESSAGE final : public MESSAGE
{
public:
    CREATE_HIDDEN_RANGE_MESSAGE(const std::string& hidden_range_name,
                                const std::string& owner_range_name,
                                uint32_t row,
                                uint32_t column);
    ~CREATE_HIDDEN_RANGE_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::string m_hidden_range_name;
    std::string m_owner_range_name;
    uint32_t m_row;
    uint32_t m_column;
};
