#pragma once

#include "hrx_utn/utn_dag_node.h"

#include <functional>

// Readers of the numbers of element data. A fault throws the node's error
// (UTN_DAG_NODE::error), which names the file and the line.

// The number stored at the node's child of that type, as a double; an absent
// child or a child without value reads 0. A text value is a fault.
double pe_read_number(const UTN_DAG_NODE& node, UTN_MICRO_TNODES_ENUM type);

// The same, refused when negative.
double pe_read_non_negative(const UTN_DAG_NODE& node, UTN_MICRO_TNODES_ENUM type);

// Calls the visitor on every child of the node, in the child table's slot
// order; a leaf has none.
void pe_for_each_child(const UTN_DAG_NODE& node, const std::function<void(const UTN_DAG_NODE&)>& visit);
