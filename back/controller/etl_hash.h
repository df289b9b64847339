#pragma once

#include <string>
#include <unordered_map>

// Hash map keyed by text; ETL_HASH<std::string> is one line of a design or
// import file block (key text to value text). Keys compare exactly and the
// iteration order carries no meaning.
template <typename VALUE>
using ETL_HASH = std::unordered_map<std::string, VALUE>;
