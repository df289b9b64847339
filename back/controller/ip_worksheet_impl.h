#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class WORKSHEET;

// One page on which an IP type generates rows: the page name and, in order,
// the pin group of each row (a pin group may repeat, one row each time).
struct IP_TYPE_TARGET
{
    std::string m_page_name;
    std::vector<int32_t> m_pin_group_ids;
};

// IP type name (compared exactly) -> the pages its rows go to, in order.
using IP_TYPE_TABLE = std::unordered_map<std::string, std::vector<IP_TYPE_TARGET>>;

// One generated row: the caller sets the pin group, the row builder the page,
// the GUI group and the cells (column key -> text) that the row holds.
struct IP_GENERATED_ROW
{
    std::string m_page_name;
    std::string m_group_id;
    int32_t m_pin_group_id = 0;
    std::unordered_map<std::string, std::string> m_values;

    // Stores the bank type of the record's pin group under
    // "IOUSERINPUT_BANK_TYPE"; fails as ip_bank_type_of_pin_group.
    void set_bank_type();
};

class IP_WORKSHEET_IMPL;

// Builds the row of one pin group from an IP row of the IO-IP page: (the
// IO-IP page, the IP row, the record to fill, the pin group). Called on the
// implementation that registered it.
using ROW_BUILDER = void (IP_WORKSHEET_IMPL::*)(const WORKSHEET&, uint32_t, IP_GENERATED_ROW&, int32_t);

// What is particular to a device family on the IO-IP page: the pages and
// groups that receive generated rows, the IP types and the pin groups each
// places on which page, the label and the row builder of each pin group.
//
// Pin groups: 0 to 20 memory-interface pins, 21 to 31 processor-peripheral
// pins, 32 to 40 the same peripherals in general-purpose banks, 41 to 44
// memory-controller logic rows, 45 to 48 I/O PLL rows. Ids 0 to 40 carry a
// label; every id has a builder.
//
// Both families fill the same labels and IP types and write the same column
// keys but for the pin count and PLL columns; they differ in the builders
// they register.
class IP_WORKSHEET_IMPL
{
public:
    // Column keys that the generated rows of both families write.
    static constexpr const char* s_io_module_key = "IOUSERINPUT_MODULE";
    static constexpr const char* s_io_tag_key = "IOUSERINPUT_TAG";
    static constexpr const char* s_io_application_key = "IOUSERINPUT_APPLICATION";
    static constexpr const char* s_io_application_ip_key = "IOUSERINPUT_APPLICATION_IP";
    static constexpr const char* s_io_bank_type_key = "IOUSERINPUT_BANK_TYPE";
    static constexpr const char* s_io_emif_protocol_key = "IOUSERINPUT_EMIF_PROTOCOL";
    static constexpr const char* s_io_standard_key = "IOUSERINPUT_IO_STANDARD";
    static constexpr const char* s_io_input_termination_key = "IOUSERINPUT_INPUT_TERMINATION";
    static constexpr const char* s_io_output_termination_key = "IOUSERINPUT_OUTPUT_TERMINATION";
    static constexpr const char* s_io_clock_freq_key = "IOUSERINPUT_CLOCK_FREQ";
    static constexpr const char* s_io_data_rate_key = "IOUSERINPUT_DATA_RATE";
    static constexpr const char* s_io_ddr_rate_key = "IOUSERINPUT_DDR_RATE";
    static constexpr const char* s_io_toggle_rate_key = "IOUSERINPUT_TOGGLE_RATE";
    static constexpr const char* s_io_output_enable_key = "IOUSERINPUT_OUTPUT_ENABLE";
    static constexpr const char* s_io_registered_pin_key = "IOUSERINPUT_REGISTERED_PIN";
    static constexpr const char* s_io_dq_pins_key = "IOUSERINPUT_DQ_PINS";
    static constexpr const char* s_io_dqs_pins_key = "IOUSERINPUT_DQS_PINS";
    static constexpr const char* s_io_mem_devices_key = "IOUSERINPUT_MEM_DEVICES";
    static constexpr const char* s_logic_module_key = "LOGICUSERINPUT_MODULE";
    static constexpr const char* s_logic_num_ff_key = "LOGICUSERINPUT_NUM_FF";
    static constexpr const char* s_logic_num_half_alm_key = "LOGICUSERINPUT_NUM_HALF_ALM";
    static constexpr const char* s_logic_clock_freq_key = "LOGICUSERINPUT_CLOCK_FREQ";
    static constexpr const char* s_logic_toggle_rate_key = "LOGICUSERINPUT_TOGGLE_RATE";
    static constexpr const char* s_pll_module_key = "PLLUSERINPUT_MODULE";
    static constexpr const char* s_pll_type_key = "PLLUSERINPUT_TYPE";
    static constexpr const char* s_pll_num_blocks_key = "PLLUSERINPUT_NUM_BLOCKS";
    static constexpr const char* s_pll_vco_freq_key = "PLLUSERINPUT_VCO_FREQ";

    // Terminations that the generated IO rows write.
    static constexpr const char* s_series_34_ohm_c = "Series 34 Ohm C";
    static constexpr const char* s_parallel_120_ohm = "Parallel 120 Ohm";
    static constexpr const char* s_series_25_ohm = "Series 25 Ohm";
    static constexpr const char* s_parallel_50_ohm = "Parallel 50 Ohm";
    static constexpr const char* s_series_34_ohm = "Series 34 Ohm";
    static constexpr const char* s_series_50_ohm = "Series 50 Ohm";
    static constexpr const char* s_parallel_34_ohm = "Parallel 34 Ohm";

    // What follows the page-name prefix in the user-comments column key.
    static constexpr const char* s_user_comments_suffix = "USERINPUT_USER_COMMENTS";

    IP_WORKSHEET_IMPL() = default;
    IP_WORKSHEET_IMPL(const IP_WORKSHEET_IMPL&) = delete;
    IP_WORKSHEET_IMPL& operator=(const IP_WORKSHEET_IMPL&) = delete;
    virtual ~IP_WORKSHEET_IMPL();

    // Fills the table: runs every add_ip_type_... operation once, in their
    // declared order.
    virtual void initialize(IP_TYPE_TABLE& table);

    virtual std::string get_io_worksheet_name() const;
    virtual std::string get_io_group_name() const;
    virtual std::string get_logic_worksheet_name() const;
    virtual std::string get_logic_group_name() const;
    virtual std::string get_pll_worksheet_name() const;
    virtual std::string get_pll_group_name() const;

    // The prefix, its case unchanged, followed by "USERINPUT_USER_COMMENTS".
    virtual std::string get_user_comments_key(const std::string& prefix) const;

    // The label of the pin group; ZAN_EXCEPTION "Unknown IP Config type." for
    // a pin group without one.
    virtual std::string get_ip_config_type_name(int32_t pin_group_id) const;

    // Pin counts of the memory interface that an IP row describes.
    virtual int get_dq_pins(const WORKSHEET& ip_worksheet, uint32_t row) const;
    virtual int get_dq_per_dqs_group(const WORKSHEET& ip_worksheet, uint32_t row) const;
    virtual int get_address_command_pins(const WORKSHEET& ip_worksheet, uint32_t row) const;

    // Computations the row builders share; each reads the IP row's cells by
    // range name and writes nothing. A failure names the source file of the
    // family implementation.

    // "3.0-V LVTTL" for "3.0V", "1.8 V" for "1.8V"; any other text fails.
    std::string ip_io_standard_from_voltage(const WORKSHEET& ip_worksheet, uint32_t row) const;
    // "1P8V" for memory pin groups (0-20), "HPS" for the processor's own
    // peripheral pins (21-31), "3VIO" for peripherals in general-purpose
    // banks (32-40); any other id fails.
    static std::string ip_bank_type_of_pin_group(int32_t pin_group_id);
    // I/O PLLs of a memory interface, by kind.
    int ip_io_pll_count_hmc(const WORKSHEET& ip_worksheet, uint32_t row) const;
    int ip_io_pll_count_qdr2_plus(const WORKSHEET& ip_worksheet, uint32_t row) const;
    int ip_io_pll_count_qdr4(const WORKSHEET& ip_worksheet, uint32_t row) const;
    int ip_io_pll_count_rldram3(const WORKSHEET& ip_worksheet, uint32_t row) const;
    // The whole MHz of the memory clock times the rate factor; 0 for an
    // unknown rate.
    double ip_pll_ref_clock_freq(const WORKSHEET& ip_worksheet, uint32_t row) const;
    // The memory clock raised by the smallest power of two to 600 MHz or
    // more; fails for a clock that is not above 0.
    double ip_io_pll_vco_freq(const WORKSHEET& ip_worksheet, uint32_t row) const;
    // The memory clock divided by the rate divisor; an unknown rate fails.
    double ip_controller_clock_freq(const WORKSHEET& ip_worksheet, uint32_t row) const;
    // The internal value that the architecture's IP type field gives the
    // row's IP type text.
    std::string ip_type_internal_value(const WORKSHEET& ip_worksheet, uint32_t row) const;
    // Size of the memory-controller logic, linear in the DQ pins.
    int ip_qdr2_plus_controller_ff_count(const WORKSHEET& ip_worksheet, uint32_t row) const;
    int ip_qdr2_plus_controller_half_alm_count(const WORKSHEET& ip_worksheet, uint32_t row) const;
    int ip_qdr4_controller_ff_count(const WORKSHEET& ip_worksheet, uint32_t row) const;
    int ip_qdr4_controller_half_alm_count(const WORKSHEET& ip_worksheet, uint32_t row) const;

    // Fill the label table and the builder registry; each family constructor
    // runs them once, in this order.
    virtual void register_pin_group_names() = 0;
    virtual void register_row_builders() = 0;

    // Memory interfaces.
    virtual void add_ip_type_ddr3_sdram_hmc(IP_TYPE_TABLE& table);
    virtual void add_ip_type_ddr4_sdram_hmc(IP_TYPE_TABLE& table);
    virtual void add_ip_type_ddr3l_sdram_hmc(IP_TYPE_TABLE& table);
    virtual void add_ip_type_lpddr3_sdram_hmc(IP_TYPE_TABLE& table);
    virtual void add_ip_type_rldram3_koraphy(IP_TYPE_TABLE& table);
    virtual void add_ip_type_qdr2_plus_sram(IP_TYPE_TABLE& table);
    virtual void add_ip_type_qdr4(IP_TYPE_TABLE& table);
    // Peripherals in the processor's own I/O.
    virtual void add_ip_type_qspi_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_sdmmc_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_usb_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_emac_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_spim_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_spis_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_uart_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_i2c_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_nand_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_trace_hps(IP_TYPE_TABLE& table);
    virtual void add_ip_type_external_oscillator_hps(IP_TYPE_TABLE& table);
    // The same peripherals in general-purpose banks.
    virtual void add_ip_type_sdmmc(IP_TYPE_TABLE& table);
    virtual void add_ip_type_usb(IP_TYPE_TABLE& table);
    virtual void add_ip_type_emac(IP_TYPE_TABLE& table);
    virtual void add_ip_type_spim(IP_TYPE_TABLE& table);
    virtual void add_ip_type_spis(IP_TYPE_TABLE& table);
    virtual void add_ip_type_uart(IP_TYPE_TABLE& table);
    virtual void add_ip_type_i2c(IP_TYPE_TABLE& table);
    virtual void add_ip_type_nand(IP_TYPE_TABLE& table);
    virtual void add_ip_type_trace(IP_TYPE_TABLE& table);

    // The direction of a generated row's pin count.
    enum class PIN_DIRECTION
    {
        INPUT,
        OUTPUT,
        BIDIRECTIONAL
    };

    // Writes a pin count (text) with its direction into the family's pin
    // columns of a generated IO row.
    virtual void set_pin_count(IP_GENERATED_ROW& record, const std::string& count, PIN_DIRECTION direction) const = 0;
    // Writes the family's PLL type, and whatever else the family's I/O PLL
    // rows carry, into a generated PLL row.
    virtual void set_io_pll_type(IP_GENERATED_ROW& record) const = 0;

    // The columns of every generated IO row: page and group, the pin group's
    // label as comment, its bank type, and the IP row's module as module and
    // tag.
    void fill_io_row_common(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record) const;
    // The common columns, then the data-pin columns of a DDR interface row:
    // I/O standard, DQ width per DQS group, bidirectional DQ pins,
    // terminations, clock, toggle rate, output enable, data rate, register.
    void fill_dq_data_columns(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record) const;

    // The builder registered for the pin group. A pin group without one fails
    // with a ZAN_EXCEPTION that names it; the registry is left unchanged.
    ROW_BUILDER get_row_builder(int32_t pin_group_id) const;

    const std::unordered_map<int32_t, std::string>& get_pin_group_labels() const { return m_pin_group_labels; }
    const std::unordered_map<int32_t, ROW_BUILDER>& get_row_builders() const { return m_row_builders; }

protected:
    // The source file named by the failures of the computations above; each
    // family sets its own.
    explicit IP_WORKSHEET_IMPL(const char* source_file) : m_source_file(source_file) {}

    // Appends one target, on the page, to the list of each name.
    static void add_ip_type_target(IP_TYPE_TABLE& table,
                                   const std::vector<std::string>& ip_type_names,
                                   const std::string& page_name,
                                   const std::vector<int32_t>& pin_group_ids);

    // Registers a DDR interface whose data mask (or bus inversion) pins are
    // in the pin group.
    void add_hmc_ip_type(IP_TYPE_TABLE& table, const std::string& ip_type_name, int32_t mask_pin_group);

    // The labels, the same in both families.
    void register_shared_pin_group_names();
    // The builders that both families register, under every pin group.
    void register_shared_row_builders();
    void set_row_builder(int32_t pin_group_id, ROW_BUILDER builder);

    // Memory-interface pin rows.
    void build_dq_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_dqs_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_dbi_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_dm_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_address_command_row(const WORKSHEET& ip_worksheet,
                                   uint32_t row,
                                   IP_GENERATED_ROW& record,
                                   int32_t pin_group_id);
    void build_ck_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_pll_ref_clk_row(const WORKSHEET& ip_worksheet,
                               uint32_t row,
                               IP_GENERATED_ROW& record,
                               int32_t pin_group_id);
    void build_oct_rzqin_row(const WORKSHEET& ip_worksheet,
                             uint32_t row,
                             IP_GENERATED_ROW& record,
                             int32_t pin_group_id);
    void build_bank_address_row(const WORKSHEET& ip_worksheet,
                                uint32_t row,
                                IP_GENERATED_ROW& record,
                                int32_t pin_group_id);
    void build_qk_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_dk_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_rldram_dq_row(const WORKSHEET& ip_worksheet,
                             uint32_t row,
                             IP_GENERATED_ROW& record,
                             int32_t pin_group_id);
    void build_k_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_cq_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_controller_pins_row(const WORKSHEET& ip_worksheet,
                                   uint32_t row,
                                   IP_GENERATED_ROW& record,
                                   int32_t pin_group_id);
    void build_d_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_q_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_dka_dkb_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_qda_qdb_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    // Processor-peripheral rows.
    void build_qspi_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_sdmmc_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_spim_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_spis_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_uart_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_i2c_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_nand_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_usb_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_emac_hps_row(const WORKSHEET& ip_worksheet,
                            uint32_t row,
                            IP_GENERATED_ROW& record,
                            int32_t pin_group_id);
    void build_emac_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_trace_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    void build_external_oscillator_row(const WORKSHEET& ip_worksheet,
                                       uint32_t row,
                                       IP_GENERATED_ROW& record,
                                       int32_t pin_group_id);
    // The general-purpose I/O row that every peripheral row starts with: the
    // common columns, the application "GPIO" and the I/O standard of the IP
    // row's voltage.
    void build_gpio_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);
    // The fixed columns of a peripheral row: its pins by direction (a null
    // count is not written), its clock and its data rate; every peripheral
    // toggles at the rate "1".
    struct PERIPHERAL_ROW
    {
        const char* m_input_pins;
        const char* m_output_pins;
        const char* m_bidir_pins;
        const char* m_clock;
        const char* m_data_rate;
    };
    // The GPIO row, then the peripheral's fixed columns.
    void fill_peripheral_row(const WORKSHEET& ip_worksheet,
                             uint32_t row,
                             IP_GENERATED_ROW& record,
                             const PERIPHERAL_ROW& columns);
    // Memory-controller logic rows and I/O PLL rows.
    void build_controller_half_alm_row(const WORKSHEET& ip_worksheet,
                                       uint32_t row,
                                       IP_GENERATED_ROW& record,
                                       int32_t pin_group_id);
    void build_controller_ff_row(const WORKSHEET& ip_worksheet,
                                 uint32_t row,
                                 IP_GENERATED_ROW& record,
                                 int32_t pin_group_id);
    void build_io_pll_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record, int32_t pin_group_id);

    std::unordered_map<int32_t, std::string> m_pin_group_labels;
    std::unordered_map<int32_t, ROW_BUILDER> m_row_builders;

private:
    // The columns of a plain memory pin row after the common ones.
    struct PIN_ROW
    {
        const char* m_io_standard_field;
        const char* m_input_termination;
        const char* m_output_termination;
        const char* m_toggle_rate;
        const char* m_output_enable;
        const char* m_data_rate;
        bool m_registered;
    };
    // Fills a plain memory pin row ("emif_io"): the common columns, the
    // standard copied from the field, the pin count when there is one, the
    // clock and the texts of the description (a null text is not written).
    void fill_pin_row(const WORKSHEET& ip_worksheet,
                      uint32_t row,
                      IP_GENERATED_ROW& record,
                      const PIN_ROW& columns,
                      const std::string* count,
                      PIN_DIRECTION direction,
                      const std::string& clock) const;
    // A plain pin row at the memory clock whose count is the DQ width of one
    // DQS group; no count when the groups read as 0.
    void fill_group_width_row(const WORKSHEET& ip_worksheet,
                              uint32_t row,
                              IP_GENERATED_ROW& record,
                              const PIN_ROW& columns,
                              PIN_DIRECTION direction) const;
    // The fields of an interface row (pin groups 0, 11, 15, 20) after the
    // common ones: protocol, application, clock, PHY rate and DQ pins.
    void fill_interface_columns(const WORKSHEET& ip_worksheet,
                                uint32_t row,
                                IP_GENERATED_ROW& record,
                                const char* application) const;
    // The page, group and module of a controller row on Logic, its clock and
    // toggle rate.
    void fill_controller_row(const WORKSHEET& ip_worksheet, uint32_t row, IP_GENERATED_ROW& record) const;
    // The DQ width of one DQS group read leniently; empty when the groups
    // read as 0.
    static std::string group_width_text(const WORKSHEET& ip_worksheet, uint32_t row);

    [[noreturn]] void fail(const std::string& message, uint64_t line) const;
    // The IP row's cell of the range, and its leading number read leniently
    // (0 when there is none).
    static std::string ip_cell(const WORKSHEET& ip_worksheet, const char* range_name, uint32_t row);
    static int ip_cell_atoi(const WORKSHEET& ip_worksheet, const char* range_name, uint32_t row);
    static double ip_cell_atof(const WORKSHEET& ip_worksheet, const char* range_name, uint32_t row);

    const char* m_source_file = __FILE__;
};
