/*
 * Keeps each parameter twice: an owning vector holds the object, and a container of plain pointers
 * is what rule functions see. Positional and named values share one owning vector, so its indexes
 * are not positional ones.
 */
#include "rule_parameters.h"

#include "field_value.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "zan_exception.h"

#include <utility>

RULE_PARAMETERS::RULE_PARAMETERS() = default;

// Defined here, where the owned types are complete, as unique_ptr needs to delete them.
RULE_PARAMETERS::~RULE_PARAMETERS() = default;

void RULE_PARAMETERS::add_parameter(std::unique_ptr<FIELD_VALUE> value)
{
    m_owned_values.push_back(std::move(value));
    m_translation_parameters.push_back(m_owned_values.back().get());
}

void RULE_PARAMETERS::add_named_parameter(const std::string& param_name, std::unique_ptr<FIELD_VALUE> value)
{
    ZAN_ASSERT(m_named_translation_parameters.find(param_name) == m_named_translation_parameters.end());
    // Taken before the move, which leaves value null.
    FIELD_VALUE* const named = value.get();
    m_owned_values.push_back(std::move(value));
    m_named_translation_parameters.emplace(param_name, named);
}

void RULE_PARAMETERS::add_mdev_data_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> path)
{
    m_owned_paths.push_back(std::move(path));
    m_mdev_data_paths.push_back(m_owned_paths.back().get());
}

bool RULE_PARAMETERS::validate_mdev_data_paths(const ZAN_CONFIGURATION_DESCRIPTION& description,
                                               std::vector<std::string>& missing) const
{
    bool all_present = true;
    // The check stands left of &&, so later paths still report their missing fields after a
    // failure.
    for (const MDEV_DATA_BRANCH_PATH_CFG_BASED* path : m_mdev_data_paths)
        all_present = path->check_fields_in_configuration(description, missing) && all_present;
    return all_present;
}
