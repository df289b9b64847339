#pragma once

#include "function_maps_auto.h"

#include <cstdint>
#include <string>

// The family-independent resource-count functions that FUNCTION count rules
// name: each gives how many power elements of one type a configuration
// creates.
namespace RESOURCE_COUNT_FUNCTIONS
{
RESOURCE_COUNT_FUNCTION_SIGNATURE conditional_block_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_equals_count_field_div_by_const_ceil;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_equals_count_field_filtered_by_another_field_value;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_equals_int_field_value;
RESOURCE_COUNT_FUNCTION_SIGNATURE count_resources_from_dev_db_path;
RESOURCE_COUNT_FUNCTION_SIGNATURE filter_count_by_field_value;
RESOURCE_COUNT_FUNCTION_SIGNATURE filter_count_by_multiple_field_multiple_value;
RESOURCE_COUNT_FUNCTION_SIGNATURE get_count_from_mdev;
RESOURCE_COUNT_FUNCTION_SIGNATURE get_multi_type_count;
RESOURCE_COUNT_FUNCTION_SIGNATURE map_field_values;
RESOURCE_COUNT_FUNCTION_SIGNATURE pick_count_based_on_field_value_if_else;
RESOURCE_COUNT_FUNCTION_SIGNATURE pick_function_based_on_field_value_if_else;
} // namespace RESOURCE_COUNT_FUNCTIONS

// Arithmetic shared by the resource-count and translation functions of the
// families.

// How many elements of one of several interleaved element types a count of
// logical resources needs. The named unsigned parameters "logical_per_pe",
// "types" and "index" are required, "logical_multiplier" is optional (1):
// n = ceil(count x logical_multiplier / logical_per_pe) elements are spread
// over the types in turn, and type "index" gets n / types plus one more when
// n mod types is at least index. A logical_per_pe or types of 0 is refused.
unsigned count_per_logical_element(unsigned count, const NAMED_RULE_PARAMETERS& named_translation_parameters);

// The number of blocks of widths 16, 8, 4, 2 and 1 that make up n, widest
// first (truncating signed arithmetic): n / 16 plus the one bits among the
// low four bits of n for n of 0 or more.
unsigned count_blocks_16_8_4_2(int n);

// A count formed in 64 bits as the 32-bit result of the resource-count rule
// of that full name. A count below 0 or beyond the unsigned 32-bit range
// fails with "<rule>: the count <count> is outside the supported range (0 to
// 4294967295).", instead of wrapping to a small number.
unsigned checked_resource_count(int64_t count, const std::string& full_rule_name);
unsigned checked_resource_count(uint64_t count, const std::string& full_rule_name);
