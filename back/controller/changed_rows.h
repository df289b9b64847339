#pragma once

#include <set>
#include <string>
#include <unordered_map>

// Configuration type to the ids of its rows that were written, or that an
// update shows again.
typedef std::unordered_map<std::string, std::set<unsigned>> CHANGED_ROWS;
