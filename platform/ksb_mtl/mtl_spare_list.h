#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

// Items that their users give back when done, for the next users to take
// instead of making their own: buffers that each reader would otherwise map
// and fault in afresh. At most a fixed number are kept. Room for them is
// reserved up front, so that giving one back (as destructors do) allocates
// nothing. Safe to use from several threads.
template <typename ITEM>
class MTL_SPARE_LIST
{
public:
    explicit MTL_SPARE_LIST(std::size_t keep) : m_keep(keep) { m_items.reserve(keep); }

    // Moves a kept item into item; false when none is kept.
    bool take(ITEM& item)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty())
            return false;
        item = std::move(m_items.back());
        m_items.pop_back();
        return true;
    }

    // Keeps the item when there is room for it; else it stays with the
    // caller, to be freed there.
    void give_back(ITEM& item)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.size() < std::min(m_keep, m_items.capacity()))
            m_items.push_back(std::move(item));
    }

    // Frees the items kept.
    void release()
    {
        // Freed as the lock is let go.
        std::vector<ITEM> items;
        const std::lock_guard<std::mutex> lock(m_mutex);
        items.swap(m_items);
        // Room again, so that give_back allocates nothing; without it, nothing
        // is kept.
        m_items.reserve(m_keep);
    }

private:
    const std::size_t m_keep;
    std::mutex m_mutex;
    std::vector<ITEM> m_items;
};
