#pragma once

// Which rebuild of the power elements a type takes part in. PE_SCOPE_ALL is
// never stored; the managers pass it to mean every scope.
enum PE_SCOPE
{
    PE_SCOPE_GLOBAL = 0,
    PE_SCOPE_LEAKAGE = 1,
    PE_SCOPE_CONFIGURATION = 2,
    PE_SCOPE_ALL = 3
};
