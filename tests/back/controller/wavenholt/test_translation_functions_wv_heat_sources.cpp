#include "wavenholt/translation_functions_wv.h"

#include "field_data_type.h"
#include "field_value.h"
#include "zan_configuration.h"

#include "configuration_table.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "table_pe_manager.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string s_wv = "TRANSLATION_FUNCTIONS_WV::";

// The name parts P, I and S, the channel location field xcvr:first and the
// given unsigned parameters.
std::unique_ptr<TRANSLATION_CALL> heat_source_call(const std::string& rule,
                                                   const std::map<std::string, std::string>& unsigned_parameters = {})
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_wv + rule);
    call->named("local_hs_prefix", "P").named("local_hs_infix", "I").named("local_hs_suffix", "S");
    call->named("category", "xcvr").named("starting_channel", "first");
    for (const auto& entry : unsigned_parameters)
        call->named(entry.first, entry.second, FIELD_DATA_TYPE::UNSIGNED_INT);
    return call;
}

// The name for the element of the row (starting at the location), or "!" and
// the failure's text, after which the result must still read "before".
std::string name_of(TRANSLATION_CALL& call, int pe_index, int location = 0, PE_MANAGER_INTERFACE* pe_manager = nullptr)
{
    const std::unique_ptr<ZAN_CONFIGURATION> row = configuration_from_table({int_field("xcvr", "first", location)});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    context.configuration = row.get();
    context.pe_manager = pe_manager;
    context.pe_index = pe_index;
    try
    {
        call.run(context, *result);
        return result->get_value_string();
    }
    catch (const ZAN_EXCEPTION& e)
    {
        EXPECT_EQ(result->get_value_string(), "before");
        return "!" + e.get_message();
    }
}
} // namespace

TEST(WavenholtLocalHeatSources, NamesByChannelLocationAndIndex)
{
    const std::unique_ptr<TRANSLATION_CALL> aib =
        heat_source_call("get_local_heat_source_for_velot2_aib", {{"max_resources_per_die", "4"}});
    const std::unique_ptr<TRANSLATION_CALL> located =
        heat_source_call("get_local_heat_source_for_location_based_pe", {{"max_resources_per_die", "4"}});
    const std::unique_ptr<TRANSLATION_CALL> pll = heat_source_call("get_local_heat_source_for_velot2e_pll");
    const std::unique_ptr<TRANSLATION_CALL> octet =
        heat_source_call("get_local_heat_source_for_tvk_phy_octet", {{"max_resources_per_die", "2"}});
    const std::unique_ptr<TRANSLATION_CALL> location_id = heat_source_call(
        "get_xcvr_local_heat_source_from_location_id", {{"max_resources_per_die", "12"}, {"divisor", "4"}});
    const struct
    {
        TRANSLATION_CALL* call;
        int pe_index;
        int location;
        std::string expected;
    } cases[] = {
        // The AIB position wraps round the die and starts at 2.
        {aib.get(), 3, 5, "P2S"},
        {aib.get(), 0, 5, "P3S"},
        {aib.get(), 2, 5, "P5S"},
        {aib.get(), 0, 0, "P2S"},
        {located.get(), 3, 5, "P0S"},
        {located.get(), 2, 5, "P3S"},
        {located.get(), 0, 0, "P0S"},
        // A negative location is taken as an unsigned number: 2^32 - 1 + 1
        // wraps to 0.
        {located.get(), 1, -1, "P0S"},
        // Four PLLs in each of two groups; no row field is read.
        {pll.get(), 0, 0, "P0I0S"},
        {pll.get(), 6, 0, "P2I1S"},
        {pll.get(), 8, 0, "P0I0S"},
        {pll.get(), 9, 0, "P1I0S"},
        {pll.get(), 13, 0, "P1I1S"},
        // The octet of the first channel (rounded toward 0), no suffix.
        {octet.get(), 1, 17, "P1"},
        {octet.get(), 0, 0, "P0"},
        {octet.get(), 1, 7, "P1"},
        {octet.get(), 0, 8, "P1"},
        {octet.get(), 0, -7, "P0"},
        {location_id.get(), 5, 10, "P0I3S"},
        {location_id.get(), 7, 10, "P1I1S"},
        {location_id.get(), 1, 10, "P2I3S"},
        {location_id.get(), 2, 10, "P0I0S"},
        {location_id.get(), 3, 10, "P0I1S"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.expected + " " + std::to_string(entry.pe_index) + "@" + std::to_string(entry.location));
        EXPECT_EQ(name_of(*entry.call, entry.pe_index, entry.location), entry.expected);
    }
}

TEST(WavenholtLocalHeatSources, ParametersAreChecked)
{
    const std::vector<std::string> rules = {
        "get_local_heat_source_for_velot2_aib",        "get_local_heat_source_for_velot2e_pll",
        "get_local_heat_source_for_wv_ehip_core",      "get_local_heat_source_for_wv_ptp_aib",
        "get_local_heat_source_for_location_based_pe", "get_local_heat_source_for_tvk_phy_octet",
        "get_xcvr_local_heat_source_from_location_id"};
    for (const std::string& rule : rules)
    {
        SCOPED_TRACE(rule);
        // Any unnamed parameter fails first, even an empty text.
        TRANSLATION_CALL with_parameter(s_wv + rule, {""});
        EXPECT_EQ(name_of(with_parameter, 0), "!(translation_parameters.size() == EXPECTED_PARAMETERS)");
        // Named parameters are required.
        TRANSLATION_CALL bare(s_wv + rule);
        TABLE_PE_MANAGER manager;
        EXPECT_EQ(name_of(bare, 0, 0, &manager), "!iter != container.end()");
    }

    // A divisor of 0 is refused by name.
    const std::unique_ptr<TRANSLATION_CALL> no_positions =
        heat_source_call("get_local_heat_source_for_location_based_pe", {{"max_resources_per_die", "0"}});
    EXPECT_EQ(name_of(*no_positions, 1, 3), "!The named parameter max_resources_per_die must be greater than 0.");
    const std::unique_ptr<TRANSLATION_CALL> no_group = heat_source_call(
        "get_xcvr_local_heat_source_from_location_id", {{"max_resources_per_die", "12"}, {"divisor", "0"}});
    EXPECT_EQ(name_of(*no_group, 1, 3), "!The named parameter divisor must be greater than 0.");

    // The channel location is an int field.
    const std::unique_ptr<TRANSLATION_CALL> located =
        heat_source_call("get_local_heat_source_for_location_based_pe", {{"max_resources_per_die", "4"}});
    const std::unique_ptr<ZAN_CONFIGURATION> unsigned_row =
        configuration_from_table({unsigned_field("xcvr", "first", 1)});
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    context.configuration = unsigned_row.get();
    expect_failure([&] { located->run(context, *result); },
                   "Cannot return int from a type that is not FIELD_VALUE_INT!");
    // The result is a string.
    std::unique_ptr<FIELD_VALUE> number = make_value(FIELD_DATA_TYPE::DOUBLE, "1");
    EXPECT_NE(
        failure_message([&] { heat_source_call("get_local_heat_source_for_velot2e_pll")->run(context, *number); }), "");
}

namespace
{
// The EHIP rules' lookup of the transceiver rows: die, first channel, channel
// count, EHIP setting, FEC and frequency fields of the rows of type "xcvr".
std::unique_ptr<TRANSLATION_CALL> ehip_call(const std::string& rule)
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_wv + rule);
    call->named("local_hs_prefix", "P").named("local_hs_suffix", "S");
    call->named("xcvr_row_configuration", "xcvr").named("field_category", "x");
    call->named("die_id_field", "die").named("starting_ch_field", "first").named("channel_count_field", "count");
    call->named("ehip_field", "ehip").named("fec_field", "fec").named("digital_frequency_field", "freq");
    call->named("ehip_core_pcs", "CORE_PCS").named("ehip_core_pcs_mac", "CORE_MAC");
    call->named("ehip_core_pcs_mac_ptp", "CORE_PTP").named("ehip_lane_pcs", "LANE_PCS");
    call->named("ehip_lane_pcs_mac", "LANE_MAC").named("ehip_lane_pcs_mac_ptp", "LANE_PTP");
    return call;
}

void add_xcvr_row(TABLE_PE_MANAGER& manager, const std::string& die, int first, int count, const std::string& ehip)
{
    manager.add_row("xcvr", {string_field("x", "die", die), int_field("x", "first", first),
                             int_field("x", "count", count), string_field("x", "ehip", ehip),
                             string_field("x", "fec", "NONE"), double_field("x", "freq", "402.8")});
}
} // namespace

TEST(WavenholtLocalHeatSources, EhipCoreAndPtpAibByTheBlocksInUse)
{
    TABLE_PE_MANAGER manager;
    // EHIP blocks in use in order: die 0 block 1 (channels 8-11), die 0
    // block 0, die 1 block 2 (channels 12-15, time stamping), die 1 block 3
    // (channels 20-23, time stamping), die 0 block 3 (time stamping).
    add_xcvr_row(manager, "0", 8, 4, "CORE_MAC");
    add_xcvr_row(manager, "0", 0, 2, "LANE_PCS");
    add_xcvr_row(manager, "0", 4, 4, "CORE_MAC");
    add_xcvr_row(manager, "1", 12, 4, "CORE_PTP");
    add_xcvr_row(manager, "1", 20, 4, "LANE_PTP");
    add_xcvr_row(manager, "0", 20, 2, "LANE_PTP");
    add_xcvr_row(manager, "2", 0, 0, "CORE_PTP");
    add_xcvr_row(manager, "3", 0, 4, "BYPASS");

    const std::unique_ptr<TRANSLATION_CALL> core = ehip_call("get_local_heat_source_for_wv_ehip_core");
    const std::unique_ptr<TRANSLATION_CALL> ptp = ehip_call("get_local_heat_source_for_wv_ptp_aib");
    const struct
    {
        TRANSLATION_CALL* call;
        int pe_index;
        std::string expected;
    } cases[] = {
        {core.get(), 0, "P1S"},
        {core.get(), 1, "P0S"},
        {core.get(), 2, "P2S"},
        {core.get(), 3, "P3S"},
        {core.get(), 4, "P3S"},
        {core.get(), 5, "!pe_index < ehip_global_ids.size()"},
        // Two AIBs per time-stamping block; the element index is added whole.
        {ptp.get(), 0, "P16S"},
        {ptp.get(), 1, "P17S"},
        {ptp.get(), 2, "P20S"},
        {ptp.get(), 3, "P21S"},
        {ptp.get(), 4, "P22S"},
        {ptp.get(), 5, "P23S"},
        {ptp.get(), 6, "!ehip_id < ehip_global_ids.size()"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.expected + " " + std::to_string(entry.pe_index));
        EXPECT_EQ(name_of(*entry.call, entry.pe_index, 0, &manager), entry.expected);
    }

    // Even and odd blocks of the PTP name form: X = 0 with p = 0 and 1, X = 1
    // with p = 2.
    TABLE_PE_MANAGER first_blocks;
    add_xcvr_row(first_blocks, "0", 0, 4, "CORE_PTP");
    add_xcvr_row(first_blocks, "0", 8, 4, "LANE_PTP");
    EXPECT_EQ(name_of(*ptp, 0, 0, &first_blocks), "P4S");
    EXPECT_EQ(name_of(*ptp, 1, 0, &first_blocks), "P5S");
    EXPECT_EQ(name_of(*ptp, 2, 0, &first_blocks), "P8S");

    // Without a manager, and with rows whose lists differ in length.
    EXPECT_EQ(name_of(*core, 0), "!pe_manager != nullptr");
    EXPECT_EQ(name_of(*ptp, 0), "!pe_manager != nullptr");
    manager.short_fields.insert("fec");
    EXPECT_EQ(name_of(*core, 0, 0, &manager), "!fec_settings.size() == num_rows");
}
