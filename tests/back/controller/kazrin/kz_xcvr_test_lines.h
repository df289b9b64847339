#pragma once

#include "rule_function_calls.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <string>
#include <utility>
#include <vector>

// The transceiver block, its keys under the default naming and the per-row
// messages of the Kazrin transceiver rule tests, for a target field of the
// display name "Target" (as IMPORT_CALL gives it).
namespace KZ_XCVR_TEST_LINES
{
inline const std::string s_block = "vl2_channel";
inline const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZANO_FORMAT;
inline const std::string s_rx_mode = "hd_pcs_channel#prot_mode_rx";
inline const std::string s_tx_mode = "hd_pcs_channel#prot_mode_tx";
inline const std::string s_rx_rate = "pm_vl2_rx#datarate_bps";
inline const std::string s_tx_rate = "pm_vl2_tx#datarate_bps";
inline const std::string s_rx_off = "DISABLED_PROT_MODE_RX";
inline const std::string s_tx_off = "DISABLED_PROT_MODE_TX";
inline const std::string s_puc = "puc_info";

typedef std::vector<std::string> TEXTS;
typedef std::vector<IMPORT_LINE_TEXT> LINES;

inline const FIELD_TYPE_DESCRIPTION& target()
{
    static IMPORT_CALL s_call("ZANO_IMPORT_FUNCTIONS_KZ::populate_with_row_number_xcvr");
    return s_call.target();
}

inline std::string missing(unsigned row, const std::string& key)
{
    return make_row_missing_keys_message(row, &target(), s_block, key, s_format);
}

inline std::string unexpected(unsigned row, const std::string& key, const std::string& value)
{
    return make_row_unexpected_values_message(row, &target(), s_block, key, value, s_format);
}

inline std::string import_error(unsigned row)
{
    return make_row_import_error_message(row, &target());
}

// Runs the rule of that name on the lines of the block, with the positional
// and the named parameters (texts).
inline IMPORT_RESULT run_rule(const std::string& name,
                              const TEXTS& parameters,
                              const LINES& lines,
                              const std::vector<std::pair<std::string, std::string>>& named = {},
                              TEXTS values_before = {})
{
    IMPORT_DATA data;
    add_block_lines(data, s_block, lines);
    IMPORT_CALL call("ZANO_IMPORT_FUNCTIONS_KZ::" + name, parameters);
    for (const auto& entry : named)
        call.named(entry.first, entry.second);
    return call.run(data, s_block, s_format, std::move(values_before));
}
} // namespace KZ_XCVR_TEST_LINES
