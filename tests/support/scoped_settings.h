#pragma once

#include "temp_dir.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <filesystem>
#include <optional>

// Settings in a folder of the test, never the user's: a fresh folder of its
// own, or the folder given, which outlives the object (settings that another
// run saved there, say).
class SCOPED_SETTINGS
{
public:
    SCOPED_SETTINGS() { use(m_own.emplace().path()); }
    explicit SCOPED_SETTINGS(const std::filesystem::path& folder) { use(folder); }
    ~SCOPED_SETTINGS()
    {
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QString());
    }
    SCOPED_SETTINGS(const SCOPED_SETTINGS&) = delete;
    SCOPED_SETTINGS& operator=(const SCOPED_SETTINGS&) = delete;

private:
    static void use(const std::filesystem::path& folder)
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
        QCoreApplication::setOrganizationName(QStringLiteral("WattrelTest"));
        QCoreApplication::setApplicationName(QStringLiteral("WindowTest"));
    }

    std::optional<TEMP_DIR> m_own;
};
