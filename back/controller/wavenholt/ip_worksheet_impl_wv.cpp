/*
 * Maps pin group numbers to the functions that build their worksheet rows, and writes the pin
 * count, direction and PLL values into a generated row. The constructor does the registration, so
 * the registry is filled before anyone can ask the object for a row. The builders are stored as
 * member function pointers and share one signature, even where one ignores its last argument.
 * Results go into the record passed in, keyed by text; this class adds no data members of its own.
 * A builder either completes the record through the shared row helpers or leaves by an exception.
 */
#include "ip_worksheet_impl_wv.h"

#include "zan_exception.h"

#include <utility>

namespace
{

// The caller passes its own __LINE__, because the macro expanded in here would give the same line
// for every failure. __FILE__ can stay here, as the helper is visible only within this source
// file.
[[noreturn]] void throw_not_implemented(uint64_t line)
{
    throw ZAN_EXCEPTION("Not implemented", __FILE__, line);
}

} // namespace

IP_WORKSHEET_IMPL_WV::IP_WORKSHEET_IMPL_WV() : IP_WORKSHEET_IMPL(__FILE__)
{
    // Virtual dispatch does not reach a further derived class while this constructor runs, and the
    // qualified names make that plain. A subclass that overrides either method has to register its
    // additions from its own constructor.
    IP_WORKSHEET_IMPL_WV::register_pin_group_names();
    IP_WORKSHEET_IMPL_WV::register_row_builders();
}

IP_WORKSHEET_IMPL_WV::~IP_WORKSHEET_IMPL_WV() = default;

void IP_WORKSHEET_IMPL_WV::register_pin_group_names()
{
    register_shared_pin_group_names();
}

void IP_WORKSHEET_IMPL_WV::register_row_builders()
{
    // The shared set goes in first, so for an id present in both sets this family's builder is the
    // one registered last.
    register_shared_row_builders();
    using BUILDER = void (IP_WORKSHEET_IMPL_WV::*)(const WORKSHEET&, uint32_t, IP_GENERATED_ROW&, int32_t);
    // The ids run from 21 to 40, each listed once though not in order. Most peripherals appear
    // under two ids with one builder, such as 22 and 32 for build_sdmmc_row; USB and EMAC use a
    // different function for each id. Being static, the table is set up once and shared by all
    // objects.
    static const std::pair<int32_t, BUILDER> s_own_builders[] = {
        {21, &IP_WORKSHEET_IMPL_WV::build_qspi_row},       {22, &IP_WORKSHEET_IMPL_WV::build_sdmmc_row},
        {23, &IP_WORKSHEET_IMPL_WV::build_spim_row},       {24, &IP_WORKSHEET_IMPL_WV::build_spis_row},
        {25, &IP_WORKSHEET_IMPL_WV::build_uart_row},       {26, &IP_WORKSHEET_IMPL_WV::build_i2c_row},
        {27, &IP_WORKSHEET_IMPL_WV::build_nand_row},       {28, &IP_WORKSHEET_IMPL_WV::build_usb_row},
        {29, &IP_WORKSHEET_IMPL_WV::build_emac_hps_row},   {32, &IP_WORKSHEET_IMPL_WV::build_sdmmc_row},
        {33, &IP_WORKSHEET_IMPL_WV::build_usb_fabric_row}, {34, &IP_WORKSHEET_IMPL_WV::build_emac_row},
        {35, &IP_WORKSHEET_IMPL_WV::build_spim_row},       {36, &IP_WORKSHEET_IMPL_WV::build_spis_row},
        {37, &IP_WORKSHEET_IMPL_WV::build_uart_row},       {38, &IP_WORKSHEET_IMPL_WV::build_i2c_row},
        {39, &IP_WORKSHEET_IMPL_WV::build_nand_row},       {30, &IP_WORKSHEET_IMPL_WV::build_trace_row},
        {40, &IP_WORKSHEET_IMPL_WV::build_trace_row},      {31, &IP_WORKSHEET_IMPL_WV::build_external_oscillator_row},
    };
    // The cast is needed because the registry stores its own pointer type rather than pointers to
    // members of this class. Calling through the result is valid only on an object of this class,
    // which holds here since each object registers builders for itself.
    for (const auto& builder : s_own_builders)
        set_row_builder(builder.first, static_cast<ROW_BUILDER>(builder.second));
}

void IP_WORKSHEET_IMPL_WV::set_pin_count(IP_GENERATED_ROW& record,
                                         const std::string& count,
                                         PIN_DIRECTION direction) const
{
    // The count is stored as the text it arrives as, without parsing or a range check, and
    // replaces a count written earlier.
    record.m_values[s_io_pins_key] = count;
    // There is no default case: a new direction needs its own case here, or the row would carry a
    // count with no matching direction text.
    switch (direction)
    {
    case PIN_DIRECTION::INPUT:
        record.m_values[s_io_pin_dir_key] = s_input;
        return;
    case PIN_DIRECTION::OUTPUT:
        record.m_values[s_io_pin_dir_key] = s_output;
        return;
    case PIN_DIRECTION::BIDIRECTIONAL:
        record.m_values[s_io_pin_dir_key] = s_bidirectional;
        return;
    }
}

void IP_WORKSHEET_IMPL_WV::set_io_pll_type(IP_GENERATED_ROW& record) const
{
    record.m_values[s_pll_type_key] = s_io_pll_type;
    // Row values are texts, so the single counter is written as "1" and not as a number.
    record.m_values[s_pll_counters_key] = "1";
}

void IP_WORKSHEET_IMPL_WV::build_trace_row(const WORKSHEET& ip_worksheet,
                                           uint32_t row,
                                           IP_GENERATED_ROW& record,
                                           int32_t)
{
    // The initializer is positional. The first three slots are pin counts, of which only the
    // second is set, to 6; then come the clock, 200, and the data rate. The pin group id is
    // unused, so ids 30 and 40 pass identical values.
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{nullptr, "6", nullptr, "200", "DDR"});
}

void IP_WORKSHEET_IMPL_WV::build_external_oscillator_row(const WORKSHEET& ip_worksheet,
                                                         uint32_t row,
                                                         IP_GENERATED_ROW& record,
                                                         int32_t)
{
    // Here the count of 1 sits in the first slot, where the trace row uses the second, so swapping
    // the null entries would change which count is filled.
    fill_peripheral_row(ip_worksheet, row, record, PERIPHERAL_ROW{"1", nullptr, nullptr, "125", "SDR"});
}

void IP_WORKSHEET_IMPL_WV::build_qspi_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    // All the unsupported builders throw the same message, so the line number is what tells them
    // apart. The GPIO step has already run on the record by now, so a caller that catches the
    // exception should discard that record.
    throw_not_implemented(__LINE__);
}

void IP_WORKSHEET_IMPL_WV::build_sdmmc_row(const WORKSHEET& ip_worksheet,
                                           uint32_t row,
                                           IP_GENERATED_ROW& record,
                                           int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

// Registered for ids 23 and 35; the id is handed on to the GPIO step, the only place where the two
// could differ.
void IP_WORKSHEET_IMPL_WV::build_spim_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

void IP_WORKSHEET_IMPL_WV::build_spis_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

void IP_WORKSHEET_IMPL_WV::build_uart_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

void IP_WORKSHEET_IMPL_WV::build_i2c_row(const WORKSHEET& ip_worksheet,
                                         uint32_t row,
                                         IP_GENERATED_ROW& record,
                                         int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

void IP_WORKSHEET_IMPL_WV::build_nand_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

// Reached for id 28 only; id 33 goes to build_usb_fabric_row.
void IP_WORKSHEET_IMPL_WV::build_usb_row(const WORKSHEET& ip_worksheet,
                                         uint32_t row,
                                         IP_GENERATED_ROW& record,
                                         int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

void IP_WORKSHEET_IMPL_WV::build_usb_fabric_row(const WORKSHEET& ip_worksheet,
                                                uint32_t row,
                                                IP_GENERATED_ROW& record,
                                                int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

void IP_WORKSHEET_IMPL_WV::build_emac_hps_row(const WORKSHEET& ip_worksheet,
                                              uint32_t row,
                                              IP_GENERATED_ROW& record,
                                              int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}

// Reached for id 34 only, while id 29 goes to build_emac_hps_row.
void IP_WORKSHEET_IMPL_WV::build_emac_row(const WORKSHEET& ip_worksheet,
                                          uint32_t row,
                                          IP_GENERATED_ROW& record,
                                          int32_t pin_group_id)
{
    build_gpio_row(ip_worksheet, row, record, pin_group_id);
    throw_not_implemented(__LINE__);
}
