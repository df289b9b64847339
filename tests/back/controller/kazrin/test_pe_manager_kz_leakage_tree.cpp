// The leakage tree of a Kazrin device: which element makers each rail of the
// selected part reaches, at which voltage; the top-level leakage element; the
// pattern-dependent leakage elements and the plain supply element.

#include "kazrin/pe_manager_kz.h"

#include "current_dir.h"
#include "default_thermal_model.h"
#include "ini_settings.h"
#include "make_field_value.h"
#include "pe_test_trees.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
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

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The configuration type name that the synthetic-data tests hand to the manager, both for whole
// builds and for direct calls of one maker, so that elements made by separate calls in one test
// land under the same type.
const std::string s_leakage = "leakage";

// The Kazrin manager with a main configuration that a test writes, which
// records the calls of the element makers instead of making elements (unless
// asked to make them).
class KZ_TREE_TEST_MANAGER : public PE_MANAGER_KZ
{
public:
    // The selection, 85 C, and the int fields given (e.g. voltages).
    void select(const std::vector<std::pair<std::string, int>>& int_fields = {}, bool vid = false)
    {
        // The selection lives in a fresh main configuration rather than being edited in place, so
        // fields left out of a call, such as a rail voltage, are truly absent and the manager has
        // to fall back to its defaults.
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        // These values must match the path that device_data() writes: family Fam, device D,
        // transceiver grade X1, package P, temperature grade T. KZ4 is the root name of
        // s_leakage_tree. Changing one side alone makes the lookup of the part or of its leakage
        // tree miss.
        const std::pair<const char*, std::string> fields[] = {{"family", "Fam"},    {"device", "D"},
                                                              {"xcvr_grade", "X1"}, {"package", "P"},
                                                              {"temp_grade", "T"},  {"hidden_base_device", "KZ4"},
                                                              {"power_char", "NOM"}};
        for (const auto& field : fields)
            config->add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::STRING, field.second));
        config->add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "85"));
        config->add_field(FIELD_TYPE_ID("main", "vid_enabled"),
                          make_value(FIELD_DATA_TYPE::BOOL, vid ? "true" : "false"));
        // Added last and as INT, the type in which the rail voltages are read. A pair such as
        // vccp_voltage and 900 becomes the field main/vccp_voltage. Values are passed on
        // unchecked, so a test can also give 0 or -1.
        for (const auto& field : int_fields)
            config->add_field(FIELD_TYPE_ID("main", field.first),
                              make_value(FIELD_DATA_TYPE::INT, std::to_string(field.second)));
        // The list is emptied before the push so that a second select() replaces the former
        // selection instead of adding a second configuration beside it. The list takes ownership;
        // main() then hands out a plain pointer, which a later select() invalidates.
        CONFIGURATION_LIST& list = m_configurations[get_thermal_calculations_config_type()];
        list.clear();
        list.push_back(std::move(config));
    }
    ZAN_CONFIGURATION* main() { return get_main_configuration(); }

    // Runs the real traversal of the rails. The makers it calls are virtual, so they arrive in the
    // overrides below, which by default only note the call.
    void build() { build_leakage_power_elements(s_leakage, 0, main()); }

    // A group of a plain element of the named type under another
    // configuration type.
    void add_group(const std::string& type_name, uint32_t instances)
    {
        // A bare element with its own instance number, of the type that the name resolves to. The
        // instances count belongs to the group, not to the element, so two calls with 10 give two
        // groups of ten and not one of twenty.
        auto element = std::make_unique<PE>(static_cast<int>(next_instance_number()), node_type(type_name.c_str()),
                                            nullptr, nullptr);
        m_power_elements["block_rows"][0].push_back(PE_GROUP(std::move(element), instances, ""));
        // The group was pushed straight into m_power_elements, so what the manager keeps for this
        // type has to be dropped by hand before the blocks are counted.
        forget_kept_type("block_rows");
    }

    // Writes the member directly. Call it before the top-level element is made, since that element
    // is expected to carry this list.
    void set_vid(const std::vector<UTN_MICRO_TNODES_ENUM>& rails) { m_vid_rails = rails; }

    // Dereferences the top-level element, so the real set_top_level_leakage_attributes must have
    // run first; the recording override makes no element. The links come back as a copy, but the
    // element pointers in them point at the manager's elements and are good while the manager
    // lives.
    std::vector<PE_BASE::LINK> below_top() const { return m_top_level_leakage_pe->get_linked_power_elements(); }
    PE_JX_LEAKAGE* top() const { return m_top_level_leakage_pe; }

    void set_top_level_leakage_attributes(const std::string& config_type,
                                          int config_id,
                                          ZAN_CONFIGURATION* main_config) override
    {
        // The flag matters for virtual calls, such as those made from inside the base class. A
        // test that writes PE_MANAGER_KZ:: before the method name bypasses this override whatever
        // the flag says.
        if (m_real_makers)
            return PE_MANAGER_KZ::set_top_level_leakage_attributes(config_type, config_id, main_config);
        m_calls.push_back("top");
    }
    void add_power_supply_with_voltage(const std::string& config_type,
                                       int config_id,
                                       ZAN_CONFIGURATION* main_config,
                                       const std::string& rail,
                                       int voltage_mv) override
    {
        if (m_real_makers)
            return PE_MANAGER_KZ::add_power_supply_with_voltage(config_type, config_id, main_config, rail, voltage_mv);
        record("supply", rail, voltage_mv);
    }
    void create_pattern_dependent_leakage_pes(const std::string& config_type,
                                              int config_id,
                                              ZAN_CONFIGURATION* main_config,
                                              const std::vector<PDL_PE_COUNT>& counts,
                                              const std::string& rail,
                                              int voltage_mv) override
    {
        if (m_real_makers)
            return PE_MANAGER_KZ::create_pattern_dependent_leakage_pes(config_type, config_id, main_config, counts,
                                                                       rail, voltage_mv);
        // The counts are left out of the record, so tests on recorded calls check only the rail
        // and voltage. The numbers themselves are checked with the real maker in
        // PatternDependentElementsCountTheBlocks.
        record("pdl", rail, voltage_mv);
    }
    void create_velot3_tile_leakage_pes(const std::string&,
                                        int,
                                        const ZAN_CONFIGURATION&,
                                        const std::string& rail,
                                        int voltage_mv,
                                        bool in_powerup_rails) override
    {
        // This maker and those below have no real mode: they record even when m_real_makers is
        // set. The label keeps the power-up flag visible, so a rail treated as the wrong kind
        // shows up as a different string.
        record(in_powerup_rails ? "vt3-powerup" : "vt3", rail, voltage_mv);
    }
    void create_hbm_leakage_pes(const std::string&,
                                int,
                                const ZAN_CONFIGURATION&,
                                const std::string& rail,
                                int v) override
    {
        record("hbm", rail, v);
    }
    void create_heat_source_leakage_pes(const std::string&,
                                        int,
                                        const ZAN_CONFIGURATION&,
                                        const std::string& rail,
                                        int v) override
    {
        record("hs", rail, v);
    }
    void add_block_package_net_supplies(const std::string&,
                                        int,
                                        const ZAN_CONFIGURATION&,
                                        const std::string& rail,
                                        int v) override
    {
        record("pkg", rail, v);
    }
    void create_xcvr_die_digital_leakage_pes(const std::string&,
                                             int,
                                             const ZAN_CONFIGURATION&,
                                             const std::string& rail,
                                             int v) override
    {
        record("digital", rail, v);
    }
    void create_xcvr_die_analog_leakage_pes(const std::string&,
                                            int,
                                            const ZAN_CONFIGURATION&,
                                            const std::string& rail) override
    {
        // This maker is given no voltage, so its entry is just the name and the rail, for example
        // "analog vccer", and does not go through record().
        m_calls.push_back("analog " + rail);
    }

    // The calls in the order they were made. A build puts "top" at index 0, which is why tests
    // read the first maker call of a single rail with at(1).
    std::vector<std::string> m_calls;
    // Off by default, so a build needs neither leakage data for the rail nor a top-level element
    // to link to. Tests that inspect elements switch it on before calling the makers.
    bool m_real_makers = false;

private:
    void record(const std::string& what, const std::string& rail, int voltage_mv)
    {
        // Gives entries such as "supply vccp 900": maker, rail as the manager passed it, and
        // millivolts. The expected lists in the tests repeat this format exactly.
        m_calls.push_back(what + " " + rail + " " + std::to_string(voltage_mv));
    }
};

std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    // A childless XML element with its value and data type as attributes. The text is not escaped,
    // so values must be free of quotes and markup characters.
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

std::string twice(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    // The same element with a copy of itself as its child, so the value can be read both from the
    // node and from its first child. For POWER_MODEL and Final this gives a POWER_MODEL node of
    // value Final that holds another one of value Final.
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\">" + node(tag, value, type) + "</" + tag +
           ">";
}

// One rail: its regions, voltages, continuous default (0: none) and parent
// ("": none).
std::string rail(const std::string& name,
                 const std::vector<std::string>& regions,
                 const std::vector<int>& voltages,
                 int continuous_default = 0,
                 const std::string& parent = "")
{
    // An empty node would give its own tag as value: leave it out.
    std::string text = "<RAIL VALUE=\"" + name + "\" DATA_TYPE=\"string\">";
    if (!regions.empty())
    {
        text += "<REGIONS>";
        for (const std::string& region : regions)
            text += node("REGION", region);
        text += "</REGIONS>";
    }
    // The order given is kept in the file, and it matters: some rails fall back to their first
    // listed voltage. An empty list leaves the whole VOLTAGES node out, which is how the tests
    // describe a rail without voltages.
    if (!voltages.empty())
    {
        text += "<VOLTAGES>";
        for (const int voltage : voltages)
            text += node("VOLTAGE", std::to_string(voltage), "int");
        text += "</VOLTAGES>";
    }
    // Since 0 means "no default" here, a continuous default of 0 mV cannot be expressed with this
    // helper.
    if (continuous_default != 0)
        text += node("CONTINUOUS_VOLTAGE_DEFAULT", std::to_string(continuous_default), "int");
    if (!parent.empty())
        text += node("PARENT_RAIL", parent);
    return text + "</RAIL>";
}

// Device "D" of family "Fam" with the rails; no power-mode dies.
std::string device_data(const std::string& rails, bool hbm)
{
    // POWER_MODEL Final and MKTG_SPEED_GRADE 1 choose the branch Final, 1 in s_leakage_tree. That
    // is why pdl_leakage_2, which sits under grade 2, must not turn up in the results.
    const std::string grade = "<TEMPERATURE_GRADES><TEMPERATURE_GRADE VALUE=\"T\" DATA_TYPE=\"string\">" +
                              twice("POWER_MODEL", "Final") + twice("MKTG_SPEED_GRADE", "1", "int") + "<RAILS>" +
                              rails + "</RAILS></TEMPERATURE_GRADE></TEMPERATURE_GRADES>";
    const std::string package = "<PACKAGE VALUE=\"P\" DATA_TYPE=\"string\"><PACKAGE_RESOURCE_COUNTS>" +
                                node("K4293A", "0", "int") + node("K6604A", "0", "int") + "</PACKAGE_RESOURCE_COUNTS>" +
                                grade + "</PACKAGE>";
    // The nesting from FAMILY down to RAILS follows the fields that select() sets, one level for
    // each. SUPPORT_HBM sits on the device, above the grades and packages, so it holds for the
    // part as a whole.
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D\" DATA_TYPE=\"string\">" +
           twice("SUPPORT_HBM", hbm ? "true" : "false", "bool") +
           "<XCVR_GRADES><XCVR_GRADE VALUE=\"X1\" DATA_TYPE=\"string\"><PACKAGES>" + package +
           "</PACKAGES></XCVR_GRADE></XCVR_GRADES></DEVICE></DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

// Under KZ4 (Final, grade 1): pdl_leakage_0 on vccl and vccp, pdl_leakage_1
// on vccp only; pdl_leakage_2 only under grade 2.
const char* const s_leakage_tree = R"(KZ4
  pdl_leakage_0
    Final
      1
        vccl = 1
        vccp = 1
  pdl_leakage_1
    Final
      1
        vccp = 1
  pdl_leakage_2
    Final
      2
        vccl = 1
)";

class PeManagerKzLeakageTree : public ::testing::Test
{
protected:
    // The initialisers read m_work.path(), so m_work has to be declared before the other two
    // members. Destruction runs in reverse, so the current directory and the environment variable
    // are handled before the temporary directory goes.
    PeManagerKzLeakageTree() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string()) {}
    // The cache outlives the fixture. Without this, a later test could be served the leakage tree
    // of this one.
    ~PeManagerKzLeakageTree() override { power_dag_cache().clear(); }

    // Writes a complete data directory for one part and loads it. It must come before the manager
    // is used, and a test may call it repeatedly: each run overwrites devices.wtrdb with the new
    // rails.
    void load(const std::string& rails, bool hbm = false)
    {
        m_work.write("devices.wtrdb", device_data(rails, hbm));
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        m_work.write("wtr/engine/pdb/ddb_kazrin_device_leakage_pwr.pdb", s_leakage_tree);
        copy_default_thermal_model(m_work);
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
        // Cleared after the files are written, so the next lookup reads the leakage tree from this
        // directory and not one kept from earlier.
        power_dag_cache().clear();
    }

    // The calls of one build of the rails with the int fields.
    std::vector<std::string> calls(const std::string& rails,
                                   const std::vector<std::pair<std::string, int>>& fields = {},
                                   bool hbm = false)
    {
        // Data first, then a new manager, so neither recorded calls nor selections carry over when
        // one test compares several rails or field sets.
        load(rails, hbm);
        KZ_TREE_TEST_MANAGER manager;
        manager.select(fields);
        manager.build();
        return manager.m_calls;
    }

    // The failure of one build.
    std::string failure(const std::string& rails, const std::vector<std::pair<std::string, int>>& fields = {})
    {
        load(rails);
        KZ_TREE_TEST_MANAGER manager;
        manager.select(fields);
        // Only build() runs inside the lambda, so an error in loading or selecting is not mistaken
        // for the expected one. The tests compare the result with the text of the condition that
        // failed.
        return failure_message([&] { manager.build(); });
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
};

typedef std::vector<std::string> CALLS;

TEST_F(PeManagerKzLeakageTree, SkippedRailsGetNothingWhateverTheirCase)
{
    // The names mix upper and lower case on purpose, and the recorded names are expected in lower
    // case. VCCP is the control: it shows that the build went on past the four skipped rails and
    // did not just stop.
    const std::string rails = rail("VCCA_UIB", {"DEFAULT"}, {}) + rail("Vcca_Esram", {"DEFAULT"}, {}) +
                              rail("vccpd_vl", {"DEFAULT"}, {}) + rail("VDD33", {"DEFAULT"}, {}) +
                              rail("VCCP", {"DEFAULT"}, {900});
    // The skipped rails have no voltages, which would fail if they were read.
    EXPECT_EQ(calls(rails), (CALLS{"top", "supply vccp 900", "hs vccp 900", "pdl vccp 900", "digital vccp 900"}));
}

TEST_F(PeManagerKzLeakageTree, ARailWithoutVoltagesFails)
{
    // The counterpart of the skipped rails above: VCCP is not skipped, so its missing voltage list
    // is read and the build fails on the condition that guards it.
    EXPECT_EQ(failure(rail("VCCP", {"DEFAULT"}, {})), "list_of_voltages.size() > 0");
}

TEST_F(PeManagerKzLeakageTree, TheVoltageComesFromTheFieldsOrTheDefault)
{
    // Two voltages and no default make the choice ambiguous, so the build must fail unless a field
    // decides. With a single listed voltage the same rail would build without a field, as other
    // tests here show.
    const std::string two = rail("VCCP", {"DEFAULT"}, {800, 900});
    const std::string failure_text = "!multiple_voltages || has_default || !using_default";
    EXPECT_EQ(failure(two), failure_text);
    EXPECT_EQ(calls(two, {{"vccp_voltage", 900}}).at(1), "supply vccp 900");
    // A field of 0 is taken as it is.
    EXPECT_EQ(calls(two, {{"vccp_voltage", 0}}).at(1), "supply vccp 0");
    // A negative field stands for the default, which this rail lacks.
    EXPECT_EQ(failure(two, {{"vccp_voltage", -1}}), failure_text);
    // "vccn" counts as having a default: its first voltage.
    EXPECT_EQ(calls(rail("VCCN", {"DEFAULT"}, {1200, 1800})).at(1), "supply vccn 1200");
    // A continuous default.
    EXPECT_EQ(calls(rail("VCCP", {"DEFAULT"}, {800, 900}, 850)).at(1), "supply vccp 850");
    // "vcc" takes the core-logic rail's field; so does an HPS rail whose own
    // field holds 0.
    EXPECT_EQ(calls(rail("VCC", {"DEFAULT"}, {800, 900}), {{"vcc_voltage", 900}, {"vccl_voltage", 800}}).at(1),
              "supply vcc 800");
    // Here 0 does not count as a setting, unlike for vccp above: the HPS rail moves on to
    // vccl_voltage and gets 850. As 850 is not among the listed 800 and 900, this also shows that
    // a field need not hold a listed voltage.
    EXPECT_EQ(calls(rail("VCCL_HPS", {"DEFAULT"}, {800, 900}), {{"vccl_hps_voltage", 0}, {"vccl_voltage", 850}}).at(1),
              "supply vccl_hps 850");
    // A nonzero field of the rail itself wins: 900 is used and the 850 of vccl_voltage is ignored.
    EXPECT_EQ(
        calls(rail("VCCL_HPS", {"DEFAULT"}, {800, 900}), {{"vccl_hps_voltage", 900}, {"vccl_voltage", 850}}).at(1),
        "supply vccl_hps 900");
}

TEST_F(PeManagerKzLeakageTree, TheParentRailsFieldServesAndMustAgree)
{
    // Two voltages and no default, so the build can only succeed if a field supplies the value.
    // That proves the parent's field was really used in the next line, where vccer has no field of
    // its own.
    const std::string child = rail("VCCER", {"DEFAULT"}, {900, 1030}, 0, "VCCERT");
    EXPECT_EQ(calls(child, {{"vccert_voltage", 1030}}).at(1), "supply vccer 1030");
    EXPECT_EQ(calls(child, {{"vccer_voltage", 900}, {"vccert_voltage", 900}}).at(1), "supply vccer 900");
    // The rail's own field does not simply override the parent's: 900 against 1030 is an error.
    // This differs from the HPS rail and vccl_voltage, where two different values are accepted.
    EXPECT_EQ(failure(child, {{"vccer_voltage", 900}, {"vccert_voltage", 1030}}),
              "voltage_in_cfg == voltage_fv->get_value_int()");
}

TEST_F(PeManagerKzLeakageTree, RegionsCallTheirMakers)
{
    // None of these rails has the DEFAULT region, so no "supply" entry may appear. Several regions
    // of one kind must still give a single call: vccer lists three HSSI regions but gets one
    // "analog" entry, and LEFT with RIGHT gives one "digital" entry.
    const std::string rails =
        rail("VCCIO", {"IO"}, {1200}) + rail("VCCER", {"HSSI_0", "HSSI_1_3", "OTHER", "HSSI_1_11"}, {900}) +
        rail("VCCN3V_IO", {"LEFT", "RIGHT"}, {1800, 3000}) + rail("VCCIO_UIB", {"UIB_0_0", "UIB_1_1"}, {1200});
    // With no field set, vccn3v_io comes out at 3000, the second of its two voltages, and not at
    // the first as vccn does. vccio_uib leaves no trace because the device has no HBM.
    EXPECT_EQ(calls(rails), (CALLS{"top", "pkg vccio 1200", "analog vccer", "digital vccn3v_io 3000"}));
    EXPECT_EQ(calls(rails, {}, true),
              (CALLS{"top", "pkg vccio 1200", "analog vccer", "digital vccn3v_io 3000", "hbm vccio_uib 1200"}));
}

TEST_F(PeManagerKzLeakageTree, AnIoRailTakesItsDefaultVoltage)
{
    // The field says 1800, but an IO region uses the rail's own default, here its single voltage
    // of 1200.
    EXPECT_EQ(calls(rail("VCCIO", {"IO"}, {1200}), {{"vccio_voltage", 1800}}), (CALLS{"top", "pkg vccio 1200"}));
    // With two voltages and no default, the field of 1800 does not help. The condition is also the
    // shorter one, without the using_default part that lets a field decide for core rails.
    EXPECT_EQ(failure(rail("VCCIO", {"IO"}, {1200, 1800}), {{"vccio_voltage", 1800}}),
              "!multiple_voltages || has_default");
}

TEST_F(PeManagerKzLeakageTree, TheCoreRegionCallsInOrderAndSkipsTheSupplyOfSomeRails)
{
    // The complete core-region sequence, with HBM on so that its call appears between the supply
    // and the heat sources. The whole list is compared, so a change in call order fails the test
    // too.
    EXPECT_EQ(calls(rail("VCCP", {"DEFAULT"}, {900}), {}, true),
              (CALLS{"top", "supply vccp 900", "hbm vccp 900", "hs vccp 900", "pdl vccp 900", "digital vccp 900"}));
    // vccet gets the same later calls but no "supply" entry. The bundled test lists this rail in
    // without_supply for the same reason.
    EXPECT_EQ(calls(rail("VCCET", {"DEFAULT"}, {1030})),
              (CALLS{"top", "hs vccet 1030", "pdl vccet 1030", "digital vccet 1030"}));
}

TEST_F(PeManagerKzLeakageTree, ThirdGenerationRailsGoToTheTileBuilderFirst)
{
    // The rails of this test have no regions, so whatever is recorded after "top" cannot come from
    // the region makers.
    EXPECT_EQ(calls(rail("VCCL", {}, {800, 900}), {{"vccl_voltage", 850}}), (CALLS{"top", "vt3 vccl 850"}));
    // A power-up rail may lack a voltage; "vcc" is not among these rails.
    EXPECT_EQ(calls(rail("VCCEHT", {}, {950, 1120})), (CALLS{"top", "vt3-powerup vcceht 950"}));
    // Two voltages, no field and no default would fail if a voltage were looked up. The build
    // passes with just "top", so this rail is left alone.
    EXPECT_EQ(calls(rail("VCC", {}, {800, 900})), (CALLS{"top"}));
    // Same ambiguity as vcceht above, but vccpd is not a power-up rail, so the exception for those
    // does not apply and the build fails.
    EXPECT_EQ(failure(rail("VCCPD", {}, {1200, 1800})),
              "!multiple_voltages || has_default || !using_default || in_powerup_rails");
}

TEST_F(PeManagerKzLeakageTree, WithoutConfigurationFails)
{
    load(rail("VCCP", {"DEFAULT"}, {900}));
    KZ_TREE_TEST_MANAGER manager;
    manager.select();
    // The makers are in recording mode here and accept a null configuration, so this failure comes
    // from the build's own check. The next line tests the check of the real top-level maker
    // separately.
    expect_failure([&] { manager.build_leakage_power_elements(s_leakage, 0, nullptr); }, "config");
    expect_failure([&] { manager.PE_MANAGER_KZ::set_top_level_leakage_attributes(s_leakage, 0, nullptr); }, "config");
}

TEST_F(PeManagerKzLeakageTree, TheTopLevelElementCarriesThePartAndTheVidState)
{
    load(rail("VCCP", {"DEFAULT"}, {900}));
    for (const bool vid : {false, true})
    {
        // A new manager for each VID state is needed, because a manager accepts one top-level
        // element and refuses the next, as the end of the loop checks.
        KZ_TREE_TEST_MANAGER manager;
        manager.m_real_makers = true;
        manager.select({}, vid);
        manager.set_vid({node_type("vccl")});
        manager.PE_MANAGER_KZ::set_top_level_leakage_attributes(s_leakage, 0, manager.main());
        const PE_JX_LEAKAGE& top = *manager.top();
        // Compared as an ordered list, so the order of the attributes counts as well as their
        // values. Note the translation: the configuration says NOM, the element says TYPICAL.
        // Final and 1 come from the temperature grade in device_data().
        std::vector<std::pair<std::string, std::string>> expected = {
            {PE_JX_LEAKAGE::s_device, "D"},
            {PE_JX_LEAKAGE::s_base_device, "KZ4"},
            {PE_JX_LEAKAGE::s_power_characteristics, "TYPICAL"},
            {PE_JX_LEAKAGE::s_binning, "Final"},
            {PE_JX_LEAKAGE::s_mktg_speed_grade, "1"},
            {PE_JX_LEAKAGE::s_power_model, "Final"}};
        // The two VID attributes come last and exist only when VID is on; when it is off they are
        // absent, not set to a "no" value. The list of VID rails, checked below, is carried in
        // both cases.
        if (vid)
        {
            expected.emplace_back(PE_JX_LEAKAGE::s_supports_vid, PE_JX_LEAKAGE::s_yes);
            expected.emplace_back(PE_JX_LEAKAGE::s_vid_setting, PE_JX_LEAKAGE::s_on);
        }
        std::vector<std::pair<std::string, std::string>> attributes(top.get_attributes().begin(),
                                                                    top.get_attributes().end());
        EXPECT_EQ(attributes, expected) << vid;
        EXPECT_TRUE(top.get_contains_zano_info());
        EXPECT_EQ(top.get_global_heat_source().str(), "u0");
        EXPECT_EQ(top.get_local_heat_source().str(), "");
        EXPECT_EQ(top.get_vid_rails(), std::vector<UTN_MICRO_TNODES_ENUM>{node_type("vccl")});
        EXPECT_EQ(top.get_vid_voltage(), -1);
        // A second top-level element is refused.
        expect_failure([&] { manager.PE_MANAGER_KZ::set_top_level_leakage_attributes(s_leakage, 0, manager.main()); },
                       "m_top_level_leakage_pe == nullptr");
    }
}

TEST_F(PeManagerKzLeakageTree, PatternDependentElementsCountTheBlocks)
{
    // vccio is loaded although s_leakage_tree has no entry for it: the maker must then add nothing
    // for that rail, rather than fail.
    load(rail("VCCL", {"DEFAULT"}, {800}) + rail("VCCP", {"DEFAULT"}, {900}) + rail("VCCIO", {"DEFAULT"}, {900}));
    for (const bool disabled : {false, true})
    {
        // Declared inside the loop body so that the switched setting ends with its own round and
        // cannot leak into other tests.
        SCOPED_INI_SETTINGS ini;
        if (disabled)
            ini.switch_on(INI_SETTINGS::s_disable_pdl_leakage);
        KZ_TREE_TEST_MANAGER manager;
        manager.m_real_makers = true;
        manager.select();
        // Two equal groups instead of one of twenty, to tell rounding per group from rounding the
        // total: 10 x 23.431 is 234.31, rounded to 234, and twice that is 468, while 20 x 23.431
        // is 468.62 and would round to 469.
        manager.add_group("ram_block", 10);
        manager.add_group("ram_block", 10);
        manager.PE_MANAGER_KZ::set_top_level_leakage_attributes(s_leakage, 0, manager.main());
        std::vector<PDL_PE_COUNT> counts;
        // Must run after the groups are added, since the counts are taken from them. One set of
        // counts then serves the three rails.
        manager.get_pdl_pe_counts(s_leakage, {5997, 5998, 3991, 3990}, counts);
        for (const char* rail_name : {"vccl", "vccp", "vccio"})
            manager.PE_MANAGER_KZ::create_pattern_dependent_leakage_pes(s_leakage, 0, manager.main(), counts, rail_name,
                                                                        900);
        std::vector<std::string> found;
        for (const PE_BASE::LINK& link : manager.below_top())
        {
            const auto* pe = static_cast<const PE_JX_LEAKAGE*>(link.element);
            // The flag tells these links from that of the plain supply element, for which
            // ThePlainSupplyElement expects false.
            EXPECT_TRUE(link.flag);
            EXPECT_EQ(pe->get_global_heat_source().str(), "u0");
            EXPECT_EQ(pe->get_attribute_value("num_hs"), std::to_string(pe->get_count()));
            EXPECT_EQ(pe->get_power_supplies().size(), 1U);
            found.push_back(pe->get_name() + " " + utn_get_debug_string(pe->get_type()) + " " +
                            std::to_string(pe->get_count()));
        }
        // Switching the leakage off does not remove the elements: they remain with a count of 0,
        // and the _aux companions are not made. pdl_leakage_1 appears for vccp alone because the
        // tree lists no other rail under it.
        if (disabled)
            EXPECT_EQ(found, (CALLS{"vccl pdl_leakage_0 0", "vccp pdl_leakage_0 0", "vccp pdl_leakage_1 0"}));
        else
            // Two groups of ten RAM blocks, each rounded on its own: 10 x 23.431
            // and 10 x 42.12, twice.
            EXPECT_EQ(found, (CALLS{"vccl pdl_leakage_0 468", "vccl pdl_leakage_0_aux 1", "vccp pdl_leakage_0 468",
                                    "vccp pdl_leakage_0_aux 1", "vccp pdl_leakage_1 842", "vccp pdl_leakage_1_aux 1"}));
    }
}

TEST_F(PeManagerKzLeakageTree, ThePlainSupplyElement)
{
    load(rail("VCCP", {"DEFAULT"}, {900}));
    KZ_TREE_TEST_MANAGER manager;
    manager.m_real_makers = true;
    manager.select();
    manager.PE_MANAGER_KZ::set_top_level_leakage_attributes(s_leakage, 0, manager.main());
    manager.PE_MANAGER_KZ::add_power_supply_with_voltage(s_leakage, 0, manager.main(), "vccp", 900);
    // The negative voltage must be refused before anything is linked: the size check that follows
    // still finds just the element from the first call.
    expect_failure(
        [&] { manager.PE_MANAGER_KZ::add_power_supply_with_voltage(s_leakage, 0, manager.main(), "vccp", -1); },
        "voltage >= 0");
    ASSERT_EQ(manager.below_top().size(), 1U);
    const auto* pe = static_cast<const PE_JX_LEAKAGE*>(manager.below_top().front().element);
    EXPECT_FALSE(manager.below_top().front().flag);
    EXPECT_EQ(pe->get_name(), "vccp");
    EXPECT_EQ(pe->get_type(), 3059);
    EXPECT_EQ(pe->get_global_heat_source().str(), "u0");
    const auto supply = mtl_hash_begin(pe->get_power_supplies());
    // The iterator is dereferenced only after this check; for an empty table that would be
    // undefined. With exactly one entry, the unspecified order of a hash table does not matter
    // either.
    ASSERT_EQ(pe->get_power_supplies().size(), 1U);
    EXPECT_EQ(supply->first, node_type("vccp"));
    EXPECT_EQ(supply->second, 900);
}

const std::string s_bundled_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
// The fixed part of the path to the sample devices; find() appends the rest. The family name must
// equal the one in KZ_BUNDLED_TREE_MANAGER::select(), or the expectations and the manager would
// look at different parts.
const std::vector<std::string> s_bundled_devices_path = {"ROOT", "ZAN_DATA", "FAMILIES", "Talvex 10", "DEVICES"};

// A Kazrin manager on the bundled data whose main configuration selects one
// sample part at its nominal voltages and 85 C, with an empty design.
class KZ_BUNDLED_TREE_MANAGER : public PE_MANAGER_KZ
{
public:
    // The arguments name one part by the texts read from the data. Rail voltages are not set here,
    // so set_voltage() has to follow for rails whose voltage would otherwise be ambiguous.
    void select(const std::string& device,
                const std::string& base_device,
                const std::string& xcvr_grade,
                const std::string& package,
                const std::string& temp_grade)
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        const std::pair<const char*, std::string> fields[] = {
            {"family", "Talvex 10"}, {"device", device},         {"xcvr_grade", xcvr_grade},
            {"package", package},    {"temp_grade", temp_grade}, {"hidden_base_device", base_device},
            {"power_char", "NOM"}};
        for (const auto& field : fields)
            config->add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::STRING, field.second));
        config->add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "85"));
        config->add_field(FIELD_TYPE_ID("main", "vid_enabled"), make_value(FIELD_DATA_TYPE::BOOL, "false"));
        config->add_field(FIELD_TYPE_ID("xcvr", "unused_hssi_banks_treatement"),
                          make_value(FIELD_DATA_TYPE::STRING, "POWER_UP_MIN_LEAKAGE"));
        // As in the synthetic manager, clearing first makes the new configuration the only one of
        // its type.
        CONFIGURATION_LIST& list = m_configurations[get_thermal_calculations_config_type()];
        list.clear();
        list.push_back(std::move(config));
    }
    void set_voltage(const std::string& field, int voltage_mv)
    {
        ZAN_CONFIGURATION* config = get_main_configuration();
        const FIELD_TYPE_ID id("main", field);
        // An existing field is changed in place and a missing one is added, so the method can be
        // called repeatedly for one rail. It needs a main configuration, so select() comes first.
        if (config->field_exists(id))
            config->get_field_value(id)->set_value_int(voltage_mv);
        else
            config->add_field(id, make_value(FIELD_DATA_TYPE::INT, std::to_string(voltage_mv)));
    }
    // The groups that rebuild_leakage_power_elements() leaves behind. The reference points into
    // the manager, so read it after the rebuild and while the manager lives.
    const PE_GROUPS& tree() { return m_power_elements[get_thermal_calculations_config_type()][0]; }
};

class PeManagerKzLeakageTreeBundled : public ::testing::Test
{
protected:
    PeManagerKzLeakageTreeBundled() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", s_bundled_data_dir)
    {
        // Cleared on the way in as well as on the way out, so that a tree cached from a test's
        // temporary directory is not used with the bundled data.
        power_dag_cache().clear();
    }
    ~PeManagerKzLeakageTreeBundled() override { power_dag_cache().clear(); }

    // Gives null when a step of the path is absent, which the test uses for optional nodes such as
    // PARENT_RAIL. The pointer leads into the tree held by m_root and must not outlive the
    // fixture.
    const MORAVEL_DEVICE_DATA_NODE* find(const std::vector<std::string>& below_devices) const
    {
        std::vector<std::string> path = s_bundled_devices_path;
        path.insert(path.end(), below_devices.begin(), below_devices.end());
        return MORAVEL_DEVICE_DATA::find_node(m_root.get(), path, MORAVEL_DEVICE_DATA::FIND_NULL);
    }
    std::vector<std::string> children(const std::vector<std::string>& below_devices) const
    {
        std::vector<std::string> texts;
        const MORAVEL_DEVICE_DATA_NODE* parent = find(below_devices);
        // A missing node gives an empty list, just like a node without children. Loops over
        // optional lists then simply do nothing, but a caller that takes front() needs a node that
        // is known to have a child.
        if (parent != nullptr)
        {
            for (const auto& child : parent->get_children())
                texts.push_back(child->get_value()->value_to_string());
        }
        return texts;
    }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
    // Has to stay after m_common_dir: members are initialised in the order of declaration, and the
    // load must see WTR_COMMON_DIR already pointing at the bundled data.
    std::shared_ptr<const MORAVEL_DEVICE_DATA_NODE> m_root = MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
};

// Every sample part builds its tree at nominal voltages: one plain supply
// element per core-region rail that has one, at the voltage its field (or its
// parent's, or its first listed voltage) gives; one element per block that
// the I/O rails' package nets reach; a heat source on every element; and
// 1 to 5 W of leakage at 85 C.
TEST_F(PeManagerKzLeakageTreeBundled, EverySamplePartBuildsTheTreeItsRailsPredict)
{
    // Rails of the sample data whose core region has no plain supply element.
    const std::set<std::string> without_supply = {"vccet", "vcc_hssi"};
    // Counts the parts really visited. The loops run over what the data holds, so with nothing
    // found they would pass without checking; the last line of the test prevents that.
    unsigned parts = 0;
    for (const std::string& device : children({}))
    {
        const std::string base_device =
            MORAVEL_DEVICE_DATA::get_value(find({device}), {"BASE_DEVICE"}, MORAVEL_DEVICE_DATA::FIND_THROW)
                ->value_to_string();
        for (const std::string& grade : children({device, "XCVR_GRADES"}))
        {
            for (const std::string& package : children({device, "XCVR_GRADES", grade, "PACKAGES"}))
            {
                const std::vector<std::string> package_path = {device, "XCVR_GRADES", grade, "PACKAGES", package};
                std::vector<std::string> grades_path = package_path;
                grades_path.push_back("TEMPERATURE_GRADES");
                // One temperature grade per package is built, the first in the data.
                const std::string temp_grade = children(grades_path).front();
                std::vector<std::string> rails_path = grades_path;
                rails_path.insert(rails_path.end(), {temp_grade, "RAILS"});
                const std::string label = device + " " + grade + " " + package;
                ++parts;

                KZ_BUNDLED_TREE_MANAGER manager;
                manager.select(device, base_device, grade, package, temp_grade);
                // The Main page's voltage fields at their rails' first
                // voltages.
                const auto first_voltage = [&](const std::string& rail_name) {
                    // Reads the data directly and not through the manager, so the expected
                    // voltages do not depend on the code under test. The rail name is used in the
                    // spelling of the data, as it is part of the path.
                    std::vector<std::string> voltages_path = rails_path;
                    voltages_path.insert(voltages_path.end(), {rail_name, "VOLTAGES"});
                    return std::stoi(children(voltages_path).front());
                };
                std::map<std::string, int> fields;
                for (const char* rail_name : {"VCCL", "VCCIO", "VCCEHT"})
                {
                    // The same value goes into the expectation and into the manager. If only one
                    // of the two were changed, the comparison of the supplies would fail for these
                    // rails and for those that have them as parent.
                    fields[HELPERS::to_lower(rail_name)] = first_voltage(rail_name);
                    manager.set_voltage(HELPERS::to_lower(rail_name) + "_voltage", first_voltage(rail_name));
                }
                // Each rail at its own field, else its parent's, else its
                // continuous default, else its first voltage.
                std::map<std::string, int> supplies;
                std::set<std::string> io_rails;
                std::set<std::string> rails;
                for (const std::string& rail_name : children(rails_path))
                {
                    rails.insert(HELPERS::to_lower(rail_name));
                    std::vector<std::string> rail_path = rails_path;
                    rail_path.push_back(rail_name);
                    const std::string rail = HELPERS::to_lower(rail_name);
                    std::vector<std::string> parent_path = rail_path;
                    parent_path.push_back("PARENT_RAIL");
                    // Without a parent this is the empty string. No key of fields is empty, so the
                    // lookup by parent below finds nothing and the choice moves on to the default.
                    const std::string parent =
                        find(parent_path) != nullptr
                            ? HELPERS::to_lower(children(parent_path).empty() ? std::string()
                                                                              : children(parent_path).front())
                            : std::string();
                    std::vector<std::string> default_path = rail_path;
                    default_path.push_back("CONTINUOUS_VOLTAGE_DEFAULT");
                    const MORAVEL_DEVICE_DATA_NODE* continuous = find(default_path);
                    int voltage = first_voltage(rail_name);
                    // The branches go from strongest to weakest, and the first voltage set above
                    // remains if none applies. For a rail without its own field whose parent is
                    // vccio, say, the value is the one stored for vccio, even if the rail has a
                    // continuous default.
                    if (fields.count(rail) != 0)
                        voltage = fields[rail];
                    else if (fields.count(parent) != 0)
                        voltage = fields[parent];
                    else if (continuous != nullptr)
                        voltage = continuous->get_value()->get_value_int();
                    std::vector<std::string> regions_path = rail_path;
                    regions_path.push_back("REGIONS");
                    for (const std::string& region : children(regions_path))
                    {
                        // Only a core region predicts a plain supply element. Rails in
                        // without_supply are left out, so finding one for them fails the
                        // comparison just as a missing one does. The IO check is separate because
                        // a rail can list several regions.
                        if (region == "DEFAULT" && without_supply.count(rail) == 0)
                            supplies[rail] = voltage;
                        if (region == "IO")
                            io_rails.insert(rail);
                    }
                }

                // Runs once the selection and the voltage fields are complete. It is an assertion
                // because the tree and the leakage read below mean nothing after a failed build.
                ASSERT_NO_THROW(manager.rebuild_leakage_power_elements()) << label;

                // The blocks the I/O rails' package nets reach.
                std::set<std::string> blocks;
                std::vector<std::string> nets_path = package_path;
                nets_path.push_back("PKG_NETS");
                for (const std::string& net : children(nets_path))
                {
                    // Net names are matched to rails in lower case, the form in which io_rails
                    // holds them. Nets of other rails predict no block.
                    if (io_rails.count(HELPERS::to_lower(net)) == 0)
                        continue;
                    std::vector<std::string> destinations_path = nets_path;
                    destinations_path.insert(destinations_path.end(), {net, "DEST_UIDS"});
                    // A set, because several nets can lead to the same block and that block is
                    // still expected once.
                    for (const std::string& destination : children(destinations_path))
                        blocks.insert(HELPERS::to_lower(destination));
                }
                // Guards the later comparison: with wrong paths both sets might be empty and would
                // agree without testing anything.
                ASSERT_FALSE(blocks.empty()) << label;

                std::map<std::string, int> found_supplies;
                std::set<std::string> found_blocks;
                unsigned top_level = 0;
                for (const PE_MANAGER_KZ::PE_GROUP& group : manager.tree())
                {
                    const PE& pe = *group.pe;
                    // Checked for each group, before the elements are sorted by kind, so it also
                    // covers those that match no branch below.
                    EXPECT_FALSE(pe.get_global_heat_source() == PE_GLOBAL_HEAT_SOURCE_INVALID)
                        << label << " " << pe.get_name();
                    // The plain supply elements are named by their rail; the
                    // transceiver dies' blocks of that type by their die.
                    if (pe.get_type() == 3059 && rails.count(pe.get_name()) != 0)
                    {
                        // Stops the test before the first entry is read in the next statement,
                        // which needs a nonempty table.
                        ASSERT_EQ(pe.get_power_supplies().size(), 1U) << label;
                        // emplace() reports false if the name is already there, so a second supply
                        // element for one rail fails here; the map comparison below could not see
                        // it.
                        EXPECT_TRUE(
                            found_supplies.emplace(pe.get_name(), mtl_hash_begin(pe.get_power_supplies())->second)
                                .second)
                            << label << " " << pe.get_name();
                    }
                    else if (pe.get_type() == 185)
                        EXPECT_TRUE(found_blocks.insert(pe.get_name()).second) << label << " " << pe.get_name();
                    else if (pe.get_name() == PE_JX_LEAKAGE::s_top_level_name)
                        ++top_level;
                }
                // Comparing whole maps finds missing rails, surplus rails and wrong voltages at
                // once. The same goes for the set of blocks.
                EXPECT_EQ(found_supplies, supplies) << label;
                EXPECT_EQ(found_blocks, blocks) << label;
                EXPECT_EQ(top_level, 1U) << label;

                // A range and not an exact figure, so it catches a sum that is badly off, such as
                // one without its main contributions, while leaving room for the differences
                // between parts.
                const double leakage = manager.get_calculated_leakage_power();
                EXPECT_GE(leakage, 1.0) << label;
                EXPECT_LE(leakage, 5.0) << label;
            }
        }
    }
    EXPECT_GE(parts, 5U);
}
} // namespace
