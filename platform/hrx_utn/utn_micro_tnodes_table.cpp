#include "hrx_utn/utn_micro_tnodes_table.h"

#include <iterator>
#include <string>
#include <vector>

// Numbering
// ---------
// Numbers below 20000 are the engine's own node-type numbers: the power
// databases and the element code rely on them, so they never change.
// Numbers from 20000 up are names that only travel by text (device data,
// architecture files, rule parameters); they are grouped in blocks:
//   20000-20099  devices, dies and base devices
//   20100-20199  third-generation transceiver leakage blocks
//   20200-20299  stacked-memory leakage elements
//   20300-20399  power-database tables and items
//   20400-20479  block power-mode settings
//   20480-20499  element types that only the bundled Talvex 10 architecture names
//   20500-20599  ports of the memory, DSP, transceiver and I/O blocks
//   20600-20999  DSP input-bus bits "ax[0]" to "chainin[39]":
//                20600 + 40 x the bus's place in s_dsp_buses + the bit
//   21000-21999  supply rails
//   22000-22999  attribute values written by the translation rules
//   23000-23999  decimal texts "0" to "64": 23000 + the number
//   24000-27999  millivolt texts "500MV" to "3300MV": 24000 + the millivolts
//   28000-28099  volt texts as device data and import files write them
//   29000-29999  names of the engine stand-in's own trees and tables: the
//                tree root, engine parameters, sample dies, topcells,
//                molecules, ports and signals
// The decimal, millivolt and DSP bus-bit blocks are generated below; everything else is
// listed by hand.

namespace
{
const UTN_MICRO_TNODES_ENTRY s_listed[] = {
    // What messages and paths print for a missing node type.
    {"INVALID", UTN_MICRO_TNODES_INVALID},

    // Fixed steps of the power-database trees: the evaluation mode handed to
    // power queries, the block and supplies levels of a die model, and the
    // steps of the utilisation-level and energy paths.
    {"eval_mode", 7043},
    {"BLOCK", 3639},
    {"supplies", 6123},
    {"power_db", 3761},
    {"levels", 5733},
    {"value", 563},
    {"ports", 4857},
    {"energy", 9532},

    // Supply rails whose numbers the element code compares; "vccl" is the
    // core rail that carries routing power.
    {"vccl", 3036},
    {"vccer", 3044},
    {"vccet", 3045},
    {"vccert", 8457},
    {"vcceht", 3031},
    {"vcceht_pll", 3043},
    {"vcceht_pvt", 6003},
    {"VCCEDM_IN", 9374},
    {"sense_supply", 5737},
    // Package ball of the transceiver bump rail.
    {"VCCH_AIB00", 8856},

    // I/O element types: the top-level type with its buffer sub-types, and
    // the I/O subsystem of the later families.
    {"io", 185},
    {"io_buffer_in", 5849},
    {"io_buffer_out", 5850},
    {"io_buffer_bidir", 5851},
    {"io_general", 5852},
    {"io_subsystem", 6301},
    {"io_serdes", 5853},
    // Parts of a Talvex 10 I/O subsystem: register pairs, register
    // structures, lane LVDS wrappers and hard memory controllers.
    {"ioereg_pnr_x2", 6302},
    {"ioereg_struct", 6303},
    {"io_lane_lvds_wrapper", 6304},
    {"iohmc", 6305},

    // Core fabric: logic, memory, DSP, clock networks, processor system, PLL.
    {"lab", 4000},
    {"lab_register", 3990},
    {"lab_alm", 3991},
    {"mlab", 3992},
    {"ram", 4744},
    {"ram_block", 5998},
    {"mem_block", 5997},
    {"dsp", 4086},
    {"dsp_block", 6464},
    {"dsp_prime", 15779},
    {"clock_source", 5260},
    {"clock_00", 5261},
    {"clock_01", 5262},
    {"clock_02", 5263},
    {"clock_03", 5264},
    {"clock_04", 5265},
    {"clock_05", 5266},
    {"clock_06", 5267},
    {"clock_07", 5268},
    {"clock_08", 5269},
    {"clock_09", 5270},
    {"clock_10", 5271},
    {"clock_11", 5272},
    {"clock_12", 5273},
    {"clock_13", 5274},
    {"clock_14", 5275},
    {"clock_15", 5276},
    {"clock_16", 5277},
    {"clock_17", 5278},
    {"clock_18", 5279},
    {"clock_19", 5280},
    {"clock_20", 5281},
    {"clock_21", 5282},
    {"clock_divider", 5283},
    {"hps", 5808},
    {"pll", 4023},
    {"io_pll", 4024},

    // Leakage elements: the plain rail supply, the pattern-dependent types
    // with their high-speed and companion types, and the binning plans.
    {"rail_supply", 3059},
    {"pdl_leakage_0", 8675},
    {"pdl_leakage_1", 8676},
    {"pdl_leakage_2", 8677},
    {"pdl_leakage_0_hs", 8774},
    {"pdl_leakage_1_hs", 8775},
    {"pdl_leakage_2_hs", 8776},
    {"pdl_leakage_0_aux", 8680},
    {"pdl_leakage_1_aux", 8681},
    {"pdl_leakage_2_aux", 8682},
    {"binning_plan_new", 8778},
    {"binning_plan_legacy", 8779},

    // Transceivers of the first generation: tile, PCIe block, bandgaps and
    // the lane and bank types counted against bank capacity. "hssi_aux" is the
    // text that marks a transceiver package-net destination of its own kind,
    // so it must stay a lower-case part of those destination ids.
    {"xcvr", 3905},
    {"hssi_aux", 5214},
    {"pcie", 3982},
    {"xcvr_bandgap_left", 5212},
    {"xcvr_bandgap_right", 5213},
    {"bandgap_core", 5933},
    {"xcvr_lane_a", 3937},
    {"xcvr_lane_b", 3928},
    {"xcvr_lane_c", 3959},
    {"xcvr_lane_wide", 5136},
    {"xcvr_bank_extra", 4010},

    // Transceiver dies of the later families: top-level types, the analog
    // blocks of the second generation and the types tallied per die.
    {"velot_top", 8740},
    {"velot_ctrl", 3984},
    {"velot_chan", 6945},
    {"velot_aux", 6924},
    {"velot3", 8292},
    {"umt", 8809},
    {"drx", 15723},
    {"vl2_analog", 5999},
    {"vl2_analog_tile", 6002},
    {"vl2_lane_a", 7605},
    {"vl2_lane_b_0", 6972},
    {"vl2_lane_b_1", 7618},
    {"vl2_lane_c_0", 6971},
    {"vl2_lane_c_1", 7622},
    {"vl2_lane_wide_0", 6979},
    {"vl2_lane_wide_1", 7616},
    {"vl2_bank_extra", 7611},
    {"vl3_lane", 8332},
    {"ptp_aib", 8333},

    // Stacked-memory subsystem: top and bottom stacks and their parts.
    {"hbm_top", 8537},
    {"hbm_bottom", 8533},
    {"hbm_e2", 8574},
    {"hbm_phy", 8575},
    {"hbm_dram_bank", 8576},
    {"hbm_dram_tsv", 8577},

    // Power-mode blocks of the two later transceiver die types, read back
    // from the "BLOCK" level of a die model; "pm_a_spare" is not one of them.
    {"pm_a_core", 9512},
    {"pm_a_misc", 9513},
    {"pm_a_channel", 9514},
    {"pm_a_aib_common", 9515},
    {"pm_a_dfx", 9516},
    {"pm_a_iopads", 9517},
    {"pm_a_pcie_0", 9518},
    {"pm_a_pcie_1", 9519},
    {"pm_a_pcie_2", 9520},
    {"pm_a_pcie_3", 9521},
    {"pm_a_phy_pcs", 9522},
    {"pm_a_phy_pma", 9523},
    {"pm_a_tile_ctrl", 9524},
    {"pm_a_link", 9525},
    {"pm_a_spare", 9526},
    {"pm_b_aib_adapt", 15859},
    {"pm_b_core", 15860},
    {"pm_b_tamsk_0", 15861},
    {"pm_b_brisel", 15862},
    {"pm_b_misc", 15863},
    {"pm_b_tamsk_1", 15864},
    {"pm_b_tamsk_2", 15865},
    {"pm_b_otp", 15866},

    // Devices, dies and base devices named in device data; "device_leakage"
    // is the top-level leakage element and its power database.
    {"KZ_VELOT3", 20000},
    {"DEVICE", 20001},
    {"device_leakage", 20002},
    {"KZ_VELOT2", 20003},
    {"KZ4", 20010},
    {"KZ4H", 20011},
    {"KZ4P", 20012},
    {"KZ2", 20013},
    {"k4293a", 20020},
    {"k6604a", 20021},
    // Serenta sample device: the core die, the periphery die and their models.
    {"WV5", 20030},
    {"WV5E", 20031},
    {"WV5A", 20032},
    {"WV5EA", 20033},
    {"WV5EB", 20034},
    // The in-package memory stack of the Serenta parts that have one.
    {"WV5H", 20035},
    {"WV5HA", 20036},
    // Power models of a temperature grade, which name the binning of the
    // leakage tree.
    {"Final", 20050},
    {"Preliminary", 20051},

    // Leakage blocks of a third-generation transceiver die.
    {"aibvl3_avmm1", 20100},
    {"aibvl3_avmm2", 20101},
    {"aibvl3_rxdatapath_rx", 20102},
    {"aibvl3_txdatapath_tx", 20103},
    {"vt3aibadapt", 20104},
    {"vt3xcvr", 20105},
    {"vt3xcvrctrl", 20106},
    {"vl3iopads", 20107},
    {"ehip_core", 20108},
    {"ehiplane", 20109},
    {"rsfec_top", 20110},

    // Element types that only the bundled Talvex 10 architecture names: the
    // M20K column control, eSRAM, the DSP row clock, the DRX die clock and
    // fabric-interface channels, the reference-clock buffer of a UMT row, and the
    // controller and pseudo-channel blocks of a memory stack in use.
    {"m20k_column_ctrl", 20480},
    {"esram", 20481},
    {"dsp_row_clock", 20482},
    {"drx_die_clock", 20483},
    {"drx_maib", 20484},
    {"umt_refclk", 20486},
    {"hbm_ctrl", 20487},
    {"hbm_pc", 20488},

    // Stacked-memory leakage elements per position and memory stack.
    {"SIPTOPSSKZ4H_SAMSUNG_4HI", 20200},
    {"SIPTOPSSKZ4H_SAMSUNG_8HI", 20201},
    {"SIPTOPSSKZ4H_SKH_4HI", 20202},
    {"SIPTOPSSKZ4H_SKH_8HI", 20203},
    {"SIPBOTSSKZ4H_SAMSUNG_4HI", 20204},
    {"SIPBOTSSKZ4H_SAMSUNG_8HI", 20205},
    {"SIPBOTSSKZ4H_SKH_4HI", 20206},
    {"SIPBOTSSKZ4H_SKH_8HI", 20207},
    {"SIPSSKZ2_SAMSUNG_4HI", 20208},
    {"SIPSSKZ2_SAMSUNG_8HI", 20209},
    {"SIPSSKZ2_SKH_4HI", 20210},
    {"SIPSSKZ2_SKH_8HI", 20211},

    // Power-database tables and the cell items read from them.
    {"la_lab", 20300},
    {"clock", 20301},
    {"le_comb", 20310},
    {"le_ff_q", 20311},

    // Settings of a power-mode block; the element code tells them apart by
    // the upper-case beginning of the name.
    {"POWERDOWN_DC", 20400},
    {"POWERUP_DC", 20401},

    // Ports of the memory and DSP blocks besides their input-bus bits.
    {"clockb", 20500},
    {"rden", 20501},
    {"byteena", 20502},
    {"routing", 20503},

    // Clock ports of the transceiver lanes and their fabric adapters.
    {"aib_clk", 20510},
    {"pld_clk", 20511},
    {"ui_clk", 20512},
    {"enc_par_clk", 20513},
    {"maib_clk", 20514},
    {"ehip_dp_clk", 20540},

    // Ports of the I/O buffers besides their clock: the output stage
    // switching on the first and on the second edge of each data cycle.
    {"pin_drive", 20520},
    {"pin_drive_ddr", 20521},
    // The clocks a bidirectional buffer of a memory interface or SERDES
    // channel takes from its I/O lane: the PHY clock and its phase clock,
    // the memory controller's PHY clock and the two fast serializer clocks.
    {"phy_clk", 20522},
    {"phy_clk_phs", 20523},
    {"emif_phy_clk", 20524},
    {"fclk_in[0]", 20525},
    {"fclk_in[1]", 20526},

    // Supply rails as device data names them, in lower case.
    {"vcc", 21000},
    {"vccn", 21001},
    {"vccn3v_io", 21002},
    {"vccn2p5v_io", 21003},
    {"vccn1p8v_io", 21004},
    {"vccbat_sdm", 21005},
    {"vccert_pll", 21006},
    {"vccl_hssi", 21007},
    {"vccpd", 21008},
    {"vccpd_3v", 21009},
    {"vccpd_vl", 21010},
    {"vccpd3v_vl", 21011},
    {"vcc_hssi", 21012},
    {"vcc_hssi_umt", 21013},
    {"vccadc_vl", 21014},
    {"vccm_word", 21015},
    {"vcceht_umt", 21016},
    {"vccert_umt", 21017},
    {"vccfuse_umt", 21018},
    {"vcced", 21019},
    {"vccio_uib", 21020},
    {"avdd09", 21021},
    {"avdd12", 21022},
    {"avdd18", 21023},
    {"vdd", 21024},
    {"vdd_otp", 21025},
    {"dvdd", 21026},
    {"vccl_hps", 21027},
    {"vccplldig_hps", 21028},
    {"vccplldig1_hps", 21029},
    {"vccplldig2_hps", 21030},
    {"vccp", 21031},
    {"vccpt", 21032},
    {"vccio", 21033},
    {"vcch", 21034},
    {"vccbat", 21035},
    {"vccadc", 21036},
    {"vcchbm", 21037},
    // The I/O bank 2A net of the Talvex 10 packages.
    {"vccio2a", 21060},

    // DC power modes of I/O transmitters and receivers.
    {"POWERDOWN_TX", 22000},
    {"POWERDOWN_RX", 22001},
    {"POWERUP_DIFF_TX", 22002},
    {"POWERUP_LVDS_RX", 22003},
    {"POWERUP_DQS_RX", 22004},
    {"POWERUP_DQS_RX_POD12", 22005},
    {"POWERUP_SE_TX_TERM_2ON", 22006},
    {"POWERUP_SE_TX_TERM_1ON", 22007},
    {"POWERUP_SE_TX_2ON", 22008},
    {"POWERUP_SE_TX_1ON", 22009},
    {"POWERUP_SE_TX_1TERM", 22010},
    {"POWERUP_SE_HPRX_2ON", 22011},
    {"POWERUP_SE_HPRX_1ON", 22012},
    {"POWERUP_SE_LPRX_2ON", 22013},
    {"POWERUP_SE_LPRX_1ON", 22014},
    {"POWERUP_SE_LPRX_HPRX", 22015},
    // Physical width classes of a memory block.
    {"X10_MODE", 22020},
    {"X20_MODE", 22021},
    {"X40_MODE", 22022},
    // Serenta memory and DSP elements: the attributes their rows set (the
    // physical width class of a memory block; the base mode and the three
    // pipeline registers of a DSP block) and the values they take.
    {"width_mode", 22100},
    {"dsp_mode", 22101},
    {"dsp_input_reg", 22102},
    {"dsp_pipeline_reg", 22103},
    {"dsp_output_reg", 22104},
    {"REG_ENABLED", 22105},
    {"REG_DISABLED", 22106},
    {"TWO_18X19", 22110},
    {"TWO_12X12", 22111},
    {"SUM_OF_2_18X19", 22112},
    {"ONE_18X19_PLUS_36", 22113},
    {"SUM_OF_4_9X9", 22114},
    {"ONE_27X27", 22115},
    {"FLOAT_MULT", 22116},
    {"FLOAT_ADD", 22117},
    {"FLOAT_MULTADD", 22118},
    {"FLOAT_MULTACC", 22119},
    {"FLOAT_MULTCHAIN", 22120},
    {"FLOAT_VECONE", 22121},
    {"FLOAT_VECTWO", 22122},
    // Memory stacks of the stacked-memory subsystem.
    {"Samsung_4HI", 22030},
    {"Samsung_8HI", 22031},
    {"SKH_4HI", 22032},
    {"SKH_8HI", 22033},
    // Y-tile attributes of the Serenta transceiver elements: the setting of
    // an idle IP or octet, the CXL width of the IALUP, the lane split of a
    // PCIe IP, and the use of a PHY octet (PIPE with 1 to 8 channels).
    {"TVK_OFF", 22040},
    {"IALUP_FLP_X16", 22041},
    {"IALUP_FLP_X8", 22042},
    {"PCIE_X16", 22043},
    {"PCIE_X8", 22044},
    {"PCIE_X4", 22045},
    {"OCTET_OFF", 22046},
    {"OCTET_PCIE", 22047},
    {"OCTET_CXL", 22048},
    {"OCTET_PIPE_X1", 22051},
    {"OCTET_PIPE_X2", 22052},
    {"OCTET_PIPE_X3", 22053},
    {"OCTET_PIPE_X4", 22054},
    {"OCTET_PIPE_X5", 22055},
    {"OCTET_PIPE_X6", 22056},
    {"OCTET_PIPE_X7", 22057},
    {"OCTET_PIPE_X8", 22058},
    // Serenta I/O elements: whether a pin uses a differential standard, and
    // the attributes that carry the DC power modes of a bank buffer.
    {"a_iob_diff_io_standard", 22060},
    {"IOSTD_DIFF_OFF", 22061},
    {"IOSTD_DIFF_ON", 22062},
    {"a_iob_tx_mode", 22063},
    {"a_iob_rx_mode", 22064},

    // Supply voltages written in volts, in the spellings that device data
    // and import files use.
    {"0.7V", 28000},
    {"0.75V", 28001},
    {"0.8V", 28002},
    {"0.85V", 28003},
    {"0.9V", 28004},
    {"0.95V", 28005},
    {"1V", 28006},
    {"1.0V", 28007},
    {"1.05V", 28008},
    {"1.1V", 28009},
    {"1.2V", 28010},
    {"1.25V", 28011},
    {"1.35V", 28012},
    {"1.5V", 28013},
    {"1.8V", 28014},
    {"2.5V", 28015},
    {"3V", 28016},
    {"3.0V", 28017},
    {"3.3V", 28018},

    // The root of every tree read from a tree file, above its top-level lines.
    {"tree_root", UTN_MICRO_TNODES_TREE_ROOT},

    // Element data of the power-element stand-in (platform/pwx_pe/README.md):
    // the model node of a first-generation element, its detailed category,
    // the leakage parameters of a supply rail, capacitances, and the
    // variables and signals of a second-generation molecule.
    {"pe_model", 29100},
    {"detailed_category", 29101},
    {"leak_subthreshold", 29102},
    {"leak_gate", 29103},
    {"leak_beta", 29104},
    {"leak_ref_volts", 29105},
    {"leak_volt_exponent", 29106},
    {"capacitance", 29107},
    {"routing_capacitance", 29108},
    {"variables", 29109},
    {"signals", 29110},
    {"frequency_mhz", 29111},
    {"toggle_fraction", 29112},
    {"toggle_rate", 29113},
    {"attribute_scales", 29114},
    {"gated_by_static_probability", 29115},
    {"off_routing", 29116},
    // Supply-map models of the power-device stand-in
    // (platform/pwx_pdev/README.md): the two flags of a rail's die bump rail.
    {"first_bump_rail", 29120},
    {"shared_bump_rail", 29121},
    // The power-mode attribute that device data sets on unconfigured
    // second-generation elements.
    {"power_mode", 29130},
    // The sample second-generation device: topcells, molecules and signals.
    {"wv_fabric", 29150},
    {"wv_periphery", 29151},
    {"wv_logic_block", 29160},
    {"wv_ram_block", 29161},
    {"wv_dsp_block", 29162},
    {"wv_clock_sector", 29163},
    {"wv_io_lane", 29164},
    {"wv_mlab_alm", 29200},
    {"wv_clock_leaf", 29201},
    {"sig_routing", 29202},
    {"wv_io_pin", 29203},
    {"wv_io3v_pin", 29204},
    {"wv_io_buffer", 29205},
    {"wv_io48_tile", 29206},
    {"wv_ioereg_pair", 29207},
    {"wv_rxbias", 29208},
    {"wv_ioereg_struct", 29209},
    // The PLLs of the PLL page and the control block of an IO-IP row.
    {"wv_fpll", 29210},
    {"wv_iopll", 29211},
    {"wv_ioip_ctrl", 29212},
    {"pll_counters", 29213},
    {"sig_clock", 29170},
    {"sig_data", 29171},
    {"sig_read", 29172},
    {"sig_write", 29173},
    {"sig_mac", 29174},
    // The Serenta Y-tile and UMT molecules of the periphery topcell, and the
    // names of their attributes.
    {"wv_tvk_hub", 29180},
    {"wv_tvk_pcie4", 29181},
    {"wv_tvk_octet", 29182},
    {"wv_umt", 29183},
    {"wv_tvk_lane", 29184},
    {"ialup_flp", 29190},
    {"pcie_ip16_mode", 29191},
    {"pcie_ip8_mode", 29192},
    {"pcie_ip4_mode", 29193},
    {"octet_mode", 29194},
    // The Serenta processor system's cores and their application attribute:
    // the idle system, or a load on one, two or four cores.
    {"wv_hps_core", 29240},
    {"hps_app", 29241},
    {"HPS_APP_IDLE", 29242},
    {"TYPICAL_1CPUS", 29243},
    {"TYPICAL_2CPUS", 29244},
    {"TYPICAL_4CPUS", 29245},
    {"HEAVY_1CPUS", 29246},
    {"HEAVY_2CPUS", 29247},
    {"HEAVY_4CPUS", 29248},
    // The Serenta transceiver PLLs (second-generation Velot) and their kind.
    {"wv_vt2e_pll", 29250},
    {"pll_kind", 29251},
    {"VT2E_ATX", 29252},
    {"VT2E_FPLL", 29253},
    // A second-generation Velot channel and the AIB that links it to the
    // fabric.
    {"wv_vt2e_channel", 29254},
    {"wv_vt2_aib", 29255},
    // An Ethernet hard IP of a transceiver die.
    {"wv_ehip_core", 29256},
    // The AIB that links a precision-time-protocol hard IP to the fabric.
    {"wv_ptp_aib", 29257},
    // A third-generation Velot channel and its AIB.
    {"wv_vt3_lane", 29264},
    {"wv_vt3_aib", 29265},
    // The signals of a transceiver channel that only some rows drive: the
    // datapath clock of the Ethernet hard IP the channel feeds, and the
    // receiver's recovered clock.
    {"sig_ehip", 29266},
    {"sig_rx", 29267},
    // The attributes of a Serenta memory stack's PHY: its active channels,
    // channel pairs with both or one channel active, whether any channel of
    // the stack is busy, its pseudo-channels by traffic, and the kind of its
    // stack.
    {"num_8x_a", 29268},
    {"num_2x_2a", 29269},
    {"num_2x_1a_1p", 29270},
    {"stack_state", 29271},
    {"STACK_IDLE", 29272},
    {"STACK_ACTIVE", 29273},
    {"num_pc_read_write", 29274},
    {"num_pc_read", 29275},
    {"vendor", 29276},

    // The Talvex 10 leakage tree of the engine stand-in: the margin-of-supply
    // factors of a base device (a rail node holds its sigma factor) and the
    // voltage-identification step table.
    {"mos_savings", 29010},
    {"mos_multiplier", 29011},
    {"vid_steps", 29012},
};

// Decimal texts: level numbers, speed grades and counts share one set.
constexpr int s_decimal_base = 23000;
constexpr int s_decimal_last = 64;

// DSP input buses whose bits "<bus>[<bit>]" are generated, 40 bits each.
const char* const s_dsp_buses[] = {"ax", "ay", "az", "bx", "by", "bz", "cascadein", "redcascadein", "chainin"};
constexpr int s_dsp_bit_base = 20600;
constexpr int s_dsp_bus_bits = 40;

// Millivolt texts: every 5 mV over the range of supply voltages.
constexpr int s_millivolt_base = 24000;
constexpr int s_millivolt_first = 500;
constexpr int s_millivolt_last = 3300;
constexpr int s_millivolt_step = 5;

struct TABLE
{
    std::vector<std::string> m_generated_names;
    std::vector<UTN_MICRO_TNODES_ENTRY> m_entries;

    TABLE()
    {
        std::vector<int> generated_values;
        for (int n = 0; n <= s_decimal_last; ++n)
        {
            m_generated_names.push_back(std::to_string(n));
            generated_values.push_back(s_decimal_base + n);
        }
        for (int mv = s_millivolt_first; mv <= s_millivolt_last; mv += s_millivolt_step)
        {
            m_generated_names.push_back(std::to_string(mv) + "MV");
            generated_values.push_back(s_millivolt_base + mv);
        }
        for (std::size_t bus = 0; bus < std::size(s_dsp_buses); ++bus)
        {
            for (int bit = 0; bit < s_dsp_bus_bits; ++bit)
            {
                m_generated_names.push_back(std::string(s_dsp_buses[bus]) + "[" + std::to_string(bit) + "]");
                generated_values.push_back(s_dsp_bit_base + s_dsp_bus_bits * static_cast<int>(bus) + bit);
            }
        }

        // The generated names are complete before any entry points at them.
        m_entries.assign(std::begin(s_listed), std::end(s_listed));
        for (std::size_t i = 0; i < m_generated_names.size(); ++i)
            m_entries.push_back({m_generated_names[i].c_str(), generated_values[i]});
    }
};
} // namespace

const UTN_MICRO_TNODES_ENTRY* utn_micro_tnodes_table(std::size_t* size)
{
    static const TABLE s_table;
    *size = s_table.m_entries.size();
    return s_table.m_entries.data();
}
