#pragma once

#include "etl_hash.h"
#include "function_maps_auto.h"

#include <string>
#include <vector>

class IMPORT_OUTPUT;

// The family-independent import functions that FUNCTION import rules name:
// each reads one field from a block of an import file, line by line.
namespace IMPORT_FUNCTIONS
{
IMPORT_FUNCTION_SIGNATURE conditional_import1;
IMPORT_FUNCTION_SIGNATURE conditional_import2;
IMPORT_FUNCTION_SIGNATURE conditional_import_two_fields;
IMPORT_FUNCTION_SIGNATURE convert_base_to_mega_double_format;
IMPORT_FUNCTION_SIGNATURE field_div_by_const;
IMPORT_FUNCTION_SIGNATURE field_mult_by_const;
IMPORT_FUNCTION_SIGNATURE field_switch_with_default;
IMPORT_FUNCTION_SIGNATURE filter_empty_import;
IMPORT_FUNCTION_SIGNATURE import_field_is_ge_threshold;
IMPORT_FUNCTION_SIGNATURE import_function_output_is_ge_threshold;
IMPORT_FUNCTION_SIGNATURE import_module_and_comment;
IMPORT_FUNCTION_SIGNATURE import_value_from_field_based_on_other_field;
IMPORT_FUNCTION_SIGNATURE map_double_values;
IMPORT_FUNCTION_SIGNATURE map_field_value_to_another_value;
IMPORT_FUNCTION_SIGNATURE report_import_regulator_group;
IMPORT_FUNCTION_SIGNATURE set_to_field_value_of_import_file;
// The value of the key (parameter 0) of each line as a fraction where the
// file gives a percentage ("37%" gives 0.37), for a field that holds a
// fraction read from a family that holds a percentage; other text passes
// as it is.
IMPORT_FUNCTION_SIGNATURE fraction_of_percent_in_import_file;
IMPORT_FUNCTION_SIGNATURE set_value;
IMPORT_FUNCTION_SIGNATURE clk_freq_from_clk_and_tr;
IMPORT_FUNCTION_SIGNATURE clk_freq_from_clk_and_tr_if_field_in_set;
IMPORT_FUNCTION_SIGNATURE comment_if_no_clk_domain_if_field_in_set;
IMPORT_FUNCTION_SIGNATURE import_by_extended_map_if_not_filtered;
IMPORT_FUNCTION_SIGNATURE import_by_field_if_match_and_not_filtered;
IMPORT_FUNCTION_SIGNATURE import_by_field_if_not_filtered;
IMPORT_FUNCTION_SIGNATURE import_by_map_if_not_filtered;
IMPORT_FUNCTION_SIGNATURE import_const_if_not_filtered;
IMPORT_FUNCTION_SIGNATURE import_field_value_or_const_if_other_field_in_set;
IMPORT_FUNCTION_SIGNATURE toggle_percent_from_tr_and_clk;
IMPORT_FUNCTION_SIGNATURE toggle_percent_from_tr_and_clk_if_field_in_set;

// The routines of one line behind the clock and toggle functions; each
// appends exactly one text to the output's values. Numbers of the line are read strictly;
// a text that is not a number, or a negative number, gives the empty text and
// the unexpected-value message of its key (the comment just the empty text).

// The clock frequency: the clock key's value times freq_multiplier when it is
// positive; without a clock, half the toggle rate times tr_multiplier (the
// rate is read only then), "0" when neither is given.
void clock_frequency_from_line(const ETL_HASH<std::string>& line,
                               const IMPORT_OUTPUT& output,
                               const std::string& tr_key,
                               const std::string& clk_key,
                               double tr_multiplier,
                               double freq_multiplier);
// The toggle percentage of the toggle rate at the clock (absent keys read 0);
// the clock is read only when the rate is good.
void toggle_percent_from_line(const ETL_HASH<std::string>& line,
                              const IMPORT_OUTPUT& output,
                              const std::string& tr_key,
                              const std::string& clk_key,
                              double tr_multiplier);
// The comment that the clock domain is unknown, for a line that toggles
// without a clock; else the empty text.
void clock_domain_comment_for_line(const ETL_HASH<std::string>& line,
                                   const std::string& tr_key,
                                   const std::string& clk_key,
                                   std::vector<std::string>& values);
} // namespace IMPORT_FUNCTIONS
