#pragma once

#include "xml_parser.h"
#include "zan_family.h"

#include <utility>

// Loader of a family's architecture description: the file "arch_" + the
// family's internal name + ".wtrdb" in the folder "wtr" of the common data
// folder (document name "ARCHITECTURE"; override paths name its elements by
// their NAME attribute).
class XML_PARSER_ZAN : public XML_PARSER
{
public:
    static constexpr int s_key_length = 32;

    // The key of a supported family's file and its length; null and 0 for any
    // other family. Our data files are not enciphered and the data-file
    // stream ignores keys, so the bytes are a plain label, not a secret.
    static std::pair<const unsigned char*, int> get_family_key(ZAN_FAMILY family);

    // Loads the family's architecture file; a family without an internal
    // name fails with "Invalid family: " and its number.
    virtual void load(ZAN_FAMILY family);
    virtual void load_file(const std::string& path, const unsigned char* key, int key_length);
};
