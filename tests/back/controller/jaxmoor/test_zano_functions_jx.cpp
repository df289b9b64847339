/*
 * Checks the helpers that import rules build on: parameter reads, number parsing and printing,
 * overflow-checked counts, block readers, routing energies, utilization bins and paired
 * attributes. A test usually fills an IMPORT_DATA in memory with add_block_lines, passes it to a
 * collector and compares the output vector with values worked out by hand. Many output vectors
 * start with a marker entry such as 99 or -1.0, because collectors append rather than replace.
 * Failure texts are part of what is checked, including the condition texts of internal checks, so
 * rewording one breaks a test here. Tests that read power levels must set WTR_COMMON_DIR first.
 */
#include "jaxmoor/jx_logic_zano_import_constants.h"
#include "jaxmoor/zano_functions_jx.h"

#include "kazrin_voltage_field.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "import_data.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ZANO_IMPORT_FUNCTIONS_JX;

namespace
{
// Tests that need real power levels use this folder as WTR_COMMON_DIR, so their expected numbers
// depend on the data files kept there.
const std::string s_bundled_data = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// Positional parameters of the kinds, owned by the object.
class PARAMETERS
{
public:
    // Each value is a separate heap object, so the raw pointers in m_list stay valid while m_owned
    // grows and moves its unique_ptrs. Both vectors are filled in step, so index i means the same
    // parameter in each.
    PARAMETERS(std::initializer_list<PARAMETER_TEXT> texts)
    {
        for (const PARAMETER_TEXT& text : texts)
        {
            m_owned.push_back(make_value(text.type, text.text));
            m_list.push_back(m_owned.back().get());
        }
    }
    // The reference and the pointers in it are good only while this object lives, so a test keeps
    // the object in a named variable.
    const RULE_PARAMETER_LIST& list() const { return m_list; }

private:
    // Sole owner of the values that m_list points to. The unique_ptrs also keep the object from
    // being copied, which would leave a second m_list pointing at values it does not own.
    std::vector<std::unique_ptr<FIELD_VALUE>> m_owned;
    RULE_PARAMETER_LIST m_list;
};

// An import file whose "RAIL_VOLTAGES" block holds the lines.
IMPORT_DATA rail_voltages(const std::vector<IMPORT_LINE_TEXT>& lines)
{
    // Passing no lines, one line or several lets a test describe files with a missing, a unique or
    // an ambiguous core voltage.
    IMPORT_DATA data;
    add_block_lines(data, IMPORT_DATA::s_import_key_rail_voltages, lines);
    return data;
}

// The level as the power database stores it: a float.
double stored(float level)
{
    // Widening a float keeps its rounding error: 8.92e-12f as a double differs from the double
    // 8.92e-12. Expected values compared exactly must therefore take the same route through float.
    return static_cast<double>(level);
}
} // namespace

// ---------------------------------------------------------------------------
// Conventions
// ---------------------------------------------------------------------------

TEST(JxConventions, ParameterCountTextsKeepThePlural)
{
    // Three parameters are too many for the expected counts 0, 1 and 2 and too few for 5, so the
    // exact check is tried from both sides. The text says "1 parameters" for a count of one as
    // well.
    const PARAMETERS three{p_string("a"), p_string("b"), p_string("c")};
    for (const std::size_t expected : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}})
    {
        expect_failure([&] { check_parameter_count(three.list(), expected); },
                       "ERROR: Function expects " + std::to_string(expected) + " parameters.");
    }
    check_parameter_count(three.list(), 3);

    expect_failure([&] { check_minimum_parameter_count(three.list(), 4); },
                   "ERROR: Function expects 4 or more parameters.");
    // The minimum is inclusive: three parameters satisfy a minimum of 3, and a minimum of 0
    // accepts them too.
    check_minimum_parameter_count(three.list(), 3);
    check_minimum_parameter_count(three.list(), 0);
}

TEST(JxConventions, TypedParameterReads)
{
    const PARAMETERS parameters{p_bool("true"), p_unsigned("7"), p_string("x")};
    EXPECT_TRUE(bool_parameter(parameters.list(), 0));
    EXPECT_EQ(unsigned_parameter(parameters.list(), 1), 7u);
    // A parameter of another kind is refused by its getter; one beyond the
    // list by the index check.
    EXPECT_THROW(bool_parameter(parameters.list(), 2), ZAN_EXCEPTION);
    EXPECT_THROW(unsigned_parameter(parameters.list(), 0), ZAN_EXCEPTION);
    // Index 3 equals the size of the list, the first position beyond it, so this catches a bound
    // that is off by one.
    expect_failure([&] { unsigned_parameter(parameters.list(), 3); }, "index < parameters.size()");
}

TEST(JxConventions, LineNumbersParseByKind)
{
    // The values lie outside the range of a 32-bit int: -9000000000 needs 64 bits, and 4000000000
    // fits 32 bits only when unsigned. Parsing through a plain int would lose both.
    EXPECT_EQ(parse_long64("-9000000000"), -9000000000LL);
    EXPECT_DOUBLE_EQ(parse_double("2.5e8"), 2.5e8);
    EXPECT_EQ(parse_unsigned("4000000000"), 4000000000u);
    // The whole text has to be a number. Trailing letters are refused here, whereas standard_stoi
    // takes 64 from "64abc".
    expect_failure([] { parse_long64("12abc"); }, "Error converting value \"12abc\" to LONG64");
    expect_failure([] { parse_double("fast"); }, "Error converting value \"fast\" to DOUBLE");
    // A minus sign has to be refused outright, since C functions such as strtoul accept "-1" and
    // wrap it to a huge unsigned value.
    expect_failure([] { parse_unsigned("-1"); }, "Error converting value \"-1\" to UNSIGNED_INT");
}

TEST(JxConventions, StandardStoiReadsTheLeadingNumberWithItsOwnTexts)
{
    EXPECT_EQ(standard_stoi("64abc"), 64);
    EXPECT_EQ(standard_stoi("  -7"), -7);
    // The text of std::stoi exceptions differs between standard libraries, so both the exception
    // type and the exact wording are compared. ADD_FAILURE covers the case where nothing is
    // thrown, which would otherwise pass unnoticed.
    try
    {
        standard_stoi("abc");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    try
    {
        // 99999999999 is a well-formed number but exceeds the int maximum of 2147483647, so it
        // must give out_of_range and not invalid_argument.
        standard_stoi("99999999999");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
}

TEST(JxConventions, DoublesPrintWithSixDigits)
{
    EXPECT_EQ(format_fixed(100.0), "100.000000");
    EXPECT_EQ(format_fixed(0.25), "0.250000");
    EXPECT_EQ(format_fixed(-1.0 / 3.0), "-0.333333");
    // 1e20 is exactly representable as a double, so all its digits are printed and no exponent
    // appears.
    EXPECT_EQ(format_fixed(1e20), "100000000000000000000.000000");
    // Printed without printf, but always what "%f" prints, to the largest
    // values and half-way cases.
    for (const double value :
         {-0.0, 0.0000005, 0.0000015, 2.5e-7, 1e-320, 123456.7890125, 1.7976931348623157e308, -1e308,
          std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    {
        // The longest output has a sign, 309 integer digits, a point and six decimals; with the
        // terminator that is 318 characters, so 400 suffice.
        std::vector<char> expected(400);
        std::snprintf(expected.data(), expected.size(), "%f", value);
        // Comparing text instead of numbers lets NaN match itself and tells "-0.000000" from
        // "0.000000".
        EXPECT_EQ(format_fixed(value), expected.data()) << value;
    }
}

// A standard-library failure of a rule body reaches the user with the
// function, the block type and the row (the values so far plus one, counting
// on across block types), and keeps the original nested inside.
TEST(JxConventions, StandardErrorsGainTheirPlaceInTheFile)
{
    const std::string block = "mlab";
    // Two values already collected make the failing row number 3 in the message below.
    const std::vector<std::string> values = {"1", "2"};
    try
    {
        run_import_rule("ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_depth", &block, values, [] { standard_stoi("abc"); });
        ADD_FAILURE() << "no exception";
    }
    catch (const ZAN_EXCEPTION& e)
    {
        EXPECT_EQ(e.get_message(),
                  "ZANO_IMPORT_FUNCTIONS_JX::jx_ver6_mlab_depth failed on block \"mlab\" at row 3: invalid stoi "
                  "argument");
        // Callers can still get at the original error: rethrow_if_nested throws the
        // std::invalid_argument stored inside the new exception.
        EXPECT_THROW(std::rethrow_if_nested(e), std::invalid_argument);
    }

    // Failures of our own pass unchanged; a body that succeeds returns.
    expect_failure([&] { run_import_rule("f", &block, values, [] { parse_long64("x"); }); },
                   "Error converting value \"x\" to LONG64");
    // The flag shows that the body really ran; a run_import_rule that returned without calling it
    // would otherwise look like success.
    bool ran = false;
    run_import_rule("f", &block, values, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(JxConventions, CountArithmeticRefusesToWrap)
{
    const int64_t largest = std::numeric_limits<int64_t>::max();
    const int64_t smallest = std::numeric_limits<int64_t>::min();
    // Addition, subtraction, multiplication and division share this one text, even where the
    // result falls below the smallest count.
    const std::string overflow = "The counts of the import file add up to more than the largest supported count (" +
                                 std::to_string(largest) + ").";
    EXPECT_EQ(add_counts(largest - 1, 1), largest);
    EXPECT_EQ(multiply_counts(3, -4), -12);
    // Division truncates toward zero as in C++: -7 / 2 is -3.5 and becomes -3, where rounding down
    // would give -4.
    EXPECT_EQ(divide_counts(-7, 2), -3);
    EXPECT_EQ(subtract_counts(5, 7), -2);
    expect_failure([&] { add_counts(largest, 1); }, overflow);
    expect_failure([&] { subtract_counts(smallest, 1); }, overflow);
    // largest / 2 + 1 is 2^62, so doubling it gives 2^63, exactly one more than the largest count.
    expect_failure([&] { multiply_counts(largest / 2 + 1, 2); }, overflow);
    // The one quotient that overflows: negating -2^63 gives 2^63, which int64_t cannot hold. A
    // zero divisor is a separate failure with its own text.
    expect_failure([&] { divide_counts(smallest, -1); }, overflow);
    expect_failure([&] { divide_counts(1, 0); }, "divisor != 0");

    EXPECT_EQ(truncate_to_int64(2.9), 2);
    EXPECT_EQ(truncate_to_int64(-2.9), -2);
    expect_failure([] { truncate_to_int64(std::nan("")); },
                   "The import file holds a rate that is not a finite number.");
    // 1e300 is finite, so it passes the NaN kind of check and must be stopped by a range check;
    // converting it to int64_t directly would be undefined behaviour.
    EXPECT_THROW(truncate_to_int64(1e300), ZAN_EXCEPTION);
}

// ---------------------------------------------------------------------------
// Block readers
// ---------------------------------------------------------------------------

TEST(JxBlockReaders, AbsentKeysReadZeroAndMissingBlocksNothing)
{
    // Block "a" has two lines and only the first carries COUNT, so the second shows what an absent
    // key contributes.
    IMPORT_DATA data;
    add_block_lines(data, "a", {{{"COUNT", "3"}}, {{"other", "x"}}});
    add_block_lines(data, "b", {{{"COUNT", "-4"}}});

    std::vector<int64_t> counts = {99};
    // Values follow the order of the requested names, not the order in which blocks were added: -4
    // from "b", nothing for "missing", then 3 and 0 from "a". The result is true although one line
    // lacks the key.
    EXPECT_TRUE(collect_block_values_as_long64(&data, {"b", "missing", "a"}, "COUNT", counts));
    EXPECT_EQ(counts, (std::vector<int64_t>{99, -4, 3, 0}));

    std::vector<double> rates;
    // Zeros are still appended, one per line, when no line has the key. Only the false result
    // tells this apart from lines that really hold 0.
    EXPECT_FALSE(collect_block_values_as_double(&data, {"a"}, "toggle_rate", rates));
    EXPECT_EQ(rates, (std::vector<double>{0.0, 0.0}));

    std::vector<double> none;
    EXPECT_FALSE(collect_block_values_as_double(&data, {"missing"}, "COUNT", none));
    EXPECT_TRUE(none.empty());

    add_block_lines(data, "c", {{{"COUNT", "many"}}});
    // Only an absent key reads as zero; a COUNT that is present but not a number fails.
    expect_failure([&] { collect_block_values_as_long64(&data, {"c"}, "COUNT", counts); },
                   "Error converting value \"many\" to LONG64");
}

// ---------------------------------------------------------------------------
// Routing energy
// ---------------------------------------------------------------------------

TEST(JxRoutingEnergy, BusiestOutputDecides)
{
    struct CASE
    {
        const char* what;
        IMPORT_LINE_TEXT line;
        double energy;
    };
    // The energy is routing / 1000 / toggle rate, and the cases differ in which toggle rate is
    // picked. In the first, a has ratio 100 / 1000 = 0.1 and b has 50 / 100 = 0.5, so b's rate
    // gives 5 / 1000 / 50 = 0.0001. In the second, both ratios are 0.1 and a stays, giving
    // 0.00005. With ratio 0 no output is chosen, so the line's own rate 2 is used instead of a's
    // 8.
    const std::vector<CASE> cases = {
        {"the strictly higher toggle-to-clock ratio wins",
         {{"routing", "5"},
          {"a#toggle_rate", "100"},
          {"a#clock_rate", "1000"},
          {"b#toggle_rate", "50"},
          {"b#clock_rate", "100"}},
         5.0 / 1000 / 50},
        {"an equal ratio leaves the first choice",
         {{"routing", "5"},
          {"a#toggle_rate", "100"},
          {"a#clock_rate", "1000"},
          {"b#toggle_rate", "20"},
          {"b#clock_rate", "200"}},
         5.0 / 1000 / 100},
        {"an output without its toggle rate is skipped",
         {{"routing", "4"}, {"a#clock_rate", "10"}, {"b#toggle_rate", "8"}, {"b#clock_rate", "100"}},
         4.0 / 1000 / 8},
        {"an output without clock rate has ratio 0: the line's own toggle rate",
         {{"routing", "4"}, {"a#toggle_rate", "8"}, {"toggle_rate", "2"}},
         4.0 / 1000 / 2},
        {"average_value0 stands in for routing", {{"average_value0", "3"}, {"toggle_rate", "6"}}, 3.0 / 1000 / 6},
        {"no toggle rate at all gives 0", {{"routing", "3"}}, 0.0},
        {"a zero toggle rate gives 0", {{"routing", "3"}, {"toggle_rate", "0"}}, 0.0},
    };
    for (const CASE& c : cases)
    {
        IMPORT_DATA data;
        add_block_lines(data, "full_alm", {c.line});
        std::vector<double> energies;
        collect_routing_energy_per_line(&data, {"full_alm"}, {"a", "b"}, energies);
        // ASSERT stops the test here if the count is wrong, so energies[0] is never read from an
        // empty vector.
        ASSERT_EQ(energies.size(), 1u) << c.what;
        EXPECT_DOUBLE_EQ(energies[0], c.energy) << c.what;
    }
}

TEST(JxRoutingEnergy, OneEnergyPerLineAndTheRoutingKeyIsRequired)
{
    IMPORT_DATA data;
    add_block_lines(data, "x", {{{"routing", "1"}, {"toggle_rate", "1"}}, {{"routing", "2"}, {"toggle_rate", "1"}}});
    add_block_lines(data, "y", {{{"routing", "3"}, {"toggle_rate", "1"}}});
    std::vector<double> energies = {-1.0};
    // With no output names, each line falls back to its own toggle rate: 3 / 1000 / 1 = 0.003 for
    // "y". The unknown block "none" adds no entry, so entries line up with the lines of the blocks
    // that exist.
    collect_routing_energy_per_line(&data, {"y", "none", "x"}, {}, energies);
    EXPECT_EQ(energies, (std::vector<double>{-1.0, 0.003, 0.001, 0.002}));

    add_block_lines(data, "z", {{{"toggle_rate", "1"}}});
    // A line with neither routing nor average_value0 is an error, unlike a missing toggle rate,
    // which gives an energy of 0.
    expect_failure([&] { collect_routing_energy_per_line(&data, {"z"}, {}, energies); },
                   "routing_iter != line_hash.end()");
}

// ---------------------------------------------------------------------------
// Unsupported blocks
// ---------------------------------------------------------------------------

TEST(JxUnsupportedBlocks, OneWarningPerPresentBlockUnderItsWorksheet)
{
    IMPORT_DATA data;
    add_block_lines(data, "M10K block", {{{"COUNT", "1"}}, {{"COUNT", "1"}}, {{"COUNT", "1"}}});
    add_block_lines(data, "DSP block", {{{"COUNT", "1"}}});
    // Present in the file but not asked for below, so it must not produce a warning.
    add_block_lines(data, "lutram", {{{"COUNT", "1"}}});

    IMPORT_WARNINGS_BY_PAGE warnings;
    warnings["RAM"] = {"earlier warning"};
    // Each entry pairs a worksheet with its unsupported block types. "absent block" has no rows
    // and yields no warning, and the new RAM warning goes after the earlier one.
    report_unsupported_import_blocks(&data, {{"RAM", {"M10K block", "absent block"}}, {"DSP", {"DSP block"}}},
                                     warnings);

    // The wording follows the row count: "are 3 rows ... were" against "is 1 row ... was".
    const IMPORT_WARNINGS_BY_PAGE expected = {
        {"RAM",
         {"earlier warning",
          "The \"M10K block\" block type is not supported by this version of the Wattrel. There are 3 rows with data "
          "for this block in the file provided that were not imported."}},
        {"DSP",
         {"The \"DSP block\" block type is not supported by this version of the Wattrel. There is 1 row with data "
          "for this block in the file provided that was not imported."}},
    };
    EXPECT_EQ(warnings, expected);
}

// ---------------------------------------------------------------------------
// Bins and thresholds
// ---------------------------------------------------------------------------

TEST(JxUtilizationFactor, BinsAtAndBetweenThresholds)
{
    const std::vector<double> thresholds = {0.5, 1.0};
    struct CASE
    {
        double value;
        unsigned bin;
    };
    // A bin is 1 plus the number of thresholds strictly below the value, so a value equal to a
    // threshold stays in the lower bin: 0.5 gives 1, 0.6 and 1.0 give 2, 1.5 gives 3.
    for (const CASE& c : std::vector<CASE>{{-1.0, 1}, {0.5, 1}, {0.6, 2}, {1.0, 2}, {1.5, 3}})
        EXPECT_EQ(utilization_factor_bin(thresholds, c.value), c.bin) << c.value;
    // NaN lands in the last bin, as if every "value <= threshold" test had failed. With no
    // thresholds the last bin is also the first, hence 1.
    EXPECT_EQ(utilization_factor_bin(thresholds, std::nan("")), 3u);
    EXPECT_EQ(utilization_factor_bin({}, 1e9), 1u);
    EXPECT_EQ(utilization_factor_bin({}, std::nan("")), 1u);
}

// The thresholds are the midpoints of the bundled levels at the file's VCC,
// or at the voltage field's default when the database lacks that voltage.
TEST(JxUtilizationFactor, ThresholdsFromTheBundledLevels)
{
    const SCOPED_ENV common("WTR_COMMON_DIR", s_bundled_data);
    // The calls below receive only s_field, so the field object with its default of 900 is created
    // before them and kept until the test ends.
    const KAZRIN_VOLTAGE_FIELD voltage("900");

    IMPORT_DATA at_850 = rail_voltages({{{"VCC", "0.85"}}});
    std::vector<double> thresholds = {-1.0};
    // Three levels give two thresholds, each halfway between neighbours: (8.92e-12 + 1.427e-11) /
    // 2 is about 1.16e-11, and (1.427e-11 + 2.141e-11) / 2 is about 1.78e-11. They are appended
    // after the -1.0 marker.
    utilization_factor_thresholds_at_vcc("la_lab", "le_comb", 3, KAZRIN_VOLTAGE_FIELD::s_field, &at_850, thresholds,
                                         ZAN_FAMILY::KAZRIN);
    EXPECT_EQ(thresholds, (std::vector<double>{-1.0, (stored(8.92e-12f) + stored(1.427e-11f)) * 0.5,
                                               (stored(1.427e-11f) + stored(2.141e-11f)) * 0.5}));

    // All nine levels ascend, so do their midpoints.
    thresholds.clear();
    utilization_factor_thresholds_at_vcc("clock", "KZ4", 9, KAZRIN_VOLTAGE_FIELD::s_field, &at_850, thresholds,
                                         ZAN_FAMILY::KAZRIN);
    ASSERT_EQ(thresholds.size(), 8u);
    for (std::size_t i = 0; i + 1 < thresholds.size(); ++i)
        EXPECT_LT(thresholds[i], thresholds[i + 1]);
    // Together with the ascending order checked above, a positive first threshold makes all eight
    // positive.
    EXPECT_GT(thresholds.front(), 0.0);

    // 0.95 V is a voltage name the database lacks; 0.875 V none at all: both
    // fall back to the default's 900MV.
    for (const char* vcc : {"0.95", "0.875"})
    {
        IMPORT_DATA other = rail_voltages({{{"VCC", vcc}}});
        thresholds.clear();
        utilization_factor_thresholds_at_vcc("la_lab", "le_ff_q", 2, KAZRIN_VOLTAGE_FIELD::s_field, &other, thresholds,
                                             ZAN_FAMILY::KAZRIN);
        // The expected midpoint is built from levels read directly at 0.9 V, so this case does not
        // repeat numbers from the data files.
        const double level1 = read_power_database_level(ZAN_FAMILY::KAZRIN, "la_lab", "le_ff_q", "1", "0.9V", "");
        const double level2 = read_power_database_level(ZAN_FAMILY::KAZRIN, "la_lab", "le_ff_q", "2", "0.9V", "");
        EXPECT_EQ(thresholds, (std::vector<double>{(level1 + level2) * 0.5})) << vcc;
    }

    // No level, or one, gives no threshold.
    thresholds.clear();
    utilization_factor_thresholds_at_vcc("la_lab", "le_comb", 1, KAZRIN_VOLTAGE_FIELD::s_field, &at_850, thresholds,
                                         ZAN_FAMILY::KAZRIN);
    // The vector is not cleared between the two calls, so the final check covers one level and no
    // level together.
    utilization_factor_thresholds_at_vcc("la_lab", "le_comb", 0, KAZRIN_VOLTAGE_FIELD::s_field, &at_850, thresholds,
                                         ZAN_FAMILY::KAZRIN);
    EXPECT_TRUE(thresholds.empty());
}

TEST(JxUtilizationFactor, ThresholdFailures)
{
    const SCOPED_ENV common("WTR_COMMON_DIR", s_bundled_data);
    const KAZRIN_VOLTAGE_FIELD voltage("900");
    std::vector<double> thresholds;
    // Taking the data by value gives the function a private object to point to, so temporaries and
    // the const loop variable below can be passed. Thresholds are appended to the shared vector,
    // so it has to be cleared before each comparison.
    const auto thresholds_of = [&](IMPORT_DATA data, const std::string& item, unsigned count) {
        utilization_factor_thresholds_at_vcc("la_lab", item, count, KAZRIN_VOLTAGE_FIELD::s_field, &data, thresholds,
                                             ZAN_FAMILY::KAZRIN);
    };

    // A file without one core voltage to read the levels at (no rail-voltage
    // line, two of them, or one without VCC) has them read at the field's
    // default, as at a core voltage of 0.9 V; the check of the export's
    // values names what the file lacks.
    thresholds_of(rail_voltages({{{"VCC", "0.9"}}}), "le_comb", 3);
    const std::vector<double> at_default = thresholds;
    // Without this check, the comparisons below could pass by matching one empty vector with
    // another.
    ASSERT_EQ(at_default.size(), 2u);
    for (const IMPORT_DATA& data : {IMPORT_DATA(), rail_voltages({{{"VCC", "0.9"}}, {{"VCC", "0.8"}}}),
                                    rail_voltages({{{"VCCIO", "1.8"}}})})
    {
        thresholds.clear();
        thresholds_of(data, "le_comb", 3);
        EXPECT_EQ(thresholds, at_default);
    }
    thresholds.clear();
    // Nine levels are accepted for the clock item in the previous test, so ten is the first count
    // over the limit.
    expect_failure(
        [&] {
            thresholds_of(rail_voltages({{{"VCC", "0.9"}}}), "le_comb", 10);
        },
        "level_count <= s_max_level_count");
    // An item the database lacks leads nowhere at either voltage.
    expect_failure([&] { thresholds_of(rail_voltages({{{"VCC", "0.9"}}}), "KZ4", 3); }, "data != nullptr");
    // Neither failed call left a partial result in the output vector.
    EXPECT_TRUE(thresholds.empty());
}

TEST(JxPowerDatabaseLevel, MissingTreeAndPathInsideTheTree)
{
    // Declared before the environment guard and so destroyed after it: the variable is restored
    // before the folder it names goes away.
    TEMP_DIR common;
    const SCOPED_ENV env("WTR_COMMON_DIR", common.path().string());
    // The value node of level 1 has a child: the path ends inside the tree.
    common.write("wtr/engine/pdb/ddb_wavenholt_clock_pwr.pdb", "power_db\n"
                                                               "  clock\n"
                                                               "    KZ4\n"
                                                               "      levels\n"
                                                               "        1\n"
                                                               "          vccl\n"
                                                               "            0.9V\n"
                                                               "              value\n"
                                                               "                levels = 1\n"
                                                               "        2\n"
                                                               "          vccl\n"
                                                               "            900MV\n"
                                                               "              value = 2.5\n");
    expect_failure([] { read_power_database_level(ZAN_FAMILY::WAVENHOLT, "clock", "KZ4", "1", "0.9V", "900MV"); },
                   "data->is_leaf()");
    // Level 2 has no "0.9V" node, so the second voltage name is tried and finds 2.5 under "900MV".
    // When that name is missing too, as with "800MV", the lookup fails.
    EXPECT_DOUBLE_EQ(read_power_database_level(ZAN_FAMILY::WAVENHOLT, "clock", "KZ4", "2", "0.9V", "900MV"), 2.5);
    expect_failure([] { read_power_database_level(ZAN_FAMILY::WAVENHOLT, "clock", "KZ4", "2", "0.9V", "800MV"); },
                   "data != nullptr");
    // Only a clock tree was written to the folder, so for la_lab there is no root to start from, a
    // different failure from a path missing inside a tree.
    expect_failure([] { read_power_database_level(ZAN_FAMILY::WAVENHOLT, "la_lab", "le_comb", "1", "0.9V", ""); },
                   "utn_root != nullptr");
}

// ---------------------------------------------------------------------------
// Paired attributes
// ---------------------------------------------------------------------------

TEST(JxPairedAttributes, KeysInByteOrderWithTheLineCount)
{
    IMPORT_DATA data;
    add_block_lines(data, "clock",
                    {{{"COUNT", "4"},
                      {"b#fanout", "10"},
                      {"b#toggle_rate", "2e8"},
                      {"a#fanout", "20"},
                      {"a#toggle_rate", "1e8"},
                      {"B#fanout", "5"},
                      {"B#toggle_rate", "3e8"}}});
    // A line with COUNT 0 still yields its pair. This block was added second, yet its pair comes
    // first below, because the order of the block name list decides.
    add_block_lines(data, "cc_dcm_h_t", {{{"COUNT", "0"}, {"x#fanout", "1"}, {"x#toggle_rate", "7"}}});

    std::vector<PAIRED_ATTRIBUTE_VALUE> pairs = {{"before", 9}};
    collect_paired_attribute_values("fanout", "toggle_rate", &data,
                                    JX_LOGIC_ZANO_IMPORT_CONSTANTS::clock_cell_block_names, pairs, "");
    // Each pair holds the toggle rate text and the COUNT of its line; the fanout value only
    // selects the key. Upper case sorts before lower case in byte order, so B (3e8) precedes a
    // (1e8) and b (2e8), whatever order the keys were written in.
    const std::vector<PAIRED_ATTRIBUTE_VALUE> expected = {{"before", 9}, {"7", 0}, {"3e8", 4}, {"1e8", 4}, {"2e8", 4}};
    EXPECT_EQ(pairs, expected);
}

TEST(JxPairedAttributes, MissingPartnerTakesTheDefaultOrFails)
{
    IMPORT_DATA data;
    add_block_lines(data, "clock", {{{"COUNT", "2"}, {"a#fanout", "20"}, {"b#fanout", "3"}, {"b#toggle_rate", "9"}}});

    std::vector<PAIRED_ATTRIBUTE_VALUE> pairs;
    // Output a has a fanout but no toggle rate, so its pair takes the default "0.125", while b
    // keeps its own 9. The count is 2 for both, as they share a line.
    collect_paired_attribute_values("fanout", "toggle_rate", &data, {"clock"}, pairs, "0.125");
    EXPECT_EQ(pairs, (std::vector<PAIRED_ATTRIBUTE_VALUE>{{"0.125", 2}, {"9", 2}}));

    expect_failure([&] { collect_paired_attribute_values("fanout", "toggle_rate", &data, {"clock"}, pairs, ""); },
                   "match_iter != ordered_line_hash.end()");

    IMPORT_DATA uncounted;
    add_block_lines(uncounted, "clock", {{{"a#fanout", "20"}}});
    // COUNT is mandatory here, even with a default for the partner, whereas the block readers
    // above treat an absent COUNT as zero.
    expect_failure([&] { collect_paired_attribute_values("fanout", "toggle_rate", &uncounted, {"clock"}, pairs, "1"); },
                   "count_iter != line_hash.end()");
}

// Lines read from a file (compact lines) and lines of many keys (sorted once
// before the search) give the pairs in the same byte order as short lines.
TEST(JxPairedAttributes, FileLinesAndLongLinesKeepTheByteOrder)
{
    std::string long_line = "BLOCK,clock,COUNT,3";
    std::vector<PAIRED_ATTRIBUTE_VALUE> expected;
    // Twenty outputs written in reverse order: o00 .. o19 in byte order.
    for (int i = 19; i >= 0; --i)
    {
        // The zero padding makes byte order agree with numeric order; without it, "o10" would sort
        // before "o2" and the expected list would be wrong.
        const std::string name = (i < 10 ? "o0" : "o") + std::to_string(i);
        long_line += "," + name + "#fanout," + std::to_string(i) + "," + name + "#toggle_rate,t" + std::to_string(i);
    }
    for (int i = 0; i < 20; ++i)
        expected.emplace_back("t" + std::to_string(i), 3);
    // The second line of the file lists b before a, so 1e8 ahead of 2e8 shows that short lines are
    // sorted as well. Pairs of different lines are not mixed: the twenty of the long line come
    // first.
    expected.emplace_back("1e8", 2);
    expected.emplace_back("2e8", 2);

    const TEMP_DIR folder;
    const std::string path = folder.write("paired.mwtr", "ZANTHEM_FILE_FORMAT_VERSION,10.1\n" + long_line +
                                                             "\nBLOCK,clock,COUNT,2,b#toggle_rate,2e8,b#fanout,1,"
                                                             "a#fanout,5,a#toggle_rate,1e8\n");
    const IMPORT_DATA from_file(path);
    std::vector<PAIRED_ATTRIBUTE_VALUE> pairs;
    collect_paired_attribute_values("fanout", "toggle_rate", &from_file, {"clock"}, pairs, "");
    EXPECT_EQ(pairs, expected);

    // The same lines once made into hash maps.
    IMPORT_DATA as_maps(path);
    // More than a check: this call is what turns the compact lines into hash maps, so it has to
    // stay ahead of the collection below. Without it the second half would only repeat the first.
    ASSERT_NE(as_maps.get_data_for_block("clock"), nullptr);
    pairs.clear();
    collect_paired_attribute_values("fanout", "toggle_rate", &as_maps, {"clock"}, pairs, "");
    EXPECT_EQ(pairs, expected);
}

// With an empty suffix every key pairs with the key + the other suffix.
TEST(JxPairedAttributes, EmptySuffixVisitsEveryKey)
{
    IMPORT_DATA data;
    // In byte order the keys are COUNT, a and a_mode. COUNT_mode and a_mode_mode do not exist, so
    // the first and third take "none", while a finds a_mode and gives "fast". COUNT is thus
    // visited as a key besides supplying the count 1.
    add_block_lines(data, "b", {{{"COUNT", "1"}, {"a", "x"}, {"a_mode", "fast"}}});
    std::vector<PAIRED_ATTRIBUTE_VALUE> pairs;
    collect_paired_attribute_values("", "_mode", &data, {"b"}, pairs, "none");
    EXPECT_EQ(pairs, (std::vector<PAIRED_ATTRIBUTE_VALUE>{{"none", 1}, {"fast", 1}, {"none", 1}}));
}
