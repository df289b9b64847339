#pragma once

#include "field_value.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"

#include <string>
#include <vector>

// The values of the children of the node at the path below the start, in
// device-data order; a missing node fails.
inline std::vector<std::string> child_values(const MORAVEL_DEVICE_DATA_NODE* node, const std::vector<std::string>& path)
{
    std::vector<std::string> values;
    for (const auto& child :
         MORAVEL_DEVICE_DATA::find_node(node, path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_children())
        values.push_back(child->get_value()->value_to_string());
    return values;
}

// One part of the bundled Talvex 10 device data with a temperature grade.
struct SELECTION
{
    std::string device, xcvr_grade, package, temp_grade;
    std::string label() const { return device + " " + xcvr_grade + " " + package + " " + temp_grade; }
};

// Every part and temperature grade below the family node, in device-data
// order.
inline std::vector<SELECTION> bundled_talvex10_parts(const MORAVEL_DEVICE_DATA_NODE* family)
{
    std::vector<SELECTION> parts;
    for (const std::string& device : child_values(family, {"DEVICES"}))
        for (const std::string& grade : child_values(family, {"DEVICES", device, "XCVR_GRADES"}))
            for (const std::string& package :
                 child_values(family, {"DEVICES", device, "XCVR_GRADES", grade, "PACKAGES"}))
                for (const std::string& temp_grade : child_values(
                         family, {"DEVICES", device, "XCVR_GRADES", grade, "PACKAGES", package, "TEMPERATURE_GRADES"}))
                    parts.push_back({device, grade, package, temp_grade});
    return parts;
}

// The parts among these whose transceiver dies are of one generation: their
// "VCCEHT" lists one voltage. A part with dies of both generations lists two,
// and the Jaxmoor rules that want exactly one never run on it (see
// data/README.md).
inline std::vector<SELECTION> single_generation_parts(const MORAVEL_DEVICE_DATA_NODE* family,
                                                      const std::vector<SELECTION>& parts)
{
    std::vector<SELECTION> kept;
    for (const SELECTION& s : parts)
        if (child_values(family, {"DEVICES", s.device, "XCVR_GRADES", s.xcvr_grade, "PACKAGES", s.package,
                                  "TEMPERATURE_GRADES", s.temp_grade, "RAILS", "VCCEHT", "VOLTAGES"})
                .size() == 1)
            kept.push_back(s);
    return kept;
}
