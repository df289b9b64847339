/*
 * Checks how settings are read from environment variables named WTR_CFG_ plus the setting's name.
 * A scoped override set by a test wins over the environment for as long as it lives. Text that is
 * not a valid switch or integer gives the caller's default and raises no error. The variables are
 * set through scoped guards, so one case does not leak into the next.
 */
#include "ksb_cfg_ini/cfg_ini.h"

#include "scoped_cfg_value.h"
#include "scoped_env.h"

#include <gtest/gtest.h>

#include <climits>

TEST(CfgIni, SwitchTakesOnOffInAnyCaseElseTheDefault)
{
    struct CASE
    {
        // nullopt leaves the variable unset, which is a different case from setting it to an empty
        // text.
        std::optional<std::string> text;
        VESSIK_BOOL default_value;
        bool expected;
    };
    // For on and off the default is the opposite of the expected result, so the text must have
    // been read. For the rest the result equals the default, which shows that the text was
    // ignored.
    const CASE cases[] = {
        {std::nullopt, VESSIK_TRUE, true}, {std::nullopt, VESSIK_FALSE, false},
        {"ON", VESSIK_FALSE, true},        {"on", VESSIK_FALSE, true},
        {"oN", VESSIK_FALSE, true},        {"OFF", VESSIK_TRUE, false},
        {"off", VESSIK_TRUE, false},       {"", VESSIK_TRUE, true},
        {"1", VESSIK_FALSE, false},        {"yes", VESSIK_TRUE, true},
        {" ON", VESSIK_FALSE, false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_ENV env("WTR_CFG_zanm_close_after_test", c.text);
        EXPECT_EQ(cfg_is_on("zanm_close_after_test", c.default_value) != 0, c.expected)
            << (c.text ? *c.text : "<unset>") << " default " << c.default_value;
    }
}

TEST(CfgIni, TestSetterOverridesTheEnvironmentUntilRemoved)
{
    SCOPED_ENV env("WTR_CFG_zanm_close_after_test", std::string("ON"));
    {
        SCOPED_CFG_VALUE off("zanm_close_after_test", "off");
        // The default is on and the environment says ON, so off can come only from the override.
        EXPECT_FALSE(cfg_is_on("zanm_close_after_test", VESSIK_TRUE));
        EXPECT_TRUE(cfg_is_on("zanm_show_adc_tab", VESSIK_TRUE)) << "other names keep their own value";
    }
    // With the default off, on shows that the environment counts again once the override is gone.
    EXPECT_TRUE(cfg_is_on("zanm_close_after_test", VESSIK_FALSE));
}

TEST(CfgIni, NumberedVariableReadsItsOwnNameAndIsOffByDefault)
{
    SCOPED_ENV unset("WTR_CFG_ALTERNATE_CELL_STYLE", std::nullopt);
    EXPECT_FALSE(cfg_is_on(ALTERNATE_CELL_STYLE));
    {
        SCOPED_ENV on("WTR_CFG_ALTERNATE_CELL_STYLE", std::string("On"));
        EXPECT_TRUE(cfg_is_on(ALTERNATE_CELL_STYLE));
    }
    {
        // The lookup goes by the variable's name, so a variable spelled with a number must have no
        // effect.
        SCOPED_ENV other("WTR_CFG_22", std::string("ON"));
        EXPECT_FALSE(cfg_is_on(ALTERNATE_CELL_STYLE));
    }
    SCOPED_CFG_VALUE on("ALTERNATE_CELL_STYLE", "ON");
    EXPECT_TRUE(cfg_is_on(ALTERNATE_CELL_STYLE));
    EXPECT_FALSE(cfg_is_on(static_cast<CFG_INI_VAR_ENUM>(23))) << "an unknown variable is off";
}

TEST(CfgIni, IntegerIsADecimalNumberElseTheDefault)
{
    struct CASE
    {
        std::optional<std::string> text;
        int expected;
    };
    const int fallback = 42;
    // The text must be a whole decimal number: blanks, a plus sign, hex or trailing letters give
    // the fallback. 2147483648 is one above INT_MAX and gives 42 too, so the value is neither
    // clamped nor wrapped.
    const CASE cases[] = {
        {std::nullopt, fallback}, {"3", 3},           {"-12", -12},         {"0", 0},
        {"2147483647", INT_MAX},  {"-2147483648", INT_MIN},
        {"2147483648", fallback}, {"99999999999999999999", fallback},      {"", fallback},
        {"12abc", fallback},      {"0x10", fallback}, {" 7", fallback},     {"7 ", fallback},
        {"+7", fallback},         {"-", fallback},    {"1.5", fallback},
    };
    for (const CASE& c : cases)
    {
        SCOPED_ENV env("WTR_CFG_pan_category_level", c.text);
        EXPECT_EQ(cfg_get_int_value("pan_category_level", fallback), c.expected) << (c.text ? *c.text : "<unset>");
    }
    SCOPED_CFG_VALUE set("pan_category_level", "5");
    // The fallback differs from 5, so the result must come from the override.
    EXPECT_EQ(cfg_get_int_value("pan_category_level", INT_MAX), 5);
}
