// Leakage elements of the Kazrin manager's transceiver dies: the whole-die and
// analog-block elements of second-generation dies, the block elements of
// third-generation dies, and every rail of the bundled parts through all
// three.

#include "kazrin/pe_manager_kz.h"

#include "kz_die_test_manager.h"

#include "../jaxmoor/bundled_talvex10_parts.h"

#include "current_dir.h"
#include "default_thermal_model.h"
#include "make_field_value.h"
#include "pe_test_trees.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"

#include "pwx_pe/pe.h"
#include "pwx_pe_jx/pe_jx_leakage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The key under which the tests create their elements and under which made() looks them up. Both
// sides must use the same text: with a mismatch made() would return an empty list, and the checks
// that nothing was made would pass without testing anything.
const std::string s_tree_type = "main_thermal_calculations";

// The Kazrin manager of the die tests with the top-level leakage element and
// powered dies that a test sets directly.
class KZ_LEAKAGE_TEST_MANAGER : public KZ_DIE_TEST_MANAGER
{
public:
    // Dereferences the pointer without a check, so a part has to be selected first; the tests call
    // select() before main() or make_top_level().
    const ZAN_CONFIGURATION& main() { return *get_main_configuration(); }

    // The top-level leakage element with the base device, binning and speed
    // grade of the selected part (the binning given, when it is).
    PE_JX_LEAKAGE* make_top_level(const std::string& binning = "")
    {
        PE_JX_LEAKAGE* top = create_leakage_pe(s_tree_type, 0, main(), PE_JX_LEAKAGE::s_top_level_name,
                                               PE_JX_LEAKAGE::s_top_level_type, nullptr, false, false);
        // The attributes are read from the part selected at this moment. A later select() does not
        // update them, so a test that changes the part and needs matching attributes has to make a
        // new top-level element.
        top->add_attribute(PE_JX_LEAKAGE::s_base_device, get_base_device());
        // An empty text stands for "not given". The test database keeps its block data under
        // "Final", so passing "Preliminary" lets a test reach the lookup that finds no data.
        top->add_attribute(PE_JX_LEAKAGE::s_binning, binning.empty() ? get_power_model() : binning);
        top->add_attribute(PE_JX_LEAKAGE::s_mktg_speed_grade, std::to_string(get_mktg_speed_grade()));
        // Registers the element with the manager. made() compares against the registered element
        // to leave it out, and create_velot3_tile_leakage_pes() fails on "m_top_level_leakage_pe
        // != nullptr" without it.
        set_top_level_leakage_pe(top);
        return top;
    }

    // The elements of the tree made after the top-level one.
    std::vector<const PE*> made() const
    {
        std::vector<const PE*> elements;
        // Looked up with find() because the method is const and because a tree without elements is
        // a normal result here: it gives an empty list, not a failure.
        const auto type = m_power_elements.find(s_tree_type);
        if (type == m_power_elements.end())
            return elements;
        // The 0 is the same index that the tests pass to the create operations. The groups own the
        // elements, so the returned pointers are borrowed and last only as long as the manager
        // keeps its groups.
        for (const PE_GROUP& group : type->second.at(0))
            if (group.pe.get() != m_top_level_leakage_pe)
                elements.push_back(group.pe.get());
        return elements;
    }

    // With m_powered_dies set, the whole map is replaced and names is left as the caller passed
    // it. An empty map in the optional therefore means that no die is powered, while an empty
    // optional means that the manager's own die treatment decides.
    void get_powered_xcvr_dies(XCVR_DIE_RAIL_VOLTAGES& dies, std::vector<std::string>& names) override
    {
        if (m_powered_dies)
            dies = *m_powered_dies;
        else
            PE_MANAGER_KZ::get_powered_xcvr_dies(dies, names);
    }

    // Replaces the powered dies of the die treatment when set.
    std::optional<XCVR_DIE_RAIL_VOLTAGES> m_powered_dies;
};

// How the element hangs below the top-level element: "linked", "listed"
// (linked with the flag false) or "alone".
std::string hanging(const PE& element, const PE* top)
{
    // Elements are matched by address, not by name, because several elements share a name, such as
    // the four tiles of one die. The first matching link decides the answer.
    if (top != nullptr)
        for (const PE_BASE::LINK& link : top->get_linked_power_elements())
            if (link.element == &element)
                return link.flag ? "linked" : "listed";
    // Reached both for a null top-level element and for one that has no link to this element.
    return "alone";
}

// The element's voltage on the rail, -1 without such a supply.
int supply_of(const PE& element, const std::string& rail)
{
    // The rail name has to be turned into its node type first, since the supplies are keyed by
    // that. Returning -1 keeps a missing supply apart from a supply of 0 mV, which is what a die
    // that is off gets.
    const auto supply = element.get_power_supplies().find(node_type(rail.c_str()));
    return supply == element.get_power_supplies().end() ? -1 : supply->second;
}

// One element in a line: name, engine type, supplies, base device, package
// net, global and local heat source, and how it hangs below the top-level
// element.
std::string describe(const PE& element, const PE* top)
{
    // The expected texts of the tests spell out this format, so a change of order or spacing here
    // has to be repeated in each of them.
    std::string text = element.get_name() + " " + PE_BASE::utn_get_micro_tnode_enum_string(element.get_type());
    for (const auto& [rail, voltage_mv] : element.get_power_supplies())
        text += " " + PE_BASE::utn_get_micro_tnode_enum_string(rail) + "=" + std::to_string(voltage_mv);
    text += " " + element.get_attribute_value(PE_JX_LEAKAGE::s_base_device);
    // An element without a package net still prints the label, which gives "net=" followed
    // directly by the space before the heat sources, as in the expected lines of VL2_B.
    text += " net=" + element.get_attribute_value(PE_JX_LEAKAGE::s_pkg_net);
    text += " " + element.get_global_heat_source().str() + "/" + element.get_local_heat_source().str();
    return text + " " + hanging(element, top);
}

// Keeps the order of made(), so comparing the result with an expected vector checks the order in
// which the elements were made as well as their content.
std::vector<std::string> describe_all(KZ_LEAKAGE_TEST_MANAGER& manager, const PE* top)
{
    std::vector<std::string> lines;
    for (const PE* element : manager.made())
        lines.push_back(describe(*element, top));
    return lines;
}

// The texts are pasted in without XML escaping, so they must not hold quotes, angle brackets or
// ampersands.
std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

// The voltages keep the order given. The callers list them from low to high, as in 900 before 1030
// for "VCCER".
std::string rail(const std::string& name, const std::vector<int>& voltages)
{
    std::string text = "<RAIL VALUE=\"" + name + "\" DATA_TYPE=\"string\"><VOLTAGES>";
    for (const int voltage : voltages)
        text += node("VOLTAGE", std::to_string(voltage), "int");
    return text + "</VOLTAGES>" + node("IS_VID_RAIL", "false", "bool") + "</RAIL>";
}

// "ONE": one "vcceht" voltage; "TWO": one for each die generation.
std::string temperature_grade(const std::string& name, const std::vector<int>& vcceht)
{
    // "Final" and speed grade 2 are the same two levels under which leakage_database() stores its
    // data; changing one side alone would leave the blocks without data. "VCCET" has voltages here
    // although package() gives it no net.
    return "<TEMPERATURE_GRADE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + node("POWER_MODEL", "Final") +
           node("MKTG_SPEED_GRADE", "2", "int") + "<RAILS>" + rail("VCCER", {900, 1030}) + rail("VCCET", {900, 1030}) +
           rail("VCCERT", {1030}) + rail("VCCERT_PLL", {1000}) + rail("VCCEHT", vcceht) +
           "</RAILS></TEMPERATURE_GRADE>";
}

// The id is either a bare die name such as "vl2_a" or a block id such as "vl2_a__k4271a". The two
// are separate destinations and may lead to different nets on the same rail.
std::string destination(const std::string& id, const std::string& net)
{
    return "<DEST_UID VALUE=\"" + id + "\" DATA_TYPE=\"string\">" + node("PKG_NET", net) + "</DEST_UID>";
}

// Takes the joined text of one or more destination() results, so that one net can feed several
// consumers.
std::string pkg_net(const std::string& name, const std::string& destinations)
{
    return "<PKG_NET VALUE=\"" + name + "\" DATA_TYPE=\"string\"><DEST_UIDS>" + destinations + "</DEST_UIDS></PKG_NET>";
}

// Package "P": one I/O bank of 48 pins; "VCCL" feeds the bank and the block
// of die VL2_A, "VCCEHT" that block and the dies VL2_A and VL2_B, "VCCER"
// the two dies; there is no "VCCET" net.
std::string package()
{
    // The bank's name "io_2a" is also a destination of "VCCL". Bank and die block thus share that
    // net, which is why pins at 900 mV can move the block of VL2_A away from the rail voltage of
    // 850 mV.
    const std::string bank = "<IO_BANKS><IO_BANK VALUE=\"2A\" DATA_TYPE=\"string\">" + node("BANK_TYPE", "IO") +
                             node("PINS", "48", "int") + node("IO_BANK_NAME", "io_2a") + "</IO_BANK></IO_BANKS>";
    // On "VCCEHT" the block and the bare die VL2_A get different nets, "vcceht_d0" and
    // "vcceht_a0", so a test can tell which id was looked up. The block of VL2_B is on no net,
    // which covers the empty package net.
    const std::string nets =
        "<PKG_NETS>" + pkg_net("VCCL", destination("io_2a", "vccl_io") + destination("vl2_a__k4271a", "vccl_vl2a")) +
        pkg_net("VCCEHT", destination("vl2_a__k4271a", "vcceht_d0") + destination("vl2_a", "vcceht_a0") +
                              destination("vl2_b", "vcceht_a1")) +
        pkg_net("VCCER", destination("vl2_a", "vccer_a") + destination("vl2_b", "vccer_b")) + "</PKG_NETS>";
    // Both grades share the bank and the nets and differ only in the "VCCEHT" voltages.
    return "<PACKAGES><PACKAGE VALUE=\"P\" DATA_TYPE=\"string\">" + bank + nets + "<TEMPERATURE_GRADES>" +
           temperature_grade("ONE", {1120}) + temperature_grade("TWO", {950, 1120}) +
           "</TEMPERATURE_GRADES></PACKAGE></PACKAGES>";
}

// The type code tells the die's generation and is also part of the block id: the lower-case name
// and the code are joined, so VL2_A with k4271a gives "vl2_a__k4271a".
std::string die(const std::string& name, const std::string& type_code)
{
    return "<XCVR_DIE VALUE=\"" + name + "\" DATA_TYPE=\"string\" USER_STRING=\"" + name + "\">" +
           node("XCVR_TYPE", type_code) + "</XCVR_DIE>";
}

// Each device gets the same base device, the single transceiver grade "X1" and the same package,
// so the devices differ only in their dies. The base device "KZ4" has to match the first root of
// leakage_database().
std::string device(const std::string& name, const std::string& xcvr_dies)
{
    return "<DEVICE VALUE=\"" + name + "\" DATA_TYPE=\"string\">" + node("BASE_DEVICE", "KZ4") +
           "<XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\">" + xcvr_dies + package() +
           "</XCVR_GRADE></XCVR_GRADES></DEVICE>";
}

// Family "Fam" with the devices:
// - "D2": second-generation dies VL2_A (k4271a) and VL2_B (k4272b) and a
//   power-mode die PM_A;
// - "VL3": two third-generation dies; "MIX": one die of each generation;
// - "OTHER": a third-generation and a power-mode die;
// - "NO_DIES": no XCVR_DIES; "NO_TYPE": a power-mode die and a die without
//   XCVR_TYPE.
std::string device_data()
{
    // The wrapper is applied per device, so that "NO_DIES" can pass an empty text and have no die
    // list at all, which is a different case from a list without entries.
    const auto dies = [](const std::string& children) { return "<XCVR_DIES>" + children + "</XCVR_DIES>"; };
    // The last die of "NO_TYPE" is written out by hand because die() always adds a type code.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>" +
           device("D2", dies(die("VL2_A", "k4271a") + die("VL2_B", "k4272b") + die("PM_A", "k4293a"))) +
           device("VL3", dies(die("VL3_A", "k4288a") + die("VL3_B", "k4288a"))) +
           device("MIX", dies(die("VL2_A", "k4271a") + die("VL3_A", "k4288a"))) +
           device("OTHER", dies(die("VL3_A", "k4288a") + die("PM_A", "k4293a"))) + device("NO_DIES", "") +
           device("NO_TYPE", dies(die("PM_A", "k4293a") + "<XCVR_DIE VALUE=\"VL2_X\" DATA_TYPE=\"string\"/>")) +
           "</DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

// The names also occur in s_velot3_elements_per_die. A block added there needs an entry here too,
// because leakage_database() writes data only for the names in this table.
const char* const s_velot3_blocks[] = {"aibvl3_avmm1",
                                       "aibvl3_avmm2",
                                       "aibvl3_rxdatapath_rx",
                                       "aibvl3_txdatapath_tx",
                                       "vt3aibadapt",
                                       "vt3xcvr",
                                       "vt3xcvrctrl",
                                       "vl3iopads",
                                       "ehip_core",
                                       "ehiplane",
                                       "rsfec_top"};

// The device-leakage database: the base device, and the third-generation
// die with every block under BLOCK and with "Final" data, except where the
// text given replaces a block's lines.
std::string leakage_database(const std::map<std::string, std::string>& replaced = {})
{
    // The indentation makes the levels: binning, speed grade, rail, then the leakage value.
    // "Final" and 2 have to agree with temperature_grade().
    std::string text = "KZ4\n  rail_supply\n    Final\n      2\n        vccl = 1\n          leak_gate = 0.01\n"
                       "KZ_VELOT3\n  BLOCK\n";
    // A replaced block is still listed under BLOCK; the replacement affects only its own section
    // further down. This lets a test have a block that is known but has no data.
    for (const char* block : s_velot3_blocks)
        text += std::string("    ") + block + " = 1\n";
    for (const char* block : s_velot3_blocks)
    {
        // Searching the map keeps an empty replacement apart from no replacement: {"rsfec_top",
        // ""} drops the section of that block, while a name that is not in the map gets the
        // default data.
        const auto replacement = replaced.find(block);
        text += replacement != replaced.end() ? replacement->second
                                              : std::string("  ") + block +
                                                    "\n    Final\n      2\n        vccl = 1\n"
                                                    "          leak_gate = 0.001\n";
    }
    return text;
}

// Builds a complete small installation in a temporary directory for each test: device data,
// thermal model and leakage database. The working directory, the environment variable and the
// cache belong to the whole process, so these tests cannot run side by side in threads.
class PeManagerKzXcvrLeakage : public ::testing::Test
{
protected:
    PeManagerKzXcvrLeakage() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        copy_default_thermal_model(m_work);
        write_database(leakage_database());
        // The load comes last so that the files it may read are already in place.
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    }
    // The cache outlives the fixture. Trees left in it could be served to the next test, which has
    // another directory and perhaps another database.
    ~PeManagerKzXcvrLeakage() override { power_dag_cache().clear(); }

    // Replaces the device-leakage database (none for the empty text).
    void write_database(const std::string& text)
    {
        const auto pdb = m_work.path() / "wtr" / "engine" / "pdb";
        // Does nothing when the directories already exist, so the method can be called repeatedly
        // within one test.
        std::filesystem::create_directories(pdb);
        const auto file = pdb / "ddb_kazrin_device_leakage_pwr.pdb";
        // Removing the old file first is what makes the empty text mean "no database". On the
        // first call there is no file yet, and remove() then just returns false.
        std::filesystem::remove(file);
        if (!text.empty())
            m_work.write("wtr/engine/pdb/ddb_kazrin_device_leakage_pwr.pdb", text);
        // Without this the manager could go on using the tree read from the previous file, and the
        // new text would have no effect.
        power_dag_cache().clear();
    }

    // The order of the members matters: the directory has to exist before the two members after it
    // use its path. Destruction runs the other way round, so both are undone before the directory
    // goes.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
};

// Each case expects two lines although "D2" has three dies, since the power-mode die PM_A gets no
// element. The cases differ in how the supply and the package net of the two remaining dies are
// found.
TEST_F(PeManagerKzXcvrLeakage, DigitalElementPerSecondGenerationDie)
{
    struct CASE
    {
        const char* rail;
        int voltage_mv;
        uint32_t pins_at_900;
        std::vector<std::string> expected;
    };
    const CASE cases[] = {
        // The die's block is allocated the pins' voltage; the other die is
        // not on the rail's nets and keeps the rail voltage.
        {"vccl",
         850,
         10,
         {"vl2_a__k4271a DEVICE vccl=900 KZ_VELOT2 net=vccl_vl2a VL2_A/HSSI_DIGITAL linked",
          "vl2_b__k4272b DEVICE vccl=850 KZ_VELOT2 net= VL2_B/HSSI_DIGITAL linked"}},
        // No pins: the allocation gives the block the rail voltage.
        {"vccl",
         850,
         0,
         {"vl2_a__k4271a DEVICE vccl=850 KZ_VELOT2 net=vccl_vl2a VL2_A/HSSI_DIGITAL linked",
          "vl2_b__k4272b DEVICE vccl=850 KZ_VELOT2 net= VL2_B/HSSI_DIGITAL linked"}},
        // The package net is the block's, not the bare die's.
        {"vcceht",
         1120,
         0,
         {"vl2_a__k4271a DEVICE vcceht=1120 KZ_VELOT2 net=vcceht_d0 VL2_A/HSSI_DIGITAL linked",
          "vl2_b__k4272b DEVICE vcceht=1120 KZ_VELOT2 net= VL2_B/HSSI_DIGITAL linked"}},
        {"vcc_hssi",
         800,
         0,
         {"vl2_a__k4271a DEVICE vcc_hssi=800 KZ_VELOT2 net= VL2_A/HSSI_DIGITAL linked",
          "vl2_b__k4272b DEVICE vcc_hssi=800 KZ_VELOT2 net= VL2_B/HSSI_DIGITAL linked"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.rail);
        // A new manager per case keeps the elements and pins of one case out of the next.
        KZ_LEAKAGE_TEST_MANAGER manager;
        manager.select("D2", "ONE");
        const PE* top = manager.make_top_level();
        // For 0 pins no group is added at all. With 10 pins at 900 mV the block on the same net
        // shows 900 mV, while VL2_B, which is not on that net, stays at the 850 mV passed in.
        if (c.pins_at_900 > 0)
            manager.add_group("io_buffer_out", c.pins_at_900, "", {{c.rail, 900}}, "io");
        manager.create_xcvr_die_digital_leakage_pes(s_tree_type, 0, manager.main(), c.rail, c.voltage_mv);
        EXPECT_EQ(describe_all(manager, top), c.expected);
    }
}

TEST_F(PeManagerKzXcvrLeakage, AnalogElementsPerBlockInstanceOfEachSecondGenerationDie)
{
    // Each die gives five elements: one for the analog block and four for the tiles, numbered from
    // 0 in the local heat source. The lines serve both halves of the test, which differ only in
    // the voltage.
    const std::vector<std::string> vccer = {
        "vl2_a vl2_analog vccer=900 KZ_VELOT2 net=vccer_a VL2_A/HSSI_ANALOG listed",
        "vl2_a vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_a VL2_A/XHSSI_TILE_0 listed",
        "vl2_a vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_a VL2_A/XHSSI_TILE_1 listed",
        "vl2_a vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_a VL2_A/XHSSI_TILE_2 listed",
        "vl2_a vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_a VL2_A/XHSSI_TILE_3 listed",
        "vl2_b vl2_analog vccer=900 KZ_VELOT2 net=vccer_b VL2_B/HSSI_ANALOG listed",
        "vl2_b vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_b VL2_B/XHSSI_TILE_0 listed",
        "vl2_b vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_b VL2_B/XHSSI_TILE_1 listed",
        "vl2_b vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_b VL2_B/XHSSI_TILE_2 listed",
        "vl2_b vl2_analog_tile vccer=900 KZ_VELOT2 net=vccer_b VL2_B/XHSSI_TILE_3 listed",
    };
    // Powered up, unused dies take the lowest voltage.
    KZ_LEAKAGE_TEST_MANAGER manager;
    // The operation takes no voltage argument, so the expected 900 comes from the device data: it
    // is the lower of the two "VCCER" voltages, 900 and 1030.
    manager.select("D2", "ONE");
    const PE* top = manager.make_top_level();
    manager.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, manager.main(), "vccer");
    EXPECT_EQ(describe_all(manager, top), vccer);

    // Powered down, no die is used: every element at 0 mV.
    KZ_LEAKAGE_TEST_MANAGER off;
    off.select("D2", "ONE", "POWER_DOWN");
    // The variable now has to point to the element of the second manager. Compared with the first
    // one, each line would end in "alone" instead of "listed".
    top = off.make_top_level();
    off.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, off.main(), "vccer");
    std::vector<std::string> unpowered;
    // The line is copied because replace() changes it in place. Four characters, "=900", give way
    // to two, so "vccer=900" becomes "vccer=0".
    for (std::string line : vccer)
        unpowered.push_back(line.replace(line.find("=900"), 4, "=0"));
    EXPECT_EQ(describe_all(off, top), unpowered);
}

TEST_F(PeManagerKzXcvrLeakage, VccehtGivesADigitalAndAnAnalogElementPerDie)
{
    // The analog element finds its package net by the bare die name, the
    // digital one by its block id.
    KZ_LEAKAGE_TEST_MANAGER manager;
    manager.select("D2", "ONE");
    const PE* top = manager.make_top_level();
    // The digital operation gets 1120 as an argument while the analog one finds the voltage
    // itself; both agree because grade "ONE" has a single "VCCEHT" voltage. The order of the two
    // calls is also the order of the expected lines.
    manager.create_xcvr_die_digital_leakage_pes(s_tree_type, 0, manager.main(), "vcceht", 1120);
    manager.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, manager.main(), "vcceht");
    // On this rail a die has a single analog element of type rail_supply, not the five elements it
    // has on "vccer".
    const std::vector<std::string> expected = {
        "vl2_a__k4271a DEVICE vcceht=1120 KZ_VELOT2 net=vcceht_d0 VL2_A/HSSI_DIGITAL linked",
        "vl2_b__k4272b DEVICE vcceht=1120 KZ_VELOT2 net= VL2_B/HSSI_DIGITAL linked",
        "vl2_a rail_supply vcceht=1120 KZ_VELOT2 net=vcceht_a0 VL2_A/HSSI_ANALOG listed",
        "vl2_b rail_supply vcceht=1120 KZ_VELOT2 net=vcceht_a1 VL2_B/HSSI_ANALOG listed",
    };
    EXPECT_EQ(describe_all(manager, top), expected);
}

TEST_F(PeManagerKzXcvrLeakage, SecondGenerationFailuresAndRailsOutsideTheLists)
{
    // A rail outside an operation's list reads no device data: the device
    // without dies would fail any read of its die list.
    KZ_LEAKAGE_TEST_MANAGER manager;
    manager.select("NO_DIES", "ONE");
    for (const char* rail : {"vcc", "vccer", "vccet", "vccert"})
        manager.create_xcvr_die_digital_leakage_pes(s_tree_type, 0, manager.main(), rail, 900);
    // The upper-case "VCCER" belongs here because rail names are matched by case: only the
    // lower-case form is on the list. Callers that read names from the device data have to convert
    // them first.
    for (const char* rail : {"vcc", "vccl", "vcc_hssi", "VCCER"})
        manager.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, manager.main(), rail);
    EXPECT_TRUE(manager.made().empty());
    // The same device with a rail from the list does read the die list and fails, which shows that
    // the silent calls above returned before that read.
    expect_failure([&] { manager.create_xcvr_die_digital_leakage_pes(s_tree_type, 0, manager.main(), "vccl", 850); },
                   "!xcvr_dies_fv.empty()");
    expect_failure([&] { manager.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, manager.main(), "vccer"); },
                   "!xcvr_dies_fv.empty()");

    // Dies of other kinds make nothing, also where the rail has no package
    // net of a die; the die list is still read and checked.
    manager.select("OTHER", "ONE");
    manager.create_xcvr_die_digital_leakage_pes(s_tree_type, 0, manager.main(), "vccl", 850);
    for (const char* rail : {"vccer", "vccet", "vcceht"})
        manager.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, manager.main(), rail);
    EXPECT_TRUE(manager.made().empty());
    manager.select("NO_TYPE", "ONE");
    expect_failure([&] { manager.create_xcvr_die_digital_leakage_pes(s_tree_type, 0, manager.main(), "vccl", 850); },
                   "xcvr_type_value");

    // A second-generation die on an analog rail without package nets.
    manager.select("D2", "ONE");
    // "D2" has second-generation dies, so unlike "OTHER" above it gets as far as the lookup of the
    // package nets and fails there, before an element is made.
    expect_failure([&] { manager.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, manager.main(), "vccet"); },
                   "pkg_nets_per_block.size() > 0");
    EXPECT_TRUE(manager.made().empty());
}

// The elements per block of one third-generation die on each rail.
const std::map<std::string, std::map<std::string, unsigned>> s_velot3_elements_per_die = {
    {"vcc_hssi",
     {{"vt3aibadapt", 24},
      {"vt3xcvr", 24},
      {"vt3xcvrctrl", 1},
      {"vl3iopads", 1},
      {"ehip_core", 4},
      {"ehiplane", 24},
      {"rsfec_top", 6}}},
    {"vccl", {{"aibvl3_avmm1", 24}, {"aibvl3_avmm2", 24}, {"aibvl3_rxdatapath_rx", 24}, {"aibvl3_txdatapath_tx", 24}}},
    {"vcc", {{"aibvl3_avmm1", 24}, {"aibvl3_avmm2", 24}, {"aibvl3_rxdatapath_rx", 24}, {"aibvl3_txdatapath_tx", 24}}},
    {"vcceht", {{"vt3xcvr", 24}}},
    {"vccert_pll", {{"vt3xcvr", 24}}},
    {"vccert", {{"vt3xcvr", 24}, {"vl3iopads", 1}}},
    {"vccl_hssi", {{"vt3xcvrctrl", 1}}},
    {"vccpd", {{"vt3xcvrctrl", 1}}},
    {"vccn2p5v_io", {{"vl3iopads", 1}}},
    {"vccer", {}},
    {"vccio", {}},
};

// Runs each rail of the table on two equal dies, including "vccer" and "vccio", whose empty
// entries mean that no element may be made.
TEST_F(PeManagerKzXcvrLeakage, Velot3ElementsPerBlockInstanceOfEachThirdGenerationDie)
{
    for (const auto& [rail, per_block] : s_velot3_elements_per_die)
    {
        SCOPED_TRACE(rail);
        KZ_LEAKAGE_TEST_MANAGER manager;
        manager.select("VL3", "ONE");
        const PE* top = manager.make_top_level();
        // 777 is not a voltage of the device data, so finding it on the elements shows that the
        // argument is used as it is when the power-up flag is false.
        manager.create_velot3_tile_leakage_pes(s_tree_type, 0, manager.main(), rail, 777, false);

        std::map<std::string, std::map<std::string, unsigned>> counts; // die, block -> elements
        unsigned total = 0;
        for (const PE* element : manager.made())
        {
            ++total;
            const std::string type = PE_BASE::utn_get_micro_tnode_enum_string(element->get_type());
            ++counts[element->get_name()][type];
            EXPECT_EQ(element->get_attribute_value(PE_JX_LEAKAGE::s_base_device), "KZ_VELOT3");
            EXPECT_EQ(element->get_attribute_value(PE_JX_LEAKAGE::s_pkg_net), "");
            EXPECT_EQ(element->get_power_supplies().size(), 1U);
            EXPECT_EQ(supply_of(*element, rail), 777);
            // The global heat source is the die name in upper case: "vl3_a" belongs to "VL3_A".
            EXPECT_EQ(element->get_global_heat_source().str(), HELPERS::to_upper(element->get_name()));
            EXPECT_EQ(hanging(*element, top), "listed");
        }
        unsigned per_die = 0;
        for (const auto& block : per_block)
            per_die += block.second;
        // The total is checked apart from the counts so that an element under an unexpected die
        // name is noticed too. For "vcc_hssi" one die has 24 + 24 + 1 + 1 + 4 + 24 + 6 = 84
        // elements, so 168 are expected.
        EXPECT_EQ(total, 2 * per_die);
        // For a rail without elements the map is empty and at() would throw; the total of 0
        // already covers that case.
        if (per_die > 0)
        {
            EXPECT_EQ(counts.at("vl3_a"), per_block);
            EXPECT_EQ(counts.at("vl3_b"), per_block);
        }
    }
}

TEST_F(PeManagerKzXcvrLeakage, Velot3InstancesNumberTheirLocalHeatSourcesPerBlock)
{
    KZ_LEAKAGE_TEST_MANAGER manager;
    manager.select("MIX", "TWO");
    manager.make_top_level();
    manager.create_velot3_tile_leakage_pes(s_tree_type, 0, manager.main(), "vcc_hssi", 800, false);
    // A multiset ignores the order of creation but keeps duplicates, which is needed because
    // several instances of a block can share one local heat source.
    std::map<std::string, std::multiset<std::string>> local; // block -> local heat sources
    for (const PE* element : manager.made())
    {
        // "MIX" also has a second-generation die, which must not get elements from this operation.
        EXPECT_EQ(element->get_name(), "vl3_a");
        local[PE_BASE::utn_get_micro_tnode_enum_string(element->get_type())].insert(
            element->get_local_heat_source().str());
    }
    EXPECT_EQ(local.at("ehip_core"),
              (std::multiset<std::string>{"HSSI_EHIP0", "HSSI_EHIP0", "HSSI_EHIP0", "HSSI_EHIP0"}));
    std::multiset<std::string> lanes;
    std::multiset<std::string> channels;
    // The 24 lanes share four heat sources, six lanes each: lanes 0 to 5 give HSSI_EHIP0 and lanes
    // 18 to 23 give HSSI_EHIP3. The channels are numbered one by one from 0 to 23.
    for (int i = 0; i < 24; ++i)
    {
        lanes.insert("HSSI_EHIP" + std::to_string(i / 6));
        channels.insert("HSSI_CH" + std::to_string(i));
    }
    EXPECT_EQ(local.at("ehiplane"), lanes);
    EXPECT_EQ(local.at("vt3xcvr"), channels);
    EXPECT_EQ(local.at("rsfec_top"), (std::multiset<std::string>{"HSSI_RSFEC0", "HSSI_RSFEC1", "HSSI_RSFEC2",
                                                                 "HSSI_RSFEC3", "HSSI_RSFEC4", "HSSI_RSFEC5"}));
    EXPECT_EQ(local.at("vl3iopads"), (std::multiset<std::string>{"HSSI_H"}));
}

TEST_F(PeManagerKzXcvrLeakage, Velot3VoltagesWithAndWithoutThePowerUpFlag)
{
    struct CASE
    {
        const char* rail;
        // Chooses the source of the voltage: true takes it from the powered dies, with 0 mV for a
        // missing die or rail; false takes the argument.
        bool in_powerup_rails;
        // Without a value the override in the test manager falls back to the real die treatment.
        std::optional<XCVR_DIE_RAIL_VOLTAGES> powered;
        std::map<std::string, int> expected; // die -> mV
    };
    const CASE cases[] = {
        // The die treatment powers every third-generation die.
        {"vccert", true, std::nullopt, {{"vl3_a", 1030}, {"vl3_b", 1030}}},
        {"vccert_pll", true, std::nullopt, {{"vl3_a", 1000}, {"vl3_b", 1000}}},
        {"vcceht", true, std::nullopt, {{"vl3_a", 1120}, {"vl3_b", 1120}}},
        // A rail the powered die does not list.
        {"vccl", true, std::nullopt, {{"vl3_a", 0}, {"vl3_b", 0}}},
        // A die that is off, and one without the rail.
        {"vccert", true, XCVR_DIE_RAIL_VOLTAGES{{"vl3_a", {{"vccert", 990}}}}, {{"vl3_a", 990}, {"vl3_b", 0}}},
        {"vcceht", true, XCVR_DIE_RAIL_VOLTAGES{{"vl3_a", {{"vccert", 990}}}}, {{"vl3_a", 0}, {"vl3_b", 0}}},
        // Without the flag the rail voltage passed in.
        {"vccert", false, XCVR_DIE_RAIL_VOLTAGES{{"vl3_a", {{"vccert", 990}}}}, {{"vl3_a", 1111}, {"vl3_b", 1111}}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.rail) + (c.in_powerup_rails ? " power-up" : ""));
        KZ_LEAKAGE_TEST_MANAGER manager;
        manager.select("VL3", "ONE");
        manager.make_top_level();
        // Has to be set before the create call, which asks for the powered dies while it runs.
        manager.m_powered_dies = c.powered;
        // 1111 is expected only in the case without the flag, so it would show up at once if the
        // argument were used in a power-up case.
        manager.create_velot3_tile_leakage_pes(s_tree_type, 0, manager.main(), c.rail, 1111, c.in_powerup_rails);
        // Without this check a run that made no elements would skip the loop below and pass.
        ASSERT_FALSE(manager.made().empty());
        for (const PE* element : manager.made())
            EXPECT_EQ(supply_of(*element, c.rail), c.expected.at(element->get_name()));
    }
}

TEST_F(PeManagerKzXcvrLeakage, Velot3TreeChecks)
{
    // The block keeps its section but has only "Preliminary" data, so the lookup for the "Final"
    // binning finds nothing.
    const std::string missing_final = "  rsfec_top\n    Preliminary\n      2\n        vccl = 1\n";
    struct CASE
    {
        std::string database;
        const char* device;
        const char* failure; // nullptr: nothing made, no failure
    };
    const std::string no_velot3 = "KZ4\n  rail_supply\n";
    // Here BLOCK has a value and no children, which makes it a leaf instead of the expected list
    // of blocks.
    const std::string leaf_block = "KZ_VELOT3\n  BLOCK = 1\n";
    // The first three checks concern the tree as a whole and fail for "D2" too, although it has no
    // third-generation die. The check per block runs only for such a die, so the same incomplete
    // database fails for "VL3" and passes for "D2".
    const CASE cases[] = {
        {"", "VL3", "utn_root != nullptr"},
        {"", "D2", "utn_root != nullptr"},
        {no_velot3, "VL3", "block_root != nullptr"},
        {no_velot3, "D2", "block_root != nullptr"},
        {leaf_block, "VL3", "!block_root->is_leaf()"},
        {leaf_block, "D2", "!block_root->is_leaf()"},
        {leakage_database({{"rsfec_top", missing_final}}), "VL3", "vt3_block_root != nullptr"},
        {leakage_database({{"rsfec_top", missing_final}}), "D2", nullptr},
        {leakage_database({{"ehip_core", ""}}), "OTHER", "vt3_block_root != nullptr"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.device) + "\n" + c.database);
        KZ_LEAKAGE_TEST_MANAGER manager;
        manager.select(c.device, "ONE");
        // The previous case left its own database behind. The top-level element is made with the
        // complete one, and only then is the case's text put in place, so that the failure comes
        // from the operation under test.
        write_database(leakage_database());
        manager.make_top_level();
        write_database(c.database);
        // "vccio" feeds no block: the checks run all the same.
        const auto run = [&] {
            manager.create_velot3_tile_leakage_pes(s_tree_type, 0, manager.main(), "vccio", 1800, false);
        };
        if (c.failure == nullptr)
            run();
        else
            expect_failure(run, c.failure);
        EXPECT_TRUE(manager.made().empty());
    }

    // A binning without data, and no top-level element at all.
    KZ_LEAKAGE_TEST_MANAGER manager;
    manager.select("VL3", "ONE");
    manager.make_top_level("Preliminary");
    expect_failure([&] { manager.create_velot3_tile_leakage_pes(s_tree_type, 0, manager.main(), "vccl", 800, false); },
                   "vt3_block_root != nullptr");
    // This manager has a selected part but no registered top-level element, so the operation has
    // to stop at that check.
    KZ_LEAKAGE_TEST_MANAGER bare;
    bare.select("VL3", "ONE");
    expect_failure([&] { bare.create_velot3_tile_leakage_pes(s_tree_type, 0, bare.main(), "vccl", 800, false); },
                   "m_top_level_leakage_pe != nullptr");
}

TEST_F(PeManagerKzXcvrLeakage, Velot3ElementsMadeBeforeAFailureStay)
{
    // The last block of the table has no data: the first die's interface
    // blocks are made before the check of that block fails.
    write_database(leakage_database({{"rsfec_top", ""}}));
    KZ_LEAKAGE_TEST_MANAGER manager;
    manager.select("VL3", "ONE");
    manager.make_top_level();
    expect_failure([&] { manager.create_velot3_tile_leakage_pes(s_tree_type, 0, manager.main(), "vccl", 800, false); },
                   "vt3_block_root != nullptr");
    // On "vccl" one die has four interface blocks with 24 instances each, so 96 elements. The
    // failure ends the whole operation, which is why the second die has none.
    ASSERT_EQ(manager.made().size(), 96U);
    for (const PE* element : manager.made())
        EXPECT_EQ(element->get_name(), "vl3_a");
}

// The bundled device data, located from the source directory that is fixed at build time.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// Does not use the fixture, since it needs the bundled data instead of the small installation. It
// makes its own working directory and points WTR_COMMON_DIR at the data.
TEST(PeManagerKzXcvrLeakageBundled, EveryRailOfEveryPartPassesThroughTheThreeOperations)
{
    TEMP_DIR work;
    CURRENT_DIR inside(work.path());
    SCOPED_ENV common_dir("WTR_COMMON_DIR", s_data_dir);
    // The root has to stay alive for the whole test, because family points into the tree it owns.
    const auto root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    // Trees that earlier tests read from their own databases must not be used for the bundled
    // parts.
    power_dag_cache().clear();
    // FIND_THROW ends the test here when the family is missing, so the pointer needs no check
    // afterwards.
    const MORAVEL_DEVICE_DATA_NODE* family = MORAVEL_DEVICE_DATA::find_node(
        root.get(), {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"}, MORAVEL_DEVICE_DATA::FIND_THROW);
    const std::set<std::string> powerup_rails = {"vcceht", "vccert", "vccert_pll"};

    unsigned parts = 0;
    unsigned velot3_parts = 0;
    for (const SELECTION& s : bundled_talvex10_parts(family))
    {
        SCOPED_TRACE(s.label());
        ++parts;
        KZ_LEAKAGE_TEST_MANAGER manager;
        manager.select(s.device, s.temp_grade, "POWER_UP_MIN_LEAKAGE", "Talvex 10", s.xcvr_grade, s.package);
        const PE* top = manager.make_top_level();
        PE_MANAGER_KZ::XCVR_DIE_NAMES names;
        PE_MANAGER_KZ::XCVR_DIE_TYPES types;
        manager.get_xcvr_dies(names, types);
        unsigned vl2_dies = 0;
        unsigned vl3_dies = 0;
        for (const auto& die : types)
        {
            // count() adds 1 or 0 for each die, so a die of neither generation, such as a
            // power-mode die, is left out of both numbers.
            vl2_dies += PE_MANAGER_KZ::s_vl2_xcvr_types.count(die.second);
            vl3_dies += PE_MANAGER_KZ::s_vl3_xcvr_types.count(die.second);
        }

        const std::vector<std::string> path = {"DEVICES",  s.device,  "XCVR_GRADES",        s.xcvr_grade,
                                               "PACKAGES", s.package, "TEMPERATURE_GRADES", s.temp_grade,
                                               "RAILS"};
        for (const std::string& rail_name : child_values(family, path))
        {
            // The device data spells the rails in upper case, while the operations compare
            // lower-case names.
            const std::string rail = HELPERS::to_lower(rail_name);
            std::vector<std::string> voltages_path = path;
            voltages_path.insert(voltages_path.end(), {rail_name, "VOLTAGES"});
            // The first voltage listed serves as the rail voltage; front() relies on each rail
            // having at least one.
            const int voltage_mv = std::stoi(child_values(family, voltages_path).front());
            // The manager collects the elements of all rails of the part, so the size before the
            // calls is needed to pick out those of the current rail.
            const size_t before = manager.made().size();
            // All three operations run for each rail, as each of them makes nothing for a rail
            // that is not its own.
            manager.create_xcvr_die_digital_leakage_pes(s_tree_type, 0, manager.main(), rail, voltage_mv);
            manager.create_xcvr_die_analog_leakage_pes(s_tree_type, 0, manager.main(), rail);
            manager.create_velot3_tile_leakage_pes(s_tree_type, 0, manager.main(), rail, voltage_mv,
                                                   powerup_rails.count(rail) != 0);
            const std::vector<const PE*> made = manager.made();
            // Every second-generation element of a die rail names its
            // package net.
            for (size_t i = before; i < made.size(); ++i)
            {
                const PE& element = *made[i];
                // "vccl" is left out because a die's block need not be on one of its nets, as with
                // VL2_B in the small package above.
                if (element.get_attribute_value(PE_JX_LEAKAGE::s_base_device) == "KZ_VELOT2" && rail != "vccl")
                {
                    EXPECT_NE(element.get_attribute_value(PE_JX_LEAKAGE::s_pkg_net), "") << describe(element, top);
                }
            }
            if (rail == "vccer")
            {
                // Five per second-generation die: one analog block and four tiles.
                // Third-generation dies have no element on this rail.
                EXPECT_EQ(made.size() - before, 5 * vl2_dies);
            }
            if (rail == "vccl")
            {
                // One digital element per second-generation die and 4 * 24 = 96 interface elements
                // per third-generation die; a part with one of each would give 97.
                EXPECT_EQ(made.size() - before, vl2_dies + 96 * vl3_dies);
            }
        }

        // The third-generation blocks leak on the core rail.
        if (vl3_dies > 0)
        {
            ++velot3_parts;
            // The sum takes in the elements of all rails of this part, since the manager is new
            // for each part but not for each rail.
            double velot3_leakage = 0.0;
            for (const PE* element : manager.made())
                if (element->get_attribute_value(PE_JX_LEAKAGE::s_base_device) == "KZ_VELOT3")
                    velot3_leakage += element->get_total_leakage_power();
            EXPECT_GT(velot3_leakage, 0.0);
        }
    }
    // The two bounds keep the test from passing when the list of parts is empty or holds no
    // third-generation die, because the checks above would then not run.
    EXPECT_GE(parts, 10U);
    EXPECT_GT(velot3_parts, 0U);
    power_dag_cache().clear();
}

} // namespace
