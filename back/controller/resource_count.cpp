/*
 * Settles a rule's count when it is asked for: the function is tested first, then the name of the
 * count field, and the constant is what remains. A function therefore wins even when a count field
 * was set afterwards, and a count field hides the constant.
 */
#include "resource_count.h"

#include "field_value.h"
#include "zan_configuration.h"
#include "zan_exception.h"

RESOURCE_COUNT::RESOURCE_COUNT() : RESOURCE_COUNT(0u)
{
}

RESOURCE_COUNT::RESOURCE_COUNT(uint32_t constant_count) : m_constant_count(constant_count), m_function(nullptr)
{
}

RESOURCE_COUNT::RESOURCE_COUNT(RESOURCE_COUNT_FUNCTION function) : m_constant_count(0), m_function(function)
{
}

RESOURCE_COUNT::~RESOURCE_COUNT() = default;

unsigned RESOURCE_COUNT::get_count(ZAN_CONFIGURATION* configuration,
                                   const PE_TYPE_DESCRIPTION* pe_type_description,
                                   const PE_TYPE_ID* pe_type,
                                   PE_MANAGER_INTERFACE* pe_manager) const
{
    if (m_function != nullptr)
    {
        // The functions take the containers as every rule function does but
        // only read them; the rule itself stays unchanged.
        RESOURCE_COUNT& self = const_cast<RESOURCE_COUNT&>(*this);
        return m_function(self.get_translation_parameters(), self.get_mdev_data_paths(),
                          self.get_named_translation_parameters(), configuration, pe_type_description, pe_type,
                          pe_manager);
    }
    // An empty field name marks a rule without a count field; the constant then needs no
    // configuration, so null is accepted up to here.
    if (m_count_field_id.name.empty())
        return m_constant_count;
    ZAN_ASSERT(configuration != nullptr);
    return configuration->get_field_value(m_count_field_id)->get_value_unsigned_int();
}
