/*
 * Shared base for checks that read rule parameters, configuration fields and device data, and
 * gather what they find. A check gets its inputs as field values or as texts, compares them, with
 * a tolerance for floating-point numbers where needed, and records each finding through add.
 * Configuration and device data lookups both go through the PE manager given at construction.
 */
#include "kazrin/global_validation_check_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_exception.h"

#include <algorithm>
#include <cmath>
#include <utility>

GLOBAL_VALIDATION_CHECK_KZ::GLOBAL_VALIDATION_CHECK_KZ(PE_MANAGER_INTERFACE* pe_manager, std::string page)
    : m_pe_manager(pe_manager), m_page(std::move(page))
{
    ZAN_ASSERT(pe_manager != nullptr);
}

std::vector<FIELD_VALUE*> GLOBAL_VALIDATION_CHECK_KZ::rows(const std::string& config_type,
                                                           const std::string& category,
                                                           const std::string& field) const
{
    std::vector<FIELD_VALUE*> values;
    m_pe_manager->get_field_values(FIELD_TYPE_ID(category, field), config_type, values);
    return values;
}

// An empty path list gives an empty result and leaves *path untouched, so a caller must not take
// *path as set in that case. Placeholders resolve against configuration 0 of config_type, whatever
// row the caller is working on.
std::vector<std::string> GLOBAL_VALIDATION_CHECK_KZ::device_data_texts(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                                       const std::string& config_type,
                                                                       std::vector<std::string>* path) const
{
    ZAN_ASSERT(mdev_data_paths.size() <= 1);
    std::vector<std::string> texts;
    if (mdev_data_paths.empty())
        return texts;
    const std::vector<std::string> resolved =
        get_mdev_path(mdev_data_paths, m_pe_manager->get_configuration(config_type, 0), 0);
    std::vector<const FIELD_VALUE*> values;
    MORAVEL_DEVICE_DATA::collect_values(MORAVEL_DEVICE_DATA::get_root().get(), resolved, values);
    for (const FIELD_VALUE* value : values)
        texts.push_back(value->get_user_string_or_value());
    if (path != nullptr)
        *path = resolved;
    return texts;
}

// Turns a zero-based index into the number shown to users: index 0 gives "1".
std::string GLOBAL_VALIDATION_CHECK_KZ::row_number(std::size_t index)
{
    return std::to_string(index + 1);
}

const std::string& GLOBAL_VALIDATION_CHECK_KZ::named_text(const NAMED_RULE_PARAMETERS& named_parameters,
                                                          const std::string& name)
{
    return HELPERS::find_or_throw(named_parameters, name)->get_value_string();
}

// The index must lie inside the list; it is not checked here.
const std::string& GLOBAL_VALIDATION_CHECK_KZ::text_at(const RULE_PARAMETER_LIST& parameters, std::size_t index)
{
    return parameters[index]->get_value_string();
}

// Scales by the power of two just above the larger magnitude, so the tolerance grows in steps with
// the operands. For 3 and -5, 5 is 0.625 * 2^3, which gives scale * 8. With both operands zero the
// exponent is 0 and the result is scale itself.
double GLOBAL_VALIDATION_CHECK_KZ::scaled_tolerance(double a, double b, double scale)
{
    int exponent = 0;
    std::frexp(std::max(std::fabs(a), std::fabs(b)), &exponent);
    return std::ldexp(scale, exponent);
}

void GLOBAL_VALIDATION_CHECK_KZ::add(const std::string& message, const std::string& page, int type)
{
    m_findings.emplace_back(message, page, type);
}
