/*
 * Checks how rules looked up by name turn transceiver rows into the settings, rates, names and
 * paths of hard IP elements. A test fills a manager with rows, builds a rule call and runs it for
 * an element index, or calls the block and survey functions directly. The EHIP rules take named
 * parameters, while the FEC, PCIe and mapping rules take parameters by position. The field names
 * and setting texts given to a call must therefore match those the rows were built with. Refusals
 * are checked through the failure message, for the most part together with a result value that
 * must stay as it was.
 */
#include "kazrin/hard_ip_surveys_kz.h"
#include "kazrin/translation_functions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "zan_configuration.h"

#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Goes in front of a rule name to give the full name a call is made with. The mapping rule is also
// run once under a different family prefix.
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";
const std::string s_rows = "xcvr_rows";

// The category "xcvr" has to equal the field_category text and the category parameter of the
// positional rules, because the rules build their field ids from those texts.
FIELD_TYPE_ID xcvr(const std::string& name)
{
    return FIELD_TYPE_ID("xcvr", name);
}

// The setting texts as the rows hold them.
const std::map<std::string, std::string> s_setting_texts = {
    {"ehip_bypass", "bypass"},
    {"ehip_core_pcs", "core_pcs"},
    {"ehip_core_pcs_mac", "core_mac"},
    {"ehip_core_pcs_mac_ptp", "core_ptp"},
    {"ehip_lane_pcs", "lane_pcs"},
    {"ehip_lane_pcs_mac", "lane_mac"},
    {"ehip_lane_pcs_mac_ptp", "lane_ptp"},
};

// A transceiver row: die id (value "die<user>" shown as the user text),
// first channel, channel count, EHIP, FEC and PCIe settings and digital
// frequency.
struct ROW
{
    // The order of the members matters, since rows are written as brace lists such as ROW{"0", 8,
    // 1, ehip, fec, mhz}. A new member belongs at the end with a default, or the existing lists
    // would fill the wrong members.
    std::string die;
    int first = 0;
    int channels = 0;
    std::string ehip;
    std::string fec = "no_fec";
    double mhz = 100.0;
    // Comes last so that EHIP and FEC rows can leave it out; hip_row sets it by name instead.
    std::string hip = "none";
};

// A manager whose rows are read through get_field_values; a field named in
// short_fields answers with its last row left off.
class ROWS_PE_MANAGER : public RECORDING_PE_MANAGER
{
public:
    // Matched by field name alone, whatever the category. Tests assign it again between runs to
    // shorten a different list on the same manager.
    std::set<std::string> short_fields;

    void add(const ROW& row)
    {
        // Each row becomes a configuration of its own of type s_rows, so the order of the add
        // calls is the order in which the rules see the rows.
        ZAN_CONFIGURATION& configuration = add_row(s_rows);
        // The stored value and the user text differ on purpose: row "1" stores "die1" but shows
        // "1". The tests expect "1" as the die id, which proves that the rules read the user text.
        add_field(configuration, xcvr("die"), FIELD_DATA_TYPE::STRING, "die" + row.die, row.die);
        add_field(configuration, xcvr("first"), FIELD_DATA_TYPE::INT, std::to_string(row.first));
        add_field(configuration, xcvr("channels"), FIELD_DATA_TYPE::INT, std::to_string(row.channels));
        add_field(configuration, xcvr("ehip"), FIELD_DATA_TYPE::STRING, row.ehip);
        add_field(configuration, xcvr("fec"), FIELD_DATA_TYPE::STRING, row.fec);
        add_field(configuration, xcvr("mhz"), FIELD_DATA_TYPE::DOUBLE, "0");
        // The double is set directly because std::to_string keeps six decimals and would turn
        // 402.83203125 into 402.832031. The toggle rate tests depend on the lost digits for their
        // rounding.
        configuration.get_field_value(xcvr("mhz"))->set_value_double(row.mhz);
        add_field(configuration, xcvr("hip"), FIELD_DATA_TYPE::STRING, row.hip);
    }
    void add(const std::vector<ROW>& rows)
    {
        for (const ROW& row : rows)
            add(row);
    }

    // The base class fills the list first and the last entry is dropped afterwards, which makes
    // this field's list shorter than the others. Only the pointer leaves the vector; the row keeps
    // its value. The check for an empty list is needed because pop_back on an empty vector is
    // undefined.
    void get_field_values(const FIELD_TYPE_ID& field,
                          const std::string& config_type,
                          std::vector<FIELD_VALUE*>& values) override
    {
        RECORDING_PE_MANAGER::get_field_values(field, config_type, values);
        if (short_fields.count(field.name) != 0 && !values.empty())
            values.pop_back();
    }
};

// The named parameters of the EHIP rules: the eight field names, the seven
// setting texts, every result key (its value the key in capitals) and the
// FEC bypass text. Keys in left_out are not given; overrides replace values.
std::vector<std::pair<std::string, std::string>> ehip_named_texts(
    const std::set<std::string>& left_out = {},
    const std::map<std::string, std::string>& overrides = {})
{
    // The values repeat the names used by ROWS_PE_MANAGER::add, and "no_fec" is also the default
    // FEC text of a ROW, so a row without a FEC text counts as bypassed.
    std::vector<std::pair<std::string, std::string>> texts = {
        {"xcvr_row_configuration", s_rows},
        {"field_category", "xcvr"},
        {"die_id_field", "die"},
        {"starting_ch_field", "first"},
        {"channel_count_field", "channels"},
        {"ehip_field", "ehip"},
        {"fec_field", "fec"},
        {"digital_frequency_field", "mhz"},
        {"bypass_fec", "no_fec"},
    };
    for (const auto& setting : s_setting_texts)
        texts.emplace_back(setting.first, setting.second);
    // Capitals make a result easy to tell from its key: a rule that gave back the key "mac_4" and
    // not its value "MAC_4" would fail the comparison.
    for (const char* key :
         {"mac_off", "mac_4", "mac_4_ptp", "mac_1", "mac_1_ptp", "misc_on", "misc_off", "pcs_off", "pcs_4",
          "pcs_4_rsfec", "pcs_1", "pcs_1_rsfec", "pld_off", "pld_4", "pld_4_ptp", "pld_1", "pld_1_ptp"})
    {
        std::string value = key;
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values other than EOF, and a plain char may be signed.
        for (char& c : value)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        texts.emplace_back(key, value);
    }
    std::vector<std::pair<std::string, std::string>> kept;
    for (auto& text : texts)
    {
        // Leaving out wins over replacing: a key named in both sets is dropped before its override
        // is looked up.
        if (left_out.count(text.first) != 0)
            continue;
        const auto replaced = overrides.find(text.first);
        if (replaced != overrides.end())
            text.second = replaced->second;
        kept.push_back(text);
    }
    return kept;
}

// Named parameters held for a direct call of the surveys.
class NAMED_TEXTS
{
public:
    explicit NAMED_TEXTS(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        for (const auto& text : texts)
        {
            // The value is owned by m_values and m_named refers to it through the bare pointer.
            // Growing the vector moves the unique_ptrs but not the values they own, so pointers
            // stored earlier stay valid.
            m_values.push_back(make_value(FIELD_DATA_TYPE::STRING, text.second));
            m_named[text.first] = m_values.back().get();
        }
    }
    // The reference and the pointers behind it live as long as this object, so it has to outlast
    // each survey call that uses it.
    const NAMED_RULE_PARAMETERS& named() const { return m_named; }

private:
    // Must stay unchanged after construction, since dropping an entry would leave a dangling
    // pointer in m_named. The unique_ptrs also keep the class from being copied, so no copy can
    // point into another object's values.
    std::vector<std::unique_ptr<FIELD_VALUE>> m_values;
    NAMED_RULE_PARAMETERS m_named;
};

// A rule of the EHIP family with the named parameters.
std::unique_ptr<TRANSLATION_CALL> ehip_call(const std::string& rule,
                                            const std::vector<std::pair<std::string, std::string>>& texts)
{
    // The parameters are added by name, so their order in the list carries no meaning, unlike in
    // the calls built for the FEC, PCIe and mapping rules.
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + rule);
    for (const auto& text : texts)
        call->named(text.first, text.second);
    return call;
}

// Runs the call for the element into a fresh result of the kind ("before"
// for text, 7 otherwise).
std::unique_ptr<FIELD_VALUE> run_for(TRANSLATION_CALL& call,
                                     ROWS_PE_MANAGER* manager,
                                     int pe_index,
                                     FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING)
{
    // The starting value has to suit the kind, as "before" is no number. It also differs from the
    // expected results, so a rule that wrote nothing would be noticed.
    std::unique_ptr<FIELD_VALUE> result = make_value(type, type == FIELD_DATA_TYPE::STRING ? "before" : "7");
    TRANSLATION_CONTEXT context;
    context.pe_manager = manager;
    context.pe_index = pe_index;
    call.run(context, *result);
    return result;
}

// Expects the failure and a text result left as it was.
void expect_refused(TRANSLATION_CALL& call, ROWS_PE_MANAGER* manager, int pe_index, const std::string& message)
{
    // The result is created here and not through run_for, because it must outlive the failing call
    // to be compared afterwards. A rule that wrote its result before a check failed would be
    // caught by the last line.
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    context.pe_manager = manager;
    context.pe_index = pe_index;
    expect_failure([&] { call.run(context, *result); }, message);
    EXPECT_EQ(result->get_value_string(), "before");
}

// A misspelt key makes at() throw std::out_of_range, so a typing error in a test cannot turn into
// an empty setting that the survey would skip.
std::string setting(const std::string& key)
{
    return s_setting_texts.at(key);
}
} // namespace

// Channels repeat in groups of twelve: the first four belong to an even block, the next four to
// none and the last four to an odd block. Channels 0 to 3 are block 0, 8 to 11 block 1, 12 to 15
// block 2 and 20 to 23 block 3.
TEST(KazrinEhipChannels, ChannelsReachTheirBlocks)
{
    struct CASE
    {
        int first;
        int count;
        // Pairs of block number and the count of the row's channels inside it, in rising block
        // order. For first 3 and count 6 the channels are 3 to 8; 3 falls in block 0, 8 in block
        // 1, and 4 to 7 in none.
        std::vector<std::pair<int, int>> blocks;
    };
    // Negative channels are skipped, so -3 with 5 channels leaves 0 and 1. The last case ends
    // exactly at INT_MAX: 2147483642 is 12 * 178956970 + 2, so two channels remain in block 2 *
    // 178956970 = 357913940. The end of the range must be worked out without int overflow.
    const CASE cases[] = {
        {0, 24, {{0, 4}, {1, 4}, {2, 4}, {3, 4}}},
        {8, 8, {{1, 4}, {2, 4}}},
        {4, 4, {}},
        {5, 4, {{1, 1}}},
        {3, 6, {{0, 1}, {1, 1}}},
        {0, 0, {}},
        {0, -5, {}},
        {-3, 5, {{0, 2}}},
        {-30, 10, {}},
        {INT_MAX - 1, 2, {}},
        {INT_MAX - 5, 6, {{357913940, 2}}},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::pair<int, int>> blocks;
        TRANSLATION_FUNCTIONS_KZ::for_each_ehip_of_channels(
            c.first, c.count, [&](int ehip, int channels) { blocks.emplace_back(ehip, channels); });
        EXPECT_EQ(blocks, c.blocks) << c.first << " " << c.count;
    }
    // The key joins die and block number, which keeps equal block numbers on different dies apart.
    EXPECT_EQ(TRANSLATION_FUNCTIONS_KZ::ehip_key("3", 2), "3_ehip_2");
}

// Channels 8 to 15 fill blocks 1 and 2 with four channels each, so one row yields elements 0 and
// 1. Both carry the row's die, settings and frequency, and the heat source name ends in the block
// number, not the element index.
TEST(KazrinEhipSurvey, OneRowReachesTwoBlocks)
{
    ROWS_PE_MANAGER manager;
    manager.add(ROW{"1", 8, 8, setting("ehip_core_pcs_mac"), "rsfec", 402.5});
    const NAMED_TEXTS named(ehip_named_texts());
    for (int index = 0; index < 2; ++index)
    {
        const EHIP_INFO info = TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(index, &manager, named.named());
        EXPECT_EQ(info.ehip_number, index + 1);
        EXPECT_EQ(info.channel_count, 4);
        EXPECT_EQ(info.local_heat_source, "HSSI_EHIP" + std::to_string(index + 1));
        EXPECT_EQ(info.die_id, "1");
        EXPECT_EQ(info.ehip_setting, "core_mac");
        EXPECT_EQ(info.fec_setting, "rsfec");
        EXPECT_DOUBLE_EQ(info.digital_frequency_mhz, 402.5);
    }
    // Two elements exist, so 2 is the first index past the end. A negative index fails the same
    // bound check.
    for (int index : {2, -1})
        expect_failure([&] { TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(index, &manager, named.named()); },
                       "pe_index < ehip_global_ids.size()");
    expect_failure([&] { TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(0, nullptr, named.named()); },
                   "pe_manager != nullptr");
}

// Elements are numbered in the order their die and block first appear among the counted rows. Five
// of the seven rows touch die 0, yet it ends up with a single element, and die 2 follows as
// element 1.
TEST(KazrinEhipSurvey, RowsMergeByDieAndBlock)
{
    ROWS_PE_MANAGER manager;
    manager.add({
        ROW{"0", 0, 2, setting("ehip_lane_pcs"), "fec_a", 100.0},
        // Not counted: bypass, unknown text, no channels, channels without a block.
        ROW{"0", 12, 4, setting("ehip_bypass")},
        ROW{"0", 12, 4, "something_else"},
        ROW{"0", 12, 0, setting("ehip_core_pcs")},
        ROW{"0", 16, 4, setting("ehip_core_pcs")},
        // Joins block 0 of die 0: the first row's settings stay.
        ROW{"0", 2, 2, setting("ehip_core_pcs_mac_ptp"), "fec_b", 200.0},
        // The same channels on another die.
        ROW{"2", 0, 4, setting("ehip_core_pcs"), "fec_c", 300.0},
    });
    const NAMED_TEXTS named(ehip_named_texts());
    const EHIP_INFO first = TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(0, &manager, named.named());
    EXPECT_EQ(first.die_id, "0");
    // Two channels from the first row plus two from the joining row. The count adds up over the
    // rows, while the settings and the frequency come from the row that opened the block.
    EXPECT_EQ(first.channel_count, 4);
    EXPECT_EQ(first.ehip_setting, "lane_pcs");
    EXPECT_EQ(first.fec_setting, "fec_a");
    EXPECT_DOUBLE_EQ(first.digital_frequency_mhz, 100.0);
    const EHIP_INFO second = TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(1, &manager, named.named());
    EXPECT_EQ(second.die_id, "2");
    EXPECT_EQ(second.ehip_number, 0);
    EXPECT_EQ(second.ehip_setting, "core_pcs");
    expect_failure([&] { TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(2, &manager, named.named()); },
                   "pe_index < ehip_global_ids.size()");
}

// The survey for time stamping keeps rows with one of the two ptp settings and lists each block
// twice, so elements 0 and 1 share the first block and 2 and 3 the second. The first row has no
// ptp setting and takes up no index.
TEST(KazrinEhipSurvey, TimeStampingBlocksServeTwoElementsEach)
{
    ROWS_PE_MANAGER manager;
    manager.add({
        ROW{"0", 0, 4, setting("ehip_core_pcs_mac")},
        ROW{"0", 8, 1, setting("ehip_lane_pcs_mac_ptp"), "f", 402.83203125},
        ROW{"1", 0, 1, setting("ehip_core_pcs_mac_ptp"), "f", 500.0},
    });
    const NAMED_TEXTS named(ehip_named_texts());
    const int numbers[] = {1, 1, 0, 0};
    const char* const dies[] = {"0", "0", "1", "1"};
    for (int index = 0; index < 4; ++index)
    {
        const EHIP_INFO info = TRANSLATION_FUNCTIONS_KZ::get_ptp_ehip_info_for_pe(index, &manager, named.named());
        EXPECT_EQ(info.ehip_number, numbers[index]) << index;
        EXPECT_EQ(info.die_id, dies[index]) << index;
    }
    // Two blocks serve elements 0 to 3, so 4 is the first index refused. This survey words its
    // bound check differently from the general one.
    for (int index : {4, 5, -1})
        expect_failure([&] { TRANSLATION_FUNCTIONS_KZ::get_ptp_ehip_info_for_pe(index, &manager, named.named()); },
                       "ehip_id < ehip_global_ids.size()");
    // The survey of time stamping reads only its two setting texts.
    const NAMED_TEXTS fewer(ehip_named_texts({"ehip_core_pcs", "ehip_lane_pcs_mac", "mac_off"}));
    // The same reduced set of names works for one survey and fails in the other, because the
    // general survey looks up all the settings it counts before it can answer.
    EXPECT_EQ(TRANSLATION_FUNCTIONS_KZ::get_ptp_ehip_info_for_pe(0, &manager, fewer.named()).ehip_number, 1);
    expect_failure([&] { TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(0, &manager, fewer.named()); },
                   "iter != container.end()");
}

// Each list must be as long as the number of rows, and the first list that differs decides the
// message.
TEST(KazrinEhipSurvey, ListsOfOtherLengthsFailInOrder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"first", "starting_channels.size() == num_rows"}, {"channels", "channel_counts.size() == num_rows"},
        {"ehip", "ehip_settings.size() == num_rows"},      {"fec", "fec_settings.size() == num_rows"},
        {"mhz", "digital_frequencies.size() == num_rows"},
    };
    const NAMED_TEXTS named(ehip_named_texts());
    for (const auto& c : cases)
    {
        ROWS_PE_MANAGER manager;
        manager.add(ROW{"0", 0, 4, setting("ehip_core_pcs")});
        // The frequency list is shortened in each case as well. As it is checked last, the message
        // must still name the earlier list; only the final case reports the frequencies. With a
        // single row, a shortened list is empty.
        manager.short_fields = {c.first, "mhz"};
        expect_failure([&] { TRANSLATION_FUNCTIONS_KZ::get_ehip_info_for_pe(0, &manager, named.named()); }, c.second);
    }
}

TEST(KazrinEhipPowerModes, EveryRowOfEveryTable)
{
    struct CASE
    {
        std::string rule;
        std::string setting_key;
        // Chooses the row's FEC text: "no_fec" equals the bypass_fec parameter, "rsfec" does not.
        // The pcs table splits on it, so ehip_core_pcs gives PCS_4 with true and PCS_4_RSFEC with
        // false.
        bool fec_bypassed;
        std::string expected;
    };
    const std::string mac = "set_ehip_powermode_ac_mac";
    const std::string misc = "set_ehip_powermode_ac_misc";
    const std::string pcs = "set_ehip_powermode_ac_pcs";
    const std::string pld = "set_ehip_powermode_ac_pld";
    const CASE cases[] = {
        {mac, "ehip_bypass", true, "MAC_OFF"},
        {mac, "ehip_core_pcs", true, "MAC_OFF"},
        {mac, "ehip_lane_pcs", false, "MAC_OFF"},
        {mac, "ehip_core_pcs_mac", true, "MAC_4"},
        {mac, "ehip_core_pcs_mac_ptp", true, "MAC_4_PTP"},
        {mac, "ehip_lane_pcs_mac", false, "MAC_1"},
        {mac, "ehip_lane_pcs_mac_ptp", true, "MAC_1_PTP"},
        {misc, "ehip_bypass", true, "MISC_OFF"},
        {misc, "ehip_lane_pcs", true, "MISC_OFF"},
        {misc, "ehip_lane_pcs_mac", true, "MISC_OFF"},
        {misc, "ehip_core_pcs", true, "MISC_ON"},
        {misc, "ehip_core_pcs_mac", false, "MISC_ON"},
        {misc, "ehip_core_pcs_mac_ptp", true, "MISC_ON"},
        {misc, "ehip_lane_pcs_mac_ptp", true, "MISC_ON"},
        {pcs, "ehip_bypass", true, "PCS_OFF"},
        {pcs, "ehip_bypass", false, "PCS_OFF"},
        {pcs, "ehip_core_pcs", true, "PCS_4"},
        {pcs, "ehip_core_pcs_mac", true, "PCS_4"},
        {pcs, "ehip_core_pcs_mac_ptp", true, "PCS_4"},
        {pcs, "ehip_core_pcs", false, "PCS_4_RSFEC"},
        {pcs, "ehip_core_pcs_mac", false, "PCS_4_RSFEC"},
        {pcs, "ehip_core_pcs_mac_ptp", false, "PCS_4_RSFEC"},
        {pcs, "ehip_lane_pcs", true, "PCS_1"},
        {pcs, "ehip_lane_pcs_mac", true, "PCS_1"},
        {pcs, "ehip_lane_pcs_mac_ptp", true, "PCS_1"},
        {pcs, "ehip_lane_pcs", false, "PCS_1_RSFEC"},
        {pcs, "ehip_lane_pcs_mac", false, "PCS_1_RSFEC"},
        {pcs, "ehip_lane_pcs_mac_ptp", false, "PCS_1_RSFEC"},
        {pld, "ehip_bypass", true, "PLD_OFF"},
        {pld, "ehip_core_pcs", true, "PLD_4"},
        {pld, "ehip_core_pcs_mac", true, "PLD_4"},
        {pld, "ehip_core_pcs_mac_ptp", true, "PLD_4_PTP"},
        {pld, "ehip_lane_pcs", true, "PLD_1"},
        {pld, "ehip_lane_pcs_mac", true, "PLD_1"},
        {pld, "ehip_lane_pcs_mac_ptp", true, "PLD_1_PTP"},
    };
    for (const CASE& c : cases)
    {
        // The survey keeps only the six settings in use, so the bypass row is
        // reached by giving the bypass text of a setting in use; the earlier
        // row of the table decides.
        std::map<std::string, std::string> overrides;
        std::string row_setting = setting(c.setting_key);
        if (c.setting_key == "ehip_bypass")
        {
            // With the row and the bypass text both "lane_ptp", the setting matches two entries of
            // the table. The mac rule must then answer MAC_OFF and not MAC_1_PTP, which shows that
            // bypass is tested first.
            row_setting = setting("ehip_lane_pcs_mac_ptp");
            overrides["ehip_bypass"] = row_setting;
        }
        ROWS_PE_MANAGER manager;
        // Covers the channels of all four blocks but has an unknown setting, so it must add no
        // element. If it were counted, element 0 would be block 0 of this row and the result would
        // come from the wrong setting.
        manager.add(ROW{"0", 0, 24, "unused"});
        manager.add(ROW{"0", 8, 1, row_setting, c.fec_bypassed ? "no_fec" : "rsfec"});
        const std::unique_ptr<TRANSLATION_CALL> call = ehip_call(c.rule, ehip_named_texts({}, overrides));
        EXPECT_EQ(run_for(*call, &manager, 0)->get_value_string(), c.expected) << c.rule << " " << c.setting_key;
    }
}

// The row's setting is "core_mac", so the mac rule would answer MAC_4 and has no use for
// mac_1_ptp. The call still fails without that name, because the parameters are looked up before
// the table is searched. The pld rule likewise needs fec_field, which the survey reads.
TEST(KazrinEhipPowerModes, EveryNamedParameterIsReadFirst)
{
    ROWS_PE_MANAGER manager;
    manager.add(ROW{"0", 0, 4, setting("ehip_core_pcs_mac")});
    const std::pair<std::string, std::string> cases[] = {
        {"set_ehip_powermode_ac_mac", "mac_1_ptp"},   {"set_ehip_powermode_ac_mac", "ehip_bypass"},
        {"set_ehip_powermode_ac_misc", "misc_off"},   {"set_ehip_powermode_ac_pcs", "bypass_fec"},
        {"set_ehip_powermode_ac_pcs", "pcs_1_rsfec"}, {"set_ehip_powermode_ac_pld", "pld_off"},
        {"set_ehip_powermode_ac_pld", "fec_field"},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<TRANSLATION_CALL> call = ehip_call(c.first, ehip_named_texts({c.second}));
        expect_refused(*call, &manager, 0, "iter != container.end()");
    }
    // With all names given, the survey's own checks are reached: one block exists, so index 1 is
    // past the end, and a null manager is refused.
    const std::unique_ptr<TRANSLATION_CALL> call = ehip_call("set_ehip_powermode_ac_mac", ehip_named_texts());
    expect_refused(*call, &manager, 1, "pe_index < ehip_global_ids.size()");
    expect_refused(*call, nullptr, 0, "pe_manager != nullptr");
}

// For 402.83203125 MHz the block and maib rates are twice the frequency in hertz, 805664062.5, and
// the aib rate is four times, 1611328125. A whole number result rounds the half up to 805664063,
// while a double result keeps it.
TEST(KazrinEhipToggleRates, ThreeRatesOfOneBlock)
{
    ROWS_PE_MANAGER manager;
    manager.add(ROW{"0", 0, 1, setting("ehip_lane_pcs_mac_ptp"), "f", 402.83203125});
    const auto texts = ehip_named_texts();
    const std::unique_ptr<TRANSLATION_CALL> ehip = ehip_call("set_ehip_toggle_rate", texts);
    const std::unique_ptr<TRANSLATION_CALL> aib = ehip_call("set_ptp_aib_toggle_rate", texts);
    const std::unique_ptr<TRANSLATION_CALL> maib = ehip_call("set_ptp_maib_toggle_rate", texts);
    EXPECT_EQ(run_for(*ehip, &manager, 0, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 805664063);
    EXPECT_DOUBLE_EQ(run_for(*ehip, &manager, 0, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 805664062.5);
    // Both elements of the one ptp block get the same rates. The plain EHIP rule goes by the
    // general survey, where the block counts once, so it already refuses index 1.
    for (int index : {0, 1})
    {
        EXPECT_EQ(run_for(*aib, &manager, index, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 1611328125);
        EXPECT_EQ(run_for(*maib, &manager, index, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 805664063);
    }
    expect_refused(*ehip, &manager, 1, "pe_index < ehip_global_ids.size()");
    expect_refused(*aib, &manager, 2, "ehip_id < ehip_global_ids.size()");
    expect_refused(*maib, &manager, 2, "ehip_id < ehip_global_ids.size()");
    // A text result does not take a number.
    EXPECT_FALSE(failure_message([&] { run_for(*ehip, &manager, 0); }).empty());
}

namespace
{
// The mapping rule over the row's FEC field "fec" (test: equal to "rsfec")
// and mapped field "ehip", with the triples.
std::unique_ptr<TRANSLATION_CALL> map_call(const std::vector<PARAMETER_TEXT>& triples)
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "ehip_map_values_based_on_fec");
    // Four leading parameters come before the triples: category, tested field, text it is compared
    // with, and mapped field. Each triple then holds the constant to match, the result when the
    // test fails and the result when it holds.
    call->add({p_string("xcvr"), p_string("fec"), p_string("rsfec"), p_string("ehip")});
    call->add(triples);
    return call;
}

std::string map_on(TRANSLATION_CALL& call, const std::string& fec, const std::string& ehip)
{
    ZAN_CONFIGURATION row;
    add_field(row, xcvr("fec"), FIELD_DATA_TYPE::STRING, fec);
    add_field(row, xcvr("ehip"), FIELD_DATA_TYPE::STRING, ehip);
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    // This rule works on a single row passed as the configuration, so the context gets no manager
    // and no element index.
    context.configuration = &row;
    call.run(context, *result);
    return result->get_value_string();
}
} // namespace

TEST(KazrinEhipMapValues, TriplesPickByFieldAndFecTest)
{
    const std::unique_ptr<TRANSLATION_CALL> one = map_call({p_string("core"), p_string("A_NO"), p_string("A_FEC")});
    EXPECT_EQ(map_on(*one, "rsfec", "core"), "A_FEC");
    EXPECT_EQ(map_on(*one, "none", "core"), "A_NO");
    // Both triples match "lane", and the first one wins. The comparisons respect case: "RSFEC"
    // fails the test and picks B_NO, while "Lane" matches no triple and is an error that names the
    // value.
    const std::unique_ptr<TRANSLATION_CALL> two = map_call(
        {p_string("lane"), p_string("B_NO"), p_string("B_FEC"), p_string("lane"), p_string("C_NO"), p_string("C_FEC")});
    EXPECT_EQ(map_on(*two, "rsfec", "lane"), "B_FEC");
    EXPECT_EQ(map_on(*two, "RSFEC", "lane"), "B_NO");
    expect_failure([&] { map_on(*two, "rsfec", "Lane"); },
                   "ERROR: Field value Lane not found in the mapping rule inside of ehip_map_values_based_on_fec.");
    // A constant of another kind never matches.
    const std::unique_ptr<TRANSLATION_CALL> typed = map_call({p_int("1"), p_string("N"), p_string("F")});
    expect_failure([&] { map_on(*typed, "rsfec", "1"); },
                   "ERROR: Field value 1 not found in the mapping rule inside of ehip_map_values_based_on_fec.");
    // The picked constant must have the result's kind.
    const std::unique_ptr<TRANSLATION_CALL> number = map_call({p_string("core"), p_int("1"), p_int("2")});
    EXPECT_FALSE(failure_message([&] { map_on(*number, "rsfec", "core"); }).empty());
}

TEST(KazrinEhipMapValues, ParameterCounts)
{
    // Four leading parameters plus whole triples give 7, 10, 13 and so on, each leaving 1 when
    // divided by 3. Two extra texts make 6, which falls below the minimum and gets its own
    // message; four or five make 8 or 9, which pass the minimum but fail the remainder check.
    const std::unique_ptr<TRANSLATION_CALL> six = map_call({p_string("core"), p_string("A")});
    expect_failure([&] { map_on(*six, "rsfec", "core"); }, "ERROR: Function expects 7 or more parameters.");
    for (const auto& triples :
         {std::vector<PARAMETER_TEXT>{p_string("core"), p_string("A"), p_string("B"), p_string("C")},
          std::vector<PARAMETER_TEXT>{p_string("core"), p_string("A"), p_string("B"), p_string("C"), p_string("D")}})
    {
        const std::unique_ptr<TRANSLATION_CALL> call = map_call(triples);
        expect_failure([&] { map_on(*call, "rsfec", "core"); }, "((translation_parameters.size() % 3) == 1)");
    }
    // Also under the other family's name.
    TRANSLATION_CALL wv("TRANSLATION_FUNCTIONS_WV::ehip_map_values_based_on_fec",
                        {"xcvr", "fec", "rsfec", "ehip", "core", "N", "F"});
    EXPECT_EQ(map_on(wv, "rsfec", "core"), "F");
}

namespace
{
// The FEC rule for the selector over the rows' fields, with the counted modes.
std::unique_ptr<TRANSLATION_CALL> fec_call(const std::string& selector,
                                           const std::vector<std::string>& modes = {"fec_lane_krfec", "fec_100g_krfec",
                                                                                    "fec_100g_kpfec"})
{
    auto call = std::make_unique<TRANSLATION_CALL>(
        s_kz + "annotate_fec", std::vector<std::string>{selector, s_rows, "xcvr", "fec", "channels", "die", "mhz"});
    for (const std::string& mode : modes)
        call->add(mode);
    return call;
}

// The texts of elements 0 .. count - 1 for the selector.
std::vector<std::string> fec_texts(ROWS_PE_MANAGER& manager, const std::string& selector, int count)
{
    // One call object serves all the indexes, so it must give correct answers when run repeatedly.
    const std::unique_ptr<TRANSLATION_CALL> call = fec_call(selector);
    std::vector<std::string> texts;
    for (int index = 0; index < count; ++index)
        texts.push_back(run_for(*call, &manager, index)->get_value_string());
    // The index right after the last element must be refused. This makes count the exact number of
    // elements and not just a lower limit.
    expect_refused(*call, &manager, count, "pe_index < ret_val_vector.size()");
    return texts;
}

ROW fec_row(const std::string& die, int channels, const std::string& mode, double mhz)
{
    // The first channel and the EHIP text are fixed because fec_call does not pass those fields to
    // the rule; FEC blocks are formed from channel counts, not channel positions.
    ROW row{die, 0, channels, "none", mode, mhz};
    return row;
}

using TEXTS = std::vector<std::string>;
} // namespace

// A FEC block serves four channels, so five channels need two blocks and the second holds one.
// There channel 0 is on and channels 1 to 3 are off, while the shared part is on in both.
TEST(KazrinFec, FiveLaneChannelsNeedTwoBlocks)
{
    ROWS_PE_MANAGER manager;
    manager.add(fec_row("0", 5, "fec_lane_krfec", 161.1328125));
    for (int channel = 1; channel <= 3; ++channel)
    {
        const std::string prefix = "FEC_CHN" + std::to_string(channel);
        EXPECT_EQ(fec_texts(manager, "powermode_ac_chn" + std::to_string(channel), 2),
                  (TEXTS{prefix + "_ON", prefix + "_OFF"}));
    }
    EXPECT_EQ(fec_texts(manager, "powermode_ac_chn0", 2), (TEXTS{"FEC_CHN0_ON", "FEC_CHN0_ON"}));
    EXPECT_EQ(fec_texts(manager, "powermode_ac_shared", 2), (TEXTS{"FEC_KR_SHARED_ON", "FEC_KR_SHARED_ON"}));
    EXPECT_EQ(fec_texts(manager, "global_hs", 2), (TEXTS{"0", "0"}));
    // Heat sources start at 5 and wrap around after it, so the first two blocks are 5 and 0. The
    // instance paths start at 0.
    EXPECT_EQ(fec_texts(manager, "local_hs", 2), (TEXTS{"HSSI_RSFEC5", "HSSI_RSFEC0"}));
    EXPECT_EQ(fec_texts(manager, "relative_instance_path", 2), (TEXTS{"u_rsfec_top_0", "u_rsfec_top_1"}));

    const std::unique_ptr<TRANSLATION_CALL> clock = fec_call("rsfec_clk_hz");
    for (int index : {0, 1})
    {
        // 161.1328125 MHz is 161132812.5 Hz, and the fraction is cut off, not rounded. This
        // happens before the result is stored, since a double result also reads 161132812.0. The
        // EHIP toggle rates behave differently and keep the half.
        EXPECT_EQ(run_for(*clock, &manager, index, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 161132812);
        EXPECT_DOUBLE_EQ(run_for(*clock, &manager, index, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 161132812.0);
    }
    expect_refused(*clock, &manager, 2, "pe_index < ret_val_vector_freq.size()");
    expect_refused(*clock, &manager, -1, "pe_index < ret_val_vector_freq.size()");
}

// Six channels leave two for the second block, so its channels 0 and 1 stay on and 2 and 3 go off.
// The clock of 402832031.25 Hz again loses its fraction.
TEST(KazrinFec, SixChannelsTurnOffTheLastTwo)
{
    ROWS_PE_MANAGER manager;
    manager.add(fec_row("0", 6, "fec_100g_krfec", 402.83203125));
    EXPECT_EQ(fec_texts(manager, "powermode_ac_chn1", 2), (TEXTS{"FEC_CHN1_ON", "FEC_CHN1_ON"}));
    EXPECT_EQ(fec_texts(manager, "powermode_ac_chn2", 2), (TEXTS{"FEC_CHN2_ON", "FEC_CHN2_OFF"}));
    EXPECT_EQ(fec_texts(manager, "powermode_ac_chn3", 2), (TEXTS{"FEC_CHN3_ON", "FEC_CHN3_OFF"}));
    const std::unique_ptr<TRANSLATION_CALL> clock = fec_call("rsfec_clk_hz");
    EXPECT_EQ(run_for(*clock, &manager, 1, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 402832031);
}

// Groups are ordered by text, not by number: "10" sorts before "9" and "100.000000" before
// "99.000000". The two rows of die "10" at 99.0 join although another row stands between them, and
// their four channels fill one block.
TEST(KazrinFec, GroupsByDieModeAndFrequencyInByteOrder)
{
    ROWS_PE_MANAGER manager;
    manager.add({
        fec_row("9", 2, "fec_100g_kpfec", 100.0),
        fec_row("10", 2, "fec_lane_krfec", 99.0),
        fec_row("10", 2, "fec_lane_krfec", 100.0),
        fec_row("10", 2, "fec_lane_krfec", 99.0),
        // Not counted: no channels, an uncounted mode.
        fec_row("10", 0, "fec_lane_krfec", 99.0),
        fec_row("10", -4, "fec_lane_krfec", 99.0),
        fec_row("10", 4, "bypass", 99.0),
    });
    // Die "10": 100.000000 (2 channels) before 99.000000 (4 channels); then die "9".
    EXPECT_EQ(fec_texts(manager, "global_hs", 3), (TEXTS{"10", "10", "9"}));
    // Channel 2 needs at least three channels in the block, so it is on just for the merged group
    // of four.
    EXPECT_EQ(fec_texts(manager, "powermode_ac_chn2", 3), (TEXTS{"FEC_CHN2_OFF", "FEC_CHN2_ON", "FEC_CHN2_OFF"}));
    EXPECT_EQ(fec_texts(manager, "powermode_ac_shared", 3),
              (TEXTS{"FEC_KR_SHARED_ON", "FEC_KR_SHARED_ON", "FEC_KP_SHARED_ON"}));
    // The numbering runs on across the groups of a die and starts again at the next die: die "10"
    // uses 5 and 0, then die "9" begins with 5.
    EXPECT_EQ(fec_texts(manager, "local_hs", 3), (TEXTS{"HSSI_RSFEC5", "HSSI_RSFEC0", "HSSI_RSFEC5"}));
    EXPECT_EQ(fec_texts(manager, "relative_instance_path", 3),
              (TEXTS{"u_rsfec_top_0", "u_rsfec_top_1", "u_rsfec_top_0"}));
    const std::unique_ptr<TRANSLATION_CALL> clock = fec_call("rsfec_clk_hz");
    EXPECT_EQ(run_for(*clock, &manager, 0, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 100000000);
    EXPECT_EQ(run_for(*clock, &manager, 1, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 99000000);
}

// 28 channels make seven blocks. For block i of a die the heat source is (5 + i) % 6 and the path
// number i % 6, so block 6 repeats 5 and 0. Element 7 is the first block of die 1 and starts over
// with the same pair.
TEST(KazrinFec, HeatSourcesAndPathsCountOnPastSixBlocksAndRestartPerDie)
{
    ROWS_PE_MANAGER manager;
    manager.add({fec_row("0", 28, "fec_lane_krfec", 100.0), fec_row("1", 1, "fec_lane_krfec", 100.0)});
    EXPECT_EQ(fec_texts(manager, "local_hs", 8), (TEXTS{"HSSI_RSFEC5", "HSSI_RSFEC0", "HSSI_RSFEC1", "HSSI_RSFEC2",
                                                        "HSSI_RSFEC3", "HSSI_RSFEC4", "HSSI_RSFEC5", "HSSI_RSFEC5"}));
    EXPECT_EQ(fec_texts(manager, "relative_instance_path", 8),
              (TEXTS{"u_rsfec_top_0", "u_rsfec_top_1", "u_rsfec_top_2", "u_rsfec_top_3", "u_rsfec_top_4",
                     "u_rsfec_top_5", "u_rsfec_top_0", "u_rsfec_top_0"}));
}

TEST(KazrinFec, FailuresOfModesSelectorsCountsAndLists)
{
    ROWS_PE_MANAGER manager;
    manager.add({fec_row("0", 4, "fec_lane_krfec", 100.0), fec_row("1", 4, "fec_other", 100.0)});
    const std::vector<std::string> modes = {"fec_lane_krfec", "fec_other"};
    // An uncounted-by-name mode fails only for the shared power mode, even
    // for an element of an earlier group.
    const std::unique_ptr<TRANSLATION_CALL> shared = fec_call("powermode_ac_shared", modes);
    expect_refused(*shared, &manager, 0, "Unsupported FEC mode");
    // Element 1 belongs to the "fec_other" group, and its channel power mode needs no knowledge of
    // the mode's name.
    const std::unique_ptr<TRANSLATION_CALL> chn0 = fec_call("powermode_ac_chn0", modes);
    EXPECT_EQ(run_for(*chn0, &manager, 1)->get_value_string(), "FEC_CHN0_ON");
    // The selectors are near misses: a channel past 3, a missing channel number, a different case
    // and no text at all. They must match exactly.
    for (const std::string selector : {"powermode_ac_chn4", "powermode_ac_chn", "Global_hs", ""})
    {
        const std::unique_ptr<TRANSLATION_CALL> call = fec_call(selector, modes);
        expect_refused(*call, &manager, 0, "Unsupported return value type");
        // Without counted rows the index check comes first.
        const std::unique_ptr<TRANSLATION_CALL> none = fec_call(selector, {});
        expect_refused(*none, &manager, 0, "pe_index < ret_val_vector.size()");
    }
    // Six parameters lack the frequency field, one short of the seven leading ones.
    TRANSLATION_CALL six(s_kz + "annotate_fec", {"global_hs", s_rows, "xcvr", "fec", "channels", "die"});
    expect_refused(six, &manager, 0, "ERROR: Function expects at least 7 parameters");
    const std::unique_ptr<TRANSLATION_CALL> call = fec_call("global_hs");
    expect_refused(*call, nullptr, 0, "pe_manager");
    const std::pair<std::string, std::string> lists[] = {
        {"fec", "xcvr_ch_count.size() == xcvr_fec_mode.size()"},
        {"mhz", "xcvr_ch_count.size() == xcvr_digital_freq.size()"},
        {"die", "xcvr_ch_count.size() == velot_id.size()"},
    };
    for (const auto& list : lists)
    {
        // The die list is shortened along with each of the others, which shows the order of the
        // checks: modes, then frequencies, then dies.
        manager.short_fields = {list.first, "die"};
        expect_refused(*call, &manager, 0, list.second);
    }
}

// Both rows belong to one group, so the sum would be INT_MAX + 1. It must be refused and not wrap
// around, which for a signed int would be undefined.
TEST(KazrinFec, GroupSumsBeyondTheIntRangeFail)
{
    ROWS_PE_MANAGER manager;
    manager.add({fec_row("0", INT_MAX, "fec_lane_krfec", 100.0), fec_row("0", 1, "fec_lane_krfec", 100.0)});
    const std::unique_ptr<TRANSLATION_CALL> call = fec_call("global_hs");
    expect_refused(*call, &manager, 0,
                   "The channel count of a group is larger than the largest supported count (2147483647).");
    // One row of the largest count is fine, and its last element is found
    // without building the list.
    ROWS_PE_MANAGER large;
    large.add(fec_row("0", INT_MAX, "fec_lane_krfec", 100.0));
    // INT_MAX channels need 536870912 blocks, so 536870911 is the last index. That block holds
    // 2147483647 - 4 * 536870911 = 3 channels, which is why its channel 3 is off.
    EXPECT_EQ(run_for(*call, &large, INT_MAX / 4)->get_value_string(), "0");
    const std::unique_ptr<TRANSLATION_CALL> chn3 = fec_call("powermode_ac_chn3");
    EXPECT_EQ(run_for(*chn3, &large, INT_MAX / 4)->get_value_string(), "FEC_CHN3_OFF");
    // The division by four rounds up. Adding 3 to INT_MAX as an int would overflow, so the count
    // has to be worked out in another way. Zero and negative channel counts give no blocks.
    EXPECT_EQ(TRANSLATION_FUNCTIONS_KZ::fec_block_count(INT_MAX), 536870912U);
    EXPECT_EQ(TRANSLATION_FUNCTIONS_KZ::fec_block_count(0), 0U);
    EXPECT_EQ(TRANSLATION_FUNCTIONS_KZ::fec_block_count(-3), 0U);
}

namespace
{
// The PCIe hard IP rule for the selector over the rows' fields, with n and
// the texts after it.
std::unique_ptr<TRANSLATION_CALL> hip_call(const std::string& selector,
                                           unsigned n,
                                           const std::vector<std::string>& modes_and_values)
{
    // Six positional texts come first, then n as an unsigned number, then n modes and optionally n
    // values. Value i belongs to mode i, so both lists must keep the same order.
    auto call = std::make_unique<TRANSLATION_CALL>(
        s_kz + "get_kz_hip_specific_data",
        std::vector<std::string>{selector, s_rows, "xcvr", "hip", "channels", "die"});
    call->add(FIELD_DATA_TYPE::UNSIGNED_INT, std::to_string(n));
    for (const std::string& text : modes_and_values)
        call->add(text);
    return call;
}

ROW hip_row(const std::string& die, int channels, const std::string& mode)
{
    ROW row{die, 0, channels, "none"};
    // Set by name because it is the last member of ROW; the FEC text and the frequency keep their
    // defaults.
    row.hip = mode;
    return row;
}

std::vector<std::string> hip_texts(ROWS_PE_MANAGER& manager, TRANSLATION_CALL& call, int count)
{
    std::vector<std::string> texts;
    // Takes the finished call, unlike fec_texts, because the PCIe tests vary the modes and values
    // as well as the selector.
    for (int index = 0; index < count; ++index)
        texts.push_back(run_for(call, &manager, index)->get_value_string());
    expect_refused(call, &manager, count, "pe_index < ret_val_vector.size()");
    return texts;
}
} // namespace

// Channels are split into links of 16 first, and the rest into falling powers of two. So 21 is 16
// + 4 + 1 and gives three links, 31 is 16 + 8 + 4 + 2 + 1 and gives five, and 32 is two links of
// 16.
TEST(KazrinPcieHip, ChannelCountsSplitIntoLinks)
{
    const std::pair<int, int> cases[] = {{16, 1}, {24, 2}, {3, 2}, {7, 3}, {21, 3}, {31, 5}, {32, 2}, {1, 1}};
    for (const auto& c : cases)
    {
        ROWS_PE_MANAGER manager;
        manager.add(hip_row("1", c.first, "gen3"));
        const std::unique_ptr<TRANSLATION_CALL> call = hip_call("global_hs", 1, {"gen3"});
        EXPECT_EQ(hip_texts(manager, *call, c.second), TEXTS(static_cast<std::size_t>(c.second), "1")) << c.first;
    }
}

// Dies and modes sort as text, so die "10" comes before "2" and gen3 before gen4. Die 10 has one
// link, die 2 has one gen3 link for 2 channels and two gen4 links for 8 and 4 channels, four
// elements in all.
TEST(KazrinPcieHip, GroupsByDieAndModeWithTheirValues)
{
    ROWS_PE_MANAGER manager;
    manager.add({
        hip_row("2", 8, "gen4"),
        hip_row("10", 1, "gen3"),
        hip_row("2", 4, "gen4"),
        hip_row("2", 2, "gen3"),
        // Not counted.
        hip_row("2", 0, "gen3"),
        hip_row("2", 16, "none"),
    });
    const std::unique_ptr<TRANSLATION_CALL> dies = hip_call("global_hs", 2, {"gen4", "gen3"});
    EXPECT_EQ(hip_texts(manager, *dies, 4), (TEXTS{"10", "2", "2", "2"}));
    // The values follow the order of the given modes, not the sorted order of the elements: gen4
    // gets "500.0" and gen3 "250.0", although gen3 elements come first. The frequency is returned
    // as the text it was given.
    const std::unique_ptr<TRANSLATION_CALL> frequencies =
        hip_call("hip_frequency", 2, {"gen4", "gen3", "500.0", "250.0"});
    EXPECT_EQ(hip_texts(manager, *frequencies, 4), (TEXTS{"250.0", "250.0", "500.0", "500.0"}));
    const std::unique_ptr<TRANSLATION_CALL> rates =
        hip_call("hip_togglerate", 2, {"gen4", "gen3", "1000000000", "500000000"});
    // Unlike the frequency, the toggle rate is turned into a whole number. Element 0 is gen3 on
    // die 10 and element 3 is gen4 on die 2.
    EXPECT_EQ(run_for(*rates, &manager, 0, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 500000000);
    EXPECT_EQ(run_for(*rates, &manager, 3, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 1000000000);
    // Modes only: every value is empty.
    const std::unique_ptr<TRANSLATION_CALL> bare = hip_call("hip_frequency", 2, {"gen4", "gen3"});
    EXPECT_EQ(hip_texts(manager, *bare, 4), TEXTS(4, ""));
}

TEST(KazrinPcieHip, FailuresOfCountsListsSelectorsAndRates)
{
    ROWS_PE_MANAGER manager;
    manager.add(hip_row("0", 4, "gen3"));
    // With n equal to 2, either two texts (modes only) or four (modes and values) are accepted.
    // One, three and five texts are refused.
    for (const std::vector<std::string>& texts :
         {std::vector<std::string>{"gen3", "gen4", "x"}, std::vector<std::string>{"gen3", "gen4", "a", "b", "c"},
          std::vector<std::string>{"gen3"}})
    {
        const std::unique_ptr<TRANSLATION_CALL> call = hip_call("global_hs", 2, texts);
        expect_refused(*call, &manager, 0, "translation_parameters.size() == min_vals + num_legal_vals");
    }
    TRANSLATION_CALL six(s_kz + "get_kz_hip_specific_data", {"global_hs", s_rows, "xcvr", "hip", "channels", "die"});
    expect_refused(six, &manager, 0, "ERROR: Function expects at least 7 parameters");
    const std::unique_ptr<TRANSLATION_CALL> dies = hip_call("global_hs", 1, {"gen3"});
    expect_refused(*dies, nullptr, 0, "pe_manager");
    const std::unique_ptr<TRANSLATION_CALL> other = hip_call("hip_power", 1, {"gen3"});
    expect_refused(*other, &manager, 0, "Unsupported return value type");
    // With no modes no row is counted, so the index check fails before the unknown selector is
    // looked at, as in the FEC rule.
    const std::unique_ptr<TRANSLATION_CALL> none = hip_call("hip_power", 0, {});
    expect_refused(*none, &manager, 0, "pe_index < ret_val_vector.size()");
    // A toggle rate must be a plain whole number that fits its type: fractions and exponents are
    // refused, and so is a twenty-digit number beyond the 64-bit range.
    for (const std::string text : {"fast", "", "12.5", "1e9", "99999999999999999999"})
    {
        const std::unique_ptr<TRANSLATION_CALL> rate = hip_call("hip_togglerate", 1, {"gen3", text});
        // expect_refused works with a text result, so the steps are written out here for a LONG64
        // one. The 7 must still be there after the failure.
        std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::LONG64, "7");
        TRANSLATION_CONTEXT context;
        context.pe_manager = &manager;
        context.pe_index = 0;
        expect_failure([&] { rate->run(context, *result); }, "Invalid toggle rate value \"" + text + "\"");
        EXPECT_EQ(result->get_value_long64(), 7);
    }
    const std::pair<std::string, std::string> lists[] = {
        {"hip", "xcvr_ch_count.size() == xcvr_pcs_hip_mode.size()"},
        {"die", "xcvr_ch_count.size() == velot_id.size()"},
    };
    for (const auto& list : lists)
    {
        // One list is shortened at a time, so these cases show each check on its own and not their
        // order.
        manager.short_fields = {list.first};
        expect_refused(*dies, &manager, 0, list.second);
    }
}
