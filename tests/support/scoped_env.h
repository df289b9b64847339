#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets (or unsets, with std::nullopt) an environment variable for the lifetime
// of the object and restores the previous state afterwards.
class SCOPED_ENV
{
public:
    SCOPED_ENV(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_previous = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~SCOPED_ENV()
    {
        if (m_previous)
            setenv(m_name.c_str(), m_previous->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    SCOPED_ENV(const SCOPED_ENV&) = delete;
    SCOPED_ENV& operator=(const SCOPED_ENV&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
