#pragma once

#include "etl_hash.h"
#include "import_data.h"

#include <boost/algorithm/string/split.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Import data built in memory from lines written as in a file:
// "BLOCK,<block>,<key>,<value>,<key>,<value>,..." appends a line to the block,
// any other line "<key>,<value>" is a header entry. Texts are taken as they
// stand: a value cannot hold a comma, and the escape tokens of the files are
// not decoded. A block line with an odd number of key and value texts, and a
// header line without exactly one comma, are mistakes of the test and throw
// std::invalid_argument.
inline std::unique_ptr<IMPORT_DATA> make_import_data(const std::vector<std::string>& lines)
{
    auto data = std::make_unique<IMPORT_DATA>();
    for (const std::string& line : lines)
    {
        std::vector<std::string> fields;
        boost::algorithm::split(fields, line, [](char c) { return c == IMPORT_DATA::s_delimiter; });
        if (fields.size() >= 2 && fields[0] == "BLOCK")
        {
            if (fields.size() % 2 != 0)
                throw std::invalid_argument("a key without value in the line " + line);
            auto values = std::make_unique<ETL_HASH<std::string>>();
            for (size_t i = 2; i < fields.size(); i += 2)
                (*values)[fields[i]] = fields[i + 1];
            data->add_block_data_line(fields[1], values.release());
        }
        else
        {
            if (fields.size() != 2)
                throw std::invalid_argument("a header line of other than a key and a value: " + line);
            data->add_header_data(fields[0], fields[1]);
        }
    }
    return data;
}
