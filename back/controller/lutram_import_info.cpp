#include "lutram_import_info.h"

LUTRAM_IMPORT_INFOS lutram_import_infos;
