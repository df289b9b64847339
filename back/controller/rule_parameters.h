#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class FIELD_VALUE;
class MDEV_DATA_BRANCH_PATH_CFG_BASED;
class ZAN_CONFIGURATION_DESCRIPTION;

// The containers in which rules hand their parameters to the rule functions.
// They only point; the rule that holds them owns what they point to.
typedef std::vector<FIELD_VALUE*> RULE_PARAMETER_LIST;
typedef std::unordered_map<std::string, FIELD_VALUE*> NAMED_RULE_PARAMETERS;
typedef std::vector<MDEV_DATA_BRANCH_PATH_CFG_BASED*> MDEV_DATA_PATH_LIST;

// What every kind of rule carries besides its own mode: the typed positional
// parameters in document order, the named parameters and the device-data
// paths (import rules have none). The rule owns all of them and frees them
// when it is destroyed. Rules derive from this; it is never used alone.
class RULE_PARAMETERS
{
public:
    RULE_PARAMETERS(const RULE_PARAMETERS&) = delete;
    RULE_PARAMETERS& operator=(const RULE_PARAMETERS&) = delete;

    // Appends a positional parameter; the rule takes ownership.
    void add_parameter(std::unique_ptr<FIELD_VALUE> value);
    // Adds a named parameter; the rule takes ownership. A name already present
    // is refused (and the value freed).
    void add_named_parameter(const std::string& param_name, std::unique_ptr<FIELD_VALUE> value);
    // Appends a device-data path; the rule takes ownership.
    void add_mdev_data_path(std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> path);

    // The containers as the rule functions take them.
    RULE_PARAMETER_LIST& get_translation_parameters() { return m_translation_parameters; }
    const RULE_PARAMETER_LIST& get_translation_parameters() const { return m_translation_parameters; }
    NAMED_RULE_PARAMETERS& get_named_translation_parameters() { return m_named_translation_parameters; }
    const NAMED_RULE_PARAMETERS& get_named_translation_parameters() const { return m_named_translation_parameters; }
    MDEV_DATA_PATH_LIST& get_mdev_data_paths() { return m_mdev_data_paths; }
    const MDEV_DATA_PATH_LIST& get_mdev_data_paths() const { return m_mdev_data_paths; }

    // True when every field that the rule's device-data paths read belongs to
    // the configuration type; the text of each field that does not is
    // appended to missing.
    bool validate_mdev_data_paths(const ZAN_CONFIGURATION_DESCRIPTION& description,
                                  std::vector<std::string>& missing) const;

protected:
    RULE_PARAMETERS();
    // Not virtual: rules are destroyed through their own type.
    ~RULE_PARAMETERS();

private:
    // What the rule functions are handed.
    RULE_PARAMETER_LIST m_translation_parameters;
    NAMED_RULE_PARAMETERS m_named_translation_parameters;
    MDEV_DATA_PATH_LIST m_mdev_data_paths;
    // The owners of the values (positional and named) and of the paths.
    std::vector<std::unique_ptr<FIELD_VALUE>> m_owned_values;
    std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> m_owned_paths;
};
