// Run from an installed tree by the test command: proves that the installation
// works on its own. The program loads the back end (and with it every library
// the back end needs) from the installation, not from the build tree, finds
// and reads the installed data folder, and finds the program "wattrel" with
// the stand-in host program that its host layouts start beside it.
//
// Usage: wtr_install_check <installation prefix>

#include "controller.h"
#include "zan_family.h"

#include "ksb_gen/gen_paths.h"

#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
bool is_within(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// The files of every shared object the program has loaded, resolved.
std::vector<fs::path> loaded_objects()
{
    std::vector<fs::path> objects;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            std::error_code error;
            const fs::path file = fs::canonical(info->dlpi_name, error);
            if (info->dlpi_name[0] != '\0' && !error)
                static_cast<std::vector<fs::path>*>(data)->push_back(file);
            return 0;
        },
        &objects);
    return objects;
}

int fail(const std::string& text)
{
    std::cerr << "wtr_install_check: " << text << "\n";
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return fail("usage: wtr_install_check <installation prefix>");
    const fs::path prefix = fs::canonical(argv[1]);
    const fs::path build_folder = fs::weakly_canonical(WTR_BUILD_DIR);

    // The back end answers, so it and the libraries it needs were loaded.
    if (CONTROLLER::get_debug_family_name(ZAN_FAMILY::KAZRIN) != "kazrin")
        return fail("the back end gives a wrong family name");
    bool back_end_installed = false;
    for (const fs::path& object : loaded_objects())
    {
        if (is_within(object, build_folder) && !is_within(object, prefix))
            return fail(object.string() + " was loaded from the build tree instead of the installation");
        if (object.filename() == "libpower_zanm_back_controller.so")
            back_end_installed = is_within(object, prefix);
    }
    if (!back_end_installed)
        return fail("the back end was not loaded from " + prefix.string());

    // The data folder is the installed one, and its files can be read.
    unsetenv("WTR_COMMON_DIR");
    const fs::path expected = prefix / WTR_INSTALL_DATA_DIR;
    const fs::path common = gen_get_common_misc_fullpath();
    if (!fs::is_directory(expected) || !fs::equivalent(common, expected))
        return fail("the common data folder is " + common.string() + " instead of " + expected.string());
    size_t file_count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(common))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof())
            return fail("cannot read " + entry.path().string());
        ++file_count;
    }

    // wattrel starts the stand-in host program from its own folder.
    for (const char* program : {WTR_LAUNCHER_NAME, WTR_HOST_PROGRAM_NAME})
    {
        const fs::path file = prefix / WTR_INSTALL_BIN_DIR / program;
        if (!fs::is_regular_file(file) || access(file.c_str(), X_OK) != 0)
            return fail("the program " + file.string() + " is not installed");
    }

    std::cout << "wtr_install_check: the back end and its libraries load from " << prefix.string()
              << "; the data folder " << common.string() << " holds " << file_count << " readable files\n";
    return 0;
}
