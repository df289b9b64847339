#pragma once

#include "message.h"

#include <string>

// A range's new shape: "resize", range name, column count, row count. The
// column count comes first, also in the constructor.
class RESIZE_MESSAGE final : public MESSAGE
{
public:
    RESIZE_MESSAGE(const std::string& range_name, uint32_t width, uint32_t height);
    ~RESIZE_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::string m_range_name;
    uint32_t m_width;
    uint32_t m_height;
};
