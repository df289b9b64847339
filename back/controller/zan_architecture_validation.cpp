// The consistency checks of an architecture, for the authors of architecture
// files: groups, ranges, fields, rules and inheritance chains that do not fit
// together are reported all at once, with texts that say how to mend the
// file.
//
// The passes walk hash tables; to give the same report on every run they
// visit keys, worksheets and GUI groups in ascending order, and lists in the
// texts are sorted.

#include "zan_architecture.h"

#include "configuration_mapping_rules.h"
#include "field_data_type.h"
#include "field_purpose.h"
#include "field_type_description.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "model.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pe_type_description.h"
#include "worksheet.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// Lets one piece of code run the same import check for either format: the checks take this pair,
// fetch a field's rules through rules_of and put the name into their texts.
struct ZAN_ARCHITECTURE::IMPORT_FORMAT_RULES
{
    // The format's name in the texts.
    const char* name;
    // Selects the rule table in rules_of; it must fit the name, since findings are reported under
    // that name alone.
    IMPORT_DATA::IMPORT_FORMAT format;

    // Hands out the description's own table by reference, so the result may be used only while the
    // description lives.
    const IMPORT_RULE_TABLE& rules_of(const FIELD_TYPE_DESCRIPTION& description) const
    {
        return description.get_import_rules(format);
    }
};

namespace
{
// Unordered, so its contents are put into a report only through join_sorted or list_or_none, which
// keep the text the same on every run.
typedef std::unordered_set<std::string> TEXT_SET;

// Separator line of the report; throw_validation_errors puts it around the heading and after each
// finding.
const std::string s_report_rule = "-------------------------------------------------";

// True for INPUT_OUTPUT as well, so such a field passes both this test and is_input. Checks meant
// for pure output fields compare with FIELD_PURPOSE_OUTPUT directly.
bool is_output(FIELD_PURPOSE purpose)
{
    return purpose == FIELD_PURPOSE_OUTPUT || purpose == FIELD_PURPOSE_INPUT_OUTPUT;
}

bool is_input(FIELD_PURPOSE purpose)
{
    return purpose == FIELD_PURPOSE_INPUT || purpose == FIELD_PURPOSE_INPUT_OUTPUT;
}

// The key_less overloads must stand above in_key_order: argument-dependent lookup does not reach
// into this unnamed namespace, so the template finds only those declared before it. A table with a
// new key type needs its overload here too.
bool key_less(const std::string& a, const std::string& b)
{
    return a < b;
}

bool key_less(const FIELD_TYPE_ID& a, const FIELD_TYPE_ID& b)
{
    return field_id_less(a, b);
}

bool key_less(const PE_TYPE_ID& a, const PE_TYPE_ID& b)
{
    // Compares the members one after another: type matters only between equal top-level types, and
    // die_type only when both others are equal. A member added to the key's equality has to be
    // added here, or the order of such keys is left open.
    return std::tie(a.top_level_type, a.type, a.die_type) < std::tie(b.top_level_type, b.type, b.die_type);
}

// The entries of a hash table in ascending key order.
template <typename MAP>
std::vector<const typename MAP::value_type*> in_key_order(const MAP& map)
{
    // The result points into the map, so the map must outlive it and must not lose entries while
    // it is walked. Nothing is copied but the pointers, which is why the checks can sort large
    // tables of owned objects.
    std::vector<const typename MAP::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return key_less(a->first, b->first); });
    return entries;
}

// The model's worksheets in ascending name order.
std::vector<WORKSHEET*> worksheets_in_name_order(const MODEL& model)
{
    // A local copy is sorted, so the model keeps its own worksheet order.
    std::vector<WORKSHEET*> worksheets = model.get_worksheets();
    std::sort(worksheets.begin(), worksheets.end(),
              [](const WORKSHEET* a, const WORKSHEET* b) { return a->get_name() < b->get_name(); });
    return worksheets;
}

// The texts sorted and joined with ", ".
std::string join_sorted(const TEXT_SET& texts)
{
    // A set cannot be sorted in place, hence the copy into a vector.
    std::vector<std::string> sorted(texts.begin(), texts.end());
    std::sort(sorted.begin(), sorted.end());
    return HELPERS::join_strings(sorted, ", ");
}

// A list of import versions or block types as the texts show it.
std::string list_or_none(const TEXT_SET& texts)
{
    // Without the placeholder an empty set would show up in the report as a pair of quotes with
    // nothing between them.
    return texts.empty() ? "<NONE>" : join_sorted(texts);
}

// The entry of a pass that found nothing to check at all, which points to
// a fault in the check rather than in the file.
std::string nothing_found(const std::string& what)
{
    // Such an entry keeps a pass from succeeding merely because its loops had nothing to visit.
    // The callers track this with a found flag or a counter.
    return "Found 0 " + what + ". This most likely means that there is an issue with the architecture validation code.";
}

// The same for the import checks, where no rules at all are expected early
// in the life of an architecture file.
std::string no_import_rules_found(const std::string& what)
{
    return "Found 0 " + what +
           " import rules in the architecture file. This most likely means that there is an issue with the "
           "architecture validation code, or you haven't defined any import rules yet.\nIf it's the latter, you can "
           "temporarily disable this check until you add some import rules.";
}

// The parent of a link must name a type the engine knows.
void check_parent_type(const PE_MAPPING_RULES::INHERITS& parent)
{
    // An assertion and not a finding: it stops the run at once. Both walks along inheritance
    // chains call it before they look the parent up.
    ZAN_ASSERT((parent.pe.type != UTN_MICRO_TNODES_INVALID) && (parent.pe.top_level_type != UTN_MICRO_TNODES_INVALID));
}

// The most links an inheritance chain may have, its start included: real
// chains have a few.
constexpr std::size_t s_max_inheritance_links = 100;

// A configuration type and a PE type in an inheritance chain's text.
std::string chain_link_text(const std::string& config_type, const PE_TYPE_ID& pe_type)
{
    // Gives "config:type"; validate_pe_inheritance joins several of these with " -> " to show the
    // path.
    return config_type + ":" + pe_type.to_string();
}

// Checks that the device-data paths of one rule read only fields of the
// configuration type in which the rule executes; the entry names the rule
// by its kind, its key (when it has one) and the suffix.
void validate_rule_dev_db_paths(const RULE_PARAMETERS& rule,
                                const std::string& kind,
                                const std::string* key,
                                const std::string& suffix,
                                const ZAN_CONFIGURATION_DESCRIPTION& description,
                                std::vector<std::string>& errors)
{
    // Filled by the rule with the fields that the description lacks; it is used only when the call
    // returns false.
    std::vector<std::string> missing;
    if (rule.validate_mdev_data_paths(description, missing))
        return;
    // The suffix has to end with an open parenthesis: the missing fields follow it directly, and
    // the fixed text after them starts with the closing one. With a key the entry begins like:
    // Attribute rule for "X" for PE type ...
    errors.push_back(
        kind + (key != nullptr ? " for \"" + *key + "\"" : std::string()) + suffix +
        HELPERS::join_strings(missing, ", ") +
        "). DEV_DB_PATHs can only refer to fields within the configuration where the rule will be executed, because "
        "translation rules only have access to one configuration. Through PE rule inheritance, configuration where the "
        "rule is executed may not be the same as the configuration where the rule is defined. The easiest way to work "
        "around this is to add the required field(s) to the configuration where the rule is executed (if possible).");
}

// The checks of a table of named rules along an inheritance chain: a name is
// checked at the nearest link that has it; farther links are shadowed.
void validate_named_rules_dev_db_paths(const NAMED_TRANSLATION_RULES& rules,
                                       TEXT_SET& seen,
                                       const std::string& kind,
                                       const std::string& suffix,
                                       const ZAN_CONFIGURATION_DESCRIPTION& description,
                                       std::vector<std::string>& errors)
{
    for (const auto* rule : in_key_order(rules))
    {
        // The null test comes first, so an empty entry does not mark its name as seen and a
        // farther link's rule of that name is still checked. If the nearest link has X and its
        // parent has X and Y, the parent's X is passed over and its Y is checked.
        if (rule->second != nullptr && seen.insert(rule->first).second)
            validate_rule_dev_db_paths(*rule->second, kind, &rule->first, suffix, description, errors);
    }
}

// A rule that holds one slot per PE type is checked at the nearest link that
// has one.
void validate_slot_dev_db_paths(const RULE_PARAMETERS* rule,
                                bool& seen,
                                const std::string& kind,
                                const std::string& suffix,
                                const ZAN_CONFIGURATION_DESCRIPTION& description,
                                std::vector<std::string>& errors)
{
    // An empty slot leaves seen as it is, so the search goes on to the next link; the first rule
    // met closes the slot for the rest of the chain.
    if (rule == nullptr || seen)
        return;
    seen = true;
    validate_rule_dev_db_paths(*rule, kind, nullptr, suffix, description, errors);
}

// What the device-data path check has already tested along one chain.
struct SHADOWED_RULES
{
    // The flags go with the single-slot rules and the sets with the named ones. One object serves
    // one chain: reused for a second chain, it would hide rules that the second chain does run.
    bool count = false;
    bool temperature = false;
    bool global_heat_source = false;
    bool local_heat_source = false;
    TEXT_SET attributes;
    TEXT_SET toggle_rates;
    TEXT_SET static_probabilities;
    TEXT_SET supplies;
    // Keyed by signal, then by variable name, so the same variable name under two signals is
    // checked for each of them.
    std::unordered_map<std::string, TEXT_SET> variables;
};

// Tests the direct mappings of one rule, when present, against a value kind;
// counts the rules present.
void validate_direct_mapping(const TRANSLATION_RULE* rule,
                             FIELD_VALUE& scratch_value,
                             const std::string& text,
                             unsigned& rules_found,
                             std::vector<std::string>& errors)
{
    if (rule == nullptr)
        return;
    // Counts each rule present, whether or not it holds direct mappings, so that the caller can
    // tell a clean result from having met no rules.
    ++rules_found;
    // The scratch value stands for the destination's data type; it is passed as non-const and
    // shared by many rules, so nothing should rely on what it holds between calls.
    if (!rule->direct_mappings_match_type(scratch_value))
        errors.push_back(text);
}

void validate_direct_mappings(const NAMED_TRANSLATION_RULES& rules,
                              FIELD_VALUE& scratch_value,
                              const std::string& text,
                              unsigned& rules_found,
                              std::vector<std::string>& errors)
{
    // Null entries are passed over by validate_direct_mapping. Each rule that does not fit adds an
    // entry of its own, with the same text.
    for (const auto* rule : in_key_order(rules))
        validate_direct_mapping(rule->second.get(), scratch_value, text, rules_found, errors);
}
} // namespace

void ZAN_ARCHITECTURE::validate(MODEL* model) const
{
    ZAN_ASSERT(model != nullptr);
    VALIDATION_ERRORS errors;
    // Called after each pass. As it throws on the first non-empty list, the next pass starts with
    // an empty one, and it can count on the conditions the earlier passes have checked.
    const auto report_findings = [&errors] {
        if (!errors.empty())
            throw_validation_errors(errors);
    };
    // The order matters: the output translation rule check relies on each
    // output field being in one configuration, and the device-data path
    // check, which follows inheritance chains without a guard, on the
    // inheritance check having reported every cycle and every broken link.
    validate_gui_groups(model, errors);
    // Also ends the run when the architecture has no field types at all, which later passes assert
    // against.
    report_findings();
    validate_output_field_configurations(errors);
    report_findings();
    validate_rule_source_fields(errors);
    report_findings();
    validate_pe_inheritance(errors);
    // Has to stay ahead of the device-data path check: once this returns, each chain is finite and
    // its parents exist.
    report_findings();
    validate_output_translation_rules(errors);
    report_findings();
    validate_dev_db_paths(errors);
    report_findings();
    validate_import_rules(model, errors);
    report_findings();
    validate_max_per_parent_count(errors);
    report_findings();
    validate_direct_mapping_types(errors);
    report_findings();
    validate_family_field(model, errors);
    report_findings();
    validate_supply_tolerances(model, errors);
    report_findings();
}

// Builds one text from the whole list, so that an author sees the findings of a pass together. For
// two findings the report has four separator lines: two around the heading and one after each
// finding.
void ZAN_ARCHITECTURE::throw_validation_errors(const VALIDATION_ERRORS& errors)
{
    // Callers test for an empty list themselves; a report of 0 errors would be misleading.
    ZAN_ASSERT(errors.size() > 0);
    std::string report = s_report_rule + "\nArchitecture file validation found " + std::to_string(errors.size()) +
                         " errors:\n" + s_report_rule + "\n";
    for (const std::string& error : errors)
        report += error + "\n" + s_report_rule + "\n";
    throw ZAN_EXCEPTION(report, __FILE__, __LINE__);
}

// Walks worksheets, their groups and the groups' fields once, collecting names and fields as it
// goes, and then uses the collected fields to find described ones that no group shows. The three
// collections span all worksheets, so duplicates are found across them.
void ZAN_ARCHITECTURE::validate_gui_groups(MODEL* model, VALIDATION_ERRORS& errors) const
{
    // Group name to the worksheet where it was first seen.
    std::unordered_map<std::string, std::string> group_names;
    // Each use of a field needs its own range name: an output field shown in two groups must have
    // a different one in each.
    TEXT_SET range_names;
    std::unordered_set<FIELD_TYPE_ID, field_id_hash> grouped_fields;

    for (const WORKSHEET* worksheet : worksheets_in_name_order(*model))
    {
        const std::string& worksheet_name = worksheet->get_name();
        for (const auto* group : in_key_order(worksheet->get_gui_group_descriptions()))
        {
            const std::string& group_name = group->first;
            if (group_name.empty())
            {
                errors.push_back("GUI Group \"" + group_name + "\" in worksheet \"" + worksheet_name +
                                 "\" has an empty GUI Group name, which is not permitted.");
            }
            else
            {
                // emplace keeps the first worksheet and reports through second whether the name
                // was new. If worksheets A, B and C each have a group G, the entries for B and C
                // both name A. Within one worksheet the name is the table's key and cannot repeat.
                const auto first_seen = group_names.emplace(group_name, worksheet_name);
                if (!first_seen.second)
                {
                    errors.push_back("GUI Group \"" + group_name + "\" in worksheet \"" + worksheet_name +
                                     "\" has the same name as another GUI Group in worksheet \"" +
                                     first_seen.first->second +
                                     "\" which is not permitted. GUI Group names must be unique.");
                }
            }

            for (const FIELD_TYPE_ID& field : group->second->get_fields())
            {
                const std::string field_text = field_id_to_string(field);
                const std::string& range_name = group->second->get_range_name(field);
                if (range_name.empty())
                {
                    // Empty names are kept out of range_names, so two of them give two entries
                    // about empty names and none about a duplicate.
                    errors.push_back("Field \"" + field_text + "\" in GUI group \"" + group_name +
                                     "\" has an empty range name, which is not permitted.");
                }
                else if (!range_names.insert(range_name).second)
                {
                    // The insert in the condition is both the test and the registration, so the
                    // first holder of a name is accepted and each later one is reported.
                    errors.push_back("Field \"" + field_text + "\" in GUI group \"" + group_name +
                                     "\" has range name \"" + range_name +
                                     "\" associated with it, which is already associated with another field, which is "
                                     "not permitted. Each range name can be associated with only one field.");
                }

                const FIELD_PURPOSE purpose = get_field_type_description(field)->get_purpose();
                // Only fields that take input are limited to one group; a pure output field may be
                // shown in several, since nothing is read back from it.
                if (is_input(purpose) && grouped_fields.count(field) != 0)
                {
                    errors.push_back(
                        "INPUT or INPUT_OUTPUT field \"" + field_text + "\" is associated with a GUI group \"" +
                        group_name +
                        "\", but this field is already associated with another GUI group, which is not permitted. Each "
                        "INPUT or INPUT_OUTPUT field can be associated with only one GUI group, otherwise it would be "
                        "unclear which of the GUI groups would be used to populate its input value.");
                }
                // Must follow the test above: entered earlier, each input field would already
                // count as grouped on its first visit.
                grouped_fields.insert(field);
            }
        }
    }

    if (m_field_type_descriptions.empty())
    {
        errors.push_back(nothing_found("fields in the architecture file with associated ranges"));
        // Returns because the loop below would have nothing to visit. The entry makes validate
        // throw after this pass, so later passes may take a non-empty table for granted.
        return;
    }
    // The opposite direction to the walk above: from the described fields to the groups, which
    // finds those that no worksheet mentions.
    for (const auto* field : in_key_order(m_field_type_descriptions))
    {
        if (grouped_fields.count(field->first) == 0)
        {
            errors.push_back("Field \"" + field_id_to_string(field->first) +
                             "\" has no GUI group, which is not permitted. Did you mistakenly copy field from another "
                             "page and forget to update category? If the field was just created as a placeholder for "
                             "now, you can either comment it out, or temporarily disable this check.");
        }
    }
}

// Works on the index that build_field_configurations has made, so it sees the fields that some
// configuration lists. Input fields may belong to several configurations and are skipped.
void ZAN_ARCHITECTURE::validate_output_field_configurations(VALIDATION_ERRORS& errors) const
{
    bool found_output = false;
    for (const auto* field : in_key_order(m_field_configurations))
    {
        if (!is_output(get_field_type_description(field->first)->get_purpose()))
            continue;
        found_output = true;
        // The index holds a set of names, so a field that one configuration lists twice still has
        // size 1. The set is not empty either, as an entry arises only together with its first
        // name; after this pass an output field has exactly one configuration.
        if (field->second.size() > 1)
        {
            errors.push_back("OUTPUT or INPUT_OUTPUT field \"" + field_id_to_string(field->first) +
                             "\" is associated with multiple configurations (" + join_sorted(field->second) +
                             "), which is not permitted. Each OUTPUT or INPUT_OUTPUT field can be associated with only "
                             "one configuration, otherwise it would be unclear which configuration would be used to "
                             "populate its output value.");
        }
    }
    // Tells apart the case where no output field was visited from the one where each of them was
    // in order.
    if (!found_output)
    {
        errors.push_back(
            nothing_found("OUTPUT or INPUT_OUTPUT fields in the architecture file with associated configurations"));
    }
}

// Looks at dependencies from both ends: a pure output field should have no source fields, and no
// field should name an output field as its source. One field can give entries for both.
void ZAN_ARCHITECTURE::validate_rule_source_fields(VALIDATION_ERRORS& errors) const
{
    // validate_gui_groups has already reported an empty table, and validate has thrown on it.
    ZAN_ASSERT(!m_field_type_descriptions.empty());
    bool found_sources = false;
    for (const auto* field : in_key_order(m_field_type_descriptions))
    {
        GROUP_FIELD_KEY_SET sources;
        // Collects the fields that the description's rules read, each paired with a GUI group.
        // Most of the check depends on this set, so a field without any sources is passed over.
        field->second->collect_field_dependencies(sources);
        if (sources.empty())
            continue;
        found_sources = true;
        const std::string field_text = field_id_to_string(field->first);
        // Compared directly and not through is_output, because an INPUT_OUTPUT field also takes
        // user input and may have such rules.
        if (field->second->get_purpose() == FIELD_PURPOSE_OUTPUT)
        {
            errors.push_back(
                "Field \"" + field_text +
                "\" is an OUTPUT field, but has dependent dropdown or validation rules defined. Such rules make sense "
                "only for INPUT and INPUT_OUTPUT fields, because their purpose is to limit and validate user input.");
        }

        // A field read from several GUI groups is one source field.
        std::map<std::string, FIELD_TYPE_ID> source_fields;
        // Dropping the group merges repeats: the keys (G1, F) and (G2, F) become the one entry F.
        // As the map is ordered by the field's text, the findings come out sorted as well.
        for (const GROUP_FIELD_KEY& source : sources)
            source_fields.emplace(field_id_to_string(source.second), source.second);
        for (const auto& source : source_fields)
        {
            // Here INPUT_OUTPUT counts too: its value is calculated after the dropdown and
            // validation rules have run, so they would read it too early.
            if (is_output(get_field_type_description(source.second)->get_purpose()))
            {
                errors.push_back("Field \"" + field_text + "\" has the OUTPUT (or INPUT_OUTPUT) field \"" +
                                 source.first +
                                 "\" specified as a source field in one or more validation or dependent dropdown "
                                 "rules. This is not allowed because dependent dropdown and validation rules are "
                                 "evaluated before translation functions for OUTPUT and INPUT_OUTPUT fields are "
                                 "executed, so such dependencies cannot achieve desired effect.");
            }
        }
    }
    if (!found_sources)
    {
        errors.push_back(
            nothing_found("fields in the architecture file with validation or dropdown rules that use source fields"));
    }
}

// Follows the parents of each PE type in each configuration until one names no configuration. The
// walk stops at the first fault: too many links, a configuration without rules, a parent without
// rules, or a link met before. A fault shared by several chains is reported once for each start
// that reaches it.
void ZAN_ARCHITECTURE::validate_pe_inheritance(VALIDATION_ERRORS& errors) const
{
    for (const auto* config : in_key_order(m_mapping_rules))
    {
        const CONFIGURATION_MAPPING_RULES* mapping_rules = config->second.get();
        ZAN_ASSERT(mapping_rules);
        for (const auto* pe : in_key_order(mapping_rules->get_pe_mappings()))
        {
            // The chain's text is written only for a fault.
            std::vector<std::pair<const std::string*, PE_TYPE_ID>> chain_links{{&config->first, pe->first}};
            const auto chain = [&chain_links] {
                std::string text;
                for (const auto& chain_link : chain_links)
                    text += (text.empty() ? "" : " -> ") + chain_link_text(*chain_link.first, chain_link.second);
                return text;
            };
            const PE_MAPPING_RULES* link = &pe->second;
            // Links are told apart by the address of their rules. This works because the start and
            // the parents fetched below are the same stored objects, not copies.
            std::unordered_set<const PE_MAPPING_RULES*> on_chain{link};
            // An empty configuration name means that the type has no parent and ends the chain.
            while (!link->inherits.config.empty())
            {
                const PE_MAPPING_RULES::INHERITS& parent = link->inherits;
                check_parent_type(parent);
                // Entered before the parent is looked up, so the text of a broken chain ends with
                // the parent that could not be found.
                chain_links.emplace_back(&parent.config, parent.pe);
                // Every check that follows the chains walks each chain from
                // each of its links; a bound on the length keeps that linear
                // in the file.
                if (chain_links.size() > s_max_inheritance_links)
                {
                    errors.push_back("The inheritance chain starting at " + chain_link_text(config->first, pe->first) +
                                     " has more than " + std::to_string(s_max_inheritance_links) + " links");
                    break;
                }

                // Searched directly, since get_configuration_mapping_rules would assert on a
                // missing entry, while here it is a finding for the report.
                const auto parent_rules = m_mapping_rules.find(parent.config);
                if (parent_rules == m_mapping_rules.end() || parent_rules->second == nullptr)
                {
                    errors.push_back("Configuration \"" + parent.config +
                                     "\" specified in the inheritance chain consisting of: \"" + chain() +
                                     "\" has no mapping rules. Inheriting from such a configuration is pointless.");
                    break;
                }
                // Tested before get_existing below, which is meant for types that are present.
                if (!parent_rules->second->has_pe_mappings(parent.pe))
                {
                    errors.push_back("PE type \"" + parent.pe.to_string() +
                                     "\" in the inheritance chain consisting of: \"" + chain() +
                                     "\" has no rules defined in configuration " + parent.config +
                                     ". Inheriting from such a PE is pointless.");
                    break;
                }
                // Every link on the chain exists, so a missing one closes no
                // cycle: the cycle is found once the parent is.
                link = &parent_rules->second->get_existing(parent.pe);
                // For A inheriting from B and B from A, the walk from A enters A and B, comes to A
                // again and fails to insert it; the text reads A -> B -> A. The walk that starts
                // at B reports the same cycle as B -> A -> B.
                if (!on_chain.insert(link).second)
                {
                    errors.push_back("Found cycle in inheritance chain consisting of: " + chain());
                    // Without this break the walk would go round the cycle until the limit on
                    // links stopped it.
                    break;
                }
            }
        }
    }
}

// Goes from each output field to its configuration and asks that configuration's rules for a
// mapping of the field. This is where the single configuration per output field is needed: with
// two, there would be no telling which rules to ask.
void ZAN_ARCHITECTURE::validate_output_translation_rules(VALIDATION_ERRORS& errors) const
{
    bool found_output = false;
    for (const auto* field : in_key_order(m_field_configurations))
    {
        if (!is_output(get_field_type_description(field->first)->get_purpose()))
            continue;
        found_output = true;
        const std::unordered_set<std::string>& configs = field->second;
        // Guaranteed by validate_output_field_configurations, which has to run and report before
        // this pass.
        ZAN_ASSERT(configs.size() == 1);
        // A configuration type without any mapping rules has no output rule
        // either.
        const auto rules = m_mapping_rules.find(*configs.begin());
        if (rules == m_mapping_rules.end() || rules->second == nullptr ||
            !rules->second->has_output_field_mapping(field->first))
        {
            errors.push_back("OUTPUT (or INPUT_OUTPUT) field \"" + field_id_to_string(field->first) +
                             "\" is missing an output translation rule. Every OUTPUT (or INPUT_OUTPUT) field must have "
                             "output translation rule defined.");
        }
    }
    if (!found_output)
    {
        errors.push_back(nothing_found("fields with output translation rules"));
    }
}

// Tests each rule against the configuration in which it runs, not the one in which it is written.
// When a PE type in configuration B inherits from one in A, the rules found in A are checked
// against the fields of B.
void ZAN_ARCHITECTURE::validate_dev_db_paths(VALIDATION_ERRORS& errors) const
{
    // One link of an inheritance chain: the rules of a PE type in a
    // configuration type.
    struct LINK
    {
        const std::string* config_type;
        PE_TYPE_ID pe_type;
        const PE_MAPPING_RULES* rules;
    };

    // Abstract types do not count, so a file whose PE types with rules are all abstract is
    // reported as having none.
    bool found_pe_type = false;
    bool found_output_rule = false;
    for (const auto* config : in_key_order(m_mapping_rules))
    {
        const std::string& config_type = config->first;
        // Asserts that each configuration with mapping rules is also described. This description
        // stays in use for the whole chain below, whichever configurations its links belong to.
        const ZAN_CONFIGURATION_DESCRIPTION& description = *get_configuration_description(config_type);
        const CONFIGURATION_MAPPING_RULES* mapping_rules = config->second.get();
        ZAN_ASSERT(mapping_rules);

        for (const auto* pe : in_key_order(mapping_rules->get_pe_mappings()))
        {
            // An abstract type's rules run only as the parent of others.
            if (get_pe_type_description(pe->first)->abstract)
                continue;
            found_pe_type = true;

            // The whole chain first; the inheritance check has ruled out
            // cycles and broken links.
            std::vector<LINK> chain = {{&config_type, pe->first, &pe->second}};
            while (!chain.back().rules->inherits.config.empty())
            {
                // Refers into the stored rules and not into the vector, so it remains valid when
                // push_back below moves the links.
                const PE_MAPPING_RULES::INHERITS& parent = chain.back().rules->inherits;
                check_parent_type(parent);
                chain.push_back({&parent.config, parent.pe,
                                 &get_configuration_mapping_rules(parent.config)->get_existing(parent.pe)});
            }

            // A new record for each starting type: a parent's rule that one child overrides may
            // still be in effect for another.
            SHADOWED_RULES shadowed;
            for (const LINK& link : chain)
            {
                const PE_MAPPING_RULES& rules = *link.rules;
                // Names both places: the link's own type and configuration, where the author finds
                // the rule, and config_type, where it runs and whose fields it lacks. For a rule
                // that is not inherited the two configurations are the same.
                const std::string suffix =
                    " for PE type \"" + link.pe_type.to_string() + "\" in configuration \"" + *link.config_type +
                    "\" specifies the following fields in DEV_DB_PATH, which are not part of the configuration: \"" +
                    config_type + "\" (";
                validate_slot_dev_db_paths(rules.instance_count.get(), shadowed.count, "Count rule", suffix,
                                           description, errors);
                validate_slot_dev_db_paths(rules.temperature_translation.get(), shadowed.temperature,
                                           "Temperature rule", suffix, description, errors);
                validate_slot_dev_db_paths(rules.global_heat_source_translation.get(), shadowed.global_heat_source,
                                           "Global heat source rule", suffix, description, errors);
                validate_slot_dev_db_paths(rules.local_heat_source_translation.get(), shadowed.local_heat_source,
                                           "Local heat source rule", suffix, description, errors);
                validate_named_rules_dev_db_paths(rules.attribute_translations, shadowed.attributes, "Attribute rule",
                                                  suffix, description, errors);
                validate_named_rules_dev_db_paths(rules.toggle_rate_translations, shadowed.toggle_rates,
                                                  "Toggle rate rule", suffix, description, errors);
                validate_named_rules_dev_db_paths(rules.static_probability_translations, shadowed.static_probabilities,
                                                  "Static probability rule", suffix, description, errors);
                validate_named_rules_dev_db_paths(rules.supply_translations, shadowed.supplies, "Supply voltage rule",
                                                  suffix, description, errors);
                for (const auto* signal : in_key_order(rules.variable_translations))
                {
                    // The index creates an empty set when a signal is first met on the chain, and
                    // farther links with that signal then find the names already checked.
                    validate_named_rules_dev_db_paths(signal->second, shadowed.variables[signal->first],
                                                      "Variable " + signal->first + " rule", suffix, description,
                                                      errors);
                }
            }
        }

        // Output rules belong to the configuration itself and have no parents, so each is checked
        // once and nothing is shadowed.
        for (const auto* output : in_key_order(mapping_rules->get_output_field_mappings()))
        {
            const TRANSLATION_RULE* out_rule = output->second.get();
            ZAN_ASSERT(out_rule);
            found_output_rule = true;
            // No key is passed, because the field that identifies the rule is already named in the
            // suffix.
            validate_rule_dev_db_paths(
                *out_rule, "Output translation rule", nullptr,
                " for field \"" + field_id_to_string(output->first) + "\" in configuration \"" + config_type +
                    "\" specifies the following fields in DEV_DB_PATH, which are not part of the configuration: (",
                description, errors);
        }
    }

    if (!found_pe_type)
    {
        errors.push_back(nothing_found("power element translation rules"));
    }
    if (!found_output_rule)
    {
        errors.push_back(nothing_found("fields with output translation rules"));
    }
}

// Runs three checks for each format and collects their findings in one list. validate throws only
// after all of them, so a later check cannot assume that an earlier one found nothing.
void ZAN_ARCHITECTURE::validate_import_rules(MODEL* model, VALIDATION_ERRORS& errors) const
{
    // The export file of the host design tool, then our own design file.
    static const IMPORT_FORMAT_RULES s_formats[] = {
        {"ZANO", IMPORT_DATA::ZANO_FORMAT},
        {"ZAN", IMPORT_DATA::ZAN_FORMAT},
    };
    for (const IMPORT_FORMAT_RULES& format : s_formats)
        validate_output_field_import_rules(format, errors);
    for (const IMPORT_FORMAT_RULES& format : s_formats)
        validate_import_versions(format, errors);
    for (const IMPORT_FORMAT_RULES& format : s_formats)
        validate_import_blocks(model, format, errors);
}

void ZAN_ARCHITECTURE::validate_output_field_import_rules(const IMPORT_FORMAT_RULES& format,
                                                          VALIDATION_ERRORS& errors) const
{
    // Cannot fail when run from validate, whose first pass reports an empty table.
    ZAN_ASSERT_MSG(!m_field_type_descriptions.empty(), "field_descriptions_iter != field_descriptions_end");
    bool found_output = false;
    for (const auto* field : in_key_order(m_field_type_descriptions))
    {
        // An INPUT_OUTPUT field may have import rules, as it also holds a value that the user can
        // enter; hence the direct comparison.
        if (field->second->get_purpose() != FIELD_PURPOSE_OUTPUT)
            continue;
        found_output = true;
        TEXT_SET versions;
        // A field has rules of the format exactly when this yields at least one version, so the
        // version set serves as the test.
        format.rules_of(*field->second).get_versions(versions);
        if (!versions.empty())
        {
            errors.push_back(
                "Field \"" + field_id_to_string(field->first) + "\" is an output field, but has " + format.name +
                " import rules defined.\nThis is not permitted, because any values that are imported into such fields "
                "would be immediately overwritten by values calculated by output translation rules. \nSince it doesn't "
                "make sense to have import rules for output fields, it usually indicates a mistake.");
        }
    }
    if (!found_output)
    {
        errors.push_back(nothing_found("output fields in the architecture file"));
    }
}

// Compares the version set of each input field with that of a reference field, which may change on
// the way. Comparing with one field and not pairwise keeps the report short: a single field that
// deviates normally gives a single entry.
void ZAN_ARCHITECTURE::validate_import_versions(const IMPORT_FORMAT_RULES& format, VALIDATION_ERRORS& errors) const
{
    ZAN_ASSERT_MSG(!m_field_type_descriptions.empty(), "field_descriptions_iter != field_descriptions_end");
    const auto fields = in_key_order(m_field_type_descriptions);

    // The reference is the first field with rules of the format, whatever
    // its purpose.
    const FIELD_TYPE_ID* reference_field = nullptr;
    TEXT_SET reference_versions;
    for (const auto* field : fields)
    {
        // The set can be passed again for each field without clearing, since the loop goes on only
        // while it is still empty.
        format.rules_of(*field->second).get_versions(reference_versions);
        if (!reference_versions.empty())
        {
            reference_field = &field->first;
            break;
        }
    }
    if (reference_field == nullptr)
    {
        errors.push_back(no_import_rules_found("fields with " + std::string(format.name)));
        // With no reference there is nothing to compare, and entries for each single field would
        // only repeat the one above.
        return;
    }

    for (const auto* field : fields)
    {
        // Output fields must not have import rules at all, which
        // validate_output_field_import_rules checks.
        if (!is_input(field->second->get_purpose()))
            continue;
        TEXT_SET versions;
        format.rules_of(*field->second).get_versions(versions);
        // An input field without any rules is not skipped: its empty set differs from the
        // reference, which is not empty, and is reported as <NONE>.
        if (versions == reference_versions)
            continue;
        errors.push_back("Field \"" + field_id_to_string(field->first) + "\" has a set of " + format.name +
                         " import rules for versions \"" + list_or_none(versions) +
                         "\", which is different from the set of versions for field \"" +
                         field_id_to_string(*reference_field) + "\": \"" + join_sorted(reference_versions) +
                         "\".\nAll fields with " + format.name +
                         " rules should have rules defined for the same set of versions.\nIf you intentionally do not "
                         "require an import rule for some field/version combination, please define a CONSTANT rule "
                         "that returns an empty string to instruct the import framework to leave the default value.");
        // The larger set is more likely the intended one.
        if (versions.size() > reference_versions.size())
        {
            reference_field = &field->first;
            // Moved from only after the entry above has used it; versions is not read again in
            // this round.
            reference_versions = std::move(versions);
        }
    }
}

// Within each expandable GUI group and for each import version, the input fields should have rules
// for the same block types. The reference works as in validate_import_versions, but it starts anew
// for each version of each group.
void ZAN_ARCHITECTURE::validate_import_blocks(MODEL* model,
                                              const IMPORT_FORMAT_RULES& format,
                                              VALIDATION_ERRORS& errors) const
{
    // Becomes true once a second input field of a group is reached for some version. Groups with
    // fewer than two input fields leave it unchanged, as they offer nothing to compare.
    bool compared = false;
    for (const WORKSHEET* worksheet : worksheets_in_name_order(*model))
    {
        for (const auto* group : in_key_order(worksheet->get_gui_group_descriptions()))
        {
            const GUI_GROUP_DESCRIPTION& description = *group->second;
            if (description.is_not_expandable())
                continue;

            // The versions of the group's first field with rules of the
            // format, whatever its purpose.
            TEXT_SET versions;
            for (const FIELD_TYPE_ID& field : description.get_fields())
            {
                // Taking the versions from one field is enough: an input field whose versions
                // differ from the common set gets its entry from validate_import_versions.
                format.rules_of(*get_field_type_description(field)).get_versions(versions);
                if (!versions.empty())
                    break;
            }

            // The ordered copy gives the findings a fixed order. It lives until the loop ends,
            // because the range of a for loop is kept for its whole duration. A group without
            // rules of the format has no versions, and the body does not run.
            for (const std::string& version : std::set<std::string>(versions.begin(), versions.end()))
            {
                const FIELD_TYPE_ID* reference_field = nullptr;
                TEXT_SET reference_blocks;
                for (const FIELD_TYPE_ID& field : description.get_fields())
                {
                    const FIELD_TYPE_DESCRIPTION* field_description = get_field_type_description(field);
                    if (!is_input(field_description->get_purpose()))
                        continue;
                    TEXT_SET blocks;
                    format.rules_of(*field_description).get_block_types(version, blocks);
                    // Tests the pointer and not the set, because the first input field may have no
                    // blocks for this version. Its empty set is still a valid reference, and a
                    // later field that has blocks is reported against it.
                    if (reference_field == nullptr)
                    {
                        reference_field = &field;
                        reference_blocks = std::move(blocks);
                        continue;
                    }
                    compared = true;
                    if (blocks == reference_blocks)
                        continue;
                    errors.push_back("Field \"" + field_id_to_string(field) + "\" has a set of blocks specified for " +
                                     format.name + " import rules for version " + version + ": \"" +
                                     list_or_none(blocks) +
                                     "\", which is different from the set of blocks for field \"" +
                                     field_id_to_string(*reference_field) + "\": \"" + list_or_none(reference_blocks) +
                                     "\".\nAll fields within the same GUI group should have " + format.name +
                                     " rules for the same set of blocks, for a given import version.\nIf you "
                                     "intentionally do not require an import rule for some field/version/block "
                                     "combination, please define a CONSTANT rule that returns an empty string, which "
                                     "instructs the import framework to leave the default value.");
                    // As with versions, the larger set takes over: for the blocks {A}, {A, B}, {A,
                    // B} only the second field gets an entry. Sets of equal size leave the
                    // reference where it is.
                    if (blocks.size() > reference_blocks.size())
                    {
                        reference_field = &field;
                        reference_blocks = std::move(blocks);
                    }
                }
            }
        }
    }
    if (!compared)
    {
        errors.push_back(no_import_rules_found("fields in row-expandable GUI groups with " + std::string(format.name)));
    }
}

// Asks for an explicit limit from each child type that has more than one instance name.
void ZAN_ARCHITECTURE::validate_max_per_parent_count(VALIDATION_ERRORS& errors) const
{
    bool found_child_type = false;
    for (const auto* pe : in_key_order(m_pe_type_descriptions))
    {
        // Only a type created below a parent has a count per parent.
        if (pe->first.type == pe->first.top_level_type)
            continue;
        const PE_TYPE_DESCRIPTION* pe_type_description = pe->second.get();
        ZAN_ASSERT(pe_type_description);
        found_child_type = true;
        // Tests that the property is set, not its value, so the constant 0 that the text offers as
        // a way out passes.
        if (pe_type_description->instance_names.size() > 1 && !pe_type_description->has_max_per_parent_count)
        {
            errors.push_back("PE type \"" + pe->first.to_string() +
                             "\" has multiple PE names defined, but it does not have MAX_PER_PARENT_COUNT property "
                             "set. This property is required so that during PE creation it can be checked that no more "
                             "than maximum allowed number of elements is created per parent PE, which helps ensure "
                             "that links between PEs are as expected. If you don't care about links (and thus don't "
                             "care about number of PEs per parent created), you may not need multiple instance names. "
                             "In an unlikely scenario that you really need multiple instance names but still don't "
                             "care about links and max per parent count, you can set MAX_PER_PARENT_COUNT to a "
                             "constant value of 0 to indicate that any number of PEs per parent is acceptable");
        }
    }
    if (!found_child_type)
    {
        errors.push_back(nothing_found("PE type descriptions"));
    }
}

// Checks the type of directly mapped data against the type each kind of rule must deliver. Unlike
// the device-data path check it follows no chains and skips no abstract types: the expected type
// does not depend on where a rule runs, so looking at each rule once, where it is stored, is
// enough.
void ZAN_ARCHITECTURE::validate_direct_mapping_types(VALIDATION_ERRORS& errors) const
{
    // One value for each expected type, made once and used for all rules of the pass.
    const std::unique_ptr<FIELD_VALUE> int_value = FIELD_VALUE::create(FIELD_DATA_TYPE::INT);
    const std::unique_ptr<FIELD_VALUE> string_value = FIELD_VALUE::create(FIELD_DATA_TYPE::STRING);
    const std::unique_ptr<FIELD_VALUE> long64_value = FIELD_VALUE::create(FIELD_DATA_TYPE::LONG64);
    const std::unique_ptr<FIELD_VALUE> double_value = FIELD_VALUE::create(FIELD_DATA_TYPE::DOUBLE);

    // Shared by all calls below, so the closing test fails only if none of the tables held a rule.
    unsigned rules_found = 0;
    for (const auto* config : in_key_order(m_mapping_rules))
    {
        const CONFIGURATION_MAPPING_RULES* mapping_rules = config->second.get();
        ZAN_ASSERT(mapping_rules);
        for (const auto* pe : in_key_order(mapping_rules->get_pe_mappings()))
        {
            const PE_MAPPING_RULES& rules = pe->second;
            validate_direct_mapping(
                rules.bank_id_translation.get(), *int_value,
                "Direct mapping translation rule for BANK_ID has non-integer type data specified for destination.",
                rules_found, errors);
            validate_direct_mapping(rules.local_heat_source_translation.get(), *string_value,
                                    "Direct mapping translation rule for LOCAL_HEAT_SOURCE has non-string type data "
                                    "specified for destination.",
                                    rules_found, errors);
            validate_direct_mapping(rules.global_heat_source_translation.get(), *string_value,
                                    "Direct mapping translation rule for GLOBAL_HEAT_SOURCE has non-string type data "
                                    "specified for destination.",
                                    rules_found, errors);
            validate_direct_mappings(
                rules.attribute_translations, *string_value,
                "Direct mapping translation rule for ATTRIBUTE has non-string type data specified for destination.",
                rules_found, errors);
            // Supply rules are checked for an integer, while toggle rates need a LONG64 and
            // probabilities a double. A rule moved to another table therefore needs its expected
            // type looked at again.
            validate_direct_mappings(
                rules.supply_translations, *int_value,
                "Direct mapping translation rule for SUPPLY has non-integer type data specified for destination.",
                rules_found, errors);
            validate_direct_mappings(
                rules.toggle_rate_translations, *long64_value,
                "Direct mapping translation rule for TOGGLE_RATE has non-LONG64 type data specified for destination.",
                rules_found, errors);
            validate_direct_mappings(rules.static_probability_translations, *double_value,
                                     "Direct mapping translation rule for STATIC_PROBABILITY has non-double type data "
                                     "specified for destination.",
                                     rules_found, errors);
            // Written out and not left to validate_direct_mappings, because the text names the
            // signal and the variable, as in "signal:variable", and so differs for each rule.
            for (const auto* signal : in_key_order(rules.variable_translations))
            {
                for (const auto* variable : in_key_order(signal->second))
                {
                    const TRANSLATION_RULE* rule = variable->second.get();
                    // A variable entry must hold a rule, whereas a null entry in the tables above
                    // is passed over.
                    ZAN_ASSERT(rule != nullptr);
                    validate_direct_mapping(rule, *double_value,
                                            "Direct mapping translation rule for variable \"" + signal->first + ":" +
                                                variable->first +
                                                "\" has non-DOUBLE type data specified for destination.",
                                            rules_found, errors);
                }
            }
            validate_direct_mapping(
                rules.temperature_translation.get(), *double_value,
                "Direct mapping translation rule for TEMPERATURE has non-double type data specified for destination.",
                rules_found, errors);
        }
    }
    if (rules_found == 0)
    {
        errors.push_back(nothing_found("power element translation rules"));
    }
}

// Searches for a single field and returns as soon as it is found; each way of not finding it, be
// it a missing worksheet, a missing group or no fitting field, falls through to the one entry at
// the end.
void ZAN_ARCHITECTURE::validate_family_field(MODEL* model, VALIDATION_ERRORS& errors) const
{
    static const std::string s_worksheet = "Main";
    static const std::string s_group = "family_definition";
    static const std::string s_display_name = "Family";

    // Asked first, so that a missing worksheet ends as a finding and not in the call to
    // get_worksheet.
    if (model->has_worksheet(s_worksheet))
    {
        const auto& groups = model->get_worksheet(s_worksheet)->get_gui_group_descriptions();
        const auto group = groups.find(s_group);
        if (group != groups.end() && group->second != nullptr)
        {
            for (const FIELD_TYPE_ID& field : group->second->get_fields())
            {
                // Compares the display name exactly, including case. The worksheet and group are
                // matched by their names, so renaming any of the three in the architecture file
                // calls for a change here.
                if (get_field_type_description(field)->get_display_name() == s_display_name)
                    return;
            }
        }
    }
    errors.push_back("Found no field with 'Family' as the username within the 'family_definition' GUI group on the "
                     "'Main' worksheet.");
}

// Compares the supplies of the groups on the report worksheet with the rails that have a tolerance
// in the device data of this family. Rails with a tolerance that no group uses are not reported.
void ZAN_ARCHITECTURE::validate_supply_tolerances(MODEL* model, VALIDATION_ERRORS& errors) const
{
    // The path runs through the family's name, so each family has its own tolerances. The result
    // is used without a null test, which relies on the FIND_THROW mode.
    const MORAVEL_DEVICE_DATA_NODE* tolerances = MORAVEL_DEVICE_DATA::find_node(
        MORAVEL_DEVICE_DATA::get_root().get(),
        {MORAVEL_DEVICE_DATA::s_tag_root, MORAVEL_DEVICE_DATA::s_tag_zan_data, MORAVEL_DEVICE_DATA::s_tag_families,
         get_zan_family_debug_name(m_family), "PCG", "VOLTAGE_TOLERANCE"},
        MORAVEL_DEVICE_DATA::FIND_THROW);
    TEXT_SET known_rails;
    // The rails are the tags of the child nodes; their contents are not looked at.
    for (const auto& rail : tolerances->get_children())
        known_rails.insert(rail->get_tag());

    const WORKSHEET* report_worksheet = model->get_worksheet("Report");
    ZAN_ASSERT(report_worksheet != nullptr);
    // Ordered and free of repeats, so a rail missing in several groups is named once. This is also
    // why the groups below can be walked in the hash table's own order without changing the
    // report.
    std::set<std::string> missing;
    for (const auto& group : report_worksheet->get_gui_group_descriptions())
    {
        const GUI_GROUP_DESCRIPTION* gui_group = group.second.get();
        ZAN_ASSERT(gui_group != nullptr);
        if (!gui_group->is_supply_expandable())
            continue;
        for (auto supply = gui_group->supplies_begin(); supply != gui_group->supplies_end(); ++supply)
        {
            // Only the supply's name is put in upper case, the tags are compared as stored: a
            // supply "vccx" matches the tag "VCCX" but not "vccx".
            std::string rail = HELPERS::to_upper(supply->name);
            if (known_rails.count(rail) == 0)
                missing.insert(std::move(rail));
        }
    }
    if (!missing.empty())
    {
        // One entry lists all missing rails, so the report counts them as a single error.
        errors.push_back("Missing tolerance information for the following supply rails: " +
                         HELPERS::join_strings(std::vector<std::string>(missing.begin(), missing.end()), ", "));
    }
}
