#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Texts and tables that the Wavenholt I/O rules share: the fields of an I/O
// row, the kinds of row, the DC power modes of the I/O buffers and the tables
// that give the power modes of an element from the I/O standards and pin
// directions of its two pins. All of it is built while the library loads and
// only read afterwards. Texts are compared exactly and case-sensitively.
namespace IO_CONSTANTS_WV
{
// An element's (TX mode, RX mode).
typedef std::pair<std::string, std::string> MODE_PAIR;
// Two I/O standards sharing an element; an empty second standard means the
// first one alone (a differential pin, or a single pin).
typedef std::pair<std::string, std::string> STANDARD_PAIRING;

// The configuration type of an I/O row and the category of its fields.
extern const std::string s_io_row_configuration;
extern const std::string s_io_category;

// Field names of an I/O row.
extern const std::string s_application;
extern const std::string s_bank;
extern const std::string s_pin_count;
extern const std::string s_serdes_channels;
extern const std::string s_io_std;
extern const std::string s_pin_dir;
extern const std::string s_pin_freq;
extern const std::string s_pin_tr;
extern const std::string s_serdes_rate;
extern const std::string s_jfactor;
extern const std::string s_dq_pins;
extern const std::string s_dqs_pins;
extern const std::string s_ddr_rate;
extern const std::string s_imported_from_zano;
extern const std::string s_reg_pin;
extern const std::string s_emif_protocol;
extern const std::string s_emif_lanes;
extern const std::string s_num_devices;

// Values of the "application" field.
extern const std::string s_application_gpio;
extern const std::string s_application_serdes;
extern const std::string s_application_emif;
extern const std::string s_application_soft_emif;
extern const std::string s_application_emif_io;

// DC power modes.
extern const std::string s_powerdown_tx;
extern const std::string s_powerdown_rx;
extern const std::string s_powerup_diff_tx;
extern const std::string s_powerup_lvds_rx;
extern const std::string s_powerup_dqs_rx;
extern const std::string s_powerup_dqs_rx_pod12;
extern const std::string s_powerup_se_tx_term_2on;
extern const std::string s_powerup_se_tx_term_1on;
extern const std::string s_powerup_se_tx_2on;
extern const std::string s_powerup_se_tx_1on;
extern const std::string s_powerup_se_tx_1term;
extern const std::string s_powerup_se_hprx_2on;
extern const std::string s_powerup_se_hprx_1on;
extern const std::string s_powerup_se_lprx_2on;
extern const std::string s_powerup_se_lprx_1on;
extern const std::string s_powerup_se_lprx_hprx;
// Both directions of an element off.
extern const MODE_PAIR s_powerdown_txrx;

// The differential I/O standards, and among them the true-differential ones;
// the last of those ends the true-differential part of a bank's layout.
extern const std::vector<std::string> s_differential_io_standards;
extern const std::vector<std::string> s_true_differential_io_standards;

// The order in which a bank's elements are handed out: first the rows'
// pairings (each differential standard alone, each single-ended standard
// with itself), then the pairings of the pins left single.
extern const std::vector<STANDARD_PAIRING> s_row_pairing_list;
extern const std::vector<STANDARD_PAIRING> s_leftover_pairing_list;
// The modes of each pairing: entry k belongs to pairing k of the two lists
// taken one after the other.
extern const std::vector<MODE_PAIR> s_txrx_attr_map;

// A mode to the mode with one used pin fewer.
extern const std::unordered_map<std::string, std::string> s_simple_reduce_recipe;
// The mode of two pins of different standards to, by the standard of the pin
// whose direction is off, the mode that remains.
extern const std::unordered_map<std::string, std::unordered_map<std::string, std::string>> s_complex_reduce_recipe;
} // namespace IO_CONSTANTS_WV

// Lowers the mode by one step when either pin of the element does not use the
// direction (first_pin_off, second_pin_off); unchanged when both use it. A
// mode without reduction fails.
void wv_io_simple_reduce(std::string& mode, bool first_pin_off, bool second_pin_off);
// Lowers the mode of a pair of different standards to the mode of the pin
// that stays on: the key is the pairing's first standard when the first pin
// is off, else its second; unchanged when both pins use the direction. A mode
// or key without entry fails.
void wv_io_complex_reduce(std::string& mode,
                          const IO_CONSTANTS_WV::STANDARD_PAIRING& pairing,
                          bool first_pin_off,
                          bool second_pin_off);
