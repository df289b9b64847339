// The worksheet's part in a model update: checking and storing edited input
// fields, rebuilding changed configurations and showing output fields, error
// and warning texts.

#include "worksheet.h"

#include "display_message.h"
#include "field_type_description.h"
#include "field_value.h"
#include "file_text_quote.h"
#include "gui_group_description.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <boost/algorithm/string/replace.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Rounds of translation of a row_related type before it counts as never
// settling.
constexpr int s_row_related_translation_limit = 60;
// The rows a group grows by when an edit reaches its end.
constexpr uint32_t s_growth_margin = 6;
// Power elements rebuilt by configuration updates.
const PE_SCOPE s_configuration_scope = PE_SCOPE_CONFIGURATION;

// Both halves of update_field start with this check, so a field that is purely an output is
// refused before any of its cells is read or stored.
void check_input_purpose(const FIELD_TYPE_DESCRIPTION& description)
{
    const FIELD_PURPOSE purpose = description.get_purpose();
    ZAN_ASSERT_MSG(purpose == FIELD_PURPOSE_INPUT || purpose == FIELD_PURPOSE_INPUT_OUTPUT,
                   "purpose == FIELD_TYPE_DESCRIPTION::FIELD_PURPOSE_INPUT || purpose == "
                   "FIELD_TYPE_DESCRIPTION::FIELD_PURPOSE_INPUT_OUTPUT");
}

// Whether a computed cell that the user may overwrite shows its rule's text
// ("Not used") in place of a number, as it does while its row is not in use:
// that is no entry of the user's, to be neither checked nor written back.
bool shows_rule_text(const FIELD_VALUE& configuration_value, const std::string& text)
{
    // An empty cell does not count as rule text. Without the first test an empty cell would match
    // a value whose user string is empty too, and would then pass validate_field unchecked.
    return !text.empty() && configuration_value.get_user_string() == text;
}

// "<" and ">" as the import warnings write them: "&lt;" and "&gt;", which
// the window that shows the warnings decodes.
std::string escape_angle_brackets(const std::string& text)
{
    // The first pass puts in no ">", so the second cannot damage its result: "<5>" turns into
    // "&lt;5>" and then "&lt;5&gt;".
    std::string escaped = boost::algorithm::replace_all_copy(text, "<", "&lt;");
    boost::algorithm::replace_all(escaped, ">", "&gt;");
    return escaped;
}

// "Errors (n):\n\n" and each text on a line of its own, or "Errors (0)".
std::string findings_text(const std::string& title, const std::vector<std::string>& findings)
{
    // The colon and the blank line appear only when texts follow. Two findings "a" and "b" under
    // "Errors" give "Errors (2):", an empty line, then "a" and "b", each ended by a line break.
    if (findings.empty())
        return title + " (0)";
    std::string text = title + " (" + std::to_string(findings.size()) + "):\n\n";
    for (const std::string& finding : findings)
        text += finding + "\n";
    return text;
}
} // namespace

// The order matters: validate_field may replace a cell's text by a default or by the text from
// before the edit, and write_field_to_configurations reads the cells afresh. Swapped, the rejected
// text would reach the configurations.
void WORKSHEET::update_field(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field)
{
    validate_field(location, field);
    write_field_to_configurations(location, field);
}

// Each flagged row is judged in two stages. The dropdown or the text branch sets the lock, a
// verdict in valid and a replacement in new_text; the common part below then acts on them. An
// invalid cell the user did not just edit takes new_text, while a rejected user edit goes back to
// the text kept in m_prev_values.
void WORKSHEET::validate_field(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field)
{
    const GUI_GROUP_DESCRIPTION& group = *get_group_description(location.name);
    const FIELD_TYPE_DESCRIPTION& description = *get_architecture()->get_field_type_description(field);
    check_input_purpose(description);
    const std::string& range_name = group.get_range_name(field);
    RANGE* range = get_range(range_name);

    // Only the one range the front end edited since the last update holds
    // user edits.
    const bool edited_alone = m_prev_values.size() == 1 && m_prev_values.begin()->first == range_name;
    const bool dropdown = description.is_dropdown();
    const uint32_t height = range->get_height();
    // Rows without changed or dependent-changed cells are passed over.
    for (const uint32_t row : range->get_flagged_rows())
    {
        const bool changed = range->is_changed(row, 0);
        const bool dependent_changed = range->is_dependent_changed(row, 0);
        if (!changed && !dependent_changed)
            continue;
        // A cell with this flag gets no import warning when its value is replaced. It is read
        // here, ahead of the writes further down, which all pass set_flag as false.
        const bool set_flag = range->get_set_flag(row, 0);
        // Decides how an invalid cell is treated: a user edit is undone, any other cell takes the
        // default. A cell that is only dependent-changed is no user edit, even when its range was
        // the one edited.
        const bool user_edit = changed && edited_alone;
        // An imported cell without value is judged as the marker, which no
        // value matches, and takes its field's value below.
        const bool takes_field_value = m_imported && range->waits_for_field_value(row, 0);
        const std::string text = takes_field_value ? std::string(s_set_to_default_marker) : range->get(row, 0);
        const int rule_row = static_cast<int>(row);

        // Stays empty when the field description hands back no default value, so an invalid cell
        // that is no user edit is then emptied.
        std::string new_text;
        bool valid = false;
        if (dropdown)
        {
            const FIELD_VALUE* default_value = nullptr;
            std::string message;
            FIELD_TYPE_DESCRIPTION::VALUE_LIST choices;
            // One call fills three things used below: the default value, the list of choices,
            // whose size decides the lock, and the verdict.
            description.check_value(m_model, rule_row, text, default_value, &message, choices, &valid);
            if (valid && dependent_changed)
            {
                // The configuration still holds the cell's value: the
                // dropdown is asked about that value itself.
                const FIELD_VALUE* value = get_configuration_value(field, row);
                // Validation runs before the write step, so the cell can be ahead of the
                // configuration. Only when both show the same text does the stored value stand for
                // the cell.
                if (value->get_user_string_or_value() == text)
                {
                    // The list is filled a second time by the next call and must start empty,
                    // because its size decides whether the cell is locked.
                    choices.clear();
                    description.get_dropdown_values(m_model, rule_row, value, default_value, &message, choices, &valid);
                }
            }
            if (default_value != nullptr)
                new_text = default_value->get_user_string_or_value();

            // A single choice, or none, leaves the user nothing to pick, so the cell is locked.
            // From two choices on it is unlocked again, which matters when another field's change
            // has widened the list.
            lock_input_cell(choices.size() < 2, range_name, row, 0, /*force=*/false);
            std::vector<std::string> texts;
            texts.reserve(choices.size());
            for (const FIELD_VALUE* choice : choices)
                texts.push_back(choice->get_user_string_or_value());
            // With no choices at all, one empty text takes their place, so choice_list gets at
            // least one entry.
            if (texts.empty())
                texts.emplace_back();
            range->show_choices(row, choice_list(texts), /*link=*/false);
        }
        else
        {
            const FIELD_VALUE* value = nullptr;
            std::vector<std::string> messages;
            // A cell the user has just edited is checked even if the typed text equals the rule's
            // text. The order of the tests also means that the configuration is asked only for
            // fields that are both input and output.
            const bool rule_text = !user_edit && description.get_purpose() == FIELD_PURPOSE_INPUT_OUTPUT &&
                                   shows_rule_text(*get_configuration_value(field, row), text);
            // Rule text skips the check and counts as valid. The value pointer then stays null,
            // the cell is unlocked and its text is left as it is.
            FIELD_VALIDATION_RESULT result =
                rule_text ? VALUE_VALID
                          : description.validate_text(m_model, rule_row, text, &value, &messages, /*check_all=*/true);
            // As with dropdowns, a cell touched only through another field is judged by the stored
            // value itself instead of its displayed text, provided the text passed the first check
            // and still matches that value.
            if (!rule_text && (result == VALUE_VALID || result == VALUE_VALID_FIELD_DISABLED) && dependent_changed)
            {
                const FIELD_VALUE* config_value = get_configuration_value(field, row);
                if (config_value->get_user_string_or_value() == text)
                {
                    // Both are reset so that the default and the messages used below come from the
                    // second check alone.
                    value = nullptr;
                    messages.clear();
                    result = description.validate_value(m_model, rule_row, config_value, &value, &messages,
                                                        /*check_all=*/true);
                }
            }
            // The two FIELD_DISABLED results lock the cell and the other two unlock it, whatever
            // the text. Validity is a separate matter: a disabled field may still hold an invalid
            // text that has to be replaced.
            switch (result)
            {
            case VALUE_INVALID:
                lock_input_cell(false, range_name, row, 0, /*force=*/false);
                ZAN_ASSERT_MSG(value != nullptr, "default_value != nullptr");
                new_text = value->get_user_string_or_value();
                // Only a rejected user edit raises a message, and only the first text is shown,
                // although check_all gathers several. Cells that became invalid through another
                // field are defaulted without a message.
                if (user_edit)
                {
                    ZAN_ASSERT_MSG(!messages.empty(), "msg.size() > 0");
                    m_model->push_message(std::make_unique<DISPLAY_MESSAGE>(messages.front(), true));
                }
                valid = false;
                break;
            case VALUE_VALID:
                lock_input_cell(false, range_name, row, 0, /*force=*/false);
                // For a valid cell this text is used only when an imported cell waits for its
                // field's value; otherwise the cell keeps what it holds.
                if (value != nullptr)
                    new_text = value->get_user_string_or_value();
                valid = true;
                break;
            case VALUE_INVALID_FIELD_DISABLED:
                lock_input_cell(true, range_name, row, 0, /*force=*/false);
                // Unlike VALUE_INVALID, this result may come without a default value, in which
                // case new_text stays empty.
                if (value != nullptr)
                    new_text = value->get_user_string_or_value();
                valid = false;
                break;
            case VALUE_VALID_FIELD_DISABLED:
                lock_input_cell(true, range_name, row, 0, /*force=*/false);
                valid = true;
                break;
            default:
                throw ZAN_EXCEPTION("Unknown case", __FILE__, __LINE__);
            }
        }

        if (valid)
        {
            // An imported cell without value takes the field's value.
            if (takes_field_value)
                take_field_value(*range, row, new_text);
        }
        else
        {
            // The user is told only of a value that the import really lost. Left out are cells
            // that merely depend on a change, backend ranges, cells that waited for a default
            // anyway, and texts equal to their replacement.
            if (m_imported && changed && !range->is_backend() && !takes_field_value && text != new_text && !set_flag)
            {
                // Rows count from zero in the code and from one in the text, so row 0 is reported
                // as "Row 1".
                m_import_warnings.push_back(
                    "Row " + std::to_string(row + 1) + ": Input field \"" + description.get_display_name() +
                    "\" had an invalid import value of " + escape_angle_brackets(quote_file_text(text)) +
                    ". The field was defaulted to a value of \"" + escape_angle_brackets(new_text) + "\" instead.");
                // The warning above says it in the import's words; the
                // page's errors keep it.
                // An export's header value is named with its line and key.
                const auto origin = row == 0 ? m_import_origins.find(range_name) : m_import_origins.end();
                // This text goes to a second list with its characters unescaped.
                // take_import_warnings hands the first list out and empties it, while
                // m_import_findings is put in front of the errors by update_error_warning_ranges.
                m_import_findings.push_back(page_finding(
                    ", row " + std::to_string(row + 1) + ", \"" + field_label(group, field) + "\": " +
                    (origin != m_import_origins.end() ? origin->second : "the file holds " + quote_file_text(text)) +
                    ", which is not a valid value; \"" + new_text + "\" is used."));
            }
            if (!user_edit)
            {
                if (takes_field_value)
                    take_field_value(*range, row, new_text);
                else
                    range->set(new_text, row, 0, /*set_flag=*/false);
                // The write step passes over rows of row groups that are not flagged as changed.
                // Without this flag, a default given to a cell that was only dependent-changed
                // would show on the page but not reach the configuration.
                range->set_changed(true, row, 0);
                continue;
            }
            // The front end's edit is undone.
            const auto previous = m_prev_values.find(range_name);
            // A user edit implies that m_prev_values has exactly one entry and that it is for this
            // range, so the lookup has to succeed.
            ZAN_ASSERT_MSG(previous != m_prev_values.end(), "m_prev_values.find(range_name) != m_prev_values.end()");
            // The text from before the edit goes back in, not the default held in new_text.
            range->set(previous->second, row, 0, /*set_flag=*/false);
        }

        // An edit near the end of a growing group asks for more rows; a group
        // of fewer rows than the margin never asks (the difference wraps).
        if (valid && user_edit && row > height - s_growth_margin &&
            (group.is_row_expandable() || group.is_row_related_expandable()) && !m_applying_resizes)
        {
            // The group is only noted here, so the range keeps its height while the loop runs.
            // With 20 rows the limit is 14, so a valid edit in rows 15 to 19, counted from zero,
            // asks for growth. While resizes are being applied nothing is noted, so they cannot
            // ask for further ones.
            m_groups_to_grow.insert(location.name);
        }
    }
}

// Fills an imported cell that came without a value. The changed flag makes
// write_field_to_configurations treat the filled text like an entry, so the page and the
// configuration agree.
void WORKSHEET::take_field_value(RANGE& range, unsigned row, const std::string& text)
{
    range.set(text, row, 0, /*set_flag=*/false);
    range.set_changed(true, row, 0);
}

// The group's expand type decides how far a cell reaches: a group that does not expand writes to
// all configurations of the type, a row group to the configuration of that row, a supply group to
// the configurations of one supply. What has to be rebuilt is only collected here, as whole types
// or as single configurations, for apply_configuration_updates.
void WORKSHEET::write_field_to_configurations(const FIELD_TYPE_ID& location, const FIELD_TYPE_ID& field)
{
    const GUI_GROUP_DESCRIPTION& group = *get_group_description(location.name);
    const FIELD_TYPE_DESCRIPTION& description = *get_architecture()->get_field_type_description(field);
    check_input_purpose(description);
    const RANGE* range = get_range(group.get_range_name(field));
    // A field that feeds no configuration, or whose properties say it does not affect one, ends
    // here: nothing is stored and nothing is queued for rebuilding.
    if (group.get_dependencies().empty() ||
        !group.get_field_properties(field, "affects configuration flag").affects_configuration)
        return;

    for (const std::string& config_type : group.get_dependencies())
    {
        switch (group.get_expand_type())
        {
        case GUI_GROUP_EXPAND_TYPE_NONE:
            if (range->is_changed(0, 0))
            {
                const std::string& text = range->get(0, 0);
                const std::string converted = description.convert_user_string(m_model, text, 0);
                // A text that is empty or converts to nothing leaves the stored value alone, yet
                // the type is still queued for rebuilding below.
                if (!text.empty() && !converted.empty())
                    m_pe_manager->update_field_value_all(config_type, field, converted,
                                                         description.get_entered_user_string(text));
                m_rebuild_config_types.insert(config_type);
            }
            break;
        case GUI_GROUP_EXPAND_TYPE_ROW:
        case GUI_GROUP_EXPAND_TYPE_ROW_RELATED:
        {
            ZAN_ASSERT_MSG(m_configuration_ids.find(config_type) != m_configuration_ids.end(),
                           "Could not find configuration ID for configuration type \"" + config_type + "\"");
            // Looked up at the first changed row and reused for the rest, so a type without
            // changed rows gets no entry in m_changed_configurations.
            CONFIGURATION_ROWS* changed_rows = nullptr;
            for (const unsigned row : range->get_flagged_rows())
            {
                if (!range->is_changed(row, 0))
                    continue;
                // Rows and configurations are numbered separately; the id behind a row comes from
                // m_configuration_ids.
                const int config_id = get_configuration_id(config_type, row);
                const std::string& text = range->get(row, 0);
                const std::string converted = description.convert_user_string(m_model, text, static_cast<int>(row));
                // The comparison needs the value as it was before this write, so it has to come
                // ahead of update_field_value.
                const bool rule_text =
                    description.get_purpose() == FIELD_PURPOSE_INPUT_OUTPUT &&
                    shows_rule_text(*m_pe_manager->get_configuration(config_type, static_cast<unsigned>(config_id))
                                         ->get_field_value(field),
                                    text);
                // Skipping the store does not skip the rebuild: the row is queued below even when
                // its text is empty, cannot be converted or is rule text.
                if (!text.empty() && !converted.empty() && !rule_text)
                    m_pe_manager->update_field_value(config_type, static_cast<unsigned>(config_id), field, converted,
                                                     description.get_entered_user_string(text));
                if (changed_rows == nullptr)
                    changed_rows = &m_changed_configurations[config_type];
                // The id is kept together with its row because both are needed later: the id to
                // rebuild the configuration, the row to show its outputs.
                changed_rows->emplace(config_id, row);
            }
            break;
        }
        case GUI_GROUP_EXPAND_TYPE_SUPPLY:
        {
            // Row n belongs to the nth supply of the group, so the counter has to advance together
            // with the iterator. update_supply_output_rows relies on the same pairing when it
            // writes results back.
            unsigned row = 0;
            for (auto supply = group.supplies_begin(); supply != group.supplies_end(); ++supply, ++row)
            {
                // The changed flags are not consulted here: each supply's cell is stored again and
                // the whole type is queued.
                const std::string& text = range->get(row, 0);
                const std::string converted = description.convert_user_string(m_model, text, static_cast<int>(row));
                if (!text.empty() && !converted.empty())
                    m_pe_manager->update_field_value_per_supply(config_type, *supply, field, converted,
                                                                description.get_entered_user_string(text));
            }
            m_rebuild_config_types.insert(config_type);
            break;
        }
        default:
            throw ZAN_EXCEPTION("Update called on a range belonging to a GUI Group of an unexpected type.", __FILE__,
                                __LINE__);
        }
    }
}

// Works off what write_field_to_configurations has queued, whole types first and then single
// configurations. For both, the old power elements are removed before new ones are created and
// annotated, and translation comes last, so the outputs shown are based on the rebuilt elements.
void WORKSHEET::apply_configuration_updates()
{
    // A type rebuilt as a whole needs no rebuilding of single rows.
    for (const std::string& config_type : m_rebuild_config_types)
        m_changed_configurations.erase(config_type);

    for (const std::string& config_type : m_rebuild_config_types)
    {
        // get_master_group points this at the worksheet that holds the type's master group. That
        // may be another page than this one, so outputs are shown through holder.
        WORKSHEET* holder = nullptr;
        const GUI_GROUP_DESCRIPTION& group = get_master_group(config_type, holder);
        m_pe_manager->remove_power_elements_all(config_type);
        m_pe_manager->create_power_elements_all(config_type, s_configuration_scope);
        m_pe_manager->annotate_power_all(config_type, s_configuration_scope);
        // Types of other groups are only rebuilt here. Their translation is left to the output
        // steps, such as update_output_ranges or the row-related step, which repeats it until the
        // rows settle.
        if (group.is_row_expandable())
        {
            m_pe_manager->translate_configurations(config_type, /*sorted=*/false);
            holder->update_group_outputs(get_master_gui_group(config_type).group_name, config_type);
        }
    }

    for (const auto& entry : m_changed_configurations)
    {
        const std::string& config_type = entry.first;
        WORKSHEET* holder = nullptr;
        const GUI_GROUP_DESCRIPTION& group = get_master_group(config_type, holder);
        // The rows of other kinds of groups are shown by the output steps.
        if (!group.is_row_expandable())
            continue;
        for (const auto& id_and_row : entry.second)
        {
            // The first half of the pair is the configuration id that the manager works with; the
            // second half is the row that update_output_row writes to.
            const auto config_id = static_cast<unsigned>(id_and_row.first);
            m_pe_manager->remove_power_elements(config_type, config_id);
            m_pe_manager->create_power_elements(config_type, config_id, s_configuration_scope);
            m_pe_manager->annotate_power(config_type, config_id, s_configuration_scope);
            m_pe_manager->translate_configuration(config_type, config_id, /*tolerate_missing_required=*/false,
                                                  /*sorted=*/false);
            holder->update_output_row(group, config_type, id_and_row.second);
        }
    }

    // Both queues are emptied only after all the rebuilding went through; an exception thrown on
    // the way leaves them filled.
    m_changed_configurations.clear();
    m_rebuild_config_types.clear();
}

// Shows what the configurations currently hold and translates nothing, so callers must have
// translated or restored the type first. A group that does not expand has its outputs in row 0
// alone.
void WORKSHEET::update_group_outputs(const std::string& group_id, const std::string& config_type)
{
    const GUI_GROUP_DESCRIPTION* group_description = get_group_description(group_id);
    if (group_description->is_not_expandable())
    {
        update_output_row(*group_description, config_type, 0);
        return;
    }
    // Supply groups are not accepted here, as their values are read per supply;
    // update_supply_output_rows shows them.
    ZAN_ASSERT(group_description->is_row_expandable() || group_description->is_not_expandable() ||
               group_description->is_row_related_expandable() || group_description->is_row_expandable_global());
    ZAN_ASSERT_MSG(!group_description->get_fields().empty(),
                   "No fields found for group ID \"" + group_id + "\" in WORKSHEET \"" + m_name + "\"");
    // The height of the first field's range serves as the row count of the whole group, which is
    // why a group without fields is refused above.
    const unsigned rows =
        get_range(group_description->get_range_name(group_description->get_fields().front()))->get_height();
    // The group's output cells are found once for all its rows.
    const OUTPUT_CELLS cells = get_output_cells(*group_description, config_type);
    OUTPUT_PLACES places;
    for (unsigned row = 0; row < rows; ++row)
        write_output_row(cells, config_type, row, &places);
}

// Writes the results of one type, one row for each supply, into the ranges of holder, which must
// be the page with the type's master group. The type has to be translated per supply beforehand,
// since this method only reads values.
void WORKSHEET::update_supply_output_rows(WORKSHEET& holder, const std::string& config_type)
{
    const GUI_GROUP_DESCRIPTION* group_description =
        holder.get_group_description(get_master_gui_group(config_type).group_name);
    ZAN_ASSERT(group_description->is_supply_expandable());

    const ZAN_ARCHITECTURE* architecture = get_architecture();
    unsigned row = 0;
    for (auto supply = group_description->supplies_begin(); supply != group_description->supplies_end();
         ++supply, ++row)
    {
        for (const FIELD_TYPE_ID& field : group_description->get_fields())
        {
            const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
            const FIELD_PURPOSE purpose = description->get_purpose();
            // Pure input fields are passed over, so the user's entries are not overwritten by
            // stored values.
            if (purpose != FIELD_PURPOSE_OUTPUT && purpose != FIELD_PURPOSE_INPUT_OUTPUT)
                continue;
            const FIELD_VALUE* value = m_pe_manager->get_field_value_per_supply(field, config_type, *supply);
            // The field description has the first say about the displayed text; only if it returns
            // nothing is the value's own text used.
            std::string text = description->get_user_string_for_value(*value);
            if (text.empty())
                text = value->get_user_string_or_value();
            holder.get_range(group_description->get_range_name(field))->set(text, row, 0, /*set_flag=*/false);
        }
    }
}

void WORKSHEET::update_supply_output_ranges()
{
    for (const auto& entry : m_gui_group_descriptions)
    {
        if (!entry.second->is_supply_expandable())
            continue;
        for (const std::string& config_type : entry.second->get_dependencies())
        {
            // Translation has to come before the next call, which reads the translated values.
            m_pe_manager->translate_configuration_per_supply(config_type);
            update_supply_output_rows(*this, config_type);
        }
    }
    m_dirty = false;
    // Ends the special treatment of imported cells: with this flag off, validate_field neither
    // fills waiting cells nor records import warnings.
    m_imported = false;
}

// Handles the groups that do not expand. The caller's set gathers the types translated so far, so
// a type that several groups or several calls share is translated once but shown for each of them.
void WORKSHEET::update_output_ranges(std::unordered_set<std::string>& translated)
{
    for (const auto& entry : m_gui_group_descriptions)
    {
        const GUI_GROUP_DESCRIPTION& group = *entry.second;
        if (!group.is_not_expandable())
            continue;
        for (const std::string& config_type : group.get_dependencies())
        {
            WORKSHEET* holder = get_configuration_worksheet(config_type);
            // The kind of the master group decides, not that of the group at hand: a single-row
            // group may depend on a type whose master group has a row per supply. In that case the
            // results are written to the master group's page.
            if (holder->get_group_description(get_master_gui_group(config_type).group_name)->is_supply_expandable())
            {
                // insert reports true only for a type that was not in the set yet, so the test and
                // the note are one step.
                if (translated.insert(config_type).second)
                    m_pe_manager->translate_configuration_per_supply(config_type);
                update_supply_output_rows(*holder, config_type);
            }
            else
            {
                if (translated.insert(config_type).second)
                    m_pe_manager->translate_configurations(config_type, /*sorted=*/false);
                update_output_row(group, config_type, 0);
            }
        }
    }
    m_dirty = false;
    m_imported = false;
}

void WORKSHEET::update_output_ranges_for_row_related_expandable_groups()
{
    for (const auto& entry : m_gui_group_descriptions)
    {
        if (!entry.second->is_row_related_expandable())
            continue;
        for (const std::string& config_type : entry.second->get_dependencies())
        {
            WORKSHEET* holder = nullptr;
            const GUI_GROUP_DESCRIPTION& master = get_master_group(config_type, holder);
            // A type may be used by a row-related group here while its master group is of another
            // kind. Such a type is not translated in rounds.
            if (!master.is_row_related_expandable())
                continue;
            // Rows read each other's outputs: translate until they settle.
            bool changed = true;
            // The loop ends with the first round that reports no change. If round 3 makes the last
            // change, round 4 reports none and is the last one run.
            for (int round = 0; changed && round < s_row_related_translation_limit; ++round)
                changed = m_pe_manager->translate_configurations(config_type, /*sorted=*/true);
            // Reached only when all 60 rounds reported a change. The exception comes before
            // remember_settled_rows, so m_settled_rows keeps what it held for this type from an
            // earlier success.
            if (changed)
            {
                m_pe_manager->translate_configurations(config_type, /*sorted=*/true);
                throw ZAN_EXCEPTION("An error occurred inside function "
                                    "update_output_ranges_for_row_related_expandable_groups. Please contact Ombrix "
                                    "support.",
                                    __FILE__, __LINE__);
            }
            // The copies are taken only once the rows have settled, so find_settled_value and
            // restore_settled_rows work with a consistent set of rows.
            remember_settled_rows(config_type);
            update_group_outputs(get_master_gui_group(config_type).group_name, config_type);
        }
    }
    m_dirty = false;
    m_imported = false;
}

// Translates again those supply types that require a row-related type. It has to run after
// update_output_ranges_for_row_related_expandable_groups, as the values read from the rows are not
// final before that. Other supply types are left as they are.
void WORKSHEET::update_supply_output_ranges_reading_rows()
{
    for (const auto& entry : m_gui_group_descriptions)
    {
        if (!entry.second->is_supply_expandable())
            continue;
        for (const std::string& config_type : entry.second->get_dependencies())
        {
            const std::vector<std::string>& required =
                get_architecture()->get_configuration_description(config_type)->get_required_configurations();
            // One row-related type among the required ones is enough. The holder is needed only
            // for the call and is not used afterwards.
            const bool reads_rows = std::any_of(required.begin(), required.end(), [this](const std::string& type) {
                WORKSHEET* holder = nullptr;
                return get_master_group(type, holder).is_row_related_expandable();
            });
            if (!reads_rows)
                continue;
            m_pe_manager->translate_configuration_per_supply(config_type);
            update_supply_output_rows(*this, config_type);
        }
    }
}

// Keeps a copy of every field value of the type, indexed by configuration id. A later call for the
// same type replaces the earlier copies.
void WORKSHEET::remember_settled_rows(const std::string& config_type)
{
    std::vector<SETTLED_ROW>& rows = m_settled_rows[config_type];
    const unsigned count = m_pe_manager->get_configuration_count(config_type);
    rows.resize(count);
    for (unsigned config_id = 0; config_id < count; ++config_id)
    {
        SETTLED_ROW& row = rows[config_id];
        // The entries survive from the previous call. Without clearing, new copies would be added
        // behind the old ones, and find_settled_value, which returns the first match, would give
        // the outdated value.
        row.clear();
        for (const auto& entry : m_pe_manager->get_configuration(config_type, config_id)->get_fields())
        {
            // A separate object of the same type is needed, because the configuration's own value
            // can be overwritten by later translations.
            std::unique_ptr<FIELD_VALUE> copy = FIELD_VALUE::create(entry.second->get_type());
            copy->copy_from(*entry.second);
            row.emplace_back(entry.first, std::move(copy));
        }
    }
}

// Returns null if the type has not settled yet, if the id lies beyond the remembered rows or if
// the field is not among them. The value stays owned by m_settled_rows, so the pointer must not be
// used after the type's rows have been remembered again.
const FIELD_VALUE* WORKSHEET::find_settled_value(const std::string& config_type,
                                                 unsigned config_id,
                                                 const FIELD_TYPE_ID& field) const
{
    const auto rows = m_settled_rows.find(config_type);
    if (rows == m_settled_rows.end() || config_id >= rows->second.size())
        return nullptr;
    for (const auto& [settled_field, value] : rows->second[config_id])
    {
        if (settled_field == field)
            return value.get();
    }
    return nullptr;
}

// Puts the remembered values back into the configurations and shows them, without translating. The
// copies are kept, so this can be repeated.
void WORKSHEET::restore_settled_rows()
{
    for (const auto& [config_type, rows] : m_settled_rows)
    {
        // Rows added or removed since they settled have nothing to go back
        // to.
        if (rows.size() != m_pe_manager->get_configuration_count(config_type))
            continue;
        for (unsigned config_id = 0; config_id < rows.size(); ++config_id)
        {
            // The values are overwritten in place, inputs as well as outputs, since
            // remember_settled_rows copied all fields of the configuration.
            ZAN_CONFIGURATION* config = m_pe_manager->get_configuration(config_type, config_id);
            for (const auto& [field, value] : rows[config_id])
                config->get_field_value(field)->copy_from(*value);
        }
        // Comes after the loop, so the page is written only once all rows of the type are back.
        update_group_outputs(get_master_gui_group(config_type).group_name, config_type);
    }
}

// No translation happens here: the rows show what the configurations already hold, under the group
// this page lists and not the master group.
void WORKSHEET::update_global_row_output_ranges()
{
    for (const auto& entry : m_gui_group_descriptions)
    {
        if (!entry.second->is_row_expandable_global())
            continue;
        for (const std::string& config_type : entry.second->get_dependencies())
            update_group_outputs(entry.first, config_type);
    }
    m_dirty = false;
    m_imported = false;
}

// A type listed in changed_rows has just the listed configurations shown and is not translated
// here, so its values must be up to date already. An unlisted type, or any type when the pointer
// is null, is shown as a whole and translated first unless translated names it.
void WORKSHEET::update_row_output_ranges(const std::unordered_set<std::string>& translated,
                                         const CHANGED_ROWS* changed_rows)
{
    for (const auto& entry : m_gui_group_descriptions)
    {
        if (!entry.second->is_row_expandable())
            continue;
        for (const std::string& config_type : entry.second->get_dependencies())
        {
            WORKSHEET* holder = nullptr;
            const GUI_GROUP_DESCRIPTION& master = get_master_group(config_type, holder);
            // Only the master group on its own page shows the type. Other row groups that merely
            // depend on it are skipped, so it is not translated and written once more for each of
            // them.
            if (holder != this || &master != entry.second.get())
                continue;
            if (changed_rows != nullptr && changed_rows->count(config_type) != 0)
            {
                const std::set<unsigned>& listed = changed_rows->at(config_type);
                // An empty list means that nothing changed and differs from a missing one: here
                // the type is skipped, while an unlisted type is shown in full.
                if (listed.empty())
                    continue;
                const OUTPUT_CELLS cells = get_output_cells(*entry.second, config_type);
                const std::vector<int>& ids = get_configuration_ids(config_type);
                // Goes through the rows and looks up each one's id, because the list holds ids.
                // With ids 4, 7 and 9 and only 7 listed, row 1 alone is written.
                for (unsigned row = 0; row < ids.size(); ++row)
                {
                    if (listed.count(static_cast<unsigned>(ids[row])) != 0)
                        write_output_row(cells, config_type, row);
                }
                continue;
            }
            if (translated.count(config_type) == 0)
                m_pe_manager->translate_configurations(config_type, /*sorted=*/false);
            update_group_outputs(entry.first, config_type);
        }
    }
}

void WORKSHEET::update_error_warning_ranges()
{
    if (has_range(m_warning_range_name))
        get_range(m_warning_range_name)->set(findings_text("Warnings", m_warnings), 0, 0, /*set_flag=*/false);
    if (has_range(m_error_range_name))
    {
        // Import findings come first and are counted with the rest: one finding and two errors
        // show as "Errors (3)". They are copied, not moved, so they appear again at the next
        // update.
        m_errors.insert(m_errors.begin(), m_import_findings.begin(), m_import_findings.end());
        get_range(m_error_range_name)->set(findings_text("Errors", m_errors), 0, 0, /*set_flag=*/false);
    }
    // Both lists are emptied even if the page has no range to show them, so texts do not pile up
    // from one update to the next.
    m_errors.clear();
    m_warnings.clear();
}

// Hands the collected warnings over without copying them. Whatever the caller's vector held before
// arrives in the member through the swap and is dropped by the clear, so a second call yields an
// empty list unless new warnings came in.
void WORKSHEET::take_import_warnings(std::vector<std::string>& warnings)
{
    warnings.swap(m_import_warnings);
    m_import_warnings.clear();
}

// Translates a row of the page into the id of its configuration. The type must have a list of ids
// and the list must reach as far as the row; both are asserted before the element is read.
int WORKSHEET::get_configuration_id(const std::string& config_type, unsigned row) const
{
    const auto ids = m_configuration_ids.find(config_type);
    ZAN_ASSERT_MSG(ids != m_configuration_ids.end(),
                   "Could not find configuration ID for configuration type \"" + config_type + "\"");
    ZAN_ASSERT_MSG(row < ids->second.size(),
                   "Configuration ID vector does not contain sufficent number of elements for configuration type \"" +
                       config_type + "\"");
    return ids->second[row];
}

const ZAN_CONFIGURATION_DESCRIPTION::MASTER_GUI_GROUP& WORKSHEET::get_master_gui_group(
    const std::string& config_type) const
{
    return get_architecture()->get_configuration_description(config_type)->get_master_gui_group();
}

// Gives two results: the group is returned, and the worksheet that holds it is stored in holder,
// whatever it pointed to before. Callers compare or use holder because the group may lie on
// another page.
GUI_GROUP_DESCRIPTION& WORKSHEET::get_master_group(const std::string& config_type, WORKSHEET*& holder) const
{
    const ZAN_CONFIGURATION_DESCRIPTION::MASTER_GUI_GROUP& master = get_master_gui_group(config_type);
    holder = m_model->get_worksheet(master.page_name);
    return *holder->get_group_description(master.group_name);
}

// The configuration type is derived from the field alone. While validate_field runs, the value is
// the one from before the current edit, which is what its comparisons with the cell's text rely
// on.
const FIELD_VALUE* WORKSHEET::get_configuration_value(const FIELD_TYPE_ID& field, unsigned row) const
{
    const std::string& config_type = m_model->get_configuration_of_field(field);
    return m_pe_manager->get_configuration(config_type, row)->get_field_value(field);
}
