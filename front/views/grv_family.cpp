/*
 * Holds a family and emits familyChanged only after storing a different one.
 */
#include "grv_family.h"

GRV_FAMILY::GRV_FAMILY(ZAN_FAMILY family, QObject* parent) : QObject(parent), m_family(family)
{
}

void GRV_FAMILY::set(ZAN_FAMILY family)
{
    if (family == m_family)
        return;
    m_family = family;
    emit familyChanged(family);
}
