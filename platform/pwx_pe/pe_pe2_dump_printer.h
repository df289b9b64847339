#pragma once

#include "hrx_utn/utn_micro_tnodes.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class PE2;

// Writes the developer dump of second-generation elements: a CSV file with
// a header line and one line per container, or, with aggregation, one line
// per (die, topcell, molecule), the containers of each summed in the order
// they first appear.
//
// Columns: die, topcell, molecule, instance_path, instances, static_w,
// dynamic_w, rail_powers. The powers are those of all the container's
// instances; rail_powers lists "rail:static:dynamic" per rail, separated by
// ";", in rail-number order. A power whose flag is not set is left empty.
// Aggregated lines keep an instance path only when all their containers
// share it.
class PE_PE2_DUMP_PRINTER
{
public:
    // One group of elements.
    struct PE2_DUMP_CONTAINER
    {
        UTN_MICRO_TNODES_ENUM molecule_type = UTN_MICRO_TNODES_INVALID;
        UTN_MICRO_TNODES_ENUM topcell_type = UTN_MICRO_TNODES_INVALID;
        UTN_MICRO_TNODES_ENUM die_type = UTN_MICRO_TNODES_INVALID;
        std::shared_ptr<const PE2> pe;
        // Watts of one instance, by rail.
        std::map<UTN_MICRO_TNODES_ENUM, float> static_power;
        std::map<UTN_MICRO_TNODES_ENUM, float> dynamic_power;
        // Whether the two maps hold powers.
        bool static_power_set = false;
        bool dynamic_power_set = false;
        std::string instance_path;
        unsigned instances = 0;
    };

    PE_PE2_DUMP_PRINTER(const std::string& path, bool aggregate);

    // Writes the file, replacing any earlier content; a file that cannot be
    // written throws std::runtime_error.
    void print_to_file(const std::vector<PE2_DUMP_CONTAINER>& containers) const;
    // Writes the same text to a stream.
    void print(std::ostream& out, const std::vector<PE2_DUMP_CONTAINER>& containers) const;

private:
    std::string m_path;
    bool m_aggregate;
};
