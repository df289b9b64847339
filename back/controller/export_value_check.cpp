#include "export_value_check.h"

#include "field_value.h"
#include "file_text_quote.h"
#include "helpers.h"
#include "import_data.h"
#include "import_data_store.h"
#include "moravel_device_data.h"
#include "pdev_zanm_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <set>

namespace
{
// A part of the power-module catalogue, of any regulator type.
bool is_catalogue_part(const std::string& text)
{
    const std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> types;
    if (root != nullptr)
        get_device_data_values_by_text(root.get(), "ROOT|ZAN_DATA|DOVRIANT", types, nullptr);
    // Without a catalogue there is nothing to judge a part by.
    if (types.empty())
        return true;
    for (const FIELD_VALUE* type : types)
    {
        std::vector<const FIELD_VALUE*> parts;
        get_device_data_values_by_text(root.get(), "ROOT|ZAN_DATA|DOVRIANT|" + type->value_to_string() + "|PARTS",
                                       parts, nullptr);
        if (std::any_of(parts.begin(), parts.end(),
                        [&text](const FIELD_VALUE* part) { return part->value_to_string() == text; }))
            return true;
    }
    return false;
}
} // namespace

const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_count = {WHOLE, 0, 2147483647,
                                                              "a count (a whole number from 0 to 2147483647)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_hertz = {
    NUMBER, 0, 1e13, "a frequency or toggle rate in Hz (a number from 0 to 1e13)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_megahertz = {
    NUMBER, 0, 1e7, "a frequency or toggle rate in MHz (a number from 0 to 1e7)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_binary_rate = {
    BINARY, 0, 0, "a data rate in bits per second, in binary digits (at most 63 of them)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_watts = {NUMBER, 0, 1e6, "a power in W (a number from 0 to 1e6)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_volts = {NUMBER, 0, 100,
                                                              "a voltage in V (a number from 0 to 100)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_millivolts = {WHOLE, 1, 100000,
                                                                   "a voltage in mV (a whole number from 1 to 100000)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_celsius = {
    NUMBER, -273.15, 1000, "a temperature in degrees Celsius (a number from -273.15 to 1000)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_index = {WHOLE, 0, 1000000,
                                                              "an index (a whole number from 0 to 1000000)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_regulator = {WHOLE, 1, 1000,
                                                                  "a regulator number (a whole number from 1 to 1000)"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_regulator_part = {
    TEST, 0, 0, "a part of the power-module catalogue", is_catalogue_part};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_choice = {CHOICE, 0, 0, "one of"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_name = {NAME, 0, 0, "a name"};
const EXPORT_VALUE_CHECK::KIND EXPORT_VALUE_CHECK::s_field = {FIELD, 0, 0, "a value of its field"};

namespace
{
typedef EXPORT_VALUE_CHECK CHECK;

// The blocks of one line that stand for themselves: the header (no block)
// and the lines of one-line blocks, whose entries are read one by one.
const char* const s_header_block = "HEADER";
const char* const s_one_line_blocks[] = {"RAIL_VOLTAGES", "REGULATOR_GROUPING"};

bool is_one_line_block(const std::string& block)
{
    return std::find(std::begin(s_one_line_blocks), std::end(s_one_line_blocks), block) != std::end(s_one_line_blocks);
}

// The texts of a choice, split at "|".
std::vector<std::string> choice_texts(const char* choices)
{
    std::vector<std::string> texts;
    if (choices != nullptr)
        HELPERS::split_string(choices, '|', &texts);
    return texts;
}

// The key of the block that the file's key is, or null for a key the
// layout does not list.
const CHECK::KEY* find_key(const CHECK::BLOCK& block, std::string_view key)
{
    for (const CHECK::KEY& candidate : block.keys)
    {
        if (CHECK::key_matches(candidate.key, key))
            return &candidate;
    }
    return nullptr;
}

// "KEY "value", where ... belongs".
std::string bad_value_words(const std::string& key, std::string_view value, const CHECK::KEY& rule)
{
    return key + " " + quote_file_text(value) + ", where " + CHECK::belongs(*rule.kind, rule.choices) + " belongs";
}

// A key of a group of needed keys as a finding names it: a pattern "*END"
// as "a key ending in END", any other as "a key of the form ...".
std::string needed_key_words(const std::string& pattern)
{
    if (pattern.find_first_of("*@") == std::string::npos)
        return pattern;
    if (pattern.rfind('*', 0) == 0 && pattern.find_first_of("*@", 1) == std::string::npos)
        return "a key ending in " + pattern.substr(1);
    return "a key of the form " + pattern;
}

// "no KEY", or "none of A, B or C" for a group of keys of which a line
// needs one.
std::string missing_words(const std::vector<const char*>& group)
{
    if (group.size() == 1)
        return "no " + needed_key_words(group.front());
    std::string words = "none of ";
    for (std::size_t at = 0; at < group.size(); ++at)
        words += (at == 0 ? "" : at + 1 == group.size() ? " or " : ", ") + needed_key_words(group[at]);
    return words;
}

std::string line_place(int line_number, const std::string& block)
{
    return "line " + std::to_string(line_number) + " of the import file" +
           (block == s_header_block ? std::string() : " (a line of " + block + ")");
}

// The lines of a block of rows that hold values the layout does not take:
// each is named with its values and is not read.
void check_block_lines(IMPORT_DATA& data, const CHECK::LAYOUT& layout, const std::string& block)
{
    std::vector<std::size_t> unreadable;
    std::vector<std::string> findings;
    std::size_t index = 0;
    data.visit_line_views(block, [&](const IMPORT_DATA::LINE_VIEWS& pairs) {
        const CHECK::BLOCK* entry =
            CHECK::entry_of_line(layout, block, [&pairs](const std::string& key) -> std::optional<std::string> {
                for (const auto& [name, text] : pairs)
                {
                    if (*name == key)
                        return std::string(text);
                }
                return std::nullopt;
            });
        if (entry == nullptr)
        {
            ++index;
            return;
        }
        // Each value not taken, with what the import uses instead when it
        // reads the line all the same; each key the line lacks; each key the
        // layout does not know.
        std::vector<std::pair<std::string, std::string>> found;
        bool dropped = false;
        const auto holds = [&pairs](std::string_view name) {
            return std::any_of(pairs.begin(), pairs.end(), [name](const auto& pair) { return *pair.first == name; });
        };
        for (const std::vector<const char*>& group : entry->needs)
        {
            bool some_unused = false;
            const bool held = std::any_of(group.begin(), group.end(), [&](const char* pattern) {
                return std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
                    if (!CHECK::key_matches(pattern, *pair.first))
                        return false;
                    // -1 stands for a pin not used.
                    const CHECK::KEY* rule = find_key(*entry, *pair.first);
                    const bool unused = rule != nullptr && rule->kind->least == -1 && pair.second == "-1";
                    some_unused = some_unused || unused;
                    return !unused;
                });
            });
            if (!held)
            {
                found.emplace_back(missing_words(group) + (some_unused ? " but -1 (not used)" : ""), std::string());
                dropped = true;
            }
        }
        for (const std::vector<const char*>& keys : entry->together)
        {
            const auto first_held = std::find_if(keys.begin(), keys.end(), holds);
            const auto first_lacking = std::find_if_not(keys.begin(), keys.end(), holds);
            if (first_held != keys.end() && first_lacking != keys.end())
            {
                found.emplace_back(std::string(*first_held) + " but no " + *first_lacking, std::string());
                dropped = true;
            }
        }
        for (const auto& [key, value] : pairs)
        {
            if (*key == IMPORT_DATA_STORE::s_block_key)
                continue;
            for (const auto& [end, partner_end] : entry->partners)
            {
                const std::string_view name(*key);
                const std::size_t start = name.size() - std::min(name.size(), std::strlen(end));
                if (name.substr(start) != end)
                    continue;
                const std::string partner = std::string(name.substr(0, start)) + partner_end;
                if (!holds(partner))
                {
                    found.emplace_back(*key + " but no " + partner, std::string());
                    dropped = true;
                }
            }
            const CHECK::KEY* rule = find_key(*entry, *key);
            if (rule == nullptr)
            {
                if (std::find(entry->unread.begin(), entry->unread.end(), *key) == entry->unread.end())
                    found.emplace_back("the key " + quote_file_text(*key) + ", which the import does not know",
                                       "it is not read");
                continue;
            }
            if (CHECK::accepts(*rule->kind, rule->choices, value))
                continue;
            const std::string words = bad_value_words(*key, value, *rule);
            if (const std::optional<long long> whole = CHECK::whole_part(*rule->kind, value))
                found.emplace_back(words, "its whole part, " + std::to_string(*whole) + ", is used");
            else if (rule->instead != nullptr)
                found.emplace_back(words, rule->instead);
            else
            {
                found.emplace_back(words, std::string());
                dropped = true;
            }
        }
        std::vector<std::string> bad;
        for (const auto& [words, instead] : found)
            bad.push_back(dropped || instead.empty() ? words : words + ": " + instead);
        if (!bad.empty())
        {
            // The pairs come in no particular order: named in key order.
            std::sort(bad.begin(), bad.end());
            std::string text = std::string(entry->page) +
                               " page: " + line_place(data.get_line_number(block, index), block) + " holds ";
            for (std::size_t at = 0; at < bad.size(); ++at)
                text += (at == 0 ? "" : at + 1 == bad.size() ? "; and " : "; ") + bad[at];
            findings.push_back(text + (dropped ? "; the line is not read, and no row is made of it."
                                               : "; the rest of the line is read."));
            if (dropped)
                unreadable.push_back(index);
        }
        ++index;
    });
    for (const std::string& finding : findings)
        data.add_error(finding);
    data.remove_block_lines(block, unreadable);
}

// The header values and the entries of a one-line block: a value that the
// layout does not take is named and not read, and so is a required one that
// the file lacks; the import goes on without them.
void check_single_values(IMPORT_DATA& data, const CHECK::BLOCK& block)
{
    const std::string name = block.block;
    const bool header = name == s_header_block;
    const ETL_HASH<std::string>* line = nullptr;
    int line_number = 0;
    std::vector<std::string> dropped;
    if (!header)
    {
        const std::vector<const ETL_HASH<std::string>*>* lines = data.get_data_for_block(name);
        line_number = data.get_line_number(name, 0);
        if (lines != nullptr && !lines->empty())
            line = lines->front();
    }
    for (const CHECK::KEY& rule : block.keys)
    {
        const std::string key = rule.key;
        const std::string instead = rule.instead == nullptr ? std::string() : std::string(", and ") + rule.instead;
        const bool present = header ? data.key_exists_in_header(key) : line != nullptr && line->count(key) != 0;
        if (!present)
        {
            const std::string page = std::string(rule.page != nullptr ? rule.page : block.page) + " page: ";
            // An entry the line needs is named where the file holds the line.
            const bool needed = std::any_of(block.needs.begin(), block.needs.end(), [&key](const auto& group) {
                return group.size() == 1 && key == group.front();
            });
            if ((rule.required || needed) && line != nullptr)
                data.add_error(page + line_place(line_number, name) + " holds no " + key + " entry" +
                               (rule.instead == nullptr ? std::string() : std::string("; ") + rule.instead) + ".");
            else if (rule.required)
                data.add_error(page + "the import file holds no " + key +
                               (header ? " line" : " entry: it holds no " + name + " line") + instead + ".");
            continue;
        }
        const std::string value = header ? data.get_header_data(key) : line->at(key);
        if (CHECK::accepts(*rule.kind, rule.choices, value))
            continue;
        const int number = header ? data.get_header_line_number(key) : line_number;
        data.add_error(std::string(rule.page != nullptr ? rule.page : block.page) +
                       " page: " + line_place(number, name) + " holds " + bad_value_words(key, value, rule) +
                       "; it is not read" + instead + ".");
        if (header)
            data.remove_header_data(key);
        else
            dropped.push_back(key);
    }
    if (dropped.empty())
        return;
    // The block's lines are written anew, its first without the values that
    // are not read; the maps that the tables gave go with the old lines.
    const std::vector<const ETL_HASH<std::string>*>& lines = *data.get_data_for_block(name);
    std::vector<ETL_HASH<std::string>> kept;
    std::vector<std::size_t> indexes;
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        kept.push_back(*lines[index]);
        indexes.push_back(index);
    }
    for (const std::string& key : dropped)
        kept.front().erase(key);
    data.remove_block_lines(name, indexes);
    for (const ETL_HASH<std::string>& pairs : kept)
        data.add_block_data_pairs(name, pairs);
}

// Lines of blocks that the layout does not know are not read: each such
// block is named once, with its lines (the first hundred), and its lines are
// taken out, so that neither a rule nor a cache of the import reads them.
void name_unknown_blocks(IMPORT_DATA& data, const CHECK::LAYOUT& layout)
{
    constexpr unsigned s_lines_named = 100;
    for (const std::string& block : data.get_block_names())
    {
        const bool known =
            std::any_of(layout.blocks.begin(), layout.blocks.end(),
                        [&](const CHECK::BLOCK& candidate) { return candidate.block == block; }) ||
            std::any_of(layout.ignored.begin(), layout.ignored.end(), [&](const char* name) { return name == block; });
        const unsigned lines = data.get_num_lines_for_block(block);
        if (known || lines == 0)
            continue;
        std::string numbers;
        for (unsigned line = 0; line < std::min(lines, s_lines_named); ++line)
            numbers += (line == 0           ? ""
                        : line + 1 == lines ? " and "
                                            : ", ") +
                       std::to_string(data.get_line_number(block, line));
        if (lines > s_lines_named)
            numbers += " and " + std::to_string(lines - s_lines_named) + " more";
        data.add_error(std::string(lines == 1 ? "Line " : "Lines ") + numbers + " of the import file " +
                       (lines == 1 ? "is a line" : "are lines") + " of the block " + quote_file_text(block) +
                       ", which the import does not know: " + (lines == 1 ? "it is" : "they are") + " not read.");
        std::vector<std::size_t> indexes(lines);
        std::iota(indexes.begin(), indexes.end(), std::size_t{0});
        data.remove_block_lines(block, indexes);
    }
}
} // namespace

void EXPORT_VALUE_CHECK::check(IMPORT_DATA& data, const LAYOUT& layout)
{
    if (!layout.partial)
        name_unknown_blocks(data, layout);
    std::set<std::string> checked;
    for (const BLOCK& block : layout.blocks)
    {
        if (block.block == std::string(s_header_block) || is_one_line_block(block.block))
            check_single_values(data, block);
        else if (checked.insert(block.block).second)
            check_block_lines(data, layout, block.block);
    }
}

EXPORT_VALUE_CHECK::BLOCK EXPORT_VALUE_CHECK::needing_its_keys(BLOCK block, const std::vector<const char*>& optional)
{
    for (const KEY& key : block.keys)
    {
        const std::string_view name(key.key);
        const bool pattern = name.find_first_of("*@") != std::string_view::npos;
        const bool left_out =
            std::any_of(optional.begin(), optional.end(), [name](const char* candidate) { return name == candidate; });
        if (!pattern && !left_out)
            block.needs.push_back({key.key});
    }
    block.optional.insert(block.optional.end(), optional.begin(), optional.end());
    return block;
}

const EXPORT_VALUE_CHECK::BLOCK* EXPORT_VALUE_CHECK::entry_of_line(
    const LAYOUT& layout,
    const std::string& block,
    const std::function<std::optional<std::string>(const std::string& key)>& value_of)
{
    const BLOCK* plain = nullptr;
    for (const BLOCK& entry : layout.blocks)
    {
        if (entry.block != block)
            continue;
        if (entry.when[0] == nullptr)
        {
            plain = plain == nullptr ? &entry : plain;
            continue;
        }
        const std::optional<std::string> value = value_of(entry.when[0]);
        if (value && *value == entry.when[1])
            return &entry;
    }
    return plain;
}

bool EXPORT_VALUE_CHECK::accepts(const KIND& kind, const char* choices, std::string_view value)
{
    const std::string text(value);
    switch (kind.form)
    {
    case WHOLE:
    {
        int64_t number = 0;
        // A sign only where the kind takes numbers below 0.
        const std::size_t digits = kind.least < 0 && text.rfind('-', 0) == 0 ? 1 : 0;
        return text.size() > digits &&
               std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                           [](char c) { return c >= '0' && c <= '9'; }) &&
               HELPERS::try_parse_int64(text, number) && static_cast<double>(number) >= kind.least &&
               static_cast<double>(number) <= kind.most;
    }
    case NUMBER:
    {
        double number = 0;
        return !text.empty() && text.front() != ' ' && HELPERS::string_to_double(text, number) &&
               std::isfinite(number) && number >= kind.least && number <= kind.most;
    }
    case BINARY:
        return !text.empty() && text.size() <= 63 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
    case CHOICE:
    {
        const std::vector<std::string> texts = choice_texts(choices);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    case PATTERN:
    {
        const std::vector<std::string> patterns = choice_texts(choices);
        return std::any_of(patterns.begin(), patterns.end(),
                           [&text](const std::string& pattern) { return key_matches(pattern, text); });
    }
    case TEST:
        return kind.test(text);
    case NAME:
    case FIELD:
        return true;
    }
    return true;
}

std::optional<long long> EXPORT_VALUE_CHECK::whole_part(const KIND& kind, std::string_view value)
{
    double number = 0;
    if (!kind.cut_fraction || !HELPERS::string_to_double(std::string(value), number) || !std::isfinite(number) ||
        number < kind.least || number >= kind.most + 1 || number == std::trunc(number))
        return std::nullopt;
    return static_cast<long long>(std::trunc(number));
}

bool EXPORT_VALUE_CHECK::key_matches(std::string_view pattern, std::string_view key)
{
    if (pattern.empty())
        return key.empty();
    const char first = pattern.front();
    if (first != '@' && first != '*')
        return !key.empty() && key.front() == first && key_matches(pattern.substr(1), key.substr(1));
    // Characters of the class (digits: one or more; others: any number),
    // then the rest of the pattern.
    const auto in_class = [first](char c) { return first == '@' ? c >= '0' && c <= '9' : c != '/'; };
    if (first == '*' && key_matches(pattern.substr(1), key))
        return true;
    for (std::size_t taken = 1; taken <= key.size() && in_class(key[taken - 1]); ++taken)
    {
        if (key_matches(pattern.substr(1), key.substr(taken)))
            return true;
    }
    return false;
}

std::string EXPORT_VALUE_CHECK::belongs(const KIND& kind, const char* choices)
{
    if ((kind.form != CHOICE && kind.form != PATTERN) || choices == nullptr)
        return kind.words;
    const std::vector<std::string> texts = choice_texts(choices);
    std::string words = texts.size() == 1 && kind.form == CHOICE ? std::string("the text") : std::string(kind.words);
    for (std::size_t at = 0; at < texts.size(); ++at)
        words += (at == 0 ? " " : at + 1 == texts.size() ? " or " : ", ") + texts[at];
    // What the signs of a pattern stand for.
    const std::string_view all(choices);
    const bool any = all.find('*') != std::string_view::npos;
    const bool digits = all.find('@') != std::string_view::npos;
    if (kind.form == PATTERN && (any || digits))
        words += std::string(" (") + (any ? "* for any text" : "") + (any && digits ? ", " : "") +
                 (digits ? "@ for a number" : "") + ")";
    return words;
}
