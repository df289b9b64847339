/*
 * Runs the IP row computations and the IP type registration of both device families, the KZ and
 * the WV implementation, against fixed expected results. The fixture builds an in-memory "IO-IP"
 * page; a test writes text into the cells of row 1, then calls a computation through a base class
 * member pointer on both implementations, which must agree on the value or on the failure text.
 * Cells keep their text between steps of one test, so later steps can depend on earlier ones. The
 * registration tests need no page: they let an implementation fill an empty table and compare
 * names, page targets and pin group ids.
 */
#include "ip_worksheet_impl.h"

#include "ip_worksheet_impl_kz.h"
#include "wavenholt/ip_worksheet_impl_wv.h"

#include "field_type_world.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{

// The IP row's cells, named as on the IO-IP page (category "IPUSERINPUT").
const FIELD_TYPE_ID s_ip_type("IPUSERINPUT", "IP_TYPE");
const FIELD_TYPE_ID s_dq_pins("IPUSERINPUT", "DQ_PINS");
const FIELD_TYPE_ID s_dqs_groups("IPUSERINPUT", "DQS_GROUPS");
const FIELD_TYPE_ID s_mem_devices("IPUSERINPUT", "NUM_MEM_DEVICES");
const FIELD_TYPE_ID s_address_width("IPUSERINPUT", "ADDRESS_WIDTH");
const FIELD_TYPE_ID s_mem_clock("IPUSERINPUT", "MEM_CLOCK_FREQ");
const FIELD_TYPE_ID s_ddr_rate("IPUSERINPUT", "DDR_RATE");
const FIELD_TYPE_ID s_io_voltage("IPUSERINPUT", "IO_VOLTAGE");

// The fixture uses this list twice, to define the fields and to form the columns of the row group,
// so a new cell constant has to be added here as well to get a place on the page.
const std::vector<FIELD_TYPE_ID> s_ip_fields = {s_ip_type,       s_dq_pins,   s_dqs_groups, s_mem_devices,
                                                s_address_width, s_mem_clock, s_ddr_rate,   s_io_voltage};

// An IO-IP page of two IP rows with the IP type field of the architecture;
// the computations run on row 1 of both families.
class IpRowComputations : public ::testing::Test
{
protected:
    IpRowComputations()
    {
        for (const FIELD_TYPE_ID& field : s_ip_fields)
        {
            // Number cells are STRING fields too, which lets the tests write text such as "75
            // MHz", "abc" or nothing and check how a computation parses it.
            FIELD_TYPE_DESCRIPTION& description = m_world.add_field(field, FIELD_DATA_TYPE::STRING, field.name);
            if (field == s_ip_type)
            {
                // The third argument is the internal value and the fourth the text shown in the
                // cell; ip_type_internal_value maps the second back to the first, "DDR4 SDRAM
                // (HMC)" to "ddr4". The blank entry serves as the default.
                description.set_default_value(add_allowed(description, FIELD_DATA_TYPE::STRING, " ", " "));
                add_allowed(description, FIELD_DATA_TYPE::STRING, "ddr4", "DDR4 SDRAM (HMC)");
                add_allowed(description, FIELD_DATA_TYPE::STRING, "qdr2_xsram", "QDRII+ Xtreme SRAM");
            }
        }
        m_world.add_group("IO-IP", "ip_row_group", s_ip_fields, 2, "row");
    }

    // Dereferences the lookup without a check, which relies on the constructor having added the
    // "IO-IP" group.
    const WORKSHEET& page() { return *m_world.model()->get_worksheet("IO-IP"); }

    // Sets the cells of row 1 (a blank first row shows which row is read).
    void set(const std::vector<std::pair<FIELD_TYPE_ID, std::string>>& cells)
    {
        // Cells that are not listed keep what an earlier call wrote. The fixture is built anew for
        // each test, so nothing carries over from one test to the next.
        for (const auto& cell : cells)
            m_world.set_cell("IO-IP", cell.first, cell.second, 1);
    }

    // The value of the computation in both families, expected equal.
    template <typename RESULT>
    RESULT both(RESULT (IP_WORKSHEET_IMPL::*computation)(const WORKSHEET&, uint32_t) const)
    {
        // The computation is a pointer to a base class member, so an override in the family's
        // class is still reached when the member is virtual.
        const RESULT kazrin = (m_kazrin.*computation)(page(), 1);
        const RESULT wavenholt = (m_wavenholt.*computation)(page(), 1);
        // A mismatch is recorded without stopping the test, and the caller then compares the KZ
        // result with its own expected value. The comparison is exact, also for doubles.
        EXPECT_EQ(kazrin, wavenholt);
        return kazrin;
    }

    // Expects the computation to fail with the text in both families, each
    // naming its own source file.
    template <typename RESULT>
    void expect_both_fail(RESULT (IP_WORKSHEET_IMPL::*computation)(const WORKSHEET&, uint32_t) const,
                          const std::string& text)
    {
        // Pairs each implementation with the source file its exception has to report, which shows
        // in which family's code the check was raised although the message is the same.
        const std::vector<std::pair<const IP_WORKSHEET_IMPL*, std::string>> impls = {
            {&m_kazrin, "ip_worksheet_impl_kz.cpp"}, {&m_wavenholt, "ip_worksheet_impl_wv.cpp"}};
        for (const auto& impl : impls)
        {
            // Exceptions of another type than ZAN_EXCEPTION are not caught here; they leave the
            // helper and fail the test.
            try
            {
                (impl.first->*computation)(page(), 1);
                ADD_FAILURE() << "no exception, expected " << text;
            }
            catch (const ZAN_EXCEPTION& e)
            {
                EXPECT_EQ(e.get_message(), text);
                EXPECT_EQ(e.get_file_name(), impl.second);
            }
        }
    }

    FIELD_TYPE_WORLD m_world;
    IP_WORKSHEET_IMPL_KZ m_kazrin;
    IP_WORKSHEET_IMPL_WV m_wavenholt;
};

TEST_F(IpRowComputations, IoStandardFromTheTwoVoltageTexts)
{
    set({{s_io_voltage, "3.0V"}});
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::ip_io_standard_from_voltage), "3.0-V LVTTL");
    set({{s_io_voltage, "1.8V"}});
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::ip_io_standard_from_voltage), "1.8 V");
    // Near misses of the two accepted texts: a blank inside, before or after, a lower case unit,
    // an empty cell. The match is exact, so even "3.0 V" is refused although the result for "1.8V"
    // is itself written with a blank.
    for (const char* other : {"3.0 V", "1.8v", "", " 1.8V", "1.8V ", "2.5V"})
    {
        set({{s_io_voltage, other}});
        expect_both_fail(&IP_WORKSHEET_IMPL::ip_io_standard_from_voltage, "IP user_voltage not supported.");
    }
}

TEST(IpBankType, EachSideOfEveryBorder)
{
    // First and last id of each range: 0 to 20 give "1P8V", 21 to 31 "HPS" and 32 to 40 "3VIO". A
    // pin group added between two ranges shifts these borders.
    const std::vector<std::pair<int32_t, std::string>> cases = {{0, "1P8V"}, {20, "1P8V"}, {21, "HPS"},
                                                                {31, "HPS"}, {32, "3VIO"}, {40, "3VIO"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(IP_WORKSHEET_IMPL::ip_bank_type_of_pin_group(c.first), c.second) << c.first;
        IP_GENERATED_ROW record;
        record.m_pin_group_id = c.first;
        record.m_values["IOUSERINPUT_MODULE"] = "m";
        record.set_bank_type();
        // Comparing the whole map shows that set_bank_type adds its one entry and leaves the
        // module entry alone.
        EXPECT_EQ(record.m_values, (std::unordered_map<std::string, std::string>{{"IOUSERINPUT_MODULE", "m"},
                                                                                 {"IOUSERINPUT_BANK_TYPE", c.second}}));
    }
    // Just outside both ends, plus the extremes of the type. Ids 41 to 48 do exist as pin groups,
    // but they belong to the Logic and PLL targets and have no bank type.
    for (const int32_t id : {-1, 41, 48, INT32_MIN, INT32_MAX})
    {
        expect_failure([&] { IP_WORKSHEET_IMPL::ip_bank_type_of_pin_group(id); }, "Unknown IP config type");
        IP_GENERATED_ROW record;
        record.m_pin_group_id = id;
        expect_failure([&] { record.set_bank_type(); }, "Unknown IP config type");
        // The failure has to come before the record is touched, so no half-filled bank type entry
        // stays behind.
        EXPECT_TRUE(record.m_values.empty()) << id;
    }
}

TEST_F(IpRowComputations, PinCountsReadStrictly)
{
    set({{s_dq_pins, "72"}, {s_dqs_groups, "9"}, {s_address_width, "17"}});
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::get_dq_pins), 72);
    // 72 DQ pins in 9 groups make 8 per group.
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::get_dq_per_dqs_group), 8);
    // The address width of 17 gives 27 pins, 10 more than the cell says.
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::get_address_command_pins), 27);
    set({{s_dq_pins, "70"}, {s_dqs_groups, "8"}});
    // Integer division drops the remainder: 70 / 8 is 8.75 and yields 8.
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::get_dq_per_dqs_group), 8);
    set({{s_dqs_groups, "0"}});
    // Zero groups give 0 instead of a division by zero, unlike the HMC PLL count, which fails on
    // the same cell value.
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::get_dq_per_dqs_group), 0);

    // Text that does not start with a number is refused, not read as 0.
    set({{s_dq_pins, "x"}});
    EXPECT_THROW(m_kazrin.get_dq_pins(page(), 1), std::invalid_argument);
    // The group cell still holds "0" from the step above, so this also shows that the DQ text is
    // parsed before a zero group count can settle the result.
    EXPECT_THROW(m_wavenholt.get_dq_per_dqs_group(page(), 1), std::invalid_argument);
    set({{s_address_width, ""}});
    EXPECT_THROW(m_kazrin.get_address_command_pins(page(), 1), std::invalid_argument);
}

// The DQ pins through the virtual operation: a family that counts them
// otherwise gets its own count per DQS group.
TEST_F(IpRowComputations, DqPerGroupUsesTheOverriddenDqCount)
{
    // With 32 pins in 8 groups the doubled count gives 64 / 8 = 8. A direct read of the cell, or a
    // call bound to the base version, would give 4.
    struct DOUBLED : IP_WORKSHEET_IMPL_KZ
    {
        int get_dq_pins(const WORKSHEET& page, uint32_t row) const override
        {
            return 2 * IP_WORKSHEET_IMPL_KZ::get_dq_pins(page, row);
        }
    };
    set({{s_dq_pins, "32"}, {s_dqs_groups, "8"}});
    EXPECT_EQ(DOUBLED().get_dq_per_dqs_group(page(), 1), 8);
}

TEST_F(IpRowComputations, PllCounts)
{
    using COMPUTATION = int (IP_WORKSHEET_IMPL::*)(const WORKSHEET&, uint32_t) const;
    // Kept as named constants because the loop below compares against hmc to decide which cell the
    // second number of a case goes into.
    const COMPUTATION hmc = &IP_WORKSHEET_IMPL::ip_io_pll_count_hmc;
    const COMPUTATION qdr2 = &IP_WORKSHEET_IMPL::ip_io_pll_count_qdr2_plus;
    const COMPUTATION qdr4 = &IP_WORKSHEET_IMPL::ip_io_pll_count_qdr4;
    const COMPUTATION rldram = &IP_WORKSHEET_IMPL::ip_io_pll_count_rldram3;
    struct CASE
    {
        COMPUTATION computation;
        std::string dq_pins;
        std::string second; // DQS groups for the HMC count, devices else
        int expected;
    };
    // The QDR and RLDRAM numbers fit one PLL plus a share per device. For qdr2 and rldram the
    // share is 2 at 36 pins per device, otherwise 1 in these cases: 72 / 2 = 36 gives 2 * 2 + 1 =
    // 5, while 72 / 1 gives 1 + 1 = 2. For qdr4 it is 2, so 3 devices give 7. The HMC cases "64.9"
    // and "abc" show lenient parsing: the latter yields 1 where get_dq_pins would throw.
    const std::vector<CASE> cases = {
        {hmc, "64", "8", 3},    {hmc, "64", "4", 3},    {hmc, "32", "8", 2},    {hmc, "72", "8", 3},
        {hmc, "16", "8", 1},    {hmc, "144", "4", 5},   {hmc, "64.9", " 8", 3}, {hmc, "abc", "8", 1},
        {qdr2, "36", "1", 3},   {qdr2, "18", "1", 2},   {qdr2, "72", "2", 5},   {qdr2, "72", "1", 2},
        {qdr2, "144", "4", 9},  {rldram, "18", "1", 2}, {rldram, "36", "1", 3}, {rldram, "36", "2", 3},
        {rldram, "72", "2", 5}, {rldram, "54", "3", 4}, {qdr4, "0", "0", 1},    {qdr4, "", "", 1},
        {qdr4, "36", "2", 5},   {qdr4, "18", "3", 7},
    };
    // The cell the computation should not use is set to "0", so a count that divides by the wrong
    // cell fails instead of passing by chance.
    for (const CASE& c : cases)
    {
        set({{s_dq_pins, c.dq_pins},
             {s_dqs_groups, c.computation == hmc ? c.second : "0"},
             {s_mem_devices, c.computation == hmc ? "0" : c.second}});
        EXPECT_EQ(both(c.computation), c.expected) << c.dq_pins << " / " << c.second;
    }

    set({{s_dq_pins, "64"}, {s_dqs_groups, "0"}, {s_mem_devices, "1"}});
    // The device cell holds 1 here, so the failure can come from the DQS groups alone.
    expect_both_fail(hmc, "dqs_group_width != 0");
    set({{s_dqs_groups, "none"}});
    // Text without a number reads as 0 and ends in the same failure as a zero.
    expect_both_fail(hmc, "dqs_group_width != 0");
    set({{s_dqs_groups, "8"}, {s_mem_devices, "0"}});
    // Now the group cell is good and the device cell is zero. The qdr4 count is left out because
    // it accepts zero devices and returns 1, as its cases above show.
    expect_both_fail(qdr2, "num_devices != 0");
    expect_both_fail(rldram, "num_devices != 0");
}

TEST_F(IpRowComputations, VcoFrequencyReachesSixHundredByPowersOfTwo)
{
    // The clock is doubled until it is at least 600. 180 goes to 360 and 720; 300 stops at exactly
    // 600; 599.5 is just short and becomes 1199; 0.5 needs eleven doublings to reach 1024; 1066
    // stays as it is. A leading blank and a trailing unit are tolerated.
    const std::vector<std::pair<std::string, double>> cases = {
        {"180", 720},   {"300", 600},     {"200", 800},  {"100", 800},    {"600", 600},  {"599.5", 1199},
        {"1066", 1066}, {"133.25", 1066}, {"0.5", 1024}, {"75 MHz", 600}, {" 150", 600},
    };
    for (const auto& c : cases)
    {
        set({{s_mem_clock, c.first}});
        const double vco = both(&IP_WORKSHEET_IMPL::ip_io_pll_vco_freq);
        EXPECT_DOUBLE_EQ(vco, c.second) << c.first;
        EXPECT_GE(vco, 600) << c.first;
    }
    // Empty and non-numeric text reads as 0, which is reported by its own check. Doubling zero
    // would never reach 600.
    for (const char* zero : {"0", "", "MHz", "0.0"})
    {
        set({{s_mem_clock, zero}});
        expect_both_fail(&IP_WORKSHEET_IMPL::ip_io_pll_vco_freq, "mem_freq != 0");
    }
    // Negative values and "nan" differ from 0, so they pass the first check and have to be stopped
    // by the second. No number of doublings would bring them to 600.
    for (const char* negative : {"-100", "-0.5", "nan"})
    {
        set({{s_mem_clock, negative}});
        expect_both_fail(&IP_WORKSHEET_IMPL::ip_io_pll_vco_freq, "mem_freq > 0");
    }
}

TEST_F(IpRowComputations, ReferenceAndControllerClocksByRate)
{
    struct CASE
    {
        std::string clock;
        std::string rate;
        double reference;
        double controller;
    };
    // The divisor is 1, 2 or 4 for Full, Half and Quarter. The reference clock drops the fraction
    // of the memory clock before dividing, the controller clock keeps it: 1066.9 at Quarter gives
    // 1066 / 4 = 266.5 against 1066.9 / 4 = 266.725.
    const std::vector<CASE> cases = {
        {"800", "Full", 800, 800},
        {"800", "Half", 400, 400},
        {"800", "Quarter", 200, 200},
        {"266.5", "Full", 266, 266.5},
        {"266.5", "Half", 133, 133.25},
        {"266.5", "Quarter", 66.5, 66.625},
        {"1066.9", "Quarter", 266.5, 266.725},
        {"", "Half", 0, 0},
    };
    for (const CASE& c : cases)
    {
        set({{s_mem_clock, c.clock}, {s_ddr_rate, c.rate}});
        EXPECT_DOUBLE_EQ(both(&IP_WORKSHEET_IMPL::ip_pll_ref_clock_freq), c.reference) << c.clock << c.rate;
        EXPECT_DOUBLE_EQ(both(&IP_WORKSHEET_IMPL::ip_controller_clock_freq), c.controller) << c.clock << c.rate;
    }
    // The rate must match exactly in case and blanks. On an unknown rate the two computations
    // part: the reference clock is quietly 0, while the controller clock fails.
    for (const char* rate : {"", "half", "QUARTER", " Full", "Eighth"})
    {
        set({{s_mem_clock, "266.5"}, {s_ddr_rate, rate}});
        EXPECT_EQ(both(&IP_WORKSHEET_IMPL::ip_pll_ref_clock_freq), 0) << rate;
        expect_both_fail(&IP_WORKSHEET_IMPL::ip_controller_clock_freq, "Unknown DDR Rate.");
    }
}

TEST_F(IpRowComputations, QdrControllerSizes)
{
    using COMPUTATION = int (IP_WORKSHEET_IMPL::*)(const WORKSHEET&, uint32_t) const;
    // The sizes are linear in the DQ pins, and three points fix both base and slope. In order they
    // are 644 + 9 per pin, 956 + 5, 4480 + 72 and 821 + 61; the last gives 821 + 18 * 61 = 1919 at
    // 18 pins.
    const std::vector<std::pair<COMPUTATION, std::vector<int>>> cases = {
        // At 0, 18 and 36 DQ pins.
        {&IP_WORKSHEET_IMPL::ip_qdr2_plus_controller_ff_count, {644, 806, 968}},
        {&IP_WORKSHEET_IMPL::ip_qdr2_plus_controller_half_alm_count, {956, 1046, 1136}},
        {&IP_WORKSHEET_IMPL::ip_qdr4_controller_ff_count, {4480, 5776, 7072}},
        {&IP_WORKSHEET_IMPL::ip_qdr4_controller_half_alm_count, {821, 1919, 3017}},
    };
    const std::vector<std::string> dq_pins = {"0", "18", "36"};
    for (const auto& c : cases)
    {
        for (size_t i = 0; i < dq_pins.size(); ++i)
        {
            set({{s_dq_pins, dq_pins[i]}});
            EXPECT_EQ(both(c.first), c.second[i]) << dq_pins[i];
        }
    }
    set({{s_dq_pins, "-1"}});
    // A negative pin count is not clamped to zero: 821 - 61 = 760.
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::ip_qdr4_controller_half_alm_count), 760);
}

TEST_F(IpRowComputations, InternalValueOfTheIpType)
{
    set({{s_ip_type, "DDR4 SDRAM (HMC)"}});
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::ip_type_internal_value), "ddr4");
    set({{s_ip_type, "QDRII+ Xtreme SRAM"}});
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::ip_type_internal_value), "qdr2_xsram");
    // A text the field does not offer passes through.
    set({{s_ip_type, "UART"}});
    EXPECT_EQ(both(&IP_WORKSHEET_IMPL::ip_type_internal_value), "UART");
}

TEST(IpTypeInternalValue, FailuresOfTheLookup)
{
    const FIELD_TYPE_ID other("IPUSERINPUT", "MODULE");
    // Each function prepares a page that breaks the lookup one stage later than the one before:
    // the group, the field within the group, then the field's description. The expected texts
    // below pair with them by index, so both lists have to keep the same order.
    const std::vector<std::function<void(FIELD_TYPE_WORLD&)>> pages = {
        // No group "ip_row_group" on the page.
        [](FIELD_TYPE_WORLD& world) {
            world.add_field(s_ip_type, FIELD_DATA_TYPE::STRING, "IP type");
            world.add_group("IO-IP", "other_group", {s_ip_type}, 1, "row");
        },
        // The group holds no IP type field.
        [&](FIELD_TYPE_WORLD& world) {
            world.add_field(other, FIELD_DATA_TYPE::STRING, "Module");
            world.add_group("IO-IP", "ip_row_group", {other}, 1, "row");
        },
        // The field is on the page but not in the architecture.
        [](FIELD_TYPE_WORLD& world) { world.add_group("IO-IP", "ip_row_group", {s_ip_type}, 1, "row"); },
    };
    const std::vector<std::string> texts = {"Unknown GUI group name", "found",
                                            "Field type description for field type \"IPUSERINPUT:IP_TYPE\" not found."};
    for (size_t i = 0; i < pages.size(); ++i)
    {
        // A fresh world for each case, since fields or groups left from the previous page would
        // hide the failure. The groups have a single row, hence row 0 in the call.
        FIELD_TYPE_WORLD world;
        pages[i](world);
        const IP_WORKSHEET_IMPL_KZ impl;
        const WORKSHEET& page = *world.model()->get_worksheet("IO-IP");
        expect_failure([&] { impl.ip_type_internal_value(page, 0); }, texts[i]);
    }
}

// Page name and pin groups of one target.
struct TARGET
{
    std::string page;
    std::vector<int32_t> ids;
};

bool operator==(const IP_TYPE_TARGET& target, const TARGET& expected)
{
    // Vector equality takes order and repeats into account, so a target with the same ids in
    // another order does not match.
    return target.m_page_name == expected.page && target.m_pin_group_ids == expected.ids;
}

TEST(MemoryIpTypes, BothFamiliesRegisterTheEightNamesWithTheirRows)
{
    // Shared by the three names whose rows are the same. DDR4 is written out below because it has
    // id 2 where these have id 3.
    const std::vector<TARGET> hmc_dm = {{"IO", {0, 1, 3, 4, 5, 6, 7}}, {"PLL", {45}}};
    // Id 14 appears three times on purpose; the list keeps repeats and is not a set.
    const std::vector<TARGET> qdr2 = {
        {"IO", {15, 16, 12, 13, 4, 17, 14, 14, 14, 6, 7}}, {"Logic", {42, 41}}, {"PLL", {46}}};
    const std::map<std::string, std::vector<TARGET>> expected = {
        {"DDR3 SDRAM (HMC)", hmc_dm},
        {"DDR4 SDRAM (HMC)", {{"IO", {0, 1, 2, 4, 5, 6, 7}}, {"PLL", {45}}}},
        {"DDR3L SDRAM (HMC)", hmc_dm},
        {"LPDDR3 SDRAM (HMC)", hmc_dm},
        {"RLDRAMIII KORAPHY", {{"IO", {11, 3, 5, 8, 10, 9, 4, 6, 7}}, {"PLL", {48}}}},
        {"QDRII+SRAM", qdr2},
        {"QDRII+ Xtreme SRAM", qdr2},
        {"QDRIV", {{"IO", {5, 18, 19, 20, 4, 6, 7}}, {"Logic", {44, 43}}, {"PLL", {47}}}},
    };
    IP_WORKSHEET_IMPL_KZ kazrin;
    IP_WORKSHEET_IMPL_WV wavenholt;
    for (IP_WORKSHEET_IMPL* impl : std::vector<IP_WORKSHEET_IMPL*>{&kazrin, &wavenholt})
    {
        // Registration appends, so a table shared by the two families would hold the targets twice
        // and fail the size check.
        IP_TYPE_TABLE table;
        impl->initialize(table);
        for (const auto& type : expected)
        {
            const auto found = table.find(type.first);
            // Fatal checks, because the iterator is dereferenced and the targets are indexed right
            // after.
            ASSERT_NE(found, table.end()) << type.first;
            ASSERT_EQ(found->second.size(), type.second.size()) << type.first;
            for (size_t i = 0; i < type.second.size(); ++i)
                EXPECT_TRUE(found->second[i] == type.second[i]) << type.first << " target " << i;
            // Every IO list ends with the reference clock and the RZQ pin,
            // each of which has a label.
            const std::vector<int32_t>& io = found->second.front().m_pin_group_ids;
            EXPECT_EQ(std::vector<int32_t>(io.end() - 2, io.end()), (std::vector<int32_t>{6, 7})) << type.first;
            for (const IP_TYPE_TARGET& target : found->second)
            {
                // Covers the Logic and PLL ids as well: they have a row builder even though they
                // have no bank type.
                for (const int32_t id : target.m_pin_group_ids)
                    EXPECT_NO_THROW(impl->get_row_builder(id)) << type.first << " " << id;
            }
        }
        // Names are exact: a blank before "SRAM" is another, unknown name.
        EXPECT_EQ(table.count("QDRII+ SRAM"), 0u);
        EXPECT_EQ(table.count("ddr4 sdram (hmc)"), 0u);
    }
}

// The twenty peripherals: one IO row each, of the pin group of the variant,
// and nothing on Logic or PLL; the two variants of a peripheral share the
// label. QSPI and the external oscillator have no variant without "(HPS)".
TEST(PeripheralIpTypes, BothFamiliesRegisterOneIoRowPerPeripheral)
{
    // The "(HPS)" variants use ids 21 to 31 and the others 32 to 40, which are exactly the "HPS"
    // and "3VIO" ranges of the bank type test. Moving an id across that border would change the
    // bank type of its row.
    const std::map<std::string, std::pair<int32_t, std::string>> expected = {
        {"QSPI (HPS)", {21, "QSPI IP pin(s)"}},
        {"SDMMC (HPS)", {22, "SDMMC IP pin(s)"}},
        {"USB (HPS)", {28, "USB IP pin(s)"}},
        {"EMAC (HPS)", {29, "EMAC IP pin(s)"}},
        {"SPIM (HPS)", {23, "SPIM IP pin(s)"}},
        {"SPIS (HPS)", {24, "SPIS IP pin(s)"}},
        {"UART (HPS)", {25, "UART IP pin(s)"}},
        {"I2C (HPS)", {26, "I2C IP pin(s)"}},
        {"NAND (HPS)", {27, "NAND IP pin(s)"}},
        {"TRACE (HPS)", {30, "TRACE IP pin(s)"}},
        {"External Oscillator (HPS)", {31, "External Oscillator pin(s)"}},
        {"SDMMC", {32, "SDMMC IP pin(s)"}},
        {"USB", {33, "USB IP pin(s)"}},
        {"EMAC", {34, "EMAC IP pin(s)"}},
        {"SPIM", {35, "SPIM IP pin(s)"}},
        {"SPIS", {36, "SPIS IP pin(s)"}},
        {"UART", {37, "UART IP pin(s)"}},
        {"I2C", {38, "I2C IP pin(s)"}},
        {"NAND", {39, "NAND IP pin(s)"}},
        {"TRACE", {40, "TRACE IP pin(s)"}},
    };
    IP_WORKSHEET_IMPL_KZ kazrin;
    IP_WORKSHEET_IMPL_WV wavenholt;
    for (IP_WORKSHEET_IMPL* impl : std::vector<IP_WORKSHEET_IMPL*>{&kazrin, &wavenholt})
    {
        IP_TYPE_TABLE table;
        impl->initialize(table);
        // The eight memory names and the twenty peripherals, nothing else.
        EXPECT_EQ(table.size(), 28u);
        for (const auto& type : expected)
        {
            const auto found = table.find(type.first);
            ASSERT_NE(found, table.end()) << type.first;
            ASSERT_EQ(found->second.size(), 1u) << type.first;
            // The braces hold a single id, so a second pin group in the target would fail the
            // comparison.
            EXPECT_TRUE(found->second[0] == (TARGET{"IO", {type.second.first}})) << type.first;
            EXPECT_EQ(impl->get_ip_config_type_name(type.second.first), type.second.second) << type.first;
            EXPECT_NO_THROW(impl->get_row_builder(type.second.first)) << type.first;
        }
        EXPECT_EQ(table.count("QSPI"), 0u);
        EXPECT_EQ(table.count("External Oscillator"), 0u);
        EXPECT_EQ(table.count("uart"), 0u);
    }
}

// The targets are appended to what the table holds already.
TEST(MemoryIpTypes, RegistrationAppendsToTheNamesList)
{
    IP_WORKSHEET_IMPL_KZ impl;
    IP_TYPE_TABLE table;
    table["QDRIV"].push_back(IP_TYPE_TARGET{"Elsewhere", {1}});
    impl.add_ip_type_qdr4(table);
    impl.add_ip_type_qdr4(table);
    // One entry from before plus three targets (IO, Logic, PLL) for each of the two calls: 1 + 3 +
    // 3 = 7. Nothing is replaced or merged.
    ASSERT_EQ(table["QDRIV"].size(), 7u);
    EXPECT_EQ(table["QDRIV"][0].m_page_name, "Elsewhere");
    // Indexes 1 to 3 belong to the first call, so index 4 is where the second call starts over
    // with its IO target.
    EXPECT_EQ(table["QDRIV"][4].m_page_name, "IO");
    EXPECT_EQ(table.size(), 1u);
}

} // namespace
