#pragma once

#include <xercesc/util/PlatformUtils.hpp>

// Keeps the XML library initialised while it lives. The library counts its
// initialisations, so scopes nest with every other user; holding one around
// several readers spares the library's start-up work (its static tables are
// built anew each time the count rises from zero).
class XML_LIBRARY_SCOPE
{
public:
    XML_LIBRARY_SCOPE() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XML_LIBRARY_SCOPE() { xercesc::XMLPlatformUtils::Terminate(); }
    XML_LIBRARY_SCOPE(const XML_LIBRARY_SCOPE&) = delete;
    XML_LIBRARY_SCOPE& operator=(const XML_LIBRARY_SCOPE&) = delete;
};
