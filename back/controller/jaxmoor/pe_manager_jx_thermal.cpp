// The thermal side of a Jaxmoor device: the thermal inputs of the top-level
// leakage element read from the main configuration and the device data,
// the results at the maximum junction temperature, and the thermal limit.

#include "jaxmoor/pe_manager_jx.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "jaxmoor/pe_manager_jx_internal.h"
#include "moravel_device_data.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe_jx/pe_jx_leakage.h"

#include <cstdlib>

// The binning and the thermal inputs of the top-level leakage element.
namespace
{
namespace jx_elements
{
// The two plan identifiers are written to the leakage element as text through
// utn_get_debug_string; a flag in the device data picks between them.
const UTN_MICRO_TNODES_ENUM s_binning_plan_new = 8778;
const UTN_MICRO_TNODES_ENUM s_binning_plan_legacy = 8779;

// Main-configuration fields read for the thermal inputs and the binning.
const FIELD_TYPE_ID s_field_power_char(jx_internal::s_main, "power_char");
const FIELD_TYPE_ID s_field_board_temperature(jx_internal::s_main, "board_temperature");
const FIELD_TYPE_ID s_field_cooling_solution(jx_internal::s_main, "cooling_solution");
const FIELD_TYPE_ID s_field_board_model(jx_internal::s_main, "board_model");
const FIELD_TYPE_ID s_field_theta_ja(jx_internal::s_main, "theta_ja");
const FIELD_TYPE_ID s_field_theta_jb(jx_internal::s_main, "theta_jb");
const FIELD_TYPE_ID s_field_vid_supported(jx_internal::s_main, "vid_supported");
const FIELD_TYPE_ID s_field_vid_setting(jx_internal::s_main, "vid_setting");
// Compared as written, without a change of case, whereas the cooling and board choices are put in
// upper case before they meet the constants below.
const std::string s_yes = "YES";
const std::string s_custom = "CUSTOM";
const std::string s_none = "NONE";
const std::string s_na = "NA";
const std::string s_vid_on = "on";

// Device-data levels of the thermal model and of the binning.
const std::string s_tag_power_model = "POWER_MODEL";
const std::string s_tag_max_junction_temp = "MAX_JUNCTION_TEMP";
const std::string s_tag_mktg_speed_grade = "MKTG_SPEED_GRADE";
const std::string s_tag_thermal_model = "THERMAL_MODEL";
const std::string s_tag_thermal_data = "THERMAL_DATA";
const std::string s_tag_jc_thermal_resistance = "JC_THERMAL_RESISTANCE";
const std::string s_tag_thermal_resistance_types = "THERMAL_RESISTANCE_TYPES";
const std::string s_tag_theta_cs = "THETA_CS";
const std::string s_tag_theta_sa = "THETA_SA";
const std::string s_tag_use_theta_jb = "USE_THETA_JB";
const std::string s_tag_board_thermal_types = "BOARD_THERMAL_TYPES";
const std::string s_tag_theta_jb = "THETA_JB";

// The step below the maximum junction temperature at which the thermal
// limit compares the total power, a single-precision 0.01 as the engine
// takes it.
const double s_limit_step = static_cast<double>(0.01F);

// The value at the end of the path below the start; a missing level fails.
const FIELD_VALUE& device_value(std::vector<std::string> path, std::initializer_list<std::string> more)
{
    path.insert(path.end(), more);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    return *MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
}

// A thermal resistance of the device data: its text read as a number (0
// when it does not start with one).
double resistance(const std::vector<std::string>& path, std::initializer_list<std::string> more)
{
    // atof stops at the first character that cannot belong to the number, so a text like "0.5 x"
    // gives 0.5 and no error is raised.
    return std::atof(device_value(path, more).value_to_string().c_str());
}
} // namespace jx_elements
} // namespace

// When the element reports that its solution is limited, the maximum junction temperature is the
// answer; otherwise the element's own value is, or 0 while no leakage element is set.
double PE_MANAGER_JX::get_junction_temperature()
{
    if (junction_temperature_is_given())
        return m_max_junction_temperature;
    return m_top_level_leakage_pe == nullptr ? 0.0 : m_top_level_leakage_pe->get_junction_temperature();
}

bool PE_MANAGER_JX::junction_temperature_is_given()
{
    return m_auto_compute_tj && m_top_level_leakage_pe != nullptr &&
           m_top_level_leakage_pe->is_junction_temperature_limited();
}

bool PE_MANAGER_JX::thermal_solution_is_stable()
{
    // With a fixed junction temperature there is no feedback between power and temperature to
    // diverge, so the solution counts as stable.
    if (!m_auto_compute_tj || m_top_level_leakage_pe == nullptr)
        return true;
    return m_top_level_leakage_pe->is_thermal_solution_stable();
}

double PE_MANAGER_JX::get_max_ambient_temperature()
{
    return m_max_ambient_temperature;
}

bool PE_MANAGER_JX::thermal_limit_exceeded()
{
    return m_thermal_limit_exceeded;
}

double PE_MANAGER_JX::get_thermal_limit_theta()
{
    // Zero stands for no limit, for instance when the junction temperature is not computed
    // automatically.
    return m_thermal_limit_theta;
}

double PE_MANAGER_JX::get_total_power_at_junction_temperature()
{
    // Filled by update_thermal_results; update_thermal_limit_results reads the same member as its
    // reference power.
    return m_total_power_at_max_tj;
}

double PE_MANAGER_JX::get_leakage_power_at_junction_temperature()
{
    return m_leakage_power_at_max_tj;
}

// Creates the top-level leakage element, gives it the device and binning attributes, then collects
// the thermal inputs. These are first stored in members and then passed to the element, because
// the two update methods replace the element's inputs for a trial run and restore_thermal_values
// puts them back from the members.
void PE_MANAGER_JX::set_top_level_leakage_attributes(const std::string& config_type,
                                                     int config_id,
                                                     ZAN_CONFIGURATION* main_config)
{
    using namespace jx_elements;
    ZAN_ASSERT(main_config != nullptr);
    const ZAN_CONFIGURATION& main = *main_config;
    PE_JX_LEAKAGE* element = create_leakage_pe(
        config_type, config_id, main_config, PE_JX_LEAKAGE::s_top_level_name,
        PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type), nullptr, false);
    set_top_level_leakage_pe(element);

    std::vector<std::string> device_path;
    append_device_path_to_family(device_path);
    std::vector<std::string> package_path;
    append_device_path_to_package(package_path);
    // Values that depend on the temperature grade sit below the package, under the grade chosen in
    // the main configuration.
    std::vector<std::string> grade_path = package_path;
    grade_path.push_back(MORAVEL_DEVICE_DATA::s_tag_temperature_grades);
    grade_path.push_back(main.get_field_value(s_field_temp_grade)->value_to_string());
    // The tag is passed twice because the path names a level and then an entry of the same name
    // inside it; the other reads of this kind do the same.
    const std::string power_model = device_value(grade_path, {s_tag_power_model, s_tag_power_model}).value_to_string();

    element->add_attribute(PE_JX_LEAKAGE::s_device, main.get_field_value(s_field_device)->value_to_string(), false);
    element->add_attribute(PE_JX_LEAKAGE::s_base_device, get_base_device(), false);
    // The revision is added with the legacy plan here and again below, once the device data has
    // told which plan applies.
    element->add_attribute(PE_JX_LEAKAGE::s_binning_revision, utn_get_debug_string(s_binning_plan_legacy), false);
    element->add_attribute(PE_JX_LEAKAGE::s_binning, power_model, false);
    const std::string& power_char = main.get_field_value(s_field_power_char)->get_value_string();
    // NOM and MAX are translated to the element's own words; for another setting no
    // characteristics attribute is added.
    if (power_char == "NOM")
        element->add_attribute(PE_JX_LEAKAGE::s_power_characteristics, "TYPICAL", false);
    else if (power_char == "MAX")
        element->add_attribute(PE_JX_LEAKAGE::s_power_characteristics, "MAXIMUM", false);
    const bool new_binning_plan =
        device_value(device_path, {MORAVEL_DEVICE_DATA::s_tag_supports_new_binning_plan}).get_value_bool();
    element->add_attribute(PE_JX_LEAKAGE::s_binning_revision,
                           utn_get_debug_string(new_binning_plan ? s_binning_plan_new : s_binning_plan_legacy), false);
    element->set_contains_zano_info(true);

    const double input_temperature = main.get_field_value(s_field_input_temperature)->get_value_double();
    const bool auto_compute_tj = main.get_field_value(s_field_auto_compute_tj)->get_value_string() == s_yes;
    const double max_junction_temperature =
        device_value(grade_path, {s_tag_max_junction_temp, s_tag_max_junction_temp}).get_value_double();
    const double board_temperature = main.get_field_value(s_field_board_temperature)->get_value_double();
    // Upper case is needed twice: for the comparisons with the constants and because the text
    // becomes a level of the device-data path.
    const std::string cooling = HELPERS::to_upper(main.get_field_value(s_field_cooling_solution)->get_value_string());
    const std::string board = HELPERS::to_upper(main.get_field_value(s_field_board_model)->get_value_string());

    std::vector<std::string> thermal_path = package_path;
    thermal_path.push_back(s_tag_thermal_model);
    thermal_path.push_back(s_tag_thermal_data);
    double theta_jc = 0.0;
    double theta_cs = 0.0;
    double theta_sa = 0.0;
    bool board_path = false;
    // A custom solution has one resistance from junction to ambient. It is stored in theta_sa
    // while theta_jc and theta_cs stay 0, so their later sum is still the entered value: 0 + 0 + 4
    // = 4. With NA all three stay 0 and the board path is off.
    if (cooling == s_custom)
    {
        theta_sa = main.get_field_value(s_field_theta_ja)->get_value_double();
        board_path = true;
    }
    else if (cooling != s_na)
    {
        theta_jc = resistance(thermal_path, {s_tag_jc_thermal_resistance, s_tag_jc_thermal_resistance});
        theta_cs = resistance(thermal_path, {s_tag_thermal_resistance_types, cooling, s_tag_theta_cs, s_tag_theta_cs});
        theta_sa = resistance(thermal_path, {s_tag_thermal_resistance_types, cooling, s_tag_theta_sa, s_tag_theta_sa});
        board_path = !device_value(thermal_path,
                                   {s_tag_thermal_resistance_types, cooling, s_tag_use_theta_jb, s_tag_use_theta_jb})
                          .get_value_bool();
    }
    double theta_jb = 0.0;
    // A custom board takes its resistance from the configuration, NA leaves it at 0, and other
    // names are looked up in the device data.
    if (board == s_custom)
        theta_jb = main.get_field_value(s_field_theta_jb)->get_value_double();
    else if (board != s_na)
        theta_jb = resistance(thermal_path, {s_tag_board_thermal_types, board, s_tag_theta_jb, s_tag_theta_jb});

    m_auto_compute_tj = auto_compute_tj;
    m_input_temperature = input_temperature;
    m_max_junction_temperature = max_junction_temperature;
    // One configured temperature fills both roles, as set_thermal_values takes the input and the
    // ambient temperature separately.
    m_ambient_temperature = input_temperature;
    m_board_temperature = board_temperature;
    m_theta_jc = theta_jc;
    m_theta_cs = theta_cs;
    m_theta_sa = theta_sa;
    m_theta_jb = theta_jb;
    // A board model of NONE switches the board path off whatever the cooling solution asked for.
    m_use_theta_jb = board == s_none ? false : board_path;
    element->set_thermal_values(m_auto_compute_tj, m_input_temperature, m_max_junction_temperature, false,
                                m_ambient_temperature, m_board_temperature, m_theta_jc, m_theta_cs, m_theta_sa,
                                m_theta_jb, m_use_theta_jb);

    // The VID setting, the speed grade and the power model are added only for devices that support
    // VID, so the speed grade is not looked up for others.
    if (main.get_field_value(s_field_vid_supported)->get_value_bool())
    {
        element->add_attribute(PE_JX_LEAKAGE::s_supports_vid, PE_JX_LEAKAGE::s_yes, false);
        element->add_attribute(PE_JX_LEAKAGE::s_vid_setting,
                               main.get_field_value(s_field_vid_setting)->get_value_string() == s_vid_on
                                   ? PE_JX_LEAKAGE::s_on
                                   : PE_JX_LEAKAGE::s_off,
                               false);
        element->add_attribute(
            PE_JX_LEAKAGE::s_mktg_speed_grade,
            std::to_string(device_value(grade_path, {s_tag_mktg_speed_grade, s_tag_mktg_speed_grade}).get_value_int()),
            false);
        element->add_attribute(PE_JX_LEAKAGE::s_power_model, power_model, false);
    }
}

// Runs the whole power calculation once with the junction held at its maximum and keeps the
// leakage and total power. It must run before update_thermal_limit_results, which compares against
// that total. Afterwards only the thermal inputs are put back; no new annotation is started here.
void PE_MANAGER_JX::update_thermal_results(const std::string& config_type)
{
    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    // Automatic computation is turned off and the maximum passed as the input temperature, so the
    // powers belong to exactly that temperature.
    m_top_level_leakage_pe->set_thermal_values(false, m_max_junction_temperature, m_max_junction_temperature, false,
                                               m_ambient_temperature, m_board_temperature, m_theta_jc, m_theta_cs,
                                               m_theta_sa, m_theta_jb, m_use_theta_jb);
    annotate_power_all(config_type, PE_SCOPE_ALL);
    m_leakage_power_at_max_tj = m_top_level_leakage_pe->get_total_leakage_power();
    m_total_power_at_max_tj = get_total_power();
    restore_thermal_values();
}

// Finds how fast the total power grows near the maximum junction temperature and derives from it
// the largest thermal resistance at which the heat can still be carried away. The power at the
// maximum comes from the earlier update_thermal_results run; this method adds a second run
// slightly below it.
void PE_MANAGER_JX::update_thermal_limit_results(const std::string& config_type)
{
    ZAN_ASSERT(m_top_level_leakage_pe != nullptr);
    const double max_tj = m_max_junction_temperature;
    // With a given junction temperature no resistance limit applies, and the maximum ambient
    // temperature is the maximum junction temperature itself.
    if (!m_auto_compute_tj)
    {
        m_thermal_limit_exceeded = false;
        m_thermal_limit_theta = 0.0;
        m_max_ambient_temperature = max_tj;
        restore_thermal_values();
        return;
    }

    m_top_level_leakage_pe->set_thermal_values(false, max_tj - jx_elements::s_limit_step, max_tj, false,
                                               m_ambient_temperature, m_board_temperature, m_theta_jc, m_theta_cs,
                                               m_theta_sa, m_theta_jb, m_use_theta_jb);
    annotate_power_all(config_type, PE_SCOPE_ALL);
    const double power_at_max = m_total_power_at_max_tj;
    // The growth of the power over the small step; it divides the step next, so zero or a falling
    // power stops here.
    const double power_delta = power_at_max - get_total_power();
    ZAN_ASSERT_MSG(power_delta > 0.0, "power_delta > 0.0f");
    // Degrees per unit of power at the maximum: a step of 0.01 with a growth of 0.004 gives 2.5. A
    // cooling path with at least this resistance heats up faster than it can settle.
    const double slope = jx_elements::s_limit_step / power_delta;
    ZAN_ASSERT_MSG(slope > 0.0, "slope > 0.0f");
    // Junction to case, case to sink and sink to ambient lie in series, so they add up.
    const double theta_ja = m_theta_jc + m_theta_cs + m_theta_sa;
    ZAN_ASSERT_MSG(theta_ja >= 0.0, "theta_ja >= 0.0f");

    double theta = theta_ja;
    bool exceeded = false;
    double limit_theta = 0.0;
    if (m_use_theta_jb)
    {
        const double theta_jb = m_theta_jb;
        ZAN_ASSERT_MSG(theta_jb >= 0.0, "theta_jb >= 0.0f");
        // Two zero resistances would make the formula below 0 / 0.
        if (theta_jb + theta_ja == 0.0)
            theta = 0.0;
        else
        {
            // The board path lies in parallel with the ambient path: 6 and 3 give 6 * 3 / 9 = 2.
            theta = theta_jb * theta_ja / (theta_jb + theta_ja);
            // The parallel value can never exceed theta_jb, so with a slope of at least theta_jb
            // no ambient resistance reaches the limit. The test also keeps the divisor below
            // positive.
            if (slope < theta_jb)
            {
                // The parallel formula solved for theta_ja: with theta_jb 6 and slope 2 the limit
                // is 6 * 2 / (6 - 2) = 3, and 6 in parallel with 3 is 2 again.
                limit_theta = theta_jb * slope / (theta_jb - slope);
                exceeded = theta_ja >= limit_theta;
            }
        }
    }
    else if (theta_ja != 0.0)
    {
        // Without a board path the ambient resistance is compared with the slope directly; a
        // resistance of 0 keeps the limit at 0 and not exceeded.
        limit_theta = slope;
        exceeded = theta_ja >= slope;
    }
    m_thermal_limit_exceeded = exceeded;
    m_thermal_limit_theta = limit_theta;
    // The heat raises the junction above ambient by power times resistance: a maximum of 100, a
    // power of 20 and a resistance of 1.5 leave 100 - 30 = 70.
    m_max_ambient_temperature = max_tj - power_at_max * theta;
    restore_thermal_values();
}

// Hands the stored inputs back to the element after a trial run. It reads the element without a
// check, so the element must be set.
void PE_MANAGER_JX::restore_thermal_values()
{
    m_top_level_leakage_pe->set_thermal_values(m_auto_compute_tj, m_input_temperature, m_max_junction_temperature,
                                               false, m_ambient_temperature, m_board_temperature, m_theta_jc,
                                               m_theta_cs, m_theta_sa, m_theta_jb, m_use_theta_jb);
}
