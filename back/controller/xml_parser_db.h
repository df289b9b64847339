#pragma once

#include "xml_parser.h"

#include <cstdint>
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
    // What an element costs once read into the device-data tree without a
    // document, at most: its node with its value, its place among its
    // parent's children and the heap's overhead of each. A value whose text
    // is too long to be held in place adds that text, which the parser
    // counts as characters read. bench_xml_memory measures it.
    static constexpr uint64_t s_tree_element_memory = 320;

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

    // The device-data tree of a file found and read as parse_file_by_value
    // finds and reads it, with the override records of the document applied
    // and the same failures. The tree is built while the file is read and
    // no document is made; the records are applied to the tree as they
    // would be to the document, so that a file with records costs the
    // memory of one without.
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> read_tree_by_value(const std::string& file_name,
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
    // The attributes of an element that its node reads, by their index;
    // null when absent.
    enum NODE_ATTRIBUTE
    {
        VALUE,
        DATA_TYPE,
        USER_STRING,
        LINK,
        NODE_ATTRIBUTE_COUNT
    };
    typedef const XMLCh* NODE_ATTRIBUTES[NODE_ATTRIBUTE_COUNT];
    class TREE_BUILDER;
    class TREE_OVERRIDES;

    // The index of the attribute of that name; NODE_ATTRIBUTE_COUNT for an
    // attribute that the tree does not read.
    static NODE_ATTRIBUTE find_node_attribute(const XMLCh* name);

    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> build_node(const xercesc::DOMNode* node, TAG_VALUES& tag_values) const;
    // Gives the node of an element, once its children are in place, its
    // line, tag, value and link.
    void fill_node(MORAVEL_DEVICE_DATA_NODE& node,
                   const XMLCh* tag,
                   uint64_t line,
                   const NODE_ATTRIBUTES& attributes,
                   TAG_VALUES& tag_values) const;

    // The tree of override data to be added below the target, the depth-th
    // element of its path.
    std::shared_ptr<MORAVEL_DEVICE_DATA_NODE> read_override_tree(TREE_OVERRIDES& overrides,
                                                                 const std::string& data,
                                                                 const MORAVEL_DEVICE_DATA_NODE& target,
                                                                 std::size_t depth);
};
