#pragma once

#include "rule_parameters.h"

#include <cstdint>

class FIELD_VALUE;
class ZAN_CONFIGURATION;

// The toggle rates of the clocks inside the I/O blocks, shared by the
// families whose I/O rows carry the same fields.
namespace TRANSLATION_FUNCTIONS_KZ
{
// A SERDES data rate (MHz) divided by the J factor; a J factor of 0 fails
// with "jfactor != 0".
double kz_divide_by_jfactor(int64_t rate_mhz, unsigned jfactor);

// Which PHY clock of an I/O block is asked for.
enum class IO_PHY_CLOCK
{
    // Phase clock of a block serving memory interfaces and SERDES channels:
    // the VCO frequency of the SERDES rate or of the pin frequency.
    EMIF_AND_SERDES_PHASE,
    // PHY clock of such a block: SERDES rate / J factor, or the pin
    // frequency times the DDR-rate factor.
    EMIF_AND_SERDES,
    // PHY clock of a block serving memory interfaces only.
    EMIF_ONLY,
};

// Computes the clock frequency F (MHz, at least 0) of the I/O row and stores
// it scaled by the conversion factor, the first parameter: F x c as a double
// for a DOUBLE factor, (F truncated) x c as a 64-bit integer for a LONG64
// one. Rows of other applications give F = 0 without reading further fields.
// When read_serdes_mode is set, SERDES rows also read "serdes_mode".
void store_io_phy_clock_toggle_rate(IO_PHY_CLOCK clock,
                                    bool read_serdes_mode,
                                    const RULE_PARAMETER_LIST& parameters,
                                    const ZAN_CONFIGURATION* configuration,
                                    FIELD_VALUE& result);
} // namespace TRANSLATION_FUNCTIONS_KZ
