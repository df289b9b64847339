#include "pe_manager_base.h"

#include "field_data_type.h"
#include "field_type_description.h"
#include "field_value.h"
#include "ini_settings.h"
#include "pe_manager_wv.h"
#include "zan_configuration.h"
#include "zan_configuration_description.h"
#include "zan_exception.h"

#include "current_dir.h"
#include "field_type_world.h"
#include "fixture_pe_manager.h"
#include "make_field_value.h"
#include "read_file.h"
#include "scoped_debug_level.h"
#include "scoped_env.h"
#include "scoped_ini_settings.h"
#include "temp_dir.h"
#include "zan_failure.h"

#include "pwx_thermal_calc/thermal_calc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
typedef PE_MANAGER_INTERFACE::THERMAL_PARAMETER PARAMETER;

// The engine data that ships with the estimator, with its thermal models.
const std::string s_common_data = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
// A bundled model: core die u0 on one cell, die u1 on 4 x 2 cells.
const std::string s_bundled_model = "wtr_lidded_mid";

const std::string s_main = "main_thermal_calculations";
const std::string s_mode = "calc_mode_input";
const std::string s_inputs = "thermal_inputs";
const FIELD_TYPE_ID s_auto_compute_tj("main", "auto_compute_tj");
const FIELD_TYPE_ID s_calculation_mode("thermal", "calculation_mode");
const FIELD_TYPE_ID s_recalc_mode("thermal", "recalc_mode");
const FIELD_TYPE_ID s_ta("thermal", "thermal_ta");
const FIELD_TYPE_ID s_tjmax("thermal", "thermal_tjmax");
const FIELD_TYPE_ID s_psica("thermal", "thermal_psica");
const FIELD_TYPE_ID s_apply_margin("thermal", "apply_margin");
const FIELD_TYPE_ID s_tsd_method("thermal", "tsd_method");

const PE_GLOBAL_HEAT_SOURCE s_u0("u0");
const PE_GLOBAL_HEAT_SOURCE s_u1("u1");
const PE_HS_ID s_core(s_u0, PE_LOCAL_HEAT_SOURCE());
const PE_HS_ID s_die_u1(s_u1, PE_LOCAL_HEAT_SOURCE());
const PE_HS_ID s_channel(s_u1, PE_LOCAL_HEAT_SOURCE("ch0"));
const PE_LOCAL_HEAT_SOURCE s_tsd("TSD_1");

const std::string s_dump_file = "detailed_thermal_info.dump";

// Power that the design puts on one heat source: dynamic watts and a leakage
// a·e^(b·T).
struct SOURCE
{
    PE_HS_ID id;
    double dynamic_w;
    double leakage_a;
    double leakage_b;
};

// A first-generation family manager whose part has a bundled thermal model
// and whose design puts the chosen power on the chosen heat sources.
class THERMAL_PE_MANAGER : public FIXTURE_PE_MANAGER
{
public:
    // "fail" makes the lookup fail as the family managers do, "foreign"
    // with another kind of error.
    std::string icm_id = s_bundled_model;
    std::vector<SOURCE> sources = {{s_core, 10.0, 0.5, 0.02}, {s_die_u1, 2.0, 0.0, 0.0}, {s_channel, 1.0, 0.0, 0.0}};
    // The power-function fills and the temperatures handed to the elements.
    int fills = 0;
    bool last_apply_margin = false;
    std::vector<HEAT_SOURCE_VALUES> applied;

    std::string get_icm_id() override
    {
        if (icm_id == "fail")
            throw ZAN_EXCEPTION("no thermal model data", __FILE__, __LINE__);
        if (icm_id == "foreign")
            throw std::runtime_error("not a lookup failure");
        return icm_id;
    }
    void fill_thermal_calc_power_function(const RAIL_MAP&, bool apply_margin) override
    {
        ++fills;
        last_apply_margin = apply_margin;
        THERMAL_CALC_POWER_FUNCTION& function = m_thermal_calc.get_power_function();
        function.clear();
        function.set_apply_margin(apply_margin);
        for (const SOURCE& source : sources)
        {
            function.add_dynamic_power(source.id, source.dynamic_w);
            if (source.leakage_a > 0.0)
                function.add_leakage_function(source.id, UTN_MICRO_TNODES_INVALID, source.leakage_a, source.leakage_b,
                                              0.0);
        }
    }
    void apply_heat_source_temperatures(const HEAT_SOURCE_VALUES& temperatures) override
    {
        applied.push_back(temperatures);
    }

    int thermal_state() const { return m_thermal_state; }
    const THERMAL_CALC& solver() const { return m_thermal_calc; }
    // Adds a configuration of the type with its defaults, without elements.
    void insert_configuration(const std::string& config_type)
    {
        m_configurations[config_type].push_back(create_configuration(config_type));
    }
    void drop_configurations(const std::string& config_type) { m_configurations.erase(config_type); }
    void insert_null_configuration(const std::string& config_type) { m_configurations[config_type].push_back(nullptr); }
};

// What a query writes into a double value that starts at -7.
double query(const std::function<void(FIELD_VALUE&)>& action)
{
    std::unique_ptr<FIELD_VALUE> out = make_value(FIELD_DATA_TYPE::DOUBLE, "-7");
    action(*out);
    return out->get_value_double();
}

// A design with the thermal configurations on the bundled model: the
// junction temperature is computed, the temperatures are solved from the
// ambient temperature and ψ_ca (calculation mode 2) at every calculation,
// sensing-diode offsets by spreading (method 1).
class PeManagerThermal : public ::testing::Test
{
protected:
    PeManagerThermal()
    {
        add_field(s_auto_compute_tj, FIELD_DATA_TYPE::STRING, "YES");
        add_field(s_calculation_mode, FIELD_DATA_TYPE::UNSIGNED_INT, "2");
        add_field(s_recalc_mode, FIELD_DATA_TYPE::UNSIGNED_INT, "1");
        add_field(s_ta, FIELD_DATA_TYPE::DOUBLE, "25");
        add_field(s_tjmax, FIELD_DATA_TYPE::DOUBLE, "70");
        add_field(s_psica, FIELD_DATA_TYPE::DOUBLE, "1.5");
        add_field(s_apply_margin, FIELD_DATA_TYPE::BOOL, "false");
        add_field(s_tsd_method, FIELD_DATA_TYPE::UNSIGNED_INT, "1");
        add_configuration_type(s_main, {s_auto_compute_tj});
        add_configuration_type(s_mode, {s_calculation_mode});
        add_configuration_type(s_inputs, {s_recalc_mode, s_ta, s_tjmax, s_psica, s_apply_margin, s_tsd_method});
        for (const std::string& config_type : {s_main, s_mode, s_inputs})
            m_manager.insert_configuration(config_type);
    }

    void add_field(const FIELD_TYPE_ID& field, FIELD_DATA_TYPE type, const std::string& default_text)
    {
        FIELD_TYPE_DESCRIPTION& description = m_world.add_field(field, type, field_id_to_string(field));
        description.set_default_value(add_allowed(description, type, default_text));
    }
    void add_configuration_type(const std::string& config_type, const std::vector<FIELD_TYPE_ID>& fields)
    {
        auto description = std::make_unique<ZAN_CONFIGURATION_DESCRIPTION>();
        for (const FIELD_TYPE_ID& field : fields)
            description->add_field(field);
        ZAN_ARCHITECTURE::get_architecture(FIELD_TYPE_WORLD::s_family)
            ->add_configuration_description(config_type, std::move(description));
    }

    void set_input(const FIELD_TYPE_ID& field, const std::string& text)
    {
        m_manager.update_field_value(field == s_calculation_mode ? s_mode : s_inputs, 0, field, text, "");
    }
    void calculate(bool with_bounds)
    {
        const RAIL_MAP rail_map(PE_MANAGER_BASE::s_rail_map_room);
        m_manager.calculate_power_and_temperature(rail_map, with_bounds);
    }

    const THERMAL_RESULT& result(THERMAL_LEVEL level) { return m_manager.get_thermal_result_set(level); }
    bool valid(THERMAL_LEVEL level) { return m_manager.is_thermal_solution_valid(level); }
    double core_temperature(THERMAL_LEVEL level) { return result(level).temperatures_per_hs.at(s_core); }
    double whole_device(THERMAL_LEVEL level, PARAMETER parameter)
    {
        return query([&](FIELD_VALUE& out) { m_manager.get_thermal_result(level, parameter, out); });
    }
    double per_heat_source(THERMAL_LEVEL level, PARAMETER parameter, const PE_HS_ID& id)
    {
        return query(
            [&](FIELD_VALUE& out) { m_manager.get_thermal_result_per_heat_source(level, parameter, id, out); });
    }

    FIELD_TYPE_WORLD m_world;
    // The bundled engine data, once the world has loaded its architecture.
    SCOPED_ENV m_engine_data{"WTR_COMMON_DIR", s_common_data};
    SCOPED_INI_SETTINGS m_settings;
    THERMAL_PE_MANAGER m_manager;
};

TEST_F(PeManagerThermal, TheSolverRunsOnlyForAPartWithAThermalModel)
{
    for (const char* icm_id : {"", "fail"})
    {
        m_manager.icm_id = icm_id;
        calculate(true);
        EXPECT_EQ(m_manager.fills, 0) << icm_id;
        EXPECT_EQ(m_manager.thermal_state(), 1) << icm_id;
        EXPECT_FALSE(valid(THERMAL_LEVEL::NOM)) << icm_id;
        EXPECT_TRUE(m_manager.applied.empty()) << icm_id;
    }
    // A model id that the engine does not know is the engine's failure.
    m_manager.icm_id = "no_such_model";
    EXPECT_THROW(calculate(true), std::runtime_error);
    EXPECT_EQ(m_manager.fills, 0);
    EXPECT_FALSE(valid(THERMAL_LEVEL::NOM));

    m_manager.icm_id = s_bundled_model;
    calculate(false);
    EXPECT_EQ(m_manager.fills, 1);
    EXPECT_EQ(m_manager.thermal_state(), 0);
    EXPECT_TRUE(m_manager.is_thermal_solution_current());
}

TEST_F(PeManagerThermal, EachThermalConfigurationMustExistOnce)
{
    // Stored configurations of the type: 0, 2, or one null entry.
    struct CASE
    {
        std::string config_type;
        int count;
        std::string text;
    };
    const CASE cases[] = {
        {s_mode, 0, "m_configurations.count(THERMAL_INPUTS_MODE) == 1"},
        {s_mode, 2, "m_configurations[THERMAL_INPUTS_MODE].size() == 1"},
        {s_mode, -1, "config != nullptr"},
        {s_inputs, 0, "m_configurations.count(THERMAL_INPUTS_CONFIG) == 1"},
        {s_inputs, 2, "m_configurations[THERMAL_INPUTS_CONFIG].size() == 1"},
        {s_inputs, -1, "config != nullptr"},
    };
    m_manager.request_thermal_recalculation();
    for (const CASE& c : cases)
    {
        m_manager.drop_configurations(c.config_type);
        for (int i = 0; i < c.count; ++i)
            m_manager.insert_configuration(c.config_type);
        if (c.count < 0)
            m_manager.insert_null_configuration(c.config_type);
        expect_failure([&] { calculate(true); }, c.text);
        // Nothing was solved and the request still stands.
        EXPECT_EQ(m_manager.thermal_state(), 2) << c.text;
        EXPECT_EQ(m_manager.fills, 0) << c.text;
        m_manager.drop_configurations(c.config_type);
        m_manager.insert_configuration(c.config_type);
    }
}

TEST_F(PeManagerThermal, ModesAndSensingDiodeMethodsOutsideTheirRangesFail)
{
    // Bound results of an earlier run survive a failure that comes before
    // the solves are armed.
    calculate(true);
    ASSERT_TRUE(valid(THERMAL_LEVEL::MIN));
    ASSERT_TRUE(valid(THERMAL_LEVEL::MAX));

    struct CASE
    {
        FIELD_TYPE_ID field;
        std::string value;
        std::string text;
        int fills; // the power function is filled between the two checks
    };
    const CASE cases[] = {
        // The solver mode is the calculation mode less one, unsigned.
        {s_calculation_mode, "0", "Unknown thermal solver mode: 4294967295", 0},
        {s_calculation_mode, "4", "Unknown thermal solver mode: 3", 0},
        {s_tsd_method, "3", "Unknown TSD method: 3", 1},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text);
        m_manager.request_thermal_recalculation();
        m_manager.fills = 0;
        set_input(c.field, c.value);
        expect_failure([&] { calculate(true); }, c.text);
        EXPECT_EQ(m_manager.thermal_state(), 0);
        EXPECT_EQ(m_manager.fills, c.fills);
        EXPECT_TRUE(valid(THERMAL_LEVEL::MIN));
        EXPECT_TRUE(valid(THERMAL_LEVEL::MAX));
        set_input(c.field, c.field == s_calculation_mode ? "2" : "1");
    }
}

TEST_F(PeManagerThermal, ManualModeSolvesOnlyOnRequest)
{
    calculate(true);
    const double nominal_core = core_temperature(THERMAL_LEVEL::NOM);

    set_input(s_recalc_mode, "0");
    set_input(s_psica, "3");
    calculate(false);
    EXPECT_EQ(m_manager.thermal_state(), 1);
    EXPECT_FALSE(m_manager.is_thermal_solution_current());
    EXPECT_EQ(m_manager.fills, 1);
    // The results stand as they were, bounds included, and the nominal one
    // still goes to the elements.
    EXPECT_TRUE(valid(THERMAL_LEVEL::MIN));
    EXPECT_TRUE(valid(THERMAL_LEVEL::MAX));
    EXPECT_EQ(core_temperature(THERMAL_LEVEL::NOM), nominal_core);
    ASSERT_EQ(m_manager.applied.size(), 2U);

    m_manager.request_thermal_recalculation();
    calculate(false);
    EXPECT_EQ(m_manager.thermal_state(), 0);
    EXPECT_EQ(m_manager.fills, 2);
    EXPECT_GT(core_temperature(THERMAL_LEVEL::NOM), nominal_core);
    // Solved, so the next calculation waits for a request again.
    calculate(false);
    EXPECT_EQ(m_manager.thermal_state(), 1);
    EXPECT_EQ(m_manager.fills, 2);
}

TEST_F(PeManagerThermal, TheNominalResultIsTheSolutionAtTheThermalInputs)
{
    calculate(false);
    ASSERT_TRUE(valid(THERMAL_LEVEL::NOM));
    EXPECT_FALSE(valid(THERMAL_LEVEL::MIN));
    EXPECT_FALSE(valid(THERMAL_LEVEL::MAX));
    EXPECT_FALSE(m_manager.last_apply_margin);
    const THERMAL_RESULT& nominal = result(THERMAL_LEVEL::NOM);
    const THERMAL_CALC& solver = m_manager.solver();

    EXPECT_EQ(whole_device(THERMAL_LEVEL::NOM, PARAMETER::PSI_CA), 1.5);
    EXPECT_EQ(whole_device(THERMAL_LEVEL::NOM, PARAMETER::TAMBIENT), 25.0);
    EXPECT_EQ(whole_device(THERMAL_LEVEL::NOM, PARAMETER::TCASE), solver.m_case_temperature);
    EXPECT_EQ(nominal.temperatures_per_hs, solver.m_temperatures);
    EXPECT_NEAR(nominal.tcase, 25.0 + 1.5 * nominal.total_power, 1e-6);

    // The total is the power of the heat sources, without the dice's sums.
    double sources = 0.0;
    for (const auto& entry : nominal.powers_per_hs)
    {
        if (!THERMAL_CALC_POWER_FUNCTION::is_die_aggregate(entry.first))
            sources += entry.second;
    }
    EXPECT_NEAR(nominal.total_power, sources, 1e-9 * sources);
    EXPECT_GT(nominal.total_power, 13.0);
    EXPECT_EQ(per_heat_source(THERMAL_LEVEL::NOM, PARAMETER::POWER, s_channel), 1.0);
    EXPECT_NEAR(m_manager.get_power_for_global_heat_source(THERMAL_LEVEL::NOM, s_u1), 3.0, 1e-12);
    EXPECT_EQ(whole_device(THERMAL_LEVEL::NOM, PARAMETER::MAXTEMP), core_temperature(THERMAL_LEVEL::NOM));
    EXPECT_EQ(per_heat_source(THERMAL_LEVEL::NOM, PARAMETER::PSI_JC, s_core), nominal.psi_jc_per_hs.at(s_core));

    // One sensing-diode offset per die, under the local name "TSD_1".
    ASSERT_EQ(nominal.tsd_offset_per_hs.size(), 2U);
    for (const PE_GLOBAL_HEAT_SOURCE& die : {s_u0, s_u1})
    {
        const PE_HS_ID tsd(die, s_tsd);
        ASSERT_EQ(nominal.tsd_offset_per_hs.count(tsd), 1U) << die.str();
        EXPECT_GT(nominal.tsd_offset_per_hs.at(tsd), 0.0) << die.str();
        EXPECT_EQ(per_heat_source(THERMAL_LEVEL::NOM, PARAMETER::TSD, tsd), nominal.tsd_offset_per_hs.at(tsd));
    }

    // The elements get the nominal temperatures; the bounds read as 0.
    ASSERT_EQ(m_manager.applied.size(), 1U);
    EXPECT_EQ(m_manager.applied[0], nominal.temperatures_per_hs);
    for (const THERMAL_LEVEL level : {THERMAL_LEVEL::MIN, THERMAL_LEVEL::MAX})
    {
        EXPECT_EQ(whole_device(level, PARAMETER::TCASE), 0.0);
        EXPECT_EQ(per_heat_source(level, PARAMETER::TEMPERATURE, s_core), 0.0);
        EXPECT_EQ(m_manager.get_power_for_global_heat_source(level, s_u0), 0.0);
    }
}

TEST_F(PeManagerThermal, AHigherCaseResistanceMakesAHotterCore)
{
    double previous = -1.0;
    for (const char* psi_ca : {"0.5", "1.5", "3"})
    {
        set_input(s_psica, psi_ca);
        calculate(false);
        ASSERT_TRUE(valid(THERMAL_LEVEL::NOM)) << psi_ca;
        EXPECT_GT(core_temperature(THERMAL_LEVEL::NOM), previous) << psi_ca;
        previous = core_temperature(THERMAL_LEVEL::NOM);
    }
    // The margin flag goes to the power function; it raises the leakage.
    set_input(s_apply_margin, "true");
    calculate(false);
    EXPECT_TRUE(m_manager.last_apply_margin);
    EXPECT_GT(core_temperature(THERMAL_LEVEL::NOM), previous);
}

TEST_F(PeManagerThermal, EachCalculationModeSolvesTheInputItIsNotGiven)
{
    // Limit 70 °C, ambient 25 °C, ψ_ca 1.5 °C/W; two of them given.
    calculate(false);
    const double free_psi_ca_core = core_temperature(THERMAL_LEVEL::NOM);
    ASSERT_LT(free_psi_ca_core, 70.0);

    set_input(s_calculation_mode, "1");
    calculate(false);
    ASSERT_TRUE(valid(THERMAL_LEVEL::NOM));
    EXPECT_EQ(whole_device(THERMAL_LEVEL::NOM, PARAMETER::TAMBIENT), 25.0);
    EXPECT_NEAR(whole_device(THERMAL_LEVEL::NOM, PARAMETER::MAXTEMP), 70.0, 1e-6);
    EXPECT_GT(whole_device(THERMAL_LEVEL::NOM, PARAMETER::PSI_CA), 1.5);

    set_input(s_calculation_mode, "3");
    calculate(false);
    ASSERT_TRUE(valid(THERMAL_LEVEL::NOM));
    EXPECT_EQ(whole_device(THERMAL_LEVEL::NOM, PARAMETER::PSI_CA), 1.5);
    EXPECT_NEAR(whole_device(THERMAL_LEVEL::NOM, PARAMETER::MAXTEMP), 70.0, 1e-6);
    EXPECT_GT(whole_device(THERMAL_LEVEL::NOM, PARAMETER::TAMBIENT), 25.0);

    // Back in mode 2 the solver is at its given inputs again, although the
    // bound solves of a run leave it in mode 0.
    calculate(true);
    set_input(s_calculation_mode, "2");
    set_input(s_ta, "25");
    calculate(false);
    EXPECT_EQ(whole_device(THERMAL_LEVEL::NOM, PARAMETER::PSI_CA), 1.5);
    EXPECT_NEAR(core_temperature(THERMAL_LEVEL::NOM), free_psi_ca_core, 1e-9);
}

TEST_F(PeManagerThermal, BoundsMoveTheCoreFiveDegreesEachWay)
{
    const std::vector<SOURCE> hotter_elsewhere = m_manager.sources;
    // Only the core: it is the hottest heat source, and the maximum is
    // still solved (the run ends early only when the limit in force lies
    // above it, which after the minimum's solve it never does).
    const std::vector<SOURCE> core_only = {{s_core, 12.0, 0.5, 0.02}};
    for (const auto& sources : {hotter_elsewhere, core_only})
    {
        SCOPED_TRACE(sources.size());
        m_manager.sources = sources;
        calculate(true);
        ASSERT_TRUE(valid(THERMAL_LEVEL::NOM));
        ASSERT_TRUE(valid(THERMAL_LEVEL::MIN));
        ASSERT_TRUE(valid(THERMAL_LEVEL::MAX));
        const double core = core_temperature(THERMAL_LEVEL::NOM);
        EXPECT_NEAR(core_temperature(THERMAL_LEVEL::MIN), core - 5.0, 1e-6);
        EXPECT_NEAR(core_temperature(THERMAL_LEVEL::MAX), core + 5.0, 1e-6);
        EXPECT_LT(whole_device(THERMAL_LEVEL::MIN, PARAMETER::PSI_CA), 1.5);
        EXPECT_GT(whole_device(THERMAL_LEVEL::MAX, PARAMETER::PSI_CA), 1.5);
        EXPECT_EQ(m_manager.solver().get_tj_limit(), core + 5.0);
        // Only the nominal temperatures go to the elements.
        EXPECT_EQ(m_manager.applied.back(), result(THERMAL_LEVEL::NOM).temperatures_per_hs);

        // A run without bounds leaves them invalid.
        calculate(false);
        EXPECT_TRUE(valid(THERMAL_LEVEL::NOM));
        EXPECT_FALSE(valid(THERMAL_LEVEL::MIN));
        EXPECT_FALSE(valid(THERMAL_LEVEL::MAX));
    }
}

// An upper bound that no psi CA reaches stays invalid. A lower bound below
// what the package gives without any case-to-ambient resistance is that
// solve (psi CA 0): no cooling takes the core lower, and the table shows
// how low it goes.
TEST_F(PeManagerThermal, AnUnreachableUpperBoundStaysInvalidAndTheLowerStopsAtNoResistance)
{
    struct CASE
    {
        const char* what;
        std::vector<SOURCE> sources;
        const char* psi_ca;
        bool at_no_resistance;
        bool maximum;
    };
    const CASE cases[] = {
        // The case rises less than 5 °C above ambient: no psi CA of at least
        // 0 takes the core 5 °C lower.
        {"low case resistance", {{s_core, 10.0, 0.0, 0.0}}, "0.2", true, true},
        // So little power that no psi CA up to 100 °C/W heats the core 5 °C.
        {"little power", {{s_core, 0.01, 0.0, 0.0}}, "1.5", true, false},
        {"enough of both", {{s_core, 10.0, 0.0, 0.0}}, "1.5", false, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_manager.sources = c.sources;
        set_input(s_psica, c.psi_ca);
        calculate(true);
        EXPECT_TRUE(valid(THERMAL_LEVEL::NOM));
        ASSERT_TRUE(valid(THERMAL_LEVEL::MIN));
        EXPECT_EQ(valid(THERMAL_LEVEL::MAX), c.maximum);
        EXPECT_EQ(result(THERMAL_LEVEL::MIN).psi_ca == 0.0, c.at_no_resistance) << result(THERMAL_LEVEL::MIN).psi_ca;
        const double nominal = core_temperature(THERMAL_LEVEL::NOM);
        const double lower = core_temperature(THERMAL_LEVEL::MIN);
        EXPECT_LE(lower, nominal);
        if (c.at_no_resistance)
        {
            EXPECT_GT(lower, nominal - 5.0);
        }
        else
        {
            EXPECT_NEAR(lower, nominal - 5.0, 1e-2);
        }
    }
}

TEST_F(PeManagerThermal, AFailingSolveInvalidatesTheBoundsAndKeepsTheNominalResult)
{
    calculate(true);
    ASSERT_TRUE(valid(THERMAL_LEVEL::MAX));
    const THERMAL_RESULT before = result(THERMAL_LEVEL::NOM);

    // The solver refuses a negative ψ_ca once the run is armed.
    set_input(s_psica, "-1");
    EXPECT_THROW(calculate(true), std::invalid_argument);
    EXPECT_EQ(m_manager.thermal_state(), 0);
    EXPECT_FALSE(valid(THERMAL_LEVEL::MIN));
    EXPECT_FALSE(valid(THERMAL_LEVEL::MAX));
    EXPECT_TRUE(valid(THERMAL_LEVEL::NOM));
    EXPECT_EQ(result(THERMAL_LEVEL::NOM).tcase, before.tcase);
    EXPECT_EQ(result(THERMAL_LEVEL::NOM).temperatures_per_hs, before.temperatures_per_hs);
    // The records keep their numbers; only their validity changed.
    EXPECT_EQ(result(THERMAL_LEVEL::MAX).temperatures_per_hs.count(s_core), 1U);
}

TEST_F(PeManagerThermal, ThePrintShowsTheBoundsAsTheRunFoundThem)
{
    calculate(true);
    testing::internal::CaptureStdout();
    calculate(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    m_settings.switch_on(INI_SETTINGS::s_pe_manager_print_thermal_solver_results);
    testing::internal::CaptureStdout();
    calculate(true);
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    calculate(false);
    const std::string printed = testing::internal::GetCapturedStdout();
    const size_t minimum = printed.find("---------- Minimum ----------\nthermal_solution_valid : 1\n");
    const size_t nominal = printed.find("---------- Nominal ----------\nthermal_solution_valid : 1\n");
    const size_t maximum = printed.find("---------- Maximum ----------\nthermal_solution_valid : 1\n");
    EXPECT_EQ(minimum, 0U) << printed;
    EXPECT_LT(minimum, nominal) << printed;
    EXPECT_LT(nominal, maximum) << printed;
    EXPECT_NE(maximum, std::string::npos) << printed;
    EXPECT_FALSE(valid(THERMAL_LEVEL::MIN));
    EXPECT_FALSE(valid(THERMAL_LEVEL::MAX));

    // A failing run prints as well.
    set_input(s_psica, "-1");
    testing::internal::CaptureStdout();
    EXPECT_THROW(calculate(false), std::invalid_argument);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("---------- Minimum ----------\n"), 0U);
}

TEST(PeManagerThermalPrint, ARecordIsPrintedWithItsLabels)
{
    PE_MANAGER_WV manager;
    THERMAL_RESULT record;
    record.psi_ca = 1.5;
    record.tcase = 40.25;
    record.tambient = 25.0;
    record.total_power = 10.0;
    record.psi_jc_per_hs = {{s_core, 0.2}};
    record.temperatures_per_hs = {{s_core, 62.123456789}};
    record.powers_per_hs = {{PE_HS_ID(s_u1, PE_LOCAL_HEAT_SOURCE(), 1, 0), 0.125}};
    record.thermal_solution_valid = true;
    testing::internal::CaptureStdout();
    manager.print_thermal_result(record);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "thermal_solution_valid : 1\n"
                                                      "                psi_ca : 1.5\n"
                                                      "                 tcase : 40.25\n"
                                                      "              tambient : 25\n"
                                                      "           total_power : 10\n"
                                                      "psi_jc (oC/W)          : 1\n"
                                                      "    u0 : 0.2\n"
                                                      "temperature (oC)       :1\n"
                                                      "    u0 : 62.1235\n"
                                                      "power (W)              :1\n"
                                                      "    u1(1,0) : 0.125\n"
                                                      "TSD offset (oC)        :0\n");
}

TEST_F(PeManagerThermal, TheDetailedDumpNeedsBothSwitches)
{
    struct CASE
    {
        bool dump;
        bool rights;
    };
    for (const CASE c : {CASE{false, false}, CASE{true, false}, CASE{false, true}, CASE{true, true}})
    {
        SCOPED_TRACE(std::to_string(c.dump) + std::to_string(c.rights));
        const SCOPED_INI_SETTINGS settings;
        if (c.dump)
            INI_SETTINGS::get().add_setting(INI_SETTINGS::s_dump_detailed_thermal_info, "on");
        if (c.rights)
            INI_SETTINGS::get().add_setting("get_developer_rights", "On");
        std::filesystem::remove(s_dump_file);
        calculate(false);
        EXPECT_EQ(std::filesystem::exists(s_dump_file), c.dump && c.rights);
    }
}

TEST_F(PeManagerThermal, TheDetailedDumpListsTheNominalPowerByGlobalThenLocalName)
{
    m_settings.switch_on(INI_SETTINGS::s_dump_detailed_thermal_info);
    m_settings.switch_on("get_developer_rights");
    m_manager.sources = {{PE_HS_ID(s_u1, PE_LOCAL_HEAT_SOURCE("b")), 1.2345678, 0.0, 0.0},
                         {PE_HS_ID(s_u0, PE_LOCAL_HEAT_SOURCE("a")), 4.0, 0.0, 0.0},
                         {PE_HS_ID(s_u1, PE_LOCAL_HEAT_SOURCE("a")), 2.0, 0.0, 0.0}};
    calculate(false);
    // The dice's sums come with the empty local name.
    const std::string expected = "GLOBAL_HS = u0; LOCAL_HS = ; POWER = 4;\n"
                                 "GLOBAL_HS = u0; LOCAL_HS = a; POWER = 4;\n"
                                 "GLOBAL_HS = u1; LOCAL_HS = ; POWER = 3.23457;\n"
                                 "GLOBAL_HS = u1; LOCAL_HS = a; POWER = 2;\n"
                                 "GLOBAL_HS = u1; LOCAL_HS = b; POWER = 1.23457;\n";
    EXPECT_EQ(read_file(s_dump_file), expected);

    // Later dumps replace the file in the first dump's directory, wherever
    // the process has gone since.
    const std::filesystem::path first = std::filesystem::current_path();
    const TEMP_DIR elsewhere;
    const CURRENT_DIR moved(elsewhere.path());
    m_manager.sources = {{PE_HS_ID(s_u0, PE_LOCAL_HEAT_SOURCE("a")), 5.0, 0.0, 0.0}};
    calculate(false);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.path() / s_dump_file));
    EXPECT_EQ(read_file(first / s_dump_file), "GLOBAL_HS = u0; LOCAL_HS = ; POWER = 5;\n"
                                              "GLOBAL_HS = u0; LOCAL_HS = a; POWER = 5;\n");
}

// A manager whose thermal-model lookup is chosen by the test.
class LOOKUP_PE_MANAGER : public PE_MANAGER_WV
{
public:
    std::string icm_id;
    std::string get_icm_id() override
    {
        if (icm_id == "fail")
            throw ZAN_EXCEPTION("no thermal model data", __FILE__, __LINE__);
        if (icm_id == "foreign")
            throw std::runtime_error("not a lookup failure");
        return icm_id;
    }
};

size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// In a fresh process: exits with 100 when an empty id wrote a notice, plus
// the number of notices that two failing lookups wrote.
[[noreturn]] void exit_with_notice_counts()
{
    const SCOPED_DEBUG_LEVEL level(4);
    LOOKUP_PE_MANAGER manager;
    testing::internal::CaptureStderr();
    const bool empty_id = manager.has_thermal_model();
    const std::string quiet = testing::internal::GetCapturedStderr();
    manager.icm_id = "fail";
    testing::internal::CaptureStderr();
    const bool failed = manager.has_thermal_model() || manager.has_thermal_model();
    const std::string noticed = testing::internal::GetCapturedStderr();
    const int code = (empty_id || failed) ? 50 : 0;
    std::exit(code + (quiet.empty() ? 0 : 100) + static_cast<int>(count_of(noticed, "has_thermal_model")));
}

TEST(PeManagerThermalModel, TheLookupFailureNoticeIsWrittenOncePerProcess)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exit_with_notice_counts(), testing::ExitedWithCode(1), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(PeManagerThermalModel, OnlyLookupFailuresMeanNoThermalModel)
{
    LOOKUP_PE_MANAGER manager;
    EXPECT_FALSE(manager.has_thermal_model());
    manager.icm_id = "fail";
    EXPECT_FALSE(manager.has_thermal_model());
    manager.icm_id = "foreign";
    EXPECT_THROW(manager.has_thermal_model(), std::runtime_error);
    manager.icm_id = s_bundled_model;
    EXPECT_TRUE(manager.has_thermal_model());
}

} // namespace
