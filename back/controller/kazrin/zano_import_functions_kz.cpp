#include "kazrin/zano_import_functions_kz.h"

#include "not_implemented_yet.h"

