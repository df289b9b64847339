#pragma once

#include "hrx_utn/utn_micro_tnodes_dag.h"

#include <memory>
#include <string>

// The engine's data folder: "wtr/engine" below the common data folder
// (gen_get_common_misc_fullpath, which WTR_COMMON_DIR overrides).
std::string utn_get_engine_data_folder();

// Whether the text is a plain file or folder name: not empty, only letters,
// digits, "_", "-" and ".", and not beginning with "." (so never "." or
// ".."). Names from data files must be plain before they become part of a
// path.
bool utn_is_plain_file_name(const std::string& name);

// The tree file "<stem>.pdb", else "<stem>.pdb.gz", in the folder; the empty
// text when neither exists. The stem must be a plain file name
// (utn_is_plain_file_name); any other stem throws std::runtime_error, so that
// no name can reach outside the folder.
std::string utn_find_tree_file(const std::string& folder, const std::string& stem);

// Whether the text can be a power-database key: not empty, only letters,
// digits and "_".
bool utn_is_power_database_key(const std::string& key);

// The power-database tree of a key ("ddb_<family>_<model>_pwr"), read from
// "pdb/<key>.pdb" (or ".pdb.gz") of the engine's data folder; null when the
// folder holds no such file. A key that is not a plain key
// (utn_is_power_database_key) throws std::runtime_error before any file is
// looked at. The family name serves the debug line that
// names the file read. A malformed file throws std::runtime_error naming the
// file, the line and the fault.
std::unique_ptr<UTN_MICRO_TNODES_DAG> read_dag_from_pdb(const char* key, const char* family_name);
