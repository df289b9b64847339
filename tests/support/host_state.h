#pragma once

#include "temp_dir.h"

#include "db_prjset/acf_manager.h"
#include "rvb_dev/dev_family_manager.h"
#include "wsb_cfgq/cfgq_registry_key.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <string>

// The host design tool's state as the stand-ins keep it, set by the tests.
// The frame window's own answers (save_modified, the base file operations)
// are set on the window itself (MUI_FRAME_WND::set_save_modified_answer,
// set_base_results); host configuration switches with SCOPED_CFG_VALUE.

// An open host project of the family for the lifetime of the object.
class SCOPED_HOST_PROJECT
{
public:
    explicit SCOPED_HOST_PROJECT(DEV_FAMILY_ENUM family) : m_manager(ACF_MANAGER::open_project(family)) {}
    ~SCOPED_HOST_PROJECT() { ACF_MANAGER::close_project(); }
    SCOPED_HOST_PROJECT(const SCOPED_HOST_PROJECT&) = delete;
    SCOPED_HOST_PROJECT& operator=(const SCOPED_HOST_PROJECT&) = delete;

    // The project's settings manager: settings, lock availability, lock counts.
    ACF_MANAGER& manager() const { return m_manager; }
    void set_export_file(ACF_VARIABLE_TYPE_ENUM setting, const QString& file) const
    {
        m_manager.set_value(setting, file.toStdString());
    }

private:
    ACF_MANAGER& m_manager;
};

// The host's registry in a folder of the test, never the user's; values are
// written through its keys.
class SCOPED_HOST_REGISTRY
{
public:
    SCOPED_HOST_REGISTRY()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(m_folder.path().string()));
    }
    SCOPED_HOST_REGISTRY(const SCOPED_HOST_REGISTRY&) = delete;
    SCOPED_HOST_REGISTRY& operator=(const SCOPED_HOST_REGISTRY&) = delete;

    void set_value(CFGQ_SUB_KEY sub_key, const QString& name, const QVariant& value) const
    {
        CFGQ_REGISTRY_KEY(sub_key).set_value(name, value);
    }

private:
    TEMP_DIR m_folder;
};
