#pragma once

#include <cstdint>

// Kinds of file the host's tools read and write, as bits, by the host's
// numbers.
enum FIO_FILE_TYPE : uint32_t
{
    // Files the power estimator opens: its designs, import files and the
    // host tool's estimator export files, plain or gzip-compressed.
    FIO_FILE_TYPE_WTR_OPEN = 0x80000,
    // The power estimator's own design files, as it saves them.
    FIO_FILE_TYPE_WTR_SAVE = 0x100000,
};

// Traits of a file type's name filters, as bits; all set selects every one.
enum FIO_FILE_TRAIT : uint32_t
{
    // The type also accepts files of any name.
    FIO_FILE_TRAIT_ANY_NAME = 0x1,
    FIO_FILE_TRAIT_ALL = 0xffffffff,
};

// The name-filter text of the traits of the file type that the mask selects:
// "All Files (*)" when it selects FIO_FILE_TRAIT_ANY_NAME, which both
// estimator types have; null when it selects no trait the type has.
const char* fio_get_file_type_trait_string(FIO_FILE_TYPE type, uint32_t trait_mask);
