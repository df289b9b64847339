/*
 * Keeps a configuration's values in a vector of slots whose positions come from an index that
 * several configurations can share. A lookup by id asks the index for a place, then reads that
 * slot, which is null when the field is not held. No method here moves a place once given, so a
 * copied index still matches the existing slots. A configuration therefore copies a shared index
 * before adding a field to it.
 */
#include "zan_configuration.h"

#include "field_value.h"
#include "zan_exception.h"

#include <boost/container_hash/hash.hpp>

#include <functional>
#include <string_view>
#include <utility>

size_t ZAN_FIELD_INDEX::PLACE_HASH::operator()(const FIELD_TYPE_ID& id) const
{
    const std::hash<std::string_view> text_hash;
    size_t hash = text_hash(id.category);
    boost::hash_combine(hash, text_hash(id.name));
    return hash;
}

size_t ZAN_FIELD_INDEX::find(const FIELD_TYPE_ID& id) const
{
    const auto found = m_places.find(id);
    return found == m_places.end() ? npos : found->second;
}

size_t ZAN_FIELD_INDEX::add(const FIELD_TYPE_ID& id)
{
    // With two ids held, a third gets place 2, the position push_back then gives it; adding it
    // again returns 2 and appends nothing.
    const auto [entry, added] = m_places.try_emplace(id, m_ids.size());
    if (added)
        m_ids.push_back(id);
    return entry->second;
}

ZAN_CONFIGURATION::ZAN_CONFIGURATION(std::shared_ptr<ZAN_FIELD_INDEX> index)
    : m_index(index != nullptr ? std::move(index) : std::make_shared<ZAN_FIELD_INDEX>())
{
    // Sized from m_index, as the parameter may have been moved from; the new slots are null, so no
    // field is held yet.
    m_values.resize(m_index->size());
}

// Defined here, where FIELD_VALUE is complete, so that the unique_ptrs can delete their values.
ZAN_CONFIGURATION::~ZAN_CONFIGURATION() = default;

void ZAN_CONFIGURATION::add_field(const FIELD_TYPE_ID& id, std::unique_ptr<FIELD_VALUE> value)
{
    size_t place = m_index->find(id);
    if (place == ZAN_FIELD_INDEX::npos)
    {
        // The other holders of a shared index keep it as it is.
        if (m_index.use_count() > 1)
            m_index = std::make_shared<ZAN_FIELD_INDEX>(*m_index);
        place = m_index->add(id);
    }
    // With three slots, a new field at place 3 grows them to four.
    if (place >= m_values.size())
        m_values.resize(m_index->size());
    // A field present already keeps its value (the refusal names the
    // condition it checks).
    ZAN_ASSERT_MSG(m_values[place] == nullptr, "(m_fields.find(id) == m_fields.end())");
    m_values[place] = std::move(value);
    ++m_count;
}

bool ZAN_CONFIGURATION::field_exists(const FIELD_TYPE_ID& id) const
{
    const size_t place = m_index->find(id);
    // npos is the largest size_t, so an unknown field fails the range check before m_values is
    // read.
    return place < m_values.size() && m_values[place] != nullptr;
}

FIELD_VALUE* ZAN_CONFIGURATION::get_field_value_at(size_t place, const FIELD_TYPE_ID& id) const
{
    FIELD_VALUE* value = find_field_value_at(place);
    ZAN_ASSERT_MSG(value != nullptr,
                   "Field \"" + field_id_to_string(id) + "\" does not exist in specified configuration");
    return value;
}

FIELD_VALUE& ZAN_CONFIGURATION::find_field(const FIELD_TYPE_ID& id) const
{
    return *get_field_value_at(m_index->find(id), id);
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
        // The first missing field throws, so no partial list is returned; a repeated id gives its
        // text again.
        const FIELD_VALUE* value = find_field_value_at(m_index->find(id));
        ZAN_ASSERT_MSG(value != nullptr, "Field \"" + field_id_to_string(id) + "\" does not exist in configuration " +
                                             configuration_name + ". " + hint);
        texts.push_back(value->get_value_string());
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
