#pragma once

#include "xml_parser.h"

#include <xercesc/dom/DOMElement.hpp>

#include <string>

// The element tree as "TAG=id(CHILD CHILD=id(...))": every element by its tag,
// followed by "=" and its identifying attribute when it has one, and its
// element children in brackets.
inline std::string dom_outline(const XML_PARSER& parser,
                               const xercesc::DOMElement* element,
                               const std::string& id_attribute = "VALUE")
{
    std::string text = XML_PARSER::get_node_name(element);
    std::string id;
    if (parser.find_attribute(element, id_attribute, id))
        text += "=" + id;
    if (element->getFirstElementChild() == nullptr)
        return text;
    text += "(";
    for (const xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling())
    {
        if (child != element->getFirstElementChild())
            text += " ";
        text += dom_outline(parser, child, id_attribute);
    }
    return text + ")";
}
