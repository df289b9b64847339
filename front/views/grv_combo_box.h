#pragma once

#include "grv_named_range_base.h"
#include "grv_range_editor.h"

#include <QComboBox>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class QPaintEvent;

// A combo box bound to cell (0, 0) of a named range: its items are the
// allowed values of the cell, its current item the cell's value, and the
// item the user chooses is pushed to the range. A value that the items do not
// hold yet stays pending until a list that holds it arrives. While the cell
// is locked the box is disabled and drawn as a flat button. The mouse wheel
// steps it only while it has the focus (grv_wheel_only_with_focus). The forms
// name it after its range; the singleton group binds it.
class GRV_COMBO_BOX : public QComboBox, public GRV_RANGE_EDITOR
{
    Q_OBJECT

public:
    // A box bound to nothing yet, with nothing pending.
    explicit GRV_COMBO_BOX(QWidget* parent);
    ~GRV_COMBO_BOX() override;

    // Binds the box to the range: its value, lock and allowed values follow
    // the range's signals, and the user's choices go to the range. Takes the
    // range's user tip as tool tip; pulls nothing and leaves the enabled
    // state alone. A null range stops the program.
    bool attach(GRV_NAMED_RANGE_BASE* range) override;

    // As wide as the longest allowed value at least, so that no layout cuts
    // the value shown (a plain box keeps the small minimum it had while it
    // was empty).
    QSize minimumSizeHint() const override;

signals:
    void push_data_changed(int row, int col, QString data);

protected:
    // Enabled: as a combo box. Disabled: a flat button without arrow, the
    // current text in dark grey.
    void paintEvent(QPaintEvent* event) override;

private slots:
    // The range's value changed: selects its item, or keeps it pending.
    void pull_data_changed(int row, int col);
    // The range's lock changed: disabled while locked.
    void pull_lock_changed(int row, int col);
    // The range's allowed values changed: the items are refilled once
    // control returns to the event loop, or before the next value pulled or
    // choice pushed, whichever comes first. A hidden range rewritten cell by
    // cell in one drain announces a new list per cell; one refill serves
    // them all and ends in the state the refills one by one would reach.
    void dropdown_data_changed(int row, int col);
    // The user chose an item (the current one again included): pushes it.
    void combo_box_edited(const QString& text);

private:
    // Runs the refill that dropdown_data_changed left, if any: the items
    // become the range's allowed values, keeping the pending value or else
    // the current one.
    void refill_items();

    // Null when nothing is pending; else a value pulled from the range that
    // the items do not hold (yet).
    QString m_pending_text;
    // The palette of the text while disabled.
    QPalette m_disabled_palette;
    // Whether a refill is due, and the range whose allowed values it takes.
    bool m_refill_due = false;
    QPointer<const GRV_NAMED_RANGE_BASE> m_dropdown_source;
};
