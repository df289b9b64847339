#pragma once

#include "current_dir.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"

#include <QString>

#include <filesystem>
#include <string>

// A copy of a bundled sample in a folder of the test, which is the current
// folder while the object lives, with the bundled data as the common folder,
// the process-wide settings kept, and the program's messages written to a
// file of that folder (an INI file's suppress_message_boxes) instead of
// message boxes, so that nothing waits for a user.
struct SAMPLE_FOLDER
{
    explicit SAMPLE_FOLDER(const std::string& sample)
        : design(QString::fromStdString((folder.path() / sample).string()))
    {
        std::filesystem::copy_file(std::string(WTR_TEST_SOURCE_DIR) + "/../data/samples/" + sample,
                                   folder.path() / sample);
        folder.write("zan.ini", "suppress_message_boxes = messages.txt\n");
    }

    const SCOPED_ENV common{"WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"};
    const TEMP_DIR folder;
    // The copy of the sample.
    const QString design;
    const SCOPED_INI_SETTINGS ini;
    const CURRENT_DIR inside{folder.path()};
};
