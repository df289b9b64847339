#include "hrx_utn/utn_engine_data.h"
#include "pwx_pe/pe.h"
#include "pwx_pe/pe_model_data.h"
#include "pwx_pe/pe_vid_calculator.h"
#include "pwx_pe_kz/pe_kz_leakage.h"
#include "pwx_pe_kz/pe_kz_pm_leakage.h"
#include "pwx_thermal_calc/thermal_calc.h"

#include "pe_test_trees.h"
#include "scoped_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// The bundled Talvex 10 parts: base device and pin counts of their packages.
struct SAMPLE_PART
{
    const char* device;
    const char* base_device;
    std::vector<int> pin_counts;
};
const SAMPLE_PART s_parts[] = {
    {"T10M016", "KZ4", {1152}},
    {"T10M027", "KZ4H", {1152, 1760}},
    {"T10X040", "KZ4P", {1760}},
};
const char* const s_binnings[] = {"Final", "Preliminary"};
// The marketing speed grades of the bundled temperature grades.
const char* const s_speed_grades[] = {"2", "3"};

// The rails of the bundled rail set, at their first voltage.
const std::vector<std::pair<const char*, int>> s_rails = {
    {"vccl", 800},    {"vccp", 850}, {"vccpt", 1800},  {"vccio", 1200},  {"vccert", 1030},
    {"vcceht", 1120}, {"vcch", 900}, {"vccbat", 1800}, {"vccadc", 1800}, {"vcchbm", 1200},
};

class PeKzBundledData : public ::testing::Test
{
protected:
    PeKzBundledData()
        : m_common("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data"),
          m_tree(read_dag_from_pdb("ddb_kazrin_device_leakage_pwr", "kazrin"))
    {
    }

    const UTN_DAG_NODE* at(const std::vector<const char*>& path) const
    {
        std::vector<UTN_MICRO_TNODES_ENUM> types;
        for (const char* name : path)
            types.push_back(node_type(name));
        return PE::move_to_micro_tnode(m_tree->get_root(), types);
    }

    static bool has_data(const UTN_DAG_NODE* node, const char* rail)
    {
        const UTN_DAG_NODE* child = node == nullptr ? nullptr : node->get_child(node_type(rail));
        return child != nullptr && child->has_stored_value();
    }

    static std::vector<const UTN_DAG_NODE*> children(const UTN_DAG_NODE& node)
    {
        std::vector<const UTN_DAG_NODE*> found;
        pe_for_each_child(node, [&](const UTN_DAG_NODE& child) { found.push_back(&child); });
        return found;
    }

    SCOPED_ENV m_common;
    std::unique_ptr<UTN_MICRO_TNODES_DAG> m_tree;
};

TEST_F(PeKzBundledData, EveryElementTypeOfTheLeakageTreeHasItsRails)
{
    ASSERT_NE(m_tree, nullptr);
    // (element type, rails it must leak on)
    const std::vector<std::pair<const char*, std::vector<const char*>>> types = {
        {"rail_supply", {"vccl", "vccp", "vccpt", "vccio", "vccert", "vcceht", "vcch", "vccbat", "vccadc", "vcchbm"}},
        {"pdl_leakage_0", {"vccl"}},
        {"pdl_leakage_1", {"vccl"}},
        {"pdl_leakage_2", {"vccl"}},
        {"pdl_leakage_0_aux", {"vccl"}},
        {"pdl_leakage_1_aux", {"vccl"}},
        {"pdl_leakage_2_aux", {"vccl"}},
        {"mem_block", {"vccl", "vccp"}},
        {"ram_block", {"vccl", "vccp"}},
        {"io", {"vccio", "vccpt"}},
        {"SIPTOPSSKZ4H_SAMSUNG_8HI", {"vccio_uib", "vccm_word"}},
        {"SIPBOTSSKZ4H_SKH_4HI", {"vccio_uib", "vccm_word"}},
    };
    for (const SAMPLE_PART& part : s_parts)
    {
        ASSERT_NE(at({part.base_device}), nullptr) << part.base_device;
        for (const auto& [type, rails] : types)
            for (const char* binning : s_binnings)
                for (const char* grade : s_speed_grades)
                {
                    const UTN_DAG_NODE* node = at({part.base_device, type, binning, grade});
                    ASSERT_NE(node, nullptr) << part.base_device << "/" << type << "/" << binning << "/" << grade;
                    for (const char* rail : rails)
                        EXPECT_TRUE(has_data(node, rail)) << part.base_device << "/" << type << "/" << rail;
                }
    }
}

// The second-generation die leaks by its digital part (DEVICE), its analog
// blocks and its own share of vcceht, under every binning and speed grade,
// so that its leakage elements draw what the die leaks.
TEST_F(PeKzBundledData, TheVelot2DieHasItsDigitalAndAnalogBlocks)
{
    const std::vector<std::pair<const char*, std::vector<const char*>>> types = {
        {"DEVICE", {"vccl", "vcceht", "vccpd"}},
        {"vl2_analog", {"vccer", "vccet"}},
        {"vl2_analog_tile", {"vccer", "vccet"}},
        {"rail_supply", {"vcceht"}},
    };
    for (const auto& [type, rails] : types)
        for (const char* binning : s_binnings)
            for (const char* grade : s_speed_grades)
            {
                const UTN_DAG_NODE* node = at({"KZ_VELOT2", type, binning, grade});
                ASSERT_NE(node, nullptr) << type << "/" << binning << "/" << grade;
                for (const char* rail : rails)
                    EXPECT_TRUE(has_data(node, rail)) << type << "/" << binning << "/" << grade << "/" << rail;
            }
}

TEST_F(PeKzBundledData, TheVelot3DieHasItsElevenBlocksPerBinning)
{
    const UTN_DAG_NODE* blocks = at({"KZ_VELOT3", "BLOCK"});
    ASSERT_NE(blocks, nullptr);
    ASSERT_FALSE(blocks->is_leaf());
    const std::vector<const UTN_DAG_NODE*> listed = children(*blocks);
    EXPECT_EQ(listed.size(), 11U);
    for (const UTN_DAG_NODE* block : listed)
    {
        const char* name = utn_get_debug_string(block->get_type());
        EXPECT_EQ(block->get_stored_value().get_kind(), UTN_VARIANT::KIND::INT) << name;
        EXPECT_GT(block->get_stored_value().get_int(), 0) << name;
        for (const char* binning : s_binnings)
            for (const char* grade : s_speed_grades)
            {
                const UTN_DAG_NODE* node = at({"KZ_VELOT3", name, binning, grade});
                ASSERT_NE(node, nullptr) << name << "/" << binning << "/" << grade;
                EXPECT_FALSE(children(*node).empty()) << name;
            }
    }
}

TEST_F(PeKzBundledData, PowerModeDiesListTheirBlocksSettingsAndRails)
{
    for (const char* die : {"k4293a", "k6604a"})
    {
        const UTN_DAG_NODE* blocks = at({die, "BLOCK"});
        ASSERT_NE(blocks, nullptr) << die;
        ASSERT_FALSE(blocks->is_leaf()) << die;
        for (const UTN_DAG_NODE* block : children(*blocks))
        {
            const char* name = utn_get_debug_string(block->get_type());
            ASSERT_TRUE(block->has_stored_value()) << name;
            EXPECT_GE(block->get_stored_value().get_int(), 1) << name;
            const UTN_DAG_NODE* settings = at({die, name});
            ASSERT_NE(settings, nullptr) << name;
            std::vector<std::string> names;
            for (const UTN_DAG_NODE* setting : children(*settings))
                names.push_back(utn_get_debug_string(setting->get_type()));
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"POWERDOWN_DC", "POWERUP_DC"})) << name;
            for (const char* binning : s_binnings)
                for (const char* grade : s_speed_grades)
                {
                    const UTN_DAG_NODE* rails = at({die, name, "POWERDOWN_DC", binning, grade});
                    ASSERT_NE(rails, nullptr) << die << "/" << name;
                    EXPECT_FALSE(rails->is_leaf()) << die << "/" << name;
                }
        }
    }
}

TEST_F(PeKzBundledData, EverySamplePartHasAVidStepAndAThermalModel)
{
    for (const SAMPLE_PART& part : s_parts)
    {
        PE_VID_CALCULATOR calculator(nullptr, [](void*, const PE_RAIL_VOLTAGES&, double& power, int) { power = 0; });
        calculator.set_utn_root(m_tree->get_root());
        calculator.add_attribute(PE_VID_CALCULATOR::s_base_device, part.base_device);
        for (const char* grade : s_speed_grades)
        {
            calculator.add_attribute(PE_VID_CALCULATOR::s_mktg_speed_grade, grade);
            ASSERT_NE(at({"vid_steps", part.base_device, grade}), nullptr) << part.base_device << " " << grade;
            const int step = calculator.find_voltage_step_mv();
            EXPECT_NE(std::find(PE_VID_CALCULATOR::s_voltage_steps_mv.begin(),
                                PE_VID_CALCULATOR::s_voltage_steps_mv.end(), step),
                      PE_VID_CALCULATOR::s_voltage_steps_mv.end());
        }
        for (int pins : part.pin_counts)
        {
            THERMAL_CALC_ICM::KZ_PART_ID id;
            id.base_device = part.base_device;
            id.variant = part.device;
            id.xcvr_grade_code = "2";
            id.pin_count = pins;
            const std::string model = THERMAL_CALC_ICM::get_icm_id_for_kz_part(id);
            EXPECT_FALSE(model.empty()) << part.device << " " << pins;
            THERMAL_CALC solver;
            EXPECT_NO_THROW(solver.initialize_icm(model)) << model;
        }
    }
}

TEST_F(PeKzBundledData, TheCatalogueAnswersNothingForAnUnknownRecord)
{
    THERMAL_CALC_ICM::KZ_PART_ID id;
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_kz_part(id), "");
    id.base_device = "KZ4";
    id.pin_count = 1760; // no KZ4 part in that package
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_kz_part(id), "");
    id.base_device = "KZ4H";
    id.hbm_code = "HBM2E_8HI"; // no KZ4H part with memory stacks
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_kz_part(id), "");
    id.base_device = "KZ4P";
    EXPECT_EQ(THERMAL_CALC_ICM::get_icm_id_for_kz_part(id), "KZ5_45_45");

    THERMAL_CALC solver;
    EXPECT_NO_THROW(solver.initialize_icm("KZ5_22_22"));
    EXPECT_THROW(solver.initialize_icm("KZ5_99_99"), std::runtime_error);
    EXPECT_EQ(solver.get_icm().get_id(), "KZ5_22_22");
}

TEST_F(PeKzBundledData, EverySamplePartLeaksSensiblyAndSavesPartOfIt)
{
    const UTN_MICRO_TNODES_ENUM type = node_type("device_leakage");
    for (const SAMPLE_PART& part : s_parts)
    {
        PE_KZ_LEAKAGE top(0, type, m_tree->get_root(), nullptr);
        top.add_attribute(PE_JX_LEAKAGE::s_base_device, part.base_device);
        top.add_attribute(PE_JX_LEAKAGE::s_binning, "Final");
        top.add_attribute(PE_JX_LEAKAGE::s_mktg_speed_grade, "2");
        PE_KZ_LEAKAGE rails(1, type, m_tree->get_root(), &top);
        rails.set_type(node_type("rail_supply"));
        for (const auto& [rail, mv] : s_rails)
            rails.add_power_supply(node_type(rail), mv);
        top.add_linked_power_element(&rails, true);
        top.set_temperature(85.0);
        rails.set_temperature(85.0);

        const double leakage = rails.get_total_leakage_power();
        EXPECT_GT(leakage, 1.0) << part.device;
        EXPECT_LT(leakage, 6.0) << part.device;
        const double savings = top.calculate_statistical_max_of_sum_savings();
        EXPECT_GT(savings, 0.0) << part.device;
        EXPECT_LT(savings, leakage) << part.device;
    }
}

TEST_F(PeKzBundledData, EveryTopLevelTypeOfTheFamilyHasElementData)
{
    std::vector<std::string> types = {"io_subsystem", "io_buffer_model", "lab",        "mlab",       "ram_block",
                                      "dsp_block",    "dsp_prime",       "velot_ctrl", "velot_chan", "velot_top",
                                      "velot_aux",    "velot3",          "umt",        "drx",        "hps",
                                      "hbm_top",      "hbm_bottom",      "pll",        "io_pll"};
    for (int i = 0; i <= 21; ++i)
        types.push_back((i < 10 ? "clock_0" : "clock_") + std::to_string(i));
    for (const std::string& type : types)
    {
        const std::string key = "ddb_kazrin_" + type + "_pwr";
        const auto tree = read_dag_from_pdb(key.c_str(), "kazrin");
        ASSERT_NE(tree, nullptr) << key;
        EXPECT_NE(tree->get_root()->get_child(node_type("pe_model")), nullptr) << key;
    }
}

// One Talvex 10 block at a typical operating point: its element data, the
// voltages of its supplies (mV), the toggle rates of its ports
// (transitions per second) and the range its power at 25 °C must lie in.
struct BLOCK_POINT
{
    const char* block;
    std::vector<std::pair<const char*, int>> supplies;
    std::vector<std::pair<const char*, float>> ports;
    double min_watts;
    double max_watts;
};

double block_power(const BLOCK_POINT& point)
{
    const std::string key = std::string("ddb_kazrin_") + point.block + "_pwr";
    const auto tree = read_dag_from_pdb(key.c_str(), "kazrin");
    if (tree == nullptr)
        throw std::runtime_error("no element data " + key);
    PE element(1, 4000, tree->get_root(), nullptr);
    for (const auto& [rail, mv] : point.supplies)
        element.add_power_supply(node_type(rail), mv);
    for (const auto& [port, rate] : point.ports)
    {
        element.add_bcm_port_name(node_type(port));
        element.set_toggle_rate(node_type(port), rate);
    }
    element.annotate_power();
    return element.calculate_total_power();
}

// The blocks beside the logic draw the power of their kind at the clocks and
// toggle rates of a mid-size design (clock ports toggle twice per cycle; a
// data path's toggle rate is its toggling bits per second).
TEST_F(PeKzBundledData, BlocksBesideTheLogicDrawThePowerOfTheirKind)
{
    const std::vector<std::pair<const char*, int>> core = {{"vccl", 900}};
    const std::vector<BLOCK_POINT> points = {
        // A 20-kbit memory block, both ports at 350 MHz, 1.5e9 data bits/s.
        {"ram_block", core, {{"clock", 7e8F}, {"clockb", 7e8F}, {"routing", 1.5e9F}}, 1e-3, 4e-3},
        // ... at 400 MHz, 1e9 data bits/s.
        {"ram_block", core, {{"clock", 8e8F}, {"clockb", 8e8F}, {"routing", 1e9F}}, 1e-3, 4e-3},
        // Two 18x19 multipliers at 400 MHz, 12.5 % of 64 output bits.
        {"dsp_block", core, {{"clock", 8e8F}, {"routing", 3.2e9F}}, 3e-3, 10e-3},
        // A 27x27 multiplier at 200 MHz, 20 % of 54 output bits.
        {"dsp_block", core, {{"clock", 4e8F}, {"routing", 2.16e9F}}, 3e-3, 10e-3},
        {"dsp_prime", core, {{"clock", 8e8F}}, 3e-3, 10e-3},
        // One destination of a 400 MHz clock (a fanout of 100,000 draws 0.3 to 2 W).
        {"clock_00", core, {{"clock", 8e8F}}, 3e-6, 2e-5},
        // A fractional PLL with a 2.8 GHz VCO, an I/O PLL with a 1066 MHz one,
        // both on the 1.8 V analog supply.
        {"pll", {{"vccpt", 1800}}, {{"clock", 5.6e9F}}, 10e-3, 50e-3},
        {"io_pll", {{"vccpt", 1800}}, {{"clock", 2.132e9F}}, 5e-3, 20e-3},
        // A general-purpose pin toggling at 300 MHz at 1.2 V, at 100 MHz at 1.8 V.
        {"io_buffer_model", {{"vccio", 1200}, {"vccpt", 1800}}, {{"clock", 6e8F}}, 1e-3, 10e-3},
        {"io_buffer_model", {{"vccio", 1800}, {"vccpt", 1800}}, {{"clock", 2e8F}}, 1e-3, 10e-3},
        // A second-generation lane at 25.78 Gbps (PCS width 40), at 8 Gbps
        // (width 32), on its die's receiver and transmitter supply at 1.03 V;
        // at 1.12 V the same lane draws some 18 % more.
        {"velot_chan", {{"vccer", 1030}, {"vcceht", 1120}}, {{"clock", 1.289e9F}}, 0.15, 0.3},
        {"velot_chan", {{"vccer", 1030}, {"vcceht", 1120}}, {{"clock", 5e8F}}, 0.06, 0.12},
        {"velot_chan", {{"vccer", 1120}, {"vcceht", 1120}}, {{"clock", 1.289e9F}}, 0.18, 0.35},
        // A third-generation lane at 53.125 Gbps PAM4 (a unit interval per
        // bit pair) draws more than the 25.78 Gbps lane; at 25 Gbps NRZ less.
        {"vl3_lane", {{"vcc_hssi", 900}, {"vccert", 1030}, {"vcceht", 1120}}, {{"ui_clk", 1.0625e11F}}, 0.25, 0.4},
        {"vl3_lane", {{"vcc_hssi", 900}, {"vccert", 1030}, {"vcceht", 1120}}, {{"ui_clk", 2.5e10F}}, 0.04, 0.12},
        // Its fabric adapter at width 64.
        {"vt3aibadapt", {{"vcc_hssi", 900}}, {{"aib_clk", 8.3e8F}}, 5e-3, 20e-3},
        // An Ethernet hard IP block at a 390.625 MHz digital clock, one of its
        // time-stamping adapters.
        {"ehip_core", {{"vcc_hssi", 900}}, {{"clock", 7.8125e8F}}, 0.3, 1.0},
        {"ptp_aib", {{"vcc_hssi", 900}}, {{"clock", 1.5625e9F}}, 0.01, 0.05},
        // A FEC block, a PCIe hard IP and the clocks of a bank: fixed draws.
        {"rsfec_top", {{"vcc_hssi", 900}}, {{"clock", 0.0F}}, 0.02, 0.06},
        {"pcie", {{"vcch", 900}, {"vccert", 1030}}, {{"clock", 0.0F}}, 0.2, 0.5},
        {"vl2_bank_extra", {{"vccer", 1030}, {"vcceht", 1120}}, {{"clock", 0.0F}}, 0.03, 0.08},
        // A UMT block of a Gen4 link at 400 MHz; a DRX converter at 1000 MHz.
        {"umt", {{"vcch", 900}, {"vccert", 1030}}, {{"clock", 8e8F}}, 0.3, 1.0},
        {"drx", {{"vcch", 900}, {"vccadc", 1800}}, {{"clock", 2e9F}}, 0.2, 0.5},
    };
    for (const BLOCK_POINT& point : points)
    {
        const double watts = block_power(point);
        EXPECT_GE(watts, point.min_watts) << point.block << " " << point.ports.front().second;
        EXPECT_LE(watts, point.max_watts) << point.block << " " << point.ports.front().second;
    }
}

// The ports the architecture toggles carry the blocks' energy: each draws
// more at a higher clock and less at a lower core voltage (a block whose
// data named other ports would draw its leakage only).
TEST_F(PeKzBundledData, BlockPowerRisesWithClockAndVoltage)
{
    // Block, supply, its nominal and a lower voltage.
    const std::vector<std::tuple<const char*, const char*, int, int>> blocks = {
        {"ram_block", "vccl", 900, 800}, {"dsp_block", "vccl", 900, 800}, {"dsp_prime", "vccl", 900, 800},
        {"clock_00", "vccl", 900, 800},  {"clock_21", "vccl", 900, 800},  {"pll", "vccpt", 1800, 1700},
        {"io_pll", "vccpt", 1800, 1700}};
    for (const auto& [block, rail, nominal, lower] : blocks)
    {
        const auto at = [&, block = block, rail = rail](int mv, float rate) {
            return block_power({block, {{rail, mv}}, {{"clock", rate}, {"routing", rate}}, 0.0, 0.0});
        };
        const double idle = at(nominal, 0.0F);
        const double base = at(nominal, 4e8F);
        EXPECT_GT(base, 1.1 * idle) << block;
        EXPECT_GT(at(nominal, 8e8F), base + 0.9 * (base - idle)) << block;
        EXPECT_LT(at(lower, 4e8F), base) << block;
    }
}

} // namespace
