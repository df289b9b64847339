#pragma once

#include "modal_answer.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

// Sends a context-menu event to the widget (a scroll area's viewport for a
// table) and returns the entries of the menu that opens ("-" for a
// separator, a trailing "!" for a disabled action); the harness closes it.
inline QStringList context_menu_of(QWidget& widget)
{
    QStringList entries;
    const auto seen = answer_next_modal([&entries](QWidget* menu) {
        for (QAction* action : menu->actions())
            if (action->isVisible())
                entries << (action->isSeparator() ? QString("-") : action->text() + (action->isEnabled() ? "" : "!"));
    });
    const QPoint position(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, widget.mapToGlobal(position));
    QApplication::sendEvent(&widget, &event);
    EXPECT_TRUE(seen->seen);
    EXPECT_EQ(seen->class_name, "QMenu");
    return entries;
}
