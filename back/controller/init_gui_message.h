#pragma once

#include "message.h"

#include <string>

// The JSON description of one GUI group, sent once per group while a model
// is initialised: "init_gui", JSON text.
class INIT_GUI_MESSAGE final : public MESSAGE
{
public:
    explicit INIT_GUI_MESSAGE(const std::string& json);
    ~INIT_GUI_MESSAGE() override;

    QVariant to_qvariant() const override;

private:
    std::string m_json;
};
