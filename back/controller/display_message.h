#pragma once

#include "message.h"

#include <string>

// A text for the user, shown in a message box (an error when the flag is
// set): "display_message", text, error flag.
class DISPLAY_MESSAGE final : public MESSAGE
{
public:
    DISPLAY_MESSAGE(const std::string& text, bool is_error);
    ~DISPLAY_MESSAGE() override;

    QVariant to_qvariant() const override;

    const std::string& get_text() const { return m_text; }

private:
    std::string m_text;
    bool m_is_error;
};
