/*
 * Builds the parts of clipboard support that follow from an implementer's own operations: cutting,
 * the edit actions and the context menu. The menus borrow the window's actions from its
 * GRV_ACTION_MANAGER and set their state from the can_ methods at the moment of building.
 */
#include "grv_clipboard_support.h"

#include "front_component.h"
#include "grv_action_manager.h"

#include "ksb_mem/mem_initializer.h"

#include <QAction>
#include <QMenu>

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

void GRV_CLIPBOARD_SUPPORT::cut()
{
    // The copy must come first, while the content still exists.
    copy();
    del();
}

bool GRV_CLIPBOARD_SUPPORT::can_cut() const
{
    return can_copy() && can_delete();
}

void GRV_CLIPBOARD_SUPPORT::add_edit_actions(QMenu* menu, GRV_ACTION_MANAGER* manager) const
{
    if (manager == nullptr)
        manager = GRV_ACTION_MANAGER::get(menu);
    if (manager == nullptr)
        return;
    const auto add = [menu, manager](GRV_ACTION_MANAGER::ACTION id, bool enabled) {
        if (QAction* action = manager->action(id))
        {
            action->setEnabled(enabled);
            menu->addAction(action);
        }
    };
    add(GRV_ACTION_MANAGER::CUT, can_cut());
    add(GRV_ACTION_MANAGER::COPY, can_copy());
    add(GRV_ACTION_MANAGER::PASTE, can_paste());
    add(GRV_ACTION_MANAGER::DELETE, can_delete());
    menu->addSeparator();
    add(GRV_ACTION_MANAGER::SELECT_ALL, can_select_all());
}

int GRV_CLIPBOARD_SUPPORT::metatype_id()
{
    static const int s_metatype_id = qRegisterMetaType<GRV_CLIPBOARD_SUPPORT*>("GRV_CLIPBOARD_SUPPORT*");
    return s_metatype_id;
}

void GRV_CLIPBOARD_SUPPORT::exec_context_menu(QWidget* widget, const QPoint& global_position) const
{
    // Looked up from the widget, because the menu below has no parent to search from.
    GRV_ACTION_MANAGER* manager = GRV_ACTION_MANAGER::get(widget);
    QMenu menu;
    if (manager != nullptr)
        for (GRV_ACTION_MANAGER::ACTION id : {GRV_ACTION_MANAGER::UNDO, GRV_ACTION_MANAGER::REDO})
            if (QAction* action = manager->action(id))
                menu.addAction(action);
    menu.addSeparator();
    add_edit_actions(&menu, manager);
    // Separators do not count for isEmpty(), so a menu with nothing else in it is not shown.
    if (!menu.isEmpty())
        menu.exec(global_position);
}
