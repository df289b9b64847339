// The Kazrin import rules of the third-generation (Velot3) transceiver lines.
// A line of the block is one channel with its TX and RX sides side by side;
// every rule first computes the row plan of the lines and then appends one
// value per planned row: nothing for a line without rows, the TX value for
// a one-row line of both directions or of TX only, the RX value for an
// RX-only line, and the TX value followed by the RX value for a two-row
// line. Each rule comes in a plain form and in a "_v12" form that reads the
// plan with one setting pair fewer. Row numbers in messages are the line's
// position in its block.

#include "kazrin/zano_import_functions_kz_velot3.h"
#include "kazrin/zano_import_functions_kz.h"

#include "field_value.h"
#include "function_maps_auto.h"
#include "helpers.h"
#include "import_function_support.h"
#include "import_rule_support.h"
#include "jaxmoor/zano_functions_jx.h"
#include "zan_exception.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using ZANO_IMPORT_FUNCTIONS_JX::bool_parameter;
using ZANO_IMPORT_FUNCTIONS_JX::check_minimum_parameter_count;
using ZANO_IMPORT_FUNCTIONS_JX::check_parameter_count;
using namespace ZANO_IMPORT_FUNCTIONS_KZ;

// Parameters of the row plan: eleven keys and two skip values, or nine keys
// and two skip values in the "_v12" form.
constexpr std::size_t s_plan_key_count = 11;
// Two keys fewer than the plain form, because the fourth TX/RX pair is absent: two rates, three
// pairs and the status key make 9, against 11 with four pairs.
constexpr std::size_t s_plan_key_count_v12 = 9;
// Thirteen parameters for the plain form and eleven for the "_v12" form. The rules use this size
// as the index of the first parameter after the plan, so a new plan key shifts all the later ones.
constexpr std::size_t s_plan_parameter_count = s_plan_key_count + 2;
constexpr std::size_t s_plan_parameter_count_v12 = s_plan_key_count_v12 + 2;

// Positions of the plan keys; the status key is the last one.
enum PLAN_KEY : std::size_t
{
    // The values index both the key list and the texts looked up from it, so their order must
    // match the parameter order of the rules.
    TX_RATE = 0,
    RX_RATE = 1,
    FIRST_TX = 2,
    FIRST_RX = 3,
    SECOND_TX = 4,
    SECOND_RX = 5,
    THIRD_TX = 6,
    THIRD_RX = 7,
    // Valid in the plain form only. With nine keys, index 8 is the status key and index 9 lies
    // past the end, so the fourth pair must not be read in the "_v12" form.
    FOURTH_TX = 8,
    FOURTH_RX = 9
};

// These two prefixes are stripped when the first and second setting pairs are compared.
const std::string s_tx_prefix = "TX_";
const std::string s_rx_prefix = "RX_";
// Used for the third and fourth pairs. There is no underscore at the end, so whatever follows
// "AC_TX" and "AC_RX" must be equal, separator included.
const std::string s_ac_tx_prefix = "AC_TX";
const std::string s_ac_rx_prefix = "AC_RX";
// The three direction texts are compared exactly with the first parameter of the multi-row rule.
const std::string s_rx_and_tx = "RX AND TX";
const std::string s_tx_only = "TX ONLY";
const std::string s_rx_only = "RX ONLY";
const std::string s_channel_infix = "_ch";

// Data rates are written in bits per second; the page wants megabits.
constexpr double s_mbps_per_bps = 1e-6;

// Whether a TX setting and an RX setting describe the same setting: equal
// texts, or texts that are equal after their direction prefixes.
bool xcvr_tx_rx_modes_match(const std::string& tx,
                            const std::string& rx,
                            const std::string& tx_prefix,
                            const std::string& rx_prefix)
{
    // Equal texts match even when neither has a direction prefix.
    if (tx == rx)
        return true;
    // Both prefixes must be present before the rests are compared: "TX_A" matches "RX_A", but
    // "TX_A" does not match "A". The prefix test also keeps the offsets within the texts, as
    // compare throws when its position is past the end.
    return boost::algorithm::starts_with(tx, tx_prefix) && boost::algorithm::starts_with(rx, rx_prefix) &&
           tx.compare(tx_prefix.size(), std::string::npos, rx, rx_prefix.size(), std::string::npos) == 0;
}

// The plan parameters of one rule call.
struct PLAN_PARAMETERS
{
    // Holds the plan keys in PLAN_KEY order with the status key last, 11 of them or 9 in the
    // "_v12" form.
    std::vector<std::string> keys;
    std::string first_skip_value;
    std::string second_skip_value;
    bool v12 = false;

    // Taking the last key works for both forms, whose status keys sit at index 10 and 8. The list
    // must not be empty.
    const std::string& status_key() const { return keys.back(); }
};

// The plan parameters that begin at the index of the parameter list.
PLAN_PARAMETERS read_plan_parameters(const RULE_PARAMETER_LIST& parameters, std::size_t first, bool v12)
{
    // Reads the keys and then the two skip values as one unbroken run, so the caller must have
    // checked the parameter count beforehand. With first = 0 in the "_v12" form the keys are
    // parameters 0 to 8 and the skip values 9 and 10.
    PLAN_PARAMETERS plan;
    plan.v12 = v12;
    const std::size_t key_count = v12 ? s_plan_key_count_v12 : s_plan_key_count;
    for (std::size_t i = 0; i < key_count; ++i)
        plan.keys.push_back(parameter_text(parameters, first + i));
    plan.first_skip_value = parameter_text(parameters, first + key_count);
    plan.second_skip_value = parameter_text(parameters, first + key_count + 1);
    return plan;
}

// What one rule call works on and where its messages go.
struct VELOT3_CALL
{
    // The struct borrows all its pointers for the length of one call. The brace lists that create
    // it follow this member order, so a new member needs a matching entry in each of them.
    IMPORT_DATA* data;
    IMPORT_DATA::IMPORT_FORMAT format;
    const FIELD_TYPE_DESCRIPTION* target;
    const std::string* block_type;
    std::vector<std::string>* messages;
    // What only the multi-row rule hands on to its named rule.
    const FIELD_TYPE_ID* target_id;
    // Null in the calls made for the row plan alone, which do not use it; the multi-row rule
    // dereferences it and so needs a call built by the rule macro.
    NAMED_RULE_PARAMETERS* named_parameters;

    // The caller may pass no message list; messages are then dropped and the import goes on.
    void add_message(const std::string& text) const
    {
        if (messages != nullptr)
            messages->push_back(text);
    }
    // The line's value of the key, or null after the row's missing-key
    // message.
    const std::string* lookup(const IMPORT_LINE& line, std::size_t row, const std::string& key) const
    {
        // The returned text belongs to the line, so the pointer may be used only as long as the
        // import data stays in place.
        const std::string* text = find_line_value(line, key);
        if (text == nullptr)
            add_message(make_row_missing_keys_message(row, target, *block_type, key, format));
        return text;
    }
    // For a key that is present but whose text can't be read. The caller chooses the value to
    // carry on with.
    void report_unexpected(std::size_t row, const std::string& key, const std::string& text) const
    {
        add_message(make_row_unexpected_values_message(row, target, *block_type, key, text, format));
    }
};

// The row plan of every line of the block.
struct ROW_PLAN
{
    // Both vectors have one entry per line of the block, at the same index. The mode tells
    // something only where the row count is 1.
    std::vector<int> rows;
    std::vector<int> modes;
};

// Decides for each line how many rows it takes and, for a single row, which directions that row
// stands for. It appends to both output vectors without clearing them, so the caller must pass
// empty ones if an index is to mean a line.
void plan_lines(const VELOT3_CALL& call,
                const std::vector<std::string>& keys,
                const std::string& first_skip_value,
                const std::string& second_skip_value,
                bool v12,
                std::vector<int>& num_rows_per_line,
                std::vector<int>& operation_modes)
{
    // The fixed indexes used below rely on this size, and a wrong form flag would turn the status
    // key into a setting or the other way round.
    ZAN_ASSERT(keys.size() == (v12 ? s_plan_key_count_v12 : s_plan_key_count));
    const IMPORT_LINES* lines = find_import_block(call.data, call.block_type);
    // Without the block the plan stays empty, and the rules that follow it append no values.
    if (lines == nullptr)
        return;
    std::size_t row = 0;
    for (const IMPORT_LINE* line : *lines)
    {
        // Raised before any lookup, so messages count lines from 1 and skipped or incomplete lines
        // keep their numbers.
        ++row;
        std::vector<const std::string*> texts;
        bool complete = true;
        for (const std::string& key : keys)
        {
            // The lookup runs for each key even after one was missing, so a line lacking three
            // keys yields three messages at once.
            texts.push_back(call.lookup(*line, row, key));
            complete = complete && texts.back() != nullptr;
        }
        if (!complete)
        {
            // Marked by a value of its own and not by 0 rows: an incomplete line still takes one
            // empty row, while a line with 0 rows takes none.
            num_rows_per_line.push_back(s_velot3_incomplete_line);
            operation_modes.push_back(VELOT3_NO_SINGLE_ROW);
            continue;
        }

        // Rates are held in 64 bits because bits per second outgrow 32: 10312500000 is above
        // 2147483647.
        const int64_t tx_rate = HELPERS::binary_string_to_integer(*texts[TX_RATE]);
        const int64_t rx_rate = HELPERS::binary_string_to_integer(*texts[RX_RATE]);
        const auto pair_matches = [&texts](PLAN_KEY tx, PLAN_KEY rx, const std::string& tx_prefix,
                                           const std::string& rx_prefix) {
            return xcvr_tx_rx_modes_match(*texts[tx], *texts[rx], tx_prefix, rx_prefix);
        };
        // The "v12 ||" test must stand before the fourth pair, since it keeps the indexes 8 and 9
        // from being read in the nine-key form.
        const bool settings_match = pair_matches(FIRST_TX, FIRST_RX, s_tx_prefix, s_rx_prefix) &&
                                    pair_matches(SECOND_TX, SECOND_RX, s_tx_prefix, s_rx_prefix) &&
                                    pair_matches(THIRD_TX, THIRD_RX, s_ac_tx_prefix, s_ac_rx_prefix) &&
                                    (v12 || pair_matches(FOURTH_TX, FOURTH_RX, s_ac_tx_prefix, s_ac_rx_prefix));

        const std::string& status = *texts.back();
        // The forms use the skip values differently. The plain form skips a line whose status is
        // either value; the "_v12" form needs the first value in the status and the second one in
        // the third TX setting, both at once.
        const bool skipped = v12 ? status == first_skip_value && *texts[THIRD_TX] == second_skip_value
                                 : status == first_skip_value || status == second_skip_value;
        // These defaults stand for a skipped line and for a line whose two rates are both 0: no
        // row at all.
        int rows = 0;
        int mode = VELOT3_NO_SINGLE_ROW;
        if (!skipped)
        {
            if (tx_rate != 0 && rx_rate == 0)
            {
                rows = 1;
                mode = VELOT3_TX_ONLY;
            }
            else if (tx_rate == 0 && rx_rate != 0)
            {
                rows = 1;
                mode = VELOT3_RX_ONLY;
            }
            else if (tx_rate != 0 && rx_rate != 0)
            {
                // A shared row needs equal rates and matching settings. Two rates of 10312500000
                // with matching pairs give 1 row for both directions; if one pair differs, or RX
                // runs at another rate, the line gets 2 rows.
                const bool one_row = tx_rate == rx_rate && settings_match;
                rows = one_row ? 1 : 2;
                mode = one_row ? VELOT3_RX_AND_TX : VELOT3_NO_SINGLE_ROW;
            }
        }
        // Together with the incomplete branch this gives exactly one entry per line, which the
        // size checks of the later steps rely on.
        num_rows_per_line.push_back(rows);
        operation_modes.push_back(mode);
    }
}

// Runs the plan through the public function of the chosen form, so the rules and outside callers
// get the same row counts.
ROW_PLAN make_plan(const VELOT3_CALL& call, const PLAN_PARAMETERS& parameters)
{
    ROW_PLAN plan;
    // Both functions have the same signature, so one pointer and one call serve both forms.
    const auto compute = parameters.v12 ? &get_velot3_rows_per_line_v12 : &get_velot3_rows_per_line;
    compute(call.data, call.format, call.target, call.block_type, parameters.keys, parameters.first_skip_value,
            parameters.second_skip_value, call.messages, plan.rows, plan.modes);
    return plan;
}

// A line's TX and RX values.
struct LINE_VALUES
{
    // Both texts stay empty for a line whose keys could not all be found.
    std::string tx;
    std::string rx;
};

// Appends the values of one line's planned rows; a one-row line of both
// directions takes the value given for it.
void place_line(int rows,
                int mode,
                const std::string& tx,
                const std::string& rx,
                const std::string& both,
                std::vector<std::string>& values)
{
    switch (rows)
    {
    // One empty value keeps the column as long as those of the other rules, which also give an
    // incomplete line one row.
    case s_velot3_incomplete_line:
        values.emplace_back();
        break;
    case 1:
        // Only a one-row line looks at the mode. Anything other than RX only or both directions
        // falls to the TX value.
        values.push_back(mode == VELOT3_RX_ONLY ? rx : mode == VELOT3_RX_AND_TX ? both : tx);
        break;
    case 2:
        // TX comes before RX; all rules must keep this order, or the values of one row would come
        // from different directions.
        values.push_back(tx);
        values.push_back(rx);
        break;
    // A line with 0 rows appends nothing, so later values move up.
    default:
        break;
    }
}

// Appends the values of every line's planned rows, the TX value standing
// for both directions.
void place_lines(const ROW_PLAN& plan, const std::vector<LINE_VALUES>& lines, std::vector<std::string>& values)
{
    // Plan and values are matched by index, so each line must have delivered one entry, even if it
    // is empty.
    ZAN_ASSERT(lines.size() == plan.rows.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        place_line(plan.rows[i], plan.modes[i], lines[i].tx, lines[i].rx, lines[i].tx, values);
}

// The TX and RX values of each line of the block, in order: visit gets the
// line and its position in the block (from 1).
std::vector<LINE_VALUES> collect_line_values(const VELOT3_CALL& call,
                                             const std::function<LINE_VALUES(const IMPORT_LINE&, std::size_t)>& visit)
{
    std::vector<LINE_VALUES> collected;
    const IMPORT_LINES* lines = find_import_block(call.data, call.block_type);
    // The plan is empty for a missing block too, so the two sizes still agree.
    if (lines == nullptr)
        return collected;
    std::size_t row = 0;
    // Exactly one result is stored per line, whatever visit finds. The position passed on is
    // therefore always one above the index of the result in the vector.
    for (const IMPORT_LINE* line : *lines)
        collected.push_back(visit(*line, ++row));
    return collected;
}

// Looks up every key, reporting each absent one; true when all are present.
bool lookup_all(const VELOT3_CALL& call,
                const IMPORT_LINE& line,
                std::size_t row,
                const std::vector<std::string>& keys,
                std::vector<const std::string*>& texts)
{
    bool complete = true;
    for (const std::string& key : keys)
    {
        // Stores a null for an absent key, so the texts keep the order of the keys. They may be
        // dereferenced only when the function returns true.
        texts.push_back(call.lookup(line, row, key));
        complete = complete && texts.back() != nullptr;
    }
    return complete;
}

// Writes one of three caller-given texts per row. No line has to be read again, since the plan
// alone decides.
void import_operation_mode(const VELOT3_CALL& call,
                           const RULE_PARAMETER_LIST& parameters,
                           bool v12,
                           std::vector<std::string>& values)
{
    const std::size_t plan_size = v12 ? s_plan_parameter_count_v12 : s_plan_parameter_count;
    // Three texts follow the plan in the order both, TX only, RX only: 16 parameters in the plain
    // form and 14 in the "_v12" form.
    check_parameter_count(parameters, plan_size + 3);
    const PLAN_PARAMETERS plan_parameters = read_plan_parameters(parameters, 0, v12);
    const std::string& both_text = parameter_text(parameters, plan_size);
    const std::string& tx_only_text = parameter_text(parameters, plan_size + 1);
    const std::string& rx_only_text = parameter_text(parameters, plan_size + 2);

    const ROW_PLAN plan = make_plan(call, plan_parameters);
    // A two-row line gets the TX-only text and then the RX-only text; the text for both directions
    // is used just for shared rows.
    for (std::size_t i = 0; i < plan.rows.size(); ++i)
        place_line(plan.rows[i], plan.modes[i], tx_only_text, rx_only_text, both_text, values);
}

// Converts each direction's rate to megabits per second and doubles it when the second setting of
// that direction ends with the given suffix.
void import_datarate(const VELOT3_CALL& call,
                     const RULE_PARAMETER_LIST& parameters,
                     bool v12,
                     std::vector<std::string>& values)
{
    const std::size_t plan_size = v12 ? s_plan_parameter_count_v12 : s_plan_parameter_count;
    check_parameter_count(parameters, plan_size + 1);
    const PLAN_PARAMETERS plan_parameters = read_plan_parameters(parameters, 0, v12);
    const std::string& doubling_suffix = parameter_text(parameters, plan_size);

    const ROW_PLAN plan = make_plan(call, plan_parameters);
    // All four are plan keys, so a line that lacks one is also incomplete in the plan, and its
    // empty values are not placed. The rates sit at 0 and 1, the settings that decide the doubling
    // at 2 and 3.
    const std::vector<std::string> keys = {plan_parameters.keys[TX_RATE], plan_parameters.keys[RX_RATE],
                                           plan_parameters.keys[SECOND_TX], plan_parameters.keys[SECOND_RX]};
    const auto rate = [&doubling_suffix](const std::string& rate_text, const std::string& setting) {
        // The suffix is compared with its case. A rate of 10312500000 becomes 10312.5, or 20625
        // when the setting ends with the suffix.
        const double factor = boost::algorithm::ends_with(setting, doubling_suffix) ? 2.0 : 1.0;
        return HELPERS::double_to_string(static_cast<double>(HELPERS::binary_string_to_integer(rate_text)) *
                                         s_mbps_per_bps * factor);
    };
    const std::vector<LINE_VALUES> lines = collect_line_values(call, [&](const IMPORT_LINE& line, std::size_t row) {
        std::vector<const std::string*> texts;
        if (!lookup_all(call, line, row, keys, texts))
            return LINE_VALUES();
        return LINE_VALUES{rate(*texts[0], *texts[2]), rate(*texts[1], *texts[3])};
    });
    place_lines(plan, lines, values);
}

// Counts channels from the line alone: a direction uses 2 when its second setting has the doubling
// suffix and the status is one of two given texts, otherwise 1. The "_v12" form has to look at
// neighbouring lines instead.
void import_plain_channel_counts(const VELOT3_CALL& call,
                                 const RULE_PARAMETER_LIST& parameters,
                                 std::vector<std::string>& values)
{
    check_parameter_count(parameters, s_plan_parameter_count + 3);
    const PLAN_PARAMETERS plan_parameters = read_plan_parameters(parameters, 0, false);
    const std::string& doubling_suffix = parameter_text(parameters, s_plan_parameter_count);
    const std::string& first_pair_status = parameter_text(parameters, s_plan_parameter_count + 1);
    const std::string& second_pair_status = parameter_text(parameters, s_plan_parameter_count + 2);

    const ROW_PLAN plan = make_plan(call, plan_parameters);
    const std::vector<std::string> keys = {plan_parameters.keys[SECOND_TX], plan_parameters.keys[SECOND_RX],
                                           plan_parameters.status_key()};
    const std::vector<LINE_VALUES> lines = collect_line_values(call, [&](const IMPORT_LINE& line, std::size_t row) {
        std::vector<const std::string*> texts;
        if (!lookup_all(call, line, row, keys, texts))
            return LINE_VALUES();
        // The status applies to both directions, while the suffix is tested per direction, so a
        // two-row line can give "2" for TX and "1" for RX.
        const bool paired = *texts[2] == first_pair_status || *texts[2] == second_pair_status;
        const auto count = [&](const std::string& setting) {
            return paired && boost::algorithm::ends_with(setting, doubling_suffix) ? "2" : "1";
        };
        return LINE_VALUES{count(*texts[0]), count(*texts[1])};
    });
    place_lines(plan, lines, values);
}

// The name of a channel of a die: the die's name, "_ch" and the index.
std::string channel_name(const std::string& die_name, int index)
{
    // Both the register and the partner sets use this spelling, which is what lets them find each
    // other: die "X" and index 2 give "X_ch2".
    return die_name + s_channel_infix + HELPERS::int_to_string(index);
}

// The "_v12" channel counts pair neighbouring channels across the lines: an
// even channel whose setting ends with the doubling suffix is registered,
// and an odd channel that is unused on that side (or whose status is the
// first skip value, for both sides) names its even neighbour as partner.
// Registered partners count 2 on that side.
void import_channel_counts_v12(const VELOT3_CALL& call,
                               const RULE_PARAMETER_LIST& parameters,
                               std::vector<std::string>& values)
{
    // The 11 plan parameters and three more, but not in one run: the suffix, the channel name key
    // and the channel index key sit between the setting keys and the status key. This is why
    // read_plan_parameters does not fit here.
    check_parameter_count(parameters, 14);
    PLAN_PARAMETERS plan_parameters;
    plan_parameters.v12 = true;
    for (std::size_t i = 0; i < 8; ++i)
        plan_parameters.keys.push_back(parameter_text(parameters, i));
    const std::string& doubling_suffix = parameter_text(parameters, 8);
    const std::string& channel_name_key = parameter_text(parameters, 9);
    const std::string& channel_index_key = parameter_text(parameters, 10);
    // Added after the eight rate and setting keys, because the status key must be the last of the
    // nine.
    plan_parameters.keys.push_back(parameter_text(parameters, 11));
    plan_parameters.first_skip_value = parameter_text(parameters, 12);
    plan_parameters.second_skip_value = parameter_text(parameters, 13);

    const ROW_PLAN plan = make_plan(call, plan_parameters);

    // One register (channel name -> line position from 0) and one partner
    // set per direction, for this call only.
    struct SIDE
    {
        // A name that occurs twice keeps the position of its last line.
        std::unordered_map<std::string, std::size_t> registered;
        // A set, because an odd channel can name the same partner by its status and again by its
        // setting.
        std::set<std::string> partners;
    };
    SIDE tx_side;
    SIDE rx_side;
    // The name and index keys are not part of the plan. A line that lacks only one of them still
    // has its planned rows, which then stay empty.
    const std::vector<std::string> keys = {plan_parameters.keys[SECOND_TX],
                                           plan_parameters.keys[SECOND_RX],
                                           channel_name_key,
                                           channel_index_key,
                                           plan_parameters.keys[TX_RATE],
                                           plan_parameters.keys[RX_RATE],
                                           plan_parameters.status_key()};
    // First pass: each line gets a count of 1 and leaves its trace in the register or the partner
    // sets. The counts of 2 wait until all lines are read, since a partner may come before or
    // after its even channel.
    std::vector<LINE_VALUES> lines = collect_line_values(call, [&](const IMPORT_LINE& line, std::size_t row) {
        std::vector<const std::string*> texts;
        if (!lookup_all(call, line, row, keys, texts))
            return LINE_VALUES();
        const std::string& die_name = *texts[2];
        int index = 0;
        // An unreadable index is reported, and the line then goes on as channel 0, which is even.
        if (!HELPERS::stoi(*texts[3], index))
        {
            call.report_unexpected(row, channel_index_key, *texts[3]);
            index = 0;
        }
        const bool odd = index % 2 != 0;
        // The status speaks for the whole channel, so it offers the partner to both directions
        // whatever the settings say.
        if (*texts[6] == plan_parameters.first_skip_value && odd && index > 0)
        {
            tx_side.partners.insert(channel_name(die_name, index - 1));
            rx_side.partners.insert(channel_name(die_name, index - 1));
        }
        const auto pair_side = [&](SIDE& side, const std::string& setting, const std::string& rate_text) {
            // Without the suffix a direction neither registers nor names a partner, so an odd
            // channel with a zero rate must have the suffix too.
            if (!boost::algorithm::ends_with(setting, doubling_suffix))
                return;
            // The position counts from 1 and the vector from 0, hence the subtraction.
            if (!odd)
                side.registered[channel_name(die_name, index)] = row - 1;
            else if (HELPERS::binary_string_to_integer(rate_text) == 0)
                side.partners.insert(channel_name(die_name, index - 1));
        };
        pair_side(tx_side, *texts[0], *texts[4]);
        pair_side(rx_side, *texts[1], *texts[5]);
        return LINE_VALUES{"1", "1"};
    });

    // Second pass: only a name that is both registered and a partner counts 2. If "X_ch2" has the
    // suffix on TX alone and "X_ch3" has the first skip value as status, "X_ch2" gets 2 for TX and
    // keeps 1 for RX.
    for (const std::string& name : tx_side.partners)
    {
        const auto found = tx_side.registered.find(name);
        if (found != tx_side.registered.end())
            lines[found->second].tx = "2";
    }
    // The same match for RX, kept apart so that a pairing in one direction does not change the
    // other.
    for (const std::string& name : rx_side.partners)
    {
        const auto found = rx_side.registered.find(name);
        if (found != rx_side.registered.end())
            lines[found->second].rx = "2";
    }
    place_lines(plan, lines, values);
}

// The two forms differ in parameter layout and in method, not just in the plan, so this only picks
// one and gives the rule macro the signature it calls.
void import_channel_counts(const VELOT3_CALL& call,
                           const RULE_PARAMETER_LIST& parameters,
                           bool v12,
                           std::vector<std::string>& values)
{
    if (v12)
        import_channel_counts_v12(call, parameters, values);
    else
        import_plain_channel_counts(call, parameters, values);
}

// Takes the width from the number that follows a given prefix in the first setting of each
// direction, unless the line is marked as having zero width.
void import_interface_width(const VELOT3_CALL& call,
                            const RULE_PARAMETER_LIST& parameters,
                            bool v12,
                            std::vector<std::string>& values)
{
    const std::size_t plan_size = v12 ? s_plan_parameter_count_v12 : s_plan_parameter_count;
    // The plain form has two extra parameters for the zero-width key and value, 17 in all; the
    // "_v12" form has 13.
    check_parameter_count(parameters, plan_size + (v12 ? 2 : 4));
    const PLAN_PARAMETERS plan_parameters = read_plan_parameters(parameters, 0, v12);
    const std::string& tx_prefix = parameter_text(parameters, plan_size);
    const std::string& rx_prefix = parameter_text(parameters, plan_size + 1);
    // The "_v12" form reads a zero width from the status and the first skip
    // value.
    const std::string& zero_width_key = v12 ? plan_parameters.status_key() : parameter_text(parameters, plan_size + 2);
    // Positions 2 and 3 after the plan exist only in the plain form, so the choice must be made
    // before they are read.
    const std::string& zero_width_value =
        v12 ? plan_parameters.first_skip_value : parameter_text(parameters, plan_size + 3);

    const ROW_PLAN plan = make_plan(call, plan_parameters);
    const std::vector<std::string> keys = {plan_parameters.keys[FIRST_TX], plan_parameters.keys[FIRST_RX],
                                           zero_width_key};
    const std::vector<LINE_VALUES> lines = collect_line_values(call, [&](const IMPORT_LINE& line, std::size_t row) {
        std::vector<const std::string*> texts;
        if (!lookup_all(call, line, row, keys, texts))
            return LINE_VALUES();
        // Tested before the settings are parsed, so a zero-width line gives "0" for both
        // directions without messages about settings that hold no number.
        if (*texts[2] == zero_width_value)
            return LINE_VALUES{"0", "0"};
        const auto width = [&](const std::string& key, const std::string& text, const std::string& prefix) {
            int number = 0;
            // The prefix test must come first, as it ensures that substr starts inside the text.
            // With the prefix "W_", the text "W_32" gives "32".
            if (boost::algorithm::starts_with(text, prefix) && HELPERS::stoi(text.substr(prefix.size()), number))
                return HELPERS::int_to_string(number);
            // A wrong prefix or an unreadable number leaves only this direction empty; the other
            // one is still parsed.
            call.report_unexpected(row, key, text);
            return std::string();
        };
        LINE_VALUES widths;
        widths.tx = width(keys[0], *texts[0], tx_prefix);
        widths.rx = width(keys[1], *texts[1], rx_prefix);
        return widths;
    });
    place_lines(plan, lines, values);
}

// Numbers the rows from 1 across the whole block, or appends an empty value per row when numbering
// is off.
void import_row_number(const VELOT3_CALL& call,
                       const RULE_PARAMETER_LIST& parameters,
                       bool v12,
                       std::vector<std::string>& values)
{
    const std::size_t plan_size = v12 ? s_plan_parameter_count_v12 : s_plan_parameter_count;
    check_parameter_count(parameters, plan_size + (v12 ? 0 : 1));
    const PLAN_PARAMETERS plan_parameters = read_plan_parameters(parameters, 0, v12);
    // The "_v12" form always numbers and has no parameter for it; the short circuit keeps the
    // absent one from being read.
    const bool numbered = v12 || bool_parameter(parameters, plan_size);

    const ROW_PLAN plan = make_plan(call, plan_parameters);
    // Runs on from line to line. Row counts of 1, 2, 0 and then an incomplete line give 1, then 2
    // and 3, then nothing, then 4.
    int counter = 1;
    for (const int rows : plan.rows)
    {
        // An incomplete line takes one row here as in the other rules, and it does get a number.
        const int planned = rows == s_velot3_incomplete_line ? 1 : rows;
        for (int i = 0; i < planned; ++i)
            values.push_back(numbered ? HELPERS::int_to_string(counter++) : std::string());
    }
}

// Runs the named import rule on the block and spreads its one value per line
// over the planned rows by the direction text.
void import_function_output_for_multi_row(const VELOT3_CALL& call,
                                          const RULE_PARAMETER_LIST& parameters,
                                          bool v12,
                                          std::vector<std::string>& values)
{
    // The parameters are the direction, the plan, the name of the rule to run and then that rule's
    // own parameters. The name thus sits at index 14 in the plain form and 12 in the "_v12" form.
    const std::size_t plan_size = v12 ? s_plan_parameter_count_v12 : s_plan_parameter_count;
    check_minimum_parameter_count(parameters, plan_size + 2);
    const std::string& direction = parameter_text(parameters, 0);
    const PLAN_PARAMETERS plan_parameters = read_plan_parameters(parameters, 1, v12);
    const std::string& function_name = parameter_text(parameters, plan_size + 1);

    const IMPORT_FUNCTION function = get_import_function(function_name);
    // A list of its own, because import functions take theirs by non-const reference while this
    // one is const. It is empty when nothing follows the name.
    RULE_PARAMETER_LIST inner_parameters(parameters.begin() + static_cast<std::ptrdiff_t>(plan_size + 2),
                                         parameters.end());
    std::vector<std::string> line_values;
    // The inner rule writes to a local vector, since its values can go into the output only once
    // the rows are known. It runs before the plan, so its messages come first.
    function(call.data, call.format, call.target, call.target_id, *call.named_parameters, call.block_type,
             inner_parameters, call.messages, line_values);

    const ROW_PLAN plan = make_plan(call, plan_parameters);
    const std::vector<int>& num_rows_per_line = plan.rows;
    // The named rule must append exactly one value per line of the block. A rule that leaves out
    // lines or spreads them over rows itself does not fit here.
    ZAN_ASSERT(line_values.size() == num_rows_per_line.size());

    // Any other direction text sets neither flag, and both rows of a two-row line then stay empty.
    const bool to_tx = direction == s_rx_and_tx || direction == s_tx_only;
    const bool to_rx = direction == s_rx_and_tx || direction == s_rx_only;
    for (std::size_t i = 0; i < line_values.size(); ++i)
    {
        const std::string& value = line_values[i];
        const int mode = plan.modes[i];
        switch (num_rows_per_line[i])
        {
        case s_velot3_incomplete_line:
            values.emplace_back();
            break;
        case 1:
            // A single row is emptied only when its direction is the opposite of the requested
            // one. A row shared by both directions takes the value whatever the direction text
            // says.
            if ((mode == VELOT3_TX_ONLY && direction == s_rx_only) ||
                (mode == VELOT3_RX_ONLY && direction == s_tx_only))
                values.emplace_back();
            else
                values.push_back(value);
            break;
        case 2:
            // With "TX ONLY" a two-row line gives the value and then an empty text; with "RX AND
            // TX" both rows repeat the value.
            values.push_back(to_tx ? value : std::string());
            values.push_back(to_rx ? value : std::string());
            break;
        // The inner rule's value of a line without rows is dropped.
        default:
            break;
        }
    }
}
} // namespace

// Entry to the row plan for the eleven-key form. It appends one row count and one mode per line,
// and nothing when the block is absent.
void ZANO_IMPORT_FUNCTIONS_KZ::get_velot3_rows_per_line(IMPORT_DATA* import_data,
                                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                                        const FIELD_TYPE_DESCRIPTION* target,
                                                        const std::string* block_type,
                                                        const std::vector<std::string>& plan_keys,
                                                        const std::string& first_skip_value,
                                                        const std::string& second_skip_value,
                                                        std::vector<std::string>* messages,
                                                        std::vector<int>& num_rows_per_line,
                                                        std::vector<int>& operation_modes)
{
    // The two nulls stand for the target id and the named parameters, which planning does not
    // touch.
    const VELOT3_CALL call{import_data, import_format, target, block_type, messages, nullptr, nullptr};
    plan_lines(call, plan_keys, first_skip_value, second_skip_value, false, num_rows_per_line, operation_modes);
}

// The same plan from nine keys, without the fourth setting pair and with both skip values required
// together.
void ZANO_IMPORT_FUNCTIONS_KZ::get_velot3_rows_per_line_v12(IMPORT_DATA* import_data,
                                                            IMPORT_DATA::IMPORT_FORMAT import_format,
                                                            const FIELD_TYPE_DESCRIPTION* target,
                                                            const std::string* block_type,
                                                            const std::vector<std::string>& plan_keys,
                                                            const std::string& first_skip_value,
                                                            const std::string& second_skip_value,
                                                            std::vector<std::string>* messages,
                                                            std::vector<int>& num_rows_per_line,
                                                            std::vector<int>& operation_modes)
{
    const VELOT3_CALL call{import_data, import_format, target, block_type, messages, nullptr, nullptr};
    plan_lines(call, plan_keys, first_skip_value, second_skip_value, true, num_rows_per_line, operation_modes);
}

// Each rule in its plain form and in its "_v12" form.
#define VELOT3_IMPORT_RULE(NAME, IMPLEMENTATION, V12)                                                               \
    void ZANO_IMPORT_FUNCTIONS_KZ::NAME(IMPORT_DATA* import_data, IMPORT_DATA::IMPORT_FORMAT import_format,         \
                                        const FIELD_TYPE_DESCRIPTION* target, const FIELD_TYPE_ID* target_id,       \
                                        NAMED_RULE_PARAMETERS& named_translation_parameters,                        \
                                        const std::string* block_type, RULE_PARAMETER_LIST& translation_parameters, \
                                        std::vector<std::string>* messages, std::vector<std::string>& values)       \
    {                                                                                                               \
        IMPLEMENTATION(                                                                                             \
            {import_data, import_format, target, block_type, messages, target_id, &named_translation_parameters},   \
            translation_parameters, V12, values);                                                                   \
    }
// Defines a rule twice from one implementation, passing the form as a flag. The second name is
// made by joining "_v12" to the first, so both must be declared in the namespace.
#define VELOT3_IMPORT_RULES(NAME, IMPLEMENTATION)   \
    VELOT3_IMPORT_RULE(NAME, IMPLEMENTATION, false) \
    VELOT3_IMPORT_RULE(NAME##_v12, IMPLEMENTATION, true)

// Each implementation named here must take the call, the parameters, the form flag and the values,
// in that order. A further rule needs one more line of this kind.
VELOT3_IMPORT_RULES(import_velot3_operation_mode, import_operation_mode)
VELOT3_IMPORT_RULES(import_velot3_datarate, import_datarate)
VELOT3_IMPORT_RULES(import_velot3_channel_counts, import_channel_counts)
VELOT3_IMPORT_RULES(import_velot3_pcs_pma_interface_width, import_interface_width)
VELOT3_IMPORT_RULES(import_velot3_row_number, import_row_number)
VELOT3_IMPORT_RULES(import_velot3_function_output_for_multi_row, import_function_output_for_multi_row)
