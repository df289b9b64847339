#pragma once

#include <string>

// The import warning about the lines of a block type that the family does not
// import, in its one-row and its many-row form.
inline std::string unsupported_block_warning(const std::string& block, unsigned lines)
{
    const std::string start = "The \"" + block + "\" block type is not supported by this version of the Wattrel. ";
    if (lines == 1)
        return start + "There is 1 row with data for this block in the file provided that was not imported.";
    return start + "There are " + std::to_string(lines) +
           " rows with data for this block in the file provided that were not imported.";
}
