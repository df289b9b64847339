#pragma once

#include "grv_action_manager.h"
#include "grv_file_manager.h"

#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QVariant>

#include <set>

// A main window that offers the window services as the real windows do: an
// action for every GRV_ACTION_MANAGER::ACTION but those left out, fixed file
// answers, and both properties set on itself.
class SERVICE_WINDOW : public QMainWindow, public GRV_ACTION_MANAGER, public GRV_FILE_MANAGER
{
public:
    explicit SERVICE_WINDOW(const std::set<GRV_ACTION_MANAGER::ACTION>& left_out = {})
    {
        static const char* const s_texts[] = {"Open", "New",  "Save",  "Save As", "Undo",      "Redo",
                                              "Cut",  "Copy", "Paste", "Delete",  "Select All"};
        for (int id = OPEN; id <= SELECT_ALL; ++id)
            if (left_out.count(static_cast<ACTION>(id)) == 0)
                m_actions.insert(id, new QAction(s_texts[id], this));
        setProperty(GRV_ACTION_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_ACTION_MANAGER*>(this)));
        setProperty(GRV_FILE_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_FILE_MANAGER*>(this)));
    }

    QAction* action(ACTION id) const override { return m_actions.value(id, nullptr); }
    QString get_file_to_open(const QString& start_path) override { return start_path + "/design.wtr"; }
    QString get_file_to_save_as(const QString& start_path) override { return start_path + "/copy.wtr"; }
    QStringList get_recent_files() override { return {"b.wtr", "a.wtr"}; }

private:
    QMap<int, QAction*> m_actions;
};
