// The texts and tables that the Kazrin I/O rules and checks share.

#include "kazrin/io_constants_kz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KazrinIoConstants, BankTypesInKeyOrderFoundOnlyByTheirExactText)
{
    std::vector<std::string> keys;
    for (const auto& entry : IO_CONSTANTS_KZ::s_bank_type_map)
        keys.push_back(entry.first);
    // Keys sort as text: digits come before letters, and HPS comes before HPS_1P8V because it is a
    // prefix of it.
    EXPECT_EQ(keys, (std::vector<std::string>{"1P8V", "3VIO", "3VIO_3C", "HPS", "HPS_1P8V", "INPACKAGE"}));
    // Lookup is by exact text, so lower case or a trailing space finds nothing.
    EXPECT_EQ(IO_CONSTANTS_KZ::s_bank_type_map.count("3vio"), 0u);
    EXPECT_EQ(IO_CONSTANTS_KZ::s_bank_type_map.count("HPS "), 0u);
    EXPECT_EQ(IO_CONSTANTS_KZ::s_bank_type_map.at("3VIO_3C"), "IO_3VIO_3C_PINS");
    // Every bank-type text has its entry.
    for (const std::string* bank :
         {&IO_CONSTANTS_KZ::s_bank_3vio, &IO_CONSTANTS_KZ::s_bank_1p8v, &IO_CONSTANTS_KZ::s_bank_3vio_3c,
          &IO_CONSTANTS_KZ::s_bank_hps_1p8v, &IO_CONSTANTS_KZ::s_bank_hps, &IO_CONSTANTS_KZ::s_bank_inpackage})
        EXPECT_EQ(IO_CONSTANTS_KZ::s_bank_type_map.at(*bank), "IO_" + *bank + "_PINS");
}

TEST(KazrinIoConstants, PinCountFieldsInOrder)
{
    // This ties the list to the three single constants. The next check fixes the texts themselves,
    // so changing a constant and the list together still fails.
    EXPECT_EQ(
        IO_CONSTANTS_KZ::s_pin_count_fields,
        (std::vector<std::string>{IO_CONSTANTS_KZ::s_inputs, IO_CONSTANTS_KZ::s_outputs, IO_CONSTANTS_KZ::s_bidirs}));
    EXPECT_EQ(IO_CONSTANTS_KZ::s_pin_count_fields, (std::vector<std::string>{"inputs", "outputs", "bidirs"}));
}
