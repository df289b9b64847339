/*
 * Checks how CONFIGURATION_MAPPING_RULES fills its tables through adders and answers questions
 * about them. The tests pin down that a slot or key is filled once, that reading a type without an
 * entry fails while the has_ questions and get_scope still answer, and that an adder or set_scope
 * brings an entry into being. Each test builds its own rules object, so no entry passes from one
 * test to the next.
 */
#include "configuration_mapping_rules.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// "io:BLOCK", and the same type on the die "power_db".
const PE_TYPE_ID s_type(185, 3639);
// The die becomes part of the printed name: failures show this type as "power_db:io:BLOCK" and
// s_type as "io:BLOCK".
const PE_TYPE_ID s_die_type("power_db", "io", "BLOCK");

// Each call makes a new rule, because an adder that succeeds takes the rule over. Tests that must
// tell rules apart compare addresses, not contents.
std::unique_ptr<TRANSLATION_RULE> field_rule()
{
    return std::make_unique<TRANSLATION_RULE>(FIELD_TYPE_ID("c", "n"));
}

// One adder and the full text with which its second call must fail. The function builds its rule
// anew on each call, so it can run twice against the same object.
struct ADD_CASE
{
    const char* name;
    std::function<void(CONFIGURATION_MAPPING_RULES&)> add;
    std::string duplicate_text;
};
} // namespace

TEST(ConfigurationMappingRules, SecondAddOfTheSameSlotOrKeyIsRefused)
{
    // The texts are written out in full because their wording is not uniform: the supply case
    // speaks of an attribute and says "for PE" where the attribute case says "for PE type".
    const std::vector<ADD_CASE> cases = {
        {"count", [](auto& r) { r.add_instance_count(s_type, std::make_unique<RESOURCE_COUNT>(2u)); },
         "RESOURCE_COUNT translation for PE type \"io:BLOCK\" already exists"},
        {"bank id", [](auto& r) { r.add_bank_id_translation(s_type, field_rule()); },
         "BANK_ID translation for PE type \"io:BLOCK\" already exists"},
        {"local heat source", [](auto& r) { r.add_local_heat_source_translation(s_type, field_rule()); },
         "LOCAL_HEAT_SOURCE translation for PE type \"io:BLOCK\" already exists"},
        {"global heat source", [](auto& r) { r.add_global_heat_source_translation(s_type, field_rule()); },
         "GLOBAL_HEAT_SOURCE translation for PE type \"io:BLOCK\" already exists"},
        {"temperature", [](auto& r) { r.add_temperature_translation(s_type, field_rule()); },
         "Temperature translation for PE type \"io:BLOCK\" already exists"},
        {"device revision", [](auto& r) { r.add_device_revision_translation(s_die_type, field_rule()); },
         "Device revision translation for PE type \"power_db:io:BLOCK\" already exists"},
        {"inherits", [](auto& r) { r.add_inherits(s_type, {"parent_cfg", PE_TYPE_ID(3639, 185)}); },
         "INHERITS property for PE type \"io:BLOCK\" already exists"},
        {"attribute", [](auto& r) { r.add_attribute_translation(s_type, "mode", field_rule()); },
         "Attribute translation for attribute \"mode\" for PE type \"io:BLOCK\" already exists"},
        {"toggle rate", [](auto& r) { r.add_toggle_rate_translation(s_type, "clk", field_rule()); },
         "Toggle rate translation for port \"clk\" for PE type \"io:BLOCK\" already exists"},
        {"static probability", [](auto& r) { r.add_static_probability_translation(s_type, "clk", field_rule()); },
         "Static probability translation for port \"clk\" for PE type \"io:BLOCK\" already exists"},
        {"supply", [](auto& r) { r.add_supply_translation(s_type, "vccl", field_rule()); },
         "Attribute translation for attribute \"vccl\" for PE \"io:BLOCK\" already exists"},
        {"variable", [](auto& r) { r.add_variable_translation(s_type, "sig", "freq", field_rule()); },
         "Variable translation for signal \"sig\", variable type \"freq\", for PE type \"io:BLOCK\" already exists"},
        {"output field", [](auto& r) { r.add_output_field_mapping(FIELD_TYPE_ID("out", "power"), field_rule()); },
         "Output field mapping for field type \"out:power\" already exists"},
    };
    for (const ADD_CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps one adder's entry from being the reason another adder
        // fails.
        CONFIGURATION_MAPPING_RULES rules;
        // The first add has to succeed; an exception here would escape the loop and fail the test.
        c.add(rules);
        expect_failure([&] { c.add(rules); }, c.duplicate_text);
    }
}

TEST(ConfigurationMappingRules, RefusedRuleStaysWithTheCallerAndTheFirstStays)
{
    CONFIGURATION_MAPPING_RULES rules;
    auto first = field_rule();
    // The address is noted before the move, since first is null afterwards and could no longer
    // identify the rule.
    TRANSLATION_RULE* const first_rule = first.get();
    rules.add_bank_id_translation(s_type, std::move(first));
    EXPECT_EQ(first, nullptr);

    auto second = field_rule();
    // std::move alone transfers nothing; ownership passes when the adder takes the pointer. An
    // adder with a by-value parameter would empty second before it could refuse, and the next
    // check would fail.
    EXPECT_THROW(rules.add_bank_id_translation(s_type, std::move(second)), ZAN_EXCEPTION);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(rules.get_bank_id_translation(s_type), first_rule);
}

TEST(ConfigurationMappingRules, KeysWithAndWithoutDieAreDifferentTypes)
{
    CONFIGURATION_MAPPING_RULES rules;
    // The entry exists for the type with a die only, and a lookup without the die must not fall
    // back to it.
    rules.add_temperature_translation(s_die_type, field_rule());
    EXPECT_TRUE(rules.has_pe_mappings(s_die_type));
    EXPECT_FALSE(rules.has_pe_mappings(s_type));
    expect_failure([&] { rules.get_temperature_translation(s_type); },
                         "No PE mapping rules found for PE type \"io:BLOCK\"");
}

TEST(ConfigurationMappingRules, ReadingATypeWithoutEntry)
{
    const CONFIGURATION_MAPPING_RULES rules;
    const std::string missing = "No PE mapping rules found for PE type \"io:BLOCK\"";
    // The link case asks for an instance, yet it fails with the text about the type, because a
    // type without an entry has no place for links either. A type that has an entry but no links
    // fails with another text, shown in NamedTablesAndLinks.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"count", [&] { rules.get_instance_count_rule(s_type); }},
        {"bank id", [&] { rules.get_bank_id_translation(s_type); }},
        {"local heat source", [&] { rules.get_local_heat_source_translation(s_type); }},
        {"global heat source", [&] { rules.get_global_heat_source_translation(s_type); }},
        {"temperature", [&] { rules.get_temperature_translation(s_type); }},
        {"attributes", [&] { rules.type_attribute_translations_begin(s_type); }},
        {"toggle rates", [&] { rules.toggle_rate_translations_end(s_type); }},
        {"static probabilities", [&] { rules.static_probability_translations_begin(s_type); }},
        {"supplies", [&] { rules.supply_translations_end(s_type); }},
        {"links", [&] { rules.pe_linking_rules_begin(PE_INSTANCE_KEY(s_type, "i0")); }},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.first);
        expect_failure(c.second, missing);
    }
    // Kept out of the table because this getter is asked for the type with a die, so the expected
    // name differs.
    expect_failure([&] { rules.get_device_revision_translation(s_die_type); },
                         "No PE mapping rules found for PE type \"power_db:io:BLOCK\"");
    // Output field mappings are looked up by field type, not by PE type, and have a failure text
    // of their own.
    expect_failure([&] { rules.get_output_field_mapping(FIELD_TYPE_ID("out", "power")); },
                         "Output field mapping for field type \"out:power\" not found");

    // The questions that never fail answer no.
    EXPECT_FALSE(rules.has_pe_mappings(s_type));
    EXPECT_FALSE(rules.has_type_attribute_translations(s_type));
    EXPECT_FALSE(rules.has_toggle_rate_translations(s_type));
    EXPECT_FALSE(rules.has_static_probability_translations(s_type));
    EXPECT_FALSE(rules.has_supply_translations(s_type));
    EXPECT_FALSE(rules.has_variable_translations(s_type));
    EXPECT_FALSE(rules.has_pe_linking_rules(PE_INSTANCE_KEY(s_type, "i0")));
    EXPECT_FALSE(rules.has_output_field_mapping(FIELD_TYPE_ID("out", "power")));
}

TEST(ConfigurationMappingRules, ScopeOfUnknownTypesIsLeakage)
{
    CONFIGURATION_MAPPING_RULES rules;
    for (const PE_TYPE_ID& unknown : {s_type, s_die_type, PE_TYPE_ID()})
        EXPECT_EQ(rules.get_scope(unknown), PE_SCOPE_LEAKAGE);

    // An entry made by any adder starts in configuration scope.
    rules.add_attribute_translation(s_type, "mode", field_rule());
    // The scope moved from leakage to configuration without a call to set_scope, so adding a first
    // rule also changes what get_scope answers.
    EXPECT_EQ(rules.get_scope(s_type), PE_SCOPE_CONFIGURATION);
    rules.set_scope(s_type, PE_SCOPE_GLOBAL);
    EXPECT_EQ(rules.get_scope(s_type), PE_SCOPE_GLOBAL);
}

TEST(ConfigurationMappingRules, ScopeAloneMakesAnEntryThatInheritsOnce)
{
    CONFIGURATION_MAPPING_RULES rules;
    // Leakage is also the answer for an unknown type, so get_scope could not show that an entry
    // was made; has_pe_mappings can.
    rules.set_scope(s_type, PE_SCOPE_LEAKAGE);
    EXPECT_TRUE(rules.has_pe_mappings(s_type));
    // Once the entry exists, an empty slot reads as null instead of failing, so a caller has to
    // handle both outcomes.
    EXPECT_EQ(rules.get_instance_count_rule(s_type), nullptr);
    EXPECT_EQ(rules.get_bank_id_translation(s_type), nullptr);

    const PE_MAPPING_RULES::INHERITS parent{"parent_cfg", PE_TYPE_ID(3639, 185)};
    // This succeeds although the entry already exists: what counts as a duplicate is a filled
    // INHERITS slot, not the entry.
    rules.add_inherits(s_type, parent);
    expect_failure([&] { rules.add_inherits(s_type, parent); },
                         "INHERITS property for PE type \"io:BLOCK\" already exists");
    const PE_MAPPING_RULES& entry = rules.get_pe_mappings().at(s_type);
    EXPECT_EQ(entry.inherits.config, "parent_cfg");
    EXPECT_EQ(entry.inherits.pe, PE_TYPE_ID(3639, 185));
}

TEST(ConfigurationMappingRules, NamedTablesAndLinks)
{
    CONFIGURATION_MAPPING_RULES rules;
    rules.add_variable_translation(s_type, "sig", "freq", field_rule());
    rules.add_variable_translation(s_type, "sig", "duty", field_rule());
    rules.add_variable_translation(s_type, "other", "freq", field_rule());
    EXPECT_TRUE(rules.has_variable_translations(s_type));
    // The table is keyed by signal first and variable type second: "sig" holds "freq" and "duty",
    // which makes 2, while the "freq" of "other" is counted under its own signal.
    EXPECT_EQ(rules.get_pe_mappings().at(s_type).variable_translations.at("sig").size(), 2u);

    rules.add_attribute_translation(s_type, "mode", field_rule());
    // Attribute names differ by letter case, so "mode" and "Mode" are two keys and the distance
    // below is 2.
    rules.add_attribute_translation(s_type, "Mode", field_rule());
    EXPECT_EQ(std::distance(rules.type_attribute_translations_begin(s_type),
                            rules.type_attribute_translations_end(s_type)),
              2);
    EXPECT_FALSE(rules.has_supply_translations(s_type));

    // Links keep repeats in the order added; instances compare exactly.
    const PE_INSTANCE_KEY source(s_type, "i0");
    const PE_INSTANCE_KEY destination(PE_TYPE_ID(3639, 185), "d0");
    rules.add_pe_linking_rule(source, destination);
    rules.add_pe_linking_rule(source, PE_INSTANCE_KEY(PE_TYPE_ID(3639, 185), "d1"));
    rules.add_pe_linking_rule(source, destination);
    const std::vector<PE_INSTANCE_KEY> links(rules.pe_linking_rules_begin(source), rules.pe_linking_rules_end(source));
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0], destination);
    EXPECT_EQ(links[1].instance, "d1");
    EXPECT_EQ(links[2], destination);

    // Differs from source in the letter case of the instance alone, which is enough to find no
    // links.
    const PE_INSTANCE_KEY other_case(s_type, "I0");
    EXPECT_FALSE(rules.has_pe_linking_rules(other_case));
    // The type has an entry by now, so the failure is about the missing links and names the
    // instance.
    expect_failure([&] { rules.pe_linking_rules_begin(other_case); },
                         "No PE linking rules found for PE type \"I0\"");
}
