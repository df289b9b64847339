#pragma once

#include "import_data.h"

#include <string>
#include <vector>

class FIELD_TYPE_DESCRIPTION;

// The row plan of the third-generation (Velot3) transceiver lines of a
// Kazrin export file. Each line is one channel with its transmit (TX) and
// receive (RX) sides; it makes no row, one row (both directions, TX only or
// RX only) or two rows (TX, then RX). Every Velot3 import rule of the
// transceiver page computes the same plan from the same leading parameters,
// so that all fields of the page agree on their rows.
namespace ZANO_IMPORT_FUNCTIONS_KZ
{
// Rows of a line whose plan keys are not all present: one row, empty in
// every field.
constexpr int s_velot3_incomplete_line = -1;

// Operation modes of a planned line.
enum VELOT3_OPERATION_MODE
{
    VELOT3_NO_SINGLE_ROW = 0, // no row, two rows or an incomplete line
    VELOT3_RX_AND_TX = 1,
    VELOT3_TX_ONLY = 2,
    VELOT3_RX_ONLY = 3
};

// Appends one entry to num_rows_per_line and one to operation_modes per line
// of the block (nothing when the file lacks it). plan_keys are, in order:
// the TX and RX data-rate keys (binary digits, 0 for an unused side), two
// setting pairs compared after the prefixes "TX_" / "RX_", two setting pairs
// compared after "AC_TX" / "AC_RX" and the status key: eleven keys. A line
// whose status equals either skip value makes no row. Every absent key of a
// line appends its missing-key message (row = the line's position in the
// block) and makes the line incomplete. A data rate that is not a binary
// number fails the import, also on a line that its status skips.
void get_velot3_rows_per_line(IMPORT_DATA* import_data,
                              IMPORT_DATA::IMPORT_FORMAT import_format,
                              const FIELD_TYPE_DESCRIPTION* target,
                              const std::string* block_type,
                              const std::vector<std::string>& plan_keys,
                              const std::string& first_skip_value,
                              const std::string& second_skip_value,
                              std::vector<std::string>* messages,
                              std::vector<int>& num_rows_per_line,
                              std::vector<int>& operation_modes);

// The same with nine plan keys (only one pair compared after "AC_TX" /
// "AC_RX"); a line makes no row when its status equals the first skip value
// and the TX key of that pair (the seventh key) holds the second.
void get_velot3_rows_per_line_v12(IMPORT_DATA* import_data,
                                  IMPORT_DATA::IMPORT_FORMAT import_format,
                                  const FIELD_TYPE_DESCRIPTION* target,
                                  const std::string* block_type,
                                  const std::vector<std::string>& plan_keys,
                                  const std::string& first_skip_value,
                                  const std::string& second_skip_value,
                                  std::vector<std::string>* messages,
                                  std::vector<int>& num_rows_per_line,
                                  std::vector<int>& operation_modes);
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
