#pragma once

#include "pe_test_trees.h"

#include "configuration_mapping_rules.h"
#include "pe_manager_pe.h"
#include "pe_type_description.h"
#include "resource_count.h"
#include "zan_architecture.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include "hrx_utn/utn_dag_node.h"
#include "pwx_pe/pe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A first-generation element that counts its annotations and the live
// elements of its class, so that tests see when the groups let go of it.
class FIXTURE_PE : public PE
{
public:
    FIXTURE_PE(int instance_number, UTN_MICRO_TNODES_ENUM node_type, const UTN_DAG_NODE* pdb_root, PE* parent)
        : PE(instance_number, node_type, pdb_root, parent)
    {
        ++live_count();
    }
    ~FIXTURE_PE() override { --live_count(); }

    void annotate_power() override
    {
        ++annotations;
        PE::annotate_power();
    }

    // How often the engine annotated this element.
    int annotations = 0;

    // Elements of this class that exist now.
    static int& live_count()
    {
        static int s_live = 0;
        return s_live;
    }
};

// A first-generation family manager for tests, standing where the family
// managers of the first generation will: its hooks create plain elements
// (FIXTURE_PE) on one small power database (a core-rail supply with leakage
// and one port with a capacitance on it), configure nothing, and take the
// elements of one top-level type as the family's top-level leakage element.
// Everything a family manager adds answers as a design without thermal
// model, device data or transceivers.
class FIXTURE_PE_MANAGER : public PE_MANAGER_PE
{
public:
    // The element data of every element the hooks create.
    static constexpr const char* s_power_database = "pe_model\n"
                                                    "  supplies\n"
                                                    "    vccl\n"
                                                    "      leak_subthreshold = 2e-6\n"
                                                    "      leak_gate = 5e-7\n"
                                                    "      leak_beta = 0.03\n"
                                                    "      leak_ref_volts = 0.9\n"
                                                    "      leak_volt_exponent = 3\n"
                                                    "  ports\n"
                                                    "    le_comb\n"
                                                    "      vccl\n"
                                                    "        capacitance = 1e-12\n"
                                                    "  routing_capacitance = 2e-12\n";

    FIXTURE_PE_MANAGER()
        : PE_MANAGER_PE(ZAN_FAMILY::KAZRIN), m_power_database(m_trees.read("fixture_pe", s_power_database))
    {
    }

    // The elements that the hooks created and configured, in order.
    std::vector<FIXTURE_PE*> created;
    std::vector<PE*> configured;
    // Elements of this top-level type are the top-level leakage element.
    UTN_MICRO_TNODES_ENUM leakage_top_level_type = UTN_MICRO_TNODES_INVALID;
    // A top-level type that create_top_level_pe refuses.
    UTN_MICRO_TNODES_ENUM refused_top_level_type = UTN_MICRO_TNODES_INVALID;

    std::unique_ptr<PE> create_top_level_pe(const PE_TYPE_ID& pe_type_id, UTN_MICRO_TNODES_ENUM, PE* parent) override
    {
        if (pe_type_id.top_level_type == refused_top_level_type)
            throw ZAN_EXCEPTION("No element class for top-level type " + pe_type_id.to_string(), __FILE__, __LINE__);
        auto element = std::make_unique<FIXTURE_PE>(static_cast<int>(created.size()), pe_type_id.top_level_type,
                                                    m_power_database.get_root(), parent);
        created.push_back(element.get());
        return element;
    }
    void configure_new_pe(PE& element, ZAN_CONFIGURATION&) override { configured.push_back(&element); }
    bool is_top_level_leakage_pe(const PE& element) override
    {
        return element.get_top_level_type() == leakage_top_level_type;
    }

    void update_device_data() override {}
    void calculate_per_rail_currents() override {}
    void reset_top_level_leakage_pe() override {}
    void dump(std::ostream&) override {}
    double get_junction_temperature() override { return 0.0; }
    double get_calculated_leakage_power() override { return 0.0; }
    bool pins_fit_in_banks(std::vector<std::string>& messages,
                           const std::string&,
                           const std::string&,
                           const PE_TYPE_FILTER&,
                           const CONFIG_TYPE_SET&,
                           const std::string&,
                           const std::string&) override
    {
        return messages.empty();
    }
    bool junction_temperature_is_given() override { return false; }
    bool thermal_solution_is_stable() override { return true; }
    void get_rail_currents(const CONFIG_TYPE_SET&,
                           const std::string&,
                           int,
                           double* leakage_current,
                           double* standby_current,
                           double* dynamic_current,
                           double* total_current) override
    {
        set_outputs_to_zero(leakage_current, standby_current, dynamic_current, total_current);
    }
    void get_per_rail_currents_after_vid(const CONFIG_TYPE_SET&,
                                         const std::string&,
                                         int,
                                         double*,
                                         double*,
                                         double*,
                                         double*) override
    {
    }
    void get_per_rail_currents(const CONFIG_TYPE_SET&, const std::string&, int, double*, double*, double*, double*)
        override
    {
    }
    double get_max_ambient_temperature() override { return 0.0; }
    bool thermal_limit_exceeded() override { return false; }
    double get_thermal_limit_theta() override { return 0.0; }
    double get_vid_power_savings() override { return 0.0; }
    void prepare_import_data(IMPORT_DATA&, IMPORT_WARNINGS_BY_PAGE&) override {}
    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                          std::vector<std::string>& names,
                                          GLOBAL_HEAT_SOURCE_SET&) override
    {
        names.clear();
    }
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES&, std::vector<std::string>&) override {}
    void check_fpll_only_banks(bool* banks_span_both_sides, bool* has_fpll_only_banks) override
    {
        *banks_span_both_sides = false;
        *has_fpll_only_banks = false;
    }
    unsigned get_high_speed_tile_usage(const ZAN_CONFIGURATION&) override { return 0; }
    void export_power_summary(int, std::ostream&) override {}
    void fill_thermal_calc_power_function(const RAIL_MAP&, bool) override {}
    void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES&) override {}
    double get_leakage_power_filtered(const RAIL_MAP&) override { return 0.0; }
    double get_total_power_at_junction_temperature() override { return 0.0; }
    std::string get_core_rail_name() override { return "vccl"; }
    double get_total_dynamic_power() override { return 0.0; }
    double get_dynamic_power_filtered(const RAIL_MAP&) override { return 0.0; }
    std::string get_part_key() override { return std::string(); }
    void setup_vid_rails() override {}
    void setup_vid_calculator() override {}
    // No thermal model.
    std::string get_icm_id() override { return std::string(); }

private:
    PE_TEST_TREES m_trees;
    const UTN_MICRO_TNODES_DAG& m_power_database;
};

// Architecture entries that element creation reads, for tests that build
// their element types by hand.

// A configuration type with an empty description and empty mapping rules;
// the rules, for the test to fill.
inline CONFIGURATION_MAPPING_RULES& add_mapped_configuration_type(ZAN_ARCHITECTURE& architecture,
                                                                  const std::string& config_type)
{
    auto rules = std::make_unique<CONFIGURATION_MAPPING_RULES>();
    CONFIGURATION_MAPPING_RULES& added = *rules;
    architecture.add_configuration_description(config_type, std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>());
    architecture.add_configuration_mapping_rules(config_type, std::move(rules));
    return added;
}

// Describes an element type with its instance names; the description, for
// the test to adjust.
inline PE_TYPE_DESCRIPTION& describe_pe_type(ZAN_ARCHITECTURE& architecture,
                                             const PE_TYPE_ID& pe_type,
                                             std::vector<std::string> instance_names = {})
{
    auto description = std::make_unique<PE_TYPE_DESCRIPTION>();
    PE_TYPE_DESCRIPTION& added = *description;
    added.instance_names = std::move(instance_names);
    architecture.add_pe_type_description(pe_type, std::move(description));
    return added;
}

// Maps an element type into the rules with the scope and a constant COUNT.
inline void map_pe_type(CONFIGURATION_MAPPING_RULES& rules, const PE_TYPE_ID& pe_type, PE_SCOPE scope, uint32_t count)
{
    rules.set_scope(pe_type, scope);
    rules.add_instance_count(pe_type, std::make_unique<RESOURCE_COUNT>(count));
}
