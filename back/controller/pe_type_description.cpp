#include "pe_type_description.h"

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
