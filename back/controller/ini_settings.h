#pragma once

#include "front_end_ini_keys.h"
#include "ini_setting_entry.h"

#include <string>
#include <unordered_map>
#include <vector>

// The registered keys of the settings file, in registration order, as
// KEY(name, storage, constant): storage is SCRAMBLED for a key whose values
// the file keeps scrambled, else PLAIN; constant is CONSTANT when
// INI_SETTINGS::s_<name> holds the key's text, FRONT_END when the front
// ends' FRONT_END_INI_KEYS::s_<name> holds it (INI_SETTINGS inherits it, and
// the key is registered by that text), NO_CONSTANT when its readers spell
// the key out. The constants and the registration are both made from this
// one list, so no key can have one without the other.
#define WTR_INI_SETTINGS_KEYS(KEY)                                \
    KEY(get_developer_rights, PLAIN, NO_CONSTANT)                 \
    KEY(dont_catch_exceptions, PLAIN, CONSTANT)                   \
    KEY(dump_output_fields_on_export, PLAIN, CONSTANT)            \
    KEY(dump_power_element_details, PLAIN, CONSTANT)              \
    KEY(pe_dump_exclude_zero_power, PLAIN, CONSTANT)              \
    KEY(dump_power_element_filter, PLAIN, CONSTANT)               \
    KEY(dump_power_element_config_filter, PLAIN, CONSTANT)        \
    KEY(override_xml_data, SCRAMBLED, CONSTANT)                   \
    KEY(dump_detailed_thermal_info, PLAIN, CONSTANT)              \
    KEY(ppt_high_speed_lab_tiles, PLAIN, CONSTANT)                \
    KEY(dump_returned_messages, PLAIN, CONSTANT)                  \
    KEY(suppress_message_boxes, PLAIN, FRONT_END)                 \
    KEY(close_zan_after_test, PLAIN, CONSTANT)                    \
    KEY(trace_actions_and_messages, PLAIN, FRONT_END)             \
    KEY(dump_mos_savings, PLAIN, CONSTANT)                        \
    KEY(dump_vid_voltage, PLAIN, CONSTANT)                        \
    KEY(show_negative_offchip_power, PLAIN, CONSTANT)             \
    KEY(export_input_fields_on_dump, PLAIN, CONSTANT)             \
    KEY(disable_pdl_leakage, PLAIN, CONSTANT)                     \
    KEY(enable_pe2_manager_debug, PLAIN, CONSTANT)                \
    KEY(putil_topcell_filter, PLAIN, CONSTANT)                    \
    KEY(putil_power_molecule_filter, PLAIN, CONSTANT)             \
    KEY(putil_config_filter, PLAIN, CONSTANT)                     \
    KEY(putil_pe2_dump_after_file, PLAIN, CONSTANT)               \
    KEY(putil_pe2_dump_disable_aggregation, PLAIN, CONSTANT)      \
    KEY(pdev_disable_tt_to_max_scaling, PLAIN, CONSTANT)          \
    KEY(pdev_show_tt_ippwrmod_data, PLAIN, CONSTANT)              \
    KEY(pdev_disable_mos, PLAIN, CONSTANT)                        \
    KEY(pdev_override_vid_voltage_mv, PLAIN, CONSTANT)            \
    KEY(dump_unchanged_fields, PLAIN, CONSTANT)                   \
    KEY(dump_external_rail_name, PLAIN, CONSTANT)                 \
    KEY(dont_dump_backend_fields, PLAIN, CONSTANT)                \
    KEY(pe2_manager_ignore_missing_dice, PLAIN, CONSTANT)         \
    KEY(pe_manager_print_thermal_solver_results, PLAIN, CONSTANT) \
    KEY(dump_field_purpose, PLAIN, CONSTANT)

// The process-wide developer and test settings, read from "zan.ini". Only the
// registered keys above are known; lines of the file with any other key are
// ignored. A key is asked as a switch (ini_is_on), as one value (get_setting)
// or as all its values (get_settings_vector). The values of
// "override_xml_data" are stored scrambled in the file, each with a CRC-32 of
// its text, and are unscrambled and verified while the file is read.
class INI_SETTINGS : public FRONT_END_INI_KEYS
{
public:
    // The text of each registered key, as s_<key>.
#define WTR_INI_SETTINGS_DECLARE_CONSTANT(name) static const std::string s_##name;
#define WTR_INI_SETTINGS_DECLARE_FRONT_END(name)
#define WTR_INI_SETTINGS_DECLARE_NO_CONSTANT(name)
#define WTR_INI_SETTINGS_DECLARE(name, storage, constant) WTR_INI_SETTINGS_DECLARE_##constant(name)
    WTR_INI_SETTINGS_KEYS(WTR_INI_SETTINGS_DECLARE)
#undef WTR_INI_SETTINGS_DECLARE
#undef WTR_INI_SETTINGS_DECLARE_NO_CONSTANT
#undef WTR_INI_SETTINGS_DECLARE_FRONT_END
#undef WTR_INI_SETTINGS_DECLARE_CONSTANT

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
    std::string decode_and_decrypt(const std::string& key,
                                   const std::string& value,
                                   const std::string& checksum_marker,
                                   int line_number) const;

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
