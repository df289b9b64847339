/*
 * Builds designs and part selections in memory, so that a test can run the manager's estimate on
 * known rows. An element goes from the factory through its supplies, ports and attributes to
 * annotation, and then into the manager's group table under a row type. A part selection is
 * separate: it replaces the main configuration and the transceiver settings, while adding groups
 * appends to what is there. Neither step reads what the other wrote here, so this code sets no
 * order between them.
 */
#pragma once

#include "jx_test_manager.h"

#include "make_field_value.h"

#include "pe_type_id.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The main page's thermal entries.
struct THERMAL
{
    // Kept as text because select_part converts it to a double field; it has to read as a number.
    std::string input_temperature = "85";
    std::string auto_compute_tj = "NO";
    // Ends up in the main field "cooling_solution", as text and unchanged.
    std::string cooling = "NONE";
};

// The Jaxmoor test manager with a design of its own: groups of elements that
// the factory makes, and a Talvex 10 part of the bundled data selected.
class ESTIMATE_MANAGER : public JX_TEST_MANAGER
{
public:
    // A key of the configuration table, unlike s_pll_type below, which is a key of the element
    // group table.
    static inline const std::string s_xcvr_type = "xcvr_singleton_fields";
    static inline const std::string s_pll_type = "pll_row_configuration";

    // Element types, supplies and ports all go through this one lookup by name.
    static UTN_MICRO_TNODES_ENUM node(const std::string& name)
    {
        return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
    }

    // A group of an element that the factory makes, with its supplies (mV)
    // and ports (toggles per second), annotated as the update would.
    PE& add_design_group(const std::string& config_type,
                         const std::string& top_level_type,
                         const std::string& type,
                         uint32_t instances,
                         const std::vector<std::pair<std::string, int>>& supplies,
                         const std::vector<std::pair<std::string, float>>& ports = {},
                         const std::vector<std::pair<std::string, std::string>>& attributes = {})
    {
        // The type name is used twice: as half of the factory's key and as the element's node
        // type.
        std::unique_ptr<PE> element = create_top_level_pe(PE_TYPE_ID(top_level_type, type), node(type), nullptr);
        element->set_type(node(type));
        for (const auto& supply : supplies)
            element->add_power_supply(node(supply.first), supply.second);
        for (const auto& port : ports)
        {
            element->add_bcm_port_name(node(port.first));
            element->set_toggle_rate(node(port.first), port.second);
        }
        for (const auto& attribute : attributes)
            element->add_attribute(attribute.first, attribute.second, false);
        // Comes after the supplies, ports, toggle rates and attributes, so that annotation finds
        // the element complete.
        element->annotate_power();
        // Taken before the move, which leaves the local pointer null. The element itself stays
        // where it is on the heap, so the caller can go on using the reference while the group
        // holds it.
        PE& added = *element;
        // Groups go under configuration id 0; a second call with the same row type appends another
        // group beside the first.
        m_power_elements[config_type][0].push_back(PE_GROUP(std::move(element), instances, ""));
        return added;
    }

    // Logic, RAM, DSP, a clock and I/O pins; transceiver lanes when asked.
    void add_design(bool transceivers)
    {
        // 50 million toggles per second on one port, shared by the logic, RAM and DSP groups; the
        // other groups get no ports.
        const std::pair<std::string, float> toggling = {"le_comb", 5e7F};
        add_design_group("logic_row_configuration", "lab", "lab_alm", 2000, {{"vccl", 800}}, {toggling},
                         {{"utilization_factor", "3"}});
        add_design_group("ram_row_configuration", "ram", "ram", 100, {{"vccl", 800}}, {toggling});
        add_design_group("dsp_row_configuration", "dsp", "dsp", 50, {{"vccl", 800}}, {toggling});
        add_design_group("clock_row_configuration", "clock_00", "clock_00", 1, {{"vccl", 800}});
        add_design_group("io_row_configuration", "io", "io_buffer_out", 24, {{"vccio", 1200}, {"vccpt", 1800}});
        if (transceivers)
            add_design_group("xcvr_row_configuration", "xcvr", "xcvr_lane_a", 12,
                             {{"vccer", 1030}, {"vccert", 1030}, {"vcceht", 1120}});
        // The PLL rows exist, without PLL elements.
        m_power_elements[s_pll_type];
    }

    // Many small groups, a quarter each of logic, RAM, DSP and I/O rows, in
    // that order.
    void add_design_groups(int groups)
    {
        const std::pair<std::string, float> toggling = {"le_comb", 5e7F};
        for (int group = 0; group < groups; ++group)
        {
            // The remainder picks the kind, so a count that is no multiple of four favours the
            // first kinds: 10 groups give 3 logic, 3 RAM, 2 DSP and 2 I/O.
            switch (group % 4)
            {
            case 0:
                add_design_group("logic_row_configuration", "lab", "lab_alm", 10, {{"vccl", 800}}, {toggling},
                                 {{"utilization_factor", "3"}});
                break;
            case 1:
                add_design_group("ram_row_configuration", "ram", "ram", 1, {{"vccl", 800}}, {toggling});
                break;
            case 2:
                add_design_group("dsp_row_configuration", "dsp", "dsp", 1, {{"vccl", 800}}, {toggling});
                break;
            default:
                add_design_group("io_row_configuration", "io", "io_buffer_out", 1, {{"vccio", 1200}, {"vccpt", 1800}});
                break;
            }
        }
    }

    // A PLL row's element (the factory has no PLL class).
    void add_pll()
    {
        // Made directly as the base class, and stored without supplies, ports or annotation,
        // unlike the groups of add_design_group.
        auto element = std::make_unique<PE>(static_cast<int>(next_instance_number()), node("pll"), nullptr, nullptr);
        m_power_elements[s_pll_type][0].push_back(PE_GROUP(std::move(element), 1, ""));
    }

    // The main configuration of a Talvex 10 part with the thermal entries,
    // and the transceiver settings' configuration.
    void select_part(const std::string& device,
                     const std::string& xcvr_grade,
                     const std::string& package,
                     const std::string& temp_grade,
                     const THERMAL& t)
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        // Holds the local pointer by reference, so every field must be added before the
        // configuration is moved into the list below.
        const auto add = [&](const char* category, const char* name, FIELD_DATA_TYPE type, const std::string& value) {
            config->add_field(FIELD_TYPE_ID(category, name), make_value(type, value));
        };
        const auto text = [&](const char* name, const std::string& value) {
            add("main", name, FIELD_DATA_TYPE::STRING, value);
        };
        text("family", "Talvex 10");
        text("device", device);
        text("xcvr_grade", xcvr_grade);
        text("package", package);
        text("temp_grade", temp_grade);
        text("power_char", "NOM");
        add("main", "input_temperature", FIELD_DATA_TYPE::DOUBLE, t.input_temperature);
        text("auto_compute_tj", t.auto_compute_tj);
        add("main", "board_temperature", FIELD_DATA_TYPE::DOUBLE, "25");
        text("cooling_solution", t.cooling);
        text("board_model", "NONE");
        add("main", "theta_ja", FIELD_DATA_TYPE::DOUBLE, "2");
        add("main", "theta_jb", FIELD_DATA_TYPE::DOUBLE, "4.5");
        add("main", "vid_supported", FIELD_DATA_TYPE::BOOL, "false");
        text("vid_setting", "off");
        // The same 800 mV that the design groups put on their vccl supply; change both together.
        add("main", "vccl_voltage", FIELD_DATA_TYPE::INT, "800");
        add("logic_category", "high_speed_tile_usage", FIELD_DATA_TYPE::STRING, "high_performance");
        add("logic_category", "imported_lab_hs_tiles", FIELD_DATA_TYPE::INT, "0");
        add("logic_category", "imported_mlab_hs_tiles", FIELD_DATA_TYPE::INT, "0");
        add("xcvr", "unused_hssi_banks_treatement", FIELD_DATA_TYPE::STRING, "POWER_DOWN_MIN_LEAKAGE");
        // Emptied first, so that a repeated call leaves one main configuration, not two.
        main_configurations().clear();
        main_configurations().push_back(std::move(config));
        configurations(s_xcvr_type).clear();
        // One configuration without fields: the list has an entry, but no setting is given.
        configurations(s_xcvr_type).push_back(std::make_unique<ZAN_CONFIGURATION>());
    }

    // Looking up a row type that has no entry yet creates an empty one.
    PE_GROUPS_BY_ID& groups_of(const std::string& config_type) { return m_power_elements[config_type]; }
    CONFIGURATION_LIST& configurations(const std::string& config_type) { return m_configurations[config_type]; }
};
