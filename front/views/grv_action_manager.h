#pragma once

#include <QMetaType>

class QAction;
class QWidget;

// The standard actions of a window, for widgets deep inside it. Every main
// window implements it and sets the property "action-manager-property" on
// itself to a pointer to this interface.
class GRV_ACTION_MANAGER
{
public:
    enum ACTION
    {
        OPEN = 0,
        NEW = 1,
        SAVE = 2,
        SAVE_AS = 3,
        UNDO = 4,
        REDO = 5,
        CUT = 6,
        COPY = 7,
        PASTE = 8,
        DELETE = 9,
        SELECT_ALL = 10,
    };

    static constexpr const char* s_property_name = "action-manager-property";

    // The window's own action for the value; null for a value it has none
    // for. Callers skip a null action.
    virtual QAction* action(ACTION action) const = 0;

    // The action manager responsible for the widget (the focus widget when
    // none is given): see grv_find_window_service. Null when the property
    // holds something else; fatal when no ancestor carries it.
    static GRV_ACTION_MANAGER* get(QWidget* widget = nullptr);

    // The pointer metatype "GRV_ACTION_MANAGER*", registered on first use.
    static int metatype_id();

protected:
    // Windows are deleted as widgets, never through this interface.
    ~GRV_ACTION_MANAGER() = default;
};

Q_DECLARE_METATYPE(GRV_ACTION_MANAGER*)
