#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QSize>
#include <QVariant>

#include <vector>

// The cells of a grid header: levels × sections. A horizontal header has one
// row per level and one column per section of the table, a vertical header
// one column per level and one row per section. A cell may span its
// neighbours from its top-left cell, the anchor; the spans are read with
// span() in model coordinates. Cells hold a title (Qt::DisplayRole) and a
// tip (Qt::ToolTipRole), or data of any other role.
class VFCQ_GRID_HEADER_MODEL : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The area of one cell in header coordinates: first level and section,
    // and how many of each it covers.
    struct CELL_AREA
    {
        int level = 0;
        int section = 0;
        int level_span = 1;
        int section_span = 1;
    };

    VFCQ_GRID_HEADER_MODEL(Qt::Orientation orientation, int levels, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QSize span(const QModelIndex& index) const override;

    Qt::Orientation orientation() const { return m_orientation; }
    int level_count() const { return m_levels; }
    int section_count() const { return m_sections; }

    // Lets the cell at (row, column) span row_span rows and column_span
    // columns, cut at the grid's edges; a span below 1 counts as 1. False for
    // a cell outside the grid.
    bool set_span(int row, int column, int row_span, int column_span);

    // The cell whose area holds (level, section): its anchor and spans. A cell
    // that no span covers is its own anchor.
    CELL_AREA covering_cell(int level, int section) const;
    QVariant cell_data(int level, int section, int role) const;

    // Keep the sections in step with the table: new sections are empty cells;
    // a span that reaches over the place of new sections grows, one that loses
    // sections shrinks, and cells of removed sections go with them.
    void insert_sections(int first, int count);
    void remove_sections(int first, int count);
    void set_section_count(int count);

private:
    struct CELL
    {
        QMap<int, QVariant> data;
        int level_span = 1;
        int section_span = 1;
    };

    bool to_cell(const QModelIndex& index, int& level, int& section) const;
    QModelIndex to_index(int level, int section) const;
    void invalidate_cover() { m_cover.clear(); }
    void build_cover() const;

    Qt::Orientation m_orientation;
    int m_levels;
    int m_sections = 0;
    std::vector<std::vector<CELL>> m_cells; // [level][section]
    // For each cell (level * sections + section), the anchor of the cell that
    // covers it in the same encoding; built when needed.
    mutable std::vector<int> m_cover;
};
