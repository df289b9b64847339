#pragma once

#include "zan_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Expects the action to throw ZAN_EXCEPTION with exactly this message.
inline void expect_zan_exception(const std::function<void()>& action, const std::string& message)
{
    try
    {
        action();
        ADD_FAILURE() << "no exception, expected: " << message;
    }
    catch (const ZAN_EXCEPTION& exception)
    {
        EXPECT_EQ(exception.get_message(), message);
    }
}
