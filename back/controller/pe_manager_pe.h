#pragma once

#include "pe_manager.h"
#include "pe_type_id.h"

#include "pwx_pe/pe.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

extern template class PE_MANAGER<PE, PE_IMPL_DATA_NONE>;

// The manager of first-generation engine elements (PE), base of the family
// managers that use them. A family manager supplies the element classes
// through three hooks: create_top_level_pe, configure_new_pe and
// is_top_level_leakage_pe.
//
// The queries that only second-generation elements can answer fail:
// "Unsupported function" (hierarchy categories, per-category rail currents,
// the dynamic power of one configuration at given rail voltages) and "This
// method is meaningful only for PE2 objects!" (hierarchy categories over
// configuration types). So get_config_type_dynamic_power is 0 for a type
// without any group list and fails as soon as the type has one, even an
// emptied one.
//
// The power and count queries walk the groups in store order and multiply
// each element's engine value by its group's instance count; nothing is
// cached. Detailed power categories are checked by name before
// any sum. Maps given for results are added to, never cleared.
class PE_MANAGER_PE : public PE_MANAGER<PE, PE_IMPL_DATA_NONE>
{
public:
    // The invalid family is refused.
    explicit PE_MANAGER_PE(ZAN_FAMILY family);
    // The VID rails go first, then the groups with their shares of the
    // elements, then the base.
    ~PE_MANAGER_PE() override;

    // Lets the engine annotate the power of the configuration's elements of
    // the scope (every element for PE_SCOPE_ALL), each element once however
    // many instances its group stands for.
    void annotate_power(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override;
    // Creates the elements of the configuration for the element types of
    // its mapping rules whose scope is `scope` (every type for
    // PE_SCOPE_ALL): the top-level types first, then the types below them,
    // so that parents exist before their children; then links them. A
    // child type finds its parents only among the elements of the same
    // call. Each type's COUNT rule says how many instances it stands for;
    // the rules of a GLOBAL or LEAKAGE type see this manager, those of a
    // per-configuration type see none. A failure leaves the groups made so
    // far in place.
    void create_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope) override;
    // When switched on in the settings, writes the engine's description of
    // every element (of the configuration type the settings name, if any),
    // each followed by its group's instance count, to "pe_details.dump" in
    // the manager's dump directory. A directory that cannot be read is
    // refused; a file that cannot be opened is skipped without a word.
    void dump_power_element_details() override;
    double get_dynamic_power_by_hier_categories(const std::string& config_type,
                                                unsigned config_id,
                                                const std::unordered_set<std::string>& category_names) override;
    double get_dynamic_power(const std::string& config_type, unsigned config_id) override;
    DOUBLE_TRIPLE get_per_rail_currents_for_categories(const std::unordered_set<std::string>& categories,
                                                       const std::string& rail_name,
                                                       int voltage_mv) override;
    unsigned get_pe_count_with_attribute(const std::string& config_type,
                                         const PE_TYPE_FILTER& pe_type_filter,
                                         const std::string& attribute_name,
                                         const std::string& attribute_value) override;
    void get_pe_count_per_supply(const std::string& config_type,
                                 const PE_TYPE_FILTER& pe_type_filter,
                                 const std::string& supply_name,
                                 PE_COUNTS_PER_VOLTAGE& counts) override;
    void get_supply_toggle_rates(const std::string& config_type,
                                 UTN_MICRO_TNODES_ENUM pe_type,
                                 const std::string& supply_name,
                                 TOGGLE_RATE_COUNTS_PER_VOLTAGE& rates) override;
    void get_io_offchip_power(const CONFIG_TYPE_SET& config_types,
                              const PE_TYPE_FILTER& pe_type_filter,
                              const std::string& rail_name,
                              double* leakage_static_power,
                              double* other_static_power,
                              double* dynamic_power,
                              double* total_power,
                              int powered_only) override;
    double get_routing_power(const std::string& config_type, unsigned config_id) override;
    double get_total_power_by_filter(RULE_PARAMETER_LIST::const_iterator first_category,
                                     RULE_PARAMETER_LIST::const_iterator last_category) override;
    double get_total_power_by_config_and_detailed_category(RULE_PARAMETER_LIST::const_iterator first_category,
                                                           RULE_PARAMETER_LIST::const_iterator last_category,
                                                           const std::vector<std::string>& config_types) override;
    double get_dynamic_power_by_hier_category(std::unordered_set<std::string> category_names,
                                              std::unordered_set<std::string> config_types) override;
    double get_power_by_detailed_categories(const std::string& config_type,
                                            unsigned config_id,
                                            RULE_PARAMETER_LIST::const_iterator first_category,
                                            RULE_PARAMETER_LIST::const_iterator last_category) override;
    double get_power_by_detailed_category(const std::string& config_type,
                                          unsigned config_id,
                                          const std::string& category) override;
    unsigned get_pe_count_by_name(const std::string& config_type,
                                  const std::string& pe_name,
                                  const PE_TYPE_FILTER& pe_type_filter) override;

    double get_config_power_filtered(const std::string& config_type,
                                     unsigned config_id,
                                     const RAIL_MAP& rail_map) override;

    double get_config_dynamic_power_filtered(const std::string& config_type,
                                             unsigned config_id,
                                             const RAIL_MAP& rail_map) override;
    void count_pes_per_global_heat_source(const PE_GROUPS_BY_ID& type_groups,
                                          const PE_TYPE_FILTER& pe_type_filter,
                                          PE_COUNTS_PER_GLOBAL_HEAT_SOURCE& counts) override;

    // The top-level elements that one create_power_elements call made, by
    // element type, in creation order; the groups own them.
    typedef std::unordered_map<PE_TYPE_ID, std::vector<PE*>> TOP_LEVEL_PES;

    // Creates the elements of one type for `count` (at least 1) instances
    // of it. An individual type ("CREATE_INDIVIDUAL", or two or more
    // instance names) gets one element per instance, spread over its
    // parents in creation order, at most the type's maximum per parent
    // below each (all below the first when that maximum is 0); any other
    // type gets one element that stands for all of them. Names come from
    // the type's instance names, cycled through by the instance index.
    void create_power_elements_for_type(const PE_TYPE_ID& pe_type_id,
                                        unsigned count,
                                        ZAN_CONFIGURATION& config,
                                        const std::string& config_type,
                                        unsigned config_id,
                                        TOP_LEVEL_PES& top_level_pes,
                                        PE_MANAGER_INTERFACE* rule_manager);
    // Adds the links that the LINK rules of the configuration type ask for
    // between the elements of one configuration whose type's scope is
    // `scope` (all for PE_SCOPE_ALL) and the elements of that configuration
    // that match a rule's destination, the source itself included.
    void link_power_elements(const std::string& config_type, unsigned config_id, const PE_SCOPE& scope);

    // Operations that the first-generation manager adds, in their fixed
    // order.

    // Applies the element translation rules of the type to the element of a
    // new group, in this order: bank id, local and global heat source,
    // attributes, supplies (in mV), toggle rates and static probabilities
    // of ports (a port named by both is added once). rule_manager is the
    // manager the rules see (null for per-configuration types); pe_index is
    // the instance index of the element within its type.
    virtual void set_power_element_properties(const PE_TYPE_ID& pe_type_id,
                                              PE_GROUP& group,
                                              const std::string& config_type,
                                              ZAN_CONFIGURATION& config,
                                              int pe_index,
                                              PE_MANAGER_INTERFACE* rule_manager);
    // A new element for an element of the type, of the class the family
    // chooses for its top-level type, created under the parent (null for a
    // top-level element). A top-level type the family cannot handle is
    // refused.
    virtual std::unique_ptr<PE> create_top_level_pe(const PE_TYPE_ID& pe_type_id,
                                                    UTN_MICRO_TNODES_ENUM type,
                                                    PE* parent) = 0;
    // Called last for every new element; may do nothing.
    virtual void configure_new_pe(PE& element, ZAN_CONFIGURATION& config) = 0;
    // Whether the element is the family's top-level leakage element.
    virtual bool is_top_level_leakage_pe(const PE& element) = 0;
};
