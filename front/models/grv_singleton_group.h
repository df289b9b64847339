#pragma once

#include "grv_gui_group_base.h"

#include <QVector>

class QWidget;

// A group of single values (a group without expand type): one range of one
// cell per description. The main window's pages and forms already hold the
// editors: attached to the root widget, the group binds each range to every
// line edit, combo box and summary item named after it, gives the labels
// named after it ("<range>_Label...") its header text, and hands error and
// warning ranges to the error and warning list. The ranges belong to the
// instance.
class GRV_SINGLETON_GROUP : public GRV_GUI_GROUP_BASE
{
public:
    GRV_SINGLETON_GROUP(GRV_ZAN_INSTANCE& instance, const QString& name);
    // Copies name, instance, style switch and the list of ranges; the ranges
    // are shared, not copied.
    GRV_SINGLETON_GROUP(const GRV_SINGLETON_GROUP& other);
    // Frees only the list.
    ~GRV_SINGLETON_GROUP() override;

    // Creates a range of one cell from its description (the header stack is
    // not kept). Every range, a back-end one too, stops the program when the
    // back end resizes it to anything but one cell; only "PowerRailConfig"
    // may also take one row of two columns. A description that lacks a
    // required key stops the program.
    GRV_NAMED_RANGE_BASE* add_named_range(const QJsonObject& desc,
                                          const QString& worksheet_name,
                                          const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY>& header_stack) override;
    // Binds the shown ranges below the root and marks each as attached or
    // not; true when every range was bound or may lack a widget. Error and
    // warning ranges need an error and warning list below the root, or the
    // program stops.
    bool attach_to_gui(QWidget* root) override;
    // One dump line per shown range whose purpose is in the set.
    void dump_ranges(QTextStream& stream, const QSet<GRV_NAMED_RANGE_BASE::GUI_PURPOSE>& purposes) const override;

protected:
    // Attaches every combo box, then every line edit, then every summary item
    // below the root whose object name is the range's name; true when any
    // took it.
    bool attach_to_normal_singleton(QWidget* root, GRV_NAMED_RANGE_BASE* range);
    // Attaches the range to the first error and warning list below the root.
    bool attach_to_error_warning_singleton(QWidget* root, GRV_NAMED_RANGE_BASE* range);

private:
    // The ranges that are not back-end ranges, in the order they were added.
    QVector<GRV_NAMED_RANGE_BASE*> m_ranges;
};
