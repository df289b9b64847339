#pragma once

#include "temp_dir.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>

// Settings in a folder of the test, never the user's.
class SCOPED_SETTINGS
{
public:
    SCOPED_SETTINGS()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(m_folder.path().string()));
        QCoreApplication::setOrganizationName(QStringLiteral("WattrelTest"));
        QCoreApplication::setApplicationName(QStringLiteral("WindowTest"));
    }
    ~SCOPED_SETTINGS()
    {
        QSettings::setDefaultFormat(QSettings::NativeFormat);
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName(QString());
    }
    SCOPED_SETTINGS(const SCOPED_SETTINGS&) = delete;
    SCOPED_SETTINGS& operator=(const SCOPED_SETTINGS&) = delete;

private:
    TEMP_DIR m_folder;
};
