#pragma once

#include "field_type_id.h"

#include <memory>
#include <string>
#include <vector>

class ZAN_CONFIGURATION;
class ZAN_CONFIGURATION_DESCRIPTION;

// A device-data path whose sections take fixed values or the values of
// fields of one configuration: the paths of translation, resource-count and
// global-validation rules, which see one configuration at a time. Such a path
// has neither list flag nor filters; the rules own theirs and free them
// with the rule.
class MDEV_DATA_BRANCH_PATH_CFG_BASED
{
public:
    // One node level of the path.
    class MDEV_PATH_SECTION
    {
    public:
        explicit MDEV_PATH_SECTION(const std::string& name);
        MDEV_PATH_SECTION(const MDEV_PATH_SECTION&) = delete;
        MDEV_PATH_SECTION& operator=(const MDEV_PATH_SECTION&) = delete;

        virtual void get(const ZAN_CONFIGURATION& configuration, std::string& name, std::string& value) const = 0;
        // Whether the configuration type holds the field the section reads;
        // when not, name receives the field's text.
        virtual bool check_field_in_configuration(const ZAN_CONFIGURATION_DESCRIPTION& description,
                                                  std::string& name) const = 0;
        virtual ~MDEV_PATH_SECTION();

    protected:
        std::string m_name;
    };

    class MDEV_PATH_SECTION_BY_VALUE : public MDEV_PATH_SECTION
    {
    public:
        MDEV_PATH_SECTION_BY_VALUE(const std::string& name, const std::string& value);

        void get(const ZAN_CONFIGURATION& configuration, std::string& name, std::string& value) const override;
        bool check_field_in_configuration(const ZAN_CONFIGURATION_DESCRIPTION& description,
                                          std::string& name) const override;

    private:
        std::string m_value;
    };

    // The value is the text of the field's value in the configuration.
    class MDEV_PATH_SECTION_BY_FIELD : public MDEV_PATH_SECTION
    {
    public:
        MDEV_PATH_SECTION_BY_FIELD(const std::string& name, const FIELD_TYPE_ID& field);

        void get(const ZAN_CONFIGURATION& configuration, std::string& name, std::string& value) const override;
        bool check_field_in_configuration(const ZAN_CONFIGURATION_DESCRIPTION& description,
                                          std::string& name) const override;

    private:
        FIELD_TYPE_ID m_field;
    };

    MDEV_DATA_BRANCH_PATH_CFG_BASED();
    MDEV_DATA_BRANCH_PATH_CFG_BASED(const MDEV_DATA_BRANCH_PATH_CFG_BASED&) = delete;
    MDEV_DATA_BRANCH_PATH_CFG_BASED& operator=(const MDEV_DATA_BRANCH_PATH_CFG_BASED&) = delete;
    ~MDEV_DATA_BRANCH_PATH_CFG_BASED();

    void add_section_by_value(const std::string& name, const std::string& value);
    void add_section_by_field(const std::string& name, const FIELD_TYPE_ID& field);

    // Appends the node name and the value of every section, an empty value
    // too, except that an empty last element is dropped.
    void get_path(const ZAN_CONFIGURATION& configuration, std::vector<std::string>& elements) const;
    // True when the configuration type holds every field the sections read;
    // the text of each field it lacks is appended to missing, in section
    // order.
    bool check_fields_in_configuration(const ZAN_CONFIGURATION_DESCRIPTION& description,
                                       std::vector<std::string>& missing) const;

private:
    std::vector<std::unique_ptr<MDEV_PATH_SECTION>> m_dev_db_path;
};
