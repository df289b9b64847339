#pragma once

#include "zan_family.h"

#include "wsb_vfcq/vfcq_tree_view.h"

#include <QIcon>
#include <QStandardItemModel>
#include <QString>

// The page list of the navigation layout: one row per page, a flag icon in
// column 0 and the page title in column 1, whose data in PAGE_NAME_ROLE is
// the back end's page name. Picking a row tells the window which page to
// show; select_item marks a row without telling it.
class GRV_INPUT_PANEL_TREE : public VFCQ_TREE_VIEW
{
    Q_OBJECT

public:
    // The role of column 1 that holds the page name.
    static const int PAGE_NAME_ROLE = Qt::UserRole + 1;

    explicit GRV_INPUT_PANEL_TREE(QWidget* parent = nullptr);

    // Refills the list: the short page list for Serenta, the full one for
    // every other value (also for 6, no family yet).
    void populate(ZAN_FAMILY family);
    // The first row whose page name, else whose title, equals the name
    // ignoring case ("-" in the name read as "_"); -1 when none does.
    int get_item_index(const QString& name) const;
    // Selects and shows the page's row without emitting
    // jump_to_tab_from_tree_panel; nothing for an unknown page.
    void select_item(const QString& name);
    // Removes the page's row when there is one.
    void remove_item(const QString& name);
    // Shows the icon in the flag column of the row; an empty icon clears it.
    void set_item_icon(int row, const QIcon& icon);

signals:
    void jump_to_tab_from_tree_panel(QString sheet);

public slots:
    // Emits the page name of the first selected row.
    void on_clicked();

private:
    void connect_selection();
    void disconnect_selection();

    QStandardItemModel m_model;
};
