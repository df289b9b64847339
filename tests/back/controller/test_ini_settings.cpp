/*
 * These tests pin down how INI_SETTINGS reads zan.ini and answers queries about it. The helpers
 * write the text to a temporary folder, have parse_ini read that folder, and leave a table for
 * has_setting, get_setting, get_settings_vector and ini_is_on to query. Plain keys hold their text
 * as written, while override_xml_data carries a scrambled, checksummed payload that stored_value
 * builds. Tests that read twice into one table check what survives a second read; the others start
 * from a fresh table, so no case depends on an earlier one.
 */
#include "ini_settings.h"

#include "helpers.h"

#include "current_dir.h"
#include "ini_scrambler.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::string s_marker = "%CHECKSUM%";

// A fresh table: a copy of the process-wide one, which no test reads into.
INI_SETTINGS fresh_settings()
{
    return INI_SETTINGS::get();
}

// Writes zan.ini with the content and reads it into the table.
void read_ini(INI_SETTINGS& settings, const std::string& content)
{
    // The folder stays in scope until parse_ini has returned. Each call gets its own, so a file
    // from an earlier call cannot be picked up.
    const TEMP_DIR dir;
    dir.write("zan.ini", content);
    settings.parse_ini(dir.path().string());
}

INI_SETTINGS read_ini(const std::string& content)
{
    INI_SETTINGS settings = fresh_settings();
    read_ini(settings, content);
    return settings;
}

// The payload with its checksum, scrambled and Base64-encoded, ending in "%"
// as the file stores it.
std::string stored_value(const std::string& payload)
{
    // The checksum covers the payload alone, not the marker: "<a/>" becomes "<a/>%CHECKSUM%" plus
    // the CRC of "<a/>". The percent signs of the marker are scrambled with the rest, and Base64
    // has no "%", so the one appended here is the first in the stored value and can mark its end
    // even across line breaks.
    return scramble_ini_value(payload + s_marker + HELPERS::unsigned_to_string(HELPERS::crc32_of_string(payload))) +
           "%";
}
} // namespace

TEST(IniSettings, EveryRegisteredKeyIsReadFromTheCurrentFolder)
{
    const std::vector<std::string> keys = {"get_developer_rights",
                                           "dont_catch_exceptions",
                                           "dump_output_fields_on_export",
                                           "dump_power_element_details",
                                           "pe_dump_exclude_zero_power",
                                           "dump_power_element_filter",
                                           "dump_power_element_config_filter",
                                           "dump_detailed_thermal_info",
                                           "ppt_high_speed_lab_tiles",
                                           "dump_returned_messages",
                                           "suppress_message_boxes",
                                           "close_zan_after_test",
                                           "trace_actions_and_messages",
                                           "dump_mos_savings",
                                           "dump_vid_voltage",
                                           "show_negative_offchip_power",
                                           "export_input_fields_on_dump",
                                           "disable_pdl_leakage",
                                           "enable_pe2_manager_debug",
                                           "putil_topcell_filter",
                                           "putil_power_molecule_filter",
                                           "putil_config_filter",
                                           "putil_pe2_dump_after_file",
                                           "putil_pe2_dump_disable_aggregation",
                                           "pdev_disable_tt_to_max_scaling",
                                           "pdev_show_tt_ippwrmod_data",
                                           "pdev_disable_mos",
                                           "pdev_override_vid_voltage_mv",
                                           "dump_unchanged_fields",
                                           "dump_external_rail_name",
                                           "dont_dump_backend_fields",
                                           "pe2_manager_ignore_missing_dice",
                                           "pe_manager_print_thermal_solver_results",
                                           "dump_field_purpose"};
    const TEMP_DIR dir;
    // Makes the relative path "." below mean the temporary folder. Being declared after dir, it is
    // destroyed first, so the folder outlives its use as the current one.
    const CURRENT_DIR in_dir(dir.path());
    INI_SETTINGS settings = fresh_settings();

    // No file: every key reads as absent.
    settings.parse_ini(".");
    for (const std::string& key : keys)
    {
        EXPECT_FALSE(settings.ini_is_on(key)) << key;
        EXPECT_FALSE(settings.has_setting(key)) << key;
        // A registered key without a value gives an empty string and does not fail; failure is
        // kept for unregistered keys.
        EXPECT_EQ(settings.get_setting(key), "") << key;
    }
    // Checked apart from the list because its value is a scrambled payload, so the "=oN" lines
    // below would not suit it.
    EXPECT_FALSE(settings.has_setting(INI_SETTINGS::s_override_xml_data));

    // One file switches on every listed key at once, and the mixed case "oN" shows that the case
    // of the value does not matter.
    std::string content;
    for (const std::string& key : keys)
        content += key + "=oN\n";
    dir.write("zan.ini", content);
    settings.parse_ini(".");
    for (const std::string& key : keys)
        EXPECT_TRUE(settings.ini_is_on(key)) << key;
    // The list spells its keys as literals, so these two lines tie the constants to keys that the
    // file switched on.
    EXPECT_TRUE(settings.ini_is_on(INI_SETTINGS::s_dont_catch_exceptions));
    EXPECT_TRUE(settings.ini_is_on(INI_SETTINGS::s_dump_field_purpose));
}

// Blanks are ignored around the key and even inside the value, so "O N" counts as ON. The key
// itself is case-sensitive, a "#" after leading blanks still makes a comment, and a second "="
// keeps the line from switching the key on.
TEST(IniSettings, SwitchLines)
{
    const struct
    {
        const char* content;
        bool on;
    } cases[] = {
        {"  dont_catch_exceptions  =  On  \n", true},
        {"\tdont_catch_exceptions=on\r\n", true},
        {"dont_catch_exceptions=ON", true},
        {"# a comment\n\ndont_catch_exceptions = O N\n", true},
        {"#dont_catch_exceptions=ON\n", false},
        {"  # dont_catch_exceptions=ON\n", false},
        {"DONT_CATCH_EXCEPTIONS=ON\n", false},
        {"dont_catch_exceptions=ON=1\n", false},
        {"dont_catch_exceptions ON\n", false},
        {"dont_catch_exceptions=\n", false},
        {"dont_catch_exceptions=yes\n", false},
        {"no_such_key=ON\n=ON\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_ini(c.content).ini_is_on(INI_SETTINGS::s_dont_catch_exceptions), c.on) << c.content;
}

// A key given several times in one file must agree with itself when read as a single value. An
// empty value gives way to a later text, but a text followed by an empty value is a conflict. The
// comparison is exact: "ON" and "on" conflict although either alone would switch the key on.
TEST(IniSettings, CommonValueOfOneRead)
{
    const std::string& key = INI_SETTINGS::s_dump_power_element_filter;
    const struct
    {
        const char* content;
        const char* value; // null: refused as inconsistent
    } cases[] = {
        {"dump_power_element_filter=a\ndump_power_element_filter=a\n", "a"},
        {"dump_power_element_filter=\ndump_power_element_filter=text\n", "text"},
        {"dump_power_element_filter=text\ndump_power_element_filter=\n", nullptr},
        {"dump_power_element_filter=ON\ndump_power_element_filter=on\n", nullptr},
    };
    for (const auto& c : cases)
    {
        // Reading happens outside expect_failure: conflicting lines are accepted here and refused
        // only when the single value is asked for.
        const INI_SETTINGS settings = read_ini(c.content);
        if (c.value != nullptr)
            EXPECT_EQ(settings.get_setting(key), c.value) << c.content;
        else
            expect_failure([&] { settings.ini_is_on(key); },
                           "INI setting dump_power_element_filter has inconsistent values!");
    }
    // The list query does not require agreement. It keeps the order of the file, so "b" stays
    // before "a,c", and does not split at the comma.
    const INI_SETTINGS list = read_ini("putil_config_filter=b\nputil_config_filter=a,c\n");
    EXPECT_EQ(list.get_settings_vector(INI_SETTINGS::s_putil_config_filter), (std::vector<std::string>{"b", "a,c"}));
}

TEST(IniSettings, UnregisteredKeysAreRefused)
{
    // An unknown key in the file is passed over without failure, whereas asking for it by any of
    // the four queries fails.
    INI_SETTINGS settings = read_ini("no_such_key=ON\n");
    const std::string message = "INI setting no_such_key not found!";
    expect_failure([&] { settings.get_setting("no_such_key"); }, message);
    expect_failure([&] { settings.get_settings_vector("no_such_key"); }, message);
    expect_failure([&] { settings.has_setting("no_such_key"); }, message);
    expect_failure([&] { settings.ini_is_on("no_such_key"); }, message);

    settings.add_setting("no_such_key", "ON");
    settings.add_setting(INI_SETTINGS::s_dump_vid_voltage, "ON");
    EXPECT_TRUE(settings.ini_is_on(INI_SETTINGS::s_dump_vid_voltage));

    // Removal takes away the registration and not just the value: the query now fails instead of
    // returning false.
    settings.remove_setting(INI_SETTINGS::s_dump_vid_voltage);
    expect_failure([&] { settings.ini_is_on(INI_SETTINGS::s_dump_vid_voltage); },
                   "INI setting dump_vid_voltage not found!");
    // Reading the file again does not register the removed key anew. The line after it is still
    // read, so the unknown key does not stop the parse.
    read_ini(settings, "dump_vid_voltage=ON\ndump_mos_savings=ON\n");
    EXPECT_TRUE(settings.ini_is_on(INI_SETTINGS::s_dump_mos_savings));
    expect_failure([&] { settings.has_setting(INI_SETTINGS::s_dump_vid_voltage); },
                   "INI setting dump_vid_voltage not found!");
}

TEST(IniSettings, EachReadReplacesThePrevious)
{
    const TEMP_DIR dir;
    INI_SETTINGS settings = fresh_settings();
    const std::string override_line = "override_xml_data=" + stored_value("<a/>") + "\n";

    dir.write("zan.ini", "dont_catch_exceptions=ON\n" + override_line);
    settings.parse_ini(dir.path().string());
    // The second read of the same file must leave one payload, not two. Only the list can show
    // this, since two equal values would still pass as one common value.
    settings.parse_ini(dir.path().string());
    EXPECT_EQ(settings.get_settings_vector(INI_SETTINGS::s_override_xml_data), std::vector<std::string>{"<a/>"});

    // An edited file counts as it now is.
    dir.write("zan.ini", "dont_catch_exceptions=off\n");
    settings.parse_ini(dir.path().string());
    EXPECT_FALSE(settings.ini_is_on(INI_SETTINGS::s_dont_catch_exceptions));
    EXPECT_FALSE(settings.has_setting(INI_SETTINGS::s_override_xml_data));

    std::filesystem::remove(dir.path() / "zan.ini");
    settings.parse_ini(dir.path().string());
    // Asks for presence because ini_is_on would also be false for a leftover "off" from the
    // previous read.
    EXPECT_FALSE(settings.has_setting(INI_SETTINGS::s_dont_catch_exceptions));
}

TEST(IniSettings, ScrambledValues)
{
    const std::string xml = "<override_xml_data file=\"arch_kz.wtrdb\"><A/></override_xml_data>";
    const std::string value = stored_value(xml);
    // The last piece takes the remainder of the division: 100 characters would split into 33, 33
    // and 34, so none is lost.
    const size_t third = value.size() / 3;
    const std::string over_three_lines = "override_xml_data = " + value.substr(0, third) + "\n  " +
                                         value.substr(third, third) + "\n" + value.substr(2 * third) + "\n";
    // The label before "," must open the unscrambled text too.
    const std::string labelled = "override_xml_data=arch," + stored_value("arch," + xml) + "\n";
    // White space around the checksum and after the payload does not count.
    const std::string padded = "override_xml_data=" +
                               scramble_ini_value("<B/> \t" + s_marker + " " +
                                                  HELPERS::unsigned_to_string(HELPERS::crc32_of_string("<B/>")) +
                                                  "\n") +
                               "%\n";

    // The three entries share one file, so each must end at its own "%" for the next to be
    // recognised. The label is dropped from the result, which is why the second payload equals the
    // first.
    const INI_SETTINGS settings = read_ini(over_three_lines + labelled + padded);
    EXPECT_EQ(settings.get_settings_vector(INI_SETTINGS::s_override_xml_data),
              (std::vector<std::string>{xml, xml, "<B/>"}));
}

TEST(IniSettings, ScrambledValueFailuresNameTheFirstLine)
{
    // The line break after eight characters makes this valid entry take up two lines, so counting
    // entries instead of lines would give a wrong number in the messages.
    const std::string good_over_two_lines = "override_xml_data=" + stored_value("<a/>").insert(8, "\n");
    const std::string wrong_checksum =
        scramble_ini_value("<a/>" + s_marker + HELPERS::unsigned_to_string(HELPERS::crc32_of_string("<a/>") + 1)) + "%";
    const std::string invalid = "Invalid content of INI: override_xml_data on line 5";
    const std::string not_decrypted = "INI setting for override_xml_data on line 5 could not be decrypted!";
    // Text that unscrambles but has a wrong or absent checksum, or a label that does not match, is
    // reported as invalid. Text that cannot be unscrambled, is empty or lacks its closing "%" is
    // reported as not decrypted.
    const struct
    {
        std::string value;
        std::string message;
    } cases[] = {
        {wrong_checksum, invalid},
        {scramble_ini_value("<a/>") + "%", invalid},
        {"x," + stored_value("y,<a/>"), invalid},
        {"x," + stored_value("<a/>"), invalid},
        {"!!!!%", not_decrypted},
        {"AAAA%", not_decrypted},
        {"\n%", not_decrypted},
        {stored_value("<a/>").substr(0, 12) + "\n\n", not_decrypted},
    };
    for (const auto& c : cases)
    {
        // Declared outside the lambda so that the partly filled table can be examined after the
        // failure.
        INI_SETTINGS settings = fresh_settings();
        const std::string content = "# settings\n" + good_over_two_lines + "\ndont_catch_exceptions=ON\n" +
                                    "override_xml_data=" + c.value + "\ndump_vid_voltage=ON\n";
        SCOPED_TRACE(c.value);
        expect_failure([&] { read_ini(settings, content); }, c.message);
        // The lines before the failure have been read, the later ones not.
        EXPECT_TRUE(settings.ini_is_on(INI_SETTINGS::s_dont_catch_exceptions));
        // Exactly one payload: the valid entry is kept and the refused one adds nothing.
        EXPECT_EQ(settings.get_settings_vector(INI_SETTINGS::s_override_xml_data), std::vector<std::string>{"<a/>"});
        EXPECT_FALSE(settings.has_setting(INI_SETTINGS::s_dump_vid_voltage));
    }
}
