/*
 * Maps a device family to its lower-case debug name by a linear search of a constant table.
 */
#include "zan_family.h"

#include <algorithm>
#include <iterator>

namespace
{
struct FAMILY_NAMES
{
    ZAN_FAMILY family;
    const char* debug_name;
};

constexpr FAMILY_NAMES s_family_names[] = {
    {ZAN_FAMILY::ONDREL10GX, "ondrel10gx"},
    {ZAN_FAMILY::WAVENHOLT, "wavenholt"},
    {ZAN_FAMILY::KAZRIN, "kazrin"},
    {ZAN_FAMILY::JAXMOOR, "jaxmoor"},
};
} // namespace

std::string get_zan_family_debug_name(ZAN_FAMILY family)
{
    const auto found = std::find_if(std::begin(s_family_names), std::end(s_family_names),
                                    [family](const FAMILY_NAMES& names) { return names.family == family; });
    // INVALID and the unused 4 have no row, so the search reaches the end and gives an empty
    // string.
    return found != std::end(s_family_names) ? found->debug_name : std::string();
}
