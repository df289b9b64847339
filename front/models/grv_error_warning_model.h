#pragma once

#include "grv_named_range_base.h"

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>

// The list of every page's errors and warnings, shown below the pages: one
// row per message, with the page in column 0 and the message in column 1.
// Each page's error range and warning range (one cell: a count line, then one
// message per line) is attached to it; whenever such a range changes, that
// page's messages of that kind are replaced, and the main window is told to
// clear and then set the page's marker. The main window creates it below its
// root widget, where the singleton groups find it.
class GRV_ERROR_WARNING_MODEL : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum MSG_TYPE
    {
        ERROR = 0,
        WARNING = 1,
        OTHER = 2
    };
    Q_ENUM(MSG_TYPE)

    // An empty list.
    explicit GRV_ERROR_WARNING_MODEL(QObject* parent);
    ~GRV_ERROR_WARNING_MODEL() override;

    // Follows the range's changes; whether the connection was made.
    bool attach(GRV_NAMED_RANGE_BASE* range);

    // One row per message below the root index, two columns.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the page, the message. Column 1 also has the icon and the text
    // colour of the message's kind. An index outside the list stops the
    // program.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // "Page" and "Message" above the columns; the row number (from 1)
    // otherwise.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A page's messages of a kind are about to be replaced.
    void clear_warning_and_error_flag(QString sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type);
    // The page has messages of that kind again; the list holds them.
    void set_warning_and_error_flag(QString sheet, GRV_ERROR_WARNING_MODEL::MSG_TYPE type);

protected slots:
    // An attached range's text changed: replaces the messages of its page and
    // kind. Only a range may call it, for its cell (0, 0).
    void pull_update_data(int row, int col);

protected:
    // ERROR and WARNING for those purposes; OTHER for the rest.
    static MSG_TYPE map_from(GRV_NAMED_RANGE_BASE::GUI_PURPOSE purpose);

private:
    struct ENTRY
    {
        QString sheet;
        MSG_TYPE type;
        QString message;
    };

    // In display order.
    QList<ENTRY> m_entries;
};
