/*
 * Chooses the filter text by two tests: an estimator file type and the any-name bit.
 */
#include "ksb_fio/fio_file_type.h"

const char* fio_get_file_type_trait_string(FIO_FILE_TYPE type, uint32_t trait_mask)
{
    const bool has_any_name = type == FIO_FILE_TYPE_WTR_OPEN || type == FIO_FILE_TYPE_WTR_SAVE;
    if (has_any_name && (trait_mask & FIO_FILE_TRAIT_ANY_NAME) != 0)
        return "All Files (*)";
    return nullptr;
}
