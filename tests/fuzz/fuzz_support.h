#pragma once

#include "fuzz_files.h"
#include "zan_exception.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// The readers of the back end may fail only with ZAN_EXCEPTION that says
// what is wrong with the input; any other exception, and a ZAN_EXCEPTION of
// a failed internal check (the text of a condition of the code), escapes the
// harness and ends the run as a finding.
namespace FUZZ
{
// Runs the reader; a ZAN_EXCEPTION without an internal level is a clean
// refusal of the input, whose text goes to the message when one is given.
inline bool refused_cleanly(const std::function<void()>& reader, std::string* message = nullptr)
{
    try
    {
        reader();
        return false;
    }
    catch (const ZAN_EXCEPTION& refusal)
    {
        if (!has_internal_level(refusal))
        {
            if (message != nullptr)
                *message = refusal.what();
            return true;
        }
        std::vector<std::string> levels;
        collect_exception_messages(levels, refusal);
        std::string text = "an internal check failed on the input:";
        for (const std::string& level : levels)
            text += "\n" + level;
        throw std::logic_error(text);
    }
}
} // namespace FUZZ
