#pragma once

#include "fuzz_files.h"
#include "zan_exception.h"

#include <functional>

// The readers of the back end may fail only with ZAN_EXCEPTION; any other
// exception escapes the harness and ends the run as a finding.
namespace FUZZ
{
// Runs the reader; a ZAN_EXCEPTION is a clean refusal of the input.
inline bool refused_cleanly(const std::function<void()>& reader)
{
    try
    {
        reader();
        return false;
    }
    catch (const ZAN_EXCEPTION&)
    {
        return true;
    }
}
} // namespace FUZZ
