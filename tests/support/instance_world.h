#pragma once

#include "grv_model_group_factory.h"
#include "grv_named_range_column.h"
#include "grv_zan_instance.h"

#include "qt_printers.h"
#include "scripted_back_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

// A model instance on a scripted back end, with a root widget that is never
// shown. The instance is created for Talvex 10 with nothing answered and the
// log of pushed lists cleared; destroying the world destroys the instance
// and runs the deferred deletions it leaves.
class INSTANCE_WORLD
{
public:
    explicit INSTANCE_WORLD(const std::function<void(SCRIPTED_BACK_END&)>& before_create = {})
    {
        if (before_create)
            before_create(back_end);
        instance = GRV_ZAN_INSTANCE::create_instance(&root, GRV_MODEL_GROUP_FACTORY::get(), ZAN_FAMILY::KAZRIN);
        back_end.clear_pushed();
    }
    ~INSTANCE_WORLD() { destroy_instance(); }
    INSTANCE_WORLD(const INSTANCE_WORLD&) = delete;
    INSTANCE_WORLD& operator=(const INSTANCE_WORLD&) = delete;

    long id() const { return instance->get_model_id(); }

    // Queues the messages for the instance's model and drains them.
    void answer(std::initializer_list<QVariantList> messages)
    {
        for (const QVariantList& message : messages)
            back_end.queue(id(), message);
        instance->pull_messages();
    }

    // A column range of the instance with that many rows, registered with it.
    // The world deletes it with the instance.
    GRV_NAMED_RANGE_COLUMN* add_column(const QString& name, int rows = 1, const QString& purpose = "input")
    {
        auto* range = new GRV_NAMED_RANGE_COLUMN(instance.get(), name, purpose, nullptr);
        range->resize(rows, 1);
        instance->add_named_range(range);
        return range;
    }

    void destroy_instance()
    {
        instance.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SCRIPTED_BACK_END back_end;
    QWidget root;
    std::unique_ptr<GRV_ZAN_INSTANCE> instance;
};
