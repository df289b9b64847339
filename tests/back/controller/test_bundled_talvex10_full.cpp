// The bundled full Talvex 10 design (data/samples/talvex10_full.wtr) opened
// through the controller as a front end opens it: a part with an in-package
// memory stack and a VID core rail, a DDR4 interface whose I/O and PLL rows
// the IO-IP page generated, memory-stack channels, transceivers and the
// junction temperature computed from the ambient temperature. It must open
// without a message, compute plausible figures on every page it uses, and
// come back with the same figures after saving, resetting and opening.

#include "configuration_mapping_rules.h"
#include "controller.h"
#include "field_type_id.h"
#include "field_value.h"
#include "gui_group_description.h"
#include "kazrin/pe_manager_kz.h"
#include "model.h"
#include "pe_mapping_rules.h"
#include "pe_type_id.h"
#include "range.h"
#include "thermal_result.h"
#include "worksheet.h"
#include "zan_architecture.h"
#include "zan_configuration.h"

#include "controller_test_access.h"
#include "current_dir.h"
#include "scoped_env.h"
#include "talvex10_design_test.h"
#include "temp_dir.h"

#include "hrx_utn/utn_micro_tnodes.h"
#include "pwx_pe/pe.h"
#include "pwx_pe/pe_vid_calculator.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
const std::string s_data_dir = std::string(WTR_TEST_SOURCE_DIR) + "/../data";
const std::string s_full_design = s_data_dir + "/samples/talvex10_full.wtr";
// The module text that the IO-IP page gave its one interface.
const std::string s_interface = "DDR4 SDRAM (HMC)1";

class BundledTalvex10Full : public TALVEX10_DESIGN_TEST
{
protected:
    BundledTalvex10Full() { m_opened = push({"button_push", "import", QString::fromStdString(s_full_design)}); }

    // Pushes a message and pulls every answer; returns the kinds of the
    // answers.
    std::vector<QString> push(const QStringList& items)
    {
        TALVEX10_DESIGN_TEST::push(items);
        return pull_all();
    }

    const RANGE& range(const std::string& page, const std::string& name)
    {
        return *model().get_worksheet(page)->get_range(name);
    }
    // The rows of a page whose module column holds the text.
    std::vector<unsigned> rows_of(const std::string& page, const std::string& module_range, const std::string& module)
    {
        std::vector<unsigned> rows;
        const RANGE& modules = range(page, module_range);
        for (unsigned row = 0; row < modules.get_height(); ++row)
            if (modules.get(row, 0) == module)
                rows.push_back(row);
        return rows;
    }
    // The Report's current of every external rail, by rail name (summed
    // over the voltages the Report lists for it).
    std::map<std::string, double> rail_currents()
    {
        std::map<std::string, double> currents;
        const GUI_GROUP_DESCRIPTION& rails =
            *model().get_worksheet("Report")->get_group_description("power_supply_currents");
        for (auto supply = rails.supplies_begin(); supply != rails.supplies_end(); ++supply)
            currents[supply->name] += manager()
                                          .get_field_value_per_supply(FIELD_TYPE_ID("report_rails", "current"),
                                                                      "report_rail_currents", *supply)
                                          ->get_value_double();
        return currents;
    }

    std::vector<QString> m_opened;
};

TEST_F(BundledTalvex10Full, OpensOnItsStackedMemoryPartWithoutAMessage)
{
    EXPECT_NE(std::find(m_opened.begin(), m_opened.end(), "data_imported"), m_opened.end());
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    for (const auto& [name, expected] :
         std::vector<std::pair<std::string, std::string>>{{"Device", "T10H011"},
                                                          {"XCVRGrade", "Grade 1"},
                                                          {"Package", "PK45B (45 mm, 1760 balls)"},
                                                          {"TempGrade", "Extended"},
                                                          {"Main_VCCLVoltage", "0.90 V"},
                                                          {"Main_VIDEnabled", "On"},
                                                          {"Main_TjMode", "Computed"}})
        EXPECT_EQ(text("Main", name), expected) << name;
    EXPECT_TRUE(manager().has_thermal_model());
}

TEST_F(BundledTalvex10Full, EveryPageItUsesDrawsPowerWithinTheDevicesTotal)
{
    // The pages give their power at the rail voltages before the VID savings,
    // so they are compared with the total before the savings.
    const double total = number("Report", "Main_TotalPower_Before_VID");
    EXPECT_LT(number("Report", "Main_TotalPower"), total);
    EXPECT_GT(total, 10.0);
    EXPECT_LT(total, 150.0);
    const double leakage = number("Report", "Main_StaticPower");
    EXPECT_GT(leakage, 0.5);
    EXPECT_LT(leakage, total);

    double pages = 0.0;
    for (const auto& [page, name] : std::vector<std::pair<std::string, std::string>>{{"Logic", "LogicTotalPower"},
                                                                                     {"RAM", "RAMTotalPower"},
                                                                                     {"DSP", "DSPTotalPower"},
                                                                                     {"Clock", "ClockTotalPower"},
                                                                                     {"IO", "IOTotalPower"},
                                                                                     {"XCVR", "HSSITotalXCVRPower"}})
    {
        const double power = number(page, name);
        EXPECT_GT(power, 0.0) << page;
        pages += power;
    }
    EXPECT_LT(pages, total);
    // The logic rows, the largest consumer, each draw their share.
    for (unsigned row = 0; row < 4; ++row)
        EXPECT_GT(number("Logic", "LogicRowPower", row), 0.0) << text("Logic", "LOGICUSERINPUT_MODULE", row);
}

// Each kind of block beside the logic draws the power of its kind at the
// design's clocks, rates and toggles: a row's power over its block count.
TEST_F(BundledTalvex10Full, EachBlockDrawsThePowerOfItsKind)
{
    struct ROW_CASE
    {
        const char* page;
        const char* power;
        unsigned row;
        const char* count;
        double min_watts;
        double max_watts;
    };
    const std::vector<ROW_CASE> cases = {
        // 20-kbit memory blocks at 350 and 400 MHz.
        {"RAM", "RAMRowPower", 0, "RAMBlocks", 1e-3, 4e-3},
        {"RAM", "RAMRowPower", 1, "RAMBlocks", 1e-3, 4e-3},
        // 18x19 multipliers (two to a block) at 350 MHz, 27x27 ones at 200 MHz.
        {"DSP", "DSPRowPower", 0, "DSPBlocks", 1.5e-3, 5e-3},
        {"DSP", "DSPRowPower", 1, "DSPBlocks", 3e-3, 10e-3},
        // The destinations of the 400 MHz core clock.
        {"Clock", "ClockRowPower", 0, "ClockFanout", 3e-6, 2e-5},
        // Fractional PLLs at a 2.8 GHz VCO, the interface's I/O PLLs at 1066 MHz,
        // both on the 1.8 V analog supply.
        {"PLL", "PLLRowPower", 0, "PLLUSERINPUT_NUM_BLOCKS", 10e-3, 50e-3},
        {"PLL", "PLLRowPower", 1, "PLLUSERINPUT_NUM_BLOCKS", 5e-3, 20e-3},
        // Ethernet lanes at 25.78 Gbps, PCIe lanes at 8 Gbps.
        {"XCVR", "XCVRRowPower", 0, "XCVRChannels", 0.15, 0.3},
        {"XCVR", "XCVRRowPower", 1, "XCVRChannels", 0.06, 0.12},
        // The interface's 32 DQ pins at 1.2 V.
        {"IO", "IORowPower", 2, "IOUSERINPUT_BIDIR_PINS", 1e-3, 5e-3},
    };
    ASSERT_EQ(text("IO", "IOUSERINPUT_USER_COMMENTS", 2), "mem_dq Pin(s)");
    for (const ROW_CASE& row_case : cases)
    {
        const double blocks = number(row_case.page, row_case.count, row_case.row);
        ASSERT_GT(blocks, 0.0) << row_case.page << " " << row_case.row;
        const double per_block = number(row_case.page, row_case.power, row_case.row) / blocks;
        EXPECT_GE(per_block, row_case.min_watts) << row_case.page << " " << row_case.row;
        EXPECT_LE(per_block, row_case.max_watts) << row_case.page << " " << row_case.row;
    }
    // In all, the memory blocks and the transceivers draw watts.
    EXPECT_GT(number("RAM", "RAMTotalPower"), 0.5);
    EXPECT_GT(number("XCVR", "HSSITotalXCVRPower"), 1.0);
}

// The IO-IP page's DDR4 interface: its I/O and PLL rows were generated and
// saved with the design, so opening it neither loses nor repeats them, and
// choosing the type again gives the same rows in the same places.
TEST_F(BundledTalvex10Full, TheMemoryInterfaceKeepsItsGeneratedRows)
{
    ASSERT_EQ(text("IO-IP", "IPUSERINPUT_MODULE"), s_interface);
    EXPECT_EQ(text("IO-IP", "IPUSERINPUT_IP_TYPE"), "DDR4 SDRAM (HMC)");
    EXPECT_FALSE(text("IO-IP", "IPUSERINPUT_TAG").empty());

    const std::vector<unsigned> io_rows = rows_of("IO", "IOUSERINPUT_MODULE", s_interface);
    std::vector<std::string> labels;
    for (const unsigned row : io_rows)
        labels.push_back(text("IO", "IOUSERINPUT_USER_COMMENTS", row));
    EXPECT_EQ(labels, (std::vector<std::string>{"mem_dq Pin(s)", "mem_dqs Pin(s)", "mem_dbi Pin(s)",
                                                "Memory address and controller Pin(s)", "mem_ck Pin(s)",
                                                "pll_ref_clk Pin", "oct_rzqin Pin"}));
    // 32 data pins in four byte lanes, a strobe pair and a bus-inversion pin
    // per lane.
    ASSERT_EQ(io_rows.size(), 7u);
    EXPECT_EQ(text("IO", "IOUSERINPUT_BIDIR_PINS", io_rows[0]), "32");
    EXPECT_EQ(text("IO", "IOUSERINPUT_BIDIR_PINS", io_rows[1]), "8");
    EXPECT_EQ(text("IO", "IOUSERINPUT_BIDIR_PINS", io_rows[2]), "8");
    // The data pins draw power of their own.
    EXPECT_GT(number("IO", "IOBlockPower", io_rows[0]), 0.0);

    const std::vector<unsigned> pll_rows = rows_of("PLL", "PLLUSERINPUT_MODULE", s_interface);
    ASSERT_EQ(pll_rows.size(), 1u);
    EXPECT_EQ(text("PLL", "PLLUSERINPUT_TYPE", pll_rows[0]), "IO PLL");
    EXPECT_EQ(text("PLL", "PLLUSERINPUT_VCO_FREQ", pll_rows[0]), "1066");

    // The type chosen again: the same rows, nothing reported.
    const unsigned io_height = range("IO", "IOUSERINPUT_MODULE").get_height();
    edit("IPUSERINPUT_IP_TYPE", 0, " ");
    EXPECT_TRUE(rows_of("IO", "IOUSERINPUT_MODULE", s_interface).empty());
    edit("IPUSERINPUT_IP_TYPE", 0, "DDR4 SDRAM (HMC)");
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_EQ(rows_of("IO", "IOUSERINPUT_MODULE", s_interface), io_rows);
    EXPECT_EQ(rows_of("PLL", "PLLUSERINPUT_MODULE", s_interface), pll_rows);
    EXPECT_EQ(range("IO", "IOUSERINPUT_MODULE").get_height(), io_height);
}

// The interface's rows with input pins only (reference clock, calibration
// pin) or output pins only (address and command, memory clock) hold their
// count in the pin column of its direction, which the I/O element counts and
// the bank-capacity check read, as saved and as the IO-IP page generates
// them again: each row draws power, and the IO page's total is the sum of
// its rows.
TEST_F(BundledTalvex10Full, TheInterfacesInputAndOutputRowsDrawPower)
{
    struct ROW_CASE
    {
        std::size_t index;
        const char* label;
        const char* inputs;
        const char* outputs;
    };
    const std::vector<ROW_CASE> cases = {{3, "Memory address and controller Pin(s)", "0", "27"},
                                         {4, "mem_ck Pin(s)", "0", "1"},
                                         {5, "pll_ref_clk Pin", "1", "0"},
                                         {6, "oct_rzqin Pin", "1", "0"}};
    const auto row_powers = [this](const std::vector<unsigned>& rows) {
        double sum = 0.0;
        for (const unsigned row : rows)
            sum += number("IO", "IORowPower", row);
        return sum;
    };
    std::vector<unsigned> io_rows;
    double total = 0.0;
    for (const char* state : {"as saved", "generated again"})
    {
        SCOPED_TRACE(state);
        if (std::string(state) == "generated again")
        {
            edit("IPUSERINPUT_IP_TYPE", 0, " ");
            edit("IPUSERINPUT_IP_TYPE", 0, "DDR4 SDRAM (HMC)");
            EXPECT_EQ(take_displays(), std::vector<std::string>());
        }
        io_rows = rows_of("IO", "IOUSERINPUT_MODULE", s_interface);
        ASSERT_EQ(io_rows.size(), 7u);
        for (const ROW_CASE& row_case : cases)
        {
            const int row = static_cast<int>(io_rows[row_case.index]);
            SCOPED_TRACE(row_case.label);
            ASSERT_EQ(text("IO", "IOUSERINPUT_USER_COMMENTS", row), row_case.label);
            EXPECT_EQ(text("IO", "IOUSERINPUT_INPUT_PINS", row), row_case.inputs);
            EXPECT_EQ(text("IO", "IOInputPinCount", row), row_case.inputs);
            EXPECT_EQ(text("IO", "IOUSERINPUT_OUTPUT_PINS", row), row_case.outputs);
            EXPECT_EQ(text("IO", "IOOutputPinCount", row), row_case.outputs);
            EXPECT_GT(number("IO", "IOBlockPower", row), 0.0);
            EXPECT_GT(number("IO", "IORowPower", row), 0.0);
        }
        // 27 address and command pins at half the memory clock draw more
        // than the single memory clock pin.
        EXPECT_GT(number("IO", "IORowPower", io_rows[3]), number("IO", "IORowPower", io_rows[4]));

        std::vector<unsigned> all_rows(range("IO", "IORowPower").get_height());
        for (unsigned row = 0; row < all_rows.size(); ++row)
            all_rows[row] = row;
        const double page_total = number("IO", "IOTotalPower");
        EXPECT_NEAR(page_total, row_powers(all_rows), 1e-5);
        if (total != 0.0)
        {
            EXPECT_NEAR(page_total, total, 1e-9);
        }
        total = page_total;
    }

    // Without the interface the page loses exactly its rows' power.
    const double interface = row_powers(io_rows);
    const double device = number("Report", "Main_TotalPower_Before_VID");
    edit("IPUSERINPUT_IP_TYPE", 0, " ");
    EXPECT_NEAR(number("IO", "IOTotalPower"), total - interface, 1e-5);
    EXPECT_LT(number("Report", "Main_TotalPower_Before_VID"), device);
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

// The interface's pins fill the bank type of its rows: its 78 pins (48
// bidirectional data, strobe and bus-inversion pins, 28 outputs and 2
// inputs) with those of the design's other rows, plus pins added on a free
// row up to the bank type's capacity, pass; one pin more reports on the IO
// page.
TEST_F(BundledTalvex10Full, TheInterfacesPinsCountAgainstTheirBankType)
{
    const std::vector<unsigned> io_rows = rows_of("IO", "IOUSERINPUT_MODULE", s_interface);
    ASSERT_EQ(io_rows.size(), 7u);
    const std::string bank = text("IO", "IOBank", io_rows[0]);
    const auto pins = [this](unsigned row) {
        return std::stoi(text("IO", "IOUSERINPUT_INPUT_PINS", row)) +
               std::stoi(text("IO", "IOUSERINPUT_OUTPUT_PINS", row)) +
               std::stoi(text("IO", "IOUSERINPUT_BIDIR_PINS", row));
    };
    int interface_pins = 0;
    for (const unsigned row : io_rows)
    {
        EXPECT_EQ(text("IO", "IOBank", row), bank) << row;
        interface_pins += pins(row);
    }
    ASSERT_EQ(interface_pins, 78);
    // The other rows of the bank type, by the counts the check reads.
    const unsigned height = range("IO", "IOUSERINPUT_MODULE").get_height();
    int other_pins = 0;
    for (unsigned row = 0; row < height; ++row)
        if (std::find(io_rows.begin(), io_rows.end(), row) == io_rows.end() && text("IO", "IOBank", row) == bank)
            other_pins += pins(row);

    // The last row is a free one; a huge count there gives the capacity.
    const int free_row = static_cast<int>(height) - 1;
    ASSERT_EQ(text("IO", "IOUSERINPUT_MODULE", free_row), "");
    ASSERT_EQ(text("IO", "IOBank", free_row), bank);
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
    edit("IOUSERINPUT_BIDIR_PINS", free_row, "100000");
    const std::string errors = text("IO", "IO_Errors");
    const std::string supports = "which only supports ";
    const std::size_t at = errors.find(supports);
    ASSERT_NE(at, std::string::npos) << errors;
    const int capacity = std::stoi(errors.substr(at + supports.size()));
    ASSERT_GT(capacity, interface_pins + other_pins);

    const int room = capacity - interface_pins - other_pins;
    edit("IOUSERINPUT_BIDIR_PINS", free_row, QString::number(room));
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
    edit("IOUSERINPUT_BIDIR_PINS", free_row, QString::number(room + 1));
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (1):\n\n" + errors.substr(errors.find("Error: ")));
    edit("IOUSERINPUT_BIDIR_PINS", free_row, "0");
    EXPECT_EQ(text("IO", "IO_Errors"), "Errors (0)");
}

// Memory code "J" of the part: one stack, at the bottom. Channels 0 and 1
// use both pseudo channels, channel 2 both, channel 3 one (the other idles):
// seven active pseudo channels, both channel pairs in full use (two physical
// layers each); the code does not double the stack's parts. The stack
// summary, which holds the part's code, builds these elements once for the
// design from every channel row; the channel rows build none.
TEST_F(BundledTalvex10Full, TheMemoryStackSummaryBuildsTheBottomStacksElementsOnce)
{
    ASSERT_EQ(rows_of("HBM", "HBMCode", "J").size(), 4u);
    ZAN_CONFIGURATION* stacks = manager().get_configuration("hbm_summary", 0);
    EXPECT_EQ(stacks->get_field_value(FIELD_TYPE_ID("hbm", "device_code"))->value_to_string(), "J");
    const ZAN_ARCHITECTURE& architecture = *ZAN_ARCHITECTURE::get_architecture(ZAN_FAMILY::KAZRIN);
    const CONFIGURATION_MAPPING_RULES& rules = *architecture.get_configuration_mapping_rules("hbm_summary");
    const std::map<std::string, unsigned> expected = {
        {"hbm_top:hbm_top", 0},          {"hbm_top:hbm_e2", 0},        {"hbm_top:hbm_phy", 0},
        {"hbm_top:hbm_dram_tsv", 0},     {"hbm_top:hbm_dram_bank", 0}, {"hbm_bottom:hbm_bottom", 1},
        {"hbm_bottom:hbm_e2", 1},        {"hbm_bottom:hbm_phy", 4},    {"hbm_bottom:hbm_dram_tsv", 16},
        {"hbm_bottom:hbm_dram_bank", 7}, {"hbm_top:hbm_ctrl", 0},      {"hbm_top:hbm_pc", 0},
        {"hbm_bottom:hbm_ctrl", 1},      {"hbm_bottom:hbm_pc", 7},
    };
    std::map<std::string, unsigned> counted;
    std::map<std::string, unsigned> built;
    const auto& elements = manager().get_power_elements();
    ASSERT_EQ(elements.count("hbm_summary"), 1u);
    for (const char* stack : {"hbm_top", "hbm_bottom"})
        for (const char* type : {stack, "hbm_e2", "hbm_phy", "hbm_dram_tsv", "hbm_dram_bank", "hbm_ctrl", "hbm_pc"})
        {
            const PE_TYPE_ID pe_type(stack, type);
            counted[pe_type.to_string()] =
                rules.get_existing(pe_type).instance_count->get_count(stacks, nullptr, &pe_type, &manager());
            unsigned instances = 0;
            for (const auto& group : elements.at("hbm_summary").at(0))
                if (group.pe->get_top_level_type() == pe_type.top_level_type && group.pe->get_type() == pe_type.type)
                    instances += group.instances;
            built[pe_type.to_string()] = instances;
        }
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(built, expected);
    for (unsigned row = 0; row < manager().get_configuration_count("hbm_row_configuration"); ++row)
    {
        const auto rows = elements.find("hbm_row_configuration");
        if (rows == elements.end() || rows->second.count(row) == 0)
            continue;
        EXPECT_TRUE(rows->second.at(row).empty()) << row;
    }
}

// The bottom stack at 1000 MHz: its elements sit on the stack's own heat
// source and its two rails, and draw on the order of a few tenths of a watt
// per channel; the stack's supply carries the current in the Report.
// Switching channels off takes their share away, and a lower clock lowers the
// stack's power.
TEST_F(BundledTalvex10Full, TheMemoryStackDrawsPowerOnItsOwnRailsAndHeatSource)
{
    const double stack = number("HBM", "HBMTotalPower");
    // Four channels in use: 0.1 to 0.5 W each.
    EXPECT_GT(stack, 4 * 0.1);
    EXPECT_LT(stack, 4 * 0.5);
    EXPECT_LT(stack, number("Report", "Main_TotalPower"));
    // The power summary's memory-stack row shows the page's power.
    EXPECT_NEAR(number("Report", "Main_HBMTotalPower"), stack, 1e-3 * stack);
    for (const auto& group : manager().get_power_elements().at("hbm_summary").at(0))
    {
        const PE& element = *group.pe;
        const std::string name = element.get_name();
        EXPECT_EQ(element.get_global_heat_source(), PE_GLOBAL_HEAT_SOURCE("HBM_BOT0")) << name;
        EXPECT_EQ(element.get_power_supplies().size(), 2u) << name;
    }
    const THERMAL_RESULT& nominal = manager().get_thermal_result_set(THERMAL_LEVEL::NOM);
    EXPECT_GT(nominal.temperatures_per_hs.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("HBM_BOT0"), PE_LOCAL_HEAT_SOURCE(""), -1)),
              number("Thermal", "ThermalTA"));

    // The stack's leakage is part of the device's leakage tree, on both
    // stack rails.
    std::map<std::string, unsigned> leakage_rails;
    for (const auto& group : manager().get_power_elements().at(manager().get_thermal_calculations_config_type()).at(0))
        for (const auto& supply : group.pe->get_power_supplies())
            ++leakage_rails[utn_get_debug_string(supply.first)];
    EXPECT_GT(leakage_rails["vccio_uib"], 0u);
    EXPECT_GT(leakage_rails["vccm_word"], 0u);

    // The stack's current under the Report's VCCHBM, which feeds both stack
    // rails: at 1.2 V it carries the stack's power and the stack's share of
    // the device leakage, which is not more than the stack's own power.
    const double hbm_current = rail_currents().at("vcchbm");
    EXPECT_GT(hbm_current * 1.2, stack);
    EXPECT_LT(hbm_current * 1.2, 2.0 * stack);

    // Channels 2 and 3 off: one channel pair, three pseudo channels.
    for (const int row : {2, 3})
    {
        edit("HBMPattern0", row, "Off");
        edit("HBMPattern1", row, "Off");
    }
    const double two_channels = number("HBM", "HBMTotalPower");
    EXPECT_LT(two_channels, stack);
    EXPECT_GT(two_channels, 2 * 0.1);
    // Half the clock, less dynamic power.
    edit("HBMUSERINPUT_HBM1_FREQUENCY", 0, "500");
    EXPECT_LT(number("HBM", "HBMTotalPower"), two_channels);
    // The top stack's clock drives nothing on this part.
    const double bottom_only = number("HBM", "HBMTotalPower");
    edit("HBMUSERINPUT_HBM0_FREQUENCY", 0, "1600");
    EXPECT_NEAR(number("HBM", "HBMTotalPower"), bottom_only, 1e-3);
    EXPECT_EQ(take_displays(), std::vector<std::string>());
}

// VID on the stacked-memory part (base device KZ2, speed grade 2): the core
// rail runs at the 880 mV step and saves power, which the Report shows.
TEST_F(BundledTalvex10Full, VidRunsTheCoreRailAtThePartsStepAndSavesPower)
{
    EXPECT_EQ(manager().get_vid_rails(), std::vector<UTN_MICRO_TNODES_ENUM>{3036});
    const PE_VID_CALCULATOR& calculator = manager().get_vid_calculator();
    ASSERT_TRUE(calculator.has_result());
    EXPECT_EQ(calculator.get_max_calculated_vid_voltage_in_mv(), 880);
    const double savings = manager().get_vid_power_savings();
    EXPECT_GT(savings, 0.0);
    const double before = number("Report", "Main_TotalPower_Before_VID");
    const double after = number("Report", "Main_TotalPowerAfterVID");
    EXPECT_NEAR(before - after, savings, PE_MANAGER_KZ::s_vid_power_tolerance_w);
    EXPECT_NEAR(number("Report", "Main_VIDPowerSavings"), -savings, 1e-3);
    // A few per cent of the total, not more.
    EXPECT_LT(savings, 0.2 * before);
}

// The junction from the ambient temperature (35 °C) and the case-to-air
// resistance: above the ambient, below the part's limit, and the leakage
// elements of the core die at it.
TEST_F(BundledTalvex10Full, TheJunctionTemperatureLiesBetweenTheAmbientAndThePartsLimit)
{
    ASSERT_EQ(text("Thermal", "ThermalCalcMode"), "Find TJ from TA and Psi CA");
    ASSERT_TRUE(manager().is_thermal_solution_valid(THERMAL_LEVEL::NOM));
    const double ambient = number("Thermal", "ThermalTA");
    const double junction = number("Thermal", "ThermalJunctionTemp", 1);
    EXPECT_GT(junction, ambient + 5.0);
    EXPECT_LT(junction, number("Thermal", "ThermalTJMAX"));
    const THERMAL_RESULT& nominal = manager().get_thermal_result_set(THERMAL_LEVEL::NOM);
    const double core =
        nominal.temperatures_per_hs.at(PE_HS_ID(PE_GLOBAL_HEAT_SOURCE("u0"), PE_LOCAL_HEAT_SOURCE(""), -1));
    EXPECT_NEAR(junction, core, 1e-3);
    for (const auto& group : manager().get_power_elements().at(manager().get_thermal_calculations_config_type()).at(0))
        EXPECT_GT(group.pe->get_temperature(), ambient) << group.pe->get_name();
}

// The Report's rail currents under the external rail names: the core, I/O
// and transceiver rails carry current, none is negative, and the core
// rail's current is its share of the total at its voltage.
TEST_F(BundledTalvex10Full, TheReportCarriesTheCurrentsOfTheRailsInUse)
{
    const std::map<std::string, double> currents = rail_currents();
    for (const auto& [rail, current] : currents)
        EXPECT_GE(current, 0.0) << rail;
    for (const char* rail : {"vccl", "vccio", "vccpt", "vccert", "vcceht"})
    {
        ASSERT_EQ(currents.count(rail), 1u) << rail;
        EXPECT_GT(currents.at(rail), 0.0) << rail;
    }
    // Most of the power is the core's: at 0.9 V its current is more than
    // half the total power's.
    EXPECT_GT(currents.at("vccl") * 0.9, 0.5 * number("Report", "Main_TotalPower_Before_VID"));
}

// Saved, reset and opened again: every cell the front end holds, outputs
// included, comes back as it was, without a message.
TEST_F(BundledTalvex10Full, SavingResettingAndOpeningGivesTheSameOutputs)
{
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const CELLS opened = m_cells;
    ASSERT_GT(opened.size(), 100u);
    const double total = number("Report", "Main_TotalPower");

    const QString file = QString::fromStdString((m_work.path() / "saved.wtr").string());
    const std::vector<QString> saved = push({"button_push", "export_zan", file});
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.front(), "data_exported");

    push({"button_push", "reset"});
    EXPECT_NE(text("Main", "Device"), "T10H011");
    EXPECT_TRUE(rows_of("IO", "IOUSERINPUT_MODULE", s_interface).empty());

    const std::vector<QString> again = push({"button_push", "import", file});
    EXPECT_NE(std::find(again.begin(), again.end(), "data_imported"), again.end());
    EXPECT_EQ(take_displays(), std::vector<std::string>());
    EXPECT_DOUBLE_EQ(number("Report", "Main_TotalPower"), total);
    for (const auto& [name, rows] : opened)
        for (const auto& [row, cell] : rows)
            EXPECT_EQ(m_cells[name][row], cell) << name.toStdString() << " " << row;
}

// The stacks follow the part chosen on the Main page: the two-stack part
// (code "C") builds both stacks, the idle top one included, without a
// message; the parts without a stack draw nothing on the HBM page.
TEST_F(BundledTalvex10Full, TheMemoryStacksFollowThePartsCode)
{
    const double one_stack = number("HBM", "HBMTotalPower");
    // Only the stacked part's own rail set has a VID default; VID goes off
    // before other parts are chosen.
    edit("Main_VIDEnabled", 0, "Off");
    ASSERT_EQ(take_displays(), std::vector<std::string>());
    const FIELD_TYPE_ID code("hbm", "device_code");
    const std::vector<std::tuple<std::string, std::string, bool, bool>> cases = {
        // part, code, top stack, bottom stack
        {"T10H027", "C", true, true},
        {"T10M027", "0", false, false},
        {"T10M016", "0", false, false},
        {"T10H011", "J", false, true},
    };
    for (const auto& [part, part_code, top, bottom] : cases)
    {
        SCOPED_TRACE(part);
        edit("Device", 0, QString::fromStdString(part));
        EXPECT_EQ(take_displays(), std::vector<std::string>());
        EXPECT_EQ(manager().get_configuration("hbm_summary", 0)->get_field_value(code)->value_to_string(), part_code);
        std::map<std::string, bool> stacks = {{"hbm_top", false}, {"hbm_bottom", false}};
        for (const auto& group : manager().get_power_elements().at("hbm_summary").at(0))
            for (auto& [stack, built] : stacks)
                if (group.pe->get_top_level_type() == PE_TYPE_ID(stack, stack).top_level_type)
                    built = true;
        EXPECT_EQ(stacks.at("hbm_top"), top);
        EXPECT_EQ(stacks.at("hbm_bottom"), bottom);
        const double power = number("HBM", "HBMTotalPower");
        if (!top && !bottom)
            EXPECT_EQ(power, 0.0);
        else if (top)
            EXPECT_GT(power, one_stack);
        else
            EXPECT_NEAR(power, one_stack, 1e-3);
    }
}

} // namespace
