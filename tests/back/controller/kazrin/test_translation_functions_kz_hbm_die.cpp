/*
 * Checks translation rules by filling small configuration rows, calling a rule by its full name
 * and comparing what comes back. A case builds a TRANSLATION_CALL from positional or named
 * parameters, puts plain pointers to its row, manager or element type into a TRANSLATION_CONTEXT,
 * and runs the call, so those objects must outlive the run. Given a result type, run hands back a
 * new value; given an existing value, it writes there, which lets the failure tests show that a
 * failed check leaves the old result in place. The HBM and ADC fixtures hold the shared rows and
 * wrap these steps in helpers; the remaining tests build their row or element index on the spot.
 */
#include "kazrin/hbm_vendor_stack_kz.h"
#include "kazrin/translation_functions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "pe_type_id.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Prefix of the full rule name. The call is looked up by the joined text, so a rule is written
// below without its class part.
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";
// Names the row group both when rows are added and when the rules are told where to look, so the
// two sides cannot drift apart.
const std::string s_channels = "hbm_channels";

// One HBM channel row: location, channel number and the two pseudo channels'
// traffic patterns.
struct CHANNEL_ROW
{
    std::string location;
    // Text rather than an integer, which lets a row carry a number that does not parse, such as
    // "x".
    std::string number;
    std::string pattern_0;
    std::string pattern_1;
};

// HBM channel rows held by a manager, and the three channel rules run for an
// element of a given type.
class KazrinHbmChannels : public ::testing::Test
{
protected:
    // Fills whichever manager m_manager holds at the time of the call. A test that replaces the
    // manager has to do so first, or its rows go away with the old one.
    void add_rows(const std::vector<CHANNEL_ROW>& rows)
    {
        for (const CHANNEL_ROW& row : rows)
        {
            ZAN_CONFIGURATION& configuration = m_manager->add_row(s_channels);
            add_field(configuration, FIELD_TYPE_ID("hbm", "location"), FIELD_DATA_TYPE::STRING, row.location);
            add_field(configuration, FIELD_TYPE_ID("hbm", "channel"), FIELD_DATA_TYPE::STRING, row.number);
            add_field(configuration, FIELD_TYPE_ID("hbm", "pattern_0"), FIELD_DATA_TYPE::STRING, row.pattern_0);
            add_field(configuration, FIELD_TYPE_ID("hbm", "pattern_1"), FIELD_DATA_TYPE::STRING, row.pattern_1);
        }
    }

    // The rule's text result for the element type, with the shared six
    // parameters followed by the rule's own.
    std::string run(const std::string& rule, const PE_TYPE_ID* pe_type, const std::vector<std::string>& own)
    {
        // The order is fixed: row group, category, then the field names for location, channel
        // number and the two patterns. They match the fields written by add_rows, and the rule's
        // own parameters have to come after them.
        std::vector<std::string> parameters = {s_channels, "hbm", "location", "channel", "pattern_0", "pattern_1"};
        parameters.insert(parameters.end(), own.begin(), own.end());
        TRANSLATION_CALL call(s_kz + rule, parameters);
        TRANSLATION_CONTEXT context;
        context.pe_manager = m_manager.get();
        // May be null, which stands for a run without an element type; the counts are then
        // expected to be zero.
        context.pe_type = pe_type;
        return call.run(context, FIELD_DATA_TYPE::STRING)->get_value_string();
    }
    std::string attribute(const PE_TYPE_ID& pe_type, const std::string& selector)
    {
        // The selector, such as "num_8x_a", picks which of the channel counts is returned, so one
        // rule serves several expectations.
        return run("get_hbmc_channel_attributes", &pe_type, {selector});
    }
    std::string idle_or_busy(const PE_TYPE_ID& pe_type)
    {
        // The two own parameters are the texts to return, first for a stack with nothing but off
        // channels, then for one with some pattern set.
        return run("sipss_set_idle_nonezero_attribute", &pe_type, {"IDLE", "BUSY"});
    }
    std::string pattern_count(const PE_TYPE_ID& pe_type, const std::string& pattern)
    {
        return run("sipss_set_number_of_pattern_attributes", &pe_type, {pattern});
    }

    // Held by pointer so that a test can swap in an empty manager halfway through, as the case
    // loop on idle and off patterns does.
    std::unique_ptr<RECORDING_PE_MANAGER> m_manager = std::make_unique<RECORDING_PE_MANAGER>();
    // The expected counts tie this type to the rows whose location is "t_0" and m_bottom to those
    // with "b_0". Both share the second part, so the first part has to decide the stack.
    const PE_TYPE_ID m_top{"hbm_top", "hbm_phy"};
    const PE_TYPE_ID m_bottom{"hbm_bottom", "hbm_phy"};
    const PE_TYPE_ID m_other{"lab", "lab"};
};

// The rows are out of channel order and mix both stacks, so the pairs must be formed by channel
// number within one stack and not by neighbouring rows.
TEST_F(KazrinHbmChannels, CountsAndPairsOfTheElementsStack)
{
    add_rows({
        {"b_0", "2", "rd_wr", "idle"},
        {"b_0", "3", "off", "rd_wr"},
        {"t_0", "4", "rd_wr", "rd_wr"},
        {"b_0", "5", "idle", "off"},
        {"b_0", "6", "rd_wr", "rd_wr"},
        {"b_0", "0", "off", "off"},
        {"b_0", "1", "idle", "idle"},
    });

    // Bottom stack: channels 2, 3, 5 and 6 are active; 0 is off, 1 idle on
    // both pseudo channels, and the top stack's channel 4 is not its own.
    EXPECT_EQ(attribute(m_bottom, "num_8x_a"), "4");
    // Pairs are channels 0-1, 2-3, 4-5 and 6-7. Only 2 and 3 are active together in the bottom
    // stack.
    EXPECT_EQ(attribute(m_bottom, "num_2x_2a"), "1");
    // Two pairs have a single active channel: 5 is alone because 4 belongs to the top stack, and 6
    // is alone because no row exists for 7. A channel without a row therefore counts as inactive.
    EXPECT_EQ(attribute(m_bottom, "num_2x_1a_1p"), "2");
    EXPECT_EQ(attribute(m_bottom, "num_4x"), "0");
    EXPECT_EQ(idle_or_busy(m_bottom), "BUSY");
    // Channel 6 runs the pattern on both pseudo channels.
    EXPECT_EQ(pattern_count(m_bottom, "rd_wr"), "4");
    // The idle channel 1 counts here with both pseudo channels.
    EXPECT_EQ(pattern_count(m_bottom, "idle"), "4");

    // Channel 4 is the top stack's only row. Its partner 5 lies in the bottom stack, so the pair
    // counts as half active and not as a full one.
    EXPECT_EQ(attribute(m_top, "num_8x_a"), "1");
    EXPECT_EQ(attribute(m_top, "num_2x_2a"), "0");
    EXPECT_EQ(attribute(m_top, "num_2x_1a_1p"), "1");
    EXPECT_EQ(pattern_count(m_top, "rd_wr"), "2");

    // An element of another type, or of none, has no channels.
    EXPECT_EQ(attribute(m_other, "num_8x_a"), "0");
    EXPECT_EQ(idle_or_busy(m_other), "IDLE");
    EXPECT_EQ(pattern_count(m_other, "rd_wr"), "0");
    EXPECT_EQ(run("get_hbmc_channel_attributes", nullptr, {"num_8x_a"}), "0");
}

// Shows that the three rules judge idle differently. A channel is inactive when both pseudo
// channels are off or both are idle, yet a mix of the two makes it active. For the busy text, one
// idle pseudo channel is already enough, so idle/idle gives no active channel but still reads
// BUSY.
TEST_F(KazrinHbmChannels, IdleAndOffRuleByRule)
{
    const struct
    {
        std::string pattern_0;
        std::string pattern_1;
        std::string active_channels;
        std::string idle_or_busy;
        std::string idle_pseudo_channels;
    } cases[] = {
        {"off", "off", "0", "IDLE", "0"},
        {"idle", "idle", "0", "BUSY", "2"},
        {"idle", "off", "1", "BUSY", "1"},
        {"off", "idle", "1", "BUSY", "1"},
    };
    for (const auto& c : cases)
    {
        // Starts each case from an empty manager. Otherwise the rows of earlier cases would stay
        // and their idle pseudo channels would be mixed into the later counts.
        m_manager = std::make_unique<RECORDING_PE_MANAGER>();
        add_rows({{"t_0", "0", c.pattern_0, c.pattern_1}});
        SCOPED_TRACE(c.pattern_0 + "/" + c.pattern_1);
        EXPECT_EQ(attribute(m_top, "num_8x_a"), c.active_channels);
        EXPECT_EQ(idle_or_busy(m_top), c.idle_or_busy);
        EXPECT_EQ(pattern_count(m_top, "idle"), c.idle_pseudo_channels);
    }
}

TEST_F(KazrinHbmChannels, ChannelNumbersOutsideTheStackTakeNoPair)
{
    // 9 and -1 lie outside the eight channels; "x" does not start with a
    // number and reads as channel 0.
    add_rows(
        {{"t_0", "9", "rd", "rd"}, {"t_0", "-1", "rd", "rd"}, {"t_0", "x", "rd", "wr"}, {"t_0", "7", "off", "wr"}});
    // The plain count has no range check: the rows with 9 and -1 are included, which makes four.
    EXPECT_EQ(attribute(m_top, "num_8x_a"), "4");
    EXPECT_EQ(attribute(m_top, "num_2x_2a"), "0");
    // Only two rows land in a pair: "x" read as channel 0 half fills pair 0-1, and channel 7 half
    // fills pair 6-7. Had 9 or -1 been folded into the range, these numbers would differ.
    EXPECT_EQ(attribute(m_top, "num_2x_1a_1p"), "2");
}

// Runs the three rules through their checks in turn, always writing to the same value, so that one
// comparison at the end proves none of the failures touched it.
TEST_F(KazrinHbmChannels, CountAndManagerChecksKeepTheResult)
{
    // One row is needed for the unknown field case: the lookup that should fail happens while a
    // row is read.
    add_rows({{"t_0", "0", "rd", "rd"}});
    const std::vector<std::string> six = {s_channels, "hbm", "location", "channel", "pattern_0", "pattern_1"};
    const struct
    {
        std::string rule;
        // Full parameter count of the rule: the six shared ones plus its own, so 6 + 1 = 7 or 6 +
        // 2 = 8.
        std::size_t count;
    } rules[] = {{"get_hbmc_channel_attributes", 7},
                 {"sipss_set_idle_nonezero_attribute", 8},
                 {"sipss_set_number_of_pattern_attributes", 7}};
    for (const auto& r : rules)
    {
        SCOPED_TRACE(r.rule);
        TRANSLATION_CONTEXT context;
        context.pe_manager = m_manager.get();
        context.pe_type = &m_top;
        std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
        // Six parameters leave out the rule's own, so the count falls short for each of the three
        // rules.
        TRANSLATION_CALL short_call(s_kz + r.rule, six);
        expect_failure([&] { short_call.run(context, *result); },
                       "ERROR: Function expects " + std::to_string(r.count) + " parameters");
        std::vector<std::string> full = six;
        // Pads the shared six with "rd" up to the expected count, so that the count check passes
        // and the manager check is the one reached.
        full.resize(r.count, "rd");
        TRANSLATION_CALL call(s_kz + r.rule, full);
        context.pe_manager = nullptr;
        expect_failure([&] { call.run(context, *result); }, "pe_manager");
        // A field the rows do not hold fails in its lookup.
        full[2] = "nowhere";
        TRANSLATION_CALL unknown_field(s_kz + r.rule, full);
        // The manager is put back so that the failure comes from the field lookup and not from the
        // check before it.
        context.pe_manager = m_manager.get();
        EXPECT_NE(failure_message([&] { unknown_field.run(context, *result); }), "");
        EXPECT_EQ(result->get_value_string(), "before");
    }
}

// Checks the code table twice per code, by the plain function and by the rule that reads the code
// from a row, so the two have to agree. Codes match exactly: lower case, two letters, an empty
// code and an unlisted letter give an empty name and no failure.
TEST(KazrinHbmVendor, StackNamesOfTheCodes)
{
    const struct
    {
        std::string code;
        std::string stack;
    } cases[] = {{"A", "Samsung_4HI"},
                 {"B", "Samsung_4HI"},
                 {"C", "Samsung_8HI"},
                 {"J", "SKH_4HI"},
                 {"K", "SKH_4HI"},
                 {"L", "SKH_8HI"},
                 {"a", ""},
                 {"AB", ""},
                 {"", ""},
                 {"D", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TRANSLATION_FUNCTIONS_KZ::hbm_vendor_stack_from_code(c.code), c.stack);

        ZAN_CONFIGURATION row;
        add_field(row, FIELD_TYPE_ID("hbm", "code"), FIELD_DATA_TYPE::STRING, c.code);
        TRANSLATION_CALL call(s_kz + "sipss_set_hbm_vendor_attribute", {"hbm", "code"});
        TRANSLATION_CONTEXT context;
        // This rule works on the element's own row, so neither a manager nor an element type is
        // set.
        context.configuration = &row;
        EXPECT_EQ(call.run(context, FIELD_DATA_TYPE::STRING)->get_value_string(), c.stack);
    }

    ZAN_CONFIGURATION row;
    add_field(row, FIELD_TYPE_ID("hbm", "code"), FIELD_DATA_TYPE::STRING, "A");
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    TRANSLATION_CALL one(s_kz + "sipss_set_hbm_vendor_attribute", {"hbm"});
    expect_failure([&] { one.run(context, FIELD_DATA_TYPE::STRING); }, "ERROR: Function expects 2 parameters");
    // The Wavenholt name runs the same rule.
    TRANSLATION_CALL wavenholt("TRANSLATION_FUNCTIONS_WV::sipss_set_hbm_vendor_attribute", {"hbm", "code"});
    EXPECT_EQ(wavenholt.run(context, FIELD_DATA_TYPE::STRING)->get_value_string(), "Samsung_4HI");
}

// A channel is numbered from 0 and is normal when its number is below the block count: channel 3
// is disabled with 3 blocks and normal with 4. The channel text is taken from the end of the
// parameter and copied into the result, so "esram_channel_12" with 13 blocks gives
// "AC_C12_NORMAL".
TEST(KazrinEsram, ChannelModeByTheBlocksInUse)
{
    const struct
    {
        std::string parameter;
        unsigned blocks;
        std::string expected;
    } cases[] = {
        {"esram_channel_3", 3, "AC_C3_DISABLE"},
        {"esram_channel_3", 4, "AC_C3_NORMAL"},
        {"esram_channel_1", 2, "AC_C1_NORMAL"},
        {"esram_channel_1", 1, "AC_C1_DISABLE"},
        {"esram_channel_12", 13, "AC_C12_NORMAL"},
        // 14 characters or fewer: the channel text is empty and reads as 0.
        {"esram_channel_", 1, "AC_C_NORMAL"},
        {"esram", 0, "AC_C_DISABLE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.parameter + " " + std::to_string(c.blocks));
        ZAN_CONFIGURATION row;
        // The rule's single parameter does not mention this field, so its category and name are
        // fixed inside the rule and must be spelled this way here.
        add_field(row, FIELD_TYPE_ID("ram", "num_blocks"), FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(c.blocks));
        TRANSLATION_CALL call(s_kz + "sipss_set_esramsp_attribute", {c.parameter});
        TRANSLATION_CONTEXT context;
        context.configuration = &row;
        EXPECT_EQ(call.run(context, FIELD_DATA_TYPE::STRING)->get_value_string(), c.expected);
    }

    ZAN_CONFIGURATION row;
    // The same field with a signed type. The parameter count failure below comes first; only the
    // later call with one parameter gets as far as the type.
    add_field(row, FIELD_TYPE_ID("ram", "num_blocks"), FIELD_DATA_TYPE::INT, "2");
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    TRANSLATION_CALL two(s_kz + "sipss_set_esramsp_attribute", {"esram_channel_1", "x"});
    expect_failure([&] { two.run(context, FIELD_DATA_TYPE::STRING); }, "ERROR: Function expects 1 parameters");
    // The block count must be an unsigned field.
    TRANSLATION_CALL call(s_kz + "sipss_set_esramsp_attribute", {"esram_channel_1"});
    EXPECT_NE(failure_message([&] { call.run(context, FIELD_DATA_TYPE::STRING); }), "");
}

// A UMT row of the protocol at the PLD frequency, and the rule with every
// named parameter.
int64_t umt_toggle_rate(const std::string& protocol, unsigned pld_mhz, const std::string& skip_parameter = "")
{
    // The row supplies just the protocol and the frequency; the names and rates to compare them
    // with come in as named parameters.
    ZAN_CONFIGURATION row;
    add_field(row, FIELD_TYPE_ID("umt", "protocol"), FIELD_DATA_TYPE::STRING, protocol);
    add_field(row, FIELD_TYPE_ID("umt", "pld_freq"), FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(pld_mhz));
    TRANSLATION_CALL call(s_kz + "umt_annotate_with_pld_clk_freq");
    // The first three entries tell the rule which category and fields to read. The others are the
    // protocol texts it compares with the row, so a case's protocol has to use the spelling on the
    // right.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"category", "umt"},     {"protocol", "protocol"}, {"pld_freq", "pld_freq"}, {"g3_x16", "G3x16"},
        {"g3_x8x8", "G3x8x8"},   {"g3_x4x4x4x4", "G3x4"},  {"g4_x16", "G4x16"},      {"g4_x8x8", "G4x8x8"},
        {"g4_x4x4x4x4", "G4x4"}, {"krl_high", "KRL_H"},    {"krl_mid", "KRL_M"},     {"krl_low", "KRL_L"},
        {"disabled", "Disabled"}};
    for (const auto& named : texts)
        if (named.first != skip_parameter)
            call.named(named.first, named.second);
    // Rates are passed as LONG64, unlike the texts above. Their values differ between protocol
    // groups and, for G4, between frequencies, so a wrong choice shows up in the result.
    const std::vector<std::pair<std::string, std::string>> rates = {
        {"gen3_toggle_rate", "1000"},     {"gen4_350_toggle_rate", "3500"}, {"gen4_400_toggle_rate", "4000"},
        {"gen4_500_toggle_rate", "5000"}, {"krl_high_toggle_rate", "300"},  {"krl_mid_toggle_rate", "200"},
        {"krl_low_toggle_rate", "100"}};
    for (const auto& named : rates)
        if (named.first != skip_parameter)
            call.named(named.first, named.second, FIELD_DATA_TYPE::LONG64);
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    return call.run(context, FIELD_DATA_TYPE::LONG64)->get_value_long64();
}

// Only the G4 protocols depend on the frequency: G4x8x8 at 400 gives 4000, while G3x4 and KRL_L
// give their rate even at 0. The disabled protocol and unknown texts give 0, and the comparison
// heeds case, so "g3x16" is unknown.
TEST(KazrinUmt, ToggleRateByProtocolAndPldFrequency)
{
    const struct
    {
        std::string protocol;
        unsigned pld_mhz;
        int64_t expected;
    } cases[] = {
        {"G3x16", 375, 1000},  {"G3x8x8", 350, 1000}, {"G3x4", 0, 1000},   {"G4x16", 350, 3500},
        {"G4x8x8", 400, 4000}, {"G4x4", 500, 5000},   {"KRL_H", 375, 300}, {"KRL_M", 400, 200},
        {"KRL_L", 0, 100},     {"Disabled", 400, 0},  {"g3x16", 400, 0},   {"other", 500, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.protocol + " " + std::to_string(c.pld_mhz));
        EXPECT_EQ(umt_toggle_rate(c.protocol, c.pld_mhz), c.expected);
    }

    // 375 is accepted for G3x16 and KRL_H above but has no G4 rate. The rule fails here instead of
    // taking the nearest one.
    expect_failure([] { umt_toggle_rate("G4x16", 375); }, "Unsupported PLD frequency of 375");
    expect_failure([] { umt_toggle_rate("G4x4", 450); }, "Unsupported PLD frequency of 450");
    // Every named parameter is required, even one the protocol does not use.
    expect_failure([] { umt_toggle_rate("G3x16", 350, "krl_low_toggle_rate"); }, "iter != container.end()");

    ZAN_CONFIGURATION row;
    // No named parameters are given and the row is empty, yet the message is about the unnamed
    // one, so that check runs first.
    TRANSLATION_CALL positional(s_kz + "umt_annotate_with_pld_clk_freq", {"umt"});
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    expect_failure([&] { positional.run(context, FIELD_DATA_TYPE::LONG64); },
                   "ERROR: Function expects 0 unnamed parameters.");
}

// The choice rests on the element index alone, so no row is set. Over 0 to 13 the control channel
// falls on 0, 6 and 12, which covers both sides of two wrap-arounds.
TEST(KazrinDrxMaib, EverySixthElementCarriesTheControlChannel)
{
    TRANSLATION_CALL call(s_kz + "set_value_for_drx_maib");
    call.named("data_channel", "DATA").named("control_channel", "CONTROL");
    for (int pe_index = 0; pe_index <= 13; ++pe_index)
    {
        TRANSLATION_CONTEXT context;
        context.pe_index = pe_index;
        EXPECT_EQ(call.run(context, FIELD_DATA_TYPE::STRING)->get_value_string(),
                  pe_index % 6 == 0 ? "CONTROL" : "DATA")
            << pe_index;
    }

    TRANSLATION_CONTEXT context;
    context.pe_index = 0;
    // The constant must be of the result's kind.
    std::unique_ptr<FIELD_VALUE> number = make_value(FIELD_DATA_TYPE::INT, "3");
    EXPECT_NE(failure_message([&] { call.run(context, *number); }), "");
    EXPECT_EQ(number->get_value_int(), 3);
    TRANSLATION_CALL positional(s_kz + "set_value_for_drx_maib", {"x"});
    // With both named parameters present, the extra positional one is the only thing left to fail.
    positional.named("data_channel", "DATA").named("control_channel", "CONTROL");
    expect_failure([&] { positional.run(context, FIELD_DATA_TYPE::STRING); },
                   "ERROR: Function expects 0 unnamed parameters.");
    TRANSLATION_CALL missing(s_kz + "set_value_for_drx_maib");
    missing.named("data_channel", "DATA");
    expect_failure([&] { missing.run(context, FIELD_DATA_TYPE::STRING); }, "iter != container.end()");
}

// A device with three DRX dies between other dies, and ADC tiles among its
// die resources.
const char* const s_die_devices = R"(<ROOT><ZAN_DATA><FAMILIES><KAZRIN VALUE="Talvex 10" DATA_TYPE="string"><DEVICES>
<DEVICE VALUE="T10DRX" DATA_TYPE="string">
  <DICE>
    <DIE VALUE="fabric" DATA_TYPE="string"><DIE_TYPE VALUE="FABRIC" DATA_TYPE="string"/></DIE>
    <DIE VALUE="drx_a" DATA_TYPE="string" USER_STRING="DRX_0"><DIE_TYPE VALUE="DRX" DATA_TYPE="string"/></DIE>
    <DIE VALUE="drx_b" DATA_TYPE="string" USER_STRING="DRX_1"><DIE_TYPE VALUE="DRX" DATA_TYPE="string"/></DIE>
    <DIE VALUE="DRX_2" DATA_TYPE="string"><DIE_TYPE VALUE="DRX" DATA_TYPE="string"/></DIE>
  </DICE>
  <DIE_RESOURCES>
    <RESOURCE VALUE="ADC" DATA_TYPE="string"/><RESOURCE VALUE="DAC" DATA_TYPE="string"/>
    <RESOURCE VALUE="ADC" DATA_TYPE="string"/><RESOURCE VALUE="ADC" DATA_TYPE="string"/>
  </DIE_RESOURCES>
</DEVICE>
</DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>)";

// The device-data path ROOT|ZAN_DATA|FAMILIES|Talvex 10|DEVICES|<device>|
// <level>|<value>.
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> die_path(const std::string& level, const std::string& value)
{
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    path->add_section_by_value("ROOT", "ZAN_DATA");
    path->add_section_by_value("FAMILIES", "Talvex 10");
    // The device step takes its value from a field of the element's row, not from a fixed text.
    // The path therefore resolves only with a configuration that holds device_field(), which the
    // fixture below sets.
    path->add_section_by_field("DEVICES", device_field());
    path->add_section_by_value(level, value);
    return path;
}

// One ADC row: die id, sample rate (GSPS), port id and two sleep levels.
struct ADC_ROW
{
    std::string die_id;
    std::string sample_rate;
    // A negative port means the row has no port; the sampling rule passes over such rows.
    int port_id;
    std::string sleep_down;
    std::string sleep_up;
};

// Runs the two rules that combine a device data path with rows from a manager. The helpers build a
// complete, valid call, and a test then spoils one thing in it or in its context to reach a single
// check.
class KazrinDrxAndAdc : public ::testing::Test
{
protected:
    KazrinDrxAndAdc() { add_field(m_element, device_field(), FIELD_DATA_TYPE::STRING, "T10DRX"); }

    void add_rows(const std::vector<ADC_ROW>& rows)
    {
        for (const ADC_ROW& row : rows)
        {
            ZAN_CONFIGURATION& configuration = m_manager.add_row("adc_rows");
            add_field(configuration, FIELD_TYPE_ID("adc", "die_id"), FIELD_DATA_TYPE::STRING, row.die_id);
            add_field(configuration, FIELD_TYPE_ID("adc", "sample_rate"), FIELD_DATA_TYPE::DOUBLE, row.sample_rate);
            add_field(configuration, FIELD_TYPE_ID("adc", "port_id"), FIELD_DATA_TYPE::INT,
                      std::to_string(row.port_id));
            add_field(configuration, FIELD_TYPE_ID("adc", "sleep_down"), FIELD_DATA_TYPE::STRING, row.sleep_down);
            add_field(configuration, FIELD_TYPE_ID("adc", "sleep_up"), FIELD_DATA_TYPE::STRING, row.sleep_up);
        }
    }

    // Returns the call unrun so that a test can still add a parameter or a second path. The last
    // two names tell the rule which die property to test and which value to keep, so the fabric
    // die takes no place in the numbering.
    std::unique_ptr<TRANSLATION_CALL> sampling_call(const std::string& pes_per_die = "3")
    {
        auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "set_to_drx_die_sampling_frequency");
        call->named("configuration", "adc_rows")
            .named("category", "adc")
            .named("adc_die_id", "die_id")
            .named("sample_rate", "sample_rate")
            .named("port_id", "port_id")
            .named("num_pes_per_die", pes_per_die, FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("xcvr_type", "DIE_TYPE")
            .named("drx_znum", "DRX");
        call->path(die_path("DICE", ""));
        return call;
    }
    std::unique_ptr<FIELD_VALUE> sampling(int pe_index, FIELD_DATA_TYPE type = FIELD_DATA_TYPE::LONG64)
    {
        return sampling_call()->run(context(pe_index), type);
    }

    // Like sampling_call, but its path ends at the device's resources, where entries named like
    // the given resource are counted as tiles.
    std::unique_ptr<TRANSLATION_CALL> utilization_call(const std::string& resource, const std::string& ports_per_tile)
    {
        auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "adc_utilization");
        call->named("adc_resource_name", resource)
            .named("config_name", "adc_rows")
            .named("category", "adc")
            .named("sleep_level_down", "sleep_down")
            .named("sleep_level_up", "sleep_up")
            .named("deep_sleep_value", "deep")
            .named("ports_per_tile", ports_per_tile, FIELD_DATA_TYPE::UNSIGNED_INT);
        call->path(die_path("DIE_RESOURCES", "RESOURCE"));
        return call;
    }
    double utilization(const std::string& resource, const std::string& ports_per_tile)
    {
        return utilization_call(resource, ports_per_tile)->run(context(0), FIELD_DATA_TYPE::DOUBLE)->get_value_double();
    }

    // The result points into the fixture's members, so copies may be changed freely, for example
    // by clearing the manager, but must not outlive the test.
    TRANSLATION_CONTEXT context(int pe_index)
    {
        TRANSLATION_CONTEXT context;
        context.configuration = &m_element;
        context.pe_manager = &m_manager;
        context.pe_index = pe_index;
        return context;
    }

    // Declared first, so the device data is constructed before the manager and the element's row
    // and destroyed after them.
    FIELD_TYPE_WORLD m_world{s_die_devices};
    RECORDING_PE_MANAGER m_manager;
    ZAN_CONFIGURATION m_element;
};

// The element index divided by three picks the die, counting DRX dies only: 0 to 2 belong to the
// first, 3 to 5 to the second. The rows name dies by DRX_0 and DRX_1, which the device data holds
// as user strings, while the third die has only its plain value.
TEST_F(KazrinDrxAndAdc, SamplingFrequencyOfTheElementsDie)
{
    add_rows({
        {"DRX_1", "1.5", -1, "deep", "deep"},
        {"DRX_0", "2.0", 0, "deep", "deep"},
        {"DRX_1", "1.2345678912", 3, "deep", "deep"},
        {"DRX_0", "4.0", 1, "deep", "deep"},
        {"DRX_2", "3.0", -1, "deep", "deep"},
    });
    // Three elements per die; the first row of the die with a port wins.
    for (int pe_index : {0, 1, 2})
        EXPECT_EQ(sampling(pe_index)->get_value_long64(), 4000000000) << pe_index;
    // Rate times 2e9: 1.2345678912 gives 2469135782.4, and the integer result drops the fraction.
    // The die's earlier row with 1.5 has port -1 and is skipped.
    for (int pe_index : {3, 4, 5})
        EXPECT_EQ(sampling(pe_index)->get_value_long64(), 2469135782) << pe_index;
    EXPECT_DOUBLE_EQ(sampling(3, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 1.2345678912 * 2e9);
    // The third die's only row has no port.
    EXPECT_EQ(sampling(8)->get_value_long64(), 0);
    // 9 / 3 = 3 asks for a fourth DRX die, and the device has three.
    expect_failure([&] { sampling(9); }, "xcvr_die_ids.size() > n");
}

TEST_F(KazrinDrxAndAdc, SamplingChecksKeepTheResult)
{
    // This row would give 4000000000 for element 0, so the 7 below survives only if nothing is
    // written before a failure.
    add_rows({{"DRX_0", "2.0", 0, "deep", "deep"}});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::LONG64, "7");

    const std::unique_ptr<TRANSLATION_CALL> positional = sampling_call();
    positional->add("x");
    expect_failure([&] { positional->run(context(0), *result); },
                   "ERROR: Function expects exactly 0 un-named parameters");
    const std::unique_ptr<TRANSLATION_CALL> two_paths = sampling_call();
    two_paths->path(die_path("DICE", ""));
    expect_failure([&] { two_paths->run(context(0), *result); }, "ERROR: Function expects exactly 1 DEV_DB_PATH");
    const std::unique_ptr<TRANSLATION_CALL> call = sampling_call();
    TRANSLATION_CONTEXT without_manager = context(0);
    without_manager.pe_manager = nullptr;
    expect_failure([&] { call->run(without_manager, *result); }, "pe_manager != nullptr");
    // The number of elements per die is a divisor, so zero has to be refused before the die index
    // is worked out.
    const std::unique_ptr<TRANSLATION_CALL> no_elements = sampling_call("0");
    expect_failure([&] { no_elements->run(context(0), *result); }, "num_pes_per_die > 0");
    EXPECT_EQ(result->get_value_long64(), 7);
}

// Utilization is the number of awake rows divided by tiles times ports per tile. A row sleeps only
// when both levels hold the deep value, so one light level is enough to count it, and rows of
// different dies are added together.
TEST_F(KazrinDrxAndAdc, AdcUtilizationOverTheTiles)
{
    add_rows({
        {"DRX_0", "1.0", 0, "deep", "deep"},
        {"DRX_0", "1.0", 1, "light", "deep"},
        {"DRX_1", "1.0", 0, "deep", "light"},
        {"DRX_1", "1.0", 1, "light", "light"},
    });
    // Three ADC tiles of two ports; three of four rows awake.
    EXPECT_DOUBLE_EQ(utilization("ADC", "2"), 0.5);
    // The device lists a single DAC, so the same three awake rows are divided by 1 * 4.
    EXPECT_DOUBLE_EQ(utilization("DAC", "4"), 0.75);
    EXPECT_DOUBLE_EQ(utilization("NONE", "2"), 0.0);
    // Without a matching tile the ports per tile do not matter.
    EXPECT_DOUBLE_EQ(utilization("NONE", "0"), 0.0);
    // With three matching tiles the ports per tile enter the divisor, so zero fails here although
    // it passed for a resource without tiles.
    expect_failure([&] { utilization("ADC", "0"); }, "ports_per_tile > 0");
}

TEST_F(KazrinDrxAndAdc, AdcChecksKeepTheResult)
{
    // A successful run would write 1 / (3 * 2), which differs from the 0.125 set below, so an
    // early write would be noticed.
    add_rows({{"DRX_0", "1.0", 0, "light", "deep"}});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::DOUBLE, "0.125");
    const std::unique_ptr<TRANSLATION_CALL> positional = utilization_call("ADC", "2");
    positional->add("x");
    expect_failure([&] { positional->run(context(0), *result); }, "ERROR: Function expects 0 unnamed parameters.");
    const std::unique_ptr<TRANSLATION_CALL> two_paths = utilization_call("ADC", "2");
    two_paths->path(die_path("DIE_RESOURCES", "RESOURCE"));
    expect_failure([&] { two_paths->run(context(0), *result); }, "Function expects 1 device data path parameters.");
    const std::unique_ptr<TRANSLATION_CALL> call = utilization_call("ADC", "2");
    TRANSLATION_CONTEXT without_manager = context(0);
    without_manager.pe_manager = nullptr;
    expect_failure([&] { call->run(without_manager, *result); }, "pe_manager != nullptr");
    EXPECT_DOUBLE_EQ(result->get_value_double(), 0.125);
}

// A row with the switch and the three name fields; the grade is left out when
// empty.
std::unique_ptr<ZAN_CONFIGURATION> thermal_row(const std::string& switch_text,
                                               const std::string& grade,
                                               const std::string& grade_user = "")
{
    auto row = std::make_unique<ZAN_CONFIGURATION>();
    add_field(*row, FIELD_TYPE_ID("thermal", "mode"), FIELD_DATA_TYPE::STRING, switch_text);
    // Value and user string differ on purpose in case, so the name shows which of them was used.
    add_field(*row, FIELD_TYPE_ID("main", "base"), FIELD_DATA_TYPE::STRING, "k5", "K5");
    // Without the field, any attempt to read the grade fails, which is how a test can tell whether
    // the rule looked at it.
    if (!grade.empty())
        add_field(*row, FIELD_TYPE_ID("main", "xcvr_grade"), FIELD_DATA_TYPE::STRING, grade, grade_user);
    add_field(*row, FIELD_TYPE_ID("main", "lid"), FIELD_DATA_TYPE::STRING, "Q");
    return row;
}

// Runs the rule on the row and returns the name. The row is a plain reference, so callers may pass
// a dereferenced temporary pointer: it lives until the whole expression, and with it the run, has
// ended.
std::string thermal_model_name(ZAN_CONFIGURATION& row,
                               const PARAMETER_TEXT& switch_constant = p_string("none"),
                               bool with_manager = true)
{
    TRANSLATION_CALL call(s_kz + "get_compact_thermal_model_name", {"thermal", "mode"});
    // Completes the nine positional parameters: the switch field's category and name are already
    // there, then come the constant and three category and field pairs for base, grade and lid.
    // The constant keeps its own type, which takes part in the comparison.
    call.add({switch_constant, p_string("main"), p_string("base"), p_string("main"), p_string("xcvr_grade"),
              p_string("main"), p_string("lid")});
    RECORDING_PE_MANAGER manager;
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    context.pe_manager = with_manager ? &manager : nullptr;
    return call.run(context, FIELD_DATA_TYPE::STRING)->get_value_string();
}

TEST(KazrinCompactThermalModel, NameFromThePartsAndTheGrade)
{
    // User strings come first: "k5" shows as "K5", grade "x9" as "S2".
    EXPECT_EQ(thermal_model_name(*thermal_row("custom", "x9", "S2")), "K5_2_Q");
    EXPECT_EQ(thermal_model_name(*thermal_row("custom", "S2")), "K5_2_Q");
    // Only the second character of the grade is used, so "X3 grade" adds just "3". A grade of one
    // character has none to take and fails.
    EXPECT_EQ(thermal_model_name(*thermal_row("custom", "X3 grade")), "K5_3_Q");
    expect_failure([] { thermal_model_name(*thermal_row("custom", "S")); },
                   "xcvr_grade.length() > XCVR_GRADE_POSITION");

    // A matching switch gives the empty name without reading the grade; a
    // constant of another kind never matches.
    EXPECT_EQ(thermal_model_name(*thermal_row("none", "")), "");
    // The switch holds the text "7" and the constant is the integer 7. They do not match, so the
    // rule goes on to the absent grade and fails; the next line has a grade and gets its name.
    EXPECT_NE(failure_message([] { thermal_model_name(*thermal_row("7", ""), p_int("7")); }), "");
    EXPECT_EQ(thermal_model_name(*thermal_row("7", "S1"), p_int("7")), "K5_1_Q");

    // The switch matches here and would give an empty name, so the failure shows that the manager
    // is checked before the switch.
    expect_failure([] { thermal_model_name(*thermal_row("none", "S2"), p_string("none"), false); }, "pe_manager");
    ZAN_CONFIGURATION row;
    // Three parameters against an empty row: the count is checked before the switch field is read,
    // or the missing field would be reported instead.
    TRANSLATION_CALL short_call(s_kz + "get_compact_thermal_model_name", {"thermal", "mode", "none"});
    RECORDING_PE_MANAGER manager;
    TRANSLATION_CONTEXT context;
    context.configuration = &row;
    context.pe_manager = &manager;
    expect_failure([&] { short_call.run(context, FIELD_DATA_TYPE::STRING); }, "ERROR: Function expects 9 parameters");
}
} // namespace
