#include "pwx_pe/pe.h"
#include "pwx_pe/pe2.h"
#include "pwx_pe/pe_leakage_parameters.h"
#include "pwx_pe/pe_micro_tnodes.h"
#include "pwx_pe/pe_model_data.h"
#include "pwx_pe/pe_model_nodes.h"

#include "pe_test_trees.h"
#include "scoped_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::string s_engine_data = std::string(WTR_TEST_SOURCE_DIR) + "/../data/wtr/engine";

bool ends_with(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every bundled tree file below a folder of the engine data.
std::vector<std::filesystem::path> tree_files(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(s_engine_data + "/" + folder))
    {
        if (entry.is_regular_file() && ends_with(entry.path().string(), ".pdb"))
            files.push_back(entry.path());
    }
    return files;
}

// The supplies of a molecule or element model that leak, with their
// reference voltage in mV, from the data itself.
std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>> leaking_supplies(const UTN_DAG_NODE& model)
{
    std::vector<std::pair<UTN_MICRO_TNODES_ENUM, int>> supplies;
    for (const auto& [rail, parameters] : PE_LEAKAGE_PARAMETERS::read_supplies(model))
        supplies.emplace_back(rail, static_cast<int>(parameters.ref_volts * 1000.0 + 0.5));
    return supplies;
}

// One sample molecule of the mix of data/wtr/engine/README.md: its count
// and, per signal, the clock frequency and toggle fraction of the mid-size
// activity.
struct SIGNAL_ACTIVITY
{
    const char* signal;
    float frequency_mhz;
    float toggle_fraction;
};
struct MIX_ENTRY
{
    const char* topcell;
    const char* molecule;
    unsigned count;
    std::vector<SIGNAL_ACTIVITY> activity;
};
} // namespace

TEST(PeBundledData, EveryBundledElementLeaksMoreWhenHotter)
{
    int first_generation = 0;
    for (const std::filesystem::path& file : tree_files("pdb"))
    {
        const auto tree = UTN_MICRO_TNODES_DAG::read(file.string());
        const UTN_DAG_NODE* model = tree->get_root() != nullptr ? tree->get_root()->get_child(PE_NODE_MODEL) : nullptr;
        if (model == nullptr)
            continue;
        ++first_generation;
        PE element(1, 4000, tree->get_root(), nullptr);
        const auto supplies = leaking_supplies(*model);
        EXPECT_FALSE(supplies.empty()) << file;
        for (const auto& [rail, mv] : supplies)
            element.add_power_supply(rail, mv);
        for (const PE_LEAKAGE_TERM& term : element.get_leakage_terms())
        {
            // A bandgap draws a fixed bias current, whatever the temperature.
            if (element.get_detailed_power_category() == PE_DETAILED_POWER_CATEGORY_BANDGAP)
            {
                EXPECT_EQ(term.b, 0.0) << file;
                EXPECT_GT(term.power_at(25.0), 0.0) << file;
                EXPECT_EQ(term.power_at(85.0), term.power_at(25.0)) << file;
                continue;
            }
            EXPECT_GT(term.b, 0.0) << file << " " << term.rail;
            EXPECT_GT(term.power_at(25.0), 0.0) << file << " " << term.rail;
            EXPECT_GT(term.power_at(85.0), term.power_at(45.0)) << file << " " << term.rail;
        }
    }
    EXPECT_GT(first_generation, 0);

    int molecules = 0;
    for (const std::filesystem::path& file : tree_files("models"))
    {
        const std::string stem = file.stem().string();
        if (ends_with(stem, "_dynamic") || ends_with(stem, "_supply_map"))
            continue;
        const auto tree = UTN_MICRO_TNODES_DAG::read(file.string());
        if (tree->get_root() == nullptr)
            continue;
        pe_for_each_child(*tree->get_root(), [&](const UTN_DAG_NODE& molecule) {
            const auto supplies = leaking_supplies(molecule);
            if (supplies.empty())
                return;
            ++molecules;
            const auto element = PE2::create(molecule.get_type(), 29150, &molecule, nullptr, false);
            for (const auto& [rail, mv] : supplies)
                element->set_rail(rail, mv, false, false, 1.0F, UTN_MICRO_TNODES_INVALID);
            element->set_temperature(45.0);
            const PE2_STATIC_POWER_LIST cool = element->get_static_power_list(PE_EVALUATION_MODE_MAXIMUM);
            element->set_temperature(85.0);
            const PE2_STATIC_POWER_LIST hot = element->get_static_power_list(PE_EVALUATION_MODE_MAXIMUM);
            ASSERT_EQ(cool.size(), hot.size());
            for (std::size_t i = 0; i < hot.size(); ++i)
            {
                EXPECT_GT(cool[i].second, 0.0F) << file << " " << hot[i].first;
                EXPECT_GT(hot[i].second, cool[i].second) << file << " " << hot[i].first;
            }
        });
    }
    EXPECT_GT(molecules, 0);
}

TEST(PeBundledData, SerentaSampleMixHasSensibleMagnitudes)
{
    SCOPED_ENV common("WTR_COMMON_DIR", std::string(WTR_TEST_SOURCE_DIR) + "/../data");
    const std::vector<MIX_ENTRY> mix = {
        {"wv_fabric", "wv_logic_block", 27000, {{"sig_clock", 300, 1}, {"sig_data", 300, 0.125F}}},
        {"wv_fabric",
         "wv_ram_block",
         2000,
         {{"sig_clock", 300, 1}, {"sig_read", 300, 0.5F}, {"sig_write", 300, 0.25F}}},
        {"wv_fabric", "wv_dsp_block", 1500, {{"sig_clock", 300, 1}, {"sig_mac", 300, 0.25F}}},
        {"wv_periphery", "wv_clock_sector", 16, {{"sig_clock", 300, 1}}},
        {"wv_periphery", "wv_io_lane", 48, {{"sig_clock", 400, 1}, {"sig_data", 400, 0.25F}}},
    };
    const std::vector<std::pair<const char*, int>> rails = {{"vcc", 800}, {"vccn", 1200}, {"vccpd", 1800}};

    PE_MICRO_TNODES models("wavenholt");
    double leakage_25 = 0.0;
    double leakage_85 = 0.0;
    double dynamic = 0.0;
    for (const MIX_ENTRY& entry : mix)
    {
        const UTN_MICRO_TNODES_ENUM molecule = node_type(entry.molecule);
        const UTN_DAG_NODE* root = models.fetch_micro_tnodes_dag(entry.topcell, "sample", "", true).get_root();
        const UTN_DAG_NODE* dynamic_root =
            models.fetch_micro_tnodes_dag(entry.topcell, "sample", "dynamic", true).get_root();
        ASSERT_NE(root, nullptr) << entry.topcell;
        ASSERT_NE(dynamic_root, nullptr) << entry.topcell;
        const auto element = PE2::create(molecule, node_type(entry.topcell), root->get_child(molecule),
                                         dynamic_root->get_child(molecule), false);
        ASSERT_NE(element, nullptr) << entry.molecule;
        for (const auto& [rail, mv] : rails)
            element->set_rail(node_type(rail), mv, false, false, 1.0F, UTN_MICRO_TNODES_INVALID);
        for (const SIGNAL_ACTIVITY& activity : entry.activity)
        {
            element->set_variable(node_type(activity.signal), PE_VARIABLE_FREQUENCY_MHZ, activity.frequency_mhz);
            element->set_variable(node_type(activity.signal), PE_VARIABLE_TOGGLE_FRACTION, activity.toggle_fraction);
        }
        for (double t : {25.0, 85.0})
        {
            element->set_temperature(t);
            for (const auto& [rail, watts] : element->get_static_power_list(PE_EVALUATION_MODE_MAXIMUM))
                (t == 25.0 ? leakage_25 : leakage_85) += double(watts) * entry.count;
        }
        dynamic += double(element->get_leakage_model(PE_EVALUATION_MODE_MAXIMUM).dynamic_power) * entry.count;
    }
    EXPECT_GT(leakage_85, 1.0);
    EXPECT_LT(leakage_85, 5.0);
    EXPECT_LT(leakage_25, leakage_85 / 2.0);
    EXPECT_GT(dynamic, 5.0);
    EXPECT_LT(dynamic, 20.0);
}

namespace
{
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
    const auto tree = UTN_MICRO_TNODES_DAG::read(s_engine_data + "/pdb/ddb_kazrin_" + point.block + "_pwr.pdb");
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
} // namespace

// The blocks beside the logic draw the power of their kind at the clocks and
// toggle rates of a mid-size design (clock ports toggle twice per cycle; a
// data path's toggle rate is its toggling bits per second).
TEST(PeBundledData, TalvexBlocksDrawThePowerOfTheirKind)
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
        // A fractional PLL with a 2.8 GHz VCO, an I/O PLL with a 1066 MHz one.
        {"pll", core, {{"clock", 5.6e9F}}, 10e-3, 30e-3},
        {"io_pll", core, {{"clock", 2.132e9F}}, 5e-3, 15e-3},
        // A general-purpose pin toggling at 300 MHz at 1.2 V, at 100 MHz at 1.8 V.
        {"io_buffer_model", {{"vccio", 1200}, {"vccpt", 1800}}, {{"clock", 6e8F}}, 1e-3, 10e-3},
        {"io_buffer_model", {{"vccio", 1800}, {"vccpt", 1800}}, {{"clock", 2e8F}}, 1e-3, 10e-3},
        // A transceiver lane at 25.78 Gbps (PCS width 40), at 8 Gbps (width 32).
        {"velot_chan", {{"vccert", 1030}, {"vcceht", 1120}}, {{"clock", 1.289e9F}}, 0.15, 0.3},
        {"velot_chan", {{"vccert", 1030}, {"vcceht", 1120}}, {{"clock", 5e8F}}, 0.06, 0.12},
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
TEST(PeBundledData, TalvexBlockPowerRisesWithClockAndVoltage)
{
    for (const char* block : {"ram_block", "dsp_block", "dsp_prime", "pll", "io_pll"})
    {
        const auto at = [&](int mv, float rate) {
            return block_power({block, {{"vccl", mv}}, {{"clock", rate}, {"routing", rate}}, 0.0, 0.0});
        };
        const double idle = at(900, 0.0F);
        const double base = at(900, 4e8F);
        EXPECT_GT(base, 1.1 * idle) << block;
        EXPECT_GT(at(900, 8e8F), base + 0.9 * (base - idle)) << block;
        EXPECT_LT(at(800, 4e8F), base) << block;
    }
}
