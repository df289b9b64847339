/*
 * Looks up resource count functions by registry name and compares their results with small
 * hand-built designs, first for transceiver rows and then for HBM rows. Typically a test fills a
 * recording manager with rows, turns a list of texts into rule parameters and sends both through a
 * helper that returns the count as text, or the failure's message after an exclamation mark. That
 * one text form lets a table of cases hold counts and refusals side by side. Parameter lists are
 * positional, so each has to follow the order in which its function reads them.
 */
#include "kazrin/resource_count_functions_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "function_maps_auto.h"
#include "pe_type_id.h"
#include "resource_count.h"
#include "zan_configuration.h"

#include "field_type_world.h"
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
const std::string s_kz = "RESOURCE_COUNT_FUNCTIONS_KZ::";
const std::string s_rows = "xcvr_rows";

// A transceiver row as the design-wide counts read it.
struct ROW
{
    // The case tables fill these members by position: {"d0", 0, 12, "core"} is die, first channel,
    // channel count and setting. A new member belongs at the end with a default, otherwise the
    // values of existing rows would land in the wrong members.
    std::string die;
    int first = 0;
    int channels = 0;
    std::string setting = "none"; // EHIP setting, operation mode, FEC or HIP mode
    std::string velot = "VT2";
    double mhz = 100.0;
    // The default equals the filter value that the PCIe test passes, so a row takes part there
    // unless it says otherwise.
    std::string filter = "yes";
};

FIELD_TYPE_ID xcvr(const std::string& name)
{
    return FIELD_TYPE_ID("xcvr", name);
}

// Turns each ROW into one configuration whose fields all sit under the "xcvr" category. The
// parameter lists in the tests name these same fields, so renaming one here means renaming it
// there too.
class ROWS_PE_MANAGER : public RECORDING_PE_MANAGER
{
public:
    // May hold a name more than once. It starts empty, so tests that only use rows report no heat
    // sources.
    std::vector<std::string> heat_sources;

    explicit ROWS_PE_MANAGER(const std::vector<ROW>& rows)
    {
        for (const ROW& row : rows)
        {
            ZAN_CONFIGURATION& configuration = add_row(s_rows);
            add_field(configuration, xcvr("die"), FIELD_DATA_TYPE::STRING, row.die);
            add_field(configuration, xcvr("first"), FIELD_DATA_TYPE::INT, std::to_string(row.first));
            add_field(configuration, xcvr("channels"), FIELD_DATA_TYPE::INT, std::to_string(row.channels));
            add_field(configuration, xcvr("setting"), FIELD_DATA_TYPE::STRING, row.setting);
            add_field(configuration, xcvr("velot"), FIELD_DATA_TYPE::STRING, row.velot);
            // The field is created with a dummy text and then set as a double, which keeps the
            // frequency from passing through a decimal text and losing digits.
            add_field(configuration, xcvr("mhz"), FIELD_DATA_TYPE::DOUBLE, "0");
            configuration.get_field_value(xcvr("mhz"))->set_value_double(row.mhz);
            add_field(configuration, xcvr("filter"), FIELD_DATA_TYPE::STRING, row.filter);
        }
    }

    // Fills only the source set and leaves the other two arguments as they came. Inserting into a
    // set drops repeated names.
    void get_xcvr_die_global_heat_sources(XCVR_DIE_RAIL_VOLTAGES&,
                                          std::vector<std::string>&,
                                          GLOBAL_HEAT_SOURCE_SET& sources) override
    {
        for (const std::string& source : heat_sources)
            sources.insert(PE_GLOBAL_HEAT_SOURCE(source));
    }
};

// The count over the rows, or the failure's text after "!".
std::string count(const std::string& name,
                  const std::vector<PARAMETER_TEXT>& parameters,
                  PE_MANAGER_INTERFACE* pe_manager,
                  ZAN_CONFIGURATION* configuration = nullptr)
{
    // The lookup and the parameters stand outside the try block, so a failure there is not turned
    // into a text that a case could compare.
    RESOURCE_COUNT rule(get_resource_count_function(s_kz + name));
    add_parameters(rule, parameters);
    ZAN_CONFIGURATION empty;
    try
    {
        // Functions that read their rows from the manager need no configuration of their own, so a
        // null one is replaced by an empty object. The two arguments after it are null for every
        // call made through this helper.
        return std::to_string(
            rule.get_count(configuration != nullptr ? configuration : &empty, nullptr, nullptr, pe_manager));
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return "!" + e.get_message();
    }
}

std::vector<PARAMETER_TEXT> strings(const std::vector<std::string>& texts)
{
    std::vector<PARAMETER_TEXT> parameters;
    for (const std::string& text : texts)
        parameters.push_back(p_string(text));
    return parameters;
}

// Both functions read the same eight leading parameters, ending with the two settings that count
// as EHIPs. The EHIP count takes four more, which makes 12 against 8, and each function refuses
// the other's list.
std::vector<PARAMETER_TEXT> ehip_parameters(bool aib)
{
    std::vector<std::string> texts = {s_rows, "xcvr", "die", "first", "channels", "setting", "core", "lane"};
    if (!aib)
        texts.insert(texts.end(), {"a", "b", "c", "d"});
    return strings(texts);
}
} // namespace

// In every counted case the AIB figure is twice the EHIP figure, so both functions run over the
// same rows and have to agree on which slots are in use.
TEST(ResourceCountFunctionsKzXcvr, EhipSlotsAndTheirAibs)
{
    struct CASE
    {
        std::vector<ROW> rows;
        std::string ehips;
        std::string aibs;
    };
    // Slots repeat every 12 channels: the first four and the last four of a dozen each belong to
    // one, the middle four to none. Channels 12 to 24 therefore touch slot 2 (12-15), slot 3
    // (20-23) and slot 4 (24), which gives 3 EHIPs and 6 AIBs. A slot is counted once per die,
    // however many rows reach it.
    const std::vector<CASE> cases = {
        {{{"d0", 0, 12, "core"}}, "2", "4"},                       // channels 0-3 and 8-11
        {{{"d0", 4, 4, "core"}}, "0", "0"},                        // middle channels only
        {{{"d0", 0, 12, "core"}, {"d0", 0, 2, "lane"}}, "2", "4"}, // shares a slot
        {{{"d0", 0, 12, "core"}, {"d1", 0, 2, "lane"}}, "3", "6"}, // another die
        {{{"d0", 0, 12, "bypass"}}, "0", "0"},                     // setting without EHIPs
        {{{"d0", 0, 0, "core"}, {"d0", 0, -3, "core"}}, "0", "0"}, // no channels
        {{{"d0", 12, 13, "core"}}, "3", "6"},                      // slots 2, 3 and 4
        {{{"d0", 10001, 1, "core"}}, "!", "!"},                    // damaged row
    };
    for (const CASE& c : cases)
    {
        ROWS_PE_MANAGER manager(c.rows);
        const std::string ehips = count("count_ehip", ehip_parameters(false), &manager);
        const std::string aibs = count("count_aib_for_ehip", ehip_parameters(true), &manager);
        // A lone exclamation mark in the table stands for a refusal. The message names both the
        // row and the limit; one half is looked for in each function's text, so both functions are
        // shown to refuse the row.
        if (c.ehips == "!")
        {
            EXPECT_NE(ehips.find("Row 0 of xcvr_rows"), std::string::npos) << ehips;
            EXPECT_NE(aibs.find("exceeds 10000"), std::string::npos) << aibs;
            continue;
        }
        EXPECT_EQ(c.ehips, ehips) << c.rows.size();
        EXPECT_EQ(c.aibs, aibs) << c.rows.size();
    }
    ROWS_PE_MANAGER manager({});
    EXPECT_EQ("!pe_manager", count("count_ehip", ehip_parameters(false), nullptr));
    EXPECT_EQ("!pe_manager", count("count_aib_for_ehip", ehip_parameters(true), nullptr));
    // The lists are swapped on purpose: 8 parameters go to the function that wants 12, and 12 to
    // the one that wants 8.
    EXPECT_EQ("!ERROR: Function expects 12 parameters", count("count_ehip", ehip_parameters(true), &manager));
    EXPECT_EQ("!ERROR: Function expects 8 parameters", count("count_aib_for_ehip", ehip_parameters(false), &manager));
}

// Unlike the other counts in this group, this one takes named parameters and reads a single row,
// so the manager can be null. Port -1 means unused and gives 0; any other port tried here,
// including 0, gives the num_pes value of 5.
TEST(ResourceCountFunctionsKzXcvr, AdcPortUsedOrUnused)
{
    for (const char* port : {"-1", "0", "3"})
    {
        ZAN_CONFIGURATION row;
        add_field(row, FIELD_TYPE_ID("adc", "port"), FIELD_DATA_TYPE::INT, port);
        RESOURCE_COUNT rule(get_resource_count_function(s_kz + "count_adc"));
        rule.add_named_parameter("category", make_value(FIELD_DATA_TYPE::STRING, "adc"));
        rule.add_named_parameter("port_id", make_value(FIELD_DATA_TYPE::STRING, "port"));
        rule.add_named_parameter("num_pes", make_value(FIELD_DATA_TYPE::UNSIGNED_INT, "5"));
        EXPECT_EQ(std::string(port) == "-1" ? 0U : 5U, rule.get_count(&row, nullptr, nullptr, nullptr)) << port;
    }
    ZAN_CONFIGURATION row;
    // The named parameters are missing as well, yet the complaint is about the un-named one, so
    // that check comes first.
    EXPECT_EQ("!ERROR: Function expects exactly 0 un-named parameters",
              count("count_adc", strings({"x"}), nullptr, &row));
}

// A bank is counted once per die, so rows that share a bank add nothing. The first six parameters
// are fixed, while the tail lists the accepted modes and then the velot field with its accepted
// types.
TEST(ResourceCountFunctionsKzXcvr, BanksByModeAndVelotType)
{
    const std::vector<std::string> fixed = {s_rows, "xcvr", "channels", "die", "first", "setting"};
    auto parameters = [&](const std::vector<std::string>& tail) {
        std::vector<std::string> texts = fixed;
        texts.insert(texts.end(), tail.begin(), tail.end());
        return strings(texts);
    };
    const std::vector<std::string> selected = {"pma", "pcs", "", "velot", "VT2"};
    struct CASE
    {
        std::vector<ROW> rows;
        std::vector<std::string> tail;
        std::string banks;
    };
    // Channels 5 and 6 lie on either side of a bank border and give 2, while channels 0-1 and 3 on
    // one die share a bank and give 1. A starting channel of -1 is refused only when the row would
    // be counted: with no channels or with another velot type the same -1 passes unnoticed and the
    // count is 0.
    const std::vector<CASE> cases = {
        {{{"d0", 5, 2, "pma"}}, selected, "2"},
        {{{"d0", 0, 2, "pma"}, {"d1", 3, 1, "pcs"}}, selected, "2"},
        {{{"d0", 0, 2, "pma"}, {"d0", 3, 1, "pcs"}}, selected, "1"},
        {{{"d0", 0, 2, "other"}, {"d0", -1, 0, "pma"}, {"d0", -1, 2, "pma", "VT3"}}, selected, "0"},
        {{{"d0", -1, 2, "pma"}}, selected, "!cur_starting_channel_int >= 0"},
        {{{"d0", 0, 2, "pma"}}, {"pma", "pcs", "velot", "VT2"}, "!params_iter != params_end"},
        {{{"d0", 0, 2, "pma"}}, {"pma", "pcs", "x", "", "velot"}, "!params_iter != params_end"},
        {{{"d0", 0, 2, "pma"}}, {"pma", "", "velot", "VT3", "VT2"}, "1"},
    };
    for (const CASE& c : cases)
    {
        ROWS_PE_MANAGER manager(c.rows);
        EXPECT_EQ(c.banks, count("count_mode_banks", parameters(c.tail), &manager)) << c.rows.size();
    }
    EXPECT_EQ("!pe_manager", count("count_mode_banks", parameters(selected), nullptr));
    // The manager is null here too, but the parameter count is reported, so it is checked before
    // the manager. The six fixed texts alone fall short of the minimum of 10.
    EXPECT_EQ("!ERROR: Function expects at least 10 parameters", count("count_mode_banks", parameters({}), nullptr));
}

// Channels are summed per die, mode and frequency, and each sum is then divided by four and
// rounded up. Rounding each row by itself would give too many blocks for rows that belong
// together.
TEST(ResourceCountFunctionsKzXcvr, FecBlocksPerDieModeAndFrequency)
{
    const std::vector<std::string> fixed = {s_rows, "xcvr", "setting", "channels", "die", "mhz"};
    auto parameters = [&](bool with_modes) {
        std::vector<std::string> texts = fixed;
        if (with_modes)
            texts.insert(texts.end(), {"rs528", "rs544"});
        return strings(texts);
    };
    struct CASE
    {
        std::vector<ROW> rows;
        std::string blocks;
    };
    // Five channels need 2 blocks. Two rows of 2 channels at the same frequency sum to 4 and fit
    // in 1 block, but at 100 and 200 MHz they form two groups and need 2.
    const std::vector<CASE> cases = {
        {{{"d0", 0, 5, "rs528"}}, "2"},
        {{{"d0", 0, 2, "rs528", "VT2", 100.0}, {"d0", 0, 2, "rs528", "VT2", 200.0}}, "2"},
        {{{"d0", 0, 2, "rs528"}, {"d0", 0, 2, "rs528"}}, "1"},
        {{{"d0", 0, 4, "rs528"}, {"d1", 0, 4, "rs528"}}, "2"},
        {{{"d0", 0, 4, "rs528"}, {"d0", 0, 4, "rs544"}}, "2"},
        {{{"d0", 0, 4, "none"}, {"d0", 0, 0, "rs528"}}, "0"},
    };
    for (const CASE& c : cases)
    {
        ROWS_PE_MANAGER manager(c.rows);
        EXPECT_EQ(c.blocks, count("xcvr_count_fec", parameters(true), &manager)) << c.rows.size();
        // With no mode listed after the six fixed parameters no row can match, which is a count of
        // 0 and not an error.
        EXPECT_EQ("0", count("xcvr_count_fec", parameters(false), &manager));
    }
    EXPECT_EQ("!pe_manager", count("xcvr_count_fec", parameters(true), nullptr));
    EXPECT_EQ("!ERROR: Function expects at least 6 parameters", count("xcvr_count_fec", strings({"a"}), nullptr));
}

// The channels of a die and mode are summed and then split greedily into blocks of 16, 8, 4, 2 and
// 1, so the result is the number of blocks and not of channels.
TEST(ResourceCountFunctionsKzXcvr, PcieBlocksOverGroupSizes)
{
    const auto parameters = strings({s_rows, "xcvr", "filter", "yes", "setting", "channels", "die", "gen3", "gen4"});
    // Each pair is a channel sum and its number of blocks. 31 splits into 16+8+4+2+1 and gives 5,
    // 33 into 16+16+1 and gives 3, and 20 into 16+4 and gives 2.
    const std::vector<std::pair<int, std::string>> groups = {{1, "1"},  {3, "2"},  {5, "2"},  {7, "3"}, {16, "1"},
                                                             {20, "2"}, {31, "5"}, {33, "3"}, {0, "0"}};
    for (const auto& group : groups)
    {
        // The second row fails the filter. Were it counted, its 16 channels would add one block to
        // every expected number.
        ROWS_PE_MANAGER manager({{"d0", 0, group.first, "gen3"}, {"d0", 0, 16, "gen3", "VT2", 100.0, "no"}});
        EXPECT_EQ(group.second, count("xcvr_count_pcie_hips", parameters, &manager)) << group.first;
    }
    // Die and mode both separate groups, so three x4 blocks remain. The mode "x" is not among the
    // listed ones and its row is skipped.
    ROWS_PE_MANAGER manager({{"d0", 0, 4, "gen3"}, {"d1", 0, 4, "gen3"}, {"d0", 0, 4, "gen4"}, {"d0", 0, 4, "x"}});
    EXPECT_EQ("3", count("xcvr_count_pcie_hips", parameters, &manager));
    // A die whose rows come back after another die's still sums into one
    // group: 4 + 12 channels of d0 make one x16 block, d1's four one x4.
    ROWS_PE_MANAGER returning({{"d0", 0, 4, "gen3"}, {"d1", 0, 4, "gen3"}, {"d0", 0, 12, "gen3"}});
    EXPECT_EQ("2", count("xcvr_count_pcie_hips", parameters, &returning));
    EXPECT_EQ("!pe_manager", count("xcvr_count_pcie_hips", parameters, nullptr));
    EXPECT_EQ("!ERROR: Function expects at least 7 parameters",
              count("xcvr_count_pcie_hips", strings({"a", "b", "c", "d", "e", "f"}), nullptr));
}

TEST(ResourceCountFunctionsKzXcvr, AuxiliaryElementsFromPoweredDies)
{
    ROWS_PE_MANAGER manager({});
    // HSSI_0 appears twice but ends up in the set once, hence a count of 2 from three entries.
    manager.heat_sources = {"HSSI_0", "HSSI_1", "HSSI_0"};
    EXPECT_EQ("2", count("count_hssi_vl_aux", {}, &manager));
    EXPECT_EQ("!pe_manager", count("count_hssi_vl_aux", {}, nullptr));
    EXPECT_EQ("!ERROR: Function expects 0 parameters", count("count_hssi_vl_aux", strings({"x"}), &manager));
}

// Each channel of a matching row needs one AIB. The row counts when its setting differs from "off"
// and its velot type is in the list at the end of the parameters.
TEST(ResourceCountFunctionsKzXcvr, ThirdGenerationAibs)
{
    const auto parameters = strings({"xcvr", "channels", "setting", "off", "velot", "VT3", "VT4"});
    struct CASE
    {
        int channels;
        std::string setting, velot, aibs;
    };
    const std::vector<CASE> cases = {
        {4, "on", "VT3", "4"},  {4, "on", "VT4", "4"}, {4, "on", "VT2", "0"},
        {4, "off", "VT3", "0"}, {0, "on", "VT3", "0"}, {-1, "on", "VT3", "!ch_count >= 0"},
    };
    for (const CASE& c : cases)
    {
        ROWS_PE_MANAGER manager({{"d0", 0, c.channels, c.setting, c.velot}});
        // The function reads the row handed to it as the configuration, so the manager serves only
        // to build and own that row.
        ZAN_CONFIGURATION* row = manager.get_configuration(s_rows, 0);
        EXPECT_EQ(c.aibs, count("xcvr_count_vt3_aibs", parameters, nullptr, row)) << c.channels << c.setting << c.velot;
    }
    // Two registry names lead to one function, so a change to it affects both architectures.
    EXPECT_EQ(get_resource_count_function(s_kz + "xcvr_count_vt3_aibs"),
              get_resource_count_function("RESOURCE_COUNT_FUNCTIONS_WV::xcvr_count_vt3_aibs"));
}

// The dispatcher reads a number n, then n velot types, then the registry name of another count
// function; what follows is passed on to that function. It calls the function only if the device's
// own velot type is among the n listed.
TEST(ResourceCountFunctionsKzXcvr, DispatchByDeviceVelotType)
{
    // K1 has velot type VT2 in the device data, K3 has none. The row's own "velot" field says VT3,
    // which shows that the dispatcher goes by the device while the called function goes by the
    // row.
    const FIELD_TYPE_WORLD world("<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>"
                                 "<DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">"
                                 "<VELOT_TYPE VALUE=\"VT2\" DATA_TYPE=\"string\"/></DEVICE>"
                                 "<DEVICE VALUE=\"K3\" DATA_TYPE=\"string\"/>"
                                 "</DEVICES></FAMILY></FAMILIES></ROOT>");
    ROWS_PE_MANAGER manager({{"d0", 0, 6, "on", "VT3"}});
    ZAN_CONFIGURATION& row = *manager.get_configuration(s_rows, 0);
    add_field(row, device_field(), FIELD_DATA_TYPE::STRING, "K1");
    auto run = [&](const std::vector<PARAMETER_TEXT>& parameters, const std::string& device = "K1") {
        // Every call sets the device again, so the K3 call leaves no trace for the calls after it.
        row.get_field_value(device_field())->set_value_string(device);
        RESOURCE_COUNT rule(get_resource_count_function(s_kz + "create_pe_by_velot_type"));
        add_parameters(rule, parameters);
        rule.add_mdev_data_path(make_device_path("VELOT_TYPE"));
        try
        {
            return std::to_string(rule.get_count(&row, nullptr, nullptr, &manager));
        }
        catch (const ZAN_EXCEPTION& e)
        {
            return "!" + e.get_message();
        }
    };
    const std::vector<PARAMETER_TEXT> tail = strings({"xcvr", "channels", "setting", "off", "velot", "VT3"});
    auto with = [&](std::vector<PARAMETER_TEXT> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const PARAMETER_TEXT vt3_aibs = p_string(s_kz + "xcvr_count_vt3_aibs");
    // VT2 is the second of two listed types, so the AIB count runs on the row and returns its 6
    // channels.
    EXPECT_EQ("6", run(with({p_int("2"), p_string("VT1"), p_string("VT2"), vt3_aibs})));
    EXPECT_EQ("0", run(with({p_int("1"), p_string("VT1"), vt3_aibs})));
    EXPECT_EQ("0", run({p_int("0"), p_string("anything")}));
    // This accepts any text but "0", a failure text included. It only pins down that a device
    // without a velot type is not treated like K1.
    EXPECT_NE("0", run({p_int("0"), p_string("anything")}, "K3"));
    // The minimum grows with the leading number: 2 listed types need 4 parameters, 0 need 2. These
    // messages end in a full stop, which tells them apart from the called function's own message
    // further down.
    EXPECT_EQ("!ERROR: Function expects at least 4 parameters.", run({p_int("2"), p_string("VT2"), p_string("x")}));
    EXPECT_EQ("!ERROR: Function expects at least 2 parameters.", run({p_int("0")}));
    // The chosen function gets only the parameters after the registry name:
    // one more in front would make it read the wrong fields.
    EXPECT_EQ("!ERROR: Function expects at least 6 parameters",
              run({p_int("1"), p_string("VT2"), vt3_aibs, p_string("xcvr")}));
    EXPECT_NE(std::string::npos, run({p_int("1"), p_string("VT2"), p_string("NO_SUCH::function")}).find("!"));
}

namespace
{
const std::string s_hbm_rows = "hbm_rows";

// One memory channel of a stack with the states of its two pseudochannels. The stack's name begins
// with "t" or "b", matching the top and bottom subsystems.
struct HBM_ROW
{
    std::string hbm;
    std::string channel;
    std::string pc0;
    std::string pc1;
};

class HBM_PE_MANAGER : public RECORDING_PE_MANAGER
{
public:
    explicit HBM_PE_MANAGER(const std::vector<HBM_ROW>& rows)
    {
        for (const HBM_ROW& row : rows)
        {
            ZAN_CONFIGURATION& configuration = add_row(s_hbm_rows);
            add_field(configuration, FIELD_TYPE_ID("hbm", "id"), FIELD_DATA_TYPE::STRING, row.hbm);
            add_field(configuration, FIELD_TYPE_ID("hbm", "channel"), FIELD_DATA_TYPE::STRING, row.channel);
            add_field(configuration, FIELD_TYPE_ID("hbm", "pc0"), FIELD_DATA_TYPE::STRING, row.pc0);
            add_field(configuration, FIELD_TYPE_ID("hbm", "pc1"), FIELD_DATA_TYPE::STRING, row.pc1);
        }
    }
};

// The count for the subsystem (8537 top, 8533 bottom) and memory code.
std::string hbm_count(const std::string& name,
                      const std::vector<PARAMETER_TEXT>& parameters,
                      const std::vector<HBM_ROW>& rows,
                      int top_level,
                      const std::string& code,
                      bool with_manager = true)
{
    // Rows, manager and configuration are built anew for every call, so no count can depend on an
    // earlier one.
    HBM_PE_MANAGER manager(rows);
    ZAN_CONFIGURATION configuration;
    add_field(configuration, FIELD_TYPE_ID("hbm", "code"), FIELD_DATA_TYPE::STRING, code);
    PE_TYPE_ID pe_type(top_level, top_level);
    RESOURCE_COUNT rule(get_resource_count_function(s_kz + name));
    add_parameters(rule, parameters);
    try
    {
        const unsigned result = rule.get_count(&configuration, nullptr, &pe_type, with_manager ? &manager : nullptr);
        // Reached only after a count that did not fail, and there it also checks that the other
        // registry prefix leads to the same function.
        EXPECT_EQ(get_resource_count_function(s_kz + name),
                  get_resource_count_function("RESOURCE_COUNT_FUNCTIONS_WV::" + name));
        return std::to_string(result);
    }
    catch (const ZAN_EXCEPTION& e)
    {
        return "!" + e.get_message();
    }
}

// This list starts with the category and the code field and names the rows third, whereas the
// single-instance list starts with the rows. The two hold the same seven texts, so using the wrong
// one would pass the parameter count check.
const std::vector<PARAMETER_TEXT> s_pseudo = strings({"hbm", "code", s_hbm_rows, "id", "channel", "pc0", "pc1"});
const std::vector<PARAMETER_TEXT> s_code_only = strings({"hbm", "code"});
const std::vector<PARAMETER_TEXT> s_single = strings({s_hbm_rows, "hbm", "code", "id", "channel", "pc0", "pc1"});
std::vector<PARAMETER_TEXT> multiple()
{
    std::vector<PARAMETER_TEXT> parameters = s_single;
    parameters.push_back(p_int("3"));  // per half-used pair
    parameters.push_back(p_int("10")); // per fully used pair
    return parameters;
}
} // namespace

// Each code is tried against the subsystems to show which stacks it provides. B and C have a top
// and a bottom stack, A and J only a bottom one, and 0 has neither.
TEST(ResourceCountFunctionsKzHbm, PresenceByCodeAndSubsystem)
{
    // The states "rd" and "wr" make a pseudochannel active, "idle" and "off" do not. An idle one
    // still makes its channel used for the channel pairs, so the top stack has 2 active
    // pseudochannels but two half-used pairs, 3 + 3 = 6.
    const std::vector<HBM_ROW> rows = {
        {"t_0", "0", "rd", "wr"}, {"b_0", "1", "rd", "idle"}, {"t_0", "2", "idle", "off"}};
    struct CASE
    {
        int top_level;
        std::string code;
        // active, by type, always, based on type, multiple, single
        std::vector<std::string> counts;
    };
    // Codes C and L double the by-type figures: 2 active pseudochannels become 4, and 16 blocks
    // become 32. With 6301, which is neither subsystem, the row-based counts are 0 while the
    // always-active ones still depend on the code.
    const std::vector<CASE> cases = {
        {8537, "B", {"2", "2", "1", "16", "6", "1"}},
        {8533, "B", {"1", "1", "1", "16", "3", "1"}},
        {8537, "0", {"0", "0", "0", "0", "0", "0"}},
        {8533, "0", {"0", "0", "0", "0", "0", "0"}},
        // An empty code names no device and so no stack.
        {8537, "", {"0", "0", "0", "0", "0", "0"}},
        {8533, "", {"0", "0", "0", "0", "0", "0"}},
        {8537, "A", {"0", "0", "0", "0", "0", "0"}},
        {8533, "A", {"1", "1", "1", "16", "3", "1"}},
        {8537, "J", {"0", "0", "0", "0", "0", "0"}},
        {8533, "J", {"1", "1", "1", "16", "3", "1"}},
        {8537, "C", {"2", "4", "1", "32", "6", "1"}},
        {8533, "L", {"1", "2", "1", "32", "3", "1"}},
        {6301, "B", {"0", "0", "1", "16", "0", "0"}},
        {6301, "L", {"0", "0", "1", "32", "0", "0"}},
    };
    for (const CASE& c : cases)
    {
        const std::vector<std::string> counts = {
            hbm_count("sipss_count_active_pseudochannels", s_pseudo, rows, c.top_level, c.code),
            hbm_count("sipss_count_active_pseudochannels_by_type", s_pseudo, rows, c.top_level, c.code),
            hbm_count("sipss_count_always_active_blocks", s_code_only, rows, c.top_level, c.code),
            hbm_count("sipss_count_always_active_blocks_based_on_type", s_code_only, rows, c.top_level, c.code),
            hbm_count("sipss_count_multiple_instance_blocks", multiple(), rows, c.top_level, c.code),
            hbm_count("sipss_count_single_instance_blocks", s_single, rows, c.top_level, c.code),
        };
        EXPECT_EQ(c.counts, counts) << c.top_level << " " << c.code;
    }
}

TEST(ResourceCountFunctionsKzHbm, PseudochannelsAndChannelPairs)
{
    // Three active pseudochannels over two rows of the same channel: each row is counted, and code
    // L doubles the sum to 6 where code B leaves it at 3.
    EXPECT_EQ("6", hbm_count("sipss_count_active_pseudochannels_by_type", s_pseudo,
                             {{"t_0", "0", "rd", "wr"}, {"t_0", "0", "rd", "off"}}, 8537, "L"));
    EXPECT_EQ("3", hbm_count("sipss_count_active_pseudochannels_by_type", s_pseudo,
                             {{"t_0", "0", "rd", "wr"}, {"t_0", "0", "rd", "off"}}, 8537, "B"));
    struct CASE
    {
        std::vector<HBM_ROW> rows;
        std::string count;
    };
    // Channels 0 and 1 form a pair, 2 and 3 the next. In the first case pair 0-1 is fully used and
    // pair 2-3 half used, 10 + 3 = 13. Two rows for channel 3 also fill a pair and give 10, since
    // used rows are counted and not distinct channels. "7x" is read as 7 and "x" as 0, two
    // half-used pairs.
    const std::vector<CASE> cases = {
        {{{"t_0", "0", "rd", "off"}, {"t_0", "1", "off", "idle"}, {"t_0", "2", "idle", "idle"}}, "13"},
        {{{"t_0", "3", "rd", "off"}, {"t_0", "3", "wr", "off"}}, "10"},
        {{{"t_0", "3", "off", "off"}, {"b_0", "2", "rd", "rd"}}, "0"},
        {{{"t_0", "7x", "rd", "off"}, {"t_0", "x", "rd", "off"}}, "6"}, // leading digits only
        {{{"t_0", "8", "rd", "off"}}, "!"},
        {{{"t_0", "99999999999999999999", "rd", "off"}}, "!"},
        {{{"t_0", "8", "off", "off"}, {"b_0", "9", "rd", "rd"}}, "0"}, // not counted, not refused
    };
    for (const CASE& c : cases)
    {
        const std::string count = hbm_count("sipss_count_multiple_instance_blocks", multiple(), c.rows, 8537, "B");
        if (c.count == "!")
            EXPECT_NE(std::string::npos, count.find("is outside 0 to 7")) << count;
        else
            EXPECT_EQ(c.count, count) << c.rows.size();
    }
    // The only row belongs to the bottom stack, so the top subsystem has nothing in use.
    EXPECT_EQ("0", hbm_count("sipss_count_single_instance_blocks", s_single, {{"b_0", "0", "rd", "rd"}}, 8537, "B"));
}

// The wording differs between the functions, as only the two pseudochannel counts say how many
// parameters they got. The texts are compared whole, so these differences have to stay.
TEST(ResourceCountFunctionsKzHbm, ParameterCountsAndManager)
{
    const std::vector<PARAMETER_TEXT> short_list = strings({"hbm"});
    EXPECT_EQ("!ERROR: Function expects 7 parameters, got 1",
              hbm_count("sipss_count_active_pseudochannels", short_list, {}, 8537, "B"));
    EXPECT_EQ("!ERROR: Function expects 7 parameters, got 1",
              hbm_count("sipss_count_active_pseudochannels_by_type", short_list, {}, 8537, "B"));
    EXPECT_EQ("!ERROR: Function expects 2 parameters",
              hbm_count("sipss_count_always_active_blocks", short_list, {}, 8537, "B"));
    EXPECT_EQ("!ERROR: Function expects 2 parameters",
              hbm_count("sipss_count_always_active_blocks_based_on_type", short_list, {}, 8537, "B"));
    EXPECT_EQ("!ERROR: Function expects 9 parameters",
              hbm_count("sipss_count_multiple_instance_blocks", short_list, {}, 8537, "B"));
    EXPECT_EQ("!ERROR: Function expects 7 parameters",
              hbm_count("sipss_count_single_instance_blocks", short_list, {}, 8537, "B"));
    for (const char* name : {"sipss_count_active_pseudochannels", "sipss_count_active_pseudochannels_by_type"})
        EXPECT_EQ("!pe_manager", hbm_count(name, s_pseudo, {}, 8537, "B", false)) << name;
    EXPECT_EQ("!pe_manager", hbm_count("sipss_count_multiple_instance_blocks", multiple(), {}, 8537, "B", false));
    EXPECT_EQ("!pe_manager", hbm_count("sipss_count_single_instance_blocks", s_single, {}, 8537, "B", false));
}
