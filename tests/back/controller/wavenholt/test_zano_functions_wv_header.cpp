/*
 * Calls the header and block import rules of ZANO_IMPORT_FUNCTIONS_WV by name and compares the
 * values and messages they return. A test fills an IMPORT_DATA with header entries or block lines,
 * gives an IMPORT_CALL the rule's parameters and runs it on that data. Header rules give a single
 * value, and a grade that cannot be put together is reported with the general message of the
 * field. Block rules append one value per line to the values already in the list, and their
 * messages name a row. Wrong parameter sets must fail with the text of the broken condition.
 */
#include "rule_function_calls.h"
#include "wv_import_messages.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;
typedef std::map<std::string, std::string> HEADER;

const std::string s_zano = "ZANO_IMPORT_FUNCTIONS_WV::";

const FIELD_TYPE_DESCRIPTION& target()
{
    return wv_message_target();
}

std::string field_error()
{
    return make_import_error_message_for_field(&target());
}

std::string missing(unsigned row, const std::string& key)
{
    // The leading colons pick the three-argument function of the global namespace; without them
    // the lookup would stop at this two-argument one.
    return ::missing(row, "XCVR", key);
}

std::string unexpected(unsigned row, const std::string& key, const std::string& value)
{
    return ::unexpected(row, "XCVR", key, value);
}

// HEADER is a map, so a key occurs once and the entries are added in key order, whatever order a
// test lists them in.
IMPORT_DATA header_data(const HEADER& header)
{
    IMPORT_DATA data;
    for (const auto& entry : header)
        data.add_header_data(entry.first, entry.second);
    return data;
}

// ---------------------------------------------------------------------------
// Header rules
// ---------------------------------------------------------------------------

TEST(WvImportDeviceGrade, ThreePartsOrTheFieldMessage)
{
    struct CASE
    {
        const char* label;
        HEADER header;
        // Empty means that the field message is expected as well, so this one member sets both
        // expectations.
        std::string value;
    };
    // I, 2 and V become "I -2 V": blanks between the parts and a dash before the speed grade. A
    // part that is missing or empty makes the whole value empty; no incomplete grade is given.
    const CASE cases[] = {
        {"all three", {{"TG", "I"}, {"SG", "2"}, {"PM", "V"}}, "I -2 V"},
        {"empty temperature grade", {{"TG", ""}, {"SG", "2"}, {"PM", "V"}}, ""},
        {"no power model", {{"TG", "E"}, {"SG", "1"}}, ""},
        {"empty header", {}, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        IMPORT_DATA data = header_data(c.header);
        const IMPORT_RESULT result = IMPORT_CALL(s_zano + "wv_import_device_grade")
                                         .named("temperature_grade", "TG")
                                         .named("speed_grade", "SG")
                                         .named("power_model", "PM")
                                         .run(data, "HEADER");
        EXPECT_EQ(result.values, TEXTS{c.value});
        EXPECT_EQ(result.messages, c.value.empty() ? TEXTS{field_error()} : TEXTS{});
    }

    // The parameters are needed even when the header has no entries: with only temperature_grade
    // given the call fails, while the empty header above, run with the full set, merely gives a
    // message.
    IMPORT_DATA data;
    expect_failure(
        [&] { IMPORT_CALL(s_zano + "wv_import_device_grade").named("temperature_grade", "TG").run(data, "HEADER"); },
        "iter != container.end()");
}

TEST(WvImportStringFromOpn, PieceWithinTheLengthBounds)
{
    struct CASE
    {
        const char* label;
        const char* opn; // null: no part number in the header
        std::string value;
        // True for a length outside the bounds. It has no meaning where opn is null, since a
        // missing key has its own message.
        bool unexpected;
    };
    // Bounds 6 to 8, the piece from byte 2, 3 bytes long; the start beyond
    // the shortest accepted length.
    const CASE cases[] = {
        {"shortest", "ABCDEF", "CDE", false}, {"longest", "ABCDEFGH", "CDE", false}, {"too short", "ABCDE", "", true},
        {"too long", "ABCDEFGHI", "", true},  {"missing", nullptr, "", false},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The null pointer is tested before a std::string is made from it. The header then has no
        // OPN entry at all, which is not the same as an entry with an empty text.
        IMPORT_DATA data = c.opn == nullptr ? header_data({}) : header_data({{"OPN", c.opn}});
        const IMPORT_RESULT result = IMPORT_CALL(s_zano + "wv_import_string_from_opn")
                                         .named("opn_key", "OPN")
                                         .named("opn_min_length", "6", FIELD_DATA_TYPE::UNSIGNED_INT)
                                         .named("opn_max_length", "8", FIELD_DATA_TYPE::UNSIGNED_INT)
                                         .named("info_start_index", "2", FIELD_DATA_TYPE::UNSIGNED_INT)
                                         .named("info_length", "3", FIELD_DATA_TYPE::UNSIGNED_INT)
                                         .run(data, "HEADER");
        EXPECT_EQ(result.values, TEXTS{c.value});
        // Both kinds of bad input give the empty value, so only the message tells a missing key
        // from a part number of the wrong length. An accepted length gives no message.
        TEXTS messages;
        if (c.opn == nullptr)
            messages.push_back(make_missing_keys_message(&target(), "HEADER", "OPN", IMPORT_DATA::ZAN_FORMAT));
        else if (c.unexpected)
            messages.push_back(
                make_unexpected_values_message(&target(), "HEADER", "OPN", c.opn, IMPORT_DATA::ZAN_FORMAT));
        EXPECT_EQ(result.messages, messages);
    }
}

TEST(WvImportStringFromOpn, AStartBeyondAnAcceptedTextIsAnUnexpectedValue)
{
    // Lengths from 2 to 8 are accepted whatever the start is, so the start can lie behind the end
    // of a text whose length is fine.
    const auto run = [](const std::string& opn, const std::string& start) {
        IMPORT_DATA data = header_data({{"OPN", opn}});
        return IMPORT_CALL(s_zano + "wv_import_string_from_opn")
            .named("opn_key", "OPN")
            .named("opn_min_length", "2", FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("opn_max_length", "8", FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("info_start_index", start, FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("info_length", "4", FIELD_DATA_TYPE::UNSIGNED_INT)
            .run(data, "HEADER", IMPORT_DATA::ZANO_FORMAT);
    };
    // ABC has an accepted length of 3, but byte 5 lies beyond its end. The message is the general
    // one of the field, not the one that quotes the OPN text.
    IMPORT_RESULT result = run("ABC", "5");
    EXPECT_EQ(result.values, TEXTS{""});
    EXPECT_EQ(result.messages, TEXTS{field_error()});
    // A start at the end gives the empty piece; a piece cut short by the end.
    EXPECT_EQ(run("ABC", "3").values, TEXTS{""});
    // The empty piece is a valid result here, so an empty value alone does not mean an error.
    EXPECT_EQ(run("ABC", "3").messages, TEXTS{});
    // Four bytes are asked for from byte 2, but only three are left, and they are given without
    // padding.
    EXPECT_EQ(run("ABCDE", "2").values, TEXTS{"CDE"});
}

TEST(WvImportXcvrGrade, FirstCharacterOfTheTileAndTheWholeSpeed)
{
    struct CASE
    {
        const char* label;
        HEADER header;
        std::string value;
    };
    // EXT and 24 give E24: one character of the tile, then the speed at full length. With an empty
    // speed the E is not given on its own.
    const CASE cases[] = {
        {"both", {{"TILE", "EXT"}, {"SPEED", "24"}}, "E24"},
        {"empty speed", {{"TILE", "E"}, {"SPEED", ""}}, ""},
        {"no tile", {{"SPEED", "2"}}, ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.label);
        IMPORT_DATA data = header_data(c.header);
        const IMPORT_RESULT result = IMPORT_CALL(s_zano + "wv_import_xcvr_grade")
                                         .named("xcvr_tile", "TILE")
                                         .named("xcvr_speed", "SPEED")
                                         .run(data, "HEADER");
        EXPECT_EQ(result.values, TEXTS{c.value});
        EXPECT_EQ(result.messages, c.value.empty() ? TEXTS{field_error()} : TEXTS{});
    }
}

// ---------------------------------------------------------------------------
// PCIe clock frequency
// ---------------------------------------------------------------------------

// The rule with its named parameters; the call lives to the end of the
// statement that makes it.
IMPORT_CALL& pld_frequency_call(IMPORT_CALL&& call = IMPORT_CALL(s_zano + "wv_import_pld_frequency"))
{
    // The result refers to the argument itself, so add or run must follow in the same statement; a
    // reference kept longer would refer to a destroyed call.
    return call.named("protocol_field", "prot")
        .named("pcie_g4_x16", "PCIE_G4_X16")
        .named("pcie_g4_x8x8", "PCIE_G4_X8X8")
        .named("pcie_g4_x4x4x4x4", "PCIE_G4_X4X4X4X4")
        .named("freq_field", "freq");
}

TEST(WvImportPldFrequency, QuarterOfTheFrequencyForPcieGen4Lines)
{
    // The value is a quarter of the frequency in whole millions: 1000000000 gives 250, 402000000
    // gives 100.5 and comes out as 100, and -2000000 gives -0.5 and comes out as 0 without a sign.
    // The protocol is compared with its case, so the lower-case line gets the empty value just
    // like the PCIE_G3_X16 line, and neither of them has a message.
    IMPORT_DATA data;
    add_block_lines(data, "XCVR",
                    {
                        {{"prot", "PCIE_G4_X16"}, {"freq", "1000000000"}},
                        {{"prot", "PCIE_G4_X8X8"}, {"freq", "402000000"}},
                        {{"prot", "PCIE_G4_X4X4X4X4"}, {"freq", "0"}},
                        {{"prot", "pcie_g4_x16"}, {"freq", "1000000000"}},
                        {{"prot", "PCIE_G3_X16"}, {"freq", "1000000000"}},
                        {{"freq", "1000000000"}},
                        {{"prot", "PCIE_G4_X16"}},
                        {{"prot", "PCIE_G4_X16"}, {"freq", "1 GHz"}},
                        {{"prot", "PCIE_G4_X16"}, {"freq", "1e300"}},
                        {{"prot", "PCIE_G4_X16"}, {"freq", "-1e300"}},
                        {{"prot", "PCIE_G4_X16"}, {"freq", "-2000000"}},
                    });
    // Two values of an earlier block type are in the list already.
    const IMPORT_RESULT result = pld_frequency_call().run(data, "XCVR", IMPORT_DATA::ZAN_FORMAT, {"a", "b"});
    EXPECT_EQ(result.values, (TEXTS{"a", "b", "250", "100", "0", "", "", "", "", "", "", "", "0"}));
    // Rows count the two earlier values as well: the sixth line, which has no prot, is row 8. The
    // texts 1e300 and -1e300 are numbers, but too large for the result, and are reported like the
    // unreadable "1 GHz".
    EXPECT_EQ(result.messages, (TEXTS{missing(8, "prot"), missing(9, "freq"), unexpected(10, "freq", "1 GHz"),
                                      unexpected(11, "freq", "1e300"), unexpected(12, "freq", "-1e300")}));

    // A block without lines adds nothing, not even an empty value.
    IMPORT_DATA empty;
    EXPECT_TRUE(pld_frequency_call().run(empty, "XCVR").values.empty());
}

TEST(WvImportPldFrequency, MisconfiguredRules)
{
    IMPORT_DATA data;
    add_block_lines(data, "XCVR", {{{"prot", "PCIE_G4_X16"}, {"freq", "1"}}});
    // One parameter too many breaks the count check, while a named parameter that is not given
    // breaks the lookup below, so the two mistakes have different texts.
    expect_failure([&] { pld_frequency_call().add("extra").run(data, "XCVR"); },
                   "(translation_parameters.size() == NUM_EXPECTED_PARAMETERS)");
    expect_failure(
        [&] { IMPORT_CALL(s_zano + "wv_import_pld_frequency").named("protocol_field", "p").run(data, "XCVR"); },
        "iter != container.end()");
}

// ---------------------------------------------------------------------------
// Conditional value with a default
// ---------------------------------------------------------------------------

TEST(WvImportValueGivenConditionOrDefault, ValueErrorOrDefaultByLine)
{
    IMPORT_DATA data;
    add_block_lines(data, "B",
                    {
                        {{"v", "7"}, {"c", "OTHER"}}, // both keys: the value, whatever the condition
                        {{"c", "ON"}},                // valid condition without value
                        {{"c", "OTHER"}},             // not a valid condition: the default
                        {{"v", "3"}},                 // no condition
                        {{"c", "ALSO"}},              // the second valid condition
                    });
    // The parameters go by position: the key of the value, the default, the key of the condition
    // and then the valid conditions, here two of them.
    const IMPORT_RESULT result =
        IMPORT_CALL(s_zano + "import_value_given_condition_or_default", {"v", "default", "c", "ON", "ALSO"})
            .run(data, "B", IMPORT_DATA::ZAN_FORMAT, {"earlier"});
    // Lines in error still add an empty value, so the values stay in step with the lines. Only the
    // third line, with another condition and no value, gets the default.
    EXPECT_EQ(result.values, (TEXTS{"earlier", "7", "", "default", "", ""}));
    // Row numbers count the lines of the block itself.
    EXPECT_EQ(result.messages, (TEXTS{row_error(2), row_error(4), row_error(5)}));
}

TEST(WvImportValueGivenConditionOrDefault, ParameterCountCheckedOnlyWithLines)
{
    IMPORT_DATA data;
    // With no line in the block the rule returns before it looks at its parameters, so even an
    // empty parameter list passes.
    EXPECT_TRUE(IMPORT_CALL(s_zano + "import_value_given_condition_or_default").run(data, "B").values.empty());
    add_block_lines(data, "B", {{{"v", "1"}}});
    expect_failure(
        [&] {
            // Three parameters leave no valid condition after the condition's key; the rule needs
            // at least four.
            IMPORT_CALL(s_zano + "import_value_given_condition_or_default", {"v", "d", "c"}).run(data, "B");
        },
        "translation_parameters.size() > 3");
}
} // namespace
