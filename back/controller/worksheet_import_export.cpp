#include "worksheet.h"

#include "block_import_rule.h"
#include "field_type_description.h"
#include "field_value.h"
#include "file_text_quote.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "import_data_store.h"
#include "import_rule.h"
#include "import_rule_support.h"
#include "ini_settings.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace
{
// Own files of these versions are read leniently.
const char* const s_supported_versions[] = {"1", "1.1", "1.2", "2.0", "2.1"};
// The rows a row or row_related group keeps beyond the imported ones.
constexpr int64_t s_spare_rows = 5;

// Where the value of that index (from 0) of the rule's values comes from:
// the block and the number of its line in the file, where the rule reads
// one value a line (field and mapping rules, read strictly); an empty block
// when that cannot be told.
std::pair<std::string, int> place_of_value(const IMPORT_DATA& data,
                                           const IMPORT_RULE& rule,
                                           std::size_t index,
                                           bool lenient)
{
    if (lenient)
        return {};
    for (const std::string& block : rule.get_block_type_list())
    {
        const BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE type = rule.find_block_import_rule(block)->get_mapping_type();
        if (type != BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FIELD &&
            type != BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)
            return {};
        const std::size_t lines = data.get_num_lines_for_block(block);
        if (index < lines)
        {
            const int line = data.get_line_number(block, index);
            return line == 0 ? std::pair<std::string, int>() : std::make_pair(block, line);
        }
        index -= lines;
    }
    return {};
}

// Where the value of that index comes from for a rule whose functions make
// rows of lines, each line's rows together and in the order of the lines:
// the block and the number of the first line of it with which the rule gives
// more values than the index, found by running the block's function on
// copies of the file's lines cut after a line, halving the lines each time.
// An empty block where the rows do not follow the lines so (a rule that
// groups lines) or the search fails.
std::pair<std::string, int> place_of_row(const IMPORT_DATA& data,
                                         const IMPORT_RULE& rule,
                                         IMPORT_DATA::IMPORT_FORMAT format,
                                         const FIELD_TYPE_DESCRIPTION* description,
                                         const FIELD_TYPE_ID* field,
                                         std::size_t index)
{
    try
    {
        // The values the block's function gives with the block cut to its
        // first `lines` lines.
        const auto values_of = [&](const std::string& block, std::size_t lines) {
            IMPORT_DATA copy(data);
            std::vector<std::size_t> cut;
            for (std::size_t line = lines; line < data.get_num_lines_for_block(block); ++line)
                cut.push_back(line);
            copy.remove_block_lines(block, cut);
            std::vector<std::string> messages;
            std::vector<std::string> values;
            rule.find_block_import_rule(block)->execute(block, &copy, format, description, field, true, true,
                                                        &messages, values);
            return values.size();
        };
        for (const std::string& block : rule.get_block_type_list())
        {
            const std::size_t lines = data.get_num_lines_for_block(block);
            const std::size_t rows = values_of(block, lines);
            if (index >= rows)
            {
                index -= rows;
                continue;
            }
            // With `fewer` lines the block gives at most `index` values, with
            // `more` lines more.
            std::size_t fewer = 0;
            std::size_t more = lines;
            if (values_of(block, 0) > index)
                return {};
            while (fewer + 1 < more)
            {
                const std::size_t middle = fewer + (more - fewer) / 2;
                (values_of(block, middle) > index ? more : fewer) = middle;
            }
            const int line = data.get_line_number(block, more - 1);
            return line == 0 ? std::pair<std::string, int>() : std::make_pair(block, line);
        }
    }
    catch (const std::exception&)
    {
        // The search is the refusal's detail: it gives way to the refusal.
    }
    return {};
}
} // namespace

void WORKSHEET::import_data(IMPORT_DATA& data,
                            const std::string& version,
                            IMPORT_DATA::IMPORT_FORMAT format,
                            const std::vector<std::string>& warnings)
{
    m_import_warnings.insert(m_import_warnings.end(), warnings.begin(), warnings.end());
    const bool lenient = format == IMPORT_DATA::ZAN_FORMAT && is_supported_version(version);
    // A page that no window of the family shows takes nothing from a file:
    // what the file holds for it is named, once, as not read.
    if (!in_window() && m_name != s_hidden_worksheet_name)
    {
        drop_lines_of_page(data, version, format);
        m_imported = true;
        return;
    }
    for (const auto& entry : m_gui_group_descriptions)
    {
        import_group(data, entry.first, version, format, lenient);
        if (format == IMPORT_DATA::ZAN_FORMAT)
            list_lost_parts(data, *entry.second, version);
    }
    if (format == IMPORT_DATA::ZAN_FORMAT && m_pe_manager != nullptr &&
        MODEL::is_save_version(m_pe_manager->get_debug_family_name(), version))
        name_unread_values(data, version);
    // The imported rows have not settled yet.
    m_settled_rows.clear();
    m_imported = true;
}

bool WORKSHEET::in_window() const
{
    // The window of each family leaves out the back end's own page, and the
    // Serenta window the memory-stack page (as the front end's tabs do).
    if (m_name == s_hidden_worksheet_name)
        return false;
    return !(m_name == "HBM" && m_pe_manager != nullptr && m_pe_manager->get_debug_family_name() == "wavenholt");
}

std::string WORKSHEET::page_finding(const std::string& rest) const
{
    if (in_window())
        return get_name() + " page" + rest;
    // ", row 1, ..." or ": ...": the rest, begun as a sentence.
    std::string text = rest.substr(std::min<std::size_t>(rest.find_first_not_of(",: "), rest.size()));
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

void WORKSHEET::drop_lines_of_page(IMPORT_DATA& data, const std::string& version, IMPORT_DATA::IMPORT_FORMAT format)
{
    const bool export_file = format == IMPORT_DATA::ZANO_FORMAT;
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    std::set<std::string> blocks;
    // A line of a group of one line, which every save writes, counts only
    // when it holds a value other than the page's own.
    std::map<std::string, const GUI_GROUP_DESCRIPTION*> one_line_groups;
    for (const auto& [id, group] : m_gui_group_descriptions)
    {
        for (const FIELD_TYPE_ID& field : group->get_fields())
        {
            const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
            const IMPORT_RULE* rule =
                export_file ? description->get_zano_import_rule(version) : description->get_zan_import_rule(version);
            if (rule == nullptr)
                continue;
            for (const std::string& block : rule->get_block_type_list())
            {
                if (block == "HEADER" || rule->find_block_import_rule(block)->get_mapping_type() ==
                                             BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_CONSTANT)
                    continue;
                blocks.insert(block);
                if (!export_file && group->get_expand_type() == GUI_GROUP_EXPAND_TYPE_NONE)
                    one_line_groups[block] = group.get();
            }
        }
    }
    std::vector<std::string> named;
    for (const std::string& block : blocks)
    {
        const unsigned lines = data.get_num_lines_for_block(block);
        if (lines == 0)
            continue;
        bool holds = true;
        const auto one_line = one_line_groups.find(block);
        if (one_line != one_line_groups.end())
        {
            holds = false;
            data.visit_line_views(block, [&](const IMPORT_DATA::LINE_VIEWS& pairs) {
                for (const auto& [key, value] : pairs)
                    holds = holds || (has_range(*key) && get_range(*key)->get(0, 0) != value);
            });
        }
        if (holds)
        {
            const int first = data.get_line_number(block, 0);
            named.push_back(std::to_string(lines) + (lines == 1 ? " line" : " lines") + " of the block \"" + block +
                            "\"" + (first == 0 ? std::string() : " (from line " + std::to_string(first) + ")"));
        }
        std::vector<std::size_t> all(lines);
        for (std::size_t index = 0; index < all.size(); ++index)
            all[index] = index;
        data.remove_block_lines(block, all);
    }
    if (!named.empty())
    {
        const auto page = architecture->get_pages().find(m_name);
        const std::string shown = page == architecture->get_pages().end() || page->second->get_user_string().empty()
                                      ? m_name
                                      : page->second->get_user_string();
        add_import_finding("The " + std::string(export_file ? "import" : "design") + " file holds " +
                           HELPERS::join_strings(named, ", ") + ", " + shown +
                           " rows, which the window of this family does not show: they are not read.");
    }
}

void WORKSHEET::name_unread_values(const IMPORT_DATA& data, const std::string& version)
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const auto& [id, group] : m_gui_group_descriptions)
    {
        if (group->get_expand_type() != GUI_GROUP_EXPAND_TYPE_NONE || group->get_fields().empty())
            continue;
        const std::string block = get_group_of_range(group->get_range_name(group->get_fields().front()));
        if (data.get_num_lines_for_block(block) == 0)
            continue;
        // The keys that some field's rule for the version reads from the
        // block; a function reads keys of its own, so a block that one
        // reads is left as it is.
        std::set<std::string> read;
        bool by_function = false;
        for (const auto& entry : architecture->get_field_type_descriptions())
        {
            const IMPORT_RULE* rule = entry.second->get_zan_import_rule(version);
            const BLOCK_IMPORT_RULE* block_rule = rule == nullptr ? nullptr : rule->find_block_import_rule(block);
            if (block_rule == nullptr)
                continue;
            by_function =
                by_function || block_rule->get_mapping_type() == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FUNCTION;
            read.insert(block_rule->get_import_key());
        }
        if (by_function)
            continue;
        // What a save writes is the save's business, read or not.
        ETL_HASH<std::string> written;
        collect_export_line(written, *group, 0);
        std::vector<std::string> named;
        data.visit_line_views(block, [&](const IMPORT_DATA::LINE_VIEWS& pairs) {
            for (const auto& [key, value] : pairs)
            {
                if (*key != IMPORT_DATA_STORE::s_block_key && read.count(*key) == 0 && written.count(*key) == 0)
                    named.push_back(quote_file_text(value) + " of \"" + *key + "\"");
            }
        });
        if (named.empty())
            continue;
        const int line = data.get_line_number(block, 0);
        add_import_finding("The design file holds " + std::string(named.size() == 1 ? "the value " : "the values ") +
                           HELPERS::join_strings(named, ", ") + " in the block \"" + block + "\"" +
                           (line == 0 ? std::string() : " (line " + std::to_string(line) + ")") +
                           ", which the window of this family does not show: " +
                           (named.size() == 1 ? "it is" : "they are") + " not read.");
    }
}

bool WORKSHEET::saved_before(const std::string& block, const std::string& other) const
{
    // A save writes the pages in the model's order, the groups of each in
    // the order the page holds them, each named after its group.
    if (m_model == nullptr)
        return false;
    for (const WORKSHEET* worksheet : m_model->get_worksheets())
    {
        for (const auto& entry : worksheet->get_gui_group_descriptions())
        {
            if (entry.first == other)
                return false;
            if (entry.first == block)
                return true;
        }
    }
    return false;
}

std::vector<std::string> WORKSHEET::keyed_blocks(const FIELD_TYPE_ID& field, const std::string& version) const
{
    // The blocks the field's rule for own files of the version reads lines
    // of (a constant reads none; the header is no block).
    std::vector<std::string> blocks;
    const IMPORT_RULE* rule = get_architecture()->get_field_type_description(field)->get_zan_import_rule(version);
    if (rule == nullptr)
        return blocks;
    for (const std::string& block : rule->get_block_type_list())
    {
        if (rule->find_block_import_rule(block)->get_mapping_type() !=
                BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_CONSTANT &&
            block != "HEADER")
            blocks.push_back(block);
    }
    return blocks;
}

bool WORKSHEET::lists_lost_lines(const IMPORT_DATA& data, const std::string& version) const
{
    return data.get_cut_end() ||
           (m_pe_manager != nullptr && MODEL::is_save_version(m_pe_manager->get_debug_family_name(), version));
}

bool WORKSHEET::reads_block(const std::string& block, const std::string& version) const
{
    // A page that the window does not show takes nothing from a file (but
    // the back end's own).
    if (!in_window() && m_name != s_hidden_worksheet_name)
        return false;
    for (const auto& entry : m_gui_group_descriptions)
    {
        for (const FIELD_TYPE_ID& field : entry.second->get_fields())
        {
            const std::vector<std::string> blocks = keyed_blocks(field, version);
            if (std::find(blocks.begin(), blocks.end(), block) != blocks.end())
                return true;
        }
    }
    return false;
}

void WORKSHEET::list_lost_parts(const IMPORT_DATA& data, const GUI_GROUP_DESCRIPTION& group, const std::string& version)
{
    // A file known to be cut short (it ends inside a line, or a save's end
    // line is missing) lost what followed where it ends; a file of the
    // version a save of the family writes lacks no line of a group of one
    // line or of a table of a row per supply, which every save writes
    // whatever the design holds. (An older
    // file, or another program's, that ends with a whole line cannot be told
    // from a shorter design.)
    if (!lists_lost_lines(data, version))
        return;
    const std::optional<IMPORT_DATA::CUT_LINE> end = data.get_cut_end();
    const bool inside = data.get_cut_line().has_value();
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    const bool one_line = group.get_expand_type() == GUI_GROUP_EXPAND_TYPE_NONE;
    // Groups that every save writes whole (see export_data): a group of one
    // line, a table of a row per supply.
    const bool always_saved = one_line || group.get_expand_type() == GUI_GROUP_EXPAND_TYPE_SUPPLY;
    std::set<std::string> blocks;
    std::set<std::string> lacking_blocks;
    std::vector<std::string> lost_fields;
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        const FIELD_PROPERTIES& properties = group.get_field_properties(field, "import properties");
        if (!is_input(*description) || (properties.backend && !properties.backend_export))
            continue;
        const std::vector<std::string> field_blocks = keyed_blocks(field, version);
        blocks.insert(field_blocks.begin(), field_blocks.end());
        const bool lacking = !field_blocks.empty() &&
                             std::none_of(field_blocks.begin(), field_blocks.end(),
                                          [&data](const std::string& block) { return data.block_exists(block); });
        if (always_saved && lacking)
        {
            lacking_blocks.insert(field_blocks.begin(), field_blocks.end());
            lost_fields.push_back("\"" + field_label(group, field) + "\" (\"" +
                                  get_range(properties.range_name)->get(0, 0) + "\")");
        }
    }
    if (blocks.empty())
        return;

    const bool ends_here = end && blocks.count(end->block) != 0;
    const std::string line = end ? std::to_string(end->line_number) : std::string();
    const std::string cut_short =
        end ? "the design file, cut short " + std::string(inside ? "inside" : "after") + " line " + line + ","
            : std::string();
    const std::string no_end_line = "without the end line that every save writes: it was cut short";
    std::vector<std::string> findings;
    if (ends_here && !one_line)
    {
        findings.push_back(
            page_finding(", row " + std::to_string(end->row) +
                         (inside ? ": not read, the design file ends inside it (line " + line + ")"
                                 : ": the design file ends after this row (line " + line + ") " + no_end_line) +
                         "; any rows after it are lost."));
    }
    else if (ends_here && !inside)
    {
        findings.push_back(page_finding(": the design file ends after line " + line + ", the line of " + end->block +
                                        ", " + no_end_line + ", and what followed it is lost."));
    }
    // A table that a save writes before the block the file ends in would be
    // in the file had the design any row of it: the design had none.
    const bool saved_after_end = end && std::none_of(blocks.begin(), blocks.end(), [&](const std::string& block) {
                                     return saved_before(block, end->block);
                                 });
    if (end && !always_saved && !ends_here && saved_after_end &&
        std::none_of(blocks.begin(), blocks.end(),
                     [&data](const std::string& block) { return data.block_exists(block); }))
    {
        findings.push_back(page_finding(": " + cut_short + " holds no row of this table (" +
                                        boost::algorithm::join(blocks, ", ") +
                                        "); any rows the design had here are lost."));
    }
    if (!lost_fields.empty())
    {
        std::string text = ": ";
        if (ends_here && inside)
            text += "the design file ends inside the line of these fields (line " + line + ")";
        else if (end)
            text += cut_short + " holds no line of these fields (" + boost::algorithm::join(lacking_blocks, ", ") + ")";
        else
            text += "the design file holds no line of these fields (" + boost::algorithm::join(lacking_blocks, ", ") +
                    "), which every save writes";
        text += "; each keeps its default: " + boost::algorithm::join(lost_fields, ", ") + ".";
        findings.push_back(page_finding(text));
    }
    for (const std::string& finding : findings)
        add_import_finding(finding);
}

void WORKSHEET::list_values_past_rows(const IMPORT_DATA& data,
                                      const IMPORT_RULE& rule,
                                      const std::string& group_id,
                                      std::size_t rows)
{
    // A table of fixed rows reads a line of its block a row: the first block
    // of the rule with lines past the rows names the first line not read.
    std::string block;
    int line = 0;
    for (const std::string& candidate : rule.get_block_type_list())
    {
        if (rule.find_block_import_rule(candidate)->get_mapping_type() ==
                BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_CONSTANT ||
            data.get_num_lines_for_block(candidate) <= rows)
            continue;
        line = data.get_line_number(candidate, rows);
        if (line != 0)
        {
            block = candidate;
            break;
        }
    }
    std::string text = ": the file holds more lines for the table \"" + group_id + "\" than its " +
                       std::to_string(rows) + (rows == 1 ? " row" : " rows") + ": ";
    text += block.empty() ? "the values past the first " + std::to_string(rows) + " were not read."
                          : "line " + std::to_string(line) + " (block \"" + block +
                                "\") and the lines of that block after it were not read.";
    text = page_finding(text);
    // Fields of one group read the same lines: each text is listed once.
    if (std::find(m_import_findings.begin(), m_import_findings.end(), text) == m_import_findings.end())
        add_import_finding(text);
}

void WORKSHEET::refuse_rows_past_limit(const IMPORT_DATA& data,
                                       const IMPORT_RULE& rule,
                                       IMPORT_DATA::IMPORT_FORMAT format,
                                       const FIELD_TYPE_ID& field,
                                       std::size_t rows,
                                       bool lenient) const
{
    const std::string file = data.get_file_name().empty() ? std::string("The file") : "File " + data.get_file_name();
    auto [block, line] = place_of_value(data, rule, IMPORT_DATA::s_max_page_rows, lenient);
    if (block.empty())
        std::tie(block, line) = place_of_row(data, rule, format, get_architecture()->get_field_type_description(field),
                                             &field, IMPORT_DATA::s_max_page_rows);
    std::string where;
    if (!block.empty())
        where = " (line " + std::to_string(line) + ", in the block \"" + block + "\", is one too many)";
    else if (!rule.get_block_type_list().empty())
        where = " (from the blocks \"" + HELPERS::join_strings(rule.get_block_type_list(), "\", \"") + "\")";
    throw ZAN_EXCEPTION(file + " is too large to import: it gives the " + get_name() + " page " + std::to_string(rows) +
                            " rows, more than the " + std::to_string(IMPORT_DATA::s_max_page_rows) +
                            " a page can hold" + where + ". Aborting import.",
                        __FILE__, __LINE__);
}

std::string WORKSHEET::field_label(const GUI_GROUP_DESCRIPTION& group, const FIELD_TYPE_ID& field) const
{
    const std::string& user_name = group.get_user_name(field);
    return user_name.empty() ? get_architecture()->get_field_type_description(field)->get_display_name() : user_name;
}

bool WORKSHEET::is_supported_version(const std::string& version) const
{
    return std::find(std::begin(s_supported_versions), std::end(s_supported_versions), version) !=
           std::end(s_supported_versions);
}

void WORKSHEET::import_group(IMPORT_DATA& data,
                             const std::string& group_id,
                             const std::string& version,
                             IMPORT_DATA::IMPORT_FORMAT format,
                             bool lenient)
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    const GUI_GROUP_DESCRIPTION* group = get_group_description(group_id);
    const bool grows = group->is_row_expandable() || group->is_row_related_expandable();
    const bool export_file = format == IMPORT_DATA::ZANO_FORMAT;

    std::size_t first_row_count = 0;
    // Each field with a rule and the number of values it gave, in order;
    // the fields whose rule failed on an export file's lines.
    std::vector<std::pair<FIELD_TYPE_ID, std::size_t>> counts;
    std::vector<std::string> unreadable;
    std::vector<RANGE*> fields_without_rule;
    for (const FIELD_TYPE_ID& field : group->get_fields())
    {
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        if (!is_input(*description))
            continue;
        const std::string& range_name = group->get_range_name(field);
        const IMPORT_RULE* rule =
            export_file ? description->get_zano_import_rule(version) : description->get_zan_import_rule(version);
        if (rule == nullptr)
        {
            fields_without_rule.push_back(get_range(range_name));
            continue;
        }

        std::vector<std::string> messages;
        std::vector<std::string> values;
        const unsigned errors_before = data.get_num_of_errors();
        bool failed = false;
        try
        {
            rule->execute(&data, format, description, &field, /*push_empty=*/!lenient, /*report_missing=*/!lenient,
                          &messages, values);
        }
        catch (const std::bad_alloc&)
        {
            throw;
        }
        catch (const std::exception& failure)
        {
            // A line of an export that a rule cannot read (a key it lacks, a
            // text where a number belongs) fails one of the rule's checks or
            // conversions: that costs the field its values, not the import;
            // the field keeps its defaults, and the page names it. A refusal
            // written for the user (a sentence, ending in a full stop) still
            // refuses the file, and a design file of our own fails as before.
            const std::string_view text = failure.what();
            if (!export_file || (!text.empty() && (text.back() == '.' || text.back() == '!')))
                throw;
            unreadable.push_back("\"" + field_label(*group, field) + "\"");
            failed = true;
        }
        // A header value of an export that the field takes as it is: the
        // field's check names its line should it not take it.
        if (export_file && !values.empty())
            note_header_origin(data, *rule, range_name, values.front());
        // What the rule found wrong with the file's lines is the page's.
        for (unsigned error = errors_before; error < data.get_num_of_errors(); ++error)
        {
            const std::string& text = data.get_error(error);
            add_import_finding(page_finding((text.rfind("row ", 0) == 0 ? ", " : ": ") + text));
        }
        if (failed)
            continue;

        // A table holds its group's rows: a group of fixed rows reads as
        // many values as it has rows (the lines past them are listed as not
        // read), a growing group at most the row limit.
        const int64_t row_count = group->get_row_count();
        if (!grows && values.size() > static_cast<uint64_t>(std::max<int64_t>(row_count, 0)))
        {
            list_values_past_rows(data, *rule, group_id, static_cast<std::size_t>(row_count));
            values.resize(static_cast<std::size_t>(row_count));
        }
        if (grows && values.size() > IMPORT_DATA::s_max_page_rows)
            refuse_rows_past_limit(data, *rule, format, field, values.size(), lenient);

        const std::size_t count = values.size();
        if (counts.empty())
            first_row_count = count;
        counts.emplace_back(field, count);

        if (grows && static_cast<uint64_t>(count) >= static_cast<uint64_t>(row_count))
        {
            // The imported rows and five spare rows, within the row limit.
            const auto rows = std::min<uint64_t>(count + s_spare_rows, IMPORT_DATA::s_max_page_rows);
            if (static_cast<int64_t>(rows) > row_count)
                resize_group(group_id, static_cast<int>(static_cast<int64_t>(rows) - row_count));
        }

        // A value of an export that the rule could not take (text where a
        // number belongs, a key its line lacks) leaves the field's default in
        // its row: the page's errors name it, as for a design file's value.
        if (export_file)
            list_values_not_taken(*group, field, messages, values);
        store_imported_values(*description, *get_range(range_name), values);
        m_import_warnings.insert(m_import_warnings.end(), messages.begin(), messages.end());
    }
    if (!lenient)
        list_uneven_fields(*group, counts, !export_file && lists_lost_lines(data, version));
    if (!unreadable.empty())
    {
        add_import_finding(page_finding(
            ": the import file's lines for " + boost::algorithm::join(unreadable, ", ") +
            " could not be read (a line lacks a key or holds a value that is no number); " +
            (unreadable.size() == 1 ? "the field keeps its defaults." : "the fields keep their defaults.")));
    }

    // Fields without rule keep their reset values, which are no change.
    for (RANGE* range : fields_without_rule)
    {
        for (std::size_t row = 0; row < first_row_count; ++row)
            range->set_changed(false, static_cast<unsigned>(row), 0);
    }
}

void WORKSHEET::note_header_origin(const IMPORT_DATA& data,
                                   const IMPORT_RULE& rule,
                                   const std::string& range_name,
                                   const std::string& value)
{
    const std::vector<std::string>& blocks = rule.get_block_type_list();
    if (blocks.size() != 1 || blocks.front() != "HEADER")
        return;
    // The key a field rule reads; else the header key among a function's
    // parameters whose value the function gave as it is.
    const BLOCK_IMPORT_RULE* header = rule.find_block_import_rule(blocks.front());
    std::vector<std::string> keys;
    if (header->get_mapping_type() == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FIELD)
        keys.push_back(header->get_import_key());
    else if (header->get_mapping_type() == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FUNCTION)
    {
        for (const auto& parameter : header->get_translation_parameters())
        {
            const std::string name = parameter->value_to_string();
            if (data.key_exists_in_header(name) && data.get_header_data(name) == value &&
                std::find(keys.begin(), keys.end(), name) == keys.end())
                keys.push_back(name);
        }
    }
    // Several keys holding the value are each named: any may be the one.
    std::string origin;
    for (const std::string& key : keys)
    {
        const int line = data.get_header_line_number(key);
        if (line == 0)
            continue;
        origin += (origin.empty() ? "line " + std::to_string(line) + " of the import file holds "
                                  : ", and line " + std::to_string(line) + " ") +
                  key + " " + quote_file_text(value);
    }
    if (!origin.empty())
        m_import_origins[range_name] = origin;
}

void WORKSHEET::list_values_not_taken(const GUI_GROUP_DESCRIPTION& group,
                                      const FIELD_TYPE_ID& field,
                                      const std::vector<std::string>& messages,
                                      const std::vector<std::string>& values)
{
    const RANGE* range = get_range(group.get_range_name(field));
    for (const std::string& message : messages)
    {
        std::size_t row = 0;
        if (!is_default_value_message(message, row))
            continue;
        // The cell of the row holds its reset value until the import's
        // values are stored: the value the row keeps. The message is the
        // import warning; the page's errors keep the finding.
        const bool kept = row != 0 && row <= values.size() && values[row - 1].empty() && row <= range->get_height();
        const std::string used = kept ? range->get(static_cast<unsigned>(row - 1), 0) : std::string();
        m_import_findings.push_back(page_finding(
            (row != 0 ? ", row " + std::to_string(row) : std::string()) + ", \"" + field_label(group, field) +
            "\": the import file holds no value for it that the import can take" +
            (used.empty() ? "; it keeps its default." : "; \"" + used + "\" is used.")));
    }
}

void WORKSHEET::list_uneven_fields(const GUI_GROUP_DESCRIPTION& group,
                                   const std::vector<std::pair<FIELD_TYPE_ID, std::size_t>>& counts,
                                   bool lost_lines_listed)
{
    if (counts.empty())
        return;
    const auto most = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->second;
    // A group of one line whose fields read lines or keys that the file
    // lacks: the fields that found nothing keep their defaults. (Of a design
    // file of our own known to be cut, or of the version a save writes,
    // list_lost_parts names the lines it lacks.)
    const bool one_line = group.is_not_expandable() && most <= 1;
    if (one_line && lost_lines_listed)
        return;
    std::vector<std::string> short_fields;
    for (const auto& [field, count] : counts)
    {
        if (count == most)
            continue;
        const std::string label = "\"" + field_label(group, field) + "\"";
        short_fields.push_back(one_line ? label + " (\"" + get_range(group.get_range_name(field))->get(0, 0) + "\")"
                                        : label + " (" + std::to_string(count) + ")");
    }
    if (short_fields.empty())
        return;
    if (one_line)
    {
        add_import_finding(page_finding(": the import file gives no value for these fields, which the import "
                                        "expects; each keeps its default: " +
                                        boost::algorithm::join(short_fields, ", ") + "."));
        return;
    }
    add_import_finding(
        page_finding(": the import file's lines give " + std::to_string(most) +
                     " rows for this table, but fewer for these fields (the rows they give): " +
                     boost::algorithm::join(short_fields, ", ") +
                     "; their other rows keep the defaults, and their values may stand in other rows than the file "
                     "meant."));
}

void WORKSHEET::store_imported_values(const FIELD_TYPE_DESCRIPTION& description,
                                      RANGE& range,
                                      const std::vector<std::string>& values)
{
    for (std::size_t index = 0; index < values.size(); ++index)
    {
        const auto row = static_cast<unsigned>(index);
        const std::string& value = values[index];
        if (value.empty())
        {
            range.mark_for_field_value(row, 0);
            continue;
        }
        // The text the field shows for the value: its user string when it has
        // one, in the form its kind prints. A text that does not parse is
        // kept as it came; the next validation judges it.
        std::string text;
        const std::unique_ptr<FIELD_VALUE> parsed = FIELD_VALUE::create(description.get_data_type());
        if (parsed->set_value_from_string(value, /*throw_on_error=*/false))
            text = description.get_user_string_for_value(*parsed);
        if (text.empty())
            text = value;
        const std::unique_ptr<FIELD_VALUE> shown = FIELD_VALUE::create(description.get_data_type());
        if (shown->set_value_from_string(text, /*throw_on_error=*/false))
            text = shown->get_user_string_or_value();
        range.set(text, row, 0, /*set_flag=*/false);
        range.set_changed(true, row, 0);
    }
}

void WORKSHEET::export_data(IMPORT_DATA& data)
{
    for (const auto& entry : m_gui_group_descriptions)
    {
        const GUI_GROUP_DESCRIPTION& group = *entry.second;
        if (group.get_fields().empty())
            continue;
        const auto row_count = static_cast<unsigned>(std::max<int32_t>(group.get_row_count(), 0));

        unsigned rows = 0;
        switch (group.get_expand_type())
        {
        case GUI_GROUP_EXPAND_TYPE_NONE:
        case GUI_GROUP_EXPAND_TYPE_SUPPLY:
            // A group of one line and a table of a row per supply (the
            // rails' regulator groups) are written whole, defaults and all,
            // so that a file of the save's version without them lost them.
            rows = row_count;
            break;
        default:
            // Up to and including the last row that is not a default row.
            for (unsigned row = row_count; row > 0 && rows == 0; --row)
            {
                if (!is_default_row(group, row - 1))
                    rows = row;
            }
            break;
        }

        const std::string block_name = get_group_of_range(group.get_range_name(group.get_fields().front()));
        for (unsigned row = 0; row < rows; ++row)
        {
            // A new map each row: the order of its pairs, which the save
            // writes, is that of a map filled from empty.
            ETL_HASH<std::string> line;
            if (collect_export_line(line, group, row))
                data.add_block_data_pairs(block_name, line);
        }
    }
}

bool WORKSHEET::collect_export_line(ETL_HASH<std::string>& line, const GUI_GROUP_DESCRIPTION& group, unsigned row) const
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        if (!is_input(*architecture->get_field_type_description(field)))
            continue;
        const FIELD_PROPERTIES& properties = group.get_field_properties(field, "export properties");
        if (properties.backend && !properties.backend_export)
            continue;
        line[properties.range_name] = get_range(properties.range_name)->get(row, 0);
    }
    return !line.empty();
}

void WORKSHEET::dump(std::ostream& output)
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    const bool dump_unchanged_fields = settings.ini_is_on(INI_SETTINGS::s_dump_unchanged_fields);
    const bool dump_external_rail_name = settings.ini_is_on(INI_SETTINGS::s_dump_external_rail_name);

    for (const auto& entry : m_gui_group_descriptions)
    {
        const GUI_GROUP_DESCRIPTION& group = *entry.second;
        const auto row_count = static_cast<unsigned>(std::max<int32_t>(group.get_row_count(), 0));
        switch (group.get_expand_type())
        {
        case GUI_GROUP_EXPAND_TYPE_NONE:
            dump_row(output, "0", group, 0);
            break;
        case GUI_GROUP_EXPAND_TYPE_ROW:
        case GUI_GROUP_EXPAND_TYPE_ROW_RELATED:
        {
            // Rows left at their reset values are the user's empty rows; a
            // group of results only has none such, every row is an estimate.
            const bool every_row = dump_unchanged_fields || !has_input_field(group);
            for (unsigned row = 0; row < row_count; ++row)
            {
                if (every_row || !is_default_row(group, row))
                    dump_row(output, std::to_string(row), group, row);
            }
            break;
        }
        case GUI_GROUP_EXPAND_TYPE_SUPPLY:
        {
            unsigned row = 0;
            for (auto supply = group.supplies_begin(); supply != group.supplies_end(); ++supply, ++row)
            {
                std::string row_id;
                if (!dump_external_rail_name)
                    row_id = supply->name + "_" + std::to_string(supply->value);
                else if (supply->voltage_text.empty())
                    row_id = supply->display_name + "_" + std::to_string(supply->value);
                else
                    row_id = supply->display_name + "_" + supply->voltage_text;
                dump_row(output, row_id, group, row);
            }
            break;
        }
        case GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL:
            for (unsigned row = 0; row < row_count; ++row)
                dump_row(output, std::to_string(row), group, row);
            break;
        default:
            throw ZAN_EXCEPTION("Unhandled expandability type for a GUI group.", __FILE__, __LINE__);
        }
    }
}

void WORKSHEET::dump_row(std::ostream& output,
                         const std::string& row_id,
                         const GUI_GROUP_DESCRIPTION& group,
                         unsigned row) const
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    const bool dont_dump_backend_fields = settings.ini_is_on(INI_SETTINGS::s_dont_dump_backend_fields);
    const bool export_input_fields_on_dump = settings.ini_is_on(INI_SETTINGS::s_export_input_fields_on_dump);
    const bool dump_field_purpose = settings.ini_is_on(INI_SETTINGS::s_dump_field_purpose);

    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        if (dont_dump_backend_fields && group.is_backend_field(field))
            continue;
        const FIELD_PURPOSE purpose = architecture->get_field_type_description(field)->get_purpose();
        const bool written = purpose == FIELD_PURPOSE_OUTPUT || purpose == FIELD_PURPOSE_INPUT_OUTPUT ||
                             purpose == FIELD_PURPOSE_ERROR || purpose == FIELD_PURPOSE_WARNING ||
                             (purpose == FIELD_PURPOSE_INPUT && export_input_fields_on_dump);
        if (!written)
            continue;

        const std::string& range_name = group.get_range_name(field);
        std::string text = get_range(range_name)->get(row, 0);
        boost::algorithm::replace_all(text, ",", IMPORT_DATA::s_comma_replacement);
        boost::algorithm::replace_all(text, "\n", IMPORT_DATA::s_newline_replacement);
        boost::algorithm::replace_all(text, "\"", IMPORT_DATA::s_double_quote_replacement);

        output << row_id << IMPORT_DATA::s_delimiter << range_name << IMPORT_DATA::s_delimiter << text;
        if (dump_field_purpose)
            output << IMPORT_DATA::s_delimiter << FIELD_TYPE_DESCRIPTION::get_purpose_name(purpose);
        output << std::endl;
    }
}
