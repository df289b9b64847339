/*
 * Checks the two rules that give the TX and RX power modes of one element of an I/O bank.
 * BANK_WORLD puts design rows into a table manager and runs both rules for an element index,
 * turning a failure into text so that it compares like a mode. REFERENCE_BANK expands the same
 * rows into a list of the bank's elements, and the generated-bank test compares the two element by
 * element. The other tests fix worked layouts, rows that must be ignored, the failure texts, and
 * how long an update pass keeps the rows it has read.
 */
#include "wavenholt/io_dc_power_modes_wv.h"

#include "field_data_type.h"
#include "field_value.h"
#include "wavenholt/io_constants_wv.h"

#include "rule_function_calls.h"
#include "wv_io_test_rows.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// The first member is the TX mode and the second the RX mode, as in s_txrx_attr_map.
typedef IO_CONSTANTS_WV::MODE_PAIR MODES;

// The in and out texts are handed to the rules as input_value and output_value. The bidir text is
// not, so a bidirectional row is one that matches neither and keeps both halves of its modes.
const std::string s_in = "in";
const std::string s_out = "out";
const std::string s_bidir = "bidir";
const MODES s_off = {"POWERDOWN_TX", "POWERDOWN_RX"};

// One I/O row of the design.
struct IO_ROW
{
    std::string bank;
    std::string standard;
    std::string direction;
    // Signed, so that a negative count can be given and its failure tested.
    int pins;
    // A value other than 0 replaces the pin count: a row with 0 pins and 1 channel takes one
    // element.
    unsigned channels = 0;
};

// The rows in a manager and the two rules with the bank's parameters.
class BANK_WORLD
{
public:
    // The row being evaluated is an empty configuration, so what the rules learn about the design
    // comes from the manager's rows and the named parameters.
    BANK_WORLD(const std::vector<IO_ROW>& rows, unsigned pes_per_bank, unsigned offset = 0)
        : m_tx(make_call("wv_io_set_powermode_dc_tx", pes_per_bank, offset)),
          m_rx(make_call("wv_io_set_powermode_dc_rx", pes_per_bank, offset)),
          m_row(configuration_from_table({}))
    {
        // Stands before the loop because an empty row list adds nothing to the table below.
        m_manager.no_rows(s_io_rows);
        for (const IO_ROW& row : rows)
        {
            // The channels are written even when they are 0, since the rules require each field's
            // list to be as long as the number of rows.
            m_manager.add_row(s_io_rows, {io_string("bank", row.bank), io_int("pin_count", row.pins),
                                          io_unsigned("serdes_channels", row.channels),
                                          io_string("pin_dir", row.direction), io_string("io_std", row.standard)});
        }
    }

    // The element's modes as the two rules give them; "!" and the text of a
    // failure of either.
    MODES modes(int pe_index) { return {run(*m_tx, pe_index), run(*m_rx, pe_index)}; }

    // Public so that tests can shorten field lists, add rows later and open update passes on it.
    TABLE_PE_MANAGER m_manager;

private:
    // The bank asked for is fixed to B1, so rows of other banks in a test serve to show that they
    // are ignored. Numbers are passed as text together with their type.
    static std::unique_ptr<TRANSLATION_CALL> make_call(const std::string& rule, unsigned pes_per_bank, unsigned offset)
    {
        auto call = std::make_unique<TRANSLATION_CALL>("TRANSLATION_FUNCTIONS_WV::" + rule);
        call->named("bank", "B1")
            .named("output_value", s_out)
            .named("input_value", s_in)
            .named("offset", std::to_string(offset), FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("pes_per_bank", std::to_string(pes_per_bank), FIELD_DATA_TYPE::UNSIGNED_INT);
        return call;
    }
    // Each call gets a fresh context that borrows the row and the manager of this object. The
    // failure text replaces the mode, so one comparison covers both outcomes; exceptions of other
    // types still end the test.
    std::string run(TRANSLATION_CALL& call, int pe_index)
    {
        TRANSLATION_CONTEXT context;
        context.configuration = m_row.get();
        context.pe_manager = &m_manager;
        context.pe_index = pe_index;
        try
        {
            return call.run(context, FIELD_DATA_TYPE::STRING)->get_value_string();
        }
        catch (const ZAN_EXCEPTION& e)
        {
            return "!" + e.get_message();
        }
    }

    // Both calls are built once and reused for each element, so a test also shows that one
    // evaluation does not disturb the next.
    std::unique_ptr<TRANSLATION_CALL> m_tx;
    std::unique_ptr<TRANSLATION_CALL> m_rx;
    std::unique_ptr<ZAN_CONFIGURATION> m_row;
};

// The reference: the whole bank's elements written out one after the other,
// as the layout describes them, without the rule's running count.
class REFERENCE_BANK
{
public:
    // Builds the list in three stages: differential pins, pairs within one standard, then single
    // pins left over. An element's position in the list is its index in the bank, so the order of
    // the stages and of the loops within them is part of the result.
    REFERENCE_BANK(const std::vector<IO_ROW>& rows, unsigned pes_per_bank)
    {
        // Keeps the order of the rows, which decides which odd pins meet in one element.
        std::vector<IO_ROW> bank_rows;
        for (const IO_ROW& row : rows)
        {
            if (row.bank == "B1" && pins(row) > 0)
                bank_rows.push_back(row);
        }
        // Differential standards: one element per pin; after the
        // true-differential ones the rest of their bank stays off.
        for (size_t k = 0; k < 6; ++k)
        {
            // The standard is the outer loop, so elements are grouped by the order of the table
            // and rows count only within one standard.
            for (const IO_ROW& row : bank_rows)
            {
                if (row.standard == IO_CONSTANTS_WV::s_differential_io_standards[k])
                    m_elements.insert(m_elements.end(), pins(row), directed(k, row.direction));
            }
            if (k == 1)
            {
                // Index 1 is the last true-differential standard. One such pin with 4 elements per
                // bank adds three off elements, while an empty list adds none because 0 is already
                // a multiple. The size must not be 0 here.
                while (m_elements.size() % pes_per_bank != 0)
                    m_elements.push_back(s_off);
            }
        }
        // Single-ended standards: pairs of a row's pins, and each odd pin
        // with the next odd pin of the standard, after that row's pairs.
        std::map<std::string, std::string> single;
        // The map holds the direction of the one odd pin waiting per standard. Indices 6 to 10
        // pair a standard with itself, so the first name is enough.
        for (size_t k = 6; k < 11; ++k)
        {
            const std::string& standard = IO_CONSTANTS_WV::s_row_pairing_list[k].first;
            for (const IO_ROW& row : bank_rows)
            {
                if (row.standard != standard)
                    continue;
                // Integer division leaves the odd pin out: 3 pins give one element here, and the
                // third pin goes on to the code below.
                m_elements.insert(m_elements.end(), pins(row) / 2, directed(k, row.direction));
                if (pins(row) % 2 == 0)
                    continue;
                // The first odd pin takes no element yet. It waits for a later row of its
                // standard, or for the last stage.
                if (single.count(standard) == 0)
                {
                    single[standard] = row.direction;
                    continue;
                }
                const std::string waiting = single[standard];
                // Clearing the entry lets a third odd row of the standard start waiting again.
                single.erase(standard);
                if (waiting == row.direction)
                {
                    m_elements.push_back(directed(k, row.direction));
                    continue;
                }
                // An input pin lowers the TX mode and an output pin lowers the RX mode. For
                // HSTL_12 with one pin in and one out, both halves drop from 2ON to 1ON; with one
                // in and one bidirectional, only TX drops. The directions differ here, so at most
                // one flag of each call is set and one step is enough.
                MODES modes = IO_CONSTANTS_WV::s_txrx_attr_map[k];
                wv_io_simple_reduce(modes.first, row.direction == s_in, waiting == s_in);
                wv_io_simple_reduce(modes.second, row.direction == s_out, waiting == s_out);
                m_elements.push_back(modes);
            }
        }
        // Single pins: with a single pin of another standard, else alone.
        for (size_t j = 0; j < IO_CONSTANTS_WV::s_leftover_pairing_list.size(); ++j)
        {
            const size_t k = 11 + j;
            const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing = IO_CONSTANTS_WV::s_leftover_pairing_list[j];
            // Pairings are tried in table order and use up their pins. If HSTL_12, 1_2 and POD12
            // each wait, the first two share an element and POD12 ends up alone. Lone pins come
            // last in the table, so a mixed pairing always gets its chance first.
            if (single.count(pairing.first) == 0 || (!pairing.second.empty() && single.count(pairing.second) == 0))
                continue;
            const std::string first = single[pairing.first];
            single.erase(pairing.first);
            if (pairing.second.empty())
            {
                m_elements.push_back(directed(k, first));
                continue;
            }
            const std::string second = single[pairing.second];
            single.erase(pairing.second);
            // With equal directions neither pin has to be lowered separately, so the pair is
            // treated like a single row.
            if (first == second)
            {
                m_elements.push_back(directed(k, first));
                continue;
            }
            MODES modes = IO_CONSTANTS_WV::s_txrx_attr_map[k];
            // For HSTL_12 as input with 1_2 bidirectional, TX loses its first pin and becomes
            // POWERUP_SE_TX_1ON, while RX stays at POWERUP_SE_LPRX_HPRX.
            lower(modes.first, pairing, first == s_in, second == s_in);
            lower(modes.second, pairing, first == s_out, second == s_out);
            m_elements.push_back(modes);
        }
    }

    // Indices past the last used element are valid and give the off modes.
    MODES modes(size_t element) const { return element < m_elements.size() ? m_elements[element] : s_off; }
    size_t size() const { return m_elements.size(); }

private:
    static int pins(const IO_ROW& row) { return row.channels != 0 ? static_cast<int>(row.channels) : row.pins; }
    // An output keeps its TX mode and an input its RX mode; another direction keeps both. An
    // LVPECL output ends with both off, since its TX mode is POWERDOWN_TX from the start.
    static MODES directed(size_t k, const std::string& direction)
    {
        MODES modes = IO_CONSTANTS_WV::s_txrx_attr_map[k];
        if (direction == s_out)
            modes.second = "POWERDOWN_RX";
        else if (direction == s_in)
            modes.first = "POWERDOWN_TX";
        return modes;
    }
    // A mixed pairing can need both recipes: HSTL_12 with HSUL_12 has the complex TX mode
    // POWERUP_SE_TX_1TERM but the simple RX mode POWERUP_SE_HPRX_2ON. The choice must come first,
    // because each reduction fails on a mode it has no recipe for.
    static void lower(std::string& mode, const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing, bool first, bool second)
    {
        if (IO_CONSTANTS_WV::s_simple_reduce_recipe.count(mode) != 0)
            wv_io_simple_reduce(mode, first, second);
        else
            wv_io_complex_reduce(mode, pairing, first, second);
    }

    std::vector<MODES> m_elements;
};
} // namespace

TEST(IoDcPowerModesWv, WorkedExampleElementByElement)
{
    BANK_WORLD world(
        {{"B1", "15_TRUE_DIFF_SIGNALING", s_bidir, 1}, {"B1", "HSTL_12", s_bidir, 3}, {"B1", "1_2", s_out, 1}}, 4);
    // The differential pin takes element 0, and elements 1 to 3 fill its bank of four. Two HSTL_12
    // pins share element 4. The third shares element 5 with the 1_2 output: no pin is an input, so
    // TX stays, while RX loses the 1_2 pin and becomes POWERUP_SE_HPRX_1ON. The last two lie past
    // the used elements.
    const std::vector<MODES> expected = {
        {"POWERUP_DIFF_TX", "POWERUP_LVDS_RX"},
        s_off,
        s_off,
        s_off,
        {"POWERUP_SE_TX_TERM_2ON", "POWERUP_SE_HPRX_2ON"},
        {"POWERUP_SE_TX_1TERM", "POWERUP_SE_HPRX_1ON"},
        s_off,
        s_off,
    };
    for (size_t element = 0; element < expected.size(); ++element)
        EXPECT_EQ(world.modes(static_cast<int>(element)), expected[element]) << "element " << element;
}

TEST(IoDcPowerModesWv, PinsOfOneElementLowerItsModes)
{
    struct CASE
    {
        std::vector<IO_ROW> rows;
        MODES expected;
    };
    const std::vector<CASE> cases = {
        // Two single pins of one standard and opposite directions.
        {{{"B1", "HSTL_12", s_in, 1}, {"B1", "HSTL_12", s_out, 1}}, {"POWERUP_SE_TX_TERM_1ON", "POWERUP_SE_HPRX_1ON"}},
        // Both outputs: no receiver.
        {{{"B1", "HSUL_12", s_out, 1}, {"B1", "HSUL_12", s_out, 1}}, {"POWERUP_SE_TX_2ON", "POWERDOWN_RX"}},
        {{{"B1", "15_TRUE_DIFF_SIGNALING", s_in, 1}}, {"POWERDOWN_TX", "POWERUP_LVDS_RX"}},
        {{{"B1", "LVPECL", s_out, 1}}, {"POWERDOWN_TX", "POWERDOWN_RX"}},
        {{{"B1", "LVPECL", s_bidir, 1}}, {"POWERDOWN_TX", "POWERUP_LVDS_RX"}},
        {{{"B1", "DIFF_POD12", s_bidir, 1}}, {"POWERUP_SE_TX_TERM_2ON", "POWERUP_DQS_RX_POD12"}},
        // A single pin alone.
        {{{"B1", "POD12", s_in, 1}}, {"POWERDOWN_TX", "POWERUP_SE_HPRX_1ON"}},
        // Two single pins of different standards, one an input.
        {{{"B1", "1_2", s_in, 1}, {"B1", "SSTL_12", s_bidir, 1}}, {"POWERUP_SE_TX_1ON", "POWERUP_SE_LPRX_HPRX"}},
        {{{"B1", "HSTL_12", s_in, 1}, {"B1", "SSTL_12", s_bidir, 1}}, {"POWERUP_SE_TX_1ON", "POWERUP_SE_HPRX_2ON"}},
        {{{"B1", "HSTL_12", s_bidir, 1}, {"B1", "POD12", s_in, 1}}, {"POWERUP_SE_TX_TERM_1ON", "POWERUP_SE_HPRX_2ON"}},
        // SERDES channels take the place of the pins.
        {{{"B1", "DIFF_SSTL_12", s_bidir, 0, 1}}, {"POWERUP_SE_TX_TERM_2ON", "POWERUP_DQS_RX"}},
    };
    for (const CASE& c : cases)
    {
        BANK_WORLD world(c.rows, 4);
        // The pins of each case fit into one element, so index 0 shows the whole result.
        const MODES found = world.modes(0);
        EXPECT_EQ(found, c.expected) << c.rows[0].standard << " " << c.rows[0].direction;
    }
}

TEST(IoDcPowerModesWv, RowsOfOtherBanksAndUnlistedStandardsChangeNothing)
{
    const std::vector<IO_ROW> rows = {{"B1", "HSTL_12", s_bidir, 3}, {"B1", "SSTL_12", s_out, 2}};
    std::vector<IO_ROW> with_others = rows;
    // If this row counted, its pins and the filling after them would push the B1 elements back.
    with_others.insert(with_others.begin(), {"B2", "15_TRUE_DIFF_SIGNALING", s_bidir, 5});
    // Position 2 is between the two original rows, after the B2 row just inserted.
    with_others.insert(with_others.begin() + 2, {"B1", "3_3V_LVCMOS", s_bidir, 7});
    // Bank names are compared exactly. Taken as B1, this input would join the odd third HSTL_12
    // pin and lower its TX mode.
    with_others.push_back({"b1", "HSTL_12", s_in, 1});
    with_others.push_back({"B1", "HSTL_12", s_in, 0});
    BANK_WORLD plain(rows, 4);
    BANK_WORLD other(with_others, 4);
    for (int element = 0; element < 8; ++element)
        EXPECT_EQ(other.modes(element), plain.modes(element)) << "element " << element;

    // A bank without rows is all off; an offset moves the element wanted.
    BANK_WORLD empty({{"B2", "HSTL_12", s_bidir, 4}}, 4);
    EXPECT_EQ(empty.modes(0), s_off);
    // With offset 2, index 0 means element 2, which holds the lone third HSTL_12 pin. That element
    // is not off, so an ignored offset would show.
    BANK_WORLD offset(rows, 4, 2);
    EXPECT_EQ(offset.modes(0), plain.modes(2));
}

TEST(IoDcPowerModesWv, FailuresAreReportedBeforeAnythingIsWritten)
{
    // The bank boundary after the true-differential pins needs the bank's
    // size; an element found before it does not.
    BANK_WORLD world({{"B1", "15_TRUE_DIFF_SIGNALING", s_bidir, 1}}, 0);
    EXPECT_EQ(world.modes(0), MODES("POWERUP_DIFF_TX", "POWERUP_LVDS_RX"));
    // Element 1 lies behind the single differential pin, so the search has to work out the bank
    // boundary and fails on the size 0.
    EXPECT_EQ(world.modes(1), MODES("!pes_per_bank > 0", "!pes_per_bank > 0"));
    // Without true-differential rows a count of 0 is never raised, but the
    // boundary is still computed.
    BANK_WORLD single_ended({{"B1", "HSTL_12", s_bidir, 2}}, 0);
    EXPECT_EQ(single_ended.modes(0), MODES("!pes_per_bank > 0", "!pes_per_bank > 0"));

    BANK_WORLD lists({{"B1", "HSTL_12", s_bidir, 2}}, 4);
    // Shortens one list at a time, so the message must name that field.
    for (const std::string field : {"bank", "pin_dir", "io_std", "serdes_channels"})
    {
        lists.m_manager.short_fields = {field};
        const std::string message = "!" + field + "_list.size() == num_rows";
        EXPECT_EQ(lists.modes(0), MODES(message, message));
    }
    // With two short lists the bank list is the one reported, so its check comes before that of
    // io_std.
    lists.m_manager.short_fields = {"bank", "io_std"};
    EXPECT_EQ(lists.modes(0).first, "!bank_list.size() == num_rows");

    BANK_WORLD negative({{"B1", "HSTL_12", s_bidir, -2}}, 4);
    EXPECT_EQ(negative.modes(0).first, "!An I/O row has a negative pin count (-2).");

    // The other parameters are left out as well, yet the missing manager is what gets reported.
    TRANSLATION_CALL no_manager("TRANSLATION_FUNCTIONS_WV::wv_io_set_powermode_dc_tx");
    no_manager.named("bank", "B1");
    expect_failure([&] { no_manager.run(TRANSLATION_CONTEXT(), FIELD_DATA_TYPE::STRING); }, "pe_manager != nullptr");
}

TEST(IoDcPowerModesWv, AgreesWithTheReferenceOnGeneratedBanks)
{
    std::vector<std::string> standards = IO_CONSTANTS_WV::s_differential_io_standards;
    for (const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing : IO_CONSTANTS_WV::s_row_pairing_list)
    {
        // The pairings with a second standard are the five single-ended ones; the differential
        // ones are already in the list. The unlisted standard added after the loop must take no
        // element.
        if (!pairing.second.empty())
            standards.push_back(pairing.first);
    }
    standards.push_back("3_3V_LVCMOS");
    const std::vector<std::string> directions = {s_in, s_out, s_bidir};

    // A fixed seed repeats the same banks on each run with the same standard library, so a
    // reported bank number can be found again.
    std::mt19937 random(20261215);
    // Gives an index from 0 to count - 1, so count must not be 0. The engine is captured by
    // reference so that its state moves on between draws.
    auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    size_t compared = 0;
    for (int bank = 0; bank < 300; ++bank)
    {
        std::vector<IO_ROW> rows;
        const size_t row_count = pick(8);
        for (size_t i = 0; i < row_count; ++i)
        {
            // Braces evaluate their parts from left to right, which keeps the order of the draws
            // fixed. About one row in five goes to the other bank, and pin counts from 0 to 5 give
            // empty, odd and even rows.
            IO_ROW row{pick(5) == 0 ? "B2" : "B1", standards[pick(standards.size())], directions[pick(3)],
                       static_cast<int>(pick(6))};
            // A drawn channel count of 0 leaves the pin count in force.
            if (pick(6) == 0)
                row.channels = static_cast<unsigned>(pick(4));
            rows.push_back(row);
        }
        const unsigned pes_per_bank = std::vector<unsigned>{1, 2, 4, 8}[pick(4)];
        const REFERENCE_BANK reference(rows, pes_per_bank);
        BANK_WORLD world(rows, pes_per_bank);
        // Outside an update pass, and inside one, where the rows are read
        // once for all elements.
        for (const bool in_pass : {false, true})
        {
            // Declared inside the loop so that the pass ends with its round, before the manager
            // goes away.
            std::unique_ptr<PE_MANAGER_BASE::UPDATE_PASS> pass;
            if (in_pass)
                pass = std::make_unique<PE_MANAGER_BASE::UPDATE_PASS>(world.m_manager);
            // Runs past the used elements by a bank and two more, to check that the rest is off.
            for (size_t element = 0; element < reference.size() + pes_per_bank + 2; ++element)
            {
                ASSERT_EQ(world.modes(static_cast<int>(element)), reference.modes(element))
                    << "bank " << bank << ", element " << element << (in_pass ? " in a pass" : "");
                ++compared;
            }
        }
    }
    // Even empty banks give 300 x 2 x 3 = 1800 comparisons, so a smaller total means that the
    // loops did not run as intended.
    EXPECT_GT(compared, 1000u);
}

TEST(IoDcPowerModesWv, AnUpdatePassKeepsTheRowsUntilItEnds)
{
    BANK_WORLD world({{"B1", "HSTL_12", s_bidir, 2}}, 4);
    const MODES two_pins = {"POWERUP_SE_TX_TERM_2ON", "POWERUP_SE_HPRX_2ON"};
    {
        const PE_MANAGER_BASE::UPDATE_PASS pass(world.m_manager);
        EXPECT_EQ(world.modes(0), two_pins);
        {
            // A nested pass must not drop the rows when it ends; the checks after this block still
            // run on the outer pass's rows.
            const PE_MANAGER_BASE::UPDATE_PASS inner(world.m_manager);
            EXPECT_EQ(world.modes(0), two_pins);
        }
        // Rows do not change during a pass; a row added anyway is not seen
        // before the pass ends.
        world.m_manager.add_row(s_io_rows,
                                {io_string("bank", "B1"), io_int("pin_count", 1), io_unsigned("serdes_channels", 0),
                                 io_string("pin_dir", s_bidir), io_string("io_std", "SSTL_12")});
        // The added SSTL_12 pin would take element 1, so an off result shows that the rows read
        // earlier are still in use.
        EXPECT_EQ(world.modes(1), s_off);
        EXPECT_NE(world.m_manager.get_update_pass_cache(), nullptr);
    }
    EXPECT_EQ(world.m_manager.get_update_pass_cache(), nullptr);
    // After the outer pass the rows are read afresh, and the lone bidirectional SSTL_12 pin
    // appears.
    EXPECT_EQ(world.modes(1), MODES("POWERUP_SE_TX_1ON", "POWERUP_SE_HPRX_1ON"));
    // Failures are not kept: every call of a pass reports them.
    world.m_manager.short_fields = {"io_std"};
    // Opened after the list was shortened, so no good rows are held yet. The second element must
    // fail too, which it would not if the first failure had left an empty result behind.
    const PE_MANAGER_BASE::UPDATE_PASS pass(world.m_manager);
    for (int element = 0; element < 2; ++element)
        EXPECT_EQ(world.modes(element).first, "!io_std_list.size() == num_rows");
}
