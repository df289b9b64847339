#pragma once

#include "ini_setting_entry.h"

#include <string>
#include <unordered_map>
#include <vector>

// The process-wide developer and test settings, read from "zan.ini". Only the
// registered keys below are known; lines of the file with any other key are
// ignored. A key is asked as a switch (ini_is_on), as one value (get_setting)
// or as all its values (get_settings_vector). The values of
// "override_xml_data" are stored scrambled in the file, each with a CRC-32 of
// its text, and are unscrambled and verified while the file is read.
class INI_SETTINGS
{
public:
    // The registered keys ("get_developer_rights" is spelled out by its readers).
    static const std::string s_dont_catch_exceptions;
    static const std::string s_dump_output_fields_on_export;
    static const std::string s_dump_power_element_details;
    static const std::string s_pe_dump_exclude_zero_power;
    static const std::string s_dump_power_element_filter;
    static const std::string s_dump_power_element_config_filter;
    static const std::string s_override_xml_data;
    static const std::string s_dump_detailed_thermal_info;
    static const std::string s_ppt_high_speed_lab_tiles;
    static const std::string s_dump_returned_messages;
    static const std::string s_suppress_message_boxes;
    static const std::string s_close_zan_after_test;
    static const std::string s_trace_actions_and_messages;
    static const std::string s_dump_mos_savings;
    static const std::string s_dump_vid_voltage;
    static const std::string s_show_negative_offchip_power;
    static const std::string s_export_input_fields_on_dump;
    static const std::string s_disable_pdl_leakage;
    static const std::string s_enable_pe2_manager_debug;
    static const std::string s_putil_topcell_filter;
    static const std::string s_putil_power_molecule_filter;
    static const std::string s_putil_config_filter;
    static const std::string s_putil_pe2_dump_after_file;
    static const std::string s_putil_pe2_dump_disable_aggregation;
    static const std::string s_pdev_disable_tt_to_max_scaling;
    static const std::string s_pdev_show_tt_ippwrmod_data;
    static const std::string s_pdev_disable_mos;
    static const std::string s_pdev_override_vid_voltage_mv;
    static const std::string s_dump_unchanged_fields;
    static const std::string s_dump_external_rail_name;
    static const std::string s_dont_dump_backend_fields;
    static const std::string s_pe2_manager_ignore_missing_dice;
    static const std::string s_pe_manager_print_thermal_solver_results;
    static const std::string s_dump_field_purpose;

    // A switch is on when its value, upper-cased, equals this text.
    static const std::string s_on_value_uppercase;

    // The one instance, created on first use with every key registered and no
    // values.
    static INI_SETTINGS& get();

    INI_SETTINGS(const INI_SETTINGS& other);
    INI_SETTINGS(INI_SETTINGS&& other) noexcept;
    INI_SETTINGS& operator=(const INI_SETTINGS& other);
    INI_SETTINGS& operator=(INI_SETTINGS&& other) noexcept;
    ~INI_SETTINGS();

    // Reads "zan.ini" in the folder. The values of the file replace those of
    // the previous read, so the latest content of the file is what counts. A
    // missing or unreadable file leaves every key without values. A failure
    // ends the read at that line; the values of the earlier lines stay.
    void parse_ini(const std::string& directory);

    // The common value of the key: empty when it has none; values that differ
    // (empty ones before the first non-empty one aside) are refused.
    std::string get_setting(const std::string& key) const;
    // Every value of the key, in the order read.
    const std::vector<std::string>& get_settings_vector(const std::string& key) const;
    bool has_setting(const std::string& key) const;
    // True when the key's value is "ON" in any letter case.
    bool ini_is_on(const std::string& key) const;

    // Appends a value to a registered key; an unregistered key is ignored.
    void add_setting(const std::string& key, const std::string& value);
    // Drops a registered key with its values; it then counts as unregistered.
    void remove_setting(const std::string& key);

    // Unscrambles one stored value (Base64 of the scrambled text "payload,
    // checksum marker, decimal CRC-32 of the payload") and verifies its
    // checksum; returns the payload. The key and line serve the messages.
    std::string decode_and_decrypt(const std::string& key, const std::string& value,
                                   const std::string& checksum_marker, int line_number) const;

private:
    INI_SETTINGS();

    bool has_key(const std::string& key) const;
    // The entry of a registered key; an unregistered one is refused.
    const INI_SETTING_ENTRY& get_entry(const std::string& key) const;
    // Unscrambles the value of a scrambled key that starts on line_number,
    // with its "label," prefix when it has one.
    std::string unscramble_value(const std::string& key, const std::string& value, int line_number) const;

    std::unordered_map<std::string, INI_SETTING_ENTRY> m_settings;
};
