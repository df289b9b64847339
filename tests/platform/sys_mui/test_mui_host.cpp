#include "sys_mui/mui_host.h"

#include <gtest/gtest.h>

#include <string>

// A tool library that cannot be loaded, or lacks an entry point, gives no
// entry points and says why.
TEST(MuiHost, AToolLibraryThatCannotServeIsNamed)
{
    std::string error;
    EXPECT_FALSE(mui_load_tool("libno_such_tool.so", MUI_TOOL_NAMES{"create", "complete", "options"}, error));
    EXPECT_NE(error.find("libno_such_tool.so"), std::string::npos) << error;

    // A library of the host's own folder without the tool's entry points.
    error.clear();
    EXPECT_FALSE(mui_load_tool("libcomp_mexe.so", MUI_TOOL_NAMES{"no_such_factory", "complete", "options"}, error));
    EXPECT_NE(error.find("no_such_factory"), std::string::npos) << error;
}
