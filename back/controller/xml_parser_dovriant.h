#pragma once

#include "xml_parser_db.h"
#include "zan_family.h"

// Loader of the power-module database "dovriant.wtrdb" (document name
// "DOVRIANT").
class XML_PARSER_DOVRIANT : public XML_PARSER_DB
{
public:
    // The key handed to the data-file stream with the power-module database.
    // Our data files are not enciphered and the stream ignores keys, so the
    // bytes are a plain label of 32 characters, not a secret.
    static const unsigned char* const s_power_module_database_key;
    static constexpr int s_key_length = 32;

    // The device-data tree of "dovriant.wtrdb" (see read_tree_by_value); the
    // family does not change what is read.
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> read_tree(ZAN_FAMILY family);
};
