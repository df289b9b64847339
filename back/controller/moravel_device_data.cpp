/*
 * Builds one tree of device data from two data files and answers path queries on it. load reads
 * both trees, merges the second into the first, resolves links and only then publishes the result
 * in s_mddb_root, which get_root hands out afterwards. Queries take a start node and a list of
 * path elements: find_node follows one branch and carries get_value, get_values and get_box, while
 * search visits every matching branch for collect_values and collect_value_texts. Most queries
 * return raw pointers without ownership, so a caller keeps the shared_ptr from load or get_root
 * while using them.
 */
#include "moravel_device_data.h"

#include "field_value.h"
#include "helpers.h"
#include "ini_settings.h"
#include "moravel_device_data_node.h"
#include "xml_parser_dovriant.h"
#include "xml_parser_mddb.h"
#include "zan_exception.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace MORAVEL_DEVICE_DATA
{
namespace
{
// Shared by load, which replaces it, and get_root. Replacing it drops only this reference: an
// older tree lives on while some caller still holds its shared_ptr.
std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> s_mddb_root;

// Called once for each node where a path ends. The pointer is null for a node without a value, so
// the callback has to check it.
typedef std::function<void(const FIELD_VALUE* value)> SEARCH_CALLBACK;

[[noreturn]] void throw_node_not_found(const std::vector<std::string>& path, const std::string& element)
{
    throw ZAN_EXCEPTION("Cannot find data node '" + element + "' while searching for " +
                            HELPERS::join_strings(path, "|"),
                        __FILE__, __LINE__);
}

// Whether the node is named by the element: its tag exactly, or its value
// read from the element.
bool node_matches(const MORAVEL_DEVICE_DATA_NODE& node, const std::string& element)
{
    // A node without a value can match only by its tag, so the null check must come before
    // matches_string.
    return node.get_tag() == element || (node.get_value() != nullptr && node.get_value()->matches_string(element));
}

// Depth first: this node must match elements[first], and its children are then tried against the
// next element. Several siblings may match, so one path can yield many values, in the order of the
// children. A branch that does not match ends silently, and a path that matches nowhere makes no
// call at all.
void search(const MORAVEL_DEVICE_DATA_NODE& node,
            const std::vector<std::string>& elements,
            size_t first,
            const SEARCH_CALLBACK& callback)
{
    if (!node_matches(node, elements[first]))
        return;
    // Stopping at the last element also keeps elements[first] in range in the recursion.
    if (first + 1 == elements.size())
    {
        callback(node.get_value());
        return;
    }
    for (const auto& child : node.get_children())
        search(*child, elements, first + 1, callback);
}

// The first element has to match the start node itself. With a start tagged RAILS, the path
// RAILS|RAIL reaches its RAIL children, while RAIL alone finds nothing; find_node accepts both
// forms.
void search(const MORAVEL_DEVICE_DATA_NODE* start,
            const std::vector<std::string>& elements,
            const SEARCH_CALLBACK& callback)
{
    ZAN_ASSERT_MSG(!elements.empty(), "Cannot use an empty string as the path to search through device database");
    search(*start, elements, 0, callback);
}

// The tree of one data file, read with its records of the settings; the
// loader, and its document when it needs one, go when the tree is built.
template <typename LOADER>
std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> load_tree(INI_SETTINGS& settings, ZAN_FAMILY family)
{
    // Declared outside the try block so that the handler can still ask it for the file name.
    LOADER loader;
    try
    {
        // The overrides have to be in the loader before read_tree builds the tree from them.
        loader.set_overrides(settings);
        return loader.read_tree(family);
    }
    catch (const std::bad_alloc&)
    {
        throw ZAN_EXCEPTION("The device data file " + loader.get_file_name() + " does not fit in memory", __FILE__,
                            __LINE__);
    }
}

// The child of the box node with that name: a required value.
const FIELD_VALUE& get_box_value(const MORAVEL_DEVICE_DATA_NODE* box, const std::string& name)
{
    const FIELD_VALUE* value = find_node(box, {name}, FIND_THROW)->get_value();
    ZAN_ASSERT(value != nullptr);
    return *value;
}
} // namespace

std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> load(ZAN_FAMILY family)
{
    INI_SETTINGS& settings = INI_SETTINGS::get();

    // The new tree is built, merged and linked privately, so that a failure
    // keeps the previous tree in place.
    const std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> root = load_tree<XML_PARSER_MDDB>(settings, family);
    const std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> power_modules = load_tree<XML_PARSER_DOVRIANT>(settings, family);

    try
    {
        // Merging comes before link resolution, so links are resolved against the tree that holds
        // the data of both files.
        const bool dovriant_data_loaded = root->merge(power_modules);
        ZAN_ASSERT(dovriant_data_loaded == true);
        root->resolve_links(root.get());
    }
    catch (const std::bad_alloc&)
    {
        throw ZAN_EXCEPTION("The device data does not fit in memory once its LINKs are resolved", __FILE__, __LINE__);
    }

    // Published last, after every step that can throw.
    s_mddb_root = root;
    return s_mddb_root;
}

// Requires an earlier load that succeeded.
std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> get_root()
{
    ZAN_ASSERT(s_mddb_root != nullptr);
    return s_mddb_root;
}

// Adjacent separators are not compressed: A||B gives three elements, the middle one empty. The
// result has at least one element even for empty text.
std::vector<std::string> split_path(const std::string& text)
{
    std::vector<std::string> elements;
    boost::algorithm::split(elements, text, boost::algorithm::is_any_of("|"));
    return elements;
}

// Walks down one child per element and returns the node reached. When an element is missing,
// FIND_NULL returns null, FIND_NULL_IF_LAST_MISSING returns null only if it is the last one, and
// other modes throw. For A|B|C under that second mode, a missing C gives null but a missing B
// throws.
const MORAVEL_DEVICE_DATA_NODE* find_node(const MORAVEL_DEVICE_DATA_NODE* start,
                                          const std::vector<std::string>& path,
                                          int mode)
{
    ZAN_ASSERT_MSG(!path.empty(), "Can't search for a data node with an empty path");

    auto element = path.begin();
    // The path may name the start node, by tag or by value, or begin directly with one of its
    // children.
    if (node_matches(*start, *element))
        ++element;

    const MORAVEL_DEVICE_DATA_NODE* current = start;
    for (; element != path.end(); ++element)
    {
        // An element that repeats the current node's tag stays on that node, so a child with the
        // same tag as its parent is not reached this way.
        if (*element == current->get_tag())
            continue;
        const MORAVEL_DEVICE_DATA_NODE* child = current->get_child(*element);
        if (child == nullptr)
        {
            const bool is_last = element + 1 == path.end();
            if (mode == FIND_NULL || (mode == FIND_NULL_IF_LAST_MISSING && is_last))
                return nullptr;
            throw_node_not_found(path, *element);
        }
        current = child;
    }
    return current;
}

// Null can mean either that the node is missing, in the modes that allow it, or that it exists
// without a value.
const FIELD_VALUE* get_value(const MORAVEL_DEVICE_DATA_NODE* start, const std::vector<std::string>& path, int mode)
{
    const MORAVEL_DEVICE_DATA_NODE* node = find_node(start, path, mode);
    return node != nullptr ? node->get_value() : nullptr;
}

// Appends the values of the node's children that pass the filters; null filters accept every
// child. If the node is missing, both values and user_string stay as the caller passed them.
void get_values(const MORAVEL_DEVICE_DATA_NODE* start,
                const std::vector<std::string>& path,
                std::vector<const FIELD_VALUE*>& values,
                std::string& user_string,
                const std::vector<MDEV_DATA_FILTER*>* filters)
{
    const MORAVEL_DEVICE_DATA_NODE* node = find_node(start, path, FIND_NULL);
    if (node == nullptr)
        return;

    const FIELD_VALUE* data = node->get_value();
    ZAN_ASSERT(data != nullptr);
    user_string = data->get_user_string();

    for (const auto& child : node->get_children())
    {
        if (filters == nullptr || child->passes_filters(*filters))
            values.push_back(child->get_value());
    }
    // Falls back to the node's own value when it has no children or the filters reject them all.
    // The test is on the caller's vector, so entries already in it prevent the fallback.
    if (values.empty())
        values.push_back(data);
}

void collect_values(const MORAVEL_DEVICE_DATA_NODE* start,
                    const std::vector<std::string>& path,
                    std::vector<const FIELD_VALUE*>& values)
{
    // The values are appended, so one vector can gather the results of several paths.
    search(start, path, [&values](const FIELD_VALUE* value) {
        ZAN_ASSERT(value != nullptr);
        values.push_back(value);
    });
}

// Works like collect_values but stores strings, which do not depend on the tree's lifetime.
void collect_value_texts(const MORAVEL_DEVICE_DATA_NODE* start,
                         const std::vector<std::string>& path,
                         std::vector<std::string>& texts)
{
    search(start, path, [&texts](const FIELD_VALUE* value) {
        ZAN_ASSERT(value != nullptr);
        texts.push_back(value->value_to_string());
    });
}

// A missing box is allowed and gives a default WTR_BOX. A box that exists must be complete:
// get_box_value throws when one of its five children is missing.
WTR_BOX get_box(const MORAVEL_DEVICE_DATA_NODE* start, const char* relative_path_text)
{
    WTR_BOX box;
    const MORAVEL_DEVICE_DATA_NODE* box_node = find_node(start, split_path(relative_path_text), FIND_NULL);
    if (box_node == nullptr)
        return box;

    const std::string orientation = get_box_value(box_node, "ORIENTATION").get_value_string();
    box.left = get_box_value(box_node, "LEFT").get_value_int();
    box.bottom = get_box_value(box_node, "BOTTOM").get_value_int();
    box.right = get_box_value(box_node, "RIGHT").get_value_int();
    box.top = get_box_value(box_node, "TOP").get_value_int();
    box.orientation = WTR_BOX::parse_orientation(orientation);
    return box;
}

// Used as path elements, these must equal the data's tags letter for letter, because tags are
// compared exactly. They are std::string objects built during static initialization, so static
// initializers in other source files cannot rely on them being ready.
const std::string s_tag_attribute = "ATTRIBUTE";
const std::string s_tag_attribute_configurations = "ATTRIBUTE_CONFIGURATIONS";
const std::string s_tag_bank_id = "BANK_ID";
const std::string s_tag_bank_type = "BANK_TYPE";
const std::string s_tag_base_device = "BASE_DEVICE";
const std::string s_tag_continuous_voltage_default = "CONTINUOUS_VOLTAGE_DEFAULT";
const std::string s_tag_count = "COUNT";
const std::string s_tag_dest_uids = "DEST_UIDS";
const std::string s_tag_device_resource_counts = "DEVICE_RESOURCE_COUNTS";
const std::string s_tag_device_revision = "DEVICE_REVISION";
const std::string s_tag_device_znum = "DEVICE_ZNUM";
const std::string s_tag_devices = "DEVICES";
const std::string s_tag_dice = "DICE";
const std::string s_tag_die_bump = "DIE_BUMP";
const std::string s_tag_die_bumps = "DIE_BUMPS";
const std::string s_tag_die_instance = "DIE_INSTANCE";
const std::string s_tag_die_instances = "DIE_INSTANCES";
const std::string s_tag_die_znumber = "DIE_ZNUMBER";
const std::string s_tag_zan_data = "ZAN_DATA";
const std::string s_tag_families = "FAMILIES";
const std::string s_tag_ground_group = "GROUND_GROUP";
const std::string s_tag_hssi_channel = "HSSI_CHANNEL";
const std::string s_tag_hssi_pcie_hip = "HSSI_PCIE_HIP";
const std::string s_tag_hssi_tile = "HSSI_TILE";
const std::string s_tag_hssi_tile_name = "HSSI_TILE_NAME";
const std::string s_tag_io_bank = "IO_BANK";
const std::string s_tag_io_banks = "IO_BANKS";
const std::string s_tag_is_vid_rail = "IS_VID_RAIL";
const std::string s_tag_supports_new_binning_plan = "SUPPORTS_NEW_BINNING_PLAN";
const std::string s_tag_package_resource_counts = "PACKAGE_RESOURCE_COUNTS";
const std::string s_tag_packages = "PACKAGES";
const std::string s_tag_parent_rail = "PARENT_RAIL";
const std::string s_tag_pkg_ball = "PKG_BALL";
const std::string s_tag_pkg_ball_to_die_bumps = "PKG_BALL_TO_DIE_BUMPS";
const std::string s_tag_pkg_ball_user_string = "PKG_BALL_USER_STRING";
const std::string s_tag_pkg_ball_user_string_to_utn_enum_map = "PKG_BALL_USER_STRING_TO_UTN_ENUM_MAP";
const std::string s_tag_pkg_net = "PKG_NET";
const std::string s_tag_pkg_nets = "PKG_NETS";
const std::string s_tag_power_element = "POWER_ELEMENT";
const std::string s_tag_power_elements = "POWER_ELEMENTS";
const std::string s_tag_rail = "RAIL";
const std::string s_tag_rails = "RAILS";
const std::string s_tag_regions = "REGIONS";
const std::string s_tag_root = "ROOT";
const std::string s_tag_setting = "SETTING";
const std::string s_tag_temperature_grades = "TEMPERATURE_GRADES";
const std::string s_tag_topcell = "TOPCELL";
const std::string s_tag_uid = "UID";
const std::string s_tag_unconfigured_attributes = "UNCONFIGURED_ATTRIBUTES";
const std::string s_tag_user_string_mappings = "USER_STRING_MAPPINGS";
const std::string s_tag_utn_enum = "UTN_ENUM";
const std::string s_tag_utn_enums = "UTN_ENUMS";
const std::string s_tag_vid_step_voltage = "VID_STEP_VOLTAGE";
const std::string s_tag_voltage_scalable = "VOLTAGE_SCALABLE";
const std::string s_tag_voltages = "VOLTAGES";
const std::string s_tag_xcvr_grades = "XCVR_GRADES";

const std::string s_device_k4270a = "K4270A";
} // namespace MORAVEL_DEVICE_DATA
