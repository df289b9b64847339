#pragma once

#include <string>

// The parts of a Wavenholt DSP mode text: a DSP mode followed by none or some
// of the options "__CHAIN", "__DOUBLE_ACC" and "__SYSTOLIC_REG", as the DSP
// import rules write it.
struct WV_DSP_MODE
{
    // The text before the first "__", all of it when it has none.
    std::string base_mode;
    // "DOUBLE_ACC_ENABLED" or "DOUBLE_ACC_DISABLED".
    std::string double_accumulator;
    // "CHAIN_OUTPUT" or "REGULAR_CHAIN_OUTPUT".
    std::string chain;
    // "SYSTOLIC_REG_ENABLED" or "SYSTOLIC_REG_DISABLED".
    std::string systolic;
};

// Splits the mode text; each option is on when its text occurs anywhere in
// the mode (case-sensitive). Nothing fails.
WV_DSP_MODE wv_split_dsp_mode(const std::string& mode);
