/*
 * Keeps one page of a workbook: its field groups, the cell ranges that show them, and the
 * configurations whose rows the page holds. The constructor reads the group descriptions, and
 * reset_ranges then creates or resizes the ranges, fills the inputs with defaults and recreates
 * the configurations in the manager. User-facing texts go into ranges, while values go to the
 * manager, and output rows are written back from it. Both sides meet through m_configuration_ids,
 * where the position of an id is the row that the configuration occupies. The row count of a
 * group, the heights of its ranges and these id lists therefore have to change together.
 */
#include "worksheet.h"

#include "choice_lists.h"
#include "create_backend_range_message.h"
#include "dropdown_list_name.h"
#include "field_type_description.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "xml_parser_zan.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <utility>

namespace
{
// The modes of a "lock_range" message.
constexpr int32_t s_input_lock_mode = 0;
constexpr int32_t s_output_lock_mode = 3;
} // namespace

// A computed field that the user may overwrite counts as input here, so it is reset, compared with
// its default and registered like a plain input, although write_output_row also writes to it.
bool WORKSHEET::is_input(const FIELD_TYPE_DESCRIPTION& description)
{
    return description.get_purpose() == FIELD_PURPOSE_INPUT || description.get_purpose() == FIELD_PURPOSE_INPUT_OUTPUT;
}

// Swaps a list of texts for the number that cells store. get_range turns such a number back into
// texts through the same table of the model.
uint32_t WORKSHEET::choice_list(const std::vector<std::string>& choices) const
{
    return m_model->get_choice_lists().intern(choices);
}

// Resolves the name of a dropdown list to the range whose cell offers that list. Such names exist
// on the hidden page alone, and they carry the owner's range name and a row. The row is written
// before the search, so it means something to the caller only when the result is not null.
const RANGE* WORKSHEET::find_list_owner(const std::string& range_name, unsigned& row) const
{
    size_t owner_size = 0;
    uint32_t list_row = 0;
    if (m_name != s_hidden_worksheet_name ||
        !DROPDOWN_LIST_NAME::split(range_name.data(), range_name.size(), owner_size, list_row))
        return nullptr;
    row = list_row;
    // The owner's name sits between the fixed prefix and the row part: split reports its length,
    // and it starts right after the prefix.
    const std::string owner_name = range_name.substr(DROPDOWN_LIST_NAME::s_prefix.size(), owner_size);
    for (const WORKSHEET* worksheet : m_model->get_worksheets())
    {
        if (worksheet == this)
            continue;
        const auto owner = worksheet->m_ranges.find(owner_name);
        if (owner == worksheet->m_ranges.end())
            continue;
        const RANGE* range = owner->second.get();
        // The first page that has the owner settles the answer, and the search does not go on to
        // others. A row past the end, such as row 4 of a range of height 4, or a cell without a
        // list gives null.
        return row < range->get_height() && range->get_choice_list(row) != CHOICE_LISTS::s_no_list ? range : nullptr;
    }
    return nullptr;
}

// The model and its manager are borrowed, so both must outlive the page. No range or configuration
// is created here; that is left to reset_ranges, which relies on the group dependencies gathered
// below.
WORKSHEET::WORKSHEET(MODEL* model, const std::string& name, const XML_PARSER_ZAN& reader) : m_model(model), m_name(name)
{
    ZAN_ASSERT(m_model != nullptr);
    m_pe_manager = m_model->get_pe_manager();
    ZAN_ASSERT(m_pe_manager != nullptr);

    reader.parse_gui_groups(m_name, m_gui_group_descriptions, m_range_groups);
    // Each group learns the configuration types that its fields feed.
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    std::unordered_set<std::string> configurations;
    for (const auto& group : m_gui_group_descriptions)
    {
        for (const FIELD_TYPE_ID& field : group.second->get_fields())
        {
            architecture->get_configurations_of_field(field, configurations);
            group.second->add_field_dependencies(configurations);
        }
    }
}

WORKSHEET::~WORKSHEET() = default;

// The model hears only of a page becoming dirty. Clearing the flag stays local to the page.
void WORKSHEET::set_dirty(bool dirty)
{
    m_dirty = dirty;
    if (dirty)
        m_model->note_dirty_page();
}

void WORKSHEET::propagate_changes()
{
    m_model->propagate_worksheet_changes(m_name);
}

// Fallback for pages that have no such update: reaching this body is an error, reported with the
// page's name.
void WORKSHEET::update_ips()
{
    throw ZAN_EXCEPTION("update_ips method not implemented for worksheet type " + m_name, __FILE__, __LINE__);
}

// Brings the page to its initial state in a fixed order: stale bookkeeping goes first, then ranges
// are sized and filled, and configurations come last. The order matters because creating a
// configuration writes its outputs into ranges, which must exist with their new height by then.
void WORKSHEET::reset_ranges()
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();

    // Rebuilds still pending from an update that failed name configurations
    // that the reset replaces.
    m_rebuild_config_types.clear();
    m_changed_configurations.clear();
    m_import_findings.clear();
    m_import_origins.clear();

    // The ranges of every group.
    m_error_range_name.clear();
    m_warning_range_name.clear();
    for (const auto& entry : m_gui_group_descriptions)
    {
        GUI_GROUP_DESCRIPTION& group = *entry.second;
        // The group's count and the height of its ranges are both taken from this one number,
        // which keeps them equal.
        const int32_t rows = get_reset_row_count(group);
        group.set_row_count(rows);
        for (const FIELD_TYPE_ID& field : group.get_fields())
        {
            const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
            const std::string& range_name = group.get_range_name(field);
            // A range that survived an earlier reset is reused, so pointers to it stay valid. A
            // new one starts as a single cell and gets its real size from the resize just below,
            // after its creation has been announced.
            RANGE* range = has_range(range_name)
                               ? get_range(range_name)
                               : add_range(range_name, group.get_field_properties(field, "backend flag").backend, 1, 1,
                                           /*unique=*/true);
            range->resize_and_notify(static_cast<unsigned>(rows),
                                     static_cast<unsigned>(group.get_field_properties(field, "width").width));
            switch (description->get_purpose())
            {
            case FIELD_PURPOSE_INPUT:
            case FIELD_PURPOSE_INPUT_OUTPUT:
                for (unsigned row = 0; row < static_cast<unsigned>(rows); ++row)
                {
                    // The page asks for one row at a time so that a failure names the exact row in
                    // its context.
                    set_row_value_nested(*description, range_name, row, row + 1, /*set_flag=*/false,
                                         "Error resetting field '" + field_id_to_string(field) + "' in row " +
                                             std::to_string(row));
                }
                break;
            case FIELD_PURPOSE_ERROR:
                // A page has at most one error range and one warning range. The names were emptied
                // above, so a second field of the same purpose fails here instead of silently
                // replacing the first.
                ZAN_ASSERT(m_error_range_name == "");
                m_error_range_name = range_name;
                break;
            case FIELD_PURPOSE_WARNING:
                ZAN_ASSERT(m_warning_range_name == "");
                m_warning_range_name = range_name;
                break;
            default:
                // Output fields keep the texts of the rows that remain.
                break;
            }
            // Sizing and filling the range must not look like an edit by the user.
            range->clear_changed_flags();
        }
    }

    m_pe_manager->reset_top_level_leakage_pe();

    // The configurations whose master group is on this page, created anew.
    for (const auto& entry : m_gui_group_descriptions)
    {
        for (const std::string& config_type : entry.second->get_dependencies())
        {
            // Several groups may depend on one configuration type, but only its master group has
            // the rows that define it. Without this test a type would be removed and rebuilt once
            // for each dependent group.
            if (is_master_group(config_type, entry.first))
                reset_configurations(*entry.second, config_type);
        }
    }

    m_prev_values.clear();
    m_settled_rows.clear();
}

// An unknown name is refused with its own message before the lookup.
void WORKSHEET::resize_range(const std::string& range_name, unsigned rows, unsigned columns)
{
    ZAN_ASSERT_MSG(has_range(range_name), "Unknown Range " + range_name);
    get_range(range_name)->resize_and_notify(rows, columns);
}

void WORKSHEET::lock_input_cell(bool lock, const std::string& range_name, unsigned row, unsigned column, bool force)
{
    lock_cell(lock, range_name, row, column, force, s_input_lock_mode);
}

void WORKSHEET::lock_output_cell(bool lock, const std::string& range_name, unsigned row, unsigned column, bool force)
{
    lock_cell(lock, range_name, row, column, force, s_output_lock_mode);
}

// The page owns the new range, and the returned pointer is only borrowed. With unique unset, a
// range of the same name on this page is replaced and destroyed, which leaves older pointers to it
// dangling. Only a backend range is announced by a message.
RANGE* WORKSHEET::add_range(const std::string& range_name,
                            bool is_backend,
                            unsigned rows,
                            unsigned columns,
                            bool unique)
{
    if (unique)
        check_range_name_unused(range_name, nullptr);
    auto range = std::make_unique<RANGE>(range_name, is_backend, this, rows, columns);
    RANGE* const added = range.get();
    m_ranges[range_name] = std::move(range);
    if (is_backend)
        m_model->push_message(std::make_unique<CREATE_BACKEND_RANGE_MESSAGE>(range_name, rows, columns));
    return added;
}

// Refreshes a copy that get_range has already made. When none exists nothing needs doing, since a
// later get_range reads the owner's list as it is then.
void WORKSHEET::update_list_copy(const std::string& range_name, const std::vector<std::string>& choices)
{
    const auto copy = m_list_copies.find(range_name);
    if (copy != m_list_copies.end())
        copy->second->copy_choices(choices);
}

// Also true for a dropdown list that has no copy yet: it is enough that a cell on another page
// offers it.
bool WORKSHEET::has_range(const std::string& range_name) const
{
    unsigned row = 0;
    return m_ranges.find(range_name) != m_ranges.end() || find_list_owner(range_name, row) != nullptr;
}

// Real ranges are found directly. A dropdown list on the hidden page gets a copy on first access,
// which is kept in m_list_copies and returned again afterwards. Any other name is refused, so
// callers need not test for null.
RANGE* WORKSHEET::get_range(const std::string& range_name) const
{
    const auto iter = m_ranges.find(range_name);
    if (iter != m_ranges.end())
        return iter->second.get();
    unsigned row = 0;
    const RANGE* owner = find_list_owner(range_name, row);
    ZAN_ASSERT_MSG(owner != nullptr, "Access attempted on unknown range: " + range_name + " on WORKSHEET " + m_name);
    // The copy belongs to this page, which the lookup does not change
    // otherwise.
    std::unique_ptr<RANGE>& copy = m_list_copies[range_name];
    if (copy == nullptr)
    {
        copy = RANGE::make_list_copy(range_name, const_cast<WORKSHEET&>(*this));
        // Only a new copy is filled from the owner's current list. After that, update_list_copy
        // has to pass on changes.
        copy->copy_choices(m_model->get_choice_lists().get(owner->get_choice_list(row)));
    }
    return copy.get();
}

// The test goes through has_range, so on the hidden page the names of dropdown lists in use count
// as taken too. The skipped page may hold the name already; null skips none.
void WORKSHEET::check_range_name_unused(const std::string& range_name, const WORKSHEET* skipped) const
{
    for (const WORKSHEET* worksheet : m_model->get_worksheets())
    {
        ZAN_ASSERT_MSG(worksheet == skipped || !worksheet->has_range(range_name),
                       range_name + " cannot be added! It already exists in " + worksheet->get_name());
    }
}

GUI_GROUP_DESCRIPTION* WORKSHEET::get_group_description(const std::string& group_id) const
{
    const auto iter = m_gui_group_descriptions.find(group_id);
    ZAN_ASSERT_MSG(iter != m_gui_group_descriptions.end(),
                   "Could not find group description for group ID \"" + group_id + "\"");
    return iter->second.get();
}

// Returns an empty string for a range that belongs to no group, which get_field_type_of_range then
// refuses.
std::string WORKSHEET::get_group_of_range(const std::string& range_name) const
{
    const auto iter = m_range_groups.find(range_name);
    return iter == m_range_groups.end() ? std::string() : iter->second;
}

const FIELD_TYPE_DESCRIPTION* WORKSHEET::get_field_type_of_range(const std::string& range_name) const
{
    const std::string group_name = get_group_of_range(range_name);
    ZAN_ASSERT(group_name != "");
    FIELD_TYPE_ID field;
    ZAN_ASSERT_MSG(get_group_description(group_name)->find_field_by_range_name(range_name, field),
                   "Could not find required field type in field type descriptions for range \"" + range_name + "\"");
    return get_architecture()->get_field_type_description(field);
}

// Reads the shown text, not the manager's value. A group that cannot expand has a single row, so
// whatever row is asked for, row 0 is read.
std::string WORKSHEET::get_group_value(const std::string& group_id, const FIELD_TYPE_ID& field, int row) const
{
    const GUI_GROUP_DESCRIPTION* group = get_group_description(group_id);
    const RANGE* range = get_range(group->get_range_name(field));
    // A negative row becomes a row past the end and is refused by the range.
    return range->get(group->is_not_expandable() ? 0u : static_cast<unsigned>(row), 0);
}

// Finds the page whose id list covers the type. This page answers as soon as it has an entry, even
// an empty one; otherwise the page of the type's master group is taken from the architecture.
WORKSHEET* WORKSHEET::get_configuration_worksheet(const std::string& config_type)
{
    if (m_configuration_ids.find(config_type) != m_configuration_ids.end())
        return this;
    const ZAN_CONFIGURATION_DESCRIPTION* description = get_architecture()->get_configuration_description(config_type);
    return m_model->get_worksheet(description->get_master_gui_group().page_name);
}

// Position in the list is the row, so ids[2] belongs to the third row. The reference shows later
// changes to the list, such as rows added by resize_group.
const std::vector<int>& WORKSHEET::get_configuration_ids(const std::string& config_type) const
{
    const auto iter = m_configuration_ids.find(config_type);
    ZAN_ASSERT_MSG(iter != m_configuration_ids.end(),
                   "Configuration type \"" + config_type + "\" not found on page \"" + m_name + "\"");
    return iter->second;
}

// The range of rows is half open, so a single row is passed as row to row + 1. Errors come out
// without the added context of set_row_value_nested.
void WORKSHEET::set_row_value(const FIELD_TYPE_DESCRIPTION& description,
                              const std::string& range_name,
                              unsigned row,
                              bool set_flag)
{
    set_row_values(description, range_name, row, row + 1, set_flag);
}

// Resets the rows from first_row up to but not including end_row. The range must exist and contain
// all of them, and an empty span at the very end is refused too, because first_row itself must be
// a valid row.
void WORKSHEET::set_row_values(const FIELD_TYPE_DESCRIPTION& description,
                               const std::string& range_name,
                               unsigned first_row,
                               unsigned end_row,
                               bool set_flag)
{
    ZAN_ASSERT_MSG(has_range(range_name), "Attempting to reset value for unknown range " + range_name + " on row " +
                                              std::to_string(first_row));
    RANGE* range = get_range(range_name);
    // The message names the first row that does not fit. With a height of 5, rows 3 to 7 are
    // reported as row 5, while a start at row 8 is reported as row 8.
    ZAN_ASSERT_MSG(first_row < range->get_height() && end_row <= range->get_height(),
                   "Attempted to set value for range " + range_name + " on invalid row " +
                       std::to_string(std::max(first_row, range->get_height())));

    // What the field resets to is the same in every row: it is worked out
    // once. Every row's lock state is sent, whatever the cell showed.
    if (!description.is_dropdown())
    {
        // A field disabled on reset shows its fixed value, or nothing.
        const FIELD_VALUE* value = nullptr;
        // The call reports the fixed value through the pointer, which can remain null for a
        // disabled field. Null is acceptable only in that case: an enabled field must have a reset
        // default.
        const bool is_disabled = description.is_disabled_on_reset(&value);
        if (!is_disabled)
            value = description.get_reset_default_value();
        if (value == nullptr && !is_disabled)
        {
            // The first row's lock state goes out before the refusal.
            lock_input_cell(false, range_name, first_row, 0, /*force=*/true);
            // is_disabled is false on this path, so the assertion fails whenever it is reached and
            // ends the call before a cell is reset.
            ZAN_ASSERT(is_disabled);
        }
        const std::string text = value != nullptr ? value->get_user_string_or_value() : std::string();
        for (unsigned row = first_row; row < end_row; ++row)
            range->reset_cell(row, is_disabled, CHOICE_LISTS::s_no_list, text, set_flag);
        return;
    }

    // A dropdown offering no choice between values is locked.
    const FIELD_VALUE* default_value = nullptr;
    FIELD_TYPE_DESCRIPTION::VALUE_LIST values;
    description.get_reset_values(default_value, &values);
    std::vector<std::string> choices;
    for (const FIELD_VALUE* value : values)
        choices.push_back(value->get_user_string_or_value());
    // A field without values still gets a list, with one blank entry. The lock below counts the
    // values and not the choices, so 0 or 1 values lock the cell and 2 or more leave it open.
    if (choices.empty())
        choices.emplace_back();
    const uint32_t list = choice_list(choices);
    const std::string text = default_value != nullptr ? default_value->get_user_string_or_value() : std::string();
    for (unsigned row = first_row; row < end_row; ++row)
        range->reset_cell(row, values.size() < 2, list, text, set_flag);
}

// Works in two passes: the first puts defaults into the input cells, the second reads those cells
// back and passes them to the configurations of the row. The updates are applied once at the end,
// after every field has been handed over.
void WORKSHEET::reset_row(const std::string& group_id, unsigned row)
{
    const GUI_GROUP_DESCRIPTION& group = get_row_group(group_id);
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        if (is_input(*description))
        {
            set_row_value_nested(*description, group.get_range_name(field), row, row + 1, /*set_flag=*/false,
                                 "Error reseting field '" + field_id_to_string(field) + "' in row " +
                                     std::to_string(row));
        }
    }

    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        if (!group.get_field_properties(field, "affects configuration flag").affects_configuration)
            continue;
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        const std::string& text = get_range(group.get_range_name(field))->get(row, 0);
        for (const std::string& config_type : group.get_dependencies())
        {
            // Found per type, because the same row has its own configuration in each type that the
            // group feeds.
            const int config_id = get_configuration_id(config_type, row);
            const std::string converted = description->convert_user_string(m_model, text, static_cast<int>(row));
            // An empty cell, or a text that converts to nothing, leaves the manager's value alone.
            // The row is still noted as changed below, so its configuration takes part in the
            // update.
            if (!text.empty() && !converted.empty())
                m_pe_manager->update_field_value(config_type, static_cast<unsigned>(config_id), field, converted,
                                                 description->get_entered_user_string(text));
            m_changed_configurations[config_type].emplace(config_id, row);
        }
    }

    apply_configuration_updates();
}

// Finds the first row at or after first_row that holds nothing but defaults, or -1 when there is
// none. A negative start counts as 0, and a start at the row count, such as 10 in a group of 10
// rows, gives -1 at once.
int WORKSHEET::find_default_row(const std::string& group_id, int32_t first_row) const
{
    const GUI_GROUP_DESCRIPTION& group = get_row_group(group_id);
    for (int32_t row = std::max(first_row, 0); row < group.get_row_count(); ++row)
    {
        if (is_default_row(group, static_cast<unsigned>(row)))
            return row;
    }
    return -1;
}

bool WORKSHEET::has_input_field(const GUI_GROUP_DESCRIPTION& group) const
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    const std::vector<FIELD_TYPE_ID>& fields = group.get_fields();
    return std::any_of(fields.begin(), fields.end(), [architecture](const FIELD_TYPE_ID& field) {
        return is_input(*architecture->get_field_type_description(field));
    });
}

// Tells whether the user has left a row untouched, by comparing each input cell with what
// set_row_values would show there. Outputs are passed over, since their texts come from the
// manager.
bool WORKSHEET::is_default_row(const GUI_GROUP_DESCRIPTION& group, unsigned row) const
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        if (!is_input(*description))
            continue;
        // The value the cell shows after a reset: a disabled field's fixed
        // value (none when it has none), else the reset default.
        const FIELD_VALUE* default_value = nullptr;
        if (!description->is_disabled_on_reset(&default_value))
            default_value = description->get_reset_default_value();

        const std::string& text = get_range(group.get_range_name(field))->get(row, 0);
        if (default_value == nullptr)
        {
            // With no default to compare, only an empty cell counts as untouched.
            if (!text.empty())
                return false;
        }
        else if (text.empty())
        {
            // An empty cell also matches a default whose own text is empty.
            if (!default_value->get_user_string_or_value().empty())
                return false;
        }
        else
        {
            // The cell's text is converted and parsed into the field's data type, so the
            // comparison is between values and does not depend on how the user wrote them.
            const std::unique_ptr<FIELD_VALUE> value = FIELD_VALUE::create(description->get_data_type());
            const std::string converted = description->convert_user_string(m_model, text, static_cast<int>(row));
            // A computed cell that the user may overwrite shows its rule's
            // text ("Not used") in place of a number while the row is not in
            // use: that is no entry of the user's.
            const bool computed = description->get_purpose() == FIELD_PURPOSE_INPUT_OUTPUT;
            if (!value->set_value_from_string(converted, /*throw_on_error=*/!computed))
                continue;
            if (!(*value == *default_value))
                return false;
        }
    }
    return true;
}

// Adds rows at the end of a group and returns the index of the last one. For example, 4 rows plus
// 5 gives 9: rows 4 to 8 are filled and 8 is returned. Growing covers the group's count, its
// ranges, the inputs and then the configurations, in that order, so that output cells exist before
// they are written.
unsigned WORKSHEET::resize_group(const std::string& group_id, int rows_to_add)
{
    GUI_GROUP_DESCRIPTION& group = get_row_group(group_id);
    const int64_t row_count = group.get_row_count();
    // The sum is formed in 64 bits, so a large request cannot wrap around before the limits below
    // are checked.
    const int64_t new_row_count = row_count + rows_to_add;
    // Removed rows would leave their configurations in the manager.
    ZAN_ASSERT_MSG(rows_to_add >= 0, "Cannot remove rows from group \"" + group_id + "\" (from " +
                                         std::to_string(row_count) + " to " + std::to_string(new_row_count) +
                                         " rows): a group loses rows only when its page is reset");
    // Since removal is already refused, this catches an empty group that is asked to add nothing.
    ZAN_ASSERT_MSG(new_row_count > 0,
                   "Cannot resize group \"" + group_id + "\" to " + std::to_string(new_row_count) + " rows");
    ZAN_ASSERT_MSG(static_cast<uint64_t>(new_row_count) <= IMPORT_DATA::s_max_page_rows,
                   "The " + get_name() + " page holds at most " + std::to_string(IMPORT_DATA::s_max_page_rows) +
                       " rows in a table: its table \"" + group_id + "\" of " + std::to_string(row_count) +
                       " rows cannot grow to " + std::to_string(new_row_count) + ".");
    group.set_row_count(static_cast<int32_t>(new_row_count));

    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        const std::string& range_name = group.get_range_name(field);
        RANGE* range = get_range(range_name);
        range->resize_and_notify(range->get_height() + static_cast<unsigned>(rows_to_add), range->get_width());
        // Catches a range whose height had drifted from the group's row count before the resize.
        ZAN_ASSERT_MSG(range->get_height() == new_row_count, range_name + ": range height differs from group height.");
        const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
        if (!is_input(*description))
            continue;
        // With rows_to_add at 0 there is nothing to fill, and set_row_values would refuse a start
        // equal to the height.
        if (static_cast<unsigned>(row_count) < range->get_height())
        {
            set_row_value_nested(*description, range_name, static_cast<unsigned>(row_count), range->get_height(),
                                 /*set_flag=*/true,
                                 "Error adding field '" + field_id_to_string(field) + "' to group '" + group_id + "'");
        }
    }

    // The single-row inputs of each type, found at the first row that
    // copies them.
    std::unordered_map<std::string, std::vector<FIELD_TYPE_ID>> single_row_fields;
    for (auto row = static_cast<unsigned>(row_count); row < new_row_count; ++row)
    {
        for (const std::string& config_type : group.get_dependencies())
        {
            if (is_master_group(config_type, group_id))
            {
                // The id has to be in the list before the output row is written, because
                // write_output_row finds the configuration as ids[row]. Only the master group adds
                // ids; another group that depends on the type must not create a second
                // configuration for the row.
                m_configuration_ids[config_type].push_back(
                    static_cast<int>(m_pe_manager->add_configuration(config_type, /*translate=*/true)));
                update_output_row(group, config_type, row);
            }
            auto fields = single_row_fields.find(config_type);
            if (fields == single_row_fields.end())
                fields = single_row_fields.emplace(config_type, get_single_row_fields(config_type)).first;
            // Inputs that exist once for a type do not change when a row is added, so a new
            // configuration would miss them unless they were copied over.
            copy_single_row_values(config_type, fields->second, row);
        }
    }
    return static_cast<unsigned>(new_row_count - 1);
}

// Limits a request to the space left under the page limit. If 3 rows are left and 5 are asked for,
// the result is 3; a full table gives 0, which apply_pending_resizes takes as nothing to add.
unsigned WORKSHEET::room_for_rows(const std::string& group_id, unsigned rows) const
{
    const int64_t row_count = get_group_description(group_id)->get_row_count();
    const int64_t room = static_cast<int64_t>(IMPORT_DATA::s_max_page_rows) - row_count;
    return static_cast<unsigned>(std::clamp<int64_t>(room, 0, rows));
}

void WORKSHEET::apply_pending_resizes()
{
    if (m_groups_to_grow.empty())
        return;
    // A table at the row limit keeps no spare rows.
    for (const std::string& group_id : m_groups_to_grow)
    {
        if (const unsigned rows = room_for_rows(group_id, 5))
            resize_group(group_id, static_cast<int>(rows));
    }
    m_applying_resizes = true;
    // The guard drops the flag when propagate_changes throws as well. The group names are cleared
    // only after it has returned, so they are still present while the changes are propagated.
    const auto applied = qScopeGuard([this] { m_applying_resizes = false; });
    propagate_changes();
    m_groups_to_grow.clear();
}

void WORKSHEET::show_whole_page()
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const auto& entry : m_gui_group_descriptions)
    {
        const GUI_GROUP_DESCRIPTION& group = *entry.second;
        for (const FIELD_TYPE_ID& field : group.get_fields())
        {
            // Only pure outputs are sent with the output mode. Computed fields that can be
            // overwritten, and the error and warning fields, go with the input mode.
            const bool output = architecture->get_field_type_description(field)->get_purpose() == FIELD_PURPOSE_OUTPUT;
            get_range(group.get_range_name(field))->show_whole(output ? s_output_lock_mode : s_input_lock_mode);
        }
    }
}

void WORKSHEET::lock_output_ranges()
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const auto& entry : m_gui_group_descriptions)
    {
        const GUI_GROUP_DESCRIPTION& group = *entry.second;
        for (const FIELD_TYPE_ID& field : group.get_fields())
        {
            // Input-output fields are left out because the user may type over them.
            if (architecture->get_field_type_description(field)->get_purpose() != FIELD_PURPOSE_OUTPUT)
                continue;
            const std::string& range_name = group.get_range_name(field);
            const RANGE* range = get_range(range_name);
            for (unsigned row = 0; row < range->get_height(); ++row)
            {
                for (unsigned column = 0; column < range->get_width(); ++column)
                    lock_output_cell(/*lock=*/true, range_name, row, column, /*force=*/true);
            }
        }
    }
}

// Tells the model where each input field lives and which configuration type it feeds. It looks up
// master groups on other pages through the model, so those pages must already be there.
void WORKSHEET::register_input_fields()
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    for (const auto& entry : m_gui_group_descriptions)
    {
        const GUI_GROUP_DESCRIPTION& group = *entry.second;
        for (const FIELD_TYPE_ID& field : group.get_fields())
        {
            if (!is_input(*architecture->get_field_type_description(field)))
                continue;
            // The id type serves here as a pair of page name and group name; get_single_row_fields
            // takes such a pair apart the same way.
            m_model->add_input_field_gui_group(field,
                                               FIELD_TYPE_ID(m_name, get_group_of_range(group.get_range_name(field))));
            for (const std::string& config_type : group.get_dependencies())
            {
                const ZAN_CONFIGURATION_DESCRIPTION* description =
                    architecture->get_configuration_description(config_type);
                // A type without master group has no rows of its own.
                const ZAN_CONFIGURATION_DESCRIPTION::MASTER_GUI_GROUP& master = description->get_master_gui_group();
                if (!description->has_field(field) || master.page_name.empty())
                    continue;
                if (m_model->get_worksheet(master.page_name)
                        ->get_group_description(master.group_name)
                        ->is_supply_expandable())
                    continue;
                // The first type that passes the tests is registered and the search stops, so a
                // field gets at most one type from each group, in the order of the group's
                // dependencies.
                m_model->add_input_field_configuration(field, config_type);
                break;
            }
        }
    }
}

// A later record for the same range replaces the earlier one. The entries last until clear_changes
// or reset_ranges empties them.
void WORKSHEET::record_previous_value(const std::string& range_name, const std::string& text)
{
    ZAN_ASSERT_MSG(has_range(range_name), "has_range(range)");
    m_prev_values[range_name] = text;
}

// Asking for a range without a recorded text is an error, not an empty result. The reference must
// not be kept past the next clearing of the records.
const std::string& WORKSHEET::get_previous_value(const std::string& range_name) const
{
    const auto found = m_prev_values.find(range_name);
    ZAN_ASSERT_MSG(found != m_prev_values.end(), "m_prev_values.find(range_name) != m_prev_values.end()");
    return found->second;
}

void WORKSHEET::clear_changes()
{
    m_errors.clear();
    m_warnings.clear();
    m_prev_values.clear();
    m_dirty = false;
    m_imported = false;
    std::vector<std::string> dirty;
    // The list is moved out first, so the member is already empty while the flags of the ranges
    // are being cleared.
    dirty.swap(m_dirty_ranges);
    for (const std::string& range_name : dirty)
    {
        // A name may have lost its range since it was listed; it is then skipped.
        const auto found = m_ranges.find(range_name);
        if (found != m_ranges.end() && found->second->is_dirty())
            found->second->clear_changed_flags();
    }
}

// Convenience for a single row: it collects the cells anew and looks everything up without a
// cache. A caller that writes many rows can collect the cells once and pass an OUTPUT_PLACES to
// write_output_row.
void WORKSHEET::update_output_row(const GUI_GROUP_DESCRIPTION& group, const std::string& config_type, unsigned row)
{
    ZAN_ASSERT(!group.is_not_expandable() || (row == 0));
    write_output_row(get_output_cells(group, config_type), config_type, row);
}

// The pairs hold pointers into the group's field list and to the page's ranges, so they must not
// outlive either one.
WORKSHEET::OUTPUT_CELLS WORKSHEET::get_output_cells(const GUI_GROUP_DESCRIPTION& group,
                                                    const std::string& config_type) const
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    const ZAN_CONFIGURATION_DESCRIPTION* description = architecture->get_configuration_description(config_type);
    OUTPUT_CELLS cells;
    for (const FIELD_TYPE_ID& field : group.get_fields())
    {
        const FIELD_PURPOSE purpose = architecture->get_field_type_description(field)->get_purpose();
        if (purpose != FIELD_PURPOSE_OUTPUT && purpose != FIELD_PURPOSE_INPUT_OUTPUT)
            continue;
        // An output belongs to one configuration type; a type that shares
        // only the group's inputs (such as a row holding the device fields)
        // has none of its outputs.
        if (!description->has_field(field))
            continue;
        cells.emplace_back(&field, get_range(group.get_range_name(field)));
    }
    return cells;
}

// Writes one configuration's values into one row of output cells. The optional places carry
// lookups from row to row. They must be used with one list of cells and one type only, because the
// holder and ids found on the first call are reused without comparing the type again.
void WORKSHEET::write_output_row(const OUTPUT_CELLS& cells,
                                 const std::string& config_type,
                                 unsigned row,
                                 OUTPUT_PLACES* places)
{
    const WORKSHEET* holder = places != nullptr ? places->holder : nullptr;
    if (holder == nullptr)
    {
        holder = get_configuration_worksheet(config_type);
        if (places != nullptr)
        {
            places->holder = holder;
            places->ids = &holder->get_configuration_ids(config_type);
        }
    }
    const std::vector<int>& ids = places != nullptr ? *places->ids : holder->get_configuration_ids(config_type);
    // Row and list position match, so 3 ids serve rows 0 to 2 and row 3 is refused.
    ZAN_ASSERT_MSG(ids.size() > row, "No configuration found on page \"" + holder->get_name() +
                                         "\" for configuration type \"" + config_type + "\"");
    const auto config_id = static_cast<unsigned>(ids[row]);
    // The row's configuration is found once for all its cells; a field it
    // does not hold is refused by the manager, which names the row.
    const ZAN_CONFIGURATION& config = *m_pe_manager->get_configuration(config_type, config_id);
    const std::shared_ptr<ZAN_FIELD_INDEX>& index = config.get_field_index();
    // Configurations that share a field index also share the positions of their fields, so these
    // are worked out again only when the index differs. The positions run parallel to the cells:
    // entry 2 belongs to the third cell.
    if (places != nullptr && places->index != index)
    {
        places->index = index;
        places->places.clear();
        for (const auto& cell : cells)
            places->places.push_back(index->find(*cell.first));
    }
    for (size_t at = 0; at < cells.size(); ++at)
    {
        const auto& [field, range] = cells[at];
        // A field the index did not know then is looked up by the manager.
        const size_t place = places != nullptr ? places->places[at] : index->find(*field);
        const FIELD_VALUE* value = config.find_field_value_at(place);
        if (value == nullptr)
            value = m_pe_manager->get_field_value(*field, config_type, config_id);
        // A plain number (its text is HELPERS::double_to_string) is printed
        // only when the cell does not show its text yet.
        if (value->get_type() == FIELD_DATA_TYPE::DOUBLE && value->shows_own_text())
        {
            // The number goes in directly, and the text is supplied as a function that the range
            // can call when it needs it.
            range->set_number(
                value->get_value_double(), row, 0, [value] { return value->value_to_string(); },
                HELPERS::double_text_span);
            continue;
        }
        const std::vector<std::string> choices = value->get_validation_user_strings();
        if (!choices.empty())
            range->show_choices(row, choice_list(choices), /*link=*/true);
        range->set(value->get_user_string_or_value(), row, 0, /*set_flag=*/false);
    }
}

// Looked up from the model's current family on each call, so the page keeps no pointer of its own.
// Methods fetch it once before their loops.
const ZAN_ARCHITECTURE* WORKSHEET::get_architecture() const
{
    return ZAN_ARCHITECTURE::get_architecture(m_model->get_family());
}

bool WORKSHEET::is_master_group(const std::string& config_type, const std::string& group_id) const
{
    const ZAN_CONFIGURATION_DESCRIPTION::MASTER_GUI_GROUP& master = get_master_gui_group(config_type);
    return master.page_name == m_name && master.group_name == group_id;
}

// A group that cannot expand has exactly one row; the expandable kinds start with their described
// default. The final 0 is reached only by a value outside these cases.
int32_t WORKSHEET::get_reset_row_count(const GUI_GROUP_DESCRIPTION& group)
{
    switch (group.get_expand_type())
    {
    case GUI_GROUP_EXPAND_TYPE_NONE:
        return 1;
    case GUI_GROUP_EXPAND_TYPE_ROW:
    case GUI_GROUP_EXPAND_TYPE_SUPPLY:
    case GUI_GROUP_EXPAND_TYPE_ROW_RELATED:
    case GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL:
        return static_cast<int32_t>(group.get_default_rows());
    }
    return 0;
}

// Removes the type's old configurations and creates new ones, one per row. The ids are cleared in
// the same step, so that no row points to a removed configuration, and each new id is stored
// before its output row is written.
void WORKSHEET::reset_configurations(const GUI_GROUP_DESCRIPTION& group, const std::string& config_type)
{
    m_pe_manager->remove_configurations(config_type);
    std::vector<int>& ids = m_configuration_ids[config_type];
    ids.clear();
    switch (group.get_expand_type())
    {
    case GUI_GROUP_EXPAND_TYPE_NONE:
        ids.push_back(static_cast<int>(m_pe_manager->add_configuration(config_type, /*translate=*/false)));
        update_output_row(group, config_type, 0);
        break;
    case GUI_GROUP_EXPAND_TYPE_ROW:
    case GUI_GROUP_EXPAND_TYPE_ROW_RELATED:
    case GUI_GROUP_EXPAND_TYPE_ROW_GLOBAL:
        // This count is the same one that get_reset_row_count gave the ranges, so each row has
        // exactly one id.
        for (unsigned row = 0; row < group.get_default_rows(); ++row)
        {
            ids.push_back(static_cast<int>(m_pe_manager->add_configuration(config_type, /*translate=*/true)));
            update_output_row(group, config_type, row);
        }
        break;
    case GUI_GROUP_EXPAND_TYPE_SUPPLY:
        // These configurations follow the supplies and not rows, so no ids are stored and no
        // output row is written. The type keeps an empty entry, which still marks this page as its
        // holder.
        for (auto supply = group.supplies_begin(); supply != group.supplies_end(); ++supply)
            m_pe_manager->add_configuration_per_supply(config_type, *supply);
        break;
    default:
        throw ZAN_EXCEPTION("Unhandled expandability type for a GUI group.", __FILE__, __LINE__);
    }
}

// Adds the field and row to a failure while keeping the original exception nested inside, so a
// handler can report both.
void WORKSHEET::set_row_value_nested(const FIELD_TYPE_DESCRIPTION& description,
                                     const std::string& range_name,
                                     unsigned first_row,
                                     unsigned end_row,
                                     bool set_flag,
                                     const std::string& context)
{
    try
    {
        set_row_values(description, range_name, first_row, end_row, set_flag);
    }
    catch (const std::exception&)
    {
        std::throw_with_nested(ZAN_EXCEPTION(context, __FILE__, __LINE__));
    }
}

// Guards the methods that work on single rows: groups with one fixed row and groups expanded per
// supply are refused. The reference is writable even from a const method, which resize_group needs
// to set the row count.
GUI_GROUP_DESCRIPTION& WORKSHEET::get_row_group(const std::string& group_id) const
{
    GUI_GROUP_DESCRIPTION* group_description = get_group_description(group_id);
    ZAN_ASSERT(group_description->is_row_expandable() || group_description->is_row_related_expandable());
    return *group_description;
}

// Collects the type's input fields that live in a group of one row, on whichever page that is.
// Their value applies to the whole type, so resize_group copies it into each added row.
std::vector<FIELD_TYPE_ID> WORKSHEET::get_single_row_fields(const std::string& config_type) const
{
    const ZAN_ARCHITECTURE* architecture = get_architecture();
    std::vector<FIELD_TYPE_ID> fields;
    for (const FIELD_TYPE_ID& field : architecture->get_configuration_description(config_type)->get_fields())
    {
        if (!is_input(*architecture->get_field_type_description(field)))
            continue;
        const FIELD_TYPE_ID& location = m_model->get_gui_group_of_field(field);
        if (m_model->get_worksheet(location.category)->get_group_description(location.name)->is_not_expandable())
            fields.push_back(field);
    }
    return fields;
}

// Configuration 0 serves as the source. The two texts are copied before the update, because
// writing to the same configuration could change the value they were read from.
void WORKSHEET::copy_single_row_values(const std::string& config_type,
                                       const std::vector<FIELD_TYPE_ID>& fields,
                                       unsigned row)
{
    for (const FIELD_TYPE_ID& field : fields)
    {
        // Copies: the row's configuration may be configuration 0 itself.
        const FIELD_VALUE* value = m_pe_manager->get_field_value(field, config_type, 0);
        const std::string text = value->value_to_string();
        const std::string user_string = value->get_user_string();
        m_pe_manager->update_field_value(config_type, row, field, text, user_string);
    }
}

// Sends a lock message when the state would change, or regardless when force is set. Only the
// page's own ranges are searched, so an unknown name or a copied dropdown list is ignored without
// an error.
void WORKSHEET::lock_cell(bool lock,
                          const std::string& range_name,
                          unsigned row,
                          unsigned column,
                          bool force,
                          int32_t mode)
{
    const auto iter = m_ranges.find(range_name);
    if (iter == m_ranges.end())
        return;
    RANGE* range = iter->second.get();
    if (!force && lock == range->is_locked(row, 0))
        return;
    range->send_lock(lock, row, column, mode);
}
