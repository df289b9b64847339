/*
 * Stores each distinct list of choices once and hands out its position plus one as a lasting id.
 */
#include "choice_lists.h"

#include "zan_exception.h"

uint32_t CHOICE_LISTS::intern(const std::vector<std::string>& choices)
{
    // No two lists share a key, whatever their texts hold.
    std::string key;
    for (const std::string& choice : choices)
    {
        // The length marks where each text ends: "ab", "c" gives "2:ab1:c" and "a", "bc" gives
        // "1:a2:bc", where plain joining gives "abc" twice.
        key += std::to_string(choice.size());
        key += ':';
        key += choice;
    }
    const auto found = m_ids.try_emplace(std::move(key), static_cast<uint32_t>(m_lists.size() + 1));
    if (!found.second)
        return found.first->second;
    LIST made;
    made.choices = choices;
    made.shown.reserve(static_cast<int>(choices.size()));
    for (const std::string& choice : choices)
        made.shown.append(QString::fromStdString(choice));
    m_lists.push_back(std::move(made));
    return found.first->second;
}

const CHOICE_LISTS::LIST& CHOICE_LISTS::list(uint32_t id) const
{
    ZAN_ASSERT(id != s_no_list && id <= m_lists.size());
    // Id 1 is element 0. The reference holds only until intern adds another list, which may move
    // the elements.
    return m_lists[id - 1];
}

const std::vector<std::string>& CHOICE_LISTS::get(uint32_t id) const
{
    return list(id).choices;
}

const QString& CHOICE_LISTS::get_shown(uint32_t id, size_t index) const
{
    return list(id).shown.at(static_cast<int>(index));
}
