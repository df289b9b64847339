#pragma once

#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <cstdint>
#include <vector>

// DOM parser whose elements know the line of the data file they came from.
// Every element it creates carries its line number as DOM user data; copies
// made by importing or cloning carry none.
//
// The parser keeps every document it parsed until it is deleted itself, so an
// element of an earlier document stays valid while later texts are parsed.
//
// The data files need neither external entities nor external DTDs: neither is
// resolved, and the expansion of internal entities is limited, so that a file
// cannot make the parser read other files or grow without bound.
class TAGGED_DOM_PARSER : public xercesc::XercesDOMParser
{
public:
    static constexpr XMLSize_t s_entity_expansion_limit = 10000;

    TAGGED_DOM_PARSER();
    TAGGED_DOM_PARSER(const TAGGED_DOM_PARSER&) = delete;
    TAGGED_DOM_PARSER& operator=(const TAGGED_DOM_PARSER&) = delete;
    ~TAGGED_DOM_PARSER() override;

    // The stored line of an element; an element without one fails with
    // "node_loc != nullptr".
    static uint64_t get_node_location(const xercesc::DOMNode* node);
    // The stored line of an element, or null when it has none (an element
    // inserted by an override record).
    static const uint64_t* find_node_location(const xercesc::DOMNode* node);

    void startElement(const xercesc::XMLElementDecl& element_declaration,
                      const unsigned int url_id,
                      const XMLCh* const element_prefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                      const XMLSize_t attribute_count,
                      const bool is_empty,
                      const bool is_root) override;

private:
    // Frees the line numbers below a node and detaches them from it.
    static void free_node_locations(xercesc::DOMNode* node);

    xercesc::SecurityManager m_security_manager;
    // Every document whose elements received line numbers. The library
    // deletes earlier documents without telling the cleanup handler, so the
    // parser frees their line numbers itself.
    std::vector<xercesc::DOMDocument*> m_documents;
};
