#pragma once

#include <QTableView>

class VFCQ_GRID_TABLE_HEADER_VIEW;

// A table view that can show grid headers of several levels on either side.
// Views are found by this class and their object name.
class VFCQ_GRID_TABLE_VIEW : public QTableView
{
    Q_OBJECT

public:
    explicit VFCQ_GRID_TABLE_VIEW(QWidget* parent = nullptr);

    // Installs a grid header of that many levels (at least one) on that side,
    // in place of the header there, for the view's model.
    virtual void set_grid_header_view(Qt::Orientation orientation, int levels);

    // The grid header of that side; null when that side has none.
    VFCQ_GRID_TABLE_HEADER_VIEW* grid_header_view(Qt::Orientation orientation) const;

    // The widest a column grows for its cells when resized to its contents
    // (0, the default: no limit); longer cell texts wrap onto more lines.
    // A column still fits its header title.
    void set_maximum_content_width(int width);
    int maximum_content_width() const;

protected:
    int sizeHintForColumn(int column) const override;

private:
    int m_maximum_content_width = 0;
};
