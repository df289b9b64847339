/*
 * Looks up named settings as text and turns them into switches or ints. Lookups go through
 * value_text, which asks the process-wide override map before the environment on each call, so
 * nothing is cached between calls.
 */
#include "ksb_cfg_ini/cfg_ini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <strings.h>

namespace
{
std::map<std::string, std::string>& test_values()
{
    static std::map<std::string, std::string> s_values;
    return s_values;
}

const char* variable_name(CFG_INI_VAR_ENUM variable)
{
    switch (variable)
    {
    case ALTERNATE_CELL_STYLE:
        return "ALTERNATE_CELL_STYLE";
    }
    // A number outside the enum gives null, which value_text treats as not set, so the switch
    // reads as off.
    return nullptr;
}

// The text of a value: the test override, else the environment variable.
std::optional<std::string> value_text(const char* name)
{
    if (name == nullptr || *name == '\0')
        return std::nullopt;
    const auto& overrides = test_values();
    const auto found = overrides.find(name);
    // An override wins even when its text is empty; the environment is then not asked.
    if (found != overrides.end())
        return found->second;
    const char* text = std::getenv((std::string("WTR_CFG_") + name).c_str());
    if (text == nullptr)
        return std::nullopt;
    return std::string(text);
}
} // namespace

VESSIK_BOOL cfg_is_on(const char* name, VESSIK_BOOL default_value)
{
    const std::optional<std::string> text = value_text(name);
    if (!text)
        return default_value;
    if (strcasecmp(text->c_str(), "ON") == 0)
        return VESSIK_TRUE;
    if (strcasecmp(text->c_str(), "OFF") == 0)
        return VESSIK_FALSE;
    return default_value;
}

VESSIK_BOOL cfg_is_on(CFG_INI_VAR_ENUM variable)
{
    return cfg_is_on(variable_name(variable), VESSIK_FALSE);
}

int cfg_get_int_value(const char* name, int default_value)
{
    const std::optional<std::string> text = value_text(name);
    if (!text || text->empty())
        return default_value;
    // strtol would skip leading white space and accept a plus; this test sends " 5" and "+5" to
    // the default.
    const char first = text->front();
    if (first != '-' && (first < '0' || first > '9'))
        return default_value;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text->c_str(), &end, 10);
    // "12x" stops at the x and a lone "-" converts nothing, so both leave end before the
    // terminator. ERANGE covers numbers beyond long, the comparisons those that fit long but not
    // int.
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return default_value;
    return static_cast<int>(value);
}

void cfg_set_test_value(const std::string& name, const std::optional<std::string>& text)
{
    if (text)
        test_values()[name] = *text;
    else
        test_values().erase(name);
}
