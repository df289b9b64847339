/*
 * Compares the I/O mode tables of IO_CONSTANTS_WV with copies written out by hand, and tries the
 * two functions that lower a mode when a pin of an element is off. The row pairings and the
 * leftover pairings are joined into one list, since entry k of the mode table belongs to entry k
 * of that list. The reductions change their argument in place, so the tests reach them through two
 * wrappers that return the changed copy. A mode without a recipe must fail when a flag is set, and
 * pass through unchanged when none is.
 */
#include "wavenholt/io_constants_wv.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// One pairing with its modes: standard A, standard B, TX mode, RX mode.
typedef std::tuple<std::string, std::string, std::string, std::string> PAIRING_MODES;

// The position of an entry is part of what is checked. Entries 0 to 5 are the differential
// standards, 6 to 10 pair a single-ended standard with itself, 11 to 20 pair two different
// standards, and 21 to 25 are a pin left alone. An empty second standard therefore means a
// differential pin in the first group and a lone pin in the last.
const std::vector<PAIRING_MODES> s_expected_pairings = {
    {"15_TRUE_DIFF_SIGNALING", "", "POWERUP_DIFF_TX", "POWERUP_LVDS_RX"},
    {"LVPECL", "", "POWERDOWN_TX", "POWERUP_LVDS_RX"},
    {"DIFF_POD12", "", "POWERUP_SE_TX_TERM_2ON", "POWERUP_DQS_RX_POD12"},
    {"DIFF_SSTL_12", "", "POWERUP_SE_TX_TERM_2ON", "POWERUP_DQS_RX"},
    {"DIFF_HSTL_12", "", "POWERUP_SE_TX_TERM_2ON", "POWERUP_DQS_RX"},
    {"DIFF_HSUL_12", "", "POWERUP_SE_TX_2ON", "POWERUP_DQS_RX"},
    {"HSTL_12", "HSTL_12", "POWERUP_SE_TX_TERM_2ON", "POWERUP_SE_HPRX_2ON"},
    {"1_2", "1_2", "POWERUP_SE_TX_2ON", "POWERUP_SE_LPRX_2ON"},
    {"HSUL_12", "HSUL_12", "POWERUP_SE_TX_2ON", "POWERUP_SE_HPRX_2ON"},
    {"POD12", "POD12", "POWERUP_SE_TX_2ON", "POWERUP_SE_HPRX_2ON"},
    {"SSTL_12", "SSTL_12", "POWERUP_SE_TX_2ON", "POWERUP_SE_HPRX_2ON"},
    {"HSTL_12", "1_2", "POWERUP_SE_TX_1TERM", "POWERUP_SE_LPRX_HPRX"},
    {"HSTL_12", "HSUL_12", "POWERUP_SE_TX_1TERM", "POWERUP_SE_HPRX_2ON"},
    {"HSTL_12", "POD12", "POWERUP_SE_TX_1TERM", "POWERUP_SE_HPRX_2ON"},
    {"HSTL_12", "SSTL_12", "POWERUP_SE_TX_1TERM", "POWERUP_SE_HPRX_2ON"},
    {"1_2", "HSUL_12", "POWERUP_SE_TX_2ON", "POWERUP_SE_LPRX_HPRX"},
    {"1_2", "POD12", "POWERUP_SE_TX_2ON", "POWERUP_SE_LPRX_HPRX"},
    {"1_2", "SSTL_12", "POWERUP_SE_TX_2ON", "POWERUP_SE_LPRX_HPRX"},
    {"HSUL_12", "POD12", "POWERUP_SE_TX_2ON", "POWERUP_SE_HPRX_2ON"},
    {"HSUL_12", "SSTL_12", "POWERUP_SE_TX_2ON", "POWERUP_SE_HPRX_2ON"},
    {"POD12", "SSTL_12", "POWERUP_SE_TX_2ON", "POWERUP_SE_HPRX_2ON"},
    {"HSTL_12", "", "POWERUP_SE_TX_TERM_1ON", "POWERUP_SE_HPRX_1ON"},
    {"1_2", "", "POWERUP_SE_TX_1ON", "POWERUP_SE_LPRX_1ON"},
    {"HSUL_12", "", "POWERUP_SE_TX_1ON", "POWERUP_SE_HPRX_1ON"},
    {"POD12", "", "POWERUP_SE_TX_1ON", "POWERUP_SE_HPRX_1ON"},
    {"SSTL_12", "", "POWERUP_SE_TX_1ON", "POWERUP_SE_HPRX_1ON"},
};

// The entries form chains that end in power-down: POWERUP_SE_TX_2ON becomes POWERUP_SE_TX_1ON, and
// a second call makes that POWERDOWN_TX. POWERUP_SE_TX_1TERM and POWERUP_SE_LPRX_HPRX have no
// entry, because their result depends on which standard is off.
const std::map<std::string, std::string> s_expected_simple_recipe = {
    {"POWERUP_SE_TX_TERM_2ON", "POWERUP_SE_TX_TERM_1ON"},
    {"POWERUP_SE_HPRX_2ON", "POWERUP_SE_HPRX_1ON"},
    {"POWERUP_SE_TX_2ON", "POWERUP_SE_TX_1ON"},
    {"POWERUP_SE_LPRX_2ON", "POWERUP_SE_LPRX_1ON"},
    {"POWERUP_SE_TX_TERM_1ON", "POWERDOWN_TX"},
    {"POWERUP_SE_HPRX_1ON", "POWERDOWN_RX"},
    {"POWERUP_SE_TX_1ON", "POWERDOWN_TX"},
    {"POWERUP_SE_LPRX_1ON", "POWERDOWN_RX"},
};

// The inner key is the standard of the pin that is off, and the value is the mode left for the
// other pin. With 1_2 off, POWERUP_SE_LPRX_HPRX becomes POWERUP_SE_HPRX_1ON.
const std::map<std::string, std::map<std::string, std::string>> s_expected_complex_recipe = {
    {"POWERUP_SE_TX_1TERM",
     {{"HSTL_12", "POWERUP_SE_TX_1ON"},
      {"1_2", "POWERUP_SE_TX_TERM_1ON"},
      {"HSUL_12", "POWERUP_SE_TX_TERM_1ON"},
      {"POD12", "POWERUP_SE_TX_TERM_1ON"},
      {"SSTL_12", "POWERUP_SE_TX_TERM_1ON"}}},
    {"POWERUP_SE_LPRX_HPRX",
     {{"HSTL_12", "POWERUP_SE_LPRX_1ON"},
      {"HSUL_12", "POWERUP_SE_LPRX_1ON"},
      {"POD12", "POWERUP_SE_LPRX_1ON"},
      {"SSTL_12", "POWERUP_SE_LPRX_1ON"},
      {"1_2", "POWERUP_SE_HPRX_1ON"}}},
};

// The mode is taken by value, so the reduction lowers a local copy and callers can pass literals.
std::string simple_reduced(std::string mode, bool first_off, bool second_off)
{
    wv_io_simple_reduce(mode, first_off, second_off);
    return mode;
}

// Works on a copy as simple_reduced does; the flags refer to the first and second standard of the
// pairing, in that order.
std::string complex_reduced(std::string mode,
                            const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing,
                            bool first_off,
                            bool second_off)
{
    wv_io_complex_reduce(mode, pairing, first_off, second_off);
    return mode;
}
} // namespace

TEST(IoConstantsWv, TablesHoldTheModesOfEveryPairingInOrder)
{
    // The sizes are asserted, not just expected, because the loop below indexes both lists up to
    // 11 + 15 = 26 entries and would read past the end of a shorter one.
    ASSERT_EQ(IO_CONSTANTS_WV::s_row_pairing_list.size(), 11u);
    ASSERT_EQ(IO_CONSTANTS_WV::s_leftover_pairing_list.size(), 15u);
    ASSERT_EQ(IO_CONSTANTS_WV::s_txrx_attr_map.size(), s_expected_pairings.size());
    // Joining in this order puts leftover pairing j at index 11 + j, the index its modes have in
    // s_txrx_attr_map.
    std::vector<IO_CONSTANTS_WV::STANDARD_PAIRING> pairings = IO_CONSTANTS_WV::s_row_pairing_list;
    pairings.insert(pairings.end(), IO_CONSTANTS_WV::s_leftover_pairing_list.begin(),
                    IO_CONSTANTS_WV::s_leftover_pairing_list.end());
    for (size_t k = 0; k < s_expected_pairings.size(); ++k)
    {
        const PAIRING_MODES& expected = s_expected_pairings[k];
        EXPECT_EQ(pairings[k], IO_CONSTANTS_WV::STANDARD_PAIRING(std::get<0>(expected), std::get<1>(expected)))
            << "entry " << k;
        EXPECT_EQ(IO_CONSTANTS_WV::s_txrx_attr_map[k],
                  IO_CONSTANTS_WV::MODE_PAIR(std::get<2>(expected), std::get<3>(expected)))
            << "entry " << k;
    }

    // Copying into an ordered map makes the comparison independent of the table's own container
    // and iteration order, while a missing or extra entry still shows.
    const std::map<std::string, std::string> simple(IO_CONSTANTS_WV::s_simple_reduce_recipe.begin(),
                                                    IO_CONSTANTS_WV::s_simple_reduce_recipe.end());
    EXPECT_EQ(simple, s_expected_simple_recipe);
    std::map<std::string, std::map<std::string, std::string>> complex;
    for (const auto& entry : IO_CONSTANTS_WV::s_complex_reduce_recipe)
        complex[entry.first] = std::map<std::string, std::string>(entry.second.begin(), entry.second.end());
    EXPECT_EQ(complex, s_expected_complex_recipe);

    // The order counts here too: a standard's position is also its index among the first six
    // pairings, with the two true-differential ones in front.
    EXPECT_EQ(IO_CONSTANTS_WV::s_differential_io_standards,
              std::vector<std::string>(
                  {"15_TRUE_DIFF_SIGNALING", "LVPECL", "DIFF_POD12", "DIFF_SSTL_12", "DIFF_HSTL_12", "DIFF_HSUL_12"}));
    EXPECT_EQ(IO_CONSTANTS_WV::s_true_differential_io_standards,
              std::vector<std::string>({"15_TRUE_DIFF_SIGNALING", "LVPECL"}));
    EXPECT_EQ(IO_CONSTANTS_WV::s_powerdown_txrx, IO_CONSTANTS_WV::MODE_PAIR("POWERDOWN_TX", "POWERDOWN_RX"));
}

TEST(IoConstantsWv, SimpleReductionDropsOneStepWhateverPinIsOff)
{
    // No flag: unchanged, even for a mode without reduction.
    EXPECT_EQ(simple_reduced("POWERUP_SE_TX_1TERM", false, false), "POWERUP_SE_TX_1TERM");
    EXPECT_EQ(simple_reduced("POWERUP_SE_TX_2ON", false, false), "POWERUP_SE_TX_2ON");
    // One flag or both: one step only.
    for (const auto& flags : std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, true}})
    {
        EXPECT_EQ(simple_reduced("POWERUP_SE_TX_2ON", flags.first, flags.second), "POWERUP_SE_TX_1ON");
        EXPECT_EQ(simple_reduced("POWERUP_SE_HPRX_1ON", flags.first, flags.second), "POWERDOWN_RX");
        // This mode passes through when no flag is set, but any flag leads to a lookup that finds
        // no simple recipe.
        expect_failure([&] { simple_reduced("POWERUP_SE_TX_1TERM", flags.first, flags.second); },
                       "find_reduction != IO_CONSTANTS_WV::s_simple_reduce_recipe.end()");
    }
}

TEST(IoConstantsWv, ComplexReductionKeepsTheModeOfThePinThatStaysOn)
{
    const IO_CONSTANTS_WV::STANDARD_PAIRING hstl_and_1_2("HSTL_12", "1_2");
    EXPECT_EQ(complex_reduced("POWERUP_SE_LPRX_HPRX", hstl_and_1_2, false, false), "POWERUP_SE_LPRX_HPRX");
    // The first pin is off, so HSTL_12 is the key looked up; in the next check the key is 1_2.
    EXPECT_EQ(complex_reduced("POWERUP_SE_LPRX_HPRX", hstl_and_1_2, true, false), "POWERUP_SE_LPRX_1ON");
    EXPECT_EQ(complex_reduced("POWERUP_SE_LPRX_HPRX", hstl_and_1_2, false, true), "POWERUP_SE_HPRX_1ON");
    // Both off: the first pin's standard decides.
    EXPECT_EQ(complex_reduced("POWERUP_SE_LPRX_HPRX", hstl_and_1_2, true, true), "POWERUP_SE_LPRX_1ON");
    EXPECT_EQ(complex_reduced("POWERUP_SE_TX_1TERM", hstl_and_1_2, true, false), "POWERUP_SE_TX_1ON");
    EXPECT_EQ(complex_reduced("POWERUP_SE_TX_1TERM", hstl_and_1_2, false, true), "POWERUP_SE_TX_TERM_1ON");

    // The mode is looked up before the standard. POWERUP_SE_TX_2ON has just a simple recipe, so
    // the first lookup already fails.
    expect_failure([&] { complex_reduced("POWERUP_SE_TX_2ON", hstl_and_1_2, true, false); },
                   "find_complex_reduce1 != IO_CONSTANTS_WV::s_complex_reduce_recipe.end()");
    expect_failure(
        [&] {
            // Here the mode is found, but LVPECL is not among its inner keys, so the second lookup
            // fails.
            complex_reduced("POWERUP_SE_TX_1TERM", {"LVPECL", "1_2"}, true, false);
        },
        "find_complex_reduce2 != find_complex_reduce1->second.end()");
    // No flag: not even looked up.
    EXPECT_EQ(complex_reduced("NO_SUCH_MODE", hstl_and_1_2, false, false), "NO_SUCH_MODE");
}
