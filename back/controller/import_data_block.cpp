#include "import_data_block.h"

#include <utility>

IMPORT_DATA_BLOCK::IMPORT_DATA_BLOCK(const IMPORT_DATA_BLOCK& other) : IMPORT_DATA_BLOCK()
{
    // Delegating first makes this object complete, so the lines copied so far
    // are released when a later copy fails.
    m_lines.reserve(other.m_lines.size());
    for (const ETL_HASH<std::string>* line : other.m_lines)
        add_line(std::make_unique<ETL_HASH<std::string>>(*line));
}

IMPORT_DATA_BLOCK::IMPORT_DATA_BLOCK(IMPORT_DATA_BLOCK&& other) noexcept : m_lines(std::move(other.m_lines))
{
    other.m_lines.clear();
}

IMPORT_DATA_BLOCK& IMPORT_DATA_BLOCK::operator=(IMPORT_DATA_BLOCK other) noexcept
{
    std::swap(m_lines, other.m_lines);
    return *this;
}

IMPORT_DATA_BLOCK::~IMPORT_DATA_BLOCK()
{
    for (ETL_HASH<std::string>* line : m_lines)
        delete line;
}

void IMPORT_DATA_BLOCK::add_line(std::unique_ptr<ETL_HASH<std::string>> line)
{
    m_lines.push_back(line.get());
    line.release();
}
