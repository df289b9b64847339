#pragma once

#include "import_function_support.h"

#include <string>

// The lookups that the Kazrin I/O import functions share with the import of
// older design files: the bank type of a bank or tile name, and the
// estimator's name of an I/O standard that a bank type supports; and the
// block name of a line, which the I/O and PLL functions require.
namespace ZANO_IMPORT_FUNCTIONS_KZ
{
// The bank type of a bank or tile name as the host tool writes it, compared
// in lower case: the LVDS tiles and "lvdsio" are "1P8V", the 3 V tiles
// "3VIO"; "1p8v", "hps" and "hps_1p8v" come back as they were given (their
// case unchanged). Any other name gives "", or "1P8V" when default_to_1p8v is
// set.
std::string kz_io_bank_type_from_name(const std::string& name, bool default_to_1p8v);

// The estimator's name of the I/O standard that the device data lists for the
// bank type of the device with the host tool's name as its user string
// (compared exactly), "" when it lists none. With use_fallback set, a name the
// bank type lacks is tried once more as the user string of the reset default
// of the family's field "io_category:io_std".
std::string kz_io_standard_in_bank(const std::string& family,
                                   const std::string& device,
                                   const std::string& bank_type,
                                   const std::string& host_standard,
                                   bool use_fallback);

// Appends the bank type imported for a line whose bank name, lowered, is
// name; an empty bank type also adds "Field value "<name>" is not a valid
// IO bank." (without a row, the name quoted as file_text_quote.h says).
void append_bank_type(const std::string& bank_type, const std::string& name, const IMPORT_OUTPUT& output);

// The line's "BLOCK" value. A line without one appends "" and stops the import
// with "Block field is missing.".
const std::string& line_block_or_stop(const IMPORT_LINE& line, const IMPORT_OUTPUT& output);
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
