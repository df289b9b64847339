/*
 * Runs registered validation checks on small designs built in memory and compares their findings
 * as text. CHECK_CALL fetches a check by name, gathers its parameters in a rule and executes that
 * rule against a RECORDING_PE_MANAGER, which holds the rows, gives preset answers and logs the
 * queries it gets. Where a limit or value comes from device data, a FIELD_TYPE_WORLD supplies the
 * data and the row "main" names the device in it. Tests of a check pair designs that pass or give
 * findings with parameter lists that must be refused, the latter by the text of the failure.
 */
#include "global_validation_functions.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "global_validation_rule.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// A global-validation rule of a registered check, built up parameter by
// parameter and run the way the model runs it.
class CHECK_CALL
{
public:
    // The lookup happens here, so a name that is not registered fails on construction, before a
    // parameter is added.
    explicit CHECK_CALL(const std::string& function_name)
        : m_rule(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS::" + function_name))
    {
    }
    CHECK_CALL(const std::string& name_space, const std::string& function_name)
        : m_rule(get_global_validation_function(name_space + "::" + function_name))
    {
    }

    // Appends to what is already there, so a test can give a common head first and the varying
    // tail in later calls. Positional parameters are read by position, which makes the order of
    // these calls part of the rule.
    CHECK_CALL& add(const std::vector<PARAMETER_TEXT>& parameters)
    {
        add_parameters(m_rule, parameters);
        return *this;
    }
    CHECK_CALL& named(const std::string& name, const std::string& text, FIELD_DATA_TYPE type = FIELD_DATA_TYPE::STRING)
    {
        m_rule.add_named_parameter(name, make_value(type, text));
        return *this;
    }
    // The rule takes the path over. Checks that accept a path read a limit or a right-hand value
    // from the device data instead of from a parameter.
    CHECK_CALL& path(std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> mdev_data_path)
    {
        m_rule.add_mdev_data_path(std::move(mdev_data_path));
        return *this;
    }

    // The findings, each as "error|page|text" or "warning|page|text".
    std::vector<std::string> run(PE_MANAGER_INTERFACE& pe_manager, MODEL* model = nullptr)
    {
        std::vector<std::string> texts;
        // The order of the findings is kept, so tests compare it as well. The model may be null
        // for checks that get by without one; the block count test passes a real one for its
        // findings.
        for (const GLOBAL_VALIDATION_MESSAGE& finding : m_rule.execute(model, &pe_manager))
        {
            // A type other than 0 or 1 becomes "other", which no expected text begins with, so it
            // shows up as a mismatch instead of passing for a warning.
            texts.push_back(std::string(finding.type == 1   ? "error"
                                        : finding.type == 0 ? "warning"
                                                            : "other") +
                            "|" + finding.page + "|" + finding.message);
        }
        return texts;
    }

private:
    // Keeps its parameters after a run, so a test can add one more and run the same call again.
    GLOBAL_VALIDATION_RULE m_rule;
};

// The limits differ in kind, int and unsigned_int, because a check has to take both. SPEED is
// text, for the plain comparison and for a limit that must be refused as no number.
const std::string s_devices = "<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
                              "<DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">\n"
                              "  <MAX_BLOCKS VALUE=\"4\" DATA_TYPE=\"int\"/>\n"
                              "  <MAX_LABS VALUE=\"12\" DATA_TYPE=\"unsigned_int\"/>\n"
                              "  <SPEED VALUE=\"fast\" DATA_TYPE=\"string\"/>\n"
                              "</DEVICE>\n"
                              "</DEVICES></FAMILY></FAMILIES></ROOT>";

// The configuration "main" of the manager naming the device K1.
void add_main(RECORDING_PE_MANAGER& manager)
{
    // Paths are resolved within configuration 0 of "main", so this has to be the first row of that
    // type, and K1 has to match the DEVICE value in s_devices.
    add_field(manager.add_row("main"), device_field(), FIELD_DATA_TYPE::STRING, "K1");
}

// The warning for a solution that is not current. The two texts after it belong to errors: no
// nominal solution, and a nominal solution with a bound that failed.
const std::string s_manual_mode =
    "The thermal solver is set to 'Manual' recalculation mode and its report does not reflect the current state of "
    "your design. Trigger a recalculation or switch to 'Automatic' mode to update the thermal model and leakage "
    "power estimates.";
const std::string s_no_solution =
    "ERROR: Could not find a valid solution for the specified thermal model input parameters.";
const std::string s_no_variation = "ERROR: Could not calculate parameter variation with core temperature. Try "
                                   "adjusting the thermal model input parameters.";
} // namespace

TEST(GlobalValidationFunctions, CompareOperators)
{
    const auto three = make_value(FIELD_DATA_TYPE::INT, "3");
    const auto four = make_value(FIELD_DATA_TYPE::INT, "4");
    // The same digit as three but held as text, so that a difference in the results below can come
    // from the kind alone.
    const auto text = make_value(FIELD_DATA_TYPE::STRING, "3");
    struct CASE
    {
        std::string op;
        bool less, equal, greater; // the results for 3 op 4, 3 op 3 and 4 op 3
    };
    // Three comparisons are enough to tell the operators apart, since no two rows have the same
    // results: "le" is true, true, false and "lt" true, false, false.
    const std::vector<CASE> cases = {
        {"eq", false, true, false}, {"ne", true, false, true},  {"lt", true, false, false},
        {"le", true, true, false},  {"gt", false, false, true}, {"ge", false, true, true},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(apply_compare_operator(*three, c.op, *four), c.less) << c.op;
        EXPECT_EQ(apply_compare_operator(*three, c.op, *three), c.equal) << c.op;
        EXPECT_EQ(apply_compare_operator(*four, c.op, *three), c.greater) << c.op;
    }
    // Values of different kinds are never equal and cannot be ordered.
    EXPECT_FALSE(apply_compare_operator(*three, "eq", *text));
    EXPECT_TRUE(apply_compare_operator(*three, "ne", *text));
    // The expected text is taken from comparing the two values directly. The operator function
    // thus has to pass that failure on unchanged, and the test need not spell it out.
    expect_failure([&] { apply_compare_operator(*three, "lt", *text); },
                   failure_message([&] { static_cast<void>(*three < *text); }));
    // The operator is matched exactly here; the check lower-cases it first.
    for (const std::string op : {"GE", "between", "", "eq "})
        expect_failure([&] { apply_compare_operator(*three, op, *four); },
                       "Invalid global validation operator: '" + op + "'");
}

TEST(GlobalValidationFunctions, NamedParameters)
{
    // The map holds plain pointers, so page and id have to outlive the calls that read through it.
    NAMED_RULE_PARAMETERS named;
    const auto page = make_value(FIELD_DATA_TYPE::STRING, "Main");
    const auto id = make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "7");
    named["page"] = page.get();
    named["id"] = id.get();
    EXPECT_EQ(get_named_string_parameter(named, "page"), "Main");
    EXPECT_EQ(get_named_unsigned_parameter(named, "id"), 7u);
    // Names are matched with their case: "Page" is not found although "page" is there. The failure
    // text is the condition that did not hold.
    expect_failure([&] { get_named_string_parameter(named, "Page"); }, "iter != container.end()");
    expect_failure([&] { get_named_unsigned_parameter(named, "count"); }, "iter != container.end()");
    // A parameter of another kind is refused by its value.
    EXPECT_FALSE(failure_message([&] { get_named_unsigned_parameter(named, "page"); }).empty());
}

TEST(GlobalValidationFunctions, CompareFieldWithConstantOrDeviceData)
{
    // Nothing below refers to this object, but the "fast" of the path case comes from its device
    // data, so it has to live until the last path has been resolved.
    const FIELD_TYPE_WORLD world(s_devices);
    RECORDING_PE_MANAGER manager;
    add_main(manager);
    // Configuration 0 is left without fields. A check that ignored "lhs_config_id" and read the
    // first row would find no field there and fail.
    manager.add_row("clocks");
    ZAN_CONFIGURATION& second = manager.add_row("clocks");
    add_field(second, FIELD_TYPE_ID("clock", "count"), FIELD_DATA_TYPE::INT, "5");
    add_field(second, FIELD_TYPE_ID("clock", "speed"), FIELD_DATA_TYPE::STRING, "slow");

    // The left-hand field of configuration clocks, 1 against a constant.
    const auto make = [](const std::string& op, const PARAMETER_TEXT& rhs, const std::string& field = "count") {
        // Returned through a pointer, so the rule built here is neither copied nor moved on its
        // way to the test.
        auto call = std::make_unique<CHECK_CALL>("compare");
        call->named("page", "Clocks")
            .named("lhs_config", "clocks")
            .named("lhs_config_id", "1", FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("lhs_category", "clock")
            .named("lhs_field", field)
            .named("op", op)
            .named("message", "%lhs clocks (%lhs) against %rhs, not %lhs")
            .named("rhs_constant", rhs.text, rhs.type);
        return call;
    };
    // The message with its first two %lhs filled in. The tail "5, not 5" comes from %rhs and the
    // third %lhs, which shows that a placeholder is replaced wherever it occurs, not just once.
    const std::string error = "error|Clocks|5 clocks (5) against ";
    // The operator states what must hold: 5 eq 5 holds and gives no finding, while 5 gt 5 further
    // down does not and gives the error.
    EXPECT_TRUE(make("eq", p_int("5"))->run(manager).empty());
    EXPECT_TRUE(make("GE", p_int("5"))->run(manager).empty());
    EXPECT_TRUE(make("Lt", p_int("6"))->run(manager).empty());
    EXPECT_EQ(make("GT", p_int("5"))->run(manager), std::vector<std::string>{error + "5, not 5"});
    EXPECT_EQ(make("ne", p_int("5"))->run(manager), std::vector<std::string>{error + "5, not 5"});
    // A constant of another kind is never equal, and cannot be ordered.
    EXPECT_EQ(make("eq", p_string("5"))->run(manager), std::vector<std::string>{error + "5, not 5"});
    // Ordering an int against text stops the run with a failure. It does not become a finding,
    // unlike "eq" just above, which has a plain answer for two kinds.
    EXPECT_FALSE(failure_message([&] { make("lt", p_string("5"))->run(manager); }).empty());
    expect_failure([&] { make("between", p_int("5"))->run(manager); }, "Invalid global validation operator: 'between'");
    // A field that the configuration lacks is refused there.
    EXPECT_FALSE(failure_message([&] { make("eq", p_int("5"), "missing")->run(manager); }).empty());

    // With a path the right-hand value is the device data's, resolved within
    // configuration 0 of "rhs_config"; a constant is then not read.
    const auto from_path = [&](const std::string& leaf) {
        auto call = std::make_unique<CHECK_CALL>("compare");
        call->named("page", "Clocks")
            .named("lhs_config", "clocks")
            .named("lhs_config_id", "1", FIELD_DATA_TYPE::UNSIGNED_INT)
            .named("lhs_category", "clock")
            .named("lhs_field", "speed")
            .named("op", "eq")
            .named("message", "speed %lhs is not %rhs")
            .named("rhs_config", "main")
            .path(make_device_path(leaf));
        return call;
    };
    EXPECT_EQ(from_path("SPEED")->run(manager), std::vector<std::string>{"error|Clocks|speed slow is not fast"});
    // A section that the device data lacks fails there.
    EXPECT_EQ(failure_message([&] { from_path("NONE")->run(manager); }).rfind("Cannot find data node 'NONE'", 0), 0u);

    // Every named parameter it reads is required.
    CHECK_CALL missing("compare");
    missing.named("page", "Clocks").named("lhs_config", "clocks");
    expect_failure([&] { missing.run(manager); }, "iter != container.end()");
}

TEST(GlobalValidationFunctions, BlockCountPerTransceiverDie)
{
    FIELD_TYPE_WORLD world(s_devices);
    FIELD_TYPE_DESCRIPTION& block = world.add_field(FIELD_TYPE_ID("xcvr", "block"), FIELD_DATA_TYPE::STRING, "Block");
    block.add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, "pma", "PMA"));
    block.add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, "fec", "FEC"));
    // Has no user string, unlike the two above. That does no harm here because its total stays at
    // the limit, and the name is needed only for a finding.
    block.add_allowed_value(make_value(FIELD_DATA_TYPE::STRING, "pcs"));

    RECORDING_PE_MANAGER manager;
    add_main(manager);
    struct ROW
    {
        std::string block, die, die_user, count;
    };
    // Totals by block and die: pma has 3 + 2 = 5 on d1 and 5 on d0, fec has 4 + 1 = 5 on d0, pcs
    // has exactly 4 on d2, and odd has 9 on d2. The rows of a pair are not adjacent, so the check
    // has to sum over the whole table.
    const std::vector<ROW> rows = {
        {"pma", "d1", "Die 1", "3"}, {"pma", "d0", "", "5"}, {"fec", "d0", "", "4"}, {"pma", "d1", "Die 1", "2"},
        {"fec", "d0", "", "1"},      {"pcs", "d2", "", "4"}, {"odd", "d2", "", "9"},
    };
    for (const ROW& row : rows)
    {
        ZAN_CONFIGURATION& configuration = manager.add_row("xcvr");
        add_field(configuration, FIELD_TYPE_ID("xcvr", "block"), FIELD_DATA_TYPE::STRING, row.block);
        add_field(configuration, FIELD_TYPE_ID("xcvr", "die"), FIELD_DATA_TYPE::STRING, row.die, row.die_user);
        add_field(configuration, FIELD_TYPE_ID("xcvr", "count"), FIELD_DATA_TYPE::UNSIGNED_INT, row.count);
    }
    // The configuration type, then a category and field for the block, the die and the count. The
    // word "xcvr" is both the type and the category, so four of the seven parameters look alike.
    const std::vector<PARAMETER_TEXT> fields = {p_string("xcvr"), p_string("xcvr"), p_string("block"), p_string("xcvr"),
                                                p_string("die"),  p_string("xcvr"), p_string("count")};
    // Builds the page, the configuration for the path, an optional maximum, the seven field
    // parameters and then the block types. With one block type that makes 3 + 7 + 1 = 11
    // parameters, or 10 when a path gives the maximum.
    const auto make = [&](const std::vector<PARAMETER_TEXT>& head, const std::vector<std::string>& block_types) {
        auto call = std::make_unique<CHECK_CALL>("block_count_per_xcvr_die_less_than_max");
        call->add(head).add(fields);
        for (const std::string& block_type : block_types)
            call->add({p_string(block_type)});
        return call;
    };
    const auto finding = [](const std::string& user, const std::string& die, const std::string& total) {
        return "error|Transceivers|ERROR: Total number of " + user + " blocks on transceiver die " + die + " is " +
               total + ", which exceeds the maximum allowed value of 4.";
    };

    // Block type by block type in parameter order, dies in ascending text
    // (the user string where the die has one); a total of 4 passes, and a
    // block type that no row uses gives nothing.
    const std::vector<std::string> expected = {finding("FEC", "d0", "5"), finding("PMA", "Die 1", "5"),
                                               finding("PMA", "d0", "5")};
    // "Die 1" comes before "d0" because capital letters sort before small ones. FEC comes before
    // PMA because "fec" is given first, not because of the alphabet.
    EXPECT_EQ(make({p_string("Transceivers"), p_string("main"), p_int("4")}, {"fec", "unused", "pcs", "pma"})
                  ->run(manager, world.model()),
              expected);
    // The maximum from the device data within configuration 0 of "main".
    auto with_path = make({p_string("Transceivers"), p_string("main")}, {"fec", "pma"});
    // MAX_BLOCKS is 4, the same limit as the constant above, so the same findings are expected.
    with_path->path(make_device_path("MAX_BLOCKS"));
    EXPECT_EQ(with_path->run(manager, world.model()), expected);
    auto text_maximum = make({p_string("Transceivers"), p_string("main")}, {"fec"});
    text_maximum->path(make_device_path("SPEED"));
    expect_failure([&] { text_maximum->run(manager, world.model()); }, "Value has to be of INT or UNSIGNED INT type");

    // A block type over the maximum without a user string stops the run.
    expect_failure(
        [&] {
            // "odd" is not among the allowed values of the field, so there is no user string to
            // name it by, and its total of 9 needs a finding.
            make({p_string("Transceivers"), p_string("main"), p_int("4")}, {"odd"})->run(manager, world.model());
        },
        "!current_block_user.empty()");
    // A negative maximum is refused.
    EXPECT_FALSE(
        failure_message([&] {
            // Taken as an unsigned number, -1 would be a limit so large that no total exceeds it,
            // so the run has to fail instead of reporting nothing.
            make({p_string("Transceivers"), p_string("main"), p_int("-1")}, {"fec"})->run(manager, world.model());
        }).empty());

    // Neither shape: 10 without a path, 9 with one.
    const std::string shape =
        "ERROR: Function expects 11 simple parameters, or 10simple parameters and 1 MDEV parameters.";
    // No model is passed: the number of parameters is refused before one would be needed.
    expect_failure([&] { make({p_string("Transceivers"), p_string("main"), p_int("4")}, {})->run(manager); }, shape);
    auto short_path = make({p_string("Transceivers"), p_string("main")}, {});
    short_path->path(make_device_path("MAX_BLOCKS"));
    expect_failure([&] { short_path->run(manager); }, shape);
}

TEST(GlobalValidationFunctions, ThermalSolverConvergence)
{
    struct CASE
    {
        std::string name;
        bool thermal_model;
        std::string mode; // "off" needs no finding
        bool current;
        // The levels for which the manager reports its solution as invalid; an empty set means
        // that all of them are valid.
        std::set<THERMAL_LEVEL> invalid;
        std::vector<std::string> expected;
    };
    const std::string page = "Thermal";
    // The first condition that applies decides: no thermal model, the mode "off", a solution that
    // is not current, an invalid nominal level, an invalid bound. Early cases therefore also carry
    // faults that come later in that order: "not current" has invalid levels and still gives just
    // the warning. Two invalid bounds share one finding.
    const std::vector<CASE> cases = {
        {"no thermal model", false, "auto", false, {THERMAL_LEVEL::NOM}, {}},
        {"field holds the value", true, "off", false, {THERMAL_LEVEL::NOM}, {}},
        {"all valid", true, "auto", true, {}, {}},
        {"not current",
         true,
         "auto",
         false,
         {THERMAL_LEVEL::NOM, THERMAL_LEVEL::MIN},
         {"warning|Thermal|" + s_manual_mode}},
        {"nominal invalid",
         true,
         "auto",
         true,
         {THERMAL_LEVEL::NOM, THERMAL_LEVEL::MAX},
         {"error|Thermal|" + s_no_solution}},
        {"minimum invalid", true, "auto", true, {THERMAL_LEVEL::MIN}, {"error|Thermal|" + s_no_variation}},
        {"maximum invalid", true, "auto", true, {THERMAL_LEVEL::MAX}, {"error|Thermal|" + s_no_variation}},
        {"both bounds invalid",
         true,
         "auto",
         true,
         {THERMAL_LEVEL::MIN, THERMAL_LEVEL::MAX},
         {"error|Thermal|" + s_no_variation}},
    };
    for (const CASE& c : cases)
    {
        RECORDING_PE_MANAGER manager;
        manager.thermal_model = c.thermal_model;
        manager.thermal_solution_current = c.current;
        manager.invalid_thermal_levels = c.invalid;
        add_field(manager.add_row("calc"), FIELD_TYPE_ID("thermal", "mode"), FIELD_DATA_TYPE::STRING, c.mode);
        CHECK_CALL call("check_thermal_solver_convergence");
        // The page, then the configuration type, category and field that hold the mode, and last
        // the value of that field for which nothing is reported.
        call.add({p_string(page), p_string("calc"), p_string("thermal"), p_string("mode"), p_string("off")});
        EXPECT_EQ(call.run(manager), c.expected) << c.name;
    }

    RECORDING_PE_MANAGER manager;
    // One below and one above the five expected. The manager has no rows, so the count has to be
    // refused before a field is read.
    for (const size_t count : {4u, 6u})
    {
        CHECK_CALL call("check_thermal_solver_convergence");
        call.add(std::vector<PARAMETER_TEXT>(count, p_string("x")));
        expect_failure([&] { call.run(manager); }, "ERROR: Function expects 5 parameters.");
    }
}

TEST(GlobalValidationFunctions, ClockUtilizationFactorWarnings)
{
    RECORDING_PE_MANAGER manager;
    // (fanout, factor) per row.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"10", "1"},         // first group
        {"60", "3"},         // in the first range, but 3 is only a factor of the second group
        {"10", "3"},         // below the second group's minimum
        {"200", "2"},        // above the first group's maximum
        {"4294967295", "3"}, // read as -1, below the second group's minimum
        {"4000000000", "4"}, // -1 and -1 match every fanout
        {"100", "2"},        // the first group's maximum is inside
    };
    for (const auto& row : rows)
    {
        ZAN_CONFIGURATION& configuration = manager.add_row("clocks");
        add_field(configuration, FIELD_TYPE_ID("clk", "fanout"), FIELD_DATA_TYPE::UNSIGNED_INT, row.first);
        add_field(configuration, FIELD_TYPE_ID("clk", "util"), FIELD_DATA_TYPE::UNSIGNED_INT, row.second);
    }
    const std::vector<PARAMETER_TEXT> head = {p_string("Clocks"), p_string("clocks"), p_string("clk"),
                                              p_string("fanout"), p_string("util")};
    const auto make = [&](const std::vector<PARAMETER_TEXT>& groups) {
        auto call = std::make_unique<CHECK_CALL>("clock_utilization_factor_warnings");
        call->add(head).add(groups);
        return call;
    };
    // Three groups laid end to end: a least fanout, a greatest fanout, one or more factors, a
    // message. A group has no length of its own; the string that follows the unsigned factors ends
    // it. A bound of -1 is open, so the groups cover up to 100, from 50 upwards, and any fanout.
    const std::vector<PARAMETER_TEXT> groups = {
        p_int("-1"), p_int("100"),    p_unsigned("1"), p_unsigned("2"),         p_string("low fanout"),
        p_int("50"), p_int("-1"),     p_unsigned("3"), p_string("high fanout"), p_int("-1"),
        p_int("-1"), p_unsigned("4"), p_unsigned("3"), p_string("any fanout"),
    };
    // The first matching group wins: row 2 (60, factor 3) fits the second and third groups but
    // gives the second's message alone. Row 3 (10, factor 3) misses the minimum of 50 and falls to
    // the third. Row 4 (200, factor 2) matches none, as factor 2 belongs to the first group alone.
    // Rows are numbered from 1.
    EXPECT_EQ(make(groups)->run(manager),
              (std::vector<std::string>{"warning|Clocks|Row 1: low fanout", "warning|Clocks|Row 2: high fanout",
                                        "warning|Clocks|Row 3: any fanout", "warning|Clocks|Row 5: any fanout",
                                        "warning|Clocks|Row 6: any fanout", "warning|Clocks|Row 7: low fanout"}));

    // Malformed groups.
    expect_failure(
        [&] {
            // Five head parameters and three more make 8, one short of the smallest group.
            make({p_int("-1"), p_int("1"), p_unsigned("1")})->run(manager);
        },
        "ERROR: Function expects 9 or more parameters.");
    expect_failure(
        [&] {
            // The first group is complete, so the 5 starts a second one, which ends before its
            // greatest fanout.
            make({p_int("-1"), p_int("1"), p_unsigned("1"), p_string("m"), p_int("5")})->run(manager);
        },
        "params_iter != params_end");
    expect_failure(
        [&] {
            // Nine parameters satisfy the count, but the factors run to the end of the list
            // without a message to close them.
            make({p_int("-1"), p_int("1"), p_unsigned("1"), p_unsigned("2")})->run(manager);
        },
        "params_iter != params_end");
    expect_failure(
        [&] {
            // Text directly after the bounds ends the factors before there is one.
            make({p_int("-1"), p_int("1"), p_string("m"), p_string("n")})->run(manager);
        },
        "!util_factors.empty()");
}

TEST(GlobalValidationFunctions, DifferentialPinUsed)
{
    RECORDING_PE_MANAGER manager;
    const auto make = [](const std::vector<std::string>& types) {
        auto call = std::make_unique<CHECK_CALL>("differential_pin_used");
        // The page, the configuration type, then an attribute and the value that marks a
        // differential standard. The power element types follow, at least one.
        call->add({p_string("IO"), p_string("io"), p_string("standard"), p_string("LVDS")});
        for (const std::string& type : types)
            call->add({p_string(type)});
        return call;
    };
    EXPECT_TRUE(make({"io", "io_buffer_in"})->run(manager).empty());
    // Both types go into one query, joined by a comma. No answer is set for it, so the count is
    // zero and nothing is reported.
    EXPECT_EQ(manager.calls, std::vector<std::string>{"pe_count_with_attribute(io|io,io_buffer_in|standard=LVDS)"});

    // The key has to equal the logged text of the query, which here names the single type "io".
    manager.answers["pe_count_with_attribute(io|io|standard=LVDS)"] = 2;
    EXPECT_EQ(make({"io"})->run(manager),
              std::vector<std::string>{"warning|IO|Differential I/O standards are being used. Please check that each "
                                       "differential pin pair is entered as one pin."});

    expect_failure([&] { make({})->run(manager); }, "ERROR: Function expects at least 5 parameters.");
    expect_failure([&] { make({"no_such_type"})->run(manager); }, "UTN enum does not exist for no_such_type");
}

TEST(GlobalValidationFunctions, GpioPinsCanFit)
{
    RECORDING_PE_MANAGER manager;
    // Pins that fit need no page.
    EXPECT_TRUE(CHECK_CALL("gpio_pins_can_fit").run(manager).empty());
    // The manager is asked even though the rule has no parameters, so a design that fits passes
    // without a page.
    EXPECT_EQ(manager.calls, std::vector<std::string>{"pins_fit_in_banks(0||||||)"});

    // With messages present the pins no longer fit. Each page gets all of them, page by page: two
    // pages and three messages make six findings.
    manager.pin_messages = {"bank 2A is full", "bank 3B is full", "no bank for 1.2 V"};
    CHECK_CALL two_pages("gpio_pins_can_fit");
    two_pages.add({p_string("IO"), p_string("Main")});
    EXPECT_EQ(two_pages.run(manager),
              (std::vector<std::string>{"error|IO|bank 2A is full", "error|IO|bank 3B is full",
                                        "error|IO|no bank for 1.2 V", "error|Main|bank 2A is full",
                                        "error|Main|bank 3B is full", "error|Main|no bank for 1.2 V"}));
    // The manager still holds its messages, so there is something to report and no page to report
    // it on.
    expect_failure([&] { CHECK_CALL("gpio_pins_can_fit").run(manager); }, "parameters.size() >= 1");
}

TEST(GlobalValidationFunctions, PeCountLessThanMax)
{
    const FIELD_TYPE_WORLD world(s_devices);
    RECORDING_PE_MANAGER manager;
    add_main(manager);
    // Counts by configuration type and power element type. The same type "io" has one count under
    // "core" and another under "periph", so mixing up the groups changes the total.
    manager.answers = {{"pe_count(core|io)", 2}, {"pe_count(core|io_buffer_in)", 3}, {"pe_count(periph|io)", 47}};
    const std::vector<PARAMETER_TEXT> groups = {p_string("core"),         p_string("io"), p_double("2.5"),
                                                p_string("io_buffer_in"), p_double("1"),  p_string(""),
                                                p_string("periph"),       p_string("io"), p_double("0.1")};
    // Without the constant maximum a path has to be added, since the check wants exactly one
    // source for the limit.
    const auto make = [](const std::vector<PARAMETER_TEXT>& parameters, bool with_max = true) {
        auto call = std::make_unique<CHECK_CALL>("pe_count_less_than_max");
        call->named("page_name", "Logic").named("resource_name", "LABs").named("mdev_config_type", "main");
        if (with_max)
            call->named("max_allowed_value", "12", FIELD_DATA_TYPE::INT);
        call->add(parameters);
        return call;
    };
    const std::string exceeded =
        "error|Logic|ERROR: Total number of LABs is 12, which exceeds the maximum allowed value of 12.";

    // 2 x 2.5 + 3 x 1 + 47 x 0.1 = 12.7: the whole part is reported.
    EXPECT_EQ(make(groups)->run(manager), std::vector<std::string>{exceeded});
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"pe_count(core|io)", "pe_count(core|io_buffer_in)", "pe_count(periph|io)"}));
    // The maximum from the device data within configuration 0 of
    // "mdev_config_type".
    auto with_path = make(groups, false);
    // MAX_LABS is an unsigned 12 where the constant is an int; both kinds have to give the same
    // finding.
    with_path->path(make_device_path("MAX_LABS"));
    EXPECT_EQ(with_path->run(manager), std::vector<std::string>{exceeded});

    // Exactly 12, and 12 up to rounding (117 x 0.1 + 3 x 0.1), pass.
    manager.answers["pe_count(periph|io)"] = 40;
    // 2 x 2.5 + 3 x 1 + 40 x 0.1 = 12, which is allowed: the total has to exceed the maximum, not
    // reach it.
    EXPECT_TRUE(make(groups)->run(manager).empty());
    manager.answers["pe_count(core|io)"] = 117;
    // Makes sure that the sum in doubles really lies a little above 12. If it did not, the next
    // expectation would pass without showing that the check tolerates rounding.
    ASSERT_GT(117 * 0.1 + 3 * 0.1, 12.0);
    EXPECT_TRUE(make({p_string("core"), p_string("io"), p_double("0.1"), p_string("io_buffer_in"), p_double("0.1")})
                    ->run(manager)
                    .empty());

    // Failures of the layout.
    const std::string layout =
        "ERROR: Function pe_count_less_than_max expects the named parameters page_name, resource_name, "
        "mdev_config_type and max_allowed_value, or the first three of them and 1 MDEV parameter, and 3 or more "
        "parameters: groups of a configuration type followed by pairs of a power element type and its multiplier, "
        "separated by an empty parameter.";
    expect_failure([&] { make({p_string("core"), p_string("io")})->run(manager); }, layout);
    // Neither a constant maximum nor a path; the case below has both. Either way the limit is not
    // settled, so the layout is refused.
    expect_failure([&] { make(groups, false)->run(manager); }, layout);
    auto path_and_max = make(groups);
    path_and_max->path(make_device_path("MAX_LABS"));
    expect_failure([&] { path_and_max->run(manager); }, layout);
    // A type name without its multiplier, at the end of the list or of a
    // group, and a group without any pair.
    expect_failure(
        [&] {
            make({p_string("core"), p_string("io"), p_double("1"), p_string("io")})->run(manager);
        },
        layout);
    expect_failure(
        [&] {
            make({p_string("core"), p_string("io"), p_double("1"), p_string(""), p_string("periph")})->run(manager);
        },
        layout);
    expect_failure(
        [&] {
            // A leading empty parameter stands where the first configuration type is expected, and
            // that type must not be empty.
            make({p_string(""), p_string("core"), p_string("io"), p_double("1")})->run(manager);
        },
        "(*params_iter)->get_value_string().size() > 0");
    expect_failure(
        [&] {
            // A separator promises another group, so one at the end of the list is a failure, not
            // a harmless extra.
            make({p_string("core"), p_string("io"), p_double("1"), p_string("")})->run(manager);
        },
        "params_iter != params_end");
    auto misnamed = std::make_unique<CHECK_CALL>("pe_count_less_than_max");
    // "page" replaces "page_name", so there are still four named parameters. The count passes and
    // the failure comes from looking the name up.
    misnamed->named("page", "Logic").named("resource_name", "LABs").named("mdev_config_type", "main");
    misnamed->named("max_allowed_value", "12", FIELD_DATA_TYPE::INT).add(groups);
    expect_failure([&] { misnamed->run(manager); }, "iter != container.end()");
}

TEST(GlobalValidationFunctions, SerdesRowImported)
{
    RECORDING_PE_MANAGER manager;
    // application, imported, inputs, outputs per row.
    const std::vector<std::vector<std::string>> rows = {
        {"SerDes", "yes", "0", "0"},
        {"LVDS", "yes", "1", "0"},
        {"SerDes", "yes", "2", "0"},
        {"SerDes", "Yes", "1", "1"},
        {"SerDes", "no", "1", "1"},
        {"SerDes", "yes", "0", "3"},
        // The stored list value and the shown text of a SERDES row.
        {"serdes", "yes", "1", "0"},
        {"SERDES", "yes", "0", "1"},
        {"serdes", "no", "1", "0"},
        {"serdes", "yes", "0", "0"},
    };
    const std::vector<std::string> names = {"application", "imported", "inputs", "outputs"};
    // Copies the first rows of the table under a type of its own, so the same data can be checked
    // with a different end: "three" stops just after the first row that is reported, "two" just
    // before it.
    const auto fill = [&](const std::string& config_type, size_t count) {
        for (size_t row = 0; row < count; ++row)
        {
            ZAN_CONFIGURATION& configuration = manager.add_row(config_type);
            for (size_t field = 0; field < names.size(); ++field)
            {
                // Application and imported are text, the two pin counts are integers.
                add_field(configuration, FIELD_TYPE_ID("io", names[field]),
                          field < 2 ? FIELD_DATA_TYPE::STRING : FIELD_DATA_TYPE::INT, rows[row][field]);
            }
        }
    };
    fill("pins", rows.size());
    fill("three", 3);
    fill("two", 2);
    const auto make = [](const std::string& config_type) {
        auto call = std::make_unique<CHECK_CALL>("serdes_row_imported");
        call->add({p_string("IO"), p_string(config_type), p_string("io"), p_string("application"), p_string("imported"),
                   p_string("inputs"), p_string("outputs")});
        return call;
    };
    const std::string text = "error|IO|ERROR: No extra pins should be added to imported SerDes rows from Moravel. "
                             "The corresponding pins are already imported in other rows. SerDes channel(s) are "
                             "imported in following rows:";
    // One finding lists all the rows, numbered from 0. A row counts if it is a SerDes row in one
    // of the three spellings, its imported field is exactly "yes" and it has an input or an
    // output: row 3 has "Yes", rows 4 and 8 have "no", row 1 is LVDS, and rows 0 and 9 have no
    // pins.
    EXPECT_EQ(make("pins")->run(manager), std::vector<std::string>{text + " 2, 5, 6, 7."});
    EXPECT_EQ(make("three")->run(manager), std::vector<std::string>{text + " 2."});
    EXPECT_TRUE(make("two")->run(manager).empty());

    auto extra = make("pins");
    extra->add({p_string("more")});
    expect_failure([&] { extra->run(manager); },
                   "ERROR: Function serdes_row_imported expects 7 parameters: the page, a configuration type, a "
                   "category and the application, imported, input count and output count fields.");
}

TEST(GlobalValidationFunctions, AutoComputeJunctionTemperature)
{
    struct CASE
    {
        bool thermal_model;
        std::string auto_compute;
        bool error;
    };
    // The error needs both: a device without a thermal model and a field equal to the
    // "dtm_enabled" value, here "YES". Changing either one clears it.
    const std::vector<CASE> cases = {{false, "YES", true}, {true, "YES", false}, {false, "NO", false}};
    for (const CASE& c : cases)
    {
        RECORDING_PE_MANAGER manager;
        manager.thermal_model = c.thermal_model;
        add_field(manager.add_row("main"), FIELD_TYPE_ID("main", "auto_tj"), FIELD_DATA_TYPE::STRING, c.auto_compute);
        // This check is registered under a family namespace, hence the constructor that takes the
        // namespace too.
        CHECK_CALL call("GLOBAL_VALIDATION_FUNCTIONS_KZ", "auto_compute_tj_check");
        call.named("thermal_page_name", "Thermal")
            .named("main_category", "main")
            .named("junction_temp_field", "auto_tj")
            .named("junction_temp_config_name", "main")
            .named("dtm_enabled", "YES");
        const std::vector<std::string> expected =
            c.error ? std::vector<std::string>{"error|Thermal|ERROR: This device does not support detailed thermal "
                                               "modeling. Please select a device that supports this feature."}
                    : std::vector<std::string>{};
        EXPECT_EQ(call.run(manager), expected) << c.thermal_model << " " << c.auto_compute;

        // A sixth named parameter on the same rule. It is refused in all three cases, so also
        // where the check itself has nothing to report.
        call.named("extra", "x");
        expect_failure([&] { call.run(manager); }, "ERROR: Function expects 5 named parameters.");
    }
}
