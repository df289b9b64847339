// The Kazrin import functions of the I/O page for host-tool export files:
// application, I/O standard, bank type, pin counts and slew rate of the I/O
// pad, memory-lane and SERDES lines, and the SERDES mode, J factor and rate
// of the SERDES lines. Pin counts and slew rates look the line's standard up
// in the device data of the bank type the line sits in.

#include "kazrin/zano_import_functions_kz_io.h"

#include "jaxmoor/zano_functions_jx.h"
#include "kazrin/zano_import_functions_kz.h"

#include "controller.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "file_text_quote.h"
#include "helpers.h"
#include "import_function_support.h"
#include "moravel_device_data.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
using ZANO_IMPORT_FUNCTIONS_JX::check_parameter_count;

// Block names, and the keys below, are compared as exact text, so case matters. That is why the
// pad needs two spellings and the SERDES block two names here; a further spelling in an export
// file would need its own constant and a place in the matching helper.
const std::string s_block_key = "BLOCK";
const std::string s_io_pad = "I/O pad";
const std::string s_io_pad_upper = "I/O PAD";
const std::string s_memory_lane = "io_12_lane";
const std::string s_serdes = "ioserdesdpa_top";
const std::string s_serdes_second_name = "io_serdes_dpa";
// Unlike the keys that reach the functions as rule parameters, this one is fixed here. Only
// kz_io_get_zano_io_std uses it.
const std::string s_io_standard_key = "I/O pad#io_standard";

// The bank types are spelled in upper case because they serve both as results and as elements of
// the device-data path. Text that came from the file is upper-cased before it is compared with
// them or put into a path.
const std::string s_bank_1p8v = "1P8V";
const std::string s_bank_3vio = "3VIO";
const std::string s_bank_3vio_3c = "3VIO_3C";
const std::string s_bank_inpackage = "INPACKAGE";

// The first two tags differ by a single letter but sit on different levels: the first holds the
// bank types, the second holds the standards inside one bank type. Swapping them would build a
// path that leads elsewhere.
const std::string s_tag_bank_types = "IO_BANK_TYPES_IO_STDS";
const std::string s_tag_bank_standards = "IO_BANK_TYPE_IO_STDS";
const std::string s_tag_standard = "IO_BANK_TYPE_IO_STANDARD";
const std::string s_tag_is_differential = "IS_DIFFERENTIAL";
const std::string s_tag_is_true_differential = "IS_TRUE_DIFFERENTIAL";

// The SERDES configuration <mode>_J<factor>, searched anywhere in the text;
// the greedy mode runs up to the last "_J" that digits follow. Compiled once.
const QRegularExpression s_serdes_mode_and_jfactor = [] {
    // Group 1 is the mode and group 2 the factor; kz_io_get_serdes_mode_and_jfactor picks them by
    // number, so a new group must not shift them. Since \w also matches the underscore, "A_J4_J8"
    // gives "A_J4" and "8". At least one character must precede "_J", so "_J8" alone does not
    // match.
    QRegularExpression expression(QStringLiteral("(\\w+)_J(\\d+)"));
    expression.optimize();
    return expression;
}();

// Used where both names lead to the same result. The SERDES mode, J factor and rate functions test
// for the first name alone, and io_get_zano_pins_v6 for the second alone, so this helper cannot
// replace their tests without changing what they import.
bool is_serdes_block(const std::string& block_type)
{
    return block_type == s_serdes || block_type == s_serdes_second_name;
}

// Both pin functions assert on this, so a block that is neither a pad nor one of the names they
// handle earlier stops the import instead of yielding guessed counts.
bool is_io_pad_block(const std::string& block_type)
{
    return block_type == s_io_pad || block_type == s_io_pad_upper;
}

// Appends the same text once per line of the block (none without it).
void append_per_line(IMPORT_DATA* data,
                     const std::string* block_type,
                     const IMPORT_OUTPUT& output,
                     const std::string& text)
{
    // A block that the file does not have leaves the values untouched, with no message, just as in
    // the functions below that loop over the lines themselves.
    const IMPORT_LINES* lines = find_import_block(data, block_type);
    if (lines == nullptr)
        return;
    for (std::size_t line = 0; line < lines->size(); ++line)
        output.append(text);
}

// The device-data path of the standards of a bank type, down to and
// including the given elements.
std::vector<std::string> bank_type_path(const std::string& family,
                                        const std::string& device,
                                        const std::string& bank_type,
                                        const std::vector<std::string>& below)
{
    // The nine fixed elements must stay in this order, as each names a child of the one before.
    // With {standard, "IS_DIFFERENTIAL"} as the last part, the path ends in the bank type,
    // IO_BANK_TYPE_IO_STDS, the standard and then the flag.
    std::vector<std::string> path = {MORAVEL_DEVICE_DATA::s_tag_root,
                                     MORAVEL_DEVICE_DATA::s_tag_zan_data,
                                     MORAVEL_DEVICE_DATA::s_tag_families,
                                     family,
                                     MORAVEL_DEVICE_DATA::s_tag_devices,
                                     device,
                                     s_tag_bank_types,
                                     bank_type,
                                     s_tag_bank_standards};
    path.insert(path.end(), below.begin(), below.end());
    return path;
}

// A bool flag of a standard of a bank type; a missing node stops the import,
// a node without a value fails with the given text.
bool standard_flag(const std::string& family,
                   const std::string& device,
                   const std::string& bank_type,
                   const std::string& standard,
                   const std::string& flag_tag,
                   const char* missing_value_text)
{
    // The standard is a path element here, so it has to be the value string that
    // kz_io_standard_in_bank returns, not the text the export file uses. Callers check that string
    // for empty first, because FIND_THROW turns a path that leads nowhere into an exception.
    const FIELD_VALUE* flag = MORAVEL_DEVICE_DATA::get_value(
        MORAVEL_DEVICE_DATA::get_root().get(), bank_type_path(family, device, bank_type, {standard, flag_tag}),
        MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT_MSG(flag != nullptr, missing_value_text);
    return flag->get_value_bool();
}

// The upper-cased bank type of a bank name, "1P8V" for names no list holds.
std::string bank_type_or_1p8v(const std::string& bank_text)
{
    // Passing true means an unknown or empty bank name still yields a bank type, so the
    // device-data path has no gap. The upper-casing matters for the banks that come back in the
    // caller's own spelling: "hps" becomes "HPS", the form used in the path.
    return HELPERS::to_upper(ZANO_IMPORT_FUNCTIONS_KZ::kz_io_bank_type_from_name(bank_text, true));
}

// The pin count read from the front of the text, halved (remainder dropped)
// for a differential standard.
std::string pin_count_text(const std::string& count, bool differential)
{
    // Both callers pass a text that PIN_KEYS::read has accepted, so there is a number to read.
    // With a differential standard "8" gives "4" and "7" gives "3"; otherwise the number is passed
    // on unhalved.
    int pins = HELPERS::leading_int(count);
    if (differential)
        pins /= 2;
    return HELPERS::int_to_string(pins);
}

// The text ends with a full stop so that a caller can add a further sentence, as io_get_zano_pins
// does when it falls back to the default standard.
std::string unsupported_standard_message(unsigned row, const std::string& standard, const std::string& bank_text)
{
    return "Row " + std::to_string(row) + ": IO standard " + quote_file_text(standard) + " is not supported in bank " +
           quote_file_text(bank_text) + ".";
}

// The keys and direction that both pin rules read from their first four
// parameters.
struct PIN_KEYS
{
    std::string direction_key;
    std::string standard_key;
    std::string count_key;
    // Not a key like the three before it, but the value that the direction column must hold for a
    // line to belong to this rule. It is compared as exact text.
    std::string direction;

    // The positions 0 to 3 are a contract with the rule definitions. Both callers check the
    // parameter count before they build this object, and read their own parameters from position 4
    // on.
    explicit PIN_KEYS(const RULE_PARAMETER_LIST& parameters)
        : direction_key(parameter_text(parameters, 0)),
          standard_key(parameter_text(parameters, 1)),
          count_key(parameter_text(parameters, 2)),
          direction(parameter_text(parameters, 3))
    {
    }

    // The line's standard and count texts when the line has the direction
    // of the rule and both keys; null otherwise. A line without the
    // direction key adds its row's missing-key message.
    bool read(const IMPORT_LINE& line,
              unsigned row,
              const IMPORT_OUTPUT& output,
              const std::string*& standard,
              const std::string*& count) const
    {
        // This method adds messages but never a value. On false the caller has to append the empty
        // text itself, exactly once, or the values of later rows would move up by one.
        const std::string* line_direction = find_line_value(line, direction_key);
        if (line_direction == nullptr)
        {
            output.add_message(output.missing_key_message(row, direction_key));
            return false;
        }
        // A line of another direction is ordinary input, as the pins of each direction have their
        // own rule, so it is turned down without a message.
        if (*line_direction != direction)
            return false;
        // Both output pointers are written before they are tested, so after a false return one may
        // be set and the other null. They may be used only when the method returns true.
        standard = find_line_value(line, standard_key);
        count = find_line_value(line, count_key);
        if (standard == nullptr || count == nullptr)
            return false;
        // The count is read from its leading number: a text without one is
        // no count, and the row keeps the field's default.
        const std::size_t digits = count->find_first_not_of(" \t+-");
        // The npos test has to come first, since indexing with npos would read outside the text. "
        // +12" passes because the first character after blanks and signs is "1"; "n/a" fails on
        // the "n", and an empty text or "--" fails as npos. Text after the digits does not matter,
        // so "4 pins" passes.
        if (digits == std::string::npos || (*count)[digits] < '0' || (*count)[digits] > '9')
        {
            output.add_message(output.unexpected_value_message(row, count_key, *count));
            return false;
        }
        return true;
    }
};
} // namespace

// Each call appends exactly one value, even for an empty bank type, so the row keeps its place and
// the field its default. The message quotes the name as the caller passes it, which for
// kz_io_import_bank_type is the lower-cased form.
void ZANO_IMPORT_FUNCTIONS_KZ::append_bank_type(const std::string& bank_type,
                                                const std::string& name,
                                                const IMPORT_OUTPUT& output)
{
    output.append(bank_type);
    if (bank_type.empty())
        output.add_message("Field value " + quote_file_text(name) + " is not a valid IO bank.");
}

// For lines that cannot be handled without knowing their block. A missing key ends the import with
// an exception instead of a message, so callers need no null test on the result.
const std::string& ZANO_IMPORT_FUNCTIONS_KZ::line_block_or_stop(const IMPORT_LINE& line, const IMPORT_OUTPUT& output)
{
    const std::string* block = find_line_value(line, s_block_key);
    if (block == nullptr)
    {
        // The empty value goes in before the throw, so the row that failed already has its entry
        // when the exception leaves the function.
        output.append(std::string());
        throw ZAN_EXCEPTION("Block field is missing.", __FILE__, __LINE__);
    }
    return *block;
}

// The name is matched in lower case, but the two kinds of match answer differently. Tile names
// turn into a fixed bank type, so "IO_48_LVDS_TILE" gives "1P8V", while a named bank comes back as
// the caller wrote it, so "Hps" stays "Hps". Callers that compare the result or use it in a path
// must upper-case it. Other names give an empty text, or "1P8V" when the default is asked for.
std::string ZANO_IMPORT_FUNCTIONS_KZ::kz_io_bank_type_from_name(const std::string& name, bool default_to_1p8v)
{
    static const std::array<const char*, 4> s_lvds_tiles = {"io_48_lvds_tile", "io_48_lvds_tile_edge",
                                                            "io_48_lvds_tile_hps", "lvdsio"};
    static const std::array<const char*, 2> s_3v_tiles = {"3vio", "io_48_3v_tile"};
    static const std::array<const char*, 3> s_named_banks = {"1p8v", "hps", "hps_1p8v"};
    // Entries match the whole text, not a part of it, and the text arrives in lower case. An entry
    // added to the lists with a capital letter would therefore never be found.
    const auto holds = [](const auto& names, const std::string& text) {
        for (const char* entry : names)
        {
            if (text == entry)
                return true;
        }
        return false;
    };

    const std::string lowered = HELPERS::to_lower(name);
    std::string bank_type;
    if (holds(s_lvds_tiles, lowered))
        bank_type = s_bank_1p8v;
    else if (holds(s_3v_tiles, lowered))
        bank_type = s_bank_3vio;
    else if (holds(s_named_banks, lowered))
        bank_type = name;
    if (bank_type.empty() && default_to_1p8v)
        bank_type = s_bank_1p8v;
    return bank_type;
}

// Translates a standard from the wording of the export file into the value string that the device
// data uses as a path element. An empty result means that the bank type does not list it. With the
// fallback on, the result can still be empty, namely when the bank type does not list the field's
// default standard either.
std::string ZANO_IMPORT_FUNCTIONS_KZ::kz_io_standard_in_bank(const std::string& family,
                                                             const std::string& device,
                                                             const std::string& bank_type,
                                                             const std::string& host_standard,
                                                             bool use_fallback)
{
    std::vector<const FIELD_VALUE*> standards;
    MORAVEL_DEVICE_DATA::collect_values(MORAVEL_DEVICE_DATA::get_root().get(),
                                        bank_type_path(family, device, bank_type, {s_tag_standard}), standards);
    for (const FIELD_VALUE* standard : standards)
    {
        // Every listed standard has two texts: the user string, which the export file carries, and
        // the value string, which is returned. The first match wins, and the comparison is exact.
        if (standard->get_user_string() == host_standard)
            return standard->get_value_string();
    }
    if (!use_fallback)
        return std::string();

    // The fallback is the reset default of the I/O standard field for this family. Its user string
    // is taken because the search above compares user strings.
    const ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(CONTROLLER::get_family(family));
    const std::string& fallback = architecture->get_field_type_description(FIELD_TYPE_ID("io_category", "io_std"))
                                      ->get_reset_default_value()
                                      ->get_user_string();
    // The false ends the recursion after one step. With true, a bank type that does not list the
    // default standard would look up the same default again without end.
    return kz_io_standard_in_bank(family, device, bank_type, fallback, false);
}

// Takes no rule parameters: the application follows from each line's own BLOCK entry, not from the
// block type passed in. Lines that are neither SERDES nor memory lane, such as pads, get an empty
// text so that the values stay in step with the lines.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_io_get_zano_application(IMPORT_DATA* import_data,
                                                          IMPORT_DATA::IMPORT_FORMAT import_format,
                                                          const FIELD_TYPE_DESCRIPTION* target,
                                                          const FIELD_TYPE_ID*,
                                                          NAMED_RULE_PARAMETERS&,
                                                          const std::string* block_type,
                                                          RULE_PARAMETER_LIST& translation_parameters,
                                                          std::vector<std::string>* messages,
                                                          std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 0);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    for (const IMPORT_LINE* line : *lines)
    {
        const std::string& block = line_block_or_stop(*line, output);
        if (is_serdes_block(block))
            output.append("serdes");
        else if (block == s_memory_lane)
            output.append("EMIF");
        else
            output.append(std::string());
    }
}

// Decides once for the whole block by the block type, which must not be null, and only pads are
// read line by line. SERDES lines get "LVDS" without a look at their content.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_io_get_zano_io_std(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS&,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                     std::vector<std::string>* messages,
                                                     std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 0);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    if (is_serdes_block(*block_type))
    {
        append_per_line(import_data, block_type, output, "LVDS");
        return;
    }
    if (*block_type != s_io_pad)
    {
        // Blocks without a standard of their own keep the field's default,
        // one row per line.
        append_per_line(import_data, block_type, output, std::string());
        return;
    }
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    for (const IMPORT_LINE* line : *lines)
    {
        // On null nothing is appended in this loop; the row with the missing standard is left to
        // value_or_missing. Appending an empty text here as well could give that line two values.
        const std::string* standard = output.value_or_missing(*line, s_io_standard_key);
        if (standard != nullptr)
            output.append(*standard);
    }
}

// Works in two steps: the bank name gives a basic type, and two flag columns then refine it, but
// only when that type is "1P8V". The three parameters are the keys of the bank name, the 3 V flag
// and the in-package flag, in that order.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_io_import_bank_type(IMPORT_DATA* import_data,
                                                      IMPORT_DATA::IMPORT_FORMAT import_format,
                                                      const FIELD_TYPE_DESCRIPTION* target,
                                                      const FIELD_TYPE_ID*,
                                                      NAMED_RULE_PARAMETERS&,
                                                      const std::string* block_type,
                                                      RULE_PARAMETER_LIST& translation_parameters,
                                                      std::vector<std::string>* messages,
                                                      std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 3);
    const std::string& bank_key = parameter_text(translation_parameters, 0);
    const std::string& three_volt_key = parameter_text(translation_parameters, 1);
    const std::string& in_package_key = parameter_text(translation_parameters, 2);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Only the exact text "1" counts as set. A missing column, "0" or "true" all leave the bank
    // type as it is.
    const auto flag_set = [](const IMPORT_LINE& line, const std::string& key) {
        const std::string* flag = find_line_value(line, key);
        return flag != nullptr && *flag == "1";
    };
    ZANO_IMPORT_FUNCTIONS_JX::for_each_block_line(import_data, {*block_type}, [&](const IMPORT_LINE& line) {
        const std::string* bank = find_line_value(line, bank_key);
        // A line without the bank key gets an empty value and no message. A bank name that is
        // present but unknown goes on to append_bank_type, which does report it.
        if (bank == nullptr)
            return output.append(std::string());
        const std::string name = HELPERS::to_lower(*bank);
        // The default is switched off so that an unknown name stays empty and can be reported,
        // instead of passing for a 1.8 V bank as it does in the pin and slew rate functions.
        std::string bank_type = HELPERS::to_upper(kz_io_bank_type_from_name(name, false));
        // The 3 V flag is tested first and wins when both flags are set. "lvdsio" thus gives
        // "3VIO_3C" with the 3 V flag, "INPACKAGE" with only the other flag and "1P8V" with
        // neither, while "hps" becomes "HPS" and ignores both flags.
        if (bank_type == s_bank_1p8v)
        {
            if (flag_set(line, three_volt_key))
                bank_type = s_bank_3vio_3c;
            else if (flag_set(line, in_package_key))
                bank_type = s_bank_inpackage;
        }
        append_bank_type(bank_type, name, output);
    });
}

// Pads are counted line by line; the other supported blocks get one fixed text per line. For modes
// of 2 and above, the line's bank and standard select a flag in the device data that tells whether
// the count is halved. The eight parameters are the four of PIN_KEYS, then bank key, family,
// device and mode.
void ZANO_IMPORT_FUNCTIONS_KZ::io_get_zano_pins(IMPORT_DATA* import_data,
                                                IMPORT_DATA::IMPORT_FORMAT import_format,
                                                const FIELD_TYPE_DESCRIPTION* target,
                                                const FIELD_TYPE_ID*,
                                                NAMED_RULE_PARAMETERS&,
                                                const std::string* block_type,
                                                RULE_PARAMETER_LIST& translation_parameters,
                                                std::vector<std::string>* messages,
                                                std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 8);
    const PIN_KEYS keys(translation_parameters);
    const std::string& bank_key = parameter_text(translation_parameters, 4);
    const std::string& family = parameter_text(translation_parameters, 5);
    const std::string& device = parameter_text(translation_parameters, 6);
    const unsigned mode = ZANO_IMPORT_FUNCTIONS_JX::unsigned_parameter(translation_parameters, 7);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);

    // An empty text leaves the field at its default, whereas the "0" for memory lanes below is a
    // real count. The two must not be merged.
    if (is_serdes_block(*block_type))
        return append_per_line(import_data, block_type, output, std::string());
    if (*block_type == s_memory_lane)
        return append_per_line(import_data, block_type, output, "0");
    ZAN_ASSERT_MSG(is_io_pad_block(*block_type), "Block " + *block_type + " is not supported by io_get_zano_pins");

    ZANO_IMPORT_FUNCTIONS_JX::for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
        const std::string* standard = nullptr;
        const std::string* count = nullptr;
        if (!keys.read(line, row, output, standard, count))
            return output.append(std::string());
        // Modes 0 and 1 take the count as the file gives it.
        if (mode < 2)
            return output.append(pin_count_text(*count, false));

        // A line without the bank key is treated as a 1.8 V bank. The text is kept apart from the
        // bank type because the messages quote what the file said, not what was assumed.
        const std::string* bank = find_line_value(line, bank_key);
        const std::string bank_text = bank != nullptr ? *bank : std::string();
        const std::string bank_type = bank_type_or_1p8v(bank_text);
        // The first search runs without the fallback to learn whether the bank lists the standard
        // at all. A single search with the fallback on would return the default standard without
        // telling that it did, and the warning below would be lost.
        std::string found = kz_io_standard_in_bank(family, device, bank_type, *standard, false);
        const bool fallback_used = found.empty();
        if (fallback_used)
            found = kz_io_standard_in_bank(family, device, bank_type, *standard, true);
        // Reached only when the bank type lists neither the line's standard nor the default one.
        // There is then no flag to ask for, and standard_flag would throw on the empty path
        // element.
        if (found.empty())
        {
            output.add_message(unsupported_standard_message(row, *standard, bank_text));
            return output.append(std::string());
        }
        const bool differential =
            standard_flag(family, device, bank_type, found, s_tag_is_differential, "is_differential_field");
        output.append(pin_count_text(*count, differential));
        // The count is still imported, but it was judged by the default standard. If that one is
        // differential, a count of "8" arrives as "4" although the line's own standard may be
        // single-ended, hence the warning.
        if (fallback_used)
            output.add_message(unsupported_standard_message(row, *standard, bank_text) +
                               " Imported number of pins might be incorrect.");
    });
}

// Differs from io_get_zano_pins in three ways: it has no mode, so it always asks for the
// differential flag; it takes no bank key and looks only in the 1.8 V banks; and it puts the
// line's standard into the path as written, without translating it. An unlisted standard therefore
// finds nothing, and no default standard is tried.
void ZANO_IMPORT_FUNCTIONS_KZ::io_get_zano_pins_v6(IMPORT_DATA* import_data,
                                                   IMPORT_DATA::IMPORT_FORMAT import_format,
                                                   const FIELD_TYPE_DESCRIPTION* target,
                                                   const FIELD_TYPE_ID*,
                                                   NAMED_RULE_PARAMETERS&,
                                                   const std::string* block_type,
                                                   RULE_PARAMETER_LIST& translation_parameters,
                                                   std::vector<std::string>* messages,
                                                   std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 6);
    const PIN_KEYS keys(translation_parameters);
    const std::string& family = parameter_text(translation_parameters, 4);
    const std::string& device = parameter_text(translation_parameters, 5);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);

    // Here the second SERDES name yields "0" like the memory lanes, not an empty text as in
    // io_get_zano_pins. The first SERDES name is not accepted and ends in the assertion below.
    if (*block_type == s_serdes_second_name || *block_type == s_memory_lane)
        return append_per_line(import_data, block_type, output, "0");
    ZAN_ASSERT_MSG(is_io_pad_block(*block_type), "Block " + *block_type + " is not supported by jx_io_get_zano_pins");

    ZANO_IMPORT_FUNCTIONS_JX::for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
        const std::string* standard = nullptr;
        const std::string* count = nullptr;
        if (!keys.read(line, row, output, standard, count))
            return output.append(std::string());
        // The standard as the line names it, in the 1.8 V banks; a standard
        // the device data does not list keeps the field's default.
        const FIELD_VALUE* differential = MORAVEL_DEVICE_DATA::get_value(
            MORAVEL_DEVICE_DATA::get_root().get(),
            bank_type_path(family, device, s_bank_1p8v, {*standard, s_tag_is_differential}),
            MORAVEL_DEVICE_DATA::FIND_NULL);
        // FIND_NULL makes an unlisted standard an ordinary case for this row, which gets no
        // message. The same lookup through standard_flag would end the import.
        if (differential == nullptr)
            return output.append(std::string());
        output.append(pin_count_text(*count, differential->get_value_bool()));
    });
}

// A slew rate is passed on only for pads that drive, that is "output" or "bidir", with a standard
// that is not true differential. In the other accepted cases the row stays empty and the field
// keeps its default. The parameters come by name, so their order in the rule does not matter.
void ZANO_IMPORT_FUNCTIONS_KZ::io_get_zano_slew_rate(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS& named_parameters,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                     std::vector<std::string>* messages,
                                                     std::vector<std::string>& values)
{
    ZAN_ASSERT(translation_parameters.size() == 0);
    // Exactly the six names read below are expected, so a new named parameter needs this number
    // raised as well.
    ZAN_ASSERT_MSG(named_parameters.size() == 6, "ERROR: Function expects 6 named parameters.");
    const std::string& slew_key = named_text(named_parameters, "slew_field_name");
    const std::string& io_mode_key = named_text(named_parameters, "io_mode_field_name");
    const std::string& standard_key = named_text(named_parameters, "io_std_field_name");
    const std::string& tile_key = named_text(named_parameters, "io_tile_field_name");
    const std::string& family = named_text(named_parameters, "family");
    const std::string& device = named_text(named_parameters, "device");
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);

    ZANO_IMPORT_FUNCTIONS_JX::for_each_row(import_data, block_type, [&](const IMPORT_LINE& line, unsigned row) {
        const std::string* slew = find_line_value(line, slew_key);
        const std::string* io_mode = find_line_value(line, io_mode_key);
        const std::string* standard = find_line_value(line, standard_key);
        // The tile is not among the required fields: without it the line counts as a 1.8 V bank
        // further down. The message does not tell which of the three fields is missing.
        if (slew == nullptr || io_mode == nullptr || standard == nullptr)
        {
            output.add_message("Row " + std::to_string(row) + ": A required field is missing. Field \"" +
                               target->get_display_name() +
                               "\" will be set to default value. Please review this field to ensure that this is "
                               "appropriate for your application.");
            return output.append(std::string());
        }
        const std::string* tile = find_line_value(line, tile_key);
        const std::string bank_text = tile != nullptr ? *tile : std::string();
        const std::string bank_type = bank_type_or_1p8v(bank_text);
        // The fallback is on from the start, so an unlisted standard is judged by the default one
        // without a message, unlike in io_get_zano_pins. Only when the bank type lists neither
        // does the row get a message.
        const std::string found = kz_io_standard_in_bank(family, device, bank_type, *standard, true);
        if (found.empty())
        {
            output.add_message(unsupported_standard_message(row, *standard, bank_text));
            return output.append(std::string());
        }
        const bool true_differential =
            standard_flag(family, device, bank_type, found, s_tag_is_true_differential, "is_true_differential_field");
        // The order of these tests decides which rows are reported. A true differential standard
        // ends in the second test whatever the direction says, so only an unknown direction with
        // another standard reaches the last line. "bidir" gives the slew rate with a plain
        // standard and an empty text with a true differential one.
        if (!true_differential && (*io_mode == "output" || *io_mode == "bidir"))
            return output.append(*slew);
        if (*io_mode == "input" || true_differential)
            return output.append(std::string());
        output.append_unexpected_value(io_mode_key, *io_mode);
    });
}

// Serves two fields from one configuration text; the second parameter selects which part is
// returned. A rule for the mode and one for the J factor therefore differ only in that parameter.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_io_get_serdes_mode_and_jfactor(IMPORT_DATA* import_data,
                                                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                                                 const FIELD_TYPE_DESCRIPTION* target,
                                                                 const FIELD_TYPE_ID*,
                                                                 NAMED_RULE_PARAMETERS&,
                                                                 const std::string* block_type,
                                                                 RULE_PARAMETER_LIST& translation_parameters,
                                                                 std::vector<std::string>* messages,
                                                                 std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 2);
    const std::string& configuration_key = parameter_text(translation_parameters, 0);
    const std::string& selector = parameter_text(translation_parameters, 1);
    int group = 0;
    // The selector is checked before the block is looked up, so a wrong one in a rule stops the
    // import even when the file has no such block.
    if (selector == "mode")
        group = 1;
    else if (selector == "jfactor")
        group = 2;
    else
        throw ZAN_EXCEPTION("Unknow target parameter " + selector, __FILE__, __LINE__);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    for (const IMPORT_LINE* line : *lines)
    {
        const std::string* configuration = find_line_value(*line, configuration_key);
        // The block test stands first so that a missing BLOCK entry stops the import even when the
        // configuration is missing too. A line of another block, or one without a configuration,
        // gets an empty value and no message.
        if (line_block_or_stop(*line, output) != s_serdes || configuration == nullptr)
        {
            output.append(std::string());
            continue;
        }
        const QRegularExpressionMatch match = s_serdes_mode_and_jfactor.match(QString::fromStdString(*configuration));
        if (!match.hasMatch())
        {
            output.append_unexpected_value(configuration_key, *configuration);
            continue;
        }
        std::string value = match.captured(group).toStdString();
        // The mode drops its first "_DYN"; a mode without one stays as it is.
        static const std::string s_dynamic = "_DYN";
        const std::size_t dynamic = value.find(s_dynamic);
        // Only the mode is shortened, never the factor. For "RX_DYN_FIFO_J4" the match gives
        // "RX_DYN_FIFO" and "4", and the results are "RX_FIFO" for "mode" and "4" for "jfactor".
        if (group == 1 && dynamic != std::string::npos)
            value.erase(dynamic, s_dynamic.size());
        output.append(value);
    }
}

// The rate can stand in either of two columns, whose keys are the two parameters. At most one of
// them may hold a positive rate on a line; which one it was does not show in the result.
void ZANO_IMPORT_FUNCTIONS_KZ::kz_io_get_serdes_rate(IMPORT_DATA* import_data,
                                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                                     const FIELD_TYPE_DESCRIPTION* target,
                                                     const FIELD_TYPE_ID*,
                                                     NAMED_RULE_PARAMETERS&,
                                                     const std::string* block_type,
                                                     RULE_PARAMETER_LIST& translation_parameters,
                                                     std::vector<std::string>* messages,
                                                     std::vector<std::string>& values)
{
    check_parameter_count(translation_parameters, 2);
    const std::string& first_key = parameter_text(translation_parameters, 0);
    const std::string& second_key = parameter_text(translation_parameters, 1);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Half the rate in MHz, 0 for a line without the key.
    const auto half_rate_mhz = [](const IMPORT_LINE& line, const std::string& key) {
        const std::string* rate = find_line_value(line, key);
        // The factor 1e-6 turns Hz into MHz and 0.5 takes half, so "1600000000" becomes 800.
        return rate == nullptr ? 0.0 : ZANO_IMPORT_FUNCTIONS_JX::parse_double(*rate) * 1e-6 * 0.5;
    };
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    for (const IMPORT_LINE* line : *lines)
    {
        // The block is tested before the rates are parsed, so whatever other blocks hold in these
        // columns is never read as a number.
        if (line_block_or_stop(*line, output) != s_serdes)
        {
            output.append(std::string());
            continue;
        }
        const double first = half_rate_mhz(*line, first_key);
        const double second = half_rate_mhz(*line, second_key);
        // Two positive rates on one line would leave no rule for choosing between them, so the
        // import stops instead of quietly taking the first.
        ZAN_ASSERT_MSG(!(first > 0 && second > 0), "Unknown SERDES modes");
        // When the first rate is not positive, the second is used even if it is 0. A line with
        // neither column thus yields a formatted zero, not an empty text, and does not fall back
        // to the field's default.
        output.append(ZANO_IMPORT_FUNCTIONS_JX::format_fixed(first > 0 ? first : second));
    }
}

// Translates the mode text through a fixed table. Unlike the other SERDES functions here, it does
// not look at the BLOCK entry of a line, so every line of the block is expected to carry the mode
// key.
void ZANO_IMPORT_FUNCTIONS_KZ::jx_io_get_zano_serdes_mode_kz(IMPORT_DATA* import_data,
                                                             IMPORT_DATA::IMPORT_FORMAT import_format,
                                                             const FIELD_TYPE_DESCRIPTION* target,
                                                             const FIELD_TYPE_ID*,
                                                             NAMED_RULE_PARAMETERS&,
                                                             const std::string* block_type,
                                                             RULE_PARAMETER_LIST& translation_parameters,
                                                             std::vector<std::string>* messages,
                                                             std::vector<std::string>& values)
{
    // The texts on the left are matched exactly, including case. "NON_DPA_MODE" and "IO_PCLK"
    // share one result, so the table cannot be turned round to get the file's text back.
    static const std::map<std::string, std::string> s_modes = {
        {"TX_MODE", "tx_dyn"},          {"NON_DPA_MODE", "rx_dyn_ndpa"},
        {"IO_PCLK", "rx_dyn_ndpa"},     {"DPA_MODE_FIFO", "rx_dyn_fifo"},
        {"DPA_MODE_CDR", "rx_dyn_cdr"},
    };
    check_parameter_count(translation_parameters, 1);
    const std::string& mode_key = parameter_text(translation_parameters, 0);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    for (const IMPORT_LINE* line : *lines)
    {
        const std::string* mode = output.value_or_missing(*line, mode_key);
        // As with the pad standards, a line without the key gets nothing from this loop, since
        // value_or_missing has already been given that row.
        if (mode == nullptr)
            continue;
        const auto found = s_modes.find(*mode);
        // A mode that the table does not hold is reported with its key and text, and the loop goes
        // on with the next line, so one unknown mode does not end the import here.
        if (found == s_modes.end())
            output.append_unexpected_value(mode_key, *mode);
        else
            output.append(found->second);
    }
}
