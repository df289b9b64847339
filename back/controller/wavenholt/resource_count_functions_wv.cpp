#include "wavenholt/resource_count_functions_wv.h"

#include "not_implemented_yet.h"

