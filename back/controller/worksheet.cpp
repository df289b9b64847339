#include "worksheet.h"

#include "gui_group_description.h"
#include "model.h"
#include "not_implemented_yet.h"
#include "range.h"
#include "xml_parser_zan.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <unordered_set>
#include <utility>

WORKSHEET::WORKSHEET(MODEL* model, const std::string& name, const XML_PARSER_ZAN& reader)
    : m_model(model), m_name(name)
{
    ZAN_ASSERT(m_model != nullptr);
    m_pe_manager = m_model->get_pe_manager();
    ZAN_ASSERT(m_pe_manager != nullptr);

    reader.parse_gui_groups(m_name, m_gui_group_descriptions, m_range_groups);
    // Each group learns the configuration types that its fields feed.
    const ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(m_model->get_family());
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

void WORKSHEET::propagate_changes()
{
    m_model->propagate_worksheet_changes(m_name);
}

void WORKSHEET::update_ips()
{
    throw ZAN_EXCEPTION("update_ips method not implemented for worksheet type " + m_name, __FILE__, __LINE__);
}

RANGE* WORKSHEET::add_range(const std::string& range_name, bool is_backend, unsigned rows, unsigned columns,
                            bool unique)
{
    if (unique)
    {
        for (const WORKSHEET* worksheet : m_model->get_worksheets())
        {
            ZAN_ASSERT_MSG(!worksheet->has_range(range_name),
                           range_name + " cannot be added! It already exists in " + worksheet->get_name());
        }
    }
    auto range = std::make_unique<RANGE>(range_name, is_backend, this, rows, columns);
    RANGE* const added = range.get();
    m_ranges[range_name] = std::move(range);
    return added;
}

bool WORKSHEET::has_range(const std::string& range_name) const
{
    return m_ranges.find(range_name) != m_ranges.end();
}

RANGE* WORKSHEET::get_range(const std::string& range_name) const
{
    const auto iter = m_ranges.find(range_name);
    ZAN_ASSERT_MSG(iter != m_ranges.end(),
                   "Access attempted on unknown range: " + range_name + " on WORKSHEET " + m_name);
    return iter->second.get();
}

GUI_GROUP_DESCRIPTION* WORKSHEET::get_group_description(const std::string& group_id) const
{
    const auto iter = m_gui_group_descriptions.find(group_id);
    ZAN_ASSERT_MSG(iter != m_gui_group_descriptions.end(),
                   "Could not find group description for group ID \"" + group_id + "\"");
    return iter->second.get();
}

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
    return ZAN_ARCHITECTURE::get_architecture(m_model->get_family())->get_field_type_description(field);
}

const std::string& WORKSHEET::get_group_value(const std::string& group_id, const FIELD_TYPE_ID& field, int row) const
{
    const GUI_GROUP_DESCRIPTION* group = get_group_description(group_id);
    const RANGE* range = get_range(group->get_range_name(field));
    // A negative row becomes a row past the end and is refused by the range.
    return range->get(group->is_not_expandable() ? 0u : static_cast<unsigned>(row), 0);
}

unsigned WORKSHEET::resize_group(const std::string& /*group_id*/, int /*rows_to_add*/)
{
    throw_not_implemented_yet("WORKSHEET::resize_group", __FILE__, __LINE__);
}

void WORKSHEET::record_previous_value(const std::string& range_name, const std::string& text)
{
    ZAN_ASSERT_MSG(has_range(range_name), "has_range(range)");
    m_prev_values[range_name] = text;
}
