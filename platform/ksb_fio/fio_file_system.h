#pragma once

#include "ksb_fio/fio_path.h"

// Queries on the file system behind FIO_PATH.
class FIO_FILE_SYSTEM
{
public:
    // True when something exists at the path (file or folder).
    static bool exists(const FIO_PATH& path);
    // True when the path names a regular file.
    static bool is_file(const FIO_PATH& path);
    // True when the path names a folder.
    static bool is_directory(const FIO_PATH& path);
};
