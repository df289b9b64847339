/*
 * Shows the pages as a flat, single-selection list and reports the picked one by its page name.
 * populate() fills the model from a fixed table, and the other methods find rows through
 * get_item_index() or take a row number. A selection change, by mouse or keyboard, reaches
 * on_clicked(), which emits the jump signal; select_item() cuts that connection while it moves the
 * selection itself.
 */
#include "grv_input_panel_tree.h"

#include "front_component.h"
#include "grv_assert.h"

#include "ksb_mem/mem_initializer.h"

#include <QHeaderView>
#include <QItemSelectionModel>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

namespace
{
struct PAGE_ENTRY
{
    // The text shown, which may differ from the page name: "I/O" stands for the page "io".
    const char* title;
    const char* page_name;
    // Whether Serenta, whose short list leaves out the rest, has the page.
    bool in_short_list;
};

// The order here is the order of the rows.
const PAGE_ENTRY s_pages[] = {
    {"Main", "Main", true},        {"Logic", "Logic", true},   {"RAM", "RAM", true},
    {"DSP", "DSP", true},          {"Clock", "Clock", true},   {"PLL", "PLL", true},
    {"I/O", "io", true},           {"I/O-IP", "io_ip", true},  {"Transceiver", "xcvr", true},
    {"ADC/DAC", "adc", false},     {"HPS", "HPS", true},       {"HBM", "HBM", false},
    {"Thermal", "Thermal", false}, {"Report", "Report", true}, {"Dovriant", "Dovriant", false},
};
} // namespace

GRV_INPUT_PANEL_TREE::GRV_INPUT_PANEL_TREE(QWidget* parent) : VFCQ_TREE_VIEW(parent, 0)
{
    // The view gets its selection model from setModel(), so this must come before
    // connect_selection().
    setModel(&m_model);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(false);
    m_model.setColumnCount(2);
    header()->hide();
    connect_selection();
}

void GRV_INPUT_PANEL_TREE::populate(ZAN_FAMILY family)
{
    // Clearing the model also drops its columns, so their count is set again.
    m_model.clear();
    m_model.setColumnCount(2);
    // The short list leaves out ADC/DAC, HBM, Thermal and Dovriant, which makes 11 rows instead of
    // 15.
    const bool short_list = family == ZAN_FAMILY::WAVENHOLT;
    for (const PAGE_ENTRY& page : s_pages)
    {
        if (short_list && !page.in_short_list)
            continue;
        auto* title = new QStandardItem(QString::fromLatin1(page.title));
        title->setData(QString::fromLatin1(page.page_name), PAGE_NAME_ROLE);
        m_model.appendRow({new QStandardItem(), title});
    }
    resizeColumnToContents(0);
}

int GRV_INPUT_PANEL_TREE::get_item_index(const QString& name) const
{
    // Back-end page names may hold "-" ("IO-IP"), which the list's names do
    // not.
    QString page_name = name;
    // "IO-IP" becomes "IO_IP" and matches the page name "io_ip". Titles are compared with the name
    // as given, since a title such as "I/O-IP" holds the "-" itself.
    page_name.replace(QLatin1Char('-'), QLatin1Char('_'));
    for (int row = 0; row < m_model.rowCount(); ++row)
    {
        const QStandardItem* item = m_model.item(row, 1);
        if (item == nullptr)
            continue;
        if (item->data(PAGE_NAME_ROLE).toString().compare(page_name, Qt::CaseInsensitive) == 0 ||
            item->text().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

void GRV_INPUT_PANEL_TREE::select_item(const QString& name)
{
    const int row = get_item_index(name);
    if (row == -1)
        return;
    const QStandardItem* item = m_model.item(row, 0);
    GRV_ASSERT(item != nullptr);
    // Clearing and selecting both change the selection; while connected, on_clicked() would answer
    // by emitting the jump signal.
    disconnect_selection();
    scrollTo(item->index());
    selectionModel()->clearSelection();
    selectionModel()->select(item->index(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    connect_selection();
}

void GRV_INPUT_PANEL_TREE::remove_item(const QString& name)
{
    // Removing a row moves the later ones up by one, so row numbers obtained earlier must be
    // looked up again before set_item_icon() uses them.
    const int row = get_item_index(name);
    if (row != -1)
        m_model.removeRow(row);
}

void GRV_INPUT_PANEL_TREE::set_item_icon(int row, const QIcon& icon)
{
    QStandardItem* item = m_model.item(row, 0);
    GRV_ASSERT(item != nullptr);
    item->setIcon(icon);
}

void GRV_INPUT_PANEL_TREE::on_clicked()
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex& index = selected.first();
    if (!index.isValid())
        return;
    // Whole rows are selected, so the first index may lie in the icon column, whose item carries
    // no page name; the title item beside it does.
    const QStandardItem* item = index.column() == 0 ? m_model.item(index.row(), 1) : m_model.itemFromIndex(index);
    GRV_ASSERT(item != nullptr);
    emit jump_to_tab_from_tree_panel(item->data(PAGE_NAME_ROLE).toString());
}

void GRV_INPUT_PANEL_TREE::connect_selection()
{
    // Each call adds a connection, so calls must alternate with disconnect_selection(); two in a
    // row would emit the jump signal twice for one change.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GRV_INPUT_PANEL_TREE::on_clicked);
}

void GRV_INPUT_PANEL_TREE::disconnect_selection()
{
    disconnect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &GRV_INPUT_PANEL_TREE::on_clicked);
}
