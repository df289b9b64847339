#pragma once

#include "field_value.h"
#include "moravel_device_data_node.h"

#include <string>

// A device-data node and its descendants, one line each: tag, line, value
// with its type and user string, and links.
inline std::string device_data_outline(const MORAVEL_DEVICE_DATA_NODE& node, const std::string& indent = "")
{
    std::string text = indent + node.get_tag() + ":" + std::to_string(node.get_line());
    if (const FIELD_VALUE* value = node.get_value())
        text += std::string(" ") + FIELD_VALUE::get_data_type_name(value->get_type()) + " " + value->value_to_string() +
                " '" + value->get_user_string() + "'";
    for (const std::string& link : node.get_links())
        text += " -> " + link;
    text += "\n";
    for (const auto& child : node.get_children())
        text += device_data_outline(*child, indent + "  ");
    return text;
}
