/*
 * Runs the count rules against one small configuration and a small device tree, and compares the
 * count they give or the text they fail with. Table-driven tests pass through check_cases, which
 * builds a rule with make_rule, optionally adds named parameters, and then calls get_count. Other
 * tests call RESOURCE_COUNT, count_per_logical_element or count_blocks_16_8_4_2 directly. The
 * static s_count_call carries the arguments seen by record_count back to the test, so it is reset
 * before the call that is checked.
 */
#include "resource_count_functions.h"

#include "field_data_type.h"
#include "field_value.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "pe_type_description.h"
#include "pe_type_id.h"
#include "resource_count.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_int_function = "RESOURCE_COUNT_FUNCTIONS::count_equals_int_field_value";
// The last two letters are swapped, so looking this name up fails. A case that holds it and still
// expects a count or another failure therefore proves that the lookup was not reached.
const std::string s_misspelt_function = "RESOURCE_COUNT_FUNCTIONS::count_equals_int_field_valeu";

// A configuration of category c: count (unsigned 4), int_count (int 10), neg
// (int -1), zero (unsigned 0), mode (string "fast"), on (bool true); and the
// device K1.
std::unique_ptr<ZAN_CONFIGURATION> make_configuration()
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    // The two positive counts differ both in kind and in value (unsigned 4, int 10), so a result
    // shows which field was read and a failure shows which kind was refused.
    configuration->add_field(FIELD_TYPE_ID("c", "count"), make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "4"));
    configuration->add_field(FIELD_TYPE_ID("c", "int_count"), make_value(FIELD_DATA_TYPE::INT, "10"));
    // The one negative field; it is there to reach the checks that a count read from an int is not
    // below 0.
    configuration->add_field(FIELD_TYPE_ID("c", "neg"), make_value(FIELD_DATA_TYPE::INT, "-1"));
    configuration->add_field(FIELD_TYPE_ID("c", "zero"), make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "0"));
    configuration->add_field(FIELD_TYPE_ID("c", "mode"), make_value(FIELD_DATA_TYPE::STRING, "fast"));
    configuration->add_field(FIELD_TYPE_ID("c", "on"), make_value(FIELD_DATA_TYPE::BOOL, "true"));
    // Must stay equal to the device named in s_devices, both as the DEVICE value and as the K1 tag
    // below BANKS, or the paths through the device field find nothing.
    configuration->add_field(device_field(), make_value(FIELD_DATA_TYPE::STRING, "K1"));
    return configuration;
}

// The failures of the value getters and of the configuration lookup, as
// FIELD_VALUE and ZAN_CONFIGURATION word them.
std::string not_unsigned()
{
    // Provokes the real failure by reading an int value as unsigned, so the expected text follows
    // the wording of the getter and is not copied into the tables.
    return failure_message([] { make_value(FIELD_DATA_TYPE::INT, "1")->get_value_unsigned_int(); });
}
std::string not_int()
{
    // The opposite mismatch: an unsigned value is not readable as int either, even when the number
    // would fit both.
    return failure_message([] { make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "1")->get_value_int(); });
}
std::string missing_field(const std::string& name)
{
    // The name must be one that make_configuration does not add, since the text comes from the
    // lookup failing.
    return failure_message([&] { make_configuration()->get_field_value(FIELD_TYPE_ID("c", name)); });
}

// One evaluation of a registered count function: its parameters, the count
// it gives, or the text it fails with.
struct COUNT_CASE
{
    std::vector<PARAMETER_TEXT> parameters;
    // Compared only when failure is empty; the failing rows put 0 here as a filler.
    unsigned count;
    // Selects the kind of check: empty means that get_count must return count, anything else is
    // the text expected from the failure.
    std::string failure;
};

// A count rule of the registered function with the parameters.
std::unique_ptr<RESOURCE_COUNT> make_rule(const std::string& function_name,
                                          const std::vector<PARAMETER_TEXT>& parameters)
{
    // Only the outer function is looked up here. Names passed as parameters, such as
    // s_misspelt_function, are resolved, if at all, while get_count runs.
    auto rule = std::make_unique<RESOURCE_COUNT>(get_resource_count_function(function_name));
    // The order of the list matters, because the functions tell category, field, numbers and
    // nested function apart by position.
    add_parameters(*rule, parameters);
    return rule;
}

// Runs every case through a rule of the function (named parameters added by
// the caller's function), on the configuration of make_configuration.
void check_cases(const std::string& function_name,
                 const std::vector<COUNT_CASE>& cases,
                 void (*complete_rule)(RESOURCE_COUNT&) = nullptr)
{
    // One configuration serves the whole table, whereas the rule is built anew in the loop, so
    // that parameters of one case cannot pile up on the next.
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Adds the function and the case number, counted from 0, to a failure message; without it
        // a failing row in a long table could not be told from its neighbours.
        SCOPED_TRACE(function_name + " case " + std::to_string(i));
        const std::unique_ptr<RESOURCE_COUNT> rule = make_rule(function_name, cases[i].parameters);
        // Has to happen before get_count, because functions such as map_field_values find their
        // field through the named parameters.
        if (complete_rule != nullptr)
            complete_rule(*rule);
        if (cases[i].failure.empty())
            EXPECT_EQ(rule->get_count(configuration.get(), nullptr, nullptr, nullptr), cases[i].count);
        else
            expect_failure([&] { rule->get_count(configuration.get(), nullptr, nullptr, nullptr); },
                           cases[i].failure);
    }
}

// Points a rule at field c:mode, whose value in make_configuration is "fast". The tables of
// map_field_values and pick_function_based_on_field_value_if_else are therefore written around
// "fast" as the matching value.
void name_mode_field(RESOURCE_COUNT& rule)
{
    rule.add_named_parameter("field_category", make_value(FIELD_DATA_TYPE::STRING, "c"));
    rule.add_named_parameter("field_name", make_value(FIELD_DATA_TYPE::STRING, "mode"));
}

// What the recording count function was called with.
struct COUNT_CALL
{
    // The members hold addresses, not copies, so the test can check that the function received the
    // very objects of the rule and the caller.
    RULE_PARAMETER_LIST* translation_parameters = nullptr;
    MDEV_DATA_PATH_LIST* mdev_data_paths = nullptr;
    NAMED_RULE_PARAMETERS* named_translation_parameters = nullptr;
    ZAN_CONFIGURATION* configuration = nullptr;
    const PE_TYPE_DESCRIPTION* pe_type_description = nullptr;
    const PE_TYPE_ID* pe_type = nullptr;
    PE_MANAGER_INTERFACE* pe_manager = nullptr;
};
// Needed because the return value of record_count is taken up by the count. The stored addresses
// point at objects of the running test, so they mean nothing once that test has ended.
COUNT_CALL s_count_call;

unsigned record_count(RULE_PARAMETER_LIST& translation_parameters,
                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                      NAMED_RULE_PARAMETERS& named_translation_parameters,
                      ZAN_CONFIGURATION* configuration,
                      const PE_TYPE_DESCRIPTION* pe_type_description,
                      const PE_TYPE_ID* pe_type,
                      PE_MANAGER_INTERFACE* pe_manager)
{
    // The braces fill COUNT_CALL by position, so this list and the members of the struct must keep
    // the same order.
    s_count_call = {&translation_parameters, &mdev_data_paths, &named_translation_parameters, configuration,
                    pe_type_description, pe_type, pe_manager};
    // Differs from the 4 that field c:count would give, so a result of 17 shows that the function
    // was called and not the field read.
    return 17;
}

// A device-data path of value sections and one field section, in order;
// each pair gives a section name and its fixed value, or the field's value
// when the value is "<device>".
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> make_path(
    const std::vector<std::pair<std::string, std::string>>& sections)
{
    // Sections are appended in the order of the list, and that order is the path from the root
    // downwards, so reordering the pairs describes another place in the tree.
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    for (const auto& section : sections)
    {
        // A section bound to the device field takes its value from the configuration, here K1, so
        // the same path would follow a change of device; the other sections are fixed text.
        if (section.second == "<device>")
            path->add_section_by_field(section.first, device_field());
        else
            path->add_section_by_value(section.first, section.second);
    }
    return path;
}

// Counts under FAMILIES|Talvex 10|DEVICES|K1, and bank kinds under two
// DEVICE nodes for the tree-wide search.
const std::string s_devices =
    "<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>\n"
    " <DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">\n"
    "  <M20K_COUNT VALUE=\"12\" DATA_TYPE=\"int\"/>\n"
    "  <HPS_COUNT VALUE=\"0\" DATA_TYPE=\"int\"/>\n"
    "  <BAD_COUNT VALUE=\"-1\" DATA_TYPE=\"int\"/>\n"
    "  <NAME VALUE=\"twelve\" DATA_TYPE=\"string\"/>\n"
    " </DEVICE>\n"
    "</DEVICES></FAMILY></FAMILIES>\n"
    "<BANKS>\n"
    " <DEVICE><K1><BANK VALUE=\"hp\" DATA_TYPE=\"string\"/><BANK VALUE=\"HP\" DATA_TYPE=\"string\"/>"
    "<BANK VALUE=\"hv\" DATA_TYPE=\"string\"/><BANK VALUE=\"hp\" DATA_TYPE=\"string\"/></K1></DEVICE>\n"
    " <DEVICE><K1><BANK VALUE=\"hp\" DATA_TYPE=\"string\"/></K1><K2><BANK VALUE=\"hp\" DATA_TYPE=\"string\"/></K2>"
    "</DEVICE>\n"
    "</BANKS></ROOT>";
} // namespace

// Covers the three sources of a count: a constant, a configuration field and a function. Each is
// set up so that a wrong choice of source would give a different number.
TEST(ResourceCount, EachFormCountsItsWay)
{
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();

    // Constants need no configuration; an empty rule counts 0.
    EXPECT_EQ(RESOURCE_COUNT().get_count(nullptr, nullptr, nullptr, nullptr), 0u);
    // An explicit constant 0 must give the same result as the empty rule above.
    EXPECT_EQ(RESOURCE_COUNT(0u).get_count(nullptr, nullptr, nullptr, nullptr), 0u);
    EXPECT_EQ(RESOURCE_COUNT(5u).get_count(nullptr, nullptr, nullptr, nullptr), 5u);

    // A field rule reads an unsigned field; an int field is refused, not
    // converted.
    RESOURCE_COUNT field(9u);
    // The rule was built with the constant 9, so the 4 expected next shows that a count field
    // takes precedence over the constant.
    field.set_count_field_id(FIELD_TYPE_ID("c", "count"));
    EXPECT_EQ(field.get_count(configuration.get(), nullptr, nullptr, nullptr), 4u);
    // Setting the field again replaces the earlier one. The value 10 would fit an unsigned, so the
    // failure expected next is about the kind and not about the range.
    field.set_count_field_id(FIELD_TYPE_ID("c", "int_count"));
    expect_failure([&] { field.get_count(configuration.get(), nullptr, nullptr, nullptr); }, not_unsigned());
    // The field set is still the int one, yet the failure names the configuration: the null check
    // comes before the field is read.
    expect_failure([&] { field.get_count(nullptr, nullptr, nullptr, nullptr); }, "configuration != nullptr");

    // A function rule calls its function, even with a count field set, with
    // its own containers and the caller's context.
    RESOURCE_COUNT function(&record_count);
    function.set_count_field_id(FIELD_TYPE_ID("c", "count"));
    add_parameters(function, {p_string("x")});
    const PE_TYPE_DESCRIPTION description;
    const PE_TYPE_ID pe_type("io", "BLOCK");
    // Clears what an earlier call may have left, so the addresses compared below can only come
    // from the get_count that follows.
    s_count_call = COUNT_CALL();
    EXPECT_EQ(function.get_count(configuration.get(), &description, &pe_type, nullptr), 17u);
    // This and the next two checks compare addresses: the function works on the containers of the
    // rule itself, and equal copies would not pass.
    EXPECT_EQ(s_count_call.translation_parameters, &function.get_translation_parameters());
    EXPECT_EQ(s_count_call.mdev_data_paths, &function.get_mdev_data_paths());
    EXPECT_EQ(s_count_call.named_translation_parameters, &function.get_named_translation_parameters());
    EXPECT_EQ(s_count_call.configuration, configuration.get());
    EXPECT_EQ(s_count_call.pe_type_description, &description);
    EXPECT_EQ(s_count_call.pe_type, &pe_type);
    EXPECT_EQ(s_count_call.pe_manager, nullptr);
}

TEST(ResourceCountFunctions, ConditionalBlockCount)
{
    // The parameters are category, count field and multiplier, then pairs of a field and the value
    // it must have. When all pairs match, the count is the field times the multiplier, 4 * 3 = 12;
    // otherwise it is 0. Three fixed parameters plus whole pairs make the total odd, so a lone
    // "mode" gives 4 and is refused.
    check_cases("RESOURCE_COUNT_FUNCTIONS::conditional_block_count",
                {
                    {{p_string("c"), p_string("count"), p_int("3")}, 12, ""},
                    {{p_string("c"), p_string("count"), p_int("3"), p_string("mode"), p_string("fast"),
                      p_string("on"), p_bool("true")},
                     12, ""},
                    {{p_string("c"), p_string("count"), p_int("3"), p_string("mode"), p_string("slow")}, 0, ""},
                    // Equality needs equal kinds.
                    {{p_string("c"), p_string("count"), p_int("3"), p_string("on"), p_string("true")}, 0, ""},
                    // The first mismatch ends the walk: a later missing field is not read.
                    {{p_string("c"), p_string("count"), p_int("3"), p_string("mode"), p_string("slow"),
                      p_string("none"), p_string("x")},
                     0, ""},
                    {{p_string("c"), p_string("count"), p_int("3"), p_string("mode"), p_string("fast"),
                      p_string("none"), p_string("x")},
                     0, missing_field("none")},
                    {{p_string("c"), p_string("count")}, 0, "ERROR: Function expects at least 3 parameters"},
                    {{p_string("c"), p_string("count"), p_int("3"), p_string("mode")},
                     0, "(translation_parameters.size() % 2 != 0)"},
                    {{p_string("c"), p_string("count"), p_int("0")}, 0, "(num_instances_per_count > 0)"},
                    {{p_string("c"), p_string("int_count"), p_int("3")}, 0, not_unsigned()},
                });
}

// The functions differ in the kinds they accept for the count field. The first two take int and
// unsigned but refuse a string or a bool, while count_equals_int_field_value takes int only.
TEST(ResourceCountFunctions, CountFieldsDividedOrFiltered)
{
    // Divides and rounds up: 10 by 4 gives 3, 4 by 4 gives 1, and 0 stays 0. The count may be a
    // non-negative int, but the divisor must be unsigned and above 0, so p_int("4") fails although
    // its number is fine.
    check_cases("RESOURCE_COUNT_FUNCTIONS::count_equals_count_field_div_by_const_ceil",
                {
                    {{p_string("c"), p_string("int_count"), p_unsigned("4")}, 3, ""},
                    {{p_string("c"), p_string("count"), p_unsigned("4")}, 1, ""},
                    {{p_string("c"), p_string("zero"), p_unsigned("4")}, 0, ""},
                    {{p_string("c"), p_string("neg"), p_unsigned("4")}, 0, "resource_count_int >= 0"},
                    {{p_string("c"), p_string("mode"), p_unsigned("4")}, 0, "Field c:mode has unexpected data type."},
                    {{p_string("c"), p_string("count"), p_unsigned("0")}, 0, "divisor > 0"},
                    {{p_string("c"), p_string("count"), p_int("4")}, 0, not_unsigned()},
                    {{p_string("c"), p_string("count")}, 0, "ERROR: Function expects 3 parameters"},
                });
    // The parameters are category and name of the count field, category and name of the filter
    // field, then one or more accepted values. One match is enough: with mode "fast", the list
    // slow, fast passes and gives 10, while slow, Fast gives 0 because case counts.
    check_cases("RESOURCE_COUNT_FUNCTIONS::count_equals_count_field_filtered_by_another_field_value",
                {
                    {{p_string("c"), p_string("int_count"), p_string("c"), p_string("mode"), p_string("slow"),
                      p_string("fast")},
                     10, ""},
                    {{p_string("c"), p_string("count"), p_string("c"), p_string("mode"), p_string("fast")}, 4, ""},
                    {{p_string("c"), p_string("int_count"), p_string("c"), p_string("mode"), p_string("slow"),
                      p_string("Fast")},
                     0, ""},
                    // The count field is read only when the filter passes.
                    {{p_string("c"), p_string("neg"), p_string("c"), p_string("mode"), p_string("slow")}, 0, ""},
                    {{p_string("c"), p_string("neg"), p_string("c"), p_string("mode"), p_string("fast")},
                     0, "resource_count_int >= 0"},
                    {{p_string("c"), p_string("on"), p_string("c"), p_string("mode"), p_string("fast")},
                     0, "Field c:on has unexpected data type."},
                    {{p_string("c"), p_string("count"), p_string("c"), p_string("mode")},
                     0, "ERROR: Function expects at least 5 parameters"},
                });
    // Takes exactly two parameters, category and field. That strictness makes it useful as the
    // nested function in the later tests, where a wrong tail of parameters shows up as its own
    // failure.
    check_cases("RESOURCE_COUNT_FUNCTIONS::count_equals_int_field_value",
                {
                    {{p_string("c"), p_string("int_count")}, 10, ""},
                    {{p_string("c"), p_string("neg")}, 0, "resource_count_int >= 0"},
                    {{p_string("c"), p_string("count")}, 0, not_int()},
                    {{p_string("c")}, 0, "ERROR: Function expects 2 parameters"},
                });
}

TEST(ResourceCountFunctions, FilterByComparator)
{
    // Builds a filter on field c:count, whose value is the left operand, followed by the nested
    // function and its two parameters. A comparison that holds thus gives 10 from c:int_count, and
    // one that does not gives 0.
    const auto call_if = [](const std::string& comparator, const PARAMETER_TEXT& value,
                            const std::string& function = s_int_function) -> std::vector<PARAMETER_TEXT> {
        return {p_string("c"), p_string("count"), value, p_string(comparator), p_string(function),
                p_string("c"), p_string("int_count")};
    };
    // The message repeats the comparator it was given, so this text fits only the cases that pass
    // "=".
    const std::string unexpected = "Error: Unexpected comparator =.\nFunction expects one of the following "
                                   "comparators: ==, != ,<= , >=, <, >.";
    // Comparing 4 with 4 separates the strict comparators from the others: < and > give 0 there,
    // while <= and >= give 10. The neighbours 3 and 5 then fix the direction, as 4 < 5 and 4 > 3
    // hold.
    check_cases("RESOURCE_COUNT_FUNCTIONS::filter_count_by_field_value",
                {
                    // The field 4 against 4 and 5.
                    {call_if("==", p_unsigned("4")), 10, ""},
                    {call_if("==", p_unsigned("5")), 0, ""},
                    {call_if("!=", p_unsigned("4")), 0, ""},
                    {call_if("!=", p_unsigned("5")), 10, ""},
                    {call_if("<", p_unsigned("4")), 0, ""},
                    {call_if("<", p_unsigned("5")), 10, ""},
                    {call_if(">", p_unsigned("4")), 0, ""},
                    {call_if(">", p_unsigned("3")), 10, ""},
                    {call_if(">=", p_unsigned("4")), 10, ""},
                    {call_if(">=", p_unsigned("5")), 0, ""},
                    {call_if("<=", p_unsigned("4")), 10, ""},
                    {call_if("<=", p_unsigned("3")), 0, ""},
                    // Equality of other kinds is false; order is refused.
                    {call_if("==", p_int("4")), 0, ""},
                    {call_if("<", p_int("5")), 0, "(rhs.get_type() == get_type())"},
                    // Any other comparator fails whatever the comparison would give.
                    {call_if("=", p_unsigned("4")), 0, unexpected},
                    {call_if("=", p_unsigned("5")), 0, unexpected},
                    // The function is looked up only when the comparison holds.
                    {call_if("==", p_unsigned("5"), s_misspelt_function), 0, ""},
                    {call_if("==", p_unsigned("4"), s_misspelt_function),
                     0, "Resource count function " + s_misspelt_function + " not found in function map."},
                    {{p_string("c"), p_string("count"), p_unsigned("4"), p_string("==")},
                     0, "ERROR: Function expects at least 5 parameters"},
                });
}

TEST(ResourceCountFunctions, FilterByManyFieldsAndValues)
{
    // The layout is category, number of fields, then for each field its name, its number of values
    // and the values, and last a function with its parameters. For mode, 1, fast, on, 2, false,
    // true the walk takes three entries, then four, and stops at the function name. All fields
    // must match, each by any one of its values. The lists that run past the end have six entries,
    // so they pass the size check and reach the checks inside the walk.
    check_cases("RESOURCE_COUNT_FUNCTIONS::filter_count_by_multiple_field_multiple_value",
                {
                    // No field: the function of p[2] with the parameters from p[3].
                    {{p_string("c"), p_int("0"), p_string("RESOURCE_COUNT_FUNCTIONS::conditional_block_count"),
                      p_string("c"), p_string("count"), p_int("3")},
                     12, ""},
                    {{p_string("c"), p_int("0"), p_string(s_int_function), p_string("c"), p_string("int_count"),
                      p_string("unused")},
                     0, "ERROR: Function expects 2 parameters"},
                    {{p_string("c"), p_int("0"), p_string(s_int_function), p_string("c"), p_string("int_count")},
                     0, "ERROR: Function expects at least 6 parameters"},
                    {{p_string("c"), p_int("1"), p_string("mode"), p_int("2"), p_string("slow"), p_string("fast"),
                      p_string(s_int_function), p_string("c"), p_string("int_count")},
                     10, ""},
                    {{p_string("c"), p_int("2"), p_string("mode"), p_int("1"), p_string("fast"), p_string("on"),
                      p_int("2"), p_bool("false"), p_bool("true"), p_string(s_int_function), p_string("c"),
                      p_string("int_count")},
                     10, ""},
                    {{p_string("c"), p_int("2"), p_string("mode"), p_int("1"), p_string("slow"), p_string("on"),
                      p_int("1"), p_bool("true"), p_string(s_misspelt_function)},
                     0, ""},
                    // Every field is read, also after one has failed.
                    {{p_string("c"), p_int("2"), p_string("mode"), p_int("1"), p_string("slow"), p_string("none"),
                      p_int("1"), p_string("x"), p_string(s_misspelt_function)},
                     0, missing_field("none")},
                    // A field without values never matches.
                    {{p_string("c"), p_int("1"), p_string("mode"), p_int("0"), p_string(s_misspelt_function),
                      p_string("x")},
                     0, ""},
                    {{p_string("c"), p_int("1"), p_string("mode"), p_int("1"), p_string("fast"),
                      p_string(s_misspelt_function)},
                     0, "Resource count function " + s_misspelt_function + " not found in function map."},
                    // Lists that run past the end.
                    {{p_string("c"), p_int("1"), p_string("mode"), p_int("9"), p_string("fast"), p_string("x")},
                     0, "static_cast<size_t>(value_count) <= static_cast<size_t>(params_end - params_iter)"},
                    {{p_string("c"), p_int("3"), p_string("mode"), p_int("1"), p_string("fast"), p_string("mode")},
                     0, "params_iter != params_end"},
                    {{p_string("c"), p_int("1"), p_string("mode"), p_int("2"), p_string("slow"), p_string("fast")},
                     0, "params_iter != params_end"},
                });
}

// The three functions resolve duplicates and misses differently. map_field_values takes the first
// match and fails without one, pick_count_based_on_field_value_if_else takes the last and falls
// back to a default, and pick_function_based_on_field_value_if_else takes the first group and
// fails without one.
TEST(ResourceCountFunctions, MappingsAndPickers)
{
    // The parameters are pairs of a field value and its count. With mode "fast", the pairs slow 1,
    // fast 2, fast 3 give 2. One parameter fails the minimum of two, and three fail the check for
    // an even number.
    check_cases(
        "RESOURCE_COUNT_FUNCTIONS::map_field_values",
        {
            // The first matching pair wins.
            {{p_string("slow"), p_unsigned("1"), p_string("fast"), p_unsigned("2"), p_string("fast"), p_unsigned("3")},
             2, ""},
            {{p_string("slow"), p_unsigned("1")}, 0, "ERROR: Field value fast not found in the mapping."},
            {{p_string("fast")}, 0, "ERROR: Function expects 2 or more parameters."},
            {{p_string("fast"), p_unsigned("1"), p_string("slow")}, 0, "(translation_parameters.size() % 2) == 0"},
        },
        &name_mode_field);
    // The same function without name_mode_field: the field is not named, so the search among the
    // named parameters fails before a mapping can be used.
    check_cases(
        "RESOURCE_COUNT_FUNCTIONS::map_field_values", {{{p_string("fast"), p_unsigned("1")}, 0, "iter != container.end()"}});

    // The parameters are category, field, default count, then pairs of value and count. For fast
    // 1, fast 2, slow 3 the default 7 is replaced by 1 and then by 2, and the last pair leaves it
    // alone. A value without its count is noticed during the walk, not by a check of the size.
    check_cases("RESOURCE_COUNT_FUNCTIONS::pick_count_based_on_field_value_if_else",
                {
                    {{p_string("c"), p_string("mode"), p_unsigned("7")}, 7, ""},
                    // The last matching pair wins.
                    {{p_string("c"), p_string("mode"), p_unsigned("7"), p_string("fast"), p_unsigned("1"),
                      p_string("fast"), p_unsigned("2"), p_string("slow"), p_unsigned("3")},
                     2, ""},
                    {{p_string("c"), p_string("mode"), p_unsigned("7"), p_string("slow"), p_unsigned("1")}, 7, ""},
                    // Every count is read, matched or not.
                    {{p_string("c"), p_string("mode"), p_unsigned("7"), p_string("slow"), p_int("1")}, 0, not_unsigned()},
                    {{p_string("c"), p_string("mode"), p_unsigned("7"), p_string("fast")}, 0,
                     "params_iter != params_end"},
                    {{p_string("c"), p_string("mode")}, 0, "ERROR: Function expects at least 3 parameters"},
                });

    // The parameters form groups of a value, a function and its parameters, split by
    // s_parameter_delimiter. In the first case the slow group is skipped up to the delimiter,
    // including its "x", and the fast group then calls its function with c and int_count for 10.
    // An empty list fails like a list without a match; it does not count 0.
    check_cases("RESOURCE_COUNT_FUNCTIONS::pick_function_based_on_field_value_if_else",
                {
                    // Only the chosen group's function is looked up.
                    {{p_string("slow"), p_string(s_misspelt_function), p_string("x"), p_string(s_parameter_delimiter),
                      p_string("fast"), p_string(s_int_function), p_string("c"), p_string("int_count")},
                     10, ""},
                    // A final delimiter is accepted; the first matching group wins.
                    {{p_string("fast"), p_string(s_int_function), p_string("c"), p_string("int_count"),
                      p_string(s_parameter_delimiter), p_string("fast"), p_string(s_misspelt_function)},
                     10, ""},
                    {{p_string("fast"), p_string(s_int_function), p_string("c"), p_string("int_count"),
                      p_string(s_parameter_delimiter)},
                     10, ""},
                    // Without a delimiter the group runs to the end.
                    {{p_string("fast"), p_string(s_int_function), p_string("c"), p_string("int_count"),
                      p_string("x")},
                     0, "ERROR: Function expects 2 parameters"},
                    {{p_string("fast"), p_string(s_misspelt_function)},
                     0, "Resource count function " + s_misspelt_function + " not found in function map."},
                    {{p_string("slow"), p_string(s_int_function)},
                     0, "Could not find the function to call, given the value fast of field mode"},
                    {{}, 0, "Could not find the function to call, given the value fast of field mode"},
                    {{p_string("slow"), p_string(s_int_function), p_string(s_parameter_delimiter), p_string("fast")},
                     0, "params_iter != params_end"},
                },
                &name_mode_field);
}

TEST(ResourceCountFunctions, CountsFromTheDeviceData)
{
    // No call below receives this object, so the device data reaches the rules through what its
    // construction sets up. It is declared first and stays in scope for the whole test.
    const FIELD_TYPE_WORLD world(s_devices);
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();
    const auto count = [&](const std::string& function_name, const std::vector<PARAMETER_TEXT>& parameters,
                           std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> paths) {
        // A new rule for each call, so that the paths of earlier calls do not add up; both
        // functions tested here insist on exactly one path.
        const std::unique_ptr<RESOURCE_COUNT> rule = make_rule(function_name, parameters);
        for (auto& path : paths)
            rule->add_mdev_data_path(std::move(path));
        // The configuration is what turns the device section of a path into K1; the remaining
        // context is not needed by these functions and stays null.
        return rule->get_count(configuration.get(), nullptr, nullptr, nullptr);
    };
    const auto device_path = [](const std::string& leaf) {
        std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> paths;
        // Filled with push_back because a braced list would have to copy its elements, and a
        // unique_ptr cannot be copied. The count helper moves the path into the rule, so a new one
        // is made for every call.
        paths.push_back(make_device_path(leaf));
        return paths;
    };
    const std::string from_mdev = "RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev";
    EXPECT_EQ(count(from_mdev, {}, device_path("M20K_COUNT")), 12u);
    // A stored 0 is a valid count and must not be taken for missing data, which fails two checks
    // further down.
    EXPECT_EQ(count(from_mdev, {}, device_path("HPS_COUNT")), 0u);
    expect_failure([&] { count(from_mdev, {}, device_path("BAD_COUNT")); }, "ret_val >= 0");
    expect_failure([&] { count(from_mdev, {}, device_path("NONE")); },
                   "No data found at device path FAMILIES|Talvex 10|DEVICES|K1|NONE");
    // NAME holds the string "twelve". Only the fact that it fails is checked here, not the text.
    EXPECT_FALSE(failure_message([&] { count(from_mdev, {}, device_path("NAME")); }).empty());
    expect_failure([&] { count(from_mdev, {}, {}); }, "(mdev_data_paths.size() == 1)");

    // Tree-wide: ROOT|BANKS|DEVICE|K1|BANK matches the banks of K1 under both
    // DEVICE nodes; texts are compared exactly.
    const auto bank_path = [](const std::string& root) {
        std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> paths;
        // The root is a parameter so that the same path can also be tried from a node that does
        // not exist.
        paths.push_back(make_path({{root, "BANKS"}, {"DEVICE", "<device>"}, {"BANK", ""}}));
        return paths;
    };
    const std::string from_path = "RESOURCE_COUNT_FUNCTIONS::count_resources_from_dev_db_path";
    // Under K1 the first DEVICE node has two banks "hp" and the second has one; the one under K2
    // is left out. That makes 3 matches, times the multiplier 3 gives 9.
    EXPECT_EQ(count(from_path, {p_string("hp"), p_unsigned("3")}, bank_path("ROOT")), 9u);
    EXPECT_EQ(count(from_path, {p_string("HP"), p_unsigned("1")}, bank_path("ROOT")), 1u);
    EXPECT_EQ(count(from_path, {p_string("lv"), p_unsigned("1")}, bank_path("ROOT")), 0u);
    // A path that matches nothing counts 0 here, unlike get_count_from_mdev, which fails when its
    // path has no data.
    EXPECT_EQ(count(from_path, {p_string("hp"), p_unsigned("1")}, bank_path("NOWHERE")), 0u);
    // The multiplier must be unsigned; an int 1 is refused, not converted.
    expect_failure([&] { count(from_path, {p_string("hp"), p_int("1")}, bank_path("ROOT")); }, not_unsigned());
    expect_failure([&] { count(from_path, {p_string("hp")}, bank_path("ROOT")); },
                   "ERROR: Function expects 2 parameters.");
    // The number of paths is checked before the parameters.
    expect_failure([&] { count(from_path, {p_string("hp")}, {}); }, "(mdev_data_paths.size() == 1)");
}

TEST(ResourceCountFunctions, CountPerLogicalElement)
{
    struct CASE
    {
        unsigned count;
        unsigned logical_per_pe;
        unsigned types;
        unsigned index;
        // Null leaves the named parameter out. The rows with 9 elements and 2 per unit show the
        // effect: without it 9 / 2 rounds up to 5, with 3 it is 27 / 2, rounded up to 14. The
        // multiplication comes before the rounding, as 5 * 3 would be 15.
        const char* logical_multiplier;
        unsigned expected;
    };
    // The n elements go to the types in turn; index counts from 1.
    const CASE cases[] = {
        {10, 1, 4, 1, nullptr, 3}, {10, 1, 4, 2, nullptr, 3}, {10, 1, 4, 3, nullptr, 2}, {10, 1, 4, 4, nullptr, 2},
        {0, 1, 4, 0, nullptr, 1},  {0, 1, 4, 1, nullptr, 0},  {9, 2, 1, 1, "3", 14},     {9, 2, 1, 1, nullptr, 5},
        {7, 8, 2, 1, nullptr, 1},  {7, 8, 2, 2, nullptr, 0},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.types) + " " + std::to_string(c.index));
        NAMED_RULE_PARAMETERS named;
        // Owns the values, while the map named holds bare pointers to them, so this vector must
        // live until the count has been taken. Growing it moves the unique_ptrs but not the
        // values, so pointers already stored stay valid.
        std::vector<std::unique_ptr<FIELD_VALUE>> values;
        const auto add = [&](const std::string& name, const std::string& text) {
            values.push_back(make_value(FIELD_DATA_TYPE::UNSIGNED_INT, text));
            named[name] = values.back().get();
        };
        add("logical_per_pe", std::to_string(c.logical_per_pe));
        add("types", std::to_string(c.types));
        add("index", std::to_string(c.index));
        // Absent, not set to 1, so that the rows without a multiplier exercise the optional case.
        if (c.logical_multiplier != nullptr)
            add("logical_multiplier", c.logical_multiplier);
        EXPECT_EQ(count_per_logical_element(c.count, named), c.expected);
    }

    // Through the registered function, which reads the count from a field.
    const auto multi_type = [](const std::string& field_name, const std::string& types) {
        // Captures by copy, because the returned function runs after the parameters field_name and
        // types have gone out of scope.
        return [field_name, types](RESOURCE_COUNT& rule) {
            rule.add_named_parameter("field_category", make_value(FIELD_DATA_TYPE::STRING, "c"));
            rule.add_named_parameter("field_name", make_value(FIELD_DATA_TYPE::STRING, field_name));
            rule.add_named_parameter("logical_per_pe", make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "1"));
            // An empty text leaves the parameter out, which lets one helper also build the rule
            // that lacks "types".
            if (!types.empty())
                rule.add_named_parameter("types", make_value(FIELD_DATA_TYPE::UNSIGNED_INT, types));
            // Fixed at 2, so the counts expected below are the share of the second type.
            rule.add_named_parameter("index", make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "2"));
        };
    };
    const std::unique_ptr<ZAN_CONFIGURATION> configuration = make_configuration();
    const auto count = [&](const std::function<void(RESOURCE_COUNT&)>& complete) {
        // The list of positional parameters is empty: this function gets its field and its numbers
        // from the named ones.
        const std::unique_ptr<RESOURCE_COUNT> rule = make_rule("RESOURCE_COUNT_FUNCTIONS::get_multi_type_count", {});
        complete(*rule);
        return rule->get_count(configuration.get(), nullptr, nullptr, nullptr);
    };
    // The int field 10 over 4 types gives the second type 3. The unsigned field 4 in the next
    // check gives it 1, so both kinds are accepted as the count.
    EXPECT_EQ(count(multi_type("int_count", "4")), 3u);
    EXPECT_EQ(count(multi_type("count", "4")), 1u);
    expect_failure([&] { count(multi_type("neg", "4")); }, "int_val >= 0");
    expect_failure([&] { count(multi_type("mode", "4")); }, "Value has to be of INT or UNSIGNED INT type");
    expect_failure([&] { count(multi_type("count", "")); }, "iter != container.end()");
    // A count of types of 0 is caught with a message that names the parameter, as the elements
    // cannot be split among no types.
    expect_failure([&] { count(multi_type("count", "0")); },
                   "The named parameter \"types\" of a count per logical element must not be 0.");
    NAMED_RULE_PARAMETERS named;
    // Declared as locals because the map holds only bare pointers; they have to outlive the calls
    // below.
    const std::unique_ptr<FIELD_VALUE> zero = make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "0");
    const std::unique_ptr<FIELD_VALUE> one = make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "1");
    named = {{"logical_per_pe", zero.get()}, {"types", one.get()}, {"index", one.get()}};
    // With logical_per_pe 0 the rounding division has no valid divisor, and this is reported as a
    // failure.
    expect_failure([&] { count_per_logical_element(3, named); }, "divisor != 0");
    const std::unique_ptr<FIELD_VALUE> signed_one = make_value(FIELD_DATA_TYPE::INT, "1");
    // The assignment replaces the whole map, so the zero from the previous check is gone and only
    // the kind of "types" is wrong. The value 1 would fit, but the named numbers must be unsigned.
    named = {{"logical_per_pe", one.get()}, {"types", signed_one.get()}, {"index", one.get()}};
    expect_failure([&] { count_per_logical_element(3, named); }, not_unsigned());
}

TEST(ResourceCountFunctions, BlocksOfSixteenEightFourTwoAndOne)
{
    // Pairs of n and the number of blocks when the largest size is used as often as it fits: 7 = 4
    // + 2 + 1 needs 3 blocks, 24 = 16 + 8 needs 2, and 100 is six blocks of 16 plus one of 4, so
    // 7. Only the size 16 can repeat, since what remains after it is below 16.
    const std::pair<int, unsigned> cases[] = {{0, 0},  {1, 1},  {2, 1},  {3, 2},  {7, 3},  {8, 1},
                                              {15, 4}, {16, 1}, {17, 2}, {24, 2}, {31, 5}, {100, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(count_blocks_16_8_4_2(c.first), c.second) << c.first;
    // The argument is a signed int, so a negative number can be passed; it must fail and not count
    // as 0.
    expect_failure([] { count_blocks_16_8_4_2(-1); }, "n >= 0");
}
