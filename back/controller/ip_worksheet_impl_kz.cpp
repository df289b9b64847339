#include "ip_worksheet_impl_kz.h"

IP_WORKSHEET_IMPL_KZ::IP_WORKSHEET_IMPL_KZ() : IP_WORKSHEET_IMPL(__FILE__)
{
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
