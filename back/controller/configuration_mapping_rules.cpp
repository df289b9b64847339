/*
 * Holds the translation rules of each power-element type, and apart from them a table of output
 * field mappings keyed by field type. The first call that adds something for a type makes its
 * entry through get_or_create; rules that fill a slot or a name are taken over after an assertion
 * that the place is still free. The getters of a type's rules assert that the entry exists and
 * hand out raw pointers or iterators into the tables. The has_ queries and get_scope accept an
 * unknown type, so a caller can ask them first.
 */
#include "configuration_mapping_rules.h"

#include "debug_message.h"
#include "zan_exception.h"

#include <utility>

// One flag for the whole program, not one per object: a miss in one set of rules silences the
// notice for all others.
bool CONFIGURATION_MAPPING_RULES::s_scope_miss_reported = false;

namespace
{
// Fills a slot that holds one rule or count per type. Messages show the type
// as top-level type and type, or with the die in front.
template <typename RULE>
void fill_slot(std::unique_ptr<RULE>& slot, std::unique_ptr<RULE>&& rule, const char* what, const PE_TYPE_ID& key,
               bool show_die)
{
    // The check must come before the move: assigning to a filled slot would delete the earlier
    // rule, and pointers to it that a getter has handed out would dangle.
    ZAN_ASSERT_MSG(slot == nullptr, std::string(what) + " for PE type \"" +
                                        (show_die ? key.to_string_with_die() : key.to_string()) +
                                        "\" already exists");
    slot = std::move(rule);
}

// Adds a rule under a name; the message is built only when the name is taken.
template <typename MESSAGE>
void add_named_rule(NAMED_TRANSLATION_RULES& rules, const std::string& name, std::unique_ptr<TRANSLATION_RULE>&& rule,
                    const MESSAGE& message)
{
    ZAN_ASSERT_MSG(rules.find(name) == rules.end(), message());
    rules.emplace(name, std::move(rule));
}
} // namespace

CONFIGURATION_MAPPING_RULES::CONFIGURATION_MAPPING_RULES() = default;

CONFIGURATION_MAPPING_RULES::~CONFIGURATION_MAPPING_RULES() = default;

// Makes an empty entry when the type is unknown. From then on has_pe_mappings answers true and
// get_scope no longer falls back, so queries must use find instead.
PE_MAPPING_RULES& CONFIGURATION_MAPPING_RULES::get_or_create(const PE_TYPE_ID& key)
{
    return m_pe_mappings[key];
}

// Gives null for an unknown type and leaves the table unchanged.
const PE_MAPPING_RULES* CONFIGURATION_MAPPING_RULES::find(const PE_TYPE_ID& key) const
{
    const auto iter = m_pe_mappings.find(key);
    return iter == m_pe_mappings.end() ? nullptr : &iter->second;
}

// For getters that need an entry: some earlier call must have set a scope or added a rule, parent
// or link for this type.
const PE_MAPPING_RULES& CONFIGURATION_MAPPING_RULES::get_existing(const PE_TYPE_ID& key) const
{
    const PE_MAPPING_RULES* rules = find(key);
    ZAN_ASSERT_MSG(rules != nullptr, "No PE mapping rules found for PE type \"" + key.to_string() + "\"");
    return *rules;
}

// The same lookup as get_existing; only the message differs, as it also names the die.
const PE_MAPPING_RULES& CONFIGURATION_MAPPING_RULES::get_existing_with_die(const PE_TYPE_ID& key) const
{
    const PE_MAPPING_RULES* rules = find(key);
    ZAN_ASSERT_MSG(rules != nullptr, "No PE mapping rules found for PE type \"" + key.to_string_with_die() + "\"");
    return *rules;
}

// Unlike the rules, a scope may be set again, and the last one counts. Setting it is enough to
// make the entry, after which the getters of single rules return null for this type instead of
// asserting.
void CONFIGURATION_MAPPING_RULES::set_scope(const PE_TYPE_ID& key, PE_SCOPE scope)
{
    get_or_create(key).scope = scope;
}

// The quoted text opens the message of fill_slot, as in: RESOURCE_COUNT translation for PE type
// "X" already exists. A second count for the type trips that assertion even if it equals the
// first.
void CONFIGURATION_MAPPING_RULES::add_instance_count(const PE_TYPE_ID& key, std::unique_ptr<RESOURCE_COUNT>&& count)
{
    fill_slot(get_or_create(key).instance_count, std::move(count), "RESOURCE_COUNT translation", key, false);
}

void CONFIGURATION_MAPPING_RULES::add_bank_id_translation(const PE_TYPE_ID& key,
                                                          std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    fill_slot(get_or_create(key).bank_id_translation, std::move(rule), "BANK_ID translation", key, false);
}

// Local and global heat sources have a slot each, so one type may have both rules.
void CONFIGURATION_MAPPING_RULES::add_local_heat_source_translation(const PE_TYPE_ID& key,
                                                                    std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    fill_slot(get_or_create(key).local_heat_source_translation, std::move(rule), "LOCAL_HEAT_SOURCE translation",
              key, false);
}

void CONFIGURATION_MAPPING_RULES::add_global_heat_source_translation(const PE_TYPE_ID& key,
                                                                     std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    fill_slot(get_or_create(key).global_heat_source_translation, std::move(rule), "GLOBAL_HEAT_SOURCE translation",
              key, false);
}

void CONFIGURATION_MAPPING_RULES::add_temperature_translation(const PE_TYPE_ID& key,
                                                              std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    fill_slot(get_or_create(key).temperature_translation, std::move(rule), "Temperature translation", key, false);
}

void CONFIGURATION_MAPPING_RULES::add_device_revision_translation(const PE_TYPE_ID& key,
                                                                  std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    // The last argument puts the die into the message, in line with
    // get_device_revision_translation, which names it too.
    fill_slot(get_or_create(key).device_revision_translation, std::move(rule), "Device revision translation", key,
              true);
}

// Only records the parent. The getters and has_ queries here look at the type's own entry and do
// not follow this link, so a rule of the parent is not found through the child.
void CONFIGURATION_MAPPING_RULES::add_inherits(const PE_TYPE_ID& key, const PE_MAPPING_RULES::INHERITS& parent)
{
    PE_MAPPING_RULES& rules = get_or_create(key);
    ZAN_ASSERT_MSG(!rules.inherits.is_set(),
                   "INHERITS property for PE type \"" + key.to_string() + "\" already exists");
    rules.inherits = parent;
}

// Names need to be unique only within one type: two types may each have a rule for the same
// attribute.
void CONFIGURATION_MAPPING_RULES::add_attribute_translation(const PE_TYPE_ID& key, const std::string& attribute_name,
                                                            std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    // The message captures by reference, which holds because add_named_rule calls it, if at all,
    // before returning.
    add_named_rule(get_or_create(key).attribute_translations, attribute_name, std::move(rule), [&] {
        return "Attribute translation for attribute \"" + attribute_name + "\" for PE type \"" + key.to_string() +
               "\" already exists";
    });
}

// Toggle rates and static probabilities lie in separate tables, so one port may have a rule in
// each.
void CONFIGURATION_MAPPING_RULES::add_toggle_rate_translation(const PE_TYPE_ID& key, const std::string& port_name,
                                                              std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    add_named_rule(get_or_create(key).toggle_rate_translations, port_name, std::move(rule), [&] {
        return "Toggle rate translation for port \"" + port_name + "\" for PE type \"" + key.to_string() +
               "\" already exists";
    });
}

void CONFIGURATION_MAPPING_RULES::add_static_probability_translation(const PE_TYPE_ID& key,
                                                                     const std::string& port_name,
                                                                     std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    add_named_rule(get_or_create(key).static_probability_translations, port_name, std::move(rule), [&] {
        return "Static probability translation for port \"" + port_name + "\" for PE type \"" + key.to_string() +
               "\" already exists";
    });
}

void CONFIGURATION_MAPPING_RULES::add_supply_translation(const PE_TYPE_ID& key, const std::string& supply_name,
                                                         std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    add_named_rule(get_or_create(key).supply_translations, supply_name, std::move(rule), [&] {
        return "Attribute translation for attribute \"" + supply_name + "\" for PE \"" + key.to_string() +
               "\" already exists";
    });
}

// Rules are kept by signal and then by variable type, so a signal may have several rules as long
// as their variable types differ.
void CONFIGURATION_MAPPING_RULES::add_variable_translation(const PE_TYPE_ID& key, const std::string& signal_name,
                                                           const std::string& variable_type,
                                                           std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    add_named_rule(get_or_create(key).variable_translations[signal_name], variable_type, std::move(rule), [&] {
        return "Variable translation for signal \"" + signal_name + "\", variable type \"" + variable_type +
               "\", for PE type \"" + key.to_string() + "\" already exists";
    });
}

// Links are listed under the source's type and instance in the order they were added. Nothing
// checks for repeats: the same destination added twice is listed twice. The destination's type
// gets no entry of its own from this.
void CONFIGURATION_MAPPING_RULES::add_pe_linking_rule(const PE_INSTANCE_KEY& source,
                                                      const PE_INSTANCE_KEY& destination)
{
    get_or_create(source.pe).pe_linking_rules[source.instance].push_back(destination);
}

// These mappings lie outside the entries of the types, so adding one does not make any type known
// to has_pe_mappings.
void CONFIGURATION_MAPPING_RULES::add_output_field_mapping(const FIELD_TYPE_ID& field_type_id,
                                                           std::unique_ptr<TRANSLATION_RULE>&& rule)
{
    ZAN_ASSERT_MSG(m_output_field_mappings.find(field_type_id) == m_output_field_mappings.end(),
                   "Output field mapping for field type \"" + field_id_to_string(field_type_id) +
                       "\" already exists");
    m_output_field_mappings.emplace(field_type_id, std::move(rule));
}

// Tells only that an entry exists, which may hold nothing but a scope.
bool CONFIGURATION_MAPPING_RULES::has_pe_mappings(const PE_TYPE_ID& key) const
{
    return find(key) != nullptr;
}

// An unknown type is no error here: it gets LEAKAGE scope and, the first time only, a debug
// notice.
PE_SCOPE CONFIGURATION_MAPPING_RULES::get_scope(const PE_TYPE_ID& key) const
{
    const PE_MAPPING_RULES* rules = find(key);
    if (rules != nullptr)
        return rules->scope;
    if (!s_scope_miss_reported)
    {
        // If types A and B are both unknown and A is asked for first, only A is ever named in the
        // notice.
        s_scope_miss_reported = true;
        const std::string shown = key.to_string();
        print_debug_message(2, "Scope of a power-element type was asked for, but PE_TYPE_ID \"%s\"", shown.c_str());
        print_debug_message(2, "was not found in the configuration mapping rules.");
        print_debug_message(2, "LEAKAGE scope was used for it.");
        print_debug_message(2, "Further types without mapping rules get LEAKAGE scope without a notice.");
    }
    return PE_SCOPE_LEAKAGE;
}

// Null means that the type has an entry but no count; without an entry the lookup asserts. The
// rule stays owned by the entry, so the caller must not delete it. The same holds for the five
// getters that follow.
RESOURCE_COUNT* CONFIGURATION_MAPPING_RULES::get_instance_count_rule(const PE_TYPE_ID& key) const
{
    return get_existing(key).instance_count.get();
}

TRANSLATION_RULE* CONFIGURATION_MAPPING_RULES::get_bank_id_translation(const PE_TYPE_ID& key) const
{
    return get_existing(key).bank_id_translation.get();
}

TRANSLATION_RULE* CONFIGURATION_MAPPING_RULES::get_local_heat_source_translation(const PE_TYPE_ID& key) const
{
    return get_existing(key).local_heat_source_translation.get();
}

TRANSLATION_RULE* CONFIGURATION_MAPPING_RULES::get_global_heat_source_translation(const PE_TYPE_ID& key) const
{
    return get_existing(key).global_heat_source_translation.get();
}

TRANSLATION_RULE* CONFIGURATION_MAPPING_RULES::get_temperature_translation(const PE_TYPE_ID& key) const
{
    return get_existing(key).temperature_translation.get();
}

TRANSLATION_RULE* CONFIGURATION_MAPPING_RULES::get_device_revision_translation(const PE_TYPE_ID& key) const
{
    return get_existing_with_die(key).device_revision_translation.get();
}

// Use begin and end with the same key. Both assert that the type has an entry, and an entry
// without such rules gives an empty range. The toggle rate, static probability and supply ranges
// below work the same way.
NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::type_attribute_translations_begin(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).attribute_translations.begin();
}

NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::type_attribute_translations_end(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).attribute_translations.end();
}

NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::toggle_rate_translations_begin(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).toggle_rate_translations.begin();
}

NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::toggle_rate_translations_end(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).toggle_rate_translations.end();
}

NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::static_probability_translations_begin(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).static_probability_translations.begin();
}

NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::static_probability_translations_end(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).static_probability_translations.end();
}

NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::supply_translations_begin(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).supply_translations.begin();
}

NAMED_TRANSLATION_RULES::const_iterator CONFIGURATION_MAPPING_RULES::supply_translations_end(
    const PE_TYPE_ID& key) const
{
    return get_existing(key).supply_translations.end();
}

namespace
{
// Stricter than the ranges of named rules: an instance without links is not an empty range but
// trips the assertion, even when its type has an entry.
const std::vector<PE_INSTANCE_KEY>& get_links(const PE_MAPPING_RULES& rules, const std::string& instance)
{
    const auto iter = rules.pe_linking_rules.find(instance);
    ZAN_ASSERT_MSG(iter != rules.pe_linking_rules.end(), "No PE linking rules found for PE type \"" + instance + "\"");
    return iter->second;
}

// Whether the type has an entry whose table is not empty.
template <typename TABLE>
bool has_entries(const PE_MAPPING_RULES* rules, TABLE PE_MAPPING_RULES::*table)
{
    // The null test must stay first, as it guards the access through the member pointer. That
    // pointer lets one test serve tables of different types.
    return rules != nullptr && !(rules->*table).empty();
}
} // namespace

// The iterators point into a vector, so adding a link for the same source may invalidate them.
// Finish the walk before calling add_pe_linking_rule.
std::vector<PE_INSTANCE_KEY>::const_iterator CONFIGURATION_MAPPING_RULES::pe_linking_rules_begin(
    const PE_INSTANCE_KEY& key) const
{
    return get_links(get_existing(key.pe), key.instance).begin();
}

std::vector<PE_INSTANCE_KEY>::const_iterator CONFIGURATION_MAPPING_RULES::pe_linking_rules_end(
    const PE_INSTANCE_KEY& key) const
{
    return get_links(get_existing(key.pe), key.instance).end();
}

// False for an unknown type as well as for an empty table, so after true the matching begin and
// end can be called without tripping their assertion.
bool CONFIGURATION_MAPPING_RULES::has_type_attribute_translations(const PE_TYPE_ID& key) const
{
    return has_entries(find(key), &PE_MAPPING_RULES::attribute_translations);
}

bool CONFIGURATION_MAPPING_RULES::has_toggle_rate_translations(const PE_TYPE_ID& key) const
{
    return has_entries(find(key), &PE_MAPPING_RULES::toggle_rate_translations);
}

bool CONFIGURATION_MAPPING_RULES::has_static_probability_translations(const PE_TYPE_ID& key) const
{
    return has_entries(find(key), &PE_MAPPING_RULES::static_probability_translations);
}

bool CONFIGURATION_MAPPING_RULES::has_supply_translations(const PE_TYPE_ID& key) const
{
    return has_entries(find(key), &PE_MAPPING_RULES::supply_translations);
}

// Looks at the outer table, so it tells whether the type has an entry for some signal, not for a
// particular one.
bool CONFIGURATION_MAPPING_RULES::has_variable_translations(const PE_TYPE_ID& key) const
{
    return has_entries(find(key), &PE_MAPPING_RULES::variable_translations);
}

// Answers for one instance: links from instance A say nothing about instance B of the same type. A
// missing type, a missing instance and an empty list all give false, so true is enough to call
// pe_linking_rules_begin and pe_linking_rules_end.
bool CONFIGURATION_MAPPING_RULES::has_pe_linking_rules(const PE_INSTANCE_KEY& key) const
{
    const PE_MAPPING_RULES* rules = find(key.pe);
    if (rules == nullptr)
        return false;
    const auto iter = rules->pe_linking_rules.find(key.instance);
    return iter != rules->pe_linking_rules.end() && !iter->second.empty();
}

bool CONFIGURATION_MAPPING_RULES::has_output_field_mapping(const FIELD_TYPE_ID& field_type_id) const
{
    return m_output_field_mappings.find(field_type_id) != m_output_field_mappings.end();
}

// Asserts when the field type has no mapping, so ask has_output_field_mapping first if that can
// happen. The table keeps ownership of the rule.
TRANSLATION_RULE* CONFIGURATION_MAPPING_RULES::get_output_field_mapping(const FIELD_TYPE_ID& field_type_id) const
{
    const auto iter = m_output_field_mappings.find(field_type_id);
    ZAN_ASSERT_MSG(iter != m_output_field_mappings.end(),
                   "Output field mapping for field type \"" + field_id_to_string(field_type_id) + "\" not found");
    return iter->second.get();
}
