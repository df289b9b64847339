/*
 * Keeps the command line's option values, trace switch and positional arguments in one plain
 * holder, with setters that overwrite what was there.
 */
#include "zanm_cmdline.h"

#include "front_component.h"

#include "ksb_mem/mem_initializer.h"

static const MEM_INITIALIZER s_mem_initializer(s_front_component_name);

QString ZANM_CMDLINE::get_option(OPTION_ID id) const
{
    return m_options.value(id);
}

bool ZANM_CMDLINE::set_option(OPTION_ID id, const char* value)
{
    // Insert replaces the value under an id already present, so an option given twice keeps its
    // last text.
    m_options.insert(id, QString::fromUtf8(value));
    return true;
}

bool ZANM_CMDLINE::get_trace_script() const
{
    return m_trace_script;
}

void ZANM_CMDLINE::set_trace_script(bool on)
{
    m_trace_script = on;
}

const QStringList& ZANM_CMDLINE::get_positional_arguments() const
{
    return m_positional_arguments;
}

void ZANM_CMDLINE::set_positional_arguments(const QStringList& arguments)
{
    m_positional_arguments = arguments;
}
