#pragma once

#include "field_type_id.h"
#include "pe_instance_key.h"
#include "pe_mapping_rules.h"
#include "pe_type_id.h"
#include "resource_count.h"
#include "translation_rule.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The rules of one configuration type: per power-element type, how a row of
// the type becomes power elements, and per output field, the rule that
// computes it. The architecture holds one per configuration type, under the
// type's name. Owns every rule and count handed to it.
//
// The adders create the type's entry when it is missing. Each refuses a slot
// or key that is already filled; the refused rule then stays with the caller.
class CONFIGURATION_MAPPING_RULES
{
public:
    typedef std::unordered_map<PE_TYPE_ID, PE_MAPPING_RULES> PE_MAPPINGS;
    typedef std::unordered_map<FIELD_TYPE_ID, std::unique_ptr<TRANSLATION_RULE>, field_id_hash> OUTPUT_FIELD_MAPPINGS;

    CONFIGURATION_MAPPING_RULES();
    ~CONFIGURATION_MAPPING_RULES();
    CONFIGURATION_MAPPING_RULES(const CONFIGURATION_MAPPING_RULES&) = delete;
    CONFIGURATION_MAPPING_RULES& operator=(const CONFIGURATION_MAPPING_RULES&) = delete;

    // Adding.
    void set_scope(const PE_TYPE_ID& key, PE_SCOPE scope);
    void add_instance_count(const PE_TYPE_ID& key, std::unique_ptr<RESOURCE_COUNT>&& count);
    void add_bank_id_translation(const PE_TYPE_ID& key, std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_local_heat_source_translation(const PE_TYPE_ID& key, std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_global_heat_source_translation(const PE_TYPE_ID& key, std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_temperature_translation(const PE_TYPE_ID& key, std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_device_revision_translation(const PE_TYPE_ID& key, std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_inherits(const PE_TYPE_ID& key, const PE_MAPPING_RULES::INHERITS& parent);
    void add_attribute_translation(const PE_TYPE_ID& key, const std::string& attribute_name,
                                   std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_toggle_rate_translation(const PE_TYPE_ID& key, const std::string& port_name,
                                     std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_static_probability_translation(const PE_TYPE_ID& key, const std::string& port_name,
                                            std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_supply_translation(const PE_TYPE_ID& key, const std::string& supply_name,
                                std::unique_ptr<TRANSLATION_RULE>&& rule);
    void add_variable_translation(const PE_TYPE_ID& key, const std::string& signal_name,
                                  const std::string& variable_type, std::unique_ptr<TRANSLATION_RULE>&& rule);
    // Links the source's instance (within the source's type) to the
    // destination; repeats are kept.
    void add_pe_linking_rule(const PE_INSTANCE_KEY& source, const PE_INSTANCE_KEY& destination);
    void add_output_field_mapping(const FIELD_TYPE_ID& field_type_id, std::unique_ptr<TRANSLATION_RULE>&& rule);

    // Reading. Unless said otherwise, a type without entry is refused.
    bool has_pe_mappings(const PE_TYPE_ID& key) const;
    // A type without entry answers PE_SCOPE_LEAKAGE; the first such miss of
    // the process writes a debug notice.
    PE_SCOPE get_scope(const PE_TYPE_ID& key) const;
    // The type's count (null when it has none).
    RESOURCE_COUNT* get_instance_count_rule(const PE_TYPE_ID& key) const;
    // The type's rule, or null.
    TRANSLATION_RULE* get_bank_id_translation(const PE_TYPE_ID& key) const;
    TRANSLATION_RULE* get_local_heat_source_translation(const PE_TYPE_ID& key) const;
    TRANSLATION_RULE* get_global_heat_source_translation(const PE_TYPE_ID& key) const;
    TRANSLATION_RULE* get_temperature_translation(const PE_TYPE_ID& key) const;
    TRANSLATION_RULE* get_device_revision_translation(const PE_TYPE_ID& key) const;
    // Iteration over (name, rule).
    NAMED_TRANSLATION_RULES::const_iterator type_attribute_translations_begin(const PE_TYPE_ID& key) const;
    NAMED_TRANSLATION_RULES::const_iterator type_attribute_translations_end(const PE_TYPE_ID& key) const;
    NAMED_TRANSLATION_RULES::const_iterator toggle_rate_translations_begin(const PE_TYPE_ID& key) const;
    NAMED_TRANSLATION_RULES::const_iterator toggle_rate_translations_end(const PE_TYPE_ID& key) const;
    NAMED_TRANSLATION_RULES::const_iterator static_probability_translations_begin(const PE_TYPE_ID& key) const;
    NAMED_TRANSLATION_RULES::const_iterator static_probability_translations_end(const PE_TYPE_ID& key) const;
    NAMED_TRANSLATION_RULES::const_iterator supply_translations_begin(const PE_TYPE_ID& key) const;
    NAMED_TRANSLATION_RULES::const_iterator supply_translations_end(const PE_TYPE_ID& key) const;
    // Iteration over the destinations of the key's instance within its type;
    // an instance without links is refused.
    std::vector<PE_INSTANCE_KEY>::const_iterator pe_linking_rules_begin(const PE_INSTANCE_KEY& key) const;
    std::vector<PE_INSTANCE_KEY>::const_iterator pe_linking_rules_end(const PE_INSTANCE_KEY& key) const;
    // True when the type has an entry and that table is not empty.
    bool has_type_attribute_translations(const PE_TYPE_ID& key) const;
    bool has_toggle_rate_translations(const PE_TYPE_ID& key) const;
    bool has_static_probability_translations(const PE_TYPE_ID& key) const;
    bool has_supply_translations(const PE_TYPE_ID& key) const;
    bool has_variable_translations(const PE_TYPE_ID& key) const;
    bool has_pe_linking_rules(const PE_INSTANCE_KEY& key) const;
    bool has_output_field_mapping(const FIELD_TYPE_ID& field_type_id) const;
    TRANSLATION_RULE* get_output_field_mapping(const FIELD_TYPE_ID& field_type_id) const;

    // The type's entry; a type without entry is refused.
    const PE_MAPPING_RULES& get_existing(const PE_TYPE_ID& key) const;
    // Every type's rules and every output rule, for the architecture checks.
    const PE_MAPPINGS& get_pe_mappings() const { return m_pe_mappings; }
    const OUTPUT_FIELD_MAPPINGS& get_output_field_mappings() const { return m_output_field_mappings; }

private:
    // The type's entry, created when missing.
    PE_MAPPING_RULES& get_or_create(const PE_TYPE_ID& key);
    // The device revision's entry, refused with the die in the type's text.
    const PE_MAPPING_RULES& get_existing_with_die(const PE_TYPE_ID& key) const;
    // The type's entry, or null.
    const PE_MAPPING_RULES* find(const PE_TYPE_ID& key) const;

    PE_MAPPINGS m_pe_mappings;
    OUTPUT_FIELD_MAPPINGS m_output_field_mappings;

    // Whether a scope miss has been reported in this process.
    static bool s_scope_miss_reported;
};
