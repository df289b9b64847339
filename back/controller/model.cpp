/*
 * Sets up, holds and tears down one design. initialize works in stages that build on one another:
 * manager, architecture with its pages, group messages, ranges, field dependencies and field
 * order. initialize_beside goes through the building stages again for the family of an open model.
 * Both hand a failed set-up to discard_setup and rethrow. After that, worksheets are reached by
 * name or all together, and messages pass through the outbox until pop_message takes them.
 */
#include "model.h"

#include "custom_display_message.h"
#include "display_message.h"
#include "gui_group_description.h"
#include "h/json_writer_sys.h"
#include "ini_settings.h"
#include "init_gui_message.h"
#include "message.h"
#include "moravel_device_data.h"
#include "pe_manager_factory.h"
#include "pe_manager_interface.h"
#include "worksheet.h"
#include "worksheet_factory.h"
#include "xml_parser_zan.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <cstddef>
#include <sstream>
#include <utility>

namespace
{
// The text of a display message of either class; null for other kinds.
const std::string* get_display_text(const MESSAGE& message)
{
    // The kind is tested first, so the casts run only for display messages. The pointer returned
    // leads into the message and is good only while that message lives.
    if (message.get_kind() != MESSAGE_KIND_DISPLAY)
        return nullptr;
    if (const auto* display = dynamic_cast<const DISPLAY_MESSAGE*>(&message))
        return &display->get_text();
    if (const auto* custom = dynamic_cast<const CUSTOM_DISPLAY_MESSAGE*>(&message))
        return &custom->get_text();
    // A display message of neither class has no text to compare, so push_message queues it without
    // looking for a duplicate.
    return nullptr;
}
} // namespace

MODEL::MODEL() = default;

MODEL::~MODEL()
{
    // Worksheets hold the manager without owning it: they go first.
    clear_messages();
    // Left to the members' own order, the manager would be destroyed first: it is declared after
    // m_worksheets, and members go in reverse order of declaration.
    m_worksheets.clear();
    m_pe_manager.reset();
}

bool MODEL::initialize(ZAN_FAMILY family, bool validate)
{
    // This check stays outside the try block: a second call must throw without reaching
    // discard_setup, which would empty the working model.
    ZAN_ASSERT_MSG(m_family == ZAN_FAMILY::INVALID,
                   "The model is already initialized; a model can be initialized only once.");

    // A failure leaves the model as it was before: empty, with only the
    // messages queued before this call. Half-built pages would be updated
    // at the next pull and report a second, internal failure, and the
    // front end would mirror pages that do not work; an empty model does
    // nothing until it is initialised again.
    const OUTBOX::MARK queued_before = m_outbox.mark();
    try
    {
        // Set before the stages below because populate_gui_groups looks up the architecture by
        // m_family; discard_setup puts INVALID back on failure.
        m_family = family;
        INI_SETTINGS::get().parse_ini(".");
        m_pe_manager = create_pe_manager(family);
        MORAVEL_DEVICE_DATA::load(family);
        // The pages are built inside the callback, from the reader that load passes to it.
        ZAN_ARCHITECTURE::load(family, [this, family](XML_PARSER_ZAN& reader) { create_worksheets(family, reader); });
        if (validate)
            ZAN_ARCHITECTURE::get_architecture(family)->validate(this);
        // The groups come before the ranges so that their messages stand ahead of the range
        // messages in the outbox, which is first in, first out.
        populate_gui_groups();
        create_all_ranges();
        build_field_dependencies();
        build_field_order();
        for (WORKSHEET* worksheet : get_worksheets())
            worksheet->register_input_fields();
    }
    // Whatever failed, nothing half-built may stay: the failure is passed
    // on once the model is empty again.
    catch (...)
    {
        discard_setup(queued_before);
        throw;
    }
    return true;
}

void MODEL::initialize_beside(const MODEL& open)
{
    ZAN_ASSERT_MSG(m_family == ZAN_FAMILY::INVALID,
                   "The model is already initialized; a model can be initialized only once.");
    open.require_initialized();
    const OUTBOX::MARK queued_before = m_outbox.mark();
    try
    {
        m_family = open.m_family;
        m_pe_manager = create_pe_manager(m_family);
        // Neither the settings nor the device data are loaded again here; create_worksheets takes
        // the page order from the architecture already held for the family.
        ZAN_ARCHITECTURE::read_document(m_family,
                                        [this](XML_PARSER_ZAN& reader) { create_worksheets(m_family, reader); });
        create_all_ranges();
        build_field_dependencies();
        build_field_order();
        for (WORKSHEET* worksheet : get_worksheets())
            worksheet->register_input_fields();
        // Going through lock_output_ranges also sets this model's own flag, so a model opened
        // beside this one later takes over the lock in turn.
        if (open.m_outputs_locked)
            lock_output_ranges();
        // The front end has the groups and ranges of the open model and shows
        // its design: what the set-up queued does not tell it how this
        // design's defaults differ from that.
        clear_messages();
        // clear_messages has emptied the whole outbox, including anything queued before this call,
        // so the front end gets just what is queued from here on. Only a failure keeps the earlier
        // messages.
        show_whole_design();
    }
    // As for initialize: nothing half-built stays.
    catch (...)
    {
        discard_setup(queued_before);
        throw;
    }
}

void MODEL::discard_setup(const OUTBOX::MARK& messages_kept)
{
    m_outbox.truncate(messages_kept);
    // Worksheets hold the manager without owning it: they go first.
    m_worksheets.clear();
    m_pe_manager.reset();
    // These tables have to be empty before another attempt: add_input_field_gui_group and
    // add_input_field_configuration refuse a field that is already recorded, so leftovers would
    // make the next initialisation fail.
    m_input_field_to_gui_group_hash.clear();
    m_input_field_to_configuration_hash.clear();
    m_dependency_hash.clear();
    m_source_mapping_hash.clear();
    m_field_order.clear();
    m_field_order_by_page.clear();
    // INVALID is what both set-up methods demand at their start, so this is what allows a new
    // attempt.
    m_family = ZAN_FAMILY::INVALID;
    request_every_row_shown();
}

void MODEL::require_initialized() const
{
    // The manager serves as the mark of an initialised model, since discard_setup removes it along
    // with everything else.
    ZAN_ASSERT_MSG(m_pe_manager != nullptr, "The model is not initialized.");
}

WORKSHEET* MODEL::get_worksheet(const std::string& name) const
{
    const auto iter = m_worksheets.find(name);
    ZAN_ASSERT_MSG(iter != m_worksheets.end(), "Access attempted on unknown worksheet " + name + "!");
    return iter->second.get();
}

bool MODEL::has_worksheet(const std::string& name) const
{
    return m_worksheets.find(name) != m_worksheets.end();
}

std::vector<WORKSHEET*> MODEL::get_worksheets() const
{
    // The pointers are borrowed and end with their worksheets. The order is that of an unordered
    // map, so it need not be the architecture's page order.
    std::vector<WORKSHEET*> worksheets;
    worksheets.reserve(m_worksheets.size());
    for (const auto& entry : m_worksheets)
        worksheets.push_back(entry.second.get());
    return worksheets;
}

void MODEL::add_worksheet(std::unique_ptr<WORKSHEET> worksheet)
{
    ZAN_ASSERT(worksheet != nullptr);
    const std::string name = worksheet->get_name();
    // Replacing a page deletes the old worksheet, which leaves pointers obtained earlier from
    // get_worksheet dangling.
    m_worksheets[name] = std::move(worksheet);
}

void MODEL::create_worksheets(ZAN_FAMILY family, XML_PARSER_ZAN& reader)
{
    for (const std::string& page : ZAN_ARCHITECTURE::get_architecture(family)->get_page_order())
        add_worksheet(create_worksheet(family, page, this, reader));
}

void MODEL::add_input_field_gui_group(const FIELD_TYPE_ID& field, const FIELD_TYPE_ID& location)
{
    // emplace leaves an existing entry as it is, so a refused second record does not overwrite the
    // first location.
    const bool added = m_input_field_to_gui_group_hash.emplace(field, location).second;
    ZAN_ASSERT_MSG(added, "Input or input/output field " + field.name + " from category " + field.category +
                              " belongs to multiple gui groups!");
}

void MODEL::add_input_field_configuration(const FIELD_TYPE_ID& field, const std::string& config_type)
{
    const bool added = m_input_field_to_configuration_hash.emplace(field, config_type).second;
    ZAN_ASSERT_MSG(added, "Input or input/output field " + field.name + " from category " + field.category +
                              " already maps to a configuration!");
}

const FIELD_TYPE_ID& MODEL::get_gui_group_of_field(const FIELD_TYPE_ID& field) const
{
    const auto iter = m_input_field_to_gui_group_hash.find(field);
    ZAN_ASSERT_MSG(iter != m_input_field_to_gui_group_hash.end(),
                   "Could not find gui group description for field \"" + field.name + "\"");
    return iter->second;
}

const std::string& MODEL::get_configuration_of_field(const FIELD_TYPE_ID& field) const
{
    const auto iter = m_input_field_to_configuration_hash.find(field);
    ZAN_ASSERT_MSG(iter != m_input_field_to_configuration_hash.end(),
                   "Could not find configuration description for field \"" + field.name + "\"");
    return iter->second;
}

void MODEL::populate_gui_groups()
{
    // The architecture describes each field type of a group.
    ZAN_ARCHITECTURE& serializer = *ZAN_ARCHITECTURE::get_architecture(m_family);
    for (const WORKSHEET* worksheet : get_worksheets())
    {
        for (const auto& group : worksheet->get_gui_group_descriptions())
        {
            std::ostringstream json;
            {
                // The inner block ends the writer's life before json.str() is read.
                JSON_WRITER writer(json);
                group.second->to_json(serializer, writer, group.first, worksheet->get_name());
                // Anything but 0 means that to_json left a level open; a depth of 2 is reported as
                // "Stack has 2 remaining entries".
                if (writer.get_depth() != 0)
                {
                    zan_report_internal_error("Stack has " + std::to_string(writer.get_depth()) + " remaining entries",
                                              __FILE__, __LINE__);
                }
            }
            push_message(std::make_unique<INIT_GUI_MESSAGE>(json.str()));
        }
    }
}

void MODEL::create_all_ranges()
{
    for (WORKSHEET* worksheet : get_worksheets())
        worksheet->reset_ranges();
}

void MODEL::push_message(std::unique_ptr<MESSAGE> message)
{
    ZAN_ASSERT(message != nullptr);
    if (const std::string* text = get_display_text(*message))
    {
        // Only messages still waiting are compared. If the same text is pushed twice before a pop,
        // it is queued once; pushed again after the first was popped, it is queued again.
        const bool queued = m_outbox.any_whole([text](const MESSAGE& whole) {
            const std::string* queued_text = get_display_text(whole);
            return queued_text != nullptr && *queued_text == *text;
        });
        if (queued)
            return;
    }
    // The text pointer leads into the message, so the comparison has to be finished before
    // ownership moves to the outbox.
    m_outbox.push(std::move(message));
}

QVariant MODEL::pop_message()
{
    return m_outbox.pop();
}

void MODEL::clear_messages()
{
    m_outbox.clear();
    request_every_row_shown();
}

bool MODEL::is_dirty() const
{
    // True means only that a page may be dirty, so the pages are searched; false is the remembered
    // result of a search that found none.
    if (!m_may_be_dirty)
        return false;
    for (const auto& entry : m_worksheets)
    {
        if (entry.second->is_dirty())
            return true;
    }
    // Set only after the complete loop; an early return leaves the flag true. From here on the
    // answer stays false until note_dirty_page raises the flag, so a page that turns dirty has to
    // report it.
    m_may_be_dirty = false;
    return false;
}

void MODEL::set_dirty(bool dirty)
{
    for (const auto& entry : m_worksheets)
        entry.second->set_dirty(dirty);
}

void MODEL::reset()
{
    request_every_row_shown();
    create_all_ranges();
    // Reached only when every page was reset; if one throws, the flag keeps its earlier value.
    m_default_power_tree_pending = true;
}

void MODEL::lock_output_ranges()
{
    // Remembered for initialize_beside, which locks the outputs of a new model when those of the
    // open one are locked.
    m_outputs_locked = true;
    for (WORKSHEET* worksheet : get_worksheets())
        worksheet->lock_output_ranges();
}

void MODEL::show_whole_design()
{
    for (WORKSHEET* worksheet : get_worksheets())
        worksheet->show_whole_page();
}
