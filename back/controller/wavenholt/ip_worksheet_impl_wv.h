#pragma once

#include "ip_worksheet_impl.h"

// The IO-IP page of Serenta (architecture Wavenholt): one pin count and its
// direction per generated IO row, and PLL rows with counters. Of the
// processor peripherals only the trace port and the external oscillator
// build rows; the others fail with "Not implemented".
class IP_WORKSHEET_IMPL_WV : public IP_WORKSHEET_IMPL
{
public:
    static constexpr const char* s_io_pins_key = "IOUSERINPUT_PINS";
    static constexpr const char* s_io_pin_dir_key = "IOUSERINPUT_PIN_DIR";
    static constexpr const char* s_pll_counters_key = "PLLUSERINPUT_COUNTERS";

    // Directions of the pin count.
    static constexpr const char* s_input = "Input";
    static constexpr const char* s_output = "Output";
    static constexpr const char* s_bidirectional = "Bi-directional";
    // The type of the I/O PLL rows.
    static constexpr const char* s_io_pll_type = "I/O Bank IOPLL";

    // Fills the labels and the builder registry.
    IP_WORKSHEET_IMPL_WV();
    ~IP_WORKSHEET_IMPL_WV() override;

    void register_pin_group_names() override;
    // The shared builders, then this family's own for the processor
    // peripherals (the USB row of the general-purpose banks, 33, has a
    // builder of its own).
    void register_row_builders() override;

    // The count and its direction text, together.
    void set_pin_count(IP_GENERATED_ROW& record, const std::string& count, PIN_DIRECTION direction) const override;
    // "I/O Bank IOPLL", with one counter.
    void set_io_pll_type(IP_GENERATED_ROW& record) const override;

private:
    // The rows this family builds: the GPIO row, then one pin count with its
    // direction, the clock and the data rate.
    void build_trace_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_external_oscillator_row(const WORKSHEET& ip_worksheet,
                                       uint32_t row,
                                       IP_GENERATED_ROW& record,
                                       int32_t pin_group_id);
    // The others build the GPIO row (so that an unsupported voltage is
    // reported first) and then fail with "Not implemented".
    void build_qspi_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_sdmmc_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_spim_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_spis_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_uart_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_i2c_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_nand_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_usb_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_usb_fabric_row(const WORKSHEET& ip_worksheet,
                              uint32_t row,
                              IP_GENERATED_ROW& record,
                              int32_t pin_group_id);
    void build_emac_hps_row(const WORKSHEET& ip_worksheet,
                            uint32_t row,
                            IP_GENERATED_ROW& record,
                            int32_t pin_group_id);
    void build_emac_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
};
