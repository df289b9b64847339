#pragma once

#include "wtr_box.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pdev/pdev_rail_info.h"
#include "pwx_pe/pe_categories.h"
#include "pwx_pe/pe_shared_string.h"

#include <boost/container/flat_map.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// The static and dynamic power of one rail of one instance, in watts.
struct RAIL_POWER
{
    float static_power = 0.0f;
    float dynamic_power = 0.0f;
};

// The group's rails as the walks over every group read them, taken when the
// group's element is annotated, so that a walk reads numbers side by side
// instead of looking each rail up in the element and the maps. It holds the
// powers of the rail-power map with the addresses of its entries; the
// manager's annotation writes both, and nothing else writes the map of an
// annotated group. A copy starts empty, and the view is only read for the
// map it was taken from (`source`).
struct PE2_RAIL_VIEW
{
    struct RAIL
    {
        UTN_MICRO_TNODES_ENUM rail = UTN_MICRO_TNODES_INVALID;
        // The rail's power, as its entry of the map holds it.
        RAIL_POWER power;
        RAIL_POWER* entry = nullptr;
        // The element's voltage of the rail.
        int voltage_mv = 0;
        // The manager's number of the external rail the rail reaches at
        // that voltage; s_no_external for a rail without a mapping.
        unsigned external = s_no_external;
    };
    static constexpr unsigned s_no_external = ~0U;

    PE2_RAIL_VIEW() = default;
    PE2_RAIL_VIEW(const PE2_RAIL_VIEW&) {}
    PE2_RAIL_VIEW& operator=(const PE2_RAIL_VIEW&)
    {
        clear();
        return *this;
    }
    // A moved map keeps its entries, so a moved view stays theirs.
    PE2_RAIL_VIEW(PE2_RAIL_VIEW&& other)
    noexcept
        : source(std::exchange(other.source, nullptr)),
          rails(std::move(other.rails)),
          static_targets(std::move(other.static_targets))
    {
    }
    PE2_RAIL_VIEW& operator=(PE2_RAIL_VIEW&& other) noexcept
    {
        source = std::exchange(other.source, nullptr);
        rails = std::move(other.rails);
        static_targets = std::move(other.static_targets);
        return *this;
    }
    ~PE2_RAIL_VIEW() = default;

    void clear()
    {
        source = nullptr;
        rails.clear();
        static_targets.clear();
    }

    // The rail-power map the view was taken from; none while empty.
    const void* source = nullptr;
    // In the order of the rail-power map.
    std::vector<RAIL> rails;
    // In the order of the element's static power list: the rail and its
    // place in `rails`.
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, size_t>> static_targets;
};

// What a heat-source coverage depends on: the global heat source, the
// die's box and the element's box (left, bottom, right, top, orientation).
typedef std::
    tuple<PE_GLOBAL_HEAT_SOURCE, int32_t, int32_t, int32_t, int32_t, char, int32_t, int32_t, int32_t, int32_t, char>
        PE2_COVERAGE_KEY;

// The coverage the manager last found for a group: its own (`coverage`,
// of the manager's coverages of that `generation`), read again only while
// the group's heat source and boxes are still `key`.
struct PE2_COVERAGE_MEMO
{
    PE2_COVERAGE_KEY key;
    const void* coverage = nullptr;
    uint64_t generation = 0;
};

// The manager's counts that a group's instances are part of while the group
// is in the store: the instances of its existing-instance key and of its
// element type. A copy is part of none, a group assigned a copy keeps its
// own, and a moved group takes its source's.
struct PE2_STORE_COUNTS
{
    PE2_STORE_COUNTS() = default;
    PE2_STORE_COUNTS(const PE2_STORE_COUNTS&) {}
    PE2_STORE_COUNTS& operator=(const PE2_STORE_COUNTS&) { return *this; }
    PE2_STORE_COUNTS(PE2_STORE_COUNTS&& other)
    noexcept : existing(std::exchange(other.existing, nullptr)), of_type(std::exchange(other.of_type, nullptr))
    {
    }
    PE2_STORE_COUNTS& operator=(PE2_STORE_COUNTS&& other) noexcept
    {
        existing = std::exchange(other.existing, nullptr);
        of_type = std::exchange(other.of_type, nullptr);
        return *this;
    }
    ~PE2_STORE_COUNTS() = default;

    int64_t* existing = nullptr;
    unsigned* of_type = nullptr;
};

// What the second-generation manager keeps with each group of elements.
struct PE2_DATA
{
    // The fields that the walks over every group read come first, in the
    // order they are read, so that they share few cache lines.
    // Per rail, the power of one instance, as the last annotation left it.
    std::unordered_map<UTN_MICRO_TNODES_ENUM, RAIL_POWER> rail_powers;
    // The element of the group that the last annotation read; none (or an
    // element gone) until the group is annotated.
    std::weak_ptr<const void> annotated_element;
    // The rails of the annotated element (see PE2_RAIL_VIEW).
    PE2_RAIL_VIEW rail_view;
    // The die type of the element.
    UTN_MICRO_TNODES_ENUM die_type = UTN_MICRO_TNODES_INVALID;
    // The die the element sits on; empty until a name is set ("u0" is the
    // core die).
    PE_GLOBAL_HEAT_SOURCE global_hs;
    // The element's box relative to its die, and the die's box in the
    // package, in micrometres; the missing box until set.
    WTR_BOX pe_bounding_box;
    WTR_BOX die_bounding_box;
    // The group's coverage, as the manager last found it.
    mutable PE2_COVERAGE_MEMO coverage_memo;
    // The manager's record of what the group's element added to the thermal
    // power function, kept here so that a fill finds it without a look-up
    // by element (the manager checks that it is still the element's).
    std::shared_ptr<void> power_share;
    // The element's power-category path, from the top category down.
    std::vector<PE_HIER_CATEGORY_ENUM> hier_categories;
    // Per rail, the package ball and external rail it reaches: a few rails,
    // kept in one sorted block rather than a node each (a large design has a
    // group per I/O pin).
    boost::container::flat_map<UTN_MICRO_TNODES_ENUM, PDEV_RAIL_INFO> map_to_pkg_ball;
    // The manager's validation round in which the group last passed its
    // checks (0: none); they read nothing that changes while the round's
    // base device and sector table stay.
    uint64_t validated_round = 0;
    // The counts the group is part of (see PE2_STORE_COUNTS).
    PE2_STORE_COUNTS store_counts;
};
