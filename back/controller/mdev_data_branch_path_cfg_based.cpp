/*
 * Builds a device-data path for one configuration from sections added in order. Each section
 * supplies a node name and a value, either fixed at construction or read as text from a field of
 * the configuration passed in, so one path object gives different elements for different
 * configurations. check_fields_in_configuration asks the configuration's type whether the fields
 * exist, which get_path takes for granted. The path owns its sections, and neither operation
 * changes them.
 */
#include "mdev_data_branch_path_cfg_based.h"

#include "field_value.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <utility>

MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION::MDEV_PATH_SECTION(const std::string& name) : m_name(name)
{
}

MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION::~MDEV_PATH_SECTION() = default;

MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION_BY_VALUE::MDEV_PATH_SECTION_BY_VALUE(const std::string& name,
                                                                                       const std::string& value)
    : MDEV_PATH_SECTION(name), m_value(value)
{
}

void MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION_BY_VALUE::get(const ZAN_CONFIGURATION&, std::string& name,
                                                                      std::string& value) const
{
    name = m_name;
    value = m_value;
}

bool MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION_BY_VALUE::check_field_in_configuration(
    const ZAN_CONFIGURATION_DESCRIPTION&, std::string&) const
{
    // A fixed value reads no field, so the section fits every configuration type and the name
    // argument stays untouched.
    return true;
}

MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION_BY_FIELD::MDEV_PATH_SECTION_BY_FIELD(const std::string& name,
                                                                                       const FIELD_TYPE_ID& field)
    : MDEV_PATH_SECTION(name), m_field(field)
{
}

void MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION_BY_FIELD::get(const ZAN_CONFIGURATION& configuration,
                                                                      std::string& name, std::string& value) const
{
    // The field's value is dereferenced at once, so the configuration has to hold m_field;
    // check_field_in_configuration answers that for its type.
    value = configuration.get_field_value(m_field)->value_to_string();
    name = m_name;
}

bool MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_PATH_SECTION_BY_FIELD::check_field_in_configuration(
    const ZAN_CONFIGURATION_DESCRIPTION& description, std::string& name) const
{
    if (description.has_field(m_field))
        return true;
    name = field_id_to_string(m_field);
    return false;
}

MDEV_DATA_BRANCH_PATH_CFG_BASED::MDEV_DATA_BRANCH_PATH_CFG_BASED() = default;

MDEV_DATA_BRANCH_PATH_CFG_BASED::~MDEV_DATA_BRANCH_PATH_CFG_BASED() = default;

void MDEV_DATA_BRANCH_PATH_CFG_BASED::add_section_by_value(const std::string& name, const std::string& value)
{
    m_dev_db_path.push_back(std::make_unique<MDEV_PATH_SECTION_BY_VALUE>(name, value));
}

void MDEV_DATA_BRANCH_PATH_CFG_BASED::add_section_by_field(const std::string& name, const FIELD_TYPE_ID& field)
{
    m_dev_db_path.push_back(std::make_unique<MDEV_PATH_SECTION_BY_FIELD>(name, field));
}

void MDEV_DATA_BRANCH_PATH_CFG_BASED::get_path(const ZAN_CONFIGURATION& configuration,
                                               std::vector<std::string>& elements) const
{
    auto branches_iter = m_dev_db_path.begin();
    const auto branches_end = m_dev_db_path.end();
    // At least one section is required: back() below relies on the loop having appended something,
    // and without that it could drop an element the caller had put there.
    ZAN_ASSERT((branches_iter != branches_end));
    // Elements already in the vector stay in front. With 3 of them and 2 sections, room is made
    // for 3 + 2 * 2 = 7.
    elements.reserve(elements.size() + 2 * m_dev_db_path.size());
    for (; branches_iter != branches_end; ++branches_iter)
    {
        std::string name;
        std::string value;
        (*branches_iter)->get(configuration, name, value);
        elements.push_back(std::move(name));
        elements.push_back(std::move(value));
    }
    // Only the last value can be dropped. Sections (a, 1) and (b, empty) give a, 1, b, while (a,
    // empty) and (b, 2) keep all four elements, so the later ones hold their positions.
    if (elements.back().empty())
        elements.pop_back();
}

bool MDEV_DATA_BRANCH_PATH_CFG_BASED::check_fields_in_configuration(const ZAN_CONFIGURATION_DESCRIPTION& description,
                                                                    std::vector<std::string>& missing) const
{
    bool all_present = true;
    for (const auto& section : m_dev_db_path)
    {
        std::string name;
        // The loop goes on after a miss, so one call reports all absent fields; a field read by
        // two sections is listed twice.
        if (!section->check_field_in_configuration(description, name))
        {
            missing.push_back(name);
            all_present = false;
        }
    }
    return all_present;
}
