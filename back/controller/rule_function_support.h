#pragma once

#include "rule_parameters.h"

#include <string>
#include <vector>

class FIELD_VALUE;
class ZAN_CONFIGURATION;
struct FIELD_TYPE_ID;

// Small reads shared by the rule functions.

// The value of the configuration's field. A missing configuration and a
// field the configuration does not hold are refused.
const FIELD_VALUE* get_rule_field_value(const ZAN_CONFIGURATION* configuration, const FIELD_TYPE_ID& field);
// The same for the field named by two string parameters, a category and a
// name; a parameter of another kind is refused.
const FIELD_VALUE* get_rule_field_value(const ZAN_CONFIGURATION* configuration,
                                        const FIELD_VALUE& category,
                                        const FIELD_VALUE& name);

// Whether the parameter separates groups of parameters: a string parameter
// whose text is exactly "###DELIMITER###". Parameters of other kinds never
// do, whatever their text.
bool is_parameter_delimiter(const FIELD_VALUE& parameter);

// The elements of the rule's one device-data path, resolved for the
// configuration; a rule with another number of paths is refused.
std::vector<std::string> get_single_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                              const ZAN_CONFIGURATION* configuration);
