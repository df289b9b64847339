/*
 * Hands MUI_HOST_WINDOW the create and processing-complete functions of one layout, chosen once at
 * construction, so that a window keeps one layout's pair. Qt argument lists become standard
 * strings on the way in, and start-up and clearing both work on the one ZANM_CMDLINE_MUI instance.
 */
#include "host_driver.h"

#include "grv_main_window_mui.h"
#include "grv_main_window_mui_new.h"
#include "zanm_cmdline_mui.h"

#include "comp_mexe/mexe_parse.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::string> to_strings(const QStringList& arguments)
{
    std::vector<std::string> strings;
    for (const QString& argument : arguments)
        strings.push_back(argument.toStdString());
    return strings;
}

// The library's entry points of the layout, called directly.
MUI_TOOL_ENTRY_POINTS entry_points(HOST_LAYOUT layout)
{
    MUI_TOOL_ENTRY_POINTS tool;
    tool.create_window = layout == HOST_LAYOUT::TABBED ? power_zanm_create_main_window_exported
                                                       : power_zanm_create_main_window_new_exported;
    tool.processing_complete = layout == HOST_LAYOUT::TABBED ? power_zanm_cmdline_processing_complete
                                                             : power_zanm_cmdline_processing_complete_new;
    tool.options = zanm_get_options;
    return tool;
}
} // namespace

bool host_parse_options(MEXE_CMDLINE& cmdline, const MEXE_OPTION_DEFINITION* table, const QStringList& arguments)
{
    // Static because its address is handed over: it stays valid after the return, and a later call
    // points the same variable at its own table.
    static const MEXE_OPTION_DEFINITION* s_table = nullptr;
    s_table = table;
    cmdline.set_options_definition(&s_table);
    return mexe_parse_options(table, to_strings(arguments));
}

HOST_WINDOW::HOST_WINDOW(bool is_main, HOST_LAYOUT layout) : m_host(entry_points(layout), is_main)
{
}

bool HOST_WINDOW::start(const QStringList& arguments, const QStringList& design_files)
{
    return m_host.start(&ZANM_CMDLINE_MUI::instance(), to_strings(arguments + design_files));
}

void SCOPED_MUI_CMDLINE::clear()
{
    // Assigns through the base reference, so only the ZANM_CMDLINE part is reset and the instance
    // stays where it is.
    static_cast<ZANM_CMDLINE&>(ZANM_CMDLINE_MUI::instance()) = ZANM_CMDLINE();
}
