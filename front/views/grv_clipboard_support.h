#pragma once

#include <QMetaType>

class GRV_ACTION_MANAGER;
class QMenu;
class QPoint;
class QWidget;

// What an editable widget offers to its window's Edit menu and to its own
// context menu. Every widget with clipboard support implements it and sets
// the property "clipboard-support-property" on itself to a pointer to this
// interface; the window reaches the focused widget's operations through it.
class GRV_CLIPBOARD_SUPPORT
{
public:
    static constexpr const char* s_property_name = "clipboard-support-property";

    virtual void copy() = 0;
    virtual void paste() = 0;
    virtual void del() = 0;
    virtual void select_all() = 0;
    // copy(), then del().
    virtual void cut();
    virtual bool can_copy() const = 0;
    virtual bool can_paste() const = 0;
    virtual bool can_delete() const = 0;
    virtual bool can_select_all() const = 0;
    // can_copy() and can_delete().
    virtual bool can_cut() const;

    // Adds the window's Cut, Copy, Paste and Delete actions, a separator and
    // Select All to the menu, each enabled by this widget's answer; an action
    // the window lacks is left out. Without a manager, the one responsible
    // for the menu is used. The actions are the window's own: their enabled
    // state changes in the window's menus as well.
    void add_edit_actions(QMenu* menu, GRV_ACTION_MANAGER* manager = nullptr) const;

    // The context menu of the widget that offers this support: the window's
    // Undo and Redo as they are, a separator and the edit actions, run at the
    // global position unless it has nothing to show. The window is the one
    // responsible for the widget.
    void exec_context_menu(QWidget* widget, const QPoint& global_position) const;

    // The pointer metatype "GRV_CLIPBOARD_SUPPORT*", registered on first use.
    static int metatype_id();

protected:
    // Widgets are deleted as widgets, never through this interface.
    ~GRV_CLIPBOARD_SUPPORT() = default;
};

Q_DECLARE_METATYPE(GRV_CLIPBOARD_SUPPORT*)
