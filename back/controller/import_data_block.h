#pragma once

#include "etl_hash.h"

#include <memory>
#include <string>
#include <vector>

// The lines of one block of a design or import file, in order. The block owns
// its lines; a copy duplicates them.
class IMPORT_DATA_BLOCK
{
public:
    typedef std::vector<ETL_HASH<std::string>*> LINES;

    IMPORT_DATA_BLOCK() = default;
    IMPORT_DATA_BLOCK(const IMPORT_DATA_BLOCK& other);
    IMPORT_DATA_BLOCK(IMPORT_DATA_BLOCK&& other) noexcept;
    IMPORT_DATA_BLOCK& operator=(IMPORT_DATA_BLOCK other) noexcept;
    ~IMPORT_DATA_BLOCK();

    void add_line(std::unique_ptr<ETL_HASH<std::string>> line);
    const LINES& get_lines() const { return m_lines; }

private:
    LINES m_lines;
};
