#pragma once

#include "xml_parser.h"

#include <memory>
#include <unordered_map>

class FIELD_VALUE;
class MORAVEL_DEVICE_DATA_NODE;

// Loader of a device-data document. Override paths name its elements by their
// VALUE attribute; a file that is not found by its name is looked for in the
// folder "wtr" of the common data folder.
class XML_PARSER_DB : public XML_PARSER
{
public:
    // The name when a file of that name exists, else the file of that name in
    // the folder "wtr" of the common data folder when it exists there, else
    // the name unchanged.
    FIO_PATH resolve_path(const std::string& file_name) override;
    virtual void parse_stream_by_value(std::istream& stream,
                                       const std::string& document_name,
                                       const unsigned char* key,
                                       int key_length);
    virtual void parse_file_by_value(const std::string& file_name,
                                     const std::string& document_name,
                                     const unsigned char* key,
                                     int key_length);

    // The device-data tree of the document; no document fails with
    // "m_root != nullptr".
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> get_tree() const;
    // The tree of one element; empty for a node that is not an element.
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> build_node(const xercesc::DOMNode* node) const;

private:
    // The value of the nodes without a VALUE, the tag as a string, one per
    // tag: the document keeps one copy of each element name, found here by
    // its address.
    typedef std::unordered_map<const XMLCh*, std::shared_ptr<const FIELD_VALUE>> TAG_VALUES;
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> build_node(const xercesc::DOMNode* node, TAG_VALUES& tag_values) const;
};
