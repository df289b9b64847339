/*
 * Offers the device database either as a loaded document, from a stream or a file, or as a
 * device-data tree. Each route hands the base class the same document name and key. load goes
 * through the virtual load_file, so overriding that changes load too, but not read_tree.
 */
#include "xml_parser_mddb.h"

namespace
{
const char s_device_database_key_text[] = "devices.wtrdb is not enciphered.";
// Changing the label's length stops the build.
static_assert(sizeof(s_device_database_key_text) == XML_PARSER_MDDB::s_key_length + 1, "the key has 32 bytes");

const std::string s_document_name = "DEVICE";
const std::string s_file_name = "devices.wtrdb";
} // namespace

const unsigned char* const XML_PARSER_MDDB::s_device_database_key =
    reinterpret_cast<const unsigned char*>(s_device_database_key_text);

void XML_PARSER_MDDB::load_stream(std::istream& stream)
{
    parse_stream_by_value(stream, s_document_name, s_device_database_key, s_key_length);
}

void XML_PARSER_MDDB::load(ZAN_FAMILY /*family*/)
{
    load_file(s_file_name);
}

void XML_PARSER_MDDB::load_file(const std::string& file_name)
{
    parse_file_by_value(file_name, s_document_name, s_device_database_key, s_key_length);
}

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> XML_PARSER_MDDB::read_tree(ZAN_FAMILY /*family*/)
{
    return read_tree_by_value(s_file_name, s_document_name, s_device_database_key, s_key_length);
}
