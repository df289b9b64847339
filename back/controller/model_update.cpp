// The model's field dependencies and its update after changes.

#include "model.h"

#include "custom_display_message.h"
#include "field_type_description.h"
#include "field_value.h"
#include "global_validation_message.h"
#include "global_validation_rule.h"
#include "gui_group_description.h"
#include "ip_worksheet.h"
#include "pe_manager_base.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
bool is_input(FIELD_PURPOSE purpose)
{
    return purpose == FIELD_PURPOSE_INPUT || purpose == FIELD_PURPOSE_INPUT_OUTPUT;
}

// The page and group whose rows are the type's configurations.
const ZAN_CONFIGURATION_DESCRIPTION::MASTER_GUI_GROUP& master_gui_group(ZAN_FAMILY family,
                                                                        const std::string& config_type)
{
    return ZAN_ARCHITECTURE::get_architecture(family)
        ->get_configuration_description(config_type)
        ->get_master_gui_group();
}

// The range that holds a field's cells in the group of its place.
RANGE* range_of_place(const WORKSHEET& worksheet, const GROUP_FIELD_KEY& place)
{
    return worksheet.get_range(worksheet.get_group_description(place.first.name)->get_range_name(place.second));
}
} // namespace

void MODEL::update()
{
    require_initialized();
    const std::vector<WORKSHEET*> worksheets = get_worksheets();

    propagate_changes(m_field_order);
    for (WORKSHEET* worksheet : worksheets)
        worksheet->clear_changes();
    for (WORKSHEET* worksheet : worksheets)
        worksheet->apply_pending_resizes();
    if (has_worksheet(IP_WORKSHEET::s_name))
        get_worksheet(IP_WORKSHEET::s_name)->update_ips();
    m_pe_manager->update_device_data();
    // A rule that fails on a value a row settled with fails because the rest
    // of the design changed around it (or the file held it so): the row keeps
    // the value and the failure stands as an error of the row's page, so that
    // the model takes the next entry. A rule that fails on an entry refuses
    // it.
    PE_MANAGER_BASE::TRANSLATION_FAILURES kept_failures;
    auto* manager = dynamic_cast<PE_MANAGER_BASE*>(m_pe_manager.get());
    std::optional<PE_MANAGER_BASE::KEPT_TRANSLATION_FAILURES> kept;
    if (manager != nullptr)
    {
        kept.emplace(
            *manager, kept_failures,
            [this](const std::string& config_type, unsigned config_id, const FIELD_TYPE_ID& field,
                   const FIELD_VALUE& value) { return is_settled_value(config_type, config_id, field, value); });
    }
    const std::optional<CHANGED_ROWS> changed_rows = take_changed_rows();
    try
    {
        run_output_steps(worksheets, kept_failures, changed_rows ? &*changed_rows : nullptr);
    }
    catch (const std::exception&)
    {
        // A rule that refused an entry leaves the rows of the groups that
        // read each other as they last settled.
        for (WORKSHEET* worksheet : worksheets)
            worksheet->restore_settled_rows();
        throw;
    }
    kept.reset();
    report_import_warnings();
    for (WORKSHEET* worksheet : worksheets)
        worksheet->clear_changes();
    m_show_every_row = false;
    m_outputs_settled = true;
    // The default power tree needs the rails' currents: it is given once
    // they are known, and the design is brought up to date with it.
    if (m_default_power_tree_pending)
    {
        m_default_power_tree_pending = false;
        if (give_default_power_tree())
            update();
    }
}

std::optional<CHANGED_ROWS> MODEL::take_changed_rows()
{
    auto* manager = dynamic_cast<PE_MANAGER_BASE*>(m_pe_manager.get());
    if (manager == nullptr)
        return std::nullopt;
    PE_MANAGER_BASE::CONFIGURATION_CHANGES changes = manager->take_configuration_changes();
    // Set again when this update ends without a failure.
    const bool settled = std::exchange(m_outputs_settled, false);
    if (!settled || m_show_every_row || changes.added_or_removed || !changes.written_types.empty())
        return std::nullopt;
    CHANGED_ROWS rows;
    std::unordered_set<std::string> row_types;
    for (const auto& entry : ZAN_ARCHITECTURE::get_architecture(m_family)->get_configuration_descriptions())
    {
        const auto& master = entry.second->get_master_gui_group();
        if (!get_worksheet(master.page_name)->get_group_description(master.group_name)->is_row_expandable())
            continue;
        row_types.insert(entry.first);
        if (manager->row_outputs_are_row_local(entry.first))
            rows[entry.first];
    }
    for (auto& [config_type, ids] : changes.written_rows)
    {
        // A row of another kind of group may feed any row.
        if (row_types.count(config_type) == 0)
            return std::nullopt;
        const auto listed = rows.find(config_type);
        if (listed != rows.end())
            listed->second = std::move(ids);
    }
    return rows;
}

bool MODEL::is_settled_value(const std::string& config_type,
                             unsigned config_id,
                             const FIELD_TYPE_ID& field,
                             const FIELD_VALUE& value)
{
    const auto& master = master_gui_group(m_family, config_type);
    if (!get_worksheet(master.page_name)->get_group_description(master.group_name)->is_row_related_expandable())
        return false;
    for (const WORKSHEET* worksheet : get_worksheets())
    {
        if (const FIELD_VALUE* settled = worksheet->find_settled_value(config_type, config_id, field))
            return *settled == value;
    }
    return true;
}

void MODEL::run_output_steps(const std::vector<WORKSHEET*>& worksheets,
                             const PE_MANAGER_BASE::TRANSLATION_FAILURES& kept_failures,
                             const CHANGED_ROWS* changed_rows)
{
    for (WORKSHEET* worksheet : worksheets)
        worksheet->apply_configuration_updates();
    update_configurations();
    m_pe_manager->calculate_per_rail_currents();
    // The elements stay as they are while the outputs are read from them.
    auto* manager = dynamic_cast<PE_MANAGER_BASE*>(m_pe_manager.get());
    std::optional<PE_MANAGER_BASE::SETTLED_ELEMENTS> settled;
    if (manager != nullptr)
        settled.emplace(*manager);
    for (WORKSHEET* worksheet : worksheets)
        worksheet->update_supply_output_ranges();
    std::unordered_set<std::string> translated;
    if (changed_rows != nullptr)
    {
        // The rows nobody wrote keep their outputs; the written ones are
        // translated again after the recalculation.
        for (const auto& [config_type, ids] : *changed_rows)
        {
            translated.insert(config_type);
            for (const unsigned config_id : ids)
                m_pe_manager->translate_configuration(config_type, config_id, false, false);
        }
    }
    update_output_fields(translated);
    // The thermal solve of the recalculation above, or the entered junction
    // temperature, gives every element its temperature, which changes the
    // power of rows nobody edited; the rows that showed a solve's results
    // show their clearing once the junction temperature is entered.
    const bool results_cleared = manager != nullptr && manager->take_thermal_results_cleared();
    if (manager != nullptr && (results_cleared || manager->has_thermal_model()))
    {
        const auto start = std::chrono::steady_clock::now();
        for (WORKSHEET* worksheet : worksheets)
            worksheet->update_row_output_ranges(translated, changed_rows);
        manager->add_row_translation_time(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    for (WORKSHEET* worksheet : worksheets)
        worksheet->update_output_ranges_for_row_related_expandable_groups();
    for (WORKSHEET* worksheet : worksheets)
        worksheet->update_supply_output_ranges_reading_rows();
    for (WORKSHEET* worksheet : worksheets)
        worksheet->update_global_row_output_ranges();
    run_global_validation();
    // A row whose own values its rules no longer accept is an error of the
    // page that holds the rows.
    for (const auto& [config_type, message] : kept_failures)
    {
        get_worksheet(master_gui_group(m_family, config_type).page_name)
            ->add_error(message.rfind("ERROR: ", 0) == 0 ? message : "ERROR: " + message);
    }
    for (WORKSHEET* worksheet : worksheets)
        worksheet->update_error_warning_ranges();
}

void MODEL::recalculate()
{
    // The user's explicit refresh shows every row again.
    require_initialized();
    request_every_row_shown();
    m_pe_manager->request_thermal_recalculation();
    update();
}

void MODEL::build_field_dependencies()
{
    m_dependency_hash.clear();
    m_source_mapping_hash.clear();
    const ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(m_family);
    for (const WORKSHEET* worksheet : get_worksheets())
    {
        for (const auto& group : worksheet->get_gui_group_descriptions())
        {
            for (const FIELD_TYPE_ID& field : group.second->get_fields())
            {
                GROUP_FIELD_KEY_SET sources;
                architecture->get_field_type_description(field)->collect_field_dependencies(sources);
                if (sources.empty())
                    continue;
                const GROUP_FIELD_KEY place(FIELD_TYPE_ID(worksheet->get_name(), group.first), field);
                for (const GROUP_FIELD_KEY& source : sources)
                    m_dependency_hash[source].insert(place);
                m_source_mapping_hash[place] = std::move(sources);
            }
        }
    }
}

void MODEL::build_field_order()
{
    m_field_order.clear();
    m_field_order_by_page.clear();
    const ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(m_family);

    // Breadth first from the input fields that depend on nothing.
    std::deque<GROUP_FIELD_KEY> fields_queue;
    for (const WORKSHEET* worksheet : get_worksheets())
    {
        for (const auto& group : worksheet->get_gui_group_descriptions())
        {
            for (const FIELD_TYPE_ID& field : group.second->get_fields())
            {
                GROUP_FIELD_KEY place(FIELD_TYPE_ID(worksheet->get_name(), group.first), field);
                if (is_input(architecture->get_field_type_description(field)->get_purpose()) &&
                    m_source_mapping_hash.find(place) == m_source_mapping_hash.end())
                {
                    fields_queue.push_back(std::move(place));
                }
            }
        }
    }
    // A design without any field in its groups has nothing to order.
    ZAN_ASSERT_MSG(!fields_queue.empty() || m_source_mapping_hash.empty(), "!fields_queue.empty()");

    std::unordered_map<GROUP_FIELD_KEY, size_t, field_id_pair_hash, field_id_pair_equal> sources_seen;
    for (const auto& entry : m_source_mapping_hash)
        sources_seen.emplace(entry.first, 0);
    while (!fields_queue.empty())
    {
        const GROUP_FIELD_KEY place = std::move(fields_queue.front());
        fields_queue.pop_front();
        m_field_order.push_back(place);
        m_field_order_by_page[place.first.category].push_back(place);
        const auto dependents = m_dependency_hash.find(place);
        if (dependents == m_dependency_hash.end())
            continue;
        for (const GROUP_FIELD_KEY& dependent : dependents->second)
        {
            if (++sources_seen[dependent] == m_source_mapping_hash[dependent].size())
                fields_queue.push_back(dependent);
        }
    }

    for (const auto& entry : m_source_mapping_hash)
    {
        if (sources_seen[entry.first] != entry.second.size())
        {
            throw ZAN_EXCEPTION("There's a cycle in the dependencies defined in the architecture XML file. The field " +
                                    entry.first.second.category + "/" + entry.first.second.name +
                                    " is part of the cycle.",
                                __FILE__, __LINE__);
        }
    }
}

const GROUP_FIELD_KEY_SET* MODEL::get_dependent_fields(const GROUP_FIELD_KEY& place) const
{
    const auto dependents = m_dependency_hash.find(place);
    return dependents == m_dependency_hash.end() ? nullptr : &dependents->second;
}

void MODEL::propagate_changes(const std::vector<GROUP_FIELD_KEY>& places)
{
    for (const GROUP_FIELD_KEY& place : places)
    {
        WORKSHEET* worksheet = get_worksheet(place.first.category);
        const GUI_GROUP_DESCRIPTION& group = *worksheet->get_group_description(place.first.name);
        const RANGE* range = worksheet->get_range(group.get_range_name(place.second));
        if (!range->is_dirty())
            continue;
        worksheet->update_field(place.first, place.second);

        const GROUP_FIELD_KEY_SET* dependents = get_dependent_fields(place);
        if (dependents == nullptr)
            continue;
        for (const GROUP_FIELD_KEY& dependent : *dependents)
        {
            RANGE* dependent_range = range_of_place(*get_worksheet(dependent.first.category), dependent);
            switch (group.get_expand_type())
            {
            case GUI_GROUP_EXPAND_TYPE_NONE:
                // A field of one row reaches every row of its dependents.
                for (unsigned row = 0; row < dependent_range->get_height(); ++row)
                {
                    for (unsigned column = 0; column < dependent_range->get_width(); ++column)
                        dependent_range->set_dependent_changed(true, row, column);
                }
                break;
            case GUI_GROUP_EXPAND_TYPE_ROW:
            case GUI_GROUP_EXPAND_TYPE_ROW_RELATED:
                // A row reaches the same row of its dependents.
                for (const unsigned row : range->get_flagged_rows())
                {
                    for (unsigned column = 0; column < range->get_width(); ++column)
                    {
                        if (range->is_changed(row, column))
                            dependent_range->set_dependent_changed(true, row, column);
                    }
                }
                break;
            default:
                // Supply and row_global sources mark nothing.
                break;
            }
        }
    }
}

void MODEL::propagate_worksheet_changes(const std::string& worksheet_name)
{
    ZAN_ASSERT_MSG(has_worksheet(worksheet_name), "has_worksheet(worksheet_name)");
    const auto order = m_field_order_by_page.find(worksheet_name);
    if (order != m_field_order_by_page.end())
        propagate_changes(order->second);
    get_worksheet(worksheet_name)->clear_changes();
}

void MODEL::update_configurations()
{
    CONFIG_TYPE_SET config_types;
    for (const auto& entry : ZAN_ARCHITECTURE::get_architecture(m_family)->get_configuration_descriptions())
    {
        const ZAN_CONFIGURATION_DESCRIPTION* config_description = entry.second.get();
        ZAN_ASSERT(config_description);
        const ZAN_CONFIGURATION_DESCRIPTION::MASTER_GUI_GROUP& master = config_description->get_master_gui_group();
        const WORKSHEET* containing_worksheet = get_worksheet(master.page_name);
        ZAN_ASSERT(containing_worksheet);
        const GUI_GROUP_DESCRIPTION* group_description = containing_worksheet->get_group_description(master.group_name);
        ZAN_ASSERT(group_description);
        if (group_description->is_not_expandable())
            config_types.insert(entry.first);
    }
    m_pe_manager->recalculate(config_types);
}

void MODEL::update_output_fields(std::unordered_set<std::string>& translated)
{
    for (WORKSHEET* worksheet : get_worksheets())
        worksheet->update_output_ranges(translated);
}

void MODEL::run_global_validation()
{
    for (const auto& rule : ZAN_ARCHITECTURE::get_architecture(m_family)->get_global_rules())
    {
        for (const GLOBAL_VALIDATION_MESSAGE& finding : rule->execute(this, m_pe_manager.get()))
        {
            if (finding.type == 1)
                get_worksheet(finding.page)->add_error(finding.message);
            else if (finding.type == 0)
                get_worksheet(finding.page)->add_warning(finding.message);
        }
    }
}

namespace
{
// One warning for the rows that give the same one: "Row 3: text" and
// "Row 5: text" become "Rows 3 and 5: text", so that a value replaced in
// many rows (a conversion to another family) is listed once.
std::vector<std::string> merge_row_warnings(const std::vector<std::string>& warnings)
{
    static const std::regex s_row("^Row ([0-9]+): (.*)$");
    std::vector<std::string> texts;
    std::map<std::string, std::vector<std::string>> rows_of_text;
    for (const std::string& warning : warnings)
    {
        std::smatch match;
        const bool per_row = std::regex_match(warning, match, s_row);
        const std::string text = per_row ? match[2].str() : warning;
        auto found = rows_of_text.find(text);
        if (found == rows_of_text.end())
        {
            texts.push_back(text);
            found = rows_of_text.emplace(text, std::vector<std::string>()).first;
        }
        found->second.push_back(per_row ? match[1].str() : std::string());
    }
    std::vector<std::string> merged;
    for (const std::string& text : texts)
    {
        const std::vector<std::string>& rows = rows_of_text[text];
        // A row met twice is a row of two groups of the page: those stay apart.
        const std::set<std::string> distinct(rows.begin(), rows.end());
        if (rows.size() == 1 || distinct.size() != rows.size() || distinct.count(std::string()) != 0)
        {
            for (const std::string& row : rows)
                merged.push_back(row.empty() ? text : "Row " + row + ": " + text);
            continue;
        }
        std::string list = rows.front();
        for (std::size_t at = 1; at < rows.size(); ++at)
            list += (at + 1 == rows.size() ? " and " : ", ") + rows[at];
        merged.push_back("Rows " + list + ": " + text);
    }
    return merged;
}
} // namespace

void MODEL::report_import_warnings()
{
    std::vector<std::string> pages;
    for (const auto& entry : m_worksheets)
        pages.push_back(entry.first);
    std::sort(pages.begin(), pages.end());

    std::string text;
    for (const std::string& page : pages)
    {
        std::vector<std::string> warnings;
        get_worksheet(page)->take_import_warnings(warnings);
        if (warnings.empty())
            continue;
        warnings = merge_row_warnings(warnings);
        std::sort(warnings.begin(), warnings.end());
        text += "Import Warnings on " + page + " worksheet.\n" + std::string(48, '-') + "\n\n";
        for (size_t number = 1; number <= warnings.size(); ++number)
            text += std::to_string(number) + ". " + warnings[number - 1] + "\n\n";
    }
    if (!text.empty())
        push_message(std::make_unique<CUSTOM_DISPLAY_MESSAGE>(text, "WTR Import Warnings"));
}
