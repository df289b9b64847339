/*
 * Detects field evaluations that lead back to themselves: a guard adds its evaluation to the
 * running chain while it lives, and meeting an equal one again throws. Guards must end in reverse
 * order of creation, as scoped locals do.
 */
#include "evaluation_cycle_guard.h"

#include "field_type_description.h"
#include "zan_exception.h"

#include <algorithm>
#include <string>

EVALUATION_CYCLE_GUARD::EVALUATION_CYCLE_GUARD(KIND kind,
                                               const FIELD_TYPE_DESCRIPTION& description,
                                               const MODEL* zan_model,
                                               int row)
    : m_chain(running(kind))
{
    const EVALUATION evaluation{&description, zan_model, row};
    const auto first = std::find(m_chain.begin(), m_chain.end(), evaluation);
    if (first != m_chain.end())
    {
        std::string cycle = kind == RESET_DEFAULT
                                ? "The reset default values of fields depend on each other in a cycle: "
                                : "The dropdown values of fields depend on each other in a cycle: ";
        // Starts at the repeated entry: with C, A, B running, a new A reports A -> B -> A without
        // C.
        for (auto iter = first; iter != m_chain.end(); ++iter)
            cycle += "\"" + iter->description->get_display_name() + "\" -> ";
        throw ZAN_EXCEPTION(cycle + "\"" + description.get_display_name() + "\"", __FILE__, __LINE__);
    }
    // Pushed only after the check; a throwing constructor runs no destructor, so the chain stays
    // balanced.
    m_chain.push_back(evaluation);
}

EVALUATION_CYCLE_GUARD::~EVALUATION_CYCLE_GUARD()
{
    m_chain.pop_back();
}

std::vector<EVALUATION_CYCLE_GUARD::EVALUATION>& EVALUATION_CYCLE_GUARD::running(KIND kind)
{
    // One chain per kind and thread, so evaluations on different threads never look like a cycle.
    thread_local std::vector<EVALUATION> s_reset_defaults;
    thread_local std::vector<EVALUATION> s_offered_values;
    return kind == RESET_DEFAULT ? s_reset_defaults : s_offered_values;
}
