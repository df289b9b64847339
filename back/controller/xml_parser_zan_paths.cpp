// The device-data path readers of the architecture file.

#include "xml_parser_zan.h"

#include "field_type_id.h"
#include "field_value.h"
#include "mdev_data_branch_path.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "mdev_data_filter.h"
#include "zan_exception.h"

#include <xercesc/dom/DOMElement.hpp>

#include <utility>

namespace
{
const char* const s_dev_db_branch = "DEV_DB_BRANCH";
// Matched only below a FILTER element, where it holds the relative path. The outer path element is
// handed in by the caller and its name is not compared here.
const char* const s_dev_db_path = "DEV_DB_PATH";
const char* const s_filter = "FILTER";
const char* const s_value = "VALUE";
} // namespace

// Turns the children of a path element into calls on one path object: a branch becomes a section
// and a filter is parsed by parse_filter. That method calls back here for its relative path with
// allow_filters false, so nesting ends after path, filter, relative path.
std::unique_ptr<MDEV_DATA_BRANCH_PATH> XML_PARSER_ZAN::parse_dev_db_path(ZAN_FAMILY family,
                                                                         const xercesc::DOMElement* element,
                                                                         bool allow_filters) const
{
    ZAN_ASSERT(family != ZAN_FAMILY::INVALID);
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH>(family);
    // Kept as a named handler because read_filter uses it too. A filter where none is allowed is
    // then reported just like an unknown element.
    const auto unsupported = [this](const xercesc::DOMElement* child) {
        unsupported_child(child, "Unsupported node type ", " found under DEV_DB_PATH node");
    };
    const auto read_branch = [&](const xercesc::DOMElement* child) {
        const std::string name = get_attribute_text(child, "NAME");
        std::string value;
        std::string page_name;
        // VALUE takes precedence: when it is present, PAGE_NAME is not even looked at. Once
        // PAGE_NAME is found, the group, category and field name are read as well, since two
        // complete field ids are needed.
        if (find_attribute(child, "VALUE", value))
        {
            path->add_section_by_value(name, value);
        }
        else if (find_attribute(child, "PAGE_NAME", page_name))
        {
            const std::string group_name = get_attribute_text(child, "GUI_GROUP_NAME");
            const std::string category = get_attribute_text(child, "FIELD_CATEGORY");
            const std::string field_name = get_attribute_text(child, "FIELD_NAME");
            // The first id is made of page and group, the second of category and field name. Both
            // have the same type, so swapping them would still compile.
            path->add_section_by_field(name, FIELD_TYPE_ID(page_name, group_name), FIELD_TYPE_ID(category, field_name));
        }
        else
        {
            // A branch with neither attribute is still a section of the path. It is added by name
            // with an empty value.
            path->add_section_by_value(name, std::string());
        }
    };
    const auto read_filter = [&](const xercesc::DOMElement* child) {
        if (allow_filters)
            path->add_filter(parse_filter(family, child));
        else
            unsupported(child);
    };
    read_child_elements(element, {{s_dev_db_branch, read_branch}, {s_filter, read_filter}}, unsupported);
    return path;
}

// Reads the include or exclude mode, the accepted values and the relative path of one filter. The
// mode has no default: a TYPE other than these two throws.
std::unique_ptr<MDEV_DATA_FILTER> XML_PARSER_ZAN::parse_filter(ZAN_FAMILY family,
                                                               const xercesc::DOMElement* element) const
{
    ZAN_ASSERT(family != ZAN_FAMILY::INVALID);
    auto filter = std::make_unique<MDEV_DATA_FILTER>(family);
    const std::string type = get_attribute_text(element, "TYPE");
    if (type == "INCLUDE")
        filter->set_include(true);
    else if (type == "EXCLUDE")
        filter->set_include(false);
    else
        throw ZAN_EXCEPTION("Unsupported filter type " + type + get_location_text(element), __FILE__, __LINE__);
    // Stated once on the filter and used to create each of its values, so it has to be read before
    // the VALUE children.
    const std::string data_type = get_attribute_text(element, "DATA_TYPE");

    // Held outside the filter until the walk is over, so that its absence can be detected and only
    // the final path is handed over.
    std::unique_ptr<MDEV_DATA_BRANCH_PATH> relative_path;
    read_child_elements(element,
                        {// With several relative paths the last one counts.
                         {s_dev_db_path,
                          [&](const xercesc::DOMElement* child) {
                              relative_path = parse_dev_db_path(family, child, /*allow_filters=*/false);
                          }},
                         {s_value,
                          [&](const xercesc::DOMElement* child) {
                              // The text of the value stands in the NAME attribute of the VALUE
                              // element.
                              filter->add_value(create_value(data_type, get_attribute_text(child, "NAME")));
                          }}},
                        "Unsupported node type ", " found under FILTER node");
    ZAN_ASSERT_MSG(relative_path != nullptr,
                   "Failed to get the relative path for the FILTER node" + get_location_text(element));
    filter->set_relative_path(std::move(relative_path));
    return filter;
}

// The counterpart of parse_dev_db_path without a family and without filters. A field section here
// takes a single id of category and field name, and a FILTER child is unsupported.
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> XML_PARSER_ZAN::parse_cfg_based_dev_db_path(
    const xercesc::DOMElement* element) const
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    const auto read_branch = [&](const xercesc::DOMElement* child) {
        const std::string name = get_attribute_text(child, "NAME");
        std::string value;
        std::string category;
        if (find_attribute(child, "VALUE", value))
        {
            // An empty value is what a branch with neither attribute passes on below. Refusing
            // VALUE="" keeps the two cases apart.
            ZAN_ASSERT_MSG(!value.empty(), "VALUE in DEV_DB_BRANCH node is an empty string, which is not allowed" +
                                               get_location_text(child));
            path->add_section_by_value(name, value);
        }
        else if (find_attribute(child, "FIELD_CATEGORY", category))
        {
            // FIELD_NAME is read only after FIELD_CATEGORY was found, so a category without a
            // field name is an error and not a plain section.
            path->add_section_by_field(name, FIELD_TYPE_ID(category, get_attribute_text(child, "FIELD_NAME")));
        }
        else
        {
            path->add_section_by_value(name, std::string());
        }
    };
    read_child_elements(element, {{s_dev_db_branch, read_branch}}, "Unsupported node type ",
                        " found under cfg based DEV_DB_PATH");
    return path;
}
