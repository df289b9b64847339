#include "grv_main_window_standalone.h"

#include "grv_about.h"
#include "grv_controller.h"
#include "grv_debug.h"
#include "grv_zan_instance.h"
#include "zanm_cmdline.h"

#include "ksb_gen/gen_paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace
{
const char* const s_window_geometry_key = "WindowGeometry";
const char* const s_window_state_key = "WindowState";
const char* const s_recent_files_key = "RecentFiles";
const char* const s_last_read_key = "LastReadPathname";
const char* const s_last_write_key = "LastWritePathname";
const char* const s_splitters_group = "Splitters";
const int s_window_state_version = 1;
// First start, before any saved geometry: large enough for a page table and
// the power summary side by side, and never larger than most of the screen.
const QSize s_first_start_size(1400, 880);
const double s_first_start_screen_share = 0.9;
// First width of the docks on the right, so that the power summary shows its
// figures in full.
const int s_first_start_dock_width = 380;
// First heights: the power summary takes most of the right column, so that its
// per-resource figures can be read without a drag; the warnings list at the
// bottom shows a few lines and leaves the rest to the page.
const double s_first_start_summary_height_share = 0.6;
const int s_first_start_bottom_dock_height = 140;
} // namespace

GRV_MAIN_WINDOW_STANDALONE::GRV_MAIN_WINDOW_STANDALONE(QWidget* parent, Qt::WindowFlags flags)
    : GRV_MAIN_WINDOW<QMainWindow>(parent, flags)
{
    setProperty(GRV_ACTION_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_ACTION_MANAGER*>(this)));
    setProperty(GRV_FILE_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_FILE_MANAGER*>(this)));
    Ui::GRV_MAIN_WINDOW_STANDALONE::setupUi(this);
    setCentralWidget(m_tab_container);
    QToolBar* const tool_bar = new QToolBar(tr("WTR"), this);
    tool_bar->setObjectName("m_wtr_tool_bar");
    addToolBar(Qt::TopToolBarArea, tool_bar);
    tool_bar->addWidget(create_thermal_recalc_widget());
}

GRV_MAIN_WINDOW_STANDALONE::~GRV_MAIN_WINDOW_STANDALONE() = default;

void GRV_MAIN_WINDOW_STANDALONE::initialize_ui()
{
    finalize_ui_pre_family_selection();
    finalize_ui_with_family_and_design([this] { return determine_family_and_design(s_no_host_family, QString()); });
}

QAction* GRV_MAIN_WINDOW_STANDALONE::action(ACTION id) const
{
    switch (id)
    {
    case OPEN:
        return m_action_open;
    case NEW:
        return m_action_new;
    case SAVE:
        return m_action_save;
    case SAVE_AS:
        return m_action_save_as;
    case UNDO:
        return m_action_undo;
    case REDO:
        return m_action_redo;
    case CUT:
        return m_action_cut;
    case COPY:
        return m_action_copy;
    case PASTE:
        return m_action_paste;
    case DELETE:
        return m_action_delete;
    case SELECT_ALL:
        return m_action_select_all;
    }
    return nullptr;
}

QString GRV_MAIN_WINDOW_STANDALONE::get_file_to_open(const QString& start_path)
{
    return QFileDialog::getOpenFileName(this, tr("Open WTR File"), start_path.isEmpty() ? m_last_read_path : start_path,
                                        tr("Wattrel Files (*.wtr *.wtr_import *.wtr.gz *.wtr_import.gz *.zan "
                                           "*.zan_import *.zan.gz *.zan_import.gz *.mwtr *.mwtr.gz *.csv "
                                           "*.csv.gz);;All Files (*.*)"));
}

QString GRV_MAIN_WINDOW_STANDALONE::get_file_to_save_as(const QString& start_path)
{
    return QFileDialog::getSaveFileName(this, tr("Save WTR File"),
                                        start_path.isEmpty() ? m_last_write_path : start_path,
                                        tr("Wattrel Files (*.wtr *.zan);;All Files (*.*)"));
}

QStringList GRV_MAIN_WINDOW_STANDALONE::get_recent_files()
{
    return m_recent_files;
}

void GRV_MAIN_WINDOW_STANDALONE::maybe_make_window_visible()
{
    show();
    QCoreApplication::processEvents();
}

GRV_MAIN_WINDOW_STANDALONE::FAMILY_AND_DESIGN GRV_MAIN_WINDOW_STANDALONE::determine_family_and_design(
    ZAN_FAMILY family,
    const QString& design)
{
    const ZANM_CMDLINE& cmdline = *zanm_get_cmdline();
    const QString input = cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT);
    if (family == s_no_host_family && design.isEmpty() && !input.isEmpty() &&
        !cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND).isEmpty() &&
        cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_FAMILY).isEmpty() &&
        cmdline.get_option(ZANM_CMDLINE::FAMILY_ID).isEmpty() && cmdline.get_positional_arguments().isEmpty())
    {
        const GRV_CONTROLLER::DESIGN_FILE_FAMILY found = GRV_CONTROLLER::get_design_file_family(input);
        if (!found.family.isEmpty())
            family = GRV_CONTROLLER::get_family(GRV_CONTROLLER::normalize_family_name(found.family));
        else
            GRV_DEBUG(0, "error: the input file %s could not be read or names no family", qPrintable(input));
    }
    return GRV_MAIN_WINDOW<QMainWindow>::determine_family_and_design(family, design);
}

void GRV_MAIN_WINDOW_STANDALONE::load_window_settings()
{
    QSettings settings;
    if (!restoreGeometry(settings.value(s_window_geometry_key).toByteArray()))
    {
        QSize size = s_first_start_size;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = size.boundedTo(screen->availableSize() * s_first_start_screen_share);
        resize(size);
    }
    if (!restoreState(settings.value(s_window_state_key).toByteArray(), s_window_state_version))
    {
        QList<QDockWidget*> right_docks;
        QList<int> widths;
        for (QDockWidget* dock : findChildren<QDockWidget*>())
            if (dockWidgetArea(dock) == Qt::RightDockWidgetArea)
            {
                right_docks.append(dock);
                widths.append(s_first_start_dock_width);
            }
        resizeDocks(right_docks, widths, Qt::Horizontal);
        size_first_start_docks_vertically();
    }
    m_recent_files = settings.value(s_recent_files_key).toStringList();
    update_recent_file_actions();
    m_last_read_path = settings.value(s_last_read_key).toString();
    m_last_write_path = settings.value(s_last_write_key).toString();
    process_splitters(settings, [&settings](QSplitter& splitter, const QString& key) {
        if (settings.contains(key))
            splitter.restoreState(settings.value(key).toByteArray());
    });
}

void GRV_MAIN_WINDOW_STANDALONE::size_first_start_docks_vertically()
{
    if (dockWidgetArea(m_dock_power_summary) == Qt::RightDockWidgetArea)
    {
        const int summary_height = static_cast<int>(height() * s_first_start_summary_height_share);
        QList<QDockWidget*> column{m_dock_power_summary};
        QList<int> heights{summary_height};
        // Tabified docks share one place in the column; the first of each
        // place stands for it.
        for (QDockWidget* dock : findChildren<QDockWidget*>())
            if (dockWidgetArea(dock) == Qt::RightDockWidgetArea && !dock->isFloating() &&
                std::none_of(column.begin(), column.end(), [this, dock](QDockWidget* placed) {
                    return placed == dock || tabifiedDockWidgets(placed).contains(dock);
                }))
            {
                column.append(dock);
                heights.append(height() - summary_height);
            }
        resizeDocks(column, heights, Qt::Vertical);
    }
    if (dockWidgetArea(m_dock_warnings_and_errors) == Qt::BottomDockWidgetArea)
        resizeDocks({m_dock_warnings_and_errors}, {s_first_start_bottom_dock_height}, Qt::Vertical);
}

void GRV_MAIN_WINDOW_STANDALONE::save_window_settings()
{
    QSettings settings;
    settings.setValue(s_window_geometry_key, saveGeometry());
    settings.setValue(s_window_state_key, saveState(s_window_state_version));
    settings.setValue(s_recent_files_key, m_recent_files);
    settings.setValue(s_last_read_key, m_last_read_path);
    settings.setValue(s_last_write_key, m_last_write_path);
    process_splitters(settings, [&settings](QSplitter& splitter, const QString& key) {
        settings.setValue(key, splitter.saveState());
    });
}

void GRV_MAIN_WINDOW_STANDALONE::setup_shortcuts()
{
    m_action_new->setShortcut(QKeySequence::New);
    m_action_open->setShortcut(QKeySequence::Open);
    m_action_save->setShortcut(QKeySequence::Save);
    m_action_save_as->setShortcut(QKeySequence::SaveAs);
    m_action_close->setShortcut(QKeySequence::Close);
    m_action_exit->setShortcut(QKeySequence::Quit);
    m_action_undo->setShortcut(QKeySequence::Undo);
    m_action_redo->setShortcut(QKeySequence::Redo);
    m_action_delete->setShortcut(QKeySequence::Delete);
    m_action_select_all->setShortcut(QKeySequence::SelectAll);
    m_action_cut->setShortcuts(QKeySequence::Cut);
    m_action_copy->setShortcuts(QKeySequence::Copy);
    m_action_paste->setShortcuts(QKeySequence::Paste);
}

void GRV_MAIN_WINDOW_STANDALONE::setup_recent_file_list()
{
    for (QAction*& entry : m_action_recent_file)
    {
        entry = new QAction(this);
        entry->setVisible(false);
        connect(entry, &QAction::triggered, this, &GRV_MAIN_WINDOW_STANDALONE::open_recent_file);
        m_file_menu->insertAction(m_action_exit, entry);
    }
    m_recent_file_separator = m_file_menu->insertSeparator(m_action_exit);
    update_recent_file_actions();
}

void GRV_MAIN_WINDOW_STANDALONE::set_current_file(const QString& file)
{
    m_current_file = file;
    setWindowModified(false);
    QString shown = tr("Untitled");
    if (!file.isEmpty())
    {
        shown = stripped_name(file);
        m_recent_files.removeAll(file);
        m_recent_files.prepend(file);
        update_recent_file_actions();
    }
    setWindowTitle(tr("%1[*]").arg(shown));
}

void GRV_MAIN_WINDOW_STANDALONE::set_most_recent_path(const QString& path)
{
    m_last_read_path = path;
}

void GRV_MAIN_WINDOW_STANDALONE::force_save_as()
{
    m_force_save_as = true;
}

void GRV_MAIN_WINDOW_STANDALONE::set_status_bar_text(const QString& text, int milliseconds)
{
    m_statusbar->showMessage(text, milliseconds);
    QCoreApplication::processEvents();
}

void GRV_MAIN_WINDOW_STANDALONE::opened_design(const QString& file, IMPORT_DATA::IMPORT_FORMAT format)
{
    Q_UNUSED(format);
    set_most_recent_path(QFileInfo(file).canonicalPath());
    set_current_file(file);
    resize_table_cells();
}

void GRV_MAIN_WINDOW_STANDALONE::saved_design(const QString& file)
{
    set_most_recent_path(QFileInfo(file).canonicalPath());
    set_current_file(file);
}

void GRV_MAIN_WINDOW_STANDALONE::closeEvent(QCloseEvent* event)
{
    if (is_ok_to_continue())
    {
        save_window_settings();
        event->accept();
    }
    else
    {
        event->ignore();
    }
}

void GRV_MAIN_WINDOW_STANDALONE::finalize_ui_with_family_and_design(
    const std::function<FAMILY_AND_DESIGN()>& family_and_design)
{
    // The design named on the command line opens with the first start-up
    // only; later ones open what the user chose.
    if (m_started)
        zanm_get_cmdline()->set_positional_arguments(QStringList());
    m_started = true;

    const FAMILY_AND_DESIGN chosen = family_and_design();
    const ZAN_FAMILY family = std::get<0>(chosen);
    const QString& design = std::get<1>(chosen);
    if (family == ZAN_FAMILY::INVALID)
        return;
    if (!finalize_ui_post_family_selection(family))
    {
        close();
        return;
    }
    connect(m_zan, &GRV_ZAN_INSTANCE::data_exported, this, &GRV_MAIN_WINDOW_STANDALONE::on_data_exported);
    if (!design.isEmpty())
        read_design(design);
    populate_view_menu_actions(*m_view_menu);
}

bool GRV_MAIN_WINDOW_STANDALONE::is_ok_to_continue()
{
    if (!isWindowModified() || (m_zan != nullptr && m_zan->is_batch_mode()))
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr("Wattrel"), tr("This design has been modified.\nDo you want to save your changes?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    if (answer == QMessageBox::Yes)
        return save();
    return answer == QMessageBox::No;
}

bool GRV_MAIN_WINDOW_STANDALONE::refuse_save_without_model()
{
    if (model_is_loaded())
        return false;
    set_status_bar_text(tr("There is no design to save."), 5000);
    return true;
}

bool GRV_MAIN_WINDOW_STANDALONE::save()
{
    if (refuse_save_without_model())
        return false;
    if (!m_force_save_as && !m_current_file.isEmpty())
        return write_design(m_current_file);
    const QString file = get_file_to_save_as(m_current_file);
    return !file.isEmpty() && write_design(file);
}

bool GRV_MAIN_WINDOW_STANDALONE::save_as()
{
    if (refuse_save_without_model())
        return false;
    const QString file = get_file_to_save_as(m_current_file);
    return !file.isEmpty() && write_design(file);
}

void GRV_MAIN_WINDOW_STANDALONE::process_splitters(QSettings& settings,
                                                   const std::function<void(QSplitter&, const QString&)>& function)
{
    settings.beginGroup(s_splitters_group);
    for (QSplitter* const splitter : findChildren<QSplitter*>())
    {
        const QStringList parts = splitter->objectName().split('_', Qt::KeepEmptyParts);
        if (parts.size() == 3 && parts[0] == "m" && parts[2] == "splitter")
            function(*splitter, parts[1]);
    }
    settings.endGroup();
}

void GRV_MAIN_WINDOW_STANDALONE::update_recent_file_actions()
{
    m_recent_files.erase(std::remove_if(m_recent_files.begin(), m_recent_files.end(),
                                        [](const QString& file) { return !QFile::exists(file); }),
                         m_recent_files.end());
    for (int j = 0; j < s_max_recent_files; ++j)
    {
        QAction* const entry = m_action_recent_file[static_cast<size_t>(j)];
        if (entry == nullptr)
            continue;
        if (j < m_recent_files.size())
        {
            const QString& file = m_recent_files[j];
            entry->setText(tr("&%1 %2").arg(j + 1).arg(stripped_name(file)));
            entry->setData(file);
            entry->setToolTip(file);
            entry->setStatusTip(tr("Open %1").arg(file));
            entry->setVisible(true);
        }
        else
        {
            entry->setVisible(false);
        }
    }
    if (m_recent_file_separator != nullptr)
        m_recent_file_separator->setVisible(!m_recent_files.isEmpty());
}

QString GRV_MAIN_WINDOW_STANDALONE::stripped_name(const QString& path)
{
    return QFileInfo(path).fileName();
}

void GRV_MAIN_WINDOW_STANDALONE::show_about_box()
{
    GRV_ABOUT about(this);
    about.exec();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_file_menu_aboutToShow()
{
    update_file_menu_actions();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_new_triggered()
{
    if (!model_is_loaded())
    {
        finalize_ui_with_family_and_design([this] { return determine_family_and_design(s_no_host_family, QString()); });
        return;
    }
    if (is_ok_to_continue())
    {
        reset_design();
        set_current_file(QString());
    }
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_open_triggered()
{
    if (!model_is_loaded())
    {
        finalize_ui_with_family_and_design([this] { return prompt_user_for_family_and_design(PROMPT_OPEN_EXISTING); });
        return;
    }
    if (is_ok_to_continue())
    {
        const QString file = get_file_to_open(m_current_file);
        if (!file.isEmpty())
            read_design(file);
    }
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_save_triggered()
{
    save();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_save_as_triggered()
{
    save_as();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_close_triggered()
{
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_exit_triggered()
{
    close();
}

void GRV_MAIN_WINDOW_STANDALONE::open_recent_file()
{
    const QAction* const entry = qobject_cast<const QAction*>(sender());
    if (entry == nullptr)
        return;
    const QString file = entry->data().toString();
    if (model_is_loaded())
    {
        if (is_ok_to_continue())
            read_design(file);
        return;
    }
    finalize_ui_with_family_and_design([this, file] { return determine_family_and_design(s_no_host_family, file); });
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_edit_menu_aboutToShow()
{
    update_edit_menu_actions();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_undo_triggered()
{
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_redo_triggered()
{
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_cut_triggered()
{
    edit_cut();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_copy_triggered()
{
    edit_copy();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_paste_triggered()
{
    edit_paste();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_delete_triggered()
{
    edit_delete();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_select_all_triggered()
{
    edit_select_all();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_resize_all_columns_triggered()
{
    resize_table_cells();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_recalculate_triggered()
{
    recalculate();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_recalculate_clicked()
{
    recalculate();
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_online_resources_triggered()
{
    // The documentation page shipped in the data folder.
    const QString page = QDir(QString::fromStdString(gen_get_common_misc_fullpath())).filePath(tr("doc/index.html"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void GRV_MAIN_WINDOW_STANDALONE::on_m_action_about_triggered()
{
    show_about_box();
}

void GRV_MAIN_WINDOW_STANDALONE::on_data_exported(QString filename)
{
    Q_UNUSED(filename);
    m_force_save_as = false;
}

extern "C" QMainWindow* power_zanm_create_main_window_exported()
{
    GRV_MAIN_WINDOW_STANDALONE* const window = new GRV_MAIN_WINDOW_STANDALONE(nullptr, Qt::WindowFlags());
    window->initialize_ui();
    return window;
}
