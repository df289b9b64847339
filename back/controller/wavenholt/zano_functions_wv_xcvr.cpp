// The Wavenholt export-file rules of the transceiver rows: the starting
// location and modulation mode of third-generation Velot lines, the starting
// channel and VCCERT voltage of Velot2e lines, the VCCERT voltage of PLL
// lines, and the protocol, channel count, starting channel, die and repeated
// value of the rows of a Y-tile line, which its two octets decide.

#include "wavenholt/zano_functions_wv.h"
#include "wavenholt/zano_import_functions_wv.h"

#include "kazrin/zano_functions_kz_xcvr.h"

#include "field_value.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include "ksb_gen/gen_numbers.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The field-level import-error message of a line that cannot be read.
void add_field_error(const IMPORT_OUTPUT& output)
{
    // Adds a message only and no value, so each caller must also append the empty values that keep
    // its row count right.
    output.add_message(make_import_error_message_for_field(output.target()));
}

// The same text for every row.
void append_rows(const IMPORT_OUTPUT& output, unsigned rows, const std::string& text)
{
    for (unsigned row = 0; row < rows; ++row)
        output.append(text);
}

// ---------------------------------------------------------------------------
// Velot2e lines and PLL lines
// ---------------------------------------------------------------------------

// The rows of a Velot2e line: none when neither side is active and the line
// is not marked, two when the activity test says so, else one.
unsigned velot2e_rows(const IMPORT_LINE& line, const NAMED_RULE_PARAMETERS& named_parameters)
{
    // Both Velot2e rules take their row count from here, so a line gives the same number of rows
    // in the channel column as in the voltage column. A change to the count must stay in this one
    // function.
    bool rx_enabled = false;
    bool tx_enabled = false;
    bool marked = false;
    const bool two_rows =
        ZANO_IMPORT_FUNCTIONS_KZ::xcvr_line_tx_rx_enabled(line, named_parameters, &rx_enabled, &tx_enabled, &marked);
    // A marked line with both sides off goes past this test and still gets at least one row.
    if (!rx_enabled && !tx_enabled && !marked)
        return 0;
    return two_rows ? 2 : 1;
}

// The VCCERT voltage of the rail named by "vccer_rail_name" in volts with six
// digits after the point, from the file's rail-voltage block; empty when the
// file has none.
std::string vccert_voltage_text(IMPORT_DATA* import_data, const NAMED_RULE_PARAMETERS& named_parameters)
{
    std::string millivolts;
    // The empty string is the failure signal. The callers test for it to decide whether to add an
    // error message, so a voltage that was found must not come back as empty text.
    if (!get_rail_voltage_from_import_data(import_data, named_text(named_parameters, "vccer_rail_name"), millivolts))
        return std::string();
    char text[64];
    // "%f" prints six decimals, so 0.9 volts becomes "0.900000". snprintf is given the buffer size
    // and cannot write past it.
    std::snprintf(text, sizeof(text), "%f", HELPERS::volts_from_millivolts(gen_atoi(millivolts.c_str())));
    return text;
}

// ---------------------------------------------------------------------------
// Y-tile octets
// ---------------------------------------------------------------------------

// The named parameters that sort a Y-tile line by its octets.
struct TVK_OCTET_TEXTS
{
    // Copies the texts once per block, so sorting a line needs no further lookup of named
    // parameters. octet0 and octet1 are the keys under which a line holds its octet values; the
    // other four are texts which those values are compared with.
    explicit TVK_OCTET_TEXTS(const NAMED_RULE_PARAMETERS& named_parameters)
        : octet0(named_text(named_parameters, "octet0")),
          octet1(named_text(named_parameters, "octet1")),
          cxl(named_text(named_parameters, "cxl")),
          pcie(named_text(named_parameters, "pcie")),
          pipe(named_text(named_parameters, "pipe")),
          disabled(named_text(named_parameters, "disabled"))
    {
    }

    std::string octet0;
    std::string octet1;
    std::string cxl;
    std::string pcie;
    std::string pipe;
    std::string disabled;
};

// The use of one octet, as found by octet_use. OTHER stands for text that matches none of the four
// parameters, and it makes the whole line unusable.
enum class OCTET_USE
{
    DISABLED,
    PCIE,
    CXL,
    PIPE,
    OTHER
};

// The use of both octets together, which decides how many rows a line gets and what goes into
// them. PIPE covers two PIPE octets as well as one PIPE octet beside a disabled one. The two mixed
// classes don't tell which octet is the PIPE one; that has to be read from use_a and use_b.
enum class TVK_CLASS
{
    BOTH_DISABLED,
    PCIE_PAIR,
    CXL_PAIR,
    PIPE,
    PCIE_AND_PIPE,
    CXL_AND_PIPE,
    UNUSABLE
};

// A Y-tile line sorted by its octets A (channels 0-7) and B (8-15).
struct TVK_LINE
{
    // Starts as UNUSABLE, so a line with an absent octet, or with a pair that no class covers,
    // needs no assignment of its own.
    TVK_CLASS kind = TVK_CLASS::UNUSABLE;
    std::string octet_a;
    std::string octet_b;
    OCTET_USE use_a = OCTET_USE::OTHER;
    OCTET_USE use_b = OCTET_USE::OTHER;

    // Only the two mixed classes give two rows. Every rule that visits Y-tile lines has to append
    // exactly this many values for a line, or the columns of the table would no longer line up. An
    // unusable line counts as one row, which agrees with the single empty value for_each_tvk_line
    // appends for it.
    unsigned rows() const { return kind == TVK_CLASS::PCIE_AND_PIPE || kind == TVK_CLASS::CXL_AND_PIPE ? 2 : 1; }
    // The octet text of the PIPE octet of a mixed line.
    const std::string& pipe_octet() const { return use_a == OCTET_USE::PIPE ? octet_a : octet_b; }
};

bool starts_with(const std::string& text, const std::string& prefix)
{
    // Text shorter than the prefix compares as unequal and does not throw, because position 0 is
    // valid even in an empty string. An empty prefix matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The disabled text must match in full, while the other three need only match the beginning, since
// more characters may follow, such as the channel count of a PIPE octet. The first match wins, so
// the order of the tests matters if one parameter's text is the beginning of another's.
OCTET_USE octet_use(const std::string& text, const TVK_OCTET_TEXTS& texts)
{
    if (text == texts.disabled)
        return OCTET_USE::DISABLED;
    if (starts_with(text, texts.pcie))
        return OCTET_USE::PCIE;
    if (starts_with(text, texts.cxl))
        return OCTET_USE::CXL;
    if (starts_with(text, texts.pipe))
        return OCTET_USE::PIPE;
    return OCTET_USE::OTHER;
}

TVK_LINE classify_tvk_line(const IMPORT_LINE& line, const TVK_OCTET_TEXTS& texts)
{
    TVK_LINE sorted;
    const std::string* a = find_line_value(line, texts.octet0);
    const std::string* b = find_line_value(line, texts.octet1);
    // Both octets must be present. If either is absent the result keeps its default UNUSABLE class
    // and its octet texts stay empty.
    if (a == nullptr || b == nullptr)
        return sorted;
    sorted.octet_a = *a;
    sorted.octet_b = *b;
    sorted.use_a = octet_use(*a, texts);
    sorted.use_b = octet_use(*b, texts);
    // Compares in the order A, B. It holds a reference to sorted and reads the uses when called,
    // so use_a and use_b must be set before the first call.
    const auto is = [&sorted](OCTET_USE first, OCTET_USE second) {
        return sorted.use_a == first && sorted.use_b == second;
    };
    // The same comparison without regard to order, so PCIE in A with PIPE in B and the reverse
    // land in the same class.
    const auto either = [&is](OCTET_USE one, OCTET_USE other) { return is(one, other) || is(other, one); };
    // Pairs without a branch here stay UNUSABLE: PCIE beside CXL, PCIE or CXL beside a disabled
    // octet, and any pair with an OTHER octet. A new pair needs a branch here, and also a place in
    // rows() if it should give two rows.
    if (is(OCTET_USE::DISABLED, OCTET_USE::DISABLED))
        sorted.kind = TVK_CLASS::BOTH_DISABLED;
    else if (is(OCTET_USE::PCIE, OCTET_USE::PCIE))
        sorted.kind = TVK_CLASS::PCIE_PAIR;
    else if (is(OCTET_USE::CXL, OCTET_USE::CXL))
        sorted.kind = TVK_CLASS::CXL_PAIR;
    else if (is(OCTET_USE::PIPE, OCTET_USE::PIPE) || either(OCTET_USE::PIPE, OCTET_USE::DISABLED))
        sorted.kind = TVK_CLASS::PIPE;
    else if (either(OCTET_USE::PCIE, OCTET_USE::PIPE))
        sorted.kind = TVK_CLASS::PCIE_AND_PIPE;
    else if (either(OCTET_USE::CXL, OCTET_USE::PIPE))
        sorted.kind = TVK_CLASS::CXL_AND_PIPE;
    return sorted;
}

// The channel count of a PIPE octet: the one character after the pipe text,
// 1 to 8.
bool pipe_channel_count(const std::string& octet, const TVK_OCTET_TEXTS& texts, int& count)
{
    // At least one character must follow the pipe text. Without this test substr would return an
    // empty string for equal lengths and throw std::out_of_range for a shorter octet.
    if (octet.size() <= texts.pipe.size())
        return false;
    // Reads a single character: if the pipe text has five characters, it is the one at index 5,
    // and anything after it is ignored. A digit of 0 or 9 is refused. Use count only when the
    // result is true.
    return HELPERS::stoi(octet.substr(texts.pipe.size(), 1), count) && count >= 1 && count <= 8;
}

// Visits the Y-tile lines of the block with their class; an unusable line
// gets one empty value and the field message first. Nothing for an absent
// block, whose named parameters are not read.
template <typename VISIT>
void for_each_tvk_line(IMPORT_DATA* import_data,
                       IMPORT_DATA::IMPORT_FORMAT import_format,
                       const FIELD_TYPE_DESCRIPTION* target,
                       const NAMED_RULE_PARAMETERS& named_parameters,
                       const std::string* block_type,
                       RULE_PARAMETER_LIST& translation_parameters,
                       std::vector<std::string>* messages,
                       std::vector<std::string>& values,
                       VISIT visit)
{
    const std::size_t NUM_EXPECTED_PARAMETERS = 0;
    // Checked before the block is looked up, so the check also runs for import files that don't
    // have the block.
    ZAN_ASSERT((translation_parameters.size() == NUM_EXPECTED_PARAMETERS));
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    // Built only once the block is known to exist, and then shared by all its lines.
    const TVK_OCTET_TEXTS texts(named_parameters);
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for (const IMPORT_LINE* line : *lines)
    {
        const TVK_LINE sorted = classify_tvk_line(*line, texts);
        if (sorted.kind == TVK_CLASS::UNUSABLE)
        {
            // The line keeps its place as one empty row instead of being dropped. All the Y-tile
            // rules come through here and use the same classes, so they agree on which lines are
            // unusable.
            output.append(std::string());
            add_field_error(output);
            continue;
        }
        // The visitor never sees an unusable line. It must append sorted.rows() values on every
        // path, its failure paths included.
        visit(*line, sorted, texts, output);
    }
}

// Visits the lines of the block after checking the number of unnamed
// parameters; nothing for an absent block.
template <typename VISIT>
void for_each_line_checked(IMPORT_DATA* import_data,
                           IMPORT_DATA::IMPORT_FORMAT import_format,
                           const FIELD_TYPE_DESCRIPTION* target,
                           const std::string* block_type,
                           RULE_PARAMETER_LIST& translation_parameters,
                           std::size_t NUM_EXPECTED_PARAMETERS,
                           std::vector<std::string>* messages,
                           std::vector<std::string>& values,
                           VISIT visit)
{
    ZAN_ASSERT((translation_parameters.size() == NUM_EXPECTED_PARAMETERS));
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    // Hands over the whole list instead of one line at a time, so a visitor can do work once per
    // block before its loop, such as reading the rail voltage, and decide for itself which lines
    // to skip.
    visit(*lines, output);
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_WV
{
// Computes the channel as six times the last digit of the second path part plus the last digit of
// the fourth. "/a2/b/c4/d/e" splits into "", "a2", "b", "c4", "d", "e", which gives 6 * 2 + 4 =
// 16. On failure it returns false and leaves channel as it was.
bool velot2e_starting_channel(const std::string& path, std::string& channel)
{
    // Every "/" splits, empty parts kept.
    std::vector<std::string> parts;
    boost::algorithm::split(parts, path, [](char c) { return c == '/'; });
    // Exactly six parts means exactly five slashes. The empty part before a leading slash counts
    // as one, and a trailing slash adds one. The two parts that are read must not be empty,
    // because back() is undefined on an empty string.
    if (parts.size() != 6 || parts[1].empty() || parts[3].empty())
        return false;
    // Only the last character counts, so a part ending in "12" is taken as 2.
    const char a = parts[1].back();
    const char b = parts[3].back();
    // The limits keep the results unique: with a from 0 to 3 and b from 0 to 5, the channels run
    // from 0 to 6 * 3 + 5 = 23 without overlap.
    if (a < '0' || a > '3' || b < '0' || b > '5')
        return false;
    channel = std::to_string(6 * gen_atoi(std::string(1, a).c_str()) + gen_atoi(std::string(1, b).c_str()));
    return true;
}

// The location text from channel_location_from_path goes out unchanged. A path that can't be read
// is reported together with its key and value, not just with the general field message the Velot2e
// rules use.
void get_velot3_starting_loc(IMPORT_DATA* import_data,
                             IMPORT_DATA::IMPORT_FORMAT import_format,
                             const FIELD_TYPE_DESCRIPTION* target,
                             const FIELD_TYPE_ID*,
                             NAMED_RULE_PARAMETERS&,
                             const std::string* block_type,
                             RULE_PARAMETER_LIST& translation_parameters,
                             std::vector<std::string>* messages,
                             std::vector<std::string>& values)
{
    for_each_line_checked(import_data, import_format, target, block_type, translation_parameters, 1, messages, values,
                          [&](const IMPORT_LINES& lines, const IMPORT_OUTPUT& output) {
                              const std::string& path_key = parameter_text(translation_parameters, 0);
                              for (const IMPORT_LINE* line : lines)
                              {
                                  const std::string* path = output.value_or_missing(*line, path_key);
                                  // The loop itself appends nothing for a line without the path;
                                  // value_or_missing has already dealt with it.
                                  if (path == nullptr)
                                      continue;
                                  std::string location;
                                  if (channel_location_from_path(*path, location))
                                      output.append(location);
                                  else
                                      output.append_unexpected_value(path_key, *path);
                              }
                          });
}

// Works in two passes. The first appends a value for each readable line and notes which channels
// are paired; the second overwrites earlier values once all pairs are known. Two passes are needed
// because a line can come before the line that pairs with it. For example, a second-kind line at
// location 2 gets p[15]; a later first-kind line on the same tile at location 3, with setting
// p[9], gets p[16] and also turns the earlier value into p[16].
void import_modulation_mode_wv(IMPORT_DATA* import_data,
                               IMPORT_DATA::IMPORT_FORMAT import_format,
                               const FIELD_TYPE_DESCRIPTION* target,
                               const FIELD_TYPE_ID*,
                               NAMED_RULE_PARAMETERS&,
                               const std::string* block_type,
                               RULE_PARAMETER_LIST& translation_parameters,
                               std::vector<std::string>* messages,
                               std::vector<std::string>& values)
{
    const std::size_t NUM_EXPECTED_PARAMETERS = 17;
    ZAN_ASSERT((translation_parameters.size() == NUM_EXPECTED_PARAMETERS));
    // The empty element at index 0 shifts the list, so that p[n] is parameter n counted from one,
    // while parameter_text counts from zero.
    std::vector<std::string> p(1); // p[1] .. p[17], as the parameters are numbered
    for (std::size_t index = 0; index < NUM_EXPECTED_PARAMETERS; ++index)
        p.push_back(parameter_text(translation_parameters, index));
    // These references point into p, so they may be taken only after the last push_back, which
    // could move the elements. Nothing may be added to p from here on.
    const std::string& kind_key = p[1];
    const std::string& first_kind = p[2];
    const std::string& mode_key = p[3];
    const std::string& setting_key = p[6];
    const std::string& tile_key = p[11];
    const std::string& path_key = p[12];

    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);

    // First-kind lines that pair with the channel below them, and the rows of
    // second-kind lines that may be paired, by channel name.
    std::set<std::string> paired_channels;
    std::map<std::string, std::size_t> pairable_rows;
    // The key that joins the two passes: tile "T" and location 2 give "T_ch2". The tile is part of
    // it, so equal locations on different tiles don't pair.
    const auto channel_name = [](const std::string& tile, int location) {
        return tile + "_ch" + std::to_string(location);
    };
    for (const IMPORT_LINE* line : *lines)
    {
        // Each lookup runs only if the one before found its value, so at most one of these four is
        // reported as missing for a line, however many of the keys it lacks.
        const std::string* tile = output.value_or_missing(*line, tile_key);
        const std::string* path = tile != nullptr ? output.value_or_missing(*line, path_key) : nullptr;
        const std::string* kind = path != nullptr ? output.value_or_missing(*line, kind_key) : nullptr;
        const std::string* setting = kind != nullptr ? output.value_or_missing(*line, setting_key) : nullptr;
        if (setting == nullptr)
            continue;
        std::string location_text;
        if (!channel_location_from_path(*path, location_text))
        {
            output.append_unexpected_value(path_key, *path);
            continue;
        }
        // std::stoi throws on text that doesn't begin with a number, so this relies on
        // channel_location_from_path giving a number whenever it returns true.
        const int location = std::stoi(location_text);
        // Two of the four settings in p[7] to p[10] count for both kinds of line; p[7] and p[8]
        // matter only for second-kind lines.
        const bool counts_for_both = *setting == p[9] || *setting == p[10];
        if (*kind == first_kind)
        {
            // A first-kind line names the channel one below its own: location 3 marks channel 2.
            // The name is stored even if no second-kind line has that channel; the last loop then
            // finds no row for it.
            if (counts_for_both)
                paired_channels.insert(channel_name(*tile, location - 1));
            // First-kind lines are finished here without reading the mode, so an absent or odd
            // mode on them raises no error.
            output.append(counts_for_both ? p[16] : p[17]);
            continue;
        }
        const std::string* mode = output.value_or_missing(*line, mode_key);
        if (mode == nullptr)
            continue;
        // Only the end of the mode text is compared. The p[4] ending is tried first and wins if a
        // text would match both.
        if (boost::algorithm::ends_with(*mode, p[4]))
            output.append(p[13]);
        else if (boost::algorithm::ends_with(*mode, p[5]))
        {
            // With the p[5] ending, any of the four settings p[7] to p[10] makes the row pairable
            // with p[15] as its value for now; any other setting gives p[14], which the second
            // pass never changes.
            if (counts_for_both || *setting == p[7] || *setting == p[8])
            {
                // Must come before the append: the current size is the index the next value will
                // get. If two lines give the same channel name, the later index replaces the
                // earlier one, and only that row can be overwritten below.
                pairable_rows[channel_name(*tile, location)] = values.size();
                output.append(p[15]);
            }
            else
                output.append(p[14]);
        }
        else
            output.append_unexpected_value(mode_key, *mode);
    }
    // Runs after all lines are read. It replaces values in place and adds none, so the number of
    // rows and their order stay as they are.
    for (const std::string& channel : paired_channels)
    {
        const auto row = pairable_rows.find(channel);
        if (row != pairable_rows.end())
            values[row->second] = p[16];
    }
}

void import_velot2e_starting_channel(IMPORT_DATA* import_data,
                                     IMPORT_DATA::IMPORT_FORMAT import_format,
                                     const FIELD_TYPE_DESCRIPTION* target,
                                     const FIELD_TYPE_ID*,
                                     NAMED_RULE_PARAMETERS& named_parameters,
                                     const std::string* block_type,
                                     RULE_PARAMETER_LIST& translation_parameters,
                                     std::vector<std::string>* messages,
                                     std::vector<std::string>& values)
{
    for_each_line_checked(import_data, import_format, target, block_type, translation_parameters, 0, messages, values,
                          [&](const IMPORT_LINES& lines, const IMPORT_OUTPUT& output) {
                              const std::string& path_key = named_text(named_parameters, "instance_path");
                              for (const IMPORT_LINE* line : lines)
                              {
                                  const unsigned rows = velot2e_rows(*line, named_parameters);
                                  // Inactive lines are left out before the path is looked at, so a
                                  // bad path on them causes no error.
                                  if (rows == 0)
                                      continue;
                                  const std::string* path = find_line_value(*line, path_key);
                                  std::string channel;
                                  // An absent path and one of the wrong form are treated alike:
                                  // every row of the line is left empty, with one message for the
                                  // line and not one per row.
                                  if (path == nullptr || !velot2e_starting_channel(*path, channel))
                                  {
                                      append_rows(output, rows, std::string());
                                      add_field_error(output);
                                      continue;
                                  }
                                  // Both rows of a two-row line get the same starting channel.
                                  append_rows(output, rows, channel);
                              }
                          });
}

void import_velot2e_vccert_voltage(IMPORT_DATA* import_data,
                                   IMPORT_DATA::IMPORT_FORMAT import_format,
                                   const FIELD_TYPE_DESCRIPTION* target,
                                   const FIELD_TYPE_ID*,
                                   NAMED_RULE_PARAMETERS& named_parameters,
                                   const std::string* block_type,
                                   RULE_PARAMETER_LIST& translation_parameters,
                                   std::vector<std::string>* messages,
                                   std::vector<std::string>& values)
{
    for_each_line_checked(import_data, import_format, target, block_type, translation_parameters, 0, messages, values,
                          [&](const IMPORT_LINES& lines, const IMPORT_OUTPUT& output) {
                              // Read once, since the rail voltage belongs to the import file and
                              // not to a single line.
                              const std::string voltage = vccert_voltage_text(import_data, named_parameters);
                              for (const IMPORT_LINE* line : lines)
                              {
                                  const unsigned rows = velot2e_rows(*line, named_parameters);
                                  if (rows == 0)
                                      continue;
                                  append_rows(output, rows, voltage);
                                  // Without a rail voltage, each active line still gets its empty
                                  // rows and its own message, so the column stays as long as the
                                  // starting channel column.
                                  if (voltage.empty())
                                      add_field_error(output);
                              }
                          });
}

void import_pll_vccert_voltage(IMPORT_DATA* import_data,
                               IMPORT_DATA::IMPORT_FORMAT import_format,
                               const FIELD_TYPE_DESCRIPTION* target,
                               const FIELD_TYPE_ID*,
                               NAMED_RULE_PARAMETERS& named_parameters,
                               const std::string* block_type,
                               RULE_PARAMETER_LIST& translation_parameters,
                               std::vector<std::string>* messages,
                               std::vector<std::string>& values)
{
    for_each_line_checked(import_data, import_format, target, block_type, translation_parameters, 0, messages, values,
                          [&](const IMPORT_LINES& lines, const IMPORT_OUTPUT& output) {
                              const std::string voltage = vccert_voltage_text(import_data, named_parameters);
                              // The contents of the lines don't matter here: every PLL line gets
                              // exactly one row with the same voltage, with no activity test as
                              // for Velot2e lines.
                              for (std::size_t line = 0; line < lines.size(); ++line)
                              {
                                  output.append(voltage);
                                  if (voltage.empty())
                                      add_field_error(output);
                              }
                          });
}

void import_tvk_protocol(IMPORT_DATA* import_data,
                         IMPORT_DATA::IMPORT_FORMAT import_format,
                         const FIELD_TYPE_DESCRIPTION* target,
                         const FIELD_TYPE_ID*,
                         NAMED_RULE_PARAMETERS& named_parameters,
                         const std::string* block_type,
                         RULE_PARAMETER_LIST& translation_parameters,
                         std::vector<std::string>* messages,
                         std::vector<std::string>& values)
{
    for_each_tvk_line(
        import_data, import_format, target, named_parameters, block_type, translation_parameters, messages, values,
        [&](const IMPORT_LINE& line, const TVK_LINE& sorted, const TVK_OCTET_TEXTS&, const IMPORT_OUTPUT& output) {
            const auto named = [&](const char* name) { return named_text(named_parameters, name); };
            // Takes the number of rows because a mixed line has to leave two empty values. It may
            // be called only before anything is appended for the line; otherwise the line would
            // end up with too many rows.
            const auto fail = [&](unsigned rows) {
                append_rows(output, rows, std::string());
                add_field_error(output);
            };
            switch (sorted.kind)
            {
            case TVK_CLASS::BOTH_DISABLED:
                return output.append(named("disabled_zan"));
            case TVK_CLASS::CXL_PAIR:
                return output.append(named("cxl_x16"));
            case TVK_CLASS::PIPE:
                return output.append(named("pipe_zan"));
            case TVK_CLASS::CXL_AND_PIPE:
                output.append(named("cxl_x8"));
                return output.append(named("pipe_zan"));
            case TVK_CLASS::PCIE_PAIR:
            {
                // Both lane widths must be present for a PCIE pair, even where the choice below
                // uses only the ip16 one.
                const std::string* lanes8 = find_line_value(line, named("ip8"));
                const std::string* lanes16 = lanes8 != nullptr ? find_line_value(line, named("ip16")) : nullptr;
                if (lanes16 == nullptr)
                    return fail(1);
                // The ip16 width is decisive: x16 and x4 each settle the result alone, and only x8
                // needs the ip8 width, where x8 gives the x8x8 text and x4 gives x8x4x4. Any other
                // pair of widths fails with one empty row.
                if (*lanes16 == named("x16"))
                    return output.append(named("pcie5_x16"));
                if (*lanes16 == named("x8") && *lanes8 == named("x8"))
                    return output.append(named("pcie5_x8x8"));
                if (*lanes16 == named("x8") && *lanes8 == named("x4"))
                    return output.append(named("pcie5_x8x4x4"));
                if (*lanes16 == named("x4"))
                    return output.append(named("pcie5_x4x4x4x4"));
                return fail(1);
            }
            case TVK_CLASS::PCIE_AND_PIPE:
            {
                // A mixed line needs only the ip16 width, and ip8 is not read. If the width is
                // absent or is neither x8 nor x4, both rows are left empty, the PIPE row included.
                const std::string* lanes16 = find_line_value(line, named("ip16"));
                if (lanes16 != nullptr && *lanes16 == named("x8"))
                    output.append(named("pcie5_x8"));
                else if (lanes16 != nullptr && *lanes16 == named("x4"))
                    output.append(named("pcie5_x4x4"));
                else
                    return fail(2);
                return output.append(named("pipe_zan"));
            }
            // Not reached, because for_each_tvk_line handles unusable lines before visiting. The
            // case is there so that the switch names every class.
            case TVK_CLASS::UNUSABLE:
                break;
            }
        });
}

void import_tvk_channel_count(IMPORT_DATA* import_data,
                              IMPORT_DATA::IMPORT_FORMAT import_format,
                              const FIELD_TYPE_DESCRIPTION* target,
                              const FIELD_TYPE_ID*,
                              NAMED_RULE_PARAMETERS& named_parameters,
                              const std::string* block_type,
                              RULE_PARAMETER_LIST& translation_parameters,
                              std::vector<std::string>* messages,
                              std::vector<std::string>& values)
{
    for_each_tvk_line(
        import_data, import_format, target, named_parameters, block_type, translation_parameters, messages, values,
        [&](const IMPORT_LINE&, const TVK_LINE& sorted, const TVK_OCTET_TEXTS& texts, const IMPORT_OUTPUT& output) {
            int count = 0;
            if (sorted.kind == TVK_CLASS::PIPE)
            {
                // Adds up the octets in use: PIPE octets with counts 8 and 4 give "12", and one
                // with count 4 beside a disabled octet gives "4". The sum therefore lies between 1
                // and 16.
                int sum = 0;
                // The pairs hold pointers to the octet texts in sorted, which outlives the loop,
                // so no text is copied.
                for (const auto& octet :
                     {std::make_pair(sorted.use_a, &sorted.octet_a), std::make_pair(sorted.use_b, &sorted.octet_b)})
                {
                    if (octet.first == OCTET_USE::DISABLED)
                        continue;
                    // One unreadable count voids the whole line: the partial sum is dropped and a
                    // single empty value takes its place.
                    if (!pipe_channel_count(*octet.second, texts, count))
                    {
                        output.append(std::string());
                        return add_field_error(output);
                    }
                    sum += count;
                }
                return output.append(std::to_string(sum));
            }
            if (sorted.rows() == 2)
            {
                // The PIPE octet's count goes into the first row.
                if (!pipe_channel_count(sorted.pipe_octet(), texts, count))
                {
                    append_rows(output, 2, std::string());
                    return add_field_error(output);
                }
                output.append(std::to_string(count));
                return output.append(std::string());
            }
            // The remaining classes, both octets disabled or a PCIE or CXL pair, get an empty
            // value without a message, as it is not an error for them to have no count.
            output.append(std::string());
        });
}

void import_tvk_starting_channel(IMPORT_DATA* import_data,
                                 IMPORT_DATA::IMPORT_FORMAT import_format,
                                 const FIELD_TYPE_DESCRIPTION* target,
                                 const FIELD_TYPE_ID*,
                                 NAMED_RULE_PARAMETERS& named_parameters,
                                 const std::string* block_type,
                                 RULE_PARAMETER_LIST& translation_parameters,
                                 std::vector<std::string>* messages,
                                 std::vector<std::string>& values)
{
    for_each_tvk_line(
        import_data, import_format, target, named_parameters, block_type, translation_parameters, messages, values,
        [](const IMPORT_LINE&, const TVK_LINE& sorted, const TVK_OCTET_TEXTS&, const IMPORT_OUTPUT& output) {
            if (sorted.rows() == 2)
            {
                output.append("0");
                return output.append("8");
            }
            // A single row starts at 8 only when octet A is disabled and the PIPE octet is B,
            // whose channels are 8 to 15. A line with both octets disabled gives "0", because its
            // class is not PIPE.
            output.append(sorted.kind == TVK_CLASS::PIPE && sorted.use_a == OCTET_USE::DISABLED ? "8" : "0");
        });
}

void import_tvk_xcvr_die_id(IMPORT_DATA* import_data,
                            IMPORT_DATA::IMPORT_FORMAT import_format,
                            const FIELD_TYPE_DESCRIPTION* target,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS& named_parameters,
                            const std::string* block_type,
                            RULE_PARAMETER_LIST& translation_parameters,
                            std::vector<std::string>* messages,
                            std::vector<std::string>& values)
{
    for_each_tvk_line(
        import_data, import_format, target, named_parameters, block_type, translation_parameters, messages, values,
        [&](const IMPORT_LINE& line, const TVK_LINE& sorted, const TVK_OCTET_TEXTS&, const IMPORT_OUTPUT& output) {
            const std::string* die = find_line_value(line, named_text(named_parameters, "die_id"));
            // A mixed line repeats the die in both rows. When it is absent, both are left empty
            // and the line gets one message.
            append_rows(output, sorted.rows(), die != nullptr ? *die : std::string());
            if (die == nullptr)
                add_field_error(output);
        });
}

void import_tvk_value_for_multi_row(IMPORT_DATA* import_data,
                                    IMPORT_DATA::IMPORT_FORMAT import_format,
                                    const FIELD_TYPE_DESCRIPTION* target,
                                    const FIELD_TYPE_ID*,
                                    NAMED_RULE_PARAMETERS& named_parameters,
                                    const std::string* block_type,
                                    RULE_PARAMETER_LIST& translation_parameters,
                                    std::vector<std::string>* messages,
                                    std::vector<std::string>& values)
{
    for_each_tvk_line(
        import_data, import_format, target, named_parameters, block_type, translation_parameters, messages, values,
        [&](const IMPORT_LINE&, const TVK_LINE& sorted, const TVK_OCTET_TEXTS&, const IMPORT_OUTPUT& output) {
            // The text is the same for every line; only the number of repeats depends on the line,
            // so that this column matches the other Y-tile columns. An unusable line gets an empty
            // value instead of the text.
            append_rows(output, sorted.rows(), named_text(named_parameters, "value"));
        });
}
} // namespace ZANO_IMPORT_FUNCTIONS_WV
