#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// What an action wrote to standard output.
inline std::string captured_stdout(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}
