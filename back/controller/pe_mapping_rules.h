#pragma once

#include "pe_instance_key.h"
#include "pe_scope.h"
#include "pe_type_id.h"
#include "resource_count.h"
#include "translation_rule.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef std::unordered_map<std::string, std::unique_ptr<TRANSLATION_RULE>> NAMED_TRANSLATION_RULES;

// The rules of one power-element type within one configuration type: how many
// elements a row creates and how their settings are computed. The value kinds
// noted are those the managers evaluate each rule into. Owns every rule and
// count it holds.
struct PE_MAPPING_RULES
{
    // The parent whose rules the type inherits: a type in a configuration
    // type (possibly another one).
    struct INHERITS
    {
        std::string config;
        PE_TYPE_ID pe;

        // Set when it names a configuration or a type.
        bool is_set() const { return !config.empty() || pe != PE_TYPE_ID(); }
    };

    std::unique_ptr<RESOURCE_COUNT> instance_count;
    std::unique_ptr<TRANSLATION_RULE> bank_id_translation;            // int
    std::unique_ptr<TRANSLATION_RULE> local_heat_source_translation;  // string
    std::unique_ptr<TRANSLATION_RULE> global_heat_source_translation; // string
    std::unique_ptr<TRANSLATION_RULE> temperature_translation;        // double
    std::unique_ptr<TRANSLATION_RULE> device_revision_translation;
    NAMED_TRANSLATION_RULES attribute_translations;         // by attribute name; string
    NAMED_TRANSLATION_RULES toggle_rate_translations;       // by port name; long64
    NAMED_TRANSLATION_RULES static_probability_translations; // by port name; double
    NAMED_TRANSLATION_RULES supply_translations;            // by supply name; int (the voltage)
    // Source instance name to the destinations it links to, in the order
    // added, repeats kept.
    std::unordered_map<std::string, std::vector<PE_INSTANCE_KEY>> pe_linking_rules;
    PE_SCOPE scope = PE_SCOPE_CONFIGURATION;
    // Signal name to (variable type to rule); double.
    std::unordered_map<std::string, NAMED_TRANSLATION_RULES> variable_translations;
    INHERITS inherits;
};
