#pragma once

#include "field_type_id.h"
#include "function_maps_auto.h"
#include "rule_parameters.h"

#include <memory>
#include <string>
#include <unordered_map>

class FIELD_VALUE;
class PE_MANAGER_INTERFACE;
class ZAN_CONFIGURATION;
struct PE_TYPE_ID;

// Computes one value: an output field of a configuration, or an attribute,
// supply, port setting or variable of a power element. A rule copies a field,
// maps a field's text through a table, calls a registered translation
// function with its parameters, or assigns a constant.
class TRANSLATION_RULE : public RULE_PARAMETERS
{
public:
    enum TRANSLATION_TYPE
    {
        TRANSLATION_TYPE_INVALID = 0,
        TRANSLATION_TYPE_FIELD = 1,
        TRANSLATION_TYPE_DIRECT_MAPPING = 2,
        TRANSLATION_TYPE_FUNCTION = 3,
        TRANSLATION_TYPE_CONSTANT = 4
    };

    // An empty rule, made a direct mapping by set_direct_mapping_source.
    TRANSLATION_RULE();
    // Copies the source field.
    explicit TRANSLATION_RULE(const FIELD_TYPE_ID& source_field_id);
    // Calls the function.
    explicit TRANSLATION_RULE(TRANSLATION_FUNCTION function);
    // Assigns the constant, which the rule takes over.
    explicit TRANSLATION_RULE(std::unique_ptr<FIELD_VALUE> constant_value);
    // Deletes the parameters, the paths and the constant.
    ~TRANSLATION_RULE();

    // Makes the rule a direct mapping of the source field; only an empty rule
    // or a direct mapping may be made one.
    void set_direct_mapping_source(const FIELD_TYPE_ID& source_field_id);
    // Maps one source text; each source text may be mapped once.
    void add_direct_mapping(const std::string& source_value, const std::string& translated_value);
    // Whether every translated text of a direct mapping reads as the kind of
    // the scratch value (which it overwrites); other rules answer true.
    bool direct_mappings_match_type(FIELD_VALUE& scratch_value) const;

    // Evaluates the rule into result, which the caller has made of the
    // target's kind (for an output field: the field's current value). A field
    // rule copies the source field, a direct mapping parses the translated
    // text of the source field's canonical text, a constant rule copies the
    // constant, and a function rule calls its function with the rule's
    // parameters and every context argument unchanged. The context pointers
    // may be null where the call has no such context.
    void execute(ZAN_CONFIGURATION* configuration,
                 PE_MANAGER_INTERFACE* pe_manager,
                 const std::string* config_type,
                 const unsigned* config_id,
                 const REQUIRED_CONFIGURATIONS* required_configurations,
                 const PE_TYPE_ID* pe_type,
                 const std::string* instance_path,
                 int pe_index,
                 const std::string* attribute_name,
                 const std::string* supply_name,
                 const unsigned* supply_voltage_mv,
                 const std::string* port_name,
                 FIELD_VALUE& result);

    TRANSLATION_TYPE get_mapping_type() const { return m_mapping_type; }
    const FIELD_VALUE* get_constant_value() const { return m_constant_value.get(); }
    const FIELD_TYPE_ID& get_source_field_id() const { return m_source_field_id; }
    const std::unordered_map<std::string, std::string>& get_direct_mappings() const { return m_direct_mappings; }
    TRANSLATION_FUNCTION get_function() const { return m_function; }

private:
    TRANSLATION_TYPE m_mapping_type;
    std::unique_ptr<FIELD_VALUE> m_constant_value;
    FIELD_TYPE_ID m_source_field_id;
    std::unordered_map<std::string, std::string> m_direct_mappings;
    TRANSLATION_FUNCTION m_function;
};

// Device-data reads shared by the family rule functions.

// The count stored at the device-data path of that index, resolved for the
// configuration; the path must name a node, and the count must be above 0.
int get_resource_count_from_mdev_path(const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                      const ZAN_CONFIGURATION* configuration,
                                      unsigned index);

// Of the children of the node at the rule's one device-data path whose
// sub-node of the filter name holds the filter text, the n-th in device-data
// order: its user string, or its value text when it has none.
std::string get_mdev_value_for_xcvr_die(const ZAN_CONFIGURATION* configuration,
                                        const PE_MANAGER_INTERFACE* pe_manager,
                                        const MDEV_DATA_PATH_LIST& mdev_data_paths,
                                        const std::string& filter_node_name,
                                        const std::string& filter_value,
                                        unsigned n);
