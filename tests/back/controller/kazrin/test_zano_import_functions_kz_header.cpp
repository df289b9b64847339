/*
 * Checks the header import rules of ZANO_IMPORT_FUNCTIONS_KZ, which turn header fields of an
 * import file into field values and warning texts. Each test describes a file as a key/value map,
 * has run build the data and call one rule by name, then compares the returned values and messages
 * in full. Bad parameters, and keys that a rule cannot do without, are expected to fail with a
 * given text instead of returning a result. Every call builds its own data, so no state passes
 * between cases and their order does not matter.
 */
#include "rule_function_calls.h"
#include "zan_failure.h"

#include "import_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> TEXTS;
// As a std::map it holds a key once and iterates in sorted order, so these tests cannot describe a
// file with a repeated key or with a particular field order.
typedef std::map<std::string, std::string> HEADER;

// The notices are compared whole, so a changed space or capital in the rule's wording breaks the
// tests. "Target" is the field name the expected texts use; run has no parameter for it.
const std::string s_unsupported_notice =
    "This version does not support import of values for field \"Target\" for this import file version. The field "
    "will be set to its default value. Please review this field to ensure that this is appropriate for your "
    "application.";
const std::string s_g_tile_notice =
    "This import file version does not contain information about G-Tile transceiver channels. If your design uses "
    "G-tile transceivers, please enter G-tile information on the Transceiver page.";
const std::string s_j_tile_notice =
    "This import file version does not contain information about J-Tile transceiver channels. If your design uses "
    "J-tile transceivers, please enter J-tile information on the Transceiver page.";
const std::string s_placement_notice =
    "This import file version does not contain sufficient information to determine placement of all transceiver "
    "channels. Please review XCVR page and make necessary changes to ensure accurate transceiver channel placement.";
const std::string s_hbm_notice = "This version does not support import of values for HBM usage. If your design uses "
                                 "HBM, please enter appropriate information in the HBM page.";
const std::string s_auto_compute_notice =
    "Auto-computing junction temperature for Talvex 10 devices requires additional parameters compared to previous "
    "families. Junction temperature will be set to user entered mode. Please review Thermal page for detailed "
    "thermal analysis requirements.";

// The notice of an engineering-sample device, which quotes the device's name
// as the file holds it.
std::string engineering_sample_notice(const std::string& device)
{
    return "The \"" + device +
           "\" device could not be imported because the Wattrel does not support ES devices. An equivalent device has "
           "been selected for which all settings from the ES device may not apply. For information about the power "
           "characteristics of Talvex 10 ES devices, refer to the Talvex 10 Engineering Sample Errata, available "
           "from your Ombrix representative. If you do not require power information for ES devices, review the "
           "other Main Worksheet warning messages for values that may have been modified from the import file "
           "provided.";
}

// The generic texts of our own files name the key, the block and the value.
std::string missing_key(const std::string& key)
{
    return "Field(s) \"" + key +
           "\" could not be found for block type \"HEADER\". Field \"Target\" will be set to default value. Please "
           "review this field to ensure that this is appropriate for your application.";
}
// The value has to be given as the message shows it, which for the temperature rules is
// upper-cased: a file holding "board" is reported as "BOARD".
std::string unexpected_value(const std::string& key, const std::string& value)
{
    return "Field(s) \"" + key + "\" for block type \"HEADER\" had unexpected value(s) of \"" + value +
           "\". Field \"Target\" will be set to default value. Please review this field to ensure that this is "
           "appropriate for your application.";
}

// The optional block is a single "xcvr" line with a COUNT of 1, enough for rules that ask whether
// the block is there at all.
IMPORT_DATA file_with(const HEADER& header, bool with_block = false)
{
    IMPORT_DATA data;
    for (const auto& entry : header)
        data.add_header_data(entry.first, entry.second);
    if (with_block)
        add_block_lines(data, "xcvr", {{{"COUNT", "1"}}});
    return data;
}

// The flag with_block and the name block are independent: the first decides whether the data holds
// an "xcvr" line, the second which block the rule is called for. Passing false with "xcvr"
// therefore tests a rule called for a block the file lacks.
IMPORT_RESULT run(const std::string& rule,
                  const HEADER& header,
                  const TEXTS& parameters = {},
                  bool with_block = false,
                  const std::string& block = "HEADER")
{
    IMPORT_DATA data = file_with(header, with_block);
    return IMPORT_CALL("ZANO_IMPORT_FUNCTIONS_KZ::" + rule, parameters).run(data, block);
}
} // namespace

// Two conditions add their notices independently: the block being present gives the unsupported
// notice, and the last letter of DEVICE gives the tile notice, G for the vl3 rule and J for the
// umt rule. With the block and T10M016G, vl3 gives both; with the block and T10M016J it gives only
// the first.
TEST(KzHeaderImport, TileNoticesByBlockAndDeviceEnding)
{
    struct CASE
    {
        const char* rule;
        bool with_block;
        const char* device;
        TEXTS messages;
    };
    const CASE cases[] = {
        {"issue_warning_for_unused_xcvr_banks_and_vl3", true, "T10M016G", {s_unsupported_notice, s_g_tile_notice}},
        {"issue_warning_for_unused_xcvr_banks_and_vl3", false, "T10M016G", {s_g_tile_notice}},
        {"issue_warning_for_unused_xcvr_banks_and_vl3", true, "T10M016J", {s_unsupported_notice}},
        {"issue_warning_for_unused_xcvr_banks_and_vl3", false, "", {}},
        {"issue_warning_for_unused_xcvr_banks_and_umt", true, "T10M016J", {s_unsupported_notice, s_j_tile_notice}},
        {"issue_warning_for_unused_xcvr_banks_and_umt", false, "T10M016J", {s_j_tile_notice}},
        {"issue_warning_for_unused_xcvr_banks_and_umt", false, "T10M016G", {}},
        {"issue_warning_for_unused_xcvr_banks_and_umt", true, "", {s_unsupported_notice}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.rule) + " " + c.device + (c.with_block ? " with block" : ""));
        const IMPORT_RESULT result = run(c.rule, {{"DEVICE", c.device}}, {}, c.with_block, "xcvr");
        // Vector equality also fixes the order, with the unsupported notice ahead of the tile
        // notice.
        EXPECT_EQ(result.messages, c.messages);
        EXPECT_TRUE(result.values.empty());
    }
    // An absent DEVICE key is a failure, whereas the rows above accept a key that is present but
    // empty.
    for (const char* rule :
         {"issue_warning_for_unused_xcvr_banks_and_vl3", "issue_warning_for_unused_xcvr_banks_and_umt"})
        expect_failure(
            [&] {
                run(rule, {{"FAMILY", "Talvex 10"}}, {}, true, "xcvr");
            },
            "data.key_exists_in_header(ZANO_KEY_DEVICE)");
}

// The header is empty in both calls, so this rule must work without DEVICE, unlike the two tile
// rules. Here both notices depend on the block alone.
TEST(KzHeaderImport, PlacementNoticeOnlyWithTheBlock)
{
    const std::string rule = "issue_warning_for_unused_xcvr_banks_and_placement";
    // The parentheses around TEXTS are needed because the preprocessor does not treat braces as
    // grouping; without them the comma would split the macro's arguments.
    EXPECT_EQ(run(rule, {}, {}, true, "xcvr").messages, (TEXTS{s_unsupported_notice, s_placement_notice}));
    const IMPORT_RESULT without = run(rule, {}, {}, false, "xcvr");
    EXPECT_TRUE(without.messages.empty());
    EXPECT_TRUE(without.values.empty());
}

// The parameters are the two key names, then the device prefix and the family value to match.
// T10M0T10H contains the prefix at index 5 and must stay silent, so a plain substring search would
// not do.
TEST(KzHeaderImport, HbmNoticeOnlyForThePrefixAtTheStartInTheFamily)
{
    const TEXTS parameters{"DEVICE", "FAMILY", "T10H", "Talvex 10"};
    struct CASE
    {
        HEADER header;
        TEXTS messages;
    };
    // The last row shows that an empty device is accepted when the family differs; the same empty
    // device with Talvex 10 fails below.
    const CASE cases[] = {
        {{{"DEVICE", "T10H027"}, {"FAMILY", "Talvex 10"}}, {s_hbm_notice}},
        {{{"DEVICE", "T10M0T10H"}, {"FAMILY", "Talvex 10"}}, {}},
        {{{"DEVICE", "T10H027"}, {"FAMILY", "Serenta 5"}}, {}},
        {{{"DEVICE", ""}, {"FAMILY", "Serenta 5"}}, {}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.header.at("DEVICE") + " " + c.header.at("FAMILY"));
        const IMPORT_RESULT result = run("mx_devices_check", c.header, parameters);
        EXPECT_EQ(result.messages, c.messages);
        EXPECT_TRUE(result.values.empty());
    }
    expect_failure(
        [&] {
            run("mx_devices_check", {{"DEVICE", ""}, {"FAMILY", "Talvex 10"}}, parameters);
        },
        "(device.size() > 0)");
    expect_failure(
        [&] {
            run("mx_devices_check", {{"FAMILY", "Talvex 10"}}, parameters);
        },
        "ERROR: Cannot find Device Key: DEVICE");
    expect_failure(
        [&] {
            run("mx_devices_check", {{"DEVICE", "T10H027"}}, parameters);
        },
        "ERROR: Cannot find Family Key: FAMILY");
    // This header also lacks FAMILY, yet the expected failure is about the parameter count, so the
    // count has to be checked before the keys are looked up.
    expect_failure(
        [&] {
            run("mx_devices_check", {{"DEVICE", "T10H027"}}, {"DEVICE", "FAMILY", "T10H"});
        },
        "ERROR: Function expects 4 parameters.");
}

TEST(KzHeaderImport, DeviceOfTheNewerLayoutCutAtTheFirstEngineeringSampleSuffix)
{
    const TEXTS parameters{"DEVICE", "ES"};
    const std::string rule = "kz_import_device_from_version10";
    IMPORT_RESULT plain = run(rule, {{"DEVICE", "T10M016"}}, parameters);
    EXPECT_EQ(plain.values, TEXTS{"T10M016"});
    EXPECT_TRUE(plain.messages.empty());

    // The first ES is at index 4, which leaves T10M; cutting at the last one would leave T10MES16.
    // The notice still quotes the uncut name.
    IMPORT_RESULT sample = run(rule, {{"DEVICE", "T10MES16ES"}}, parameters);
    EXPECT_EQ(sample.values, TEXTS{"T10M"});
    EXPECT_EQ(sample.messages, TEXTS{engineering_sample_notice("T10MES16ES")});

    // An ordering-form device takes its name from the part number first.
    IMPORT_RESULT ordered = run(rule, {{"DEVICE", "Z4TQES"}, {"PART", "T10M016ES35"}}, parameters);
    // Neither ES counts here. The one in DEVICE is dropped with the ordering-form name, and the
    // expected name is the first seven characters of PART, which end just before its ES.
    EXPECT_EQ(ordered.values, TEXTS{"T10M016"});
    EXPECT_TRUE(ordered.messages.empty());
    // Here the first seven characters of PART are T10M0ES, so the suffix falls inside the name: it
    // is cut to T10M0 and the notice quotes T10M0ES, not the whole part number.
    IMPORT_RESULT ordered_sample = run(rule, {{"DEVICE", "Z4TQ"}, {"PART", "T10M0ES2F35"}}, parameters);
    EXPECT_EQ(ordered_sample.values, TEXTS{"T10M0"});
    EXPECT_EQ(ordered_sample.messages, TEXTS{engineering_sample_notice("T10M0ES")});

    // An empty DEVICE gives neither value nor message, while an absent one, tested next, is
    // reported as a missing key.
    IMPORT_RESULT empty = run(rule, {{"DEVICE", ""}}, parameters);
    EXPECT_TRUE(empty.values.empty());
    EXPECT_TRUE(empty.messages.empty());

    IMPORT_RESULT missing = run(rule, {{"FAMILY", "Talvex 10"}}, parameters);
    EXPECT_TRUE(missing.values.empty());
    EXPECT_EQ(missing.messages, TEXTS{missing_key("DEVICE")});

    expect_failure(
        [&] {
            run(rule, {{"DEVICE", "T10M016"}}, {});
        },
        "ERROR: Function expects the device key to be at index 0 of the translation parameters");
    expect_failure(
        [&] {
            run(rule, {{"DEVICE", "T10M016"}}, {"DEVICE"});
        },
        "ERROR: Function expects the engineering sample suffix to be at index 1 of the translation "
        "parameters");
}

// The suffix is cut whatever the family, but the notice appears only for Talvex 10. An absent
// FAMILY just silences it and is no failure, unlike in mx_devices_check.
TEST(KzHeaderImport, DeviceOfTheOlderLayoutReportsSamplesOnlyOfTheFamily)
{
    const TEXTS parameters{"DEVICE", "FAMILY", "ES"};
    const std::string rule = "kz_import_device_from_version7";
    IMPORT_RESULT sample = run(rule, {{"DEVICE", "T10M016ES2"}, {"FAMILY", "Talvex 10"}}, parameters);
    EXPECT_EQ(sample.values, TEXTS{"T10M016"});
    EXPECT_EQ(sample.messages, TEXTS{engineering_sample_notice("T10M016ES2")});

    for (const HEADER& header :
         {HEADER{{"DEVICE", "T10M016ES2"}, {"FAMILY", "Serenta 5"}}, HEADER{{"DEVICE", "T10M016ES2"}}})
    {
        IMPORT_RESULT silent = run(rule, header, parameters);
        EXPECT_EQ(silent.values, TEXTS{"T10M016"});
        EXPECT_TRUE(silent.messages.empty());
    }
    // No part-number lookup in this layout.
    EXPECT_EQ(run(rule, {{"DEVICE", "Z4TQ"}}, parameters).values, TEXTS{"Z4TQ"});
    EXPECT_EQ(run(rule, {{"FAMILY", "Talvex 10"}}, parameters).messages, TEXTS{missing_key("DEVICE")});

    expect_failure(
        [&] {
            run(rule, {{"DEVICE", "T10M016"}}, {});
        },
        "ERROR: Function expects the device key to be at index 0 of the translation parameters");
    expect_failure(
        [&] {
            run(rule, {{"DEVICE", "T10M016"}}, {"DEVICE"});
        },
        "ERROR: Function expects the family key to be at index 1 of the translation parameters");
    // The suffix parameter is required even though T10M016 has no suffix to cut.
    expect_failure(
        [&] {
            run(rule, {{"DEVICE", "T10M016"}}, {"DEVICE", "FAMILY"});
        },
        "ERROR: Function expects the engineering sample suffix to be at index 2 of the translation "
        "parameters");
}

TEST(KzHeaderImport, InputTemperatureByModeInAnyLetterCase)
{
    const TEXTS parameters{"JUNCTION_TEMP_MODE", "JUNCTION_TEMP", "AUTO", "USER"};
    struct CASE
    {
        HEADER header;
        TEXTS values;
        TEXTS messages;
    };
    // An empty list means no value was returned, while a list holding "" means one blank value.
    // Without a mode, or with USER, the temperature is passed on if the file has one. AUTO drops
    // 72.5 for a blank value silently, and an unknown mode does the same with a message.
    const CASE cases[] = {
        {{{"JUNCTION_TEMP", "72.5"}}, {"72.5"}, {}},
        {{}, {}, {}},
        {{{"JUNCTION_TEMP_MODE", "user"}, {"JUNCTION_TEMP", "72.5"}}, {"72.5"}, {}},
        {{{"JUNCTION_TEMP_MODE", "User"}}, {}, {}},
        {{{"JUNCTION_TEMP_MODE", "Auto"}, {"JUNCTION_TEMP", "72.5"}}, {""}, {}},
        {{{"JUNCTION_TEMP_MODE", "board"}, {"JUNCTION_TEMP", "72.5"}},
         {""},
         {unexpected_value("JUNCTION_TEMP_MODE", "BOARD")}},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT result = run("kz_import_input_temp", c.header, parameters);
        EXPECT_EQ(result.values, c.values);
        EXPECT_EQ(result.messages, c.messages);
    }
    // A parameter holding a lower-case letter never matches the upper-cased
    // text of the file.
    const IMPORT_RESULT lower = run("kz_import_input_temp", {{"JUNCTION_TEMP_MODE", "user"}, {"JUNCTION_TEMP", "1"}},
                                    {"JUNCTION_TEMP_MODE", "JUNCTION_TEMP", "AUTO", "User"});
    // The file's "user" becomes USER, which differs from the parameter "User", so it is handled as
    // an unknown mode and the temperature 1 is not passed on.
    EXPECT_EQ(lower.values, TEXTS{""});
    EXPECT_EQ(lower.messages, TEXTS{unexpected_value("JUNCTION_TEMP_MODE", "USER")});
    expect_failure([&] { run("kz_import_input_temp", {}, {"A", "B", "C"}); }, "ERROR: Function expects 4 parameters.");
}

// AUTO and USER both give the fourth parameter, "NO"; only AUTO adds the notice that the mode
// falls back to user entered. An absent mode gives one blank value without a message, where the
// device rules report a missing key.
TEST(KzHeaderImport, JunctionTemperatureModeByModeInAnyLetterCase)
{
    const TEXTS parameters{"JUNCTION_TEMP_MODE", "AUTO", "USER", "NO"};
    struct CASE
    {
        HEADER header;
        TEXTS values;
        TEXTS messages;
    };
    const CASE cases[] = {
        {{}, {""}, {}},
        {{{"JUNCTION_TEMP_MODE", "uSeR"}}, {"NO"}, {}},
        {{{"JUNCTION_TEMP_MODE", "auto"}}, {"NO"}, {s_auto_compute_notice}},
        {{{"JUNCTION_TEMP_MODE", "manual"}}, {""}, {unexpected_value("JUNCTION_TEMP_MODE", "MANUAL")}},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT result = run("kz_import_main_junction_temp_mode", c.header, parameters);
        EXPECT_EQ(result.values, c.values);
        EXPECT_EQ(result.messages, c.messages);
    }
    const IMPORT_RESULT lower = run("kz_import_main_junction_temp_mode", {{"JUNCTION_TEMP_MODE", "auto"}},
                                    {"JUNCTION_TEMP_MODE", "Auto", "USER", "NO"});
    // The same mismatch as for the input temperature: AUTO is not "Auto", so the result is the
    // blank value and the unexpected-value text, without the auto-compute notice.
    EXPECT_EQ(lower.values, TEXTS{""});
    EXPECT_EQ(lower.messages, TEXTS{unexpected_value("JUNCTION_TEMP_MODE", "AUTO")});
    expect_failure([&] { run("kz_import_main_junction_temp_mode", {}, {"A"}); },
                   "ERROR: Function expects 4 parameters.");
}
