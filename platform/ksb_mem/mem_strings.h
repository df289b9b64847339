#pragma once

#include <string>

// Changes the case of ASCII letters of a text in place; other bytes stay.
void stl_tolower(std::string& text);
void stl_toupper(std::string& text);
