#pragma once

#include "temp_dir.h"

#include <filesystem>
#include <string>

// Copies the bundled default thermal model of the Kazrin manager into the
// engine data of a common data folder made by a test, so that the manager,
// which loads it when it is built, can be built over that folder.
inline void copy_default_thermal_model(const TEMP_DIR& common)
{
    const std::filesystem::path models = common.path() / "wtr" / "engine" / "thermal" / "models";
    std::filesystem::create_directories(models);
    std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/wtr/engine/thermal/models/KZ5_22_22.pdb",
                               models / "KZ5_22_22.pdb", std::filesystem::copy_options::overwrite_existing);
}
