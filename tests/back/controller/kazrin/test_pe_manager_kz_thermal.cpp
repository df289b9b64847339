// The thermal cycle of the Kazrin manager: the order of a recalculation, the
// thermal solver's power function, the solved temperatures given to the
// leakage elements, and the thermal model of the selected part.

#include "kazrin/pe_manager_kz.h"

#include "current_dir.h"
#include "default_thermal_model.h"
#include "make_field_value.h"
#include "pe_test_trees.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "field_value.h"
#include "moravel_device_data.h"
#include "power_dag_cache.h"
#include "zan_configuration.h"

#include "pwx_pe/pe.h"
#include "pwx_thermal_calc/thermal_calc_power_function.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
const std::string s_main_type = "main_thermal_calculations";

// An element with fixed power: 2 W of static power per supply, and on each
// supply one leakage function (a = 1, b = 0.01, c = 0.5), on the invalid
// rail when asked.
class THERMAL_TEST_PE : public PE
{
public:
    THERMAL_TEST_PE(int instance, UTN_MICRO_TNODES_ENUM type, bool invalid_rail = false)
        : PE(instance, type, nullptr, nullptr), m_invalid_rail(invalid_rail)
    {
    }

protected:
    double compute_static_power(UTN_MICRO_TNODES_ENUM, int) const override { return 2.0; }
    std::optional<PE_LEAKAGE_TERM> compute_leakage_term(UTN_MICRO_TNODES_ENUM rail, int) const override
    {
        PE_LEAKAGE_TERM term;
        term.rail = m_invalid_rail ? UTN_MICRO_TNODES_INVALID : rail;
        term.a = 1.0;
        term.b = 0.01;
        term.c = 0.5;
        return term;
    }

private:
    bool m_invalid_rail;
};

// The Kazrin manager with configurations and groups that a test writes
// directly; on request it records the operations of a recalculation instead
// of running them.
class KZ_THERMAL_TEST_MANAGER : public PE_MANAGER_KZ
{
public:
    // The main configuration and the two thermal configurations (ambient
    // temperature and junction limit given, automatic recalculation).
    void select(bool auto_compute_tj,
                const std::string& xcvr_grade = "X1",
                const std::string& device = "D",
                const std::string& package = "P")
    {
        auto config = std::make_unique<ZAN_CONFIGURATION>();
        const std::pair<const char*, std::string> fields[] = {
            {"family", "Fam"},    {"device", device},  {"xcvr_grade", xcvr_grade},
            {"package", package}, {"temp_grade", "T"}, {"auto_compute_tj", auto_compute_tj ? "YES" : "NO"}};
        for (const auto& field : fields)
            config->add_field(FIELD_TYPE_ID("main", field.first), make_value(FIELD_DATA_TYPE::STRING, field.second));
        config->add_field(FIELD_TYPE_ID("main", "input_temperature"), make_value(FIELD_DATA_TYPE::DOUBLE, "85"));
        config->add_field(FIELD_TYPE_ID("main", "vid_enabled"), make_value(FIELD_DATA_TYPE::BOOL, "false"));
        m_configurations[s_main_type].clear();
        m_configurations[s_main_type].push_back(std::move(config));

        auto mode = std::make_unique<ZAN_CONFIGURATION>();
        mode->add_field(FIELD_TYPE_ID("thermal", "calculation_mode"), make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "1"));
        m_configurations["calc_mode_input"].clear();
        m_configurations["calc_mode_input"].push_back(std::move(mode));
        auto inputs = std::make_unique<ZAN_CONFIGURATION>();
        const std::pair<const char*, std::pair<FIELD_DATA_TYPE, std::string>> thermal[] = {
            {"recalc_mode", {FIELD_DATA_TYPE::UNSIGNED_INT, "1"}},
            {"thermal_ta", {FIELD_DATA_TYPE::DOUBLE, "25"}},
            {"thermal_tjmax", {FIELD_DATA_TYPE::DOUBLE, "100"}},
            {"thermal_psica", {FIELD_DATA_TYPE::DOUBLE, "0.5"}},
            {"apply_margin", {FIELD_DATA_TYPE::BOOL, "true"}},
            {"tsd_method", {FIELD_DATA_TYPE::UNSIGNED_INT, "0"}}};
        for (const auto& field : thermal)
            inputs->add_field(FIELD_TYPE_ID("thermal", field.first),
                              make_value(field.second.first, field.second.second));
        m_configurations["thermal_inputs"].clear();
        m_configurations["thermal_inputs"].push_back(std::move(inputs));
    }

    // A group of a fixed-power element with its heat sources ("": none) and
    // one supply.
    PE& add_group(const std::string& config_type,
                  uint32_t instances,
                  const std::string& global,
                  const std::string& local,
                  bool with_supply = true,
                  bool invalid_rail = false)
    {
        auto element =
            std::make_unique<THERMAL_TEST_PE>(static_cast<int>(next_instance_number()), node_type("lab"), invalid_rail);
        if (!global.empty())
            element->set_global_heat_source(PE_GLOBAL_HEAT_SOURCE(global));
        element->set_local_heat_source(PE_LOCAL_HEAT_SOURCE(local));
        if (with_supply)
            element->add_power_supply(node_type("vccl"), 850);
        element->annotate_power();
        PE& added = *element;
        m_power_elements[config_type][0].push_back(PE_GROUP(std::move(element), instances, ""));
        forget_kept_type(config_type);
        return added;
    }

    THERMAL_CALC_POWER_FUNCTION& power_function() { return m_thermal_calc.get_power_function(); }
    void fill(bool apply_margin = false)
    {
        const RAIL_MAP no_overrides(s_rail_map_room);
        fill_thermal_calc_power_function(no_overrides, apply_margin);
    }
    using PE_MANAGER_KZ::apply_heat_source_temperatures;

    // Recording: every operation of the cycle notes itself; the thermal
    // model is the default one.
    bool m_record = false;
    std::vector<std::string> m_calls;

    void remove_power_elements_all(const std::string& config_type) override
    {
        note("remove_all " + config_type);
        if (!m_record)
            PE_MANAGER_KZ::remove_power_elements_all(config_type);
    }
    void reset_top_level_leakage_pe() override
    {
        note("reset_top");
        PE_MANAGER_KZ::reset_top_level_leakage_pe();
    }
    void remove_power_elements_in_scope(const std::string& config_type, const PE_SCOPE& scope) override
    {
        note("remove " + config_type + " " + std::to_string(static_cast<int>(scope)));
    }
    void create_power_elements_all(const std::string& config_type, const PE_SCOPE& scope) override
    {
        note("create " + config_type + " " + std::to_string(static_cast<int>(scope)));
    }
    void annotate_power_all(const std::string& config_type, const PE_SCOPE& scope) override
    {
        note("annotate " + config_type + " " + std::to_string(static_cast<int>(scope)));
        if (!m_record)
            PE_MANAGER_KZ::annotate_power_all(config_type, scope);
    }
    void rebuild_leakage_power_elements() override
    {
        note("rebuild");
        if (!m_record)
            PE_MANAGER_KZ::rebuild_leakage_power_elements();
    }
    void fill_thermal_calc_power_function(const RAIL_MAP& rail_map, bool apply_margin) override
    {
        note(std::string("fill ") + (apply_margin ? "margin" : "no-margin"));
        PE_MANAGER_KZ::fill_thermal_calc_power_function(rail_map, apply_margin);
    }
    void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures) override
    {
        note("apply");
        if (!m_record)
            PE_MANAGER_KZ::apply_heat_source_temperatures(temperatures);
    }
    std::string get_icm_id() override { return m_record ? s_default_icm_id : PE_MANAGER_KZ::get_icm_id(); }

private:
    void note(const std::string& call)
    {
        if (m_record)
            m_calls.push_back(call);
    }
};

class PeManagerKzThermal : public ::testing::Test
{
protected:
    PeManagerKzThermal() : m_inside(m_work.path()), m_common_dir("WTR_COMMON_DIR", m_work.path().string())
    {
        copy_default_thermal_model(m_work);
    }
    ~PeManagerKzThermal() override { power_dag_cache().clear(); }

    TEMP_DIR m_work;
    CURRENT_DIR m_inside;
    SCOPED_ENV m_common_dir;
};

typedef std::vector<std::string> CALLS;

void expect_failure_containing(const std::function<void()>& action, const std::string& part)
{
    const std::string message = failure_message(action);
    EXPECT_NE(message.find(part), std::string::npos) << message;
}

TEST_F(PeManagerKzThermal, RecalculationOrder)
{
    // Scope 0 is the global one; "remove *" and "build *" stand for the
    // removals, and the creations with their annotations, of the design
    // types of the set.
    struct CASE
    {
        const char* label;
        CONFIG_TYPE_SET types;
        bool auto_compute_tj;
        CALLS expected;
    };
    const CASE cases[] = {
        {"two design types and the tree's own",
         {"logic", s_main_type, "dsp"},
         true,
         {"remove_all " + s_main_type, "reset_top", "remove *", "build *", "rebuild", "fill margin", "apply"}},
        {"only the tree's own type",
         {s_main_type},
         true,
         {"remove_all " + s_main_type, "reset_top", "rebuild", "fill margin", "apply"}},
        {"junction temperature entered",
         {"logic"},
         false,
         {"remove_all " + s_main_type, "reset_top", "remove logic 0", "create logic 0", "annotate logic 0", "rebuild"}},
    };
    for (const CASE& c : cases)
    {
        KZ_THERMAL_TEST_MANAGER manager;
        manager.select(c.auto_compute_tj);
        // Power on the core die, so that the thermal model has a solution.
        manager.add_group("logic", 1, "u0", "");
        manager.m_record = true;
        manager.recalculate(c.types);
        // The design types in the set's own order.
        CALLS expected;
        for (const std::string& call : c.expected)
        {
            if (call != "remove *" && call != "build *")
            {
                expected.push_back(call);
                continue;
            }
            for (const std::string& type : c.types)
            {
                if (type == s_main_type)
                    continue;
                if (call == "remove *")
                    expected.push_back("remove " + type + " 0");
                else
                    expected.insert(expected.end(), {"create " + type + " 0", "annotate " + type + " 0"});
            }
        }
        EXPECT_EQ(manager.m_calls, expected) << c.label;
    }
}

TEST_F(PeManagerKzThermal, DesignPowerPerGroupAndLeakageFunctionsPerElement)
{
    KZ_THERMAL_TEST_MANAGER manager;
    manager.select(true);
    // Two groups of one heat source: 2 W times 2, and 2 W times 3.
    manager.add_group("logic", 2, "u0", "LAB");
    manager.add_group("logic", 3, "u0", "LAB");
    // No power, no heat source: nothing, and no failure.
    manager.add_group("logic", 5, "", "", false);
    // A leakage element of a group of 4: its one function once.
    manager.add_group(s_main_type, 4, "u0", "TREE");
    // A leakage element without functions needs no heat source.
    manager.add_group(s_main_type, 1, "", "", false);
    // A function on the invalid rail is still added.
    manager.add_group(s_main_type, 1, "u0", "TREE", true, true);

    manager.power_function().get_mos().set_rail_sigma_factor(node_type("vccl"), 0.7);
    manager.fill(true);
    EXPECT_TRUE(manager.power_function().get_apply_margin());

    std::map<std::string, std::pair<double, std::size_t>> found;
    std::vector<UTN_MICRO_TNODES_ENUM> rails;
    for (const auto& source : manager.power_function().get_heat_sources())
    {
        found[source.id.global_hs.str() + "/" + source.id.local_hs.str()] = {source.dynamic_w, source.leakage.size()};
        for (const PE_LEAKAGE_TERM& term : source.leakage)
        {
            rails.push_back(term.rail);
            EXPECT_DOUBLE_EQ(term.a, 1.0);
            EXPECT_DOUBLE_EQ(term.b, 0.01);
            EXPECT_DOUBLE_EQ(term.c, 0.5);
        }
    }
    const std::map<std::string, std::pair<double, std::size_t>> expected = {{"u0/LAB", {10.0, 0}},
                                                                            {"u0/TREE", {0.0, 2}}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(rails, (std::vector<UTN_MICRO_TNODES_ENUM>{node_type("vccl"), UTN_MICRO_TNODES_INVALID}));
    // Without a top-level leakage element the MOS settings stay.
    EXPECT_DOUBLE_EQ(manager.power_function().get_mos().get_rail_sigma_factor(node_type("vccl")), 0.7);

    // The next fill starts afresh.
    manager.fill();
    EXPECT_FALSE(manager.power_function().get_apply_margin());
    EXPECT_EQ(manager.power_function().get_heat_sources().size(), 2U);
}

TEST_F(PeManagerKzThermal, FillFailsOnAMissingGlobalHeatSource)
{
    for (const std::string& config_type : {std::string("logic"), s_main_type})
    {
        KZ_THERMAL_TEST_MANAGER manager;
        manager.select(true);
        manager.add_group("logic", 1, "u0", "LAB");
        manager.add_group(config_type, 1, "", "LAB");
        expect_failure([&] { manager.fill(); }, "GLOBAL_HEAT_SOURCE not set for PE lab:lab");
    }
}

// The thermal model names the package's dice: a heat source it does not name
// (a bare die number, a misspelt die) would heat a die of its own, so the fill
// refuses it, for design and leakage elements alike; the named dice pass.
TEST_F(PeManagerKzThermal, FillFailsOnADieTheThermalModelDoesNotName)
{
    struct CASE
    {
        std::string config_type;
        std::string global;
        bool with_supply;
        std::string failure; // empty: accepted
    };
    const std::string unnamed =
        "' of PE lab:lab is not a die of the thermal model '" + PE_MANAGER_KZ::s_default_icm_id + "'";
    const CASE cases[] = {
        {"logic", "XCVR_1", true, ""},
        {"logic", "HBM_TOP0", true, ""},
        {s_main_type, "XCVR_3", true, ""},
        {"logic", "1", true, "Global heat source '1" + unnamed},
        {"logic", "xcvr_0", true, "Global heat source 'xcvr_0" + unnamed},
        {s_main_type, "0", true, "Global heat source '0" + unnamed},
        // A leakage element without functions still takes its die's
        // temperature, so its die must be one of the model's too.
        {s_main_type, "XCVR_9", false, "Global heat source 'XCVR_9" + unnamed},
    };
    for (const CASE& c : cases)
    {
        KZ_THERMAL_TEST_MANAGER manager;
        manager.select(true);
        manager.add_group("logic", 1, "u0", "LAB");
        manager.add_group(c.config_type, 1, c.global, "HSSI", c.with_supply);
        if (c.failure.empty())
            EXPECT_NO_THROW(manager.fill()) << c.config_type << " " << c.global;
        else
            expect_failure([&] { manager.fill(); }, c.failure);
    }
}

TEST_F(PeManagerKzThermal, TemperaturesGoToTheLeakageElementsOnly)
{
    KZ_THERMAL_TEST_MANAGER manager;
    manager.select(true);
    PE& design = manager.add_group("logic", 1, "u0", "LAB");
    PE& first = manager.add_group(s_main_type, 1, "u0", "");
    PE& second = manager.add_group(s_main_type, 1, "XCVR_0", "HSSI");
    const double design_before = design.get_temperature();

    HEAT_SOURCE_VALUES temperatures = {
        {PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE(""), -1), 71.0},
        {PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE("LAB"), -1), 90.0},
        {PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("XCVR_0"), PE_LOCAL_HEAT_SOURCE("HSSI"), -1), 64.0}};
    manager.apply_heat_source_temperatures(temperatures);
    EXPECT_DOUBLE_EQ(first.get_temperature(), 71.0);
    EXPECT_DOUBLE_EQ(second.get_temperature(), 64.0);
    EXPECT_DOUBLE_EQ(design.get_temperature(), design_before);

    temperatures.erase(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("XCVR_0"), PE_LOCAL_HEAT_SOURCE("HSSI"), -1));
    temperatures[PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE(""), -1)] = 55.0;
    expect_failure([&] { manager.apply_heat_source_temperatures(temperatures); },
                   "Cannot find temperature for global heatsource: XCVR_0 and local heatsource: HSSI");
    // The element before the missing one has its new temperature.
    EXPECT_DOUBLE_EQ(first.get_temperature(), 55.0);
}

std::string node(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\"/>";
}

std::string twice(const std::string& tag, const std::string& value, const std::string& type = "string")
{
    return "<" + tag + " VALUE=\"" + value + "\" DATA_TYPE=\"" + type + "\">" + node(tag, value, type) + "</" + tag +
           ">";
}

// Device "D" (KZ4, variant "M16") with transceiver grades "E2" and "7",
// package "P" with or without a pin count, and the memory-stack nodes given.
std::string device_data(const std::string& stack_nodes, bool pin_count = true)
{
    std::string grades;
    for (const char* grade : {"E2", "7"})
        grades += std::string("<XCVR_GRADE VALUE=\"") + grade +
                  "\" DATA_TYPE=\"string\"><PACKAGES><PACKAGE VALUE=\"P\" DATA_TYPE=\"string\">" +
                  (pin_count ? node("PIN_COUNT", "1152", "int") : std::string()) + node("PACKAGE_NOTE", "n") +
                  "</PACKAGE></PACKAGES></XCVR_GRADE>";
    return "<ROOT><ZAN_DATA><FAMILIES><FAMILY VALUE=\"Fam\" DATA_TYPE=\"string\"><DEVICES>"
           "<DEVICE VALUE=\"D\" DATA_TYPE=\"string\">" +
           node("BASE_DEVICE", "KZ4") + twice("DEVICE_MAPPING", "M16") + stack_nodes + "<XCVR_GRADES>" + grades +
           "</XCVR_GRADES></DEVICE></DEVICES></FAMILY></FAMILIES></ZAN_DATA></ROOT>";
}

// Every field of a record matched exactly, each to its own model.
const char* const s_catalogue = R"(models
  KZ5_22_22 = "default"
  PLAIN = "without stacks"
  STACKED = "with stacks"
kz_parts
  KZ4/M16/2/1152/- = "PLAIN"
  KZ4/M16/2/1152/C = "STACKED"
)";

class PeManagerKzThermalModel : public PeManagerKzThermal
{
protected:
    void load(const std::string& stack_nodes, bool pin_count = true)
    {
        m_work.write("devices.wtrdb", device_data(stack_nodes, pin_count));
        m_work.write("dovriant.wtrdb", "<ROOT><ZAN_DATA/></ROOT>\n");
        m_work.write("wtr/engine/thermal/catalogue.pdb", s_catalogue);
        MORAVEL_DEVICE_DATA::load(ZAN_FAMILY::KAZRIN);
    }
};

TEST_F(PeManagerKzThermalModel, TheCatalogueNamesTheModelOfThePartRecord)
{
    struct CASE
    {
        const char* label;
        std::string stack_nodes;
        std::string expected;
    };
    const CASE cases[] = {
        {"no stacks, no code", twice("SUPPORT_HBM", "false", "bool"), "PLAIN"},
        // The code is not read when the device has no stacks.
        {"no stacks, a code", twice("SUPPORT_HBM", "false", "bool") + twice("HBM_CODE", "C"), "PLAIN"},
        {"stacks", twice("SUPPORT_HBM", "true", "bool") + twice("HBM_CODE", "C"), "STACKED"},
    };
    for (const CASE& c : cases)
    {
        load(c.stack_nodes);
        KZ_THERMAL_TEST_MANAGER manager;
        manager.select(true, "E2");
        EXPECT_EQ(manager.get_device_variant(), "M16") << c.label;
        EXPECT_EQ(manager.get_xcvr_grade_code(), "2") << c.label;
        EXPECT_EQ(manager.get_pin_count(), 1152) << c.label;
        EXPECT_EQ(manager.get_icm_id(), c.expected) << c.label;
        EXPECT_TRUE(manager.has_thermal_model()) << c.label;
    }
}

TEST_F(PeManagerKzThermalModel, APartWithoutItsRecordFieldsHasNoThermalModel)
{
    // Stacks without a code: the record is filled in order, so the failure
    // is the HBM code's, after the pin count was read.
    load(twice("SUPPORT_HBM", "true", "bool"));
    {
        KZ_THERMAL_TEST_MANAGER manager;
        manager.select(true, "E2");
        expect_failure_containing([&] { manager.get_icm_id(); }, "HBM_CODE");
        EXPECT_FALSE(manager.has_thermal_model());
    }

    load(twice("SUPPORT_HBM", "false", "bool"), false);
    {
        KZ_THERMAL_TEST_MANAGER manager;
        manager.select(true, "E2");
        expect_failure_containing([&] { manager.get_icm_id(); }, "PIN_COUNT");
        EXPECT_FALSE(manager.has_thermal_model());
        EXPECT_FALSE(manager.is_auto_compute_tj());
    }

    // A one-character grade has no code.
    load(twice("SUPPORT_HBM", "false", "bool"));
    {
        KZ_THERMAL_TEST_MANAGER manager;
        manager.select(true, "7");
        expect_failure([&] { manager.get_xcvr_grade_code(); }, "xcvr_grade.length() >= 2");
        EXPECT_FALSE(manager.has_thermal_model());
    }
}
} // namespace
