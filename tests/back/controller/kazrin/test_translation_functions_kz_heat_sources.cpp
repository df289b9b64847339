/*
 * Runs the rules that name a heat source for a placed element and compares the text each one
 * stores. A test builds a TRANSLATION_CALL with the rule's name, parameters and device paths, then
 * hands it to text_of or expect_refused, which fill a context with the row, manager and element
 * index and run the call on a result holding "before". Rules about a single row get a
 * ZAN_CONFIGURATION, while rules that survey many rows or dies get a manager that the test fills
 * first. Failures are compared by their message, which also shows which check comes first when a
 * call breaks several.
 */
#include "kazrin/translation_functions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "pe_manager_interface.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Prefix of the registered rule names; it ends in the scope operator, so a test appends the bare
// function name.
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";
const std::string s_rows = "xcvr_rows";

FIELD_TYPE_ID xcvr(const std::string& name)
{
    return FIELD_TYPE_ID("xcvr", name);
}

// A transceiver row with its die id (and the id's user string) and first
// channel.
std::unique_ptr<ZAN_CONFIGURATION> channel_row(int first,
                                               const std::string& die = "0",
                                               const std::string& die_user = "")
{
    auto configuration = std::make_unique<ZAN_CONFIGURATION>();
    ZAN_CONFIGURATION& row = *configuration;
    add_field(row, xcvr("die"), FIELD_DATA_TYPE::STRING, die, die_user);
    // The channel is passed as an int and written as text, so a test can also build a row with a
    // negative first channel.
    add_field(row, xcvr("first"), FIELD_DATA_TYPE::INT, std::to_string(first));
    return configuration;
}

// The text that the call stores for the element, the result starting as
// "before"; the context gives the configuration and manager when not null.
std::string text_of(TRANSLATION_CALL& call,
                    int pe_index,
                    ZAN_CONFIGURATION* configuration = nullptr,
                    PE_MANAGER_INTERFACE* pe_manager = nullptr)
{
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    context.configuration = configuration;
    context.pe_manager = pe_manager;
    context.pe_index = pe_index;
    // The context only points at the row and manager, so both have to stay alive until the run
    // returns.
    call.run(context, *result);
    return result->get_value_string();
}

// Expects the failure and the result left at "before".
void expect_refused(TRANSLATION_CALL& call,
                    int pe_index,
                    const std::string& message,
                    ZAN_CONFIGURATION* configuration = nullptr,
                    PE_MANAGER_INTERFACE* pe_manager = nullptr)
{
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::STRING, "before");
    TRANSLATION_CONTEXT context;
    context.configuration = configuration;
    context.pe_manager = pe_manager;
    context.pe_index = pe_index;
    // The result is declared outside the lambda so that it can still be inspected after the
    // failure: a rule that stored something before its check would show here.
    expect_failure([&] { call.run(context, *result); }, message);
    EXPECT_EQ(result->get_value_string(), "before");
}
} // namespace

TEST(KazrinHeatSources, VelotChannelDieIsTheUserTextOfItsIdentifier)
{
    // The rule is registered under two prefixes, and both names have to give the same texts.
    for (const char* name : {"TRANSLATION_FUNCTIONS_KZ::get_global_heat_source_for_velot",
                             "TRANSLATION_FUNCTIONS_WV::get_global_heat_source_for_velot"})
    {
        SCOPED_TRACE(name);
        TRANSLATION_CALL call(name);
        call.named("xcvr_die_id_category", "xcvr").named("xcvr_die_id_field_name", "die");
        // Both rows hold the die value "2" and differ only in the user string, so the first result
        // shows that the user string wins and the second that the value is used when it is empty.
        // Element 5 is well past the first channel and does not change the answer.
        const std::unique_ptr<ZAN_CONFIGURATION> with_user_string = channel_row(0, "2", "XCVR_2");
        const std::unique_ptr<ZAN_CONFIGURATION> without = channel_row(0, "2");
        EXPECT_EQ(text_of(call, 5, with_user_string.get()), "XCVR_2");
        EXPECT_EQ(text_of(call, 5, without.get()), "2");
    }

    // Either name missing fails before the row is read, even without a row.
    for (const char* given : {"xcvr_die_id_category", "xcvr_die_id_field_name"})
    {
        SCOPED_TRACE(given);
        TRANSLATION_CALL call(s_kz + "get_global_heat_source_for_velot");
        call.named(given, "xcvr");
        expect_refused(call, 0, "iter != container.end()");
    }
}

TEST(KazrinHeatSources, VelotChannelsAndAibElementsGetTheirRegionOfTheDie)
{
    // The channel is the first channel plus the element index. From 18, element 5 gives channel
    // 23, the last one accepted, and element 6 gives 24, which the bound refuses.
    TRANSLATION_CALL channel(s_kz + "get_local_heat_source_for_velot", {"xcvr", "first"});
    const std::unique_ptr<ZAN_CONFIGURATION> from_18 = channel_row(18);
    for (int element = 0; element < 6; ++element)
        EXPECT_EQ(text_of(channel, element, from_18.get()), "HSSI_CH" + std::to_string(18 + element));
    expect_refused(channel, 6, "channel_location < HSSI_CHANNELS_PER_FULL_DIE", from_18.get());

    // Channels of 24 and more count as channel 23, region 3.
    const auto aib = [](int channels_per_element) {
        // A call is built for each case because the third parameter, the channels per element,
        // differs between them. The dereferenced temporary lives until the end of the full
        // expression, long enough for the run inside it.
        auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "get_local_heat_source_for_velot3_aib",
                                                       std::vector<std::string>{"xcvr", "first"});
        call->add(FIELD_DATA_TYPE::INT, std::to_string(channels_per_element));
        return call;
    };
    struct CASE
    {
        int first;
        int per_element;
        int element;
        std::string expected;
    };
    // The channel is first + element x per_element, and six channels share a region. For {2, 6, 2}
    // that is 2 + 12 = 14, and 14 / 6 gives region 2. For {2, 6, 4} it is 26, which is capped at
    // 23 and gives region 3; without the cap, 26 / 6 would name a region 4. With 0 per element,
    // each element stays on the first channel, as {5, 0, 7} shows.
    const std::vector<CASE> cases = {
        {2, 6, 0, "HSSI_EHIP0"},
        {2, 6, 1, "HSSI_EHIP1"},
        {2, 6, 2, "HSSI_EHIP2"},
        {2, 6, 3, "HSSI_EHIP3"},
        {2, 6, 4, "HSSI_EHIP3"},
        {4, 4, 2, "HSSI_EHIP2"},
        {4, 4, 3, "HSSI_EHIP2"},
        {4, 4, 5, "HSSI_EHIP3"},
        {4, 4, 9, "HSSI_EHIP3"},
        {5, 0, 7, "HSSI_EHIP0"},
        {23, 1, 0, "HSSI_EHIP3"},
        // Channels wrap as unsigned 32-bit numbers: -1 per element makes
        // element 1 channel 0xFFFFFFFF + 7, that is 6.
        {7, -1, 1, "HSSI_EHIP1"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.element) + " x " +
                     std::to_string(c.per_element));
        const std::unique_ptr<ZAN_CONFIGURATION> row = channel_row(c.first);
        EXPECT_EQ(text_of(*aib(c.per_element), c.element, row.get()), c.expected);
    }

    // A negative first channel is refused by both rules, unlike the negative count per element
    // above, which is accepted and wraps.
    const std::unique_ptr<ZAN_CONFIGURATION> negative = channel_row(-1);
    expect_refused(channel, 0, "starting_channel >= 0", negative.get());
    expect_refused(*aib(6), 0, "starting_channel >= 0", negative.get());
    // Each call is one parameter short of what its rule needs; the row itself is valid, so the
    // count is the only thing that can fail.
    TRANSLATION_CALL one(s_kz + "get_local_heat_source_for_velot", {"xcvr"});
    expect_refused(one, 0, "ERROR: Function expects 2 parameters.", from_18.get());
    TRANSLATION_CALL two(s_kz + "get_local_heat_source_for_velot3_aib", {"xcvr", "first"});
    expect_refused(two, 0, "ERROR: Function expects 3 parameters.", from_18.get());
}

namespace
{
// A manager holding the rows of the EHIP survey: die (value "d" + user
// text), first channel, channel count and EHIP setting.
class EHIP_ROWS_MANAGER : public RECORDING_PE_MANAGER
{
public:
    void add(const std::string& die, int first, int channels, const std::string& ehip)
    {
        // The manager keeps the row and hands back a reference, so the fields added below land in
        // the stored row.
        ZAN_CONFIGURATION& row = add_row(s_rows);
        // Value and user text differ, "d1" against "1", so a rule that returned the plain value
        // instead of the user text would be caught.
        add_field(row, xcvr("die"), FIELD_DATA_TYPE::STRING, "d" + die, die);
        add_field(row, xcvr("first"), FIELD_DATA_TYPE::INT, std::to_string(first));
        add_field(row, xcvr("channels"), FIELD_DATA_TYPE::INT, std::to_string(channels));
        add_field(row, xcvr("ehip"), FIELD_DATA_TYPE::STRING, ehip);
        // These last two fields are the same in each row, so they cannot account for a difference
        // between elements.
        add_field(row, xcvr("fec"), FIELD_DATA_TYPE::STRING, "no_fec");
        add_field(row, xcvr("mhz"), FIELD_DATA_TYPE::DOUBLE, "402.5");
    }
};

// An EHIP or PTP heat-source rule with the survey's named parameters.
std::unique_ptr<TRANSLATION_CALL> ehip_call(const std::string& rule)
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + rule);
    // The first entry names the row type, the next seven name the category and the fields to read,
    // and the last six give the texts that the ehip field can hold. The field names must match
    // those written by EHIP_ROWS_MANAGER::add, and the texts must match the settings passed to it,
    // such as "core_ptp".
    const std::vector<std::pair<std::string, std::string>> named = {
        {"xcvr_row_configuration", s_rows},
        {"field_category", "xcvr"},
        {"die_id_field", "die"},
        {"starting_ch_field", "first"},
        {"channel_count_field", "channels"},
        {"ehip_field", "ehip"},
        {"fec_field", "fec"},
        {"digital_frequency_field", "mhz"},
        {"ehip_core_pcs", "core_pcs"},
        {"ehip_core_pcs_mac", "core_mac"},
        {"ehip_core_pcs_mac_ptp", "core_ptp"},
        {"ehip_lane_pcs", "lane_pcs"},
        {"ehip_lane_pcs_mac", "lane_mac"},
        {"ehip_lane_pcs_mac_ptp", "lane_ptp"},
    };
    for (const auto& [key, value] : named)
        call->named(key, value);
    return call;
}
} // namespace

// Elements are numbered through the blocks in row order, and one manager serves four rules, so the
// global and local answers for an element have to come from the same block.
TEST(KazrinHeatSources, EhipCoresAndPtpElementsTakeTheirBlocksDieAndRegion)
{
    EHIP_ROWS_MANAGER manager;
    // Die 1, channels 8-15: blocks 1 (8-11) and 2 (12-15), with time
    // stamping; die 3, channels 0-3: block 0, without.
    manager.add("1", 8, 8, "core_ptp");
    manager.add("3", 0, 4, "core_pcs");

    const auto global_ehip = ehip_call("get_global_heat_source_for_ehip_core");
    const auto local_ehip = ehip_call("get_local_heat_source_for_ehip_core");
    // The first row fills two blocks and the second one block, so elements 0 and 1 belong to die 1
    // and element 2 to die 3. The region follows from the channel: 8 / 6 = 1, 12 / 6 = 2 and 0 / 6
    // = 0.
    const std::vector<std::pair<std::string, std::string>> ehips = {
        {"1", "HSSI_EHIP1"}, {"1", "HSSI_EHIP2"}, {"3", "HSSI_EHIP0"}};
    for (int element = 0; element < 3; ++element)
    {
        SCOPED_TRACE(element);
        EXPECT_EQ(text_of(*global_ehip, element, nullptr, &manager), ehips[element].first);
        EXPECT_EQ(text_of(*local_ehip, element, nullptr, &manager), ehips[element].second);
    }
    // Three blocks exist, so index 3 is the first one past the end for both rules.
    expect_refused(*global_ehip, 3, "pe_index < ehip_global_ids.size()", nullptr, &manager);
    expect_refused(*local_ehip, 3, "pe_index < ehip_global_ids.size()", nullptr, &manager);

    // Two time-stamping elements per block with time stamping.
    const auto global_ptp = ehip_call("get_global_heat_source_for_ptp_aib");
    const auto local_ptp = ehip_call("get_local_heat_source_for_ptp_aib");
    // Element / 2 picks the block among those with time stamping: elements 0 and 1 take the first,
    // region 1, and elements 2 and 3 take the second, region 2.
    const std::vector<std::string> ptp_regions = {"HSSI_EHIP1", "HSSI_EHIP1", "HSSI_EHIP2", "HSSI_EHIP2"};
    for (int element = 0; element < 4; ++element)
    {
        SCOPED_TRACE(element);
        EXPECT_EQ(text_of(*global_ptp, element, nullptr, &manager), "1");
        EXPECT_EQ(text_of(*local_ptp, element, nullptr, &manager), ptp_regions[element]);
    }
    // 4 / 2 = 2 is past the two blocks with time stamping. The block of die 3 is not counted,
    // because its setting is "core_pcs".
    expect_refused(*local_ptp, 4, "ehip_id < ehip_global_ids.size()", nullptr, &manager);
    // The manager is left at its null default here; it is needed even for element 0.
    expect_refused(*global_ptp, 0, "pe_manager != nullptr");
    expect_refused(*local_ehip, 0, "pe_manager != nullptr");
}

namespace
{
// One device whose die list holds two second-generation dies (user strings
// XCVR_0 and XCVR_2) around a third-generation one, and a device without
// dies of that kind.
const char* const s_die_devices = R"(<ROOT><FAMILIES><FAMILY VALUE="Talvex 10" DATA_TYPE="string"><DEVICES>
<DEVICE VALUE="K1" DATA_TYPE="string"><XCVR_DIES>
<XCVR_DIE VALUE="x0" DATA_TYPE="string" USER_STRING="XCVR_0"><XCVR_TYPE VALUE="vl2" DATA_TYPE="string"/></XCVR_DIE>
<XCVR_DIE VALUE="x1" DATA_TYPE="string" USER_STRING="XCVR_1"><XCVR_TYPE VALUE="vl3" DATA_TYPE="string"/></XCVR_DIE>
<XCVR_DIE VALUE="x2" DATA_TYPE="string" USER_STRING="XCVR_2"><XCVR_TYPE VALUE="vl2" DATA_TYPE="string"/></XCVR_DIE>
</XCVR_DIES></DEVICE>
<DEVICE VALUE="K0" DATA_TYPE="string"><XCVR_DIES>
<XCVR_DIE VALUE="x0" DATA_TYPE="string"><XCVR_TYPE VALUE="vl3" DATA_TYPE="string"/></XCVR_DIE>
</XCVR_DIES></DEVICE>
</DEVICES></FAMILY></FAMILIES></ROOT>)";

std::unique_ptr<TRANSLATION_CALL> global_xcvr_call(const std::string& per_die, int paths = 1)
{
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "get_global_heat_source_for_global_xcvr_pe",
                                                   std::vector<std::string>{"XCVR_TYPE", "vl2"});
    // The count per die is passed as text with an unsigned kind, so a test can ask for 0. The
    // paths are identical copies, there only to give the call a right or wrong number of them.
    call->add(FIELD_DATA_TYPE::UNSIGNED_INT, per_die);
    for (int path = 0; path < paths; ++path)
        call->path(make_device_path("XCVR_DIES"));
    return call;
}
} // namespace

TEST(KazrinHeatSources, SpreadTransceiverElementsTakeTheListedDiesInTurn)
{
    // Puts the device data in place for as long as the test runs; the variable is not used again,
    // but the path in the calls leads into this data.
    const FIELD_TYPE_WORLD world(s_die_devices);
    PE_MANAGER_KZ manager;
    ZAN_CONFIGURATION row;
    // The device field selects which device's die list the path reaches, so changing this one
    // value changes the dies.
    add_field(row, device_field(), FIELD_DATA_TYPE::STRING, "K1");

    const auto two_per_die = global_xcvr_call("2");
    // With two elements per die, element / 2 is the position among the dies of type "vl2". The die
    // XCVR_1 is of type "vl3" and is left out, so position 1 is XCVR_2.
    const std::vector<std::string> dies = {"XCVR_0", "XCVR_0", "XCVR_2", "XCVR_2"};
    for (int element = 0; element < 4; ++element)
        EXPECT_EQ(text_of(*two_per_die, element, &row, &manager), dies[element]) << element;
    // 4 / 2 = 2, but the filtered list has only positions 0 and 1.
    expect_refused(*two_per_die, 4, "xcvr_die_ids.size() > n", &row, &manager);
    // With three per die, element 5 is the last that fits: 5 / 3 = 1, still XCVR_2.
    EXPECT_EQ(text_of(*global_xcvr_call("3"), 5, &row, &manager), "XCVR_2");

    ZAN_CONFIGURATION other_device;
    // The only die of K0 is of type "vl3", so the filtered list is empty and even element 0 is
    // refused.
    add_field(other_device, device_field(), FIELD_DATA_TYPE::STRING, "K0");
    expect_refused(*two_per_die, 0, "xcvr_die_ids.size() > n", &other_device, &manager);

    // The checks in their order.
    expect_refused(*global_xcvr_call("0", 2), 0, "pe_manager != nullptr", &row);
    // These calls also carry 0 elements per die, so the message about the paths shows that the
    // path count is checked before that number. Both no path and two paths are refused.
    expect_refused(*global_xcvr_call("0", 0), 0, "(mdev_data_paths.size() == 1)", &row, &manager);
    expect_refused(*global_xcvr_call("0", 2), 0, "(mdev_data_paths.size() == 1)", &row, &manager);
    TRANSLATION_CALL two_parameters(s_kz + "get_global_heat_source_for_global_xcvr_pe", {"XCVR_TYPE", "vl2"});
    two_parameters.path(make_device_path("XCVR_DIES"));
    expect_refused(two_parameters, 0, "ERROR: Function expects 3 parameters.", &row, &manager);
    // With manager, path and parameter count all right, the zero is finally reached. It has to be
    // refused because the element index is divided by it.
    expect_refused(*global_xcvr_call("0"), 0, "num_pes_per_die > 0", &row, &manager);
}

namespace
{
// A manager whose powered second-generation dies have the given global
// heat sources, found in that order.
class AUX_DIES_MANAGER : public RECORDING_PE_MANAGER
{
public:
    std::vector<std::string> die_names;

    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                          std::vector<std::string>& names,
                                          GLOBAL_HEAT_SOURCE_SET& found) override
    {
        // The list of names is left empty and the dies go only into the set, so the rule's answer
        // can come from nowhere else.
        names.clear();
        for (const std::string& name : die_names)
            found.insert(PE_GLOBAL_HEAT_SOURCE(name));
    }
};

// The auxiliary rule placing its elements while the thermal mode is the
// constant (a text unless given another kind).
std::unique_ptr<TRANSLATION_CALL> aux_call(const PARAMETER_TEXT& placing_mode = p_string("detailed"))
{
    // The three texts name the row type, the category and the field that holds the thermal mode;
    // the constant to compare it with is the fourth parameter.
    auto call = std::make_unique<TRANSLATION_CALL>(s_kz + "get_global_heat_source_for_hssi_vl_aux",
                                                   std::vector<std::string>{"thermal", "main", "mode"});
    call->add({placing_mode});
    return call;
}
} // namespace

TEST(KazrinHeatSources, AuxiliaryElementsTakeThePoweredDiesInByteOrder)
{
    AUX_DIES_MANAGER manager;
    // Names that differ only in their last character, found in the order
    // 1 before 0, and a longer one that sorts between them by bytes.
    manager.die_names = {"xcvr_1", "xcvr_0", "xcvr_0a"};
    ZAN_CONFIGURATION& thermal = manager.add_row("thermal");
    add_field(thermal, FIELD_TYPE_ID("main", "mode"), FIELD_DATA_TYPE::STRING, "detailed");

    // "xcvr_0" is a prefix of "xcvr_0a" and therefore sorts first; "xcvr_1" comes last because '1'
    // is greater than '0' at the sixth character, whatever follows. The order in which the dies
    // were found, with "xcvr_1" first, must not show.
    const std::vector<std::string> ordered = {"xcvr_0", "xcvr_0a", "xcvr_1"};
    for (int element = 0; element < 3; ++element)
        EXPECT_EQ(text_of(*aux_call(), element, nullptr, &manager), ordered[element]) << element;
    expect_refused(*aux_call(), 3, "active_vl2_global_heat_sources.size() > pe_index", nullptr, &manager);
    // Compared with an unsigned size, -1 turns into a very large number, so the check for the
    // upper end refuses it as well.
    expect_refused(*aux_call(), -1, "active_vl2_global_heat_sources.size() > pe_index", nullptr, &manager);

    // Another mode, or a constant of another kind, places nothing, whatever
    // the element.
    for (int element : {0, 3, 99})
    {
        // The stored text is empty rather than "before", so the rule does write a result. Elements
        // 3 and 99 would fail the size check if it ran, which shows that the mode is compared
        // first.
        EXPECT_EQ(text_of(*aux_call(p_string("simple")), element, nullptr, &manager), "") << element;
        EXPECT_EQ(text_of(*aux_call(p_int("1")), element, nullptr, &manager), "") << element;
    }

    expect_refused(*aux_call(), 0, "pe_manager");
    // The constant is left out, which leaves the call one parameter short.
    TRANSLATION_CALL three(s_kz + "get_global_heat_source_for_hssi_vl_aux", {"thermal", "main", "mode"});
    expect_refused(three, 0, "ERROR: Function expects 4 parameters", nullptr, &manager);
    // The mode must be held by exactly one row.
    add_field(manager.add_row("thermal"), FIELD_TYPE_ID("main", "mode"), FIELD_DATA_TYPE::STRING, "detailed");
    // Both rows hold the same mode, so it is their number that is refused and not a conflict
    // between them.
    expect_refused(*aux_call(), 0, "thermal_mode_vector.size() == 1", nullptr, &manager);
    // This manager does hold a row, but of another type, so the failure is about the type that was
    // asked for.
    AUX_DIES_MANAGER without_rows;
    without_rows.add_row("other");
    expect_failure([&] { text_of(*aux_call(), 0, nullptr, &without_rows); },
                   "No configuration found for configuration type \"thermal\"");
}
