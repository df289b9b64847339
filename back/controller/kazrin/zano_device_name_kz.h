#pragma once

#include <string>

class IMPORT_DATA;

namespace ZANO_IMPORT_FUNCTIONS_KZ
{
// The name under which the device of an export file is found in the device
// data. A device text holding "4TQ" is replaced by the first seven characters
// of the header's ordering part number "PART", followed by the last three
// characters of the device text when that holds "_S"; any other device text,
// and one whose file holds no part number of seven characters or more, is
// the name.
std::string device_name_from_opn(const IMPORT_DATA& data, const std::string& device);
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
