/*
 * Defines the virtual destructor through which derived messages are deleted.
 */
#include "message.h"

MESSAGE::~MESSAGE() = default;
