#include "worksheet.h"

#include "block_import_rule.h"
#include "field_type_description.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "import_rule.h"
#include "ini_settings.h"
#include "range.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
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
} // namespace

void WORKSHEET::import_data(IMPORT_DATA& data,
                            const std::string& version,
                            IMPORT_DATA::IMPORT_FORMAT format,
                            const std::vector<std::string>& warnings)
{
    m_import_warnings.insert(m_import_warnings.end(), warnings.begin(), warnings.end());
    const bool lenient = format == IMPORT_DATA::ZAN_FORMAT && is_supported_version(version);
    for (const auto& entry : m_gui_group_descriptions)
    {
        import_group(data, entry.first, version, format, lenient);
        if (format == IMPORT_DATA::ZAN_FORMAT)
            list_lost_parts(data, *entry.second, version);
    }
    // The imported rows have not settled yet.
    m_settled_rows.clear();
    m_imported = true;
}

void WORKSHEET::list_lost_parts(const IMPORT_DATA& data, const GUI_GROUP_DESCRIPTION& group, const std::string& version)
{
    // The blocks the group's saved fields are read from by key, and of a
    // group of one line the fields whose blocks a file cut short lacks: a
    // save writes that line whatever the design holds. (A file that ends
    // with a whole line cannot be told from a shorter design: the format
    // has no end line.)
    const std::optional<IMPORT_DATA::CUT_LINE>& cut = data.get_cut_line();
    if (!cut)
        return;
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    const bool one_line = group.get_expand_type() == GUI_GROUP_EXPAND_TYPE_NONE;
    std::set<std::string> blocks;
    std::set<std::string> lacking_blocks;
    std::vector<std::string> lost_fields;
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        const FIELD_PROPERTIES& properties = group.get_field_properties(field, "import properties");
        const IMPORT_RULE* rule = description->get_zan_import_rule(version);
        if (!is_input(*description) || (properties.backend && !properties.backend_export) || rule == nullptr)
            continue;
        // The blocks the rule reads lines of (a constant reads none; the
        // header is no block).
        std::vector<std::string> keyed_blocks;
        for (const std::string& block : rule->get_block_type_list())
        {
            if (rule->find_block_import_rule(block)->get_mapping_type() !=
                    BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_CONSTANT &&
                block != "HEADER")
                keyed_blocks.push_back(block);
        }
        blocks.insert(keyed_blocks.begin(), keyed_blocks.end());
        const bool lacking = !keyed_blocks.empty() &&
                             std::none_of(keyed_blocks.begin(), keyed_blocks.end(),
                                          [&data](const std::string& block) { return data.block_exists(block); });
        if (one_line && lacking)
        {
            lacking_blocks.insert(keyed_blocks.begin(), keyed_blocks.end());
            lost_fields.push_back("\"" + field_label(group, field) + "\" (\"" +
                                  get_range(properties.range_name)->get(0, 0) + "\")");
        }
    }

    const bool cut_here = blocks.count(cut->block) != 0;
    std::vector<std::string> findings;
    if (cut_here && !one_line)
    {
        findings.push_back(get_name() + " page, row " + std::to_string(cut->row) +
                           ": not read, the design file ends inside it (line " + std::to_string(cut->line_number) +
                           ").");
    }
    if (!lost_fields.empty())
    {
        std::string text = get_name() + " page: ";
        text += cut_here ? "the design file ends inside the line of these fields (line " +
                               std::to_string(cut->line_number) + ")"
                         : "the design file, cut short at line " + std::to_string(cut->line_number) +
                               ", holds no line of these fields (" + boost::algorithm::join(lacking_blocks, ", ") + ")";
        text += "; each keeps its default: " + boost::algorithm::join(lost_fields, ", ") + ".";
        findings.push_back(text);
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
    std::string text = get_name() + " page: the file holds more lines for the table \"" + group_id + "\" than its " +
                       std::to_string(rows) + (rows == 1 ? " row" : " rows") + ": ";
    text += block.empty() ? "the values past the first " + std::to_string(rows) + " were not read."
                          : "line " + std::to_string(line) + " (block \"" + block +
                                "\") and the lines of that block after it were not read.";
    // Fields of one group read the same lines: each text is listed once.
    if (std::find(m_import_findings.begin(), m_import_findings.end(), text) == m_import_findings.end())
        add_import_finding(text);
}

void WORKSHEET::refuse_rows_past_limit(const IMPORT_DATA& data,
                                       const IMPORT_RULE& rule,
                                       std::size_t rows,
                                       bool lenient) const
{
    const std::string file = data.get_file_name().empty() ? std::string("The file") : "File " + data.get_file_name();
    const auto [block, line] = place_of_value(data, rule, IMPORT_DATA::s_max_page_rows, lenient);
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

    bool first_seen = false;
    std::size_t first_row_count = 0;
    std::string first_field_name;
    std::vector<RANGE*> fields_without_rule;
    for (const FIELD_TYPE_ID& field : group->get_fields())
    {
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        if (!is_input(*description))
            continue;
        const std::string& range_name = group->get_range_name(field);
        const IMPORT_RULE* rule = format == IMPORT_DATA::ZANO_FORMAT ? description->get_zano_import_rule(version)
                                                                     : description->get_zan_import_rule(version);
        if (rule == nullptr)
        {
            fields_without_rule.push_back(get_range(range_name));
            continue;
        }

        std::vector<std::string> messages;
        std::vector<std::string> values;
        rule->execute(&data, format, description, &field, /*push_empty=*/!lenient, /*report_missing=*/!lenient,
                      &messages, values);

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
            refuse_rows_past_limit(data, *rule, values.size(), lenient);

        const std::size_t count = values.size();
        if (!first_seen)
        {
            first_seen = true;
            first_row_count = count;
            first_field_name = range_name;
        }
        // A group of one line whose line the file lacks (a design cut short,
        // a block left out) gives no value for the fields read from that
        // line where others (constants, functions) give one: those fields
        // keep their defaults rather than failing the import.
        else if (!lenient && count != first_row_count &&
                 !(group->is_not_expandable() && std::max(count, first_row_count) <= 1))
        {
            throw ZAN_EXCEPTION("Import rule discrepancies - field " + first_field_name + " produced " +
                                    std::to_string(first_row_count) + " rows, but field " + range_name + " produced " +
                                    std::to_string(count) + " rows. Please contact Ombrix support.",
                                __FILE__, __LINE__, ZAN_EXCEPTION::INTERNAL_CHECK);
        }

        if (grows && static_cast<uint64_t>(count) >= static_cast<uint64_t>(row_count))
        {
            // The imported rows and five spare rows, within the row limit.
            const auto rows = std::min<uint64_t>(count + s_spare_rows, IMPORT_DATA::s_max_page_rows);
            if (static_cast<int64_t>(rows) > row_count)
                resize_group(group_id, static_cast<int>(static_cast<int64_t>(rows) - row_count));
        }

        store_imported_values(*description, *get_range(range_name), values);
        m_import_warnings.insert(m_import_warnings.end(), messages.begin(), messages.end());
    }

    // Fields without rule keep their reset values, which are no change.
    for (RANGE* range : fields_without_rule)
    {
        for (std::size_t row = 0; row < first_row_count; ++row)
            range->set_changed(false, static_cast<unsigned>(row), 0);
    }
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
            rows = row_count;
            break;
        case GUI_GROUP_EXPAND_TYPE_SUPPLY:
            for (unsigned row = 0; row < row_count && rows == 0; ++row)
            {
                if (!is_default_row(group, row))
                    rows = row_count;
            }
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
