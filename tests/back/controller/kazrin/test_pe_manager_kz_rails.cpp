// The Kazrin manager's rail currents: the split of each element's power into
// dynamic, standby and leakage current, the tables per external rail and
// voltage and their queries, the map from device rail to external rail, the
// leakage totals, the pattern-dependent leakage counts and the helpers of the
// leakage builder.

#include "kazrin/pe_manager_kz.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "field_value.h"
#include "helpers.h"
#include "moravel_device_data.h"
#include "moravel_device_data_node.h"
#include "pdev_zanm_manager.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"

#include "pwx_pe_kz/pe_kz_leakage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Both fixtures and two of the plain tests set WTR_COMMON_DIR to this folder. It is built from a
// macro set at compile time, so the tests do not depend on the folder they are started from.
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
// The type constants are used side by side with names looked up by rail_enum. The VID test lists
// s_vccl as a VID rail and declares its supplies as "vccl", so both must give the same number or
// that rail would not be treated as a VID rail.
const UTN_MICRO_TNODES_ENUM s_vccl = 3036;
const UTN_MICRO_TNODES_ENUM s_lab = 4000;
const UTN_MICRO_TNODES_ENUM s_le_comb = 20310;
const UTN_MICRO_TNODES_ENUM s_io_subsystem = 6301;
const UTN_MICRO_TNODES_ENUM s_hps = 5808;
const UTN_MICRO_TNODES_ENUM s_velot_ctrl = 3984;

// Rail names are given in lower case throughout the tests. The last test goes the other way with
// utn_get_debug_string and compares against the same lower-case names.
UTN_MICRO_TNODES_ENUM rail_enum(const std::string& name)
{
    return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
}

// Opens up the manager's protected stores so that a test can place finished elements in them
// directly instead of building them from a full configuration.
class KZ_RAIL_MANAGER : public PE_MANAGER_KZ
{
public:
    // This is the live store, keyed by configuration type and then by configuration id, each id
    // holding a list of groups. Edits made here do not pass through the manager's own removal
    // functions, so a caller that adds groups has to do what add_element does and call
    // forget_kept_type.
    PE_GROUPS_BY_TYPE& power_elements() { return m_power_elements; }
    std::vector<UTN_MICRO_TNODES_ENUM>& vid_rails() { return m_vid_rails; }

    // Makes the manager work for one part by giving it a thermal configuration with just the
    // fields that name the part. The part key and the rail map lookup are derived from these, so
    // calling it again switches the same manager to another part.
    void select(const std::string& device,
                const std::string& xcvr_grade,
                const std::string& package,
                const std::string& temp_grade)
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        const std::pair<const char*, std::string> fields[] = {
            {"family", "Talvex 10"}, {"device", device},         {"xcvr_grade", xcvr_grade},
            {"package", package},    {"temp_grade", temp_grade},
        };
        for (const auto& field : fields)
            config->add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::STRING, field.second));
        // The list is emptied first, so that a second select replaces the earlier part instead of
        // adding a second configuration behind it.
        CONFIGURATION_LIST& list = m_configurations[get_thermal_calculations_config_type()];
        list.clear();
        list.push_back(std::move(config));
    }

    // An element of the type (a logic array block unless named) on the
    // supplies, its port toggling, annotated, in a group of n instances of
    // the configuration type; kind 4 on request.
    PE& add_element(const std::string& config_type,
                    uint32_t instances,
                    const std::vector<std::pair<std::string, int>>& supplies,
                    bool leakage = false,
                    uint32_t config_id = 0,
                    UTN_MICRO_TNODES_ENUM type = s_lab)
    {
        // The element is completely set up before annotate_power, because supplies, toggle rate
        // and category are inputs of the power figures the tests read back. A later change, such
        // as a new temperature, needs another annotate_power.
        std::unique_ptr<PE> element = create_top_level_pe(PE_TYPE_ID(type, 0), 0, nullptr);
        for (const auto& supply : supplies)
            element->add_power_supply(rail_enum(supply.first), supply.second);
        // The toggle rate is set for this same port, which gives the element dynamic power; a test
        // that checks dynamic current would otherwise compare zeros.
        element->add_bcm_port_name(s_le_comb);
        element->set_toggle_rate(s_le_comb, 2.0e8f);
        if (leakage)
            element->set_power_category(PE_POWER_CATEGORY_LEAKAGE);
        element->annotate_power();
        // The reference is taken before ownership moves into the group. It refers to the heap
        // object and not to the list entry, so it stays valid when more groups are added, and ends
        // when the group is removed from the store.
        PE& added = *element;
        m_power_elements[config_type][config_id].push_back(PE_GROUP(std::move(element), instances, ""));
        // The group was pushed straight into the store, so the manager has to be told. Otherwise
        // the next calculation could reuse the currents it kept for this type and miss the new
        // element.
        forget_kept_type(config_type);
        return added;
    }
};

// The four outputs of a query, starting from a marker value.
struct CURRENTS
{
    // The marker is negative, while the currents expected in these tests are zero or more. A -7.0
    // after a query therefore means that the output was not written, which a start value of zero
    // could not show.
    double leakage = -7.0;
    double standby = -7.0;
    double dynamic = -7.0;
    double total = -7.0;
};
// An empty type set asks for the sum over all configuration types. The outputs go in the order
// leakage, standby, dynamic, total, and after_vid picks which of the two tables is read.
CURRENTS query(PE_MANAGER_KZ& manager,
               const std::string& rail,
               int voltage_mv,
               const CONFIG_TYPE_SET& types = {},
               bool after_vid = false)
{
    CURRENTS c;
    if (after_vid)
        manager.get_per_rail_currents_after_vid(types, rail, voltage_mv, &c.leakage, &c.standby, &c.dynamic, &c.total);
    else
        manager.get_per_rail_currents(types, rail, voltage_mv, &c.leakage, &c.standby, &c.dynamic, &c.total);
    return c;
}

// Name and value are pasted in without escaping, so they must not hold quotes or other characters
// special to XML.
std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

// A rail with its voltages and extra nodes.
std::string rail(const std::string& name, const std::vector<int>& voltages, const std::string& extra = "")
{
    // The voltages are written in the order given, and the container node is written even for an
    // empty list. A rail with no such node at all therefore has to be spelled out by hand, as the
    // "NO_VOLTAGES" grade does.
    std::string values;
    for (const int voltage : voltages)
        values += node("VOLTAGE", std::to_string(voltage), "int");
    return "<RAIL VALUE=\"" + name + "\" DATA_TYPE=\"string\"><VOLTAGES>" + values + "</VOLTAGES>" + extra + "</RAIL>";
}
std::string parent(const std::string& name)
{
    return node("PARENT_RAIL", name);
}
// This node makes a rail continuous: its two listed voltages then act as the ends of a range
// instead of as single permitted values. The default given here is not part of the stored range;
// 1000 for VCCER still gives 900 to 1030.
std::string continuous(int default_mv)
{
    return node("CONTINUOUS_VOLTAGE_DEFAULT", std::to_string(default_mv), "int");
}

std::string grade(const std::string& name, const std::string& rails)
{
    return "<TEMPERATURE_GRADE VALUE=\"" + name + "\" DATA_TYPE=\"string\"><RAILS>" + rails +
           "</RAILS></TEMPERATURE_GRADE>";
}

// Device "D1", transceiver grade "X1", package "P1" of family "Talvex 10",
// with temperature grades:
// - "T": VCCL fixed at 800/850/900, VCCL_HPS the same below "Vccl", VCCER
//   continuous from 900 to 1030 mV below VCCERT, VCCERT at 1030, VCCIO at
//   1200/1800;
// - "CONT": only continuous rails;
// - the failures: "TWO_PARENTS", "EMPTY_PARENT", "THREE_CONT", "NO_VOLTAGES",
//   each after a fixed-voltage rail.
std::string device_data()
{
    // The failing grades put this good rail first. By the time their bad rail is reached one rail
    // has been read without error, which is what makes a half-finished read visible.
    const std::string vccl = rail("VCCL", {800, 850, 900});
    // Some spellings are deliberate. VCCER lists 1030 before 900, and its range must still come
    // out as 900 to 1030. The parent is written "Vccl" and the rails in upper case, while the map
    // is expected to hold lower-case names.
    const std::string grades =
        grade("T", vccl + rail("VCCL_HPS", {800, 850, 900}, parent("Vccl")) +
                       rail("VCCER", {1030, 900}, parent("VCCERT") + continuous(1000)) + rail("VCCERT", {1030}) +
                       rail("VCCIO", {1200, 1800})) +
        grade("CONT", rail("VCC_HSSI", {700, 900}, continuous(800)) + rail("VCCER", {900, 1030}, continuous(1030))) +
        grade("TWO_PARENTS", vccl + rail("VCCL_HPS", {850},
                                         "<PARENT_RAIL><RAIL VALUE=\"VCCL\" DATA_TYPE=\"string\"/>"
                                         "<RAIL VALUE=\"VCCP\" DATA_TYPE=\"string\"/></PARENT_RAIL>")) +
        grade("EMPTY_PARENT", vccl + rail("VCCL_HPS", {850}, parent(""))) +
        grade("THREE_CONT", vccl + rail("VCCER", {900, 950, 1030}, continuous(950))) +
        grade("NO_VOLTAGES", vccl + "<RAIL VALUE=\"VCCER\" DATA_TYPE=\"string\">" + continuous(950) + "</RAIL>");
    // The nesting is the path that a part lookup walks: family, device, transceiver grade,
    // package, temperature grade, rails. The names passed to select must match the VALUE texts on
    // this path.
    return "<ROOT><ZAN_DATA><FAMILIES><KAZRIN VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D1\" DATA_TYPE=\"string\"><XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\">"
           "<PACKAGES><PACKAGE VALUE=\"P1\" DATA_TYPE=\"string\"><TEMPERATURE_GRADES>" +
           grades +
           "</TEMPERATURE_GRADES></PACKAGE></PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>"
           "</DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>";
}

// The engine data of the bundled files; the device data of the fixture
// above, which the working folder holds.
class PeManagerKzRails : public ::testing::Test
{
protected:
    PeManagerKzRails() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_data_dir)
    {
        // The file must exist before the load below. The test grades such as "T" and "CONT" come
        // from it, so a load that ran first would not find them.
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        // The cache is reached through a free function and outlives the fixture. It is emptied
        // here and again in the destructor, so that nothing built in one test is reused by the
        // next.
        power_dag_cache().clear();
        m_manager.select("D1", "X1", "P1", "T");
    }
    ~PeManagerKzRails() override { power_dag_cache().clear(); }

    // Declaration order matters, because members are built from top to bottom: the folder must
    // exist before m_inside can take its path. Destruction runs the other way, so m_inside is gone
    // before the folder object is.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    KZ_RAIL_MANAGER m_manager;
};

// Expected currents of n instances of the element on the rail at V.
struct SPLIT
{
    // Both values are for a single instance. The tests multiply by the instance count and divide
    // by the volts, for example 10 * p / 0.85 for ten instances at 850 mV.
    double static_power;
    double dynamic_power;
};
// The core flag adds the routing power to the dynamic part. Callers pass true for "vccl" and false
// for other rails, "vccl_hps" included, although that one is filed under "vccl".
SPLIT power_of(const PE& element, const std::string& rail, bool core)
{
    const UTN_MICRO_TNODES_ENUM r = rail_enum(rail);
    return {element.get_static_power(r, true),
            element.get_dynamic_power(r, true) + (core ? element.get_routing_power(true) : 0.0)};
}

TEST_F(PeManagerKzRails, PartKeyAndMainFieldText)
{
    // The key joins the part fields from the innermost to the outermost: temperature grade,
    // package, transceiver grade, device. The map tests below look their entries up by this same
    // text.
    EXPECT_EQ(m_manager.get_part_key(), "T_P1_X1_D1");
    EXPECT_EQ(m_manager.get_main_field_string("device"), "D1");
    // The selected configuration has no such field, and asking for it throws instead of returning
    // an empty text.
    EXPECT_THROW(m_manager.get_main_field_string("vccl_voltage"), ZAN_EXCEPTION);
}

TEST_F(PeManagerKzRails, ElementsSplitIntoDynamicStandbyAndLeakageCurrent)
{
    const PE& design = m_manager.add_element("logic", 10, {{"vccl", 850}});
    // This element has the same type as the one above but configuration id 1. It is still found by
    // the "logic" query, because queries select by type and not by id.
    const PE& io = m_manager.add_element("logic", 10, {{"vccio", 1200}}, false, 1, s_io_subsystem);
    const PE& leakage = m_manager.add_element("leakage", 1, {{"vccl", 850}}, true);
    m_manager.calculate_per_rail_currents();

    // The core rail carries the routing power as dynamic current; the design
    // element's static power is standby current, the leakage element's
    // leakage current.
    const SPLIT design_vccl = power_of(design, "vccl", true);
    const SPLIT leakage_vccl = power_of(leakage, "vccl", true);
    // These two checks keep the comparisons below meaningful. With zero static or routing power, a
    // current filed in the wrong column could still compare equal.
    ASSERT_GT(design_vccl.static_power, 0.0);
    ASSERT_GT(design.get_routing_power(true), 0.0);
    CURRENTS c = query(m_manager, "vccl", 850, {"logic"});
    EXPECT_DOUBLE_EQ(c.dynamic, 10 * design_vccl.dynamic_power / 0.85);
    EXPECT_DOUBLE_EQ(c.standby, 10 * design_vccl.static_power / 0.85);
    EXPECT_EQ(c.leakage, 0.0);
    EXPECT_DOUBLE_EQ(c.total, c.dynamic + c.standby);
    // The same voltage row holds both elements; the type set alone separates them. Static power
    // has moved from standby to leakage because of the element's power category, while dynamic
    // power is treated alike for both.
    c = query(m_manager, "vccl", 850, {"leakage"});
    EXPECT_DOUBLE_EQ(c.leakage, leakage_vccl.static_power / 0.85);
    EXPECT_EQ(c.standby, 0.0);
    EXPECT_DOUBLE_EQ(c.dynamic, leakage_vccl.dynamic_power / 0.85);

    // Off the core rail no routing power.
    const SPLIT design_vccio = power_of(io, "vccio", false);
    ASSERT_GT(design_vccio.dynamic_power, 0.0);
    c = query(m_manager, "vccio", 1200, {"logic"});
    EXPECT_DOUBLE_EQ(c.dynamic, 10 * design_vccio.dynamic_power / 1.2);
    EXPECT_DOUBLE_EQ(c.standby, 10 * design_vccio.static_power / 1.2);

    // Without VID the after-VID table holds the same.
    const CURRENTS plain = query(m_manager, "vccl", 850);
    const CURRENTS after = query(m_manager, "vccl", 850, {}, true);
    EXPECT_EQ(after.total, plain.total);
    EXPECT_EQ(after.leakage, plain.leakage);
    EXPECT_DOUBLE_EQ(plain.total,
                     query(m_manager, "vccl", 850, {"logic"}).total + query(m_manager, "vccl", 850, {"leakage"}).total);
}

TEST_F(PeManagerKzRails, SuppliesAddUpPerExternalRailAndVoltage)
{
    // Two groups of one type under ids 0 and 5 must end up in one sum, here 2 times the first
    // element's power plus 3 times the second's.
    const PE& a = m_manager.add_element("logic", 2, {{"vccl", 850}}, false, 0);
    const PE& b = m_manager.add_element("logic", 3, {{"vccl", 850}}, false, 5);
    const PE& hps = m_manager.add_element("hps", 1, {{"vccl_hps", 850}}, false, 0, s_hps);
    const PE& other_voltage = m_manager.add_element("ram", 4, {{"vccl", 900}});
    // The second group of "ram" covers two cases at once: a supply at 0 mV, which cannot be
    // divided by, and 950 mV, which VCCER does not list but which lies inside its range.
    const PE& off = m_manager.add_element("ram", 1, {{"vccl", 0}, {"vccer", 950}});
    m_manager.calculate_per_rail_currents();

    const double logic =
        (2 * power_of(a, "vccl", true).static_power + 3 * power_of(b, "vccl", true).static_power) / 0.85;
    EXPECT_DOUBLE_EQ(query(m_manager, "vccl", 850, {"logic"}).standby, logic);
    // "vccl_hps" hangs on "vccl" and adds at the same voltage; it is no
    // core rail, so it has no routing power.
    const SPLIT hps_split = power_of(hps, "vccl_hps", false);
    const CURRENTS all = query(m_manager, "vccl", 850);
    EXPECT_DOUBLE_EQ(all.standby, logic + hps_split.static_power / 0.85);
    EXPECT_DOUBLE_EQ(query(m_manager, "vccl", 850, {"hps"}).dynamic, hps_split.dynamic_power / 0.85);
    // One rail at two voltages makes two entries.
    EXPECT_DOUBLE_EQ(query(m_manager, "vccl", 900).standby,
                     4 * power_of(other_voltage, "vccl", true).static_power / 0.9);
    // The continuous rail takes its parent's name; the 0 mV supply is left
    // out.
    EXPECT_DOUBLE_EQ(query(m_manager, "vccert", 950).standby, power_of(off, "vccer", false).static_power / 0.95);
    // The three entries are "vccl" at 850, "vccl" at 900 and "vccert" at 950. The check after it
    // makes sure that the 0 mV supply did not create a row of its own.
    EXPECT_EQ(m_manager.get_per_rail_current_table().size(), 3u);
    EXPECT_EQ(m_manager.get_per_rail_current_table().count(EXTERNAL_RAIL_KEY{"0", "vccl", UTN_MICRO_TNODES_INVALID}),
              0u);

    // A new calculation starts from empty tables.
    m_manager.power_elements().clear();
    // With no groups left, both tables must be empty and not hold rows with zero currents, since a
    // query treats those two cases differently.
    m_manager.calculate_per_rail_currents();
    EXPECT_TRUE(m_manager.get_per_rail_current_table().empty());
    EXPECT_TRUE(m_manager.get_per_rail_current_table_after_vid().empty());
}

// A type's currents are kept between calculations until the manager
// changes its groups; a type with a leakage element is summed each time, as
// its element follows the junction temperature.
TEST_F(PeManagerKzRails, KeptCurrentsFollowTheStoreChanges)
{
    // Each entry is one of the manager's own ways to drop the "logic" groups. All three must also
    // drop the currents kept for that type, or the next calculation would bring them back.
    const std::vector<std::pair<std::string, std::function<void(PE_MANAGER_KZ&)>>> changes = {
        {"one id", [](PE_MANAGER_KZ& manager) { manager.remove_power_elements("logic", 0); }},
        {"every id", [](PE_MANAGER_KZ& manager) { manager.remove_power_elements_all("logic"); }},
        {"configurations", [](PE_MANAGER_KZ& manager) { manager.remove_configurations("logic"); }},
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE(name);
        // Each round starts from a fresh store with the same three groups, so that one way of
        // removal cannot hide a fault in the next.
        m_manager.power_elements().clear();
        m_manager.add_element("logic", 2, {{"vccl", 850}});
        m_manager.add_element("ram", 3, {{"vccl", 850}});
        PE& leakage = m_manager.add_element("leakage", 1, {{"vccl", 850}}, true);
        m_manager.calculate_per_rail_currents();
        // Taken before the change as the reference for a type that the change does not touch.
        const CURRENTS ram = query(m_manager, "vccl", 850, {"ram"});
        ASSERT_GT(query(m_manager, "vccl", 850, {"logic"}).standby, 0.0);

        change(m_manager);
        // Raising the temperature changes the leakage element in place, without any change to the
        // store. The manager gets no notice of it, so reuse of kept currents for this type would
        // show as an old value below.
        leakage.set_temperature(100.0);
        leakage.annotate_power();
        m_manager.calculate_per_rail_currents();
        // The total is 0 and not the -7 marker because the other two types still keep the "vccl"
        // row at 850 mV alive; the query finds the row and sums nothing for "logic".
        EXPECT_EQ(query(m_manager, "vccl", 850, {"logic"}).total, 0.0);
        EXPECT_EQ(query(m_manager, "vccl", 850, {"ram"}).total, ram.total);
        // The expected value is read from the element after its new annotation, so a current kept
        // from the first calculation would not match.
        EXPECT_DOUBLE_EQ(query(m_manager, "vccl", 850, {"leakage"}).leakage,
                         power_of(leakage, "vccl", true).static_power / 0.85);
    }
}

TEST_F(PeManagerKzRails, QueriesSumTheListedTypesOrLeaveTheOutputs)
{
    m_manager.add_element("logic", 2, {{"vccl", 850}});
    m_manager.add_element("ram", 3, {{"vccl", 850}});
    m_manager.calculate_per_rail_currents();
    const CURRENTS logic = query(m_manager, "vccl", 850, {"logic"});
    const CURRENTS ram = query(m_manager, "vccl", 850, {"ram"});
    const CURRENTS all = query(m_manager, "vccl", 850);
    EXPECT_DOUBLE_EQ(all.total, logic.total + ram.total);
    // A listed type that has no elements, here "dsp", adds nothing and does not spoil the sum of
    // the others.
    EXPECT_DOUBLE_EQ(query(m_manager, "vccl", 850, {"logic", "ram", "dsp"}).total, all.total);

    // Listed types without currents give zeros.
    const CURRENTS none = query(m_manager, "vccl", 850, {"dsp", "io"});
    EXPECT_EQ(none.leakage, 0.0);
    EXPECT_EQ(none.standby, 0.0);
    EXPECT_EQ(none.dynamic, 0.0);
    EXPECT_EQ(none.total, 0.0);

    // A rail or voltage without an entry leaves the outputs as they were.
    for (const auto& absent : {std::make_pair("vccl", 800), std::make_pair("vccio", 850), std::make_pair("VCCL", 850)})
        for (const bool after_vid : {false, true})
        {
            // The three pairs miss for different reasons: a voltage without a row, a rail without
            // a row, and a name in upper case. The last shows that a query compares rail names
            // exactly.
            const CURRENTS c = query(m_manager, absent.first, absent.second, {}, after_vid);
            EXPECT_EQ(c.total, -7.0) << absent.first << " " << absent.second;
            EXPECT_EQ(c.leakage, -7.0);
        }
    double value = 1.0;
    // One null output is enough to fail the check, which names all four pointers. The other three
    // share one variable because the call is not expected to write to them.
    expect_failure([&] { m_manager.get_per_rail_currents({}, "vccl", 850, &value, &value, nullptr, &value); },
                   "leakage_current != nullptr && standby_current != nullptr && dynamic_current != nullptr && "
                   "total_current != nullptr");
}

TEST_F(PeManagerKzRails, VidRailsUseTheVidVoltages)
{
    const PE& design = m_manager.add_element("logic", 2, {{"vccl", 850}});
    const PE& leakage = m_manager.add_element("leakage", 1, {{"vccl", 850}}, true);
    // The rail is listed before the calculation, since the list decides at that point which
    // voltages the currents are divided by.
    m_manager.vid_rails().push_back(s_vccl);
    m_manager.calculate_per_rail_currents();

    // A calculator that has run no search, as the manager's has.
    PE_VID_CALCULATOR calculator(&m_manager, [](void*, const PE_RAIL_VOLTAGES&, double& power, int) { power = 0.0; });
    // The limits are read from a calculator and not written as numbers, so that the test follows
    // them if they change.
    const double min_v = calculator.get_min_vid_voltage_in_mv() / 1000.0;
    const double max_v = calculator.get_max_vid_voltage_in_mv() / 1000.0;
    const int calculated_mv = calculator.get_max_calculated_vid_voltage_in_mv();
    // If the two limits were equal, dividing leakage by the highest or dynamic by the lowest
    // voltage would go unnoticed.
    ASSERT_LT(min_v, max_v);

    // Plain: leakage at the lowest VID voltage, dynamic at the highest,
    // standby at the supply's own.
    const SPLIT design_split = power_of(design, "vccl", true);
    // In the plain table only the divisor changes on a VID rail. The power itself is still that of
    // the supply's own 850 mV, which is why these splits serve as they are.
    const SPLIT leakage_split = power_of(leakage, "vccl", true);
    CURRENTS c = query(m_manager, "vccl", 850, {"logic"});
    EXPECT_DOUBLE_EQ(c.standby, 2 * design_split.static_power / 0.85);
    EXPECT_DOUBLE_EQ(c.dynamic, 2 * design_split.dynamic_power / max_v);
    c = query(m_manager, "vccl", 850, {"leakage"});
    EXPECT_DOUBLE_EQ(c.leakage, leakage_split.static_power / min_v);
    EXPECT_DOUBLE_EQ(c.dynamic, leakage_split.dynamic_power / max_v);

    // After VID: computed at the calculated voltage, divided by it and filed
    // under it, so that the row's current at its voltage is its power; the
    // supply's own voltage keeps nothing after VID.
    ASSERT_NE(calculated_mv, 850);
    const double v = calculated_mv / 1000.0;
    c = query(m_manager, "vccl", calculated_mv, {"logic"}, true);
    // Here the power is asked for at the calculated voltage, not at the supply's own. Multiplying
    // the row's current by its voltage must give this power back.
    EXPECT_DOUBLE_EQ(c.standby, 2 * design.get_static_power(s_vccl, calculated_mv) / v);
    EXPECT_DOUBLE_EQ(
        c.dynamic, 2 * (design.get_dynamic_power(s_vccl, calculated_mv) + design.get_routing_power(calculated_mv)) / v);
    c = query(m_manager, "vccl", calculated_mv, {"leakage"}, true);
    EXPECT_DOUBLE_EQ(c.leakage, leakage.get_static_power(s_vccl, calculated_mv) / v);
    EXPECT_EQ(query(m_manager, "vccl", 850, {}, true).total, -7.0);
}

TEST_F(PeManagerKzRails, RailCurrentChecksItsVoltages)
{
    m_manager.add_element("logic", 1, {{"vccl", 850}});
    // The store holds just this one group, under the default id 0. The group is passed in directly
    // so that the checks can be reached without a table fill.
    const PE_MANAGER_KZ::PE_GROUP& group = m_manager.power_elements().at("logic").at(0).front();
    DOUBLE_TRIPLE currents;
    // The last flag asks for the given voltage to be used for the whole calculation. That is
    // accepted for a VID rail alone, so with the VID flag off the call must fail.
    expect_failure([&] { m_manager.calculate_rail_current(group, 1, s_vccl, "vccl", 850, currents, false, true); },
                   "is_vid_rail");
    for (const int voltage_mv : {0, -850})
        for (const bool vid : {false, true})
            for (const bool given : {false, true})
            {
                // This pair would stop at the check tested above before any voltage is looked at.
                // Three flag pairs remain for each of the two voltages, so six calls are made.
                if (given && !vid)
                    continue;
                // The plain VID pair fails as well, because standby current of a design element is
                // divided by the supply's own voltage even on a VID rail.
                expect_failure(
                    [&] {
                        m_manager.calculate_rail_current(group, 1, s_vccl, "vccl", voltage_mv, currents, vid, given);
                    },
                    "static_current_voltage_v > 0.0");
            }
    // One instance fills the triple passed in, nothing more.
    DOUBLE_TRIPLE one;
    // The count comes from the argument and not from the group, which holds one instance; the
    // second call therefore gives three times the current for the same group.
    m_manager.calculate_rail_current(group, 1, s_vccl, "vccl", 850, one, false, false);
    DOUBLE_TRIPLE three;
    m_manager.calculate_rail_current(group, 3, s_vccl, "vccl", 850, three, false, false);
    EXPECT_DOUBLE_EQ(three.x, 3 * one.x);
    EXPECT_DOUBLE_EQ(three.y, 3 * one.y);
    // The element is not a leakage element, so the leakage member of the triple keeps its zero.
    EXPECT_EQ(three.z, 0.0);
}

TEST_F(PeManagerKzRails, RailsMapToTheirParentsOrThemselves)
{
    m_manager.load_external_rail_mapping();
    // The cases cover the ends of the fixed list, a child rail, and a continuous rail at both ends
    // and inside. 1000 mV is not listed for "vccer" but lies between 900 and 1030, so it maps to
    // the parent.
    const std::pair<std::pair<const char*, int>, const char*> cases[] = {
        {{"vccl", 800}, "vccl"},      {{"vccl", 900}, "vccl"},     {{"vccl_hps", 850}, "vccl"},
        {{"vccer", 900}, "vccert"},   {{"vccer", 1030}, "vccert"}, {{"vccer", 1000}, "vccert"},
        {{"vccert", 1030}, "vccert"}, {{"vccio", 1800}, "vccio"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_manager.get_external_rail_name(c.first.first, c.first.second), c.second)
            << c.first.first << " " << c.first.second;

    // One millivolt outside the continuous range fails.
    for (const int voltage_mv : {899, 1031})
        expect_failure([&] { m_manager.get_external_rail_name("vccer", voltage_mv); },
                       "min_voltage <= voltage && max_voltage >= voltage");
    // A voltage or a rail the part does not list.
    expect_failure([&] { m_manager.get_external_rail_name("vccio", 1500); },
                   "Can't find external rail mapping for rail: vccio, voltage: 1500. Please ensure sure the "
                   "parent-child mapping is specified in part info");
    // The map holds lower-case names and the lookup does not convert, so callers must pass the
    // rail name in lower case.
    expect_failure([&] { m_manager.get_external_rail_name("VCCL", 850); },
                   "Can't find external rail mapping for rail: VCCL, voltage: 850. Please ensure sure the "
                   "parent-child mapping is specified in part info");

    // An element on a rail without a map entry fails the table fill.
    m_manager.add_element("logic", 1, {{"vccio", 1500}});
    EXPECT_FALSE(failure_message([&] { m_manager.calculate_per_rail_currents(); }).empty());
    // The failure must not leave rows behind that a later query could take for a complete result.
    EXPECT_TRUE(m_manager.get_per_rail_current_table().empty());
}

TEST_F(PeManagerKzRails, APartIsReadOnceAndOnlyWhenItsFixedRailsAreThere)
{
    m_manager.load_external_rail_mapping();
    m_manager.load_external_rail_mapping();
    // The second load finds the part already there, and the one entry is keyed by the part key.
    ASSERT_EQ(m_manager.get_discrete_rail_mapping().size(), 1u);
    // One entry per rail and voltage: three for "vccl", three for "vccl_hps", one for "vccert" and
    // two for "vccio", nine in all. "vccer" is missing from the sum because continuous rails live
    // in the other map.
    EXPECT_EQ(m_manager.get_discrete_rail_mapping().at("T_P1_X1_D1").size(), 3u + 3u + 1u + 2u);
    EXPECT_EQ(m_manager.get_continuous_rail_mapping().at("T_P1_X1_D1").at("vccer"),
              std::make_tuple(900, 1030, "vccert"));

    // A part with continuous rails only: no fixed-voltage entry; its
    // continuous rails map, other rails fail for want of fixed ones.
    m_manager.select("D1", "X1", "P1", "CONT");
    m_manager.load_external_rail_mapping();
    // A part gets an entry in the fixed map only if it has a fixed rail, so code that looks it up
    // must allow for a part without one.
    EXPECT_EQ(m_manager.get_discrete_rail_mapping().count("CONT_P1_X1_D1"), 0u);
    EXPECT_EQ(m_manager.get_external_rail_name("vcc_hssi", 700), "vcc_hssi");
    EXPECT_EQ(m_manager.get_external_rail_name("vccer", 1030), "vccer");
    // The lookup stops at the missing part entry, before it gets to compare rail and voltage,
    // hence a different message from the one for an unlisted rail.
    expect_failure([&] { m_manager.get_external_rail_name("vccl", 850); },
                   "discrete_rail_mapping_iter != m_discrete_rail_mapping.end()");

    // A part not in the device data.
    m_manager.select("D1", "X1", "P1", "NO_SUCH_GRADE");
    EXPECT_THROW(m_manager.load_external_rail_mapping(), ZAN_EXCEPTION);
}

TEST_F(PeManagerKzRails, AReadThatFailsHalfWayStoresNothing)
{
    // Each grade is paired with the text of the check that it must trip. An empty text means that
    // any message will do, as long as there is one.
    const std::pair<const char*, const char*> cases[] = {
        {"TWO_PARENTS", "parent_rail_value_list.size() == 1"},
        {"EMPTY_PARENT", "!external_rail_name.empty()"},
        {"THREE_CONT", "voltages_list.size() == 2"},
        {"NO_VOLTAGES", ""},
    };
    for (const auto& c : cases)
    {
        m_manager.select("D1", "X1", "P1", c.first);
        // The key is taken while the part is selected, so that the two maps can be searched for it
        // after the failed load.
        const std::string key = m_manager.get_part_key();
        // Every request reports the cause again, not a missing rail.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // A first attempt that left a partial entry would make the second one skip the read
            // and succeed without a message. Running the load twice catches that.
            const std::string message = failure_message([&] { m_manager.load_external_rail_mapping(); });
            if (*c.second != '\0')
                EXPECT_EQ(message, c.second) << c.first;
            else
                EXPECT_FALSE(message.empty()) << c.first;
            // The good "VCCL" rail of these grades was read before the failure, so an entry here
            // would mean that results were stored while the read was still going on.
            EXPECT_EQ(m_manager.get_discrete_rail_mapping().count(key), 0u) << c.first;
            EXPECT_EQ(m_manager.get_continuous_rail_mapping().count(key), 0u) << c.first;
        }
    }
}

TEST_F(PeManagerKzRails, LeakagePowerSumsTheLeakageElementsOnce)
{
    const PE& design = m_manager.add_element("logic", 10, {{"vccl", 850}});
    const PE& a = m_manager.add_element("leakage", 5, {{"vccl", 850}}, true);
    const PE& b = m_manager.add_element("leakage", 1, {{"vccl", 850}, {"vccio", 1200}}, true, 2);
    (void)design;
    // The sum takes each leakage element once, although the first group has five instances, and
    // leaves the design element out even though it has ten.
    const double at_own = a.calculate_total_power() + b.calculate_total_power();
    ASSERT_GT(at_own, 0.0);
    EXPECT_DOUBLE_EQ(m_manager.get_calculated_leakage_power(), at_own);

    RAIL_MAP overrides(PE_MANAGER_BASE::s_rail_map_room);
    // Only "vccl" is overridden. The "vccio" supply of the second element stays at its own 1200
    // mV, so a rail not in the map keeps its voltage.
    overrides.insert(s_vccl, 900);
    const double at_900 = m_manager.get_leakage_power_filtered(overrides);
    EXPECT_DOUBLE_EQ(at_900, a.calculate_total_power(overrides) + b.calculate_total_power(overrides));
    // Leakage rises with the voltage, so an override that was ignored would give equal totals and
    // fail here.
    EXPECT_GT(at_900, at_own);
}

TEST_F(PeManagerKzRails, LeakagePowerLessTheMosSavingsOfTheTopLevelElement)
{
    // The bundled part's leakage tree.
    m_manager.select("D1", "X1", "P1", "T");
    auto config = std::make_unique<ZAN_CONFIGURATION>();
    config->add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "85"));
    // The manager hands back a plain pointer which the test does not free. It is used again below,
    // so the store must not be cleared in between.
    PE_JX_LEAKAGE* top = m_manager.create_leakage_pe("leakage", 0, *config, "top", PE_JX_LEAKAGE::s_top_level_type,
                                                     nullptr, true, false);
    m_manager.add_element("leakage", 1, {{"vccl", 850}}, true);
    // Read before the top-level element is set, and nothing else changes until the second reading.
    // The difference between the two is therefore exactly the savings.
    const double without = m_manager.get_calculated_leakage_power();
    m_manager.set_top_level_leakage_pe(top);
    // The cast to a reference throws if the manager created an element of another class, so a
    // wrong type ends the test instead of giving a wrong number.
    const double savings = dynamic_cast<PE_KZ_LEAKAGE&>(*top).calculate_statistical_max_of_sum_savings();
    EXPECT_DOUBLE_EQ(m_manager.get_calculated_leakage_power(), without - savings);
}

TEST_F(PeManagerKzRails, CountsExcludeOneConfigurationType)
{
    m_manager.add_element("logic", 4, {{"vccl", 850}});
    m_manager.add_element("logic", 6, {{"vccl", 850}}, false, 3);
    m_manager.add_element("ram", 5, {{"vccl", 850}});
    m_manager.add_element("leakage", 1, {{"vccl", 850}}, true);
    const PE_TYPE_FILTER labs{s_lab};
    // Instances are counted, not groups or elements, and over all ids: 4 + 6 + 5 = 15. Leaving out
    // "logic" gives 5 + 1 = 6, and a type that does not exist leaves out nothing, which gives 16.
    EXPECT_EQ(m_manager.get_pe_count_excluding_config_type("leakage", labs), 15);
    EXPECT_EQ(m_manager.get_pe_count_excluding_config_type("logic", labs), 6);
    EXPECT_EQ(m_manager.get_pe_count_excluding_config_type("none", labs), 16);
    // The filter is applied as well as the exclusion; no element of this type was added, so the
    // count is zero.
    EXPECT_EQ(m_manager.get_pe_count_excluding_config_type("leakage", PE_TYPE_FILTER{5998}), 0);
}

TEST(PeManagerKzHps, OnlyTheFourHpsRailsWithAZeroFieldShareTheCoreVoltage)
{
    ZAN_CONFIGURATION config;
    // The rule needs a field that is present and zero. The field set to 850 and the name "absent",
    // which is not added at all, are the two ways to miss it.
    config.add_field(FIELD_TYPE_ID("main", "zero"), make_value(FIELD_DATA_TYPE::INT, "0"));
    config.add_field(FIELD_TYPE_ID("main", "set"), make_value(FIELD_DATA_TYPE::INT, "850"));
    struct CASE
    {
        const char* rail;
        const char* field;
        bool expected;
    };
    // The upper-case entry must match, so case is ignored here, unlike in the external rail
    // lookup. The last entries show that the whole name counts: neither another number nor a
    // longer name with the same start is accepted.
    const CASE cases[] = {
        {"vccl_hps", "zero", true},       {"vccplldig_hps", "zero", true}, {"vccplldig1_hps", "zero", true},
        {"VCCPLLDIG2_HPS", "zero", true}, {"vccl_hps", "set", false},      {"vccl_hps", "absent", false},
        {"vccl", "zero", false},          {"vcc", "zero", false},          {"vccplldig3_hps", "zero", false},
        {"vccl_hps_sdm", "zero", false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(PE_MANAGER_KZ::hps_rail_shares_vccl(c.rail, c.field, &config), c.expected)
            << c.rail << " " << c.field;
    // The configuration must not be null, even for a rail and field that would otherwise qualify.
    expect_failure([] { PE_MANAGER_KZ::hps_rail_shares_vccl("vccl_hps", "zero", nullptr); }, "config");
}

TEST(PeManagerKzPdl, CountsPerBlockTypeAndKind)
{
    SCOPED_ENV common("WTR_COMMON_DIR", s_data_dir);
    PE_MANAGER_KZ manager;
    struct CASE
    {
        int kind;
        // The record holds the element type, the instance count and the utilization, in that
        // order.
        PDL_PE_COUNT record;
        int expected;
    };
    // The comment behind each case gives the value before rounding. In the first one 10 instances
    // at utilization 3 make 30, times 0.5252 is 15.756, which rounds to 16.
    const CASE cases[] = {
        // 3990: utilization x instances.
        {8675, {3990, 10, 3}, 16}, // 30 x 0.5252 = 15.756
        {8676, {3990, 10, 3}, 17}, // 30 x 0.5577 = 16.731
        {8677, {3990, 10, 3}, 23}, // 30 x 0.7768 = 23.304
        // 3991: utilization x instances x 2.
        {8675, {3991, 10, 3}, 14}, // 60 x 0.2266 = 13.596
        {8676, {3991, 10, 3}, 12}, // 60 x 0.2006 = 12.036
        {8677, {3991, 10, 3}, 21}, // 60 x 0.3466 = 20.796
        // 5997 and 5998: instances, whatever the utilization.
        {8675, {5997, 2, 3}, 51}, // 50.874
        {8676, {5997, 1, 9}, 47}, // 46.63
        {8677, {5997, 1, 3}, 27}, // 26.858
        {8675, {5998, 1, 3}, 23}, // 23.431
        {8676, {5998, 1, 3}, 42}, // 42.12
        {8677, {5998, 2, 3}, 53}, // 53.364
        // A negative count rounds away from zero as well.
        {8675, {3990, -10, 3}, -16},
        {8675, {3990, 0, 3}, 0},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(manager.get_pdl_leakage_count(c.kind, c.record), c.expected)
            << c.record.pe_type << " " << c.kind << " " << c.record.instances;

    const std::string unknown = "Unknow PE type for pattern-dependent leakage";
    // None of these four types has a pattern-dependent count. An unknown type is an error and not
    // a zero, so that a new type cannot drop out of the leakage unnoticed.
    for (const int type : {4744, 4086, 3992, 0})
        expect_failure([&] { manager.get_pdl_leakage_count(8675, {type, 10, 3}); }, unknown);
    // The type is a known one here; the unknown kind alone leads to the same message.
    expect_failure([&] { manager.get_pdl_leakage_count(8774, {5998, 10, 3}); }, unknown);
    // At 42.12 per instance the product is about 84 billion, far beyond a 32-bit integer. The
    // conversion must fail instead of returning a wrapped count.
    EXPECT_FALSE(failure_message([&] { manager.get_pdl_leakage_count(8676, {5998, 2000000000, 3}); }).empty());

    SCOPED_INI_SETTINGS settings;
    // Switched on after the checks above, because from here on the counts are zero and those
    // failures no longer occur.
    settings.switch_on(INI_SETTINGS::s_disable_pdl_leakage);
    for (const CASE& c : cases)
        EXPECT_EQ(manager.get_pdl_leakage_count(c.kind, c.record), 0);
    // This type failed above and now gives zero, so the setting is looked at before the type is.
    EXPECT_EQ(manager.get_pdl_leakage_count(8675, {4744, 10, 3}), 0);
}

TEST(PeManagerKzPdl, HalvesRoundAwayFromZero)
{
    // 1 * 2.5 is exactly a half. Rounding to the nearest even number would give 2 here and -2 in
    // the next line, so these two calls fix the rule.
    EXPECT_EQ(PE_MANAGER_JX::round_pdl_leakage_count(1, 2.5, 0.0), 3);
    EXPECT_EQ(PE_MANAGER_JX::round_pdl_leakage_count(-1, 2.5, 0.0), -3);
    EXPECT_EQ(PE_MANAGER_JX::round_pdl_leakage_count(1, 2.49, 0.0), 2);
    EXPECT_EQ(PE_MANAGER_JX::round_pdl_leakage_count(2, 1.0, 0.5), 3);
}

TEST(PeManagerKzInstances, NumbersKeepGrowingAcrossRebuilds)
{
    SCOPED_ENV common("WTR_COMMON_DIR", s_data_dir);
    KZ_RAIL_MANAGER manager;
    ZAN_CONFIGURATION config;
    config.add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "25"));
    // A new manager starts numbering at 0. The three rebuilds create two elements each and use up
    // 0 to 5.
    int expected = 0;
    for (int rebuild = 0; rebuild < 3; ++rebuild)
    {
        // Removing the old elements must not set the counter back, or a rebuilt element would
        // carry a number that was already given out.
        manager.power_elements().erase("leakage");
        for (int i = 0; i < 2; ++i)
        {
            const PE_JX_LEAKAGE* element =
                manager.create_leakage_pe("leakage", 0, config, "vccl", "vccl", nullptr, false, false);
            EXPECT_EQ(element->get_instance_number(), expected++);
        }
    }
    // Asking for a number also uses it up: 6 follows the six elements above, and the next call
    // returns 7.
    EXPECT_EQ(manager.next_instance_number(), 6u);
    EXPECT_EQ(manager.next_instance_number(), 7u);
}

// Every part of the bundled Talvex 10 device data.
struct PART
{
    // The fields follow the nesting of the device data from the outside in, which is also the
    // argument order of select.
    std::string device, xcvr_grade, package, temp_grade;
};
// Walks the tree level by level and collects one entry for each temperature grade. Texts are
// copied, so the result does not depend on the tree afterwards.
std::vector<PART> bundled_parts(const MORAVEL_DEVICE_DATA_NODE* root)
{
    // Returns the nodes directly below the path as plain pointers, valid while the caller keeps
    // the tree alive. A path that is not there throws, so a misspelt level cannot pass for an
    // empty one.
    const auto values = [](const MORAVEL_DEVICE_DATA_NODE* node, const std::vector<std::string>& path) {
        std::vector<const MORAVEL_DEVICE_DATA_NODE*> nodes;
        for (const auto& child :
             MORAVEL_DEVICE_DATA::find_node(node, path, MORAVEL_DEVICE_DATA::FIND_THROW)->get_children())
            nodes.push_back(child.get());
        return nodes;
    };
    const auto text = [](const MORAVEL_DEVICE_DATA_NODE* node) { return node->get_value()->value_to_string(); };
    const MORAVEL_DEVICE_DATA_NODE* family = MORAVEL_DEVICE_DATA::find_node(
        root, {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10"}, MORAVEL_DEVICE_DATA::FIND_THROW);
    std::vector<PART> parts;
    for (const auto* device : values(family, {"DEVICES"}))
        for (const auto* grade : values(device, {"XCVR_GRADES"}))
            for (const auto* package : values(grade, {"PACKAGES"}))
                for (const auto* temp_grade : values(package, {"TEMPERATURE_GRADES"}))
                    parts.push_back({text(device), text(grade), text(package), text(temp_grade)});
    return parts;
}

// The supply rows of the Report page.
const std::set<std::string> s_report_rails = {"vccl", "vccp",   "vccpt",  "vccio",  "vccert",  "vcceht",
                                              "vcch", "vccbat", "vccadc", "vcchbm", "vcc_hssi"};

// Unlike the fixture above, no device file is written to the working folder, so the load gives the
// bundled data.
class PeManagerKzRailsBundled : public ::testing::Test
{
protected:
    PeManagerKzRailsBundled() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_data_dir)
    {
        power_dag_cache().clear();
    }
    ~PeManagerKzRailsBundled() override { power_dag_cache().clear(); }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // Must stay the last member: its initializer loads the data and relies on the folder and the
    // environment variable set by the members before it. Holding the pointer also keeps the nodes
    // alive that the tests point into.
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
};

TEST_F(PeManagerKzRailsBundled, EveryRailOfEveryPartMapsToAReportRail)
{
    const std::vector<PART> parts = bundled_parts(m_root.get());
    // Without a lower bound, an empty or badly cut data file would let the loop below pass without
    // checking a thing.
    ASSERT_GE(parts.size(), 10u);
    for (const PART& part : parts)
    {
        const std::string label = part.device + " " + part.package + " " + part.temp_grade;
        // A new manager for each part, so that no map entry of an earlier part can answer for this
        // one.
        KZ_RAIL_MANAGER manager;
        manager.select(part.device, part.xcvr_grade, part.package, part.temp_grade);
        ASSERT_NO_THROW(manager.load_external_rail_mapping()) << label;
        std::vector<std::string> rails_path = {"ROOT",     "ZAN_DATA",   "FAMILIES",           "Talvex 10",
                                               "DEVICES",  part.device,  "XCVR_GRADES",        part.xcvr_grade,
                                               "PACKAGES", part.package, "TEMPERATURE_GRADES", part.temp_grade,
                                               "RAILS"};
        std::vector<const FIELD_VALUE*> rails;
        get_device_data_values(m_root.get(), rails_path, rails, nullptr);
        ASSERT_FALSE(rails.empty()) << label;
        for (const FIELD_VALUE* rail_value : rails)
        {
            const std::string rail = rail_value->value_to_string();
            std::vector<std::string> voltages_path = rails_path;
            // The path is copied for each rail because the rail name and the voltage level are
            // appended to it; the shared path must stay as it is for the next rail.
            voltages_path.insert(voltages_path.end(), {rail, "VOLTAGES"});
            std::vector<const FIELD_VALUE*> voltages;
            get_device_data_values(m_root.get(), voltages_path, voltages, nullptr);
            ASSERT_FALSE(voltages.empty()) << label << " " << rail;
            for (const FIELD_VALUE* voltage : voltages)
            {
                // The data may spell the rail in upper case while the map is searched by
                // lower-case names, so the name is converted first. For a continuous rail the
                // listed voltages are the two ends of its range, which must be accepted too.
                const std::string external =
                    manager.get_external_rail_name(HELPERS::to_lower(rail), voltage->get_value_int());
                EXPECT_EQ(s_report_rails.count(external), 1u) << label << " " << rail << " -> " << external;
            }
        }
    }
}

TEST_F(PeManagerKzRailsBundled, RailCurrentsTimesVoltageGiveTheElementsPowerPerExternalRail)
{
    KZ_RAIL_MANAGER manager;
    manager.select("T10M027", "G2", "PK45B", "EXTENDED");
    // Design elements on several rails and voltages, one of kind 4.
    const std::vector<std::pair<std::string, int>> logic_supplies = {{"vccl", 850}};
    const std::vector<std::pair<std::string, int>> io_supplies = {{"vccio", 1200}, {"vccl", 850}, {"vccpt", 1800}};
    const std::vector<std::pair<std::string, int>> hps_supplies = {{"vccl_hps", 850}};
    // "vccer" runs at 1120 mV and "vccert" at 1030. Both belong to the external rail "vccert" but
    // must stay two separate rows.
    const std::vector<std::pair<std::string, int>> xcvr_supplies = {
        {"vccert", 1030}, {"vcceht", 1120}, {"vccer", 1120}};
    manager.add_element("logic", 12, logic_supplies);
    manager.add_element("io", 3, io_supplies, false, 0, s_io_subsystem);
    manager.add_element("hps", 1, hps_supplies, false, 0, s_hps);
    manager.add_element("xcvr", 4, xcvr_supplies, false, 0, s_velot_ctrl);
    manager.add_element("leakage", 1, {{"vccl", 850}, {"vcch", 900}}, true);
    manager.calculate_per_rail_currents();

    // The elements' power per (external rail, mV), by hand.
    std::map<std::pair<std::string, int>, double> expected;
    // The expected power is summed straight from the elements, without the manager's tables or its
    // rail map, so that a fault in either shows up as a difference.
    for (auto& type : manager.power_elements())
        for (auto& id : type.second)
            for (const auto& group : id.second)
                for (const auto& [rail, voltage_mv] : group.pe->get_power_supplies())
                {
                    const std::string name = utn_get_debug_string(rail);
                    // Of the rails used in this test, just these two hang on a parent; the others
                    // stand for themselves.
                    const std::string external = name == "vccl_hps" ? "vccl" : name == "vccer" ? "vccert" : name;
                    // A key seen for the first time starts at 0.0, and later supplies of the same
                    // rail and voltage add to it, such as the four groups that meet at "vccl" and
                    // 850 mV.
                    expected[{external, voltage_mv}] +=
                        group.instances *
                        (group.pe->get_static_power(rail, true) + group.pe->get_dynamic_power(rail, true) +
                         (name == "vccl" ? group.pe->get_routing_power(true) : 0.0));
                }
    // The seven are "vccl" at 850, "vccio" at 1200, "vccpt" at 1800, "vccert" at 1030 and at 1120,
    // "vcceht" at 1120 and "vcch" at 900.
    ASSERT_EQ(expected.size(), 7u);
    int powered = 0;
    for (const auto& [key, power] : expected)
    {
        powered += power > 0.0 ? 1 : 0;
        const CURRENTS c = query(manager, key.first, key.second);
        // Millivolts are turned into volts to get back from current to power. The tolerance is
        // relative, so a row with zero expected power must match exactly.
        EXPECT_NEAR(c.total * key.second / 1000.0, power, 1e-9 * power) << key.first << " " << key.second;
        EXPECT_NEAR((c.leakage + c.standby + c.dynamic) * key.second / 1000.0, power, 1e-9 * power) << key.first;
    }
    // A row without power compares zero with zero and proves little, so at least four of the seven
    // must carry some.
    EXPECT_GE(powered, 4);
    // Every external rail of the table is a Report rail.
    for (const auto& entry : manager.get_per_rail_current_table())
        EXPECT_EQ(s_report_rails.count(entry.first.external_rail_name), 1u) << entry.first.external_rail_name;
}

} // namespace
