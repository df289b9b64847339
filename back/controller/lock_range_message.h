#pragma once

#include "message.h"

#include <memory>
#include <string>

// A cell's lock state: "lock_range", range name, lock flag, row, column,
// mode (0 for input cells, 3 for output cells). The lock flag travels before
// the row and the column.
class LOCK_RANGE_MESSAGE final : public MESSAGE
{
public:
    LOCK_RANGE_MESSAGE(const std::string& range_name, bool lock, uint32_t row, uint32_t column, int32_t mode);
    // The same with the name that the range shares with its messages.
    LOCK_RANGE_MESSAGE(std::shared_ptr<const std::string> range_name,
                       bool lock,
                       uint32_t row,
                       uint32_t column,
                       int32_t mode);
    ~LOCK_RANGE_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::shared_ptr<const std::string> m_range_name;
    uint32_t m_row;
    uint32_t m_column;
    bool m_lock;
    int32_t m_mode;
};
