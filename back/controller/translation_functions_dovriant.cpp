// Translation functions of the power-module page: one regulator group per
// row, fed by the supply rails assigned to it by number and possibly by a
// parent group. They give each row its group id, its parent, its output and
// input voltage and current, its current margin, its regulator type,
// power-good setting and margin entry, and the power-module parts of the
// catalogue in the device data that suit it. An inactive row shows a text
// over a sentinel value. Each function writes its result only at its end, so
// a failure leaves the result as it was.

#include "translation_functions.h"

#include "dovriant_regulators.h"
#include "field_data_type.h"
#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The index is not checked here, so a rule's entry function asserts its exact parameter count
// before its first read. A new parameter needs that count raised together with the highest index
// in use.
const std::string& text_of(const RULE_PARAMETER_LIST& parameters, size_t index)
{
    return parameters[index]->get_value_string();
}

// Takes the category index before the name index. The rail rules reuse one category parameter,
// p[0], with several names, as in field_id(p, 0, 3) and field_id(p, 0, 14), so only the second
// index changes from field to field.
FIELD_TYPE_ID field_id(const RULE_PARAMETER_LIST& parameters, size_t category, size_t name)
{
    return FIELD_TYPE_ID(text_of(parameters, category), text_of(parameters, name));
}

// Reads a field of the row it is given, which may be a rail, a parent or child regulator or the
// translated row itself. The category index has to match the kind of row: in the rules below 0
// goes with rails and 6 with regulator rows.
const FIELD_VALUE& row_field(const ZAN_CONFIGURATION& row,
                             const RULE_PARAMETER_LIST& parameters,
                             size_t category,
                             size_t name)
{
    return get_rule_field_value(&row, *parameters[category], *parameters[name]);
}

// The row the rule translates and its group number.
struct REGULATOR_ROW
{
    // Held by reference, so a REGULATOR_ROW must not outlive the configuration passed to the rule.
    // Each function builds its own and drops it on return.
    const ZAN_CONFIGURATION& configuration;
    unsigned config_id;
    // Counts from 1 while config_id counts from 0, so row 0 is group 1. That leaves 0 free to mean
    // "no parent" in the parent-group field, and it is why arrays indexed by group subtract 1.
    int group;
};

// Checks both pointers before either is dereferenced. The rules take their row from here, so none
// of them needs null checks of its own.
REGULATOR_ROW get_row(const ZAN_CONFIGURATION* configuration, const unsigned* config_id)
{
    ZAN_ASSERT(config_id != nullptr);
    ZAN_ASSERT(configuration != nullptr);
    return REGULATOR_ROW{*configuration, *config_id, static_cast<int>(*config_id) + 1};
}

// Stores a number; when it is the sentinel, the cell shows the text instead.
void set_double_or_text(FIELD_VALUE& result, double value, double sentinel, const std::string& inactive_text)
{
    result.set_value_double(value);
    // An exact comparison is enough because callers pass the sentinel itself, either the same
    // literal or the same variable, and not a computed number. The number stays stored beneath the
    // text, so a rule that reads this field as a number still meets the sentinel, for example
    // -1.0.
    if (value == sentinel)
        result.replace_user_string(inactive_text);
}

void set_int_or_text(FIELD_VALUE& result, int value, int sentinel, const std::string& inactive_text)
{
    result.set_value_int(value);
    // The parent-group rule relies on the number staying -1 beneath the text: its walk recognises
    // an inactive group by that number and not by the text.
    if (value == sentinel)
        result.replace_user_string(inactive_text);
}

// A text result with its allowed values.
void set_dropdown(FIELD_VALUE& result, const std::string& value, std::vector<std::string> allowed)
{
    // Every caller passes a list that contains the value, if need be a list of that value alone.
    // Keep to this when adding a caller.
    result.set_value_string(value);
    result.set_validation_list(std::move(allowed));
}

// The rails of the rule's rail type (p[1]) that belong to the group.
std::vector<const ZAN_CONFIGURATION*> get_group_rails(const RULE_PARAMETER_LIST& parameters,
                                                      const REQUIRED_CONFIGURATIONS* required_configurations,
                                                      int group)
{
    std::vector<const ZAN_CONFIGURATION*> rails;
    // A rail names its group by number in the field given by p[0] and p[3], so the rules that call
    // this must keep those positions as well as p[1]. The result holds plain pointers to the
    // required rows, in their order, and is empty when no rail names the group.
    for (const ZAN_CONFIGURATION* rail : get_required_rows(required_configurations, text_of(parameters, 1)))
    {
        if (row_field(*rail, parameters, 0, 3).get_value_int() == group)
            rails.push_back(rail);
    }
    return rails;
}

// The number a group-number text starts with; 0 when it starts with none.
int leading_group_number(const std::string& text)
{
    // Stream extraction skips leading blanks and stops at the first character that cannot belong
    // to the number, so "3 core" gives 3 and "core 3" gives 0.
    std::istringstream stream(text);
    int number = 0;
    // A number too large for int also fails the extraction and ends here, so the limit value that
    // the stream would store is not returned.
    if (!(stream >> number))
        return 0;
    return number;
}

// The values of every node that the path matches, searched from the root.
std::vector<const FIELD_VALUE*> find_values(const std::vector<std::string>& path)
{
    // The result points at the values in the device data and copies nothing. It is empty when the
    // path matches no node, and callers judge for themselves whether that is an error.
    std::vector<const FIELD_VALUE*> values;
    MORAVEL_DEVICE_DATA::collect_values(MORAVEL_DEVICE_DATA::get_root().get(), path, values);
    return values;
}

std::vector<std::string> find_value_texts(const std::vector<std::string>& path)
{
    std::vector<std::string> texts;
    MORAVEL_DEVICE_DATA::collect_value_texts(MORAVEL_DEVICE_DATA::get_root().get(), path, texts);
    return texts;
}

// Takes the path by value, so the caller's path stays as it was. The suggested-part rule depends
// on this when it builds one path after another from the same base.
std::vector<std::string> with_elements(std::vector<std::string> path, const std::vector<std::string>& elements)
{
    path.insert(path.end(), elements.begin(), elements.end());
    return path;
}

// The one value of a node below a part; another number of nodes fails with
// the node's name.
const FIELD_VALUE& get_part_value(const std::vector<std::string>& part_path,
                                  const std::string& node,
                                  const char* node_label)
{
    // The node's path element comes from a rule parameter, while node_label serves only the error
    // message. The two are separate, so a changed parameter does not change the wording of the
    // error.
    const std::vector<const FIELD_VALUE*> values = find_values(with_elements(part_path, {node}));
    // No node fails just as several do, so the access to values[0] below cannot run on an empty
    // list. Data that may be absent, such as the solution size, has to be read through find_values
    // instead.
    ZAN_ASSERT_MSG(values.size() == 1, std::string("Unexpected number of ") + node_label + " nodes found!");
    return *values[0];
}

// The highest output voltage a part allows: a double as it stands, or a text
// "VIN <open> coefficient <close> IOUT" whose coefficient, between the first
// opening character and the last closing character less one blank on each
// side, reduces the input voltage per ampere of output current.
double get_vout_max(const FIELD_VALUE& value,
                    const std::string& opening,
                    const std::string& closing,
                    double vin,
                    double iout,
                    const std::string& part)
{
    // A fixed limit ignores vin and iout; only the text form depends on the row's input voltage
    // and load.
    if (value.get_type() == FIELD_DATA_TYPE::DOUBLE)
        return value.get_value_double();
    const std::string text = value.value_to_string();
    // Both parameters are sets of characters and not words to be found whole. Taking the first
    // opening and the last closing character gives the widest span.
    const size_t open = text.find_first_of(opening);
    const size_t close = text.find_last_of(closing);
    // The tests run in this order because the positions are unsigned: close must be at least 1
    // before 1 is taken from it, and both must have been found before any arithmetic. The last
    // test leaves at least one character for the coefficient once the two blanks are dropped.
    const bool valid = open != std::string::npos && close != std::string::npos && close >= 1 && open + 2 < close - 1;
    ZAN_ASSERT_MSG(valid, "Invalid VOUT_MAX string " + text + " for dovriant part " + part + "!");
    const std::unique_ptr<FIELD_VALUE> coefficient = FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);
    // With "(" and ")" as the characters, "VIN ( 0.3 ) IOUT" has open at 4 and close at 10, so
    // three characters from position 6 are taken: "0.3".
    coefficient->set_value_from_string(text.substr(open + 2, close - 1 - (open + 2)), true);
    // A coefficient of 0.3 with 5.0 V in and 2.0 A out leaves 5.0 - 0.3 * 2.0 = 4.4 V. The limit
    // therefore falls as the load rises, and a part may qualify at a small current and fail at a
    // larger one.
    return vin - coefficient->get_value_double() * iout;
}

// The regulator type and the power-good setting: the choices found in the
// device data, stored by their codes and shown by their texts (a type code
// such as "LDO" shows as the catalogue's "Linear regulator"). A present
// choice given by its shown text counts as its code. The power-good setting
// keeps its present choice only while it is listed. The regulator type keeps
// any present choice but the inactive text; one that the device data no
// longer lists is kept among the allowed values, since a value outside its
// own list cannot be stored.
void update_regulator_choice(RULE_PARAMETER_LIST& translation_parameters,
                             MDEV_DATA_PATH_LIST& mdev_data_paths,
                             const ZAN_CONFIGURATION* configuration,
                             const unsigned* config_id,
                             const REQUIRED_CONFIGURATIONS* required_configurations,
                             bool keep_any_present,
                             FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 11);
    ZAN_ASSERT(mdev_data_paths.size() == 1);
    const REGULATOR_ROW row = get_row(configuration, config_id);
    const std::string& inactive_text = text_of(p, 10);
    if (!is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false))
    {
        // The inactive text becomes both the value and the only allowed entry, so no choice can be
        // made on such a row. When the row becomes active again, the stored value is this text,
        // and the code below replaces it by the default from p[9].
        set_dropdown(result, inactive_text, {inactive_text});
        return;
    }
    // The two lists run in parallel: the same index gives a code and its shown text. Anything
    // added to one must be added to the other, as the unlisted choice is further down, or texts
    // would be shown for the wrong codes.
    std::vector<std::string> codes;
    std::vector<std::string> shown;
    for (const FIELD_VALUE* value : find_values(get_mdev_path(mdev_data_paths, configuration, 0)))
    {
        codes.push_back(value->value_to_string());
        shown.push_back(value->get_user_string_or_value());
    }
    // A choice given by its shown text stands for its code.
    const auto as_code = [&codes, &shown](const std::string& text) {
        // A text that is itself a code is returned first, even if it is also the shown text of
        // another entry. A text that is neither comes back unchanged, which is how a choice
        // missing from the device data stays recognisable as unlisted.
        const auto shown_as = std::find(shown.begin(), shown.end(), text);
        if (std::find(codes.begin(), codes.end(), text) != codes.end() || shown_as == shown.end())
            return text;
        return codes[static_cast<size_t>(shown_as - shown.begin())];
    };
    // The present choice has to be taken from the result before set_value_string overwrites it
    // below.
    const std::string present = as_code(result.value_to_string());
    const bool listed = std::find(codes.begin(), codes.end(), present) != codes.end();
    // The default goes through the same mapping, so the rule may give p[9] either as a code or as
    // a shown text.
    std::string chosen = as_code(text_of(p, 9));
    // With codes A and B in the device data and a present choice C, the regulator type ends on C
    // with the list A, B, C. The power-good setting takes the default from p[9] with the list A,
    // B.
    if (keep_any_present && present != inactive_text)
    {
        chosen = present;
        if (!listed)
        {
            // No shown text is known for an unlisted choice, so it stands for itself in both
            // lists. That also lets the search for its shown text below succeed.
            codes.push_back(present);
            shown.push_back(present);
        }
    }
    else if (listed && !keep_any_present)
    {
        chosen = present;
    }
    result.set_value_string(chosen);
    const auto code = std::find(codes.begin(), codes.end(), chosen);
    // A default that the device data does not list has no entry here, and the end iterator must
    // not be used to compute an index. Such a value is stored without a shown text.
    if (code != codes.end())
        result.set_user_string(shown[static_cast<size_t>(code - codes.begin())]);
    // Has to come last, because moving the lists gives up their contents, and both the search for
    // the code and the shown text read from them.
    result.set_validation_list_with_user_strings(std::move(codes), std::move(shown));
}

// The compatible part and the note: the one text found at the rule's path
// followed by p[13], the row's field p[15] and p[14]; "" for none or several.
void update_part_text(RULE_PARAMETER_LIST& translation_parameters,
                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                      const ZAN_CONFIGURATION* configuration,
                      const unsigned* config_id,
                      const REQUIRED_CONFIGURATIONS* required_configurations,
                      FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& parameters = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 16);
    ZAN_ASSERT(mdev_data_paths.size() == 1);
    const REGULATOR_ROW row = get_row(configuration, config_id);
    // Starts as the inactive text and is replaced only for an active row, so both states share the
    // one store at the end.
    std::string value = text_of(parameters, 12);
    if (is_regulator_row_active(parameters, row.configuration, row.config_id, required_configurations, true))
    {
        // The part name in the row is itself a path element, so the lookup follows whichever part
        // the row holds at the moment. A name that the catalogue does not have simply matches
        // nothing.
        const std::vector<std::string> texts = find_value_texts(
            with_elements(get_mdev_path(mdev_data_paths, configuration, 0),
                          {text_of(parameters, 13), row_field(row.configuration, parameters, 6, 15).get_value_string(),
                           text_of(parameters, 14)}));
        // No match is an ordinary case here, for instance while the row names no part, so it gives
        // an empty text where get_part_value would fail.
        value = texts.size() == 1 ? texts[0] : std::string();
    }
    result.set_value_string(value);
}
} // namespace

// Computes the ids of all rows in one call and keeps only the one at this row's index, because the
// ids are handed out over the page as a whole. The calculation is repeated for each row that is
// translated.
void TRANSLATION_FUNCTIONS::dovriant_update_pcg_id(RULE_PARAMETER_LIST& translation_parameters,
                                                   MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                   NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                   ZAN_CONFIGURATION* configuration,
                                                   PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                   const std::string* /*config_type*/,
                                                   const unsigned* config_id,
                                                   const REQUIRED_CONFIGURATIONS* required_configurations,
                                                   const PE_TYPE_ID* /*pe_type*/,
                                                   const std::string* /*instance_path*/,
                                                   int /*pe_index*/,
                                                   const std::string* /*attribute_name*/,
                                                   const std::string* /*supply_name*/,
                                                   const unsigned* /*supply_voltage_mv*/,
                                                   const std::string* /*port_name*/,
                                                   FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 9);
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 2, "ERROR: Function expects 2 DEV_DB_PATHs.");
    const REGULATOR_ROW row = get_row(configuration, config_id);

    // The device data lists one node per group that the chosen rail
    // configuration provides; the first path that lists any counts.
    size_t group_count = 0;
    // The second path is a fallback that is read only when the first lists nothing. Three nodes on
    // the first path give 3 without a look at the second; none on the first and four on the second
    // give 4. If both are empty, the count passed on is 0.
    for (unsigned index = 0; index < 2 && group_count == 0; ++index)
        group_count = find_values(get_mdev_path(mdev_data_paths, configuration, index)).size();

    std::vector<int> new_pcg_ids;
    // p[4] goes before p[3], and p[0] follows p[8]. Most of these arguments are plain texts, so
    // the compiler would not notice two of them changing places.
    compute_regulator_group_ids(text_of(p, 1), text_of(p, 2), text_of(p, 4), text_of(p, 3),
                                row_field(row.configuration, p, 5, 6).get_value_string(), text_of(p, 7), text_of(p, 8),
                                text_of(p, 0), group_count, required_configurations, new_pcg_ids);
    // The index comes from the caller and the length from the calculation, so they are compared
    // before the access. A row beyond the computed ids fails instead of reading past the end.
    ZAN_ASSERT(*config_id < new_pcg_ids.size());
    result.set_value_int(new_pcg_ids[*config_id]);
}

// Checks the parent that the user entered and stores it unchanged, or fails with a message that
// names the groups concerned. The stored number is -1 for an inactive row, 0 for a group without a
// parent, and otherwise the number of a group that passed every check on the way up.
void TRANSLATION_FUNCTIONS::dovriant_update_parent_group(RULE_PARAMETER_LIST& translation_parameters,
                                                         MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                         NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                         ZAN_CONFIGURATION* configuration,
                                                         PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                         const std::string* /*config_type*/,
                                                         const unsigned* config_id,
                                                         const REQUIRED_CONFIGURATIONS* required_configurations,
                                                         const PE_TYPE_ID* /*pe_type*/,
                                                         const std::string* /*instance_path*/,
                                                         int /*pe_index*/,
                                                         const std::string* /*attribute_name*/,
                                                         const std::string* /*supply_name*/,
                                                         const unsigned* /*supply_voltage_mv*/,
                                                         const std::string* /*port_name*/,
                                                         FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 13);
    const REGULATOR_ROW row = get_row(configuration, config_id);
    // The entry to be checked is the result itself. The parents further up are read from the
    // fields of their rows.
    const int parent = result.get_value_int();
    const std::string& regulator_type = text_of(p, 10);
    const std::vector<ZAN_CONFIGURATION*>& regulators = get_required_rows(required_configurations, regulator_type);
    const int n = static_cast<int>(regulators.size());

    if (!is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false))
    {
        // The -1 is a signal to other rows as well: a group that names this one as its parent
        // finds it during its walk and is rejected.
        set_int_or_text(result, -1, -1, text_of(p, 12));
        return;
    }
    // Catches the -1 left from an inactive spell too, so a row that becomes active again starts
    // without a parent and does not fail on the old sentinel.
    if (parent <= 0)
    {
        result.set_value_int(0);
        return;
    }

    // Walk up the tree from this group; every group on the way must exist,
    // be active, carry at least its child's voltage and be met only once.
    const FIELD_TYPE_ID parent_field = field_id(p, 6, 9);
    const FIELD_TYPE_ID voltage_field = field_id(p, 6, 11);
    const auto invalid_parent = [](int child, int current) {
        return "Regulator group " + std::to_string(child) + " has an invalid parent group " + std::to_string(current);
    };
    // One flag per group, at index group - 1. make_unique value-initialises the array, so all
    // flags start as false.
    std::unique_ptr<bool[]> visited = std::make_unique<bool[]>(static_cast<size_t>(n));
    int child = row.group;
    int current = parent;
    // Ends when a group without a parent is reached. Each pass marks a group that was not marked
    // before, so even a faulty tree cannot keep the loop running.
    while (current != 0)
    {
        // Must come before the lookup by group number. Zero has already ended the loop, so what
        // passes is 1 to n. The message names the child too, since the bad number may sit in a row
        // far above the one being translated.
        ZAN_ASSERT_MSG(current >= 0 && current <= n, invalid_parent(child, current));
        const ZAN_CONFIGURATION& current_row = get_regulator_row(regulators, current, regulator_type);
        const ZAN_CONFIGURATION& child_row = get_regulator_row(regulators, child, regulator_type);
        const int grandparent = get_rule_field_value(&current_row, parent_field).get_value_int();
        // A parent of -1 is the sentinel of an inactive row, so this rejects a tree that passes
        // through a group that is not in use.
        ZAN_ASSERT_MSG(grandparent != -1, invalid_parent(child, current));
        // Equal voltages are allowed. A 3.3 V group may hang below a 5.0 V group, but a 5.0 V
        // group below a 3.3 V group fails. Because the test is made at each step, the voltage
        // never falls on the way up.
        ZAN_ASSERT_MSG(get_rule_field_value(&current_row, voltage_field).get_value_double() >=
                           get_rule_field_value(&child_row, voltage_field).get_value_double(),
                       "Child regulator " + std::to_string(child) +
                           " cannot have a voltage higher than its parent, regulator " + std::to_string(current));
        // The voltage test already stops a loop whose voltages differ, since they would have to
        // fall somewhere; this one catches a loop of equal voltages. If groups 1 and 2 name each
        // other, the first pass marks 1, the second marks 2, and the third meets 1 again and
        // fails.
        ZAN_ASSERT_MSG(!visited[static_cast<size_t>(child) - 1],
                       "Invalid entry: the following regulator groups form a cycle - " +
                           format_visited_groups(visited.get(), n));
        visited[static_cast<size_t>(child) - 1] = true;
        // The child must take over the current group before current moves on to the grandparent.
        // The other order would skip a generation and compare a group with itself.
        child = current;
        current = grandparent;
    }
    result.set_value_int(parent);
}

// Gives a group the highest voltage among its rails, or the user's entry when the row's setting
// asks for it. The default from p[11] serves both as the starting value and as the sentinel for
// the text.
void TRANSLATION_FUNCTIONS::dovriant_update_output_voltage(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                           NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                           const std::string* /*config_type*/,
                                                           const unsigned* config_id,
                                                           const REQUIRED_CONFIGURATIONS* required_configurations,
                                                           const PE_TYPE_ID* /*pe_type*/,
                                                           const std::string* /*instance_path*/,
                                                           int /*pe_index*/,
                                                           const std::string* /*attribute_name*/,
                                                           const std::string* /*supply_name*/,
                                                           const unsigned* /*supply_voltage_mv*/,
                                                           const std::string* /*port_name*/,
                                                           FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 12);
    const REGULATOR_ROW row = get_row(configuration, config_id);
    const double default_voltage = p[11]->get_value_double();

    double voltage = default_voltage;
    // Tested before the row's activity, so an entry stands on an inactive row too. The comparison
    // uses the shown text of the setting where it has one, so p[8] has to hold that text and not a
    // code.
    if (row_field(row.configuration, p, 6, 7).get_user_string_or_value() == text_of(p, 8))
    {
        // The user's entry stands.
        voltage = std::max(result.get_value_double(), 0.0);
    }
    else if (is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false))
    {
        // One output has to serve all rails of the group, so the highest demand decides: rails of
        // 0.85 V and 0.9 V give 0.9 V when the default is lower. A rail below the default changes
        // nothing.
        for (const ZAN_CONFIGURATION* rail : get_group_rails(p, required_configurations, row.group))
            voltage = std::max(voltage, HELPERS::volts_from_millivolts(row_field(*rail, p, 0, 9).get_value_int()));
    }
    // An active group without rails keeps the default and so shows the text as well, just as an
    // inactive one does.
    set_double_or_text(result, voltage, default_voltage, text_of(p, 10));
}

// Adds up what the group has to deliver: its own rails, raised by the margin, and the input
// currents of the groups below it. Those come from fields of the child rows, so a change in a
// child reaches this group through that row's values.
void TRANSLATION_FUNCTIONS::dovriant_update_output_current(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                           NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                           const std::string* /*config_type*/,
                                                           const unsigned* config_id,
                                                           const REQUIRED_CONFIGURATIONS* required_configurations,
                                                           const PE_TYPE_ID* /*pe_type*/,
                                                           const std::string* /*instance_path*/,
                                                           int /*pe_index*/,
                                                           const std::string* /*attribute_name*/,
                                                           const std::string* /*supply_name*/,
                                                           const unsigned* /*supply_voltage_mv*/,
                                                           const std::string* /*port_name*/,
                                                           FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 16);
    const REGULATOR_ROW row = get_row(configuration, config_id);
    if (!is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false))
    {
        set_double_or_text(result, -1.0, -1.0, text_of(p, 15));
        return;
    }

    double rails_current = 0.0;
    for (const ZAN_CONFIGURATION* rail : get_group_rails(p, required_configurations, row.group))
        rails_current += row_field(*rail, p, 0, 9).get_value_double();
    // The margin is a fraction that raises the rails' sum only: rails of 2.0 A and 1.0 A with a
    // margin of 0.1 give 3.3 A. The children's currents are added afterwards as they stand,
    // without this group's margin.
    double current = rails_current * (1.0 + row_field(row.configuration, p, 6, 11).get_value_double());

    // Child groups draw their input current from this group; a group neither
    // feeds itself nor counts its own parent as a child.
    const int own_parent = row_field(row.configuration, p, 6, 12).get_value_int();
    // Kept as text because the child's group number is compared as text below. The child's number
    // is parsed only for the comparison with this group's parent.
    const std::string own_number = std::to_string(row.group);
    for (const ZAN_CONFIGURATION* child : get_required_rows(required_configurations, text_of(p, 10)))
    {
        // Only direct children count. A grandchild's load arrives through the input current of the
        // child between them.
        if (row_field(*child, p, 6, 12).get_value_int() != row.group)
            continue;
        const std::string& number_text = row_field(*child, p, 6, 14).get_value_string();
        // If groups 1 and 2 name each other as parent, group 1 has own_parent 2 and meets a child
        // numbered 2, which is passed over. Neither then adds the other's current, which would
        // otherwise grow with every update. A child row with an empty number is left out too.
        if (!number_text.empty() && number_text != own_number && own_parent != leading_group_number(number_text))
            current += row_field(*child, p, 6, 13).get_value_double();
    }
    result.set_value_double(current);
}

// Takes the parent's output voltage when the group has a valid parent and otherwise keeps the
// user's entry. An input below the group's own output is reduced to 0.
void TRANSLATION_FUNCTIONS::dovriant_update_input_voltage(RULE_PARAMETER_LIST& translation_parameters,
                                                          MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                          NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                          ZAN_CONFIGURATION* configuration,
                                                          PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                          const std::string* /*config_type*/,
                                                          const unsigned* config_id,
                                                          const REQUIRED_CONFIGURATIONS* required_configurations,
                                                          const PE_TYPE_ID* /*pe_type*/,
                                                          const std::string* /*instance_path*/,
                                                          int /*pe_index*/,
                                                          const std::string* /*attribute_name*/,
                                                          const std::string* /*supply_name*/,
                                                          const unsigned* /*supply_voltage_mv*/,
                                                          const std::string* /*port_name*/,
                                                          FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 13);
    const REGULATOR_ROW row = get_row(configuration, config_id);
    const std::string& inactive_text = text_of(p, 12);
    if (!is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false))
    {
        set_double_or_text(result, -1.0, -1.0, inactive_text);
        return;
    }

    // The user's entry, unless a parent group feeds this one.
    double voltage = result.get_value_double();
    const std::vector<ZAN_CONFIGURATION*>& regulators = get_required_rows(required_configurations, text_of(p, 9));
    const int parent = row_field(row.configuration, p, 6, 10).get_value_int();
    // Testing for at least 1 first keeps a negative sentinel from turning into a huge number in
    // the cast to size_t. A number outside the rows counts as no parent here and does not fail,
    // unlike in the parent-group rule.
    if (parent >= 1 && static_cast<size_t>(parent) <= regulators.size())
        voltage = row_field(get_regulator_row(regulators, parent, text_of(p, 9)), p, 6, 11).get_value_double();
    // The supply has to be at least as high as the output: 5.0 V in with 3.3 V out stays, while
    // 3.3 V in with 5.0 V out becomes 0. A -1 left from an inactive spell is below any output
    // voltage of 0 or more, so it becomes 0 as well.
    if (voltage < row_field(row.configuration, p, 6, 11).get_value_double())
        voltage = 0.0;
    set_double_or_text(result, voltage, -1.0, inactive_text);
}

// Derives the current that the group draws from its supply out of the row's own output current,
// output voltage and input voltage. Those three fields have to be up to date before this rule
// runs.
void TRANSLATION_FUNCTIONS::dovriant_update_input_current(RULE_PARAMETER_LIST& translation_parameters,
                                                          MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                          NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                          ZAN_CONFIGURATION* configuration,
                                                          PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                          const std::string* /*config_type*/,
                                                          const unsigned* config_id,
                                                          const REQUIRED_CONFIGURATIONS* required_configurations,
                                                          const PE_TYPE_ID* /*pe_type*/,
                                                          const std::string* /*instance_path*/,
                                                          int /*pe_index*/,
                                                          const std::string* /*attribute_name*/,
                                                          const std::string* /*supply_name*/,
                                                          const unsigned* /*supply_voltage_mv*/,
                                                          const std::string* /*port_name*/,
                                                          FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 17);
    const REGULATOR_ROW row = get_row(configuration, config_id);
    if (!is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false))
    {
        set_double_or_text(result, -1.0, -1.0, text_of(p, 16));
        return;
    }

    double current = 0.0;
    const double output_current = row_field(row.configuration, p, 6, 12).get_value_double();
    const double output_voltage = row_field(row.configuration, p, 6, 13).get_value_double();
    const double input_voltage = row_field(row.configuration, p, 6, 14).get_value_double();
    // All three must be positive. That keeps the -1 of inactive cells out of the calculation,
    // avoids a division by an input voltage of 0, and gives 0 A for a group that has no load or no
    // usable supply yet.
    if (output_current > 0 && output_voltage > 0 && input_voltage > 0)
    {
        current = output_current;
        // A switching regulator converts power at its efficiency; a linear
        // one passes its output current through.
        if (row_field(row.configuration, p, 6, 10).get_value_string() == text_of(p, 11))
        {
            const double efficiency = p[15]->get_value_double();
            // Read and checked only for a switching regulator, so a linear one does not depend on
            // p[15]. The value is a fraction such as 0.8 and not a percentage, since it divides
            // the current directly.
            ZAN_ASSERT(efficiency > 0);
            // For 10 A at 1.0 V from a 5.0 V supply and an efficiency of 0.8, the draw is 0.2 * 10
            // / 0.8 = 2.5 A. That is 12.5 W in for 10 W out.
            current = (output_voltage / input_voltage) * output_current / efficiency;
        }
    }
    result.set_value_double(current);
}

// Gives either the average margin of the group's rails or the user's own entry. A rule with 12
// parameters knows only the entry; one with 16 can also ask for the average through the row's
// setting.
void TRANSLATION_FUNCTIONS::dovriant_update_margin(RULE_PARAMETER_LIST& translation_parameters,
                                                   MDEV_DATA_PATH_LIST& /*mdev_data_paths*/,
                                                   NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                   ZAN_CONFIGURATION* configuration,
                                                   PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                   const std::string* /*config_type*/,
                                                   const unsigned* config_id,
                                                   const REQUIRED_CONFIGURATIONS* required_configurations,
                                                   const PE_TYPE_ID* /*pe_type*/,
                                                   const std::string* /*instance_path*/,
                                                   int /*pe_index*/,
                                                   const std::string* /*attribute_name*/,
                                                   const std::string* /*supply_name*/,
                                                   const unsigned* /*supply_voltage_mv*/,
                                                   const std::string* /*port_name*/,
                                                   FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    const size_t parameters_size = translation_parameters.size();
    ZAN_ASSERT(parameters_size == 12 || parameters_size == 16);
    const REGULATOR_ROW row = get_row(configuration, config_id);

    // Lies outside the accepted range of -1 to 1, so no entry that is kept can be mistaken for the
    // sentinel. It stays in place for an inactive row and for one whose setting in p[7] equals
    // p[11].
    double margin = -2.0;
    if (is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false) &&
        row_field(row.configuration, p, 6, 7).get_value_string() != text_of(p, 11))
    {
        // The rails' margins weighted by their currents. Rails that all
        // draw nothing give no weight: the margin stays as entered, where a
        // zero sum of weights would end the update.
        bool weighed = false;
        // The size has to be tested first: p[12] and p[13] do not exist in the shorter form, and
        // the short-circuit keeps them from being read.
        if (parameters_size == 16 && row_field(row.configuration, p, 6, 12).get_value_string() == text_of(p, 13))
        {
            const std::vector<const ZAN_CONFIGURATION*> rails = get_group_rails(p, required_configurations, row.group);
            // A group without rails counts as weighed too, so weighted_average_over_group settles
            // its margin and not the entry. Otherwise one rail with a current other than zero is
            // enough.
            weighed = rails.empty() || std::any_of(rails.begin(), rails.end(), [&p](const ZAN_CONFIGURATION* rail) {
                          return row_field(*rail, p, 0, 15).get_value_double() != 0.0;
                      });
        }
        if (weighed)
        {
            // The order of the three field ids matters: the rail's group number, then its current
            // as the weight, then its margin. Rails of 3 A at 0.1 and 1 A at 0.3 average to (0.3 +
            // 0.3) / 4 = 0.15.
            margin = weighted_average_over_group(get_required_rows(required_configurations, text_of(p, 1)),
                                                 field_id(p, 0, 3), field_id(p, 0, 15), field_id(p, 0, 14), row.group);
        }
        else
        {
            margin = result.get_value_double();
            // The -2.0 of an inactive spell falls outside this range as well, so a row that
            // becomes active again takes the default from p[9]. The limits themselves, -1.0 and
            // 1.0, are kept.
            if (margin < -1.0 || margin > 1.0)
                margin = p[9]->get_value_double();
        }
    }
    set_double_or_text(result, margin, -2.0, text_of(p, 10));
}

// Offers the two choices p[9] and p[10] only where a margin can be entered at all, and otherwise
// only the inactive text.
void TRANSLATION_FUNCTIONS::dovriant_update_margin_entry(RULE_PARAMETER_LIST& translation_parameters,
                                                         MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                         NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                         ZAN_CONFIGURATION* configuration,
                                                         PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                         const std::string* /*config_type*/,
                                                         const unsigned* config_id,
                                                         const REQUIRED_CONFIGURATIONS* required_configurations,
                                                         const PE_TYPE_ID* /*pe_type*/,
                                                         const std::string* /*instance_path*/,
                                                         int /*pe_index*/,
                                                         const std::string* /*attribute_name*/,
                                                         const std::string* /*supply_name*/,
                                                         const unsigned* /*supply_voltage_mv*/,
                                                         const std::string* /*port_name*/,
                                                         FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 17);
    ZAN_ASSERT((mdev_data_paths.size() == 1));
    const REGULATOR_ROW row = get_row(configuration, config_id);
    // Read whatever the row's state, so that a missing node always fails.
    const std::unique_ptr<FIELD_VALUE> device_value = get_single_mdev_value(mdev_data_paths, configuration);

    // All four conditions must hold: the row is active, its field p[7] differs from p[12], its
    // field p[14] in the separate category p[13] equals p[15], and the value from the device data
    // equals p[16]. If one fails, the cell is inactive.
    const bool applies = is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, false) &&
                         row_field(row.configuration, p, 6, 7).get_value_string() != text_of(p, 12) &&
                         row_field(row.configuration, p, 13, 14).get_value_string() == text_of(p, 15) &&
                         device_value->value_to_string() == text_of(p, 16);
    const std::string& inactive_text = text_of(p, 11);
    if (!applies)
    {
        set_dropdown(result, inactive_text, {inactive_text});
        return;
    }
    // The present choice stays while it is one of the two; anything else,
    // the inactive text among them, becomes the first.
    const std::string present = result.value_to_string();
    const bool listed = present == text_of(p, 9) || present == text_of(p, 10);
    // The list holds both choices whichever one is stored, so the user can always switch between
    // them.
    set_dropdown(result, listed ? present : text_of(p, 9), {text_of(p, 9), text_of(p, 10)});
}

void TRANSLATION_FUNCTIONS::dovriant_update_regulator_type(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                           NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                           const std::string* /*config_type*/,
                                                           const unsigned* config_id,
                                                           const REQUIRED_CONFIGURATIONS* required_configurations,
                                                           const PE_TYPE_ID* /*pe_type*/,
                                                           const std::string* /*instance_path*/,
                                                           int /*pe_index*/,
                                                           const std::string* /*attribute_name*/,
                                                           const std::string* /*supply_name*/,
                                                           const unsigned* /*supply_voltage_mv*/,
                                                           const std::string* /*port_name*/,
                                                           FIELD_VALUE& result)
{
    // Passing true lets the user's regulator type survive a change of device data that no longer
    // offers it, where the default would otherwise silently take its place.
    update_regulator_choice(translation_parameters, mdev_data_paths, configuration, config_id, required_configurations,
                            /*keep_any_present=*/true, result);
}

void TRANSLATION_FUNCTIONS::dovriant_update_pok(RULE_PARAMETER_LIST& translation_parameters,
                                                MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                ZAN_CONFIGURATION* configuration,
                                                PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                const std::string* /*config_type*/,
                                                const unsigned* config_id,
                                                const REQUIRED_CONFIGURATIONS* required_configurations,
                                                const PE_TYPE_ID* /*pe_type*/,
                                                const std::string* /*instance_path*/,
                                                int /*pe_index*/,
                                                const std::string* /*attribute_name*/,
                                                const std::string* /*supply_name*/,
                                                const unsigned* /*supply_voltage_mv*/,
                                                const std::string* /*port_name*/,
                                                FIELD_VALUE& result)
{
    // Passing false gives up a setting that the device data does not offer and returns to the
    // default, so the cell does not hold on to a choice that no longer exists.
    update_regulator_choice(translation_parameters, mdev_data_paths, configuration, config_id, required_configurations,
                            /*keep_any_present=*/false, result);
}

// Shares its lookup with the note. Which of the two texts comes back depends only on the path and
// on p[13] and p[14] of the rule, so a change to update_part_text affects both cells.
void TRANSLATION_FUNCTIONS::dovriant_update_compatible_part(RULE_PARAMETER_LIST& translation_parameters,
                                                            MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                            NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                            ZAN_CONFIGURATION* configuration,
                                                            PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                            const std::string* /*config_type*/,
                                                            const unsigned* config_id,
                                                            const REQUIRED_CONFIGURATIONS* required_configurations,
                                                            const PE_TYPE_ID* /*pe_type*/,
                                                            const std::string* /*instance_path*/,
                                                            int /*pe_index*/,
                                                            const std::string* /*attribute_name*/,
                                                            const std::string* /*supply_name*/,
                                                            const unsigned* /*supply_voltage_mv*/,
                                                            const std::string* /*port_name*/,
                                                            FIELD_VALUE& result)
{
    update_part_text(translation_parameters, mdev_data_paths, configuration, config_id, required_configurations,
                     result);
}

void TRANSLATION_FUNCTIONS::dovriant_update_note(RULE_PARAMETER_LIST& translation_parameters,
                                                 MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                 NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                 ZAN_CONFIGURATION* configuration,
                                                 PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                 const std::string* /*config_type*/,
                                                 const unsigned* config_id,
                                                 const REQUIRED_CONFIGURATIONS* required_configurations,
                                                 const PE_TYPE_ID* /*pe_type*/,
                                                 const std::string* /*instance_path*/,
                                                 int /*pe_index*/,
                                                 const std::string* /*attribute_name*/,
                                                 const std::string* /*supply_name*/,
                                                 const unsigned* /*supply_voltage_mv*/,
                                                 const std::string* /*port_name*/,
                                                 FIELD_VALUE& result)
{
    update_part_text(translation_parameters, mdev_data_paths, configuration, config_id, required_configurations,
                     result);
}

// Filters the catalogue by the row's tolerance, voltages and current, offers all parts that pass,
// and picks one: the user's choice if it passed, else the smallest, else the first by name. The
// row's voltages and output current have to be up to date before it runs.
void TRANSLATION_FUNCTIONS::dovriant_update_suggested_part(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                           NAMED_RULE_PARAMETERS& /*named_translation_parameters*/,
                                                           ZAN_CONFIGURATION* configuration,
                                                           PE_MANAGER_INTERFACE* /*pe_manager*/,
                                                           const std::string* /*config_type*/,
                                                           const unsigned* config_id,
                                                           const REQUIRED_CONFIGURATIONS* required_configurations,
                                                           const PE_TYPE_ID* /*pe_type*/,
                                                           const std::string* /*instance_path*/,
                                                           int /*pe_index*/,
                                                           const std::string* /*attribute_name*/,
                                                           const std::string* /*supply_name*/,
                                                           const unsigned* /*supply_voltage_mv*/,
                                                           const std::string* /*port_name*/,
                                                           FIELD_VALUE& result)
{
    const RULE_PARAMETER_LIST& p = translation_parameters;
    ZAN_ASSERT(translation_parameters.size() == 37);
    ZAN_ASSERT((mdev_data_paths.size() == 2));
    const REGULATOR_ROW row = get_row(configuration, config_id);

    // For an inactive row the inactive text stays the value and, through the last step below, also
    // becomes the only list entry.
    std::string value = text_of(p, 35);
    std::vector<std::string> candidates;
    if (is_regulator_row_active(p, row.configuration, row.config_id, required_configurations, true))
    {
        value.clear();
        // Decides which branch of the catalogue is searched: p[21] when the row's setting matches
        // p[19], otherwise p[22]. Parts of the other branch are not considered at all.
        const bool selected = row_field(row.configuration, p, 6, 18).value_to_string() == text_of(p, 19);
        const std::vector<std::string> catalogue_path =
            with_elements(get_mdev_path(mdev_data_paths, configuration, 0),
                          {text_of(p, 20), text_of(p, selected ? 21 : 22), text_of(p, 25), text_of(p, 26)});
        const std::vector<std::string> tolerance_path = get_mdev_path(mdev_data_paths, configuration, 1);

        const double vout = row_field(row.configuration, p, 6, 15).get_value_double();
        const double vin = row_field(row.configuration, p, 6, 16).get_value_double();
        const double iout = row_field(row.configuration, p, 6, 17).get_value_double();
        // The tightest tolerance among the group's rails decides, since one output serves them all
        // and has to satisfy the most demanding rail.
        const double tolerance = min_voltage_tolerance_over_group(
            get_required_rows(required_configurations, text_of(p, 1)), field_id(p, 0, 3), field_id(p, 0, 14),
            field_id(p, 0, 13), row.group, tolerance_path);
        const int tolerance_threshold = p[36]->get_value_int();

        std::vector<std::string> parts = find_value_texts(catalogue_path);
        // Sorting makes the outcome independent of the order in the device data. It sets the order
        // of the offered list, decides between parts of equal size, and fixes which part is first
        // when none has a size.
        std::sort(parts.begin(), parts.end());
        // Drops the last element, p[26], with which the search found the part names. Each part's
        // own name takes its place below, so its nodes can be read one part at a time.
        const std::vector<std::string> parts_path(catalogue_path.begin(), catalogue_path.end() - 1);

        // The smallest solution wins; a rejected part's further nodes are
        // not read.
        double best = 0.0;
        for (const std::string& part : parts)
        {
            const std::vector<std::string> part_path = with_elements(parts_path, {part});
            // The size is optional: a part without one can still be offered. Two sizes for one
            // part stop the update, and as this is read before any filter, that holds even for a
            // part that would be rejected.
            const std::vector<const FIELD_VALUE*> sizes = find_values(with_elements(part_path, {text_of(p, 27)}));
            ZAN_ASSERT_MSG(sizes.size() <= 1, "Unexpected number of SOLUTION_SIZE nodes found!");

            const FIELD_VALUE& low_tolerance = get_part_value(part_path, text_of(p, 28), "TOLERANCE_BELOW_30MV");
            // A group at or below the threshold needs a part marked for low tolerance; a group
            // above it accepts either kind. With a threshold of 30, a tolerance of 30 needs the
            // mark and 31 does not.
            if (tolerance <= tolerance_threshold && !low_tolerance.get_value_bool())
                continue;

            const FIELD_VALUE& vout_max_value = get_part_value(part_path, text_of(p, 29), "VOUT_MAX");
            const double min_current = get_part_value(part_path, text_of(p, 30), "MIN_CURRENT").get_value_double();
            const double max_rated_current =
                get_part_value(part_path, text_of(p, 31), "MAX_RATED_CURRENT").get_value_double();
            const double vout_min = get_part_value(part_path, text_of(p, 32), "VOUT_MIN").get_value_double();
            const double vout_max = get_vout_max(vout_max_value, text_of(p, 23), text_of(p, 24), vin, iout, part);
            // The limits belong to the range, so an output exactly at VOUT_MAX or a load exactly
            // at MIN_CURRENT passes. A load that is too small rejects a part just as one that is
            // too large does.
            if (vout > vout_max || vout < vout_min || iout > max_rated_current || iout < min_current)
                continue;

            // Read only once the output side fits, so a missing input limit fails the update only
            // for a part that has come this far.
            const double vin_max = get_part_value(part_path, text_of(p, 33), "VIN_MAX").get_value_double();
            const double vin_min = get_part_value(part_path, text_of(p, 34), "VIN_MIN").get_value_double();
            if (vin < vin_min || vin > vin_max)
                continue;

            // Added before the size is looked at, so the list offers every part that passed the
            // filters, whether or not it has a size.
            candidates.push_back(part);
            if (!sizes.empty())
            {
                const double size = sizes[0]->get_value_double();
                // A best of 0.0 means that no size has been seen yet, so sizes in the catalogue
                // have to be above zero. Sizes 40, 25, none and 25 in name order make the second
                // part the winner: 25 replaces 40, the third is skipped, and the last is equal but
                // not smaller.
                if (best == 0.0 || size < best)
                {
                    best = size;
                    value = part;
                }
            }
        }

        if (!candidates.empty())
        {
            // The user's choice stands while it still qualifies.
            const std::string& present = result.get_value_string();
            // The present value must be compared before set_dropdown overwrites the result it
            // comes from. If the part no longer qualifies, for example because the load has grown,
            // the smallest one takes its place.
            if (std::find(candidates.begin(), candidates.end(), present) != candidates.end())
                value = present;
            else if (value.empty())
                value = candidates.front();
        }
    }
    // Covers the inactive row and the active row for which no part fits. The list then holds the
    // value alone, which is the text from p[35] or an empty text, so the value is always among the
    // allowed ones.
    if (candidates.empty())
        candidates.push_back(value);
    set_dropdown(result, value, std::move(candidates));
}
