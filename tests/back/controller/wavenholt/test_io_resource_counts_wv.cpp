/*
 * Checks the rules that count I/O elements, either those one design row needs or those its bank or
 * window leaves unused. Small builders make rows for each application, and count_of runs a rule by
 * name and gives its count, or "!" and the failure's message, as text. The named parameters also
 * spread a count over element types, so most tests use a single type and leave the spread to a
 * test of its own. The fixture adds device data and a table of rows, which the unused counts need
 * to subtract what is taken from what is there.
 */
#include "wavenholt/io_resource_counts_wv.h"

#include "function_maps_auto.h"

#include "wv_io_test_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The application comes last with a default so that the same row can also be built as soft_emif.
std::unique_ptr<ZAN_CONFIGURATION> emif_row(const std::string& protocol,
                                            unsigned dqs_pins,
                                            unsigned dq_pins,
                                            unsigned emif_lanes,
                                            int num_devices,
                                            const std::string& application = "emif")
{
    return configuration_from_table({io_string("application", application), io_string("emif_protocol", protocol),
                                     io_unsigned("dqs_pins", dqs_pins), io_unsigned("dq_pins", dq_pins),
                                     io_unsigned("emif_lanes", emif_lanes), io_int("num_devices", num_devices)});
}

// The pin count is 0 and reg_pin is "no", so a count other than 0 from the register or pin rules
// must come from the channels.
std::unique_ptr<ZAN_CONFIGURATION> serdes_row(unsigned channels)
{
    return configuration_from_table({io_string("application", "serdes"), io_unsigned("serdes_channels", channels),
                                     io_string("reg_pin", "no"), io_int("pin_count", 0), io_string("bank", "2A")});
}

// The channels are 0, so the pin count is the one that applies.
std::unique_ptr<ZAN_CONFIGURATION> gpio_row(const std::string& reg_pin, int pins, const std::string& bank = "2A")
{
    return configuration_from_table({io_string("application", "gpio"), io_string("reg_pin", reg_pin),
                                     io_int("pin_count", pins), io_string("bank", bank),
                                     io_unsigned("serdes_channels", 0)});
}

// The element counts of a row; the lanes and tiles of the row as
// "<lanes>/<tiles>".
std::string lanes_and_tiles(ZAN_CONFIGURATION& row, const NAMED_TEXTS& named = one_element_type())
{
    // Both rules get the same parameters, and each reports for itself: a failure they share
    // appears on both sides of the slash.
    return count_of("wv_io_lane_multi_type_count", row, named) + "/" +
           count_of("wv_io48_tile_multi_type_count", row, named);
}

// The index of a type starts at 1. The tests also pass index 0 with one type, which gives one
// element more than the count, to tell whether a result went through the spread at all.
NAMED_TEXTS spread(unsigned types, unsigned index)
{
    return {{"logical_per_pe", p_unsigned("1")},
            {"types", p_unsigned(std::to_string(types))},
            {"index", p_unsigned(std::to_string(index))}};
}
} // namespace

TEST(IoResourceCountsWv, EmifLanesAndTilesFollowTheProtocol)
{
    struct CASE
    {
        std::string protocol;
        unsigned dqs, dq, lanes;
        int devices;
        std::string expected;
    };
    // In the cases that succeed, the tiles are the lanes divided by 4 and rounded up: 13 lanes
    // give 4 tiles, 12 give 3. The ddr cases fit the DQS pins plus four times the EMIF lanes, 9 +
    // 4 and 4 + 8. For qdr2, 36 DQ pins over 2 or 4 devices give accepted widths of 18 and 9,
    // while 3 devices give 12, which is rejected. The last case shows that protocol names are
    // case-sensitive.
    const std::vector<CASE> cases = {
        {"none", 0, 0, 5, 1, "5/2"},
        {"ddr3", 9, 0, 1, 1, "13/4"},
        {"ddr3l", 9, 0, 1, 1, "13/4"},
        {"lpddr3", 9, 0, 1, 1, "13/4"},
        {"ddr4", 9, 0, 1, 1, "13/4"},
        {"ddr4", 4, 0, 2, 1, "12/3"},
        {"qdr2_sram", 0, 36, 1, 2, "11/3"},
        {"qdr2_sram", 0, 36, 1, 4, "11/3"},
        {"qdr2_xsram", 0, 18, 2, 1, "11/3"},
        {"qdr2_sram", 0, 36, 1, 3, "!Unknown data per device width/!Unknown data per device width"},
        {"qdr2_sram", 0, 36, 1, 0, "!num_devices != 0/!num_devices != 0"},
        {"qdr4", 0, 72, 1, 1, "20/5"},
        {"qdr4", 0, 35, 1, 1, "4/1"},
        {"qdr4", 0, 36, 2, 1, "20/5"},
        // RLDRAM 3 takes the DQ pins alone.
        {"rldram3", 0, 36, 7, 1, "11/3"},
        {"DDR4", 9, 0, 1, 1, "!EMIF protocol not supported./!EMIF protocol not supported."},
    };
    for (const CASE& c : cases)
    {
        // Both applications must give the same counts and the same failures.
        for (const std::string application : {"emif", "soft_emif"})
        {
            auto row = emif_row(c.protocol, c.dqs, c.dq, c.lanes, c.devices, application);
            EXPECT_EQ(lanes_and_tiles(*row), c.expected) << c.protocol << " " << application;
        }
    }
}

TEST(IoResourceCountsWv, SerdesTilesAndLanesNeedSerdesSupport)
{
    auto row = serdes_row(25);
    // The figures fit three channels to a lane and four lanes to a tile, both rounded up: 25
    // channels need 9 lanes, and those need 3 tiles.
    EXPECT_EQ(lanes_and_tiles(*row), "9/3");
    // Giving the parameter as true must change nothing, so leaving it out means that SERDES is
    // supported.
    EXPECT_EQ(lanes_and_tiles(*row, one_element_type() + NAMED_TEXTS{{"serdes_support", p_bool("true")}}), "9/3");
    const NAMED_TEXTS unsupported = one_element_type() + NAMED_TEXTS{{"serdes_support", p_bool("false")}};
    EXPECT_EQ(lanes_and_tiles(*row, unsupported), "0/0");
    // The register pairs still count the channels.
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *row, unsupported), "25");

    // An exact multiple must not be rounded up further: 12 channels fill 4 lanes and 1 tile.
    auto twelve = serdes_row(12);
    EXPECT_EQ(lanes_and_tiles(*twelve), "4/1");
    auto none = serdes_row(0);
    EXPECT_EQ(lanes_and_tiles(*none), "0/0");

    // Channels given as an int must not be negative.
    auto negative = configuration_from_table({io_string("application", "serdes"), io_int("serdes_channels", -1)});
    EXPECT_EQ(lanes_and_tiles(*negative), "!int_val >= 0/!int_val >= 0");
}

TEST(IoResourceCountsWv, RowsWithoutLanesStillGiveOneElementOfTypeZero)
{
    for (const std::string application : {"gpio", "emif_io"})
    {
        auto row = configuration_from_table({io_string("application", application)});
        EXPECT_EQ(lanes_and_tiles(*row), "0/0") << application;
        // A count of 0 still goes through the spread, where index 0 turns it into one element.
        EXPECT_EQ(lanes_and_tiles(*row, spread(1, 0)), "1/1") << application;
    }
    auto unknown = configuration_from_table({io_string("application", "lvds")});
    // The two rules answer an unknown application differently: this one fails and the tile rule
    // gives 0, so they are checked one by one.
    EXPECT_EQ(count_of("wv_io_lane_multi_type_count", *unknown, one_element_type()),
              "!Unknown IO subsystem application");
    EXPECT_EQ(count_of("wv_io48_tile_multi_type_count", *unknown, one_element_type()), "0");
}

TEST(IoResourceCountsWv, TheSpreadSharesElementsBetweenTypes)
{
    // Five register pairs over two types: the first gets three, the second two.
    auto row = gpio_row("yes", 10);
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *row, spread(2, 1)), "3");
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *row, spread(2, 2)), "2");
    // The multiplier applies to the pairs, 5 x 3 = 15. It is optional, since the calls above leave
    // it out.
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *row,
                       spread(1, 1) + NAMED_TEXTS{{"logical_multiplier", p_unsigned("3")}}),
              "15");
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *row, spread(0, 1)),
              "!The named parameter \"types\" of a count per logical element must not be 0.");
    // A zero logical_per_pe is caught as a divisor, whereas zero types have a message of their
    // own.
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *row,
                       {{"logical_per_pe", p_unsigned("0")}, {"types", p_unsigned("1")}, {"index", p_unsigned("1")}}),
              "!divisor != 0");
    // Without logical_per_pe the parameter lookup itself fails; there is no default.
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *row, {{"types", p_unsigned("1")}, {"index", p_unsigned("1")}}),
              "!iter != container.end()");
}

TEST(IoResourceCountsWv, RegisterPairsAndStructures)
{
    // With these values 7 channels need two lanes of 4, and two lanes of 6 give the 12 pairs
    // expected below.
    const NAMED_TEXTS reva =
        one_element_type() + NAMED_TEXTS{{"lane_size", p_unsigned("6")}, {"serdes_per_lane", p_unsigned("4")}};
    struct CASE
    {
        std::unique_ptr<ZAN_CONFIGURATION> row;
        std::string pairs, pairs_reva, structures;
    };
    // The cases own their rows through unique_ptr and cannot be copied, which rules out an
    // initializer list; each is moved in instead.
    std::vector<CASE> cases;
    // Five pins round up to 3 pairs, but the structures count pins one by one.
    cases.push_back({gpio_row("yes", 5), "3", "3", "5"});
    // The flag is compared exactly, so "Yes" does not count as registered.
    cases.push_back({gpio_row("Yes", 5), "0", "0", "0"});
    cases.push_back({gpio_row("no", 5), "0", "0", "0"});
    // A SERDES row counts although its reg_pin is "no": one pair and two structures for each of
    // the 7 channels.
    cases.push_back({serdes_row(7), "7", "12", "14"});
    cases.push_back({serdes_row(0), "0", "0", "0"});
    cases.push_back({gpio_row("yes", -2), "!An I/O row has a negative pin count (-2).",
                     "!An I/O row has a negative pin count (-2).", "!An I/O row has a negative pin count (-2)."});
    for (const CASE& c : cases)
    {
        EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count", *c.row, one_element_type()), c.pairs);
        EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count_reva", *c.row, reva), c.pairs_reva);
        EXPECT_EQ(count_of("wv_ioereg_struct_count", *c.row, one_element_type()), c.structures);
    }

    // Revision A reads both lane parameters for every row.
    auto gpio = gpio_row("yes", 5);
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count_reva", *gpio,
                       one_element_type() + NAMED_TEXTS{{"serdes_per_lane", p_unsigned("4")}}),
              "!iter != container.end()");
    auto serdes = serdes_row(7);
    // For a SERDES row serdes_per_lane is a divisor, so 0 fails instead of giving a count.
    EXPECT_EQ(count_of("wv_io_ioereg_pnr_x2_count_reva", *serdes,
                       one_element_type() +
                           NAMED_TEXTS{{"lane_size", p_unsigned("6")}, {"serdes_per_lane", p_unsigned("0")}}),
              "!divisor != 0");
}

TEST(IoResourceCountsWv, PinsCountOnlyInTheNamedBank)
{
    const NAMED_TEXTS bank_2a = one_element_type() + NAMED_TEXTS{{"bank", p_string("2A")}};
    auto gpio = gpio_row("no", 5, "2A");
    EXPECT_EQ(count_of("wv_io_pin_count", *gpio, bank_2a), "5");
    // The row has 0 pins, so the 6 comes from its channels.
    auto serdes = serdes_row(6);
    EXPECT_EQ(count_of("wv_io_pin_count", *serdes, bank_2a), "6");

    // Another bank gives 0 at once, without the spread.
    auto other = gpio_row("no", 5, "2A");
    // The name differs in case, so the row is not in the bank. Index 0 would have added one
    // element had the spread been applied; the matching bank below shows this with 5 + 1 = 6.
    EXPECT_EQ(count_of("wv_io_pin_count", *other, spread(1, 0) + NAMED_TEXTS{{"bank", p_string("2a")}}), "0");
    EXPECT_EQ(count_of("wv_io_pin_count", *other, spread(1, 0) + NAMED_TEXTS{{"bank", p_string("2A")}}), "6");
    // The bank has no default: leaving it out is a failure, not a count over all banks.
    EXPECT_EQ(count_of("wv_io_pin_count", *other, one_element_type()), "!iter != container.end()");
}

TEST(IoResourceCountsWv, RxBiasElementsOfARow)
{
    struct CASE
    {
        std::string direction, standard;
        int pins;
        std::string expected;
    };
    // Differential standards need an element per 2 pins and the single-ended ones that count need
    // one per 4, rounded up: 5 pins give 3 and 2. Both texts are compared exactly, with opposite
    // effects: "output" is not taken for an output and is counted, while "pod12" is not a known
    // standard and gives 0.
    const std::vector<CASE> cases = {
        {"OUTPUT", "DIFF_POD12", 5, "0"},  {"OUTPUT", "POD12", 5, "0"},
        {"INPUT", "DIFF_POD12", 5, "3"},   {"BIDIR", "DIFF_SSTL_12", 4, "2"},
        {"INPUT", "DIFF_HSTL_12", 1, "1"}, {"INPUT", "DIFF_HSUL_12", 2, "1"},
        {"INPUT", "POD12", 5, "2"},        {"BIDIR", "SSTL_12", 4, "1"},
        {"INPUT", "HSTL_12", 9, "3"},      {"INPUT", "HSUL_12", 1, "1"},
        {"INPUT", "1_2", 8, "0"},          {"INPUT", "15_TRUE_DIFF_SIGNALING", 8, "0"},
        {"INPUT", "LVPECL", 8, "0"},       {"output", "POD12", 4, "1"},
        {"INPUT", "pod12", 4, "0"},        {"INPUT", "POD12", 0, "0"},
    };
    for (const CASE& c : cases)
    {
        auto row = configuration_from_table(
            {io_string("pin_dir", c.direction), io_string("io_std", c.standard), io_int("pin_count", c.pins)});
        EXPECT_EQ(count_of("wv_rxbias_count", *row, one_element_type()), c.expected)
            << c.direction << " " << c.standard << " " << c.pins;
    }
    // The spread applies to counted rows only: an output row stays at 0 with
    // index 0, a counted row of no element gets one.
    auto output = configuration_from_table(
        {io_string("pin_dir", "OUTPUT"), io_string("io_std", "POD12"), io_int("pin_count", 0)});
    EXPECT_EQ(count_of("wv_rxbias_count", *output, spread(1, 0)), "0");
    auto input =
        configuration_from_table({io_string("pin_dir", "INPUT"), io_string("io_std", "POD12"), io_int("pin_count", 0)});
    EXPECT_EQ(count_of("wv_rxbias_count", *input, spread(1, 0)), "1");
}

// Serenta device D1 with 48 3VIO pins, 4 RX-bias banks and an RX-bias window
// of 2 elements; rows of the manager that the unused counts read.
class WvUnusedIoElements : public ::testing::Test
{
protected:
    // The device data is initialised before the row that refers to the device, following the order
    // of the members.
    WvUnusedIoElements()
        : m_device_data(
              {serenta_device({dd_int("IO_3VIO_PINS", 48), dd_int("RXBIAS_BANKS", 4), dd_int("RXBIAS_WINDOW", 2)})}),
          m_row(configuration_from_table({serenta_device_field()}))
    {
        m_manager.no_rows(s_io_rows);
    }

    // By default a row is an input of a standard without RX bias, so the 3VIO tests need to give
    // just the bank and the pins.
    void add_row(const std::string& bank,
                 int pins,
                 const std::string& standard = "1_2",
                 const std::string& direction = "INPUT")
    {
        m_manager.add_row(s_io_rows, {io_string("bank", bank), io_int("pin_count", pins), io_string("io_std", standard),
                                      io_string("pin_dir", direction)});
    }

    // The manager defaults to null so that its absence can be tested. The paths are moved into the
    // call, so they are built anew each time.
    std::string unused_3vio(PE_MANAGER_INTERFACE* manager = nullptr)
    {
        std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> paths;
        paths.push_back(serenta_device_path({"IO_3VIO_PINS"}));
        return count_of("wv_3vio_count_unused", *m_row, {{"bank", p_string("3A")}}, manager, std::move(paths));
    }

    // The paths are told apart by position, banks first and window second; path_count leaves out
    // the later ones to provoke the failure.
    std::string unused_rxbias(const std::string& pes_per_bank = "2", unsigned path_count = 2)
    {
        std::vector<std::unique_ptr<MDEV_DATA_BRANCH_PATH_CFG_BASED>> paths;
        if (path_count >= 1)
            paths.push_back(serenta_device_path({"RXBIAS_BANKS"}));
        if (path_count >= 2)
            paths.push_back(serenta_device_path({"RXBIAS_WINDOW"}));
        return count_of("wv_rxbias_count_unused", *m_row,
                        one_element_type() +
                            NAMED_TEXTS{{"pes_per_bank", p_unsigned(pes_per_bank)}, {"offset", p_unsigned("2")}},
                        &m_manager, std::move(paths));
    }

    // Declared first and therefore destroyed last, after the row and the manager.
    LOADED_DEVICE_DATA m_device_data;
    std::unique_ptr<ZAN_CONFIGURATION> m_row;
    TABLE_PE_MANAGER m_manager;
};

TEST_F(WvUnusedIoElements, ThreeVioElementsLeftByTheBanksRows)
{
    // Without any rows the device's full 48 pins are left over.
    EXPECT_EQ(unused_3vio(&m_manager), "48");
    add_row("3A", 30);
    add_row("2A", 100);
    add_row("3a", 100);
    add_row("3A", 10);
    // Only the two rows of exactly "3A" count: 48 - 30 - 10 = 8. The 200 pins of the other two
    // would have left none.
    EXPECT_EQ(unused_3vio(&m_manager), "8");
    add_row("3A", 10);
    EXPECT_EQ(unused_3vio(&m_manager), "0");
    add_row("3A", 10);
    // 60 pins are now used out of 48, and the result stays at 0 instead of going negative or
    // wrapping around.
    EXPECT_EQ(unused_3vio(&m_manager), "0");

    m_manager.short_fields = {"bank"};
    EXPECT_EQ(unused_3vio(&m_manager), "!bank_list.size() == num_rows");
    EXPECT_EQ(unused_3vio(nullptr), "!pe_manager != nullptr");
    // Cleared so that the next failure comes from the negative pin count and not from the short
    // list.
    m_manager.short_fields.clear();
    add_row("3A", -1);
    EXPECT_EQ(unused_3vio(&m_manager), "!An I/O row has a negative pin count (-1).");
}

TEST_F(WvUnusedIoElements, RxBiasElementsLeftInTheWindow)
{
    // Four pins of POD12 need one element; the window holds elements 2 and 3.
    struct CASE
    {
        int used;
        std::string expected;
    };
    // Used elements fill up from 0, so 0 to 2 of them leave both places of the window free, 3 take
    // element 2, and 4 or more leave nothing.
    for (const CASE& c : std::vector<CASE>{{0, "2"}, {1, "2"}, {2, "2"}, {3, "1"}, {4, "0"}, {5, "0"}, {8, "0"}})
    {
        // The manager lives as long as the fixture, so rows of the previous case would otherwise
        // add up.
        m_manager.clear_rows();
        add_row("2A", 4 * c.used, "POD12");
        // Rows of any bank count; outputs and standards without RX bias do not.
        add_row("9Z", 0, "POD12");
        // Each of these two rows would add 10 elements if it counted, filling the window in every
        // case.
        add_row("2A", 40, "1_2");
        add_row("2A", 40, "POD12", "OUTPUT");
        EXPECT_EQ(unused_rxbias(), c.expected) << c.used;
    }

    EXPECT_EQ(unused_rxbias("0"), "!pes_per_bank > 0");
    // With just the first path the rule must refuse to run, as it needs both the bank count and
    // the window.
    EXPECT_EQ(unused_rxbias("2", 1), "!(mdev_data_paths.size() == EXPECTED_MDEV_PARAMS)");
    m_manager.short_fields = {"pin_dir"};
    EXPECT_EQ(unused_rxbias(), "!dir_list.size() == num_rows");
    m_manager.short_fields = {"io_std"};
    EXPECT_EQ(unused_rxbias(), "!io_std_list.size() == num_rows");
}

TEST(IoResourceCountsWv, AllNineRulesAreRegistered)
{
    auto row = gpio_row("yes", 4);
    for (const std::string name :
         {"wv_io48_tile_multi_type_count", "wv_io_lane_multi_type_count", "wv_io_ioereg_pnr_x2_count",
          "wv_io_ioereg_pnr_x2_count_reva", "wv_io_pin_count", "wv_ioereg_struct_count", "wv_rxbias_count",
          "wv_3vio_count_unused", "wv_rxbias_count_unused"})
    {
        // No parameters are passed, so a rule may well fail here. That is accepted: the test looks
        // only for the message of a rule name without an implementation.
        const std::string outcome = count_of(name, *row, {});
        EXPECT_EQ(outcome.find("not implemented"), std::string::npos) << name << ": " << outcome;
    }
}
