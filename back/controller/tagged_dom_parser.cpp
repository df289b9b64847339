#include "tagged_dom_parser.h"

#include "zan_exception.h"

#include <QScopeGuard>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace
{
bool is_whitespace(const XMLCh* chars, XMLSize_t length)
{
    return std::all_of(chars, chars + length,
                       [](XMLCh c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; });
}

std::string source_text(const std::string& name)
{
    return name.empty() ? std::string("The XML document") : "The XML document " + name;
}
} // namespace

TAGGED_DOM_PARSER::TAGGED_DOM_PARSER()
    : xercesc::XercesDOMParser(nullptr, xercesc::XMLPlatformUtils::fgMemoryManager, nullptr)
{
    setDisableDefaultEntityResolution(true);
    setLoadExternalDTD(false);
    m_security_manager.setEntityExpansionLimit(s_entity_expansion_limit);
    setSecurityManager(&m_security_manager);
}

TAGGED_DOM_PARSER::~TAGGED_DOM_PARSER() = default;

std::string TAGGED_DOM_PARSER::get_source_text() const
{
    return source_text(m_source_name);
}

const uint64_t* TAGGED_DOM_PARSER::find_location(const xercesc::DOMNode* node) const
{
    const auto sorted_end = m_lines.begin() + static_cast<std::ptrdiff_t>(m_sorted_lines);
    const auto by_node = [](const NODE_LINE& entry, const xercesc::DOMNode* key) {
        return std::less<const xercesc::DOMNode*>()(entry.first, key);
    };
    auto line = std::lower_bound(m_lines.begin(), sorted_end, node, by_node);
    if (line != sorted_end && line->first == node)
        return &line->second;
    line = std::find_if(sorted_end, m_lines.end(), [node](const NODE_LINE& entry) { return entry.first == node; });
    return line == m_lines.end() ? nullptr : &line->second;
}

void TAGGED_DOM_PARSER::forget_node_locations(const xercesc::DOMNode* subtree)
{
    std::unordered_set<const xercesc::DOMNode*> released;
    std::vector<const xercesc::DOMNode*> pending{subtree};
    while (!pending.empty())
    {
        const xercesc::DOMNode* node = pending.back();
        pending.pop_back();
        released.insert(node);
        for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
            pending.push_back(child);
    }
    // Removal keeps the order of what stays, and with it the sorted part.
    const auto sorted_end = m_lines.begin() + static_cast<std::ptrdiff_t>(m_sorted_lines);
    const auto is_released = [&released](const NODE_LINE& entry) { return released.count(entry.first) != 0; };
    m_sorted_lines -= static_cast<size_t>(std::count_if(m_lines.begin(), sorted_end, is_released));
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(), is_released), m_lines.end());
}

void TAGGED_DOM_PARSER::parse_elements(const xercesc::InputSource& source, XML_ELEMENT_SINK& sink)
{
    m_sink = &sink;
    const auto parsed = qScopeGuard([this] { m_sink = nullptr; });
    parse(source);
}

void TAGGED_DOM_PARSER::sort_new_lines()
{
    const auto sorted_end = m_lines.begin() + static_cast<std::ptrdiff_t>(m_sorted_lines);
    const auto by_node = [](const NODE_LINE& left, const NODE_LINE& right) {
        return std::less<const xercesc::DOMNode*>()(left.first, right.first);
    };
    std::sort(sorted_end, m_lines.end(), by_node);
    std::inplace_merge(m_lines.begin(), sorted_end, m_lines.end(), by_node);
    m_sorted_lines = m_lines.size();
}

void TAGGED_DOM_PARSER::startDocument()
{
    // The lines of a parse that failed are sorted in with the others.
    sort_new_lines();
    m_depth = 0;
    m_height = 0;
    m_elements = 0;
    m_whitespace.clear();
    m_first_elements.clear();
    m_declarations_met.clear();
    m_last_declaration = nullptr;
    xercesc::XercesDOMParser::startDocument();
}

void TAGGED_DOM_PARSER::startElement(const xercesc::XMLElementDecl& element_declaration,
                                     const unsigned int url_id,
                                     const XMLCh* const element_prefix,
                                     const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                                     const XMLSize_t attribute_count,
                                     const bool is_empty,
                                     const bool is_root)
{
    ZAN_ASSERT_MSG(m_depth < s_max_depth, source_text(m_source_name) + " nests elements deeper than " +
                                              std::to_string(s_max_depth) + " levels");
    ZAN_ASSERT_MSG(++m_elements <= s_max_elements,
                   source_text(m_source_name) + " has more than " + std::to_string(s_max_elements) + " elements");
    // "<name/>", and ' name="value"' per attribute.
    uint64_t characters = xercesc::XMLString::stringLen(element_declaration.getFullName()) + 3;
    for (XMLSize_t at = 0; at < attribute_count; ++at)
    {
        const xercesc::XMLAttr* attribute = attributes.elementAt(at);
        characters += xercesc::XMLString::stringLen(attribute->getQName()) +
                      xercesc::XMLString::stringLen(attribute->getValue()) + 4;
    }
    // A sink keeps what it says an element costs; a document keeps a node
    // for the element and each attribute.
    const uint64_t memory =
        m_sink != nullptr ? m_sink->element_memory() : s_element_memory + attribute_count * s_attribute_memory;
    count_nodes(1 + attribute_count, memory, characters);
    // Whitespace before a child element only lays out the content.
    m_whitespace.clear();
    ++m_depth;
    m_height = std::max(m_height, m_depth);
    if (m_sink != nullptr)
    {
        m_sink->start_element(element_declaration.getFullName(), getScanner()->getLocator()->getLineNumber(),
                              attributes, attribute_count);
        if (is_empty)
            endElement(element_declaration, url_id, is_root, element_prefix);
        return;
    }
    // The base class ends an empty element itself, through endElement.
    xercesc::XercesDOMParser::startElement(element_declaration, url_id, element_prefix, attributes, attribute_count,
                                           is_empty, is_root);

    // The reader stands at the end of the start tag.
    xercesc::DOMNode* element = getCurrentNode();
    m_lines.emplace_back(element, getScanner()->getLocator()->getLineNumber());
    // The scanner keeps one declaration per tag name for the whole parse; an
    // element named as the one before it, as most are, skips the set.
    if (&element_declaration != m_last_declaration && m_declarations_met.insert(&element_declaration).second)
        m_first_elements.push_back(static_cast<const xercesc::DOMElement*>(element));
    m_last_declaration = &element_declaration;
}

void TAGGED_DOM_PARSER::endElement(const xercesc::XMLElementDecl& element_declaration,
                                   const unsigned int uri_id,
                                   const bool is_root,
                                   const XMLCh* const element_prefix)
{
    if (m_depth > 0)
        --m_depth;
    if (m_sink != nullptr)
    {
        m_sink->end_element();
        return;
    }
    // Whitespace that is all of an element's content is its text; after a
    // child element it only lays out the content.
    if (getCurrentNode() == fCurrentParent)
        flush_whitespace();
    m_whitespace.clear();
    xercesc::XercesDOMParser::endElement(element_declaration, uri_id, is_root, element_prefix);
}

void TAGGED_DOM_PARSER::docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdata_section)
{
    if (m_sink != nullptr)
    {
        // The characters count; no node is made.
        count_nodes(0, 0, length);
        return;
    }
    // Whitespace right after a tag is held until the next event says what
    // it is; whitespace that continues a text joins the text at once.
    const xercesc::DOMNode* current = getCurrentNode();
    if (!cdata_section && current != nullptr && current->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
        is_whitespace(chars, length))
    {
        // Its characters count now, its node once it is known to make one.
        m_characters += length;
        m_whitespace.append(chars, length);
        return;
    }
    flush_whitespace();
    // Characters that continue a text join its node.
    const xercesc::DOMNode* text = getCurrentNode();
    const bool new_node = cdata_section || text == nullptr || text->getNodeType() != xercesc::DOMNode::TEXT_NODE;
    count_nodes(new_node ? 1 : 0, new_node ? s_other_node_memory : 0, length);
    xercesc::XercesDOMParser::docCharacters(chars, length, cdata_section);
}

void TAGGED_DOM_PARSER::docComment(const XMLCh* const comment)
{
    // Only the characters count when no node is made.
    const bool makes_node = m_sink == nullptr;
    count_nodes(makes_node ? 1 : 0, makes_node ? s_other_node_memory : 0, xercesc::XMLString::stringLen(comment) + 7);
    if (!makes_node)
        return;
    flush_whitespace();
    xercesc::XercesDOMParser::docComment(comment);
}

void TAGGED_DOM_PARSER::docPI(const XMLCh* const target, const XMLCh* const data)
{
    const bool makes_node = m_sink == nullptr;
    count_nodes(makes_node ? 1 : 0, makes_node ? s_other_node_memory : 0,
                xercesc::XMLString::stringLen(target) + xercesc::XMLString::stringLen(data) + 5);
    if (!makes_node)
        return;
    flush_whitespace();
    xercesc::XercesDOMParser::docPI(target, data);
}

void TAGGED_DOM_PARSER::endDocument()
{
    m_whitespace.clear();
    sort_new_lines();
    xercesc::XercesDOMParser::endDocument();
}

void TAGGED_DOM_PARSER::flush_whitespace()
{
    if (m_whitespace.empty())
        return;
    // Cleared first: the base class may call back into this parser.
    const std::u16string text = std::move(m_whitespace);
    m_whitespace.clear();
    count_nodes(1, s_other_node_memory, 0);
    xercesc::XercesDOMParser::docCharacters(text.data(), text.size(), false);
}

void TAGGED_DOM_PARSER::count_nodes(uint64_t nodes, uint64_t memory, uint64_t characters)
{
    m_nodes += nodes;
    m_node_memory += memory;
    m_characters += characters;
    if (m_node_memory > s_free_node_memory && m_node_memory / s_text_memory_factor > m_characters)
        throw ZAN_EXCEPTION(source_text(m_source_name) + " has too many nodes for its size: the " +
                                std::to_string(m_characters) + " characters of XML read so far make " +
                                std::to_string(m_nodes) +
                                " elements, attributes and texts, which would take more than " +
                                std::to_string(s_text_memory_factor) + " times as much memory as the text",
                            __FILE__, __LINE__);
}

void TAGGED_DOM_PARSER::doctypeDecl(const xercesc::DTDElementDecl& /*element_declaration*/,
                                    const XMLCh* const /*public_id*/,
                                    const XMLCh* const /*system_id*/,
                                    const bool /*has_internal_subset*/,
                                    const bool /*has_external_subset*/)
{
    throw ZAN_EXCEPTION(source_text(m_source_name) +
                            " has a document type declaration (<!DOCTYPE>), which data files and override data "
                            "must not have",
                        __FILE__, __LINE__);
}
