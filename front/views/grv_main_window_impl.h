#pragma once

// The definitions of the main-window template, for the files that
// instantiate it over a main-window base (grv_main_window.cpp over
// QMainWindow, the host windows over the host's frame window). Include it
// from one source file per base only.

#include "grv_main_window.h"

#include "front_component.h"
#include "grv_action_manager.h"
#include "grv_assert.h"
#include "grv_clipboard_support.h"
#include "grv_controller.h"
#include "grv_debug.h"
#include "grv_power_summary.h"
#include "grv_power_summary_new.h"
#include "grv_report_line.h"
#include "grv_table_widget_item.h"
#include "grv_zan_instance.h"
#include "grv_zan_instance_test_driver.h"
#include "zanm_cmdline.h"

#include "ksb_cfg_ini/cfg_ini.h"
#include "wsb_vfcq/vfcq_grid_table_header_view.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"
#include "wsb_vfcq/vfcq_icon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <set>

namespace
{
// The window's texts are translated in the context of its form.
QString tr_window(const char* text)
{
    return QCoreApplication::translate("GRV_MAIN_WINDOW", text);
}

// The dynamic property of a page widget that holds its View menu action.
constexpr const char* s_sync_action_property = "sync-action";

const char* const s_dock_style_sheet =
    "QDockWidget { color: white; } "
    "QDockWidget::title { background: rgb(0, 113, 203); } "
    "QDockWidget::close-button, QDockWidget::float-button { background: lightgray; } "
    "QDockWidget::close-button:hover, QDockWidget::float-button:hover { background: white; } "
    "QDockWidget::close-button:pressed, QDockWidget::float-button:pressed { background: gray; }";

// The clipboard support of a widget that has none: does nothing, allows
// nothing.
class NO_CLIPBOARD_SUPPORT final : public GRV_CLIPBOARD_SUPPORT
{
public:
    void copy() override {}
    void paste() override {}
    void del() override {}
    void select_all() override {}
    void cut() override {}
    bool can_copy() const override { return false; }
    bool can_paste() const override { return false; }
    bool can_delete() const override { return false; }
    bool can_select_all() const override { return false; }
    bool can_cut() const override { return false; }
};

// The fields the thermal flags remove: bit 0 the user junction temperature,
// bit 1 the ambient, maximum junction, case and package resistance fields.
const char* const s_user_tj_fields[] = {"Main_User_Tj"};
const char* const s_ambient_fields[] = {"MainTA", "MainTJMAX", "MainPsiCARecommended", "MainPsiJCMax", "MainTCASE"};
// Fields that a family's devices do not have.
const char* const s_serenta_removed_fields[] = {"Main_VCCLVoltage",     "PLLfPLLUtilization", "PLLATXPLLUtilization",
                                                "PLLCMUPLLUtilization", "IO3V_Utilization",   "HPSIO_Utilization"};
const char* const s_talvex10_removed_fields[] = {"HSSIAIBPower", "RAMESRAMUtilization"};
// Fields of the form that no family feeds: the Thermal page's single Psi JC
// Max editor (the thermal table shows the value at each of its three core
// temperatures).
const char* const s_unfed_fields[] = {"ThermalPsiJCMax"};

bool show_adc_tab()
{
    return cfg_is_on("zanm_show_adc_tab", VESSIK_FALSE) != 0;
}
} // namespace

template <typename BASE>
GRV_MAIN_WINDOW<BASE>::~GRV_MAIN_WINDOW()
{
    delete m_zan;
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::finalize_ui_pre_family_selection()
{
    // The Report page's rail configuration is the same range as the
    // Dovriant page's.
    m_report_power_rail_config->setObjectName(QStringLiteral("PowerRailConfig"));

    auto* error_model = new GRV_ERROR_WARNING_MODEL(this);
    auto* proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(error_model);
    error_warning_view->setModel(proxy);
    error_warning_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    error_warning_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    error_warning_view->sortByColumn(0, Qt::AscendingOrder);

    for (QTableView* table : this->template findChildren<QTableView*>())
    {
        table->setSelectionMode(QAbstractItemView::ContiguousSelection);
        if (table->editTriggers() != QAbstractItemView::NoEditTriggers)
            table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                   QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    }

    QObject::connect(
        error_model, &GRV_ERROR_WARNING_MODEL::clear_warning_and_error_flag, this,
        [this](const QString& sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type) { set_flag_on_tab(sheet, type, false); });
    QObject::connect(
        error_model, &GRV_ERROR_WARNING_MODEL::set_warning_and_error_flag, this,
        [this](const QString& sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type) { set_flag_on_tab(sheet, type, true); });
    QObject::connect(error_warning_view, &QAbstractItemView::doubleClicked, this,
                     [this](const QModelIndex& index) { jump_to_tab_from_warning_error_list(index); });
    QObject::connect(m_tab_container, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        if (m_tab_flags.value(index, TAB_FLAG_NONE) != TAB_FLAG_NONE)
            m_dock_warnings_and_errors->setVisible(true);
    });

    for (QSplitter* splitter : this->template findChildren<QSplitter*>())
        splitter->setChildrenCollapsible(false);

    this->tabifyDockWidget(m_dock_device_selection, m_dock_thermal_analysis);
    m_dock_device_selection->raise();

    for (QDockWidget* dock : this->template findChildren<QDockWidget*>())
        dock->setStyleSheet(QString::fromLatin1(s_dock_style_sheet));

    setup_shortcuts();
    setup_recent_file_list();
    load_window_settings();
    set_current_file(QString());
    m_tab_container->setCurrentWidget(m_main_tab);

    // Label texts come from the model.
    const QRegularExpression label_name(QStringLiteral("(.*)_Label(.*)"));
    for (QLabel* label : this->template findChildren<QLabel*>())
        if (label_name.match(label->objectName()).hasMatch())
            label->setText(QString());

    m_recalculate->setText(QString());
    m_recalculate->setIcon(vfcq_get_icon(VFCQ_ICON_RECALCULATE));

    central_widget()->setEnabled(false);
    m_dock_device_selection->setEnabled(false);
    m_dock_thermal_analysis->setEnabled(false);
    resize_table_cells();
    maybe_make_window_visible();
}

template <typename BASE>
bool GRV_MAIN_WINDOW<BASE>::finalize_ui_post_family_selection(ZAN_FAMILY family)
{
    const int thermal_flags = GRV_CONTROLLER::get_thermal_field_flags(family);
    if ((thermal_flags & 1) == 0)
        for (const char* field : s_user_tj_fields)
            remove_field(QString::fromLatin1(field));
    if ((thermal_flags & 2) == 0)
        for (const char* field : s_ambient_fields)
            remove_field(QString::fromLatin1(field));
    for (const char* field : s_unfed_fields)
        remove_field(QString::fromLatin1(field));

    if (family == ZAN_FAMILY::WAVENHOLT)
    {
        remove_tab(m_adc_tab);
        remove_tab(m_hbm_tab);
        for (const char* field : s_serenta_removed_fields)
            remove_field(QString::fromLatin1(field));
    }
    else if (family == ZAN_FAMILY::KAZRIN)
    {
        if (!show_adc_tab())
            remove_tab(m_adc_tab);
        for (const char* field : s_talvex10_removed_fields)
            remove_field(QString::fromLatin1(field));
    }

    create_power_summary(family);
    bind_table_widget_items();

    set_status_bar_text(tr_window("Initializing %1 model . . .").arg(GRV_CONTROLLER::get_family_name(family)), 1000);

    // A run of the script driver must never wait for a user: its start-up
    // messages become debug lines and count against the run.
    const bool batch_mode = !zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND).isEmpty();
    m_zan = GRV_ZAN_INSTANCE::create_instance(this, family, batch_mode);
    if (m_zan == nullptr)
        return false;

    const QRegularExpression rail_config_label(QStringLiteral("PowerRailConfig_Label*"));
    for (QLabel* label : this->template findChildren<QLabel*>())
    {
        if (!rail_config_label.match(label->objectName()).hasMatch())
            continue;
        auto* combo_box = qobject_cast<QComboBox*>(label->buddy());
        if (combo_box != nullptr && combo_box->count() == 0)
        {
            combo_box->hide();
            label->hide();
        }
    }

    QObject::connect(m_zan, &GRV_ZAN_INSTANCE::user_changed_zan, this, [this] { design_is_modified(); });
    QObject::connect(m_zan, &GRV_ZAN_INSTANCE::data_imported, this,
                     [this](const QString& file, IMPORT_DATA::IMPORT_FORMAT format) {
                         if (format == IMPORT_DATA::ZANO_FORMAT)
                             force_save_as();
                         opened_design(file, format);
                     });
    QObject::connect(m_zan, &GRV_ZAN_INSTANCE::data_exported, this,
                     [this](const QString& file) { saved_design(file); });

    resize_table_cells();
    central_widget()->setEnabled(true);
    m_dock_device_selection->setEnabled(true);
    m_dock_thermal_analysis->setEnabled(true);
    ThermalRecalcMode_Label->setText(ThermalRecalcMode_Label->text() + QLatin1Char(':'));

    // Last: the driver may close the window.
    GRV_ZAN_INSTANCE_TEST_DRIVER(*m_zan).run();
    return true;
}

template <typename BASE>
typename GRV_MAIN_WINDOW<BASE>::FAMILY_AND_DESIGN GRV_MAIN_WINDOW<BASE>::determine_family_and_design(
    ZAN_FAMILY family,
    const QString& design_in)
{
    enum SOURCE
    {
        SOURCE_NONE,
        SOURCE_CMDLINE,
        SOURCE_HOST,
        SOURCE_DESIGN_FILE,
        SOURCE_DESIGN_FILE_WITHOUT_FAMILY
    };

    const ZANM_CMDLINE& cmdline = *zanm_get_cmdline();
    QString family_text = cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_FAMILY);
    if (family_text.isEmpty())
        family_text = cmdline.get_option(ZANM_CMDLINE::FAMILY_ID);
    QString design = design_in;
    if (!cmdline.get_positional_arguments().isEmpty())
        design = cmdline.get_positional_arguments().first();

    SOURCE source = SOURCE_NONE;
    if (!family_text.isEmpty())
    {
        source = SOURCE_CMDLINE;
        family = GRV_CONTROLLER::get_family(GRV_CONTROLLER::normalize_family_name(family_text));
    }
    else if (family != s_no_host_family)
    {
        source = SOURCE_HOST;
    }
    else if (!design.isEmpty())
    {
        const GRV_CONTROLLER::DESIGN_FILE_FAMILY found = GRV_CONTROLLER::get_design_file_family(design);
        if (!found.family.isEmpty())
        {
            source = SOURCE_DESIGN_FILE;
            family = GRV_CONTROLLER::get_family(GRV_CONTROLLER::normalize_family_name(found.family));
        }
        else
        {
            source = SOURCE_DESIGN_FILE_WITHOUT_FAMILY;
            family = ZAN_FAMILY::INVALID;
        }
    }
    else
    {
        family = ZAN_FAMILY::INVALID;
    }
    if (source != SOURCE_NONE && !GRV_CONTROLLER::is_family_supported(family))
        family = ZAN_FAMILY::INVALID;

    if (family != ZAN_FAMILY::INVALID && !design.isEmpty())
    {
        // An export file of the host design tool cannot be read as another
        // family than its own.
        const GRV_CONTROLLER::DESIGN_FILE_FAMILY found = GRV_CONTROLLER::get_design_file_family(design);
        if (found.source == 1 && GRV_CONTROLLER::get_family(found.family) != family)
        {
            if (source == SOURCE_HOST)
                return prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::PROJECT_FAMILY_MISMATCH, family, design,
                                                         PROMPT_DEFAULT);
            if (source == SOURCE_CMDLINE)
                return prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::CMDLINE_FAMILY_MISMATCH, family, design,
                                                         PROMPT_DEFAULT);
        }
        return FAMILY_AND_DESIGN(family, design);
    }
    if (family != ZAN_FAMILY::INVALID)
        return FAMILY_AND_DESIGN(family, design);

    static const QMap<int, GRV_FAMILY_SELECTOR::MESSAGE> s_messages = {
        {SOURCE_NONE, GRV_FAMILY_SELECTOR::NO_MESSAGE},
        {SOURCE_DESIGN_FILE_WITHOUT_FAMILY, GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE},
        {SOURCE_CMDLINE, GRV_FAMILY_SELECTOR::UNSUPPORTED_CMDLINE_FAMILY},
        {SOURCE_DESIGN_FILE, GRV_FAMILY_SELECTOR::UNSUPPORTED_DESIGN_FAMILY},
        {SOURCE_HOST, GRV_FAMILY_SELECTOR::UNSUPPORTED_PROJECT_FAMILY},
    };
    return prompt_user_for_family_and_design(s_messages.value(source), GRV_CONTROLLER::get_default_family(), design,
                                             PROMPT_DEFAULT);
}

template <typename BASE>
typename GRV_MAIN_WINDOW<BASE>::FAMILY_AND_DESIGN GRV_MAIN_WINDOW<BASE>::prompt_user_for_family_and_design(
    GRV_FAMILY_SELECTOR::MESSAGE message,
    ZAN_FAMILY family,
    const QString& design,
    PROMPT_STYLE style)
{
    const QString test_command = zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND);
    if (!test_command.isEmpty())
    {
        // Nobody would answer the dialog: the run fails at once.
        const QString reason = GRV_FAMILY_SELECTOR::message_text(message);
        grv_write_report_line(QStringLiteral("E | %1 | %2")
                                  .arg(test_command, reason.isEmpty()
                                                         ? QStringLiteral("No family given: name one with --family")
                                                         : reason));
        GRV_ZAN_INSTANCE_TEST_DRIVER::shut_down(1);
        return FAMILY_AND_DESIGN(ZAN_FAMILY::INVALID, QString());
    }

    GRV_FAMILY_SELECTOR selector(family, this, message, design);
    if (style == PROMPT_OPEN_EXISTING)
        selector.set_open_existing_design_file(true);
    if (selector.exec() != QDialog::Accepted)
        return FAMILY_AND_DESIGN(ZAN_FAMILY::INVALID, QString());
    return FAMILY_AND_DESIGN(selector.family(), selector.design_filename());
}

template <typename BASE>
typename GRV_MAIN_WINDOW<BASE>::FAMILY_AND_DESIGN GRV_MAIN_WINDOW<BASE>::prompt_user_for_family_and_design(
    PROMPT_STYLE style)
{
    return prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::NO_MESSAGE, GRV_CONTROLLER::get_default_family(),
                                             QString(), style);
}

template <typename BASE>
QWidget* GRV_MAIN_WINDOW<BASE>::central_widget() const
{
    return m_tab_container;
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::edit_cut()
{
    focus_widget_clipboard().cut();
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::edit_copy() const
{
    focus_widget_clipboard().copy();
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::edit_paste()
{
    focus_widget_clipboard().paste();
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::edit_delete()
{
    focus_widget_clipboard().del();
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::edit_select_all() const
{
    focus_widget_clipboard().select_all();
}

template <typename BASE>
bool GRV_MAIN_WINDOW<BASE>::read_design(const QString& file)
{
    GRV_ASSERT(m_zan != nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    set_status_bar_text(tr_window("Reading %1 . . .").arg(file), 2000);
    QTimer::singleShot(200, [] { QApplication::restoreOverrideCursor(); });
    return m_zan->import_file(file);
}

template <typename BASE>
bool GRV_MAIN_WINDOW<BASE>::write_design(const QString& file)
{
    GRV_ASSERT(m_zan != nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    set_status_bar_text(tr_window("Writing %1 . . .").arg(file), 2000);
    QTimer::singleShot(200, [] { QApplication::restoreOverrideCursor(); });
    return m_zan->export_zan(file);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::reset_design()
{
    GRV_ASSERT(m_zan != nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_zan->reset();
    QApplication::restoreOverrideCursor();
    set_current_file(QString());
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::recalculate()
{
    if (m_zan == nullptr)
        return;
    set_status_bar_text(tr_window("Recalculating . . ."), 500);
    m_zan->recalculate();
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::resize_table_cells()
{
    for (VFCQ_GRID_TABLE_VIEW* view : this->template findChildren<VFCQ_GRID_TABLE_VIEW*>())
    {
        VFCQ_GRID_TABLE_HEADER_VIEW* const headers[] = {view->grid_header_view(Qt::Vertical),
                                                        view->grid_header_view(Qt::Horizontal)};
        for (VFCQ_GRID_TABLE_HEADER_VIEW* header : headers)
            if (header != nullptr)
                header->resize_to_default_cell_sizes();
        // Hidden while it measures, so that it lays itself out once.
        const bool was_hidden = view->isHidden();
        view->hide();
        view->resizeColumnsToContents();
        view->resizeRowsToContents();
        if (!was_hidden)
            view->show();
        for (VFCQ_GRID_TABLE_HEADER_VIEW* header : headers)
            if (header != nullptr)
                header->save_as_default_sizes();
    }
}

template <typename BASE>
QWidget* GRV_MAIN_WINDOW<BASE>::get_tab_by_backend_name(const QString& name) const
{
    // Back-end page names may hold "-" ("IO-IP"), which object names do not.
    QString widget_name = QStringLiteral("m_") + name.toLower() + QStringLiteral("_tab");
    widget_name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return m_tab_container->findChild<QWidget*>(widget_name);
}

template <typename BASE>
int GRV_MAIN_WINDOW<BASE>::get_tab_index_by_backend_name(const QString& name) const
{
    QWidget* tab = get_tab_by_backend_name(name);
    return tab == nullptr ? -1 : m_tab_container->indexOf(tab);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::set_flag_on_tab(const QString& page, GRV_ERROR_WARNING_MODEL::MSG_TYPE type, bool on)
{
    const int index = get_tab_index_by_backend_name(page);
    if (index == -1)
        return;
    uint32_t& flags = m_tab_flags[index];
    if (on)
        flags |= map_msg_type_to_tab_flag(type);
    else
        flags &= ~static_cast<uint32_t>(map_msg_type_to_tab_flag(type));
    update_flag_on_tab(index);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::update_flag_on_tab(int index)
{
    const uint32_t flags = m_tab_flags[index];
    QIcon icon;
    if ((flags & TAB_FLAG_ERROR) != 0)
        icon = vfcq_get_icon(VFCQ_ICON_MESSAGE_ERROR);
    else if ((flags & TAB_FLAG_WARNING) != 0)
        icon = vfcq_get_icon(VFCQ_ICON_MESSAGE_WARNING);
    else if ((flags & TAB_FLAG_OTHER) != 0)
        icon = vfcq_get_icon(VFCQ_ICON_MESSAGE_INFORMATION);
    m_tab_container->setTabIcon(index, icon);
}

template <typename BASE>
typename GRV_MAIN_WINDOW<BASE>::TAB_FLAG GRV_MAIN_WINDOW<BASE>::map_msg_type_to_tab_flag(
    GRV_ERROR_WARNING_MODEL::MSG_TYPE type) const
{
    switch (type)
    {
    case GRV_ERROR_WARNING_MODEL::ERROR:
        return TAB_FLAG_ERROR;
    case GRV_ERROR_WARNING_MODEL::WARNING:
        return TAB_FLAG_WARNING;
    case GRV_ERROR_WARNING_MODEL::OTHER:
        return TAB_FLAG_OTHER;
    }
    return TAB_FLAG_NONE;
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::jump_to_tab_from_warning_error_list(const QModelIndex& index)
{
    if (!index.isValid() || index.model() == nullptr)
        return;
    const QString page = index.model()->index(index.row(), 0, index.parent()).data(Qt::DisplayRole).toString();
    if (QWidget* tab = get_tab_by_backend_name(page))
        show_tab(tab);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::populate_view_menu_actions(QMenu& menu)
{
    menu.addSeparator();
    for (QDockWidget* dock : this->template findChildren<QDockWidget*>())
    {
        QAction* toggle = dock->toggleViewAction();
        toggle->setStatusTip(tr_window("Toggle %1 dock visibility").arg(dock->windowTitle()));
        menu.addAction(toggle);
    }

    menu.addSeparator();
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int index = 0; index < m_tab_container->count(); ++index)
    {
        QWidget* page = m_tab_container->widget(index);
        const QString text = m_tab_container->tabText(index);
        QAction* action = menu.addAction(text);
        action->setShortcut(QKeySequence());
        action->setEnabled(page->isEnabled());
        action->setCheckable(true);
        action->setStatusTip(tr_window("Switch to %1 tab").arg(text));
        action->setChecked(index == m_tab_container->currentIndex());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, this, [this, page] { show_tab(page); });
        page->setProperty(s_sync_action_property, QVariant::fromValue(action));
    }

    QObject::connect(m_tab_container, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = m_tab_container->widget(index);
        if (page == nullptr)
            return;
        if (auto* action = page->property(s_sync_action_property).value<QAction*>())
            action->setChecked(true);
    });
}

template <typename BASE>
QWidget* GRV_MAIN_WINDOW<BASE>::create_thermal_recalc_widget()
{
    auto* widget = new QWidget(this);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ThermalRecalcMode_Label);
    ThermalRecalcMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(ThermalRecalcMode);
    layout->addWidget(m_recalculate);
    return widget;
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::design_is_modified()
{
    this->setWindowModified(true);
    enable_save_menu();
}

template <typename BASE>
GRV_CLIPBOARD_SUPPORT& GRV_MAIN_WINDOW<BASE>::focus_widget_clipboard() const
{
    static NO_CLIPBOARD_SUPPORT s_no_clipboard_support;
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return s_no_clipboard_support;
    QVariant value = focus->property(GRV_CLIPBOARD_SUPPORT::s_property_name);
    if (!value.isValid() || !value.convert(GRV_CLIPBOARD_SUPPORT::metatype_id()))
        return s_no_clipboard_support;
    GRV_CLIPBOARD_SUPPORT* support = value.value<GRV_CLIPBOARD_SUPPORT*>();
    return support != nullptr ? *support : s_no_clipboard_support;
}

namespace
{
// The action manager for the edit and file actions: the focused widget's
// when it lies in the window, else the window's own.
GRV_ACTION_MANAGER* window_action_manager(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == window || window->isAncestorOf(focus)))
        return GRV_ACTION_MANAGER::get(focus);
    return GRV_ACTION_MANAGER::get(window);
}

void enable_action(GRV_ACTION_MANAGER* manager, GRV_ACTION_MANAGER::ACTION id, bool enabled)
{
    if (manager == nullptr)
        return;
    if (QAction* action = manager->action(id))
        action->setEnabled(enabled);
}
} // namespace

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::update_edit_menu_actions()
{
    GRV_ACTION_MANAGER* manager = window_action_manager(this);
    const GRV_CLIPBOARD_SUPPORT& support = focus_widget_clipboard();
    enable_action(manager, GRV_ACTION_MANAGER::CUT, support.can_cut());
    enable_action(manager, GRV_ACTION_MANAGER::COPY, support.can_copy());
    enable_action(manager, GRV_ACTION_MANAGER::PASTE, support.can_paste());
    enable_action(manager, GRV_ACTION_MANAGER::DELETE, support.can_delete());
    enable_action(manager, GRV_ACTION_MANAGER::SELECT_ALL, support.can_select_all());
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::update_file_menu_actions()
{
    GRV_ACTION_MANAGER* manager = window_action_manager(this);
    enable_action(manager, GRV_ACTION_MANAGER::SAVE, model_is_loaded());
    enable_action(manager, GRV_ACTION_MANAGER::SAVE_AS, model_is_loaded());
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::show_tab(QWidget* tab)
{
    if (m_tab_container->indexOf(tab) != -1)
        m_tab_container->setCurrentWidget(tab);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::remove_field(const QString& name)
{
    const QString label_name = name + QStringLiteral("_Label");
    for (QWidget* widget : this->template findChildren<QWidget*>())
        if (widget->objectName() == name || widget->objectName() == label_name)
            widget->deleteLater();
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::remove_tab(QWidget* page)
{
    const int index = m_tab_container->indexOf(page);
    if (index != -1)
        m_tab_container->removeTab(index);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::create_power_summary(ZAN_FAMILY family)
{
    // Style 2 has no form of its own in this layout: it shows style 1's.
    QWidget* summary = nullptr;
    if (GRV_CONTROLLER::get_power_summary_style(family) == 0)
    {
        auto* summary_form = new GRV_POWER_SUMMARY(m_dock_power_summary_contents);
        if (!show_adc_tab())
        {
            const QList<QTableWidgetItem*> adc =
                summary_form->m_power_summary_table->findItems(QStringLiteral("Main_ADCTotalPower"), Qt::MatchExactly);
            GRV_ASSERT(!adc.isEmpty());
            summary_form->m_power_summary_table->removeRow(adc.first()->row());
        }
        summary = summary_form;
    }
    else
    {
        summary = new GRV_POWER_SUMMARY_NEW(m_dock_power_summary_contents);
    }
    summary->setObjectName(QStringLiteral("m_power_summary"));
    // The form's empty placeholder gives way, so that one widget bears the
    // name.
    delete m_power_summary;
    m_power_summary = summary;
    m_dock_power_summary_layout->addWidget(summary);
}

template <typename BASE>
void GRV_MAIN_WINDOW<BASE>::bind_table_widget_items()
{
    for (QTableWidget* table : this->template findChildren<QTableWidget*>())
    {
        std::set<int> label_columns;
        for (int row = 0; row < table->rowCount(); ++row)
        {
            for (int col = 0; col < table->columnCount(); ++col)
            {
                QTableWidgetItem* item = table->item(row, col);
                if (item == nullptr)
                {
                    GRV_DEBUG(4, "warning: table '%s' has no item at location (%d, %d)",
                              qPrintable(table->objectName()), row, col);
                    continue;
                }
                const QString text = item->text();
                if (text.startsWith(QStringLiteral("x_")))
                {
                    // A fixed label.
                    item->setText(text.mid(2));
                    label_columns.insert(col);
                    continue;
                }
                auto* bound = new GRV_TABLE_WIDGET_ITEM(text, table);
                bound->setFont(item->font());
                bound->setTextAlignment(item->textAlignment());
                bound->setFlags(item->flags());
                bound->setBackground(item->background());
                table->setItem(row, col, bound);
            }
        }
        // A column of labels is as wide as its longest label, so that none
        // is cut ("Total, Before ... Savings").
        for (const int col : label_columns)
            table->resizeColumnToContents(col);
    }
}
