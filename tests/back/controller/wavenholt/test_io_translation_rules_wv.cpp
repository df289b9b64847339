/*
 * Runs the I/O translation rules by their registered names against small rows built in memory, and
 * compares what they write or how they fail with literal text. A row's "application" field decides
 * which of its other fields a rule reads, so the row builders fill the fields of the other kinds
 * with values that would show up in the result. The tests build a row and a TRANSLATION_CALL, then
 * pass both to translated(), which turns success and failure alike into one string, so a single
 * table can hold both. Only the J factor division is also called directly as a plain function.
 */
#include "wavenholt/io_translation_rules_wv.h"

#include "field_data_type.h"
#include "field_value.h"
#include "zan_exception.h"

#include "rule_function_calls.h"
#include "wv_io_test_rows.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_wv = "TRANSLATION_FUNCTIONS_WV::";

// The rule's result as its typed text, or the failure's text after "!"; the
// result starts at "7" so that a rule that writes nothing shows.
std::string translated(TRANSLATION_CALL& call,
                       ZAN_CONFIGURATION& row,
                       FIELD_DATA_TYPE result_type,
                       int pe_index = 0,
                       PE_MANAGER_INTERFACE* pe_manager = nullptr)
{
    TRANSLATION_CONTEXT context;
    // The context takes the addresses of the row and the manager, so both must outlive the run;
    // the callers keep them as locals or in their case tables.
    context.configuration = &row;
    context.pe_manager = pe_manager;
    context.pe_index = pe_index;
    std::unique_ptr<FIELD_VALUE> result = FIELD_VALUE::create(result_type);
    // No expected result in these tests equals a seed. Keep it that way when adding a case, or a
    // rule that returns without writing would pass unnoticed.
    result->set_value_from_string(result_type == FIELD_DATA_TYPE::STRING ? "seven" : "7", true);
    try
    {
        // Only ZAN_EXCEPTION becomes text. Another exception type leaves this function and fails
        // the whole test instead of being compared.
        call.run(context, *result);
    }
    catch (const ZAN_EXCEPTION& e)
    {
        // A rule has to finish its reads and checks before it writes, so after a failure the seed
        // must still be there. EXPECT_EQ is used because the function goes on to return the
        // message, which an ASSERT macro would not allow in a function returning a string.
        EXPECT_EQ(result->value_to_string(), result_type == FIELD_DATA_TYPE::STRING ? "seven" : "7")
            << "a failing rule wrote its result";
        return "!" + e.get_message();
    }
    return result->value_to_string();
}

std::unique_ptr<ZAN_CONFIGURATION> serdes_row(const std::string& rate, unsigned channels, unsigned jfactor = 8)
{
    // The pin fields are decoys that differ from the SERDES ones, and "bad" is no DDR rate, so a
    // rule that reads the EMIF fields of a SERDES row gives a wrong number or fails.
    return configuration_from_table({io_string("application", "serdes"), io_double("serdes_rate", rate),
                                     io_unsigned("serdes_channels", channels), io_unsigned("jfactor", jfactor),
                                     io_double("pin_freq", "100"), io_int("pin_count", 3), io_double("pin_tr", "0.25"),
                                     io_string("ddr_rate", "bad"), io_string("imported_from_zano", "no")});
}

std::unique_ptr<ZAN_CONFIGURATION> emif_row(const std::string& application,
                                            const std::string& frequency,
                                            int pins,
                                            const std::string& ddr_rate = "Full")
{
    // The decoys work the other way round here: a J factor of 0 fails as a divisor, zero channels
    // give no SERDES count, and a rate of 5000 would show in the result. The "none" protocol goes
    // with the four lanes that the per-lane case divides by.
    return configuration_from_table({io_string("application", application), io_double("pin_freq", frequency),
                                     io_int("pin_count", pins), io_string("ddr_rate", ddr_rate),
                                     io_string("emif_protocol", "none"), io_unsigned("emif_lanes", 4),
                                     io_double("serdes_rate", "5000"), io_unsigned("jfactor", 0),
                                     io_unsigned("serdes_channels", 0), io_double("pin_tr", "0.5")});
}

std::unique_ptr<TRANSLATION_CALL> factor_call(const std::string& rule, const PARAMETER_TEXT& factor)
{
    // The factor goes in as an unnamed parameter with its own type, because the rules under test
    // look at that type as well as at the value.
    auto call = std::make_unique<TRANSLATION_CALL>(s_wv + rule);
    call->add(factor.type, factor.text);
    return call;
}
} // namespace

TEST(IoTranslationRulesWv, BufferToggleRateReadsTheRateOfTheRowsKind)
{
    // The unnamed parameter has no effect on the results below; it shows that the rule accepts one
    // without using it.
    TRANSLATION_CALL call(s_wv + "wv_io_buffer_toggle_rate", {"ignored"});
    // SERDES: 1000 MHz x 1e6 x 0.25; any other row: pin_freq.
    auto serdes = serdes_row("1000", 4);
    EXPECT_EQ(translated(call, *serdes, FIELD_DATA_TYPE::DOUBLE), "2.5e+08");
    // The same rate goes into an integer result as plain digits, so this rule writes according to
    // the type of the result it is given.
    EXPECT_EQ(translated(call, *serdes, FIELD_DATA_TYPE::LONG64), "250000000");
    auto gpio = emif_row("gpio", "200", 1);
    // 200 MHz x 1e6 x the row's pin_tr of 0.5 gives 1e+08. The row's serdes_rate of 5000 would
    // have given 2.5e+09.
    EXPECT_EQ(translated(call, *gpio, FIELD_DATA_TYPE::DOUBLE), "1e+08");
    // A SERDES row without its rate must fail on the missing field and not fall back to another
    // one.
    auto no_rate = configuration_from_table({io_string("application", "serdes"), io_double("pin_tr", "1")});
    EXPECT_EQ(translated(call, *no_rate, FIELD_DATA_TYPE::DOUBLE),
              "!Field \"io_category:serdes_rate\" does not exist in specified configuration");
}

TEST(IoTranslationRulesWv, DataBusToggleRatePerTileOrLane)
{
    const NAMED_TEXTS tile = {{"count_type", p_string("tile")}};
    const NAMED_TEXTS lane = {{"count_type", p_string("lane")}};
    struct CASE
    {
        std::unique_ptr<ZAN_CONFIGURATION> row;
        NAMED_TEXTS named;
        std::string expected;
    };
    // The cases own their rows through unique_ptr and so cannot be copied out of an initializer
    // list; they are pushed one at a time instead.
    std::vector<CASE> cases;
    // 0.5 x 4 channels x 1000 MHz / 1 tile; / 2 lanes.
    cases.push_back({serdes_row("1000", 4), tile, "2000"});
    cases.push_back({serdes_row("1000", 4), lane, "1000"});
    // 0.5 x 24 x 1000 is 12000, so the expected 6000 means that 24 channels take two tiles where 4
    // channels took one.
    cases.push_back({serdes_row("1000", 24), tile, "6000"});
    // The product would be 0.5 x 4 x -5 = -10; a negative rate is expected to come out as 0, not
    // as a negative toggle rate or a failure.
    cases.push_back({serdes_row("-5", 4), tile, "0"});
    cases.push_back({serdes_row("1000", 4),
                     {{"count_type", p_string("Tile")}},
                     "!Unknown count_type! Only 'tile' or 'lane' supported."});
    // A missing count_type has its own message, different from the one for an unknown value such
    // as "Tile", which fails because the case of the letters matters.
    cases.push_back({serdes_row("1000", 4), {}, "!'count_type' not specified!"});
    // With SERDES support switched off the row gets no tiles, which ends in the same divisor check
    // as the row with zero channels below.
    cases.push_back({serdes_row("1000", 4), tile + NAMED_TEXTS{{"serdes_support", p_bool("false")}}, "!divisor != 0"});
    cases.push_back({serdes_row("1000", 0), tile, "!divisor != 0"});
    // EMIF rows: pins x pin frequency, over the lanes ("none": 4) or tiles (1).
    cases.push_back({emif_row("emif", "300", 8), lane, "300"});
    // 0.5 x 8 pins x 300 MHz is 1200. One tile leaves it at 1200, while the four lanes of the case
    // above bring it down to 300.
    cases.push_back({emif_row("soft_emif", "300", 8), tile, "1200"});
    // Other rows have no count; a row without lanes has no divisor.
    cases.push_back({emif_row("gpio", "300", 8), tile, "!divisor != 0"});
    for (CASE& c : cases)
    {
        // A fresh call for each case keeps the named parameters of one case from reaching the
        // next.
        auto call = factor_call("wv_io_emif_and_serdes_block__data_bus_toggle_rate", p_double("0.5"));
        for (const auto& named : c.named)
            call->named(named.first, named.second.text, named.second.type);
        EXPECT_EQ(translated(*call, *c.row, FIELD_DATA_TYPE::DOUBLE), c.expected) << c.expected;
    }

    // The count type is valid here, so the absent factor is the only thing left to fail on.
    TRANSLATION_CALL no_factor(s_wv + "wv_io_emif_and_serdes_block__data_bus_toggle_rate");
    no_factor.named("count_type", "tile");
    auto row = serdes_row("1000", 4);
    EXPECT_EQ(translated(no_factor, *row, FIELD_DATA_TYPE::DOUBLE), "!Undefined toggle-rate conversion factor");
    // This rule takes its factor as a double only. An integer 2 is refused, not converted, unlike
    // in the PHY clock rules below, which accept a LONG64 factor.
    auto long_factor = factor_call("wv_io_emif_and_serdes_block__data_bus_toggle_rate", p_int("2"));
    long_factor->named("count_type", "tile");
    EXPECT_EQ(translated(*long_factor, *row, FIELD_DATA_TYPE::DOUBLE),
              "!Cannot return double from a type that is not FIELD_VALUE_DOUBLE!");
}

TEST(IoTranslationRulesWv, PhyClockRulesByApplicationAndFactorType)
{
    const std::string phase = "wv_io_emif_and_serdes_block__phyclk_phs_toggle_rate";
    const std::string clock = "wv_io_emif_and_serdes_block__phyclk_toggle_rate";
    const std::string emif_only = "wv_io_emif_only_block__phyclk_toggle_rate";
    // The result type is part of the case because these rules write a double for a double factor
    // and a LONG64 for a LONG64 factor.
    struct CASE
    {
        std::string rule;
        std::unique_ptr<ZAN_CONFIGURATION> row;
        PARAMETER_TEXT factor;
        FIELD_DATA_TYPE result_type;
        std::string expected;
    };
    const PARAMETER_TEXT one = p_double("1");
    const PARAMETER_TEXT two = {FIELD_DATA_TYPE::LONG64, "2"};
    const PARAMETER_TEXT percent = {FIELD_DATA_TYPE::PERCENT, "2"};
    std::vector<CASE> cases;
    // Phase clock: the whole frequency raised into the VCO range.
    cases.push_back({phase, emif_row("emif", "266.7", 1), one, FIELD_DATA_TYPE::DOUBLE, "1064"});
    // 600 is already high enough and stays as it is. In the case above, 266.7 is cut to 266 and
    // goes through 532 to 1064, so 532 still counts as too low.
    cases.push_back({phase, emif_row("soft_emif", "600", 1), one, FIELD_DATA_TYPE::DOUBLE, "600"});
    // Zero can never be raised into the range by multiplying, so it has to come out as 0 at once;
    // the negative frequency below does the same.
    cases.push_back({phase, emif_row("emif", "0", 1), one, FIELD_DATA_TYPE::DOUBLE, "0"});
    cases.push_back({phase, emif_row("emif", "-300", 1), one, FIELD_DATA_TYPE::DOUBLE, "0"});
    // 160.9 is cut to 160 and raised to 640, and the factor 0.5 makes that 320. The J factor of 0
    // does no harm because the phase clock does not divide by it.
    cases.push_back({phase, serdes_row("160.9", 1, 0), p_double("0.5"), FIELD_DATA_TYPE::DOUBLE, "320"});
    cases.push_back({phase, emif_row("gpio", "266.7", 1), one, FIELD_DATA_TYPE::DOUBLE, "0"});
    // 333 is raised once to 666, and the LONG64 factor 2 gives 1332. Without the cut to a whole
    // number the result would be above 1335.
    cases.push_back({phase, emif_row("emif", "333.9", 1), two, FIELD_DATA_TYPE::LONG64, "1332"});
    // PHY clock: SERDES rate over the J factor, EMIF frequency by DDR rate.
    cases.push_back({clock, serdes_row("160.9", 1, 8), one, FIELD_DATA_TYPE::DOUBLE, "20"});
    // -160 / 8 would be -20; a negative clock is written as 0, as in the phase rule. The positive
    // case above gives 160 / 8 = 20 once 160.9 has been cut.
    cases.push_back({clock, serdes_row("-160", 1, 8), one, FIELD_DATA_TYPE::DOUBLE, "0"});
    cases.push_back({clock, serdes_row("160.9", 1, 0), one, FIELD_DATA_TYPE::DOUBLE, "!jfactor != 0"});
    // "Full" leaves the whole frequency undivided, so 333 x 2 = 666. "Half" and "Quarter" below
    // divide 400 by 2 and by 4.
    cases.push_back({clock, emif_row("emif", "333.9", 1, "Full"), two, FIELD_DATA_TYPE::LONG64, "666"});
    cases.push_back({clock, emif_row("emif", "400", 1, "Half"), one, FIELD_DATA_TYPE::DOUBLE, "200"});
    cases.push_back({clock, emif_row("soft_emif", "400", 1, "Quarter"), one, FIELD_DATA_TYPE::DOUBLE, "100"});
    cases.push_back({clock, emif_row("emif", "400", 1, "half"), one, FIELD_DATA_TYPE::DOUBLE,
                     "!Unkonwn DDR_rate conversion factor"});
    // "emif_io" is not taken for "emif", so the row counts as another kind and gives 0. Its bad
    // DDR rate, which fails in the case above, is not looked at.
    cases.push_back({clock, emif_row("emif_io", "400", 1, "half"), one, FIELD_DATA_TYPE::DOUBLE, "0"});
    // EMIF only: SERDES rows are other rows, their DDR rate is not read.
    cases.push_back({emif_only, serdes_row("160.9", 1, 8), one, FIELD_DATA_TYPE::DOUBLE, "0"});
    cases.push_back({emif_only, emif_row("emif", "400", 1, "Half"), one, FIELD_DATA_TYPE::DOUBLE, "200"});
    cases.push_back({emif_only, emif_row("soft_emif", "400", 1, "x"), one, FIELD_DATA_TYPE::DOUBLE,
                     "!Unkonwn DDR_rate conversion factor"});
    // The factor's type decides the result; the row's fault comes first.
    for (const std::string& rule : {phase, clock, emif_only})
    {
        // An unsigned factor is refused although its value would fit, and so is a percent one
        // below: the type is checked, not the number.
        cases.push_back({rule, emif_row("emif", "400", 1), p_unsigned("2"), FIELD_DATA_TYPE::DOUBLE,
                         "!Unkonwn conversion factor type"});
        cases.push_back({rule, emif_row("emif", "400", 1), percent, FIELD_DATA_TYPE::DOUBLE,
                         "!Unkonwn conversion factor type"});
        // A double factor needs a double result. Nothing is converted, so the LONG64 result
        // refuses the write and keeps its seed.
        cases.push_back({rule, emif_row("emif", "400", 1), one, FIELD_DATA_TYPE::LONG64,
                         "!Cannot set double on a type that is not FIELD_VALUE_DOUBLE!"});
    }
    // Both the DDR rate and the factor type are wrong here. The message shows that the frequency
    // is worked out before the factor is looked at; the next case shows the same for the J factor.
    cases.push_back({clock, emif_row("emif", "400", 1, "half"), p_unsigned("2"), FIELD_DATA_TYPE::DOUBLE,
                     "!Unkonwn DDR_rate conversion factor"});
    cases.push_back({clock, serdes_row("160.9", 1, 0), p_unsigned("2"), FIELD_DATA_TYPE::DOUBLE, "!jfactor != 0"});
    for (CASE& c : cases)
    {
        auto call = factor_call(c.rule, c.factor);
        EXPECT_EQ(translated(*call, *c.row, c.result_type), c.expected) << c.rule << " " << c.expected;
    }

    // The row is valid for the three rules, so the missing factor alone causes the failures. The
    // clock rule words its message differently from the other two.
    auto row = emif_row("emif", "400", 1);
    TRANSLATION_CALL no_phase_factor(s_wv + phase);
    EXPECT_EQ(translated(no_phase_factor, *row, FIELD_DATA_TYPE::DOUBLE), "!Undefined toggle-rate conversion factor");
    TRANSLATION_CALL no_clock_factor(s_wv + clock);
    EXPECT_EQ(translated(no_clock_factor, *row, FIELD_DATA_TYPE::DOUBLE), "!Undefined conversion factor");
    TRANSLATION_CALL no_emif_factor(s_wv + emif_only);
    EXPECT_EQ(translated(no_emif_factor, *row, FIELD_DATA_TYPE::DOUBLE), "!Undefined toggle-rate conversion factor");
}

TEST(IoTranslationRulesWv, DivideByJfactor)
{
    EXPECT_DOUBLE_EQ(wv_io_divide_by_jfactor(160, 8), 20.0);
    // The division itself keeps the fraction. The whole numbers in the PHY clock results come from
    // cutting the rate before it gets here.
    EXPECT_DOUBLE_EQ(wv_io_divide_by_jfactor(10, 4), 2.5);
    expect_failure([] { wv_io_divide_by_jfactor(10, 0); }, "jfactor != 0");
}

TEST(IoTranslationRulesWv, PinsOfARow)
{
    // The manager is handed to the rule although these counts come from the row; the last check
    // below shows that the rule insists on having one.
    TABLE_PE_MANAGER manager;
    TRANSLATION_CALL call(s_wv + "wv_io_calculate_number_of_pins");
    struct CASE
    {
        std::string application, imported;
        FIELD_ENTRY channels;
        std::string expected;
    };
    // Only a "serdes" row whose import flag is exactly "no" counts its channels, 6; the others
    // give the pin count, 5. The channel field may be int or unsigned, but a negative int is
    // refused.
    const std::vector<CASE> cases = {
        {"serdes", "no", io_unsigned("serdes_channels", 6), "6"},
        {"serdes", "no", io_int("serdes_channels", 6), "6"},
        {"serdes", "no", io_int("serdes_channels", -6), "!int_val >= 0"},
        {"serdes", "yes", io_unsigned("serdes_channels", 6), "5"},
        {"serdes", "No", io_unsigned("serdes_channels", 6), "5"},
        {"gpio", "no", io_unsigned("serdes_channels", 6), "5"},
    };
    for (const CASE& c : cases)
    {
        auto row = configuration_from_table({io_string("application", c.application), io_int("pin_count", 5),
                                             io_string("imported_from_zano", c.imported), c.channels});
        EXPECT_EQ(translated(call, *row, FIELD_DATA_TYPE::INT, 0, &manager), c.expected)
            << c.application << " " << c.imported;
    }
    auto row = configuration_from_table(
        {io_string("application", "gpio"), io_int("pin_count", 5), io_string("imported_from_zano", "no")});
    // The row needs only its pin count, yet a null manager still fails, so the manager is required
    // whatever the kind of row.
    EXPECT_EQ(translated(call, *row, FIELD_DATA_TYPE::INT, 0, nullptr), "!pe_manager != nullptr");
}

TEST(IoTranslationRulesWv, RegisterPairAttributeByElementIndex)
{
    // The three texts differ, so the result tells which setting the rule picked.
    const NAMED_TEXTS settings = {
        {"gpio_setting", p_string("GPIO")}, {"default", p_string("USED")}, {"unused", p_string("UNUSED")}};
    // Seven channels over two element types, three per element: index 1 of
    // the spread gets two elements (three elements in all).
    const NAMED_TEXTS spread = {
        {"logical_per_pe", p_unsigned("3")}, {"types", p_unsigned("2")}, {"index", p_unsigned("1")}};
    auto serdes = configuration_from_table({io_string("application", "serdes"), io_unsigned("serdes_channels", 7)});
    TRANSLATION_CALL call(s_wv + "wv_wvio12pnr_ioereg_top_pnr_x2_attr_reva");
    for (const auto& named : settings + spread)
        call.named(named.first, named.second.text, named.second.type);
    std::vector<std::string> attributes;
    // The index stands for the element's position. Positions 0 and 1 fall within the two elements
    // of this share; position 2 is unused although three elements are needed in all, so the limit
    // is the share and not the total.
    for (int index = 0; index < 4; ++index)
        attributes.push_back(translated(call, *serdes, FIELD_DATA_TYPE::STRING, index));
    EXPECT_EQ(attributes, std::vector<std::string>({"USED", "USED", "UNUSED", "UNUSED"}));
    // A negative position counts as unused; a bare "less than two" comparison would have let it
    // through as used.
    EXPECT_EQ(translated(call, *serdes, FIELD_DATA_TYPE::STRING, -1), "UNUSED");

    auto emif = configuration_from_table({io_string("application", "emif")});
    // This row has no channel field and the index lies beyond the share, so a row that is neither
    // "gpio" nor "serdes" gets the default without any counting.
    EXPECT_EQ(translated(call, *emif, FIELD_DATA_TYPE::STRING, 9), "USED");

    // A "gpio" row reads neither "default" nor "unused".
    TRANSLATION_CALL gpio_only(s_wv + "wv_wvio12pnr_ioereg_top_pnr_x2_attr_reva");
    gpio_only.named("gpio_setting", "GPIO");
    auto gpio = configuration_from_table({io_string("application", "gpio")});
    EXPECT_EQ(translated(gpio_only, *gpio, FIELD_DATA_TYPE::STRING), "GPIO");
    // The same call fails for an EMIF row, because there the missing "default" is really looked
    // up.
    EXPECT_EQ(translated(gpio_only, *emif, FIELD_DATA_TYPE::STRING), "!iter != container.end()");
}
