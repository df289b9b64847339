#include "rule_function_support.h"

#include "field_type_id.h"
#include "field_value.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "zan_configuration.h"
#include "zan_exception.h"

const FIELD_VALUE* get_rule_field_value(const ZAN_CONFIGURATION* configuration, const FIELD_TYPE_ID& field)
{
    ZAN_ASSERT(configuration != nullptr);
    return configuration->get_field_value(field);
}

const FIELD_VALUE* get_rule_field_value(const ZAN_CONFIGURATION* configuration,
                                        const FIELD_VALUE& category,
                                        const FIELD_VALUE& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(category.get_value_string(), name.get_value_string()));
}

bool is_parameter_delimiter(const FIELD_VALUE& parameter)
{
    return parameter.get_type() == FIELD_DATA_TYPE::STRING && parameter.get_value_string() == "###DELIMITER###";
}

std::vector<std::string> get_single_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                              const ZAN_CONFIGURATION* configuration)
{
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    ZAN_ASSERT(configuration != nullptr);
    std::vector<std::string> path;
    mdev_data_paths.front()->get_path(*configuration, path);
    return path;
}
