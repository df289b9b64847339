#pragma once

#include <string>
#include <vector>

// One registered key of the settings file: whether its values are stored
// scrambled, and the values read for it, in file order.
struct INI_SETTING_ENTRY
{
    bool m_encrypted = false;
    std::vector<std::string> m_values;
};
