#include "ksb_gen/gen_paths.h"

#include "ksb_fio/fio_file_system.h"
#include "ksb_fio/fio_path.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// An object of this library; its address tells the dynamic loader which file
// the library was loaded from.
const char s_library_anchor = 0;

// The data folder of the installation this library belongs to: the installed
// library folder and the data folder keep their places relative to each other
// under any prefix. Empty when the loader cannot name the library's file.
std::string installed_data_folder()
{
    Dl_info info{};
    if (dladdr(&s_library_anchor, &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    const std::filesystem::path library_folder = std::filesystem::path(info.dli_fname).parent_path();
    return FIO_PATH((library_folder / WTR_LIBRARY_TO_DATA_DIR).string()).fullpath();
}
} // namespace

std::string gen_get_common_misc_fullpath()
{
    const char* from_environment = std::getenv("WTR_COMMON_DIR");
    if (from_environment != nullptr && *from_environment != '\0')
        return FIO_PATH(from_environment).fullpath();

    // The installation does not move while the program runs: the folder is
    // looked for once, not on every call.
    static const std::string s_folder = [] {
        const std::string installed = installed_data_folder();
        if (!installed.empty() && FIO_FILE_SYSTEM::is_directory(FIO_PATH(installed)))
            return installed;
        return FIO_PATH(WTR_SOURCE_DATA_DIR).fullpath();
    }();
    return s_folder;
}

std::string gen_get_module_filename()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}
