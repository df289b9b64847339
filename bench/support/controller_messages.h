#pragma once

// The messages a front end exchanges with the controller, for the
// benchmarks that drive a model through it.

#include "controller.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

inline void push(long model_id, const QStringList& items)
{
    QVariantList list;
    for (const QString& item : items)
        list.push_back(item);
    CONTROLLER::push_message(model_id, list);
}

// Pulls until the outbox is empty; the number of messages pulled and
// whether one of them was `kind`.
inline int64_t pull_all(long model_id, const QString& kind = QString(), bool* seen = nullptr)
{
    int64_t count = 0;
    while (true)
    {
        const QVariant next = CONTROLLER::pull_message(model_id);
        if (!next.isValid())
            return count;
        if (seen != nullptr && next.toList().value(0).toString() == kind)
            *seen = true;
        ++count;
    }
}
