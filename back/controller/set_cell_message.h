#pragma once

#include "message.h"

#include <QString>

// The text of one cell, sent after every store into a cell:
// "set_cell", range name, row, column, text.
class SET_CELL_MESSAGE final : public MESSAGE
{
public:
    SET_CELL_MESSAGE(QString range_name, uint32_t row, uint32_t column, QString text);
    ~SET_CELL_MESSAGE() override;

    QVariant to_qvariant() const override;
    // The list of such a message, made without the message (the outbox
    // makes most lists so).
    static QVariant to_list(const QString& range_name, uint32_t row, uint32_t column, const QString& text);

private:
    QString m_range_name;
    uint32_t m_row;
    uint32_t m_column;
    QString m_text;
};
