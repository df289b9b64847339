/*
 * Ties the XML library's lifetime to a function-local static, which C++ initialises once even
 * under concurrent first calls and destroys at exit.
 */
#include "xml_library.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace
{
// The library, initialised while the object lives.
class XML_LIBRARY
{
public:
    XML_LIBRARY() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XML_LIBRARY() { xercesc::XMLPlatformUtils::Terminate(); }
    XML_LIBRARY(const XML_LIBRARY&) = delete;
    XML_LIBRARY& operator=(const XML_LIBRARY&) = delete;
};
} // namespace

void start_xml_library()
{
    static const XML_LIBRARY s_library;
}
