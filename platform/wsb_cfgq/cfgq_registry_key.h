#pragma once

#include <QString>
#include <QVariant>

// Keys of the host's registry under which its tools keep values, by the
// host's numbers.
enum CFGQ_SUB_KEY : int
{
    // The recent-file lists of the host's tools.
    CFGQ_SUB_KEY_RECENT_FILES = 54,
};

// The text that ends the value name of a recent-file list; the name starts
// with the module file name of the tool that keeps the list.
constexpr const char CFGQ_VFCQ_MRU_FILES[] = "_vfcq_mru_files";

// One key of the host's registry. The registry is kept with QSettings in the
// INI format of the user scope, organisation "WattrelHost", application
// "registry"; each key is a group of its own. Value names may hold any
// characters (module paths among them).
class CFGQ_REGISTRY_KEY
{
public:
    explicit CFGQ_REGISTRY_KEY(CFGQ_SUB_KEY sub_key);

    // Reads one stored value into *value; false, and *value unchanged, when
    // there is none.
    bool get_value(const QString& name, QVariant* value) const;
    // Host side: stores or removes a value.
    void set_value(const QString& name, const QVariant& value);
    void remove_value(const QString& name);

private:
    QString key_of(const QString& name) const;

    CFGQ_SUB_KEY m_sub_key;
};
