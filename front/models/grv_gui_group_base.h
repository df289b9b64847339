#pragma once

#include "grv_gui_group.h"
#include "grv_named_range_base.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class GRV_ZAN_INSTANCE;
class QTextStream;
class QWidget;

// The base of the group models: what every GUI group holds (its name and
// instance), and the text and colour functions that all groups and the bound
// editors share. The instance owns its groups; table groups are also Qt item
// models.
class GRV_GUI_GROUP_BASE : public GRV_GUI_GROUP
{
public:
    // Reads the host switch ALTERNATE_CELL_STYLE once.
    GRV_GUI_GROUP_BASE(GRV_ZAN_INSTANCE& instance, const QString& name);
    ~GRV_GUI_GROUP_BASE() override;
    GRV_GUI_GROUP_BASE& operator=(const GRV_GUI_GROUP_BASE&) = delete;

    // Writes one dump line for cell (row, 0) of the range: the row, the name
    // and the cell's text (formatted for an output range), the text's
    // newlines, commas and double quotes replaced by the design file's
    // escape tokens.
    virtual void dump_row(QTextStream& stream, const GRV_NAMED_RANGE_BASE* range, int row, const QString& name) const;
    // Whether the group's table is shown transposed.
    virtual bool requires_transpose_proxy() const;

protected:
    // Copies name, instance and style switch, for groups that can be copied.
    GRV_GUI_GROUP_BASE(const GRV_GUI_GROUP_BASE&) = default;

    // The header text of a column as shown: in the row groups (names ending
    // in "_row_group") and in "dovriant", "power_supply_currents" and
    // "xcvr_row", one word per line, except that a single letter or digit
    // stays with the word before it and "#" with the word after it; elsewhere
    // unchanged.
    virtual QString preformat_header_text(const QString& text) const;

public:
    const QString& get_name() const { return m_name; }

    // Writes a, b and c separated by the delimiter, and ends the line.
    void dump_cell(QTextStream& stream,
                   const QString& a,
                   const QString& b,
                   const QString& c,
                   const QString& delimiter) const;

    // The background of a cell: light grey for output cells, none (an empty
    // QVariant) for all others. The lock does not change it.
    static QVariant get_background_brush(GRV_NAMED_RANGE_BASE::GUI_PURPOSE purpose, bool locked);

protected:
    // The background of cell (row, 0) of the range.
    static QVariant get_background_brush(const GRV_NAMED_RANGE_BASE& range, int row);
    // The text of cell (row, 0) of the range as a dump line shows it:
    // formatted for an output range, its newlines, commas and double quotes
    // replaced by the design file's escape tokens.
    static QString get_dump_value(const GRV_NAMED_RANGE_BASE* range, int row);
    // The description's "header_text" when it is a string, else its
    // "display_name" as text (empty when not a string). A description with
    // neither key stops the program.
    static QString make_header_text(const QJsonObject& desc);

    // What a group reads of one range description.
    struct RANGE_DESCRIPTION
    {
        QString range_name;
        bool is_backend = false;
        QString purpose_text;
        QString header_text;  // make_header_text, not preformatted
        QString display_name; // empty for a back-end range
        QString user_tip;     // formatted for a tool tip
        QString data_type_text;
    };
    // Reads a range description. "range_name", "is_backend", "purpose",
    // "user_tip" and "data_type" must be there, with a boolean "is_backend"
    // and texts for the others, checked in that order; then the header text
    // is made, and a range that is not a back-end range must have a text
    // "display_name". A description that breaks a rule stops the program.
    static RANGE_DESCRIPTION read_range_description(const QJsonObject& desc);

    GRV_ZAN_INSTANCE* m_instance;
    QString m_name;
    bool m_alternate_cell_style;
};
