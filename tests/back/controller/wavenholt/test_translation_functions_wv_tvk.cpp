/*
 * Runs the Y-tile rules and the toggle-rate rule by name and compares their results as text. For
 * the die rules, a fixture keeps transceiver rows in a table manager and a device tree that says
 * which dice are Y-tiles. The element index picks a Y-tile die from that tree, the rule gathers
 * the protocols of the rows on that die, and the mix of protocols decides the value. The octet and
 * toggle-rate rules need neither manager nor tree: they work from the one row in their context.
 * Protocol texts are given to the rules as named parameters, so rows and parameters must use the
 * same texts.
 */
#include "wavenholt/translation_functions_wv.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "zan_configuration.h"

#include "configuration_table.h"
#include "device_data_tree.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "table_pe_manager.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_wv = "TRANSLATION_FUNCTIONS_WV::";
// The path step for the device is read from the element's row, which names W5.
const FIELD_TYPE_ID s_device("main", "device");

// The protocol keys and the texts that stand for them in the rows.
const std::map<std::string, std::string> s_protocols = {
    {"pcie5_x16", "P16"},       {"pcie5_x8x8", "P8x8"}, {"pcie5_x4x4x4x4", "P4x4x4x4"},
    {"pcie5_x8x4x4", "P8x4x4"}, {"pcie5_x8", "P8"},     {"pcie5_x4x4", "P4x4"},
    {"cxl_x16", "C16"},         {"cxl_x8", "C8"},       {"pipe", "PIPE"},
};

// Turns a key into the text used in rows. at() throws on an unknown key, so a mistyped key stops
// the test instead of passing as an unknown protocol.
std::string protocol(const std::string& key)
{
    return s_protocols.at(key);
}

// Device W5 with the Y-tile dies Y0 and Y1 among its dice.
std::vector<DEVICE_DATA_NODE> tile_devices()
{
    // C0 stands between the two Y-tile dice, so element 1 comes out as Y1 only if dice of another
    // KIND are skipped in the count. The tree starts at the families, without a root node, and so
    // does the path in die_rule().
    return {dd_family_devices("Serenta",
                              {dd_string("DEVICE", "W5",
                                         {dd_node("DICE", {dd_string("DIE", "Y0", {dd_string("KIND", "tvk")}),
                                                           dd_string("DIE", "C0", {dd_string("KIND", "core")}),
                                                           dd_string("DIE", "Y1", {dd_string("KIND", "tvk")})})})})};
}
} // namespace

// Transceiver rows on the two Y-tile dies, kept by a manager, and the die
// rules run for the elements of those dies.
class WavenholtYTileRules : public ::testing::Test
{
protected:
    // Makes the xcvr configuration known without any rows, so the rules can also be run before a
    // test adds some.
    WavenholtYTileRules() : m_device_data(tile_devices()) { m_manager.no_rows("xcvr"); }

    void add_rows(const std::string& die, const std::vector<std::string>& protocol_keys)
    {
        for (const std::string& key : protocol_keys)
        {
            // A key outside the table goes into the row as it is; "OTHER" thus becomes a protocol
            // that no rule has been told about.
            const std::string text = s_protocols.count(key) != 0 ? protocol(key) : key;
            m_manager.add_row("xcvr", {string_field("x", "die", die), string_field("x", "protocol", text)});
        }
    }

    // The rule with the shared parameters, the protocol texts of the keys
    // and the further named parameters.
    std::unique_ptr<TRANSLATION_CALL> die_rule(const std::string& rule,
                                               const std::vector<std::string>& protocol_keys,
                                               const std::map<std::string, std::string>& texts = {},
                                               const std::map<std::string, std::string>& numbers = {})
    {
        // The names given here tie the rule to the rows of add_rows() (category x, fields die and
        // protocol) and to the tree of tile_devices() (KIND with the value tvk). A change on one
        // side needs the same change on the other.
        auto call = std::make_unique<TRANSLATION_CALL>(s_wv + rule);
        call->named("configuration", "xcvr").named("category", "x").named("xcvr_die_id", "die");
        call->named("tvk_protocol", "protocol").named("xcvr_type", "KIND").named("tvk_type", "tvk");
        // Just the listed protocols are named, so each test shows which keys its rule needs; a key
        // the rule looks up and does not find makes it fail.
        for (const std::string& key : protocol_keys)
            call->named(key, protocol(key));
        for (const auto& entry : texts)
            call->named(entry.first, entry.second);
        // Numbers are passed with the DOUBLE type because the rule reads them with a getter that
        // must fit the stored type.
        for (const auto& entry : numbers)
            call->named(entry.first, entry.second, FIELD_DATA_TYPE::DOUBLE);
        // The path stops at the dice list and leaves the choice of die to the rule, which makes it
        // from KIND and the element index.
        call->path(make_rule_path({{"FAMILIES", "Serenta"}, {"DEVICES", s_device}, {"DICE"}}));
        return call;
    }

    // The result for the element, on a result of the kind that starts as
    // before; a failure as "!" and its text.
    std::string run(TRANSLATION_CALL& call,
                    int pe_index,
                    FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING,
                    const std::string& before = "before")
    {
        std::unique_ptr<FIELD_VALUE> result = make_value(type, before);
        TRANSLATION_CONTEXT context;
        // The element's row carries nothing but the device. The protocols come from the manager's
        // rows.
        context.configuration = m_element_row.get();
        context.pe_manager = &m_manager;
        context.pe_index = pe_index;
        try
        {
            call.run(context, *result);
            return result->value_to_string();
        }
        catch (const ZAN_EXCEPTION& e)
        {
            // A failing rule must leave the result as it was. Both sides go through make_value(),
            // so before need not be in the printed form of the type.
            EXPECT_EQ(result->value_to_string(), make_value(type, before)->value_to_string());
            return "!" + e.get_message();
        }
    }

    // Each outcome has its own number from 0 to 5, so a result tells exactly which branch the rule
    // took.
    std::unique_ptr<TRANSLATION_CALL> frequency_rule()
    {
        return die_rule("set_tvk_ctrl_frequency",
                        {"pcie5_x16", "pcie5_x8x8", "pcie5_x4x4x4x4", "pcie5_x8x4x4", "pcie5_x8", "pcie5_x4x4",
                         "cxl_x16", "cxl_x8", "pipe"},
                        {},
                        {{"disabled_freq", "0"},
                         {"pcie_freq", "1"},
                         {"cxl_freq", "2"},
                         {"pipe_freq", "3"},
                         {"hybrid_pipe_pcie_freq", "4"},
                         {"hybrid_pipe_cxl_freq", "5"}});
    }

    LOADED_DEVICE_DATA m_device_data;
    TABLE_PE_MANAGER m_manager;
    std::unique_ptr<ZAN_CONFIGURATION> m_element_row = configuration_from_table({string_field("main", "device", "W5")});
};

TEST_F(WavenholtYTileRules, ControllerFrequencyByTheProtocolMix)
{
    const std::unique_ptr<TRANSLATION_CALL> rule = frequency_rule();
    // No rows at all.
    EXPECT_EQ(run(*rule, 0, FIELD_DATA_TYPE::DOUBLE, "9"), "0");

    // PCIe outranks CXL: x4x4 with cxl_x8 gives 1, and with pipe added to such a mix the result is
    // 4, not 5. The value 5 needs pipe and CXL without any PCIe. Protocols the rule does not know
    // count as none and give 0.
    const struct
    {
        std::vector<std::string> protocols;
        std::string expected;
    } cases[] = {
        {{}, "0"},
        {{"OTHER"}, "0"},
        {{"pcie5_x8"}, "1"},
        {{"pcie5_x4x4", "cxl_x8"}, "1"},
        {{"cxl_x16"}, "2"},
        {{"pipe"}, "3"},
        {{"pipe", "pcie5_x16"}, "4"},
        {{"cxl_x8", "pcie5_x8x4x4", "pipe"}, "4"},
        {{"cxl_x8", "pipe"}, "5"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.expected);
        // Rows pile up in the manager, so without this the protocols of earlier cases would still
        // be on the die.
        m_manager.clear_rows();
        add_rows("Y0", entry.protocols);
        // Rows of other dies never count.
        add_rows("Y1", {"pipe", "pcie5_x16"});
        // With its CXL protocol this row would turn the empty case from 0 into 2 if dice were
        // mixed up.
        add_rows("C0", {"cxl_x8"});
        EXPECT_EQ(run(*rule, 0, FIELD_DATA_TYPE::DOUBLE, "9"), entry.expected);
    }
    // The second Y-tile die.
    EXPECT_EQ(run(*rule, 1, FIELD_DATA_TYPE::DOUBLE, "9"), "4");
    // There are two Y-tile dice, so index 2 is past the end; C0 does not count as a third.
    EXPECT_EQ(run(*rule, 2, FIELD_DATA_TYPE::DOUBLE, "9"), "!xcvr_die_ids.size() > n");
}

TEST_F(WavenholtYTileRules, BinarySettingByTheOnList)
{
    add_rows("Y0", {"pcie5_x8", "pipe"});
    add_rows("Y1", {"cxl_x8"});
    // The unnamed parameters of this rule form the on-list. They hold protocol texts, not keys,
    // because they are compared with what the rows contain. Both settings are stored with the type
    // of the result they are meant for.
    const auto rule_with = [&](const std::vector<std::string>& on_keys, FIELD_DATA_TYPE setting_type) {
        std::unique_ptr<TRANSLATION_CALL> rule = die_rule("set_tvk_binary_setting", {});
        for (const std::string& key : on_keys)
            rule->add(protocol(key));
        rule->named("on_setting", setting_type == FIELD_DATA_TYPE::DOUBLE ? "1.5" : "ON", setting_type);
        rule->named("off_setting", setting_type == FIELD_DATA_TYPE::DOUBLE ? "0.5" : "OFF", setting_type);
        return rule;
    };
    const std::unique_ptr<TRANSLATION_CALL> pipe_on = rule_with({"pipe"}, FIELD_DATA_TYPE::STRING);
    // One matching row is enough: Y0 also has pcie5_x8, which is not on the list. Y1 has cxl_x8
    // alone and is off.
    EXPECT_EQ(run(*pipe_on, 0), "ON");
    EXPECT_EQ(run(*pipe_on, 1), "OFF");
    // With an empty on-list nothing can match, so the setting is off whatever the rows hold.
    const std::unique_ptr<TRANSLATION_CALL> never = rule_with({}, FIELD_DATA_TYPE::STRING);
    EXPECT_EQ(run(*never, 0), "OFF");
    const std::unique_ptr<TRANSLATION_CALL> numbers = rule_with({"cxl_x8", "cxl_x16"}, FIELD_DATA_TYPE::DOUBLE);
    // Y1 matches through cxl_x8 although no row has the other listed protocol, cxl_x16.
    EXPECT_EQ(run(*numbers, 1, FIELD_DATA_TYPE::DOUBLE, "9"), "1.5");
    EXPECT_EQ(run(*numbers, 0, FIELD_DATA_TYPE::DOUBLE, "9"), "0.5");
    // A result of another kind is left as it is.
    EXPECT_EQ(run(*numbers, 0, FIELD_DATA_TYPE::INT, "9"), "9");
    // The settings are read with the result's getter.
    EXPECT_EQ(run(*numbers, 0, FIELD_DATA_TYPE::STRING, "x"),
              "!Cannot return string from a type that is not FIELD_VALUE_STRING!");
}

TEST_F(WavenholtYTileRules, IalupFlpAndPcieIpAttributes)
{
    // This rule looks at the two CXL protocols and nothing else, so PCIe or pipe rows leave it
    // disabled.
    const std::unique_ptr<TRANSLATION_CALL> flp =
        die_rule("set_tvk_ialup_flp_attribute", {"cxl_x16", "cxl_x8"},
                 {{"attribute_x16", "FLP16"}, {"attribute_x8", "FLP8"}, {"disabled", "OFF"}});
    // The 16-lane IP takes the width of the first link: A16 for x16, A8 for x8x8, x8x4x4 and x8,
    // A4 for x4x4x4x4 and x4x4.
    const std::unique_ptr<TRANSLATION_CALL> ip16 =
        die_rule("set_tvk_pcie_ip16_attribute",
                 {"pcie5_x16", "pcie5_x8x8", "pcie5_x4x4x4x4", "pcie5_x8x4x4", "pcie5_x8", "pcie5_x4x4"},
                 {{"disabled", "OFF"},
                  {"attribute_pcie5_x16", "A16"},
                  {"attribute_pcie5_x8", "A8"},
                  {"attribute_pcie5_x4", "A4"}});
    // The 8-lane IP has work only when a link is split further: A8 for x8x8, A4 for x4x4x4x4 and
    // x8x4x4. The plain x16, x8 and x4x4 leave it off, so they are not among its keys.
    const std::unique_ptr<TRANSLATION_CALL> ip8 =
        die_rule("set_tvk_pcie_ip8_attribute", {"pcie5_x8x8", "pcie5_x4x4x4x4", "pcie5_x8x4x4"},
                 {{"disabled", "OFF"}, {"attribute_pcie5_x8", "A8"}, {"attribute_pcie5_x4", "A4"}});
    // Of the two 4-lane IPs on a die, the even one is on for x4x4x4x4 and x8x4x4, the odd one for
    // x4x4x4x4 and x4x4.
    const std::unique_ptr<TRANSLATION_CALL> ip4 =
        die_rule("set_tvk_pcie_ip4_attribute", {"pcie5_x4x4x4x4", "pcie5_x8x4x4", "pcie5_x4x4"},
                 {{"disabled", "OFF"}, {"attribute_pcie5_x4", "A4"}});

    // No rows: everything off.
    EXPECT_EQ(run(*flp, 0), "OFF");
    EXPECT_EQ(run(*ip16, 0), "OFF");
    EXPECT_EQ(run(*ip8, 0), "OFF");
    EXPECT_EQ(run(*ip4, 0), "OFF");
    EXPECT_EQ(run(*ip4, 1), "OFF");

    // The rules judge the same rows independently. With x4x4 and x16 together the 16-lane IP
    // reports A16 for the wider one, while the odd 4-lane IP still finds x4x4 and reports A4.
    const struct
    {
        std::vector<std::string> protocols;
        std::string flp;
        std::string ip16;
        std::string ip8;
        std::string ip4_even;
        std::string ip4_odd;
    } cases[] = {
        {{"pcie5_x8x4x4"}, "OFF", "A8", "A4", "A4", "OFF"},
        {{"pcie5_x4x4"}, "OFF", "A4", "OFF", "OFF", "A4"},
        {{"pcie5_x4x4x4x4"}, "OFF", "A4", "A4", "A4", "A4"},
        {{"pcie5_x8x8"}, "OFF", "A8", "A8", "OFF", "OFF"},
        {{"pcie5_x8"}, "OFF", "A8", "OFF", "OFF", "OFF"},
        // The first class found wins, whatever the order of the rows.
        {{"pcie5_x4x4", "pcie5_x16"}, "OFF", "A16", "OFF", "OFF", "A4"},
        {{"cxl_x8", "cxl_x16"}, "FLP16", "OFF", "OFF", "OFF", "OFF"},
        {{"cxl_x8", "pipe"}, "FLP8", "OFF", "OFF", "OFF", "OFF"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.protocols.front());
        m_manager.clear_rows();
        // Die Y0 holds the widest protocols in every case, so a rule that looked at the wrong die
        // would answer FLP16 or A16.
        add_rows("Y0", {"pcie5_x16", "cxl_x16"});
        add_rows("Y1", entry.protocols);
        EXPECT_EQ(run(*flp, 1), entry.flp);
        EXPECT_EQ(run(*ip16, 1), entry.ip16);
        EXPECT_EQ(run(*ip8, 1), entry.ip8);
        // The 4-lane IPs of die Y1 are elements 2 and 3.
        EXPECT_EQ(run(*ip4, 2), entry.ip4_even);
        EXPECT_EQ(run(*ip4, 3), entry.ip4_odd);
    }
    // Two 4-lane IPs share a die, so the die index is half the element index: 3 / 2 = 1 is still
    // Y1, but 4 / 2 = 2 is past the two dice.
    EXPECT_EQ(run(*ip4, 4), "!xcvr_die_ids.size() > n");
}

TEST_F(WavenholtYTileRules, DieRuleFailures)
{
    add_rows("Y0", {"pipe"});
    // Unnamed parameters, except for the binary setting.
    std::unique_ptr<TRANSLATION_CALL> with_parameter = frequency_rule();
    // The check is on the number of unnamed parameters, so even an entry without text is refused.
    with_parameter->add("");
    EXPECT_EQ(run(*with_parameter, 0, FIELD_DATA_TYPE::DOUBLE, "9"),
              "!(translation_parameters.size() == EXPECTED_PARAMETERS)");
    // A protocol text missing, lists of different length, no manager.
    std::unique_ptr<TRANSLATION_CALL> without_pipe =
        die_rule("set_tvk_ctrl_frequency", {"pcie5_x16", "pcie5_x8x8", "pcie5_x4x4x4x4", "pcie5_x8x4x4", "pcie5_x8",
                                            "pcie5_x4x4", "cxl_x16", "cxl_x8"});
    // A parameter that was not named is an error at its lookup; it is not taken as a protocol that
    // no row uses.
    EXPECT_EQ(run(*without_pipe, 0, FIELD_DATA_TYPE::DOUBLE, "9"), "!iter != container.end()");
    // From here on the manager returns fewer protocols than there are rows. The rule pairs
    // protocols with die ids by position, so it refuses lists of different length. The entry stays
    // for the rest of the test.
    m_manager.short_fields.insert("protocol");
    const std::unique_ptr<TRANSLATION_CALL> rule = frequency_rule();
    EXPECT_EQ(run(*rule, 0, FIELD_DATA_TYPE::DOUBLE, "9"), "!tvk_protocols.size() == num_rows");
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::DOUBLE, "9");
    TRANSLATION_CONTEXT without_manager;
    // The row is filled in so that the manager is what the context lacks.
    without_manager.configuration = m_element_row.get();
    expect_failure([&] { rule->run(without_manager, *result); }, "pe_manager != nullptr");
}

namespace
{
// The PHY octet rule with the texts of every protocol key.
std::unique_ptr<TRANSLATION_CALL> octet_rule(bool count_unused_channels)
{
    // Unlike die_rule() this sets no configuration, die field or path: the protocol and channel
    // count come from the row in the context.
    auto call = std::make_unique<TRANSLATION_CALL>(s_wv + "set_tvk_octet_attribute");
    call->named("category", "x").named("tvk_protocol", "protocol").named("channel_count", "channels");
    // This is the protocol text that means disabled in a row; the attribute written for it is the
    // separate disabled_attribute below.
    call->named("disabled", "DISABLED");
    for (const auto& entry : s_protocols)
        call->named(entry.first, entry.second);
    call->named("disabled_attribute", "OCTET_OFF").named("pcie_attribute", "OCTET_PCIE");
    call->named("cxl_attribute", "OCTET_CXL").named("pipe_attribute_all_channels_used", "PIPE_ALL");
    // A partly used octet gets the prefix, a channel number and the suffix: 5 channels give
    // PIPE_5_CH.
    call->named("pipe_attribute_prefix", "PIPE_").named("pipe_attribute_suffix", "_CH");
    // Decides whether the number in the attribute is that of the used channels or of the unused
    // ones, 8 minus the used.
    call->named("count_unused_channels", count_unused_channels ? "true" : "false", FIELD_DATA_TYPE::BOOL);
    return call;
}

// Builds a fresh row and result for each call, so outcomes do not depend on each other. No manager
// is set, as the rule does without one.
std::string octet_of(TRANSLATION_CALL& call, const std::string& protocol_text, int channels, int pe_index)
{
    const std::unique_ptr<ZAN_CONFIGURATION> row =
        configuration_from_table({string_field("x", "protocol", protocol_text), int_field("x", "channels", channels)});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    context.configuration = row.get();
    context.pe_index = pe_index;
    try
    {
        call.run(context, *result);
        return result->get_value_string();
    }
    catch (const ZAN_EXCEPTION& e)
    {
        // An unsupported protocol or channel count must be refused before anything is written to
        // the result.
        EXPECT_EQ(result->get_value_string(), "before");
        return "!" + e.get_message();
    }
}
} // namespace

TEST(WavenholtYTileOctets, AttributeOfEachOctet)
{
    const std::unique_ptr<TRANSLATION_CALL> used = octet_rule(false);
    const std::unique_ptr<TRANSLATION_CALL> unused = octet_rule(true);
    // For PIPE the first octet is filled before the second. With 10 channels the first has 8 and
    // gives PIPE_ALL, the second has 10 - 8 = 2 and gives PIPE_2_CH, or PIPE_6_CH when the unused
    // 6 are counted. An octet with no used channel is off and a full one is PIPE_ALL in both
    // modes. Counts outside 1 to 16 fail for both octets, even for the one that would be full.
    const struct
    {
        std::string protocol;
        int channels;
        std::string first;        // octet of channels 0-7
        std::string second;       // octet of channels 8-15
        std::string first_unused; // with count_unused_channels
        std::string second_unused;
    } cases[] = {
        {"PIPE", 1, "PIPE_1_CH", "OCTET_OFF", "PIPE_7_CH", "OCTET_OFF"},
        {"PIPE", 5, "PIPE_5_CH", "OCTET_OFF", "PIPE_3_CH", "OCTET_OFF"},
        {"PIPE", 8, "PIPE_ALL", "OCTET_OFF", "PIPE_ALL", "OCTET_OFF"},
        {"PIPE", 9, "PIPE_ALL", "PIPE_1_CH", "PIPE_ALL", "PIPE_7_CH"},
        {"PIPE", 10, "PIPE_ALL", "PIPE_2_CH", "PIPE_ALL", "PIPE_6_CH"},
        {"PIPE", 12, "PIPE_ALL", "PIPE_4_CH", "PIPE_ALL", "PIPE_4_CH"},
        {"PIPE", 16, "PIPE_ALL", "PIPE_ALL", "PIPE_ALL", "PIPE_ALL"},
        {"PIPE", 0, "!Invalid channel count set: 0", "!Invalid channel count set: 0", "!Invalid channel count set: 0",
         "!Invalid channel count set: 0"},
        {"PIPE", 17, "!Invalid channel count set: 17", "!Invalid channel count set: 17",
         "!Invalid channel count set: 17", "!Invalid channel count set: 17"},
        {"PIPE", -3, "!Invalid channel count set: -3", "!Invalid channel count set: -3",
         "!Invalid channel count set: -3", "!Invalid channel count set: -3"},
        // Other protocols take any channel count.
        {"P8x4x4", 0, "OCTET_PCIE", "OCTET_PCIE", "OCTET_PCIE", "OCTET_PCIE"},
        {"P4x4", 40, "OCTET_PCIE", "OCTET_PCIE", "OCTET_PCIE", "OCTET_PCIE"},
        {"C8", 4, "OCTET_CXL", "OCTET_CXL", "OCTET_CXL", "OCTET_CXL"},
        {"C16", -1, "OCTET_CXL", "OCTET_CXL", "OCTET_CXL", "OCTET_CXL"},
        {"DISABLED", 99, "OCTET_OFF", "OCTET_OFF", "OCTET_OFF", "OCTET_OFF"},
        {"pipe", 8, "!Unsupported Y-tile protocol: pipe", "!Unsupported Y-tile protocol: pipe",
         "!Unsupported Y-tile protocol: pipe", "!Unsupported Y-tile protocol: pipe"},
    };
    // The last case shows that protocol texts are compared exactly: "pipe" is the name of the
    // parameter, while the text it stands for is "PIPE".
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.protocol + " " + std::to_string(entry.channels));
        EXPECT_EQ(octet_of(*used, entry.protocol, entry.channels, 0), entry.first);
        EXPECT_EQ(octet_of(*used, entry.protocol, entry.channels, 1), entry.second);
        // Any element but the first stands for the second octet.
        EXPECT_EQ(octet_of(*used, entry.protocol, entry.channels, 5), entry.second);
        EXPECT_EQ(octet_of(*unused, entry.protocol, entry.channels, 0), entry.first_unused);
        EXPECT_EQ(octet_of(*unused, entry.protocol, entry.channels, 1), entry.second_unused);
    }

    // The channel count must be an int, whatever the protocol.
    const std::unique_ptr<ZAN_CONFIGURATION> row =
        configuration_from_table({string_field("x", "protocol", "P16"), unsigned_field("x", "channels", 4)});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    // P16 gives the PCIe attribute for whatever count it has, yet the count is still read as an
    // int first, so a field of the wrong type fails here too.
    context.configuration = row.get();
    expect_failure([&] { used->run(context, *result); }, "Cannot return int from a type that is not FIELD_VALUE_INT!");
    std::unique_ptr<TRANSLATION_CALL> with_parameter = octet_rule(false);
    with_parameter->add("x");
    EXPECT_EQ(octet_of(*with_parameter, "P16", 4, 0), "!(translation_parameters.size() == EXPECTED_PARAMETERS)");
}

TEST(WavenholtUmtRules, ToggleRateByProtocolAndPldFrequency)
{
    // One rule object serves all the cases below; what changes from case to case is the row in the
    // context.
    TRANSLATION_CALL call(s_wv + "umt_annotate_with_pld_clk_freq_wv");
    call.named("category", "umt").named("protocol", "mode").named("pld_freq", "freq");
    // The text of each mode is its key with T_ in front, so a rule that compared rows with the
    // bare keys would match nothing.
    for (const char* key :
         {"g3_x16", "g3_x8x8", "g3_x4x4x4x4", "g4_x16", "g4_x8x8", "g4_x4x4x4x4", "krl_high", "krl_mid", "krl_low"})
        call.named(key, std::string("T_") + key);
    call.named("disabled", "T_OFF");
    const std::vector<std::pair<std::string, std::string>> rates = {
        {"gen3_toggle_rate", "0.3"},     {"gen4_350_toggle_rate", "0.35"}, {"gen4_400_toggle_rate", "0.4"},
        {"gen4_500_toggle_rate", "0.5"}, {"krl_high_toggle_rate", "0.9"},  {"krl_mid_toggle_rate", "0.6"},
        {"krl_low_toggle_rate", "0.1"}};
    // The rates are all different, so the result shows which one was picked. Gen4 has one for each
    // supported frequency, Gen3 and each KRL mode a single one.
    for (const auto& rate : rates)
        call.named(rate.first, rate.second, FIELD_DATA_TYPE::DOUBLE);

    // Uses the form of run() that creates the result itself, so there is no earlier value to
    // compare after a failure.
    const auto outcome = [&](const std::string& mode, unsigned frequency) -> std::string {
        const std::unique_ptr<ZAN_CONFIGURATION> row =
            configuration_from_table({string_field("umt", "mode", mode), unsigned_field("umt", "freq", frequency)});
        TRANSLATION_CONTEXT context;
        context.configuration = row.get();
        try
        {
            return call.run(context, FIELD_DATA_TYPE::DOUBLE)->value_to_string();
        }
        catch (const ZAN_EXCEPTION& e)
        {
            return "!" + e.get_message();
        }
    };
    // Only the g4 modes depend on the frequency: 350, 400 and 500 select 0.35, 0.4 and 0.5, and
    // 450 fails. The g3 and krl modes accept 450 or 0 without complaint. A disabled mode and an
    // unknown one both give 0, so a mistyped mode in a row does not raise an error.
    const struct
    {
        std::string mode;
        unsigned frequency;
        std::string expected;
    } cases[] = {
        {"T_g3_x16", 450, "0.3"},      {"T_g3_x4x4x4x4", 0, "0.3"},
        {"T_g4_x16", 350, "0.35"},     {"T_g4_x8x8", 400, "0.4"},
        {"T_g4_x4x4x4x4", 500, "0.5"}, {"T_g4_x16", 450, "!Unsupported PLD frequency of 450"},
        {"T_krl_high", 450, "0.9"},    {"T_krl_mid", 0, "0.6"},
        {"T_krl_low", 500, "0.1"},     {"T_OFF", 500, "0"},
        {"OTHER", 450, "0"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.mode);
        EXPECT_EQ(outcome(entry.mode, entry.frequency), entry.expected);
    }

    // The frequency is an unsigned field of every row.
    const std::unique_ptr<ZAN_CONFIGURATION> int_frequency =
        configuration_from_table({string_field("umt", "mode", "T_OFF"), int_field("umt", "freq", 400)});
    TRANSLATION_CONTEXT context;
    // The mode is T_OFF, whose rate needs no frequency, so the failure shows that the field is
    // read before the mode is judged.
    context.configuration = int_frequency.get();
    expect_failure([&] { call.run(context, FIELD_DATA_TYPE::DOUBLE); },
                   "Cannot return unsigned int from a type that is not FIELD_VALUE_UNSIGNED_INT!");
}
