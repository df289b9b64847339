/*
 * Checks that a path keeps its file name while folders are put in front of it, and that relative
 * paths resolve against the process's current folder.
 */
#include "ksb_fio/fio_file_system.h"
#include "ksb_fio/fio_path.h"

#include "current_dir.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

TEST(FioPath, FileNameAndMovesBetweenFolders)
{
    EXPECT_EQ(FIO_PATH("/a/b/helpers.cpp").filename(), "helpers.cpp");
    EXPECT_EQ(FIO_PATH("helpers.cpp").filename(), "helpers.cpp");

    FIO_PATH path("devices.wtrdb");
    path.cd("/opt/data").cd("wtr");
    EXPECT_EQ(path.text(), "/opt/data/wtr/devices.wtrdb");
    EXPECT_EQ(path.filename(), "devices.wtrdb");
}

TEST(FioPath, FullPathIsRelativeToTheCurrentFolder)
{
    TEMP_DIR dir;
    CURRENT_DIR here(dir.path());
    const std::string file = dir.write("a.txt", "x");
    // The folder sub is not created here, so sub/.. has to cancel out without existing on disk.
    EXPECT_EQ(FIO_PATH("sub/../a.txt").fullpath(), std::filesystem::canonical(file).string());
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists(FIO_PATH("a.txt")));
    EXPECT_TRUE(FIO_FILE_SYSTEM::is_file(FIO_PATH("a.txt")));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(FIO_PATH("b.txt")));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(FIO_PATH("")));
}
