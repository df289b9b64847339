#include "jaxmoor/zano_functions_jx.h"

#include "jaxmoor/jx_logic_zano_import_constants.h"

#include "file_text_quote.h"
#include "helpers.h"
#include "zan_exception.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string_view>

namespace
{
using namespace ZANO_IMPORT_FUNCTIONS_JX;
using JX_KEYS = JX_LOGIC_ZANO_IMPORT_CONSTANTS;
// A value of a line, read in place; none where the line lacks the key.
using VALUE_VIEW = IMPORT_DATA::KEY_VIEWS::value_type;

const std::string s_lutram_block = "lutram";
const std::string s_full_lutram_alm_block = "full_lutram_alm";
const std::string s_clock_rate_key = "clock_rate";
// The four clock toggle rates of a LUTRAM line, then its count and write
// enable.
const std::vector<std::string> s_lutram_keys = {"clkmx[0]#toggle_rate", "clkmx[1]#toggle_rate", "lsima#toggle_rate",
                                                "lsimd#toggle_rate",    JX_KEYS::count_key,     "we#SP"};
constexpr std::size_t s_lutram_clock_count = 4;
// A LUTRAM logic cell line's clock rate, toggle rate and count.
const std::vector<std::string> s_lutram_alm_keys = {s_clock_rate_key, "toggle_rate", JX_KEYS::count_key};

// At most this many logic cells serve one LUTRAM; the rest passes on.
constexpr int64_t s_max_alms_per_lutram = 10;
// The width of a LUTRAM that has all the logic cells it can use.
constexpr int64_t s_full_lutram_width = 20;

// One key's values over the lines of a block, parsed as the block is walked:
// 0 where a line lacks the key. The first value that does not parse is kept,
// so that check() fails with its text where reading the block key by key
// would.
template <typename NUMBER, bool (*try_parse)(std::string_view, NUMBER&), NUMBER (*parse)(std::string_view)>
struct PARSED_COLUMN
{
    std::vector<NUMBER> values;
    // Some line holds the key.
    bool found = false;
    VALUE_VIEW bad;

    void add(const VALUE_VIEW& text)
    {
        NUMBER value = 0;
        found = found || text.has_value();
        if (text && !try_parse(*text, value) && !bad)
            bad = text;
        values.push_back(value);
    }
    void check() const
    {
        if (bad)
            parse(*bad);
    }
};
using LONG_COLUMN = PARSED_COLUMN<int64_t, try_parse_long64, parse_long64>;
using DOUBLE_COLUMN = PARSED_COLUMN<double, try_parse_double, parse_double>;

// A toggle rate over its clock rate; 0 without a clock rate.
double toggle_ratio(double toggle_rate, int64_t clock_rate)
{
    return clock_rate == 0 ? 0.0 : toggle_rate / static_cast<double>(clock_rate);
}

// The keys a logic line is read by: those of routing_energy_of_line first,
// then the count and the line's own clock rate.
enum LOGIC_KEY : std::size_t
{
    TOGGLE_RATE_KEY = 2,
    NREGOUT0_TOGGLE_RATE_KEY,
    NREGOUT0_CLOCK_RATE_KEY,
    NREGOUT1_TOGGLE_RATE_KEY,
    NREGOUT1_CLOCK_RATE_KEY,
    COUNT_KEY,
    CLOCK_RATE_KEY,
};

const std::vector<std::string>& logic_keys()
{
    static const std::vector<std::string> s_keys = [] {
        std::vector<std::string> keys = routing_energy_keys({JX_KEYS::nregout0_name, JX_KEYS::nregout1_name});
        keys.insert(keys.end(), {JX_KEYS::count_key, s_clock_rate_key});
        return keys;
    }();
    return s_keys;
}

// The clock and toggle rates of each line of a logic block at one register
// output, or the line's own.
struct RATE_COLUMNS
{
    LONG_COLUMN clock_rates;
    DOUBLE_COLUMN toggle_rates;

    void add(const VALUE_VIEW& clock_rate, const VALUE_VIEW& toggle_rate)
    {
        clock_rates.add(clock_rate);
        toggle_rates.add(toggle_rate);
    }
    void check() const
    {
        clock_rates.check();
        toggle_rates.check();
    }
    double ratio(std::size_t line) const { return toggle_ratio(toggle_rates.values[line], clock_rates.values[line]); }
};

// The lines of a logic block, read in one walk: the count and the rates of
// the two register outputs and of the line itself, and when asked each
// line's routing energy.
struct LOGIC_BLOCK
{
    LONG_COLUMN counts;
    RATE_COLUMNS nregout0;
    RATE_COLUMNS nregout1;
    RATE_COLUMNS own;
    std::vector<double> routing_energies;
    // The failure of the first line whose routing energy fails; no energy is
    // worked out after it.
    std::exception_ptr routing_failure;
};

LOGIC_BLOCK read_logic_block(const IMPORT_DATA* data, const std::string& block_name, bool with_routing)
{
    ZAN_ASSERT(data != nullptr);
    LOGIC_BLOCK block;
    data->visit_key_views(block_name, logic_keys(), [&](const IMPORT_DATA::KEY_VIEWS& values) {
        block.counts.add(values[COUNT_KEY]);
        block.nregout0.add(values[NREGOUT0_CLOCK_RATE_KEY], values[NREGOUT0_TOGGLE_RATE_KEY]);
        block.nregout1.add(values[NREGOUT1_CLOCK_RATE_KEY], values[NREGOUT1_TOGGLE_RATE_KEY]);
        block.own.add(values[CLOCK_RATE_KEY], values[TOGGLE_RATE_KEY]);
        if (!with_routing || block.routing_failure)
            return;
        try
        {
            block.routing_energies.push_back(routing_energy_of_views(values, COUNT_KEY));
        }
        catch (const ZAN_EXCEPTION&)
        {
            block.routing_failure = std::current_exception();
        }
    });
    return block;
}

// The rates each line of a logic block is grouped by: those of its first
// register output (or of the busier of its two, when asked), or, when no line
// names the first output, the line's own. Fails as reading the block key by
// key would: counts first, then the rates in that order. The busier output's
// rates are written over the first output's, so a block's first-output rates
// are to be read before its busier ones.
const RATE_COLUMNS& chosen_rates(LOGIC_BLOCK& block, bool use_busier_output)
{
    block.counts.check();
    RATE_COLUMNS& rates = block.nregout0;
    rates.check();
    if (!rates.clock_rates.found && !rates.toggle_rates.found)
    {
        block.own.check();
        return block.own;
    }
    if (use_busier_output)
    {
        block.nregout1.check();
        for (std::size_t i = 0; i < block.counts.values.size(); ++i)
        {
            if (block.nregout1.ratio(i) > rates.ratio(i))
            {
                rates.clock_rates.values[i] = block.nregout1.clock_rates.values[i];
                rates.toggle_rates.values[i] = block.nregout1.toggle_rates.values[i];
            }
        }
    }
    return rates;
}

// The largest of a LUTRAM line's four clock toggle rates (its first values)
// and 0; a line without one of them fails with
// "tr_iters[i] != line_hash.end()".
int64_t lutram_clock_toggle_rate(const IMPORT_DATA::KEY_VIEWS& values)
{
    int64_t largest = 0;
    for (std::size_t key = 0; key < s_lutram_clock_count; ++key)
    {
        ZAN_ASSERT_MSG(values[key].has_value(), "tr_iters[i] != line_hash.end()");
        largest = std::max(largest, parse_long64(*values[key]));
    }
    return largest;
}

// The LUTRAM record of a clock rate: the one keyed by its toggle rate, twice
// the clock rate; null when no LUTRAM runs on that clock.
LUTRAM_IMPORT_INFO* find_lutram_info(LUTRAM_IMPORT_INFOS& infos, int64_t clock_rate)
{
    const auto found = infos.find(multiply_counts(2, clock_rate));
    return found == infos.end() ? nullptr : &found->second;
}

void add_to_sum(std::map<int64_t, int64_t>& sums, int64_t key, int64_t count)
{
    int64_t& sum = sums[key];
    sum = add_counts(sum, count);
}

// fill_logic_clock_groups on the lines of a block already read.
void add_logic_groups(LOGIC_BLOCK& block, LOGIC_CLOCK_GROUPS& table, int64_t multiplier, bool take_off_lutram_registers)
{
    const RATE_COLUMNS& rates = chosen_rates(block, true);
    // The routing energies' failures come after those of the rates.
    if (block.routing_failure)
        std::rethrow_exception(block.routing_failure);
    const std::vector<int64_t>& clock_rates = rates.clock_rates.values;
    const std::vector<double>& toggle_rates = rates.toggle_rates.values;

    // Each group is found by its name once; lines mostly share a few groups.
    std::map<std::pair<int64_t, int64_t>, std::vector<LOGIC_LINE_COUNT_AND_ENERGY>*> groups;
    for (std::size_t i = 0; i < clock_rates.size(); ++i)
    {
        const int64_t clock_rate = clock_rates[i];
        const int64_t toggle_rate = truncate_to_int64(toggle_rates[i]);
        int64_t count = multiply_counts(multiplier, block.counts.values[i]);

        LUTRAM_IMPORT_INFO* info =
            take_off_lutram_registers ? find_lutram_info(lutram_import_infos, clock_rate) : nullptr;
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

        const int64_t integer_percentage =
            clock_rate == 0
                ? 0
                : HELPERS::round_to_int64(static_cast<double>(toggle_rate) * 100.0 / static_cast<double>(clock_rate));
        ZAN_ASSERT(integer_percentage >= 0);

        std::vector<LOGIC_LINE_COUNT_AND_ENERGY>*& group = groups[{clock_rate, integer_percentage}];
        if (group == nullptr)
            group = &table["freq" + std::to_string(clock_rate) + "perc" + std::to_string(integer_percentage)];
        group->emplace_back(count, block.routing_energies[i]);
    }
}

// collect_lutram_alm_and_ff_info with the register lines already read; the
// first register output's rates are left as they were read.
void add_alm_and_ff_info(const IMPORT_DATA* data, LOGIC_BLOCK& registers, LUTRAM_IMPORT_INFOS& infos)
{
    ZAN_ASSERT(data != nullptr);
    // The logic cells of the LUTRAMs, at their own clock and toggle rates,
    // read in that order before the counts.
    RATE_COLUMNS alm_rates;
    LONG_COLUMN alm_counts;
    data->visit_key_views(s_full_lutram_alm_block, s_lutram_alm_keys, [&](const IMPORT_DATA::KEY_VIEWS& values) {
        alm_rates.add(values[0], values[1]);
        alm_counts.add(values[2]);
    });
    alm_rates.check();
    alm_counts.check();
    for (std::size_t i = 0; i < alm_counts.values.size(); ++i)
    {
        LUTRAM_IMPORT_INFO* info = find_lutram_info(infos, alm_rates.clock_rates.values[i]);
        if (info == nullptr)
            continue;
        const double toggle_rate = alm_rates.toggle_rates.values[i];
        const int64_t count = alm_counts.values[i];
        info->alm_counts.push_back(count);
        info->alm_toggle_rates.push_back(toggle_rate);
        info->alm_tr_percentages.push_back(alm_rates.ratio(i));
        add_to_sum(info->alm_sum_by_toggle_rate, truncate_to_int64(toggle_rate), count);
    }

    // The registers, by their first register output.
    const RATE_COLUMNS& rates = chosen_rates(registers, false);
    for (std::size_t i = 0; i < registers.counts.values.size(); ++i)
    {
        LUTRAM_IMPORT_INFO* info = find_lutram_info(infos, rates.clock_rates.values[i]);
        if (info == nullptr)
            continue;
        const int64_t count = registers.counts.values[i];
        info->ff_counts.push_back(count);
        info->ff_tr_percentages.push_back(rates.ratio(i));
        add_to_sum(info->ff_sum_by_toggle_rate, truncate_to_int64(rates.toggle_rates.values[i]), count);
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
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_JX
{
LOGIC_CLOCK_GROUPS full_alm_groups;
LOGIC_CLOCK_GROUPS la_le_register_groups;

void drop_unreadable_cache_lines(IMPORT_DATA& data)
{
    const auto ends_with = [](const std::string& key, const std::string& tail) {
        return key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (const std::string& block :
         {std::string("full_alm"), std::string("la_le_register"), s_lutram_block, s_full_lutram_alm_block})
    {
        std::vector<std::size_t> unreadable;
        std::size_t index = 0;
        data.visit_line_views(block, [&](const IMPORT_DATA::LINE_VIEWS& pairs) {
            for (const auto& [key, value] : pairs)
            {
                if (*key == IMPORT_DATA_STORE::s_block_key)
                    continue;
                const bool whole = *key == JX_KEYS::count_key || *key == "we#SP" || ends_with(*key, "clock_rate") ||
                                   (block == s_lutram_block && ends_with(*key, "toggle_rate"));
                // A count is a whole number of 0 or more.
                const bool count = *key == JX_KEYS::count_key;
                int64_t whole_number = 0;
                double number = 0;
                if (whole ? try_parse_long64(value, whole_number) && (!count || whole_number >= 0)
                          : try_parse_double(value, number))
                    continue;
                const int line = data.get_line_number(block, index);
                const std::string place =
                    line != 0 ? "line " + std::to_string(line) + " of the import file (a line of " + block + ")"
                              : "line " + std::to_string(index + 1) + " of block " + block + " of the import file";
                data.add_error("Logic page: " + place + " holds " + *key + " " + quote_file_text(value) + ", where " +
                               (count   ? "a count (a whole number of 0 or more)"
                                : whole ? "a whole number"
                                        : "a number") +
                               " belongs; the line is not read.");
                unreadable.push_back(index);
                break;
            }
            ++index;
        });
        data.remove_block_lines(block, unreadable);
    }
}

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
    LOGIC_BLOCK block = read_logic_block(data, block_name, true);
    add_logic_groups(block, table, multiplier, take_off_lutram_registers);
}

void build_lutram_cache(const IMPORT_DATA* data)
{
    lutram_import_infos.clear();
    collect_lutram_lines(data, lutram_import_infos);
    collect_lutram_alm_and_ff_info(data, lutram_import_infos);
    derive_lutram_info(data, lutram_import_infos);
}

void build_import_caches(const IMPORT_DATA* data)
{
    lutram_import_infos.clear();
    // The register lines feed both caches: they are walked once, their
    // routing energies with them.
    LOGIC_BLOCK registers = read_logic_block(data, JX_KEYS::la_le_register_block_name, true);
    collect_lutram_lines(data, lutram_import_infos);
    add_alm_and_ff_info(data, registers, lutram_import_infos);
    derive_lutram_info(data, lutram_import_infos);
    full_alm_groups.clear();
    la_le_register_groups.clear();
    fill_logic_clock_groups(data, full_alm_groups, JX_KEYS::full_alm_block_name, 2, false);
    add_logic_groups(registers, la_le_register_groups, 1, true);
}

void collect_lutram_lines(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos)
{
    ZAN_ASSERT(data != nullptr);
    // The toggle rates of all lines first (a line without one fails at once),
    // then the counts, then the write enables.
    std::vector<int64_t> keys;
    LONG_COLUMN counts;
    LONG_COLUMN write_enables;
    data->visit_key_views(s_lutram_block, s_lutram_keys, [&](const IMPORT_DATA::KEY_VIEWS& values) {
        keys.push_back(lutram_clock_toggle_rate(values));
        counts.add(values[s_lutram_clock_count]);
        write_enables.add(values[s_lutram_clock_count + 1]);
    });
    counts.check();
    write_enables.check();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        LUTRAM_IMPORT_INFO& info = infos[keys[i]];
        info.lutram_counts.push_back(counts.values[i]);
        info.lutram_we_percentages.push_back(write_enables.values[i]);
    }
}

void collect_lutram_alm_and_ff_info(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos)
{
    LOGIC_BLOCK registers = read_logic_block(data, JX_KEYS::la_le_register_block_name, false);
    add_alm_and_ff_info(data, registers, infos);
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

        // Smallest LUTRAM line with smallest ALM line, as many pairs as the
        // fewer lines make; lines of equal counts keep their file order.
        const std::vector<std::size_t> lutram_order = HELPERS::sorted_indices(info.lutram_counts);
        const std::vector<std::size_t> alm_order = HELPERS::sorted_indices(info.alm_counts);
        const std::size_t pairs = std::min(lutram_lines, alm_lines);
        const std::size_t lutram_surplus = lutram_lines - pairs;
        const std::size_t alm_surplus = alm_lines - pairs;

        // The smallest ALM lines left over spill over into the first pair.
        int64_t spill_over_alm_count = 0;
        double weighted_ratio = 0.0;
        for (std::size_t j = 0; j < alm_surplus; ++j)
        {
            const std::size_t alm_index = alm_order[j];
            spill_over_alm_count = add_counts(spill_over_alm_count, info.alm_counts[alm_index]);
            weighted_ratio += static_cast<double>(info.alm_counts[alm_index]) * info.alm_tr_percentages[alm_index];
        }
        double spill_over_ratio =
            spill_over_alm_count == 0 ? 0.0 : weighted_ratio / static_cast<double>(spill_over_alm_count);

        // The smallest LUTRAM lines left over get no logic cells of their
        // own: the first pair's logic cells serve them too, so its count is
        // theirs together with its own.
        int64_t first_count = 0;
        for (std::size_t j = 0; j <= lutram_surplus && pairs > 0; ++j)
            first_count = add_counts(first_count, info.lutram_counts[lutram_order[j]]);
        for (std::size_t j = 0; j < pairs; ++j)
        {
            const std::size_t lutram_index = lutram_order[lutram_surplus + j];
            const int64_t count = j == 0 ? first_count : info.lutram_counts[lutram_index];
            assign_alms_to_lutram(lutram_index, alm_order[alm_surplus + j], count, spill_over_alm_count,
                                  spill_over_ratio, info);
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
