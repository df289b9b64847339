/*
 * Checks that the command line holder gives a null string for an option that was not set, keeps
 * the later of two values for one option and reads option text as UTF-8.
 */
#include "zanm_cmdline.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

TEST(ZanmCmdline, HolderKeepsTheLastValueOfEachOption)
{
    ZANM_CMDLINE cmdline;
    // The ids are walked as consecutive integers, so an option numbered outside these two bounds
    // would go unchecked.
    for (int id = ZANM_CMDLINE::ZAN_TEST_COMMAND; id <= ZANM_CMDLINE::FAMILY_ID; ++id)
        EXPECT_TRUE(cmdline.get_option(static_cast<ZANM_CMDLINE::OPTION_ID>(id)).isNull()) << id;
    EXPECT_FALSE(cmdline.get_trace_script());
    EXPECT_TRUE(cmdline.get_positional_arguments().isEmpty());

    EXPECT_TRUE(cmdline.set_option(ZANM_CMDLINE::ZAN_INPUT, "first.txt"));
    EXPECT_TRUE(cmdline.set_option(ZANM_CMDLINE::ZAN_INPUT, "second.txt"));
    // The escape \xa4 ends at the l, which is no hex digit; the bytes C3 A4 are one ä.
    EXPECT_TRUE(cmdline.set_option(ZANM_CMDLINE::FAMILY_ID, "T\xc3\xa4lvex"));
    EXPECT_TRUE(cmdline.set_option(ZANM_CMDLINE::ZAN_SAVE, ""));
    EXPECT_EQ(cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT), "second.txt");
    EXPECT_EQ(cmdline.get_option(ZANM_CMDLINE::FAMILY_ID), QString::fromUtf8("Tälvex"));
    // Given empty is not the same as not given.
    EXPECT_FALSE(cmdline.get_option(ZANM_CMDLINE::ZAN_SAVE).isNull());
    EXPECT_TRUE(cmdline.get_option(ZANM_CMDLINE::ZAN_OUTPUT).isNull());
}
