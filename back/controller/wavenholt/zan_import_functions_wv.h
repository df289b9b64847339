#pragma once

#include "function_maps_auto.h"

// The Wavenholt import functions for design files of the system's own
// format, also those written for the Kazrin and Jaxmoor families.
namespace ZAN_IMPORT_FUNCTIONS_WV
{
IMPORT_FUNCTION_SIGNATURE handle_serdes_io_standards_from_kz;
IMPORT_FUNCTION_SIGNATURE import_helper_xcvr_kz_to_wv;
IMPORT_FUNCTION_SIGNATURE import_io_function_output_for_multi_row;
IMPORT_FUNCTION_SIGNATURE import_io_pin_count_from_kz;
IMPORT_FUNCTION_SIGNATURE import_partially_used_dsp_counts;
IMPORT_FUNCTION_SIGNATURE import_pin_dir_from_kz;
// The regulator group of each rail of the page, from the file's rail rows:
// parameter 0 is the key; each further parameter, one per rail in the page's
// order, lists the file's lines (from 1, separated by blanks) that the rail
// takes its group from: the first of them that assigns a group other than 0,
// else the first of them that the file holds (a rail without any gets an
// empty value). A design of another family lists its rails in rows of its
// own, of more rails and voltages than the page has.
IMPORT_FUNCTION_SIGNATURE import_regulator_group_of_rails;
IMPORT_FUNCTION_SIGNATURE wv_import_auto_compute_from_jx_zan;
} // namespace ZAN_IMPORT_FUNCTIONS_WV
