/*
 * Runs three registered checks against hand-made tables and compares their findings as text. Each
 * test looks a function up by name, wraps it in a GLOBAL_VALIDATION_RULE, adds parameters and
 * passes a TABLE_PE_MANAGER through findings_of, which turns a thrown ZAN_EXCEPTION into a text as
 * well, so one comparison covers findings and failures. In the two checks that read rows, the
 * named parameters tell the check which table, fields and protocol texts to use. A rule keeps its
 * parameters between runs, so the tests change the manager and run the same rule again.
 */
#include "wavenholt/global_validation_functions_wv.h"

#include "field_data_type.h"
#include "function_maps_auto.h"
#include "global_validation_rule.h"

#include "configuration_table.h"
#include "make_field_value.h"
#include "rule_function_calls.h"
#include "table_pe_manager.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The findings of the registered check, one text "page|type|message" each,
// or "!" and the failure's text.
std::vector<std::string> findings_of(GLOBAL_VALIDATION_RULE& rule, PE_MANAGER_INTERFACE* pe_manager)
{
    std::vector<std::string> texts;
    try
    {
        // The rule finishes before the first text is stored, so when it throws, the failure's text
        // is the sole entry. The null first argument means that these checks work without a
        // configuration of their own.
        for (const GLOBAL_VALIDATION_MESSAGE& finding : rule.execute(nullptr, pe_manager))
            texts.push_back(finding.page + "|" + std::to_string(finding.type) + "|" + finding.message);
    }
    catch (const ZAN_EXCEPTION& e)
    {
        texts.push_back("!" + e.get_message());
    }
    return texts;
}

// Adds STRING values only; a parameter of another type, such as y_tile_count, has to be added
// separately.
void add_named(GLOBAL_VALIDATION_RULE& rule, const std::map<std::string, std::string>& texts)
{
    for (const auto& entry : texts)
        rule.add_named_parameter(entry.first, make_value(FIELD_DATA_TYPE::STRING, entry.second));
}
} // namespace

TEST(WavenholtChecks, ElementsPerGlobalHeatSource)
{
    TABLE_PE_MANAGER manager;
    // With a maximum of 5, u0 at 5 and die_b at 4 pass and the other three fail. In byte order
    // upper case comes before lower case, hence HBM_BOT0, HBM_TOP0, die_a. The wv_ram_block count
    // of 50 must not show up, as the rule asks for wv_dsp_block.
    manager.pe_counts_per_global_heat_source[std::make_pair("hps", "wv_dsp_block")] = {
        {"u0", 5}, {"HBM_TOP0", 6}, {"HBM_BOT0", 7}, {"die_b", 4}, {"die_a", 9}};
    manager.pe_counts_per_global_heat_source[std::make_pair("hps", "wv_ram_block")] = {{"u0", 50}};
    GLOBAL_VALIDATION_RULE rule(
        get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_KZ::pe_count_per_global_hs_less_than_max_wv"));
    // These parameters go by position: page, two words for the message, the configuration type,
    // the element type and last the maximum.
    add_parameters(rule, {p_string("Power"), p_string("Die"), p_string("blocks"), p_string("hps"),
                          p_string("wv_dsp_block"), p_unsigned("5")});

    // A count equal to the maximum passes. Findings follow the heat sources'
    // own texts in byte order and name them by their texts for users.
    const std::string tail = ", which exceeds the maximum allowed value of 5.";
    EXPECT_EQ(findings_of(rule, &manager),
              (std::vector<std::string>{"Power|1|ERROR: Die Memory stack (bottom) uses 7 blocks" + tail,
                                        "Power|1|ERROR: Die Memory stack (top) uses 6 blocks" + tail,
                                        "Power|1|ERROR: Die die_a uses 9 blocks" + tail}));
    // The counts of all heat sources come from a single query, not from one query for each source.
    EXPECT_EQ(manager.calls, std::vector<std::string>{"pe_count_per_global_heat_source(hps|wv_dsp_block)"});

    // The Serenta manager counts nothing per heat source.
    TABLE_PE_MANAGER empty;
    EXPECT_TRUE(findings_of(rule, &empty).empty());

    GLOBAL_VALIDATION_RULE five(
        get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_KZ::pe_count_per_global_hs_less_than_max_wv"));
    // The maximum is left out, so the rule stops at its parameter count before it reads the
    // manager's counts.
    add_parameters(five,
                   {p_string("Power"), p_string("Die"), p_string("blocks"), p_string("hps"), p_string("wv_dsp_block")});
    EXPECT_EQ(findings_of(five, &manager), std::vector<std::string>{"!(parameters.size() == EXPECTED_PARAMETERS)"});
    GLOBAL_VALIDATION_RULE unknown(
        get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_KZ::pe_count_per_global_hs_less_than_max_wv"));
    // The number of parameters is right here, so the failure comes from looking up the element
    // type's name.
    add_parameters(unknown, {p_string("Power"), p_string("Die"), p_string("blocks"), p_string("hps"),
                             p_string("no_such_block"), p_unsigned("5")});
    EXPECT_EQ(findings_of(unknown, &manager), std::vector<std::string>{"!UTN enum does not exist for no_such_block"});
}

namespace
{
const std::string s_protocol_error_end =
    " has an illegal configuration specified. For using multiple protocols, Y-tile supports channels 0-7 using "
    "either PCIe or CXL, and channels 8-15 using PIPE.";

// Builds the rule with the left text of each pair as the name the check asks for and the right
// text as the value found in the rows. The rows of add_xcvr_row must use the same field names and
// protocol texts, or the check would not recognise them.
std::unique_ptr<GLOBAL_VALIDATION_RULE> protocol_rule()
{
    auto rule = std::make_unique<GLOBAL_VALIDATION_RULE>(
        get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_WV::y_tile_octet_protcols_compatible"));
    add_named(*rule, {{"page", "Transceiver"},
                      {"configuration", "xcvr"},
                      {"category", "x"},
                      {"velot_tile", "tile"},
                      {"xcvr_die_id", "die"},
                      {"protocol_mode", "protocol"},
                      {"y_tile", "Y"},
                      {"pcie4_x8", "G4x8"},
                      {"pcie4_x4x4", "G4x4x4"},
                      {"pcie5_x8", "G5x8"},
                      {"pcie5_x4x4", "G5x4x4"},
                      {"cxl_x8", "CXLx8"},
                      {"pipe", "PIPE"}});
    return rule;
}

// The first channel and the channel count are the same for each row, since protocol_rule names
// neither field and the outcome must depend on tile, die and protocol alone.
void add_xcvr_row(TABLE_PE_MANAGER& manager,
                  const std::string& tile,
                  const std::string& die,
                  const std::string& protocol)
{
    manager.add_row("xcvr", {string_field("x", "tile", tile), string_field("x", "die", die),
                             string_field("x", "protocol", protocol), int_field("x", "first", 0),
                             int_field("x", "channels", 4)});
}
} // namespace

TEST(WavenholtChecks, ProtocolMixPerYTileDie)
{
    // A die that uses one of the listed PCIe or CXL protocols needs PIPE beside it, so G5x8 alone
    // fails and G5x8 with PIPE passes. Two different ones fail even with PIPE, as G4x8 with CXLx8
    // does. PIPE alone is fine, and texts the rule does not list, such as G5x16, count for
    // nothing.
    const struct
    {
        std::vector<std::string> protocols;
        bool error;
    } cases[] = {
        {{}, false},
        {{"G5x8"}, true},
        {{"G5x8", "G5x8"}, true},
        {{"G5x8", "PIPE"}, false},
        {{"G5x4x4", "PIPE", "PIPE"}, false},
        {{"G4x8", "PIPE"}, false},
        {{"G4x4x4"}, true},
        {{"CXLx8"}, true},
        {{"CXLx8", "PIPE"}, false},
        {{"G4x8", "CXLx8"}, true},
        {{"G4x8", "CXLx8", "PIPE"}, true},
        {{"G4x8", "G5x4x4", "PIPE"}, true},
        {{"PIPE"}, false},
        {{"G5x16"}, false},
        {{"G5x16", "OTHER", "PIPE"}, false},
    };
    const std::unique_ptr<GLOBAL_VALIDATION_RULE> rule = protocol_rule();
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.protocols.empty() ? "none" : entry.protocols.front());
        TABLE_PE_MANAGER manager;
        manager.no_rows("xcvr");
        for (const std::string& protocol : entry.protocols)
            add_xcvr_row(manager, "Y", "3", protocol);
        // Rows of other tiles are ignored.
        add_xcvr_row(manager, "F", "3", "G5x8");
        // The other tile's rows share die 3 and would be an error on a Y tile, so a check that
        // mixed the tiles up would report the cases that expect no finding.
        add_xcvr_row(manager, "F", "3", "G4x8");
        const std::vector<std::string> expected = {"Transceiver|1|Error: Y-tile transceiver of Die ID 3" +
                                                   s_protocol_error_end};
        EXPECT_EQ(findings_of(*rule, &manager), entry.error ? expected : std::vector<std::string>());
    }

    // One finding per die, in the order of the die ids.
    TABLE_PE_MANAGER manager;
    // The rows of a die need not be adjacent: die 2 gets its rows first and last and is still
    // reported once. Die 1 passes because it has PIPE, which leaves dies 0 and 2.
    add_xcvr_row(manager, "Y", "2", "G5x8");
    add_xcvr_row(manager, "Y", "0", "CXLx8");
    add_xcvr_row(manager, "Y", "1", "G5x8");
    add_xcvr_row(manager, "Y", "1", "PIPE");
    add_xcvr_row(manager, "Y", "2", "G5x4x4");
    EXPECT_EQ(findings_of(*rule, &manager),
              (std::vector<std::string>{"Transceiver|1|Error: Y-tile transceiver of Die ID 0" + s_protocol_error_end,
                                        "Transceiver|1|Error: Y-tile transceiver of Die ID 2" + s_protocol_error_end}));

    // A field named in short_fields comes back with fewer values than there are rows, and the
    // check must stop there rather than pair values of different rows.
    manager.short_fields.insert("protocol");
    EXPECT_EQ(findings_of(*rule, &manager), std::vector<std::string>{"!protocols.size() == num_rows"});
    // The assignment replaces the set, so the protocol field is complete again and only the die
    // field is short.
    manager.short_fields = {"die"};
    EXPECT_EQ(findings_of(*rule, &manager), std::vector<std::string>{"!die_ids.size() == num_rows"});
    GLOBAL_VALIDATION_RULE without_pipe(
        get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_WV::y_tile_octet_protcols_compatible"));
    // With the page as its only named parameter, the rule fails at the lookup of a missing name.
    add_named(without_pipe, {{"page", "Transceiver"}});
    EXPECT_EQ(findings_of(without_pipe, &manager), std::vector<std::string>{"!iter != container.end()"});
}

TEST(WavenholtChecks, ChannelsOfEachYTileRow)
{
    GLOBAL_VALIDATION_RULE rule(
        get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_WV::xcvr_valid_channel_count"));
    add_named(rule, {{"page", "Transceiver"},
                     {"configuration", "xcvr"},
                     {"category", "x"},
                     {"velot_tile", "tile"},
                     {"channel_count", "channels"},
                     {"starting_channel", "first"},
                     {"y_tile", "Y"}});
    // The limit is exclusive: the first channel plus the channel count may reach 16, which makes
    // 15 the last usable channel.
    rule.add_named_parameter("y_tile_count", make_value(FIELD_DATA_TYPE::INT, "16"));

    TABLE_PE_MANAGER manager;
    manager.no_rows("xcvr");
    EXPECT_TRUE(findings_of(rule, &manager).empty());

    const auto add_row = [&](const std::string& tile, int first, int channels) {
        manager.add_row("xcvr", {string_field("x", "tile", tile), int_field("x", "first", first),
                                 int_field("x", "channels", channels)});
    };
    add_row("Y", 8, 8);
    add_row("F", 9, 8);
    add_row("Y", 9, 8);
    add_row("Y", 0, 16);
    add_row("Y", 16, 1);
    // The sum of these two does not fit a 32-bit int. The row must still be reported, so the check
    // may not rely on a sum that wraps to a negative number.
    add_row("Y", 2147483647, 2147483647);
    const std::string middle =
        ": Invalid combination of starting channel location and channel count. Channel locations will exceed 15, "
        "which is the maximum channel location available to the tile.";
    // Rows are numbered from 1 across all tiles. Row 1 ends at 8 + 8 = 16 and passes, row 2 is
    // another tile but keeps its number, row 3 reaches 9 + 8 = 17, and row 5 reaches 16 + 1 = 17.
    EXPECT_EQ(findings_of(rule, &manager),
              (std::vector<std::string>{"Transceiver|1|Error: Row 3" + middle, "Transceiver|1|Error: Row 5" + middle,
                                        "Transceiver|1|Error: Row 6" + middle}));

    manager.short_fields.insert("first");
    EXPECT_EQ(findings_of(rule, &manager), std::vector<std::string>{"!starting_channels.size() == num_rows"});
    manager.short_fields = {"channels"};
    EXPECT_EQ(findings_of(rule, &manager), std::vector<std::string>{"!channel_counts.size() == num_rows"});
}
