/*
 * Joins the host's command-line interface and the shared code's reader on one holder object, and
 * hands out the shared option table.
 */
#include "zanm_cmdline_mui.h"

#include "front_component.h"
#include "zanm_options.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

ZANM_CMDLINE_MUI& ZANM_CMDLINE_MUI::instance()
{
    static ZANM_CMDLINE_MUI s_instance;
    return s_instance;
}

ZANM_CMDLINE_MUI::~ZANM_CMDLINE_MUI() = default;

void ZANM_CMDLINE_MUI::set_options_definition(const MEXE_OPTION_DEFINITION** definition)
{
    // Only the pointer is stored, so the table must outlive later reads.
    m_options_definition = definition;
}

const MEXE_OPTION_DEFINITION** ZANM_CMDLINE_MUI::get_options_definition() const
{
    return m_options_definition;
}

ZANM_CMDLINE* zanm_get_cmdline()
{
    // Converts to the second base class, so this address may differ from the object's own.
    return &ZANM_CMDLINE_MUI::instance();
}

const MEXE_OPTION_DEFINITION* zanm_get_options()
{
    return zanm_option_table();
}
