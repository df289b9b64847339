#pragma once

#include "hrx_utn/utn_variant.h"
#include "ksb_mtl/mtl_zifstream.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// A text file of the engine's line syntax, read whole: one node per line,
// two blanks of indentation per level, each line "name" or "name = value",
// where the value is a number (an int, else a float) or a text in double
// quotes. "#" starts a comment; blank and comment lines are ignored. The file
// may be plain or gzip; its text must not exceed the size limit.
//
// Names are free here; the device-model trees (UTN_MICRO_TNODES_DAG) take
// them as node-type names, the engine's own tables as part numbers, heat
// sources and the like. Any fault throws std::runtime_error whose text names
// the file, the line and the fault.
class UTN_TREE_FILE
{
public:
    // One node line, in file order.
    struct ENTRY
    {
        std::string name;
        UTN_VARIANT value; // no value for a line without "="
        int line = 0;      // 1-based line number in the file
        int depth = 0;     // 0 for a top-level line
        int parent = -1;   // index of the parent entry; -1 at the top level
    };

    explicit UTN_TREE_FILE(const std::string& path, std::size_t max_text_size = MTL_ZIFSTREAM::s_max_text_size);

    const std::string& get_path() const { return m_path; }
    const std::vector<ENTRY>& get_entries() const { return m_entries; }

    // The error for a fault at a line of this file ("<path>, line <n>: <fault>");
    // line 0 is the whole file ("<path>: <fault>").
    std::runtime_error error(int line, const std::string& fault) const;

private:
    void parse_line(const std::string& text, int line);

    std::string m_path;
    std::vector<ENTRY> m_entries;
    // Index of the last entry at each depth of the current branch.
    std::vector<int> m_branch;
};
