#pragma once

#include "front_end_terms.h"
#include "grv_action_manager.h"
#include "grv_assert.h"
#include "grv_controller.h"
#include "grv_debug.h"
#include "grv_file_manager.h"
#include "grv_window_fit.h"
#include "zanm_cmdline.h"

#include "db_prjset/acf_manager.h"
#include "ksb_cfg_ini/cfg_ini.h"
#include "ksb_fio/fio_file_type.h"
#include "ksb_gen/gen_paths.h"
#include "rvb_dev/dev_family_manager.h"
#include "sys_mui/mui_frame_wnd.h"
#include "wsb_cfgq/cfgq_registry_key.h"
#include "wsb_vfcq/vfcq_native_file_dlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <cstring>
#include <tuple>

// What the estimator's main window does inside the host design tool, over
// either main-window template instantiated on the host's frame window
// (WINDOW: GRV_MAIN_WINDOW<MUI_FRAME_WND> or GRV_MAIN_WINDOW_NEW<MUI_FRAME_WND>):
// it uses the host's File, Edit and View menus and tool bars, answers the
// host's file and edit commands, takes the family and the design file from
// the open host project, uses the host's file dialogs and recent-file list
// and reports opened and saved files to the host frame. The window classes
// derived from it add the meta-object and the differences of their layout.
//
// The host creates the window, parses its command line with the front end's
// option table, may hand a design file to open_file, and then calls
// cmdline_processing_complete, which decides the family and the design and
// makes the model.
template <typename WINDOW>
class GRV_MAIN_WINDOW_MUI_BASE : public WINDOW, public GRV_ACTION_MANAGER, public GRV_FILE_MANAGER
{
public:
    using FAMILY_AND_DESIGN = std::tuple<ZAN_FAMILY, QString>;

    // The host's proposal when it gives no family.
    static constexpr ZAN_FAMILY s_no_host_family = static_cast<ZAN_FAMILY>(6);

    // Starts the estimate once the host has parsed its command line: a design
    // file handed to open_file before becomes the command line's design, then
    // the family and the design are decided and the model made. Nothing when
    // a model exists.
    void cmdline_processing_complete();

    // The interface names answer with the interface parts; other names go to
    // the frame window.
    void* qt_metacast(const char* name) override;

    // Host frame slots.
    bool new_file() override;
    bool open_file(const QString& path) override;
    bool save_file(const QString& path) override;
    void on_cut_action() override;
    void on_copy_action() override;
    void on_paste_action() override;
    void on_delete_action() override;
    void on_select_all_action() override;
    void on_new_action() override;
    void on_open_action() override;

    void maybe_make_window_visible() override;

    QAction* action(ACTION id) const override;
    QString get_file_to_open(const QString& start_path) override;
    QString get_file_to_save_as(const QString& start_path) override;
    QStringList get_recent_files() override;

protected:
    // The host's positions of its menus in the menu record and of the
    // actions the window uses in them.
    enum HOST_MENU
    {
        HOST_FILE = 0,
        HOST_EDIT = 1,
        HOST_VIEW = 2,
        HOST_WINDOW = 6
    };

    // Builds the frame window and the template's part, then takes over the
    // host's menus and puts the thermal recalculation controls at the right
    // end of the menu bar. The class name is the
    // translation context of the window's texts. The printed-once flags of
    // the workaround banners belong to this instantiation.
    GRV_MAIN_WINDOW_MUI_BASE(const char* class_name,
                             MUI_FW_STATE_ENUM state,
                             const MUI_FRAME_INFO* info,
                             QWidget* parent,
                             Qt::WindowFlags flags);
    ~GRV_MAIN_WINDOW_MUI_BASE() override = default;

    // The family from the host project and the design, then the model.
    bool new_family_and_design();
    // Makes the model of the family and opens the design file, if any; false
    // for INVALID, which leaves the window without a model.
    bool open_family_and_design(const FAMILY_AND_DESIGN& family_and_design);
    // The open project's family; none without a project.
    DEV_FAMILY_ENUM get_project_family() const;
    // The project's estimator export file; empty when the family keeps none,
    // no project is open or its settings cannot be read-locked.
    QString get_project_mwtr_filename(DEV_FAMILY_ENUM family) const;

    void enable_save_menu() override;
    void force_save_as() override;
    void opened_design(const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format) override;
    void saved_design(const QString& file) override;

    // The host menu at the position of the menu record; null when missing.
    QMenu* host_menu(int position) const;
    // The host action at the position of the menu; null when missing.
    static QAction* find_host_action(const QMenu* menu, int position);

    QString tr_window(const char* text) const { return QCoreApplication::translate(m_class_name, text); }

    // A design file handed to open_file while no model exists.
    QString m_file_to_open;
    // "Resize All Columns" of the View menu; only on the host's main window.
    QAction* m_resize_all_action = nullptr;

private:
    enum BANNER
    {
        BANNER_UNDO_REDO,
        BANNER_PRINT,
        BANNER_MENU_ITEMS,
        BANNER_COUNT
    };
    // Prints the banner of a workaround of the host's menus once per process
    // and window class.
    static void print_banner(BANNER banner, int line);
    // The host action at the position; asserted.
    static QAction* host_action(const QMenu* menu, int position);

    const char* m_class_name;
    static inline bool s_banner_printed[BANNER_COUNT] = {};
};

template <typename WINDOW>
GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::GRV_MAIN_WINDOW_MUI_BASE(const char* class_name,
                                                           MUI_FW_STATE_ENUM state,
                                                           const MUI_FRAME_INFO* info,
                                                           QWidget* parent,
                                                           Qt::WindowFlags flags)
    : WINDOW(info, state, parent, flags), m_class_name(class_name)
{
    this->setProperty(GRV_ACTION_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_ACTION_MANAGER*>(this)));
    this->setProperty(GRV_FILE_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_FILE_MANAGER*>(this)));

    MUI_MENU_RECORD* menu = this->menu_record();
    GRV_ASSERT(menu != nullptr);
    QMenu* file = menu->menu(HOST_FILE);
    GRV_ASSERT(file != nullptr);
    QMenu* edit = menu->menu(HOST_EDIT);
    GRV_ASSERT(edit != nullptr);
    QMenu* view = menu->menu(HOST_VIEW);
    GRV_ASSERT(view != nullptr);

    edit->menuAction()->setVisible(true);
    view->menuAction()->setVisible(true);

    QObject::connect(file, &QMenu::aboutToShow, this, [this] { this->update_file_menu_actions(); });
    QObject::connect(edit, &QMenu::aboutToShow, this, [this] { this->update_edit_menu_actions(); });

    // The host's undo and redo do not reach the estimator's model.
    print_banner(BANNER_UNDO_REDO, __LINE__);
    host_action(edit, 7)->setVisible(false);
    host_action(edit, 8)->setVisible(false);
    // The host's print commands cannot print the estimator's pages.
    print_banner(BANNER_PRINT, __LINE__);
    for (const int position : {21, 22, 23})
        host_action(file, position)->setEnabled(false);

    if (this->is_main_window())
    {
        // The host's project views mean nothing to the estimator running on
        // its own.
        for (const int position : {8, 9, 10, 15})
        {
            QAction* action = host_action(view, position);
            action->setVisible(false);
            action->setEnabled(false);
        }
        const bool debug_messages = cfg_is_on("debug_msg", VESSIK_FALSE) != 0;
        QAction* debug_action = host_action(view, 13);
        debug_action->setVisible(debug_messages);
        debug_action->setEnabled(debug_messages);

        m_resize_all_action = new QAction(tr_window("&Resize All Columns"), this);
        m_resize_all_action->setShortcut(QKeySequence(tr_window("F5")));
        view->addAction(m_resize_all_action);
        QObject::connect(m_resize_all_action, &QAction::triggered, this, [this] { this->resize_table_cells(); });
    }
    else
    {
        // A child frame's host leaves these commands to the tool.
        print_banner(BANNER_MENU_ITEMS, __LINE__);
        QAction* file_new = find_host_action(file, 6);
        GRV_ASSERT(file_new != nullptr);
        QObject::disconnect(file_new, &QAction::triggered, nullptr, nullptr);
        QObject::connect(file_new, &QAction::triggered, this, [this] { on_new_action(); });
        for (const int position : {6, 7, 14})
        {
            QAction* action = host_action(file, position);
            action->setVisible(true);
            action->setEnabled(true);
        }
        host_action(file, 13)->setVisible(true);
        for (const int position : {9, 10, 11, 12, 13})
            host_action(edit, position)->setVisible(true);
        host_action(edit, 9)->setShortcut(QKeySequence::Cut);
        host_action(edit, 10)->setShortcut(QKeySequence::Copy);
        host_action(edit, 11)->setShortcut(QKeySequence::Paste);
    }

    // The thermal recalculation controls at the right end of the menu bar:
    // a tool bar's row of their own would take the height that the pages'
    // row tables need on a small screen.
    this->menuBar()->setCornerWidget(this->create_thermal_recalc_widget(), Qt::TopRightCorner);
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::print_banner(BANNER banner, int line)
{
    static const struct
    {
        int tracking_case;
        const char* description;
    } s_banners[BANNER_COUNT] = {
        {218804, "Hiding undo/redo actions"},
        {218807, "Disabling File > Print actions"},
        {224310, "Enabling menu items in ZANM"},
    };
    if (s_banner_printed[banner])
        return;
    s_banner_printed[banner] = true;
    zanm_front_debug_printf(2, "****** HACK WARNING ******");
    zanm_front_debug_printf(2, "\t%s:%d (tracking case %d)", __FILE__, line, s_banners[banner].tracking_case);
    zanm_front_debug_printf(2, "\tDescription: %s.", s_banners[banner].description);
    zanm_front_debug_printf(2, "**** END HACK WARNING ****");
}

template <typename WINDOW>
QMenu* GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::host_menu(int position) const
{
    const MUI_MENU_RECORD* menu = this->menu_record();
    return menu == nullptr ? nullptr : menu->menu(position);
}

template <typename WINDOW>
QAction* GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::find_host_action(const QMenu* menu, int position)
{
    if (menu == nullptr)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    return position >= 0 && position < actions.size() ? actions.at(position) : nullptr;
}

template <typename WINDOW>
QAction* GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::host_action(const QMenu* menu, int position)
{
    QAction* action = find_host_action(menu, position);
    GRV_ASSERT(action != nullptr);
    return action;
}

template <typename WINDOW>
void* GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::qt_metacast(const char* name)
{
    if (name == nullptr)
        return nullptr;
    if (std::strcmp(name, "GRV_ACTION_MANAGER") == 0)
        return static_cast<GRV_ACTION_MANAGER*>(this);
    if (std::strcmp(name, "GRV_FILE_MANAGER") == 0)
        return static_cast<GRV_FILE_MANAGER*>(this);
    return MUI_FRAME_WND::qt_metacast(name);
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::cmdline_processing_complete()
{
    if (this->model_is_loaded())
        return;
    if (!m_file_to_open.isEmpty())
    {
        zanm_get_cmdline()->set_positional_arguments(QStringList{m_file_to_open});
        m_file_to_open.clear();
    }
    new_family_and_design();
}

template <typename WINDOW>
bool GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::new_family_and_design()
{
    const DEV_FAMILY_ENUM project_family = get_project_family();
    const QString export_file = get_project_mwtr_filename(project_family);
    ZAN_FAMILY family = s_no_host_family;
    if (project_family != DEV_FAMILY_NONE)
    {
        // A family the back end does not know by the host's name is INVALID.
        const char* name = DEV_FAMILY_MANAGER().get_user_string_name(project_family);
        family = GRV_CONTROLLER::get_family(QString::fromUtf8(name == nullptr ? "" : name));
    }
    return open_family_and_design(this->determine_family_and_design(family, export_file));
}

template <typename WINDOW>
bool GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::open_family_and_design(const FAMILY_AND_DESIGN& family_and_design)
{
    const ZAN_FAMILY family = std::get<0>(family_and_design);
    const QString& file = std::get<1>(family_and_design);
    if (family == ZAN_FAMILY::INVALID)
        return false;
    this->finalize_ui_post_family_selection(family);
    this->populate_view_menu_actions(*host_menu(HOST_VIEW));
    if (!file.isEmpty())
        open_file(file);
    // The host's main window keeps no dock layout of its own: the docks
    // start as the standalone windows' do, sized for the figures of the
    // design.
    if (this->is_main_window())
        grv_size_first_start_docks(*this, *this->power_summary_dock(), *this->warnings_dock(), this->dock_of_its_own());
    return true;
}

template <typename WINDOW>
DEV_FAMILY_ENUM GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::get_project_family() const
{
    if (!mui_project_is_open())
        return DEV_FAMILY_NONE;
    const ACF_MANAGER* amgr = ACF_MANAGER::get_acf_manager();
    GRV_ASSERT(amgr != nullptr);
    return amgr->get_project_family_enum();
}

template <typename WINDOW>
QString GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::get_project_mwtr_filename(DEV_FAMILY_ENUM family) const
{
    if (family == DEV_FAMILY_NONE || family == DEV_FAMILY_CORRIN_PROTOTYPE)
        return QString();
    if (!mui_project_is_open())
        return QString();
    ACF_MANAGER* amgr = ACF_MANAGER::get_acf_manager();
    GRV_ASSERT(amgr != nullptr);
    bool locked_here = false;
    if (!amgr->is_read_locked())
        locked_here = amgr->read_lock(true);
    if (!amgr->is_read_locked())
        return QString();
    const ACF_VARIABLE_TYPE_ENUM setting = DEV_FAMILY_MANAGER().test_trait_of(family, DEV_FAMILY_TRAIT_WTR_EXPORT_V2)
                                               ? ACF_WTR_EXPORT_FILE_V2
                                               : ACF_WTR_EXPORT_FILE;
    const QString file = QString::fromUtf8(acf_get_value(setting, amgr, "", nullptr, nullptr, nullptr).c_str());
    if (locked_here)
        amgr->read_unlock();
    return file;
}

template <typename WINDOW>
bool GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::new_file()
{
    if (!MUI_FRAME_WND::new_file())
        return false;
    if (!this->is_main_window())
        return new_family_and_design();
    return true;
}

template <typename WINDOW>
bool GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::open_file(const QString& path)
{
    if (!this->model_is_loaded())
    {
        m_file_to_open = path;
        return true;
    }
    return this->read_design(path);
}

template <typename WINDOW>
bool GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::save_file(const QString& path)
{
    // The host may ask before a model exists; there is nothing to write.
    if (!this->model_is_loaded())
        return false;
    return this->write_design(path);
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::on_cut_action()
{
    this->edit_cut();
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::on_copy_action()
{
    this->edit_copy();
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::on_paste_action()
{
    this->edit_paste();
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::on_delete_action()
{
    this->edit_delete();
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::on_select_all_action()
{
    this->edit_select_all();
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::on_new_action()
{
    if (!this->save_modified(true))
        return;
    if (!this->model_is_loaded())
        new_family_and_design();
    else
        this->reset_design();
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::on_open_action()
{
    if (this->model_is_loaded())
    {
        const QString file = get_file_to_open(QString());
        if (!file.isEmpty())
            open_file(file);
        return;
    }
    open_family_and_design(this->prompt_user_for_family_and_design(WINDOW::PROMPT_OPEN_EXISTING));
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::opened_design(const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format)
{
    Q_UNUSED(format);
    MUI_FRAME_WND::open_file(file);
    this->resize_table_cells();
    // Once the estimate of the opened design has shown its figures, the
    // columns fit them too, and the row tables show their first rows.
    QTimer::singleShot(0, this, [this] {
        this->resize_table_cells();
        grv_fit_row_tables(*this);
    });
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::saved_design(const QString& file)
{
    MUI_FRAME_WND::save_file(file);
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::force_save_as()
{
    this->m_state_flags |= MUI_FW_FLAG_FORCE_SAVE_AS;
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::enable_save_menu()
{
    host_action(host_menu(HOST_FILE), 13)->setEnabled(true);
}

template <typename WINDOW>
void GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::maybe_make_window_visible()
{
    if (!this->is_main_window())
        return;
    // The first showing: the form's own size may be larger than the screen.
    if (this->isHidden())
        grv_place_first_start(*this);
    this->show();
    QCoreApplication::processEvents();
}

template <typename WINDOW>
QAction* GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::action(ACTION id) const
{
    switch (id)
    {
    case OPEN:
        return find_host_action(host_menu(HOST_FILE), 7);
    case NEW:
        return find_host_action(host_menu(HOST_FILE), 6);
    case SAVE:
        return find_host_action(host_menu(HOST_FILE), 13);
    case SAVE_AS:
        return find_host_action(host_menu(HOST_FILE), 14);
    case UNDO:
        return find_host_action(host_menu(HOST_EDIT), 7);
    case REDO:
        return find_host_action(host_menu(HOST_EDIT), 8);
    case CUT:
        return find_host_action(host_menu(HOST_EDIT), 9);
    case COPY:
        return find_host_action(host_menu(HOST_EDIT), 10);
    case PASTE:
        return find_host_action(host_menu(HOST_EDIT), 11);
    case DELETE:
        return find_host_action(host_menu(HOST_EDIT), 12);
    case SELECT_ALL:
        return find_host_action(host_menu(HOST_EDIT), 13);
    }
    return nullptr;
}

namespace grv_mui
{
// A C text of the platform as a string; empty for null.
inline QString text_of(const char* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

// The window of the class behind a frame pointer that the host was given by
// the class's factory; anything else stops the program.
template <typename WINDOW_CLASS>
WINDOW_CLASS& window_of(MUI_FRAME_WND* frame)
{
    auto* window = qobject_cast<WINDOW_CLASS*>(frame);
    GRV_ASSERT(window != nullptr);
    return *window;
}
} // namespace grv_mui

template <typename WINDOW>
QString GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::get_file_to_open(const QString& start_path)
{
    Q_UNUSED(start_path);
    VFCQ_NATIVE_FILE_DLG dialog(this);
    dialog.setNameFilters(
        {grv_mui::text_of(vfcq_create_filter(FIO_FILE_TYPE_WTR_OPEN, "", VFCQ_EDITOR_ALL)),
         grv_mui::text_of(fio_get_file_type_trait_string(FIO_FILE_TYPE_WTR_OPEN, FIO_FILE_TRAIT_ALL))});
    dialog.set_special_mode(VFCQ_FILE_DLG_MODE_WTR_OPEN);
    dialog.selectNameFilter(dialog.nameFilters().first());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle(tr_window("Open WTR File"));
    if (dialog.exec() != QDialog::Accepted || !this->save_modified(true))
        return QString();
    const QStringList files_to_open = dialog.selected_files();
    GRV_ASSERT(files_to_open.size() == 1);
    return files_to_open.first();
}

template <typename WINDOW>
QString GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::get_file_to_save_as(const QString& start_path)
{
    Q_UNUSED(start_path);
    VFCQ_NATIVE_FILE_DLG dialog(this);
    dialog.setNameFilters(
        {grv_mui::text_of(vfcq_create_filter(FIO_FILE_TYPE_WTR_SAVE, "", VFCQ_EDITOR_ALL)),
         grv_mui::text_of(fio_get_file_type_trait_string(FIO_FILE_TYPE_WTR_SAVE, FIO_FILE_TRAIT_ALL))});
    dialog.set_special_mode(VFCQ_FILE_DLG_MODE_WTR_SAVE);
    dialog.selectNameFilter(dialog.nameFilters().first());
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(tr_window("Save WTR File"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files_to_save = dialog.selected_files();
    GRV_ASSERT(files_to_save.size() == 1);
    return files_to_save.first();
}

template <typename WINDOW>
QStringList GRV_MAIN_WINDOW_MUI_BASE<WINDOW>::get_recent_files()
{
    const CFGQ_REGISTRY_KEY key(CFGQ_SUB_KEY_RECENT_FILES);
    QVariant value;
    if (!key.get_value(QString::fromLocal8Bit(gen_get_module_filename().c_str()) + CFGQ_VFCQ_MRU_FILES, &value))
        return QStringList();
    return value.toStringList();
}
