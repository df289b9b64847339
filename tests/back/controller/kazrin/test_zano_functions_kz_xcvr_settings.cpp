/*
 * Checks the import rules that turn transceiver lines into modes, data rates, widths, transmitter
 * settings and supply voltage. Most tests build lines with a helper that fills in equal rates, run
 * one rule by name, and compare the value of each row and the messages in row order. Row numbers
 * run on across the lines, so an instance count above one, or a line that splits into a receiver
 * row and a transmitter row, moves the rows after it. A side's keys have default names, and a set
 * of named parameters can replace them. Unusable parameter lists and malformed rates are expected
 * to fail the run instead of giving a row message.
 */
#include "kz_xcvr_test_lines.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include "import_data.h"
#include "import_rule_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace KZ_XCVR_TEST_LINES;

const std::string s_hip = "hd_pcs_channel#hip_en";
const std::string s_vod_n = "pm_vl2_tx#powermode_ac_tx_vod_no_jitcomp";
const std::string s_vod_w = "pm_vl2_tx#powermode_ac_tx_vod_w_jitcomp";

// Both tails start after the row number, because a failed instance may be reported as "Row 1" or
// as "Row 1 and row 2". This one goes with an empty value: no mode could be chosen.
const std::string s_default_tail =
    ": Error importing a valid value. Field \"Target\" will be set to default value, which may also impact import of "
    "other fields, such as data rate. Please review XCVR page to ensure that field values are set appropriately for "
    "your application";
// Unlike the default tail, this one comes with a usable value: the PCIe generation is known and
// only the HIP enable could not be read, so the row still gets its "no_hip" mode.
const std::string s_hip_tail = ": Error importing a valid value. Field \"Target\" will be set assuming HIP is "
                               "disabled. Please review this field to ensure that this is appropriate for your "
                               "application.";

// A line of one instance with the keys given; the sides run at one rate
// unless the keys say otherwise.
IMPORT_LINE_TEXT line(const IMPORT_LINE_TEXT& keys, const std::string& count = "1")
{
    // Rates are written in binary digits, so "1010" is 10 bits per second. The two sides must
    // match here: with both sides on, differing rates split the instance into two rows.
    IMPORT_LINE_TEXT text = {{"COUNT", count}, {s_rx_rate, "1010"}, {s_tx_rate, "1010"}};
    // A given key replaces the seeded one, so passing only a transmitter rate of "1" is enough to
    // make the sides differ. Nothing can be removed this way; a test that needs a line without
    // rates has to build the text itself.
    for (const auto& key : keys)
        text[key.first] = key.second;
    return text;
}

// With no named parameters the rule reads the default keys; passing s_wavenholt makes it read the
// sides, rates and BTI marks under other names.
IMPORT_RESULT run(const std::string& name,
                  const TEXTS& parameters,
                  const LINES& lines,
                  const std::vector<std::pair<std::string, std::string>>& named = {})
{
    return KZ_XCVR_TEST_LINES::run_rule(name, parameters, lines, named);
}

// The named parameters of the Wavenholt naming.
const std::vector<std::pair<std::string, std::string>> s_wavenholt = {
    {"wv_zano_flow", ""},           {"rx_activity_attr", "rx_on"},  {"tx_activity_attr", "tx_on"},
    {"rx_datarate_attr", "rx_bps"}, {"tx_datarate_attr", "tx_bps"}, {"tx_bti_attr", "tx_bti"},
    {"rx_bti_attr", "rx_bti"},      {"tx_bti_setting", "ON"},       {"rx_bti_setting", "ON"}};
} // namespace

// The protocol-mode table walked in its order, on one-row lines.
TEST(KzXcvrModes, PcsHipModeTable)
{
    // One walk through the table: the modes of both sides, the HIP enable and the marker go in,
    // and one mode with at most one message comes out.
    struct CASE
    {
        const char* tx;
        const char* rx;
        const char* hip; // null: no HIP enable
        const char* marker;
        // Empty when no row of the table matches, which in these cases goes together with
        // s_default_tail.
        const char* mode;
        // Points at one of the two constants above rather than holding a copy, so null can stand
        // for "no message".
        const std::string* tail; // the message, if any
    };
    // The PCIe entries need the same generation on both sides, while many later ones accept one
    // side alone. PCIE_G1_CAPABLE_TX with TENG_BASER_RX therefore passes the PCIe entries and ends
    // at "teng_baser", but G3 with G2 matches nothing. The HIP text is compared with its case:
    // "ENABLE" selects "pcie2_hip", "enable" gives "pcie2_no_hip" and a message.
    const std::vector<CASE> cases = {
        {"PCIE_G1_CAPABLE_TX", "PCIE_G1_CAPABLE_RX", "ENABLE", "none", "pcie1_hip", nullptr},
        {"PCIE_G1_CAPABLE_TX", "PCIE_G1_CAPABLE_RX", "DISABLE", "none", "pcie1_no_hip", nullptr},
        {"PCIE_G2_CAPABLE_TX", "PCIE_G2_CAPABLE_RX", "ENABLE", "none", "pcie2_hip", nullptr},
        {"PCIE_G2_CAPABLE_TX", "PCIE_G2_CAPABLE_RX", "enable", "none", "pcie2_no_hip", &s_hip_tail},
        {"PCIE_G3_CAPABLE_TX", "PCIE_G3_CAPABLE_RX", "ENABLE", "none", "pcie3_hip", nullptr},
        {"PCIE_G3_CAPABLE_TX", "PCIE_G3_CAPABLE_RX", "DISABLE", "none", "pcie3_no_hip", nullptr},
        {"PCIE_G3_CAPABLE_TX", "PCIE_G3_CAPABLE_RX", "AUTO", "none", "pcie3_no_hip", &s_hip_tail},
        // No HIP enable on a line marked other than "none": read as empty.
        {"PCIE_G3_CAPABLE_TX", "PCIE_G3_CAPABLE_RX", nullptr, "other", "pcie3_no_hip", &s_hip_tail},
        {"PCIE_G3_CAPABLE_TX", "PCIE_G3_CAPABLE_RX", nullptr, "none", "", &s_default_tail},
        // A PCIe mode on one side only falls through.
        {"PCIE_G1_CAPABLE_TX", "TENG_BASER_RX", "ENABLE", "none", "teng_baser", nullptr},
        {"PCIE_G3_CAPABLE_TX", "PCIE_G2_CAPABLE_RX", "ENABLE", "none", "", &s_default_tail},
        {"GIGE_TX", "GIGE_RX", "DISABLE", "none", "gige", nullptr},
        {"GIGE_1588_TX", "DISABLED_PROT_MODE_RX", "DISABLE", "none", "gige", nullptr},
        {"DISABLED_PROT_MODE_TX", "GIGE_1588_RX", "DISABLE", "none", "gige", nullptr},
        {"BASIC_8GPCS_TX", "BASIC_8GPCS_RM_ENABLE_RX", "DISABLE", "none", "basic_rm", nullptr},
        {"BASIC_8GPCS_TX", "BASIC_8GPCS_RM_DISABLE_RX", "DISABLE", "none", "basic", nullptr},
        {"BASIC_8GPCS_TX", "GIGE_RX", "DISABLE", "none", "basic", nullptr},
        {"PRBS_TX", "DISABLED_PROT_MODE_RX", "DISABLE", "none", "basic", nullptr},
        {"DISABLED_PROT_MODE_TX", "PRBS_RX", "DISABLE", "none", "basic", nullptr},
        {"SQWAVE_TX", "DISABLED_PROT_MODE_RX", "DISABLE", "none", "basic", nullptr},
        {"CPRI_8B10B_TX", "CPRI_8B10B_RX", "DISABLE", "none", "cpri", nullptr},
        {"BASIC_10GPCS_TX", "DISABLED_PROT_MODE_RX", "DISABLE", "none", "basic_10g", nullptr},
        {"DISABLED_PROT_MODE_TX", "PCS_DIRECT_RX", "DISABLE", "none", "basic_pcs_direct", nullptr},
        {"INTERLAKEN_TX", "INTERLAKEN_RX", "DISABLE", "none", "interlaken", nullptr},
        {"SFIS_TX", "SFIS_RX", "DISABLE", "none", "sfis", nullptr},
        {"PRP_TX", "DISABLED_PROT_MODE_RX", "DISABLE", "none", "teng_baser", nullptr},
        {"TENG_SDI_TX", "TENG_1588_BASER_RX", "DISABLE", "none", "teng_baser_1588", nullptr},
        {"TENG_BASEKR_KRFEC_TX", "DISABLED_PROT_MODE_RX", "DISABLE", "none", "teng_baser_fec", nullptr},
        {"DISABLED_PROT_MODE_TX", "FORTYG_BASEKR_KRFEC_RX", "DISABLE", "none", "teng_baser_fec", nullptr},
        {"BASIC_10GPCS_KRFEC_TX", "BASIC_10GPCS_KRFEC_RX", "DISABLE", "none", "teng_baser_fec", nullptr},
        {"PRP_KRFEC_TX", "DISABLED_PROT_MODE_RX", "DISABLE", "none", "teng_baser_fec", nullptr},
        // The 1588 KR-FEC modes fall through to the last rows; an unknown
        // pair gives "bti" on a marked line.
        {"TENG_1588_BASEKR_KRFEC_TX", "TENG_1588_BASEKR_KRFEC_RX", "DISABLE", "none", "", &s_default_tail},
        {"TENG_1588_BASEKR_KRFEC_TX", "TENG_1588_BASEKR_KRFEC_RX", "DISABLE", "other", "bti", nullptr},
        {"NEW_TX", "NEW_RX", "DISABLE", "none", "", &s_default_tail},
        {"NEW_TX", "NEW_RX", "DISABLE", "duplex", "bti", nullptr},
    };
    for (const CASE& c : cases)
    {
        // The HIP key is added only when the case has one, since an absent key and an unreadable
        // value differ: on a line marked "none", PCIe Gen3 without the key gives an empty mode,
        // while "AUTO" gives "pcie3_no_hip".
        IMPORT_LINE_TEXT keys = {{s_tx_mode, c.tx}, {s_rx_mode, c.rx}, {s_puc, c.marker}};
        if (c.hip != nullptr)
            keys[s_hip] = c.hip;
        const IMPORT_RESULT result = run("xcvr_get_pcs_hip_mode", {}, {line(keys)});
        const std::string what = std::string(c.tx) + " " + c.rx;
        EXPECT_EQ(result.values, TEXTS{c.mode}) << what;
        // The count is 1 and the rates are equal, so the message can only be about row 1.
        EXPECT_EQ(result.messages, c.tail != nullptr ? TEXTS{"Row 1" + *c.tail} : TEXTS{}) << what;
    }
}

// Covers what the one-row table cannot: the marker choosing between the two rows of an instance,
// and lines whose modes are absent. With a count of 2, a split line gives four rows in the order
// receiver, transmitter, receiver, transmitter.
TEST(KzXcvrModes, PcsHipModeOnTwoRowInstancesAndMissingData)
{
    // The transmitter rate "1100" differs from the receiver's seeded "1010", which is what splits
    // these lines into two rows per instance.
    const IMPORT_LINE_TEXT interlaken = {
        {s_tx_mode, "INTERLAKEN_TX"}, {s_rx_mode, "INTERLAKEN_RX"}, {s_hip, "DISABLE"}, {s_tx_rate, "1100"}};
    struct CASE
    {
        const char* what;
        IMPORT_LINE_TEXT line;
        TEXTS values;
        TEXTS messages;
    };
    // Takes the keys by value, so the shared Interlaken line stays unchanged from case to case.
    const auto with = [](IMPORT_LINE_TEXT keys, const std::string& key, const std::string& value) {
        keys[key] = value;
        return keys;
    };
    // A marker "rx" or "tx" turns only the row of that side into "bti"; the other keeps its own
    // mode. When a split instance fails, its two rows share one message. The unsplit receiver line
    // has one row per instance, so its two failures are reported separately as row 1 and row 2.
    const std::vector<CASE> cases = {
        {"marker none", with(interlaken, s_puc, "none"), {"interlaken", "interlaken", "interlaken", "interlaken"}, {}},
        {"marker rx", with(interlaken, s_puc, "rx"), {"bti", "interlaken", "bti", "interlaken"}, {}},
        {"marker tx", with(interlaken, s_puc, "tx"), {"interlaken", "bti", "interlaken", "bti"}, {}},
        {"marker duplex",
         with(interlaken, s_puc, "duplex"),
         {"", "", "", ""},
         {"Row 1 and row 2" + s_default_tail, "Row 3 and row 4" + s_default_tail}},
        {"another marker",
         with(interlaken, s_puc, "other"),
         {"", "", "", ""},
         {"Row 1 and row 2" + s_default_tail, "Row 3 and row 4" + s_default_tail}},
        {"a receiver marked on its own side without a transmitter mode",
         {{s_rx_mode, "INTERLAKEN_RX"}, {s_puc, "rx"}},
         {"", ""},
         {"Row 1" + s_default_tail, "Row 2" + s_default_tail}},
        {"marked duplex without modes", {{s_puc, "duplex"}}, {"bti", "bti"}, {}},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT result = run("xcvr_get_pcs_hip_mode", {}, {line(c.line, "2")});
        EXPECT_EQ(result.values, c.values) << c.what;
        EXPECT_EQ(result.messages, c.messages) << c.what;
    }
}

TEST(KzXcvrModes, OperationMode)
{
    // The texts for receiver, transmitter and duplex, in the order the rule expects them.
    const TEXTS modes = {"rx", "tx", "duplex"};
    struct CASE
    {
        const char* what;
        IMPORT_LINE_TEXT line;
        TEXTS values;
        TEXTS messages;
    };
    // A marker excuses the missing mode of its own side only: "rx" without a receiver mode still
    // gives "rx", but "rx" without a transmitter mode is reported. A marker can also add a row, as
    // when the receiver is on, the transmitter is off and the marker is "tx". With both sides off,
    // the marker alone decides the direction, and an unknown one is an error.
    const std::vector<CASE> cases = {
        {"two rows", {{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_tx_rate, "1"}}, {"rx", "tx"}, {}},
        {"two rows by a marker", {{s_rx_mode, "A"}, {s_tx_mode, s_tx_off}, {s_puc, "tx"}}, {"rx", "tx"}, {}},
        {"both on", {{s_rx_mode, "A"}, {s_tx_mode, "B"}}, {"duplex"}, {}},
        {"receiver on", {{s_rx_mode, "A"}, {s_tx_mode, s_tx_off}}, {"rx"}, {}},
        {"transmitter on", {{s_rx_mode, s_rx_off}, {s_tx_mode, "B"}}, {"tx"}, {}},
        {"both off, another marker",
         {{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "other"}},
         {""},
         {import_error(1)}},
        {"both off, marker rx", {{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "rx"}}, {"rx"}, {}},
        {"both off, marker tx", {{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "tx"}}, {"tx"}, {}},
        {"marker duplex without modes", {{s_puc, "duplex"}}, {"duplex"}, {}},
        {"marker tx without the receiver mode", {{s_tx_mode, "B"}, {s_puc, "tx"}}, {""}, {missing(1, s_rx_mode)}},
        {"marker rx without the transmitter mode", {{s_rx_mode, "A"}, {s_puc, "rx"}}, {""}, {missing(1, s_tx_mode)}},
        {"marker rx without the receiver mode", {{s_tx_mode, "B"}, {s_puc, "rx"}}, {"rx"}, {}},
    };
    for (const CASE& c : cases)
    {
        const IMPORT_RESULT result = run("xcvr_get_operation_mode", modes, {line(c.line)});
        EXPECT_EQ(result.values, c.values) << c.what;
        EXPECT_EQ(result.messages, c.messages) << c.what;
    }
    // The Wavenholt naming names the missing attribute by its own name.
    const IMPORT_RESULT named = run("xcvr_get_operation_mode", modes,
                                    {line({{"tx_on", "B"}, {"tx_bti", "ON"}, {"rx_bti", "no"}})}, s_wavenholt);
    // The transmitter is marked and the receiver attribute is absent, the same situation as marker
    // "tx" without the receiver mode above.
    EXPECT_EQ(named.values, TEXTS{""});
    EXPECT_EQ(named.messages, TEXTS{missing(1, "rx_on")});
    // No lines are passed, so the failure comes from the parameter count alone.
    expect_failure([] { run("xcvr_get_operation_mode", {"rx", "tx"}, {}); }, "ERROR: Function expects 3 parameters.");
}

TEST(KzXcvrSettings, DataRateInMegabitsPerSecond)
{
    // Puts the lowest bit in front at each step: 10 gives "0", "10", "010", then "1010". Zero
    // would give an empty text, so it is not a usable input here.
    const auto binary = [](unsigned long long bits) {
        std::string digits;
        for (; bits != 0; bits /= 2)
            digits.insert(digits.begin(), static_cast<char>('0' + bits % 2));
        return digits;
    };
    const IMPORT_RESULT rates = run(
        "xcvr_get_datarate", {},
        {line({{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, binary(2500000000)}, {s_tx_rate, binary(10312500000)}},
              "2"),
         line({{s_rx_mode, "A"}, {s_tx_mode, s_tx_off}, {s_rx_rate, binary(150000000)}}),
         line({{s_rx_mode, s_rx_off}, {s_tx_mode, "B"}, {s_tx_rate, binary(125000)}})});
    // The first line has two instances of two rows, hence the repeated pair: 2500000000 becomes
    // "2500" and 10312500000 becomes "10312.5". The one-sided lines use only the rate of the side
    // that is on, so 125000 gives "0.125" and the seeded receiver rate is ignored.
    EXPECT_EQ(rates.values, (TEXTS{"2500", "10312.5", "2500", "10312.5", "150", "0.125"}));
    EXPECT_EQ(rates.messages, TEXTS{});

    // An enabled side without its rate is reported; a side that only the
    // marker names is not; the marker alone gives an empty rate.
    const IMPORT_RESULT missing_rates =
        run("xcvr_get_datarate", {},
            {IMPORT_LINE_TEXT{{"COUNT", "1"}, {s_rx_mode, "A"}, {s_tx_mode, s_tx_off}},
             IMPORT_LINE_TEXT{{"COUNT", "1"}, {s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "rx"}},
             IMPORT_LINE_TEXT{{"COUNT", "1"}, {s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "duplex"}},
             IMPORT_LINE_TEXT{{"COUNT", "1"}, {s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {s_puc, "other"}},
             IMPORT_LINE_TEXT{{"COUNT", "1"}, {s_rx_mode, "A"}, {s_tx_mode, s_tx_off}, {s_puc, "tx"}}});
    // Five lines give six rows, because the last has its receiver on and its transmitter marked.
    // Row 5 is the enabled receiver and is reported; row 6 exists only through the marker and
    // stays silent.
    EXPECT_EQ(missing_rates.values, (TEXTS{"", "", "", "", "", ""}));
    EXPECT_EQ(missing_rates.messages, (TEXTS{missing(1, s_rx_rate), import_error(4), missing(5, s_rx_rate)}));

    // Under the Wavenholt naming the message still names the default key.
    const IMPORT_RESULT named =
        run("xcvr_get_datarate", {}, {line({{"rx_on", "A"}, {"tx_on", s_tx_off}})}, s_wavenholt);
    // The line does hold a value under s_rx_rate, seeded by the helper, but the rule now reads
    // "rx_bps", which is absent.
    EXPECT_EQ(named.messages, TEXTS{missing(1, s_rx_rate)});

    // The digit 2 is not binary. Such a rate stops the run instead of leaving one row empty.
    expect_failure(
        [] {
            run("xcvr_get_datarate", {}, {line({{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_rx_rate, "21"}})});
        },
        "Error: unexpected characters in a binary number: 21");
}

TEST(KzXcvrSettings, ATwoRowLineNeedsBothSidesOrAOneSidedMarker)
{
    // Wavenholt: the receiver on, both sides marked: two rows, direction
    // "duplex".
    const LINES lines = {line({{"rx_on", "A"}, {"tx_on", s_tx_off}, {"tx_bti", "ON"}, {"rx_bti", "ON"}})};
    for (const char* rule : {"xcvr_get_datarate", "xcvr_get_pma_pcs_datawidth"})
    {
        // The width rule checks its parameter list first, so it gets a well-formed one to reach
        // the check on the line; the rate rule takes no parameters.
        const TEXTS parameters = std::string(rule) == "xcvr_get_datarate"
                                     ? TEXTS{}
                                     : TEXTS{"rw", "a", "1", "###DELIMITER###", "tw", "b", "2"};
        expect_failure([&] { run(rule, parameters, lines, s_wavenholt); },
                       "(rx_enabled && tx_enabled) || bti == VL2_BTI_ZANO_TX_VALUE || bti == VL2_BTI_ZANO_RX_VALUE");
    }
}

TEST(KzXcvrSettings, DataWidthThroughTheSideMaps)
{
    // Layout: the receiver's key and its pairs of setting and width, the delimiter, then the same
    // for the transmitter. "W20" is listed twice to show that the later pair wins, and "W16" has a
    // different width on each side to show that the maps are kept apart.
    const TEXTS parameters = {"rx_w", "W16", "16", "W20", "20", "W20", "21", "###DELIMITER###", "tx_w", "W16", "32"};
    const IMPORT_RESULT result =
        run("xcvr_get_pma_pcs_datawidth", parameters,
            {line({{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_tx_rate, "1"}, {"rx_w", "W20"}, {"tx_w", "W16"}}),
             line({{s_rx_mode, "A"}, {s_tx_mode, s_tx_off}, {"rx_w", "W64"}}),
             line({{s_rx_mode, s_rx_off}, {s_tx_mode, "B"}, {"rx_w", "W16"}})});
    // Row 1 reads "W20" as "21" and row 2 reads "W16" as "32" from the transmitter's map. Row 3
    // has a setting its map lacks. Row 4 is a transmitter, so the "rx_w" on its line does not help
    // and "tx_w" is reported missing.
    EXPECT_EQ(result.values, (TEXTS{"21", "32", "", ""}));
    EXPECT_EQ(result.messages, (TEXTS{unexpected(3, "rx_w", "W64"), missing(4, "tx_w")}));

    struct CASE
    {
        TEXTS parameters;
        const char* failure;
    };
    // The first four lists have seven or more texts and so pass the length check, but are broken
    // inside: no delimiter, nothing after it, a setting without its width on the transmitter side,
    // and one on each side. The last has six texts and fails on length.
    const std::vector<CASE> cases = {
        {{"rx_w", "a", "1", "b", "2", "c", "3"}, "params_iter != params_end"},
        {{"rx_w", "a", "1", "b", "2", "c", "3", "###DELIMITER###"}, "params_iter != params_end"},
        {{"rx_w", "a", "1", "###DELIMITER###", "tx_w", "b", "2", "c"}, "params_iter != params_end"},
        {{"rx_w", "a", "###DELIMITER###", "tx_w", "b", "2", "c"}, "params_iter != params_end"},
        {{"rx_w", "a", "1", "###DELIMITER###", "tx_w", "b"}, "ERROR: Function expects 7 or more parameters."},
    };
    for (const CASE& c : cases)
        expect_failure([&] { run("xcvr_get_pma_pcs_datawidth", c.parameters, {}); }, c.failure);
}

TEST(KzXcvrSettings, CompensationAndVodOverTheLevelZeroMatrix)
{
    struct CASE
    {
        const char* n;
        const char* w;
        const char* compensation;
        const char* vod;
        bool unexpected_compensation;
        bool unexpected_vod;
    };
    // Exactly one setting at level zero is the normal case: the other then supplies the VOD level,
    // and which one is zero selects the first or second compensation text. With neither at zero,
    // compensation fails but VOD still takes the level without jitter compensation, "L2". With
    // both at zero, both rules fail.
    const std::vector<CASE> cases = {
        {"TX_VOD_NO_JITCOMP_AC_L0", "TX_VOD_W_JITCOMP_AC_L3", "P1", "L3", false, false},
        {"TX_VOD_NO_JITCOMP_AC_L5", "TX_VOD_W_JITCOMP_AC_L0", "P2", "L5", false, false},
        {"TX_VOD_NO_JITCOMP_AC_L2", "TX_VOD_W_JITCOMP_AC_L4", "", "L2", true, false},
        {"TX_VOD_NO_JITCOMP_AC_L0", "TX_VOD_W_JITCOMP_AC_L0", "", "", true, true},
    };
    for (const CASE& c : cases)
    {
        const LINES lines = {line({{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_vod_n, c.n}, {s_vod_w, c.w}})};
        const std::string pair = std::string(c.n) + "," + c.w;
        // Both rules report the pair as a whole, with names and values joined by a comma in the
        // same order.
        const TEXTS unexpected_pair = {unexpected(1, s_vod_n + "," + s_vod_w, pair)};
        const IMPORT_RESULT compensation = run("xcvr_import_compensation", {"P1", "P2"}, lines);
        EXPECT_EQ(compensation.values, TEXTS{c.compensation}) << pair;
        EXPECT_EQ(compensation.messages, c.unexpected_compensation ? unexpected_pair : TEXTS{}) << pair;
        const IMPORT_RESULT vod = run("xcvr_import_vod", {}, lines);
        EXPECT_EQ(vod.values, TEXTS{c.vod}) << pair;
        EXPECT_EQ(vod.messages, c.unexpected_vod ? unexpected_pair : TEXTS{}) << pair;
    }
    expect_failure([] { run("xcvr_import_compensation", {"P1"}, {}); }, "ERROR: Function expects 2 parameters.");
}

TEST(KzXcvrSettings, TransmitterSettingsMissingOrOnTwoRowLines)
{
    // Row numbers for the messages below: the first line takes rows 1 to 4, the receiver-only line
    // row 5, and the three transmitter lines rows 6, 7 and 8. "X_L0" ends in L0 but is not taken
    // as the zero setting, so it still gives "P2" and the level "L0".
    const LINES lines = {
        // Two rows: the receiver row stays empty and silent.
        line({{s_rx_mode, "A"},
              {s_tx_mode, "B"},
              {s_tx_rate, "1"},
              {s_vod_n, "X_L0"},
              {s_vod_w, "TX_VOD_W_JITCOMP_AC_L0"}},
             "2"),
        // A receiver only: no settings, no message.
        line({{s_rx_mode, "A"}, {s_tx_mode, s_tx_off}}),
        // A transmitter without settings, and one with only one of them.
        line({{s_rx_mode, s_rx_off}, {s_tx_mode, "B"}}),
        line({{s_rx_mode, s_rx_off}, {s_tx_mode, "B"}, {s_vod_w, "TX_VOD_W_JITCOMP_AC_L0"}}),
        // A setting too short to hold a level.
        line({{s_rx_mode, s_rx_off}, {s_tx_mode, "B"}, {s_vod_n, "7"}, {s_vod_w, "TX_VOD_W_JITCOMP_AC_L0"}}),
    };
    const IMPORT_RESULT compensation = run("xcvr_import_compensation", {"P1", "P2"}, lines);
    EXPECT_EQ(compensation.values, (TEXTS{"", "P2", "", "P2", "", "", "", "P2"}));
    // Both settings absent is reported as missing data, while one of the two is a plain import
    // error. Row 8 has no message here, because "7" only has to differ from the zero setting; the
    // level itself matters to the VOD rule alone.
    EXPECT_EQ(compensation.messages, (TEXTS{missing(6, s_vod_n + "," + s_vod_w), import_error(7)}));
    const IMPORT_RESULT vod = run("xcvr_import_vod", {}, lines);
    EXPECT_EQ(vod.values, (TEXTS{"", "L0", "", "L0", "", "", "", ""}));
    // Unlike the pair messages, this one names only the setting that the level was to be read
    // from.
    EXPECT_EQ(vod.messages, (TEXTS{missing(6, s_vod_n + "," + s_vod_w), import_error(7), unexpected(8, s_vod_n, "7")}));

    // The Wavenholt naming names the settings through its parameters.
    std::vector<std::pair<std::string, std::string>> named = s_wavenholt;
    named.push_back({"vod_no_jitcomp_attr", "n"});
    named.push_back({"vod_w_jitcomp_attr", "w"});
    const IMPORT_RESULT wavenholt =
        run("xcvr_import_vod", {}, {line({{"rx_on", s_rx_off}, {"tx_on", "B"}, {"n", "AB_L7"}, {"w", "C"}})}, named);
    // Neither value is a zero setting, so the level comes from the end of "AB_L7".
    EXPECT_EQ(wavenholt.values, TEXTS{"L7"});
}

TEST(KzXcvrSettings, VccertVoltage)
{
    // The two keys to read come first, then pairs of voltage and displayed text. "1.03" appears
    // twice, and the later "1031" is the one used.
    const TEXTS parameters = {"vccert_a", "vccert_b", "0.9", "900", "1.03", "1030", "1.03", "1031"};
    const IMPORT_RESULT result = run(
        "xcvr_map_vccert_voltage_v10", parameters,
        {line({{s_rx_mode, "A"}, {s_tx_mode, "B"}, {s_tx_rate, "1"}, {"vccert_a", "0.9"}, {"vccert_b", "1.03"}}, "2"),
         line({{s_rx_mode, s_rx_off}, {s_tx_mode, s_tx_off}, {"vccert_b", "1.03"}}),
         line({{s_rx_mode, "A"}, {s_tx_mode, "B"}, {"vccert_a", "1.1"}, {"vccert_b", "1.1"}}),
         line({{s_rx_mode, "A"}, {s_tx_mode, "B"}})});
    // Rows 1 to 4 have two different voltages and fall back to "900" with a message. Row 5 has
    // only the second key, which is enough, even with both sides off. Row 6 has 1.1 on both keys;
    // it is not in the map and passes through unchanged without a message. Row 7 has neither key.
    EXPECT_EQ(result.values, (TEXTS{"900", "900", "900", "900", "1031", "1.1", ""}));
    TEXTS messages;
    // Two instances of two rows make four messages: this rule reports the rows of a split instance
    // one by one, unlike the shared message of the mode rule.
    for (unsigned row = 1; row <= 4; ++row)
        messages.push_back(
            "Row " + std::to_string(row) +
            ": Error importing a valid value. Field \"Target\" will be set to \"900\". Please review this "
            "field to ensure that this is appropriate for your application.");
    messages.push_back(missing(7, "vccert_a,vccert_b"));
    EXPECT_EQ(result.messages, messages);

    expect_failure([] { run("xcvr_map_vccert_voltage_v10", {"a"}, {}); },
                   "ERROR: Function expects 2 or more parameters.");
    // Three texts satisfy the minimum of two, but "0.9" has no displayed text after it.
    expect_failure([] { run("xcvr_map_vccert_voltage_v10", {"a", "b", "0.9"}, {}); }, "params_iter != params_end");
}
