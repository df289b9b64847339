#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The lists of dropdown choices that a model's dropdown cells offer, each
// list held once however many cells offer it. A dropdown cell keeps the id
// of its list; the list behind the cell's own hidden range
// ("Dropdown_List_" + range name + "_" + row) is that list. Ids count from
// 1; 0 stands for no list. A list never changes once made: other choices
// are another list.
class CHOICE_LISTS
{
public:
    static constexpr uint32_t s_no_list = 0;

    // The id of the list of these choices, made when it is new.
    uint32_t intern(const std::vector<std::string>& choices);
    const std::vector<std::string>& get(uint32_t id) const;
    // The choice as the front end receives it, made once per list.
    const QString& get_shown(uint32_t id, size_t index) const;
    size_t size_of(uint32_t id) const { return get(id).size(); }

private:
    struct LIST
    {
        std::vector<std::string> choices;
        QStringList shown;
    };
    const LIST& list(uint32_t id) const;

    std::vector<LIST> m_lists;
    // Each list's choices, each after its length, to its id.
    std::unordered_map<std::string, uint32_t> m_ids;
};
