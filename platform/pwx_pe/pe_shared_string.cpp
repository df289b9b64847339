#include "pwx_pe/pe_shared_string.h"

#include <unordered_set>

template <typename KIND>
const std::string* PE_SHARED_STRING<KIND>::intern(const std::string& text)
{
    // Node-based: a stored text never moves while more are added. Never
    // destroyed, so that names held by static objects stay readable while
    // the process ends.
    static std::unordered_set<std::string>* const s_pool = new std::unordered_set<std::string>();
    return &*s_pool->insert(text).first;
}

template <typename KIND>
const std::string& PE_SHARED_STRING<KIND>::empty_text()
{
    static const std::string* const s_empty = new std::string();
    return *s_empty;
}

template class PE_SHARED_STRING<PE_GLOBAL_HEAT_SOURCE_TYPE>;
template class PE_SHARED_STRING<PE_LOCAL_HEAT_SOURCE_TYPE>;
