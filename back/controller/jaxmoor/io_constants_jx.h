#pragma once

#include <string>

// The texts that the Jaxmoor rules compare the fields of I/O rows with: the
// I/O field category, the applications of an I/O row and the names of its
// pin fields. Comparisons are exact and case-sensitive.
struct IO_CONSTANTS_JX
{
    static inline const std::string s_io_category = "io_category";
    static inline const std::string s_gpio = "gpio";
    static inline const std::string s_emif = "emif";
    static inline const std::string s_emif_io = "emif_io";
    static inline const std::string s_serdes = "serdes";
    static inline const std::string s_soft_emif = "soft_emif";
    static inline const std::string s_pin_freq = "pin_freq";
    static inline const std::string s_pin_dr = "pin_dr";
    static inline const std::string s_pin_oe = "pin_oe";
    static inline const std::string s_pin_tr = "pin_tr";
    static inline const std::string s_serdes_rate = "serdes_rate";
    static inline const std::string s_jfactor = "jfactor";
};
