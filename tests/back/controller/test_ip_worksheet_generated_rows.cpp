/*
 * The tests build the rows that one IP row generates on other worksheet pages and compare them,
 * cell by cell, with literal expectations. A fixture fills row 1 of an in-memory IO-IP page, a
 * test overwrites some of its cells, and a builder looked up by pin group id turns that row into a
 * record with a target page, a group and a map of values. Two implementations read the same page:
 * the memory and controller rows are mostly checked by deriving one family's expected row from the
 * other's, the peripheral and PLL rows by building each family separately. Cells changed during a
 * test stay changed until they are set again, so the order of cases in a table matters.
 */
#include "ip_worksheet_impl.h"

#include "ip_worksheet_impl_kz.h"
#include "wavenholt/ip_worksheet_impl_wv.h"

#include "field_type_world.h"
#include "zan_exception.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using CELLS = std::map<std::string, std::string>;

// This one list drives both the field registration and the column set of the IO-IP group, so an
// input that a builder starts to read has to be added here before a test can set it.
const char* const s_ip_field_names[] = {
    "IP_TYPE",         "MODULE",         "TAG",
    "DQ_PINS",         "DQS_GROUPS",     "ADDRESS_WIDTH",
    "DDR_RATE",        "PHY_RATE",       "MEM_CLOCK_FREQ",
    "NUM_MEM_DEVICES", "ADDR_IO_STD",    "DATA_IO_STD",
    "DATA_DQS_IO_STD", "MEM_CLK_IO_STD", "OCT_RZQ_IO_STD",
    "PLL_CLK_IO_STD",  "IO_VOLTAGE",
};

// The id has a table part and a column part; failure texts join them with an underscore, as in
// IPUSERINPUT_MEM_CLOCK_FREQ in the last test.
FIELD_TYPE_ID ip_field(const std::string& name)
{
    return FIELD_TYPE_ID("IPUSERINPUT", name);
}

// An IO-IP page of two rows with the inputs the memory rows read; the rows
// are built from row 1 in both families.
class MemoryRows : public ::testing::Test
{
protected:
    // Registers the fields first, because the group is made from their ids, and then fills row 1.
    // The values are chosen to be distinct where a mix-up is likely: DDR_RATE is "Quarter" but
    // PHY_RATE is "Half", and TAG differs from MODULE, so a builder that reads the wrong input
    // yields a visibly wrong cell.
    MemoryRows()
    {
        std::vector<FIELD_TYPE_ID> fields;
        for (const char* name : s_ip_field_names)
        {
            FIELD_TYPE_DESCRIPTION& description = m_world.add_field(ip_field(name), FIELD_DATA_TYPE::STRING, name);
            // Only this field gets a list of allowed values. Each entry pairs an internal value
            // with the text shown in the cell: the tests set "DDR4 SDRAM (HMC)" and the interface
            // row is expected to carry "ddr4".
            if (std::string(name) == "IP_TYPE")
            {
                // The blank entry is registered and made the default in one step, using what
                // add_allowed returns.
                description.set_default_value(add_allowed(description, FIELD_DATA_TYPE::STRING, " ", " "));
                add_allowed(description, FIELD_DATA_TYPE::STRING, "ddr4", "DDR4 SDRAM (HMC)");
                add_allowed(description, FIELD_DATA_TYPE::STRING, "rldram3", "RLDRAMIII KORAPHY");
                add_allowed(description, FIELD_DATA_TYPE::STRING, "qdr2_sram", "QDRII+SRAM");
                add_allowed(description, FIELD_DATA_TYPE::STRING, "qdr4", "QDRIV");
            }
            fields.push_back(ip_field(name));
        }
        // Must follow the loop, since the group takes the ids of fields that already exist, and
        // must precede set(), which writes to cells of this page.
        m_world.add_group("IO-IP", "ip_row_group", fields, 2, "row");
        set({{"IP_TYPE", "DDR4 SDRAM (HMC)"},
             {"MODULE", "emif0"},
             {"TAG", "own tag"},
             {"DQ_PINS", "64"},
             {"DQS_GROUPS", "8"},
             {"ADDRESS_WIDTH", "17"},
             {"DDR_RATE", "Quarter"},
             {"PHY_RATE", "Half"},
             {"MEM_CLOCK_FREQ", "466.7"},
             {"NUM_MEM_DEVICES", "4"},
             {"ADDR_IO_STD", "addr std"},
             {"DATA_IO_STD", "data std"},
             {"DATA_DQS_IO_STD", "dqs std"},
             {"MEM_CLK_IO_STD", "ck std"},
             {"OCT_RZQ_IO_STD", "rzq std"},
             {"PLL_CLK_IO_STD", "ref std"},
             {"IO_VOLTAGE", "1.8V"}});
    }

    // Overwrites just the named cells of row 1. The others keep their last value, so a table of
    // cases accumulates its inputs: a case has to name each input whose earlier value would
    // disturb it.
    void set(const CELLS& cells)
    {
        for (const auto& cell : cells)
            m_world.set_cell("IO-IP", ip_field(cell.first), cell.second, 1);
    }

    // Looks up the builder for the id, runs it on row 1 and returns the filled record. A builder
    // that refuses throws out of here, which the failure tests rely on.
    static IP_GENERATED_ROW build(const IP_WORKSHEET_IMPL& impl, const WORKSHEET& page, int32_t pin_group)
    {
        IP_GENERATED_ROW record;
        // The id has to be in the record before the call. One builder can serve several ids and
        // pick its variant from there, as the PLL builder does, and the last argument is just -1
        // on this path.
        record.m_pin_group_id = pin_group;
        const ROW_BUILDER builder = impl.get_row_builder(pin_group);
        // The builders do not change the implementation; the registry hands
        // them out as members of a mutable one.
        (const_cast<IP_WORKSHEET_IMPL&>(impl).*builder)(page, 1, record, -1);
        return record;
    }

    // The row of the pin group on Talvex 10; the Serenta row is expected to
    // be the same with its count and direction instead of the direction
    // columns.
    CELLS both(int32_t pin_group, const char* page_name = "IO", const char* group = "io_row_group")
    {
        // Both families read the same page in the same state, so a difference between the two
        // records comes from the builders and not from the input.
        const WORKSHEET& page = *m_world.model()->get_worksheet("IO-IP");
        const IP_GENERATED_ROW kazrin = build(m_kazrin, page, pin_group);
        const IP_GENERATED_ROW wavenholt = build(m_wavenholt, page, pin_group);
        EXPECT_EQ(kazrin.m_page_name, page_name);
        EXPECT_EQ(kazrin.m_group_id, group);
        EXPECT_EQ(wavenholt.m_page_name, page_name);
        EXPECT_EQ(wavenholt.m_group_id, group);
        // The expected wavenholt row starts as a copy of the kazrin row and has its direction
        // column rewritten. For example, IOUSERINPUT_BIDIR_PINS "8" turns into IOUSERINPUT_PINS
        // "8" with IOUSERINPUT_PIN_DIR "Bi-directional".
        CELLS expected_wv(kazrin.m_values.begin(), kazrin.m_values.end());
        const std::pair<const char*, const char*> directions[] = {{"IOUSERINPUT_INPUT_PINS", "Input"},
                                                                  {"IOUSERINPUT_OUTPUT_PINS", "Output"},
                                                                  {"IOUSERINPUT_BIDIR_PINS", "Bi-directional"}};
        for (const auto& direction : directions)
        {
            const auto found = expected_wv.find(direction.first);
            // A row without a direction column, such as a Logic row or a group-width row with no
            // groups, passes through unchanged, so the wavenholt row must then have neither a
            // count nor a direction.
            if (found == expected_wv.end())
                continue;
            // This works for rows with at most one direction column. With two or three of them the
            // later one would overwrite the count and direction of the earlier, which is why the
            // peripheral rows are not compared through this method.
            expected_wv["IOUSERINPUT_PINS"] = found->second;
            expected_wv["IOUSERINPUT_PIN_DIR"] = direction.second;
            // The erase comes last because the count is read through this iterator. Inserting the
            // two new keys before it is fine, as insertion into a std::map leaves iterators valid.
            expected_wv.erase(found);
        }
        // Whole maps are compared, so an extra column fails just as a missing or different one
        // does.
        EXPECT_EQ(CELLS(wavenholt.m_values.begin(), wavenholt.m_values.end()), expected_wv) << pin_group;
        // Callers get the kazrin cells and check them against literals; the wavenholt row is then
        // covered through the comparison above.
        return CELLS(kazrin.m_values.begin(), kazrin.m_values.end());
    }

    // The columns every IO row of the interface "emif0" carries.
    static CELLS io_row(const std::string& label, const CELLS& own)
    {
        // The tag is the module name, not the "own tag" of the IP row's TAG cell, so a builder
        // copying TAG would fail here.
        CELLS cells = {{"IOUSERINPUT_USER_COMMENTS", label},
                       {"IOUSERINPUT_BANK_TYPE", "1P8V"},
                       {"IOUSERINPUT_MODULE", "emif0"},
                       {"IOUSERINPUT_TAG", "emif0"}};
        // Assignment lets a column in own replace a common one of the same name instead of being
        // ignored, as insert would do.
        for (const auto& cell : own)
            cells[cell.first] = cell.second;
        return cells;
    }

    // GoogleTest constructs a new fixture for each test, so cells set in one test do not reach the
    // next.
    FIELD_TYPE_WORLD m_world;
    IP_WORKSHEET_IMPL_KZ m_kazrin;
    IP_WORKSHEET_IMPL_WV m_wavenholt;
};

// The plain pin rows ("emif_io") of 64 DQ pins in 8 groups, 4 devices,
// address width 17, clock 466.7 at quarter rate.
TEST_F(MemoryRows, EveryPlainPinRowColumnByColumn)
{
    struct CASE
    {
        // The own map holds what the row has beyond the common columns of io_row(). The
        // application column is left out of it too, because the loop adds the same value to each
        // case.
        int32_t pin_group;
        std::string label;
        CELLS own;
    };
    const std::string in = "IOUSERINPUT_INPUT_PINS", out = "IOUSERINPUT_OUTPUT_PINS", bidir = "IOUSERINPUT_BIDIR_PINS";
    const std::string std_ = "IOUSERINPUT_IO_STANDARD", it = "IOUSERINPUT_INPUT_TERMINATION",
                      ot = "IOUSERINPUT_OUTPUT_TERMINATION", clk = "IOUSERINPUT_CLOCK_FREQ",
                      tr = "IOUSERINPUT_TOGGLE_RATE", oe = "IOUSERINPUT_OUTPUT_ENABLE", dr = "IOUSERINPUT_DATA_RATE",
                      reg = "IOUSERINPUT_REGISTERED_PIN", app = "IOUSERINPUT_APPLICATION_IP";
    // Most pin counts of 8 are the group width, 64 DQ pins / 8 groups. Row 13 gets its 8 as 2 x 4
    // devices, row 12 copies the 4, and rows 18 and 19 have 4 x 4 = 16. The derived clocks drop
    // the fraction of 466.7 first: 466 / 2 = 233 for rows 4 and 14, and 466 / 4 = 116.5 for row 6
    // at quarter rate. IOUSERINPUT_DDR_RATE is "Half" because it is copied from PHY_RATE.
    const std::vector<CASE> cases = {
        {1,
         "mem_dqs Pin(s)",
         {{std_, "dqs std"},
          {bidir, "8"},
          {it, "Parallel 120 Ohm"},
          {ot, "Series 34 Ohm C"},
          {clk, "466.7"},
          {tr, "1"},
          {oe, "0.5"},
          {dr, "DDR"},
          {reg, "YES"}}},
        {2,
         "mem_dbi Pin(s)",
         {{std_, "data std"},
          {bidir, "8"},
          {it, "Parallel 120 Ohm"},
          {ot, "Series 34 Ohm C"},
          {clk, "466.7"},
          {tr, "0"},
          {oe, "0.5"},
          {dr, "DDR"}}},
        {3,
         "mem_dm Pin(s)",
         {{std_, "data std"},
          {out, "8"},
          {ot, "Series 34 Ohm C"},
          {clk, "466.7"},
          {tr, "0"},
          {oe, "1"},
          {dr, "DDR"},
          {reg, "YES"}}},
        {4,
         "Memory address and controller Pin(s)",
         {{std_, "addr std"},
          {out, "27"},
          {ot, "Series 34 Ohm C"},
          {clk, "233"},
          {tr, "0.05"},
          {oe, "1.0"},
          {dr, "DDR"},
          {reg, "YES"}}},
        {5,
         "mem_ck Pin(s)",
         {{std_, "ck std"}, {out, "1"}, {ot, "Series 34 Ohm C"}, {clk, "466.7"}, {tr, "1"}, {oe, "1"}, {dr, "DDR"}}},
        {6, "pll_ref_clk Pin", {{std_, "ref std"}, {in, "1"}, {clk, "116.5"}, {tr, "1"}, {oe, "0"}, {dr, "DDR"}}},
        {7, "oct_rzqin Pin", {{std_, "rzq std"}, {in, "1"}, {clk, "0"}, {oe, "0"}}},
        {8,
         "bank address Pin",
         {{std_, "dqs std"},
          {out, "8"},
          {it, "Series 25 Ohm"},
          {clk, "466.7"},
          {tr, "0"},
          {oe, "0.5"},
          {dr, "SDR"},
          {reg, "YES"}}},
        {9,
         "mem_qk Pin(s)",
         {{std_, "dqs std"}, {in, "8"}, {it, "Parallel 50 Ohm"}, {clk, "466.7"}, {tr, "1"}, {oe, "0"}, {dr, "DDR"}}},
        {10,
         "mem_dk Pin(s)",
         {{std_, "dqs std"}, {out, "8"}, {it, "Series 25 Ohm"}, {clk, "466.7"}, {tr, "1"}, {oe, "1"}, {dr, "DDR"}}},
        {17,
         "mem_bws_n Pin(s)",
         {{std_, "dqs std"}, {out, "8"}, {it, "Series 25 Ohm"}, {clk, "466.7"}, {tr, "1"}, {oe, "1"}, {dr, "DDR"}}},
        {12,
         "mem_k Pin(s)",
         {{std_, "dqs std"}, {out, "4"}, {ot, "Series 50 Ohm"}, {clk, "466.7"}, {tr, "1"}, {oe, "1"}, {dr, "SDR"}}},
        {13,
         "mem_cq Pin(s)",
         {{std_, "data std"}, {in, "8"}, {it, "Parallel 50 Ohm"}, {clk, "466.7"}, {tr, "1"}, {oe, "0"}, {dr, "SDR"}}},
        {14, "Controller Pin(s)", {{std_, "addr std"}, {out, "1"}, {clk, "233"}, {tr, "1"}, {oe, "1"}, {dr, "DDR"}}},
        {16,
         "mem_q Pin(s)",
         {{std_, "data std"},
          {in, "64"},
          {it, "Parallel 50 Ohm"},
          {clk, "466.7"},
          {tr, "0.063"},
          {oe, "0"},
          {dr, "DDR"},
          {"IOUSERINPUT_DDR_RATE", "Half"},
          {"IOUSERINPUT_DQ_PINS", "64"}}},
        {18,
         "mem_dka; mem_dkb Pin(s)",
         {{std_, "dqs std"},
          {out, "16"},
          {ot, "Series 34 Ohm"},
          {clk, "466.7"},
          {tr, "1"},
          {oe, "1"},
          {dr, "DDR"},
          {"IOUSERINPUT_DDR_RATE", "Half"},
          {"IOUSERINPUT_DQ_PINS", "64"},
          {"IOUSERINPUT_MEM_DEVICES", "4"}}},
        {19,
         "mem_qka; mem_qkb Pin(s)",
         {{std_, "dqs std"},
          {in, "16"},
          {it, "Parallel 34 Ohm"},
          {clk, "466.7"},
          {tr, "1"},
          {oe, "0"},
          {dr, "DDR"},
          {"IOUSERINPUT_DDR_RATE", "Half"},
          {"IOUSERINPUT_DQ_PINS", "64"},
          {"IOUSERINPUT_MEM_DEVICES", "4"}}},
    };
    for (const CASE& c : cases)
    {
        CELLS own = c.own;
        own[app] = "emif_io";
        EXPECT_EQ(both(c.pin_group), io_row(c.label, own)) << c.pin_group;
    }
}

// Zero, empty or text DQS groups leave the group-width count (and the
// Serenta direction) out; 72 in 9 and 36 in 8 give 8 and 4.
TEST_F(MemoryRows, GroupWidthRowsWithoutGroups)
{
    // Each pair gives the cells to set and the expected count, where an empty string means the
    // column must be absent. The width is a whole-number division, so 36 / 8 = 4.5 becomes 4. The
    // last three cases set the groups alone and still run with the 36 DQ pins of the case before.
    const std::vector<std::pair<CELLS, std::string>> cases = {{{{"DQ_PINS", "72"}, {"DQS_GROUPS", "9"}}, "8"},
                                                              {{{"DQ_PINS", "36"}, {"DQS_GROUPS", "8"}}, "4"},
                                                              {{{"DQS_GROUPS", "0"}}, ""},
                                                              {{{"DQS_GROUPS", ""}}, ""},
                                                              {{{"DQS_GROUPS", "none"}}, ""}};
    // The group-width rows, each with the direction column in which its count is expected.
    const std::vector<std::pair<int32_t, std::string>> rows = {
        {1, "IOUSERINPUT_BIDIR_PINS"},  {2, "IOUSERINPUT_BIDIR_PINS"}, {3, "IOUSERINPUT_OUTPUT_PINS"},
        {8, "IOUSERINPUT_OUTPUT_PINS"}, {9, "IOUSERINPUT_INPUT_PINS"}, {10, "IOUSERINPUT_OUTPUT_PINS"},
        {17, "IOUSERINPUT_OUTPUT_PINS"}};
    for (const auto& c : cases)
    {
        set(c.first);
        for (const auto& row : rows)
        {
            const CELLS cells = both(row.first);
            const auto found = cells.find(row.second);
            // An absent column and an empty one are different results here: the builder must leave
            // the key out, not write "".
            if (c.second.empty())
                EXPECT_EQ(found, cells.end()) << row.first;
            else
                EXPECT_EQ(found == cells.end() ? "" : found->second, c.second) << row.first;
            // Leaving out the count must not cut the row short; the memory clock is still written
            // in each case.
            EXPECT_EQ(cells.at("IOUSERINPUT_CLOCK_FREQ"), "466.7");
        }
    }
    // The interface row writes its width, 0 without groups.
    set({{"DQS_GROUPS", "0"}});
    EXPECT_EQ(both(0).at("IOUSERINPUT_DQS_PINS"), "0");
}

// The clocks at each rate; the half clock and device counts read leniently.
TEST_F(MemoryRows, ClocksAndDeviceCounts)
{
    struct CASE
    {
        // The first two are the input texts; reference is the clock expected in row 6, and half
        // the one expected in rows 4 and 14.
        std::string clock, rate, reference, half;
    };
    // The reference clock cuts the frequency to a whole number and then divides by the rate
    // keeping the fraction: 533.33 gives 533, then 266.5, 533 or 133.25. The rate text must match
    // exactly, so "half" and "" give "0". The half clock ignores the rate and is a whole-number
    // division, which rounds towards zero: 533 / 2 = 266, 1 / 2 = 0, -5 / 2 = -2.
    const std::vector<CASE> cases = {
        {"533.33", "Half", "266.5", "266"}, {"533.33", "Full", "533", "266"}, {"533.33", "Quarter", "133.25", "266"},
        {"533.33", "half", "0", "266"},     {"533.33", "", "0", "266"},       {"1", "Full", "1", "0"},
        {"-5", "Full", "-5", "-2"}};
    for (const CASE& c : cases)
    {
        set({{"MEM_CLOCK_FREQ", c.clock}, {"DDR_RATE", c.rate}});
        EXPECT_EQ(both(6).at("IOUSERINPUT_CLOCK_FREQ"), c.reference) << c.clock << c.rate;
        EXPECT_EQ(both(4).at("IOUSERINPUT_CLOCK_FREQ"), c.half);
        EXPECT_EQ(both(14).at("IOUSERINPUT_CLOCK_FREQ"), c.half);
        // Row 1 passes the clock text on as entered, fraction included, while row 7 writes a
        // constant "0" whatever the inputs are.
        EXPECT_EQ(both(1).at("IOUSERINPUT_CLOCK_FREQ"), c.clock);
        EXPECT_EQ(both(7).at("IOUSERINPUT_CLOCK_FREQ"), "0");
    }
    // Pairs of the device text and twice its number. An empty text counts as 0 and "2x" counts by
    // its leading digits, so it gives 2 x 2 = 4.
    const std::vector<std::pair<std::string, std::string>> devices = {{"4", "8"}, {"0", "0"}, {"", "0"}, {"2x", "4"}};
    for (const auto& d : devices)
    {
        set({{"NUM_MEM_DEVICES", d.first}});
        EXPECT_EQ(both(13).at("IOUSERINPUT_INPUT_PINS"), d.second);
        // Row 12 copies the text without reading it as a number, so even "" and "2x" come out
        // unchanged.
        EXPECT_EQ(both(12).at("IOUSERINPUT_OUTPUT_PINS"), d.first);
        // Rows 18 and 19 have four pins per device, twice the expected value of row 13: "2x" gives
        // 2 x 4 = 8. The std::stoi is applied to the expected number and never to the device text,
        // which may be empty.
        EXPECT_EQ(both(18).at("IOUSERINPUT_OUTPUT_PINS"), std::to_string(2 * std::stoi(d.second)));
        EXPECT_EQ(both(19).at("IOUSERINPUT_INPUT_PINS"), std::to_string(2 * std::stoi(d.second)));
    }
}

// The interface rows: protocol from the type's internal value, application
// by kind, copies of PHY rate, DQ pins and devices.
TEST_F(MemoryRows, InterfaceRows)
{
    set({{"DQ_PINS", "72"}, {"DQS_GROUPS", "9"}});
    // IOUSERINPUT_DQS_PINS is the group width 72 / 9 = 8, while the bidirectional count is all 72
    // DQ pins. The column named IOUSERINPUT_DDR_RATE holds PHY_RATE, hence "Half" although the IP
    // row's DDR_RATE is "Quarter".
    const CELLS dq = {{"IOUSERINPUT_EMIF_PROTOCOL", "ddr4"},
                      {"IOUSERINPUT_APPLICATION_IP", "emif"},
                      {"IOUSERINPUT_CLOCK_FREQ", "466.7"},
                      {"IOUSERINPUT_DDR_RATE", "Half"},
                      {"IOUSERINPUT_DQ_PINS", "72"},
                      {"IOUSERINPUT_DQS_PINS", "8"},
                      {"IOUSERINPUT_IO_STANDARD", "data std"},
                      {"IOUSERINPUT_BIDIR_PINS", "72"},
                      {"IOUSERINPUT_INPUT_TERMINATION", "Parallel 120 Ohm"},
                      {"IOUSERINPUT_OUTPUT_TERMINATION", "Series 34 Ohm C"},
                      {"IOUSERINPUT_TOGGLE_RATE", "0.063"},
                      {"IOUSERINPUT_OUTPUT_ENABLE", "0.5"},
                      {"IOUSERINPUT_DATA_RATE", "DDR"},
                      {"IOUSERINPUT_REGISTERED_PIN", "YES"}};
    EXPECT_EQ(both(0), io_row("mem_dq Pin(s)", dq));
    set({{"IP_TYPE", "RLDRAMIII KORAPHY"}});
    // The rldram3 row differs from the ddr4 row in its protocol and application alone; the other
    // columns must stay as they were for the same inputs.
    CELLS rldram = dq;
    rldram["IOUSERINPUT_EMIF_PROTOCOL"] = "rldram3";
    rldram["IOUSERINPUT_APPLICATION_IP"] = "soft_emif";
    EXPECT_EQ(both(11), io_row("mem_dq Pin(s)", rldram));

    set({{"IP_TYPE", "QDRII+SRAM"}, {"DQ_PINS", "36"}});
    // This row writes as many output pins as there are DQ pins and adds the device count.
    // DQS_GROUPS is still 9 from the start of the test, yet no IOUSERINPUT_DQS_PINS column may
    // appear.
    EXPECT_EQ(both(15), io_row("mem_d Pin(s)", {{"IOUSERINPUT_EMIF_PROTOCOL", "qdr2_sram"},
                                                {"IOUSERINPUT_APPLICATION_IP", "emif"},
                                                {"IOUSERINPUT_CLOCK_FREQ", "466.7"},
                                                {"IOUSERINPUT_DDR_RATE", "Half"},
                                                {"IOUSERINPUT_DQ_PINS", "36"},
                                                {"IOUSERINPUT_MEM_DEVICES", "4"},
                                                {"IOUSERINPUT_IO_STANDARD", "data std"},
                                                {"IOUSERINPUT_OUTPUT_PINS", "36"},
                                                {"IOUSERINPUT_OUTPUT_TERMINATION", "Series 50 Ohm"},
                                                {"IOUSERINPUT_TOGGLE_RATE", "0.063"},
                                                {"IOUSERINPUT_OUTPUT_ENABLE", "1"},
                                                {"IOUSERINPUT_DATA_RATE", "DDR"}}));
    set({{"IP_TYPE", "QDRIV"}});
    // The pin count is twice DQ_PINS, 2 x 36 = 72, while IOUSERINPUT_DQ_PINS keeps the plain 36.
    EXPECT_EQ(both(20), io_row("mem_qda; mem_qdb Pin(s)", {{"IOUSERINPUT_EMIF_PROTOCOL", "qdr4"},
                                                           {"IOUSERINPUT_APPLICATION_IP", "emif"},
                                                           {"IOUSERINPUT_CLOCK_FREQ", "466.7"},
                                                           {"IOUSERINPUT_DDR_RATE", "Half"},
                                                           {"IOUSERINPUT_DQ_PINS", "36"},
                                                           {"IOUSERINPUT_MEM_DEVICES", "4"},
                                                           {"IOUSERINPUT_IO_STANDARD", "data std"},
                                                           {"IOUSERINPUT_BIDIR_PINS", "72"},
                                                           {"IOUSERINPUT_INPUT_TERMINATION", "Parallel 34 Ohm"},
                                                           {"IOUSERINPUT_OUTPUT_TERMINATION", "Series 34 Ohm"},
                                                           {"IOUSERINPUT_TOGGLE_RATE", "0.063"},
                                                           {"IOUSERINPUT_OUTPUT_ENABLE", "0.5"},
                                                           {"IOUSERINPUT_DATA_RATE", "DDR"}}));
}

// The controller rows on Logic: counts per QDR kind, clock per rate, toggle
// 0.125, the module and nothing of the IO rows; an unknown rate fails.
TEST_F(MemoryRows, ControllerRows)
{
    struct CASE
    {
        std::string dq_pins;
        int32_t pin_group;
        // The key is the one resource column the row writes; a pin group has either flip-flops or
        // half ALMs, not both.
        std::string key, count;
    };
    // The cases with 0 DQ pins isolate the fixed part of the count. The rest fits 9 flip-flops per
    // pin, 644 + 9 x 36 = 968, and 5 half ALMs per pin, 956 + 5 x 36 = 1136.
    const std::vector<CASE> cases = {
        {"36", 42, "LOGICUSERINPUT_NUM_FF", "968"},  {"36", 41, "LOGICUSERINPUT_NUM_HALF_ALM", "1136"},
        {"0", 42, "LOGICUSERINPUT_NUM_FF", "644"},   {"0", 41, "LOGICUSERINPUT_NUM_HALF_ALM", "956"},
        {"36", 44, "LOGICUSERINPUT_NUM_FF", "7072"}, {"36", 43, "LOGICUSERINPUT_NUM_HALF_ALM", "3017"}};
    set({{"MEM_CLOCK_FREQ", "800"}, {"DDR_RATE", "Half"}});
    // The clock and rate set before the loop hold for all cases: 800 at half rate gives the
    // expected 400.
    for (const CASE& c : cases)
    {
        set({{"DQ_PINS", c.dq_pins}});
        // The page and group are passed explicitly because the defaults name the IO page. These
        // rows have no direction column, so both families must give identical maps.
        EXPECT_EQ(both(c.pin_group, "Logic", "logic_row_group"), (CELLS{{"LOGICUSERINPUT_MODULE", "emif0"},
                                                                        {c.key, c.count},
                                                                        {"LOGICUSERINPUT_CLOCK_FREQ", "400"},
                                                                        {"LOGICUSERINPUT_TOGGLE_RATE", "0.125"}}))
            << c.pin_group;
    }
    set({{"MEM_CLOCK_FREQ", "1066"}, {"DDR_RATE", "Quarter"}});
    // Quarter rate divides by four and keeps the fraction: 1066 / 4 = 266.5.
    EXPECT_EQ(both(43, "Logic", "logic_row_group").at("LOGICUSERINPUT_CLOCK_FREQ"), "266.5");
    set({{"DDR_RATE", "Full "}});
    const WORKSHEET& page = *m_world.model()->get_worksheet("IO-IP");
    // The rate was just set to "Full " with a trailing space, which is not accepted as "Full". The
    // controller rows throw on such a text, whereas the reference clock of row 6 turns an unknown
    // rate into "0".
    for (const int32_t id : {41, 42, 43, 44})
        expect_failure([&] { build(m_kazrin, page, id); }, "Unknown DDR Rate.");
}

// The peripheral rows and the I/O PLL rows, built from the same IP row.
class GeneratedRows : public MemoryRows
{
protected:
    // The row of the pin group in the family.
    CELLS row_of(const IP_WORKSHEET_IMPL& impl, int32_t pin_group)
    {
        // Builds for one family without comparing it to the other, because the peripheral rows
        // write several direction columns in one family and a single count in the other.
        const IP_GENERATED_ROW record = build(impl, page(), pin_group);
        EXPECT_EQ(record.m_page_name, "IO");
        EXPECT_EQ(record.m_group_id, "io_row_group");
        return CELLS(record.m_values.begin(), record.m_values.end());
    }

    // The I/O PLL row of the pin group in the family.
    CELLS pll_row_of(const IP_WORKSHEET_IMPL& impl, int32_t pin_group)
    {
        // Same path as row_of(), but the record has to name the PLL page and its group.
        const IP_GENERATED_ROW record = build(impl, page(), pin_group);
        EXPECT_EQ(record.m_page_name, "PLL");
        EXPECT_EQ(record.m_group_id, "pll_row_group");
        return CELLS(record.m_values.begin(), record.m_values.end());
    }

    // The GPIO columns of a peripheral row of the interface "emif0" at 1.8 V.
    static CELLS gpio_row(const std::string& label, const std::string& bank_type, const CELLS& own)
    {
        // As in io_row(), the tag repeats the module name. The I/O standard "1.8 V" belongs to the
        // fixture's voltage "1.8V"; a test that changes the voltage has to check that column
        // itself.
        CELLS cells = {{"IOUSERINPUT_USER_COMMENTS", label}, {"IOUSERINPUT_BANK_TYPE", bank_type},
                       {"IOUSERINPUT_MODULE", "emif0"},      {"IOUSERINPUT_TAG", "emif0"},
                       {"IOUSERINPUT_APPLICATION", "GPIO"},  {"IOUSERINPUT_IO_STANDARD", "1.8 V"},
                       {"IOUSERINPUT_TOGGLE_RATE", "1"}};
        for (const auto& cell : own)
            cells[cell.first] = cell.second;
        return cells;
    }

    const WORKSHEET& page() { return *m_world.model()->get_worksheet("IO-IP"); }
};

// Every Talvex 10 peripheral row, column by column: pins by direction (QSPI
// leaves its input pins unwritten), clock and data rate.
TEST_F(GeneratedRows, TalvexPeripheralRowsColumnByColumn)
{
    struct CASE
    {
        // Ids in one case must give the same cells apart from the bank type.
        std::vector<int32_t> pin_groups;
        std::string label;
        // A null in means the input column must be absent. The other pointers must not be null,
        // since the loop builds a std::string from each.
        const char *in, *out, *bidir, *clock, *data_rate;
    };
    const std::vector<CASE> cases = {
        {{21}, "QSPI IP pin(s)", nullptr, "4", "4", "108", "SDR"},
        {{22, 32}, "SDMMC IP pin(s)", "0", "2", "9", "50", "SDR"},
        {{23, 35}, "SPIM IP pin(s)", "1", "4", "0", "60", "SDR"},
        {{24, 36}, "SPIS IP pin(s)", "3", "1", "0", "60", "SDR"},
        {{25, 37}, "UART IP pin(s)", "2", "2", "0", "1", "SDR"},
        {{26, 38}, "I2C IP pin(s)", "0", "0", "2", "400", "SDR"},
        {{27}, "NAND IP pin(s)", "1", "5", "8", "50", "SDR"},
        {{39}, "NAND IP pin(s)", "1", "6", "16", "50", "SDR"},
        {{28, 33}, "USB IP pin(s)", "3", "1", "8", "60", "SDR"},
        {{29}, "EMAC IP pin(s)", "6", "6", "0", "125", "SDR"},
        {{34}, "EMAC IP pin(s)", "6", "6", "0", "125", "DDR"},
        {{30, 40}, "TRACE IP pin(s)", "0", "6", "0", "200", "DDR"},
        {{31}, "External Oscillator pin(s)", "1", "0", "0", "125", "SDR"},
    };
    // Collects the ids the table reaches. The check for 20 distinct ids after the loop, the number
    // from 21 to 40, fails if an entry is dropped or listed twice.
    std::set<int32_t> covered;
    for (const CASE& c : cases)
    {
        // Zero counts are expected as written "0" cells, not as absent columns.
        CELLS own = {{"IOUSERINPUT_OUTPUT_PINS", c.out},
                     {"IOUSERINPUT_BIDIR_PINS", c.bidir},
                     {"IOUSERINPUT_CLOCK_FREQ", c.clock},
                     {"IOUSERINPUT_DATA_RATE", c.data_rate}};
        if (c.in != nullptr)
            own["IOUSERINPUT_INPUT_PINS"] = c.in;
        for (const int32_t pin_group : c.pin_groups)
        {
            covered.insert(pin_group);
            // The bank type follows from the id: those below 32 are "HPS", those from 32 on
            // "3VIO".
            EXPECT_EQ(row_of(m_kazrin, pin_group), gpio_row(c.label, pin_group < 32 ? "HPS" : "3VIO", own))
                << pin_group;
        }
    }
    EXPECT_EQ(covered.size(), 20u);

    // The two variants differ in the bank type only, but NAND in its pins
    // and EMAC in its data rate.
    const std::vector<std::pair<int32_t, int32_t>> pairs = {{22, 32}, {23, 35}, {24, 36}, {25, 37}, {26, 38},
                                                            {27, 39}, {28, 33}, {29, 34}, {30, 40}};
    // Each pair holds the "HPS" id and then the "3VIO" id of the same peripheral. Ids 21 and 31
    // are not listed because they have no second variant.
    for (const auto& pair : pairs)
    {
        const CELLS hps = row_of(m_kazrin, pair.first);
        const CELLS general = row_of(m_kazrin, pair.second);
        std::set<std::string> differing;
        for (const auto& cell : hps)
        {
            // The at() call throws if the second row lacks a column of the first. A column that
            // only the second row had would go unnoticed here, but the whole-map comparison in the
            // table above catches it.
            if (general.at(cell.first) != cell.second)
                differing.insert(cell.first);
        }
        std::set<std::string> expected = {"IOUSERINPUT_BANK_TYPE"};
        // Output pins go from 5 to 6 and bidirectional pins from 8 to 16, while the single input
        // pin is the same in both.
        if (pair.first == 27)
            expected.insert({"IOUSERINPUT_OUTPUT_PINS", "IOUSERINPUT_BIDIR_PINS"});
        // Row 29 is SDR and row 34 is DDR.
        if (pair.first == 29)
            expected.insert("IOUSERINPUT_DATA_RATE");
        EXPECT_EQ(differing, expected) << pair.first;
    }
}

// The trace and oscillator rows of Serenta: one count with its direction.
// Its other peripherals build their GPIO columns and then refuse.
TEST_F(GeneratedRows, SerentaBuildsTraceAndOscillatorRowsOnly)
{
    // The kazrin trace row writes 0 input, 6 output and 0 bidirectional pins in three columns;
    // here the one count that is not zero remains, with its direction.
    const CELLS trace = gpio_row("TRACE IP pin(s)", "HPS",
                                 {{"IOUSERINPUT_PINS", "6"},
                                  {"IOUSERINPUT_PIN_DIR", "Output"},
                                  {"IOUSERINPUT_CLOCK_FREQ", "200"},
                                  {"IOUSERINPUT_DATA_RATE", "DDR"}});
    EXPECT_EQ(row_of(m_wavenholt, 30), trace);
    CELLS general = trace;
    general["IOUSERINPUT_BANK_TYPE"] = "3VIO";
    EXPECT_EQ(row_of(m_wavenholt, 40), general);
    EXPECT_EQ(row_of(m_wavenholt, 31), gpio_row("External Oscillator pin(s)", "HPS",
                                                {{"IOUSERINPUT_PINS", "1"},
                                                 {"IOUSERINPUT_PIN_DIR", "Input"},
                                                 {"IOUSERINPUT_CLOCK_FREQ", "125"},
                                                 {"IOUSERINPUT_DATA_RATE", "SDR"}}));

    // The range ends at 39 because row 40 was built successfully above; with 30 and 31 skipped, 17
    // ids are left that must refuse.
    for (int32_t pin_group = 21; pin_group <= 39; ++pin_group)
    {
        if (pin_group == 30 || pin_group == 31)
            continue;
        // A try block is used so that the file name can be checked along with the message.
        try
        {
            build(m_wavenholt, page(), pin_group);
            // Reached only when the builder returned normally. It records the failure without
            // stopping the loop, so the remaining ids are still tried.
            ADD_FAILURE() << pin_group << " built a row";
        }
        catch (const ZAN_EXCEPTION& e)
        {
            EXPECT_EQ(e.get_message(), "Not implemented") << pin_group;
            EXPECT_EQ(e.get_file_name(), "ip_worksheet_impl_wv.cpp") << pin_group;
        }
    }
}

// The I/O standard follows the IP row's voltage; any other voltage text
// fails first, also before a Serenta builder refuses.
TEST_F(GeneratedRows, AnUnsupportedVoltageFailsEveryPeripheralRowFirst)
{
    set({{"IO_VOLTAGE", "3.0V"}});
    EXPECT_EQ(row_of(m_kazrin, 25).at("IOUSERINPUT_IO_STANDARD"), "3.0-V LVTTL");
    EXPECT_EQ(row_of(m_wavenholt, 40).at("IOUSERINPUT_IO_STANDARD"), "3.0-V LVTTL");
    // Near misses of the accepted texts: the voltage is matched exactly, so an added space or a
    // lower-case v is refused just like another voltage or an empty cell.
    for (const char* voltage : {"1.8 V", "1.8v", "3.3V", ""})
    {
        set({{"IO_VOLTAGE", voltage}});
        // The range covers all peripheral ids. For the wavenholt ids that are not implemented,
        // expecting the voltage text proves that the voltage is checked before "Not implemented"
        // is thrown.
        for (int32_t pin_group = 21; pin_group <= 40; ++pin_group)
        {
            expect_failure([&] { build(m_kazrin, page(), pin_group); }, "IP user_voltage not supported.");
            expect_failure([&] { build(m_wavenholt, page(), pin_group); }, "IP user_voltage not supported.");
        }
    }
}

// The I/O PLL row of each memory kind in both families: module, count, type
// and VCO frequency (six significant digits); Serenta adds one counter.
TEST_F(GeneratedRows, IoPllRowOfEachMemoryKind)
{
    struct CASE
    {
        int32_t pin_group;
        CELLS inputs;
        // Expected texts of the block count and the VCO frequency.
        std::string blocks, vco;
    };
    // The block count is a whole-number result plus one: 72 / 4 = 18, halved to 9, then 9 / 4 = 2,
    // plus 1 gives 3. A low memory clock is doubled repeatedly, not just once: 200 goes through
    // 400 to 800, and 100 through 200 and 400 to 800, while 600 and above stay as they are.
    const std::vector<CASE> cases = {
        // 64 DQ in 8 groups: 8 / 4 + 1; 300 MHz doubled to 600.
        {45, {{"DQ_PINS", "64"}, {"DQS_GROUPS", "8"}, {"MEM_CLOCK_FREQ", "300"}}, "3", "600"},
        // Groups of 4 count half: 72 / 4 / 2 / 4 + 1.
        {45, {{"DQ_PINS", "72"}, {"DQS_GROUPS", "4"}, {"MEM_CLOCK_FREQ", "1066.67"}}, "3", "1066.67"},
        // 36 bits per device: 2 x 2 + 1; 333.3333 x 2 printed with six digits.
        {46, {{"DQ_PINS", "72"}, {"NUM_MEM_DEVICES", "2"}, {"MEM_CLOCK_FREQ", "333.3333"}}, "5", "666.667"},
        {46, {{"DQ_PINS", "18"}, {"NUM_MEM_DEVICES", "1"}, {"MEM_CLOCK_FREQ", "200"}}, "2", "800"},
        {47, {{"NUM_MEM_DEVICES", "2"}, {"MEM_CLOCK_FREQ", "1066"}}, "5", "1066"},
        // No devices is no failure for QDR IV: one PLL.
        {47, {{"NUM_MEM_DEVICES", "0"}, {"MEM_CLOCK_FREQ", "100"}}, "1", "800"},
        {48, {{"DQ_PINS", "18"}, {"NUM_MEM_DEVICES", "1"}, {"MEM_CLOCK_FREQ", "466.7"}}, "2", "933.4"},
        {48, {{"DQ_PINS", "36"}, {"NUM_MEM_DEVICES", "1"}, {"MEM_CLOCK_FREQ", "600"}}, "3", "600"},
    };
    // Inputs carry over between cases, so the two cases of id 47, which do not name DQ_PINS, run
    // with the 18 left by the case before them.
    for (const CASE& c : cases)
    {
        set(c.inputs);
        const CELLS kazrin = {{"PLLUSERINPUT_MODULE", "emif0"},
                              {"PLLUSERINPUT_NUM_BLOCKS", c.blocks},
                              {"PLLUSERINPUT_TYPE", "IO PLL"},
                              {"PLLUSERINPUT_VCO_FREQ", c.vco}};
        EXPECT_EQ(pll_row_of(m_kazrin, c.pin_group), kazrin) << c.pin_group << " " << c.blocks;
        // The wavenholt row is the kazrin row with another type text and one more column; the
        // block count and VCO frequency must agree.
        CELLS wavenholt = kazrin;
        wavenholt["PLLUSERINPUT_TYPE"] = "I/O Bank IOPLL";
        wavenholt["PLLUSERINPUT_COUNTERS"] = "1";
        EXPECT_EQ(pll_row_of(m_wavenholt, c.pin_group), wavenholt) << c.pin_group << " " << c.blocks;
    }
}

// An id that is no I/O PLL kind, and the entries the counts and the VCO
// frequency cannot use, fail with their texts in both families.
TEST_F(GeneratedRows, IoPllRowFailures)
{
    struct CASE
    {
        int32_t pin_group;
        CELLS inputs;
        std::string message;
    };
    // A complete set of inputs the PLL rows accept. It is written back before each case, so the
    // failure comes from the case's own entry and not from one left by an earlier case.
    const CELLS usable = {{"DQ_PINS", "64"}, {"DQS_GROUPS", "8"}, {"NUM_MEM_DEVICES", "2"}, {"MEM_CLOCK_FREQ", "300"}};
    // The cases with no inputs fail on the id alone. Texts that are not numbers, "none", "" and
    // "fast", read as 0 and so end in the same checks as a plain "0".
    const std::vector<CASE> cases = {
        {44, {}, "Unknown IP type."},
        {49, {}, "Unknown IP type."},
        {0, {}, "Unknown IP type."},
        {-45, {}, "Unknown IP type."},
        {45, {{"DQS_GROUPS", "0"}}, "dqs_group_width != 0"},
        {45, {{"DQS_GROUPS", "none"}}, "dqs_group_width != 0"},
        {46, {{"NUM_MEM_DEVICES", "0"}}, "num_devices != 0"},
        {48, {{"NUM_MEM_DEVICES", ""}}, "num_devices != 0"},
        {45, {{"MEM_CLOCK_FREQ", "fast"}}, "mem_freq != 0"},
        {47, {{"MEM_CLOCK_FREQ", "0"}}, "mem_freq != 0"},
    };
    for (const CASE& c : cases)
    {
        set(usable);
        set(c.inputs);
        // The casts give both pointers one type; without them the braced list has no common
        // element type and the loop does not compile.
        for (const IP_WORKSHEET_IMPL* impl :
             {static_cast<const IP_WORKSHEET_IMPL*>(&m_kazrin), static_cast<const IP_WORKSHEET_IMPL*>(&m_wavenholt)})
        {
            // The record is filled by hand instead of through build(), because the id in it must
            // differ from the id used to look up the builder.
            IP_GENERATED_ROW record;
            record.m_pin_group_id = c.pin_group;
            // The lookup uses 45 throughout, so that ids such as 0 and 44, which have builders of
            // their own, still reach the PLL builder and its check of the id.
            const ROW_BUILDER builder = impl->get_row_builder(45);
            expect_failure([&] { (const_cast<IP_WORKSHEET_IMPL*>(impl)->*builder)(page(), 1, record, c.pin_group); },
                           c.message);
        }
    }
}

// An input field missing from the IO-IP page fails naming it.
TEST(MemoryRowsInputs, AMissingInputFieldFailsNamingIt)
{
    // A world of its own is needed, since the fixture registers all the inputs and none would be
    // missing.
    FIELD_TYPE_WORLD world;
    const FIELD_TYPE_ID module("IPUSERINPUT", "MODULE");
    world.add_field(module, FIELD_DATA_TYPE::STRING, "MODULE");
    // The page exists and has its MODULE column, so the failure is about a missing field and not
    // about a missing page.
    world.add_group("IO-IP", "ip_row_group", {module}, 2, "row");
    IP_WORKSHEET_IMPL_KZ kazrin;
    IP_GENERATED_ROW record;
    record.m_pin_group_id = 5;
    const ROW_BUILDER builder = kazrin.get_row_builder(5);
    // The text depends on the order in which the builder reads its inputs. Row 5 also uses
    // MEM_CLK_IO_STD, which is missing as well, but the clock is the one named; reordering the
    // reads would change this message.
    expect_failure([&] { (kazrin.*builder)(*world.model()->get_worksheet("IO-IP"), 1, record, 5); },
                   "Access attempted on unknown range: IPUSERINPUT_MEM_CLOCK_FREQ on WORKSHEET IO-IP");
}

} // namespace
