#include "jaxmoor/zano_functions_jx.h"

#include "jaxmoor/jx_logic_zano_import_constants.h"

#include "helpers.h"
#include "zan_exception.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>

namespace
{
using JX_KEYS = JX_LOGIC_ZANO_IMPORT_CONSTANTS;

const std::string s_lutram_block = "lutram";
const std::string s_full_lutram_alm_block = "full_lutram_alm";
const std::string s_clock_rate_key = "clock_rate";
const std::string s_write_enable_key = "we#SP";

// The keys of a LUTRAM line's four clock toggle rates.
const std::string s_lutram_clock_keys[] = {"clkmx[0]#toggle_rate", "clkmx[1]#toggle_rate", "lsima#toggle_rate",
                                           "lsimd#toggle_rate"};

// At most this many logic cells serve one LUTRAM; the rest passes on.
constexpr int64_t s_max_alms_per_lutram = 10;
// The width of a LUTRAM that has all the logic cells it can use.
constexpr int64_t s_full_lutram_width = 20;

// The values of some keys in every line of a block, copied in one walk over
// its lines, each key's values together, so that reading them key by key
// does not go over the whole text again for each key. They are parsed key by
// key over all lines when asked for, so that a value that does not parse
// fails where reading the block key by key would.
class BLOCK_VALUES
{
public:
    BLOCK_VALUES(const IMPORT_DATA* data, const std::string& block_name, const std::vector<std::string>& keys)
        : m_columns(keys.size())
    {
        ZAN_ASSERT(data != nullptr);
        data->visit_key_views(block_name, keys, [this](const IMPORT_DATA::KEY_VIEWS& values) {
            for (std::size_t key = 0; key < values.size(); ++key)
            {
                COLUMN& column = m_columns[key];
                column.text.append(values[key].value_or(std::string_view()));
                column.ends.push_back(column.text.size());
                column.held.push_back(values[key].has_value());
            }
            ++m_size;
        });
    }

    std::size_t size() const { return m_size; }
    bool holds(std::size_t line, std::size_t key) const { return m_columns[key].held[line]; }
    // The value of the key in the line; empty where the line lacks the key.
    std::string_view text(std::size_t line, std::size_t key) const
    {
        const COLUMN& column = m_columns[key];
        const std::size_t begin = line == 0 ? 0 : column.ends[line - 1];
        return std::string_view(column.text).substr(begin, column.ends[line] - begin);
    }
    // The key's value in every line, 0 where a line lacks it; true when some
    // line holds it.
    template <typename NUMBER>
    bool numbers(std::size_t key, NUMBER (*parse)(std::string_view), std::vector<NUMBER>& numbers) const
    {
        bool found = false;
        numbers.clear();
        numbers.reserve(size());
        for (std::size_t line = 0; line < size(); ++line)
        {
            found = found || holds(line, key);
            numbers.push_back(holds(line, key) ? parse(text(line, key)) : NUMBER(0));
        }
        return found;
    }
    bool longs(std::size_t key, std::vector<int64_t>& numbers) const
    {
        return this->numbers(key, ZANO_IMPORT_FUNCTIONS_JX::parse_long64, numbers);
    }
    bool doubles(std::size_t key, std::vector<double>& numbers) const
    {
        return this->numbers(key, ZANO_IMPORT_FUNCTIONS_JX::parse_double, numbers);
    }

private:
    // The values of one key, one after the other, each line's ending at its
    // end (an empty value where the line lacks the key, as held tells).
    struct COLUMN
    {
        std::string text;
        std::vector<std::size_t> ends;
        std::vector<bool> held;
    };
    std::vector<COLUMN> m_columns;
    std::size_t m_size = 0;
};

// The keys a logic block's lines are read by: the count, the line's own clock
// rate, and the keys of the routing energy of the two register outputs (whose
// toggle and clock rates are those of the outputs).
enum LOGIC_KEY : std::size_t
{
    COUNT_KEY,
    LINE_CLOCK_RATE_KEY,
    ROUTING_KEYS, // the keys of routing_energy_keys follow from here
    LINE_TOGGLE_RATE_KEY = ROUTING_KEYS + 2,
    NREGOUT0_TOGGLE_RATE_KEY,
    NREGOUT0_CLOCK_RATE_KEY,
    NREGOUT1_TOGGLE_RATE_KEY,
    NREGOUT1_CLOCK_RATE_KEY,
};

const std::vector<std::string>& logic_keys()
{
    static const std::vector<std::string> s_keys = [] {
        std::vector<std::string> keys = {JX_KEYS::count_key, s_clock_rate_key};
        for (const std::string& key :
             ZANO_IMPORT_FUNCTIONS_JX::routing_energy_keys({JX_KEYS::nregout0_name, JX_KEYS::nregout1_name}))
            keys.push_back(key);
        return keys;
    }();
    return s_keys;
}

// A logic line's values for routing_energy_of_line.
class ROUTING_LINE
{
public:
    ROUTING_LINE(const BLOCK_VALUES& values, std::size_t line) : m_values(values), m_line(line) {}
    std::size_t size() const { return logic_keys().size() - ROUTING_KEYS; }
    bool holds(std::size_t index) const { return m_values.holds(m_line, ROUTING_KEYS + index); }
    double read_double(std::size_t index) const
    {
        return ZANO_IMPORT_FUNCTIONS_JX::parse_double(m_values.text(m_line, ROUTING_KEYS + index));
    }
    int64_t read_long64(std::size_t index) const
    {
        return ZANO_IMPORT_FUNCTIONS_JX::parse_long64(m_values.text(m_line, ROUTING_KEYS + index));
    }

private:
    const BLOCK_VALUES& m_values;
    std::size_t m_line;
};

// A toggle rate over its clock rate; 0 without a clock rate.
double toggle_ratio(double toggle_rate, int64_t clock_rate)
{
    return clock_rate == 0 ? 0.0 : toggle_rate / static_cast<double>(clock_rate);
}

// The lines of a block: count, clock rate and toggle rate, in file order.
struct RATE_LINES
{
    std::vector<int64_t> counts;
    std::vector<int64_t> clock_rates;
    std::vector<double> toggle_rates;
};

// A logic block's counts with the clock and toggle rates of its first
// register output (or of the busier of its two, when asked), or, when no line
// names the first output, of the line itself. The values are asked for key by
// key over all lines, counts first.
RATE_LINES read_rate_lines(const BLOCK_VALUES& values, bool use_busier_output)
{
    RATE_LINES lines;
    values.longs(COUNT_KEY, lines.counts);
    const bool has_clock = values.longs(NREGOUT0_CLOCK_RATE_KEY, lines.clock_rates);
    const bool has_toggle = values.doubles(NREGOUT0_TOGGLE_RATE_KEY, lines.toggle_rates);
    if (has_clock || has_toggle)
    {
        if (!use_busier_output)
            return lines;
        std::vector<int64_t> clock_rates1;
        std::vector<double> toggle_rates1;
        values.longs(NREGOUT1_CLOCK_RATE_KEY, clock_rates1);
        values.doubles(NREGOUT1_TOGGLE_RATE_KEY, toggle_rates1);
        for (std::size_t i = 0; i < lines.counts.size(); ++i)
        {
            if (toggle_ratio(toggle_rates1[i], clock_rates1[i]) >
                toggle_ratio(lines.toggle_rates[i], lines.clock_rates[i]))
            {
                lines.clock_rates[i] = clock_rates1[i];
                lines.toggle_rates[i] = toggle_rates1[i];
            }
        }
    }
    else if (!lines.counts.empty())
    {
        values.longs(LINE_CLOCK_RATE_KEY, lines.clock_rates);
        values.doubles(LINE_TOGGLE_RATE_KEY, lines.toggle_rates);
    }
    return lines;
}

// The largest of the four clock toggle rates of each LUTRAM line (the first
// keys of the values), appended; a line without one of them fails with
// "tr_iters[i] != line_hash.end()".
void append_lutram_clock_toggle_rates(const BLOCK_VALUES& values, std::vector<int64_t>& rates)
{
    for (std::size_t line = 0; line < values.size(); ++line)
    {
        int64_t largest = 0;
        for (std::size_t key = 0; key < std::size(s_lutram_clock_keys); ++key)
        {
            ZAN_ASSERT_MSG(values.holds(line, key), "tr_iters[i] != line_hash.end()");
            largest = std::max(largest, ZANO_IMPORT_FUNCTIONS_JX::parse_long64(values.text(line, key)));
        }
        rates.push_back(largest);
    }
}

// The LUTRAM record of a clock rate: the one keyed by its toggle rate, twice
// the clock rate; null when no LUTRAM runs on that clock.
LUTRAM_IMPORT_INFO* find_lutram_info(LUTRAM_IMPORT_INFOS& infos, int64_t clock_rate)
{
    const auto found = infos.find(ZANO_IMPORT_FUNCTIONS_JX::multiply_counts(2, clock_rate));
    return found == infos.end() ? nullptr : &found->second;
}

void add_to_sum(std::map<int64_t, int64_t>& sums, int64_t key, int64_t count)
{
    int64_t& sum = sums[key];
    sum = ZANO_IMPORT_FUNCTIONS_JX::add_counts(sum, count);
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_JX
{
LOGIC_CLOCK_GROUPS full_alm_groups;
LOGIC_CLOCK_GROUPS la_le_register_groups;

void build_logic_clock_cache(const IMPORT_DATA* data)
{
    full_alm_groups.clear();
    la_le_register_groups.clear();
    fill_logic_clock_groups(data, full_alm_groups, JX_KEYS::full_alm_block_name, 2, false);
    fill_logic_clock_groups(data, la_le_register_groups, JX_KEYS::la_le_register_block_name, 1, true);
}

void fill_logic_clock_groups(const IMPORT_DATA* data,
                             LOGIC_CLOCK_GROUPS& table,
                             const std::string& block_name,
                             int64_t multiplier,
                             bool take_off_lutram_registers)
{
    ZAN_ASSERT(data != nullptr);
    const BLOCK_VALUES values(data, block_name, logic_keys());
    const RATE_LINES lines = read_rate_lines(values, true);
    // Each line's routing energy is asked for after all rates, as the rates'
    // failures come first.
    std::vector<double> routing_energies;
    routing_energies.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        routing_energies.push_back(routing_energy_of_line(ROUTING_LINE(values, i)));

    // Each group is found by its name once; lines mostly share a few groups.
    std::map<std::pair<int64_t, int64_t>, std::vector<LOGIC_LINE_COUNT_AND_ENERGY>*> groups;
    for (std::size_t i = 0; i < lines.counts.size(); ++i)
    {
        const int64_t clock_rate = lines.clock_rates[i];
        const int64_t toggle_rate = truncate_to_int64(lines.toggle_rates[i]);
        int64_t count = multiply_counts(multiplier, lines.counts[i]);

        if (take_off_lutram_registers)
        {
            LUTRAM_IMPORT_INFO* info = find_lutram_info(lutram_import_infos, clock_rate);
            if (info != nullptr)
            {
                const auto left = info->lutram_ff_sum_by_toggle_rate.find(toggle_rate);
                if (left != info->lutram_ff_sum_by_toggle_rate.end())
                {
                    const int64_t taken = std::min(count, left->second);
                    left->second = subtract_counts(left->second, taken);
                    count = subtract_counts(count, taken);
                }
            }
        }

        const int64_t integer_percentage =
            clock_rate == 0
                ? 0
                : HELPERS::round_to_int64(static_cast<double>(toggle_rate) * 100.0 / static_cast<double>(clock_rate));
        ZAN_ASSERT(integer_percentage >= 0);

        std::vector<LOGIC_LINE_COUNT_AND_ENERGY>*& group = groups[{clock_rate, integer_percentage}];
        if (group == nullptr)
            group = &table["freq" + std::to_string(clock_rate) + "perc" + std::to_string(integer_percentage)];
        group->emplace_back(count, routing_energies[i]);
    }
}

void build_lutram_cache(const IMPORT_DATA* data)
{
    lutram_import_infos.clear();
    collect_lutram_lines(data, lutram_import_infos);
    collect_lutram_alm_and_ff_info(data, lutram_import_infos);
    derive_lutram_info(data, lutram_import_infos);
}

void collect_lutram_lines(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos)
{
    ZAN_ASSERT(data != nullptr);
    // The toggle rates of all lines first, then the counts, then the write
    // enables.
    std::vector<std::string> line_keys(std::begin(s_lutram_clock_keys), std::end(s_lutram_clock_keys));
    line_keys.insert(line_keys.end(), {JX_KEYS::count_key, s_write_enable_key});
    const BLOCK_VALUES values(data, s_lutram_block, line_keys);
    std::vector<int64_t> keys;
    std::vector<int64_t> counts;
    std::vector<int64_t> write_enables;
    append_lutram_clock_toggle_rates(values, keys);
    values.longs(std::size(s_lutram_clock_keys), counts);
    values.longs(std::size(s_lutram_clock_keys) + 1, write_enables);
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        LUTRAM_IMPORT_INFO& info = infos[keys[i]];
        info.lutram_counts.push_back(counts[i]);
        info.lutram_we_percentages.push_back(write_enables[i]);
    }
}

void collect_lutram_clock_toggle_rates(const IMPORT_DATA* data,
                                       const std::vector<std::string>& block_names,
                                       std::vector<int64_t>& rates)
{
    ZAN_ASSERT(data != nullptr);
    const std::vector<std::string> keys(std::begin(s_lutram_clock_keys), std::end(s_lutram_clock_keys));
    for (const std::string& block_name : block_names)
        append_lutram_clock_toggle_rates(BLOCK_VALUES(data, block_name, keys), rates);
}

void collect_lutram_alm_and_ff_info(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos)
{
    ZAN_ASSERT(data != nullptr);

    // The logic cells of the LUTRAMs, at their own clock and toggle rates.
    const BLOCK_VALUES alm_values(data, s_full_lutram_alm_block, {s_clock_rate_key, "toggle_rate", JX_KEYS::count_key});
    std::vector<int64_t> alm_counts;
    std::vector<int64_t> alm_clock_rates;
    std::vector<double> alm_toggle_rates;
    alm_values.longs(0, alm_clock_rates);
    alm_values.doubles(1, alm_toggle_rates);
    alm_values.longs(2, alm_counts);
    for (std::size_t i = 0; i < alm_counts.size(); ++i)
    {
        LUTRAM_IMPORT_INFO* info = find_lutram_info(infos, alm_clock_rates[i]);
        if (info == nullptr)
            continue;
        info->alm_counts.push_back(alm_counts[i]);
        info->alm_toggle_rates.push_back(alm_toggle_rates[i]);
        info->alm_tr_percentages.push_back(toggle_ratio(alm_toggle_rates[i], alm_clock_rates[i]));
        add_to_sum(info->alm_sum_by_toggle_rate, truncate_to_int64(alm_toggle_rates[i]), alm_counts[i]);
    }

    // The registers, by their first register output.
    const RATE_LINES registers =
        read_rate_lines(BLOCK_VALUES(data, JX_KEYS::la_le_register_block_name, logic_keys()), false);
    for (std::size_t i = 0; i < registers.counts.size(); ++i)
    {
        LUTRAM_IMPORT_INFO* info = find_lutram_info(infos, registers.clock_rates[i]);
        if (info == nullptr)
            continue;
        info->ff_counts.push_back(registers.counts[i]);
        info->ff_tr_percentages.push_back(toggle_ratio(registers.toggle_rates[i], registers.clock_rates[i]));
        add_to_sum(info->ff_sum_by_toggle_rate, truncate_to_int64(registers.toggle_rates[i]), registers.counts[i]);
    }

    // Each ALM line's share of the registers of its toggle rate.
    for (auto& entry : infos)
    {
        LUTRAM_IMPORT_INFO& info = entry.second;
        ZAN_ASSERT(info.alm_ff_counts.empty());
        for (std::size_t j = 0; j < info.alm_counts.size(); ++j)
        {
            const int64_t toggle_rate = truncate_to_int64(info.alm_toggle_rates[j]);
            const auto alm_sum = info.alm_sum_by_toggle_rate.find(toggle_rate);
            ZAN_ASSERT(alm_sum != info.alm_sum_by_toggle_rate.end());
            const auto ff_sum = info.ff_sum_by_toggle_rate.find(toggle_rate);
            if (ff_sum == info.ff_sum_by_toggle_rate.end())
            {
                info.alm_ff_counts.push_back(0.0);
                continue;
            }
            ZAN_ASSERT(alm_sum->second > 0);
            info.alm_ff_counts.push_back(static_cast<double>(
                divide_counts(multiply_counts(info.alm_counts[j], ff_sum->second), alm_sum->second)));
        }
    }
}

void derive_lutram_info(const IMPORT_DATA*, LUTRAM_IMPORT_INFOS& infos)
{
    for (auto& entry : infos)
    {
        LUTRAM_IMPORT_INFO& info = entry.second;
        ZAN_ASSERT(info.lutram_tr_percentages.empty());
        ZAN_ASSERT(info.lutram_alm_count_per_lutram.empty());
        ZAN_ASSERT(info.lutram_depth_ff_count_per_lutram.empty());
        const std::size_t lutram_lines = info.lutram_counts.size();
        const std::size_t alm_lines = info.alm_counts.size();
        info.lutram_tr_percentages.assign(lutram_lines, 0.0);
        info.lutram_alm_count_per_lutram.assign(lutram_lines, 0);
        info.lutram_depth_ff_count_per_lutram.assign(lutram_lines, 0);

        // Smallest LUTRAM line with smallest ALM line; lines of equal counts
        // keep their file order.
        const std::vector<std::size_t> lutram_order = HELPERS::sorted_indices(info.lutram_counts);
        const std::vector<std::size_t> alm_order = HELPERS::sorted_indices(info.alm_counts);
        int64_t spill_over_alm_count = 0;
        double spill_over_ratio = 0.0;

        if (lutram_lines > alm_lines)
        {
            // The smallest LUTRAM lines get no logic cells of their own: the
            // first pair's logic cells serve them too, so its count is theirs
            // together with its own.
            const std::size_t surplus = lutram_lines - alm_lines;
            int64_t first_count = 0;
            for (std::size_t j = 0; j <= surplus && alm_lines > 0; ++j)
                first_count = add_counts(first_count, info.lutram_counts[lutram_order[j]]);
            for (std::size_t j = 0; j < alm_lines; ++j)
            {
                const std::size_t lutram_index = lutram_order[surplus + j];
                const int64_t count = j == 0 ? first_count : info.lutram_counts[lutram_index];
                assign_alms_to_lutram(lutram_index, alm_order[j], count, spill_over_alm_count, spill_over_ratio, info);
            }
        }
        else
        {
            // The smallest ALM lines spill over into the first pair.
            const std::size_t surplus = alm_lines - lutram_lines;
            double weighted_ratio = 0.0;
            for (std::size_t j = 0; j < surplus; ++j)
            {
                const std::size_t alm_index = alm_order[j];
                spill_over_alm_count = add_counts(spill_over_alm_count, info.alm_counts[alm_index]);
                weighted_ratio += static_cast<double>(info.alm_counts[alm_index]) * info.alm_tr_percentages[alm_index];
            }
            if (spill_over_alm_count != 0)
                spill_over_ratio = weighted_ratio / static_cast<double>(spill_over_alm_count);
            for (std::size_t j = 0; j < lutram_lines; ++j)
            {
                const std::size_t lutram_index = lutram_order[j];
                assign_alms_to_lutram(lutram_index, alm_order[surplus + j], info.lutram_counts[lutram_index],
                                      spill_over_alm_count, spill_over_ratio, info);
            }
        }
    }
}

void assign_alms_to_lutram(std::size_t lutram_index,
                           std::size_t alm_index,
                           int64_t lutram_count,
                           int64_t& spill_over_alm_count,
                           double& spill_over_ratio,
                           LUTRAM_IMPORT_INFO& info)
{
    ZAN_ASSERT(lutram_index < info.lutram_counts.size());
    ZAN_ASSERT(alm_index < info.alm_counts.size());
    ZAN_ASSERT(lutram_count != 0);

    int64_t alm_count = info.alm_counts[alm_index];
    double ratio = info.alm_tr_percentages[alm_index];
    if (spill_over_alm_count > 0)
    {
        const int64_t total = add_counts(alm_count, spill_over_alm_count);
        ZAN_ASSERT((alm_count + spill_over_alm_count) != 0);
        ratio =
            (static_cast<double>(spill_over_alm_count) * spill_over_ratio + static_cast<double>(alm_count) * ratio) /
            static_cast<double>(total);
        alm_count = total;
    }

    info.lutram_tr_percentages[lutram_index] = ratio;
    const int64_t alms_per_lutram = divide_counts(alm_count, lutram_count);
    info.lutram_alm_count_per_lutram[lutram_index] = alms_per_lutram;

    // At most ten logic cells per LUTRAM are used; the rest passes on.
    spill_over_ratio = ratio;
    const int64_t usable = multiply_counts(s_max_alms_per_lutram, lutram_count);
    spill_over_alm_count = alm_count > usable ? subtract_counts(alm_count, usable) : 0;

    const int64_t ffs = divide_counts(truncate_to_int64(info.alm_ff_counts[alm_index]), lutram_count);
    const int64_t width = alms_per_lutram >= s_max_alms_per_lutram ? s_full_lutram_width : alms_per_lutram;
    const int64_t depth_ffs =
        std::clamp(subtract_counts(ffs, width), int64_t{0}, LUTRAM_IMPORT_INFO::MAX_FF_PER_LUTRAM);
    info.lutram_depth_ff_count_per_lutram[lutram_index] = depth_ffs;

    const int64_t absorbed = multiply_counts(lutram_count, add_counts(std::min(ffs, width), depth_ffs));
    add_to_sum(info.lutram_ff_sum_by_toggle_rate, truncate_to_int64(info.alm_toggle_rates[alm_index]), absorbed);
    info.lutram_ff_total = add_counts(info.lutram_ff_total, absorbed);
}
} // namespace ZANO_IMPORT_FUNCTIONS_JX
