#pragma once

#include "hrx_utn/utn_dag_node.h"
#include "pwx_pe/pe_leakage_term.h"

#include <optional>
#include <unordered_map>

// The leakage law of one element on one rail. At junction temperature T (°C)
// and rail voltage V (mV):
//
//     P = (L·e^(β·(T − 25)) + G) · (V / V0)^k · m
//
// L is the subthreshold and G the gate leakage at 25 °C and V0, β >= 0 the
// temperature coefficient, k >= 1 the voltage exponent and m the rail's
// typical-to-maximum ratio (1 for first-generation elements). A rail at 0 V
// draws nothing. The law is handed out as the term (rail, a, b, c) of
// a·e^(b·T) + c with a = L·e^(−25·β)·(V/V0)^k·m, b = β, c = G·(V/V0)^k·m,
// and the elements compute their own leakage through the same term.
class PE_LEAKAGE_PARAMETERS
{
public:
    // The temperature at which L and G are given, in °C.
    static constexpr double s_reference_temperature_c = 25.0;

    double subthreshold_w = 0.0; // L
    double gate_w = 0.0;         // G
    double beta_per_c = 0.0;     // β
    double ref_volts = 1.0;      // V0
    double volt_exponent = 1.0;  // k

    // Reads the parameters below a rail node (leak_subthreshold, leak_gate,
    // leak_beta, leak_ref_volts, leak_volt_exponent); nothing for a rail node
    // with none of them (the rail has no leakage). Otherwise L, G and β must not be negative, V0
    // must be above 0 and k at least 1, so that leakage never falls with
    // temperature and never rises as the voltage falls; a fault throws the
    // node's error, naming the file and the line.
    static std::optional<PE_LEAKAGE_PARAMETERS> read(const UTN_DAG_NODE& rail_node);
    // The parameters of every rail of a model's "supplies" child that has
    // leakage; none without that child.
    static std::unordered_map<UTN_MICRO_TNODES_ENUM, PE_LEAKAGE_PARAMETERS> read_supplies(const UTN_DAG_NODE& model);

    // The term at a voltage in mV with the ratio m.
    PE_LEAKAGE_TERM term(UTN_MICRO_TNODES_ENUM rail, int voltage_mv, double ratio) const;
};
