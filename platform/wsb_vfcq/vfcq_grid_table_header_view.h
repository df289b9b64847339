#pragma once

#include <QHeaderView>
#include <QPointer>
#include <QVector>

#include <vector>

class QItemSelectionModel;
class VFCQ_GRID_HEADER_MODEL;

// A table header of several levels whose cells may span sections and
// levels. model() is the grid of header cells (VFCQ_GRID_HEADER_MODEL),
// levels × sections; the table's model, which the table view hands over
// through setModel, only sets the number of sections, which follows the
// table's columns (horizontal) or rows (vertical) as they come and go.
//
// Each spanned cell is drawn once with its title, line breaks kept, and shows
// its tip on hover. The header is one text line high (wide, when vertical) per
// level, more where a title needs more. Default section sizes can be recorded
// and restored.
class VFCQ_GRID_TABLE_HEADER_VIEW : public QHeaderView
{
    Q_OBJECT

public:
    VFCQ_GRID_TABLE_HEADER_VIEW(Qt::Orientation orientation, int levels, QWidget* parent = nullptr);

    // Takes the table's model as the source of the sections; the header's
    // own model stays the grid.
    void setModel(QAbstractItemModel* model) override;
    // Takes the table's selection model, whose selection highlights sections.
    void setSelectionModel(QItemSelectionModel* selection_model) override;
    QSize sizeHint() const override;

    int level_count() const;

    // (row, column) are coordinates of the grid model.
    void set_cell_span(int row, int column, int row_span, int column_span);
    void set_cell_data(int row, int column, const QVariant& value, int role);

    // Records the current section sizes as defaults.
    void save_as_default_sizes();
    // Gives every section that has a default its default size.
    void resize_to_default_cell_sizes();
    void save_and_resize_to_default_cell_sizes();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QSize sectionSizeFromContents(int logical_index) const override;

private:
    void follow_source();
    void insert_sections(int first, int count);
    void remove_sections(int first, int count);
    void contents_changed();
    QSize cell_size(const QString& text) const;
    const std::vector<int>& level_extents() const;
    int total_level_extent() const;
    int level_at(int position) const;
    bool is_highlighted(int first_section, int section_span) const;

    VFCQ_GRID_HEADER_MODEL* m_grid;
    QPointer<QAbstractItemModel> m_source;
    QPointer<QItemSelectionModel> m_source_selection;
    QVector<QMetaObject::Connection> m_source_connections;
    QMetaObject::Connection m_selection_connection;
    std::vector<int> m_default_sizes; // per section; -1: no default
    mutable std::vector<int> m_level_extents; // empty: to be computed
};
