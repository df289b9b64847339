#pragma once

#include "message.h"

#include <memory>
#include <string>

// The text of one cell, sent after every store into a cell:
// "set_cell", range name, row, column, text.
class SET_CELL_MESSAGE final : public MESSAGE
{
public:
    SET_CELL_MESSAGE(const std::string& range_name, uint32_t row, uint32_t column, const std::string& text);
    // The same with the name that the range shares with its messages: a
    // large update queues many messages, which then cost their cells only.
    SET_CELL_MESSAGE(std::shared_ptr<const std::string> range_name,
                     uint32_t row,
                     uint32_t column,
                     const std::string& text);
    ~SET_CELL_MESSAGE() override;

    QVariant to_qvariant() const override;

    // Whether the message is for the cell of the range of that name (the
    // name the range shares with its messages).
    bool is_for(const std::string* range_name, uint32_t row, uint32_t column) const
    {
        return m_range_name.get() == range_name && m_row == row && m_column == column;
    }
    // A later text of the cell, merged into this message while it is
    // queued (MODEL::find_mergeable_cell_message).
    void set_text(const std::string& text) { m_text = text; }

private:
    std::shared_ptr<const std::string> m_range_name;
    uint32_t m_row;
    uint32_t m_column;
    // Kept as the range stores it (short texts need no memory of their
    // own) and converted once, when the message is sent.
    std::string m_text;
};
