#pragma once

#include "zan_exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The message of the ZAN_EXCEPTION that the action throws; a failure of the
// test, and the empty text, when it throws none.
inline std::string failure_message(const std::function<void()>& action)
{
    try
    {
        action();
        ADD_FAILURE() << "no exception";
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return e.get_message();
    }
    return std::string();
}

// Expects a ZAN_EXCEPTION with exactly this text.
inline void expect_failure(const std::function<void()>& action, const std::string& text)
{
    EXPECT_EQ(failure_message(action), text);
}
