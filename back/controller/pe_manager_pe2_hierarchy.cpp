// The device hierarchy: the elements of every die, topcell and molecule that
// the device data lists for the selected package, made once the design's
// own elements are known, and the validation of the stored groups' places.

#include "pe_manager_pe2.h"

#include "configuration_mapping_rules.h"
#include "field_value.h"
#include "helpers.h"
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_manager_pe2_internal.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

#include <boost/algorithm/string/case_conv.hpp>

namespace
{
// The topcell whose elements take their transceiver rail voltages from the
// transceiver channel rows.
constexpr UTN_MICRO_TNODES_ENUM s_topcell_xcvr = 8740;
// The base device whose groups skip the die-box and sector-table checks.
const char* const s_unchecked_base_device = "WV8REVA";

bool s_xcvr_rails_notice_printed = false;
bool s_unconfigured_variables_notice_printed = false;
bool s_die_box_check_notice_printed = false;
bool s_sector_check_notice_printed = false;
} // namespace

// Counts stored instances of a type at one place. The prefix is the global heat source with its
// slash, as in existing_instance_key: "hs/" with an empty name finds the unnamed instances, with
// "box1" those of that box. A missing key counts as 0 and is not added.
int64_t PE_MANAGER_PE2::count_existing_instances(const EXISTING_INSTANCES& existing,
                                                 const PE_TYPE_ID& pe_type,
                                                 const std::string& prefix,
                                                 const std::string& name)
{
    const auto found = existing.find({pe_type, prefix + name});
    return found == existing.end() ? 0 : found->second;
}

// Everything a device-hierarchy walk reads at each molecule: the main
// configuration and its settings, the instances that exist already, the
// position, and the topcell's models, fetched once per topcell.
struct PE_MANAGER_PE2::HIERARCHY_WALK
{
    // The members down to the existing instances are set once by create_device_hierarchy and stay
    // the same for the whole walk.
    std::string config_type;
    unsigned config_id = 0;
    const CONFIGURATION_MAPPING_RULES* rules = nullptr;
    ZAN_CONFIGURATION* configuration = nullptr;
    double junction_temperature = 0.0;
    std::string revision;
    std::string temperature_grade;
    PDEV_ZANM_MANAGER::PATH package_path;
    // A copy made before the walk. Groups stored during the walk do not show up in it, so the
    // count for one molecule is not changed by what the walk itself has made.
    EXISTING_INSTANCES existing;

    // From here to the details, the members hold the current position. The loops of
    // create_device_hierarchy move them on, and the functions below read them instead of taking
    // parameters.
    UTN_MICRO_TNODES_ENUM die = UTN_MICRO_TNODES_INVALID;
    const UTN_DAG_NODE* block_root = nullptr;
    std::string instance;
    PE_TYPE_ID pe_type;
    const MORAVEL_DEVICE_DATA_NODE* details = nullptr;

    // Null until a molecule of the topcell needs the model. Molecules that are skipped cause no
    // fetch.
    const UTN_DAG_NODE* topcell_root = nullptr;
    const UTN_DAG_NODE* topcell_root_supply_map = nullptr;
    const UTN_DAG_NODE* topcell_root_dynamic = nullptr;

    // Must be called at every change of topcell; otherwise the next molecules would be looked up
    // in the models of the previous one.
    void forget_topcell_models()
    {
        topcell_root = nullptr;
        topcell_root_supply_map = nullptr;
        topcell_root_dynamic = nullptr;
    }
};

// Goes through the dice of the package, their instances, and the topcells and molecules of each,
// and lets create_molecule_groups add what the design has not made itself. The package says which
// dice there are and how often, the device says what is on them. The design's own groups must be
// stored before the call, or they would be made a second time. It ends with a validation that
// throws if a group is misplaced.
void PE_MANAGER_PE2::create_device_hierarchy(const std::string& config_type, unsigned config_id)
{
    HIERARCHY_WALK walk;
    walk.config_type = config_type;
    walk.config_id = config_id;
    walk.rules = get_architecture().get_configuration_mapping_rules(config_type);
    walk.configuration = get_configuration_checked(config_type, config_id);
    walk.junction_temperature = get_main_input_temperature();
    walk.revision = get_main_device_revision();
    walk.temperature_grade = get_main_field_temp_grade();
    walk.package_path = get_main_package_path();
    // Taken before the first group is made, so it holds the design's own elements and not those of
    // the walk.
    walk.existing = m_existing_instances;

    const MORAVEL_DEVICE_DATA_NODE* root = MORAVEL_DEVICE_DATA::get_root().get();
    const MORAVEL_DEVICE_DATA_NODE* device_dd = MORAVEL_DEVICE_DATA::find_node(
        root, {"ROOT", "ZAN_DATA", "FAMILIES", get_main_field_family(), "DEVICES", get_main_field_device()},
        MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(device_dd != nullptr);
    const MORAVEL_DEVICE_DATA_NODE* pkg_dd =
        MORAVEL_DEVICE_DATA::find_node(root, walk.package_path, MORAVEL_DEVICE_DATA::FIND_NULL);
    ZAN_ASSERT(pkg_dd != nullptr);
    // Decides what a die without an entry in the device data means: skip it, or let the search
    // throw.
    const bool skip_missing_dice = INI_SETTINGS::get().ini_is_on(INI_SETTINGS::s_pe2_manager_ignore_missing_dice);

    for (const FIELD_VALUE* die_value : m_pdev_manager.get_die_types_in_package(pkg_dd))
    {
        const std::string die_text = die_value->value_to_string();
        walk.die = HELPERS::utn_enum_by_name(die_text);
        const std::string& model_id =
            m_pdev_manager.get_model_id_for_die(walk.die, pe2_internal::s_node_block, walk.revision);
        // Depends on the die and the revision only, so all instances of the die use the same block
        // root.
        walk.block_root = get_die_block_root(walk.die, model_id);
        for (const std::string& instance_name : m_pdev_manager.get_die_instances(die_text, pkg_dd))
        {
            // The lower-case name is used as heat source and as die instance in the rail lookup,
            // so both get the same spelling.
            walk.instance = boost::algorithm::to_lower_copy(instance_name);
            trace() << "die " << die_text << " instance " << walk.instance << "\n";
            const MORAVEL_DEVICE_DATA_NODE* die_node = MORAVEL_DEVICE_DATA::find_node(
                device_dd, {die_text, "POWER_ELEMENTS"},
                skip_missing_dice ? MORAVEL_DEVICE_DATA::FIND_NULL : MORAVEL_DEVICE_DATA::FIND_THROW);
            if (die_node == nullptr)
            {
                trace() << "skipping missing die\n";
                continue;
            }
            for (const auto& topcell_node : die_node->get_children())
            {
                const UTN_MICRO_TNODES_ENUM topcell = HELPERS::utn_enum_by_name(pe2_internal::node_text(*topcell_node));
                // The models belong to one topcell on one die, so they are dropped before the
                // molecules of the next one.
                walk.forget_topcell_models();
                for (const auto& molecule_value : topcell_node->get_children())
                {
                    const std::string molecule_text = pe2_internal::node_text(*molecule_value);
                    walk.pe_type = PE_TYPE_ID(topcell, HELPERS::utn_enum_by_name(molecule_text));
                    walk.pe_type.die_type = walk.die;
                    const MORAVEL_DEVICE_DATA_NODE* pm_details_node = topcell_node->get_child(molecule_text);
                    ZAN_ASSERT(pm_details_node != nullptr);
                    walk.details = pm_details_node;
                    trace() << "  " << walk.pe_type.to_string_with_die() << "\n";
                    create_molecule_groups(walk, *pm_details_node);
                }
            }
        }
    }
    // Run once after all groups are stored, so that findings from all dice come in one report.
    get_validation_report();
}

// Finds out how many instances of a molecule are still to be made. A count rule settles it alone;
// otherwise the device data's total and its named boxes are set against what exists. With a COUNT
// of 10, boxes A, B and C, and only A existing, B and C are deferred: 10 - 0 - 1 - 2 gives one
// group of 7 unnamed instances, and B and C follow as groups of 1.
void PE_MANAGER_PE2::create_molecule_groups(HIERARCHY_WALK& walk, const MORAVEL_DEVICE_DATA_NODE& details)
{
    if (walk.rules->has_pe_mappings(walk.pe_type))
    {
        const RESOURCE_COUNT* count_rule = find_count_rule(walk.rules->get_existing(walk.pe_type));
        // With a count rule, neither COUNT nor BOXES of the device data is read. A mapped type
        // without such a rule falls through to them.
        if (count_rule != nullptr)
        {
            const unsigned count = count_rule->get_count(
                walk.configuration, get_architecture().get_pe_type_description(walk.pe_type), &walk.pe_type, this);
            // The rule's count is unsigned and the parameter an int, so a larger value is capped
            // instead of turning negative.
            create_molecule_pe_group(
                walk,
                static_cast<int>(std::min<unsigned>(count, static_cast<unsigned>(std::numeric_limits<int>::max()))),
                std::string());
            return;
        }
    }

    const FIELD_VALUE* value =
        MORAVEL_DEVICE_DATA::get_value(&details, {"COUNT"}, MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
    ZAN_ASSERT(value != nullptr);
    const int total_pe_count = value->get_value_int();
    ZAN_ASSERT(total_pe_count >= 0);
    std::vector<std::string> boxes;
    if (const MORAVEL_DEVICE_DATA_NODE* boxes_node = details.get_child("BOXES"))
    {
        for (const auto& box : boxes_node->get_children())
            boxes.push_back(pe2_internal::node_text(*box));
    }
    // The boxes are part of the total, not in addition to it.
    ZAN_ASSERT_MSG(boxes.size() <= static_cast<size_t>(total_pe_count), "boxes.size() <= total_pe_count");
    // The instance name is mapped and gets the slash, so that the lookups below match the keys of
    // the stored groups.
    const std::string prefix = map_global_heat_source(PE_GLOBAL_HEAT_SOURCE(walk.instance)).str() + "/";

    std::set<std::string> deferred_named_pe_set;
    for (const std::string& box : boxes)
    {
        // The design already uses this box. It is left out here and counted below as an existing
        // named instance.
        if (count_existing_instances(walk.existing, walk.pe_type, prefix, box) != 0)
        {
            trace() << "    " << box << " (already exists)\n";
            continue;
        }
        const auto result = deferred_named_pe_set.insert(box);
        // A box name listed twice would fail here.
        ZAN_ASSERT(result.second);
    }
    // Signed and in 64 bits throughout: more existing unnamed instances than
    // deferred names leave no named group to make rather than a
    // wrapped-around count, and the instances of many rows may add up to
    // more than an int holds.
    const int64_t deferred_named_pes = static_cast<int64_t>(deferred_named_pe_set.size());
    // The boxes that were not deferred are those found to exist.
    const int64_t existing_named_pes = static_cast<int64_t>(boxes.size()) - deferred_named_pes;
    const int64_t existing_unnamed_pes = count_existing_instances(walk.existing, walk.pe_type, prefix, std::string());

    const int64_t unnamed_to_create =
        int64_t(total_pe_count) - existing_unnamed_pes - existing_named_pes - deferred_named_pes;
    // Held between 0 and the total, so the conversion to int loses nothing. With 0 the call only
    // writes a trace line.
    create_molecule_pe_group(walk, static_cast<int>(std::clamp<int64_t>(unnamed_to_create, 0, total_pe_count)),
                             std::string());

    const int64_t named_to_create =
        std::clamp<int64_t>(deferred_named_pes - existing_unnamed_pes, 0, deferred_named_pes);
    // The set is sorted, so the named groups are made in the order of their names. named_to_create
    // is at most the size of the set, which keeps the iterator within it.
    auto it = deferred_named_pe_set.begin();
    for (int64_t i = 0; i < named_to_create; ++i, ++it)
        create_molecule_pe_group(walk, 1, *it);
}

// Makes and stores one group for the current molecule. The values go on in layers, later ones
// replacing earlier ones: rails from the device data, transceiver voltages, unconfigured
// attributes and variables, the junction temperature, and at last the translations of the mapping
// rules. A change of that order changes which source wins. Nothing is made for a count of 0 or
// less, or for a molecule without a power model.
void PE_MANAGER_PE2::create_molecule_pe_group(HIERARCHY_WALK& walk, int count, const std::string& name)
{
    const PE_TYPE_ID& pe_type = walk.pe_type;
    if (count <= 0)
    {
        trace() << "    all instances in use\n";
        return;
    }
    // A 0 under the molecule's type in the block root marks a molecule without a power model. It
    // is tested before the models are fetched, because the asserts below expect the molecule to be
    // in them.
    if (walk.block_root->get_data(pe_type.type).to_float() == 0.0F)
    {
        trace() << "    no power model for this molecule\n";
        return;
    }

    if (walk.topcell_root == nullptr)
        walk.topcell_root = fetch_topcell_root(pe_type, walk.revision, TOPCELL_MODEL_TOPCELL);
    const UTN_DAG_NODE* topcell_root = walk.topcell_root;
    ZAN_ASSERT(topcell_root != nullptr);
    const UTN_DAG_NODE* molecule_utn = topcell_root->get_child(pe_type.type);
    ZAN_ASSERT(molecule_utn != nullptr);
    if (walk.topcell_root_supply_map == nullptr)
        walk.topcell_root_supply_map = fetch_topcell_root(pe_type, walk.revision, TOPCELL_MODEL_SUPPLY_MAP);
    const UTN_DAG_NODE* topcell_root_supply_map = walk.topcell_root_supply_map;
    ZAN_ASSERT(topcell_root_supply_map != nullptr);
    const UTN_DAG_NODE* molecule_utn_supply_map = topcell_root_supply_map->get_child(pe_type.type);
    ZAN_ASSERT(molecule_utn_supply_map != nullptr);
    // The dynamic model exists for the topcell as soon as one of its
    // molecules has one; it is fetched for the first molecule that needs it.
    const UTN_DAG_NODE* molecule_utn_dynamic = nullptr;
    // Asked per molecule, since one topcell can have molecules with and without a dynamic model.
    // Once it is known to have one, a missing node is an error.
    if (molecule_has_dynamic_model(pe_type, walk.revision))
    {
        if (walk.topcell_root_dynamic == nullptr)
            walk.topcell_root_dynamic = fetch_topcell_root(pe_type, walk.revision, TOPCELL_MODEL_DYNAMIC);
        ZAN_ASSERT(walk.topcell_root_dynamic != nullptr);
        molecule_utn_dynamic = walk.topcell_root_dynamic->get_child(pe_type.type);
        ZAN_ASSERT(molecule_utn_dynamic != nullptr);
    }

    PE_GROUP pe_group = create_pe2(pe_type.type, pe_type.top_level_type, walk.die, molecule_utn, molecule_utn_dynamic,
                                   static_cast<uint32_t>(count));
    // The die instance comes from the walk, because the group has no heat source until the next
    // step.
    set_power_element_rails(pe_group, *molecule_utn, *molecule_utn_supply_map, walk.die, walk.instance,
                            walk.temperature_grade, walk.package_path);
    set_global_heat_source(pe_group, walk.instance);
    // Names come only with a count of 1, as existing_instance_key demands of a group with a path.
    if (!name.empty())
        set_local_heat_source(pe_group, name);
    PE2* pe = pe_group.pe.get();
    ZAN_ASSERT(pe != nullptr);

    if (pe_type.top_level_type == s_topcell_xcvr)
    {
        pe2_internal::print_notice_once(
            s_xcvr_rails_notice_printed,
            "transceiver rail voltages come from the first powered transceiver channel row.");
        // Reads back the rail voltages set above, so it cannot move ahead of
        // set_power_element_rails.
        set_xcvr_rail_voltages(*pe, *molecule_utn, *walk.configuration);
    }

    // The section must be present for each molecule that gets this far.
    const MORAVEL_DEVICE_DATA_NODE* unconfigured =
        MORAVEL_DEVICE_DATA::find_node(walk.details, {"UNCONFIGURED_ATTRIBUTES"}, MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(unconfigured != nullptr);
    for (const auto& attribute : unconfigured->get_children())
    {
        const std::string attribute_name = pe2_internal::node_text(*attribute);
        const FIELD_VALUE* value = MORAVEL_DEVICE_DATA::get_value(attribute.get(), {"SETTING"},
                                                                  MORAVEL_DEVICE_DATA::FIND_NULL_IF_LAST_MISSING);
        ZAN_ASSERT(value != nullptr);
        if (value->get_type() != FIELD_DATA_TYPE::STRING)
        {
            trace() << "    " << attribute_name << " [ignoring non-string attribute]\n";
            continue;
        }
        // The device data's spelling is brought to lower case before set_pe_attribute looks the
        // name up.
        set_pe_attribute(*pe, pe_type, boost::algorithm::to_lower_copy(attribute_name), value->get_value_string());
    }

    pe2_internal::print_notice_once(s_unconfigured_variables_notice_printed,
                                    "variables without a translation take their setting from the device data.");
    // Each variable is a pair of variable type and signal, in that order, while the setting's name
    // puts the signal first: signal, two underscores, type.
    for (const PE2_VARIABLE& variable : pe->get_variables())
    {
        const std::string setting_name =
            std::string(utn_get_debug_string(variable.second)) + "__" + utn_get_debug_string(variable.first);
        const FIELD_VALUE* setting =
            MORAVEL_DEVICE_DATA::get_value(unconfigured, {setting_name, "SETTING"}, MORAVEL_DEVICE_DATA::FIND_NULL);
        // A variable without a setting starts at 0, and a translation below may still replace it.
        const double var_value = setting == nullptr ? 0.0 : setting->get_value_double();
        // Checked as a double, since converting a value beyond the range of float is undefined. A
        // value that is not a number fails as well.
        ZAN_ASSERT(var_value <= std::numeric_limits<float>::max());
        ZAN_ASSERT(var_value >= std::numeric_limits<float>::lowest());
        pe->set_variable(variable.second, variable.first, static_cast<float>(var_value));
    }
    // Only a default: a temperature rule applied below replaces it.
    pe->set_temperature(walk.junction_temperature);

    // Last of the value steps, so that mapping rules win over the device data. The group is a
    // single one, hence index 0, and a missing temperature rule is fine because the junction
    // temperature is set.
    if (walk.rules->has_pe_mappings(pe_type))
    {
        const PE_MAPPING_CHAIN chain = get_pe_mapping_chain(walk.config_type, pe_type);
        apply_pe_translations(pe_type, pe_group, walk.config_type, *walk.configuration, 0, chain, true, false);
        apply_rail_voltage_translations(pe_type, pe_group, *walk.configuration, 0, chain, true);
    }

    pe_group.data.hier_categories.push_back(
        m_pdev_manager.get_molecule_category(*pe, walk.die, walk.revision).hier_category);
    trace() << "    group of " << pe_group.instances << (name.empty() ? std::string() : " " + name) << "\n";
    store_group(walk.config_type, walk.config_id, std::move(pe_group));
}

// Checks that a group's path, boxes and heat source fit together, and collects all findings
// instead of stopping at the first. A path goes with a valid element box and 1 instance, no path
// with no valid box; a group off the core needs a die box, one on the core must have none. A group
// without an element is reported as well, so the element is not used before it is tested.
void PE_MANAGER_PE2::validate_pe_group(const PE_GROUP& group, PE_VALIDATION& validation)
{
    ++validation.groups;
    validation.instances += group.instances;
    const PE2* pe = group.pe.get();
    const std::string& hs = group.data.global_hs.str();
    std::vector<std::string> findings;
    if (pe == nullptr)
        findings.push_back(" : has null PE");
    if (!group.instance_path.empty())
    {
        if (!group.data.pe_bounding_box.is_valid())
            findings.push_back(" : has non-empty instance path but invalid PE box");
        if (group.instances != 1)
        {
            findings.push_back(" : has non-empty instance path but num_instances=" + std::to_string(group.instances) +
                               " (must be 1)");
        }
    }
    else if (group.data.pe_bounding_box.is_valid())
    {
        findings.push_back(" : has empty instance path but valid PE box ");
    }
    const bool unchecked_base_device = validation.base_device == s_unchecked_base_device;
    if (unchecked_base_device)
        pe2_internal::print_notice_once(s_die_box_check_notice_printed,
                                        "the die-box check is skipped for this base device.");
    else if (hs != pe2_internal::s_core_heat_source && !group.data.die_bounding_box.is_valid())
        findings.push_back(" : is off the core die but has an invalid die box");
    // Applies to the unchecked base device too, which is spared only the two checks for groups off
    // the core.
    if (hs == pe2_internal::s_core_heat_source && group.data.die_bounding_box.is_valid())
        findings.push_back(" : is on the core die but has a valid die box ");
    if (unchecked_base_device)
    {
        pe2_internal::print_notice_once(s_sector_check_notice_printed,
                                        "the sector-table check is skipped for this base device.");
    }
    else if (hs != pe2_internal::s_core_heat_source)
    {
        // The sector lookup is done once per heat source and report. An empty text stands for a
        // heat source without a finding, so later groups at the same place reuse either result.
        const auto known = validation.sector_findings.try_emplace(hs);
        std::string& sector_finding = known.first->second;
        if (known.second)
        {
            const MORAVEL_DEVICE_DATA_NODE* sectors_node = get_sectors_node();
            ZAN_ASSERT(sectors_node != nullptr);
            const MORAVEL_DEVICE_DATA_NODE* sector =
                find_device_data_node_by_text(sectors_node, hs, MORAVEL_DEVICE_DATA::FIND_NULL);
            if (sector == nullptr)
                sector_finding = " : global heat source '" + std::string("'") + " not found in sector table";
            else if (pe2_internal::node_text(*sector) != hs)
                sector_finding = " : global heat source '" + std::string("'") + " is not set to internal name";
        }
        if (!sector_finding.empty())
            findings.push_back(sector_finding);
    }
    if (findings.empty())
        return;

    // The type can only be named if there is an element.
    const std::string type_text =
        pe == nullptr ? std::string("<no element>") : PE_TYPE_ID(pe->get_top_level_type(), pe->get_type()).to_string();
    for (const std::string& finding : findings)
    {
        trace() << finding << "\n";
        validation.findings.push_back(type_text + " at " + hs + "/" + group.instance_path + finding);
    }
}

// Validates the stored groups and throws if there are findings. Groups that passed are marked with
// the number of the round, so repeated reports on an unchanged device cost only the rows stored
// since. When a new round starts, the higher number makes all earlier marks invalid at once,
// without a visit to the groups.
void PE_MANAGER_PE2::get_validation_report()
{
    PE_VALIDATION validation;
    validation.base_device = get_main_field_hidden_base_device();
    // A group that passed in this round passes again; a new base device,
    // tree or main package starts a new round.
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> tree = MORAVEL_DEVICE_DATA::get_root();
    PDEV_ZANM_MANAGER::PATH package_path = get_main_package_path();
    VALIDATION_ROUND& round = m_validation_round;
    // Number 0 means that no report has been made yet, so the first call always starts a round.
    const bool new_round = round.number == 0 || round.base_device != validation.base_device || round.tree != tree ||
                           round.package_path != package_path;
    if (new_round)
    {
        ++round.number;
        round.base_device = validation.base_device;
        round.tree = std::move(tree);
        round.package_path = std::move(package_path);
    }
    const auto check = [&](PE_GROUP& group) {
        // Passed in this round already: the group is only counted for the closing trace line.
        if (group.data.validated_round == round.number && group.pe != nullptr)
        {
            ++validation.groups;
            validation.instances += group.instances;
            return;
        }
        // The number of findings before and after tells whether this group added one. Only a group
        // without findings gets the mark, so a failed one is checked again by the next report.
        const size_t findings = validation.findings.size();
        validate_pe_group(group, validation);
        if (validation.findings.size() == findings)
            group.data.validated_round = round.number;
    };
    // Within a round only the groups stored since the last report that
    // passed can be unchecked, so only their configurations are visited.
    if (!new_round)
    {
        for (const auto& [config_type, ids] : m_unvalidated_ids)
            for (const uint32_t config_id : ids)
                for_each_pe_group(*this, config_type, config_id, check);
    }
    // A new round checks every group; so does a report with findings, so that
    // they are listed in the store's order whichever groups are new.
    if (new_round || !validation.findings.empty())
    {
        // The walk over all groups counts and reports from the start, so the results of the
        // partial walk are dropped to avoid listing them twice.
        validation.groups = 0;
        validation.instances = 0;
        validation.findings.clear();
        for_each_pe_group(*this, check);
    }
    const bool validation_passed = validation.findings.empty();
    // After a failure the rows stay listed, and the next report in the same round visits them
    // again.
    if (validation_passed)
        m_unvalidated_ids.clear();
    if (!validation_passed)
    {
        std::ostringstream findings;
        for (size_t i = 0; i < validation.findings.size(); ++i)
            findings << (i == 0 ? "" : "\n") << validation.findings[i];
        // The findings are thrown and caught at once so that they become the nested cause of the
        // outer exception. A handler has to unwrap the nested one to get the list, one finding per
        // line.
        try
        {
            throw ZAN_EXCEPTION(findings.str(), __FILE__, __LINE__);
        }
        catch (const ZAN_EXCEPTION&)
        {
            std::throw_with_nested(ZAN_EXCEPTION("validation_passed", __FILE__, __LINE__));
        }
    }
    // Within a round the numbers cover the visited rows only, not the whole store.
    trace() << "Validation PASSED: " << validation.groups << " PE_GROUPs covering " << validation.instances << " PEs\n";
}
