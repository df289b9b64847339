#include "ksb_gen/gen_paths.h"

#include "ksb_fio/fio_file_system.h"
#include "ksb_fio/fio_path.h"

#include <cstdlib>

std::string gen_get_common_misc_fullpath()
{
    const char* from_environment = std::getenv("WTR_COMMON_DIR");
    if (from_environment != nullptr && *from_environment != '\0')
        return FIO_PATH(from_environment).fullpath();

    const FIO_PATH installed(WTR_INSTALL_DATA_DIR);
    if (FIO_FILE_SYSTEM::is_directory(installed))
        return installed.fullpath();

    return FIO_PATH(WTR_SOURCE_DATA_DIR).fullpath();
}
