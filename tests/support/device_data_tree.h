#pragma once

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "field_type_id.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "moravel_device_data.h"
#include "zan_family.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A small device-data tree written as nested nodes, for the tests of rules
// that read the device data. A node has a tag and, when it has a data type,
// a value (and perhaps a user string); its children follow in document order.
struct DEVICE_DATA_NODE
{
    std::string tag;
    std::string data_type; // "string", "int", "double", "bool"; empty: no value
    std::string value;
    std::string user_string;
    std::vector<DEVICE_DATA_NODE> children;

    // The node as the device database writes it.
    std::string xml() const
    {
        std::string text = "<" + tag;
        if (!data_type.empty())
            text += " VALUE=\"" + escaped(value) + "\" DATA_TYPE=\"" + data_type + "\"";
        if (!user_string.empty())
            text += " USER_STRING=\"" + escaped(user_string) + "\"";
        if (children.empty())
            return text + "/>";
        text += ">";
        for (const DEVICE_DATA_NODE& child : children)
            text += child.xml();
        return text + "</" + tag + ">";
    }

private:
    static std::string escaped(const std::string& text)
    {
        std::string out;
        for (const char c : text)
        {
            switch (c)
            {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
            }
        }
        return out;
    }
};

// A node without value.
inline DEVICE_DATA_NODE dd_node(const std::string& tag, std::vector<DEVICE_DATA_NODE> children = {})
{
    return {tag, "", "", "", std::move(children)};
}
inline DEVICE_DATA_NODE dd_string(const std::string& tag,
                                  const std::string& value,
                                  std::vector<DEVICE_DATA_NODE> children = {},
                                  const std::string& user_string = "")
{
    return {tag, "string", value, user_string, std::move(children)};
}
inline DEVICE_DATA_NODE dd_int(const std::string& tag, int value, std::vector<DEVICE_DATA_NODE> children = {})
{
    return {tag, "int", std::to_string(value), "", std::move(children)};
}
inline DEVICE_DATA_NODE dd_double(const std::string& tag, const std::string& value)
{
    return {tag, "double", value, "", {}};
}
inline DEVICE_DATA_NODE dd_bool(const std::string& tag, bool value)
{
    return {tag, "bool", value ? "true" : "false", "", {}};
}

// The process-wide device data loaded from the nodes given below the root
// ("ROOT"), with an empty power-module database; the files are written to a
// fresh folder, which is the current folder while they load. The tree stays
// loaded after the object goes, until the next load.
class LOADED_DEVICE_DATA
{
public:
    explicit LOADED_DEVICE_DATA(const std::vector<DEVICE_DATA_NODE>& below_root)
    {
        m_folder.write("devices.wtrdb", dd_node(MORAVEL_DEVICE_DATA::s_tag_root, below_root).xml());
        m_folder.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        const CURRENT_DIR inside(m_folder.path());
        const SCOPED_ENV common_dir("WTR_COMMON_DIR", m_folder.path().string());
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::WAVENHOLT);
    }

private:
    TEMP_DIR m_folder;
};

// The devices of one family below the root, as the rules' paths reach them:
// ROOT|FAMILIES|<family>|DEVICES|<device>|...
inline DEVICE_DATA_NODE dd_family_devices(const std::string& family, std::vector<DEVICE_DATA_NODE> devices)
{
    return dd_node("FAMILIES", {dd_string("FAMILY", family, {dd_node("DEVICES", std::move(devices))})});
}

// One section of a rule's device-data path: a fixed value (empty for none)
// or the text of a field of the configuration that the path is resolved in.
struct RULE_PATH_SECTION
{
    RULE_PATH_SECTION(std::string section_name, std::string section_value = "")
        : name(std::move(section_name)), value(std::move(section_value))
    {
    }
    RULE_PATH_SECTION(std::string section_name, FIELD_TYPE_ID section_field)
        : name(std::move(section_name)), field(std::move(section_field)), by_field(true)
    {
    }

    std::string name;
    std::string value;
    FIELD_TYPE_ID field;
    bool by_field = false;
};

// A rule's device-data path of the sections, in order.
inline std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> make_rule_path(const std::vector<RULE_PATH_SECTION>& sections)
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    for (const RULE_PATH_SECTION& section : sections)
    {
        if (section.by_field)
            path->add_section_by_field(section.name, section.field);
        else
            path->add_section_by_value(section.name, section.value);
    }
    return path;
}
