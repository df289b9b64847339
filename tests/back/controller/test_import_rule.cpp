#include "block_import_rule.h"
#include "import_rule.h"

#include "field_data_type.h"
#include "field_value.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
const std::string s_not_empty_or_mapping =
    "((m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID) || "
    "(m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING))";
} // namespace

TEST(BlockImportRule, EachConstructionGivesItsModeAndOneReference)
{
    BLOCK_IMPORT_RULE::REFERENCE empty(new BLOCK_IMPORT_RULE());
    BLOCK_IMPORT_RULE::REFERENCE field(new BLOCK_IMPORT_RULE("KEY"));
    BLOCK_IMPORT_RULE::REFERENCE function(new BLOCK_IMPORT_RULE(IMPORT_FUNCTION(nullptr)));
    BLOCK_IMPORT_RULE::REFERENCE constant(new BLOCK_IMPORT_RULE(FIELD_VALUE::create(FIELD_DATA_TYPE::STRING)));

    EXPECT_EQ(empty->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_INVALID);
    EXPECT_EQ(field->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FIELD);
    EXPECT_EQ(field->get_import_key(), "KEY");
    EXPECT_EQ(function->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_FUNCTION);
    EXPECT_EQ(constant->get_mapping_type(), BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_CONSTANT);
    EXPECT_NE(constant->get_constant_value(), nullptr);
    for (const auto* rule : {empty.get(), field.get(), function.get(), constant.get()})
    {
        EXPECT_EQ(rule->get_reference_count(), 1);
        EXPECT_FALSE(rule->get_pass_through());
        EXPECT_TRUE(rule->get_direct_mappings().empty());
    }
    EXPECT_EQ(empty->get_import_key(), "");
    EXPECT_EQ(empty->get_constant_value(), nullptr);
}

TEST(BlockImportRule, DirectMappingAndPassThroughOnlyFromAnEmptyRule)
{
    BLOCK_IMPORT_RULE::REFERENCE rule(new BLOCK_IMPORT_RULE());
    rule->set_pass_through();
    rule->set_direct_mapping_source("MODE");
    rule->add_direct_mapping("FAST", "fast");
    expect_failure([&] { rule->add_direct_mapping("FAST", "quick"); },
                   "Mapping for field value \"FAST\" already exists");
    EXPECT_TRUE(rule->get_pass_through());
    EXPECT_EQ(rule->get_import_key(), "MODE");
    EXPECT_EQ(rule->get_direct_mappings().at("FAST"), "fast");

    BLOCK_IMPORT_RULE::REFERENCE field(new BLOCK_IMPORT_RULE("KEY"));
    expect_failure([&] { field->set_direct_mapping_source("MODE"); }, s_not_empty_or_mapping);
    expect_failure([&] { field->set_pass_through(); }, s_not_empty_or_mapping);
    expect_failure([&] { field->add_direct_mapping("FAST", "fast"); },
                   "(m_mapping_type == BLOCK_IMPORT_RULE::BLOCK_IMPORT_RULE_TYPE_DIRECT_MAPPING)");
}

TEST(BlockImportRule, ReleaseBelowZeroIsRefused)
{
    auto rule = std::make_unique<BLOCK_IMPORT_RULE>("KEY");
    rule->release();
    EXPECT_EQ(rule->get_reference_count(), 0);
    expect_failure([&] { rule->release(); }, "m_reference_count >= 0");
}

// One rule read for two versions and three block types is held by six
// import rules; the last of them to go deletes it (AddressSanitizer checks
// that it is freed exactly once).
TEST(ImportRule, SharedBlockRuleIsCountedAndFreedByItsLastHolder)
{
    std::vector<std::unique_ptr<IMPORT_RULE>> versions;
    versions.push_back(std::make_unique<IMPORT_RULE>());
    versions.push_back(std::make_unique<IMPORT_RULE>());
    BLOCK_IMPORT_RULE* shared = nullptr;
    {
        BLOCK_IMPORT_RULE::REFERENCE reading(new BLOCK_IMPORT_RULE(FIELD_VALUE::create(FIELD_DATA_TYPE::STRING)));
        shared = reading.get();
        for (auto& version : versions)
            for (const char* block : {"RAM", "LOGIC", "IO"})
                version->add_block_import_rule(block, shared);
        EXPECT_EQ(shared->get_reference_count(), 7);
    }
    EXPECT_EQ(shared->get_reference_count(), 6);
    EXPECT_EQ(versions[1]->find_block_import_rule("IO"), shared);

    versions[0].reset();
    EXPECT_EQ(shared->get_reference_count(), 3);
    versions[1].reset();
}

TEST(ImportRule, BlockTypesAreUniqueAndSortedByBytes)
{
    IMPORT_RULE rule;
    BLOCK_IMPORT_RULE::REFERENCE block_rule(new BLOCK_IMPORT_RULE("KEY"));
    for (const char* block : {"b", "a", "B", "_"})
        rule.add_block_import_rule(block, block_rule.get());
    expect_failure([&] { rule.add_block_import_rule("a", block_rule.get()); },
                   "ERROR (Block: a): More than one rule cannot be defined for the same block, on the same "
                   "field and for the same version..");
    EXPECT_EQ(block_rule->get_reference_count(), 5);

    EXPECT_EQ(rule.get_block_type_list(), (std::vector<std::string>{"b", "a", "B", "_"}));
    rule.sort_block_types();
    EXPECT_EQ(rule.get_block_type_list(), (std::vector<std::string>{"B", "_", "a", "b"}));

    std::unordered_set<std::string> block_types = {"stale"};
    rule.get_block_types(block_types);
    EXPECT_EQ(block_types, (std::unordered_set<std::string>{"a", "b", "B", "_"}));
    EXPECT_EQ(rule.find_block_import_rule("c"), nullptr);
}
