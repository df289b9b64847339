/*
 * Checks where the common folder comes from, with its environment variable set and without, and
 * that the running program is reported by an absolute path.
 */
#include "ksb_gen/gen_paths.h"

#include "scoped_env.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(GenPaths, CommonFolderFromEnvironmentElseDataFolder)
{
    TEMP_DIR dir;
    {
        SCOPED_ENV env("WTR_COMMON_DIR", dir.path().string());
        EXPECT_EQ(gen_get_common_misc_fullpath(), dir.path().string());
    }
    SCOPED_ENV env("WTR_COMMON_DIR", std::nullopt);
    const std::string folder = gen_get_common_misc_fullpath();
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
}

TEST(GenPaths, ModuleFileNameIsTheRunningProgram)
{
    const std::string program = gen_get_module_filename();
    EXPECT_EQ(program.front(), '/');
    // Ties the test to the executable's name: renaming the build target breaks it.
    EXPECT_EQ(std::filesystem::path(program).filename(), "test_platform");
}
