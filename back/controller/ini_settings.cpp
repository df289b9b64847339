/*
 * Holds the settings in one map from key text to entry, where being in the map is what makes a key
 * registered. The default constructor fills in the keys from the header's list; parse_ini and
 * add_setting only append values to keys already there and pass over others. Values of scrambled
 * keys go through unscramble_value and decode_and_decrypt before they are stored. The reading
 * methods reach their entry through get_entry, which refuses an unregistered key, so a misspelt
 * key shows up as an error and not as an empty setting.
 */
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

// The third column of the key list picks one of these three macros by token pasting.
// KEY(dump_mos_savings, PLAIN, CONSTANT) becomes the definition of s_dump_mos_savings with the
// text "dump_mos_savings"; the other two kinds expand to nothing.
#define WTR_INI_SETTINGS_DEFINE_CONSTANT(name) const std::string INI_SETTINGS::s_##name = #name;
#define WTR_INI_SETTINGS_DEFINE_FRONT_END(name)
#define WTR_INI_SETTINGS_DEFINE_NO_CONSTANT(name)
#define WTR_INI_SETTINGS_DEFINE(name, storage, constant) WTR_INI_SETTINGS_DEFINE_##constant(name)
WTR_INI_SETTINGS_KEYS(WTR_INI_SETTINGS_DEFINE)
#undef WTR_INI_SETTINGS_DEFINE
#undef WTR_INI_SETTINGS_DEFINE_NO_CONSTANT
#undef WTR_INI_SETTINGS_DEFINE_FRONT_END
#undef WTR_INI_SETTINGS_DEFINE_CONSTANT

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
    // The enumerators carry the very words of the list's storage column, so the expanded list
    // compiles here unchanged.
    enum STORAGE
    {
        PLAIN,
        SCRAMBLED
    };
    struct KEY
    {
        const char* name;
        STORAGE storage;
    };
#define WTR_INI_SETTINGS_NAME_CONSTANT(name) #name
#define WTR_INI_SETTINGS_NAME_FRONT_END(name) FRONT_END_INI_KEYS::s_##name.c_str()
#define WTR_INI_SETTINGS_NAME_NO_CONSTANT(name) #name
#define WTR_INI_SETTINGS_REGISTER(name, storage, constant) KEY{WTR_INI_SETTINGS_NAME_##constant(name), storage},
    const KEY keys[] = {WTR_INI_SETTINGS_KEYS(WTR_INI_SETTINGS_REGISTER)};
#undef WTR_INI_SETTINGS_REGISTER
#undef WTR_INI_SETTINGS_NAME_NO_CONSTANT
#undef WTR_INI_SETTINGS_NAME_FRONT_END
#undef WTR_INI_SETTINGS_NAME_CONSTANT
    // operator[] creates the entry with an empty value list, so a key is known before any file is
    // read.
    for (const KEY& key : keys)
        m_settings[key.name].m_encrypted = key.storage == SCRAMBLED;
}

// A copy has its own map: later changes to it do not reach the instance that get returns.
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
        // The first "=" splits the line, so later ones belong to the value:
        // "putil_config_filter=a=b" gives "a=b". The key must match exactly; a blank before the
        // "=" makes it unknown.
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
            // The test for empty comes first because back() needs a character; it also lets a
            // value begin on the line after its key. The pieces are joined without a separator,
            // and a file that ends before the "%" is refused.
            while (value.empty() || value.back() != '%')
            {
                ZAN_ASSERT_MSG(HELPERS::read_line_trimmed(file, line), not_decrypted_message(key, first_line));
                ++line_number;
                value += line;
            }
            value.pop_back();
            value = unscramble_value(key, value, first_line);
        }
        // Reached only once a scrambled value has passed its checks, so a refused one is never
        // stored.
        setting->second.m_values.push_back(value);
    }
}

std::string INI_SETTINGS::unscramble_value(const std::string& key, const std::string& value, int line_number) const
{
    // Base64 has no comma in its alphabet, so a comma here can only end a label.
    const size_t comma = value.find(',');
    if (comma == std::string::npos)
        return decode_and_decrypt(key, value, s_checksum_marker, line_number);

    // "label,scrambled": the unscrambled text must repeat the label before its
    // own first ",", and what follows that "," is the value.
    const std::string label = value.substr(0, comma);
    const std::string text = decode_and_decrypt(key, value.substr(comma + 1), s_checksum_marker, line_number);
    const size_t text_comma = text.find(',');
    // The whole text before the comma must equal the label: label "ab" accepts "ab,1,2" and
    // returns "1,2", but refuses "abc,1".
    ZAN_ASSERT_MSG(text_comma != std::string::npos && text.compare(0, text_comma, label) == 0,
                   invalid_content_message(key, line_number));
    return text.substr(text_comma + 1);
}

std::string INI_SETTINGS::decode_and_decrypt(const std::string& key,
                                             const std::string& value,
                                             const std::string& checksum_marker,
                                             int line_number) const
{
    HELPERS::BYTE_BUFFER bytes;
    size_t byte_count = 0;
    HELPERS::base64_decode(value, bytes, byte_count);
    HELPERS::TEXT_BUFFER text;
    // Without decoded bytes the text stays null, so a failed decoding and a failed unscrambling
    // end in the same message.
    if (bytes != nullptr)
        HELPERS::descramble_ini_value(text, bytes.get(), byte_count);
    ZAN_ASSERT_MSG(text != nullptr, not_decrypted_message(key, line_number));

    const std::string plain(text.get());
    // The first marker counts, so a payload cannot contain the marker text itself.
    const size_t marker = plain.find(checksum_marker);
    ZAN_ASSERT_MSG(marker != std::string::npos, invalid_content_message(key, line_number));

    const auto is_white_space = boost::algorithm::is_any_of(s_ini_white_space);
    std::string payload = plain.substr(0, marker);
    // The checksum covers the payload without its trailing white space, while leading blanks
    // count. From the checksum, white space is removed everywhere: "abc %CHECKSUM% 12 34" is split
    // into "abc" and "1234".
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
        // Leading empty values are passed over, but an empty one after a non-empty one differs
        // from it: "", "ON", "ON" gives "ON", whereas "ON", "" is refused.
        if (result.empty())
            result = value;
        ZAN_ASSERT_MSG(value == result, "INI setting " + key + " has inconsistent values!");
    }
    return result;
}

const std::vector<std::string>& INI_SETTINGS::get_settings_vector(const std::string& key) const
{
    // The caller gets a reference to the stored list, so a later parse_ini or add_setting changes
    // what it sees, and remove_setting leaves it dangling.
    return get_entry(key).m_values;
}

bool INI_SETTINGS::has_setting(const std::string& key) const
{
    return !get_entry(key).m_values.empty();
}

bool INI_SETTINGS::ini_is_on(const std::string& key) const
{
    // A key without values is off; values that differ are refused by get_setting and do not count
    // as off.
    return HELPERS::to_upper(get_setting(key)) == s_on_value_uppercase;
}

void INI_SETTINGS::add_setting(const std::string& key, const std::string& value)
{
    const auto setting = m_settings.find(key);
    // The value joins those read from the file until the next parse_ini clears both. Adding "OFF"
    // to a key that holds "ON" makes get_setting refuse it.
    if (setting != m_settings.end())
        setting->second.m_values.push_back(value);
}

void INI_SETTINGS::remove_setting(const std::string& key)
{
    // parse_ini registers no keys, so a later read ignores the removed key's lines too.
    m_settings.erase(key);
}

bool INI_SETTINGS::has_key(const std::string& key) const
{
    return m_settings.find(key) != m_settings.end();
}

const INI_SETTING_ENTRY& INI_SETTINGS::get_entry(const std::string& key) const
{
    // This check must come before the lookup below, which dereferences the iterator without
    // testing it.
    ZAN_ASSERT_MSG(has_key(key), "INI setting " + key + " not found!");
    return m_settings.find(key)->second;
}
