#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How a message quotes what a design or export file holds (a line, a
// value): the file's tokens for a comma, a line break and a double quote
// decoded, every byte that is no printable character written as "\xNN" (a
// line break as "\n", a tab as "\t"), so that no byte of a damaged file
// reaches a terminal or a message box as it is, cut after max_characters
// characters ("..." then follows), in double quotes. Characters of several
// bytes (UTF-8) count as one and stay as they are.
std::string quote_file_text(std::string_view text, std::size_t max_characters = 200);
