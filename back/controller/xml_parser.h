#pragma once

#include "xml_child_elements.h"
#include "zan_exception.h"

#include "ksb_fio/fio_path.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

class INI_SETTINGS;
class TAGGED_DOM_PARSER;
class XML_ELEMENT_SINK;

// One developer patch of a data file's DOM, read from the settings file.
struct OVERRIDE_RECORD
{
    std::string operation;
    std::string path;
    std::string data;
};

// One step of an override path: an element named by its tag or its
// identifying attribute, or by an attribute given by name, and the position
// among the matching children.
struct PATH_HOP
{
    std::string tag;
    std::string attribute;
    std::string value;
    int index = 0;
};

// The elements that the hops of an override path select, from the root
// down: the first hop names the root (its index is not used), each further
// hop the child of the element before it that matches the hop, counted from
// 0 among the matching children in order. Empty when a hop selects none.
// children_of gives an element's children, matches tells whether an element
// matches a hop.
template <class ELEMENT, class CHILDREN_OF, class MATCHES>
std::vector<ELEMENT*> select_override_path(ELEMENT* root,
                                           const std::vector<PATH_HOP>& hops,
                                           const CHILDREN_OF& children_of,
                                           const MATCHES& matches)
{
    std::vector<ELEMENT*> selected;
    if (root == nullptr || hops.empty() || !matches(*root, hops.front()))
        return selected;
    selected.push_back(root);
    for (auto hop = hops.begin() + 1; hop != hops.end(); ++hop)
    {
        ELEMENT* next = nullptr;
        int count = 0;
        for (const auto& child : children_of(*selected.back()))
        {
            if (matches(*child, *hop) && count++ == hop->index)
            {
                next = &*child;
                break;
            }
        }
        if (next == nullptr)
            return {};
        selected.push_back(next);
    }
    return selected;
}

// The text in the local narrow code page; null gives the empty text.
std::string xml_to_string(const XMLCh* text);

// The text in the XML library's form, as the library's own conversion from
// the local narrow code page gives it.
std::basic_string<XMLCh> string_to_xml(const std::string& text);

// The value of an attribute node. A value read from a file is one text
// child, read here without the library's general walk over the children
// (which looks up the node's inner parts through run-time type checks).
const XMLCh* xml_attribute_value(const xercesc::DOMNode* attribute);

// Whether an XML text equals a plain ASCII text, without converting either.
bool xml_equals_ascii(const XMLCh* text, const char* ascii);

// One unsigned int read from the whole text (leading white space allowed);
// anything else fails with "Error converting value \"<text>\" to unsigned int".
unsigned int xml_text_to_unsigned(const std::string& text);

// Loader of one XML data file: finds the file, opens it through the data-file
// stream, parses it into a DOM whose elements know their source lines and
// applies the settings file's override records of the document. A loader
// lives while one document is read; the DOM dies with it.
class XML_PARSER
{
public:
    XML_PARSER();
    XML_PARSER(const XML_PARSER&) = delete;
    XML_PARSER& operator=(const XML_PARSER&) = delete;
    virtual ~XML_PARSER();

    // Parses an already open stream. The key is not used.
    virtual void parse_stream(std::istream& stream,
                              const std::string& document_name,
                              const std::string& id_attribute,
                              const unsigned char* key,
                              int key_length);
    // Finds, opens and parses a file.
    virtual void parse_file(const std::string& file_name,
                            const std::string& document_name,
                            const std::string& id_attribute,
                            const unsigned char* key,
                            int key_length);
    // Where a file is looked for: here the name unchanged.
    virtual FIO_PATH resolve_path(const std::string& file_name);

    // Root element of the document parsed last; null before a parse succeeded.
    xercesc::DOMElement* get_root() const { return m_root; }
    // Full path of the file opened last by parse_file; empty until then.
    const std::string& get_file_name() const { return m_file_name; }

    // Attribute and text functions of the section readers.
    const XMLCh* get_attribute(const xercesc::DOMElement* element, const std::string& attribute_name) const;
    std::string get_attribute_text(const xercesc::DOMElement* element, const std::string& attribute_name) const;
    bool find_attribute(const xercesc::DOMNode* node, const std::string& attribute_name, std::string& value) const;
    static std::string get_node_name(const xercesc::DOMNode* node);
    // " in " + file + ":" + line of the element; an element inserted by an
    // override record has no line and shows 0.
    std::string get_location_text(const xercesc::DOMNode* element) const;
    // The same for an element read at that line of the file opened last.
    std::string get_location_text(uint64_t line) const;
    // The element children of an element, in document order.
    static XML_CHILD_ELEMENTS child_elements(const xercesc::DOMElement* parent) { return XML_CHILD_ELEMENTS(parent); }

    // Reads the override records of the settings (key override_xml_data).
    void set_overrides(INI_SETTINGS& settings);
    // Reads and checks override records and appends them to those held.
    void parse_override_records(const std::vector<std::string>& values);

protected:
    // What a reader does with a child element of one tag.
    typedef std::function<void(const xercesc::DOMElement* child)> CHILD_READER;
    struct CHILD_HANDLER
    {
        const char* tag;
        CHILD_READER read;
    };
    typedef std::initializer_list<CHILD_HANDLER> CHILD_HANDLERS;

    // Hands the child to the handler of its tag, or to `other` when no
    // handler has its tag.
    void read_child_element(const xercesc::DOMElement* child, CHILD_HANDLERS handlers, const CHILD_READER& other) const;
    // The same for every element child of the parent, in document order.
    void read_child_elements(const xercesc::DOMElement* parent,
                             CHILD_HANDLERS handlers,
                             const CHILD_READER& other) const;
    // The same, refusing a child of any other tag (see unsupported_child).
    void read_child_elements(const xercesc::DOMElement* parent,
                             CHILD_HANDLERS handlers,
                             const char* unsupported_before,
                             const char* unsupported_after) const;
    // Refuses a child that the reader does not know: throws ZAN_EXCEPTION
    // with before + the child's tag + after + the child's location text.
    [[noreturn]] void unsupported_child(const xercesc::DOMElement* child, const char* before, const char* after) const;

    // The operations of override records.
    enum OVERRIDE_OPERATION
    {
        OVERRIDE_REPLACE_NODE,
        OVERRIDE_REPLACE_BRANCH,
        OVERRIDE_DELETE,
        OVERRIDE_ADD,
    };
    // What applies one record to what the loader read.
    typedef std::function<void(const OVERRIDE_RECORD& record)> OVERRIDE_APPLIER;

    xercesc::DOMElement* parse_document(std::istream& stream);
    // Finds, opens and reads a file as parse_file does, with its elements
    // handed to the sink: no document is made, and none is kept.
    void read_file_elements(const std::string& file_name,
                            const unsigned char* key,
                            int key_length,
                            XML_ELEMENT_SINK& sink);
    // The override records of the document, in the order read; null when
    // it has none.
    const std::vector<OVERRIDE_RECORD>* find_override_records(const std::string& document_name) const;
    xercesc::DOMElement* parse_buffer(const std::string& text, const char* buffer_id);
    // Reads override data as parse_buffer does, with its elements handed to
    // the sink: no document is made.
    void read_buffer_elements(const std::string& text, XML_ELEMENT_SINK& sink);

    // Applies the records of the document to the document parsed last, as
    // parse_file does, passing the first failure on.
    void apply_overrides(const std::string& document_name, const std::string& id_attribute);
    // Applies the records of the document in order with the applier; the
    // first failure ends it, is logged and passes on.
    void apply_overrides(const std::string& document_name, const OVERRIDE_APPLIER& apply);
    // The same, the failure dropped: what was read keeps the records applied
    // before the failing one.
    void apply_overrides_keeping_earlier(const std::string& document_name, const OVERRIDE_APPLIER& apply);
    // Applies one override record to a tree of elements: the document, or a
    // tree read without one. TREE gives select(hops), the nodes that the
    // hops select from the root down (none when a hop selects none);
    // name(node); append(parent, depth, data), which reads override data
    // and adds it as the last child of the parent, the depth-th node of its
    // path (1 for the root), giving the node added; and remove(parent,
    // child, heir), which takes the child out of the tree, its element
    // children moving to the heir when there is one.
    template <class TREE>
    void apply_override(const OVERRIDE_RECORD& record, const std::string& id_attribute, TREE& tree) const;
    // The hops of a path, every one read before any is used, so that one bad
    // hop fails the record.
    std::vector<PATH_HOP> parse_override_path(const std::string& path, const std::string& id_attribute) const;
    PATH_HOP parse_override_path_hop(const std::string& hop_text, const std::string& id_attribute) const;
    // The operation of that name; another name fails with "Invalid content
    // of INI: override_xml_data".
    static OVERRIDE_OPERATION find_override_operation(const std::string& name);
    // Refuses a record that would replace or delete the root element, which
    // every reader needs.
    [[noreturn]] static void refuse_root_override(const std::string& root_name);
    // Refuses override data that, parsed last, would nest deeper than a
    // file may once added below an element at that depth (1 for the root).
    void check_override_depth(const std::string& target_name, std::size_t target_depth) const;

    std::string m_file_name;
    xercesc::DOMElement* m_root;
    // Counts the override records applied, each of which may change the
    // document, so that readers can tell when what they found is stale.
    uint64_t m_override_count = 0;
    // The override count when the document of m_root was parsed: while it is
    // unchanged, the document is as the parser made it.
    uint64_t m_parsed_override_count = 0;
    std::unique_ptr<TAGGED_DOM_PARSER> m_parser;
    std::unordered_map<std::string, std::vector<OVERRIDE_RECORD>> m_override_records;

private:
    // The document as override records change it (see apply_override).
    class DOM_TREE;
    void apply_override_record(const OVERRIDE_RECORD& record, const std::string& id_attribute);
    // Finds, opens and parses a file into a document, or into the sink when
    // there is one; the document's root element, null for a sink.
    xercesc::DOMElement* read_file(const std::string& file_name,
                                   const unsigned char* key,
                                   int key_length,
                                   XML_ELEMENT_SINK* sink);
    // Parses override data into a document, or into the sink when there is
    // one; the document's root element, null for a sink.
    xercesc::DOMElement* read_buffer(const std::string& text, const char* buffer_id, XML_ELEMENT_SINK* sink);
};

template <class TREE>
void XML_PARSER::apply_override(const OVERRIDE_RECORD& record, const std::string& id_attribute, TREE& tree) const
{
    const auto selected = tree.select(parse_override_path(record.path, id_attribute));
    ZAN_ASSERT_MSG(!selected.empty(), "Path provided in INI is invalid!");
    const OVERRIDE_OPERATION operation = find_override_operation(record.operation);
    auto* const target = selected.back();
    if (operation == OVERRIDE_ADD)
    {
        tree.append(*target, selected.size(), record.data);
        return;
    }
    if (selected.size() == 1)
        refuse_root_override(tree.name(*target));
    // A replacement goes to the end of the parent's children, in place
    // before the target goes, so that override data that does not read
    // leaves the tree as it was; a new node takes the old one's element
    // children.
    auto& parent = *selected[selected.size() - 2];
    auto* const replacement =
        operation == OVERRIDE_DELETE ? nullptr : tree.append(parent, selected.size() - 1, record.data);
    tree.remove(parent, *target, operation == OVERRIDE_REPLACE_NODE ? replacement : nullptr);
}
