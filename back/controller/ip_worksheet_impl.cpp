/*
 * Turns one IP row of the "IO-IP" page into the rows it needs on "IO", "Logic" and "PLL". The work
 * has two halves: the add_ip_type methods fill a table from IP type name to pages and pin group
 * ids, and the row builders, looked up by pin group id, fill one IP_GENERATED_ROW each with cell
 * texts computed from the IP row's entries. The builders only write into the record; IP_WORKSHEET
 * places it on its page. Pin groups 0 to 40 belong to IO, 41 to 44 to Logic and 45 to 48 to PLL,
 * and labels, bank types and builders must agree on that split.
 */
#include "ip_worksheet_impl.h"

#include "field_type_description.h"
#include "gui_group_description.h"
#include "helpers.h"
#include "ip_worksheet.h"
#include "model.h"
#include "range.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_exception.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

IP_WORKSHEET_IMPL::~IP_WORKSHEET_IMPL() = default;

// Fills the table that decides which pages and pin groups an IP type generates. The targets are
// appended, not replaced, so running this twice on one table would list each target twice and
// generate duplicate rows. Each call uses type names of its own, so the order of the calls does
// not change the target list of a type.
void IP_WORKSHEET_IMPL::initialize(IP_TYPE_TABLE& table)
{
    add_ip_type_ddr3_sdram_hmc(table);
    add_ip_type_ddr4_sdram_hmc(table);
    add_ip_type_ddr3l_sdram_hmc(table);
    add_ip_type_lpddr3_sdram_hmc(table);
    add_ip_type_rldram3_koraphy(table);
    add_ip_type_qdr2_plus_sram(table);
    add_ip_type_qdr4(table);
    add_ip_type_qspi_hps(table);
    add_ip_type_sdmmc_hps(table);
    add_ip_type_usb_hps(table);
    add_ip_type_emac_hps(table);
    add_ip_type_spim_hps(table);
    add_ip_type_spis_hps(table);
    add_ip_type_uart_hps(table);
    add_ip_type_i2c_hps(table);
    add_ip_type_nand_hps(table);
    add_ip_type_trace_hps(table);
    add_ip_type_external_oscillator_hps(table);
    add_ip_type_sdmmc(table);
    add_ip_type_usb(table);
    add_ip_type_emac(table);
    add_ip_type_spim(table);
    add_ip_type_spis(table);
    add_ip_type_uart(table);
    add_ip_type_i2c(table);
    add_ip_type_nand(table);
    add_ip_type_trace(table);
}

std::string IP_WORKSHEET_IMPL::get_io_worksheet_name() const
{
    return "IO";
}

std::string IP_WORKSHEET_IMPL::get_io_group_name() const
{
    return "io_row_group";
}

std::string IP_WORKSHEET_IMPL::get_logic_worksheet_name() const
{
    return "Logic";
}

std::string IP_WORKSHEET_IMPL::get_logic_group_name() const
{
    return "logic_row_group";
}

std::string IP_WORKSHEET_IMPL::get_pll_worksheet_name() const
{
    return "PLL";
}

std::string IP_WORKSHEET_IMPL::get_pll_group_name() const
{
    return "pll_row_group";
}

// The comments column has a key of its own on each page, made of the page name and a common
// suffix, so the prefix passed must be the page name of the record being filled.
std::string IP_WORKSHEET_IMPL::get_user_comments_key(const std::string& prefix) const
{
    return prefix + s_user_comments_suffix;
}

// Gives the label that goes into the comments cell of a generated IO row. Labels are registered
// for pin groups 0 to 40 only; the Logic and PLL groups 41 to 48 have none and would throw here,
// which is why their builders do not go through fill_io_row_common.
std::string IP_WORKSHEET_IMPL::get_ip_config_type_name(int32_t pin_group_id) const
{
    const auto found = m_pin_group_labels.find(pin_group_id);
    if (found == m_pin_group_labels.end())
        throw ZAN_EXCEPTION("Unknown IP Config type.", __FILE__, __LINE__);
    return found->second;
}

int IP_WORKSHEET_IMPL::get_dq_pins(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    return ip_worksheet.get_range(IP_WORKSHEET::s_dq_pins_key)->get_int(row, 0);
}

// Divides the DQ pins by the entry under s_dqs_groups_key, rounding toward zero: 72 pins and an
// entry of 9 give 8. An entry of zero yields 0 instead of an error, so the DQ row then shows "0"
// in its DQS column, while group_width_text leaves the pin count unset in the same case.
int IP_WORKSHEET_IMPL::get_dq_per_dqs_group(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    const int dq_pins = get_dq_pins(ip_worksheet, row);
    const int dqs_groups = ip_worksheet.get_range(IP_WORKSHEET::s_dqs_groups_key)->get_int(row, 0);
    if (dqs_groups == 0)
        return 0;
    // The division is done in 64 bits because the smallest 32-bit value divided by -1 does not fit
    // an int, and such a division is undefined in 32 bits.
    return static_cast<int>(static_cast<int64_t>(dq_pins) / dqs_groups);
}

// Ten pins are added to the address width whatever the memory type, so a width of 17 gives 27
// pins. The sum is formed in 64 bits so that an extreme entry cannot overflow a signed int.
int IP_WORKSHEET_IMPL::get_address_command_pins(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    return static_cast<int>(
        static_cast<int64_t>(ip_worksheet.get_range(IP_WORKSHEET::s_address_width_key)->get_int(row, 0)) + 10);
}

// Derives the bank type from m_pin_group_id, so the group id must be set in the record before this
// runs. It throws for a group outside 0 to 40 and is therefore only for IO rows.
void IP_GENERATED_ROW::set_bank_type()
{
    m_values[IP_WORKSHEET_IMPL::s_io_bank_type_key] = IP_WORKSHEET_IMPL::ip_bank_type_of_pin_group(m_pin_group_id);
}

// Maps the voltage entry to an I/O standard by exact text comparison: "3.0V" and "1.8V" are
// accepted, and everything else, including an empty cell or "3.0 V" with a blank, fails. It serves
// the peripherals; the memory interface rows take their standards from entries of the IP row.
std::string IP_WORKSHEET_IMPL::ip_io_standard_from_voltage(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    // ip_cell returns a string by value; binding it to a const reference keeps the temporary alive
    // until the end of the function. The same form is used in several methods below.
    const std::string& voltage = ip_cell(ip_worksheet, IP_WORKSHEET::s_io_voltage_key, row);
    if (voltage == "3.0V")
        return "3.0-V LVTTL";
    if (voltage == "1.8V")
        return "1.8 V";
    fail("IP user_voltage not supported.", __LINE__);
}

// The ids are split into three unbroken ranges: memory pins 0 to 20, processor peripherals 21 to
// 31, and the same peripherals in general-purpose banks 32 to 40. A new IO pin group must fall
// into the right range or extend one here, otherwise its rows cannot be built. It is static, so it
// throws directly instead of using fail, which needs an object.
std::string IP_WORKSHEET_IMPL::ip_bank_type_of_pin_group(int32_t pin_group_id)
{
    if (pin_group_id >= 0 && pin_group_id <= 20)
        return "1P8V";
    if (pin_group_id >= 21 && pin_group_id <= 31)
        return "HPS";
    if (pin_group_id >= 32 && pin_group_id <= 40)
        return "3VIO";
    throw ZAN_EXCEPTION("Unknown IP config type", __FILE__, __LINE__);
}

// Whole-number divisions throughout, in 64 bits so that no quotient of two
// 32-bit values overflows; the result is narrowed back at the end.
int IP_WORKSHEET_IMPL::ip_io_pll_count_hmc(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    // With 72 DQ pins and a divisor of 8 there are 9 groups, and 9 / 4 + 1 gives 3 PLLs. With a
    // divisor of 4 the quotient 18 is first halved to 9, since two groups of four count as one of
    // eight, and the result is again 3.
    const int64_t dq_pins = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
    const int64_t dqs_group_width = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dqs_groups_key, row);
    // The entry is a divisor below, and an empty or non-numeric cell reads as zero, so this check
    // also catches a row that is not filled in yet.
    if (dqs_group_width == 0)
        fail("dqs_group_width != 0", __LINE__);
    const int64_t per_group = dq_pins / dqs_group_width;
    const int64_t groups = dqs_group_width == 4 ? per_group / 2 : per_group;
    return static_cast<int>(groups / 4 + 1);
}

// A device with exactly 36 DQ pins counts for two PLLs, any other width for one, and one more is
// added for the interface. For example, 72 pins on 2 devices are 36 each and give 2 * 2 + 1 = 5,
// while 36 pins on 2 devices are 18 each and give 2 + 1 = 3.
int IP_WORKSHEET_IMPL::ip_io_pll_count_qdr2_plus(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    const int64_t dq_pins = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
    const int64_t num_devices = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row);
    if (num_devices == 0)
        fail("num_devices != 0", __LINE__);
    return static_cast<int>(dq_pins / num_devices == 36 ? 2 * num_devices + 1 : num_devices + 1);
}

// Two PLLs per device plus one, regardless of the DQ pins: 2 devices give 5. Nothing is divided,
// so zero devices are accepted here and give 1.
int IP_WORKSHEET_IMPL::ip_io_pll_count_qdr4(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    const int64_t num_devices = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row);
    return static_cast<int>(2 * num_devices + 1);
}

// The test is the reverse of the QDRII+ one: exactly 18 DQ pins per device need one PLL each, any
// other width two. So 36 pins on 2 devices give 2 + 1 = 3, and 72 pins on 2 devices give 2 * 2 + 1
// = 5.
int IP_WORKSHEET_IMPL::ip_io_pll_count_rldram3(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    const int64_t dq_pins = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
    const int64_t num_devices = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row);
    if (num_devices == 0)
        fail("num_devices != 0", __LINE__);
    return static_cast<int>(dq_pins / num_devices == 18 ? num_devices + 1 : 2 * num_devices + 1);
}

// Scales the memory clock by the rate entry for the reference clock pin. The clock is read as a
// whole number here, so "933.5" at "Quarter" gives 933 * 0.25 = 233.25. An unknown rate yields 0
// without an error, unlike ip_controller_clock_freq, which fails.
double IP_WORKSHEET_IMPL::ip_pll_ref_clock_freq(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    const double mem_freq = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_mem_clock_freq_key, row);
    const std::string& rate = ip_cell(ip_worksheet, IP_WORKSHEET::s_ddr_rate_key, row);
    if (rate == "Full")
        return mem_freq;
    if (rate == "Half")
        return mem_freq * 0.5;
    if (rate == "Quarter")
        return mem_freq * 0.25;
    return 0;
}

// Doubles the memory clock as often as needed to reach at least 600, the lowest VCO frequency used
// here. A clock of 600 or more is returned unchanged; 400 becomes 800 and 200, doubled twice, also
// becomes 800.
double IP_WORKSHEET_IMPL::ip_io_pll_vco_freq(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    static constexpr double s_min_vco_freq = 600;
    const double mem_freq = ip_cell_atof(ip_worksheet, IP_WORKSHEET::s_mem_clock_freq_key, row);
    if (mem_freq >= s_min_vco_freq)
        return mem_freq;
    // Zero is tested before the general check only to give it its own message; it would also
    // divide by zero in the logarithm below.
    if (mem_freq == 0)
        fail("mem_freq != 0", __LINE__);
    // A negative clock (or one that is not a number) has no logarithm.
    if (!(mem_freq > 0))
        fail("mem_freq > 0", __LINE__);
    // The base-2 logarithm of the ratio is the exact number of doublings, and rounding up gives
    // the first whole number that reaches the minimum. For 400 the ratio is 1.5, its logarithm
    // about 0.58, so one doubling is made.
    const double power = std::ceil(std::log(s_min_vco_freq / mem_freq) / std::log(2.0));
    return mem_freq * std::pow(2.0, power);
}

// The clock of the controller logic, used for the Logic rows. It keeps the fraction of the entry,
// so "933.5" at "Quarter" gives 233.375. A rate other than "Full", "Half" or "Quarter" fails, and
// with it the whole Logic row, since a controller without a known clock has no usable frequency.
double IP_WORKSHEET_IMPL::ip_controller_clock_freq(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    const double mem_freq = ip_cell_atof(ip_worksheet, IP_WORKSHEET::s_mem_clock_freq_key, row);
    const std::string& rate = ip_cell(ip_worksheet, IP_WORKSHEET::s_ddr_rate_key, row);
    if (rate == "Full")
        return mem_freq / 1;
    if (rate == "Half")
        return mem_freq / 2;
    if (rate == "Quarter")
        return mem_freq / 4;
    fail("Unknown DDR Rate.", __LINE__);
}

// Translates the IP type from the text the user sees into the internal value written to the
// protocol column of the IO rows. The path goes from the page's "ip_row_group" to the field id of
// the IP type range, then to that field's description in the model family's architecture, which
// does the conversion. Each lookup that comes back empty fails under its own message.
std::string IP_WORKSHEET_IMPL::ip_type_internal_value(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    const auto& groups = ip_worksheet.get_gui_group_descriptions();
    const auto group = groups.find("ip_row_group");
    if (group == groups.end())
        fail("Unknown GUI group name", __LINE__);
    if (group->second == nullptr)
        fail("group_description", __LINE__);
    FIELD_TYPE_ID field;
    // The field id is an output argument and is meaningful only when the call returns true, so it
    // must not be used before this check has passed.
    if (!group->second->find_field_by_range_name(IP_WORKSHEET::s_ip_type_key, field))
        fail("found", __LINE__);
    MODEL* model = ip_worksheet.get_model();
    if (model == nullptr)
        fail("model != nullptr", __LINE__);
    const ZAN_ARCHITECTURE* architecture = ZAN_ARCHITECTURE::get_architecture(model->get_family());
    if (architecture == nullptr)
        fail("architecture != nullptr", __LINE__);
    const FIELD_TYPE_DESCRIPTION* description = architecture->get_field_type_description(field);
    return description->convert_user_string(model, ip_cell(ip_worksheet, IP_WORKSHEET::s_ip_type_key, row),
                                            static_cast<int>(row));
}

// Linear in the DQ pins; computed in 64 bits and narrowed, so that no entry
// overflows.
int IP_WORKSHEET_IMPL::ip_qdr2_plus_controller_ff_count(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    return static_cast<int>(9 * static_cast<int64_t>(ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row)) +
                            644);
}

// For 36 DQ pins this gives 5 * 36 + 956 = 1136.
int IP_WORKSHEET_IMPL::ip_qdr2_plus_controller_half_alm_count(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    return static_cast<int>(5 * static_cast<int64_t>(ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row)) +
                            956);
}

// The per-pin factor is eight times that of QDRII+, so 36 DQ pins give 72 * 36 + 4480 = 7072
// flip-flops.
int IP_WORKSHEET_IMPL::ip_qdr4_controller_ff_count(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    return static_cast<int>(72 * static_cast<int64_t>(ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row)) +
                            4480);
}

// For 36 DQ pins this gives 61 * 36 + 821 = 3017.
int IP_WORKSHEET_IMPL::ip_qdr4_controller_half_alm_count(const WORKSHEET& ip_worksheet, uint32_t row) const
{
    return static_cast<int>(61 * static_cast<int64_t>(ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row)) +
                            821);
}

// The common way out of the calculations. It always throws, and methods that end in a call to it
// without a return statement depend on that. The file reported comes from the object's
// m_source_file, the line from the caller.
void IP_WORKSHEET_IMPL::fail(const std::string& message, uint64_t line) const
{
    throw ZAN_EXCEPTION(message, m_source_file, line);
}

// Reads column 0 of an entry's range, because every IP row entry used here is a single cell per
// row. The text is returned as a copy, so it stays valid when the page changes later.
std::string IP_WORKSHEET_IMPL::ip_cell(const WORKSHEET& ip_worksheet, const char* range_name, uint32_t row)
{
    return ip_worksheet.get_range(range_name)->get(row, 0);
}

// strtol/strtod read as atoi/atof do (leading blanks, longest numeric
// prefix, 0 without one) but without undefined behaviour out of range.
int IP_WORKSHEET_IMPL::ip_cell_atoi(const WORKSHEET& ip_worksheet, const char* range_name, uint32_t row)
{
    // The temporary string lives until the end of this full expression, so the pointer from c_str
    // is valid for the whole conversion. Text such as "72 pins" gives 72, an empty cell gives 0,
    // and "933.5" gives 933.
    const long value = std::strtol(ip_cell(ip_worksheet, range_name, row).c_str(), nullptr, 10);
    // Where long has 64 bits, values beyond 32 bits reach this point and are cut to the nearest
    // limit, since a plain cast would turn them into unrelated numbers. Where long has 32 bits,
    // strtol has already done so and the tests are never true.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

// Unlike ip_cell_atoi this keeps the fraction. strtod also accepts words such as "nan", which is
// why ip_io_pll_vco_freq tests for a value that is not greater than zero instead of one that is
// less.
double IP_WORKSHEET_IMPL::ip_cell_atof(const WORKSHEET& ip_worksheet, const char* range_name, uint32_t row)
{
    return std::strtod(ip_cell(ip_worksheet, range_name, row).c_str(), nullptr);
}

// Appends one target, a page with its pin groups, to each of the names, creating the table entry
// on first use. A type gets several targets by several calls, and they keep the order of these
// calls. Within a target the ids may repeat, and each occurrence stands for a row of its own.
void IP_WORKSHEET_IMPL::add_ip_type_target(IP_TYPE_TABLE& table,
                                           const std::vector<std::string>& ip_type_names,
                                           const std::string& page_name,
                                           const std::vector<int32_t>& pin_group_ids)
{
    for (const std::string& name : ip_type_names)
        table[name].push_back(IP_TYPE_TARGET{page_name, pin_group_ids});
}

// The DDR interfaces: their pins on IO (a DM or, for DDR4, a DBI row after
// DQ and DQS), one I/O PLL, no controller logic.
void IP_WORKSHEET_IMPL::add_hmc_ip_type(IP_TYPE_TABLE& table, const std::string& ip_type_name, int32_t mask_pin_group)
{
    add_ip_type_target(table, {ip_type_name}, get_io_worksheet_name(), {0, 1, mask_pin_group, 4, 5, 6, 7});
    add_ip_type_target(table, {ip_type_name}, get_pll_worksheet_name(), {45});
}

void IP_WORKSHEET_IMPL::add_ip_type_ddr3_sdram_hmc(IP_TYPE_TABLE& table)
{
    add_hmc_ip_type(table, "DDR3 SDRAM (HMC)", 3);
}

void IP_WORKSHEET_IMPL::add_ip_type_ddr4_sdram_hmc(IP_TYPE_TABLE& table)
{
    add_hmc_ip_type(table, "DDR4 SDRAM (HMC)", 2);
}

void IP_WORKSHEET_IMPL::add_ip_type_ddr3l_sdram_hmc(IP_TYPE_TABLE& table)
{
    add_hmc_ip_type(table, "DDR3L SDRAM (HMC)", 3);
}

void IP_WORKSHEET_IMPL::add_ip_type_lpddr3_sdram_hmc(IP_TYPE_TABLE& table)
{
    add_hmc_ip_type(table, "LPDDR3 SDRAM (HMC)", 3);
}

// The data row uses pin group 11 instead of 0, because its builder marks the interface as
// "soft_emif" and not "emif". Group 48 selects the RLDRAM 3 PLL count. There is no Logic target.
void IP_WORKSHEET_IMPL::add_ip_type_rldram3_koraphy(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"RLDRAMIII KORAPHY"}, get_io_worksheet_name(), {11, 3, 5, 8, 10, 9, 4, 6, 7});
    add_ip_type_target(table, {"RLDRAMIII KORAPHY"}, get_pll_worksheet_name(), {48});
}

// Both names get the same three targets.
void IP_WORKSHEET_IMPL::add_ip_type_qdr2_plus_sram(IP_TYPE_TABLE& table)
{
    const std::vector<std::string> names = {"QDRII+SRAM", "QDRII+ Xtreme SRAM"};
    // Pin group 14 is listed three times on purpose: its builder writes a count of one pin, so the
    // three entries produce three separate one-pin rows. Removing the apparent duplicates would
    // lose two pins.
    add_ip_type_target(table, names, get_io_worksheet_name(), {15, 16, 12, 13, 4, 17, 14, 14, 14, 6, 7});
    // The controller takes two Logic rows, first the flip-flops (42), then the half ALMs (41). The
    // ids also tell the shared builders which formula to use, so they must not be swapped with the
    // QDRIV pair 44 and 43.
    add_ip_type_target(table, names, get_logic_worksheet_name(), {42, 41});
    add_ip_type_target(table, names, get_pll_worksheet_name(), {46});
}

// Like QDRII+ this type has controller logic, so it has a Logic target besides IO and PLL. Groups
// 18 and 19 share one builder that tells the clock directions apart by the id.
void IP_WORKSHEET_IMPL::add_ip_type_qdr4(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"QDRIV"}, get_io_worksheet_name(), {5, 18, 19, 20, 4, 6, 7});
    add_ip_type_target(table, {"QDRIV"}, get_logic_worksheet_name(), {44, 43});
    add_ip_type_target(table, {"QDRIV"}, get_pll_worksheet_name(), {47});
}

// Each peripheral places one row on IO, of its own pin group; the variant
// in general-purpose banks differs from the processor's only in the pin
// group.
void IP_WORKSHEET_IMPL::add_ip_type_qspi_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"QSPI (HPS)"}, get_io_worksheet_name(), {21});
}

void IP_WORKSHEET_IMPL::add_ip_type_sdmmc_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"SDMMC (HPS)"}, get_io_worksheet_name(), {22});
}

void IP_WORKSHEET_IMPL::add_ip_type_usb_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"USB (HPS)"}, get_io_worksheet_name(), {28});
}

void IP_WORKSHEET_IMPL::add_ip_type_emac_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"EMAC (HPS)"}, get_io_worksheet_name(), {29});
}

void IP_WORKSHEET_IMPL::add_ip_type_spim_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"SPIM (HPS)"}, get_io_worksheet_name(), {23});
}

void IP_WORKSHEET_IMPL::add_ip_type_spis_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"SPIS (HPS)"}, get_io_worksheet_name(), {24});
}

void IP_WORKSHEET_IMPL::add_ip_type_uart_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"UART (HPS)"}, get_io_worksheet_name(), {25});
}

void IP_WORKSHEET_IMPL::add_ip_type_i2c_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"I2C (HPS)"}, get_io_worksheet_name(), {26});
}

void IP_WORKSHEET_IMPL::add_ip_type_nand_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"NAND (HPS)"}, get_io_worksheet_name(), {27});
}

void IP_WORKSHEET_IMPL::add_ip_type_trace_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"TRACE (HPS)"}, get_io_worksheet_name(), {30});
}

void IP_WORKSHEET_IMPL::add_ip_type_external_oscillator_hps(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"External Oscillator (HPS)"}, get_io_worksheet_name(), {31});
}

void IP_WORKSHEET_IMPL::add_ip_type_sdmmc(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"SDMMC"}, get_io_worksheet_name(), {32});
}

void IP_WORKSHEET_IMPL::add_ip_type_usb(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"USB"}, get_io_worksheet_name(), {33});
}

void IP_WORKSHEET_IMPL::add_ip_type_emac(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"EMAC"}, get_io_worksheet_name(), {34});
}

void IP_WORKSHEET_IMPL::add_ip_type_spim(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"SPIM"}, get_io_worksheet_name(), {35});
}

void IP_WORKSHEET_IMPL::add_ip_type_spis(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"SPIS"}, get_io_worksheet_name(), {36});
}

void IP_WORKSHEET_IMPL::add_ip_type_uart(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"UART"}, get_io_worksheet_name(), {37});
}

void IP_WORKSHEET_IMPL::add_ip_type_i2c(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"I2C"}, get_io_worksheet_name(), {38});
}

void IP_WORKSHEET_IMPL::add_ip_type_nand(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"NAND"}, get_io_worksheet_name(), {39});
}

void IP_WORKSHEET_IMPL::add_ip_type_trace(IP_TYPE_TABLE& table)
{
    add_ip_type_target(table, {"TRACE"}, get_io_worksheet_name(), {40});
}

// Returns the member function that builds the row of a pin group. A missing entry and a null entry
// are both refused, so the caller can call the result on this object without a check of its own.
ROW_BUILDER IP_WORKSHEET_IMPL::get_row_builder(int32_t pin_group_id) const
{
    const auto found = m_row_builders.find(pin_group_id);
    if (found == m_row_builders.end() || found->second == nullptr)
        throw ZAN_EXCEPTION("No row builder for pin group " + std::to_string(pin_group_id) + ".", __FILE__, __LINE__);
    return found->second;
}

// Labels exist for the IO groups only. Several texts occur twice, such as 0 and 11, or the
// processor and general-purpose variants of a peripheral, so a label must not be used to find the
// pin group again.
void IP_WORKSHEET_IMPL::register_shared_pin_group_names()
{
    static const std::pair<int32_t, const char*> s_labels[] = {
        {0, "mem_dq Pin(s)"},
        {1, "mem_dqs Pin(s)"},
        {2, "mem_dbi Pin(s)"},
        {3, "mem_dm Pin(s)"},
        {4, "Memory address and controller Pin(s)"},
        {5, "mem_ck Pin(s)"},
        {6, "pll_ref_clk Pin"},
        {7, "oct_rzqin Pin"},
        {8, "bank address Pin"},
        {9, "mem_qk Pin(s)"},
        {10, "mem_dk Pin(s)"},
        {11, "mem_dq Pin(s)"},
        {12, "mem_k Pin(s)"},
        {13, "mem_cq Pin(s)"},
        {14, "Controller Pin(s)"},
        {15, "mem_d Pin(s)"},
        {16, "mem_q Pin(s)"},
        {17, "mem_bws_n Pin(s)"},
        {18, "mem_dka; mem_dkb Pin(s)"},
        {19, "mem_qka; mem_qkb Pin(s)"},
        {20, "mem_qda; mem_qdb Pin(s)"},
        {21, "QSPI IP pin(s)"},
        {22, "SDMMC IP pin(s)"},
        {23, "SPIM IP pin(s)"},
        {24, "SPIS IP pin(s)"},
        {25, "UART IP pin(s)"},
        {26, "I2C IP pin(s)"},
        {27, "NAND IP pin(s)"},
        {28, "USB IP pin(s)"},
        {29, "EMAC IP pin(s)"},
        {30, "TRACE IP pin(s)"},
        {31, "External Oscillator pin(s)"},
        {32, "SDMMC IP pin(s)"},
        {33, "USB IP pin(s)"},
        {34, "EMAC IP pin(s)"},
        {35, "SPIM IP pin(s)"},
        {36, "SPIS IP pin(s)"},
        {37, "UART IP pin(s)"},
        {38, "I2C IP pin(s)"},
        {39, "NAND IP pin(s)"},
        {40, "TRACE IP pin(s)"},
    };
    // Assignment through operator[] replaces an existing label, so names that differ from the
    // shared ones have to be set after this call.
    for (const auto& label : s_labels)
        m_pin_group_labels[label.first] = label.second;
}

// Maps every pin group from 0 to 48 to its builder. Some builders serve several groups and read
// the id from the record to choose a variant: 18 and 19, 27 and 39, 41 and 43, 42 and 44, and 45
// to 48. The table is static because it holds only member function pointers and is the same for
// all objects.
void IP_WORKSHEET_IMPL::register_shared_row_builders()
{
    static const std::pair<int32_t, ROW_BUILDER> s_builders[] = {
        {0, &IP_WORKSHEET_IMPL::build_dq_row},
        {1, &IP_WORKSHEET_IMPL::build_dqs_row},
        {2, &IP_WORKSHEET_IMPL::build_dbi_row},
        {3, &IP_WORKSHEET_IMPL::build_dm_row},
        {4, &IP_WORKSHEET_IMPL::build_address_command_row},
        {5, &IP_WORKSHEET_IMPL::build_ck_row},
        {6, &IP_WORKSHEET_IMPL::build_pll_ref_clk_row},
        {7, &IP_WORKSHEET_IMPL::build_oct_rzqin_row},
        {8, &IP_WORKSHEET_IMPL::build_bank_address_row},
        {9, &IP_WORKSHEET_IMPL::build_qk_row},
        {10, &IP_WORKSHEET_IMPL::build_dk_row},
        {11, &IP_WORKSHEET_IMPL::build_rldram_dq_row},
        {12, &IP_WORKSHEET_IMPL::build_k_row},
        {13, &IP_WORKSHEET_IMPL::build_cq_row},
        {14, &IP_WORKSHEET_IMPL::build_controller_pins_row},
        {15, &IP_WORKSHEET_IMPL::build_d_row},
        {16, &IP_WORKSHEET_IMPL::build_q_row},
        {17, &IP_WORKSHEET_IMPL::build_dk_row},
        {18, &IP_WORKSHEET_IMPL::build_dka_dkb_row},
        {19, &IP_WORKSHEET_IMPL::build_dka_dkb_row},
        {20, &IP_WORKSHEET_IMPL::build_qda_qdb_row},
        {21, &IP_WORKSHEET_IMPL::build_qspi_row},
        {22, &IP_WORKSHEET_IMPL::build_sdmmc_row},
        {23, &IP_WORKSHEET_IMPL::build_spim_row},
        {24, &IP_WORKSHEET_IMPL::build_spis_row},
        {25, &IP_WORKSHEET_IMPL::build_uart_row},
        {26, &IP_WORKSHEET_IMPL::build_i2c_row},
        {27, &IP_WORKSHEET_IMPL::build_nand_row},
        {28, &IP_WORKSHEET_IMPL::build_usb_row},
        {29, &IP_WORKSHEET_IMPL::build_emac_hps_row},
        {30, &IP_WORKSHEET_IMPL::build_trace_row},
        {31, &IP_WORKSHEET_IMPL::build_external_oscillator_row},
        {32, &IP_WORKSHEET_IMPL::build_sdmmc_row},
        {33, &IP_WORKSHEET_IMPL::build_usb_row},
        {34, &IP_WORKSHEET_IMPL::build_emac_row},
        {35, &IP_WORKSHEET_IMPL::build_spim_row},
        {36, &IP_WORKSHEET_IMPL::build_spis_row},
        {37, &IP_WORKSHEET_IMPL::build_uart_row},
        {38, &IP_WORKSHEET_IMPL::build_i2c_row},
        {39, &IP_WORKSHEET_IMPL::build_nand_row},
        {40, &IP_WORKSHEET_IMPL::build_trace_row},
        {41, &IP_WORKSHEET_IMPL::build_controller_half_alm_row},
        {42, &IP_WORKSHEET_IMPL::build_controller_ff_row},
        {43, &IP_WORKSHEET_IMPL::build_controller_half_alm_row},
        {44, &IP_WORKSHEET_IMPL::build_controller_ff_row},
        {45, &IP_WORKSHEET_IMPL::build_io_pll_row},
        {46, &IP_WORKSHEET_IMPL::build_io_pll_row},
        {47, &IP_WORKSHEET_IMPL::build_io_pll_row},
        {48, &IP_WORKSHEET_IMPL::build_io_pll_row},
    };
    for (const auto& builder : s_builders)
        set_row_builder(builder.first, builder.second);
}

// Sets or replaces the builder of one pin group. The last call wins, so a replacement for a shared
// builder must be made after register_shared_row_builders, which would otherwise overwrite it.
void IP_WORKSHEET_IMPL::set_row_builder(int32_t pin_group_id, ROW_BUILDER builder)
{
    m_row_builders[pin_group_id] = builder;
}

// The part that all IO rows share: target page and group, label, bank type and module. The record
// must already carry its pin group id, as the label and the bank type both depend on it, and a
// group outside 0 to 40 throws.
void IP_WORKSHEET_IMPL::fill_io_row_common(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record) const
{
    record.m_page_name = get_io_worksheet_name();
    record.m_group_id = get_io_group_name();
    // The page name has to be set before this line, because the key of the comments column is
    // built from it.
    record.m_values[get_user_comments_key(record.m_page_name)] = get_ip_config_type_name(record.m_pin_group_id);
    record.set_bank_type();
    const std::string& module = ip_cell(ip_worksheet, IP_WORKSHEET::s_module_key, row);
    record.m_values[s_io_module_key] = module;
    // The tag of a generated row is the interface's module, so that the
    // rows of one IP row are found by it.
    record.m_values[s_io_tag_key] = module;
}

// The columns common to the data rows of pin groups 0 and 11, which differ only in the application
// written afterwards. The DQ pin count is passed on as the text the user entered, while the DQS
// column is computed.
void IP_WORKSHEET_IMPL::fill_dq_data_columns(const WORKSHEET& ip_worksheet,
                                             uint32_t row,
                                             IP_GENERATED_ROW& record) const
{
    fill_io_row_common(ip_worksheet, row, record);
    auto& values = record.m_values;
    values[s_io_dqs_pins_key] = HELPERS::int_to_radix_string(get_dq_per_dqs_group(ip_worksheet, row), 10);
    values[s_io_standard_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_data_io_std_key, row);
    set_pin_count(record, ip_cell(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row), PIN_DIRECTION::BIDIRECTIONAL);
    values[s_io_input_termination_key] = s_parallel_120_ohm;
    values[s_io_output_termination_key] = s_series_34_ohm_c;
    values[s_io_clock_freq_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_mem_clock_freq_key, row);
    values[s_io_toggle_rate_key] = "0.063";
    values[s_io_output_enable_key] = "0.5";
    values[s_io_data_rate_key] = "DDR";
    values[s_io_registered_pin_key] = "YES";
}

// Builds a memory interface pin row from a fixed description. The clock is passed in ready-made
// because rows need it full, halved or scaled to the reference clock. A null count, and each null
// text in the description, leaves its cell out of the record, so the generated row keeps the
// default of that column.
void IP_WORKSHEET_IMPL::fill_pin_row(const WORKSHEET& ip_worksheet,
                                     uint32_t row,
                                     IP_GENERATED_ROW& record,
                                     const PIN_ROW& columns,
                                     const std::string* count,
                                     PIN_DIRECTION direction,
                                     const std::string& clock) const
{
    fill_io_row_common(ip_worksheet, row, record);
    auto& values = record.m_values;
    values[s_io_application_ip_key] = "emif_io";
    // The description holds the key of an entry, not a standard: the I/O standard is looked up in
    // the IP row, so that it follows what the user selected there.
    values[s_io_standard_key] = ip_cell(ip_worksheet, columns.m_io_standard_field, row);
    if (count != nullptr)
        set_pin_count(record, *count, direction);
    const std::pair<const char*, const char*> texts[] = {
        {s_io_input_termination_key, columns.m_input_termination},
        {s_io_output_termination_key, columns.m_output_termination},
        {s_io_toggle_rate_key, columns.m_toggle_rate},
        {s_io_output_enable_key, columns.m_output_enable},
        {s_io_data_rate_key, columns.m_data_rate},
    };
    values[s_io_clock_freq_key] = clock;
    for (const auto& text : texts)
        if (text.second != nullptr)
            values[text.first] = text.second;
    if (columns.m_registered)
        values[s_io_registered_pin_key] = "YES";
}

// For rows whose pin count is the DQ pins divided by the s_dqs_groups_key entry, all clocked at
// the full memory clock. With a zero entry the width text is empty and a null count is passed, so
// the row is still generated but without a pin count.
void IP_WORKSHEET_IMPL::fill_group_width_row(const WORKSHEET& ip_worksheet,
                                             uint32_t row,
                                             IP_GENERATED_ROW& record,
                                             const PIN_ROW& columns,
                                             PIN_DIRECTION direction) const
{
    const std::string width = group_width_text(ip_worksheet, row);
    fill_pin_row(ip_worksheet, row, record, columns, width.empty() ? nullptr : &width, direction,
                 ip_cell(ip_worksheet, IP_WORKSHEET::s_mem_clock_freq_key, row));
}

// With 72 DQ pins and an entry of 8 this returns "9". The empty text for a zero divisor is the
// signal that there is no count, distinct from "0", which would be written to the row. The 64-bit
// operand keeps the division defined for extreme values.
std::string IP_WORKSHEET_IMPL::group_width_text(const WORKSHEET& ip_worksheet, uint32_t row)
{
    const int64_t dqs_groups = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dqs_groups_key, row);
    if (dqs_groups == 0)
        return {};
    const int64_t dq_pins = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
    return HELPERS::int_to_radix_string(static_cast<int>(dq_pins / dqs_groups), 10);
}

namespace
{

// The memory clock copied, and its half read as a whole number.
std::string memory_clock(const WORKSHEET& ip_worksheet, uint32_t row)
{
    // The text is not converted, so a fraction entered by the user reaches the generated row
    // unchanged.
    return ip_worksheet.get_range(IP_WORKSHEET::s_mem_clock_freq_key)->get(row, 0);
}

// The memory clock read as a whole number, halved toward zero.
std::string half_memory_clock(const WORKSHEET& ip_worksheet, uint32_t row)
{
    // A clock of "933" gives "466", and "933.5" gives the same, because the fraction is dropped
    // before the halving.
    const long clock = std::strtol(memory_clock(ip_worksheet, row).c_str(), nullptr, 10);
    // The limits are applied before the cast to int, since long may be wider than 32 bits and an
    // unlimited value would change when narrowed.
    return HELPERS::int_to_radix_string(static_cast<int>(std::clamp<long>(clock, INT32_MIN, INT32_MAX) / 2), 10);
}

// Devices read as a whole number, times the factor, in decimal.
std::string devices_times(const WORKSHEET& ip_worksheet, uint32_t row, int64_t factor)
{
    const long devices =
        std::strtol(ip_worksheet.get_range(IP_WORKSHEET::s_num_mem_devices_key)->get(row, 0).c_str(), nullptr, 10);
    // The device count is limited to a quarter of the 32-bit range so that the product fits an int
    // for the factors used here, 2 and 4. A larger factor would need tighter limits.
    return HELPERS::int_to_radix_string(
        static_cast<int>(factor * std::clamp<long>(devices, INT32_MIN / 4, INT32_MAX / 4)), 10);
}

} // namespace

// One strobe pin per data group in both directions, so the count is the quotient from
// group_width_text. The final int32_t of the builder signature is unnamed here and in the other
// builders, which take the pin group from the record where they need it.
void IP_WORKSHEET_IMPL::build_dqs_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_group_width_row(
        ip_worksheet, row, record,
        PIN_ROW{IP_WORKSHEET::s_data_dqs_io_std_key, s_parallel_120_ohm, s_series_34_ohm_c, "1", "0.5", "DDR", true},
        PIN_DIRECTION::BIDIRECTIONAL);
}

void IP_WORKSHEET_IMPL::build_dbi_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_group_width_row(
        ip_worksheet, row, record,
        PIN_ROW{IP_WORKSHEET::s_data_io_std_key, s_parallel_120_ohm, s_series_34_ohm_c, "0", "0.5", "DDR", false},
        PIN_DIRECTION::BIDIRECTIONAL);
}

// The mask is driven only by the controller, so the row has outputs and no input termination,
// whereas the DBI row above is bidirectional and has both.
void IP_WORKSHEET_IMPL::build_dm_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_group_width_row(ip_worksheet, row, record,
                         PIN_ROW{IP_WORKSHEET::s_data_io_std_key, nullptr, s_series_34_ohm_c, "0", "1", "DDR", true},
                         PIN_DIRECTION::OUTPUT);
}

void IP_WORKSHEET_IMPL::build_address_command_row(const WORKSHEET& ip_worksheet,
                                                  uint32_t row,
                                                  IP_GENERATED_ROW& record,
                                                  int32_t)
{
    // An address width of 17 gives 27 pins. They run at half the memory clock, so a clock of 933
    // is written as 466.
    const std::string count = HELPERS::int_to_radix_string(get_address_command_pins(ip_worksheet, row), 10);
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_addr_io_std_key, nullptr, s_series_34_ohm_c, "0.05", "1.0", "DDR", true},
                 &count, PIN_DIRECTION::OUTPUT, half_memory_clock(ip_worksheet, row));
}

// A single pin entry at the full memory clock, whatever the number of devices. The count is a
// local string because fill_pin_row takes it by pointer; it has to live until that call returns.
void IP_WORKSHEET_IMPL::build_ck_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    const std::string count = "1";
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_mem_clk_io_std_key, nullptr, s_series_34_ohm_c, "1", "1", "DDR", false},
                 &count, PIN_DIRECTION::OUTPUT, memory_clock(ip_worksheet, row));
}

void IP_WORKSHEET_IMPL::build_pll_ref_clk_row(const WORKSHEET& ip_worksheet,
                                              uint32_t row,
                                              IP_GENERATED_ROW& record,
                                              int32_t)
{
    const std::string count = "1";
    // The frequency depends on the rate entry: a memory clock of 800 at "Half" gives 400. An
    // unknown rate gives a frequency of 0 here and does not stop the row.
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_pll_clk_io_std_key, nullptr, nullptr, "1", "0", "DDR", false}, &count,
                 PIN_DIRECTION::INPUT, HELPERS::double_to_string(ip_pll_ref_clock_freq(ip_worksheet, row)));
}

void IP_WORKSHEET_IMPL::build_oct_rzqin_row(const WORKSHEET& ip_worksheet,
                                            uint32_t row,
                                            IP_GENERATED_ROW& record,
                                            int32_t)
{
    // This pin carries no clocked signal, so its frequency is 0 and the toggle rate and data rate
    // are left out of the record along with both terminations.
    const std::string count = "1";
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_oct_rzq_io_std_key, nullptr, nullptr, nullptr, "0", nullptr, false}, &count,
                 PIN_DIRECTION::INPUT, HELPERS::double_to_string(0));
}

void IP_WORKSHEET_IMPL::build_bank_address_row(const WORKSHEET& ip_worksheet,
                                               uint32_t row,
                                               IP_GENERATED_ROW& record,
                                               int32_t)
{
    fill_group_width_row(
        ip_worksheet, row, record,
        PIN_ROW{IP_WORKSHEET::s_data_dqs_io_std_key, s_series_25_ohm, nullptr, "0", "0.5", "SDR", true},
        PIN_DIRECTION::OUTPUT);
}

void IP_WORKSHEET_IMPL::build_qk_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_group_width_row(
        ip_worksheet, row, record,
        PIN_ROW{IP_WORKSHEET::s_data_dqs_io_std_key, s_parallel_50_ohm, nullptr, "1", "0", "DDR", false},
        PIN_DIRECTION::INPUT);
}

void IP_WORKSHEET_IMPL::build_dk_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_group_width_row(ip_worksheet, row, record,
                         PIN_ROW{IP_WORKSHEET::s_data_dqs_io_std_key, s_series_25_ohm, nullptr, "1", "1", "DDR", false},
                         PIN_DIRECTION::OUTPUT);
}

void IP_WORKSHEET_IMPL::build_k_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    // One pin per device. The entry is copied as text and not converted, so an empty device count
    // gives an empty pin count.
    const std::string count = ip_cell(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row);
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_data_dqs_io_std_key, nullptr, s_series_50_ohm, "1", "1", "SDR", false}, &count,
                 PIN_DIRECTION::OUTPUT, memory_clock(ip_worksheet, row));
}

void IP_WORKSHEET_IMPL::build_cq_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    // Two pins per device: an entry of 2 gives "4", and an empty entry gives "0".
    const std::string count = devices_times(ip_worksheet, row, 2);
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_data_io_std_key, s_parallel_50_ohm, nullptr, "1", "0", "SDR", false}, &count,
                 PIN_DIRECTION::INPUT, memory_clock(ip_worksheet, row));
}

// One output pin at half the memory clock. The QDRII+ types list this pin group three times, so it
// is the table, not this count, that decides how many controller pins there are.
void IP_WORKSHEET_IMPL::build_controller_pins_row(const WORKSHEET& ip_worksheet,
                                                  uint32_t row,
                                                  IP_GENERATED_ROW& record,
                                                  int32_t)
{
    const std::string count = "1";
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_addr_io_std_key, nullptr, nullptr, "1", "1", "DDR", false}, &count,
                 PIN_DIRECTION::OUTPUT, half_memory_clock(ip_worksheet, row));
}

void IP_WORKSHEET_IMPL::build_q_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    const std::string& dq_pins = ip_cell(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
    fill_pin_row(ip_worksheet, row, record,
                 PIN_ROW{IP_WORKSHEET::s_data_io_std_key, s_parallel_50_ohm, nullptr, "0.063", "0", "DDR", false},
                 &dq_pins, PIN_DIRECTION::INPUT, memory_clock(ip_worksheet, row));
    // These two cells are not part of the common pin row and are added after it. The column
    // s_io_ddr_rate_key receives the PHY rate entry, not the DDR rate entry that the clock
    // calculations use.
    record.m_values[s_io_ddr_rate_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_phy_rate_key, row);
    record.m_values[s_io_dq_pins_key] = dq_pins;
}

// Pin group 18 is the write clock pair (outputs), 19 the read clock pair
// (inputs); both are four pins per device.
void IP_WORKSHEET_IMPL::build_dka_dkb_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t)
{
    // Anything other than group 18 takes the input branch, so this builder must be registered for
    // 18 and 19 only. With 2 devices either row gets 8 pins.
    const bool output = record.m_pin_group_id == 18;
    const std::string count = devices_times(ip_worksheet, row, 4);
    fill_pin_row(ip_worksheet, row, record,
                 output
                     ? PIN_ROW{IP_WORKSHEET::s_data_dqs_io_std_key, nullptr, s_series_34_ohm, "1", "1", "DDR", false}
                     : PIN_ROW{IP_WORKSHEET::s_data_dqs_io_std_key, s_parallel_34_ohm, nullptr, "1", "0", "DDR", false},
                 &count, output ? PIN_DIRECTION::OUTPUT : PIN_DIRECTION::INPUT, memory_clock(ip_worksheet, row));
    record.m_values[s_io_ddr_rate_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_phy_rate_key, row);
    record.m_values[s_io_dq_pins_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
    record.m_values[s_io_mem_devices_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row);
}

// Adds the columns that describe the interface as a whole, written on its data rows. It sets
// neither page nor group nor module, so fill_io_row_common has to run for the same record as well.
// The protocol lookup can fail, and then the exception ends the build of this row.
void IP_WORKSHEET_IMPL::fill_interface_columns(const WORKSHEET& ip_worksheet,
                                               uint32_t row,
                                               IP_GENERATED_ROW& record,
                                               const char* application) const
{
    auto& values = record.m_values;
    values[s_io_emif_protocol_key] = ip_type_internal_value(ip_worksheet, row);
    values[s_io_application_ip_key] = application;
    values[s_io_clock_freq_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_mem_clock_freq_key, row);
    values[s_io_ddr_rate_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_phy_rate_key, row);
    values[s_io_dq_pins_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
}

// The application "emif" marks the hard or directly supported interfaces, in contrast to
// "soft_emif" in build_rldram_dq_row. The clock cell is written by both helpers from the same
// entry, so their order does not matter for it.
void IP_WORKSHEET_IMPL::build_dq_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_dq_data_columns(ip_worksheet, row, record);
    fill_interface_columns(ip_worksheet, row, record, "emif");
}

void IP_WORKSHEET_IMPL::build_rldram_dq_row(const WORKSHEET& ip_worksheet,
                                            uint32_t row,
                                            IP_GENERATED_ROW& record,
                                            int32_t)
{
    fill_dq_data_columns(ip_worksheet, row, record);
    fill_interface_columns(ip_worksheet, row, record, "soft_emif");
}

// The write data of QDRII+, a separate output bus, whose counterpart is build_q_row for the
// inputs. Both take the full DQ pin count, so 36 DQ pins give 36 outputs here and 36 inputs there.
// The registered column is left at its default.
void IP_WORKSHEET_IMPL::build_d_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_io_row_common(ip_worksheet, row, record);
    fill_interface_columns(ip_worksheet, row, record, "emif");
    auto& values = record.m_values;
    values[s_io_mem_devices_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row);
    values[s_io_standard_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_data_io_std_key, row);
    set_pin_count(record, ip_cell(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row), PIN_DIRECTION::OUTPUT);
    values[s_io_output_termination_key] = s_series_50_ohm;
    values[s_io_toggle_rate_key] = "0.063";
    values[s_io_output_enable_key] = "1";
    values[s_io_data_rate_key] = "DDR";
}

void IP_WORKSHEET_IMPL::build_qda_qdb_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t)
{
    fill_io_row_common(ip_worksheet, row, record);
    fill_interface_columns(ip_worksheet, row, record, "emif");
    auto& values = record.m_values;
    values[s_io_mem_devices_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_num_mem_devices_key, row);
    values[s_io_standard_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_data_io_std_key, row);
    const int64_t dq_pins = ip_cell_atoi(ip_worksheet, IP_WORKSHEET::s_dq_pins_key, row);
    // The interface has two data ports, each as wide as the DQ entry, so 36 DQ pins give 72
    // bidirectional pins. The doubling is done in 64 bits, where it cannot overflow.
    set_pin_count(record, HELPERS::int_to_radix_string(static_cast<int>(2 * dq_pins), 10),
                  PIN_DIRECTION::BIDIRECTIONAL);
    values[s_io_input_termination_key] = s_parallel_34_ohm;
    values[s_io_output_termination_key] = s_series_34_ohm;
    values[s_io_toggle_rate_key] = "0.063";
    values[s_io_output_enable_key] = "0.5";
    values[s_io_data_rate_key] = "DDR";
}

// The Logic counterpart of fill_io_row_common. It writes no label or bank type, and it must store
// the module, since the generated row is found again by that cell when the IP row is regenerated.
void IP_WORKSHEET_IMPL::fill_controller_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record) const
{
    record.m_page_name = get_logic_worksheet_name();
    record.m_group_id = get_logic_group_name();
    record.m_values[s_logic_module_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_module_key, row);
}

void IP_WORKSHEET_IMPL::build_controller_half_alm_row(const WORKSHEET& ip_worksheet,
                                                      uint32_t row,
                                                      IP_GENERATED_ROW& record,
                                                      int32_t)
{
    fill_controller_row(ip_worksheet, row, record);
    // Group 43 takes the QDRIV formula and any other group, in practice 41, the QDRII+ one. With
    // 36 DQ pins the counts are 3017 and 1136.
    const int count = record.m_pin_group_id == 43 ? ip_qdr4_controller_half_alm_count(ip_worksheet, row)
                                                  : ip_qdr2_plus_controller_half_alm_count(ip_worksheet, row);
    record.m_values[s_logic_num_half_alm_key] = HELPERS::int_to_radix_string(count, 10);
    // This call fails on an unknown DDR rate or lets a fraction of the clock through, so a clock
    // of 933.5 at "Half" is written as 466.75.
    record.m_values[s_logic_clock_freq_key] = HELPERS::double_to_string(ip_controller_clock_freq(ip_worksheet, row));
    record.m_values[s_logic_toggle_rate_key] = "0.125";
}

void IP_WORKSHEET_IMPL::build_controller_ff_row(const WORKSHEET& ip_worksheet,
                                                uint32_t row,
                                                IP_GENERATED_ROW& record,
                                                int32_t)
{
    fill_controller_row(ip_worksheet, row, record);
    // Group 44 takes the QDRIV formula, group 42 the QDRII+ one: 7072 against 968 flip-flops for
    // 36 DQ pins. Clock and toggle rate match the half ALM row of the same controller.
    const int count = record.m_pin_group_id == 44 ? ip_qdr4_controller_ff_count(ip_worksheet, row)
                                                  : ip_qdr2_plus_controller_ff_count(ip_worksheet, row);
    record.m_values[s_logic_num_ff_key] = HELPERS::int_to_radix_string(count, 10);
    record.m_values[s_logic_clock_freq_key] = HELPERS::double_to_string(ip_controller_clock_freq(ip_worksheet, row));
    record.m_values[s_logic_toggle_rate_key] = "0.125";
}

// The base of all peripheral rows. The I/O standard comes from the single voltage entry, so a
// peripheral whose voltage is neither "3.0V" nor "1.8V" cannot be generated.
void IP_WORKSHEET_IMPL::build_gpio_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_io_row_common(ip_worksheet, row, record);
    record.m_values[s_io_application_key] = "GPIO";
    record.m_values[s_io_standard_key] = ip_io_standard_from_voltage(ip_worksheet, row);
}

// Completes a GPIO row with the fixed figures of a peripheral. They come from the builder and not
// from the IP row, so for a peripheral only the module, the IP type and the voltage entry
// influence the result.
void IP_WORKSHEET_IMPL::fill_peripheral_row(const WORKSHEET& ip_worksheet,
                                            uint32_t row,
                                            IP_GENERATED_ROW& record,
                                            const PERIPHERAL_ROW& columns)
{
    build_gpio_row(ip_worksheet, row, record, record.m_pin_group_id);
    const std::pair<const char*, PIN_DIRECTION> pins[] = {{columns.m_input_pins, PIN_DIRECTION::INPUT},
                                                          {columns.m_output_pins, PIN_DIRECTION::OUTPUT},
                                                          {columns.m_bidir_pins, PIN_DIRECTION::BIDIRECTIONAL}};
    // A null pin text skips that direction, while "0" is written explicitly; the two differ when
    // the default of the column is not zero.
    for (const auto& pin : pins)
        if (pin.first != nullptr)
            set_pin_count(record, pin.first, pin.second);
    auto& values = record.m_values;
    values[s_io_clock_freq_key] = columns.m_clock;
    values[s_io_toggle_rate_key] = "1";
    values[s_io_data_rate_key] = columns.m_data_rate;
}

// The peripherals write every pin count, zeros included; QSPI leaves its
// input pins at the column's default.
void IP_WORKSHEET_IMPL::build_qspi_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{nullptr, "4", "4", "108", "SDR"});
}

// The five texts are input, output and bidirectional pins, then clock and data rate; here 2
// outputs and 9 bidirectional pins at 50. The same builder serves groups 22 and 32, as the bank
// type already follows from the id.
void IP_WORKSHEET_IMPL::build_sdmmc_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"0", "2", "9", "50", "SDR"});
}

void IP_WORKSHEET_IMPL::build_spim_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"1", "4", "0", "60", "SDR"});
}

void IP_WORKSHEET_IMPL::build_spis_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"3", "1", "0", "60", "SDR"});
}

void IP_WORKSHEET_IMPL::build_uart_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"2", "2", "0", "1", "SDR"});
}

void IP_WORKSHEET_IMPL::build_i2c_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"0", "0", "2", "400", "SDR"});
}

// The flash interface of the general-purpose banks (39) is wider than the
// processor's own (27).
void IP_WORKSHEET_IMPL::build_nand_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    // Group 39 gets 6 outputs and 16 bidirectional pins, any other group 5 and 8. Clock, data rate
    // and the one input are the same.
    fill_peripheral_row(ip_worksheet, row, record,
                        record.m_pin_group_id == 39 ? PERIPHERAL_ROW{"1", "6", "16", "50", "SDR"}
                                                    : PERIPHERAL_ROW{"1", "5", "8", "50", "SDR"});
}

void IP_WORKSHEET_IMPL::build_usb_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"3", "1", "8", "60", "SDR"});
}

// Differs from build_emac_row only in the data rate, "SDR" here and "DDR" there, which is why
// groups 29 and 34 have separate builders while most other peripherals share one for both
// variants.
void IP_WORKSHEET_IMPL::build_emac_hps_row(const WORKSHEET& ip_worksheet,
                                           uint32_t row,
                                           IP_GENERATED_ROW& record,
                                           int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"6", "6", "0", "125", "SDR"});
}

void IP_WORKSHEET_IMPL::build_emac_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"6", "6", "0", "125", "DDR"});
}

void IP_WORKSHEET_IMPL::build_trace_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"0", "6", "0", "200", "DDR"});
}

void IP_WORKSHEET_IMPL::build_external_oscillator_row(const WORKSHEET& ip_worksheet,
                                                      uint32_t row,
                                                      IP_GENERATED_ROW& record,
                                                      int32_t)
{
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"1", "0", "0", "125", "SDR"});
}

// One row per memory interface on PLL: its I/O PLLs by the interface's kind
// (the pin group) and their VCO frequency.
void IP_WORKSHEET_IMPL::build_io_pll_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t)
{
    record.m_page_name = get_pll_worksheet_name();
    record.m_group_id = get_pll_group_name();
    auto& values = record.m_values;
    values[s_pll_module_key] = ip_cell(ip_worksheet, IP_WORKSHEET::s_module_key, row);
    int count = 0;
    // Each memory interface kind has its own PLL group so that the right count formula can be
    // chosen without looking at the IP type text. A new kind needs an id here, in the builder
    // table and in its add_ip_type method; a group that reaches the default branch is refused
    // rather than written with a count of 0.
    switch (record.m_pin_group_id)
    {
    case 45:
        count = ip_io_pll_count_hmc(ip_worksheet, row);
        break;
    case 46:
        count = ip_io_pll_count_qdr2_plus(ip_worksheet, row);
        break;
    case 47:
        count = ip_io_pll_count_qdr4(ip_worksheet, row);
        break;
    case 48:
        count = ip_io_pll_count_rldram3(ip_worksheet, row);
        break;
    default:
        fail("Unknown IP type.", __LINE__);
    }
    values[s_pll_num_blocks_key] = HELPERS::int_to_radix_string(count, 10);
    set_io_pll_type(record);
    // The VCO frequency is the memory clock doubled until it is at least 600, so a clock of 400 is
    // written as 800. It does not depend on the DDR rate entry.
    values[s_pll_vco_freq_key] = HELPERS::double_to_string(ip_io_pll_vco_freq(ip_worksheet, row));
}
