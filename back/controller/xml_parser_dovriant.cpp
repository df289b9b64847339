/*
 * Binds a fixed file name, document name and key to the base class's tree reader, so the caller
 * gets a tree and no document stays loaded.
 */
#include "xml_parser_dovriant.h"

namespace
{
const char s_power_module_database_key_text[] = "dovriant.wtrdb is not enciphered";
// sizeof also counts the closing zero: 32 characters give 33.
static_assert(sizeof(s_power_module_database_key_text) == XML_PARSER_DOVRIANT::s_key_length + 1,
              "the key has 32 bytes");

const std::string s_document_name = "DOVRIANT";
const std::string s_file_name = "dovriant.wtrdb";
} // namespace

const unsigned char* const XML_PARSER_DOVRIANT::s_power_module_database_key =
    reinterpret_cast<const unsigned char*>(s_power_module_database_key_text);

std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> XML_PARSER_DOVRIANT::read_tree(ZAN_FAMILY /*family*/)
{
    return read_tree_by_value(s_file_name, s_document_name, s_power_module_database_key, s_key_length);
}
