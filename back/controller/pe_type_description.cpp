/*
 * Answers what a type's description settles for its elements: a name by index, the supplies with
 * one possible value, and how an attribute is set.
 */
#include "pe_type_description.h"

#include "helpers.h"

#include <iterator>

PE_TYPE_DESCRIPTION::PE_TYPE_DESCRIPTION() = default;

PE_TYPE_DESCRIPTION::~PE_TYPE_DESCRIPTION() = default;

void PE_TYPE_DESCRIPTION::set_max_per_parent_count(uint32_t count)
{
    max_per_parent_count.set_constant_count(count);
    has_max_per_parent_count = true;
}

bool PE_TYPE_DESCRIPTION::get_instance_name(std::string& name, unsigned index) const
{
    if (instance_names.empty())
        return false;
    name = instance_names[index % instance_names.size()];
    return true;
}

void PE_TYPE_DESCRIPTION::collect_single_valued_supplies(std::unordered_map<std::string, int>& out) const
{
    for (auto entry = allowed_attribute_values.begin(); entry != allowed_attribute_values.end();)
    {
        // Equal keys lie side by side in a multimap, so this is the start of the next attribute,
        // and an entry directly followed by it is its attribute's only value. Text that does not
        // convert leaves out untouched.
        const auto next = allowed_attribute_values.upper_bound(entry->first);
        int value = 0;
        if (std::next(entry) == next && HELPERS::stoi(entry->second, value))
            out[entry->first] = value;
        entry = next;
    }
}

int lookup_int_or_zero(const PE_TYPE_DESCRIPTION* description, const std::string& name)
{
    if (description == nullptr)
        return 0;
    const auto found = description->attribute_types.find(name);
    return found != description->attribute_types.end() && found->second == PE_ATTRIBUTE_TYPE::LUTMASK ? 1 : 0;
}
