#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

// Node types of the element data that the power-element stand-in reads
// (README.md of this folder). The node-type table lists them under these
// numbers.

// Fixed engine node types that the element data reuses.
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_SUPPLIES = 6123;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_PORTS = 4857;
// The core rail, the only rail that carries routing power.
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_CORE_RAIL = 3036;
// The evaluation mode of the power queries of second-generation elements:
// the maximum-process evaluation.
constexpr UTN_MICRO_TNODES_ENUM PE_EVALUATION_MODE_MAXIMUM = 7043;

// The stand-in's own node types.
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_MODEL = 29100;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_DETAILED_CATEGORY = 29101;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_LEAK_SUBTHRESHOLD = 29102;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_LEAK_GATE = 29103;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_LEAK_BETA = 29104;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_LEAK_REF_VOLTS = 29105;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_LEAK_VOLT_EXPONENT = 29106;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_CAPACITANCE = 29107;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_ROUTING_CAPACITANCE = 29108;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_VARIABLES = 29109;
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_SIGNALS = 29110;
// The variable types of a signal that the dynamic law reads: a frequency
// and the fraction of its cycles in which the signal toggles, or the
// signal's toggles per second.
constexpr UTN_MICRO_TNODES_ENUM PE_VARIABLE_FREQUENCY_MHZ = 29111;
constexpr UTN_MICRO_TNODES_ENUM PE_VARIABLE_TOGGLE_FRACTION = 29112;
constexpr UTN_MICRO_TNODES_ENUM PE_VARIABLE_TOGGLE_RATE = 29113;
// Factors on a signal's capacitances by the element's attribute values.
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_ATTRIBUTE_SCALES = 29114;
// A flag of a first-generation port: the port switches only the share of the
// time its static probability gives (an enable).
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_GATED_BY_STATIC_PROBABILITY = 29115;
// A flag of a first-generation port: the port switches a network of its own
// (a clock tree of a hard block), not the element's routing.
constexpr UTN_MICRO_TNODES_ENUM PE_NODE_OFF_ROUTING = 29116;
