/*
 * Gives both standalone main windows their shared behaviour, as a template over a window base and
 * its form. Start-up runs through finalize_ui_with_family_and_design, which obtains a family and
 * perhaps a design, completes the base window and reads the design. New, Open and the recent files
 * take the same path while no model is loaded. Opening and saving update the current file, title,
 * recent files and last folders, and save and save_as choose their target from that state. An
 * accepted close writes layout and paths to QSettings.
 */
#include "grv_main_window_standalone_common.h"

#include "grv_open_link.h"
#include "grv_window_fit.h"

#include "grv_main_window.h"
#include "grv_main_window_new.h"
#include "ui_grv_main_window_standalone.h"
#include "ui_grv_main_window_standalone_new.h"

#include "front_component.h"
#include "grv_about.h"
#include "grv_controller.h"
#include "grv_debug.h"
#include "grv_design_file_names.h"
#include "grv_report_line.h"
#include "grv_zan_instance.h"
#include "grv_zan_instance_test_driver.h"
#include "zanm_cmdline.h"

#include "ksb_mem/mem_initializer.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
// These names address what is already in the users' settings: after a renaming, the stored value
// is no longer found and the window starts with its defaults.
const char* const s_window_geometry_key = "WindowGeometry";
const char* const s_window_state_key = "WindowState";
const char* const s_recent_files_key = "RecentFiles";
const char* const s_last_read_key = "LastReadPathname";
const char* const s_last_write_key = "LastWritePathname";
const char* const s_splitters_group = "Splitters";
// Goes into both saveState and restoreState. Qt rejects a state stored under another number, so
// raising it discards old dock layouts and the docks are sized as on a first start.
const int s_window_state_version = 1;
// The translation context of a window's texts: its form's.
const char* translation_context(const Ui::GRV_MAIN_WINDOW_STANDALONE*)
{
    return "GRV_MAIN_WINDOW_STANDALONE";
}

const char* translation_context(const Ui::GRV_MAIN_WINDOW_STANDALONE_NEW*)
{
    return "GRV_MAIN_WINDOW_STANDALONE_NEW";
}
} // namespace

template <typename WINDOW, typename FORM>
GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::GRV_MAIN_WINDOW_STANDALONE_COMMON(QWidget* parent,
                                                                                   Qt::WindowFlags flags)
    : WINDOW(parent, flags)
{
    // The cast stores the pointer under its interface type, which is the type a reader of the
    // property has to ask for. The variant does not own the window, so the pointer is good only as
    // long as the window lives.
    this->setProperty(GRV_ACTION_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_ACTION_MANAGER*>(this)));
    this->setProperty(GRV_FILE_MANAGER::s_property_name, QVariant::fromValue(static_cast<GRV_FILE_MANAGER*>(this)));
}

template <typename WINDOW, typename FORM>
GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::~GRV_MAIN_WINDOW_STANDALONE_COMMON() = default;

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::apply_standalone_form()
{
    // Comes first because it creates the form's actions and bars, which the rest of the class
    // uses. Setting the central widget afterwards makes the tab container replace one that the
    // form may have set.
    FORM::setupUi(this);
    this->setCentralWidget(this->m_tab_container);
    // The thermal recalculation controls at the right end of the menu bar:
    // a tool bar's row of their own would take the height that the pages'
    // row tables need on a small screen.
    this->menuBar()->setCornerWidget(this->create_thermal_recalc_widget(), Qt::TopRightCorner);
}

template <typename WINDOW, typename FORM>
QString GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::tr_window(const char* text)
{
    // The null pointer is not dereferenced: its type alone selects the overload, and with it the
    // context, at compile time. A new form needs its own translation_context overload or this does
    // not compile.
    return QCoreApplication::translate(translation_context(static_cast<const FORM*>(nullptr)), text);
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::initialize_ui()
{
    this->finalize_ui_pre_family_selection();
    // The choice is passed as a function, not as a result, because the callee may first have to
    // clear the command line that the choice could depend on.
    finalize_ui_with_family_and_design(
        [this] { return this->determine_family_and_design(WINDOW::s_no_host_family, QString()); });
}

template <typename WINDOW, typename FORM>
QAction* GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::action(ACTION id) const
{
    // Without a default case a compiler can warn when an ACTION value has no entry here. A value
    // that matches no case gives null, so callers have to be ready for that.
    switch (id)
    {
    case OPEN:
        return this->m_action_open;
    case NEW:
        return this->m_action_new;
    case SAVE:
        return this->m_action_save;
    case SAVE_AS:
        return this->m_action_save_as;
    case UNDO:
        return this->m_action_undo;
    case REDO:
        return this->m_action_redo;
    case CUT:
        return this->m_action_cut;
    case COPY:
        return this->m_action_copy;
    case PASTE:
        return this->m_action_paste;
    case DELETE:
        return this->m_action_delete;
    case SELECT_ALL:
        return this->m_action_select_all;
    }
    return nullptr;
}

template <typename WINDOW, typename FORM>
QString GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::get_file_to_open(const QString& start_path)
{
    // Gives an empty string when the user cancels. An empty start path, as for an untitled or
    // converted design, opens the dialog in the folder last read from.
    return QFileDialog::getOpenFileName(this, tr_window("Open WTR File"),
                                        start_path.isEmpty() ? m_last_read_path : start_path,
                                        tr_window("Wattrel Files (*.wtr *.wtr_import *.wtr.gz *.wtr_import.gz *.zan "
                                                  "*.zan_import *.zan.gz *.zan_import.gz *.mwtr *.mwtr.gz *.csv "
                                                  "*.csv.gz);;All Files (*.*)"));
}

template <typename WINDOW, typename FORM>
QString GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::get_file_to_save_as(const QString& start_path)
{
    // The dialog does not ask whether to replace a file that exists: Save As
    // asks, once it has refused a folder of the program's data.
    return QFileDialog::getSaveFileName(
        this, tr_window("Save WTR File"), start_path.isEmpty() ? m_last_write_path : start_path,
        tr_window("Wattrel Files (*.wtr *.zan);;All Files (*.*)"), nullptr, QFileDialog::DontConfirmOverwrite);
}

template <typename WINDOW, typename FORM>
QStringList GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::get_recent_files()
{
    return m_recent_files;
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::maybe_make_window_visible()
{
    // A batch run paints nothing, which spares the memory of painting and
    // the painter's complaints when memory runs out.
    if (!zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND).isEmpty())
        this->setUpdatesEnabled(false);
    this->show();
    // Handles the pending show events before control returns to the caller. Other queued events
    // can run here too.
    QCoreApplication::processEvents();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::load_window_settings()
{
    // The default constructor takes the storage place from the application's organization and
    // application names, so these have to be set before and be the same when save_window_settings
    // runs.
    QSettings settings;
    // Fails on the empty array that a missing key yields, so a first start is recognised without a
    // flag of its own in the settings.
    if (!this->restoreGeometry(settings.value(s_window_geometry_key).toByteArray()))
        grv_place_first_start(*this);
    else
        grv_fit_restored_geometry(*this);
    // The result is kept in a member because finalize_ui_with_family_and_design needs it again,
    // once the docks have their content. A layout of another state version counts as a first start
    // too.
    m_first_start_docks = !this->restoreState(settings.value(s_window_state_key).toByteArray(), s_window_state_version);
    if (m_first_start_docks)
        size_first_start_docks();
    m_recent_files = settings.value(s_recent_files_key).toStringList();
    // Drops files that have gone since the last run. It may run before the menu entries exist,
    // since null entries are skipped.
    update_recent_file_actions();
    m_last_read_path = settings.value(s_last_read_key).toString();
    m_last_write_path = settings.value(s_last_write_key).toString();
    // A splitter with no stored state keeps the sizes it already has.
    process_splitters(settings, [&settings](QSplitter& splitter, const QString& key) {
        if (settings.contains(key))
            splitter.restoreState(settings.value(key).toByteArray());
    });
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::size_first_start_docks()
{
    grv_size_first_start_docks(*this, *this->power_summary_dock(), *this->warnings_dock(), this->dock_of_its_own());
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::save_window_settings()
{
    QSettings settings;
    settings.setValue(s_window_geometry_key, this->saveGeometry());
    settings.setValue(s_window_state_key, this->saveState(s_window_state_version));
    settings.setValue(s_recent_files_key, m_recent_files);
    settings.setValue(s_last_read_key, m_last_read_path);
    settings.setValue(s_last_write_key, m_last_write_path);
    // Uses the same walk as loading, so the keys written here are the ones looked up at the next
    // start.
    process_splitters(settings, [&settings](QSplitter& splitter, const QString& key) {
        settings.setValue(key, splitter.saveState());
    });
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::setup_shortcuts()
{
    this->m_action_new->setShortcut(QKeySequence::New);
    this->m_action_open->setShortcut(QKeySequence::Open);
    this->m_action_save->setShortcut(QKeySequence::Save);
    this->m_action_save_as->setShortcut(QKeySequence::SaveAs);
    this->m_action_close->setShortcut(QKeySequence::Close);
    this->m_action_exit->setShortcut(QKeySequence::Quit);
    this->m_action_undo->setShortcut(QKeySequence::Undo);
    this->m_action_redo->setShortcut(QKeySequence::Redo);
    this->m_action_delete->setShortcut(QKeySequence::Delete);
    this->m_action_select_all->setShortcut(QKeySequence::SelectAll);
    // setShortcuts takes all the platform's bindings for a standard key, on Windows for example
    // both Ctrl+X and Shift+Delete for Cut, while setShortcut above takes just the primary one.
    this->m_action_cut->setShortcuts(QKeySequence::Cut);
    this->m_action_copy->setShortcuts(QKeySequence::Copy);
    this->m_action_paste->setShortcuts(QKeySequence::Paste);
    // Close is in no menu: the window itself carries it, so that its
    // shortcut reaches it.
    this->addAction(this->m_action_close);
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::setup_recent_file_list()
{
    // The loop variable is a reference to the pointer, so that the new action lands in the member
    // array. Entries start hidden until update_recent_file_actions gives them a file.
    for (QAction*& entry : m_action_recent_file)
    {
        entry = new QAction(this);
        entry->setVisible(false);
        QObject::connect(entry, &QAction::triggered, this,
                         &GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::open_recent_file);
        // Each entry goes directly before Exit and so after the entries inserted earlier, which
        // keeps array order: first, second, and so on, then the separator, then Exit.
        this->m_file_menu->insertAction(this->m_action_exit, entry);
    }
    m_recent_file_separator = this->m_file_menu->insertSeparator(this->m_action_exit);
    // Runs after the separator is made, because it also decides whether the separator shows.
    update_recent_file_actions();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::set_current_file(const QString& file)
{
    // An empty name stands for an untitled design. The call also forgets a conversion source and
    // clears the modified mark, so a caller that needs either of them has to set it afterwards.
    m_current_file = file;
    m_converted_from.clear();
    this->setWindowModified(false);
    QString shown = tr_window("Untitled");
    if (!file.isEmpty())
    {
        shown = stripped_name(file);
        add_recent_file(file);
    }
    // Qt replaces [*] by the modified mark while the window is flagged as modified, so each title
    // set here has to keep it.
    this->setWindowTitle(tr_window("%1[*]").arg(shown));
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::add_recent_file(const QString& file)
{
    // Removal and insertion use the same form of the path, so a file opened again moves to the
    // front and is not listed twice: a, b, c becomes c, a, b when c is opened. The list is not cut
    // here; files beyond the menu's entries just get no entry.
    const QString recent = grv_recent_file_path(file);
    m_recent_files.removeAll(recent);
    m_recent_files.prepend(recent);
    update_recent_file_actions();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::set_most_recent_path(const QString& path)
{
    m_last_read_path = path;
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::force_save_as()
{
    // Sends the next Save to the dialog even though a current file is set. The flag stays until
    // on_data_exported clears it.
    m_force_save_as = true;
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::set_status_bar_text(const QString& text, int milliseconds)
{
    this->m_statusbar->showMessage(text, milliseconds);
    // Lets the text appear even if the caller goes on with long work. Slots may run inside this
    // call, so callers cannot count on unchanged state after it.
    QCoreApplication::processEvents();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::opened_design(const QString& file,
                                                                    DESIGN_FILE_TERMS::IMPORT_FORMAT format)
{
    Q_UNUSED(format);
    // canonicalPath resolves symbolic links and gives the folder without the file name; it is
    // empty if the file does not exist.
    set_most_recent_path(QFileInfo(file).canonicalPath());
    set_current_file(file);
    this->resize_table_cells();
    // Once the estimate of the opened design has shown its figures, the
    // columns fit them too, and the row tables show their first rows.
    QTimer::singleShot(0, this, [this] {
        // Runs when control is back in the event loop. The window is the timer's context object,
        // so the call is dropped if the window is destroyed first.
        this->resize_table_cells();
        grv_fit_row_tables(*this);
    });
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::opened_converted_design(const QString& file,
                                                                              const QString& family_before)
{
    // Has to come first: through set_current_file it sets the current file, clears the conversion
    // source and writes a plain title, all of which the lines below replace.
    opened_design(file, DESIGN_FILE_TERMS::ZAN_FORMAT);
    // With no current file, Save goes to the Save As dialog and does not write over the source in
    // its old family.
    m_current_file.clear();
    m_converted_from = file;
    // The three values go into one arg call, which replaces all places in a single pass, so a file
    // name that itself contains %2 stays as it is.
    this->setWindowTitle(tr_window("%1 (converted from %2 to %3)[*]")
                             .arg(stripped_name(file), family_before, GRV_CONTROLLER::get_family_name(this->m_family)));
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::saved_design(const QString& file)
{
    // A save moves both folders, so the next Open starts where the design was written. Opening a
    // design moves just the read folder.
    set_most_recent_path(QFileInfo(file).canonicalPath());
    m_last_write_path = QFileInfo(file).canonicalPath();
    // Also clears the modified mark and the conversion source, so from now on Save aims at this
    // file.
    set_current_file(file);
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::closeEvent(QCloseEvent* event)
{
    // Settings are stored only if the close goes ahead. If the user answers Yes and then cancels
    // the save dialog, save returns false and the window stays open.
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

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::finalize_ui_with_family_and_design(
    const std::function<FAMILY_AND_DESIGN()>& family_and_design)
{
    // The design named on the command line opens with the first start-up
    // only; later ones open what the user chose.
    if (m_started)
        zanm_get_cmdline()->set_positional_arguments(QStringList());
    m_started = true;

    // Called after the command line has been cleared for a later start, so that the choice cannot
    // pick up the first start's design again.
    const FAMILY_AND_DESIGN chosen = family_and_design();
    const ZAN_FAMILY family = std::get<0>(chosen);
    const QString& design = std::get<1>(chosen);
    // No family was chosen: the window stays open without a model, and New, Open or a recent file
    // starts this method again.
    if (family == ZAN_FAMILY::INVALID)
        return;
    if (!this->finalize_ui_post_family_selection(family))
    {
        this->close();
        return;
    }
    // The instance is reached only after the family step has succeeded, and the signal is
    // connected before a design is read.
    QObject::connect(this->m_zan.get(), &GRV_ZAN_INSTANCE::data_exported, this,
                     &GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_data_exported);
    if (!design.isEmpty())
        this->read_design(design);
    this->populate_view_menu_actions(*this->m_view_menu);
    // On a first start the docks are sized again for what they now show:
    // the power summary and the thermal forms of the family. A restored
    // layout is kept where it shows them as a first start does.
    if (m_first_start_docks)
        size_first_start_docks();
    else
        grv_fit_restored_docks(*this, *this->power_summary_dock(), *this->warnings_dock());
}

template <typename WINDOW, typename FORM>
bool GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::is_ok_to_continue()
{
    // A batch run has nobody to answer, and the message box would block it. The null test covers
    // the time before an instance exists.
    if (!this->isWindowModified() || (this->m_zan != nullptr && this->m_zan->is_batch_mode()))
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::warning(
        this, tr_window("Wattrel"), tr_window("This design has been modified.\nDo you want to save your changes?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton);
    // Yes allows going on only if the save succeeds, so a cancelled dialog or a failed write keeps
    // the design.
    if (answer == QMessageBox::Yes)
        return save();
    // Cancel gives false, and so does closing the box with Escape, which Qt maps to the Cancel
    // button.
    return answer == QMessageBox::No;
}

template <typename WINDOW, typename FORM>
bool GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::refuse_save_without_model()
{
    // True means refused: the callers then return false, as for any save that did not happen. The
    // status bar shows the reason for 5000 ms, and no dialog opens.
    if (this->model_is_loaded())
        return false;
    set_status_bar_text(tr_window("There is no design to save."), 5000);
    return true;
}

template <typename WINDOW, typename FORM>
bool GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::save()
{
    if (refuse_save_without_model())
        return false;
    // A design read from the program's data folder (a bundled sample) is
    // never written over in place: Save asks for a name elsewhere.
    if (!m_force_save_as && !m_current_file.isEmpty() && !grv_is_inside_folder(m_current_file, data_folder()))
        return this->write_design(m_current_file);
    // Reached for an untitled or converted design, after force_save_as, and for a file inside the
    // data folder.
    return save_as();
}

template <typename WINDOW, typename FORM>
bool GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::save_as()
{
    if (refuse_save_without_model())
        return false;
    // After an import the current file is the export: the proposal is a
    // design file beside it, never the export itself.
    // A file of the data folder is proposed under its name in the folder last
    // saved in, or in the documents folder.
    // A converted design is proposed under a new name beside its source,
    // which names the family it became.
    const QString current =
        !m_converted_from.isEmpty()
            ? grv_converted_design_name(m_converted_from, GRV_CONTROLLER::get_family_name(this->m_family))
            : (m_force_save_as ? grv_design_name_for_import(m_current_file) : m_current_file);
    // A conversion source takes precedence over the forced Save As, and the plain current file is
    // the last choice. For an untitled design that is an empty name, and the proposal then has the
    // last written folder to go by.
    QString proposed = grv_save_proposal(current, data_folder(), m_last_write_path);
    // Nothing is written into the data folder, whatever name is typed: the
    // user learns why before any other question and chooses again, from a
    // folder outside it. A file that exists elsewhere is replaced on the
    // user's Yes; No brings the dialog back on the same name.
    for (;;)
    {
        // The extension is settled before the checks, so the folder test, the question about
        // replacing and the write all see the same name. An empty result ends the loop as a
        // cancelled save.
        const QString file = grv_with_design_extension(get_file_to_save_as(proposed));
        if (file.isEmpty())
            return false;
        const QFileInfo info(file);
        if (grv_is_inside_folder(file, data_folder()))
        {
            QMessageBox::warning(this, tr_window("Wattrel"),
                                 tr_window("%1 was not saved: its folder %2 holds the program's own data, among them "
                                           "the bundled samples, which stay as they are. Choose another folder.")
                                     .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
            // The proposal is worked out anew from the refused name, since reusing the name
            // unchanged would open the dialog in the data folder again.
            proposed = grv_save_proposal(file, data_folder(), m_last_write_path);
            continue;
        }
        // The name asked about is the one written, with the extension the
        // save adds.
        if (!info.exists() ||
            QMessageBox::question(this, tr_window("Wattrel"),
                                  tr_window("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            return this->write_design(file);
        proposed = file;
    }
}

template <typename WINDOW, typename FORM>
QString GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::data_folder()
{
    return grv_data_folder();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::process_splitters(
    QSettings& settings,
    const std::function<void(QSplitter&, const QString&)>& function)
{
    // Keys passed to the function are relative to this group, so the name part power is stored as
    // Splitters/power. The group has to be closed again, or later keys of the same object would
    // land in it.
    settings.beginGroup(s_splitters_group);
    for (QSplitter* const splitter : this->template findChildren<QSplitter*>())
    {
        // Only names of the form m_NAME_splitter take part: m_power_splitter gives three parts and
        // the key power, while m_left_top_splitter gives four and is passed over, as is a splitter
        // without a name. A splitter whose sizes should persist therefore needs a middle part
        // without underscores.
        const QStringList parts = splitter->objectName().split('_', Qt::KeepEmptyParts);
        if (parts.size() == 3 && parts[0] == "m" && parts[2] == "splitter")
            function(*splitter, parts[1]);
    }
    settings.endGroup();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::update_recent_file_actions()
{
    // Files that no longer exist leave the list itself and not just the menu, so they are gone
    // from the settings after the next save. The order of the others is kept.
    m_recent_files.erase(std::remove_if(m_recent_files.begin(), m_recent_files.end(),
                                        [](const QString& file) { return !QFile::exists(file); }),
                         m_recent_files.end());
    for (int j = 0; j < s_max_recent_files; ++j)
    {
        QAction* const entry = m_action_recent_file[static_cast<size_t>(j)];
        // The entries are null until setup_recent_file_list has made them, while the settings may
        // be loaded earlier.
        if (entry == nullptr)
            continue;
        if (j < m_recent_files.size())
        {
            const QString& file = m_recent_files[j];
            // The ampersand makes the digit the menu's access key: the first entry for board.wtr
            // reads &1 board.wtr. The number is filled in before the name, so percent signs in a
            // file name are not taken for places.
            entry->setText(tr_window("&%1 %2").arg(j + 1).arg(stripped_name(file)));
            // The full path travels with the action because the text shows only the file name;
            // open_recent_file reads it back from here.
            entry->setData(file);
            entry->setToolTip(file);
            entry->setStatusTip(tr_window("Open %1").arg(file));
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

template <typename WINDOW, typename FORM>
QString GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::stripped_name(const QString& path)
{
    // Cuts the folder off for display: /designs/board.wtr gives board.wtr.
    return QFileInfo(path).fileName();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::show_about_box()
{
    GRV_ABOUT about(this);
    // Blocks until the box is closed, which is why the dialog can live on the stack.
    about.exec();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_m_file_menu_aboutToShow()
{
    // Refreshes the actions right before the menu appears, so they match the state at that moment.
    this->update_file_menu_actions();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_m_action_new_triggered()
{
    // Without a model there is nothing to reset or to ask about, so New goes through the family
    // choice and the rest of the start-up.
    if (!this->model_is_loaded())
    {
        finalize_ui_with_family_and_design(
            [this] { return this->determine_family_and_design(WINDOW::s_no_host_family, QString()); });
        return;
    }
    if (is_ok_to_continue())
    {
        this->reset_design();
        // Follows the reset so that the emptied design ends up untitled and unmodified. An empty
        // name adds nothing to the recent files.
        set_current_file(QString());
    }
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_m_action_open_triggered()
{
    if (!this->model_is_loaded())
    {
        // Differs from New in the prompt, which is told that the user wants an existing design.
        finalize_ui_with_family_and_design(
            [this] { return this->prompt_user_for_family_and_design(WINDOW::PROMPT_OPEN_EXISTING); });
        return;
    }
    if (is_ok_to_continue())
    {
        // The question about unsaved changes comes before the dialog. Cancelling the dialog gives
        // an empty name and leaves the loaded design as it is.
        const QString file = get_file_to_open(m_current_file);
        if (!file.isEmpty())
            this->read_design(file);
    }
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_m_action_exit_triggered()
{
    // Goes through closeEvent, so unsaved changes are asked about and the settings are stored just
    // as when the window's close button is used.
    this->close();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::open_recent_file()
{
    // One slot serves all the entries and tells them apart by the sender, which is null when the
    // method is called directly and not by a signal.
    const QAction* const entry = qobject_cast<const QAction*>(this->sender());
    if (entry == nullptr)
        return;
    // A copy is needed: opening a design reorders the recent files and rewrites the data of these
    // entries. The lambda below captures it by value for the same reason.
    const QString file = entry->data().toString();
    if (this->model_is_loaded())
    {
        if (is_ok_to_continue())
            this->read_design(file);
        return;
    }
    finalize_ui_with_family_and_design(
        [this, file] { return this->determine_family_and_design(WINDOW::s_no_host_family, file); });
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_m_edit_menu_aboutToShow()
{
    this->update_edit_menu_actions();
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_m_action_online_resources_triggered()
{
    // The documentation page shipped in the data folder.
    const QString page = QDir(grv_data_folder()).filePath(tr_window("doc/index.html"));
    // fromLocalFile builds a proper file URL; a Windows path given to QUrl directly would have its
    // drive letter read as a scheme. The page name passes through tr_window, so a translation can
    // point to a page of its own.
    grv_open_link(this, QUrl::fromLocalFile(page));
}

template <typename WINDOW, typename FORM>
void GRV_MAIN_WINDOW_STANDALONE_COMMON<WINDOW, FORM>::on_data_exported(QString filename)
{
    Q_UNUSED(filename);
    // Ends the forced Save As, so Save may write to the current file again if there is one outside
    // the data folder.
    m_force_save_as = false;
}

// The template's bodies are in a source file, so other units can link only against the pairs
// instantiated here. Another standalone window needs a line here and a translation_context
// overload for its form.
template class GRV_MAIN_WINDOW_STANDALONE_COMMON<GRV_MAIN_WINDOW<QMainWindow>, Ui::GRV_MAIN_WINDOW_STANDALONE>;
template class GRV_MAIN_WINDOW_STANDALONE_COMMON<GRV_MAIN_WINDOW_NEW<QMainWindow>, Ui::GRV_MAIN_WINDOW_STANDALONE_NEW>;
