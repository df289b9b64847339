#pragma once

#include "rule_parameters.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>

class PE_MANAGER_INTERFACE;

// The transceiver banks that the selected rows of a transceiver page occupy,
// per die: a die's channels are grouped in banks of constant_six() channels,
// and a row occupies the banks of its channels from its starting channel on.
// Dies are ordered by byte-wise comparison of their keys, banks ascending
// within a die. The bank-count rule and the bank-property rule both read the
// page through this table, so that they count the same banks in the same
// order.
class XCVR_BANK_TABLE_KZ
{
public:
    // What a bank carries: the voltage of the last selected row on it and the
    // highest data rate of those rows; both 0 where not read.
    struct BANK
    {
        double voltage = 0.0;
        double max_datarate = 0.0;
    };

    // The rows to read and the filters that select them. Empty names of the
    // voltage and data-rate fields leave those lists unread.
    struct ROWS
    {
        std::string config_type;
        std::string category;
        std::string channel_count_field;
        std::string die_id_field;
        std::string starting_channel_field;
        std::string op_mode_field;
        std::set<std::string> op_modes;
        std::string velot_type_field;
        std::set<std::string> velot_types;
        std::string voltage_field;
        std::string datarate_field;
        // Whether a die is keyed by its user string when it has one (else by
        // its text).
        bool die_by_user_string = false;
    };

    typedef std::map<std::string, std::map<unsigned, BANK>> DIES;

    // Reads the filter lists from the parameter of that index on: accepted
    // operation modes up to the first empty text, then the name of the Velot
    // type field, then one or more accepted Velot types. A list that ends
    // early fails with "params_iter != params_end".
    static void read_row_filters(const RULE_PARAMETER_LIST& parameters, std::size_t first, ROWS& rows);

    // Builds the table over every row of the page through the manager. The
    // lists must be as long as the channel-count list; a selected row with a
    // negative starting channel fails.
    static XCVR_BANK_TABLE_KZ build(PE_MANAGER_INTERFACE& pe_manager, const ROWS& rows);
    // build, kept for the rest of the manager's update pass (in which the
    // rows do not change) for the same rows and filters: the elements of a
    // rule each read the table. Outside a pass, built into `unkept`.
    static const XCVR_BANK_TABLE_KZ& kept(PE_MANAGER_INTERFACE& pe_manager,
                                          const ROWS& rows,
                                          XCVR_BANK_TABLE_KZ& unkept);

    const DIES& dies() const { return m_dies; }
    // The number of (die, bank) pairs.
    std::size_t bank_count() const;

private:
    DIES m_dies;
};
