#pragma once

#include "import_data.h"
#include "import_function_support.h"
#include "jaxmoor/zano_functions_jx.h"
#include "lutram_import_info.h"
#include "rule_parameters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the Kazrin import functions share: the conventions every one of them
// follows, the logic and LUTRAM caches that the pre-import step builds from an
// export file, the DRX sample rate and the comparison of transmit and receive
// operation modes.
//
// Conventions of every Kazrin import function:
// - it checks its parameters first (check_rule_parameters, with the message
//   table below) and fetches named parameters with named_text;
// - a block rule appends nothing when its block is absent, otherwise exactly
//   one value per line in file order (the empty text keeping the field's
//   default); a row message names the number of values so far plus one
//   (IMPORT_OUTPUT);
// - a key the line lacks gives the empty text and the row's missing-key
//   message, a value that cannot be used the empty text and the row's
//   unexpected-value message (line_double, line_int64, IMPORT_OUTPUT);
// - numbers from the file are read by the strict parsers, which must consume
//   the whole text, and never by functions that throw standard-library
//   exceptions: only ZAN_EXCEPTION leaves a rule (bodies run inside
//   ZANO_IMPORT_FUNCTIONS_JX::run_import_rule, which turns any other
//   exception into one);
// - texts from the file are compared as they stand and passed on unchanged.
namespace ZANO_IMPORT_FUNCTIONS_KZ
{
// ---------------------------------------------------------------------------
// Parameter checks
// ---------------------------------------------------------------------------

// How a rule's parameters are checked before it reads anything.
enum class PARAMETER_CHECK
{
    // Exactly `count` positional parameters.
    EXACTLY,
    // At least `count` positional parameters.
    AT_LEAST,
    // Exactly `count` named parameters.
    NAMED_EXACTLY,
    // A positional parameter at each index below `count`, checked in order;
    // the message of the first missing index.
    AT_INDICES,
};

// One row of the table of parameter checks: the registered rule name, the
// check and the message of a failure (one per index for AT_INDICES).
struct PARAMETER_CHECK_ROW
{
    std::string rule;
    PARAMETER_CHECK check;
    std::size_t count;
    std::vector<std::string> messages;
};

// Every Kazrin rule that composes a message for a wrong parameter count.
const std::vector<PARAMETER_CHECK_ROW>& parameter_check_table();

// Checks the parameters of the rule registered under the full name (for
// example "ZANO_IMPORT_FUNCTIONS_KZ::get_drx_sample_rate") by its row of the
// table; a failure throws ZAN_EXCEPTION with the row's message. A name
// without a row fails with "The import function <name> has no parameter
// check.".
void check_rule_parameters(const std::string& rule,
                           const RULE_PARAMETER_LIST& parameters,
                           const NAMED_RULE_PARAMETERS& named_parameters);

// ---------------------------------------------------------------------------
// Reading numbers and keys
// ---------------------------------------------------------------------------

// A line's value of the key read as a number that takes up the whole text.
// True with the number; otherwise the empty text is appended with the row's
// missing-key message (no key) or unexpected-value message (not a number).
bool line_double(const IMPORT_LINE& line, const std::string& key, const IMPORT_OUTPUT& output, double& value);
bool line_int64(const IMPORT_LINE& line, const std::string& key, const IMPORT_OUTPUT& output, int64_t& value);

// The header value of the key. True with the value; when the header lacks
// the key, the field's missing-key message (without row) is added and no
// value is appended.
bool header_value(const IMPORT_DATA& data, const std::string& key, const IMPORT_OUTPUT& output, std::string& value);

// Whether the file's version is one whose logic lines have the Jaxmoor
// layout ("7" and "8", compared as whole texts).
bool is_jaxmoor_logic_layout(const std::string& version);

// ---------------------------------------------------------------------------
// Logic and LUTRAM caches
// ---------------------------------------------------------------------------

// The caches are the ones of ZANO_IMPORT_FUNCTIONS_JX: full_alm_groups (ALM
// lines), la_le_register_groups (register lines) and lutram_import_infos
// (LUTRAM lines, whose write enables go to lutram_we_percentages).

// Rebuilds both logic tables from the file. Files of the Jaxmoor layout take
// the Jaxmoor builder (after the LUTRAM cache, whose registers it takes off);
// every other file empties the tables and fills them from "full_alm"
// (counts doubled) and "la_le_register".
void build_logic_clock_cache_kz(const IMPORT_DATA& data);

// Adds every line of the block to the table, Kazrin layout. A line's clock
// and toggle rate are those of its register output "REGOUT_TOP", or of
// "REGOUT_BOT" when that one toggles more often per clock; when no line of
// the block names "REGOUT_TOP", the line's own "clock_rate" and
// "toggle_rate". A line whose two outputs are both active counts twice with
// half its routing energy. The key is "freq<clock rate>perc<percentage>", the
// percentage being 100 x the truncated toggle rate / the clock rate, rounded
// half away from zero to one decimal and printed with one decimal (0 without
// clock). The pair (multiplier x count, routing energy) goes to the key's
// list. A negative percentage fails with "double_percentage >= 0".
void fill_logic_clock_table_kz(const IMPORT_DATA& data,
                               ZANO_IMPORT_FUNCTIONS_JX::LOGIC_CLOCK_GROUPS& table,
                               const std::string& block_name,
                               int multiplier);

// Empties lutram_import_infos and rebuilds it: the "lutram" lines by their
// clock value, then the ALM and register information of the Jaxmoor builders.
void build_lutram_cache_kz(const IMPORT_DATA& data);

// Appends the "COUNT" and "we#SP" (absent: 0) of every "lutram" line to the
// record of its clock value, created when new, in file order.
void collect_lutram_lines_kz(const IMPORT_DATA& data, LUTRAM_IMPORT_INFOS& cache);

// One clock value per line of the named blocks: the largest of the line's
// clock-pin toggle rates (twelve keys) and 0. A line without any of them
// fails with "at_least_one_valid_lutram_clock_specified".
void collect_lutram_clock_values_kz(const IMPORT_DATA& data,
                                    const std::vector<std::string>& block_names,
                                    std::vector<int64_t>& clock_values);

// ---------------------------------------------------------------------------
// Transceiver operation modes
// ---------------------------------------------------------------------------

// Whether a transmit and a receive operation mode are the same mode: equal
// texts, or texts that begin with their prefixes and agree after them.
bool xcvr_tx_rx_modes_match(const std::string& tx,
                            const std::string& rx,
                            const std::string& tx_prefix,
                            const std::string& rx_prefix);
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
