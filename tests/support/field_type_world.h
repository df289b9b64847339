#pragma once

#include "architecture_file.h"
#include "current_dir.h"
#include "default_thermal_model.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "mdev_data_branch_path.h"
#include "model.h"
#include "moravel_device_data.h"
#include "range.h"
#include "worksheet.h"
#include "xml_parser_zan.h"
#include "zan_architecture.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What field types, their rules and device-data paths read: a device-data
// tree loaded from the given device database, the Kazrin architecture with
// the field types a test adds, and an initialised model whose pages, groups
// and cells the test fills. Everything is released with the object.
class FIELD_TYPE_WORLD
{
public:
    static constexpr ZAN_FAMILY s_family = ZAN_FAMILY::KAZRIN;

    // The model is initialised on an architecture without pages, fields or
    // configurations; the test adds those it needs. The power-module
    // database is merged into the device data at the root.
    explicit FIELD_TYPE_WORLD(const std::string& devices_xml = "<ROOT/>", const std::string& dovriant_xml = "<ROOT/>")
        : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_common.path().string())
    {
        copy_default_thermal_model(m_common);
        m_work.write("devices.wtrdb", devices_xml);
        m_work.write("dovriant.wtrdb", dovriant_xml);
        m_common.write("wtr/arch_" + CONTROLLER::get_debug_family_name(s_family) + ".wtrdb",
                       ARCHITECTURE_TEXT().text());
        m_model.initialize(s_family, false);
    }
    ~FIELD_TYPE_WORLD() { ZAN_ARCHITECTURE::install(s_family, nullptr); }
    FIELD_TYPE_WORLD(const FIELD_TYPE_WORLD&) = delete;
    FIELD_TYPE_WORLD& operator=(const FIELD_TYPE_WORLD&) = delete;

    // A description of the field type, held by the architecture.
    FIELD_TYPE_DESCRIPTION& add_field(const FIELD_TYPE_ID& field,
                                      FIELD_DATA_TYPE data_type,
                                      const std::string& display_name,
                                      FIELD_PURPOSE purpose = FIELD_PURPOSE_INPUT)
    {
        auto description = std::make_unique<FIELD_TYPE_DESCRIPTION>();
        FIELD_TYPE_DESCRIPTION& added = *description;
        added.set_data_type(data_type);
        added.set_display_name(display_name);
        added.set_purpose(purpose);
        ZAN_ARCHITECTURE::get_architecture(s_family)->add_field_type_description(field, std::move(description));
        return added;
    }

    // A GUI group on a page with one single-column range per field, named
    // after the field, of as many rows as the group has (its default rows
    // when it expands). The page's worksheet is built again from the page's
    // groups as the architecture reader gives them; the cells it held keep
    // their texts.
    void add_group(const std::string& page,
                   const std::string& group,
                   const std::vector<FIELD_TYPE_ID>& fields,
                   unsigned rows = 1,
                   const std::string& expand_type = "")
    {
        PAGE& groups = m_pages[page];
        groups.push_back(GROUP{group, fields, rows, expand_type});

        std::string gui = "<ARCHITECTURE><GUI><PAGE NAME=\"" + page + "\">";
        for (const GROUP& entry : groups)
        {
            gui += "<GROUP NAME=\"" + entry.name + "\"";
            if (!entry.expand_type.empty())
            {
                gui += " EXPAND_TYPE=\"" + entry.expand_type + "\" DEFAULT_ROWS=\"" + std::to_string(entry.rows) + "\"";
            }
            gui += ">";
            for (const FIELD_TYPE_ID& field : entry.fields)
            {
                gui += "<FIELD CATEGORY=\"" + field.category + "\" NAME=\"" + field.name + "\" RANGE_NAME=\"" +
                       range_name(field) + "\"/>";
            }
            gui += "</GROUP>";
        }
        gui += "</PAGE></GUI></ARCHITECTURE>";
        XML_PARSER_ZAN reader;
        reader.load_file(m_work.write("gui.xml", gui), nullptr, 0);

        // The texts of the cells the page held.
        std::vector<std::pair<std::string, std::vector<std::string>>> texts;
        if (m_model.has_worksheet(page))
        {
            const WORKSHEET* previous = m_model.get_worksheet(page);
            for (const GROUP& entry : groups)
            {
                for (const FIELD_TYPE_ID& field : entry.fields)
                {
                    if (!previous->has_range(range_name(field)))
                        continue;
                    const RANGE* range = previous->get_range(range_name(field));
                    std::vector<std::string> column;
                    for (unsigned row = 0; row < range->get_height(); ++row)
                        column.push_back(range->get(row, 0));
                    texts.emplace_back(range_name(field), column);
                }
            }
        }

        m_model.add_worksheet(std::make_unique<WORKSHEET>(&m_model, page, reader));
        WORKSHEET* worksheet = m_model.get_worksheet(page);
        for (const GROUP& entry : groups)
        {
            for (const FIELD_TYPE_ID& field : entry.fields)
                worksheet->add_range(range_name(field), /*is_backend=*/false, entry.rows, /*columns=*/1,
                                     /*unique=*/true);
        }
        for (const auto& range_texts : texts)
        {
            for (unsigned row = 0; row < range_texts.second.size(); ++row)
                worksheet->get_range(range_texts.first)->set(range_texts.second[row], row, 0, /*set_flag=*/false);
        }
    }

    // The text of a field's cell, as the user sees it.
    void set_cell(const std::string& page, const FIELD_TYPE_ID& field, const std::string& text, unsigned row = 0)
    {
        m_model.get_worksheet(page)->get_range(range_name(field))->set(text, row, 0, /*set_flag=*/false);
    }

    MODEL* model() { return &m_model; }

    static std::string range_name(const FIELD_TYPE_ID& field) { return field.category + "_" + field.name; }

private:
    struct GROUP
    {
        std::string name;
        std::vector<FIELD_TYPE_ID> fields;
        unsigned rows;
        std::string expand_type;
    };
    typedef std::vector<GROUP> PAGE;

    TEMP_DIR m_work;
    TEMP_DIR m_common;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    MODEL m_model;
    std::map<std::string, PAGE> m_pages;
};

// Adds a fixed allowed value and hands back the value the description holds.
inline FIELD_VALUE* add_allowed(FIELD_TYPE_DESCRIPTION& description,
                                FIELD_DATA_TYPE type,
                                const std::string& text,
                                const std::string& user_string = "")
{
    std::unique_ptr<FIELD_VALUE> value = make_value(type, text, user_string);
    FIELD_VALUE* held = value.get();
    description.add_allowed_value(std::move(value));
    return held;
}

// ROOT|ZAN_DATA|FAMILIES|Talvex 10, to be continued by the caller.
inline std::unique_ptr<MDEV_DATA_BRANCH_PATH> make_family_path()
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH>(FIELD_TYPE_WORLD::s_family);
    path->add_section_by_value("ROOT", "");
    path->add_section_by_value("ZAN_DATA", "");
    path->add_section_by_value("FAMILIES", "Talvex 10");
    return path;
}

// The value texts of a list of values, in order.
inline std::vector<std::string> value_texts(const std::vector<const FIELD_VALUE*>& values)
{
    std::vector<std::string> texts;
    for (const FIELD_VALUE* value : values)
        texts.push_back(value->value_to_string());
    return texts;
}
