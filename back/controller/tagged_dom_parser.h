#pragma once

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// Receives the elements of a parse in document order.
class XML_ELEMENT_SINK
{
public:
    virtual ~XML_ELEMENT_SINK() = default;
    // A start tag: the element's name, its line (as the document's
    // elements store it) and its attributes, valid during the call.
    virtual void start_element(const XMLCh* name,
                               uint64_t line,
                               const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                               XMLSize_t attribute_count) = 0;
    // The end of the element started last and not yet ended.
    virtual void end_element() = 0;
    // What one element costs the sink in memory once read, at most, with
    // everything the sink keeps of its attributes beyond their text: the
    // parser, which keeps no node of its own for a sink, counts this against
    // its limits.
    virtual uint64_t element_memory() const = 0;
};

// DOM parser whose elements know the line of the data file they came from.
// The parser keeps the line of every element it creates in a table of its
// own, released with the parser; copies made by importing or cloning have
// none. The documents carry no DOM user data: a document that has any visits
// every one of its nodes when it is released, which would cost about a fifth
// of a model's start-up.
//
// The parser keeps every document it parsed until it is deleted itself, so an
// element of an earlier document stays valid while later texts are parsed.
//
// Data files and override data are plain element trees. A document with a
// document type declaration (and with it every entity declaration) is refused,
// and so is one nested deeper than s_max_depth elements, so that a file can
// neither make the parser read other files, nor grow without bound through
// entities, nor exhaust the stack of the readers that walk the tree.
//
// Whitespace that only lays out element content (the line breaks and
// indentation between a start tag, child elements and an end tag) makes no
// text node: the data files are element trees, no reader looks at that
// whitespace, and those nodes would be about a third of a document's nodes.
// Whitespace that is an element's whole text, or part of a text, stays.
//
// A parse may instead hand its elements to a sink and build no document: a
// reader that turns the whole file into a tree of its own is spared the
// document, which costs several times the reading of the text. The same
// limits hold, and the same failures are reported.
class TAGGED_DOM_PARSER : public xercesc::XercesDOMParser
{
public:
    static constexpr XMLSize_t s_entity_expansion_limit = 10000;
    // The deepest element nesting accepted; real files nest about ten deep.
    static constexpr unsigned int s_max_depth = 1000;
    // The most elements a document may have; real files have tens of
    // thousands, and each element costs some hundred bytes once read.
    static constexpr uint64_t s_max_elements = 2000000;
    // What the nodes of a document cost in memory once read, at most: an
    // element (its node, its line and its node of a reader's tree), an
    // attribute (its node, its text and the value a reader makes of it), and
    // a text, comment or processing instruction. A parse into a sink makes
    // no node: each element costs what the sink says, and nothing else does.
    static constexpr uint64_t s_element_memory = 512;
    static constexpr uint64_t s_attribute_memory = 384;
    static constexpr uint64_t s_other_node_memory = 128;
    // The memory that the nodes of the documents a parser keeps (a data file
    // and its override data) may take whatever their size; beyond it, they
    // may take s_text_memory_factor times their text, so that a small text
    // of many short nodes is refused before it has taken much memory. A
    // device tree as the data files write it (a typed value on each element
    // of a line of its own) takes about five times its text once read into
    // its tree, an element of no more than "<a/>" sixty times.
    static constexpr uint64_t s_free_node_memory = uint64_t(128) << 20;
    static constexpr uint64_t s_text_memory_factor = 12;

    TAGGED_DOM_PARSER();
    TAGGED_DOM_PARSER(const TAGGED_DOM_PARSER&) = delete;
    TAGGED_DOM_PARSER& operator=(const TAGGED_DOM_PARSER&) = delete;
    ~TAGGED_DOM_PARSER() override;

    // Parses the source with its elements handed to the sink; the document
    // made stays empty, and text, comments and processing instructions are
    // read and dropped.
    void parse_elements(const xercesc::InputSource& source, XML_ELEMENT_SINK& sink);

    // Counts memory that a sink keeps beyond what it says its elements cost,
    // against the same limits as the nodes read.
    void count_sink_memory(uint64_t memory) { count_nodes(0, memory, 0); }

    // The name by which messages of the next parse call the document.
    void set_source_name(const std::string& name) { m_source_name = name; }
    // How messages name the document: "The XML document <name>".
    std::string get_source_text() const;
    // The deepest element nesting of the last parse: 1 for a lone root.
    unsigned int get_parsed_height() const { return m_height; }

    // The stored line of an element of a document that this parser made, or
    // null when it has none (an element inserted by an override record, or
    // one of another parser's document).
    const uint64_t* find_location(const xercesc::DOMNode* node) const;
    // The first element of each tag name of the document parsed last, in
    // document order, as the parse made them; empty after a parse into a
    // sink. The document's own later changes are not seen here.
    const std::vector<const xercesc::DOMElement*>& get_first_elements() const { return m_first_elements; }
    // Drops the lines of a subtree that is about to be released, so that a
    // node made later at the same address does not inherit one.
    void forget_node_locations(const xercesc::DOMNode* subtree);

    void startDocument() override;
    void startElement(const xercesc::XMLElementDecl& element_declaration,
                      const unsigned int url_id,
                      const XMLCh* const element_prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                      const XMLSize_t attribute_count,
                      const bool is_empty,
                      const bool is_root) override;
    void endElement(const xercesc::XMLElementDecl& element_declaration,
                    const unsigned int uri_id,
                    const bool is_root,
                    const XMLCh* const element_prefix) override;
    void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdata_section) override;
    void docComment(const XMLCh* const comment) override;
    void docPI(const XMLCh* const target, const XMLCh* const data) override;
    void endDocument() override;
    void doctypeDecl(const xercesc::DTDElementDecl& element_declaration,
                     const XMLCh* const public_id,
                     const XMLCh* const system_id,
                     const bool has_internal_subset,
                     const bool has_external_subset) override;

private:
    // Hands the held whitespace to the document as text.
    void flush_whitespace();
    // Counts nodes read, what they cost in memory and the characters they
    // were written in; refuses the document once the memory is more than
    // the free memory and s_text_memory_factor times the characters.
    void count_nodes(uint64_t nodes, uint64_t memory, uint64_t characters);
    // Sorts the lines of the last parse into those of the earlier ones.
    void sort_new_lines();

    xercesc::SecurityManager m_security_manager;
    // The sink of the parse in progress, or null when it builds a document.
    XML_ELEMENT_SINK* m_sink = nullptr;
    std::string m_source_name;
    unsigned int m_depth = 0;
    unsigned int m_height = 0;
    uint64_t m_elements = 0;
    // The nodes of every document parsed, all of which the parser keeps,
    // what they cost in memory, and the characters of markup and text they
    // were written in (less what references and line ends spare).
    uint64_t m_nodes = 0;
    uint64_t m_node_memory = 0;
    uint64_t m_characters = 0;
    // Whitespace read after a tag and not yet known to be text: it becomes
    // text when characters, a comment or a processing instruction follow,
    // or when it is all of an element's content, and it is dropped when a
    // tag follows in element content.
    std::u16string m_whitespace;

    // Line of every element created by a parse: a plain array, a few bytes
    // an element, where a hash map would allocate a node per element. The
    // first m_sorted_lines entries are sorted by node; a parse appends its
    // elements in the order it makes them and sorts them in when it ends.
    // Only a parse that failed leaves an unsorted tail, searched in full.
    typedef std::pair<const xercesc::DOMNode*, uint64_t> NODE_LINE;
    std::vector<NODE_LINE> m_lines;
    size_t m_sorted_lines = 0;
    // The first element of each element declaration (one a tag name) of the
    // parse, in the order made, and the declarations met so far.
    std::vector<const xercesc::DOMElement*> m_first_elements;
    std::unordered_set<const xercesc::XMLElementDecl*> m_declarations_met;
    const xercesc::XMLElementDecl* m_last_declaration = nullptr;
};
