/*
 * Keeps at most one project manager in a function-local static and serves its settings from a map.
 * A reader fetches the manager, takes a read lock, calls acf_get_value and releases the lock. The
 * lock is a plain counter, so several readers can hold it together.
 */
#include "db_prjset/acf_manager.h"

#include <memory>

namespace
{
// The open project's manager: the host's project state.
std::unique_ptr<ACF_MANAGER>& open_manager()
{
    static std::unique_ptr<ACF_MANAGER> s_manager;
    return s_manager;
}
} // namespace

ACF_MANAGER* ACF_MANAGER::get_acf_manager()
{
    return open_manager().get();
}

ACF_MANAGER& ACF_MANAGER::open_project(DEV_FAMILY_ENUM family)
{
    // Replacing the manager deletes the previous one, so pointers and references obtained earlier
    // dangle.
    open_manager().reset(new ACF_MANAGER(family));
    return *open_manager();
}

void ACF_MANAGER::close_project()
{
    open_manager().reset();
}

bool ACF_MANAGER::read_lock(bool /*wait*/)
{
    // Unavailability refuses new locks only; those already held stay counted.
    if (!m_read_lock_available)
        return false;
    ++m_read_locks;
    ++m_read_locks_taken;
    return true;
}

void ACF_MANAGER::read_unlock()
{
    // An unmatched release is ignored, which keeps the count from going negative.
    if (m_read_locks > 0)
        --m_read_locks;
}

void ACF_MANAGER::set_value(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value)
{
    m_values[variable] = value;
}

const std::string& ACF_MANAGER::value(ACF_VARIABLE_TYPE_ENUM variable) const
{
    static const std::string s_empty;
    const auto found = m_values.find(variable);
    return found == m_values.end() ? s_empty : found->second;
}

std::string acf_get_value(ACF_VARIABLE_TYPE_ENUM variable,
                          const ACF_MANAGER* manager,
                          const char* section,
                          const char* /*entity*/,
                          const char* /*instance*/,
                          const char* /*qualifier*/)
{
    // Only the project's own settings exist here.
    if (manager == nullptr || !manager->is_read_locked() || (section != nullptr && *section != '\0'))
        return std::string();
    return manager->value(variable);
}
