/*
 * Sets the master GUI group's two names, checking both before writing either, so a refused call
 * changes nothing.
 */
#include "zan_configuration_description.h"

#include "zan_exception.h"

void ZAN_CONFIGURATION_DESCRIPTION::set_master_gui_group(const std::string& page_name, const std::string& group_name)
{
    ZAN_ASSERT(((m_master_gui_group.group_name == "") && (m_master_gui_group.page_name == "")));
    m_master_gui_group.page_name = page_name;
    m_master_gui_group.group_name = group_name;
}
