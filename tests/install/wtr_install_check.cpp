// Run from an installed tree by the test command: proves that the installation
// works on its own. The program loads the back end (and with it every library
// the back end needs) from the installation, not from the build tree, then
// every library the installation holds, the front ends' included, and fails
// when one the build installs is missing; it finds and reads the installed
// data folder, finds the program "wattrel" with the stand-in host program
// that its host layouts start beside it, and starts "wattrel --version" once,
// which must load its libraries from the installation too.
//
// Usage: wtr_install_check <installation prefix>

#include "controller.h"
#include "installed_libraries.h"
#include "zan_family.h"

#include "ksb_gen/gen_paths.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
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

// Why a file that a process loaded is not the installed one: one of ours from
// outside the installation, or anything from the build tree. Empty when it is.
std::string misplaced(const fs::path& object, const fs::path& prefix, const fs::path& build_folder)
{
    if (!is_within(object, prefix) &&
        (is_within(object, build_folder) || std::find(std::begin(installed_libraries), std::end(installed_libraries),
                                                      object.filename()) != std::end(installed_libraries)))
        return object.string() + " was loaded instead of the installed " + object.filename().string();
    return {};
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
        if (object.filename() == "libpower_zanm_back_controller.so")
            back_end_installed = is_within(object, prefix);
    if (!back_end_installed)
        return fail("the back end was not loaded from " + prefix.string());

    // Every library the build installs is there, and every library of the
    // library folder loads with all its symbols resolved.
    const fs::path library_folder = prefix / WTR_INSTALL_LIB_DIR;
    for (const char* name : installed_libraries)
        if (!fs::is_regular_file(library_folder / name))
            return fail("the library " + (library_folder / name).string() + " is missing from the installation");
    size_t library_count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(library_folder))
    {
        const std::string name = entry.path().filename().string();
        const bool shared_object =
            name.find(".so.") != std::string::npos || (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
        if (!shared_object || !entry.is_regular_file())
            continue;
        if (dlopen(entry.path().c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr)
            return fail("the library " + entry.path().string() + " does not load: " + dlerror());
        ++library_count;
    }
    for (const fs::path& object : loaded_objects())
        if (const std::string reason = misplaced(object, prefix, build_folder); !reason.empty())
            return fail(reason);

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

    // The installed program starts and loads its libraries from the
    // installation: the dynamic loader names each library whose
    // initialization it calls.
    const QString launcher = QString::fromStdString((prefix / WTR_INSTALL_BIN_DIR / WTR_LAUNCHER_NAME).string());
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    run.setProcessEnvironment(environment);
    run.start(launcher, {QStringLiteral("--version")});
    const bool finished = run.waitForFinished(120000);
    const std::string printed = run.readAllStandardOutput().toStdString();
    const QStringList loader_lines = QString::fromLocal8Bit(run.readAllStandardError()).split(QLatin1Char('\n'));
    if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
    {
        std::string text = launcher.toStdString() + " --version did not end normally (" +
                           (!finished                                 ? run.errorString().toStdString()
                            : run.exitStatus() == QProcess::CrashExit ? std::string("stopped by a signal")
                                                                      : "exit code " + std::to_string(run.exitCode())) +
                           ")";
        // The program's own messages, without the loader's lines ("<pid>: ...").
        const QRegularExpression loader_line(QStringLiteral("^\\s*\\d+:"));
        for (const QString& line : loader_lines)
            if (!loader_line.match(line).hasMatch() && !line.trimmed().isEmpty())
                text += "\n" + line.toStdString();
        return fail(text);
    }
    if (printed.find(WTR_VERSION) == std::string::npos)
        return fail(launcher.toStdString() + " --version printed \"" + printed + "\", not the version " + WTR_VERSION);
    size_t program_library_count = 0;
    for (const QString& line : loader_lines)
    {
        const int at = line.indexOf(QLatin1String("calling init: "));
        if (at < 0)
            continue;
        std::error_code error;
        const fs::path object = fs::weakly_canonical(line.mid(at + 14).trimmed().toStdString(), error);
        if (const std::string reason = misplaced(object, prefix, build_folder); !reason.empty())
            return fail(launcher.toStdString() + ": " + reason);
        if (is_within(object, prefix))
            ++program_library_count;
    }
    if (program_library_count == 0)
        return fail(launcher.toStdString() + " --version loaded no library from " + prefix.string());

    std::cout << "wtr_install_check: the " << library_count << " libraries of " << library_folder.string()
              << " load from there, and wattrel --version loads " << program_library_count
              << " of them; the data folder " << common.string() << " holds " << file_count << " readable files\n";
    return 0;
}
