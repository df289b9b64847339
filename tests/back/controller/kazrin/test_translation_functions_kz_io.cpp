/*
 * Checks the rules that turn the fields of an I/O row into voltages, utilization, cell names, pin
 * counts and clock toggle rates. The fixture KazrinIoRules keeps the row's fields in a map; a test
 * sets them, and run builds a fresh row for the chosen device, passes it to the rule with an
 * optional manager and port, and returns the result. Device data comes from a small device text
 * that the fixture loads, and element counts come from answers set on the recording manager. Since
 * the fields stay in the map between runs, a test can change one field and run again, and the
 * order of its statements matters. Results start at a value that differs from the expected one, so
 * a stored 0 can be told from no result at all.
 */
#include "kazrin/io_clock_toggle_rates_kz.h"
#include "kazrin/io_constants_kz.h"

#include "field_data_type.h"
#include "field_type_id.h"
#include "field_value.h"
#include "mdev_data_branch_path_cfg_based.h"
#include "zan_configuration.h"

#include "field_type_world.h"
#include "make_field_value.h"
#include "recording_pe_manager.h"
#include "rule_function_calls.h"
#include "zan_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Scope prefix of the rule names; each test appends the function it calls.
const std::string s_kz = "TRANSLATION_FUNCTIONS_KZ::";

// Two devices: K1 with the newer LVDS tile and pins in two bank types, K0
// with the older tile and no pins.
const char* const s_devices = R"(<ROOT><FAMILIES><FAMILY VALUE="Talvex 10" DATA_TYPE="string"><DEVICES>
<DEVICE VALUE="K1" DATA_TYPE="string">
  <VCCN_HPS VALUE="1800" DATA_TYPE="int"/>
  <VCCN_3VIO VALUE="3000" DATA_TYPE="int"/>
  <IO_HPS_PINS VALUE="24" DATA_TYPE="int"/>
  <IO_INPACKAGE_PINS VALUE="56" DATA_TYPE="int"/>
  <NEW_TILE VALUE="true" DATA_TYPE="bool"/>
</DEVICE>
<DEVICE VALUE="K0" DATA_TYPE="string">
  <IO_HPS_PINS VALUE="0" DATA_TYPE="int"/>
  <IO_INPACKAGE_PINS VALUE="0" DATA_TYPE="int"/>
  <NEW_TILE VALUE="false" DATA_TYPE="bool"/>
</DEVICE>
</DEVICES></FAMILY></FAMILIES></ROOT>)";

FIELD_TYPE_ID io(const std::string& name)
{
    return FIELD_TYPE_ID("io_category", name);
}

// The path to the row's device itself.
std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED> device_path()
{
    // The family is fixed by its value, but the device is taken from the row's device field, so
    // the same path reaches K1 or K0 depending on the row.
    auto path = std::make_unique<MDEV_DATA_BRANCH_PATH_CFG_BASED>();
    path->add_section_by_value("FAMILIES", "Talvex 10");
    path->add_section_by_field("DEVICES", device_field());
    return path;
}

// An I/O row of a device; the tests set its fields, and each run builds the
// row afresh from them.
class KazrinIoRules : public ::testing::Test
{
protected:
    // Assigning through the name replaces an earlier value of the same field and leaves the others
    // as they were, so later steps of a test build on earlier ones.
    void text(const std::string& name, const std::string& value) { m_fields[name] = {FIELD_DATA_TYPE::STRING, value}; }
    void number(const std::string& name, FIELD_DATA_TYPE type, const std::string& value)
    {
        // The kind is given explicitly because some rules accept only certain kinds, for example
        // an unsigned jfactor.
        m_fields[name] = {type, value};
    }

    // Runs the call on the row with the manager and the port; the result
    // starts as the text in the kind.
    std::unique_ptr<FIELD_VALUE> run(TRANSLATION_CALL& call,
                                     FIELD_DATA_TYPE type,
                                     const std::string& start,
                                     bool with_manager = true,
                                     const std::string* port = nullptr)
    {
        // The row lives only for this call. The result is a separate object owned by the caller,
        // so it can be read after the row is gone.
        ZAN_CONFIGURATION row;
        add_field(row, device_field(), FIELD_DATA_TYPE::STRING, m_device);
        for (const auto& field : m_fields)
            add_field(row, io(field.first), field.second.first, field.second.second);
        std::unique_ptr<FIELD_VALUE> result = make_value(type, start);
        TRANSLATION_CONTEXT context;
        context.configuration = &row;
        // Without a manager the rule sees a null pointer, which is how the tests reach the check
        // for it.
        context.pe_manager = with_manager ? &m_manager : nullptr;
        context.port_name = port;
        call.run(context, *result);
        return result;
    }

    // Declared first, so the device data is in place before the other members are built and is
    // removed after them.
    FIELD_TYPE_WORLD m_world{s_devices};
    RECORDING_PE_MANAGER m_manager;
    std::string m_device = "K1";
    // GoogleTest creates a new fixture for each test, so the map starts empty and no field carries
    // over from another test.
    std::map<std::string, std::pair<FIELD_DATA_TYPE, std::string>> m_fields;
};

TEST(KazrinIoConstants, BankTypesNameTheirCapacityNodes)
{
    const std::map<std::string, std::string> expected = {
        {"1P8V", "IO_1P8V_PINS"}, {"3VIO", "IO_3VIO_PINS"},         {"3VIO_3C", "IO_3VIO_3C_PINS"},
        {"HPS", "IO_HPS_PINS"},   {"HPS_1P8V", "IO_HPS_1P8V_PINS"}, {"INPACKAGE", "IO_INPACKAGE_PINS"},
    };
    // The whole map is compared, so an added bank type fails here just as a missing or renamed one
    // does.
    EXPECT_EQ(IO_CONSTANTS_KZ::s_bank_type_map, expected);
}

TEST_F(KazrinIoRules, VccnVoltageOfTheMatchingBank)
{
    text("bank", "3vio");
    // Banks become parameters and leaves become paths, paired by position. The result starts at 7,
    // so an answer of 0 must have been stored by the rule.
    const auto vccn = [&](const std::vector<std::string>& banks, const std::vector<std::string>& leaves) {
        TRANSLATION_CALL call(s_kz + "get_vccn_voltage_for_io_configuration_kz", banks);
        for (const std::string& leaf : leaves)
            call.path(make_device_path(leaf));
        return run(call, FIELD_DATA_TYPE::INT, "7")->get_value_int();
    };
    // The bank matches in another case and takes the paired path's value.
    EXPECT_EQ(vccn({"HPS", "3VIO"}, {"VCCN_HPS", "VCCN_3VIO"}), 3000);
    // No match: 0, and the device data is never read (the paths lead nowhere).
    EXPECT_EQ(vccn({"HPS", "1P8V"}, {"MISSING", "MISSING"}), 0);
    // Zero banks and zero paths are equal in number, so this passes the count check and ends as no
    // match.
    EXPECT_EQ(vccn({}, {}), 0);
    // A matched path that leads nowhere fails there.
    EXPECT_EQ(failure_message([&] { vccn({"3VIO"}, {"MISSING"}); }).rfind("Cannot find data node 'MISSING'", 0), 0u);
    // The first bank would match and has its path, yet the call fails, so the two counts are
    // compared before a match is looked for.
    expect_failure(
        [&] {
            vccn({"3VIO", "HPS"}, {"VCCN_3VIO"});
        },
        "get_vccn_voltage_for_io_configuration requires the same number of DEV_DB_PATH and translation "
        "parameters");

    // Without parameters the row is not read at all.
    ZAN_CONFIGURATION empty_row;
    // The context is built by hand because the fixture's run would add the device field, and the
    // row has to be completely empty here.
    TRANSLATION_CALL call(s_kz + "get_vccn_voltage_for_io_configuration_kz");
    std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::INT, "7");
    TRANSLATION_CONTEXT context;
    context.configuration = &empty_row;
    call.run(context, *result);
    EXPECT_EQ(result->get_value_int(), 0);
}

// The rule splits the third parameter at the commas, asks the manager for the element count of
// each bank type, and divides the sum by the sum of the pins that the device data gives for those
// types.
TEST_F(KazrinIoRules, ResourceUtilizationOfBankTypes)
{
    // The device is set on each call, so leaving it out goes back to K1 even after a run on K0.
    const auto utilization = [&](const std::string& banks, const std::string& device = "K1") {
        m_device = device;
        TRANSLATION_CALL call(s_kz + "io_resource_utilization_kz", {"io", "io_buffer_in,io_buffer_out", banks});
        call.path(device_path());
        return run(call, FIELD_DATA_TYPE::DOUBLE, "9")->get_value_double();
    };
    // An answer is keyed by the text under which the manager records the question: row type, bank
    // type and element names. A key that differs in one character would not be found.
    m_manager.answers["pe_count_by_name(io|HPS|io_buffer_in,io_buffer_out)"] = 10;
    m_manager.answers["pe_count_by_name(io|INPACKAGE|io_buffer_in,io_buffer_out)"] = 20;
    // 10 + 20 elements over the 24 + 56 pins of K1 give 0.375. The counts and the pins are summed
    // first; averaging the two ratios would give a different number.
    EXPECT_DOUBLE_EQ(utilization("HPS,INPACKAGE"), 30.0 / 80.0);
    // One question per bank type, in the order of the list. The record is compared here, before
    // later runs can add to it.
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"pe_count_by_name(io|HPS|io_buffer_in,io_buffer_out)",
                                                         "pe_count_by_name(io|INPACKAGE|io_buffer_in,io_buffer_out)"}));
    // Capacities that add up to 0.
    EXPECT_DOUBLE_EQ(utilization("HPS,INPACKAGE", "K0"), 0.0);
    // A configuration type without rows counts nothing.
    m_manager.answers.clear();
    // The device is K1 again, where HPS has 24 pins, so this 0 comes from a count of 0 and not
    // from a missing capacity.
    EXPECT_DOUBLE_EQ(utilization("HPS"), 0.0);

    // Every comma splits, items are not trimmed.
    for (const char* banks : {"HPS,,INPACKAGE", "HPS,", "HPS, INPACKAGE", "", "hps"})
        expect_failure([&] { utilization(banks); }, "Unknown bank type.");
    // A capacity node the device lacks fails in the device data.
    EXPECT_EQ(failure_message([&] { utilization("3VIO"); }).rfind("Cannot find data node 'IO_3VIO_PINS'", 0), 0u);
}

TEST_F(KazrinIoRules, ResourceUtilizationChecksInOrder)
{
    // The lambda varies the manager, the number of paths and the parameters, and returns the
    // failure message, which is empty only if nothing failed.
    const auto check = [&](bool manager, int paths, const std::vector<std::string>& parameters) {
        TRANSLATION_CALL call(s_kz + "io_resource_utilization_kz", parameters);
        for (int i = 0; i < paths; ++i)
            call.path(device_path());
        std::unique_ptr<FIELD_VALUE> result;
        const std::string message = failure_message([&] { result = run(call, FIELD_DATA_TYPE::DOUBLE, "9", manager); });
        return message;
    };
    const std::vector<std::string> two = {"io", "io_buffer_in"};
    const std::vector<std::string> three = {"io", "io_buffer_in", "HPS"};
    // The first call breaks all three rules at once, and the next ones mend them one by one, so
    // each message shows which check comes next: manager, then paths, then parameters.
    EXPECT_EQ(check(false, 2, two), "pe_manager != nullptr");
    EXPECT_EQ(check(true, 2, two), "Exactly one DEV_DB_PATH must be given to call resource_utilization()");
    EXPECT_EQ(check(true, 0, three), "Exactly one DEV_DB_PATH must be given to call resource_utilization()");
    EXPECT_EQ(check(true, 1, two), "three translation parameters must be given to call resource_utilization()");
}

TEST_F(KazrinIoRules, CellNameByBankAndTile)
{
    struct CASE
    {
        const char* device;
        const char* bank;
        const char* cell;
    };
    // Each bank is tried on both devices because the NEW_TILE flag, true on K1 and false on K0,
    // picks between the two tile names. Only 3VIO gives the same cell on both.
    const CASE cases[] = {
        {"K1", "1P8V", "new_mod_io_48_lvds_tile"},
        {"K0", "1P8V", "io_48_lvds_tile"},
        {"K1", "HPS_1P8V", "new_mod_io_48_lvds_tile"},
        {"K0", "HPS_1P8V", "io_48_lvds_tile"},
        {"K1", "HPS", "new_mod_io_48_lvds_tile"},
        {"K0", "HPS", "io_48_lvds_tile"},
        {"K1", "3VIO_3C", "new_mod_io_48_lvds_tile"},
        {"K0", "3VIO_3C", "io_48_lvds_tile"},
        {"K1", "INPACKAGE", "new_mod_io_48_lvds_tile"},
        {"K0", "INPACKAGE", "io_48_lvds_tile"},
        {"K1", "3VIO", "io_3vio_buffer"},
        {"K0", "3VIO", "io_3vio_buffer"},
    };
    // The second path leads to a node that no device has. The runs still succeed, so only the
    // first path is read.
    const auto cell = [&](const std::string& device, const std::string& bank, const std::string& leaf) {
        m_device = device;
        text("bank", bank);
        TRANSLATION_CALL call(s_kz + "kz_get_io_cell_name");
        call.path(make_device_path(leaf)).path(make_device_path("UNUSED"));
        return run(call, FIELD_DATA_TYPE::STRING, "before")->get_value_string();
    };
    for (const CASE& c : cases)
        EXPECT_EQ(cell(c.device, c.bank, "NEW_TILE"), c.cell) << c.device << " " << c.bank;

    // The flag is read first, also for 3VIO and for an unknown bank.
    EXPECT_EQ(failure_message([&] { cell("K1", "3VIO", "MISSING"); }).rfind("Cannot find data node 'MISSING'", 0), 0u);
    // Searching backwards from position 0 finds the text only at the very start, so this compares
    // the beginning of the message and leaves the rest open. The bank is unknown too, but the
    // missing node is reported first.
    EXPECT_EQ(failure_message([&] { cell("K1", "2P5V", "MISSING"); }).rfind("Cannot find data node 'MISSING'", 0), 0u);
    expect_failure([&] { cell("K1", "2P5V", "NEW_TILE"); }, "Unknown IO bank.");
    // Bank names are matched exactly here, so "hps" is unknown, whereas the voltage rule accepts
    // "3vio" for "3VIO".
    expect_failure([&] { cell("K1", "hps", "NEW_TILE"); }, "Unknown IO bank.");

    text("bank", "HPS");
    // The bank is a valid one, so the missing path is the only thing wrong with this call.
    TRANSLATION_CALL without_path(s_kz + "kz_get_io_cell_name");
    std::unique_ptr<FIELD_VALUE> result;
    expect_failure([&] { result = run(without_path, FIELD_DATA_TYPE::STRING, "before"); },
                   "Function expects 1 device data path parameters.");
}

TEST_F(KazrinIoRules, SerdesModeName)
{
    // The lambda sets no fields itself; each call reads whatever the test has put into the row up
    // to that point.
    const auto mode = [&] {
        TRANSLATION_CALL call(s_kz + "kz_get_serdes_mode");
        return run(call, FIELD_DATA_TYPE::STRING, "before")->get_value_string();
    };
    text("application", "emif");
    // The row has neither a mode nor a jfactor yet. An application other than SERDES gives an
    // empty text, which replaces "before".
    EXPECT_EQ(mode(), "");
    text("application", "serdes");
    text("serdes_mode", "rx_dyn_fifo");
    number("jfactor", FIELD_DATA_TYPE::UNSIGNED_INT, "10");
    // The name is the mode in upper case, then "_J" and the factor: "rx_dyn_fifo" with 10 becomes
    // "RX_DYN_FIFO_J10".
    EXPECT_EQ(mode(), "RX_DYN_FIFO_J10");
    text("serdes_mode", "tx_dyn");
    number("jfactor", FIELD_DATA_TYPE::UNSIGNED_INT, "8");
    EXPECT_EQ(mode(), "TX_DYN_J8");
    // The value is still 8 and only the kind changes from unsigned to int, which is enough to make
    // the rule fail. The test asks only that there is a message, not what it says.
    number("jfactor", FIELD_DATA_TYPE::INT, "8");
    EXPECT_NE(failure_message([&] { mode(); }), "");
}

TEST_F(KazrinIoRules, PinCountsByApplicationAndOrigin)
{
    // One case feeds both rules, so the input and output counts of a row are checked together.
    struct CASE
    {
        const char* application;
        const char* imported;
        const char* mode;
        unsigned inputs;
        unsigned outputs;
    };
    // Rows with 3 inputs, 5 outputs and 4 SERDES channels.
    const CASE cases[] = {
        {"serdes", "no", "rx_dyn_cdr", 4, 0},  {"serdes", "no", "rx_dyn_ndpa", 4, 0},
        {"serdes", "no", "rx_dyn_fifo", 4, 0}, {"serdes", "no", "tx_dyn", 0, 4},
        {"serdes", "no", "other", 0, 0},       {"serdes", "yes", "rx_dyn_cdr", 3, 5},
        {"serdes", "No", "tx_dyn", 3, 5},      {"emif", "no", "tx_dyn", 0, 5},
        {"soft_emif", "yes", "tx_dyn", 0, 5},  {"gpio", "no", "rx_dyn_cdr", 3, 5},
    };
    // The three counts differ, so an answer shows which field it came from. A SERDES row with "no"
    // for the import uses its 4 channels on the side that the mode names and 0 on the other. With
    // another import text, even "No", it uses the plain counts 3 and 5. Memory interface rows have
    // 0 inputs and keep their 5 outputs.
    number("inputs", FIELD_DATA_TYPE::UNSIGNED_INT, "3");
    number("outputs", FIELD_DATA_TYPE::UNSIGNED_INT, "5");
    number("serdes_channels", FIELD_DATA_TYPE::INT, "4");
    // The start value 99 matches none of the expected counts, so the zeros in the table must have
    // been stored.
    const auto pins = [&](const std::string& rule, bool with_manager = true) {
        TRANSLATION_CALL call(s_kz + rule);
        return run(call, FIELD_DATA_TYPE::UNSIGNED_INT, "99", with_manager)->get_value_unsigned_int();
    };
    for (const CASE& c : cases)
    {
        text("application", c.application);
        text("imported_from_zano", c.imported);
        text("serdes_mode", c.mode);
        EXPECT_EQ(pins("kz_io_calculate_number_of_input_pins"), c.inputs) << c.application << c.imported << c.mode;
        EXPECT_EQ(pins("kz_io_calculate_number_of_output_pins"), c.outputs) << c.application << c.imported << c.mode;
    }

    // Channel counts may be unsigned; a negative int count fails.
    text("application", "serdes");
    text("imported_from_zano", "no");
    text("serdes_mode", "tx_dyn");
    // The table ran with an int channel count; the same field as an unsigned one is accepted as
    // well.
    number("serdes_channels", FIELD_DATA_TYPE::UNSIGNED_INT, "6");
    EXPECT_EQ(pins("kz_io_calculate_number_of_output_pins"), 6u);
    // The count is refused instead of being converted to unsigned, where -1 would become a huge
    // number of pins.
    number("serdes_channels", FIELD_DATA_TYPE::INT, "-1");
    EXPECT_NE(failure_message([&] { pins("kz_io_calculate_number_of_output_pins"); }), "");
    // The row is still the one with the negative count, yet the message is about the manager, so
    // that check comes before the channels are used.
    for (const char* rule : {"kz_io_calculate_number_of_input_pins", "kz_io_calculate_number_of_output_pins"})
        expect_failure([&] { pins(rule, false); }, "pe_manager != nullptr");
}

// The rules work out a frequency in MHz from the row and multiply it by the factor parameter,
// whose kind decides the arithmetic. For the integer phase clock, 266.6 is cut to 266 before it is
// raised: 266 x 4 = 1064, and times 2,000,000 that is 2,128,000,000. Cutting after the raise would
// give 1066 instead.
TEST_F(KazrinIoRules, PhyClocksOfMemoryInterfaceRows)
{
    text("application", "emif");
    number("pin_freq", FIELD_DATA_TYPE::DOUBLE, "266.6");
    text("ddr_rate", "Quarter");
    // The factor is the first parameter and its kind is matched by the result's kind. The second
    // parameter must not change anything.
    const auto clock = [&](const std::string& rule, FIELD_DATA_TYPE factor_type, FIELD_DATA_TYPE result_type) {
        TRANSLATION_CALL call(s_kz + rule);
        call.add(factor_type, "2000000").add("ignored");
        return run(call, result_type, "0");
    };
    for (const char* rule :
         {"kz_io_emif_and_serdes_block__phyclk_toggle_rate", "kz_io_emif_only_block__phyclk_toggle_rate"})
    {
        // 266.6 MHz a quarter: 66.65 MHz, cut to 66 for the integer factor.
        EXPECT_EQ(clock(rule, FIELD_DATA_TYPE::LONG64, FIELD_DATA_TYPE::LONG64)->get_value_long64(), 132000000) << rule;
        // With a floating factor the fraction is kept: 66.65 x 2,000,000 = 133,300,000, against
        // 132,000,000 for the integer factor.
        EXPECT_DOUBLE_EQ(clock(rule, FIELD_DATA_TYPE::DOUBLE, FIELD_DATA_TYPE::DOUBLE)->get_value_double(), 133300000.0)
            << rule;
    }
    // The phase clock raises 266 MHz into the VCO range: 1064 MHz.
    EXPECT_EQ(
        clock("kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate", FIELD_DATA_TYPE::LONG64, FIELD_DATA_TYPE::LONG64)
            ->get_value_long64(),
        2128000000);

    // Rates are matched exactly.
    text("ddr_rate", "quarter");
    // Only the first letter's case differs from the rate used above, and that is enough for the
    // rule to refuse it.
    expect_failure(
        [&] { clock("kz_io_emif_only_block__phyclk_toggle_rate", FIELD_DATA_TYPE::DOUBLE, FIELD_DATA_TYPE::DOUBLE); },
        "Unkonwn DDR_rate conversion factor");
    text("ddr_rate", "Half");
    text("application", "soft_emif");
    // Half of 266.6 is 133.3, and times 2,000,000 that is 266,600,000. The application is now
    // "soft_emif", which is clocked by the pin frequency just like "emif".
    EXPECT_DOUBLE_EQ(
        clock("kz_io_emif_only_block__phyclk_toggle_rate", FIELD_DATA_TYPE::DOUBLE, FIELD_DATA_TYPE::DOUBLE)
            ->get_value_double(),
        266600000.0);
    // A negative pin frequency clocks nothing.
    number("pin_freq", FIELD_DATA_TYPE::DOUBLE, "-50");
    // The row keeps its rate "Half" and only the frequency turns negative; the stored rate is 0,
    // not a negative number.
    EXPECT_DOUBLE_EQ(
        clock("kz_io_emif_and_serdes_block__phyclk_toggle_rate", FIELD_DATA_TYPE::DOUBLE, FIELD_DATA_TYPE::DOUBLE)
            ->get_value_double(),
        0.0);
    // The raise into the VCO range does not lift a negative frequency either.
    EXPECT_EQ(
        clock("kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate", FIELD_DATA_TYPE::LONG64, FIELD_DATA_TYPE::LONG64)
            ->get_value_long64(),
        0);
}

TEST_F(KazrinIoRules, PhyClocksOfSerdesRowsAndFailures)
{
    text("application", "serdes");
    text("serdes_mode", "rx_dyn_fifo");
    // The fraction is there to be cut: with an integer factor the rate counts as 1000 MHz.
    number("serdes_rate", FIELD_DATA_TYPE::DOUBLE, "1000.9");
    number("jfactor", FIELD_DATA_TYPE::UNSIGNED_INT, "4");
    // The result takes the factor's kind, so a single argument sets both.
    const auto clock = [&](const std::string& rule, FIELD_DATA_TYPE factor_type, const std::string& start = "7") {
        TRANSLATION_CALL call(s_kz + rule);
        call.add(factor_type, "2000000");
        return run(call, factor_type, start);
    };
    // 1000 / 4 = 250 MHz; the phase clock uses 1000 MHz; the memory-only
    // block has no SERDES clock.
    EXPECT_EQ(clock("kz_io_emif_and_serdes_block__phyclk_toggle_rate", FIELD_DATA_TYPE::LONG64)->get_value_long64(),
              500000000);
    // The phase clock is not divided by the jfactor: 1000 x 2,000,000 = 2,000,000,000, four times
    // the plain clock above.
    EXPECT_EQ(clock("kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate", FIELD_DATA_TYPE::LONG64)->get_value_long64(),
              2000000000);
    // The row is valid for SERDES, so the 0 comes from the kind of block and not from a missing
    // field.
    EXPECT_EQ(clock("kz_io_emif_only_block__phyclk_toggle_rate", FIELD_DATA_TYPE::LONG64)->get_value_long64(), 0);

    // The factor is a divisor, so 0 has to be stopped before the division.
    number("jfactor", FIELD_DATA_TYPE::UNSIGNED_INT, "0");
    expect_failure([&] { clock("kz_io_emif_and_serdes_block__phyclk_toggle_rate", FIELD_DATA_TYPE::LONG64); },
                   "jfactor != 0");
    number("jfactor", FIELD_DATA_TYPE::UNSIGNED_INT, "4");

    // The Kazrin rules read the SERDES mode too.
    ZAN_CONFIGURATION without_mode;
    // This row has the other fields the rules need for SERDES and lacks only the mode, so the
    // failure can come only from reading it. It is built by hand because the fixture's map already
    // holds a mode.
    add_field(without_mode, io("application"), FIELD_DATA_TYPE::STRING, "serdes");
    add_field(without_mode, io("serdes_rate"), FIELD_DATA_TYPE::DOUBLE, "1000.9");
    add_field(without_mode, io("jfactor"), FIELD_DATA_TYPE::UNSIGNED_INT, "4");
    for (const char* rule :
         {"kz_io_emif_and_serdes_block__phyclk_toggle_rate", "kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate"})
    {
        TRANSLATION_CALL call(s_kz + rule);
        call.add(FIELD_DATA_TYPE::LONG64, "2000000");
        TRANSLATION_CONTEXT context;
        context.configuration = &without_mode;
        std::unique_ptr<FIELD_VALUE> result = make_value(FIELD_DATA_TYPE::LONG64, "7");
        EXPECT_NE(failure_message([&] { call.run(context, *result); }), "") << rule;
        // The failure happens before anything is stored, so the start value is still there.
        EXPECT_EQ(result->get_value_long64(), 7) << rule;
    }

    // A factor of another kind fails after the frequency; none at all fails first.
    TRANSLATION_CALL int_factor(s_kz + "kz_io_emif_only_block__phyclk_toggle_rate");
    // The row is still a SERDES row, for which this rule's clock is 0; the int kind of the factor
    // is refused all the same.
    int_factor.add(FIELD_DATA_TYPE::INT, "2");
    expect_failure([&] { run(int_factor, FIELD_DATA_TYPE::LONG64, "7"); }, "Unkonwn conversion factor type");
    const auto without_factor = [&](const std::string& rule) {
        TRANSLATION_CALL call(s_kz + rule);
        return failure_message([&] { run(call, FIELD_DATA_TYPE::LONG64, "7"); });
    };
    // This rule words the missing factor differently from the two below, so the messages cannot be
    // compared with one shared text.
    EXPECT_EQ(without_factor("kz_io_emif_and_serdes_block__phyclk_toggle_rate"), "Undefined conversion factor");
    EXPECT_EQ(without_factor("kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate"),
              "Undefined toggle-rate conversion factor");
    EXPECT_EQ(without_factor("kz_io_emif_only_block__phyclk_toggle_rate"), "Undefined toggle-rate conversion factor");
}

TEST_F(KazrinIoRules, OtherApplicationsClockNothing)
{
    // No pin frequency, rate or SERDES field: none is read.
    text("application", "gpio");
    // The last rule in the list normally looks at the port, but none is passed here, and it still
    // stores 0 for this application.
    for (const char* rule :
         {"kz_io_emif_and_serdes_block__phyclk_phs_toggle_rate", "kz_io_emif_and_serdes_block__phyclk_toggle_rate",
          "kz_io_emif_only_block__phyclk_toggle_rate", "kz_serdes__fclk_toggle_rate"})
    {
        TRANSLATION_CALL call(s_kz + rule);
        call.add(FIELD_DATA_TYPE::LONG64, "2000000");
        EXPECT_EQ(run(call, FIELD_DATA_TYPE::LONG64, "7")->get_value_long64(), 0) << rule;
    }
    // The same rule with a floating factor stores its 0 in a floating result.
    TRANSLATION_CALL as_double(s_kz + "kz_io_emif_only_block__phyclk_toggle_rate");
    as_double.add(FIELD_DATA_TYPE::DOUBLE, "2000000");
    EXPECT_DOUBLE_EQ(run(as_double, FIELD_DATA_TYPE::DOUBLE, "7")->get_value_double(), 0.0);
    TRANSLATION_CALL int_factor(s_kz + "kz_io_emif_only_block__phyclk_toggle_rate");
    // A clock of 0 does not spare the factor from the check of its kind.
    int_factor.add(FIELD_DATA_TYPE::INT, "2");
    expect_failure([&] { run(int_factor, FIELD_DATA_TYPE::LONG64, "7"); }, "Unkonwn conversion factor type");
}

TEST_F(KazrinIoRules, SerdesFastClockOnTheModesPort)
{
    text("application", "serdes");
    // The rule runs without a manager and without a factor parameter. The port is passed by
    // address, and the caller's string outlives the run.
    const auto fast_clock = [&](const std::string& mode, const std::string& rate, const std::string& port) {
        text("serdes_mode", mode);
        number("serdes_rate", FIELD_DATA_TYPE::DOUBLE, rate);
        TRANSLATION_CALL call(s_kz + "kz_serdes__fclk_toggle_rate");
        return run(call, FIELD_DATA_TYPE::LONG64, "7", false, &port)->get_value_long64();
    };
    // 700 x 2,000,000 = 1,400,000,000. The receiver modes are clocked on port 0 and "tx_dyn" on
    // port 1; on the other of the two ports the rate is 0, which is a normal result and not a
    // failure.
    EXPECT_EQ(fast_clock("rx_dyn_cdr", "700", "fclk_in[0]"), 1400000000);
    EXPECT_EQ(fast_clock("rx_dyn_cdr", "700", "fclk_in[1]"), 0);
    EXPECT_EQ(fast_clock("rx_dyn_ndpa", "700", "fclk_in[0]"), 1400000000);
    // 0.3 x 2,000,000 = 600,000, so here the rate keeps its fraction until after the
    // multiplication; cutting it first would give 0.
    EXPECT_EQ(fast_clock("rx_dyn_fifo", "0.3", "fclk_in[0]"), 600000);
    EXPECT_EQ(fast_clock("tx_dyn", "1000", "fclk_in[1]"), 2000000000);
    EXPECT_EQ(fast_clock("tx_dyn", "1000", "fclk_in[0]"), 0);
    // 0.0000004 x 2,000,000 = 0.8, which is cut to 0 when it is stored as an integer. The port is
    // the right one for this mode, so the 0 comes from the cut alone.
    EXPECT_EQ(fast_clock("tx_dyn", "0.0000004", "fclk_in[1]"), 0);
    // Modes are matched exactly, so the upper-case name selects no port, and that is a failure
    // instead of a rate of 0.
    expect_failure([&] { fast_clock("TX_DYN", "1000", "fclk_in[1]"); }, "!target_port_name.empty()");
}

TEST(KazrinIoClockHelpers, DivideByJFactor)
{
    EXPECT_DOUBLE_EQ(TRANSLATION_FUNCTIONS_KZ::kz_divide_by_jfactor(125, 5), 25.0);
    // 10 / 4 must give 2.5; an integer division would give 2, which the first pair, 125 and 5,
    // could not reveal.
    EXPECT_DOUBLE_EQ(TRANSLATION_FUNCTIONS_KZ::kz_divide_by_jfactor(10, 4), 2.5);
    // Called directly, the helper itself refuses the 0 with the same message that the clock rule
    // gives for such a row.
    expect_failure([] { TRANSLATION_FUNCTIONS_KZ::kz_divide_by_jfactor(10, 0); }, "jfactor != 0");
}

} // namespace
