/*
 * Writes pin counts and the PLL type into the value map of a generated row, after construction has
 * filled the name and builder registries from the shared sets.
 */
#include "ip_worksheet_impl_kz.h"

IP_WORKSHEET_IMPL_KZ::IP_WORKSHEET_IMPL_KZ() : IP_WORKSHEET_IMPL(__FILE__)
{
    // The qualified calls run this class's own versions, even when a derived class overrides them.
    IP_WORKSHEET_IMPL_KZ::register_pin_group_names();
    IP_WORKSHEET_IMPL_KZ::register_row_builders();
}

IP_WORKSHEET_IMPL_KZ::~IP_WORKSHEET_IMPL_KZ() = default;

void IP_WORKSHEET_IMPL_KZ::register_pin_group_names()
{
    register_shared_pin_group_names();
}

void IP_WORKSHEET_IMPL_KZ::register_row_builders()
{
    register_shared_row_builders();
}

void IP_WORKSHEET_IMPL_KZ::set_pin_count(IP_GENERATED_ROW& record,
                                         const std::string& count,
                                         PIN_DIRECTION direction) const
{
    // A value outside these three directions matches no case and leaves the record unchanged.
    switch (direction)
    {
    case PIN_DIRECTION::INPUT:
        record.m_values[s_io_input_pins_key] = count;
        return;
    case PIN_DIRECTION::OUTPUT:
        record.m_values[s_io_output_pins_key] = count;
        return;
    case PIN_DIRECTION::BIDIRECTIONAL:
        record.m_values[s_io_bidir_pins_key] = count;
        return;
    }
}

void IP_WORKSHEET_IMPL_KZ::set_io_pll_type(IP_GENERATED_ROW& record) const
{
    record.m_values[s_pll_type_key] = s_io_pll_type;
}
