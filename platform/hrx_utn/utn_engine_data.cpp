/*
 * Turns a power-database key into a tree read from the engine's data folder. read_dag_from_pdb
 * checks the key, builds the "pdb" folder path, lets utn_find_tree_file choose the file and passes
 * it to the tree reader. Names are checked before they are joined to a path, so a separator or a
 * leading dot is refused.
 */
#include "hrx_utn/utn_engine_data.h"

#include "ksb_gen/gen_paths.h"
#include "ksb_msg/msg_debug.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace
{
const char* const s_component = "hrx_utn";

bool is_stem_char(char c)
{
    // Explicit ranges accept the same characters whatever the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}
bool is_key_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

std::string utn_get_engine_data_folder()
{
    return (std::filesystem::path(gen_get_common_misc_fullpath()) / "wtr" / "engine").string();
}

bool utn_is_plain_file_name(const std::string& name)
{
    // A leading "." could make "." or ".." of a folder name.
    bool valid = !name.empty() && name[0] != '.';
    for (char c : name)
        valid = valid && is_stem_char(c);
    return valid;
}

std::string utn_find_tree_file(const std::string& folder, const std::string& stem)
{
    if (!utn_is_plain_file_name(stem))
        throw std::runtime_error(
            "\"" + stem +
            "\" cannot name a tree file: only letters, digits, \"_\", \"-\" and \".\" are allowed, "
            "and no \".\" first");

    // The order matters: when both forms exist, the uncompressed file wins.
    for (const char* extension : {".pdb", ".pdb.gz"})
    {
        const std::filesystem::path file = std::filesystem::path(folder) / (stem + extension);
        std::error_code ec;
        // With the error code, a path that cannot be examined counts as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(file, ec))
            return file.string();
    }
    return std::string();
}

bool utn_is_power_database_key(const std::string& key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), is_key_char);
}

std::unique_ptr<UTN_MICRO_TNODES_DAG> read_dag_from_pdb(const char* key, const char* family_name)
{
    // Keys are made of names that settings and data files can change:
    // anything but a plain name is refused before a path is made of it.
    const std::string key_text = key != nullptr ? key : "";
    // A key that passes is also a plain file name, so utn_find_tree_file does not refuse it; "a-b"
    // would be a valid stem but fails here. A null key has become empty text and is refused too.
    if (!utn_is_power_database_key(key_text))
        throw std::runtime_error("\"" + key_text +
                                 "\" cannot name a power database: only letters, digits and \"_\" are allowed");
    const std::string folder = (std::filesystem::path(utn_get_engine_data_folder()) / "pdb").string();
    const std::string path = utn_find_tree_file(folder, key_text);
    if (path.empty())
        return nullptr;

    if (MSG_D(nullptr).is_debug_enabled(s_component, 1))
        msg_local_vdebug_no_checking(s_component, "reading power database %s of family %s", path.c_str(),
                                     family_name != nullptr ? family_name : "");
    return UTN_MICRO_TNODES_DAG::read(path);
}
