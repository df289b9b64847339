// The ADC-die checks of the Kazrin family, and the shape all Kazrin checks
// share, over rows written directly into a manager.

#include "kz_check_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// The same type name goes into the manager through add_rows and into the check through the
// "configuration" parameter of adc_call, so the two must agree for a check to find its rows.
const std::string s_rows = "adc_rows";

// One ADC row; sleep_up is the second sleep level of the raw-mode check.
struct ADC_ROW
{
    std::string die = "d0";
    // A port of -1 marks an unused port.
    int port = 0;
    // The default is neither the "x8" nor the "raw" value that adc_call passes, so a default row
    // is in neither special mode.
    std::string df = "x1";
    // This field serves both as the sleep level of the x8F check and as the first of the two
    // levels of the raw-mode check.
    std::string sleep = "awake";
    std::string sleep_up = "awake";
    double rate = 100.0;
};

// The order of the list matters: the expected messages count rows from 1 in the order they are
// added here. The cell names must match the field names that adc_call passes as parameters.
void add_rows(CHECK_ROWS_MANAGER& manager, const std::vector<ADC_ROW>& rows)
{
    for (const ADC_ROW& row : rows)
        manager.row(s_rows, {s_cell("die", row.die), i_cell("port", row.port), s_cell("df", row.df),
                             s_cell("sleep", row.sleep), s_cell("sleep_up", row.sleep_up), d_cell("rate", row.rate)});
}

// The named parameters of the check over the rows.
CHECK_CALL adc_call(const std::string& name)
{
    // The order of these first entries is relied on: the shared-failure test reaches
    // "configuration" at index 1 and "category" at index 2.
    CHECK_CALL call{name,
                    {},
                    {{"page_name", p_string("ADC")},
                     {"configuration", p_string(s_rows)},
                     {"category", p_string("c")},
                     {"adc_die_id", p_string("die")}}};
    // One parameter set serves all four checks, which is why "df" and "adc_df" name the same
    // field, as do "sleep_level" and "sleep_level_down". Some values are field names, while
    // "deep", "x8" and "raw" are cell contents to look for and "the receiver" is wording that ends
    // up in the x8F message.
    const std::vector<std::pair<std::string, std::string>> more = {{"sleep_level", "sleep"},
                                                                   {"port_id", "port"},
                                                                   {"df", "df"},
                                                                   {"deep_sleep_value", "deep"},
                                                                   {"df_8f", "x8"},
                                                                   {"direction", "the receiver"},
                                                                   {"sample_rate", "rate"},
                                                                   {"sleep_level_down", "sleep"},
                                                                   {"sleep_level_up", "sleep_up"},
                                                                   {"adc_df", "df"},
                                                                   {"raw_mode_df", "raw"}};
    for (const auto& parameter : more)
        call.named.emplace_back(parameter.first, p_string(parameter.second));
    return call;
}

// Runs one check over a fresh manager, so no rows carry over between cases. The result holds
// findings in order, or a single "!" text if the check throws.
std::vector<std::string> run_adc(const std::string& name, const std::vector<ADC_ROW>& rows)
{
    CHECK_ROWS_MANAGER manager;
    // Registers the type even when the list is empty; without it an empty list would look like an
    // unknown type, which fails instead of giving no findings.
    manager.no_rows(s_rows);
    add_rows(manager, rows);
    return run_check(adc_call(name), &manager);
}

// Builds the form run_check produces: the page comes from the "page_name" parameter, and 1 is the
// message type expected of every finding here.
std::string error(const std::string& message)
{
    return "ADC|1|" + message;
}

// The die in the text is fixed, so cases that expect this finding must put the conflict on d0.
std::string x8f(int x8f_row, int other_row)
{
    return error("Error: Row " + std::to_string(x8f_row) +
                 " indicates that die d0 is in user mode x8F for the receiver. Therefore, all active ports on this "
                 "die must also be in x8F mode for the receiver. This conflicts with settings entered on Row " +
                 std::to_string(other_row) + ".");
}

// Takes the repeating row before the first one, the reverse of rate_mismatch.
std::string duplicate_port(int row, int first)
{
    return error("Error: Row " + std::to_string(row) +
                 " duplication of ports detected. This port is already specified on row " + std::to_string(first) +
                 ".");
}

std::string rate_mismatch(int first, int row)
{
    return error("Error: Sample rate of a die must be consistent across all ports. Inconsistency detected on rows " +
                 std::to_string(first) + " and " + std::to_string(row) + ".");
}

// The raw row comes first in the text even when it is the later row, as in raw_conflict(2, 1).
std::string raw_conflict(int raw, int non_raw)
{
    return error("Error: Row " + std::to_string(raw) +
                 " indicates that the tile is operating in raw mode (decimation factor of 1). Therefore, only port "
                 "of ID 0 can be active. This conflicts with the active port on Row " +
                 std::to_string(non_raw) + ".");
}

const std::vector<std::string> s_adc_checks = {"check_8F_settings", "check_adc_ports",
                                               "check_adc_sample_rate_consistency", "check_raw_mode_settings"};
} // namespace

TEST(KazrinAdcChecks, EmptyTypeGivesNothingAndTheSharedFailures)
{
    for (const std::string& name : s_adc_checks)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(run_adc(name, {}).empty());

        CHECK_ROWS_MANAGER manager;
        // These two default rows share die d0 and port 0, so the port check would have a duplicate
        // to report. The exact comparisons below show that a failure is returned alone, without
        // findings.
        add_rows(manager, {{}, {}});
        CHECK_CALL with_unnamed = adc_call(name);
        with_unnamed.parameters.push_back(p_string("extra"));
        EXPECT_EQ(run_check(with_unnamed, &manager),
                  std::vector<std::string>{"!ERROR: Function expects exactly 0 un-named parameters"});

        CHECK_CALL without_category = adc_call(name);
        // Removes "category", a parameter the check has to look up.
        without_category.named.erase(without_category.named.begin() + 2);
        EXPECT_EQ(run_check(without_category, &manager), std::vector<std::string>{"!iter != container.end()"});

        CHECK_CALL unknown_type = adc_call(name);
        unknown_type.named[1].second = p_string("no_such_rows");
        // The size is asserted first because the next line indexes the result. Only the leading
        // "!" is compared, which leaves the wording of this failure open.
        ASSERT_EQ(run_check(unknown_type, &manager).size(), 1u);
        EXPECT_EQ(run_check(unknown_type, &manager)[0].substr(0, 1), "!");
    }
}

TEST(KazrinAdcChecks, ListsOfAnotherLengthFailWithTheirConditions)
{
    // Each entry pairs a field to shorten with the condition text the check should fail with. With
    // two rows stored, the shortened list has one value against a row count of two.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> cases = {
        {"check_8F_settings",
         {{"sleep", "sleep_levels.size() == num_rows"},
          {"port", "port_ids.size() == num_rows"},
          {"df", "dfs.size() == num_rows"}}},
        {"check_adc_ports", {{"port", "port_ids.size() == num_rows"}}},
        {"check_adc_sample_rate_consistency",
         {{"rate", "sample_rates.size() == num_rows"}, {"port", "port_ids.size() == num_rows"}}},
        {"check_raw_mode_settings",
         {{"sleep", "sleep_level_downs.size() == num_rows"},
          {"sleep_up", "sleep_level_ups.size() == num_rows"},
          {"df", "adc_dfs.size() == num_rows"}}},
    };
    for (const auto& check : cases)
        for (const auto& field : check.second)
        {
            SCOPED_TRACE(check.first + " " + field.first);
            CHECK_ROWS_MANAGER manager;
            add_rows(manager, {{}, {}});
            // The value is dropped when the field is read, so the stored rows stay complete and
            // this can be set after adding them.
            manager.short_field = field.first;
            EXPECT_EQ(run_check(adc_call(check.first), &manager), std::vector<std::string>{"!" + field.second});
        }
}

TEST(KazrinAdcChecks, X8fModeBindsEveryActivePortOfItsDie)
{
    // In the first case rows 2 and 3 are both x8F, yet row 2 is named in both findings. Row 1 is
    // reported although it precedes the x8F row, so the order of rows on a die does not hide a
    // conflict.
    const std::vector<std::pair<std::vector<ADC_ROW>, std::vector<std::string>>> cases = {
        // One x8F row and two other active rows; a second x8F row adds nothing.
        {{{"d0", 0, "x1"}, {"d0", 1, "x8"}, {"d0", 2, "x8"}, {"d0", 3, "x2"}}, {x8f(2, 1), x8f(2, 4)}},
        // Unused ports and deep-sleeping rows never take part, whatever they hold.
        {{{"d0", -1, "x8"}, {"d0", 1, "x1"}, {"d0", 2, "x8", "deep"}}, {}},
        {{{"d0", 0, "x8"}, {"d0", -1, "x1"}, {"d0", 2, "x1", "deep"}}, {}},
        // Dies are apart: the x8F row of one die says nothing of another.
        {{{"d1", 0, "x8"}, {"d0", 1, "x1"}, {"d1", 1, "x8"}}, {}},
        // Values compare exactly.
        {{{"d0", 0, "X8"}, {"d0", 1, "x1"}}, {}},
    };
    // Whole lists are compared, so the order and number of findings count as well as their text.
    for (const auto& c : cases)
        EXPECT_EQ(run_adc("check_8F_settings", c.first), c.second);
}

TEST(KazrinAdcChecks, EveryRepeatOfAPortNamesItsFirstRow)
{
    // Three rows with the same port give (2, 1) and (3, 1), not (3, 2): a repeat is measured
    // against the first use, not the previous one. In the second case port 3 occurs on both dies,
    // and only its second use on d1 is a duplicate.
    const std::vector<std::pair<std::vector<ADC_ROW>, std::vector<std::string>>> cases = {
        {{{"d0", 3}, {"d0", 3}, {"d0", 3}}, {duplicate_port(2, 1), duplicate_port(3, 1)}},
        {{{"d0", 3}, {"d1", 3}, {"d0", 4}, {"d1", 3}}, {duplicate_port(4, 2)}},
        {{{"d0", -1}, {"d0", -1}}, {}},
        // The key joins die and port: die "d0_1" port 2 is not die "d0" port 12.
        {{{"d0_1", 2}, {"d0", 12}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_adc("check_adc_ports", c.first), c.second);
}

TEST(KazrinAdcChecks, OneSampleRatePerDie)
{
    // The rows all keep port 0, a repetition the sample-rate check does not report.
    const auto rates = [](const std::vector<std::pair<std::string, double>>& dies_and_rates) {
        std::vector<ADC_ROW> rows;
        for (const auto& entry : dies_and_rates)
        {
            ADC_ROW row;
            row.die = entry.first;
            row.rate = entry.second;
            rows.push_back(row);
        }
        return rows;
    };
    // Rows 3 and 4 agree with each other but both differ from row 1, whose rate is the reference
    // for the die, so each gives its own finding.
    EXPECT_EQ(run_adc("check_adc_sample_rate_consistency",
                      rates({{"d0", 100.0}, {"d0", 100.0}, {"d0", 120.0}, {"d0", 120.0}})),
              (std::vector<std::string>{rate_mismatch(1, 3), rate_mismatch(1, 4)}));
    EXPECT_TRUE(
        run_adc("check_adc_sample_rate_consistency", rates({{"d0", 100.0}, {"d1", 120.0}, {"d0", 100.0}})).empty());
    // No tolerance: the smallest difference is a second rate.
    EXPECT_EQ(run_adc("check_adc_sample_rate_consistency", rates({{"d0", 100.0}, {"d0", 100.0 + 1e-12}})),
              std::vector<std::string>{rate_mismatch(1, 2)});
    // An unused port neither fixes nor breaks the rate.
    std::vector<ADC_ROW> unused = rates({{"d0", 90.0}, {"d0", 100.0}, {"d0", 100.0}});
    // With an active port, the 90.0 of row 1 would be the reference and rows 2 and 3 would both
    // mismatch it.
    unused[0].port = -1;
    EXPECT_TRUE(run_adc("check_adc_sample_rate_consistency", unused).empty());
}

TEST(KazrinAdcChecks, RawAndNonRawRowsOnOneDie)
{
    const auto dfs = [](const std::vector<std::string>& values) {
        std::vector<ADC_ROW> rows;
        for (const std::string& value : values)
        {
            ADC_ROW row;
            row.df = value;
            rows.push_back(row);
        }
        return rows;
    };
    // A finding appears at each row that meets an earlier row of the other kind: row 2 gives (1,
    // 2) and row 3 gives (1, 3).
    EXPECT_EQ(run_adc("check_raw_mode_settings", dfs({"raw", "x1", "x1"})),
              (std::vector<std::string>{raw_conflict(1, 2), raw_conflict(1, 3)}));
    EXPECT_EQ(run_adc("check_raw_mode_settings", dfs({"x1", "raw", "raw"})),
              (std::vector<std::string>{raw_conflict(2, 1), raw_conflict(3, 1)}));
    // Two raw rows on one die do not conflict, even though both use port 0.
    EXPECT_TRUE(run_adc("check_raw_mode_settings", dfs({"raw", "raw"})).empty());
    // The latest row of each kind is the one named.
    EXPECT_EQ(run_adc("check_raw_mode_settings", dfs({"x1", "raw", "x1"})),
              (std::vector<std::string>{raw_conflict(2, 1), raw_conflict(2, 3)}));

    // Port ids do not count; a row is out only when both sleep levels are deep.
    std::vector<ADC_ROW> rows = dfs({"raw", "x1", "x1", "x1"});
    // Unlike in the other three checks, an unused port keeps its row in play, so (1, 2) is still
    // expected.
    rows[1].port = -1;
    // Only the first level is deep here and sleep_up stays awake, so row 3 still conflicts.
    rows[2].sleep = "deep";
    // Row 4 has both levels deep and drops out, which is why no (1, 4) is expected.
    rows[3].sleep = "deep";
    rows[3].sleep_up = "deep";
    // Row 5 is not raw either, but it lies on another die and so does not conflict with the raw
    // row of d0.
    rows.push_back(ADC_ROW{"d1", 0, "x1"});
    EXPECT_EQ(run_adc("check_raw_mode_settings", rows),
              (std::vector<std::string>{raw_conflict(1, 2), raw_conflict(1, 3)}));
}
