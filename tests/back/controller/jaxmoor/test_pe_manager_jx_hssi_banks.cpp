#include "jx_group_test_manager.h"

#include "current_dir.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "make_field_value.h"
#include "moravel_device_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
const std::string s_xcvr = "xcvr_row_configuration";
const std::string s_tail = " The number of required HSSI banks depends on active HSSI channels and PLLs in the PLL "
                           "worksheet and their VCCR_GXB/VCCT_GXB voltages.";

// One transceiver bank of a fixture package: its key (the first character
// names the side), its tile name and the block-side nets of "VCCER" and
// "VCCET" that feed the tile.
struct HBANK
{
    std::string key;
    std::string tile;
    std::string vccer_net;
};

// One destination of a package net: (destination, block-side net).
typedef std::vector<std::pair<std::string, std::string>> DESTINATIONS;

std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

std::string pkg_net(const std::string& name, const DESTINATIONS& destinations)
{
    std::string uids;
    for (const auto& destination : destinations)
        uids += "<DEST_UID VALUE=\"" + destination.first + "\" DATA_TYPE=\"string\">" +
                node("PKG_NET", destination.second) + "</DEST_UID>";
    return "<PKG_NET VALUE=\"" + name + "\" DATA_TYPE=\"string\"><DEST_UIDS>" + uids + "</DEST_UIDS></PKG_NET>";
}

std::string rail(const std::string& name, const std::vector<int>& voltages)
{
    std::string values;
    for (const int voltage : voltages)
        values += node("VOLTAGE", std::to_string(voltage), "int");
    return "<RAIL VALUE=\"" + name + "\" DATA_TYPE=\"string\"><VOLTAGES>" + values + "</VOLTAGES></RAIL>";
}

std::string temperature_grade(const std::string& name, const std::string& rails)
{
    return "<TEMPERATURE_GRADE VALUE=\"" + name + "\" DATA_TYPE=\"string\"><RAILS>" + rails +
           "</RAILS></TEMPERATURE_GRADE>";
}

// A package with an I/O bank and the transceiver banks, "vccer", "vccet" and
// "vcceht" nets (every tile on a "vcceht" net of its own side), the
// auxiliary blocks given, and the temperature grades:
// - "T": VCCER 900, 1030, 1120 mV; VCCEHT 1120 mV;
// - "T1": VCCER 1000 mV only; VCCEHT 1120 mV;
// - "NO_VCCER": no VCCER rail; "TWO_VCCEHT": VCCEHT at two voltages.
std::string package(const std::string& name,
                    const std::vector<HBANK>& banks,
                    int channels,
                    int pcie_hips,
                    const DESTINATIONS& aux_vccer,
                    const DESTINATIONS& aux_vcceht)
{
    std::string io_banks = "<IO_BANK VALUE=\"2A\" DATA_TYPE=\"string\">" + node("BANK_TYPE", "IO") + "</IO_BANK>";
    DESTINATIONS vccer = aux_vccer;
    DESTINATIONS vccet;
    DESTINATIONS vcceht = aux_vcceht;
    for (const HBANK& bank : banks)
    {
        io_banks += "<IO_BANK VALUE=\"" + bank.key + "\" DATA_TYPE=\"string\">" + node("BANK_TYPE", "HSSI") +
                    node("HSSI_TILE_NAME", bank.tile) + "</IO_BANK>";
        vccer.emplace_back(bank.tile, bank.vccer_net);
        vccet.emplace_back(bank.tile, "vccet_" + bank.key);
        vcceht.emplace_back(bank.tile, std::string("vcceht_") + bank.key[0]);
    }
    const std::string grades = temperature_grade("T", rail("VCCER", {1030, 900, 1120}) + rail("VCCEHT", {1120})) +
                               temperature_grade("T1", rail("VCCER", {1000}) + rail("VCCEHT", {1120})) +
                               temperature_grade("NO_VCCER", rail("VCCEHT", {1120})) +
                               temperature_grade("TWO_VCCEHT", rail("VCCER", {900}) + rail("VCCEHT", {1120, 1200}));
    return "<PACKAGE VALUE=\"" + name + "\" DATA_TYPE=\"string\"><IO_BANKS>" + io_banks +
           "</IO_BANKS><PACKAGE_RESOURCE_COUNTS>" + node("HSSI_CHANNEL", std::to_string(channels), "int") +
           node("HSSI_PCIE_HIP", std::to_string(pcie_hips), "int") + "</PACKAGE_RESOURCE_COUNTS><PKG_NETS>" +
           pkg_net("VCCER", vccer) + pkg_net("VCCET", vccet) + pkg_net("VCCEHT", vcceht) +
           "</PKG_NETS><TEMPERATURE_GRADES>" + grades + "</TEMPERATURE_GRADES></PACKAGE>";
}

// Banks key<side><i> on tiles <tile_prefix>_b<i>, each on a "vccer" net of
// its own.
std::vector<HBANK> side(char side_key, const std::string& tile_prefix, int count)
{
    std::vector<HBANK> banks;
    for (int i = 1; i <= count; ++i)
    {
        const std::string key = std::string(1, side_key) + std::to_string(i);
        banks.push_back({key, tile_prefix + "_b" + std::to_string(i), "vccer_" + key});
    }
    return banks;
}

std::vector<HBANK> operator+(std::vector<HBANK> a, const std::vector<HBANK>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One-sided packages put their auxiliary blocks on the core net "vcc"; the
// two-sided ones have an auxiliary net per tile.
const DESTINATIONS s_core_aux_vccer = {{"hssi_aux_0", "vcc"}, {"hssi_0_aux_pll", "vcc"}};
const DESTINATIONS s_core_aux_vcceht = {{"hssi_aux_0", "vcceht_aux"}, {"hssi_0_aux_pll", "vcceht_aux"}};
const DESTINATIONS s_tile_aux_vccer = {{"hssi_aux_0", "vccer_aux0"},
                                       {"hssi_0_aux_pll", "vccer_aux0"},
                                       {"hssi_aux_1", "vccer_aux1"},
                                       {"hssi_1_aux_pll", "vccer_aux1"}};
const DESTINATIONS s_tile_aux_vcceht = {{"hssi_aux_0", "vcceht_aux0"},
                                        {"hssi_0_aux_pll", "vcceht_aux0"},
                                        {"hssi_aux_1", "vcceht_aux1"},
                                        {"hssi_1_aux_pll", "vcceht_aux1"}};

std::string packages()
{
    const auto one_sided = [](const std::string& name, const std::vector<HBANK>& banks, int channels) {
        return package(name, banks, channels, 2, s_core_aux_vccer, s_core_aux_vcceht);
    };
    const auto two_sided = [](const std::string& name, const std::vector<HBANK>& banks, int channels) {
        return package(name, banks, channels, 2, s_tile_aux_vccer, s_tile_aux_vcceht);
    };
    return one_sided("ONE5", side('L', "hssi_0", 5), 30) +
           // 2 + 2 banks of 6 channels; the first side's tile named otherwise.
           two_sided("TWO", side('L', "hssi_0", 2) + side('R', "hssi_1", 2), 24) +
           two_sided("TWO_BAD_TILE",
                     std::vector<HBANK>{{"L1", "xcvr_b1", "vccer_L1"}, {"L2", "xcvr_b2", "vccer_L2"}} +
                         side('R', "hssi_1", 2),
                     24) +
           // 3 + 3 banks, 15 channels per side: two of them 3-channel banks.
           two_sided("HALF", side('L', "hssi_0", 3) + side('R', "hssi_1", 3), 30) +
           // A lone bank on the second side.
           two_sided("FPLL", side('L', "hssi_0", 3) + side('R', "hssi_1", 1), 18) +
           // Failures.
           one_sided("SHARED_NET", {{"L1", "hssi_0_b1", "vccer_l"}, {"L2", "hssi_0_b2", "vccer_l"}}, 12) +
           one_sided("NO_HSSI", {}, 0) +
           one_sided("THREE_SIDES", side('L', "hssi_0", 2) + side('M', "hssi_0m", 2) + side('R', "hssi_1", 2), 36) +
           two_sided("ODD", side('L', "hssi_0", 2) + side('R', "hssi_1", 2), 25) +
           one_sided("NOT_SIX", side('L', "hssi_0", 4), 20);
}

std::string device(const std::string& name, const std::string& resource_counts)
{
    return "<DEVICE VALUE=\"" + name + "\" DATA_TYPE=\"string\"><DEVICE_RESOURCE_COUNTS>" + resource_counts +
           "</DEVICE_RESOURCE_COUNTS><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><PACKAGES>" +
           packages() + "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>";
}

// Family "Fam"; device "D1" with 2 transceiver tiles, "ODD_TILES" with 3,
// "NO_TILES" without a count; each with every package above.
std::string device_data()
{
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>" +
           device("D1", node("HSSI_TILE", "2", "int")) + device("ODD_TILES", node("HSSI_TILE", "3", "int")) +
           device("NO_TILES", "") + "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

typedef std::map<std::string, std::map<std::string, int>> VOLTAGES;
typedef PE_MANAGER_JX::BANKS_PER_VOLTAGE BANKS;

// The three supplies of a powered or unused bank.
std::map<std::string, int> bank(int voltage, int vcceht = 1120)
{
    return {{"vccer", voltage}, {"vccet", voltage}, {"vcceht", vcceht}};
}
std::map<std::string, int> aux(int vccer, int vcceht = 1120)
{
    return {{"vccer", vccer}, {"vcceht", vcceht}};
}

class PeManagerJxHssiBanks : public ::testing::Test
{
protected:
    PeManagerJxHssiBanks() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        select("ONE5");
    }

    void select(const std::string& package,
                const std::string& option = "POWER_UP_MIN_LEAKAGE",
                const std::string& temp_grade = "T",
                const std::string& device = "D1")
    {
        m_manager.select("Fam", device, "X1", package, temp_grade);
        ZAN_CONFIGURATION& main = *m_manager.main_configurations().front();
        main.add_field(FIELD_TYPE_ID("xcvr", "unused_hssi_banks_treatement"),
                       make_value(FIELD_DATA_TYPE::STRING, option));
        main.add_field(FIELD_TYPE_ID("main", "vccl_voltage"), make_value(FIELD_DATA_TYPE::INT, "850"));
    }

    // A group of elements of the named type on "vccer" (or only "vccet",
    // when asked) at the voltage.
    void add(const std::string& type, uint32_t instances, int voltage_mv, bool vccet_only = false)
    {
        if (vccet_only)
            m_manager.add_group(s_xcvr, type, instances, {{"vccer", 0}, {"vccet", voltage_mv}});
        else
            m_manager.add_group(s_xcvr, type, instances, {{"vccer", voltage_mv}});
    }

    // Runs the treatment; the message list and the voltages start with old
    // entries that the treatment empties or keeps.
    std::vector<std::string> apply()
    {
        std::vector<std::string> messages = {"old"};
        m_voltages = {{"other", {{"vccl", 800}}}};
        m_two_bandgaps = true;
        m_banks_powered = true;
        m_manager.apply_unused_hssi_bank_treatment(m_voltages, messages, m_two_bandgaps, m_banks_powered);
        return messages;
    }

    // The result without the entry the test put there first.
    VOLTAGES result() const
    {
        VOLTAGES voltages(m_voltages.begin(), m_voltages.end());
        EXPECT_EQ(voltages["other"], (std::map<std::string, int>{{"vccl", 800}}));
        voltages.erase("other");
        return voltages;
    }

    struct REQUIRED
    {
        BANKS full;
        BANKS half;
        BANKS extra;
        unsigned full_total = 0;
        unsigned half_total = 0;
        unsigned pcie = 0;
    };
    REQUIRED required(unsigned full_available, unsigned half_available)
    {
        REQUIRED r;
        m_manager.count_required_hssi_banks(full_available, half_available, r.full, r.half, r.extra, r.full_total,
                                            r.half_total, r.pcie);
        return r;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    JX_GROUP_TEST_MANAGER m_manager;
    PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES m_voltages;
    bool m_two_bandgaps = false;
    bool m_banks_powered = false;
};

std::string shortage(const std::string& required, const std::string& available)
{
    return "ERROR: Design requires " + required + ", but currently selected device has only " + available +
           " available. Leakage calculations will assume that " + available + " are powered." + s_tail;
}

TEST(PeManagerJxHssiBankCounts, BanksPerVoltageTakeTheTypeThatNeedsMost)
{
    struct CASE
    {
        std::vector<BANKS> per_type;
        std::vector<unsigned> capacities;
        BANKS full;
        BANKS half;
    };
    const std::vector<CASE> cases = {
        // 16 = 6 + 6 + 4: the part bank is more than half full.
        {{{{1030, 16}}}, {6}, {{1030, 3}}, {{1030, 0}}},
        // 9 = 6 + 3 and 3: a half bank each.
        {{{{900, 9}, {1030, 3}}}, {6}, {{900, 1}, {1030, 0}}, {{900, 1}, {1030, 1}}},
        // Two types at one voltage: more full banks win; equal ones keep a
        // half bank.
        {{{{900, 9}}, {{900, 12}}}, {6, 6}, {{900, 2}}, {{900, 0}}},
        {{{{900, 9}}, {{900, 7}}}, {6, 6}, {{900, 1}}, {{900, 1}}},
        // Two elements to a bank: 3 = 2 + 1.
        {{{{900, 3}}}, {2}, {{900, 1}}, {{900, 1}}},
        // A voltage no type uses still gets its entries.
        {{{{900, 6}}}, {6}, {{900, 1}, {1200, 0}}, {{900, 0}, {1200, 0}}},
    };
    for (const CASE& c : cases)
    {
        std::set<int> voltages;
        for (const auto& entry : c.full)
            voltages.insert(entry.first);
        BANKS full;
        BANKS half;
        unsigned full_total = 1;
        unsigned half_total = 1;
        PE_MANAGER_JX::count_banks_per_voltage(voltages, c.per_type, c.capacities, full, half, full_total, half_total);
        EXPECT_EQ(full, c.full);
        EXPECT_EQ(half, c.half);
        unsigned full_sum = 1;
        unsigned half_sum = 1;
        for (const auto& entry : c.full)
            full_sum += entry.second;
        for (const auto& entry : c.half)
            half_sum += entry.second;
        EXPECT_EQ(full_total, full_sum);
        EXPECT_EQ(half_total, half_sum);
    }

    BANKS full;
    BANKS half;
    unsigned total = 0;
    expect_failure(
        [&] {
            PE_MANAGER_JX::count_banks_per_voltage({900}, {{}}, {6, 2}, full, half, total, total);
        },
        "block_types_per_voltage.size() == bank_capacities.size()");
}

TEST(PeManagerJxHssiBankCounts, AddingSubtractingAndTakingSpareBanks)
{
    BANKS target = {{900, 1}, {1030, 4}};
    PE_MANAGER_JX::add_bank_counts({{900, 2}, {1120, 1}}, target);
    EXPECT_EQ(target, (BANKS{{900, 3}, {1030, 4}, {1120, 1}}));
    // Never below 0; voltages the target lacks are not added.
    PE_MANAGER_JX::subtract_bank_counts(target, {{900, 1}, {1030, 5}, {1200, 1}});
    EXPECT_EQ(target, (BANKS{{900, 2}, {1030, 0}, {1120, 1}}));

    BANKS banks;
    EXPECT_EQ(PE_MANAGER_JX::take_spare_banks(3, 2, 900, banks), 2U);
    EXPECT_EQ(PE_MANAGER_JX::take_spare_banks(1, 2, 900, banks), 1U);
    EXPECT_EQ(PE_MANAGER_JX::take_spare_banks(0, 2, 1030, banks), 0U);
    EXPECT_EQ(banks, (BANKS{{900, 3}, {1030, 0}}));

    struct CASE
    {
        unsigned need, full_used, half_used, full_available, half_available;
        unsigned placed, full_used_after, half_used_after;
        BANKS full, half;
    };
    const std::vector<CASE> cases = {
        // Full banks first, then half banks.
        {3, 2, 0, 4, 2, 3, 4, 1, {{900, 2}}, {{900, 1}}},
        // Half banks used beyond those available sit in full ones.
        {2, 1, 3, 4, 2, 2, 3, 3, {{900, 2}}, {}},
        // Nothing spare, nothing needed, or more full banks used than exist.
        {2, 4, 2, 4, 2, 0, 4, 2, {}, {}},
        {0, 0, 0, 4, 2, 0, 0, 0, {}, {}},
        {2, 5, 0, 4, 2, 0, 5, 0, {}, {}},
    };
    for (const CASE& c : cases)
    {
        unsigned full_used = c.full_used;
        unsigned half_used = c.half_used;
        BANKS full;
        BANKS half;
        EXPECT_EQ(PE_MANAGER_JX::place_in_spare_banks(c.need, 900, full_used, half_used, c.full_available,
                                                      c.half_available, full, half),
                  c.placed);
        EXPECT_EQ(full_used, c.full_used_after);
        EXPECT_EQ(half_used, c.half_used_after);
        // Entries of 0 may be added; only the counts matter.
        for (const auto& entry : c.full)
            EXPECT_EQ(full[entry.first], entry.second);
        for (const auto& entry : c.half)
            EXPECT_EQ(half[entry.first], entry.second);
    }
}

TEST(PeManagerJxHssiBankCounts, ShortageMessagesNameOnlyTheBanksThatCount)
{
    std::string message;
    PE_MANAGER_JX::format_hssi_bank_shortage(5, 0, 4, 0, message);
    EXPECT_EQ(message, shortage("5 6-channel HSSI banks", "4 6-channel HSSI banks"));
    PE_MANAGER_JX::format_hssi_bank_shortage(0, 3, 4, 2, message);
    EXPECT_EQ(message, shortage("3 3-channel HSSI banks", "4 6-channel HSSI banks and 2 3-channel HSSI banks"));
}

TEST_F(PeManagerJxHssiBanks, TheSurveyFindsBanksSidesChannelsAndPcie)
{
    const auto survey = [this](const std::string& package) {
        select(package);
        PE_MANAGER_JX::HSSI_BANKS banks;
        PE_MANAGER_JX::HSSI_BANKS fpll_only;
        int channels = -1;
        int pcie = -1;
        bool both_sides = true;
        m_manager.get_hssi_banks(banks, fpll_only, channels, pcie, both_sides);
        std::vector<std::string> keys;
        for (const FIELD_VALUE* value : banks)
            keys.push_back(value->value_to_string());
        keys.push_back("|");
        for (const FIELD_VALUE* value : fpll_only)
            keys.push_back(value->value_to_string());
        keys.push_back(std::to_string(channels) + " " + std::to_string(pcie) + (both_sides ? " both" : " one"));
        return keys;
    };
    EXPECT_EQ(survey("ONE5"), (std::vector<std::string>{"L1", "L2", "L3", "L4", "L5", "|", "30 2 one"}));
    EXPECT_EQ(survey("TWO"), (std::vector<std::string>{"L1", "L2", "R1", "R2", "|", "24 2 both"}));
    EXPECT_EQ(survey("FPLL"), (std::vector<std::string>{"L1", "L2", "L3", "|", "R1", "18 2 one"}));

    bool both_sides = true;
    bool fpll_only = false;
    m_manager.check_fpll_only_banks(&both_sides, &fpll_only);
    EXPECT_FALSE(both_sides);
    EXPECT_TRUE(fpll_only);
    select("TWO");
    m_manager.check_fpll_only_banks(&both_sides, &fpll_only);
    EXPECT_TRUE(both_sides);
    EXPECT_FALSE(fpll_only);
}

TEST_F(PeManagerJxHssiBanks, ElementsAreCountedPerTypeAndVoltage)
{
    add("xcvr_lane_b", 10, 1030);
    add("xcvr_lane_a", 9, 900, true);
    add("pcie", 4, 900);
    add("pcie", 1, 0);
    // Skipped: no voltage, another type.
    add("xcvr_lane_a", 12, 0);
    add("lab_alm", 12, 1030);
    const REQUIRED r = required(5, 0);
    EXPECT_EQ(r.full, (BANKS{{900, 1}, {1030, 2}}));
    EXPECT_EQ(r.half, (BANKS{{900, 1}, {1030, 0}}));
    EXPECT_EQ(r.extra, (BANKS{{900, 0}, {1030, 0}}));
    EXPECT_EQ(r.full_total, 3U);
    EXPECT_EQ(r.half_total, 1U);
    // One per group, whatever its instances and voltage.
    EXPECT_EQ(r.pcie, 2U);
}

TEST_F(PeManagerJxHssiBanks, PairedElementsShareRequiredBanksOrTakeSpareOnes)
{
    // At a voltage that already needs a bank: no extra bank.
    add("xcvr_lane_a", 6, 1030);
    add("xcvr_bank_extra", 2, 1030);
    REQUIRED r = required(5, 0);
    EXPECT_EQ(r.full, (BANKS{{1030, 1}}));
    EXPECT_EQ(r.extra, (BANKS{{1030, 0}}));
    EXPECT_EQ(r.full_total, 1U);

    // At a voltage of their own: a spare full bank.
    m_manager.remove_power_elements_all(s_xcvr);
    add("xcvr_lane_a", 6, 900);
    add("xcvr_bank_extra", 2, 1030);
    r = required(5, 0);
    EXPECT_EQ(r.full, (BANKS{{900, 1}, {1030, 1}}));
    EXPECT_EQ(r.extra, (BANKS{{900, 0}, {1030, 0}}));
    EXPECT_EQ(r.full_total, 2U);
    EXPECT_EQ(apply(), std::vector<std::string>{});
    EXPECT_EQ(result()["hssi_0_b4"], bank(900));
    EXPECT_EQ(result()["hssi_0_b5"], bank(1030));

    // No spare bank left: the extra bank stays unplaced.
    r = required(1, 0);
    EXPECT_EQ(r.full, (BANKS{{900, 1}, {1030, 0}}));
    EXPECT_EQ(r.extra, (BANKS{{900, 0}, {1030, 1}}));
}

TEST_F(PeManagerJxHssiBanks, UsedBanksGetTheirVoltageAndTheRestTheUnusedOne)
{
    // 16 channels need 3 full banks at 1030 mV, the 2 first banks stay
    // unused: at the lowest allowed "vccer" voltage, or the lowest used one.
    add("xcvr_lane_b", 16, 1030);
    const std::vector<std::pair<std::string, int>> options = {{"POWER_UP_MIN_LEAKAGE", 900},
                                                              {"POWER_UP_MIN_SUPPLIES", 1030},
                                                              {"POWER_DOWN_MIN_LEAKAGE", 900},
                                                              {"POWER_DOWN_MIN_SUPPLIES", 1030}};
    for (const auto& option : options)
    {
        SCOPED_TRACE(option.first);
        select("ONE5", option.first);
        EXPECT_TRUE(apply().empty());
        // The auxiliary block on the core net takes main:vccl_voltage for
        // "vccer" and the single VCCEHT voltage.
        EXPECT_EQ(result(), (VOLTAGES{{"hssi_0_b1", bank(option.second)},
                                      {"hssi_0_b2", bank(option.second)},
                                      {"hssi_0_b3", bank(1030)},
                                      {"hssi_0_b4", bank(1030)},
                                      {"hssi_0_b5", bank(1030)},
                                      {"hssi_aux_0", aux(850)}}));
        EXPECT_TRUE(m_banks_powered);
        EXPECT_FALSE(m_two_bandgaps);
    }

    // A part bank of at most half a bank needs a whole one where the
    // package has no 3-channel banks.
    m_manager.remove_power_elements_all(s_xcvr);
    add("xcvr_lane_a", 9, 900);
    select("ONE5");
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result()["hssi_0_b3"], bank(900));
    EXPECT_EQ(result()["hssi_0_b4"], bank(900));
    EXPECT_EQ(result()["hssi_0_b5"], bank(900));
    EXPECT_EQ(result()["hssi_0_b2"], bank(900));
}

TEST_F(PeManagerJxHssiBanks, WithoutElementsTheUnusedVoltageIsTheLowestAllowed)
{
    // Powered up: every bank at the lowest allowed voltage, also for
    // MIN_SUPPLIES, which has no used voltage to take.
    for (const std::string option : {"POWER_UP_MIN_LEAKAGE", "POWER_UP_MIN_SUPPLIES"})
    {
        select("ONE5", option);
        EXPECT_TRUE(apply().empty());
        EXPECT_EQ(result().size(), 6U);
        EXPECT_EQ(result()["hssi_0_b1"], bank(900));
        EXPECT_EQ(result()["hssi_0_b5"], bank(900));
        EXPECT_FALSE(m_banks_powered);
    }

    // Powered down: only the auxiliary blocks sharing a net with an
    // "hssi_aux" block; the net then carries its voltage to that block.
    select("ONE5", "POWER_DOWN_MIN_SUPPLIES");
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result(), (VOLTAGES{{"hssi_0_aux_pll", aux(900)}, {"hssi_aux_0", aux(900)}}));
    EXPECT_FALSE(m_banks_powered);
    EXPECT_FALSE(m_two_bandgaps);

    // Both tiles of a two-sided device.
    select("TWO", "POWER_DOWN_MIN_LEAKAGE", "T1");
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result(), (VOLTAGES{{"hssi_0_aux_pll", aux(1000)},
                                  {"hssi_aux_0", aux(1000)},
                                  {"hssi_1_aux_pll", aux(1000)},
                                  {"hssi_aux_1", aux(1000)}}));
    EXPECT_FALSE(m_banks_powered);
    // No bank asks for the second side's bandgap.
    EXPECT_FALSE(m_two_bandgaps);
}

TEST_F(PeManagerJxHssiBanks, PowerDownThatFitsOnOneSideLeavesTheOtherTileDown)
{
    add("xcvr_lane_a", 6, 1120);
    select("TWO", "POWER_DOWN_MIN_LEAKAGE", "T1");
    EXPECT_TRUE(apply().empty());
    // The first side holds the bank; the other tile's banks get nothing and
    // its auxiliary blocks the unused voltages; the powered tile's
    // auxiliary block gets the rails' voltages.
    EXPECT_EQ(result(), (VOLTAGES{{"hssi_0_b1", bank(1000)},
                                  {"hssi_0_b2", bank(1120)},
                                  {"hssi_1_aux_pll", aux(1000)},
                                  {"hssi_aux_1", aux(1000)},
                                  {"hssi_aux_0", aux(1000)}}));
    EXPECT_TRUE(m_banks_powered);
    EXPECT_FALSE(m_two_bandgaps);

    // More PCIe elements than one side's hard IPs: both sides stay powered.
    add("pcie", 1, 0);
    add("pcie", 1, 0);
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result(), (VOLTAGES{{"hssi_0_b1", bank(1000)},
                                  {"hssi_0_b2", bank(1000)},
                                  {"hssi_1_b1", bank(1000)},
                                  {"hssi_1_b2", bank(1120)},
                                  {"hssi_aux_0", aux(1000)},
                                  {"hssi_aux_1", aux(1000)}}));
    EXPECT_TRUE(m_two_bandgaps);

    // Powered up, one side is never left alone.
    m_manager.remove_power_elements_all(s_xcvr);
    add("xcvr_lane_a", 6, 1120);
    select("TWO", "POWER_UP_MIN_LEAKAGE", "T1");
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result()["hssi_1_b2"], bank(1120));
    EXPECT_EQ(result()["hssi_1_b1"], bank(1000));
    EXPECT_EQ(result().count("hssi_1_aux_pll"), 0U);
    EXPECT_TRUE(m_two_bandgaps);

    select("TWO_BAD_TILE", "POWER_DOWN_MIN_LEAKAGE", "T1");
    expect_failure([&] { apply(); }, "Unexpected HSSI bank name");
}

TEST_F(PeManagerJxHssiBanks, AShortageOfFullBanksComesOffTheLowestVoltage)
{
    add("xcvr_lane_a", 12, 900);
    add("xcvr_lane_a", 24, 1030);
    EXPECT_EQ(apply(), std::vector<std::string>{shortage("6 6-channel HSSI banks", "5 6-channel HSSI banks")});
    EXPECT_EQ(result(), (VOLTAGES{{"hssi_0_b1", bank(900)},
                                  {"hssi_0_b2", bank(1030)},
                                  {"hssi_0_b3", bank(1030)},
                                  {"hssi_0_b4", bank(1030)},
                                  {"hssi_0_b5", bank(1030)},
                                  {"hssi_aux_0", aux(850)}}));
    EXPECT_TRUE(m_banks_powered);
}

TEST_F(PeManagerJxHssiBanks, HalfBanksOfATwoSidedPackage)
{
    // 6 banks, of which 2 hold 3 channels. 9 channels: one full and one
    // half bank.
    select("HALF", "POWER_UP_MIN_LEAKAGE", "T1");
    add("xcvr_lane_a", 9, 900);
    const REQUIRED r = required(4, 2);
    EXPECT_EQ(r.full, (BANKS{{900, 1}}));
    EXPECT_EQ(r.half, (BANKS{{900, 1}}));
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result()["hssi_0_b1"], bank(1000));
    EXPECT_EQ(result()["hssi_1_b2"], bank(900));
    EXPECT_EQ(result()["hssi_1_b3"], bank(900));
    EXPECT_TRUE(m_two_bandgaps);

    // One full bank short with a half bank asked for: every bank powered,
    // the lowest voltage taking the last.
    m_manager.remove_power_elements_all(s_xcvr);
    add("xcvr_lane_a", 33, 900);
    EXPECT_EQ(apply(), std::vector<std::string>{shortage("5 6-channel HSSI banks and 1 3-channel HSSI banks",
                                                         "4 6-channel HSSI banks and 2 3-channel HSSI banks")});
    for (const auto& entry : result())
    {
        if (entry.first.find("_b") != std::string::npos)
        {
            EXPECT_EQ(entry.second, bank(900)) << entry.first;
        }
    }

    // Full and half banks beyond those available: the half banks of the
    // lowest voltages are powered until the banks run out.
    m_manager.remove_power_elements_all(s_xcvr);
    add("xcvr_lane_a", 21, 900);
    add("xcvr_lane_a", 9, 1030);
    add("xcvr_lane_a", 3, 1120);
    EXPECT_EQ(apply(), std::vector<std::string>{shortage("4 6-channel HSSI banks and 3 3-channel HSSI banks",
                                                         "4 6-channel HSSI banks and 2 3-channel HSSI banks")});
    std::map<int, int> banks_per_voltage;
    for (const auto& entry : result())
    {
        if (entry.first.find("_b") != std::string::npos)
            ++banks_per_voltage[entry.second.at("vccer")];
    }
    EXPECT_EQ(banks_per_voltage, (std::map<int, int>{{900, 4}, {1030, 2}}));
}

TEST_F(PeManagerJxHssiBanks, ALoneBankIsFpllOnly)
{
    // Powered up, it takes the unused voltage.
    select("FPLL", "POWER_UP_MIN_LEAKAGE", "T1");
    add("xcvr_lane_a", 6, 1120);
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result()["hssi_1_b1"], bank(1000));
    EXPECT_EQ(result()["hssi_0_b3"], bank(1120));
    EXPECT_FALSE(m_two_bandgaps);

    // Powered down, paired elements that found a spare bank leave it down.
    select("FPLL", "POWER_DOWN_MIN_LEAKAGE", "T1");
    add("xcvr_bank_extra", 2, 1000);
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result().count("hssi_1_b1"), 0U);
    EXPECT_EQ(result()["hssi_0_b2"], bank(1000));

    // Every bank in use and paired elements still without one: more banks
    // are powered than half the tiles, and the lone bank is powered too.
    add("xcvr_lane_a", 12, 1120);
    EXPECT_TRUE(apply().empty());
    EXPECT_EQ(result()["hssi_1_b1"], bank(1000));
    EXPECT_TRUE(m_banks_powered);

    // The tile count must be there, even and above 0.
    select("FPLL", "POWER_DOWN_MIN_LEAKAGE", "T1", "ODD_TILES");
    expect_failure([&] { apply(); }, "hssi_tile_count % 2 == 0");
    select("FPLL", "POWER_DOWN_MIN_LEAKAGE", "T1", "NO_TILES");
    expect_failure([&] { apply(); }, "No data found at device path ROOT|ZAN_DATA|FAMILIES|Fam|DEVICES|NO_TILES|"
                                     "DEVICE_RESOURCE_COUNTS|HSSI_TILE");
}

TEST_F(PeManagerJxHssiBanks, NetVoltagesPropagateAndMustAgree)
{
    // A destination takes its net's voltage; one voltage on a net is kept.
    PE_MANAGER_JX::BANK_SUPPLY_VOLTAGES voltages = {{"hssi_aux_0", {{"vccer", 900}}}};
    m_manager.propagate_net_voltages("vccer", voltages);
    EXPECT_EQ(VOLTAGES(voltages.begin(), voltages.end()),
              (VOLTAGES{{"hssi_aux_0", {{"vccer", 900}}}, {"hssi_0_aux_pll", {{"vccer", 900}}}}));

    voltages["hssi_0_aux_pll"]["vccer"] = 1030;
    expect_failure([&] { m_manager.propagate_net_voltages("vccer", voltages); },
                   "previous_voltage == net_to_voltage_hash[net_name]");
    expect_failure([&] { m_manager.propagate_net_voltages("vccpt", voltages); }, "pkg_nets_per_block.size() > 0");
}

TEST_F(PeManagerJxHssiBanks, FaultyChoicesAndDeviceDataFail)
{
    add("xcvr_lane_a", 6, 1030);
    struct CASE
    {
        std::string package, option, temp_grade, text;
    };
    const std::vector<CASE> cases = {
        {"ONE5", "POWERED_DOWN", "T", "Unsupported option selected for Treatement of Unused HSSI Banks"},
        {"NO_HSSI", "POWER_UP_MIN_LEAKAGE", "T", "(hssi_banks.size() > 0)"},
        {"THREE_SIDES", "POWER_UP_MIN_LEAKAGE", "T", "(tile_counts_per_side.size() <= 2)"},
        {"ODD", "POWER_UP_MIN_LEAKAGE", "T1", "(available_channels % 2) == 0"},
        {"NOT_SIX", "POWER_UP_MIN_LEAKAGE", "T", "(available_channels % s_channels_per_full_tile) == 0"},
        {"ONE5", "POWER_UP_MIN_LEAKAGE", "NO_VCCER", "lowest_available_vccer_voltage < INT_MAX"},
        {"ONE5", "POWER_UP_MIN_LEAKAGE", "TWO_VCCEHT", "vcceht_voltages.size() == 1"},
        {"SHARED_NET", "POWER_UP_MIN_LEAKAGE", "T", "net_to_bank_name_map.size() == banks_considered"},
        // Auxiliary blocks on nets of their own need a single VCCER voltage.
        {"TWO", "POWER_UP_MIN_LEAKAGE", "T", "supply_voltages.size() == 1"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.package + " " + c.option + " " + c.temp_grade);
        select(c.package, c.option, c.temp_grade);
        std::vector<std::string> messages = {"old"};
        expect_failure(
            [&] { m_manager.apply_unused_hssi_bank_treatment(m_voltages, messages, m_two_bandgaps, m_banks_powered); },
            c.text);
    }

    // The Jaxmoor survey of powered transceiver dies is the treatment.
    select("ONE5");
    XCVR_DIE_RAIL_VOLTAGES dies = {{"other", {{"vccl", 800}}}};
    std::vector<std::string> messages = {"old"};
    m_manager.get_powered_xcvr_dies(dies, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dies["hssi_0_b5"], bank(1030));
    EXPECT_EQ(dies["other"], (std::map<std::string, int>{{"vccl", 800}}));
}

} // namespace
