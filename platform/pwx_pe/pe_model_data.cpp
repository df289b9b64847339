/*
 * Reads numbers from the children of element data nodes and walks those children. The non-negative
 * reader builds on the plain one, so a text value is refused before the sign is looked at.
 */
#include "pwx_pe/pe_model_data.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
std::string number_text(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

double pe_read_number(const UTN_DAG_NODE& node, UTN_MICRO_TNODES_ENUM type)
{
    const UTN_DAG_NODE* child = node.get_child(type);
    // Callers cannot tell an absent child from a stored 0; one that needs the value must refuse 0
    // itself.
    if (child == nullptr)
        return 0.0;
    if (child->get_stored_value().get_kind() == UTN_VARIANT::KIND::TEXT)
        throw child->error(std::string(utn_get_debug_string(type)) + " must be a number, not the text \"" +
                           child->get_stored_value().get_text() + "\"");
    return child->get_stored_value().to_float();
}

double pe_read_non_negative(const UTN_DAG_NODE& node, UTN_MICRO_TNODES_ENUM type)
{
    const double value = pe_read_number(node, type);
    // An absent child reads 0, so a negative value proves that the child exists and get_child is
    // not null here.
    if (value < 0.0)
        throw node.get_child(type)->error(std::string(utn_get_debug_string(type)) + " must not be negative (it is " +
                                          number_text(value) + ")");
    return value;
}

void pe_for_each_child(const UTN_DAG_NODE& node, const std::function<void(const UTN_DAG_NODE&)>& visit)
{
    if (node.get_children() == nullptr)
        return;
    for (const auto& entry : *node.get_children())
        visit(*entry.second);
}
