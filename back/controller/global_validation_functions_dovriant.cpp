// Checks of the pages on which the power characteristics are chosen, the
// supply rails are assigned to regulator groups and the power-module
// regulators are described. Every finding is filed twice, with the same text
// and type: on the first page of the rule and then on the second.

#include "global_validation_functions.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "model.h"
#include "pe_manager_interface.h"
#include "supply_description.h"
#include "worksheet.h"
#include "zan_exception.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The numbers are those GLOBAL_VALIDATION_MESSAGE::type expects, so they must change together with
// that struct.
constexpr int s_warning = 0;
constexpr int s_error = 1;

// Does no range check of its own. The rules call check_parameter_count first and then use fixed
// positions below the count they asserted.
const std::string& text_of(const RULE_PARAMETER_LIST& parameters, size_t index)
{
    return parameters[index]->get_value_string();
}

// Takes positions in the parameter list, not names. Fields of one category share the category
// position: in the rating check, (3, 4) and (3, 5) are two fields of the category held in
// parameter 3.
FIELD_TYPE_ID field_id(const RULE_PARAMETER_LIST& parameters, size_t category, size_t name)
{
    return FIELD_TYPE_ID(text_of(parameters, category), text_of(parameters, name));
}

// The count must match exactly, since the meaning of a parameter is given by its position alone.
// It has to be the first call of a rule, before any parameter is read.
void check_parameter_count(const RULE_PARAMETER_LIST& parameters, size_t expected)
{
    ZAN_ASSERT_MSG(parameters.size() == expected,
                   "ERROR: Function expects " + std::to_string(expected) + " parameters.");
}

// Files the finding on both pages of the rule, the first page first.
void add_on_both_pages(std::vector<GLOBAL_VALIDATION_MESSAGE>& findings,
                       const RULE_PARAMETER_LIST& parameters,
                       const std::string& message,
                       int type)
{
    // Positions 0 and 1 are page names for each rule in this file, so a rule's own parameters
    // start at position 2.
    findings.emplace_back(message, text_of(parameters, 0), type);
    findings.emplace_back(message, text_of(parameters, 1), type);
}

// The text of the field of configuration 0 of the type.
std::string get_single_text(PE_MANAGER_INTERFACE& pe_manager, const FIELD_TYPE_ID& field, const std::string& type)
{
    const FIELD_VALUE* value = pe_manager.get_field_value(field, type, 0);
    // A missing field stops the whole rule here; it is not treated as an empty text.
    ZAN_ASSERT(value != nullptr);
    return value->value_to_string();
}

// The field of every configuration of the type, in id order.
std::vector<FIELD_VALUE*> get_values_over_type(PE_MANAGER_INTERFACE& pe_manager,
                                               const FIELD_TYPE_ID& field,
                                               const std::string& type)
{
    std::vector<FIELD_VALUE*> values;
    pe_manager.get_field_values(field, type, values);
    return values;
}

// The rails of a supply group on the rule's first page, in the group's
// order.
std::vector<SUPPLY_DESCRIPTION> get_rails(MODEL* model, const RULE_PARAMETER_LIST& parameters, size_t group)
{
    // The rules that need rails pass their model on unchecked, so this is where a null model is
    // caught.
    ZAN_ASSERT(model != nullptr);
    // Parameter 0 thus has two uses: it names the page that receives findings and the worksheet
    // that is searched for the group. Swapping the two page parameters would change where the
    // rails are looked up.
    const GUI_GROUP_DESCRIPTION* description =
        model->get_worksheet(text_of(parameters, 0))->get_group_description(text_of(parameters, group));
    ZAN_ASSERT_MSG(description->is_supply_expandable(), "is_supply_expandable()");
    // The rails are copied, so the caller's loop does not depend on the group's own container.
    return std::vector<SUPPLY_DESCRIPTION>(description->supplies_begin(), description->supplies_end());
}

// A field of the rail's per-supply configuration, found by the rail's name
// and voltage.
const FIELD_VALUE& get_rail_field(PE_MANAGER_INTERFACE& pe_manager,
                                  const FIELD_TYPE_ID& field,
                                  const std::string& type,
                                  const SUPPLY_DESCRIPTION& rail)
{
    // Only the name and the voltage go into the key. The rail's other members, such as
    // display_name, are deliberately not carried over, so they take no part in finding the
    // configuration.
    SUPPLY_DESCRIPTION key;
    key.name = rail.name;
    key.value = rail.value;
    const FIELD_VALUE* value = pe_manager.get_field_value_per_supply(field, type, key);
    // A rail without a configuration of this type fails the rule, because the callers use the
    // returned reference without a further test.
    ZAN_ASSERT(value != nullptr);
    return *value;
}

// Zero under the system's equality of doubles.
bool is_zero(double value)
{
    // Both sides are wrapped in a FIELD_VALUE so that its operator== decides, not the built-in
    // comparison of doubles. The right-hand side is a newly created value left as created, which
    // serves as the zero.
    const std::unique_ptr<FIELD_VALUE> number = FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);
    number->set_value_double(value);
    return *number == *FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);
}
} // namespace

// Parameters 2 and 3 identify the field, 4 its configuration type and 5 the text that triggers the
// warning. The texts must match exactly, including case.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::typical_power_char_check(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_parameters*/,
    MODEL* /*model*/,
    PE_MANAGER_INTERFACE* pe_manager)
{
    check_parameter_count(parameters, 6);
    ZAN_ASSERT(pe_manager != nullptr);
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    if (get_single_text(*pe_manager, field_id(parameters, 2, 3), text_of(parameters, 4)) == text_of(parameters, 5))
    {
        add_on_both_pages(findings, parameters,
                          "Warning: Typical power characteristics should not be used for regulator sizing or "
                          "thermal analysis. Use maximum power characteristics for these activities.",
                          s_warning);
    }
    return findings;
}

// Reads two settings, each given by category, name, type and a text to compare with: parameters 2
// to 5 for the first and 6 to 9 for the second. Both are read before the test, so a missing field
// fails the rule whatever the other one holds.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::dovriant_power_char_check(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_parameters*/,
    MODEL* /*model*/,
    PE_MANAGER_INTERFACE* pe_manager)
{
    check_parameter_count(parameters, 10);
    ZAN_ASSERT(pe_manager != nullptr);
    const std::string first = get_single_text(*pe_manager, field_id(parameters, 2, 3), text_of(parameters, 4));
    const std::string second = get_single_text(*pe_manager, field_id(parameters, 6, 7), text_of(parameters, 8));
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    // The comparisons run in opposite directions: the first setting must equal its text and the
    // second must differ from its own. Changing either setting is enough to end the warning.
    if (second != text_of(parameters, 9) && first == text_of(parameters, 5))
    {
        add_on_both_pages(findings, parameters,
                          "With the current Power Characteristics: \"Typical\", you can only select Power Rail "
                          "Configuration and enter Dovriant parameters, but there will be no Suggested Dovriant "
                          "Parts!",
                          s_warning);
    }
    return findings;
}

// Reports rails that have a non-zero value but no existing regulator group. Parameter 2 is the
// category of three fields: the gate (name 10, type 6), the group number (name 8) and the rail's
// value (name 9), the last two per rail of type 4. Parameters 3, 7 and 5 describe the field whose
// configurations are counted as groups.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::dovriant_regulator_group_connection_check(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_parameters*/,
    MODEL* model,
    PE_MANAGER_INTERFACE* pe_manager)
{
    check_parameter_count(parameters, 13);
    ZAN_ASSERT(pe_manager != nullptr);
    const std::vector<SUPPLY_DESCRIPTION> rails = get_rails(model, parameters, 12);
    const std::string gate = get_single_text(*pe_manager, field_id(parameters, 2, 10), text_of(parameters, 6));
    // Only the number of configurations matters here; their values are not read. That number is
    // the highest valid group number.
    const int group_count =
        static_cast<int>(get_values_over_type(*pe_manager, field_id(parameters, 3, 7), text_of(parameters, 5)).size());
    const std::string& rail_type = text_of(parameters, 4);

    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    for (const SUPPLY_DESCRIPTION& rail : rails)
    {
        // The gate is read once and is the same for each rail, so a match with parameter 11 skips
        // them all and the rule returns no findings.
        if (gate == text_of(parameters, 11))
            continue;
        // Number and value are both fetched before the test, so a rail lacking either field fails
        // the rule even when its value is zero.
        const int number = get_rail_field(*pe_manager, field_id(parameters, 2, 8), rail_type, rail).get_value_int();
        const double value =
            get_rail_field(*pe_manager, field_id(parameters, 2, 9), rail_type, rail).get_value_double();
        // Groups are numbered from 1. With 4 groups, the numbers 1 to 4 pass, while 0 and 5 are
        // reported unless the rail's value is zero.
        if (is_zero(value) || (number >= 1 && number <= group_count))
            continue;
        add_on_both_pages(findings, parameters,
                          "ERROR: Rail " + rail.display_name +
                              " is active, but the regulator group assigned to it is invalid.",
                          s_error);
    }
    return findings;
}

// Looks from the rails to their groups: a group whose marker field equals parameter 8 is an
// intermediate supply and must not have a rail assigned to it. Rails no one has assigned to a
// group are passed over.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::dovriant_valid_intermediate_supply(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_parameters*/,
    MODEL* model,
    PE_MANAGER_INTERFACE* pe_manager)
{
    check_parameter_count(parameters, 10);
    ZAN_ASSERT(pe_manager != nullptr);
    const std::vector<SUPPLY_DESCRIPTION> rails = get_rails(model, parameters, 9);
    // One marker per group, in id order. The order matters, because a group's number is turned
    // into an index into this list.
    const std::vector<FIELD_VALUE*> markers =
        get_values_over_type(*pe_manager, field_id(parameters, 3, 5), text_of(parameters, 7));
    const int group_count = static_cast<int>(markers.size());

    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    // Several rails may be assigned to the same group; this set limits the rule to one finding per
    // group, filed on both pages.
    std::set<int> reported;
    for (const SUPPLY_DESCRIPTION& rail : rails)
    {
        const int number =
            get_rail_field(*pe_manager, field_id(parameters, 2, 4), text_of(parameters, 6), rail).get_value_int();
        // This test must stay ahead of the lookup below, which indexes with number - 1 and would
        // otherwise run outside the list. Numbers out of range give no finding here;
        // dovriant_regulator_group_connection_check is the rule that reports such numbers.
        if (number < 1 || number > group_count || reported.count(number) != 0)
            continue;
        // Group 1 has its marker at index 0, so group 3 reads markers[2].
        if (markers[static_cast<size_t>(number) - 1]->value_to_string() != text_of(parameters, 8))
            continue;
        add_on_both_pages(findings, parameters,
                          "ERROR: Regulator group " + std::to_string(number) +
                              " is an intermediate supply, but is connected to a power rail.",
                          s_error);
        reported.insert(number);
    }
    return findings;
}

// Finds groups whose rails do not all have the same voltage. It compares the voltages of the rail
// descriptions, and the design supplies only the group number of each rail (category 3, name 4,
// type 2).
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::report_regulator_group_voltage_check(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_parameters*/,
    MODEL* model,
    PE_MANAGER_INTERFACE* pe_manager)
{
    check_parameter_count(parameters, 6);
    ZAN_ASSERT(pe_manager != nullptr);
    const std::vector<SUPPLY_DESCRIPTION> rails = get_rails(model, parameters, 5);

    // The first rail seen fixes the voltage of its group.
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    // Maps a group number to the voltage of its first rail. The voltages are integers, so the
    // comparison below is exact and needs no tolerance.
    std::unordered_map<int, int32_t> first_voltage;
    std::set<int> reported;
    for (const SUPPLY_DESCRIPTION& rail : rails)
    {
        // A rail with voltage 0 neither fixes the voltage of a group nor conflicts with one. It is
        // skipped before its group number is read.
        if (rail.value == 0)
            continue;
        const int number =
            get_rail_field(*pe_manager, field_id(parameters, 3, 4), text_of(parameters, 2), rail).get_value_int();
        // Zero and negative numbers do not stand for a group, so rails that carry them are not
        // compared with each other. There is no upper limit, as this rule does not count the
        // groups.
        if (number <= 0)
            continue;
        // emplace leaves an existing entry alone, so the first voltage stays the reference and
        // stored.second tells whether this rail set it. For rails of 1100, 1100, 1800 and 3300 in
        // group 2, the first is stored, the second agrees, the third is reported and the fourth is
        // dropped because group 2 is already in the set.
        const auto stored = first_voltage.emplace(number, rail.value);
        if (stored.second || stored.first->second == rail.value || reported.count(number) != 0)
            continue;
        reported.insert(number);
        add_on_both_pages(findings, parameters,
                          "ERROR: Regulator group: " + std::to_string(number) +
                              " contains different voltages. Please change the Regulator Group settings in the "
                              "Report page.",
                          s_error);
    }
    return findings;
}

// Compares each regulator row with the limits of its part. Parameter 2 is the configuration type
// and 3 the category; names 4 to 9 are, in order, part, load, rating, output voltage, lowest and
// highest output. Nothing is looked up by part name: the limits are fields of the row itself.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS::dovriant_regulator_rating_check(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
    NAMED_RULE_PARAMETERS& /*named_parameters*/,
    MODEL* /*model*/,
    PE_MANAGER_INTERFACE* pe_manager)
{
    check_parameter_count(parameters, 10);
    ZAN_ASSERT(pe_manager != nullptr);
    const std::string& type = text_of(parameters, 2);
    const std::vector<FIELD_VALUE*> parts = get_values_over_type(*pe_manager, field_id(parameters, 3, 4), type);
    const std::vector<FIELD_VALUE*> loads = get_values_over_type(*pe_manager, field_id(parameters, 3, 5), type);
    const std::vector<FIELD_VALUE*> ratings = get_values_over_type(*pe_manager, field_id(parameters, 3, 6), type);
    const std::vector<FIELD_VALUE*> voltages = get_values_over_type(*pe_manager, field_id(parameters, 3, 7), type);
    const std::vector<FIELD_VALUE*> lowest = get_values_over_type(*pe_manager, field_id(parameters, 3, 8), type);
    const std::vector<FIELD_VALUE*> highest = get_values_over_type(*pe_manager, field_id(parameters, 3, 9), type);
    // The six lists are read side by side by row index, so a column of another length would pair
    // figures of different rows or run past its end. If the type has no configurations, all six
    // are empty and there are no findings.
    ZAN_ASSERT(loads.size() == parts.size() && ratings.size() == parts.size() && voltages.size() == parts.size() &&
               lowest.size() == parts.size() && highest.size() == parts.size());

    // Figures in messages are rounded to the hundredth.
    const auto shown = [](double value) { return HELPERS::double_to_string(std::round(value * 100.0) / 100.0); };
    std::vector<GLOBAL_VALIDATION_MESSAGE> findings;
    for (size_t row = 0; row < parts.size(); ++row)
    {
        // Users see groups counted from 1, as in the rails' group numbers, so row 0 is group 1.
        const std::string group = std::to_string(row + 1);
        const std::string part = parts[row]->value_to_string();
        // A row that is not in use shows negative figures; a part the
        // catalogue does not rate has no rating.
        const double load = loads[row]->get_value_double();
        const double rating = ratings[row]->get_value_double();
        // A load equal to the rating is allowed. A negative load cannot exceed a positive rating,
        // so unused rows need no test of their own. The unrounded figures are compared: a load of
        // 10.004 against a rating of 10 is an error, although the message shows both rounded to
        // the same hundredth.
        if (rating > 0.0 && load > rating)
        {
            add_on_both_pages(findings, parameters,
                              "ERROR: Regulator group " + group + " supplies " + shown(load) +
                                  " A, which exceeds the maximum allowed value of " + shown(rating) +
                                  " A of its part " + part + ".",
                              s_error);
        }
        const double voltage = voltages[row]->get_value_double();
        const double minimum = lowest[row]->get_value_double();
        const double maximum = highest[row]->get_value_double();
        // Both ends of the range are allowed: for 0.8 to 3.3, an output of 3.3 passes and 3.4 is
        // reported. A voltage or maximum of zero or less switches the test off, while a minimum of
        // zero is an ordinary lower bound. The test does not depend on the load test, so one row
        // can yield both errors.
        if (voltage > 0.0 && maximum > 0.0 && (voltage < minimum || voltage > maximum))
        {
            add_on_both_pages(findings, parameters,
                              "ERROR: Regulator group " + group + " puts out " + shown(voltage) +
                                  " V, outside the output range of its part " + part + " (" + shown(minimum) +
                                  " V to " + shown(maximum) + " V).",
                              s_error);
        }
    }
    return findings;
}
