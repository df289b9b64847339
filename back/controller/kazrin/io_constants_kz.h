#pragma once

#include <map>
#include <string>

// Texts and tables that the Kazrin I/O rules share.
struct IO_CONSTANTS_KZ
{
    // Bank type of an I/O row to the tag of the device-data node, below the
    // device, that holds the number of pins of that bank type (an int).
    static inline const std::map<std::string, std::string> s_bank_type_map = {
        {"1P8V", "IO_1P8V_PINS"}, {"3VIO", "IO_3VIO_PINS"},         {"3VIO_3C", "IO_3VIO_3C_PINS"},
        {"HPS", "IO_HPS_PINS"},   {"HPS_1P8V", "IO_HPS_1P8V_PINS"}, {"INPACKAGE", "IO_INPACKAGE_PINS"},
    };
};
