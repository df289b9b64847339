#include "sys_mui/mui_host.h"

#include "comp_mexe/mexe_parse.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <dlfcn.h>

#include <filesystem>

namespace
{
// An object of this library; its address tells the dynamic loader which file
// the library was loaded from.
const char s_host_library_anchor = 0;

// The folder of the host's own libraries; empty when the loader cannot name
// this library's file.
std::filesystem::path host_library_folder()
{
    Dl_info info{};
    if (dladdr(&s_host_library_anchor, &info) == 0 || info.dli_fname == nullptr)
        return std::filesystem::path();
    return std::filesystem::path(info.dli_fname).parent_path();
}

// The entry point of that name, converted to the pointer's type.
template <typename FUNCTION>
bool find_entry_point(void* library, const char* name, FUNCTION& function, std::string& error)
{
    function = reinterpret_cast<FUNCTION>(dlsym(library, name));
    if (function == nullptr)
        error = std::string("the tool library has no entry point ") + name;
    return function != nullptr;
}
} // namespace

std::optional<MUI_TOOL_ENTRY_POINTS> mui_load_tool(const std::string& file_name,
                                                   const MUI_TOOL_NAMES& names,
                                                   std::string& error)
{
    const std::filesystem::path file = host_library_folder() / file_name;
    // Local: the standalone front end of the same program exports factories
    // of the same names.
    void* const library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* const reason = dlerror();
        error = "cannot load " + file.string() + (reason != nullptr ? std::string(": ") + reason : std::string());
        return std::nullopt;
    }
    MUI_TOOL_ENTRY_POINTS tool;
    if (!find_entry_point(library, names.create_window, tool.create_window, error) ||
        !find_entry_point(library, names.processing_complete, tool.processing_complete, error) ||
        !find_entry_point(library, names.options, tool.options, error))
        return std::nullopt;
    return tool;
}

MUI_HOST_WINDOW::MUI_HOST_WINDOW(const MUI_TOOL_ENTRY_POINTS& tool, bool is_main) : m_tool(tool)
{
    m_info.is_main = is_main;
    m_window = m_tool.create_window(MUI_FW_STATE_NORMAL, &m_info);
}

MUI_HOST_WINDOW::~MUI_HOST_WINDOW()
{
    if (!m_window.isNull())
        m_window->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool MUI_HOST_WINDOW::start(MEXE_CMDLINE* cmdline, const std::vector<std::string>& arguments)
{
    m_table = m_tool.options();
    if (cmdline != nullptr)
        cmdline->set_options_definition(&m_table);
    std::vector<std::string> design_files;
    if (!mexe_parse_options(m_table, arguments, &design_files))
        return false;
    for (const std::string& file : design_files)
        if (!m_window.isNull())
            m_window->open_file(QString::fromStdString(file));
    complete();
    return true;
}

void MUI_HOST_WINDOW::complete() const
{
    if (!m_window.isNull())
        m_tool.processing_complete(m_window);
}
