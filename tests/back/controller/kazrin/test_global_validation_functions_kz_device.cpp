// The Kazrin checks of eSRAM use, stacked-memory channel placement and
// stacks, and pins per I/O bank type, over rows written directly into a
// manager and device data of the test's own.

#include "kz_check_rows.h"

#include "field_type_world.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using FINDINGS = std::vector<std::string>;

// Device K1 holds 4 eSRAM blocks and 10 pins of type 3VIO, 20 of 1P8V and 5
// of HPS; device K2 holds no counts at all.
const std::string s_devices = "<ROOT><FAMILIES><FAMILY VALUE=\"Talvex 10\" DATA_TYPE=\"string\"><DEVICES>"
                              "<DEVICE VALUE=\"K1\" DATA_TYPE=\"string\">"
                              "<ESRAM_BLOCKS VALUE=\"4\" DATA_TYPE=\"int\"/>"
                              "<IO_PINS><IO_3VIO_PINS VALUE=\"10\" DATA_TYPE=\"int\"/>"
                              "<IO_1P8V_PINS VALUE=\"20\" DATA_TYPE=\"int\"/>"
                              "<IO_HPS_PINS VALUE=\"5\" DATA_TYPE=\"int\"/></IO_PINS></DEVICE>"
                              "<DEVICE VALUE=\"K2\" DATA_TYPE=\"string\"><IO_PINS/></DEVICE>"
                              "</DEVICES></FAMILY></FAMILIES></ROOT>";

// The cell goes into category "main" with an empty user text, while the checks are given category
// "c" for the fields of their own rows. Where a check follows a device data path, the name has to
// match a DEVICE entry of s_devices; the stack check is run with a part name that has no entry
// there.
CELL device_cell(const std::string& device)
{
    return {"device", FIELD_DATA_TYPE::STRING, device, "", "main"};
}

// GoogleTest builds a new fixture object for each test, so the device data is in place before the
// test body starts. The eSRAM and bank tests need it because their checks follow a device data
// path; the stacked-memory tests pass no path and are plain tests.
class KazrinDeviceChecks : public ::testing::Test
{
protected:
    FIELD_TYPE_WORLD m_world{s_devices};
};

// --- eSRAM ---

FINDINGS run_esram(const std::vector<std::pair<std::string, unsigned>>& rows, const std::string& device = "K1")
{
    CHECK_ROWS_MANAGER manager;
    // Naming the configuration before the loop covers an empty row list, for which the loop adds
    // nothing.
    manager.no_rows("ram");
    for (const auto& row : rows)
        manager.row("ram", {device_cell(device), s_cell("type", row.first), u_cell("blocks", row.second)});
    // The check reads these parameters by position: page, configuration, category, then the fields
    // holding memory type and block count. The last two must equal the cell names used in the rows
    // above. The empty braces are the named parameters, and the path is handed over as a function,
    // so it is built only when that function is called.
    CHECK_CALL call{"check_esram_limit",
                    {p_string("RAM"), p_string("ram"), p_string("c"), p_string("type"), p_string("blocks")},
                    {},
                    {[] { return make_device_path("ESRAM_BLOCKS"); }}};
    return run_check(call, &manager);
}

// A finding is written as page, then 1 for an error or 0 for a warning, then the text. The
// available count is fixed at 4, so the helper fits device K1 only.
std::string esram_error(int used)
{
    return "RAM|1|ERROR: There are " + std::to_string(used) +
           " eSRAM blocks used, but there are only 4 eSRAM blocks available in this device.";
}

// --- stacked memory ---

struct HBM_ROW
{
    std::string location;
    std::string channel;
    // Both modes default to "on", so a case that gives just a location and a channel takes part in
    // the checks. A case has to turn both off to drop out.
    std::string mode_a = "on";
    std::string mode_b = "on";
};

// The rows carry no device cell and the call has no path, so this check runs without any device
// data.
FINDINGS run_hbm(const std::vector<HBM_ROW>& rows)
{
    CHECK_ROWS_MANAGER manager;
    manager.no_rows("hbm");
    for (const HBM_ROW& row : rows)
        manager.row("hbm", {s_cell("location", row.location), s_cell("channel", row.channel),
                            s_cell("mode_a", row.mode_a), s_cell("mode_b", row.mode_b)});
    return run_check({"check_hbm_ch_placement",
                      {p_string("HBM"), p_string("hbm"), p_string("c"), p_string("location"), p_string("channel"),
                       p_string("mode_a"), p_string("mode_b")}},
                     &manager);
}

// The line counts rows from 1 and points at the repeat, not at the first use. The stack is the
// name shown in the message, TOP_0 or BOT_0, whereas the rows hold t_0 or b_0.
std::string hbm_error(const std::string& stack, int channel, int line)
{
    return "HBM|1|ERROR: A physical channel is instantiated more than once on HBM " + stack + " : CH_" +
           std::to_string(channel) + " in line " + std::to_string(line) + ".";
}

// The stack check over rows on a part of the memory code; each row's stack
// shows its user text.
FINDINGS run_stacks(const std::vector<HBM_ROW>& rows, const std::string& code)
{
    CHECK_ROWS_MANAGER manager;
    manager.no_rows("hbm");
    // Any location other than t_0 gets the text "Bottom", the empty one included. The channel of
    // the row is left out, since this check is not given a channel field.
    for (const HBM_ROW& row : rows)
        manager.row("hbm",
                    {device_cell("T10M027"),
                     {"location", FIELD_DATA_TYPE::STRING, row.location, row.location == "t_0" ? "Top" : "Bottom"},
                     s_cell("mode_a", row.mode_a),
                     s_cell("mode_b", row.mode_b)});
    // The memory code stands in a single row of a second configuration, which the check finds
    // through code_configuration and code_field, so one code applies to all the rows above.
    manager.row("summary", {s_cell("code", code)});
    CHECK_CALL call{"check_hbm_stacks_present"};
    for (const auto& parameter : std::vector<std::pair<std::string, std::string>>{{"page", "HBM"},
                                                                                  {"configuration", "hbm"},
                                                                                  {"category", "c"},
                                                                                  {"location_field", "location"},
                                                                                  {"pattern_0_field", "mode_a"},
                                                                                  {"pattern_1_field", "mode_b"},
                                                                                  {"code_configuration", "summary"},
                                                                                  {"code_field", "code"},
                                                                                  {"part_category", "main"},
                                                                                  {"part_field", "device"}})
        call.named.emplace_back(parameter.first, p_string(parameter.second));
    return run_check(call, &manager);
}

// The row number counts from 1, and the last argument is the clause saying which stacks the part
// does have.
std::string stack_warning(int row, const std::string& stack, const std::string& stacks)
{
    return "HBM|0|Warning: Row " + std::to_string(row) + " uses memory stack " + stack +
           ", which part T10M027 does not have (" + stacks + "); the row draws 0 W.";
}

// --- bank capacity ---

struct IO_ROW
{
    std::string bank;
    unsigned inputs = 0;
    unsigned outputs = 0;
    unsigned bidirs = 0;
};

// Each call builds a new object, so a test can change its own copy, for example by clearing the
// paths. The values given for the bank and pin fields must equal the cell names in add_io_rows, or
// the check would look for columns that no row has.
CHECK_CALL bank_call()
{
    CHECK_CALL call{"check_if_bank_types_are_full", {}, {}, {[] { return make_device_path("IO_PINS"); }}};
    for (const auto& parameter : std::vector<std::pair<std::string, std::string>>{{"page", "IO"},
                                                                                  {"configuration", "io"},
                                                                                  {"category", "c"},
                                                                                  {"bank_field", "bank"},
                                                                                  {"input_field", "in"},
                                                                                  {"output_field", "out"},
                                                                                  {"bidir_field", "bidir"}})
        call.named.emplace_back(parameter.first, p_string(parameter.second));
    return call;
}

// The manager belongs to the caller, which lets a test set short_field on it between adding the
// rows and running the check. run_banks keeps its manager to itself and so cannot offer that.
void add_io_rows(CHECK_ROWS_MANAGER& manager, const std::vector<IO_ROW>& rows, const std::string& device)
{
    manager.no_rows("io");
    for (const IO_ROW& row : rows)
        manager.row("io", {device_cell(device), s_cell("bank", row.bank), u_cell("in", row.inputs),
                           u_cell("out", row.outputs), u_cell("bidir", row.bidirs)});
}

FINDINGS run_banks(const std::vector<IO_ROW>& rows, const std::string& device = "K1")
{
    CHECK_ROWS_MANAGER manager;
    add_io_rows(manager, rows, device);
    return run_check(bank_call(), &manager);
}

// The message gives the capacity but not the number of pins asked for, so the expected text is the
// same however large the excess is.
std::string bank_error(const std::string& bank, int capacity)
{
    return "IO|1|Error: Too many pins allocated for bank type " + bank + ", which only supports " +
           std::to_string(capacity) + " pins.";
}

TEST_F(KazrinDeviceChecks, EsramBlocksAgainstTheDevice)
{
    // 3 + 1 = 4 blocks exactly fill K1, which is allowed, and the 50 blocks of the other type stay
    // out of the sum.
    EXPECT_TRUE(run_esram({{"eSRAM", 3}, {"eSRAM", 1}, {"M20K", 50}}).empty());
    // One block more, 3 + 2 = 5, passes the limit and gives a single finding for the sum, not one
    // for each row.
    EXPECT_EQ(run_esram({{"eSRAM", 3}, {"eSRAM", 2}}), FINDINGS{esram_error(5)});
    // Counts beyond the int range add up without wrapping.
    EXPECT_EQ(run_esram({{"eSRAM", 4000000000u}, {"eSRAM", 4000000000u}}),
              FINDINGS{"RAM|1|ERROR: There are 8000000000 eSRAM blocks used, but there are only 4 eSRAM blocks "
                       "available in this device."});
    // Only the exact text counts.
    EXPECT_TRUE(run_esram({{"eSRAM", 4}, {"esram", 9}, {"eSRAM ", 9}}).empty());
    // The lookup needs a first row, even with nothing to report.
    EXPECT_EQ(run_esram({}).size(), 1u);
    // A leading "!" marks a check that stopped with a failure message instead of reporting on a
    // page.
    EXPECT_EQ(run_esram({}).front().substr(0, 1), "!");
    // A device without the count fails in the device data.
    EXPECT_EQ(run_esram({{"eSRAM", 1}}, "K2").front().substr(0, 1), "!");

    CHECK_ROWS_MANAGER manager;
    EXPECT_EQ(run_check({"check_esram_limit", {p_string("RAM")}}, &manager),
              FINDINGS{"!ERROR: Function expects 5 parameters."});
    // With five parameters the call gets past the parameter count and stops at the missing path.
    // The manager holds no rows here, yet the message is about the path, so that test comes before
    // the rows matter.
    EXPECT_EQ(run_check({"check_esram_limit",
                         {p_string("RAM"), p_string("ram"), p_string("c"), p_string("type"), p_string("blocks")}},
                        &manager),
              FINDINGS{"!Function expects 1 device data path parameters."});
}

TEST(KazrinHbmCheck, EveryRepeatOnOneStackWithItsLine)
{
    const std::vector<std::pair<std::vector<HBM_ROW>, FINDINGS>> cases = {
        {{{"t_0", "3"}, {"t_0", "3"}, {"t_0", "3"}}, {hbm_error("TOP_0", 3, 2), hbm_error("TOP_0", 3, 3)}},
        {{{"t_0", "3"}, {"b_0", "3"}}, {}},
        {{{"b_0", "5"}, {"b_0", "5"}}, {hbm_error("BOT_0", 5, 2)}},
        // Both modes off: skipped; one of them off: taking part.
        {{{"t_0", "1"}, {"t_0", "1", "off", "off"}, {"t_0", "1", "off", "on"}}, {hbm_error("TOP_0", 1, 3)}},
        // Unknown locations are ignored.
        {{{"t_1", "2"}, {"t_1", "2"}, {"x", "2"}}, {}},
        // Channels are read by their leading number.
        {{{"t_0", " 7 (pc0)"}, {"t_0", "7"}, {"t_0", "CH_7"}, {"t_0", "none"}},
         {hbm_error("TOP_0", 7, 2), hbm_error("TOP_0", 0, 4)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_hbm(c.first), c.second);

    // The stacked-memory architecture names the same check.
    CHECK_ROWS_MANAGER manager;
    manager.no_rows("hbm");
    // Both qualified names must resolve to the same function, so the cases above hold for either
    // architecture.
    EXPECT_EQ(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_WV::check_hbm_ch_placement"),
              get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_KZ::check_hbm_ch_placement"));
    EXPECT_EQ(run_check({"check_hbm_ch_placement", {p_string("HBM")}}, &manager),
              FINDINGS{"!ERROR: Function expects 7 parameters."});
}

// A row that traffics or idles on a stack the part lacks is named, once per
// row; rows with both pseudo-channels off, or on no stack, ask for nothing.
TEST(KazrinHbmCheck, RowsOnAStackThePartLacks)
{
    const std::string none = "it has no memory stacks";
    const std::string bottom_only = "it has the bottom stack only";
    // The last row is on no stack.
    const std::vector<HBM_ROW> rows = {
        {"b_0", "0"}, {"t_0", "1", "idle", "off"}, {"t_0", "2", "off", "off"}, {"", "3"}};
    // Only rows 1 and 2 can be named: row 3 has both modes off and row 4 has no stack. Row 2
    // counts although one of its modes is idle and the other off. An empty code gives the same
    // result as "0".
    const std::vector<std::pair<std::string, FINDINGS>> cases = {
        {"0", {stack_warning(1, "Bottom", none), stack_warning(2, "Top", none)}},
        {"", {stack_warning(1, "Bottom", none), stack_warning(2, "Top", none)}},
        {"J", {stack_warning(2, "Top", bottom_only)}},
        {"A", {stack_warning(2, "Top", bottom_only)}},
        {"L", {}},
        {"B", {}},
    };
    // The loop goes on after a mismatch, so the code is printed to tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(run_stacks(rows, c.first), c.second) << "code \"" << c.first << "\"";
    EXPECT_TRUE(run_stacks({}, "0").empty());
    EXPECT_EQ(get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_WV::check_hbm_stacks_present"),
              get_global_validation_function("GLOBAL_VALIDATION_FUNCTIONS_KZ::check_hbm_stacks_present"));
}

TEST_F(KazrinDeviceChecks, PinsPerBankTypeAgainstItsCapacity)
{
    // Inputs, outputs and bidirectional pins weigh the same: 5 + 5 = 10 fills 3VIO and 20
    // bidirectional pins fill 1P8V, both still allowed.
    EXPECT_TRUE(run_banks({{"3VIO", 5, 5}, {"1P8V", 0, 0, 20}}).empty());
    // Rows of one bank type add up; bank types in text order.
    EXPECT_EQ(run_banks({{"HPS", 6}, {"3VIO", 4, 4}, {"1P8V", 21}, {"3VIO", 0, 0, 3}}),
              (FINDINGS{bank_error("1P8V", 20), bank_error("3VIO", 10), bank_error("HPS", 5)}));
    // Pins beyond the int range add up without wrapping.
    EXPECT_EQ(run_banks({{"3VIO", 4000000000u, 4000000000u, 4000000000u}}), FINDINGS{bank_error("3VIO", 10)});
    // An unmapped bank type fails only when it has pins.
    EXPECT_TRUE(run_banks({{"GPIO", 0}, {"3VIO", 1}}).empty());
    // A single pin is enough to turn the unmapped type from ignored into a failure that names it.
    EXPECT_EQ(run_banks({{"GPIO", 1}}),
              FINDINGS{"!Please add bank GPIOto IO_CONSTANTS_KZ::s_bank_type_map in global_validation_functions_kz."});
    // A mapped bank type whose capacity the device lacks fails in the lookup.
    EXPECT_EQ(run_banks({{"INPACKAGE", 1}}).front().substr(0, 1), "!");

    // Each pass makes one pin column come back with a length other than the row count, and the
    // check must stop with the condition for that very column. The setting stays on the manager,
    // so every pass needs a new one.
    for (const auto& field :
         std::vector<std::pair<std::string, std::string>>{{"in", "input_pins.size() == num_rows"},
                                                          {"out", "output_pins.size() == num_rows"},
                                                          {"bidir", "bidir_pins.size() == num_rows"}})
    {
        CHECK_ROWS_MANAGER manager;
        add_io_rows(manager, {{"3VIO", 1}}, "K1");
        manager.short_field = field.first;
        EXPECT_EQ(run_check(bank_call(), &manager), FINDINGS{"!" + field.second});
    }
    CHECK_ROWS_MANAGER manager;
    add_io_rows(manager, {{"3VIO", 1}}, "K1");
    CHECK_CALL without_path = bank_call();
    // The rows and named parameters stay valid, so the missing path is the only thing left to
    // complain about.
    without_path.paths.clear();
    EXPECT_EQ(run_check(without_path, &manager), FINDINGS{"!Function expects 1 device data path parameters."});
}

} // namespace
