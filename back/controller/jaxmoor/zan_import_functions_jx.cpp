#include "jaxmoor/zan_import_functions_jx.h"

#include "not_implemented_yet.h"

NOT_IMPLEMENTED_YET_IMPORT(ZAN_IMPORT_FUNCTIONS_JX, dovriant_pcg_id)
NOT_IMPLEMENTED_YET_IMPORT(ZAN_IMPORT_FUNCTIONS_JX, report_import_regulator_group_version_1)
