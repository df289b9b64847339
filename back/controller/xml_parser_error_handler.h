#pragma once

#include <xercesc/sax/ErrorHandler.hpp>

// Error handler of every XML parser of the back end. Warnings, errors and
// fatal errors all end the parse: each throws a copy of the exception it
// receives. One stateless instance serves the whole process.
class XML_PARSER_ERROR_HANDLER : public xercesc::ErrorHandler
{
public:
    static XML_PARSER_ERROR_HANDLER& instance();

    void warning(const xercesc::SAXParseException& exception) override;
    void error(const xercesc::SAXParseException& exception) override;
    void fatalError(const xercesc::SAXParseException& exception) override;
    void resetErrors() override;

private:
    XML_PARSER_ERROR_HANDLER() = default;
};
