#include "model.h"

#include "create_hidden_range_message.h"
#include "custom_display_message.h"
#include "display_message.h"
#include "gui_group_description.h"
#include "h/json_writer_sys.h"
#include "ini_settings.h"
#include "init_gui_message.h"
#include "lock_range_message.h"
#include "message.h"
#include "moravel_device_data.h"
#include "pe_manager_factory.h"
#include "pe_manager_interface.h"
#include "range.h"
#include "set_cell_message.h"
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
    if (message.get_kind() != MESSAGE_KIND_DISPLAY)
        return nullptr;
    if (const auto* display = dynamic_cast<const DISPLAY_MESSAGE*>(&message))
        return &display->get_text();
    if (const auto* custom = dynamic_cast<const CUSTOM_DISPLAY_MESSAGE*>(&message))
        return &custom->get_text();
    return nullptr;
}
} // namespace

MODEL::MODEL() = default;

MODEL::~MODEL()
{
    // Queued messages may read the ranges: they go first. Worksheets hold
    // the manager without owning it: they go next.
    clear_messages();
    m_worksheets.clear();
    m_pe_manager.reset();
}

bool MODEL::initialize(ZAN_FAMILY family, bool validate)
{
    ZAN_ASSERT_MSG(m_family == ZAN_FAMILY::INVALID,
                   "The model is already initialized; a model can be initialized only once.");

    // A failure leaves the model as it was before: empty, with only the
    // messages queued before this call. Half-built pages would be updated
    // at the next pull and report a second, internal failure, and the
    // front end would mirror pages that do not work; an empty model does
    // nothing until it is initialised again.
    const size_t queued_before = m_messages.size();
    try
    {
        m_family = family;
        INI_SETTINGS::get().parse_ini(".");
        m_pe_manager = create_pe_manager(family);
        MORAVEL_DEVICE_DATA::load(family);
        ZAN_ARCHITECTURE::load(family, [this, family](XML_PARSER_ZAN& reader) { create_worksheets(family, reader); });
        if (validate)
            ZAN_ARCHITECTURE::get_architecture(family)->validate(this);
        populate_gui_groups();
        create_all_ranges();
        build_field_dependencies();
        build_field_order();
        for (WORKSHEET* worksheet : get_worksheets())
            worksheet->register_input_fields();
    }
    catch (...)
    {
        discard_setup(queued_before);
        throw;
    }
    return true;
}

void MODEL::discard_setup(size_t messages_kept)
{
    if (m_messages.size() > messages_kept)
    {
        // The stamps of the kept messages stay where they were; no queued
        // text is merged across the failure. The dropped messages may read
        // the ranges: they go before the worksheets.
        m_next_stamp -= static_cast<uint32_t>(m_messages.size() - messages_kept);
        m_read_point_stamp = m_next_stamp - 1;
        drop_messages_from(messages_kept);
    }
    // Worksheets hold the manager without owning it: they go first.
    m_worksheets.clear();
    m_pe_manager.reset();
    m_input_field_to_gui_group_hash.clear();
    m_input_field_to_configuration_hash.clear();
    m_dependency_hash.clear();
    m_source_mapping_hash.clear();
    m_field_order.clear();
    m_field_order_by_page.clear();
    m_family = ZAN_FAMILY::INVALID;
    m_output_steps_running = false;
    request_full_cell_send();
}

void MODEL::require_initialized() const
{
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
    m_worksheets[name] = std::move(worksheet);
}

void MODEL::create_worksheets(ZAN_FAMILY family, XML_PARSER_ZAN& reader)
{
    for (const std::string& page : ZAN_ARCHITECTURE::get_architecture(family)->get_page_order())
        add_worksheet(create_worksheet(family, page, this, reader));
}

void MODEL::add_input_field_gui_group(const FIELD_TYPE_ID& field, const FIELD_TYPE_ID& location)
{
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
                JSON_WRITER writer(json);
                group.second->to_json(serializer, writer, group.first, worksheet->get_name());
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

MODEL::QUEUED_MESSAGE::QUEUED_MESSAGE(std::unique_ptr<MESSAGE> message) : m_content(std::move(message))
{
}

MODEL::QUEUED_MESSAGE::QUEUED_MESSAGE(RANGE& range,
                                      uint32_t row,
                                      uint32_t column,
                                      SOURCE source,
                                      bool flag,
                                      int32_t mode)
    : m_content(CELL_SOURCE{&range, row, column, source, flag, static_cast<uint32_t>(mode)})
{
    ZAN_ASSERT(fits(column, mode));
    range.count_queued_messages(1);
    if (RANGE* linked = get_linked_range())
        linked->count_queued_messages(1);
}

MODEL::QUEUED_MESSAGE::QUEUED_MESSAGE(QUEUED_MESSAGE&& other) noexcept : m_content(std::move(other.m_content))
{
    other.m_content = std::unique_ptr<MESSAGE>();
}

MODEL::QUEUED_MESSAGE& MODEL::QUEUED_MESSAGE::operator=(QUEUED_MESSAGE&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_content = std::move(other.m_content);
        other.m_content = std::unique_ptr<MESSAGE>();
    }
    return *this;
}

MODEL::QUEUED_MESSAGE::~QUEUED_MESSAGE()
{
    release();
}

void MODEL::QUEUED_MESSAGE::release()
{
    if (const CELL_SOURCE* cell = get_cell_source())
    {
        if (RANGE* linked = get_linked_range())
            linked->count_queued_messages(-1);
        cell->range->count_queued_messages(-1);
    }
    m_content = std::unique_ptr<MESSAGE>();
}

bool MODEL::QUEUED_MESSAGE::fits(uint32_t column, int32_t mode)
{
    return column < (1U << s_column_bits) && mode >= 0 && static_cast<uint32_t>(mode) < (1U << s_mode_bits);
}

MESSAGE* MODEL::QUEUED_MESSAGE::get_message() const
{
    const auto* message = std::get_if<std::unique_ptr<MESSAGE>>(&m_content);
    return message != nullptr ? message->get() : nullptr;
}

RANGE* MODEL::QUEUED_MESSAGE::get_range() const
{
    const CELL_SOURCE* cell = get_cell_source();
    return cell != nullptr ? cell->range : nullptr;
}

bool MODEL::QUEUED_MESSAGE::is_of(SOURCE source, const RANGE& range, uint32_t row, uint32_t column) const
{
    const CELL_SOURCE* cell = get_cell_source();
    return cell != nullptr && cell->source == source && cell->range == &range && cell->row == row &&
           cell->column == column;
}

RANGE* MODEL::QUEUED_MESSAGE::get_linked_range() const
{
    const CELL_SOURCE* cell = get_cell_source();
    if (cell == nullptr || cell->source != SOURCE_LINK)
        return nullptr;
    return cell->range->get_hidden_range(cell->row, cell->column);
}

std::unique_ptr<MESSAGE> MODEL::QUEUED_MESSAGE::take()
{
    if (auto* own = std::get_if<std::unique_ptr<MESSAGE>>(&m_content))
        return std::move(*own);
    const CELL_SOURCE& cell = std::get<CELL_SOURCE>(m_content);
    const RANGE& range = *cell.range;
    std::unique_ptr<MESSAGE> message;
    switch (cell.source)
    {
    case SOURCE_LINK:
        message = std::make_unique<CREATE_HIDDEN_RANGE_MESSAGE>(
            get_linked_range()->get_shared_name(), range.get_shared_name(), cell.row, cell.column, cell.flag);
        break;
    case SOURCE_LOCK:
        message = std::make_unique<LOCK_RANGE_MESSAGE>(range.get_shared_name(), cell.flag, cell.row, cell.column,
                                                       static_cast<int32_t>(cell.mode));
        break;
    case SOURCE_CELL:
        message = std::make_unique<SET_CELL_MESSAGE>(range.get_shared_name(), cell.row, cell.column,
                                                     range.get(cell.row, cell.column));
        break;
    }
    release();
    return message;
}

void MODEL::QUEUED_MESSAGE::replace(std::unique_ptr<MESSAGE> message)
{
    release();
    m_content = std::move(message);
}

void MODEL::push_message(std::unique_ptr<MESSAGE> message)
{
    ZAN_ASSERT(message != nullptr);
    if (const std::string* text = get_display_text(*message))
    {
        for (const QUEUED_MESSAGE& queued : m_messages)
        {
            const MESSAGE* queued_message = queued.get_message();
            const std::string* queued_text = queued_message != nullptr ? get_display_text(*queued_message) : nullptr;
            if (queued_text != nullptr && *queued_text == *text)
                return;
        }
    }
    const MESSAGE_KIND kind = message->get_kind();
    push_queued(QUEUED_MESSAGE(std::move(message)), kind);
}

void MODEL::push_cell_message(RANGE& range, uint32_t row, uint32_t column)
{
    if (!QUEUED_MESSAGE::fits(column, 0))
    {
        push_message(std::make_unique<SET_CELL_MESSAGE>(range.get_shared_name(), row, column, range.get(row, column)));
        return;
    }
    push_queued(QUEUED_MESSAGE(range, row, column, QUEUED_MESSAGE::SOURCE_CELL, false, 0), MESSAGE_KIND_SET_CELL);
}

void MODEL::push_lock_message(RANGE& range, bool lock, uint32_t row, uint32_t column, int32_t mode)
{
    if (!QUEUED_MESSAGE::fits(column, mode))
    {
        push_message(std::make_unique<LOCK_RANGE_MESSAGE>(range.get_shared_name(), lock, row, column, mode));
        return;
    }
    push_queued(QUEUED_MESSAGE(range, row, column, QUEUED_MESSAGE::SOURCE_LOCK, lock, mode), MESSAGE_KIND_LOCK_RANGE);
}

void MODEL::push_link_message(RANGE& range, uint32_t row, uint32_t column, bool is_new)
{
    RANGE* hidden = range.get_hidden_range(row, column);
    ZAN_ASSERT(hidden != nullptr);
    if (!QUEUED_MESSAGE::fits(column, 0))
    {
        push_message(std::make_unique<CREATE_HIDDEN_RANGE_MESSAGE>(hidden->get_shared_name(), range.get_shared_name(),
                                                                   row, column, is_new));
        return;
    }
    push_queued(QUEUED_MESSAGE(range, row, column, QUEUED_MESSAGE::SOURCE_LINK, is_new, 0),
                MESSAGE_KIND_CREATE_HIDDEN_RANGE);
}

void MODEL::push_queued(QUEUED_MESSAGE queued, MESSAGE_KIND kind)
{
    switch (kind)
    {
    case MESSAGE_KIND_SET_CELL:
    case MESSAGE_KIND_RESIZE:
    case MESSAGE_KIND_CREATE_HIDDEN_RANGE:
    case MESSAGE_KIND_LOCK_RANGE:
        break;
    default:
        m_read_point_stamp = m_next_stamp;
        break;
    }
    m_messages.push_back(std::move(queued));
    ++m_next_stamp;
}

const MODEL::QUEUED_MESSAGE* MODEL::find_cell_message(uint32_t stamp,
                                                      const RANGE& range,
                                                      uint32_t row,
                                                      uint32_t column) const
{
    // Distances back from the end of the queue, which wrap as the stamps do.
    const uint32_t distance = m_next_stamp - stamp;
    if (distance == 0 || distance > m_messages.size())
        return nullptr;
    const QUEUED_MESSAGE& queued = m_messages[m_messages.size() - distance];
    // A stamp that wrapped onto another message names another cell.
    const MESSAGE* message = queued.get_message();
    if (message == nullptr)
        return queued.is_of(QUEUED_MESSAGE::SOURCE_CELL, range, row, column) ? &queued : nullptr;
    if (message->get_kind() != MESSAGE_KIND_SET_CELL)
        return nullptr;
    const auto& cell_message = static_cast<const SET_CELL_MESSAGE&>(*message);
    return cell_message.is_for(range.get_shared_name().get(), row, column) ? &queued : nullptr;
}

MODEL::QUEUED_MESSAGE* MODEL::find_cell_message(uint32_t stamp, const RANGE& range, uint32_t row, uint32_t column)
{
    return const_cast<QUEUED_MESSAGE*>(static_cast<const MODEL*>(this)->find_cell_message(stamp, range, row, column));
}

bool MODEL::is_cell_message_mergeable(uint32_t stamp,
                                      uint32_t shape_stamp,
                                      const RANGE& range,
                                      uint32_t row,
                                      uint32_t column) const
{
    const uint32_t distance = m_next_stamp - stamp;
    if (distance >= m_next_stamp - m_read_point_stamp || distance >= m_next_stamp - shape_stamp)
        return false;
    return find_cell_message(stamp, range, row, column) != nullptr;
}

void MODEL::merge_cell_text(uint32_t stamp, const RANGE& range, uint32_t row, uint32_t column)
{
    QUEUED_MESSAGE* queued = find_cell_message(stamp, range, row, column);
    ZAN_ASSERT(queued != nullptr);
    // A message that reads the cell when sent has the text already.
    if (MESSAGE* message = queued->get_message())
        static_cast<SET_CELL_MESSAGE&>(*message).set_text(range.get(row, column));
}

void MODEL::keep_cell_text(uint32_t stamp, RANGE& range, uint32_t row, uint32_t column, const std::string& text)
{
    QUEUED_MESSAGE* queued = find_cell_message(stamp, range, row, column);
    if (queued != nullptr && queued->get_message() == nullptr)
        queued->replace(std::make_unique<SET_CELL_MESSAGE>(range.get_shared_name(), row, column, text));
}

void MODEL::keep_link(uint32_t stamp, RANGE& range, uint32_t row, uint32_t column)
{
    const uint32_t distance = m_next_stamp - stamp;
    if (distance == 0 || distance > m_messages.size())
        return;
    QUEUED_MESSAGE& queued = m_messages[m_messages.size() - distance];
    if (queued.is_of(QUEUED_MESSAGE::SOURCE_LINK, range, row, column))
        queued.replace(queued.take());
}

void MODEL::detach_range_messages(const RANGE& range)
{
    for (QUEUED_MESSAGE& queued : m_messages)
    {
        if (queued.get_range() == &range || queued.get_linked_range() == &range)
            queued.replace(queued.take());
    }
}

std::unique_ptr<MESSAGE> MODEL::pop_message()
{
    if (m_messages.empty())
        return nullptr;
    std::unique_ptr<MESSAGE> message = m_messages.front().take();
    m_messages.pop_front();
    return message;
}

void MODEL::drop_messages_from(size_t first)
{
    m_messages.erase(m_messages.begin() + static_cast<std::ptrdiff_t>(first), m_messages.end());
}

void MODEL::clear_messages()
{
    drop_messages_from(0);
    request_full_cell_send();
}

bool MODEL::is_dirty() const
{
    for (const auto& entry : m_worksheets)
    {
        if (entry.second->is_dirty())
            return true;
    }
    return false;
}

void MODEL::set_dirty(bool dirty)
{
    for (const auto& entry : m_worksheets)
        entry.second->set_dirty(dirty);
}

void MODEL::reset()
{
    request_full_cell_send();
    create_all_ranges();
}

void MODEL::lock_output_ranges()
{
    for (WORKSHEET* worksheet : get_worksheets())
        worksheet->lock_output_ranges();
}
