#pragma once

#include "instance_world.h"
#include "service_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWidget>
#include <QtTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Editors on a shown and active window with the window services, next to a
// plain line edit that takes the focus away, and single-cell ranges of a
// scripted back end that answers every pushed edit with its echo, as the
// back end does for a changed input.
class BOUND_EDITOR_WORLD
{
public:
    BOUND_EDITOR_WORLD()
    {
        auto* central = new QWidget(&window);
        layout = new QVBoxLayout(central);
        other = new QLineEdit(central);
        other->setObjectName("other");
        layout->addWidget(other);
        window.setCentralWidget(central);
        world.back_end.set_responder([this](long id, const QVariant& message) {
            const QVariantList list = message.toList();
            if (list.value(0).toString() == "set_cell")
                world.back_end.queue(id, {"set_cell", list[1], list[2], list[3], list[4]});
        });
    }

    // Adds the widget below the plain line edit.
    template <typename WIDGET>
    WIDGET* add(WIDGET* widget)
    {
        layout->addWidget(widget);
        return widget;
    }

    // Shows the window and makes it active, so that the focus moves.
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The set_cell lists pushed so far, as describe_variant shows them.
    std::vector<std::string> pushed() const { return world.back_end.pushed_to(world.id()); }

    INSTANCE_WORLD world;
    SERVICE_WINDOW window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
};
