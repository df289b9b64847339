/*
 * Works out how many power elements an I/O row needs, and how many elements of a device stay
 * unused. The per-row rules read one row, apply a rounding formula chosen by application, protocol
 * or I/O standard, and pass the result through count_per_logical_element. Tile counts of memory
 * rows are built on their lane counts, so a change to a lane formula moves both. The two
 * unused-count rules instead take a capacity from the device data, sum the use over the rows of
 * the design and stop at zero. No state is kept between calls.
 */
#include "wavenholt/io_resource_counts_wv.h"

#include "field_value.h"
#include "global_validation_rule.h"
#include "helpers.h"
#include "import_function_support.h"
#include "resource_count_functions.h"
#include "wavenholt/io_constants_wv.h"
#include "wavenholt/io_row_fields_wv.h"
#include "wavenholt/resource_count_functions_wv.h"
#include "zan_exception.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

// The resource-count rules of the Wavenholt I/O rows: how many elements of
// one I/O element type a row creates (tiles, lanes, register pairs and
// structures, pins, RX-bias elements), and how many 3VIO and RX-bias
// elements the rows of the design leave unused.

namespace
{
const std::string s_unknown_application = "Unknown IO subsystem application";
const std::string s_yes = "yes";
// Compared as exact text. Any direction other than this one can get RX-bias elements, so a
// bidirectional row is treated like an input.
const std::string s_output = "OUTPUT";

// SERDES channels per IO48 tile and per I/O lane; lanes per IO48 tile.
constexpr unsigned s_channels_per_tile = 12;
constexpr unsigned s_channels_per_lane = 3;
// Has to stay s_channels_per_tile / s_channels_per_lane (12 / 3 = 4). SERDES tiles are counted
// straight from the channels and memory tiles from the lanes, and the two ways agree only while
// the three constants fit together.
constexpr unsigned s_lanes_per_tile = 4;

// Matched by exact text. A standard found neither here nor in the single-ended set gets no RX-bias
// elements and raises no error, so a new standard that needs them has to be added to one of the
// two.
const std::unordered_set<std::string> s_rxbias_differential_standards = {"DIFF_POD12", "DIFF_SSTL_12", "DIFF_HSTL_12",
                                                                         "DIFF_HSUL_12"};
const std::unordered_set<std::string> s_rxbias_single_ended_standards = {"POD12", "SSTL_12", "HSTL_12", "HSUL_12"};

// Only the lane and tile counts ask for this. The pin, register-pair and register-structure rules
// count the channels of a SERDES row whatever the parameter says.
bool serdes_supported(const NAMED_RULE_PARAMETERS& named_translation_parameters)
{
    return optional_named_bool(named_translation_parameters, "serdes_support", true);
}

unsigned io_unsigned(const ZAN_CONFIGURATION* row, const std::string& field_name)
{
    return wv_io_field(row, field_name).get_value_unsigned_int();
}

// Read by the two register-pair rules. The lane, tile, pin and register-structure counts go
// through serdes_channels_nonnegative instead, so a change in how the channels field is read
// concerns both helpers.
unsigned serdes_channels_unsigned(const ZAN_CONFIGURATION* row)
{
    return io_unsigned(row, IO_CONSTANTS_WV::s_serdes_channels);
}

unsigned serdes_channels_nonnegative(const ZAN_CONFIGURATION* row)
{
    return HELPERS::field_value_to_nonnegative_int(wv_io_field(row, IO_CONSTANTS_WV::s_serdes_channels));
}

// A negative count fails here, before it can enter a rounding or a sum.
unsigned pin_count(const ZAN_CONFIGURATION* row)
{
    return wv_io_nonnegative_pin_count(wv_io_field(row, IO_CONSTANTS_WV::s_pin_count));
}

// Only the exact text "yes" means registered; any other text counts as no.
bool registered_pins(const ZAN_CONFIGURATION* row)
{
    return wv_io_text(row, IO_CONSTANTS_WV::s_reg_pin) == s_yes;
}

// The QDR II lanes: per device, two, four or eight lanes by its data width.
unsigned qdr2_lane_count(const ZAN_CONFIGURATION* row, unsigned data_pins)
{
    const int num_devices = wv_io_field(row, IO_CONSTANTS_WV::s_num_devices).get_value_int();
    // The device count is a divisor just below, so zero has to fail first.
    ZAN_ASSERT(num_devices != 0);
    const unsigned devices = static_cast<unsigned>(num_devices);
    // The division drops a remainder: 36 data pins on 2 devices give 18 each, and so would 37.
    const unsigned width_per_device = data_pins / devices;
    unsigned lanes_per_device = 0;
    switch (width_per_device)
    {
    case 9:
        lanes_per_device = 2;
        break;
    case 18:
        lanes_per_device = 4;
        break;
    case 36:
        lanes_per_device = 8;
        break;
    default:
        // There is no fallback for other widths, because a guessed lane count would carry on
        // unnoticed into the tile count and the data-bus toggle rate.
        throw ZAN_EXCEPTION("Unknown data per device width", __FILE__, __LINE__);
    }
    // Three lanes are added once per row, not per device: 2 devices of width 18 give 2 * 4 + 3 =
    // 11 lanes.
    return devices * lanes_per_device + 3;
}

// The lanes of an EMIF row, by its memory protocol.
unsigned emif_lane_count(const ZAN_CONFIGURATION* row)
{
    const std::string& protocol = wv_io_text(row, IO_CONSTANTS_WV::s_emif_protocol);
    // Without a protocol the lanes field is the answer itself. In the DDR and QDR branches below,
    // the same field is a multiplier on the pins.
    if (protocol == "none")
        return io_unsigned(row, IO_CONSTANTS_WV::s_emif_lanes);
    // With 8 DQS pins and a lanes field of 1 this gives 8 * 1 + 4 = 12 lanes, which
    // wv_io48_tile_count turns into 3 tiles.
    if (protocol == "ddr3" || protocol == "ddr3l" || protocol == "lpddr3" || protocol == "ddr4")
        return io_unsigned(row, IO_CONSTANTS_WV::s_dqs_pins) * io_unsigned(row, IO_CONSTANTS_WV::s_emif_lanes) + 4;
    if (protocol == "qdr2_sram" || protocol == "qdr2_xsram")
        return qdr2_lane_count(row, io_unsigned(row, IO_CONSTANTS_WV::s_dq_pins) *
                                        io_unsigned(row, IO_CONSTANTS_WV::s_emif_lanes));
    // The order of the integer operations matters: the division by 36 truncates before the
    // multiplication by 8. 72 pins with a lanes field of 1 give 2 * 8 + 4 = 20 lanes, while 71
    // pins give 1 * 8 + 4 = 12.
    if (protocol == "qdr4")
        return io_unsigned(row, IO_CONSTANTS_WV::s_dq_pins) * io_unsigned(row, IO_CONSTANTS_WV::s_emif_lanes) / 36 * 8 +
               4;
    // Truncates to whole groups of 18 before multiplying: 36 pins give 2 * 4 + 3 = 11 lanes.
    if (protocol == "rldram3")
        return io_unsigned(row, IO_CONSTANTS_WV::s_dq_pins) / 18 * 4 + 3;
    throw ZAN_EXCEPTION("EMIF protocol not supported.", __FILE__, __LINE__);
}

// The register pairs of the row's pins: one per two registered pins.
unsigned registered_pin_pairs(const ZAN_CONFIGURATION* row)
{
    // An odd pin takes a whole pair, so 5 registered pins give 3 pairs.
    return registered_pins(row) ? HELPERS::div_round_up_unsigned(pin_count(row), 2) : 0;
}

// The value at one of the rule's device-data paths, as get_count_from_mdev
// reads it with that path alone.
unsigned count_at_path(MDEV_DATA_PATH_LIST& mdev_data_paths,
                       size_t index,
                       RULE_PARAMETER_LIST& translation_parameters,
                       NAMED_RULE_PARAMETERS& named_translation_parameters,
                       ZAN_CONFIGURATION* configuration,
                       const PE_TYPE_DESCRIPTION* pe_type_description,
                       const PE_TYPE_ID* pe_type,
                       PE_MANAGER_INTERFACE* pe_manager)
{
    // get_count_from_mdev takes a list by reference, so the one path is copied into a local list
    // and the rule's own list stays as it was. The index is not checked here; the caller has to
    // make sure of the list's size first.
    MDEV_DATA_PATH_LIST single_path = {mdev_data_paths[index]};
    return RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev(translation_parameters, single_path,
                                                         named_translation_parameters, configuration,
                                                         pe_type_description, pe_type, pe_manager);
}

// Used by the rules that scan every row of the design. The rules that look only at their own row
// leave the manager parameter unnamed and work without one.
PE_MANAGER_INTERFACE& manager_of(PE_MANAGER_INTERFACE* pe_manager)
{
    ZAN_ASSERT(pe_manager != nullptr);
    return *pe_manager;
}
} // namespace

unsigned wv_io_lane_count(const NAMED_RULE_PARAMETERS& named_translation_parameters, const ZAN_CONFIGURATION* row)
{
    const std::string& application = wv_io_text(row, IO_CONSTANTS_WV::s_application);
    if (wv_io_is_memory_interface(application))
        return emif_lane_count(row);
    if (application == IO_CONSTANTS_WV::s_application_serdes)
    {
        if (!serdes_supported(named_translation_parameters))
            return 0;
        // A partly filled lane counts as a whole one: 7 channels give 3 lanes.
        return HELPERS::div_round_up_unsigned(serdes_channels_nonnegative(row), s_channels_per_lane);
    }
    // These applications are listed by name so that their zero is a decision. A misspelt or new
    // application then reaches the exception below instead of quietly counting as no lanes.
    if (application == IO_CONSTANTS_WV::s_application_gpio || application == IO_CONSTANTS_WV::s_application_emif_io)
        return 0;
    throw ZAN_EXCEPTION(s_unknown_application, __FILE__, __LINE__);
}

unsigned wv_io48_tile_count(const NAMED_RULE_PARAMETERS& named_translation_parameters, const ZAN_CONFIGURATION* row)
{
    const std::string& application = wv_io_text(row, IO_CONSTANTS_WV::s_application);
    const bool serdes_support = serdes_supported(named_translation_parameters);
    // Goes straight from channels to tiles, rounding up once: 13 channels give 2 tiles. Without
    // SERDES support such a row matches neither test and ends at 0.
    if (serdes_support && application == IO_CONSTANTS_WV::s_application_serdes)
        return HELPERS::div_round_up_unsigned(serdes_channels_nonnegative(row), s_channels_per_tile);
    // Rounds the lanes up to whole tiles, so 11 lanes give 3. The protocol errors of
    // emif_lane_count come through here as well.
    if (wv_io_is_memory_interface(application))
        return HELPERS::div_round_up_unsigned(wv_io_lane_count(named_translation_parameters, row), s_lanes_per_tile);
    // An unknown application gives 0 here, whereas wv_io_lane_count throws for it.
    return 0;
}

unsigned wv_io_rxbias_count_for_row(unsigned pin_count,
                                    const std::string& pin_direction,
                                    const std::string& io_standard,
                                    const NAMED_RULE_PARAMETERS& named_translation_parameters)
{
    // Tested before the standard, so an output row gives 0 even with a standard from the two sets.
    if (pin_direction == s_output)
        return 0;
    // Rounding up happens per row and before the spread. 5 differential pins give 3, and two rows
    // of one pin each give 1 apiece rather than sharing one.
    if (s_rxbias_differential_standards.count(io_standard) != 0)
        return count_per_logical_element(HELPERS::div_round_up_unsigned(pin_count, 2), named_translation_parameters);
    // One element serves up to four pins here: 5 single-ended pins give 2 before the spread.
    if (s_rxbias_single_ended_standards.count(io_standard) != 0)
        return count_per_logical_element(HELPERS::div_round_up_unsigned(pin_count, 4), named_translation_parameters);
    return 0;
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_io48_tile_multi_type_count(RULE_PARAMETER_LIST&,
                                                                    MDEV_DATA_PATH_LIST&,
                                                                    NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                    ZAN_CONFIGURATION* configuration,
                                                                    const PE_TYPE_DESCRIPTION*,
                                                                    const PE_TYPE_ID*,
                                                                    PE_MANAGER_INTERFACE*)
{
    // The spread is applied here and not in wv_io48_tile_count, because the data-bus toggle-rate
    // rule divides by the plain number of tiles.
    return count_per_logical_element(wv_io48_tile_count(named_translation_parameters, configuration),
                                     named_translation_parameters);
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_io_lane_multi_type_count(RULE_PARAMETER_LIST&,
                                                                  MDEV_DATA_PATH_LIST&,
                                                                  NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                  ZAN_CONFIGURATION* configuration,
                                                                  const PE_TYPE_DESCRIPTION*,
                                                                  const PE_TYPE_ID*,
                                                                  PE_MANAGER_INTERFACE*)
{
    // Fails for an unknown application, since wv_io_lane_count does; the tile rule gives 0 for the
    // same row.
    return count_per_logical_element(wv_io_lane_count(named_translation_parameters, configuration),
                                     named_translation_parameters);
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_io_ioereg_pnr_x2_count(RULE_PARAMETER_LIST&,
                                                                MDEV_DATA_PATH_LIST&,
                                                                NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                ZAN_CONFIGURATION* configuration,
                                                                const PE_TYPE_DESCRIPTION*,
                                                                const PE_TYPE_ID*,
                                                                PE_MANAGER_INTERFACE*)
{
    // A SERDES row takes one pair per channel without looking at its registered-pins field. For
    // other rows that field decides between pairs and none.
    const unsigned pairs =
        wv_io_text(configuration, IO_CONSTANTS_WV::s_application) == IO_CONSTANTS_WV::s_application_serdes
            ? serdes_channels_unsigned(configuration)
            : registered_pin_pairs(configuration);
    return count_per_logical_element(pairs, named_translation_parameters);
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_io_ioereg_pnr_x2_count_reva(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_translation_parameters,
    ZAN_CONFIGURATION* configuration,
    const PE_TYPE_DESCRIPTION*,
    const PE_TYPE_ID*,
    PE_MANAGER_INTERFACE*)
{
    // Both sizes are read before the application is known, so the rule's parameters should name
    // them even where no SERDES row is expected.
    const unsigned lane_size = get_named_unsigned_parameter(named_translation_parameters, "lane_size");
    const unsigned serdes_per_lane = get_named_unsigned_parameter(named_translation_parameters, "serdes_per_lane");
    // Fills whole lanes, unlike wv_io_ioereg_pnr_x2_count. With a lane_size of 6 and a
    // serdes_per_lane of 3, 4 channels round up to 2 lanes and give 12 pairs, not 4. Other rows
    // are counted just as in that rule.
    const unsigned pairs =
        wv_io_text(configuration, IO_CONSTANTS_WV::s_application) == IO_CONSTANTS_WV::s_application_serdes
            ? HELPERS::div_round_up_unsigned(serdes_channels_unsigned(configuration), serdes_per_lane) * lane_size
            : registered_pin_pairs(configuration);
    return count_per_logical_element(pairs, named_translation_parameters);
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_io_pin_count(RULE_PARAMETER_LIST&,
                                                      MDEV_DATA_PATH_LIST&,
                                                      NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                      ZAN_CONFIGURATION* configuration,
                                                      const PE_TYPE_DESCRIPTION*,
                                                      const PE_TYPE_ID*,
                                                      PE_MANAGER_INTERFACE*)
{
    const std::string& bank = get_named_string_parameter(named_translation_parameters, "bank");
    // The rule stands for one bank. A row of another bank gives 0, so one rule per bank can be run
    // over the same rows without counting a pin twice.
    if (wv_io_text(configuration, IO_CONSTANTS_WV::s_bank) != bank)
        return 0;
    // SERDES rows are measured by their channels, and their pin-count field is not read.
    const unsigned pins =
        wv_io_text(configuration, IO_CONSTANTS_WV::s_application) == IO_CONSTANTS_WV::s_application_serdes
            ? serdes_channels_nonnegative(configuration)
            : pin_count(configuration);
    return count_per_logical_element(pins, named_translation_parameters);
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_ioereg_struct_count(RULE_PARAMETER_LIST&,
                                                             MDEV_DATA_PATH_LIST&,
                                                             NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                             ZAN_CONFIGURATION* configuration,
                                                             const PE_TYPE_DESCRIPTION*,
                                                             const PE_TYPE_ID*,
                                                             PE_MANAGER_INTERFACE*)
{
    unsigned structures = 0;
    // Registered pins are tested first, so a SERDES row marked as registered counts its pins and
    // not twice its channels. With 4 channels and no registered pins the row gives 8.
    if (registered_pins(configuration))
        structures = pin_count(configuration);
    else if (wv_io_text(configuration, IO_CONSTANTS_WV::s_application) == IO_CONSTANTS_WV::s_application_serdes)
        structures = 2 * serdes_channels_nonnegative(configuration);
    return count_per_logical_element(structures, named_translation_parameters);
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_rxbias_count(RULE_PARAMETER_LIST&,
                                                      MDEV_DATA_PATH_LIST&,
                                                      NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                      ZAN_CONFIGURATION* configuration,
                                                      const PE_TYPE_DESCRIPTION*,
                                                      const PE_TYPE_ID*,
                                                      PE_MANAGER_INTERFACE*)
{
    // Works from the pin-count field for every application, SERDES included. The spread is already
    // inside wv_io_rxbias_count_for_row and must not be applied again here.
    return wv_io_rxbias_count_for_row(pin_count(configuration), wv_io_text(configuration, IO_CONSTANTS_WV::s_pin_dir),
                                      wv_io_text(configuration, IO_CONSTANTS_WV::s_io_std),
                                      named_translation_parameters);
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_3vio_count_unused(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                           NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                           ZAN_CONFIGURATION* configuration,
                                                           const PE_TYPE_DESCRIPTION* pe_type_description,
                                                           const PE_TYPE_ID* pe_type,
                                                           PE_MANAGER_INTERFACE* pe_manager)
{
    // The capacity comes from the device data, not from the rows; the rows only reduce it.
    const unsigned total = RESOURCE_COUNT_FUNCTIONS::get_count_from_mdev(translation_parameters, mdev_data_paths,
                                                                         named_translation_parameters, configuration,
                                                                         pe_type_description, pe_type, pe_manager);
    const std::string& bank = get_named_string_parameter(named_translation_parameters, "bank");

    PE_MANAGER_INTERFACE& manager = manager_of(pe_manager);
    const std::vector<FIELD_VALUE*> bank_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_bank);
    const std::vector<FIELD_VALUE*> pin_count_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_pin_count);
    const size_t num_rows = pin_count_list.size();
    // Both lists are read with the same index below, so their lengths have to match before the
    // loop starts.
    wv_io_check_row_count(bank_list, num_rows, "bank_list");

    // A 64-bit sum keeps many large pin counts from wrapping to a small number that would look
    // like free elements.
    uint64_t used = 0;
    for (size_t row = 0; row < num_rows; ++row)
    {
        if (bank_list[row]->get_value_string() == bank)
            used += wv_io_nonnegative_pin_count(*pin_count_list[row]);
    }
    // Over-use gives 0 rather than a wrapped difference. The cast loses nothing, because used is
    // at most total here. With a total of 48 and rows of 20 and 10 pins in this bank, 18 are left.
    return used <= total ? total - static_cast<unsigned>(used) : 0;
}

unsigned RESOURCE_COUNT_FUNCTIONS_WV::wv_rxbias_count_unused(RULE_PARAMETER_LIST& translation_parameters,
                                                             MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                             NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                             ZAN_CONFIGURATION* configuration,
                                                             const PE_TYPE_DESCRIPTION* pe_type_description,
                                                             const PE_TYPE_ID* pe_type,
                                                             PE_MANAGER_INTERFACE* pe_manager)
{
    constexpr size_t EXPECTED_MDEV_PARAMS = 2;
    // The order of the paths is fixed: the first gives the number of banks, the second the size of
    // this rule's window. The size check must come before count_at_path, which indexes the list
    // unchecked.
    ZAN_ASSERT((mdev_data_paths.size() == EXPECTED_MDEV_PARAMS));
    // Held in 64 bits so that the product with pes_per_bank below is computed in 64 bits too.
    const uint64_t banks = count_at_path(mdev_data_paths, 0, translation_parameters, named_translation_parameters,
                                         configuration, pe_type_description, pe_type, pe_manager);
    const unsigned pes_per_bank = get_named_unsigned_parameter(named_translation_parameters, "pes_per_bank");
    ZAN_ASSERT(pes_per_bank > 0);
    const unsigned window = count_at_path(mdev_data_paths, 1, translation_parameters, named_translation_parameters,
                                          configuration, pe_type_description, pe_type, pe_manager);
    // The used elements are taken to fill positions from 0 upwards. This rule reports the free
    // ones among the positions from offset to offset + window.
    const unsigned offset = get_named_unsigned_parameter(named_translation_parameters, "offset");

    PE_MANAGER_INTERFACE& manager = manager_of(pe_manager);
    const std::vector<FIELD_VALUE*> dir_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_pin_dir);
    const std::vector<FIELD_VALUE*> pin_count_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_pin_count);
    const std::vector<FIELD_VALUE*> io_std_list = wv_io_field_values(manager, IO_CONSTANTS_WV::s_io_std);
    const size_t num_rows = pin_count_list.size();
    // The three lists describe the same rows position by position, so each is checked against the
    // pin counts before any is indexed.
    wv_io_check_row_count(dir_list, num_rows, "dir_list");
    wv_io_check_row_count(io_std_list, num_rows, "io_std_list");

    // Counted in 64 bits, so that neither the sum nor the window's end wraps.
    uint64_t used = 0;
    for (size_t row = 0; row < num_rows; ++row)
    {
        // Uses the same function as wv_rxbias_count, so the sum here matches what the rows create
        // as long as both rules get the same spread parameters.
        used += wv_io_rxbias_count_for_row(wv_io_nonnegative_pin_count(*pin_count_list[row]),
                                           dir_list[row]->get_value_string(), io_std_list[row]->get_value_string(),
                                           named_translation_parameters);
    }
    // Needed on its own because a window may reach past the device. With 4 banks of 10, an offset
    // of 35 and a window of 10, 40 used elements fill the device, yet the subtraction below would
    // still report 5 free.
    if (used >= banks * pes_per_bank)
        return 0;
    // The use reaches beyond the window's end, so nothing in it is free. Without this test the
    // subtraction below would wrap.
    if (used > uint64_t(offset) + window)
        return 0;
    // The use stops short of the window, which is therefore free as a whole. This also keeps used
    // - offset below from going negative.
    if (used < offset)
        return window;
    // The use ends inside the window. With an offset of 10, a window of 10 and 13 used, 3
    // positions are taken and 7 remain; with 20 used the result is 0.
    return window - static_cast<unsigned>(used - offset);
}
