/*
 * Checks that known heat sources get a readable report text, while the other names tried,
 * including the empty one and "U0" in capitals, come back unchanged.
 */
#include "pwx_pe/pe_heat_source_names.h"

#include <gtest/gtest.h>

TEST(PeHeatSourceNames, ReportNamesOfTheKnownDiesAndOwnNamesOfTheOthers)
{
    const struct
    {
        const char* name;
        const char* user_string;
    } cases[] = {
        {"u0", "Core die"},
        {"HBM_TOP0", "Memory stack (top)"},
        {"HBM_BOT0", "Memory stack (bottom)"},
        {"XCVR_DIE_0", "XCVR_DIE_0"},
        {"U0", "U0"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pe_get_global_heat_source_user_string(PE_GLOBAL_HEAT_SOURCE(c.name)), c.user_string) << c.name;
}
