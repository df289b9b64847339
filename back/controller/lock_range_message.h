#pragma once

#include "message.h"

#include <QString>

// A cell's lock state: "lock_range", range name, lock flag, row, column,
// mode (0 for input cells, 3 for output cells). The lock flag travels before
// the row and the column.
class LOCK_RANGE_MESSAGE final : public MESSAGE
{
public:
    LOCK_RANGE_MESSAGE(QString range_name, bool lock, uint32_t row, uint32_t column, int32_t mode);
    ~LOCK_RANGE_MESSAGE() override;

    QVariant to_qvariant() const override;
    // The list of such a message, made without the message (the outbox
    // makes most lists so).
    static QVariant to_list(const QString& range_name, bool lock, uint32_t row, uint32_t column, int32_t mode);

private:
    QString m_range_name;
    uint32_t m_row;
    uint32_t m_column;
    bool m_lock;
    int32_t m_mode;
};
