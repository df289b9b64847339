#pragma once

#include "comp_mexe/mexe_cmdline.h"
#include "sys_mui/mui_frame_wnd.h"

#include <QPointer>

#include <optional>
#include <string>
#include <vector>

// The host design tool's start of a tool that runs in its frame windows, as
// the stand-in host plays it: it loads the tool's library, creates the
// tool's window through the library's factory, parses its command line with
// the tool's option table, hands the design files to the window and tells it
// that the command line is done.

// The calls the host makes into a tool library: the factory of the tool's
// window, the call that tells that window the host has parsed its command
// line, and the tool's option table.
struct MUI_TOOL_ENTRY_POINTS
{
    MUI_FRAME_WND* (*create_window)(MUI_FW_STATE_ENUM state, const MUI_FRAME_INFO* info) = nullptr;
    void (*processing_complete)(MUI_FRAME_WND* window) = nullptr;
    const MEXE_OPTION_DEFINITION* (*options)() = nullptr;
};

// The names under which a tool library exports its entry points.
struct MUI_TOOL_NAMES
{
    const char* create_window;
    const char* processing_complete;
    const char* options;
};

// Loads a tool library as the host does: the file of that name from the
// folder of the host's own libraries, its symbols kept to itself (a library
// loaded before may export the same names), and finds its entry points. The
// library stays loaded until the process ends. Nothing, with the reason in
// `error`, when the library cannot be loaded or lacks an entry point.
std::optional<MUI_TOOL_ENTRY_POINTS> mui_load_tool(const std::string& file_name,
                                                   const MUI_TOOL_NAMES& names,
                                                   std::string& error);

// A tool window that the host creates through the tool's factory, for its
// main-window frame or a child frame, and owns. The window may also release
// itself (a batch run closes its window and deletes it later); either way
// it goes by a deferred deletion, which Qt carries out once however often it
// is asked, and this object releases it at the latest when it goes itself.
class MUI_HOST_WINDOW
{
public:
    MUI_HOST_WINDOW(const MUI_TOOL_ENTRY_POINTS& tool, bool is_main);
    ~MUI_HOST_WINDOW();
    MUI_HOST_WINDOW(const MUI_HOST_WINDOW&) = delete;
    MUI_HOST_WINDOW& operator=(const MUI_HOST_WINDOW&) = delete;

    // The window; null when the factory made none or once the window
    // deleted itself.
    MUI_FRAME_WND* frame() const { return m_window.data(); }

    // The host's start-up after the window exists: hands the tool's option
    // table to the tool's command-line object (when given), parses the
    // arguments with it, hands each other argument, a design file, to
    // open_file (none, one or several, in order), then tells the window that
    // the command line is done. False when the arguments do not parse;
    // nothing further happens then. A window that is gone hears nothing.
    bool start(MEXE_CMDLINE* cmdline, const std::vector<std::string>& arguments);
    // Tells the window, while it exists, that the command line is done.
    void complete() const;

private:
    MUI_TOOL_ENTRY_POINTS m_tool;
    MUI_FRAME_INFO m_info;
    // The table handed to the command-line object, which keeps its address.
    const MEXE_OPTION_DEFINITION* m_table = nullptr;
    // Null once the window is gone.
    QPointer<MUI_FRAME_WND> m_window;
};
