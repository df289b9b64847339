#pragma once

#include "rvb_dev/dev_family_manager.h"

#include <map>
#include <string>

// Settings of a host project, by the host's numbers.
enum ACF_VARIABLE_TYPE_ENUM : int
{
    // The project's power estimator export file (older families).
    ACF_WTR_EXPORT_FILE = 1755,
    // The same for the families with DEV_FAMILY_TRAIT_WTR_EXPORT_V2.
    ACF_WTR_EXPORT_FILE_V2 = 1756,
};

// The settings of the open host project. There is one manager while a
// project is open. Settings are read under a read lock, which the host may
// refuse (while it writes the settings, say).
class ACF_MANAGER
{
public:
    // The open project's manager; null while no project is open.
    static ACF_MANAGER* get_acf_manager();

    // The host opens a project of the family, with no settings and its read
    // lock free; an open project is closed first.
    static ACF_MANAGER& open_project(DEV_FAMILY_ENUM family);
    // The host closes the open project, if any.
    static void close_project();

    DEV_FAMILY_ENUM get_project_family_enum() const { return m_family; }

    // Whether the settings are read-locked (by anyone).
    bool is_read_locked() const { return m_read_locks > 0; }
    // Takes a read lock; false when the host does not give it. The wait flag
    // says whether the caller would wait for it; the host answers at once.
    bool read_lock(bool wait);
    // Releases one read lock.
    void read_unlock();

    // Host side: stores a setting, or makes the read lock unavailable.
    void set_value(ACF_VARIABLE_TYPE_ENUM variable, const std::string& value);
    void set_read_lock_available(bool available) { m_read_lock_available = available; }
    // How many read locks were taken since the project opened, and how many
    // are held now.
    int read_locks_taken() const { return m_read_locks_taken; }
    int read_locks_held() const { return m_read_locks; }

    // The stored setting; empty when it is not set.
    const std::string& value(ACF_VARIABLE_TYPE_ENUM variable) const;

private:
    explicit ACF_MANAGER(DEV_FAMILY_ENUM family) : m_family(family) {}

    DEV_FAMILY_ENUM m_family;
    std::map<ACF_VARIABLE_TYPE_ENUM, std::string> m_values;
    bool m_read_lock_available = true;
    int m_read_locks = 0;
    int m_read_locks_taken = 0;
};

// A setting of the project as UTF-8 text. The settings are only readable
// under a read lock: without one, or for a setting that is not set, the text
// is empty. The section names a part of the project (empty: the project
// itself); the three further texts select an instance and may be null.
std::string acf_get_value(ACF_VARIABLE_TYPE_ENUM variable,
                          const ACF_MANAGER* manager,
                          const char* section,
                          const char* entity,
                          const char* instance,
                          const char* qualifier);
