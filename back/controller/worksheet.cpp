#include "worksheet.h"

#include "gui_group_description.h"
#include "model.h"
#include "range.h"
#include "zan_exception.h"

#include <utility>

WORKSHEET::WORKSHEET(MODEL* model, const std::string& name) : m_model(model), m_name(name)
{
    ZAN_ASSERT(m_model != nullptr);
}

WORKSHEET::~WORKSHEET() = default;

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

void WORKSHEET::add_group_description(const std::string& group_id, std::unique_ptr<GUI_GROUP_DESCRIPTION> description)
{
    ZAN_ASSERT(description != nullptr);
    for (const FIELD_TYPE_ID& field : description->get_fields())
        m_range_groups[description->get_range_name(field)] = group_id;
    m_gui_group_descriptions[group_id] = std::move(description);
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

const std::string& WORKSHEET::get_group_value(const std::string& group_id, const FIELD_TYPE_ID& field, int row) const
{
    const GUI_GROUP_DESCRIPTION* group = get_group_description(group_id);
    const RANGE* range = get_range(group->get_range_name(field));
    // A negative row becomes a row past the end and is refused by the range.
    return range->get(group->is_not_expandable() ? 0u : static_cast<unsigned>(row), 0);
}
