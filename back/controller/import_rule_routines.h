#pragma once

#include "etl_hash.h"
#include "rule_parameters.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class FIELD_TYPE_DESCRIPTION;

// Routines that the import rules and the import functions of every family
// share: the texts of the row messages, the line filters, the determiner set
// and the mapping of imported texts through named parameters. The format is
// the import format (1 host-tool export, 2 own design file) as a plain number.

// The generic warning of a host-tool export for the field of that display
// name.
std::string make_import_error_message(const std::string& display_name);
// A value of the keys that the field does not accept. Format 1 gives the
// generic warning, format 2 names the keys, the block type and the values;
// any other format fails with "Unexpected import format!".
std::string make_unexpected_values_message(const FIELD_TYPE_DESCRIPTION* target,
                                           const std::string& block_type,
                                           const std::string& keys,
                                           const std::string& values,
                                           int format);
std::string make_row_unexpected_values_message(unsigned row,
                                               const FIELD_TYPE_DESCRIPTION* target,
                                               const std::string& block_type,
                                               const std::string& keys,
                                               const std::string& values,
                                               int format);
// Keys that a line lacks; same formats as above.
std::string make_missing_keys_message(const FIELD_TYPE_DESCRIPTION* target,
                                      const std::string& block_type,
                                      const std::string& keys,
                                      int format);
std::string make_row_missing_keys_message(unsigned row,
                                          const FIELD_TYPE_DESCRIPTION* target,
                                          const std::string& block_type,
                                          const std::string& keys,
                                          int format);

// Whether the line is to be dropped. Names and settings are split at every
// "," into lists of equal length; the first listed key that the line holds
// decides: with equal_switch a value other than its setting drops the line,
// without it a value equal to its setting does. A line that holds none of the
// keys stays. The block type does not take part.
bool is_line_filtered(const std::string& names,
                      const std::string& settings,
                      bool equal_switch,
                      const std::string& block_type,
                      const ETL_HASH<std::string>& line);

// The determiner key (the text of the first parameter) and the set of the
// texts of all others; at least one parameter is required.
std::pair<std::string, std::set<std::string>> read_field_and_value_set(const RULE_PARAMETER_LIST& parameters);

// Whether the line's value of the determiner key is in the set. A line without
// the key has appended the empty text and a missing-key message when this
// returns false; a value outside the set has appended nothing.
bool line_value_in_set(const std::string& determiner_key,
                       const std::set<std::string>& value_set,
                       const ETL_HASH<std::string>& line,
                       int format,
                       const FIELD_TYPE_DESCRIPTION* target,
                       const std::string& block_type,
                       std::vector<std::string>* messages,
                       std::vector<std::string>& values);

// Appends the text of the named parameter whose name is the line's value of
// the key; a value without such a parameter fails with
// "iter != container.end()". A line without the key appends the empty text
// and a missing-key message.
void import_value_mapped_by_named_parameters(const std::string& key,
                                             const ETL_HASH<std::string>& line,
                                             int format,
                                             const NAMED_RULE_PARAMETERS& named_parameters,
                                             const std::string& block_type,
                                             const FIELD_TYPE_DESCRIPTION* target,
                                             std::vector<std::string>* messages,
                                             std::vector<std::string>& values);

// The toggle percentage of a toggle rate at a clock frequency: 2 for a
// positive rate without clock, 0 for no toggling, else scale x rate / clock
// snapped to a whole number within 0.0005. A negative input fails with
// "Unexpected case".
double toggle_percent_from_toggle_rate(double rate, double clock, double scale);
