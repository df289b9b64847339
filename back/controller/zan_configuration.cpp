#include "zan_configuration.h"

#include "field_value.h"
#include "zan_exception.h"

#include <utility>

ZAN_CONFIGURATION::ZAN_CONFIGURATION() = default;

ZAN_CONFIGURATION::~ZAN_CONFIGURATION() = default;

void ZAN_CONFIGURATION::add_field(const FIELD_TYPE_ID& id, std::unique_ptr<FIELD_VALUE> value)
{
    // One search places the field; a field present already keeps its value
    // (the refusal names the condition it checks).
    const bool added = m_fields.try_emplace(id, std::move(value)).second;
    ZAN_ASSERT_MSG(added, "(m_fields.find(id) == m_fields.end())");
}

bool ZAN_CONFIGURATION::field_exists(const FIELD_TYPE_ID& id) const
{
    return m_fields.find(id) != m_fields.end();
}

FIELD_VALUE& ZAN_CONFIGURATION::find_field(const FIELD_TYPE_ID& id) const
{
    const auto iter = m_fields.find(id);
    ZAN_ASSERT_MSG(iter != m_fields.end(),
                   "Field \"" + field_id_to_string(id) + "\" does not exist in specified configuration");
    return *iter->second;
}

FIELD_VALUE* ZAN_CONFIGURATION::get_field_value(const FIELD_TYPE_ID& id)
{
    return &find_field(id);
}

const FIELD_VALUE* ZAN_CONFIGURATION::get_field_value(const FIELD_TYPE_ID& id) const
{
    return &find_field(id);
}

std::vector<std::string> ZAN_CONFIGURATION::get_field_texts(const std::vector<FIELD_TYPE_ID>& ids,
                                                            const std::string& configuration_name,
                                                            const std::string& hint) const
{
    std::vector<std::string> texts;
    texts.reserve(ids.size());
    for (const FIELD_TYPE_ID& id : ids)
    {
        const auto iter = m_fields.find(id);
        ZAN_ASSERT_MSG(iter != m_fields.end(), "Field \"" + field_id_to_string(id) +
                                                   "\" does not exist in configuration " + configuration_name +
                                                   ". " + hint);
        texts.push_back(iter->second->get_value_string());
    }
    return texts;
}

bool ZAN_CONFIGURATION::set_field_text(const FIELD_TYPE_ID& id, const std::string& text)
{
    return find_field(id).set_value_from_string(text, true);
}

void ZAN_CONFIGURATION::set_user_string(const FIELD_TYPE_ID& id, const std::string& text)
{
    find_field(id).replace_user_string(text);
}
