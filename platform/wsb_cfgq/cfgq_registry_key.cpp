/*
 * Keeps host registry values in a per-user INI file through QSettings. Each call opens its own
 * short-lived settings object, so a key object holds nothing but its number. Reading, storing and
 * removing all build the entry path with key_of, so they agree on where a value lies.
 */
#include "wsb_cfgq/cfgq_registry_key.h"

#include <QSettings>
#include <QUrl>

namespace
{
// The registry's settings file.
class REGISTRY_SETTINGS : public QSettings
{
public:
    REGISTRY_SETTINGS()
        : QSettings(QSettings::IniFormat,
                    QSettings::UserScope,
                    QStringLiteral("WattrelHost"),
                    QStringLiteral("registry"))
    {
    }
};
} // namespace

CFGQ_REGISTRY_KEY::CFGQ_REGISTRY_KEY(CFGQ_SUB_KEY sub_key) : m_sub_key(sub_key)
{
}

bool CFGQ_REGISTRY_KEY::get_value(const QString& name, QVariant* value) const
{
    const REGISTRY_SETTINGS settings;
    const QString key = key_of(name);
    if (!settings.contains(key))
        return false;
    *value = settings.value(key);
    return true;
}

void CFGQ_REGISTRY_KEY::set_value(const QString& name, const QVariant& value)
{
    REGISTRY_SETTINGS settings;
    settings.setValue(key_of(name), value);
}

void CFGQ_REGISTRY_KEY::remove_value(const QString& name)
{
    REGISTRY_SETTINGS settings;
    settings.remove(key_of(name));
}

// With sub key 54, the name "a/b" gives the key "sub_key_54/a%2Fb", so the name cannot open a
// further group.
QString CFGQ_REGISTRY_KEY::key_of(const QString& name) const
{
    // QSettings reads "/" and "\" in a key as group separators: the name is
    // stored percent-encoded.
    return QStringLiteral("sub_key_%1/").arg(static_cast<int>(m_sub_key)) +
           QString::fromLatin1(QUrl::toPercentEncoding(name));
}
