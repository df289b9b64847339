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
const std::string s_dev_db_branch = "DEV_DB_BRANCH";
const std::string s_dev_db_path = "DEV_DB_PATH";
const std::string s_filter = "FILTER";
const std::string s_value = "VALUE";
} // namespace

std::unique_ptr<MDEV_DATA_BRANCH_PATH> XML_PARSER_ZAN::parse_dev_db_path(ZAN_FAMILY family,
                                                                         const xercesc::DOMElement* element,
                                                                         bool allow_filters) const
{
    ZAN_ASSERT(family != ZAN_FAMILY::INVALID);
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH>(family);
    for (const xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling())
    {
        const std::string child_name = get_node_name(child);
        if (child_name == s_dev_db_branch)
        {
            const std::string name = get_attribute_text(child, "NAME");
            std::string value;
            std::string page_name;
            if (find_attribute(child, "VALUE", value))
            {
                path->add_section_by_value(name, value);
            }
            else if (find_attribute(child, "PAGE_NAME", page_name))
            {
                const std::string group_name = get_attribute_text(child, "GUI_GROUP_NAME");
                const std::string category = get_attribute_text(child, "FIELD_CATEGORY");
                const std::string field_name = get_attribute_text(child, "FIELD_NAME");
                path->add_section_by_field(name, FIELD_TYPE_ID(page_name, group_name),
                                           FIELD_TYPE_ID(category, field_name));
            }
            else
            {
                path->add_section_by_value(name, std::string());
            }
        }
        else if (child_name == s_filter && allow_filters)
        {
            path->add_filter(parse_filter(family, child));
        }
        else
        {
            throw ZAN_EXCEPTION("Unsupported node type " + child_name + " found under DEV_DB_PATH node" +
                                    get_location_text(child),
                                __FILE__, __LINE__);
        }
    }
    return path;
}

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
    const std::string data_type = get_attribute_text(element, "DATA_TYPE");

    std::unique_ptr<MDEV_DATA_BRANCH_PATH> relative_path;
    for (const xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling())
    {
        const std::string child_name = get_node_name(child);
        if (child_name == s_dev_db_path)
        {
            // With several relative paths the last one counts.
            relative_path = parse_dev_db_path(family, child, false);
        }
        else if (child_name == s_value)
        {
            filter->add_value(create_value(data_type, get_attribute_text(child, "NAME")));
        }
        else
        {
            throw ZAN_EXCEPTION("Unsupported node type " + child_name + " found under FILTER node" +
                                    get_location_text(child),
                                __FILE__, __LINE__);
        }
    }
    ZAN_ASSERT_MSG(relative_path != nullptr,
                   "Failed to get the relative path for the FILTER node" + get_location_text(element));
    filter->set_relative_path(std::move(relative_path));
    return filter;
}

std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> XML_PARSER_ZAN::parse_cfg_based_dev_db_path(
    const xercesc::DOMElement* element) const
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    for (const xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling())
    {
        const std::string child_name = get_node_name(child);
        ZAN_ASSERT_MSG(child_name == s_dev_db_branch, "Unsupported node type " + child_name +
                                                          " found under cfg based DEV_DB_PATH" +
                                                          get_location_text(child));
        const std::string name = get_attribute_text(child, "NAME");
        std::string value;
        std::string category;
        if (find_attribute(child, "VALUE", value))
        {
            ZAN_ASSERT_MSG(!value.empty(), "VALUE in DEV_DB_BRANCH node is an empty string, which is not allowed" +
                                               get_location_text(child));
            path->add_section_by_value(name, value);
        }
        else if (find_attribute(child, "FIELD_CATEGORY", category))
        {
            path->add_section_by_field(name, FIELD_TYPE_ID(category, get_attribute_text(child, "FIELD_NAME")));
        }
        else
        {
            path->add_section_by_value(name, std::string());
        }
    }
    return path;
}
