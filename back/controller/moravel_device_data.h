#pragma once

#include "wtr_box.h"
#include "zan_family.h"

#include <memory>
#include <string>
#include <vector>

class FIELD_VALUE;
class MDEV_DATA_FILTER;
class MORAVEL_DEVICE_DATA_NODE;

// The process-wide device-data tree, built from the device database
// "devices.wtrdb" merged with the power-module database "dovriant.wtrdb", and
// its lookups by path. A path is a vector of elements; its text form joins
// them with "|".
namespace MORAVEL_DEVICE_DATA
{
// What find_node does when a node is missing.
enum FIND_MODE : int
{
    FIND_THROW = 0,                // fail
    FIND_NULL_IF_LAST_MISSING = 1, // null when only the last element is missing, else fail
    FIND_NULL = 2                  // null
};

// Limits of a tree once its links are resolved, counted as the readers walk
// it (a node reached on two paths counts twice): far above any real data, low
// enough that a search through the whole tree ends in seconds and that the
// readers and the release of the tree, which recurse, stay within the stack.
constexpr uint64_t s_max_tree_nodes = 20000000;
constexpr unsigned int s_max_tree_depth = 1000;
// The most children that LINKs adopt in all, counted before each is adopted:
// real data adopts a few thousand.
constexpr uint64_t s_max_linked_children = 2000000;

// Loads both data files, merges them and resolves the links; the new tree
// replaces the previous one only when all of that succeeded. The family does
// not change what is loaded.
std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> load(ZAN_FAMILY family);
// The tree of the last load; none fails with "s_mddb_root != nullptr".
std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> get_root();

// The elements of a path text; empty elements are kept.
std::vector<std::string> split_path(const std::string& text);

// The node at the path below start. The first element may name start itself.
// An element equal to the current node's tag stays on that node; any other
// names a child by tag, value text or user string, in any letter case.
const MORAVEL_DEVICE_DATA_NODE* find_node(const MORAVEL_DEVICE_DATA_NODE* start,
                                          const std::vector<std::string>& path,
                                          int mode);
// The value of find_node, or null when that gives null.
const FIELD_VALUE* get_value(const MORAVEL_DEVICE_DATA_NODE* start, const std::vector<std::string>& path, int mode);
// Appends the values of the children of the node at the path that pass the
// filters (when given), or the node's own value when the list is still empty
// afterwards; user_string receives the node's user string. A missing node
// changes nothing.
void get_values(const MORAVEL_DEVICE_DATA_NODE* start,
                const std::vector<std::string>& path,
                std::vector<const FIELD_VALUE*>& values,
                std::string& user_string,
                const std::vector<MDEV_DATA_FILTER*>* filters);
// Tree-wide search: every node reached from start by a chain of nodes that
// match all elements (by tag or value), in depth-first document order.
void collect_values(const MORAVEL_DEVICE_DATA_NODE* start,
                    const std::vector<std::string>& path,
                    std::vector<const FIELD_VALUE*>& values);
void collect_value_texts(const MORAVEL_DEVICE_DATA_NODE* start,
                         const std::vector<std::string>& path,
                         std::vector<std::string>& texts);
// The box at the relative path below start, read from its children
// ORIENTATION, LEFT, BOTTOM, RIGHT and TOP; a missing box is the default box.
WTR_BOX get_box(const MORAVEL_DEVICE_DATA_NODE* start, const char* relative_path_text);

// Tag names of the device data.
extern const std::string s_tag_attribute;
extern const std::string s_tag_attribute_configurations;
extern const std::string s_tag_bank_id;
extern const std::string s_tag_bank_type;
extern const std::string s_tag_base_device;
extern const std::string s_tag_continuous_voltage_default;
extern const std::string s_tag_count;
extern const std::string s_tag_dest_uids;
extern const std::string s_tag_device_resource_counts;
extern const std::string s_tag_device_revision;
extern const std::string s_tag_device_znum;
extern const std::string s_tag_devices;
extern const std::string s_tag_dice;
extern const std::string s_tag_die_bump;
extern const std::string s_tag_die_bumps;
extern const std::string s_tag_die_instance;
extern const std::string s_tag_die_instances;
extern const std::string s_tag_die_znumber;
extern const std::string s_tag_zan_data;
extern const std::string s_tag_families;
extern const std::string s_tag_ground_group;
extern const std::string s_tag_hssi_channel;
extern const std::string s_tag_hssi_pcie_hip;
extern const std::string s_tag_hssi_tile;
extern const std::string s_tag_hssi_tile_name;
extern const std::string s_tag_io_bank;
extern const std::string s_tag_io_banks;
extern const std::string s_tag_is_vid_rail;
extern const std::string s_tag_supports_new_binning_plan;
extern const std::string s_tag_package_resource_counts;
extern const std::string s_tag_packages;
extern const std::string s_tag_parent_rail;
extern const std::string s_tag_pkg_ball;
extern const std::string s_tag_pkg_ball_to_die_bumps;
extern const std::string s_tag_pkg_ball_user_string;
extern const std::string s_tag_pkg_ball_user_string_to_utn_enum_map;
extern const std::string s_tag_pkg_net;
extern const std::string s_tag_pkg_nets;
extern const std::string s_tag_power_element;
extern const std::string s_tag_power_elements;
extern const std::string s_tag_rail;
extern const std::string s_tag_rails;
extern const std::string s_tag_regions;
extern const std::string s_tag_root;
extern const std::string s_tag_setting;
extern const std::string s_tag_temperature_grades;
extern const std::string s_tag_topcell;
extern const std::string s_tag_uid;
extern const std::string s_tag_unconfigured_attributes;
extern const std::string s_tag_user_string_mappings;
extern const std::string s_tag_utn_enum;
extern const std::string s_tag_utn_enums;
extern const std::string s_tag_vid_step_voltage;
extern const std::string s_tag_voltage_scalable;
extern const std::string s_tag_voltages;
extern const std::string s_tag_xcvr_grades;

// A device identifier.
extern const std::string s_device_k4270a;
} // namespace MORAVEL_DEVICE_DATA
