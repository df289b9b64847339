/*
 * Supplies the fixed figure of 6 channels per bank, independent of configuration.
 */
#include "kazrin/resource_count_functions_kz.h"

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::constant_six()
{
    return 6;
}
