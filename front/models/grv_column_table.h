#pragma once

#include "grv_gui_group_base.h"
#include "grv_named_range_column.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QVector>

#include <functional>

class VFCQ_GRID_TABLE_HEADER_VIEW;
class VFCQ_GRID_TABLE_VIEW;

// The group of an expandable table: an item model whose columns are column
// ranges, in the order the description gives them, shown in the grid table
// view named after the group with a header of several levels built from the
// ranges' header stacks. The row count follows the tallest column; shorter
// columns show empty cells below their end. Edits go to the ranges, and the
// ranges' signals (the back end's answers) update the model.
class GRV_COLUMN_TABLE : public QAbstractTableModel, public GRV_GUI_GROUP_BASE
{
    Q_OBJECT

public:
    // One cell of a header of several levels. The tree is owned by its root;
    // each node deletes its children.
    struct HEADER_DATA
    {
        HEADER_DATA(const QString& node_text, const QString& node_tip, HEADER_DATA* node_parent);
        ~HEADER_DATA();
        HEADER_DATA(const HEADER_DATA&) = delete;
        HEADER_DATA& operator=(const HEADER_DATA&) = delete;

        // Adds a node as the last child and returns it.
        HEADER_DATA* add_child(const QString& child_text, const QString& child_tip);
        // Recomputes span and depth of this node and of its ancestors.
        void recompute();

        QString text;
        QString tip;
        HEADER_DATA* parent;
        QVector<HEADER_DATA*> children; // in column order; empty for a leaf
        int span = 1;                   // leaves below; 1 for a leaf
        int depth = 0;                  // levels below; 0 for a leaf, at the root the number of header rows
    };

    // A table of no columns whose row count is the description's
    // "default_rows" (0 when absent). A "default_rows" that is neither a
    // number nor a decimal text, or that is negative, stops the program.
    GRV_COLUMN_TABLE(GRV_ZAN_INSTANCE& instance, const QString& name, const QJsonObject& desc, QObject* parent);
    ~GRV_COLUMN_TABLE() override;

    // A table has rows and columns below the root index only.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The cell's value in that role (see get_data); empty for the root index
    // and for cells below the end of their column.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // An edit of a cell in the edit role: pushed to the range.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Horizontal: the column's header text (or its number) and its user tip;
    // vertical: the row number. Centred.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Editable where the cell exists, is not locked and takes input; none for
    // the root index.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Creates a column range from its description; a range that the back end
    // keeps to itself ("is_backend") becomes a child of the table but no
    // column. A description that lacks a required key stops the program.
    GRV_NAMED_RANGE_BASE* add_named_range(const QJsonObject& desc,
                                          const QString& worksheet_name,
                                          const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY>& header_stack) override;
    // Shows the table in the first grid table view below the root that is
    // named after the group, with its header levels and the drop-down
    // delegate; false when there is no such view.
    bool attach_to_gui(QWidget* root) override;
    void dump_ranges(QTextStream& stream, const QSet<GRV_NAMED_RANGE_BASE::GUI_PURPOSE>& purposes) const override;

    // Sets the row count; only for a table without columns or view.
    void set_default_num_rows(int rows);
    // The header tree of the columns: neighbouring columns with the same
    // outer levels share one node per level. The caller deletes it.
    HEADER_DATA* build_hierarchical_headers() const;
    // Writes the nodes and their subtrees into the grid header from header
    // level `level` and section `first_section` on; a leaf reaches down to
    // the last header level. The view must be a horizontal (vertical) grid
    // header, or the program stops.
    static void set_horizontal_hierarchical_headers(VFCQ_GRID_TABLE_HEADER_VIEW* view,
                                                    const QVector<HEADER_DATA*>& nodes,
                                                    int level,
                                                    int first_section);
    static void set_vertical_hierarchical_headers(VFCQ_GRID_TABLE_HEADER_VIEW* view,
                                                  const QVector<HEADER_DATA*>& nodes,
                                                  int first_section,
                                                  int level);

protected:
    // Views may still use the model until the event loop runs again.
    void dispose() override { deleteLater(); }
    // Cell (row, col) changed in these roles.
    virtual void pull_update(int row, int col, const QVector<int>& roles);
    // Reports a change of the model's cell in these roles to the views: at
    // once, or, while the instance applies messages, with the other cells
    // changed until it is done (one report of the rectangle around them).
    void report_cell_changed(int row, int model_col, const QVector<int>& roles);
    // Reports the cells changed since the last report.
    void report_changed_cells();
    // Column `col` is about to take `rows` rows: begins the insertion or
    // removal of the rows by which the tallest column changes.
    virtual void pull_begin_resize(int col, int rows);
    // Ends what pull_begin_resize began and takes the new row count; then
    // reports the cells of the resized column that stay in the table but
    // appeared or vanished (a column shorter than the table shows empty
    // cells below its end).
    virtual void pull_end_resize();
    // The smallest magnitude shown without exponent (not used by the
    // formatting of the cells).
    virtual double get_scientific_notation_threshold() const;
    // The value of cell `row` of the column in that role.
    virtual QVariant get_data(const GRV_NAMED_RANGE_COLUMN& column, int row, int role) const;
    // The range column that the index's model column shows.
    virtual int get_adjusted_column(const QModelIndex& index) const;

    // The first grid table view below the root that is named after the
    // group; null, after a debug line, when there is none.
    VFCQ_GRID_TABLE_VIEW* find_table_view(QWidget* root) const;

    using CELL_FUNCTION = std::function<QVariant(const GRV_NAMED_RANGE_COLUMN& column, int row)>;
    // f(column, row) for an index of an existing cell; an empty QVariant
    // below the end of a shorter column. An index outside the columns stops
    // the program.
    QVariant if_index_is_valid(const QModelIndex& index, const CELL_FUNCTION& f) const;

    QVector<GRV_NAMED_RANGE_COLUMN*> m_columns; // children of the table
    int m_num_display_rows = 0;

private:
    // Adds the range as the last model column and follows its signals.
    void append_column_to_table(GRV_NAMED_RANGE_COLUMN* column);
    // Writes the nodes and their subtrees into the grid header of either
    // side from that level and section on.
    static void set_hierarchical_header_cells(VFCQ_GRID_TABLE_HEADER_VIEW& header,
                                              const QVector<HEADER_DATA*>& nodes,
                                              int level,
                                              int first_section);
    // The largest row count of the columns; 0 with none.
    int highest_num_rows() const;

    // The cells changed and not yet reported: the rectangle around them and
    // their roles; none while the top row is -1.
    int m_changed_top = -1;
    int m_changed_bottom = -1;
    int m_changed_left = -1;
    int m_changed_right = -1;
    QVector<int> m_changed_roles;
    // The column being resized, its height and the table's row count before,
    // from pull_begin_resize to pull_end_resize; column -1 when none is.
    int m_resizing_column = -1;
    int m_resizing_column_rows = 0;
    int m_resizing_table_rows = 0;
};
