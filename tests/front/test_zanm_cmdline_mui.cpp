/*
 * Tests the command line holder used when a host program does the parsing: its state at process
 * start, the option table it offers, and the values stored when the host walks that table. The
 * holder is a single object shared by the whole process, so the start state is captured before the
 * tests, and those that fill it first create a SCOPED_MUI_CMDLINE.
 */
#include "zanm_cmdline_mui.h"

#include "host_driver.h"
#include "option_table_check.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace
{
// The holder as the process starts, taken before any test runs.
struct FRESH_STATE
{
    bool definition_is_null;
    bool options_empty;
    bool trace_off;
    bool no_positional;
};

FRESH_STATE take_fresh_state()
{
    const ZANM_CMDLINE_MUI& cmdline = ZANM_CMDLINE_MUI::instance();
    bool options_empty = true;
    // Walks the option ids as consecutive integers, so an option placed outside these two ends
    // would not be checked.
    for (int id = ZANM_CMDLINE::ZAN_TEST_COMMAND; id <= ZANM_CMDLINE::FAMILY_ID; ++id)
        options_empty = options_empty && cmdline.get_option(static_cast<ZANM_CMDLINE::OPTION_ID>(id)).isEmpty();
    return FRESH_STATE{cmdline.get_options_definition() == nullptr, options_empty, !cmdline.get_trace_script(),
                       cmdline.get_positional_arguments().isEmpty()};
}

// Initialised at namespace scope because a test could already find values left by another.
const FRESH_STATE s_fresh_state = take_fresh_state();
} // namespace

TEST(ZanmCmdlineMui, TheProcessStartsWithAnEmptyHolderAndNoDefinition)
{
    EXPECT_TRUE(s_fresh_state.definition_is_null);
    EXPECT_TRUE(s_fresh_state.options_empty);
    EXPECT_TRUE(s_fresh_state.trace_off);
    EXPECT_TRUE(s_fresh_state.no_positional);
}

TEST(ZanmCmdlineMui, TheTableIsTheFrontEndsAndItsSettersFillThisHolder)
{
    const SCOPED_MUI_CMDLINE empty;
    // The holder the shared code reads is this object's.
    EXPECT_EQ(zanm_get_cmdline(), static_cast<ZANM_CMDLINE*>(&ZANM_CMDLINE_MUI::instance()));
    expect_front_end_option_table(zanm_get_options(), ZANM_CMDLINE_MUI::instance());
    // The table does not give positional arguments.
    EXPECT_TRUE(ZANM_CMDLINE_MUI::instance().get_positional_arguments().isEmpty());
}

TEST(ZanmCmdlineMui, TheHostSetsOptionsByLongNameAndTheLastValueWins)
{
    const SCOPED_MUI_CMDLINE empty;
    ZANM_CMDLINE_MUI& cmdline = ZANM_CMDLINE_MUI::instance();
    const MEXE_OPTION_DEFINITION* table = zanm_get_options();
    ASSERT_TRUE(host_parse_options(cmdline, table,
                                   {"--family", "Serenta", "--zan_input", "a.txt", "--zan_trace_script", "--family",
                                    "Talvex 10", "--zan_test_command", "import"}));
    // The host keeps its record of the table in the object.
    ASSERT_NE(cmdline.get_options_definition(), nullptr);
    // The accessor returns the address of the host's record, and the record itself points to the
    // table, hence the dereference.
    EXPECT_EQ(*cmdline.get_options_definition(), table);

    EXPECT_EQ(cmdline.get_option(ZANM_CMDLINE::FAMILY_ID), "Talvex 10");
    EXPECT_EQ(cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT), "a.txt");
    EXPECT_EQ(cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND), "import");
    EXPECT_TRUE(cmdline.get_trace_script());
    // Null, not merely empty: the option was never given.
    EXPECT_TRUE(cmdline.get_option(ZANM_CMDLINE::ZAN_OUTPUT).isNull());
    EXPECT_TRUE(cmdline.get_positional_arguments().isEmpty());

    // An option the table does not have stops the host's parse.
    EXPECT_FALSE(host_parse_options(cmdline, table, {"--zan_output", "o.txt", "--unknown", "x"}));
    EXPECT_EQ(cmdline.get_option(ZANM_CMDLINE::ZAN_OUTPUT), "o.txt");
}
