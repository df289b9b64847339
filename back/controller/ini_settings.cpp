#include "ini_settings.h"

#include "helpers.h"
#include "zan_exception.h"

#include "ksb_fio/fio_path.h"

#include <QDir>
#include <QString>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <algorithm>
#include <fstream>

const std::string INI_SETTINGS::s_dont_catch_exceptions = "dont_catch_exceptions";
const std::string INI_SETTINGS::s_dump_output_fields_on_export = "dump_output_fields_on_export";
const std::string INI_SETTINGS::s_dump_power_element_details = "dump_power_element_details";
const std::string INI_SETTINGS::s_pe_dump_exclude_zero_power = "pe_dump_exclude_zero_power";
const std::string INI_SETTINGS::s_dump_power_element_filter = "dump_power_element_filter";
const std::string INI_SETTINGS::s_dump_power_element_config_filter = "dump_power_element_config_filter";
const std::string INI_SETTINGS::s_override_xml_data = "override_xml_data";
const std::string INI_SETTINGS::s_dump_detailed_thermal_info = "dump_detailed_thermal_info";
const std::string INI_SETTINGS::s_ppt_high_speed_lab_tiles = "ppt_high_speed_lab_tiles";
const std::string INI_SETTINGS::s_dump_returned_messages = "dump_returned_messages";
const std::string INI_SETTINGS::s_suppress_message_boxes = "suppress_message_boxes";
const std::string INI_SETTINGS::s_close_zan_after_test = "close_zan_after_test";
const std::string INI_SETTINGS::s_trace_actions_and_messages = "trace_actions_and_messages";
const std::string INI_SETTINGS::s_dump_mos_savings = "dump_mos_savings";
const std::string INI_SETTINGS::s_dump_vid_voltage = "dump_vid_voltage";
const std::string INI_SETTINGS::s_show_negative_offchip_power = "show_negative_offchip_power";
const std::string INI_SETTINGS::s_export_input_fields_on_dump = "export_input_fields_on_dump";
const std::string INI_SETTINGS::s_disable_pdl_leakage = "disable_pdl_leakage";
const std::string INI_SETTINGS::s_enable_pe2_manager_debug = "enable_pe2_manager_debug";
const std::string INI_SETTINGS::s_putil_topcell_filter = "putil_topcell_filter";
const std::string INI_SETTINGS::s_putil_power_molecule_filter = "putil_power_molecule_filter";
const std::string INI_SETTINGS::s_putil_config_filter = "putil_config_filter";
const std::string INI_SETTINGS::s_putil_pe2_dump_after_file = "putil_pe2_dump_after_file";
const std::string INI_SETTINGS::s_putil_pe2_dump_disable_aggregation = "putil_pe2_dump_disable_aggregation";
const std::string INI_SETTINGS::s_pdev_disable_tt_to_max_scaling = "pdev_disable_tt_to_max_scaling";
const std::string INI_SETTINGS::s_pdev_show_tt_ippwrmod_data = "pdev_show_tt_ippwrmod_data";
const std::string INI_SETTINGS::s_pdev_disable_mos = "pdev_disable_mos";
const std::string INI_SETTINGS::s_pdev_override_vid_voltage_mv = "pdev_override_vid_voltage_mv";
const std::string INI_SETTINGS::s_dump_unchanged_fields = "dump_unchanged_fields";
const std::string INI_SETTINGS::s_dump_external_rail_name = "dump_external_rail_name";
const std::string INI_SETTINGS::s_dont_dump_backend_fields = "dont_dump_backend_fields";
const std::string INI_SETTINGS::s_pe2_manager_ignore_missing_dice = "pe2_manager_ignore_missing_dice";
const std::string INI_SETTINGS::s_pe_manager_print_thermal_solver_results = "pe_manager_print_thermal_solver_results";
const std::string INI_SETTINGS::s_dump_field_purpose = "dump_field_purpose";

const std::string INI_SETTINGS::s_on_value_uppercase = "ON";

namespace
{
const char* const s_ini_file_name = "zan.ini";

// Ends the unscrambled text before the decimal CRC-32 of its payload.
const std::string s_checksum_marker = "%CHECKSUM%";

// The white space that the settings file ignores (codes 9 to 13 and the blank).
const char* const s_ini_white_space = " \t\n\v\f\r";

std::string invalid_content_message(const std::string& key, int line_number)
{
    return "Invalid content of INI: " + key + " on line " + std::to_string(line_number);
}

std::string not_decrypted_message(const std::string& key, int line_number)
{
    return "INI setting for " + key + " on line " + std::to_string(line_number) + " could not be decrypted!";
}
} // namespace

INI_SETTINGS::INI_SETTINGS()
{
    const std::string* const keys[] = {
        &s_dont_catch_exceptions,
        &s_dump_output_fields_on_export,
        &s_dump_power_element_details,
        &s_pe_dump_exclude_zero_power,
        &s_dump_power_element_filter,
        &s_dump_power_element_config_filter,
        &s_override_xml_data,
        &s_dump_detailed_thermal_info,
        &s_ppt_high_speed_lab_tiles,
        &s_dump_returned_messages,
        &s_suppress_message_boxes,
        &s_close_zan_after_test,
        &s_trace_actions_and_messages,
        &s_dump_mos_savings,
        &s_dump_vid_voltage,
        &s_show_negative_offchip_power,
        &s_export_input_fields_on_dump,
        &s_disable_pdl_leakage,
        &s_enable_pe2_manager_debug,
        &s_putil_topcell_filter,
        &s_putil_power_molecule_filter,
        &s_putil_config_filter,
        &s_putil_pe2_dump_after_file,
        &s_putil_pe2_dump_disable_aggregation,
        &s_pdev_disable_tt_to_max_scaling,
        &s_pdev_show_tt_ippwrmod_data,
        &s_pdev_disable_mos,
        &s_pdev_override_vid_voltage_mv,
        &s_dump_unchanged_fields,
        &s_dump_external_rail_name,
        &s_dont_dump_backend_fields,
        &s_pe2_manager_ignore_missing_dice,
        &s_pe_manager_print_thermal_solver_results,
        &s_dump_field_purpose,
    };
    m_settings["get_developer_rights"] = INI_SETTING_ENTRY();
    for (const std::string* key : keys)
        m_settings[*key] = INI_SETTING_ENTRY();
    m_settings[s_override_xml_data].m_encrypted = true;
}

INI_SETTINGS::INI_SETTINGS(const INI_SETTINGS& other) = default;
INI_SETTINGS::INI_SETTINGS(INI_SETTINGS&& other) noexcept = default;
INI_SETTINGS& INI_SETTINGS::operator=(const INI_SETTINGS& other) = default;
INI_SETTINGS& INI_SETTINGS::operator=(INI_SETTINGS&& other) noexcept = default;
INI_SETTINGS::~INI_SETTINGS() = default;

INI_SETTINGS& INI_SETTINGS::get()
{
    static INI_SETTINGS s_instance;
    return s_instance;
}

void INI_SETTINGS::parse_ini(const std::string& directory)
{
    // Each read starts afresh: a file edited between two model initialisations
    // must not leave the old and the new values side by side.
    for (auto& setting : m_settings)
        setting.second.m_values.clear();

    const QString path = QDir(QString::fromStdString(directory)).filePath(s_ini_file_name);
    std::ifstream file(FIO_PATH(path.toStdString()).fullpath());
    if (!file.is_open())
        return;

    // Lines are counted physically, comments and continuation lines included.
    int line_number = 0;
    std::string line;
    while (HELPERS::read_line_trimmed(file, line))
    {
        ++line_number;
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const auto setting = m_settings.find(line.substr(0, equals));
        if (setting == m_settings.end())
            continue;

        const std::string& key = setting->first;
        std::string value = line.substr(equals + 1);
        if (setting->second.m_encrypted)
        {
            // A scrambled value runs on over the following lines up to one
            // that ends in "%"; messages name the line where it began.
            const int first_line = line_number;
            while (value.empty() || value.back() != '%')
            {
                ZAN_ASSERT_MSG(HELPERS::read_line_trimmed(file, line), not_decrypted_message(key, first_line));
                ++line_number;
                value += line;
            }
            value.pop_back();
            value = unscramble_value(key, value, first_line);
        }
        setting->second.m_values.push_back(value);
    }
}

std::string INI_SETTINGS::unscramble_value(const std::string& key, const std::string& value, int line_number) const
{
    const size_t comma = value.find(',');
    if (comma == std::string::npos)
        return decode_and_decrypt(key, value, s_checksum_marker, line_number);

    // "label,scrambled": the unscrambled text must repeat the label before its
    // own first ",", and what follows that "," is the value.
    const std::string label = value.substr(0, comma);
    const std::string text = decode_and_decrypt(key, value.substr(comma + 1), s_checksum_marker, line_number);
    const size_t text_comma = text.find(',');
    ZAN_ASSERT_MSG(text_comma != std::string::npos && text.compare(0, text_comma, label) == 0,
                   invalid_content_message(key, line_number));
    return text.substr(text_comma + 1);
}

std::string INI_SETTINGS::decode_and_decrypt(const std::string& key, const std::string& value,
                                             const std::string& checksum_marker, int line_number) const
{
    HELPERS::BYTE_BUFFER bytes;
    size_t byte_count = 0;
    HELPERS::base64_decode(value, bytes, byte_count);
    HELPERS::TEXT_BUFFER text;
    if (bytes != nullptr)
        HELPERS::descramble_ini_value(text, bytes.get(), byte_count);
    ZAN_ASSERT_MSG(text != nullptr, not_decrypted_message(key, line_number));

    const std::string plain(text.get());
    const size_t marker = plain.find(checksum_marker);
    ZAN_ASSERT_MSG(marker != std::string::npos, invalid_content_message(key, line_number));

    const auto is_white_space = boost::algorithm::is_any_of(s_ini_white_space);
    std::string payload = plain.substr(0, marker);
    boost::algorithm::trim_right_if(payload, is_white_space);
    std::string checksum = plain.substr(marker + checksum_marker.size());
    checksum.erase(std::remove_if(checksum.begin(), checksum.end(), is_white_space), checksum.end());
    ZAN_ASSERT_MSG(HELPERS::unsigned_to_string(HELPERS::crc32_of_string(payload)) == checksum,
                   invalid_content_message(key, line_number));
    return payload;
}

std::string INI_SETTINGS::get_setting(const std::string& key) const
{
    std::string result;
    for (const std::string& value : get_entry(key).m_values)
    {
        if (result.empty())
            result = value;
        ZAN_ASSERT_MSG(value == result, "INI setting " + key + " has inconsistent values!");
    }
    return result;
}

const std::vector<std::string>& INI_SETTINGS::get_settings_vector(const std::string& key) const
{
    return get_entry(key).m_values;
}

bool INI_SETTINGS::has_setting(const std::string& key) const
{
    return !get_entry(key).m_values.empty();
}

bool INI_SETTINGS::ini_is_on(const std::string& key) const
{
    return HELPERS::to_upper(get_setting(key)) == s_on_value_uppercase;
}

void INI_SETTINGS::add_setting(const std::string& key, const std::string& value)
{
    const auto setting = m_settings.find(key);
    if (setting != m_settings.end())
        setting->second.m_values.push_back(value);
}

void INI_SETTINGS::remove_setting(const std::string& key)
{
    m_settings.erase(key);
}

bool INI_SETTINGS::has_key(const std::string& key) const
{
    return m_settings.find(key) != m_settings.end();
}

const INI_SETTING_ENTRY& INI_SETTINGS::get_entry(const std::string& key) const
{
    ZAN_ASSERT_MSG(has_key(key), "INI setting " + key + " not found!");
    return m_settings.find(key)->second;
}
