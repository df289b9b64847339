/*
 * Holds the parameter checks of the Kazrin import rules and the helpers and caches those rules
 * draw on. check_rule_parameters looks a rule up by its full name in a table built on first use
 * and fails with that rule's own wording. The logic and LUTRAM builders read whole blocks into
 * lists with one entry per line, insist on equal lengths and then group the lines by clock in
 * shared tables, which they empty first. get_drx_sample_rate shows the usual course of a rule:
 * check the parameters, find the block, then output a value for each line.
 */
#include "kazrin/zano_functions_kz.h"

#include "kazrin/zano_import_functions_kz.h"

#include "helpers.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>

using namespace ZANO_IMPORT_FUNCTIONS_JX;
using ZANO_IMPORT_FUNCTIONS_KZ::PARAMETER_CHECK;
using ZANO_IMPORT_FUNCTIONS_KZ::PARAMETER_CHECK_ROW;

namespace
{
// These texts are matched against the block names and keys of the imported data, so they have to
// keep the spelling and case of the file.
const std::string s_full_alm_block = "full_alm";
const std::string s_la_le_register_block = "la_le_register";
const std::string s_lutram_block = "lutram";

const std::string s_count_key = "COUNT";
const std::string s_regout_top = "REGOUT_TOP";
const std::string s_regout_bot = "REGOUT_BOT";
const std::string s_clock_rate_suffix = "#clock_rate";
const std::string s_toggle_rate_suffix = "#toggle_rate";
const std::string s_clock_rate_key = "clock_rate";
const std::string s_toggle_rate_key = "toggle_rate";
const std::string s_write_enable_key = "we#SP";

// The clock pins of a LUTRAM line whose toggle rates give its clock value.
const std::vector<std::string> s_lutram_clock_pin_keys = {
    "lsim[3]#toggle_rate",       "lsim[7]#toggle_rate",       "rowclk_buf[0]#toggle_rate", "rowclk_buf[1]#toggle_rate",
    "rowclk_buf[2]#toggle_rate", "rowclk_buf[3]#toggle_rate", "rowclk_buf[4]#toggle_rate", "rowclk_buf[5]#toggle_rate",
    "clkmx[0]#toggle_rate",      "clkmx[1]#toggle_rate",      "lsima#toggle_rate",         "lsimd#toggle_rate"};

// Versions whose logic lines name the Jaxmoor register outputs.
const std::vector<std::string> s_jaxmoor_logic_versions = {"7", "8"};

// The Kazrin multipliers of the element counts: a full ALM is two half ALMs.
constexpr int s_alm_multiplier = 2;
// A count of 10 on a full ALM line enters its table as 20, while a register line enters as 10.
constexpr int s_register_multiplier = 1;

// Wraps the message in a list because a table row holds one message per checked index; the other
// kinds of check use only the first.
std::vector<std::string> expects(const std::string& what)
{
    return {"ERROR: Function expects " + what};
}

// For rules whose wording differs from the common "expects N parameters." form; the message is
// taken as given.
PARAMETER_CHECK_ROW exactly(const std::string& rule, std::size_t count, const std::string& message)
{
    return {rule, PARAMETER_CHECK::EXACTLY, count, {message}};
}

// "ERROR: Function expects N parameters." for exactly N.
PARAMETER_CHECK_ROW exactly_n(const std::string& rule, std::size_t count)
{
    return {rule, PARAMETER_CHECK::EXACTLY, count, expects(std::to_string(count) + " parameters.")};
}

// "ERROR: Function expects N or more parameters." for at least N.
PARAMETER_CHECK_ROW at_least_n(const std::string& rule, std::size_t count)
{
    return {rule, PARAMETER_CHECK::AT_LEAST, count, expects(std::to_string(count) + " or more parameters.")};
}

// The prefixes are part of the lookup key. A rule has to pass its name with the namespace, or its
// check is not found.
const std::string s_zan = "ZAN_IMPORT_FUNCTIONS_KZ::";
const std::string s_zano = "ZANO_IMPORT_FUNCTIONS_KZ::";
const std::string s_exactly_0_unnamed = "ERROR: Function expects exactly 0 unnamed parameters.";
const std::string s_device_key_index = "ERROR: Function expects the device key to be at index 0 of the translation "
                                       "parameters";
const std::string s_es_suffix_text = "the engineering sample suffix to be at index ";

// Each row ties a rule's full name to the kind of check, the required count and the messages. A
// rule that calls check_rule_parameters needs a row here, since a name without one fails on its
// first call.
std::vector<PARAMETER_CHECK_ROW> make_parameter_check_table()
{
    std::vector<PARAMETER_CHECK_ROW> rows = {
        exactly(s_zan + "calculate_digital_freq", 0, s_exactly_0_unnamed),
        exactly(s_zan + "import_pdl_freq_and_issue_warning", 0, s_exactly_0_unnamed),
        {s_zan + "import_hps_legacy_versions", PARAMETER_CHECK::AT_LEAST, 6, expects("at least 6 parameters.")},
        {s_zan + "import_io_bank_legacy_versions", PARAMETER_CHECK::AT_LEAST, 1, expects("at least 1 parameters.")},
        exactly(s_zan + "import_modulation_mode_legacy_versions", 6, "ERROR: Function expects exactly 6 parameters."),
        {s_zan + "kz_import_auto_compute_from_jx_zan", PARAMETER_CHECK::AT_LEAST, 3, expects("at least 3 parameters.")},
        exactly(s_zano + "get_drx_sample_rate", 0, s_exactly_0_unnamed),
        exactly(s_zano + "import_pld_freq_and_issue_warning", 0, s_exactly_0_unnamed),
        exactly(s_zano + "import_pld_frequency", 0, s_exactly_0_unnamed),
        exactly_n(s_zano + "kz_io_get_zano_application", 0),
        exactly_n(s_zano + "kz_io_get_zano_io_std", 0),
        exactly_n(s_zano + "jx_io_get_zano_serdes_mode_kz", 1),
        exactly_n(s_zano + "xcvr_set_const_value_count_or_2x_count_times", 1),
        exactly_n(s_zano + "kz_io_get_serdes_mode_and_jfactor", 2),
        exactly_n(s_zano + "kz_io_get_serdes_rate", 2),
        exactly_n(s_zano + "xcvr_import_compensation", 2),
        exactly_n(s_zano + "kz_io_import_bank_type", 3),
        exactly_n(s_zano + "xcvr_get_operation_mode", 3),
        exactly_n(s_zano + "mx_devices_check", 4),
        exactly_n(s_zano + "kz_import_input_temp", 4),
        exactly_n(s_zano + "kz_import_main_junction_temp_mode", 4),
        exactly_n(s_zano + "import_digital_freq", 5),
        exactly_n(s_zano + "io_get_zano_pins_v6", 6),
        exactly_n(s_zano + "import_fec", 7),
        exactly_n(s_zano + "import_refclk", 8),
        exactly_n(s_zano + "io_get_zano_pins", 8),
        exactly_n(s_zano + "import_velot3_row_number_v12", 11),
        exactly_n(s_zano + "import_velot3_datarate_v12", 12),
        exactly_n(s_zano + "import_velot3_pcs_pma_interface_width_v12", 13),
        exactly_n(s_zano + "import_modulation_mode_v12", 13),
        exactly_n(s_zano + "import_velot3_channel_counts_v12", 14),
        exactly_n(s_zano + "import_velot3_datarate", 14),
        exactly_n(s_zano + "import_velot3_operation_mode_v12", 14),
        exactly_n(s_zano + "import_velot3_row_number", 14),
        exactly_n(s_zano + "import_ehip", 15),
        exactly_n(s_zano + "import_velot3_channel_counts", 16),
        exactly_n(s_zano + "import_velot3_operation_mode", 16),
        exactly_n(s_zano + "import_velot3_pcs_pma_interface_width", 17),
        exactly_n(s_zano + "import_modulation_mode", 17),
        at_least_n(s_zano + "xcvr_get_zano_field_value_count_or_2x_count_times", 2),
        at_least_n(s_zano + "xcvr_map_vccert_voltage_v10", 2),
        at_least_n(s_zano + "xcvr_map_zano_to_zan_value_kz", 3),
        at_least_n(s_zano + "xcvr_evaluate_if_else_chain_kz", 4),
        at_least_n(s_zano + "xcvr_get_w_or_u_tile", 5),
        at_least_n(s_zano + "pll_frequency_import_function_dependent_on_pll_type_kz", 5),
        at_least_n(s_zano + "xcvr_get_pma_pcs_datawidth", 7),
        at_least_n(s_zano + "import_velot3_function_output_for_multi_row_v12", 13),
        at_least_n(s_zano + "import_velot3_function_output_for_multi_row", 15),
        {s_zano + "io_get_zano_slew_rate", PARAMETER_CHECK::NAMED_EXACTLY, 6, expects("6 named parameters.")},
        {s_zano + "kz_import_device_from_version10",
         PARAMETER_CHECK::AT_INDICES,
         2,
         {s_device_key_index, "ERROR: Function expects " + s_es_suffix_text + "1 of the translation parameters"}},
        {s_zano + "kz_import_device_from_version7",
         PARAMETER_CHECK::AT_INDICES,
         3,
         {s_device_key_index, "ERROR: Function expects the family key to be at index 1 of the translation parameters",
          "ERROR: Function expects " + s_es_suffix_text + "2 of the translation parameters"}},
    };
    return rows;
}

// Indexes the table by rule name once, on the first call. The map stores pointers into the table's
// rows, so that table must never be changed or moved after it is built. If a name occurs twice,
// emplace keeps the first row and ignores the second.
const PARAMETER_CHECK_ROW* find_parameter_check(const std::string& rule)
{
    static const std::unordered_map<std::string, const PARAMETER_CHECK_ROW*> s_rows = [] {
        std::unordered_map<std::string, const PARAMETER_CHECK_ROW*> rows;
        for (const PARAMETER_CHECK_ROW& row : ZANO_IMPORT_FUNCTIONS_KZ::parameter_check_table())
            rows.emplace(row.rule, &row);
        return rows;
    }();
    const auto found = s_rows.find(rule);
    return found == s_rows.end() ? nullptr : found->second;
}

// The percentage of a toggle rate at a clock, in tenths rounded half away
// from zero: the toggle rate's fraction is dropped first.
double toggle_percentage(int64_t clock_rate, double toggle_rate)
{
    // A line without a clock counts as 0 percent, which also avoids the division by zero.
    if (clock_rate == 0)
        return 0.0;
    const double truncated = static_cast<double>(truncate_to_int64(toggle_rate));
    // Scaling by 1000 before rounding and dividing by 10 afterwards leaves one decimal. A toggle
    // rate of 37500000.9 at a clock of 300000000 is cut to 37500000, gives 125 and ends as 12.5.
    const double percentage =
        static_cast<double>(HELPERS::round_to_int64(1000.0 * truncated / static_cast<double>(clock_rate))) / 10.0;
    ZAN_ASSERT_MSG(percentage >= 0, "double_percentage >= 0");
    return percentage;
}

// The percentage in fixed notation with one decimal, whatever locale the
// process runs in.
std::string logic_group_key(int64_t clock_rate, double percentage)
{
    // Sixty-four characters are ample for what toggle_percentage returns: a 64-bit integer divided
    // by ten has at most 18 digits before the point. A longer number would make to_chars report an
    // error, which the check below turns into a failure.
    char text[64];
    const std::to_chars_result printed =
        std::to_chars(std::begin(text), std::end(text), percentage, std::chars_format::fixed, 1);
    ZAN_ASSERT(printed.ec == std::errc());
    // to_chars writes no terminating zero, so the text ends at the returned pointer. A clock of
    // 300000000 at 12.5 percent gives "freq300000000perc12.5", and a line without a clock
    // "freq0perc0.0".
    return "freq" + std::to_string(clock_rate) + "perc" + std::string(text, printed.ptr);
}

// A line's value of the key through the strict parser; the empty text and the
// row's message when the key is missing or its value is not a number.
template <typename NUMBER>
bool line_number(const IMPORT_LINE& line,
                 const std::string& key,
                 const IMPORT_OUTPUT& output,
                 NUMBER& value,
                 bool (*parse)(const std::string&, NUMBER&))
{
    // On failure the row already has its output, so a caller that gets false must go on to the
    // next line without appending again, and must not use the value.
    const std::string* text = output.value_or_missing(line, key);
    if (text == nullptr)
        return false;
    if (parse(*text, value))
        return true;
    output.append_unexpected_value(key, *text);
    return false;
}

// Ranks two registers by activity. A register without a clock ranks as 0, so it cannot displace
// one that toggles at a positive rate.
double ratio(double toggle_rate, int64_t clock_rate)
{
    return clock_rate == 0 ? 0.0 : toggle_rate / static_cast<double>(clock_rate);
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_KZ
{
const std::vector<PARAMETER_CHECK_ROW>& parameter_check_table()
{
    // Built on the first call and not at program start, because the rows are put together from the
    // file-scope strings above, which have to be initialised by then.
    static const std::vector<PARAMETER_CHECK_ROW> s_table = make_parameter_check_table();
    return s_table;
}

void check_rule_parameters(const std::string& rule,
                           const RULE_PARAMETER_LIST& parameters,
                           const NAMED_RULE_PARAMETERS& named_parameters)
{
    // Rule names are plain texts that no compiler checks, so a misspelled or unlisted one is
    // reported here instead of passing without a check.
    const PARAMETER_CHECK_ROW* row = find_parameter_check(rule);
    ZAN_ASSERT_MSG(row != nullptr, "The import function " + rule + " has no parameter check.");
    switch (row->check)
    {
    // This kind and AT_LEAST look only at the unnamed parameters; surplus named ones go unnoticed.
    case PARAMETER_CHECK::EXACTLY:
        ZAN_ASSERT_MSG(parameters.size() == row->count, row->messages.front());
        break;
    case PARAMETER_CHECK::AT_LEAST:
        ZAN_ASSERT_MSG(parameters.size() >= row->count, row->messages.front());
        break;
    case PARAMETER_CHECK::NAMED_EXACTLY:
        ZAN_ASSERT_MSG(named_parameters.size() == row->count, row->messages.front());
        break;
    // Such a row needs one message per index, as each missing position has its own text. With a
    // single parameter and a count of 3, index 0 passes and index 1 fails with the second message.
    case PARAMETER_CHECK::AT_INDICES:
        for (std::size_t index = 0; index < row->count; ++index)
            ZAN_ASSERT_MSG(index < parameters.size(), row->messages.at(index));
        break;
    }
}

// Fixes the number type and parser of line_number to floating point; line_int64 does the same for
// whole numbers, so both report gaps and bad texts alike.
bool line_double(const IMPORT_LINE& line, const std::string& key, const IMPORT_OUTPUT& output, double& value)
{
    return line_number(line, key, output, value, HELPERS::string_to_double);
}

bool line_int64(const IMPORT_LINE& line, const std::string& key, const IMPORT_OUTPUT& output, int64_t& value)
{
    return line_number(line, key, output, value, HELPERS::try_parse_int64);
}

// Unlike the line readers, a missing key here adds only a message and no value, so the calling
// rule decides what to output. The value is left untouched in that case.
bool header_value(const IMPORT_DATA& data, const std::string& key, const IMPORT_OUTPUT& output, std::string& value)
{
    if (!data.key_exists_in_header(key))
    {
        output.add_message(make_missing_keys_message(output.target(), output.block_type(), key, output.format()));
        return false;
    }
    value = data.get_header_data(key);
    return true;
}

// Compares the version as text, so "7" matches while "7.0" or "17" does not.
bool is_jaxmoor_logic_layout(const std::string& version)
{
    return std::find(s_jaxmoor_logic_versions.begin(), s_jaxmoor_logic_versions.end(), version) !=
           s_jaxmoor_logic_versions.end();
}

// Fills the logic tables from the file, by a route that depends on the file's version: files with
// the Jaxmoor layout go through the shared builder, others through fill_logic_clock_table_kz once
// per block.
void build_logic_clock_cache_kz(const IMPORT_DATA& data)
{
    if (is_jaxmoor_logic_layout(data.get_import_version()))
    {
        build_logic_clock_cache(&data);
        return;
    }
    // The fill only appends to its table, so without emptying both first a second import would add
    // its lines to those of the first.
    full_alm_groups.clear();
    la_le_register_groups.clear();
    fill_logic_clock_table_kz(data, full_alm_groups, s_full_alm_block, s_alm_multiplier);
    fill_logic_clock_table_kz(data, la_le_register_groups, s_la_le_register_block, s_register_multiplier);
}

// Appends one pair of count and routing energy per line of the block to the group of the line's
// clock and toggle percentage. All lists are matched by index, which is why their lengths are
// checked before they are combined. Lines with equal clock and percentage share a group but stay
// separate entries in it.
void fill_logic_clock_table_kz(const IMPORT_DATA& data,
                               LOGIC_CLOCK_GROUPS& table,
                               const std::string& block_name,
                               int multiplier)
{
    const std::vector<std::string> blocks = {block_name};
    std::vector<int64_t> counts;
    collect_block_values_as_long64(&data, blocks, s_count_key, counts);
    const std::size_t lines = counts.size();

    std::vector<int64_t> frequencies;
    std::vector<double> toggle_rates;
    const bool has_top_clock =
        collect_block_values_as_long64(&data, blocks, s_regout_top + s_clock_rate_suffix, frequencies);
    const bool has_top_toggle =
        collect_block_values_as_double(&data, blocks, s_regout_top + s_toggle_rate_suffix, toggle_rates);
    std::vector<bool> two_ffs(lines, false);

    // One top key is enough to choose the layout with separate top and bottom registers. The
    // bottom lists then have to cover every line, too.
    if (has_top_clock || has_top_toggle)
    {
        std::vector<int64_t> bottom_frequencies;
        std::vector<double> bottom_toggle_rates;
        collect_block_values_as_long64(&data, blocks, s_regout_bot + s_clock_rate_suffix, bottom_frequencies);
        collect_block_values_as_double(&data, blocks, s_regout_bot + s_toggle_rate_suffix, bottom_toggle_rates);
        ZAN_ASSERT_MSG(lines == bottom_frequencies.size(), "lines == frequencies.size()");
        ZAN_ASSERT_MSG(lines == bottom_toggle_rates.size(), "lines == toggle_rates.size()");
        // This pass has to come before the next one, which overwrites the top values with the
        // bottom ones; afterwards it could no longer be told whether both registers were in use. A
        // register counts as active if its clock or its toggle rate is not zero.
        for (std::size_t i = 0; i < lines; ++i)
        {
            const bool top_active = frequencies[i] != 0 || toggle_rates[i] != 0.0;
            const bool bottom_active = bottom_frequencies[i] != 0 || bottom_toggle_rates[i] != 0.0;
            if (top_active && bottom_active)
            {
                counts[i] = multiply_counts(2, counts[i]);
                two_ffs[i] = true;
            }
        }
        for (std::size_t i = 0; i < lines; ++i)
        {
            // The line is represented by its more active register. Clock and toggle rate are taken
            // over together, so the percentage is never formed from two different registers, and a
            // tie keeps the top one.
            if (ratio(bottom_toggle_rates[i], bottom_frequencies[i]) > ratio(toggle_rates[i], frequencies[i]))
            {
                frequencies[i] = bottom_frequencies[i];
                toggle_rates[i] = bottom_toggle_rates[i];
            }
        }
    }
    else if (lines > 0)
    {
        // Without top keys the line has one clock and one toggle rate under plain keys. The lists
        // are emptied so that their length depends on these reads alone. The flags for two
        // registers stay false, so counts and energies are not adjusted.
        frequencies.clear();
        toggle_rates.clear();
        collect_block_values_as_long64(&data, blocks, s_clock_rate_key, frequencies);
        collect_block_values_as_double(&data, blocks, s_toggle_rate_key, toggle_rates);
    }

    std::vector<double> routing_energies;
    collect_routing_energy_per_line(&data, blocks, {s_regout_top, s_regout_bot}, routing_energies);
    ZAN_ASSERT(lines == frequencies.size());
    ZAN_ASSERT(lines == toggle_rates.size());
    ZAN_ASSERT_MSG(lines == routing_energies.size(), "lines == avg_routing_energies.size()");
    ZAN_ASSERT_MSG(lines == two_ffs.size(), "lines == regs_with_two_ffs.size()");

    for (std::size_t i = 0; i < lines; ++i)
    {
        const double percentage = toggle_percentage(frequencies[i], toggle_rates[i]);
        const int64_t count = multiply_counts(multiplier, counts[i]);
        // The count of such a line was doubled above, so halving the energy keeps count times
        // energy the same. A line of 10 with energy 8 and both registers active becomes 20 with
        // energy 4, and both make 80; the multiplier is applied on top of that.
        const double energy = two_ffs[i] ? routing_energies[i] / 2.0 : routing_energies[i];
        table[logic_group_key(frequencies[i], percentage)].emplace_back(count, energy);
    }
}

// Rebuilds the shared LUTRAM cache from nothing. Emptying comes first because the line collector
// appends, and the two steps after it receive the cache with the counts and write enables of each
// clock value already in place.
void build_lutram_cache_kz(const IMPORT_DATA& data)
{
    lutram_import_infos.clear();
    collect_lutram_lines_kz(data, lutram_import_infos);
    collect_lutram_alm_and_ff_info(&data, lutram_import_infos);
    derive_lutram_info(&data, lutram_import_infos);
}

// Groups the LUTRAM lines by clock value. Lines with the same value share one entry, in which the
// same index of the two lists belongs to the same line, so both must always be pushed together.
void collect_lutram_lines_kz(const IMPORT_DATA& data, LUTRAM_IMPORT_INFOS& cache)
{
    const std::vector<std::string> blocks = {s_lutram_block};
    std::vector<int64_t> clock_values;
    std::vector<int64_t> counts;
    std::vector<int64_t> write_enables;
    collect_lutram_clock_values_kz(data, blocks, clock_values);
    collect_block_values_as_long64(&data, blocks, s_count_key, counts);
    collect_block_values_as_long64(&data, blocks, s_write_enable_key, write_enables);
    // The clock list sets the number of lines. A line without a count or write enable would shift
    // the lists against each other, so differing lengths fail before anything is stored.
    const std::size_t line_count = clock_values.size();
    ZAN_ASSERT_MSG(line_count == counts.size(), "tr_line_count == static_cast<int>(counts.size())");
    ZAN_ASSERT_MSG(line_count == write_enables.size(), "tr_line_count == static_cast<int>(write_enables.size())");
    for (std::size_t i = 0; i < line_count; ++i)
    {
        LUTRAM_IMPORT_INFO& info = cache[clock_values[i]];
        info.lutram_counts.push_back(counts[i]);
        info.lutram_we_percentages.push_back(write_enables[i]);
    }
}

// Appends one clock value per line, the largest toggle rate among its clock pins. A line that
// names just two of the pins, with 100 and 250, gives 250.
void collect_lutram_clock_values_kz(const IMPORT_DATA& data,
                                    const std::vector<std::string>& block_names,
                                    std::vector<int64_t>& clock_values)
{
    for (const std::string& block_name : block_names)
        data.visit_key_views(block_name, s_lutram_clock_pin_keys, [&clock_values](const IMPORT_DATA::KEY_VIEWS& values) {
            bool at_least_one_valid_lutram_clock_specified = false;
            // Starting at 0 means that a line whose pins hold nothing above 0 gives 0.
            int64_t largest = 0;
            for (const std::optional<std::string_view>& value : values)
            {
                if (!value)
                    continue;
                // Keeps a pin that is present with the value 0 apart from a line that names no
                // clock pin; the latter fails after the loop.
                at_least_one_valid_lutram_clock_specified = true;
                largest = std::max(largest, parse_long64(*value));
            }
            ZAN_ASSERT(at_least_one_valid_lutram_clock_specified);
            clock_values.push_back(largest);
        });
}

// Two modes match if they are equal or if they differ only in their prefixes. With the prefixes
// "TX " and "RX ", "TX Basic" matches "RX Basic" but not "RX Other".
bool xcvr_tx_rx_modes_match(const std::string& tx,
                            const std::string& rx,
                            const std::string& tx_prefix,
                            const std::string& rx_prefix)
{
    if (tx == rx)
        return true;
    // Both prefixes have to be present before the remainders are compared. This also guarantees
    // that the offsets below lie within the texts, as compare throws on a start position past the
    // end.
    if (tx.compare(0, tx_prefix.size(), tx_prefix) != 0 || rx.compare(0, rx_prefix.size(), rx_prefix) != 0)
        return false;
    return tx.compare(tx_prefix.size(), std::string::npos, rx, rx_prefix.size(), std::string::npos) == 0;
}

void get_drx_sample_rate(IMPORT_DATA* import_data,
                         IMPORT_DATA::IMPORT_FORMAT format,
                         const FIELD_TYPE_DESCRIPTION* target,
                         const FIELD_TYPE_ID*,
                         NAMED_RULE_PARAMETERS& named_parameters,
                         const std::string* block_type,
                         RULE_PARAMETER_LIST& parameters,
                         std::vector<std::string>* messages,
                         std::vector<std::string>& values)
{
    // Runs before the named parameter is read and before the block is looked up, so a wrongly
    // written rule fails even for a file without that block.
    check_rule_parameters("ZANO_IMPORT_FUNCTIONS_KZ::get_drx_sample_rate", parameters, named_parameters);
    const std::string& key = named_text(named_parameters, "field");
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    if (lines == nullptr)
        return;
    const IMPORT_OUTPUT output(format, target, block_type, messages, values);
    run_import_rule("get_drx_sample_rate", block_type, values, [&] {
        for (const IMPORT_LINE* line : *lines)
        {
            // For a line without the key, value_or_missing deals with the row itself, so the loop
            // goes on to the next line without an append of its own.
            const std::string* text = output.value_or_missing(*line, key);
            if (text == nullptr)
                continue;
            // Samples per second, written in binary digits.
            const int64_t samples_per_second = HELPERS::binary_string_to_integer(*text);
            // Division by 1e9 turns the rate into billions of samples per second: binary digits
            // that stand for 2500000000 give 2.5.
            output.append(HELPERS::double_to_string(static_cast<double>(samples_per_second) / 1e9));
        }
    });
}
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
