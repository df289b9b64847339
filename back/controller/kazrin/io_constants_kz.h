#pragma once

#include <map>
#include <string>
#include <vector>

// Texts and tables that the Kazrin I/O, DSP and transceiver rules and checks
// share. The rules compare field values with these texts exactly and
// case-sensitively.
struct IO_CONSTANTS_KZ
{
    // Category and field names of an I/O row.
    static inline const std::string s_io_category = "io_category";
    static inline const std::string s_bank = "bank";
    static inline const std::string s_inputs = "inputs";
    static inline const std::string s_outputs = "outputs";
    static inline const std::string s_bidirs = "bidirs";
    static inline const std::string s_serdes_mode = "serdes_mode";
    static inline const std::string s_serdes_rate = "serdes_rate";
    static inline const std::string s_jfactor = "jfactor";

    // Values of an I/O row's application field.
    static inline const std::string s_application_gpio = "gpio";
    static inline const std::string s_application_emif = "emif";
    static inline const std::string s_application_emif_io = "emif_io";
    static inline const std::string s_application_soft_emif = "soft_emif";
    static inline const std::string s_application_serdes = "serdes";

    // SERDES modes: the transmitter and the three receiver modes.
    static inline const std::string s_serdes_tx_dyn = "tx_dyn";
    static inline const std::string s_serdes_rx_dyn_fifo = "rx_dyn_fifo";
    static inline const std::string s_serdes_rx_dyn_cdr = "rx_dyn_cdr";
    static inline const std::string s_serdes_rx_dyn_ndpa = "rx_dyn_ndpa";

    // Bank types.
    static inline const std::string s_bank_3vio = "3VIO";
    static inline const std::string s_bank_1p8v = "1P8V";
    static inline const std::string s_bank_3vio_3c = "3VIO_3C";
    static inline const std::string s_bank_hps_1p8v = "HPS_1P8V";
    static inline const std::string s_bank_hps = "HPS";
    static inline const std::string s_bank_inpackage = "INPACKAGE";

    // I/O cells: the cell of a 3VIO bank, and the two cells of the others.
    static inline const std::string s_cell_3vio_buffer = "io_3vio_buffer";
    static inline const std::string s_cell_io_48_lvds_tile = "io_48_lvds_tile";
    static inline const std::string s_cell_new_mod_io_48_lvds_tile = "new_mod_io_48_lvds_tile";

    // Bank type of an I/O row to the tag of the device-data node, below the
    // device, that holds the number of pins of that bank type (an int).
    static inline const std::map<std::string, std::string> s_bank_type_map = {
        {"1P8V", "IO_1P8V_PINS"}, {"3VIO", "IO_3VIO_PINS"},         {"3VIO_3C", "IO_3VIO_3C_PINS"},
        {"HPS", "IO_HPS_PINS"},   {"HPS_1P8V", "IO_HPS_1P8V_PINS"}, {"INPACKAGE", "IO_INPACKAGE_PINS"},
    };

    // The fields (unsigned ints in s_io_category) whose sum is a row's pins.
    static inline const std::vector<std::string> s_pin_count_fields = {"inputs", "outputs", "bidirs"};

    // DSP port names as they appear in the bus names of DSP ports.
    static inline const std::vector<std::string> s_dsp_ports = {"ax", "ay",      "az",        "bx",          "by",
                                                                "bz", "chainin", "cascadein", "redcascadein"};

    // DSP operation modes, fixed point and floating point.
    static inline const std::vector<std::string> s_dsp_fixed_point_modes = {"TWO_12X12", "TWO_18X19", "SUM_OF_2_18X19",
                                                                            "ONE_18X19_PLUS_36", "ONE_27X27"};
    static inline const std::vector<std::string> s_dsp_floating_point_modes = {
        "FLOAT", "FLOAT_ADD", "FLOAT_MULT", "FLOAT_MULTACC", "FLOAT_MULTCHAIN", "FLOAT_VECTWO"};

    // Transceiver heat sources: the prefix of a channel's local heat source
    // (followed by the channel location in decimal), and the name given when
    // none applies.
    static inline const std::string s_hssi_channel_prefix = "HSSI_CH";
    static inline const std::string s_no_heat_source = "";

    // Velot tile types of a U-tile and a W-tile die.
    static inline const std::string s_velot_u_tile = "velot_U_tile";
    static inline const std::string s_velot_w_tile = "velot_W_tile";
};
