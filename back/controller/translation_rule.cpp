/*
 * Turns a rule into one value and offers two device-data reads to translation functions. The
 * constructor used fixes the kind of rule, except that an empty rule becomes a direct mapping
 * through set_direct_mapping_source, which must run before the first add_direct_mapping. execute
 * switches on the kind and writes into the caller's result, using only what belongs to that kind:
 * source field, table, function or constant. The free functions at the end work from a rule's
 * device-data paths and the configuration, and keep no state.
 */
#include "translation_rule.h"

#include "field_value.h"
#include "field_value_string.h"
#include "mdev_data_filter.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_manager_interface.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

TRANSLATION_RULE::TRANSLATION_RULE() : m_mapping_type(TRANSLATION_TYPE_INVALID), m_function(nullptr)
{
}

TRANSLATION_RULE::TRANSLATION_RULE(const FIELD_TYPE_ID& source_field_id)
    : m_mapping_type(TRANSLATION_TYPE_FIELD), m_source_field_id(source_field_id), m_function(nullptr)
{
}

TRANSLATION_RULE::TRANSLATION_RULE(TRANSLATION_FUNCTION function)
    : m_mapping_type(TRANSLATION_TYPE_FUNCTION), m_function(function)
{
}

TRANSLATION_RULE::TRANSLATION_RULE(std::unique_ptr<FIELD_VALUE> constant_value)
    : m_mapping_type(TRANSLATION_TYPE_CONSTANT), m_constant_value(std::move(constant_value)), m_function(nullptr)
{
}

// Defined here, where field_value.h is included: deleting the constant needs the complete
// FIELD_VALUE, which translation_rule.h only declares.
TRANSLATION_RULE::~TRANSLATION_RULE() = default;

void TRANSLATION_RULE::set_direct_mapping_source(const FIELD_TYPE_ID& source_field_id)
{
    // A second call on a direct mapping swaps the source field but keeps the pairs already added.
    ZAN_ASSERT(((m_mapping_type == TRANSLATION_TYPE_INVALID) || (m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING)));
    m_mapping_type = TRANSLATION_TYPE_DIRECT_MAPPING;
    m_source_field_id = source_field_id;
}

void TRANSLATION_RULE::add_direct_mapping(const std::string& source_value, const std::string& translated_value)
{
    ZAN_ASSERT((m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING));
    // emplace leaves an existing entry untouched, so without this check a second translation of
    // the same source text would be dropped silently.
    ZAN_ASSERT_MSG(m_direct_mappings.find(source_value) == m_direct_mappings.end(),
                   "Mapping for field value \"" + source_value + "\" already exists");
    m_direct_mappings.emplace(source_value, translated_value);
}

bool TRANSLATION_RULE::direct_mappings_match_type(FIELD_VALUE& scratch_value) const
{
    if (m_mapping_type != TRANSLATION_TYPE_DIRECT_MAPPING)
        return true;
    // An empty table answers true. All pairs are parsed into the same scratch value, so its
    // content afterwards has no meaning for the caller.
    return std::all_of(m_direct_mappings.begin(), m_direct_mappings.end(),
                       [&scratch_value](const std::pair<const std::string, std::string>& mapping) {
                           return scratch_value.parse_value(mapping.second, false);
                       });
}

void TRANSLATION_RULE::execute(ZAN_CONFIGURATION* configuration,
                               PE_MANAGER_INTERFACE* pe_manager,
                               const std::string* config_type,
                               const unsigned* config_id,
                               const REQUIRED_CONFIGURATIONS* required_configurations,
                               const PE_TYPE_ID* pe_type,
                               const std::string* instance_path,
                               int pe_index,
                               const std::string* attribute_name,
                               const std::string* supply_name,
                               const unsigned* supply_voltage_mv,
                               const std::string* port_name,
                               FIELD_VALUE& result)
{
    // A valid kind returns from its own case; an invalid or out-of-range kind reaches the throw.
    switch (m_mapping_type)
    {
    case TRANSLATION_TYPE_FIELD:
        ZAN_ASSERT(configuration != nullptr);
        result.copy_from(*configuration->get_field_value(m_source_field_id));
        return;
    case TRANSLATION_TYPE_DIRECT_MAPPING:
    {
        ZAN_ASSERT(configuration != nullptr);
        // Keys are the canonical text of the source's kind, never its user
        // string: "true" and "false" for a bool.
        const std::string source_text = configuration->get_field_value(m_source_field_id)->value_to_string();
        // The lookup is exact, case included. With the pair "true" to "ON", a bool source holding
        // true yields "ON", which result then parses as its own kind; a source text without a pair
        // stops at the assertion.
        const auto mapping = m_direct_mappings.find(source_text);
        ZAN_ASSERT_MSG(mapping != m_direct_mappings.end(), "Error: Direct mapping for field name::value \"" +
                                                               m_source_field_id.name + "::" + source_text +
                                                               "\" not found!");
        result.set_value_from_string(mapping->second, true);
        return;
    }
    case TRANSLATION_TYPE_FUNCTION:
        ZAN_ASSERT(m_function != nullptr);
        // The rule's own parameters and paths come first, then the context as received. Null
        // context pointers are passed on, so a function must check those it needs.
        m_function(get_translation_parameters(), get_mdev_data_paths(), get_named_translation_parameters(),
                   configuration, pe_manager, config_type, config_id, required_configurations, pe_type,
                   instance_path, pe_index, attribute_name, supply_name, supply_voltage_mv, port_name, result);
        return;
    case TRANSLATION_TYPE_CONSTANT:
        ZAN_ASSERT(m_constant_value != nullptr);
        result.copy_from(*m_constant_value);
        return;
    case TRANSLATION_TYPE_INVALID:
        break;
    }
    throw ZAN_EXCEPTION("Unknown translation rule type", __FILE__, __LINE__);
}

int get_resource_count_from_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                      const ZAN_CONFIGURATION* configuration,
                                      unsigned index)
{
    // Zero and negative counts stop at the assertion, so a caller may divide by the result.
    const int resource_count = get_mdev_value_from_path(mdev_data_paths, configuration, index)->get_value_int();
    ZAN_ASSERT(resource_count > 0);
    return resource_count;
}

std::string get_mdev_value_for_xcvr_die(const ZAN_CONFIGURATION* configuration,
                                        const PE_MANAGER_INTERFACE* pe_manager,
                                        const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                        const std::string& filter_node_name,
                                        const std::string& filter_value,
                                        unsigned n)
{
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, "Function expects 1 device data path parameters.");
    ZAN_ASSERT(pe_manager != nullptr);
    const std::vector<std::string> path = get_mdev_path(mdev_data_paths, configuration, 0);

    // Keeps the children whose sub-node of that name holds the text.
    MDEV_DATA_FILTER filter(pe_manager->get_family());
    filter.get_relative_path().add_section_by_value(filter_node_name, "");
    filter.add_value(std::make_unique<FIELD_VALUE_STRING>(filter_value));
    filter.update_cached_path(nullptr, true, 0);
    // The list holds the address of the local filter, which therefore has to stay alive until
    // get_values returns.
    const std::vector<MDEV_DATA_FILTER*> filters{&filter};

    const std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> root = MORAVEL_DEVICE_DATA::get_root();
    std::vector<const FIELD_VALUE*> xcvr_die_ids;
    std::string user_string;
    MORAVEL_DEVICE_DATA::get_values(root.get(), path, xcvr_die_ids, user_string, &filters);
    // When no child passes, the read gives the node's own value instead; that
    // is not a die of the list.
    const MORAVEL_DEVICE_DATA_NODE* node =
        MORAVEL_DEVICE_DATA::find_node(root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    // Addresses are compared, not contents, so a lone passing child that holds the same text as
    // the node is kept. Once the list is emptied, even n = 0 fails the assertion below; with two
    // matches, 0 and 1 are accepted and 2 is not.
    if (node != nullptr && xcvr_die_ids.size() == 1 && xcvr_die_ids.front() == node->get_value())
        xcvr_die_ids.clear();
    ZAN_ASSERT(xcvr_die_ids.size() > n);
    return xcvr_die_ids[n]->get_user_string_or_value();
}
