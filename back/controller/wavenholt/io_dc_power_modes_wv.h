#pragma once

#include "rule_parameters.h"
#include "wavenholt/io_constants_wv.h"

class PE_MANAGER_INTERFACE;

// The DC power modes (TX, RX) of one I/O buffer element of a Wavenholt bank.
// The rows of the bank named by "bank" are laid out over the bank's
// elements: the true-differential pins first, one element per pin, the rest
// of their last bank powered down; then the other differential pins, one per
// element; then each single-ended standard, two pins per element; then the
// pins left single, paired with single pins of other standards where the
// tables allow. An element's modes come from its pairing's entry of the
// attribute map, lowered where a pin does not drive (direction
// "output_value" has no receiver, "input_value" no transmitter). The element
// is pe_index + "offset"; "pes_per_bank" elements make a bank. Elements that
// no pin reaches are powered down.
IO_CONSTANTS_WV::MODE_PAIR wv_io_get_powermode_dc_txrx(const NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                       PE_MANAGER_INTERFACE* pe_manager,
                                                       int pe_index);
