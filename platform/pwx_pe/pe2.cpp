/*
 * Computes the leakage and dynamic power of an element from two parts: a read-only model loaded
 * once from database nodes, and the settings each element holds itself (rails, variable values,
 * attributes, temperature). The model can be shared between elements; an element copies only the
 * variable defaults, and its copy keeps the order of the model's sorted keys, so a place found in
 * the model indexes both. The power queries walk the rails that were set, so an element without
 * rails yields empty results. Leakage goes through terms cached per rail, which any change of a
 * rail discards, while dynamic power is summed anew on each call. Input that cannot be used throws
 * std::runtime_error and leaves the earlier setting in place.
 */
#include "pwx_pe/pe2.h"

#include "pwx_pe/pe_model_data.h"
#include "pwx_pe/pe_model_nodes.h"

#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace
{
std::string name_of(UTN_MICRO_TNODES_ENUM value)
{
    return utn_get_debug_string(value);
}

// How messages name an element of a molecule of a topcell.
std::string element_text(UTN_MICRO_TNODES_ENUM topcell_type, UTN_MICRO_TNODES_ENUM molecule_type)
{
    return "power element " + name_of(topcell_type) + ":" + name_of(molecule_type);
}

// The variables that make up a signal's toggle rate. They may not be negative, neither as defaults
// in load() nor as values given to set_variable(), since a negative one would turn dynamic power
// negative.
bool is_rate_variable(UTN_MICRO_TNODES_ENUM variable_type)
{
    return variable_type == PE_VARIABLE_FREQUENCY_MHZ || variable_type == PE_VARIABLE_TOGGLE_FRACTION ||
           variable_type == PE_VARIABLE_TOGGLE_RATE;
}
} // namespace

// Null without a molecule node, which PE2::create passes on as a null element. The dynamic node
// may be null: the model then has leakage and variables but no dynamic power.
std::shared_ptr<const PE2_MODEL> PE2_MODEL::read(UTN_MICRO_TNODES_ENUM molecule_type,
                                                 UTN_MICRO_TNODES_ENUM topcell_type,
                                                 const UTN_DAG_NODE* molecule_node,
                                                 const UTN_DAG_NODE* dynamic_node)
{
    if (molecule_node == nullptr)
        return nullptr;
    std::shared_ptr<PE2_MODEL> model(new PE2_MODEL(molecule_type, topcell_type));
    model->load(*molecule_node, dynamic_node);
    return model;
}

std::string PE2_MODEL::describe() const
{
    return element_text(m_topcell_type, m_molecule_type);
}

// Searches by halves, which relies on m_variable_keys being sorted by (signal, variable type);
// load() fills it from a std::map to get that order. The result is an index into
// m_variable_defaults and into the m_variable_values of each element, or npos for a variable that
// is not declared.
std::size_t PE2_MODEL::find_variable(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const
{
    const VARIABLE_KEY key(signal, variable_type);
    const auto found = std::lower_bound(m_variable_keys.begin(), m_variable_keys.end(), key);
    if (found == m_variable_keys.end() || *found != key)
        return std::string::npos;
    return static_cast<std::size_t>(found - m_variable_keys.begin());
}

// The variables are read before the signals because the check of each signal below looks them up
// with find_variable(), which needs the finished key list.
void PE2_MODEL::load(const UTN_DAG_NODE& molecule_node, const UTN_DAG_NODE* dynamic_node)
{
    m_leakage = PE_LEAKAGE_PARAMETERS::read_supplies(molecule_node);

    // A variable declared again keeps its place and takes the later value.
    std::map<VARIABLE_KEY, float> defaults;
    if (const UTN_DAG_NODE* variables = molecule_node.get_child(PE_NODE_VARIABLES))
        pe_for_each_child(*variables, [&](const UTN_DAG_NODE& signal) {
            pe_for_each_child(signal, [&](const UTN_DAG_NODE& variable) {
                const double value = is_rate_variable(variable.get_type())
                                         ? pe_read_non_negative(signal, variable.get_type())
                                         : pe_read_number(signal, variable.get_type());
                // This list keeps the order of the declarations and holds (variable type, signal),
                // the reverse of the (signal, variable type) used in the sorted keys.
                m_variables.emplace_back(variable.get_type(), signal.get_type());
                defaults[{signal.get_type(), variable.get_type()}] = static_cast<float>(value);
            });
        });
    m_variables.shrink_to_fit();
    m_variable_keys.reserve(defaults.size());
    m_variable_defaults.reserve(defaults.size());
    // Keys and defaults are pushed in step, so one index serves both vectors.
    for (const auto& [key, value] : defaults)
    {
        m_variable_keys.push_back(key);
        m_variable_defaults.push_back(value);
    }

    if (dynamic_node == nullptr)
        return;
    // Set even when the node lists no signals. The dynamic power map then has an entry of 0 W for
    // each rail, whereas without a dynamic node it is empty.
    m_has_dynamic_model = true;
    const UTN_DAG_NODE* signals = dynamic_node->get_child(PE_NODE_SIGNALS);
    if (signals == nullptr)
        return;
    // A signal that lacks the variables for its rate is refused here, at load time, so that
    // toggles_per_second() cannot fail later on a signal that has capacitances.
    pe_for_each_child(*signals, [&](const UTN_DAG_NODE& signal) {
        // A signal toggles at its toggle rate, or at its frequency times its
        // toggle fraction.
        if (find_variable(signal.get_type(), PE_VARIABLE_TOGGLE_RATE) == std::string::npos)
        {
            for (UTN_MICRO_TNODES_ENUM variable_type : {PE_VARIABLE_FREQUENCY_MHZ, PE_VARIABLE_TOGGLE_FRACTION})
            {
                if (find_variable(signal.get_type(), variable_type) == std::string::npos)
                    throw signal.error("signal " + name_of(signal.get_type()) + " has capacitances, but " + describe() +
                                       " declares no variable " + name_of(variable_type) + " for it (nor " +
                                       name_of(PE_VARIABLE_TOGGLE_RATE) + ")");
            }
        }
        pe_for_each_child(signal, [&](const UTN_DAG_NODE& rail) {
            m_capacitance.push_back(
                {signal.get_type(), rail.get_type(), pe_read_non_negative(rail, PE_NODE_CAPACITANCE)});
        });
    });
    m_capacitance.shrink_to_fit();

    // attribute_scales / <signal> / <attribute> / <value> = factor
    const UTN_DAG_NODE* scales = dynamic_node->get_child(PE_NODE_ATTRIBUTE_SCALES);
    if (scales == nullptr)
        return;
    pe_for_each_child(*scales, [&](const UTN_DAG_NODE& signal) {
        pe_for_each_child(signal, [&](const UTN_DAG_NODE& attribute) {
            pe_for_each_child(attribute, [&](const UTN_DAG_NODE& value) {
                // One entry per signal, attribute and value; attribute_scale() applies it only to
                // elements whose attribute has exactly this value.
                m_attribute_scales.push_back({signal.get_type(), attribute.get_type(), value.get_type(),
                                              pe_read_non_negative(attribute, value.get_type())});
            });
        });
    });
    m_attribute_scales.shrink_to_fit();
}

// The unnamed bool is ignored: both of its values give the same element.
std::shared_ptr<PE2> PE2::create(UTN_MICRO_TNODES_ENUM molecule_type,
                                 UTN_MICRO_TNODES_ENUM topcell_type,
                                 const UTN_DAG_NODE* molecule_node,
                                 const UTN_DAG_NODE* dynamic_node,
                                 bool)
{
    return create(PE2_MODEL::read(molecule_type, topcell_type, molecule_node, dynamic_node));
}

std::shared_ptr<PE2> PE2::create(std::shared_ptr<const PE2_MODEL> model)
{
    if (model == nullptr)
        return nullptr;
    return std::shared_ptr<PE2>(new PE2(std::move(model)));
}

// Builds on a model for which load() never ran, so it declares no variables and set_variable() and
// get_variable() throw for whatever signal they are given.
PE2::PE2(UTN_MICRO_TNODES_ENUM molecule_type, UTN_MICRO_TNODES_ENUM topcell_type)
    : PE2(std::shared_ptr<const PE2_MODEL>(new PE2_MODEL(molecule_type, topcell_type)))
{
}

// The model must not be null, as the base class already reads from it. The base is initialized
// first, so it can still use the parameter before it is moved from; the variable values are then
// copied through m_model, which therefore has to be declared ahead of them in the class.
PE2::PE2(std::shared_ptr<const PE2_MODEL> model)
    : PE_BASE(model->m_topcell_type, nullptr),
      m_model(std::move(model)),
      m_variable_values(m_model->m_variable_defaults)
{
    set_type(m_model->m_molecule_type);
}

PE2::~PE2() = default;

// Uses the element's present types, which may differ from those in the model once set_type() is
// called again.
std::string PE2::describe() const
{
    return element_text(get_top_level_type(), get_type());
}

bool PE2::declares(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const
{
    return m_model->find_variable(signal, variable_type) != std::string::npos;
}

// A declared toggle rate wins over frequency and fraction, even while it still has its default
// value. Otherwise the factor 2 counts both transitions of a cycle: 100 MHz with a toggle fraction
// of 0.5 gives 2 · 100 · 1e6 · 0.5 = 1e8 transitions per second.
double PE2::toggles_per_second(UTN_MICRO_TNODES_ENUM signal) const
{
    if (declares(signal, PE_VARIABLE_TOGGLE_RATE))
        return get_variable(signal, PE_VARIABLE_TOGGLE_RATE);
    return 2.0 * get_variable(signal, PE_VARIABLE_FREQUENCY_MHZ) * 1e6 *
           get_variable(signal, PE_VARIABLE_TOGGLE_FRACTION);
}

// The factors of all matching entries multiply, so 0.5 for one attribute and 1.2 for another give
// 0.6; with no match the capacitance stays as it is. An attribute that was never set reads as
// UTN_MICRO_TNODES_INVALID and so matches no entry for a real value.
double PE2::attribute_scale(UTN_MICRO_TNODES_ENUM signal) const
{
    double factor = 1.0;
    for (const PE2_MODEL::ATTRIBUTE_SCALE& scale : m_model->m_attribute_scales)
    {
        if (scale.signal == signal && get_attribute_value(scale.attribute) == scale.value)
            factor *= scale.factor;
    }
    return factor;
}

// The common lookup of set_variable() and get_variable(); it turns npos into an exception, so
// neither indexes past the end of the values.
std::size_t PE2::variable_place(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const
{
    const std::size_t place = m_model->find_variable(signal, variable_type);
    if (place == std::string::npos)
        throw std::runtime_error("The " + describe() + " declares no variable " + name_of(variable_type) +
                                 " for signal " + name_of(signal));
    return place;
}

void PE2::set_variable(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type, float value)
{
    const std::size_t place = variable_place(signal, variable_type);
    // Checked before the store, so a refused value leaves the previous one in effect. Variables
    // that are not rates may be negative but must be finite.
    if (!std::isfinite(value) || (is_rate_variable(variable_type) && value < 0.0F))
        throw std::runtime_error("Variable " + name_of(variable_type) + " of signal " + name_of(signal) + " of the " +
                                 describe() + " cannot take the value " + std::to_string(value));
    m_variable_values[place] = value;
}

float PE2::get_variable(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const
{
    return m_variable_values[variable_place(signal, variable_type)];
}

// Accepts any attribute and value, whether or not the model has a scale for them; a later call
// replaces the value.
void PE2::set_attribute(UTN_MICRO_TNODES_ENUM attribute, UTN_MICRO_TNODES_ENUM value)
{
    m_attributes[attribute] = value;
}

UTN_MICRO_TNODES_ENUM PE2::get_attribute_value(UTN_MICRO_TNODES_ENUM attribute) const
{
    const auto found = m_attributes.find(attribute);
    return found == m_attributes.end() ? UTN_MICRO_TNODES_INVALID : found->second;
}

// Kept apart from the attributes of set_attribute(), which are the ones attribute_scale()
// compares.
void PE2::set_numeric_attribute(UTN_MICRO_TNODES_ENUM attribute, uint64_t value)
{
    m_numeric_attributes[attribute] = value;
}

// 0 for an attribute that was never set, which a caller cannot tell from a stored 0.
uint64_t PE2::get_numeric_attribute(UTN_MICRO_TNODES_ENUM attribute) const
{
    const auto found = m_numeric_attributes.find(attribute);
    return found == m_numeric_attributes.end() ? 0 : found->second;
}

void PE2::set_rail(UTN_MICRO_TNODES_ENUM rail,
                   int voltage_mv,
                   bool fixed_voltage,
                   bool first_bump_rail,
                   float tt_to_max_ratio,
                   UTN_MICRO_TNODES_ENUM package_ball)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too; isfinite then catches infinity. The check comes before any change, so a bad ratio
    // leaves the rail untouched.
    if (!(tt_to_max_ratio >= 0.0F) || !std::isfinite(tt_to_max_ratio))
        throw std::runtime_error("Rail " + name_of(rail) + " of the " + describe() +
                                 " needs a typical-to-maximum ratio of 0 or more, not " +
                                 std::to_string(tt_to_max_ratio));
    // Throws on a negative voltage before the rail is created or altered, so the settings below
    // are only written for a rail with a valid voltage.
    set_rail_voltage(rail, voltage_mv);
    PE2_RAIL_CONFIG& config = m_rails[rail];
    // The typical-to-maximum ratio goes into the cached leakage terms, just as the voltage does.
    m_rail_terms_valid = false;
    config.fixed_voltage = fixed_voltage;
    config.first_bump_rail = first_bump_rail;
    config.tt_to_max_ratio = tt_to_max_ratio;
    config.package_ball = package_ball;
}

// Creates the rail if it is not there yet, with its other settings at their defaults; on an
// existing rail those settings stay.
void PE2::set_rail_voltage(UTN_MICRO_TNODES_ENUM rail, int voltage_mv)
{
    if (voltage_mv < 0)
        throw std::runtime_error("Rail " + name_of(rail) + " of the " + describe() +
                                 " cannot have the negative voltage " + std::to_string(voltage_mv) + " mV");
    m_rails[rail].voltage_mv = voltage_mv;
    m_rail_terms_valid = false;
}

// 0 for a rail that was never set, the same as for a rail set to 0 mV.
int PE2::get_rail_voltage(UTN_MICRO_TNODES_ENUM rail) const
{
    const auto found = m_rails.find(rail);
    return found == m_rails.end() ? 0 : found->second.voltage_mv;
}

UTN_MICRO_TNODES_ENUM PE2::get_package_ball(UTN_MICRO_TNODES_ENUM rail) const
{
    const auto found = m_rails.find(rail);
    return found == m_rails.end() ? UTN_MICRO_TNODES_INVALID : found->second.package_ball;
}

void PE2::set_temperature(double temperature_c)
{
    if (!std::isfinite(temperature_c))
        throw std::runtime_error("The " + describe() + " cannot take a temperature that is not a number");
    // The cached leakage terms stay valid: they are functions of the temperature, which is only
    // put in when the static power is evaluated.
    m_temperature_c = temperature_c;
}

// Each power query calls this first, so an unsupported mode throws instead of returning numbers
// computed for the maximum mode.
void PE2::check_evaluation_mode(UTN_MICRO_TNODES_ENUM evaluation_mode) const
{
    if (evaluation_mode != PE_EVALUATION_MODE_MAXIMUM)
        throw std::runtime_error("The " + describe() + " cannot be evaluated in mode " + name_of(evaluation_mode) +
                                 " (" + std::to_string(evaluation_mode) + "): only mode " +
                                 name_of(PE_EVALUATION_MODE_MAXIMUM) + " (" +
                                 std::to_string(PE_EVALUATION_MODE_MAXIMUM) + ") is known");
}

// One entry per rail in the order of m_rails, empty for a rail without leakage data. The list is
// rebuilt on the first call after a rail changed, and the returned reference shows the new content
// after such a rebuild. Because this const method writes to the element, first calls from several
// threads at once need a lock.
const std::vector<std::pair<UTN_MICRO_TNODES_ENUM, std::optional<PE_LEAKAGE_TERM>>>& PE2::rail_leakage_terms() const
{
    if (m_rail_terms_valid)
        return m_rail_terms;
    m_rail_terms.clear();
    for (const auto& [rail, config] : m_rails)
    {
        const auto found = m_model->m_leakage.find(rail);
        std::optional<PE_LEAKAGE_TERM> term;
        if (found != m_model->m_leakage.end())
            term = found->second.term(rail, config.voltage_mv, config.tt_to_max_ratio);
        m_rail_terms.emplace_back(rail, term);
    }
    m_rail_terms_valid = true;
    return m_rail_terms;
}

// Starts with fresh growths on each call; a caller that evaluates many elements can pass its own
// to fill_static_power_list() and keep them between calls.
PE2_STATIC_POWER_LIST PE2::get_static_power_list(UTN_MICRO_TNODES_ENUM evaluation_mode) const
{
    PE2_STATIC_POWER_LIST list;
    PE_LEAKAGE_GROWTHS growths;
    fill_static_power_list(evaluation_mode, list, growths);
    return list;
}

void PE2::fill_static_power_list(UTN_MICRO_TNODES_ENUM evaluation_mode,
                                 PE2_STATIC_POWER_LIST& list,
                                 PE_LEAKAGE_GROWTHS& growths) const
{
    // Ahead of the clear, so the caller's list is unchanged when the mode is refused.
    check_evaluation_mode(evaluation_mode);
    list.clear();
    const auto& terms = rail_leakage_terms();
    list.reserve(terms.size());
    for (const auto& [rail, term] : terms)
    {
        // Rails without leakage data still get an entry, of 0 W, so the list has one entry for
        // each rail of the element.
        const double watts = term ? term->power_with_growth(growths.growth(term->b, m_temperature_c)) : 0.0;
        list.emplace_back(rail, static_cast<float>(watts));
    }
}

// Gives the leakage as terms still open in temperature, with the dynamic power as one fixed number
// beside them, so the element's own temperature plays no part. Unlike the static power list, rails
// at 0 V or without leakage data are left out, so the terms cannot be matched to rails by
// position.
PE2_LEAKAGE_MODEL PE2::get_leakage_model(UTN_MICRO_TNODES_ENUM evaluation_mode) const
{
    check_evaluation_mode(evaluation_mode);
    PE2_LEAKAGE_MODEL model;
    for (const auto& [rail, config] : m_rails)
    {
        const auto found = m_model->m_leakage.find(rail);
        if (found != m_model->m_leakage.end() && config.voltage_mv > 0)
            model.terms.push_back(found->second.term(rail, config.voltage_mv, config.tt_to_max_ratio));
    }
    double dynamic = 0.0;
    for (const auto& [rail, watts] : get_dynamic_power_map(evaluation_mode))
        dynamic += watts;
    model.dynamic_power = static_cast<float>(dynamic);
    return model;
}

// Every rail of the element gets an entry, 0 W if no signal loads it; a capacitance on a rail the
// element does not have adds nothing. For example 1 nF at 800 mV, with scale 1 and 1e8 toggles per
// second, draws 0.5 · 1e-9 · 0.64 · 1e8 = 0.032 W.
PE2_DYNAMIC_POWER_MAP PE2::get_dynamic_power_map(UTN_MICRO_TNODES_ENUM evaluation_mode) const
{
    check_evaluation_mode(evaluation_mode);
    PE2_DYNAMIC_POWER_MAP map;
    if (!m_model->m_has_dynamic_model)
        return map;
    for (const auto& [rail, config] : m_rails)
    {
        // Divides by a floating-point 1000, as whole-number division would turn 800 mV into 0 V.
        const double volts = config.voltage_mv / 1000.0;
        double watts = 0.0;
        for (const PE2_MODEL::SIGNAL_CAPACITANCE& capacitance : m_model->m_capacitance)
        {
            if (capacitance.rail != rail)
                continue;
            // Half of C·V² per toggle: C·V² per cycle of a signal that
            // toggles twice in it.
            watts += 0.5 * capacitance.farads * attribute_scale(capacitance.signal) * volts * volts *
                     toggles_per_second(capacitance.signal);
        }
        map.insert(rail, static_cast<float>(watts));
    }
    return map;
}

const std::vector<PE2_VARIABLE>& PE2::get_variables() const
{
    return m_model->m_variables;
}

namespace
{
// The millivolts of a voltage node name "<digits>MV"; false for any other name.
bool millivolts_of_name(const char* name, int32_t& millivolts)
{
    const std::size_t length = std::strlen(name);
    // At least three characters, so that something is left in front of the "MV".
    if (length < 3 || std::strcmp(name + length - 2, "MV") != 0)
        return false;
    const char* end = name + length - 2;
    const auto [stop, error] = std::from_chars(name, end, millivolts);
    // The digits must reach right up to the "MV": "900MV" gives 900, while "9x0MV" stops at the x
    // and is refused. A number too large for 32 bits comes back as an error, and the last test
    // drops names such as "-5MV".
    return error == std::errc() && stop == end && millivolts >= 0;
}
} // namespace

// Looks among the children of the rail's node for the voltage name nearest to the wanted one.
// Returns 0 when the node or the rail is missing or no child is named as a voltage, so 0 can also
// mean that nothing was found.
int32_t PE2::find_closest_voltage_for_rail(UTN_MICRO_TNODES_ENUM rail, int32_t voltage_mv, const UTN_DAG_NODE* node)
{
    const UTN_DAG_NODE* rail_node = node != nullptr ? node->get_child(rail) : nullptr;
    if (rail_node == nullptr || rail_node->get_children() == nullptr)
        return 0;
    bool found = false;
    int32_t closest = 0;
    int64_t closest_distance = 0;
    for (const auto& child : *rail_node->get_children())
    {
        int32_t millivolts = 0;
        if (!millivolts_of_name(utn_get_debug_string(child.first), millivolts))
            continue;
        // Widened to 64 bits before subtracting, as the difference of two 32-bit values may not
        // fit in 32 bits.
        const int64_t distance = std::llabs(static_cast<int64_t>(millivolts) - voltage_mv);
        // On a tie the lower voltage wins, so the result does not depend on the order of the
        // children: for 850 with 800MV and 900MV, both 50 away, it is 800.
        if (!found || distance < closest_distance || (distance == closest_distance && millivolts < closest))
        {
            found = true;
            closest = millivolts;
            closest_distance = distance;
        }
    }
    return closest;
}
