// The second-generation element manager: its construction, the device-data
// paths and fields of the selected part, the mapping chains of element
// types, the engine models of topcells and die blocks, and the developer
// dumps. The elements are made in pe_manager_pe2_creation.cpp and
// pe_manager_pe2_hierarchy.cpp, powered in pe_manager_pe2_power.cpp and
// pe_manager_pe2_rail_currents.cpp, placed and solved in
// pe_manager_pe2_thermal.cpp, and asked in pe_manager_pe2_queries.cpp and
// pe_manager_pe2_io_banks.cpp.

#include "pe_manager_pe2.h"

#include "configuration_mapping_rules.h"
#include "debug_message.h"
#include "field_type_id.h"
#include "field_value.h"
#include "field_value_string.h"
#include "helpers.h"
#include "ini_settings.h"
#include "moravel_device_data.h"
#include "pe_manager_pe2_internal.h"
#include "pe_mapping_rules.h"
#include "resource_count.h"
#include "translation_rule.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe_model_nodes.h"
#include "pwx_pe/pe_pe2_dump_printer.h"

#include <QSaveFile>
#include <QString>

#include <filesystem>
#include <sstream>
#include <utility>

#include <boost/algorithm/string/trim.hpp>
#include <boost/iostreams/device/null.hpp>
#include <boost/iostreams/stream.hpp>

// Turns the main configuration's fields into device-data paths, follows the inheritance of mapping
// rules, and loads the engine's model trees for topcells and die blocks. A mapping chain is made
// first; the device revision is read from the first rule along it, and that revision then picks
// the model names from which a topcell root is fetched. The trees belong to the manager's node
// table, so the node pointers handed out are borrowed. Answers about dynamic models are cached per
// die type and block model. The developer dumps at the end read the finished groups and change
// none of them.
template class PE_MANAGER<PE2, PE2_DATA>;

// The base is built first, so the family name is already available when the node table and the
// power-device manager are each set up with it.
PE_MANAGER_PE2::PE_MANAGER_PE2(ZAN_FAMILY family)
    : PE_MANAGER<PE2, PE2_DATA>(family),
      m_utnodes(new PE_MICRO_TNODES(get_debug_family_name())),
      m_dynamic_model_cache(),
      m_evaluation_mode(PE_EVALUATION_MODE_MAXIMUM),
      m_pdev_manager(get_debug_family_name())
{
    ZAN_ASSERT(m_utnodes != nullptr);
}

// Members go in reverse order of declaration: the element models, keyed by nodes of the trees in
// m_utnodes, are gone before those trees are.
PE_MANAGER_PE2::~PE_MANAGER_PE2() = default;

std::ostream& PE_MANAGER_PE2::trace()
{
    // Nothing reads the trace: the stream is marked failed once, so that
    // writing to it skips the formatting of every number as well.
    static boost::iostreams::stream<boost::iostreams::null_sink> s_trace{boost::iostreams::null_sink()};
    // A static initialiser runs once, on the first call, so later calls pay nothing for it. The
    // bad bit has to stay set: a caller that cleared the stream's state would bring the formatting
    // back for everyone.
    static const bool s_failed = [] {
        s_trace.setstate(std::ios::badbit);
        return true;
    }();
    static_cast<void>(s_failed);
    return s_trace;
}

std::string PE_MANAGER_PE2::get_core_heat_source_name()
{
    return pe2_internal::s_core_heat_source;
}

std::string PE_MANAGER_PE2::get_device_znum()
{
    ZAN_CONFIGURATION* main = get_main_configuration();
    ZAN_ASSERT(main != nullptr);
    const FIELD_VALUE* value = main->get_field_value(FIELD_TYPE_ID("main", "device_znum"));
    ZAN_ASSERT(value != nullptr);
    return value->get_value_string();
}

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_main_package_path()
{
    // After ROOT and ZAN_DATA the path alternates between a table name and the key of the row
    // chosen in it, so the order of the entries is the nesting of the tables.
    return {"ROOT",        "ZAN_DATA",
            "FAMILIES",    get_main_field_family(),
            "DEVICES",     get_main_field_device(),
            "XCVR_GRADES", get_main_field_xcvr_grade(),
            "PACKAGES",    get_main_field_package()};
}

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_configuration_package_path(const ZAN_CONFIGURATION& configuration,
                                                                       const std::string& config_type)
{
    // The four ids are asked for in the order in which the path below uses their texts by index: 0
    // family, 1 device, 2 transceiver grade, 3 package. Reordering one list without the other
    // would build a path to the wrong row.
    const std::vector<std::string> field_values =
        configuration.get_field_texts({FIELD_TYPE_ID("main", "family"), FIELD_TYPE_ID("main", "device"),
                                       FIELD_TYPE_ID("main", "xcvr_grade"), FIELD_TYPE_ID("main", "package")},
                                      config_type, s_missing_field_hint);
    ZAN_ASSERT(field_values.size() == 4);
    return {"ROOT",          "ZAN_DATA",    "FAMILIES",      field_values[0], "DEVICES",
            field_values[1], "XCVR_GRADES", field_values[2], "PACKAGES",      field_values[3]};
}

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_dice_path()
{
    return {"ROOT", "ZAN_DATA", "DICE"};
}

PDEV_ZANM_MANAGER::PATH PE_MANAGER_PE2::get_io_banks_path()
{
    // The package path comes back by value, so appending to it here affects no other user of that
    // path.
    PDEV_ZANM_MANAGER::PATH path = get_main_package_path();
    path.push_back("IO_BANKS");
    return path;
}

std::string PE_MANAGER_PE2::get_main_device_revision()
{
    // The revision sits directly under the device, above the transceiver grades and packages, so
    // neither of those two fields plays a part in it.
    const FIELD_VALUE* revision =
        MORAVEL_DEVICE_DATA::get_value(MORAVEL_DEVICE_DATA::get_root().get(),
                                       {"ROOT", "ZAN_DATA", "FAMILIES", get_main_field_family(), "DEVICES",
                                        get_main_field_device(), "DEVICE_REVISION"},
                                       MORAVEL_DEVICE_DATA::FIND_THROW);
    ZAN_ASSERT(revision != nullptr);
    return revision->get_value_string();
}

ZAN_CONFIGURATION* PE_MANAGER_PE2::get_configuration_checked(const std::string& config_type, unsigned config_id)
{
    // Read through the list itself: an empty entry must fail its own check
    // rather than be bound to a reference.
    const auto found = m_configurations.find(config_type);
    ZAN_ASSERT_MSG(found != m_configurations.end(),
                   "No configuration found for configuration type \"" + config_type + "\"");
    const CONFIGURATION_LIST& configurations = found->second;
    // Ids count from 0: with three configurations, 0 to 2 pass and 3 fails. An empty list refuses
    // even id 0.
    ZAN_ASSERT_MSG(config_id < configurations.size(), "Element with configuration ID \"" + std::to_string(config_id) +
                                                          "\" doesn't exist for configuration type \"" + config_type +
                                                          "\"");
    // The list keeps ownership; the caller gets a plain pointer that is good only while the entry
    // stays in the list.
    ZAN_CONFIGURATION* config_ptr = configurations[config_id].get();
    ZAN_ASSERT(config_ptr != nullptr);
    return config_ptr;
}

PE_MANAGER_PE2::PE_MAPPING_CHAIN PE_MANAGER_PE2::get_pe_mapping_chain(const std::string& config_type,
                                                                      const PE_TYPE_ID& pe_type) const
{
    PE_MAPPING_CHAIN chain{{config_type, pe_type}};
    const PE_MAPPING_RULES* mapping =
        &get_architecture().get_configuration_mapping_rules(config_type)->get_existing(pe_type);
    // A type X in configuration A that inherits from Y in B, which inherits from nothing, gives
    // the chain (A, X), (B, Y). The walk stops only at rules without a parent configuration, so
    // the INHERITS pairs must not form a circle.
    while (!mapping->inherits.config.empty())
    {
        const PE_MAPPING_RULES::INHERITS& parent = mapping->inherits;
        // A parent configuration named without a valid element type and topcell is an error here,
        // while find_count_rule takes the same state as the end of the chain.
        ZAN_ASSERT((parent.pe.type != UTN_MICRO_TNODES_INVALID) &&
                   (parent.pe.top_level_type != UTN_MICRO_TNODES_INVALID));
        chain.emplace_back(parent.config, parent.pe);
        mapping = &get_architecture().get_configuration_mapping_rules(parent.config)->get_existing(parent.pe);
    }
    return chain;
}

RESOURCE_COUNT* PE_MANAGER_PE2::find_count_rule(const PE_MAPPING_RULES& mapping) const
{
    const PE_MAPPING_RULES* m = &mapping;
    // The mapping's own count is looked at before any parent's, so a type overrides what it
    // inherits. The rule returned stays owned by the mapping that holds it.
    while (m->instance_count == nullptr)
    {
        const PE_MAPPING_RULES::INHERITS& parent = m->inherits;
        if (parent.config.empty() || parent.pe.type == UTN_MICRO_TNODES_INVALID ||
            parent.pe.top_level_type == UTN_MICRO_TNODES_INVALID)
            return nullptr;
        m = &get_architecture().get_configuration_mapping_rules(parent.config)->get_existing(parent.pe);
    }
    return m->instance_count.get();
}

std::string PE_MANAGER_PE2::get_device_revision(const PE_TYPE_ID& pe_type,
                                                const std::string& config_type,
                                                ZAN_CONFIGURATION& configuration,
                                                const PE_MAPPING_CHAIN& chain,
                                                bool use_rule_manager)
{
    PE_MANAGER_INTERFACE* rule_manager = use_rule_manager ? this : nullptr;
    // The revision is asked for the type as a whole, before any instance is known, so the rule
    // receives an empty path and index 0. The path is a named variable because its address is
    // passed.
    const std::string instance_path;
    for (const auto& [chain_config_type, chain_pe_type] : chain)
    {
        // The rule is looked up under the ancestor's configuration and type but evaluated below
        // with the pe_type originally asked for, so an inherited rule still answers for the
        // inheriting type.
        TRANSLATION_RULE* rule = get_architecture()
                                     .get_configuration_mapping_rules(chain_config_type)
                                     ->get_device_revision_translation(chain_pe_type);
        if (rule == nullptr)
            continue;
        FIELD_VALUE_STRING revision;
        pe2_internal::execute_for_element(*rule, configuration, rule_manager, pe_type, &instance_path, 0, nullptr,
                                          nullptr, nullptr, revision);
        // The nearest rule decides, whatever text it yields; ancestors further along are not
        // asked, even when the text is empty.
        return revision.get_value_string();
    }
    throw ZAN_EXCEPTION("Did not find device revision translation rule for PE type \"" +
                            std::string(utn_get_debug_string(pe_type.die_type)) + ":" +
                            utn_get_debug_string(pe_type.top_level_type) + ":" + utn_get_debug_string(pe_type.type) +
                            "\" in configuration \"" + config_type + "\", nor in any of its ancestors.",
                        __FILE__, __LINE__);
}

const UTN_DAG_NODE* PE_MANAGER_PE2::fetch_topcell_root(const PE_TYPE_ID& pe_type, const std::string& revision, int kind)
{
    // The kind arrives as a plain int, so a value outside the enum is possible. Without this check
    // it would fall through to the plain topcell model.
    ZAN_ASSERT_MSG(kind == TOPCELL_MODEL_DYNAMIC || kind == TOPCELL_MODEL_TOPCELL || kind == TOPCELL_MODEL_SUPPLY_MAP,
                   "Unknown topcell model kind " + std::to_string(kind));
    // This is the only path that returns null; a missing root fails further down. Callers can
    // therefore read null as "this molecule has no dynamic model" rather than as a failed load.
    if (kind == TOPCELL_MODEL_DYNAMIC && !molecule_has_dynamic_model(pe_type, revision))
        return nullptr;
    // The model names depend on revision, die and topcell but not on the molecule, so all
    // molecules of one topcell get the same root and the caller must still find its own node under
    // it.
    const PDEV_TOPCELL_MODELS models =
        m_pdev_manager.retrieve_model_name_for_topcell(revision, pe_type.die_type, pe_type.top_level_type);
    // The defaults serve the plain topcell model, which has an empty variant; the two other kinds
    // replace both model and variant.
    std::string model = models.topcell_model;
    std::string variant;
    if (kind == TOPCELL_MODEL_DYNAMIC)
    {
        model = models.dynamic_model;
        variant = "dynamic";
    }
    else if (kind == TOPCELL_MODEL_SUPPLY_MAP)
    {
        model = models.supply_model;
        variant = "supply_map";
    }
    const UTN_DAG_NODE* topcell_root =
        m_utnodes->fetch_micro_tnodes_dag(utn_get_debug_string(pe_type.top_level_type), model, variant, true)
            .get_root();
    ZAN_ASSERT(topcell_root != nullptr);
    return topcell_root;
}

bool PE_MANAGER_PE2::molecule_has_dynamic_model(const PE_TYPE_ID& pe_type, const std::string& revision)
{
    const std::string& model_id =
        m_pdev_manager.get_model_id_for_die(pe_type.die_type, pe2_internal::s_node_block, revision);
    // The cache key is the block model, not the revision, so revisions that resolve to the same
    // block model share one table.
    const UTN_MICRO_TNODES_ENUM block = HELPERS::utn_enum_by_name(model_id);
    // This may add an empty entry for the die type. That does no harm: a block counts as cached
    // only when its own set is found.
    MOLECULES_BY_BLOCK& blocks = m_dynamic_model_cache[pe_type.die_type];
    const auto cached = blocks.find(block);
    if (cached != blocks.end())
        return cached->second.count(pe_type.type) != 0;

    // The first question about a block reads its whole table, which answers later questions about
    // every other molecule of that block as well.
    const UTN_DAG_NODE* root = get_die_block_root(pe_type.die_type, model_id);
    const UTN_DAG_CHILDREN* molecules = root->get_children();
    ZAN_ASSERT(molecules != nullptr);
    // The set is kept only once the whole table has been read, so that a
    // faulty entry fails every question rather than leaving half an answer.
    MOLECULE_SET with_dynamic_model;
    for (auto entry = mtl_hash_begin(*molecules); entry != molecules->end(); ++entry)
    {
        const UTN_DAG_NODE* molecule_node = entry->second;
        ZAN_ASSERT(molecule_node != nullptr);
        // The value is stored in the root under the same key as the child. The comparison is
        // strict: a molecule with 1.0 has no dynamic model, one with 2.0 has.
        if (root->get_data(entry->first).to_float() > 1.0F)
            with_dynamic_model.insert(molecule_node->get_type());
    }
    // A block in which no molecule qualifies is stored as an empty set, so it too is read only
    // once.
    return blocks.emplace(block, std::move(with_dynamic_model)).first->second.count(pe_type.type) != 0;
}

const UTN_DAG_NODE* PE_MANAGER_PE2::get_die_block_root(UTN_MICRO_TNODES_ENUM die_type, const std::string& model_id)
{
    // Any failure to find the die's tree or its block ends in an assertion, so callers use the
    // result without a null check. Being virtual, this is also where a derived manager can supply
    // another block to molecule_has_dynamic_model.
    const UTN_DAG_NODE* die_root =
        m_utnodes->fetch_micro_tnodes_dag(utn_get_debug_string(die_type), model_id, std::string(), true).get_root();
    ZAN_ASSERT(die_root != nullptr);
    const UTN_DAG_NODE* block_root = die_root->move_to_node(1, pe2_internal::s_node_block);
    ZAN_ASSERT(block_root != nullptr);
    return block_root;
}

void PE_MANAGER_PE2::dump(std::ostream& out)
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    // Both switches are tested before the savings are asked for, so an ordinary run does none of
    // that calculation.
    if (!settings.ini_is_on(INI_SETTINGS::s_dump_mos_savings) || !settings.ini_is_on("get_developer_rights"))
        return;
    out << "0,MOS_SAVINGS," << get_statistical_leakage_savings() << "\n";
}

namespace
{
// The pieces of a comma-separated filter, trailing blanks removed and
// lower-cased.
std::vector<std::string> filter_names(const std::string& key)
{
    std::string text = INI_SETTINGS::get().get_setting(key);
    boost::algorithm::trim_right(text);
    std::vector<std::string> names;
    // An empty setting must give an empty list, which the callers read as "no filter". Splitting
    // it regardless could yield one empty name and filter everything out. A setting of "A,B"
    // followed by blanks gives "a" and "b".
    if (!text.empty())
        HELPERS::split_lowercase(text, ',', &names);
    return names;
}

std::unordered_set<UTN_MICRO_TNODES_ENUM> filter_types(const std::string& key)
{
    std::unordered_set<UTN_MICRO_TNODES_ENUM> types;
    for (const std::string& name : filter_names(key))
        types.insert(HELPERS::utn_enum_by_name(name));
    return types;
}

// A file name without any folder part: the dump may only write into the
// working directory.
bool is_bare_file_name(const std::string& name)
{
    // "." and ".." contain no separator, so they need tests of their own. Both slash styles are
    // refused on every platform: "dump.txt" passes, "../dump.txt" and "a\b" do not.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           !std::filesystem::path(name).is_absolute();
}
} // namespace

void PE_MANAGER_PE2::dump_power_element_details()
{
    const INI_SETTINGS& settings = INI_SETTINGS::get();
    const std::string file_name = settings.get_setting(INI_SETTINGS::s_putil_pe2_dump_after_file);
    if (file_name.empty() || !settings.ini_is_on("get_developer_rights"))
        return;
    if (!is_bare_file_name(file_name))
    {
        // A bad name is reported and skipped instead of thrown, so a wrong developer setting does
        // not stop the run.
        print_debug_message(1, "The element dump was not written: \"%s\" is not a plain file name.", file_name.c_str());
        return;
    }
    const std::unordered_set<UTN_MICRO_TNODES_ENUM> topcells = filter_types(INI_SETTINGS::s_putil_topcell_filter);
    const std::unordered_set<UTN_MICRO_TNODES_ENUM> molecules =
        filter_types(INI_SETTINGS::s_putil_power_molecule_filter);
    const std::vector<std::string> config_filter = filter_names(INI_SETTINGS::s_putil_config_filter);

    std::vector<PE_PE2_DUMP_PRINTER::PE2_DUMP_CONTAINER> containers;
    // The filters combine: a group is kept only if it passes both the topcell and the molecule
    // filter, an empty filter passing everything. The element is asserted first, so a group
    // without one fails even when the filters would have dropped it.
    const auto collect = [&](const PE_GROUP& group) {
        const std::shared_ptr<PE2>& pe = group.pe;
        ZAN_ASSERT(pe != nullptr);
        if (!topcells.empty() && topcells.count(pe->get_top_level_type()) == 0)
            return;
        if (!molecules.empty() && molecules.count(pe->get_type()) == 0)
            return;
        PE_PE2_DUMP_PRINTER::PE2_DUMP_CONTAINER container;
        container.molecule_type = pe->get_type();
        container.topcell_type = pe->get_top_level_type();
        container.die_type = group.data.die_type;
        container.pe = pe;
        // The rail powers are copied as the group holds them, not multiplied by the instances,
        // which the container carries separately.
        for (const auto& rail_power : group.data.rail_powers)
        {
            container.static_power[rail_power.first] = rail_power.second.static_power;
            container.dynamic_power[rail_power.first] = rail_power.second.dynamic_power;
        }
        // The flags are set for a group without rail powers as well, so its empty tables count as
        // given.
        container.static_power_set = true;
        container.dynamic_power_set = true;
        container.instance_path = group.instance_path;
        container.instances = group.instances;
        containers.push_back(std::move(container));
    };
    // The filter names arrive in lower case and are used as configuration types in that spelling.
    // The list is not made unique, so a name given twice is walked twice.
    if (config_filter.empty())
        for_each_pe_group(*this, collect);
    else
        for (const std::string& config_type : config_filter)
            for_each_pe_group(*this, config_type, collect);

    // This must come before the path is built, because it fills m_working_directory.
    const bool directory_known = fill_working_directory();
    ZAN_ASSERT_MSG(directory_known,
                   "getcwd failed. Likely reason is that this tool was run from a path that is too long.");
    const std::string path = (m_working_directory / file_name).string();
    // The setting switches aggregation off while the printer's argument switches it on, hence the
    // negation.
    const PE_PE2_DUMP_PRINTER printer(path, !settings.ini_is_on(INI_SETTINGS::s_putil_pe2_dump_disable_aggregation));
    // The whole dump is printed into memory before the file is opened, so a failure in the printer
    // leaves an earlier dump untouched.
    std::ostringstream text;
    printer.print(text, containers);
    const std::string bytes = text.str();
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
    // writing or committing fails, the exception leaves the previous file in place.
    QSaveFile file(QString::fromStdString(path));
    // The order of the tests matters: a short write, fewer bytes than asked for, counts as a
    // failure and stops the chain before commit could put a truncated dump in place.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
    {
        throw ZAN_EXCEPTION("The element dump cannot be written to \"" + path + "\"", __FILE__, __LINE__);
    }
}
