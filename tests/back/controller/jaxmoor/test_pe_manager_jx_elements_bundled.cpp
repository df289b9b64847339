// The top-level leakage element and the transceiver bandgaps on every
// Talvex 10 part of the bundled device data and engine data.

#include "bundled_talvex10_parts.h"
#include "jx_test_manager.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include "field_value.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "power_dag_cache.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Calls the manager's element-creating methods one at a time, without a recalculation, and holds
// the elements they leave against plausible physical ranges. The fixture loads the device tree and
// lists the parts; a test then makes a new manager for a part, lets select() install a
// configuration, creates elements and reads them back. Order matters: select() comes before any
// creation call, and the rail supplies hang from the top-level leakage element, which therefore
// has to exist first.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_main_type = "main_thermal_calculations";

// The bundled data read afresh, and every part and temperature grade of it.
class PeManagerJxElementsBundled : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so m_work exists before its path is used, and
    // the environment variable is set before the body calls load().
    PeManagerJxElementsBundled() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_data_dir)
    {
        m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        // The cache outlives a single fixture. Clearing it here and in the destructor keeps one
        // test from seeing entries another one made.
        power_dag_cache().clear();
        m_family = MORAVEL_DEVICE_DATA::find_node(m_root.get(), {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"},
                                                  MORAVEL_DEVICE_DATA::FIND_THROW);
        m_selections = bundled_talvex10_parts(m_family);
    }
    ~PeManagerJxElementsBundled() override { power_dag_cache().clear(); }

    // The main configuration of a selection, the junction given at 85 °C.
    void select(JX_TEST_MANAGER& manager,
                const SELECTION& s,
                const std::string& cooling = "NONE",
                const std::string& board = "NONE")
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        // Captures config by reference, so every field has to be added before the pointer is moved
        // into the manager below.
        const auto add = [&](const char* name, FIELD_DATA_TYPE type, const std::string& value) {
            config->add_field(FIELD_TYPE_ID("main", name), make_value(type, value));
        };
        add("family", FIELD_DATA_TYPE::STRING, "Talvex 10");
        add("device", FIELD_DATA_TYPE::STRING, s.device);
        add("xcvr_grade", FIELD_DATA_TYPE::STRING, s.xcvr_grade);
        add("package", FIELD_DATA_TYPE::STRING, s.package);
        add("temp_grade", FIELD_DATA_TYPE::STRING, s.temp_grade);
        add("power_char", FIELD_DATA_TYPE::STRING, "NOM");
        add("input_temperature", FIELD_DATA_TYPE::DOUBLE, "85");
        add("auto_compute_tj", FIELD_DATA_TYPE::STRING, "NO");
        add("board_temperature", FIELD_DATA_TYPE::DOUBLE, "25");
        add("cooling_solution", FIELD_DATA_TYPE::STRING, cooling);
        add("board_model", FIELD_DATA_TYPE::STRING, board);
        add("theta_ja", FIELD_DATA_TYPE::DOUBLE, "2");
        add("theta_jb", FIELD_DATA_TYPE::DOUBLE, "4.5");
        add("vid_supported", FIELD_DATA_TYPE::BOOL, "true");
        add("vid_setting", FIELD_DATA_TYPE::STRING, "on");
        // Emptying the list first makes the new configuration the front one, which is what the
        // tests pass on.
        manager.main_configurations().clear();
        manager.main_configurations().push_back(std::move(config));
    }

    // Alternates level names with the value chosen at each level, relative to the family node, so
    // that a caller can append a further level such as "RAILS".
    std::vector<std::string> temperature_grade_path(const SELECTION& s) const
    {
        return {"DEVICES",  s.device,  "XCVR_GRADES",        s.xcvr_grade,
                "PACKAGES", s.package, "TEMPERATURE_GRADES", s.temp_grade};
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root;
    // Points into the tree that m_root owns and is valid only while m_root holds it.
    const MORAVEL_DEVICE_DATA_NODE* m_family = nullptr;
    std::vector<SELECTION> m_selections;
};

TEST_F(PeManagerJxElementsBundled, EveryPartLeaksOneToFiveWattsAt85CAtItsFirstVoltages)
{
    // Guards the loop: with an empty list it would pass without checking a part.
    ASSERT_GE(m_selections.size(), 10U);
    for (const SELECTION& s : m_selections)
    {
        const std::string label = s.device + " " + s.xcvr_grade + " " + s.package + " " + s.temp_grade;
        JX_TEST_MANAGER manager;
        select(manager, s);
        manager.set_top_level_leakage_attributes(s_main_type, 0, manager.main_configurations().front().get());
        PE_JX_LEAKAGE* top = manager.top_level_leakage_pe();
        ASSERT_NE(top, nullptr);

        // One rail supply element per rail at its first voltage, as the
        // leakage tree has them.
        std::vector<std::string> rails_path = temperature_grade_path(s);
        rails_path.push_back("RAILS");
        for (const std::string& rail : child_values(m_family, rails_path))
        {
            std::vector<std::string> voltages_path = rails_path;
            voltages_path.insert(voltages_path.end(), {rail, "VOLTAGES"});
            // Takes the first voltage as listed, which need not be the lowest. A rail without
            // voltages would leave front() nothing to return, so each rail must list at least one.
            const int first_voltage = std::stoi(child_values(m_family, voltages_path).front());
            std::string name = rail;
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The lower-case name serves twice: as the element's name and, on the next line, as
            // the key for the supply's enum value.
            PE_JX_LEAKAGE* supply = manager.create_leakage_pe(s_main_type, 0, nullptr, name, 3059, top, false);
            supply->add_power_supply(PE_BASE::utn_get_micro_tnode_enum_from_string(name), first_voltage);
        }
        // Read only after the loop, once every rail supply has been attached under the top
        // element.
        const double leakage = top->get_total_leakage_power();
        EXPECT_GE(leakage, 1.0) << label;
        EXPECT_LE(leakage, 5.0) << label;
        // Scaling the core rail saves some of it.
        EXPECT_GT(top->get_vid_power_savings(), 0.0) << label;
    }
}

TEST_F(PeManagerJxElementsBundled, EveryCoolingAndBoardChoiceOfEveryPackageIsComplete)
{
    for (const SELECTION& s : m_selections)
    {
        // The thermal model hangs from the package and not from a temperature grade, so
        // temperature_grade_path() does not fit here.
        std::vector<std::string> thermal = {"DEVICES",  s.device,  "XCVR_GRADES",   s.xcvr_grade,
                                            "PACKAGES", s.package, "THERMAL_MODEL", "THERMAL_DATA"};
        std::vector<std::string> cooling_path = thermal;
        cooling_path.push_back("THERMAL_RESISTANCE_TYPES");
        std::vector<std::string> board_path = thermal;
        board_path.push_back("BOARD_THERMAL_TYPES");
        const std::vector<std::string> boards = child_values(m_family, board_path);
        // Without a "NONE" board the use_theta_jb check below would never run, so its presence is
        // checked separately.
        EXPECT_NE(std::find(boards.begin(), boards.end(), "NONE"), boards.end());
        for (const std::string& cooling : child_values(m_family, cooling_path))
        {
            for (const std::string& board : boards)
            {
                JX_TEST_MANAGER manager;
                select(manager, s, cooling, board);
                manager.set_top_level_leakage_attributes(s_main_type, 0, manager.main_configurations().front().get());
                const PE_JX_LEAKAGE::THERMAL_VALUES& v = manager.top_level_leakage_pe()->get_thermal_values();
                // Only the sum has to be positive; a single resistance may be 0 for some cooling
                // choice.
                EXPECT_GT(v.theta_jc + v.theta_cs + v.theta_sa, 0.0) << cooling;
                // The limit must lie strictly above the 85 °C that select() enters.
                EXPECT_GT(v.max_junction_temperature, 85.0);
                if (board == "NONE")
                {
                    EXPECT_FALSE(v.use_theta_jb);
                }
            }
        }
    }
}

TEST_F(PeManagerJxElementsBundled, BandgapsOfEveryPartDrawAFewMilliamperesOnVcceht)
{
    const UTN_MICRO_TNODES_ENUM vcceht = PE_BASE::utn_get_micro_tnode_enum_from_string("vcceht");
    // Counts the parts actually measured, so that the skip below cannot quietly empty the test.
    unsigned parts = 0;
    for (const SELECTION& s : m_selections)
    {
        JX_TEST_MANAGER manager;
        select(manager, s);
        // A part with dies of both transceiver generations lists two
        // "vcceht" voltages; the bandgaps never run on it (see
        // data/README.md).
        if (manager.get_rail_voltages("vcceht").size() != 1)
            continue;
        ++parts;
        // The two calls together leave four groups, and the elements examined below are those at
        // indices 1 and 3.
        for (const char* bandgap : {"xcvr_bandgap_left", "xcvr_bandgap_right"})
            manager.create_bandgap_pes("xcvr_singleton_fields", 0,
                                       PE_BASE::utn_get_micro_tnode_enum_from_string(bandgap), 1);
        const auto& groups = manager.get_power_elements().at("xcvr_singleton_fields").at(0);
        ASSERT_EQ(groups.size(), 4U);
        for (std::size_t parent : {1U, 3U})
        {
            const PE& element = *groups[parent].pe;
            EXPECT_EQ(element.get_attribute_value("base_device"), manager.get_base_device());
            // The iterator is used without a check against end(), so both elements must carry a
            // "vcceht" supply.
            const int millivolts = element.get_power_supplies().find(vcceht)->second;
            // Watts divided by millivolts gives kiloamperes, hence the factor 1e6. For example,
            // 0.00336 W at 1120 mV is 3e-6 kA, or 3 mA.
            const double milliamperes = element.get_static_power(vcceht, false) / millivolts * 1e6;
            EXPECT_GE(milliamperes, 1.0);
            EXPECT_LE(milliamperes, 10.0);
        }
    }
    // At most four parts may be skipped: of 12 selections, at least 8 must have been measured.
    EXPECT_GE(parts, m_selections.size() - 4);
}

} // namespace
