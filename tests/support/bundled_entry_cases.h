/*
 * Lets tests put an out-of-range or non-numeric entry into a design text and then look for the
 * warning an import gives for it. The table supplies the data: its text members name the place of
 * a field in the design file and in the warnings. A test takes one case and an entry, passes both
 * with the sample's text to with_entry, imports the result, and hands the warnings with the same
 * case and entry to warns_of. The functions keep no state between calls; what links them is that
 * the design counts rows by position from 0 while the warnings number them from 1.
 */
#pragma once

// The input fields of both bundled architectures with an entry just below
// and just above each one's range, on the bundled samples: shared by the
// tests that enter them in the window and those that run a design holding
// them through the batch conversion.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace bundled_entries
{
// One bundled architecture as the cases refer to it. Cases hold a pointer to one of the two
// objects below, and that address is its identity, so a copy with the same texts would not count
// as the same family.
struct FAMILY
{
    // Text for people to read; the functions here tell families apart by address and not by this
    // name.
    const char* m_name;
    // A bare file name without a folder, so whoever opens the sample has to put the folder of the
    // samples in front of it.
    const char* m_sample;
};

// Both families stand before the table because its rows take their addresses.
const FAMILY s_talvex10 = {"Talvex 10", "talvex10_sample.wtr"};
const FAMILY s_serenta = {"Serenta", "serenta_sample.wtr"};

// One input field: where it is shown, the name its messages use, and an
// entry just below and just above its range (the text entry is the same for
// all). The design file holds the row as the n-th line of its group.
struct ENTRY_CASE
{
    // Points at one of the two family objects above and owns nothing; shown_by_window compares
    // this pointer itself.
    const FAMILY* m_family;
    // The worksheet name exactly as the heading of the import warnings spells it. A different
    // spelling makes warns_of find no section and return false.
    const char* m_page;
    // The second cell of a design line, as in "BLOCK,ram_row_group,...". One page can have several
    // groups, such as logic_row_group and lutram_row_group on Logic, and rows are counted within
    // one group.
    const char* m_group;
    // The cell that stands directly before the value in the design line. Both families use many of
    // the same names with different limits, so a range name identifies a case only together with
    // its family: RAMWidth has 1025 as its upper entry in one and 41 in the other.
    const char* m_range;
    // Counted from 0 among the lines of the group, so 1 means the group's second line and "Row 2:
    // " in the warnings. A value above 0 needs a design that already has that many lines of the
    // group, as with_entry adds a line only for row 0.
    int m_row;
    // Compared byte for byte with the quoted name in a warning, including units and signs such as
    // "(°C)", so it has to change together with the label that the messages show.
    const char* m_field_name;
    // Kept as text and not as a number, because the same characters go into the design and are
    // later searched for in the warning: "-50%", "-0.1" and "-1e-12" would not survive a
    // conversion unchanged.
    const char* m_below;
    // The first handy value past the upper limit, written in the unit of the field: "101%" where
    // the field takes percent, "1.1" where it takes a fraction. If a limit in the bundled data is
    // raised, this entry may become valid and no warning would follow.
    const char* m_above;
};

// Whether the window of the family shows the field's page: the Serenta
// window has no HBM page, whose rows a design file's import does not read.
inline bool shown_by_window(const ENTRY_CASE& entry)
{
    // The family is compared by address, but the page by content: comparing two character pointers
    // would not compare their letters, hence the std::string. Only a Serenta case on HBM gives
    // false; the HBM cases of Talvex 10 give true.
    return !(entry.m_family == &s_serenta && std::string(entry.m_page) == "HBM");
}

// The rows are written in the order of the members of ENTRY_CASE, and most members are plain
// texts, so two swapped cells still compile. The row differs between cases because a field is
// tested on a line of the sample that suits it: the logic clock frequency uses row 0 for Talvex 10
// and row 1 for Serenta. For a field that takes a few fixed values, the two entries lie outside
// the lowest and the highest of them.
const ENTRY_CASE s_cases[] = {
    // Talvex 10: temperatures within the grade (its maximum junction
    // temperature is 100 degrees), frequencies above 0 and below the
    // fabric's limit, rates and enables 0 to 100 %, counts within the device.
    {&s_talvex10, "Main", "family_definition", "Main_User_Tj", 0, "Junction Temperature (°C)", "-41", "101"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_HALF_ALM", 0, "Half ALMs", "-1", "1000000001"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_FF", 1, "FFs", "-1", "1000000001"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_CLOCK_FREQ", 0, "Clock Freq (MHz)", "0", "1501"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_TOGGLE_RATE", 1, "Toggle %", "-50%", "100.5%"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMBlocks", 0, "# RAM Blocks", "-1", "1000001"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMWidth", 0, "Data Width", "0", "1025"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMDepth", 0, "Depth", "0", "1048577"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMClockFreq", 0, "Port A Clock Freq (MHz)", "-1", "1501"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortAClockEnable", 0, "Port A Clock Enable", "-0.1", "1.1"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMReadRate", 0, "Port A Read Enable", "-0.1", "1.1"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortBClockFreq", 0, "Port B Clock Freq (MHz)", "-1", "1501"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortBClockEnable", 0, "Port B Clock Enable", "-0.1", "1.1"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMPortBReadEnable", 0, "Port B Read Enable", "-0.1", "1.1"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPBlocks", 0, "# DSP Blocks", "-1", "1000001"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPRegisteredStages", 0, "Registered Stages", "-1", "6"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPClockFreq", 0, "Clock Freq (MHz)", "0", "1501"},
    {&s_talvex10, "DSP", "dsp_row_group", "DSPToggle", 1, "Toggle %", "-1%", "101%"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockFrequency", 0, "Clock Freq (MHz)", "0", "1501"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockFanout", 0, "Total Fanout", "-1", "100000001"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockGlobalEnable", 0, "Global Enable %", "-1%", "101%"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockLocalEnable", 1, "Local Enable %", "-1%", "101%"},
    {&s_talvex10, "Clock", "clock_row_group", "ClockUtilization", 0, "Utilization Factor", "0", "10"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_NUM_BLOCKS", 0, "# PLL Blocks", "-1", "1001"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_VCO_FREQ", 0, "VCO Freq (MHz)", "0", "20001"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_OUT_FREQ", 0, "Output Freq (MHz)", "0", "20001"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_VCCER_VOLTAGE", 1, "VCCR_GXB/VCCT_GXB Voltage (V)", "0.9",
     "1.2"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_BIDIR_PINS", 0, "# Bidir Pins", "-1", "100001"},
    {&s_talvex10, "IO", "io_row_group", "IOToggleFreq", 0, "Toggle Freq (MHz)", "-1", "2501"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_INPUT_PINS", 0, "# Input Pins", "-1", "100001"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_OUTPUT_PINS", 0, "# Output Pins", "-1", "100001"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_MEM_CLOCK_FREQ", 0, "Memory Clock (MHz)", "0", "2501"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_DQS_GROUPS", 0, "DQS Groups", "-1", "129"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_ADDRESS_WIDTH", 0, "Address Width", "-1", "65"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRChannels", 0, "# Channels", "-1", "49"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRDataRate", 0, "Data Rate (Mbps)", "0", "116001"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRStartingChannel", 0, "Starting Channel", "-1", "24"},
    // The receiver and transmitter supply of a channel takes one of the two
    // voltages the channel models know (1.03 and 1.12 V); 0.9 V is a voltage
    // of the rail, not of a channel.
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRVccerVoltage", 0, "VCCER Voltage (V)", "0.9", "1.2"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRPcsWidth", 0, "PCS Data Width", "-1", "129"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRAibWidth", 0, "AIB Data Width", "-1", "129"},
    {&s_talvex10, "XCVR", "umt_row", "UMTInstances", 0, "# UMT Blocks", "-1", "1001"},
    {&s_talvex10, "ADC", "adc_row", "ADCChannels", 0, "# Channels", "-1", "65"},
    {&s_talvex10, "ADC", "adc_row", "ADCSampleRate", 0, "Sample Rate (MSPS)", "0", "64001"},
    {&s_talvex10, "ADC", "adc_row", "ADCSampleRateGsps", 0, "Sample Rate (GSPS)", "0", "65"},
    {&s_talvex10, "ADC", "adc_row", "ADCPortId", 0, "Port", "-2", "64"},
    {&s_talvex10, "HBM", "hbm_row_group", "HBMChannels", 0, "# Channels", "-1", "65"},
    {&s_talvex10, "HBM", "hbm_row_group", "HBMBandwidth", 0, "Bandwidth Use %", "-1%", "101%"},
    {&s_talvex10, "HBM", "hbm_summary", "HBMUSERINPUT_HBM0_FREQUENCY", 0, "HBM0 Frequency (MHz)", "-1", "1601"},
    {&s_talvex10, "HPS", "hps_selection", "HPSUSERINPUT_CPU_FREQUENCY", 0, "CPU Frequency (MHz)", "0", "1501"},
    {&s_talvex10, "Thermal", "thermal_settings", "ThermalTA", 0, "Ambient Temperature TA (°C)", "-41", "126"},
    {&s_talvex10, "Thermal", "thermal_settings", "ThermalTJMAX", 0, "Maximum Junction Temperature (°C)", "-1", "101"},
    {&s_talvex10, "Thermal", "thermal_settings", "ThermalPsiCAInput", 0, "Psi CA (°C/W)", "0", "101"},
    {&s_talvex10, "Report", "power_supply_currents", "ReportRailAssignedRegulatorGroup", 0, "Assigned Regulator Group",
     "-1", "65"},
    // The routing metric of a logic row: an energy in joules and a level of
    // the device's nine.
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_ROUTING_ENERGY", 0, "Routing Energy (J)", "-1e-12",
     "1.5"},
    {&s_talvex10, "Logic", "logic_row_group", "LOGICUSERINPUT_ROUTING_LEVEL", 1, "Routing Level", "0", "10"},
    {&s_talvex10, "RAM", "ram_row_group", "RAMOutputToggle", 0, "Output Toggle Rate", "-0.1", "1.1"},
    {&s_talvex10, "PLL", "pll_row_group", "PLLUSERINPUT_NUM_COUNTERS", 0, "# Output Counters", "-1", "10"},
    // The I/O page's rates are fractions of the clock (toggle rate, output
    // enable), its frequencies at most 2500 MHz; memory and SERDES counts.
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_CLOCK_FREQ", 0, "Clock Freq (MHz)", "-1", "2501"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_TOGGLE_RATE", 0, "Toggle Rate", "-0.1", "1.1"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_OUTPUT_ENABLE", 0, "Output Enable", "-0.1", "1.1"},
    {&s_talvex10, "IO", "io_row_group", "IOEMIFLanes", 0, "# Memory Lanes", "-1", "65"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_DQ_PINS", 0, "DQ Pins", "-1", "1001"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_DQS_PINS", 0, "DQS Pins", "-1", "1001"},
    {&s_talvex10, "IO", "io_row_group", "IOUSERINPUT_MEM_DEVICES", 0, "Memory Devices", "-1", "65"},
    {&s_talvex10, "IO", "io_row_group", "IOJFactor", 0, "SERDES J Factor", "0", "11"},
    {&s_talvex10, "IO", "io_row_group", "IOSerdesChannels", 0, "SERDES Channels", "-1", "1001"},
    {&s_talvex10, "IO", "io_row_group", "IOPinFreq", 0, "Pin Freq (MHz)", "-1", "2501"},
    {&s_talvex10, "IO", "io_row_group", "IOSerdesRate", 0, "SERDES Rate (MHz)", "-1", "2501"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_DQ_PINS", 0, "Data Width", "-1", "1025"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_PLL_CLOCK_FREQ", 0, "PLL Clock (MHz)", "0", "2501"},
    {&s_talvex10, "IO-IP", "ip_row_group", "IPUSERINPUT_NUM_MEM_DEVICES", 0, "Memory Devices", "-1", "65"},
    {&s_talvex10, "XCVR", "umt_row", "UMTRefclkCount", 0, "# Reference Clocks", "-1", "5"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRPllOutFreq", 0, "TX PLL Output (MHz)", "449", "14401"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRFpllVcoFreq", 0, "fPLL VCO (MHz)", "-1", "60001"},
    {&s_talvex10, "XCVR", "xcvr_row", "XCVRDigitalFreq", 0, "Digital Clock (MHz)", "-1", "1001"},
    {&s_talvex10, "HBM", "hbm_summary", "HBMUSERINPUT_HBM1_FREQUENCY", 0, "HBM1 Frequency (MHz)", "-1", "1601"},
    // Regulators: output voltages up to 5 V, group numbers as the Report's,
    // the current margin a fraction.
    {&s_talvex10, "Dovriant", "dovriant", "DovriantOutputVoltage", 0, "Output Voltage (V)", "-0.1", "5.1"},
    {&s_talvex10, "Dovriant", "dovriant", "DovriantInputVoltage", 0, "Input Voltage (V)", "-1.1", "60.1"},
    {&s_talvex10, "Dovriant", "dovriant", "DovriantPcgId", 0, "Device Rail Group", "-1", "65"},
    {&s_talvex10, "Dovriant", "dovriant", "DovriantParentGroup", 1, "Fed by Regulator Group", "-1", "65"},
    {&s_talvex10, "Dovriant", "dovriant", "DovriantMargin", 0, "Current Margin (fraction)", "-0.1", "1.1"},
    // Serenta: the ranges of its own parts (fabric clocks up to 2000 MHz,
    // rates as fractions where its pages show them so).
    {&s_serenta, "Main", "family_definition", "Main_User_Tj", 0, "Junction Temperature (°C)", "-41", "126"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_HALF_ALM", 0, "Half ALMs", "-1", "1000000001"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_NUM_FF", 0, "FFs", "-1", "1000000001"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_CLOCK_FREQ", 1, "Clock Freq (MHz)", "0", "1501"},
    {&s_serenta, "Logic", "logic_row_group", "LOGICUSERINPUT_TOGGLE_RATE", 2, "Toggle %", "-50%", "150%"},
    {&s_serenta, "Logic", "lutram_row_group", "LUTRAMUSERINPUT_NUM_HALF_ALM", 0, "Half ALMs", "-1", "20000001"},
    {&s_serenta, "Logic", "lutram_row_group", "LUTRAMUSERINPUT_WIDTH", 0, "Data Width", "0", "21"},
    {&s_serenta, "Logic", "lutram_row_group", "LUTRAMUSERINPUT_CLOCK_FREQ", 0, "Clock Freq (MHz)", "-1", "2001"},
    {&s_serenta, "Logic", "lutram_row_group", "LUTRAMUSERINPUT_OUTPUT_TR", 0, "Output Toggle Rate", "-0.1", "1.1"},
    {&s_serenta, "Logic", "lutram_row_group", "LUTRAMUSERINPUT_WRITE_ENABLE", 0, "Write Enable", "-0.1", "1.1"},
    {&s_serenta, "RAM", "ram_row_group", "RAMBlocks", 0, "# RAM Blocks", "-1", "100001"},
    {&s_serenta, "RAM", "ram_row_group", "RAMWidth", 0, "Data Width", "0", "41"},
    {&s_serenta, "RAM", "ram_row_group", "RAMDepth", 0, "Depth", "0", "1048577"},
    {&s_serenta, "RAM", "ram_row_group", "RAMClockFreq", 0, "Port A Clock Freq (MHz)", "-1", "2001"},
    {&s_serenta, "RAM", "ram_row_group", "RAMPortAClockEnable", 0, "Port A Clock Enable", "-0.1", "1.1"},
    {&s_serenta, "RAM", "ram_row_group", "RAMReadRate", 0, "Port A Read Enable", "-0.1", "1.1"},
    {&s_serenta, "RAM", "ram_row_group", "RAMPortBClockFreq", 0, "Port B Clock Freq (MHz)", "-1", "2001"},
    {&s_serenta, "RAM", "ram_row_group", "RAMPortBClockEnable", 0, "Port B Clock Enable", "-0.1", "1.1"},
    {&s_serenta, "RAM", "ram_row_group", "RAMPortBReadEnable", 0, "Port B Read Enable", "-0.1", "1.1"},
    {&s_serenta, "RAM", "ram_row_group", "RAMOutputToggle", 0, "Output Toggle Rate", "-0.1", "1.1"},
    {&s_serenta, "DSP", "dsp_row_group", "DSPBlocks", 0, "# DSP Blocks", "-1", "20001"},
    {&s_serenta, "DSP", "dsp_row_group", "DSPClockFreq", 0, "Clock Freq (MHz)", "-1", "2001"},
    {&s_serenta, "DSP", "dsp_row_group", "DSPToggle", 0, "Toggle Rate", "-0.1", "1.1"},
    {&s_serenta, "DSP", "dsp_row_group", "DSPClockEnable", 0, "Clock Enable", "-0.1", "1.1"},
    {&s_serenta, "DSP", "dsp_row_group", "DSPRegisteredStages", 0, "Registered Stages", "-1", "4"},
    {&s_serenta, "Clock", "clock_row_group", "ClockFrequency", 0, "Clock Freq (MHz)", "-1", "2001"},
    {&s_serenta, "Clock", "clock_row_group", "ClockFanout", 0, "Total Fanout", "-1", "10000001"},
    {&s_serenta, "Clock", "clock_row_group", "ClockGlobalEnable", 0, "Global Enable %", "-1%", "101%"},
    {&s_serenta, "Clock", "clock_row_group", "ClockLocalEnable", 1, "Local Enable %", "-1%", "101%"},
    {&s_serenta, "Clock", "clock_row_group", "ClockUtilization", 0, "Utilization Factor", "0", "10"},
    {&s_serenta, "PLL", "pll_row_group", "PLLUSERINPUT_NUM_BLOCKS", 0, "# PLL Blocks", "-1", "1001"},
    {&s_serenta, "PLL", "pll_row_group", "PLLUSERINPUT_VCO_FREQ", 0, "VCO Freq (MHz)", "-1", "100001"},
    {&s_serenta, "PLL", "pll_row_group", "PLLUSERINPUT_COUNTERS", 0, "# Output Counters", "-1", "10"},
    {&s_serenta, "IO", "io_row_group", "IOUSERINPUT_PINS", 0, "# Pins", "-1", "10001"},
    {&s_serenta, "IO", "io_row_group", "IOToggleFreq", 0, "Toggle Freq (MHz)", "0", "100001"},
    {&s_serenta, "IO", "io_row_group", "IOUSERINPUT_CLOCK_FREQ", 0, "Clock Freq (MHz)", "-1", "100001"},
    {&s_serenta, "IO", "io_row_group", "IOUSERINPUT_TOGGLE_RATE", 0, "Toggle Rate", "-0.1", "2.1"},
    {&s_serenta, "IO", "io_row_group", "IOUSERINPUT_OUTPUT_ENABLE", 0, "Output Enable", "-0.1", "1.1"},
    {&s_serenta, "IO", "io_row_group", "IOPinToggleRate", 0, "Pin Toggle Rate", "-0.1", "2.1"},
    {&s_serenta, "IO", "io_row_group", "IOEMIFLanes", 0, "# Memory Lanes", "-1", "65"},
    {&s_serenta, "IO", "io_row_group", "IOUSERINPUT_DQ_PINS", 0, "DQ Pins", "-1", "577"},
    {&s_serenta, "IO", "io_row_group", "IOUSERINPUT_DQS_PINS", 0, "DQS Pins", "-1", "73"},
    {&s_serenta, "IO", "io_row_group", "IOUSERINPUT_MEM_DEVICES", 0, "Memory Devices", "0", "17"},
    {&s_serenta, "IO", "io_row_group", "IOJFactor", 0, "SERDES J Factor", "0", "11"},
    {&s_serenta, "IO", "io_row_group", "IOSerdesChannels", 0, "SERDES Channels", "-1", "289"},
    {&s_serenta, "IO", "io_row_group", "IOPinFreq", 0, "Pin Freq (MHz)", "0", "100001"},
    {&s_serenta, "IO", "io_row_group", "IOSerdesRate", 0, "SERDES Rate (MHz)", "0", "100001"},
    {&s_serenta, "IO-IP", "ip_row_group", "IPUSERINPUT_DQ_PINS", 0, "Data Width", "-1", "1025"},
    {&s_serenta, "IO-IP", "ip_row_group", "IPUSERINPUT_MEM_CLOCK_FREQ", 0, "Memory Clock (MHz)", "-1", "100001"},
    {&s_serenta, "IO-IP", "ip_row_group", "IPUSERINPUT_DQS_GROUPS", 0, "DQS Groups", "-1", "129"},
    {&s_serenta, "IO-IP", "ip_row_group", "IPUSERINPUT_ADDRESS_WIDTH", 0, "Address Width", "-1", "65"},
    {&s_serenta, "IO-IP", "ip_row_group", "IPUSERINPUT_PLL_CLOCK_FREQ", 0, "PLL Clock (MHz)", "-1", "100001"},
    {&s_serenta, "IO-IP", "ip_row_group", "IPUSERINPUT_NUM_MEM_DEVICES", 0, "Memory Devices", "-1", "65"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRChannels", 0, "# Channels", "-1", "25"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRDataRate", 0, "Data Rate (Mbps)", "-1", "100001"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRStartingChannel", 0, "Starting Channel", "-1", "24"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRVccerVoltage", 0, "VCCER Voltage (V)", "0.8", "1.3"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRPcsWidth", 0, "PCS Data Width", "-1", "129"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRAibWidth", 0, "AIB Data Width", "-1", "129"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRPllOutFreq", 0, "TX PLL Output (MHz)", "449", "14401"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRFpllVcoFreq", 0, "fPLL VCO (MHz)", "-1", "60001"},
    {&s_serenta, "XCVR", "xcvr_row", "XCVRDigitalFreq", 0, "Digital Clock (MHz)", "-1", "1001"},
    {&s_serenta, "XCVR", "umt_row", "UMTInstances", 0, "# UMT Blocks", "-1", "5"},
    {&s_serenta, "XCVR", "xcvr_pll_row", "XCVRPllCount", 0, "# PLLs", "-1", "17"},
    {&s_serenta, "XCVR", "xcvr_pll_row", "XCVRPllOutputFreq", 0, "Output Frequency (MHz)", "-1", "16001"},
    {&s_serenta, "XCVR", "xcvr_pll_row", "XCVRPllVccerVoltage", 0, "VCCER Voltage (V)", "0.8", "1.3"},
    {&s_serenta, "HPS", "hps_selection", "HPSUSERINPUT_CPU_FREQUENCY", 0, "CPU Frequency (MHz)", "-1", "1501"},
    {&s_serenta, "HBM", "hbm_row_group", "HBMChannels", 0, "# Channels", "-1", "17"},
    {&s_serenta, "HBM", "hbm_row_group", "HBMBandwidth", 0, "Bandwidth Use %", "-1%", "101%"},
    {&s_serenta, "HBM", "hbm_summary", "HBMUSERINPUT_HBM0_FREQUENCY", 0, "HBM0 Frequency (MHz)", "-1", "1601"},
    {&s_serenta, "HBM", "hbm_summary", "HBMUSERINPUT_HBM1_FREQUENCY", 0, "HBM1 Frequency (MHz)", "-1", "1601"},
    {&s_serenta, "Dovriant", "dovriant", "DovriantOutputVoltage", 0, "Output Voltage (V)", "-0.1", "5.1"},
    {&s_serenta, "Dovriant", "dovriant", "DovriantInputVoltage", 0, "Input Voltage (V)", "-1.1", "60.1"},
    {&s_serenta, "Dovriant", "dovriant", "DovriantPcgId", 0, "Device Rail Group", "-1", "65"},
    {&s_serenta, "Dovriant", "dovriant", "DovriantParentGroup", 1, "Fed by Regulator Group", "-1", "65"},
    {&s_serenta, "Report", "power_supply_currents", "ReportRailAssignedRegulatorGroup", 0, "Assigned Regulator Group",
     "-1", "65"},
    {&s_serenta, "Thermal", "thermal_settings", "ThermalTA", 0, "Ambient Temperature TA (°C)", "-41", "126"},
    {&s_serenta, "Thermal", "thermal_settings", "ThermalTJMAX", 0, "Maximum Junction Temperature (°C)", "-1", "126"},
    {&s_serenta, "Thermal", "thermal_settings", "ThermalPsiCAInput", 0, "Psi CA (°C/W)", "0", "101"},
};

// Contains no digit, so it cannot be read as a number whatever the range is, which is why one text
// serves all cases. It also has no comma, so it stays a single cell in a design line.
const char* const s_text_entry = "abc";

// The design text with the value of a field in the row-th line of its group
// replaced; a line that leaves the field at its default gets it, and a group
// the design has no line of gets one for its first row.
inline std::string with_entry(std::string design, const ENTRY_CASE& entry, const std::string& value)
{
    // The comma at the end is part of the search text, so that a group whose name merely begins
    // with this one is not taken for it.
    const std::string line_start = std::string("BLOCK,") + entry.m_group + ",";
    // A match counts only at the start of a line. The first line has no line break before it and
    // is tested on its own: rfind from position 0 can match only there. For a later line the
    // position found is that of the line break before it, not of the B.
    size_t line = design.rfind(line_start, 0) == 0 ? 0 : design.find("\n" + line_start);
    // Steps on once per row. With two logic lines of 25 characters and row 1, the position goes
    // from 0 to the line break at 25. The test for npos has to come before the next search, since
    // npos + 1 wraps to 0 and would start again at the top of the design.
    for (int row = 0; row < entry.m_row && line != std::string::npos; ++row)
        line = design.find("\n" + line_start, line + 1);
    // Reached both when the group has no line at all and when it has fewer lines than the row asks
    // for.
    if (line == std::string::npos)
    {
        // A line added at the end would be the wrong row for any case but row 0. The expectation
        // marks the running test as failed and names the range, but it does not stop the function,
        // which still returns a design.
        EXPECT_EQ(entry.m_row, 0) << entry.m_range;
        // Without this the new line would be glued to the last cell of a design that does not end
        // in a line break. An empty design needs none, and back() must not be called on it.
        if (!design.empty() && design.back() != '\n')
            design += '\n';
        // The added line holds this single field; its other fields are left out, just as a design
        // line leaves out those that stay at their default.
        return design + line_start + entry.m_range + "," + value + "\n";
    }
    // The search starts one past the position because that may itself be the line break before the
    // line, which would give an empty line. On a last line without a line break find returns npos,
    // the largest value, and min turns it into the length of the text.
    const size_t end = std::min(design.find('\n', line + 1), design.size());
    // The commas on both sides make the name match as a whole cell. Without the last one,
    // ADCSampleRate would also match the start of ADCSampleRateGsps, which is another field of the
    // same group.
    const std::string key = std::string(",") + entry.m_range + ",";
    // The search is not limited to the line and may run on into later lines, so the result has to
    // be compared with the end of the line before it is used.
    const size_t at = design.find(key, line);
    // A match at or past the end belongs to another row, and changing it would put the entry in
    // the wrong place. Such a line counts as one that does not set the field.
    if (at == std::string::npos || at >= end)
    {
        // In a text with Windows line ends the carriage return is the last character before the
        // line break. The new cells go in front of it, as they would otherwise start after the
        // line's end mark.
        const size_t line_end = end > 0 && design[end - 1] == '\r' ? end - 1 : end;
        // Appends name and value as two more cells: "BLOCK,adc_row,ADCChannels,4" with 64 for
        // ADCPortId becomes "BLOCK,adc_row,ADCChannels,4,ADCPortId,64".
        design.insert(line_end, key.substr(0, key.size() - 1) + "," + value);
        return design;
    }
    // The key includes the comma after the name, so this is the first character of the old value.
    // In "BLOCK,ram_row_group,RAMWidth,20,RAMDepth,512" the key is found at 19 and is 10 long, so
    // the value starts at 29.
    const size_t value_start = at + key.size();
    // The value ends at the next comma, or with the line if it is the last cell; without the min,
    // a last cell would reach into the following line. In the example above it ends at 31.
    const size_t value_end = std::min(design.find(',', value_start), end);
    // Old and new value may differ in length, and an empty old value works too, as replace then
    // only inserts. The new value is written without quoting, so it must hold no comma or line
    // break. The design was passed by value, so the caller's text stays as it was and can serve
    // for the next case.
    design.replace(value_start, value_end - value_start, value);
    return design;
}
// Whether the import warnings hold the entry's warning on its page: a line of
// the page's section that names the row, the field and the text entered
// ("Row 2: Input field \"Toggle %\" had an invalid import value of
// \"abc\". ..." or, from a rule that reads the field itself, "Row 2:
// Field(s) ... had unexpected value(s) of \"abc\". Field \"Routing Level\"
// will be set to default value. ...").
inline bool warns_of(const std::string& warnings, const ENTRY_CASE& entry, const std::string& text)
{
    // The word after the page name keeps pages apart whose names begin alike: the heading for IO
    // does not match the one for IO-IP.
    const std::string heading = std::string("Import Warnings on ") + entry.m_page + " worksheet.";
    const size_t section = warnings.find(heading);
    // No section for the page means that nothing was reported there, which is an answer and not an
    // error.
    if (section == std::string::npos)
        return false;
    // The section reaches to the next heading of whatever page, or to the end of the text. The
    // search starts behind this heading, as it would otherwise find the same one again and leave
    // an empty section. The limit keeps an equal row and field name on a later page from counting.
    const size_t section_end =
        std::min(warnings.find("Import Warnings on ", section + heading.size()), warnings.size());
    // The colon ends the number, so "Row 1: " is not found in "Row 11: ".
    const std::string row = "Row " + std::to_string(entry.m_row + 1) + ": ";
    // The heading's own line is looked at first and does no harm, as it lacks the row text. The
    // position is moved on at the end of the body.
    for (size_t start = section; start < section_end;)
    {
        // A last line without a line break ends with the section.
        const size_t end = std::min(warnings.find('\n', start), section_end);
        const std::string line = warnings.substr(start, end - start);
        const size_t row_at = line.find(row);
        // All the conditions must hold on one line, so that the row of one warning is not combined
        // with the field of another. The row has to begin within the first six characters, which
        // leaves room for a short lead-in but rules out a row mentioned later in a message. The
        // quotes around the name matter: "Toggle Rate" is also the end of "Pin Toggle Rate" in the
        // same Serenta row. Those around the text keep "-1" from matching "-1%". Either of the two
        // wordings is enough.
        if (row_at != std::string::npos && row_at <= 5 &&
            line.find(std::string("\"") + entry.m_field_name + "\"") != std::string::npos &&
            (line.find("invalid import value of \"" + text + "\"") != std::string::npos ||
             line.find("unexpected value(s) of \"" + text + "\"") != std::string::npos))
            return true;
        // Skips the line break. After the last line this passes the end of the section, which ends
        // the loop.
        start = end + 1;
    }
    // The page has warnings, but none for this row, field and text together.
    return false;
}
} // namespace bundled_entries
