#pragma once

// The definitions of the template, included by the files that instantiate it
// over the base window of each front end.
#include "grv_main_window_common.h"
#include "grv_window_fit.h"

#include "front_component.h"
#include "grv_action_manager.h"
#include "grv_assert.h"
#include "grv_clipboard_support.h"
#include "grv_combo_box.h"
#include "grv_controller.h"
#include "grv_debug.h"
#include "grv_device_parameters.h"
#include "grv_junction_temperature.h"
#include "grv_line_edit.h"
#include "grv_main_notes.h"
#include "grv_model_group_factory.h"
#include "grv_open_link.h"
#include "grv_report_line.h"
#include "grv_table_view.h"
#include "grv_table_widget_item.h"
#include "grv_thermal_analysis.h"
#include "grv_vid_sides.h"
#include "grv_zan_instance.h"
#include "grv_zan_instance_test_driver.h"
#include "zanm_cmdline.h"

#include "ui_grv_main_window.h"
#include "ui_grv_main_window_new.h"

#include "ksb_cfg_ini/cfg_ini.h"
#include "ksb_mem/mem_initializer.h"
#include "wsb_vfcq/vfcq_grid_table_header_view.h"
#include "wsb_vfcq/vfcq_grid_table_view.h"
#include "wsb_vfcq/vfcq_icon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <set>
#include <utility>

namespace
{
// The window's texts are translated in the context of the main window.
QString tr_window(const char* text)
{
    return QCoreApplication::translate("GRV_MAIN_WINDOW", text);
}

// Why a design file gives no family to open it as, in the words of its
// reader: it is missing, cannot be read, is damaged, was cut short before its
// family block, or names none; empty when it names a family. A batch run
// names the input file and sends the user to --family, the window names the
// design file and sends the user to the family list below the text.
QString family_problem_of_file(const QString& file, const GRV_CONTROLLER::DESIGN_FILE_FAMILY& found, bool batch)
{
    const QFileInfo info(file);
    const QString noun = batch ? tr_window("The input file \"%1\"").arg(file)
                               : tr_window("The design file \"%1\"").arg(file);
    if (!info.exists())
        return tr_window("%1 does not exist.").arg(noun);
    if (!info.isFile())
        return tr_window("%1 is not a file.").arg(noun);
    if (found.source == 2 && !found.problem.isEmpty())
        return tr_window("%1 cannot be read: %2").arg(noun, found.problem);
    if (!found.problem.isEmpty())
        return tr_window("%1 is damaged: %2").arg(noun, found.problem);
    if (found.source == 2)
        return info.size() == 0 ? tr_window("%1 is empty.").arg(noun)
                                : tr_window("%1 is neither a design file (.wtr) nor an export of the host tool "
                                            "(.mwtr).")
                                      .arg(noun);
    if (found.cut_before_family_at != 0)
        return (batch ? tr_window("%1 was cut short at line %2, before its family block, which every save writes: "
                                  "name its family with --family to open what it holds")
                      : tr_window("%1 was cut short at line %2, before its family block, which every save writes: "
                                  "choose its family below to open what it holds."))
            .arg(noun)
            .arg(found.cut_before_family_at);
    if (found.family.isEmpty())
        return batch ? tr_window("%1 names no family: name one with --family").arg(noun)
                     : tr_window("%1 names no family: choose one below to open it.").arg(noun);
    return QString();
}

// The dynamic property of a page widget that holds its View menu action.
constexpr const char* s_sync_action_property = "sync-action";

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
// Serenta's engine takes no core voltage and no voltage identification of
// the Main page: its rails run at the part's voltages.
const char* const s_serenta_removed_fields[] = {"Main_VCCLVoltage",     "Main_VIDEnabled",    "Main_VCCIOVoltage",
                                                "Main_VCCEHTVoltage",   "PLLfPLLUtilization", "PLLATXPLLUtilization",
                                                "PLLCMUPLLUtilization", "IO3V_Utilization",   "HPSIO_Utilization"};
// Row tables of Serenta groups that the forms lack: the table and the group
// whose table goes below it (a table added before may hold the next).
const std::pair<const char*, const char*> s_serenta_added_row_tables[] = {{"logic_row_group", "lutram_row_group"},
                                                                          {"xcvr_row", "umt_row"},
                                                                          {"umt_row", "xcvr_pll_row"}};
const char* const s_talvex10_removed_fields[] = {"HSSIAIBPower", "RAMESRAMUtilization"};
// The height of a handle between the panes of a page's splitter.
const int s_page_splitter_handle_width = 4;
// Fields of the form that no family feeds: the Thermal page's single Psi JC
// Max editor (the thermal table shows the value at each of its three core
// temperatures).
const char* const s_unfed_fields[] = {"ThermalPsiJCMax"};

// Makes a bound item table no narrower than its columns: the row titles,
// each column's width, and for a stretched last column of figures its title
// or a figure of four digits and three decimals in its first item's font,
// whichever is wider.
void fit_table_width(QTableWidget& table)
{
    const QHeaderView* const titles = table.horizontalHeader();
    const int columns = table.columnCount();
    int width =
        2 * table.frameWidth() + (table.verticalHeader()->isHidden() ? 0 : table.verticalHeader()->sizeHint().width());
    for (int col = 0; col < columns; ++col)
    {
        if (table.isColumnHidden(col))
            continue;
        if (!(titles->stretchLastSection() && col == columns - 1))
        {
            width += table.columnWidth(col);
            continue;
        }
        const QTableWidgetItem* const first = table.rowCount() > 0 ? table.item(0, col) : nullptr;
        const QFontMetrics figures(first != nullptr ? first->font() : table.font());
        const int margin = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
        width += std::max(titles->isHidden() ? 0 : titles->sectionSizeHint(col),
                          figures.horizontalAdvance(QStringLiteral("0000.000")) + margin);
    }
    table.setMinimumWidth(width);
}

// Hides the bound editors whose range the model does not have, with their
// labels: an empty box without a title tells the user nothing.
void hide_unfed_editors(QWidget& window, const GRV_ZAN_INSTANCE& instance)
{
    QSet<QString> unfed;
    for (QWidget* widget : window.findChildren<QWidget*>())
    {
        if ((qobject_cast<GRV_LINE_EDIT*>(widget) == nullptr && qobject_cast<GRV_COMBO_BOX*>(widget) == nullptr) ||
            widget->objectName().isEmpty() || instance.find_range(widget->objectName(), __func__, __LINE__) != nullptr)
            continue;
        widget->hide();
        unfed.insert(widget->objectName());
    }
    for (QLabel* label : window.findChildren<QLabel*>())
    {
        const QString name = label->objectName();
        const int end = name.indexOf(QLatin1String("_Label"));
        if (end > 0 && unfed.contains(name.left(end)))
            label->hide();
    }
    // A row of a summary table that the data feeds no figure of (the Logic
    // page's LAB rows in an architecture without them) would show blanks.
    for (QTableWidget* table : window.findChildren<QTableWidget*>())
    {
        for (int row = 0; row < table->rowCount(); ++row)
        {
            bool bound = false;
            bool fed = false;
            for (int col = 0; col < table->columnCount(); ++col)
            {
                if (const auto* item = dynamic_cast<const GRV_TABLE_WIDGET_ITEM*>(table->item(row, col)))
                {
                    bound = true;
                    fed = fed || instance.find_range(item->objectName(), __func__, __LINE__) != nullptr;
                }
            }
            if (bound && !fed)
                table->setRowHidden(row, true);
        }
    }
}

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

template <typename BASE, typename FORM>
GRV_MAIN_WINDOW_COMMON<BASE, FORM>::~GRV_MAIN_WINDOW_COMMON() = default;
template <typename BASE, typename FORM>
typename GRV_MAIN_WINDOW_COMMON<BASE, FORM>::FAMILY_AND_DESIGN
GRV_MAIN_WINDOW_COMMON<BASE, FORM>::determine_family_and_design(ZAN_FAMILY family, const QString& design_in)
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
    // A batch run that names neither a family nor a design takes the family
    // from the header of its input file.
    const QString input = cmdline.get_option(ZANM_CMDLINE::ZAN_INPUT);
    if (family == s_no_host_family && design_in.isEmpty() && !input.isEmpty() &&
        !cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND).isEmpty() &&
        cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_FAMILY).isEmpty() &&
        cmdline.get_option(ZANM_CMDLINE::FAMILY_ID).isEmpty() && cmdline.get_positional_arguments().isEmpty())
    {
        // The run fails at once, naming what is wrong with the file, when
        // it names no family or one that this program does not estimate.
        const GRV_CONTROLLER::DESIGN_FILE_FAMILY found = GRV_CONTROLLER::get_design_file_family(input);
        QString problem = family_problem_of_file(input, found, /*batch=*/true);
        if (problem.isEmpty())
        {
            family = GRV_CONTROLLER::get_family(GRV_CONTROLLER::normalize_family_name(found.family));
            if (family == ZAN_FAMILY::INVALID || !GRV_CONTROLLER::is_family_supported(family))
                problem = tr_window("The input file \"%1\" names the family %2, which this program does not "
                                    "estimate: name another with --family")
                              .arg(input, found.quoted_family);
        }
        if (!problem.isEmpty())
        {
            grv_write_failure_line(
                QStringLiteral("E | %1 | %2").arg(cmdline.get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND), problem));
            GRV_ZAN_INSTANCE_TEST_DRIVER::shut_down(1);
            return FAMILY_AND_DESIGN(ZAN_FAMILY::INVALID, QString());
        }
    }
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

template <typename BASE, typename FORM>
typename GRV_MAIN_WINDOW_COMMON<BASE, FORM>::FAMILY_AND_DESIGN
GRV_MAIN_WINDOW_COMMON<BASE, FORM>::prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::MESSAGE message,
                                                                      ZAN_FAMILY family,
                                                                      const QString& design,
                                                                      PROMPT_STYLE style)
{
    const QString test_command = zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND);
    // A design file that gives no family is named with its reader's reason.
    QString reason = GRV_FAMILY_SELECTOR::message_text(message);
    if (message == GRV_FAMILY_SELECTOR::BAD_DESIGN_FILE && !design.isEmpty())
    {
        const QString problem = family_problem_of_file(design, GRV_CONTROLLER::get_design_file_family(design),
                                                       /*batch=*/!test_command.isEmpty());
        if (!problem.isEmpty())
            reason = problem;
    }
    if (!test_command.isEmpty())
    {
        // Nobody would answer the dialog: the run fails at once.
        grv_write_failure_line(QStringLiteral("E | %1 | %2")
                                   .arg(test_command, reason.isEmpty()
                                                          ? QStringLiteral("No family given: name one with --family")
                                                          : reason));
        GRV_ZAN_INSTANCE_TEST_DRIVER::shut_down(1);
        return FAMILY_AND_DESIGN(ZAN_FAMILY::INVALID, QString());
    }

    GRV_FAMILY_SELECTOR selector(family, this, message, design);
    if (message != GRV_FAMILY_SELECTOR::NO_MESSAGE)
        selector.set_message_text(reason);
    if (style == PROMPT_OPEN_EXISTING)
        selector.set_open_existing_design_file(true);
    if (selector.exec() != QDialog::Accepted)
        return FAMILY_AND_DESIGN(ZAN_FAMILY::INVALID, QString());
    return FAMILY_AND_DESIGN(selector.family(), selector.design_filename());
}

template <typename BASE, typename FORM>
typename GRV_MAIN_WINDOW_COMMON<BASE, FORM>::FAMILY_AND_DESIGN
GRV_MAIN_WINDOW_COMMON<BASE, FORM>::prompt_user_for_family_and_design(PROMPT_STYLE style)
{
    return prompt_user_for_family_and_design(GRV_FAMILY_SELECTOR::NO_MESSAGE, GRV_CONTROLLER::get_default_family(),
                                             QString(), style);
}

template <typename BASE, typename FORM>
QWidget* GRV_MAIN_WINDOW_COMMON<BASE, FORM>::central_widget() const
{
    return this->m_tab_container;
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::edit_cut()
{
    focus_widget_clipboard().cut();
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::edit_copy() const
{
    focus_widget_clipboard().copy();
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::edit_paste()
{
    focus_widget_clipboard().paste();
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::edit_delete()
{
    focus_widget_clipboard().del();
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::edit_select_all() const
{
    focus_widget_clipboard().select_all();
}

template <typename BASE, typename FORM>
bool GRV_MAIN_WINDOW_COMMON<BASE, FORM>::read_design(const QString& file)
{
    GRV_ASSERT(m_zan != nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    set_status_bar_text(tr_window("Reading %1 . . .").arg(file), 2000);
    QTimer::singleShot(200, [] { QApplication::restoreOverrideCursor(); });
    return m_zan->import_file(file);
}

template <typename BASE, typename FORM>
bool GRV_MAIN_WINDOW_COMMON<BASE, FORM>::write_design(const QString& file)
{
    GRV_ASSERT(m_zan != nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    set_status_bar_text(tr_window("Writing %1 . . .").arg(file), 2000);
    QTimer::singleShot(200, [] { QApplication::restoreOverrideCursor(); });
    return m_zan->export_zan(file);
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::reset_design()
{
    GRV_ASSERT(m_zan != nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_zan->reset();
    QApplication::restoreOverrideCursor();
    set_current_file(QString());
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::recalculate()
{
    if (m_zan == nullptr)
        return;
    set_status_bar_text(tr_window("Recalculating . . ."), 500);
    m_zan->recalculate();
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::resize_table_cells()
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

template <typename BASE, typename FORM>
QWidget* GRV_MAIN_WINDOW_COMMON<BASE, FORM>::get_tab_by_backend_name(const QString& name) const
{
    // Back-end page names may hold "-" ("IO-IP"), which object names do not.
    QString widget_name = QStringLiteral("m_") + name.toLower() + QStringLiteral("_tab");
    widget_name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return this->m_tab_container->template findChild<QWidget*>(widget_name);
}

template <typename BASE, typename FORM>
typename GRV_MAIN_WINDOW_COMMON<BASE, FORM>::TAB_FLAG GRV_MAIN_WINDOW_COMMON<BASE, FORM>::map_msg_type_to_tab_flag(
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

template <typename BASE, typename FORM>
QWidget* GRV_MAIN_WINDOW_COMMON<BASE, FORM>::create_thermal_recalc_widget()
{
    auto* widget = new QWidget(this);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this->ThermalRecalcMode_Label);
    this->ThermalRecalcMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(this->ThermalRecalcMode);
    layout->addWidget(this->m_recalculate);
    return widget;
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::lay_out_menu_bar_corner()
{
    // The menu bar lays its corner out when the corner is set: once the
    // family's texts are in the recalculation controls, it is set again.
    if (auto* bar = qobject_cast<QMenuBar*>(this->menuWidget()))
        if (QWidget* corner = bar->cornerWidget(Qt::TopRightCorner))
            bar->setCornerWidget(corner, Qt::TopRightCorner);
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::design_is_modified()
{
    this->setWindowModified(true);
    enable_save_menu();
}

template <typename BASE, typename FORM>
GRV_CLIPBOARD_SUPPORT& GRV_MAIN_WINDOW_COMMON<BASE, FORM>::focus_widget_clipboard() const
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

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::update_edit_menu_actions()
{
    GRV_ACTION_MANAGER* manager = window_action_manager(this);
    const GRV_CLIPBOARD_SUPPORT& support = focus_widget_clipboard();
    enable_action(manager, GRV_ACTION_MANAGER::CUT, support.can_cut());
    enable_action(manager, GRV_ACTION_MANAGER::COPY, support.can_copy());
    enable_action(manager, GRV_ACTION_MANAGER::PASTE, support.can_paste());
    enable_action(manager, GRV_ACTION_MANAGER::DELETE, support.can_delete());
    enable_action(manager, GRV_ACTION_MANAGER::SELECT_ALL, support.can_select_all());
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::update_file_menu_actions()
{
    GRV_ACTION_MANAGER* manager = window_action_manager(this);
    enable_action(manager, GRV_ACTION_MANAGER::SAVE, model_is_loaded());
    enable_action(manager, GRV_ACTION_MANAGER::SAVE_AS, model_is_loaded());
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::show_tab(QWidget* tab)
{
    if (this->m_tab_container->indexOf(tab) != -1)
        this->m_tab_container->setCurrentWidget(tab);
}

template <typename BASE, typename FORM>
GRV_ERROR_WARNING_MODEL* GRV_MAIN_WINDOW_COMMON<BASE, FORM>::prepare_warnings_and_tables()
{
    // The Report page's rail configuration is the same range as the
    // Dovriant page's.
    this->m_report_power_rail_config->setObjectName(QStringLiteral("PowerRailConfig"));

    auto* error_model = new GRV_ERROR_WARNING_MODEL(this);
    auto* proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(error_model);
    this->error_warning_view->setModel(proxy);
    this->error_warning_view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    this->error_warning_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    this->error_warning_view->sortByColumn(0, Qt::AscendingOrder);

    for (QTableView* table : this->template findChildren<QTableView*>())
    {
        table->setSelectionMode(QAbstractItemView::ContiguousSelection);
        if (table->editTriggers() != QAbstractItemView::NoEditTriggers)
            table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                   QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    }
    return error_model;
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::make_splitters_rigid()
{
    for (QSplitter* splitter : this->template findChildren<QSplitter*>())
    {
        splitter->setChildrenCollapsible(false);
        // A row table may give way down to two lines: the page's least
        // height is then what its forms need, and on a small screen the
        // room left goes to the tables' first rows (grv_fit_row_tables)
        // rather than making every page taller than the window.
        if (splitter->orientation() != Qt::Vertical)
            continue;
        for (int i = 0; i < splitter->count(); ++i)
            if (auto* table = qobject_cast<QTableView*>(splitter->widget(i)))
                table->setMinimumHeight(2 * table->fontMetrics().height());
        // The forms above the row tables scroll on a low window, which gives
        // their height to the tables' first rows.
        grv_scroll_forms_beside_row_tables(*splitter);
        // Thin handles between the tables of a page: on a small screen
        // every pixel goes to their first rows.
        splitter->setHandleWidth(std::min(splitter->handleWidth(), s_page_splitter_handle_width));
    }
    grv_keep_row_tables_in_sight(*this);
    // A page is laid out at its size when it comes to the front: then its
    // row tables get room for their first rows.
    QObject::connect(this->m_tab_container, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget* page = this->m_tab_container->widget(index))
            QTimer::singleShot(0, page, [page] { grv_fit_row_tables(*page); });
    });
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::start_window_state()
{
    setup_shortcuts();
    setup_recent_file_list();
    load_window_settings();
    set_current_file(QString());
    this->m_tab_container->setCurrentWidget(this->m_main_tab);
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::empty_range_labels()
{
    // Label texts come from the model.
    const QRegularExpression label_name(QStringLiteral("(.*)_Label(.*)"));
    for (QLabel* label : this->template findChildren<QLabel*>())
        if (label_name.match(label->objectName()).hasMatch())
            label->setText(QString());

    this->m_recalculate->setText(QString());
    this->m_recalculate->setIcon(vfcq_get_icon(VFCQ_ICON_RECALCULATE));
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::remove_family_fields_and_tabs(ZAN_FAMILY family)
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
        // Serenta's LUTRAM rows share the Logic page, its UMT and
        // transceiver PLL rows the Transceiver page.
        for (const auto& [beside, name] : s_serenta_added_row_tables)
            add_row_table_below(QString::fromLatin1(beside), QString::fromLatin1(name));
        remove_tab(this->m_adc_tab);
        remove_tab(this->m_hbm_tab);
        for (const char* field : s_serenta_removed_fields)
            remove_field(QString::fromLatin1(field));
    }
    else if (family == ZAN_FAMILY::KAZRIN)
    {
        // Talvex 10's UMT rows share the Transceiver page as well.
        add_row_table_below(QStringLiteral("xcvr_row"), QStringLiteral("umt_row"));
        if (!show_adc_tab())
            remove_tab(this->m_adc_tab);
        for (const char* field : s_talvex10_removed_fields)
            remove_field(QString::fromLatin1(field));
    }
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::install_power_summary(QWidget* summary)
{
    summary->setObjectName(QStringLiteral("m_power_summary"));
    // The form's empty placeholder gives way, so that one widget bears the
    // name.
    delete this->m_power_summary;
    this->m_power_summary = summary;
    this->m_dock_power_summary_layout->addWidget(summary);
    // Rows as high as their text needs, so that the whole summary and the
    // total below it fit the dock on a small screen.
    for (QTableWidget* table : summary->findChildren<QTableWidget*>())
        table->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->minimumSectionSize());
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::remove_adc_summary_row(QTableWidget& table)
{
    if (show_adc_tab())
        return;
    const QList<QTableWidgetItem*> adc = table.findItems(QStringLiteral("Main_ADCTotalPower"), Qt::MatchExactly);
    GRV_ASSERT(!adc.isEmpty());
    table.removeRow(adc.first()->row());
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::bind_table_widget_items(bool indented_labels)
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
                if (indented_labels && text.startsWith(QStringLiteral("xx_")))
                {
                    // A fixed label one level in.
                    item->setText(QStringLiteral("    ") + text.mid(3));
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
        // The other columns are at least as wide as their titles
        // ("Memory Utilization"); a stretched last column takes the rest.
        const QHeaderView* const titles = table->horizontalHeader();
        for (int col = 0; col < table->columnCount(); ++col)
            if (label_columns.count(col) == 0 && !titles->isHidden() &&
                !(titles->stretchLastSection() && col == table->columnCount() - 1))
                table->setColumnWidth(col, std::max(table->columnWidth(col), titles->sectionSizeHint(col)));
        fit_table_width(*table);
    }
}

template <typename BASE, typename FORM>
bool GRV_MAIN_WINDOW_COMMON<BASE, FORM>::create_model(ZAN_FAMILY family)
{
    set_status_bar_text(tr_window("Initializing %1 model . . .").arg(GRV_CONTROLLER::get_family_name(family)), 1000);

    // A run of the script driver must never wait for a user: its start-up
    // messages become debug lines and count against the run.
    const bool batch_mode = !zanm_get_cmdline()->get_option(ZANM_CMDLINE::ZAN_TEST_COMMAND).isEmpty();
    m_zan = GRV_ZAN_INSTANCE::create_instance(this, GRV_MODEL_GROUP_FACTORY::get(), family, batch_mode);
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

    m_family = family;
    QObject::connect(
        m_zan.get(), &GRV_ZAN_INSTANCE::data_imported, this,
        [this](const QString& file, DESIGN_FILE_TERMS::IMPORT_FORMAT format) { answer_opened_file(file, format); });
    QObject::connect(m_zan.get(), &GRV_ZAN_INSTANCE::data_exported, this,
                     [this](const QString& file) { saved_design(file); });
    // The guidelines link of the Dovriant page names a page of the data
    // folder; the connection ends with the model.
    hide_unfed_editors(*this, *m_zan);
    // The pages say which side of the VID savings their summaries and rails
    // are on.
    grv_vid_sides::show_in(*m_zan, *this);
    // The Main page says what Power Characteristics does in a Serenta
    // estimate, and which core voltage VID runs a Talvex 10 part at.
    grv_main_notes::show_in(*m_zan, *this, family == ZAN_FAMILY::WAVENHOLT);
    // A form lays a word-wrapped label out at its own width but counts it one
    // line high in its minimum: such a label keeps the height of its lines,
    // so that a squeezed page does not cut it ("Average Power per Channel").
    for (QLabel* label : this->template findChildren<QLabel*>())
        if (label->wordWrap() && label->buddy() != nullptr && !label->text().isEmpty())
            label->setMinimumHeight(label->heightForWidth(label->sizeHint().width()));
    // Every thermal form shows the junction temperature the estimate uses.
    for (GRV_THERMAL_ANALYSIS* form : this->template findChildren<GRV_THERMAL_ANALYSIS*>())
        grv_junction_temperature::show_in(*m_zan, *form->m_junction_temperature);
    // The entered junction temperature shows only while the estimate uses it.
    for (const char* field : s_user_tj_fields)
    {
        const QString name = QString::fromLatin1(field);
        for (QWidget* editor : this->template findChildren<QWidget*>(name))
        {
            QWidget* parent = editor->parentWidget();
            QWidget* label = parent == nullptr ? nullptr
                                               : parent->template findChild<QWidget*>(name + QStringLiteral("_Label"),
                                                                                      Qt::FindDirectChildrenOnly);
            grv_junction_temperature::show_entered_when_used(*m_zan, *editor, label);
        }
    }
    // In the narrow docks the forms put their labels above their fields, so
    // that the fields keep the width of their longest values.
    for (QDockWidget* dock : this->template findChildren<QDockWidget*>())
    {
        for (GRV_THERMAL_ANALYSIS* form : dock->template findChildren<GRV_THERMAL_ANALYSIS*>())
            form->formLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
        for (GRV_DEVICE_PARAMETERS* form : dock->template findChildren<GRV_DEVICE_PARAMETERS*>())
            form->formLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    }
    QObject::connect(this->dovriant_info, &QLabel::linkActivated, m_zan.get(),
                     [this](const QString& link) { grv_open_link(this, grv_resolve_link(link)); });
    return true;
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::answer_opened_file(const QString& file,
                                                            DESIGN_FILE_TERMS::IMPORT_FORMAT format)
{
    const GRV_CONTROLLER::DESIGN_FILE_FAMILY found = format == DESIGN_FILE_TERMS::ZAN_FORMAT
                                                         ? GRV_CONTROLLER::get_design_file_family(file)
                                                         : GRV_CONTROLLER::DESIGN_FILE_FAMILY();
    const QString family_before = GRV_CONTROLLER::normalize_family_name(found.family);
    const QString family_after = GRV_CONTROLLER::get_family_name(m_family);
    if (family_before.isEmpty() || family_before == family_after)
    {
        // An export of the host tool is never written over either: the
        // next save asks for a design file.
        if (format == DESIGN_FILE_TERMS::ZANO_FORMAT)
            force_save_as();
        opened_design(file, format);
        return;
    }
    force_save_as();
    opened_converted_design(file, family_before);
    if (m_zan->is_batch_mode())
        return;
    const GRV_NAMED_RANGE_BASE* device = m_zan->find_range(QStringLiteral("Device"), __func__, __LINE__);
    const QString name = QFileInfo(file).fileName();
    // Shown as the model's notices are: in a box, or in the file that the
    // settings name for them.
    m_zan->show_message(
        tr_window("%1 is a %2 design for the part %3. It was converted into a %4 design for the part %5, which has "
                  "no file of its own yet: Save asks where to save it, and %1 stays as it is.")
            .arg(name, family_before, found.device.isEmpty() ? tr_window("(none named)") : found.device, family_after,
                 device != nullptr ? device->get_value(0, 0) : QString()),
        false);
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::add_view_menu_actions(
    QMenu& menu,
    const std::function<void(QWidget*, const QString&)>& show_page)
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
    for (int index = 0; index < this->m_tab_container->count(); ++index)
    {
        QWidget* page = this->m_tab_container->widget(index);
        const QString text = this->m_tab_container->tabText(index);
        QAction* action = menu.addAction(text);
        action->setShortcut(QKeySequence());
        action->setEnabled(page->isEnabled());
        action->setCheckable(true);
        action->setStatusTip(tr_window("Switch to %1 tab").arg(text));
        action->setChecked(index == this->m_tab_container->currentIndex());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, this, [show_page, page, text] { show_page(page, text); });
        page->setProperty(s_sync_action_property, QVariant::fromValue(action));
    }

    QObject::connect(this->m_tab_container, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = this->m_tab_container->widget(index);
        if (page == nullptr)
            return;
        if (auto* action = page->property(s_sync_action_property).template value<QAction*>())
            action->setChecked(true);
    });
}

template <typename BASE, typename FORM>
uint32_t GRV_MAIN_WINDOW_COMMON<BASE, FORM>::change_flag(int key, GRV_ERROR_WARNING_MODEL::MSG_TYPE type, bool on)
{
    uint32_t& flags = m_tab_flags[key];
    if (on)
        flags |= map_msg_type_to_tab_flag(type);
    else
        flags &= ~static_cast<uint32_t>(map_msg_type_to_tab_flag(type));
    return flags;
}

template <typename BASE, typename FORM>
QIcon GRV_MAIN_WINDOW_COMMON<BASE, FORM>::flag_icon(uint32_t flags)
{
    if ((flags & TAB_FLAG_ERROR) != 0)
        return vfcq_get_icon(VFCQ_ICON_MESSAGE_ERROR);
    if ((flags & TAB_FLAG_WARNING) != 0)
        return vfcq_get_icon(VFCQ_ICON_MESSAGE_WARNING);
    if ((flags & TAB_FLAG_OTHER) != 0)
        return vfcq_get_icon(VFCQ_ICON_MESSAGE_INFORMATION);
    return QIcon();
}

template <typename BASE, typename FORM>
QString GRV_MAIN_WINDOW_COMMON<BASE, FORM>::warning_page(const QModelIndex& index)
{
    if (!index.isValid() || index.model() == nullptr)
        return QString();
    return index.model()->index(index.row(), 0, index.parent()).data(Qt::DisplayRole).toString();
}

template <typename BASE, typename FORM>
bool GRV_MAIN_WINDOW_COMMON<BASE, FORM>::show_adc_tab()
{
    return cfg_is_on("zanm_show_adc_tab", VESSIK_FALSE) != 0;
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::remove_field(const QString& name)
{
    const QString label_name = name + QStringLiteral("_Label");
    for (QWidget* widget : this->template findChildren<QWidget*>())
        if (widget->objectName() == name || widget->objectName() == label_name)
            widget->deleteLater();
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::add_row_table_below(const QString& beside, const QString& name)
{
    if (this->template findChild<GRV_TABLE_VIEW*>(name) != nullptr)
        return;
    GRV_TABLE_VIEW* const existing = this->template findChild<GRV_TABLE_VIEW*>(beside);
    GRV_ASSERT(existing != nullptr);
    auto* const splitter = qobject_cast<QSplitter*>(existing->parentWidget());
    GRV_ASSERT(splitter != nullptr);
    auto* const table = new GRV_TABLE_VIEW(splitter);
    table->setObjectName(name);
    table->setSizePolicy(existing->sizePolicy());
    table->setMinimumHeight(existing->minimumHeight());
    table->setTabKeyNavigation(false);
    splitter->insertWidget(splitter->indexOf(existing) + 1, table);
    // The form's table holds the page's main rows under its taller header:
    // it keeps twice the share of each table added below it.
    splitter->setStretchFactor(splitter->indexOf(existing), 2);
    splitter->setStretchFactor(splitter->indexOf(table), 1);
}

template <typename BASE, typename FORM>
void GRV_MAIN_WINDOW_COMMON<BASE, FORM>::remove_tab(QWidget* page)
{
    const int index = this->m_tab_container->indexOf(page);
    if (index != -1)
        this->m_tab_container->removeTab(index);
}
