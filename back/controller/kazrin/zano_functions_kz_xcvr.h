#pragma once

#include "import_data.h"
#include "import_function_support.h"
#include "kazrin/xcvr_limits_kz.h"
#include "rule_parameters.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The line model of the transceiver lines of an export file, shared by the
// Kazrin transceiver import functions and called by the Wavenholt ones too.
//
// A line stands for "COUNT" identical instances. A line whose receiver and
// transmitter are shown apart (both in use at different data rates, or one in
// use while the other is marked by a BTI setting) makes two rows per instance,
// the receiver (RX) row before the transmitter (TX) row; every other line one
// row per instance. Every transceiver rule derives its rows from the functions
// below, so that the fields of the page agree on them.
//
// The attribute names come from one of two namings, chosen at every call: the
// Wavenholt naming when the named parameters hold "wv_zano_flow" (its value is
// not read), which then name the attributes; otherwise the default naming.
namespace ZANO_IMPORT_FUNCTIONS_KZ
{
// The BTI directions of a line; a line marked by "puc_info" may also carry a
// text of its own there.
inline const std::string VL2_BTI_ZANO_RX_VALUE = "rx";
inline const std::string VL2_BTI_ZANO_TX_VALUE = "tx";
inline const std::string VL2_BTI_ZANO_DUPLEX_VALUE = "duplex";
inline const std::string VL2_BTI_ZANO_NONE_VALUE = "none";

// The named parameter whose presence chooses the Wavenholt naming.
inline const std::string s_wv_zano_flow = "wv_zano_flow";

// The attribute names of a line under the naming in force.
struct XCVR_ATTRIBUTE_NAMES
{
    bool wavenholt = false;
    std::string rx_activity;
    std::string tx_activity;
    std::string rx_datarate;
    std::string tx_datarate;
    // Wavenholt naming only: the BTI attributes and the values that mark a
    // side; the default naming reads the line key "puc_info" instead.
    std::string tx_bti_attr;
    std::string rx_bti_attr;
    std::string tx_bti_setting;
    std::string rx_bti_setting;
};

// The names of the naming in force. Under the Wavenholt naming all eight are
// read from the named parameters, "rx_activity_attr", "tx_activity_attr",
// "rx_datarate_attr", "tx_datarate_attr", "tx_bti_attr", "rx_bti_attr",
// "tx_bti_setting" and "rx_bti_setting"; a missing one fails with "iter !=
// container.end()".
XCVR_ATTRIBUTE_NAMES xcvr_attribute_names(const NAMED_RULE_PARAMETERS& named_parameters);

// The name of an attribute that the Wavenholt naming takes from the named
// parameter of that name, else the default name.
std::string xcvr_attribute_name(const NAMED_RULE_PARAMETERS& named_parameters,
                                const std::string& parameter_name,
                                const std::string& default_name);

// The instance count of a line: its "COUNT" read as an unsigned number (the
// whole text, not beginning with "-"). A count above MAX_SUPPORTED_BLOCK_COUNT
// fails with "block_count <= MAX_SUPPORTED_BLOCK_COUNT"; a line without a
// usable count gives 1 and the message, for the first row number given, that
// the field assumes one block.
unsigned xcvr_get_block_count(const IMPORT_LINE& line,
                              std::size_t first_row,
                              const std::string& block_type,
                              const std::string& field_name,
                              std::vector<std::string>* messages);

// The activity test of a line: true when it makes two rows per instance.
// Each output may be null and is written only when the test decides it, so
// callers clear them first: the side flags when the line holds both activity
// attributes, the BTI mark when it holds both BTI attributes (Wavenholt) or
// "puc_info" (default naming).
bool xcvr_line_tx_rx_enabled(const IMPORT_LINE& line,
                             const NAMED_RULE_PARAMETERS& named_parameters,
                             bool* rx_enabled,
                             bool* tx_enabled,
                             bool* bti_marked);
// The same under names read once for many lines.
bool xcvr_line_tx_rx_enabled(const IMPORT_LINE& line,
                             const XCVR_ATTRIBUTE_NAMES& names,
                             bool* rx_enabled,
                             bool* tx_enabled,
                             bool* bti_marked);

// The BTI direction of a line: "none", "rx", "tx", "duplex", or under the
// default naming whatever "puc_info" holds ("none" without it).
std::string xcvr_get_bti_direction(const IMPORT_LINE& line,
                                   bool wavenholt_naming,
                                   const std::string& tx_bti_attr,
                                   const std::string& rx_bti_attr,
                                   const std::string& tx_bti_value,
                                   const std::string& rx_bti_value);

// ---------------------------------------------------------------------------
// The frame of the Kazrin transceiver rules
// ---------------------------------------------------------------------------

// One line with its instance count and its activity.
struct XCVR_LINE
{
    const IMPORT_LINE& line;
    unsigned count = 0;
    bool rx_enabled = false;
    bool tx_enabled = false;
    bool bti_marked = false;
    bool two_row = false;

    bool active() const { return rx_enabled || tx_enabled || bti_marked; }
    // The rows of one instance.
    unsigned rows_per_instance() const { return two_row ? 2u : 1u; }
};

// What a rule does with lines that are not active.
enum class XCVR_INACTIVE_LINES
{
    // Every line makes rows.
    KEEP,
    // Inactive lines make no rows; the count is taken first, so an inactive
    // line without a usable count still gives its message.
    SKIP,
    // The activity test first; only active lines have their count taken.
    SKIP_BEFORE_COUNT,
};

// Calls visit with each line of the block that makes rows, in file order.
// The count is reported against the row the line's first value takes.
void for_each_xcvr_line(IMPORT_DATA* import_data,
                        const IMPORT_OUTPUT& output,
                        const NAMED_RULE_PARAMETERS& named_parameters,
                        XCVR_INACTIVE_LINES inactive_lines,
                        const std::function<void(const XCVR_LINE&)>& visit);

// Where a value goes on a two-row instance: "RX ONLY", "TX ONLY", "RX AND
// TX"; any other text is refused when the first two-row instance is met.
enum class XCVR_ROW_SELECTOR
{
    RX_ONLY,
    TX_ONLY,
    RX_AND_TX,
    UNKNOWN,
};
XCVR_ROW_SELECTOR xcvr_row_selector(const std::string& text);

// The message of the row numbered so, or none for an empty function.
typedef std::function<std::string(std::size_t row)> XCVR_ROW_MESSAGE;

// Appends the rows of one instance: the value on a one-row instance, else on
// the rows the selector picks and empty on the other. Each row that receives
// the value gets the message. An unknown selector on a two-row instance fails
// with "Unexpected RX/TX/Both parameter value".
void append_xcvr_instance(const XCVR_LINE& xcvr,
                          XCVR_ROW_SELECTOR selector,
                          const std::string& value,
                          const IMPORT_OUTPUT& output,
                          const XCVR_ROW_MESSAGE& message = XCVR_ROW_MESSAGE());
} // namespace ZANO_IMPORT_FUNCTIONS_KZ
