/*
 * Checks the lookup between node types and names, and the state an element keeps for itself:
 * types, parent, name, bank, power category, attributes and links. The name checks use static
 * calls and need no object. The element checks build small elements through a derived class,
 * change them step by step and read them back, so an expectation depends on the calls above it.
 */
#include "pwx_pe/pe_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

TEST(PeBase, NodeTypeNamesMatchTheEngineTable)
{
    // The list includes the invalid type, for which both functions must also return the same text.
    for (UTN_MICRO_TNODES_ENUM value : {3036, 3639, 185, UTN_MICRO_TNODES_INVALID, 4})
    {
        const std::string name = PE_BASE::utn_get_micro_tnode_enum_string(value);
        EXPECT_EQ(name, utn_get_debug_string(value)) << value;
    }
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string("VCCL"), 3036);
    // A round trip: 185 gives a name, and that name must lead back to 185.
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string(PE_BASE::utn_get_micro_tnode_enum_string(185)), 185);
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string("no_such_node"), UTN_MICRO_TNODES_INVALID);
}

namespace
{
// A plain element: the base has no power of its own.
class PLAIN_ELEMENT : public PE_BASE
{
public:
    PLAIN_ELEMENT(UTN_MICRO_TNODES_ENUM top_level_type, PE_BASE* parent) : PE_BASE(top_level_type, parent) {}
};
} // namespace

TEST(PeBase, PropertiesOfAnElement)
{
    PLAIN_ELEMENT parent(185, nullptr);
    // The element points to its parent, so the parent is declared first and destroyed last.
    PLAIN_ELEMENT element(185, &parent);
    EXPECT_EQ(element.get_type(), 185);
    EXPECT_EQ(element.get_top_level_type(), 185);
    EXPECT_EQ(element.get_parent(), &parent);
    EXPECT_EQ(parent.get_parent(), nullptr);
    // Only the current type changes; the top level type stays as the constructor got it.
    element.set_type(5849);
    EXPECT_EQ(element.get_type(), 5849);
    EXPECT_EQ(element.get_top_level_type(), 185);

    EXPECT_EQ(element.get_name(), "");
    element.set_name("buffer_a");
    EXPECT_EQ(element.get_name(), "buffer_a");
    EXPECT_EQ(element.get_bank_id(), -1);
    element.set_bank_id(3);
    EXPECT_EQ(element.get_bank_id(), 3);
    EXPECT_EQ(element.get_detailed_power_category(), PE_DETAILED_POWER_CATEGORY_OTHER);
    element.set_detailed_power_category(PE_DETAILED_POWER_CATEGORY_IO_BUFFER);
    EXPECT_EQ(element.get_detailed_power_category(), PE_DETAILED_POWER_CATEGORY_IO_BUFFER);
}

TEST(PeBase, AttributesKeepTheirLastValueAndLinksTheirFlag)
{
    PLAIN_ELEMENT element(4000, nullptr);
    // An attribute that was not added reads as empty text, without an exception.
    EXPECT_EQ(element.get_attribute_value("bank_type"), "");
    element.add_attribute("bank_type", "2A", false);
    element.add_attribute("speed", "fast", true);
    // A second value under the same name replaces the first, so three calls leave two pairs.
    element.add_attribute("bank_type", "3B", false);
    EXPECT_EQ(element.get_attribute_value("bank_type"), "3B");
    EXPECT_EQ(element.get_attribute_value("BANK_TYPE"), "");
    EXPECT_EQ(element.get_attributes(),
              (std::vector<std::pair<std::string, std::string>>{{"bank_type", "3B"}, {"speed", "fast"}}));

    PLAIN_ELEMENT first(4000, nullptr);
    PLAIN_ELEMENT second(4000, nullptr);
    element.add_linked_power_element(&first, false);
    element.add_linked_power_element(&second, true);
    // An element may be linked to itself; null is what gets refused.
    element.add_linked_power_element(&element, false);
    ASSERT_EQ(element.get_linked_power_elements().size(), 3U);
    EXPECT_EQ(element.get_linked_power_elements()[0].element, &first);
    EXPECT_FALSE(element.get_linked_power_elements()[0].flag);
    EXPECT_EQ(element.get_linked_power_elements()[1].element, &second);
    EXPECT_TRUE(element.get_linked_power_elements()[1].flag);
    EXPECT_EQ(element.get_linked_power_elements()[2].element, &element);
    EXPECT_THROW(element.add_linked_power_element(nullptr, false), std::runtime_error);
}
