/*
 * Calls the ZAN import functions by their text name on small in-memory data and checks the values
 * and messages that come back. Each data line holds a block name and then pairs of key and value,
 * which the functions address through their positional or named parameters. Some functions wrap
 * another function, whose name and own parameters follow theirs, and then replace, drop or spread
 * its values. The failure tests compare the text of the violated condition, mostly on a block that
 * is absent, so that nothing but the parameters can cause the failure.
 */
#include "inline_import_data.h"
#include "rule_function_calls.h"
#include "wv_import_messages.h"
#include "zan_failure.h"

#include "function_maps_auto.h"
#include "import_data.h"
#include "import_rule_support.h"
#include "jaxmoor/zan_import_functions_jx.h"
#include "kazrin/zan_import_functions_kz.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;

// Put before a function's name to form the full text under which it is looked up, also when it is
// passed as the wrapped function of another call.
const std::string s_zan = "ZAN_IMPORT_FUNCTIONS_WV::";
// The wrapped function of the tests: the value of the key "NAME" of each line.
const std::string s_line_value = "IMPORT_FUNCTIONS::set_to_field_value_of_import_file";

// The messages are compared as whole strings, so this text must equal the function's warning to
// the letter.
const std::string s_warning =
    "Auto-computing junction temperature for Serenta devices requires additional parameters compared to previous "
    "families. Junction temperature will be set to user entered mode. Please review Thermal page for detailed "
    "thermal analysis requirements.";

TEST(WvOlderFiles, TheOtherFamiliesFunctionsKeepTheirWavenholtNames)
{
    // The addresses are compared: the name has to lead to the very same function, and a wrapper
    // with equal behavior would not pass.
    EXPECT_EQ(get_import_function(s_zan + "import_hps_legacy_versions"),
              &ZAN_IMPORT_FUNCTIONS_KZ::import_hps_legacy_versions);
    EXPECT_EQ(get_import_function(s_zan + "dovriant_pcg_id"), &ZAN_IMPORT_FUNCTIONS_JX::dovriant_pcg_id);
}

TEST(WvAutoCompute, OneValueAndAWarningPerAutoComputedLine)
{
    // Both "auto" and "AUTO" match the parameter "AUTO", so the case of the file's text does not
    // matter. The line with "user" and the line without TJ_MODE add neither a warning nor a value.
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,THERMAL,TJ_MODE,auto",
        "BLOCK,THERMAL,OTHER,1",
        "BLOCK,THERMAL,TJ_MODE,AUTO",
        "BLOCK,THERMAL,TJ_MODE,user",
    });
    const IMPORT_RESULT result =
        IMPORT_CALL(s_zan + "wv_import_auto_compute_from_jx_zan", {"TJ_MODE", "AUTO", "User"}).run(*data, "THERMAL");
    // The block gives one value however many lines match, while the warning comes once per
    // matching line: two here.
    EXPECT_EQ(result.values, TEXTS{"User"});
    EXPECT_EQ(result.messages, (TEXTS{s_warning, s_warning}));

    // V is compared as written: a V in small letters never matches.
    const IMPORT_RESULT lower =
        IMPORT_CALL(s_zan + "wv_import_auto_compute_from_jx_zan", {"TJ_MODE", "auto", "User"}).run(*data, "THERMAL");
    EXPECT_TRUE(lower.messages.empty());
    // An absent block still gives one value, an empty one. The line-by-line functions below give
    // no value at all in that case.
    const IMPORT_RESULT absent =
        IMPORT_CALL(s_zan + "wv_import_auto_compute_from_jx_zan", {"TJ_MODE", "AUTO", "User"}).run(*data, "NONE");
    EXPECT_EQ(absent.values, TEXTS{""});
    EXPECT_TRUE(absent.messages.empty());
    // The third parameter, the text to return, is left out.
    expect_failure(
        [&] {
            IMPORT_CALL(s_zan + "wv_import_auto_compute_from_jx_zan", {"TJ_MODE", "AUTO"}).run(*data, "NONE");
        },
        "(translation_parameters.size() >= EXPECTED_MIN_PARAMETERS)");
}

TEST(WvSerdesIoStandards, OverridesTheFunctionsValueOnSerdesLines)
{
    // The wrapped function alone would give the NAME of each line. Its value is replaced only if
    // key A holds value A and key B holds something other than value B, so just the first line
    // changes.
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,IO,NAME,LVDS,MODE,SERDES,DIR,in",  // replaced
        "BLOCK,IO,NAME,SSTL,MODE,SERDES,DIR,out", // key B at value B: kept
        "BLOCK,IO,NAME,HSTL,MODE,GPIO,DIR,in",    // not SERDES: kept
        "BLOCK,IO,NAME,LVDS,DIR,in",              // no key A
        "BLOCK,IO,NAME,LVDS,MODE,SERDES",         // no key B
    });
    // By position: key A, value A, key B, value B, the replacement text, the wrapped function and
    // then that function's own parameter.
    const TEXTS parameters = {"MODE", "SERDES", "DIR", "out", "True Differential", s_line_value, "NAME"};
    const IMPORT_RESULT result =
        IMPORT_CALL(s_zan + "handle_serdes_io_standards_from_kz", parameters).run(*data, "IO", IMPORT_DATA::ZAN_FORMAT);
    // A line without one of the two keys gets an empty value, not its NAME, and keeps its place in
    // the list so that the rows stay aligned with the lines.
    EXPECT_EQ(result.values, (TEXTS{"True Differential", "SSTL", "HSTL", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{missing(4, "IO", "MODE"), missing(5, "IO", "DIR")}));

    EXPECT_TRUE(
        IMPORT_CALL(s_zan + "handle_serdes_io_standards_from_kz", parameters).run(*data, "NONE").values.empty());
    // A function that gives one value for the whole block.
    expect_failure(
        [&] {
            // The wrapped function must give one value per line, because the two are matched by
            // position. This one gives a single value for the five lines of the block, so the size
            // check stops the call.
            IMPORT_CALL(
                s_zan + "handle_serdes_io_standards_from_kz",
                {"MODE", "SERDES", "DIR", "out", "x", s_zan + "wv_import_auto_compute_from_jx_zan", "A", "B", "C"})
                .run(*data, "IO");
        },
        "block_data->size() == num_lines");
    // Five parameters end with the replacement text and name no function to wrap.
    expect_failure(
        [&] {
            IMPORT_CALL(s_zan + "handle_serdes_io_standards_from_kz", {"a", "b", "c", "d", "e"}).run(*data, "NONE");
        },
        "(translation_parameters.size() >= EXPECTED_MIN_PARAMETERS)");
}

TEST(WvXcvrFromKazrin, KeepsTheLinesOfTwoTileTypes)
{
    // The line of tile H is dropped without a value or a message. The line without TILE is kept as
    // an empty value with a message, so four lines make three values.
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,XCVR,TILE,G,NAME,first",
        "BLOCK,XCVR,TILE,H,NAME,other tile",
        "BLOCK,XCVR,NAME,no tile",
        "BLOCK,XCVR,TILE,J,NAME,last",
    });
    IMPORT_CALL rule(s_zan + "import_helper_xcvr_kz_to_wv", {"NAME"});
    // The tile settings and the wrapped function are passed by name, which leaves the positional
    // parameters, here "NAME", to the wrapped function.
    rule.named("tile_field", "TILE").named("g_tile", "G").named("j_tile", "J").named("function_name", s_line_value);
    const IMPORT_RESULT result = rule.run(*data, "XCVR");
    // The empty value of the third line stands before the values of the kept tiles. The message
    // therefore names row 1, the place in the values list, not the number of the line.
    EXPECT_EQ(result.values, (TEXTS{"", "first", "last"}));
    EXPECT_EQ(result.messages, TEXTS{missing(1, "XCVR", "TILE")});
    EXPECT_TRUE(rule.run(*data, "NONE").values.empty());

    // The named parameters are read before the block.
    IMPORT_CALL without_function(s_zan + "import_helper_xcvr_kz_to_wv");
    without_function.named("tile_field", "TILE").named("g_tile", "G").named("j_tile", "J");
    expect_failure([&] { without_function.run(*data, "NONE"); }, "iter != container.end()");
}

// The I/O lines of the multi-row tests: counts under IN, OUT and BIDIR.
std::unique_ptr<IMPORT_DATA> io_lines()
{
    return make_import_data({
        "BLOCK,IO,NAME,a,IN,4,OUT,0,BIDIR,2",  // rows 1, 2
        "BLOCK,IO,NAME,b,OUT,1,BIDIR,1",       // no IN: rows 3, 4
        "BLOCK,IO,NAME,c,IN,x,OUT,0,BIDIR,0",  // unreadable IN: no row
        "BLOCK,IO,NAME,d,IN,0,OUT,-2,BIDIR,3", // negative OUT: row 5
        "BLOCK,IO,NAME,e,IN,0,OUT,0,BIDIR,0",  // no row
    });
}

TEXTS io_messages()
{
    // The row in a message is the one about to be made. Line a makes two rows, so the missing IN
    // of line b is reported at row 3. Lines a and b make four, so line c is reported at row 5, and
    // as c makes none, line d is at row 5 too.
    return {missing(3, "IO", "IN"), unexpected(5, "IO", "IN", "x"), unexpected(5, "IO", "OUT", "-2")};
}

TEST(WvIoMultiRow, TheThreeRulesMakeTheSameRows)
{
    const std::unique_ptr<IMPORT_DATA> data = io_lines();

    // Each count above zero makes one row holding that count, in the order IN, OUT, BIDIR. Line a
    // with 4, 0 and 2 gives "4" and "2".
    const IMPORT_RESULT counts =
        IMPORT_CALL(s_zan + "import_io_pin_count_from_kz", {"IN", "OUT", "BIDIR"}).run(*data, "IO");
    EXPECT_EQ(counts.values, (TEXTS{"4", "2", "1", "1", "3"}));
    EXPECT_EQ(counts.messages, io_messages());

    // The three count keys come first, then the texts for the three directions in the same order.
    const IMPORT_RESULT directions =
        IMPORT_CALL(s_zan + "import_pin_dir_from_kz", {"IN", "OUT", "BIDIR", "Input", "Output", "Bidir"})
            .run(*data, "IO");
    EXPECT_EQ(directions.values, (TEXTS{"Input", "Bidir", "Output", "Bidir", "Bidir"}));
    // The direction rule also names the line that makes no row for want of
    // pins (line 5; line 3 has a count it cannot read, named above).
    TEXTS direction_messages = io_messages();
    direction_messages.push_back("I/O row 5 of the file (\"\") has no input, output or bidirectional pins: it makes no "
                                 "I/O row, and what it holds (such as SERDES channels) is not carried over.");
    EXPECT_EQ(directions.messages, direction_messages);

    struct CASE
    {
        // One digit each for IN, OUT and BIDIR. With '0' the rows of that direction stay in the
        // list but are empty, so each case has five values. For "101" only row 3, the OUT row of
        // line b, loses its name.
        const char* flags;
        TEXTS values;
    };
    const CASE cases[] = {
        {"111", {"a", "a", "b", "b", "d"}},
        {"101", {"a", "a", "", "b", "d"}},
        {"100", {"a", "", "", "", ""}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.flags);
        IMPORT_CALL spreader(s_zan + "import_io_function_output_for_multi_row", {"IN", "OUT", "BIDIR"});
        // The flags are added as BOOL parameters between the count keys and the wrapped function.
        // The order matters, since parameters are read by position.
        for (int k = 0; k < 3; ++k)
            spreader.add(FIELD_DATA_TYPE::BOOL, c.flags[k] == '1' ? "true" : "false");
        spreader.add(s_line_value).add("NAME");
        const IMPORT_RESULT spread = spreader.run(*data, "IO");
        EXPECT_EQ(spread.values, c.values);
        // The flags have no influence on the messages: a count that is missing or cannot be read
        // is reported even where its direction is switched off.
        EXPECT_EQ(spread.messages, io_messages());
    }
}

TEST(WvIoMultiRow, ParameterCountsAndAbsentBlocks)
{
    const std::unique_ptr<IMPORT_DATA> data = io_lines();
    // The two rules without a wrapped function demand an exact number of parameters, three and
    // six.
    expect_failure(
        [&] {
            IMPORT_CALL(s_zan + "import_io_pin_count_from_kz", {"IN", "OUT"}).run(*data, "NONE");
        },
        "(translation_parameters.size() == NUM_EXPECTED_PARAMETERS)");
    expect_failure(
        [&] {
            IMPORT_CALL(s_zan + "import_pin_dir_from_kz", {"IN", "OUT", "BIDIR", "I", "O"}).run(*data, "NONE");
        },
        "(translation_parameters.size() == NUM_EXPECTED_PARAMETERS)");
    // Only a minimum is demanded here, because the parameters of the wrapped function follow. Six
    // parameters are the keys and flags without a function name.
    expect_failure(
        [&] {
            IMPORT_CALL(s_zan + "import_io_function_output_for_multi_row", {"IN", "OUT", "BIDIR", "a", "b", "c"})
                .run(*data, "NONE");
        },
        "(translation_parameters.size() >= MIN_EXPECTED_PARAMETERS)");
    EXPECT_TRUE(
        IMPORT_CALL(s_zan + "import_io_pin_count_from_kz", {"IN", "OUT", "BIDIR"}).run(*data, "NONE").values.empty());

    IMPORT_CALL too_few(s_zan + "import_io_function_output_for_multi_row", {"IN", "OUT", "BIDIR"});
    for (int k = 0; k < 3; ++k)
        too_few.add(FIELD_DATA_TYPE::BOOL, "true");
    // The wrapped function gives one value for the five lines of the block, so its values cannot
    // be assigned to the lines.
    too_few.add(s_zan + "wv_import_auto_compute_from_jx_zan").add("A").add("B").add("C");
    expect_failure([&] { too_few.run(*data, "IO"); }, "block_data->size() == num_lines");
}

TEST(WvPartiallyUsedDsp, HalfTheCountInTheSmallMultiplierModes)
{
    // In the modes 18X18 and 12X12 the count is halved and rounded up: 5 gives 3 and 4 gives 2.
    // Any other mode here keeps its text unchanged, as "7 blocks" shows. The mode is compared with
    // its case: "18x18" keeps 3, where halving would give 2.
    const std::unique_ptr<IMPORT_DATA> data = make_import_data({
        "BLOCK,DSP,MODE,18X18,COUNT,5",
        "BLOCK,DSP,MODE,18X18,COUNT,4",
        "BLOCK,DSP,MODE,12X12,COUNT,0",
        "BLOCK,DSP,MODE,27X27,COUNT,7 blocks",
        "BLOCK,DSP,MODE,12X12,COUNT, +9 blocks",
        "BLOCK,DSP,MODE,12X12,COUNT,many",
        "BLOCK,DSP,MODE,12X12,COUNT,99999999999",
        "BLOCK,DSP,MODE,12X12",
        "BLOCK,DSP,COUNT,3",
        "BLOCK,DSP,MODE,18x18,COUNT,3",
    });
    const IMPORT_RESULT result =
        IMPORT_CALL("ZAN_IMPORT_FUNCTIONS_WV::import_partially_used_dsp_counts", {"MODE", "COUNT"}).run(*data, "DSP");
    // The number may have a leading blank, a plus sign and text behind it: " +9 blocks" is read as
    // 9 and gives 5. A count that is no number or is too large gives "0", a missing key an empty
    // value, both with a message.
    EXPECT_EQ(result.values, (TEXTS{"3", "2", "0", "7 blocks", "5", "0", "0", "", "", "3"}));
    EXPECT_EQ(result.messages,
              (TEXTS{unexpected(6, "DSP", "Target", "many"), unexpected(7, "DSP", "Target", "99999999999"),
                     missing(8, "DSP", "COUNT"), missing(9, "DSP", "MODE")}));
    expect_failure(
        [&] { IMPORT_CALL("ZAN_IMPORT_FUNCTIONS_WV::import_partially_used_dsp_counts", {"MODE"}).run(*data, "NONE"); },
        "translation_parameters.size() == 2");
}
} // namespace
