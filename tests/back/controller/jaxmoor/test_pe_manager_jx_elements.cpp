/*
 * Tests the Jx power element manager against small made-up device and engine data: which class and
 * categories its factory gives a node type, how leakage and bandgap elements are stored and
 * linked, and what the thermal calculations yield. Helper functions build the device XML and the
 * leakage databases as strings; the fixture writes them to a temporary folder, has them loaded,
 * and fills a main configuration from a set of entries. Each test then selects entries, creates
 * elements through the manager, and reads results from it or from the elements. The entries must
 * be selected before the top-level leakage element is made, and that element must exist before
 * thermal results are updated. For the thermal limit tests the total power is replaced by a
 * function of junction temperature, so the expected figures can be worked out by hand.
 */
#include "jx_test_manager.h"

#include "current_dir.h"
#include "make_field_value.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "moravel_device_data.h"
#include "pe_type_id.h"
#include "power_dag_cache.h"

#include "pwx_pe_jx/pe_jx_clock.h"
#include "pwx_pe_jx/pe_jx_dsp.h"
#include "pwx_pe_jx/pe_jx_hps.h"
#include "pwx_pe_jx/pe_jx_hssi.h"
#include "pwx_pe_jx/pe_jx_io.h"
#include "pwx_pe_jx/pe_jx_io_buffer.h"
#include "pwx_pe_jx/pe_jx_lab.h"
#include "pwx_pe_jx/pe_jx_leakage.h"
#include "pwx_pe_jx/pe_jx_mlab.h"
#include "pwx_pe_jx/pe_jx_ram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_main_type = "main_thermal_calculations";

UTN_MICRO_TNODES_ENUM node(const char* name)
{
    return PE_BASE::utn_get_micro_tnode_enum_from_string(name);
}

// Yields a self-closing leaf. Tag, value and type are pasted in without escaping, so a value must
// not hold a quote or an angle bracket.
std::string value_node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

// Leaves the element open: the caller has to append the matching closing tag after the children,
// or the document is malformed.
std::string open_node(const std::string& tag, const std::string& value)
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"string\">";
}

// Two cooling solutions (one whose θcs starts with a number and goes on in
// words) and two board models.
std::string thermal_model()
{
    // USE_THETA_JB works the opposite way to its name: FAN has false and ends up with the board
    // path on, SINK has true and ends up with it off. FAN's resistances are 0.25, 0.1 and 1.5;
    // SINK keeps the common 0.25 but takes 0.2 from the text "0.2 C/W". The board model NONE has a
    // resistance of 5 of its own, so a test can tell that the value is still read although the
    // path is off.
    return "<THERMAL_MODEL><THERMAL_DATA>" + value_node("JC_THERMAL_RESISTANCE", "0.25", "double") +
           "<THERMAL_RESISTANCE_TYPES>" + open_node("THERMAL_RESISTANCE_TYPE", "FAN") +
           value_node("THETA_CS", "0.1", "double") + value_node("THETA_SA", "1.5", "double") +
           value_node("USE_THETA_JB", "false", "bool") + "</THERMAL_RESISTANCE_TYPE>" +
           open_node("THERMAL_RESISTANCE_TYPE", "SINK") + value_node("THETA_CS", "0.2 C/W") +
           value_node("THETA_SA", "2.5", "double") + value_node("USE_THETA_JB", "true", "bool") +
           "</THERMAL_RESISTANCE_TYPE></THERMAL_RESISTANCE_TYPES><BOARD_THERMAL_TYPES>" +
           open_node("BOARD_THERMAL_TYPE", "NONE") + value_node("THETA_JB", "5", "double") + "</BOARD_THERMAL_TYPE>" +
           open_node("BOARD_THERMAL_TYPE", "STD") + value_node("THETA_JB", "3.5", "double") +
           "</BOARD_THERMAL_TYPE></BOARD_THERMAL_TYPES></THERMAL_DATA></THERMAL_MODEL>";
}

// A package with one temperature grade "T" whose vcceht rail has the
// voltages given.
std::string package(const std::string& name, const std::string& vcceht_voltages)
{
    // Several tests depend on these values: the maximum junction temperature of 100 is where the
    // thermal results are computed, and "Final" and "2" come back as the binning, power model and
    // speed grade attributes of the top-level leakage element.
    return open_node("PACKAGE", name) + thermal_model() + "<TEMPERATURE_GRADES>" + open_node("TEMPERATURE_GRADE", "T") +
           value_node("POWER_MODEL", "Final") + value_node("MAX_JUNCTION_TEMP", "100", "double") +
           value_node("MKTG_SPEED_GRADE", "2", "int") + "<RAILS>" + open_node("RAIL", "VCCEHT") + "<VOLTAGES>" +
           vcceht_voltages + "</VOLTAGES></RAIL></RAILS>" + "</TEMPERATURE_GRADE></TEMPERATURE_GRADES></PACKAGE>";
}

// The two packages differ just in their vcceht voltages. P1 has one, which the bandgap elements
// need; P2 has two, which makes the choice ambiguous and is used to provoke the failure.
std::string device(const std::string& name, const std::string& base_device, bool new_binning_plan)
{
    // Voltages are in millivolts: the bandgap test expects 1120 to count as 1.12 V.
    const std::string one_voltage = value_node("VOLTAGE", "1120", "int");
    return open_node("DEVICE", name) +
           value_node("SUPPORTS_NEW_BINNING_PLAN", new_binning_plan ? "true" : "false", "bool") +
           value_node("BASE_DEVICE", base_device) + "<XCVR_GRADES>" + open_node("XCVR_GRADE", "X1") + "<PACKAGES>" +
           package("P1", one_voltage) + package("P2", one_voltage + value_node("VOLTAGE", "1030", "int")) +
           "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE>";
}

// The family node's tag is the architecture's name, as in the bundled data;
// the main page names the family by its value.
std::string device_data()
{
    // D1 and D2 cover the two binning plans, legacy and new, with different base devices, so that
    // a mix-up of the two shows in the attributes. The closing tag has to repeat KAZRIN, since the
    // family node is named after the architecture and not after its value "Fam".
    return "<ROOT><ZAN_DATA><FAMILIES>" + open_node("KAZRIN", "Fam") + "<DEVICES>" + device("D1", "KZ4", false) +
           device("D2", "KZ4H", true) + "</DEVICES></KAZRIN></FAMILIES></ZAN_DATA></ROOT>";
}

// The leakage of the rail supply of KZ4 (legacy plan), binning "Final", on
// vccl: rising with temperature.
const char* const s_device_leakage = "binning_plan_legacy\n"
                                     "  KZ4\n"
                                     "    rail_supply\n"
                                     "      Final\n"
                                     "        vccl = 1\n"
                                     "          leak_subthreshold = 0.5\n"
                                     "          leak_gate = 0.05\n"
                                     "          leak_beta = 0.03\n"
                                     "          leak_ref_volts = 0.85\n"
                                     "          leak_volt_exponent = 3\n";

// Element data with one supply whose leakage does not depend on
// temperature: leak_gate watts at any voltage of 1 V.
std::string fixed_supply(const std::string& rail, const std::string& watts)
{
    // Without a subthreshold term nothing here varies with temperature, and with a reference of 1
    // V and an exponent of 1 the power grows in step with the voltage. A value of 0.004 therefore
    // gives 0.004 W at 1 V and 0.00448 W at 1.12 V.
    return "pe_model\n  supplies\n    " + rail + "\n      leak_gate = " + watts +
           "\n      leak_ref_volts = 1\n      leak_volt_exponent = 1\n";
}

// A manager whose total power is a function of the junction temperature of
// its top-level leakage element, so that the thermal results can be driven
// by numbers of the test's own.
class THERMAL_TEST_MANAGER : public JX_TEST_MANAGER
{
public:
    // Reads the top-level leakage element without a null check, so that element must have been set
    // before anything asks for the total power.
    double get_total_power() override { return m_total_power_at(m_top_level_leakage_pe->get_junction_temperature()); }

    // The default is a flat zero. The limit calculation needs a power that rises with temperature,
    // so a test of the limit has to install a function of its own first.
    std::function<double(double)> m_total_power_at = [](double) { return 0.0; };

    // These accessors expose the manager's own copies of the inputs, which are kept apart from the
    // thermal values of the top-level element and have to be checked separately.
    double input_temperature() const { return m_input_temperature; }
    double ambient_temperature() const { return m_ambient_temperature; }
    bool auto_compute_tj() const { return m_auto_compute_tj; }
};

// The main page's thermal and binning entries.
struct MAIN_ENTRIES
{
    // The defaults describe a configuration that works as it stands, so a test changes just the
    // entries it is about. Numbers are held as text because the fields are built from text.
    std::string device = "D1";
    std::string package = "P1";
    std::string power_char = "NOM";
    std::string input_temperature = "40";
    std::string auto_compute_tj = "YES";
    std::string board_temperature = "30";
    std::string cooling_solution = "FAN";
    std::string board_model = "STD";
    // theta_ja takes effect with a custom cooling solution and theta_jb with a custom board model.
    // With the defaults FAN and STD the resistances come from the device data instead.
    std::string theta_ja = "3";
    std::string theta_jb = "2.5";
    std::string vid_supported = "false";
    std::string vid_setting = "on";
    // A field left out of the configuration.
    std::string omitted;
};

// Device data and engine data of the fixture in a folder of its own, read
// afresh by the process-wide caches.
class PeManagerJxElements : public ::testing::Test
{
protected:
    // The folder is created first because the working directory and the environment variable are
    // both set from its path; this relies on the declaration order of the members.
    PeManagerJxElements() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        // The files have to be in place before the device data is loaded below and before a test
        // creates its first element, since the engine databases are read on demand.
        m_work.write("devices.wtrdb", device_data());
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        write_database("device_leakage", s_device_leakage);
        // The three supplies have different wattages, 0.002, 0.001 and 0.004, so a computed power
        // tells which database it came from.
        write_database("io", fixed_supply("vccio", "0.002"));
        write_database("io_buffer_model", fixed_supply("vccio", "0.001"));
        write_database("xcvr_bandgap_left", fixed_supply("vcceht", "0.004"));
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        // The cache is shared by the whole process. Emptying it makes this test parse the files
        // just written instead of getting the roots an earlier test left behind.
        power_dag_cache().clear();
        select(MAIN_ENTRIES());
    }
    // Runs before the members are destroyed, so the cached roots are dropped while the manager and
    // the folder still exist, and a later test does not find them.
    ~PeManagerJxElements() override { power_dag_cache().clear(); }

    void write_database(const std::string& model, const std::string& text)
    {
        // The path is relative to the temporary folder, and the model name is the part of the file
        // name that tells databases apart. Rewriting a model has an effect only as long as its
        // root is not yet in the cache.
        m_work.write("wtr/engine/pdb/ddb_kazrin_" + model + "_pwr.pdb", text);
    }

    // Replaces the main configuration by one with these entries.
    void select(const MAIN_ENTRIES& e)
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        // The comparison is between a C string and a std::string, so it compares the text and not
        // the pointers. A field that matches is not added at all, which is different from adding
        // it with an empty value.
        const auto add = [&](const char* name, FIELD_DATA_TYPE type, const std::string& value) {
            if (name != e.omitted)
                config->add_field(FIELD_TYPE_ID("main", name), make_value(type, value));
        };
        const auto text = [&](const char* name, const std::string& value) {
            add(name, FIELD_DATA_TYPE::STRING, value);
        };
        const auto number = [&](const char* name, const std::string& value) {
            add(name, FIELD_DATA_TYPE::DOUBLE, value);
        };
        text("family", "Fam");
        text("device", e.device);
        text("xcvr_grade", "X1");
        text("package", e.package);
        text("temp_grade", "T");
        text("power_char", e.power_char);
        number("input_temperature", e.input_temperature);
        text("auto_compute_tj", e.auto_compute_tj);
        number("board_temperature", e.board_temperature);
        text("cooling_solution", e.cooling_solution);
        text("board_model", e.board_model);
        number("theta_ja", e.theta_ja);
        number("theta_jb", e.theta_jb);
        add("vid_supported", FIELD_DATA_TYPE::BOOL, e.vid_supported);
        text("vid_setting", e.vid_setting);
        // The manager is left with exactly one main configuration. The previous one is destroyed
        // here, so a pointer obtained earlier from main_configuration() is no longer valid.
        m_manager.main_configurations().clear();
        m_manager.main_configurations().push_back(std::move(config));
    }

    ZAN_CONFIGURATION* main_configuration() { return m_manager.main_configurations().front().get(); }

    // A fresh top-level leakage element with the present entries.
    PE_JX_LEAKAGE& top_level_element()
    {
        // The order matters: the manager refuses to set up a top-level element while it still has
        // one, so its pointer is reset before the stored elements of the main type are removed and
        // the new element is made. The manager owns the result, and a reference from an earlier
        // call dangles after this.
        m_manager.reset_top_level_leakage_pe();
        m_manager.remove_power_elements_all(s_main_type);
        m_manager.set_top_level_leakage_attributes(s_main_type, 0, main_configuration());
        return *m_manager.top_level_leakage_pe();
    }

    const PE_MANAGER_JX::PE_GROUPS& groups(const std::string& config_type, uint32_t config_id)
    {
        // Uses at(), so asking for a configuration type or id that has no elements fails instead
        // of quietly adding an empty entry.
        return m_manager.get_power_elements().at(config_type).at(config_id);
    }

    // The declaration order is a rule: the folder must come before the two members initialised
    // from its path. Destruction runs the other way round, so the manager goes first and the
    // folder last.
    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    THERMAL_TEST_MANAGER m_manager;
};

// Which class the factory made.
template <typename ELEMENT>
bool is(const PE& element)
{
    // The cast also succeeds for classes derived from ELEMENT, so this does not prove the exact
    // class. The categories checked beside it narrow the answer down.
    return dynamic_cast<const ELEMENT*>(&element) != nullptr;
}

// Walks a table of node type pairs through the factory and keeps count of the instance numbers
// alongside, as both successful and refused calls use one up.
TEST_F(PeManagerJxElements, FactoryMakesTheClassAndCategoriesOfTheNodeType)
{
    struct CASE
    {
        const char* first;
        const char* second;
        std::function<bool(const PE&)> class_check;
        PE_POWER_CATEGORY_ENUM power_category;
        PE_DETAILED_POWER_CATEGORY_ENUM detailed_category; // the class's own where the factory leaves it
    };
    // The first node type picks the family of element and the second refines it. The pair io and
    // lab still gives a plain I/O element, and clock_21 with clock_05 gives a clock although the
    // numbers differ.
    const CASE cases[] = {
        {"io", "io_buffer_in", is<PE_JX_IO_BUFFER>, PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO_BUFFER},
        {"io", "io_buffer_bidir", is<PE_JX_IO_BUFFER>, PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO_BUFFER},
        {"io", "io_general", is<PE_JX_IO>, PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO},
        {"io", "lab", is<PE_JX_IO>, PE_POWER_CATEGORY_IO, PE_DETAILED_POWER_CATEGORY_IO},
        {"xcvr", "xcvr", is<PE_JX_HSSI>, PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_TRANSCEIVER},
        {"pcie", "pcie", is<PE_JX_HSSI>, PE_POWER_CATEGORY_TRANSCEIVER, PE_DETAILED_POWER_CATEGORY_TRANSCEIVER},
        {"mlab", "mlab", is<PE_JX_MLAB>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_LUTRAM},
        {"lab", "lab_alm", is<PE_JX_LAB>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_LOGIC},
        {"dsp", "dsp", is<PE_JX_DSP>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_DSP},
        {"ram", "ram_block", is<PE_JX_RAM>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_RAM},
        {"clock_00", "clock_00", is<PE_JX_CLOCK>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_CLOCK},
        {"clock_21", "clock_05", is<PE_JX_CLOCK>, PE_POWER_CATEGORY_CORE, PE_DETAILED_POWER_CATEGORY_CLOCK},
        {"hps", "hps", is<PE_JX_HPS>, PE_POWER_CATEGORY_PROCESSOR, PE_DETAILED_POWER_CATEGORY_HPS},
    };
    unsigned expected_instance = 0;
    // Built directly and not through the manager, so it takes no instance number and the count
    // still starts at 0 for the first element of the table.
    PE parent(99, node("lab"), nullptr, nullptr);
    for (const CASE& c : cases)
    {
        std::unique_ptr<PE> element =
            m_manager.create_top_level_pe(PE_TYPE_ID(node(c.first), node(c.second)), node(c.second), &parent);
        ASSERT_NE(element, nullptr) << c.first;
        EXPECT_TRUE(c.class_check(*element)) << c.first << " " << c.second;
        EXPECT_EQ(element->get_power_category(), c.power_category) << c.first;
        EXPECT_EQ(element->get_detailed_power_category(), c.detailed_category) << c.first;
        EXPECT_EQ(element->get_top_level_type(), node(c.first)) << c.first;
        EXPECT_EQ(element->get_parent(), &parent);
        EXPECT_EQ(element->get_instance_number(), static_cast<int>(expected_instance++)) << c.first;
    }
    // The third buffer name is tested apart from the table because it also checks the buffer model
    // flag. The cast is to a reference, so a wrong class throws instead of giving null.
    EXPECT_TRUE(
        dynamic_cast<PE_JX_IO_BUFFER&>(*m_manager.create_top_level_pe(PE_TYPE_ID(node("io"), node("io_buffer_out")),
                                                                      node("io_buffer_out"), nullptr))
            .is_buffer_model());
    // The element above was made inside the expression and is already gone, but its instance
    // number stays used.
    ++expected_instance;

    // Node types around the clock range and outside the table are refused,
    // each after taking its instance number.
    for (const char* refused : {"clock_source", "clock_divider", "pll", "device_leakage"})
    {
        expect_failure(
            [&] { m_manager.create_top_level_pe(PE_TYPE_ID(node(refused), node(refused)), node(refused), nullptr); },
            "Unhandled top-level PE type!");
        ++expected_instance;
    }
    // Confirms that the refused calls counted too: the next number equals the number of factory
    // calls made, and numbers are not reused.
    EXPECT_EQ(m_manager.next_instance_number(), expected_instance);
}

// Both elements have the top-level type io, yet the buffer reads io_buffer_model, with 0.001 W,
// and the general one reads io, with 0.002 W.
TEST_F(PeManagerJxElements, IoBuffersUseTheBufferModelDatabase)
{
    const UTN_MICRO_TNODES_ENUM vccio = node("vccio");
    for (const auto& [second, watts] : {std::make_pair("io_buffer_in", 0.001), std::make_pair("io_general", 0.002)})
    {
        std::unique_ptr<PE> element =
            m_manager.create_top_level_pe(PE_TYPE_ID(node("io"), node(second)), node(second), nullptr);
        // 1000 mV equals the reference voltage of 1 V in both databases, so the voltage factor is
        // 1 and the power is leak_gate itself.
        element->add_power_supply(vccio, 1000);
        EXPECT_NEAR(element->get_static_power(vccio, false), watts, 1e-9) << second;
    }
}

// Creates a parent and two children in the same configuration and checks storage, categories and
// links. Each element gets its own group with one instance instead of being merged with others, in
// the order of creation.
TEST_F(PeManagerJxElements, LeakageElementsLiveInGroupsOfTheirOwn)
{
    PE_JX_LEAKAGE* top = m_manager.create_leakage_pe("leak", 2, nullptr, "top", node("device_leakage"), nullptr, false);
    PE_JX_LEAKAGE* child = m_manager.create_leakage_pe("leak", 2, nullptr, "vccl", node("rail_supply"), top, true);
    PE_JX_LEAKAGE* plain = m_manager.create_leakage_pe("leak", 2, nullptr, "lab", node("lab"), top, false);

    const PE_MANAGER_JX::PE_GROUPS& stored = groups("leak", 2);
    ASSERT_EQ(stored.size(), 3U);
    const std::vector<std::pair<PE_JX_LEAKAGE*, std::string>> expected = {
        {top, "top"}, {child, "vccl"}, {plain, "lab"}};
    for (std::size_t i = 0; i < stored.size(); ++i)
    {
        PE_JX_LEAKAGE* element = expected[i].first;
        EXPECT_EQ(stored[i].pe.get(), element);
        EXPECT_EQ(stored[i].instances, 1U);
        EXPECT_EQ(stored[i].instance_path, "");
        EXPECT_EQ(element->get_name(), expected[i].second);
        // The top-level type is device_leakage even for the elements whose own type is rail_supply
        // or lab. The type passed to create_leakage_pe shows up in get_type() alone.
        EXPECT_EQ(element->get_top_level_type(), node("device_leakage"));
        EXPECT_EQ(element->get_power_category(), PE_POWER_CATEGORY_LEAKAGE);
        EXPECT_EQ(element->get_detailed_power_category(), PE_DETAILED_POWER_CATEGORY_LEAKAGE);
        EXPECT_EQ(element->get_count(), 1U);
        EXPECT_EQ(element->get_instance_number(), static_cast<int>(i));
    }
    EXPECT_EQ(child->get_type(), node("rail_supply"));
    EXPECT_EQ(child->get_parent(), top);
    // Linked below the parent with the flag; the one without a parent is
    // linked to nothing.
    ASSERT_EQ(top->get_linked_power_elements().size(), 2U);
    // The links keep the order of creation, and the last argument of create_leakage_pe ends up as
    // the flag: true for the first child, false for the second.
    EXPECT_EQ(top->get_linked_power_elements()[0].element, child);
    EXPECT_TRUE(top->get_linked_power_elements()[0].flag);
    EXPECT_EQ(top->get_linked_power_elements()[1].element, plain);
    EXPECT_FALSE(top->get_linked_power_elements()[1].flag);
    // This element came from create_leakage_pe and not from set_top_level_leakage_attributes, and
    // it still counts as a top-level one, while its child does not.
    EXPECT_TRUE(m_manager.is_top_level_leakage_pe(*top));
    EXPECT_FALSE(m_manager.is_top_level_leakage_pe(*child));

    // A second manager takes the same database root.
    THERMAL_TEST_MANAGER other;
    // The size stays at 1 before and after the second manager creates an element, so the root is
    // shared between managers and not parsed once for each.
    EXPECT_EQ(power_dag_cache().size(), 1U);
    other.create_leakage_pe("leak", 0, nullptr, "x", node("rail_supply"), nullptr, false);
    EXPECT_EQ(power_dag_cache().size(), 1U);
}

TEST_F(PeManagerJxElements, LeakageElementsNeedTheirDatabase)
{
    // Deleting the file after the fixture has been set up works because the leakage database is
    // not read until the first leakage element is created.
    std::filesystem::remove(m_work.path() / "wtr/engine/pdb/ddb_kazrin_device_leakage_pwr.pdb");
    expect_failure([&] { m_manager.create_leakage_pe("leak", 0, nullptr, "x", node("rail_supply"), nullptr, false); },
                   "utn_root != nullptr");
}

// One call creates two elements: a core without supplies and, linked above it, the bandgap that
// has the supply. The core is stored first, so it is group 0 and has the lower instance number.
TEST_F(PeManagerJxElements, BandgapPairOnTheSingleVccehtVoltage)
{
    m_manager.create_bandgap_pes("xcvr_singleton_fields", 0, node("xcvr_bandgap_left"), 3);
    const PE_MANAGER_JX::PE_GROUPS& stored = groups("xcvr_singleton_fields", 0);
    ASSERT_EQ(stored.size(), 2U);

    const PE& child = *stored[0].pe;
    EXPECT_TRUE(is<PE_JX_HSSI>(child));
    EXPECT_EQ(stored[0].instances, 1U);
    EXPECT_EQ(child.get_type(), node("bandgap_core"));
    EXPECT_EQ(child.get_top_level_type(), node("xcvr_bandgap_left"));
    EXPECT_EQ(child.get_name(), "xbandgap_top");
    EXPECT_TRUE(child.get_power_supplies().empty());

    const PE& parent = *stored[1].pe;
    EXPECT_TRUE(is<PE_JX_HSSI>(parent));
    // The requested count of 3 applies to the parent group; the core group stays at one instance.
    EXPECT_EQ(stored[1].instances, 3U);
    EXPECT_EQ(stored[1].instance_path, "");
    EXPECT_EQ(parent.get_type(), node("xcvr_bandgap_left"));
    EXPECT_EQ(parent.get_power_category(), PE_POWER_CATEGORY_TRANSCEIVER);
    EXPECT_EQ(parent.get_attribute_value("base_device"), "KZ4");
    ASSERT_EQ(parent.get_linked_power_elements().size(), 1U);
    EXPECT_EQ(parent.get_linked_power_elements()[0].element, &child);
    EXPECT_FALSE(parent.get_linked_power_elements()[0].flag);
    const UTN_MICRO_TNODES_ENUM vcceht = node("vcceht");
    ASSERT_EQ(parent.get_power_supplies().count(vcceht), 1U);
    // The voltage is not passed in: it is the one vcceht entry of package P1 in the device data.
    EXPECT_EQ(parent.get_power_supplies().find(vcceht)->second, 1120);
    // A bias current of 4 mA.
    EXPECT_NEAR(parent.get_static_power(vcceht, false), 0.004 * 1.12, 1e-9);
    EXPECT_EQ(child.get_instance_number() + 1, parent.get_instance_number());
}

// Covers two failures, an ambiguous voltage and an absent database, and what the first of them
// leaves behind in the manager.
TEST_F(PeManagerJxElements, BandgapFailures)
{
    MAIN_ENTRIES two_voltages;
    two_voltages.package = "P2";
    select(two_voltages);
    expect_failure([&] { m_manager.create_bandgap_pes("xcvr", 0, node("xcvr_bandgap_left"), 1); },
                   "vcceht_voltages.size() == 1");
    // The child was stored before the check.
    EXPECT_EQ(groups("xcvr", 0).size(), 1U);

    // No database was written for the right-hand bandgap. Package P2 is still selected, so the
    // voltage check would fail as well; the message shows that the database is looked up first.
    expect_failure([&] { m_manager.create_bandgap_pes("xcvr", 1, node("xcvr_bandgap_right"), 1); },
                   "utn_root != nullptr");
}

// The check fails outright when the configuration type has no elements, which is different from
// answering false when there are elements but no PLL among them.
TEST_F(PeManagerJxElements, PllCheckLooksForAPllElement)
{
    expect_failure([&] { m_manager.get_pll_power_elements(); },
                   "No configuration found for configuration type \"pll_row_configuration\"");

    m_manager.create_leakage_pe("pll_row_configuration", 0, nullptr, "a", node("rail_supply"), nullptr, false);
    m_manager.create_leakage_pe("pll_row_configuration", 1, nullptr, "b", node("xcvr"), nullptr, false);
    EXPECT_FALSE(m_manager.get_pll_power_elements());
    // The PLL goes into configuration 1, behind another element, so the search has to look beyond
    // the first configuration and beyond the first group in it.
    m_manager.create_leakage_pe("pll_row_configuration", 1, nullptr, "c", node("pll"), nullptr, false);
    EXPECT_TRUE(m_manager.get_pll_power_elements());
}

// Attributes are compared as an ordered list of pairs, so a change in the order in which they are
// added fails the test just as a wrong value does.
TEST_F(PeManagerJxElements, AttributesOfTheTopLevelElementInOrder)
{
    typedef std::vector<std::pair<std::string, std::string>> ATTRIBUTES;
    struct CASE
    {
        const char* device;
        const char* power_char;
        const char* vid_supported;
        const char* vid_setting;
        ATTRIBUTES expected;
    };
    const ATTRIBUTES legacy = {
        {"device", "D1"}, {"base_device", "KZ4"}, {"binning_revision", "binning_plan_legacy"}, {"binning", "Final"}};
    const ATTRIBUTES fresh = {
        {"device", "D2"}, {"base_device", "KZ4H"}, {"binning_revision", "binning_plan_new"}, {"binning", "Final"}};
    // Takes the first list by value and appends to that copy, so the shared base lists stay
    // unchanged from one case to the next.
    const auto with = [](ATTRIBUTES attributes, const ATTRIBUTES& more) {
        attributes.insert(attributes.end(), more.begin(), more.end());
        return attributes;
    };
    const ATTRIBUTES vid_on = {
        {"supports_vid", "yes"}, {"vid_setting", "on"}, {"mktg_speed_grade", "2"}, {"power_model", "Final"}};
    const ATTRIBUTES vid_off = {
        {"supports_vid", "yes"}, {"vid_setting", "off"}, {"mktg_speed_grade", "2"}, {"power_model", "Final"}};
    // NOM and MAX add a power characteristic, while TYP adds none. The four VID attributes appear
    // when VID is supported, and the setting is matched exactly: "ON" in capitals counts as "off".
    const CASE cases[] = {
        {"D1", "NOM", "false", "on", with(legacy, {{"power_characteristics", "TYPICAL"}})},
        {"D1", "MAX", "false", "on", with(legacy, {{"power_characteristics", "MAXIMUM"}})},
        {"D1", "TYP", "false", "on", legacy},
        {"D2", "NOM", "true", "on", with(fresh, with({{"power_characteristics", "TYPICAL"}}, vid_on))},
        {"D2", "TYP", "true", "ON", with(fresh, vid_off)},
        {"D2", "TYP", "true", "off", with(fresh, vid_off)},
    };
    for (const CASE& c : cases)
    {
        MAIN_ENTRIES entries;
        entries.device = c.device;
        entries.power_char = c.power_char;
        entries.vid_supported = c.vid_supported;
        entries.vid_setting = c.vid_setting;
        select(entries);
        const PE_JX_LEAKAGE& element = top_level_element();
        EXPECT_EQ(element.get_attributes(), c.expected) << c.device << " " << c.power_char << " " << c.vid_setting;
        EXPECT_TRUE(element.get_contains_zano_info());
        EXPECT_EQ(element.get_name(), PE_JX_LEAKAGE::s_top_level_name);
        EXPECT_EQ(element.get_type(), node("device_leakage"));
        EXPECT_EQ(element.get_parent(), nullptr);
    }
    // A second element before a reset is refused.
    expect_failure([&] { m_manager.set_top_level_leakage_attributes(s_main_type, 0, main_configuration()); },
                   "m_top_level_leakage_pe == nullptr");
}

// Traces the cooling solution and board model entries to the resistances and the board path flag.
// A custom θja is stored whole in theta_sa with the other two parts at 0, so their sum is still
// the value entered.
TEST_F(PeManagerJxElements, CoolingSolutionAndBoardModelGiveTheResistances)
{
    struct CASE
    {
        const char* cooling;
        const char* board;
        double theta_jc, theta_cs, theta_sa, theta_jb;
        bool board_path;
    };
    // The reserved names and the data entries are matched in any letter case. The board path needs
    // two consents: the cooling solution must allow it, and the board model must not be NONE.
    const CASE cases[] = {
        {"custom", "NONE", 0.0, 0.0, 3.0, 5.0, false},  // custom θja; "NONE" turns the board path off
        {"CUSTOM", "STD", 0.0, 0.0, 3.0, 3.5, true},    // custom cooling keeps the board path
        {"Custom", "custom", 0.0, 0.0, 3.0, 2.5, true}, // both custom
        {"NA", "STD", 0.0, 0.0, 0.0, 3.5, false},       // no cooling, no board path
        {"FAN", "NA", 0.25, 0.1, 1.5, 0.0, true},       // board "NA": θjb 0, the cooling's board flag
        {"fan", "std", 0.25, 0.1, 1.5, 3.5, true},      // data entries in any case
        {"SINK", "STD", 0.25, 0.2, 2.5, 3.5, false},    // USE_THETA_JB true turns the board path off
    };
    for (const CASE& c : cases)
    {
        MAIN_ENTRIES entries;
        entries.cooling_solution = c.cooling;
        entries.board_model = c.board;
        select(entries);
        const PE_JX_LEAKAGE::THERMAL_VALUES& v = top_level_element().get_thermal_values();
        const std::string label = std::string(c.cooling) + " " + c.board;
        EXPECT_DOUBLE_EQ(v.theta_jc, c.theta_jc) << label;
        EXPECT_DOUBLE_EQ(v.theta_cs, c.theta_cs) << label;
        EXPECT_DOUBLE_EQ(v.theta_sa, c.theta_sa) << label;
        EXPECT_DOUBLE_EQ(v.theta_jb, c.theta_jb) << label;
        EXPECT_EQ(v.use_theta_jb, c.board_path) << label;
        // The rest of the inputs.
        EXPECT_TRUE(v.auto_compute_tj);
        // With the junction temperature computed automatically, the input temperature of 40 serves
        // as the ambient temperature, which is why the same number is expected again below.
        EXPECT_EQ(v.input_temperature, 40.0);
        EXPECT_EQ(v.max_junction_temperature, 100.0);
        EXPECT_FALSE(v.junction_temperature_held);
        EXPECT_EQ(v.ambient_temperature, 40.0);
        EXPECT_EQ(v.board_temperature, 30.0);
    }
    // Only "YES" computes the junction temperature.
    MAIN_ENTRIES lower;
    lower.auto_compute_tj = "yes";
    select(lower);
    EXPECT_FALSE(top_level_element().get_thermal_values().auto_compute_tj);
    EXPECT_FALSE(m_manager.auto_compute_tj());
}

// A name unknown to the device data and a field absent from the configuration fail in different
// ways, and each message names the culprit.
TEST_F(PeManagerJxElements, MissingEntriesAndDeviceDataFail)
{
    MAIN_ENTRIES water;
    water.cooling_solution = "WATER";
    select(water);
    EXPECT_NE(failure_message([&] { top_level_element(); }).find("Cannot find data node 'WATER'"), std::string::npos);

    MAIN_ENTRIES without_board;
    without_board.omitted = "board_model";
    select(without_board);
    expect_failure([&] { top_level_element(); },
                   "Field \"main:board_model\" does not exist in specified configuration");
}

// Thermal results with a total power of the test's own: P(T) around the
// maximum junction temperature of 100 °C.
class PeManagerJxThermalLimit : public PeManagerJxElements
{
protected:
    // A slope of 1 °C/W: the power rises by 1 W per °C.
    void rising_power()
    {
        // Gives 10 W at 100 °C and about 9.99 W at 99.99 °C, so the slope between the two points
        // is 0.01 / 0.01 = 1 °C/W.
        m_manager.m_total_power_at = [](double t) { return 10.0 + (t - 100.0); };
    }

    // The results after both steps.
    void update(const MAIN_ENTRIES& entries)
    {
        select(entries);
        top_level_element();
        // This step has to come first: it evaluates the power at the maximum, and the limit step
        // adds just one more evaluation slightly below it and works with the difference.
        m_manager.update_thermal_results(s_main_type);
        m_manager.update_thermal_limit_results(s_main_type);
    }
};

TEST_F(PeManagerJxThermalLimit, ResultsAtTheMaximumJunctionTemperature)
{
    rising_power();
    MAIN_ENTRIES entries;
    // The steps are written out instead of calling update() because the leaking rail has to be
    // added after the top-level element is made and before the results are computed.
    select(entries);
    PE_JX_LEAKAGE& element = top_level_element();
    // A leaking element below the top-level one.
    PE_JX_LEAKAGE* rail =
        m_manager.create_leakage_pe(s_main_type, 0, nullptr, "vccl", node("rail_supply"), &element, false);
    // 850 mV is the reference voltage in the database, so the voltage term drops out and the
    // leakage depends on temperature alone.
    rail->add_power_supply(node("vccl"), 850);

    m_manager.update_thermal_results(s_main_type);
    EXPECT_DOUBLE_EQ(m_manager.get_total_power_at_junction_temperature(), 10.0);
    // The exponent counts from 25 °C, so 100 °C gives 75 degrees: 0.5 * exp(2.25) + 0.05 is about
    // 4.79 W. The total of 10 W comes from the test's own function and does not include this
    // figure.
    const double at_max = (0.5 * std::exp(0.03 * 75.0) + 0.05);
    EXPECT_NEAR(m_manager.get_leakage_power_at_junction_temperature(), at_max, 1e-6 * at_max);
    // The element was annotated at the maximum and has its inputs back.
    EXPECT_NEAR(rail->get_static_power(node("vccl"), true), at_max, 1e-6 * at_max);
    EXPECT_TRUE(element.get_thermal_values().auto_compute_tj);
    EXPECT_EQ(element.get_thermal_values().input_temperature, 40.0);
    EXPECT_EQ(m_manager.input_temperature(), 40.0);
    EXPECT_EQ(m_manager.ambient_temperature(), 40.0);
}

TEST_F(PeManagerJxThermalLimit, LimitWithAndWithoutTheBoardPath)
{
    rising_power();
    // exceeded means that θja is larger than the limit, where each extra degree brings more heat
    // than the cooling can remove. Without a board path the limit is the slope of 1. With one, the
    // board takes a share: for θjb 4 the limit is 1 / (1/1 - 1/4) = 4/3. If θjb is below the
    // slope, the board path alone is enough and the limit is reported as 0.
    struct CASE
    {
        const char* label;
        const char* cooling;
        const char* theta_ja;
        const char* board;
        const char* theta_jb;
        const char* auto_compute;
        bool exceeded;
        double limit_theta;
        double max_ambient;
    };
    // ΔT is a single-precision 0.01, so the slope is 1 to about 1e-7.
    const CASE cases[] = {
        {"no board, θja above the slope", "CUSTOM", "2", "NONE", "0", "YES", true, 1.0, 100.0 - 10.0 * 2.0},
        {"no board, θja below the slope", "CUSTOM", "0.5", "NONE", "0", "YES", false, 1.0, 100.0 - 10.0 * 0.5},
        {"board, slope below θjb", "CUSTOM", "2", "custom", "4", "YES", true, 4.0 / 3.0, 100.0 - 10.0 * 8.0 / 6.0},
        {"board, slope above θjb", "CUSTOM", "2", "custom", "0.5", "YES", false, 0.0, 100.0 - 10.0 * 0.4},
        {"board NA with the board path on", "CUSTOM", "2", "NA", "0", "YES", false, 0.0, 100.0},
        {"θja 0 without board", "NA", "0", "STD", "0", "YES", false, 0.0, 100.0},
        {"θja and θjb 0", "CUSTOM", "0", "custom", "0", "YES", false, 0.0, 100.0},
        {"junction given", "CUSTOM", "2", "NONE", "0", "NO", false, 0.0, 100.0},
    };
    // The maximum ambient is 100 minus 10 W times the effective resistance. With the board path
    // that is θja and θjb in parallel: 2 and 4 give 8/6, hence about 86.67, and 2 and 0.5 give
    // 0.4, hence 96. A zero in either makes it 0 and leaves 100. Board and ambient are taken at
    // one temperature here, so the board entry of 30 plays no part.
    for (const CASE& c : cases)
    {
        MAIN_ENTRIES entries;
        entries.cooling_solution = c.cooling;
        entries.theta_ja = c.theta_ja;
        entries.board_model = c.board;
        entries.theta_jb = c.theta_jb;
        entries.auto_compute_tj = c.auto_compute;
        update(entries);
        EXPECT_EQ(m_manager.thermal_limit_exceeded(), c.exceeded) << c.label;
        EXPECT_NEAR(m_manager.get_thermal_limit_theta(), c.limit_theta, 1e-5) << c.label;
        EXPECT_NEAR(m_manager.get_max_ambient_temperature(), c.max_ambient, 1e-4) << c.label;
        // The inputs are given back.
        const PE_JX_LEAKAGE::THERMAL_VALUES& v = m_manager.top_level_leakage_pe()->get_thermal_values();
        EXPECT_EQ(v.input_temperature, 40.0) << c.label;
        EXPECT_EQ(v.auto_compute_tj, std::string(c.auto_compute) == "YES") << c.label;
    }
}

// Records the temperatures at which the total power is asked for, which fixes both their number
// and their order.
TEST_F(PeManagerJxThermalLimit, TheStepBelowTheMaximumIsASinglePrecisionHundredth)
{
    std::vector<double> temperatures;
    m_manager.m_total_power_at = [&](double t) {
        temperatures.push_back(t);
        return 10.0 + (t - 100.0);
    };
    update(MAIN_ENTRIES());
    ASSERT_EQ(temperatures.size(), 2U);
    EXPECT_EQ(temperatures[0], 100.0);
    // Compared exactly on purpose: 0.01F widened to double differs from 0.01 by about 2.2e-10,
    // which is far more than the rounding of a double near 100, so a double-precision step would
    // fail here.
    EXPECT_EQ(temperatures[1], 100.0 - static_cast<double>(0.01F));
}

TEST_F(PeManagerJxThermalLimit, FailuresKeepThePreviousLimit)
{
    // Sets up a limit that is exceeded, with the default θja of 3 and so a maximum ambient of 100
    // - 10 * 3 = 70. Both values differ from what a cleared result would hold, so they show
    // whether a later failure changed anything.
    rising_power();
    MAIN_ENTRIES exceeded;
    exceeded.cooling_solution = "CUSTOM";
    exceeded.board_model = "NONE";
    update(exceeded);
    ASSERT_TRUE(m_manager.thermal_limit_exceeded());

    struct CASE
    {
        const char* label;
        std::function<double(double)> power;
        const char* theta_ja;
        const char* board;
        const char* theta_jb;
        const char* text;
    };
    const auto rising = [](double t) { return 10.0 + (t - 100.0); };
    // The first two cases give a power difference of 0 and of -0.01. The unbounded one gives an
    // infinite difference, which passes that check, but 0.01 divided by infinity is a slope of 0
    // and is caught by the next one.
    const CASE cases[] = {
        // Without leakage the power does not rise with the junction.
        {"flat power", [](double) { return 10.0; }, "2", "NONE", "0", "power_delta > 0.0f"},
        {"falling power", [](double t) { return 10.0 - (t - 100.0); }, "2", "NONE", "0", "power_delta > 0.0f"},
        {"unbounded power", [](double t) { return t == 100.0 ? HUGE_VAL : 1.0; }, "2", "NONE", "0", "slope > 0.0f"},
        {"negative θja", rising, "-1", "NONE", "0", "theta_ja >= 0.0f"},
        {"negative θjb", rising, "2", "custom", "-1", "theta_jb >= 0.0f"},
    };
    for (const CASE& c : cases)
    {
        m_manager.m_total_power_at = c.power;
        MAIN_ENTRIES entries;
        entries.cooling_solution = "CUSTOM";
        entries.theta_ja = c.theta_ja;
        entries.board_model = c.board;
        entries.theta_jb = c.theta_jb;
        select(entries);
        top_level_element();
        // This step succeeds and replaces the power at the maximum, even with infinity. The limit
        // results must still hold their old values after the failure that follows.
        m_manager.update_thermal_results(s_main_type);
        expect_failure([&] { m_manager.update_thermal_limit_results(s_main_type); }, c.text);
        EXPECT_TRUE(m_manager.thermal_limit_exceeded()) << c.label;
        EXPECT_DOUBLE_EQ(m_manager.get_max_ambient_temperature(), 100.0 - 10.0 * 3.0) << c.label;
    }
}

// The top-level element has no supplies and no children, so its leakage is 0 at both temperatures.
// The difference is 0 and the limit step fails instead of dividing by it.
TEST_F(PeManagerJxThermalLimit, ATreeThatDoesNotLeakHasNoLimit)
{
    // The power is the tree's leakage alone, and the tree leaks nothing.
    m_manager.m_total_power_at = [this](double) { return m_manager.top_level_leakage_pe()->get_total_leakage_power(); };
    select(MAIN_ENTRIES());
    top_level_element();
    m_manager.update_thermal_results(s_main_type);
    expect_failure([&] { m_manager.update_thermal_limit_results(s_main_type); }, "power_delta > 0.0f");
}

} // namespace
