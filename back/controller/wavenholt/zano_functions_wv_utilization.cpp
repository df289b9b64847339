// The Wavenholt utilisation-factor import: each line of a block is placed at
// the utilisation level of the device's power database whose energy per
// element and MHz lies nearest to the line's, from its power, toggle rate and
// element count.

#include "wavenholt/zano_functions_wv.h"
#include "wavenholt/zano_import_functions_wv.h"

#include "jaxmoor/zano_functions_jx.h"

#include "controller.h"
#include "field_type_description.h"
#include "field_type_id.h"
#include "field_value.h"
#include "file_text_quote.h"
#include "helpers.h"
#include "import_rule_support.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pdev_zanm_manager.h"
#include "power_dag_cache.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "pwx_pe/pe.h"
#include "pwx_pe/pe2.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The core voltage in mV taken when the file gives none.
const int32_t s_default_voltage_mv = 900;
// Toggles per second to MHz of clock cycles: two toggles a cycle.
const double s_toggles_per_mhz = 2000000.0;
// Below this power a line that cannot be placed is not worth a warning.
const double s_warning_limit_w = 0.1;

// Fixed steps of the power-database searches.
const UTN_MICRO_TNODES_ENUM s_model_value_type = 563;
// Together with the energy type this completes the path to a stored energy: level, rail, voltage,
// ports, port, energy. Both lookups in utilization_factor_thresholds use it.
const UTN_MICRO_TNODES_ENUM s_ports_type = 4857;
const UTN_MICRO_TNODES_ENUM s_energy_type = 9532;

// The tree searches take numeric node types, so each name from the configuration or the device
// data passes through this conversion first.
UTN_MICRO_TNODES_ENUM node_type(const std::string& name)
{
    return utn_get_utn_micro_tnodes_enum_by_string(name.c_str());
}

// The root of a power-database tree; a tree that cannot be had fails.
const UTN_DAG_NODE* power_database(const std::string& name, const std::string& family_name)
{
    // The check on the root means callers can start a search from the result without testing it
    // for null.
    const UTN_DAG_NODE* utn_root = get_power_dag(name.c_str(), family_name.c_str());
    ZAN_ASSERT(utn_root != nullptr);
    return utn_root;
}

// Has to match the spelling of the voltage nodes in the tree: 900 gives "900MV".
std::string millivolt_name(int32_t voltage_mv)
{
    return std::to_string(voltage_mv) + "MV";
}

// The allowed device whose user string (or value text, when it has none)
// equals the header's device; the field's default when none does.
std::string chosen_device_name(const IMPORT_DATA& data,
                               const ZANO_IMPORT_FUNCTIONS_WV::UTILIZATION_FACTOR_PARAMETERS& p)
{
    // The field is looked up in the architecture of the configured family, so the candidates are
    // that family's devices.
    const FIELD_TYPE_DESCRIPTION* device_field =
        ZAN_ARCHITECTURE::get_architecture(p.family)->get_field_type_description(
            FIELD_TYPE_ID(p.device_zan_category, p.device_zan_field_name));
    ZAN_ASSERT(device_field != nullptr);
    const FIELD_VALUE* default_device = nullptr;
    FIELD_TYPE_DESCRIPTION::VALUE_LIST supported_devices;
    // Fills both the default and the list of allowed values; the two checks below ensure that
    // there is something to compare and something to fall back on.
    device_field->get_reset_values(default_device, &supported_devices);
    ZAN_ASSERT(default_device != nullptr);
    ZAN_ASSERT(!supported_devices.empty());

    const std::string header_device = data.key_exists_in_header("DEVICE") ? data.get_header_data("DEVICE") : "";
    for (const FIELD_VALUE* device : supported_devices)
    {
        // The comparison uses the text shown to users, but the value text is returned, because the
        // caller uses it as a node name in the device data.
        if (device->get_user_string_or_value() == header_device)
            return device->value_to_string();
    }
    return default_device->value_to_string();
}

// One message stands for the whole column, since the rail voltage affects the levels of all rows
// alike.
std::string rail_voltage_message(const FIELD_TYPE_DESCRIPTION& target)
{
    return "Unexpected error reading import file. This error affects accuracy of field \"" + target.get_display_name() +
           "\" in all rows. Please review this field to ensure that the imported values are appropriate for your "
           "application.";
}
} // namespace

namespace ZANO_IMPORT_FUNCTIONS_WV
{
// Copies the rule's configuration into one structure. The texts are required; the two flags and
// the multiplier are optional.
void read_utilization_factor_parameters(const NAMED_RULE_PARAMETERS& named_parameters,
                                        UTILIZATION_FACTOR_PARAMETERS& parameters)
{
    const ZAN_FAMILY family = CONTROLLER::get_family(named_text(named_parameters, "family"));
    // Checked first, because the device lookup and the database names both depend on a valid
    // family.
    ZAN_ASSERT(family != ZAN_FAMILY::INVALID);
    parameters.family = family;
    parameters.topcell = named_text(named_parameters, "topcell");
    parameters.utn_prefix = named_text(named_parameters, "utn_prefix");
    parameters.rail = named_text(named_parameters, "rail");
    parameters.port = named_text(named_parameters, "port");
    parameters.tr_field = named_text(named_parameters, "tr_field");
    parameters.power_field = named_text(named_parameters, "power_field");
    parameters.power_type = named_text(named_parameters, "power_type");
    parameters.device_zan_category = named_text(named_parameters, "device_zan_category");
    parameters.device_zan_field_name = named_text(named_parameters, "device_zan_field_name");
    // The structure's own initial value is passed as the fallback, so an omitted parameter leaves
    // the default as declared there.
    parameters.power_default_zero =
        optional_named_bool(named_parameters, "power_default_zero", parameters.power_default_zero);
    parameters.tr_default_zero = optional_named_bool(named_parameters, "tr_default_zero", parameters.tr_default_zero);
    parameters.tr_multiplier = optional_named_double(named_parameters, "tr_multiplier", parameters.tr_multiplier);
}

// Works through two trees. The device's revision names the model tree; the model found there for
// the top cell names the dynamic tree, which holds an energy for each utilisation level. The
// result is the midpoints between neighbouring levels, one fewer than there are levels.
std::vector<double> utilization_factor_thresholds(const std::string& topcell,
                                                  const std::vector<UTN_MICRO_TNODES_ENUM>& levels_path,
                                                  const std::string& rail,
                                                  int32_t voltage_mv,
                                                  const std::string& port,
                                                  ZAN_FAMILY family,
                                                  const std::string& device)
{
    // The family's internal name, as every reader of the power databases
    // passes it, so that each tree is loaded and kept once.
    const std::string family_name = CONTROLLER::get_debug_family_name(family);
    // The device text must be a value text as chosen_device_name returns it, since it is the last
    // step of this path.
    const MORAVEL_DEVICE_DATA_NODE* device_node = MORAVEL_DEVICE_DATA::find_node(
        MORAVEL_DEVICE_DATA::get_root().get(), {"ROOT", "ZAN_DATA", "FAMILIES", family_name, "DEVICES", device},
        MORAVEL_DEVICE_DATA::FIND_THROW);

    const FIELD_VALUE* revision =
        get_device_data_value_by_text(device_node, "DEVICE_REVISION", MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(revision != nullptr);
    // The tree reader refuses a key that is not a plain name, so a revision
    // cannot lead outside the data folder.
    const std::string model_tree = "model_" + revision->value_to_string();
    const UTN_DAG_NODE* model_root = power_database(model_tree, family_name);

    // The die types are taken from the first grade and its first package; the checks make sure
    // that front() is not called on an empty list.
    const auto& xcvr_grades =
        find_device_data_node_by_text(device_node, "XCVR_GRADES", MORAVEL_DEVICE_DATA::FIND_THROW)->get_children();
    ZAN_ASSERT(!xcvr_grades.empty());
    const auto& packages =
        find_device_data_node_by_text(xcvr_grades.front().get(), "PACKAGES", MORAVEL_DEVICE_DATA::FIND_THROW)
            ->get_children();
    ZAN_ASSERT(!packages.empty());
    std::vector<const FIELD_VALUE*> die_types;
    get_device_data_values_by_text(packages.front().get(), "PKG_BALL_TO_DIE_BUMPS", die_types, nullptr);

    // Exactly one die type of the package holds a model of the top cell.
    const UTN_DAG_NODE* model_node = nullptr;
    for (const FIELD_VALUE* die_type : die_types)
    {
        const UTN_DAG_NODE* node = PE::move_to_micro_tnode(
            model_root, {node_type(die_type->value_to_string()), node_type(topcell), s_model_value_type});
        // A die type without a model for this top cell is normal and is passed over.
        if (node == nullptr)
            continue;
        // A second match would make the choice of model depend on the order of the die types, so
        // it stops the import.
        ZAN_ASSERT(model_node == nullptr);
        model_node = node;
    }
    ZAN_ASSERT(model_node != nullptr);
    const UTN_VARIANT& model_data = model_node->get_stored_value();
    // The stored value becomes part of the next tree's name, so anything but text is an internal
    // error.
    if (model_data.get_kind() != UTN_VARIANT::KIND::TEXT)
        zan_report_internal_error("model_data.holds_string()", __FILE__, __LINE__);

    const std::string dynamic_tree = topcell + "_" + model_data.get_text() + "_dynamic";
    const UTN_DAG_NODE* util_factors_node =
        PE::move_to_micro_tnode(power_database(dynamic_tree, family_name), levels_path);
    ZAN_ASSERT(util_factors_node != nullptr);
    const UTN_DAG_CHILDREN* util_factors = util_factors_node->get_children();
    ZAN_ASSERT(util_factors != nullptr);
    // The levels are addressed by name, "1" up to this count, so the children must be numbered
    // without gaps.
    const uint32_t level_count = util_factors->size();

    const UTN_MICRO_TNODES_ENUM rail_type = node_type(rail);
    const UTN_MICRO_TNODES_ENUM port_type = node_type(port);
    std::vector<double> energies;
    for (uint32_t level = 1; level <= level_count; ++level)
    {
        const UTN_MICRO_TNODES_ENUM level_type = node_type(std::to_string(level));
        // A negative start value, so that an energy that was never filled in fails the check at
        // the end of the loop.
        double factor_energy = -1.0;
        // First tries the exact voltage. A miss is expected when the file's voltage is not among
        // those stored.
        if (!PE::get_data_from_dag(
                util_factors_node, factor_energy,
                {level_type, rail_type, node_type(millivolt_name(voltage_mv)), s_ports_type, port_type, s_energy_type}))
        {
            const UTN_DAG_NODE* factor_node = PE::move_to_micro_tnode(util_factors_node, {level_type});
            ZAN_ASSERT(factor_node != nullptr);
            // The nearest voltage is searched under this level's own node, so levels may hold
            // different sets of voltages.
            const int32_t closest = PE2::find_closest_voltage_for_rail(rail_type, voltage_mv, factor_node);
            const bool energy_data_valid = PE::get_data_from_dag(
                factor_node, factor_energy,
                {rail_type, node_type(millivolt_name(closest)), s_ports_type, port_type, s_energy_type});
            ZAN_ASSERT(energy_data_valid);
            // Energies go with the square of the voltage.
            const double voltage = static_cast<double>(voltage_mv);
            // With 900 mV asked for, 800 mV stored and an energy of 2, this gives 2 x 810000 /
            // 640000 = 2.53125.
            factor_energy = factor_energy * (voltage * voltage) / static_cast<double>(closest * closest);
        }
        ZAN_ASSERT(factor_energy >= 0);
        energies.push_back(factor_energy);
    }

    std::vector<double> thresholds;
    // Energies 1, 2 and 4 give the thresholds 1.5 and 3. The levels keep their numbered order and
    // are not sorted. Writing k + 1 < size avoids the wrap that size - 1 would have for an empty
    // list.
    for (std::size_t k = 0; k + 1 < energies.size(); ++k)
        thresholds.push_back((energies[k] + energies[k + 1]) * 0.5);
    return thresholds;
}

// Adds exactly one value for the line, a level or an empty text, and at most one message. The
// thresholds must come from the same parameters.
void import_utilization_factor_of_line(const IMPORT_LINE& line,
                                       const UTILIZATION_FACTOR_PARAMETERS& parameters,
                                       const std::vector<double>& thresholds,
                                       const IMPORT_OUTPUT& output)
{
    // A number of the line, or 0 for a missing key when the flag says so.
    const auto read_number = [&line](const std::string& key, bool default_zero, double& number) {
        const std::string* text = find_line_value(line, key);
        if (text == nullptr)
        {
            number = 0.0;
            // The flag covers a missing key alone. A key that is present with an unreadable text
            // fails whatever the flag says.
            return default_zero;
        }
        return HELPERS::string_to_double(*text, number);
    };

    double power = 0.0;
    double toggle_rate = 0.0;
    unsigned count = 0;
    // The element count has no default: without it the power cannot be shared out, so its absence
    // is an error.
    const std::string* count_text = find_line_value(line, s_count_key);
    if (!read_number(parameters.power_field, parameters.power_default_zero, power) ||
        !read_number(parameters.tr_field, parameters.tr_default_zero, toggle_rate) || count_text == nullptr ||
        !HELPERS::stoui(*count_text, count))
    {
        // The value is added before the message because the row number is the size of the values,
        // which must already include this row.
        output.append(std::string());
        output.add_message(make_row_import_error_message(output.values().size(), output.target()));
        return;
    }
    // Scaled after the checks and before the zero test, so a multiplier of 0 also leads to the
    // unplaced case below.
    toggle_rate *= parameters.tr_multiplier;

    // Both are divisors in the energy, so either being zero means that the line has no level.
    if (toggle_rate != 0.0 && count != 0)
    {
        // A rate of 200000000 is 100 MHz. With 0.002 W and 10 elements the energy is 0.002 / 100 /
        // 10 = 0.000002 W per element and MHz.
        const double energy = power / (toggle_rate / s_toggles_per_mhz) / count;
        output.append(std::to_string(ZANO_IMPORT_FUNCTIONS_JX::utilization_factor_bin(thresholds, energy)));
        return;
    }
    output.append(std::string());
    // The row stays empty either way; the message is added when enough power would be lost for the
    // user to make up for it.
    if (power >= s_warning_limit_w)
    {
        char power_text[64];
        // The size limit matters, since %f writes out the digits of a very large number in full; a
        // longer text is cut to fit.
        std::snprintf(power_text, sizeof(power_text), "%f", power);
        output.add_message(
            "Row " + std::to_string(output.values().size()) + ": Field \"" + output.target()->get_display_name() +
            "\" Unexpected error reading import file. As a result, " + power_text + " W of " + parameters.power_type +
            " power will be unaccounted for in this row. To compensate, you can manually add another "
            "row and adjust its settings to produce this amount of power.");
    }
}

// Does the work that is common to the file once, namely parameters, voltage, device and
// thresholds, and then places each kept line with them.
void utilization_factor_if_field_in_set(IMPORT_DATA* import_data,
                                        IMPORT_DATA::IMPORT_FORMAT import_format,
                                        const FIELD_TYPE_DESCRIPTION* target,
                                        const FIELD_TYPE_ID*,
                                        NAMED_RULE_PARAMETERS& named_parameters,
                                        const std::string* block_type,
                                        RULE_PARAMETER_LIST& translation_parameters,
                                        std::vector<std::string>* messages,
                                        std::vector<std::string>& values)
{
    const IMPORT_LINES* lines = find_import_block(import_data, block_type);
    // Without the block there is nothing to place, and the power databases are not loaded.
    if (lines == nullptr)
        return;

    UTILIZATION_FACTOR_PARAMETERS parameters;
    read_utilization_factor_parameters(named_parameters, parameters);
    std::vector<std::string> level_path_names;
    // The prefix lists the steps from the root of the dynamic tree to the node above the levels,
    // separated by bars: "A|B" is the step A and then B.
    HELPERS::split_string(parameters.utn_prefix, '|', &level_path_names);
    std::vector<UTN_MICRO_TNODES_ENUM> levels_path;
    for (const std::string& name : level_path_names)
        levels_path.push_back(node_type(name));

    // A missing voltage leaves the default (the check of the export's values
    // names it, as it names and drops a value out of range), an unreadable
    // one the number its parse gave; either way one message for the field.
    int32_t voltage_mv = s_default_voltage_mv;
    std::string voltage_text;
    const bool found = get_rail_voltage_from_import_data(import_data, parameters.rail, voltage_text);
    int parsed_voltage = 0;
    // The parse runs only if the rail was found, so a missing voltage is not mistaken for an
    // unreadable one.
    const bool whole = found && HELPERS::stoi(voltage_text, parsed_voltage);
    if (found)
        voltage_mv = parsed_voltage;
    if (found && !whole)
    {
        // Added once before the line loop, so that the number of messages does not grow with the
        // number of rows.
        messages->push_back(rail_voltage_message(*target));
        // The levels of every row are read at another voltage than the
        // file's: the page's errors name it.
        import_data->add_error("\"" + target->get_display_name() + "\": the import file's " +
                               IMPORT_DATA::s_import_key_rail_voltages + " line " + "holds " + parameters.rail + " " +
                               quote_file_text(voltage_text) + ", where a voltage in mV belongs" +
                               "; every row's level is read at " + std::to_string(voltage_mv) + " mV.");
    }

    const std::string device = chosen_device_name(*import_data, parameters);
    // Computed once for the block: nothing in it depends on a single line, and it involves several
    // tree searches.
    const std::vector<double> thresholds = utilization_factor_thresholds(
        parameters.topcell, levels_path, parameters.rail, voltage_mv, parameters.port, parameters.family, device);

    const std::size_t MIN_EXPECTED_PARAMETERS = 2;
    // The determiner takes either no parameters or at least two; a single one is a configuration
    // mistake.
    ZAN_ASSERT(translation_parameters.empty() || (translation_parameters.size() >= MIN_EXPECTED_PARAMETERS));
    const DETERMINER_SET determiner(translation_parameters);

    const IMPORT_OUTPUT output(import_format, target, block_type, messages, values);
    for (const IMPORT_LINE* line : *lines)
    {
        // The filter comes first, so a line that is not kept is not read for power, rate or count
        // and cannot cause a warning about them.
        if (determiner.keeps(*line, output))
            import_utilization_factor_of_line(*line, parameters, thresholds, output);
    }
}
} // namespace ZANO_IMPORT_FUNCTIONS_WV
