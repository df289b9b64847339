/*
 * Checks a PE type description built by hand: its state when new, its list of instance names, and
 * the supplies drawn from its allowed attribute values. The description's fields are filled
 * directly, and its methods then derive their answers from them. Results go into variables or maps
 * of the caller, so the checks also cover what a call leaves untouched. The attribute lookup is a
 * free function taking a pointer, which may be null.
 */
#include "pe_type_description.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

TEST(PeTypeDescription, StartsEmptyWithoutMaximum)
{
    PE_TYPE_DESCRIPTION description;
    EXPECT_TRUE(description.instance_names.empty());
    EXPECT_TRUE(description.attribute_types.empty());
    EXPECT_TRUE(description.allowed_attribute_values.empty());
    EXPECT_FALSE(description.has_max_per_parent_count);
    EXPECT_FALSE(description.create_individual);
    EXPECT_FALSE(description.abstract);
    EXPECT_EQ(description.max_per_parent_count.get_constant_count(), 0u);
    EXPECT_EQ(description.max_per_parent_count.get_function(), nullptr);

    // A maximum of zero is still a maximum: the constant count reads 0 before and after this call,
    // so the flag alone tells the two states apart.
    description.set_max_per_parent_count(0);
    EXPECT_TRUE(description.has_max_per_parent_count);
    description.set_max_per_parent_count(4);
    EXPECT_EQ(description.max_per_parent_count.get_constant_count(), 4u);
}

TEST(PeTypeDescription, InstanceNamesRepeat)
{
    PE_TYPE_DESCRIPTION description;
    std::string name = "unchanged";
    // With no names to choose from, the call returns false and the caller's string keeps its old
    // text.
    EXPECT_FALSE(description.get_instance_name(name, 0));
    EXPECT_EQ(name, "unchanged");

    description.instance_names = {"a", "b", "c"};
    // The index wraps around the list: 4 modulo 3 names is 1, giving "b", while 2 is still inside
    // and gives "c".
    EXPECT_TRUE(description.get_instance_name(name, 4));
    EXPECT_EQ(name, "b");
    EXPECT_TRUE(description.get_instance_name(name, 2));
    EXPECT_EQ(name, "c");
}

TEST(PeTypeDescription, SingleValuedWholeNumbersAreSupplies)
{
    PE_TYPE_DESCRIPTION description;
    // Leading blanks pass, as " 18" gives 18, but "800 " is refused for its trailing blank;
    // "vccio" drops out because it has two values.
    description.allowed_attribute_values = {
        {"vcc", "900"},  {"vccio", "1200"}, {"vccio", "1800"}, {"vccpt", "-5"}, {"mode", "fast"},
        {"vref", "0.5"}, {"vccaux", " 18"}, {"vccl", "800 "}, {"empty", ""},   {"big", "99999999999"},
    };
    std::unordered_map<std::string, int> supplies = {{"vcc", 1}, {"kept", 3}};
    description.collect_single_valued_supplies(supplies);
    // An entry already there is replaced, others stay; several values, texts
    // that are not whole numbers and numbers beyond int are skipped.
    const std::unordered_map<std::string, int> expected = {
        {"vcc", 900}, {"kept", 3}, {"vccpt", -5}, {"vccaux", 18}};
    EXPECT_EQ(supplies, expected);

    PE_TYPE_DESCRIPTION empty;
    std::unordered_map<std::string, int> none;
    empty.collect_single_valued_supplies(none);
    EXPECT_TRUE(none.empty());
}

TEST(PeTypeDescription, AttributeKindIsOneForLutmasksOnly)
{
    PE_TYPE_DESCRIPTION description;
    description.attribute_types = {{"mask", PE_ATTRIBUTE_TYPE::LUTMASK}, {"mode", PE_ATTRIBUTE_TYPE::REGULAR}};
    EXPECT_EQ(lookup_int_or_zero(&description, "mask"), 1);
    EXPECT_EQ(lookup_int_or_zero(&description, "mode"), 0);
    // Names are compared with their case, so "Mask" does not find "mask" and counts as unknown.
    EXPECT_EQ(lookup_int_or_zero(&description, "Mask"), 0);
    EXPECT_EQ(lookup_int_or_zero(&description, "other"), 0);
    EXPECT_EQ(lookup_int_or_zero(nullptr, "mask"), 0);
}
