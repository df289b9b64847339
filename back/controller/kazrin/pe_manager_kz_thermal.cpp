// The thermal cycle of a Kazrin device: the recalculation of the design's
// elements and the leakage tree, the thermal solver's power function, the
// solved temperatures given back to the leakage elements, and the thermal
// model the engine's catalogue names for the selected part.

#include "kazrin/pe_manager_kz.h"

#include "configuration_mapping_rules.h"
#include "field_value.h"
#include "moravel_device_data.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_thermal_calc/thermal_calc_icm.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
namespace kz_thermal
{
const std::string s_device_mapping = "DEVICE_MAPPING";
const std::string s_pin_count = "PIN_COUNT";

PE_HS_ID heat_source_of(const PE& element)
{
    return PE_HS_ID(element.get_global_heat_source(), element.get_local_heat_source(), -1);
}

// A heat source that the solver cannot place.
void require_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& heat_source,
                                UTN_MICRO_TNODES_ENUM top_level_type,
                                UTN_MICRO_TNODES_ENUM type)
{
    if (heat_source == PE_GLOBAL_HEAT_SOURCE_INVALID)
        throw ZAN_EXCEPTION("GLOBAL_HEAT_SOURCE not set for PE " +
                                PE_BASE::utn_get_micro_tnode_enum_string(top_level_type) + ":" +
                                PE_BASE::utn_get_micro_tnode_enum_string(type),
                            __FILE__, __LINE__);
}

// A die that the package's thermal model does not name: its power would heat
// a die of its own, apart from the package's dice, so the name is a fault of
// the element's heat-source rule. Without a model nothing is placed.
void require_die_of_model(const PE_GLOBAL_HEAT_SOURCE& heat_source,
                          UTN_MICRO_TNODES_ENUM top_level_type,
                          UTN_MICRO_TNODES_ENUM type,
                          const THERMAL_CALC_ICM& model)
{
    require_global_heat_source(heat_source, top_level_type, type);
    if (model.is_loaded() && !model.has_die(heat_source))
        throw ZAN_EXCEPTION("Global heat source '" + heat_source.str() + "' of PE " +
                                PE_BASE::utn_get_micro_tnode_enum_string(top_level_type) + ":" +
                                PE_BASE::utn_get_micro_tnode_enum_string(type) +
                                " is not a die of the thermal model '" + model.get_id() + "'",
                            __FILE__, __LINE__);
}

void require_die_of_model(const PE& element, const THERMAL_CALC_ICM& model)
{
    require_die_of_model(element.get_global_heat_source(), element.get_top_level_type(), element.get_type(), model);
}
} // namespace kz_thermal
} // namespace

void PE_MANAGER_KZ::recalculate(const CONFIG_TYPE_SET& config_types)
{
    const std::string& leakage_type = get_thermal_calculations_config_type();
    // A failure below can leave a type's global elements removed; its types
    // are rebuilt by the next recalculation as well, after the set's own.
    std::vector<std::string> types(config_types.begin(), config_types.end());
    for (const std::string& left_over : m_failed_recalculation_types)
    {
        if (config_types.count(left_over) == 0)
            types.push_back(left_over);
    }
    m_failed_recalculation_types.insert(config_types.begin(), config_types.end());
    const auto start = std::chrono::steady_clock::now();

    remove_power_elements_all(leakage_type);
    reset_top_level_leakage_pe();
    for (const std::string& config_type : types)
    {
        if (config_type != leakage_type)
            remove_power_elements_in_scope(config_type, PE_SCOPE_GLOBAL);
    }
    for (const std::string& config_type : types)
    {
        if (config_type == leakage_type)
            continue;
        create_power_elements_all(config_type, PE_SCOPE_GLOBAL);
        annotate_power_all(config_type, PE_SCOPE_GLOBAL);
    }

    calculate_vid_power_savings();
    // The VID rails all take the calculator's chosen voltage.
    RAIL_MAP overrides(s_rail_map_room);
    if (!m_vid_rails.empty())
    {
        const int vid_voltage = m_vid_calculator.get_max_calculated_vid_voltage_in_mv();
        for (const UTN_MICRO_TNODES_ENUM rail : m_vid_rails)
            overrides[rail] = vid_voltage;
    }
    const PHASE_TIMES before = m_phase_times;
    PE_MANAGER_BASE::calculate_power_and_temperature(overrides, true);
    if (!m_vid_rails.empty() && m_vid_calculator.has_result())
    {
        // The calculator compared the design at two operating points, each
        // with its own junction temperature; the device ends at the VID
        // voltage and its temperature. The totals before and after the
        // savings are both taken there, so that the power per resource (at
        // the nominal voltage and that temperature) adds up to the total
        // before the savings and the rail currents after the savings add
        // up to the total after them.
        m_total_power_before_vid = get_total_power();
        m_vid_power_savings = m_total_power_before_vid - get_total_power_filtered(overrides);
    }
    m_failed_recalculation_types.clear();
    // What the thermal steps took is theirs; the rest built elements.
    m_phase_times.element_building += seconds_since(start) -
                                      (m_phase_times.thermal_power_function - before.thermal_power_function) -
                                      (m_phase_times.thermal_solving - before.thermal_solving);
    write_developer_dumps();
}

void PE_MANAGER_KZ::fill_thermal_calc_power_function(const RAIL_MAP& rail_map, bool apply_margin)
{
    using namespace kz_thermal;
    THERMAL_CALC_POWER_FUNCTION& power_function = m_thermal_calc.get_power_function();
    const THERMAL_CALC_ICM& model = m_thermal_calc.get_icm();
    power_function.clear();
    power_function.set_apply_margin(apply_margin);

    const std::string& leakage_type = get_thermal_calculations_config_type();
    PE_RAIL_FACTORS sigma_factors;
    std::vector<PE_STATIC_POWER_FUNCTION> functions;
    for (const auto& [config_type, groups_by_id] : m_power_elements)
    {
        if (config_type != leakage_type)
        {
            add_dynamic_powers(config_type, groups_by_id, rail_map);
            continue;
        }
        for (const auto& id_groups : groups_by_id)
        {
            for (const PE_GROUP& group : id_groups.second)
            {
                ZAN_ASSERT(group.pe != nullptr);
                const PE& element = *group.pe;
                // Each leakage element once, whatever its group's count.
                functions.clear();
                element.get_leakage_power_functions(functions, rail_map);
                // An element without leakage still gets the temperature of
                // its heat source: the solver answers for the sources it was
                // given, so a placed one is entered with 0 W.
                if (functions.empty() && element.get_global_heat_source() != PE_GLOBAL_HEAT_SOURCE_INVALID)
                {
                    require_die_of_model(element, model);
                    power_function.add_dynamic_power(heat_source_of(element), 0.0);
                }
                for (const PE_STATIC_POWER_FUNCTION& function : functions)
                {
                    require_die_of_model(element, model);
                    power_function.add_leakage_function(heat_source_of(element), function.rail, function.a, function.b,
                                                        function.c);
                    if (function.rail != UTN_MICRO_TNODES_INVALID)
                        sigma_factors[function.rail] = 0.0;
                }
            }
        }
    }

    // Without a top-level element the MOS settings stay as they were.
    if (m_top_level_leakage_pe == nullptr)
        return;
    double savings_multiplier = 0.0;
    PE_RAIL_INTEGERS rail_integers;
    m_top_level_leakage_pe->get_mos_sigma_factors(sigma_factors, savings_multiplier, rail_integers);
    THERMAL_CALC_MOS& mos = power_function.get_mos();
    mos.set_savings_multiplier(savings_multiplier);
    for (const auto& [rail, sigma] : sigma_factors)
        mos.set_rail_sigma_factor(rail, sigma);
}

void PE_MANAGER_KZ::add_dynamic_powers(const std::string& config_type,
                                       const PE_GROUPS_BY_ID& groups_by_id,
                                       const RAIL_MAP& rail_map)
{
    using namespace kz_thermal;
    // At the elements' own voltages a type's dynamic powers stay as they are
    // while its elements do.
    const auto kept = rail_map.empty() ? m_kept_dynamic_powers.find(config_type) : m_kept_dynamic_powers.end();
    KEPT_DYNAMIC_POWERS fresh;
    const KEPT_DYNAMIC_POWERS* powers = &fresh;
    if (kept != m_kept_dynamic_powers.end())
    {
        powers = &kept->second;
    }
    else
    {
        // The groups in the store's order, as the solver is to be given
        // them; a type with a leakage element, whose power follows the
        // junction temperature, is read again each time.
        bool keep = rail_map.empty();
        for (const auto& id_groups : groups_by_id)
        {
            for (const PE_GROUP& group : id_groups.second)
            {
                ZAN_ASSERT(group.pe != nullptr);
                const PE& element = *group.pe;
                if (element.get_power_category() == PE_POWER_CATEGORY_LEAKAGE)
                    keep = false;
                const double power = element.calculate_total_power(rail_map) * group.instances;
                if (power <= 0.0)
                    continue;
                const PE_HS_ID heat_source = heat_source_of(element);
                if (fresh.runs.empty() || !(fresh.runs.back().heat_source == heat_source))
                    fresh.runs.push_back({heat_source, element.get_top_level_type(), element.get_type(), 0});
                fresh.watts.push_back(power);
                fresh.runs.back().end = fresh.watts.size();
            }
        }
        if (keep)
            powers = &m_kept_dynamic_powers.emplace(config_type, std::move(fresh)).first->second;
    }

    THERMAL_CALC_POWER_FUNCTION& power_function = m_thermal_calc.get_power_function();
    const THERMAL_CALC_ICM& model = m_thermal_calc.get_icm();
    size_t next = 0;
    for (const DYNAMIC_POWER_RUN& run : powers->runs)
    {
        require_die_of_model(run.heat_source.global_hs, run.top_level_type, run.type, model);
        for (; next < run.end; ++next)
            power_function.add_dynamic_power(run.heat_source, powers->watts[next]);
    }
}

void PE_MANAGER_KZ::apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures)
{
    using namespace kz_thermal;
    const std::string& leakage_type = get_thermal_calculations_config_type();
    for (const PE_GROUP& group : m_power_elements[leakage_type][0])
    {
        ZAN_ASSERT(group.pe != nullptr);
        const PE_HS_ID id = heat_source_of(*group.pe);
        const auto temperature = temperatures.find(id);
        if (temperature == temperatures.end())
            throw ZAN_EXCEPTION("Cannot find temperature for global heatsource: " + std::string(id.global_hs.c_str()) +
                                    " and local heatsource: " + std::string(id.local_hs.c_str()),
                                __FILE__, __LINE__);
        group.pe->set_temperature(temperature->second);
    }
    annotate_power_all(leakage_type, PE_SCOPE_ALL);
}

std::string PE_MANAGER_KZ::get_icm_id()
{
    THERMAL_CALC_ICM::KZ_PART_ID part;
    part.base_device = get_base_device();
    part.variant = get_device_variant();
    part.xcvr_grade_code = get_xcvr_grade_code();
    part.pin_count = get_pin_count();
    if (supports_hbm())
        part.hbm_code = get_hbm_code();
    return m_thermal_catalogue.get_icm_id_for_kz_part(part);
}

std::string PE_MANAGER_KZ::get_device_variant()
{
    std::vector<std::string> path;
    append_device_path_to_family(path);
    path.push_back(kz_thermal::s_device_mapping);
    path.push_back(kz_thermal::s_device_mapping);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* variant_fv = MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(variant_fv);
    return variant_fv->get_value_string();
}

std::string PE_MANAGER_KZ::get_xcvr_grade_code()
{
    const std::string xcvr_grade = get_main_field_xcvr_grade();
    // A shorter grade has no code: reported, and the part has no thermal
    // model.
    if (xcvr_grade.length() < 2)
        zan_report_internal_error("xcvr_grade.length() >= 2", __FILE__, __LINE__);
    return xcvr_grade.substr(1, 1);
}

int PE_MANAGER_KZ::get_pin_count()
{
    std::vector<std::string> path;
    append_device_path_to_package(path);
    path.push_back(kz_thermal::s_pin_count);
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* pin_count_value_from_mdev =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(pin_count_value_from_mdev != nullptr);
    return pin_count_value_from_mdev->get_value_int();
}

bool PE_MANAGER_KZ::row_outputs_are_row_local(const std::string& config_type) const
{
    if (get_architecture().get_mapping_rules().count(config_type) == 0)
        return false;
    const auto& mappings = get_architecture().get_configuration_mapping_rules(config_type)->get_pe_mappings();
    return !mappings.empty() && std::all_of(mappings.begin(), mappings.end(), [](const auto& entry) {
        return entry.second.scope == PE_SCOPE_CONFIGURATION;
    });
}

void PE_MANAGER_KZ::forget_kept_type(const std::string& config_type)
{
    m_kept_rail_currents.erase(config_type);
    m_kept_xcvr_die_uses.erase(config_type);
    m_kept_dynamic_powers.erase(config_type);
}

void PE_MANAGER_KZ::annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    forget_kept_type(config_type);
    PE_MANAGER_JX::annotate_power(config_type, config_id, scope);
}

void PE_MANAGER_KZ::remove_configurations(const std::string& config_type)
{
    forget_kept_type(config_type);
    PE_MANAGER_JX::remove_configurations(config_type);
}

void PE_MANAGER_KZ::remove_power_elements(const std::string& config_type, unsigned config_id)
{
    forget_kept_type(config_type);
    PE_MANAGER_JX::remove_power_elements(config_type, config_id);
}

void PE_MANAGER_KZ::remove_power_elements_all(const std::string& config_type)
{
    forget_kept_type(config_type);
    PE_MANAGER_JX::remove_power_elements_all(config_type);
}

void PE_MANAGER_KZ::remove_power_elements_in_scope(const std::string& config_type, const PE_SCOPE& scope)
{
    forget_kept_type(config_type);
    PE_MANAGER_JX::remove_power_elements_in_scope(config_type, scope);
}

void PE_MANAGER_KZ::create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope)
{
    forget_kept_type(config_type);
    if (get_architecture().get_mapping_rules().count(config_type) == 0)
        return;
    PE_MANAGER_JX::create_power_elements(config_type, config_id, scope);
}
