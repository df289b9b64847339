#pragma once

#include "message.h"

#include <memory>
#include <string>

// A cell got a hidden range of dropdown choices: "create_hidden_range" for
// a range new to the front end, "link_hidden_range" for one that it holds
// already (linked to other cells), then the hidden range name, the name of
// the range that owns the cell, row, column.
class CREATE_HIDDEN_RANGE_MESSAGE final : public MESSAGE
{
public:
    CREATE_HIDDEN_RANGE_MESSAGE(const std::string& hidden_range_name,
                                const std::string& owner_range_name,
                                uint32_t row,
                                uint32_t column,
                                bool is_new = true);
    // The same with the names that the ranges share with their messages.
    CREATE_HIDDEN_RANGE_MESSAGE(std::shared_ptr<const std::string> hidden_range_name,
                                std::shared_ptr<const std::string> owner_range_name,
                                uint32_t row,
                                uint32_t column,
                                bool is_new);
    ~CREATE_HIDDEN_RANGE_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::shared_ptr<const std::string> m_hidden_range_name;
    std::shared_ptr<const std::string> m_owner_range_name;
    uint32_t m_row;
    uint32_t m_column;
    bool m_is_new;
};
