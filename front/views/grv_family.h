#pragma once

#include "zan_family.h"

#include <QMetaType>
#include <QObject>

Q_DECLARE_METATYPE(ZAN_FAMILY)

// A family value that reports its changes.
class GRV_FAMILY : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ZAN_FAMILY family READ get WRITE set NOTIFY familyChanged)

public:
    explicit GRV_FAMILY(ZAN_FAMILY family = ZAN_FAMILY::INVALID, QObject* parent = nullptr);

    ZAN_FAMILY get() const { return m_family; }

public slots:
    // Stores a different value and reports it; an equal value does nothing.
    void set(ZAN_FAMILY family);

signals:
    void familyChanged(ZAN_FAMILY family);

private:
    ZAN_FAMILY m_family;
};
