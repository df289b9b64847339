/*
 * Checks the Kazrin thermal translation functions and the helpers they rest on: parsing parameter
 * names, turning a report row into a level, and choosing between a whole-device and a
 * per-heat-source query. The function tests go through run, which builds the call and its context
 * and returns the result, while a recording manager keeps the text of each query. In those texts
 * the first number is the level and, for thermal results, the second is the parameter's enum
 * value. A field compared with a given value can make the result 0 before any query, and much of
 * the testing concerns which inputs are read before that point.
 */
#include "translation_functions_thermal.h"

#include "field_data_type.h"
#include "field_value.h"
#include "kazrin/pe_manager_kz.h"
#include "translation_functions.h"
#include "zan_configuration.h"

#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
typedef PE_MANAGER_INTERFACE::THERMAL_PARAMETER PARAMETER;

// Shared by the helper test and the function tests, which must report a row beyond the last level
// with the same text.
const std::string s_too_many_rows = "The architecture file has too many thermal report rows.";

// The field c:mode, "off" giving a result of 0.
std::unique_ptr<ZAN_CONFIGURATION> make_configuration(const std::string& mode)
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    configuration->add_field(FIELD_TYPE_ID("c", "mode"), make_value(FIELD_DATA_TYPE::STRING, mode));
    return configuration;
}

// Runs the registered Kazrin thermal function; the result starts at -9.
double run(const std::string& function,
           const std::vector<PARAMETER_TEXT>& parameters,
           ZAN_CONFIGURATION* configuration,
           PE_MANAGER_INTERFACE* pe_manager,
           const unsigned* config_id)
{
    TRANSLATION_CALL call("TRANSLATION_FUNCTIONS_KZ::" + function);
    call.add(parameters);
    // No test expects -9, so a result that was never written shows up as a mismatch.
    auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "-9");
    TRANSLATION_CONTEXT context;
    // The pointers are handed on as they come, null included, so that the tests can leave out one
    // part at a time. A null config_id means that there is no row.
    context.configuration = configuration;
    context.pe_manager = pe_manager;
    context.config_id = config_id;
    call.run(context, *result);
    return result->get_value_double();
}

// The field c:mode, zero for "off", and the parameter name.
std::vector<PARAMETER_TEXT> thermal_parameters(const std::string& parameter, const std::vector<PARAMETER_TEXT>& rest)
{
    // These four are the minimum for get_thermal_parameter_double; get_thermal_parameter_at_level
    // needs a fifth, the level name, as the first of the rest.
    std::vector<PARAMETER_TEXT> parameters = {p_string("c"), p_string("mode"), p_string("off"), p_string(parameter)};
    parameters.insert(parameters.end(), rest.begin(), rest.end());
    return parameters;
}
} // namespace

TEST(ThermalTranslationFunctions, ParametersAndLevels)
{
    // Names must match exactly: a different case, a trailing space and the empty string all give
    // INVALID and not the nearest parameter.
    const std::vector<std::pair<std::string, PARAMETER>> parameters = {
        {"psi_ca", PARAMETER::PSI_CA},   {"tcase", PARAMETER::TCASE},
        {"tambient", PARAMETER::TAMBIENT}, {"total_power", PARAMETER::TOTAL_POWER},
        {"psi_jc_max", PARAMETER::PSI_JC_MAX}, {"maxtemp", PARAMETER::MAXTEMP},
        {"psi_jc", PARAMETER::PSI_JC},   {"temperature", PARAMETER::TEMPERATURE},
        {"power", PARAMETER::POWER},     {"tsd", PARAMETER::TSD},
        {"TCASE", PARAMETER::INVALID},   {"tcase ", PARAMETER::INVALID},
        {"", PARAMETER::INVALID},        {"invalid", PARAMETER::INVALID},
    };
    PE_MANAGER_KZ manager;
    for (const auto& parameter : parameters)
    {
        EXPECT_EQ(parse_thermal_parameter(parameter.first), parameter.second) << parameter.first;
        // The manager answers per heat source for the last four.
        if (parameter.second != PARAMETER::INVALID)
        {
            // The test leans on the order of the enum, with PSI_JC as the first per-heat-source
            // value. A new parameter put in the middle would also shift the numbers in the query
            // texts below, such as 1 for tcase and 7 for temperature.
            EXPECT_EQ(manager.thermal_parameter_is_per_heat_source(parameter.second),
                      parameter.second >= PARAMETER::PSI_JC)
                << parameter.first;
        }
    }

    EXPECT_EQ(thermal_level_from_row(0), 0);
    EXPECT_EQ(thermal_level_from_row(1), 1);
    EXPECT_EQ(thermal_level_from_row(2), 2);
    expect_failure([] { thermal_level_from_row(3); }, s_too_many_rows);
    // This row does not fit a 32-bit signed int, where it would become -294967296 and slip under
    // an upper limit; the check has to work on the unsigned value.
    expect_failure([] { thermal_level_from_row(4000000000u); }, s_too_many_rows);
}

TEST(ThermalTranslationFunctions, QueryPerDeviceOrPerHeatSource)
{
    RECORDING_PE_MANAGER manager;
    manager.answers = {{"thermal_result(2,1)", 41.5}, {"thermal_result_per_heat_source(1,7,u0:TSD_1)", 85.25}};
    RULE_PARAMETER_LIST names;
    // Owns the values that names only points to, so it must live as long as the list is used. The
    // objects stay where they are when this vector grows, because it moves just the pointers.
    std::vector<std::unique_ptr<FIELD_VALUE>> values;
    for (const std::string text : {"u0", "TSD_1", "extra"})
    {
        values.push_back(make_value(FIELD_DATA_TYPE::STRING, text));
        names.push_back(values.back().get());
    }
    auto result = make_value(FIELD_DATA_TYPE::DOUBLE, "-9");

    // A whole-device parameter ignores what is left.
    query_thermal_parameter(2, "tcase", &manager, 3, names.cbegin(), *result);
    // Three names were left and none was used: the query holds only level 2 and parameter 1.
    EXPECT_EQ(result->get_value_double(), 41.5);

    // Per heat source: exactly the global and the local name, as the ids of
    // their kinds, without point.
    query_thermal_parameter(1, "temperature", &manager, 2, names.cbegin(), *result);
    EXPECT_EQ(result->get_value_double(), 85.25);
    // An assertion that stops the test, because the next check reads element 0.
    ASSERT_EQ(manager.heat_sources.size(), 1u);
    EXPECT_EQ(manager.heat_sources[0],
              PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE("TSD_1"), -1, -1));

    // One name is too few and, in the next check, three are too many, whereas the whole-device
    // query above accepted three.
    expect_failure([&] { query_thermal_parameter(1, "temperature", &manager, 1, names.cbegin(), *result); },
                   "ERROR: Function expects 2 parameters to get value for temperature");
    expect_failure([&] { query_thermal_parameter(1, "tsd", &manager, 3, names.cbegin(), *result); },
                   "ERROR: Function expects 2 parameters to get value for tsd");
    // The iterator is at the end and must not be read; the unknown name is refused before the
    // names matter.
    expect_failure([&] { query_thermal_parameter(1, "Tcase", &manager, 0, names.cend(), *result); },
                   "param != PE_MANAGER_INTERFACE::THERMAL_PARAMETER::INVALID");
    // Only the two good queries were recorded, so the three failures came before the manager was
    // asked, and the result keeps its last good value.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"thermal_result(2,1)",
                                                       "thermal_result_per_heat_source(1,7,u0:TSD_1)"}));
    EXPECT_EQ(result->get_value_double(), 85.25);
}

TEST(ThermalTranslationFunctions, PowerOfAGlobalHeatSource)
{
    RECORDING_PE_MANAGER manager;
    manager.answers = {{"power_for_global_heat_source(1,u1)", 3.5}, {"power_for_global_heat_source(3,u1)", 4.5}};
    const std::unique_ptr<ZAN_CONFIGURATION> on = make_configuration("on");
    const std::unique_ptr<ZAN_CONFIGURATION> off = make_configuration("off");
    const std::vector<PARAMETER_TEXT> parameters = {p_string("c"), p_string("mode"), p_string("off"), p_string("u1")};
    // The rows are named variables because the context takes their address; a null pointer is a
    // separate case, not row 0.
    const unsigned row_1 = 1;
    const unsigned row_3 = 3;
    const std::string function = "get_power_for_global_heat_source";

    EXPECT_EQ(run(function, parameters, on.get(), &manager, &row_1), 3.5);
    // The field equals the parameter off, so the result is 0 and no query is made, as the list of
    // calls below confirms.
    EXPECT_EQ(run(function, parameters, off.get(), &manager, &row_1), 0.0);
    // Without a row the level is one past MAX, which is the manager's to
    // refuse.
    EXPECT_EQ(run(function, parameters, on.get(), &manager, nullptr), 4.5);
    PE_MANAGER_KZ kazrin;
    // The same level 3 that the recording manager accepted is refused by the Kazrin manager, so
    // the failure text is the manager's and not the function's.
    EXPECT_EQ(failure_message([&] { run(function, parameters, on.get(), &kazrin, nullptr); }),
              "level >= THERMAL_LEVEL::MIN && level <= THERMAL_LEVEL::MAX");
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"power_for_global_heat_source(1,u1)", "power_for_global_heat_source(3,u1)"}));

    manager.calls.clear();
    // A given row of 3 is refused by the row conversion, although a missing row passes level 3 on
    // to the manager. The two cases must stay apart.
    expect_failure([&] { run(function, parameters, on.get(), &manager, &row_3); }, s_too_many_rows);
    // Equality needs equal kinds.
    EXPECT_EQ(run(function, {p_string("c"), p_string("mode"), p_bool("false"), p_string("u1")}, off.get(), &manager,
                  &row_1),
              3.5);
    // The count comes before the manager; the manager's text is short here.
    expect_failure([&] { run(function, {p_string("c"), p_string("mode"), p_string("off")}, on.get(), nullptr, &row_1); },
                   "ERROR: Function expects 4 parameters");
    expect_failure([&] { run(function, {}, on.get(), &manager, &row_1); }, "ERROR: Function expects 4 parameters");
    // With the count right, the missing manager is reported next, and the configuration is missed
    // only once a manager is there.
    expect_failure([&] { run(function, parameters, on.get(), nullptr, &row_1); }, "pe_manager");
    expect_failure([&] { run(function, parameters, nullptr, &manager, &row_1); }, "configuration != nullptr");
}

TEST(ThermalTranslationFunctions, ParameterAtANamedLevel)
{
    RECORDING_PE_MANAGER manager;
    // The last key has no colon after u0: with an empty local name the manager is asked for the
    // global heat source alone.
    manager.answers = {{"thermal_result(0,0)", 0.25},
                       {"thermal_result(2,5)", 99.0},
                       {"thermal_result_per_heat_source(1,8,u0)", 7.5}};
    const std::unique_ptr<ZAN_CONFIGURATION> on = make_configuration("on");
    const std::unique_ptr<ZAN_CONFIGURATION> off = make_configuration("off");
    const std::string function = "get_thermal_parameter_at_level";
    const unsigned row = 2;

    // The level comes from the parameter, not from the row.
    EXPECT_EQ(run(function, thermal_parameters("psi_ca", {p_string("MIN")}), on.get(), &manager, &row), 0.25);
    // MAX is level 2 and maxtemp is parameter 5. It is a whole-device parameter, so u0 and x are
    // ignored.
    EXPECT_EQ(run(function, thermal_parameters("maxtemp", {p_string("MAX"), p_string("u0"), p_string("x")}), on.get(),
                  &manager, nullptr),
              99.0);
    // The local name may be empty: the whole global heat source.
    EXPECT_EQ(run(function, thermal_parameters("power", {p_string("NOM"), p_string("u0"), p_string("")}), on.get(),
                  &manager, nullptr),
              7.5);
    EXPECT_EQ(run(function, thermal_parameters("power", {p_string("NOM"), p_string("u0"), p_string("")}), off.get(),
                  &manager, nullptr),
              0.0);
    // A level or parameter is not read when the field gives 0.
    EXPECT_EQ(run(function, thermal_parameters("bad", {p_string("nominal")}), off.get(), &manager, nullptr), 0.0);
    // Three queries for five runs: the two with the field at off never reached the manager.
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"thermal_result(0,0)", "thermal_result(2,5)",
                                                       "thermal_result_per_heat_source(1,8,u0)"}));

    expect_failure([&] { run(function, thermal_parameters("tcase", {p_string("nominal")}), on.get(), &manager, nullptr); },
                   "it != thermal_level_map.end()");
    // Level names are matched with their case, so min is not MIN.
    expect_failure([&] { run(function, thermal_parameters("tcase", {p_string("min")}), on.get(), &manager, nullptr); },
                   "it != thermal_level_map.end()");
    expect_failure(
        [&] { run(function, thermal_parameters("temperature", {p_string("NOM"), p_string("u0")}), on.get(), &manager, nullptr); },
        "ERROR: Function expects 2 parameters to get value for temperature");
    expect_failure([&] { run(function, thermal_parameters("tcase", {}), on.get(), &manager, nullptr); },
                   "ERROR: Function expects at least 5 parameters, but only got 4.");
    // The manager is missing as well, yet the count is reported, which fixes the order of those
    // two checks.
    expect_failure([&] { run(function, thermal_parameters("tcase", {}), on.get(), nullptr, nullptr); },
                   "ERROR: Function expects at least 5 parameters, but only got 4.");
    expect_failure([&] { run(function, thermal_parameters("tcase", {p_string("MIN")}), on.get(), nullptr, nullptr); },
                   "pe_manager != nullptr");
}

TEST(ThermalTranslationFunctions, ParameterAtTheRowsLevel)
{
    RECORDING_PE_MANAGER manager;
    manager.answers = {{"thermal_result(1,1)", 55.0},
                       {"thermal_result(3,1)", 56.0},
                       {"thermal_result_per_heat_source(0,9,u2:TSD_3)", -1.5}};
    const std::unique_ptr<ZAN_CONFIGURATION> on = make_configuration("on");
    const std::unique_ptr<ZAN_CONFIGURATION> off = make_configuration("off");
    const std::string function = "get_thermal_parameter_double";
    const unsigned row_0 = 0;
    const unsigned row_1 = 1;
    const unsigned row_3 = 3;

    // Row 1 gives level 1 and tcase is parameter 1, hence the key (1,1); the extra name is dropped
    // because tcase is a whole-device parameter.
    EXPECT_EQ(run(function, thermal_parameters("tcase", {p_string("ignored")}), on.get(), &manager, &row_1), 55.0);
    // Without a row the level is 3, one past the last, and it is still passed to the manager as it
    // is for the global heat source.
    EXPECT_EQ(run(function, thermal_parameters("tcase", {}), on.get(), &manager, nullptr), 56.0);
    EXPECT_EQ(run(function, thermal_parameters("tsd", {p_string("u2"), p_string("TSD_3")}), on.get(), &manager, &row_0),
              -1.5);
    EXPECT_EQ(run(function, thermal_parameters("tsd", {p_string("u2"), p_string("TSD_3")}), off.get(), &manager,
                  &row_0),
              0.0);
    expect_failure([&] { run(function, thermal_parameters("tcase", {}), on.get(), &manager, &row_3); }, s_too_many_rows);
    // A beginning shared with psi_ca and psi_jc is not enough; the whole name has to match.
    expect_failure([&] { run(function, thermal_parameters("psi", {}), on.get(), &manager, &row_1); },
                   "param != PE_MANAGER_INTERFACE::THERMAL_PARAMETER::INVALID");
    expect_failure([&] { run(function, thermal_parameters("psi_jc", {p_string("u0")}), on.get(), &manager, &row_1); },
                   "ERROR: Function expects 2 parameters to get value for psi_jc");

    // Without a thermal model nothing else is read: no configuration, an
    // unknown parameter and a row beyond the report still give 0.
    manager.thermal_model = false;
    // Each of these inputs fails on its own when there is a thermal model: row 3 and an unknown
    // parameter were refused just above. The 0 therefore shows that the model is asked about
    // first.
    EXPECT_EQ(run(function, thermal_parameters("bad", {}), nullptr, &manager, &row_3), 0.0);
    EXPECT_EQ(manager.calls, (std::vector<std::string>{"thermal_result(1,1)", "thermal_result(3,1)",
                                                       "thermal_result_per_heat_source(0,9,u2:TSD_3)"}));
    PE_MANAGER_KZ kazrin;
    // A newly built Kazrin manager gives the same 0, so the early return does not depend on the
    // recording manager.
    EXPECT_EQ(run(function, thermal_parameters("bad", {}), nullptr, &kazrin, &row_3), 0.0);

    // The count and the manager are checked first.
    expect_failure([&] { run(function, {p_string("c"), p_string("mode"), p_string("off")}, nullptr, nullptr, nullptr); },
                   "ERROR: Function expects at least 4 parameters, but only got 3.");
    // Four parameters meet the count; manager and configuration are both null, and the manager is
    // the one reported.
    expect_failure([&] { run(function, thermal_parameters("tcase", {}), nullptr, nullptr, nullptr); },
                   "pe_manager != nullptr");
}
