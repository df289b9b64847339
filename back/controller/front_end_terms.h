#pragma once

#include "design_file_terms.h"
#include "front_end_ini_keys.h"

#include <cstddef>
#include <string>

// What the front ends (and the program that starts them) may use of the
// back end besides the controller's operations (controller.h): the terms of
// the design file format, the keys of the two settings they read, and the
// one look at a design file's header before a model exists.

// The kind of a design file, its version and the family that its header
// names. Only what tells them is read: the header lines up to the first
// block line of an export, that line included, or up to and with the family
// block's line of a design file of our own (its other block lines are passed
// over, not kept); at most s_max_header_size bytes of lines are kept. The
// rest of the file is left to the import.
struct DESIGN_FILE_HEADER
{
    static constexpr std::size_t s_max_header_size = std::size_t(1) << 20;

    // ZANO_FORMAT or ZAN_FORMAT as the version line says (also when the
    // header is damaged after it); 0 when there is no such line (the file is
    // missing, cannot be read, or starts with another line).
    int format = 0;
    // The text of the version line, and the family the header names (empty
    // when it names none).
    std::string version;
    std::string family;
    // Why the file cannot be read ("it cannot be opened", "it is a damaged
    // gzip file", "its text exceeds ... bytes", or the design reader's own
    // reason for a header it refuses), else empty.
    std::string problem;
};
DESIGN_FILE_HEADER read_design_file_header(const std::string& file_name);
