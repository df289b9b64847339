#include "translation_rule.h"

#include "field_data_type.h"
#include "field_value.h"

#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>

TEST(TranslationRule, EachConstructionGivesItsMode)
{
    const TRANSLATION_RULE empty;
    EXPECT_EQ(empty.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_INVALID);
    EXPECT_EQ(empty.get_constant_value(), nullptr);
    EXPECT_EQ(empty.get_function(), nullptr);

    const TRANSLATION_RULE field(FIELD_TYPE_ID("c", "n"));
    EXPECT_EQ(field.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_FIELD);
    EXPECT_EQ(field.get_source_field_id(), FIELD_TYPE_ID("c", "n"));

    const TRANSLATION_RULE function(TRANSLATION_FUNCTION(nullptr));
    EXPECT_EQ(function.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_FUNCTION);

    auto value = FIELD_VALUE::create(FIELD_DATA_TYPE::INT);
    const FIELD_VALUE* const constant_value = value.get();
    const TRANSLATION_RULE constant(std::move(value));
    EXPECT_EQ(constant.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_CONSTANT);
    EXPECT_EQ(constant.get_constant_value(), constant_value);

    for (const TRANSLATION_RULE* rule : {&empty, &field, &function, &constant})
    {
        EXPECT_TRUE(rule->get_direct_mappings().empty());
        EXPECT_TRUE(rule->get_translation_parameters().empty());
        EXPECT_TRUE(rule->get_named_translation_parameters().empty());
        EXPECT_TRUE(rule->get_mdev_data_paths().empty());
    }
}

TEST(TranslationRule, DirectMappingIsReachedFromAnEmptyRuleOnly)
{
    TRANSLATION_RULE rule;
    rule.set_direct_mapping_source(FIELD_TYPE_ID("c", "mode"));
    rule.set_direct_mapping_source(FIELD_TYPE_ID("c", "other"));
    EXPECT_EQ(rule.get_mapping_type(), TRANSLATION_RULE::TRANSLATION_TYPE_DIRECT_MAPPING);
    EXPECT_EQ(rule.get_source_field_id(), FIELD_TYPE_ID("c", "other"));

    rule.add_direct_mapping("fast", "1");
    rule.add_direct_mapping("Fast", "2");
    expect_failure([&] { rule.add_direct_mapping("fast", "3"); },
                   "Mapping for field value \"fast\" already exists");
    EXPECT_EQ(rule.get_direct_mappings().at("fast"), "1");
    EXPECT_EQ(rule.get_direct_mappings().size(), 2u);

    TRANSLATION_RULE field(FIELD_TYPE_ID("c", "n"));
    expect_failure(
        [&] { field.set_direct_mapping_source(FIELD_TYPE_ID("c", "mode")); },
        "((m_mapping_type == TRANSLATION_TYPE_INVALID) || (m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING))");
    expect_failure([&] { field.add_direct_mapping("fast", "1"); },
                   "(m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING)");
    TRANSLATION_RULE empty;
    expect_failure([&] { empty.add_direct_mapping("fast", "1"); },
                   "(m_mapping_type == TRANSLATION_TYPE_DIRECT_MAPPING)");
}

TEST(TranslationRule, DirectMappingsMatchTheDestinationKind)
{
    auto scratch = FIELD_VALUE::create(FIELD_DATA_TYPE::INT);

    TRANSLATION_RULE mapping;
    mapping.set_direct_mapping_source(FIELD_TYPE_ID("c", "n"));
    EXPECT_TRUE(mapping.direct_mappings_match_type(*scratch));
    mapping.add_direct_mapping("a", "1");
    mapping.add_direct_mapping("b", "2");
    EXPECT_TRUE(mapping.direct_mappings_match_type(*scratch));
    mapping.add_direct_mapping("c", "three");
    EXPECT_FALSE(mapping.direct_mappings_match_type(*scratch));
    EXPECT_TRUE(mapping.direct_mappings_match_type(*FIELD_VALUE::create(FIELD_DATA_TYPE::STRING)));

    // Other kinds of rule have no texts to check.
    const TRANSLATION_RULE field(FIELD_TYPE_ID("c", "n"));
    EXPECT_TRUE(field.direct_mappings_match_type(*scratch));
}
