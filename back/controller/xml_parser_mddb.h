#pragma once

#include "xml_parser_db.h"
#include "zan_family.h"

// Loader of the device database "devices.wtrdb" (document name "DEVICE").
class XML_PARSER_MDDB : public XML_PARSER_DB
{
public:
    // The key handed to the data-file stream with the device database. Our
    // data files are not enciphered and the stream ignores keys, so the bytes
    // are a plain label of 32 characters, not a secret.
    static const unsigned char* const s_device_database_key;
    static constexpr int s_key_length = 32;

    virtual void load_stream(std::istream& stream);
    // Loads "devices.wtrdb"; the family does not change what is loaded.
    virtual void load(ZAN_FAMILY family);
    virtual void load_file(const std::string& file_name);
    // The device-data tree of the file that load reads (see read_tree_by_value).
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> read_tree(ZAN_FAMILY family);
};
