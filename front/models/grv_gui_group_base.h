#pragma once

#include "grv_named_range_base.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

class GRV_ZAN_INSTANCE;
class QTextStream;
class QWidget;

// One GUI group that the back end describes in an init_gui message: it
// creates its named ranges from their descriptions, binds itself to the
// widgets below the root widget and writes its ranges into test dumps. The
// instance owns its groups; table groups are also Qt item models.
class GRV_GUI_GROUP_BASE
{
public:
    GRV_GUI_GROUP_BASE(GRV_ZAN_INSTANCE& instance, const QString& name) : m_instance(&instance), m_name(name) {}
    virtual ~GRV_GUI_GROUP_BASE() = default;
    GRV_GUI_GROUP_BASE(const GRV_GUI_GROUP_BASE&) = delete;
    GRV_GUI_GROUP_BASE& operator=(const GRV_GUI_GROUP_BASE&) = delete;

    // A new range of the group from one range description, below the given
    // header levels (innermost first).
    virtual GRV_NAMED_RANGE_BASE* add_named_range(
        const QJsonObject& desc,
        const QString& worksheet_name,
        const QList<GRV_NAMED_RANGE_BASE::HEADER_STACK_ENTRY>& header_stack) = 0;
    // Binds the group to its widgets below the root; false when none is found.
    virtual bool attach_to_gui(QWidget* root) = 0;
    // Writes the cells of the group's ranges whose purpose is in the set.
    virtual void dump_ranges(QTextStream& stream, const QSet<GRV_NAMED_RANGE_BASE::GUI_PURPOSE>& purposes) const = 0;

    const QString& get_name() const { return m_name; }

protected:
    GRV_ZAN_INSTANCE* m_instance;
    QString m_name;
};
