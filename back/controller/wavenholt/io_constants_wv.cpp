/*
 * Defines the texts and tables from which the power modes of an I/O element are chosen, and two
 * functions that lower a mode when a pin does not use a direction. A position in the row pairing
 * list, or in the leftover list counted on after it, selects an entry of the mode table, and the
 * reduce functions then lower a copy of its modes. These lists are tied together by position
 * alone, so a change of order in one needs the matching change in the mode table. The texts stand
 * before the tables because the tables copy them during initialization, which follows definition
 * order.
 */
#include "wavenholt/io_constants_wv.h"

#include "zan_exception.h"

namespace IO_CONSTANTS_WV
{
const std::string s_io_row_configuration = "io_row_configuration";
const std::string s_io_category = "io_category";

const std::string s_application = "application";
const std::string s_bank = "bank";
const std::string s_pin_count = "pin_count";
const std::string s_serdes_channels = "serdes_channels";
const std::string s_io_std = "io_std";
const std::string s_pin_dir = "pin_dir";
const std::string s_pin_freq = "pin_freq";
const std::string s_pin_tr = "pin_tr";
const std::string s_serdes_rate = "serdes_rate";
const std::string s_jfactor = "jfactor";
const std::string s_dq_pins = "dq_pins";
const std::string s_dqs_pins = "dqs_pins";
const std::string s_ddr_rate = "ddr_rate";
const std::string s_imported_from_zano = "imported_from_zano";
const std::string s_reg_pin = "reg_pin";
const std::string s_emif_protocol = "emif_protocol";
const std::string s_emif_lanes = "emif_lanes";
const std::string s_num_devices = "num_devices";

const std::string s_application_gpio = "gpio";
const std::string s_application_serdes = "serdes";
const std::string s_application_emif = "emif";
const std::string s_application_soft_emif = "soft_emif";
const std::string s_application_emif_io = "emif_io";

// Each mode text serves twice: as the value written to a translation result and as a key into the
// reduce recipes, which match it exactly.
const std::string s_powerdown_tx = "POWERDOWN_TX";
const std::string s_powerdown_rx = "POWERDOWN_RX";
const std::string s_powerup_diff_tx = "POWERUP_DIFF_TX";
const std::string s_powerup_lvds_rx = "POWERUP_LVDS_RX";
const std::string s_powerup_dqs_rx = "POWERUP_DQS_RX";
const std::string s_powerup_dqs_rx_pod12 = "POWERUP_DQS_RX_POD12";
const std::string s_powerup_se_tx_term_2on = "POWERUP_SE_TX_TERM_2ON";
const std::string s_powerup_se_tx_term_1on = "POWERUP_SE_TX_TERM_1ON";
const std::string s_powerup_se_tx_2on = "POWERUP_SE_TX_2ON";
const std::string s_powerup_se_tx_1on = "POWERUP_SE_TX_1ON";
const std::string s_powerup_se_tx_1term = "POWERUP_SE_TX_1TERM";
const std::string s_powerup_se_hprx_2on = "POWERUP_SE_HPRX_2ON";
const std::string s_powerup_se_hprx_1on = "POWERUP_SE_HPRX_1ON";
const std::string s_powerup_se_lprx_2on = "POWERUP_SE_LPRX_2ON";
const std::string s_powerup_se_lprx_1on = "POWERUP_SE_LPRX_1ON";
const std::string s_powerup_se_lprx_hprx = "POWERUP_SE_LPRX_HPRX";
// The layout's answer for an element that no pin reaches and for those skipped behind the
// true-differential pins.
const MODE_PAIR s_powerdown_txrx = {s_powerdown_tx, s_powerdown_rx};

namespace
{
// The I/O standards.
const std::string s_true_diff = "15_TRUE_DIFF_SIGNALING";
const std::string s_lvpecl = "LVPECL";
const std::string s_diff_pod12 = "DIFF_POD12";
const std::string s_diff_sstl_12 = "DIFF_SSTL_12";
const std::string s_diff_hstl_12 = "DIFF_HSTL_12";
const std::string s_diff_hsul_12 = "DIFF_HSUL_12";
const std::string s_hstl_12 = "HSTL_12";
const std::string s_1_2 = "1_2";
const std::string s_hsul_12 = "HSUL_12";
const std::string s_pod12 = "POD12";
const std::string s_sstl_12 = "SSTL_12";
// The layout tests the second standard with empty(): an entry with this text gets one element per
// pin in the row pass, and one element for the single waiting pin in the leftover pass.
const std::string s_alone;
} // namespace

const std::vector<std::string> s_differential_io_standards = {s_true_diff,    s_lvpecl,       s_diff_pod12,
                                                              s_diff_sstl_12, s_diff_hstl_12, s_diff_hsul_12};
// The last entry must also be the last of these standards in the row pairing list, because the
// layout moves to the next bank boundary right after it. With the two swapped here only, LVPECL
// pins would be placed behind that boundary.
const std::vector<std::string> s_true_differential_io_standards = {s_true_diff, s_lvpecl};

// Entries 0 to 5 are the differential standards, 6 to 10 the single-ended ones. The
// true-differential ones come first so that the skip to the next bank boundary falls between them
// and everything else.
const std::vector<STANDARD_PAIRING> s_row_pairing_list = {
    {s_true_diff, s_alone},    {s_lvpecl, s_alone},       {s_diff_pod12, s_alone}, {s_diff_sstl_12, s_alone},
    {s_diff_hstl_12, s_alone}, {s_diff_hsul_12, s_alone}, {s_hstl_12, s_hstl_12},  {s_1_2, s_1_2},
    {s_hsul_12, s_hsul_12},    {s_pod12, s_pod12},        {s_sstl_12, s_sstl_12},
};

// The first ten entries hold each pair of the five single-ended standards once; the single entries
// follow, so a pin stays alone only when no partner is left. Order decides who pairs: with one pin
// of each standard waiting, HSTL_12 takes 1_2, HSUL_12 takes POD12 and SSTL_12 is left alone.
const std::vector<STANDARD_PAIRING> s_leftover_pairing_list = {
    {s_hstl_12, s_1_2},   {s_hstl_12, s_hsul_12}, {s_hstl_12, s_pod12}, {s_hstl_12, s_sstl_12}, {s_1_2, s_hsul_12},
    {s_1_2, s_pod12},     {s_1_2, s_sstl_12},     {s_hsul_12, s_pod12}, {s_hsul_12, s_sstl_12}, {s_pod12, s_sstl_12},
    {s_hstl_12, s_alone}, {s_1_2, s_alone},       {s_hsul_12, s_alone}, {s_pod12, s_alone},     {s_sstl_12, s_alone},
};

// The 11 row pairings and 15 leftover pairings need 26 entries. HSTL_12 with 1_2 is leftover
// pairing 0, hence entry 11 + 0 = 11. Equal neighbours must not be merged, since that would shift
// the entries after them. The layout later turns off whatever the pins' directions do not use.
const std::vector<MODE_PAIR> s_txrx_attr_map = {
    // Differential standards, one pin per element.
    {s_powerup_diff_tx, s_powerup_lvds_rx},
    {s_powerdown_tx, s_powerup_lvds_rx},
    {s_powerup_se_tx_term_2on, s_powerup_dqs_rx_pod12},
    {s_powerup_se_tx_term_2on, s_powerup_dqs_rx},
    {s_powerup_se_tx_term_2on, s_powerup_dqs_rx},
    {s_powerup_se_tx_2on, s_powerup_dqs_rx},
    // Two pins of one single-ended standard.
    {s_powerup_se_tx_term_2on, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_2on, s_powerup_se_lprx_2on},
    {s_powerup_se_tx_2on, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_2on, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_2on, s_powerup_se_hprx_2on},
    // Two pins of different single-ended standards.
    {s_powerup_se_tx_1term, s_powerup_se_lprx_hprx},
    {s_powerup_se_tx_1term, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_1term, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_1term, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_2on, s_powerup_se_lprx_hprx},
    {s_powerup_se_tx_2on, s_powerup_se_lprx_hprx},
    {s_powerup_se_tx_2on, s_powerup_se_lprx_hprx},
    {s_powerup_se_tx_2on, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_2on, s_powerup_se_hprx_2on},
    {s_powerup_se_tx_2on, s_powerup_se_hprx_2on},
    // One single-ended pin alone.
    {s_powerup_se_tx_term_1on, s_powerup_se_hprx_1on},
    {s_powerup_se_tx_1on, s_powerup_se_lprx_1on},
    {s_powerup_se_tx_1on, s_powerup_se_hprx_1on},
    {s_powerup_se_tx_1on, s_powerup_se_hprx_1on},
    {s_powerup_se_tx_1on, s_powerup_se_hprx_1on},
};

// Modes go from two pins on to one pin on to power-down, one step per lookup. The layout takes a
// mode's absence from this table as the sign to use the complex recipe, so the keys of the two
// tables must stay disjoint.
const std::unordered_map<std::string, std::string> s_simple_reduce_recipe = {
    {s_powerup_se_tx_term_2on, s_powerup_se_tx_term_1on},
    {s_powerup_se_hprx_2on, s_powerup_se_hprx_1on},
    {s_powerup_se_tx_2on, s_powerup_se_tx_1on},
    {s_powerup_se_lprx_2on, s_powerup_se_lprx_1on},
    {s_powerup_se_tx_term_1on, s_powerdown_tx},
    {s_powerup_se_hprx_1on, s_powerdown_rx},
    {s_powerup_se_tx_1on, s_powerdown_tx},
    {s_powerup_se_lprx_1on, s_powerdown_rx},
};

// The inner key names the pin that is off, the value describes the other one. In the mode table
// the 1TERM mode occurs only in pairs with HSTL_12 and LPRX_HPRX only in pairs with 1_2. So
// HSTL_12 off leaves its partner's TX_1ON, while a partner off leaves HSTL_12's own TX_TERM_1ON.
const std::unordered_map<std::string, std::unordered_map<std::string, std::string>> s_complex_reduce_recipe = {
    {s_powerup_se_tx_1term,
     {
         {s_hstl_12, s_powerup_se_tx_1on},
         {s_1_2, s_powerup_se_tx_term_1on},
         {s_hsul_12, s_powerup_se_tx_term_1on},
         {s_pod12, s_powerup_se_tx_term_1on},
         {s_sstl_12, s_powerup_se_tx_term_1on},
     }},
    {s_powerup_se_lprx_hprx,
     {
         {s_hstl_12, s_powerup_se_lprx_1on},
         {s_1_2, s_powerup_se_hprx_1on},
         {s_hsul_12, s_powerup_se_lprx_1on},
         {s_pod12, s_powerup_se_lprx_1on},
         {s_sstl_12, s_powerup_se_lprx_1on},
     }},
};
} // namespace IO_CONSTANTS_WV

// Takes a single step even when both flags are set: POWERUP_SE_TX_2ON becomes POWERUP_SE_TX_1ON,
// not POWERDOWN_TX. The layout therefore handles two pins of equal direction without this
// function.
void wv_io_simple_reduce(std::string& mode, bool first_pin_off, bool second_pin_off)
{
    if (!first_pin_off && !second_pin_off)
        return;
    const auto find_reduction = IO_CONSTANTS_WV::s_simple_reduce_recipe.find(mode);
    ZAN_ASSERT(find_reduction != IO_CONSTANTS_WV::s_simple_reduce_recipe.end());
    mode = find_reduction->second;
}

// Looks up the mode first, then the standard of the pin that is off. For the pairing HSTL_12 with
// 1_2 and the mode POWERUP_SE_TX_1TERM, the first pin off gives POWERUP_SE_TX_1ON and the second
// pin off gives POWERUP_SE_TX_TERM_1ON.
void wv_io_complex_reduce(std::string& mode,
                          const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing,
                          bool first_pin_off,
                          bool second_pin_off)
{
    if (!first_pin_off && !second_pin_off)
        return;
    // With both flags set the first standard would be the key. The layout calls this only for pins
    // of different directions, where at most one flag is set.
    const std::string& key_standard = first_pin_off ? pairing.first : pairing.second;
    const auto find_complex_reduce1 = IO_CONSTANTS_WV::s_complex_reduce_recipe.find(mode);
    ZAN_ASSERT(find_complex_reduce1 != IO_CONSTANTS_WV::s_complex_reduce_recipe.end());
    const auto find_complex_reduce2 = find_complex_reduce1->second.find(key_standard);
    ZAN_ASSERT(find_complex_reduce2 != find_complex_reduce1->second.end());
    mode = find_complex_reduce2->second;
}
