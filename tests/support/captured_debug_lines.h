#pragma once

#include "scoped_debug_level.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The debug lines (the standard error stream) that an action writes at that
// debug level.
inline std::string captured_debug_lines(int debug_level, const std::function<void()>& action)
{
    const SCOPED_DEBUG_LEVEL level(debug_level);
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}
