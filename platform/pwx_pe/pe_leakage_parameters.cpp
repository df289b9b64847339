/*
 * Reads the leakage law of each rail from a model tree and turns it into terms of the form
 * a·e^(b·T) + c. read_supplies runs read on every rail below the supplies node and keeps those
 * that have a law. term then folds voltage and ratio into a and c, leaving only the temperature
 * open; it divides by ref_volts, which read has checked to be above 0.
 */
#include "pwx_pe/pe_leakage_parameters.h"

#include "pwx_pe/pe_model_data.h"
#include "pwx_pe/pe_model_nodes.h"

#include <cmath>
#include <sstream>
#include <string>

namespace
{
std::string rail_text(const UTN_DAG_NODE& rail_node, const char* fault, double value)
{
    std::ostringstream text;
    text << "leakage of rail " << utn_get_debug_string(rail_node.get_type()) << ": " << fault << " (it is " << value
         << ")";
    return text.str();
}
} // namespace

std::optional<PE_LEAKAGE_PARAMETERS> PE_LEAKAGE_PARAMETERS::read(const UTN_DAG_NODE& rail_node)
{
    // Presence counts here, not value. One parameter makes V0 and k mandatory, since an absent one
    // reads 0 and fails its check below, while an absent L, G or β simply stays 0.
    bool any = false;
    for (UTN_MICRO_TNODES_ENUM type : {PE_NODE_LEAK_SUBTHRESHOLD, PE_NODE_LEAK_GATE, PE_NODE_LEAK_BETA,
                                       PE_NODE_LEAK_REF_VOLTS, PE_NODE_LEAK_VOLT_EXPONENT})
        any = any || rail_node.get_child(type) != nullptr;
    if (!any)
        return std::nullopt;

    PE_LEAKAGE_PARAMETERS parameters;
    parameters.subthreshold_w = pe_read_non_negative(rail_node, PE_NODE_LEAK_SUBTHRESHOLD);
    parameters.gate_w = pe_read_non_negative(rail_node, PE_NODE_LEAK_GATE);
    parameters.beta_per_c = pe_read_non_negative(rail_node, PE_NODE_LEAK_BETA);
    parameters.ref_volts = pe_read_number(rail_node, PE_NODE_LEAK_REF_VOLTS);
    parameters.volt_exponent = pe_read_number(rail_node, PE_NODE_LEAK_VOLT_EXPONENT);

    // An absent value is reported at the rail's own line.
    const UTN_DAG_NODE* ref_volts = rail_node.get_child(PE_NODE_LEAK_REF_VOLTS);
    // The negated comparison also refuses NaN. The parentheses after throw only pick the node;
    // what is thrown is the result of its error call.
    if (!(parameters.ref_volts > 0.0))
        throw(ref_volts != nullptr ? *ref_volts : rail_node)
            .error(rail_text(rail_node, "leak_ref_volts must be above 0", parameters.ref_volts));
    const UTN_DAG_NODE* exponent = rail_node.get_child(PE_NODE_LEAK_VOLT_EXPONENT);
    if (!(parameters.volt_exponent >= 1.0))
        throw(exponent != nullptr ? *exponent : rail_node)
            .error(rail_text(rail_node, "leak_volt_exponent must be at least 1", parameters.volt_exponent));
    return parameters;
}

std::unordered_map<UTN_MICRO_TNODES_ENUM, PE_LEAKAGE_PARAMETERS> PE_LEAKAGE_PARAMETERS::read_supplies(
    const UTN_DAG_NODE& model)
{
    std::unordered_map<UTN_MICRO_TNODES_ENUM, PE_LEAKAGE_PARAMETERS> leakage;
    if (const UTN_DAG_NODE* supplies = model.get_child(PE_NODE_SUPPLIES))
        pe_for_each_child(*supplies, [&](const UTN_DAG_NODE& rail) {
            // A rail without a law gets no entry, so callers must look rails up rather than assume
            // them.
            if (const auto parameters = read(rail))
                leakage[rail.get_type()] = *parameters;
        });
    return leakage;
}

PE_LEAKAGE_TERM PE_LEAKAGE_PARAMETERS::term(UTN_MICRO_TNODES_ENUM rail, int voltage_mv, double ratio) const
{
    PE_LEAKAGE_TERM result;
    result.rail = rail;
    result.b = beta_per_c;
    // Rail and b stay filled in while a and c are 0, so the term yields 0 W at ordinary
    // temperatures.
    if (voltage_mv <= 0)
        return result;
    // With 800 mV, V0 = 1, k = 2 and m = 1 the scale is 0.64.
    const double scale = std::pow(voltage_mv / 1000.0 / ref_volts, volt_exponent) * ratio;
    // Moves L from 25 °C to the term's 0 °C origin: for β = 0.02 the factor is e^(-0.5), which the
    // growth e^(0.5) at 25 °C cancels.
    result.a = subthreshold_w * std::exp(-s_reference_temperature_c * beta_per_c) * scale;
    result.c = gate_w * scale;
    return result;
}
