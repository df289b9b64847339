/*
 * Checks the power, rail-margin and device-data translation functions by running them under their
 * registered names and comparing result, queries and failure text. Parameters, and for some
 * functions device-data paths, go into a TRANSLATION_CALL; a TRANSLATION_CONTEXT carries pointers
 * to the manager, configuration, ids or rail name; the run then writes into a FIELD_VALUE that the
 * test owns. Power queries go to a recording manager that answers from a table keyed by the text
 * of the call, so the tests see the arguments and the order of the queries. The margin and
 * device-data tests read an in-memory device tree and a configuration instead.
 */
#include "translation_functions.h"

#include "field_data_type.h"
#include "field_value.h"
#include "kazrin/pe_manager_kz.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// The contexts store the address of this string and of the id below, not copies, so both live at
// namespace scope and outlast any context built in a test.
const std::string s_logic = "logic";
const unsigned s_config_id = 2;

// A call of the registered translation function with the parameters.
std::unique_ptr<TRANSLATION_CALL> make_call(const std::string& function_name,
                                            const std::vector<PARAMETER_TEXT>& parameters)
{
    // Functions are looked up by their registered name, so the prefix must match the registration;
    // the cases then list only the part after it.
    auto call = std::make_unique<TRANSLATION_CALL>("TRANSLATION_FUNCTIONS::" + function_name);
    call->add(parameters);
    return call;
}

// One call of a power function on the recording manager, for configuration
// 2 of "logic": the queries it must make and the result.
struct POWER_CASE
{
    std::string function;
    std::vector<PARAMETER_TEXT> parameters;
    // Compared as a whole vector, so a missing, extra or reordered query fails the case, not just
    // a wrong argument.
    std::vector<std::string> calls;
    // Compared with exact equality. The answers used are sums of powers of two, so adding them
    // loses nothing: 1.5 + 2.25 is exactly 3.75.
    double result;
};

// A power function that must fail, with the context it is given.
struct POWER_FAILURE
{
    std::string function;
    std::vector<PARAMETER_TEXT> parameters;
    // When one of these three flags is false, the matching context pointer is null for the run.
    bool with_manager;
    bool with_config_type;
    bool with_config_id;
    std::string failure;
};
} // namespace

TEST(PowerTranslationFunctions, AskTheManagerTheRightQuery)
{
    RECORDING_PE_MANAGER manager;
    // The key is the query's name and arguments as the manager records them: commas separate the
    // members of a group and a bar separates the groups. An argument passed differently makes
    // another key and so misses its answer.
    manager.answers = {
        {"total_power_by_filter(core,io)", 2.5},
        {"total_power_by_config_and_detailed_category(logic,ram|core,io)", 3.5},
        {"config_power(logic,2)", 1.25},
        {"power_by_detailed_categories(logic,2|core,io)", 0.75},
        {"config_type_power(logic)", 1.5},
        {"config_type_power(ram)", 2.25},
        {"power_by_detailed_category_all(logic,core)", 0.5},
        {"power_by_detailed_category_all(ram,core)", 0.125},
        {"config_type_dynamic_power(logic)", 4.0},
        {"config_type_dynamic_power(ram)", 0.5},
        {"dynamic_power(logic,2)", 0.25},
        {"dynamic_power_by_hier_categories(logic,2|clock,routing)", 0.375},
        {"dynamic_power_by_hier_category(clock|)", 6.0},
        {"dynamic_power_by_hier_category(clock,routing|,logic,ram)", 7.0},
        {"calculated_leakage_power()", 0.875},
    };
    // Functions that take several types ask once per type and add up the answers, in the order of
    // the parameters: logic 1.5 and ram 2.25 give 3.75, and with the category core 0.5 and 0.125
    // give 0.625. The functions that pass a set make a single query instead. The case with only
    // the delimiter has no entry in the answers and expects 0.
    const std::vector<POWER_CASE> cases = {
        {"calculate_total_power_of_all_power_elements_for_all_configs_by_filter",
         {p_string("detailed_power_category"), p_string("core"), p_string("io")},
         {"total_power_by_filter(core,io)"},
         2.5},
        {"calculate_total_power_of_power_elements_filtered_by_config_and_detailed_category",
         {p_string(s_logic), p_string("ram"), p_string(s_parameter_delimiter), p_string("core"), p_string("io")},
         {"total_power_by_config_and_detailed_category(logic,ram|core,io)"},
         3.5},
        // No types means every type, no category none.
        {"calculate_total_power_of_power_elements_filtered_by_config_and_detailed_category",
         {p_string(s_parameter_delimiter)},
         {"total_power_by_config_and_detailed_category(|)"},
         0.0},
        {"get_total_power_for_current_config_id", {}, {"config_power(logic,2)"}, 1.25},
        {"get_total_power_for_current_config_id",
         {p_string("detailed_power_category"), p_string("core"), p_string("io")},
         {"power_by_detailed_categories(logic,2|core,io)"},
         0.75},
        {"get_total_power_for_current_config_id_types",
         {p_string(s_logic), p_string("ram")},
         {"config_type_power(logic)", "config_type_power(ram)"},
         3.75},
        // Parameters after the category are ignored.
        {"get_total_power_for_current_config_id_types",
         {p_string(s_logic), p_string("ram"), p_string(""), p_string("detailed_power_category"), p_string("core"),
          p_int("5")},
         {"power_by_detailed_category_all(logic,core)", "power_by_detailed_category_all(ram,core)"},
         0.625},
        {"get_dynamic_power_for_configs",
         {p_string(s_logic), p_string("ram")},
         {"config_type_dynamic_power(logic)", "config_type_dynamic_power(ram)"},
         4.5},
        {"get_dynamic_power_for_current_config_id", {}, {"dynamic_power(logic,2)"}, 0.25},
        // Repeated names make a set of one.
        {"get_dynamic_power_for_current_config_id",
         {p_string("routing"), p_string("clock"), p_string("clock")},
         {"dynamic_power_by_hier_categories(logic,2|clock,routing)"},
         0.375},
        {"dynamic_power_by_category",
         {p_string("clock"), p_string("clock")},
         {"dynamic_power_by_hier_category(clock|)"},
         6.0},
        {"main_get_leakage_power", {}, {"calculated_leakage_power()"}, 0.875},
    };
    for (const POWER_CASE& c : cases)
    {
        SCOPED_TRACE(c.function);
        // One manager serves all the cases, so the queries of the case before must go before the
        // new ones are compared.
        manager.calls.clear();
        const std::unique_ptr<TRANSLATION_CALL> call = make_call(c.function, c.parameters);
        // No case expects -9, so a function that returns without writing its result cannot pass by
        // chance.
        auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "-9");
        TRANSLATION_CONTEXT context;
        // The full context is given to each case, even where the function has no use for the type
        // or the id; the next test takes the pointers away one by one.
        context.pe_manager = &manager;
        context.config_type = &s_logic;
        context.config_id = &s_config_id;
        call->run(context, *result);
        EXPECT_EQ(manager.calls, c.calls);
        EXPECT_EQ(result->get_value_double(), c.result);
    }

    // The types of dynamic_power_by_category: every comma separates, so
    // adjacent commas name the empty type; repeats drop.
    manager.calls.clear();
    // The categories arrive as a set, so routing and clock are recorded in sorted order as
    // clock,routing, although they are given the other way round.
    const std::unique_ptr<TRANSLATION_CALL> call =
        make_call("dynamic_power_by_category", {p_string("routing"), p_string("clock")});
    // Splitting gives logic, an empty name, ram and logic again. As a sorted set that is the empty
    // name, logic and ram, which is why the recorded key has a comma directly after the bar.
    call->named("config_type", "logic,,ram,logic");
    // A percent field takes the answer as it stands: 7.0 comes back as 7.0, with no scaling by
    // 100.
    auto result = make_value(FIELD_DATA_TYPE::PERCENT, "0");
    TRANSLATION_CONTEXT context;
    // Configuration type and id stay null here: this function takes its types from the named
    // argument and must run without them.
    context.pe_manager = &manager;
    call->run(context, *result);
    EXPECT_EQ(manager.calls, std::vector<std::string>{"dynamic_power_by_hier_category(clock,routing|,logic,ram)"});
    EXPECT_EQ(result->get_value_double(), 7.0);
}

// Pins which check reports first when a call breaks more than one rule. Reordering the checks
// inside a translation function changes the message and fails a row here, even if the same inputs
// are still refused.
TEST(PowerTranslationFunctions, ChecksComeInTheirOrder)
{
    const std::string by_filter = "calculate_total_power_of_all_power_elements_for_all_configs_by_filter";
    const std::string by_config = "calculate_total_power_of_power_elements_filtered_by_config_and_detailed_category";
    const std::string current = "get_total_power_for_current_config_id";
    const std::string types = "get_total_power_for_current_config_id_types";
    const std::string dynamic_configs = "get_dynamic_power_for_configs";
    const std::string dynamic_current = "get_dynamic_power_for_current_config_id";
    const std::string dynamic_category = "dynamic_power_by_category";
    const std::string no_manager = "pe_manager != nullptr";
    const std::string one_or_more = "ERROR: Function expects 1 or more parameters.";
    // The three flags stand for manager, configuration type and configuration id. Rows that break
    // two rules at once fix the order: with no manager and no parameters by_filter names the
    // manager, and with both type and id missing the current-configuration function names the
    // type. For the types function an empty string ends the list of types, so one in first place
    // leaves no types, and one in last place leaves no filter to read.
    const std::vector<POWER_FAILURE> cases = {
        // The manager comes before the count...
        {by_filter, {}, false, true, true, no_manager},
        {by_filter, {p_string("detailed_power_category")}, true, true, true,
         "ERROR: Function expects 2 or more parameters."},
        {by_filter, {p_string("category"), p_string("core")}, true, true, true, "Unsupported filter type: category"},
        {by_config, {}, false, true, true, no_manager},
        {by_config, {}, true, true, true, one_or_more},
        {by_config, {p_string(s_logic), p_string("core")}, true, true, true, "params_iter != params_end"},
        {current, {}, false, true, true, no_manager},
        {current, {}, true, false, false, "config_type != nullptr"},
        {current, {}, true, true, false, "config_id != nullptr"},
        {current, {p_string("detailed_power_category")}, true, true, true,
         "Length of PE filtering parameters should be 2 or more."},
        {current, {p_string("hier"), p_string("core")}, true, true, true, "Unsupported filter type: hier"},
        {types, {}, false, true, true, no_manager},
        {types, {}, true, true, true, one_or_more},
        {types, {p_string(""), p_string(s_logic)}, true, true, true, "!config_types.empty()"},
        {types, {p_string(s_logic), p_string("")}, true, true, true, "params_iter != params_end"},
        {types, {p_string(s_logic), p_string(""), p_string("detailed_power_category")}, true, true, true,
         "params_iter != params_end"},
        {types, {p_string(s_logic), p_string(""), p_string("hier"), p_string("core")}, true, true, true,
         "Unsupported filter type: hier"},
        // ...except here, where the count comes first.
        {dynamic_configs, {}, false, true, true, "!translation_parameters.empty()"},
        {dynamic_configs, {p_string(s_logic)}, false, true, true, no_manager},
        {dynamic_current, {}, false, true, true, no_manager},
        {dynamic_current, {}, true, false, true, "config_type != nullptr"},
        {dynamic_current, {p_string("clock")}, true, true, false, "config_id != nullptr"},
        {dynamic_category, {}, false, true, true, no_manager},
        {dynamic_category, {}, true, true, true, one_or_more},
        {"main_get_leakage_power", {}, false, true, true, no_manager},
    };
    // No answers are set up, since none of these calls may get as far as a query.
    RECORDING_PE_MANAGER manager;
    for (const POWER_FAILURE& c : cases)
    {
        // The same function appears in several rows, so the expected failure is added to tell them
        // apart in the output.
        SCOPED_TRACE(c.function + ": " + c.failure);
        manager.calls.clear();
        const std::unique_ptr<TRANSLATION_CALL> call = make_call(c.function, c.parameters);
        auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "-9");
        TRANSLATION_CONTEXT context;
        context.pe_manager = c.with_manager ? &manager : nullptr;
        context.config_type = c.with_config_type ? &s_logic : nullptr;
        context.config_id = c.with_config_id ? &s_config_id : nullptr;
        expect_failure([&] { call->run(context, *result); }, c.failure);
        // A refused call must leave no trace: no query was made and the result still holds the -9
        // it started with.
        EXPECT_TRUE(manager.calls.empty());
        EXPECT_EQ(result->get_value_double(), -9.0);
    }

    // Failures of the manager pass through unchanged.
    PE_MANAGER_KZ kazrin;
    // All the function's own checks are met here, with a type, an id and a category, so the
    // failure can only come from the manager's query.
    const std::unique_ptr<TRANSLATION_CALL> call = make_call(dynamic_current, {p_string("clock")});
    auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "0");
    TRANSLATION_CONTEXT context;
    context.pe_manager = &kazrin;
    context.config_type = &s_logic;
    context.config_id = &s_config_id;
    // The expected text is taken from calling the manager directly with the same type, id and
    // category set, so this check follows the manager's wording instead of repeating it.
    expect_failure([&] { call->run(context, *result); },
                   failure_message([&] { kazrin.get_dynamic_power_by_hier_categories(s_logic, 2, {"clock"}); }));
}

namespace
{
// These ids must agree with the texts in margin_parameters, which names the same fields by
// category and name; changing one side alone makes the margin function look for a field the
// configuration lacks.
const FIELD_TYPE_ID s_show("report", "show");
const FIELD_TYPE_ID s_static("power", "static");
const FIELD_TYPE_ID s_dynamic_1("power", "dynamic_1");
const FIELD_TYPE_ID s_dynamic_2("power", "dynamic_2");

// K1 and K2 differ in their power model, so switching the device field switches the status. Only
// K1 has the count, whose user string differs from its value so that a test can tell which of the
// two was copied.
const std::string s_devices =
    "<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
    " <DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">\n"
    "  <POWER_MODEL VALUE=\"FINAL\" DATA_TYPE=\"string\"/>\n"
    "  <M20K_COUNT VALUE=\"12\" DATA_TYPE=\"int\" USER_STRING=\"twelve\"/>\n"
    " </DEVICE>\n"
    " <DEVICE VALUE=\"K2\" DATA_TYPE=\"string\">\n"
    "  <POWER_MODEL VALUE=\"PRELIMINARY\" DATA_TYPE=\"string\"/>\n"
    " </DEVICE>\n"
    "</DEVICES></FAMILY></FAMILIES></ROOT>";

// The device K1 (final power model), the switch "yes" and the three powers.
std::unique_ptr<ZAN_CONFIGURATION> make_configuration(double static_power, double dynamic_1, double dynamic_2)
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    configuration->add_field(device_field(), make_value(FIELD_DATA_TYPE::STRING, "K1"));
    configuration->add_field(s_show, make_value(FIELD_DATA_TYPE::STRING, "yes"));
    for (const auto& power : {std::make_pair(s_static, static_power), std::make_pair(s_dynamic_1, dynamic_1),
                              std::make_pair(s_dynamic_2, dynamic_2)})
    {
        // The powers are set as doubles and not through text, so the margin arithmetic starts from
        // exactly the numbers the test passed.
        auto value = FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);
        value->set_value_double(power.second);
        // Ownership of the value moves into the configuration; the pointer is empty afterwards.
        configuration->add_field(power.first, std::move(value));
    }
    return configuration;
}

// The parameters up to the rail entries: switch report:show "yes", status
// "FINAL", powers static, dynamic_1 and dynamic_2 of category power.
std::vector<PARAMETER_TEXT> margin_parameters(const std::vector<PARAMETER_TEXT>& rail_entries)
{
    // These are eight parameters. A rail needs at least a name, one label and one value, which
    // makes the minimum of 11 that the failure test expects.
    std::vector<PARAMETER_TEXT> parameters = {
        p_string("report"), p_string("show"),   p_string("yes"),       p_string("FINAL"),
        p_string("power"),  p_string("static"), p_string("dynamic_1"), p_string("dynamic_2")};
    parameters.insert(parameters.end(), rail_entries.begin(), rail_entries.end());
    return parameters;
}

// The margin of the rail with the device-data path to the power model.
double rail_margin(ZAN_CONFIGURATION* configuration,
                   const std::vector<PARAMETER_TEXT>& parameters,
                   const std::string& rail = "vcc")
{
    const std::unique_ptr<TRANSLATION_CALL> call = make_call("display_per_rail_margin", parameters);
    // The margin function reads the status of the current device through this path and compares it
    // with the status among the parameters.
    call->path(make_device_path("POWER_MODEL"));
    auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "-9");
    TRANSLATION_CONTEXT context;
    context.configuration = configuration;
    // The context keeps only the address. When rail is the default argument or a literal, the
    // string is a temporary that lives until the rail_margin call is over, which is long enough
    // because the context ends first.
    context.supply_name = &rail;
    call->run(context, *result);
    return result->get_value_double();
}

// The rails of the worked example: vcc by static, dynamic and minimum
// margins, vccio by a total margin.
std::vector<PARAMETER_TEXT> example_rails(const std::string& minimum)
{
    // The entries form one flat list, so a rail's pairs end where the next rail's name begins.
    // Here vcc takes seven parameters and vccio three, 18 in all with the fixed ones.
    return margin_parameters({p_string("vcc"), p_string("STATIC"), p_double("0.03"), p_string("DYNAMIC"),
                              p_double("0.05"), p_string("MIN"), p_double(minimum), p_string("vccio"),
                              p_string("TOTAL"), p_double("0.1")});
}
} // namespace

TEST(RailMargin, WorkedExamplesAndStatus)
{
    // The world is a named variable so that it lasts to the end of the test; an unnamed temporary
    // would be destroyed at the end of this statement.
    const FIELD_TYPE_WORLD world(s_devices);
    // Static power is 1 and the dynamic powers add up to 3, so the total that weights the margins
    // is 4.
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration(1.0, 1.0, 2.0);

    // ceil(100 x (0.03 x 1 + 0.05 x 3) / 4) / 100 = ceil(4.5) / 100.
    EXPECT_EQ(rail_margin(configuration.get(), example_rails("0.02")), 0.05);
    // The weighted margin is still 0.05 after rounding up, and the larger minimum of 0.06 replaces
    // it. With a minimum of 0.02 the rounded value stands, and at 0.05 the two agree.
    EXPECT_EQ(rail_margin(configuration.get(), example_rails("0.06")), 0.06);
    EXPECT_EQ(rail_margin(configuration.get(), example_rails("0.05")), 0.05);
    // A rail with only a total margin.
    EXPECT_EQ(rail_margin(configuration.get(), example_rails("0.02"), "vccio"), 0.1);
    // A later pair of the same label replaces the earlier one.
    EXPECT_EQ(rail_margin(configuration.get(),
                          margin_parameters({p_string("vcc"), p_string("TOTAL"), p_double("0.1"), p_string("TOTAL"),
                                             p_double("0.2"), p_string("vccio")})),
              0.2);

    // Another power model gives -1 even when the switch is on; the switch off
    // gives 0.
    configuration->set_field_text(device_field(), "K2");
    // K2 has the status PRELIMINARY while the parameters ask for FINAL, so no margin is worked
    // out.
    EXPECT_EQ(rail_margin(configuration.get(), example_rails("0.02")), -1.0);
    configuration->set_field_text(s_show, "no");
    // Both conditions fail now, and -1 shows that the status is looked at before the switch.
    EXPECT_EQ(rail_margin(configuration.get(), example_rails("0.02")), -1.0);
    configuration->set_field_text(device_field(), "K1");
    EXPECT_EQ(rail_margin(configuration.get(), example_rails("0.02")), 0.0);

    // No power: 0, also for a total margin.
    const std::unique_ptr<ZAN_CONFIGURATION> idle = make_configuration(0.0, 0.0, 0.0);
    // With a total power of 0 the weighted mean would be 0 divided by 0. The result is 0, and the
    // minimum of 0.02 is not applied either.
    EXPECT_EQ(rail_margin(idle.get(), example_rails("0.02")), 0.0);
    EXPECT_EQ(rail_margin(idle.get(), example_rails("0.02"), "vccio"), 0.0);
}

// If static and dynamic margins are equal, their weighted mean is that same margin whatever the
// powers are, so rounding up to whole percents must not change it. In doubles this is delicate:
// 0.07 times 100 comes out slightly above 7, and a plain ceil would turn 7 percent into 8.
TEST(RailMargin, UniformMarginsAreShownAsGiven)
{
    const FIELD_TYPE_WORLD world(s_devices);
    // Each row holds static, dynamic_1 and dynamic_2. Many of the values have no exact binary
    // form, so the weighted sums carry different rounding errors; the rows with a zero cover a
    // missing share.
    const double powers[][3] = {{1.0, 1.0, 2.0},    {0.1, 0.2, 0.3},  {0.3, 0.7, 0.1},
                                {1.1, 2.2, 3.3},    {0.123, 0.456, 0.789}, {5e-3, 0.0, 7.0},
                                {12.5, 0.0, 0.0},   {0.01, 0.02, 0.04}};
    for (const auto& power : powers)
    {
        const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration(power[0], power[1], power[2]);
        for (int percent = 0; percent <= 100; ++percent)
        {
            char text[16];
            // The zero padding matters: 7 must become 0.07, while without it the text would read
            // 0.7. The longest text is 1.00, well within the buffer.
            std::snprintf(text, sizeof text, "%d.%02d", percent / 100, percent % 100);
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(power[0]) + ", " + std::to_string(power[1]) +
                         ", " + std::to_string(power[2]));
            // A minimum of 0 can never lift the result, so only the weighting and the rounding are
            // tested. The comparison is exact on purpose, since a tolerance of a percent would
            // hide the very step being looked for.
            EXPECT_EQ(rail_margin(configuration.get(),
                                  margin_parameters({p_string("vcc"), p_string("STATIC"), p_double(text),
                                                     p_string("DYNAMIC"), p_double(text), p_string("MIN"),
                                                     p_double("0")})),
                      percent / 100.0);
        }
    }
}

TEST(RailMargin, Failures)
{
    const FIELD_TYPE_WORLD world(s_devices);
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration(1.0, 1.0, 2.0);
    const std::vector<PARAMETER_TEXT> parameters = example_rails("0.02");

    // Eight fixed parameters and these two make 10, one short of the minimum.
    expect_failure([&] { rail_margin(configuration.get(), margin_parameters({p_string("vcc"), p_string("TOTAL")})); },
                   "ERROR: Function expects 11 or more parameters.");
    expect_failure([&] { rail_margin(configuration.get(), parameters, ""); },
                   "(supply_name != nullptr) && !supply_name->empty()");
    // This call is built without rail_margin because that helper supplies both a rail name and a
    // path, and here each of them has to be missing.
    const std::unique_ptr<TRANSLATION_CALL> call = make_call("display_per_rail_margin", parameters);
    auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "0");
    TRANSLATION_CONTEXT context;
    context.configuration = configuration.get();
    // Rail name and path are both missing, and the rail name is reported; once the name is set
    // below, the path is reported. That fixes their order.
    expect_failure([&] { call->run(context, *result); }, "(supply_name != nullptr) && !supply_name->empty()");
    const std::string vcc = "vcc";
    context.supply_name = &vcc;
    expect_failure([&] { call->run(context, *result); }, "(mdev_data_paths.size() == 1)");

    expect_failure([&] { rail_margin(configuration.get(), parameters, "vccaux"); }, "rail_found");
    // A margin value of the rail's name does not name the rail.
    expect_failure([&] { rail_margin(configuration.get(), parameters, "0.1"); }, "rail_found");
    // STATIC and DYNAMIC without MIN are not a complete set, and there is no TOTAL to stand in for
    // them. The list has 14 parameters, so the count check does not hide this.
    expect_failure(
        [&] {
            rail_margin(configuration.get(), margin_parameters({p_string("vcc"), p_string("STATIC"), p_double("0.03"),
                                                                p_string("DYNAMIC"), p_double("0.05"),
                                                                p_string("vccio")}));
        },
        "(total_margin != nullptr) || ((static_margin != nullptr) && (dynamic_margin != nullptr) && "
        "(minimum_margin != nullptr))");
    // The label is the last of 13 parameters, so the count is met and the missing value is found
    // only when the pairs of vcc are read.
    expect_failure(
        [&] {
            rail_margin(configuration.get(), margin_parameters({p_string("vccio"), p_string("TOTAL"), p_double("0.1"),
                                                                p_string("vcc"), p_string("TOTAL")}));
        },
        "ERROR: The margin label TOTAL of rail vcc ends the parameters without a value.");
    // The switch must be a string field.
    expect_failure(
        [&] {
            // The switch now points at power:static, a double field. The expected text comes from
            // asking a double value for its string, so it follows FIELD_VALUE's own wording.
            std::vector<PARAMETER_TEXT> by_power = parameters;
            by_power[0] = p_string("power");
            by_power[1] = p_string("static");
            rail_margin(configuration.get(), by_power);
        },
        failure_message([] { make_value(FIELD_DATA_TYPE::DOUBLE, "1")->get_value_string(); }));
}

TEST(DeviceDataTranslationFunctions, StatusAndSingleValue)
{
    const FIELD_TYPE_WORLD world(s_devices);
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration(1.0, 1.0, 2.0);
    // The result is passed in by reference so that a caller can still inspect it after a failed
    // run.
    const auto run = [&](const std::string& function, const std::vector<std::string>& leaves, FIELD_VALUE& result) {
        TRANSLATION_CALL call("TRANSLATION_FUNCTIONS::" + function);
        // Each leaf becomes a path of its own, so an empty list gives a call without paths and two
        // leaves give a call with two.
        for (const std::string& leaf : leaves)
            call.path(make_device_path(leaf));
        TRANSLATION_CONTEXT context;
        context.configuration = configuration.get();
        call.run(context, result);
    };

    // Starts with a user string so that the test can see it being cleared: the status function
    // replaces the value and leaves no old display text behind.
    auto status = make_value(FIELD_DATA_TYPE::STRING, "old", "shown");
    run("main_power_model_status", {"POWER_MODEL"}, *status);
    EXPECT_EQ(status->get_value_string(), "FINAL");
    EXPECT_EQ(status->get_user_string(), "");
    configuration->set_field_text(device_field(), "K2");
    run("main_power_model_status", {"POWER_MODEL"}, *status);
    EXPECT_EQ(status->get_value_string(), "PRELIMINARY");
    // Back to K1, since K2 has no count in the device tree.
    configuration->set_field_text(device_field(), "K1");

    // The value with its user string; the result must be of its kind.
    auto count = make_value(FIELD_DATA_TYPE::INT, "0");
    run("get_single_value_from_mdev_data", {"M20K_COUNT"}, *count);
    EXPECT_EQ(count->get_value_int(), 12);
    EXPECT_EQ(count->get_user_string(), "twelve");
    // The node holds an int. It is not converted to the double of the result but refused, so a
    // caller must create the result with the kind of the node.
    auto wrong_kind = make_value(FIELD_DATA_TYPE::DOUBLE, "0");
    expect_failure([&] { run("get_single_value_from_mdev_data", {"M20K_COUNT"}, *wrong_kind); },
                   "(src.get_type() == this->get_type())");

    for (const std::string function : {"main_power_model_status", "get_single_value_from_mdev_data"})
    {
        SCOPED_TRACE(function);
        auto result = make_value(FIELD_DATA_TYPE::STRING, "kept");
        expect_failure([&] { run(function, {}, *result); }, "(mdev_data_paths.size() == 1)");
        expect_failure([&] { run(function, {"POWER_MODEL", "POWER_MODEL"}, *result); },
                       "(mdev_data_paths.size() == 1)");
        expect_failure([&] { run(function, {"NONE"}, *result); },
                       "Cannot find data node 'NONE' while searching for FAMILIES|Talvex 10|DEVICES|K1|NONE");
        // None of the three failures, no path, two paths or an unknown node, may change the
        // result.
        EXPECT_EQ(result->get_value_string(), "kept");
    }
}
