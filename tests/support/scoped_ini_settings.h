#pragma once

#include "ini_settings.h"

#include <string>

// Keeps the process-wide settings as they are and puts them back when the
// object goes, so that a test may switch keys on in between.
class SCOPED_INI_SETTINGS
{
public:
    SCOPED_INI_SETTINGS() : m_saved(INI_SETTINGS::get()) {}
    ~SCOPED_INI_SETTINGS() { INI_SETTINGS::get() = m_saved; }
    SCOPED_INI_SETTINGS(const SCOPED_INI_SETTINGS&) = delete;
    SCOPED_INI_SETTINGS& operator=(const SCOPED_INI_SETTINGS&) = delete;

    void switch_on(const std::string& key) { INI_SETTINGS::get().add_setting(key, "ON"); }

private:
    const INI_SETTINGS m_saved;
};
