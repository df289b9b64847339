/*
 * Reads the fields of one I/O row and derives how many of each I/O element it needs. The
 * application field drives most choices, sorting rows into general-purpose, memory-interface and
 * SERDES ones. Lanes are the shared step for memory interfaces: lane_count picks a function by
 * protocol, the wrapper count returns its result, the tile count divides it by four, and the
 * controller count reuses the tile count. SERDES rows start from their channel number instead, and
 * general-purpose rows from their pins. Nothing is kept between calls, so the counts may run in
 * any order.
 */
#include "kazrin/resource_count_functions_kz.h"

#include "field_type_id.h"
#include "field_value.h"
#include "helpers.h"
#include "jaxmoor/io_constants_jx.h"
#include "jaxmoor/translation_functions_jx.h"
#include "kazrin/resource_count_kz_support.h"
#include "mdev_data_branch_path.h"
#include "pe_type_id.h"
#include "rule_function_support.h"
#include "zan_configuration.h"
#include "zan_exception.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Counts of the I/O power elements of one I/O row (fields of category
// io_category): pads, register pairs and structures, lane LVDS wrappers,
// IO48 LVDS tiles and hard memory controllers.

namespace
{
typedef IO_CONSTANTS_JX IO;

const std::string s_bank_3vio_3c = "3VIO_3C";
// The three direction texts serve twice: as names of the pin fields that pin_total adds up, and as
// the direction values that kz_io_pad_count compares.
const std::string s_bidirs = "bidirs";
const std::string s_inputs = "inputs";
const std::string s_outputs = "outputs";
const std::string s_yes = "yes";
const std::string s_no = "no";
const std::string s_unknown_application = "Unknown IO subsystem application";

// SERDES channels in one IO48 LVDS tile and in one I/O lane.
constexpr unsigned s_channels_per_tile = 24;
// Four lanes of 6 channels make one tile of 24, which agrees with the factor 0.25 in the tile
// count. A change to one of these figures needs the others checked.
constexpr unsigned s_channels_per_lane = 6;
// The engine node type of the I/O subsystem elements, the only type whose
// general-purpose rows count tiles.
constexpr UTN_MICRO_TNODES_ENUM s_io_subsystem_node_type = 6301;

// The field lookups written in this file come through here, which fixes their category. The result
// is a reference and must not be kept longer than the value behind it.
const FIELD_VALUE& io_field(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return get_rule_field_value(configuration, FIELD_TYPE_ID(IO::s_io_category, name));
}

const std::string& io_text(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return io_field(configuration, name).get_value_string();
}

unsigned io_unsigned(const ZAN_CONFIGURATION* configuration, const std::string& name)
{
    return io_field(configuration, name).get_value_unsigned_int();
}

// Pads, register structures, lanes and tiles of SERDES rows all take their channels from this one
// reader, so they start from the same number.
unsigned serdes_channels(const ZAN_CONFIGURATION* configuration)
{
    return HELPERS::field_value_to_nonnegative_int(io_field(configuration, "serdes_channels"));
}

// Inputs, outputs and bidirectional pins of the row together.
int64_t pin_total(const ZAN_CONFIGURATION* configuration)
{
    // Widening the first operand makes both additions 64-bit; as plain unsigned numbers, three
    // large fields could wrap around to a small total.
    return static_cast<int64_t>(io_unsigned(configuration, s_inputs)) + io_unsigned(configuration, s_outputs) +
           io_unsigned(configuration, s_bidirs);
}

// The boolean at the rule's one device-data path, resolved for the row.
bool device_flag(const MDEV_DATA_PATH_LIST& mdev_data_paths, const ZAN_CONFIGURATION* configuration)
{
    // The check runs only when the flag is needed, so a rule whose rows never reach this call is
    // not held to having exactly one path.
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, "ERROR: Function expects 1 parameters.");
    return MDEV_DATA_BRANCH_PATH::get_node_value(get_single_mdev_path(mdev_data_paths, configuration)).get_value_bool();
}

// Rows of these two applications get their lanes from emif_protocol, through lane_count.
bool is_memory_interface(const std::string& application)
{
    return application == IO::s_emif || application == IO::s_soft_emif;
}

// Despite the similar name, s_emif_io belongs here and not with the memory interfaces: such a row
// has no lanes and no controllers, and its tiles follow from its pins.
bool is_general_purpose(const std::string& application)
{
    return application == IO::s_gpio || application == IO::s_emif_io;
}

// The lanes of an external-memory or SERDES row; 0 for general-purpose rows.
int64_t lane_count(RULE_PARAMETER_LIST& translation_parameters,
                   MDEV_DATA_PATH_LIST& mdev_data_paths,
                   NAMED_RULE_PARAMETERS& named_translation_parameters,
                   ZAN_CONFIGURATION* configuration,
                   const PE_TYPE_DESCRIPTION* pe_type_description,
                   const PE_TYPE_ID* pe_type,
                   PE_MANAGER_INTERFACE* pe_manager)
{
    using namespace RESOURCE_COUNT_FUNCTIONS_KZ;
    const std::string& application = io_text(configuration, "application");
    // Read for every application, although only memory-interface rows use it.
    const std::string& protocol = io_text(configuration, "emif_protocol");
    // Still null only on paths that leave before the call at the end: general-purpose rows return
    // 0, and an unknown application or protocol throws.
    RESOURCE_COUNT_FUNCTION lanes = nullptr;
    if (is_memory_interface(application))
    {
        // The value "none" does not mean zero lanes; it selects the function that takes the lane
        // number entered on the row. The names are matched exactly, and an unlisted protocol
        // throws rather than quietly counting nothing.
        if (protocol == "none")
            lanes = &kz_io_lane_count_no_protocol;
        else if (protocol == "ddr3" || protocol == "ddr3l" || protocol == "lpddr3" || protocol == "ddr4")
            lanes = &kz_io_lane_count_ddr;
        else if (protocol == "qdr2_sram" || protocol == "qdr2_xsram")
            lanes = &kz_io_lane_count_qdr2;
        else if (protocol == "qdr4")
            lanes = &kz_io_lane_count_qdr4;
        else if (protocol == "rldram3")
            lanes = &kz_io_lane_count_rldram3;
        else
            throw ZAN_EXCEPTION("EMIF protocol not supported.", __FILE__, __LINE__);
    }
    else if (application == IO::s_serdes)
        lanes = &kz_io_lane_count_serdes;
    else if (is_general_purpose(application))
        return 0;
    else
        throw ZAN_EXCEPTION(s_unknown_application, __FILE__, __LINE__);
    // The chosen function has the common rule signature, so it gets every argument even if it
    // ignores most of them. Its unsigned result is widened to 64 bits here.
    return lanes(translation_parameters, mdev_data_paths, named_translation_parameters, configuration,
                 pe_type_description, pe_type, pe_manager);
}

// The pins of the row's memory interface over all its lanes.
int64_t interface_pins(RULE_PARAMETER_LIST& translation_parameters,
                       MDEV_DATA_PATH_LIST& mdev_data_paths,
                       ZAN_CONFIGURATION* configuration,
                       const PE_TYPE_DESCRIPTION* pe_type_description,
                       const PE_TYPE_ID* pe_type,
                       const std::string& field_name)
{
    // The field name decides what is totalled: the DDR count asks for "dqs_pins", the two QDR
    // counts for "dq_pins".
    return get_io_lane_count(translation_parameters, mdev_data_paths, configuration, pe_type_description, pe_type,
                             field_name);
}
} // namespace

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_pad_count(RULE_PARAMETER_LIST& translation_parameters,
                                                      MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                      NAMED_RULE_PARAMETERS&,
                                                      ZAN_CONFIGURATION* configuration,
                                                      const PE_TYPE_DESCRIPTION*,
                                                      const PE_TYPE_ID*,
                                                      PE_MANAGER_INTERFACE*)
{
    ZAN_ASSERT_MSG(mdev_data_paths.size() == 1, "ERROR: Function expects 1 parameters.");
    ZAN_ASSERT_MSG(!translation_parameters.empty(), "ERROR: Function expects 1 parameters.");
    const std::string& direction = translation_parameters[0]->get_value_string();
    // Bidirectional pins of this bank type have no pads of their own.
    if (io_text(configuration, "bank") == s_bank_3vio_3c && direction == s_bidirs)
        return 0;
    // The direction text is itself the field name, so parameter 0 must name a pin field of the
    // row, such as "inputs".
    const FIELD_VALUE& pins = io_field(configuration, direction);
    // The flag is resolved before the application is looked at, so the device path must be usable
    // even for a row whose count ends up 0.
    const bool doubled = device_flag(mdev_data_paths, configuration);
    const std::string& application = io_text(configuration, "application");
    const std::string& imported = io_text(configuration, "imported_from_zano");

    // Rows that no branch below claims keep this 0: an unknown application, an imported SERDES
    // row, or a SERDES mode that does not fit the direction. Unlike lane_count, nothing is thrown
    // for an unknown application.
    int64_t count = 0;
    if (is_general_purpose(application) || is_memory_interface(application))
        count = pins.get_value_unsigned_int();
    else if (application == IO::s_serdes && imported == s_no)
    {
        // A hand-entered SERDES row has pads in the direction of its mode
        // only; an imported one has its pins on rows of their own.
        const std::string& mode = io_text(configuration, "serdes_mode");
        const unsigned channels = serdes_channels(configuration);
        // A row in mode "rx_dyn_cdr" with 12 channels counts 12 pads for "inputs" and 0 for
        // "outputs" or "bidirs"; with the device flag set, the 12 becomes 24.
        const bool receives = mode == "rx_dyn_ndpa" || mode == "rx_dyn_fifo" || mode == "rx_dyn_cdr";
        if ((mode == "tx_dyn" && direction == s_outputs) || (receives && direction == s_inputs))
            count = channels;
    }
    // The count is already 64-bit, so doubling the largest unsigned value cannot wrap before
    // kz_checked_count sees it.
    return kz_checked_count(doubled ? 2 * count : count, "kz_io_pad_count");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_ioereg_pnr_x2_count(RULE_PARAMETER_LIST&,
                                                                MDEV_DATA_PATH_LIST&,
                                                                NAMED_RULE_PARAMETERS&,
                                                                ZAN_CONFIGURATION* configuration,
                                                                const PE_TYPE_DESCRIPTION*,
                                                                const PE_TYPE_ID*,
                                                                PE_MANAGER_INTERFACE*)
{
    // A row without registered pins has no pairs, and SERDES channels do not stand in for them
    // here as they do in kz_ioereg_struct_count.
    if (io_text(configuration, "reg_pin") != s_yes)
        return 0;
    // Two registered pins share one register pair.
    const double pairs = std::ceil(static_cast<double>(pin_total(configuration)) * 0.5);
    // Five pins give ceil(2.5) = 3 pairs, four give 2 and none give 0. A double holds any sum of
    // three 32-bit numbers exactly, so the rounding is exact too.
    return kz_checked_count(static_cast<int64_t>(pairs), "kz_io_ioereg_pnr_x2_count");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_ioereg_struct_count(RULE_PARAMETER_LIST&,
                                                             MDEV_DATA_PATH_LIST&,
                                                             NAMED_RULE_PARAMETERS&,
                                                             ZAN_CONFIGURATION* configuration,
                                                             const PE_TYPE_DESCRIPTION*,
                                                             const PE_TYPE_ID*,
                                                             PE_MANAGER_INTERFACE*)
{
    int64_t count = 0;
    // Registered pins take precedence: a SERDES row with reg_pin "yes" is counted by its pins, not
    // its channels. Otherwise a SERDES row with 6 channels gives 12 structures, and rows of other
    // applications give 0.
    if (io_text(configuration, "reg_pin") == s_yes)
        count = pin_total(configuration);
    else if (io_text(configuration, "application") == IO::s_serdes)
        count = 2 * static_cast<int64_t>(serdes_channels(configuration));
    return kz_checked_count(count, "kz_ioereg_struct_count");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_lane_lvds_wrapper_count(RULE_PARAMETER_LIST& translation_parameters,
                                                                    MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                                    NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                    ZAN_CONFIGURATION* configuration,
                                                                    const PE_TYPE_DESCRIPTION* pe_type_description,
                                                                    const PE_TYPE_ID* pe_type,
                                                                    PE_MANAGER_INTERFACE* pe_manager)
{
    // The lanes are reported as they stand: 0 for a general-purpose row, and an exception from
    // lane_count for an unknown application or protocol.
    return kz_checked_count(lane_count(translation_parameters, mdev_data_paths, named_translation_parameters,
                                       configuration, pe_type_description, pe_type, pe_manager),
                            "kz_io_lane_lvds_wrapper_count");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_count_io_48_lvds_tile(RULE_PARAMETER_LIST& translation_parameters,
                                                                  MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                                  NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                                  ZAN_CONFIGURATION* configuration,
                                                                  const PE_TYPE_DESCRIPTION* pe_type_description,
                                                                  const PE_TYPE_ID* pe_type,
                                                                  PE_MANAGER_INTERFACE* pe_manager)
{
    const std::string& application = io_text(configuration, "application");
    // SERDES tiles come straight from the channels, not from rounded-up lanes: 24 channels need
    // one tile and 25 need two.
    if (application == IO::s_serdes)
        return HELPERS::div_round_up_unsigned(serdes_channels(configuration), s_channels_per_tile);
    if (is_memory_interface(application))
    {
        // Four lanes to a tile, in single precision as the placer counts.
        const int64_t lanes = lane_count(translation_parameters, mdev_data_paths, named_translation_parameters,
                                         configuration, pe_type_description, pe_type, pe_manager);
        // Five lanes give ceil(1.25) = 2 tiles. Multiplying by 0.25 adds no rounding error, but a
        // float holds whole numbers exactly only up to 16777216, so a larger lane number may be
        // rounded on conversion.
        const float tiles = std::ceil(static_cast<float>(lanes) * 0.25f);
        return kz_checked_count(static_cast<int64_t>(tiles), "kz_io_count_io_48_lvds_tile");
    }
    // An unknown application counts as 0 here, while kz_iohmc_count throws for it.
    if (!is_general_purpose(application))
        return 0;
    // Only the general-purpose path dereferences pe_type in this function, so the check is made
    // here and not at the top.
    ZAN_ASSERT(pe_type != nullptr);
    // Other node types leave before the device flag is read, so their rules need no device-data
    // path for general-purpose rows.
    if (pe_type->type != s_io_subsystem_node_type)
        return 0;
    // The device flag halves the general-purpose pins a tile holds.
    const float pins_per_tile = device_flag(mdev_data_paths, configuration) ? 24.0f : 48.0f;
    // Fifty pins need ceil(50 / 48) = 2 tiles, or ceil(50 / 24) = 3 when the flag is set; a row
    // without pins needs none.
    const float tiles = std::ceil(static_cast<float>(pin_total(configuration)) / pins_per_tile);
    return kz_checked_count(static_cast<int64_t>(tiles), "kz_io_count_io_48_lvds_tile");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_iohmc_count(RULE_PARAMETER_LIST& translation_parameters,
                                                     MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                     NAMED_RULE_PARAMETERS& named_translation_parameters,
                                                     ZAN_CONFIGURATION* configuration,
                                                     const PE_TYPE_DESCRIPTION* pe_type_description,
                                                     const PE_TYPE_ID* pe_type,
                                                     PE_MANAGER_INTERFACE* pe_manager)
{
    // One hard memory controller per tile of a memory-interface or SERDES row.
    const std::string& application = io_text(configuration, "application");
    // The application is sorted out before the tile count is called, because that function would
    // also give general-purpose rows tiles, and these must not turn into controllers.
    if (is_memory_interface(application) || application == IO::s_serdes)
        return kz_io_count_io_48_lvds_tile(translation_parameters, mdev_data_paths, named_translation_parameters,
                                           configuration, pe_type_description, pe_type, pe_manager);
    if (is_general_purpose(application))
        return 0;
    // Throwing here keeps an unrecognised application from passing as a row without controllers,
    // which is what the tile count's 0 would suggest.
    throw ZAN_EXCEPTION(s_unknown_application, __FILE__, __LINE__);
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_lane_count_no_protocol(RULE_PARAMETER_LIST&,
                                                                   MDEV_DATA_PATH_LIST&,
                                                                   NAMED_RULE_PARAMETERS&,
                                                                   ZAN_CONFIGURATION* configuration,
                                                                   const PE_TYPE_DESCRIPTION*,
                                                                   const PE_TYPE_ID*,
                                                                   PE_MANAGER_INTERFACE*)
{
    // The entered number is the whole answer; no lanes are added for address and command as the
    // DDR count does.
    return io_unsigned(configuration, "emif_lanes");
}

// Serves the four DDR protocol names alike, with no difference in their fixed part: a "dqs_pins"
// total of 9 gives 9 + 4 = 13 lanes, and a total of 0 still gives 4.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_lane_count_ddr(RULE_PARAMETER_LIST& translation_parameters,
                                                           MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                           NAMED_RULE_PARAMETERS&,
                                                           ZAN_CONFIGURATION* configuration,
                                                           const PE_TYPE_DESCRIPTION* pe_type_description,
                                                           const PE_TYPE_ID* pe_type,
                                                           PE_MANAGER_INTERFACE*)
{
    // One lane per strobe group, and four for address and command.
    return kz_checked_count(interface_pins(translation_parameters, mdev_data_paths, configuration, pe_type_description,
                                           pe_type, "dqs_pins") +
                                4,
                            "kz_io_lane_count_ddr");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_lane_count_qdr2(RULE_PARAMETER_LIST& translation_parameters,
                                                            MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                            NAMED_RULE_PARAMETERS&,
                                                            ZAN_CONFIGURATION* configuration,
                                                            const PE_TYPE_DESCRIPTION* pe_type_description,
                                                            const PE_TYPE_ID* pe_type,
                                                            PE_MANAGER_INTERFACE*)
{
    // This is the width over the whole interface, so it has to be divided by the number of devices
    // before the lanes per device can be chosen.
    const int64_t data_width =
        interface_pins(translation_parameters, mdev_data_paths, configuration, pe_type_description, pe_type, "dq_pins");
    const int num_devices = io_field(configuration, "num_devices").get_value_int();
    // Guards the division below; a row that names no devices cannot be sized.
    ZAN_ASSERT(num_devices != 0);
    // A negative count of devices divides as the unsigned number it wraps to,
    // which leaves no supported width.
    const int64_t width_per_device = data_width / static_cast<int64_t>(static_cast<unsigned>(num_devices));
    // A width of 72 over 2 devices gives 36 each, hence 8 lanes per device and 2 * 8 + 3 = 19
    // lanes in all. The division drops any remainder, and a width per device other than 9, 18 or
    // 36 throws.
    int64_t lanes_per_device = 0;
    if (width_per_device == 9)
        lanes_per_device = 2;
    else if (width_per_device == 18)
        lanes_per_device = 4;
    else if (width_per_device == 36)
        lanes_per_device = 8;
    else
        throw ZAN_EXCEPTION("Unknown data per device width", __FILE__, __LINE__);
    // The 3 is added once per interface, not once per device; the product is formed in 64 bits.
    return kz_checked_count(num_devices * lanes_per_device + 3, "kz_io_lane_count_qdr2");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_lane_count_qdr4(RULE_PARAMETER_LIST& translation_parameters,
                                                            MDEV_DATA_PATH_LIST& mdev_data_paths,
                                                            NAMED_RULE_PARAMETERS&,
                                                            ZAN_CONFIGURATION* configuration,
                                                            const PE_TYPE_DESCRIPTION* pe_type_description,
                                                            const PE_TYPE_ID* pe_type,
                                                            PE_MANAGER_INTERFACE*)
{
    const int64_t data_width =
        interface_pins(translation_parameters, mdev_data_paths, configuration, pe_type_description, pe_type, "dq_pins");
    // Dividing first means that only whole groups of 36 data pins count: 72 pins give 2 * 8 + 4 =
    // 20 lanes, and 71 give 1 * 8 + 4 = 12. Multiplying first would turn the 71 into 19.
    return kz_checked_count(data_width / 36 * 8 + 4, "kz_io_lane_count_qdr4");
}

// Reads "dq_pins" directly instead of going through interface_pins, so neither the rule parameters
// nor the device-data paths affect the result.
unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_lane_count_rldram3(RULE_PARAMETER_LIST&,
                                                               MDEV_DATA_PATH_LIST&,
                                                               NAMED_RULE_PARAMETERS&,
                                                               ZAN_CONFIGURATION* configuration,
                                                               const PE_TYPE_DESCRIPTION*,
                                                               const PE_TYPE_ID*,
                                                               PE_MANAGER_INTERFACE*)
{
    // The data pins of the row whatever its lane field says.
    const int64_t data_pins = io_unsigned(configuration, "dq_pins");
    // Only whole groups of 18 pins add lanes: 36 pins give 2 * 4 + 3 = 11 lanes, 35 give 7, and
    // none leave the fixed 3.
    return kz_checked_count(data_pins / 18 * 4 + 3, "kz_io_lane_count_rldram3");
}

unsigned RESOURCE_COUNT_FUNCTIONS_KZ::kz_io_lane_count_serdes(RULE_PARAMETER_LIST&,
                                                              MDEV_DATA_PATH_LIST&,
                                                              NAMED_RULE_PARAMETERS&,
                                                              ZAN_CONFIGURATION* configuration,
                                                              const PE_TYPE_DESCRIPTION*,
                                                              const PE_TYPE_ID*,
                                                              PE_MANAGER_INTERFACE*)
{
    // Twelve channels fill 2 lanes and a thirteenth opens a third. The tile count does not use
    // this result for SERDES rows, so a new lane size here would not reach the tiles.
    return HELPERS::div_round_up_unsigned(serdes_channels(configuration), s_channels_per_lane);
}
