#include "wavenholt/global_validation_functions_wv.h"

#include "not_implemented_yet.h"

