#pragma once

#include <xercesc/dom/DOMElement.hpp>

#include <cstddef>
#include <iterator>

// The element children of an element, in document order, for a range-based
// for; text, comments and other nodes between them are passed over.
class XML_CHILD_ELEMENTS
{
public:
    class ITERATOR
    {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef xercesc::DOMElement* value_type;
        typedef std::ptrdiff_t difference_type;
        typedef xercesc::DOMElement* const* pointer;
        typedef xercesc::DOMElement* reference;

        // through_entities: the children stand partly inside entity
        // references, which the library's own element walk enters.
        ITERATOR(xercesc::DOMElement* element, bool through_entities)
            : m_element(element), m_through_entities(through_entities)
        {
        }

        xercesc::DOMElement* operator*() const { return m_element; }
        ITERATOR& operator++()
        {
            // The library's walk asks each last child for its parent, which
            // costs run-time type checks; plain children are walked directly.
            m_element =
                m_through_entities ? m_element->getNextElementSibling() : first_element(m_element->getNextSibling());
            return *this;
        }
        ITERATOR operator++(int)
        {
            ITERATOR before = *this;
            ++*this;
            return before;
        }
        bool operator==(const ITERATOR& other) const { return m_element == other.m_element; }
        bool operator!=(const ITERATOR& other) const { return m_element != other.m_element; }

    private:
        xercesc::DOMElement* m_element;
        bool m_through_entities;
    };

    explicit XML_CHILD_ELEMENTS(const xercesc::DOMElement* parent) : m_parent(parent) {}

    ITERATOR begin() const
    {
        for (const xercesc::DOMNode* child = m_parent->getFirstChild(); child != nullptr;
             child = child->getNextSibling())
        {
            if (child->getNodeType() == xercesc::DOMNode::ENTITY_REFERENCE_NODE)
                return ITERATOR(m_parent->getFirstElementChild(), true);
        }
        return ITERATOR(first_element(m_parent->getFirstChild()), false);
    }
    ITERATOR end() const { return ITERATOR(nullptr, false); }

private:
    // The first element among a node and its following siblings.
    static xercesc::DOMElement* first_element(xercesc::DOMNode* node)
    {
        while (node != nullptr && node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
            node = node->getNextSibling();
        return static_cast<xercesc::DOMElement*>(node);
    }

    const xercesc::DOMElement* m_parent;
};
