#pragma once

#include "hrx_utn/utn_dag_node.h"
#include "ksb_mtl/mtl_hash_lite.h"
#include "pwx_pe/pe_base.h"
#include "pwx_pe/pe_leakage_parameters.h"
#include "pwx_pe/pe_leakage_term.h"

#include <boost/container/flat_map.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// How a second-generation element draws on one rail: the voltage in mV
// (first, as the managers read it), whether the voltage is fixed, whether
// the rail is the first of its die bump rail, the rail's typical-to-maximum
// ratio and the package ball the rail reaches.
struct PE2_RAIL_CONFIG
{
    int voltage_mv = 0;
    bool fixed_voltage = false;
    bool first_bump_rail = false;
    float tt_to_max_ratio = 1.0F;
    UTN_MICRO_TNODES_ENUM package_ball = UTN_MICRO_TNODES_INVALID;
};
typedef MTL_HASH_LITE<UTN_MICRO_TNODES_ENUM, PE2_RAIL_CONFIG> PE2_RAILS;

// Results of the power queries, for one instance, in watts.
typedef std::vector<std::pair<UTN_MICRO_TNODES_ENUM, float>> PE2_STATIC_POWER_LIST;
typedef MTL_HASH_LITE<UTN_MICRO_TNODES_ENUM, float> PE2_DYNAMIC_POWER_MAP;
struct PE2_LEAKAGE_MODEL
{
    std::vector<PE_LEAKAGE_TERM> terms;
    float dynamic_power = 0.0F;
};

// A variable the molecule declares: (variable type, signal).
typedef std::pair<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM> PE2_VARIABLE;

// What the elements of one molecule of one topcell share, read once from the
// molecule's nodes: the leakage parameters of its supplies, the variables it
// declares with their defaults, and the capacitances and attribute scales of
// its dynamic model. The elements of a molecule hold one model between them,
// so that a design of many elements keeps it once; it holds no node.
class PE2_MODEL
{
public:
    // The model of a molecule of a topcell, as PE2::create reads it; null
    // without a molecule node. Faulty model data throws std::runtime_error
    // naming the file and the line.
    static std::shared_ptr<const PE2_MODEL> read(UTN_MICRO_TNODES_ENUM molecule_type,
                                                 UTN_MICRO_TNODES_ENUM topcell_type,
                                                 const UTN_DAG_NODE* molecule_node,
                                                 const UTN_DAG_NODE* dynamic_node);

private:
    friend class PE2;
    // The capacitance of a signal on a rail.
    struct SIGNAL_CAPACITANCE
    {
        UTN_MICRO_TNODES_ENUM signal;
        UTN_MICRO_TNODES_ENUM rail;
        double farads;
    };
    // A factor on a signal's capacitances while an attribute has a value.
    struct ATTRIBUTE_SCALE
    {
        UTN_MICRO_TNODES_ENUM signal;
        UTN_MICRO_TNODES_ENUM attribute;
        UTN_MICRO_TNODES_ENUM value;
        double factor;
    };
    // (signal, variable type)
    typedef std::pair<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM> VARIABLE_KEY;

    PE2_MODEL(UTN_MICRO_TNODES_ENUM molecule_type, UTN_MICRO_TNODES_ENUM topcell_type)
        : m_molecule_type(molecule_type), m_topcell_type(topcell_type)
    {
    }
    void load(const UTN_DAG_NODE& molecule_node, const UTN_DAG_NODE* dynamic_node);
    // The place of a declared variable among m_variable_keys; npos when the
    // molecule does not declare it.
    std::size_t find_variable(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const;
    std::string describe() const;

    UTN_MICRO_TNODES_ENUM m_molecule_type;
    UTN_MICRO_TNODES_ENUM m_topcell_type;
    std::unordered_map<UTN_MICRO_TNODES_ENUM, PE_LEAKAGE_PARAMETERS> m_leakage;
    std::vector<PE2_VARIABLE> m_variables;
    // The declared variables sorted, with their defaults in the same order.
    std::vector<VARIABLE_KEY> m_variable_keys;
    std::vector<float> m_variable_defaults;
    bool m_has_dynamic_model = false;
    std::vector<SIGNAL_CAPACITANCE> m_capacitance;
    std::vector<ATTRIBUTE_SCALE> m_attribute_scales;
};

// A second-generation power element: one molecule of one topcell, built from
// the device model (README.md of this folder). Its type is the molecule
// type, its top-level type the topcell type.
//
// The molecule node declares the element's supplies with their leakage
// parameters ("supplies") and its variables ("variables": per signal, the
// variable types with their default values). The optional dynamic node gives
// the capacitance of each signal on each rail ("signals").
//
// The laws, for one instance, at the element's temperature (25 °C until
// set_temperature):
// - leakage on each rail: the law of PE_LEAKAGE_PARAMETERS with the rail's
//   typical-to-maximum ratio m;
// - dynamic power on each rail: Σ over signals of C·V²·f·α, f the signal's
//   variable frequency_mhz (in MHz) and α its variable toggle_fraction.
// A rail at 0 V draws nothing.
class PE2 : public PE_BASE
{
public:
    // A new element of a molecule of a topcell; null without a molecule
    // node. The dynamic node may be null (no dynamic power). The flag is
    // accepted as callers pass it and changes nothing. Faulty model data
    // throws std::runtime_error naming the file and the line.
    static std::shared_ptr<PE2> create(UTN_MICRO_TNODES_ENUM molecule_type,
                                       UTN_MICRO_TNODES_ENUM topcell_type,
                                       const UTN_DAG_NODE* molecule_node,
                                       const UTN_DAG_NODE* dynamic_node,
                                       bool flag);
    // A new element of a model read before (PE2_MODEL::read), which it
    // shares with the other elements made from it; null without a model.
    static std::shared_ptr<PE2> create(std::shared_ptr<const PE2_MODEL> model);
    ~PE2() override;

    // The voltage in mV of the voltage node "<n>MV" below the rail's child of
    // the node that lies nearest to the given voltage; of two equally near
    // the lower. Children of the rail with other names are passed over; 0
    // when the node is null, has no child of the rail, or the rail has no
    // voltage node.
    static int32_t find_closest_voltage_for_rail(UTN_MICRO_TNODES_ENUM rail,
                                                 int32_t voltage_mv,
                                                 const UTN_DAG_NODE* node);

    // Variables: only the declared ones can be set. A non-finite value, and
    // a negative frequency or toggle fraction, throw std::runtime_error.
    void set_variable(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type, float value);
    // The value of a declared variable: its default until set. An undeclared
    // one throws.
    float get_variable(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const;

    // Attributes by engine names: the value, UTN_MICRO_TNODES_INVALID when
    // never set. Numeric attributes are kept apart (0 when never set).
    void set_attribute(UTN_MICRO_TNODES_ENUM attribute, UTN_MICRO_TNODES_ENUM value);
    UTN_MICRO_TNODES_ENUM get_attribute_value(UTN_MICRO_TNODES_ENUM attribute) const;
    using PE_BASE::get_attribute_value;
    void set_numeric_attribute(UTN_MICRO_TNODES_ENUM attribute, uint64_t value);
    uint64_t get_numeric_attribute(UTN_MICRO_TNODES_ENUM attribute) const;

    // Rails. A negative voltage or ratio throws std::runtime_error.
    void set_rail(UTN_MICRO_TNODES_ENUM rail,
                  int voltage_mv,
                  bool fixed_voltage,
                  bool first_bump_rail,
                  float tt_to_max_ratio,
                  UTN_MICRO_TNODES_ENUM package_ball);
    // Sets the voltage of a rail; a rail not yet set is added with ratio 1
    // and no package ball.
    void set_rail_voltage(UTN_MICRO_TNODES_ENUM rail, int voltage_mv);
    // 0 for a rail the element does not use.
    int get_rail_voltage(UTN_MICRO_TNODES_ENUM rail) const;
    // UTN_MICRO_TNODES_INVALID for a rail the element does not use.
    UTN_MICRO_TNODES_ENUM get_package_ball(UTN_MICRO_TNODES_ENUM rail) const;
    const PE2_RAILS& voltage_rails() const { return m_rails; }

    // The junction temperature in °C that the leakage is evaluated at.
    void set_temperature(double temperature_c);
    double get_temperature() const { return m_temperature_c; }

    // The power queries, for an evaluation mode. The stand-in evaluates
    // PE_EVALUATION_MODE_MAXIMUM (7043) only, with each rail's ratio applied
    // to its leakage; another mode throws std::runtime_error.
    // (rail, static power) of every rail of the element, 0 at 0 V.
    virtual PE2_STATIC_POWER_LIST get_static_power_list(UTN_MICRO_TNODES_ENUM evaluation_mode) const;
    // What get_static_power_list of this class gives, into a list the
    // caller keeps, with the growths of the laws shared through `growths`.
    void fill_static_power_list(UTN_MICRO_TNODES_ENUM evaluation_mode,
                                PE2_STATIC_POWER_LIST& list,
                                PE_LEAKAGE_GROWTHS& growths) const;
    // The leakage terms of the rails above 0 V that have leakage parameters,
    // and the dynamic power: the sum of the dynamic power map.
    virtual PE2_LEAKAGE_MODEL get_leakage_model(UTN_MICRO_TNODES_ENUM evaluation_mode) const;
    // With a dynamic node: every rail of the element (0 where no signal has
    // capacitance on it). Without one: empty.
    virtual PE2_DYNAMIC_POWER_MAP get_dynamic_power_map(UTN_MICRO_TNODES_ENUM evaluation_mode) const;
    // The declared variables, in the molecule's order.
    virtual const std::vector<PE2_VARIABLE>& get_variables() const;

protected:
    // An element without model data: no supplies, variables or dynamic
    // model of its own (element classes that compute their power
    // themselves).
    PE2(UTN_MICRO_TNODES_ENUM molecule_type, UTN_MICRO_TNODES_ENUM topcell_type);
    explicit PE2(std::shared_ptr<const PE2_MODEL> model);

private:
    bool declares(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const;
    // Toggles per second of a signal: its toggle rate when it declares one,
    // else twice its frequency times its toggle fraction.
    double toggles_per_second(UTN_MICRO_TNODES_ENUM signal) const;
    // The product of the factors of the signal's scales that the present
    // attributes select (1 without any).
    double attribute_scale(UTN_MICRO_TNODES_ENUM signal) const;

    void check_evaluation_mode(UTN_MICRO_TNODES_ENUM evaluation_mode) const;
    std::string describe() const;
    // The place of a declared variable; an undeclared one throws.
    std::size_t variable_place(UTN_MICRO_TNODES_ENUM signal, UTN_MICRO_TNODES_ENUM variable_type) const;

    std::shared_ptr<const PE2_MODEL> m_model;
    // The values of the model's variables, in the order of its keys.
    std::vector<float> m_variable_values;
    // The attributes set, each a few per element, sorted by attribute.
    boost::container::flat_map<UTN_MICRO_TNODES_ENUM, UTN_MICRO_TNODES_ENUM> m_attributes;
    boost::container::flat_map<UTN_MICRO_TNODES_ENUM, uint64_t> m_numeric_attributes;
    PE2_RAILS m_rails;
    double m_temperature_c = PE_LEAKAGE_PARAMETERS::s_reference_temperature_c;
    // The leakage of each rail as a term of the temperature, rail by rail in
    // the order of m_rails (none for a rail without leakage data), kept
    // until a rail or the leakage data changes: a new temperature evaluates
    // the terms only.
    const std::vector<std::pair<UTN_MICRO_TNODES_ENUM, std::optional<PE_LEAKAGE_TERM>>>& rail_leakage_terms() const;
    mutable std::vector<std::pair<UTN_MICRO_TNODES_ENUM, std::optional<PE_LEAKAGE_TERM>>> m_rail_terms;
    mutable bool m_rail_terms_valid = false;
};
