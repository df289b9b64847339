#pragma once

#include "front_end_terms.h"
#include "grv_action_manager.h"
#include "grv_file_manager.h"
#include "scripted_back_end.h"
#include "zan_family.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

// The smallest window over one of the main-window templates (TEMPLATE:
// GRV_MAIN_WINDOW or GRV_MAIN_WINDOW_NEW over QMainWindow): the window
// services (an action for every action id, fixed file answers), a View menu,
// the page container as central widget, and a log of what the template asked
// of it.
template <typename TEMPLATE>
class TEMPLATE_TEST_WINDOW : public TEMPLATE, public GRV_ACTION_MANAGER, public GRV_FILE_MANAGER
{
public:
    TEMPLATE_TEST_WINDOW()
    {
        for (int id = OPEN; id <= SELECT_ALL; ++id)
            m_actions.insert(id, new QAction(QString::number(id), this));
        this->setProperty(GRV_ACTION_MANAGER::s_property_name,
                          QVariant::fromValue(static_cast<GRV_ACTION_MANAGER*>(this)));
        this->setProperty(GRV_FILE_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_FILE_MANAGER*>(this)));
        m_view_menu = this->menuBar()->addMenu("&View");
        // As the standalone window does once its own form is applied.
        this->setCentralWidget(this->m_tab_container);
    }

    QAction* action(ACTION id) const override { return m_actions.value(id, nullptr); }
    QString get_file_to_open(const QString& start_path) override { return start_path; }
    QString get_file_to_save_as(const QString& start_path) override { return start_path; }
    QStringList get_recent_files() override { return {}; }

    // What the template called, in order.
    std::vector<std::string> m_log;
    QMenu* m_view_menu;

protected:
    void load_window_settings() override { m_log.push_back("load_window_settings"); }
    void setup_shortcuts() override { m_log.push_back("setup_shortcuts"); }
    void setup_recent_file_list() override { m_log.push_back("setup_recent_file_list"); }
    void set_current_file(const QString& file) override
    {
        m_log.push_back("set_current_file '" + file.toStdString() + "'");
    }
    void enable_save_menu() override { m_log.push_back("enable_save_menu"); }
    void force_save_as() override { m_log.push_back("force_save_as"); }
    void set_status_bar_text(const QString& text, int milliseconds) override
    {
        m_log.push_back("status " + text.toStdString() + " " + std::to_string(milliseconds));
    }
    void opened_design(const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format) override
    {
        m_log.push_back("opened_design " + file.toStdString() + " " + std::to_string(format));
    }
    void saved_design(const QString& file) override { m_log.push_back("saved_design " + file.toStdString()); }
    void maybe_make_window_visible() override { m_log.push_back("maybe_make_window_visible"); }

private:
    QMap<int, QAction*> m_actions;
};

// A prepared window (WINDOW, a TEMPLATE_TEST_WINDOW) with a model of the
// family on a scripted back end, which the function may prepare first; the
// deferred deletions of the start-up have run.
template <typename WINDOW>
struct TEMPLATE_WINDOW_WORLD
{
    explicit TEMPLATE_WINDOW_WORLD(ZAN_FAMILY family, const std::function<void(SCRIPTED_BACK_END&)>& prepare = {})
    {
        if (prepare)
            prepare(back_end);
        window.finalize_ui_pre_family_selection();
        created = window.finalize_ui_post_family_selection(family);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ~TEMPLATE_WINDOW_WORLD()
    {
        // The window deletes the instance, whose ranges go later.
        delete window_pointer;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TEMPLATE_WINDOW_WORLD(const TEMPLATE_WINDOW_WORLD&) = delete;
    TEMPLATE_WINDOW_WORLD& operator=(const TEMPLATE_WINDOW_WORLD&) = delete;

    SCRIPTED_BACK_END back_end;
    WINDOW* window_pointer = new WINDOW;
    WINDOW& window = *window_pointer;
    bool created = false;
};
