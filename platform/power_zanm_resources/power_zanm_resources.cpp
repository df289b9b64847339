/*
 * Registers the Qt resources once, in a static's initialiser on the first call.
 */
#include "power_zanm_resources/power_zanm_resources.h"

#include <QtGlobal>

void power_zanm_init_resources()
{
    static const bool s_registered = [] {
        Q_INIT_RESOURCE(power_zanm_resources);
        return true;
    }();
    (void)s_registered;
}
