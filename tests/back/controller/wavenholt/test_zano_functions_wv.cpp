/*
 * Checks the WV helper functions by direct calls, with import lines written as maps from key to
 * text. The helpers for indexed keys put each index from 0 up to and including a highest one in
 * place of "@" in a template, then average, count or divide what they find under those keys. The
 * others read numbers out of names and paths or pick the most frequent entry of a map. Helpers
 * that can refuse their input return false and leave the output argument alone, which the tests
 * prove with a start value.
 */
#include "wavenholt/zano_functions_wv.h"

#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace WV = ZANO_IMPORT_FUNCTIONS_WV;

TEST(WvKeyTemplates, EveryPlaceholderTakesTheIndex)
{
    EXPECT_EQ(WV::expand_key_template("pin@#std@", 12), "pin12#std12");
    EXPECT_EQ(WV::expand_key_template("pin@", 0), "pin0");
    EXPECT_EQ(WV::expand_key_template("plain", 7), "plain");
    EXPECT_EQ(WV::expand_key_template("@", 4294967295u), "4294967295");

    // The second argument is the highest index, not the number of keys: 2 gives k0, k1 and k2, and
    // 0 still gives one key.
    const WV::EXPANDED_KEYS keys("k@", 2);
    // ASSERT ends the test here if the size is wrong, so that the subscripts below cannot reach
    // past the end.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], "k0");
    EXPECT_EQ(keys[2], "k2");
    EXPECT_EQ(WV::EXPANDED_KEYS("k@", 0).size(), 1u);
}

TEST(WvNumberAfterLastUnderscore, DigitsOnlyAfterTheLastUnderscore)
{
    struct CASE
    {
        const char* text;
        bool read;
        unsigned number;
    };
    // Only plain digits up to the end of the text are accepted, without sign or blank. Leading
    // zeros are read as decimal, so "007" gives 7. The largest 32-bit value is still read, a
    // larger one refused.
    const CASE cases[] = {
        {"ch_12", true, 12},
        {"a_b_007", true, 7},
        {"x_0", true, 0},
        {"nounderscore", false, 99},
        {"ends_", false, 99},
        {"ch_1a", false, 99},
        {"ch_ 1", false, 99},
        {"ch_-1", false, 99},
        {"ch_+1", false, 99},
        {"ch_99999999999", false, 99},
        {"ch_4294967295", true, 4294967295u},
        {"_5", true, 5},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A start value that no accepted case yields, so a refused text that still wrote a number
        // would show up.
        unsigned number = 99;
        EXPECT_EQ(WV::get_number_after_last_underscore(c.text, number), c.read);
        EXPECT_EQ(number, c.number);
    }
}

TEST(WvChannelLocation, FourPartPathsUpToTheHighestLocation)
{
    struct CASE
    {
        const char* path;
        const char* location; // null: refused
    };
    // The location is twice the number of the third part plus the number of the fourth: pair_2 and
    // ch_3 give 2 * 2 + 3 = 7. With x_10 and y_3 it is 23, which is accepted, while x_11 and y_3
    // would make 25 and are refused. Empty parts count, so "a//x_1/y_2" has four parts and a slash
    // at the end adds a fifth.
    const CASE cases[] = {
        {"top/tile/pair_2/ch_3", "7"},
        {"a/b/x_0/y_0", "0"},
        {"a/b/x_10/y_3", "23"},
        {"a/b/x_11/y_3", nullptr},
        {"a/b/x_4294967295/y_1", nullptr},
        {"a/b/x_0/y_4294967295", nullptr},
        {"a/x_1/y_2", nullptr},
        {"a/b/c/x_1/y_2", nullptr},
        {"a/b/x_1/y", nullptr},
        {"a/b/x/y_2", nullptr},
        {"a//x_1/y_2", "4"},
        {"a/b/x_1/y_2/", nullptr},
        {"", nullptr},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::string location = "unchanged";
        EXPECT_EQ(WV::channel_location_from_path(c.path, location), c.location != nullptr);
        EXPECT_EQ(location, c.location != nullptr ? c.location : "unchanged");
    }
}

TEST(WvAverageIndexedValue, OnlyIndexesWithTheWantedTextAndANumber)
{
    const IMPORT_LINE_TEXT line = {
        {"use0", "DQ"},  {"tr0", "10"},   // counted
        {"use1", "DQ"},  {"tr1", "abc"},  // not a number
        {"use2", "DQS"}, {"tr2", "1000"}, // other text
        {"use3", "DQ"},                   // no value
        {"tr4", "500"},                   // no check key
        {"use5", "DQ"},  {"tr5", "30"},   // counted
        {"use6", "DQ"},  {"tr6", "40"},   // beyond max_index 5
    };
    // (10 + 30) / 2: skipped indexes do not enter the divisor either.
    EXPECT_DOUBLE_EQ(WV::average_indexed_value(line, "use@", "DQ", "tr@", 5), 20.0);
    EXPECT_DOUBLE_EQ(WV::average_indexed_value(line, "use@", "DQ", "tr@", 0), 10.0);
    // With nothing to average the result is 0, not a division by zero.
    EXPECT_DOUBLE_EQ(WV::average_indexed_value(line, "use@", "none", "tr@", 6), 0.0);
    EXPECT_DOUBLE_EQ(WV::average_indexed_value(line, "use@", "DQ", "missing@", 6), 0.0);

    // Templates without "@" read the same keys for every index.
    const IMPORT_LINE_TEXT plain = {{"use", "DQ"}, {"tr", "12.5"}};
    EXPECT_DOUBLE_EQ(WV::average_indexed_value(plain, "use", "DQ", "tr", 9), 12.5);
}

TEST(WvIoStdSums, CountsPerStandardAndValueWithTheIgnoreList)
{
    const IMPORT_LINE_TEXT line = {
        {"std0", "SSTL"},  {"dir0", "in"},   {"std1", "SSTL"}, {"dir1", "in"}, {"std2", "SSTL"},
        {"dir2", "out"},   {"std3", "LVDS"}, {"dir3", "in"},   {"dir4", "in"}, // no standard
        {"std5", "NONE"},  {"dir5", "in"},                                     // ignored
        {"std6", "NONE2"}, {"dir6", "in"},                                     // not a whole match
        {"std7", "SSTL"},                                                      // no value
    };
    WV::IO_STD_SUMS sums;
    // The function adds to the map it is given and does not clear it, so earlier sums survive.
    sums["OLD"]["x"] = 4; // kept
    WV::collect_io_std_sums(7, "std@", {"NONE"}, "dir@", sums, line);
    const WV::IO_STD_SUMS expected = {
        {"LVDS", {{"in", 1}}}, {"NONE2", {{"in", 1}}}, {"OLD", {{"x", 4}}}, {"SSTL", {{"in", 2}, {"out", 1}}}};
    EXPECT_EQ(sums, expected);

    // The value comes before the standard in this call, the reverse of the nesting of the map. A
    // pair that was never counted gives 0.
    EXPECT_EQ(WV::get_io_std_sum(sums, "in", "SSTL"), 2u);
    EXPECT_EQ(WV::get_io_std_sum(sums, "out", "LVDS"), 0u);
    EXPECT_EQ(WV::get_io_std_sum(sums, "in", "HSTL"), 0u);

    // A key without "@" counts once per index.
    WV::IO_STD_SUMS plain;
    // The indexes 0 to 3 all read the same SSTL and "in" pair, which makes 4.
    WV::collect_io_std_sums(3, "std0", {}, "dir0", plain, line);
    EXPECT_EQ(WV::get_io_std_sum(plain, "in", "SSTL"), 4u);
}

TEST(WvIndexedTogglePercent, RatesOverClocksOfTheWantedIndexes)
{
    const IMPORT_LINE_TEXT line = {{"use0", "DQ"}, {"tr0", "100"}, {"f0", "400"},  {"use1", "DQ"}, {"tr1", "300"},
                                   {"f1", "400"},  {"use2", "CK"}, {"tr2", "900"}, {"f2", "100"}};
    // The wanted indexes 0 and 1 have a mean rate of 200 and a mean clock of 400, which is 50
    // percent. Index 2 is CK, so its rate of 900 stays out.
    EXPECT_DOUBLE_EQ(WV::indexed_toggle_percent(line, "use@", "DQ", "tr@", "f@", 2, 100.0), 50.0);
    EXPECT_DOUBLE_EQ(WV::indexed_toggle_percent(line, "use@", "none", "tr@", "f@", 2, 100.0), 0.0);
    // A rate without clock.
    EXPECT_DOUBLE_EQ(WV::indexed_toggle_percent(line, "use@", "DQ", "tr@", "none@", 2, 100.0), 2.0);

    const IMPORT_LINE_TEXT negative = {{"use0", "DQ"}, {"tr0", "-1"}, {"f0", "400"}};
    // A negative rate is not turned into a percentage but ends in a failure.
    expect_failure([&] { WV::indexed_toggle_percent(negative, "use@", "DQ", "tr@", "f@", 0, 100.0); },
                   "Unexpected case");
}

TEST(WvMostFrequentValue, TiesGoToTheFirstKey)
{
    // "b" and "c" both have 5, and the one that comes first in key order is returned. An empty map
    // gives an empty text with the count 0.
    EXPECT_EQ(WV::most_frequent_value({{"a", 3}, {"b", 5}, {"c", 5}}), std::make_pair(std::string("b"), uint32_t(5)));
    EXPECT_EQ(WV::most_frequent_value({{"z", 1}}), std::make_pair(std::string("z"), uint32_t(1)));
    EXPECT_EQ(WV::most_frequent_value({}), std::make_pair(std::string(), uint32_t(0)));
}
} // namespace
