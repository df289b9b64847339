#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

// The cells of a batch output file, one line per cell "row,range,value",
// by (row, range); a value may be empty. Lines of another form are skipped.
inline std::map<std::pair<std::string, std::string>, std::string> read_output_fields(const std::filesystem::path& path)
{
    std::map<std::pair<std::string, std::string>, std::string> cells;
    std::ifstream lines(path);
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t first = line.find(',');
        const std::size_t second = first == std::string::npos ? first : line.find(',', first + 1);
        if (second == std::string::npos || line.find(',', second + 1) != std::string::npos)
            continue;
        cells[{line.substr(0, first), line.substr(first + 1, second - first - 1)}] = line.substr(second + 1);
    }
    return cells;
}
