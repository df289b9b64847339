#pragma once

#include "wtr_box.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pdev/pdev_rail_info.h"
#include "pwx_pe/pe_categories.h"
#include "pwx_pe/pe_shared_string.h"

#include <memory>
#include <unordered_map>
#include <vector>

// The static and dynamic power of one rail of one instance, in watts.
struct RAIL_POWER
{
    float static_power = 0.0f;
    float dynamic_power = 0.0f;
};

// What the second-generation manager keeps with each group of elements.
struct PE2_DATA
{
    // Per rail, the power of one instance, as the last annotation left it.
    std::unordered_map<UTN_MICRO_TNODES_ENUM, RAIL_POWER> rail_powers;
    // The element of the group that the last annotation read; none (or an
    // element gone) until the group is annotated.
    std::weak_ptr<const void> annotated_element;
    // The die type of the element.
    UTN_MICRO_TNODES_ENUM die_type = UTN_MICRO_TNODES_INVALID;
    // The die the element sits on; empty until a name is set ("u0" is the
    // core die).
    PE_GLOBAL_HEAT_SOURCE global_hs;
    // The element's box relative to its die, and the die's box in the
    // package, in micrometres; the missing box until set.
    WTR_BOX pe_bounding_box;
    WTR_BOX die_bounding_box;
    // Per rail, the package ball and external rail it reaches.
    std::unordered_map<UTN_MICRO_TNODES_ENUM, PDEV_RAIL_INFO> map_to_pkg_ball;
    // The element's power-category path, from the top category down.
    std::vector<PE_HIER_CATEGORY_ENUM> hier_categories;
};
