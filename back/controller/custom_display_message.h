#pragma once

#include "message.h"

#include <string>

// A text for the user under a title of its own (the import warnings):
// "display_custom_message", text, title. It shares its kind with
// DISPLAY_MESSAGE, so the outbox merges equal texts of both.
class CUSTOM_DISPLAY_MESSAGE final : public MESSAGE
{
public:
    CUSTOM_DISPLAY_MESSAGE(const std::string& text, const std::string& title);
    ~CUSTOM_DISPLAY_MESSAGE() override;

    QVariant to_qvariant() const override;

    const std::string& get_text() const { return m_text; }

private:
    std::string m_text;
    std::string m_title;
};
