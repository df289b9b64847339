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
// line), and each one replaced must be named with its own line.

#include "design_model.h"
#include "read_file.h"
#include "temp_dir.h"

#include "export_value_check.h"
#include "file_text_quote.h"
#include "kazrin/export_layout_kz.h"
#include "wavenholt/export_layout_wv.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

// The keys that the README lists as not read, by sample file, block and the
// lines of the block they are not read from (a key and its value, or none
// for every line): the rows of the table under "Keys of an export that the
// import does not read", "| `file` | `block` | lines | `key`, `key` ... |",
// whose lines name a key and a value in backquotes or none.
typedef std::tuple<std::string, std::string, std::string, std::string> UNREAD_PLACE;
std::map<UNREAD_PLACE, std::set<std::string>> unread_keys_of_readme()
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
            inside = line.find("Keys of an export that the import does not read") != std::string::npos;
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

// The layout's entry for the field's line, or null.
const EXPORT_VALUE_CHECK::BLOCK* entry_of(const EXPORT_VALUE_CHECK::LAYOUT& layout,
                                          const std::vector<std::string>& lines,
                                          const FIELD& field)
{
    return EXPORT_VALUE_CHECK::entry_of_line(layout, field.block, [&](const std::string& key) {
        return value_in_line(lines[field.line], key);
    });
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

class ExportValues : public ::testing::TestWithParam<EXPORT_SAMPLE>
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
    const EXPORT_SAMPLE& sample = GetParam();
    const std::string file = sample.sample.file;
    const std::vector<std::string> lines = split(read_file(s_samples + file), '\n');
    const std::vector<FIELD> fields = fields_of(lines);
    const auto unread = unread_keys_of_readme();
    const EXPORT_VALUE_CHECK::LAYOUT& layout = sample.layout();
    const auto is_unread = [&](const FIELD& field) {
        for (const auto& [place, keys] : unread)
        {
            const auto& [sample_file, block, key, value] = place;
            if (sample_file == file && block == field.block && keys.count(field.key) != 0 &&
                (key.empty() || value_in_line(lines[field.line], key) == value))
                return true;
        }
        return false;
    };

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

    for (const std::string value : s_bad_values)
    {
        for (const std::vector<const FIELD*>& group : groups)
        {
            if (group.empty())
                continue;
            folder.write(file, replaced(lines, group, value));
            model.reset();
            ASSERT_TRUE(model.open(input)) << value << "\n" << model.shown();
            const std::string errors = model.errors();
            for (const FIELD* field : group)
            {
                EXPECT_TRUE(is_named(errors, *field, value))
                    << file << " line " << field->line + 1 << " (" << field->block << ") " << field->key << " \""
                    << value << "\" is not named:\n"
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
}

// The README's list of the keys that the import does not read is the
// layouts' own, block by block, for the blocks of the bundled exports.
TEST(ExportValueLayouts, TheReadmeListsTheKeysTheImportDoesNotRead)
{
    const auto unread = unread_keys_of_readme();
    const std::map<std::string, const EXPORT_VALUE_CHECK::LAYOUT& (*)()> layouts = {
        {"serenta_export_wv.mwtr", &export_layout_wv},
        {"talvex10_export_kz.mwtr", &export_layout_kz},
        {"talvex10_export_sample.mwtr", &export_layout_kz_cells},
        {"talvex10_export_v7.mwtr", &export_layout_kz_cells},
        {"talvex10_export_v9.mwtr", &export_layout_kz_v9},
    };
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
            const auto listed = unread.find(place);
            const std::set<std::string> own(block.unread.begin(), block.unread.end());
            EXPECT_EQ(listed == unread.end() ? std::set<std::string>() : listed->second, own)
                << file << ", block " << block.block;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Serenta,
                         ExportValues,
                         ::testing::Values(EXPORT_SAMPLE{{"serenta_export_wv.mwtr", "Serenta", ZAN_FAMILY::WAVENHOLT},
                                                         &export_layout_wv}));
INSTANTIATE_TEST_SUITE_P(Talvex10,
                         ExportValues,
                         ::testing::Values(EXPORT_SAMPLE{{"talvex10_export_kz.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                                         &export_layout_kz}));
INSTANTIATE_TEST_SUITE_P(Talvex10Cells,
                         ExportValues,
                         ::testing::Values(EXPORT_SAMPLE{{"talvex10_export_sample.mwtr", "Talvex 10",
                                                          ZAN_FAMILY::KAZRIN},
                                                         &export_layout_kz_cells},
                                           EXPORT_SAMPLE{{"talvex10_export_v7.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                                         &export_layout_kz_cells}));
INSTANTIATE_TEST_SUITE_P(Talvex10Version9,
                         ExportValues,
                         ::testing::Values(EXPORT_SAMPLE{{"talvex10_export_v9.mwtr", "Talvex 10", ZAN_FAMILY::KAZRIN},
                                                         &export_layout_kz_v9}));
} // namespace
