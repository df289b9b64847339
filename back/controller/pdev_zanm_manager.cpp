/*
 * Reads package, die and rail records from the device data tree and turns them into rail
 * information and static power per package ball. The free functions wrap the tree's lookups, and
 * the manager's methods build paths below a package for them. For rail information, a die bump
 * rail leads to a package ball, whose name then selects the voltages of a temperature grade;
 * finished records are kept in a cache tied to one tree, part, package and grade. For MOS power,
 * rail currents are summed up by ball and handed to a calculator. Missing or inconsistent device
 * data trips an assertion.
 */
#include "pdev_zanm_manager.h"

#include "debug_message.h"
#include "field_value.h"
#include "helpers.h"
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"

namespace
{
// Fixed elements of device data paths, alternating with names taken from the data. A ball, for
// example, is found at the package path, then PKG_BALL_TO_DIE_BUMPS, the die type, DIE_INSTANCES,
// the instance, DIE_BUMPS, the bump rail and PKG_BALL.
const std::string s_pkg_ball_to_die_bumps = "PKG_BALL_TO_DIE_BUMPS";
const std::string s_die_instances = "DIE_INSTANCES";
const std::string s_die_bumps = "DIE_BUMPS";
const std::string s_pkg_ball = "PKG_BALL";
const std::string s_temperature_grades = "TEMPERATURE_GRADES";
const std::string s_power_model = "POWER_MODEL";
const std::string s_mktg_speed_grade = "MKTG_SPEED_GRADE";
const std::string s_rails = "RAILS";
const std::string s_voltage_scalable = "VOLTAGE_SCALABLE";
const std::string s_voltages = "VOLTAGES";
const std::string s_is_vid_rail = "IS_VID_RAIL";
const std::string s_continuous_voltage_default = "CONTINUOUS_VOLTAGE_DEFAULT";
const std::string s_vid_step_voltage = "VID_STEP_VOLTAGE";

// Process-wide flags of the one-time developer notices.
bool s_package_ball_notice_printed = false;
bool s_merged_ball_notice_printed = false;

// Takes the path by value, so the caller's path stays as it is and can be extended again in other
// directions, as read_rail_info does with its grade and rail paths.
PDEV_ZANM_MANAGER::PATH extended(PDEV_ZANM_MANAGER::PATH path, std::initializer_list<std::string> elements)
{
    path.insert(path.end(), elements);
    return path;
}

// The raw pointer shares no ownership of the tree: use it for a lookup at once and don't store it.
// Code that must hold on to a tree keeps the shared pointer from get_root, as the rail cache does.
const MORAVEL_DEVICE_DATA_NODE* root()
{
    return MORAVEL_DEVICE_DATA::get_root().get();
}

// Looks up from the root with FIND_NULL; each caller here asserts that the result is not null
// before reading it, and a new caller has to check as well.
const FIELD_VALUE* value_at(const PDEV_ZANM_MANAGER::PATH& path)
{
    return MORAVEL_DEVICE_DATA::get_value(root(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
}
} // namespace

// get_values also wants a string to write a user string into; it is of no use to these callers and
// is dropped. The results are borrowed pointers, and filters may be null, as the calls in the
// manager show.
void get_device_data_values(const MORAVEL_DEVICE_DATA_NODE* start,
                            const std::vector<std::string>& path,
                            std::vector<const FIELD_VALUE*>& values,
                            const std::vector<MDEV_DATA_FILTER*>* filters)
{
    std::string user_string;
    MORAVEL_DEVICE_DATA::get_values(start, path, values, user_string, filters);
}

// Same lookup for a path written as one text; split_path decides where its elements end.
void get_device_data_values_by_text(const MORAVEL_DEVICE_DATA_NODE* start,
                                    const std::string& path_text,
                                    std::vector<const FIELD_VALUE*>& values,
                                    const std::vector<MDEV_DATA_FILTER*>* filters)
{
    get_device_data_values(start, MORAVEL_DEVICE_DATA::split_path(path_text), values, filters);
}

// The caller picks the mode here, whereas value_at is bound to FIND_NULL. A caller passing
// FIND_NULL must be ready for a null result.
const FIELD_VALUE* get_device_data_value_by_text(const MORAVEL_DEVICE_DATA_NODE* start,
                                                 const std::string& path_text,
                                                 int mode)
{
    return MORAVEL_DEVICE_DATA::get_value(start, MORAVEL_DEVICE_DATA::split_path(path_text), mode);
}

const MORAVEL_DEVICE_DATA_NODE* find_device_data_node_by_text(const MORAVEL_DEVICE_DATA_NODE* start,
                                                              const std::string& path_text,
                                                              int mode)
{
    return MORAVEL_DEVICE_DATA::find_node(start, MORAVEL_DEVICE_DATA::split_path(path_text), mode);
}

// The one die bump rail whose ball is fixed in code instead of read from the device data.
// get_package_ball compares the name exactly, so case matters.
const std::string PDEV_ZANM_MANAGER::s_xcvr_die_bump_rail = "vccl_hssi";
const std::string PDEV_ZANM_MANAGER::s_xcvr_package_ball_name = "VCCH_AIB00";
const std::string PDEV_ZANM_MANAGER::s_xcvr_external_rail_name = "VCCH";

// The settings are read once, here; a change made to them later does not reach a manager that
// already exists.
PDEV_ZANM_MANAGER::PDEV_ZANM_MANAGER(const std::string& family) : PDEV_MANAGER(family)
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    m_pdev_show_tt_ippwrmod_data = settings.ini_is_on(INI_SETTINGS::s_pdev_show_tt_ippwrmod_data);
    // Showing the TT data implies this switch, so that the values appear unscaled: with only the
    // show setting on, this is true as well and read_rail_info uses a ratio of 1.0.
    m_pdev_disable_tt_to_max_scaling =
        settings.ini_is_on(INI_SETTINGS::s_pdev_disable_tt_to_max_scaling) || m_pdev_show_tt_ippwrmod_data;
    m_pdev_disable_mos = settings.ini_is_on(INI_SETTINGS::s_pdev_disable_mos) || m_pdev_show_tt_ippwrmod_data;

    if (settings.has_setting(INI_SETTINGS::s_pdev_override_vid_voltage_mv))
    {
        const std::string vid_voltage_mv_str = settings.get_setting(INI_SETTINGS::s_pdev_override_vid_voltage_mv);
        ZAN_ASSERT(HELPERS::stoi(vid_voltage_mv_str, m_pdev_override_vid_voltage_mv));
        // read_rail_info takes -1 to mean that there is no override, so a given voltage must be
        // positive to be told apart from it.
        ZAN_ASSERT(m_pdev_override_vid_voltage_mv > 0);
    }
}

PDEV_ZANM_MANAGER::~PDEV_ZANM_MANAGER() = default;

// Compares without regard to case, by raising both sides to upper case: "Abc" matches "ABC". A
// package that lists no die types at all trips the assertion in get_die_types_in_package instead
// of giving false.
bool PDEV_ZANM_MANAGER::die_type_in_package(const std::string& die_type, const PATH& package_path) const
{
    const std::string wanted = HELPERS::to_upper(die_type);
    for (const FIELD_VALUE* value : get_die_types_in_package(package_path))
    {
        if (HELPERS::to_upper(value->value_to_string()) == wanted)
            return true;
    }
    return false;
}

// The die types are the values found at PKG_BALL_TO_DIE_BUMPS below the package. The path must
// lead from the root of the tree; the overload below starts at a package node instead. The result
// is never empty once the assertion holds, and its pointers are borrowed.
std::vector<const FIELD_VALUE*> PDEV_ZANM_MANAGER::get_die_types_in_package(const PATH& package_path) const
{
    std::vector<const FIELD_VALUE*> die_types_in_package;
    get_device_data_values(root(), extended(package_path, {s_pkg_ball_to_die_bumps}), die_types_in_package, nullptr);
    ZAN_ASSERT(die_types_in_package.size() > 0);
    return die_types_in_package;
}

std::vector<const FIELD_VALUE*> PDEV_ZANM_MANAGER::get_die_types_in_package(
    const MORAVEL_DEVICE_DATA_NODE* package_node) const
{
    std::vector<const FIELD_VALUE*> die_types_in_package;
    get_device_data_values(package_node, {s_pkg_ball_to_die_bumps}, die_types_in_package, nullptr);
    ZAN_ASSERT(die_types_in_package.size() > 0);
    return die_types_in_package;
}

// The die type goes into the path as given, with no change of case as in die_type_in_package.
// Finding no instances is not asserted against: the result is then empty and the caller has to
// deal with it.
std::vector<std::string> PDEV_ZANM_MANAGER::get_die_instances(const std::string& die_type,
                                                              const MORAVEL_DEVICE_DATA_NODE* package_node) const
{
    std::vector<const FIELD_VALUE*> values;
    get_device_data_values(package_node, {s_pkg_ball_to_die_bumps, die_type, s_die_instances}, values, nullptr);
    std::vector<std::string> instances;
    instances.reserve(values.size());
    for (const FIELD_VALUE* value : values)
        instances.push_back(value->value_to_string());
    return instances;
}

// Returns the ball's name, which read_rail_info needs as the key below RAILS, and writes the
// ball's enum value and user string into package_ball_info. Its other fields are left alone, so
// values set before the call survive it.
std::string PDEV_ZANM_MANAGER::get_package_ball(const PATH& package_path,
                                                UTN_MICRO_TNODES_ENUM die_type,
                                                const std::string& die_instance,
                                                const std::string& die_bump_rail,
                                                PDEV_RAIL_INFO& package_ball_info) const
{
    if (!s_package_ball_notice_printed)
    {
        s_package_ball_notice_printed = true;
        print_debug_message(2, "Notice: package balls of die bump rails are read from the device data");
        print_debug_message(2, "(PKG_BALL_TO_DIE_BUMPS of the package), except for the transceiver die");
        print_debug_message(2, "bump rail \"%s\", which always reaches package ball %s (external rail %s).",
                            s_xcvr_die_bump_rail.c_str(), s_xcvr_package_ball_name.c_str(),
                            s_xcvr_external_rail_name.c_str());
        print_debug_message(2, "This notice is printed once.");
    }

    // Decided before any lookup, so whatever the device data holds for this rail is not consulted.
    // The returned name still has to exist below RAILS of the temperature grade, since
    // read_rail_info goes on with it.
    if (die_bump_rail == s_xcvr_die_bump_rail)
    {
        package_ball_info.package_ball = s_xcvr_package_ball;
        package_ball_info.user_string = s_xcvr_external_rail_name;
        return s_xcvr_package_ball_name;
    }

    const FIELD_VALUE* pkg_ball_fv =
        value_at(extended(package_path, {s_pkg_ball_to_die_bumps, utn_get_debug_string(die_type), s_die_instances,
                                         die_instance, s_die_bumps, die_bump_rail, s_pkg_ball}));
    ZAN_ASSERT(pkg_ball_fv != nullptr);
    const std::string pkg_ball_str = pkg_ball_fv->value_to_string();
    ZAN_ASSERT(!pkg_ball_str.empty());
    // The name in the data must be one that the enum knows; otherwise the conversion result is
    // caught by the assertion that follows, before it can serve as a key for powers or ratios.
    package_ball_info.package_ball = utn_get_utn_micro_tnodes_enum_by_string(pkg_ball_str.c_str());
    ZAN_ASSERT(package_ball_info.package_ball != UTN_MICRO_TNODES_INVALID);
    package_ball_info.user_string = pkg_ball_fv->get_user_string();
    ZAN_ASSERT(!package_ball_info.user_string.empty());
    return pkg_ball_str;
}

// Resolves the rail to its die bump rail, then answers from the cache or reads the record and
// keeps it. The supply node and the list of bump rails matter only for that first step; the record
// itself depends on the resolved name and the first_bump_rail flag.
PDEV_RAIL_INFO PDEV_ZANM_MANAGER::get_rail_info(UTN_MICRO_TNODES_ENUM rail,
                                                const UTN_DAG_NODE& supply_node,
                                                UTN_MICRO_TNODES_ENUM die_type,
                                                const std::string& die_instance,
                                                const std::string& device_part_number,
                                                const PATH& package_path,
                                                const std::string& temperature_grade,
                                                const std::vector<UTN_MICRO_TNODES_ENUM>& bump_rails) const
{
    bool first_bump_rail = false;
    bool shared_bump_rail = false;
    const std::string bump_rail =
        get_die_bump_rail(rail, supply_node, bump_rails, first_bump_rail, shared_bump_rail, true);

    // The cache serves one combination of tree, part number, package and temperature grade at a
    // time. A change in one of them empties it, so calls that alternate between two grades read
    // their records anew at each switch. Holding the shared pointer keeps the cached tree alive,
    // so a newer tree can't take over its address and pass for the old one.
    RAIL_INFO_CACHE& cache = m_rail_info_cache;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree = MORAVEL_DEVICE_DATA::get_root();
    if (cache.tree != tree || cache.device_part_number != device_part_number || cache.package_path != package_path ||
        cache.temperature_grade != temperature_grade)
    {
        // Cleared before the new keys are stored: if copying a key fails halfway, no old record is
        // left to be found under a mixed set of keys.
        cache.records.clear();
        cache.tree = std::move(tree);
        cache.device_part_number = device_part_number;
        cache.package_path = package_path;
        cache.temperature_grade = temperature_grade;
    }
    // shared_bump_rail is not part of the key because read_rail_info does not depend on it.
    // Anything new that influences the record must join either this key or the comparison above,
    // or stale records will be returned.
    auto found = cache.records.find(std::tie(die_type, die_instance, bump_rail, first_bump_rail));
    if (found == cache.records.end())
    {
        // Only a record read in full is kept: a failing read fails again.
        PDEV_RAIL_INFO record = read_rail_info(die_type, die_instance, bump_rail, first_bump_rail, device_part_number,
                                               package_path, temperature_grade);
        found = cache.records
                    .emplace(std::make_tuple(die_type, die_instance, bump_rail, first_bump_rail), std::move(record))
                    .first;
    }
    // A copy, so that the flag of this call is set on the result and not on the cached record,
    // which may serve rails with another value of it.
    PDEV_RAIL_INFO info = found->second;
    info.shared_bump_rail = shared_bump_rail;
    return info;
}

// Follows the chain from bump rail to ball, from ball to the rail's voltages at the temperature
// grade, and last to the ratio for the ball, power model and speed grade. Being independent of the
// supply node, its result can be cached by get_rail_info.
PDEV_RAIL_INFO PDEV_ZANM_MANAGER::read_rail_info(UTN_MICRO_TNODES_ENUM die_type,
                                                 const std::string& die_instance,
                                                 const std::string& bump_rail,
                                                 bool first_bump_rail,
                                                 const std::string& device_part_number,
                                                 const PATH& package_path,
                                                 const std::string& temperature_grade) const
{
    PDEV_RAIL_INFO package_ball_info;
    package_ball_info.first_bump_rail = first_bump_rail;
    const std::string external_rail =
        get_package_ball(package_path, die_type, die_instance, bump_rail, package_ball_info);

    const PATH grade_path = extended(package_path, {s_temperature_grades, temperature_grade});

    const FIELD_VALUE* power_model_fv = value_at(extended(grade_path, {s_power_model}));
    ZAN_ASSERT(power_model_fv != nullptr);
    const std::string power_model = power_model_fv->get_value_string();
    ZAN_ASSERT(!power_model.empty());

    const FIELD_VALUE* speed_grade_fv = value_at(extended(grade_path, {s_mktg_speed_grade}));
    ZAN_ASSERT(speed_grade_fv != nullptr);
    const int speed_grade = speed_grade_fv->get_value_int();

    const PATH rail_path = extended(grade_path, {s_rails, external_rail});
    const FIELD_VALUE* voltage_scalable_fv = value_at(extended(rail_path, {s_voltage_scalable}));
    ZAN_ASSERT(voltage_scalable_fv != nullptr);
    // A rail that is not scalable still counts as adjustable when it is the first bump rail:
    // scalable false and first true give fixed false. The flag has to be set before this line,
    // which is why it is stored at the top.
    package_ball_info.fixed_voltage = !voltage_scalable_fv->get_value_bool() && !package_ball_info.first_bump_rail;

    std::vector<const FIELD_VALUE*> list_of_voltages;
    get_device_data_values(root(), extended(rail_path, {s_voltages}), list_of_voltages, nullptr);
    ZAN_ASSERT(list_of_voltages.size() > 0);

    const FIELD_VALUE* is_vid = value_at(extended(rail_path, {s_is_vid_rail}));
    ZAN_ASSERT(is_vid != nullptr);
    if (!is_vid->get_value_bool())
    {
        // Without VID the first listed voltage is taken, further ones are ignored, the override
        // does not apply and vid_information keeps its initial values.
        package_ball_info.voltage_mv = list_of_voltages.front()->get_value_int();
    }
    else
    {
        const FIELD_VALUE* cont_voltage_default_fv = value_at(extended(rail_path, {s_continuous_voltage_default}));
        ZAN_ASSERT(cont_voltage_default_fv != nullptr);
        package_ball_info.voltage_mv = m_pdev_override_vid_voltage_mv != -1 ? m_pdev_override_vid_voltage_mv
                                                                            : cont_voltage_default_fv->get_value_int();

        // For a VID rail the list is a range and not a choice: exactly two entries, the minimum
        // first. The strict comparison below rejects a swapped or empty range.
        ZAN_ASSERT(list_of_voltages.size() == 2);
        package_ball_info.vid_information.min_voltage_mv = list_of_voltages[0]->get_value_int();
        package_ball_info.vid_information.max_voltage_mv = list_of_voltages[1]->get_value_int();
        const FIELD_VALUE* vid_step_voltage_fv = value_at(extended(rail_path, {s_vid_step_voltage}));
        ZAN_ASSERT(vid_step_voltage_fv != nullptr);
        package_ball_info.vid_information.step_voltage_mv = vid_step_voltage_fv->get_value_int();

        ZAN_ASSERT(package_ball_info.vid_information.min_voltage_mv < package_ball_info.vid_information.max_voltage_mv);
        // Must come before the remainder below, which would otherwise divide by zero.
        ZAN_ASSERT(package_ball_info.vid_information.step_voltage_mv > 0);
        // The range must be a whole number of steps, so that stepping up from the minimum lands on
        // the maximum. From 800 to 900 a step of 5 passes (100 % 5 is 0), while a step of 30 fails
        // with a remainder of 10.
        ZAN_ASSERT(
            ((package_ball_info.vid_information.max_voltage_mv - package_ball_info.vid_information.min_voltage_mv) %
             package_ball_info.vid_information.step_voltage_mv) == 0);
    }

    // With scaling disabled the ratio is not looked up at all, so a part without ratio data gets
    // through in that mode.
    package_ball_info.tt_to_max_ratio =
        m_pdev_disable_tt_to_max_scaling
            ? 1.0F
            : get_tt_to_max_ratio(device_part_number, die_type, package_ball_info.package_ball, power_model,
                                  HELPERS::int_to_string(speed_grade));
    // Zero is accepted; a negative ratio fails, and so does NaN, as it compares false.
    ZAN_ASSERT(package_ball_info.tt_to_max_ratio >= 0.0f);
    return package_ball_info;
}

// Uses a calculator of its own that is gone after the call; get_mos_rail_powers is the variant for
// callers who want to keep the filled one. When MOS is not available the savings are 0.0 and no
// currents are looked at.
double PDEV_ZANM_MANAGER::get_mos_power_savings(const std::string& device_part_number,
                                                const std::string& power_model,
                                                bool engineering_sample,
                                                const RAIL_CURRENT_TABLE& rail_currents) const
{
    if (!mos_is_available(device_part_number, engineering_sample))
        return 0.0;
    THERMAL_CALC_MOS mos_calculator;
    const PDEV_PKG_BALL_POWERS powers =
        fill_mos_rail_powers(device_part_number, power_model, rail_currents, mos_calculator);
    return mos_calculator.calculate_power_savings(powers, true);
}

// When MOS is not available, the result is empty and the caller's calculator is not touched, so it
// must not be taken as filled after an empty result.
PDEV_PKG_BALL_POWERS PDEV_ZANM_MANAGER::get_mos_rail_powers(const std::string& device_part_number,
                                                            const std::string& power_model,
                                                            bool engineering_sample,
                                                            const RAIL_CURRENT_TABLE& rail_currents,
                                                            THERMAL_CALC_MOS& mos_calculator) const
{
    if (!mos_is_available(device_part_number, engineering_sample))
        return PDEV_PKG_BALL_POWERS();
    return fill_mos_rail_powers(device_part_number, power_model, rail_currents, mos_calculator);
}

// Adds up static power by package ball, then fills the calculator with the totals. Both callers
// check mos_is_available first; this method does not.
PDEV_PKG_BALL_POWERS PDEV_ZANM_MANAGER::fill_mos_rail_powers(const std::string& device_part_number,
                                                             const std::string& power_model,
                                                             const RAIL_CURRENT_TABLE& rail_currents,
                                                             THERMAL_CALC_MOS& mos_calculator) const
{
    PDEV_PKG_BALL_POWERS pkg_ball_powers;
    for (const auto& [key, currents_by_type] : rail_currents)
    {
        for (const auto& entry : currents_by_type)
        {
            const double static_current = entry.second.z;
            // Written as a negation so that NaN is skipped along with zero and negative currents.
            // Skipped entries are not checked further, so their ball may be invalid and their
            // voltage text unreadable.
            if (!(static_current > 0.0))
                continue;

            const UTN_MICRO_TNODES_ENUM pkg_ball_utn_enum = key.package_ball;
            ZAN_ASSERT(pkg_ball_utn_enum != UTN_MICRO_TNODES_INVALID);
            int voltage_mv = 0;
            const bool conv_successful = HELPERS::stoi(key.voltage_mv, voltage_mv);
            ZAN_ASSERT(conv_successful);
            ZAN_ASSERT(voltage_mv > 0);

            // Computed per entry, with the entry's own voltage, because the map keeps watts only:
            // 850 mV and a current of 2 give 0.85 * 2 = 1.7.
            const double watts = HELPERS::volts_from_millivolts(voltage_mv) * static_current;
            // emplace leaves an existing total alone and returns its position, to which the new
            // watts are added below. With 1.7 already stored, an entry of 0.9 brings the ball to
            // 2.6.
            const auto [known, inserted] = pkg_ball_powers.emplace(pkg_ball_utn_enum, watts);
            if (inserted)
                continue;
            known->second += watts;
            if (!s_merged_ball_notice_printed)
            {
                s_merged_ball_notice_printed = true;
                print_debug_message(2, "Notice: several rail-current entries reach package ball %s;",
                                    utn_get_debug_string(pkg_ball_utn_enum));
                print_debug_message(2, "their static power is added up as the MOS input of that ball.");
                print_debug_message(2, "Rails of different voltages on one ball count with their own voltage.");
                print_debug_message(2, "This notice is printed once.");
            }
        }
    }
    // Called after the loop, since a ball's total is complete only once all entries are seen. It
    // also runs when no entry had a positive current, with an empty map.
    populate_mos_calculator(pkg_ball_powers, mos_calculator, power_model, device_part_number);
    return pkg_ball_powers;
}
