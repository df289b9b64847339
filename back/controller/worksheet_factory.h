#pragma once

#include "zan_family.h"

#include <memory>
#include <string>

class MODEL;
class WORKSHEET;
class XML_PARSER_ZAN;

// The worksheet of one page of the architecture just loaded by the reader:
// an IP_WORKSHEET (named "IO-IP") for a page whose upper-cased name is
// "IO-IP", a WORKSHEET for every other page. The caller owns it.
std::unique_ptr<WORKSHEET> create_worksheet(ZAN_FAMILY family,
                                            const std::string& page_name,
                                            MODEL* model,
                                            const XML_PARSER_ZAN& reader);
