#pragma once

#include "ip_worksheet_impl.h"

// The IO-IP page of Talvex 10 (architecture Kazrin): the pages "IO", "Logic"
// and "PLL" with one pin-count column per direction on "IO".
class IP_WORKSHEET_IMPL_KZ : public IP_WORKSHEET_IMPL
{
public:
    // Pin counts of a generated IO row, one column per direction.
    static constexpr const char* s_io_input_pins_key = "IOUSERINPUT_INPUT_PINS";
    static constexpr const char* s_io_output_pins_key = "IOUSERINPUT_OUTPUT_PINS";
    static constexpr const char* s_io_bidir_pins_key = "IOUSERINPUT_BIDIR_PINS";
    // The type of the I/O PLL rows.
    static constexpr const char* s_io_pll_type = "IO PLL";

    // Fills the labels and the builder registry.
    IP_WORKSHEET_IMPL_KZ();
    ~IP_WORKSHEET_IMPL_KZ() override;

    void register_pin_group_names() override;
    // The shared builders under every pin group; the USB row of the
    // general-purpose banks (33) is built like the processor's (28).
    void register_row_builders() override;

    // The count into the column of its direction, which the I/O element
    // counts and the bank-capacity check read; the other two are left.
    void set_pin_count(IP_GENERATED_ROW& record, const std::string& count, PIN_DIRECTION direction) const override;
    // "IO PLL".
    void set_io_pll_type(IP_GENERATED_ROW& record) const override;
};
