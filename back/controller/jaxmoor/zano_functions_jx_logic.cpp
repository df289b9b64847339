// The import functions of the logic and LUTRAM pages of a host-tool export
// file: the logic rows come from the logic clock groups, the LUTRAM rows from
// the LUTRAM cache (both filled by the pre-import step), and the two memory
// rules of version-6 files read the lines of their block.

#include "jaxmoor/zano_functions_jx.h"
#include "jaxmoor/zano_import_functions_jx.h"

#include "controller.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "zan_exception.h"

#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace ZANO_IMPORT_FUNCTIONS_JX
{
namespace
{
// The deepest memory block a version-6 row may describe; deeper ones are split.
const int s_max_mlab_depth = 32;

// The logic groups in row order: the logic cells, then the registers.
const LOGIC_CLOCK_GROUPS* const s_logic_tables[] = {&full_alm_groups, &la_le_register_groups};

// Adds up the first member of each line; the second, which logic_routing_metric_values weights by
// the count, plays no part. An empty group gives 0. The sum stays in 64 bits on its way to the row
// text.
int64_t group_count_sum(const std::vector<LOGIC_LINE_COUNT_AND_ENERGY>& lines)
{
    int64_t sum = 0;
    for (const LOGIC_LINE_COUNT_AND_ENERGY& line : lines)
        sum = add_counts(sum, line.first);
    return sum;
}

// One row per group of the table: its count sum, or "0" when not summed.
void append_group_sums(const LOGIC_CLOCK_GROUPS& table, bool summed, std::vector<std::string>& values)
{
    // The table that is not summed still gets a row per group, so that both count columns have the
    // same length. With 3 cell groups and 2 register groups, the cell column is three sums and
    // then "0", "0", and the register column is "0", "0", "0" and then two sums.
    for (const auto& group : table)
        values.push_back(summed ? std::to_string(group_count_sum(group.second)) : std::string("0"));
}

// Writes a metric with six digits after the point, so 0.0125 becomes "1.250000e-02". A metric far
// below one keeps its leading digits this way, which a fixed notation would round off.
std::string format_scientific(double value)
{
    // The stream is local, so the scientific flag and the precision set on it reach no other
    // output.
    std::ostringstream stream;
    stream << std::scientific << std::setprecision(6) << value;
    return stream.str();
}

// The routing metric (or its bin) of every group of the table, the thresholds
// read for the cell attribute at the file's core voltage.
void logic_routing_metric_values(const std::string& attribute,
                                 const LOGIC_CLOCK_GROUPS& table,
                                 bool write_metric,
                                 unsigned level_count,
                                 const FIELD_TYPE_ID& voltage_field,
                                 IMPORT_DATA* data,
                                 ZAN_FAMILY family,
                                 std::vector<std::string>& values)
{
    // The thresholds depend on the attribute and the voltage, not on a group, so one lookup serves
    // the whole table. It runs before the loop even when the metric itself is written, although
    // only the bin uses its result.
    std::vector<double> thresholds;
    utilization_factor_thresholds_at_vcc("la_lab", attribute, level_count, voltage_field, data, thresholds, family);
    for (const auto& group : table)
    {
        // The metric is the mean of the lines' second members weighted by their counts. Lines (10,
        // 2.0) and (30, 4.0) give a count_sum of 40 and a total of 20 + 120 = 140, so the metric
        // is 3.5. Both sums restart for each group.
        double count_sum = 0.0;
        double total = 0.0;
        for (const LOGIC_LINE_COUNT_AND_ENERGY& line : group.second)
        {
            count_sum += static_cast<double>(line.first);
            total += static_cast<double>(line.first) * line.second;
        }
        // A group of no cells (lines of count 0) routes nothing.
        const double metric = count_sum == 0 ? 0.0 : total / count_sum;
        // The same metric gives either column: its own value as text, or the number of the bin it
        // falls in among the thresholds.
        values.push_back(write_metric ? format_scientific(metric)
                                      : std::to_string(utilization_factor_bin(thresholds, metric)));
    }
}

// Calls visit with each LUTRAM line of the cache, the clocks in ascending
// order and their lines in file order, after checking that the record's
// per-line lists agree.
template <typename VISIT>
void for_each_lutram_line(VISIT visit)
{
    for (const auto& entry : lutram_import_infos)
    {
        const LUTRAM_IMPORT_INFO& info = entry.second;
        // The length of the depth list is the reference for the record. Only the cell and
        // write-enable lists are compared with it here, so the rules that read these three may
        // index them directly, while those that read the counts or the toggle rates use at(),
        // which throws on an index beyond the end.
        const int count = static_cast<int>(info.lutram_depth_ff_count_per_lutram.size());
        ZAN_ASSERT(count == static_cast<int>(info.lutram_alm_count_per_lutram.size()));
        ZAN_ASSERT(count == static_cast<int>(info.lutram_we_percentages.size()));
        for (int i = 0; i < count; ++i)
            visit(entry.first, info, static_cast<std::size_t>(i));
    }
}

// A LUTRAM line's toggle ratio, limited to one half; a ratio clearly above
// the limit is reported under the rule's own row counter.
std::string limited_toggle_ratio(double ratio,
                                 unsigned row,
                                 const FIELD_TYPE_DESCRIPTION* target,
                                 std::vector<std::string>* messages)
{
    // A ratio over one half is always written as one half, but the message has a margin: 0.53 is
    // cut to 0.5 silently, while 0.60 is cut to 0.5 and reported.
    const double limit = 0.5;
    if (ratio <= limit)
        return format_fixed(ratio);
    // Widened to double, the float constant lies slightly above 0.55, so a ratio of exactly 0.55
    // in double is still cut without a message. Writing the constant as a plain double would move
    // that edge.
    if (ratio > static_cast<double>(0.55f))
        messages->push_back(limited_ratio_message(row, target, limit, ratio));
    return format_fixed(limit);
}

// The width of a LUTRAM row from its logic cells per LUTRAM.
int64_t lutram_width(int64_t alms_per_lutram)
{
    // Counts from 1 to 9 are the width itself, anything below 1 becomes 1 and anything above 9
    // becomes 20. So 0 gives 1, 7 gives 7, and both 10 and 15 give 20.
    if (alms_per_lutram < 1)
        return 1;
    return alms_per_lutram <= 9 ? alms_per_lutram : 20;
}

// The LUTRAM rules that write one text per cache line.
template <typename TEXT>
void import_lutram_rows(const char* function_name,
                        const std::string* block_type,
                        std::vector<std::string>& values,
                        TEXT text)
{
    // The LUTRAM columns line up row by row because each rule built on this helper walks the same
    // cache in the same order and adds one text per line. A rule that skipped a line would shift
    // the rest of its column against the others.
    run_import_rule(function_name, block_type, values, [&] {
        for_each_lutram_line([&](int64_t clock_toggle_rate, const LUTRAM_IMPORT_INFO& info, std::size_t i) {
            values.push_back(text(clock_toggle_rate, info, i));
        });
    });
}
} // namespace

// Gives the logic page a column of empty texts, one per group of both tables, so that a field
// without data in the file is as long as the computed logic columns. It reads only the table
// sizes, and with both tables empty it adds nothing.
void default_values_for_logic_v7(IMPORT_DATA*,
                                 IMPORT_DATA::IMPORT_FORMAT,
                                 const FIELD_TYPE_DESCRIPTION*,
                                 const FIELD_TYPE_ID*,
                                 NAMED_RULE_PARAMETERS&,
                                 const std::string*,
                                 RULE_PARAMETER_LIST&,
                                 std::vector<std::string>*,
                                 std::vector<std::string>& values)
{
    for (const LOGIC_CLOCK_GROUPS* table : s_logic_tables)
        values.insert(values.end(), table->size(), std::string());
}

// Fills the count column of the logic cells: real sums on the rows of full_alm_groups and "0" on
// the register rows. The tables must come in the order of s_logic_tables, because the frequency
// and default columns follow that order and rows are matched by position only.
void jx_half_alm_import(IMPORT_DATA*,
                        IMPORT_DATA::IMPORT_FORMAT,
                        const FIELD_TYPE_DESCRIPTION*,
                        const FIELD_TYPE_ID*,
                        NAMED_RULE_PARAMETERS&,
                        const std::string* block_type,
                        RULE_PARAMETER_LIST&,
                        std::vector<std::string>*,
                        std::vector<std::string>& values)
{
    run_import_rule("jx_half_alm_import", block_type, values, [&] {
        append_group_sums(full_alm_groups, true, values);
        append_group_sums(la_le_register_groups, false, values);
    });
}

// The counterpart of jx_half_alm_import with the flags swapped: a row that has a sum in one column
// has "0" in the other. The order of the tables stays the same, so the two columns describe the
// same groups.
void jx_ff_import(IMPORT_DATA*,
                  IMPORT_DATA::IMPORT_FORMAT,
                  const FIELD_TYPE_DESCRIPTION*,
                  const FIELD_TYPE_ID*,
                  NAMED_RULE_PARAMETERS&,
                  const std::string* block_type,
                  RULE_PARAMETER_LIST&,
                  std::vector<std::string>*,
                  std::vector<std::string>& values)
{
    run_import_rule("jx_ff_import", block_type, values, [&] {
        append_group_sums(full_alm_groups, false, values);
        append_group_sums(la_le_register_groups, true, values);
    });
}

// Recovers the clock rate of each group from the text of its key, which holds it between a prefix
// as long as "freq" and the word "perc". For the key "freq250000000perc12" the number runs from
// index 4 up to index 13, and the row value is 250.
void jx_logic_frequency_import(IMPORT_DATA*,
                               IMPORT_DATA::IMPORT_FORMAT,
                               const FIELD_TYPE_DESCRIPTION*,
                               const FIELD_TYPE_ID*,
                               NAMED_RULE_PARAMETERS&,
                               const std::string* block_type,
                               RULE_PARAMETER_LIST&,
                               std::vector<std::string>*,
                               std::vector<std::string>& values)
{
    run_import_rule("jx_logic_frequency_import", block_type, values, [&] {
        const std::string freq = "freq";
        const std::size_t freq_len = freq.size();
        for (const LOGIC_CLOCK_GROUPS* table : s_logic_tables)
            for (const auto& group : *table)
            {
                const std::string& key = group.first;
                const std::size_t perc_index = key.find("perc");
                // A key without "perc" would make the length below meaningless, so it is refused
                // first.
                ZAN_ASSERT(perc_index != key.npos);
                // At least one character must stand between the prefix and "perc". In "freqperc"
                // the word starts at index 4, which equals the prefix length, and the key is
                // refused instead of an empty number being parsed.
                ZAN_ASSERT(perc_index > freq_len);
                const int64_t clock_rate = parse_long64(key.substr(freq_len, perc_index - freq_len));
                // The rate is converted to double before the division, so 312500000 gives 312.5
                // and not a truncated 312.
                values.push_back(format_fixed(static_cast<double>(clock_rate) / 1e6));
            }
    });
}

// Writes the routing metric, or its bin, for the rows of both logic tables. The five parameters
// are, in order: whether to write the metric or the bin, the number of threshold levels, the two
// texts that identify the voltage field, and the family name.
void jx_logic_routing_metric_import(IMPORT_DATA* import_data,
                                    IMPORT_DATA::IMPORT_FORMAT,
                                    const FIELD_TYPE_DESCRIPTION*,
                                    const FIELD_TYPE_ID*,
                                    NAMED_RULE_PARAMETERS&,
                                    const std::string* block_type,
                                    RULE_PARAMETER_LIST& translation_parameters,
                                    std::vector<std::string>*,
                                    std::vector<std::string>& values)
{
    // The count is checked before any parameter is read by its index, as the body reads positions
    // 0 to 4.
    ZAN_ASSERT(translation_parameters.size() == 5);
    run_import_rule("jx_logic_routing_metric_import", block_type, values, [&] {
        const bool write_metric = bool_parameter(translation_parameters, 0);
        const unsigned level_count = unsigned_parameter(translation_parameters, 1);
        const FIELD_TYPE_ID voltage_field(parameter_text(translation_parameters, 2),
                                          parameter_text(translation_parameters, 3));
        const ZAN_FAMILY family = CONTROLLER::get_family(parameter_text(translation_parameters, 4));
        // A family that is not known is refused before thresholds are looked up for it.
        ZAN_ASSERT(family != ZAN_FAMILY::INVALID);
        // Rows are appended only when every group has its metric, so a
        // failing group leaves the values as they were.
        std::vector<std::string> rows;
        // Each table is paired with its own cell attribute, since the thresholds are read per
        // attribute. The cells go first and the registers second, as in the other logic columns.
        logic_routing_metric_values("le_comb", full_alm_groups, write_metric, level_count, voltage_field, import_data,
                                    family, rows);
        logic_routing_metric_values("le_ff_q", la_le_register_groups, write_metric, level_count, voltage_field,
                                    import_data, family, rows);
        values.insert(values.end(), rows.begin(), rows.end());
    });
}

// Writes the stored count of each LUTRAM line unchanged. The list is read with at() because
// for_each_lutram_line does not compare its length with the others.
void jx_ver7_lutram_count(IMPORT_DATA*,
                          IMPORT_DATA::IMPORT_FORMAT,
                          const FIELD_TYPE_DESCRIPTION*,
                          const FIELD_TYPE_ID*,
                          NAMED_RULE_PARAMETERS&,
                          const std::string* block_type,
                          RULE_PARAMETER_LIST&,
                          std::vector<std::string>*,
                          std::vector<std::string>& values)
{
    import_lutram_rows("jx_ver7_lutram_count", block_type, values,
                       [](int64_t, const LUTRAM_IMPORT_INFO& info, std::size_t i) {
                           return std::to_string(info.lutram_counts.at(i));
                       });
}

// Gives an empty text for each cache line, so the column keeps the length of the other LUTRAM
// columns. It still goes through the cache walk, and so through the length checks of each record.
void jx_ver7_lutram_default(IMPORT_DATA*,
                            IMPORT_DATA::IMPORT_FORMAT,
                            const FIELD_TYPE_DESCRIPTION*,
                            const FIELD_TYPE_ID*,
                            NAMED_RULE_PARAMETERS&,
                            const std::string* block_type,
                            RULE_PARAMETER_LIST&,
                            std::vector<std::string>*,
                            std::vector<std::string>& values)
{
    import_lutram_rows("jx_ver7_lutram_default", block_type, values,
                       [](int64_t, const LUTRAM_IMPORT_INFO&, std::size_t) { return std::string(); });
}

// The type does not depend on the line: each row gets the same text, and the cache walk only
// decides how many rows there are.
void jx_ver7_lutram_type(IMPORT_DATA*,
                         IMPORT_DATA::IMPORT_FORMAT,
                         const FIELD_TYPE_DESCRIPTION*,
                         const FIELD_TYPE_ID*,
                         NAMED_RULE_PARAMETERS&,
                         const std::string* block_type,
                         RULE_PARAMETER_LIST&,
                         std::vector<std::string>*,
                         std::vector<std::string>& values)
{
    import_lutram_rows("jx_ver7_lutram_type", block_type, values,
                       [](int64_t, const LUTRAM_IMPORT_INFO&, std::size_t) { return std::string("MLAB"); });
}

void jx_ver7_lutram_freq(IMPORT_DATA*,
                         IMPORT_DATA::IMPORT_FORMAT,
                         const FIELD_TYPE_DESCRIPTION*,
                         const FIELD_TYPE_ID*,
                         NAMED_RULE_PARAMETERS&,
                         const std::string* block_type,
                         RULE_PARAMETER_LIST&,
                         std::vector<std::string>*,
                         std::vector<std::string>& values)
{
    import_lutram_rows("jx_ver7_lutram_freq", block_type, values,
                       [](int64_t clock_toggle_rate, const LUTRAM_IMPORT_INFO&, std::size_t) {
                           // A clock toggles twice per cycle, so toggles per second over two
                           // million give MHz: 500000000 toggles become 250. The logic frequency
                           // is divided by 1e6 instead because its key holds the rate and not the
                           // toggles.
                           return format_fixed(static_cast<double>(clock_toggle_rate) / 2e6);
                       });
}

void jx_ver7_lutram_width(IMPORT_DATA*,
                          IMPORT_DATA::IMPORT_FORMAT,
                          const FIELD_TYPE_DESCRIPTION*,
                          const FIELD_TYPE_ID*,
                          NAMED_RULE_PARAMETERS&,
                          const std::string* block_type,
                          RULE_PARAMETER_LIST&,
                          std::vector<std::string>*,
                          std::vector<std::string>& values)
{
    import_lutram_rows("jx_ver7_lutram_width", block_type, values,
                       [](int64_t, const LUTRAM_IMPORT_INFO& info, std::size_t i) {
                           // The width is not stored but derived from the logic cells of one
                           // LUTRAM. Direct indexing is enough, as the length of this list was
                           // checked for the record.
                           return std::to_string(lutram_width(info.lutram_alm_count_per_lutram[i]));
                       });
}

void jx_ver7_lutram_depth(IMPORT_DATA*,
                          IMPORT_DATA::IMPORT_FORMAT,
                          const FIELD_TYPE_DESCRIPTION*,
                          const FIELD_TYPE_ID*,
                          NAMED_RULE_PARAMETERS&,
                          const std::string* block_type,
                          RULE_PARAMETER_LIST&,
                          std::vector<std::string>*,
                          std::vector<std::string>& values)
{
    import_lutram_rows(
        "jx_ver7_lutram_depth", block_type, values, [](int64_t, const LUTRAM_IMPORT_INFO& info, std::size_t i) {
            // The depth is two to the power of the flip-flop count: 0 gives 1 and 5 gives 32. Both
            // bounds must be checked before the shift, which is made on a 64-bit one so that it is
            // not limited to the width of int.
            const int64_t ff_count = info.lutram_depth_ff_count_per_lutram[i];
            ZAN_ASSERT_MSG(ff_count <= LUTRAM_IMPORT_INFO::MAX_FF_PER_LUTRAM, "ff_count <= MAX_FF_PER_LUTRAM");
            // The cache never holds a negative count; refuse one rather
            // than shift by it.
            ZAN_ASSERT(ff_count >= 0);
            return std::to_string(int64_t(1) << ff_count);
        });
}

void jx_ver7_lutram_wren(IMPORT_DATA*,
                         IMPORT_DATA::IMPORT_FORMAT,
                         const FIELD_TYPE_DESCRIPTION*,
                         const FIELD_TYPE_ID*,
                         NAMED_RULE_PARAMETERS&,
                         const std::string* block_type,
                         RULE_PARAMETER_LIST&,
                         std::vector<std::string>*,
                         std::vector<std::string>& values)
{
    import_lutram_rows("jx_ver7_lutram_wren", block_type, values,
                       [](int64_t, const LUTRAM_IMPORT_INFO& info, std::size_t i) {
                           // The cache holds a percentage and the row a fraction, so 25 becomes
                           // 0.25. The conversion to double comes first to keep the division from
                           // dropping the fraction.
                           return format_fixed(static_cast<double>(info.lutram_we_percentages[i]) / 100);
                       });
}

void jx_ver7_lutram_toggle_rate(IMPORT_DATA*,
                                IMPORT_DATA::IMPORT_FORMAT,
                                const FIELD_TYPE_DESCRIPTION* target,
                                const FIELD_TYPE_ID*,
                                NAMED_RULE_PARAMETERS&,
                                const std::string* block_type,
                                RULE_PARAMETER_LIST&,
                                std::vector<std::string>* messages,
                                std::vector<std::string>& values)
{
    // The counter lives outside the row function so that it runs on across the clocks; the index i
    // restarts with each record and could not number the rows.
    unsigned row = 0;
    import_lutram_rows("jx_ver7_lutram_toggle_rate", block_type, values,
                       [&](int64_t, const LUTRAM_IMPORT_INFO& info, std::size_t i) {
                           // Counted before use and for lines that need no message too, so the
                           // first cache line is row 1 and a message names the line's place in the
                           // column.
                           ++row;
                           // The stored value is used as a ratio as it is, without the division by
                           // 100 that the write-enable rule makes.
                           return limited_toggle_ratio(info.lutram_tr_percentages.at(i), row, target, messages);
                       });
}

void jx_ver6_mlab_count(IMPORT_DATA* import_data,
                        IMPORT_DATA::IMPORT_FORMAT import_format,
                        const FIELD_TYPE_DESCRIPTION* target,
                        const FIELD_TYPE_ID*,
                        NAMED_RULE_PARAMETERS&,
                        const std::string* block_type,
                        RULE_PARAMETER_LIST& translation_parameters,
                        std::vector<std::string>* messages,
                        std::vector<std::string>& values)
{
    // The two parameters are the key of the count and the key of the depth, in that order.
    check_parameter_count(translation_parameters, 2);
    run_import_rule("jx_ver6_mlab_count", block_type, values, [&] {
        const std::string& count_key = parameter_text(translation_parameters, 0);
        const std::string& depth_key = parameter_text(translation_parameters, 1);
        const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
        const IMPORT_LINES* lines = find_import_block(import_data, block_type);
        // A file without this block gives no rows and no message.
        if (lines == nullptr)
            return;
        for (const IMPORT_LINE* line : *lines)
        {
            const std::string* count = output.value_or_missing(*line, count_key);
            // Nothing is appended here, so what becomes of the row of a line without a count is
            // left to value_or_missing.
            if (count == nullptr)
                continue;
            const std::string* depth = find_line_value(*line, depth_key);
            // Without a depth, or with one of 32 or less, no split is needed and the count is
            // copied as text without being parsed. The null test must come first, as the second
            // test reads the text.
            if (depth == nullptr || standard_stoi(*depth) <= s_max_mlab_depth)
            {
                output.append(*count);
                continue;
            }
            // The product of two ints read from the file is formed in 64 bits;
            // one beyond the int range of the field is reported, not wrapped.
            const int64_t factor = HELPERS::div_round_up(standard_stoi(*depth), s_max_mlab_depth);
            const int64_t product = static_cast<int64_t>(standard_stoi(*count)) * factor;
            if (product < std::numeric_limits<int>::min() || product > std::numeric_limits<int>::max())
            {
                // For example, count 2000000000 at depth 64 has factor 2, and 4000000000 exceeds
                // the int range. The message takes its row number before the append below adds
                // this row; the empty text then keeps the later rows in place.
                output.add_message(make_row_import_error_message(output.next_row(), target));
                output.append(std::string());
                continue;
            }
            output.append(std::to_string(product));
        }
    });
}

void jx_ver6_mlab_depth(IMPORT_DATA* import_data,
                        IMPORT_DATA::IMPORT_FORMAT import_format,
                        const FIELD_TYPE_DESCRIPTION* target,
                        const FIELD_TYPE_ID*,
                        NAMED_RULE_PARAMETERS&,
                        const std::string* block_type,
                        RULE_PARAMETER_LIST& translation_parameters,
                        std::vector<std::string>* messages,
                        std::vector<std::string>& values)
{
    // The only parameter is the key of the depth. This rule goes with jx_ver6_mlab_count: where
    // this one lowers the depth, that one raises the count by the same factor.
    check_parameter_count(translation_parameters, 1);
    run_import_rule("jx_ver6_mlab_depth", block_type, values, [&] {
        const std::string& depth_key = parameter_text(translation_parameters, 0);
        const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
        const IMPORT_LINES* lines = find_import_block(import_data, block_type);
        if (lines == nullptr)
            return;
        for (const IMPORT_LINE* line : *lines)
        {
            const std::string* depth = output.value_or_missing(*line, depth_key);
            if (depth == nullptr)
                continue;
            const int value = standard_stoi(*depth);
            // Depths up to and including 32 are copied as written, so the text of the file
            // survives unchanged.
            if (value <= s_max_mlab_depth)
            {
                output.append(*depth);
                continue;
            }
            const int factor = HELPERS::div_round_up(value, s_max_mlab_depth);
            // The reduced depth is the original spread over the blocks, not simply 32: 100 gives
            // factor 4 and depth 25, 33 gives factor 2 and depth 17, and 64 gives factor 2 and
            // depth 32. As the factor is rounded up, the result cannot exceed 32.
            const std::string reduced = std::to_string(HELPERS::div_round_up(value, factor));
            // The message covers both fields, since the count rule raises its count without one.
            // It must be added before the append so that next_row() still names this row.
            output.add_message(
                "Row " + std::to_string(output.next_row()) + ": MLAB depth in import file has value of " + *depth +
                ", which exceeds the maximum supported value of " + std::to_string(s_max_mlab_depth) +
                " for the target device. MLAB depth was reduced to " + reduced +
                " and MLAB count has correspondingly been increased by a factor of " + std::to_string(factor) +
                ". Please review this field to ensure that this is appropriate for your application.");
            output.append(reduced);
        }
    });
}
} // namespace ZANO_IMPORT_FUNCTIONS_JX
