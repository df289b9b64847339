/*
 * Solves one small design with the thermal models listed by the catalogue in the source tree's own
 * data folder, so the data files are tested together with the solver. The leakage exponent comes
 * from the sample device file, and the same core load is then given to a new THERMAL_CALC per
 * model. Results are held against ranges rather than exact values, since the models differ.
 */
#include "pwx_thermal_calc/thermal_calc.h"

#include "hrx_utn/utn_micro_tnodes_dag.h"
#include "pwx_pe/pe_leakage_parameters.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
const std::string s_common_data = std::string(WTR_TEST_SOURCE_DIR) + "/../data";

// The temperature coefficient of the sample device's core logic.
double sample_beta()
{
    const auto tree = UTN_MICRO_TNODES_DAG::read(s_common_data + "/wtr/engine/models/wavenholt/wv_fabric_sample.pdb");
    const UTN_DAG_NODE* logic = tree->get_root()->get_child(utn_get_utn_micro_tnodes_enum_by_string("wv_logic_block"));
    if (logic == nullptr)
        throw std::runtime_error("no wv_logic_block in the sample data");
    const auto supplies = PE_LEAKAGE_PARAMETERS::read_supplies(*logic);
    return supplies.at(utn_get_utn_micro_tnodes_enum_by_string("vcc")).beta_per_c;
}
} // namespace

TEST(ThermalCalcBundledData, EveryModelOfTheCatalogueSolvesASampleDesignSensibly)
{
    // Has to come before the first catalogue question, which otherwise would not look in
    // s_common_data.
    SCOPED_ENV env("WTR_COMMON_DIR", s_common_data);
    const auto models = THERMAL_CALC_ICM::get_catalogue_model_ids();
    ASSERT_FALSE(models.empty());

    // 3 W of core leakage at 85 °C and 12 W of dynamic power, 25 °C
    // ambient, 2 °C/W from case to ambient.
    const double beta = sample_beta();
    ASSERT_GT(beta, 0.02);
    const PE_HS_ID core(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE_INVALID);
    for (const std::string& model : models)
    {
        THERMAL_CALC calc;
        calc.initialize_icm(model);
        // The factor is scaled back from 85 °C: 3 * exp(-85 * beta) * exp(beta * 85) gives the 3
        // W.
        calc.get_power_function().add_leakage_function(core, utn_get_utn_micro_tnodes_enum_by_string("vcc"),
                                                       3.0 * std::exp(-85.0 * beta), beta, 0.0);
        calc.get_power_function().add_dynamic_power(core, 12.0);
        calc.set_solver_mode(1);
        calc.m_ambient_temperature = 25.0;
        calc.m_psi_ca = 2.0;
        ASSERT_TRUE(calc.run_solver(PE_HS_ID())) << model;
        const double tj = calc.m_temperatures.at(core);
        // 12 W through 2 °C/W alone gives 25 + 24 = 49 °C; 15 W with a psi_jc of 0.4 would give 25
        // + 15 * 2.4 = 61 °C.
        EXPECT_GT(tj, 50.0) << model;
        EXPECT_LT(tj, 70.0) << model;
        EXPECT_GT(calc.m_total_power, 12.0) << model;
        EXPECT_LT(calc.m_total_power, 15.0) << model << ": cooler than 85 °C, so less than 3 W of leakage";

        // The sample dice stay within the plausible range of ψ_jc.
        THERMAL_CALC::HS_VALUES psi_jcs;
        calc.get_psi_jcs(psi_jcs);
        EXPECT_GE(psi_jcs.at(core), 0.05) << model;
        EXPECT_LE(psi_jcs.at(core), 0.4) << model;
    }
}
