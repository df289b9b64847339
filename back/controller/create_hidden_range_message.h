#pragma once

#include "message.h"

#include <QString>

// A cell is linked to its hidden range of dropdown choices:
// "create_hidden_range", the hidden range's name, the name of the range that
// owns the cell, row, column.
class CREATE_HIDDEN_RANGE_MESSAGE final : public MESSAGE
{
public:
    CREATE_HIDDEN_RANGE_MESSAGE(QString hidden_range_name, QString owner_range_name, uint32_t row, uint32_t column);
    ~CREATE_HIDDEN_RANGE_MESSAGE() override;

    QVariant to_qvariant() const override;
    // The list of such a message, made without the message (the outbox
    // makes most lists so).
    static QVariant to_list(const QString& hidden_range_name,
                            const QString& owner_range_name,
                            uint32_t row,
                            uint32_t column);

private:
    QString m_hidden_range_name;
    QString m_owner_range_name;
    uint32_t m_row;
    uint32_t m_column;
};
