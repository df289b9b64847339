#pragma once

#include "field_type_id.h"
#include "function_maps_auto.h"
#include "rule_parameters.h"

#include <cstdint>

class PE_MANAGER_INTERFACE;
class PE_TYPE_DESCRIPTION;
class ZAN_CONFIGURATION;
struct PE_TYPE_ID;

// How many power elements of one type a configuration creates: a constant,
// the unsigned value of one field of the configuration, or a registered
// resource-count function with the rule's parameters. The form is not stored:
// a function rule has its function, a field rule its count field, and the
// rest are constants.
class RESOURCE_COUNT : public RULE_PARAMETERS
{
public:
    // Counts 0 until given a count field.
    RESOURCE_COUNT();
    explicit RESOURCE_COUNT(uint32_t constant_count);
    explicit RESOURCE_COUNT(RESOURCE_COUNT_FUNCTION function);
    // Deletes the parameters and the paths.
    ~RESOURCE_COUNT();

    void set_constant_count(uint32_t constant_count) { m_constant_count = constant_count; }
    // Makes the rule count the value of this field.
    void set_count_field_id(const FIELD_TYPE_ID& count_field_id) { m_count_field_id = count_field_id; }

    uint32_t get_constant_count() const { return m_constant_count; }
    const FIELD_TYPE_ID& get_count_field_id() const { return m_count_field_id; }
    RESOURCE_COUNT_FUNCTION get_function() const { return m_function; }

    // The number of elements the configuration creates: the function's
    // count for a function rule, the count field's unsigned value for a
    // field rule (a field of another kind is refused, not converted), else
    // the constant. The type description, type key and manager are handed
    // to the function; the manager may be null.
    unsigned get_count(ZAN_CONFIGURATION* configuration,
                       const PE_TYPE_DESCRIPTION* pe_type_description,
                       const PE_TYPE_ID* pe_type,
                       PE_MANAGER_INTERFACE* pe_manager) const;

private:
    uint32_t m_constant_count;
    FIELD_TYPE_ID m_count_field_id;
    RESOURCE_COUNT_FUNCTION m_function;
};
