#include "wavenholt/translation_functions_wv.h"

#include "not_implemented_yet.h"

