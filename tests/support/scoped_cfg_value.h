#pragma once

#include "ksb_cfg_ini/cfg_ini.h"

#include <optional>
#include <string>

// Sets a host configuration value for the lifetime of the object, ahead of
// the environment, and removes the override afterwards.
class SCOPED_CFG_VALUE
{
public:
    SCOPED_CFG_VALUE(std::string name, const std::string& text) : m_name(std::move(name))
    {
        cfg_set_test_value(m_name, text);
    }
    ~SCOPED_CFG_VALUE() { cfg_set_test_value(m_name, std::nullopt); }
    SCOPED_CFG_VALUE(const SCOPED_CFG_VALUE&) = delete;
    SCOPED_CFG_VALUE& operator=(const SCOPED_CFG_VALUE&) = delete;

private:
    std::string m_name;
};
