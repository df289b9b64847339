#include "jaxmoor/zano_functions_jx.h"

#include "jaxmoor/jx_logic_zano_import_constants.h"

#include "helpers.h"
#include "zan_exception.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace
{
const std::string s_lutram_block = "lutram";
const std::string s_full_lutram_alm_block = "full_lutram_alm";

const std::string s_clock_rate_key = "clock_rate";
const std::string s_toggle_rate_key = "toggle_rate";
const std::string s_nregout0_clock_rate_key =
    JX_LOGIC_ZANO_IMPORT_CONSTANTS::nregout0_name + JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_rate_suffix;
const std::string s_nregout0_toggle_rate_key =
    JX_LOGIC_ZANO_IMPORT_CONSTANTS::nregout0_name + JX_LOGIC_ZANO_IMPORT_CONSTANTS::toggle_rate_suffix;
const std::string s_nregout1_clock_rate_key =
    JX_LOGIC_ZANO_IMPORT_CONSTANTS::nregout1_name + JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_rate_suffix;
const std::string s_nregout1_toggle_rate_key =
    JX_LOGIC_ZANO_IMPORT_CONSTANTS::nregout1_name + JX_LOGIC_ZANO_IMPORT_CONSTANTS::toggle_rate_suffix;
const std::string s_write_enable_key = "we#SP";

// The keys of a LUTRAM line's four clock toggle rates.
const std::string s_lutram_clock_keys[] = {"clkmx[0]#toggle_rate", "clkmx[1]#toggle_rate", "lsima#toggle_rate",
                                           "lsimd#toggle_rate"};

// At most this many logic cells serve one LUTRAM; the rest passes on.
constexpr int64_t s_max_alms_per_lutram = 10;
// The width of a LUTRAM that has all the logic cells it can use.
constexpr int64_t s_full_lutram_width = 20;

// A value as its key's kind reads it.
union NUMBER
{
    int64_t whole;
    double real;
};
// The numbers of a block and, per line, one bit per key it holds.
struct NUMBER_STORAGE
{
    std::vector<NUMBER> numbers;
    std::vector<uint32_t> present;
};
// Storage handed from one reading of a block to the next, as the caches are
// built on every import: a block's numbers take megabytes, which fresh from
// the system would cost a page fault per page on every reading. Defined
// before the numbers kept below, so that it outlives them; process-wide and
// unlocked, like the caches.
std::vector<NUMBER_STORAGE> s_spare_number_storage;

// The numbers of some keys in every line of a block, each line read once and
// each value parsed once. A value that does not parse fails only when it is
// asked for, with the text of parse_long64 or parse_double, so that failures
// come in the order in which the caches ask for the values: a key's values
// over all lines are asked for by check, a single value by long64_at or
// double_at; whole_at and real_at then read what check let pass.
class LINE_NUMBERS
{
public:
    enum KIND
    {
        LONG64,
        DOUBLE,
    };
    // The keys of a block, by name for the reading and by kind for the
    // numbers.
    struct KEYS
    {
        std::vector<std::string> names;
        std::vector<KIND> kinds;
    };

    // Empty, for lines of the keys to be added; room for that many lines.
    LINE_NUMBERS(const KEYS& keys, std::size_t lines) : m_width(keys.kinds.size()), m_kinds(keys.kinds.data())
    {
        ZAN_ASSERT(m_width <= m_last_texts.size() && keys.names.size() == m_width);
        std::vector<NUMBER_STORAGE>& spare = s_spare_number_storage;
        if (!spare.empty())
        {
            m_storage = std::move(spare.back());
            spare.pop_back();
        }
        m_numbers.reserve(lines * m_width);
        m_present.reserve(lines);
    }
    // The numbers of the block's lines, read alone.
    LINE_NUMBERS(const IMPORT_DATA* data, const std::string& block_name, const KEYS& keys)
        : LINE_NUMBERS(keys, data->block_exists(block_name) ? data->get_num_lines_for_block(block_name) : 0)
    {
        data->visit_blocks_key_views(std::vector<IMPORT_DATA::BLOCK_KEYS>{{block_name, keys.names}},
                                     [this](std::size_t, const IMPORT_DATA::KEY_VIEWS& values) { add_line(values); });
    }

    // Adds a line of the values of the keys.
    void add_line(const IMPORT_DATA::KEY_VIEWS& values)
    {
        // The line's numbers are written in place, 0 where the line lacks a
        // key.
        const std::size_t first = m_numbers.size();
        m_numbers.resize(first + m_width);
        NUMBER* const numbers = m_numbers.data() + first;
        // Read through locals: the numbers written might otherwise be taken
        // to change the members.
        const std::size_t width = m_width;
        const KIND* const kinds = m_kinds;
        std::string_view* const last_texts = m_last_texts.data();
        uint32_t present = 0;
        for (std::size_t key = 0; key < width; ++key)
        {
            NUMBER& number = numbers[key];
            const bool whole = kinds[key] == LONG64;
            if (!whole)
                number.real = 0.0;
            std::string_view& last = last_texts[key];
            if (!values[key])
            {
                last = std::string_view();
                continue;
            }
            present |= uint32_t(1) << key;
            const std::string_view text = *values[key];
            // The store holds the values of the lines that follow in the
            // file after this one: on a large file, asking for them ahead of
            // their reading hides the wait for memory (a hint only, which
            // never fails). An empty value may have no text to point into.
            if (!text.empty())
                __builtin_prefetch(text.data() + s_prefetch_distance);
            // The store keeps a value equal to the one at its place on the
            // block's line before once: the same text in the same place was
            // read already, for the line before.
            if (text.data() == last.data() && text.size() == last.size() && text.data() != nullptr)
            {
                // The number at the key's place on the line before: a line
                // back from this line's numbers, not an index that wraps.
                number = (numbers - width)[key];
                continue;
            }
            const bool read = whole ? HELPERS::read_plain_number(text, number.whole) ||
                                          ZANO_IMPORT_FUNCTIONS_JX::try_parse_long64(text, number.whole)
                                    : HELPERS::read_plain_number(text, number.real) ||
                                          ZANO_IMPORT_FUNCTIONS_JX::try_parse_double(text, number.real);
            last = text;
            if (!read)
            {
                m_failures.emplace(first + key, text);
                last = std::string_view();
            }
        }
        m_present.push_back(present);
        m_present_anywhere |= present;
        m_present_everywhere &= present;
    }

    ~LINE_NUMBERS()
    {
        constexpr std::size_t s_max_spare = 4;
        std::vector<NUMBER_STORAGE>& spare = s_spare_number_storage;
        if (spare.size() < s_max_spare)
        {
            m_numbers.clear();
            m_present.clear();
            spare.push_back(std::move(m_storage));
        }
    }
    LINE_NUMBERS(const LINE_NUMBERS&) = delete;
    LINE_NUMBERS& operator=(const LINE_NUMBERS&) = delete;

    std::size_t size() const { return m_present.size(); }
    bool holds(std::size_t line, std::size_t key) const { return (m_present[line] >> key & 1) != 0; }
    // Whether some line holds the key.
    bool any(std::size_t key) const { return (m_present_anywhere >> key & 1) != 0; }
    // Whether every line holds the key.
    bool everywhere(std::size_t key) const { return (m_present_everywhere >> key & 1) != 0; }
    // Whether every value of the key was read as a number.
    bool all_read(std::size_t key) const
    {
        return std::none_of(m_failures.begin(), m_failures.end(),
                            [this, key](const auto& failure) { return failure.first % m_width == key; });
    }
    // Asks for the key's value in every line, in line order: the first that
    // did not parse fails.
    void check(std::size_t key) const
    {
        for (const auto& failure : m_failures)
        {
            if (failure.first % m_width != key)
                continue;
            if (m_kinds[key] == LONG64)
                ZANO_IMPORT_FUNCTIONS_JX::parse_long64(failure.second);
            else
                ZANO_IMPORT_FUNCTIONS_JX::parse_double(failure.second);
        }
    }
    // The value of a key, 0 where the line lacks it; the key's values must
    // have passed check.
    int64_t whole_at(std::size_t line, std::size_t key) const { return m_numbers[line * m_width + key].whole; }
    double real_at(std::size_t line, std::size_t key) const { return m_numbers[line * m_width + key].real; }
    // The value of a key the line holds.
    int64_t long64_at(std::size_t line, std::size_t key) const
    {
        ZAN_ASSERT(m_kinds[key] == LONG64);
        const std::size_t cell = line * m_width + key;
        if (!m_failures.empty())
        {
            const auto failure = m_failures.find(cell);
            if (failure != m_failures.end())
                return ZANO_IMPORT_FUNCTIONS_JX::parse_long64(failure->second);
        }
        return m_numbers[cell].whole;
    }
    double double_at(std::size_t line, std::size_t key) const
    {
        ZAN_ASSERT(m_kinds[key] == DOUBLE);
        const std::size_t cell = line * m_width + key;
        if (!m_failures.empty())
        {
            const auto failure = m_failures.find(cell);
            if (failure != m_failures.end())
                return ZANO_IMPORT_FUNCTIONS_JX::parse_double(failure->second);
        }
        return m_numbers[cell].real;
    }

private:
    // How far ahead of a value the text is asked for, in bytes: some lines of
    // a file.
    static constexpr std::size_t s_prefetch_distance = 1024;

    std::size_t m_width;
    // The kinds of the keys, which outlive the numbers.
    const KIND* m_kinds;
    NUMBER_STORAGE m_storage;
    std::vector<NUMBER>& m_numbers = m_storage.numbers;
    std::vector<uint32_t>& m_present = m_storage.present;
    // The keys some line holds, and those every line holds.
    uint32_t m_present_anywhere = 0;
    uint32_t m_present_everywhere = UINT32_MAX;
    // Per key, the text of the last line's value where it was read as a
    // number, else empty.
    std::array<std::string_view, 32> m_last_texts{};
    // The texts of the values that did not parse, by cell.
    std::map<std::size_t, std::string> m_failures;
};

// The keys a logic block's lines are read by: the count, the keys of the
// routing energy of the two register outputs, and the line's own clock rate.
enum LOGIC_KEY : std::size_t
{
    COUNT_KEY,
    ROUTING_KEYS, // the keys of routing_energy_keys follow from here
    LINE_TOGGLE_RATE_KEY = ROUTING_KEYS + 2,
    NREGOUT0_TOGGLE_RATE_KEY,
    NREGOUT0_CLOCK_RATE_KEY,
    NREGOUT1_TOGGLE_RATE_KEY,
    NREGOUT1_CLOCK_RATE_KEY,
    LINE_CLOCK_RATE_KEY,
    LOGIC_KEY_COUNT,
};

// The keys of a logic block's lines.
const LINE_NUMBERS::KEYS& logic_keys()
{
    static const LINE_NUMBERS::KEYS s_keys = [] {
        const std::vector<std::string> routing_keys = ZANO_IMPORT_FUNCTIONS_JX::routing_energy_keys(
            {JX_LOGIC_ZANO_IMPORT_CONSTANTS::nregout0_name, JX_LOGIC_ZANO_IMPORT_CONSTANTS::nregout1_name});
        LINE_NUMBERS::KEYS keys;
        keys.names = {JX_LOGIC_ZANO_IMPORT_CONSTANTS::count_key,
                      routing_keys[0],
                      routing_keys[1],
                      routing_keys[2],
                      routing_keys[3],
                      routing_keys[4],
                      routing_keys[5],
                      routing_keys[6],
                      s_clock_rate_key};
        keys.kinds = {LINE_NUMBERS::LONG64, LINE_NUMBERS::DOUBLE, LINE_NUMBERS::DOUBLE,
                      LINE_NUMBERS::DOUBLE, LINE_NUMBERS::DOUBLE, LINE_NUMBERS::LONG64,
                      LINE_NUMBERS::DOUBLE, LINE_NUMBERS::LONG64, LINE_NUMBERS::LONG64};
        ZAN_ASSERT(routing_keys.size() == 7 && keys.names.size() == LOGIC_KEY_COUNT &&
                   keys.names[LINE_TOGGLE_RATE_KEY] == s_toggle_rate_key &&
                   keys.names[NREGOUT0_TOGGLE_RATE_KEY] == s_nregout0_toggle_rate_key &&
                   keys.names[NREGOUT0_CLOCK_RATE_KEY] == s_nregout0_clock_rate_key &&
                   keys.names[NREGOUT1_TOGGLE_RATE_KEY] == s_nregout1_toggle_rate_key &&
                   keys.names[NREGOUT1_CLOCK_RATE_KEY] == s_nregout1_clock_rate_key);
        return keys;
    }();
    return s_keys;
}

// A block's lines with their counts and the clock and toggle rates of their
// first register output, or of the busier of their two, or, when no line
// names the first output, of the line itself (0 for a value a line lacks).
// The values are asked for key by key over all lines, counts first.
class RATE_LINES
{
public:
    RATE_LINES(const LINE_NUMBERS& values, bool use_busier_output) : m_values(values)
    {
        values.check(COUNT_KEY);
        values.check(NREGOUT0_CLOCK_RATE_KEY);
        values.check(NREGOUT0_TOGGLE_RATE_KEY);
        if (values.any(NREGOUT0_CLOCK_RATE_KEY) || values.any(NREGOUT0_TOGGLE_RATE_KEY))
        {
            if (use_busier_output)
            {
                values.check(NREGOUT1_CLOCK_RATE_KEY);
                values.check(NREGOUT1_TOGGLE_RATE_KEY);
                m_second_output = true;
            }
        }
        else if (values.size() != 0)
        {
            values.check(LINE_CLOCK_RATE_KEY);
            values.check(LINE_TOGGLE_RATE_KEY);
            m_clock_key = LINE_CLOCK_RATE_KEY;
            m_toggle_key = LINE_TOGGLE_RATE_KEY;
        }
    }

    std::size_t size() const { return m_values.size(); }
    int64_t count(std::size_t line) const { return m_values.whole_at(line, COUNT_KEY); }
    // The clock and toggle rates of the line's output.
    std::pair<int64_t, double> rates(std::size_t line) const
    {
        const std::size_t output = busier_output(line);
        return {m_values.whole_at(line, m_clock_key + output), m_values.real_at(line, m_toggle_key + output)};
    }

private:
    // How far the keys of the second output are from those of the first
    // where that output is strictly busier, else 0.
    std::size_t busier_output(std::size_t line) const
    {
        const auto ratio = [this, line](std::size_t toggle_key, std::size_t clock_key) {
            const int64_t clock_rate = m_values.whole_at(line, clock_key);
            return clock_rate == 0 ? 0.0 : m_values.real_at(line, toggle_key) / static_cast<double>(clock_rate);
        };
        const bool second = m_second_output && ratio(NREGOUT1_TOGGLE_RATE_KEY, NREGOUT1_CLOCK_RATE_KEY) >
                                                   ratio(NREGOUT0_TOGGLE_RATE_KEY, NREGOUT0_CLOCK_RATE_KEY);
        return second ? NREGOUT1_TOGGLE_RATE_KEY - NREGOUT0_TOGGLE_RATE_KEY : 0;
    }

    const LINE_NUMBERS& m_values;
    bool m_second_output = false;
    std::size_t m_clock_key = NREGOUT0_CLOCK_RATE_KEY;
    std::size_t m_toggle_key = NREGOUT0_TOGGLE_RATE_KEY;
};

// A logic line's values for routing_energy_of_line; where every value of
// the routing keys was read (ALL_READ), taken without asking for failures.
template <bool ALL_READ>
class ROUTING_LINE
{
public:
    ROUTING_LINE(const LINE_NUMBERS& values, std::size_t line) : m_values(values), m_line(line) {}
    std::size_t size() const { return LINE_CLOCK_RATE_KEY - ROUTING_KEYS; }
    bool holds(std::size_t index) const { return m_values.holds(m_line, ROUTING_KEYS + index); }
    double read_double(std::size_t index) const
    {
        return ALL_READ ? m_values.real_at(m_line, ROUTING_KEYS + index)
                        : m_values.double_at(m_line, ROUTING_KEYS + index);
    }
    int64_t read_long64(std::size_t index) const
    {
        return ALL_READ ? m_values.whole_at(m_line, ROUTING_KEYS + index)
                        : m_values.long64_at(m_line, ROUTING_KEYS + index);
    }

private:
    const LINE_NUMBERS& m_values;
    std::size_t m_line;
};

// The LUTRAM record of a clock rate: the one keyed by its toggle rate, twice
// the clock rate; null when no LUTRAM runs on that clock.
LUTRAM_IMPORT_INFO* find_lutram_info(LUTRAM_IMPORT_INFOS& infos, int64_t clock_rate)
{
    const auto found = infos.find(ZANO_IMPORT_FUNCTIONS_JX::multiply_counts(2, clock_rate));
    return found == infos.end() ? nullptr : &found->second;
}

double toggle_ratio(double toggle_rate, int64_t clock_rate)
{
    return clock_rate == 0 ? 0.0 : toggle_rate / static_cast<double>(clock_rate);
}

void add_to_sum(std::map<int64_t, int64_t>& sums, int64_t key, int64_t count)
{
    int64_t& sum = sums[key];
    sum = ZANO_IMPORT_FUNCTIONS_JX::add_counts(sum, count);
}

// A block whose numbers the caches read, with the keys they are read by.
struct NUMBER_BLOCK
{
    const std::string& name;
    const LINE_NUMBERS::KEYS& keys;
};

// The numbers of blocks read together in one walk over a file's tables, each
// kept until a cache takes it or leaves it to the next; kept under the file's
// revision, so a changed file is read anew.
struct KEPT_NUMBERS
{
    uint64_t revision = 0;
    // By block name, with the keys they were read by.
    std::map<std::string, std::pair<const LINE_NUMBERS::KEYS*, std::shared_ptr<const LINE_NUMBERS>>> blocks;
};
KEPT_NUMBERS s_kept_numbers;

// The kept numbers of the file, emptied when the file is not the one they
// were read from.
KEPT_NUMBERS& kept_numbers_of(const IMPORT_DATA* data)
{
    ZAN_ASSERT(data != nullptr);
    const uint64_t revision = data->get_revision();
    if (s_kept_numbers.revision != revision)
    {
        s_kept_numbers.blocks.clear();
        s_kept_numbers.revision = revision;
    }
    return s_kept_numbers;
}

// Reads the numbers of those blocks that are not kept for the file, in one
// walk over its tables, and keeps them.
void keep_numbers(const IMPORT_DATA* data, const std::vector<NUMBER_BLOCK>& blocks)
{
    KEPT_NUMBERS& kept = kept_numbers_of(data);
    // While some block of the file is held as hash maps, every revision is
    // new and numbers kept would not be found again: each block is then read
    // when it is asked for.
    if (data->get_revision() != kept.revision)
        return;
    std::vector<const NUMBER_BLOCK*> read_blocks;
    std::vector<std::shared_ptr<LINE_NUMBERS>> numbers;
    for (const NUMBER_BLOCK& block : blocks)
    {
        const auto found = kept.blocks.find(block.name);
        if (found != kept.blocks.end() && found->second.first == &block.keys)
            continue;
        read_blocks.push_back(&block);
        numbers.push_back(std::make_shared<LINE_NUMBERS>(
            block.keys, data->block_exists(block.name) ? data->get_num_lines_for_block(block.name) : 0));
    }
    // The names of the blocks and keys, copied into texts kept for the next
    // walk of as many blocks, which mostly reads the same.
    static std::vector<std::vector<IMPORT_DATA::BLOCK_KEYS>> s_reads_by_count;
    if (s_reads_by_count.size() <= read_blocks.size())
        s_reads_by_count.resize(read_blocks.size() + 1);
    std::vector<IMPORT_DATA::BLOCK_KEYS>& reads = s_reads_by_count[read_blocks.size()];
    reads.resize(read_blocks.size());
    for (std::size_t read = 0; read < reads.size(); ++read)
    {
        reads[read].block_name = read_blocks[read]->name;
        reads[read].keys = read_blocks[read]->keys.names;
    }
    data->visit_blocks_key_views(reads, [&numbers](std::size_t block, const IMPORT_DATA::KEY_VIEWS& values) {
        numbers[block]->add_line(values);
    });
    for (std::size_t read = 0; read < reads.size(); ++read)
        kept.blocks[read_blocks[read]->name] = {&read_blocks[read]->keys, std::move(numbers[read])};
}

// The numbers of a block's lines, read alone unless kept; keep leaves them
// for the next call on the same file, else they are taken.
std::shared_ptr<const LINE_NUMBERS> block_numbers(const IMPORT_DATA* data, const NUMBER_BLOCK& block, bool keep)
{
    KEPT_NUMBERS& kept = kept_numbers_of(data);
    const auto found = kept.blocks.find(block.name);
    if (found == kept.blocks.end() || found->second.first != &block.keys)
    {
        std::shared_ptr<const LINE_NUMBERS> numbers =
            std::make_shared<const LINE_NUMBERS>(data, block.name, block.keys);
        // Kept only where they can be found again (see keep_numbers).
        if (keep && data->get_revision() == kept.revision)
            kept.blocks[block.name] = {&block.keys, numbers};
        return numbers;
    }
    if (keep)
        return found->second.second;
    std::shared_ptr<const LINE_NUMBERS> numbers = std::move(found->second.second);
    kept.blocks.erase(found);
    return numbers;
}

// The largest of the four clock toggle rates of each LUTRAM line, appended;
// a line without one of them fails with "value != nullptr".
void append_lutram_clock_toggle_rates(const LINE_NUMBERS& values, std::vector<int64_t>& rates)
{
    for (std::size_t line = 0; line < values.size(); ++line)
    {
        int64_t largest = 0;
        for (std::size_t key = 0; key < std::size(s_lutram_clock_keys); ++key)
        {
            ZAN_ASSERT_MSG(values.holds(line, key), "value != nullptr");
            largest = std::max(largest, values.long64_at(line, key));
        }
        rates.push_back(largest);
    }
}

// The keys of a LUTRAM line: its four clock toggle rates, and its count and
// write enable when asked for.
const LINE_NUMBERS::KEYS& lutram_keys(bool with_count_and_write_enable)
{
    const auto make_keys = [](bool with_more) {
        LINE_NUMBERS::KEYS keys;
        for (const std::string& key : s_lutram_clock_keys)
        {
            keys.names.push_back(key);
            keys.kinds.push_back(LINE_NUMBERS::LONG64);
        }
        if (with_more)
        {
            keys.names.insert(keys.names.end(), {JX_LOGIC_ZANO_IMPORT_CONSTANTS::count_key, s_write_enable_key});
            keys.kinds.insert(keys.kinds.end(), {LINE_NUMBERS::LONG64, LINE_NUMBERS::LONG64});
        }
        return keys;
    };
    static const LINE_NUMBERS::KEYS s_keys = make_keys(false);
    static const LINE_NUMBERS::KEYS s_keys_with_more = make_keys(true);
    return with_count_and_write_enable ? s_keys_with_more : s_keys;
}

// The keys of a LUTRAM logic cell line: its clock and toggle rates and count.
const LINE_NUMBERS::KEYS& lutram_alm_keys()
{
    static const LINE_NUMBERS::KEYS s_keys{
        {s_clock_rate_key, s_toggle_rate_key, JX_LOGIC_ZANO_IMPORT_CONSTANTS::count_key},
        {LINE_NUMBERS::LONG64, LINE_NUMBERS::DOUBLE, LINE_NUMBERS::LONG64}};
    return s_keys;
}
// A table from two numbers to a number and a group number, flat, with open
// addressing: no allocation per entry, and mostly one probe. The logic clock
// groups number their groups by clock rate and toggle percentage in one, and
// remember for each clock and toggle rate met its whole toggle rate and group
// in another, as most lines repeat rates met before.
class RATE_TABLE
{
public:
    struct ENTRY
    {
        int64_t number;
        uint32_t group;
    };

    // The entry of the two numbers, or null.
    const ENTRY* find(int64_t first, int64_t second) const
    {
        if (m_slots.empty())
            return nullptr;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = slot_of(first, second, mask);; at = (at + 1) & mask)
        {
            const SLOT& slot = m_slots[at];
            if (!slot.used)
                return nullptr;
            if (slot.first == first && slot.second == second)
                return &slot.entry;
        }
    }
    // Empties the table, keeping its room.
    void clear()
    {
        if (m_count == 0)
            return;
        for (SLOT& slot : m_slots)
            slot.used = false;
        m_count = 0;
    }
    // Adds the entry of two numbers that have none.
    void add(int64_t first, int64_t second, const ENTRY& entry)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = slot_of(first, second, mask);
        while (m_slots[at].used)
            at = (at + 1) & mask;
        m_slots[at] = SLOT{first, second, entry, true};
        ++m_count;
    }

private:
    struct SLOT
    {
        int64_t first;
        int64_t second;
        ENTRY entry;
        bool used;
    };

    static std::size_t slot_of(int64_t first, int64_t second, std::size_t mask)
    {
        constexpr uint64_t s_mix = 0x9E3779B97F4A7C15u;
        const uint64_t hash = (static_cast<uint64_t>(first) * s_mix ^ static_cast<uint64_t>(second)) * s_mix;
        return static_cast<std::size_t>(hash >> 32) & mask;
    }
    void grow()
    {
        std::vector<SLOT> slots(std::max<std::size_t>(64, 2 * m_slots.size()), SLOT{0, 0, ENTRY{0, 0}, false});
        slots.swap(m_slots);
        m_count = 0;
        for (const SLOT& slot : slots)
        {
            if (slot.used)
                add(slot.first, slot.second, slot.entry);
        }
    }

    std::vector<SLOT> m_slots;
    std::size_t m_count = 0;
};

// The group of the clock rate and toggle percentage in the table, added when
// absent.
std::vector<ZANO_IMPORT_FUNCTIONS_JX::LOGIC_LINE_COUNT_AND_ENERGY>&
group_of_rates(ZANO_IMPORT_FUNCTIONS_JX::LOGIC_CLOCK_GROUPS& table, int64_t clock_rate, int64_t percentage)
{
    // The key: "freq", two 64-bit numbers of at most 20 characters each and
    // "perc", written in place into a text kept for the next.
    static std::string s_key;
    s_key.resize(48);
    char* const begin = s_key.data();
    char* const end = begin + s_key.size();
    char* at = std::copy_n("freq", 4, begin);
    at = std::to_chars(at, end, clock_rate).ptr;
    at = std::copy_n("perc", 4, at);
    at = std::to_chars(at, end, percentage).ptr;
    s_key.resize(static_cast<std::size_t>(at - begin));

    const auto found = table.lower_bound(s_key);
    if (found != table.end() && found->first == s_key)
        return found->second;
    return table.emplace_hint(found, s_key, std::vector<ZANO_IMPORT_FUNCTIONS_JX::LOGIC_LINE_COUNT_AND_ENERGY>())
        ->second;
}

// Tables of the caches while a build fills them anew: the value of each
// entry is emptied first, keeping the entries and the room of their vectors,
// as the caches are built on every import, mostly with the same keys; the
// entries the build gave no lines, which the file does not have, are removed
// when the guard goes, also when the build fails. EMPTY empties a value;
// HOLDS_LINES tells whether the build gave it lines.
template <typename TABLE, typename EMPTY, typename HOLDS_LINES>
class REFILLED_TABLES
{
public:
    REFILLED_TABLES(std::initializer_list<TABLE*> tables, EMPTY empty, HOLDS_LINES holds_lines)
        : m_tables(tables), m_holds_lines(holds_lines)
    {
        for (TABLE* table : m_tables)
        {
            for (auto& entry : *table)
                empty(entry.second);
        }
    }
    ~REFILLED_TABLES()
    {
        for (TABLE* table : m_tables)
        {
            for (auto entry = table->begin(); entry != table->end();)
                entry = m_holds_lines(entry->second) ? std::next(entry) : table->erase(entry);
        }
    }
    REFILLED_TABLES(const REFILLED_TABLES&) = delete;
    REFILLED_TABLES& operator=(const REFILLED_TABLES&) = delete;

private:
    std::vector<TABLE*> m_tables;
    HOLDS_LINES m_holds_lines;
};

// Whether the routing energy of no line of a logic block can fail: every
// value of its keys was read, and every line holds one of the two keys of the
// routing value.
bool can_read_routing_energies(const LINE_NUMBERS& values)
{
    for (std::size_t key = ROUTING_KEYS; key < LINE_CLOCK_RATE_KEY; ++key)
    {
        if (!values.all_read(key))
            return false;
    }
    return values.everywhere(ROUTING_KEYS) || values.everywhere(ROUTING_KEYS + 1);
}

// The tables of fill_logic_clock_groups, kept from one call to the next with
// their room: group numbers by clock rate and percentage, whole toggle rates
// and groups by clock and toggle rate, and the table's entry of each group.
RATE_TABLE s_group_numbers;
RATE_TABLE s_known_rates;
std::vector<std::vector<ZANO_IMPORT_FUNCTIONS_JX::LOGIC_LINE_COUNT_AND_ENERGY>*> s_group_entries;
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_JX
{
LOGIC_CLOCK_GROUPS full_alm_groups;
LOGIC_CLOCK_GROUPS la_le_register_groups;

void build_logic_clock_cache(const IMPORT_DATA* data)
{
    const REFILLED_TABLES refilled(
        {&full_alm_groups, &la_le_register_groups},
        [](std::vector<LOGIC_LINE_COUNT_AND_ENERGY>& group) { group.clear(); },
        [](const std::vector<LOGIC_LINE_COUNT_AND_ENERGY>& group) { return !group.empty(); });
    // Both blocks in one walk, unless kept from the LUTRAM cache.
    keep_numbers(data, {{JX_LOGIC_ZANO_IMPORT_CONSTANTS::full_alm_block_name, logic_keys()},
                        {JX_LOGIC_ZANO_IMPORT_CONSTANTS::la_le_register_block_name, logic_keys()}});
    fill_logic_clock_groups(data, full_alm_groups, JX_LOGIC_ZANO_IMPORT_CONSTANTS::full_alm_block_name, 2, false);
    fill_logic_clock_groups(data, la_le_register_groups, JX_LOGIC_ZANO_IMPORT_CONSTANTS::la_le_register_block_name, 1,
                            true);
}

void fill_logic_clock_groups(const IMPORT_DATA* data,
                             LOGIC_CLOCK_GROUPS& table,
                             const std::string& block_name,
                             int64_t multiplier,
                             bool take_off_lutram_registers)
{
    ZAN_ASSERT(data != nullptr);
    const std::shared_ptr<const LINE_NUMBERS> numbers = block_numbers(data, {block_name, logic_keys()}, false);
    const LINE_NUMBERS& values = *numbers;
    const RATE_LINES lines(values, true);
    // Each line's routing energy is asked for after all rates, as the rates'
    // failures come first; where no line's routing energy can fail, it is
    // worked out with the line's group instead of in a pass of its own.
    const bool energies_first = !can_read_routing_energies(values);
    std::vector<double> routing_energies;
    if (energies_first)
    {
        routing_energies.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            routing_energies.push_back(routing_energy_of_line(ROUTING_LINE<false>(values, i)));
    }

    // Each line's group (clock rate and percentage), numbered as first met;
    // a line goes into its group's entry of the table once it is worked out,
    // so the lines before a failing line are in the table.
    RATE_TABLE& group_numbers = s_group_numbers;
    RATE_TABLE& known_rates = s_known_rates;
    group_numbers.clear();
    known_rates.clear();
    std::vector<std::vector<LOGIC_LINE_COUNT_AND_ENERGY>*>& groups = s_group_entries;
    groups.clear();
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto [clock_rate, exact_toggle_rate] = lines.rates(i);
        // Rates met before have their whole toggle rate and group; the
        // others work them out, failing where they did.
        uint64_t toggle_bits = 0;
        std::memcpy(&toggle_bits, &exact_toggle_rate, sizeof toggle_bits);
        const RATE_TABLE::ENTRY* const known = known_rates.find(clock_rate, static_cast<int64_t>(toggle_bits));
        const int64_t toggle_rate = known != nullptr ? known->number : truncate_to_int64(exact_toggle_rate);
        int64_t count = multiply_counts(multiplier, lines.count(i));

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

        uint32_t group = 0;
        if (known != nullptr)
        {
            group = known->group;
        }
        else
        {
            const int64_t integer_percentage = clock_rate == 0
                                                   ? 0
                                                   : HELPERS::round_to_int64(static_cast<double>(toggle_rate) * 100.0 /
                                                                             static_cast<double>(clock_rate));
            ZAN_ASSERT(integer_percentage >= 0);
            const RATE_TABLE::ENTRY* const numbered = group_numbers.find(clock_rate, integer_percentage);
            if (numbered != nullptr)
            {
                group = numbered->group;
            }
            else
            {
                group = static_cast<uint32_t>(groups.size());
                group_numbers.add(clock_rate, integer_percentage, RATE_TABLE::ENTRY{0, group});
                groups.push_back(&group_of_rates(table, clock_rate, integer_percentage));
            }
            known_rates.add(clock_rate, static_cast<int64_t>(toggle_bits), RATE_TABLE::ENTRY{toggle_rate, group});
        }
        groups[group]->emplace_back(count, energies_first ? routing_energies[i]
                                                          : routing_energy_of_line(ROUTING_LINE<true>(values, i)));
    }
}

void build_lutram_cache(const IMPORT_DATA* data)
{
    {
        // The records of clocks without a LUTRAM line of the file are
        // removed once its LUTRAM lines are in.
        const REFILLED_TABLES refilled(
            {&lutram_import_infos}, [](LUTRAM_IMPORT_INFO& record) { record.clear(); },
            [](const LUTRAM_IMPORT_INFO& record) { return !record.lutram_counts.empty(); });
        // The blocks of both caches in one walk; the logic blocks are kept
        // for the logic clock groups that follow on the same file.
        keep_numbers(data, {{s_lutram_block, lutram_keys(true)},
                            {s_full_lutram_alm_block, lutram_alm_keys()},
                            {JX_LOGIC_ZANO_IMPORT_CONSTANTS::la_le_register_block_name, logic_keys()},
                            {JX_LOGIC_ZANO_IMPORT_CONSTANTS::full_alm_block_name, logic_keys()}});
        collect_lutram_lines(data, lutram_import_infos);
    }
    collect_lutram_alm_and_ff_info(data, lutram_import_infos);
    derive_lutram_info(data, lutram_import_infos);
}

void collect_lutram_lines(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos)
{
    ZAN_ASSERT(data != nullptr);
    // Each line read once: the toggle rates of all lines first, then the
    // counts, then the write enables.
    const std::shared_ptr<const LINE_NUMBERS> numbers = block_numbers(data, {s_lutram_block, lutram_keys(true)}, false);
    const LINE_NUMBERS& values = *numbers;
    std::vector<int64_t> keys;
    append_lutram_clock_toggle_rates(values, keys);
    const std::size_t count_key = std::size(s_lutram_clock_keys);
    const std::size_t write_enable_key = count_key + 1;
    values.check(count_key);
    values.check(write_enable_key);
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        LUTRAM_IMPORT_INFO& info = infos[keys[i]];
        info.lutram_counts.push_back(values.whole_at(i, count_key));
        info.lutram_we_percentages.push_back(values.whole_at(i, write_enable_key));
    }
}

void collect_lutram_clock_toggle_rates(const IMPORT_DATA* data,
                                       const std::vector<std::string>& block_names,
                                       std::vector<int64_t>& rates)
{
    ZAN_ASSERT(data != nullptr);
    for (const std::string& block_name : block_names)
        append_lutram_clock_toggle_rates(LINE_NUMBERS(data, block_name, lutram_keys(false)), rates);
}

void collect_lutram_alm_and_ff_info(const IMPORT_DATA* data, LUTRAM_IMPORT_INFOS& infos)
{
    ZAN_ASSERT(data != nullptr);

    // The logic cells of the LUTRAMs, at their own clock and toggle rates.
    const std::shared_ptr<const LINE_NUMBERS> alm_numbers =
        block_numbers(data, {s_full_lutram_alm_block, lutram_alm_keys()}, false);
    const LINE_NUMBERS& alm_values = *alm_numbers;
    alm_values.check(0);
    alm_values.check(1);
    alm_values.check(2);
    for (std::size_t i = 0; i < alm_values.size(); ++i)
    {
        const int64_t clock_rate = alm_values.whole_at(i, 0);
        const double toggle_rate = alm_values.real_at(i, 1);
        const int64_t count = alm_values.whole_at(i, 2);
        LUTRAM_IMPORT_INFO* info = find_lutram_info(infos, clock_rate);
        if (info == nullptr)
            continue;
        info->alm_counts.push_back(count);
        info->alm_toggle_rates.push_back(toggle_rate);
        info->alm_tr_percentages.push_back(toggle_ratio(toggle_rate, clock_rate));
        add_to_sum(info->alm_sum_by_toggle_rate, truncate_to_int64(toggle_rate), count);
    }

    // The registers, by their first register output.
    const std::shared_ptr<const LINE_NUMBERS> register_numbers =
        block_numbers(data, {JX_LOGIC_ZANO_IMPORT_CONSTANTS::la_le_register_block_name, logic_keys()}, true);
    const RATE_LINES registers(*register_numbers, false);
    for (std::size_t i = 0; i < registers.size(); ++i)
    {
        const auto [clock_rate, toggle_rate] = registers.rates(i);
        LUTRAM_IMPORT_INFO* info = find_lutram_info(infos, clock_rate);
        if (info == nullptr)
            continue;
        const int64_t count = registers.count(i);
        info->ff_counts.push_back(count);
        info->ff_tr_percentages.push_back(toggle_ratio(toggle_rate, clock_rate));
        add_to_sum(info->ff_sum_by_toggle_rate, truncate_to_int64(toggle_rate), count);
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
