#include "tagged_dom_parser.h"

#include "tagged_dom_cleanup_handler.h"
#include "zan_exception.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>

#include <new>

namespace
{
// The user-data key of an element's line number: "location".
const XMLCh s_location_key[] = {u'l', u'o', u'c', u'a', u't', u'i', u'o', u'n', 0};
} // namespace

TAGGED_DOM_PARSER::TAGGED_DOM_PARSER()
    : xercesc::XercesDOMParser(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, nullptr)
{
    setDisableDefaultEntityResolution(true);
    setLoadExternalDTD(false);
    m_security_manager.setEntityExpansionLimit(s_entity_expansion_limit);
    setSecurityManager(&m_security_manager);
}

TAGGED_DOM_PARSER::~TAGGED_DOM_PARSER()
{
    for (xercesc::DOMDocument* document : m_documents)
        free_node_locations(document);
}

void TAGGED_DOM_PARSER::free_node_locations(xercesc::DOMNode* node)
{
    for (xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
        free_node_locations(child);
    if (void* location = node->setUserData(s_location_key, nullptr, nullptr))
        delete static_cast<uint64_t*>(location);
}

uint64_t TAGGED_DOM_PARSER::get_node_location(const xercesc::DOMNode* node)
{
    const uint64_t* node_loc = find_node_location(node);
    ZAN_ASSERT(node_loc != nullptr);
    return *node_loc;
}

const uint64_t* TAGGED_DOM_PARSER::find_node_location(const xercesc::DOMNode* node)
{
    return static_cast<const uint64_t*>(node->getUserData(s_location_key));
}

void TAGGED_DOM_PARSER::startElement(const xercesc::XMLElementDecl& element_declaration,
                                     const unsigned int url_id,
                                     const XMLCh* const element_prefix,
                                     const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                                     const XMLSize_t attribute_count,
                                     const bool is_empty,
                                     const bool is_root)
{
    xercesc::XercesDOMParser::startElement(
        element_declaration, url_id, element_prefix, attributes, attribute_count, is_empty, is_root);

    // The reader stands at the end of the start tag.
    uint64_t* node_loc = new (std::nothrow) uint64_t(getScanner()->getLocator()->getLineNumber());
    ZAN_ASSERT(node_loc != nullptr);
    xercesc::DOMNode* element = getCurrentNode();
    element->setUserData(s_location_key, node_loc, &TAGGED_DOM_CLEANUP_HANDLER::instance());
    if (is_root)
        m_documents.push_back(element->getOwnerDocument());
}
