#pragma once

#include "architecture_file.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A bad input of an architecture-file reader and the failure it must give:
// the message, followed by the location of the first line of the file on
// which the marker stands (no marker: no location).
struct READER_FAILURE
{
    std::string input;
    std::string message;
    std::string marker;
};

// Reads each input with `read`, which writes it into the folder's file and
// reads that, and expects the failure of the case. The location is taken
// after the read, from the file the read has written.
inline void expect_reader_failures(const ARCHITECTURE_FOLDER& folder,
                                   const std::function<void(const std::string& input)>& read,
                                   const std::vector<READER_FAILURE>& cases)
{
    for (const READER_FAILURE& c : cases)
    {
        const std::string message = failure_message([&] { read(c.input); });
        EXPECT_EQ(message, c.message + folder.location_of(c.marker)) << c.input;
    }
}
