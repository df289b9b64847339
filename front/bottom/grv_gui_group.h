#pragma once

#include "grv_named_range_base.h"

#include <QList>
#include <QSet>

#include <memory>

class GRV_ZAN_INSTANCE;
class QJsonObject;
class QString;
class QTextStream;
class QWidget;

// What the instance asks of one GUI group that the back end describes in an
// init_gui message: it creates its named ranges from their descriptions,
// binds itself to the widgets below the root widget and writes its ranges
// into test dumps. The group models implement it.
class GRV_GUI_GROUP
{
public:
    // Lets the owner's pointer end the group's life through dispose.
    struct DISPOSER
    {
        void operator()(GRV_GUI_GROUP* group) const { group->dispose(); }
    };

    virtual ~GRV_GUI_GROUP() = default;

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

protected:
    // Ends the group's life when its owner lets it go: at once, or, for a
    // group that views may still use until the event loop runs again (a
    // table model), when it runs again.
    virtual void dispose() { delete this; }
};

// A GUI group owned by the instance.
using GRV_GUI_GROUP_PTR = std::unique_ptr<GRV_GUI_GROUP, GRV_GUI_GROUP::DISPOSER>;

// Makes the GUI groups of an instance: the front end's group models, handed
// to the instance where it is created.
class GRV_GUI_GROUP_FACTORY
{
public:
    virtual ~GRV_GUI_GROUP_FACTORY() = default;

    // The group model for an init_gui description of that group name, for
    // the instance. A description that no group model takes stops the
    // program.
    virtual GRV_GUI_GROUP_PTR make_group(GRV_ZAN_INSTANCE& instance,
                                         const QString& group_name,
                                         const QJsonObject& description) const = 0;
};
