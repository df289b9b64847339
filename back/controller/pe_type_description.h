#pragma once

#include "resource_count.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// How the second-generation managers set a power-element attribute: as an
// engine name, or as a number written in binary digits.
enum class PE_ATTRIBUTE_TYPE
{
    REGULAR,
    LUTMASK
};

// One power-element type of the architecture's POWER_ELEMENTS section, owned
// by the architecture: its possible instance names, its attributes with their
// allowed values, an optional limit of instances per parent and two flags.
class PE_TYPE_DESCRIPTION
{
public:
    // Names of the type's instances in document order, duplicates kept.
    std::vector<std::string> instance_names;
    std::unordered_map<std::string, PE_ATTRIBUTE_TYPE> attribute_types;
    // Allowed value texts per attribute, in document order per attribute.
    std::multimap<std::string, std::string> allowed_attribute_values;
    // At most this many instances per parent element (0: any number); a
    // constant count, meaningful only when has_max_per_parent_count is set.
    RESOURCE_COUNT max_per_parent_count;
    bool has_max_per_parent_count = false;
    bool create_individual = false;
    bool abstract = false;

    PE_TYPE_DESCRIPTION();
    ~PE_TYPE_DESCRIPTION();
    PE_TYPE_DESCRIPTION(const PE_TYPE_DESCRIPTION&) = delete;
    PE_TYPE_DESCRIPTION& operator=(const PE_TYPE_DESCRIPTION&) = delete;

    // Makes the maximum per parent this constant and marks it given.
    void set_max_per_parent_count(uint32_t count);
    // The name of instance number index: the names repeat, so it is the name
    // at index modulo their number. False, with name untouched, when the type
    // lists no names.
    bool get_instance_name(std::string& name, unsigned index) const;
    // The supplies every new element of the type gets: each attribute with
    // exactly one allowed value that reads as a whole number sets out[name]
    // to that number (replacing an entry already there). Attributes with
    // several values, or one that is not a whole number, are skipped.
    void collect_single_valued_supplies(std::unordered_map<std::string, int>& out) const;
};

// How an attribute of the type is set: 1 for a LUTMASK attribute, 0 for a
// REGULAR one, an attribute the type does not list, or no description.
int lookup_int_or_zero(const PE_TYPE_DESCRIPTION* description, const std::string& name);
