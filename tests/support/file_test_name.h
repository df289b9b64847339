#pragma once

#include <cctype>
#include <string>

// A test name made of a file name: every character other than a letter or
// a digit becomes '_' ("talvex10_full.wtr" gives "talvex10_full_wtr").
inline std::string file_test_name(std::string file)
{
    for (char& c : file)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return file;
}
