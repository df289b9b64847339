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

        explicit ITERATOR(xercesc::DOMElement* element) : m_element(element) {}

        xercesc::DOMElement* operator*() const { return m_element; }
        ITERATOR& operator++()
        {
            m_element = m_element->getNextElementSibling();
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
    };

    explicit XML_CHILD_ELEMENTS(const xercesc::DOMElement* parent) : m_parent(parent) {}

    ITERATOR begin() const { return ITERATOR(m_parent->getFirstElementChild()); }
    ITERATOR end() const { return ITERATOR(nullptr); }

private:
    const xercesc::DOMElement* m_parent;
};
