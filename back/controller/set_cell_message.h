#pragma once

#include "message.h"

#include <string>

// The text of one cell, sent after every store into a cell:
// "set_cell", range name, row, column, text.
class SET_CELL_MESSAGE final : public MESSAGE
{
public:
    SET_CELL_MESSAGE(const std::string& range_name, uint32_t row, uint32_t column, const std::string& text);
    ~SET_CELL_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::string m_range_name;
    uint32_t m_row;
    uint32_t m_column;
    // The text, converted once when the message is built.
    QVariant m_value;
};
