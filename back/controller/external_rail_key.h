#pragma once

#include "double_triple.h"
#include "hash_combine.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

// The key of the per-rail current tables of the second-generation manager:
// the rail voltage as decimal text in mV, the external rail name (the user
// string of the package ball) and the package ball.
struct EXTERNAL_RAIL_KEY
{
    std::string voltage_mv;
    std::string external_rail_name;
    UTN_MICRO_TNODES_ENUM package_ball = UTN_MICRO_TNODES_INVALID;

    bool operator==(const EXTERNAL_RAIL_KEY& other) const
    {
        return voltage_mv == other.voltage_mv && external_rail_name == other.external_rail_name &&
               package_ball == other.package_ball;
    }
    bool operator!=(const EXTERNAL_RAIL_KEY& other) const { return !(*this == other); }
};

namespace std
{
template <>
struct hash<EXTERNAL_RAIL_KEY>
{
    std::size_t operator()(const EXTERNAL_RAIL_KEY& key) const
    {
        uint64_t value = hash_string(key.voltage_mv);
        hash_combine_step(value, hash_string(key.external_rail_name));
        hash_combine_signed(value, key.package_ball);
        return static_cast<std::size_t>(value);
    }
};
} // namespace std

// A per-rail current table: per external rail, per inner key (a
// configuration type or a category), the dynamic, second and static
// currents in amperes.
typedef std::unordered_map<EXTERNAL_RAIL_KEY, std::unordered_map<std::string, DOUBLE_TRIPLE>> RAIL_CURRENT_TABLE;
