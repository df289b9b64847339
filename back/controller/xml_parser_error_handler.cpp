/*
 * Turns each report of the XML library into a C++ exception, so a parse does not run on past even
 * a warning.
 */
#include "xml_parser_error_handler.h"

#include <xercesc/sax/SAXParseException.hpp>

XML_PARSER_ERROR_HANDLER& XML_PARSER_ERROR_HANDLER::instance()
{
    // Built on the first call; the language makes this initialisation thread-safe.
    static XML_PARSER_ERROR_HANDLER s_instance;
    return s_instance;
}

void XML_PARSER_ERROR_HANDLER::warning(const xercesc::SAXParseException& exception)
{
    throw xercesc::SAXParseException(exception);
}

void XML_PARSER_ERROR_HANDLER::error(const xercesc::SAXParseException& exception)
{
    throw xercesc::SAXParseException(exception);
}

void XML_PARSER_ERROR_HANDLER::fatalError(const xercesc::SAXParseException& exception)
{
    throw xercesc::SAXParseException(exception);
}

// No state is kept between parses.
void XML_PARSER_ERROR_HANDLER::resetErrors() {}
