// The leakage tree of the Jaxmoor manager: the builder's walk over the rails
// and regions of the selected part, its four steps on a small leakage
// database of the test's own, and the package-net cache.

#include "jx_group_test_manager.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "moravel_device_data.h"
#include "power_dag_cache.h"

#include "pwx_pe_jx/pe_jx_leakage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Builds a small part database and a leakage database as text, loads them, and checks the leakage
// elements that the manager creates from them. The fixture writes the files and loads the family
// before each test body; select() then chooses a part, and most tests that run a real step first
// call add_top_level(). The builder is tested with its steps replaced by recorders, so its walk is
// seen apart from the elements; the steps are tested one at a time, with tree() reading their
// elements back. Package, grade, rail and bank names in the database text are what the tests refer
// to, mostly in lower case, so a change in one place has to be followed in the other.
const std::string s_main_type = "main_thermal_calculations";

// Writes a childless node. The value goes into the text unescaped, so it must hold no quotes or
// markup. Numbers are passed as text with type "int".
std::string value_node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

// Leaves the element open, and the caller has to append the children and the matching closing tag.
// A missing closing tag would unbalance the whole database text, because device_data() joins all
// parts into one document.
std::string open_node(const std::string& tag, const std::string& value)
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"string\">";
}

// A rail with its regions and voltages (mV).
std::string rail(const std::string& name, std::initializer_list<const char*> regions, std::initializer_list<int> mv)
{
    std::string text = open_node("RAIL", name) + "<REGIONS>";
    for (const char* region : regions)
        text += value_node("REGION", region);
    text += "</REGIONS>";
    // An empty voltage list leaves out the VOLTAGES node itself instead of writing an empty one.
    // The rail of grade "BAD" is made this way.
    if (mv.size() > 0)
    {
        text += "<VOLTAGES>";
        for (int voltage : mv)
            text += value_node("VOLTAGE", std::to_string(voltage), "int");
        text += "</VOLTAGES>";
    }
    return text + "</RAIL>";
}

std::string grade(const std::string& name, const std::string& rails)
{
    return open_node("TEMPERATURE_GRADE", name) + "<RAILS>" + rails + "</RAILS></TEMPERATURE_GRADE>";
}

// A package net with its destinations (id, block-side net).
std::string pkg_net(const std::string& name, std::initializer_list<std::pair<const char*, const char*>> destinations)
{
    std::string text = open_node("PKG_NET", name) + "<DEST_UIDS>";
    // The tag PKG_NET occurs at two levels: the outer one names the package net, the one inside
    // DEST_UID names the net on the block's side. For VCCIO and IO_A the inner value is "vccio_a",
    // which the I/O test later finds as the element's net attribute.
    for (const auto& destination : destinations)
        text += open_node("DEST_UID", destination.first) + value_node("PKG_NET", destination.second) + "</DEST_UID>";
    return text + "</DEST_UIDS></PKG_NET>";
}

// The node's key and IO_BANK_NAME differ on purpose: "A" against "IO_A". The destinations of VCCIO
// use the second form, so the two have to stay in step.
std::string io_bank(const std::string& key, const std::string& name, int pins)
{
    return open_node("IO_BANK", key) + value_node("BANK_TYPE", "IO") + value_node("PINS", std::to_string(pins), "int") +
           value_node("IO_BANK_NAME", name) + "</IO_BANK>";
}

// Package P1 has the rails of the builder's cases (grade "T") and a rail
// without voltages (grade "BAD"), two I/O banks and the nets of the
// package-net elements; P2 has a PKG_NETS node without nets, P3 none.
std::string device_data()
{
    // Each rail covers another mix of regions. VCCZ has regions for which the builder is expected
    // to make no call, and VCCN lists 1800 before 1200, so that taking the first voltage can be
    // told from taking the lowest.
    const std::string rails_t = rail("VCC", {"DEFAULT"}, {800, 900}) + rail("VCCX", {"DEFAULT", "IO"}, {900, 950}) +
                                rail("VCCY", {"LEFT", "RIGHT", "HSSI_0"}, {1030}) +
                                rail("VCCZ", {"UIB_0_0", "CORE"}, {1200}) + rail("VCCN", {"DEFAULT"}, {1800, 1200}) +
                                rail("VCCM", {"DEFAULT"}, {1100}) + rail("VCCW", {"IO", "HSSI_1_7"}, {1500});
    // All three packages share these grades, so P2 and P3 differ from P1 in their package nets and
    // banks but not in their rails.
    const std::string grades = "<TEMPERATURE_GRADES>" + grade("T", rails_t) +
                               grade("BAD", rail("VCCQ", {"DEFAULT"}, {})) + "</TEMPERATURE_GRADES>";
    // The two banks have 10 pins each, a number the I/O test relies on. The four destinations of
    // VCCER have differently formed ids, because the element type and the cache contents depend on
    // the id.
    const std::string p1 =
        open_node("PACKAGE", "P1") + "<IO_BANKS>" + io_bank("A", "IO_A", 10) + io_bank("B", "IO_B", 10) +
        "</IO_BANKS><PKG_NETS>" + pkg_net("VCCIO", {{"IO_A", "vccio_a"}, {"IO_B", "vccio_b"}}) +
        pkg_net("VCCER",
                {{"XCVR_0", "vccer_0"}, {"HSSI_AUX_0", "vccer_aux"}, {"HSSI_0_CH0", "vccer_1a"}, {"CORE_X", "vcc_x"}}) +
        "</PKG_NETS>" + grades + "</PACKAGE>";
    const std::string p2 = open_node("PACKAGE", "P2") + "<PKG_NETS/>" + grades + "</PACKAGE>";
    const std::string p3 = open_node("PACKAGE", "P3") + grades + "</PACKAGE>";
    // LE_COMB is the base of the high-speed share in the pattern-dependent test: changing 2000
    // changes the expected companion counts there.
    return "<ROOT><ZAN_DATA><FAMILIES>" + open_node("KAZRIN", "Fam") + "<DEVICES>" + open_node("DEVICE", "D1") +
           value_node("BASE_DEVICE", "KZ4") + "<DEVICE_RESOURCE_COUNTS>" + value_node("LE_COMB", "2000", "int") +
           "</DEVICE_RESOURCE_COUNTS><XCVR_GRADES>" + open_node("XCVR_GRADE", "X1") + "<PACKAGES>" + p1 + p2 + p3 +
           "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE></DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>";
}

// Gives one rail's coefficients, indented to stand below a block's "Final" line. The numbers are
// the same for every rail and block, so the tests can tell blocks apart by which rail has data,
// not by leakage values.
std::string law(const std::string& rail_name)
{
    return "        " + rail_name +
           " = 1\n          leak_subthreshold = 0.01\n          leak_gate = 0.001\n          leak_beta = 0.03\n"
           "          leak_ref_volts = 0.85\n          leak_volt_exponent = 3\n";
}

// "Final" has to match the binning that add_top_level() sets. Each level is indented two spaces
// deeper than its parent: device 2, block 4, binning 6, rail 8, coefficients 10.
std::string block(const std::string& type, const std::string& rails)
{
    return "    " + type + "\n      Final\n" + rails;
}

// KZ4 of the legacy plan: logic and DSP blocks on vccl, RAM blocks only on
// vccp; pattern-dependent leakage 0 and 2 on vccl, 1 only on vccp.
const std::string s_device_leakage =
    "binning_plan_legacy\n  KZ4\n" + block("lab", law("vccl")) + block("dsp", law("vccl")) + block("ram", law("vccp")) +
    block("pdl_leakage_0", law("vccl")) + block("pdl_leakage_1", law("vccp")) + block("pdl_leakage_2", law("vccl"));

// One call of a step of the builder.
typedef std::tuple<std::string, std::string, int> CALL; // step, rail, mV

// The builder with its steps recorded instead of run.
class RECORDING_MANAGER : public JX_GROUP_TEST_MANAGER
{
public:
    void set_top_level_leakage_attributes(const std::string&, int, ZAN_CONFIGURATION*) override
    {
        // This step has no rail or voltage, so it is recorded with an empty name and 0. Its place
        // in the list still shows that it ran before the rails.
        calls.emplace_back("top", "", 0);
    }
    void add_power_supply_with_voltage(const std::string&,
                                       int,
                                       ZAN_CONFIGURATION*,
                                       const std::string& rail_name,
                                       int voltage) override
    {
        calls.emplace_back("rail", rail_name, voltage);
    }
    void create_supply_leakage_pes(const std::string&,
                                   int,
                                   ZAN_CONFIGURATION*,
                                   const std::string& rail_name,
                                   int voltage) override
    {
        calls.emplace_back("blocks", rail_name, voltage);
    }
    void create_pattern_dependent_leakage_pes(const std::string&,
                                              int,
                                              ZAN_CONFIGURATION*,
                                              const std::vector<PDL_PE_COUNT>& counts,
                                              const std::string& rail_name,
                                              int voltage) override
    {
        calls.emplace_back("pdl", rail_name, voltage);
        // Each call overwrites the counts of the one before, so after a walk they are those of the
        // last rail with a "pdl" step.
        pdl_counts = counts;
    }
    void add_package_net_supplies(const std::string&,
                                  int,
                                  ZAN_CONFIGURATION*,
                                  const std::string& rail_name,
                                  bool io,
                                  int voltage) override
    {
        // One step serves both kinds of package net, and the recorded name keeps the flag visible:
        // "io" for I/O banks, "side" for the others.
        calls.emplace_back(io ? "io" : "side", rail_name, voltage);
    }

    std::vector<CALL> calls;
    std::vector<PDL_PE_COUNT> pdl_counts;
};

// The transceiver treatment's answer is the test's own.
class XCVR_VOLTAGES_MANAGER : public JX_GROUP_TEST_MANAGER
{
public:
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names) override
    {
        // The voltages are replaced as a whole, while the name is appended to what the caller
        // passed. No expected element is called "ignored", so a result that followed the names
        // instead of the net's destinations would show up.
        dies = xcvr_voltages;
        names.push_back("ignored");
    }
    XCVR_DIE_RAIL_VOLTAGES xcvr_voltages;
};

class PeManagerJxLeakageTree : public ::testing::Test
{
protected:
    PeManagerJxLeakageTree() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        // The files have to exist before load(), which is given the family but no path. The
        // directory is already the current one and the value of WTR_COMMON_DIR at this point,
        // since the members are initialised before the constructor body runs.
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        m_work.write("wtr/engine/pdb/ddb_kazrin_device_leakage_pwr.pdb", s_device_leakage);
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        // The cache is reached through a free function and outlives the fixture. It is emptied
        // here so that no entry of an earlier test is used with this database, and again in the
        // destructor so that none is left for later tests.
        power_dag_cache().clear();
    }
    ~PeManagerJxLeakageTree() override { power_dag_cache().clear(); }

    // The main configuration of the part, with the high-speed tile usage
    // and extra int fields.
    static void select(JX_TEST_MANAGER& manager,
                       const std::string& package = "P1",
                       const std::string& temp_grade = "T",
                       const std::string& tile_usage = "typical",
                       const std::vector<std::pair<std::string, std::string>>& ints = {})
    {
        // The part has to be selected first, because the fields below go into the first main
        // configuration, which front() requires to exist.
        manager.select("Fam", "D1", "X1", package, temp_grade);
        ZAN_CONFIGURATION& main = *manager.main_configurations().front();
        main.add_field(FIELD_TYPE_ID("logic_category", "high_speed_tile_usage"),
                       make_value(FIELD_DATA_TYPE::STRING, tile_usage));
        // The tile counts are always present, 4 + 1 = 5, but the expected results use them with
        // usage "imported" and not with "typical". A test can therefore switch the high-speed
        // share by the usage text alone.
        main.add_field(FIELD_TYPE_ID("logic_category", "imported_lab_hs_tiles"), make_value(FIELD_DATA_TYPE::INT, "4"));
        main.add_field(FIELD_TYPE_ID("logic_category", "imported_mlab_hs_tiles"),
                       make_value(FIELD_DATA_TYPE::INT, "1"));
        // These fields are in category "main", unlike the tile fields. The builder test uses them
        // for the rail voltages, such as main:vccl_voltage.
        for (const auto& field : ints)
            main.add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::INT, field.second));
    }

    // A top-level element of the legacy plan on the base device and
    // binning given.
    static PE_JX_LEAKAGE& add_top_level(JX_TEST_MANAGER& manager, const std::string& base_device = "KZ4")
    {
        // Creates the element, gives it the three attributes that lead to the data in the leakage
        // file, and registers it with the manager. The steps need those attributes: with a base
        // device the file does not have, they fail. The element is kept in the manager's groups,
        // so the returned reference must not be used after the manager is gone.
        PE_JX_LEAKAGE* top = manager.create_leakage_pe(
            s_main_type, 0, nullptr, PE_JX_LEAKAGE::s_top_level_name,
            PE_BASE::utn_get_micro_tnode_enum_from_string(PE_JX_LEAKAGE::s_top_level_type), nullptr, false);
        top->add_attribute(PE_JX_LEAKAGE::s_binning_revision, "binning_plan_legacy");
        top->add_attribute(PE_JX_LEAKAGE::s_base_device, base_device);
        top->add_attribute(PE_JX_LEAKAGE::s_binning, "Final");
        manager.set_top_level_leakage_pe(top);
        return *top;
    }

    // The elements below the top-level element, as (name, type name, count,
    // supply mV) in creation order.
    struct ELEMENT
    {
        std::string name;
        std::string type;
        unsigned count;
        int millivolts;
        bool operator==(const ELEMENT& other) const
        {
            return name == other.name && type == other.type && count == other.count && millivolts == other.millivolts;
        }
    };
    static std::vector<ELEMENT> tree(JX_TEST_MANAGER& manager)
    {
        // Reads the groups at index 0 of the main type, and at() throws if there are none.
        // Elements put there by add_group() and the top-level element itself are left out, so a
        // test can mix its own blocks with the created ones.
        std::vector<ELEMENT> elements;
        for (const PE_MANAGER_JX::PE_GROUP& group : manager.get_power_elements().at(s_main_type).at(0))
        {
            const auto* element = dynamic_cast<const PE_JX_LEAKAGE*>(group.pe.get());
            // The test's own groups are no leakage elements.
            if (element == nullptr || element == manager.top_level_leakage_pe())
                continue;
            const auto& supplies = element->get_power_supplies();
            // An element is expected on exactly one supply, which is why the voltage of the first
            // entry can stand for the whole element.
            EXPECT_EQ(supplies.size(), 1U);
            elements.push_back({element->get_name(), PE_BASE::utn_get_micro_tnode_enum_string(element->get_type()),
                                element->get_count(), supplies.begin()->second});
        }
        return elements;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
};

TEST_F(PeManagerJxLeakageTree, BuilderWalksTheRegionsOfEveryRail)
{
    RECORDING_MANAGER manager;
    select(manager, "P1", "T", "typical", {{"vccl_voltage", "750"}, {"vccx_voltage", "950"}, {"vccn_voltage", "-5"}});
    // Pattern-dependent sources outside the main configuration only.
    manager.add_group("dsp_cfg", "dsp", 3);
    // The main-configuration RAM group below must not be counted as a source, while the groups of
    // the other configurations may be. The check at the end relies on this split.
    manager.add_group("logic", "lab_alm", 4, {}, {{"utilization_factor", "2"}});
    manager.add_group("logic", "mlab", 4);
    manager.add_group(s_main_type, "ram", 9);

    manager.build_leakage_power_elements(s_main_type, 0, manager.main_configurations().front().get());
    // Rails come in database order. A default region gives the three steps "rail", "blocks" and
    // "pdl", in that order, and package-net calls follow. Rail vccz has no entry because its
    // regions, UIB_0_0 and CORE, lead to no step. Rail vccw has one I/O and one side region, so it
    // gets both package-net calls but none of the three default steps.
    const std::vector<CALL> expected = {
        {"top", "", 0},
        // "vcc" takes main:vccl_voltage.
        {"rail", "vcc", 750},
        {"blocks", "vcc", 750},
        {"pdl", "vcc", 750},
        // The I/O region takes the first voltage, not the field.
        {"rail", "vccx", 950},
        {"blocks", "vccx", 950},
        {"pdl", "vccx", 950},
        {"io", "vccx", 900},
        // Three side regions, one call.
        {"side", "vccy", 1030},
        // A negative field and a missing one take the first voltage.
        {"rail", "vccn", 1800},
        {"blocks", "vccn", 1800},
        {"pdl", "vccn", 1800},
        {"rail", "vccm", 1100},
        {"blocks", "vccm", 1100},
        {"pdl", "vccm", 1100},
        {"io", "vccw", 1500},
        {"side", "vccw", 1500},
    };
    EXPECT_EQ(manager.calls, expected);
    // Two entries with 7 instances in total fit the 3 DSP blocks and the 4 of one logic group.
    // Counting the 9 RAM blocks of the main configuration would push the sum past 7.
    ASSERT_EQ(manager.pdl_counts.size(), 2U);
    int instances = 0;
    for (const PDL_PE_COUNT& count : manager.pdl_counts)
        instances += count.instances;
    EXPECT_EQ(instances, 7);
}

TEST_F(PeManagerJxLeakageTree, BuilderFailsOnARailWithoutVoltagesAndSkipsAMissingRailList)
{
    RECORDING_MANAGER manager;
    select(manager, "P1", "BAD");
    expect_failure(
        [&] { manager.build_leakage_power_elements(s_main_type, 0, manager.main_configurations().front().get()); },
        "list_of_voltages.size() > 0");

    // The database has no such grade, so there is no rail list to walk. This is no failure: the
    // top-level step has already run and stays the one recorded call.
    RECORDING_MANAGER no_rails;
    select(no_rails, "P1", "NO_SUCH_GRADE");
    no_rails.build_leakage_power_elements(s_main_type, 0, no_rails.main_configurations().front().get());
    EXPECT_EQ(no_rails.calls, std::vector<CALL>{CALL("top", "", 0)});
}

TEST_F(PeManagerJxLeakageTree, RailSupplyElementIsOnTheRailBelowTheTopLevelElement)
{
    JX_GROUP_TEST_MANAGER manager;
    select(manager);
    PE_JX_LEAKAGE& top = add_top_level(manager);
    // The configuration may be null here, as this step works from the rail name and voltage alone.
    manager.add_power_supply_with_voltage(s_main_type, 0, nullptr, "vccl", 820);
    EXPECT_EQ(tree(manager), (std::vector<ELEMENT>{{"vccl", "rail_supply", 1, 820}}));
    // Not linked: the rail supply stands beside the linked blocks.
    EXPECT_TRUE(top.get_linked_power_elements().size() == 1 && !top.get_linked_power_elements()[0].flag);
    // The condition is voltage >= 0, so 0 mV is accepted and -1 is the first value refused.
    expect_failure([&] { manager.add_power_supply_with_voltage(s_main_type, 0, nullptr, "vccl", -1); }, "voltage >= 0");
}

TEST_F(PeManagerJxLeakageTree, BlockElementsCountHighSpeedTilesAndTheDesignsBlocks)
{
    for (const char* usage : {"typical", "imported"})
    {
        SCOPED_TRACE(usage);
        JX_GROUP_TEST_MANAGER manager;
        select(manager, "P1", "T", usage);
        add_top_level(manager);
        // The DSP count is summed over the design's configurations: 3 + 2 = 5. The 50 blocks in
        // the main configuration stay out, otherwise the element would have 55.
        manager.add_group("dsp_a", "dsp", 3);
        manager.add_group("dsp_b", "dsp", 2, {}, {}, 4);
        manager.add_group(s_main_type, "dsp", 50);
        manager.add_group("ram_a", "ram", 6);

        manager.create_supply_leakage_pes(s_main_type, 0, manager.main_configurations().front().get(), "vccl", 850);
        // RAM blocks have no data on vccl: no element.
        const unsigned tiles = std::string(usage) == "imported" ? 5U : 0U;
        // The "lab" element is created even when its count is 0, as with usage "typical". A
        // missing count and missing rail data are thus different cases: the first keeps the
        // element, the second gives none.
        EXPECT_EQ(tree(manager), (std::vector<ELEMENT>{{"vccl", "lab", tiles, 850}, {"vccl", "dsp", 5, 850}}));
        // The groups are in creation order, so the last is "dsp" and the one before it "lab". For
        // DSP blocks num_hs is 5 under both usages, equal to their count; for logic it follows the
        // imported tiles.
        const auto& groups = manager.get_power_elements().at(s_main_type).at(0);
        EXPECT_EQ(groups.back().pe->get_attribute_value("num_hs"), "5");
        EXPECT_EQ(groups[groups.size() - 2].pe->get_attribute_value("num_hs"), std::to_string(tiles));
        for (const PE_BASE::LINK& link : manager.top_level_leakage_pe()->get_linked_power_elements())
            EXPECT_TRUE(link.flag);

        // A second call appends to the elements of the first. On vccp the RAM blocks do have data,
        // and the element takes their 6 instances.
        manager.create_supply_leakage_pes(s_main_type, 0, manager.main_configurations().front().get(), "vccp", 850);
        EXPECT_EQ(tree(manager).back(), (ELEMENT{"vccp", "ram", 6, 850}));
    }
}

TEST_F(PeManagerJxLeakageTree, StepsFailWithoutTheDeviceOrOnAnUnknownRail)
{
    JX_GROUP_TEST_MANAGER manager;
    select(manager);
    add_top_level(manager);
    ZAN_CONFIGURATION* main = manager.main_configurations().front().get();
    expect_failure([&] { manager.create_supply_leakage_pes(s_main_type, 0, main, "vcc_nowhere", 850); },
                   "power_supply_enum != UTN_MICRO_TNODES_INVALID");
    // The list of counts is empty, so the rail name is checked even when there is nothing to
    // create.
    expect_failure([&] { manager.create_pattern_dependent_leakage_pes(s_main_type, 0, main, {}, "vcc_nowhere", 850); },
                   "power_supply_enum != UTN_MICRO_TNODES_INVALID");

    // The leakage file holds KZ4 but not KZ4P. The rail is a known one this time, so the failure
    // comes from the device lookup and not from the rail check above.
    JX_GROUP_TEST_MANAGER other_device;
    select(other_device);
    add_top_level(other_device, "KZ4P");
    ZAN_CONFIGURATION* other_main = other_device.main_configurations().front().get();
    expect_failure([&] { other_device.create_supply_leakage_pes(s_main_type, 0, other_main, "vccl", 850); },
                   "device_root != nullptr");
    expect_failure(
        [&] { other_device.create_pattern_dependent_leakage_pes(s_main_type, 0, other_main, {}, "vccl", 850); },
        "device_root != nullptr");
}

TEST_F(PeManagerJxLeakageTree, PatternDependentElementsAndTheirHighSpeedCompanions)
{
    // 10 DSP blocks: 194 (pdl 0) and 203 (pdl 2) units; pdl 1 has no vccl
    // data. Imported tiles: 5 of 2000 / 20 = 100, so 5 % at high speed.
    const std::vector<PDL_PE_COUNT> counts = {{4086, 10, 3}};
    struct CASE
    {
        // The last two fields are the expected counts of the high-speed companions. At 5 %, 194
        // units give 9.7 and 203 give 10.15, and both become 10. Rounding down would give 9 for
        // the first and rounding up 11 for the second, so the pair pins rounding to the nearest.
        const char* usage;
        unsigned hs_0;
        unsigned hs_2;
    };
    for (const CASE& c : {CASE{"typical", 0, 0}, CASE{"imported", 10, 10}})
    {
        SCOPED_TRACE(c.usage);
        JX_GROUP_TEST_MANAGER manager;
        select(manager, "P1", "T", c.usage);
        add_top_level(manager);
        manager.create_pattern_dependent_leakage_pes(s_main_type, 0, manager.main_configurations().front().get(),
                                                     counts, "vccl", 800);
        // Each companion directly follows its element and is created even with count 0. The main
        // counts stay 194 and 203 under both usages, so the high-speed share is not subtracted
        // from them.
        const std::vector<ELEMENT> expected = {{"vccl", "pdl_leakage_0", 194, 800},
                                               {"vccl", "pdl_leakage_0_hs", c.hs_0, 800},
                                               {"vccl", "pdl_leakage_2", 203, 800},
                                               {"vccl", "pdl_leakage_2_hs", c.hs_2, 800}};
        EXPECT_EQ(tree(manager), expected);
        for (const PE_MANAGER_JX::PE_GROUP& group : manager.get_power_elements().at(s_main_type).at(0))
        {
            if (group.pe.get() == manager.top_level_leakage_pe())
                continue;
            EXPECT_EQ(group.pe->get_global_heat_source().str(), "u0");
            EXPECT_TRUE(group.pe->get_local_heat_source().empty());
        }
    }

    JX_GROUP_TEST_MANAGER manager;
    select(manager);
    add_top_level(manager);
    // A block type without a pattern-dependent treatment stops the step instead of being passed
    // over, so a new source type has to be made known to it first.
    expect_failure(
        [&] {
            manager.create_pattern_dependent_leakage_pes(s_main_type, 0, manager.main_configurations().front().get(),
                                                         {{3992, 1, 3}}, "vccl", 800);
        },
        "Unknow PE type for pattern-dependent leakage");
}

TEST_F(PeManagerJxLeakageTree, IoPackageNetElementsTakeTheAllocatedBankVoltages)
{
    JX_GROUP_TEST_MANAGER manager;
    select(manager);
    add_top_level(manager);
    // Without pins on the supply every bank takes the default voltage.
    manager.add_package_net_supplies(s_main_type, 0, nullptr, "vccio", true, 1800);
    // The 12 pins exceed the 10 of one bank, so 10 fill one bank and 2 spill into the other. That
    // puts both banks at 1200 mV in the second call; a number that fits one bank would not test
    // this.
    manager.add_group("io", "io_buffer_out", 12, {{"vccio", 1200}});
    manager.add_package_net_supplies(s_main_type, 0, nullptr, "vccio", true, 1800);

    // Voltages are collected in creation order per element name, so {1800, 1200} is the first call
    // followed by the second. The second call adds new elements and leaves the earlier ones as
    // they were.
    std::map<std::string, std::vector<int>> voltages;
    std::map<std::string, std::string> nets;
    for (const ELEMENT& element : tree(manager))
    {
        EXPECT_EQ(element.type, "io");
        voltages[element.name].push_back(element.millivolts);
    }
    // Elements of the same name overwrite each other here, which does no harm to the check because
    // a bank keeps its block-side net across both calls.
    for (const PE_MANAGER_JX::PE_GROUP& group : manager.get_power_elements().at(s_main_type).at(0))
        nets[group.pe->get_name()] = group.pe->get_attribute_value(PE_JX_LEAKAGE::s_pkg_net);
    EXPECT_EQ(voltages, (std::map<std::string, std::vector<int>>{{"io_a", {1800, 1200}}, {"io_b", {1800, 1200}}}));
    EXPECT_EQ(nets.at("io_a"), "vccio_a");
    EXPECT_EQ(nets.at("io_b"), "vccio_b");
}

TEST_F(PeManagerJxLeakageTree, TransceiverPackageNetElementsOfTheAuxiliaryAndTileTypes)
{
    XCVR_VOLTAGES_MANAGER manager;
    select(manager);
    add_top_level(manager);
    // Destination hssi_0_ch0 has a voltage for vccet but none for vccer, and core_x has no entry
    // at all. Both end at 0 mV and not at the 1030 passed to the step, which is therefore no
    // fallback for transceiver nets.
    manager.xcvr_voltages = {{"xcvr_0", {{"vccer", 1030}, {"vccet", 1030}}},
                             {"hssi_aux_0", {{"vccer", 900}}},
                             {"hssi_0_ch0", {{"vccet", 900}}}};
    manager.add_package_net_supplies(s_main_type, 0, nullptr, "vccer", false, 1030);

    // Keyed by name, so the comparison does not depend on the order in which the destinations are
    // visited.
    std::map<std::string, ELEMENT> by_name;
    for (const ELEMENT& element : tree(manager))
        by_name.emplace(element.name, element);
    // Only a destination whose id holds "hssi_aux" is an auxiliary block; a
    // destination without a voltage for the rail is at 0 mV.
    const std::map<std::string, ELEMENT> expected = {
        {"xcvr_0", {"xcvr_0", "xcvr", 1, 1030}},
        {"hssi_aux_0", {"hssi_aux_0", "hssi_aux", 1, 900}},
        {"hssi_0_ch0", {"hssi_0_ch0", "xcvr", 1, 0}},
        {"core_x", {"core_x", "xcvr", 1, 0}},
    };
    EXPECT_EQ(by_name, expected);
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string("hssi_aux"), 5214);
    EXPECT_EQ(PE_BASE::utn_get_micro_tnode_enum_from_string("hssi"), UTN_MICRO_TNODES_INVALID);

    // P1 has the package nets VCCIO and VCCER. For any other rail the list of destinations is
    // empty, and the step fails instead of creating nothing.
    expect_failure([&] { manager.add_package_net_supplies(s_main_type, 0, nullptr, "vccq", false, 1030); },
                   "pkg_nets_per_block.size() > 0");
}

TEST_F(PeManagerJxLeakageTree, PackageNetCacheIsFilledOncePerPartKey)
{
    JX_TEST_MANAGER manager;
    select(manager);
    manager.update_device_data();
    // The key joins package, transceiver grade, device and family with underscores. The
    // temperature grade is not part of it, so parts that differ in that alone share an entry.
    const std::string key = "P1_X1_D1_Fam";
    ASSERT_EQ(manager.pkg_nets_cache().size(), 1U);
    const auto& nets = manager.pkg_nets_cache().at(key);
    ASSERT_EQ(nets.size(), 2U);
    // The net names are keys in lower case, while the destination ids keep the case of the
    // database. The stored value is the package net "vccio", not the block-side "vccio_a" that the
    // I/O elements carry.
    EXPECT_EQ(nets.at("vccio"), (PE_MANAGER_JX::PKG_NET_DESTINATIONS{{"IO_A", {"vccio"}}, {"IO_B", {"vccio"}}}));
    // CORE_X is dropped from the cache, although the supply step still creates an element for it.
    // The cached destinations therefore cannot stand in for those the step works with.
    EXPECT_EQ(nets.at("vccer").count("CORE_X"), 0U);

    // A second update keeps what the first stored.
    manager.pkg_nets_cache()[key]["vccio"].clear();
    // The emptied net serves as a marker: rebuilding the entry would bring back its two banks.
    manager.update_device_data();
    EXPECT_TRUE(manager.pkg_nets_cache().at(key).at("vccio").empty());

    // A childless PKG_NETS node reads as one net without destinations: it
    // fails, stores nothing and is looked up again at the next update. A
    // part without PKG_NETS fails in the lookup.
    select(manager, "P2");
    // Two updates are needed to show that a failure leaves nothing behind. If the first had stored
    // an entry for P2, the second would find it and not fail.
    for (int update = 0; update < 2; ++update)
        EXPECT_NE(failure_message([&] { manager.update_device_data(); }).find("'DEST_UIDS'"), std::string::npos);
    EXPECT_EQ(manager.pkg_nets_cache().size(), 1U);
    select(manager, "P3");
    EXPECT_NE(failure_message([&] { manager.update_device_data(); }).find("PKG_NETS"), std::string::npos);
}

} // namespace
