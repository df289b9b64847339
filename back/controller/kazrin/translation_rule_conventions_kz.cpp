/*
 * Small helpers shared by translation rules: they build the text for wrong parameter counts, look
 * up named parameters, store numeric results, split comma-separated text and let one rule hand its
 * work to another. The functions are independent of each other, keep no state between calls and
 * need no call order. Failures such as an unknown message form surface as exceptions, while
 * results come back by return value or through the caller's result argument.
 */
#include "kazrin/translation_rule_conventions_kz.h"

#include "helpers.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace TRANSLATION_FUNCTIONS_KZ
{
std::string count_message(COUNT_FORM form, std::size_t n)
{
    const std::string count = std::to_string(n);
    switch (form)
    {
    case COUNT_FORM::A:
        return "ERROR: Function expects " + count + " parameters.";
    case COUNT_FORM::B:
        return "ERROR: Function expects " + count + " parameters";
    case COUNT_FORM::C:
        return "ERROR: Function expects " + count + " unnamed parameters.";
    case COUNT_FORM::D:
        return "ERROR: Function expects at least " + count + " parameters";
    case COUNT_FORM::E:
        return "ERROR: Function expects " + count + " or more parameters.";
    case COUNT_FORM::F:
        return "ERROR: Function expects exactly " + count + " parameters.";
    case COUNT_FORM::G:
        return "ERROR: Function expects exactly " + count + " un-named parameters";
    case COUNT_FORM::H:
        return "Function expects " + count + " device data path parameters.";
    case COUNT_FORM::I:
        return "Function expects " + count + " translation parameters.";
    case COUNT_FORM::J:
        return "ERROR: Function expects exactly " + count + " DEV_DB_PATH";
    case COUNT_FORM::K:
        return "ERROR: Function expects " + count + ".";
    case COUNT_FORM::L:
        return "ERROR: Function expects at least " + count + " parameters.";
    }
    // Reached only when form holds a value that has no case above, so a newly added form needs its
    // own case or it ends here.
    throw ZAN_EXCEPTION("Unknown count message form", __FILE__, __LINE__);
}

// Returns a reference, not a copy, so callers must not keep it longer than the value it refers to.
const FIELD_VALUE& named_parameter(const NAMED_RULE_PARAMETERS& named_parameters, const std::string& key)
{
    // The result is dereferenced without a check, which relies on the lookup throwing for an
    // absent key.
    return *HELPERS::find_or_throw(named_parameters, key);
}

void store_number(FIELD_VALUE& result, double value)
{
    set_double_or_rounded_long64(result, value);
}

// Finds another rule by its full name and runs it on the positional parameters from
// first_parameter onward. Everything else is passed through unchanged, so the target rule sees the
// same named parameters and data paths and writes straight into the caller's result.
void delegate_to_rule(const std::string& full_name,
                      const RULE_PARAMETER_LIST& translation_parameters,
                      std::size_t first_parameter,
                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                      NAMED_RULE_PARAMETERS& named_translation_parameters,
                      ZAN_CONFIGURATION* configuration,
                      PE_MANAGER_INTERFACE* pe_manager,
                      const std::string* config_type,
                      const unsigned* config_id,
                      const REQUIRED_CONFIGURATIONS* required_configurations,
                      const PE_TYPE_ID* pe_type,
                      const std::string* instance_path,
                      int pe_index,
                      const std::string* attribute_name,
                      const std::string* supply_name,
                      const unsigned* supply_voltage_mv,
                      const std::string* port_name,
                      FIELD_VALUE& result)
{
    const TRANSLATION_FUNCTION rule = get_translation_function(full_name);
    // Clamping keeps the start iterator within the list. With 3 parameters, a start of 1 passes on
    // the last 2, while a start of 5 becomes 3 and passes an empty list.
    const std::size_t first = std::min(first_parameter, translation_parameters.size());
    RULE_PARAMETER_LIST rest(translation_parameters.begin() + static_cast<std::ptrdiff_t>(first),
                             translation_parameters.end());
    rule(rest, mdev_data_paths, named_translation_parameters, configuration, pe_manager, config_type, config_id,
         required_configurations, pe_type, instance_path, pe_index, attribute_name, supply_name, supply_voltage_mv,
         port_name, result);
}

// Empty items are kept and spaces are not trimmed: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty item, not an empty vector.
std::vector<std::string> split_list(const std::string& text)
{
    std::vector<std::string> items;
    boost::algorithm::split(items, text, [](char c) { return c == ','; });
    return items;
}
} // namespace TRANSLATION_FUNCTIONS_KZ
