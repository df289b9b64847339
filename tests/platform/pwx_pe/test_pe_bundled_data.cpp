/*
 * Runs the bundled engine data through both element classes and checks that the power is plausible
 * rather than exact. The first test walks the tree files, sets the supplies that the data itself
 * names and compares leakage at a cooler and a hotter temperature. The second fetches models by
 * name, sets rails and signal activity on a mix of molecules, scales each result by its count and
 * puts bounds on the sums. Rails, signals and temperature are set before power is read, since the
 * results depend on them.
 */
#include "pwx_pe/pe.h"
#include "pwx_pe/pe2.h"
#include "pwx_pe/pe_leakage_parameters.h"
#include "pwx_pe/pe_micro_tnodes.h"
#include "pwx_pe/pe_model_data.h"
#include "pwx_pe/pe_model_nodes.h"

#include "pe_test_trees.h"
#include "scoped_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::string s_engine_data = std::string(WTR_TEST_SOURCE_DIR) + "/../data/wtr/engine";

bool ends_with(const std::string& text, const std::string& suffix)
{
    // The length is tested first because the subtraction would wrap around for a text shorter than
    // the suffix, and compare would then throw. For "a.pdb" and ".pdb" the comparison starts at
    // position 1.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Every bundled tree file below a folder of the engine data.
std::vector<std::filesystem::path> tree_files(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    // A missing folder makes the iterator throw and so fails the test. A folder without tree files
    // gives an empty list, which the callers notice through their counters.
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
    // Adding 0.5 before the cast rounds to the nearest millivolt: a product of 799.99 becomes 800,
    // where the cast alone would give 799. This holds for voltages that are not negative.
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
// The topcell selects the model files and the molecule selects the node below their roots. The
// power of one molecule is later multiplied by the count.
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
    // Counts the files that really had a model, so that the test cannot pass by skipping them all.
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
                // With b at zero the temperature must have no influence, so the powers at 25 and
                // 85 degrees are compared for exact equality.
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
        // Variant files lie beside the plain models and are left out here:
        // "wv_fabric_sample_dynamic" is skipped, "wv_fabric_sample" is read.
        if (ends_with(stem, "_dynamic") || ends_with(stem, "_supply_map"))
            continue;
        const auto tree = UTN_MICRO_TNODES_DAG::read(file.string());
        if (tree->get_root() == nullptr)
            continue;
        // The body is a lambda, so a return, or a failed ASSERT, ends the work on this molecule
        // only and the loop goes on with the next one.
        pe_for_each_child(*tree->get_root(), [&](const UTN_DAG_NODE& molecule) {
            const auto supplies = leaking_supplies(molecule);
            if (supplies.empty())
                return;
            ++molecules;
            // The topcell type is fixed for all files, and there is no dynamic node because only
            // static power is read below.
            const auto element = PE2::create(molecule.get_type(), 29150, &molecule, nullptr, false);
            for (const auto& [rail, mv] : supplies)
                element->set_rail(rail, mv, false, false, 1.0F, UTN_MICRO_TNODES_INVALID);
            element->set_temperature(45.0);
            // The same element is evaluated twice with nothing but the temperature changed, so the
            // two lists can be compared index by index once their sizes agree.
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
    // Must be in place before the models are fetched, because their folder is found through this
    // variable.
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
        // Reads wv_fabric_sample.pdb for the topcell "wv_fabric"; the next fetch adds the suffix
        // "_dynamic" to the same name.
        const UTN_DAG_NODE* root = models.fetch_micro_tnodes_dag(entry.topcell, "sample", "", true).get_root();
        const UTN_DAG_NODE* dynamic_root =
            models.fetch_micro_tnodes_dag(entry.topcell, "sample", "dynamic", true).get_root();
        // A missing model gives a null root, so these checks must stop the test before get_child
        // is called on it.
        ASSERT_NE(root, nullptr) << entry.topcell;
        ASSERT_NE(dynamic_root, nullptr) << entry.topcell;
        const auto element = PE2::create(molecule, node_type(entry.topcell), root->get_child(molecule),
                                         dynamic_root->get_child(molecule), false);
        ASSERT_NE(element, nullptr) << entry.molecule;
        for (const auto& [rail, mv] : rails)
            element->set_rail(node_type(rail), mv, false, false, 1.0F, UTN_MICRO_TNODES_INVALID);
        // The declared variables decide in which form each signal's activity is passed on.
        const std::vector<PE2_VARIABLE>& declared = element->get_variables();
        for (const SIGNAL_ACTIVITY& activity : entry.activity)
        {
            const UTN_MICRO_TNODES_ENUM signal = node_type(activity.signal);
            // A signal given in toggles per second toggles twice per cycle.
            if (std::count(declared.begin(), declared.end(), PE2_VARIABLE(PE_VARIABLE_TOGGLE_RATE, signal)) != 0)
            {
                // Converts MHz to Hz and counts two toggles per cycle: 300 MHz with a fraction of
                // 0.125 gives 2 * 300e6 * 0.125 = 75 million toggles per second.
                element->set_variable(signal, PE_VARIABLE_TOGGLE_RATE,
                                      2.0F * activity.frequency_mhz * 1e6F * activity.toggle_fraction);
                continue;
            }
            element->set_variable(signal, PE_VARIABLE_FREQUENCY_MHZ, activity.frequency_mhz);
            element->set_variable(signal, PE_VARIABLE_TOGGLE_FRACTION, activity.toggle_fraction);
        }
        for (double t : {25.0, 85.0})
        {
            element->set_temperature(t);
            // The temperature comes straight from the two literals, so comparing it with 25.0 is
            // exact and picks the right sum. Each power is widened to double before it is scaled,
            // as counts go up to 27000.
            for (const auto& [rail, watts] : element->get_static_power_list(PE_EVALUATION_MODE_MAXIMUM))
                (t == 25.0 ? leakage_25 : leakage_85) += double(watts) * entry.count;
        }
        // Read once per molecule, after the loop, so the element is still at 85 degrees here.
        dynamic += double(element->get_leakage_model(PE_EVALUATION_MODE_MAXIMUM).dynamic_power) * entry.count;
    }
    // The limits leave room for changes in the data, but a total that is wrong by a factor of
    // 1000, as from a mixed-up unit, falls outside. Leakage must also more than double between 25
    // and 85 degrees.
    EXPECT_GT(leakage_85, 1.0);
    EXPECT_LT(leakage_85, 5.0);
    EXPECT_LT(leakage_25, leakage_85 / 2.0);
    EXPECT_GT(dynamic, 5.0);
    EXPECT_LT(dynamic, 20.0);
}
