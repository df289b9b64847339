#pragma once

#include "grv_named_range_base.h"

#include <QStringList>
#include <QVector>

#include <cstdint>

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
    bool update_data(int row, int col, const QString& data) override;
    bool update_lock(int row, int col, bool locked) override;
    // The width must be 1, or the one other width the multi-column table
    // gives this range's name (whose extra columns are not stored); the rows
    // must not be negative. Otherwise the program stops.
    bool resize(int rows, int cols) override;

    // The allowed values of cell `index` as a QStringList; an empty QVariant
    // when it holds no list of them.
    virtual QVariant get_dropdown_values(int index) const;

    // The list of allowed values of a dropdown cell, which the cell holds:
    // the back end sends it as a hidden range of one row, whose places the
    // instance writes into the list. How the cell came to hold its list
    // tells which name the back end sends it under: the name of the cell's
    // own list (DROPDOWN_LIST_NAME) or another name that the instance keeps.
    enum class DROPDOWN_LIST : uint8_t
    {
        NONE,
        OWN_NAME,
        OTHER_NAME
    };
    // Makes cell `index` hold the list, under names of that kind (not
    // NONE). An index at or beyond the end adds cells up to it without
    // changing the range's size.
    void set_dropdown_list(int index, const QStringList& values, DROPDOWN_LIST named);
    // Under which kind of name cell `index` holds a list; NONE for a cell
    // that holds none or does not exist.
    DROPDOWN_LIST get_dropdown_list_name(int index) const;
    // The list that cell `index` holds; empty when it holds none.
    QStringList get_dropdown_list(int index) const;
    // Writes a place of the list of cell `index` (which must hold one; a
    // place beyond the list is not written) and emits
    // dropdown_values_changed(index, 0) either way.
    void pull_dropdown_value(int index, int place, const QString& value);
    // Gives the list of cell `index` (which must hold one) that many
    // places; new places are empty.
    void resize_dropdown_list(int index, int places);

protected:
    // For the row range, which takes its purpose as a value.
    GRV_NAMED_RANGE_COLUMN(GRV_ZAN_INSTANCE* instance, const QString& name, GUI_PURPOSE purpose, QObject* parent);

    // The cell's place in m_cells; stops the program unless it is below
    // m_rows and not negative.
    int checked_index(int row) const;

private:
    struct CELL
    {
        QString m_value;
        // The allowed values of a dropdown cell, shared with the cells of
        // the same list.
        QStringList m_dropdown_list;
        bool m_locked = false;
        DROPDOWN_LIST m_dropdown_list_name = DROPDOWN_LIST::NONE;
    };
    // The cell that must hold a list.
    CELL& cell_with_list(int index);

    QVector<CELL> m_cells;
};
