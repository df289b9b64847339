/*
 * Turns a family's architecture file into a registered object and answers lookups on it. load goes
 * through read_document, which prepares a parser and hands it to a callback, and then through
 * create, which registers an empty architecture and lets the parser's section readers fill it
 * through the adders. The index of configurations by field is built last, from the finished
 * configuration descriptions. Adders that take a key test for a duplicate before they change a
 * table, and the asserting lookups rest on find_owned, whose null result they turn into a failed
 * assertion.
 */
#include "zan_architecture.h"

#include "configuration_mapping_rules.h"
#include "field_data_type.h"
#include "field_type_description.h"
#include "field_value.h"
#include "global_validation_rule.h"
#include "ini_settings.h"
#include "pe_type_description.h"
#include "xml_parser_zan.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <QScopeGuard>

#include <utility>

// get_architecture and install index this map with operator[], so a family may have an entry that
// holds null. Test the pointer, not the presence of the key.
std::unordered_map<ZAN_FAMILY, std::unique_ptr<ZAN_ARCHITECTURE>> ZAN_ARCHITECTURE::s_architectures;

namespace
{
// The owned object under a key, or null.
template <typename MAP>
typename MAP::mapped_type::pointer find_owned(const MAP& map, const typename MAP::key_type& key)
{
    // A key stored with a null pointer gives the same result as an absent key, so callers cannot
    // tell the two apart.
    const auto iter = map.find(key);
    return iter == map.end() ? nullptr : iter->second.get();
}
} // namespace

ZAN_ARCHITECTURE::ZAN_ARCHITECTURE(ZAN_FAMILY family) : m_family(family)
{
    ZAN_ASSERT(m_family != ZAN_FAMILY::INVALID);
}

// Defaulted here and not in the header, which only forward-declares the owned types: unique_ptr
// needs the complete types to delete them.
ZAN_ARCHITECTURE::~ZAN_ARCHITECTURE() = default;

ZAN_ARCHITECTURE* ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY family)
{
    ZAN_ASSERT(s_architectures[family] != nullptr);
    return s_architectures[family].get();
}

void ZAN_ARCHITECTURE::load(ZAN_FAMILY family, const LOAD_CALLBACK& callback)
{
    // Capturing callback by reference is enough, because read_document runs this lambda before it
    // returns. create comes first, so the callback already finds the new architecture through
    // get_architecture.
    read_document(family, [family, &callback](XML_PARSER_ZAN& parser) {
        create(family, parser);
        if (callback)
            callback(parser);
    });
}

void ZAN_ARCHITECTURE::read_document(ZAN_FAMILY family, const LOAD_CALLBACK& callback)
{
    XML_PARSER_ZAN parser;
    // Set before the load, so that the overrides are in place when the document is read.
    parser.set_overrides(INI_SETTINGS::get());
    parser.load(family);
    // Called without a test: an empty std::function throws std::bad_function_call here, whereas
    // load accepts one and skips it.
    callback(parser);
}

void ZAN_ARCHITECTURE::create(ZAN_FAMILY family, XML_PARSER_ZAN& parser)
{
    auto created = std::make_unique<ZAN_ARCHITECTURE>(family);
    // Taken before the move below; moving the unique_ptr passes on ownership but leaves the object
    // at its address, so the reference stays good while the registry owns it.
    ZAN_ARCHITECTURE& architecture = *created;
    // Null on a family's first load. It must be declared before the guard: locals are destroyed in
    // reverse order, so the guard still finds it when a section throws.
    std::unique_ptr<ZAN_ARCHITECTURE> previous = install(family, std::move(created));
    // A half-read architecture is never left in the family's place.
    auto restore = qScopeGuard([family, &previous] { install(family, std::move(previous)); });
    // Field types before their import rules, which are attached to them.
    parser.parse_power_elements(architecture);
    parser.parse_translation_rules(architecture);
    parser.parse_fields(family, architecture);
    parser.parse_import_rules(architecture);
    parser.parse_global_rules(architecture);
    parser.parse_configurations(architecture);
    parser.parse_pages(architecture);
    // Needs the descriptions that parse_configurations has added, and still runs under the guard.
    architecture.build_field_configurations();
    // Placed after the last step that can fail. From here on the new architecture stays, and
    // previous is destroyed on return.
    restore.dismiss();
}

std::unique_ptr<ZAN_ARCHITECTURE> ZAN_ARCHITECTURE::install(ZAN_FAMILY family,
                                                            std::unique_ptr<ZAN_ARCHITECTURE> architecture)
{
    // Null is accepted because the guard in create puts back null when the family had no
    // architecture before.
    ZAN_ASSERT(architecture == nullptr || architecture->get_family() == family);
    // Moving out leaves null in the entry, so the assignment below destroys nothing. When the
    // caller drops the result, as the guard in create does, the replaced object is destroyed
    // there.
    std::unique_ptr<ZAN_ARCHITECTURE> previous = std::move(s_architectures[family]);
    s_architectures[family] = std::move(architecture);
    return previous;
}

void ZAN_ARCHITECTURE::add_pe_type_description(const PE_TYPE_ID& pe_type_id,
                                               std::unique_ptr<PE_TYPE_DESCRIPTION>&& description)
{
    // Tested before the emplace, because emplace may move from its argument even when the key
    // exists and nothing is inserted.
    ZAN_ASSERT_MSG(m_pe_type_descriptions.find(pe_type_id) == m_pe_type_descriptions.end(),
                   "PE type description for pe \"" + pe_type_id.to_string() + "\" already exists");
    m_pe_type_descriptions.emplace(pe_type_id, std::move(description));
}

void ZAN_ARCHITECTURE::add_configuration_mapping_rules(const std::string& rule_name,
                                                       std::unique_ptr<CONFIGURATION_MAPPING_RULES>&& rules)
{
    ZAN_ASSERT_MSG(m_mapping_rules.find(rule_name) == m_mapping_rules.end(),
                   "Mapping rule with the name \"" + rule_name + "\" already exists");
    m_mapping_rules.emplace(rule_name, std::move(rules));
}

void ZAN_ARCHITECTURE::add_field_type_description(const FIELD_TYPE_ID& field_type_id,
                                                  std::unique_ptr<FIELD_TYPE_DESCRIPTION>&& description)
{
    ZAN_ASSERT_MSG(m_field_type_descriptions.find(field_type_id) == m_field_type_descriptions.end(),
                   "Field type description for field type \"" + field_id_to_string(field_type_id) +
                       "\" already exists");
    m_field_type_descriptions.emplace(field_type_id, std::move(description));
}

void ZAN_ARCHITECTURE::add_global_validation_rule(std::unique_ptr<GLOBAL_VALIDATION_RULE>&& rule)
{
    m_global_rules.push_back(std::move(rule));
}

void ZAN_ARCHITECTURE::add_configuration_description(const std::string& config_type_name,
                                                     std::unique_ptr<ZAN_CONFIGURATION_DESCRIPTION>&& description)
{
    ZAN_ASSERT_MSG(m_configuration_descriptions.find(config_type_name) == m_configuration_descriptions.end(),
                   "Configuration description with the name: " + config_type_name + " already exists!");
    m_configuration_descriptions.emplace(config_type_name, std::move(description));
}

void ZAN_ARCHITECTURE::add_page(const std::string& page, const std::string& user_name)
{
    std::unique_ptr<FIELD_VALUE> page_object = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    page_object->set_value_string(page);
    page_object->replace_user_string(user_name);
    // Both containers are still untouched here, so a refusal only drops the local page object.
    // They are extended together, which keeps each page name once in the order list.
    ZAN_ASSERT_MSG(m_page_names.find(page) == m_page_names.end(), "Page name \"" + page + "\" already exists");
    m_page_names.emplace(page, std::move(page_object));
    m_page_order.push_back(page);
}

void ZAN_ARCHITECTURE::build_field_configurations()
{
    for (const auto& configuration : m_configuration_descriptions)
    {
        // A set per field: if configurations A and B both list field F, F maps to {A, B}, and a
        // field listed twice by A still counts once. Existing entries are not cleared.
        for (const FIELD_TYPE_ID& field : configuration.second->get_fields())
            m_field_configurations[field].insert(configuration.first);
    }
}

CONFIGURATION_MAPPING_RULES* ZAN_ARCHITECTURE::get_configuration_mapping_rules(const std::string& config_type) const
{
    CONFIGURATION_MAPPING_RULES* rules = find_owned(m_mapping_rules, config_type);
    ZAN_ASSERT_MSG(rules != nullptr,
                   "No configuration mapping rules found for configuration type \"" + config_type + "\"");
    return rules;
}

ZAN_CONFIGURATION_DESCRIPTION* ZAN_ARCHITECTURE::get_configuration_description(const std::string& config_type) const
{
    ZAN_CONFIGURATION_DESCRIPTION* description = find_owned(m_configuration_descriptions, config_type);
    ZAN_ASSERT_MSG(description != nullptr,
                   "No configuration description found for configuration type \"" + config_type + "\"");
    return description;
}

FIELD_TYPE_DESCRIPTION* ZAN_ARCHITECTURE::get_field_type_description(const FIELD_TYPE_ID& field_type_id) const
{
    FIELD_TYPE_DESCRIPTION* description = find_owned(m_field_type_descriptions, field_type_id);
    ZAN_ASSERT_MSG(description != nullptr,
                   "Field type description for field type \"" + field_id_to_string(field_type_id) + "\" not found.");
    return description;
}

const FIELD_TYPE_DESCRIPTION* ZAN_ARCHITECTURE::get_field_type_description_checked(
    const FIELD_TYPE_ID& field_type_id) const
{
    return get_field_type_description(field_type_id);
}

PE_TYPE_DESCRIPTION* ZAN_ARCHITECTURE::get_pe_type_description(const PE_TYPE_ID& pe_type_id) const
{
    PE_TYPE_DESCRIPTION* description = find_pe_type_description(pe_type_id);
    ZAN_ASSERT_MSG(description != nullptr,
                   "PE type description for field type \"" + pe_type_id.to_string() + "\" not found.");
    return description;
}

PE_TYPE_DESCRIPTION* ZAN_ARCHITECTURE::find_pe_type_description(const PE_TYPE_ID& pe_type_id) const
{
    return find_owned(m_pe_type_descriptions, pe_type_id);
}

void ZAN_ARCHITECTURE::get_configurations_of_field(const FIELD_TYPE_ID& field_type_id,
                                                   std::unordered_set<std::string>& configurations) const
{
    // Without this, a field that no configuration lists would leave the caller's former contents
    // in place.
    configurations.clear();
    const auto iter = m_field_configurations.find(field_type_id);
    if (iter != m_field_configurations.end())
        configurations = iter->second;
}

void ZAN_ARCHITECTURE::serialize_field_type(const FIELD_TYPE_ID& field, JSON_WRITER& writer)
{
    // The lookup asserts before to_json starts, so a field type without description writes
    // nothing.
    get_field_type_description(field)->to_json(writer);
}
