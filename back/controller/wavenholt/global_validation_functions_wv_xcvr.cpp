// The Wavenholt checks of the transceiver tiles and of the elements per heat
// source: instances per global heat source against a maximum, the mix of
// protocols on each Y-tile die, and the channels of each Y-tile row against
// the tile's channels.
#include "wavenholt/global_validation_functions_wv.h"

#include "kazrin/global_validation_check_kz.h"

#include "field_value.h"
#include "helpers.h"
#include "import_function_support.h"
#include "zan_exception.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
// The protocol classes that may share a Y-tile die.
struct DIE_PROTOCOLS
{
    // The flags record which protocol classes appear on a die, not how many rows use them or which
    // channels they take. Ten PCIe 4 rows count the same as one.
    bool pcie4 = false;
    bool pcie5 = false;
    bool cxl = false;
    bool pipe = false;

    // Channels 0-7 take one of PCIe 4, PCIe 5 and CXL, and then channels
    // 8-15 must use PIPE; PIPE alone or no protocol of these is fine.
    bool in_error() const
    {
        // Adding the flags counts distinct classes. PCIe 4 with PIPE gives 1 and passes, PCIe 4
        // alone gives 1 and fails for want of PIPE, and PCIe 4 with CXL gives 2 and fails whether
        // or not PIPE is there.
        const int narrow = static_cast<int>(pcie4) + static_cast<int>(pcie5) + static_cast<int>(cxl);
        return narrow > 1 || (narrow == 1 && !pipe);
    }
};
} // namespace

// Passes the work to the shared heat-source check and supplies the lookup that turns element type
// names into ids. Only the positional parameters and the manager matter here.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_KZ::pe_count_per_global_hs_less_than_max_wv(
    RULE_PARAMETER_LIST& parameters,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS&,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    constexpr std::size_t EXPECTED_PARAMETERS = 6;
    // The list is positional, so its length is checked before the shared function reads it.
    ZAN_ASSERT((parameters.size() == EXPECTED_PARAMETERS));
    return pe_count_per_global_heat_source_findings(parameters, pe_manager, &HELPERS::utn_enum_by_name, ".");
}

// Gathers the protocol classes of each die in one pass over the rows and judges the dies in a
// second. A die's rows may lie anywhere in the table, so no die can be judged before the last row
// is read.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_WV::y_tile_octet_protcols_compatible(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    // The page, the field names and the spellings of tile and protocol all come from the rule.
    // Values are compared as exact text, so these must match what the fields hold.
    const std::string& page = named_text(named_parameters, "page");
    const std::string& config_type = named_text(named_parameters, "configuration");
    const std::string& category = named_text(named_parameters, "category");
    const std::string& tile_field = named_text(named_parameters, "velot_tile");
    const std::string& die_field = named_text(named_parameters, "xcvr_die_id");
    const std::string& protocol_field = named_text(named_parameters, "protocol_mode");
    const std::string& y_tile = named_text(named_parameters, "y_tile");
    const std::string& pcie4_x8 = named_text(named_parameters, "pcie4_x8");
    const std::string& pcie4_x4x4 = named_text(named_parameters, "pcie4_x4x4");
    const std::string& pcie5_x8 = named_text(named_parameters, "pcie5_x8");
    const std::string& pcie5_x4x4 = named_text(named_parameters, "pcie5_x4x4");
    const std::string& cxl_x8 = named_text(named_parameters, "cxl_x8");
    const std::string& pipe = named_text(named_parameters, "pipe");

    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, page);
    // The three columns are parallel: index `row` means the same table row in each, which is why
    // their sizes must agree before the loop.
    const std::vector<FIELD_VALUE*> tiles = check.rows(config_type, category, tile_field);
    const std::vector<FIELD_VALUE*> die_ids = check.rows(config_type, category, die_field);
    const std::vector<FIELD_VALUE*> protocols = check.rows(config_type, category, protocol_field);
    const std::size_t num_rows = tiles.size();
    ZAN_ASSERT(die_ids.size() == num_rows);
    ZAN_ASSERT(protocols.size() == num_rows);

    // By die id, so that the findings come in the order of the ids.
    std::map<std::string, DIE_PROTOCOLS> dies;
    for (std::size_t row = 0; row < num_rows; ++row)
    {
        // Rows of other tiles must not create a map entry, since their die ids would mix with
        // those of the Y-tiles.
        if (tiles[row]->get_value_string() != y_tile)
            continue;
        // The first row of a die creates its entry with all flags false. A protocol outside the
        // lists below leaves it so, and such a die passes.
        DIE_PROTOCOLS& die = dies[die_ids[row]->get_value_string()];
        const std::string& protocol = protocols[row]->get_value_string();
        // Both lane splits of a PCIe generation set the same flag, so x8 and x4x4 of one
        // generation may share a die, while generations 4 and 5 may not.
        if (protocol == pcie4_x8 || protocol == pcie4_x4x4)
            die.pcie4 = true;
        else if (protocol == pcie5_x8 || protocol == pcie5_x4x4)
            die.pcie5 = true;
        else if (protocol == cxl_x8)
            die.cxl = true;
        else if (protocol == pipe)
            die.pipe = true;
    }
    // Gives at most one finding per die, however many of its rows conflict. The ids sort as text,
    // so "10" comes before "9".
    for (const auto& die : dies)
    {
        if (die.second.in_error())
            check.error("Error: Y-tile transceiver of Die ID " + die.first +
                        " has an illegal "
                        "configuration specified. For using multiple protocols, Y-tile "
                        "supports channels 0-7 using either PCIe or CXL, and channels 8-15 using PIPE.");
    }
    return check.findings();
}

// Judges each Y-tile row by itself; unlike the die check, it does not add up channels across rows.
std::vector<GLOBAL_VALIDATION_MESSAGE> GLOBAL_VALIDATION_FUNCTIONS_WV::xcvr_valid_channel_count(
    RULE_PARAMETER_LIST&,
    MDEV_DATA_PATH_LIST&,
    NAMED_RULE_PARAMETERS& named_parameters,
    MODEL*,
    PE_MANAGER_INTERFACE* pe_manager)
{
    const std::string& page = named_text(named_parameters, "page");
    const std::string& config_type = named_text(named_parameters, "configuration");
    const std::string& category = named_text(named_parameters, "category");
    const std::string& tile_field = named_text(named_parameters, "velot_tile");
    const std::string& channel_count_field = named_text(named_parameters, "channel_count");
    const std::string& starting_channel_field = named_text(named_parameters, "starting_channel");
    const std::string& y_tile = named_text(named_parameters, "y_tile");
    // The number of channels of the tile. Locations count from 0, so the highest usable one is
    // this value less 1.
    const int y_tile_count = HELPERS::find_or_throw(named_parameters, std::string("y_tile_count"))->get_value_int();

    GLOBAL_VALIDATION_CHECK_KZ check(pe_manager, page);
    const std::vector<FIELD_VALUE*> tiles = check.rows(config_type, category, tile_field);
    const std::vector<FIELD_VALUE*> channel_counts = check.rows(config_type, category, channel_count_field);
    const std::vector<FIELD_VALUE*> starting_channels = check.rows(config_type, category, starting_channel_field);
    const std::size_t num_rows = tiles.size();
    ZAN_ASSERT(channel_counts.size() == num_rows);
    ZAN_ASSERT(starting_channels.size() == num_rows);

    for (std::size_t row = 0; row < num_rows; ++row)
    {
        if (tiles[row]->get_value_string() != y_tile)
            continue;
        // In 64 bits, so that large counts cannot wrap round.
        const int64_t end = static_cast<int64_t>(channel_counts[row]->get_value_int()) +
                            static_cast<int64_t>(starting_channels[row]->get_value_int());
        // `end` is one past the last channel used, so equality is still allowed. With 16 channels,
        // start 12 and count 4 give 16 and pass; start 13 and count 4 give 17, and the message
        // names 15 as the highest location.
        if (end > y_tile_count)
            check.error("Error: Row " + GLOBAL_VALIDATION_CHECK_KZ::row_number(row) +
                        ": Invalid combination of starting channel location and channel count. "
                        "Channel locations will exceed " +
                        std::to_string(static_cast<int64_t>(y_tile_count) - 1) +
                        ", which is the maximum channel location available to the tile.");
    }
    return check.findings();
}
