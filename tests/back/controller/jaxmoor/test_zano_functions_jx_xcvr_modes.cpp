/*
 * Checks the transceiver rules for the protocol mode in the current and the beta2 line format,
 * together with the beta2 rules for DFE, operation mode, VOD, voltage and transmitter PLL settings
 * and the warnings for unsupported fields. run_rule() looks a rule up by name, gives it typed
 * parameters and runs it on the block's lines, adding to the values and messages passed in as
 * so_far. expect_lines() does this for one line at a time, so its messages speak of row 1. Several
 * expected messages are spelled out in full here, which ties the tests to their exact wording.
 */
#include "rule_function_calls.h"
#include "written_export_file.h"
#include "zan_failure.h"

#include "block_import_rule.h"
#include "field_type_description.h"
#include "function_maps_auto.h"
#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_block = "xcvr_channel";
const IMPORT_DATA::IMPORT_FORMAT s_format = IMPORT_DATA::ZAN_FORMAT;
const std::string s_rx_mode = "hd_pcs_channel#prot_mode_rx";
const std::string s_tx_mode = "hd_pcs_channel#prot_mode_tx";
const std::string s_hip = "hd_pcs_channel#hip_en";
const std::string s_rx_rate = "hssi_datarate_rx";
const std::string s_tx_rate = "hssi_datarate_tx";

typedef std::vector<std::string> TEXTS;
typedef std::vector<std::pair<std::string, std::string>> KEYS;

std::string rule(const std::string& name)
{
    return "ZANO_IMPORT_FUNCTIONS_JX::" + name;
}

// An export line of the transceiver block from key and value pairs.
std::string channel(const KEYS& keys)
{
    std::string line = "BLOCK," + s_block;
    for (const auto& key : keys)
        line += "," + key.first + "," + key.second;
    return line;
}

// A current-format channel of both directions at one rate.
std::string modes_channel(const std::string& tx, const std::string& rx, const std::string& hip)
{
    // Equal rates keep the line to a single row, so a table of modes can expect one value per
    // line. The transmitter's mode is the first argument, ahead of the receiver's.
    return channel({{s_tx_mode, tx}, {s_rx_mode, rx}, {s_hip, hip}, {s_rx_rate, "6e8"}, {s_tx_rate, "6e8"}});
}

// A beta2 channel.
std::string beta2_channel(const std::string& mode, const std::string& has_hip, const std::string& direct)
{
    return channel({{"hssi_mode", mode}, {"pcs_has_hip", has_hip}, {"pma_direct_active", direct}});
}

// The field every rule fills unless a test brings its own: a text field
// shown as "Target".
const FIELD_TYPE_DESCRIPTION& plain_target()
{
    // Both statics are set up on the first call only. The lambda that initialises s_named fills in
    // s_target, which must therefore be declared before it. Callers may keep the reference, as the
    // field lives until the program ends.
    static FIELD_TYPE_DESCRIPTION s_target;
    static const bool s_named = [] {
        s_target.set_data_type(FIELD_DATA_TYPE::STRING);
        s_target.set_display_name("Target");
        return true;
    }();
    // Keeps compilers from warning that s_named is never read; it exists only for its initialiser.
    static_cast<void>(s_named);
    return s_target;
}

// Runs the registered rule on the transceiver block of the file, on top of
// what a field's earlier rules left in the values and messages.
IMPORT_RESULT run_rule(const std::string& name,
                       const std::vector<PARAMETER_TEXT>& parameters,
                       IMPORT_DATA& data,
                       IMPORT_RESULT so_far = {},
                       const FIELD_TYPE_DESCRIPTION& target = plain_target())
{
    // The rule object belongs to the REFERENCE and has to outlive the call below, which is given
    // its parameter lists.
    BLOCK_IMPORT_RULE::REFERENCE call(new BLOCK_IMPORT_RULE(get_import_function(rule(name))));
    add_parameters(*call, parameters);
    // Messages go in by pointer and values by reference; both are members of so_far, so the rule
    // appends directly to what is returned.
    call->get_function()(&data, s_format, &target, nullptr, call->get_named_translation_parameters(), &s_block,
                         call->get_translation_parameters(), &so_far.messages, so_far.values);
    return so_far;
}

// For rules whose parameters are all text. Lists with whole numbers, as the voltage map needs, are
// written out with p_string and p_int.
std::vector<PARAMETER_TEXT> texts(const TEXTS& parameters)
{
    std::vector<PARAMETER_TEXT> typed;
    for (const std::string& text : parameters)
        typed.push_back(p_string(text));
    return typed;
}

IMPORT_RESULT run_lines(const std::string& name, const TEXTS& parameters, const TEXTS& lines)
{
    // The file object must stay alive while the rule reads its data.
    WRITTEN_EXPORT_FILE file(lines);
    return run_rule(name, texts(parameters), file.data());
}

std::string row_notice(unsigned row, const std::string& tail)
{
    return "Row " + std::to_string(row) + tail;
}

std::string default_message(unsigned row)
{
    // Expected when a needed key is missing and, in the beta2 format, also for an unknown mode. An
    // unknown pair of modes in the current format gives unsupported_message() instead.
    return row_notice(row,
                      ": Error importing a valid value. Field \"Target\" will be set to default value, which may also "
                      "impact import of other fields, such as data rate. Please review XCVR page to ensure that "
                      "field values are set appropriately for your application.");
}

std::string hip_message(unsigned row)
{
    // Goes with a value that is filled: the mode is given as the variant without the hard IP when
    // the flag's text is not recognised.
    return row_notice(row,
                      ": Error importing a valid value. Field \"Target\" will be set assuming HIP is disabled. Please "
                      "review this field to ensure that this is appropriate for your application.");
}

std::string direct_message(unsigned row)
{
    // The fallback here is the enabled state, the reverse of hip_message(), where an unreadable
    // flag counts as disabled.
    return row_notice(row,
                      ": Error importing a valid value. Field \"Target\" will be set assuming PCS Direct mode is "
                      "enabled. Please review this field to ensure that this is appropriate for your application.");
}

std::string unsupported_message(unsigned row)
{
    return row_notice(row, ": Unsupported RX/TX protocol mode. Field \"Target\" will be set to default, which may also "
                           "impact import of other fields, such as data rate. Please review XCVR page to ensure that "
                           "field values are set appropriately for your application.");
}

std::string missing(unsigned row, const std::string& key)
{
    return make_row_missing_keys_message(row, &plain_target(), s_block, key, s_format);
}

std::string unexpected(unsigned row, const std::string& key, const std::string& value)
{
    return make_row_unexpected_values_message(row, &plain_target(), s_block, key, value, s_format);
}

std::string row_error(unsigned row)
{
    return make_row_import_error_message(row, &plain_target());
}

// One line and what a rule gives for it.
struct LINE_CASE
{
    std::string line;
    TEXTS values;
    TEXTS messages;
};

// Runs the rule on each line alone (as row 1) and compares.
void expect_lines(const std::string& name, const TEXTS& parameters, const std::vector<LINE_CASE>& cases)
{
    for (const LINE_CASE& c : cases)
    {
        // Adds the line's text to a failure report, since the comparisons below are shared by all
        // cases.
        SCOPED_TRACE(c.line);
        const IMPORT_RESULT result = run_lines(name, parameters, {c.line});
        EXPECT_EQ(result.values, c.values);
        EXPECT_EQ(result.messages, c.messages);
    }
}
} // namespace

TEST(JxXcvrProtocolMode, PcieGenerationsByHardIp)
{
    std::vector<LINE_CASE> cases;
    // The type must be spelled out: with auto the elements would be plain character pointers,
    // which cannot be joined with + to the literals below.
    for (const std::string generation : {"1", "2", "3"})
    {
        const std::string tx = "PCIE_G" + generation + "_CAPABLE_TX";
        const std::string rx = "PCIE_G" + generation + "_CAPABLE_RX";
        const std::string hip = "pcie" + generation + "_hip";
        const std::string no_hip = "pcie" + generation + "_no_hip";
        cases.push_back({modes_channel(tx, rx, "ENABLE"), {hip}, {}});
        cases.push_back({modes_channel(tx, rx, "DISABLE"), {no_hip}, {}});
        // Only the exact texts ENABLE and DISABLE are understood. TRUE and the lower-case enable
        // both end up without the hard IP and with a message, so a spelling variant never turns it
        // on.
        cases.push_back({modes_channel(tx, rx, "TRUE"), {no_hip}, {hip_message(1)}});
        cases.push_back({modes_channel(tx, rx, "enable"), {no_hip}, {hip_message(1)}});
    }
    expect_lines("jx_xcvr_get_pcs_hip_mode", {}, cases);
}

TEST(JxXcvrProtocolMode, RowsMatchingOnBothOrOneDirection)
{
    struct CASE
    {
        const char* tx;
        const char* rx;
        const char* value; // "" for an unsupported pair
    };
    // The first group needs both directions to fit: GIGE_TX with a disabled receiver is
    // unsupported. The second group accepts one fitting direction whatever the other says. Where
    // two rows could match, order decides: BASIC_8GPCS_TX alone gives basic, but with
    // BASIC_8GPCS_RM_ENABLE_RX it gives basic_rm. SQWAVE counts for the transmitter only.
    const std::vector<CASE> table = {
        // Rows that need both directions.
        {"PCIE_G1_CAPABLE_TX", "DISABLED_PROT_MODE_RX", ""},
        {"DISABLED_PROT_MODE_TX", "PCIE_G3_CAPABLE_RX", ""},
        {"PCIE_G1_CAPABLE_TX", "PCIE_G2_CAPABLE_RX", ""},
        {"GIGE_TX", "GIGE_RX", "gige"},
        {"GIGE_TX", "DISABLED_PROT_MODE_RX", ""},
        {"DISABLED_PROT_MODE_TX", "GIGE_RX", ""},
        {"BASIC_8GPCS_TX", "BASIC_8GPCS_RM_ENABLE_RX", "basic_rm"},
        {"DISABLED_PROT_MODE_TX", "BASIC_8GPCS_RM_ENABLE_RX", ""},
        // Rows that match on one direction alone.
        {"GIGE_1588_TX", "DISABLED_PROT_MODE_RX", "gige"},
        {"DISABLED_PROT_MODE_TX", "GIGE_1588_RX", "gige"},
        {"BASIC_8GPCS_TX", "BASIC_8GPCS_RM_DISABLE_RX", "basic"},
        {"BASIC_8GPCS_TX", "DISABLED_PROT_MODE_RX", "basic"},
        {"OTHER_TX", "BASIC_8GPCS_RM_DISABLE_RX", "basic"},
        {"PRBS_TX", "OTHER_RX", "basic"},
        {"OTHER_TX", "PRBS_RX", "basic"},
        {"SQWAVE_TX", "OTHER_RX", "basic"},
        {"OTHER_TX", "SQWAVE_RX", ""},
        {"CPRI_8B10B_TX", "OTHER_RX", "cpri"},
        {"OTHER_TX", "CPRI_8B10B_RX", "cpri"},
        {"BASIC_10GPCS_TX", "OTHER_RX", "basic_10g"},
        {"OTHER_TX", "BASIC_10GPCS_RX", "basic_10g"},
        {"PCS_DIRECT_TX", "OTHER_RX", "basic_pcs_direct"},
        {"OTHER_TX", "PCS_DIRECT_RX", "basic_pcs_direct"},
        {"INTERLAKEN_TX", "OTHER_RX", "interlaken"},
        {"OTHER_TX", "INTERLAKEN_RX", "interlaken"},
        {"SFIS_TX", "OTHER_RX", "sfis"},
        {"OTHER_TX", "SFIS_RX", "sfis"},
        {"TENG_BASER_TX", "DISABLED_PROT_MODE_RX", "teng_baser"},
        {"OTHER_TX", "TENG_BASER_RX", "teng_baser"},
        {"PRP_TX", "OTHER_RX", "teng_baser"},
        {"OTHER_TX", "PRP_RX", "teng_baser"},
        {"TENG_1588_BASER_TX", "OTHER_RX", "teng_baser_1588"},
        {"OTHER_TX", "TENG_1588_BASER_RX", "teng_baser_1588"},
        {"TENG_SDI_TX", "OTHER_RX", "teng_baser_1588"},
        {"OTHER_TX", "TENG_SDI_RX", "teng_baser_1588"},
        {"TENG_BASEKR_KRFEC_TX", "OTHER_RX", "teng_baser_fec"},
        {"OTHER_TX", "TENG_BASEKR_KRFEC_RX", "teng_baser_fec"},
        {"FORTYG_BASEKR_KRFEC_TX", "OTHER_RX", "teng_baser_fec"},
        {"OTHER_TX", "FORTYG_BASEKR_KRFEC_RX", "teng_baser_fec"},
        {"BASIC_10GPCS_KRFEC_TX", "OTHER_RX", "teng_baser_fec"},
        {"OTHER_TX", "BASIC_10GPCS_KRFEC_RX", "teng_baser_fec"},
        {"PRP_KRFEC_TX", "OTHER_RX", "teng_baser_fec"},
        {"OTHER_TX", "PRP_KRFEC_RX", "teng_baser_fec"},
        // The first matching row wins: cpri comes before basic_pcs_direct.
        {"PCS_DIRECT_TX", "CPRI_8B10B_RX", "cpri"},
        // The hard-IP flag plays no part outside the PCIe rows.
        {"GIGE_1588_TX", "PCIE_G1_CAPABLE_RX", "gige"},
        // Neither row 13 nor row 14 names the 1588 KR-FEC modes.
        {"TENG_1588_BASEKR_KRFEC_TX", "TENG_1588_BASEKR_KRFEC_RX", ""},
        // Comparisons are exact.
        {"teng_baser_tx", "teng_baser_rx", ""},
        {"DISABLED_PROT_MODE_TX", "DISABLED_PROT_MODE_RX", ""},
    };
    std::vector<LINE_CASE> cases;
    for (const CASE& c : table)
    {
        const std::string value = c.value;
        // An empty value in the table stands for two expectations at once, an empty row and the
        // unsupported message. A supported pair must give no message at all.
        cases.push_back(
            {modes_channel(c.tx, c.rx, "DISABLE"), {value}, value.empty() ? TEXTS{unsupported_message(1)} : TEXTS{}});
    }
    expect_lines("jx_xcvr_get_pcs_hip_mode", {}, cases);
}

TEST(JxXcvrProtocolMode, MissingKeysGiveTheDefaultMessageOnce)
{
    // The mode TENG_BASER does not depend on the hard-IP flag, yet leaving that key out also gives
    // the default message. The keys are thus required before the modes are looked at.
    const KEYS known = {{s_tx_mode, "TENG_BASER_TX"}, {s_rx_mode, "TENG_BASER_RX"}, {s_hip, "DISABLE"}};
    for (std::size_t left_out = 0; left_out < known.size(); ++left_out)
    {
        KEYS keys = known;
        // The cast matches the iterator's signed offset type and avoids a sign conversion warning.
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(left_out));
        SCOPED_TRACE(known[left_out].first);
        expect_lines("jx_xcvr_get_pcs_hip_mode", {}, {{channel(keys), {""}, {default_message(1)}}});
    }
    // With all three keys gone there is still one message, not one per key.
    expect_lines("jx_xcvr_get_pcs_hip_mode", {}, {{channel({}), {""}, {default_message(1)}}});
}

TEST(JxXcvrProtocolMode, SplitLinesGiveTheirValueTwiceAndRowsCountOn)
{
    // Two earlier values take rows 1 and 2, so the first line starts at row 3. Three split lines
    // use two rows each and end at row 8.
    WRITTEN_EXPORT_FILE file({
        // Split, rows 3 and 4.
        channel({{s_tx_mode, "PCIE_G2_CAPABLE_TX"},
                 {s_rx_mode, "PCIE_G2_CAPABLE_RX"},
                 {s_hip, "TRUE"},
                 {s_rx_rate, "5e9"},
                 {s_tx_rate, "2.5e9"}}),
        // Split, unsupported, rows 5 and 6.
        channel({{s_tx_mode, "X_TX"}, {s_rx_mode, "Y_RX"}, {s_hip, "ENABLE"}, {s_rx_rate, "1"}, {s_tx_rate, "2"}}),
        // Split without the hard-IP key, rows 7 and 8.
        channel({{s_tx_mode, "SFIS_TX"}, {s_rx_mode, "SFIS_RX"}, {s_rx_rate, "1"}, {s_tx_rate, "2"}}),
        // One row, 9.
        modes_channel("INTERLAKEN_TX", "INTERLAKEN_RX", "DISABLE"),
        // One row, 10, unsupported.
        modes_channel("X_TX", "X_RX", "DISABLE"),
    });
    const IMPORT_RESULT result = run_rule("jx_xcvr_get_pcs_hip_mode", {}, file.data(), {{"a", "b"}, {}});
    // A split line repeats a single result, because both directions share one protocol mode. This
    // holds for the empty results too: rows 5 to 8 are four empty values from two lines.
    EXPECT_EQ(result.values, (TEXTS{"a", "b", "pcie2_no_hip", "pcie2_no_hip", "", "", "", "", "interlaken", ""}));
    // Problems of a split line are reported under its first row only: 3, 5 and 7, but not 4, 6 and
    // 8. A message repeated for the second row would break this list.
    EXPECT_EQ(result.messages,
              (TEXTS{hip_message(3), unsupported_message(5), default_message(7), unsupported_message(10)}));
}

TEST(JxXcvrProtocolMode, AFileWithoutTheBlockGivesNothing)
{
    // The file has a line of another block, so the lookup by block name is tested and not just an
    // empty file. The warning rules stay silent here too: they speak up only if the block occurs.
    WRITTEN_EXPORT_FILE file({"BLOCK,other,a,1"});
    for (const char* name :
         {"jx_xcvr_get_pcs_hip_mode", "jx_xcvr_get_pcs_hip_mode_jx_beta2_zan", "jx_xcvr_get_vod_jx_beta2_zan",
          "issue_warning_for_unused_xcvr_banks", "issue_warning_for_unused_xcvr_banks_ver6"})
    {
        const IMPORT_RESULT result = run_rule(name, {}, file.data());
        EXPECT_EQ(result.values, TEXTS()) << name;
        EXPECT_EQ(result.messages, TEXTS()) << name;
    }
}

TEST(JxXcvrProtocolMode, Beta2Modes)
{
    // Modes decided by hssi_mode alone. The loop below runs them with valid flags and with the
    // senseless x and y, and expects no message about the flags in either case.
    const std::vector<std::pair<const char*, const char*>> plain = {
        {"GIGE", "gige"},
        {"BASIC_RM", "basic_rm"},
        {"CPRI", "cpri"},
        {"BASIC_10G", "basic_10g"},
        {"INTERLAKEN_MODE", "interlaken"},
        {"SFIS", "sfis"},
        {"TENG_BASER", "teng_baser"},
        {"TEN_G_BASE_R_1588", "teng_baser_1588"},
        {"TEN_G_BASE_R_FEC", "teng_baser_fec"},
    };
    std::vector<LINE_CASE> cases;
    // The flags do not matter to these modes.
    for (const auto& mode : plain)
    {
        cases.push_back({beta2_channel(mode.first, "1", "1"), {mode.second}, {}});
        cases.push_back({beta2_channel(mode.first, "x", "y"), {mode.second}, {}});
    }
    for (const std::string generation : {"1", "2", "3"})
    {
        const std::string mode = "PCIE" + generation;
        cases.push_back({beta2_channel(mode, "1", "0"), {"pcie" + generation + "_hip"}, {}});
        cases.push_back({beta2_channel(mode, "0", "1"), {"pcie" + generation + "_no_hip"}, {}});
        // The flag yes is neither 1 nor 0 and is taken as no hard IP, with a message. The other
        // flag is not consulted for the PCIe modes: it is 1 in the case before and has no effect.
        cases.push_back({beta2_channel(mode, "yes", "0"), {"pcie" + generation + "_no_hip"}, {hip_message(1)}});
    }
    cases.push_back({beta2_channel("BASIC", "1", "1"), {"basic_pcs_direct"}, {}});
    cases.push_back({beta2_channel("BASIC", "1", "0"), {"basic"}, {}});
    // For BASIC it is pma_direct_active that decides: 1 gives basic_pcs_direct, 0 gives basic, and
    // an unreadable text gives basic_pcs_direct with a message. The hard-IP flag has no influence.
    cases.push_back({beta2_channel("BASIC", "0", "yes"), {"basic_pcs_direct"}, {direct_message(1)}});
    // Exact texts only.
    cases.push_back({beta2_channel("basic", "0", "0"), {""}, {default_message(1)}});
    // The number is part of an exact name, so PCIE4 does not become a pcie4 mode from its prefix.
    cases.push_back({beta2_channel("PCIE4", "1", "0"), {""}, {default_message(1)}});
    // Each of the three keys is needed, whatever the mode.
    cases.push_back({channel({{"pcs_has_hip", "1"}, {"pma_direct_active", "1"}}), {""}, {default_message(1)}});
    // GIGE ignores both flags when they are present, but their keys must still be on the line.
    cases.push_back({channel({{"hssi_mode", "GIGE"}, {"pma_direct_active", "1"}}), {""}, {default_message(1)}});
    cases.push_back({channel({{"hssi_mode", "GIGE"}, {"pcs_has_hip", "1"}}), {""}, {default_message(1)}});
    expect_lines("jx_xcvr_get_pcs_hip_mode_jx_beta2_zan", {}, cases);
}

TEST(JxXcvrProtocolMode, Beta2LinesFillOneRowEach)
{
    // Keys that split a current-format line leave a beta2 line whole.
    WRITTEN_EXPORT_FILE file({
        channel({{"hssi_mode", "CPRI"},
                 {"pcs_has_hip", "0"},
                 {"pma_direct_active", "0"},
                 {"rx_used", "1"},
                 {"tx_used", "1"},
                 {"hssi_vod", "30"},
                 {s_tx_mode, "CPRI_8B10B_TX"},
                 {s_rx_mode, "CPRI_8B10B_RX"},
                 {s_rx_rate, "1"},
                 {s_tx_rate, "2"}}),
        beta2_channel("GIGE", "0", "0"),
    });
    const IMPORT_RESULT modes = run_rule("jx_xcvr_get_pcs_hip_mode_jx_beta2_zan", {}, file.data(), {{"z"}, {}});
    EXPECT_EQ(modes.values, (TEXTS{"z", "cpri", "gige"}));
    const IMPORT_RESULT operation =
        run_rule("jx_xcvr_get_operation_mode_beta2", texts({"rx", "tx", "duplex"}), file.data());
    // The second line has neither used flag, so its row is empty and reported. That its number is
    // 2 confirms that the first line took a single row.
    EXPECT_EQ(operation.values, (TEXTS{"duplex", ""}));
    EXPECT_EQ(operation.messages, (TEXTS{row_error(2)}));
    // The voltage setting 30 gives 15. The second line has no hssi_vod and gets an empty value.
    EXPECT_EQ(run_rule("jx_xcvr_get_vod_jx_beta2_zan", {}, file.data()).values, (TEXTS{"15", ""}));
}

TEST(JxXcvrBeta2, DfeSettingsAreReportedForReview)
{
    // This test needs a field with allowed values, because the message shows a value's user string
    // where there is one. It has the display name of the common field, so that missing() and
    // unexpected() fit it as well.
    FIELD_TYPE_DESCRIPTION dfe;
    dfe.set_data_type(FIELD_DATA_TYPE::STRING);
    dfe.set_display_name("Target");
    dfe.add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, "Off"));
    dfe.add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, "On"));
    dfe.add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, "adaptive", "Adaptive mode"));
    // Unlike the other notices this one also accompanies values that were mapped without trouble,
    // as a request to check them.
    const auto review = [](unsigned row, const std::string& shown) {
        return "Row " + std::to_string(row) + ": Error importing a valid value. Field \"Target\" will be set to \"" +
               shown + "\". Please review this field to ensure that this is appropriate for your application.";
    };

    WRITTEN_EXPORT_FILE file({
        channel({{"dfe", "1"}}),
        channel({{"dfe", "2"}}),
        channel({{"other", "1"}}),
        channel({{"dfe", "3"}}),
        channel({{"dfe", "0"}}),
        channel({{"dfe", "4"}}),
    });
    // A later pair of the same export text replaces the earlier one; "fixed"
    // is no value of the field and has no user string.
    const IMPORT_RESULT result =
        run_rule("jx_xcvr_dfe_beta2", texts({"dfe", "0", "Off", "1", "Off", "1", "On", "3", "adaptive", "4", "fixed"}),
                 file.data(), {}, dfe);
    // The stored value and the shown one differ in row 4: the value is adaptive, the message says
    // Adaptive mode. In row 6 the message falls back to the value itself.
    EXPECT_EQ(result.values, (TEXTS{"On", "", "", "adaptive", "Off", "fixed"}));
    EXPECT_EQ(result.messages, (TEXTS{review(1, "On"), unexpected(2, "dfe", "2"), missing(3, "dfe"),
                                      review(4, "Adaptive mode"), review(5, "Off"), review(6, "fixed")}));
}

TEST(JxXcvrBeta2, DfeValueMustSuitTheFieldType)
{
    FIELD_TYPE_DESCRIPTION taps;
    // An integer field accepts the text 7 but not many, so the failure must name the second pair's
    // value.
    taps.set_data_type(FIELD_DATA_TYPE::INT);
    taps.set_display_name("Target");
    WRITTEN_EXPORT_FILE file({channel({{"dfe", "1"}}), channel({{"dfe", "2"}})});
    // Declared outside the lambda so that the result of run_rule() has a place to go; the failure
    // is what the test looks at.
    IMPORT_RESULT result;
    const std::string failure = failure_message([&] {
        result = run_rule("jx_xcvr_dfe_beta2", texts({"dfe", "1", "7", "2", "many"}), file.data(), {}, taps);
    });
    EXPECT_EQ(failure.rfind("Error converting value \"many\"", 0), 0u) << failure;
}

TEST(JxXcvrBeta2, OperationModeByUsedFlags)
{
    const TEXTS parameters = {"rx", "tx", "duplex"};
    // A direction is used only if its flag is exactly 1; a missing key, 0 and yes all count as
    // unused. With neither direction used the row is empty and has a message without a key name.
    expect_lines("jx_xcvr_get_operation_mode_beta2", parameters,
                 {
                     {channel({{"rx_used", "1"}}), {"rx"}, {}},
                     {channel({{"tx_used", "1"}}), {"tx"}, {}},
                     {channel({{"rx_used", "1"}, {"tx_used", "0"}}), {"rx"}, {}},
                     {channel({{"rx_used", "yes"}, {"tx_used", "1"}}), {"tx"}, {}},
                     {channel({{"rx_used", "1"}, {"tx_used", "1"}}), {"duplex"}, {}},
                     {channel({{"rx_used", "0"}, {"tx_used", "0"}}), {""}, {row_error(1)}},
                     {channel({{"tx_used", "0"}}), {""}, {row_error(1)}},
                     {channel({{"other", "1"}}), {""}, {row_error(1)}},
                 });
}

TEST(JxXcvrBeta2, VodAtTheEdgesOfItsRanges)
{
    std::vector<LINE_CASE> cases;
    // Below 50 the results are the setting halved and rounded down, but at least 12: 25 and 24
    // give 12, 27 gives 13, 49 gives 24, and 0 is raised to 12. From 50 on the result is 31. The
    // last entry is the largest 32-bit unsigned number.
    for (const auto& vod : std::vector<std::pair<const char*, const char*>>{{"0", "12"},
                                                                            {"24", "12"},
                                                                            {"25", "12"},
                                                                            {"26", "13"},
                                                                            {"27", "13"},
                                                                            {"48", "24"},
                                                                            {"49", "24"},
                                                                            {"50", "31"},
                                                                            {"4294967295", "31"}})
        cases.push_back({channel({{"hssi_vod", vod.first}}), {vod.second}, {}});
    // A missing key gives an empty value without a message, unlike most other beta2 rules here.
    cases.push_back({channel({{"other", "30"}}), {""}, {}});
    expect_lines("jx_xcvr_get_vod_jx_beta2_zan", {}, cases);

    // A negative number, a text and one more than the 32-bit maximum must each fail the import. In
    // particular -1 may not wrap round to a large number and give 31.
    for (const char* bad : {"-1", "abc", "4294967296"})
    {
        WRITTEN_EXPORT_FILE file({channel({{"hssi_vod", bad}})});
        const std::string failure = failure_message([&] { run_rule("jx_xcvr_get_vod_jx_beta2_zan", {}, file.data()); });
        EXPECT_EQ(failure.rfind("Error converting value \"" + std::string(bad) + "\"", 0), 0u) << failure;
    }
}

TEST(JxXcvrBeta2, VoltageMapKeyedByWholeMillivolts)
{
    // The voltages are whole-number parameters and the names are text. 1030 is given twice, and
    // the later 1_03V has to replace 1_0V.
    const std::vector<PARAMETER_TEXT> parameters = {p_string("vccert"), p_int("900"),  p_string("0_9V"), p_int("1030"),
                                                    p_string("1_0V"),   p_int("1030"), p_string("1_03V")};
    WRITTEN_EXPORT_FILE file({
        channel({{"vccert", "900"}}),
        channel({{"vccert", "900.4"}}),
        channel({{"vccert", "899.5"}}),
        channel({{"vccert", "1030 mV"}}),
        channel({{"vccert", "899.4"}}),
        channel({{"vccert", "abc"}}),
        channel({{"other", "900"}}),
    });
    const IMPORT_RESULT result = run_rule("jx_xcvr_map_beta2_vccert_voltage", parameters, file.data());
    // The export's text is read as a decimal number and rounded before the lookup: 900.4 and 899.5
    // both become 900, while 899.4 becomes 899, which is not in the map. Text after the number
    // does not matter, so "1030 mV" is found as 1030.
    EXPECT_EQ(result.values, (TEXTS{"0_9V", "0_9V", "0_9V", "1_03V", "", "", ""}));
    // The messages quote the export's own text, 899.4 and not the rounded 899. A text without a
    // number, abc, is reported in the same way and does not fail the import.
    EXPECT_EQ(result.messages,
              (TEXTS{unexpected(5, "vccert", "899.4"), unexpected(6, "vccert", "abc"), missing(7, "vccert")}));

    // A negative voltage is a failure, not an unexpected value. The line with 900 before it is
    // valid, so it is -0.6 that triggers the check.
    WRITTEN_EXPORT_FILE negative({channel({{"vccert", "900"}}), channel({{"vccert", "-0.6"}})});
    expect_failure([&] { run_rule("jx_xcvr_map_beta2_vccert_voltage", parameters, negative.data()); },
                   "voltage_double >= 0");
}

TEST(JxXcvrBeta2, TransmitterPllSettingsOfTheThreeKinds)
{
    // The first line is the plain case. After it come a missing setting, another PLL selected, a
    // missing selection key, and three settings that tell text comparison from numeric lookup.
    WRITTEN_EXPORT_FILE file({
        channel({{"pll_sel", "ATX"}, {"pll_setting", "LC"}}),
        channel({{"pll_sel", "ATX"}}),
        channel({{"pll_sel", "CMU"}, {"pll_setting", "LC"}}),
        channel({{"pll_setting", "LC"}}),
        channel({{"pll_sel", "ATX"}, {"pll_setting", "900.2"}}),
        channel({{"pll_sel", "ATX"}, {"pll_setting", "899.5"}}),
        channel({{"pll_sel", "ATX"}, {"pll_setting", "XYZ"}}),
    });
    // The key that selects a PLL, the text it must have, the key of the setting and the default.
    // The kind goes before these four and the pairs after them, as the lambda below puts together.
    const TEXTS common = {"pll_sel", "ATX", "pll_setting", "dflt"};
    const auto parameters = [&](const std::string& kind, const TEXTS& pairs) {
        TEXTS all = {kind};
        all.insert(all.end(), common.begin(), common.end());
        all.insert(all.end(), pairs.begin(), pairs.end());
        return texts(all);
    };

    // The count: the setting as written, or the default without a message;
    // parameters after the fifth are ignored.
    const IMPORT_RESULT count = run_rule("jx_xcvr_tx_pll_param_beta2", parameters("PLL_COUNT", {"x"}), file.data());
    // Row 3 selects CMU, so the setting does not apply: the value is empty and no message is due.
    // Row 4 cannot be decided without pll_sel and is reported. The default is used only where ATX
    // is selected.
    EXPECT_EQ(count.values, (TEXTS{"LC", "dflt", "", "", "900.2", "899.5", "XYZ"}));
    EXPECT_EQ(count.messages, (TEXTS{missing(4, "pll_sel")}));

    const IMPORT_RESULT type =
        run_rule("jx_xcvr_tx_pll_param_beta2", parameters("PLL_TYPE", {"LC", "ATX_PLL", "900", "nine"}), file.data());
    // The type is looked up as text, so 900.2 and 899.5 do not find the pair for 900. The default
    // goes in for an unknown setting as well as for a missing one, and here both are reported,
    // whereas the count took the default silently.
    EXPECT_EQ(type.values, (TEXTS{"ATX_PLL", "dflt", "", "", "dflt", "dflt", "dflt"}));
    EXPECT_EQ(type.messages,
              (TEXTS{missing(2, "pll_setting"), missing(4, "pll_sel"), unexpected(5, "pll_setting", "900.2"),
                     unexpected(6, "pll_setting", "899.5"), unexpected(7, "pll_setting", "XYZ")}));

    WRITTEN_EXPORT_FILE voltages({
        channel({{"pll_sel", "ATX"}, {"pll_setting", "900.2"}}),
        channel({{"pll_sel", "ATX"}, {"pll_setting", "899.5"}}),
        channel({{"pll_sel", "ATX"}, {"pll_setting", "900"}}),
        channel({{"pll_sel", "ATX"}, {"pll_setting", "950.0"}}),
        channel({{"pll_sel", "ATX"}}),
        channel({{"pll_sel", "CMU"}, {"pll_setting", "900"}}),
    });
    const IMPORT_RESULT vccert = run_rule("jx_xcvr_tx_pll_param_beta2",
                                          parameters("PLL_VCCERT", {"900", "0_9V", "1030", "1_03V"}), voltages.data());
    // For this kind the setting is rounded to whole millivolts as in the voltage map above: 900.2
    // and 899.5 both find 900. 950.0 has no pair, so row 4 gets the default and a message with the
    // text as written. Row 6 selects CMU and stays empty.
    EXPECT_EQ(vccert.values, (TEXTS{"0_9V", "0_9V", "0_9V", "dflt", "dflt", ""}));
    EXPECT_EQ(vccert.messages, (TEXTS{unexpected(4, "pll_setting", "950.0"), missing(5, "pll_setting")}));

    WRITTEN_EXPORT_FILE negative({channel({{"pll_sel", "ATX"}, {"pll_setting", "-900"}})});
    // The check for negative voltages holds for this kind too, even though a default is available.
    expect_failure(
        [&] {
            run_rule("jx_xcvr_tx_pll_param_beta2", parameters("PLL_VCCERT", {"900", "0_9V"}), negative.data());
        },
        "voltage_double >= 0");
}

TEST(JxXcvrBeta2, UnsupportedFieldWarnings)
{
    // The warning names the field but no row, so repeated calls for one field produce identical
    // texts. The tests below depend on that.
    const std::string warning =
        "This version does not support import of values for field \"Target\" for this import file version. The "
        "field will be set to its default value. Please review this field to ensure that this is appropriate for "
        "your application.";
    // Only the display name is set, as it is the only part of the field that the warning shows.
    FIELD_TYPE_DESCRIPTION other;
    other.set_display_name("Other");
    const std::string other_warning =
        "This version does not support import of values for field \"Other\" for this import file version. The "
        "field will be set to its default value. Please review this field to ensure that this is appropriate for "
        "your application.";

    // Two lines of the block, to show that a call adds one warning and not one per line.
    WRITTEN_EXPORT_FILE file({channel({{"a", "1"}}), channel({{"a", "2"}})});
    const IMPORT_RESULT before = {{"v"}, {"earlier"}};

    IMPORT_RESULT once = before;
    // Each call gets the result of the one before, so the rule can see the messages already there
    // and leave out its own if it is among them.
    for (int call = 0; call < 3; ++call)
        once = run_rule("issue_warning_for_unused_xcvr_banks_ver6", {}, file.data(), once);
    once = run_rule("issue_warning_for_unused_xcvr_banks_ver6", {}, file.data(), once, other);
    // The warning for Other now stands last, yet the one for Target is still found. The search
    // thus covers the whole list and not just its last message.
    once = run_rule("issue_warning_for_unused_xcvr_banks_ver6", {}, file.data(), once);
    EXPECT_EQ(once.values, TEXTS{"v"});
    EXPECT_EQ(once.messages, (TEXTS{"earlier", warning, other_warning}));

    IMPORT_RESULT each = before;
    // This rule does not look at earlier messages: two calls leave two equal warnings.
    for (int call = 0; call < 2; ++call)
        each = run_rule("issue_warning_for_unused_xcvr_banks", {}, file.data(), each);
    EXPECT_EQ(each.values, TEXTS{"v"});
    EXPECT_EQ(each.messages, (TEXTS{"earlier", warning, warning}));

    // The version-6 warning after the other one stands once.
    each = run_rule("issue_warning_for_unused_xcvr_banks_ver6", {}, file.data(), each);
    EXPECT_EQ(each.messages, (TEXTS{"earlier", warning, warning}));
}

TEST(JxXcvrBeta2, ParametersAreCheckedBeforeTheBlockIsRead)
{
    // The expected failure is the text of the checked condition itself, so rewording that
    // condition in the rule changes what this test must expect.
    const std::string pll_kind =
        "(param_type == PARAM_PLL_COUNT) || (param_type == PARAM_PLL_TYPE) || (param_type == PARAM_PLL_VCCERT)";
    struct CASE
    {
        const char* function;
        std::vector<PARAMETER_TEXT> parameters;
        std::string failure;
    };
    // A list is checked for its length first, then for its kind, then while its pairs are read.
    // Five elements are enough for PLL_COUNT, but PLL_TYPE and PLL_VCCERT need at least one pair
    // after them and fail with the same five. The voltage map names the number that has no
    // partner, 1030, while the other rules fail on reaching the end of the list.
    const std::vector<CASE> cases = {
        {"jx_xcvr_get_operation_mode_beta2", texts({"a", "b"}), "ERROR: Function expects 3 parameters."},
        {"jx_xcvr_get_operation_mode_beta2", texts({"a", "b", "c", "d"}), "ERROR: Function expects 3 parameters."},
        {"jx_xcvr_dfe_beta2", texts({"k", "0"}), "ERROR: Function expects 3 or more parameters."},
        {"jx_xcvr_dfe_beta2", texts({"k", "0", "Off", "1"}), "params_iter != params_end"},
        {"jx_xcvr_map_beta2_vccert_voltage",
         {p_string("k"), p_int("900")},
         "ERROR: Function expects 3 or more parameters."},
        {"jx_xcvr_map_beta2_vccert_voltage",
         {p_string("k"), p_int("900"), p_string("0_9V"), p_int("1030")},
         "ERROR: No mapping found for ZANO value 1030"},
        {"jx_xcvr_tx_pll_param_beta2", texts({"PLL_COUNT", "s", "v", "k"}),
         "ERROR: Function expects 5 or more parameters."},
        {"jx_xcvr_tx_pll_param_beta2", texts({"PLL_OTHER", "s", "v", "k", "d"}), pll_kind},
        {"jx_xcvr_tx_pll_param_beta2", texts({"pll_count", "s", "v", "k", "d"}), pll_kind},
        {"jx_xcvr_tx_pll_param_beta2", texts({"PLL_TYPE", "s", "v", "k", "d"}), "params_iter != params_end"},
        {"jx_xcvr_tx_pll_param_beta2", texts({"PLL_VCCERT", "s", "v", "k", "d"}), "params_iter != params_end"},
        {"jx_xcvr_tx_pll_param_beta2", texts({"PLL_TYPE", "s", "v", "k", "d", "a"}), "params_iter != params_end"},
        {"jx_xcvr_tx_pll_param_beta2", texts({"PLL_VCCERT", "s", "v", "k", "d", "9", "x", "1"}),
         "params_iter != params_end"},
    };
    // Without a transceiver line no value is ever read, so a failure here can come only from the
    // parameters.
    WRITTEN_EXPORT_FILE file({"BLOCK,other,a,1"});
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.function);
        expect_failure([&] { run_rule(c.function, c.parameters, file.data()); }, c.failure);
    }
    // A voltage given as text is refused by its getter.
    EXPECT_FALSE(failure_message([&] {
                     // The list has the right length and 900 looks like a number, but it is typed
                     // as text. The PLL rule differs: it takes its voltages as text.
                     run_rule("jx_xcvr_map_beta2_vccert_voltage", texts({"k", "900", "0_9V"}), file.data());
                 }).empty());
}
