#pragma once

#include "controller.h"
#include "default_thermal_model.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_family.h"

#include <algorithm>
#include <filesystem>
#include <string>

// The sections of a small architecture file; each holds the whole element
// text of its section and starts as the smallest section the readers accept.
struct ARCHITECTURE_TEXT
{
    std::string power_elements = "<POWER_ELEMENTS><TOP_LEVEL_TYPE TOP_LEVEL_TYPE=\"io\"><PE TYPE=\"BLOCK\"/>"
                                 "</TOP_LEVEL_TYPE></POWER_ELEMENTS>";
    std::string translation_rules = "<TRANSLATION_RULES/>";
    std::string fields = "<FIELDS/>";
    std::string import_rules = "<IMPORT_RULES/>";
    std::string global_rules = "<GLOBAL_RULES/>";
    std::string configurations = "<CONFIGURATIONS/>";
    std::string gui = "<GUI/>";

    // The document, one section after the other on lines of their own.
    std::string text() const
    {
        return "<ARCHITECTURE>\n" + power_elements + "\n" + translation_rules + "\n" + fields + "\n" + import_rules +
               "\n" + global_rules + "\n" + configurations + "\n" + gui + "\n</ARCHITECTURE>\n";
    }
};

// A common data folder for one test, in which the test writes the
// architecture files of families.
class ARCHITECTURE_FOLDER
{
public:
    ARCHITECTURE_FOLDER() : m_common_dir("WTR_COMMON_DIR", m_common.path().string())
    {
        copy_default_thermal_model(m_common);
    }

    // Writes the family's architecture file.
    void write(ZAN_FAMILY family, const std::string& text)
    {
        m_text = text;
        m_common.write(file_name(family), text);
        m_path = std::filesystem::canonical(m_common.path() / file_name(family)).string();
    }

    // Writes another file of the common data folder (the device data).
    void write_data(const std::string& name, const std::string& text) { m_common.write(name, text); }

    // The location text of the line of the file written last on which the
    // marker first appears: " in " + the file's path + ":" + line; no
    // marker gives no location.
    std::string location_of(const std::string& marker) const
    {
        if (marker.empty())
            return std::string();
        const size_t at = m_text.find(marker);
        if (at == std::string::npos)
            return "marker not found: " + marker;
        const size_t line = 1 + static_cast<size_t>(std::count(m_text.begin(), m_text.begin() + at, '\n'));
        return " in " + m_path + ":" + std::to_string(line);
    }

private:
    static std::string file_name(ZAN_FAMILY family)
    {
        return "wtr/arch_" + CONTROLLER::get_debug_family_name(family) + ".wtrdb";
    }

    TEMP_DIR m_common;
    SCOPED_ENV m_common_dir;
    std::string m_text;
    std::string m_path;
};
