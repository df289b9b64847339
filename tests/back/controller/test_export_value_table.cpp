// The bundled exports of the host tool, each value of each line replaced in
// turn by a text, a negative number, a number beyond range, 1e400 and NaN:
// the import lists every such value with its line and the value as the file
// holds it, so that a batch run ends with code 3, unless the key is one that
// the README lists as not read (then nothing changes: the outputs and the
// saved design equal those of the untouched export) or a name, which the
// design takes as written.
//
// To keep the runs few, the values are replaced in groups: in one run every
// line has some of its values replaced (every tenth checked value of the
// line), and each one replaced must be named with its own line. Each test
// takes one export and one of the values, so that each runs in a process of
// its own time.

#include "design_model.h"
#include "internal_text.h"
#include "read_file.h"
#include "temp_dir.h"

#include "export_value_check.h"
#include "file_text_quote.h"
#include "kazrin/export_layout_kz.h"
#include "wavenholt/export_layout_wv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
const std::string s_samples = std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/";
const std::string s_readme = std::string(WTR_TEST_SOURCE_DIR) + "/../README.md";

struct EXPORT_SAMPLE
{
    DESIGN_SAMPLE sample;
    const EXPORT_VALUE_CHECK::LAYOUT& (*layout)();
};

// The values put in place of each value of the file.
const char* const s_bad_values[] = {"abc", "-20000", "12345678901234567890123", "1e400", "NaN"};
// The number of runs over which a line's checked values are spread.
constexpr std::size_t s_groups = 10;
// The number of tests over which the runs of an export's lines are shared.
constexpr std::size_t s_line_shares = 4;

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream stream(text);
    while (std::getline(stream, piece, separator))
        pieces.push_back(piece);
    if (!text.empty() && text.back() == separator)
        pieces.emplace_back();
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, char separator)
{
    std::string text;
    for (std::size_t at = 0; at < pieces.size(); ++at)
        text += (at == 0 ? "" : std::string(1, separator)) + pieces[at];
    return text;
}

// The keys that a table of the README lists, by sample file, block and the
// lines of the block they hold for (a key and its value, or none for every
// line): the rows of the table under the heading, "| `file` | `block` |
// lines | `key`, `key` ... |", whose lines name a key and a value in
// backquotes or none. The keys not read are under "Keys of an export that
// the import does not read", those a line may lack under "Keys a line of an
// export may lack".
typedef std::tuple<std::string, std::string, std::string, std::string> UNREAD_PLACE;
std::map<UNREAD_PLACE, std::set<std::string>> keys_of_readme(const std::string& heading)
{
    std::map<UNREAD_PLACE, std::set<std::string>> keys;
    std::istringstream readme(read_file(s_readme));
    bool inside = false;
    const std::regex row(R"(^\| `([^`]+)` \| `([^`]+)` \| ([^|]*) \| (.*) \|$)");
    const std::regex token(R"(`([^`]+)`)");
    const auto tokens = [&token](const std::string& text) {
        std::vector<std::string> found;
        for (auto at = std::sregex_iterator(text.begin(), text.end(), token); at != std::sregex_iterator(); ++at)
            found.push_back((*at)[1]);
        return found;
    };
    for (std::string line; std::getline(readme, line);)
    {
        if (line.rfind("#", 0) == 0)
            inside = line.find(heading) != std::string::npos;
        std::smatch match;
        if (!inside || !std::regex_match(line, match, row))
            continue;
        const std::vector<std::string> when = tokens(match[3]);
        const UNREAD_PLACE place{match[1], match[2], when.size() == 2 ? when[0] : "", when.size() == 2 ? when[1] : ""};
        for (const std::string& key : tokens(match[4]))
            keys[place].insert(key);
    }
    return keys;
}

std::map<UNREAD_PLACE, std::set<std::string>> unread_keys_of_readme()
{
    return keys_of_readme("Keys of an export that the import does not read");
}

// One value of a line: where it stands among the line's fields, its block
// ("HEADER" for a header line) and its key.
struct FIELD
{
    std::size_t line;
    std::size_t position;
    std::string block;
    std::string key;
};

// The values of the lines after the version line.
std::vector<FIELD> fields_of(const std::vector<std::string>& lines)
{
    std::vector<FIELD> fields;
    for (std::size_t line = 1; line < lines.size(); ++line)
    {
        const std::vector<std::string> parts = split(lines[line], ',');
        if (parts.size() < 2)
            continue;
        const std::string& first = parts[0];
        const bool block_line = first == "BLOCK";
        const bool pairs_after_first = first == "RAIL_VOLTAGES" || first == "REGULATOR_GROUPING";
        const bool regulator = first == "DOVRIANT_REGULATOR";
        const std::string block = block_line ? parts[1] : (pairs_after_first || regulator) ? first : "HEADER";
        // The first value: the block's name, the one-line block's word, the
        // regulator's number, or the header value.
        fields.push_back({line, 1, block, block_line ? "BLOCK" : first});
        if (!block_line && !pairs_after_first && !regulator)
            continue;
        for (std::size_t position = 3; position < parts.size(); position += 2)
            fields.push_back({line, position, block, parts[position - 1]});
    }
    return fields;
}

// The value of a key of the line, if it holds the key.
std::optional<std::string> value_in_line(const std::string& line, const std::string& key)
{
    const std::vector<std::string> parts = split(line, ',');
    for (std::size_t at = 2; at + 1 < parts.size(); at += 2)
        if (parts[at] == key)
            return parts[at + 1];
    return std::nullopt;
}

// Whether a table of the README lists the key of the field for its line of
// the file.
bool listed_for(const std::map<UNREAD_PLACE, std::set<std::string>>& table,
                const std::string& file,
                const std::vector<std::string>& lines,
                const FIELD& field)
{
    for (const auto& [place, keys] : table)
    {
        const auto& [sample_file, block, key, value] = place;
        const bool listed = std::any_of(keys.begin(), keys.end(), [&field](const std::string& listed_key) {
            return EXPORT_VALUE_CHECK::key_matches(listed_key, field.key);
        });
        if (sample_file == file && block == field.block && listed &&
            (key.empty() || value_in_line(lines[field.line], key) == value))
            return true;
    }
    return false;
}

// The layout's entry for the field's line, or null.
const EXPORT_VALUE_CHECK::BLOCK* entry_of(const EXPORT_VALUE_CHECK::LAYOUT& layout,
                                          const std::vector<std::string>& lines,
                                          const FIELD& field)
{
    return EXPORT_VALUE_CHECK::entry_of_line(
        layout, field.block, [&](const std::string& key) { return value_in_line(lines[field.line], key); });
}

// The kind the layout gives the key of the field's line, or null.
const EXPORT_VALUE_CHECK::KIND* kind_of(const EXPORT_VALUE_CHECK::LAYOUT& layout,
                                        const std::vector<std::string>& lines,
                                        const FIELD& field)
{
    const EXPORT_VALUE_CHECK::BLOCK* entry = entry_of(layout, lines, field);
    if (entry == nullptr)
        return nullptr;
    for (const EXPORT_VALUE_CHECK::KEY& key : entry->keys)
        if (EXPORT_VALUE_CHECK::key_matches(key.key, field.key))
            return key.kind;
    return nullptr;
}

class ExportValues : public ::testing::TestWithParam<std::tuple<EXPORT_SAMPLE, const char*>>
{
protected:
    // The text of the lines, with the values at the fields replaced.
    static std::string replaced(std::vector<std::string> lines,
                                const std::vector<const FIELD*>& fields,
                                const std::string& value)
    {
        for (const FIELD* field : fields)
        {
            std::vector<std::string> parts = split(lines[field->line], ',');
            parts[field->position] = value;
            lines[field->line] = join(parts, ',');
        }
        return join(lines, '\n') + "\n";
    }
};

// Whether one entry of the pages' errors names the value at its line: the
// file's line ("line N", or N among "Lines ..., N and ..."), the key (but for
// a block's name) and the value as the file holds it, quoted.
bool is_named(const std::string& errors, const FIELD& field, const std::string& value)
{
    const std::regex line("(?:[Ll]ines? |, | and )" + std::to_string(field.line + 1) + "(?![0-9])");
    for (const std::string& entry : split(errors, '\n'))
    {
        if (std::regex_search(entry, line) && entry.find(quote_file_text(value)) != std::string::npos &&
            (field.key == "BLOCK" || entry.find(field.key) != std::string::npos))
            return true;
    }
    return false;
}

TEST_P(ExportValues, EveryValueTheImportCannotTakeIsNamedWithItsLine)
{
    const auto& [sample, bad_value] = GetParam();
    const std::string value = bad_value;
    const std::string file = sample.sample.file;
    const std::vector<std::string> lines = split(read_file(s_samples + file), '\n');
    const std::vector<FIELD> fields = fields_of(lines);
    const auto unread = unread_keys_of_readme();
    const EXPORT_VALUE_CHECK::LAYOUT& layout = sample.layout();
    const auto is_unread = [&](const FIELD& field) { return listed_for(unread, file, lines, field); };

    // The values to be named, spread over the groups by their place in
    // their line; the unread values and the names.
    // A line of another block's name is read as nothing of its own: the
    // block names are replaced in a run of their own.
    std::vector<std::vector<const FIELD*>> groups(s_groups + 1);
    std::vector<const FIELD*> unread_fields;
    std::vector<const FIELD*> names;
    std::map<std::size_t, std::size_t> checked_in_line;
    for (const FIELD& field : fields)
    {
        const EXPORT_VALUE_CHECK::KIND* kind = kind_of(layout, lines, field);
        if (is_unread(field))
            unread_fields.push_back(&field);
        else if (kind != nullptr && kind->form == EXPORT_VALUE_CHECK::NAME)
            names.push_back(&field);
        else if (field.key == "BLOCK")
            groups.back().push_back(&field);
        else
            groups[checked_in_line[field.line]++ % s_groups].push_back(&field);
    }
    ASSERT_FALSE(groups.front().empty()) << file;

    const TEMP_DIR folder;
    DESIGN_MODEL model(sample.sample);
    ASSERT_TRUE(model.open(s_samples + file)) << model.shown();
    const std::string whole_outputs = model.outputs(folder.path() / "whole.csv");
    const std::string whole_errors = model.errors();
    // The untouched export loses no line to the check.
    EXPECT_EQ(whole_errors.find("the line is not read"), std::string::npos) << whole_errors;
    model.save((folder.path() / "whole.wtr").string());
    const std::string whole_design = read_file(folder.path() / "whole.wtr");
    const std::string input = (folder.path() / file).string();

    for (const std::vector<const FIELD*>& group : groups)
    {
        if (group.empty())
            continue;
        folder.write(file, replaced(lines, group, value));
        model.reset();
        ASSERT_TRUE(model.open(input)) << value << "\n" << model.shown();
        const std::string errors = model.errors();
        EXPECT_EQ(internal_text_in(model.shown() + errors + model.warnings()), "") << file << ": " << value;
        for (const FIELD* field : group)
        {
            EXPECT_TRUE(is_named(errors, *field, value)) << file << " line " << field->line + 1 << " (" << field->block
                                                         << ") " << field->key << " \"" << value << "\" is not named:\n"
                                                         << errors;
        }
    }

    // The keys that the import does not read change nothing.
    if (!unread_fields.empty())
    {
        folder.write(file, replaced(lines, unread_fields, value));
        model.reset();
        ASSERT_TRUE(model.open(input)) << value << "\n" << model.shown();
        EXPECT_EQ(model.outputs(folder.path() / "unread.csv"), whole_outputs) << file << ": " << value;
        model.save((folder.path() / "unread.wtr").string());
        EXPECT_EQ(read_file(folder.path() / "unread.wtr"), whole_design) << file << ": " << value;
    }

    // Names are taken as written, one at a time: no finding names them,
    // and where the design keeps the file's name, it keeps the new one.
    for (const FIELD* name : names)
    {
        folder.write(file, replaced(lines, {name}, value));
        model.reset();
        ASSERT_TRUE(model.open(input)) << value << "\n" << model.shown();
        const std::string where = file + " line " + std::to_string(name->line + 1) + " (" + name->block + ") " +
                                  name->key + " \"" + value + "\"";
        EXPECT_EQ(model.errors(), whole_errors) << where;
        model.save((folder.path() / "name.wtr").string());
        const std::string original = split(lines[name->line], ',')[name->position];
        if (whole_design.find("," + original + "\n") != std::string::npos ||
            whole_design.find("," + original + ",") != std::string::npos)
        {
            EXPECT_NE(read_file(folder.path() / "name.wtr").find("," + value), std::string::npos)
                << where << " is not in the saved design";
        }
    }
}

// The README's lists of the keys that the import does not read and of the
// keys a line may lack are the layouts' own, block by block, for the blocks
// of the bundled exports.
TEST(ExportValueLayouts, TheReadmeListsTheKeysTheImportDoesNotReadAndThoseALineMayLack)
{
    const std::map<std::string, const EXPORT_VALUE_CHECK::LAYOUT& (*)()> layouts = {
        {"serenta_export_wv.mwtr", &export_layout_wv},
        {"talvex10_export_kz.mwtr", &export_layout_kz},
        {"talvex10_export_sample.mwtr", &export_layout_kz_cells},
        {"talvex10_export_v7.mwtr", &export_layout_kz_cells},
        {"talvex10_export_v9.mwtr", &export_layout_kz_v9},
    };
    const std::pair<const char*, std::vector<const char*> EXPORT_VALUE_CHECK::BLOCK::*> lists[] = {
        {"Keys of an export that the import does not read", &EXPORT_VALUE_CHECK::BLOCK::unread},
        {"Keys a line of an export may lack", &EXPORT_VALUE_CHECK::BLOCK::optional},
    };
    for (const auto& [heading, list] : lists)
    {
        const auto listed_keys = keys_of_readme(heading);
        for (const auto& [file, layout] : layouts)
        {
            std::set<std::string> blocks_in_file;
            for (const FIELD& field : fields_of(split(read_file(s_samples + file), '\n')))
                blocks_in_file.insert(field.block);
            for (const EXPORT_VALUE_CHECK::BLOCK& block : layout().blocks)
            {
                if (blocks_in_file.count(block.block) == 0)
                    continue;
                const UNREAD_PLACE place{file, block.block, block.when[0] == nullptr ? "" : block.when[0],
                                         block.when[1] == nullptr ? "" : block.when[1]};
                const auto listed = listed_keys.find(place);
                const std::set<std::string> own((block.*list).begin(), (block.*list).end());
                EXPECT_EQ(listed == listed_keys.end() ? std::set<std::string>() : listed->second, own)
                    << heading << ": " << file << ", block " << block.block;
            }
        }
    }
}

// The bundled Talvex 10 exports, each key of each line taken out in turn
// (with its value), and each number replaced by 0. A line that lacks a key
// is named with its line and the key, or the key changes nothing (the
// outputs and the saved design equal those of the untouched export); a 0
// that the line's key takes opens with an estimate, any other is named with
// its line. No message holds text of the code.
//
// To keep the runs few, one run takes the n-th key out of every line; the
// keys that no finding names are then taken out together in one more run,
// which must change nothing (each is tried alone only when it does). Each
// test takes one share of an export's runs (the n-th of every s_line_shares),
// so that each runs in a process of its own time.
class ExportLines : public ::testing::TestWithParam<std::tuple<EXPORT_SAMPLE, std::size_t>>
{
protected:
    static const EXPORT_SAMPLE& sample() { return std::get<0>(GetParam()); }
    // Whether the run of the index is one of this test's share.
    static bool in_share(std::size_t run) { return run % s_line_shares == std::get<1>(GetParam()); }

    void SetUp() override
    {
        file = sample().sample.file;
        lines = split(read_file(s_samples + file), '\n');
        fields = fields_of(lines);
        input = (folder.path() / file).string();
        ASSERT_TRUE(model.open(s_samples + file)) << model.shown();
        whole_outputs = model.outputs(folder.path() / "whole.csv");
        model.save((folder.path() / "whole.wtr").string());
        whole_design = read_file(folder.path() / "whole.wtr");
    }

    // Opens the lines as the export; the shown messages, the errors and the
    // warnings hold no text of the code.
    bool open(const std::vector<std::string>& text, const std::string& what)
    {
        folder.write(file, join(text, '\n') + "\n");
        model.reset();
        const bool opened = model.open(input);
        EXPECT_EQ(internal_text_in(model.shown() + model.errors() + model.warnings()), "")
            << file << ": " << what << "\n"
            << model.shown() << model.errors();
        return opened;
    }
    // Whether the opened export's outputs and saved design equal the
    // untouched export's; the findings of the untouched export name the
    // lines after a line taken out (an index from 0) one less.
    bool unchanged(std::optional<std::size_t> line_taken_out = std::nullopt)
    {
        std::string expected = whole_outputs;
        if (line_taken_out)
        {
            const std::regex line_number("([Ll]ine )([0-9]+)");
            std::string renumbered;
            auto from = expected.cbegin();
            for (auto at = std::sregex_iterator(expected.begin(), expected.end(), line_number);
                 at != std::sregex_iterator(); ++at)
            {
                const std::size_t number = std::stoul((*at)[2]);
                renumbered.append(from, (*at)[0].first);
                renumbered += (*at)[1].str() + std::to_string(number > *line_taken_out + 1 ? number - 1 : number);
                from = (*at)[0].second;
            }
            expected = renumbered.append(from, expected.cend());
        }
        const std::string outputs = model.outputs(folder.path() / "changed.csv");
        model.save((folder.path() / "changed.wtr").string());
        return outputs == expected && read_file(folder.path() / "changed.wtr") == whole_design;
    }
    // The lines without the keys (and values) of the fields, which stand
    // after their keys.
    std::vector<std::string> without(const std::vector<const FIELD*>& taken) const
    {
        std::map<std::size_t, std::set<std::size_t>> positions;
        for (const FIELD* field : taken)
            positions[field->line].insert({field->position - 1, field->position});
        std::vector<std::string> text = lines;
        for (const auto& [line, out] : positions)
        {
            std::vector<std::string> parts = split(lines[line], ',');
            std::vector<std::string> kept;
            for (std::size_t at = 0; at < parts.size(); ++at)
                if (out.count(at) == 0)
                    kept.push_back(parts[at]);
            text[line] = join(kept, ',');
        }
        return text;
    }
    // Whether one entry of the errors names the line and the key.
    bool names_missing(const FIELD& field) const
    {
        const std::regex line("(?:[Ll]ines? |, | and )" + std::to_string(field.line + 1) + "(?![0-9])");
        for (const std::string& entry : split(model.errors(), '\n'))
            if (std::regex_search(entry, line) && entry.find(field.key) != std::string::npos)
                return true;
        return false;
    }

    std::string file;
    std::vector<std::string> lines;
    std::vector<FIELD> fields;
    std::string input;
    TEMP_DIR folder;
    DESIGN_MODEL model{sample().sample};
    std::string whole_outputs;
    std::string whole_design;
};

TEST_P(ExportLines, EveryKeyALineLacksIsNamedOrChangesNothing)
{
    // The keys of the block lines (a key and its value, after the line's
    // first one or two fields), by their place in their line.
    std::vector<std::vector<const FIELD*>> groups;
    std::vector<const FIELD*> header;
    std::map<std::size_t, std::size_t> in_line;
    for (const FIELD& field : fields)
    {
        if (field.block == "HEADER")
            header.push_back(&field);
        else if (field.position >= 3)
        {
            const std::size_t place = in_line[field.line]++;
            if (groups.size() <= place)
                groups.resize(place + 1);
            groups[place].push_back(&field);
        }
    }
    // The keys a line may lack change the row made of it unnamed.
    const auto may_lack = keys_of_readme("Keys a line of an export may lack");
    std::vector<const FIELD*> not_named;
    for (std::size_t run = 0; run < groups.size(); ++run)
    {
        const std::vector<const FIELD*>& group = groups[run];
        if (!in_share(run))
            continue;
        if (!open(without(group), "keys taken out"))
        {
            ADD_FAILURE() << file << ": the export without a key of each line does not open:\n" << model.shown();
            continue;
        }
        for (const FIELD* field : group)
            if (!names_missing(*field) && !listed_for(may_lack, file, lines, *field))
                not_named.push_back(field);
    }
    if (!not_named.empty())
    {
        const bool opened = open(without(not_named), "keys not named taken out");
        if (!opened || !unchanged())
        {
            for (const FIELD* field : not_named)
            {
                const std::string where =
                    file + " line " + std::to_string(field->line + 1) + " (" + field->block + ") without " + field->key;
                if (!open(without({field}), where))
                    ADD_FAILURE() << where << " does not open:\n" << model.shown();
                else if (!names_missing(*field) && !unchanged())
                    ADD_FAILURE() << where << " is not named and changes the estimate or the design:\n"
                                  << model.errors();
            }
        }
    }
    // A header line taken out: its key is named, or nothing changes but the
    // numbers of the lines after it.
    for (std::size_t run = 0; run < header.size(); ++run)
    {
        const FIELD* field = header[run];
        if (!in_share(run))
            continue;
        std::vector<std::string> text = lines;
        text.erase(text.begin() + static_cast<std::ptrdiff_t>(field->line));
        const std::string where = file + " without its header line " + std::to_string(field->line + 1);
        const bool opened = open(text, where);
        const std::string told = model.shown() + model.errors();
        if (told.find(field->key) != std::string::npos)
            continue;
        EXPECT_TRUE(opened) << where << ":\n" << model.shown();
        EXPECT_TRUE(unchanged(field->line)) << where << " is not named and changes the estimate or the design:\n"
                                            << model.errors();
    }
}

TEST_P(ExportLines, EveryZeroOpensOrIsNamed)
{
    const EXPORT_VALUE_CHECK::LAYOUT& layout = sample().layout();
    // The numbers of the file, spread over the runs by their place in their
    // line.
    std::vector<std::vector<const FIELD*>> groups(s_groups);
    std::map<std::size_t, std::size_t> in_line;
    for (const FIELD& field : fields)
    {
        const std::string value = split(lines[field.line], ',')[field.position];
        std::size_t used = 0;
        try
        {
            std::stod(value, &used);
        }
        catch (const std::exception&)
        {
            continue;
        }
        if (used == value.size() && value != "0")
            groups[in_line[field.line]++ % s_groups].push_back(&field);
    }
    for (std::size_t run = 0; run < groups.size(); ++run)
    {
        const std::vector<const FIELD*>& group = groups[run];
        if (group.empty() || !in_share(run))
            continue;
        std::vector<std::string> text = lines;
        for (const FIELD* field : group)
        {
            std::vector<std::string> parts = split(text[field->line], ',');
            parts[field->position] = "0";
            text[field->line] = join(parts, ',');
        }
        ASSERT_TRUE(open(text, "zeros")) << file << ": the export with zeros does not open:\n" << model.shown();
        const std::string total = model.cell("Main_TotalPower");
        EXPECT_GT(std::atof(total.c_str()), 0.0) << file << ": no estimate with zeros: \"" << total << "\"";
        const std::string errors = model.errors();
        EXPECT_EQ(errors.find("a line lacks a key"), std::string::npos) << file << ": zeros:\n" << errors;
        for (const FIELD* field : group)
        {
            const EXPORT_VALUE_CHECK::KIND* kind = kind_of(layout, text, *field);
            const EXPORT_VALUE_CHECK::BLOCK* entry = entry_of(layout, text, *field);
            const char* choices = nullptr;
            if (entry != nullptr)
                for (const EXPORT_VALUE_CHECK::KEY& key : entry->keys)
                    if (EXPORT_VALUE_CHECK::key_matches(key.key, field->key))
                    {
                        choices = key.choices;
                        break;
                    }
            if (kind == nullptr || EXPORT_VALUE_CHECK::accepts(*kind, choices, "0"))
                continue;
            EXPECT_TRUE(is_named(errors, *field, "0"))
                << file << " line " << field->line + 1 << " (" << field->block << ") " << field->key
                << " \"0\" is taken by the check and not named:\n"
                << errors;
        }
    }
}

EXPORT_SAMPLE talvex10(const char* file, const EXPORT_VALUE_CHECK::LAYOUT& (*layout)())
{
    return EXPORT_SAMPLE{{file, "Talvex 10", ZAN_FAMILY::KAZRIN}, layout};
}

INSTANTIATE_TEST_SUITE_P(Talvex10Lines,
                         ExportLines,
                         ::testing::Combine(::testing::Values(talvex10("talvex10_export_kz.mwtr", &export_layout_kz)),
                                            ::testing::Range<std::size_t>(0, s_line_shares)));
INSTANTIATE_TEST_SUITE_P(Talvex10CellLines,
                         ExportLines,
                         ::testing::Combine(::testing::Values(talvex10("talvex10_export_sample.mwtr",
                                                                       &export_layout_kz_cells)),
                                            ::testing::Range<std::size_t>(0, s_line_shares)));
INSTANTIATE_TEST_SUITE_P(Talvex10Version7Lines,
                         ExportLines,
                         ::testing::Combine(::testing::Values(talvex10("talvex10_export_v7.mwtr",
                                                                       &export_layout_kz_cells)),
                                            ::testing::Range<std::size_t>(0, s_line_shares)));
INSTANTIATE_TEST_SUITE_P(Talvex10Version9Lines,
                         ExportLines,
                         ::testing::Combine(::testing::Values(talvex10("talvex10_export_v9.mwtr",
                                                                       &export_layout_kz_v9)),
                                            ::testing::Range<std::size_t>(0, s_line_shares)));

INSTANTIATE_TEST_SUITE_P(Serenta,
                         ExportValues,
                         ::testing::Combine(::testing::Values(EXPORT_SAMPLE{
                                                {"serenta_export_wv.mwtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                                &export_layout_wv}),
                                            ::testing::ValuesIn(s_bad_values)));
INSTANTIATE_TEST_SUITE_P(Talvex10,
                         ExportValues,
                         ::testing::Combine(::testing::Values(talvex10("talvex10_export_kz.mwtr", &export_layout_kz)),
                                            ::testing::ValuesIn(s_bad_values)));
INSTANTIATE_TEST_SUITE_P(
    Talvex10Cells,
    ExportValues,
    ::testing::Combine(::testing::Values(talvex10("talvex10_export_sample.mwtr", &export_layout_kz_cells),
                                         talvex10("talvex10_export_v7.mwtr", &export_layout_kz_cells)),
                       ::testing::ValuesIn(s_bad_values)));
INSTANTIATE_TEST_SUITE_P(Talvex10Version9,
                         ExportValues,
                         ::testing::Combine(::testing::Values(talvex10("talvex10_export_v9.mwtr",
                                                                       &export_layout_kz_v9)),
                                            ::testing::ValuesIn(s_bad_values)));
} // namespace
