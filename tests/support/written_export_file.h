#pragma once

#include "temp_dir.h"

#include "import_data.h"

#include <string>
#include <vector>

// An export file of the host tool (version 10.1 of the Talvex 10 family)
// holding the lines ("BLOCK,<block>,<key>,<value>,..."), written to a fresh
// folder and read back.
class WRITTEN_EXPORT_FILE
{
public:
    explicit WRITTEN_EXPORT_FILE(const std::vector<std::string>& lines)
    {
        std::string text = "ZANTHEM_FILE_FORMAT_VERSION,10.1\nFAMILY,Talvex 10\n";
        for (const std::string& line : lines)
            text += line + "\n";
        m_data.load_data(m_folder.write("design.mwtr", text));
    }
    IMPORT_DATA& data() { return m_data; }

private:
    TEMP_DIR m_folder;
    IMPORT_DATA m_data;
};
