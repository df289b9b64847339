#pragma once

#include <string>
#include <vector>

class FIELD_VALUE;
class PE_MANAGER_INTERFACE;
class ZAN_CONFIGURATION;

// Reads of the fields of Wavenholt I/O rows (configurations of type
// "io_row_configuration", fields of category "io_category"), one row at a
// time or over all rows through the power-element manager.

// The row's field of that name; a missing row or field fails.
const FIELD_VALUE& wv_io_field(const ZAN_CONFIGURATION* row, const std::string& field_name);
const std::string& wv_io_text(const ZAN_CONFIGURATION* row, const std::string& field_name);

// Whether the application is that of an external memory interface ("emif"
// or "soft_emif").
bool wv_io_is_memory_interface(const std::string& application);

// A pin count read from an int field as an unsigned number. A negative count
// fails instead of wrapping to about four billion pins.
unsigned wv_io_nonnegative_pin_count(const FIELD_VALUE& pin_count);

// The values of the field of every I/O row, in configuration-id order.
std::vector<FIELD_VALUE*> wv_io_field_values(PE_MANAGER_INTERFACE& pe_manager, const std::string& field_name);
// Fails with "<list_name>.size() == num_rows" unless the list has one value
// per row.
void wv_io_check_row_count(const std::vector<FIELD_VALUE*>& values, size_t num_rows, const std::string& list_name);
