#pragma once

#include "etl_hash.h"
#include "rule_parameters.h"

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

class FIELD_TYPE_DESCRIPTION;
class IMPORT_DATA;

// Routines shared by the import rules and by every import function, generic or
// of a family. A line is one line of a block of an import file; the target is
// the description of the field being imported, whose display name the
// messages name. Row numbers count from 1. The format is 1 for an export file
// of the host design tool and 2 for a design file of our own; the message
// builders refuse any other with "Unexpected import format!".

// "Error importing a valid value. Field "<name>" will be set to default
// value. ..." for a display name, for the target, and with "Row <n>: " in
// front.
std::string make_import_error_message(const std::string& display_name);
std::string make_import_error_message_for_field(const FIELD_TYPE_DESCRIPTION* target);
std::string make_row_import_error_message(std::size_t row, const FIELD_TYPE_DESCRIPTION* target);
// Whether a message says that a value of the file could not be taken and its
// field keeps the default (the texts above, and those of values and keys
// that a line lacks or holds unexpectedly); the row it names, from 1, or 0.
bool is_default_value_message(const std::string& message, std::size_t& row);

// Values that the rule cannot use: the generic text for format 1; for format
// 2 a text naming the keys, the block type and the values.
std::string make_unexpected_values_message(const FIELD_TYPE_DESCRIPTION* target,
                                           const std::string& block_type,
                                           const std::string& keys,
                                           const std::string& values,
                                           int format);
std::string make_row_unexpected_values_message(std::size_t row,
                                               const FIELD_TYPE_DESCRIPTION* target,
                                               const std::string& block_type,
                                               const std::string& keys,
                                               const std::string& values,
                                               int format);

// Keys that a line lacks: the generic text for format 1; for format 2 a text
// naming the keys and the block type.
std::string make_missing_keys_message(const FIELD_TYPE_DESCRIPTION* target,
                                      const std::string& block_type,
                                      const std::string& keys,
                                      int format);
std::string make_row_missing_keys_message(std::size_t row,
                                          const FIELD_TYPE_DESCRIPTION* target,
                                          const std::string& block_type,
                                          const std::string& keys,
                                          int format);

// The texts between the commas, every "," splitting, empty pieces kept and
// nothing trimmed; the empty text is one empty piece.
std::vector<std::string> split_at_commas(const std::string& text);

// Keys and settings are lists split at every "," (empty pieces kept, nothing
// trimmed) and must be of the same length. True when the line holds some key
// with exactly its setting as value.
bool any_attribute_matches_setting(const std::string& keys,
                                   const std::string& settings,
                                   const ETL_HASH<std::string>& line);

// Whether a filter drops the line. Names and settings as above; names that
// the line lacks are skipped. With equal true, a value other than its setting
// drops the line; with equal false, a value equal to its setting does. The
// block type takes no part in the decision.
bool is_line_filtered(const std::string& names,
                      const std::string& settings,
                      bool equal,
                      const std::string& block_type,
                      const ETL_HASH<std::string>& line);

// The key named by the first positional parameter and the set of the texts of
// all others; no parameter at all is refused with "params_iter !=
// params_end".
void read_field_and_value_set(const RULE_PARAMETER_LIST& parameters,
                              std::string& determiner_key,
                              std::unordered_set<std::string>& value_set);

// Whether the line's value of the key is in the set. A line without the key
// gives false after appending an empty value and a missing-key message.
bool line_value_in_set(const std::string& determiner_key,
                       const std::unordered_set<std::string>& value_set,
                       const ETL_HASH<std::string>& line,
                       int format,
                       const FIELD_TYPE_DESCRIPTION* target,
                       const std::string& block_type,
                       std::vector<std::string>* messages,
                       std::vector<std::string>& values);

// Appends the text of the named parameter that the line's value of the key
// names; a value without such a parameter is refused with "iter !=
// container.end()". A line without the key appends an empty value and a
// missing-key message.
void import_value_mapped_by_named_parameters(const std::string& key,
                                             const ETL_HASH<std::string>& line,
                                             int format,
                                             const NAMED_RULE_PARAMETERS& named_parameters,
                                             const std::string& block_type,
                                             const FIELD_TYPE_DESCRIPTION* target,
                                             std::vector<std::string>* messages,
                                             std::vector<std::string>& values);

// The value of the key in the one line of the file's rail-voltage block;
// false when the block is missing, has another number of lines than one, or
// its line lacks the key.
bool get_rail_voltage_from_import_data(IMPORT_DATA* data, const std::string& key, std::string& voltage);

// The toggle percentage of a toggle rate at a clock: 2 for a rate without
// clock, 0 for no toggling, else scale x rate / clock snapped to an integer
// within 0.0005. A negative rate or clock is refused with "Unexpected case".
double toggle_percent_from_toggle_rate(double rate, double clock, double scale);
