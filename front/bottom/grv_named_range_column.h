#pragma once

#include "grv_named_range_base.h"

#include <QVector>

// A range of n rows and one column: a table column or a single cell. The
// cells are addressed by row; a column index other than 0 is not used (a
// debug line says so where it is given).
class GRV_NAMED_RANGE_COLUMN : public GRV_NAMED_RANGE_BASE
{
    Q_OBJECT

public:
    // A range of one empty cell, of the purpose that the text names.
    GRV_NAMED_RANGE_COLUMN(GRV_ZAN_INSTANCE* instance,
                           const QString& name,
                           const QString& purpose_text,
                           QObject* parent);
    ~GRV_NAMED_RANGE_COLUMN() override;

    const QString& get_value(int index) const override;
    const QString& get_value(int row, int col) const override;
    bool is_locked(int index) const override;
    bool is_locked(int row, int col) const override;
    int get_primary_size() const override;
    QVariant get_dropdown_values(int row, int col) const override;
    bool set_dropdown_range(int row, int col, GRV_NAMED_RANGE_BASE* dropdown) override;
    bool update_data(int row, int col, const QString& data) override;
    bool update_lock(int row, int col, bool locked) override;
    // The width must be 1, or the one other width the multi-column table
    // gives this range's name (whose extra columns are not stored); the rows
    // must not be negative. Otherwise the program stops.
    bool resize(int rows, int cols) override;

    // Makes a hidden range the allowed values of cell `index`: every change
    // of the hidden range then emits dropdown_values_changed(index, 0). An
    // index at or beyond the end adds cells up to it without changing the
    // range's size.
    virtual bool set_dropdown_range(int index, GRV_NAMED_RANGE_BASE* dropdown);
    // The texts of the hidden range of cell `index`, in order, as a
    // QStringList, or the list the cell holds itself; an empty QVariant when
    // it has neither.
    virtual QVariant get_dropdown_values(int index) const;

    // A list of allowed values that cell `index` holds itself rather than
    // through a hidden range: a hidden range per dropdown cell costs a
    // QObject, a name and a cell each, where a list shared with the cells
    // of the same choices costs a pointer. Setting a list drops the cell's
    // hidden range; an index at or beyond the end adds cells up to it, as
    // set_dropdown_range does.
    void set_dropdown_list(int index, const QStringList& values);
    // As set_dropdown_list, then emits dropdown_values_changed(index, 0), as
    // a change of a hidden range does.
    void pull_dropdown_list(int index, const QStringList& values);
    bool has_dropdown_list(int index) const;
    // The list that cell `index` holds; empty when it holds none.
    QStringList get_dropdown_list(int index) const;

protected:
    // For the row range, which takes its purpose as a value.
    GRV_NAMED_RANGE_COLUMN(GRV_ZAN_INSTANCE* instance, const QString& name, GUI_PURPOSE purpose, QObject* parent);

    // The cell's place in m_cells; stops the program unless it is below
    // m_rows and not negative.
    int checked_index(int row) const;
    void forget_dropdown(int index, const GRV_NAMED_RANGE_BASE* dropdown) override;

private:
    struct CELL
    {
        QString m_value;
        bool m_locked = false;
        // Whether the cell holds a list of its own (in m_dropdown_lists).
        bool m_has_dropdown_list = false;
        // Not owned; null again once the hidden range is deleted (it tells
        // the cells it serves).
        GRV_NAMED_RANGE_BASE* m_dropdown_range = nullptr;
    };

    // Drops cells from `size` on, with their dropdown links.
    void truncate_cells(int size);

    QVector<CELL> m_cells;
    // The lists cells hold themselves, by cell; empty while no cell holds
    // one, and never longer than m_cells.
    QVector<QStringList> m_dropdown_lists;
};
