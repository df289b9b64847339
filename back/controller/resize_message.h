#pragma once

#include "message.h"

#include <QString>

// A range's new shape: "resize", range name, column count, row count. The
// column count comes first, also in the constructor.
class RESIZE_MESSAGE final : public MESSAGE
{
public:
    RESIZE_MESSAGE(QString range_name, uint32_t width, uint32_t height);
    ~RESIZE_MESSAGE() override;

    QVariant to_qvariant() const override;
    // The list of such a message, made without the message (the outbox
    // makes most lists so).
    static QVariant to_list(const QString& range_name, uint32_t width, uint32_t height);

private:
    QString m_range_name;
    uint32_t m_width;
    uint32_t m_height;
};
