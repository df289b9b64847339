/*
 * Keeps rows of field values grouped by configuration type and drives the chain that turns them
 * into power, temperatures and output fields. Writing a field only records the change;
 * recalculate() then rebuilds the global and leakage power elements and runs
 * calculate_power_and_temperature(), which solves the thermal model or falls back to the entered
 * temperature. Translation then runs the mapping rule of each output field, handing it the row,
 * the rows it requires and this object, whose power and thermal getters supply the figures. Scope
 * objects (an update pass, an output pass, a settled period) bound how long cached sums live, so
 * cached figures are dropped when the outermost one closes.
 */
#include "pe_manager_base.h"

#include "configuration_mapping_rules.h"
#include "controller.h"
#include "debug_message.h"
#include "field_purpose.h"
#include "field_type_description.h"
#include "field_value.h"
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <tuple>
#include <utility>

const std::string PE_MANAGER_BASE::s_thermal_calculations_config_type = "main_thermal_calculations";
// Has to stay above the field constants that use it: statics of one source file are initialised in
// the order of their definition, and a FIELD_TYPE_ID built from a string not yet constructed would
// be undefined behaviour.
const std::string PE_MANAGER_BASE::s_main_category = "main";
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_device(s_main_category, "device");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_family(s_main_category, "family");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_package(s_main_category, "package");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_temp_grade(s_main_category, "temp_grade");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_xcvr_grade(s_main_category, "xcvr_grade");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_hidden_base_device(s_main_category, "hidden_base_device");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_device_znum(s_main_category, "device_znum");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_input_temperature(s_main_category, "input_temperature");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_auto_compute_tj(s_main_category, "auto_compute_tj");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_vid_enabled(s_main_category, "vid_enabled");
const std::string PE_MANAGER_BASE::s_thermal_mode_config_type = "calc_mode_input";
const std::string PE_MANAGER_BASE::s_thermal_inputs_config_type = "thermal_inputs";
// Defined ahead of the thermal field constants for the same reason as s_main_category.
const std::string PE_MANAGER_BASE::s_thermal_category = "thermal";
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_calculation_mode(s_thermal_category, "calculation_mode");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_recalc_mode(s_thermal_category, "recalc_mode");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_thermal_ta(s_thermal_category, "thermal_ta");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_thermal_tjmax(s_thermal_category, "thermal_tjmax");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_thermal_psica(s_thermal_category, "thermal_psica");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_apply_margin(s_thermal_category, "apply_margin");
const FIELD_TYPE_ID PE_MANAGER_BASE::s_field_tsd_method(s_thermal_category, "tsd_method");
const std::string PE_MANAGER_BASE::s_vccer_rail = "vccer";
const std::string PE_MANAGER_BASE::s_all_pe_names = "all";
const std::string PE_MANAGER_BASE::s_missing_field_hint =
    "This often happens when a configuration that contains PEs doesn't have this field, but the field is needed to "
    "populate generic information (e.g. voltages, whether die for a PE exists in a package, etc). Most likely "
    "solution is to add this field to the configuration, which also ensures that WTR knows to update PEs when this "
    "field changes.";

namespace
{
// Message pieces shared by the look-ups below. This one ends in an open quote, so the caller
// appends the type and then the closing quote.
const std::string s_no_configuration = "No configuration found for configuration type \"";
const std::string s_while_updating = " while updating value";
const std::string s_error_updating = "Error updating configuration ";

// Sets the field from the text, then its user string; a failure of either is
// rethrown nested under the context text. When a value of another
// configuration (the field of the row before, say) has the same user string,
// the field shares it, as a large design's rows mostly repeat their choices.
void write_field(ZAN_CONFIGURATION& config,
                 const FIELD_TYPE_ID& field,
                 const std::string& value,
                 const std::string& user_string,
                 const std::string& context,
                 const FIELD_VALUE* alike = nullptr)
{
    try
    {
        // The text goes in first, so when it is refused the user string stays as it was.
        config.set_field_text(field, value);
        FIELD_VALUE* written = config.get_field_value(field);
        // The tests run left to right and stop at the first that rules sharing out, so a null
        // donor is not dereferenced and a field does not share with itself. When sharing is ruled
        // out or refused, the string is stored in the field by set_user_string().
        if (alike == nullptr || alike == written || alike->get_user_string() != user_string ||
            !written->share_user_string(*alike))
            config.set_user_string(field, user_string);
    }
    catch (const std::exception&)
    {
        // The original exception travels inside the new one, so a handler can report both which
        // configuration failed and why.
        std::throw_with_nested(ZAN_EXCEPTION(context, __FILE__, __LINE__));
    }
}

// The heat source's value, or null.
const double* find_value(const HEAT_SOURCE_VALUES& values, const PE_HS_ID& id)
{
    // Returns a pointer rather than a number so that callers can tell an absent heat source from
    // one whose value is 0. It points into the map and is good only as long as that entry exists.
    const auto found = values.find(id);
    return found == values.end() ? nullptr : &found->second;
}

// The core die, target of the bound solves.
const PE_HS_ID& core_heat_source()
{
    // Built on the first call, so it does not depend on the order in which statics of different
    // source files are initialised.
    static const PE_HS_ID s_core(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE());
    return s_core;
}

// The local name under which a die's sensing-diode offset is kept.
const PE_LOCAL_HEAT_SOURCE& tsd_local_heat_source()
{
    static const PE_LOCAL_HEAT_SOURCE s_tsd("TSD_1");
    return s_tsd;
}

// One block of the print of a result: the label with the number of entries,
// then one line per entry in the map's order.
void print_heat_source_values(std::ostream& out, const char* label, const HEAT_SOURCE_VALUES& values)
{
    out << label << values.size() << std::endl;
    for (const auto& entry : values)
        out << "    " << entry.first.to_string() << " : " << entry.second << std::endl;
}

// Being noreturn, it can end the default branch of a switch without a return after it. The caller
// passes its own file and line, so the exception points at that switch and not at this helper.
[[noreturn]] void throw_unhandled_parameter(PE_MANAGER_INTERFACE::THERMAL_PARAMETER parameter,
                                            const char* source_path,
                                            uint64_t line)
{
    throw ZAN_EXCEPTION("Unhandled thermal result type: " + std::to_string(static_cast<int32_t>(parameter)),
                        source_path, line);
}
} // namespace

// The thermal state starts at 1, out of date. It becomes 2 when a solve is requested and 0 when
// run_thermal_solver() goes ahead, so is_thermal_solution_current() answers false until the first
// run.
PE_MANAGER_BASE::PE_MANAGER_BASE(ZAN_FAMILY family) : m_family(family), m_thermal_state(1)
{
    ZAN_ASSERT(m_family != ZAN_FAMILY::INVALID);
}

PE_MANAGER_BASE::~PE_MANAGER_BASE() = default;

// Configurations.

ZAN_ARCHITECTURE& PE_MANAGER_BASE::get_architecture() const
{
    // The architecture belongs to the family and is looked up again on each call; nothing of it is
    // kept in the manager.
    return *ZAN_ARCHITECTURE::get_architecture(get_family());
}

// Builds a row holding the fields described for the type, each set to its reset default. The row
// is not yet in any list; the caller stores it. Rows of one type share a field index, which lets
// get_field_values() and translate_configuration() address fields by place instead of searching
// every row.
std::unique_ptr<ZAN_CONFIGURATION> PE_MANAGER_BASE::create_configuration(const std::string& config_type) const
{
    const ZAN_ARCHITECTURE& architecture = get_architecture();
    const ZAN_CONFIGURATION_DESCRIPTION* description = architecture.get_configuration_description(config_type);
    // A reference to the map's slot, which is null for the first row of a type. Assigning to it
    // after the fields are added hands the index on to the next row.
    std::shared_ptr<ZAN_FIELD_INDEX>& index = m_field_indexes[config_type];
    auto config = std::make_unique<ZAN_CONFIGURATION>(index);
    for (const FIELD_TYPE_ID& field : description->get_fields())
        config->add_field(field, architecture.get_field_type_description(field)->get_reset_default_value()->clone());
    // Taken only now that the fields are in, so the next row of this type starts from an index
    // that already knows them.
    index = config->get_field_index();
    return config;
}

// A second call with the same supply replaces the earlier row, and pointers into that one are then
// dangling. Unlike add_configuration(), this creates no power elements and translates nothing.
void PE_MANAGER_BASE::add_configuration_per_supply(const std::string& config_type, const SUPPLY_DESCRIPTION& supply)
{
    std::unique_ptr<ZAN_CONFIGURATION> config = create_configuration(config_type);
    m_configurations_per_supply[config_type][supply] = std::move(config);
    m_configuration_changes.added_or_removed = true;
}

// Appends a row and returns its ID, which is simply its position: the third row of a type gets ID
// 2. The row is stored before the calls below because they find it by type and ID.
unsigned PE_MANAGER_BASE::add_configuration(const std::string& config_type, bool translate)
{
    std::unique_ptr<ZAN_CONFIGURATION> config = create_configuration(config_type);
    CONFIGURATION_LIST& configurations = m_configurations[config_type];
    configurations.push_back(std::move(config));
    m_configuration_changes.added_or_removed = true;
    const unsigned config_id = static_cast<unsigned>(configurations.size() - 1);
    // Elements are created and then annotated, the same order as in recalculate(). Translation
    // comes last, when the row's elements exist already.
    create_power_elements(config_type, config_id, PE_SCOPE_CONFIGURATION);
    annotate_power(config_type, config_id, PE_SCOPE_CONFIGURATION);
    // Required configurations may be missing here, since rows of the other types may be added
    // later. translate_configurations() does not tolerate that.
    if (translate)
        translate_configuration(config_type, config_id, true, false);
    return config_id;
}

// Each of the four outputs is optional: a null pointer is skipped.
void PE_MANAGER_BASE::set_outputs_to_zero(double* first, double* second, double* third, double* fourth)
{
    for (double* output : {first, second, third, fourth})
    {
        if (output != nullptr)
            *output = 0.0;
    }
}

// Frees the rows, so pointers handed out by get_configuration() or get_field_value() become
// invalid. The type itself stays known with an empty list: get_configuration_count() then gives 0
// instead of failing. Rows per supply are left alone.
void PE_MANAGER_BASE::delete_configurations(const std::string& config_type)
{
    m_configurations[config_type].clear();
    m_configuration_changes.added_or_removed = true;
}

// Fails for a type that was never entered, but returns an empty list for one whose rows were
// deleted. The suffix ends the message and tells what the caller was doing.
PE_MANAGER_BASE::CONFIGURATION_LIST& PE_MANAGER_BASE::find_configurations(const std::string& config_type,
                                                                          const std::string& suffix)
{
    const auto found = m_configurations.find(config_type);
    ZAN_ASSERT_MSG(found != m_configurations.end(), s_no_configuration + config_type + "\"" + suffix);
    return found->second;
}

// The ID is checked against the list before it is used as an index, so an outdated ID ends in a
// message naming type and ID.
ZAN_CONFIGURATION& PE_MANAGER_BASE::find_configuration(const std::string& config_type,
                                                       unsigned config_id,
                                                       const std::string& suffix)
{
    CONFIGURATION_LIST& configurations = find_configurations(config_type, suffix);
    ZAN_ASSERT_MSG(config_id < configurations.size(), "Element with configuration ID \"" + std::to_string(config_id) +
                                                          "\" doesn't exist for configuration type \"" + config_type +
                                                          "\"" + suffix);
    return *configurations[config_id];
}

// Searches type and supply in two steps, so the message tells an unknown type from an unknown
// supply within a known type.
ZAN_CONFIGURATION& PE_MANAGER_BASE::find_configuration_per_supply(const std::string& config_type,
                                                                  const SUPPLY_DESCRIPTION& supply)
{
    const auto type = m_configurations_per_supply.find(config_type);
    ZAN_ASSERT_MSG(type != m_configurations_per_supply.end(),
                   "No per-supply configuration found for configuration type \"" + config_type + "\"");
    const auto found = type->second.find(supply);
    ZAN_ASSERT_MSG(found != type->second.end(), "Power supply \"" + supply.name + "\" with voltage of " +
                                                    std::to_string(supply.value) +
                                                    "mV doesn't exist for configuration type \"" + config_type + "\"");
    return *found->second;
}

// The list keeps ownership of the row; the returned pointer holds until the row is deleted.
ZAN_CONFIGURATION* PE_MANAGER_BASE::get_configuration(const std::string& config_type, unsigned config_id)
{
    CONFIGURATION_LIST& configurations = find_configurations(config_type, "");
    ZAN_ASSERT_MSG(config_id < configurations.size(),
                   "Config ID " + std::to_string(config_id) + " not found for configuration type " + config_type +
                       ". This can hapen if a field that is meant to be a singleton, such as a backend field, "
                       "is placed into an expandable GUI group.");
    return configurations[config_id].get();
}

// The row is looked up outside the try block, so a wrong type or ID reports itself. Only a failure
// to find the field is wrapped with the row's type and ID.
FIELD_VALUE* PE_MANAGER_BASE::get_field_value(const FIELD_TYPE_ID& field,
                                              const std::string& config_type,
                                              unsigned config_id)
{
    ZAN_CONFIGURATION& config = find_configuration(config_type, config_id, "");
    try
    {
        return config.get_field_value(field);
    }
    catch (const std::exception&)
    {
        std::throw_with_nested(ZAN_EXCEPTION("Error getting field from configuration " + config_type + "[" +
                                                 std::to_string(config_id) + "]",
                                             __FILE__, __LINE__));
    }
}

// Appends one entry per row, in ID order, to whatever values already holds; the caller clears the
// vector if it wants only these. The pointers refer to the rows' own fields, so writing through
// them changes the rows.
void PE_MANAGER_BASE::get_field_values(const FIELD_TYPE_ID& field,
                                       const std::string& config_type,
                                       std::vector<FIELD_VALUE*>& values)
{
    // The configurations of a type share their index: the field's place is
    // found once.
    const ZAN_FIELD_INDEX* index = nullptr;
    size_t place = ZAN_FIELD_INDEX::npos;
    for (const auto& config : find_configurations(config_type, ""))
    {
        // The index starts as null, so the first row triggers the search. Rows after it reuse the
        // place, and another search happens only if a row has a different index object.
        if (config->get_field_index().get() != index)
        {
            index = config->get_field_index().get();
            place = index->find(field);
        }
        values.push_back(config->get_field_value_at(place, field));
    }
}

// Counts ordinary rows only, not those per supply, and fails for an unknown type rather than
// answering 0.
unsigned PE_MANAGER_BASE::get_configuration_count(const std::string& config_type)
{
    return static_cast<unsigned>(find_configurations(config_type, "").size());
}

FIELD_VALUE* PE_MANAGER_BASE::get_field_value_per_supply(const FIELD_TYPE_ID& field,
                                                         const std::string& config_type,
                                                         const SUPPLY_DESCRIPTION& supply)
{
    return find_configuration_per_supply(config_type, supply).get_field_value(field);
}

// Writes one field of one row and notes the row as written. Nothing is recalculated here; derived
// values follow when recalculation and translation are run.
void PE_MANAGER_BASE::update_field_value(const std::string& config_type,
                                         unsigned config_id,
                                         const FIELD_TYPE_ID& field,
                                         const std::string& value,
                                         const std::string& user_string)
{
    ZAN_CONFIGURATION& config = find_configuration(config_type, config_id, s_while_updating);
    // Noted before the write, so a row whose text was set but whose user string failed still
    // counts as written.
    m_configuration_changes.written_rows[config_type].insert(config_id);
    // Rows are written in order: the row before most often holds the same
    // user string.
    const FIELD_VALUE* alike = nullptr;
    // For row 5 the candidate is row 4. Row 0 has none, and the test for it also keeps the
    // unsigned subtraction from wrapping around.
    const auto type_configurations = m_configurations.find(config_type);
    if (config_id > 0 && type_configurations != m_configurations.end() &&
        config_id - 1 < type_configurations->second.size())
    {
        // The field is tested for first, so a row before without it merely offers nothing to share
        // instead of making the write fail.
        const ZAN_CONFIGURATION* before = type_configurations->second[config_id - 1].get();
        if (before != nullptr && before->field_exists(field))
            alike = before->get_field_value(field);
    }
    write_field(config, field, value, user_string,
                s_error_updating + config_type + "[" + std::to_string(config_id) + "]", alike);
}

void PE_MANAGER_BASE::update_field_value_per_supply(const std::string& config_type,
                                                    const SUPPLY_DESCRIPTION& supply,
                                                    const FIELD_TYPE_ID& field,
                                                    const std::string& value,
                                                    const std::string& user_string)
{
    write_field(find_configuration_per_supply(config_type, supply), field, value, user_string,
                s_error_updating + config_type);
    // The whole type is noted, because a row per supply has no ID that could be entered in
    // written_rows.
    m_configuration_changes.written_types.insert(config_type);
}

// Writes the same value to the ordinary rows of a type and then to its rows per supply. The type
// must be known among the ordinary ones, though its list may be empty.
void PE_MANAGER_BASE::update_field_value_all(const std::string& config_type,
                                             const FIELD_TYPE_ID& field,
                                             const std::string& value,
                                             const std::string& user_string)
{
    CONFIGURATION_LIST& configurations =
        find_configurations(config_type, " while updating value for field \"" + field_id_to_string(field) + "\"");
    const std::string context = s_error_updating + config_type;
    // Noted before the loop: if a later row fails, the earlier ones have changed already and the
    // type must still count as written.
    m_configuration_changes.written_types.insert(config_type);
    // Each configuration shares the user string of the one before.
    const FIELD_VALUE* written = nullptr;
    // With three rows, the first has no donor and stores the string itself, the second shares with
    // the first and the third with the second. The chain runs on from the ordinary rows into those
    // per supply.
    const auto write = [&](ZAN_CONFIGURATION& config) {
        write_field(config, field, value, user_string, context, written);
        written = config.get_field_value(field);
    };
    for (const auto& config : configurations)
        write(*config);
    // For a type without rows per supply the look-up enters an empty map, and the loop does
    // nothing.
    for (const auto& entry : m_configurations_per_supply[config_type])
        write(*entry.second);
}

// The main settings (device, family, package, temperature and the like) live in a single row. Zero
// rows or more than one fail here, so code that may run before the row exists asks
// has_main_configuration() first.
ZAN_CONFIGURATION* PE_MANAGER_BASE::get_main_configuration()
{
    const CONFIGURATION_LIST& configurations = find_configurations(s_thermal_calculations_config_type, "");
    ZAN_ASSERT_MSG(configurations.size() == 1,
                   "There should be only one configuration for type \"" + s_thermal_calculations_config_type + "\"");
    ZAN_CONFIGURATION* thermal_config = configurations.front().get();
    ZAN_ASSERT(thermal_config != nullptr);
    return thermal_config;
}

// Uses find() so that asking does not enter the type, and treats a type whose rows were deleted as
// having no main configuration.
bool PE_MANAGER_BASE::has_main_configuration() const
{
    const auto found = m_configurations.find(s_thermal_calculations_config_type);
    return found != m_configurations.end() && !found->second.empty();
}

// Returns a reference and not a copy, so a caller that writes the field while still needing the
// old text has to copy it first.
const std::string& PE_MANAGER_BASE::get_main_field_text(const FIELD_TYPE_ID& field)
{
    return get_main_configuration()->get_field_value(field)->get_value_string();
}

const std::string& PE_MANAGER_BASE::get_main_field_device()
{
    return get_main_field_text(s_field_device);
}

const std::string& PE_MANAGER_BASE::get_main_field_family()
{
    return get_main_field_text(s_field_family);
}

const std::string& PE_MANAGER_BASE::get_main_field_package()
{
    return get_main_field_text(s_field_package);
}

const std::string& PE_MANAGER_BASE::get_main_field_temp_grade()
{
    return get_main_field_text(s_field_temp_grade);
}

const std::string& PE_MANAGER_BASE::get_main_field_xcvr_grade()
{
    return get_main_field_text(s_field_xcvr_grade);
}

const std::string& PE_MANAGER_BASE::get_main_field_hidden_base_device()
{
    return get_main_field_text(s_field_hidden_base_device);
}

double PE_MANAGER_BASE::get_main_input_temperature()
{
    return get_main_configuration()->get_field_value(s_field_input_temperature)->get_value_double();
}

// Takes the row from the caller instead of fetching the main one, and requires that it has the
// field.
bool PE_MANAGER_BASE::is_vid_enabled(const ZAN_CONFIGURATION& config)
{
    const FIELD_TYPE_ID& field_type_id = s_field_vid_enabled;
    ZAN_ASSERT(config.field_exists(field_type_id));
    return config.get_field_value(field_type_id)->get_value_bool();
}

// Device-data paths. Each path is built aside first, so that the family and
// device texts may come from the vector being replaced.

void PE_MANAGER_BASE::append_device_path_to_family(const std::string& family,
                                                   const std::string& device,
                                                   std::vector<std::string>& parts)
{
    // After the two leading tags, each level adds its tag and the name chosen there, six parts in
    // all. The result replaces what parts held; it is not appended to it.
    std::vector<std::string> path = {MORAVEL_DEVICE_DATA::s_tag_root,     MORAVEL_DEVICE_DATA::s_tag_zan_data,
                                     MORAVEL_DEVICE_DATA::s_tag_families, family,
                                     MORAVEL_DEVICE_DATA::s_tag_devices,  device};
    parts.swap(path);
}

// Family and device come from the caller, but transceiver grade and package are read from the main
// configuration, which must exist. The four parts added here make ten.
void PE_MANAGER_BASE::append_device_path_to_package(const std::string& family,
                                                    const std::string& device,
                                                    std::vector<std::string>& parts)
{
    std::vector<std::string> path;
    append_device_path_to_family(family, device, path);
    path.insert(path.end(), {MORAVEL_DEVICE_DATA::s_tag_xcvr_grades, get_main_field_xcvr_grade(),
                             MORAVEL_DEVICE_DATA::s_tag_packages, get_main_field_package()});
    parts.swap(path);
}

// Adds the temperature grade of the main configuration, the deepest selection shared by the rails,
// power model and engineering sample paths. The path now has twelve parts.
void PE_MANAGER_BASE::append_device_path_to_temperature_grade(const std::string& family,
                                                              const std::string& device,
                                                              std::vector<std::string>& parts)
{
    std::vector<std::string> path;
    append_device_path_to_package(family, device, path);
    path.insert(path.end(), {MORAVEL_DEVICE_DATA::s_tag_temperature_grades, get_main_field_temp_grade()});
    parts.swap(path);
}

// Stops at the rails tag and names no rail, so the path leads to the node holding them.
void PE_MANAGER_BASE::append_device_path_to_rails(const std::string& family,
                                                  const std::string& device,
                                                  std::vector<std::string>& parts)
{
    std::vector<std::string> path;
    append_device_path_to_temperature_grade(family, device, path);
    path.push_back(MORAVEL_DEVICE_DATA::s_tag_rails);
    parts.swap(path);
}

void PE_MANAGER_BASE::append_device_path_to_power_model(const std::string& family,
                                                        const std::string& device,
                                                        std::vector<std::string>& parts)
{
    std::vector<std::string> path;
    append_device_path_to_temperature_grade(family, device, path);
    path.push_back("POWER_MODEL");
    parts.swap(path);
}

// Reads the power model of the device selected in the main configuration. FIND_NULL asks for null
// when the path leads nowhere, and the assertion then turns a selection without data into a
// failure at this point.
std::string PE_MANAGER_BASE::get_power_model()
{
    std::vector<std::string> path;
    append_device_path_to_power_model(get_main_field_family(), get_main_field_device(), path);
    // Held in a local variable so that the tree stays alive while the value found in it is read.
    // The text is returned by value and outlives it.
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* power_model_fv =
        MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(power_model_fv != nullptr);
    return power_model_fv->get_value_string();
}

// Follows the same steps as get_power_model(), with the leaf next to it under the temperature
// grade. A device without the entry fails rather than counting as a production part.
bool PE_MANAGER_BASE::is_engineering_sample()
{
    std::vector<std::string> path;
    append_device_path_to_temperature_grade(get_main_field_family(), get_main_field_device(), path);
    path.push_back("ENGINEERING_SAMPLE");
    const auto root = MORAVEL_DEVICE_DATA::get_root();
    const FIELD_VALUE* es_fv = MORAVEL_DEVICE_DATA::get_value(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(es_fv != nullptr);
    return es_fv->get_value_bool();
}

// Fills out with the rows of each type that config_type depends on. Ordinary rows win; rows per
// supply are used only when there is no ordinary one, so a type never contributes both. The
// pointers do not own the rows, and the result must be taken anew after rows are added or deleted.
REQUIRED_CONFIGURATIONS& PE_MANAGER_BASE::get_required_configurations(REQUIRED_CONFIGURATIONS& out,
                                                                      const std::string& config_type,
                                                                      bool tolerate_missing)
{
    out.clear();
    const ZAN_CONFIGURATION_DESCRIPTION* description = get_architecture().get_configuration_description(config_type);
    for (const std::string& required_type : description->get_required_configurations())
    {
        std::vector<ZAN_CONFIGURATION*> configurations;
        const auto rows = m_configurations.find(required_type);
        const auto per_supply = m_configurations_per_supply.find(required_type);
        if (rows != m_configurations.end() && !rows->second.empty())
        {
            for (const auto& config : rows->second)
                configurations.push_back(config.get());
        }
        else if (per_supply != m_configurations_per_supply.end())
        {
            for (const auto& entry : per_supply->second)
                configurations.push_back(entry.second.get());
        }
        if (configurations.empty())
        {
            ZAN_ASSERT_MSG(tolerate_missing, "Cannot find required configuration: " + required_type +
                                                 " for configuration: " + config_type + "!");
            // A tolerated gap leaves no key in out at all, so a type that is present has at least
            // one row.
            continue;
        }
        out[required_type] = std::move(configurations);
    }
    return out;
}

// Power elements and recalculation.

PE_MANAGER_BASE::UPDATE_PASS::UPDATE_PASS(PE_MANAGER_BASE& manager) : m_manager(manager)
{
    // Passes may nest, and only the depth is counted. recalculate() opens depth 1 and
    // create_power_elements_all() depth 2; on the way back to 1 the cache survives, so later steps
    // of the same recalculation can still use it.
    ++m_manager.m_update_pass_depth;
}

PE_MANAGER_BASE::UPDATE_PASS::~UPDATE_PASS()
{
    // Being a destructor, this also runs when an exception ends the pass, so cached values do not
    // leak into the next one.
    if (--m_manager.m_update_pass_depth == 0)
        m_manager.m_update_pass_cache.clear();
}

// Null outside a pass tells the caller to work without a cache, as nothing would clear it there.
UPDATE_PASS_CACHE* PE_MANAGER_BASE::get_update_pass_cache()
{
    return m_update_pass_depth == 0 ? nullptr : &m_update_pass_cache;
}

void PE_MANAGER_BASE::create_power_elements_all(const std::string& config_type, const PE_SCOPE& scope)
{
    // Opens a pass of its own so that the rows share the cache even when this is called by itself.
    // Inside recalculate() it merely nests.
    const UPDATE_PASS pass(*this);
    const unsigned count = static_cast<unsigned>(find_configurations(config_type, s_while_updating).size());
    for (unsigned config_id = 0; config_id < count; ++config_id)
        create_power_elements(config_type, config_id, scope);
}

void PE_MANAGER_BASE::annotate_power_all(const std::string& config_type, const PE_SCOPE& scope)
{
    // Nests or stands alone in the same way as in create_power_elements_all().
    const UPDATE_PASS pass(*this);
    const unsigned count = static_cast<unsigned>(find_configurations(config_type, s_while_updating).size());
    for (unsigned config_id = 0; config_id < count; ++config_id)
        annotate_power(config_type, config_id, scope);
}

// Rebuilds the global and leakage elements of the given types, then power and temperature with
// both bounds. Elements of configuration scope are not touched; those are created row by row in
// add_configuration().
void PE_MANAGER_BASE::recalculate(const CONFIG_TYPE_SET& config_types)
{
    const UPDATE_PASS pass(*this);
    // A failure below can leave the global and leakage elements of a type
    // removed; its types are rebuilt by the next recalculation as well, so
    // that power is not under-reported once the cause is mended.
    m_failed_recalculation_types.insert(config_types.begin(), config_types.end());
    const auto start = std::chrono::steady_clock::now();
    // Copied after the merge, so it holds the types of failed calls too. If a call for A fails and
    // the next one names only B, that one rebuilds A and B.
    const CONFIG_TYPE_SET types = m_failed_recalculation_types;
    const PE_SCOPE scopes[] = {PE_SCOPE_GLOBAL, PE_SCOPE_LEAKAGE};
    // Removal is finished for all types and both scopes before anything is built, so no element is
    // created while outdated ones of another type still stand.
    for (const PE_SCOPE scope : scopes)
    {
        for (const std::string& config_type : types)
        {
            if (may_have_elements_in_scope(config_type, scope))
                remove_power_elements_in_scope(config_type, scope);
        }
    }
    // The scope is the outer loop: for types A and B the order is global A, global B, leakage A,
    // leakage B. Every global element is therefore in place and annotated before the first leakage
    // element is created.
    for (const PE_SCOPE scope : scopes)
    {
        for (const std::string& config_type : types)
        {
            if (!may_have_elements_in_scope(config_type, scope))
                continue;
            create_power_elements_all(config_type, scope);
            annotate_power_all(config_type, scope);
        }
    }
    const RAIL_MAP rail_map(s_rail_map_room);
    // A snapshot to subtract from. If 5 s have passed and the power function grew by 1 s and
    // solving by 2 s, then 2 s are booked as element building.
    const PHASE_TIMES before = m_phase_times;
    calculate_power_and_temperature(rail_map, true);
    // Reached only when everything above succeeded. An exception skips it and so keeps the types
    // for the next call.
    m_failed_recalculation_types.clear();
    // What the thermal steps took is theirs; the rest built elements.
    m_phase_times.element_building += seconds_since(start) -
                                      (m_phase_times.thermal_power_function - before.thermal_power_function) -
                                      (m_phase_times.thermal_solving - before.thermal_solving);
}

double PE_MANAGER_BASE::seconds_since(std::chrono::steady_clock::time_point start)
{
    // The steady clock does not jump when the system time is set, so a duration cannot come out
    // negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Brings element temperatures in line with the thermal settings. There are three outcomes:
// automatic junction temperature is off and stored results are dropped, a valid nominal result
// sets the temperature of each heat source, or the entered temperature applies.
void PE_MANAGER_BASE::calculate_power_and_temperature(const RAIL_MAP& rail_map, bool with_bounds)
{
    // Comes first because both the solver's power function and the temperatures applied below
    // should meet the rebuilt leakage elements.
    rebuild_leakage_power_elements();
    if (!is_auto_compute_tj())
    {
        // No solve applies: every element runs at the entered temperature,
        // those built before it was entered (or left at a solved one) too.
        clear_thermal_results();
        apply_entered_temperature();
        return;
    }
    // In manual mode this may return without solving, which is why the nominal result is judged by
    // its valid flag and not by whether a solve has just taken place.
    run_thermal_solver(rail_map, with_bounds);
    // A nominal result kept from an earlier solve counts as well.
    const THERMAL_RESULT& nominal = get_thermal_result_set(THERMAL_LEVEL::NOM);
    if (nominal.thermal_solution_valid)
        apply_heat_source_temperatures(nominal.temperatures_per_hs);
    else
    {
        // Without a solution the figures stand at the entered junction
        // temperature, whatever an earlier solve left in the elements, so
        // that a design gives the same figures however it got here.
        apply_entered_temperature();
    }
    // Both settings have to be on, so the dump setting alone writes no file.
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    if (settings.ini_is_on(INI_SETTINGS::s_dump_detailed_thermal_info) && settings.ini_is_on("get_developer_rights"))
        write_detailed_thermal_info();
}

// Does nothing here. It is called whenever the elements have to go back to the entered
// temperature: with automatic calculation off, or with no valid nominal result.
void PE_MANAGER_BASE::apply_entered_temperature()
{
}

// Resets all levels with their maps. The flag is raised only if a valid result was really lost, so
// repeated calls with automatic calculation off do not report a change each time.
void PE_MANAGER_BASE::clear_thermal_results()
{
    for (THERMAL_RESULT& result : m_thermal_results)
    {
        if (result.thermal_solution_valid)
            m_thermal_results_cleared = true;
        result = THERMAL_RESULT();
    }
}

// Reading the flag resets it: after one clearing, the first call answers true and the next false.
// The caller that takes it must therefore act on it.
bool PE_MANAGER_BASE::take_thermal_results_cleared()
{
    return std::exchange(m_thermal_results_cleared, false);
}

// The thermal model is asked first, so without one the answer is false and no main configuration
// is needed. Only the exact text YES counts as on.
bool PE_MANAGER_BASE::is_auto_compute_tj()
{
    if (!has_thermal_model())
        return false;
    const ZAN_CONFIGURATION* main_config = get_main_configuration();
    ZAN_ASSERT_MSG(main_config->field_exists(s_field_auto_compute_tj), "auto_compute_fv");
    return main_config->get_field_value(s_field_auto_compute_tj)->value_to_string() == "YES";
}

// Does nothing here. It is the first step of each power and temperature calculation and the place
// to refresh leakage elements.
void PE_MANAGER_BASE::rebuild_leakage_power_elements()
{
}

// Answers false whatever the type, so nobody may conclude from here that a row's outputs depend on
// that row alone.
bool PE_MANAGER_BASE::row_outputs_are_row_local(const std::string&) const
{
    return false;
}

// Answers true for any type and scope, which makes recalculate() go through removal and creation
// for all of them. Answering false skips that work and is right only if the type has no elements
// in the scope.
bool PE_MANAGER_BASE::may_have_elements_in_scope(const std::string&, PE_SCOPE)
{
    return true;
}

// Leaves the vector as it is. settled_config_power() then finds no sums in it and falls back to
// summing the rows one at a time, so an empty body costs time but not correctness.
void PE_MANAGER_BASE::sum_config_powers(const std::string&, std::vector<double>&)
{
}

// Adds nothing, so the caller sees its vector unchanged.
void PE_MANAGER_BASE::get_pdl_pe_counts(const std::string&, const PE_TYPE_FILTER&, std::vector<PDL_PE_COUNT>&)
{
}

void PE_MANAGER_BASE::collect_power_elements_by_type(const std::string&, const PE_TYPE_FILTER&, std::vector<PE_BASE*>&)
{
}

// State 2 makes the next run_thermal_solver() solve even in manual mode. Nothing is solved by this
// call itself.
void PE_MANAGER_BASE::request_thermal_recalculation()
{
    m_thermal_state = 2;
}

// Tells that a run went ahead since the last request or skipped run, not that it found a solution;
// that is what is_thermal_solution_valid() answers.
bool PE_MANAGER_BASE::is_thermal_solution_current()
{
    return m_thermal_state == 0;
}

// Output translation.

bool PE_MANAGER_BASE::is_output_field(const FIELD_TYPE_ID& field) const
{
    // Fields that serve as both input and output count as outputs, so translation may overwrite
    // what was entered in them.
    const FIELD_PURPOSE purpose = get_architecture().get_field_type_description(field)->get_purpose();
    return purpose == FIELD_PURPOSE_OUTPUT || purpose == FIELD_PURPOSE_INPUT_OUTPUT;
}

TRANSLATION_RULE& PE_MANAGER_BASE::get_output_translation_rule(const std::string& config_type,
                                                               const FIELD_TYPE_ID& field) const
{
    // Both look-ups are dereferenced at once, so the type needs mapping rules and the field an
    // output mapping. Callers here first check that the field is an output.
    return *get_architecture().get_configuration_mapping_rules(config_type)->get_output_field_mapping(field);
}

// For a caller with a single field at hand: it skips fields that are not outputs and keeps no
// memo. The return value tells whether the field's value changed.
bool PE_MANAGER_BASE::apply_output_translation(const FIELD_TYPE_ID& field,
                                               FIELD_VALUE& value,
                                               ZAN_CONFIGURATION& config,
                                               const std::string& config_type,
                                               const unsigned& config_id,
                                               const REQUIRED_CONFIGURATIONS& required_configurations)
{
    if (!is_output_field(field))
        return false;
    return run_output_translation(field, value, config, config_type, config_id, required_configurations);
}

bool PE_MANAGER_BASE::run_output_translation(const FIELD_TYPE_ID& field,
                                             FIELD_VALUE& value,
                                             ZAN_CONFIGURATION& config,
                                             const std::string& config_type,
                                             const unsigned& config_id,
                                             const REQUIRED_CONFIGURATIONS& required_configurations,
                                             TRANSLATION_RULE** memo_rule,
                                             std::unique_ptr<FIELD_VALUE>* memo_before)
{
    // Lets the code below work on one reference whether or not the caller keeps a copy between
    // calls. Without a memo, the local copy is made and dropped here.
    std::unique_ptr<FIELD_VALUE> own_before;
    std::unique_ptr<FIELD_VALUE>& before = memo_before != nullptr ? *memo_before : own_before;
    // A kept copy is taken again only while it holds nothing a fresh one
    // does not.
    if (before == nullptr || before->get_type() != value.get_type() || !before->shows_own_text())
        before = FIELD_VALUE::create(value.get_type());
    // The value as it was before the rule runs. It serves to detect a change and to undo a failed
    // translation.
    before->copy_from(value);
    TRANSLATION_RULE* rule = memo_rule != nullptr ? *memo_rule : nullptr;
    // With a memo, the rule is looked up for the first row only and reused for the rows after it.
    // The memo slot must therefore belong to this same type and field.
    if (rule == nullptr)
    {
        rule = &get_output_translation_rule(config_type, field);
        if (memo_rule != nullptr)
            *memo_rule = rule;
    }
    try
    {
        rule->execute(&config, this, &config_type, &config_id, &required_configurations, nullptr, nullptr, 0, nullptr,
                      nullptr, nullptr, nullptr, value);
    }
    catch (const ZAN_EXCEPTION& failure)
    {
        // A failure is kept back only while a KEPT_TRANSLATION_FAILURES object is open and its
        // test accepts the old value of this field. The null check has to come first, because the
        // test is set only along with the list. Exceptions of other kinds pass through.
        if (m_kept_translation_failures == nullptr || !m_settled_value_test(config_type, config_id, field, *before))
            throw;
        // The rule may have written part of its result before it failed, so the old value is put
        // back.
        value.copy_from(*before);
        const std::pair<std::string, std::string> kept(config_type, failure.get_message());
        TRANSLATION_FAILURES& failures = *m_kept_translation_failures;
        // The same message for the same type is kept once, so a rule that fails alike in a
        // thousand rows leaves one entry and not a thousand.
        if (std::find(failures.begin(), failures.end(), kept) == failures.end())
            failures.push_back(kept);
        // The old value is back in place, so nothing has changed.
        return false;
    }
    return *before != value;
}

PE_MANAGER_BASE::KEPT_TRANSLATION_FAILURES::KEPT_TRANSLATION_FAILURES(PE_MANAGER_BASE& manager,
                                                                      TRANSLATION_FAILURES& failures,
                                                                      SETTLED_VALUE_TEST test)
    : m_manager(manager)
{
    // These objects do not nest: opening a second one on the same manager fails. The test must be
    // callable, since run_output_translation() calls it unchecked.
    ZAN_ASSERT(m_manager.m_kept_translation_failures == nullptr && test);
    // Only the address is stored, so the caller's list has to outlive this object.
    m_manager.m_kept_translation_failures = &failures;
    m_manager.m_settled_value_test = std::move(test);
}

PE_MANAGER_BASE::KEPT_TRANSLATION_FAILURES::~KEPT_TRANSLATION_FAILURES()
{
    // From here on a failing rule throws to the caller again.
    m_manager.m_kept_translation_failures = nullptr;
    m_manager.m_settled_value_test = nullptr;
}

// For a single row. The memo lasts for this call only, so for many rows translate_configurations()
// is cheaper, as it shares one among them.
bool PE_MANAGER_BASE::translate_configuration(const std::string& config_type,
                                              unsigned config_id,
                                              const bool& tolerate_missing_required,
                                              bool sorted)
{
    OUTPUT_FIELD_MEMO memo;
    return translate_configuration(config_type, config_id, tolerate_missing_required, sorted, memo);
}

// Translates the output fields of one row and tells whether any value changed. The memo carries
// the required rows and the field list from row to row. It holds pointers to rows and does not
// notice rows being added or deleted, so it must not be kept across such a change. A caller that
// already has the row passes it to save the look-up.
bool PE_MANAGER_BASE::translate_configuration(const std::string& config_type,
                                              unsigned config_id,
                                              bool tolerate_missing_required,
                                              bool sorted,
                                              OUTPUT_FIELD_MEMO& memo,
                                              ZAN_CONFIGURATION* configuration)
{
    ZAN_CONFIGURATION& config =
        configuration != nullptr ? *configuration : find_configuration(config_type, config_id, "");
    if (!memo.required_taken || memo.required_tolerant != tolerate_missing_required ||
        memo.required_type != config_type)
    {
        // Lowered before the refill: if that fails halfway, the next call does not mistake a
        // partly filled map for a finished one.
        memo.required_taken = false;
        get_required_configurations(memo.required, config_type, tolerate_missing_required);
        memo.required_taken = true;
        memo.required_tolerant = tolerate_missing_required;
        memo.required_type = config_type;
    }
    const REQUIRED_CONFIGURATIONS& required_configurations = memo.required;
    const std::shared_ptr<ZAN_FIELD_INDEX>& index = config.get_field_index();
    // The field list depends on the index, the order and the type. The size is compared too,
    // because an index can gain fields and still be the same object.
    if (memo.index != index || memo.index_size != index->size() || memo.sorted != sorted ||
        memo.config_type != config_type)
    {
        std::vector<size_t> places;
        for (size_t place = 0; place < index->size(); ++place)
        {
            if (is_output_field(index->id_at(place)))
                places.push_back(place);
        }
        if (sorted)
        {
            // Places, not fields, are sorted, using the field ID behind each place. The order of
            // places is also the order in which the rules run.
            std::sort(places.begin(), places.end(),
                      [&index](size_t a, size_t b) { return field_id_less(index->id_at(a), index->id_at(b)); });
        }
        memo.index = index;
        memo.index_size = index->size();
        memo.sorted = sorted;
        memo.config_type = config_type;
        memo.places = std::move(places);
        // The rules and the kept values run parallel to places: entry 3 of each belongs to
        // places[3]. They have to be reset together with it, or a rule would be applied to the
        // wrong field.
        memo.rules.assign(memo.places.size(), nullptr);
        memo.before.clear();
        memo.before.resize(memo.places.size());
    }
    bool changed = false;
    for (size_t at = 0; at < memo.places.size(); ++at)
    {
        // A field of the index that this configuration does not hold.
        const size_t place = memo.places[at];
        // The memo is shared by rows of the type, and the index may know fields that this row
        // lacks. Such a place gives null and is passed over.
        FIELD_VALUE* value = config.find_field_value_at(place);
        if (value != nullptr)
            changed |= run_output_translation(index->id_at(place), *value, config, config_type, config_id,
                                              required_configurations, &memo.rules[at], &memo.before[at]);
    }
    return changed;
}

// Translates the rows of a type in ID order with one shared memo. For 500 rows the required rows
// are gathered once and each field's rule is looked up once. A missing required type is a failure
// here.
bool PE_MANAGER_BASE::translate_configurations(const std::string& config_type, bool sorted)
{
    const CONFIGURATION_LIST& configurations = find_configurations(config_type, s_while_updating);
    const unsigned count = static_cast<unsigned>(configurations.size());
    // The total power of the pass is forgotten when it ends, also by a
    // failure.
    struct OUTPUT_PASS
    {
        // m_outer is set from the flag before the body raises it, so only the outermost pass sees
        // itself as outer. A nested one leaves both the flag and the sums alone.
        explicit OUTPUT_PASS(PE_MANAGER_BASE& manager) : m_manager(manager), m_outer(!manager.m_in_output_pass)
        {
            m_manager.m_in_output_pass = true;
        }
        ~OUTPUT_PASS()
        {
            if (!m_outer)
                return;
            m_manager.m_in_output_pass = false;
            // A settled period that is still open goes on using the two sums; its own destructor
            // forgets them. Each of the two scopes thus leaves them to the other while that is
            // open, and whichever ends last clears them.
            if (m_manager.m_settled_depth == 0)
            {
                m_manager.m_pass_total_power.reset();
                m_manager.m_pass_leakage_power.reset();
            }
        }
        OUTPUT_PASS(const OUTPUT_PASS&) = delete;
        OUTPUT_PASS& operator=(const OUTPUT_PASS&) = delete;

        PE_MANAGER_BASE& m_manager;
        const bool m_outer;
    };
    const OUTPUT_PASS pass(*this);
    bool changed = false;
    OUTPUT_FIELD_MEMO memo;
    // The pass covers the whole loop, so rules that ask for the total power in row after row have
    // it summed once.
    for (unsigned config_id = 0; config_id < count; ++config_id)
        changed |=
            translate_configuration(config_type, config_id, false, sorted, memo, configurations[config_id].get());
    return changed;
}

// Runs the rules for the rows per supply. The rules are executed directly, so a failure goes
// straight to the caller and no change is reported.
void PE_MANAGER_BASE::translate_configuration_per_supply(const std::string& config_type)
{
    const auto type = m_configurations_per_supply.find(config_type);
    ZAN_ASSERT_MSG(type != m_configurations_per_supply.end(),
                   "Per-supply configuration \"" + config_type + "\" does not exist");
    for (const auto& entry : type->second)
    {
        const SUPPLY_DESCRIPTION& supply = entry.first;
        ZAN_CONFIGURATION& config = *entry.second;
        const unsigned supply_voltage_mv = static_cast<unsigned>(supply.value);
        REQUIRED_CONFIGURATIONS required_configurations;
        get_required_configurations(required_configurations, config_type, false);
        for (const auto& field : config.get_fields())
        {
            if (!is_output_field(field.first))
                continue;
            // A row per supply has no ID, so null takes its place, and the rule gets the supply's
            // name and its voltage in millivolts instead.
            get_output_translation_rule(config_type, field.first)
                .execute(&config, this, &config_type, nullptr, &required_configurations, nullptr, nullptr, 0, nullptr,
                         &supply.name, &supply_voltage_mv, nullptr, *field.second);
        }
    }
}

// Power totals and small answers.

double PE_MANAGER_BASE::get_total_power()
{
    // The sum is kept only while the elements are meant to stand still: during an output pass or a
    // settled period. Otherwise it is taken afresh on every call.
    const bool kept = m_in_output_pass || m_settled_depth > 0;
    // Tests whether a sum is there and not whether it is nonzero, so a total of 0 W is remembered
    // as well.
    if (kept && m_pass_total_power)
        return *m_pass_total_power;
    const double power = get_total_dynamic_power() + get_calculated_leakage_power();
    if (kept)
        m_pass_total_power = power;
    return power;
}

// No savings are modelled at this level, so the figure equals the total.
double PE_MANAGER_BASE::get_total_power_before_vid_savings()
{
    return get_total_power();
}

double PE_MANAGER_BASE::get_total_power_filtered(const RAIL_MAP& rail_map)
{
    return get_dynamic_power_filtered(rail_map) + get_leakage_power_filtered(rail_map);
}

double PE_MANAGER_BASE::get_config_power(const std::string& config_type, unsigned config_id)
{
    // Goes through the settled store, which remembers only powers taken without a rail filter.
    return settled_config_power(config_type, config_id, m_no_rails);
}

// Remembers the power of each row during a settled period. Outside one, or with a rail filter, it
// sums directly, because the store has room for just one figure per row. NaN marks a row not
// summed yet, so a true power of 0 is remembered too.
double PE_MANAGER_BASE::settled_config_power(const std::string& config_type,
                                             unsigned config_id,
                                             const RAIL_MAP& rail_map)
{
    if (m_settled_depth == 0 || !rail_map.empty())
        return get_config_power_filtered(config_type, config_id, rail_map);
    // Rows of one type are usually asked for one after another, so the store of the last type is
    // kept at hand and the map is searched only when the type changes.
    if (m_last_settled_powers == nullptr || m_last_settled_type != config_type)
    {
        m_last_settled_powers = &m_settled_config_powers[config_type];
        m_last_settled_type = config_type;
    }
    std::vector<double>& powers = m_last_settled_powers->powers;
    // The first power not yet summed has those of every id summed in one
    // walk over the type's groups, instead of a look-up of each row's.
    if ((config_id >= powers.size() || std::isnan(powers[config_id])) &&
        m_last_settled_powers->summed_generation != m_settled_generation)
    {
        // Limits the walk to one per type and settled period. If the walk leaves out some rows,
        // those are summed singly below and do not start it again. It is set before the call, so a
        // failing walk is not repeated in this period either.
        m_last_settled_powers->summed_generation = m_settled_generation;
        sum_config_powers(config_type, powers);
    }
    // The vector's own growth keeps asking the rows one after another
    // linear.
    if (config_id >= powers.size())
        powers.resize(static_cast<size_t>(config_id) + 1, std::numeric_limits<double>::quiet_NaN());
    // A power that is not a number is summed again each time.
    if (!std::isnan(powers[config_id]))
        return powers[config_id];
    const double power = get_config_power_filtered(config_type, config_id, rail_map);
    powers[config_id] = power;
    return power;
}

// While such an object is open, the power elements must not change, as remembered powers are not
// checked against them. Only the outermost one starts a new generation, which allows each type its
// one summing walk again.
PE_MANAGER_BASE::SETTLED_ELEMENTS::SETTLED_ELEMENTS(PE_MANAGER_BASE& manager) : m_manager(manager)
{
    if (m_manager.m_settled_depth++ == 0)
        ++m_manager.m_settled_generation;
}

PE_MANAGER_BASE::SETTLED_ELEMENTS::~SETTLED_ELEMENTS()
{
    // An inner period ends without effect; the remembered powers belong to the outermost one.
    if (--m_manager.m_settled_depth > 0)
        return;
    // The powers are forgotten but their vectors kept, so that the next
    // settled pass does not grow and free a vector as long as the rows
    // again (a large block that makes the allocator sweep its small free
    // blocks on every edit).
    for (auto& type_powers : m_manager.m_settled_config_powers)
        std::fill(type_powers.second.powers.begin(), type_powers.second.powers.end(),
                  std::numeric_limits<double>::quiet_NaN());
    // Dropped so that the next period looks its store up afresh. The sums per type go as well,
    // since the elements may change from here on.
    m_manager.m_last_settled_powers = nullptr;
    m_manager.m_settled_type_powers.clear();
    // An output pass still under way goes on using the totals and forgets them itself when it
    // ends.
    if (!m_manager.m_in_output_pass)
    {
        m_manager.m_pass_total_power.reset();
        m_manager.m_pass_leakage_power.reset();
    }
}

double PE_MANAGER_BASE::get_config_type_dynamic_power(const std::string& config_type)
{
    const RAIL_MAP rail_map(s_rail_map_room);
    return get_config_type_dynamic_power_filtered(config_type, rail_map);
}

// The power of a type is kept for the settled period just like that of a row, but by type and in a
// map of its own. Outside a period it is summed on each call.
double PE_MANAGER_BASE::get_config_type_power(const std::string& config_type)
{
    const RAIL_MAP rail_map(s_rail_map_room);
    if (m_settled_depth == 0)
        return get_config_type_power_filtered(config_type, rail_map);
    const auto found = m_settled_type_powers.find(config_type);
    if (found != m_settled_type_powers.end())
        return found->second;
    const double power = get_config_type_power_filtered(config_type, rail_map);
    m_settled_type_powers.emplace(config_type, power);
    return power;
}

// Adds up the counts type by type; a type listed twice is counted twice.
unsigned PE_MANAGER_BASE::get_pe_count_for_config_types(const std::vector<std::string>& config_types,
                                                        const PE_TYPE_FILTER& pe_type_filter)
{
    unsigned count = 0;
    for (const std::string& config_type : config_types)
        count += get_pe_count(config_type, pe_type_filter);
    return count;
}

unsigned PE_MANAGER_BASE::get_pe_count_all(const std::string& config_type, const PE_TYPE_FILTER& pe_type_filter)
{
    // Hands the reserved name on in place of a single power element's name.
    return get_pe_count_by_name(config_type, s_all_pe_names, pe_type_filter);
}

// Index 2 gives XHSSI_TILE_2. The index is not checked against any range.
std::string PE_MANAGER_BASE::get_xcvy_tile_name(int index)
{
    return "XHSSI_TILE_" + std::to_string(index);
}

// A null pointer, meaning no rail name, answers false. The comparison is exact and respects case.
bool PE_MANAGER_BASE::is_vccer_rail(const std::string* rail_name)
{
    return rail_name != nullptr && *rail_name == s_vccer_rail;
}

const std::string& PE_MANAGER_BASE::get_thermal_calculations_config_type()
{
    return s_thermal_calculations_config_type;
}

std::string PE_MANAGER_BASE::get_debug_family_name()
{
    return CONTROLLER::get_debug_family_name(m_family);
}

ZAN_FAMILY PE_MANAGER_BASE::get_family() const
{
    return m_family;
}

void PE_MANAGER_BASE::initialize()
{
}

// Leaves the ID as it is, as does map_global_heat_source() below. The thermal getters pass their
// heat source through these two before looking it up, so a family that reports one source under
// another has to keep both in step.
PE_HS_ID PE_MANAGER_BASE::map_heat_source_id(const PE_HS_ID& id)
{
    return id;
}

PE_GLOBAL_HEAT_SOURCE PE_MANAGER_BASE::map_global_heat_source(const PE_GLOBAL_HEAT_SOURCE& global_hs)
{
    return global_hs;
}

// Thermal results.

bool PE_MANAGER_BASE::has_thermal_model()
{
    try
    {
        // A device has a thermal model when its look-up yields an ID that is not empty. A failing
        // look-up counts as no model, so thermal calculation is switched off and not aborted.
        return !get_icm_id().empty();
    }
    catch (const ZAN_EXCEPTION& e)
    {
        // Static, so the notice appears once per process and not once per manager or call; the
        // question is asked again on every calculation.
        static bool s_notice_written = false;
        if (!s_notice_written)
        {
            s_notice_written = true;
            print_debug_message(1,
                                "%s:%d: PE_MANAGER_BASE::has_thermal_model answers false whenever the thermal-model "
                                "lookup fails, catching every error; the first one was: %s",
                                __FILE__, __LINE__, e.get_message().c_str());
        }
        return false;
    }
}

THERMAL_RESULT& PE_MANAGER_BASE::get_thermal_result_set(THERMAL_LEVEL level)
{
    // The level's number is the index into m_thermal_results, so one out of range must not get
    // past this line.
    ZAN_ASSERT(level >= THERMAL_LEVEL::MIN && level <= THERMAL_LEVEL::MAX);
    return m_thermal_results[static_cast<size_t>(level)];
}

bool PE_MANAGER_BASE::is_thermal_solution_valid(THERMAL_LEVEL level)
{
    return get_thermal_result_set(level).thermal_solution_valid;
}

// Relies on the order of the enumeration: whatever stands from PSI_JC to TSD is per heat source. A
// new parameter has to be placed inside or outside that range accordingly, or the getters below
// will treat it wrongly.
bool PE_MANAGER_BASE::thermal_parameter_is_per_heat_source(THERMAL_PARAMETER parameter)
{
    return parameter >= THERMAL_PARAMETER::PSI_JC && parameter <= THERMAL_PARAMETER::TSD;
}

// Reads a figure of the whole package. Without a valid solution it writes 0, so old figures left
// in the result do not show.
void PE_MANAGER_BASE::get_thermal_result(THERMAL_LEVEL level, THERMAL_PARAMETER parameter, FIELD_VALUE& out)
{
    ZAN_ASSERT(!thermal_parameter_is_per_heat_source(parameter));
    const THERMAL_RESULT& result = get_thermal_result_set(level);
    if (!result.thermal_solution_valid)
    {
        out.set_value_double(0.0);
        return;
    }
    switch (parameter)
    {
    case THERMAL_PARAMETER::PSI_CA:
        out.set_value_double(result.psi_ca);
        return;
    case THERMAL_PARAMETER::TCASE:
        out.set_value_double(result.tcase);
        return;
    case THERMAL_PARAMETER::TAMBIENT:
        out.set_value_double(result.tambient);
        return;
    case THERMAL_PARAMETER::TOTAL_POWER:
        out.set_value_double(result.total_power);
        return;
    case THERMAL_PARAMETER::PSI_JC_MAX:
    {
        // Only heat sources with power count; none leaves out unchanged.
        const double* largest = nullptr;
        // With one source at 0.2 and 3 W and another at 0.5 without power, the answer is 0.2.
        for (const auto& entry : result.psi_jc_per_hs)
        {
            const double* power = find_value(result.powers_per_hs, entry.first);
            if (power != nullptr && *power > 0.0 && (largest == nullptr || entry.second > *largest))
                largest = &entry.second;
        }
        if (largest != nullptr)
            out.set_value_double(*largest);
        return;
    }
    case THERMAL_PARAMETER::MAXTEMP:
    {
        // Starts from the lowest double and not from 0, so the highest of several temperatures
        // below zero comes out right.
        double highest = std::numeric_limits<double>::lowest();
        for (const auto& entry : result.temperatures_per_hs)
            highest = std::max(highest, entry.second);
        out.set_value_double(highest);
        return;
    }
    default:
        throw_unhandled_parameter(parameter, __FILE__, __LINE__);
    }
}

// Reads a figure of one heat source. Parameters of the whole package are passed on to
// get_thermal_result(), so a caller can use this method for either kind.
void PE_MANAGER_BASE::get_thermal_result_per_heat_source(THERMAL_LEVEL level,
                                                         THERMAL_PARAMETER parameter,
                                                         PE_HS_ID heat_source,
                                                         FIELD_VALUE& out)
{
    if (!thermal_parameter_is_per_heat_source(parameter))
    {
        get_thermal_result(level, parameter, out);
        return;
    }
    const THERMAL_RESULT& result = get_thermal_result_set(level);
    if (!result.thermal_solution_valid)
    {
        out.set_value_double(0.0);
        return;
    }
    // A value that the result does not hold leaves out unchanged.
    const PE_HS_ID id = map_heat_source_id(heat_source);
    const double* power = find_value(result.powers_per_hs, id);
    switch (parameter)
    {
    case THERMAL_PARAMETER::PSI_JC:
    {
        // A resistance is reported only for a source with power, the same condition that
        // PSI_JC_MAX applies, so the maximum covers the sources shown.
        const double* psi_jc = find_value(result.psi_jc_per_hs, id);
        if (power != nullptr && *power > 0.0 && psi_jc != nullptr)
            out.set_value_double(*psi_jc);
        return;
    }
    case THERMAL_PARAMETER::TEMPERATURE:
    {
        const double* temperature = find_value(result.temperatures_per_hs, id);
        if (temperature != nullptr)
            out.set_value_double(*temperature);
        return;
    }
    case THERMAL_PARAMETER::POWER:
        if (power != nullptr)
            out.set_value_double(*power);
        return;
    case THERMAL_PARAMETER::TSD:
    {
        // Offsets are reported only for a global heat source with power, and
        // never below 0.
        const double* global_power = find_value(result.powers_per_hs, PE_HS_ID(id.global_hs, PE_LOCAL_HEAT_SOURCE()));
        // Offsets are stored under the sensing diode's local name, so the ID asked for must carry
        // it. The power test uses the whole die, with an empty local part. An offset of -1.5 is
        // reported as 0.
        const double* offset = find_value(result.tsd_offset_per_hs, id);
        if (global_power != nullptr && *global_power > 0.0 && offset != nullptr)
            out.set_value_double(std::max(*offset, 0.0));
        return;
    }
    default:
        throw_unhandled_parameter(parameter, __FILE__, __LINE__);
    }
}

// Answers 0 both without a valid solution and for a source the result does not know, so the caller
// always gets a number it can add up.
double PE_MANAGER_BASE::get_power_for_global_heat_source(THERMAL_LEVEL level, const PE_GLOBAL_HEAT_SOURCE& global_hs)
{
    ZAN_ASSERT(global_hs != PE_GLOBAL_HEAT_SOURCE_INVALID);
    const THERMAL_RESULT& result = get_thermal_result_set(level);
    if (!result.thermal_solution_valid)
        return 0.0;
    const double* power =
        find_value(result.powers_per_hs, PE_HS_ID(map_global_heat_source(global_hs), PE_LOCAL_HEAT_SOURCE()));
    return power == nullptr ? 0.0 : *power;
}

// Thermal solving.

const ZAN_CONFIGURATION& PE_MANAGER_BASE::get_thermal_configuration(const std::string& config_type,
                                                                    const std::string& constant)
{
    // Each of the thermal inputs is expected in exactly one row. The constant's name serves only
    // the messages, where it stands for the configuration type.
    const auto found = m_configurations.find(config_type);
    ZAN_ASSERT_MSG(found != m_configurations.end(), "m_configurations.count(" + constant + ") == 1");
    ZAN_ASSERT_MSG(found->second.size() == 1, "m_configurations[" + constant + "].size() == 1");
    const ZAN_CONFIGURATION* config = found->second.front().get();
    ZAN_ASSERT(config != nullptr);
    return *config;
}

unsigned PE_MANAGER_BASE::get_thermal_solver_mode()
{
    // An input of 1 gives solver mode 0. An input of 0 wraps to the largest unsigned value, which
    // the mode switch in run_thermal_solver() turns into an exception.
    const ZAN_CONFIGURATION& mode_config = get_thermal_configuration(s_thermal_mode_config_type, "THERMAL_INPUTS_MODE");
    // The modes count from 1 in the inputs and from 0 in the solver.
    return mode_config.get_field_value(s_field_calculation_mode)->get_value_unsigned_int() - 1U;
}

PE_MANAGER_INTERFACE::JUNCTION_TEMPERATURE_SOURCE PE_MANAGER_BASE::get_junction_temperature_source()
{
    // Asked first, so the mode's configuration is needed only when a solve applies. The modes that
    // do not solve for the junction take the entered maximum as an input, hence the third answer.
    if (!is_auto_compute_tj())
        return JUNCTION_TEMPERATURE_SOURCE::ENTERED;
    return get_thermal_solver_mode() == s_solver_mode_junction ? JUNCTION_TEMPERATURE_SOURCE::COMPUTED
                                                               : JUNCTION_TEMPERATURE_SOURCE::ENTERED_MAXIMUM;
}

// Prepares the solver from the thermal inputs, solves and closes the run. A failure before the
// solving starts leaves the stored results as they were; from then on close_thermal_run() decides
// which bounds stay valid.
void PE_MANAGER_BASE::run_thermal_solver(const RAIL_MAP& rail_map, bool with_bounds)
{
    const unsigned solver_mode = get_thermal_solver_mode();
    const ZAN_CONFIGURATION& inputs = get_thermal_configuration(s_thermal_inputs_config_type, "THERMAL_INPUTS_CONFIG");
    const unsigned recalc_mode = inputs.get_field_value(s_field_recalc_mode)->get_value_unsigned_int();
    // Manual mode solves only on request; the results stay as they were.
    if (recalc_mode == 0 && m_thermal_state != 2)
    {
        // State 1 marks the results as out of date without touching their valid flags. The caller
        // thus goes on applying the last nominal temperatures until a solve is requested.
        m_thermal_state = 1;
        return;
    }
    // Uses up a pending request, so in manual mode one request leads to one solve.
    m_thermal_state = 0;
    m_thermal_calc.initialize_icm(get_icm_id());

    // Each mode takes the two inputs that it does not solve for.
    const auto input = [&](const FIELD_TYPE_ID& field) { return inputs.get_field_value(field)->get_value_double(); };
    // Mode 0 is given ambient and junction limit and solves for the case-to-ambient resistance;
    // mode 1 solves for the junction temperature and mode 2 for the ambient.
    switch (solver_mode)
    {
    case 0:
        m_thermal_calc.m_ambient_temperature = input(s_field_thermal_ta);
        m_thermal_calc.m_max_junction_temperature = input(s_field_thermal_tjmax);
        break;
    case 1:
        m_thermal_calc.m_ambient_temperature = input(s_field_thermal_ta);
        m_thermal_calc.m_psi_ca = input(s_field_thermal_psica);
        break;
    case 2:
        m_thermal_calc.m_max_junction_temperature = input(s_field_thermal_tjmax);
        m_thermal_calc.m_psi_ca = input(s_field_thermal_psica);
        break;
    default:
        throw ZAN_EXCEPTION("Unknown thermal solver mode: " + std::to_string(solver_mode), __FILE__, __LINE__);
    }
    m_thermal_calc.set_solver_mode(static_cast<int>(solver_mode));

    const auto filling = std::chrono::steady_clock::now();
    fill_thermal_calc_power_function(rail_map, inputs.get_field_value(s_field_apply_margin)->get_value_bool());
    m_phase_times.thermal_power_function += seconds_since(filling);
    // Methods 0 to 2 are accepted. The range is checked on the unsigned value, before the cast, so
    // a huge input cannot turn into a negative method.
    const unsigned tsd_method = inputs.get_field_value(s_field_tsd_method)->get_value_unsigned_int();
    if (tsd_method > 2)
        throw ZAN_EXCEPTION("Unknown TSD method: " + std::to_string(tsd_method), __FILE__, __LINE__);
    m_thermal_calc.m_tsd_method = static_cast<int>(tsd_method);

    // From here on the run ends with its closing actions, also when it
    // fails: a bound result is valid only when this run solved it.
    bool keep_minimum = false;
    bool keep_maximum = false;
    const auto solving = std::chrono::steady_clock::now();
    try
    {
        // The two flags are passed by reference so that what was reached before an exception is
        // still known in the handler: a minimum already solved stays valid when the maximum fails.
        solve_thermal_levels(with_bounds, keep_minimum, keep_maximum);
    }
    catch (const std::exception&)
    {
        // A print failure is held back here, as it would otherwise replace the solver's exception,
        // which is the one the caller needs.
        close_thermal_run(keep_minimum, keep_maximum, false);
        m_phase_times.thermal_solving += seconds_since(solving);
        throw;
    }
    close_thermal_run(keep_minimum, keep_maximum, true);
    m_phase_times.thermal_solving += seconds_since(solving);
}

// Solves the nominal level as the inputs ask, then the two bounds by moving the core die 5 °C down
// and up from it. With the core at 80 °C nominal, the limits are 75 and 85 °C. The bounds build on
// the nominal result, so it has to come first.
void PE_MANAGER_BASE::solve_thermal_levels(bool with_bounds, bool& keep_minimum, bool& keep_maximum)
{
    THERMAL_RESULT& nominal = get_thermal_result_set(THERMAL_LEVEL::NOM);
    nominal.thermal_solution_valid = m_thermal_calc.run_solver(PE_HS_ID());
    // Without a nominal solution there is nothing to set bounds around. Both keep flags are still
    // false, so older bounds are invalidated when the run is closed.
    if (!nominal.thermal_solution_valid)
        return;
    read_thermal_results(nominal);
    if (!with_bounds)
        return;

    const PE_HS_ID& core = core_heat_source();
    ZAN_ASSERT_MSG(nominal.temperatures_per_hs.count(core) == 1,
                   "result_nom.temperatures_per_hs.count(core_hs_id) == 1");
    // Copied out, since the later solves overwrite the solver's own temperatures.
    const double core_nominal = nominal.temperatures_per_hs.at(core);

    THERMAL_RESULT& minimum = get_thermal_result_set(THERMAL_LEVEL::MIN);
    // The bounds are solved for the cooling that brings the core to the limit, whatever mode the
    // nominal level used.
    m_thermal_calc.set_solver_mode(0);
    m_thermal_calc.set_tj_limit(core_nominal - 5.0);
    minimum.thermal_solution_valid = m_thermal_calc.run_solver(core);
    if (!minimum.thermal_solution_valid && m_thermal_calc.get_last_failure() == THERMAL_CALC::FAILURE::LIMIT_NOT_REACHED)
    {
        // A junction less than 5 °C above what the package gives without
        // any case-to-ambient resistance (a design of little power near its
        // ambient) has its lower bound there: no cooling brings it lower.
        m_thermal_calc.set_solver_mode(1);
        m_thermal_calc.m_psi_ca = 0.0;
        // The fallback counts only if the core stays above the limit that was not reached. With 27
        // °C nominal and 24 °C at zero resistance it does, as the limit is 22 °C; at 21 °C it
        // would contradict the failure and is refused.
        minimum.thermal_solution_valid = m_thermal_calc.run_solver(PE_HS_ID()) &&
                                         m_thermal_calc.m_temperatures.count(core) == 1 &&
                                         m_thermal_calc.m_temperatures.at(core) > core_nominal - 5.0;
        // Back to mode 0, which the maximum below relies on.
        m_thermal_calc.set_solver_mode(0);
    }
    if (minimum.thermal_solution_valid)
    {
        keep_minimum = true;
        read_thermal_results(minimum);
    }

    // The limit in force is still the minimum's, below the core, so this
    // never ends the run: the maximum is solved whenever bounds are asked.
    double hottest = std::numeric_limits<double>::lowest();
    for (const auto& entry : nominal.temperatures_per_hs)
        hottest = std::max(hottest, entry.second);
    if (hottest == core_nominal && m_thermal_calc.get_tj_limit() - hottest > 0.5)
        return;

    // Read as soon as it is solved, but kept only if the core really rose by more than 2 °C. From
    // 80 °C nominal, 83 °C is kept; 81.5 °C is not, and closing the run then marks the level
    // invalid.
    THERMAL_RESULT& maximum = get_thermal_result_set(THERMAL_LEVEL::MAX);
    m_thermal_calc.set_tj_limit(core_nominal + 5.0);
    maximum.thermal_solution_valid = m_thermal_calc.run_solver(core);
    if (!maximum.thermal_solution_valid)
        return;
    read_thermal_results(maximum);
    ZAN_ASSERT_MSG(maximum.temperatures_per_hs.count(core) == 1,
                   "result_max.temperatures_per_hs.count(core_hs_id) == 1");
    // A maximum that hardly moved the core is no bound.
    if (maximum.temperatures_per_hs.at(core) - core_nominal > 2.0)
        keep_maximum = true;
}

// Prints the results if asked and then invalidates the bounds that this run does not keep.
// Printing comes first, so the output still shows a bound that was solved but is about to be
// rejected. The nominal flag is left as the solve set it.
void PE_MANAGER_BASE::close_thermal_run(bool keep_minimum, bool keep_maximum, bool pass_print_failure)
{
    std::exception_ptr print_failure;
    try
    {
        if (INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_pe_manager_print_thermal_solver_results))
            print_thermal_results();
    }
    catch (const std::exception&)
    {
        // Held until the flags are settled; thrown at once, it would leave a bound of an earlier
        // run marked as valid.
        print_failure = std::current_exception();
    }
    // These lines only lower the flags. A bound is raised to valid by its own solve and nowhere
    // here.
    if (!keep_maximum)
        get_thermal_result_set(THERMAL_LEVEL::MAX).thermal_solution_valid = false;
    if (!keep_minimum)
        get_thermal_result_set(THERMAL_LEVEL::MIN).thermal_solution_valid = false;
    if (print_failure && pass_print_failure)
        std::rethrow_exception(print_failure);
}

// Copies what the solver holds into one level. This has to happen before the next solve, which
// reuses the same solver object.
void PE_MANAGER_BASE::read_thermal_results(THERMAL_RESULT& result)
{
    result.psi_ca = m_thermal_calc.m_psi_ca;
    result.tcase = m_thermal_calc.m_case_temperature;
    result.tambient = m_thermal_calc.m_ambient_temperature;
    m_thermal_calc.get_psi_jcs(result.psi_jc_per_hs);
    result.temperatures_per_hs = m_thermal_calc.m_temperatures;
    // Takes the temperatures just stored, so power and temperature of a source belong to the same
    // solution. The sensor offsets below are in turn worked out from these powers.
    m_thermal_calc.get_power_function().get_power_at_temperatures(result.temperatures_per_hs, result.powers_per_hs);
    result.total_power = m_thermal_calc.m_total_power;
    // Emptied first, since the loop below only sets entries and would leave offsets of sources
    // that no longer report one.
    result.tsd_offset_per_hs.clear();
    THERMAL_CALC::TSD_OFFSETS offsets;
    m_thermal_calc.get_tsd_correction_temps(result.powers_per_hs, offsets);
    // The solver gives one offset per die. Each is stored under the diode's local name, where
    // get_thermal_result_per_heat_source() looks for it.
    for (const auto& offset : offsets)
        result.tsd_offset_per_hs[PE_HS_ID(offset.first, tsd_local_heat_source())] = offset.second;
}

// Thermal developer output.

bool PE_MANAGER_BASE::fill_working_directory()
{
    // The directory is taken once and kept, so the dump goes on landing in the same place if the
    // process changes its current directory later. A failed attempt stores nothing and is repeated
    // at the next call.
    if (!m_working_directory.empty())
        return true;
    // With an error code, current_path() reports failure through it instead of throwing a
    // filesystem error.
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (error || current.empty())
        return false;
    m_working_directory = std::move(current);
    return true;
}

void PE_MANAGER_BASE::write_detailed_thermal_info()
{
    if (!fill_working_directory())
        return;
    // Each calculation overwrites the dump of the one before. If the file cannot be opened, the
    // dump is skipped quietly, as a developer aid should not make the calculation fail.
    std::ofstream out(m_working_directory / "detailed_thermal_info.dump", std::ios::out | std::ios::trunc);
    if (!out)
        return;
    // By global name, then local name, in byte order; cells of one heat
    // source by their point, the whole heat source first.
    const HEAT_SOURCE_VALUES& powers = get_thermal_result_set(THERMAL_LEVEL::NOM).powers_per_hs;
    // Copied into a vector because the order wanted in the file is set here and not taken from the
    // map.
    std::vector<std::pair<PE_HS_ID, double>> entries(powers.begin(), powers.end());
    std::sort(entries.begin(), entries.end(), [](const auto& left, const auto& right) {
        const PE_HS_ID& a = left.first;
        const PE_HS_ID& b = right.first;
        return std::tie(a.global_hs, a.local_hs, a.x, a.y) < std::tie(b.global_hs, b.local_hs, b.x, b.y);
    });
    for (const auto& entry : entries)
    {
        // The point of a cell is not written, so several cells of one source appear as lines with
        // the same names, told apart only by their order.
        out << "GLOBAL_HS = " << entry.first.global_hs.str() << "; "
            << "LOCAL_HS = " << entry.first.local_hs.str() << "; "
            << "POWER = " << entry.second << ";" << std::endl;
    }
    out.close();
}

void PE_MANAGER_BASE::print_thermal_results()
{
    std::cout << "---------- Minimum ----------" << std::endl;
    print_thermal_result(get_thermal_result_set(THERMAL_LEVEL::MIN));
    std::cout << "---------- Nominal ----------" << std::endl;
    print_thermal_result(get_thermal_result_set(THERMAL_LEVEL::NOM));
    std::cout << "---------- Maximum ----------" << std::endl;
    print_thermal_result(get_thermal_result_set(THERMAL_LEVEL::MAX));
}

// Prints the figures whatever the flag says. For a level with flag 0 they may be defaults or come
// from an earlier or rejected solve, so the first line has to be read along with the rest.
void PE_MANAGER_BASE::print_thermal_result(const THERMAL_RESULT& result)
{
    std::ostream& out = std::cout;
    out << "thermal_solution_valid : " << (result.thermal_solution_valid ? 1 : 0) << std::endl;
    out << "                psi_ca : " << result.psi_ca << std::endl;
    out << "                 tcase : " << result.tcase << std::endl;
    out << "              tambient : " << result.tambient << std::endl;
    out << "           total_power : " << result.total_power << std::endl;
    print_heat_source_values(out, "psi_jc (oC/W)          : ", result.psi_jc_per_hs);
    print_heat_source_values(out, "temperature (oC)       :", result.temperatures_per_hs);
    print_heat_source_values(out, "power (W)              :", result.powers_per_hs);
    print_heat_source_values(out, "TSD offset (oC)        :", result.tsd_offset_per_hs);
}
